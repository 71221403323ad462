// The multi-line text input that screens call with one function, in a
// spell-checked editor; Enter validates unless asked to insert a line, and
// Shift+Enter always inserts one.
#pragma once

#include "controls/forms/NVSkinForm.h"

class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVSpellRichEdit;

NV_RESOURCESTRING(SMemoCaption, u"Mémo");
NV_RESOURCESTRING(SMemoLibelle, u"Mémo :");
NV_RESOURCESTRING(SMemoValider, u"Valider");
NV_RESOURCESTRING(SMemoAnnuler, u"Annuler");
NV_RESOURCESTRING(SMemoRetourALaLigne, u"Pour insérer un retour à la ligne taper Maj. + Entrée");

class TFicheMemo : public TNVSkinForm {
  NV_OBJET(TFicheMemo, TNVSkinForm);

 public:
  explicit TFicheMemo(TComponent* AOwner);

  void Preparer(StringView ACaption, StringView ALibelle, int AMaxLength, StringView ATexte, bool AEditable,
                StringView AInformation, bool AEntreeInsereLigne);

  TNVSpellRichEdit* Memo() const { return MemoTexte; }
  TNVLabel* Information() const { return LabelRetourALaLigne; }
  TNVLabel* Libelle() const { return LabelMemo; }
  TNVButton* BoutonValider() const { return BtnValider; }
  TNVButton* BoutonAnnuler() const { return BtnAnnule; }
  TNVSkinPanel* PanneauTitre() const { return PanelTitre; }
  bool EntreeInsereLigne() const { return FEntreeInsereLigne; }

 protected:
  void DoShow() override;

 private:
  void FixerTaillesMinimales();
  void SurToucheMemo(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);

  TNVSkinPanel* PanelBas = nullptr;
  TNVLabel* LabelRetourALaLigne = nullptr;
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* BtnAnnule = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVSkinPanel* PanelTitreEtMemo = nullptr;
  TNVSkinPanel* PanelTitre = nullptr;
  TNVLabel* LabelMemo = nullptr;
  TNVSpellRichEdit* MemoTexte = nullptr;
  bool FEntreeInsereLigne = false;
};

// True when validated; ATexte then holds the memo's text. Placed at (ALeft, ATop) unless both are 0, then
// centred on the main form.
bool SaisirMemo(StringView ACaption, StringView ALibelle, int ALeft, int ATop, int AMaxLength, String& ATexte,
                bool AEditable, StringView AInformation, bool AEntreeInsereLigne);
