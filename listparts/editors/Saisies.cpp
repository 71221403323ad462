/*
 * Provides what the in-place editors share, then the text and integer edits built on it. One
 * shared state, held by TSingletonGestionSaisies, drives the flow: opening sets it to esInit, a
 * key, a focus loss or an exception changes it, and the calling function pumps messages until that
 * happens. The function then reads the editor, may still turn a validation into a cancellation,
 * stores the final state back and writes the caller's value only on success. TCadreSaisie has to
 * enclose the loop, since it changes form and application settings and gives them back.
 */
#include "listparts/editors/Saisies.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/core/NorvaneListe.h"
#include "platform/core/Format.h"

using namespace forms;

NV_RESOURCESTRING(SNombreHorsLimites, u"Le nombre saisi doit être compris entre %d et %d.");
NV_RESOURCESTRING(STitreSaisieIncorrecte, u"Saisie incorrecte");

// ---- Validation keys

bool EstToucheDeValidation(std::initializer_list<uint16_t> ATouches, uint16_t AKey, TShiftState AShift,
                           bool ACurseurAuDebut, bool ACurseurALaFin, TypeToucheDeValidation& ATouche) {
  // A key outside the caller's list does not validate, whatever its modifiers. ATouche is written
  // only on success, so a refused key leaves its earlier value.
  if (std::find(ATouches.begin(), ATouches.end(), AKey) == ATouches.end()) return false;
  const bool shift = AShift.Contains(ssShift);
  const bool ctrl = AShift.Contains(ssCtrl);
  bool valide = false;
  TypeToucheDeValidation touche = tvAucune;
  // Keys that move the caret validate only when the edit has no use for them: Home and End need
  // Ctrl, Left needs Ctrl or the caret at the start, Right needs Ctrl or the caret at the end. In
  // "abc" with the caret at 1, Left moves the caret; at 0 it ends the edit. Shift with Return, Up
  // or Down is left to the edit.
  switch (AKey) {
    case VK_TAB:
      valide = true;
      touche = shift ? tvTabulationArriere : tvTabulationAvant;
      break;
    case VK_RETURN:
      valide = !shift;
      touche = tvRetour;
      break;
    case VK_PRIOR:
      valide = true;
      touche = tvPageHaut;
      break;
    case VK_NEXT:
      valide = true;
      touche = tvPageBas;
      break;
    case VK_END:
      valide = ctrl;
      touche = tvFin;
      break;
    case VK_HOME:
      valide = ctrl;
      touche = tvDebut;
      break;
    case VK_LEFT:
      valide = ctrl || ACurseurAuDebut;
      touche = tvFlecheGauche;
      break;
    case VK_UP:
      valide = !shift;
      touche = tvFlecheHaut;
      break;
    case VK_RIGHT:
      valide = ctrl || ACurseurALaFin;
      touche = tvFlecheDroite;
      break;
    case VK_DOWN:
      valide = !shift;
      touche = tvFlecheBas;
      break;
    default: break;
  }
  if (valide) ATouche = touche;
  return valide;
}

bool ValidationParRetour(uint16_t AKey, TShiftState AShift, bool ACurseurAuDebut, bool ACurseurALaFin,
                         TypeToucheDeValidation& ATouche) {
  return EstToucheDeValidation({VK_RETURN}, AKey, AShift, ACurseurAuDebut, ACurseurALaFin, ATouche);
}

bool ValidationParRetourOuTabulation(uint16_t AKey, TShiftState AShift, bool ACurseurAuDebut, bool ACurseurALaFin,
                                     TypeToucheDeValidation& ATouche) {
  return EstToucheDeValidation({VK_RETURN, VK_TAB}, AKey, AShift, ACurseurAuDebut, ACurseurALaFin, ATouche);
}

bool ValidationLigneCreation(uint16_t AKey, TShiftState AShift, bool ACurseurAuDebut, bool ACurseurALaFin,
                             TypeToucheDeValidation& ATouche) {
  // Right still needs Ctrl or the caret at the end. An accepted key is then reported as tvRetour,
  // even Shift+Tab, so the caller has one outcome to handle on a row being created.
  if (!EstToucheDeValidation({VK_RETURN, VK_TAB, VK_RIGHT}, AKey, AShift, ACurseurAuDebut, ACurseurALaFin, ATouche))
    return false;
  ATouche = tvRetour;
  return true;
}

