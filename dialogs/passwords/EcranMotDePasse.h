// The form where the acting user changes his own password: his login, the
// old password (three tries), the new one and its confirmation.
#pragma once

#include <cstdint>

#include "controls/forms/NVSkinForm.h"
#include "dialogs/passwords/ContexteMotsDePasse.h"

struct IInformationApplication;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;
class TNVEditPassword;
class TViewerContraintesMDP;
class TLabelLienPolitiqueMdP;

NV_RESOURCESTRING(SEcranMDPTitre, u"Édition du mot de passe");
NV_RESOURCESTRING(SEcranMDPCodeUtilisateur, u"Code utilisateur");
NV_RESOURCESTRING(SEcranMDPAncien, u"Ancien mot de passe");
NV_RESOURCESTRING(SEcranMDPNouveau, u"Nouveau mot de passe");
NV_RESOURCESTRING(SEcranMDPConfirmation, u"Confirmation du nouveau");
NV_RESOURCESTRING(SEcranMDPAncienIncorrect, u"Mot de passe actuel incorrect !");
NV_RESOURCESTRING(SEcranMDPConfirmationDifferente, u"La confirmation ne correspond pas au nouveau mot de passe !");
NV_RESOURCESTRING(SEcranMDPModificationImpossible, u"Modification impossible !");

// The tries granted for the old password.
inline constexpr int32_t kEssaisAncienMotDePasse = 3;

class TEcranMotDePasse : public TNVSkinForm {
  NV_OBJET(TEcranMotDePasse, TNVSkinForm);

 public:
  TEcranMotDePasse(TComponent* AOwner, IContexteMotsDePasseUTI* AContexte,
                   IInformationApplication* AInformationApplication);
  // Shows the form modally and frees it; the modal result.
  static int Executer(IContexteMotsDePasseUTI* AContexte, IInformationApplication* AInformationApplication);

  // 1: the old password is asked; 2: it is right; 3: the confirmation matches too.
  int EtatEdition() const { return FEtat; }
  int32_t EssaisRestants() const { return FEssais; }
  TNVEdit* EditLogin() const { return PUserName; }
  TNVEditPassword* EditAncien() const { return POldPassword; }
  TNVEditPassword* EditNouveau() const { return PNewPassword; }
  TNVEditPassword* EditConfirmation() const { return PConfirmation; }
  TNVButton* BoutonValider() const { return BValider; }
  TViewerContraintesMDP* Viewer() const { return FViewer; }

 protected:
  void DoShow() override;
  // Enter moves from field to field, before any default button sees it.
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  void EvaluerEtat();
  void SurChangement(TObject* ASender);
  bool SurEntree(forms::TWinControl* AEdit);
  void SurValider(TObject* ASender);
  void Valider();

  RefPtr<IContexteMotsDePasseUTI> FContexte;
  RefPtr<IInformationApplication> FInformationApplication;
  TViewerContraintesMDP* FViewer = nullptr;
  TLabelLienPolitiqueMdP* FLien = nullptr;
  int FEtat = 0;
  int32_t FEssais = kEssaisAncienMotDePasse;
  bool FEvaluation = false;
  TNVSkinPanel* Panel3 = nullptr;
  TNVLabel* LUserName = nullptr;
  TNVEdit* PUserName = nullptr;
  TNVLabel* LOldPassword = nullptr;
  TNVEditPassword* POldPassword = nullptr;
  TNVLabel* LNewPassword = nullptr;
  TNVEditPassword* PNewPassword = nullptr;
  TNVLabel* LConfirmation = nullptr;
  TNVEditPassword* PConfirmation = nullptr;
  TNVSkinPanel* Panel4 = nullptr;
  TNVButton* BAnnuler = nullptr;
  TNVButton* BValider = nullptr;
  TNVSkinPanel* PanelMessages = nullptr;
};
