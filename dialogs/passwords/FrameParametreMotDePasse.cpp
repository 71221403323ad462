/*
 * Displays and edits the password rules of a user base: minimum length, required characters,
 * expiry policy and maximum age, with advice shown while the rules are too weak. Initialiser loads
 * the controls from the parameters of the context; afterwards each handler sends its change at
 * once through Service(), so there is nothing to validate or cancel at the end. FOptions is the
 * working copy of the character options, shared by the check boxes and the advice. The dialog at
 * the end hosts the frame and creates it at its first display, provided AffecterContexte supplied
 * a context before.
 */
#include "dialogs/passwords/FrameParametreMotDePasse.h"

#include <cmath>
#include <memory>

#include "application/information/I_InformationApplication.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/zones/NVDrawingZone.h"
#include "drawing/images/NVPNGImage.h"
#include "dialogs/passwords/LabelLienPolitiqueMdP.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Image.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/secrets/UtilitaireMotDePasse.h"

using namespace forms;

namespace {

// The glyph beside the advice.
constexpr TypeCodeChar kGlypheConseilMDP = 0xEA20;
// One fixed width for the frame, its rows, the advice text and the dialog. The rows are placed by
// hand from it, so they do not follow a later change of width.
constexpr int kLargeurFrameMDP = 470;

// A top-aligned row. Later rows are ordered by their Top, which is why callers sometimes set it
// after creation.
TNVSkinPanel* PanneauHautMDP(TComponent* AOwner, TWinControl* AParent, int AHauteur) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  p->SetAlign(alTop);
  p->SetHeight(AHauteur);
  return p;
}

TNVLabel* LibelleGaucheMDP(TComponent* AOwner, TWinControl* AParent) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetAlign(alLeft);
  l->SetAlignWithMargins(true);
  l->Margins().SetBounds(8, 7, 4, 4);
  l->SetAutoSize(true);
  return l;
}

TNVCheckBox* CaseOptionMDP(TComponent* AOwner, TWinControl* AParent) {
  auto* c = new TNVCheckBox(AOwner);
  c->SetParent(AParent);
  c->SetAlign(alTop);
  c->SetAlignWithMargins(true);
  c->Margins().SetBounds(8, 2, 8, 2);
  c->SetHeight(20);
  return c;
}

// Aligns to the left with margins of 4. Callers then set a large Left to choose the rank of the
// control in its row.
void PlacerAGaucheMDP(TControl* AControle, int ALargeur) {
  AControle->SetAlign(alLeft);
  AControle->SetAlignWithMargins(true);
  AControle->Margins().SetBounds(4, 4, 4, 4);
  AControle->SetWidth(ALargeur);
}

}  // namespace

