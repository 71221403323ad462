// TTrayIcon: the application's icon in the desktop's notification area, with
// its hint, its context menu and its double click. Hidden by default. Where
// the desktop has no notification area (the offscreen platform, a bare X
// server) it keeps its state and shows nothing.
#pragma once

#include <memory>

#include "platform/forms/controls/Menus.h"

namespace forms {

class TTrayIcon : public TComponent {
  NV_OBJET(TTrayIcon, TComponent);

 public:
  explicit TTrayIcon(TComponent* owner);
  ~TTrayIcon() override;

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  const String& Hint() const { return hint_; }
  void SetHint(StringView v);
  TPopupMenu* PopupMenu() const { return popupMenu_.Get(); }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
  // Whether the desktop shows the icon now.
  bool Shown() const;
  // What a double click on the icon does (the desktop's and a test's).
  void DblClick();

  TNotifyEvent OnDblClick;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  bool visible_ = false;
  String hint_;
  TComponentRef<TPopupMenu> popupMenu_;
};

}  // namespace forms
