// The permissions window: the accounts of a descriptor's access list and,
// for the selected one, a row per offered right with "Autoriser" and
// "Refuser". It is the dialog `EditSecurity` runs (NVAclUI.h): installed at
// start-up by `InstallerEditeurSecurite`.
#pragma once

#include <vector>

#include "communication/security/NVAclUI.h"
#include "controls/forms/NVSkinForm.h"
#include "dialogs/security/ModeleAutorisations.h"

class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVListBox;
class TNVCheckBox;

class TFicheAutorisations : public TNVSkinForm {
  NV_OBJET(TFicheAutorisations, TNVSkinForm);

 public:
  explicit TFicheAutorisations(TComponent* AOwner);

  // The object's name and the model read from the editor.
  void Preparer(StringView ANomObjet, TModeleAutorisations* AModele);

  TNVListBox* ListeComptes() const { return FListeComptes; }
  TNVButton* BoutonAjouter() const { return FBtnAjouter; }
  TNVButton* BoutonSupprimer() const { return FBtnSupprimer; }
  TNVButton* BoutonOk() const { return FBtnOk; }
  TNVButton* BoutonAnnuler() const { return FBtnAnnuler; }
  TNVLabel* LibelleAutorisations() const { return FLibelleAutorisations; }
  TNVLabel* LibelleNote() const { return FLibelleNote; }
  TNVCheckBox* CaseAutoriser(size_t ADroit) const { return FLignes.at(ADroit).Autoriser; }
  TNVCheckBox* CaseRefuser(size_t ADroit) const { return FLignes.at(ADroit).Refuser; }
  TNVLabel* LibelleDroit(size_t ADroit) const { return FLignes.at(ADroit).Nom; }

  // The account typed in the add box (the button opens it): added and selected, or the message.
  void AjouterCompteNomme(StringView ANom);

 protected:
  void DoShow() override;

 private:
  struct Ligne {
    TNVLabel* Nom = nullptr;
    TNVCheckBox* Autoriser = nullptr;
    TNVCheckBox* Refuser = nullptr;
  };
  void RemplirComptes(int ASelection);
  void AfficherCompte();
  void SurSelection(TObject* ASender);
  void SurCase(TObject* ASender);
  void SurAjouter(TObject* ASender);
  void SurSupprimer(TObject* ASender);

  TModeleAutorisations* FModele = nullptr;
  bool FMiseAJour = false;
  TNVLabel* FLibelleComptes = nullptr;
  TNVListBox* FListeComptes = nullptr;
  TNVSkinPanel* FPanelGestion = nullptr;
  TNVButton* FBtnAjouter = nullptr;
  TNVButton* FBtnSupprimer = nullptr;
  TNVSkinPanel* FPanelEntete = nullptr;
  TNVLabel* FLibelleAutorisations = nullptr;
  TNVLabel* FLibelleAutoriser = nullptr;
  TNVLabel* FLibelleRefuser = nullptr;
  TNVSkinPanel* FPanelDroits = nullptr;
  TNVLabel* FLibelleNote = nullptr;
  TNVSkinPanel* FPanelBoutons = nullptr;
  TNVButton* FBtnOk = nullptr;
  TNVButton* FBtnAnnuler = nullptr;
  std::vector<Ligne> FLignes;
};

// Registers the window as the system's permissions dialog (and takes it back).
void InstallerEditeurSecurite();
void RetirerEditeurSecurite();
