// Framed messages over a named pipe through the communication threads, and
// the same exchange over a raw Unix-socket pair in the same run, interleaved:
// one-way throughput and ping-pong round trip for 64 B, 4 KiB and 1 MiB.
// Both services' threads sleep in a place of their own (as the main loop
// does), to which the communication threads hand their loops over. The raw
// pair is the least a framed exchange costs: each message (its length word
// and payload) in one writev, read in one read when it fits in the reader's
// 64 KiB buffer, on sockets with the default options, as the pipe's are.
// The threads are placed as NV_BENCH_PLACEMENT says, ours and the anchor's
// alike (by default not at all: the scheduler decides). Context switches per
// exchange (the whole process, during each side's exchanges) are counted.
// Each message is made before the exchange is timed and handed over (moved)
// to the channel, as a caller that has no further use for it does. The
// "ratio_vs_raw" counter divides the threaded time by the raw time; the run
// ends with the ratio lines of bench/RapportRatios.h.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// Raw reference: a Unix socket pair with a length word before each message,
// both written by one writev; the reader reads as much as its buffer holds
// (one read for a message that fits) and reads on only for the rest.
class LecteurTrames {
 public:
  // The next message's payload (valid until the next call), or false at the end.
  bool Lire(int fd, const uint8_t*& donnees, uint32_t& taille) {
    debut_ += consomme_;
    consomme_ = 0;
    for (;;) {
      const size_t dispo = fin_ - debut_;
      if (dispo >= 4) {
        std::memcpy(&taille, tampon_.data() + debut_, 4);
        if (dispo >= 4 + size_t{taille}) {
          donnees = tampon_.data() + debut_ + 4;
          consomme_ = 4 + size_t{taille};
          return true;
        }
      }
      // Room for the whole message, or 64 KiB at least, at the buffer's start.
      if (debut_ > 0) {
        std::memmove(tampon_.data(), tampon_.data() + debut_, dispo);
        fin_ = dispo;
        debut_ = 0;
      }
      const size_t voulu = std::max<size_t>(kTampon, dispo >= 4 ? 4 + size_t{taille} : 0);
      if (tampon_.size() < voulu) tampon_.resize(voulu);
      const ssize_t r = ::read(fd, tampon_.data() + fin_, tampon_.size() - fin_);
      if (r <= 0) return false;
      fin_ += static_cast<size_t>(r);
    }
  }

 private:
  static constexpr size_t kTampon = 64 * 1024;
  std::vector<uint8_t> tampon_ = std::vector<uint8_t>(kTampon);
  size_t debut_ = 0, fin_ = 0, consomme_ = 0;
};

bool EcrireTrame(int fd, const uint8_t* donnees, uint32_t taille) {
  iovec v[2] = {{&taille, 4}, {const_cast<uint8_t*>(donnees), taille}};
  int n = taille > 0 ? 2 : 1;
  iovec* p = v;
  while (n > 0) {
    const ssize_t e = ::writev(fd, p, n);
    if (e <= 0) return false;
    size_t reste = static_cast<size_t>(e);
    while (n > 0 && reste >= p->iov_len) {
      reste -= p->iov_len;
      ++p;
      --n;
    }
    if (n > 0) {
      p->iov_base = static_cast<uint8_t*>(p->iov_base) + reste;
      p->iov_len -= reste;
    }
  }
  return true;
}

class PaireBrute {
 public:
  PaireBrute() {
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd_);
    echo_ = std::thread([this] {
      LecteurTrames lecteur;
      const uint8_t* donnees = nullptr;
      uint32_t taille = 0;
      while (lecteur.Lire(fd_[1], donnees, taille))
        if (taille == 0 || donnees[0] == 1)
          if (!EcrireTrame(fd_[1], donnees, taille)) return;
    });
  }
  ~PaireBrute() {
    ::shutdown(fd_[0], SHUT_RDWR);
    echo_.join();
    ::close(fd_[0]);
    ::close(fd_[1]);
  }
  void Envoyer(const TBytes& m) { EcrireTrame(fd_[0], m.data(), static_cast<uint32_t>(m.size())); }
  void Recevoir() {
    const uint8_t* donnees = nullptr;
    uint32_t taille = 0;
    lecteur_.Lire(fd_[0], donnees, taille);
  }

 private:
  int fd_[2];
  std::thread echo_;
  LecteurTrames lecteur_;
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

// The settings root of the run (the channels' endpoints live there), made
// at the first benchmark, removed when the program ends.
std::string GRacine;

void PreparerRacine() {
  if (!GRacine.empty()) return;
  std::string modele = "/tmp/nvbench-" + std::string(6, 'X');  // mkdtemp template
  const char* d = ::mkdtemp(modele.data());
  if (!d) std::abort();
  ::setenv("NORVANE_ROOT", d, 1);
  GRacine = d;
}

int LotPour(int64_t taille) { return taille >= (1 << 20) ? 8 : 256; }

using nvbench::Mediane;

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
  double cswPropre = 0, cswBrut = 0;
  for (auto _ : state) {
    state.PauseTiming();
    messages = Copies(m, 1);
    state.ResumeTiming();
    double c = nvbench::ChangementsContexte();
    propres.push_back(Secondes([&] { AllerRetour(client, messages); }));
    cswPropre += nvbench::ChangementsContexte() - c;
    messages = Copies(m, 1);
    c = nvbench::ChangementsContexte();
    bruts.push_back(Secondes([&] { AllerRetour(brute, messages); }));
    cswBrut += nvbench::ChangementsContexte() - c;
  }
  state.counters["csw"] = cswPropre / static_cast<double>(state.iterations());
  state.counters["raw_csw"] = cswBrut / static_cast<double>(state.iterations());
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
  double cswPropre = 0, cswBrut = 0;
  for (auto _ : state) {
    state.PauseTiming();
    messages = Copies(m, nb);
    state.ResumeTiming();
    double c = nvbench::ChangementsContexte();
    propres.push_back(Secondes([&] { Lot(client, messages); }));
    cswPropre += nvbench::ChangementsContexte() - c;
    messages = Copies(m, nb);
    c = nvbench::ChangementsContexte();
    bruts.push_back(Secondes([&] { Lot(brute, messages); }));
    cswBrut += nvbench::ChangementsContexte() - c;
  }
  state.counters["csw_per_msg"] = cswPropre / static_cast<double>(state.iterations() * nb);
  state.counters["raw_csw_per_msg"] = cswBrut / static_cast<double>(state.iterations() * nb);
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
  nvbench::Placer();  // inherited by every thread
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [libelle, mesure] : GMesures) nvbench::ImprimerRatio(libelle, mesure.first, mesure.second, "us");
  if (!GRacine.empty()) {
    std::error_code e;
    std::filesystem::remove_all(GRacine, e);
  }
  return 0;
}
