// The channel sequencer and the communication thread over real pipes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "communication/channels/InterfaceSignalementServeursAdministrables.h"
#include "communication/channels/PointDAttacheSockets.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "foundation/system/NVPath.h"
#include "platform/io/NamedPipes.h"
#include "tests/communication/CommunicationTestSupport.h"
#include "tests/communication/MemoireEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

RefPtr<IPointDAttacheCanauxCommunication> Serveur(StringView nom, DWORD modeDonnees = 0, StringView sddl = u"") {
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
      nom, FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | PIPE_ACCESS_DUPLEX, modeDonnees, 255, 65536, 65536,
      50, sddl));
}

RefPtr<IPointDAttacheCanauxCommunication> Client(StringView nom, DWORD mode = 0) {
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientTubeNomme>(nom, AccesClientTubes, mode));
}

// A raw client writing pipe messages of the given sizes.
void Ecrire(HANDLE client, const TBytes& octets, std::initializer_list<size_t> morceaux) {
  size_t debut = 0;
  for (size_t taille : morceaux) {
    DWORD ecrits = 0;
    ASSERT_TRUE(WriteFile(client, octets.data() + debut, static_cast<DWORD>(taille), &ecrits, nullptr));
    debut += taille;
  }
  ASSERT_EQ(debut, octets.size());
}

HANDLE OuvrirClientBrut(ServiceTest& service, StringView nom) {
  EXPECT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Init) == 1; }));
  HANDLE client = OpenNamedPipe(nom, AccesClientTubes);
  EXPECT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Ouverture) == 1; }));
  return client;
}

TBytes Trame(const TBytes& charge) {
  TBytes t = charge;
  EncapsulerMessage(t);
  return t;
}

// A frame header announcing `taille` payload bytes.
TBytes EnteteAnnoncant(uint64_t taille) {
  TBytes t = Trame({});
  const uint64_t v = taille * MultiplicateurTrame;
  for (int i = 0; i < 8; ++i) t[8 + i] = uint8_t(v >> (8 * i));
  return t;
}

// Writes as long as the peer reads; answers whether everything went.
bool EcrireTant(HANDLE client, const TBytes& octets) {
  for (size_t debut = 0; debut < octets.size();) {
    const DWORD morceau = static_cast<DWORD>(std::min<size_t>(65536, octets.size() - debut));
    DWORD ecrits = 0;
    if (!WriteFile(client, octets.data() + debut, morceau, &ecrits, nullptr)) return false;
    debut += morceau;
  }
  return true;
}

// Lowers the reception ceiling for one test.
struct PlafondReceptionEssai {
  explicit PlafondReceptionEssai(uint64_t plafond) : precedent(DefinirPlafondTamponsReception(plafond)) {}
  ~PlafondReceptionEssai() { DefinirPlafondTamponsReception(precedent); }
  uint64_t precedent;
};

const Evenement* ErreurDuCanal(const TAbonneTest& abonne) { return abonne.Premier(Evenement::Erreur); }

// A broadcast parameter that notes every count of its references made
// outside the thread that created it.
class TParametreSurveille final : public IInterface {
 public:
  HRESULT QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override {
    Noter();
    return ++compte;
  }
  int32_t _Release() override {
    Noter();
    return --compte;
  }
  std::atomic<int32_t> compte{0};
  std::atomic<int> horsProprietaire{0};

 private:
  void Noter() {
    if (std::this_thread::get_id() != proprietaire) ++horsProprietaire;
  }
  const std::thread::id proprietaire = std::this_thread::get_id();
};

}  // namespace

