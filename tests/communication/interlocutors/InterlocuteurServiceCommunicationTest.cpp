// The interlocutor over a communication service: the envelopes read and
// written by its hops, the search of the channel behind a route, and, over
// real named pipes in one process, a server interlocutor and a client
// interlocutor each over its own connector and service.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/security/ChiffreurCanal.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/communication/ServiceProxyEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes the value as four bytes, lowest first: 0x1004 becomes 04 10 00 00. The conversion to
// unsigned makes the shifts well defined for negative lengths such as -16.
TBytes Int32(int32_t v) {
  TBytes o;
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return o;
}

// Joins the parts in order; the tests use it to spell out an expected envelope field by field.
TBytes Concat(std::initializer_list<TBytes> parties) {
  TBytes r;
  for (const TBytes& p : parties) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// The default filler is not zero, so a body that was cleared or never copied does not pass for the
// right one.
TBytes Octets(size_t n, uint8_t valeur = 0xAB) { return TBytes(n, valeur); }

const String kFormatIncorrect = u"Les données reçues ont un format incorrect";

// The flags word of an envelope as read from a channel.
int32_t Autorisations(const TBytes& enveloppe) {
  // Reads bytes 4 to 7, lowest first, just after the version word. Fewer than 8 bytes give 0
  // instead of a read past the end, and the top byte is made unsigned because shifting it by 24
  // could reach the sign bit.
  return enveloppe.size() < 8 ? 0
                              : static_cast<int32_t>(enveloppe[4] | (enveloppe[5] << 8) | (enveloppe[6] << 16) |
                                                     (static_cast<uint32_t>(enveloppe[7]) << 24));
}

// ---------------------------------------------------------------------------
// Envelopes

TEST(EnveloppeCanal, Version14HeaderThenBody) {
  TypeEnveloppeCanal e;
  e.Version = 14;
  e.Autorisations = 0x1004;
  e.IdEchange = 77;
  e.Corps = Octets(48);
  const TBytes octets = EcrireEnveloppeCanal(e);
  // The version 14 header is 16 bytes: version, flags, exchange number and body length, each a
  // little-endian word, with the body straight after.
  EXPECT_EQ(octets, Concat({Int32(14), Int32(0x1004), Int32(77), Int32(48), Octets(48)}));

  const TypeEnveloppeCanal lu = LireEnveloppeCanal(14, octets);
  EXPECT_EQ(lu.Autorisations, 0x1004);
  EXPECT_EQ(lu.IdEchange, 77);
  EXPECT_EQ(lu.Corps, Octets(48));
}

TEST(EnveloppeCanal, Version3HeaderCarriesKindZerosAndFixedGuid) {
  TypeEnveloppeCanal e;
  e.Version = 3;
  e.Autorisations = 0x108;
  e.IdEchange = 5;
  e.Genre = GenreEnveloppeReponse;
  e.Corps = Octets(16);
  const TBytes octets = EcrireEnveloppeCanal(e);
  // The version 3 header takes 36 bytes: four words (16), the kind (1), three zeros (3) and a GUID
  // (16).
  ASSERT_EQ(octets.size(), 36u + 16u);
  EXPECT_EQ(TBytes(octets.begin(), octets.begin() + 16), Concat({Int32(3), Int32(0x108), Int32(5), Int32(16)}));
  // A response has kind 1 here; the three bytes after it are written as zeros.
  EXPECT_EQ(octets[16], 1);
  EXPECT_EQ(TBytes(octets.begin() + 17, octets.begin() + 20), TBytes(3, 0));
  // {7ADC2E09-730C-4963-8A5E-92A1C1D75FB8} in memory order.
  const TBytes guid = {0x09, 0x2E, 0xDC, 0x7A, 0x0C, 0x73, 0x63, 0x49,
                       0x8A, 0x5E, 0x92, 0xA1, 0xC1, 0xD7, 0x5F, 0xB8};
  EXPECT_EQ(TBytes(octets.begin() + 20, octets.begin() + 36), guid);

  const TypeEnveloppeCanal lu = LireEnveloppeCanal(3, octets);
  EXPECT_EQ(lu.Genre, GenreEnveloppeReponse);
  EXPECT_EQ(lu.Autorisations, 0x108);
  EXPECT_EQ(lu.Corps, Octets(16));
}

TEST(EnveloppeCanal, Version3ReaderIgnoresTheFillerAndTheGuid) {
  // Same layout as a valid version 3 envelope, but with 0xEE as filler and 0x11 throughout the
  // GUID: the reader must accept both without checking them.
  TBytes octets = Concat({Int32(3), Int32(4), Int32(9), Int32(2), TBytes{0}, Octets(3, 0xEE), Octets(16, 0x11),
                          Octets(2)});
  const TypeEnveloppeCanal lu = LireEnveloppeCanal(3, octets);
  EXPECT_EQ(lu.Genre, GenreEnveloppeRequete);
  EXPECT_EQ(lu.IdEchange, 9);
  EXPECT_EQ(lu.Corps, Octets(2));
}

TEST(EnveloppeCanal, MalformedInputsAreRefused) {
  // A valid envelope with a one-byte body, 37 bytes in all. Several cases below change one thing
  // in it, and the last check of the test accepts it unchanged, so those refusals come from the
  // change.
  const TBytes v3Valide = Concat({Int32(3), Int32(4), Int32(0), Int32(1), TBytes{0}, Octets(3, 0), Octets(16), {7}});
  struct Cas {
    const char* nom;
    int32_t version;
    TBytes donnees;
  };
  // The declared length must equal the number of bytes left, neither more nor less: with 8 bytes
  // of body, both 9 and 7 are refused. The negative and the huge length show that the field is
  // checked before it serves as a size. The version must be the connector's own, even when the
  // envelope would be valid for the other one.
  const Cas cas[] = {
      {"vide", 14, {}},
      {"trois octets", 14, {14, 0, 0}},
      {"version 3 sur un connecteur 14", 14, Concat({Int32(3), Int32(0), Int32(0), Int32(0)})},
      {"enveloppe 3 entière sur un connecteur 14", 14, v3Valide},
      {"version 14 sur un connecteur 3", 3, Concat({Int32(14), Int32(0), Int32(0), Int32(0)})},
      {"en-tête 14 tronqué", 14, Concat({Int32(14), Int32(0), Int32(0), {0, 0, 0}})},
      {"L trop grand d'un octet", 14, Concat({Int32(14), Int32(0), Int32(0), Int32(9), Octets(8)})},
      {"L trop petit d'un octet", 14, Concat({Int32(14), Int32(0), Int32(0), Int32(7), Octets(8)})},
      {"L négatif", 14, Concat({Int32(14), Int32(0), Int32(0), Int32(-16), Octets(16)})},
      {"L énorme", 14, Concat({Int32(14), Int32(0), Int32(0), Int32(0x7FFFFFFF), Octets(16)})},
      {"en-tête 3 tronqué", 3, TBytes(v3Valide.begin(), v3Valide.begin() + 35)},
      {"L de version 3 en désaccord", 3, Concat({v3Valide, {8}})},
      {"genre inconnu", 3, Concat({Int32(3), Int32(4), Int32(0), Int32(1), TBytes{2}, Octets(3, 0), Octets(16), {7}})},
      {"version inconnue", 5, Concat({Int32(5), Int32(0), Int32(0), Int32(0)})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // MessageLeve gives the message of the exception raised, or "(rien)" when the call went
    // through, as the check after the loop relies on.
    EXPECT_EQ(nvtest::MessageLeve([&] { LireEnveloppeCanal(c.version, c.donnees); }), kFormatIncorrect);
  }
  EXPECT_EQ(nvtest::MessageLeve([&] { LireEnveloppeCanal(3, v3Valide); }), u"(rien)");
}

TEST(EnveloppeCanal, BodiesOfBothVersions) {
  const GUID source = "{11111111-2222-3333-4444-555555555555}"_guid;
  const GUID cible = "{66666666-7777-8888-9999-AAAAAAAAAAAA}"_guid;
  const TBytes corps = ComposerCorpsEnveloppe(Octets(40), source, cible);
  // 40 bytes of data, then the source GUID and the target GUID: 40 + 16 + 16 = 72.
  ASSERT_EQ(corps.size(), 72u);
  TBytes donnees;
  GUID s, c;
  DecomposerCorpsEnveloppe(corps, donnees, s, c);
  EXPECT_EQ(donnees, Octets(40));
  EXPECT_EQ(s, source);
  EXPECT_EQ(c, cible);
  // Only the last 32 bytes are kept, so the body is the two GUIDs alone: the smallest valid one,
  // with empty data.
  DecomposerCorpsEnveloppe(TBytes(corps.begin() + 40, corps.end()), donnees, s, c);
  EXPECT_TRUE(donnees.empty());

  // A version-3 request: the fixed GUID first, dropped unchecked on reading.
  const TBytes requete = ComposerCorpsRequeteAncienne(Octets(28));
  // 28 bytes of request behind a 16-byte GUID make 44.
  ASSERT_EQ(requete.size(), 44u);
  EXPECT_EQ(TBytes(requete.begin(), requete.begin() + 4), (TBytes{0xEA, 0xCA, 0x76, 0x17}));
  EXPECT_EQ(DecomposerCorpsRequeteAncienne(requete), Octets(28));
  EXPECT_EQ(DecomposerCorpsRequeteAncienne(Concat({Octets(16, 0x55), {1, 2}})), (TBytes{1, 2}));

  // A version-3 response: length first, then the kind, three filler bytes.
  const TBytes reponse = Concat({TBytes{1}, Int32(3), {'a', 'b', 'c'}});
  // The order changes between the two forms: kind then length (5 bytes) becomes length, kind and
  // three zeros (8 bytes), and the text follows unchanged.
  const TBytes ancienne = ComposerCorpsReponseAncienne(reponse);
  EXPECT_EQ(ancienne, Concat({Int32(3), TBytes{1}, TBytes(3, 0), {'a', 'b', 'c'}}));
  EXPECT_EQ(DecomposerCorpsReponseAncienne(ancienne), reponse);
  // The filler is dropped on reading whatever it holds, and an empty response survives the
  // conversion.
  EXPECT_EQ(DecomposerCorpsReponseAncienne(Concat({Int32(0), TBytes{0}, Octets(3, 0x99)})),
            Concat({TBytes{0}, Int32(0)}));
}

TEST(EnveloppeCanal, ShortBodiesAreRefused) {
  // Each reader gets one byte less than its minimum: 31 for the two GUIDs, 15 for the leading
  // GUID, 7 for the old response header.
  EXPECT_EQ(nvtest::MessageLeve([] {
              TBytes d;
              GUID s, c;
              DecomposerCorpsEnveloppe(Octets(31), d, s, c);
            }),
            kFormatIncorrect);
  EXPECT_EQ(nvtest::MessageLeve([] { DecomposerCorpsRequeteAncienne(Octets(15)); }), kFormatIncorrect);
  EXPECT_EQ(nvtest::MessageLeve([] { DecomposerCorpsReponseAncienne(Octets(7)); }), kFormatIncorrect);
  // What this side writes: a response shorter than its own header is a fault here.
  EXPECT_EQ(nvtest::MessageLeve([] { ComposerCorpsReponseAncienne(Octets(4)); }), u"Erreur interne");
  // Version 4 is neither 3 nor 14. On the writing side this is an internal error, not the format
  // error kept for received data.
  EXPECT_EQ(nvtest::MessageLeve([] {
              TypeEnveloppeCanal e;
              e.Version = 4;
              EcrireEnveloppeCanal(e);
            }),
            u"Erreur interne");
}

// ---------------------------------------------------------------------------
// The channel behind a route

TypeInfoEtapeItineraire Etape(bool interlocuteur, const GUID& id = GUID{}) {
  TypeInfoEtapeItineraire e;
  e.Nom = interlocuteur ? u"interlocuteur" : u"intermédiaire";
  e.EstInterlocuteur = interlocuteur;
  e.IDInterlocuteur = id;
  return e;
}

// The cases fix the rule: a crossing is two or more intermediary steps in a row, and the result is
// the first interlocutor after the last crossing. For s, -, -, x, -, -, c that is c and not x. A
// route that ends on the crossing gives the default identifier, and a single intermediary is no
// crossing, so nothing is found.
TEST(TrouverInterlocuteurCanal, FindsTheInterlocutorBehindTheLastCrossing) {
  const GUID defaut = "{00000000-0000-0000-0000-0000000000DF}"_guid;
  const GUID s = "{00000000-0000-0000-0000-000000000001}"_guid;
  const GUID c = "{00000000-0000-0000-0000-000000000002}"_guid;
  const GUID x = "{00000000-0000-0000-0000-000000000003}"_guid;
  const GUID vide{};
  struct Cas {
    const char* nom;
    TypeInfoItineraire itineraire;
    bool trouve;
    GUID attendu;
  };
  const Cas cas[] = {
      {"serveur, deux intermédiaires, client", {Etape(true, s), Etape(false), Etape(false), Etape(true, c)}, true, c},
      {"interlocuteurs après le client",
       {Etape(true, s), Etape(false), Etape(false), Etape(true, c), Etape(true, x)}, true, c},
      {"finit sur la traversée", {Etape(true, s), Etape(false), Etape(false)}, true, defaut},
      {"dernière de deux traversées",
       {Etape(true, s), Etape(false), Etape(false), Etape(true, x), Etape(false), Etape(false), Etape(true, c)},
       true, c},
      {"trois intermédiaires de suite", {Etape(true, s), Etape(false), Etape(false), Etape(false), Etape(true, c)},
       true, c},
      {"intermédiaire seul", {Etape(true, s), Etape(false), Etape(true, c)}, false, vide},
      {"interlocuteurs seulement", {Etape(true, s), Etape(true, c)}, false, vide},
      {"une étape", {Etape(false)}, false, vide},
      {"vide", {}, false, vide},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    // Starts with a value that no case expects, so a match proves that the search wrote the
    // identifier.
    GUID id = x;
    EXPECT_EQ(TInterlocuteurServiceCommunication::TrouverInterlocuteurCanal(defaut, k.itineraire, id), k.trouve);
    // The identifier is checked only on success; its content after a failed search is not part of
    // what is tested.
    if (k.trouve) {
      EXPECT_EQ(id, k.attendu);
    }
  }
}

// ---------------------------------------------------------------------------
// Two interlocutors over real named pipes

// What an interlocutor tells its subscribers.
class TAbonneInterlocuteurEssai : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneInterlocuteurEssai() {}
  std::vector<String> Erreurs;
  void SurErreur(RefPtr<IInterlocuteur>, const String& message) override { Erreurs.push_back(message); }
  // Looks for the exact text among all the errors so far, whatever was reported before or after
  // it.
  bool AVu(const String& message) const { return std::find(Erreurs.begin(), Erreurs.end(), message) != Erreurs.end(); }
};

// What a communication service tells its subscribers: channels, errors and
// every message read from a channel (each subscriber gets its own copy).
class TAbonneServiceEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneServiceCommunication> {
 public:
  TAbonneServiceEssai() : TAvecInterfaces(true) {}
  // Handles are appended in the order of the events, so the last opening is the current channel
  // and the number of closings can be checked.
  std::vector<HANDLE> Ouvertures, Fermetures;
  std::vector<std::pair<HANDLE, String>> Erreurs;
  std::vector<TBytes> Recus;
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(HANDLE canal, const String&) override { Ouvertures.push_back(canal); }
  void TraiterFermetureCanal(HANDLE canal) override { Fermetures.push_back(canal); }
  // Keeps the bytes as read from the channel, header included and body still enciphered, so the
  // tests can inspect the envelope itself.
  void TraiterReceptionDonnees(HANDLE, TBytes& donnees) override { Recus.push_back(donnees); }
  void TraiterEnvoiDonnees(HANDLE, uint32_t) override {}
  void TraiterDiffusionParametre(HANDLE, RefPtr<IInterface>) override {}
  void TraiterTrace(const String&) override {}
  void TraiterErreur(HANDLE canal, const String& erreur) override { Erreurs.push_back({canal, erreur}); }
  void TraiterArret(int32_t) override {}
  // Both the channel and the text must match, so an error reported for another channel does not
  // count.
  bool AVu(HANDLE canal, const String& erreur) const {
    for (const auto& e : Erreurs)
      if (e.first == canal && e.second == erreur) return true;
    return false;
  }
};

// The served side of IServiceProxyEssai; `options`: what its calls must carry.
class TServiceEssaiCanal : public TAvecInterfaces<TServiceInvocable, IServiceProxyEssai> {
 public:
  // The list given to the base class is where the service is offered; the options are kept for the
  // proxy description built in DefinirProxies.
  TServiceEssaiCanal(TListeProxiesServicesInvocables* liste, int32_t options)
      : TAvecInterfaces(liste), FOptions(options) {}

  // Lets a test act while the server is in the middle of a call and the client still waits for its
  // answer.
  std::function<void()> PendantNommer;  // runs inside Nommer, once
  int Appels = 0;

  void Noter(int32_t) override { ++Appels; }
  String Nommer(int32_t& N) override {
    ++Appels;
    // The action is taken out of the member before it runs, so a nested or later call does not
    // repeat it. It runs before N is doubled, so an action that throws leaves N as it was.
    if (auto action = std::exchange(PendantNommer, nullptr)) action();
    // N travels both ways: 21 sent comes back as 42, which shows that the out-value of the
    // response was read.
    N *= 2;
    return u"été";
  }
  void Modifier(TObjetProxyEssai*) override {}
  int32_t Echouer(const String& Texte) override {
    ++Appels;
    throw Exception(u"Refusé : " + Texte); }
  double Calculer(int32_t A, const double& B, const String&, int64_t&, String&, bool, TypeFicheEssai&) override {
    return A * B;
  }
  void Restreinte() override {}

 protected:
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceProxyEssai>::TypeInterface());
    // The options are set on the description before the proxy is created from it, and decide for
    // example whether the calls count as set-up messages.
    info->SetAutorisationsSpeciales(FOptions);
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }

 private:
  int32_t FOptions;
};

