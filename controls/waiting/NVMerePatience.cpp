/*
 * Builds a wait form entirely in code and keeps it in step with an option set and three integers:
 * minimum, maximum and current value. Value changes end in Rafraichir, which updates the progress
 * bar and the taskbar; option changes go through AppliquerOptions, which shows, hides and restacks
 * the controls. DoShow and DoHide disable the other windows and give them back. A click on the
 * button only sets FInterrompu, so the running operation sees it only if messages are handled
 * meanwhile, which TraiterUnMessage does from SetValeur, Progresser and Interruption.
 */
#include "controls/waiting/NVMerePatience.h"

#include <algorithm>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVMessages.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/waiting/NVGaugeInfinie.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/Canvas.h"

using namespace forms;

namespace {

// The bounds are only starting values: alTop takes the width from the parent, and auto-size with
// word wrap derives the height from the text.
TNVLabel* NouveauLabelPatience(TComponent* AOwner, TWinControl* AParent, int ATop) {
  auto* label = new TNVLabel(AOwner);
  label->SetParent(AParent);
  label->SetAutoSize(true);
  label->SetBounds(0, ATop, 200, 16);
  label->SetAlign(alTop);
  label->SetWordWrap(true);
  return label;
}

}  // namespace

TNVMerePatience::TNVMerePatience(TComponent* AOwner, RefPtr<IDesactivateurFenetres> ADesactivateur,
                                 RefPtr<IFabriqueMerePatience> AFabrique, const GUID& AIdentifiant,
                                 const String& ACaption, TNVPatienceOptions AOptions)
    : TComposantAvecInterfaces(AOwner),
      FDesactivateur(std::move(ADesactivateur)),
      FFabrique(std::move(AFabrique)),
      FIdentifiant(AIdentifiant),
      FCaption(ACaption.empty() ? LoadResString(SPatienceTraitementEnCours) : ACaption),
      FOptions(AOptions) {
  // A disabler passed in leaves FDesactiverALAffichage false, so the first DoShow does not disable
  // the windows itself; DoHide sets the flag, and later showings do.
  if (!FDesactivateur) {
    FDesactivateur = CreerDesactivateurFenetres();
    FDesactiverALAffichage = true;
  }
  // FTaskbar stays nil when there is no main form or when it does not offer the interface, which
  // is why each use tests it.
  if (forms::TApplication* application = forms::Application())
    if (TCustomForm* principale = application->MainForm())
      Supports(static_cast<TComponent*>(principale), FTaskbar);

  // The designed form, at 96 PPI.
  SetSansBordure(true);
  SetBorderWidth(1);
  SetClientWidth(456);
  SetClientHeight(104);
  Padding().SetBounds(12, 12, 12, 12);
  FImage = new TImage(this);
  FImage->SetParent(this);
  FImage->SetBounds(12, 12, 80, 80);
  FImage->SetAlign(alLeft);
  FImage->SetStretch(true);
  PanelCtrls = new TNVSkinPanel(this);
  PanelCtrls->SetParent(this);
  PanelCtrls->SetAlign(alClient);
  PanelCtrls->SetAlignWithMargins(true);
  PanelCtrls->Margins().SetBounds(4, 0, 0, 0);
  FLabelTitre = NouveauLabelPatience(this, PanelCtrls, 0);
  FLabelTitre->SetAlignWithMargins(true);
  FLabelTitre->Margins().SetBounds(0, 0, 0, 6);
  FLabelTexteSecondaire = NouveauLabelPatience(this, PanelCtrls, 30);
  FJaugeInfinie = new TNVGaugeInfinie(this);
  FJaugeInfinie->SetParent(PanelCtrls);
  FJaugeInfinie->SetBounds(0, 50, 200, 20);
  FJaugeInfinie->SetAlign(alTop);
  FProgressBar = new TNVProgressBar(this);
  FProgressBar->SetParent(PanelCtrls);
  FProgressBar->SetBounds(0, 72, 200, 20);
  FProgressBar->SetAlign(alTop);
  FLabelPatientez = NouveauLabelPatience(this, PanelCtrls, 94);
  FLabelPatientez->SetAlignWithMargins(true);
  FLabelPatientez->Margins().SetBounds(0, 6, 0, 0);
  FBoutonInterrompre = new TNVButton(this);
  FBoutonInterrompre->SetParent(PanelCtrls);
  FBoutonInterrompre->SetBounds(100, 120, 85, 22);
  // alBottom stretches the button across the panel, so its width comes from the 100 pixel margins
  // on both sides and not from the 85 given above.
  FBoutonInterrompre->SetAlign(alBottom);
  FBoutonInterrompre->SetAlignWithMargins(true);
  FBoutonInterrompre->Margins().SetBounds(100, 0, 100, 0);

  // What the form's creation sets.
  SetDefaultMonitor(dmMainForm);
  FInterrompu = false;
  // Without a title bar there is nothing to drag the window by, so a press on the form's own
  // surface moves it.
  OnMouseDown = TMouseEvent(this, &TNVMerePatience::SurSourisEnfoncee);
  FLabelTitre->Font().SetSize(9);
  FLabelTitre->SetCaption(FCaption);
  FLabelTexteSecondaire->SetCaption(u"");
  FLabelPatientez->SetCaption(LoadResString(SPatienceVeuillezPatienter));
  FJaugeInfinie->SetCouleurFond(clWhite);
  FJaugeInfinie->SetNbImage(3);
  FJaugeInfinie->SetChangeCouleurPicture(true);
  FJaugeInfinie->SetCouleur(0x0000FF);
  // The logo, when the program's resources hold it.
  try {
    // An exception while loading leaves the picture empty and the construction goes on.
    TNVPngImage logo;
    logo.LoadFromResourceNameNoDPI(u"LogoNorvaneFairePatienter");
    FImage->Picture().SetGraphic(&logo);
  } catch (const Exception&) {
  }
  FBoutonInterrompre->SetCaption(LoadResString(SPatienceInterrompre));
  FBoutonInterrompre->OnClick = TNotifyEvent(this, &TNVMerePatience::SurClicInterrompre);
  // Runs last because it touches the gauge, the bar, the labels and the button, which must all
  // exist by then.
  AppliquerOptions();
}

