/*
 * Leads the user through the spelling errors of a text, one at a time. Activating the form posts a
 * message whose handler starts the search; Next selects an error, fills the suggestions and sets
 * the state, and applying, adding or ignoring leads back to Next. When no error is left, Fermer
 * checks the length, asks the close callback and ends the form. FEtat and FLigneSuppression tie
 * the list's content to the buttons and the drawing. The factory at the end builds a form for each
 * Execute, configures it before showing it and gives ExchangeText access to its text while it
 * runs.
 */
#include "controls/richedit/FicheCP_SpellRichEdit.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVListBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawTypes.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Canvas.h"

using namespace forms;

namespace {

// The dialog's interface, answered by the form while it lives.
class TDialogueOrthographe : public TAvecInterfaces<TObjetInterfacable, ISpellRichEditDialog> {
 public:
  explicit TDialogueOrthographe(TFormSpellRichEdit* AFiche) : TAvecInterfaces(true), FFiche(AFiche) {}
  // Called by the form's destructor. A holder that keeps the interface longer then reads an empty
  // text and false, and its writes do nothing.
  void Detacher() { FFiche = nullptr; }
  void SetText(StringView AText) override {
    if (FFiche) FFiche->DefinirTexte(AText);
  }
  String GetText() override { return FFiche ? FFiche->TexteCorrige() : String(); }
  bool IsModified() override { return FFiche && FFiche->IsModified(); }
  void SetSoftMaxLength(int32_t AValeur) override {
    if (FFiche) FFiche->SetSoftMaxLength(AValeur);
  }

 private:
  // Not owned; null once the form is gone, hence the test in each method.
  TFormSpellRichEdit* FFiche;
};

}  // namespace

