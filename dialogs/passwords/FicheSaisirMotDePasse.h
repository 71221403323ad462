// The form that asks one new password for a user of the users list, checked
// against the rules at each keystroke.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"

struct IInformationApplication;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;
class TViewerContraintesMDP;
class TLabelLienPolitiqueMdP;

NV_RESOURCESTRING(SSaisirMDPTitre, u"Mot de passe");
NV_RESOURCESTRING(SSaisirMDPLibelle, u"Saisissez le mot de passe");

// Construct it, call Initialiser, show it modally, then read GetMotDePasse if the result is mrOk.
class TFicheSaisirMotDePasse : public TNVSkinForm {
  NV_OBJET(TFicheSaisirMotDePasse, TNVSkinForm);

 public:
  explicit TFicheSaisirMotDePasse(TComponent* AOwner);

  // Call it once, before the display: it creates the viewer and the link. The forbidden strings
  // are copied, so the caller's list may go away afterwards.
  void Initialiser(TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin, int32_t ATailleMaxTexte,
                   const std::vector<String>& AChainesInterdites, IInformationApplication* AInformationApplication);
  String GetMotDePasse() const;

  TNVEdit* Edit() const { return EditTexte; }
  TNVButton* BoutonValider() const { return BtnValider; }
  TViewerContraintesMDP* Viewer() const { return FViewer; }

 protected:
  void DoShow() override;

 private:
  // Returns whether the text meets the rules and passes FViewer along for updating, so it is not a
  // pure test.
  bool Verifier(StringView ATexte);
  // Raises the client height to fit the viewer; does nothing while FViewer is null.
  void AjusterHauteur();
  void SurChangement(TObject* ASender);
  void SurValider(TObject* ASender);

  // Null until Initialiser, a state that SurChangement and AjusterHauteur test for.
  TViewerContraintesMDP* FViewer = nullptr;
  TLabelLienPolitiqueMdP* FLien = nullptr;
  TypeOptionsGenerationMotDePasse FOptions;
  int32_t FTailleMin = 0;
  // May be empty; the viewer is then created without its forbidden-strings flag.
  std::vector<String> FChainesInterdites;
  TNVSkinPanel* PanelDroite = nullptr;
  TNVSkinPanel* PanelBoutton = nullptr;
  TNVButton* BtnAnnule = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVSkinPanel* PanelSaisie = nullptr;
  TNVLabel* LabelAffecter = nullptr;
  TNVEdit* EditTexte = nullptr;
};
