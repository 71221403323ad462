// Whether this process runs as one of the product's services, and, for a
// server program that does, its state: the status handle, the status it
// reports, its worker thread, why it stops, and the thread that repeats a
// pending status while a long step goes on.
//
// The console never runs as a service: it creates no state, and for it
// `EstLance` reads the command line ("-svc" or "/svc", any case).
#pragma once

#include <cstdint>
#include <memory>

#include "application/winservices/ServiceControlManager.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/system/ServiceManager.h"
#include "platform/system/ThreadClass.h"

// Repeats a pending status (its check point one higher each second) until its
// deadline, a failed report, or its end event.
class TThreadSignalementStatusEnCours : public TThread {
 public:
  // `ATickcountMax`: the deadline on the tick-count scale (ms).
  TThreadSignalementStatusEnCours(SERVICE_STATUS_HANDLE AHServiceStatus, const SERVICE_STATUS_PROCESS& AServiceStatus,
                                  int64_t ATickcountMax);
  ~TThreadSignalementStatusEnCours() override;
  // Sets the end event and waits for the thread's end.
  void Arreter();
  // Reports made so far (the tests read it).
  int32_t NombreSignalements() const { return FNombreSignalements.load(); }

 protected:
  void Execute() override;

 private:
  HANDLE FEvenementFinSignalementStatusEnCours;
  SERVICE_STATUS_HANDLE FHServiceStatus;
  SERVICE_STATUS_PROCESS FServiceStatus;
  int64_t FTickcountMax;
  std::atomic<int32_t> FNombreSignalements{0};
};

// The state of a process that runs as a service.
struct TEtatServiceNT {
  bool LanceCommeService = false;
  SERVICE_STATUS_HANDLE HandleStatus = 0;
  SERVICE_STATUS_PROCESS Status;
  TThread* ThreadService = nullptr;  // owned
  TypeRaisonArretServiceNT RaisonArret = RA_NonSpecifiee;
  TThreadSignalementStatusEnCours* ThreadSignalement = nullptr;  // owned
};

class TSingletonServiceNTNorvane : public TClasseFinalisable {
 public:
  // The state's flag when a state exists; otherwise whether one of the
  // command-line arguments is "-svc" or "/svc" without regard to case.
  static bool EstLance();
  // A server program that runs as a service gives its state here (taken
  // over: its threads are freed by the stop report).
  static void DefinirEtat(std::unique_ptr<TEtatServiceNT> AEtat);
  static TEtatServiceNT* Etat();
  // When a status handle exists: stops the status-repeat thread, reports the
  // service stopped with the code of the stop reason, waits at most 5 s for
  // the worker thread and frees it.
  static void SignalerArretService();
  // At the singleton's finalisation: the configured slowdown, then the stop
  // report, then the state released.
  static void Finaliser();
};

// The service-specific exit code of each stop reason.
uint32_t CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison);
