/*
 * Presents several attachment points as one by remembering in FCanaux which part opened each
 * channel. OuvrirCanal picks a part and adds the entry, ValiderOuvertureCanal marks the opening as
 * over, and FermerCanal removes the entry. Validation and closing look the part up there, so they
 * work only for a handle that OuvrirCanal recorded.
 */
#include "communication/channels/PointDAttacheServeurCompose.h"

#include <utility>

#include "platform/core/Exception.h"

TPointDAttacheServeurCompose::TPointDAttacheServeurCompose(
    std::vector<RefPtr<IPointDAttacheCanauxCommunication>> AParties)
    : TAvecInterfaces(true), FParties(std::move(AParties)) {
  if (FParties.empty()) throw Exception(u"Aucun point d'attache à composer.");
  FModeMessage = FParties.front()->GetModeMessage();
  for (const auto& partie : FParties)
    if (partie->GetModeMessage() != FModeMessage)
      throw Exception(u"Les points d'attache composés ne transmettent pas les messages de la même façon.");
}

DWORD TPointDAttacheServeurCompose::Initialiser(HANDLE APortTerminaison) {
  for (const auto& partie : FParties)
    if (DWORD code = partie->Initialiser(APortTerminaison); code != 0) return code;
  return 0;
}

// Goes on after a failure, so that one part's error does not leave the following parts running.
DWORD TPointDAttacheServeurCompose::Finaliser() {
  DWORD premiere = 0;
  for (const auto& partie : FParties)
    if (DWORD code = partie->Finaliser(); code != 0 && premiere == 0) premiere = code;
  return premiere;
}

DWORD TPointDAttacheServeurCompose::OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped,
                                                uint8_t* ATampon, HANDLE& ACanal) {
  // An opening whose operation has ended is about to be validated (or
  // closed): its part needs a new one.
  std::vector<size_t> enCours(FParties.size(), 0);
  // With two parts, the first opening goes to part 0 and the second to part 1. When the opening of
  // part 1 ends, the counts are {1, 0} and the next one goes to part 1 again.
  for (const auto& [canal, etat] : FCanaux)
    if (etat.Ouverture && etat.Overlapped && !HasOverlappedIoCompleted(etat.Overlapped)) ++enCours[etat.Partie];
  size_t partie = 0;
  for (size_t i = 1; i < enCours.size(); ++i)
    if (enCours[i] < enCours[partie]) partie = i;
  const DWORD code = FParties[partie]->OuvrirCanal(APortTerminaison, APtrOverlapped, ATampon, ACanal);
  // Recorded whatever the code: a part can hand out a handle and still return an error, and
  // FermerCanal must then find its part.
  if (ACanal != INVALID_HANDLE_VALUE) {
    TypeCanal etat;
    etat.Partie = partie;
    // A start that did not stay pending has ended already.
    etat.Overlapped = code == ERROR_IO_PENDING ? APtrOverlapped : nullptr;
    FCanaux[ACanal] = etat;
  }
  return code;
}

bool TPointDAttacheServeurCompose::ValiderOuvertureCanal(HANDLE ACanal, String& ANom) {
  auto it = FCanaux.find(ACanal);
  if (it == FCanaux.end()) return false;
  // The OVERLAPPED belongs to the caller's operation, so the pointer is dropped here before a
  // later count in OuvrirCanal could read it.
  it->second.Ouverture = false;
  it->second.Overlapped = nullptr;
  return FParties[it->second.Partie]->ValiderOuvertureCanal(ACanal, ANom);
}

DWORD TPointDAttacheServeurCompose::FermerCanal(HANDLE ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  auto it = FCanaux.find(ACanal);
  if (it == FCanaux.end()) return ERROR_INVALID_HANDLE;
  const size_t partie = it->second.Partie;
  // The part's index is copied first, as erasing invalidates the iterator. The entry goes before
  // the handle is closed, so a reused handle value never meets an old entry.
  FCanaux.erase(it);
  return FParties[partie]->FermerCanal(ACanal);
}
