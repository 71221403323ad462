// The editor of the custom dictionaries: the installed languages (the
// default one first), the words of the chosen one; add, modify and delete
// words, then OK writes every modified list back (its header line first).
#pragma once

#include <functional>

#include "controls/forms/NVSkinForm.h"
#include "controls/spelling/NVSpellCheckingUtils.h"

NV_RESOURCESTRING(SDicsCaption, u"Edition des dictionnaires personnalisés du système");
NV_RESOURCESTRING(SDicsListe, u"Liste des dictionnaires installés");
NV_RESOURCESTRING(SDicsAjouter, u"Ajouter...");
NV_RESOURCESTRING(SDicsModifier, u"Modifier");
NV_RESOURCESTRING(SDicsSupprimer, u"Supprimer");
NV_RESOURCESTRING(SDicsValider, u"&Valider");
NV_RESOURCESTRING(SDicsAnnuler, u"&Annuler");
NV_RESOURCESTRING(SDicsDossierAbsent, u"Le répertoire contenant les dictionnaires du système n'a pas été trouvé");
NV_RESOURCESTRING(SDicsTitreAjout, u"Ajouter un mot dans le dictionnaire personnalisé");
NV_RESOURCESTRING(SDicsTitreModif, u"Modifier le mot du dictionnaire personnalisé");
NV_RESOURCESTRING(SDicsMot, u"Mot");

class TNVSkinPanel;
class TNVLabel;
class TNVButton;
class TNVListBox;
class TNVComboBox;

// Asks a word (title, prompt, in: the proposed value, out: the answer); false when cancelled.
using TDemandeMotProc = std::function<bool(const String& ATitre, const String& AInvite, String& AValeur)>;
// Replaces the input box (tests); none gives back the default.
void DefinirDemandeMot(TDemandeMotProc AProc);

class TFormEditCustomDicts : public TNVSkinForm {
  NV_OBJET(TFormEditCustomDicts, TNVSkinForm);

 public:
  explicit TFormEditCustomDicts(TComponent* AOwner);
  ~TFormEditCustomDicts() override;

  const TListeFileDicObj& Dictionnaires() const { return FDictionnaires; }
  TNVComboBox* CBDictNames;
  TNVListBox* LBWords;
  TNVButton* BtnAdd;
  TNVButton* BtnMod;
  TNVButton* BtnDel;
  TNVButton* BtnOK;
  TNVButton* BtnCancel;

  void Ajouter();
  void Modifier();
  void Supprimer();
  void Valider();
  void MettreAJourEtats();

 protected:
  void DoShow() override;

 private:
  TFileDicObj* Courant() const;
  void SurChoixDictionnaire(TObject* ASender);
  void SurBouton(TObject* ASender);
  void SurToucheMots(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void RemplirMots();

  TListeFileDicObj FDictionnaires;
  bool FDossierAbsent = false;
  TNVSkinPanel* PanelObject;
  TNVLabel* LblDictNames;
  TNVSkinPanel* PanelCmd;
  TNVSkinPanel* PanelBtns;
};
