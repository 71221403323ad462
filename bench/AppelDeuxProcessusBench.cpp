// The round trip of a remote call between two processes against the raw
// Unix-socket round trip of messages of the same sizes, in the same run.
//
// A child process serves IServiceBench through an interlocutor over a named
// pipe server; the parent, a client interlocutor over the pipe, calls it
// through the generated proxy of the server's image (channel keys set on both
// sides, so every call is enciphered): proxy, interlocutor, communication
// thread, the pipe, the child's communication thread, its main thread
// (dispatch), the answer back the same way. Both main threads wait as the
// console's main thread does: TAttenteApplicationVcl over the application
// object's loop, with the idle handler that runs the idle services.
// A second child echoes over a socketpair: it reads a message of the size of
// the call's request (as the pipe carries it) and answers one of the size of
// its response.
// Beside them, to split the call's time: the round trip between two threads
// of one process woken through an eventfd (two of the call's four hand-offs),
// the cipher work of one call, and the CPU time of every thread per call.
// The call and the raw round trip are timed in alternating blocks in the same
// run (nvbench::Alterner), with the context switches and CPU time of both
// processes of each side per round trip; the processes and threads are
// placed as NV_BENCH_PLACEMENT says, the anchor's and ours alike (by default
// not at all: the scheduler decides).
// Prints the round-trip times in microseconds, their ratio and the split.
#include <benchmark/benchmark.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "application/services/AttenteApplicationVcl.h"
#include "bench/RapportRatios.h"
#include "bench/ServiceBench.h"
#include "communication/security/ChiffreurCanal.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/loop/Application.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/AttenteServicesEssai.h"

namespace {

const char16_t kNomTube[] = u"\\\\.\\pipe\\Norvane\\Bench\\AppelDeuxProcessus";
const TBytes kCleCanal = {0x3C, 0x91, 0x07, 0xE2, 0x55, 0x18, 0xA4, 0x6F, 0xD0, 0x2B, 0x77, 0xC8, 0x0E, 0x93, 0x41, 0xBA};
// The length word the pipe layer puts before every message.
constexpr size_t kLongueurMotTube = 4;

// The served side of the call.
class TServiceBenchCanal : public TAvecInterfaces<TServiceInvocable, IServiceBench> {
 public:
  explicit TServiceBenchCanal(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  String Appeler(int32_t A, int32_t B, const String& Nom, int32_t& Compte) override {
    Compte += A + B;
    return Nom;
  }

 protected:
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceBench>::TypeInterface());
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }
};

// The idle handler of the console's application object: runs the idle
// services and lets the loop sleep only when none has work left.
struct TServicesIdle {
  void SurIdle(TObject*, bool& fait) {
    if (!TServicesApplication::Invoquer(dsiIdle)) fait = false;
  }
};

// Records the size of the first received envelope that is not a set-up
// message (the first enciphered one), then leaves the service.
class TMesureEnveloppe : public TAvecInterfaces<TObjetInterfacable, IAbonneServiceCommunication> {
 public:
  TMesureEnveloppe() : TAvecInterfaces(true) {}
  size_t Taille = 0;
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(HANDLE, const String&) override {}
  void TraiterFermetureCanal(HANDLE) override {}
  void TraiterReceptionDonnees(HANDLE, TBytes& donnees) override {
    if (Taille == 0 && donnees.size() >= 8 && (donnees[5] & (FLAG_MISE_EN_PLACE >> 8)) == 0) Taille = donnees.size();
  }
  void TraiterEnvoiDonnees(HANDLE, uint32_t) override {}
  void TraiterDiffusionParametre(HANDLE, RefPtr<IInterface>) override {}
  void TraiterTrace(const String&) override {}
  void TraiterErreur(HANDLE, const String&) override {}
  void TraiterArret(int32_t) override {}
};

// Waits in the main loop until `fin()` holds or `delaiMax` ms pass; the
// loop's timer ticks every 50 ms so that the deadline is seen.
bool AttendreBoucle(IAttente* attente, const std::function<bool()>& fin, int64_t delaiMax) {
  nvtest::TConditionFonctionEssai condition(fin, delaiMax);
  attente->Attendre(&condition, 50);
  return fin();
}

