/*
 * Builds the pop-up's buttons and panels around one selection list, fills the list from a content,
 * shows the form and waits for a result. The list drives the form through the Sur... callbacks: a
 * size request resizes the window, a selection change enables the validating button, and an ended
 * validation closes the form. Fermer and the close handler write ModalResult, which is what
 * Montrer's loop waits on. Sizing code empties OnCanResize, and in one place OnResize too, while
 * it sets bounds, so that its own changes do not re-enter the handlers. FRectControle serves for
 * one placing and is then emptied, with a copy kept for placing again.
 */
#include "selection/popup/NVSelec.h"

#include <algorithm>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/PlacementSelec.h"

using namespace forms;

namespace {

// The designed client size and limits of the pop-up.
constexpr int32_t kLargeurClientSelec = 249;
constexpr int32_t kHauteurClientSelec = 239;
constexpr int32_t kLargeurMinSelec = 165;
constexpr int32_t kHauteurMinSelec = 50;
// The buttons' band and its buttons.
constexpr int32_t kHauteurBoutonsSelec = 22;
constexpr int32_t kLargeurBoutonSelec = 69;
constexpr int32_t kLargeurBoutonCustomSelec = 73;
constexpr int32_t kLargeurBoutonAideSelec = 20;
// The margins of the panels and the left margin of each button.
constexpr int32_t kMargeSelec = 3;
// The width of the system's icon at 96 PPI, which the caption's room counts.
constexpr int32_t kLargeurIconeSysteme = 32;
// The glyph of the help button (a question mark in a circle).
constexpr TypeCodeChar kGlypheAideSelec = 0xF059;

bool EstAlignementVertical(TAlign AAlign) { return AAlign == alTop || AAlign == alBottom; }
bool EstAlignementHorizontal(TAlign AAlign) { return AAlign == alLeft || AAlign == alRight; }

}  // namespace

// ---- Creation

TNVSelec* TNVSelec::CreateSurControle(const String& ACaption, TControl* AControle) {
  // Stays empty without a control, which CreateSurRect takes as a request for the designed place.
  TRect rect{};
  if (AControle) {
    TRect bornes = AControle->BoundsRect();
    // A control's bounds are relative to its parent, so the parent converts them; without a parent
    // they are used as screen coordinates.
    if (AControle->Parent()) {
      const TPoint haut = AControle->Parent()->ClientToScreen(bornes.TopLeft());
      bornes = TRect::Bounds(haut.X, haut.Y, bornes.Width(), bornes.Height());
    }
    rect = bornes;
  }
  return CreateSurRect(ACaption, rect);
}

TNVSelec* TNVSelec::CreateSurRect(const String& ACaption, const TRect& ARect) {
  return new TNVSelec(FicheActiveAuPremierPlan(nullptr), ACaption, 1, ARect);
}

// The controls exist before the handlers are attached, and the list comes after both, so the
// resize handlers test FListeSelec before using it. FormCreate goes last because it measures the
// buttons and the panels.
TNVSelec::TNVSelec(TComponent* AOwner, const String& ACaption, int32_t ANumeroSkin, const TRect& ARect)
    : TComposantAvecInterfaces(AOwner, ANumeroSkin) {
  Loaded();
  SetCaption(LoadResString(SSelecChoix));
  SetBorderWidth(1);
  SetClientWidth(kLargeurClientSelec);
  SetClientHeight(kHauteurClientSelec);
  Constraints().SetMinWidth(kLargeurMinSelec);
  Constraints().SetMinHeight(kHauteurMinSelec);
  SetDefaultMonitor(dmMainForm);
  SetKeyPreview(true);
  SetPosition(poDesigned);
  SetMaximiser(false);
  CreerControles();
  OnActivate = TNotifyEvent(this, &TNVSelec::NVSkinFormActivate);
  OnClose = TCloseEvent(this, &TNVSelec::NVSkinFormArrondieClose);
  OnConstrainedResize = TConstrainedResizeEvent(this, &TNVSelec::NVSkinFormConstrainedResize);
  OnDeactivate = TNotifyEvent(this, &TNVSelec::NVSkinFormArrondieDeactivate);
  OnHide = TNotifyEvent(this, &TNVSelec::NVSkinFormArrondieDeactivate);
  OnResize = TNotifyEvent(this, &TNVSelec::NVSkinFormResize);
  OnShow = TNotifyEvent(this, &TNVSelec::NVSkinFormArrondieShow);

  FRectControle = ARect;
  FSurControle = !ARect.IsEmpty();
  FListeSelec = TListeSelec::CreateStd(this, this);
  FListeSelec->PlacerDansPanel(FPanelPrincipal, 0, 0);
  // Sized by the form (its requests and the form's resizes), never stretched by the panel's anchors.
  FListeSelec->SetAnchors({akLeft, akTop});
  FPanelBoutons->SetStyleElements({});
  SetCaption(ACaption);
  FormCreate();
}

