/*
 * Implements the common ground of all controls: bounds and anchors, properties taken from the
 * parent, mouse input, actions, context menus and dragging. A message enters through Perform or
 * WindowProc, passes WndProc to Dispatch, and from there reaches the virtual methods that fire the
 * events. Setters store their value first, then announce it with a CM_* message or ask the parent
 * to align and repaint. SetBounds records new anchor rules and requests an alignment, while
 * UpdateBoundsFromLayout does neither, so a layout can place controls without starting another
 * one.
 */
#include "platform/forms/core/Control.h"

#include <algorithm>

#include "platform/forms/controls/Menus.h"
#include "platform/forms/core/DragDrop.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/WinControl.h"

namespace forms {

// ---------------------------------------------------------------------------
// TMargins, TSizeConstraints

void TMargins::SetBounds(int left, int top, int right, int bottom) {
  // Four sides changed together give one OnChange, and none when nothing differs.
  if (left == l_ && top == t_ && right == r_ && bottom == b_) return;
  l_ = left;
  t_ = top;
  r_ = right;
  b_ = bottom;
  if (OnChange) OnChange();
}

// Goes through SetBounds for a single notification. MulDiv rounds to the nearest: a margin of 3
// scaled by 144/96 becomes 5.
void TMargins::Scale(int m, int d) { SetBounds(MulDiv(l_, m, d), MulDiv(t_, m, d), MulDiv(r_, m, d), MulDiv(b_, m, d)); }

// The limit set last wins: with a maximum of 100, a minimum of 150 raises the maximum to 150. A
// maximum of 0 means no limit and is left alone.
void TSizeConstraints::SetMinWidth(int v) {
  if (v == minW_) return;
  minW_ = std::max(0, v);
  if (maxW_ > 0 && maxW_ < minW_) maxW_ = minW_;
  Changed();
}
void TSizeConstraints::SetMinHeight(int v) {
  if (v == minH_) return;
  minH_ = std::max(0, v);
  if (maxH_ > 0 && maxH_ < minH_) maxH_ = minH_;
  Changed();
}
// Here the minimum gives way: with a minimum of 150, a maximum of 100 lowers it to 100. Setting 0
// removes the limit and keeps the minimum.
void TSizeConstraints::SetMaxWidth(int v) {
  if (v == maxW_) return;
  maxW_ = std::max(0, v);
  if (maxW_ > 0 && minW_ > maxW_) minW_ = maxW_;
  Changed();
}
void TSizeConstraints::SetMaxHeight(int v) {
  if (v == maxH_) return;
  maxH_ = std::max(0, v);
  if (maxH_ > 0 && minH_ > maxH_) minH_ = maxH_;
  Changed();
}
// Zeros stay zero, so a missing limit is still missing after scaling. The fields are written
// directly, so that Changed runs once, with all four at the new scale.
void TSizeConstraints::Scale(int m, int d) {
  minW_ = MulDiv(minW_, m, d);
  minH_ = MulDiv(minH_, m, d);
  maxW_ = MulDiv(maxW_, m, d);
  maxH_ = MulDiv(maxH_, m, d);
  Changed();
}

// ---------------------------------------------------------------------------
// Hints and action links

String GetShortHint(StringView hint) {
  // For "Open|Opens a file" this gives "Open" and GetLongHint gives "Opens a file"; without a bar
  // both give the whole text.
  const size_t bar = hint.find(u'|');
  return String(bar == StringView::npos ? hint : hint.substr(0, bar));
}

String GetLongHint(StringView hint) {
  const size_t bar = hint.find(u'|');
  return String(bar == StringView::npos ? hint : hint.substr(bar + 1));
}

TControlActionLink::TControlActionLink(TControl* control) : TActionLink(control), control_(control) {}

// A property counts as linked only while the control's value equals the action's, so a caption set
// on the control by hand breaks the link. The tests below do the same for the other properties.
bool TControlActionLink::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && control_->Caption() == CustomAction()->Caption();
}
bool TControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && control_->Enabled() == CustomAction()->Enabled();
}
bool TControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && control_->Hint() == CustomAction()->Hint();
}
bool TControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && control_->Visible() == CustomAction()->Visible();
}
bool TControlActionLink::IsOnExecuteLinked() const { return Action() && control_->OnClick == Action()->OnExecute; }
void TControlActionLink::SetCaption(StringView v) { control_->SetCaption(v); }
void TControlActionLink::SetEnabled(bool v) { control_->SetEnabled(v); }
void TControlActionLink::SetHint(StringView v) { control_->SetHint(v); }
void TControlActionLink::SetVisible(bool v) { control_->SetVisible(v); }

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Perform calls WindowProc, not WndProc, so a procedure assigned in its place sees the messages
  // first and must call the former one to keep this handling.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  // Callers change the font, margins and constraints through the objects themselves; these
  // callbacks are how the control learns of it.
  font_.OnChange = TFont::TChangeEvent(this, &TControl::FontChangedEvent);
  margins_.OnChange = [this] { MarginsChanged(); };
  constraints_.OnChange = [this] { ConstraintsChanged(); };
}