// One end: connector, interlocutor and the main thread's wait.
struct TExtremite {
  RefPtr<IAttente> Attente;
  RefPtr<TConnecteurServiceCommunication> Connecteur;
  RefPtr<TInterlocuteurServiceCommunication> Interlocuteur;
  RefPtr<TMesureEnveloppe> Mesure;

  void Creer(bool serveur) {
    Attente = RefPtr<IAttente>(new TAttenteApplicationVcl);
    RefPtr<IPointDAttacheCanauxCommunication> point;
    if (serveur)
      point = RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
          kNomTube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
    else
      point = RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(kNomTube, AccesClientTubes, 0));
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, Attente, nullptr);
    Connecteur = New<TConnecteurServiceCommunication>(point, Attente,
                                                      RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
    Mesure = New<TMesureEnveloppe>();
    Connecteur->GetAbonnes()->Abonner(Mesure.get(), true);
    Interlocuteur = New<TInterlocuteurServiceCommunication>(
        serveur ? 1024 : 1, RefPtr<IConnecteurServiceCommunication>(Connecteur.get()), nullptr, false);
  }
  RefPtr<IInterlocuteur> Image() const {
    TypeInterlocuteurs cibles = Interlocuteur->GetCiblesConnectees();
    return cibles.size() == 1 ? cibles[0] : nullptr;
  }
  void FinMesure() {
    if (Mesure) Connecteur->GetAbonnes()->Desabonner(Mesure.get());
  }
  void Fermer() {
    if (Interlocuteur) Interlocuteur->Activer(false);
    if (Connecteur) Connecteur->Connecter(false);
    FinMesure();
    Interlocuteur = nullptr;
    Connecteur = nullptr;
    Mesure = nullptr;
    Attente = nullptr;
  }
};

void Recenser() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserInterfaceDistante<IServiceBench>();
}

// ---------------------------------------------------------------------------
// Children

// Serves until its client leaves; writes 'p' on `signal` once listening,
// then the size of the first enciphered request it received (4 bytes).
int ServirAppels(int signal) {
  Recenser();
  TApplication application;
  TServicesIdle idle;
  application.AddIdleHandler(TApplication::TIdleEvent(&idle, &TServicesIdle::SurIdle));
  TExtremite serveur;
  serveur.Creer(true);
  RefPtr<TServiceBenchCanal> service = New<TServiceBenchCanal>(serveur.Interlocuteur->GetListeProxies());
  serveur.Interlocuteur->Connecter(true);
  const char pret = 'p';
  if (::write(signal, &pret, 1) != 1) return 2;
  bool cle = false, tailleEcrite = false, vu = false;
  AttendreBoucle(
      serveur.Attente.get(),
      [&] {
        RefPtr<IInterlocuteur> image = serveur.Image();
        if (image && !cle) {
          TInterlocuteurServiceCommunication::AffecterChiffrementCanal(image.get(), kCleCanal);
          cle = vu = true;
        }
        if (!tailleEcrite && serveur.Mesure->Taille != 0) {
          const uint32_t taille = static_cast<uint32_t>(serveur.Mesure->Taille);
          tailleEcrite = ::write(signal, &taille, sizeof taille) == sizeof taille;
          serveur.FinMesure();
        }
        return vu && !image;
      },
      600000);
  serveur.Fermer();
  return vu ? 0 : 3;
}

// Echoes over `s`: first the two sizes, then for each request of the first
// size an answer of the second, until the parent closes its end.
bool LireTout(int s, void* tampon, size_t n) {
  auto* p = static_cast<char*>(tampon);
  while (n > 0) {
    const ssize_t lu = ::read(s, p, n);
    if (lu <= 0) return false;
    p += lu;
    n -= static_cast<size_t>(lu);
  }
  return true;
}

bool EcrireTout(int s, const void* tampon, size_t n) {
  auto* p = static_cast<const char*>(tampon);
  while (n > 0) {
    const ssize_t ecrit = ::write(s, p, n);
    if (ecrit <= 0) return false;
    p += ecrit;
    n -= static_cast<size_t>(ecrit);
  }
  return true;
}