// Takes the list down explicitly while the form's panels and buttons still exist, before the base
// destructors release what the form owns.
TNVSelec::~TNVSelec() {
  // An annex that belongs to someone else survives the form.
  if (FControleAnnexe && FControleAnnexe->Owner() != this && FControleAnnexe->Parent() == this)
    FControleAnnexe->SetParent(nullptr);
  FControleAnnexe = nullptr;
  if (FListeSelec) {
    if (FOptions.Contains(cSelecDetruireContenu)) {
      // The content is detached before it is freed, so the list deleted below no longer holds it.
      if (TContenuSelec* contenu = FListeSelec->DetacherContenu()) contenu->Free();
    }
    TListeSelec* liste = FListeSelec;
    // Cleared before the delete: a callback arriving while the list goes down then meets the null
    // tests of EstValidable and SurDimensionnement.
    FListeSelec = nullptr;
    delete liste;
  }
}

void TNVSelec::CreerControles() {
  FPanelBoutons = new TPanel(this);
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetAlign(alBottom);
  FPanelBoutons->SetAlignWithMargins(true);
  FPanelBoutons->Margins().SetBounds(kMargeSelec, kMargeSelec, kMargeSelec, kMargeSelec);
  FPanelBoutons->SetHeight(kHauteurBoutonsSelec);
  FPanelBoutons->SetBevelOuter(bvNone);
  FPanelBoutons->SetParentColor(true);
  FPanelBoutons->SetShowCaption(false);

  // From the right edge: Valider, Annuler, the custom button, the help.
  auto bouton = [this](int32_t ALargeur, int32_t AGauche) {
    auto* b = new TNVButton(this);
    b->SetParent(FPanelBoutons);
    b->SetBounds(AGauche, 0, ALargeur, kHauteurBoutonsSelec);
    // Right alignment replaces the left position given above; that position just ranks the
    // buttons, the greatest being nearest the right edge. Hence the steps 1000, 900, 800 and 700,
    // which are not real places.
    b->SetAlign(alRight);
    b->SetAlignWithMargins(true);
    b->Margins().SetBounds(kMargeSelec, 0, 0, 0);
    return b;
  };
  FBoutonValider = bouton(kLargeurBoutonSelec, 1000);
  // Nothing can be validated before a content is bound; the show handler and the list's callbacks
  // enable it later through EstValidable.
  FBoutonValider->SetEnabled(false);
  FBoutonValider->OnClick = TNotifyEvent(this, &TNVSelec::BoutonValiderClick);
  FBoutonFermer = bouton(kLargeurBoutonSelec, 900);
  // Makes the Escape key press this button, so the keyboard cancels like a click.
  FBoutonFermer->SetCancel(true);
  FBoutonFermer->OnClick = TNotifyEvent(this, &TNVSelec::BoutonFermerClick);
  FBoutonCustom = bouton(kLargeurBoutonCustomSelec, 800);
  FBoutonCustom->SetCaption(LoadResString(SSelecNouveau));
  FBoutonCustom->SetVisible(false);
  FBoutonCustom->OnClick = TNotifyEvent(this, &TNVSelec::BoutonCustomClick);
  FBoutonAide = new TNVFlatBoutonImage(this);
  FBoutonAide->SetParent(FPanelBoutons);
  FBoutonAide->SetBounds(700, 0, kLargeurBoutonAideSelec, kHauteurBoutonsSelec);
  FBoutonAide->SetAlign(alRight);
  FBoutonAide->SetAlignWithMargins(true);
  FBoutonAide->Margins().SetBounds(kMargeSelec, 0, 0, 0);
  FBoutonAide->SetCursor(crHandPoint);
  FBoutonAide->SetArdelFontCode(kGlypheAideSelec, 0x00198FF3);

  FPanelPrincipal = new TNVSkinPanel(this);
  FPanelPrincipal->SetParent(this);
  FPanelPrincipal->SetAlignWithMargins(true);
  FPanelPrincipal->Margins().SetBounds(kMargeSelec, kMargeSelec, kMargeSelec, kMargeSelec);
  // Leaves room for the band and four margins, the panel's two and the band's two: 239 - 22 - 4 *
  // 3 = 205 high, and 249 - 2 * 3 = 243 wide.
  FPanelPrincipal->SetBounds(kMargeSelec, kMargeSelec, kLargeurClientSelec - 2 * kMargeSelec,
                             kHauteurClientSelec - kHauteurBoutonsSelec - 4 * kMargeSelec);
  // Follows the form by its anchors until the show handler aligns the panel to the whole client
  // area.
  FPanelPrincipal->SetAnchors({akLeft, akTop, akRight, akBottom});
}

