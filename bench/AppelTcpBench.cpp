// A routed call over loopback TCP against a raw TCP ping-pong of the same
// sizes, and the one-way throughput of 1 MiB deposits against raw TCP, in one
// run.
//
// A child process serves IServiceTcpBench through a network interlocutor over
// a TCP server facade; the parent, a client facade with its own network
// interlocutor, calls it through the proxy of the server's image (channel
// keys set on both sides: every call is enciphered). Both main threads wait
// in the application loop as the console's does. A second child echoes over a
// loopback TCP connection: for each request of the call's request size it
// answers one of the call's response size (the sizes are what the call's
// socket carried, read from the kernel's TCP counters).
// A third anchor: raw TCP plus the channel's cipher (AES-256-CBC, the key
// derived as the channel derives it: 32 bytes), the parent enciphering each
// 1 MiB request before writing it and the echo deciphering it whole before
// answering, one after the other as a call does: the least any
// implementation of this wire can cost.
// Each anchor has its own connection to the echo (one thread of the echo per
// connection), with the sizes it echoes set once, so that ours and the
// anchors are timed in alternating blocks of the same run
// (nvbench::Alterner), with the context switches and CPU time of both
// processes of each side per operation. Both ends set TCP_NODELAY, as our
// sockets do; nothing else is set on either. The processes and threads are
// placed as NV_BENCH_PLACEMENT says, the anchor's and ours alike (by default
// not at all: the scheduler decides).
// Prints the round trips in microseconds, the throughputs in MiB/s and the
// ratios, also as the ratio lines bench/run tables.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "application/services/AttenteApplicationVcl.h"
#include "application/tcp/InterlocuteurReseau.h"
#include "bench/RapportRatios.h"
#include "bench/ServiceTcpBench.h"
#include "communication/InitialisationCommunication.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/loop/Application.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/communication/AttenteServicesEssai.h"

namespace {

const TBytes kCle = {0x3C, 0x91, 0x07, 0xE2, 0x55, 0x18, 0xA4, 0x6F, 0xD0, 0x2B, 0x77, 0xC8, 0x0E, 0x93, 0x41, 0xBA};
constexpr size_t kMio = 1 << 20;

class TServiceTcpBench : public TAvecInterfaces<TServiceInvocable, IServiceTcpBench> {
 public:
  explicit TServiceTcpBench(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  String Appeler(int32_t A, int32_t B, const String& Nom, int32_t& Compte) override {
    Compte += A + B;
    return Nom;
  }
  void Deposer(const String&) override {}

 protected:
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceTcpBench>::TypeInterface());
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }
};

struct TServicesIdle {
  void SurIdle(TObject*, bool& fait) {
    if (!TServicesApplication::Invoquer(dsiIdle)) fait = false;
  }
};

bool AttendreBoucle(IAttente* attente, const std::function<bool()>& fin, int64_t delaiMax) {
  nvtest::TConditionFonctionEssai condition(fin, delaiMax);
  attente->Attendre(&condition, 50);
  return fin();
}

void Recenser() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserInterfaceDistante<IServiceTcpBench>();
}

struct TCote {
  RefPtr<IAttente> Attente{new TAttenteApplicationVcl};
  TNvClientServeur* Facade = nullptr;
  RefPtr<TConnecteurReseau> Connecteur;
  RefPtr<TInterlocuteurReseau> Interlocuteur;
  void Creer(TNvClientServeur* facade, int32_t fonctions) {
    Facade = facade;
    RefPtr<TFabriqueInvocateursInterlocuteurs> f = New<TFabriqueInvocateursInterlocuteurs>(32, Attente, nullptr);
    Connecteur = New<TConnecteurReseau>(RefPtr<ICommuniquantReseau>(facade),
                                        RefPtr<IFabriqueInvocateursInterlocuteurs>(f.get()));
    Interlocuteur = New<TInterlocuteurReseau>(fonctions, RefPtr<IConnecteurReseau>(Connecteur.get()), nullptr, false);
  }
  RefPtr<IInterlocuteur> Image() const {
    TypeInterlocuteurs c = Interlocuteur->GetCiblesConnectees();
    return c.size() == 1 ? c[0] : nullptr;
  }
  void Fermer() {
    if (Interlocuteur) {
      Interlocuteur->Activer(false);
      Interlocuteur->Desabonner();
    }
    if (Facade) Facade->SetActif(false);
    Interlocuteur = nullptr;
    Connecteur = nullptr;
    if (Facade) Facade->Free();
    Facade = nullptr;
  }
};

