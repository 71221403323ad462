// Fills a menu item from a whole action list: the actions go into sub-menus
// by their category path ("Outils/Export<3>": the sub-menu Export, image 3,
// of the sub-menu Outils), and the list's images join the menu's images.
#pragma once

#include <cstdint>

#include "platform/loop/ActnList.h"
#include "platform/loop/ImgList.h"
#include "platform/loop/Menus.h"

// The action of a category sub-menu: visible exactly when one of the
// sub-menu's items is visible and is not a line.
class THackedAction : public TAction {
  NV_OBJET(THackedAction, TAction);

 public:
  THackedAction(TComponent* AOwner, TMenuItem* AMenu) : TAction(AOwner), FMenu(AMenu) {}
  bool Update() override;

 private:
  TMenuItem* FMenu;
};

class TUtilAffichageListeActions {
 public:
  TUtilAffichageListeActions() = delete;

  // When AListeImages is given and AMenuPere has no sub-menu image list, it
  // becomes that list.
  static void AjouterListeImage(TCustomImageList* AListeImages, TMenuItem* AMenuPere);
  // Appends the list's actions to AMenuPere and answers the number of entries
  // added at AMenuPere's own level.
  static int32_t ConstruireMenu(TActionList* AListeActions, TMenuItem* AMenuPere, bool AAvecSeparateur);
};