TControl::~TControl() {
  // Marks the control as going first, so RequestAlign does nothing for it during the steps below.
  Destroying();
  delete actionLink_;
  actionLink_ = nullptr;
  // The capture is global; left in place, it would go on pointing at a freed control.
  if (MouseCapture()) SetMouseCapture(false);
  NotifyControlDestroyed(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Tested before the old parent lets go, so a refused call leaves the control where it was.
  if (parent == this) throw EInvalidOperation(SControlParentSetToSelf);
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

// ---- Bounds

bool TControl::CanResize(int& newWidth, int& newHeight) {
  bool resize = true;
  // The handler may change the size through its references or refuse it through `resize`.
  if (OnCanResize) OnCanResize(this, newWidth, newHeight, resize);
  return resize;
}

bool TControl::CanAutoSize(int&, int&) { return true; }

void TControl::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, minWidth, minHeight, maxWidth, maxHeight);
}

// Limits of 0 are ignored. The maximum is applied before the minimum, so the minimum wins if an
// OnConstrainedResize handler makes them conflict: width 100 with minimum 80 and maximum 60 goes
// to 60, then to 80.
void TControl::DoConstrainedResize(int& newWidth, int& newHeight) {
  int minW = constraints_.MinWidth(), minH = constraints_.MinHeight();
  int maxW = constraints_.MaxWidth(), maxH = constraints_.MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && newWidth > maxW) newWidth = maxW;
  if (minW > 0 && newWidth < minW) newWidth = minW;
  if (maxH > 0 && newHeight > maxH) newHeight = maxH;
  if (minH > 0 && newHeight < minH) newHeight = minH;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width != width_ || height != height_) {
    int w = width, h = height;
    // A refused resize keeps the old size, but the new Left and Top still apply.
    if (!CanResize(w, h)) {
      w = width_;
      h = height_;
    }
    // Comes after CanResize, so a size chosen by its handler is held to the limits too.
    DoConstrainedResize(w, h);
    width = w;
    height = h;
  }
  // Compared only now, because a refusal or a limit may have brought the size back to the current
  // one.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool sizeChanged = width != width_ || height != height_;
  // The old place must be invalidated before the fields change; BoundsChanged does the same for
  // the new one.
  if (parent_ && Showing()) parent_->InvalidateRect(BoundsRect());
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Recorded before RequestAlign, so the alignment starts from the place just given and not from
  // the one before.
  UpdateAnchorRules();
  BoundsChanged(sizeChanged);
  RequestAlign();
}

// Sets bounds as SetBounds does, with the same refusals and limits, but leaves the anchor rules as
// they were and requests no alignment. Recording the rules here would replace the reference that
// anchoring measures from with the result of a layout.
void TControl::UpdateBoundsFromLayout(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width != width_ || height != height_) {
    int w = width, h = height;
    if (!CanResize(w, h)) {
      w = width_;
      h = height_;
    }
    DoConstrainedResize(w, h);
    width = w;
    height = h;
  }
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool sizeChanged = width != width_ || height != height_;
  if (parent_ && Showing()) parent_->InvalidateRect(BoundsRect());
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(sizeChanged);
}

void TControl::BoundsChanged(bool sizeChanged) {
  if (parent_ && Showing()) parent_->InvalidateRect(BoundsRect());
  // While loading, sizes change without an OnResize.
  if (sizeChanged && !IsLoading()) Resize();
}

