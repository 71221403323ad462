/*
 * Shows one sheet at a time out of a list of pages and draws the tabs that choose between them.
 * pages_ holds the sheets in order and each sheet points back to its control; InsertPage and
 * RemovePage keep both sides in step. Clicks and keys go through ChangeActivePage, which asks
 * OnChanging and reports OnChange, whereas SetActivePage switches without either event. Page
 * indexes count every sheet, tab indexes only those with a visible tab. TabRects gives the layout
 * that both painting and hit testing use.
 */
#include "platform/forms/controls/PageControl.h"

#include <algorithm>

#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/graphics/ImageList.h"

namespace forms {

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csClickEvents, csSetCaption, csDoubleClicks, csParentBackground};
  // The page's face is the pane's (white in the light theme, dark in the dark one).
  SetColor(clWindow);
  // A sheet starts hidden; SetActivePage shows it when its turn comes.
  InitVisible(false);
}

TTabSheet::~TTabSheet() {
  Destroying();
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) {
  if (control == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  SetParent(control);
  // SetParent may already have made the sheet a page through CM_CONTROLLISTCHANGE; InsertPage
  // ignores a sheet it already holds.
  if (control) control->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& p = pageControl_->pages_;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (!pageControl_) return;
  auto& p = pageControl_->pages_;
  p.erase(std::find(p.begin(), p.end(), this));
  // Clamped after the erase, so `index` is the final position: moving A to 2 in A, B, C, D gives
  // B, C, A, D, and 9 becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(p.size()));
  p.insert(p.begin() + index, this);
  pageControl_->Invalidate();
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  // Cleared before the next page is looked for, so a search that checks tab visibility passes over
  // this sheet. The switch asks OnChanging, so a handler can keep the sheet active although its
  // tab is gone.
  tabVisible_ = v;
  if (pageControl_) {
    if (!v && pageControl_->activePage_ == this) pageControl_->SelectNextPage(true);
    pageControl_->Invalidate();
  }
}

// With pages A, B and C and the tab of B hidden, C has page index 2 but tab index 1.
int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  const auto tabs = pageControl_->VisibleTabs();
  auto it = std::find(tabs.begin(), tabs.end(), this);
  return it == tabs.end() ? -1 : static_cast<int>(it - tabs.begin());
}

void TTabSheet::SetImageIndex(int v) {
  imageIndex_ = v;
  if (pageControl_) pageControl_->Invalidate();
}

void TTabSheet::Dispatch(TMessage& m) {
  // The caption is drawn by the page control, not by the sheet, so that is what must repaint.
  if (m.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->Invalidate();
  TWinControl::Dispatch(m);
}

// ---------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetColor(clBtnFace);
}

TPageControl::~TPageControl() {
  Destroying();
  // Sheets may outlive this destructor; without the reset theirs would call RemovePage on a
  // control that no longer exists.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
}

void TPageControl::InsertPage(TTabSheet* page) {
  if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  pages_.push_back(page);
  // Must be set before SetActivePage, which turns away a sheet belonging to another control.
  page->pageControl_ = this;
  if (!activePage_) SetActivePage(page);
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  // Looked up while the page is still in the list, because FindNextPage starts from its index. The
  // search comes round to the page itself when no other tab is visible, and that counts as no
  // successor.
  TTabSheet* next = activePage_ == page ? FindNextPage(page, true, true) : activePage_;
  if (next == page) next = nullptr;
  pages_.erase(it);
  page->pageControl_ = nullptr;
  if (activePage_ == page) {
    // Cleared first so that SetActivePage does not treat the removed sheet, which may be in its
    // destructor, as the old page to hide.
    activePage_ = nullptr;
    if (!IsDestroying()) SetActivePage(next);
  }
  if (!IsDestroying()) Invalidate();
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> tabs;
  for (TTabSheet* p : pages_)
    if (p->tabVisible_) tabs.push_back(p);
  return tabs;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == activePage_) return;
  TTabSheet* old = activePage_;
  // The focus leaves a page that hides.
  if (old && page) {
    TCustomForm* form = GetParentForm();
    if (form && old->ContainsControl(form->ActiveControl())) {
      if (CanFocus())
        SetFocus();
      else
        form->DefocusControl(old, false);
    }
  }
  activePage_ = page;
  if (page) {
    // The new page is shown before the old one is hidden, so the pane is not left empty in
    // between.
    page->BringToFront();
    page->SetVisible(true);
  }
  if (old) old->SetVisible(false);
  Realign();
  Invalidate();
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

// An index out of range leaves no page active, whereas SetTabIndex ignores one.
void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount())
    SetActivePage(nullptr);
  else
    SetActivePage(pages_[static_cast<size_t>(index)]);
}