TNVMerePatience::~TNVMerePatience() {
  // Marks the form as being destroyed first, so that an AppliquerOptions reached during the
  // teardown returns at once.
  Destroying();
  if (FTaskbar) FTaskbar->FinSignalement();
  delete FJaugeInfinie;
  // AppliquerOptions tests this pointer too, so it must not keep the address of the freed gauge.
  FJaugeInfinie = nullptr;
  // A form freed while it shows gives the windows back.
  if (FDesactivateur) FDesactivateur->Reactiver();
  // The factory is told last, once the windows have been given back.
  if (FFabrique) FFabrique->SurDestructionMerePatience(FIdentifiant);
}

bool TNVMerePatience::CloseQuery() {
  // Neither the keyboard nor the system menu closes a visible wait form.
  if (Visible()) return false;
  return TComposantAvecInterfaces::CloseQuery();
}

void TNVMerePatience::SurSourisEnfoncee(TObject*, TMouseButton AButton, TShiftState, int, int) {
  DeplacerAvecSouris(AButton);
}

void TNVMerePatience::SurClicInterrompre(TObject*) { FInterrompu = true; }

// Handles at most one message per call, so a click waiting behind other messages may need several
// calls before SurClicInterrompre runs.
void TNVMerePatience::TraiterUnMessage() {
  if (forms::TApplication* application = forms::Application()) {
    TMsg message{};
    application->ProcessMessage(message);
  }
}

