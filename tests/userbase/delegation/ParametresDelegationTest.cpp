// The parameter sets of delegated authentication: the common XML and binary
// forms, decorations, instantiators and the factory, and the CAS,
// EduConnect and WS-Federation settings with their XML forms.
#include <gtest/gtest.h>

#include <memory>

#include "application/settings/OptionsCommunProduits.h"
#include "communication/security/Hachage.h"
#include "serialisation/documents/XMLUtils.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"
#include "userbase/delegation/ParametresDelegationCas.h"
#include "userbase/delegation/ParametresDelegationEduConnect.h"
#include "userbase/delegation/ParametresDelegationSaml.h"
#include "userbase/delegation/ParametresDelegationWsFed.h"
#include "userbase/delegation/RecensementDelegationAuthentification.h"

namespace {

// Two different GUIDs, so that a set which mixed up its own id with the id of its identifier
// source would fail the checks. Creer uses the first as the default id and puts the second in
// every set it makes. The version 2 XML test depends on this difference, because there the "Id"
// attribute has to end up in the source field.
constexpr GUID kIdEssai = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"_guid;
constexpr GUID kSourceEssai = "{11223344-5566-7788-99AA-BBCCDDEEFF00}"_guid;

// Spaces named "Espace<n>" for n below 10; any other text is refused.
class TAccesseurEspacesEssai : public TAvecInterfaces<TObjetInterfacable, IAccesseurEspacesModesDeLogin> {
 public:
  TAccesseurEspacesEssai() : TAvecInterfaces(true) {}
  // Nothing limits the ordinal here: 12 would give "Espace12", whose eight characters
  // OrdinalEspace refuses. The tests stay with ordinals below 10 so that names can be read back.
  String TexteEspace(TypeOrdinalEspace AOrdinal) override { return u"Espace" + IntToStr(AOrdinal); }
  TypeOrdinalEspace OrdinalEspace(StringView ATexte) override {
    // The length is tested first, so ATexte[6] is read only when it exists. "Espace3" has seven
    // characters and gives u'3' - u'0' = 3, while "Autre" falls through to the exception. The
    // version 2 read expects that exception to be absorbed by the set and the piece skipped.
    if (ATexte.size() == 7 && ATexte.substr(0, 6) == u"Espace" && ATexte[6] >= u'0' && ATexte[6] <= u'9')
      return static_cast<TypeOrdinalEspace>(ATexte[6] - u'0');
    throw Exception(u"espace inconnu");
  }
};

// An element "Parametres" in a new document, and the set written on it.
struct TXmlParametres {
  TDomDocument Document = TXMLUtils::NouveauDocumentAvecRacine(u"Parametres");
  TDomNoeud Racine() const { return Document.Racine(); }
  // Names come out in document order with repeats kept, so a test can check the order and number
  // of child elements as well as their presence.
  std::vector<String> NomsEnfants() const {
    std::vector<String> noms;
    for (TDomNoeud n : Racine().Enfants()) noms.push_back(n.Nom());
    return noms;
  }
};

// AComplet decides whether the "IdSourceIdentifiant" element is written. With false, the set read
// back has no source, which the version 3 test checks; with true, an EduConnect set that is
// otherwise empty still has this one child.
TXmlParametres Ecrire(IParametresDelegationAuthentification* AParametres, bool AComplet) {
  TXmlParametres xml;
  AParametres->SerialiserDansXml(xml.Racine(), AComplet);
  return xml;
}

// Makes a set of class T and returns it through the common interface, so the tests can treat the
// four protocols alike. The source is fixed to kSourceEssai whatever the arguments; a test that
// needs to prove the source was read must first clear it with SetIdSourceIdentifiant(GUID{}).
template <class T>
RefPtr<IParametresDelegationAuthentification> Creer(const GUID& AId = kIdEssai, StringView ANom = u"Fournisseur",
                                                    RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur = nullptr) {
  // The choice must be made at compile time: these two constructors take three more arguments than
  // the others, so an ordinary if would have to compile both calls for each T and fail. In both
  // branches the temporary from New lives until the end of the full expression, so the object is
  // still held when the interface RefPtr is built from its raw pointer.
  if constexpr (std::is_same_v<T, TParametresDelegationSaml> || std::is_same_v<T, TParametresDelegationWsFed>)
    return RefPtr<IParametresDelegationAuthentification>(
        New<T>(AId, ANom, kSourceEssai, std::move(AAccesseur), nullptr, nullptr, nullptr).get());
  else
    return RefPtr<IParametresDelegationAuthentification>(New<T>(AId, ANom, kSourceEssai, std::move(AAccesseur)).get());
}

// The bytes a binary formatter writes for the set, read back into `ACible`.
void AllerRetourBinaire(IParametresDelegationAuthentification* ASource, IParametresDelegationAuthentification* ACible) {
  TBinaryFormatter ecrivain(nullptr, nullptr, false);
  QueryRef<IFSTout>(ASource)->Serialiser(ecrivain.CommeIFormatter(), nullptr);
  // Writing leaves the stream at its end. The same stream is read next, so it has to go back to 0
  // first.
  ecrivain.GetFlux()->SetPosition(0);
  QueryRef<IFSTout>(ACible)->Deserialiser(ecrivain.CommeIFormatter(), nullptr);
  // Ending exactly at the size shows that the reader consumed what the writer produced. A field
  // written but not read would leave bytes behind here, even if the values compared afterwards
  // happened to match.
  EXPECT_EQ(ecrivain.GetFlux()->Position(), ecrivain.GetFlux()->Size());
}

}  // namespace

// ---------------------------------------------------------------------------
// The common base