TEST(TamponReception, GrowsByDoublingWithinTheFrameAndCountsAgainstTheCeiling) {
  const uint64_t avant = OctetsTamponsReception();
  {
    TTamponReception tampon;
    ASSERT_TRUE(tampon.Reserver(TailleLectureCanal));
    EXPECT_EQ(tampon.Capacite(), TailleLectureCanal);
    EXPECT_EQ(OctetsTamponsReception(), avant + TailleLectureCanal);
    std::memset(tampon.Fin(), 7, 100);
    tampon.Ajouter(100);
    // Room for 16 KiB more: the capacity doubles, the bytes stay.
    ASSERT_TRUE(tampon.Reserver(TailleLectureCanal));
    EXPECT_EQ(tampon.Capacite(), 2u * TailleLectureCanal);
    EXPECT_EQ(tampon.Taille(), 100u);
    EXPECT_EQ(tampon.Donnees()[99], 7);
    // Doubling stops at the frame's end, unless the room asked needs more.
    ASSERT_TRUE(tampon.Reserver(2 * TailleLectureCanal, 40000));
    EXPECT_EQ(tampon.Capacite(), 40000u);
    ASSERT_TRUE(tampon.Reserver(4 * TailleLectureCanal, 40000));
    EXPECT_EQ(tampon.Capacite(), 100u + 4 * TailleLectureCanal);
    // Past the ceiling nothing changes.
    {
      PlafondReceptionEssai plafond(OctetsTamponsReception() + 1000);
      EXPECT_FALSE(tampon.Reserver(TailleMaxLectureCanal));
      EXPECT_EQ(tampon.Capacite(), 100u + 4 * TailleLectureCanal);
      EXPECT_EQ(OctetsTamponsReception(), avant + tampon.Capacite());
    }
    // A buffer four times too large shrinks to what is asked.
    ASSERT_TRUE(tampon.Reserver(TailleMaxLectureCanal));
    tampon.Retirer(60);
    ASSERT_TRUE(tampon.Reserver(1000));
    EXPECT_EQ(tampon.Capacite(), 1040u);
    EXPECT_EQ(tampon.Taille(), 40u);
    EXPECT_EQ(tampon.Donnees()[0], 7);
    TTamponReception autre = std::move(tampon);
    EXPECT_EQ(OctetsTamponsReception(), avant + 1040);
  }
  EXPECT_EQ(OctetsTamponsReception(), avant);
}

TEST(ExtraireMessage, FrameRules) {
  struct Cas {
    const char* nom;
    TBytes tampon;
    bool resultat;
    bool enteteIncorrect;
    uint32_t tailleLecture;  // 1 = unchanged
    size_t tailleMessage;
  };
  TBytes mauvaiseSignature = Trame(Octets(4));
  mauvaiseSignature[0] ^= 1;
  TBytes nonMultiple = Trame(Octets(4));
  nonMultiple[8] += 1;
  TBytes negatif = Trame({});
  for (int i = 8; i < 16; ++i) negatif[i] = 0xFF;
  negatif[8] = 0;
  TBytes deuxGio = Trame({});
  const uint64_t v = uint64_t(0x7FFFFFFF) * MultiplicateurTrame;
  for (int i = 0; i < 8; ++i) deuxGio[8 + i] = uint8_t(v >> (8 * i));
  TBytes debut40000 = Trame(Octets(40000));
  debut40000.resize(16384);
  TBytes maximum = Trame({});
  const uint64_t vmax = uint64_t(TailleMaxMessageEncapsule) * MultiplicateurTrame;
  for (int i = 0; i < 8; ++i) maximum[8 + i] = uint8_t(vmax >> (8 * i));
  const Cas cas[] = {
      {"short", TBytes(15, 0), false, false, 1, 0},
      {"empty payload, header only", Trame({}), true, false, TailleLectureCanal, 0},
      {"whole", Trame(Octets(100)), true, false, TailleLectureCanal, 100},
      {"bad signature", mauvaiseSignature, false, true, 1, 0},
      {"not a multiple", nonMultiple, false, true, 1, 0},
      {"huge length", negatif, false, true, 1, 0},
      {"2 GiB announced", deuxGio, false, true, 1, 0},
      {"40000 after 16384", debut40000, false, false, 32768, 0},
      // The largest frame announced: the next read is one bounded step, not the whole payload.
      {"256 MiB announced", maximum, false, false, TailleMaxLectureCanal, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    TBytes tampon = c.tampon, message = {9};
    uint32_t taille = 1;
    bool incorrect = true;
    EXPECT_EQ(ExtraireMessage(tampon, taille, message, incorrect), c.resultat);
    EXPECT_EQ(incorrect, c.enteteIncorrect);
    EXPECT_EQ(taille, c.tailleLecture);
    EXPECT_EQ(message.size(), c.tailleMessage);
  }
  // Two frames in one buffer come out in order.
  TBytes deux = Trame(Octets(3, 1));
  TBytes second = Trame(Octets(5, 2));
  deux.insert(deux.end(), second.begin(), second.end());
  TBytes message;
  uint32_t taille = 0;
  bool incorrect = false;
  ASSERT_TRUE(ExtraireMessage(deux, taille, message, incorrect));
  EXPECT_EQ(message, Octets(3, 1));
  ASSERT_TRUE(ExtraireMessage(deux, taille, message, incorrect));
  EXPECT_EQ(message, Octets(5, 2));
  EXPECT_TRUE(deux.empty());
}

TEST(SequenceurCommunication, ReassemblesFramesAcrossReads) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\Reassemblage";
  ServiceTest service(Serveur(nom), true);
  HANDLE client = OuvrirClientBrut(service, nom);

  // 100 payload bytes arriving in reads of 10, 50 and 56 bytes.
  const TBytes cent = Octets(100, 3);
  Ecrire(client, Trame(cent), {10, 50, 56});
  // 40000 bytes: a first read of 16384, then the rest.
  const TBytes grand = Octets(40000, 5);
  Ecrire(client, Trame(grand), {16384, 40016 - 16384});
  // An empty message is delivered at once, before anything else arrives.
  Ecrire(client, Trame({}), {16});
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Reception) == 3; }));
  std::vector<TBytes> recus;
  for (auto& e : service.abonne.evenements)
    if (e.genre == Evenement::Reception) recus.push_back(e.donnees);
  EXPECT_EQ(recus[0], cent);
  EXPECT_EQ(recus[1], grand);
  EXPECT_TRUE(recus[2].empty());
  EXPECT_EQ(service.abonne.Compter(Evenement::Erreur), 0);
  CloseHandle(client);
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Fermeture) == 1; }));
  EXPECT_EQ(service.abonne.Compter(Evenement::Erreur), 0);  // the end of a stream is no error
}