void TNVSelec::FormCreate() {
  FBoutonFermer->SetCaption(LoadResString(SSelecAnnuler));
  FBoutonValider->SetCaption(LoadResString(SSelecValider));
  FBoutonCustom->SetCaption(String());
  FBoutonCustom->SetVisible(false);
  FBoutonAide->SetVisible(false);
  FPanelPrincipal->SetLeft(0);
  // Starts as narrow as the buttons allow: unscaled, 69 + 69 + 3 for the two buttons plus 6 of
  // panel margins ask for 147. The custom button is hidden just above, so it does not count.
  SetClientWidth(GetLargeurBoutons() + GetTailleHorsListe().cx);
  // Without a control the form keeps its designed place; otherwise it starts below and right of it.
  if (!FRectControle.IsEmpty())
    SetBounds(FRectControle.Right + kEcartPlacementSelec, FRectControle.Bottom + kEcartPlacementSelec, Width(),
              Height());
}

// ---- Running

int32_t TNVSelec::Executer(TContenuSelec* AContenu, TypeOptionsSelec AOptions,
                           const TypeOptionsListeSelec& AOptionsListe) {
  // While false, SurDimensionnement lets the list become shorter than it is, which the first
  // filling may need; once true, the list's height can no longer drop through a request.
  FInitialise = false;
  FOptions = AOptions;
  if (FOptions.Contains(cSelecResizeable)) SetResizeable(true);
  if (FListeSelec->Initialiser(AContenu, AOptionsListe)) {
    FInitialise = true;
    return Montrer();
  }
  // The options are already stored, so the close handler applies cSelecAutodetruire even to a form
  // whose list did not fill.
  Close();
  return kResultatSelecAbandon;
}

// Sizes the form to a single displayed column when there is one, then waits for the answer and
// turns it into a row number.
int32_t TNVSelec::ExecuterEnumeration(TContenuSelec* AContenu, int32_t ANbLignes, int32_t ALigneInitiale,
                                      int32_t AResultatAnnulation, TypeOptionsSelec AOptions,
                                      const TypeOptionsListeSelec& AOptionsListe, int32_t ALargeurMin) {
  FOptions = AOptions;
  // These two options would defeat a call that must return a row: the form has to close when it
  // loses the focus, and it must still exist when the checked rows are read after Montrer.
  FOptions.Exclude(cSelecResterSurPerteFocus);
  FOptions.Exclude(cSelecAutodetruire);
  FListeSelec->InitialiserAvecEnum(AContenu, ANbLignes, ALigneInitiale, AOptionsListe,
                                   std::max(FListeSelec->GetLargeurIdeale(), ClientWidth() - GetTailleHorsListe().cx));
  if (FListeSelec->GetNbColonnesAffichees() == 1) {
    const int32_t colonne = FListeSelec->GetColonnesAffichees()[0];
    const int ppi = CurrentPPI();
    // Bold is set just to measure the caption below, and the style is emptied again afterwards.
    Canvas().Font().SetStyle({fsBold});
    int32_t largeur = ALargeurMin;
    if (TInfoColonneListeSelec* info = FListeSelec->ColonneListe(colonne))
      largeur = std::max(largeur, FListeSelec->Grille()->LargeurOptimaleColonne(
                                      FListeSelec->ColonneContenuVersColonneListe(colonne), false) +
                                      info->MargeLargeurMaxCol());
    // The caption must fit too, with two borders and the icon scaled to the form's PPI. At 144 PPI
    // the icon takes 32 * 144 / 96 = 48, so a 120 pixel caption with 1 pixel borders needs 170.
    largeur = std::max(largeur, Canvas().TextWidth(Caption()) + 2 * GetSystemMetrics(SM_CXBORDER, ppi) +
                                    MulDiv(kLargeurIconeSysteme, ppi, 96));
    Canvas().Font().SetStyle({});
    FListeSelec->SetLargeurColonne(colonne, largeur, true);
    FListeSelec->Rafraichir();
    // The column's width is not the client's: the list's own extra width and the room around the
    // list are added, otherwise the column would be cut.
    SetClientWidth(largeur + FListeSelec->GetLargeurHorsColonnes() + GetTailleHorsListe().cx);
  } else {
    FListeSelec->Rafraichir();
  }
  FBoutonValider->SetDefault(true);
  if (FOptions.Contains(cSelecResizeable)) SetResizeable(true);
  FInitialise = true;
  if (Montrer() == kResultatSelecAnnule) return AResultatAnnulation;
  // Read after the form has closed but before anyone frees it. With no row checked, the answer is
  // the same as for a cancel.
  const std::vector<int32_t> cochees = FListeSelec->GetLignesCocheesParUtilisateur();
  return cochees.empty() ? AResultatAnnulation : cochees.front();
}