TEST(ParametresDelegation, BaseXmlAttributesAndTheirAbsence) {
  RefPtr<IParametresDelegationAuthentification> saml =
      Creer<TParametresDelegationSaml>(kIdEssai, u"Fournisseur", New<TAccesseurEspacesEssai>().get());
  // Nothing set: no "Actif", no "Modes", an empty "Espaces" and, once the
  // name is emptied, no "Nom" either.
  saml->SetNom(u"");
  TXmlParametres vide = Ecrire(saml.get(), false);
  EXPECT_EQ(vide.Racine().Attribut(u"Protocole"), u"daSAML");
  EXPECT_EQ(vide.Racine().Attribut(u"Id"), u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
  // "Espaces" is in the list with the other three, so an empty set of spaces must not show up
  // through AAttribut either.
  for (const char16_t* absent : {u"Nom", u"Actif", u"Modes", u"Espaces"})
    EXPECT_FALSE(vide.Racine().AAttribut(absent)) << ToUtf8(absent);
  EXPECT_TRUE(vide.NomsEnfants().empty());

  saml->SetNom(u"Académie");
  saml->SetActif(true);
  // Modes and spaces are given here in the reverse of the order expected in the XML. Spaces 7 then
  // 2 must come out as "Espace2 Espace7", so the text follows the order of the set and not the
  // order of insertion, and equal sets give equal attributes.
  saml->SetModes(TypeModesDeLogin{ML_VodUrizozev, ML_ModeAdministratif});
  TypeOrdinauxEspaces espaces;
  espaces.Include(7);
  espaces.Include(2);
  saml->SetEspaces(espaces);
  TXmlParametres plein = Ecrire(saml.get(), true);
  EXPECT_EQ(plein.Racine().Attribut(u"Nom"), u"Académie");
  EXPECT_EQ(plein.Racine().Attribut(u"Actif"), u"true");
  EXPECT_EQ(plein.Racine().Attribut(u"Modes"), u"ML_ModeAdministratif ML_VodUrizozev");
  EXPECT_EQ(plein.Racine().Attribut(u"Espaces"), u"Espace2 Espace7");
  EXPECT_EQ(TXMLUtils::ValeurTexte(plein.Racine(), u"IdSourceIdentifiant", u""),
            u"{11223344-5566-7788-99AA-BBCCDDEEFF00}");
}

TEST(ParametresDelegation, XmlReadOfEachVersion) {
  RefPtr<IAccesseurEspacesModesDeLogin> accesseur = New<TAccesseurEspacesEssai>().get();
  // Written without the complete flag, read back as version 3: the source
  // stays empty and "Actif" comes from the attribute.
  RefPtr<IParametresDelegationAuthentification> cas = Creer<TParametresDelegationCas>(kIdEssai, u"CAS", accesseur);
  cas->SetActif(true);
  TXmlParametres xml = Ecrire(cas.get(), false);
  // The target starts with an empty id and name, so finding kIdEssai afterwards can come only from
  // the XML. Its source is cleared on the next line because Creer has filled it, and the check for
  // an empty source would otherwise meet that value.
  RefPtr<IParametresDelegationAuthentification> lu = Creer<TParametresDelegationCas>(GUID{}, u"", accesseur);
  lu->SetIdSourceIdentifiant(GUID{});
  EXPECT_FALSE(lu->DeserialiserDepuisXml(xml.Racine(), 3));
  EXPECT_EQ(lu->GetId(), kIdEssai);
  EXPECT_EQ(lu->GetIdSourceIdentifiant(), GUID{});
  EXPECT_TRUE(lu->GetActif());

  // Version 2: "Id" is the source's, the Id is the MD5 of the name's UTF-8.
  TDomDocument ancien = TDomDocument::DepuisXml(
      u"<P Protocole=\"DACAS\" Id=\"{11223344-5566-7788-99AA-BBCCDDEEFF00}\" Nom=\"Lycée\" Actif=\"true\""
      u" Modes=\"ML_ModeEnseignant  inconnu ml_vodurizozev \" Espaces=\"Espace3 Autre Espace1\"/>");
  // The protocol in this document is "DACAS", so the protocol name is matched without regard to
  // case. So is the mode "ml_vodurizozev", whereas "inconnu" and the empty pieces left by the
  // double and trailing spaces add nothing.
  RefPtr<IParametresDelegationAuthentification> v2 = Creer<TParametresDelegationCas>(GUID{}, u"", accesseur);
  TypeOrdinauxEspaces dejaLa;
  dejaLa.Include(9);
  // A space and a mode are set before the read to show that these two attributes are merged into
  // the existing sets and not replaced. Space 9 joined by "Espace3" and "Espace1" gives {1, 3, 9}.
  // A caller that wants exactly what the XML holds must start from empty sets.
  v2->SetEspaces(dejaLa);
  v2->SetModes(TypeModesDeLogin{ML_ModeAdministratif});
  v2->DeserialiserDepuisXml(ancien.Racine(), 2);
  EXPECT_EQ(v2->GetProtocole(), daCAS);
  EXPECT_EQ(v2->GetIdSourceIdentifiant(), kSourceEssai);
  // The accented letter makes the encoding matter, since it takes two bytes in UTF-8. The 16 bytes
  // of the digest are copied as they stand into the 16 bytes of the GUID, without reordering, so a
  // given name yields the same id at each read. Changing the encoding or the byte order would give
  // older settings another id.
  const TValeurEmpreinteMD5 md5 = HacherMD5(u"Lycée");
  GUID attendu{};
  std::memcpy(&attendu, md5.data(), 16);
  EXPECT_EQ(v2->GetId(), attendu);
  EXPECT_FALSE(v2->GetActif()) << "version 2 reads no Actif attribute";
  // Members already there stay; unknown texts and empty pieces are skipped.
  EXPECT_EQ(v2->GetModes(), (TypeModesDeLogin{ML_ModeAdministratif, ML_ModeEnseignant, ML_VodUrizozev}));
  TypeOrdinauxEspaces lus;
  for (int n : {1, 3, 9}) lus.Include(static_cast<TypeOrdinalEspace>(n));
  EXPECT_EQ(v2->GetEspaces(), lus);

  // An unknown protocol: daAucune and nothing else read.
  TDomDocument inconnu = TDomDocument::DepuisXml(u"<P Protocole=\"daOAuth\" Id=\"pas un GUID\" Nom=\"X\"/>");
  // The "Id" in this document is not a GUID, yet no exception is expected: that proves the read
  // stops at the protocol, before the id is converted. The name "Avant" surviving shows the same
  // for the attributes after it.
  RefPtr<IParametresDelegationAuthentification> aucun = Creer<TParametresDelegationCas>(kIdEssai, u"Avant");
  EXPECT_FALSE(aucun->DeserialiserDepuisXml(inconnu.Racine(), 3));
  EXPECT_EQ(aucun->GetProtocole(), daAucune);
  EXPECT_EQ(aucun->GetNom(), u"Avant");
  // A known protocol with an Id that is no GUID raises the conversion error.
  TDomDocument mauvais = TDomDocument::DepuisXml(u"<P Protocole=\"daCAS\" Id=\"pas un GUID\"/>");
  // The same object is used again although its protocol is now daAucune. The read takes the
  // protocol from the XML, so it goes past that point this time and meets the bad id.
  EXPECT_THROW(aucun->DeserialiserDepuisXml(mauvais.Racine(), 3), EConvertError);
}

// The two comparisons treat a difference of protocol differently: EstIdentique raises, while
// DesigneMemeFournisseur answers false. Code that may hold sets of different protocols must
// therefore compare the protocols before it calls EstIdentique.
TEST(ParametresDelegation, EstIdentiqueAcrossProtocolsRaises) {
  RefPtr<IParametresDelegationAuthentification> saml = Creer<TParametresDelegationSaml>();
  RefPtr<IParametresDelegationAuthentification> cas = Creer<TParametresDelegationCas>();
  RefPtr<IParametresDelegationAuthentification> wsfed = Creer<TParametresDelegationWsFed>();
  // The receiver's protocol comes first in the message and the argument's second, which is why
  // both directions of daCAS are tested.
  EXPECT_EQ(nvtest::MessageLeve([&] { saml->EstIdentique(cas); }), u"Protocole incorrect :daSAML <> daCAS");
  EXPECT_EQ(nvtest::MessageLeve([&] { cas->EstIdentique(wsfed); }), u"Protocole incorrect :daCAS <> daWsFed");
  // Two SAML sets are the same whatever their names and GUIDs.
  RefPtr<IParametresDelegationAuthentification> autre = Creer<TParametresDelegationSaml>(kSourceEssai, u"Autre");
  EXPECT_TRUE(saml->EstIdentique(autre));
  EXPECT_TRUE(saml->DesigneMemeFournisseur(autre));
  EXPECT_FALSE(saml->DesigneMemeFournisseur(cas));
}

TEST(ParametresDelegation, BinaryFormCarriesTheFourBaseValuesAndTheProtocolsOwn) {
  RefPtr<IParametresDelegationAuthentification> saml = Creer<TParametresDelegationSaml>();
  saml->SetActif(true);
  auto samlPropre = QueryRef<IParametresDelegationAuthentificationSaml>(saml);
  samlPropre->SetIdentifiantUnique(u"uid");
  samlPropre->SetLoginDirectPasDeReponse(true);
  saml->SetAccesInvite(true);
  // The target gets an empty id, name and source, so each value checked after the round trip must
  // have come through the stream.
  RefPtr<IParametresDelegationAuthentification> lu = Creer<TParametresDelegationSaml>(GUID{}, u"");
  lu->SetIdSourceIdentifiant(GUID{});
  AllerRetourBinaire(saml.get(), lu.get());
  EXPECT_EQ(lu->GetId(), kIdEssai);
  EXPECT_EQ(lu->GetNom(), u"Fournisseur");
  EXPECT_EQ(lu->GetIdSourceIdentifiant(), kSourceEssai);
  EXPECT_FALSE(lu->GetActif()) << "Actif is not part of the binary form";
  EXPECT_EQ(QueryRef<IParametresDelegationAuthentificationSaml>(lu)->GetIdentifiantUnique(), u"uid");
  EXPECT_TRUE(QueryRef<IParametresDelegationAuthentificationSaml>(lu)->GetLoginDirectPasDeReponse());
  EXPECT_TRUE(lu->GetAccesInvite());

  // CAS: the record travels as the text of a "Cas" document.
  RefPtr<IParametresDelegationAuthentification> cas = Creer<TParametresDelegationCas>();
  auto casPropre = QueryRef<IParametresDelegationAuthentificationCAS>(cas);
  // This is a copy of the record, so the changes below reach the set only through SetParamAuthCas.
  TypeParamAuthCas p = casPropre->GetParamAuthCas();
  p.UrlServeurCas = u"https://cas.essai.invalid/cas";
  p.ModePremiereConnexion = mpcDoubleAuth;
  // The three values chosen differ from those of a new record: the address is empty there, the
  // mode is mpcChercherParIdentite and the error set has thirteen members. A read that fell back
  // to defaults would therefore fail on each of them.
  p.ErreursAEnvoyer = TypeListeErreursCAS{eEduConnect_Academie};
  casPropre->SetParamAuthCas(p);
  RefPtr<IParametresDelegationAuthentification> casLu = Creer<TParametresDelegationCas>(GUID{}, u"");
  AllerRetourBinaire(cas.get(), casLu.get());
  const TypeParamAuthCas relu = QueryRef<IParametresDelegationAuthentificationCAS>(casLu)->GetParamAuthCas();
  EXPECT_EQ(relu.UrlServeurCas, p.UrlServeurCas);
  EXPECT_EQ(relu.ModePremiereConnexion, mpcDoubleAuth);
  EXPECT_EQ(relu.ErreursAEnvoyer, TypeListeErreursCAS{eEduConnect_Academie});
}

TEST(ParametresDelegation, DecorationsAndTheEntityIdOfOlderWsFedSettings) {
  // Read from XML that still carries "EntityId": a decoration holds it; it is
  // not written again.
  TDomDocument ancien = TDomDocument::DepuisXml(
      u"<P Protocole=\"daWsFed\" Id=\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\" Nom=\"ADFS\">"
      u"<EntityId>urn:ancien:entite</EntityId><EmpreinteSHA1>AB12</EmpreinteSHA1>"
      u"<URLMetadataServeur>https://adfs.essai.invalid/federationmetadata.xml</URLMetadataServeur></P>");
  RefPtr<IParametresDelegationAuthentification> wsfed = Creer<TParametresDelegationWsFed>(GUID{}, u"");
  wsfed->DeserialiserDepuisXml(ancien.Racine(), 3);
  // The decoration is reached by querying the set itself for the interface, so callers need no
  // separate access to it. The query answers here because reading "EntityId" attached the object.
  auto decoration = QueryRef<IDecorationParametresAvecEntityId>(wsfed);
  ASSERT_TRUE(decoration);
  EXPECT_EQ(decoration->GetEntityId(), u"urn:ancien:entite");
  // The SHA-1 element is treated like "EntityId": it is read from old settings but left out when
  // the set is written again. One read followed by one write thus drops both, while the metadata
  // address is kept.
  EXPECT_EQ(QueryRef<IParametresDelegationAuthentificationWsFed>(wsfed)->GetParamAuthWsFed().FEmpreinteSHA1Chiffrement,
            u"AB12");
  TXmlParametres reecrit = Ecrire(wsfed.get(), true);
  EXPECT_FALSE(NoeudExiste(reecrit.Racine(), u"EntityId"));
  EXPECT_FALSE(NoeudExiste(reecrit.Racine(), u"EmpreinteSHA1"));
  EXPECT_EQ(TXMLUtils::ValeurTexte(reecrit.Racine(), u"URLMetadataServeur", u""),
            u"https://adfs.essai.invalid/federationmetadata.xml");
  EXPECT_EQ(static_cast<const TParametresDelegationAuthentification*>(
                dynamic_cast<TParametresDelegationWsFed*>(wsfed.get()))
                ->GuidsDecorations(),
            std::vector<GUID>{IDecorationParametresAvecEntityId::IID});

  // A GUID already taken keeps its decoration but is listed again; an object
  // that is not one of the program's is ignored.
  auto* objet = dynamic_cast<TParametresDelegationAuthentification*>(wsfed.get());
  // Adding under a GUID already in use makes the list go from one entry to two with the same GUID,
  // while the query still answers with the first decoration. The size of the list is therefore not
  // the number of decorations in force.
  wsfed->AjouterDecoration(IDecorationParametresAvecEntityId::IID, New<TDecorationParametresAvecEntityId>(u"second")->InterfaceDeBase());
  EXPECT_EQ(QueryRef<IDecorationParametresAvecEntityId>(wsfed)->GetEntityId(), u"urn:ancien:entite");
  EXPECT_EQ(objet->GuidsDecorations().size(), 2u);
  // A null object leaves the list at two entries, so kIdEssai is not recorded.
  wsfed->AjouterDecoration(kIdEssai, nullptr);
  EXPECT_EQ(objet->GuidsDecorations().size(), 2u);
}

// Two ways of creating a set are compared. InstancierInterface gives one with no name and an empty
// id, ready to be filled by a read; Instancier takes the identity and may supply a default name.
TEST(ParametresDelegation, InstantiatorsMetaInformationAndFactory) {
  RecenserDelegationAuthentification();
  struct Cas {
    const char16_t* classe;
    TypeDelegationAuthentification protocole;
    const char16_t* nomParDefaut;
  };
  // Class names are looked up in upper case, and the meta information of the created object must
  // give back the same text. The last column is the name expected when an empty one is passed: CAS
  // and WS-Federation supply their own, SAML and EduConnect leave it empty.
  for (const Cas& c : {Cas{u"TPARAMETRESDELEGATIONCAS", daCAS, u"CAS"},
                       Cas{u"TPARAMETRESDELEGATIONWSFED", daWsFed, u"ADFS"},
                       Cas{u"TPARAMETRESDELEGATIONSAML", daSAML, u""},
                       Cas{u"TPARAMETRESDELEGATIONEDUCONNECT", daEduConnect, u""}}) {
    SCOPED_TRACE(ToUtf8(c.classe));
    RefPtr<IMetaInfo> meta = TSingletonMetaInfo::GetMetaInfoParNom(c.classe);
    ASSERT_TRUE(meta);
    RefPtr<IInstanciateur> instanciateur = QueryRef<IInstanciateur>(meta);
    ASSERT_TRUE(instanciateur);
    auto parametres = QueryRef<IParametresDelegationAuthentification>(instanciateur->InstancierInterface());
    ASSERT_TRUE(parametres);
    EXPECT_EQ(parametres->GetProtocole(), c.protocole);
    EXPECT_EQ(parametres->GetNom(), u"") << "the plain instantiation keeps an empty name";
    EXPECT_EQ(parametres->GetId(), GUID{});
    auto parNom = QueryRef<IInstanciateurParametresDelegationAuthentification>(meta);
    ASSERT_TRUE(parNom);
    EXPECT_EQ(parNom->Instancier(kIdEssai, u"", kSourceEssai)->GetNom(), c.nomParDefaut);
    // The default applies only to an empty name; a name that is given is kept unchanged.
    EXPECT_EQ(parNom->Instancier(kIdEssai, u"Nommé", kSourceEssai)->GetNom(), u"Nommé");
    EXPECT_EQ(QueryRef<IAvecMetaInfoClasse>(parametres)->GetMetaInfoClasse()->GetNom(), c.classe);
  }
  // The console's factory is empty; a host's registration is what it answers.
  EXPECT_FALSE(TFabriqueDelegationAuthentification::InstancierParametres(daCAS, kIdEssai, u"", kSourceEssai));
  // Before this registration the factory answers a null reference for daCAS and raises nothing, so
  // callers have to test the result.
  TFabriqueDelegationAuthentification::SetInstanciateurParametres(daCAS,
                                                                  New<TInstanciateurParametresDelegationCas>().get());
  auto cree = TFabriqueDelegationAuthentification::InstancierParametres(daCAS, kIdEssai, u"", kSourceEssai);
  ASSERT_TRUE(cree);
  EXPECT_EQ(cree->GetNom(), u"CAS");
  // The registrations are shared by the whole process. Without this call the CAS instantiator
  // would still be there for later tests, and the EduConnect test that expects no inner CAS set
  // would fail.
  TFabriqueDelegationAuthentification::Finaliser();
  EXPECT_FALSE(TFabriqueDelegationAuthentification::InstanciateurParametres(daCAS));
}

// ---------------------------------------------------------------------------
// CAS

TEST(ParametresDelegationCas, DefaultsOfTheRecord) {
  const TypeParamAuthCas p;
  EXPECT_EQ(p.IDModeleConfig, 0u);
  EXPECT_FALSE(p.ModelePersonnalisee);
  EXPECT_FALSE(p.LoginDirect);
  EXPECT_FALSE(p.AccesInviteSansCAS);
  // True holds for a newly constructed record. When a document lacks the element, reading sets the
  // field to false, as the XML test shows, so the two defaults must not be merged.
  EXPECT_TRUE(p.DirectToutLeTemps);
  EXPECT_FALSE(p.DirectPasDeReponse);
  EXPECT_TRUE(p.ConfigStandard);
  EXPECT_TRUE(p.UrlServeurCas.empty() && p.UrlLoginCas.empty() && p.UrlValidationCas.empty());
  EXPECT_EQ(p.ModePremiereConnexion, mpcChercherParIdentite);
  EXPECT_FALSE(p.UtiliserAttributLogin);
  const char16_t* noms[] = {u"login", u"categories", u"nom", u"prenom", u"dateNaissance", u"codePostal", u"idPelion"};
  // The names are indexed by the numeric value of the enumeration, as are the filters below.
  // Reordering either enumeration would shift the expected values without any compile error.
  for (int a = 0; a < 7; ++a) EXPECT_EQ(p.NomsAttributs[static_cast<TypeAttributUtilisateurCas>(a)], noms[a]);
  EXPECT_EQ(p.IdentifiantIntegrateur, DEIP_Aucun);
  const std::vector<std::vector<String>> filtres = {
      {}, {u"National_3"}, {u"National_1"}, {u"National_2"}, {}, {u"National_7"},
      {u"National_4", u"National_5", u"National_6"}, {}};
  for (int f = 0; f < 8; ++f) EXPECT_EQ(p.FiltresCategories[static_cast<TypeProfilUtilisateurCas>(f)].Valeurs, filtres[f]);
  EXPECT_FALSE(p.ActiverEMail);
  EXPECT_TRUE(p.AdresseEMail.empty());
  std::vector<int> erreurs;
  // Walking the values from 0 to 36 also catches an error wrongly included, not just one that is
  // missing. The default set is two runs, 11 to 17 and 24 to 29, which makes thirteen errors.
  for (int e = 0; e <= 36; ++e)
    if (p.ErreursAEnvoyer.Contains(static_cast<TypeErreurCAS>(e))) erreurs.push_back(e);
  EXPECT_EQ(erreurs, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 24, 25, 26, 27, 28, 29}));
}