TEST(SequenceurCommunication, BadHeaderClosesTheChannel) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\EnteteIncorrect";
  ServiceTest service(Serveur(nom), true);
  HANDLE client = OuvrirClientBrut(service, nom);
  // A header announcing 2 GiB: never a 2 GiB read.
  TBytes trame = Trame({});
  const uint64_t v = uint64_t(0x7FFFFFFF) * MultiplicateurTrame;
  for (int i = 0; i < 8; ++i) trame[8 + i] = uint8_t(v >> (8 * i));
  Ecrire(client, trame, {16});
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Fermeture) == 1; }));
  const auto& ev = service.abonne.evenements;
  auto erreur = std::find_if(ev.begin(), ev.end(), [](auto& e) { return e.genre == Evenement::Erreur; });
  auto fermeture = std::find_if(ev.begin(), ev.end(), [](auto& e) { return e.genre == Evenement::Fermeture; });
  ASSERT_NE(erreur, ev.end());
  EXPECT_EQ(erreur->texte, u"En-tête de message incorrect.");
  EXPECT_LT(erreur - ev.begin(), fermeture - ev.begin());  // the error is heard before the closing
  EXPECT_EQ(service.abonne.Compter(Evenement::Reception), 0);
  // The client reads the end of the pipe.
  uint8_t octet;
  DWORD lus = 0;
  EXPECT_FALSE(ReadFile(client, &octet, 1, &lus, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  CloseHandle(client);
}

// Headers announcing the largest payload cost nothing until the payload comes:
// three pipe clients and a TCP peer each send one and a few bytes, then leave.
TEST(SequenceurCommunication, AnnouncedSizeIsNotAllocatedBeforeItArrives) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\EnteteMaximum";
  ServiceTest service(Serveur(nom), true);
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Init) == 1; }));

  int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(ecoute, 1), 0);
  socklen_t longueur = sizeof adresse;
  ASSERT_EQ(::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &longueur), 0);
  sockaddr_storage distante{};
  std::memcpy(&distante, &adresse, sizeof adresse);

  const uint64_t avant = OctetsTamponsReception();
  const long picAvant = nvtest::MemoireResidenteMaxKio(true);
  TBytes envoi = EnteteAnnoncant(TailleMaxMessageEncapsule);
  const TBytes debut = Octets(1000);
  envoi.insert(envoi.end(), debut.begin(), debut.end());
  for (int i = 0; i < 3; ++i) {
    HANDLE client = OpenNamedPipe(nom, AccesClientTubes);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Ouverture) == i + 1; }));
    Ecrire(client, envoi, {envoi.size()});
    CloseHandle(client);
  }
  {
    ServiceTest tcp(RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientSocket>(distante)), true);
    int pair = ::accept(ecoute, nullptr, nullptr);
    ASSERT_GE(pair, 0);
    ASSERT_EQ(::write(pair, envoi.data(), envoi.size()), static_cast<ssize_t>(envoi.size()));
    ::close(pair);
    ASSERT_TRUE(tcp.Pomper([&] { return tcp.abonne.Compter(Evenement::Fermeture) == 1; }));
    EXPECT_EQ(tcp.abonne.Compter(Evenement::Reception), 0);
  }
  ::close(ecoute);
  // Each channel read the header and the bytes that followed, then its end.
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Fermeture) == 3; }));
  EXPECT_EQ(service.abonne.Compter(Evenement::Reception), 0);
  EXPECT_EQ(service.abonne.Compter(Evenement::Erreur), 0);
  const long croissanceKio = nvtest::MemoireResidenteMaxKio(false) - picAvant;
  EXPECT_LT(croissanceKio, 64 * 1024) << "the peak grew by " << croissanceKio << " KiB";
  // The closed channels gave their buffers back.
  service.Arreter();
  EXPECT_EQ(OctetsTamponsReception(), avant);
}

