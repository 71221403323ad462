// The form library's menus, shown: the main menu of a form (a menu bar at the
// top of the form's window, or a tool bar's buttons), pop-up menus, and the
// shortcuts of both.
//
// - The item tree, its states, shortcuts and actions are the non-visual
//   menus' (platform/loop/Menus.h); this unit shows them. A menu level is
//   built when it opens: its items update their actions first (the
//   system's WM_INITMENUPOPUP), hidden items stay out, separators show as
//   lines, checked and radio items show their mark, the default item is
//   bold, the shortcut's text shows at the right (the shortcut itself stays
//   ours: Qt never registers it).
// - Popup(X, Y) is synchronous: OnPopup, the menu, and once it has closed
//   the chosen item's Click. The main loop's posted messages and timers keep
//   being delivered while the menu is open. EndMenu closes whatever menu is
//   open (the call then returns with no item chosen).
// - A main menu shows the top-level items of its own tree and of the menus
//   merged into it (Merge): a merged menu's items replace the items of the
//   same GroupIndex, and the others take their place in the order of the
//   group indexes. Alt and an item's hot key open it; in an open menu the
//   arrows move to the next top-level item, Escape closes it.
#pragma once

#include <vector>

#include "platform/forms/core/Control.h"
#include "platform/forms/graphics/Font.h"
#include "platform/loop/Menus.h"

namespace forms {

class TCustomForm;
class TCanvas;

using ::cLineCaption;
using ::GetHotkey;
using ::IsAccel;
using ::MakeShortCut;
using ::scAlt;
using ::scCtrl;
using ::scNone;
using ::scShift;
using ::ShortCutToText;
using ::StripHotkey;
using ::TextToShortCut;
using ::TMenu;
using ::TMenuActionLink;
using ::TMenuBreak;
using ::TMenuChangeEvent;
using ::TMenuItem;
using ::TMenuItemAutoFlag;
using ::TShortCut;

// A shortcut of a key and a shift state, and back.
TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift);

NV_ENUM(TPopupAlignment, paLeft, paRight, paCenter);
NV_ENUM(TTrackButton, tbRightButton, tbLeftButton);

class TMainMenu : public TMenu {
  NV_OBJET(TMainMenu, TMenu);

 public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;

  // Shows the top-level items of `menu` with ours (see the header); Unmerge
  // takes them away again.
  void Merge(TMainMenu* menu);
  void Unmerge(TMainMenu* menu);
  // Merged into the main form's menu while its form shows (forms other than the main one).
  bool AutoMerge() const { return autoMerge_; }
  void SetAutoMerge(bool v) { autoMerge_ = v; }
  // The top-level items shown, merged menus included, in order.
  std::vector<TMenuItem*> ShownItems() const;
  bool IsShortCut(TShortCut shortCut) override;
  // The form that shows the menu (its Menu), or none.
  TCustomForm* Form() const { return form_; }

 protected:
  void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TCustomForm;
  TCustomForm* form_ = nullptr;
  std::vector<TMainMenu*> merged_;
  bool autoMerge_ = false;
};

class TPopupMenu : public TMenu {
  NV_OBJET(TPopupMenu, TMenu);

 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // Shows the menu at a screen point and returns once it has closed (see the header).
  virtual void Popup(int x, int y);
  // The control whose context menu it is now (WM_CONTEXTMENU sets it).
  TComponent* PopupComponent() const { return popupComponent_.Get(); }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  TPoint PopupPoint() const { return popupPoint_; }
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment v) { alignment_ = v; }
  TTrackButton TrackButton() const { return trackButton_; }
  void SetTrackButton(TTrackButton v) { trackButton_ = v; }
  // Whether the menu is open now.
  bool IsOpen() const { return open_; }

  TNotifyEvent OnPopup;
  // After the menu has closed, before the chosen item's click.
  TNotifyEvent OnClose;

 protected:
  virtual void DoPopup(TObject* sender);
  virtual void DoClose();

 private:
  TComponentRef<TComponent> popupComponent_;
  TPoint popupPoint_;
  bool autoPopup_ = true;
  TPopupAlignment alignment_ = paLeft;
  TTrackButton trackButton_ = tbRightButton;
  bool open_ = false;
};

// The pop-up menus alive, in creation order.
const std::vector<TPopupMenu*>& PopupList();

// Closes the menu open now, if any; true when one was.
bool EndMenu();
// Whether a menu is open now.
bool MenuIsOpen();

// Shows the sub-items of `parent` as a menu at a screen point (the left,
// right or centre of the menu there) and answers the item chosen, or none
// (closed, or the item went away meanwhile). The items are not clicked.
TMenuItem* TrackMenu(TMenuItem* parent, TPoint screen, TPopupAlignment alignment = paLeft);

// ---- The menu bar of a form (the non-client strip above its client area)
// The bar's height for a menu at a PPI (0 when it shows no item).
int MenuBarHeight(TMainMenu* menu, int ppi);
// The top-level items' rectangles in the bar (window coordinates, top at 0).
std::vector<TRect> MenuBarItemRects(TMainMenu* menu, int width, int ppi);
void PaintMenuBar(TCanvas& canvas, TMainMenu* menu, const TRect& bar, int ppi, int hot, int pressed);
// The screen's menu font at a PPI.
TFont MenuFontAt(int ppi);

}  // namespace forms
