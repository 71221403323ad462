// The alignment engine of windowed controls: bands by alignment group, then
// anchors, then AutoSize.
//
// Inside a group, controls are placed in order of position (top ascending for
// alTop, bottom descending for alBottom, left ascending for alLeft, right
// descending for alRight). On equal positions the control whose change caused
// the realign goes first, so it keeps the place it was given; the others keep
// their z-order. Code that re-stacks aligned controls by moving them relies on
// this.
#include <algorithm>

#include "platform/forms/core/Form.h"
#include "platform/forms/core/WinControl.h"

namespace forms {

namespace {

// Distances from the four edges, all zero by default.
struct Band {
  int l = 0, t = 0, r = 0, b = 0;
};

Band MarginsOf(TControl* c) {
  if (!c->AlignWithMargins()) return {};
  return {c->Margins().Left(), c->Margins().Top(), c->Margins().Right(), c->Margins().Bottom()};
}

// Sort key for an ascending sort. The far edges are negated so that the outermost control comes
// first: for alBottom, bottoms at 300 and 280 give -300 and -280, and the one at 300 is placed
// first.
int PositionKey(TControl* c, TAlign align) {
  switch (align) {
    case alTop: return c->Top();
    case alBottom: return -(c->Top() + c->Height());
    case alLeft: return c->Left();
    case alRight: return -(c->Left() + c->Width());
    default: return 0;
  }
}

}  // namespace

// Overwrites whatever rect held, so callers can pass a fresh TRect.
void TWinControl::AdjustClientRect(TRect& rect) { rect = ClientRect(); }

// Runs one layout pass: takes the client area less padding, lets the virtual AlignControls place
// the children, then applies AutoSize. `control` is the child whose change caused the pass, or
// null for a general realign.
void TWinControl::AlignControl(TControl* control) {
  if (IsDestroying()) return;
  // A request made while alignment is disabled or a pass is running is only noted in the flag.
  // EnableAlign or the end of the running pass picks it up, which prevents recursion through the
  // children's bounds changes.
  if (alignLevel_ > 0 || aligning_) {
    controlState_.Include(csAlignmentNeeded);
    return;
  }
  TRect rect;
  AdjustClientRect(rect);
  rect.Left += padding_.Left();
  rect.Top += padding_.Top();
  rect.Right -= padding_.Right();
  rect.Bottom -= padding_.Bottom();
  aligning_ = true;
  controlState_.Include(csAligning);
  {
    // The destructor clears both markers even when AlignControls throws. The inner scope ends
    // before AdjustSize, so a realign caused by the new size runs at once instead of being
    // deferred.
    struct Reset {
      TWinControl* w;
      ~Reset() {
        w->aligning_ = false;
        w->controlState_.Exclude(csAligning);
      }
    } reset{this};
    // Cleared before the pass, so that finding it set afterwards means a new request came in
    // meanwhile.
    controlState_.Exclude(csAlignmentNeeded);
    AlignControls(control, rect);
  }
  // AutoSize follows the content; a new size realigns through BoundsChanged.
  if (AutoSize()) AdjustSize();
  // Serves such a request with one more pass. The flag is cleared first, and no child gets
  // priority on equal positions.
  if (controlState_.Contains(csAlignmentNeeded)) {
    controlState_.Exclude(csAlignmentNeeded);
    AlignControl(nullptr);
  }
}

void TWinControl::Realign() { AlignControl(nullptr); }

// Calls nest: alignment resumes when as many EnableAlign calls have been made.
void TWinControl::DisableAlign() { ++alignLevel_; }

void TWinControl::EnableAlign() {
  // A surplus call is ignored, which keeps the counter from going negative.
  if (alignLevel_ == 0) return;
  if (--alignLevel_ == 0 && controlState_.Contains(csAlignmentNeeded)) {
    controlState_.Exclude(csAlignmentNeeded);
    Realign();
  }
}

// By default alCustom children keep their bounds and the rectangle is unchanged. An override may
// alter the position, the size and the space left for the next control.
void TWinControl::CustomAlignPosition(TControl*, int&, int&, int&, int&, TRect&) {}

// Answering false for each pair makes the stable sort keep the z-order.
bool TWinControl::CustomAlignInsertBefore(TControl*, TControl*) { return false; }

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  std::vector<TControl*> group;
  // The group order decides who gets the corners, because each band shrinks rect for the next. In
  // a 400x300 area, an alTop child 50 high takes 400x50, an alLeft child 100 wide then takes
  // 100x250 below it, and alClient gets the remaining 300x250.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) {
    group.clear();
    for (TControl* c : controls_)
      if (c->Align() == align && c->Visible()) group.push_back(c);
    if (group.empty()) continue;
    if (align == alCustom) {
      std::stable_sort(group.begin(), group.end(),
                       [this](TControl* a, TControl* b) { return CustomAlignInsertBefore(a, b); });
    } else if (align != alClient) {
      std::stable_sort(group.begin(), group.end(), [&](TControl* a, TControl* b) {
        const int ka = PositionKey(a, align), kb = PositionKey(b, align);
        if (ka != kb) return ka < kb;
        // Must be false when both arguments are `control`, as std::stable_sort requires a strict
        // ordering.
        return a == control && b != control;
      });
    }
    for (TControl* c : group) {
      const Band m = MarginsOf(c);
      int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      switch (align) {
        case alTop:
          l = rect.Left + m.l;
          t = rect.Top + m.t;
          w = rect.Width() - m.l - m.r;
          break;
        case alBottom:
          l = rect.Left + m.l;
          t = rect.Bottom - h - m.b;
          w = rect.Width() - m.l - m.r;
          break;
        case alLeft:
          l = rect.Left + m.l;
          t = rect.Top + m.t;
          h = rect.Height() - m.t - m.b;
          break;
        case alRight:
          l = rect.Right - w - m.r;
          t = rect.Top + m.t;
          h = rect.Height() - m.t - m.b;
          break;
        case alClient:
          l = rect.Left + m.l;
          t = rect.Top + m.t;
          w = rect.Width() - m.l - m.r;
          h = rect.Height() - m.t - m.b;
          break;
        case alCustom: CustomAlignPosition(c, l, t, w, h, rect); break;
        default: break;
      }
      // Margins or earlier bands can exceed the space left, so negative sizes are cut to 0.
      c->UpdateBoundsFromLayout(l, t, std::max(0, w), std::max(0, h));
      // The constraints may have kept another size: the band is what the control took.
      if (align == alBottom && c->Height() != h)
        c->UpdateBoundsFromLayout(c->Left(), rect.Bottom - c->Height() - m.b, c->Width(), c->Height());
      // The right edge has to stay fixed when the width differs from the one asked for. With
      // rect.Right at 400, a request for 100 puts the left at 300; if the control takes 120, it
      // moves to 280.
      if (align == alRight && c->Width() != w)
        c->UpdateBoundsFromLayout(rect.Right - c->Width() - m.r, c->Top(), c->Width(), c->Height());
      // Uses the size actually taken. alClient does not shrink rect, so several such children
      // share the same area.
      switch (align) {
        case alTop: rect.Top += c->Height() + m.t + m.b; break;
        case alBottom: rect.Bottom -= c->Height() + m.t + m.b; break;
        case alLeft: rect.Left += c->Width() + m.l + m.r; break;
        case alRight: rect.Right -= c->Width() + m.l + m.r; break;
        default: break;
      }
    }
  }
  // Anchors of the controls that are not aligned.
  const TRect client = ClientRect();
  // Anchors are measured against the whole client area, without padding or the bands taken above.
  // Hidden children are moved too, since this loop does not test Visible.
  const int pw = client.Width(), ph = client.Height();
  for (TControl* c : controls_) {
    if (c->Align() != alNone) continue;
    const TAnchors a = c->Anchors();
    if (a == kDefaultAnchors) continue;
    const TPoint orig = c->OriginalParentSize();
    if (orig.X <= 0 && orig.Y <= 0) {
      // The parent had no size when the rule was taken: take it now.
      c->UpdateAnchorRules();
      continue;
    }
    // What the rule holds depends on the anchors: the width if both sides are anchored, the left
    // position if only the right is, the centre if neither is. Vertically it works the same way.
    // With both sides anchored, a rule of 100 taken at parent width 400 gives 200 at width 500.
    const TPoint rule = c->AnchorRules();
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft))
        w = rule.X + (pw - orig.X);
      else
        l = rule.X + (pw - orig.X);
    } else if (!a.Contains(akLeft) && orig.X > 0) {
      // The centre keeps its relative place: centre 200 of 400 becomes 300 of 600, and a control
      // 100 wide gets left 250.
      l = MulDiv(rule.X, pw, orig.X) - w / 2;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop))
        h = rule.Y + (ph - orig.Y);
      else
        t = rule.Y + (ph - orig.Y);
    } else if (!a.Contains(akTop) && orig.Y > 0) {
      t = MulDiv(rule.Y, ph, orig.Y) - h / 2;
    }
    c->UpdateBoundsFromLayout(l, t, std::max(0, w), std::max(0, h));
  }
}