// Returns ModalShow's result for a modal form, 0 at once for a self-destroying one, and otherwise
// blocks here while messages keep being handled.
int32_t TNVSelec::Montrer() {
  if (FOptions.Contains(cSelecModale)) {
    SetFormStyle(fsNormal);
    return ShowModal();
  }
  Show();
  RetablirHauteurListe();
  // Must precede the loop, which reads ModalResult from this object: a form that frees itself on
  // closing cannot be waited on.
  if (FOptions.Contains(cSelecAutodetruire)) return 0;
  // The caller's own wait: the application's messages one by one until a result.
  while (ModalResult() == mrNone) {
    // Tested before each message, so that the end of the application ends the wait even though no
    // result was set.
    if (forms::Application()->Terminated()) return kResultatSelecAbandon;
    forms::Application()->HandleMessage(nullptr);
  }
  return ModalResult();
}

// The result is set before closing because the close handler turns a missing result into a cancel.
// For a modal form, setting it is enough to end ShowModal.
void TNVSelec::Fermer(int32_t AResultat) {
  SetModalResult(AResultat);
  if (!FOptions.Contains(cSelecModale)) Close();
}

// Does not resize the form: the button's width is counted at the list's next size request or when
// the minimum size is next computed. An empty action leaves the click without effect.
void TNVSelec::SetBoutonCustom(const String& ACaption, TypeActionCustom AAction) {
  FBoutonCustom->SetCaption(ACaption);
  FBoutonCustom->SetVisible(!ACaption.empty());
  FActionCustom = std::move(AAction);
}

// Without AReplacer the annex is placed when the form is shown. Passing null forgets the control,
// and the room reserved for it is given back at the next PlacerControleAnnexe.
void TNVSelec::SetControleAnnexe(TControl* AControle, TAlign AAlign, bool AReplacer) {
  FControleAnnexe = AControle;
  FAlignControleAnnexe = AControle ? AAlign : alNone;
  if (!AControle) return;
  AControle->SetParent(this);
  if (AReplacer) PlacerControleAnnexe();
}

// ---- Showing, placing, closing

void TNVSelec::PlacerAuPremierAffichage() {
  // Next to its control, Placer placed it as it showed.
  if (!FSurControle) TNVSkinForm::PlacerAuPremierAffichage();
}

void TNVSelec::AutoriserBarresDefilement(bool& AAutoriser) { AAutoriser = false; }

