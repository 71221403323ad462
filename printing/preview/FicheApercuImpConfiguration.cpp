/*
 * Builds and runs a small dialog that edits one TDocumentImprime, the state it shares with its
 * caller. The caller fills in the page count and current page before showing the form, because
 * DoShow derives the enabled choices, the captions and the starting range from them. The radio
 * buttons then replace the range at once, while the edits are checked when the focus leaves them.
 * The two buttons record whether to print and set the modal result.
 */
#include "printing/preview/FicheApercuImpConfiguration.h"

#include <limits>

#include "controls/buttons/NVStdCtrls.h"
#include "platform/forms/StdCtrls.h"

using namespace forms;

// AValeur is written only on success, so a caller's value survives a refused text. The limit is
// tested after each digit, which keeps the 64-bit total far from overflow however long the text
// is: "007" gives 7, "2147483648" is refused on its last digit.
bool EntierStrict(StringView ATexte, int32_t& AValeur) {
  if (ATexte.empty()) return false;
  int64_t v = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    if (v > std::numeric_limits<int32_t>::max()) return false;
  }
  AValeur = static_cast<int32_t>(v);
  return true;
}

namespace {

// A page or copy edit: digits only, four at most, so that a letter typed or
// pasted never reaches the conversion.
TEdit* CreerEditNombre(TWinControl* AParent, TComponent* AOwner, int X, int Y) {
  auto* e = new TEdit(AOwner);
  e->SetParent(AParent);
  e->SetBounds(X, Y, 40, 21);
  e->SetMaxLength(4);
  e->SetNumbersOnly(true);
  return e;
}

TRadioButton* CreerChoix(TWinControl* AParent, TComponent* AOwner, int X, int Y, int W) {
  auto* r = new TRadioButton(AOwner);
  r->SetParent(AParent);
  r->SetBounds(X, Y, W, 17);
  return r;
}

}  // namespace

TFicheApercuImpConfiguration::TFicheApercuImpConfiguration(TComponent* AOwner)
    : TNVSkinForm(AOwner, 1), FDocumentImprime(std::make_unique<TDocumentImprime>()) {
  SetCaption(LoadResString(SPagesAImprimer));
  SetClientWidth(262);
  SetClientHeight(160);

  GroupBoxSelectionPage = new TGroupBox(this);
  GroupBoxSelectionPage->SetParent(this);
  GroupBoxSelectionPage->SetBounds(8, 6, 246, 96);
  RadioBoutonToutesLesPages = CreerChoix(GroupBoxSelectionPage, this, 12, 20, 220);
  RadioBoutonPageEnCours = CreerChoix(GroupBoxSelectionPage, this, 12, 44, 220);
  RadioBoutonPagesChoisies = CreerChoix(GroupBoxSelectionPage, this, 12, 68, 78);
  EditPremierePageImp = CreerEditNombre(GroupBoxSelectionPage, this, 92, 66);
  LabelA = new TLabel(this);
  LabelA->SetParent(GroupBoxSelectionPage);
  LabelA->SetBounds(140, 69, 14, 13);
  EditDernierePageImp = CreerEditNombre(GroupBoxSelectionPage, this, 158, 66);

  LabelNombreCopies = new TLabel(this);
  LabelNombreCopies->SetParent(this);
  LabelNombreCopies->SetBounds(20, 114, 80, 13);
  EditNombreCopies = CreerEditNombre(this, this, 100, 110);

  BoutonFermer = new TNVButton(this);
  BoutonFermer->SetParent(this);
  BoutonFermer->SetBounds(185, 132, 69, 22);
  BoutonFermer->SetCancel(true);
  BoutonImprimer = new TNVButton(this);
  BoutonImprimer->SetParent(this);
  BoutonImprimer->SetBounds(110, 132, 69, 22);
  BoutonImprimer->SetDefault(true);

  RadioBoutonToutesLesPages->OnClick = TNotifyEvent(this, &TFicheApercuImpConfiguration::ChoixToutes);
  RadioBoutonPageEnCours->OnClick = TNotifyEvent(this, &TFicheApercuImpConfiguration::ChoixPageCourante);
  RadioBoutonPagesChoisies->OnClick = TNotifyEvent(this, &TFicheApercuImpConfiguration::ChoixPagesChoisies);
  // The edits are checked on leaving, not at each keystroke: typing 12 passes through 1, which
  // could be outside the allowed range and be replaced halfway.
  EditPremierePageImp->OnExit = TNotifyEvent(this, &TFicheApercuImpConfiguration::SortiePremierePage);
  EditDernierePageImp->OnExit = TNotifyEvent(this, &TFicheApercuImpConfiguration::SortieDernierePage);
  EditNombreCopies->OnExit = TNotifyEvent(this, &TFicheApercuImpConfiguration::SortieNombreCopies);
  BoutonImprimer->OnClick = TNotifyEvent(this, &TFicheApercuImpConfiguration::ClicImprimer);
  BoutonFermer->OnClick = TNotifyEvent(this, &TFicheApercuImpConfiguration::ClicFermer);
}

TFicheApercuImpConfiguration::~TFicheApercuImpConfiguration() = default;

