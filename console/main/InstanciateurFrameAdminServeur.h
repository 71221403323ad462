// The factory of an entity's banner: with the banner frame it gives the menu
// entries that go with it (merged into the main window's menu bar while the
// entity is active) and the entity's assistance provider. The application
// object makes one for the administered servers and one for the root entity
// and hands both to the main window, which keeps them in a
// TInstanciateursBandeaux and asks the right one once per change of the
// active entity.
#pragma once

#include <vector>

#include "console/main/UtilitairesAffichageAdminServeur.h"
#include "platform/core/Interface.h"
#include "platform/forms/core/Types.h"

namespace forms {
class TMainMenu;
}
class TComponent;
class TEntiteAdministrable;
class TGestionMenuConfiguration;
class TNVSkinData;
class TNVSkinFrame;

// What the main window asks of the banner a factory made: the narrowest width
// that keeps its buttons whole (the window's minimum size follows it).
class TLargeurMinimaleBandeau {
 public:
  virtual int LargeurMinimale() = 0;

 protected:
  ~TLargeurMinimaleBandeau() = default;
};

struct IInstanciateurFrameAdminServeur : IInterface {
  NV_IID("{1B9F5E7F-DCD6-4EB0-B831-CA4DB276641A}", IInterface);
  // The banner frame, owned by `AOwner` (the main window). `AMenuConfiguration`:
  // the Configuration menu made for this entity. `AInfosMenus` receives the
  // entries to merge; `AFournisseurAssistance`, the assistance provider (its
  // IFournisseurActionsAssistance, which the assistance side declares) or
  // none.
  virtual TNVSkinFrame* CreerFrameBandeau(TComponent* AOwner, forms::TMainMenu* AMainMenu,
                                          TEntiteAdministrable* AEntite, TNVSkinData* ASkinData,
                                          forms::TColor ACouleurFond, const String& AImageEnteteAssistance,
                                          TGestionMenuConfiguration* AMenuConfiguration,
                                          std::vector<TypeInfosMenus>& AInfosMenus,
                                          RefPtr<IInterface>& AFournisseurAssistance) = 0;
};

// The two banner factories the main window is given: the root entity's
// banner comes from the one of the root entity, every other from the one of
// the administered servers.
class TInstanciateursBandeaux {
 public:
  void Enregistrer(RefPtr<IInstanciateurFrameAdminServeur> AServeurs, RefPtr<IInstanciateurFrameAdminServeur> ARacine);
  // The factory of that entity's banner, given the set's root entity; none
  // for no entity or when that one was not given.
  IInstanciateurFrameAdminServeur* Pour(const TEntiteAdministrable* AEntite,
                                        const TEntiteAdministrable* AEntiteRacine) const;

  const RefPtr<IInstanciateurFrameAdminServeur>& Serveurs() const { return FServeurs; }
  const RefPtr<IInstanciateurFrameAdminServeur>& Racine() const { return FRacine; }

 private:
  RefPtr<IInstanciateurFrameAdminServeur> FServeurs;
  RefPtr<IInstanciateurFrameAdminServeur> FRacine;
};
