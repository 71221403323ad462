/*
 * Delays a control's resize notification with a window timer used once, and lets scroll events
 * rewrite their message. FEnCours tells whether a timer is pending; the owner calls Relancer on a
 * size change and passes its messages to Echu.
 */
#include "controls/forms/RedimensionnementDiffere.h"

#include "platform/forms/WinApi.h"

using namespace forms;

void TRedimensionnementDiffere::Relancer() {
  if ((FControle->ComponentState() & csLoading) || !FControle->HandleAllocated()) return;
  if (FEnCours) KillTimer(FControle->Handle(), kIdentifiant);
  FEnCours = SetTimer(FControle->Handle(), kIdentifiant, 1) != 0;
}

bool TRedimensionnementDiffere::Echu(const TMessage& AMessage) {
  if (AMessage.Msg != WM_TIMER || AMessage.WParam != kIdentifiant) return false;
  Arreter();
  return true;
}

bool TRedimensionnementDiffere::Arreter() {
  if (!FEnCours) return false;
  FEnCours = false;
  // A window already gone has no timer left to kill.
  if (FControle->HandleAllocated()) KillTimer(FControle->Handle(), kIdentifiant);
  return true;
}

void TransmettreDefilement(TMessage& AMessage, TObject* ASender, const TNVScrollEvent& AHorizontal,
                           const TNVScrollEvent& AVertical) {
  const TNVScrollEvent& evenement = AMessage.Msg == WM_HSCROLL ? AHorizontal : AVertical;
  if (!evenement) return;
  // The high word is read as signed, so 0xFFFF gives -1; the handler's position is cut back to 16
  // bits below.
  int32_t position = static_cast<int16_t>(HiWord(AMessage.WParam));
  evenement(ASender, static_cast<int16_t>(LoWord(AMessage.WParam)), position);
  AMessage.WParam = (static_cast<WPARAM>(static_cast<uint16_t>(position)) << 16) | LoWord(AMessage.WParam);
}