int Echo(int s) {
  uint32_t tailles[2];
  if (!LireTout(s, tailles, sizeof tailles)) return 2;
  std::string requete(tailles[0], '\0'), reponse(tailles[1], 'r');
  while (LireTout(s, requete.data(), requete.size()))
    if (!EcrireTout(s, reponse.data(), reponse.size())) return 3;
  return 0;
}

// ---------------------------------------------------------------------------
// Parent

// One measured series: mean, median, 99th percentile and worst round trip
// (a wake-up lost until a poll interval would show in the tail).
struct TSerie {
  double Moyenne = 0, Mediane = 0, P99 = 0, Pire = 0;
};


struct TBanc {
  pid_t EnfantAppels = -1, EnfantEcho = -1;
  int SignalAppels = -1, SocketEcho = -1;
  size_t TailleRequete = 0, TailleReponse = 0;  // as the pipe carries them
  TApplication* Application = nullptr;
  TServicesIdle Idle;
  TExtremite Client;
  RefPtr<IServiceBench> Distant;
  std::string Requete, Reponse;
  TSerie Brut, Appel, Passage, Chiffrement;
  double CpuParAppel[4] = {}, SystemeParAppel[4] = {};  // parent main, parent thread, child main, child thread (us)
  String Erreur;

  bool Preparer() {
    Application = new TApplication;
    Application->AddIdleHandler(TApplication::TIdleEvent(&Idle, &TServicesIdle::SurIdle));
    Client.Creer(false);
    Client.Interlocuteur->Connecter(true);
    if (!AttendreBoucle(Client.Attente.get(), [&] { return Client.Image() != nullptr; }, 10000)) {
      Erreur = u"le serveur n'a pas été vu";
      return false;
    }
    RefPtr<IInterlocuteur> image = Client.Image();
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(image.get(), kCleCanal);
    image->PreparerProxies(nullptr);
    Distant = image->GetListeProxies()->GetService<IServiceBench>();
    if (!Distant) {
      Erreur = u"pas de proxy IServiceBench";
      return false;
    }
    // The server sets its key when it sees our image: the first calls may
    // come before it.
    int32_t compte = 0;
    for (int essai = 0;; ++essai) {
      try {
        if (Distant->Appeler(3, 4, u"Jean Dupont", compte) != u"Jean Dupont") {
          Erreur = u"réponse fausse";
          return false;
        }
        break;
      } catch (const Exception& e) {
        if (essai == 50) {
          Erreur = e.Message();
          return false;
        }
        AttendreBoucle(Client.Attente.get(), [] { return false; }, 20);
      }
    }
    uint32_t taille = 0;
    if (::read(SignalAppels, &taille, sizeof taille) != sizeof taille || Client.Mesure->Taille == 0) {
      Erreur = u"tailles des messages inconnues";
      return false;
    }
    Client.FinMesure();
    TailleRequete = taille + kLongueurMotTube;
    TailleReponse = Client.Mesure->Taille + kLongueurMotTube;
    const uint32_t tailles[2] = {static_cast<uint32_t>(TailleRequete), static_cast<uint32_t>(TailleReponse)};
    if (!EcrireTout(SocketEcho, tailles, sizeof tailles)) {
      Erreur = u"écho injoignable";
      return false;
    }
    Requete.assign(TailleRequete, 'q');
    Reponse.assign(TailleReponse, '\0');
    return true;
  }

  void Terminer(bool echec) {
    // A child that never saw us would wait for its client: stop it.
    if (echec && EnfantAppels > 0) ::kill(EnfantAppels, SIGTERM);
    Distant = nullptr;
    Client.Fermer();
    delete Application;
    Application = nullptr;
    if (SocketEcho >= 0) ::close(SocketEcho);
    for (pid_t enfant : {EnfantAppels, EnfantEcho}) {
      if (enfant <= 0) continue;
      int statut = 0;
      ::waitpid(enfant, &statut, 0);
      if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
        std::fprintf(stderr, "processus fils %d : fin anormale (%d)\n", static_cast<int>(enfant), statut);
    }
  }
};

TBanc* GBanc = nullptr;

// CPU time (user + system, in clock ticks) of a process's main thread and of
// its other threads (the communication thread), from /proc.
struct TTempsCpu {
  double Principal = 0, Autres = 0, SystemePrincipal = 0, SystemeAutres = 0;
};