int TPageControl::TabIndex() const { return activePage_ ? activePage_->TabIndex() : -1; }

void TPageControl::SetTabIndex(int index) {
  const auto tabs = VisibleTabs();
  if (index >= 0 && index < static_cast<int>(tabs.size())) SetActivePage(tabs[static_cast<size_t>(index)]);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  if (pages_.empty()) return nullptr;
  const int n = PageCount();
  int start = current ? current->PageIndex() : -1;
  // Without a current page the start is chosen so that the first step lands on an end: going
  // forward with 3 pages, (2 + 1) % 3 = 0; going backward, (0 + 2) % 3 = 2.
  if (start < 0) start = goForward ? n - 1 : 0;
  int i = start;
  // The n steps go once round and reach the current page last, so the answer can be `current`
  // itself; it is null when no page qualifies.
  for (int k = 0; k < n; ++k) {
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* p = pages_[static_cast<size_t>(i)];
    if (!checkTabVisible || p->tabVisible_) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* next = FindNextPage(activePage_, goForward, checkTabVisible);
  if (next && next != activePage_) ChangeActivePage(next);
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  if (page == activePage_ || !CanChange()) return;
  SetActivePage(page);
  Change();
}

// A stored height of 0 means automatic: a text height of 15 at 96 PPI gives 23. The cast is there
// because Font() is called on a non-const object.
int TPageControl::TabHeight() const {
  if (tabHeight_ > 0) return tabHeight_;
  TCanvas measure;
  measure.Font() = const_cast<TPageControl*>(this)->Font();
  return measure.TextHeight(u"Ag") + MulDiv(8, CurrentPPI(), 96);
}

void TPageControl::SetTabHeight(int v) {
  tabHeight_ = std::max(0, v);
  // The tab height moves the top of the display area, so the pages need new bounds; a new tab
  // width only needs a repaint.
  Realign();
  Invalidate();
}

void TPageControl::SetTabWidth(int v) {
  tabWidth_ = std::max(0, v);
  Invalidate();
}

void TPageControl::SetImages(TImageList* images) {
  images_ = images;
  Invalidate();
}

// One rectangle per visible tab, in the order of VisibleTabs. With automatic width at 96 PPI, a
// caption 40 wide gives 40 + 12 = 52, or 71 with an image 16 wide; the first tab starts at 2.
std::vector<TRect> TPageControl::TabRects() {
  std::vector<TRect> rects;
  TCanvas& c = Canvas();
  c.Font() = Font();
  const int h = TabHeight();
  const int pad = MulDiv(6, CurrentPPI(), 96);
  int x = MulDiv(2, CurrentPPI(), 96);
  for (TTabSheet* p : VisibleTabs()) {
    int w = tabWidth_;
    if (w <= 0) {
      TRect calc{0, 0, 0, 0};
      c.DrawText(p->Caption(), calc, DT_CALCRECT | DT_SINGLELINE);
      w = calc.Width() + 2 * pad;
      if (images_ && p->imageIndex_ >= 0) w += images_->Width() + MulDiv(3, CurrentPPI(), 96);
    }
    rects.push_back(TRect::Bounds(x, 0, w, h));
    x += w;
  }
  return rects;
}

int TPageControl::IndexOfTabAt(int x, int y) {
  const auto rects = TabRects();
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains({x, y})) return static_cast<int>(i);
  return -1;
}

void TPageControl::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  const int inset = MulDiv(4, CurrentPPI(), 96);
  // At 96 PPI with tabs 23 high, a rectangle of 0, 0, 289, 193 becomes 4, 27, 285, 189. The tests
  // below keep a very small control from getting a negative size.
  rect = TRect{rect.Left + inset, rect.Top + TabHeight() + inset, rect.Right - inset, rect.Bottom - inset};
  if (rect.Right < rect.Left) rect.Right = rect.Left;
  if (rect.Bottom < rect.Top) rect.Bottom = rect.Top;
}

void TPageControl::AlignControls(TControl* control, TRect& rect) {
  // Every page fills the display area; other children align as usual around them.
  TRect area = ClientRect();
  AdjustClientRect(area);
  // Hidden pages are sized too, so a page already has its bounds when it is shown.
  for (TTabSheet* p : pages_) p->UpdateBoundsFromLayout(area.Left, area.Top, area.Width(), area.Height());
  TCustomControl::AlignControls(control, rect);
}