// Prepares each showing in a fixed order: button states, then size, then position, since the
// placing needs the final width and height.
void TNVSelec::NVSkinFormArrondieShow(TObject* /*ASender*/) {
  OnCanResize = {};
  OnResize = {};
  OnResize = TNotifyEvent(this, &TNVSelec::NVSkinFormResize);
  FBoutonValider->SetEnabled(EstValidable());
  FHauteurListeRetablie = false;
  // From here on NVSkinFormResize makes the list follow the panel; under any other alignment it
  // returns at once.
  FPanelPrincipal->SetAlign(alClient);
  const TypeOptionsListeSelec& options = FListeSelec->Options();
  // One button is enough when the list offers no way to choose (selection not coloured, no check
  // boxes, no editing by double click or pencil), when the caller asks for it, or when the list is
  // purely for editing.
  const bool seulementFermer =
      (options.Contains(cSelecSansColorierSelection) && !options.Contains(cSelecAvecCheck) &&
       !options.Contains(cSelecEditableDoubleClic) && !options.Contains(cSelecEditableCrayon)) ||
      FOptions.Contains(cSelecAvecBoutonFermer) || options.Contains(cSelecEditionPure);
  if (seulementFermer) {
    FBoutonValider->SetVisible(false);
    FBoutonFermer->SetCaption(LoadResString(SSelecFermer));
  }
  Redimensionner(true, false);
  AdapterAZoneDeTravail(FListeSelec->Height());
  Placer();
  if (auto* grille = dynamic_cast<TWinControl*>(FListeSelec->Grille())) {
    try {
      TrySetFocus(grille);
    } catch (const Exception&) {
      // A list that cannot take the focus yet is still usable with the mouse.
    }
  }
}

// The first known of these decides: the form hosting the pop-up, the monitor nearest the control,
// the form in front, then the pop-up's own monitor.
TMonitor* TNVSelec::GetMoniteur() {
  if (Parent())
    if (TCustomForm* parente = GetParentForm(Parent())) return parente->Monitor();
  if (!FRectControle.IsEmpty()) return Screen()->MonitorFromRect(FRectControle, mdNearest);
  if (TCustomForm* devant = FicheActiveAuPremierPlan(this)) return devant->Monitor();
  return Monitor();
}

TRect TNVSelec::ZoneDeTravailSelec() {
  TMonitor* moniteur = GetMoniteur();
  return moniteur ? moniteur->WorkareaRect() : Screen()->WorkAreaRect();
}

// Works once per rectangle: FRectControle is emptied at the end, so a further call leaves a form
// the user may have moved where it is.
void TNVSelec::Placer() {
  if (FRectControle.IsEmpty()) return;
  const TCanResizeEvent avant = OnCanResize;
  OnCanResize = {};
  FRectControlePlace = FRectControle;
  // Computed while FRectControle is still set, because GetMoniteur uses it to find the monitor.
  FZonePlace = ZoneDeTravailSelec();
  const TRect r = CalculerPlacementSelec(FRectControle, FZonePlace, Width(), Height());
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FRectControle = TRect{};
  OnCanResize = avant;
}

// Brings a form that overflows the bottom of the work area back inside, by shortening the list or
// by moving the form. It answers whether the form now fits, and false without trying when
// OnCanResize is empty.
bool TNVSelec::AdapterAZoneDeTravail(int32_t AHauteurMinListe) {
  if ((ComponentState() & csDesigning) || !Visible() || !FPanelPrincipal->Parent() || !FListeSelec ||
      !OnCanResize)
    return false;
  const TCanResizeEvent avant = OnCanResize;
  OnCanResize = {};
  const TRect zone = ZoneDeTravailSelec();
  bool tient = true;
  const int32_t c = BoundsRect().Bottom - zone.Bottom;
  if (c > 0) {
    // With a 200 pixel list and an overflow of 60, a minimum of 120 lets the list shrink to 140,
    // while a minimum of 150 moves the form instead. The first fitting moves in either case, as
    // FAdapteUneFois is still false.
    if (FListeSelec->Height() - c >= AHauteurMinListe && FAdapteUneFois) {
      FListeSelec->Rafraichir(FListeSelec->Height() - c);
      tient = BoundsRect().Bottom <= zone.Bottom;
    } else {
      // Moved up by c: Placer opens the form below a point just above it.
      if (FRectControle.IsEmpty())
        FRectControle = TRect::Bounds(Left() - 6, Top() - c - 6, 1, 1);
      Placer();
      // The placing may have changed the form's height, so the list is given what remains once the
      // frame, the band and the margins are taken off.
      const int32_t hauteur = Height() - GetHauteurHorsListe();
      if (FListeSelec->Height() != hauteur) FListeSelec->SetHeight(hauteur);
      tient = BoundsRect().Bottom <= zone.Bottom;
    }
  }
  OnCanResize = avant;
  FAdapteUneFois = true;
  return tient;
}

void TNVSelec::NVSkinFormArrondieClose(TObject* /*ASender*/, TCloseAction& AAction) {
  // Closed without a button, for instance by losing the focus, the form counts as cancelled; this
  // also ends Montrer's loop.
  if (ModalResult() == mrNone) SetModalResult(kResultatSelecAnnule);
  // Hidden rather than freed by default, because the waiting caller still reads the result and the
  // checked rows.
  AAction = FOptions.Contains(cSelecAutodetruire) ? caFree : caHide;
}