TTempsCpu LireTempsCpu(pid_t pid) {
  TTempsCpu t;
  std::error_code erreur;
  const std::filesystem::path dossier = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& tache : std::filesystem::directory_iterator(dossier, erreur)) {
    FILE* f = std::fopen((tache.path() / "stat").c_str(), "r");
    if (!f) continue;
    char ligne[1024] = {};
    const size_t n = std::fread(ligne, 1, sizeof ligne - 1, f);
    std::fclose(f);
    ligne[n] = 0;
    // Fields after the command name (which may hold spaces): state is the 3rd,
    // utime the 14th, stime the 15th.
    const char* p = std::strrchr(ligne, ')');
    if (!p) continue;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) continue;
    const double ticks = static_cast<double>(utime + stime);
    if (tache.path().filename() == std::to_string(pid)) {
      t.Principal += ticks;
      t.SystemePrincipal += static_cast<double>(stime);
    } else {
      t.Autres += ticks;
      t.SystemeAutres += static_cast<double>(stime);
    }
  }
  return t;
}

void Chronometrer(benchmark::State& state, TSerie& serie, const std::function<void()>& allerRetour) {
  using Horloge = std::chrono::steady_clock;
  std::vector<float> durees;
  durees.reserve(1 << 20);
  const auto debut = Horloge::now();
  auto precedent = debut;
  for (auto _ : state) {
    allerRetour();
    const auto maintenant = Horloge::now();
    if (durees.size() < durees.capacity())
      durees.push_back(std::chrono::duration<float, std::micro>(maintenant - precedent).count());
    precedent = maintenant;
  }
  const std::chrono::duration<double, std::micro> ecoule = Horloge::now() - debut;
  if (state.iterations() == 0 || durees.empty()) return;
  serie.Moyenne = ecoule.count() / static_cast<double>(state.iterations());
  std::sort(durees.begin(), durees.end());
  serie.Mediane = durees[durees.size() / 2];
  serie.P99 = durees[durees.size() * 99 / 100];
  serie.Pire = durees.back();
  state.counters["us"] = serie.Moyenne;
  state.counters["us_p50"] = serie.Mediane;
  state.counters["us_p99"] = serie.P99;
  state.counters["us_max"] = serie.Pire;
}

void BM_AllerRetourSocketBrut(benchmark::State& state) {
  TBanc& b = *GBanc;
  Chronometrer(state, b.Brut, [&] {
    if (!EcrireTout(b.SocketEcho, b.Requete.data(), b.Requete.size()) ||
        !LireTout(b.SocketEcho, b.Reponse.data(), b.Reponse.size()))
      state.SkipWithError("écho interrompu");
  });
}
BENCHMARK(BM_AllerRetourSocketBrut);

void BM_AppelDeuxProcessus(benchmark::State& state) {
  TBanc& b = *GBanc;
  const String nom = u"Jean Dupont";
  int32_t compte = 0;
  const TTempsCpu parentAvant = LireTempsCpu(::getpid()), enfantAvant = LireTempsCpu(b.EnfantAppels);
  Chronometrer(state, b.Appel, [&] { benchmark::DoNotOptimize(b.Distant->Appeler(3, 4, nom, compte)); });
  const TTempsCpu parentApres = LireTempsCpu(::getpid()), enfantApres = LireTempsCpu(b.EnfantAppels);
  const double usParTick = 1e6 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    b.CpuParAppel[0] = (parentApres.Principal - parentAvant.Principal) * usParTick / n;
    b.CpuParAppel[1] = (parentApres.Autres - parentAvant.Autres) * usParTick / n;
    b.CpuParAppel[2] = (enfantApres.Principal - enfantAvant.Principal) * usParTick / n;
    b.CpuParAppel[3] = (enfantApres.Autres - enfantAvant.Autres) * usParTick / n;
    b.SystemeParAppel[0] = (parentApres.SystemePrincipal - parentAvant.SystemePrincipal) * usParTick / n;
    b.SystemeParAppel[1] = (parentApres.SystemeAutres - parentAvant.SystemeAutres) * usParTick / n;
    b.SystemeParAppel[2] = (enfantApres.SystemePrincipal - enfantAvant.SystemePrincipal) * usParTick / n;
    b.SystemeParAppel[3] = (enfantApres.SystemeAutres - enfantAvant.SystemeAutres) * usParTick / n;
  }
}
BENCHMARK(BM_AppelDeuxProcessus);

