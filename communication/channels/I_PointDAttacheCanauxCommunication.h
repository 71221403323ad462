// What a sequencer needs of the place where its channels come from: a
// named-pipe server, a named-pipe client or a TCP client. The sequencer holds
// it exclusively (GetVerrouille/SetVerrouille) and calls it from its loop's
// thread only. Codes are Windows (or Windows Sockets) error codes, 0 for success.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/io/CompletionPort.h"

// The buffer an opening may use (the accepting side's address buffer).
inline constexpr uint32_t TailleTamponOuvertureCanal = 16384;

struct IPointDAttacheCanauxCommunication : IInterface {
  NV_IID("{6633BA11-4591-4C5F-B57F-59551E666192}", IInterface);

  virtual bool GetVerrouille() = 0;
  virtual void SetVerrouille(bool AValeur) = 0;
  // Prepares a run on the completion port.
  virtual DWORD Initialiser(HANDLE APortTerminaison) = 0;
  virtual DWORD Finaliser() = 0;
  // Starts opening or accepting one channel, associated with the port under
  // key 0 and completing on `APtrOverlapped`; `ACanal` (preset to
  // INVALID_HANDLE_VALUE) receives the new handle, or stays invalid when
  // nothing was opened. Answers 0, 997 (pending) or an error.
  virtual DWORD OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon,
                            HANDLE& ACanal) = 0;
  // Ends an opening after its completion: whether the channel may be used,
  // and its description (a one-line JSON object).
  virtual bool ValiderOuvertureCanal(HANDLE ACanal, String& ANom) = 0;
  // Disconnects and closes; INVALID_HANDLE_VALUE answers 0.
  virtual DWORD FermerCanal(HANDLE ACanal) = 0;
  // True when the channels carry whole messages, false for byte streams.
  virtual bool GetModeMessage() = 0;
};
