/*
 * Builds the dictionary editor and keeps its edits in memory until OK. The combo box picks an
 * entry of FDictionnaires by position, Courant gives it back, and RemplirMots copies its words
 * into the list box. Adding, modifying and deleting change the list box and the dictionary's
 * FileLines together and set Modified, so row i of the list must stay line i of FileLines. Buttons
 * and keys lead to the same methods, and MettreAJourEtats then sets what is enabled. Valider saves
 * the modified dictionaries; cancelling writes nothing.
 */
#include "controls/spelling/FicheEditCustomDicts.h"

#include <algorithm>
#include <filesystem>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/lists/NVListBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/core/WinApi.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

// Held in a function so that it is built on first use: DefinirDemandeMot can then be called even
// while other files' statics are being initialised. An empty function means the default box.
TDemandeMotProc& ProcDemandeMot() {
  static TDemandeMotProc proc;
  return proc;
}

// The input box: a prompt, an edit, OK and cancel.
bool DemanderMotParDefaut(const String& ATitre, const String& AInvite, String& AValeur) {
  std::unique_ptr<TNVSkinForm> fiche(TNVSkinForm::CreateNewSkin(nullptr, ATitre, 1));
  fiche->SetBounds(0, 0, 320, 120);
  fiche->SetPosition(poScreenCenter);
  auto* invite = new TNVLabel(fiche.get());
  invite->SetParent(fiche.get());
  invite->SetCaption(AInvite);
  invite->SetBounds(10, 10, 300, 16);
  auto* saisie = new TEdit(fiche.get());
  saisie->SetParent(fiche.get());
  saisie->SetBounds(10, 30, 300, 22);
  saisie->SetText(AValeur);
  auto* ok = new TNVButton(fiche.get());
  ok->SetParent(fiche.get());
  ok->SetCaption(u"OK");
  ok->SetBounds(150, 64, 75, 25);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* annuler = new TNVButton(fiche.get());
  annuler->SetParent(fiche.get());
  annuler->SetCaption(LoadResString(SDicsAnnuler));
  annuler->SetBounds(235, 64, 75, 25);
  annuler->SetModalResult(mrCancel);
  annuler->SetCancel(true);
  // AValeur is written on OK only, so a cancelled box leaves the caller's text as it was. The edit
  // is read before the return destroys the box.
  if (fiche->ShowModal() != mrOk) return false;
  AValeur = saisie->Text();
  return true;
}

bool DemanderMot(const String& ATitre, const String& AInvite, String& AValeur) {
  if (ProcDemandeMot()) return ProcDemandeMot()(ATitre, AInvite, AValeur);
  return DemanderMotParDefaut(ATitre, AInvite, AValeur);
}

}  // namespace

void DefinirDemandeMot(TDemandeMotProc AProc) { ProcDemandeMot() = std::move(AProc); }

