// One server made of several server attachment points (a named pipe and a
// TCP socket, say): the channels of all of them run on one sequencer, so one
// communication service, and the interlocutor above it, serves the clients of
// every point alike.
//
// Each opening goes to the part with the fewest openings in flight (the
// first on a tie): as the sequencer keeps as many openings in flight as it
// started, every part keeps one waiting for its next client (the sequencer
// starts two, one per part of a pair). An opening counts as in flight from
// its start until its overlapped operation has ended. The parts' channels are
// validated and closed by the part that opened them. The parts must agree on
// the message mode.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "foundation/objects/ObjetInterfacable.h"

class TPointDAttacheServeurCompose : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  // Raises when the list is empty or the parts disagree on the message mode.
  explicit TPointDAttacheServeurCompose(std::vector<RefPtr<IPointDAttacheCanauxCommunication>> AParties);

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  // Every part; the first error (the parts after it are not prepared).
  DWORD Initialiser(HANDLE APortTerminaison) override;
  // Every part; the first error.
  DWORD Finaliser() override;
  DWORD OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon, HANDLE& ACanal) override;
  bool ValiderOuvertureCanal(HANDLE ACanal, String& ANom) override;
  DWORD FermerCanal(HANDLE ACanal) override;
  bool GetModeMessage() override { return FModeMessage; }

 private:
  struct TypeCanal {
    size_t Partie = 0;
    OVERLAPPED* Overlapped = nullptr;  // while the opening runs
    bool Ouverture = true;
  };

  bool FVerrouille = false;
  bool FModeMessage = false;
  std::vector<RefPtr<IPointDAttacheCanauxCommunication>> FParties;
  std::unordered_map<HANDLE, TypeCanal> FCanaux;
};