TFormSpellRichEdit::TFormSpellRichEdit(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetCaption(LoadResString(SSpellDlgCaption));
  SetBounds(0, 0, 620, 300);
  FDialogue = RefPtr<ISpellRichEditDialog>(New<TDialogueOrthographe>(this).get());

  PanelButtons = new TNVSkinPanel(this);
  PanelButtons->SetParent(this);
  PanelButtons->SetAlign(alBottom);
  PanelButtons->SetHeight(40);
  BtnFermer = new TNVButton(this);
  BtnFermer->SetParent(PanelButtons);
  BtnFermer->SetCaption(LoadResString(SSpellDlgFermer));
  BtnFermer->SetBounds(520, 8, 90, 25);
  BtnFermer->SetAnchors(TAnchors{akRight, akTop});
  BtnFermer->OnClick = TNotifyEvent(this, &TFormSpellRichEdit::SurBoutonClic);

  BtnDicos = new TNVButton(this);
  BtnDicos->SetParent(PanelButtons);
  BtnDicos->SetCaption(LoadResString(SSpellDlgDicos));
  BtnDicos->SetBounds(8, 8, 180, 25);
  BtnDicos->OnClick = TNotifyEvent(this, &TFormSpellRichEdit::SurBoutonClic);

  PanelAlRight = new TNVSkinPanel(this);
  PanelAlRight->SetParent(this);
  PanelAlRight->SetAlign(alRight);
  PanelAlRight->SetWidth(230);
  LblSuggestions = new TNVLabel(this);
  LblSuggestions->SetParent(PanelAlRight);
  LblSuggestions->SetCaption(LoadResString(SSpellDlgSuggestions));
  LblSuggestions->SetBounds(8, 8, 214, 16);
  ListboxSuggestions = new TNVListBox(this);
  ListboxSuggestions->SetParent(PanelAlRight);
  ListboxSuggestions->SetBounds(8, 28, 214, 130);
  // The fixed owner-drawn style is what makes the list call SurDessinLigne and use the row height
  // set by AjusterHauteurLignes.
  ListboxSuggestions->SetStyle(lbOwnerDrawFixed);
  ListboxSuggestions->OnDrawItem = TDrawItemEvent(this, &TFormSpellRichEdit::SurDessinLigne);
  ListboxSuggestions->OnDblClick = TNotifyEvent(this, &TFormSpellRichEdit::SurDoubleClic);
  ListboxSuggestions->OnKeyDown = TKeyEvent(this, &TFormSpellRichEdit::SurToucheListe);
  ListboxSuggestions->OnClick = TNotifyEvent(this, &TFormSpellRichEdit::SurBoutonClic);
  BtnAdd = new TNVButton(this);
  BtnAdd->SetParent(PanelAlRight);
  BtnAdd->SetAutoSize(false);
  BtnAdd->SetBounds(8, 164, 214, 25);
  BtnAdd->SetShowHint(true);
  BtnAdd->OnClick = TNotifyEvent(this, &TFormSpellRichEdit::SurBoutonClic);
  BtnIgnoreAll = new TNVButton(this);
  BtnIgnoreAll->SetParent(PanelAlRight);
  BtnIgnoreAll->SetAutoSize(false);
  BtnIgnoreAll->SetCaption(LoadResString(SSpellDlgIgnorer));
  BtnIgnoreAll->SetBounds(8, 193, 214, 25);
  BtnIgnoreAll->OnClick = TNotifyEvent(this, &TFormSpellRichEdit::SurBoutonClic);
  BtnAppliquerCorrection = new TNVButton(this);
  BtnAppliquerCorrection->SetParent(PanelAlRight);
  BtnAppliquerCorrection->SetAutoSize(false);
  BtnAppliquerCorrection->SetCaption(LoadResString(SSpellDlgAppliquer));
  BtnAppliquerCorrection->SetBounds(8, 222, 214, 25);
  BtnAppliquerCorrection->OnClick = TNotifyEvent(this, &TFormSpellRichEdit::SurBoutonClic);

  PanelAlClient = new TNVSkinPanel(this);
  PanelAlClient->SetParent(this);
  PanelAlClient->SetAlign(alClient);
  LblNotFoundText = new TNVLabel(this);
  LblNotFoundText->SetParent(PanelAlClient);
  LblNotFoundText->SetCaption(LoadResString(SSpellDlgNonTrouve));
  LblNotFoundText->SetBounds(8, 8, 370, 16);
  RichEditCorrecteurSaisie = new TNVSpellRichEdit(this);
  RichEditCorrecteurSaisie->SetParent(PanelAlClient);
  RichEditCorrecteurSaisie->SetBounds(8, 28, 374, 220);
  RichEditCorrecteurSaisie->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  RichEditCorrecteurSaisie->SetAllowAdvancedChecker(false);
  RichEditCorrecteurSaisie->OnChange = TNotifyEvent(this, &TFormSpellRichEdit::SurChangementTexte);
  RichEditCorrecteurSaisie->OnMouseUp = TMouseEvent(this, &TFormSpellRichEdit::SurSourisEditeur);
  RichEditCorrecteurSaisie->OnKeyUp = TKeyEvent(this, &TFormSpellRichEdit::SurToucheEditeur);

  // Without a checker there is nothing to suggest, add or ignore.
  if (!CorrecteurDisponible()) {
    PanelAlRight->SetVisible(false);
    BtnDicos->SetVisible(false);
  }
  MettreAJourBoutonAjouter();
  // Comes last because it touches the list and two buttons, which must exist by then. State 0
  // calls no callback, so it can run before Configurer.
  ShowState(0);
}

TFormSpellRichEdit::~TFormSpellRichEdit() {
  // The cast relies on the constructor, which puts a TDialogueOrthographe into FDialogue.
  if (auto* d = static_cast<TDialogueOrthographe*>(FDialogue.get())) d->Detacher();
}

void TFormSpellRichEdit::DefinirTexte(StringView AText) { RichEditCorrecteurSaisie->SetTextSilently(AText); }
String TFormSpellRichEdit::TexteCorrige() { return RichEditCorrecteurSaisie->GetLimitedText(); }
bool TFormSpellRichEdit::IsModified() { return RichEditCorrecteurSaisie->IsModified(); }
void TFormSpellRichEdit::SetSoftMaxLength(int32_t AValeur) { RichEditCorrecteurSaisie->SetSoftMaxLength(AValeur); }