// Keeps the parent's client size together with one number per axis, whose meaning depends on the
// anchors. They belong together, so each call stores both afresh.
void TControl::UpdateAnchorRules() {
  if (!parent_) return;
  const TRect client = parent_->ClientRect();
  originalParentSize_ = {client.Width(), client.Height()};
  // Anchored to both sides, the control's width is kept; to the right only or the left only, its
  // left edge; to neither, its centre, so a control 40 wide at 10 stores 10 + 20 = 30.
  if (anchors_.Contains(akLeft) && anchors_.Contains(akRight))
    anchorRules_.X = width_;
  else if (anchors_.Contains(akRight))
    anchorRules_.X = left_;
  else if (!anchors_.Contains(akLeft))
    anchorRules_.X = left_ + width_ / 2;
  else
    anchorRules_.X = left_;
  // The same choice for the vertical axis, with height, top edge or middle.
  if (anchors_.Contains(akTop) && anchors_.Contains(akBottom))
    anchorRules_.Y = height_;
  else if (anchors_.Contains(akBottom))
    anchorRules_.Y = top_;
  else if (!anchors_.Contains(akTop))
    anchorRules_.Y = top_ + height_ / 2;
  else
    anchorRules_.Y = top_;
}

TRect TControl::ClientRect() const { return TRect{0, 0, width_, height_}; }

// Adds the difference between outer and client size to the request: a control 200 wide with a
// client width of 190, asked for 100, becomes 110 wide.
void TControl::SetClientSize(int width, int height) {
  const TRect c = ClientRect();
  SetBounds(left_, top_, width_ - c.Width() + width, height_ - c.Height() + height);
}
void TControl::SetClientWidth(int v) { SetClientSize(v, ClientHeight()); }
void TControl::SetClientHeight(int v) { SetClientSize(ClientWidth(), v); }

// Adds up the offsets along the chain of parents; a control without one takes its own Left and Top
// as the origin.
TPoint TControl::ClientOrigin() const {
  if (!parent_) return {left_, top_};
  const TPoint p = parent_->ClientOrigin();
  return {p.X + left_, p.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  const TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  const TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

TPoint TControl::ClientToParent(TPoint p, TWinControl* parent) const {
  // A null argument means the direct parent. For a control without a parent it stays null, the
  // walk ends at null too, and the result is the point moved by the control's own Left and Top.
  if (!parent) parent = parent_;
  TPoint r = p;
  const TControl* c = this;
  while (c && c != parent) {
    r.X += c->left_;
    r.Y += c->top_;
    c = c->parent_;
  }
  // The walk ran off the top of the chain, so the given control is not an ancestor.
  if (c != parent) throw EInvalidOperation(SParentRequired, Name());
  return r;
}

// ---- Layout properties

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  const TAlign old = align_;
  align_ = align;
  // Going back to alNone drops the anchors set earlier in favour of the default ones.
  anchors_ = (align == alNone) ? kDefaultAnchors : anchors_;
  if (old == alNone || align != alNone) RequestAlign();
  // The control stays where the alignment left it, and its anchor rules are taken from there.
  if (align == alNone) UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors anchors) {
  if (anchors == anchors_) return;
  anchors_ = anchors;
  UpdateAnchorRules();
  // An aligned control is placed by its alignment, so new anchors need no layout until it is back
  // at alNone.
  if (align_ == alNone) RequestAlign();
}

void TControl::SetAlignWithMargins(bool v) {
  if (v == alignWithMargins_) return;
  alignWithMargins_ = v;
  RequestAlign();
}

void TControl::MarginsChanged() {
  if (alignWithMargins_) RequestAlign();
}

void TControl::ConstraintsChanged() {
  // New limits apply to the present size at once. The alignment is requested even when the size
  // already fits.
  int w = width_, h = height_;
  DoConstrainedResize(w, h);
  if (w != width_ || h != height_) SetBounds(left_, top_, w, h);
  RequestAlign();
}

void TControl::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  if (v) AdjustSize();
}

void TControl::AdjustSize() {
  if (!autoSize_ || IsLoading()) return;
  int w = width_, h = height_;
  // CanAutoSize gives the wanted size through its references. The base version accepts but leaves
  // them unchanged, so AutoSize has an effect only where a class overrides it.
  if (CanAutoSize(w, h) && (w != width_ || h != height_)) SetBounds(left_, top_, w, h);
}

