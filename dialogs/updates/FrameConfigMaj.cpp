/*
 * Shows and edits the settings of automatic updates, and provides the dialog and the action that
 * open them. Initialiser takes the client, reads the service's state and the client's settings,
 * and fills the controls. There is no validation step: a click on a setting, or a changed hour,
 * rebuilds the full settings with LireParam and sends them to the client at once. FModeExpert,
 * fixed at construction, chooses between two sets of controls for the same settings. Whatever
 * shows or hides a control must be followed by Redisposer, which restacks the controls and
 * recomputes the height.
 */
#include "dialogs/updates/FrameConfigMaj.h"

#include <cmath>
#include <memory>

#include "application/objects/MessageSimple.h"
#include "application/winservices/ServiceControlManager.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVCheckBoxGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Times.h"
#include "listparts/editors/SaisieDuree.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

constexpr int kLargeurFrameConfigMaj = 520;
// In pixels at 96 dpi; PlacerHeure scales it.
constexpr int kEcartHeureMaj = 5;

// ATop is a rank rather than a position: controls aligned to the top stack in the order of their
// Top, so each one only needs a larger value than the one before.
TNVLabel* LibelleConfigMaj(TComponent* AOwner, TWinControl* AParent, int ATop) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetAlign(alTop);
  l->SetTop(ATop);
  l->SetAlignWithMargins(true);
  l->Margins().SetBounds(8, 6, 8, 2);
  l->SetWordWrap(true);
  l->SetAutoSize(true);
  return l;
}

TNVCheckBox* CaseConfigMaj(TComponent* AOwner, TWinControl* AParent, int ATop) {
  auto* c = new TNVCheckBox(AOwner);
  c->SetParent(AParent);
  c->SetAlign(alTop);
  c->SetTop(ATop);
  c->SetAlignWithMargins(true);
  c->Margins().SetBounds(8, 4, 8, 2);
  c->SetHeight(20);
  return c;
}

// Not aligned, unlike the controls above: here ATop is the real position inside the group box.
TNVRadioButton* RadioConfigMaj(TComponent* AOwner, TWinControl* AParent, int ATop) {
  auto* r = new TNVRadioButton(AOwner);
  r->SetParent(AParent);
  r->SetAutoSize(true);
  r->SetBounds(14, ATop, 300, 20);
  return r;
}

// ALeft is a rank among the controls aligned to the left, hence 0 and then 1000 for the two
// buttons.
TNVButton* BoutonConfigMaj(TComponent* AOwner, TWinControl* AParent, int ALeft) {
  auto* b = new TNVButton(AOwner);
  b->SetParent(AParent);
  b->SetAlign(alLeft);
  b->SetLeft(ALeft);
  b->SetAlignWithMargins(true);
  b->Margins().SetBounds(8, 6, 0, 6);
  b->SetAutoSize(true);
  return b;
}

// The room a control takes in the stack. A check box 20 high with margins of 4 and 2 counts for
// 26, a hidden control for 0.
int HauteurAvecMarges(TControl* AControle) {
  if (!AControle->Visible()) return 0;
  int h = AControle->Height();
  if (AControle->AlignWithMargins()) h += AControle->Margins().Top() + AControle->Margins().Bottom();
  return h;
}

}  // namespace

bool CtrlMajSeulsEnfonces() {
  // GetKeyState is negative while a key is down. Alt must be up, which also rules out AltGr, seen
  // by Windows as Ctrl+Alt.
  return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_MENU) >= 0;
}