void TNVMerePatience::AppliquerOptions() {
  if (IsDestroying() || !FJaugeInfinie) return;
  const bool infinie = FOptions.Contient(NVPOInfinie);
  if (infinie) {
    FJaugeInfinie->SetVisible(true);
    // The running state is tested so that applying the options again does not restart a moving
    // gauge.
    if (!FJaugeInfinie->EnMarche()) FJaugeInfinie->Demarrer();
  } else {
    FJaugeInfinie->SetVisible(false);
    if (FJaugeInfinie->EnMarche()) FJaugeInfinie->Arreter();
  }
  FProgressBar->SetVisible(!infinie);
  FLabelTexteSecondaire->SetVisible(FOptions.Contient(NVPOInfoSecondaire));
  FBoutonInterrompre->SetVisible(FOptions.Contient(NVPOAvecInterruption));
  // Only the removal of the number happens here; with the option set, Rafraichir writes it.
  if (!FOptions.Contient(NVPOChiffreProgression)) FProgressBar->SetCaption(u"");
  FProgressBar->SetShowPerCent(FOptions.Contient(NVPOPourcentageProgression));
  // The stacking from the top: title, secondary line, bar or gauge, then
  // "Veuillez patienter.".
  FLabelTitre->SetWordWrap(false);
  FLabelTitre->SetWordWrap(true);
  // Controls aligned to the top are ordered by their Top, so each visible one gets a larger Top
  // than the one before, and Realign then settles the layout. A title 30 high at 0 puts the next
  // control at 0 + 30 + 1 = 31; a hidden control takes no room.
  int y = 0;
  auto empiler = [&y](TControl* c) {
    if (!c->Visible()) return;
    c->SetTop(y);
    y = c->Top() + c->Height() + 1;
  };
  empiler(FLabelTitre);
  empiler(FLabelTexteSecondaire);
  empiler(FJaugeInfinie);
  empiler(FProgressBar);
  empiler(FLabelPatientez);
  PanelCtrls->Realign();
}

void TNVMerePatience::Rafraichir() {
  FProgressBar->SetMin(FValeurMin);
  FProgressBar->SetMax(FValeurMax);
  // Progress made while the form is hidden does not reach the taskbar; Afficher calls this method
  // again after Show to catch up.
  if (FTaskbar && HandleAllocated() && Visible()) {
    FTaskbar->SetProgression(FValeurMax);
    FTaskbar->SetEtat(FValeur);
  }
  // The remaining amount is worked out only when counting up: with a maximum of 100 and a value of
  // 30 the bar stands at 70. In a countdown the value is already what remains and is shown as it
  // is. The caption follows the bar's position, so it gives the same number.
  int position = FValeur;
  if (FOptions.Contient(NVPOAfficherRestant) && !FOptions.Contient(NVPODecroissant)) position = FValeurMax - FValeur;
  if (FProgressBar->Position() != position) FProgressBar->SetPosition(position);
  if (FOptions.Contient(NVPOChiffreProgression)) FProgressBar->SetCaption(IntToStr(FProgressBar->Position()));
  FProgressBar->Invalidate();
}

void TNVMerePatience::SetValeur(int32_t AValeur) {
  if (AValeur == FValeur) return;
  FValeur = AValeur;
  Rafraichir();
  // No message is handled at either limit, so setting the start or end value does not re-enter the
  // caller from here.
  if (AValeur != FValeurMin && AValeur != FValeurMax &&
      (FOptions.Contient(NVPOAvecInterruption) || FOptions.Contient(NVPOForcerProcessMessage)))
    TraiterUnMessage();
}

void TNVMerePatience::SetValeurMin(int32_t AValeur) {
  FValeurMin = AValeur;
  // Counting up starts at the minimum, so a new minimum also restarts the value; a countdown keeps
  // its value.
  if (!FOptions.Contient(NVPODecroissant)) FValeur = AValeur;
  Rafraichir();
}

void TNVMerePatience::SetValeurMax(int32_t AValeur) {
  // An unchanged maximum returns before the restart below: a countdown at 40 of 100 stays at 40
  // when 100 is set again.
  if (AValeur == FValeurMax) return;
  FValeurMax = AValeur;
  if (FOptions.Contient(NVPODecroissant)) FValeur = AValeur;
  Rafraichir();
}

