// The one-line text input that screens call with one function.
#pragma once

#include "controls/forms/NVSkinForm.h"

class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEditMask;

NV_RESOURCESTRING(SSaisieValider, u"Valider");
NV_RESOURCESTRING(SSaisieAnnuler, u"Annuler");

class TFicheTexteSkin : public TNVSkinForm {
  NV_OBJET(TFicheTexteSkin, TNVSkinForm);

 public:
  explicit TFicheTexteSkin(TComponent* AOwner);

  // The label, the maximum length and the text; the edit and "Valider" only when editable.
  void Preparer(StringView ACaption, int AMaxLength, StringView ALibelle, StringView ATexte, bool AEditable);
  // The client width that shows the label and AMaxLength characters as wide as "W".
  void AjusterLargeur(int AMaxLength);

  TNVEditMask* Edit() const { return EditTexte; }
  TNVLabel* Libelle() const { return LabelAffecter; }
  TNVButton* BoutonValider() const { return BtnValider; }
  TNVButton* BoutonAnnuler() const { return BtnAnnule; }

 protected:
  void DoShow() override;

 private:
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* BtnAnnule = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVSkinPanel* PanelTexte = nullptr;
  TNVLabel* LabelAffecter = nullptr;
  TNVEditMask* EditTexte = nullptr;
};

// True when validated; ATexte then holds the typed text without its surrounding blanks.
bool SaisirTexte(StringView ACaption, int AMaxLength, StringView ALibelle, bool AAjusterLargeur, String& ATexte,
                 bool AEditable);