// The content's size: bands of aligned children, the client child, and the
// extents of the free ones, plus padding and the non-client strips.
bool TWinControl::CanAutoSize(int& newWidth, int& newHeight) {
  // Returns false and leaves both outputs alone when no child is visible.
  int top = 0, bottom = 0, left = 0, right = 0;
  int minW = 0, minH = 0, clientW = 0, clientH = 0;
  int freeRight = 0, freeBottom = 0;
  bool anyVisible = false, anyFree = false;
  for (TControl* c : controls_) {
    if (!c->Visible()) continue;
    anyVisible = true;
    const Band m = MarginsOf(c);
    const int w = c->Width() + m.l + m.r, h = c->Height() + m.t + m.b;
    switch (c->Align()) {
      case alTop: top += h; minW = std::max(minW, w); break;
      case alBottom: bottom += h; minW = std::max(minW, w); break;
      case alLeft: left += w; minH = std::max(minH, h); break;
      case alRight: right += w; minH = std::max(minH, h); break;
      case alClient: clientW = w; clientH = h; break;
      default:
        // Children with alCustom are counted here as well, by their current position.
        anyFree = true;
        freeRight = std::max(freeRight, c->Left() + c->Width() + m.r);
        freeBottom = std::max(freeBottom, c->Top() + c->Height() + m.b);
        break;
    }
  }
  if (!anyVisible) return false;
  int w = std::max(minW, left + clientW + right);
  // Side bands lie between the top and bottom ones, so the taller of side and client content is
  // added to those. Top 30, a left child 200 high and a client child 150 high give 230.
  int h = (left + right == 0 || top + bottom == 0) ? std::max(minH, top + clientH + bottom)
                                                   : top + std::max(minH, clientH) + bottom;
  if (anyFree) {
    // The left and top padding is already part of a free child's position and comes back through
    // extraW and extraH, so it is taken off here to count once.
    w = std::max(w, freeRight - padding_.Left());
    h = std::max(h, freeBottom - padding_.Top());
  }
  TRect adjusted;
  AdjustClientRect(adjusted);
  const int extraW = Width() - adjusted.Width() + padding_.Left() + padding_.Right();
  const int extraH = Height() - adjusted.Height() + padding_.Top() + padding_.Bottom();
  newWidth = w + extraW;
  newHeight = h + extraH;
  return true;
}

