// The banner of the main window while the list of remote servers is the
// active entity: a title only. It adds "Mise à jour ..." to the
// Configuration menu's about sector, and lets the application answer
// "A propos ...".
#pragma once

#include <functional>
#include <vector>

#include "console/main/InstanciateurFrameAdminServeur.h"
#include "controls/panels/NVFrame.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

class TEntiteAdministrableListeServeursADistance;
class TNVLabel;
class TNVSkinPanel;

NV_RESOURCESTRING(FrameBandeauListeServeursADistance_RS_GestionDeLaListeDesServeurs,
                  u"Gestion des serveurs administrés à distance");

class TFrameBandeauListeServeursADistance : public TNVSkinFrame {
  NV_OBJET(TFrameBandeauListeServeursADistance, TNVSkinFrame);

 public:
  TFrameBandeauListeServeursADistance(TComponent* AOwner, TNVSkinData* ASkinData);

  TNVSkinPanel* PanelEtat = nullptr;
  TNVLabel* LabelGestionDesPlannings = nullptr;
  TEntiteAdministrableListeServeursADistance* Entite = nullptr;  // not owned
  forms::TMainMenu* MainMenu = nullptr;                           // not owned
};

class TInstanciateurFrameBandeauListeServeursADistance
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFrameAdminServeur> {
  NV_CLASSE(TInstanciateurFrameBandeauListeServeursADistance, TObjetInterfacable);

 public:
  using TGestionnaireAPropos = std::function<void()>;
  // An empty title: the banner's own.
  TInstanciateurFrameBandeauListeServeursADistance(TGestionnaireAPropos AAPropos, String ATitre);

  TNVSkinFrame* CreerFrameBandeau(forms::TComponent* AOwner, forms::TMainMenu* AMainMenu,
                                  TEntiteAdministrable* AEntite, TNVSkinData* ASkinData, forms::TColor ACouleurFond,
                                  const String& AImageEnteteAssistance, TGestionMenuConfiguration* AMenuConfiguration,
                                  std::vector<TypeInfosMenus>& AInfosMenus,
                                  RefPtr<IInterface>& AFournisseurAssistance) override;

 private:
  TGestionnaireAPropos FAPropos;
  String FTitre;
};
