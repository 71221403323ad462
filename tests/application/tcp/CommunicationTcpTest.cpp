// The endpoints and facades of the TCP protocol over loopback sockets, in the
// test's main thread: accepting, idents, host descriptions (the machine's
// name with its domain, in a mount namespace whose resolver names one) and
// the compatibility of the server, relays, keep-alive and format errors.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "application/information/ImplDossierSpecial.h"
#include "application/tcp/ClientServeurTcp.h"
#include "communication/network/ParametresReseau.h"
#include "communication/network/VCLBufferDynamique.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Format.h"
#include "tests/application/tcp/TcpEssai.h"
#include "tests/support/TestSupport.h"

// Runs real client and server endpoints over loopback sockets in one thread, so nothing moves
// unless the test pumps the message queue. A typical test creates a server, attaches recorders to
// its events and to the client's, activates the client, then pumps until a recorded event shows
// that the exchange is over. Raw sockets and a raw server stand in for one end where a test needs
// exact frames or silence. Timer tests replace the queue's clock once their connections exist, and
// the domain test runs itself again in a child process with its own mounts.
extern char** environ;

namespace {

// The main thread's queue on a clock the test moves, the real one back after.
struct HorlogeManuelle {
  TMessageQueue& file = MainThreadMessageQueue();
  HorlogeManuelle() { file.UseManualClock(); }
  // The destructor puts the clock back even when a failed ASSERT leaves the test early. The queue
  // belongs to the main thread and is shared by the tests, so a clock left manual would stay
  // frozen for those that follow.
  ~HorlogeManuelle() { file.UseMonotonicClock(); }
};

using essaitcp::Enregistreur;
using essaitcp::Identite;
using essaitcp::Pomper;

TEST(CommunicationTcp, DeuxClientsIdentsConsecutifsEtDescriptions) {
  const TypeVersion v = TypeVersion::Create({3, 1, 0, 0});
  auto serveur = essaitcp::CreerServeur(Identite(PNV_MARVO, GANV_ServeurDonnees, v));
  ASSERT_TRUE(serveur->EstActif());
  // The recorder is attached before any client connects, so the first ident is recorded too. The
  // later comparisons rely on position 0 of Idents being the first client.
  Enregistreur cote(serveur->Evenements());
  std::vector<TEnvoiHostClient> hosts;
  serveur->OnReceptionHostClient = [&](int32_t, TEnvoiHostClient& h) { hosts.push_back(h); };
  auto a = essaitcp::CreerClient(Identite(PNV_MARVO, GANV_Client, v), serveur->GetPort());
  auto b = essaitcp::CreerClient(Identite(PNV_MARVO, GANV_Client, v), serveur->GetPort());
  Enregistreur ea(a->Evenements()), eb(b->Evenements());
  a->SetActif(true);
  // The first client is verified before the second is activated. This fixes the order of arrival:
  // Idents[0] and hosts[0] belong to a, Idents[1] to b.
  ASSERT_TRUE(Pomper([&] { return ea.Verifications == 1; }));
  b->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return eb.Verifications == 1 && hosts.size() == 2; }));
  ASSERT_EQ(cote.Idents.size(), 2u);
  EXPECT_EQ(cote.Idents[1], cote.Idents[0] + 1);
  EXPECT_EQ(a->IdentConnexionDirecte(), cote.Idents[0]);
  EXPECT_EQ(b->IdentConnexionDirecte(), cote.Idents[1]);
  EXPECT_EQ(ea.MisesAJour, std::vector<TypeCompatibiliteApplications>{CA_MiseAJourInutile});
  for (int32_t ident : cote.Idents) {
    int32_t numero = 0;
    TypeClientIP client;
    ASSERT_TRUE(serveur->Serveur()->TrouverClientConnecteDIdent(ident, numero, client));
    EXPECT_TRUE(client.ConnexionDirecte);
    // A direct connection is its own parent: its row carries its own ident in
    // IdentConnexionParent. A client behind a relay carries the relay's ident there instead.
    EXPECT_EQ(client.IdentConnexionParent, ident);
  }
  EXPECT_EQ(hosts[0].FGenreProduit, PNV_MARVO);
  EXPECT_EQ(hosts[0].FVersion, v);
  EXPECT_EQ(hosts[0].FPortServeurDistant, serveur->GetPort());
  EXPECT_TRUE(hosts[0].FConnexionInterne);
  EXPECT_EQ(hosts[0].FIdPoste, u"{}");
  EXPECT_EQ(hosts[0].FHost, GetNomHoteComplet());
  EXPECT_EQ(ea.HoteServeur, GetNomHoteComplet());
  EXPECT_EQ(a->VersionServeur(), v);
  EXPECT_TRUE(a->EstEnConnexionInterne());

  try {
    // The remote address is settled before activation. Changing it afterwards throws, and FAIL
    // catches the case where the call returns normally.
    a->SetAdresseDistant(u"127.0.0.2");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), LoadResString(SModificationAdresseApresActivation));
  }
  // The client that goes is removed from the server's table.
  a->SetActif(false);
  ASSERT_TRUE(Pomper([&] { return cote.Deconnexions.size() == 1; }));
  EXPECT_EQ(serveur->Serveur()->TableClientConnecte()->Nombre(), 1u);
}

