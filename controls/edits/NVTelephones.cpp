/*
 * Builds an editor for a person's phone numbers: a title above one row per kind of number, each
 * row holding a calling code, a number and, for mobiles, an SMS box. What the user types goes from
 * a field to its row and then to the editor's store, which raises the editor's own event. Values
 * set by code go to the store first and reach the rows at the next layout. Layouts are not run at
 * once but requested through a message the editor posts to itself, so a window handle must exist;
 * a request made earlier waits for window creation.
 */
#include "controls/edits/NVTelephones.h"

#include <algorithm>

#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDpiScaling.h"

using namespace forms;

namespace {

// The glyph of each kind of number, drawn before its calling code.
TypeCodeChar GlypheGenreTelephone(TypeGenreTelephone AGenre) {
  switch (AGenre) {
    case TGTFixe: return 0xF015;
    case TGTMobile: return 0xF10B;
    case TGTBureau: return 0xF0B1;
    case TGTFax: return 0xE936;
  }
  return 0;
}

// The order of this table is the order of the rows on screen: the constructor and Disposer both
// walk it. Each value also serves as the index of its row and of its stored number.
constexpr TypeGenreTelephone KGenresTelephone[] = {TGTFixe, TGTMobile, TGTBureau, TGTFax};

// Posted by the editor to itself: lay out once the changes of the moment are done.
constexpr UINT WM_NV_DISPOSER_TELEPHONES = WM_USER + 0x2B1;

}  // namespace

// ---------------------------------------------------------------------------
// TPanelTelephoneEdition

TPanelTelephoneEdition::TPanelTelephoneEdition(TNVTelephonesEdit* AOwner, TypeGenreTelephone AGenre)
    : TNVCustomSkinPanel(AOwner), FEditeur(AOwner), FGenre(AGenre) {
  GestionActivation = true;
  Font().SetStyle(Font().Style() + TFontStyles{fsBold});
  SetHeight(ScaleByPPI(20, CurrentPPI()));

  FChampIndicatif = new TNVEditMask(this);
  FChampIndicatif->SetAlignWithMargins(true);
  // Room at the left for the kind's glyph.
  FChampIndicatif->Margins().SetBounds(ScaleByPPI(20, CurrentPPI()) + 3, 0, 0, 0);
  FChampIndicatif->SetEditMask(kMasqueIndicatifTelephone);
  FChampIndicatif->SetTabStop(true);
  FChampIndicatif->OnChange = TNotifyEvent(this, &TPanelTelephoneEdition::IndicatifChange);
  FChampIndicatif->SetParentShowHint(true);
  FChampIndicatif->SetParent(this);

  FChampNumero = new TNVEditMask(this);
  FChampNumero->SetAlignWithMargins(true);
  FChampNumero->Margins().SetBounds(3, 0, 0, 0);
  FChampNumero->SetEditMask(kMasqueNumeroTelephone);
  FChampNumero->SetTabStop(true);
  FChampNumero->OnChange = TNotifyEvent(this, &TPanelTelephoneEdition::NumeroChange);
  FChampNumero->SetParent(this);

  FCaseSMS = new TNVCheckBox(this);
  FCaseSMS->SetAlignWithMargins(true);
  FCaseSMS->Margins().SetBounds(3, 0, 0, 0);
  FCaseSMS->SetTabStop(true);
  FCaseSMS->SetAutoSize(true);
  FCaseSMS->SetWordWrapCaption(false);
  FCaseSMS->SetCaption(LoadResString(SCaseSMS));
  FCaseSMS->OnClick = TNotifyEvent(this, &TPanelTelephoneEdition::SMSClique);
  FCaseSMS->SetParent(this);

  // Left to right in this order: each aligned left after the previous one.
  int x = 0;
  // These positions only fix the order. Starting each control 100 px past the end of the previous
  // one keeps them sorted whatever their margins, and the left alignment then decides the real
  // places.
  for (TControl* c : {static_cast<TControl*>(FChampIndicatif), static_cast<TControl*>(FChampNumero),
                      static_cast<TControl*>(FCaseSMS)}) {
    c->SetLeft(x);
    c->SetAlign(alLeft);
    x += c->Width() + 100;
  }
  FChampIndicatif->SetTabOrder(0);
  FChampNumero->SetTabOrder(1);
  FCaseSMS->SetTabOrder(2);
  Rafraichir();
}

void TPanelTelephoneEdition::SetGestionSMS(bool AValeur) {
  FGestionSMS = AValeur;
  Rafraichir();
}

void TPanelTelephoneEdition::SetAccepteSMS(bool AValeur) {
  FAccepteSMS = AValeur;
  Rafraichir();
}