// Must run before the form is shown: the activation message reads FImmediateCheck, and ShowState
// and Fermer use the callbacks. The size is kept and only the position changes.
void TFormSpellRichEdit::Configurer(const TRect& ARect, uint8_t AHorz, uint8_t AVert, TSpellDialogCloseProc AOnClose,
                                    TSpellDialogErrorProc AOnError, bool AImmediateCheck) {
  FAncre = ARect;
  FHorz = AHorz;
  FVert = AVert;
  FOnClose = AOnClose;
  FOnError = AOnError;
  FImmediateCheck = AImmediateCheck;
  // The form's size placed on the anchor as asked.
  const TRect r = AlignRectInRect(Width(), Height(), FAncre, FHorz, FVert);
  SetBounds(r.Left, r.Top, Width(), Height());
}

void TFormSpellRichEdit::MettreAJourBoutonAjouter() {
  const String legende = Format(LoadResString(SSpellDlgAjouter), {RichEditCorrecteurSaisie->ActiveDictionaryName()});
  BtnAdd->SetCaption(legende);
  BtnAdd->SetHint(legende);
}

void TFormSpellRichEdit::DoShow() {
  // Execute copies this flag to tell whether the dialog was ever seen; it stays false when the
  // check ends without showing the form.
  FDejaAffichee = true;
  TNVSkinForm::DoShow();
}

void TFormSpellRichEdit::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  // The row height is a number of pixels measured from the font, so it has to be measured again
  // once the base class has rescaled the form.
  AjusterHauteurLignes();
}

void TFormSpellRichEdit::Activate() {
  TNVSkinForm::Activate();
  // Posted, not called directly: Next may hide or close the form or ask a question, and the
  // message lets the activation finish first.
  if (HandleAllocated()) PostMessage(Handle(), WM_NV_SPELL_ACTIVATION, 0, 0);
}

void TFormSpellRichEdit::Dispatch(TMessage& m) {
  if (m.Msg == WM_NV_SPELL_ACTIVATION) {
    MettreAJourBoutonAjouter();
    if (FImmediateCheck) {
      // With an immediate check, a text without errors leaves the form open for editing; going
      // straight to Next would close it through Fermer.
      TSpellingErrorRec e;
      if (RichEditCorrecteurSaisie->FindNextError(e)) Next();
    } else {
      // Hidden before the search: ShowState brings the form back when the error gives a state
      // other than 0. If nothing is found, Fermer meets a hidden form and skips its question about
      // the length.
      Hide();
      Next();
    }
    return;
  }
  TNVSkinForm::Dispatch(m);
}

void TFormSpellRichEdit::Next() {
  TSpellingErrorRec e;
  if (!RichEditCorrecteurSaisie->FindNextError(e)) {
    Fermer();
    return;
  }
  // The selection is how the current error is passed on: the suggestions, the dictionary, the
  // ignore list and the replacement all work on it. The end is exclusive, so start 10 and length 4
  // select characters 10 to 13.
  RichEditCorrecteurSaisie->Perform(EM_SETSEL, e.Start, static_cast<LPARAM>(e.Start + e.Length));
  std::vector<String> suggestions;
  RichEditCorrecteurSaisie->GetSuggestions(RichEditCorrecteurSaisie->SelText(), suggestions);
  // Must come before ShowState, which may insert the deletion row and selects the first row;
  // filling the list afterwards would wipe both.
  RemplirSuggestions(suggestions);
  // A corrective action above 3 is treated as 0, which empties the list again.
  ShowState(e.CorrectiveAction <= 3 ? e.CorrectiveAction : 0);
  // With the focus in the list and its first row selected, Enter applies the first suggestion at
  // once.
  if (ListboxSuggestions->CanFocus() && Visible()) ListboxSuggestions->SetFocus();
}

void TFormSpellRichEdit::AjusterHauteurLignes() {
  // Rows as high as the text and its margins, at the list's current resolution.
  TCanvas& c = ListboxSuggestions->Canvas();
  c.Font().Assign(ListboxSuggestions->Font());
  // Measured in bold italic, the style of the deletion row. A text height of 15 gives rows of 21,
  // and drawing takes 2 pixels off at the top and at the bottom.
  c.Font().SetStyle(TFontStyles{fsBold, fsItalic});
  ListboxSuggestions->SetItemHeight(c.TextHeight(u"Ag") + 6);
}