// One end of the pipe with what observes it: the connector, the interlocutor over it, and the
// recorders of both their events.
struct TExtremite {
  RefPtr<TConnecteurServiceCommunication> Connecteur;
  RefPtr<TInterlocuteurServiceCommunication> Interlocuteur;  // none for a raw end
  RefPtr<TAbonneServiceEssai> Service;
  RefPtr<TAbonneInterlocuteurEssai> Abonne;

  // The image of the peer (the one target the interlocutor reaches).
  RefPtr<IInterlocuteur> Image() const {
    // Null unless exactly one target is connected, so waiting for an image also rules out extra
    // targets. It needs an interlocutor and must not be used on a raw end.
    TypeInterlocuteurs cibles = Interlocuteur->GetCiblesConnectees();
    return cibles.size() == 1 ? cibles[0] : nullptr;
  }
  // The channel opened last, or INVALID_HANDLE_VALUE while none has been opened.
  HANDLE Canal() const { return Service->Ouvertures.empty() ? INVALID_HANDLE_VALUE : Service->Ouvertures.back(); }
};

const TBytes kCleCanalEssai = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const String kCanalFerme = u"Le canal de communication a été fermé.";

class InterlocuteurServiceCommunicationTest : public ::testing::Test {
 protected:
  // The registrations are process-wide, so once for the whole suite is enough; they must precede
  // the first remote call.
  static void SetUpTestSuite() {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserInterfaceDistante<IServiceProxyEssai>();
  }