void TWinControl::ChangeScale(int m, int d, bool isDpiChange) {
  if (m == d) return;
  // Holds back layout until the guard below is destroyed, so children are not realigned at
  // half-scaled sizes.
  DisableAlign();
  struct Enable {
    TWinControl* w;
    ~Enable() { w->EnableAlign(); }
  } enable{this};
  // Detached so that scaling the padding does not ask for a realign, then connected again.
  padding_.OnChange = nullptr;
  padding_.Scale(m, d);
  padding_.OnChange = [this] { Realign(); };
  borderWidth_ = MulDiv(borderWidth_, m, d);
  TControl::ChangeScale(m, d, isDpiChange);
  // A copy, so that a change to controls_ during these calls cannot invalidate the loop.
  const std::vector<TControl*> children = controls_;
  for (TControl* c : children) c->ChangeScale(m, d, isDpiChange);
  for (TControl* c : children) {
    if (c->ParentFont()) c->ParentFontChanged();
    // Retakes the rules after this control and its children have scaled; otherwise the coming
    // realign would apply anchors from the old sizes.
    c->UpdateAnchorRules();
  }
  // Set while alignment is still disabled, so the guard's EnableAlign runs the pass on return if
  // it is the outermost one.
  controlState_.Include(csAlignmentNeeded);
}

void TWinControl::ScaleForPPI(int newPPI) {
  if (newPPI <= 0 || newPPI == CurrentPPI()) return;
  // New over old is the ratio: going from 96 to 144 turns a length of 10 into 15.
  ChangeScale(newPPI, CurrentPPI(), true);
}

}  // namespace forms
