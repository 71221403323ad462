// TPageControl and TTabSheet: pages under a row of tabs drawn by the layer.
// Only the active page shows. A click on a tab, the arrows on the focused
// control, Ctrl+Tab (Ctrl+Shift+Tab backwards) with the focus inside, or a
// tab's hot key change the page: OnChanging may refuse, OnChange follows.
#pragma once

#include <vector>

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

class TPageControl;
class TImageList;

using TTabChangingEvent = TDelegate<void(TObject* sender, bool& allowChange)>;

class TTabSheet : public TWinControl {
  NV_OBJET(TTabSheet, TWinControl);

 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* control);
  // The position among the pages.
  int PageIndex() const;
  void SetPageIndex(int index);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  // The position among the visible tabs (-1 when its tab is hidden).
  int TabIndex() const;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  void Dispatch(TMessage& message) override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
  int imageIndex_ = -1;
};

class TPageControl : public TCustomControl {
  NV_OBJET(TPageControl, TCustomControl);

 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The active page's position among the visible tabs.
  int TabIndex() const;
  void SetTabIndex(int index);
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  int TabHeight() const;
  void SetTabHeight(int v);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int v);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v) { hotTrack_ = v; }
  // The tab rectangles, in client coordinates, of the visible tabs.
  std::vector<TRect> TabRects();
  // The visible tab at a client point (-1: none).
  int IndexOfTabAt(int x, int y);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  void AdjustClientRect(TRect& rect) override;
  void AlignControls(TControl* control, TRect& rect) override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  virtual bool CanChange();
  virtual void Change();

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void ChangeActivePage(TTabSheet* page);
  std::vector<TTabSheet*> VisibleTabs() const;
  void UpdateTab(TTabSheet*) { Invalidate(); }

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
  int tabHeight_ = 0;
  int tabWidth_ = 0;
  TImageList* images_ = nullptr;
  bool hotTrack_ = true;
  int hotTab_ = -1;
};

}  // namespace forms
