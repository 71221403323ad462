// Forms and frames. A form is a top-level window: it shows and hides, keeps
// its active control and the focus chain (CM_EXIT / CM_ENTER), answers the
// dialog keys (Tab, arrows, Enter to the default button, Escape to the cancel
// button), previews keys when KeyPreview, closes through CloseQuery and
// OnClose, and runs modally with its own loop (ShowModal), never the window
// system's. Release frees it later, outside its own handlers.
//
// Form resources: a builder registered under the class name fills a form (or
// frame) with its components while csLoading is set; then Loaded runs on each.
#pragma once

#include <memory>

#include <functional>

#include "platform/forms/core/ControlCanvas.h"
#include "platform/forms/core/ScrollingWinControl.h"

namespace forms {

class TMonitor;
class TMainMenu;

NV_RESOURCESTRING(SCannotShowModal, u"Impossible de rendre modale une fenêtre visible");
NV_RESOURCESTRING(SResNotFound, u"Ressource %s introuvable");
NV_RESOURCESTRING(SVisibleChanged, u"Impossible de modifier Visible dans OnShow ou OnHide");

NV_EXCEPTION_CLASS(EResNotFound, Exception);

NV_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
        poMainFormCenter, poOwnerFormCenter);
NV_ENUM(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm);
NV_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
NV_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
NV_ENUM(TPopupMode, pmNone, pmAuto, pmExplicit);
NV_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = TSet<TBorderIcon>;
NV_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated);
using TFormState = TSet<TFormStateItem>;
NV_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);

using TCloseEvent = TDelegate<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = TDelegate<void(TObject* sender, bool& canClose)>;
using TShortCutEvent = TDelegate<void(uint16_t key, TShiftState shift, bool& handled)>;

class TCustomForm : public TScrollingWinControl {
  NV_OBJET(TCustomForm, TScrollingWinControl);

 public:
  // An empty form (the library's CreateNew). A form built from its resource
  // is made with NewForm<T>.
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Runs the builder registered under the class name inside csLoading, then
  // Loaded on every component; raises EResNotFound when there is none.
  void InitInheritedComponent();
  // The form's creation end: OnCreate.
  void DoCreate();