// Creates the controls and wires their events, without captions or values: those need the context
// and come with Initialiser.
TFrameParametreMotDePasse::TFrameParametreMotDePasse(TComponent* AOwner) : TNVSkinFrame(AOwner) {
  SetWidth(kLargeurFrameMDP);
  PanelConseil = PanneauHautMDP(this, this, 80);
  PanelComplexite = PanneauHautMDP(this, this, 200);
  // Both panels are top-aligned; a Top of 0 brings the rules above the advice, although they were
  // created second.
  PanelComplexite->SetTop(0);
  // Above the rules, shown only when the base offers no service to change them.
  LabelServiceAbsent = new TNVLabel(this);
  LabelServiceAbsent->SetParent(this);
  LabelServiceAbsent->SetAlign(alTop);
  LabelServiceAbsent->SetAlignWithMargins(true);
  LabelServiceAbsent->Margins().SetBounds(8, 6, 8, 2);
  LabelServiceAbsent->SetWordWrap(true);
  LabelServiceAbsent->SetAutoSize(true);
  LabelServiceAbsent->Font().SetColor(clRed);
  LabelServiceAbsent->SetVisible(false);

  PanelNbCaracteres = PanneauHautMDP(this, PanelComplexite, 30);
  LabelTailleMdp = LibelleGaucheMDP(this, PanelNbCaracteres);
  CBNbCaracteres = new TNVComboBox(this);
  CBNbCaracteres->SetParent(PanelNbCaracteres);
  CBNbCaracteres->SetStyle(csDropDownList);
  PlacerAGaucheMDP(CBNbCaracteres, 56);
  // Not a real position: among left-aligned controls Left gives the order. The label comes first,
  // the combo box at 1000 next, and LabelCaracteres at 2000 last.
  CBNbCaracteres->SetLeft(1000);
  LabelCaracteres = LibelleGaucheMDP(this, PanelNbCaracteres);
  LabelCaracteres->SetLeft(2000);

  CBOptionCaractereNumerique = CaseOptionMDP(this, PanelComplexite);
  CBOptionMelangerMinusculeMajuscule = CaseOptionMDP(this, PanelComplexite);
  CBOptionCaractereLettre = CaseOptionMDP(this, PanelComplexite);
  CBOptionCaractereSpecial = CaseOptionMDP(this, PanelComplexite);

  PanelPolitiqueExpirationMotDePasse = PanneauHautMDP(this, PanelComplexite, 30);
  LabelPolitiqueMotDePasse = LibelleGaucheMDP(this, PanelPolitiqueExpirationMotDePasse);
  CBPolitiqueExpirationMdp = new TNVComboBox(this);
  CBPolitiqueExpirationMdp->SetParent(PanelPolitiqueExpirationMotDePasse);
  CBPolitiqueExpirationMdp->SetStyle(csDropDownList);
  PlacerAGaucheMDP(CBPolitiqueExpirationMdp, 220);
  CBPolitiqueExpirationMdp->SetLeft(1000);

  PanelDureeVieMaximaleMdp = PanneauHautMDP(this, PanelComplexite, 30);
  LabelDureeMaxMdp = LibelleGaucheMDP(this, PanelDureeVieMaximaleMdp);
  SpinDureeMaxMdp = new TNVSpinEdit(this);
  SpinDureeMaxMdp->SetParent(PanelDureeVieMaximaleMdp);
  PlacerAGaucheMDP(SpinDureeMaxMdp, 70);
  SpinDureeMaxMdp->SetLeft(1000);
  // The range of the age in days: at least 1, at most 9999. Having no expiry is expressed by the
  // policy, not by a zero here.
  SpinDureeMaxMdp->SetMinValue(1);
  SpinDureeMaxMdp->SetMaxValue(9999);
  LabelJours = LibelleGaucheMDP(this, PanelDureeVieMaximaleMdp);
  LabelJours->SetLeft(2000);

  // The stacking order, from the top, placed once: the panel's width is fixed.
  TControl* ordre[] = {PanelNbCaracteres,        CBOptionCaractereNumerique,         CBOptionMelangerMinusculeMajuscule,
                       CBOptionCaractereLettre,  CBOptionCaractereSpecial,           PanelPolitiqueExpirationMotDePasse,
                       PanelDureeVieMaximaleMdp};
  // haut is the running top of the next control. The first panel takes 30, each check box 2 + 20 +
  // 2 = 24, and the two last panels 30 each: 30 + 4 * 24 + 60 = 186, so the panel ends up 190
  // high.
  int haut = 0;
  for (TControl* c : ordre) {
    const int h = c->Height();
    const int gauche = c->AlignWithMargins() ? c->Margins().Left() : 0;
    const int droite = c->AlignWithMargins() ? c->Margins().Right() : 0;
    if (c->AlignWithMargins()) haut += c->Margins().Top();
    // With alNone the automatic alignment no longer moves the control, and its margins stop
    // counting; they are therefore added by hand. A check box is 470 - 8 - 8 = 454 wide.
    c->SetAlign(alNone);
    c->SetBounds(gauche, haut, kLargeurFrameMDP - gauche - droite, h);
    haut += h + (c->AlignWithMargins() ? c->Margins().Bottom() : 0);
  }
  PanelComplexite->SetHeight(haut + 4);

  PanelLienImage = PanneauHautMDP(this, PanelConseil, 24);
  NVHTMLViewerConseil = new TNVHTMLViewer(this);
  NVHTMLViewerConseil->SetParent(PanelConseil);
  NVHTMLViewerConseil->SetAlign(alTop);
  NVHTMLViewerConseil->SetAlignWithMargins(true);
  NVHTMLViewerConseil->Margins().SetBounds(8, 2, 8, 4);
  // A large Top sorts the advice text under the row of the link and picture.
  NVHTMLViewerConseil->SetTop(1000);
  NVHTMLViewerConseil->SetEditable(false);

  // The events are wired to methods that use FContexte, which stays null until Initialiser.
  CBNbCaracteres->OnChange = TNotifyEvent(this, &TFrameParametreMotDePasse::SurChangementTaille);
  for (TNVCheckBox* c : {CBOptionCaractereNumerique, CBOptionCaractereLettre, CBOptionCaractereSpecial,
                         CBOptionMelangerMinusculeMajuscule})
    c->OnClick = TNotifyEvent(this, &TFrameParametreMotDePasse::SurClicOption);
  // Typed, or stepped by the arrows and the keys.
  SpinDureeMaxMdp->OnChange = TNotifyEvent(this, &TFrameParametreMotDePasse::SurChangementDuree);
  SpinDureeMaxMdp->OnUpButtonClick = TNotifyEvent(this, &TFrameParametreMotDePasse::SurChangementDuree);
  SpinDureeMaxMdp->OnDownButtonClick = TNotifyEvent(this, &TFrameParametreMotDePasse::SurChangementDuree);
  // The arrow keys step the value after their events: read it when the key is released.
  SpinDureeMaxMdp->OnEditKeyUp = TKeyEvent(this, &TFrameParametreMotDePasse::SurToucheDuree);
  CBPolitiqueExpirationMdp->OnChange = TNotifyEvent(this, &TFrameParametreMotDePasse::SurChangementPolitique);
}