// A port already taken: the network library's exception, with the port (the
// program has one class of that name, whichever library catches it).
TEST(CommunicationTcp, UnPortDejaPrisRefuseLActivationAvecSonPort) {
  const auto info = Identite(PNV_MARVO, GANV_ServeurDonnees, TypeVersion::Create({3, 1, 0, 0}));
  auto premier = essaitcp::CreerServeur(info);
  ASSERT_TRUE(premier->EstActif());
  auto* second = NewObject<TNvServeur>(info);
  second->SetAdresseLocal(u"127.0.0.1");
  second->SetPort(premier->GetPort());
  try {
    second->SetActif(true);
    ADD_FAILURE() << "activation acceptée sur un port pris";
  } catch (const EExceptionReseau& e) {
    const auto* activation = dynamic_cast<const EActivationImpossible*>(&e);
    ASSERT_NE(activation, nullptr) << ToUtf8(e.Message());
    EXPECT_EQ(activation->FPortNum, premier->GetPort());
    EXPECT_NE(ToUtf8(e.Message()).find(std::to_string(premier->GetPort())), std::string::npos) << ToUtf8(e.Message());
  }
  EXPECT_FALSE(second->EstActif());
  second->Free();
}

TEST(CommunicationTcp, CompatibiliteDuServeur) {
  struct Cas {
    TypeProduitNorvane produitServeur;
    TypeVersion versionServeur;
    std::vector<TypeCompatibiliteApplications> misesAJour;
    std::vector<TypeCauseIncompatibiliteApplication> causes;
    bool accepte;
  };
  const TypeVersion propre = TypeVersion::Create({7, 2, 5, 10});
  const std::vector<Cas> cas = {
      {PNV_OSTRA, propre, {}, {CIA_ProduitsIncompatibles}, false},
      {PNV_MARVO, propre, {CA_MiseAJourInutile}, {}, true},
      {PNV_MARVO, TypeVersion::Create({7, 2, 5, 11}), {CA_MiseAJourPossible}, {}, true},
      {PNV_MARVO, TypeVersion::Create({7, 2, 6, 10}), {CA_MiseAJourObligatoire}, {CIA_VersionsIncompatibles}, false},
  };
  for (const Cas& c : cas) {
    auto serveur = essaitcp::CreerServeur(Identite(c.produitServeur, GANV_ServeurDonnees, c.versionServeur));
    auto client = essaitcp::CreerClient(Identite(PNV_MARVO, GANV_Client, propre), serveur->GetPort());
    Enregistreur e(client->Evenements());
    client->SetActif(true);
    // Waits for either outcome, since an accepted client raises a verification and a refused one a
    // cause. Waiting for the verification alone would use up the whole delay in the refused cases.
    ASSERT_TRUE(Pomper([&] { return e.Verifications == 1 || !e.Causes.empty(); }));
    EXPECT_EQ(e.MisesAJour, c.misesAJour);
    EXPECT_EQ(e.Causes, c.causes);
    EXPECT_EQ(client->EstActif(), c.accepte);
  }
  // An update done refuses the description without closing.
  auto serveur = essaitcp::CreerServeur(Identite(PNV_MARVO, GANV_ServeurDonnees, propre));
  auto client = essaitcp::CreerClient(Identite(PNV_MARVO, GANV_Client, propre), serveur->GetPort());
  Enregistreur e(client->Evenements());
  e.RepondreMiseAJour = true;
  client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return !e.MisesAJour.empty(); }));
  // A condition that never holds keeps the pump running for its whole delay. An unwanted
  // verification thus has time to arrive before its absence is checked.
  Pomper([] { return false; }, 100);
  EXPECT_EQ(e.Verifications, 0);
  EXPECT_TRUE(client->EstActif());
}

