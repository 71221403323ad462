// TNVSpellRichEdit: the multi-line editor of the console's forms. A plain
// rich edit that checks its text in the background (500 ms after the last
// change), underlines the errors (a doubled word dotted, a misspelling
// wavy), offers suggestions and dictionary actions in its context menu,
// keeps a character limit with a tip beside the caret, shows its count in a
// band under the text and an optional caption band above it, and grows with
// its content when asked to.
//
// The system's typing and language settings pages have no counterpart here:
// their menu entries are not offered.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/menus/NVPopupMenu.h"
#include "controls/spelling/I_SpellRichEditDialog.h"
#include "controls/spelling/NVSpellCheckingUtils.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/controls/RichEdit.h"

NV_RESOURCESTRING(SRichEditLimite, u"Le nombre de caractères est limité à %d");
NV_RESOURCESTRING(SRichEditSautDeLigne, u"Saut de ligne : Maj+Entrée");
NV_RESOURCESTRING(SRichEditRemplacement, u"Remplacement");
NV_RESOURCESTRING(SRichEditAjouterDico, u"Ajouter au dictionnaire");
NV_RESOURCESTRING(SRichEditEffacerDouble, u"Effacer mot dupliqué");
NV_RESOURCESTRING(SRichEditParametresDicos, u"Paramètres des dictionnaires");
NV_RESOURCESTRING(SRichEditAnnuler, u"Annuler");
NV_RESOURCESTRING(SRichEditCouper, u"Couper");
NV_RESOURCESTRING(SRichEditCopier, u"Copier");
NV_RESOURCESTRING(SRichEditColler, u"Coller");
NV_RESOURCESTRING(SRichEditSupprimer, u"Supprimer");
NV_RESOURCESTRING(SRichEditToutSelectionner, u"Sélectionner tout");
NV_RESOURCESTRING(SRichEditCorrecteurAvance, u"Afficher le correcteur avancé");
NV_RESOURCESTRING(SRichEditDictionnaireActif, u"Dictionnaire actif");
NV_RESOURCESTRING(SRichEditDicosPersonnalises, u"Dictionnaires personnalisés");
NV_RESOURCESTRING(SRichEditParDefaut, u"(par défaut)");

class TNVHintCommun;
class TNVSpellRichEdit;

struct TSpellingErrorRec {
  uint32_t Start = 0;
  uint32_t Length = 0;
  uint8_t CorrectiveAction = 0;  // 0 none, 1 suggestions, 2 replace, 3 delete
  String Word;                   // lower case
  bool operator==(const TSpellingErrorRec&) const = default;
};

using TAutoHeightEvent = TDelegate<void(TObject* ASender, int ANewHeight)>;

class TNVSpellRichEdit : public forms::TCustomRichEdit {
  NV_OBJET(TNVSpellRichEdit, forms::TCustomRichEdit);

 public:
  static constexpr UINT_PTR kTimerCheck = 100;
  static constexpr UINT_PTR kTimerHeight = 101;
  static constexpr UINT_PTR kTimerTip = 102;

  explicit TNVSpellRichEdit(TComponent* AOwner);
  ~TNVSpellRichEdit() override;

  // ---- Checking
  bool CheckSpelling();
  bool FindNextError(TSpellingErrorRec& AErreur);
  bool GetSuggestions(StringView AMot, std::vector<String>& ASuggestions);
  void GetSuggestionsAtSelection(std::vector<String>& ASuggestions, uint8_t& AAction);
  void AddToDictionary(StringView AMot);
  void IgnoreWords(const std::vector<String>& AMots);
  const std::vector<TSpellingErrorRec>& Errors() const { return FErreurs; }
  // The checker of the active language (none when no language could load).
  forms::ISpellChecker* SpellChecker() const { return FEtat.Correcteur.get(); }
  const String& ActiveDictionaryName() const { return FEtat.NomDictionnaireActif; }
  const TListeFileDicObj& Dictionaries() const { return FDictionnaires; }
  // Activates a listed language; false with the HTML message.
  bool ActivateDictionary(int AIndex, String& AHtml);

  // ---- Text
  void ReplaceSelection(StringView ATexte, bool AGarderCurseur);
  void SetTextSilently(StringView ATexte);
  String GetTrimmedText() const;
  String GetLimitedText() const;
  bool IsModified() const { return FEtatModif != 0; }
  uint8_t ModifiedState() const { return FEtatModif; }
  bool IsBeyondSoftLimit() const;
  bool ShowAdvancedChecker();
  // The custom dictionaries' editor, modal; then the check again.
  void ShowDictionaryEditor();

  // ---- Count and limit
  const TCountCharInfo& CountInfo() const { return FCount; }
  int EffectiveLimit() const;
  // The tip beside the caret: shown, and its text.
  bool TipShown() const;
  const String& TipText() const { return FTexteTip; }
  void HideTip();