void TFrameParametreMotDePasse::Initialiser(TWinControl* AParent, IContexteMotsDePasseUTI* AContexte,
                                            const std::vector<int32_t>& ATaillesPossibles, bool AEditionAutorisee,
                                            IInformationApplication* AInformationApplication) {
  // The reference is kept because the handlers read the current parameters from it long after this
  // call.
  FContexte = RefPtr<IContexteMotsDePasseUTI>(AContexte);
  FTaillesPossibles = ATaillesPossibles;
  SetParent(AParent);

  LabelTailleMdp->SetCaption(LoadResString(SMDPTailleMinimum));
  LabelCaracteres->SetCaption(LoadResString(SMDPCaracteres));
  CBOptionCaractereNumerique->SetCaption(LoadResString(SMDPOptionChiffre));
  CBOptionCaractereLettre->SetCaption(LoadResString(SMDPOptionLettre));
  CBOptionCaractereSpecial->SetCaption(LoadResString(SMDPOptionSpecial));
  CBOptionMelangerMinusculeMajuscule->SetCaption(LoadResString(SMDPOptionMajMin));
  LabelPolitiqueMotDePasse->SetCaption(LoadResString(SMDPPolitiqueExpiration));
  LabelDureeMaxMdp->SetCaption(LoadResString(SMDPDureeMaximale));
  LabelJours->SetCaption(LoadResString(SMDPJours));

  // The right is asked for only once the remote services are ready; the order of the two tests
  // matters.
  const bool droit = FContexte->ServicesDistantsPrets() && FContexte->DroitGestionSecurite();
  RefPtr<IParametresSaisieMotsDePasse> parametres = FContexte->ParametresSaisieMotsDePasse();
  const int32_t taille = parametres->GetTailleMinMotDePasse();
  FOptions = parametres->GetOptionsGenerationMotDePasse();

  CBNbCaracteres->Items().Clear();
  // Stays at -1 when the current length is not among the offered ones. With 8, 10 and 12 offered,
  // a length of 10 selects index 1 and a length of 9 selects nothing, so TailleChoisie returns 0.
  int choisi = -1;
  for (size_t i = 0; i < FTaillesPossibles.size(); ++i) {
    CBNbCaracteres->Items().Add(Format(u"%d", {FTaillesPossibles[i]}));
    if (FTaillesPossibles[i] == taille) choisi = static_cast<int>(i);
  }
  CBNbCaracteres->SetItemIndex(choisi);

  // Set silently so that loading the boxes does not pass for a click, which would run
  // SurClicOption on half-loaded controls.
  CBOptionCaractereNumerique->SetCheckedSilently(FOptions.Contains(OGMDP_AvecAuMoinsUnChiffre));
  CBOptionCaractereLettre->SetCheckedSilently(FOptions.Contains(OGMDP_AvecAuMoinsUneLettre));
  CBOptionCaractereSpecial->SetCheckedSilently(FOptions.Contains(OGMDP_AvecAuMoinsUnCaractereSpecial));
  CBOptionMelangerMinusculeMajuscule->SetCheckedSilently(FOptions.Contains(OGMDP_AvecMelangeMinusculeMajuscule));

  CBPolitiqueExpirationMdp->Items().Clear();
  CBPolitiqueExpirationMdp->Items().Add(LoadResString(SMDPPolitiqueAucune));
  CBPolitiqueExpirationMdp->Items().Add(LoadResString(SMDPPolitiqueNotifier));
  CBPolitiqueExpirationMdp->Items().Add(LoadResString(SMDPPolitiqueForcer));
  // The value of the enumeration serves directly as the index, and SurChangementPolitique casts
  // the index back. The three items above must therefore stay in the order of the enumeration.
  const int politique = static_cast<int>(parametres->GetPolitiqueChangementMotDePassePerime());
  CBPolitiqueExpirationMdp->SetItemIndex(politique);
  SpinDureeMaxMdp->SetValueSansEvenement(parametres->GetDureeMaximumMotDePasse());
  // Index 0 is the absence of policy, for which a maximum age has no use.
  const bool dureeActive = politique != 0;

  // Without the base's service nothing can change: the rules' controls say so
  // by their look, and the reason is written above them (editing allowed, the
  // person expects to change the rules). The rules' part only, not the whole
  // frame: the policy link under it needs no service nor right, and a link in
  // a disabled frame took no click.
  const bool service = FContexte->ServiceParametresSaisieMotsDePasse() != nullptr;
  // Permission to edit and the service govern the whole panel; a missing right acts below, on the
  // individual controls, and leaves the panel itself enabled.
  PanelComplexite->SetEnabled(AEditionAutorisee && service);
  const bool modifiable = AEditionAutorisee && droit && service;
  LabelServiceAbsent->SetCaption(LoadResString(SMDPServiceAbsent));
  LabelServiceAbsent->SetVisible(AEditionAutorisee && !service);
  // Just above the top of the rules panel, so that the top alignment ranks the message before it.
  LabelServiceAbsent->SetTop(PanelComplexite->Top() - 1);
  for (TControl* c : std::initializer_list<TControl*>{CBNbCaracteres, CBOptionCaractereNumerique,
                                                      CBOptionCaractereLettre, CBOptionCaractereSpecial,
                                                      CBOptionMelangerMinusculeMajuscule, CBPolitiqueExpirationMdp})
    c->SetEnabled(modifiable);
  // The age needs one more condition than its neighbours: a policy other than none.
  // SurChangementPolitique keeps this up to date afterwards.
  SpinDureeMaxMdp->SetEnabled(modifiable && dureeActive);

  // The policy link, then the advice's picture, left in their panel.
  FLien = new TLabelLienPolitiqueMdP(this, AInformationApplication);
  FLien->SetParent(PanelLienImage);
  FLien->SetAlign(alLeft);
  FLien->SetAlignWithMargins(true);
  FLien->Margins().SetBounds(8, 4, 8, 4);
  FLien->SetLayout(tlCenter);
  // In France the advice is the CNIL's, beside its picture at its own size;
  // elsewhere a glyph of the icon font.
  const bool france = AInformationApplication && AInformationApplication->GetPaysDistribution() == FRANCE;
  TControl* image;
  if (france) {
    auto* cnil = new TImage(this);
    const std::unique_ptr<TNVPngImage> picture = LoadPngFromResource(u"Cnil");
    cnil->Picture().SetGraphic(picture.get());
    cnil->SetTransparent(true);
    cnil->SetCenter(true);
    cnil->SetWidth(picture->Width());
    // The row takes the height of the picture, and MettreAJourConseil counts that height in the
    // advice panel.
    PanelLienImage->SetHeight(picture->Height());
    image = cnil;
  } else {
    auto* glyphe = new TNVArdelFontImage(this);
    glyphe->SetWidth(24);
    glyphe->SetCodeChar(kGlypheConseilMDP, clNone);
    image = glyphe;
  }
  image->SetParent(PanelLienImage);
  image->SetAlign(alLeft);
  // Ranks the picture to the right of the link, in the same left-aligned row.
  image->SetLeft(2000);
  const String conseil = Format(LoadResString(france ? SMDPConseilCnil : SMDPConseil), {kTailleMDPConseillee});
  // 470 less the side margins of 8 and 8 gives 454 for the text.
  NVHTMLViewerConseil->SetMarges(kLargeurFrameMDP - 16, 65535);
  NVHTMLViewerConseil->SetHTML(Format(u"<div style=\"color:red\">%s</div>", {conseil}));

  // Must be set before the call below, which shows or hides the picture along with the text.
  FImageConseil = image;
  MettreAJourConseil();
}

