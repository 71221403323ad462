/*
 * Assembles menu contributions from parallel lists, and keeps a parent menu's visibility in step
 * with its children. The first part checks the list lengths before reading anything. The second is
 * an action whose update refreshes the children's own actions, then derives its visibility from
 * theirs.
 */
#include "console/main/UtilitairesAffichageAdminServeur.h"

#include <utility>

#include "platform/core/Exception.h"

TypeInfosMenus ConstruireInfosMenus(std::initializer_list<String> ACaptions, std::initializer_list<bool> ABreaks,
                                    std::initializer_list<int32_t> AGroupIndexes,
                                    std::initializer_list<TAction*> AActions,
                                    std::initializer_list<TypeOptionsFabricationMenus> AOptions) {
  if (ACaptions.size() != ABreaks.size() || ACaptions.size() != AGroupIndexes.size() ||
      AActions.size() != AOptions.size())
    throw EArgumentException(u"Les tableaux des menus n'ont pas la même longueur");
  TypeInfosMenus infos;
  // These iterators advance with the captions and have no end test of their own; the length check
  // above keeps them in range.
  auto rupture = ABreaks.begin();
  auto groupe = AGroupIndexes.begin();
  for (const String& caption : ACaptions) infos.MenusPeres.push_back({caption, *rupture++, *groupe++});
  auto options = AOptions.begin();
  for (TAction* action : AActions) infos.Actions.push_back({action, *options++});
  return infos;
}

TActionVerifierFilsVisible::TActionVerifierFilsVisible(TComponent* AOwner, String ACaption, TMenuItem* AMenu)
    : TAction(AOwner), FCaption(std::move(ACaption)), FMenu(AMenu) {
  SetCaption(FCaption);
  OnExecute = TNotifyEvent(this, &TActionVerifierFilsVisible::ExecuterRien);
}

bool TActionVerifierFilsVisible::Update() {
  const bool visibleAvant = Visible();
  SetCaption(FCaption);
  if (!FMenu || FMenu->Count() == 0) return true;
  bool visible = false;
  // Stops at the first child that shows, so later children are not refreshed here; a visible
  // separator does not count.
  for (int i = 0; i < FMenu->Count() && !visible; ++i) {
    TMenuItem* fils = FMenu->Items(i);
    fils->InitiateAction();
    visible = fils->Visible() && !fils->IsLine();
  }
  if (visible == visibleAvant) return true;
  SetVisible(visible);
  if (TMenuItem* pere = FMenu->Parent()) {
    pere->RethinkLines();
    // Shown again through a change, so that the menu bar redraws itself.
    SetVisible(!visible);
    SetVisible(visible);
  }
  return true;
}
