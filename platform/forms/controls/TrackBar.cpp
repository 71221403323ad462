/*
 * Draws a slider and turns mouse, key, wheel and TBM_* input into changes of position_. Measure
 * works out the layout from the client size and settings, and painting and hit tests both rest on
 * it, so they agree. Moves by code go through SetPosition, which reports the change at once. Moves
 * by the user go through UserMove, which tells the parent; OnChange follows when the notification
 * comes back to Dispatch as CN_HSCROLL or CN_VSCROLL. Both ways end in FireChangeIfMoved, where
 * reported_ keeps one change from being reported twice.
 */
#include "platform/forms/controls/TrackBar.h"

#include <algorithm>

#include "platform/forms/controls/ScrollBar.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/WinApi.h"

namespace forms {

// Everything in "along" (the channel's direction) and "across" coordinates,
// turned into client rectangles by the orientation.
struct TTrackBar::Geometry {
  int start = 0;   // the thumb's centre at Min, along
  int length = 0;  // its travel from Min to Max
  int thumbAlong = 0, thumbAcross = 0, thumbTop = 0;
  int channelTop = 0, channelThickness = 0, channelStart = 0, channelEnd = 0;
  int tick = 0, gap = 0;
};

TTrackBar::TTrackBar(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 150, 45);
  SetTabStop(true);
}

TTrackBar::~TTrackBar() {
  // The handle goes while the object is still a TTrackBar: virtual calls made from here reach this
  // class's overrides, which they no longer would from a base destructor.
  Destroying();
  DestroyHandle();
}

// A minimum above Max pushes Max up with it: on 0..10, SetMin(15) gives 15..15 and position 15.
// The range must be in order before SetPosition runs, since std::clamp needs its low bound not
// above its high one.
void TTrackBar::SetMin(int v) {
  if (v == min_) return;
  min_ = v;
  if (max_ < min_) max_ = min_;
  SetPosition(position_);
  Invalidate();
}

// The mirror of SetMin: on 0..10, SetMax(-5) pulls Min down and leaves -5..-5. SetPosition then
// brings the position inside and reports it if it moved.
void TTrackBar::SetMax(int v) {
  if (v == max_) return;
  max_ = v;
  if (min_ > max_) min_ = max_;
  SetPosition(position_);
  Invalidate();
}

void TTrackBar::SetPosition(int v) {
  v = std::clamp(v, min_, max_);
  if (v != position_) {
    position_ = v;
    Invalidate();
  }
  // Called even when the value is unchanged, so a user move whose notification has not come back
  // yet is reported here.
  FireChangeIfMoved();
}

void TTrackBar::SetFrequency(int v) {
  v = std::max(1, v);
  if (v == frequency_) return;
  frequency_ = v;
  Invalidate();
}

void TTrackBar::SetThumbLength(int v) {
  v = std::max(4, v);
  if (v == thumbLength_) return;
  thumbLength_ = v;
  Invalidate();
}