int TFrameParametreMotDePasse::LargeurContenu() const { return Width(); }

// Adds up the parts that are visible. With rules of 190 and an advice panel of 80 it gives 270; a
// message 34 high with its margins of 6 and 2 brings that to 312.
int TFrameParametreMotDePasse::HauteurContenu() const {
  return (LabelServiceAbsent->Visible() ? LabelServiceAbsent->Height() + LabelServiceAbsent->Margins().Top() +
                                              LabelServiceAbsent->Margins().Bottom()
                                        : 0) +
         PanelComplexite->Height() + (PanelConseil->Visible() ? PanelConseil->Height() : 0);
}

bool TFrameParametreMotDePasse::ConseilVisible() const { return NVHTMLViewerConseil->Visible(); }

// Returns 0 when nothing is selected; SurChangementTaille takes this as nothing to send.
int32_t TFrameParametreMotDePasse::TailleChoisie() const {
  const int i = CBNbCaracteres->ItemIndex();
  return i >= 0 && i < static_cast<int>(FTaillesPossibles.size()) ? FTaillesPossibles[static_cast<size_t>(i)] : 0;
}

// Shows the advice while the chosen length and FOptions fall short of a sufficient policy. The
// link stays visible in both cases. With a row of 24 and a text of 40 with margins of 2 and 4, the
// panel is 24 + 46 = 70 high, or 24 when the advice is hidden.
void TFrameParametreMotDePasse::MettreAJourConseil() {
  const bool visible = !EstPolitiqueMotDePasseSuffisante(TailleChoisie(), FOptions);
  NVHTMLViewerConseil->SetVisible(visible);
  if (FImageConseil) FImageConseil->SetVisible(visible);
  PanelConseil->SetHeight(PanelLienImage->Height() +
                          (visible ? NVHTMLViewerConseil->Height() + NVHTMLViewerConseil->Margins().Top() +
                                         NVHTMLViewerConseil->Margins().Bottom()
                                   : 0));
  // Last, because HauteurContenu reads the panel height set just above.
  SetHeight(HauteurContenu());
}