  void SetUp() override {
    // The counter grows with each SetUp, so each test, and each case that calls SetUp itself, has
    // its own pipe name and cannot meet an end left from the previous one.
    static int compteur = 0;
    FNomTube = u"\\\\.\\pipe\\Norvane\\Test\\InterlocuteurCanal" + IntToStr(++compteur);
    FAttente = RefPtr<nvtest::TAttenteServicesEssai>(new nvtest::TAttenteServicesEssai);
  }

  void TearDown() override {
    // The client is stopped before the server, and in each end the interlocutor before its
    // connector.
    for (TExtremite* e : {&FClient, &FServeur}) {
      if (e->Interlocuteur) e->Interlocuteur->Activer(false);
      if (e->Connecteur) {
        e->Connecteur->Connecter(false);
        // The recorder is unsubscribed only after the disconnection, so it still sees the closing
        // of the channel.
        e->Connecteur->GetAbonnes()->Desabonner(e->Service.get());
      }
      *e = TExtremite();
    }
  }

  // A server or client end; `avecInterlocuteur` false gives a raw end that
  // only records its service's events.
  TExtremite Creer(bool serveur, int32_t version, bool avecInterlocuteur = true) {
    // Builds an end from the bottom up: attachment point, connector, recorder, then the
    // interlocutor if wanted. Connecting comes last, so that no event escapes the recorders.
    TExtremite e;
    RefPtr<IPointDAttacheCanauxCommunication> point;
    // The server creates the pipe and the client opens it by the same name, so the two ends need
    // different attachment points.
    if (serveur)
      point = RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
          FNomTube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
    else
      point = RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(FNomTube, AccesClientTubes, 0));
    RefPtr<IAttente> attente(FAttente.get());
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, attente, nullptr);
    e.Connecteur = New<TConnecteurServiceCommunication>(point, attente,
                                                        RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()),
                                                        version);
    e.Service = New<TAbonneServiceEssai>();
    e.Connecteur->GetAbonnes()->Abonner(e.Service.get(), false);
    if (avecInterlocuteur) {
      // The function masks differ, 1024 for the server and 1 for the client, and share no bit.
      e.Interlocuteur = New<TInterlocuteurServiceCommunication>(
          serveur ? 1024 : 1, RefPtr<IConnecteurServiceCommunication>(e.Connecteur.get()), nullptr, false);
      e.Abonne = New<TAbonneInterlocuteurEssai>();
      e.Interlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(e.Abonne.get())),
                                             false);
      // With an interlocutor the connection goes through it; a raw end has to connect its
      // connector itself, in the other branch.
      e.Interlocuteur->Connecter(true);
    } else {
      e.Connecteur->Connecter(true);
    }
    return e;
  }

  // Both ends are built on this same FAttente, so a single wait covers the client and the server
  // in one process.
  bool Attendre(const std::function<bool()>& fin) { return nvtest::AttendreServices(FAttente.get(), fin); }

  // A server and a client that see each other's image.
  void Relier(int32_t version) {
    // The server comes first because the client needs an existing pipe to open.
    FServeur = Creer(true, version);
    FClient = Creer(false, version);
    // Waits for both images, since the two sides learn of each other separately. A fatal failure
    // here leaves only this helper, not the calling test.
    ASSERT_TRUE(Attendre([&] { return FServeur.Image() && FClient.Image(); }));
  }

  // The client's view of the server's test service.
  RefPtr<IServiceProxyEssai> ServiceDistant() {
    RefPtr<IInterlocuteur> image = FClient.Image();
    // The image has to fetch the server's proxies before its list can give the service, so the
    // service must already be registered on the server side.
    image->PreparerProxies(nullptr);
    EXPECT_TRUE(image->ProxiesPrets());
    return image->GetListeProxies()->GetService<IServiceProxyEssai>();
  }

  // Both ends take the same secret, each for its own route to the other. With only one end keyed,
  // an ordinary request fails and closes the channel.
  void AffecterCles() {
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(FClient.Image().get(), kCleCanalEssai);
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(FServeur.Image().get(), kCleCanalEssai);
  }

  bool Deconnectes() {
    // Both sides must have lost their targets; they notice the end of a channel separately.
    return FClient.Interlocuteur->GetCiblesConnectees().empty() &&
           FServeur.Interlocuteur->GetCiblesConnectees().empty();
  }

  String FNomTube;
  RefPtr<nvtest::TAttenteServicesEssai> FAttente;
  TExtremite FServeur, FClient;
};

