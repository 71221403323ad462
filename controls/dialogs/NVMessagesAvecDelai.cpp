/*
 * Closes a dialog by itself after a delay: a non-zero delay arms a timer made on first need, and
 * its expiry gives the box a modal result and, if the box is modal, sends it the system close
 * command.
 */
#include "controls/dialogs/NVMessagesAvecDelai.h"

#include "platform/forms/core/Messages.h"
#include "platform/loop/Timer.h"

using namespace forms;

TNVCustomDelai::TNVCustomDelai(TNVCustomBoiteDeDialogue* ABoite) : TComposantAvecInterfaces(ABoite), FBoite(ABoite) {}

int TNVCustomDelai::GetDelai() { return FTimer ? static_cast<int>(FTimer->Interval()) : 0; }

void TNVCustomDelai::SetDelai(int AMillisecondes) {
  if (!FBoite) return;
  if (AMillisecondes != 0) {
    if (!FTimer) FTimer = new TTimer(this);
    // The timer is stopped before its interval changes, so a repeated call counts the full new
    // delay from now.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(static_cast<UINT>(AMillisecondes));
    FTimer->SetOnTimer(TNotifyEvent(this, &TNVCustomDelai::SurFinDelai));
    FTimer->SetEnabled(true);
  } else {
    delete FTimer;
    FTimer = nullptr;
  }
}

void TNVCustomDelai::SurFinDelai(TObject*) {
  if (!FBoite) return;
  // No button chosen: the box answers 0.
  FBoite->SetModalResult(1);
  if (FBoite->FormState().Contains(fsModal)) FBoite->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}