TEST(ParametresDelegationCas, XmlFormAndWhatAbsentElementsGive) {
  TypeParamAuthCas p;
  // Larger than 2147483647, the greatest signed 32-bit value, so the number survives only if it is
  // written and read as unsigned.
  p.IDModeleConfig = 4000000000u;
  p.ConfigStandard = false;
  p.UrlLoginCas = u"https://cas.essai.invalid/login";
  p.ModePremiereConnexion = mpcRefuserAcces;
  // The default for this attribute is "nom". The read further down must give an empty text, so an
  // element present but empty counts as a value, whereas a missing element leaves the default, as
  // "prenom" does in the minimal document.
  p.NomsAttributs[aucNom] = u"";
  p.IdentifiantIntegrateur = DEIP_Kosmos;
  p.FiltresCategories[pucPersonnelsTechniques].Valeurs = {u"Tech"};
  p.ActiverEMail = true;
  p.AdresseEMail = u"admin@essai.invalid";
  p.ErreursAEnvoyer = TypeListeErreursCAS{eCAS_IdentifiantSujet, eEduConnect_ErreurNorvane};
  TDomDocument document = TXMLUtils::NouveauDocumentAvecRacine(u"Cas");
  p.SerialiserDansXml(document.Racine());
  TDomNoeud racine = document.Racine();
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"Version", u""), u"1");
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"ModePremiereConnexion", u""), u"RefuserAcces");
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"IdentifiantIntegrateur", u""), u"Kosmos");
  EXPECT_TRUE(NoeudExiste(racine, u"NomAttributNom")) << "attribute names are written even empty";
  EXPECT_TRUE(NoeudExiste(racine, u"FiltresInconnu")) << "every filter element is written";
  // The element name is part of the stored form and must be matched letter for letter by the
  // writer and the reader. The WS-Federation record uses the same spelling.
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"FiltresPersonnelsTechinques/Valeur", u""), u"Tech");
  std::vector<String> erreurs;
  // Errors are written one element each, by the name of their enumeration value, so stored
  // settings depend on these names and not on the numbers.
  for (TDomNoeud n : SelectionnerNoeuds(racine, u"ErreursAEnvoyer/TypeErreurCAS")) erreurs.push_back(n.Texte());
  EXPECT_EQ(erreurs, (std::vector<String>{u"eCAS_IdentifiantSujet", u"eEduConnect_ErreurNorvane"}));

  TypeParamAuthCas lu;
  // A null journal is accepted here, where the document contains no unknown error that would have
  // to be reported.
  lu.DeserialiserDepuisXml(racine, nullptr);
  EXPECT_EQ(lu.IDModeleConfig, 4000000000u);
  EXPECT_FALSE(lu.ConfigStandard);
  EXPECT_EQ(lu.UrlLoginCas, p.UrlLoginCas);
  EXPECT_EQ(lu.ModePremiereConnexion, mpcRefuserAcces);
  EXPECT_EQ(lu.NomsAttributs[aucNom], u"");
  EXPECT_EQ(lu.IdentifiantIntegrateur, DEIP_Kosmos);
  EXPECT_EQ(lu.FiltresCategories[pucPersonnelsTechniques].Valeurs, std::vector<String>{u"Tech"});
  EXPECT_EQ(lu.FiltresCategories[pucProfesseurs].Valeurs, std::vector<String>{u"National_3"});
  EXPECT_EQ(lu.ErreursAEnvoyer, p.ErreursAEnvoyer);
  EXPECT_TRUE(lu.ActiverEMail);

  // Almost nothing: the defaults of reading, which are not Initialiser's for
  // "LoginDirectToutLeTemps"; unknown texts fall back to the first value; the
  // older "FiltresPersonnels" fills the administrative staff's filter.
  struct TJournal : TAvecInterfaces<TObjetInterfacable, ICustomJournal> {
    TJournal() : TAvecInterfaces(true) {}
    void Ecrire(StringView l) override { Lignes.emplace_back(l); }
    std::vector<String> Lignes;
  };
  // The journal is kept across the three reads below, and its lines accumulate. The final
  // comparison thus also checks that the first two reads reported nothing.
  RefPtr<TJournal> journal = New<TJournal>();
  TDomDocument minimal = TDomDocument::DepuisXml(
      u"<Cas><ModePremiereConnexion>doubleauth</ModePremiereConnexion>"
      u"<IdentifiantIntegrateur>kosmos</IdentifiantIntegrateur>"
      u"<FiltresPersonnels><Valeur>Ancien</Valeur></FiltresPersonnels>"
      u"<NomAttributLogin>uid</NomAttributLogin></Cas>");
  TypeParamAuthCas m;
  // One error is set beforehand so that the default set found after the read cannot be a leftover
  // from construction.
  m.ErreursAEnvoyer = TypeListeErreursCAS{eCAS_Conf_RNE};
  m.DeserialiserDepuisXml(minimal.Racine(), journal.get());
  EXPECT_EQ(m.ErreursAEnvoyer, TypeParamAuthCas::ErreursParDefaut()) << "no ErreursAEnvoyer gives the default set";
  EXPECT_TRUE(m.ConfigStandard);
  EXPECT_FALSE(m.DirectToutLeTemps);
  EXPECT_EQ(m.ModePremiereConnexion, mpcChercherParIdentite) << "mode texts compare with case";
  EXPECT_EQ(m.IdentifiantIntegrateur, DEIP_Aucun) << "an unknown integrator text gives the first value";
  EXPECT_EQ(m.NomsAttributs[aucLogin], u"uid");
  EXPECT_EQ(m.NomsAttributs[aucPrenom], u"prenom");
  EXPECT_EQ(m.FiltresCategories[pucPersonnelsAdministratifs].Valeurs, std::vector<String>{u"Ancien"});
  // A new record has "National_3" here, so an empty list shows that reading clears a filter whose
  // element is missing. This differs from attribute names, which keep their value when absent.
  EXPECT_TRUE(m.FiltresCategories[pucProfesseurs].Valeurs.empty());
  // The unknown mode and integrator texts fell back silently: the journal gets no line for them,
  // unlike for unknown errors.
  EXPECT_TRUE(journal->Lignes.empty());

  // "ErreursAEnvoyer" without any error keeps the set; with unknown ones, they
  // go to the journal and the known ones (any case) make the set.
  TDomDocument sansErreur = TDomDocument::DepuisXml(u"<Cas><ErreursAEnvoyer/></Cas>");
  m.DeserialiserDepuisXml(sansErreur.Racine(), journal.get());
  EXPECT_EQ(m.ErreursAEnvoyer, TypeParamAuthCas::ErreursParDefaut());
  TDomDocument avecInconnue = TDomDocument::DepuisXml(
      u"<Cas><ErreursAEnvoyer><TypeErreurCAS>ECAS_CONF_RNE</TypeErreurCAS>"
      u"<TypeErreurCAS>eCAS_Disparue</TypeErreurCAS></ErreursAEnvoyer></Cas>");
  m.DeserialiserDepuisXml(avecInconnue.Racine(), journal.get());
  // "ECAS_CONF_RNE" is recognised despite its case and becomes the whole set. The default errors
  // held before the read are replaced, not completed.
  EXPECT_EQ(m.ErreursAEnvoyer, TypeListeErreursCAS{eCAS_Conf_RNE});
  EXPECT_EQ(journal->Lignes,
            std::vector<String>{u"TypeParamAuthCas : Erreur déserialisation valeur TypeErreurCAS : eCAS_Disparue"});
}

