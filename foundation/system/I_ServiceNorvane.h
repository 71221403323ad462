// A piece of work that the main thread runs while the main loop is idle: at
// every idle pass (dsiIdle), or only when that pass would otherwise sleep
// (dsiBouclePrincApp, asked through the main loop's wait condition). A
// service is switched on and off, is protected against re-entry by nested
// message loops (Entrer/Sortir), and answers after each step whether it has
// finished: a service that has not keeps the loop awake.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"

enum TypeDeclenchementServiceNorvane : uint8_t {
  dsiBouclePrincApp = 0,
  dsiIdle = 1,
};

enum TypePrioriteServiceNorvane : uint8_t {
  psiEnPremier = 0,
  psiIndifferent = 1,
  psiEnDernier = 2,
};

struct IServiceNorvane : IInterface {
  NV_IID("{C38C1CA2-5B3E-461A-8F56-2176CEEED9C7}", IInterface);
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  // One step of the work; true when nothing more is to be done for now,
  // false to be called again without the loop sleeping.
  virtual bool Executer() = 0;
  // True, marking the service as running, when it may run now; false when it
  // is already running (a call from a nested message loop).
  virtual bool Entrer() = 0;
  // Ends the run that Entrer allowed.
  virtual void Sortir() = 0;
};
