// The in-place editors: a borderless edit laid over a grid cell or over the
// text area of an edit-looking panel, run in a local loop that pumps the
// application's messages until the edit ends (a validating key, Escape, a
// click elsewhere, the loss of the focus, an exception, or other code closing
// it through TSingletonGestionSaisies::SortirSiEnSaisie). Every entry point
// answers True when the edit was validated (the out values then hold the new
// value), False when it was cancelled, failed or refused, and reports the key
// that ended it. Main thread only; one edit at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "controls/edits/I_Saisies.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVEditEntier.h"
#include "platform/forms/Forms.h"

class TNorvaneListe;

// Whether a key validates the edit; ATouche is written only when it does.
using TFonctionValidationSaisie = bool (*)(uint16_t AKey, forms::TShiftState AShift, bool ACurseurAuDebut,
                                           bool ACurseurALaFin, TypeToucheDeValidation& ATouche);
// May replace the character, or set it to the null character to reject it.
using TFiltreCaractere = std::function<void(char16_t& ACar)>;

// A key of ATouches, by its own rule (Return unless Shift, End and Home with
// Ctrl only, the side arrows with Ctrl or the caret at that end...).
bool EstToucheDeValidation(std::initializer_list<uint16_t> ATouches, uint16_t AKey, forms::TShiftState AShift,
                           bool ACurseurAuDebut, bool ACurseurALaFin, TypeToucheDeValidation& ATouche);
bool ValidationParRetour(uint16_t AKey, forms::TShiftState AShift, bool ACurseurAuDebut, bool ACurseurALaFin,
                         TypeToucheDeValidation& ATouche);
bool ValidationParRetourOuTabulation(uint16_t AKey, forms::TShiftState AShift, bool ACurseurAuDebut,
                                     bool ACurseurALaFin, TypeToucheDeValidation& ATouche);
// The row being created: Return, Tab and Right arrow, all reported as tvRetour.
bool ValidationLigneCreation(uint16_t AKey, forms::TShiftState AShift, bool ACurseurAuDebut, bool ACurseurALaFin,
                             TypeToucheDeValidation& ATouche);

// The key handling every in-place editor shares, run before the edit's own:
// Escape cancels; a key the validation function accepts validates, unless
// the text is empty and may not be (the edit then stays open). Answers
// whether the key was consumed (AKey is then 0).
bool TraiterToucheSaisie(forms::TCustomEdit* AEdit, bool AEstVide, TFonctionValidationSaisie AValidation,
                         bool ANonVide, TypeToucheDeValidation& AToucheValidation, uint16_t& AKey,
                         forms::TShiftState AShift);
// Leaving the editor while the edit runs validates it.
void SurSortieSaisie();
// The editors' common construction: invisible, borderless, at the owner's
// density, the list font (the grid's cell text when the owner is a grid), the
// edit state reset.
void PreparerEditeurSaisie(forms::TCustomEdit* AEdit, forms::TComponent* AOwner);
// The keys the text and duration editors keep from the form: Tab, Return,
// Escape, Left and Right arrows.
bool ToucheSpecialeEditeur(WPARAM ATouche);
// After a wrong value's message: back to the initial text, all selected, the
// edit going on while the editor still has the focus; else cancelled.
void ReprendreApresErreur(forms::TCustomEdit* AEdit, const String& AInitial);
// The font of a cell's text as the grid paints it (face, height and density
// of the grid's font, the list level's size, the zoom), style regular.
forms::TFont PoliceTexteCellule(TNorvaneListe* AListe);
// When the editor's owner is a grid, the font of the grid's cell text given to
// the editor (height and density both), colour kept.
void AppliquerPoliceGrille(forms::TCustomEdit* AEdit);

// What the text and duration editors share over their edit: any size (the
// skinned edit's height from its font does not apply here), the special keys
// kept from the form, the grid's font.
template <class TEdit>
class TEditeurTexteEnPlace : public forms::TComposantAvecInterfaces<TEdit, IControleDynamiqueSaisie> {
  using Base = forms::TComposantAvecInterfaces<TEdit, IControleDynamiqueSaisie>;

 public:
  using Base::Base;
  bool EstVisible() override { return this->Visible(); }
  HWND GetHandle() override { return this->Handle(); }
  bool EstVide() override { return this->Text().empty(); }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    forms::TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  }
  bool CanResize(int&, int&) override { return true; }
  bool CanAutoSize(int&, int&) override { return true; }
  void Dispatch(forms::TMessage& AMessage) override {
    if (AMessage.Msg == forms::CM_WANTSPECIALKEY && ToucheSpecialeEditeur(AMessage.WParam)) {
      AMessage.Result = 1;
      return;
    }
    TEdit::Dispatch(AMessage);
    if (AMessage.Msg == forms::CM_FONTCHANGED) AppliquerPoliceGrille(this);
  }
};

class TChampsSaisieSimple : public TEditeurTexteEnPlace<TNVEdit> {
  NV_OBJET(TChampsSaisieSimple, TNVEdit);

 public:
  explicit TChampsSaisieSimple(forms::TComponent* AOwner);

  bool NonVide = false;
  TFonctionValidationSaisie FonctionValidation = nullptr;
  TFiltreCaractere Filtre;
  TypeToucheDeValidation ToucheValidation = tvAucune;