// The two sets have different ids and names throughout, so the positive results below also show
// that neither comparison looks at them. Since the records are copies, each change must be put
// back with a setter before the next comparison.
TEST(ParametresDelegationCas, ComparisonsAndSameProvider) {
  RefPtr<IParametresDelegationAuthentification> a = Creer<TParametresDelegationCas>();
  RefPtr<IParametresDelegationAuthentification> b = Creer<TParametresDelegationCas>(kSourceEssai, u"Autre");
  auto pa = QueryRef<IParametresDelegationAuthentificationCAS>(a);
  auto pb = QueryRef<IParametresDelegationAuthentificationCAS>(b);
  TypeParamAuthCas ca = pa->GetParamAuthCas(), cb = pb->GetParamAuthCas();
  ca.UrlServeurCas = cb.UrlServeurCas = u"https://cas.essai.invalid";
  ca.UrlLoginCas = u"https://a/login";
  cb.UrlLoginCas = u"https://b/login";
  pa->SetParamAuthCas(ca);
  pb->SetParamAuthCas(cb);
  EXPECT_TRUE(a->DesigneMemeFournisseur(b)) << "standard configurations compare their server address only";
  EXPECT_FALSE(a->EstIdentique(b)) << "the login addresses differ";
  cb.UrlLoginCas = ca.UrlLoginCas;
  // The other sends more errors: still identical; this one sends more: not.
  cb.ErreursAEnvoyer.Include(eEduConnect_NonTrouve);
  pb->SetParamAuthCas(cb);
  // EstIdentique is not symmetric. The errors of the receiver must all be among those of the
  // argument: the thirteen of a are contained in the fourteen of b, but not the reverse. Swapping
  // receiver and argument in a caller can therefore change the answer.
  EXPECT_TRUE(a->EstIdentique(b));
  EXPECT_FALSE(b->EstIdentique(a));
  // Filters: same values in another order are the same; one more is not.
  cb.ErreursAEnvoyer = ca.ErreursAEnvoyer;
  // The error sets were made equal again just above, so from here on the filters alone decide the
  // result.
  ca.FiltresCategories[pucEleves].Valeurs = {u"x", u"y"};
  cb.FiltresCategories[pucEleves].Valeurs = {u"y", u"x"};
  pa->SetParamAuthCas(ca);
  pb->SetParamAuthCas(cb);
  EXPECT_TRUE(a->EstIdentique(b));
  cb.FiltresCategories[pucEleves].Valeurs.push_back(u"z");
  pb->SetParamAuthCas(cb);
  EXPECT_FALSE(a->EstIdentique(b));
  // A standard and a non-standard configuration never designate the same one.
  cb.ConfigStandard = false;
  pb->SetParamAuthCas(cb);
  // The server addresses are still equal, so the difference in ConfigStandard is enough, and it is
  // tested in both directions because the comparison need not be symmetric.
  EXPECT_FALSE(a->DesigneMemeFournisseur(b));
  EXPECT_FALSE(b->DesigneMemeFournisseur(a));
  // Assigner copies the record; guest access and direct login read from it.
  a->Assigner(b);
  EXPECT_FALSE(pa->GetParamAuthCas().ConfigStandard);
  a->SetAccesInvite(true);
  EXPECT_TRUE(pa->GetParamAuthCas().AccesInviteSansCAS);
  // DirectToutLeTemps is true in this record, but LoginDirect is false: the first does not give a
  // direct login without the second.
  EXPECT_FALSE(a->EstLoginDirect());
}