TEST(CommunicationTcp, RelaisEtClientsDerriere) {
  auto serveur = essaitcp::CreerServeur(nullptr);
  std::vector<TypeTableauInfosConnexionsTcp> suppressions;
  std::vector<int32_t> infosDistantSupprimees;
  serveur->Serveur()->FSurChangementsClientsConnectes = [&](TypeGenreChangementTableCommunication g,
                                                           const TypeTableauInfosConnexionsTcp& infos) {
    // Only removals are kept, one entry per notification. The size of suppressions therefore
    // counts batches, and the size of an entry counts the connections removed together.
    if (g == GCTC_Suppression) suppressions.push_back(infos);
  };
  serveur->Serveur()->FSurSuppressionInfosDistant = [&](int32_t i, int32_t) { infosDistantSupprimees.push_back(i); };
  Enregistreur cote(serveur->Evenements());
  auto relais = essaitcp::CreerClient(nullptr, serveur->GetPort());
  Enregistreur er(relais->Evenements());
  relais->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return er.Verifications == 1; }));
  const int32_t identRelais = relais->IdentConnexionDirecte();
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(4000);
  ::inet_pton(AF_INET, "10.1.2.3", &adresse.sin_addr);
  relais->Client()->DemanderIdentConnexion(11, u"derrière #11", adresse);
  relais->Client()->DemanderIdentConnexion(12, u"derrière #12", adresse);
  // Three idents are expected: the relay's own at index 0, then one for each client it announced,
  // in the order of the requests. The numbers 11 and 12 are the relay's; the server gives its own
  // idents, which are the ones used from here on.
  ASSERT_TRUE(Pomper([&] { return cote.Idents.size() == 3; }));
  TXiClientConnecte* table = serveur->Serveur()->TableClientConnecte();
  EXPECT_EQ(table->Enfants(identRelais).size(), 2u);
  TypeClientIP enfant;
  ASSERT_TRUE(table->Lire(cote.Idents[1], enfant));
  EXPECT_FALSE(enfant.ConnexionDirecte);
  EXPECT_EQ(enfant.IdentConnexionParent, identRelais);
  EXPECT_EQ(enfant.NomCanal, u"derrière #11");
  // The port was stored with htons and is still in network order in the table, so it is converted
  // back before the comparison with 4000.
  EXPECT_EQ(ntohs(enfant.Adresse.sin_port), 4000);

  // The relay's notice removes one; an unknown ident changes nothing.
  relais->Client()->NotifierDeconnexionClientPasserelle(cote.Idents[1]);
  relais->Client()->NotifierDeconnexionClientPasserelle(9999);
  ASSERT_TRUE(Pomper([&] { return suppressions.size() == 1; }));
  // The wait above ends at the first removal, while the notice for 9999 may still be on its way.
  // This extra pumping lets it be handled before the counts are checked.
  Pomper([] { return false; }, 100);
  EXPECT_EQ(suppressions.size(), 1u);
  EXPECT_EQ(table->Nombre(), 2u);
  EXPECT_EQ(cote.Deconnexions, std::vector<String>{u"derrière #11"});
  // The relay going takes the rest behind it, each reported once.
  TypeClientIP direct;
  // The relay's row is copied now because its removal empties the table, and its channel name is
  // needed for the last expectation.
  ASSERT_TRUE(table->Lire(identRelais, direct));
  relais->SetActif(false);
  ASSERT_TRUE(Pomper([&] { return suppressions.size() == 2; }));
  // The batch holds the remaining child and the relay itself. The table goes from three rows to
  // two after the notice, then to none.
  EXPECT_EQ(suppressions[1].size(), 2u);
  EXPECT_EQ(table->Nombre(), 0u);
  // Children before their parent.
  EXPECT_EQ(infosDistantSupprimees, (std::vector<int32_t>{cote.Idents[1], cote.Idents[2], identRelais}));
  // Each connection's end told once, by its own name.
  EXPECT_EQ(cote.Deconnexions, (std::vector<String>{u"derrière #11", u"derrière #12", direct.NomCanal}));
}

// A raw server that records the frames a client sends.
struct ServeurBrut {
  TServerSocket Socket;
  // Reference counted and held by a plain pointer, so the destructor gives back the reference
  // taken here.
  TBufferDynamique* Recus = new TBufferDynamique(512);
  std::vector<TypeOrdreTcp> Ordres;
  TCustomWinSocket* Connexion = nullptr;
  ServeurBrut() {
    Socket.Address = u"127.0.0.1";
    Socket.OnClientConnect = [this](TCustomWinSocket& s) { Connexion = &s; };
    Socket.OnClientDisconnect = [this](TCustomWinSocket&) { Connexion = nullptr; };
    Socket.OnClientRead = [this](TCustomWinSocket& s) {
      std::vector<uint8_t> t(static_cast<size_t>(s.ReceiveLength()));
      const int n = s.ReceiveBuf(t.data(), static_cast<int>(t.size()));
      // Received bytes go into a buffer that outlives the call, because TCP keeps no frame
      // boundaries: one read may bring several frames or only part of one. The loop below then
      // takes frames out until the decoder returns false.
      if (n > 0) Recus->Put(t.data(), static_cast<uint32_t>(n));
      TypeOrdreTcp o;
      bool c;
      while (DecoderOrdreTcp(*Recus, u"brut", o, c)) Ordres.push_back(o);
    };
    Socket.Open();
  }
  ~ServeurBrut() {
    // The socket closes before the buffer is released, since its read handler writes into Recus.
    Socket.Close();
    Recus->ReleaseRef();
  }
  size_t Nombre(uint32_t ordre) const {
    size_t n = 0;
    // The comparison gives 0 or 1, so the sum is the number of recorded frames with that order.
    for (const auto& o : Ordres) n += o.Ordre == ordre;
    return n;
  }
};

TEST(CommunicationTcp, BattementApresSoixanteSecondesDeSilence) {
  ServeurBrut brut;
  TGestionnaireInvocateursMultiples evenements(geiAbandonner);
  TCommunicationTcpClient client(&evenements);
  client.SetPortDistant(static_cast<uint16_t>(brut.Socket.LocalPort()));
  client.SetKeepAlive(true);
  ASSERT_TRUE(client.Activer());
  EXPECT_TRUE(client.Activer());  // already active: nothing more
  ASSERT_TRUE(Pomper([&] { return client.Connecte() && brut.Connexion; }));
  // Created after the connection is made, so the connection itself runs on the real clock. Being
  // the last of these locals, it is also destroyed first, and the clock is real again when the
  // client and the raw server close.
  HorlogeManuelle horloge;
  TMessageQueue& file = horloge.file;
  file.AdvanceClock(59000);
  Pomper([] { return false; }, 50);
  const uint8_t octet = 1;
  client.EnvoyerOrdreRecord(0, 0x55, &octet, 1);  // a write at 59 s
  ASSERT_TRUE(Pomper([&] { return brut.Nombre(0x55) == 1; }));
  // This brings the clock to 118 s since it became manual but only 59 s since the write, and no
  // heartbeat is due. The write therefore restarts the count of silence. One more second makes 60
  // s and sends exactly one.
  file.AdvanceClock(59000);
  Pomper([] { return false; }, 100);
  EXPECT_EQ(brut.Nombre(CM_HEARTBEAT), 0u);
  file.AdvanceClock(1000);
  ASSERT_TRUE(Pomper([&] { return brut.Nombre(CM_HEARTBEAT) == 1; }));
  Pomper([] { return false; }, 100);
  EXPECT_EQ(brut.Nombre(CM_HEARTBEAT), 1u);
  // Keep-alive off: silence stays silent.
  client.SetKeepAlive(false);
  // Two whole periods pass, enough for further heartbeats if a timer were still running. The count
  // stays at the one sent earlier.
  file.AdvanceClock(120000);
  Pomper([] { return false; }, 100);
  EXPECT_EQ(brut.Nombre(CM_HEARTBEAT), 1u);
}

