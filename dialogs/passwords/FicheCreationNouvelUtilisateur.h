// The form that asks the name, first name, login and password of the first
// super-administrator of a user base, with the password rules beside.
#pragma once

#include <cstdint>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "controls/forms/NVSkinForm.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"

struct IInformationApplication;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;
class TNVEditPassword;
class TViewerContraintesMDP;
class TLabelLienPolitiqueMdP;

NV_RESOURCESTRING(SPremierSuperAdminTitre, u"Création du premier superadministrateur");
NV_RESOURCESTRING(SPremierSuperAdminNom, u"Nom :");
NV_RESOURCESTRING(SPremierSuperAdminPrenom, u"Prénom :");
NV_RESOURCESTRING(SPremierSuperAdminLogin, u"Identifiant de connexion");
// %d receives the minimum length: with 12 the label reads "au moins 12 caractères".
NV_RESOURCESTRING(SPremierSuperAdminMotDePasse, u"Saisie du mot de passe (au moins %d caractères ) :");
NV_RESOURCESTRING(SPremierSuperAdminConfirmation, u"Confirmation du mot de passe :");

// Use it through DemanderPremierSuperAdministrateur, or construct it, call Initialiser once and
// then show it. The accessors expose the controls, which this form keeps owning.
class TFicheCreationNouvelUtilisateur : public TNVSkinForm {
  NV_OBJET(TFicheCreationNouvelUtilisateur, TNVSkinForm);

 public:
  explicit TFicheCreationNouvelUtilisateur(TComponent* AOwner);

  // True when validated; the values come back trimmed.
  static bool DemanderPremierSuperAdministrateur(StringView ATitre, StringView AExplication,
                                                 TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                                 IInformationApplication* AInformationApplication, String& ANom,
                                                 String& APrenom, TypeLoginChiffre& ALogin,
                                                 TypeMotDePasseChiffre& AMotDePasse);

  // Must precede the display. It creates the viewer and the link, so a second call would add
  // another pair. An empty ATitre keeps the default caption and an empty AExplication hides its
  // label.
  void Initialiser(StringView ATitre, StringView AExplication, TypeOptionsGenerationMotDePasse AOptions,
                   int32_t ATailleMin, IInformationApplication* AInformationApplication);

  TNVEdit* EditNom() const { return FEditNom; }
  TNVEdit* EditPrenom() const { return FEditPrenom; }
  TNVEdit* EditLogin() const { return FEditLogin; }
  TNVEditPassword* EditMotDePasse() const { return FEditMotDePasse; }
  TNVEditPassword* EditMotDePasseConf() const { return FEditMotDePasseConf; }
  TNVButton* BoutonOK() const { return BtnOK; }
  TViewerContraintesMDP* Viewer() const { return FViewer; }

 protected:
  // Computes the final height, once the link and the viewer have their sizes, then gives the focus
  // to the name.
  void DoShow() override;

 private:
  // Shared by the five edits; recomputes from their texts whether BtnOK is enabled.
  void SurChangement(TObject* ASender);
  // Sets mrOk when the two passwords are identical and the rules accept them; otherwise the form
  // stays open.
  void SurOK(TObject* ASender);

  // Null until Initialiser; DoShow reads it without a test.
  TViewerContraintesMDP* FViewer = nullptr;
  // Kept with FOptions so that SurOK applies the rules that Initialiser displayed.
  int32_t FTailleMin = 0;
  TypeOptionsGenerationMotDePasse FOptions;
  // Created by Initialiser and placed by DoShow under the confirmation edit.
  TLabelLienPolitiqueMdP* FLien = nullptr;
  TNVSkinPanel* PanelMotDePasse = nullptr;
  TNVLabel* LabelExplication = nullptr;
  TNVLabel* LabelNom = nullptr;
  TNVEdit* FEditNom = nullptr;
  TNVLabel* LabelPrenom = nullptr;
  TNVEdit* FEditPrenom = nullptr;
  TNVLabel* LabelLogin = nullptr;
  TNVEdit* FEditLogin = nullptr;
  TNVLabel* LblMotDePasse = nullptr;
  TNVEditPassword* FEditMotDePasse = nullptr;
  TNVLabel* LblConfirmationMDP = nullptr;
  TNVEditPassword* FEditMotDePasseConf = nullptr;
  // Takes the width left by PanelMotDePasse and holds the viewer.
  TNVSkinPanel* PanelMessages = nullptr;
  TNVSkinPanel* PanelBouton = nullptr;
  TNVButton* BtnOK = nullptr;
  TNVButton* BtnCancel = nullptr;
};
