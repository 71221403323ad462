// The watch of one file rewritten by someone else, without polling the disk
// from the main thread.
//
// A secondary thread (TThreadNotificationsFichier) waits on the folder's
// change notification and, at each change, compares the file's last-write
// time with the last one it saw (0 for a missing file, so a deletion and a
// re-creation count as changes); a real change raises a flag and wakes the
// main thread. The watcher (TSurveillantModificationFichier), an idle service
// of the main thread, turns the flag into SurModificationFichier, reports a
// failed thread through SurErreurSurveillance, and starts a new thread 60 s
// after such a failure (and again 60 s after each new failure). Changes that
// arrive between two idle passes are reported once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/system/ServicesApplication.h"
#include "foundation/system/NVThread.h"
#include "platform/core/DateTime.h"

struct ITraitementSurModificationFichier : IInterface {
  NV_IID("{F9C0B44C-F326-4FCD-92A9-3C487FFD629D}", IInterface);
  virtual void SurModificationFichier(const String& ANomFichier) = 0;
  // The watching thread stopped on `AErreur`, which belongs to the thread:
  // it must not be kept.
  virtual void SurErreurSurveillance(const String& ANomFichier, const Exception& AErreur) = 0;
};

struct IServiceNorvaneSurveillantModificationFichier : IServiceNorvane {
  NV_IID("{FD275EEC-342D-4AD1-BDD2-385D62B09594}", IServiceNorvane);
  // Drops the reference to the treatment; Executer does nothing afterwards.
  virtual void LibererTraitement() = 0;
};

class TThreadNotificationsFichier : public TNVThread {
 public:
  // Raises the internal error naming "CreateEvent" when the end event cannot be made.
  TThreadNotificationsFichier(const String& ANomFichier, uint32_t AFlagNotifications);
  ~TThreadNotificationsFichier() override;

  // Asks the thread to end and waits for it without limit.
  void Arreter();
  // Set by the thread at each real change; read and cleared by the main thread.
  std::atomic<bool> FFichierModifie{false};

 protected:
  void Execute() override;
  void TerminatedSet() override;

 private:
  const String FNomFichier;
  HANDLE FEventFinThreadPrincipal = 0;
  TDateTime FLastWriteTime = 0;
  const uint32_t FFlagNotifications;
};

// Milliseconds of a monotonic clock; the tick count unless a test gives another.
using TypeHorlogeSurveillance = std::function<int64_t()>;

class TSurveillantModificationFichier
    : public TAvecInterfaces<TServiceNorvaneNonReentrant, IServiceNorvaneSurveillantModificationFichier> {
  NV_CLASSE(TSurveillantModificationFichier, TServiceNorvaneNonReentrant);

 public:
  // Starts the watching thread at once. `AFlagNotifications`: the change
  // kinds to watch (FILE_NOTIFY_CHANGE_*; the settings files pass
  // FILE_NOTIFY_CHANGE_LAST_WRITE).
  TSurveillantModificationFichier(const String& ANomFichier, RefPtr<ITraitementSurModificationFichier> ATraitement,
                                  uint32_t AFlagNotifications, TypeHorlogeSurveillance AHorloge = nullptr);
  ~TSurveillantModificationFichier() override;

  // IServiceNorvane through the non-re-entrant base.
  bool GetActif() override { return TServiceNorvaneNonReentrant::GetActif(); }
  void SetActif(bool AActif) override { TServiceNorvaneNonReentrant::SetActif(AActif); }
  bool Entrer() override { return TServiceNorvaneNonReentrant::Entrer(); }
  void Sortir() override { TServiceNorvaneNonReentrant::Sortir(); }
  // Always true: the watcher never keeps the loop awake.
  bool Executer() override;
  void LibererTraitement() override { FTraitement = nullptr; }

  const String& NomFichier() const { return FNomFichier; }

 private:
  void DemarrerThread();

  std::unique_ptr<TThreadNotificationsFichier> FThread;
  RefPtr<ITraitementSurModificationFichier> FTraitement;
  String FNomFichier;
  int64_t FEcheanceRelance = 0;
  uint32_t FFlagNotifications;
  TypeHorlogeSurveillance FHorloge;
};