// In version 2, CAS settings take their active state from the "ActiverAuth" element. This
// completes the earlier version 2 test, where an "Actif" attribute set to true was ignored.
TEST(ParametresDelegationCas, VersionTwoReadsActiverAuth) {
  TDomDocument ancien = TDomDocument::DepuisXml(
      u"<P Protocole=\"daCAS\" Id=\"{11223344-5566-7788-99AA-BBCCDDEEFF00}\" Nom=\"CAS\">"
      u"<ActiverAuth>true</ActiverAuth><UrlServeurCas>https://cas</UrlServeurCas></P>");
  RefPtr<IParametresDelegationAuthentification> cas = Creer<TParametresDelegationCas>(GUID{}, u"");
  cas->DeserialiserDepuisXml(ancien.Racine(), 2);
  EXPECT_TRUE(cas->GetActif());
  EXPECT_EQ(QueryRef<IParametresDelegationAuthentificationCAS>(cas)->GetParamAuthCas().UrlServeurCas, u"https://cas");
}

// ---------------------------------------------------------------------------
// EduConnect

TEST(ParametresDelegationEduConnect, WritesNothingBeyondTheBaseWhenEmpty) {
  RefPtr<IParametresDelegationAuthentification> edu = Creer<TParametresDelegationEduConnect>();
  EXPECT_EQ(edu->GetProtocole(), daEduConnect);
  EXPECT_FALSE(QueryRef<IParametresDelegationAuthentificationEduConnect>(edu)->GetParametresCas())
      << "the console's factory makes no CAS set";
  TXmlParametres xml = Ecrire(edu.get(), true);
  // Neither "Pilote" nor an address element appears, so a false flag and an empty list are
  // expressed by absence. The reader has to restore them from that absence, which the end of this
  // test checks.
  EXPECT_EQ(xml.NomsEnfants(), std::vector<String>{u"IdSourceIdentifiant"});
  EXPECT_EQ(xml.Racine().Attribut(u"Protocole"), u"daEduConnect");

  auto propre = QueryRef<IParametresDelegationAuthentificationEduConnect>(edu);
  propre->SetPilote(true);
  propre->AjouterUrlServiceDeclaree(u"https://a.essai.invalid");
  // An empty address is added between two others to check that it keeps its place: it is written
  // as an element and read back as an entry.
  propre->AjouterUrlServiceDeclaree(u"");
  propre->AjouterUrlServiceDeclaree(u"https://c.essai.invalid");
  TXmlParametres complet = Ecrire(edu.get(), false);
  EXPECT_EQ(complet.NomsEnfants(),
            (std::vector<String>{u"Pilote", u"UrlServiceDeclaree", u"UrlServiceDeclaree", u"UrlServiceDeclaree"}));
  RefPtr<IParametresDelegationAuthentification> lu = Creer<TParametresDelegationEduConnect>(GUID{}, u"");
  auto luPropre = QueryRef<IParametresDelegationAuthentificationEduConnect>(lu);
  // This entry must disappear at the read, because the list is replaced by what the XML holds.
  // Modes and spaces of the base behave differently and are merged.
  luPropre->AjouterUrlServiceDeclaree(u"avant");
  lu->DeserialiserDepuisXml(complet.Racine(), 3);
  EXPECT_TRUE(luPropre->GetPilote());
  EXPECT_EQ(luPropre->GetUrlsServiceDeclarees(),
            (std::vector<String>{u"https://a.essai.invalid", u"", u"https://c.essai.invalid"}));
  // Reading the document without these elements resets the flag and empties the list, so nothing
  // of the previous read remains in a reused object.
  lu->DeserialiserDepuisXml(xml.Racine(), 3);
  EXPECT_FALSE(luPropre->GetPilote());
  EXPECT_TRUE(luPropre->GetUrlsServiceDeclarees().empty());
}