void TFormSpellRichEdit::RemplirSuggestions(const std::vector<String>& ASuggestions) {
  AjusterHauteurLignes();
  ListboxSuggestions->Items().Clear();
  // Reset together with the list; an old 0 here would turn the first ordinary suggestion into a
  // deletion.
  FLigneSuppression = -1;
  for (const String& s : ASuggestions) ListboxSuggestions->Items().Add(s);
}

// State 0 means nothing to correct and empties the list; 1 and 2 allow ignoring; 3 adds the row
// that deletes the selection. Callers passing another state than 0 fill the list first, because
// state 3 inserts its row into whatever is there.
void TFormSpellRichEdit::ShowState(uint8_t AEtat) {
  FEtat = AEtat;
  if (AEtat == 3) {
    ListboxSuggestions->Items().Insert(0, LoadResString(SSpellDlgSupprimerDoublon));
    FLigneSuppression = 0;
  }
  BtnIgnoreAll->SetEnabled(AEtat == 1 || AEtat == 2);
  if (AEtat != 0) {
    if (!FImmediateCheck && !Visible()) Show();
    if (FOnError) FOnError(nullptr, FDialogue.get());
    if (ListboxSuggestions->Items().Count() > 0 && ListboxSuggestions->ItemIndex() < 0)
      ListboxSuggestions->SetItemIndex(0);
  } else {
    ListboxSuggestions->Items().Clear();
    FLigneSuppression = -1;
  }
  // In state 3 the button stays disabled; the deletion row is carried out by a double click or
  // Enter in the list.
  BtnAppliquerCorrection->SetEnabled(AEtat != 3 && ListboxSuggestions->Items().Count() > 0 &&
                                     ListboxSuggestions->ItemIndex() >= 0);
}

void TFormSpellRichEdit::AppliquerCorrection() {
  const int i = ListboxSuggestions->ItemIndex();
  // This test also protects the next one: without a deletion row FLigneSuppression is -1, so an
  // unselected list would match it and clear the selection.
  if (i < 0) return;
  if (i == FLigneSuppression)
    RichEditCorrecteurSaisie->ClearSelection();
  else
    RichEditCorrecteurSaisie->ReplaceSelection(ListboxSuggestions->Items().Strings(i), true);
  Next();
}

void TFormSpellRichEdit::AjouterAuDictionnaire() {
  // Trimmed because a selection made by double click can include the space after the word. The
  // text is then checked again before Next searches it.
  RichEditCorrecteurSaisie->AddToDictionary(Trim(RichEditCorrecteurSaisie->SelText()));
  RichEditCorrecteurSaisie->CheckSpelling();
  Next();
}

void TFormSpellRichEdit::IgnorerTout() {
  RichEditCorrecteurSaisie->IgnoreWords({Trim(RichEditCorrecteurSaisie->SelText())});
  Next();
}

void TFormSpellRichEdit::ChangeAllButtonClick(TObject*) {
  const int i = ListboxSuggestions->ItemIndex();
  const String ancien = RichEditCorrecteurSaisie->SelText();
  // An empty search text would match at every position, and the loop below would never end.
  if (i < 0 || ancien.empty()) return;
  const String nouveau = ListboxSuggestions->Items().Strings(i);
  String texte = RichEditCorrecteurSaisie->GetTrimmedText();
  // The search resumes behind the inserted text, so a replacement that contains the old word is
  // not replaced again: turning "le" into "les" at 0 continues from 3.
  for (size_t p = texte.find(ancien); p != String::npos; p = texte.find(ancien, p + nouveau.size()))
    texte.replace(p, ancien.size(), nouveau);
  RichEditCorrecteurSaisie->SetTextSilently(texte);
  Next();
}

void TFormSpellRichEdit::Terminer() {
  // In a modal run the result ends ShowModal, and mrOk is the only value for which Execute hands
  // back the text.
  if (FormState().Contains(fsModal))
    SetModalResult(mrOk);
  else
    Close();
}

