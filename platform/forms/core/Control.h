// TControl: the base of every visual control. A control has a parent (a
// windowed control), bounds in its parent's client coordinates, layout
// properties (Align, Anchors, Margins, Constraints, AutoSize), visibility and
// enabled state, a font and a colour, and a message procedure.
//
// Messages: Perform sends a message to WindowProc (by default WndProc), which
// calls Dispatch; each class's Dispatch handles its messages and passes the
// others to its parent class's, down to DefaultHandler. Perform does not catch
// exceptions; the deliveries from the queue and from the window system do
// (MainWndProc).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/Font.h"
#include "platform/loop/ActnList.h"
#include "platform/loop/Component.h"

namespace forms {

// The library's non-visual roots live with the main loop; the form library
// names them too.
using ::TComponent;
using ::TComponentRef;
using ::TComposantAvecInterfaces;
using ::TNotifyEvent;
using ::TObject;
using ::TOperation;

class TWinControl;
class TCustomForm;
class TControl;
class TPopupMenu;
class TDragObject;
class TDragImageList;

using ::TAction;
using ::TActionLink;
using ::TActionList;
using ::TBasicAction;
using ::TBasicActionLink;
using ::TContainedAction;
using ::TCustomAction;
using ::TCustomActionList;

// The short part of a hint ("court|long": before the bar) and the long part
// (after it; the whole hint without a bar).
String GetShortHint(StringView hint);
String GetLongHint(StringView hint);

// The link of a control to its action: caption, enabled, hint, visible and
// the click follow it.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl* control);
  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;
  void SetCaption(StringView v) override;
  void SetEnabled(bool v) override;
  void SetHint(StringView v) override;
  void SetVisible(bool v) override;

 protected:
  TControl* control_;
};

NV_RESOURCESTRING(SControlParentSetToSelf, u"Un contrôle ne peut pas être son propre parent");
NV_RESOURCESTRING(SParentRequired, u"Le contrôle '%s' n'a pas de fenêtre parente");

NV_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
        csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
        csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint,
        csParentBackground, csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass,
        csOverrideStylePaint);
using TControlStyle = TSet<TControlStyleItem>;

NV_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing,
        csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning,
        csRecreating, csAligning, csGlassPaint, csPrintClient);
using TControlState = TSet<TControlStateItem>;

// Which parts of a control the style engine paints (font, client area, border).
NV_ENUM(TStyleElement, seFont, seClient, seBorder);
using TStyleElements = TSet<TStyleElement>;

// Distances kept around a control (Margins, with AlignWithMargins) or inside a
// container (Padding). Changing one tells the control.
class TMargins {
 public:
  TMargins(TControl* control, int initial) : control_(control), l_(initial), t_(initial), r_(initial), b_(initial) {}
  int Left() const { return l_; }
  int Top() const { return t_; }
  int Right() const { return r_; }
  int Bottom() const { return b_; }
  void SetLeft(int v) { SetBounds(v, t_, r_, b_); }
  void SetTop(int v) { SetBounds(l_, v, r_, b_); }
  void SetRight(int v) { SetBounds(l_, t_, v, b_); }
  void SetBottom(int v) { SetBounds(l_, t_, r_, v); }
  void SetBounds(int left, int top, int right, int bottom);
  // The four distances scaled by m / d (PPI changes).
  void Scale(int m, int d);

  std::function<void()> OnChange;

 private:
  TControl* control_;
  int l_, t_, r_, b_;
};

// Minimum and maximum sizes (0: no limit).
class TSizeConstraints {
 public:
  int MinWidth() const { return minW_; }
  int MinHeight() const { return minH_; }
  int MaxWidth() const { return maxW_; }
  int MaxHeight() const { return maxH_; }
  void SetMinWidth(int v);
  void SetMinHeight(int v);
  void SetMaxWidth(int v);
  void SetMaxHeight(int v);
  void Scale(int m, int d);

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  int minW_ = 0, minH_ = 0, maxW_ = 0, maxH_ = 0;
};

