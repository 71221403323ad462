#include "communication/channels/SequenceurOperationsOverlapped.h"

#include <memory>
#include <vector>

#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/Horloges.h"
#include "foundation/system/NVThread.h"

TSequenceurOperationsOverlapped::TSequenceurOperationsOverlapped() {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 1);
  if (port == 0) throw CreerExceptionDerniereErreurWindows(SErreurInterneAppelSysteme, u"CreateIoCompletionPort");
  FPortTerminaison = port;
}

TSequenceurOperationsOverlapped::~TSequenceurOperationsOverlapped() {
  if (FPortTerminaison != INVALID_HANDLE_VALUE) CloseHandle(FPortTerminaison);
  for (auto& [ptr, param] : FDicParamOperations) delete param;
  FDicParamOperations.clear();
}

void TSequenceurOperationsOverlapped::AjouterParamOperation(TParamOperationOverlapped* AParam) {
  FDicParamOperations[AParam->PtrOverlapped()] = AParam;
}

void TSequenceurOperationsOverlapped::EnleverParamOperation(TParamOperationOverlapped* AParam) {
  FDicParamOperations.erase(AParam->PtrOverlapped());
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
  for (auto& [ptr, param] : FDicParamOperations) {
    if (param->FCodeDebut != ERROR_IO_PENDING) {
      selection = param;
      delai = 0;
      break;
    }
  }
  DWORD nbOctets = 0;
  uintptr_t cle = 0;
  OVERLAPPED* overlapped = nullptr;
  const bool recu = AFileSeule ? GetQueuedCompletionPacket(FPortTerminaison, &nbOctets, &cle, &overlapped)
                               : GetQueuedCompletionStatus(FPortTerminaison, &nbOctets, &cle, &overlapped, delai);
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
    if (ADelai == 0 || !FParamCommandes) return false;
    FParamCommandes->Terminer(WAIT_TIMEOUT, 0);
    return true;
  }
  if (code != ERROR_SUCCESS)
    throw CreerExceptionErreurWindowsRes(SErreurInterneAppelSysteme, code, u"GetQueuedCompletionStatus");
  return false;
}