TEST_F(InterlocuteurServiceCommunicationTest, Version14EnvelopeOfARequest) {
  Relier(14);
  const GUID idClient = FClient.Interlocuteur->GetIdentifiant();
  const GUID idServeur = FServeur.Interlocuteur->GetIdentifiant();
  // Routing information crossed before any key: both images exist.
  EXPECT_EQ(FClient.Image()->GetIdCible(), idServeur);
  EXPECT_EQ(FServeur.Image()->GetIdCible(), idClient);

  const GUID service = "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5}"_guid;
  // The set-up flag lets this request leave although no key has been assigned.
  FClient.Interlocuteur->EnvoyerRequete(idClient, idServeur, 0, FLAG_MISE_EN_PLACE, service, 3, Octets(12), {});
  TBytes enveloppe;
  ASSERT_TRUE(Attendre([&] {
    // The recorder also holds the route declarations, so the request is picked out by its exact
    // flags.
    for (const TBytes& recu : FServeur.Service->Recus)
      if (Autorisations(recu) == (FLAG_MISE_EN_PLACE | FLAG_REQUETE)) enveloppe = recu;
    return !enveloppe.empty();
  }));

  // Used for its length only. The clear body is 72 bytes: a 40-byte request and two 16-byte GUIDs.
  const TBytes attendu = CreerChiffreurCanalParDefaut()->Chiffrer(Octets(72, 0));
  ASSERT_EQ(enveloppe.size(), 16 + attendu.size());
  // The length word counts the enciphered body, not the 72 clear bytes; the exchange number is the
  // 0 given to EnvoyerRequete.
  EXPECT_EQ(TBytes(enveloppe.begin(), enveloppe.begin() + 16),
            Concat({Int32(14), Int32(FLAG_MISE_EN_PLACE | FLAG_REQUETE), Int32(0),
                    Int32(static_cast<int32_t>(attendu.size()))}));
  const TBytes clair = CreerChiffreurCanalParDefaut()->Dechiffrer(TBytes(enveloppe.begin() + 16, enveloppe.end()));
  TBytes requete;
  GUID source, cible;
  DecomposerCorpsEnveloppe(clair, requete, source, cible);
  EXPECT_EQ(source, idClient);
  EXPECT_EQ(cible, idServeur);
  // 16 bytes of service GUID, three words (12) and 12 bytes of parameters make 40. The words,
  // checked next, are the method index 3, the parameter length 12 and a 0, as no annex was given.
  ASSERT_EQ(requete.size(), 40u);
  EXPECT_EQ(TBytes(requete.begin() + 16, requete.begin() + 28), Concat({Int32(3), Int32(12), Int32(0)}));
  // The request names a service nobody offers: nothing comes back, the channel stays.
  EXPECT_TRUE(FServeur.Image() && FClient.Image());
}