TEST(ParametresDelegationEduConnect, InnerCasSetOfAHostPointsAtTheHub) {
  // The inner CAS set comes from the factory, so the registration has to precede the creation of
  // any EduConnect set; without it GetParametresCas gives a null reference.
  TFabriqueDelegationAuthentification::SetInstanciateurParametres(daCAS,
                                                                  New<TInstanciateurParametresDelegationCas>().get());
  // The option is global, so its value is saved here and put back after the loop; otherwise the
  // last pass would leave it at false for the tests that follow.
  const bool production = OptionsCommunProduits.HubDelegationAuthentification.serveurProduction;
  for (bool enProduction : {true, false}) {
    // Set before the EduConnect set is created, so that the choice of host sees the value of this
    // pass. True must give the production host and false the pre-production one, each followed by
    // the same path.
    OptionsCommunProduits.HubDelegationAuthentification.serveurProduction = enProduction;
    RefPtr<IParametresDelegationAuthentification> edu = Creer<TParametresDelegationEduConnect>();
    auto cas = QueryRef<IParametresDelegationAuthentificationEduConnect>(edu)->GetParametresCas();
    ASSERT_TRUE(cas);
    const TypeParamAuthCas p = cas->GetParamAuthCas();
    EXPECT_EQ(p.UrlServeurCas, String(enProduction ? kHoteHubEduConnectProduction : kHoteHubEduConnectPreProduction) +
                                   u"/EduConnect/cas");
    EXPECT_TRUE(p.LoginDirect);
    // The inner set follows the identifier source, also after a binary read.
    edu->SetIdentite(kIdEssai, u"Nouveau", kIdEssai);
    EXPECT_EQ(QueryRef<IParametresDelegationAuthentification>(cas)->GetIdSourceIdentifiant(), kIdEssai);
    RefPtr<IParametresDelegationAuthentification> source = Creer<TParametresDelegationEduConnect>();
    AllerRetourBinaire(source.get(), edu.get());
    // The inner set was obtained before the read and is checked through that same reference. Its
    // source goes from kIdEssai to kSourceEssai, so the existing object is updated and a caller
    // that kept it sees the new value.
    EXPECT_EQ(QueryRef<IParametresDelegationAuthentification>(cas)->GetIdSourceIdentifiant(), kSourceEssai);
  }
  OptionsCommunProduits.HubDelegationAuthentification.serveurProduction = production;
  TFabriqueDelegationAuthentification::Finaliser();
}

