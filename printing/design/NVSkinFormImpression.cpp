/*
 * Sizes a print form to the design panel found among its direct children, as the last step of its
 * skin initialisation. Without such a panel the size is left alone.
 */
#include "printing/design/NVSkinFormImpression.h"

#include "printing/design/NVSkinImprimanteListeDesign.h"

using namespace forms;

TNVSkinFormImpression::TNVSkinFormImpression(TComponent* AOwner, const String& ATexte, RefPtr<IInterface> AInterface)
    : TNVSkinForm(AOwner, 1), FTexte(ATexte), FInterface(std::move(AInterface)) {}

TNVSkinImprimanteListeDesign* TNVSkinFormImpression::PanneauDesign() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* p = dynamic_cast<TNVSkinImprimanteListeDesign*>(Controls(i))) return p;
  return nullptr;
}

void TNVSkinFormImpression::InitialiserSkin() {
  TNVSkinForm::InitialiserSkin();
  AjusterALaZoneDeTravail();
  DimensionnerAuPanneau();
}

void TNVSkinFormImpression::DimensionnerAuPanneau() {
  TNVSkinImprimanteListeDesign* panneau = PanneauDesign();
  if (panneau == nullptr) return;
  // Set before the panel's Top enters the height below.
  VertScrollBar().SetPosition(0);
  // The groups fitted to their content first, now that the panel shows.
  panneau->Disposer();
  int hauteur = panneau->Top() + panneau->HauteurIdeale();
  if (panneau->AlignWithMargins()) hauteur += panneau->Margins().Bottom();
  panneau->SetAlign(alClient);
  // Top 10, ideal height 500 and a bottom margin of 8 give 518; without AlignWithMargins, 510.
  SetClientHeight(hauteur);
}