void TControl::RequestAlign() {
  // A control being destroyed asks for no layout, as its parent is about to drop it.
  if (parent_ && !IsDestroying()) parent_->AlignControl(this);
}

// ---- State

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  VisibleChanging();
  // When hiding, the area is invalidated while the control still counts as visible and has its old
  // bounds.
  if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
  visible_ = v;
  Perform(CM_VISIBLECHANGED, v ? 1 : 0);
  RequestAlign();
  // When showing, this waits until after the alignment, which may have moved the control.
  if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
}

// Goes up the parents: a hidden ancestor hides the whole branch, and without a parent the result
// is false.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor c) {
  // Setting the colour the control already has still counts when it came from the parent: it cuts
  // the tie, so later changes of the parent's colour no longer arrive.
  if (c == color_ && !parentColor_) return;
  color_ = c;
  parentColor_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v) {
  if (v == parentColor_) return;
  // Turning this off keeps the last colour taken from the parent.
  parentColor_ = v;
  if (v && parent_) {
    color_ = parent_->Color();
    Perform(CM_COLORCHANGED);
  }
}

void TControl::FontChangedEvent(TFont*) {
  // A change made on the font itself gives the control its own font. That is why ParentFontChanged
  // silences OnChange while it copies.
  parentFont_ = false;
  FontChanged();
}

void TControl::FontChanged() {
  Perform(CM_FONTCHANGED);
  Invalidate();
}

void TControl::SetStyleElements(TStyleElements e) {
  if (e == styleElements_) return;
  styleElements_ = e;
  Invalidate();
}

void TControl::SetParentFont(bool v) {
  if (v == parentFont_) return;
  parentFont_ = v;
  if (v && parent_) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  // With the callback in place, Assign would reach FontChangedEvent, clear parentFont_ and cut the
  // control off from its parent's next font. FontChanged is then called by hand.
  font_.OnChange = nullptr;
  font_.Assign(parent_->Font());
  font_.OnChange = TFont::TChangeEvent(this, &TControl::FontChangedEvent);
  FontChanged();
}

void TControl::SetText(StringView text) {
  if (text == GetText()) return;
  text_ = String(text);
  TextChanged();
}

void TControl::TextChanged() {
  Perform(CM_TEXTCHANGED);
  Invalidate();
}

void TControl::SetShowHint(bool v) {
  showHint_ = v;
  // An explicit value, even an equal one, stops the control from following its parent's ShowHint.
  parentShowHint_ = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v) {
  if (v == parentShowHint_) return;
  parentShowHint_ = v;
  if (v && parent_) showHint_ = parent_->ShowHint();
}

void TControl::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  Perform(CM_CURSORCHANGED);
}

// ---- Messages

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The result starts at 0, which is what the caller gets when no handler sets it.
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
  return m.Result;
}

namespace {
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  return s;
}
}  // namespace

void TControl::WndProc(TMessage& message) { Dispatch(message); }