void TFormSpellRichEdit::Fermer() {
  if (Visible() && RichEditCorrecteurSaisie->IsBeyondSoftLimit()) {
    // Selects the excess, from the limit to the end of the text, so the user sees what would be
    // cut. Any answer other than 6 keeps the form open with that part still selected.
    RichEditCorrecteurSaisie->Perform(EM_SETSEL, static_cast<WPARAM>(RichEditCorrecteurSaisie->SoftMaxLength()), -1);
    if (DemanderConfirmation(LoadResString(SSpellDlgTronquer)) != 6) {
      if (RichEditCorrecteurSaisie->CanFocus()) RichEditCorrecteurSaisie->SetFocus();
      return;
    }
  }
  // The callback receives the dialog and can read or replace its text before answering. Without a
  // callback the form simply ends.
  if (!FOnClose || FOnClose(nullptr, FDialogue.get())) {
    Terminer();
    return;
  }
  // A refusal starts over from the beginning of the text, with the form hidden until an error
  // calls it back. If Next finds nothing, it returns to Fermer and the callback is asked again.
  if (!FImmediateCheck) Hide();
  RichEditCorrecteurSaisie->SetSelStart(0);
  Next();
}

// Shared by the buttons and the list, told apart by the sender. A click in the list only refreshes
// the apply button.
void TFormSpellRichEdit::SurBoutonClic(TObject* ASender) {
  if (ASender == BtnFermer)
    Fermer();
  else if (ASender == BtnAdd)
    AjouterAuDictionnaire();
  else if (ASender == BtnDicos)
    RichEditCorrecteurSaisie->ShowDictionaryEditor();
  else if (ASender == BtnIgnoreAll)
    IgnorerTout();
  else if (ASender == BtnAppliquerCorrection)
    AppliquerCorrection();
  else if (ASender == ListboxSuggestions)
    BtnAppliquerCorrection->SetEnabled(FEtat != 3 && ListboxSuggestions->ItemIndex() >= 0);
}

void TFormSpellRichEdit::SurDoubleClic(TObject*) { AppliquerCorrection(); }

void TFormSpellRichEdit::SurToucheListe(TObject*, uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_RETURN && !AShift.Contains(ssShift)) {
    // Clearing the key marks it as handled, so Enter goes no further. With Shift held it is left
    // alone.
    AKey = 0;
    AppliquerCorrection();
  }
}

void TFormSpellRichEdit::SurDessinLigne(TWinControl*, int AIndex, TRect ARect, TOwnerDrawState AState) {
  TCanvas& c = ListboxSuggestions->Canvas();
  const bool choisie = AState.Contains(odSelected);
  c.Brush().Color = choisie ? CouleurSelection() : ListboxSuggestions->Color();
  c.Brush().Style = bsSolid;
  c.FillRect(ARect);
  c.Font().Assign(ListboxSuggestions->Font());
  c.Font().SetColor(choisie ? CouleurTexteSelection() : CouleurTexte(true));
  if (AIndex == FLigneSuppression) {
    c.Font().SetStyle(TFontStyles{fsBold, fsItalic});
    // A line along the last pixel row separates the deletion row from the suggestions below it.
    c.Pen().Color = CouleurBordure();
    c.MoveTo(ARect.Left + 2, ARect.Bottom - 1);
    c.LineTo(ARect.Right - 2, ARect.Bottom - 1);
  } else {
    c.Font().SetStyle(TFontStyles{});
  }
  const TRect texte{ARect.Left, ARect.Top + 2, ARect.Right, ARect.Bottom - 2};
  c.Brush().Style = bsClear;
  // The left margin is half the row height, 10 pixels for a row of 21, so it grows with the font.
  // The clear brush keeps the text from painting over the background.
  c.TextRect(texte, ARect.Left + ARect.Height() / 2, texte.Top, ListboxSuggestions->Items().Strings(AIndex));
}

// The suggestions belong to the selection as it was; once the text changes they no longer fit and
// are dropped.
void TFormSpellRichEdit::SurChangementTexte(TObject*) { ShowState(0); }