TEST(CommunicationTcp, ErreurDeFormatDuServeurDesactiveLeClient) {
  ServeurBrut brut;
  auto client = essaitcp::CreerClient(nullptr, static_cast<uint16_t>(brut.Socket.LocalPort()));
  Enregistreur e(client->Evenements());
  client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return brut.Connexion != nullptr; }));
  TBytes trame = EncoderOrdreTcp(1, CM_HEARTBEAT);
  // The first byte of a frame is its packet version. Only this byte changes, and the value 4 comes
  // back in the expected message.
  trame[0] = 4;
  brut.Connexion->SendBuf(trame.data(), static_cast<int>(trame.size()));
  ASSERT_TRUE(Pomper([&] { return !e.Raisons.empty(); }));
  EXPECT_EQ(e.Raisons, std::vector<String>{Format(SVersionPaquetNonSupportee, 4)});
  EXPECT_FALSE(client->EstActif());
}

// A format error names the connection it came on, whichever connections
// read before it (each read names its connection, more of them than the
// names kept) and even when a new connection takes the place of a closed one.
TEST(CommunicationTcp, ErreurDeFormatNommeSaConnexion) {
  auto serveur = essaitcp::CreerServeur(nullptr);
  ASSERT_TRUE(serveur->EstActif());
  Enregistreur cote(serveur->Evenements());
  TCommunicationTcpServeur& tcp = *serveur->Serveur();
  // A raw client: its socket, its local port, the server's ident for it.
  struct Brut {
    int Fd = -1;
    int Port = 0;
    int32_t Ident = -1;
  };
  const auto connecter = [&](Brut& b) {
    b.Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(serveur->GetPort());
    // An ASSERT inside a lambda leaves only the lambda. The calls are therefore wrapped in
    // ASSERT_NO_FATAL_FAILURE, which also stops the test.
    ASSERT_EQ(::connect(b.Fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    sockaddr_in locale{};
    socklen_t l = sizeof locale;
    ::getsockname(b.Fd, reinterpret_cast<sockaddr*>(&locale), &l);
    b.Port = ntohs(locale.sin_port);
    ASSERT_TRUE(Pomper([&] {
      // The raw client does not decode the ident it is sent, so it is looked up on the server's
      // side: the row whose remote port equals this socket's local port is its own. Idents are
      // tried from 0 to 999, again at each turn of the pump, until the server has accepted the
      // connection.
      for (int32_t ident = 0; ident < 1000; ++ident) {
        int32_t numero = 0;
        TypeClientIP client;
        if (tcp.TrouverClientConnecteDIdent(ident, numero, client) && ntohs(client.Adresse.sin_port) == b.Port) {
          b.Ident = ident;
          return true;
        }
      }
      return false;
    }));
  };
  const auto envoyer = [](const Brut& b, const TBytes& trame) {
    ASSERT_EQ(::send(b.Fd, trame.data(), trame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(trame.size()));
  };
  TBytes mauvaise = EncoderOrdreTcp(0, CM_HEARTBEAT);
  mauvaise[0] = 4;
  // The expected name combines both ends' addresses and ports with the server's ident. Since the
  // local port and the ident differ between the raw clients, an error attributed to the wrong
  // connection cannot match.
  const auto attendu = [&](const Brut& b) {
    return Format(SInfoConnexionTcp, u"server", u"127.0.0.1", static_cast<int>(serveur->GetPort()), u"127.0.0.1",
                  b.Port, b.Ident);
  };
  std::vector<Brut> bruts(6);
  for (Brut& b : bruts) {
    ASSERT_NO_FATAL_FAILURE(connecter(b));
  }
  // Every connection reads a sound frame, one after the other, twice.
  for (int tour = 0; tour < 2; ++tour)
    for (const Brut& b : bruts) {
      const size_t avant = cote.Raisons.size();
      ASSERT_NO_FATAL_FAILURE(envoyer(b, EncoderOrdreTcp(b.Ident, CM_HEARTBEAT)));
      // Pumped after each frame so that the server reads the connections in a known order, ending
      // with the last one. The unchanged size of Raisons shows that the frame was accepted.
      Pomper([] { return false; }, 30);
      ASSERT_EQ(cote.Raisons.size(), avant);
    }
  // Then a bad frame on each, from the last to the first.
  std::vector<String> attendus;
  // The reverse order makes the first bad frame come from the connection read last, and the
  // following ones from connections read ever longer ago. Each error is awaited before the next
  // frame is sent, which keeps the two lists in the same order.
  for (auto b = bruts.rbegin(); b != bruts.rend(); ++b) {
    ASSERT_NO_FATAL_FAILURE(envoyer(*b, mauvaise));
    attendus.push_back(attendu(*b));
    ASSERT_TRUE(Pomper([&] { return cote.CanauxFormat.size() == attendus.size(); }));
  }
  EXPECT_EQ(cote.CanauxFormat, attendus);
  // Connections in the place of closed ones: each error names its own.
  for (Brut& b : bruts) ::close(b.Fd);
  // The table must be empty before new clients connect, so that the server has finished with the
  // closed connections and their places can be taken again.
  ASSERT_TRUE(Pomper([&] { return tcp.TableClientConnecte()->Nombre() == 0; }));
  for (int i = 0; i < 3; ++i) {
    Brut b;
    ASSERT_NO_FATAL_FAILURE(connecter(b));
    ASSERT_NO_FATAL_FAILURE(envoyer(b, EncoderOrdreTcp(b.Ident, CM_HEARTBEAT)));
    ASSERT_NO_FATAL_FAILURE(envoyer(b, mauvaise));
    attendus.push_back(attendu(b));
    ASSERT_TRUE(Pomper([&] { return cote.CanauxFormat.size() == attendus.size(); }));
    EXPECT_EQ(cote.CanauxFormat.back(), attendus.back());
    ::close(b.Fd);
  }
}

// A client socket connected to the server's loopback port.
int ConnecterEnBoucle(uint16_t APort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(APort);
  // EXPECT and not ASSERT: the fatal form returns without a value and cannot be used in a function
  // that returns an int.
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

// Whether the server closed the connection: past what it sent, the end.
bool FermeParLeServeur(int fd) {
  char t[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, t, sizeof t, MSG_DONTWAIT);
    // Data still waiting is read and dropped first, as it would hide the end of the stream. Then 0
    // means the server closed its side, and a negative result, such as nothing to read for now,
    // counts as still open.
    if (n <= 0) return n == 0;
  }
}

// A client whose frames keep coming stays; one silent through the whole
// count of the activity checks is closed as dead.
TEST(CommunicationTcp, LesLecturesGardentUnClientEnVie) {
  auto serveur = essaitcp::CreerServeur(nullptr);
  ASSERT_TRUE(serveur->EstActif());
  TCommunicationTcpServeur& tcp = *serveur->Serveur();
  const auto connecter = [&] { return ConnecterEnBoucle(serveur->GetPort()); };
  const size_t avant = tcp.TableClientConnecte()->Nombre();
  const int vivant = connecter(), muet = connecter();
  ASSERT_TRUE(Pomper([&] { return tcp.TableClientConnecte()->Nombre() == avant + 2; }));
  // The clock turns manual only after both clients are in the table, and before the closing of
  // dead clients is switched on. The checks then come only when the loop advances the clock.
  HorlogeManuelle horloge;
  TMessageQueue& file = horloge.file;
  tcp.SetDeconnecterClientsMorts(true);
  const TBytes battement = EncoderOrdreTcp(0, CM_HEARTBEAT);
  constexpr int64_t kControle = 10000;  // the server's period between two activity checks
  // Each check preceded by a frame of the living client, read before it.
  for (int controle = 0; controle < 30; ++controle) {
    ASSERT_EQ(::send(vivant, battement.data(), battement.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(battement.size()));
    // The frame is read before the clock moves, so the check that follows finds activity on this
    // connection. Advancing first could count a period of silence against the living client.
    Pomper([] { return false; }, 30);
    file.AdvanceClock(kControle);
    Pomper([] { return false; }, 10);
  }
  // Thirty checks of 10 s make 300 s of manual time. The silent client has been removed and the
  // living one remains, hence one row more than at the start.
  EXPECT_EQ(tcp.TableClientConnecte()->Nombre(), avant + 1);
  const auto ferme = FermeParLeServeur;
  EXPECT_TRUE(ferme(muet));
  EXPECT_FALSE(ferme(vivant));
  tcp.SetDeconnecterClientsMorts(false);
  ::close(vivant);
  ::close(muet);
}

// A subscriber that judges the reads is asked at each one, with the
// connection's description; refused, the connection closes. Without one,
// reads go on (the description is then not made at all).
TEST(CommunicationTcp, LecturesJugeesParLeursAbonnes) {
  auto serveur = essaitcp::CreerServeur(nullptr);
  ASSERT_TRUE(serveur->EstActif());
  TCommunicationTcpServeur& tcp = *serveur->Serveur();
  struct Juge {
    std::vector<String> Noms;
    bool Refuser = false;
    void Lecture(TEvenementBlacklistageSurLectureDonnees& AEvenement) {
      Noms.push_back(AEvenement.NomCanal);
      AEvenement.Acceptee = !Refuser;
    }
  } juge;
  const auto connecter = [&] { return ConnecterEnBoucle(serveur->GetPort()); };
  const auto ferme = FermeParLeServeur;
  const size_t avant = tcp.TableClientConnecte()->Nombre();
  const int fd = connecter();
  ASSERT_TRUE(Pomper([&] { return tcp.TableClientConnecte()->Nombre() == avant + 1; }));
  const TBytes battement = EncoderOrdreTcp(0, CM_HEARTBEAT);
  const auto envoyer = [&] {
    ASSERT_EQ(::send(fd, battement.data(), battement.size(), MSG_NOSIGNAL), static_cast<ssize_t>(battement.size()));
    Pomper([] { return false; }, 30);
  };
  envoyer();  // nobody judges
  AbonnerEvenement(serveur->Evenements(), &juge, &Juge::Lecture);
  envoyer();
  envoyer();
  // Three frames were sent but only two judged, because the first one came before the
  // subscription. Both carry the same non-empty name, as they came over the same connection.
  ASSERT_EQ(juge.Noms.size(), 2u);
  EXPECT_FALSE(juge.Noms[0].empty());
  EXPECT_EQ(juge.Noms[1], juge.Noms[0]);
  EXPECT_FALSE(ferme(fd));
  juge.Refuser = true;
  envoyer();
  // The refused read is itself judged, which makes three. The closing is then checked on both
  // sides: the row leaves the table, and the raw socket sees the end of the stream.
  EXPECT_EQ(juge.Noms.size(), 3u);
  EXPECT_TRUE(Pomper([&] { return tcp.TableClientConnecte()->Nombre() == avant; }));
  EXPECT_TRUE(Pomper([&] { return ferme(fd); }));
  // The judge is declared after the server and so is destroyed before it. Unsubscribing here keeps
  // the server's events from holding a pointer to a dead object.
  DesabonnerEvenement(serveur->Evenements(), &juge, &Juge::Lecture);
  ::close(fd);
}

// The client's connection named by the ident the server gave it, once
// given: a read before it names the connection without one.
TEST(CommunicationTcp, ErreurDeFormatDuServeurNommeLIdentRecu) {
  ServeurBrut brut;
  auto client = essaitcp::CreerClient(nullptr, static_cast<uint16_t>(brut.Socket.LocalPort()));
  Enregistreur e(client->Evenements());
  client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return brut.Connexion != nullptr; }));
  const auto envoyer = [&](const TBytes& trame) {
    brut.Connexion->SendBuf(trame.data(), static_cast<int>(trame.size()));
    Pomper([] { return false; }, 50);
  };
  // A sound frame read before the ident, then the ident 7 given.
  envoyer(EncoderOrdreTcp(0, CM_HEARTBEAT));
  // The payload is four 32-bit integers, 16 bytes, sent as they lie in memory, with the ident 7 at
  // index 1. The assertion after the sending confirms that the client took it.
  const int32_t ident[4] = {0, 7, 0, 0};
  envoyer(EncoderOrdreTcp(7, CM_ENVOYER_IDENT_CONNEXION,
                          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(ident), sizeof ident)));
  ASSERT_EQ(client->Client()->IdentConnexionDirecte(), 7);
  // Read while the connection is open: the bad frame deactivates the client, and the port is
  // needed afterwards for the expected name.
  const int portLocal = client->Client()->Socket()->LocalPort();
  TBytes mauvaise = EncoderOrdreTcp(7, CM_HEARTBEAT);
  mauvaise[0] = 4;
  envoyer(mauvaise);
  ASSERT_TRUE(Pomper([&] { return !e.CanauxFormat.empty(); }));
  EXPECT_EQ(e.CanauxFormat, std::vector<String>{Format(SInfoConnexionTcp, u"client", u"127.0.0.1", portLocal,
                                                       u"127.0.0.1", brut.Socket.LocalPort(), 7)});
}