// Brings the fields in line with the row's stored values. NumeroChange calls this too, so each
// text is written only when it differs: the field being typed in already matches and is left
// alone.
void TPanelTelephoneEdition::Rafraichir() {
  if (FChampNumero->Text() != FNumero) FChampNumero->SetText(FNumero);
  if (FChampIndicatif->Text() != FIndicatif) FChampIndicatif->SetText(FIndicatif);
  // The row filters by kind itself, so the editor can pass the same SMS setting to all its rows.
  const bool visible = FGestionSMS && FGenre == TGTMobile;
  FCaseSMS->SetVisible(visible);
  if (visible) {
    FCaseSMS->SetEnabled(!FNumero.empty());
    // The box shows the consent only while there is a number, but FAccepteSMS keeps it. With
    // consent given and the number erased, the box is disabled and unticked; typing a digit ticks
    // it again. The silent setter keeps this display change from being taken for a click, which
    // would overwrite the stored consent.
    FCaseSMS->SetCheckedSilently(FCaseSMS->Enabled() && FAccepteSMS);
    FCaseSMS->SetAutoSize(true);
  } else {
    // Automatic sizing goes off before the width is set, otherwise it could give the hidden box
    // its caption's width again.
    FCaseSMS->SetAutoSize(false);
    FCaseSMS->SetWidth(0);
    FCaseSMS->SetCheckedSilently(false);
  }
}

void TPanelTelephoneEdition::NumeroChange(TObject*) {
  // The new text must be stored before the refresh, which would otherwise put the old number back
  // into the field.
  FNumero = FChampNumero->Text();
  Rafraichir();
  if (SurNumero) SurNumero(this);
}

// No refresh is needed here, since the SMS box depends on the number and not on the calling code.
void TPanelTelephoneEdition::IndicatifChange(TObject*) {
  FIndicatif = FChampIndicatif->Text();
  if (SurIndicatif) SurIndicatif(this);
}

void TPanelTelephoneEdition::SMSClique(TObject*) {
  FAccepteSMS = FCaseSMS->Checked();
  if (SurSMS) SurSMS(this);
}

// Sizes the two fields from sample texts in the row's current font. The height is set even without
// a window; the widths wait for the handle, and CreateWnd calls this again once it exists.
void TPanelTelephoneEdition::AjusterLargeurs() {
  const int ppi = CurrentPPI();
  SetHeight(ScaleByPPI(20, ppi));
  if (!HandleAllocated()) return;
  TCanvas mesure;
  mesure.Font() = Font();
  FChampIndicatif->SetWidth(mesure.TextWidth(u"_____") + ScaleByPPI(4, ppi));
  // The frame and the inner margins of the edit besides the text: with only
  // 4 px the last digit was cut at 144 PPI.
  FChampNumero->SetWidth(6 * mesure.TextWidth(u"\u2013\u2013 ") + ScaleByPPI(10, ppi));
}

// Measures the fields again, then gives the right edge of the last visible control, in the row's
// own coordinates. A number field at 80 and 120 wide, followed by a box 50 wide with a margin of
// 3, gives 253.
int TPanelTelephoneEdition::BordDroit() {
  AjusterLargeurs();
  int bord = FChampNumero->Left() + FChampNumero->Width();
  if (FCaseSMS->Visible()) bord += FCaseSMS->Width() + FCaseSMS->Margins().Left();
  return bord;
}

void TPanelTelephoneEdition::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVCustomSkinPanel::ChangeScale(M, D, AIsDpiChange);
  AjusterLargeurs();
}

void TPanelTelephoneEdition::CreateWnd() {
  TNVCustomSkinPanel::CreateWnd();
  AjusterLargeurs();
  // The widths have just changed, so the editor has to compute its own size again.
  if (FEditeur) FEditeur->DemanderDisposition();
}

void TPanelTelephoneEdition::Paint() {
  TNVCustomSkinPanel::Paint();
  const int s = ScaleByPPI(2, CurrentPPI());
  // The glyph is drawn in the left margin reserved before the calling code field, so it follows
  // that margin when it scales.
  const TRect r{0, s, FChampIndicatif->Margins().Left(), Height() - s};
  const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(GlypheGenreTelephone(FGenre), CouleurTexte(true), efsNormal, rNormal);
  DrawArdelFontChar(Canvas(), r, glyphe, 2, 2, clNone);
}

// ---------------------------------------------------------------------------
// TNVTelephonesEdit

