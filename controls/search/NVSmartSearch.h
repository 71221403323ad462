// TNVSmartSearch, the edit that searches a list of candidates while the user
// types and offers the best matches in a drop-down (TNVListBoxForm): matching
// ignores case and accents and takes the words in any order (the engine of
// NVSmartSearchMoteur.h); the matched characters are highlighted in each row.
// The owner fills the candidates and receives the chosen one, or, with the
// drop-down turned off, the ranked results after each search.
//
// Work is deferred with private messages posted to the edit and to the
// drop-down, so that it runs after the current input event: a search per
// text change, a row selection, the end of a focus loss.
#pragma once

#include <memory>

#include "controls/edits/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/search/I_SmartSearch.h"
#include "controls/search/NVSmartSearchMoteur.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

class TNVSmartSearch;
class TNVListBox;

// The private messages.
inline constexpr UINT WM_NV_SS_SELECTION = 5121;     // to the drop-down: select the row WParam (-2: none)
inline constexpr UINT WM_NV_SS_RECHERCHE = 5122;     // to the edit: search the text
inline constexpr UINT WM_NV_SS_SELECTIONFAITE = 5123;  // to the edit, sent: the row WParam was selected
inline constexpr UINT WM_NV_SS_PERTEFOCUS = 5124;    // to the edit: the focus was lost

using TUpdateValueEvent = TDelegate<void(TNVSmartSearch* ASender, StringView AText)>;
using TDropDownChangeEvent = TDelegate<void(TNVSmartSearch* ASender, StringView AItemString, TObject* AItemObject,
                                            TObject* APreviewer, int& APreviewHeight)>;
using TDropDownDrawItemEvent =
    TDelegate<void(TNVSmartSearch* ASender, forms::TCanvas& ACnvs, int AItemIndex, StringView AItemString,
                   TObject* AItemObject, const forms::TRect& ATxtRect, forms::TOwnerDrawState AState,
                   forms::TGraphic*& AItemGraphic, TypeInfoChar& AArdelFontInfo, bool& ADefaultDrawing)>;
using TSearchDoneEvent =
    TDelegate<void(TNVSmartSearch* ASender, StringView AText, const TSearchResults& ASearchResults)>;

// The drop-down of the search edit: a skinned panel filled by its list box,
// shown in a top-most tool window that never takes the activation.
class TNVListBoxForm : public TNVSkinPanel {
  NV_OBJET(TNVListBoxForm, TNVSkinPanel);

 public:
  explicit TNVListBoxForm(TNVSmartSearch* AEdit);
  ~TNVListBoxForm() override;

  TNVListBox* ListBox() const { return FListBox; }
  TMoteurSmartSearch& Moteur() { return FMoteur; }
  const TSearchResults& Results() const { return FMoteur.Results(); }
  const String& SearchText() const { return FMoteur.SearchText(); }

  // The search of a text, the list refilled and the drop-down shown or hidden.
  void Rechercher(StringView ATexte);
  void Afficher();
  void Cacher();
  bool Affichee() const;
  // Placed under (or above) the edit, at its rows' height.
  void Placer();
  // The pop-up window (tests, screenshots).
  forms::TCustomForm* Fenetre() const { return FFenetre.get(); }
  bool SourisEnfoncee() const { return FSourisEnfoncee; }
  void SetSourisEnfoncee(bool AValeur) { FSourisEnfoncee = AValeur; }
  int HauteurLigne() const;

  void Dispatch(forms::TMessage& AMessage) override;

 private:
  friend class TListeSmartSearch;
  void DessinerLigne(forms::TWinControl* AControl, int AIndex, forms::TRect ARect, forms::TOwnerDrawState AState);
  void MesurerLigne(forms::TWinControl* AControl, int AIndex, int& AHauteur);
  void Selectionner(int AIndex);

  TNVListBox* FListBox = nullptr;
  TMoteurSmartSearch FMoteur;
  TNVSmartSearch* FEdit;
  bool FSourisEnfoncee = false;
  // Whether the rows come from the results (their word masks apply).
  bool FLignesDesResultats = false;
  std::unique_ptr<forms::TCustomForm> FFenetre;
};

class TNVSmartSearch : public forms::TComposantAvecInterfaces<TNVEdit, IAccesSmartSearch> {
  NV_OBJET(TNVSmartSearch, TNVEdit);

 public:
  using TypeSearchDepth = ::TypeSearchDepth;

  explicit TNVSmartSearch(TComponent* AOwner);
  ~TNVSmartSearch() override;

  // The candidates (every access empties the normalised cache).
  TStringList& Items() { return FListe->Moteur().Items(); }
  // IAccesSmartSearch.
  void BeginUpdate() override { FListe->Moteur().BeginUpdate(); }
  void Clear() override { FListe->Moteur().Clear(); }
  void EndUpdate() override { FListe->Moteur().EndUpdate(); }
  int AddItem(StringView AString, TObject* AObject) override { return FListe->Moteur().AddItem(AString, AObject); }
  bool RequestSearch() override;

  int DropDownItemHeight() const { return FDropDownItemHeight; }
  void SetDropDownItemHeight(int AValeur) { FDropDownItemHeight = std::max(16, AValeur); }
  int MaxResults = 8;
  bool AutosizeListWidth = true;
  TypeSearchDepth SearchDepth = sdPosIndependant;
  bool AcceptDropDown = true;
  bool ShowResetButton() const { return FShowResetButton; }
  void SetShowResetButton(bool AValeur);
  bool HighLightWords = true;
  int MinSearchLength = 2;
  bool AlwaysShowButton() const { return FAlwaysShowButton; }
  void SetAlwaysShowButton(bool AValeur);

  TUpdateValueEvent OnUpdateValueNeeded;
  TNotifyEvent OnItemSelected;
  TDropDownChangeEvent OnDropDownChange;
  TDropDownDrawItemEvent OnDropDownDrawItem;
  TSearchDoneEvent OnSearchDone;

  // The last choice.
  const String& SelectedText() const { return FSelectedText; }
  TObject* SelectedObject() const { return FSelectedObject; }
  // The text set without starting a search.
  void SetTextSilently(StringView AText);
  void SelectItem();
  void CloseUp(bool AAccept);
  TNVListBoxForm* Liste() const { return FListe.get(); }
  const String& DerniereRecherche() const { return FDerniereRecherche; }

  bool ButtonVisible() override;
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Change() override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;
  void DoButtonDown() override;

 private:
  void ChercherTexte();
  void ViderRecherche();
  void MettreAJourBouton();

  String FSelectedText;
  TObject* FSelectedObject = nullptr;
  bool FSilencieux = false;
  int FDropDownItemHeight = 16;
  bool FShowResetButton = true;
  bool FAlwaysShowButton = false;
  std::unique_ptr<TNVListBoxForm> FListe;
  String FDerniereRecherche;
};

// The style hook of the search edit (reference counted).
void RecenserStylesNVSmartSearch();
void RetirerStylesNVSmartSearch();