// A connection that cannot be made (nobody listens on the port) ends as a
// closed one: the error, then the client deactivated and its disconnection
// told, each time it is tried again.
TEST(CommunicationTcp, ConnexionRefuseeDesactiveLeClientEtAnnonceLaFin) {
  uint16_t port = 0;
  {
    // A loopback port the system gave and took back: nobody listens there.
    TServerSocket reserve;
    reserve.Address = u"127.0.0.1";
    reserve.Port = 0;
    reserve.Open();
    port = static_cast<uint16_t>(reserve.LocalPort());
    reserve.Close();
  }
  ASSERT_NE(port, 0);
  auto client = essaitcp::CreerClient(nullptr, port);
  Enregistreur e(client->Evenements());
  struct Erreurs {
    std::vector<TErrorEvent> Evenements;
    std::vector<bool> Activations;
    void Erreur(TEvenementErreurSocketTCP& AEvenement) { Evenements.push_back(AEvenement.ErrorEvent); }
    void Activation(TEvenementChangementActivationTcp& AEvenement) { Activations.push_back(AEvenement.Active); }
  } erreurs;
  AbonnerEvenement(client->Evenements(), &erreurs, &Erreurs::Erreur);
  AbonnerEvenement(client->Evenements(), &erreurs, &Erreurs::Activation);
  for (size_t essai = 1; essai <= 2; ++essai) {
    client->SetActif(true);
    ASSERT_TRUE(Pomper([&] { return e.Deconnexions.size() == essai; })) << essai;
    // The recorder is not emptied between attempts, so the expected list grows with them: one
    // eeConnect after the first, two after the second.
    EXPECT_EQ(erreurs.Evenements, std::vector<TErrorEvent>(essai, eeConnect));
    EXPECT_FALSE(client->EstActif());
    EXPECT_FALSE(client->Connecte());
  }
  // Each attempt gives a pair: true when the activation starts, false when the failed connection
  // ends it. The client can be activated again without being rebuilt.
  EXPECT_EQ(erreurs.Activations, (std::vector<bool>{true, false, true, false}));
  DesabonnerEvenement(client->Evenements(), &erreurs, &Erreurs::Erreur);
  DesabonnerEvenement(client->Evenements(), &erreurs, &Erreurs::Activation);
}