TNVTelephonesEdit::TNVTelephonesEdit(TComponent* AOwner) : TNVCustomSkinPanel(AOwner) {
  FGenreTelephones = TypeGenresTelephones{TGTFixe, TGTMobile, TGTBureau};
  GestionActivation = true;
  // Set before any window exists, so that CreateWnd finds a pending request and posts the first
  // layout.
  FDispositionDemandee = true;
  FTitre = new TNVLabel(this);
  FTitre->SetParent(this);
  FTitre->SetCaption(LoadResString(STitreTelephones));
  FTitre->SetAlign(alTop);
  FTitre->SetAutoSize(true);
  // A row is made for each kind, including those not in FGenreTelephones; Disposer hides or shows
  // them, so changing the set never creates or destroys a row.
  for (TypeGenreTelephone g : KGenresTelephone) {
    auto* ligne = new TPanelTelephoneEdition(this, g);
    const TypeTelephone& t = FTelephones[static_cast<size_t>(g)];
    ligne->SetNumero(t.GetNumero());
    ligne->SetIndicatif(t.GetIndicatif());
    ligne->SurNumero = TNotifyEvent(this, &TNVTelephonesEdit::LigneNumeroChange);
    ligne->SurIndicatif = TNotifyEvent(this, &TNVTelephonesEdit::LigneIndicatifChange);
    ligne->SetGestionSMS(g == TGTMobile && FGestionSMS);
    if (g == TGTMobile) {
      ligne->SetAccepteSMS(AccepteSMS);
      ligne->SurSMS = TNotifyEvent(this, &TNVTelephonesEdit::LigneSMSChange);
    }
    ligne->SetAlign(alTop);
    ligne->SetAlignWithMargins(true);
    ligne->Margins().SetBounds(0, 0, 0, 1);
    ligne->SetTop(10000 + static_cast<int>(g));  // below the rows already there
    ligne->SetParent(this);
    FLignes[static_cast<size_t>(g)] = ligne;
  }
  FTitre->SetTop(0);
}

String TNVTelephonesEdit::GetNumeroDuGenre(TypeGenreTelephone AGenre) const {
  const auto i = static_cast<size_t>(AGenre);
  return i < FTelephones.size() ? FTelephones[i].GetNumero() : String();
}

String TNVTelephonesEdit::GetIndicatifDuGenre(TypeGenreTelephone AGenre) const {
  const auto i = static_cast<size_t>(AGenre);
  return i < FTelephones.size() ? FTelephones[i].GetIndicatif() : String();
}

// Stores a number if it differs once passed through ChiffresSeulement; an unknown kind is ignored.
// The rows' handlers pass false for the layout because the row already shows the text, and a
// layout would write the stored number back into the field during typing.
void TNVTelephonesEdit::ChangerNumero(TypeGenreTelephone AGenre, StringView AValeur, bool ADemanderDisposition) {
  const auto i = static_cast<size_t>(AGenre);
  if (i >= FTelephones.size() || ChiffresSeulement(AValeur) == FTelephones[i].GetNumero()) return;
  FTelephones[i].SetNumero(AValeur);
  if (ADemanderDisposition) DemanderDisposition();
}

void TNVTelephonesEdit::ChangerIndicatif(TypeGenreTelephone AGenre, StringView AValeur, bool ADemanderDisposition) {
  const auto i = static_cast<size_t>(AGenre);
  if (i >= FTelephones.size() || ChiffresSeulement(AValeur) == FTelephones[i].GetIndicatif()) return;
  FTelephones[i].SetIndicatif(AValeur);
  if (ADemanderDisposition) DemanderDisposition();
}

void TNVTelephonesEdit::SetNumeroDuGenre(TypeGenreTelephone AGenre, StringView AValeur) {
  ChangerNumero(AGenre, AValeur, true);
}

void TNVTelephonesEdit::SetIndicatifDuGenre(TypeGenreTelephone AGenre, StringView AValeur) {
  ChangerIndicatif(AGenre, AValeur, true);
}

void TNVTelephonesEdit::SetGenreTelephones(TypeGenresTelephones AValeur) {
  if (AValeur == FGenreTelephones) return;
  FGenreTelephones = AValeur;
  DemanderDisposition();
}

void TNVTelephonesEdit::SetGestionSMS(bool AValeur) {
  if (AValeur == FGestionSMS) return;
  FGestionSMS = AValeur;
  DemanderDisposition();
}

// Groups requests: one flag says a layout is wanted, the other that its message is already queued.
// Three setters called in a row thus cause a single layout. If posting fails, the second flag
// stays false and the next request tries again.
void TNVTelephonesEdit::DemanderDisposition() {
  FDispositionDemandee = true;
  if (!HandleAllocated() || FDispositionPostee) return;
  FDispositionPostee = PostMessage(Handle(), WM_NV_DISPOSER_TELEPHONES, 0, 0);
  if (Visible()) Invalidate();
}