int Servir(int signal) {
  Recenser();
  TApplication application;
  TServicesIdle idle;
  application.AddIdleHandler(TApplication::TIdleEvent(&idle, &TServicesIdle::SurIdle));
  TCote cote;
  auto* serveur = NewObject<TNvServeur>(nullptr);
  serveur->SetAdresseLocal(u"127.0.0.1");
  serveur->SetPort(0);
  cote.Creer(serveur, 1024);
  RefPtr<TServiceTcpBench> service = New<TServiceTcpBench>(cote.Interlocuteur->GetListeProxies());
  serveur->SetActif(true);
  const uint16_t port = serveur->GetPort();
  if (::write(signal, &port, sizeof port) != sizeof port) return 2;
  bool vu = false;
  AttendreBoucle(
      cote.Attente.get(),
      [&] {
        RefPtr<IInterlocuteur> image = cote.Image();
        if (image && !vu) {
          TInterlocuteurReseau::AffecterChiffrementCanal(image.get(), kCle);
          vu = true;
        }
        return vu && !image;
      },
      600000);
  cote.Fermer();
  return vu ? 0 : 3;
}

bool LireTout(int s, void* t, size_t n) {
  auto* p = static_cast<char*>(t);
  while (n > 0) {
    const ssize_t lu = ::read(s, p, n);
    if (lu <= 0) return false;
    p += lu;
    n -= static_cast<size_t>(lu);
  }
  return true;
}

bool EcrireTout(int s, const void* t, size_t n) {
  auto* p = static_cast<const char*>(t);
  while (n > 0) {
    const ssize_t e = ::write(s, p, n);
    if (e <= 0) return false;
    p += e;
    n -= static_cast<size_t>(e);
  }
  return true;
}

// The channel's cipher: AES-256-CBC with PKCS#7 padding, one pass over a
// whole message from the same vector, as TChiffreurSymetriqueCng does.
const uint8_t kCleAes[32] = {0x3C, 0x91, 0x07, 0xE2, 0x55, 0x18, 0xA4, 0x6F, 0xD0, 0x2B, 0x77, 0xC8, 0x0E, 0x93, 0x41, 0xBA,
                             0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01};
const uint8_t kVecteurAes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// `n` bytes of `entree` enciphered (or deciphered) into `sortie` (room for
// n + 16); the length written, or -1.
int PasseAes(EVP_CIPHER_CTX* ctx, bool chiffrer, const uint8_t* entree, size_t n, uint8_t* sortie) {
  int ecrit = 0, fin = 0;
  if (EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kCleAes, kVecteurAes, chiffrer ? 1 : 0) != 1 ||
      EVP_CipherUpdate(ctx, sortie, &ecrit, entree, static_cast<int>(n)) != 1 ||
      EVP_CipherFinal_ex(ctx, sortie + ecrit, &fin) != 1)
    return -1;
  return ecrit + fin;
}