// The ceiling covers every channel of the process, whatever its thread: a
// second channel whose frame cannot fit beside a first one is closed, the
// first one's frame still arrives whole.
TEST(SequenceurCommunication, ReceptionCeilingIsSharedByTheProcess) {
  const uint64_t avant = OctetsTamponsReception();
  PlafondReceptionEssai plafond(avant + 3 * 1024 * 1024);
  const String nomA = u"\\\\.\\pipe\\Norvane\\Test\\PlafondA";
  const String nomB = u"\\\\.\\pipe\\Norvane\\Test\\PlafondB";
  ServiceTest serviceA(Serveur(nomA), true);
  ServiceTest serviceB(Serveur(nomB), true);
  HANDLE clientA = OuvrirClientBrut(serviceA, nomA);
  HANDLE clientB = OuvrirClientBrut(serviceB, nomB);

  const size_t deuxMio = 2 * 1024 * 1024;
  const TBytes charge = Octets(deuxMio, 9);
  const TBytes trameA = Trame(charge);
  const size_t premierePartie = 1536 * 1024;
  ASSERT_TRUE(EcrireTant(clientA, TBytes(trameA.begin(), trameA.begin() + premierePartie)));
  // A holds room for its whole frame before B starts.
  ASSERT_TRUE(serviceA.Pomper([&] { return OctetsTamponsReception() >= avant + deuxMio; }));

  TBytes trameB = EnteteAnnoncant(deuxMio);
  const TBytes debutB = Octets(premierePartie, 4);
  trameB.insert(trameB.end(), debutB.begin(), debutB.end());
  EcrireTant(clientB, trameB);  // fails once B is closed
  ASSERT_TRUE(serviceB.Pomper([&] { return serviceB.abonne.Compter(Evenement::Fermeture) == 1; }));
  ASSERT_NE(ErreurDuCanal(serviceB.abonne), nullptr);
  EXPECT_EQ(ErreurDuCanal(serviceB.abonne)->texte,
            u"Message refusé : la mémoire réservée aux messages en cours de réception est épuisée.");
  EXPECT_EQ(serviceB.abonne.Compter(Evenement::Reception), 0);

  ASSERT_TRUE(EcrireTant(clientA, TBytes(trameA.begin() + premierePartie, trameA.end())));
  ASSERT_TRUE(serviceA.Pomper([&] { return serviceA.abonne.Compter(Evenement::Reception) == 1; }));
  EXPECT_EQ(serviceA.abonne.Premier(Evenement::Reception)->donnees, charge);
  EXPECT_EQ(serviceA.abonne.Compter(Evenement::Erreur), 0);
  CloseHandle(clientA);
  CloseHandle(clientB);
  ASSERT_TRUE(serviceA.Pomper([&] { return serviceA.abonne.Compter(Evenement::Fermeture) == 1; }));
  serviceA.Arreter();
  serviceB.Arreter();
  EXPECT_EQ(OctetsTamponsReception(), avant);
}

