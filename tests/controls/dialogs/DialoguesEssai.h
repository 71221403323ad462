// What the dialog tests share: the main loop's services run while the loop
// is idle (as the application object installs them), the deferred
// treatments, and a way to act on the dialog that a modal loop shows: a
// deferred treatment posted before ShowModal runs inside its loop and plays
// the user with synthetic input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "application/services/TraitementDiffere.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_dialogues {

// The top-most visible dialog that is not closing, or none.
inline TNVCustomBoiteDeDialogue* DialogueAffiche() {
  forms::TScreen* ecran = forms::Screen();
  TNVCustomBoiteDeDialogue* trouve = nullptr;
  for (int i = 0; i < ecran->FormCount(); ++i)
    if (auto* d = dynamic_cast<TNVCustomBoiteDeDialogue*>(ecran->Forms(i));
        d && d->Visible() && d->ModalResult() == forms::mrNone) {
      if (!trouve || d == ecran->ActiveForm()) trouve = d;
    }
  return trouve;
}

class ServicesBoucle {
 public:
  ServicesBoucle() {
    traitements = New<TGestionTraitementDiffere>();
    forms::Application()->AddIdleHandler(::TApplication::TIdleEvent(this, &ServicesBoucle::SurIdle));
  }
  ~ServicesBoucle() {
    if (acteur_) forms::DeallocateHWnd(acteur_);
    forms::Application()->RemoveIdleHandler(::TApplication::TIdleEvent(this, &ServicesBoucle::SurIdle));
    traitements->Vider();
    traitements = nullptr;
  }
  ServicesBoucle(const ServicesBoucle&) = delete;
  ServicesBoucle& operator=(const ServicesBoucle&) = delete;

  // Runs the action on the dialog shown, from the next idle pass (the next
  // passes, while no dialog is up yet: the pending queue's service may come
  // after the deferred treatments' in the pass that shows it).
  void PendantLeDialogue(std::function<void(TNVCustomBoiteDeDialogue*)> action, int essais = 3) {
    traitements->AjouterCallback(
        [this, action, essais] {
          TNVCustomBoiteDeDialogue* d = DialogueAffiche();
          if (!d) {
            if (essais > 0)
              PendantLeDialogue(action, essais - 1);
            else
              ADD_FAILURE() << "aucun dialogue affiché";
            return;
          }
          action(d);
        },
        false);
  }
  // The same from a posted message: for a dialog opened inside a deferred
  // treatment, where no other treatment starts.
  void ParMessageAuDialogue(std::function<void(TNVCustomBoiteDeDialogue*)> action) {
    if (!acteur_) acteur_ = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg != WM_USER + 77 || actionsMessage_.empty()) return;
      TNVCustomBoiteDeDialogue* d = DialogueAffiche();
      if (!d) {
        // Between two dialogs: ask again once the next one shows.
        if (++attentes_ < 50)
          PostMessage(acteur_, WM_USER + 77, 0, 0);
        else
          ADD_FAILURE() << "aucun dialogue affiché";
        return;
      }
      attentes_ = 0;
      auto a = actionsMessage_.front();
      actionsMessage_.erase(actionsMessage_.begin());
      a(d);
    });
    actionsMessage_.push_back(std::move(action));
    PostMessage(acteur_, WM_USER + 77, 0, 0);
  }
  // Presses Escape in the dialog shown.
  void EchapperAuDialogue() {
    PendantLeDialogue([](TNVCustomBoiteDeDialogue*) { essai_forms::Touche(Qt::Key_Escape); });
  }
  // Clicks the dialog's button.
  void CliquerAuDialogue(TNVBDBouton bouton) {
    PendantLeDialogue([bouton](TNVCustomBoiteDeDialogue* d) {
      ASSERT_NE(d->BoutonCree(bouton), nullptr);
      essai_forms::Cliquer(d->BoutonCree(bouton), 5, 5);
    });
  }
  void SurIdle(TObject*, bool& fini) { fini = TServicesApplication::Invoquer(dsiIdle) && fini; }

  RefPtr<TGestionTraitementDiffere> traitements;

 private:
  HWND acteur_ = 0;
  int attentes_ = 0;
  std::vector<std::function<void(TNVCustomBoiteDeDialogue*)>> actionsMessage_;
};

}  // namespace essai_dialogues