// The keys are read once, while the frame is being built: they must be held down as the dialog
// opens, and releasing them later changes nothing.
TFrameConfigMaj::TFrameConfigMaj(TComponent* AOwner) : TNVSkinFrame(AOwner), FModeExpert(CtrlMajSeulsEnfonces()) {
  SetWidth(kLargeurFrameConfigMaj);
  int top = 0;
  FLabelConnecte = LibelleConfigMaj(this, this, top += 10);
  FHlAction = LibelleConfigMaj(this, this, top += 10);
  FHlAction->SetLblStyle(lHyperText);
  FHlAction->SetWordWrap(false);
  FHlAction->SetCaption(LoadResString(SDemarrerServiceMaj));
  FHlAction->SetVisible(false);
  FHlAction->OnClick = TNotifyEvent(this, &TFrameConfigMaj::HlActionClick);
  FLabelMeilleureVersion = LibelleConfigMaj(this, this, top += 10);
  FLabelMeilleureVersion->Font().SetColor(clRed);

  // Expert mode: the check box in the caption switches automatic updates on, and the radios choose
  // when. The second radio ends at 46 + 20 = 66, within the height of 72.
  FGbMajAutomatique = new TNVCheckBoxGroupBox(this);
  FGbMajAutomatique->SetParent(this);
  FGbMajAutomatique->SetAlign(alTop);
  FGbMajAutomatique->SetTop(top += 10);
  FGbMajAutomatique->SetAlignWithMargins(true);
  FGbMajAutomatique->Margins().SetBounds(8, 8, 8, 4);
  FGbMajAutomatique->SetHeight(72);
  FGbMajAutomatique->SetCaption(LoadResString(SActiverMajAutomatique));
  FRbMajHeureFixe = RadioConfigMaj(this, FGbMajAutomatique, 22);
  FRbMajHeureFixe->SetCaption(LoadResString(SMajHeureFixe));
  FRbMajDesQuePossible = RadioConfigMaj(this, FGbMajAutomatique, 46);
  FRbMajDesQuePossible->SetCaption(LoadResString(SMajDesQuePossible));

  // Simple mode with a fixed hour: one check box, with the hour beside it. FCbMajDesQuePossible
  // below replaces this panel when the hour is not fixed.
  FPanelMajHeureFixe = new TNVSkinPanel(this);
  FPanelMajHeureFixe->SetParent(this);
  FPanelMajHeureFixe->SetAlign(alTop);
  FPanelMajHeureFixe->SetTop(top += 10);
  FPanelMajHeureFixe->SetHeight(28);
  FCbMajHeureFixe = new TNVCheckBox(this);
  FCbMajHeureFixe->SetParent(FPanelMajHeureFixe);
  FCbMajHeureFixe->SetAutoSize(true);
  FCbMajHeureFixe->SetBounds(8, 4, 300, 20);
  FCbMajHeureFixe->SetCaption(LoadResString(SMajHeureFixe));

  FCbMajDesQuePossible = CaseConfigMaj(this, this, top += 10);
  FCbMajDesQuePossible->SetCaption(LoadResString(SActiverMajAutomatique));
  // Gets its caption in AfficherParam, because the text depends on the settings.
  FCbMajDemarrage = CaseConfigMaj(this, this, top += 10);

  FPanelBoutons = new TNVSkinPanel(this);
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetAlign(alTop);
  FPanelBoutons->SetTop(top += 10);
  FPanelBoutons->SetHeight(38);
  FBtnRechercherMaj = BoutonConfigMaj(this, FPanelBoutons, 0);
  FBtnRechercherMaj->SetCaption(LoadResString(SRechercherMaj));
  FBtnJournal = BoutonConfigMaj(this, FPanelBoutons, 1000);
  FBtnJournal->SetCaption(LoadResString(SVoirJournalMaj));

  // A single hour control serves both modes: it starts in the simple panel, and PlacerHeure moves
  // it to the group box in expert mode.
  FEdHeureMaj = new TNVPanelEdit(this);
  FEdHeureMaj->SetWidth(56);
  FEdHeureMaj->SetParent(FPanelMajHeureFixe);

  // Connected last, once every control that the handlers read exists.
  FGbMajAutomatique->OnCBClick() = TNotifyEvent(this, &TFrameConfigMaj::SurClicGroupe);
  FRbMajHeureFixe->OnClick = TNotifyEvent(this, &TFrameConfigMaj::SurClicRadio);
  FRbMajDesQuePossible->OnClick = TNotifyEvent(this, &TFrameConfigMaj::SurClicRadio);
  for (TNVCheckBox* c : {FCbMajHeureFixe, FCbMajDesQuePossible, FCbMajDemarrage})
    c->OnClick = TNotifyEvent(this, &TFrameConfigMaj::SurModifMajAutomatique);
  FEdHeureMaj->OnClick = TNotifyEvent(this, &TFrameConfigMaj::EdHeureMajClick);
  FBtnRechercherMaj->OnClick = TNotifyEvent(this, &TFrameConfigMaj::BtnRechercherMajClick);
  FBtnJournal->OnClick = TNotifyEvent(this, &TFrameConfigMaj::BtnJournalClick);
}