// Serves both the deactivation and the hide event, so one closing can reach it twice; FEnFermeture
// stops the second pass.
void TNVSelec::NVSkinFormArrondieDeactivate(TObject* /*ASender*/) {
  if (FOptions.Contains(cSelecResterSurPerteFocus) || FOptions.Contains(cSelecModale) || FEnFermeture) return;
  // The hide that closing makes comes back here.
  FEnFermeture = true;
  try {
    Close();
  } catch (...) {
    // Cleared on failure as well, otherwise later losses of focus would be ignored.
    FEnFermeture = false;
    throw;
  }
  FEnFermeture = false;
}

void TNVSelec::NVSkinFormActivate(TObject* /*ASender*/) {
  // A modal pop-up is first activated once shown.
  RetablirHauteurListe();
  // Attached on activation, after the show handler has emptied it, so the sizing done while
  // showing does not adjust the columns.
  if (FOptions.Contains(cSelecResizeable)) OnCanResize = TCanResizeEvent(this, &TNVSelec::SelecCanResize);
}

// ---- Buttons

bool TNVSelec::EstValidable() { return FListeSelec && FListeSelec->Contenu() && FListeSelec->EstValidable(); }

// The form is not closed here: the list reports the outcome to SurEtatValidation, which closes it
// on success or abort.
void TNVSelec::BoutonValiderClick(TObject* /*ASender*/) { FListeSelec->Valider(); }

void TNVSelec::BoutonFermerClick(TObject* /*ASender*/) {
  // With the validating button hidden, closing is the only moment to validate, so the list does it
  // first unless it is purely for editing. The cancelled result is still the one set last.
  if (!FListeSelec->Options().Contains(cSelecEditionPure) && !FBoutonValider->Visible()) FListeSelec->Valider();
  Fermer(kResultatSelecAnnule);
}

void TNVSelec::BoutonCustomClick(TObject* /*ASender*/) {
  if (!FActionCustom) return;
  // The grid's current cell is converted, so the action receives the content's row and column.
  const TypeCoordListeSelec cellule = FListeSelec->CoordListeVersCoordContenu(FListeSelec->Grille()->Current());
  switch (FActionCustom(cellule)) {
    case cActionMajGarderSelection:
      // The action changed the data: the list is refilled with its selection kept, or dropped in
      // the next case, and a failed refill aborts the pop-up.
      if (!FListeSelec->Actualiser(true)) Fermer(kResultatSelecAbandon);
      break;
    case cActionMajOublierSelection:
      if (!FListeSelec->Actualiser(false)) Fermer(kResultatSelecAbandon);
      break;
    default: break;
  }
}

// ---- What the list tells its owner

void TNVSelec::SurChangementSelection(IListeSelec* /*AListe*/) { FBoutonValider->SetEnabled(EstValidable()); }

// Any other state leaves the form open, so the user can correct the choice and try again.
void TNVSelec::SurEtatValidation(IListeSelec* /*AListe*/, TypeEtatValidation AEtat) {
  if (AEtat == cValidationAbort)
    Fermer(kResultatSelecAbandon);
  else if (AEtat == cValidationOk)
    Fermer(kResultatSelecOk);
}

void TNVSelec::SurModificationListe(IListeSelec* /*AListe*/, int32_t /*AGenre*/, int32_t /*ARang*/) {}

// No button can close the form or start the custom action during an edit; afterwards the
// validating button returns only if the selection allows it.
void TNVSelec::SurEditionEnCours(IListeSelec* /*AListe*/, bool AEnCours) {
  FBoutonCustom->SetEnabled(!AEnCours);
  FBoutonFermer->SetEnabled(!AEnCours);
  FBoutonValider->SetEnabled(!AEnCours && EstValidable());
}

