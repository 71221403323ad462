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
// The parent runs on the first processor it is given, the children on the
// second (nvbench::PlacerSurProcesseur).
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

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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

// Echo over TCP: triples (request size, response size, decipher or not)
// then requests until the end; a deciphered request is checked to decipher.
int Echo(int ecoute) {
  const int s = ::accept(ecoute, nullptr, nullptr);
  if (s < 0) return 2;
  const int un = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  uint32_t tailles[3];
  std::string requete, reponse, clair;
  while (LireTout(s, tailles, sizeof tailles)) {
    requete.assign(tailles[0], '\0');
    reponse.assign(tailles[1], 'r');
    clair.resize(tailles[0] + 16);
    for (;;) {
      if (!LireTout(s, requete.data(), requete.size())) return 0;
      if (requete.size() >= 8 && requete.compare(0, 8, "CHANGER!") == 0) break;
      if (tailles[2] != 0 &&
          PasseAes(ctx, false, reinterpret_cast<const uint8_t*>(requete.data()), requete.size(),
                   reinterpret_cast<uint8_t*>(clair.data())) < 0)
        return 4;
      if (!EcrireTout(s, reponse.data(), reponse.size())) return 3;
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  return 0;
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
  int SocketEcho = -1;
  TApplication* Application = nullptr;
  TServicesIdle Idle;
  TCote Client;
  RefPtr<IServiceTcpBench> Distant;
  size_t Requete = 0, Reponse = 0, RequeteMio = 0, ReponseMio = 0;
  double AppelUs = 0, BrutUs = 0, DepotMioS = 0, BrutMioS = 0, BrutAesMioS = 0;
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

double Chronometrer(benchmark::State& state, const std::function<void()>& f) {
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) f();
  const std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - debut;
  return state.iterations() ? d.count() / static_cast<double>(state.iterations()) : 0;
}

void Tailles(size_t requete, size_t reponse, bool dechiffrer = false) {
  const uint32_t changer[3] = {static_cast<uint32_t>(requete), static_cast<uint32_t>(reponse), dechiffrer ? 1u : 0u};
  EcrireTout(GBanc->SocketEcho, changer, sizeof changer);
}

void FinSerie(size_t requete) {
  std::string fin(requete, '\0');
  fin.replace(0, 8, "CHANGER!");
  EcrireTout(GBanc->SocketEcho, fin.data(), fin.size());
}

void BM_AppelTcp(benchmark::State& state) {
  int32_t compte = 0;
  GBanc->AppelUs = Chronometrer(state, [&] { benchmark::DoNotOptimize(GBanc->Distant->Appeler(3, 4, GBanc->Nom, compte)); });
  state.counters["us"] = GBanc->AppelUs;
}
BENCHMARK(BM_AppelTcp);

void BM_AllerRetourTcpBrut(benchmark::State& state) {
  TBanc& b = *GBanc;
  Tailles(b.Requete, b.Reponse);
  std::string q(b.Requete, 'q'), r(b.Reponse, '\0');
  b.BrutUs = Chronometrer(state, [&] {
    if (!EcrireTout(b.SocketEcho, q.data(), q.size()) || !LireTout(b.SocketEcho, r.data(), r.size()))
      state.SkipWithError("écho interrompu");
  });
  FinSerie(b.Requete);
  state.counters["us"] = b.BrutUs;
}
BENCHMARK(BM_AllerRetourTcpBrut);

void BM_DepotUnMioTcp(benchmark::State& state) {
  const double us = Chronometrer(state, [&] { GBanc->Distant->Deposer(GBanc->Mio); });
  GBanc->DepotMioS = us > 0 ? 1e6 / us : 0;
  state.counters["MiB/s"] = GBanc->DepotMioS;
}
BENCHMARK(BM_DepotUnMioTcp)->MinTime(1.0);

void BM_UnMioTcpBrut(benchmark::State& state) {
  TBanc& b = *GBanc;
  Tailles(b.RequeteMio, b.ReponseMio);
  std::string q(b.RequeteMio, 'q'), r(b.ReponseMio, '\0');
  const double us = Chronometrer(state, [&] {
    if (!EcrireTout(b.SocketEcho, q.data(), q.size()) || !LireTout(b.SocketEcho, r.data(), r.size()))
      state.SkipWithError("écho interrompu");
  });
  FinSerie(b.RequeteMio);
  b.BrutMioS = us > 0 ? 1e6 / us : 0;
  state.counters["MiB/s"] = b.BrutMioS;
}
BENCHMARK(BM_UnMioTcpBrut)->MinTime(1.0);

// The same bytes enciphered by the sender and deciphered by the echo: the
// enciphered request has the size of the deposit's (its clear text is 16
// bytes shorter, the padding filling one block).
void BM_UnMioTcpBrutAes(benchmark::State& state) {
  TBanc& b = *GBanc;
  const size_t tailleChiffree = b.RequeteMio & ~size_t{15};
  Tailles(tailleChiffree, b.ReponseMio, true);
  std::string clair(tailleChiffree - 16, 'q'), chiffre(tailleChiffree + 16, '\0'), r(b.ReponseMio, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const double us = Chronometrer(state, [&] {
    const int n = PasseAes(ctx, true, reinterpret_cast<const uint8_t*>(clair.data()), clair.size(),
                           reinterpret_cast<uint8_t*>(chiffre.data()));
    if (n != static_cast<int>(tailleChiffree) || !EcrireTout(b.SocketEcho, chiffre.data(), tailleChiffree) ||
        !LireTout(b.SocketEcho, r.data(), r.size()))
      state.SkipWithError("écho chiffré interrompu");
  });
  EVP_CIPHER_CTX_free(ctx);
  FinSerie(tailleChiffree);
  b.BrutAesMioS = us > 0 ? 1e6 / us : 0;
  state.counters["MiB/s"] = b.BrutAesMioS;
}
BENCHMARK(BM_UnMioTcpBrutAes)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  std::string dossier = "/tmp/nv-bench-tcp-" + std::string(6, 'X');
  if (!::mkdtemp(dossier.data())) return 1;
  ::setenv("NORVANE_ROOT", dossier.c_str(), 1);
  TBanc banc;
  GBanc = &banc;
  // The echo listens on a loopback port the system picks.
  const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  if (::bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute, 1) != 0 ||
      ::getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &l) != 0)
    return 1;
  banc.EnfantEcho = ::fork();
  if (banc.EnfantEcho == 0) {
    nvbench::PlacerSurProcesseur(1);
    ::_exit(Echo(ecoute));
  }
  ::close(ecoute);
  int signal[2];
  if (::pipe(signal) != 0) return 1;
  banc.EnfantAppels = ::fork();
  if (banc.EnfantAppels == 0) {
    nvbench::PlacerSurProcesseur(1);
    ::close(signal[0]);
    ::_exit(Servir(signal[1]));
  }
  nvbench::PlacerSurProcesseur(0);
  ::close(signal[1]);
  banc.SocketEcho = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int un = 1;
  ::setsockopt(banc.SocketEcho, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  if (::connect(banc.SocketEcho, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
  uint16_t port = 0;
  int code = 0;
  Recenser();
  if (::read(signal[0], &port, sizeof port) != sizeof port || !banc.Preparer(port)) {
    std::fprintf(stderr, "préparation impossible\n");
    code = 1;
  } else {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("appel : requête %zu octets, réponse %zu octets ; dépôt : requête %zu octets, réponse %zu octets\n",
                banc.Requete, banc.Reponse, banc.RequeteMio, banc.ReponseMio);
    std::printf("aller-retour : appel routé %.2f us, TCP brut %.2f us, rapport %.2f (objectif 2)\n", banc.AppelUs,
                banc.BrutUs, banc.BrutUs > 0 ? banc.AppelUs / banc.BrutUs : 0);
    std::printf("1 Mio à sens unique : appel routé %.1f Mio/s, TCP brut %.1f Mio/s, rapport %.2f (objectif 1,5)\n",
                banc.DepotMioS, banc.BrutMioS, banc.DepotMioS > 0 ? banc.BrutMioS / banc.DepotMioS : 0);
    std::printf("1 Mio à sens unique : TCP brut + AES-256-CBC %.1f Mio/s, rapport à TCP brut %.2f, appel routé / "
                "TCP brut + AES %.2f\n",
                banc.BrutAesMioS, banc.BrutAesMioS > 0 ? banc.BrutMioS / banc.BrutAesMioS : 0,
                banc.DepotMioS > 0 ? banc.BrutAesMioS / banc.DepotMioS : 0);
    nvbench::ImprimerRatio("appel routé TCP / TCP brut", banc.AppelUs, banc.BrutUs, "us");
    if (banc.DepotMioS > 0 && banc.BrutMioS > 0)
      nvbench::ImprimerRatio("dépôt 1 Mio TCP / TCP brut", 1e6 / banc.DepotMioS, 1e6 / banc.BrutMioS, "us");
    if (banc.DepotMioS > 0 && banc.BrutAesMioS > 0)
      nvbench::ImprimerRatio("dépôt 1 Mio TCP / TCP brut + AES-256-CBC", 1e6 / banc.DepotMioS,
                             1e6 / banc.BrutAesMioS, "us");
    if (banc.BrutAesMioS > 0 && banc.BrutMioS > 0)
      nvbench::ImprimerRatio("TCP brut + AES-256-CBC / TCP brut (1 Mio)", 1e6 / banc.BrutAesMioS,
                             1e6 / banc.BrutMioS, "us");
  }
  banc.Distant = nullptr;
  banc.Client.Fermer();
  delete banc.Application;
  ::close(banc.SocketEcho);
  ::close(signal[0]);
  for (pid_t p : {banc.EnfantAppels, banc.EnfantEcho}) {
    int s = 0;
    ::waitpid(p, &s, 0);
  }
  std::error_code e;
  std::filesystem::remove_all(dossier, e);
  return code;
}