// A click is a press and a release on the same control: the press sets csClicked, and the release
// calls Click only if the flag is still set and the point lies in the client area. The capture
// makes a release outside the control arrive here too, where it clears the flag without a click.
// Click comes before MouseUp.
void TControl::HandleMouseButton(TMessage& message, TMouseButton button, bool down, bool dbl) {
  const int x = XFromLParam(message.LParam), y = YFromLParam(message.LParam);
  TShiftState shift = KeysToShiftState(message.WParam);
  if (down) {
    if (button == mbLeft && !dbl && dragMode_ == dmAutomatic) {
      // An automatic drag starts at the press; the manager has the mouse from then on.
      BeginDrag(true);
      return;
    }
    if (button == mbLeft && controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (button == mbLeft && controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
    // DblClick runs before MouseDown, which gets ssDouble. The flag set above means that the
    // release after a double click makes a Click as well.
    if (dbl) {
      shift.Include(ssDouble);
      if (button == mbLeft) DblClick();
    }
    if (!controlStyle_.Contains(csNoStdEvents)) MouseDown(button, shift, x, y);
  } else {
    if (button == mbLeft) {
      const bool clicked = controlState_.Contains(csClicked);
      // The flag and the capture are both dropped before Click, so its handler runs with the mouse
      // free and the press finished.
      controlState_.Exclude(csClicked);
      if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
      if (clicked && ClientRect().Contains({x, y})) {
        // Click may free the control (a button that closes its form by hand).
        TComponentRef<TControl> alive(this);
        Click();
        if (!alive) return;
      }
    }
    if (!controlStyle_.Contains(csNoStdEvents)) MouseUp(button, shift, x, y);
  }
}

void TControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN: HandleMouseButton(m, mbLeft, true, false); return;
    case WM_LBUTTONDBLCLK: HandleMouseButton(m, mbLeft, true, true); return;
    case WM_LBUTTONUP: HandleMouseButton(m, mbLeft, false, false); return;
    case WM_RBUTTONDOWN: HandleMouseButton(m, mbRight, true, false); return;
    case WM_RBUTTONDBLCLK: HandleMouseButton(m, mbRight, true, true); return;
    case WM_RBUTTONUP: HandleMouseButton(m, mbRight, false, false); return;
    case WM_MBUTTONDOWN: HandleMouseButton(m, mbMiddle, true, false); return;
    case WM_MBUTTONDBLCLK: HandleMouseButton(m, mbMiddle, true, true); return;
    case WM_MBUTTONUP: HandleMouseButton(m, mbMiddle, false, false); return;
    case WM_MOUSEMOVE:
      if (!controlStyle_.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(m.WParam), XFromLParam(m.LParam), YFromLParam(m.LParam));
      return;
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL: MouseWheelHandler(m); return;
    case WM_CONTEXTMENU: WMContextMenu(m); return;
    case CM_DRAG:
      // A search for the target wants the control itself as the answer; the other drag messages go
      // on to DoDragMsg.
      if (m.WParam == static_cast<WPARAM>(dmFindTarget))
        m.Result = reinterpret_cast<LRESULT>(this);
      else
        DoDragMsg(m);
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); return;
    case CM_PARENTCOLORCHANGED:
      // Only a control that still follows its parent takes the new colour; the CM_COLORCHANGED it
      // sends itself then repaints it.
      if (parentColor_ && parent_) {
        color_ = parent_->Color();
        Perform(CM_COLORCHANGED);
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (parentShowHint_ && parent_) showHint_ = parent_->ShowHint();
      return;
    case CM_COLORCHANGED: Invalidate(); return;
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED: Invalidate(); return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      if (MouseCapture()) SetMouseCapture(false);
      // Without this, the release after a cancelled press would still count as a click.
      controlState_.Exclude(csClicked);
      return;
    default: DefaultHandler(m);
  }
}

void TControl::DefaultHandler(TMessage&) {}

// The delta is the signed upper word, hence the cast to int16_t: 0xFF88 is -120. If nobody handles
// it here, the parent gets the same parameters as CM_MOUSEWHEEL and its answer becomes the result.
void TControl::MouseWheelHandler(TMessage& m) {
  // WHEEL_DELTA units per notch; the control under the pointer first, then its parents.
  const int delta = static_cast<int16_t>(HiWord(m.WParam));
  const TPoint pos{XFromLParam(m.LParam), YFromLParam(m.LParam)};
  TShiftState shift = KeysToShiftState(LoWord(m.WParam));
  if (DoMouseWheel(shift, delta, pos)) {
    m.Result = 1;
    return;
  }
  if (parent_) m.Result = parent_->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
}

void TControl::Click() {
  // An OnClick that differs from the action's OnExecute runs instead of the action. When they are
  // equal, as after ActionChange, only the link executes, so the handler does not run twice.
  if (OnClick && actionLink_ && actionLink_->Action() && !(OnClick == actionLink_->Action()->OnExecute))
    OnClick(this);
  else if (actionLink_ && actionLink_->Action())
    actionLink_->Execute(this);
  else if (OnClick)
    OnClick(this);
}

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TControl::SetAction(TBasicAction* action) {
  // Only the link goes; the caption, state and OnClick copied from the action stay.
  if (!action) {
    delete actionLink_;
    actionLink_ = nullptr;
    return;
  }
  if (!actionLink_) {
    actionLink_ = NewActionLink();
    actionLink_->OnChange = TNotifyEvent(this, &TControl::ActionLinkChanged);
  }
  actionLink_->SetAction(action);
  // False for checkDefaults lets the action's values replace those of the control.
  ActionChange(action, false);
}