// ---- What every editor shares

bool TraiterToucheSaisie(TCustomEdit* AEdit, bool AEstVide, TFonctionValidationSaisie AValidation, bool ANonVide,
                         TypeToucheDeValidation& AToucheValidation, uint16_t& AKey, TShiftState AShift) {
  // Escape is tested first and cancels whatever keys the validation function accepts. Zeroing the
  // key, here and below, keeps it from being handled again by the edit.
  if (AKey == VK_ESCAPE) {
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    AKey = 0;
    return true;
  }
  // With a selection the caret counts as being at neither end, so an arrow pressed on a fully
  // selected text first drops the selection instead of leaving the field.
  const bool rien = AEdit->SelLength() == 0;
  const bool auDebut = rien && AEdit->SelStart() == 0;
  const bool aLaFin = rien && AEdit->SelStart() >= static_cast<int>(AEdit->Text().size());
  if (!AValidation) AValidation = &ValidationParRetour;
  if (!AValidation(AKey, AShift, auDebut, aLaFin, AToucheValidation)) return false;
  // An empty text that may not be: the key goes on to the edit, which stays open.
  if (AEstVide && ANonVide) return false;
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  AKey = 0;
  return true;
}

void SurSortieSaisie() {
  // Only a running edit is ended by a focus loss. The editor also loses the focus after Return or
  // Escape, and this test keeps that later loss from replacing the outcome already set.
  if (TSingletonGestionSaisies::EtatSaisie() == esInit)
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
}

TFont PoliceTexteCellule(TNorvaneListe* AListe) {
  // As the grid paints a cell's text (TNorvaneListe::AppliquerPolice): the
  // grid's face at the grid's own density, the list level's size plus the zoom.
  TFont police(AListe->Font());
  // Zoom level 1 keeps the list level's size and level 3 adds 2. The empty style set next removes
  // bold and italic.
  police.SetSize(TaillePoliceNiveau(NiveauPoliceListe()) + AListe->NiveauZoom() - 1);
  police.SetStyle(TFontStyles());
  return police;
}

void AppliquerPoliceGrille(TCustomEdit* AEdit) {
  auto* grille = dynamic_cast<TNorvaneListe*>(AEdit->Owner());
  if (!grille) return;
  // The height in pixels with the density it stands for: a point size alone
  // would be read at the editor's density, not the grid's. Each setter only
  // reports a real change, so the font-changed hook calling back here ends.
  const TFont police = PoliceTexteCellule(grille);
  TFont& f = AEdit->Font();
  f.SetPixelsPerInch(police.PixelsPerInch());
  f.SetName(police.Name());
  f.SetHeight(police.Height());
  f.SetStyle(police.Style());
}

void PreparerEditeurSaisie(TCustomEdit* AEdit, TComponent* AOwner) {
  AEdit->SetVisible(false);
  AEdit->SetBorderStyle(bsNone);
  // Turned off before the fonts are set, since following the parent's font would replace them.
  AEdit->SetParentFont(false);
  InitDefaultFont(&AEdit->Font());
  // Made after its owner took its density: the editor takes it too (its font,
  // frame and later density changes then follow the owner's).
  if (auto* proprietaire = dynamic_cast<TControl*>(AOwner)) AEdit->ScaleForPPI(proprietaire->CurrentPPI());
  // Last of the font steps, so that the grid's exact height is what remains after the default font
  // and the scaling.
  AppliquerPoliceGrille(AEdit);
  AEdit->SetAutoSelect(false);
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
}

bool ToucheSpecialeEditeur(WPARAM ATouche) {
  switch (ATouche) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT: return true;
    default: return false;
  }
}

void ReprendreApresErreur(TCustomEdit* AEdit, const String& AInitial) {
  // Without the focus the editor would wait for keys that go elsewhere, so the edit is cancelled.
  // With it, the first text comes back selected, and esInit keeps the caller's loop running.
  if (AEdit->Focused()) {
    AEdit->SetText(AInitial);
    TSingletonGestionSaisies::SetEtatSaisie(esInit);
    AEdit->SelectAll();
  } else {
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
  }
}

