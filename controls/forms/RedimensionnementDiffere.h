// The resize notification of skinned forms, frames and panels: each WM_SIZE
// restarts a 1 ms timer of id 1 on the control's window, so that a burst of
// size messages ends in one notification once the queue drained; and the
// OnHorzScroll / OnVertScroll events that may change a scroll message's
// position before the default handling.
#pragma once

#include "platform/forms/Controls.h"

// Sender, the scroll code, and the position the handler may change.
using TNVScrollEvent = TDelegate<void(TObject* ASender, int16_t ACode, int32_t& APosition)>;

class TRedimensionnementDiffere {
 public:
  static constexpr UINT_PTR kIdentifiant = 1;

  explicit TRedimensionnementDiffere(forms::TWinControl* AControle) : FControle(AControle) {}
  TRedimensionnementDiffere(const TRedimensionnementDiffere&) = delete;
  TRedimensionnementDiffere& operator=(const TRedimensionnementDiffere&) = delete;
  ~TRedimensionnementDiffere() { Arreter(); }

  // After a WM_SIZE: the timer (re)started, not while loading nor without a window.
  void Relancer();
  // A WM_TIMER of the timer: stopped; true when the notification is due.
  bool Echu(const forms::TMessage& AMessage);
  // Stops the timer; true when one was running (the notification is then due at once).
  bool Arreter();
  bool EnCours() const { return FEnCours; }

 private:
  forms::TWinControl* FControle;
  bool FEnCours = false;
};

// WM_HSCROLL / WM_VSCROLL: the matching event, when assigned, with the
// message's code and position; the position it leaves goes back into the message.
void TransmettreDefilement(forms::TMessage& AMessage, TObject* ASender, const TNVScrollEvent& AHorizontal,
                           const TNVScrollEvent& AVertical);