  // ---- Properties
  bool AutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool AValeur);
  bool ShowCharCount() const { return FShowCharCount; }
  void SetShowCharCount(bool AValeur);
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool AValeur);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValeur);
  const String& Caption() const { return FCaption; }
  void SetCaption(StringView AValeur);
  int MaxVisibleLines() const { return FMaxVisibleLines; }
  void SetMaxVisibleLines(int AValeur);
  int SoftMaxLength() const { return FSoftMaxLength; }
  void SetSoftMaxLength(int AValeur);
  bool SpellCheckingNorvane() const { return FSpellCheckingNorvane; }
  void SetSpellCheckingNorvane(bool AValeur);
  bool AllowAdvancedChecker() const { return FAllowAdvancedChecker; }
  void SetAllowAdvancedChecker(bool AValeur) { FAllowAdvancedChecker = AValeur; }
  const String& PlaceholderText() const { return FPlaceholder; }
  void SetPlaceholderText(StringView AValeur);
  String InfoText;
  forms::TColor InfoTextColor = static_cast<forms::TColor>(0x1FFFFFFF);
  bool OverwriteMode() const { return FRemplacement; }
  int LineHeight() const { return FHauteurLigne; }
  // The height the content asks for (see the automatic height).
  int ComputeAutoHeight(bool AAvantEntree = false) const;
  void UpdateAutoHeight(bool AAvantEntree = false);
  // The bands' heights now (0 when not shown).
  int BottomBandHeight() const;
  int CaptionBandHeight() const;

  // ---- Context menu
  // Prepares the context menu for a point of the client area (or the caret
  // with {-1, -1}) as it opens: enabling, the word under it, its entries.
  void PrepareContextMenu(forms::TPoint AClient);
  TNVPopupMenu* ContextMenu() const { return FMenu; }
  ::TMenuItem* SettingsItem() const { return FItemParametres; }
  const String& MenuWord() const { return FMotMenu; }

  TOnCountCharProc OnCountChar;
  TNotifyEvent OnKillFocus;
  TNotifyEvent OnEndEdit;
  TAutoHeightEvent OnAutoHeight;

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void CreateInnerWidgets() override;
  void DestroyInnerWidgets() override;
  void Change() override;
  void MaxTextReached() override;
  void FontChanged() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  class TOleCallback;
  friend class TOleCallback;

  void InitialiserCorrecteur();
  void LibererCorrecteur();
  void RelancerMinuterie(UINT_PTR AId, UINT APeriode);
  void ArreterMinuterie(UINT_PTR AId);
  void SurMinuterie(UINT_PTR AId);
  void CalculerCompte();
  void AppliquerLimite();
  void AfficherTipLimite();
  void AfficherTip(StringView ATexte);
  HRESULT AccepterDonnees(StringView ATexte, bool ADepot);
  void DessinerBandes();
  void RecalculerCadre();
  bool MotAuCurseur(int& ADebut, int& AFin, String& AMot);
  void ConstruireMenu();
  void SurMenuClic(TObject* ASender);
  void SurSuggestionClic(TObject* ASender);
  void SurDictionnaireClic(TObject* ASender);
  void FinEdition(bool AAvecKillFocus);
  int CompteCaracteres() const;

  TEtatCorrecteur FEtat;
  TListeFileDicObj FDictionnaires;
  std::vector<TSpellingErrorRec> FErreurs;
  RefPtr<forms::IRichEditOleCallback> FCallback;
  RefPtr<forms::ITextDocument> FDocument;
  TCountCharInfo FCount;
  bool FCompteParGestionnaire = false;
  TNVHintCommun* FTip = nullptr;  // owned (component)
  String FTexteTip;
  int FAgeTip = 0;
  forms::TPoint FDecalageTip{};
  uint8_t FRaisonsTip = 0;
  bool FAutoTrim = true;
  bool FShowCharCount = true;
  bool FShowBorder = true;
  bool FShowCaption = false;
  String FCaption;
  int FMaxVisibleLines = 0;
  int FSoftMaxLength = 0;
  bool FSpellCheckingNorvane = true;
  bool FAllowAdvancedChecker = true;
  String FPlaceholder;
  bool FRemplacement = false;
  int FHauteurLigne = 13;
  int FHauteurBande = 15;  // absolute font height + 4
  uint8_t FEtatModif = 0;
  bool FVerification = false;
  bool FRedimensionnement = false;
  bool FSilence = false;
  String FDernierTexte;
  String FTexteSauve;
  int FHauteurCalculee = 0;
  bool FMinuteries[3] = {false, false, false};
  // Menus.
  TNVPopupMenu* FMenu = nullptr;
  ::TMenuItem* FItemAjouter = nullptr;
  ::TMenuItem* FItemEffacerDouble = nullptr;
  ::TMenuItem* FItemParametres = nullptr;
  ::TMenuItem* FItemAnnuler = nullptr;
  ::TMenuItem* FItemCouper = nullptr;
  ::TMenuItem* FItemCopier = nullptr;
  ::TMenuItem* FItemColler = nullptr;
  ::TMenuItem* FItemSupprimer = nullptr;
  ::TMenuItem* FItemToutSelectionner = nullptr;
  ::TMenuItem* FItemCorrecteurAvance = nullptr;
  ::TMenuItem* FLigneCorrecteurAvance = nullptr;
  ::TMenuItem* FItemDictionnaireActif = nullptr;
  ::TMenuItem* FItemDicosPersonnalises = nullptr;
  std::vector<::TMenuItem*> FItemsSuggestions;
  String FMotMenu;
  int FDebutMot = -1;
  int FFinMot = -1;
};