void TNVMerePatience::Progresser(int32_t APas, int32_t AMaximumAjoute) {
  // A disabled bar is the mark left by Suspendre: while it lasts, steps and additions to the
  // maximum are dropped, not saved up.
  if (!FProgressBar->Enabled()) return;
  // The maximum grows before the step is limited. From 95 of 100, a step of 10 stops at 100, but
  // with 20 added to the maximum it reaches 105 of 120.
  if (AMaximumAjoute != 0) FValeurMax += AMaximumAjoute;
  if (FOptions.Contient(NVPODecroissant))
    FValeur = std::max(0, FValeur - APas);
  else
    FValeur += APas;
  // std::clamp needs its lower bound first, so the limits are put in order in case the minimum
  // exceeds the maximum.
  FValeur = std::clamp(FValeur, std::min(FValeurMin, FValeurMax), std::max(FValeurMin, FValeurMax));
  Rafraichir();
  // In endless mode the maximum does not count as the end, so reaching it does not stop the
  // additional message below.
  const bool finie = !FOptions.Contient(NVPOInfinie) && FValeur == FValeurMax;
  if (!finie && FValeur != FValeurMin &&
      (FOptions.Contient(NVPOAvecInterruption) || FOptions.Contient(NVPOForcerProcessMessage)))
    TraiterUnMessage();
  // This message is handled whatever the options, so any call that is not suspended can re-enter
  // the caller.
  TraiterUnMessage();
}

void TNVMerePatience::Initialiser(int32_t AMaximum) {
  SetValeurMax(AMaximum);
  SetValeurMin(0);
  SetValeur(0);
  // Earlier options do not survive this call; a caller that wants the button or the endless gauge
  // sets them afterwards.
  FOptions = TNVPatienceOptions();
  Afficher();
}

void TNVMerePatience::SetTitre(const String& ATexte) {
  // The old height is kept because a longer title may wrap: going from 15 to 30 pixels makes a
  // visible form 15 taller, and a shorter title shrinks it again.
  const int avant = FLabelTitre->Height();
  FLabelTitre->SetCaption(ATexte);
  if (Visible()) {
    AppliquerOptions();
    const int ecart = FLabelTitre->Height() - avant;
    if (ecart != 0) SetClientHeight(ClientHeight() + ecart);
    Invalidate();
  }
}

void TNVMerePatience::SetTexteInfo(const String& ATexte) { FLabelTexteSecondaire->SetCaption(ATexte); }

void TNVMerePatience::SetOptions(TNVPatienceOptions AOptions) {
  FOptions = AOptions;
  AppliquerOptions();
  if (Visible()) Invalidate();
}

void TNVMerePatience::Suspendre(bool ASuspendre) {
  FProgressBar->SetEnabled(!ASuspendre);
  Screen()->SetCursor(ASuspendre ? crHourGlass : crDefault);
}

void TNVMerePatience::Afficher() {
  // An interruption left from an earlier showing must not stop the new operation.
  FInterrompu = false;
  Show();
  AppliquerOptions();
  Rafraichir();
  if (FTaskbar) {
    if (FOptions.Contient(NVPOInfinie))
      FTaskbar->Demarrer();
    else
      FTaskbar->Arreter();
  }
  Invalidate();
}

void TNVMerePatience::Masquer() {
  Hide();
  if (FTaskbar) FTaskbar->FinSignalement();
}

// Once set, the answer stays true without handling more messages, until Afficher or
// NettoyerInterruption clears it.
bool TNVMerePatience::Interruption() {
  if (!FInterrompu) TraiterUnMessage();
  return FInterrompu;
}

void TNVMerePatience::DoShow() {
  TComposantAvecInterfaces::DoShow();
  CentrerSurPopupParent();
  if (FDesactiverALAffichage && FDesactivateur) FDesactivateur->Desactiver();
}

void TNVMerePatience::DoHide() {
  if (FDesactivateur) FDesactivateur->Reactiver();
  // From now on the form disables the windows itself, since a disabler supplied already active has
  // just been released.
  FDesactiverALAffichage = true;
  TComposantAvecInterfaces::DoHide();
}

void TNVMerePatience::PlacerAuPremierAffichage() {
  if (TCustomForm* active = Screen()->ActiveForm(); active && active != this) CentrerSur(active);
}

void TNVMerePatience::Paint() {
  TComposantAvecInterfaces::Paint();
  TCanvas& c = Canvas();
  // FrameRect draws with the brush, not the pen; its one pixel line fits the border width of 1 set
  // in the constructor.
  c.Brush().Color = CouleurBordure();
  c.Brush().Style = bsSolid;
  c.FrameRect(ClientRect());
}
