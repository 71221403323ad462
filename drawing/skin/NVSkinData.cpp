/*
 * Attaches skin data to controls in both directions: Init climbs the parents to find one, and
 * SetNVSkinData hands one down to the children. The two meet in SetNVSkinData, so a control that
 * finds its skin data through Init also passes it to its own subtree.
 */
#include "drawing/skin/NVSkinData.h"

#include "drawing/colours/NVJeuxCouleurs.h"

using namespace forms;

TNVSkinData::TNVSkinData(TComponent* owner)
    : TComponent(owner), JeuxCouleurs(JeuCouleursStandard(jcNeutre)),
      JeuxCouleursSecondaire(JeuCouleursStandard(jcNeutre)) {}

void TNVCustomSkinnable::SetNVSkinData(TNVSkinData* ASkinData) {
  // Stops a repeated call from walking the whole subtree and firing the event again.
  if (ASkinData == FNVSkinData) return;
  FNVSkinData = ASkinData;
  TOutilSkinnable::PropagateSkinData(FControl, ASkinData);
  if (ASkinData && FOnInitialiseSkinData) FOnInitialiseSkinData(ASkinData);
}

bool TNVCustomSkinnable::IsInitialized() const {
  if (FControl && (FControl->ComponentState() & csDesigning)) return true;
  return FNVSkinData != nullptr;
}

bool TNVCustomSkinnable::Init() {
  TNVSkinData* trouve = nullptr;
  if (!TOutilSkinnable::FindParentSkinData(FControl, trouve)) return false;
  SetNVSkinData(trouve);
  return true;
}

void TNVCustomSkinnable::InitSiNecessaire() {
  if (!IsInitialized()) Init();
}

void TNVCustomSkinnable::ResetSkinData(bool ATraiteControleFils) {
  if (ATraiteControleFils)
    SetNVSkinData(nullptr);
  else
    FNVSkinData = nullptr;
}

bool TOutilSkinnable::FindParentSkinData(TControl* AControl, TNVSkinData*& ASkinData) {
  ASkinData = nullptr;
  for (TWinControl* parent = AControl ? AControl->Parent() : nullptr; parent; parent = parent->Parent()) {
    RefPtr<ISkinnable> skinnable;
    // A skinned parent without skin data is passed over and the climb goes on. One being designed
    // counts as initialised, so the result can be true with a null skin data.
    if (Supports(static_cast<TComponent*>(parent), skinnable) && skinnable->IsInitialized()) {
      ASkinData = skinnable->GetNVSkinData();
      return true;
    }
  }
  return false;
}

void TOutilSkinnable::PropagateSkinData(TControl* AControl, TNVSkinData* ASkinData) {
  auto* conteneur = dynamic_cast<TWinControl*>(AControl);
  if (!conteneur) return;
  for (int i = 0; i < conteneur->ControlCount(); ++i) {
    TControl* enfant = conteneur->Controls(i);
    RefPtr<ISkinnable> skinnable;
    if (Supports(static_cast<TComponent*>(enfant), skinnable)) {
      // A child being destroyed is skipped along with everything inside it.
      if (!enfant->IsDestroying()) skinnable->SetNVSkinData(ASkinData);
    } else {
      PropagateSkinData(enfant, ASkinData);
    }
  }
}