void TFormSpellRichEdit::SuggestionsDeLaSelection() {
  std::vector<String> suggestions;
  uint8_t action = 0;
  RichEditCorrecteurSaisie->GetSuggestionsAtSelection(suggestions, action);
  if (action == 0 || action > 3) {
    ShowState(0);
    return;
  }
  RemplirSuggestions(suggestions);
  // Unlike Next, which keeps state 1 without suggestions so that the word can still be ignored, a
  // word merely selected by the user then shows nothing.
  if (action == 1 && suggestions.empty()) {
    ShowState(0);
    return;
  }
  ShowState(action);
}

void TFormSpellRichEdit::SurSourisEditeur(TObject*, TMouseButton, TShiftState AShift, int, int) {
  // Any click first drops the old suggestions; only a double click, which selects a word, asks for
  // new ones.
  ShowState(0);
  if (AShift.Contains(ssDouble)) SuggestionsDeLaSelection();
}

void TFormSpellRichEdit::SurToucheEditeur(TObject*, uint16_t& AKey, TShiftState) {
  // Only the arrow keys count here; typed characters go through SurChangementTexte.
  if (AKey == VK_LEFT || AKey == VK_RIGHT || AKey == VK_UP || AKey == VK_DOWN) SuggestionsDeLaSelection();
}

// ---- The factory

bool TInstanciateurRichEditDialog::Execute(TControl* AControl, int32_t AMaxLength, const TRect& ARect, uint8_t AHorz,
                                           uint8_t AVert, StringView AText, String& ATexteCorrige,
                                           TOnCountCharProc AOnCountChar, TSpellDialogCloseProc AOnClose,
                                           TSpellDialogErrorProc AOnError, bool AImmediateCheck) {
  // Cleared first, so every path that does not confirm leaves the result empty.
  ATexteCorrige.clear();
  TCustomForm* parent = AControl ? AControl->GetParentForm() : nullptr;
  if (!parent && forms::Application()) parent = forms::Application()->MainForm();
  std::unique_ptr<TFormSpellRichEdit> fiche(new TFormSpellRichEdit(parent));
  // The constructor registered the form with its parent; taking it out leaves the unique_ptr as
  // the sole owner and avoids a second destruction.
  if (parent) parent->RemoveComponent(fiche.get());
  fiche->Configurer(ARect, AHorz, AVert, AOnClose, AOnError, AImmediateCheck);
  fiche->DefinirTexte(AText);
  fiche->SetSoftMaxLength(AMaxLength);
  fiche->Editeur()->OnCountChar = AOnCountChar;
  if (OnFicheCreee) OnFicheCreee(fiche.get());
  // Set before the form runs, so that ExchangeText already works from inside the callbacks.
  FCourant = fiche->Dialogue();
  int resultat = mrNone;
  try {
    if (!AImmediateCheck) {
      // Nothing to correct: the dialog ends without ever being seen.
      fiche->HandleNeeded();
      TSpellingErrorRec e;
      // With a close callback the form runs even for a text without errors, because only Fermer
      // asks that callback.
      if (!fiche->Editeur()->FindNextError(e) && !AOnClose) resultat = mrOk;
    }
    if (resultat == mrNone) resultat = fiche->ShowModal();
  } catch (...) {
    // The same clean-up as on the normal way out: FCourant must not outlast the form it leads to.
    FCourant = nullptr;
    FDerniereAffichee = fiche->DejaAffichee();
    throw;
  }
  FCourant = nullptr;
  FDerniereAffichee = fiche->DejaAffichee();
  if (resultat != mrOk) return false;
  ATexteCorrige = fiche->TexteCorrige();
  return true;
}

// Works only while Execute runs. The old text is read before the new one replaces it; without a
// running dialog AAncien comes back empty and the answer is false.
bool TInstanciateurRichEditDialog::ExchangeText(StringView ANouveau, String& AAncien) {
  AAncien.clear();
  if (!FCourant) return false;
  AAncien = FCourant->GetText();
  FCourant->SetText(ANouveau);
  return true;
}

// Installing again puts a new factory object in place of the earlier one.
void InstallerFabriqueDialogueOrthographe(bool AInstaller) {
  if (AInstaller)
    SpellDialogFactory() = RefPtr<IInstanciateurSpellRichEditDialog>(New<TInstanciateurRichEditDialog>().get());
  else
    SpellDialogFactory() = nullptr;
}