// Pipe messages read in message mode come in parts; the parts count too.
TEST(SequenceurCommunication, LongPipeMessagesCountAgainstTheCeiling) {
  const uint64_t avant = OctetsTamponsReception();
  PlafondReceptionEssai plafond(avant + 1024 * 1024);
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\MessageLong";
  ServiceTest service(Serveur(nom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE), false);
  HANDLE client = OuvrirClientBrut(service, nom);
  const TBytes moyen = Octets(400 * 1024, 2);
  Ecrire(client, moyen, {moyen.size()});
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Reception) == 1; }));
  EXPECT_EQ(service.abonne.Premier(Evenement::Reception)->donnees, moyen);
  const TBytes long_ = Octets(3 * 1024 * 1024, 3);
  DWORD ecrits = 0;
  WriteFile(client, long_.data(), static_cast<DWORD>(long_.size()), &ecrits, nullptr);  // fails once closed
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Fermeture) == 1; }));
  ASSERT_NE(ErreurDuCanal(service.abonne), nullptr);
  EXPECT_EQ(ErreurDuCanal(service.abonne)->texte,
            u"Message refusé : la mémoire réservée aux messages en cours de réception est épuisée.");
  EXPECT_EQ(service.abonne.Compter(Evenement::Reception), 1);
  CloseHandle(client);
  service.Arreter();
  EXPECT_EQ(OctetsTamponsReception(), avant);
}

TEST(SequenceurCommunication, SecondSequencerOnOneAttachmentPointIsRefused) {
  auto point = Serveur(u"\\\\.\\pipe\\Norvane\\Test\\Verrou");
  TAbonneTest abonne;  // outlives the sequencers that count on it
  TSequenceurCommunication premier(point, RefPtr<IAbonneSequenceurCommunication>(&abonne), true);
  try {
    TSequenceurCommunication second(point, RefPtr<IAbonneSequenceurCommunication>(&abonne), true);
    FAIL() << "second sequencer accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
  }
  EXPECT_TRUE(point->GetVerrouille());  // still held by the first
}

TEST(SequenceurCommunication, DescriptionsAndServerEchoThroughTheThreads) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\a\\\\\\\\\\b\"\x01";  // five backslashes, a quote, a control
  ServiceTest serveur(Serveur(nom), true);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; }));
  ServiceTest client(Client(nom), true);
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Ouverture) == 1; }));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Ouverture) == 1; }));
  const Evenement* ouvertureServeur = serveur.abonne.Premier(Evenement::Ouverture);
  const String attendu = u"{\"type\":\"namedpipe\",\"role\":\"server\",\"name\":\"\\\\\\\\.\\\\pipe\\\\Norvane\\\\Test\\\\a"
                         u"\\\\\\\\\\\\\\\\\\\\b\\\"\\u0001\",\"handle\":\"" +
                         TexteHandle(ouvertureServeur->canal) + u"\"}";
  EXPECT_EQ(ouvertureServeur->texte, attendu);
  EXPECT_EQ(TexteHandle(0x1A2B), u"0x1A2B");
  EXPECT_NE(client.abonne.Premier(Evenement::Ouverture)->texte.find(u"\"role\":\"client\""), String::npos);

  // Three sends, in order, with reports for the non-zero exchange ids only.
  const HANDLE canalClient = client.abonne.Premier(Evenement::Ouverture)->canal;
  client.thread->DemanderEnvoiDonnees(canalClient, Octets(64, 1), 1);
  client.thread->DemanderEnvoiDonnees(canalClient, Octets(70000, 2), 0);
  client.thread->DemanderEnvoiDonnees(canalClient, Octets(3, 3), 3);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Reception) == 3; }));
  std::vector<TBytes> recus;
  for (auto& e : serveur.abonne.evenements)
    if (e.genre == Evenement::Reception) recus.push_back(e.donnees);
  EXPECT_EQ(recus, (std::vector<TBytes>{Octets(64, 1), Octets(70000, 2), Octets(3, 3)}));
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Envoi) == 2; }));
  EXPECT_EQ(client.abonne.evenements.back().id, 3u);

  // The server closes: the client's run ends by itself.
  serveur.thread->DemanderFermetureCanal(serveur.abonne.Premier(Evenement::Ouverture)->canal, u"Raison du test");
  ASSERT_TRUE(client.Pomper([&] { return client.thread->Finished(); }));
  client.Collecter();
  EXPECT_EQ(client.abonne.Compter(Evenement::Fermeture), 1);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Fermeture) == 1; }));
  EXPECT_EQ(serveur.abonne.Premier(Evenement::Erreur)->texte, u"Raison du test");
}