  // The text through the filter, from the last character to the first; the
  // caret stays where it was when the text changes.
  void FiltrerTexte();

 protected:
  void Change() override;
  void KeyPress(char16_t& AKey) override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;
  void DoExit() override;

 private:
  bool FFiltrage = false;
};

class TChampsSaisieEntier : public forms::TComposantAvecInterfaces<TNVEditEntier, IControleDynamiqueSaisie> {
  NV_OBJET(TChampsSaisieEntier, TNVEditEntier);

 public:
  explicit TChampsSaisieEntier(forms::TComponent* AOwner);

  bool NonVide = false;
  TFonctionValidationSaisie FonctionValidation = nullptr;
  TypeToucheDeValidation ToucheValidation = tvAucune;

  // Hidden on an empty rectangle; else placed there and focused when it can be.
  void PlacerSurRect(const forms::TRect& ARect);

  bool EstVisible() override { return Visible(); }
  HWND GetHandle() override { return Handle(); }
  bool EstVide() override { return Text().empty(); }

  bool CanResize(int& ANewWidth, int& ANewHeight) override;
  bool CanAutoSize(int& ANewWidth, int& ANewHeight) override;

 protected:
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;
  void DoExit() override;
};

// ---- Entry points

bool SaisirTexteSurRect(forms::TWinControl* AParent, const forms::TRect& ARect, int32_t ALongueurMax,
                        bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                        TypeToucheDeValidation& AToucheFinale, String& ATexte, TFiltreCaractere AFiltre,
                        bool AAnnulerSiInchange);
// Over an edit-looking control (IControleFacadeEdition); refused (False, an
// open edit closed as validated) while another edit runs.
bool SaisirTexteSurControle(forms::TWinControl* AControle, int32_t ALongueurMax, bool AAutoSelect, bool ANonVide,
                            TFonctionValidationSaisie AValidation, TypeToucheDeValidation& AToucheFinale,
                            String& ATexte, TFiltreCaractere AFiltre = nullptr);
bool SaisirTexteSurCellule(TNorvaneListe* AListe, int32_t ACol, int32_t ARow, int32_t ALongueurMax, bool AAutoSelect,
                           bool ANonVide, TFonctionValidationSaisie AValidation, TypeToucheDeValidation& AToucheFinale,
                           String& ATexte, TFiltreCaractere AFiltre = nullptr);

bool SaisirEntierSurRectEtendu(forms::TWinControl* AParent, const forms::TRect& ARect, bool AAutoriserNegatif,
                               int32_t AMin, int32_t AMax, bool AAutoSelect, bool ANonVide,
                               TFonctionValidationSaisie AValidation, TypeToucheDeValidation& AToucheFinale,
                               int32_t& AValeur, bool& AVide, bool AVideAutorise, bool AIndefini,
                               StringView AMessageErreur, bool AAnnulerSiInchange);
bool SaisirEntierSurRect(forms::TWinControl* AParent, const forms::TRect& ARect, bool AAutoriserNegatif, int32_t AMin,
                         int32_t AMax, bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                         TypeToucheDeValidation& AToucheFinale, int32_t& AValeur, bool AIndefini,
                         StringView AMessageErreur, bool AAnnulerSiInchange);
bool SaisirEntierSurControle(forms::TWinControl* AControle, bool AAutoriserNegatif, int32_t AMin, int32_t AMax,
                             bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                             TypeToucheDeValidation& AToucheFinale, int32_t& AValeur, bool AIndefini,
                             StringView AMessageErreur);
bool SaisirEntierSurCellule(TNorvaneListe* AListe, int32_t ACol, int32_t ARow, bool AAutoriserNegatif, int32_t AMin,
                            int32_t AMax, bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                            TypeToucheDeValidation& AToucheFinale, int32_t& AValeur, bool& AVide, bool AVideAutorise,
                            bool AIndefini, StringView AMessageErreur);

// ---- What the other in-place editors share

// The message of a wrong integer under "Saisie incorrecte".
void AfficherSaisieIncorrecte(StringView AMessage);
// The rectangle of an edit over a cell (the grid's text area of the cell).
forms::TRect RectTexteCellule(TNorvaneListe* AListe, const forms::TRect& ARect);
// The text rectangle of an edit-looking control.
forms::TRect RectTexteControle(forms::TWinControl* AControle);
// Whether the grid is entering a new row.
bool ListeEstEnCreation(TNorvaneListe* AListe);

// The frame of one edit: the form's KeyPreview off, the application's
// exception handler turned into esError, the editor registered; all given
// back when it goes, whatever happened.
class TCadreSaisie {
 public:
  TCadreSaisie(forms::TWinControl* AParent, IControleDynamiqueSaisie* AEditeur);
  ~TCadreSaisie();
  TCadreSaisie(const TCadreSaisie&) = delete;
  TCadreSaisie& operator=(const TCadreSaisie&) = delete;
  // The handler of the loop's exceptions back (before the value checks).
  void RendreGestionExceptions();

 private:
  forms::TCustomForm* FFiche = nullptr;
  bool FKeyPreview = false;
  bool FGestionRendue = false;
  ::TApplication::TExceptionEvent FOnException;
};

// One turn of the local loop.
void PomperSaisie();