// Fetches the service anew at each call and throws when there is none, so the handlers can use the
// result without a null test.
RefPtr<IServiceParametresSaisieMotsDePasse> TFrameParametreMotDePasse::Service() {
  RefPtr<IServiceParametresSaisieMotsDePasse> service = FContexte->ServiceParametresSaisieMotsDePasse();
  if (!service) throw Exception(SMDPServiceAbsent);
  return service;
}

void TFrameParametreMotDePasse::SurChangementTaille(TObject*) {
  const int32_t taille = TailleChoisie();
  // Refreshed before the sending, so the advice matches the selection even if Service() throws.
  MettreAJourConseil();
  if (taille > 0) Service()->ModifierTailleMinMotDePasse(taille);
}

// Carries the clicked box into FOptions, keeps letters and mixed case consistent, then sends the
// whole set in one call. Unchecking letters while mixed case is on removes both options together.
void TFrameParametreMotDePasse::SurClicOption(TObject* ASender) {
  const auto appliquer = [this](TNVCheckBox* ACase, TypeOptionGenerationMotDePasse AOption) {
    if (ACase->Checked())
      FOptions.Include(AOption);
    else
      FOptions.Exclude(AOption);
  };
  if (ASender == CBOptionCaractereNumerique) appliquer(CBOptionCaractereNumerique, OGMDP_AvecAuMoinsUnChiffre);
  if (ASender == CBOptionCaractereSpecial) appliquer(CBOptionCaractereSpecial, OGMDP_AvecAuMoinsUnCaractereSpecial);
  if (ASender == CBOptionCaractereLettre) {
    appliquer(CBOptionCaractereLettre, OGMDP_AvecAuMoinsUneLettre);
    // Mixed case needs letters.
    if (!CBOptionCaractereLettre->Checked()) {
      // Silent, so that this correction does not start a second click and a second sending.
      CBOptionMelangerMinusculeMajuscule->SetCheckedSilently(false);
      FOptions.Exclude(OGMDP_AvecMelangeMinusculeMajuscule);
    }
  }
  if (ASender == CBOptionMelangerMinusculeMajuscule) {
    appliquer(CBOptionMelangerMinusculeMajuscule, OGMDP_AvecMelangeMinusculeMajuscule);
    // Checking mixed case brings letters with it; unchecking it leaves the letters option as it
    // was.
    if (CBOptionMelangerMinusculeMajuscule->Checked()) {
      CBOptionCaractereLettre->SetCheckedSilently(true);
      FOptions.Include(OGMDP_AvecAuMoinsUneLettre);
    }
  }
  MettreAJourConseil();
  // Compared with the stored options, so a click that ends on the same set sends nothing.
  if (!(FOptions == FContexte->ParametresSaisieMotsDePasse()->GetOptionsGenerationMotDePasse()))
    Service()->ModifierOptionsGenerationMotDePasse(FOptions);
}