TFormEditCustomDicts::TFormEditCustomDicts(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetCaption(LoadResString(SDicsCaption));
  SetBounds(0, 0, 420, 360);
  PanelObject = new TNVSkinPanel(this);
  PanelObject->SetParent(this);
  PanelObject->SetAlign(alTop);
  PanelObject->SetHeight(56);
  LblDictNames = new TNVLabel(this);
  LblDictNames->SetParent(PanelObject);
  LblDictNames->SetCaption(LoadResString(SDicsListe));
  LblDictNames->SetBounds(8, 6, 300, 16);
  CBDictNames = new TNVComboBox(this);
  CBDictNames->SetParent(PanelObject);
  CBDictNames->SetStyle(csDropDownList);
  CBDictNames->SetBounds(8, 26, 300, 22);
  CBDictNames->OnChange = TNotifyEvent(this, &TFormEditCustomDicts::SurChoixDictionnaire);
  PanelBtns = new TNVSkinPanel(this);
  PanelBtns->SetParent(this);
  PanelBtns->SetAlign(alBottom);
  PanelBtns->SetHeight(40);
  BtnOK = new TNVButton(this);
  BtnOK->SetParent(PanelBtns);
  BtnOK->SetCaption(LoadResString(SDicsValider));
  BtnOK->SetBounds(240, 8, 80, 25);
  BtnCancel = new TNVButton(this);
  BtnCancel->SetParent(PanelBtns);
  BtnCancel->SetCaption(LoadResString(SDicsAnnuler));
  BtnCancel->SetBounds(328, 8, 80, 25);
  PanelCmd = new TNVSkinPanel(this);
  PanelCmd->SetParent(this);
  PanelCmd->SetAlign(alRight);
  PanelCmd->SetWidth(110);
  BtnAdd = new TNVButton(this);
  BtnAdd->SetParent(PanelCmd);
  BtnAdd->SetCaption(LoadResString(SDicsAjouter));
  BtnMod = new TNVButton(this);
  BtnMod->SetParent(PanelCmd);
  BtnMod->SetCaption(LoadResString(SDicsModifier));
  BtnDel = new TNVButton(this);
  BtnDel->SetParent(PanelCmd);
  BtnDel->SetCaption(LoadResString(SDicsSupprimer));
  int y = 8;
  // Tops at 8, 39 and 70: a height of 25 and a gap of 6.
  for (TNVButton* b : {BtnAdd, BtnMod, BtnDel}) {
    b->SetAutoSize(false);
    b->SetBounds(8, y, 94, 25);
    y += 31;
  }
  for (TNVButton* b : {BtnAdd, BtnMod, BtnDel, BtnOK, BtnCancel})
    b->OnClick = TNotifyEvent(this, &TFormEditCustomDicts::SurBouton);
  LBWords = new TNVListBox(this);
  LBWords->SetParent(this);
  LBWords->SetAlign(alClient);
  LBWords->SetMultiSelect(true);
  // The list is none of the buttons, so SurBouton falls to its last branch and only refreshes the
  // states for the new selection.
  LBWords->OnClick = TNotifyEvent(this, &TFormEditCustomDicts::SurBouton);
  LBWords->OnKeyUp = TKeyEvent(this, &TFormEditCustomDicts::SurToucheMots);

  std::error_code ec;
  // Given an error code, is_directory does not throw: a folder that cannot be examined counts as
  // absent, and DoShow reports it.
  FDossierAbsent = !std::filesystem::is_directory(std::filesystem::path(ToUtf8(SpellingFolder())), ec);
  FDictionnaires = BuildDictionaryList(kDicDefautEnTete | kDicLireMots);
  // Filled in the order of FDictionnaires, because Courant uses the combo's index as an index into
  // it. The suffix is for display; no lookup relies on it.
  for (const auto& d : FDictionnaires)
    CBDictNames->Items().Add(d->Default ? d->UIName + u" (par défaut)" : d->UIName);
  if (!FDictionnaires.empty()) CBDictNames->SetItemIndex(0);
  RemplirMots();
}

TFormEditCustomDicts::~TFormEditCustomDicts() = default;

void TFormEditCustomDicts::DoShow() {
  TNVSkinForm::DoShow();
  if (FDossierAbsent)
    AfficherMessageSimple(true, LoadResString(SDicsDossierAbsent), StringView(), 3, kBoutonFermer, nullptr, false,
                          true, kFileDefaut, 0);
}

// Null when nothing is chosen (index -1) or the index is past the list, so callers test it. The
// object stays owned by FDictionnaires.
TFileDicObj* TFormEditCustomDicts::Courant() const {
  const int i = CBDictNames->ItemIndex();
  return i >= 0 && i < static_cast<int>(FDictionnaires.size()) ? FDictionnaires[static_cast<size_t>(i)].get()
                                                                 : nullptr;
}

// The list is emptied even without a dictionary, so no words of a former choice remain. Unsaved
// edits survive a change of dictionary, since the words come from FileLines and not from the file.
void TFormEditCustomDicts::RemplirMots() {
  LBWords->Items().Clear();
  if (TFileDicObj* d = Courant())
    for (const String& mot : d->FileLines) LBWords->Items().Add(mot);
  MettreAJourEtats();
}

// To be called after a change of words or selection. With three words chosen, delete is enabled
// and modify is not.
void TFormEditCustomDicts::MettreAJourEtats() {
  const int choisis = LBWords->SelCount();
  BtnAdd->SetEnabled(Courant() != nullptr);
  BtnMod->SetEnabled(choisis == 1);
  BtnDel->SetEnabled(choisis >= 1);
  LBWords->SetEnabled(LBWords->Items().Count() > 0);
  // Reads the Enabled state set just above, so it must come after it.
  LBWords->SetColor(CouleurFondSaisie(!LBWords->Enabled()));
}

void TFormEditCustomDicts::SurChoixDictionnaire(TObject*) { RemplirMots(); }

