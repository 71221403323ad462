// The dialog in which the user names a managed server and describes it. It
// can be validated only with a name.
#pragma once

#include "controls/forms/NVSkinForm.h"

class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;

NV_RESOURCESTRING(SLibellesServeurTitre, u"Saisie des libellés du serveur");
NV_RESOURCESTRING(SLibellesServeurNom, u"Nom");
NV_RESOURCESTRING(SLibellesServeurDescription, u"Description");
NV_RESOURCESTRING(SLibellesServeurAnnuler, u"&Annuler");
NV_RESOURCESTRING(SLibellesServeurValider, u"&Valider");

class TFicheSaisieLibellesServeurAdministre : public TNVSkinForm {
  NV_OBJET(TFicheSaisieLibellesServeurAdministre, TNVSkinForm);

 public:
  explicit TFicheSaisieLibellesServeurAdministre(TComponent* AOwner);

  void SetLibelles(StringView ANom, StringView ADescription);
  String GetNom() const;
  String GetDescriptif() const;

  TNVLabel* LabelNom = nullptr;
  TNVEdit* EditNom = nullptr;
  TNVLabel* LabelDescription = nullptr;
  TNVEdit* EditDescription = nullptr;
  TNVButton* BtnAnnuler = nullptr;
  TNVButton* BtnValider = nullptr;

 private:
  void EditNomChange(TObject* ASender);
};