void TFrameParametreMotDePasse::SurChangementDuree(TObject*) {
  // The edit holds a number that may have decimals; the fraction is dropped, so 30.9 counts as 30
  // days.
  const int32_t jours = static_cast<int32_t>(std::trunc(SpinDureeMaxMdp->Value()));
  // Typing, arrow buttons and key releases all lead here and may report the same value several
  // times; just a real change is sent.
  if (jours == FContexte->ParametresSaisieMotsDePasse()->GetDureeMaximumMotDePasse()) return;
  Service()->ModifierDureeMaximumMotDePasse(jours);
}

void TFrameParametreMotDePasse::SurToucheDuree(TObject* ASender, uint16_t&, TShiftState) {
  // Any released key lands here, even one that changes nothing; the comparison in
  // SurChangementDuree filters those.
  SurChangementDuree(ASender);
}

void TFrameParametreMotDePasse::SurChangementPolitique(TObject*) {
  const int position = CBPolitiqueExpirationMdp->ItemIndex();
  // No selection, hence no policy to send.
  if (position < 0) return;
  // The combo box was enabled by Initialiser according to the editing conditions; testing it keeps
  // a read-only frame from unlocking the age.
  SpinDureeMaxMdp->SetEnabled(position != 0 && CBPolitiqueExpirationMdp->Enabled());
  const int actuelle =
      static_cast<int>(FContexte->ParametresSaisieMotsDePasse()->GetPolitiqueChangementMotDePassePerime());
  if (position != actuelle)
    Service()->SetPolitiqueChangementMotDePassePerime(static_cast<TypePolitiqueChangementMotDePassePerime>(position));
}