// ---------------------------------------------------------------------------
// WS-Federation settings

TEST(ParametresDelegationWsFed, RecordXmlFiltersCorrespondencesAndMetadataData) {
  TypeParamAuthWsFed p;
  p.URLMetadataServeur = u"https://adfs.essai.invalid/md.xml";
  p.LoginDirect = true;
  p.AccesInviteSansWsFed = true;
  p.NamespacesAttributs[auwfNom] = u"http://schemas.essai.invalid/nom";
  p.NamespacesAttributs[auwfGroupe] = u"http://schemas.essai.invalid/groupe";
  p.FiltresGroupes[pucPersonnelsTechniques].Valeurs = {u"Tech", u"Maintenance"};
  p.UrlLogin = u"https://adfs.essai.invalid/ls";
  p.Claims = {{u"urn:a", u"A"}};
  // With false, the login address and the claims set above stay out of the text, as the list of
  // element names confirms.
  const String sansMetadata = ParamAuthWsFedEnTexteXml(p, false);
  TDomDocument document = TDomDocument::DepuisXml(sansMetadata);
  TDomNoeud racine = document.Racine();
  std::vector<String> noms;
  for (TDomNoeud n : racine.Enfants()) noms.push_back(n.Nom());
  // Empty filter lists write no element; the technical staff's keeps its spelling.
  EXPECT_EQ(noms, (std::vector<String>{u"Version", u"URLMetadataServeur", u"RechercheParIdentite", u"LoginDirect",
                                       u"AccesInvite", u"LoginDirectToutLeTemps", u"LoginDirectPasDeReponse",
                                       u"Correspondances", u"FiltresPersonnelsTechinques"}));
  std::vector<String> types;
  for (TDomNoeud n : SelectionnerNoeuds(racine, u"Correspondances/Attribut")) types.push_back(n.Attribut(u"Type"));
  // Of the six attribute entries, only the two that were given a namespace are written, each with
  // its enumeration value as "Type": 1 for auwfNom and 5 for auwfGroupe. These numbers are stored,
  // so the enumeration values cannot be changed freely.
  EXPECT_EQ(types, (std::vector<String>{u"1", u"5"}));

  // Read back into a record that knew a login address and claims: they stay.
  TypeParamAuthWsFed lu;
  lu.UrlLogin = u"gardée";
  lu.Claims = {{u"urn:gardee", u"G"}};
  // The filter is set in order to be erased: a missing filter element empties its list, whereas a
  // missing login address or list of claims leaves the record's value alone. Metadata already
  // loaded thus survives a new read of the settings.
  lu.FiltresGroupes[pucEleves].Valeurs = {u"effacée"};
  lu.DeserialiserDepuisXml(racine, nullptr);
  EXPECT_EQ(lu.UrlLogin, u"gardée");
  EXPECT_EQ(lu.Claims.size(), 1u);
  EXPECT_EQ(lu.FiltresGroupes[pucPersonnelsTechniques].Valeurs, (std::vector<String>{u"Tech", u"Maintenance"}));
  EXPECT_TRUE(lu.FiltresGroupes[pucEleves].Valeurs.empty());
  EXPECT_EQ(lu.NamespacesAttributs[auwfGroupe], p.NamespacesAttributs[auwfGroupe]);
  EXPECT_TRUE(lu.AccesInviteSansWsFed);

  // With the metadata's data: the login address and the claims travel.
  TypeParamAuthWsFed avec;
  ParamAuthWsFedDepuisTexteXml(avec, ParamAuthWsFedEnTexteXml(p, true));
  EXPECT_EQ(avec.UrlLogin, p.UrlLogin);
  EXPECT_EQ(avec.Claims, p.Claims);
}

