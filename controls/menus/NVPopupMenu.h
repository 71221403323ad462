// TNVPopupMenu: the pop-up menu of the skinned controls. It tells its owner
// just before it opens (OnInitBeforePopup, where a context-menu model
// rebuilds it) and once it has closed (OnPopupClosed, after the chosen
// item's click, also when showing the menu failed); it owns the bitmaps
// given to it. HtmlDesItems describes a menu's item tree as an HTML table
// for the developer inspector and the debugging information of lists.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/Menus.h"
#include "platform/forms/graphics/Bitmap.h"

class TNVPopupMenu : public forms::TPopupMenu {
  NV_OBJET(TNVPopupMenu, forms::TPopupMenu);

 public:
  explicit TNVPopupMenu(TComponent* AOwner);
  ~TNVPopupMenu() override;

  // Nothing without a window system; else OnInitBeforePopup (an exception
  // there stops everything), the menu (the chosen item clicked), then
  // DoPopupClosed, whatever happened in between.
  void Popup(int X, int Y) override;

  // The menu owns the bitmap from now on.
  forms::TBitmap* AjouterBitmap(std::unique_ptr<forms::TBitmap> ABitmap);
  int NombreBitmaps() const { return static_cast<int>(FBitmaps.size()); }

  TNotifyEvent OnPopupClosed;
  TNotifyEvent OnInitBeforePopup;

 protected:
  virtual void DoPopupClosed();

 private:
  std::vector<std::unique_ptr<forms::TBitmap>> FBitmaps;
};

// The HTML table of a menu's item tree (an empty text without items).
String HtmlDesItems(::TMenu* AMenu);
