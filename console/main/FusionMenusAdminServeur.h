// The merge of a banner's menu entries into the main window's menu bar, and
// its undoing, as a component the main window holds (its owner): the items
// and parent actions it makes belong to that owner, and it keeps the list of
// what it added, in the order of creation.
//
// Under one parent a new item goes by group index (as unsigned bytes), then,
// within a group, a new separator first, then items without a handler, then
// by caption in the user's locale ignoring case; equal ranks keep the order
// of their insertion. The actions of one entry keep the entry's order: each
// after the first goes after the one listed before it (their captions change
// with the state, which would make the order depend on the merge's moment). A parent looked up by caption ignores hot-key marks and
// case, so "&Fichier" and "fichier" are one menu, and a menu that existed
// before the merge (such as "Fichier") is reused and never removed.
#pragma once

#include <cstdint>
#include <vector>

#include "console/main/UtilitairesAffichageAdminServeur.h"
#include "platform/loop/Component.h"

namespace forms {
class TMainMenu;
}

class TFusionMenusAdminServeur : public TComponent {
  NV_OBJET(TFusionMenusAdminServeur, TComponent);

 public:
  // `AMenu`: the main window's menu (not owned).
  TFusionMenusAdminServeur(TComponent* AOwner, forms::TMainMenu* AMenu);
  ~TFusionMenusAdminServeur() override;

  // The shield's index in the menu's image list; -1 (the default) when the
  // console runs with administrator rights.
  int32_t IndexImageElevation() const { return FIndexImageElevation; }
  void SetIndexImageElevation(int32_t AIndex) { FIndexImageElevation = AIndex; }

  // Merges the entries in order, then updates every top-level menu's
  // sub-items and tidies its separators.
  void FusionnerMenus(const std::vector<TypeInfosMenus>& AInfos);
  // Takes every added item out of its parent, the last added first, and
  // frees it with its parent action.
  void SupprimerMenusAjoutes();

  const std::vector<TMenuItem*>& MenusAjoutes() const { return FMenusAjoutes; }
  forms::TMainMenu* MainMenu() const { return FMenu; }

 private:
  // Inserts `AItem` under `APere` in order (see the header), with that group
  // index, and records it as added; with `AApres` (a sub-item of `APere`),
  // somewhere after it.
  void InsererEnOrdre(TMenuItem* APere, TMenuItem* AItem, int32_t AGroupIndex, const TMenuItem* AApres = nullptr);
  TMenuItem* InsererSeparateur(TMenuItem* APere, int32_t AGroupIndex, const TMenuItem* AApres = nullptr);

  forms::TMainMenu* FMenu;
  std::vector<TMenuItem*> FMenusAjoutes;
  int32_t FIndexImageElevation = -1;
};