// "Type" is used as an index into six entries, so it must be from 0 to 5. The cases take both
// ends, the neighbours 6 and -1, the greatest signed 32-bit value and a text that is no number;
// the refused ones all raise EConvertError.
TEST(ParametresDelegationWsFed, CorrespondenceTypeOutsideTheSixEntriesIsRefused) {
  struct Cas {
    const char16_t* type;
    bool refuse;
  };
  for (const Cas& c : {Cas{u"0", false}, Cas{u"5", false}, Cas{u"6", true}, Cas{u"-1", true},
                       Cas{u"2147483647", true}, Cas{u"deux", true}}) {
    SCOPED_TRACE(ToUtf8(c.type));
    TDomDocument document = TDomDocument::DepuisXml(u"<WsFed><Correspondances><Attribut Type=\"" + String(c.type) +
                                                    u"\">urn:claim</Attribut></Correspondances></WsFed>");
    TypeParamAuthWsFed p;
    if (c.refuse) {
      EXPECT_THROW(p.DeserialiserDepuisXml(document.Racine(), nullptr), EConvertError);
    } else {
      p.DeserialiserDepuisXml(document.Racine(), nullptr);
      // The index is computed from the first character, '5' - '0' = 5 for instance, which works
      // because the accepted cases have a single digit.
      EXPECT_EQ(p.NamespacesAttributs[static_cast<TypeAttributUtilisateurWsFed>(c.type[0] - u'0')], u"urn:claim");
    }
  }
  EXPECT_EQ(nvtest::MessageLeve([] {
              TDomDocument d = TDomDocument::DepuisXml(
                  u"<W><Correspondances><Attribut Type=\"6\">x</Attribut></Correspondances></W>");
              TypeParamAuthWsFed p;
              p.DeserialiserDepuisXml(d.Racine(), nullptr);
            }),
            u"Type de correspondance d'attribut incorrect : 6 (de 0 à 5 attendu)");
}

TEST(ParametresDelegationWsFed, ParameterSetComparisonsAndBinaryForm) {
  RefPtr<IParametresDelegationAuthentification> a = Creer<TParametresDelegationWsFed>();
  RefPtr<IParametresDelegationAuthentification> b = Creer<TParametresDelegationWsFed>(kSourceEssai, u"B");
  auto pa = QueryRef<IParametresDelegationAuthentificationWsFed>(a);
  auto pb = QueryRef<IParametresDelegationAuthentificationWsFed>(b);
  TypeParamAuthWsFed ra;
  ra.URLMetadataServeur = u"https://adfs/md";
  ra.FiltresGroupes[pucProfesseurs].Valeurs = {u"profs"};
  ra.LoginDirect = true;
  TypeParamAuthWsFed rb = ra;
  rb.Claims = {{u"urn:x", u"X"}};
  rb.UrlLogin = u"https://ailleurs";
  pa->SetParamAuthWsFed(ra);
  pb->SetParamAuthWsFed(rb);
  EXPECT_TRUE(a->EstIdentique(b)) << "claims and login address are not compared";
  EXPECT_TRUE(a->DesigneMemeFournisseur(b));
  // LoginDirect alone is not enough. The answer becomes true further down, once DirectToutLeTemps
  // is set as well.
  EXPECT_FALSE(a->EstLoginDirect());
  rb.FiltresGroupes[pucProfesseurs].Valeurs.push_back(u"autres");
  pb->SetParamAuthWsFed(rb);
  EXPECT_FALSE(a->EstIdentique(b));
  // Just the case of the host changes, and the two sets no longer designate the same provider. An
  // address must therefore be entered in the same form everywhere to be recognised.
  rb.URLMetadataServeur = u"https://ADFS/md";
  pb->SetParamAuthWsFed(rb);
  EXPECT_FALSE(a->DesigneMemeFournisseur(b)) << "addresses compare with case";

  // The binary form carries the record without the metadata's data.
  ra.UrlLogin = u"https://adfs/ls";
  ra.DirectToutLeTemps = true;
  pa->SetParamAuthWsFed(ra);
  EXPECT_TRUE(a->EstLoginDirect());
  RefPtr<IParametresDelegationAuthentification> lu = Creer<TParametresDelegationWsFed>(GUID{}, u"");
  AllerRetourBinaire(a.get(), lu.get());
  const TypeParamAuthWsFed relu = QueryRef<IParametresDelegationAuthentificationWsFed>(lu)->GetParamAuthWsFed();
  EXPECT_EQ(relu.URLMetadataServeur, ra.URLMetadataServeur);
  EXPECT_EQ(relu.FiltresGroupes[pucProfesseurs].Valeurs, ra.FiltresGroupes[pucProfesseurs].Valeurs);
  // The login address was set before the write and is empty after the read, so code that receives
  // a set in binary form cannot count on it being there.
  EXPECT_TRUE(relu.UrlLogin.empty());
}