void TNVTelephonesEdit::LigneNumeroChange(TObject* ASender) {
  auto* ligne = static_cast<TPanelTelephoneEdition*>(ASender);
  ChangerNumero(ligne->Genre(), ligne->GetNumero(), false);
  if (NumeroDuGenreChanged) NumeroDuGenreChanged(ligne->Genre(), ligne->GetNumero());
}

void TNVTelephonesEdit::LigneIndicatifChange(TObject* ASender) {
  auto* ligne = static_cast<TPanelTelephoneEdition*>(ASender);
  ChangerIndicatif(ligne->Genre(), ligne->GetIndicatif(), false);
  if (IndicatifDuGenreChanged) IndicatifDuGenreChanged(ligne->Genre(), ligne->GetIndicatif());
}

void TNVTelephonesEdit::LigneSMSChange(TObject* ASender) {
  AccepteSMS = static_cast<TPanelTelephoneEdition*>(ASender)->AccepteSMS();
  if (AccepteSMSChanged) AccepteSMSChanged(AccepteSMS);
}

// Passes the stored values to the rows and stacks the visible ones under the title. With a title
// of 18 and rows of 20, the tops are 18, 38 and 58; a hidden row takes no place. The flag stops a
// second layout from starting inside this one.
void TNVTelephonesEdit::Disposer() {
  if (FEnDisposition) return;
  FEnDisposition = true;
  int y = FTitre->Height();
  for (TypeGenreTelephone g : KGenresTelephone) {
    TPanelTelephoneEdition* ligne = FLignes[static_cast<size_t>(g)];
    const TypeTelephone& t = FTelephones[static_cast<size_t>(g)];
    ligne->SetNumero(t.GetNumero());
    ligne->SetIndicatif(t.GetIndicatif());
    const bool visible = FGenreTelephones.Contains(g);
    ligne->SetVisible(visible);
    ligne->SetGestionSMS(FGestionSMS);
    ligne->SetAccepteSMS(AccepteSMS);
    if (visible) {
      ligne->SetTop(y);
      y += ligne->Height();
    }
  }
  FEnDisposition = false;
}

// Fits the editor to its visible rows, setting only the dimensions its alignment leaves free. A
// title of 18 and two rows of 20 with a bottom margin of 1 give a height of 60. With no visible
// row, the title gives the width.
void TNVTelephonesEdit::Dimensionner() {
  int hauteur = FTitre->Height();
  int largeur = 0;
  bool aucune = true;
  for (TPanelTelephoneEdition* ligne : FLignes) {
    if (!ligne->Visible()) continue;
    aucune = false;
    hauteur += ligne->Height() + ligne->Margins().Top() + ligne->Margins().Bottom();
    // The line stands at its left in the panel (its margin scales with the density).
    largeur = std::max(largeur, ligne->Left() + ligne->BordDroit());
  }
  if (aucune) largeur = FTitre->Width();
  switch (Align()) {
    case alNone: SetBounds(Left(), Top(), largeur, hauteur); break;
    case alTop:
    case alBottom: SetHeight(hauteur); break;
    case alLeft:
    case alRight: SetWidth(largeur); break;
    default: break;
  }
}

void TNVTelephonesEdit::DisposerEtDimensionner() {
  if (FEnDisposition) return;
  // Cleared before the work, so that a request made by a row during the layout is kept for another
  // pass.
  FDispositionDemandee = false;
  Disposer();
  Dimensionner();
}

void TNVTelephonesEdit::CreateWnd() {
  TNVCustomSkinPanel::CreateWnd();
  // The rows measure their fields once their windows exist: a layout asked
  // for before is done now that messages can be posted.
  FDispositionPostee = false;
  // A message posted to an earlier window is lost with it. Had the posted flag stayed set, this
  // call would return without posting and no layout would follow.
  if (FDispositionDemandee) DemanderDisposition();
}

void TNVTelephonesEdit::FontChanged() {
  TNVCustomSkinPanel::FontChanged();
  // The title's height follows the font.
  DemanderDisposition();
}

void TNVTelephonesEdit::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVCustomSkinPanel::ChangeScale(M, D, AIsDpiChange);
  // The rows measured their fields again in the new font, which grows more
  // or less than the scale: the editor's width follows them. The size is
  // set once the whole window is scaled, not while its parent scales.
  Disposer();
  DemanderDisposition();
}

void TNVTelephonesEdit::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_NV_DISPOSER_TELEPHONES) {
    // The message has left the queue, so the flag is lowered first; a request made during the
    // layout can then post a new one.
    FDispositionPostee = false;
    if (FDispositionDemandee) DisposerEtDimensionner();
    return;
  }
  TNVCustomSkinPanel::Dispatch(AMessage);
}