TEST_F(InterlocuteurServiceCommunicationTest, MalformedDataClosesTheChannel) {
  struct Cas {
    const char* nom;
    TBytes donnees;
  };
  // The first two cases break the envelope itself: a version that is not the connector's, and 49
  // announced for 48 bytes. In the third the length agrees, so the envelope is accepted and the
  // failure comes only with the deciphering.
  const Cas cas[] = {
      {"version 3 sur un connecteur 14", Concat({Int32(3), Int32(4), Int32(0), Int32(0), Octets(20, 0)})},
      {"L en désaccord d'un octet", Concat({Int32(14), Int32(0x104), Int32(0), Int32(49), Octets(48)})},
      {"corps indéchiffrable", Concat({Int32(14), Int32(0x104), Int32(0), Int32(47), Octets(47)})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Relier(14);
    const HANDLE canalServeur = FServeur.Canal();
    // Sends raw bytes through the connector, below the interlocutor, which would otherwise write a
    // correct envelope.
    FClient.Connecteur->EnvoyerDonnees(FClient.Canal(), c.donnees, 0);
    // The routes go at once; the service reports the reason and the close after.
    ASSERT_TRUE(Attendre([&] { return Deconnectes() && !FServeur.Service->Fermetures.empty(); }));
    // The undecipherable body is left out because its failure does not come from reading the
    // envelope; only the closing is checked for it.
    if (std::string(c.nom) != "corps indéchiffrable") {
      EXPECT_TRUE(FServeur.Service->AVu(canalServeur, kFormatIncorrect));
    }
    // Exactly one closing, on the channel that received the bad data.
    EXPECT_EQ(FServeur.Service->Fermetures, std::vector<HANDLE>{canalServeur});
    // Only their own routes are left.
    EXPECT_EQ(FServeur.Interlocuteur->ListerRoutes(nullptr, false).size(), 1u);
    EXPECT_EQ(FClient.Interlocuteur->ListerRoutes(nullptr, false).size(), 1u);
    // Each case needs a new pair, as the previous one has lost its channel. The fixture's final
    // TearDown then runs as usual on the last, unconnected ends.
    TearDown();
    SetUp();
  }
}

TEST_F(InterlocuteurServiceCommunicationTest, RemoteCallNeedsTheChannelKey) {
  Relier(14);
  // Must exist before ServiceDistant is called, which fetches the list of services from the
  // server.
  RefPtr<TServiceEssaiCanal> implementation = New<TServiceEssaiCanal>(FServeur.Interlocuteur->GetListeProxies(), 0);
  // The proxy-management calls are set-up messages: they travel without a key.
  RefPtr<IServiceProxyEssai> service = ServiceDistant();
  ASSERT_TRUE(service);

  int32_t n = 21;
  EXPECT_EQ(nvtest::MessageLeve([&] { service->Nommer(n); }), u"Clé de chiffrement non définie.");
  // The counter stays at 0: the ordinary call was stopped by the missing key before it reached the
  // service.
  EXPECT_EQ(implementation->Appels, 0);

  AffecterCles();
  EXPECT_EQ(service->Nommer(n), u"été");
  EXPECT_EQ(n, 42);
  EXPECT_EQ(nvtest::MessageLeve([&] { service->Echouer(u"non"); }), u"Refusé : non");
  // Nommer and Echouer each ran once; the call refused earlier did not count.
  EXPECT_EQ(implementation->Appels, 2);

  // Clearing the client's key: its requests fail again before leaving.
  TInterlocuteurServiceCommunication::ReinitialiserChiffrementCanal(FClient.Image().get());
  EXPECT_EQ(nvtest::MessageLeve([&] { service->Nommer(n); }), u"Clé de chiffrement non définie.");
  // Still 2: after the client's key is cleared, the request does not reach the server at all.
  EXPECT_EQ(implementation->Appels, 2);
}

TEST_F(InterlocuteurServiceCommunicationTest, AServedCallSwitchesItsChannelKeyOnlyAfterItsAnswer) {
  Relier(14);
  RefPtr<TServiceEssaiCanal> implementation = New<TServiceEssaiCanal>(FServeur.Interlocuteur->GetListeProxies(), 0);
  RefPtr<IServiceProxyEssai> service = ServiceDistant();
  AffecterCles();
  const TBytes secret = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  bool garde = false;
  // Outside a served call there is nothing to follow.
  EXPECT_FALSE(FServeur.Interlocuteur->ExecuterApresReponse([] {}));
  implementation->PendantNommer = [&] {
    // The channel of the request's source, on the serving side.
    IInterlocuteur* serveur = FServeur.Interlocuteur.get();
    const GUID source = serveur->GetIdSourceRequeteEnCours();
    // The action runs after this lambda has returned, so it captures the source and the secret by
    // value. Switching the key right here would encipher the answer with a secret that the caller
    // does not have yet.
    garde = FServeur.Interlocuteur->ExecuterApresReponse([serveur, source, secret] {
      TInterlocuteurServiceCommunication::AffecterChiffrementCanalVers(serveur, source, secret);
    });
  };
  int32_t n = 21;
  // The answer still travels with the old key: the caller reads it.
  EXPECT_EQ(service->Nommer(n), u"été");
  // True inside a served call, where there is an answer to wait for; the same method returned
  // false outside one.
  EXPECT_TRUE(garde);
  EXPECT_EQ(n, 42);
  // The caller takes the new secret too: the next calls go through.
  TInterlocuteurServiceCommunication::AffecterChiffrementCanal(FClient.Image().get(), secret);
  EXPECT_EQ(service->Nommer(n), u"été");
  // The second result shows that both directions work with the new key: 42 sent, 84 received.
  EXPECT_EQ(n, 84);

  // A failed call switches nothing.
  implementation->PendantNommer = nullptr;
  bool appele = false;
  RefPtr<TServiceEssaiCanal> impl = implementation;
  EXPECT_EQ(nvtest::MessageLeve([&] {
              impl->PendantNommer = [&] {
                // The action is registered first and the call fails afterwards, so this checks
                // that a registered action is dropped with the failed call.
                FServeur.Interlocuteur->ExecuterApresReponse([&] { appele = true; });
                throw Exception(u"refusé");
              };
              service->Nommer(n);
            }),
            u"refusé");
  EXPECT_FALSE(appele);

  // Back to the key of channels without a secret, on both ends: calls still go through.
  TInterlocuteurServiceCommunication::RetablirChiffrementCanalParDefaut(FClient.Image().get());
  // Both ends must go back together, like when the key was assigned; otherwise the next call could
  // not be read on the other side.
  TInterlocuteurServiceCommunication::RetablirChiffrementCanalParDefaut(FServeur.Image().get());
  EXPECT_EQ(service->Nommer(n), u"été");
  EXPECT_TRUE(FServeur.Image() && FClient.Image());
}

TEST_F(InterlocuteurServiceCommunicationTest, ReceivingWithoutKeyIgnoresNotificationsOnly) {
  Relier(14);
  // Only the client has the key: what it sends the server cannot read.
  TInterlocuteurServiceCommunication::AffecterChiffrementCanal(FClient.Image().get(), kCleCanalEssai);
  const GUID idClient = FClient.Interlocuteur->GetIdentifiant();
  const GUID idServeur = FServeur.Interlocuteur->GetIdentifiant();
  const HANDLE canalServeur = FServeur.Canal();
  const TBytes parametres = Int32(7);

  // A client/server notification that came before the key is ignored.
  FClient.Interlocuteur->EnvoyerRequete(idClient, idServeur, 0, FLAG_NOTIFICATION_CS, IServiceProxyEssai::IID, 3,
                                        parametres, {});
  // Waits until the server has actually read the notification; checking earlier would pass without
  // testing anything.
  ASSERT_TRUE(Attendre([&] {
    return !FServeur.Service->Recus.empty() &&
           Autorisations(FServeur.Service->Recus.back()) == (FLAG_NOTIFICATION_CS | FLAG_REQUETE);
  }));
  EXPECT_TRUE(FServeur.Image() && FClient.Image());
  EXPECT_TRUE(FServeur.Service->Fermetures.empty());

  // Any other message closes the channel with the missing key as reason.
  FClient.Interlocuteur->EnvoyerRequete(idClient, idServeur, 0, 0, IServiceProxyEssai::IID, 3, parametres, {});
  // The same method and parameters without the notification flag: here the missing key is no
  // longer tolerated and both sides lose their routes.
  ASSERT_TRUE(Attendre([&] { return Deconnectes() && !FServeur.Service->Fermetures.empty(); }));
  EXPECT_TRUE(FServeur.Service->AVu(canalServeur, u"Clé de chiffrement non définie."));
}

TEST_F(InterlocuteurServiceCommunicationTest, ChannelKeyOfARouteWithoutChannelIsRefused) {
  Relier(14);
  // The interlocutor's route to itself crosses no channel.
  EXPECT_EQ(nvtest::MessageLeve([&] {
              TInterlocuteurServiceCommunication::AffecterChiffrementCanal(FClient.Interlocuteur.get(), kCleCanalEssai);
            }),
            u"Le canal de communication à chiffrer n'a pas pu être identifié.");
}

TEST_F(InterlocuteurServiceCommunicationTest, InterruptedWaitEndsLocallyWithoutWriting) {
  Relier(14);
  RefPtr<TServiceEssaiCanal> implementation = New<TServiceEssaiCanal>(FServeur.Interlocuteur->GetListeProxies(), 0);
  RefPtr<IServiceProxyEssai> service = ServiceDistant();
  AffecterCles();
  RefPtr<IInterlocuteur> image = FClient.Image();
  int32_t n = 1;
  service->Nommer(n);
  // Marks how much the server had read before the interruption, so the loop at the end looks only
  // at later messages.
  const size_t avant = FServeur.Service->Recus.size();

  bool finie = false;
  // Runs on the server in the middle of Nommer. It names the pending exchange by its source,
  // target and number, so the client's image ends that wait and no other.
  implementation->PendantNommer = [&] {
    // The server runs the call; the client gives up waiting meanwhile.
    image->InterrompreAttente(FServeur.Interlocuteur->GetIdSourceRequeteEnCours(), image->GetIdCible(),
                              FServeur.Interlocuteur->GetIdEchangeEnCours(), 0, u"Abandon de l'essai");
    // An empty response manager means that the client has given up; only then does the server
    // finish the call, so its answer comes too late.
    finie = Attendre([&] { return image->GetGestionnaireReponses()->EstVide(); });
  };
  // The caller gets the reason given to the interruption, not the late answer.
  const String echec = nvtest::MessageLeve([&] { service->Nommer(n); });
  EXPECT_TRUE(finie);
  EXPECT_EQ(echec, u"Abandon de l'essai");

  // The channel still works, and the server has read the two requests and
  // no response: the interruption never crossed (the channel keeps its order).
  EXPECT_EQ(service->Nommer(n), u"été");
  int requetes = 0;
  for (size_t i = avant; i < FServeur.Service->Recus.size(); ++i) {
    const int32_t flags = Autorisations(FServeur.Service->Recus[i]);
    // A response flag here would mean that the client had sent its interruption across the
    // channel.
    EXPECT_EQ(flags & FLAG_REPONSE, 0);
    requetes += (flags & FLAG_REQUETE) != 0;
  }
  // The interrupted call and the one made after it.
  EXPECT_EQ(requetes, 2);
}

TEST_F(InterlocuteurServiceCommunicationTest, ClosingAChannelWithdrawsItsRoutesAndEndsPendingCalls) {
  Relier(14);
  RefPtr<TServiceEssaiCanal> implementation = New<TServiceEssaiCanal>(FServeur.Interlocuteur->GetListeProxies(), 0);
  RefPtr<IServiceProxyEssai> service = ServiceDistant();
  AffecterCles();
  // Held so that the image can still be questioned after the channel and its routes are gone.
  RefPtr<IInterlocuteur> image = FClient.Image();
  ASSERT_GT(FClient.Interlocuteur->ListerRoutes(nullptr, false).size(), 2u);  // itself, the server, its image...

  // The server closes the channel under its own running call, then waits until the client has
  // noticed, so the answer can no longer be delivered.
  implementation->PendantNommer = [&] {
    FServeur.Connecteur->FermerCanal(FServeur.Canal(), u"Fermeture de l'essai");
    Attendre([&] { return FClient.Interlocuteur->GetCiblesConnectees().empty(); });
  };
  int32_t n = 1;
  // The pending call must end with the reason for the closing instead of waiting for an answer
  // that cannot come.
  EXPECT_EQ(nvtest::MessageLeve([&] { service->Nommer(n); }), kCanalFerme);
  ASSERT_TRUE(Attendre([&] { return Deconnectes(); }));

  EXPECT_FALSE(image->EstConnecte());
  const TypeInfoInterlocuteursConnectes routes = FClient.Interlocuteur->ListerRoutes(nullptr, false);
  // What is left is the client's route to itself; the server and the image are both withdrawn.
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].Identifiant, FClient.Interlocuteur->GetIdentifiant());
  EXPECT_EQ(FServeur.Interlocuteur->ListerRoutes(nullptr, false).size(), 1u);
}

