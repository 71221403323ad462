// The spelling dialog: walks through the errors of a text one by one in its
// own spell-checked editor, shows the suggestions of the current error and
// applies one, deletes a doubled word, adds the word to the custom
// dictionary or ignores it everywhere. The program reaches it through the
// process's factory (TInstanciateurRichEditDialog).
//
// The system's language settings have no counterpart here: the dialog shows
// no button for them.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "controls/spelling/I_SpellRichEditDialog.h"
#include "foundation/objects/ObjetInterfacable.h"

NV_RESOURCESTRING(SSpellDlgCaption, u"Correcteur orthographique");
NV_RESOURCESTRING(SSpellDlgFermer, u"Fermer");
NV_RESOURCESTRING(SSpellDlgDicos, u"Dictionnaires personnalisés");
NV_RESOURCESTRING(SSpellDlgNonTrouve, u"Le texte ci-dessous contient potentiellement des erreurs");
NV_RESOURCESTRING(SSpellDlgSuggestions, u"Double cliquer pour appliquer la correction");
NV_RESOURCESTRING(SSpellDlgAjouter, u"Ajouter au dictionnaire (%s)");
NV_RESOURCESTRING(SSpellDlgIgnorer, u"Ignorer tout");
NV_RESOURCESTRING(SSpellDlgAppliquer, u"Appliquer la correction");
NV_RESOURCESTRING(SSpellDlgSupprimerDoublon, u"Supprimer le mot en doublon");
NV_RESOURCESTRING(SSpellDlgTronquer, u"Le texte corrigé est plus long que le maximum autorisé, il va être tronqué");

class TNVSpellRichEdit;
class TNVSkinPanel;
class TNVLabel;
class TNVButton;
class TNVListBox;

inline constexpr UINT WM_NV_SPELL_ACTIVATION = 0x0400 + 256;

class TFormSpellRichEdit : public TNVSkinForm {
  NV_OBJET(TFormSpellRichEdit, TNVSkinForm);

 public:
  explicit TFormSpellRichEdit(TComponent* AOwner);
  ~TFormSpellRichEdit() override;

  // ISpellRichEditDialog's operations (answered by Dialogue()).
  void DefinirTexte(StringView AText);
  String TexteCorrige();
  bool IsModified();
  void SetSoftMaxLength(int32_t AValeur);
  ISpellRichEditDialog* Dialogue() const { return FDialogue.get(); }

  void Configurer(const forms::TRect& ARect, uint8_t AHorz, uint8_t AVert, TSpellDialogCloseProc AOnClose,
                  TSpellDialogErrorProc AOnError, bool AImmediateCheck);

  // The next error: selected, its suggestions listed; none closes the dialog.
  void Next();
  // 0 none, 1 suggestions, 2 replacement, 3 doubled word.
  void ShowState(uint8_t AEtat);
  // BtnFermer: ends with OK unless the truncation is declined or the close handler refuses.
  void Fermer();
  void AppliquerCorrection();
  void AjouterAuDictionnaire();
  void IgnorerTout();
  void ChangeAllButtonClick(TObject* ASender);
  // Whether the form was ever shown.
  bool DejaAffichee() const { return FDejaAffichee; }

  TNVSpellRichEdit* Editeur() const { return RichEditCorrecteurSaisie; }
  TNVListBox* Suggestions() const { return ListboxSuggestions; }
  TNVButton* BoutonAjouter() const { return BtnAdd; }
  TNVButton* BoutonIgnorer() const { return BtnIgnoreAll; }
  TNVButton* BoutonAppliquer() const { return BtnAppliquerCorrection; }
  TNVButton* BoutonFermer() const { return BtnFermer; }
  uint8_t Etat() const { return FEtat; }
  // The row of the delete entry (-1 when none).
  int LigneSuppression() const { return FLigneSuppression; }

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Activate() override;
  void DoShow() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void SurBoutonClic(TObject* ASender);
  void SurDoubleClic(TObject* ASender);
  void SurToucheListe(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void SurDessinLigne(forms::TWinControl* AControl, int AIndex, forms::TRect ARect, forms::TOwnerDrawState AState);
  void SurChangementTexte(TObject* ASender);
  void SurSourisEditeur(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void SurToucheEditeur(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void SuggestionsDeLaSelection();
  void RemplirSuggestions(const std::vector<String>& ASuggestions);
  void AjusterHauteurLignes();
  void MettreAJourBoutonAjouter();
  void Terminer();

  TNVSkinPanel* PanelButtons;
  TNVSkinPanel* PanelAlClient;
  TNVSkinPanel* PanelAlRight;
  TNVLabel* LblNotFoundText;
  TNVSpellRichEdit* RichEditCorrecteurSaisie;
  TNVLabel* LblSuggestions;
  TNVListBox* ListboxSuggestions;
  TNVButton* BtnAdd;
  TNVButton* BtnIgnoreAll;
  TNVButton* BtnAppliquerCorrection;
  TNVButton* BtnFermer;
  TNVButton* BtnDicos;
  RefPtr<ISpellRichEditDialog> FDialogue;
  forms::TRect FAncre{};
  uint8_t FHorz = 0, FVert = 0;
  TSpellDialogCloseProc FOnClose;
  TSpellDialogErrorProc FOnError;
  bool FImmediateCheck = true;
  bool FDoubleClic = false;
  bool FDejaAffichee = false;
  uint8_t FEtat = 0;
  int FLigneSuppression = -1;
};

// The process's spelling-dialog factory.
class TInstanciateurRichEditDialog : public TAvecInterfaces<TObjetInterfacable, IInstanciateurSpellRichEditDialog> {
 public:
  TInstanciateurRichEditDialog() : TAvecInterfaces(true) {}
  bool Execute(forms::TControl* AControl, int32_t AMaxLength, const forms::TRect& ARect, uint8_t AHorz,
               uint8_t AVert, StringView AText, String& ATexteCorrige, TOnCountCharProc AOnCountChar,
               TSpellDialogCloseProc AOnClose, TSpellDialogErrorProc AOnError, bool AImmediateCheck) override;
  bool ExchangeText(StringView ANouveau, String& AAncien) override;

  // Told of each dialog once it is made, before it runs (tests, the console's hooks).
  TDelegate<void(TFormSpellRichEdit*)> OnFicheCreee;
  // Whether the last dialog was ever shown.
  bool DerniereFicheAffichee() const { return FDerniereAffichee; }

 private:
  RefPtr<ISpellRichEditDialog> FCourant;
  bool FDerniereAffichee = false;
};

// Installs (or removes, with false) the factory as the process's.
void InstallerFabriqueDialogueOrthographe(bool AInstaller = true);