// Runs again after the service has been started from the link, so it first undoes what an earlier
// call may have hidden or disabled.
void TFrameConfigMaj::Initialiser(IClientSvcMaj* AClient) {
  FClient = RefPtr<IClientSvcMaj>(AClient);
  RefPtr<IInformationApplication> information = FClient->GetInformationApplication();
  FNomApplication = information ? information->GetNomApplication() : String();
  // Must come before GetPret is read below, so that a connection still being set up has its
  // chance.
  FClient->AttendreConnexionServiceMaj();
  FHlAction->SetVisible(false);
  FLabelConnecte->SetVisible(true);
  FBtnRechercherMaj->SetEnabled(true);
  FBtnJournal->SetEnabled(true);

  const uint32_t etat = TServiceControlManager::EtatDuServiceNT(kNomServiceMajWindows);
  // A stopped service is tested first, since it is the one case with a remedy to offer: the link
  // that starts it. The other states are judged by whether the client is ready.
  if (etat == SERVICE_STOPPED) {
    FLabelConnecte->Font().SetColor(clRed);
    FLabelConnecte->SetCaption(LoadResString(SServiceMajArrete));
    FHlAction->SetVisible(true);
  } else if (FClient->GetPret()) {
    if (!FClient->ServiceTelechargementAccessible()) {
      FLabelConnecte->Font().SetColor(static_cast<TColor>(kCouleurSansInternetSvcMaj));
      FLabelConnecte->SetCaption(Format(LoadResString(SConnecteSansInternetSvcMaj), {FNomApplication}));
    } else if (FModeExpert) {
      FLabelConnecte->Font().SetColor(clGreen);
      FLabelConnecte->SetCaption(Format(LoadResString(SConnecteSvcMaj), {FNomApplication}));
    } else {
      // A working connection needs no message in simple mode; hidden, the label takes no height
      // either.
      FLabelConnecte->SetCaption(u"");
      FLabelConnecte->SetVisible(false);
    }
  } else {
    FLabelConnecte->Font().SetColor(clRed);
    FLabelConnecte->SetCaption(Format(LoadResString(SNonConnecteSvcMaj), {FNomApplication}));
    FBtnRechercherMaj->SetEnabled(false);
    FBtnJournal->SetEnabled(false);
  }

  // Must precede the test below, which reads the FDerniereVersion set by this call.
  AfficherParam(FClient->GetParam());

  // Nothing to search for: the journal takes the search button's place.
  const bool recherche = FDerniereVersion || !FClient->GetMeilleureVersion().EstVide();
  FBtnRechercherMaj->SetVisible(recherche);
  FBtnJournal->SetLeft(recherche ? FBtnRechercherMaj->Left() + FBtnRechercherMaj->Width() + 1 : 0);

  AfficherMeilleureVersion();
  // Last, when the visibility of every control is settled.
  Redisposer();
}

void TFrameConfigMaj::AfficherMeilleureVersion() {
  const TypeVersion meilleure = FClient->GetMeilleureVersion();
  RefPtr<IInformationApplication> information = FClient->GetInformationApplication();
  // Only a strictly newer version is announced; without application information there is nothing
  // to compare with, and the label is hidden.
  if (information && meilleure > information->GetVersion()) {
    FLabelMeilleureVersion->SetCaption(
        Format(LoadResString(SMeilleureVersionSvcMaj), {TypeVersion::Create(meilleure, 4).EnChaine()}));
  } else {
    FLabelMeilleureVersion->SetCaption(u"");
  }
  FLabelMeilleureVersion->SetVisible(!FLabelMeilleureVersion->Caption().empty());
}

