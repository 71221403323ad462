// What the pop-up selection tests share: a player that acts on a pop-up from
// inside the wait that shows it (a message posted before the call, handled by
// the pop-up's own loop), and that closes a pop-up the actions left open
// with a result no case expects, so that a failing case ends instead of
// waiting forever.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "selection/popup/NVSelec.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_selection {

// The result a pop-up left open by its actions is closed with.
inline constexpr int32_t kResultatOublie = 77;

class JoueurSelec {
 public:
  // AFiche gives the pop-up to act on once it shows (nil while none).
  explicit JoueurSelec(std::function<TNVSelec*()> AFiche) : FFiche(std::move(AFiche)) {
    FFenetre = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg == kMessageJoueur) Jouer();
    });
  }
  ~JoueurSelec() { forms::DeallocateHWnd(FFenetre); }
  JoueurSelec(const JoueurSelec&) = delete;
  JoueurSelec& operator=(const JoueurSelec&) = delete;

  // Queues an action on the shown pop-up; the actions run in order, one per message.
  void Puis(std::function<void(TNVSelec*)> AAction) { FActions.push_back(std::move(AAction)); }
  // Posts the first message: call right before the call that shows the pop-up.
  void Demarrer() { forms::PostMessage(FFenetre, kMessageJoueur, 0, 0); }
  int32_t ActionsJouees() const { return FJouees; }

 private:
  static constexpr UINT kMessageJoueur = 0x0400 + 313;

  void Jouer() {
    TNVSelec* fiche = FFiche();
    if (!fiche || !fiche->Visible()) {
      if (++FAttentes < 50) forms::PostMessage(FFenetre, kMessageJoueur, 0, 0);
      return;
    }
    if (fiche->ModalResult() != forms::mrNone) return;
    if (FActions.empty()) {
      ADD_FAILURE() << "pop-up encore ouvert après ses actions";
      fiche->Fermer(kResultatOublie);
      return;
    }
    auto action = std::move(FActions.front());
    FActions.pop_front();
    ++FJouees;
    action(fiche);
    forms::PostMessage(FFenetre, kMessageJoueur, 0, 0);
  }

  std::function<TNVSelec*()> FFiche;
  HWND FFenetre = 0;
  std::deque<std::function<void(TNVSelec*)>> FActions;
  int32_t FAttentes = 0;
  int32_t FJouees = 0;
};

// Clicks the middle of a control of the pop-up.
inline void CliquerAuMilieu(forms::TControl* AControle) {
  essai_forms::Cliquer(AControle, AControle->Width() / 2, AControle->Height() / 2);
}

}  // namespace essai_selection
