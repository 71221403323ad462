/*
 * Makes the title-only banner for the list of remote servers and prepares the Configuration menu
 * that goes with it. The menu lives longer than a banner, so what is added to it here is owned by
 * the menu and must stand being reached again by a later call. The about command therefore goes
 * through a small relay component instead of through the banner.
 */
#include "console/entities/FrameBandeauListeServeursADistance.h"

#include "application/menus/StructureMenu.h"
#include "console/band/EcransAssistance.h"
#include "console/entities/EntiteAdministrableListeServeursADistance.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/updates/FrameConfigMaj.h"

using namespace forms;

namespace {

// The application's about handler, for as long as the menu lives.
class TRelaisAPropos : public TComponent {
 public:
  TRelaisAPropos(TComponent* AOwner, std::function<void()> AAPropos)
      : TComponent(AOwner), FAPropos(std::move(AAPropos)) {}
  void Executer(TObject*) {
    // An empty std::function would throw when called, hence the test.
    if (FAPropos) FAPropos();
  }

 private:
  std::function<void()> FAPropos;
};

}  // namespace

TFrameBandeauListeServeursADistance::TFrameBandeauListeServeursADistance(TComponent* AOwner, TNVSkinData* ASkinData)
    : TNVSkinFrame(AOwner, ASkinData) {
  SetBounds(0, 0, 700, 64);
  PanelEtat = new TNVSkinPanel(this);
  PanelEtat->SetParent(this);
  PanelEtat->SetAlign(alClient);
  PanelEtat->SetParentColor(true);
  LabelGestionDesPlannings = new TNVLabel(this);
  LabelGestionDesPlannings->SetParent(PanelEtat);
  // The margins count in the alignment only with this switched on. For a panel of 700 by 64 they
  // leave the label 676 by 48 (700 - 16 - 8 and 64 - 8 - 8).
  LabelGestionDesPlannings->SetAlignWithMargins(true);
  LabelGestionDesPlannings->Margins().SetBounds(16, 8, 8, 8);
  LabelGestionDesPlannings->SetAlign(alClient);
  LabelGestionDesPlannings->SetLayout(tlCenter);
  LabelGestionDesPlannings->Font().SetSize(18);
  LabelGestionDesPlannings->Font().SetStyle(TFontStyles{fsBold});
}

TInstanciateurFrameBandeauListeServeursADistance::TInstanciateurFrameBandeauListeServeursADistance(
    TGestionnaireAPropos AAPropos, String ATitre)
    : TAvecInterfaces(true), FAPropos(std::move(AAPropos)), FTitre(std::move(ATitre)) {}

TNVSkinFrame* TInstanciateurFrameBandeauListeServeursADistance::CreerFrameBandeau(
    TComponent* AOwner, TMainMenu* AMainMenu, TEntiteAdministrable* AEntite, TNVSkinData* ASkinData,
    TColor ACouleurFond, const String& AImageEnteteAssistance, TGestionMenuConfiguration* AMenuConfiguration,
    std::vector<TypeInfosMenus>& AInfosMenus, RefPtr<IInterface>& AFournisseurAssistance) {
  auto* bandeau = TNVSkinFrame::Creer<TFrameBandeauListeServeursADistance>(AOwner, ASkinData);
  bandeau->SetColor(ACouleurFond);
  bandeau->LabelGestionDesPlannings->SetCaption(
      FTitre.empty() ? LoadResString(FrameBandeauListeServeursADistance_RS_GestionDeLaListeDesServeurs) : FTitre);
  // Another kind of entity does not stop the creation: the banner is still returned, with Entite
  // null.
  bandeau->Entite = dynamic_cast<TEntiteAdministrableListeServeursADistance*>(AEntite);
  bandeau->MainMenu = AMainMenu;
  // This banner brings no entries of its own, and entries already in the list are dropped as well.
  AInfosMenus.clear();
  if (AMenuConfiguration) {
    // One update action per menu: the menu outlives the banners shown over it.
    bool present = false;
    // The update action is created with the menu as its owner, which is how this search finds it
    // on the next call. The first banner finds none and adds it; the second finds it and adds
    // nothing.
    for (int i = 0; i < AMenuConfiguration->ComponentCount(); ++i)
      present = present || dynamic_cast<TAction_MiseAJour*>(AMenuConfiguration->Components(i)) != nullptr;
    if (!present)
      AMenuConfiguration->AjouterAction(kSecteurAPropos, new TAction_MiseAJour(AMenuConfiguration), aLaSuite);
    if (AMenuConfiguration->Action_APropos && FAPropos) {
      // The relay holds a copy of the handler, so it depends neither on this factory nor on the
      // banner, and FAPropos remains available for the next call.
      auto* relais = new TRelaisAPropos(AMenuConfiguration, FAPropos);
      AMenuConfiguration->Action_APropos->OnExecute = TNotifyEvent(relais, &TRelaisAPropos::Executer);
    }
  }
  // The assistance screens' provider for this tile (none before they register).
  AFournisseurAssistance = CreerFournisseurAssistance(AEntite, AImageEnteteAssistance, tbaListeServeursADistance);
  return bandeau;
}
