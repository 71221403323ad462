// The base of a long blocking treatment run in a secondary thread while the
// main loop keeps turning: a subclass creates and starts its thread, then
// registers the service as an idle service (InscrireServiceIdle). At the first
// idle pass after the thread has finished, the service unregisters itself,
// makes sure the thread has ended, hands its result to TraiterFinThread in the
// main thread, frees the thread and calls ApresTraitement.
//
// The service never keeps the loop awake. Switching it off while its thread
// runs blocks the main thread until the thread ends, then frees the thread
// without handling its result. Destroying it frees a thread still held.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/system/I_ServiceNorvane.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/system/ThreadClass.h"

class TServiceTraitementLongBloquantThreadSecondaire : public TAvecInterfaces<TObjetInterfacable, IServiceNorvane> {
  NV_CLASSE(TServiceTraitementLongBloquantThreadSecondaire, TObjetInterfacable);

 public:
  explicit TServiceTraitementLongBloquantThreadSecondaire(bool ALibererAZero = true)
      : TAvecInterfaces(ALibererAZero) {}
  ~TServiceTraitementLongBloquantThreadSecondaire() override;

  // Registers the service for dsiIdle, psiIndifferent, switched on.
  void InscrireServiceIdle();

  // Whether a thread is held.
  bool GetActif() override { return static_cast<bool>(FThread); }
  void SetActif(bool AActif) override;
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override { --FCompteurReentrance; }

 protected:
  // Handles the finished thread's result in the main thread; the thread
  // object still exists. An exception here still frees the thread, skips
  // ApresTraitement and leaves Executer.
  virtual void TraiterFinThread() = 0;
  // After the thread is freed.
  virtual void ApresTraitement() {}

  // The thread of the treatment, owned; the subclass creates and starts it.
  std::unique_ptr<TThread> FThread;

 private:
  int32_t FCompteurReentrance = 0;
};