void TNVSelec::SurDimensionnement(IListeSelec* /*AListe*/, int32_t ALargeur, int32_t AHauteur) {
  // The list can be absent here, before the constructor has stored it or once the destructor has
  // cleared it.
  if (!FListeSelec) return;
  int32_t w = std::max(ALargeur, GetLargeurBoutons());
  if (FControleAnnexe && EstAlignementVertical(FAlignControleAnnexe) && FControleAnnexe->Width() > w)
    w = FControleAnnexe->Width();
  int32_t h = AHauteur;
  // A shown list never shrinks through a request.
  if (FOptions.Contains(cSelecSansAdapterHauteurListe) || (FInitialise && FListeSelec->Height() > h))
    h = FListeSelec->Height();
  FListeSelec->SetBounds(FListeSelec->Left(), FListeSelec->Top(), w, h);
  // A hidden form just keeps the width below, and the show handler sizes the window from it.
  // Giving the list's present height as the minimum makes the fitting move the form rather than
  // cut the list.
  if (Visible()) SetTailleListe(FListeSelec->Height(), w, h);
  FLargeurListe = w;
  // An empty list is hidden when the panel has a caption, which can then be read in its place.
  FListeSelec->SetVisible(!(FListeSelec->NbLignes() == 0 && !FPanelPrincipal->Caption().empty()));
}

// ---- Sizes

int32_t TNVSelec::GetLargeurBoutons() {
  // Unscaled, 69 + 69 + 3 = 141, and 73 + 3 more with the custom button, 217 in all. The help
  // button is not counted.
  int32_t largeur = FBoutonFermer->Width() + FBoutonValider->Width() + FBoutonValider->Margins().Left();
  if (FBoutonCustom->Visible()) largeur += FBoutonCustom->Width() + FBoutonCustom->Margins().Left();
  return largeur;
}

TSize TNVSelec::GetTailleHorsListe() {
  TSize taille;
  // Without an annex and unscaled, the width outside the list is 3 + 3 = 6, and the height is 6
  // for the panel plus 22 + 6 for the band, 34.
  taille.cx = FLargeurAnnexe + FPanelPrincipal->Margins().Left() + FPanelPrincipal->Margins().Right();
  taille.cy = FHauteurAnnexe + FPanelPrincipal->Margins().Top() + FPanelPrincipal->Margins().Bottom();
  if (FPanelBoutons->Visible())
    taille.cy += FPanelBoutons->Height() + FPanelBoutons->Margins().Top() + FPanelBoutons->Margins().Bottom();
  return taille;
}

// Adds the window's frame to the room inside the client area: a window 265 wide with a client of
// 249 and 6 of margins gives 16 + 6 = 22.
int32_t TNVSelec::GetLargeurHorsListe() { return Width() - ClientWidth() + GetTailleHorsListe().cx; }

int32_t TNVSelec::GetHauteurHorsListe() { return Height() - ClientHeight() + GetTailleHorsListe().cy; }

// Width and height are set in two steps; with both events off, no handler sees the intermediate
// size.
void TNVSelec::SetTailleListe(int32_t AHauteurMin, int32_t ALargeur, int32_t AHauteur) {
  if (!FListeSelec) return;
  const TCanResizeEvent avantCanResize = OnCanResize;
  const TNotifyEvent avantResize = OnResize;
  OnCanResize = {};
  OnResize = {};
  const TSize hors = GetTailleHorsListe();
  SetClientWidth(ALargeur + hors.cx);
  SetClientHeight(AHauteur + hors.cy);
  OnCanResize = avantCanResize;
  OnResize = avantResize;
  // Comes after the handlers are restored, since the fitting gives up when OnCanResize is empty.
  AdapterAZoneDeTravail(AHauteurMin);
}

void TNVSelec::Redimensionner(bool APlacerAnnexe, bool AForcer) {
  if (APlacerAnnexe) PlacerControleAnnexe();
  const bool garder = AForcer || FOptions.Contains(cSelecSansAdapterHauteurListe);
  // Remembered for RetablirHauteurListe, which compares it with the height the list really got
  // once the window is shown.
  FHauteurListeDemandee = garder ? FListeSelec->Height() : FListeSelec->GetHauteurIdeale();
  SetTailleListe(FListeSelec->Height(), FLargeurListe, FHauteurListeDemandee);
}

