// Framed messages over a named pipe through the communication threads, and
// the same exchange over a raw Unix-socket pair in the same run, interleaved:
// one-way throughput and ping-pong round trip for 64 B, 4 KiB and 1 MiB.
// Both services' threads sleep in a place of their own (as the main loop
// does), to which the communication threads hand their loops over. The
// client (this program's main thread) runs on the first processor it is
// given, both echoing threads (ours and the raw pair's) on the second
// (nvbench::PlacerSurProcesseur): every exchange crosses from one processor
// to the other, ours and the anchor's alike.
// Each message is made before the exchange is timed and handed over (moved)
// to the channel, as a caller that has no further use for it does. The
// "ratio_vs_raw" counter divides the threaded time by the raw time; the run
// ends with the ratio lines of bench/RapportRatios.h.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/RapportRatios.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "tests/communication/CommunicationTestSupport.h"

using namespace nvtest;

namespace {

// The last measure of each (label): own time, raw time (seconds per message
// or per round trip).
std::map<std::string, std::pair<double, double>> GMesures;

// Messages starting with 1 are echoed; an empty message is answered with an
// empty one (the end of a one-way batch); others are only received.
class ServeurEcho {
 public:
  explicit ServeurEcho(String nom) : nom_(std::move(nom)) {
    thread_ = std::thread([this] { Executer(); });
    while (!pret_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ServeurEcho() {
    arret_.store(true);
    thread_.join();
  }

 private:
  void Executer() {
    nvbench::PlacerSurProcesseur(1);
    RefPtr<IPointDAttacheCanauxCommunication> point(NewObject<TPointDAttacheServeurTubesNommes>(
        nom_, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
    ServiceTest serveur(point, true, true);
    serveur.Pomper([&] { return serveur.abonne.Compter(Evenement::Init) == 1; });
    pret_.store(true);
    while (!arret_.load()) {
      serveur.Attendre(50);
      TPileObjetsEmpilables pile;
      serveur.thread->RecupererParamPourService(pile);
      TObjetEmpilable* o = nullptr;
      while (pile.TryDepiler(o)) {
        std::unique_ptr<TParamPourServiceCommunication> p(static_cast<TParamPourServiceCommunication*>(o));
        if (auto* r = dynamic_cast<TParamTraiterReceptionDonnees*>(p.get())) {
          if (r->FDonnees.empty() || r->FDonnees[0] == 1)
            serveur.thread->DemanderEnvoiDonnees(r->FCanal, std::move(r->FDonnees), 0);
        }
      }
    }
  }

  String nom_;
  std::atomic<bool> pret_{false}, arret_{false};
  std::thread thread_;
};

// The client side: a communication thread and a pump in the calling thread.
class ClientTube {
 public:
  explicit ClientTube(const String& nom)
      : service_(RefPtr<IPointDAttacheCanauxCommunication>(
                     NewObject<TPointDAttacheClientTubeNomme>(nom, AccesClientTubes, 0)),
                 true, true) {
    service_.Pomper([&] { return service_.abonne.Compter(Evenement::Ouverture) == 1; });
    canal_ = service_.abonne.Premier(Evenement::Ouverture)->canal;
  }
  // Hands the message over, as a caller that has no further use for it does.
  void Envoyer(TBytes m) { service_.thread->DemanderEnvoiDonnees(canal_, std::move(m), 0); }
  // Waits for the next received message.
  void Recevoir() {
    for (;;) {
      TPileObjetsEmpilables pile;
      service_.thread->RecupererParamPourService(pile);
      TObjetEmpilable* o = nullptr;
      bool recu = false;
      while (pile.TryDepiler(o)) {
        std::unique_ptr<TObjetEmpilable> p(o);
        recu |= dynamic_cast<TParamTraiterReceptionDonnees*>(o) != nullptr;
      }
      if (recu) return;
      service_.Attendre(1000);
    }
  }

 private:
  ServiceTest service_;
  HANDLE canal_ = INVALID_HANDLE_VALUE;
};

// Raw reference: a Unix socket pair with a length before each message.
class PaireBrute {
 public:
  PaireBrute() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, fd_);
    echo_ = std::thread([this] {
      nvbench::PlacerSurProcesseur(1);
      std::vector<uint8_t> tampon;
      for (;;) {
        uint32_t taille;
        if (!Lire(fd_[1], &taille, 4)) return;
        tampon.resize(taille);
        if (!Lire(fd_[1], tampon.data(), taille)) return;
        if (taille == 0 || tampon[0] == 1) {
          Ecrire(fd_[1], &taille, 4);
          Ecrire(fd_[1], tampon.data(), taille);
        }
      }
    });
  }
  ~PaireBrute() {
    ::shutdown(fd_[0], SHUT_RDWR);
    echo_.join();
    ::close(fd_[0]);
    ::close(fd_[1]);
  }
  void Envoyer(const TBytes& m) {
    uint32_t taille = static_cast<uint32_t>(m.size());
    Ecrire(fd_[0], &taille, 4);
    Ecrire(fd_[0], m.data(), m.size());
  }
  void Recevoir() {
    uint32_t taille;
    Lire(fd_[0], &taille, 4);
    tampon_.resize(taille);
    Lire(fd_[0], tampon_.data(), taille);
  }

 private:
  static bool Lire(int fd, void* p, size_t n) {
    auto* o = static_cast<uint8_t*>(p);
    while (n) {
      ssize_t r = ::read(fd, o, n);
      if (r <= 0) return false;
      o += r;
      n -= static_cast<size_t>(r);
    }
    return true;
  }
  static void Ecrire(int fd, const void* p, size_t n) {
    auto* o = static_cast<const uint8_t*>(p);
    while (n) {
      ssize_t r = ::write(fd, o, n);
      if (r <= 0) return;
      o += r;
      n -= static_cast<size_t>(r);
    }
  }
  int fd_[2];
  std::thread echo_;
  std::vector<uint8_t> tampon_;
};

// The messages of one exchange, made before it is timed: the channel is
// handed each one (moved), the raw pair writes from it.
std::vector<TBytes> Copies(const TBytes& m, int nb) { return std::vector<TBytes>(static_cast<size_t>(nb), m); }

template <class Canal>
void AllerRetour(Canal& c, std::vector<TBytes>& messages) {
  c.Envoyer(std::move(messages.back()));
  messages.pop_back();
  c.Recevoir();
}

// A batch of one-way messages, closed by the empty message's answer.
template <class Canal>
void Lot(Canal& c, std::vector<TBytes>& messages) {
  for (TBytes& m : messages) c.Envoyer(std::move(m));
  messages.clear();
  c.Envoyer({});
  c.Recevoir();
}

template <class F>
double Secondes(F&& f) {
  auto debut = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

void PreparerRacine() {
  static std::string racine = [] {
    std::string modele = "/tmp/nvbench-" + std::string(6, 'X');  // mkdtemp template
    const char* d = ::mkdtemp(modele.data());
    ::setenv("NORVANE_ROOT", d, 1);
    return std::string(d);
  }();
}

int LotPour(int64_t taille) { return taille >= (1 << 20) ? 8 : 256; }

double Mediane(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each iteration times one exchange through the channel and one through the
// raw pair, one after the other, so that both see the same machine; the
// figures are the medians.
void BM_AllerRetourTube(benchmark::State& state) {
  PreparerRacine();
  const String nom = u"\\\\.\\pipe\\Norvane\\Bench\\AllerRetour" + IntToStr(state.range(0));
  TBytes m(static_cast<size_t>(state.range(0)), 1);
  ServeurEcho serveur(nom);
  ClientTube client(nom);
  PaireBrute brute;
  std::vector<TBytes> messages;
  for (int i = 0; i < 10; ++i) {
    messages = Copies(m, 1);
    AllerRetour(brute, messages);
    messages = Copies(m, 1);
    AllerRetour(client, messages);
  }
  std::vector<double> propres, bruts;
  for (auto _ : state) {
    state.PauseTiming();
    messages = Copies(m, 1);
    state.ResumeTiming();
    propres.push_back(Secondes([&] { AllerRetour(client, messages); }));
    messages = Copies(m, 1);
    bruts.push_back(Secondes([&] { AllerRetour(brute, messages); }));
  }
  const double moyen = Mediane(propres), brut = Mediane(bruts);
  state.counters["raw_rtt_us"] = brut * 1e6;
  state.counters["rtt_us"] = moyen * 1e6;
  state.counters["ratio_vs_raw"] = moyen / brut;
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
  GMesures["aller-retour trame " + std::to_string(state.range(0)) + " o / socket brut"] = {moyen * 1e6, brut * 1e6};
}

void BM_DebitTube(benchmark::State& state) {
  PreparerRacine();
  const String nom = u"\\\\.\\pipe\\Norvane\\Bench\\Debit" + IntToStr(state.range(0));
  TBytes m(static_cast<size_t>(state.range(0)), 0);
  const int nb = LotPour(state.range(0));
  ServeurEcho serveur(nom);
  ClientTube client(nom);
  PaireBrute brute;
  std::vector<TBytes> messages = Copies(m, nb);
  Lot(brute, messages);
  messages = Copies(m, nb);
  Lot(client, messages);
  std::vector<double> propres, bruts;
  for (auto _ : state) {
    state.PauseTiming();
    messages = Copies(m, nb);
    state.ResumeTiming();
    propres.push_back(Secondes([&] { Lot(client, messages); }));
    messages = Copies(m, nb);
    bruts.push_back(Secondes([&] { Lot(brute, messages); }));
  }
  const double moyen = Mediane(propres), brut = Mediane(bruts);
  state.counters["raw_MBps"] = static_cast<double>(nb) * static_cast<double>(state.range(0)) / brut / 1e6;
  state.counters["MBps"] = static_cast<double>(nb) * static_cast<double>(state.range(0)) / moyen / 1e6;
  state.counters["ratio_vs_raw"] = moyen / brut;
  GMesures["débit trame " + std::to_string(state.range(0)) + " o / socket brut"] = {moyen * 1e6 / nb, brut * 1e6 / nb};
}

}  // namespace

BENCHMARK(BM_AllerRetourTube)->Arg(64)->Arg(4096)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_DebitTube)->Arg(64)->Arg(4096)->Arg(1 << 20)->UseRealTime();
int main(int argc, char** argv) {
  nvbench::PlacerSurProcesseur(0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [libelle, mesure] : GMesures) nvbench::ImprimerRatio(libelle, mesure.first, mesure.second, "us");
  return 0;
}