// Echo over one TCP connection: a triple (request size, response size,
// decipher or not) then requests until the end; a deciphered request is
// checked to decipher.
int EchoConnexion(int s) {
  const int un = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  uint32_t tailles[3];
  std::string requete, reponse, clair;
  int code = 0;
  if (LireTout(s, tailles, sizeof tailles)) {
    requete.assign(tailles[0], '\0');
    reponse.assign(tailles[1], 'r');
    clair.resize(tailles[0] + 16);
    while (LireTout(s, requete.data(), requete.size())) {
      if (tailles[2] != 0 &&
          PasseAes(ctx, false, reinterpret_cast<const uint8_t*>(requete.data()), requete.size(),
                   reinterpret_cast<uint8_t*>(clair.data())) < 0) {
        code = 4;
        break;
      }
      if (!EcrireTout(s, reponse.data(), reponse.size())) {
        code = 3;
        break;
      }
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  ::close(s);
  return code;
}

// The echo process: `connexions` connections, each served by a thread of its own.
constexpr int kConnexionsEcho = 3;
int Echo(int ecoute) {
  std::vector<std::thread> threads;
  std::vector<int> codes(kConnexionsEcho, 0);
  for (int i = 0; i < kConnexionsEcho; ++i) {
    const int s = ::accept(ecoute, nullptr, nullptr);
    if (s < 0) break;
    threads.emplace_back([s, &codes, i] { codes[static_cast<size_t>(i)] = EchoConnexion(s); });
  }
  for (std::thread& t : threads) t.join();
  for (int c : codes)
    if (c != 0) return c;
  return static_cast<int>(threads.size()) == kConnexionsEcho ? 0 : 2;
}

struct TOctetsTcp {
  uint64_t Envoyes = 0, Recus = 0;
};
TOctetsTcp Compteurs(int fd) {
  tcp_info info{};
  socklen_t l = sizeof info;
  ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &l);
  return {info.tcpi_bytes_acked, info.tcpi_bytes_received};
}

struct TBanc {
  pid_t EnfantAppels = -1, EnfantEcho = -1;
  // The echo's connections: the call's sizes, 1 MiB in clear, 1 MiB enciphered.
  int SocketEcho = -1, SocketMio = -1, SocketMioAes = -1;
  TApplication* Application = nullptr;
  TServicesIdle Idle;
  TCote Client;
  RefPtr<IServiceTcpBench> Distant;
  size_t Requete = 0, Reponse = 0, RequeteMio = 0, ReponseMio = 0;
  String Nom = u"Jean Dupont";
  String Mio = String(kMio, u'x');  // 1 MiB in UTF-8

  bool Preparer(uint16_t port) {
    Application = new TApplication;
    Application->AddIdleHandler(TApplication::TIdleEvent(&Idle, &TServicesIdle::SurIdle));
    auto* client = NewObject<TNvClient>(nullptr);
    client->SetAdresseDistant(u"127.0.0.1");
    client->SetPort(port);
    Client.Creer(client, 1);
    Client.Interlocuteur->Connecter(true);
    if (!AttendreBoucle(Client.Attente.get(), [&] { return Client.Image() != nullptr; }, 10000)) return false;
    RefPtr<IInterlocuteur> image = Client.Image();
    TInterlocuteurReseau::AffecterChiffrementCanal(image.get(), kCle);
    image->PreparerProxies(nullptr);
    Distant = image->GetListeProxies()->GetService<IServiceTcpBench>();
    if (!Distant) return false;
    int32_t compte = 0;
    for (int essai = 0;; ++essai) {
      try {
        Distant->Appeler(3, 4, Nom, compte);
        break;
      } catch (const Exception&) {
        if (essai == 50) return false;
        AttendreBoucle(Client.Attente.get(), [] { return false; }, 20);
      }
    }
    // The sizes each call puts on the socket.
    const int fd = static_cast<TNvClient*>(Client.Facade)->Client()->Socket()->Handle();
    TOctetsTcp a = Compteurs(fd);
    for (int i = 0; i < 100; ++i) Distant->Appeler(3, 4, Nom, compte);
    TOctetsTcp b = Compteurs(fd);
    Requete = (b.Envoyes - a.Envoyes) / 100;
    Reponse = (b.Recus - a.Recus) / 100;
    a = Compteurs(fd);
    for (int i = 0; i < 4; ++i) Distant->Deposer(Mio);
    b = Compteurs(fd);
    RequeteMio = (b.Envoyes - a.Envoyes) / 4;
    ReponseMio = (b.Recus - a.Recus) / 4;
    return Requete > 0 && Reponse > 0;
  }
};

TBanc* GBanc = nullptr;

// The request and response sizes an echo connection answers with, set once.
bool Tailles(int s, size_t requete, size_t reponse, bool dechiffrer) {
  const uint32_t t[3] = {static_cast<uint32_t>(requete), static_cast<uint32_t>(reponse), dechiffrer ? 1u : 0u};
  return EcrireTout(s, t, sizeof t);
}

// The anchors' operations: one round trip of the given sizes, written in one
// write and read as it comes; for the enciphered one, the request enciphered
// first, as a call enciphers before it writes.
struct TAncres {
  std::string Q, R, QMio, RMio, ClairAes, ChiffreAes;
  size_t TailleChiffree = 0;
  EVP_CIPHER_CTX* Ctx = EVP_CIPHER_CTX_new();
  bool Interrompu = false;
  ~TAncres() { EVP_CIPHER_CTX_free(Ctx); }

  bool Preparer(TBanc& b) {
    Q.assign(b.Requete, 'q');
    R.assign(b.Reponse, '\0');
    QMio.assign(b.RequeteMio, 'q');
    RMio.assign(b.ReponseMio, '\0');
    // The enciphered request has the size of the deposit's (its clear text is
    // 16 bytes shorter, the padding filling one block).
    TailleChiffree = b.RequeteMio & ~size_t{15};
    ClairAes.assign(TailleChiffree - 16, 'q');
    ChiffreAes.assign(TailleChiffree + 16, '\0');
    return Tailles(b.SocketEcho, b.Requete, b.Reponse, false) && Tailles(b.SocketMio, b.RequeteMio, b.ReponseMio, false) &&
           Tailles(b.SocketMioAes, TailleChiffree, b.ReponseMio, true);
  }
  void AllerRetour(int s, const std::string& q, std::string& r) {
    Interrompu |= !EcrireTout(s, q.data(), q.size()) || !LireTout(s, r.data(), r.size());
  }
  void AllerRetourAes(int s) {
    const int n = PasseAes(Ctx, true, reinterpret_cast<const uint8_t*>(ClairAes.data()), ClairAes.size(),
                           reinterpret_cast<uint8_t*>(ChiffreAes.data()));
    Interrompu |= n != static_cast<int>(TailleChiffree) || !EcrireTout(s, ChiffreAes.data(), TailleChiffree) ||
                  !LireTout(s, RMio.data(), RMio.size());
  }
};

// Beside the alternated figures, each operation alone (google benchmark's
// own timing), for a profile of one kind at a time (--benchmark_filter).
void BM_AppelTcp(benchmark::State& state) {
  int32_t compte = 0;
  for (auto _ : state) benchmark::DoNotOptimize(GBanc->Distant->Appeler(3, 4, GBanc->Nom, compte));
}
BENCHMARK(BM_AppelTcp)->UseRealTime();

TAncres* GAncres = nullptr;

void BM_AllerRetourTcpBrut(benchmark::State& state) {
  for (auto _ : state) GAncres->AllerRetour(GBanc->SocketEcho, GAncres->Q, GAncres->R);
}
BENCHMARK(BM_AllerRetourTcpBrut)->UseRealTime();

void BM_DepotUnMioTcp(benchmark::State& state) {
  for (auto _ : state) GBanc->Distant->Deposer(GBanc->Mio);
}
BENCHMARK(BM_DepotUnMioTcp)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_UnMioTcpBrutAes(benchmark::State& state) {
  for (auto _ : state) GAncres->AllerRetourAes(GBanc->SocketMioAes);
}
BENCHMARK(BM_UnMioTcpBrutAes)->UseRealTime()->Unit(benchmark::kMicrosecond);

int ConnecterEcho(const sockaddr_in& a) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int un = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dossier = "/tmp/nv-bench-tcp-" + std::string(6, 'X');
  if (!::mkdtemp(dossier.data())) return 1;
  ::setenv("NORVANE_ROOT", dossier.c_str(), 1);
  TBanc banc;
  GBanc = &banc;
  nvbench::Placer();  // inherited by both children and every thread
  // The echo listens on a loopback port the system picks.
  const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  if (::bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute, kConnexionsEcho) != 0 ||
      ::getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &l) != 0)
    return 1;
  banc.EnfantEcho = ::fork();
  if (banc.EnfantEcho == 0) ::_exit(Echo(ecoute));
  ::close(ecoute);
  int signal[2];
  if (::pipe(signal) != 0) return 1;
  banc.EnfantAppels = ::fork();
  if (banc.EnfantAppels == 0) {
    ::close(signal[0]);
    ::_exit(Servir(signal[1]));
  }
  ::close(signal[1]);
  banc.SocketEcho = ConnecterEcho(a);
  banc.SocketMio = ConnecterEcho(a);
  banc.SocketMioAes = ConnecterEcho(a);
  if (banc.SocketEcho < 0 || banc.SocketMio < 0 || banc.SocketMioAes < 0) return 1;
  uint16_t port = 0;
  int code = 0;
  Recenser();
  TAncres ancres;
  GAncres = &ancres;
  if (::read(signal[0], &port, sizeof port) != sizeof port || !banc.Preparer(port) || !ancres.Preparer(banc)) {
    std::fprintf(stderr, "préparation impossible\n");
    code = 1;
  } else {
    benchmark::Initialize(&argc, argv);
    int32_t compte = 0;
    const nvbench::TMesureAlternee appel = nvbench::Alterner(
        nvbench::Blocs(40), 300, [&] { benchmark::DoNotOptimize(banc.Distant->Appeler(3, 4, banc.Nom, compte)); },
        banc.EnfantAppels, [&] { ancres.AllerRetour(banc.SocketEcho, ancres.Q, ancres.R); }, banc.EnfantEcho);
    const int blocsMio = std::max(4, nvbench::Blocs(40) / 2);
    const nvbench::TMesureAlternee mio = nvbench::Alterner(
        blocsMio, 4, [&] { banc.Distant->Deposer(banc.Mio); }, banc.EnfantAppels,
        [&] { ancres.AllerRetour(banc.SocketMio, ancres.QMio, ancres.RMio); }, banc.EnfantEcho);
    const nvbench::TMesureAlternee mioAes = nvbench::Alterner(
        blocsMio, 4, [&] { banc.Distant->Deposer(banc.Mio); }, banc.EnfantAppels,
        [&] { ancres.AllerRetourAes(banc.SocketMioAes); }, banc.EnfantEcho);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("appel : requête %zu octets, réponse %zu octets ; dépôt : requête %zu octets, réponse %zu octets\n",
                banc.Requete, banc.Reponse, banc.RequeteMio, banc.ReponseMio);
    if (ancres.Interrompu) {
      std::fprintf(stderr, "écho interrompu\n");
      code = 1;
    } else {
      nvbench::ImprimerProfil("appel routé TCP / aller-retour TCP brut", appel);
      nvbench::ImprimerProfil("dépôt 1 Mio TCP / 1 Mio TCP brut", mio);
      nvbench::ImprimerProfil("dépôt 1 Mio TCP / 1 Mio TCP brut + AES-256-CBC", mioAes);
      nvbench::ImprimerRatio("appel routé TCP / TCP brut (médianes, blocs alternés)", appel.Propre.Mediane(),
                             appel.Ancre.Mediane(), "us");
      nvbench::ImprimerRatio("dépôt 1 Mio TCP / TCP brut (médianes, blocs alternés)", mio.Propre.Mediane(),
                             mio.Ancre.Mediane(), "us");
      nvbench::ImprimerRatio("dépôt 1 Mio TCP / TCP brut + AES-256-CBC, en série (médianes, blocs alternés)",
                             mioAes.Propre.Mediane(), mioAes.Ancre.Mediane(), "us");
      nvbench::ImprimerRatio("TCP brut + AES-256-CBC / TCP brut (1 Mio, médianes)", mioAes.Ancre.Mediane(),
                             mio.Ancre.Mediane(), "us");
    }
  }
  banc.Distant = nullptr;
  banc.Client.Fermer();
  delete banc.Application;
  for (int s : {banc.SocketEcho, banc.SocketMio, banc.SocketMioAes})
    if (s >= 0) ::close(s);
  ::close(signal[0]);
  for (pid_t p : {banc.EnfantAppels, banc.EnfantEcho}) {
    int s = 0;
    ::waitpid(p, &s, 0);
    if (!WIFEXITED(s) || WEXITSTATUS(s) != 0)
      std::fprintf(stderr, "processus fils %d : fin anormale (%d)\n", static_cast<int>(p), s);
  }
  std::error_code e;
  std::filesystem::remove_all(dossier, e);
  return code;
}