void TFicheApercuImpConfiguration::DoShow() {
  TNVSkinForm::DoShow();
  CentrerSur(nullptr);
  SetCaption(LoadResString(SPagesAImprimer));
  TDocumentImprime& d = *FDocumentImprime;
  // With no page or a single one, the whole document is the only choice left.
  const bool plusieurs = d.NombrePage > 1;
  RadioBoutonPageEnCours->SetEnabled(plusieurs);
  RadioBoutonPagesChoisies->SetEnabled(plusieurs);
  EditPremierePageImp->SetEnabled(plusieurs);
  EditDernierePageImp->SetEnabled(plusieurs);
  LabelA->SetEnabled(plusieurs);
  GroupBoxSelectionPage->SetCaption(u" " + LoadResString(SSelectionDePages) + u" ");
  RadioBoutonToutesLesPages->SetCaption(LoadResString(SToutesLesPages));
  RadioBoutonPageEnCours->SetCaption(LoadResString(SPageCourante) + u" (" + LoadResString(SNumeroAbrege) + IntToStr(d.PageCourante) +
                                     u")");
  RadioBoutonPagesChoisies->SetCaption(LoadResString(SPagesChoisies) + u" " + LoadResString(SDe));
  LabelA->SetCaption(LoadResString(SA));
  LabelNombreCopies->SetCaption(LoadResString(SNombreDeCopies));
  BoutonFermer->SetCaption(LoadResString(SFermer));
  BoutonImprimer->SetCaption(LoadResString(SImprimer));
  // Selecting all pages sets the range.
  RadioBoutonToutesLesPages->SetChecked(true);
  // Called directly so that the range is reset at each showing, whether or not SetChecked triggers
  // OnClick. It must come before AfficherValeurs, which copies the range into the edits.
  ChoixToutes(RadioBoutonToutesLesPages);
  AfficherValeurs();
}

void TFicheApercuImpConfiguration::AfficherValeurs() {
  EditPremierePageImp->SetText(IntToStr(FDocumentImprime->PremierePage));
  EditDernierePageImp->SetText(IntToStr(FDocumentImprime->DernierePage));
  EditNombreCopies->SetText(IntToStr(FDocumentImprime->NombreCopie));
}

void TFicheApercuImpConfiguration::ChoixToutes(TObject*) {
  TDocumentImprime& d = *FDocumentImprime;
  // Twelve pages give 1 to 12; a document without pages gives 0 to 0.
  d.PremierePage = d.NombrePage > 0 ? 1 : 0;
  d.DernierePage = d.NombrePage;
}

void TFicheApercuImpConfiguration::ChoixPageCourante(TObject*) {
  FDocumentImprime->PremierePage = FDocumentImprime->PageCourante;
  FDocumentImprime->DernierePage = FDocumentImprime->PageCourante;
}

// Takes the range back from the edits, since the other two choices change the stored range but
// leave the texts as they are.
void TFicheApercuImpConfiguration::ChoixPagesChoisies(TObject*) {
  int32_t premiere = 0, derniere = 0;
  // An edit left empty keeps the range it showed last.
  if (EntierStrict(EditPremierePageImp->Text(), premiere)) FDocumentImprime->PremierePage = premiere;
  if (EntierStrict(EditDernierePageImp->Text(), derniere)) FDocumentImprime->DernierePage = derniere;
}

void TFicheApercuImpConfiguration::SortiePremierePage(TObject*) {
  TDocumentImprime& d = *FDocumentImprime;
  int32_t v = 0;
  // The upper bound is the stored last page, so the order of entry counts: with 2 to 3 stored, 5
  // is refused here until the last page has been raised to at least 5. A refused text gives way to
  // the stored page.
  if (EntierStrict(EditPremierePageImp->Text(), v) && v >= 1 && v <= d.DernierePage)
    d.PremierePage = v;
  else
    EditPremierePageImp->SetText(IntToStr(d.PremierePage));
}

void TFicheApercuImpConfiguration::SortieDernierePage(TObject*) {
  TDocumentImprime& d = *FDocumentImprime;
  int32_t v = 0;
  // Keeps the range ordered and inside the document: with 12 pages and a first page of 4, both 3
  // and 13 are refused.
  if (EntierStrict(EditDernierePageImp->Text(), v) && v >= d.PremierePage && v <= d.NombrePage)
    d.DernierePage = v;
  else
    EditDernierePageImp->SetText(IntToStr(d.DernierePage));
}

// Unlike the page edits, a refused text does not bring the former value back: clearing the edit
// when 3 was stored gives 1.
void TFicheApercuImpConfiguration::SortieNombreCopies(TObject*) {
  int32_t v = 0;
  // Empty, nought (in any number of zeros) or beyond reach: one copy.
  if (!EntierStrict(EditNombreCopies->Text(), v) || v < 1) {
    v = 1;
    EditNombreCopies->SetText(u"1");
  }
  FDocumentImprime->NombreCopie = v;
}

void TFicheApercuImpConfiguration::ClicImprimer(TObject*) {
  FDocumentImprime->ImprimerDepuisConfig = true;
  SetModalResult(mrOk);
}

void TFicheApercuImpConfiguration::ClicFermer(TObject*) {
  // Closing does not undo changes to the range or the copies; the flag and the modal result carry
  // the refusal to print.
  FDocumentImprime->ImprimerDepuisConfig = false;
  SetModalResult(mrCancel);
}