// Dragging: automatic (a left press starts it) or by code (BeginDrag); the
// states a target is told; the messages of CM_DRAG (wParam; lParam: a TDragRec*).
NV_ENUM(TDragMode, dmManual, dmAutomatic);
NV_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);
NV_ENUM(TDragMessage, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget);
struct TDragRec {
  TPoint Pos;  // screen
  TDragObject* Source = nullptr;
  TControl* Target = nullptr;
  bool Docking = false;
};
using TDragOverEvent =
    TDelegate<void(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = TDelegate<void(TObject* sender, TObject* source, int x, int y)>;
using TEndDragEvent = TDelegate<void(TObject* sender, TObject* target, int x, int y)>;
using TStartDragEvent = TDelegate<void(TObject* sender, TDragObject*& dragObject)>;

using TWndMethod = std::function<void(TMessage&)>;
using TMouseEvent = TDelegate<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = TDelegate<void(TObject* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent =
    TDelegate<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent = TDelegate<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;
using TCanResizeEvent = TDelegate<void(TObject* sender, int& newWidth, int& newHeight, bool& resize)>;
using TContextPopupEvent = TDelegate<void(TObject* sender, TPoint mousePos, bool& handled)>;
using TConstrainedResizeEvent =
    TDelegate<void(TObject* sender, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)>;

class TControl : public TComponent {
  NV_OBJET(TControl, TComponent);

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // ---- Parent and position
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Through the constraints and OnCanResize; realigns the parent and this control.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect::Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area in the control's own coordinates.
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  void SetClientSize(int width, int height);
  // The screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TPoint ClientToParent(TPoint p, TWinControl* parent = nullptr) const;

  // ---- Layout
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  TMargins& Margins() { return margins_; }
  bool AlignWithMargins() const { return alignWithMargins_; }
  void SetAlignWithMargins(bool v);
  TSizeConstraints& Constraints() { return constraints_; }
  bool AutoSize() const { return autoSize_; }
  virtual void SetAutoSize(bool v);
  // Re-computes the size for AutoSize now.
  void AdjustSize();

  // ---- State
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are the parents up to a shown form.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle s) { controlStyle_ = s; }
  TControlState ControlState() const { return controlState_; }
  void SetControlState(TControlState s) { controlState_ = s; }

  // ---- Appearance
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  TFont& Font() { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  String Text() const { return GetText(); }
  void SetText(StringView text);
  String Caption() const { return GetText(); }
  void SetCaption(StringView text) { SetText(text); }
  const String& Hint() const { return hint_; }
  void SetHint(StringView h) { hint_ = String(h); }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  // The context menu (WM_CONTEXTMENU shows it when AutoPopup), or none.
  TPopupMenu* PopupMenu() const { return popupMenu_.Get(); }
  void SetPopupMenu(TPopupMenu* menu);
  // This control's PopupMenu (a control without one gives none; the
  // message goes on to the parent).
  virtual TPopupMenu* GetPopupMenu() const { return PopupMenu(); }

  // ---- Action
  TBasicAction* Action() const;
  void SetAction(TBasicAction* action);
  TControlActionLink* ActionLink() const { return actionLink_; }
  // Updates the control from its action (the action's Update): the idle pass.
  virtual void InitiateAction();
  TStyleElements StyleElements() const { return styleElements_; }
  void SetStyleElements(TStyleElements e);

  // ---- Messages
  TWndMethod WindowProc;
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // ---- Painting: a region to repaint, painted later by the loop (WM_PAINT);
  // Update paints it now; Repaint = Invalidate + Update.
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // ---- Z-order among the parent's children
  void BringToFront();
  void SendToBack();

  // ---- Scaling
  int CurrentPPI() const { return currentPPI_; }
  // Scales bounds, margins, constraints and (unless ParentFont) the font by
  // m / d; containers go on with their children. Virtual: controls with
  // sizes of their own scale them here.
  virtual void ChangeScale(int m, int d, bool isDpiChange);
  void ScaleBy(int m, int d) { ChangeScale(m, d, false); }

  // ---- Events
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TCanResizeEvent OnCanResize;
  TConstrainedResizeEvent OnConstrainedResize;
  // Before the context menu shows; `handled` stops it. The point is in
  // client coordinates, (-1, -1) from the keyboard.
  TContextPopupEvent OnContextPopup;

  // ---- Dynamic handlers
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
  virtual void Resize();
  virtual void DoContextPopup(TPoint mousePos, bool& handled);

  // Whether this control has the mouse captured (csCaptureMouse on a press,
  // or set here).
  bool MouseCapture() const;
  void SetMouseCapture(bool v);

  // ---- Dragging (the drag manager: core/DragDrop.h)
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode v) { dragMode_ = v; }
  // The cursor over a target that accepts.
  TCursor DragCursor() const { return dragCursor_; }
  void SetDragCursor(TCursor v) { dragCursor_ = v; }
  // Starts a drag of this control: at once, or once the pointer has moved
  // `threshold` pixels (-1: the system's 5) with the button down.
  void BeginDrag(bool immediate, int threshold = -1);
  // Ends this control's drag: dropped where the pointer is, or cancelled.
  void EndDrag(bool drop);
  bool Dragging() const;
  // A drag is over this control: `accept` says whether a drop would be
  // taken (OnDragOver; false without it). Coordinates are client ones.
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(TObject* source, int x, int y);
  // The drag starts: OnStartDrag may give a drag object of its own.
  virtual void DoStartDrag(TDragObject*& dragObject);
  // The drag ended: `target` is the control that took the drop, or none.
  virtual void DoEndDrag(TObject* target, int x, int y);
  // The drag ended without a drop being taken (before DoEndDrag).
  virtual void DragCanceled() {}
  // The images shown while this control is dragged, or none.
  virtual TDragImageList* GetDragImages() { return nullptr; }
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;

  // The form the control is on, or none.
  TCustomForm* GetParentForm(bool topForm = true) const;
  // True for this control and for the controls inside it.
  virtual bool IsWindowed() const { return false; }

  // ---- The layout engine's access
  // Applies Min/Max and the constrained-resize event; answers whether the
  // size may change (OnCanResize).
  virtual bool CanResize(int& newWidth, int& newHeight);
  virtual bool CanAutoSize(int& newWidth, int& newHeight);
  void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);
  void DoConstrainedResize(int& newWidth, int& newHeight);
  // Records the distances to the parent's edges that the anchors keep.
  void UpdateAnchorRules();
  TPoint AnchorRules() const { return anchorRules_; }
  TPoint OriginalParentSize() const { return originalParentSize_; }
  // Sets the bounds as the layout engine computed them (no realign of the parent).
  void UpdateBoundsFromLayout(int left, int top, int width, int height);

 protected:
  virtual String GetText() const { return text_; }
  // Sets Visible without notification (a form starts hidden).
  void InitVisible(bool v) { visible_ = v; }
  // Keeps a text without any notification (a wrapped widget's own text).
  void StoreText(StringView text) { text_ = String(text); }
  virtual void TextChanged();
  virtual void VisibleChanging() {}
  virtual void BoundsChanged(bool sizeChanged);
  // Asks the parent to realign because of this control.
  void RequestAlign();
  // The font of the parent reached this control (ParentFont).
  virtual void ParentFontChanged();
  virtual void FontChanged();
  // The own font was scaled with the bounds (ChangeScale): nothing is to be
  // measured again, but what draws with the font must take it (a wrapped
  // widget keeps its own copy).
  virtual void FontScaled() {}
  void SendCancelMode(TControl* sender);
  // The action changed (or was set): the control takes its properties.
  virtual void ActionChange(TBasicAction* sender, bool checkDefaults);
  // The link class a control uses for its action.
  virtual TControlActionLink* NewActionLink() { return new TControlActionLink(this); }
  void WMContextMenu(TMessage& message);
  // CM_DRAG's enter, leave, move and drop for this control.
  void DoDragMsg(TMessage& message);
  void Notification(TComponent* component, TOperation operation) override;

  TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState controlState_;
  int currentPPI_ = 96;

 private:
  friend class TWinControl;
  void MouseWheelHandler(TMessage& message);
  void HandleMouseButton(TMessage& message, TMouseButton button, bool down, bool dbl);
  void FontChangedEvent(TFont*);
  void MarginsChanged();
  void ConstraintsChanged();
  void ActionLinkChanged(TObject* sender);

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  TAnchors anchors_ = kDefaultAnchors;
  TPoint anchorRules_;
  TPoint originalParentSize_;
  TMargins margins_{this, 3};
  bool alignWithMargins_ = false;
  TSizeConstraints constraints_;
  bool autoSize_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  bool parentColor_ = false;
  TFont font_;
  bool parentFont_ = true;
  String text_;
  String hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TCursor cursor_ = crDefault;
  TDragMode dragMode_ = dmManual;
  TCursor dragCursor_ = crDrag;
  TComponentRef<TPopupMenu> popupMenu_;
  TControlActionLink* actionLink_ = nullptr;
  TStyleElements styleElements_{seFont, seClient, seBorder};
  bool settingBounds_ = false;
};

}  // namespace forms