void TTrackBar::SetOrientation(TTrackBarOrientation v) {
  if (v == orientation_) return;
  // Set before SetBounds, so that whatever measures the bar during the resize already uses the new
  // direction. A bar of 150 by 45 becomes 45 by 150.
  orientation_ = v;
  // The bar turns round: width and height swap, as the system's does.
  if (!(ComponentState() & csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark v) {
  if (v == tickMarks_) return;
  tickMarks_ = v;
  Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle v) {
  if (v == tickStyle_) return;
  tickStyle_ = v;
  Invalidate();
}

// Keeps ticks_ sorted and without duplicates: with ticks 2 and 5, the value 4 goes in before the
// 5, and a second 4 changes nothing but still returns true.
bool TTrackBar::SetTick(int value) {
  if (value < min_ || value > max_) return false;
  const auto at = std::lower_bound(ticks_.begin(), ticks_.end(), value);
  if (at != ticks_.end() && *at == value) return true;
  ticks_.insert(at, value);
  Invalidate();
  return true;
}

void TTrackBar::ClearTicks() {
  if (ticks_.empty()) return;
  ticks_.clear();
  Invalidate();
}

void TTrackBar::SetSelStart(int v) {
  if (v == selStart_) return;
  selStart_ = v;
  Invalidate();
}

void TTrackBar::SetSelEnd(int v) {
  if (v == selEnd_) return;
  selEnd_ = v;
  Invalidate();
}

void TTrackBar::SetShowSelRange(bool v) {
  if (v == showSelRange_) return;
  showSelRange_ = v;
  Invalidate();
}

// Nothing is cached, so the result follows the size, PPI and settings of the moment. For a
// horizontal client area of 150 by 45 at 96 PPI with the default settings, room is 45 - 8 - 5 =
// 32, the thumb keeps its 20 pixels from 4 down, the channel's top is 4 + (20 - 4) / 2 = 12, start
// is 8 + 5 = 13 and length is 150 - 16 - 11 = 123.
TTrackBar::Geometry TTrackBar::Measure() const {
  const int ppi = CurrentPPI();
  auto s = [ppi](int v) { return MulDiv(v, ppi, 96); };
  const bool vertical = orientation_ == trVertical;
  const int along = vertical ? ClientHeight() : ClientWidth();
  const int across = vertical ? ClientWidth() : ClientHeight();
  Geometry g;
  g.tick = s(3);
  g.gap = s(2);
  const int pad = s(4);
  const bool ticks = tickStyle_ != tsNone;
  const bool before = ticks && (tickMarks_ == tmTopLeft || tickMarks_ == tmBoth);
  const bool after = ticks && (tickMarks_ == tmBottomRight || tickMarks_ == tmBoth);
  const int tickRoom = g.tick + g.gap;
  // The thumb is as long as asked, shortened to leave room for the ticks.
  const int room = across - 2 * pad - (before ? tickRoom : 0) - (after ? tickRoom : 0);
  // The lower bound wins over the room: on a very thin bar the thumb keeps s(6) pixels even if it
  // then overlaps the ticks' place.
  g.thumbAcross = std::max(s(6), std::min(s(thumbLength_), room));
  // With ticks on one side only, the thumb is pushed to the opposite edge; with ticks on both
  // sides or none it is centred.
  if (before && !after)
    g.thumbTop = across - pad - g.thumbAcross;
  else if (after && !before)
    g.thumbTop = pad;
  else
    g.thumbTop = (across - g.thumbAcross) / 2;
  g.thumbAlong = s(11);
  const int margin = s(8);
  // Half a thumb in from the margin, so that the thumb's outer edge meets the channel's end when
  // it stands at Min or Max. In the example above it covers 8 to 19 at Min and 131 to 142 at Max.
  g.start = margin + g.thumbAlong / 2;
  g.length = std::max(0, along - 2 * margin - g.thumbAlong);
  g.channelThickness = s(4);
  g.channelTop = g.thumbTop + (g.thumbAcross - g.channelThickness) / 2;
  g.channelStart = margin;
  g.channelEnd = along - margin;
  return g;
}

namespace {
// A rectangle given along and across, in client coordinates.
TRect TrackRect(bool vertical, int alongFrom, int alongTo, int acrossFrom, int acrossTo) {
  return vertical ? TRect{acrossFrom, alongFrom, acrossTo, alongTo} : TRect{alongFrom, acrossFrom, alongTo, acrossTo};
}
}  // namespace

// Scales the distance from Min to the thumb's travel, rounded to the nearest pixel. With start 13,
// length 123 and range 0..10, position 3 gives 13 + 37 = 50. Values outside the range land on its
// ends, and an empty range puts the thumb at the start.
int TTrackBar::PointFromPosition(int position) const {
  const Geometry g = Measure();
  const int span = max_ - min_;
  if (span <= 0) return g.start;
  return g.start + MulDiv(g.length, std::clamp(position, min_, max_) - min_, span);
}

int TTrackBar::PositionFromPoint(TPoint p) const {
  const Geometry g = Measure();
  const int along = orientation_ == trVertical ? p.Y : p.X;
  const int span = max_ - min_;
  // Without a range or any travel there is nothing to divide by, so each point stands for Min.
  if (span <= 0 || g.length <= 0) return min_;
  // The nearest position: half a step rounds up.
  const int offset = std::clamp(along - g.start, 0, g.length);
  // The inverse of PointFromPosition: point 50 gives offset 37, and (37 * 10 + 61) / 123 = 3. The
  // product is taken in 64 bits because a wide range times the offset can exceed an int.
  return min_ + static_cast<int>((int64_t{offset} * span + g.length / 2) / g.length);
}

TRect TTrackBar::ChannelRect() const {
  const Geometry g = Measure();
  return TrackRect(orientation_ == trVertical, g.channelStart, g.channelEnd, g.channelTop,
                   g.channelTop + g.channelThickness);
}

TRect TTrackBar::SelectionRect() const {
  if (!showSelRange_ || selEnd_ <= selStart_ || max_ <= min_) return TRect{};
  const Geometry g = Measure();
  const int from = PointFromPosition(selStart_), to = PointFromPosition(selEnd_);
  // Both ends are clamped by PointFromPosition, so a selection wholly outside the range, such as
  // 12..15 on 0..10, shrinks to one point and shows nothing.
  if (to <= from) return TRect{};
  // Inside the channel's frame.
  return TrackRect(orientation_ == trVertical, from, to + 1, g.channelTop + 1, g.channelTop + g.channelThickness - 1);
}

// The position gives the centre; half the thumb's width is taken off to find its leading edge. At
// Min in the example of Measure, 13 - 5 = 8.
TRect TTrackBar::ThumbRect() const {
  const Geometry g = Measure();
  const int centre = PointFromPosition(position_);
  const int from = centre - g.thumbAlong / 2;
  return TrackRect(orientation_ == trVertical, from, from + g.thumbAlong, g.thumbTop, g.thumbTop + g.thumbAcross);
}

// Later steps paint over earlier ones: background, channel, selection, ticks, thumb, focus frame.
// The whole client area is filled first, as the csOpaque style promises.
void TTrackBar::Paint() {
  TCanvas& c = Canvas();
  const Geometry g = Measure();
  const bool vertical = orientation_ == trVertical;
  c.Brush().Style = bsSolid;
  c.Brush().Color = StylePaints(this, seClient) ? clBtnFace : Color();
  c.FillRect(ClientRect());
  TThemePainter& painter = ThemePainter();
  painter.DrawTrackChannel(c, ChannelRect());
  const TRect selection = SelectionRect();
  if (!selection.IsEmpty()) {
    c.Brush().Color = clHighlight;
    c.FillRect(selection);
  }
  if (tickStyle_ != tsNone) {
    c.Brush().Color = StylePaints(this, seFont) ? clWindowText : Font().Color();
    c.Pen().Color = c.Brush().Color;
    const bool before = tickMarks_ == tmTopLeft || tickMarks_ == tmBoth;
    const bool after = tickMarks_ == tmBottomRight || tickMarks_ == tmBoth;
    const int top = g.thumbTop - g.gap - g.tick, bottom = g.thumbTop + g.thumbAcross + g.gap;
    auto tickAt = [&](int value) {
      // Ticks set by hand stay in ticks_ when the range shrinks. Without this test
      // PointFromPosition would clamp them and draw them on the range's ends.
      if (value < min_ || value > max_) return;
      const int at = PointFromPosition(value);
      if (before) c.FillRect(TrackRect(vertical, at, at + 1, top, top + g.tick));
      if (after) c.FillRect(TrackRect(vertical, at, at + 1, bottom, bottom + g.tick));
    };
    if (tickStyle_ == tsAuto) {
      // Every Frequency positions from Min, and Max always; a tick per pixel at most.
      const int span = max_ - min_;
      // The step is raised to the span divided by the travel, rounded up: 1000 positions over 123
      // pixels give (1000 + 122) / 123 = 9, so a Frequency of 1 draws every ninth position and the
      // loop stays short.
      const int step =
          std::max(frequency_, span > 0 && g.length > 0 ? (span + g.length - 1) / std::max(1, g.length) : 1);
      // Counted in 64 bits, because adding the step near the largest int would overflow before the
      // comparison with Max.
      for (int64_t v = min_; v < max_; v += step) tickAt(static_cast<int>(v));
    } else {
      tickAt(min_);
    }
    // The loop above stops short of Max, which seldom falls on a whole step, so both styles draw
    // it here.
    tickAt(max_);
    for (int v : ticks_) tickAt(v);
    // The selection's ends: a small triangle in the ticks' row, its point
    // towards the channel, its flat side inwards.
    if (!selection.IsEmpty()) {
      // `inwards` is 1 for the start and -1 for the end, so each triangle extends over the
      // selection: with a tick of 3, a start at 50 reaches 53 and an end at 99 reaches back to 96.
      auto mark = [&](int value, int inwards) {
        const int at = PointFromPosition(std::clamp(value, min_, max_));
        auto point = [&](int along, int across) { return vertical ? TPoint{across, along} : TPoint{along, across}; };
        if (before) {
          const TPoint p[] = {point(at, top), point(at, top + g.tick), point(at + inwards * g.tick, top)};
          c.Polygon(p);
        }
        if (after) {
          const int end = bottom + g.tick - 1;
          const TPoint p[] = {point(at, end), point(at, bottom), point(at + inwards * g.tick, end)};
          c.Polygon(p);
        }
      };
      mark(selStart_, 1);
      mark(selEnd_, -1);
    }
  }
  painter.DrawTrackThumb(c, ThumbRect(), hot_, dragging_, !Enabled());
  if (Focused()) painter.DrawFocusRect(c, ClientRect());
}

void TTrackBar::Notify(WPARAM code) {
  // As the system's track bar does: to the parent, which reflects it back.
  SendScrollNotification(this, orientation_ == trVertical, code, position_);
}

// The one way for user moves. Clamping lets callers ask for a page past the end, and the parent is
// told even when the position stays, as with Home at Min. reported_ is left alone, so OnChange can
// still fire when the notification returns.
void TTrackBar::UserMove(int position, WPARAM code) {
  position = std::clamp(position, min_, max_);
  if (position != position_) {
    position_ = position;
    Invalidate();
  }
  Notify(code);
}

void TTrackBar::FireChangeIfMoved() {
  if (reported_ == position_) return;
  // Recorded before Changed runs, so a handler that sets the position again does not have the same
  // value reported twice.
  reported_ = position_;
  Changed();
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (TabStop() && CanFocus() && !Focused()) {
      // SetFocus runs focus handlers, which may free the bar.
      TComponentRef<TTrackBar> alive(this);
      SetFocus();
      if (!alive) return;
    }
    const TRect thumb = ThumbRect();
    const bool vertical = orientation_ == trVertical;
    const int along = vertical ? y : x;
    const int centre = PointFromPosition(position_);
    if (thumb.Contains({x, y})) {
      dragging_ = true;
      // The press itself does not move the thumb; the distance from its centre is kept so that it
      // does not jump under the pointer on the first move.
      dragOffset_ = along - centre;
      Invalidate();
    } else {
      // A press beside the thumb moves a page towards it.
      paging_ = true;
      // One press moves one page, however long it is held; paging_ only makes MouseUp send the
      // closing TB_ENDTRACK.
      if (along < centre)
        UserMove(position_ - pageSize_, TB_PAGEUP);
      else
        UserMove(position_ + pageSize_, TB_PAGEDOWN);
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TTrackBar::MouseMove(TShiftState shift, int x, int y) {
  if (dragging_) {
    const bool vertical = orientation_ == trVertical;
    TPoint p{x, y};
    if (vertical)
      p.Y -= dragOffset_;
    else
      p.X -= dragOffset_;
    const int position = PositionFromPoint(p);
    // Pixel moves within the same position send nothing. With a drag offset of 2, a pointer at 52
    // counts as 50, position 3 in the example of PointFromPosition.
    if (position != position_) UserMove(position, TB_THUMBTRACK);
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && (dragging_ || paging_)) {
    // Each Notify may run an OnChange handler that frees the bar, so `alive` is tested before the
    // second one and before the inherited call.
    TComponentRef<TTrackBar> alive(this);
    const bool dragged = dragging_;
    // Cleared before the notifications, so handlers see Dragging() false; the old value is kept to
    // choose whether TB_THUMBPOSITION goes out before TB_ENDTRACK.
    dragging_ = paging_ = false;
    Invalidate();
    if (dragged) Notify(TB_THUMBPOSITION);
    if (alive) Notify(TB_ENDTRACK);
    if (!alive) return;
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TTrackBar::KeyDown(uint16_t& key, TShiftState shift) {
  // The inherited method comes first and takes the key by reference, so a key it changes or clears
  // is judged by its new value below.
  TCustomControl::KeyDown(key, shift);
  switch (key) {
    case VK_LEFT:
    case VK_UP: UserMove(position_ - lineSize_, TB_LINEUP); break;
    case VK_RIGHT:
    case VK_DOWN: UserMove(position_ + lineSize_, TB_LINEDOWN); break;
    case VK_PRIOR: UserMove(position_ - pageSize_, TB_PAGEUP); break;
    case VK_NEXT: UserMove(position_ + pageSize_, TB_PAGEDOWN); break;
    case VK_HOME: UserMove(min_, TB_TOP); break;
    case VK_END: UserMove(max_, TB_BOTTOM); break;
    default: return;
  }
  // Tells the caller that the key was used; keys the bar does not know leave through the default
  // case unchanged.
  key = 0;
}

void TTrackBar::KeyUp(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  switch (key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: Notify(TB_ENDTRACK); break;
    default: break;
  }
}

bool TTrackBar::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  TComponentRef<TTrackBar> alive(this);
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Reporting the wheel as handled keeps the caller from going on with a bar that a handler has
  // freed.
  if (!alive) return true;
  if (!Enabled()) return false;
  // Whole notches move; a part of one waits for the rest of the turn.
  wheelRest_ += wheelDelta;
  // With WHEEL_DELTA at 120, three turns of 40 make one notch at the third, and a turn of 300
  // makes two and keeps 60. Division cuts towards zero, so -180 gives one notch back and keeps
  // -60.
  const int notches = wheelRest_ / WHEEL_DELTA;
  wheelRest_ -= notches * WHEEL_DELTA;
  if (notches == 0) return true;
  const int64_t target = int64_t{position_} - int64_t{notches} * lineSize_;
  UserMove(static_cast<int>(std::clamp<int64_t>(target, min_, max_)), notches > 0 ? TB_LINEUP : TB_LINEDOWN);
  if (alive) Notify(TB_ENDTRACK);
  // Reported here without relying on the notification's return; if that already reported the move,
  // reported_ makes this call do nothing.
  if (alive) FireChangeIfMoved();
  return true;
}

// Cases that return end here; those that break go on to the inherited Dispatch, so OnMouseEnter,
// OnMouseLeave and the release of the capture still happen.
void TTrackBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL: FireChangeIfMoved(); return;
    // Asks the dialog navigation to leave the arrow keys to the bar, so that they reach KeyDown
    // instead of moving the focus.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case CM_MOUSEENTER:
      hot_ = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // A cancelled drag stays at the position it reached and sends no TB_ENDTRACK.
      if (dragging_ || paging_) {
        dragging_ = paging_ = false;
        Invalidate();
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    case TBM_GETPOS: m.Result = position_; return;
    case TBM_GETRANGEMIN: m.Result = min_; return;
    case TBM_GETRANGEMAX: m.Result = max_; return;
    case TBM_SETPOS: SetPosition(static_cast<int>(m.LParam)); return;
    case TBM_SETRANGEMIN: SetMin(static_cast<int>(m.LParam)); return;
    case TBM_SETRANGEMAX: SetMax(static_cast<int>(m.LParam)); return;
    // The old size is the message's result, so it is read before the setter replaces it.
    case TBM_SETPAGESIZE: m.Result = pageSize_; SetPageSize(static_cast<int>(m.LParam)); return;
    case TBM_GETPAGESIZE: m.Result = pageSize_; return;
    case TBM_SETLINESIZE: m.Result = lineSize_; SetLineSize(static_cast<int>(m.LParam)); return;
    case TBM_GETLINESIZE: m.Result = lineSize_; return;
    case TBM_GETTHUMBRECT:
      if (m.LParam) *reinterpret_cast<TRect*>(m.LParam) = ThumbRect();
      return;
    case TBM_SETTIC:
      m.Result = SetTick(static_cast<int>(m.LParam));
      return;
    case TBM_CLEARTICS:
      ClearTicks();
      return;
    case TBM_SETSELSTART:
      SetSelStart(static_cast<int>(m.LParam));
      return;
    case TBM_SETSELEND:
      SetSelEnd(static_cast<int>(m.LParam));
      return;
    case TBM_GETSELSTART:
      m.Result = selStart_;
      return;
    case TBM_GETSELEND:
      m.Result = selEnd_;
      return;
    case TBM_CLEARSEL:
      // 0..0 has no end above its start, which SelectionRect takes as no selection.
      SetSelStart(0);
      SetSelEnd(0);
      return;
    case TBM_GETCHANNELRECT:
      if (m.LParam) *reinterpret_cast<TRect*>(m.LParam) = ChannelRect();
      return;
    default: break;
  }
  TCustomControl::Dispatch(m);
}

}  // namespace forms
