// The menu entries a banner contributes to the main window's menu bar while
// its entity is the active one: each entry is a path of parent menus (made
// when missing) and the actions to place under the last of them. The parent
// menus a merge makes carry a TActionVerifierFilsVisible, which hides them
// whenever none of their children shows. The merge itself and its undoing
// are TFusionMenusAdminServeur's (FusionMenusAdminServeur.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "platform/loop/ActnList.h"
#include "platform/loop/Menus.h"

NV_RESOURCESTRING(UtilitairesAffichageAdminServeur_RS_MenuFichier, u"Fichier");
NV_RESOURCESTRING(UtilitairesAffichageAdminServeur_RS_MenuConfiguration, u"Configuration");

// OFM_Break: a separator precedes the item; OFM_Elevation: the item shows
// the elevation shield when the console runs without administrator rights.
NV_ENUM(TypeOptionFabricationMenus, OFM_Break, OFM_Elevation);
using TypeOptionsFabricationMenus = TSet<TypeOptionFabricationMenus>;

struct TypeInfosMenuPere {
  String Caption;
  // A separator goes before the parent menu when the merge has to make it.
  bool Break = false;
  int32_t GroupIndex = 0;
};

struct TypeAction {
  TAction* Action = nullptr;  // the banner's or the entity's, never the menu's
  TypeOptionsFabricationMenus Options;
};

struct TypeInfosMenus {
  // From the menu bar down; empty: the actions go on the menu bar itself.
  std::vector<TypeInfosMenuPere> MenusPeres;
  std::vector<TypeAction> Actions;
};

// One entry from the parent path (captions, breaks and group indexes read in
// parallel) and the actions with their options (read in parallel). Arrays of
// unequal lengths raise EArgumentException.
TypeInfosMenus ConstruireInfosMenus(std::initializer_list<String> ACaptions, std::initializer_list<bool> ABreaks,
                                    std::initializer_list<int32_t> AGroupIndexes,
                                    std::initializer_list<TAction*> AActions,
                                    std::initializer_list<TypeOptionsFabricationMenus> AOptions);

// The action of a parent menu made by a merge: it shows the parent exactly
// while one of its sub-items is visible and is not a separator. Its
// execution does nothing, so that the parent item stays enabled.
class TActionVerifierFilsVisible : public TAction {
  NV_OBJET(TActionVerifierFilsVisible, TAction);

 public:
  TActionVerifierFilsVisible(TComponent* AOwner, String ACaption, TMenuItem* AMenu);
  // Updates the sub-items' actions, then the visibility (see the class comment).
  bool Update() override;

  const String& CaptionPere() const { return FCaption; }
  TMenuItem* MenuPere() const { return FMenu; }

 private:
  void ExecuterRien(TObject*) {}

  String FCaption;
  TMenuItem* FMenu;  // not owned
};