void TControl::ActionLinkChanged(TObject*) {
  if (actionLink_ && actionLink_->Action()) ActionChange(actionLink_->Action(), false);
}

// With checkDefaults, only properties still at their defaults are taken over: an empty caption or
// hint, Enabled and Visible still true, no OnClick. A caption set earlier then survives.
void TControl::ActionChange(TBasicAction* sender, bool checkDefaults) {
  if (auto* a = dynamic_cast<TCustomAction*>(sender)) {
    if (!checkDefaults || Caption().empty()) SetCaption(a->Caption());
    if (!checkDefaults || Enabled()) SetEnabled(a->Enabled());
    if (!checkDefaults || Hint().empty()) SetHint(a->Hint());
    if (!checkDefaults || Visible()) SetVisible(a->Visible());
  }
  // Outside the cast, because OnExecute belongs to TBasicAction: an action without a caption still
  // supplies the click.
  if (sender && (!checkDefaults || !OnClick)) OnClick = sender->OnExecute;
}

void TControl::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

void TControl::SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

// Asks in turn the OnContextPopup handler, the control's own menu and the parent, and stops at the
// first that answers. Result 1 means that the request was dealt with.
void TControl::WMContextMenu(TMessage& m) {
  // From the mouse: a screen point; from the keyboard: (-1, -1).
  TPoint screen{XFromLParam(m.LParam), YFromLParam(m.LParam)};
  const bool keyboard = screen.X == -1 && screen.Y == -1;
  // From the keyboard the handler gets (-1, -1) unconverted, which tells it that there is no mouse
  // position.
  TPoint local = keyboard ? screen : ScreenToClient(screen);
  if (!keyboard && !ClientRect().Contains(local)) {
    m.Result = 0;
    return;
  }
  TComponentRef<TControl> alive(this);
  bool handled = false;
  DoContextPopup(local, handled);
  if (!alive) return;
  if (handled) {
    m.Result = 1;
    return;
  }
  TPopupMenu* menu = GetPopupMenu();
  if (menu && menu->AutoPopup()) {
    // Ends a press or drag in progress before the menu takes over the mouse.
    SendCancelMode(nullptr);
    menu->SetPopupComponent(this);
    // Without a pointer position, the menu opens at the control's top left corner.
    if (keyboard) screen = ClientToScreen({0, 0});
    menu->Popup(screen.X, screen.Y);
    m.Result = 1;
    return;
  }
  // Nobody here: the parent is asked.
  if (parent_) m.Result = parent_->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  if (handled) return true;
  // One DoMouseWheelDown/Up per notch.
  int notches = wheelDelta / WHEEL_DELTA;
  // A turn of less than a notch counts as a whole one here: with WHEEL_DELTA at 120, 60 gives 1
  // notch, 240 gives 2 and -240 gives -2.
  if (notches == 0 && wheelDelta != 0) notches = wheelDelta < 0 ? -1 : 1;
  for (int i = 0; i < std::abs(notches); ++i)
    handled = (notches < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos)) || handled;
  return handled;
}
bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
  return handled;
}
bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  return handled;
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

bool TControl::MouseCapture() const { return CaptureControl() == this; }

void TControl::SetMouseCapture(bool v) {
  // Releasing does nothing when another control holds the capture, so it cannot be taken away by
  // mistake.
  if (v == MouseCapture()) return;
  SetCaptureControl(v ? this : nullptr);
}

void TControl::SendCancelMode(TControl* sender) {
  if (TCustomForm* form = GetParentForm()) form->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
}

// ---- Painting

void TControl::Invalidate() {
  // A hidden parent keeps it for its next showing (TWinControl::InvalidateRect).
  if (parent_ && visible_) parent_->InvalidateRect(BoundsRect(), !controlStyle_.Contains(csOpaque));
}
void TControl::Update() {
  if (parent_) parent_->Update();
}
void TControl::Repaint() {
  Invalidate();
  Update();
}

// ---- Z-order

