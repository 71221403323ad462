// The base of skinned print forms: a skinned form that finds its print
// design panel among its controls and sizes itself to the panel's ideal
// height once its skin is set.
#pragma once

#include "controls/forms/NVSkinForm.h"

class TNVSkinImprimanteListeDesign;

class TNVSkinFormImpression : public TNVSkinForm {
  NV_OBJET(TNVSkinFormImpression, TNVSkinForm);

 public:
  // Skin number 1; the caption text and the interface are kept for the subclass.
  TNVSkinFormImpression(TComponent* AOwner, const String& ATexte, RefPtr<IInterface> AInterface);

  // Subclasses fill their controls here.
  virtual void InitialiserControles() {}
  // The first child control that is a design panel, or none.
  TNVSkinImprimanteListeDesign* PanneauDesign() const;
  // The inherited initialisation, the adjustment, then the sizing to the panel.
  void InitialiserSkin() override;
  // Scrolled to the top, the panel aligned to the client, the client height
  // the panel's top + its ideal height (+ its bottom margin).
  void DimensionnerAuPanneau();

  const String& Texte() const { return FTexte; }
  const RefPtr<IInterface>& InterfaceFiche() const { return FInterface; }

 private:
  String FTexte;
  RefPtr<IInterface> FInterface;
};