namespace {

// Stands in for the application's exception handler during an edit. esError is set before the
// message appears: in esInit, the focus lost to the box would count as a validation.
void SurExceptionSaisie(TObject*, const Exception& e) {
  TSingletonGestionSaisies::SetEtatSaisie(esError);
  if (forms::Application()) forms::Application()->ShowException(e);
}

}  // namespace

// ---- The text editor

TChampsSaisieSimple::TChampsSaisieSimple(TComponent* AOwner) : TEditeurTexteEnPlace(AOwner) {
  PreparerEditeurSaisie(this, AOwner);
}

void TChampsSaisieSimple::FiltrerTexte() {
  // SetText below raises Change, which calls back here; the flag stops that second pass.
  if (!Filtre || FFiltrage) return;
  const String texte = Text();
  String resultat = texte;
  // Runs from the end so that erasing a character does not shift those still to visit. The filter
  // drops a character by setting it to 0, or replaces it. If it refuses digits, "a1b2" becomes
  // "ab" and a caret at 4 is brought back to 2.
  for (size_t i = resultat.size(); i-- > 0;) {
    char16_t c = resultat[i];
    Filtre(c);
    if (c == 0)
      resultat.erase(i, 1);
    else
      resultat[i] = c;
  }
  if (resultat == texte) return;
  const int caret = SelStart();
  FFiltrage = true;
  try {
    SetText(resultat);
  } catch (...) {
    // Without this reset, an exception from SetText would leave the filter switched off for the
    // rest of the edit.
    FFiltrage = false;
    throw;
  }
  FFiltrage = false;
  SetSelStart(std::min(caret, static_cast<int>(resultat.size())));
}

void TChampsSaisieSimple::Change() {
  TNVEdit::Change();
  // Catches text that does not arrive key by key, such as a paste.
  FiltrerTexte();
}

void TChampsSaisieSimple::KeyPress(char16_t& AKey) {
  // Codes below 32 are not offered to the filter, so it cannot block Backspace; code 22 runs it
  // over the whole text instead. A character the filter sets to 0 stops here.
  if (Filtre) {
    if (AKey == 22)
      FiltrerTexte();
    else if (AKey >= 32)
      Filtre(AKey);
  }
  if (AKey != 0) TNVEdit::KeyPress(AKey);
}

void TChampsSaisieSimple::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (TraiterToucheSaisie(this, EstVide(), FonctionValidation, NonVide, ToucheValidation, AKey, AShift)) return;
  TNVEdit::KeyDown(AKey, AShift);
}

void TChampsSaisieSimple::DoExit() {
  TNVEdit::DoExit();
  SurSortieSaisie();
}

// ---- The integer editor

TChampsSaisieEntier::TChampsSaisieEntier(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  PreparerEditeurSaisie(this, AOwner);
}

// Both hooks accept the proposed size as it is, so the editor fills the rectangle given to
// PlacerSurRect.
bool TChampsSaisieEntier::CanResize(int&, int&) { return true; }
bool TChampsSaisieEntier::CanAutoSize(int&, int&) { return true; }

void TChampsSaisieEntier::PlacerSurRect(const TRect& ARect) {
  if (ARect.IsEmpty()) {
    SetVisible(false);
    return;
  }
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  if (CanFocus()) SetFocus();
}

void TChampsSaisieEntier::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (TraiterToucheSaisie(this, EstVide(), FonctionValidation, NonVide, ToucheValidation, AKey, AShift)) return;
  TNVEditEntier::KeyDown(AKey, AShift);
}

void TChampsSaisieEntier::DoExit() {
  TNVEditEntier::DoExit();
  SurSortieSaisie();
}

// ---- The frame of an edit

TCadreSaisie::TCadreSaisie(TWinControl* AParent, IControleDynamiqueSaisie* AEditeur) {
  FFiche = AParent ? AParent->GetParentForm() : nullptr;
  if (FFiche) {
    FKeyPreview = FFiche->KeyPreview();
    // With key preview on, the form would see Return or Escape before the editor does. The earlier
    // setting is kept for the destructor.
    FFiche->SetKeyPreview(false);
  }
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(AEditeur);
  if (forms::Application()) {
    // The previous handler is kept to be given back, so nested frames must end in the reverse
    // order of their creation.
    FOnException = forms::Application()->OnException;
    forms::Application()->OnException = ::TApplication::TExceptionEvent(&SurExceptionSaisie);
  }
}