void TFrameConfigMaj::AfficherParam(const TypeParamClientSvcMaj& AParam) {
  // These two are kept in fields because LireParam needs them when no visible control holds them.
  FHeureFixe = AParam.OptionsMaj.Contains(osmMajHeureFixe);
  FDerniereVersion = AParam.OptionsMaj.Contains(osmDerniereVersion);
  const bool automatique = AParam.OptionsMaj.Contains(osmMajAutomatique);

  // Expert mode shows the group box and the startup box. Simple mode shows either the fixed hour
  // panel or the single check box, never both, and the startup box only with a fixed hour and the
  // latest version option.
  FGbMajAutomatique->SetVisible(FModeExpert);
  FPanelMajHeureFixe->SetVisible(!FModeExpert && FHeureFixe);
  FCbMajDesQuePossible->SetVisible(!FModeExpert && !FHeureFixe);
  FCbMajDemarrage->SetVisible(FModeExpert || (FHeureFixe && FDerniereVersion));

  // Set silently: going through the click handlers would send the client settings read from
  // controls that are only half filled.
  FGbMajAutomatique->SetCBCheckedSilently(automatique);
  FRbMajHeureFixe->SetCheckedSilently(FHeureFixe);
  FRbMajDesQuePossible->SetCheckedSilently(!FHeureFixe);
  FCbMajHeureFixe->SetCheckedSilently(automatique);
  FCbMajDesQuePossible->SetCheckedSilently(automatique);
  // Filled even when hidden, because LireParam reads this box in every mode and would otherwise
  // lose the value.
  FCbMajDemarrage->SetCheckedSilently(AParam.MajDemarrage);
  FCbMajDemarrage->SetCaption(FDerniereVersion ? Format(LoadResString(SMajChaqueDemarrage), {FNomApplication})
                                               : LoadResString(SMajChaqueConnexion));
  // In minutes since midnight, while the time functions take a fraction of a day: 390 / 1440 is
  // about 0.2708, shown as 6:30.
  FHeureMaj = AParam.HeureMaj;
  FEdHeureMaj->SetCaption(TCustomTime::FormatHeure(FHeureMaj / 1440.0));
  FEdHeureMaj->SetVisible(FModeExpert || FHeureFixe);
  AppliquerActivation();
}

void TFrameConfigMaj::AppliquerActivation() {
  if (FModeExpert) {
    const bool groupe = FGbMajAutomatique->CBChecked();
    FRbMajHeureFixe->SetEnabled(groupe);
    FRbMajDesQuePossible->SetEnabled(groupe);
    // The hour matters only when updates are automatic and the fixed hour is chosen. In simple
    // mode without a fixed hour it is hidden, so neither branch deals with it.
    FEdHeureMaj->SetEnabled(groupe && FRbMajHeureFixe->Checked());
  } else if (FHeureFixe) {
    FEdHeureMaj->SetEnabled(FCbMajHeureFixe->Checked());
  }
}

// Builds the settings from nothing: an option that is not included here is switched off at the
// client.
TypeParamClientSvcMaj TFrameConfigMaj::LireParam() const {
  TypeParamClientSvcMaj p;
  if (FModeExpert) {
    if (FRbMajHeureFixe->Checked()) p.OptionsMaj.Include(osmMajHeureFixe);
    if (FGbMajAutomatique->CBChecked()) p.OptionsMaj.Include(osmMajAutomatique);
  } else if (FHeureFixe) {
    // Kept even with the box unticked, so that switching updates off does not lose the choice of a
    // fixed hour.
    p.OptionsMaj.Include(osmMajHeureFixe);
    if (FCbMajHeureFixe->Checked()) p.OptionsMaj.Include(osmMajAutomatique);
  } else if (FCbMajDesQuePossible->Checked()) {
    p.OptionsMaj.Include(osmMajAutomatique);
  }
  // No control edits this option; it goes back as it was received.
  if (FDerniereVersion) p.OptionsMaj.Include(osmDerniereVersion);
  p.HeureMaj = FHeureMaj;
  p.MajDemarrage = FCbMajDemarrage->Checked();
  return p;
}

