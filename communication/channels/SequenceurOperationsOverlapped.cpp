/*
 * Implements a single-threaded completion loop over one port, with a map finding each operation by
 * its OVERLAPPED address. Etape chooses how long to wait, reads at most one packet and routes it
 * by address; Boucler repeats this until the map is empty. Timed operations sit both in the map,
 * which owns them, and in a list of moments that only borrows the pointers, so the two must change
 * together.
 */
#include "communication/channels/SequenceurOperationsOverlapped.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/Horloges.h"
#include "foundation/system/NVThread.h"
#include "platform/system/Ticks.h"

TSequenceurOperationsOverlapped::TSequenceurOperationsOverlapped() {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 1);
  if (port == 0) throw CreerExceptionDerniereErreurWindows(SErreurInterneAppelSysteme, u"CreateIoCompletionPort");
  FPortTerminaison = port;
}

TSequenceurOperationsOverlapped::~TSequenceurOperationsOverlapped() {
  if (FPortTerminaison != INVALID_HANDLE_VALUE) CloseHandle(FPortTerminaison);
  // Operations are freed without Terminer being called. FEcheances holds the same pointers, so it
  // is only cleared.
  for (auto& [ptr, param] : FDicParamOperations) delete param;
  FDicParamOperations.clear();
  FEcheances.clear();
}

void TSequenceurOperationsOverlapped::AjouterParamOperation(TParamOperationOverlapped* AParam) {
  FDicParamOperations[AParam->PtrOverlapped()] = AParam;
}

void TSequenceurOperationsOverlapped::EnleverParamOperation(TParamOperationOverlapped* AParam) {
  FDicParamOperations.erase(AParam->PtrOverlapped());
  if (!FEcheances.empty())
    std::erase_if(FEcheances, [AParam](const auto& AEcheance) { return AEcheance.second == AParam; });
}

void TSequenceurOperationsOverlapped::AjouterParamEcheance(TParamOperationOverlapped* AParam, uint64_t ADelaiMs) {
  // Pending: no packet comes for it, and it is not completed as a start
  // that finished at once.
  AParam->FCodeDebut = ERROR_IO_PENDING;
  AjouterParamOperation(AParam);
  // The moment is absolute: a delay of 300 registered at tick 10000 falls due at 10300, however
  // many turns the loop makes meanwhile.
  FEcheances.emplace_back(GetTickCount64() + ADelaiMs, AParam);
}

void TSequenceurOperationsOverlapped::SignalerPtrOverlapped(OVERLAPPED* APtrOverlapped) {
  PostQueuedCompletionStatus(FPortTerminaison, 0, 0, APtrOverlapped);
}

void TSequenceurOperationsOverlapped::SignalerCommandes() {
  if (FParamCommandes) SignalerParamOperation(FParamCommandes);
}

void TSequenceurOperationsOverlapped::DetruireParamCommandes() {
  delete FParamCommandes;
  FParamCommandes = nullptr;
}

void TSequenceurOperationsOverlapped::TraiterOverlappedInconnu(OVERLAPPED*, DWORD, DWORD) {}

void TSequenceurOperationsOverlapped::TerminerOperation(TParamOperationOverlapped* AParam, DWORD ACodeErreur,
                                                         DWORD ANbOctets) {
  // Removal reads the operation's key, so it must precede the freeing; it also leaves no dangling
  // entry if Terminer throws.
  EnleverParamOperation(AParam);
  std::unique_ptr<TParamOperationOverlapped> garde(AParam);
  if (!AParam->FOperationAnnulee) AParam->Terminer(ACodeErreur, ANbOctets);
}

void TSequenceurOperationsOverlapped::Boucler() {
  const DWORD attente = DelaiAttenteWindows(FAttenteMax);
  while (!FDicParamOperations.empty()) Etape(attente);
}

bool TSequenceurOperationsOverlapped::Etape(DWORD ADelai, bool AFileSeule) {
  DWORD delai = ADelai;
  TParamOperationOverlapped* selection = nullptr;
  // One operation not pending at its start is enough to make the wait zero. It is completed only
  // if the port returns nothing, so queued packets go first.
  for (auto& [ptr, param] : FDicParamOperations) {
    if (param->FCodeDebut != ERROR_IO_PENDING) {
      selection = param;
      delai = 0;
      break;
    }
  }
  // The nearest moment shortens the wait.
  TParamOperationOverlapped* echeance = nullptr;
  uint64_t moment = 0;
  for (const auto& [instant, param] : FEcheances) {
    if (!echeance || instant < moment) {
      echeance = param;
      moment = instant;
    }
  }
  bool attenteEcourtee = false;
  if (echeance && !selection) {
    const uint64_t maintenant = GetTickCount64();
    // A moment already passed gives 0 instead of wrapping round, and the cap keeps a very long
    // remainder from being read as INFINITE. With 300 ms left and a wait of 1000, the wait becomes
    // 300.
    const uint64_t reste = std::min<uint64_t>(moment > maintenant ? moment - maintenant : 0, INFINITE - 1);
    if (delai == INFINITE || reste < delai) {
      delai = static_cast<DWORD>(reste);
      attenteEcourtee = true;
    }
  }
  DWORD nbOctets = 0;
  uintptr_t cle = 0;
  OVERLAPPED* overlapped = nullptr;
  const bool recu = AFileSeule ? GetQueuedCompletionPacket(FPortTerminaison, &nbOctets, &cle, &overlapped)
                               : GetQueuedCompletionStatus(FPortTerminaison, &nbOctets, &cle, &overlapped, delai);
  // A failure that still returns an OVERLAPPED belongs to that operation, which receives the code;
  // without one, it concerns the wait itself.
  const DWORD code = recu ? ERROR_SUCCESS : GetLastError();
  if (overlapped) {
    auto it = FDicParamOperations.find(overlapped);
    if (it != FDicParamOperations.end())
      TerminerOperation(it->second, code, nbOctets);
    else if (FParamCommandes && overlapped == FParamCommandes->PtrOverlapped())
      FParamCommandes->Terminer(code, nbOctets);
    else
      TraiterOverlappedInconnu(overlapped, code, nbOctets);
    return true;
  }
  if (code == WAIT_TIMEOUT) {
    if (selection) {
      TerminerOperation(selection, selection->FCodeDebut, selection->FNbOctetsDebut);
      return true;
    }
    // The clock is read again because the wait may end early. This also serves Etape(0), where a
    // due moment shortens nothing (0 is not below 0) yet must complete.
    if (echeance && GetTickCount64() >= moment) {
      TerminerOperation(echeance, ERROR_SUCCESS, 0);
      return true;
    }
    // A wait cut short for a moment not reached yet is no tick.
    if (attenteEcourtee || ADelai == 0 || !FParamCommandes) return false;
    // Called directly, not through TerminerOperation, so the command object survives for later
    // ticks.
    FParamCommandes->Terminer(WAIT_TIMEOUT, 0);
    return true;
  }
  if (code != ERROR_SUCCESS)
    throw CreerExceptionErreurWindowsRes(SErreurInterneAppelSysteme, code, u"GetQueuedCompletionStatus");
  // Reached when a packet carries a null OVERLAPPED: it is consumed, but nothing runs.
  return false;
}