void TCadreSaisie::RendreGestionExceptions() {
  // Acts once: the edits call it as soon as their loop ends, and the destructor covers the paths
  // that leave earlier. A second restoration could overwrite a handler set in the meantime.
  if (FGestionRendue) return;
  FGestionRendue = true;
  if (forms::Application()) forms::Application()->OnException = FOnException;
}

TCadreSaisie::~TCadreSaisie() {
  RendreGestionExceptions();
  if (FFiche) FFiche->SetKeyPreview(FKeyPreview);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
}

void PomperSaisie() {
  // An error raised while handling a message does not unwind the edit: it goes to the
  // application's handler, which TCadreSaisie has replaced by SurExceptionSaisie, and the loop
  // then ends through esError.
  try {
    forms::Application()->HandleMessage(nullptr);
  } catch (const Exception& e) {
    forms::Application()->HandleException(e);
  } catch (...) {
    forms::Application()->HandleCurrentException();
  }
}

void AfficherSaisieIncorrecte(StringView AMessage) {
  AfficherMessageSimple(true, AMessage, LoadResString(STitreSaisieIncorrecte), kGenreInformationOK, kBoutonFermer, nullptr, false,
                        true, kFileDefaut, 0);
}

bool ListeEstEnCreation(TNorvaneListe* AListe) { return AListe && AListe->EditionCreationEnCours(); }

