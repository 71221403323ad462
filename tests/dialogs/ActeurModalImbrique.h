// An actor for modal forms opened from inside another modal form's action (a
// certificate shown from the chooser, a name asked by the permissions
// window). Each action runs on the innermost modal form that is not already
// running an action: the next action's message is handled by the nested
// form's loop, often before that form has become the active one, and an actor
// that takes "the active modal form" then plays it on the outer form, whose
// action is still running (the nested form, never closed, then waits for
// ever). Before the action the form is made the active window, so that keys
// typed by the action reach it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

namespace essai_dialogues {

class ActeurModalImbrique {
 public:
  ActeurModalImbrique() {
    acteur_ = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg == WM_USER + 79) Jouer();
    });
    forms::Application()->AddIdleHandler(::TApplication::TIdleEvent(this, &ActeurModalImbrique::SurIdle));
  }
  ~ActeurModalImbrique() {
    forms::Application()->RemoveIdleHandler(::TApplication::TIdleEvent(this, &ActeurModalImbrique::SurIdle));
    forms::DeallocateHWnd(acteur_);
    EXPECT_TRUE(actions_.empty()) << actions_.size() << " action(s) jamais jouée(s)";
  }
  ActeurModalImbrique(const ActeurModalImbrique&) = delete;
  ActeurModalImbrique& operator=(const ActeurModalImbrique&) = delete;

  // Runs the action on the next modal form that shows.
  void Pendant(std::function<void(forms::TCustomForm*)> action) {
    actions_.push_back(std::move(action));
    if (actions_.size() == 1) forms::PostMessage(acteur_, WM_USER + 79, 0, 0);
  }

 private:
  void Jouer() {
    if (actions_.empty()) return;
    forms::TCustomForm* f = FicheLibre();
    if (!f) {
      // Not shown yet, or meant for a form still to come: looked at again
      // when a modal loop runs out of messages (never spinning a pump).
      enAttente_ = true;
      return;
    }
    enAttente_ = false;
    auto a = std::move(actions_.front());
    actions_.erase(actions_.begin());
    if (!actions_.empty()) forms::PostMessage(acteur_, WM_USER + 79, 0, 0);
    if (forms::Screen()->ActiveForm() != f) {
      f->BringToFrontAndActivate();
      QCoreApplication::processEvents();
    }
    occupees_.push_back(f);
    a(f);
    occupees_.erase(std::find(occupees_.begin(), occupees_.end(), f));
  }
  void SurIdle(TObject*, bool&) {
    if (enAttente_ && FicheLibre()) {
      enAttente_ = false;
      forms::PostMessage(acteur_, WM_USER + 79, 0, 0);
    }
  }

  // The visible modal form, not closing and not running an action; the last
  // one of the screen's list when several qualify.
  forms::TCustomForm* FicheLibre() const {
    forms::TScreen* ecran = forms::Screen();
    forms::TCustomForm* trouvee = nullptr;
    for (int i = 0; i < ecran->FormCount(); ++i) {
      forms::TCustomForm* f = ecran->Forms(i);
      if (!f->Visible() || f->ModalResult() != forms::mrNone || !f->FormState().Contains(forms::fsModal)) continue;
      if (std::find(occupees_.begin(), occupees_.end(), f) != occupees_.end()) continue;
      if (!trouvee || f == ecran->ActiveForm()) trouvee = f;
    }
    return trouvee;
  }

  HWND acteur_ = 0;
  bool enAttente_ = false;
  std::vector<std::function<void(forms::TCustomForm*)>> actions_;
  std::vector<forms::TCustomForm*> occupees_;
};

}  // namespace essai_dialogues
