// A service side for the communication thread in tests: a wake-up, a
// subscriber that records every event, and a pump that collects events.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "communication/channels/ThreadCommunication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/SleepPlace.h"

namespace nvtest {

class TReveilTest : public TAvecInterfaces<TObjetInterfacable, IReveilThread> {
 public:
  TReveilTest() : TAvecInterfaces(false) {}
  void Reveiller() override {
    std::lock_guard lock(mutex_);
    reveille_ = true;
    ++nbReveils_;
    cv_.notify_all();
  }
  bool Attendre(int ms) {
    std::unique_lock lock(mutex_);
    bool ok = cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return reveille_; });
    reveille_ = false;
    return ok;
  }
  int NbReveils() {
    std::lock_guard lock(mutex_);
    return nbReveils_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool reveille_ = false;
  int nbReveils_ = 0;
};

// A wake-up whose thread sleeps in a place of its own (TSleeper): the
// communication thread leaves the reading of its channels to its sleeps.
class TReveilVeille : public TAvecInterfaces<TObjetInterfacable, IReveilThread, ILieuSommeilThread> {
 public:
  TReveilVeille() : TAvecInterfaces(false) {}
  void Reveiller() override {
    nbReveils_.fetch_add(1);
    sommeil_.Wake();
  }
  TSleepPlace* LieuSommeil() override { return &sommeil_.Place(); }
  // False when the time ran out with nothing.
  bool Attendre(int ms) { return sommeil_.Sleep(ms); }
  int NbReveils() const { return nbReveils_.load(); }

 private:
  TSleeper sommeil_;
  std::atomic<int> nbReveils_{0};
};

struct Evenement {
  enum Genre { Init, Ouverture, Fermeture, Reception, Envoi, Diffusion, Trace, Erreur } genre = Init;
  HANDLE canal = INVALID_HANDLE_VALUE;
  String texte;
  TBytes donnees;
  uint32_t id = 0;
};

class TAbonneTest : public TAvecInterfaces<TObjetInterfacable, IAbonneSequenceurCommunication> {
 public:
  TAbonneTest() : TAvecInterfaces(false) {}
  void TraiterFinInitialisation() override { Ajouter(Evenement::Init); }
  void TraiterOuvertureCanal(HANDLE c, const String& n) override { Ajouter(Evenement::Ouverture, c, n); }
  void TraiterFermetureCanal(HANDLE c) override { Ajouter(Evenement::Fermeture, c); }
  void TraiterReceptionDonnees(HANDLE c, TBytes& d) override {
    Ajouter(Evenement::Reception, c, {}, std::move(d));
    d.clear();
  }
  void TraiterEnvoiDonnees(HANDLE c, uint32_t id) override { Ajouter(Evenement::Envoi, c, {}, {}, id); }
  void TraiterDiffusionParametre(HANDLE c, RefPtr<IInterface>) override { Ajouter(Evenement::Diffusion, c); }
  void TraiterTrace(const String& t) override { Ajouter(Evenement::Trace, INVALID_HANDLE_VALUE, t); }
  void TraiterErreur(HANDLE c, const String& e) override { Ajouter(Evenement::Erreur, c, e); }

  void Ajouter(Evenement::Genre g, HANDLE c = INVALID_HANDLE_VALUE, String t = {}, TBytes d = {}, uint32_t id = 0) {
    Evenement e;
    e.genre = g;
    e.canal = c;
    e.texte = std::move(t);
    e.donnees = std::move(d);
    e.id = id;
    evenements.push_back(std::move(e));
  }

  int Compter(Evenement::Genre g) const {
    int n = 0;
    for (auto& e : evenements) n += e.genre == g;
    return n;
  }
  const Evenement* Premier(Evenement::Genre g) const {
    for (auto& e : evenements)
      if (e.genre == g) return &e;
    return nullptr;
  }
  std::vector<Evenement> evenements;
};

// The service's side of one communication thread. With `veille`, the
// service's thread sleeps in a place of its own, which the communication
// thread hands its loop over to.
class ServiceTest {
 public:
  ServiceTest(RefPtr<IPointDAttacheCanauxCommunication> point, bool encapsuler, bool veille = false) : veille_(veille) {
    RefPtr<IReveilThread> r = veille ? RefPtr<IReveilThread>(&reveilVeille) : RefPtr<IReveilThread>(&reveil);
    thread = std::make_unique<TThreadCommunication>(r, std::move(point), encapsuler);
    thread->Start();
  }
  ~ServiceTest() { Arreter(); }

  // Collects events until `fin` holds or `ms` pass; answers `fin()`.
  bool Pomper(const std::function<bool()>& fin, int ms = 10000) {
    auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      Collecter();
      if (fin()) return true;
      auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
      if (reste.count() <= 0) return false;
      Attendre(static_cast<int>(std::min<long long>(reste.count(), 100)));
    }
  }
  // The service thread's sleep, until a wake-up, its own work or `ms`.
  bool Attendre(int ms) { return veille_ ? reveilVeille.Attendre(ms) : reveil.Attendre(ms); }
  void Collecter() {
    TPileObjetsEmpilables pile;
    thread->RecupererParamPourService(pile);
    TObjetEmpilable* o = nullptr;
    while (pile.TryDepiler(o)) {
      std::unique_ptr<TParamPourServiceCommunication> p(static_cast<TParamPourServiceCommunication*>(o));
      p->InvoquerAbonne(&abonne);
    }
  }
  void Arreter() {
    if (!thread) return;
    thread->DemanderArret(true);
    thread->WaitFor();
    Collecter();
    thread->AnnulerParamDeService(&abonne);
    thread.reset();
  }

  TReveilTest reveil;
  TReveilVeille reveilVeille;
  TAbonneTest abonne;
  std::unique_ptr<TThreadCommunication> thread;

 private:
  bool veille_;
};

inline TBytes Octets(size_t n, uint8_t graine = 1) {
  TBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(graine + i * 7);
  return b;
}

}  // namespace nvtest