TRect RectTexteCellule(TNorvaneListe* AListe, const TRect& ARect) {
  // The cell framed by the grid while it edits it: its edit rectangle, which
  // the owner may have narrowed to the cell's text.
  if (AListe && AListe->EditionEnCours() && !AListe->RectEdition().IsEmpty()) {
    const TRect& r = AListe->RectEdition();
    // The centre of ARect tells whether the grid's edit rectangle belongs to this cell. For a cell
    // from 0 to 100 across, the centre 50 lies within an edit rectangle from 20 to 100, which is
    // then used; that of another cell fails the test.
    const TPoint centre{(ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2};
    if (centre.X >= r.Left && centre.X < r.Right && centre.Y >= r.Top && centre.Y < r.Bottom) return r;
  }
  return ARect;
}

static void AdopterApparenceDuChamp(TCustomEdit* AEdit, TWinControl* AParent) {
  // Opened inside an edit-looking field, the editor takes the field's font
  // and alignment: the text does not jump when the edit starts.
  RefPtr<IControleFacadeEdition> facade;
  auto* champ = dynamic_cast<TCustomPanel*>(AParent);
  if (!champ || !Supports(AParent, facade)) return;
  AEdit->Font() = champ->Font();
  AEdit->SetAlignment(champ->Alignment());
}

TRect RectTexteControle(TWinControl* AControle) {
  RefPtr<IControleFacadeEdition> facade;
  // A null control throws as well. The rectangle is applied with the control as the editor's
  // parent, so it counts in that control's coordinates.
  if (!AControle || !Supports(AControle, facade))
    throw EInvalidCast(u"Le contrôle n'offre pas de zone d'édition.");
  return facade->GetTextRect();
}

// ---- Text

bool SaisirTexteSurRect(TWinControl* AParent, const TRect& ARect, int32_t ALongueurMax, bool AAutoSelect,
                        bool ANonVide, TFonctionValidationSaisie AValidation, TypeToucheDeValidation& AToucheFinale,
                        String& ATexte, TFiltreCaractere AFiltre, bool AAnnulerSiInchange) {
  auto* editeur = new TChampsSaisieSimple(AParent);
  std::unique_ptr<TChampsSaisieSimple> garde(editeur);
  TCadreSaisie cadre(AParent, editeur);
  editeur->SetParent(AParent);
  AdopterApparenceDuChamp(editeur, AParent);
  editeur->SetMaxLength(ALongueurMax);
  editeur->SetText(ATexte);
  editeur->SetAutoSelect(AAutoSelect);
  editeur->NonVide = ANonVide;
  editeur->FonctionValidation = AValidation ? AValidation : &ValidationParRetour;
  // Set after the text, so the initial value is shown as given and only later changes are
  // filtered.
  editeur->Filtre = std::move(AFiltre);
  auto* grille = dynamic_cast<TNorvaneListe*>(AParent);
  const TRect r = grille ? RectTexteCellule(grille, ARect) : ARect;
  editeur->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  editeur->SetVisible(true);
  if (editeur->CanFocus()) {
    editeur->SetFocus();
    if (AAutoSelect) editeur->SelectAll();
  }
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  while (TSingletonGestionSaisies::EtatSaisie() == esInit) PomperSaisie();
  editeur->SetVisible(false);
  cadre.RendreGestionExceptions();
  AToucheFinale = editeur->ToucheValidation;
  TEtatSaisie etat = TSingletonGestionSaisies::EtatSaisie();
  const String texte = editeur->Text();
  // Leaving by a click or through SortirSiEnSaisie is weaker than a key: a forbidden empty text,
  // or an unchanged one when AAnnulerSiInchange is set, becomes a cancellation. Return on the same
  // unchanged text still succeeds.
  if (etat == esValidationParClickAilleurs || etat == esValidationParSortirSiEnSaisie) {
    if (ANonVide && texte.empty())
      etat = esAnnulation;
    else if (AAnnulerSiInchange && texte == ATexte)
      etat = esAnnulation;
  }
  // Stored back so that code reading the shared state afterwards sees the same outcome as the
  // caller.
  TSingletonGestionSaisies::SetEtatSaisie(etat);
  if (etat == esAnnulation || etat == esError) return false;
  ATexte = texte;
  return true;
}

bool SaisirTexteSurControle(TWinControl* AControle, int32_t ALongueurMax, bool AAutoSelect, bool ANonVide,
                            TFonctionValidationSaisie AValidation, TypeToucheDeValidation& AToucheFinale,
                            String& ATexte, TFiltreCaractere AFiltre) {
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  const TRect r = RectTexteControle(AControle);
  return SaisirTexteSurRect(AControle, r, ALongueurMax, AAutoSelect, ANonVide, AValidation, AToucheFinale, ATexte,
                            std::move(AFiltre), true);
}

bool SaisirTexteSurCellule(TNorvaneListe* AListe, int32_t ACol, int32_t ARow, int32_t ALongueurMax, bool AAutoSelect,
                           bool ANonVide, TFonctionValidationSaisie AValidation, TypeToucheDeValidation& AToucheFinale,
                           String& ATexte, TFiltreCaractere AFiltre) {
  const TRect r = AListe->CellRect(ACol, ARow, true);
  const bool creation = ListeEstEnCreation(AListe);
  // A row being created replaces the caller's validation function, and leaving it by a click with
  // an unchanged text still counts as an entry.
  return SaisirTexteSurRect(AListe, r, ALongueurMax, AAutoSelect, ANonVide,
                            creation ? &ValidationLigneCreation : AValidation, AToucheFinale, ATexte,
                            std::move(AFiltre), !creation);
}

// ---- Integer

bool SaisirEntierSurRectEtendu(TWinControl* AParent, const TRect& ARect, bool AAutoriserNegatif, int32_t AMin,
                               int32_t AMax, bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                               TypeToucheDeValidation& AToucheFinale, int32_t& AValeur, bool& AVide,
                               bool AVideAutorise, bool AIndefini, StringView AMessageErreur,
                               bool AAnnulerSiInchange) {
  auto* editeur = new TChampsSaisieEntier(AParent);
  std::unique_ptr<TChampsSaisieEntier> garde(editeur);
  TCadreSaisie cadre(AParent, editeur);
  editeur->SetVideAutorise(AVideAutorise);
  editeur->SetLimites(AAutoriserNegatif, AMin, AMax);
  editeur->SetParent(AParent);
  AdopterApparenceDuChamp(editeur, AParent);
  // The undefined display wins over an empty text, and an empty text over the number. The text
  // read back just after is what an error restores.
  if (AIndefini)
    editeur->AfficherTexteSpecial();
  else if (AVideAutorise && AVide)
    editeur->SetText(u"");
  else
    editeur->SetValeur(AValeur);
  const String initial = editeur->Text();
  editeur->SetAutoSelect(AAutoSelect);
  editeur->NonVide = ANonVide;
  editeur->FonctionValidation = AValidation ? AValidation : &ValidationParRetour;
  auto* grille = dynamic_cast<TNorvaneListe*>(AParent);
  // Shown before it is placed, because PlacerSurRect gives the focus only to a control that can
  // take it, and a hidden one cannot.
  editeur->SetVisible(true);
  editeur->PlacerSurRect(grille ? RectTexteCellule(grille, ARect) : ARect);
  if (AAutoSelect && editeur->Focused()) editeur->SelectAll();
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  while (TSingletonGestionSaisies::EtatSaisie() == esInit) {
    PomperSaisie();
    const TEtatSaisie etat = TSingletonGestionSaisies::EtatSaisie();
    if (etat == esInit || etat == esAnnulation || etat == esError) continue;
    // Special text still in place means that no number was typed, so the edit is cancelled. With
    // limits 1 to 10, typing 12 and Return shows the message and restarts the edit, while the same
    // 12 forced out by SortirSiEnSaisie is dropped without a message.
    if (editeur->EstTexteSpecial()) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    } else if (editeur->EstDansLimites()) {
      // The validation stands.
    } else if (etat == esValidationParSortirSiEnSaisie) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    } else {
      AfficherSaisieIncorrecte(AMessageErreur.empty() ? Format(SNombreHorsLimites, AMin, AMax)
                                                      : String(AMessageErreur));
      ReprendreApresErreur(editeur, initial);
    }
  }
  // Read before hiding: the integer field writes its value back when it loses the focus.
  const bool videFinal = editeur->EstVide();
  const int32_t valeurFinale = editeur->Valeur();
  editeur->SetVisible(false);
  cadre.RendreGestionExceptions();
  AToucheFinale = editeur->ToucheValidation;
  TEtatSaisie etat = TSingletonGestionSaisies::EtatSaisie();
  // The same late cancellations as for text, except that the unchanged test compares numbers
  // rather than what was typed.
  if (etat == esValidationParClickAilleurs || etat == esValidationParSortirSiEnSaisie) {
    if (ANonVide && videFinal)
      etat = esAnnulation;
    else if (AAnnulerSiInchange && valeurFinale == AValeur)
      etat = esAnnulation;
  }
  TSingletonGestionSaisies::SetEtatSaisie(etat);
  if (etat == esAnnulation || etat == esError) return false;
  AValeur = valeurFinale;
  AVide = videFinal;
  return true;
}

