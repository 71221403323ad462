// The payloads of interlocutor messages: their byte layout, the strict
// readers that refuse any length that does not add up, the routing
// information record and the exceptions of routing as they cross.
#include <gtest/gtest.h>

#include "communication/interlocutors/Interlocuteur.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"

namespace {

// The sixteen byte values all differ, so a field written in the wrong byte order or place shows up
// in a comparison.
constexpr GUID kGuid = "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
// The GUID's bytes in memory order: the first three fields little-endian.
const TBytes kOctetsGuid = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                            0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// Joins the parts in list order; an empty part adds nothing. A braced part such as {1} is one byte
// of value 1, not a zeroed vector of length 1.
TBytes ConcatOctets(std::initializer_list<TBytes> parties) {
  TBytes tout;
  for (const TBytes& p : parties) tout.insert(tout.end(), p.begin(), p.end());
  return tout;
}

// Builds the little-endian form by shifts, so the expected bytes do not depend on the host. The
// cast to unsigned keeps the shifts well defined for negative values: 1024 gives 00 04 00 00 and
// -1 gives FF FF FF FF.
TBytes OctetsInt32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

using nvtest::MessageLeve;

class MessagesInterlocuteurTest : public ::testing::Test {
 protected:
  // Runs before each test, so within one run the same registrations are repeated and must tolerate
  // it.
  void SetUp() override {
    RecenserSerialisation();
    RecenserExceptionsSerialisables();
    RecenserExceptionsInterlocuteur();
    RecenserExceptionsMessagesInterlocuteur();
  }
};

// A request is a 28-byte header, made of the GUID (16), the method number, the parameter length P
// and the annex length A (4 each), followed by the two blocks. Here that makes 28 + 3 + 2 = 33
// bytes. Both lengths come before the first block, and they differ so that swapping them would
// show.
TEST_F(MessagesInterlocuteurTest, RequeteDisposition) {
  const TBytes octets = ConstruireRequete(kGuid, 7, {1, 2, 3}, {9, 8});
  EXPECT_EQ(octets, ConcatOctets({kOctetsGuid, OctetsInt32(7), OctetsInt32(3), OctetsInt32(2), {1, 2, 3}, {9, 8}}));
  const TypeRequeteInterlocuteur lue = LireRequete(octets);
  EXPECT_EQ(lue.GuidService, kGuid);
  EXPECT_EQ(lue.IndiceMethode, 7);
  EXPECT_EQ(lue.Parametres, (TBytes{1, 2, 3}));
  EXPECT_EQ(lue.DonneesAnnexes, (TBytes{9, 8}));
  // Negative method numbers travel (-1 releases a callback).
  EXPECT_EQ(LireRequete(ConstruireRequete(kGuid, -1, {}, {})).IndiceMethode, -1);
}

TEST_F(MessagesInterlocuteurTest, RequeteMalFormeeRefusee) {
  const TBytes bonne = ConstruireRequete(kGuid, 3, {1, 2, 3}, {4});
  // The header takes 28 bytes, so 27 is the longest input that cannot hold one. In the negative
  // case P + A = -1 + 2 = 1, exactly the single byte that follows, so a check of the sum alone
  // would accept it. In the overflow case the sum is 4294967294, which does not fit an int32 and
  // would wrap to -2.
  struct {
    const char* Cas;
    TBytes Octets;
  } cas[] = {
      {"27 octets", TBytes(27, 0)},
      {"vide", {}},
      {"un octet de trop", ConcatOctets({bonne, {0}})},
      {"un octet de moins", TBytes(bonne.begin(), bonne.end() - 1)},
      {"P annonce plus que les octets", ConcatOctets({kOctetsGuid, OctetsInt32(3), OctetsInt32(100), OctetsInt32(0), {1, 2, 3}})},
      {"A annonce plus que les octets", ConcatOctets({kOctetsGuid, OctetsInt32(3), OctetsInt32(0), OctetsInt32(100), {1, 2, 3}})},
      {"P négatif", ConcatOctets({kOctetsGuid, OctetsInt32(3), OctetsInt32(-1), OctetsInt32(2), {1}})},
      {"P et A dont la somme déborde", ConcatOctets({kOctetsGuid, OctetsInt32(3), OctetsInt32(0x7FFFFFFF), OctetsInt32(0x7FFFFFFF)})},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    EXPECT_EQ(MessageLeve([&] { LireRequete(c.Octets); }), u"La requête a un format incorrect.");
    EXPECT_THROW(LireRequete(c.Octets), EExceptionSerialisable);
  }
}

// A response is a kind byte, an int32 length L and L bytes of data, 5 + L in total. An
// intermediary notification is a GUID, a length and the data, 20 + L. A GUID message is the bare
// 16 bytes.
TEST_F(MessagesInterlocuteurTest, ReponseNotificationEtGuid) {
  EXPECT_EQ(ConstruireReponse(true, {5, 6}), ConcatOctets({{1}, OctetsInt32(2), {5, 6}}));
  EXPECT_EQ(ConstruireReponse(false, {}), ConcatOctets({{0}, OctetsInt32(0)}));
  EXPECT_FALSE(LireReponse(ConstruireReponse(false, {7})).EstException);
  // Any kind other than 0 is an exception.
  EXPECT_TRUE(LireReponse(ConcatOctets({{2}, OctetsInt32(1), {7}})).EstException);
  EXPECT_EQ(LireReponse(ConcatOctets({{2}, OctetsInt32(1), {7}})).Donnees, (TBytes{7}));

  EXPECT_EQ(ConstruireNotificationIntermediaire(kGuid, {1}), ConcatOctets({kOctetsGuid, OctetsInt32(1), {1}}));
  const TypeNotificationIntermediaire n = LireNotificationIntermediaire(ConcatOctets({kOctetsGuid, OctetsInt32(2), {1, 2}}));
  EXPECT_EQ(n.IdInterlocuteur, kGuid);
  EXPECT_EQ(n.Donnees, (TBytes{1, 2}));

  EXPECT_EQ(ConstruireMessageGuid(kGuid), kOctetsGuid);
  EXPECT_EQ(LireMessageGuid(kOctetsGuid), kGuid);

  // The cases go through three different readers, so each wraps its call in a lambda. The sizes
  // sit right beside the limits: 15 and 17 around a 16-byte GUID, 4 and 19 just below the 5-byte
  // and 20-byte headers.
  struct {
    const char* Cas;
    std::function<void()> Lire;
  } cas[] = {
      {"réponse de 4 octets", [] { LireReponse({0, 0, 0, 0}); }},
      {"réponse plus longue que 5+L", [] { LireReponse(ConcatOctets({{0}, OctetsInt32(1), {1, 2}})); }},
      {"réponse plus courte que 5+L", [] { LireReponse(ConcatOctets({{0}, OctetsInt32(3), {1, 2}})); }},
      {"réponse L négatif", [] { LireReponse(ConcatOctets({{1}, OctetsInt32(-2)})); }},
      {"notification de 19 octets", [] { LireNotificationIntermediaire(TBytes(19, 0)); }},
      {"notification pas 20+L", [] { LireNotificationIntermediaire(ConcatOctets({kOctetsGuid, OctetsInt32(5), {1}})); }},
      {"guid de 15 octets", [] { LireMessageGuid(TBytes(15, 0)); }},
      {"guid de 17 octets", [] { LireMessageGuid(TBytes(17, 0)); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    EXPECT_EQ(MessageLeve(c.Lire), u"La réponse a un format incorrect.");
  }
}

// One declaration with one entry whose identifiers differ in their last digit, so that two fields
// swapped on the wire would show. The two steps cover both forms of an itinerary step.
TypeInfoInterlocuteursConnectesPortableEtDeclarant InfoEssai() {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
  info.IdInterlocuteurDeclarant = kGuid;
  TypeInfoInterlocuteurConnectePortable e;
  e.Identifiant = "{11111111-0000-0000-0000-000000000001}"_guid;
  e.IdCible = "{11111111-0000-0000-0000-000000000002}"_guid;
  e.IdInterlocuteurOrig = "{11111111-0000-0000-0000-000000000003}"_guid;
  e.IdInterlocuteurDeclarant = "{11111111-0000-0000-0000-000000000004}"_guid;
  e.Fonctions = 1024;
  e.InfoProtection = {'<', 'a', '/', '>'};
  e.IdIsolation = "{11111111-0000-0000-0000-000000000005}"_guid;
  TypeInfoEtapeItineraire interlocuteur;
  // One character but two bytes in UTF-8, which shows that the length before a name counts bytes:
  // 2, not 1.
  interlocuteur.Nom = u"é";
  interlocuteur.EstInterlocuteur = true;
  interlocuteur.IDInterlocuteur = kGuid;
  TypeInfoEtapeItineraire saut;
  saut.Nom = u"canal";
  e.InfoItineraire = {interlocuteur, saut};
  info.InfoInterlocuteursConnectes.push_back(e);
  return info;
}

// The header is version 2, the declarant GUID and the entry count, 24 bytes. The entry takes 96
// bytes up to and including its step count (four GUIDs, functions, 4 + 4 for the protection,
// isolation GUID, count). The steps take 4 + 2 + 1 + 16 = 23 and 4 + 5 + 1 = 10, which makes 153
// bytes.
TEST_F(MessagesInterlocuteurTest, InfoRoutageDisposition) {
  const TypeInfoInterlocuteursConnectesPortableEtDeclarant info = InfoEssai();
  const auto& e = info.InfoInterlocuteursConnectes[0];
  auto g = [](const GUID& id) { return TBytes(reinterpret_cast<const uint8_t*>(&id), reinterpret_cast<const uint8_t*>(&id) + 16); };
  const TBytes attendu =
      ConcatOctets({OctetsInt32(2), kOctetsGuid, OctetsInt32(1), g(e.Identifiant), g(e.IdCible), g(e.IdInterlocuteurOrig),
              g(e.IdInterlocuteurDeclarant), OctetsInt32(1024), OctetsInt32(4), {'<', 'a', '/', '>'}, g(e.IdIsolation), OctetsInt32(2),
              // "é" in UTF-8, the Boolean, then the GUID only for an interlocutor step
              OctetsInt32(2), {0xC3, 0xA9}, {1}, kOctetsGuid, OctetsInt32(5), {'c', 'a', 'n', 'a', 'l'}, {0}});
  EXPECT_EQ(info.Serialiser(), attendu);

  // The reader is fed the hand-built bytes, not the writer's output, so an error made alike in
  // both directions would still be seen.
  TypeInfoInterlocuteursConnectesPortableEtDeclarant relue;
  relue.Deserialiser(attendu);
  EXPECT_EQ(relue.IdInterlocuteurDeclarant, kGuid);
  ASSERT_EQ(relue.InfoInterlocuteursConnectes.size(), 1u);
  const auto& r = relue.InfoInterlocuteursConnectes[0];
  EXPECT_EQ(r.Identifiant, e.Identifiant);
  EXPECT_EQ(r.IdInterlocuteurOrig, e.IdInterlocuteurOrig);
  EXPECT_EQ(r.Fonctions, 1024);
  EXPECT_EQ(r.InfoProtection, e.InfoProtection);
  EXPECT_EQ(r.IdIsolation, e.IdIsolation);
  ASSERT_EQ(r.InfoItineraire.size(), 2u);
  EXPECT_EQ(r.InfoItineraire[0].Nom, u"é");
  EXPECT_TRUE(r.InfoItineraire[0].EstInterlocuteur);
  EXPECT_EQ(r.InfoItineraire[0].IDInterlocuteur, kGuid);
  EXPECT_FALSE(r.InfoItineraire[1].EstInterlocuteur);
  // No GUID travels for this step, so the field reads back as zero.
  EXPECT_EQ(r.InfoItineraire[1].IDInterlocuteur, GUID{});
}

TEST_F(MessagesInterlocuteurTest, InfoRoutageMalFormeeRefusee) {
  const TBytes bonne = InfoEssai().Serialiser();
  // Patches a good message: the version sits at offset 0 and the count at 20, after 4 bytes of
  // version and 16 of declarant. Calling it with (2, 1) would give the good bytes back, so a
  // refusal comes from the value changed.
  auto avecEnTete = [&](int32_t version, int32_t nombre) {
    TBytes o = bonne;
    const TBytes v = OctetsInt32(version), n = OctetsInt32(nombre);
    std::copy(v.begin(), v.end(), o.begin());
    std::copy(n.begin(), n.end(), o.begin() + 20);
    return o;
  };
  // An entry takes more than one byte, so a count above the byte total cannot be true. Cutting
  // three bytes leaves the last name announcing 5 bytes with 3 present.
  struct {
    const char* Cas;
    TBytes Octets;
  } cas[] = {
      {"version 1", avecEnTete(1, 1)},
      {"version 3", avecEnTete(3, 1)},
      {"plus d'entrées que d'octets", avecEnTete(2, static_cast<int32_t>(bonne.size()) + 1)},
      {"nombre négatif", avecEnTete(2, -1)},
      {"deux entrées annoncées, une présente", avecEnTete(2, 2)},
      {"tronquée", TBytes(bonne.begin(), bonne.end() - 3)},
      {"vide", {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
    info.IdInterlocuteurDeclarant = kGuid;
    EXPECT_EQ(MessageLeve([&] { info.Deserialiser(c.Octets); }), u"Les informations de routage ont un format incorrect");
    EXPECT_THROW(info.Deserialiser(c.Octets), EExceptionMauvaisFormatInfoRoutage);
    EXPECT_EQ(info.IdInterlocuteurDeclarant, kGuid);  // nothing half-read
  }
}

TEST_F(MessagesInterlocuteurTest, FormePortableDUneRoute) {
  auto document = std::make_shared<TDomDocument>(TDomDocument::DepuisXml(u"<protection produit=\"1\"/>"));
  RefPtr<TInterlocuteur> cible = New<TInterlocuteur>(1024, nullptr, document, false);
  TypeInfoItineraire itineraire{TypeInfoEtapeItineraire::CreerPourInterlocuteur(cible.get())};
  const GUID groupe = NewGUID();
  for (bool provisoire : {false, true}) {
    SCOPED_TRACE(provisoire);
    const TypeInfoInterlocuteurConnectePortable p = TypeInfoInterlocuteurConnectePortable::Create(
        TypeInfoInterlocuteurConnecte::Create(kGuid, RefPtr<IInterlocuteur>(cible.get()), groupe, itineraire, provisoire));
    EXPECT_EQ(p.Identifiant, kGuid);
    // IdCible takes the target object's own identifier, while IdInterlocuteurOrig takes its
    // GetIdCible(), which for an image is the remote interlocutor it stands for.
    EXPECT_EQ(p.IdCible, cible->GetIdentifiant());
    EXPECT_EQ(p.IdInterlocuteurOrig, cible->GetIdCible());
    EXPECT_EQ(p.IdInterlocuteurDeclarant, GUID{});
    EXPECT_EQ(p.Fonctions, 1024);
    EXPECT_EQ(p.InfoProtection, cible->GetInfoProtectionOctets());
    EXPECT_FALSE(p.InfoProtection.empty());
    EXPECT_EQ(p.IdIsolation, groupe);
    // A provisional route is converted without its itinerary even when it has one: the record
    // holds one step, the portable form none.
    EXPECT_EQ(p.InfoItineraire.size(), provisoire ? 0u : 1u);
  }
  cible->Activer(false);
}

// Each exception makes a round trip through bytes, and the class that comes back is checked by
// dynamic_cast on the base pointer.
TEST_F(MessagesInterlocuteurTest, ExceptionsDeRoutageTraversentAvecLeurClasse) {
  RefPtr<TInterlocuteur> interlocuteur = New<TInterlocuteur>(0, nullptr, nullptr, false);
  const GUID cible = NewGUID();

  std::unique_ptr<Exception> lue = interlocuteur->DeserialiserException(
      interlocuteur->SerialiserException(ERoutageImpossibleSilencieux(SRoutageImpossibleVers, GUIDToString(cible))));
  ASSERT_TRUE(lue);
  EXPECT_NE(dynamic_cast<ERoutageImpossibleSilencieux*>(lue.get()), nullptr);
  EXPECT_EQ(lue->Message(), u"Routage impossible vers " + GUIDToString(cible));

  lue = interlocuteur->DeserialiserException(interlocuteur->SerialiserException(EExceptionMauvaisFormatInfoRoutage()));
  EXPECT_NE(dynamic_cast<EExceptionMauvaisFormatInfoRoutage*>(lue.get()), nullptr);

  // Not serialisable: comes back made serialisable, with the original class name.
  lue = interlocuteur->DeserialiserException(interlocuteur->SerialiserException(EConvertError(u"mauvais nombre")));
  // Borrowed pointer: lue owns the object, so rendue dangles once lue is assigned again below.
  auto* rendue = dynamic_cast<EExceptionRendueSerialisable*>(lue.get());
  ASSERT_NE(rendue, nullptr);
  EXPECT_EQ(rendue->Message(), u"mauvais nombre");
  EXPECT_EQ(rendue->NomClasseExceptionOrigine(), u"EConvertError");

  // Unreadable bytes give an exception object, never a crash.
  lue = interlocuteur->DeserialiserException({1, 2, 3});
  ASSERT_TRUE(lue);
  interlocuteur->Activer(false);
}

}  // namespace