TEST(CommunicationTcp, MessageReseau) {
  const GUID source = NewGUID(), cible = NewGUID();
  TBytes m = ComposerMessageReseau(source, cible, 12, 0x104, TBytes{1, 2, 3});
  // Two GUIDs of 16 bytes, the exchange and the authorisations of 4 bytes each, a data length of 4
  // bytes and 3 bytes of data: 32 + 8 + 4 + 3 = 47. The length starts at offset 40 and the data at
  // 44.
  ASSERT_EQ(m.size(), 47u);
  GUID s, c;
  int32_t echange, autorisations;
  TBytes donnees;
  LireMessageReseau(TBytes(m), s, c, echange, autorisations, donnees);
  EXPECT_EQ(s, source);
  EXPECT_EQ(c, cible);
  EXPECT_EQ(echange, 12);
  EXPECT_EQ(autorisations, 0x104);
  EXPECT_EQ(donnees, (TBytes{1, 2, 3}));
  // Cut to 44 bytes, the message keeps its header, but the length still announces 3 bytes that are
  // gone, so reading throws. Setting byte 40, the low byte of that length, to 0 makes the same 44
  // bytes a valid message without data. At 43 bytes the header itself is incomplete. Each call
  // receives a temporary copy, which leaves m intact for the next cut.
  m.resize(44);
  EXPECT_THROW(LireMessageReseau(TBytes(m), s, c, echange, autorisations, donnees), Exception);
  m[40] = 0;
  LireMessageReseau(TBytes(m), s, c, echange, autorisations, donnees);
  EXPECT_TRUE(donnees.empty());
  m.resize(43);
  try {
    LireMessageReseau(TBytes(m), s, c, echange, autorisations, donnees);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), LoadResString(SFormatFluxIncorrect));
  }
}

