// Helpers of the main-thread tests: a scripted service, a scripted wait
// condition, and the application object set up as the program sets it up
// (an idle handler that runs the idle services).
#pragma once

#include <time.h>

#include <functional>

#include "foundation/system/ServicesApplication.h"
#include "platform/core/I_ConditionFinDAttente.h"
#include "platform/loop/Application.h"

namespace essai {

// A service whose step is a function (true when none is given).
class Service : public TServiceNorvaneNonReentrant {
 public:
  explicit Service(std::function<bool()> AEtape = nullptr) : FEtape(std::move(AEtape)) {}
  bool Executer() override {
    ++appels;
    return FEtape ? FEtape() : true;
  }
  int appels = 0;

 private:
  std::function<bool()> FEtape;
};

inline RefPtr<IServiceNorvane> EnService(const RefPtr<Service>& s) { return RefPtr<IServiceNorvane>(s.get()); }

// A condition driven by a function (never met when none is given).
class Condition : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit Condition(std::function<bool(bool, bool)> AReponse = nullptr)
      : TAvecInterfaces(true), FReponse(std::move(AReponse)) {}
  bool EstRemplie(bool AArret, bool ADepuisIdle) override {
    if (AArret) ++questionsArret;
    return FReponse ? FReponse(AArret, ADepuisIdle) : false;
  }
  int questionsArret = 0;

 private:
  std::function<bool(bool, bool)> FReponse;
};

// The application object with the program's idle handler: at each idle
// notification the idle services run, and the idle work is done only when
// they all answered true.
class Boucle {
 public:
  Boucle() { app.AddIdleHandler(TApplication::TIdleEvent(this, &Boucle::SurIdle)); }
  void SurIdle(TObject*, bool& ADone) { ADone = TServicesApplication::Invoquer(dsiIdle) && ADone; }
  TApplication app;
};

inline double TempsProcesseurMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

}  // namespace essai