void TControl::BringToFront() {
  if (!parent_) return;
  // The parent's list runs from back to front, so the last control is the topmost. The list is
  // reordered first and the parent told afterwards.
  auto& list = parent_->controls_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || it + 1 == list.end()) return;
  list.erase(it);
  list.push_back(this);
  parent_->ZOrderChanged(this, true);
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  auto it = std::find(list.begin(), list.end(), this);
  // The first place in the list is the back; a control already there causes no notification.
  if (it == list.end() || it == list.begin()) return;
  list.erase(it);
  list.insert(list.begin(), this);
  parent_->ZOrderChanged(this, false);
}

// ---- Scaling

void TControl::ChangeScale(int m, int d, bool isDpiChange) {
  if (m == d) return;
  int l = left_, t = top_, w = width_, h = height_;
  // A form's Left and Top are its place on the screen, so only its size is scaled.
  if (!dynamic_cast<TCustomForm*>(this)) {
    l = MulDiv(l, m, d);
    t = MulDiv(t, m, d);
  }
  if (!controlStyle_.Contains(csFixedWidth)) w = MulDiv(w, m, d);
  if (!controlStyle_.Contains(csFixedHeight)) h = MulDiv(h, m, d);
  // Silenced while scaling: these callbacks would request alignments, and through
  // ConstraintsChanged even set bounds, while half the values are still at the old scale.
  margins_.OnChange = nullptr;
  margins_.Scale(m, d);
  margins_.OnChange = [this] { MarginsChanged(); };
  constraints_.OnChange = nullptr;
  // The limits must be scaled before the bounds below. From 96 to 144, a width of 100 becomes 150;
  // against an unscaled maximum of 120 it would be cut, against the scaled 180 it fits.
  constraints_.Scale(m, d);
  constraints_.OnChange = [this] { ConstraintsChanged(); };
  if (isDpiChange) currentPPI_ = MulDiv(currentPPI_, m, d);
  // A control using its parent's font gets it through ParentFontChanged; scaling it here as well
  // would apply the factor twice.
  if (!parentFont_) {
    font_.OnChange = nullptr;
    font_.SetHeight(MulDiv(font_.Height(), m, d));
    if (isDpiChange) font_.SetPixelsPerInch(currentPPI_);
    font_.OnChange = TFont::TChangeEvent(this, &TControl::FontChangedEvent);
    FontScaled();
  }
  // Used instead of SetBounds, so that scaling neither records new anchor rules nor starts an
  // alignment for each control.
  UpdateBoundsFromLayout(l, t, w, h);
}

// ---- Dragging

void TControl::BeginDrag(bool immediate, int threshold) { StartDrag(this, immediate, threshold); }

void TControl::EndDrag(bool drop) {
  // Does nothing unless this control is the one being dragged, so it cannot end another control's
  // drag.
  if (Dragging()) EndCurrentDrag(drop);
}

bool TControl::Dragging() const { return CurrentDragControl() == this; }

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  // Without a handler the drop is refused; with one, it is accepted unless the handler says no.
  // The value passed in does not count.
  accept = false;
  if (OnDragOver) {
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
  }
}

void TControl::DragDrop(TObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
  // The handler may put its own drag object in the reference.
  if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DoDragMsg(TMessage& m) {
  auto* rec = reinterpret_cast<TDragRec*>(m.LParam);
  if (!rec) return;
  // A drag object the manager made stands for its control.
  TObject* source = DragSourceOf(rec->Source);
  // The record holds a screen point, while the events expect the control's own coordinates.
  const TPoint p = ScreenToClient(rec->Pos);
  switch (static_cast<TDragMessage>(m.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      bool accept = true;
      // Entering, leaving and moving share one path and differ only in the state given to
      // DragOver; its answer goes back as 1 or 0.
      const TDragState state = m.WParam == static_cast<WPARAM>(dmDragEnter)   ? dsDragEnter
                               : m.WParam == static_cast<WPARAM>(dmDragLeave) ? dsDragLeave
                                                                              : dsDragMove;
      DragOver(source, p.X, p.Y, state, accept);
      m.Result = accept ? 1 : 0;
      return;
    }
    case dmDragDrop: DragDrop(source, p.X, p.Y); return;
    default: return;
  }
}

// The qualifier is needed: inside the class, the plain name finds this method and not the free
// function.
TCustomForm* TControl::GetParentForm(bool topForm) const { return forms::GetParentForm(this, topForm); }

}  // namespace forms