// What the system reports for a socket whose receive or send buffer was set
// to `taille` bytes (Linux reports twice what it was asked).
int TailleRapportee(int option, int taille) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ::setsockopt(fd, SOL_SOCKET, option, &taille, sizeof taille);
  int valeur = 0;
  socklen_t longueur = sizeof valeur;
  ::getsockopt(fd, SOL_SOCKET, option, &valeur, &longueur);
  ::close(fd);
  return valeur;
}

TEST(CommunicationTcp, ConfigReseauDonneLesTaillesDesTampons) {
  auto info = Identite(PNV_MARVO, GANV_Client, TypeVersion::Create({3, 1, 0, 0}));
  RefPtr<TDossierSpecial> dossiers = New<TDossierSpecial>(info.get());
  TSingletonDictionnaireExtensions::AjouterExtensions({IDossierSpecial::IID}, dossiers->InterfaceDeBase());
  struct Retrait {
    // The extension is registered in a process-wide dictionary. Removing it from a destructor also
    // covers the early return of a failed ASSERT, and later tests do not find this test's folder.
    ~Retrait() { TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::IID); }
  } retrait;
  const std::filesystem::path dossier = ToUtf8(dossiers->GetDossierDonnees());
  std::filesystem::create_directories(dossier);
  const auto fichier = dossier / "ConfigReseau.ini";

  struct Cas {
    const char* contenu;  // none: no file
    int reception, emission;
  };
  // Sizes are written in units of 1024 bytes: 64 gives 65536, 48 gives 49152 and 40 gives 40960. A
  // missing file, section or key gives 0, and so does a value that is not a number, such as x.
  // Case and surrounding spaces do not count, as the Sockets case shows.
  const Cas cas[] = {
      {nullptr, 0, 0},
      {"[sockets]\nrcvbuf=0\nsndbuf=0\n", 0, 0},
      {"[autre]\nrcvbuf=64\n", 0, 0},
      {"; réglages\n[Sockets]\n RcvBuf = 64 \nsndbuf=x\n", 65536, 0},
      {"[sockets]\nrcvbuf=48\nsndbuf=40\n", 49152, 40960},
  };
  for (const Cas& c : cas) {
    std::filesystem::remove(fichier);
    if (c.contenu) std::ofstream(fichier) << c.contenu;
    // Starting from -1, which no case expects, shows that the function writes both results even
    // when there is no file to read.
    int reception = -1, emission = -1;
    LireConfigReseau(reception, emission);
    EXPECT_EQ(reception, c.reception) << (c.contenu ? c.contenu : "(aucun fichier)");
    EXPECT_EQ(emission, c.emission) << (c.contenu ? c.contenu : "(aucun fichier)");
  }

  // The last file stays: both ends apply it to their sockets, the server to
  // its listening one, which its clients' sockets inherit.
  auto serveur = essaitcp::CreerServeur(Identite(PNV_MARVO, GANV_ServeurDonnees, TypeVersion::Create({3, 1, 0, 0})));
  std::vector<TypeInfosConnexionTcp> creations;
  serveur->Serveur()->FSurChangementsClientsConnectes = [&](TypeGenreChangementTableCommunication g,
                                                           const TypeTableauInfosConnexionsTcp& infos) {
    if (g == GCTC_Creation) creations.insert(creations.end(), infos.begin(), infos.end());
  };
  std::vector<TEnvoiHostClient> hosts;
  serveur->OnReceptionHostClient = [&](int32_t, TEnvoiHostClient& h) { hosts.push_back(h); };
  auto client = essaitcp::CreerClient(info, serveur->GetPort());
  Enregistreur e(client->Evenements());
  client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return e.Verifications == 1 && hosts.size() == 1; }));
  // The expected sizes are measured on a fresh socket and not calculated, because the kernel
  // doubles the request and may first cap it to a system limit. Without a cap, 49152 is reported
  // as 98304.
  const int reception = TailleRapportee(SO_RCVBUF, 49152), emission = TailleRapportee(SO_SNDBUF, 40960);
  EXPECT_EQ(hosts[0].FTailleBufferReception, reception);
  EXPECT_EQ(hosts[0].FTailleBufferEmission, emission);
  ASSERT_EQ(creations.size(), 1u);
  EXPECT_EQ(creations[0].FTailleBufferReception, reception);
  EXPECT_EQ(creations[0].FTailleBufferEmission, emission);
  client->SetActif(false);
  serveur->SetActif(false);
}