  // ---- Window
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons v) { borderIcons_ = v; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }
  TDefaultMonitor DefaultMonitor() const { return defaultMonitor_; }
  void SetDefaultMonitor(TDefaultMonitor v) { defaultMonitor_ = v; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState v);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle v);
  TCustomForm* PopupParent() const { return popupParent_.Get(); }
  void SetPopupParent(TCustomForm* v);
  TPopupMode PopupMode() const { return popupMode_; }
  void SetPopupMode(TPopupMode v) { popupMode_ = v; }
  // With AlphaBlend, a top-level window shows at AlphaBlendValue (0-255) opacity.
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool v);
  int AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int v);
  TFormState FormState() const { return formState_; }
  TMonitor* Monitor() const;
  // The platform's frame around the window: the window manager's once the
  // window is mapped, before that the last one seen for the border style
  // (a table the first mapped window of each style fills; 0 without a
  // window manager).
  TRect FrameMargins() const;
  // The frame its window is placed with now (FrameMargins, noted): the
  // window's area is the bounds less that frame.
  TRect FrameForPlacing();
  // The window system's frame may have changed (a window manager framed the
  // window a moment after it showed, or framed it anew): when it differs
  // from the one the window was placed with, the window takes its place
  // again inside the form's bounds, frame included (the bounds asked stand:
  // a size or place kept from a former run comes back the same), then
  // WindowFrameChanged. Maximised or minimised, the form's bounds follow
  // the window the system placed. True when the frame had changed.
  bool CheckWindowFrame();

  // ---- Showing and closing
  void Show();
  void Hide();
  void Close();
  virtual bool CloseQuery();
  // Runs the form modally in its own loop and answers its ModalResult;
  // mrCancel when the application ends meanwhile.
  virtual int ShowModal();
  // Frees the form once the messages waiting now are handled.
  void Release();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }
  bool Active() const { return active_; }
  // Brings the form to the front and makes it the active form.
  void BringToFrontAndActivate();
  // Puts back above the form, in their order, the shown forms its window
  // owns (those whose popup parent it is, and theirs; every other form for
  // the main form), and the stay-on-top ones, without activating them: a
  // form never goes beneath the form it belongs to, as the system keeps an
  // owned window above its owner. For the form brought to the front.
  void KeepOwnedFormsAbove();
  // Whether its window shows without taking the activation (created with
  // WS_EX_NOACTIVATE: toasts, drop-downs): Show only brings it to the front,
  // and it never becomes the active form by itself nor takes the focus.
  bool ShowsWithoutActivation() const;

  // ---- Focus
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // Gives the focus to `control` (a control of this form); the CM_EXIT /
  // CM_ENTER chain runs from the previous one.
  void FocusControl(TWinControl* control);
  void DefocusControl(TWinControl* control, bool removing);
  // The control that receives the keys (the focused one).
  TWinControl* FocusedControl() const { return focusedControl_; }
  bool SetFocusedControl(TWinControl* control);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  // The form's shortcuts: OnShortCut, then its menu's, then those of the
  // action lists it owns; true when the key was one and ran.
  virtual bool IsShortCut(uint16_t key, TShiftState shift);

  // ---- The main menu: a menu bar above the client area.
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  // Opens the menu bar's top-level item with this hot key (Alt and the
  // key); true when there was one.
  bool MenuHotKey(char16_t key);
  // Opens a top-level item of the bar (a command item is clicked), from the
  // keyboard (its first item selected) or not; the arrows go on to the
  // neighbouring items until a menu closes.
  void TrackMenuBar(int index, bool keyboard);
  // The bar's rectangle in window coordinates (empty without a menu).
  TRect MenuBarRect() const;
  // The actions of what shows updated (the idle pass): the form's, its
  // menu's top-level items', its visible controls'.
  virtual void UpdateActions();

  // ---- Whether the window takes input: our own flag, apart from Enabled,
  // so that a form disabled around a modal one keeps its controls' Enabled.
  bool WindowEnabled() const { return windowEnabled_; }
  void EnableWindow(bool v);

  bool CanFocus() const override;
  bool Showing() const override;
  TPoint ClientOrigin() const override;
  void SetFocus() override;
  void Dispatch(TMessage& message) override;
  // Scales to the monitor's PPI before the first show (designed at 96).
  void ScaleToMonitor();

  // The form's canvas: in a paint, the paint's context; outside one, the
  // window's surface (what it draws shows at once).
  TCanvas& Canvas();
  void PaintWindow(TCanvas& canvas) override;
  // The window system painted the form's window: FirstFramePainted after
  // the first time (from the backend's paint of any window of the form).
  void WindowFramePainted();

  // ---- Events
  TNotifyEvent OnPaint;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();
  // Draws the form on Canvas, over its background: OnPaint. A form its
  // controls cover whole is not painted while they do.
  virtual void Paint();
  // Once, when its window's first frame is painted on the screen, its
  // controls' pixels included, whether or not the form had any left to paint.
  // Called within that paint: what it starts is queued.
  virtual void FirstFramePainted() {}
  // The window system's frame became known, or changed, while the form was
  // shown: its window was placed again with it (CheckWindowFrame).
  virtual void WindowFrameChanged() {}
  void CloseModal();
  void VisibleChanging() override;
  void Notification(TComponent* component, TOperation operation) override;
  TSize WindowSize() const override;

 private:
  friend class TApplication;
  friend class TScreen;
  friend class TMainMenu;
  void MenuDestroyed(TMainMenu* menu);
  void MenuChanged(bool rebuild);
  void MenuBarMouse(TMessage& m);
  void RepaintMenuBar();
  void MergeIntoMainForm(bool merge);
  void SetVisibleState(bool v);
  void PlaceForShow();
  void HandleDialogKey(TMessage& message);
  // CM_FOCUSCHANGED to the form and every control on it.
  void BroadcastAll(TMessage& message);

  std::unique_ptr<TControlCanvas> canvas_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TPosition position_ = poDefaultPosOnly;
  TDefaultMonitor defaultMonitor_ = dmActiveForm;
  TWindowState windowState_ = wsNormal;
  TFormStyle formStyle_ = fsNormal;
  TComponentRef<TCustomForm> popupParent_;
  TPopupMode popupMode_ = pmNone;
  void ApplyAlphaBlend();
  bool alphaBlend_ = false;
  int alphaBlendValue_ = 255;
  TFormState formState_;
  TModalResult modalResult_ = mrNone;
  bool active_ = false;
  TWinControl* activeControl_ = nullptr;
  // The active control went (freed, hidden or disabled) while the form was
  // shown: activated again, the form keeps the focus itself rather than
  // handing it to its first control, which may be anything (a button that
  // deletes, taking the next Return).
  bool activeControlGone_ = false;
  TWinControl* focusedControl_ = nullptr;
  // The innermost control that received CM_ENTER: where the next CM_EXIT chain starts.
  TWinControl* enteredControl_ = nullptr;
  bool releaseAfterModal_ = false;
  bool keyPreview_ = false;
  bool windowEnabled_ = true;
  bool scaledToMonitor_ = false;
  bool framePainted_ = false;
  // The frame the window was last placed with.
  TRect placedFrame_;
  TMainMenu* menu_ = nullptr;
  int menuHot_ = -1;
  int menuPressed_ = -1;
  bool menuMerged_ = false;
};

class TForm : public TCustomForm {
  NV_OBJET(TForm, TCustomForm);

 public:
  using TCustomForm::TCustomForm;
};

class TCustomFrame : public TScrollingWinControl {
  NV_OBJET(TCustomFrame, TScrollingWinControl);

 public:
  explicit TCustomFrame(TComponent* owner);
  // As for forms: the builder registered under the class name; EResNotFound without one.
  void InitInheritedComponent();
};

class TFrame : public TCustomFrame {
  NV_OBJET(TFrame, TCustomFrame);

 public:
  using TCustomFrame::TCustomFrame;
};

// ---- Form resources: the builder of a form or frame class, by class name.
using TFormBuilder = std::function<void(TWinControl& root)>;
void RegisterFormResource(StringView className, TFormBuilder builder);
void UnregisterFormResource(StringView className);
bool FindFormResource(StringView className, TFormBuilder& builder);

// Builds a form or a frame of class T from its resource: T's constructor, the
// builder registered under T's class name (EResNotFound without one; the
// object is freed), then OnCreate for a form.
template <class T, class... A>
T* NewForm(TComponent* owner, A&&... args) {
  T* form = new T(owner, std::forward<A>(args)...);
  try {
    form->InitInheritedComponent();
    if constexpr (std::is_base_of_v<TCustomForm, T>) form->DoCreate();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

// The form of a control (the outermost one when `topForm`), or none.
TCustomForm* GetParentForm(const TControl* control, bool topForm = true);

}  // namespace forms