void TPageControl::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush().Style = bsSolid;
  c.Brush().Color = StylePaints(this, seClient) ? clBtnFace : Color();
  c.FillRect(r);
  const int h = TabHeight();
  const int lift = MulDiv(2, CurrentPPI(), 96);
  // Painted before the tabs, so that the selected tab, one pixel taller, can cover the pane's top
  // edge.
  ThemePainter().DrawTabPane(c, TRect{r.Left, r.Top + h, r.Right, r.Bottom});
  const auto tabs = VisibleTabs();
  const auto rects = TabRects();
  c.Font() = Font();
  for (size_t i = 0; i < tabs.size(); ++i) {
    const bool selected = tabs[i] == activePage_;
    // The selected tab stands two pixels higher and wider, joined to the pane.
    TRect t = rects[i];
    if (selected)
      t = TRect{t.Left - lift, t.Top, t.Right + lift, t.Bottom + 1};
    else
      t.Top += lift;
    ThemePainter().DrawTab(c, t, selected, hotTrack_ && static_cast<int>(i) == hotTab_, !Enabled());
    TRect text = rects[i];
    text.Top += selected ? 0 : lift;
    if (images_ && tabs[i]->imageIndex_ >= 0 && tabs[i]->imageIndex_ < images_->Count()) {
      const int pad = MulDiv(6, CurrentPPI(), 96);
      images_->Draw(c, text.Left + pad, text.Top + (text.Height() - images_->Height()) / 2, tabs[i]->imageIndex_,
                    Enabled());
      // The caption is centred in what remains to the right of the image.
      text.Left += images_->Width() + MulDiv(3, CurrentPPI(), 96);
    }
    c.Brush().Style = bsClear;
    c.Font().SetColor(Enabled() ? ControlColor(this, seFont, Font().Color(), scButtonText) : clGrayText);
    c.DrawText(tabs[i]->Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (selected && Focused()) ThemePainter().DrawFocusRect(c, rects[i].Inflate(-2, -3));
  }
}

void TPageControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN: {
      const int index = IndexOfTabAt(XFromLParam(m.LParam), YFromLParam(m.LParam));
      if (index >= 0) {
        // Focus and change handlers may destroy the control, so it is tested after each call and
        // the base class is skipped if it is gone.
        TComponentRef<TPageControl> alive(this);
        if (CanFocus() && !Focused()) SetFocus();
        if (!alive) return;
        ChangeActivePage(VisibleTabs()[static_cast<size_t>(index)]);
        if (!alive) return;
      }
      break;
    }
    case WM_MOUSEMOVE: {
      const int index = IndexOfTabAt(XFromLParam(m.LParam), YFromLParam(m.LParam));
      // Repaints only when the pointer crosses to another tab or off the tabs, not on each move.
      if (index != hotTab_) {
        hotTab_ = index;
        Invalidate();
      }
      break;
    }
    case CM_MOUSELEAVE:
      if (hotTab_ >= 0) {
        hotTab_ = -1;
        Invalidate();
      }
      break;
    // Asks for the arrow keys, which would otherwise move the focus in the form instead of
    // reaching WM_KEYDOWN here.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case WM_KEYDOWN:
      if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT) {
        TCustomControl::Dispatch(m);
        // The base class ran first, so a key handler that zeroed the key has cancelled the page
        // change.
        if (m.WParam == 0) return;
        SelectNextPage(m.WParam == VK_RIGHT);
        m.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY: {
      // Ctrl+Tab and Ctrl+Shift+Tab with the focus inside the control.
      const uint32_t bits = static_cast<uint32_t>(m.LParam);
      const bool ctrl = bits & 0x02000000, shift = bits & 0x01000000;
      TCustomForm* form = GetParentForm();
      if (m.WParam == VK_TAB && ctrl && form && ContainsControl(form->ActiveControl())) {
        SelectNextPage(!shift);
        m.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR: {
      const auto tabs = VisibleTabs();
      // The first visible tab whose caption has the hot key wins, and the key counts as handled
      // even if OnChanging refuses the switch.
      for (TTabSheet* p : tabs)
        if (IsAccel(static_cast<char16_t>(m.WParam), p->Caption()) && CanFocus()) {
          ChangeActivePage(p);
          m.Result = 1;
          return;
        }
      break;
    }
    case CM_CONTROLLISTCHANGE: {
      // A sheet given to the control as a child becomes a page.
      auto* sheet = dynamic_cast<TTabSheet*>(reinterpret_cast<TControl*>(m.WParam));
      if (sheet) {
        // LParam is nonzero when the child is being added and zero when it is being removed.
        if (m.LParam)
          InsertPage(sheet);
        else
          RemovePage(sheet);
      }
      break;
    }
    // The focus rectangle and the measured tab sizes are part of what Paint draws, so these
    // changes need a repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_FONTCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(m);
}

}  // namespace forms