// Sends written straight from the service's thread and sends left to the
// communication thread (too large, the pipe full, a write still pending)
// leave in the order asked, and their write events come in that order too;
// also when the loop was handed to the service's sleeps (and, the service
// then blocked in its reads, taken back by the thread).
namespace {
void EnvoisDirectsEtDifferesDansLOrdre(bool veille) {
  const String nom = veille ? u"\\\\.\\pipe\\Norvane\\Test\\EnvoisDirectsVeille"
                            : u"\\\\.\\pipe\\Norvane\\Test\\EnvoisDirects";
  ServiceTest service(Serveur(nom), true, veille);
  HANDLE client = OuvrirClientBrut(service, nom);
  const HANDLE canal = service.abonne.Premier(Evenement::Ouverture)->canal;
  // About 2 MB while nobody reads: the pipe fills, later sends wait.
  std::vector<TBytes> envoyes;
  for (uint32_t i = 1; i <= 400; ++i) {
    const size_t taille = i % 7 == 0 ? TailleMaxEnvoiDirect + 1 + i : (i % 3 == 0 ? 0 : 300 + 13 * i);
    TBytes m = Octets(taille, static_cast<uint8_t>(i));
    if (!m.empty()) m[0] = static_cast<uint8_t>(i);
    envoyes.push_back(m);
    service.thread->DemanderEnvoiDonnees(canal, std::move(m), i % 2 ? i : 0);
  }
  // The raw client reads every frame back: header, then payload.
  auto lire = [&](uint8_t* p, size_t n) {
    while (n > 0) {
      DWORD lus = 0;
      if (!ReadFile(client, p, static_cast<DWORD>(n), &lus, nullptr) || lus == 0) return false;
      p += lus;
      n -= lus;
    }
    return true;
  };
  for (size_t i = 0; i < envoyes.size(); ++i) {
    uint8_t entete[TailleEnteteTrame];
    ASSERT_TRUE(lire(entete, sizeof entete)) << i;
    const TypeTrameLue trame = AnalyserTrame(entete, sizeof entete);
    ASSERT_FALSE(trame.EnteteIncorrect) << i;
    ASSERT_EQ(trame.TailleTrame - TailleEnteteTrame, envoyes[i].size()) << i;
    TBytes charge(envoyes[i].size());
    ASSERT_TRUE(lire(charge.data(), charge.size())) << i;
    ASSERT_EQ(charge, envoyes[i]) << i;
  }
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Envoi) == 200; }));
  std::vector<uint32_t> ids;
  for (auto& e : service.abonne.evenements)
    if (e.genre == Evenement::Envoi) ids.push_back(e.id);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], 2 * i + 1) << i;
  EXPECT_EQ(service.abonne.Compter(Evenement::Erreur), 0);
  CloseHandle(client);
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Fermeture) == 1; }));
}
}  // namespace

TEST(ThreadCommunication, DirectAndQueuedSendsKeepTheirOrder) {
  for (bool veille : {false, true}) {
    SCOPED_TRACE(veille ? "loop in the service's sleeps" : "loop in the thread");
    EnvoisDirectsEtDifferesDansLOrdre(veille);
  }
}

