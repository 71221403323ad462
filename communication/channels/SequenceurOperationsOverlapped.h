// The single-threaded completion loop on which every channel runs.
//
// A TSequenceurOperationsOverlapped owns one completion port and the
// overlapped operations still in flight, keyed by their OVERLAPPED address.
// Boucler waits on the port and hands each completion to the operation that
// started it (which is then freed), until no operation is left. Other threads
// reach the loop only by posting to the port (the Signaler... operations):
// the command object runs in the loop's thread, and a maximum wait
// (AttenteMax) makes it tick with code 258 (WAIT_TIMEOUT). An operation may
// also wait for a moment instead of a packet (AjouterParamEcheance): the loop
// shortens its wait to the nearest such moment and completes the operation
// then, with code 0; it keeps the loop alive like any other.
//
// Guarantees: an operation is completed once, through Terminer, unless its
// channel was closed (FOperationAnnulee), and always freed, also when
// Terminer raises; an operation whose start did not leave it pending (code
// other than 997) is completed even though no packet ever comes for it.
#pragma once

#include <atomic>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/io/CompletionPort.h"

// One overlapped operation in flight.
class TParamOperationOverlapped {
 public:
  TParamOperationOverlapped() : FPtrOverlapped(&FOverlapped) {}
  TParamOperationOverlapped(const TParamOperationOverlapped&) = delete;
  TParamOperationOverlapped& operator=(const TParamOperationOverlapped&) = delete;
  virtual ~TParamOperationOverlapped() = default;

  // Once, when the operation completes: the Windows code (0 = success) and
  // the bytes transferred.
  virtual void Terminer(DWORD ACodeErreur, DWORD ANbOctets) = 0;

  DWORD CodeDebut() const { return FCodeDebut; }
  DWORD NbOctetsDebut() const { return FNbOctetsDebut; }
  bool OperationAnnulee() const { return FOperationAnnulee; }
  OVERLAPPED* PtrOverlapped() const { return FPtrOverlapped; }

  OVERLAPPED FOverlapped{};
  DWORD FCodeDebut = 0;       // 0 finished at once, 997 in flight, else failed at start
  DWORD FNbOctetsDebut = 0;
  bool FOperationAnnulee = false;
  OVERLAPPED* const FPtrOverlapped;
};

class TSequenceurOperationsOverlapped {
 public:
  // Raises "Erreur interne (CreateIoCompletionPort, 0x...) : ..." when the
  // port cannot be created.
  TSequenceurOperationsOverlapped();
  TSequenceurOperationsOverlapped(const TSequenceurOperationsOverlapped&) = delete;
  TSequenceurOperationsOverlapped& operator=(const TSequenceurOperationsOverlapped&) = delete;
  // Closes the port, then frees the operations still registered (their
  // handles are closed by then, or no longer served by any loop).
  virtual ~TSequenceurOperationsOverlapped();

  void AjouterParamOperation(TParamOperationOverlapped* AParam);
  // Also forgets the moment of an operation registered with AjouterParamEcheance.
  void EnleverParamOperation(TParamOperationOverlapped* AParam);
  // Registers an operation that no packet completes: the loop completes it
  // with code 0 once `ADelaiMs` ms have passed, unless it is removed first.
  void AjouterParamEcheance(TParamOperationOverlapped* AParam, uint64_t ADelaiMs);
  bool EcheanceEnAttente() const { return !FEcheances.empty(); }

  // Posting to the port: the only operations other threads may use.
  void SignalerPtrOverlapped(OVERLAPPED* APtrOverlapped);
  void SignalerParamOperation(TParamOperationOverlapped* AParam) { SignalerPtrOverlapped(AParam->PtrOverlapped()); }
  void SignalerCommandes();

  // Runs completions until no operation is in flight. A failed wait raises
  // "Erreur interne (GetQueuedCompletionStatus, ...)"; an exception of a
  // handler leaves at once.
  void Boucler();
  // One turn of Boucler: waits at most `ADelai` ms (INFINITE: no limit, 0:
  // not at all) for one completion and runs it, or completes an operation
  // that finished at its start when nothing else comes; a wait that ran out
  // gives the command object its tick (code 258), unless it was a mere look
  // (`ADelai` 0). With `AFileSeule`, only a packet already queued is taken
  // (the handles are not looked at). A moment of AjouterParamEcheance
  // shortens the wait (without a tick when it ends it) and completes its
  // operation once reached. False when nothing was run.
  bool Etape(DWORD ADelai, bool AFileSeule = false);

  void DetruireParamCommandes();

  HANDLE PortTerminaison() const { return FPortTerminaison; }
  TParamOperationOverlapped* ParamCommandes() const { return FParamCommandes; }
  // The command object belongs to the sequencer once set (DetruireParamCommandes frees it).
  void SetParamCommandes(TParamOperationOverlapped* AParam) { FParamCommandes = AParam; }
  int64_t AttenteMax() const { return FAttenteMax; }
  // Takes effect at the next Boucler; 0 or less: no limit.
  void SetAttenteMax(int64_t AValeur) { FAttenteMax = AValeur; }
  size_t NbOperations() const { return FDicParamOperations.size(); }

 protected:
  // A completion nobody registered; nothing here.
  virtual void TraiterOverlappedInconnu(OVERLAPPED* APtrOverlapped, DWORD ACodeErreur, DWORD ANbOctets);

  // Removes, runs unless cancelled, frees.
  void TerminerOperation(TParamOperationOverlapped* AParam, DWORD ACodeErreur, DWORD ANbOctets);

  HANDLE FPortTerminaison = INVALID_HANDLE_VALUE;
  TParamOperationOverlapped* FParamCommandes = nullptr;
  int64_t FAttenteMax = 0;
  std::unordered_map<OVERLAPPED*, TParamOperationOverlapped*> FDicParamOperations;
  // The operations of AjouterParamEcheance (also in FDicParamOperations)
  // and their moment (GetTickCount64); a few at most.
  std::vector<std::pair<uint64_t, TParamOperationOverlapped*>> FEcheances;
  // Writes started and not ended, kept by the derived sequencer's write
  // operations (here, so that it outlives the operations freed by this
  // class's destructor); read by other threads.
  std::atomic<int32_t> FEcrituresEnCours{0};
};