// ---------------------------------------------------------------------------

TFicheParametresSecuriteMotDePasse::TFicheParametresSecuriteMotDePasse(TComponent* AOwner)
    : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(kLargeurFrameMDP);
  PanelBtn = new TNVSkinPanel(this);
  PanelBtn->SetParent(this);
  PanelBtn->SetAlign(alBottom);
  PanelBtn->SetHeight(36);
  BtnFermer = new TNVButton(this);
  BtnFermer->SetParent(PanelBtn);
  BtnFermer->SetAlign(alRight);
  BtnFermer->SetAlignWithMargins(true);
  BtnFermer->Margins().SetBounds(4, 6, 8, 6);
  BtnFermer->SetWidth(80);
  // Enter and Escape both press this button. The result is mrCancel since the changes were already
  // sent one by one by the frame.
  BtnFermer->SetModalResult(mrCancel);
  BtnFermer->SetCancel(true);
  BtnFermer->SetDefault(true);
  LBTitreTop = new TNVLabel(this);
  LBTitreTop->SetParent(this);
  LBTitreTop->SetAlign(alTop);
  LBTitreTop->SetAlignWithMargins(true);
  LBTitreTop->Margins().SetBounds(8, 8, 8, 4);
  LBTitreTop->SetWordWrap(true);
  LBTitreTop->SetAutoSize(true);
  PanelParametres = new TNVSkinPanel(this);
  PanelParametres->SetParent(this);
  PanelParametres->SetAlign(alClient);
}

// To be called before the display: without a context DoShow opens the dialog with no frame in it.
// The information object may be null, in which case the frame shows the general advice.
void TFicheParametresSecuriteMotDePasse::AffecterContexte(IContexteMotsDePasseUTI* AContexte,
                                                          IInformationApplication* AInformationApplication) {
  FContexte = RefPtr<IContexteMotsDePasseUTI>(AContexte);
  FInformationApplication = RefPtr<IInformationApplication>(AInformationApplication);
}

void TFicheParametresSecuriteMotDePasse::DoShow() {
  SetCaption(LoadResString(SMDPReglesTitre));
  BtnFermer->SetCaption(LoadResString(SMDPReglesFermer));
  LBTitreTop->SetCaption(LoadResString(SMDPReglesExplication));
  // The frame is created at the first display and kept; a later display reuses it with the values
  // it then holds.
  if (!FFrame && FContexte) {
    FFrame = TNVSkinFrame::Creer<TFrameParametreMotDePasse>(this);
    FFrame->SetAlign(alTop);
    // The fourth argument, whether the acting user may administer the base, decides if editing is
    // allowed; the frame adds its own tests on the service and the right.
    FFrame->Initialiser(PanelParametres, FContexte.get(), TUtilitaireMotDePasse::TaillesPossiblesMinMotDePasse(),
                        FContexte->ActeurAdminBasePotentiel(), FInformationApplication.get());
    SetClientWidth(FFrame->LargeurContenu());
    // Measured after the width is set and the frame filled, as both heights depend on it. A title
    // ending at 8 + 34 + 4 = 46, a frame of 270 and a button panel of 36 give 352.
    SetClientHeight(LBTitreTop->Top() + LBTitreTop->Height() + LBTitreTop->Margins().Bottom() +
                    FFrame->HauteurContenu() + PanelBtn->Height());
  }
  TNVSkinForm::DoShow();
}