// The hand-off the call makes four times (each process's communication thread
// to its main thread and back): a thread sleeping in epoll_wait woken by an
// eventfd, as the completion port and the main thread's queue do. A round
// trip here is two hand-offs.
void BM_PassageEntreThreads(benchmark::State& state) {
  struct TCote {
    int Evenement = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int Epoll = ::epoll_create1(EPOLL_CLOEXEC);
    TCote() {
      epoll_event ev{};
      ev.events = EPOLLIN;
      ::epoll_ctl(Epoll, EPOLL_CTL_ADD, Evenement, &ev);
    }
    ~TCote() {
      ::close(Evenement);
      ::close(Epoll);
    }
    void Reveiller() const {
      const uint64_t un = 1;
      [[maybe_unused]] ssize_t n = ::write(Evenement, &un, sizeof un);
    }
    void Attendre() const {
      epoll_event ev{};
      uint64_t valeur = 0;
      while (::read(Evenement, &valeur, sizeof valeur) != sizeof valeur) ::epoll_wait(Epoll, &ev, 1, -1);
    }
  };
  TCote principal, secondaire;
  std::atomic<bool> fin{false};
  std::thread autre([&] {
    for (;;) {
      secondaire.Attendre();
      if (fin.load()) return;
      principal.Reveiller();
    }
  });
  Chronometrer(state, GBanc->Passage, [&] {
    secondaire.Reveiller();
    principal.Attendre();
  });
  fin.store(true);
  secondaire.Reveiller();
  autre.join();
}
BENCHMARK(BM_PassageEntreThreads);

// The cipher work of one call: the request and the response each enciphered
// on one side and deciphered on the other with the channel key (AES), bodies
// of the sizes the call's envelopes carry.
void BM_ChiffrementCanalParAppel(benchmark::State& state) {
  TBanc& b = *GBanc;
  RefPtr<IChiffreur> chiffreur = CreerChiffreurCanal(kCleCanal);
  // The ciphertext is at most one block longer than the clear text.
  const TBytes requete(b.TailleRequete - kLongueurMotTube - TailleEnteteEnveloppeCanal - 16, 0x5A);
  const TBytes reponse(b.TailleReponse - kLongueurMotTube - TailleEnteteEnveloppeCanal - 16, 0xA5);
  Chronometrer(state, b.Chiffrement, [&] {
    benchmark::DoNotOptimize(chiffreur->Dechiffrer(chiffreur->Chiffrer(requete)));
    benchmark::DoNotOptimize(chiffreur->Dechiffrer(chiffreur->Chiffrer(reponse)));
  });
}
BENCHMARK(BM_ChiffrementCanalParAppel);

}  // namespace