void TNVSelec::RetablirHauteurListe() {
  // The window's frame is settled only once shown: the size the window system then gives the form
  // may differ from the one measured before, and a list taller than its rows would show a sliver
  // of the row past its limit. The measured height is put back, once per showing.
  if (FHauteurListeRetablie || !Visible() || !FListeSelec || FHauteurListeDemandee <= 0) return;
  // Set before the tests below, so the first call on a visible form uses up the check even when
  // nothing has to change.
  FHauteurListeRetablie = true;
  // Only a list cut at its limit of rows can show a partial row; one the user sizes is left alone.
  if (Resizeable() || FListeSelec->NbLignes() <= FListeSelec->NbLignesVisiblesMax()) return;
  // A list 208 high where 200 was asked gives 8, and the form loses those 8 pixels; a list that is
  // not too tall is left alone.
  const int32_t ecart = FListeSelec->Height() - FHauteurListeDemandee;
  if (ecart <= 0) return;
  const TCanResizeEvent avant = OnCanResize;
  OnCanResize = {};
  TRect r = TRect::Bounds(Left(), Top(), Width(), Height() - ecart);
  // Placed again for its new size, next to the same control.
  if (!FRectControlePlace.IsEmpty())
    r = CalculerPlacementSelec(FRectControlePlace, FZonePlace, r.Width(), r.Height());
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  OnCanResize = avant;
}

void TNVSelec::PlacerControleAnnexe() {
  // Reset first, so that an annex since removed no longer takes any room.
  FLargeurAnnexe = 0;
  FHauteurAnnexe = 0;
  if (!FControleAnnexe) return;
  // Measured before the alignment, which stretches the control along the form's side and would
  // falsify its size.
  FLargeurControleAnnexe = FControleAnnexe->Width();
  FHauteurControleAnnexe = FControleAnnexe->Height();
  FControleAnnexe->SetAlign(FAlignControleAnnexe);
  FControleAnnexe->SetAlignWithMargins(true);
  int32_t hauteurMin = FListeSelec->HauteurMin();
  if (EstAlignementVertical(FAlignControleAnnexe)) {
    FHauteurAnnexe =
        FHauteurControleAnnexe + FControleAnnexe->Margins().Top() + FControleAnnexe->Margins().Bottom();
  } else if (EstAlignementHorizontal(FAlignControleAnnexe)) {
    FLargeurAnnexe =
        FLargeurControleAnnexe + FControleAnnexe->Margins().Left() + FControleAnnexe->Margins().Right();
    // An annex beside the list needs its full height, so the list may not become shorter than it.
    // Above or below, the list keeps its own minimum.
    hauteurMin = FHauteurControleAnnexe;
  }
  FListeSelec->SetHauteurMin(hauteurMin);
}

void TNVSelec::NVSkinFormConstrainedResize(TObject* /*ASender*/, int& AMinWidth, int& AMinHeight,
                                           int& /*AMaxWidth*/, int& /*AMaxHeight*/) {
  if (!FListeSelec) return;
  const int32_t largeurListe = FListeSelec->LargeurMin();
  const int32_t hauteurListe = FListeSelec->HauteurMin();
  // An annex above or below competes with the list for width, and its height is already in
  // GetHauteurHorsListe. One beside it competes for height, its width being in
  // GetLargeurHorsListe, so neither is counted twice.
  if (FControleAnnexe && EstAlignementVertical(FAlignControleAnnexe)) {
    AMinWidth = std::max({FLargeurControleAnnexe, GetLargeurBoutons(), largeurListe}) + GetLargeurHorsListe();
    AMinHeight = hauteurListe + GetHauteurHorsListe();
  } else {
    AMinHeight = std::max(FHauteurControleAnnexe, hauteurListe) + GetHauteurHorsListe();
    AMinWidth = std::max(GetLargeurBoutons(), largeurListe) + GetLargeurHorsListe();
  }
}

void TNVSelec::NVSkinFormResize(TObject* /*ASender*/) {
  if (!FListeSelec || FPanelPrincipal->Align() != alClient) return;
  FListeSelec->SetBounds(FListeSelec->Left(), FListeSelec->Top(), FPanelPrincipal->ClientWidth(),
                         FPanelPrincipal->ClientHeight());
}

// Adjusts the list to the size about to be taken and neither alters nor refuses that size.
void TNVSelec::SelecCanResize(TObject* /*ASender*/, int& ANewWidth, int& ANewHeight, bool& /*AResize*/) {
  if ((ComponentState() & csDesigning) || !FInitialise || !FPanelPrincipal->Parent()) return;
  if (ANewHeight != Height()) FListeSelec->CalculerNbLignesVisibles();
  // The proposed width is the whole window's, so the frame and margins are removed first: 300 with
  // 22 outside the list leaves 278 for the columns.
  if (!FListeSelec->Options().Contains(cSansAjusterLargeurAuto))
    FListeSelec->AjusterLargeurs(ANewWidth - GetLargeurHorsListe());
}
