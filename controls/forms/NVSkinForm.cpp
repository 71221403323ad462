/*
 * Joins the form to the skin service: construction sets the defaults and a notification hook, then
 * fetches the skin data by number and hands it to the skin object.
 */
#include "controls/forms/NVSkinForm.h"

#include "drawing/skin/I_GestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"

using namespace forms;

TNVSkinForm::TNVSkinForm(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {}

TNVSkinForm::TNVSkinForm(TComponent* AOwner, int32_t ANumeroSkin) : TAvecSkinnable(AOwner) {
  // The base's constructor gave the base's skin defaults; the skin object is ours.
  InitialiserSkin();
  AttacherSkinData(ANumeroSkin);
}

TNVSkinForm::~TNVSkinForm() = default;

TNVSkinForm* TNVSkinForm::CreateNewSkin(TComponent* AOwner, const String& ACaption, int32_t ANumeroSkin) {
  auto* fiche = new TNVSkinForm(AOwner, ANumeroSkin);
  // This form is not built from a resource, so Loaded is called by hand.
  fiche->Loaded();
  fiche->SetCaption(ACaption);
  return fiche;
}

void TNVSkinForm::InitialiserSkin() {
  TNVCustomForm::InitialiserSkin();
  // OnPostInitSkinData is tested when the hook runs, so a handler assigned after construction is
  // still called.
  FNVSkinInformations->SetOnInitialiseSkinData([this](TNVSkinData* ASkinData) {
    if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
  });
}

void TNVSkinForm::AttacherSkinData(int32_t ANumeroSkin) {
  RefPtr<IGestionSkin> gestion;
  if (!TSingletonDictionnaireExtensions::TryGet(gestion)) return;
  FNVSkinInformations->SetNVSkinData(gestion->GetSkinData(ANumeroSkin));
}