int main(int argc, char** argv) {
  // The pipes live under a folder of this run, never the user's.
  // mkdtemp replaces the template's last six characters with a unique suffix.
  std::string dossier = "/tmp/nv-bench-appel-" + std::string(6, 'X');
  char* modele = dossier.data();
  if (!::mkdtemp(modele)) return 1;
  ::setenv("NORVANE_ROOT", modele, 1);

  TBanc banc;
  GBanc = &banc;
  nvbench::Placer();  // inherited by both children and every thread
  // Both children before any thread exists.
  int paire[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0) return 1;
  banc.EnfantEcho = ::fork();
  if (banc.EnfantEcho == 0) {
    ::close(paire[0]);
    ::_exit(Echo(paire[1]));
  }
  ::close(paire[1]);
  banc.SocketEcho = paire[0];
  int signal[2];
  if (::pipe(signal) != 0) return 1;
  banc.EnfantAppels = ::fork();
  if (banc.EnfantAppels == 0) {
    ::close(signal[0]);
    ::close(banc.SocketEcho);
    ::_exit(ServirAppels(signal[1]));
  }
  ::close(signal[1]);
  banc.SignalAppels = signal[0];
  char pret = 0;
  int code = 0;
  Recenser();
  if (::read(banc.SignalAppels, &pret, 1) != 1 || !banc.Preparer()) {
    std::fprintf(stderr, "préparation impossible : %s\n", ToUtf8(banc.Erreur).c_str());
    code = 1;
  } else {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The figure that counts: the call and the raw round trip alternated.
    const String nom = u"Jean Dupont";
    int32_t compte = 0;
    bool echoInterrompu = false;
    const nvbench::TMesureAlternee alternes = nvbench::Alterner(
        nvbench::Blocs(40), 500, [&] { benchmark::DoNotOptimize(banc.Distant->Appeler(3, 4, nom, compte)); },
        banc.EnfantAppels,
        [&] {
          echoInterrompu |= !EcrireTout(banc.SocketEcho, banc.Requete.data(), banc.Requete.size()) ||
                            !LireTout(banc.SocketEcho, banc.Reponse.data(), banc.Reponse.size());
        },
        banc.EnfantEcho);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!echoInterrompu) {
      nvbench::ImprimerProfil("appel deux processus / aller-retour socket brut", alternes);
      nvbench::ImprimerRatio("appel deux processus / socket brut (médianes, blocs alternés)",
                             alternes.Propre.Mediane(), alternes.Ancre.Mediane(), "us");
    }
    std::printf("requête %zu octets, réponse %zu octets (sur le tube comme sur la socket)\n", banc.TailleRequete,
                banc.TailleReponse);
    const TSerie& brut = banc.Brut;
    const TSerie& appel = banc.Appel;
    const TSerie& passage = banc.Passage;
    std::printf("aller-retour (us)                  moyenne  médiane      p99     pire\n");
    for (const auto& [nom, serie] : {std::pair<const char*, const TSerie*>{"socket brut (2 traversées)  ", &brut},
                                     {"appel distant               ", &appel},
                                     {"entre threads (2 passages)  ", &passage},
                                     {"chiffrement d'un appel      ", &banc.Chiffrement}})
      std::printf("  %s %8.2f %8.2f %8.2f %8.1f\n", nom, serie->Moyenne, serie->Mediane, serie->P99, serie->Pire);
    if (brut.Moyenne > 0 && appel.Moyenne > 0) {
      std::printf("rapport appel / socket brut : %.2f (médianes : %.2f)\n", appel.Moyenne / brut.Moyenne,
                  appel.Mediane / brut.Mediane);
      if (passage.Mediane > 0)
        nvbench::ImprimerRatio("plancher 2 traversées + 4 passages / socket brut (médianes)",
                               brut.Mediane + 2 * passage.Mediane, brut.Mediane, "us");
      if (passage.Moyenne > 0) {
        // The call = the raw crossings + four hand-offs + the rest: the work of
        // both sides and the wake-ups the measured hand-offs do not count.
        const double reste = appel.Moyenne - brut.Moyenne - 2 * passage.Moyenne;
        std::printf(
            "décomposition : 2 traversées %.2f us + 4 passages de thread %.2f us + reste %.2f us (travail des deux "
            "côtés : marshalling, chiffrement, aiguillage, services, appels système ; réveils en plus)\n",
            brut.Moyenne, 2 * passage.Moyenne, reste);
        std::printf(
            "temps CPU par appel (us, dont noyau) : client thread principal %.1f (%.1f), client thread de "
            "communication %.1f (%.1f), serveur thread principal %.1f (%.1f), serveur thread de communication "
            "%.1f (%.1f)\n",
            banc.CpuParAppel[0], banc.SystemeParAppel[0], banc.CpuParAppel[1], banc.SystemeParAppel[1],
            banc.CpuParAppel[2], banc.SystemeParAppel[2], banc.CpuParAppel[3], banc.SystemeParAppel[3]);
        std::printf("plancher sans aucun travail (traversées + passages) : %.2f x le socket brut\n",
                    (brut.Moyenne + 2 * passage.Moyenne) / brut.Moyenne);
      }
    }
  }
  banc.Terminer(code != 0);
  ::close(banc.SignalAppels);
  std::error_code ignore;
  std::filesystem::remove_all(modele, ignore);
  return code;
}
