// What the tests of the small input forms share: an action played on the
// modal form that a one-call input shows, from a message posted before the
// call (it runs inside the form's modal loop, once the form is up).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_saisies {

// The visible modal form that is not closing, or none.
inline forms::TCustomForm* FicheModaleAffichee() {
  forms::TScreen* ecran = forms::Screen();
  for (int i = 0; i < ecran->FormCount(); ++i) {
    forms::TCustomForm* f = ecran->Forms(i);
    if (f->Visible() && f->ModalResult() == forms::mrNone && f == ecran->ActiveForm()) return f;
  }
  return nullptr;
}

class ActeurModal {
 public:
  ActeurModal() {
    acteur_ = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg != WM_USER + 78 || actions_.empty()) return;
      forms::TCustomForm* f = FicheModaleAffichee();
      if (!f) {
        if (++attentes_ < 50)
          forms::PostMessage(acteur_, WM_USER + 78, 0, 0);
        else
          ADD_FAILURE() << "aucune fiche modale affichée";
        return;
      }
      attentes_ = 0;
      auto a = actions_.front();
      actions_.erase(actions_.begin());
      a(f);
    });
  }
  ~ActeurModal() { forms::DeallocateHWnd(acteur_); }
  ActeurModal(const ActeurModal&) = delete;
  ActeurModal& operator=(const ActeurModal&) = delete;

  // Runs the action on the modal form once it shows.
  void Pendant(std::function<void(forms::TCustomForm*)> action) {
    actions_.push_back(std::move(action));
    forms::PostMessage(acteur_, WM_USER + 78, 0, 0);
  }

 private:
  HWND acteur_ = 0;
  int attentes_ = 0;
  std::vector<std::function<void(forms::TCustomForm*)>> actions_;
};

}  // namespace essai_saisies
