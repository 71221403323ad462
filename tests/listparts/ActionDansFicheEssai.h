// Runs an action inside a form's modal loop once the form shows: the action is
// posted to a window of the test's own and asked again (up to 200 times) until
// a visible form of the class is there; the tests of the column choosers (the
// list companions' and the selection lists') drive their forms with it.
#pragma once

#include <functional>
#include <utility>

#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

namespace essai_listparts {

// The first visible form of the class, or nil.
template <class TFiche>
TFiche* FicheVisible() {
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TFiche*>(forms::Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

template <class TFiche>
struct ActionDansFiche {
  static constexpr unsigned kMessage = WM_USER + 64;
  HWND fenetre = 0;
  std::function<void(TFiche&)> action;
  int essais = 0;
  ActionDansFiche() {
    fenetre = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg != kMessage || !action) return;
      TFiche* f = FicheVisible<TFiche>();
      if (!f && ++essais < 200) {
        forms::PostMessage(fenetre, kMessage, 0, 0);
        return;
      }
      auto a = std::move(action);
      action = nullptr;
      if (f) a(*f);
    });
  }
  ~ActionDansFiche() { forms::DeallocateHWnd(fenetre); }
  ActionDansFiche(const ActionDansFiche&) = delete;
  ActionDansFiche& operator=(const ActionDansFiche&) = delete;
  void Poster(std::function<void(TFiche&)> a) {
    action = std::move(a);
    essais = 0;
    forms::PostMessage(fenetre, kMessage, 0, 0);
  }
};

}  // namespace essai_listparts