void TFrameConfigMaj::SurModifMajAutomatique(TObject*) {
  AppliquerActivation();
  // Before Initialiser there is no client, and a click only updates which controls are enabled.
  if (FClient) FClient->SetParam(LireParam());
}

void TFrameConfigMaj::SurClicGroupe(TObject* ASender) { SurModifMajAutomatique(ASender); }

void TFrameConfigMaj::SurClicRadio(TObject* ASender) {
  // The two radios live in the group box with nothing else that checks.
  SurModifMajAutomatique(ASender);
}

void TFrameConfigMaj::EdHeureMajClick(TObject*) {
  if (!FEdHeureMaj->Enabled()) return;
  TypeToucheDeValidation touche = tvAucune;
  double heure = FHeureMaj / 1440.0;
  String texte;
  // Without a validated entry, the caption and the stored hour stay as they are.
  if (!SaisirHeureSurControle(FEdHeureMaj, touche, heure, texte)) return;
  FEdHeureMaj->SetCaption(texte);
  // Rounded, not truncated: 6:30 may come back as 389.9999 minutes, and truncation would store
  // 389.
  const int32_t nouvelle = static_cast<int32_t>(std::lround(heure * 1440.0));
  // The same hour (typed again, or restored after a refused one): nothing to send.
  if (nouvelle == FHeureMaj) return;
  FHeureMaj = nouvelle;
  if (FClient) FClient->SetParam(LireParam());
}