void TFormEditCustomDicts::Ajouter() {
  TFileDicObj* d = Courant();
  if (!d) return;
  String mot;
  if (!DemanderMot(LoadResString(SDicsTitreAjout), LoadResString(SDicsMot), mot)) return;
  mot = Trim(mot);
  // Tested after trimming, so blanks alone count as no word. Returning before Modified is set
  // keeps a refused word from causing the file to be rewritten.
  if (mot.empty() || d->Contient(mot)) return;
  d->FileLines.push_back(mot);
  LBWords->Items().Add(mot);
  d->Modified = true;
  // The list is multi-select: a word chosen before would otherwise stay chosen beside the new one,
  // SelCount would be 2 and modify would be disabled.
  for (int i = 0; i < LBWords->Items().Count(); ++i) LBWords->SetSelected(i, false);
  LBWords->SetItemIndex(LBWords->Items().Count() - 1);
  LBWords->SetSelected(LBWords->Items().Count() - 1, true);
  MettreAJourEtats();
}

void TFormEditCustomDicts::Modifier() {
  TFileDicObj* d = Courant();
  if (!d) return;
  int i = -1;
  // Takes the first selected row. The F2 key comes here without the button's condition of exactly
  // one: with rows 2 and 5 chosen, row 2 is modified.
  for (int k = 0; k < LBWords->Items().Count() && i < 0; ++k)
    if (LBWords->Selected(k)) i = k;
  if (i < 0) return;
  const String ancien = LBWords->Items().Strings(i);
  String mot = ancien;
  if (!DemanderMot(LoadResString(SDicsTitreModif), LoadResString(SDicsMot), mot)) return;
  mot = Trim(mot);
  if (mot.empty() || mot == ancien || d->Contient(mot)) return;
  // Replaced in place at the same index in both lists, which keeps them aligned.
  d->FileLines[static_cast<size_t>(i)] = mot;
  LBWords->Items().Put(i, mot);
  LBWords->SetSelected(i, true);
  d->Modified = true;
  MettreAJourEtats();
}

void TFormEditCustomDicts::Supprimer() {
  TFileDicObj* d = Courant();
  if (!d) return;
  int plusBas = -1;
  // Goes from the last row up, so that a deletion shifts only rows already visited and k still
  // names the same word in both lists. With rows 1 and 3 of five chosen, 3 goes first, then 1, and
  // plusBas ends at 1.
  for (int k = LBWords->Items().Count() - 1; k >= 0; --k)
    if (LBWords->Selected(k)) {
      LBWords->Items().Delete(k);
      d->FileLines.erase(d->FileLines.begin() + k);
      plusBas = k;
      d->Modified = true;
    }
  // Chooses the word that moved into the lowest deleted row (in the example, the former row 2).
  // When no word is left from that row on, plusBas equals the count and nothing is chosen.
  if (plusBas >= 0 && plusBas < LBWords->Items().Count()) {
    LBWords->SetItemIndex(plusBas);
    LBWords->SetSelected(plusBas, true);
  }
  MettreAJourEtats();
}

void TFormEditCustomDicts::Valider() {
  for (const auto& d : FDictionnaires) {
    if (!d->Modified) continue;
    // The header line goes into a copy: inserted into the dictionary itself, it would show up as a
    // word and shift the lines by one against the list box.
    TFileDicObj copie = *d;
    copie.FileLines.insert(copie.FileLines.begin(), d->DicFileHeaderLangID);
    copie.SaveDic();
    d->Modified = false;
  }
  // A modal form ends through its modal result, which ShowModal returns to the caller; a modeless
  // one has nobody waiting and is just closed.
  if (FormState().Contains(fsModal))
    SetModalResult(mrOk);
  else
    Close();
}

void TFormEditCustomDicts::SurBouton(TObject* ASender) {
  if (ASender == BtnAdd)
    Ajouter();
  else if (ASender == BtnMod)
    Modifier();
  else if (ASender == BtnDel)
    Supprimer();
  else if (ASender == BtnOK)
    Valider();
  else if (ASender == BtnCancel)
    FormState().Contains(fsModal) ? SetModalResult(mrCancel) : Close();
  else
    MettreAJourEtats();
}

// Keys do not go through the buttons' enabled states, so the methods make their own checks:
// without a selection, Modifier and Supprimer change nothing. VK_F1 + 1 is F2.
void TFormEditCustomDicts::SurToucheMots(TObject*, uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_INSERT && Courant())
    Ajouter();
  else if (AKey == VK_DELETE)
    Supprimer();
  else if (AKey == VK_F1 + 1)
    Modifier();
  else if (AKey == 'A' && AShift.Contains(ssCtrl)) {
    for (int i = 0; i < LBWords->Items().Count(); ++i) LBWords->SetSelected(i, true);
    MettreAJourEtats();
  }
}