// With a service whose thread sleeps in a place of its own, the
// communication thread hands its loop over once idle: the service's sleeps
// read the channels, and what they receive wakes nobody; frames of every
// size still arrive whole and in order both ways.
TEST(ThreadCommunication, TheServicesSleepsRunTheLoopAndFramesKeepTheirOrder) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\BoucleConfiee";
  ServiceTest serveur(Serveur(nom), true, true);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; }));
  ServiceTest client(Client(nom), true, true);
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Ouverture) == 1; }));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Ouverture) == 1; }));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.thread->BoucleConfiee(); }));
  ASSERT_TRUE(client.Pomper([&] { return client.thread->BoucleConfiee(); }));
  const HANDLE canalClient = client.abonne.Premier(Evenement::Ouverture)->canal;
  const HANDLE canalServeur = serveur.abonne.Premier(Evenement::Ouverture)->canal;

  const std::vector<size_t> tailles = {10, 0, TailleMaxEnvoiDirect, TailleMaxEnvoiDirect + 1, 3, 1 << 20, 1, 70000, 64};
  std::vector<TBytes> attendus;
  uint32_t id = 0;
  for (size_t taille : tailles) {
    attendus.push_back(Octets(taille, static_cast<uint8_t>(attendus.size() + 1)));
    client.thread->DemanderEnvoiDonnees(canalClient, attendus.back(), ++id);
  }
  // The server echoes each one as it comes.
  size_t echos = 0;
  ASSERT_TRUE(serveur.Pomper([&] {
    for (auto& e : serveur.abonne.evenements)
      if (e.genre == Evenement::Reception && e.id == 0) {
        serveur.thread->DemanderEnvoiDonnees(canalServeur, e.donnees, 0);
        e.id = 1;  // echoed
        ++echos;
      }
    return echos == tailles.size();
  }));
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Reception) == static_cast<int>(tailles.size()); }));
  std::vector<TBytes> recus, echoes;
  for (auto& e : serveur.abonne.evenements)
    if (e.genre == Evenement::Reception) recus.push_back(e.donnees);
  for (auto& e : client.abonne.evenements)
    if (e.genre == Evenement::Reception) echoes.push_back(e.donnees);
  EXPECT_EQ(recus, attendus);
  EXPECT_EQ(echoes, attendus);
  ASSERT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Envoi) == static_cast<int>(tailles.size()); }));
  std::vector<uint32_t> ids;
  for (auto& e : client.abonne.evenements)
    if (e.genre == Evenement::Envoi) ids.push_back(e.id);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], i + 1) << i;
  EXPECT_EQ(serveur.abonne.Compter(Evenement::Erreur), 0);
  EXPECT_EQ(client.abonne.Compter(Evenement::Erreur), 0);

  // A stop asked while the service's sleeps run the loop ends the thread.
  client.thread->DemanderArret(false);
  ASSERT_TRUE(client.Pomper([&] { return client.thread->Finished(); }));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Fermeture) == 1; }));
}

// A service that stays away from its sleeps (a long treatment, a wait of
// another kind) while the loop is in their hands: the thread takes the loop
// back, reads the channel and wakes the service as it always did.
TEST(ThreadCommunication, AServiceAwayFromItsSleepsGetsItsFramesThroughTheThread) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\ServiceAbsent";
  ServiceTest service(Serveur(nom), true, true);
  HANDLE client = OuvrirClientBrut(service, nom);
  ASSERT_TRUE(service.Pomper([&] { return service.thread->BoucleConfiee(); }));
  const int reveilsAvant = service.reveilVeille.NbReveils();
  const TBytes charge = Octets(500, 9);
  Ecrire(client, Trame(charge), {TailleEnteteTrame + charge.size()});
  // Away: the service looks now and then without sleeping in its place.
  bool reveille = false;
  for (int i = 0; i < 20000 && !reveille; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    reveille = service.reveilVeille.NbReveils() > reveilsAvant;
  }
  ASSERT_TRUE(reveille);
  EXPECT_FALSE(service.thread->BoucleConfiee());
  service.Collecter();
  ASSERT_EQ(service.abonne.Compter(Evenement::Reception), 1);
  EXPECT_EQ(service.abonne.Premier(Evenement::Reception)->donnees, charge);
  // Back in its sleeps, the service gets the loop again.
  ASSERT_TRUE(service.Pomper([&] { return service.thread->BoucleConfiee(); }));
  CloseHandle(client);
  ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Fermeture) == 1; }));
}


