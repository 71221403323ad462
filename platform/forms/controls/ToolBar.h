// TToolBar and TToolButton: a row of buttons drawn by the layer (hot and
// pressed in the theme's colours), each with an image of the bar's Images,
// a caption (ShowCaptions; beside the image with List), a check state
// (tbsCheck, Grouped: one down per group), a drop-down arrow (tbsDropDown)
// or a separator. A button with a DropdownMenu or a MenuItem drops its menu
// below it when pressed. A tool bar given a main menu (Menu) shows its
// top-level items as such buttons: Alt and an item's hot key opens it, the
// arrows go on to the neighbouring items while a menu is open.
#pragma once

#include <vector>

#include "platform/forms/controls/Button.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/core/WinControl.h"

namespace forms {

class TToolBar;
class TImageList;
class TToolButton;

NV_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton);

class TToolButtonActionLink : public TControlActionLink {
 public:
  explicit TToolButtonActionLink(TToolButton* button);
  bool IsCheckedLinked() const override;
  bool IsImageIndexLinked() const override;
  void SetChecked(bool v) override;
  void SetImageIndex(int v) override;
};

class TToolButton : public TGraphicControl {
  NV_OBJET(TToolButton, TGraphicControl);

 public:
  explicit TToolButton(TComponent* owner);
  ~TToolButton() override;
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool Grouped() const { return grouped_; }
  void SetGrouped(bool v) { grouped_ = v; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v) { allowAllUp_ = v; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  TPopupMenu* DropdownMenu() const { return dropdownMenu_.Get(); }
  void SetDropdownMenu(TPopupMenu* menu) { dropdownMenu_ = menu; }
  TMenuItem* MenuItem() const { return menuItem_.Get(); }
  void SetMenuItem(TMenuItem* item);
  bool Marked() const { return marked_; }
  void SetMarked(bool v);
  bool Indeterminate() const { return indeterminate_; }
  void SetIndeterminate(bool v);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool v);
  // The position on its tool bar.
  int Index() const;
  TToolBar* ToolBar() const;
  bool Hot() const { return hot_; }
  void Click() override;
  // Drops the button's menu below it; true when it had one.
  bool CheckMenuDropdown();
  void InitiateAction() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  TControlActionLink* NewActionLink() override { return new TToolButtonActionLink(this); }
  void ActionChange(TBasicAction* sender, bool checkDefaults) override;

 private:
  friend class TToolBar;
  TRect ArrowRect() const;
  TToolButtonStyle style_ = tbsButton;
  bool down_ = false;
  bool grouped_ = false;
  bool allowAllUp_ = false;
  int imageIndex_ = -1;
  TComponentRef<TPopupMenu> dropdownMenu_;
  TComponentRef<TMenuItem> menuItem_;
  bool marked_ = false;
  bool indeterminate_ = false;
  bool wrap_ = false;
  bool hot_ = false;
  bool pressed_ = false;
  bool menuShown_ = false;
};

class TToolBar : public TCustomControl {
  NV_OBJET(TToolBar, TCustomControl);

 public:
  explicit TToolBar(TComponent* owner);
  ~TToolBar() override;

  int ButtonCount() const;
  // In their order on the bar.
  TToolButton* Buttons(int index) const;
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int v);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool v);
  bool List() const { return list_; }
  void SetList(bool v);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; Invalidate(); }
  bool Wrapable() const { return wrapable_; }
  void SetWrapable(bool v);
  int Indent() const { return indent_; }
  void SetIndent(int v);
  TMainMenu* Menu() const { return menu_.Get(); }
  // Shows a main menu's top-level items as buttons (none: removes them).
  void SetMenu(TMainMenu* menu);
  // Drops the menu of a button, the arrows going on to its neighbours.
  void TrackMenu(TToolButton* button, bool keyboard);

  void AlignControls(TControl* control, TRect& rect) override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  void InitiateAction() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  friend class TToolButton;
  std::vector<TToolButton*> OrderedButtons() const;
  // A button's size for its style and caption.
  TSize ButtonSize(TToolButton* button);
  void RebuildMenuButtons();

  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool showCaptions_ = false;
  bool list_ = false;
  TImageList* images_ = nullptr;
  bool flat_ = true;
  bool wrapable_ = true;
  int indent_ = 0;
  TComponentRef<TMainMenu> menu_;
  std::vector<TToolButton*> menuButtons_;
  bool aligning_ = false;
};

}  // namespace forms