TEST_F(InterlocuteurServiceCommunicationTest, ChannelClosedBeforeAnyDataIsARejection) {
  FServeur = Creer(true, 14);
  // A raw end: it opens the channel and records what arrives, but has no interlocutor to declare
  // routes, so the server receives nothing from it.
  FClient = Creer(false, 14, false);
  // Waits until the client has read something, which proves that the server took the channel for
  // open before it is closed.
  ASSERT_TRUE(Attendre([&] { return !FClient.Service->Ouvertures.empty() && !FClient.Service->Recus.empty(); }));
  // The server has declared its routes; the other side goes without a word.
  FClient.Connecteur->FermerCanal(FClient.Canal(), u"Refus de l'essai");
  ASSERT_TRUE(Attendre([&] {
    return FServeur.Abonne->AVu(
        u"Le processus distant a rejeté la connexion (le canal de communication a été ouvert et fermé aussitôt).");
  }));
  EXPECT_TRUE(FServeur.Interlocuteur->GetCiblesConnectees().empty());
}

TEST_F(InterlocuteurServiceCommunicationTest, GuidOnlyMessageIsTheLastOnTheChannel) {
  Relier(14);
  AffecterCles();  // a GUID-only message is no set-up message
  const HANDLE canalClient = FClient.Canal();
  const GUID idServeur = FServeur.Interlocuteur->GetIdentifiant();
  // No reply is awaited: the message itself leads to the closing, which the client reports as
  // negotiated rather than as an error of the channel.
  FClient.Interlocuteur->EnvoyerGuid(FClient.Interlocuteur->GetIdentifiant(), idServeur, idServeur);
  ASSERT_TRUE(Attendre([&] { return Deconnectes() && !FClient.Service->Fermetures.empty(); }));
  EXPECT_TRUE(FClient.Service->AVu(canalClient, u"Fermeture négociée du canal de communication."));
  ASSERT_FALSE(FServeur.Service->Recus.empty());
  // The flags equal the GUID flag alone, so the message counts as neither a request nor a set-up
  // message, and nothing was read after it.
  EXPECT_EQ(Autorisations(FServeur.Service->Recus.back()), FLAG_MESSAGE_GUID);
}