constexpr char kVariableDomaine[] = "NV_ESSAI_TCP_DOMAINE";
// An exit status of its own, distinct from success, from a failed test run and from the 127 of a
// failed execve, so that the parent can tell a refused namespace from a failure.
constexpr int kEspaceRefuse = 77;
constexpr char kDomaineEssai[] = "exemple-norvane.test";

// Inside a private mount namespace whose resolver names a domain: both host
// descriptions carry the machine's name followed by it.
void EchangerAvecDomaine() {
  // Mounts are made private first, through the whole tree. Otherwise the bind mount over
  // resolv.conf could propagate out of the namespace and change name resolution for the rest of
  // the machine.
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  const auto dossier = nvtest::FreshFolder("domaine-tcp");
  std::ofstream(dossier / "resolv.conf") << "nameserver 127.0.0.1\ndomain " << kDomaineEssai << "\n";
  ASSERT_EQ(mount((dossier / "resolv.conf").c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0);
  char nom[256] = {};
  // One byte is held back so that the zero-filled array stays terminated even if the name is cut.
  ASSERT_EQ(::gethostname(nom, sizeof nom - 1), 0);
  // A host name that holds its own domain keeps it.
  const std::string hote = nom;
  // A machine named poste is expected as poste.exemple-norvane.test, while a name that already
  // contains a dot is expected unchanged.
  const String attendu = FromUtf8(hote.find('.') == std::string::npos ? hote + "." + kDomaineEssai : hote);

  const TypeVersion v = TypeVersion::Create({3, 1, 0, 0});
  auto serveur = essaitcp::CreerServeur(Identite(PNV_MARVO, GANV_ServeurDonnees, v));
  String hoteClient;
  serveur->OnReceptionHostClient = [&](int32_t, TEnvoiHostClient& h) { hoteClient = h.FHost; };
  auto client = essaitcp::CreerClient(Identite(PNV_MARVO, GANV_Client, v), serveur->GetPort());
  Enregistreur e(client->Evenements());
  client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return e.Verifications == 1 && !hoteClient.empty(); }));
  EXPECT_EQ(hoteClient, attendu);
  EXPECT_EQ(e.HoteServeur, attendu);
}

TEST(CommunicationTcp, NomDeMachineAvecDomaine) {
  // The same test plays two parts: with the variable set it is the child inside the namespace and
  // does the exchange, without it the parent that starts the child. The variable also keeps the
  // child from forking again.
  if (std::getenv(kVariableDomaine)) {
    EchangerAvecDomaine();
    return;
  }
  // Prepared before fork: the child only calls unshare and execve.
  std::string exe = "/proc/self/exe";
  std::string filtre = "--gtest_filter=CommunicationTcp.NomDeMachineAvecDomaine";
  std::vector<std::string> env;
  for (char** v = environ; *v; ++v) env.emplace_back(*v);
  env.push_back(std::string(kVariableDomaine) + "=1");
  // The pointers are taken only once env is complete, because adding a string can move the earlier
  // ones. The closing null is what execve uses to find the end of the list.
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {exe.data(), filtre.data(), nullptr};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child leaves with _exit, which skips the exit handlers and output buffers copied from
    // the parent by fork. A successful execve does not return, so the 127 below is reached only
    // when it fails.
    if (unshare(CLONE_NEWNS) != 0) _exit(kEspaceRefuse);
    execve(exe.c_str(), argv, envp.data());
    _exit(127);
  }
  int statut = 0;
  ASSERT_EQ(waitpid(pid, &statut, 0), pid);
  ASSERT_TRUE(WIFEXITED(statut));
  // The refusal is handled before the general check, so a system without the needed rights skips
  // the test. Another nonzero status is a failure of the exchange or of its start.
  if (WEXITSTATUS(statut) == kEspaceRefuse)
    GTEST_SKIP() << "Ce système refuse de créer un espace de noms de montage (unshare) : "
                    "le nom de machine avec domaine n'est pas essayé ici.";
  EXPECT_EQ(WEXITSTATUS(statut), 0) << "l'essai dans l'espace de noms a échoué (voir sa sortie ci-dessus)";
}

}  // namespace