TEST(SequenceurCommunication, ClientWithoutServerFailsToConnect) {
  ServiceTest client(Client(u"\\\\.\\pipe\\Norvane\\Test\\Absent"), true);
  ASSERT_TRUE(client.Pomper([&] { return client.thread->Finished(); }));
  client.Collecter();
  const Evenement* erreur = client.abonne.Premier(Evenement::Erreur);
  ASSERT_NE(erreur, nullptr);
  EXPECT_EQ(erreur->texte.rfind(u"Erreur de connexion (0x00000002) : ", 0), 0u) << ToUtf8(erreur->texte);
  EXPECT_EQ(client.abonne.Compter(Evenement::Ouverture), 0);
}

TEST(ThreadCommunication, CancelledSendsReportOnce) {
  ServiceTest client(Client(u"\\\\.\\pipe\\Norvane\\Test\\Annulation"), true);
  ASSERT_TRUE(client.Pomper([&] { return client.thread->Finished(); }));
  client.Collecter();
  const int erreursAvant = client.abonne.Compter(Evenement::Erreur);
  client.thread->DemanderEnvoiDonnees(7, Octets(4), 7);
  client.thread->DemanderEnvoiDonnees(7, Octets(4), 0);
  client.thread->DemanderDiffusionParametre(7, nullptr);
  client.thread->WaitFor();
  client.thread->AnnulerParamDeService(&client.abonne);
  int interrompues = 0;
  for (auto& e : client.abonne.evenements) interrompues += e.texte == u"La communication a dû être interrompue.";
  EXPECT_EQ(interrompues, 1);
  EXPECT_EQ(client.abonne.Compter(Evenement::Erreur), erreursAvant + 1);
  EXPECT_EQ(client.abonne.Compter(Evenement::Diffusion), 1);  // a broadcast still arrives
}

// Reference counts are not atomic: a broadcast parameter crosses the
// communication thread and comes back without that thread ever counting it,
// also when the request is cancelled instead.
TEST(ThreadCommunication, BroadcastParameterIsNeverCountedByTheThread) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\Diffusion";
  TParametreSurveille parametre;
  {
    ServiceTest service(Serveur(nom), true);
    ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Init) == 1; }));
    for (int i = 0; i < 50; ++i) service.thread->DemanderDiffusionParametre(7, RefPtr<IInterface>(&parametre));
    ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Diffusion) == 50; }));
    EXPECT_EQ(parametre.compte.load(), 0);
    service.thread->DemanderArret(true);
    service.thread->WaitFor();
    service.thread->DemanderDiffusionParametre(7, RefPtr<IInterface>(&parametre));
    service.Arreter();  // cancels the last one
    EXPECT_EQ(service.abonne.Compter(Evenement::Diffusion), 51);
  }
  EXPECT_EQ(parametre.compte.load(), 0);
  EXPECT_EQ(parametre.horsProprietaire.load(), 0);
}

TEST(PointDAttacheTubesNommes, SignallingPipesAreNotOpenToEveryone) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Test\\Signalement";
  ServiceTest serveur(Serveur(nom, 0, SddlTubesSignalement()), true);
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; }));
  struct stat info {};
  ASSERT_EQ(::stat(NamedPipeSocketPath(nom).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0007, 0u);
  EXPECT_EQ(info.st_mode & 0600, 0600u);
  // The user still gets in.
  ServiceTest client(Client(nom), true);
  EXPECT_TRUE(client.Pomper([&] { return client.abonne.Compter(Evenement::Ouverture) == 1; }));
}

TEST(InterfaceSignalementServeursAdministrables, PipeNames) {
  const String nom = NomTubeServeurAdministrable(u"NVX", u"SERVEURDONNEES", u"FR", {2024, 3});
  EXPECT_EQ(nom, u"\\\\.\\pipe\\Norvane\\NVX\\SERVEURDONNEES\\FR\\2024.3.0.0");
  EXPECT_EQ(NomTubeDeclaration(nom), nom + u"\\Declaration");
  EXPECT_EQ(NomTubeDiffusion(nom), nom + u"\\Diffusion");
}