TEST_F(InterlocuteurServiceCommunicationTest, Version3PeersTalkThroughImagesOfOldPeers) {
  Relier(3);
  // Each side sees an image standing for an old peer, not the other's identifier.
  RefPtr<IInterlocuteur> image = FClient.Image();
  // Version 3 envelopes are exchanged without route declarations, so a side cannot learn the
  // other's real identifier and uses that of the image.
  EXPECT_NE(image->GetIdCible(), FServeur.Interlocuteur->GetIdentifiant());
  EXPECT_NE(FServeur.Image()->GetIdCible(), FClient.Interlocuteur->GetIdentifiant());

  // An old peer's services expect set-up calls.
  RefPtr<TServiceEssaiCanal> implementation =
      New<TServiceEssaiCanal>(FServeur.Interlocuteur->GetListeProxies(), FLAG_MISE_EN_PLACE);
  // No key is assigned in this test: the service is declared with the set-up option, so its calls
  // can travel without one.
  RefPtr<IServiceProxyEssai> service = ServiceDistant();
  ASSERT_TRUE(service);
  int32_t n = 5;
  EXPECT_EQ(service->Nommer(n), u"été");
  EXPECT_EQ(n, 10);
  EXPECT_EQ(implementation->Appels, 1);

  // Only requests reached the server and only responses the client, one each:
  // the declarations were never written.
  ASSERT_FALSE(FServeur.Service->Recus.empty());
  // One response for each request. A declaration written by either side would upset this equality
  // or the kinds checked next.
  EXPECT_EQ(FServeur.Service->Recus.size(), FClient.Service->Recus.size());
  // Kind 0 is a request and kind 1 a response. LireEnveloppeCanal also raises an exception on a
  // malformed envelope, so the loops check the format of each message too.
  for (const TBytes& recu : FServeur.Service->Recus) EXPECT_EQ(LireEnveloppeCanal(3, recu).Genre, 0);
  for (const TBytes& recu : FClient.Service->Recus) EXPECT_EQ(LireEnveloppeCanal(3, recu).Genre, 1);
}

}  // namespace