bool SaisirEntierSurRect(TWinControl* AParent, const TRect& ARect, bool AAutoriserNegatif, int32_t AMin, int32_t AMax,
                         bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                         TypeToucheDeValidation& AToucheFinale, int32_t& AValeur, bool AIndefini,
                         StringView AMessageErreur, bool AAnnulerSiInchange) {
  // Empty text is not allowed on this route, so the flag serves only the call and is not passed
  // on.
  bool vide = false;
  return SaisirEntierSurRectEtendu(AParent, ARect, AAutoriserNegatif, AMin, AMax, AAutoSelect, ANonVide, AValidation,
                                   AToucheFinale, AValeur, vide, false, AIndefini, AMessageErreur,
                                   AAnnulerSiInchange);
}

bool SaisirEntierSurControle(TWinControl* AControle, bool AAutoriserNegatif, int32_t AMin, int32_t AMax,
                             bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                             TypeToucheDeValidation& AToucheFinale, int32_t& AValeur, bool AIndefini,
                             StringView AMessageErreur) {
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  const TRect r = RectTexteControle(AControle);
  return SaisirEntierSurRect(AControle, r, AAutoriserNegatif, AMin, AMax, AAutoSelect, ANonVide, AValidation,
                             AToucheFinale, AValeur, AIndefini, AMessageErreur, true);
}

bool SaisirEntierSurCellule(TNorvaneListe* AListe, int32_t ACol, int32_t ARow, bool AAutoriserNegatif, int32_t AMin,
                            int32_t AMax, bool AAutoSelect, bool ANonVide, TFonctionValidationSaisie AValidation,
                            TypeToucheDeValidation& AToucheFinale, int32_t& AValeur, bool& AVide, bool AVideAutorise,
                            bool AIndefini, StringView AMessageErreur) {
  const TRect r = AListe->CellRect(ACol, ARow, true);
  const bool creation = ListeEstEnCreation(AListe);
  // As for text, a row being created imposes its own validation keys and accepts an unchanged
  // number.
  return SaisirEntierSurRectEtendu(AListe, r, AAutoriserNegatif, AMin, AMax, AAutoSelect, ANonVide,
                                   creation ? &ValidationLigneCreation : AValidation, AToucheFinale, AValeur, AVide,
                                   AVideAutorise, AIndefini, AMessageErreur, !creation);
}