void TFrameConfigMaj::BtnRechercherMajClick(TObject*) {
  if (!FClient) return;
  try {
    // On false the program goes on, perhaps with a newer version now known, so the label is read
    // again. An abort ends without a message; other errors are shown here and do not leave the
    // handler.
    if (!FClient->MettreAJour()) AfficherMeilleureVersion();
    Redisposer();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
}

void TFrameConfigMaj::BtnJournalClick(TObject*) {
  if (!FClient) return;
  RefPtr<IActionsFrameConfigMaj> actions;
  if (!TSingletonDictionnaireExtensions::TryGet(actions)) throw Exception(SActionsConfigMajAbsentes);
  std::vector<String> categories{kCategorieJournalMaj};
  int32_t position = 0;
  // Looks at the keys at the moment of the click, whatever FModeExpert says. With them down, the
  // journal gets no category and the position -1, instead of the update category at position 0.
  if (CtrlMajSeulsEnfonces()) {
    categories.clear();
    position = -1;
  }
  actions->AfficherJournal(FClient.get(), FClient->GetInformationApplication().get(), categories, position);
}

void TFrameConfigMaj::HlActionClick(TObject*) {
  RefPtr<IActionsFrameConfigMaj> actions;
  if (!TSingletonDictionnaireExtensions::TryGet(actions)) throw Exception(SActionsConfigMajAbsentes);
  actions->DemarrerServiceWindows(kNomServiceMajWindows);
  // Starting the service changes the connection, the settings and the buttons, so the whole frame
  // is read again.
  if (FClient) Initialiser(FClient.get());
}

void TFrameConfigMaj::PlacerHeure() {
  // The hour stands to the right of the control that selects the fixed hour, which differs between
  // the modes.
  TControl* repere = FModeExpert ? static_cast<TControl*>(FRbMajHeureFixe) : FCbMajHeureFixe;
  TWinControl* parent = FModeExpert ? static_cast<TWinControl*>(FGbMajAutomatique) : FPanelMajHeureFixe;
  // Changed before the position is set, because Left and Top are relative to the parent.
  if (FEdHeureMaj->Parent() != parent) FEdHeureMaj->SetParent(parent);
  // 5 pixels at 96 dpi become 10 at 192.
  const int ecart = MulDiv(kEcartHeureMaj, CurrentPPI(), 96);
  FEdHeureMaj->SetLeft(repere->Left() + repere->Width() + ecart);
  // Centre on centre, whichever of the two is taller.
  FEdHeureMaj->SetTop(repere->Top() + repere->Height() / 2 - FEdHeureMaj->Height() / 2);
}

int TFrameConfigMaj::HauteurContenu() const {
  int h = 0;
  // Holds the same controls as the list in Redisposer: one added to the stack must be in both, or
  // the frame's height will be wrong.
  for (TControl* c : std::initializer_list<TControl*>{FLabelConnecte, FHlAction, FLabelMeilleureVersion,
                                                      FGbMajAutomatique, FPanelMajHeureFixe, FCbMajDesQuePossible,
                                                      FCbMajDemarrage, FPanelBoutons})
    h += HauteurAvecMarges(c);
  return h;
}

void TFrameConfigMaj::Redisposer() {
  // Top-aligned controls stack by their top: given again in their order, far
  // apart, whatever was shown or hidden since.
  int top = 0;
  for (TControl* c : std::initializer_list<TControl*>{FLabelConnecte, FHlAction, FLabelMeilleureVersion,
                                                      FGbMajAutomatique, FPanelMajHeureFixe, FCbMajDesQuePossible,
                                                      FCbMajDemarrage, FPanelBoutons})
    c->SetTop(top += 2000);
  // The hour is not part of the stack, so it is placed apart, against its reference control.
  PlacerHeure();
  SetHeight(HauteurContenu());
}

void TFrameConfigMaj::ChangeScale(int M, int D, bool AIsDpiChange) {
  // The base class goes first: the hour is then placed from the new size of its neighbour and the
  // new resolution.
  TNVSkinFrame::ChangeScale(M, D, AIsDpiChange);
  PlacerHeure();
}

// ---------------------------------------------------------------------------

TAction_MiseAJour::TAction_MiseAJour(TComponent* AOwner) : TAction(AOwner) {
  SetCaption(LoadResString(SActionMiseAJour));
}

TNVCustomBoiteDeDialogue* CreerDialogueMiseAJour(IClientSvcMaj* AClient, TCustomForm* AOwner) {
  // Created without an owner: until the box exists, only the catch block below can free it.
  auto* frame = TNVSkinFrame::Creer<TFrameConfigMaj>(nullptr);
  TNVCustomBoiteDeDialogue* boite = nullptr;
  try {
    boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(
        AOwner, BoutonBD(NVBFermer), LoadResString(STitreDialogueMiseAJour), frame);
  } catch (...) {
    delete frame;
    throw;
  }
  // From here on, an exception in Initialiser frees the box, and with it the frame.
  std::unique_ptr<TNVCustomBoiteDeDialogue> garde(boite);
  // Makes the box the owner of the frame, which is then destroyed with it.
  boite->InsertComponent(frame);
  frame->Initialiser(AClient);
  // After Initialiser, which changes the frame's height.
  boite->AjusterDisposition(false);
  // The caller becomes the owner of the box and must delete it.
  return garde.release();
}

bool TAction_MiseAJour::Update() {
  RefPtr<IClientSvcMaj> client;
  // The action is available only while an update client is registered.
  SetEnabled(TSingletonDictionnaireExtensions::TryGet(client));
  return true;
}

bool TAction_MiseAJour::Execute() {
  RefPtr<IClientSvcMaj> client;
  // Looked up again, since the client may have gone since the last Update; false means that no
  // dialog was opened.
  if (!TSingletonDictionnaireExtensions::TryGet(client)) return false;
  // Declared after client, so the box is destroyed before this reference to the client is
  // released.
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(CreerDialogueMiseAJour(client.get(), forms::Application()->MainForm()));
  boite->ShowModal();
  return true;
}
