/*
 * Shows message boxes with a coloured title band and a frame of the same colour. Each kind sets
 * its colour, glyph and task-bar signal in Reinitialiser, which runs during creation. Afficher
 * either shows a box at once or puts it in the application-wide queue. That queue is drained by a
 * caller that shows or waits for a box, or by Executer when no box is visible. It also tracks the
 * boxes being shown, and a box's destructor withdraws it from both lists.
 */
#include "controls/dialogs/NVMessages.h"

#include <algorithm>

#include "application/information/I_InformationApplication.h"
#include "application/information/InfosVersionExecutable.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/I_MonsieurFiche.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/skin/NVSkinData.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVPath.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/graphics/DeviceContext.h"

using namespace forms;

namespace {

// Null until PileMessagesEnAttente is first called and again after Finaliser, so code that must
// not create the queue tests it directly.
TPileMessagesEnAttente* g_pileMessages = nullptr;

// The main form's task-bar notifications, when it offers them.
ITaskbarNotifications* NotificationsBarreDesTaches() {
  TCustomForm* principale = forms::Application()->MainForm();
  if (!principale) return nullptr;
  ITaskbarNotifications* notifications = nullptr;
  if (principale->QueryInterface(ITaskbarNotifications::IID, reinterpret_cast<void**>(&notifications)) != S_OK)
    return nullptr;
  return notifications;
}

}  // namespace

// Frees the pending queue at the early finalisation.
class TSingletonPileMessagesEnAttente : public TClasseFinalisable {
 public:
  // The global is emptied before the delete, so a box destroyed afterwards does not reach a dead
  // queue.
  static void Finaliser() {
    TPileMessagesEnAttente* pile = g_pileMessages;
    g_pileMessages = nullptr;
    if (pile) {
      TServicesApplication::Enlever(pile);
      delete pile;
    }
  }
};

// Without the information service the name is that of the executable minus its last extension:
// Outil.v2.exe gives Outil.v2. A name whose only dot comes first is kept whole.
String CaptionMessage(StringView AGenre) {
  String nom;
  RefPtr<IInformationApplication> information;
  if (TSingletonDictionnaireExtensions::TryGet(information) && information)
    nom = information->GetNomApplication();
  else {
    nom = ExtraireNomFichier(NomFichierExecutable());
    const size_t point = nom.rfind(u'.');
    if (point != String::npos && point > 0) nom.erase(point);
  }
  return String(AGenre) + u" - " + nom;
}

// ---------------------------------------------------------------------------

TNVCustomMessage::~TNVCustomMessage() {
  if (ITaskbarNotifications* notifications = NotificationsBarreDesTaches()) notifications->FinSignalement();
  if (g_pileMessages) g_pileMessages->Retirer(this);
}

void TNVCustomMessage::CreerElements() {
  FBandeTitre = new TNVPanelTitre(this);
  FBandeTitre->SetParent(this);
  FBandeTitre->SetAlign(alTop);
  FBandeTitre->SetAlignWithMargins(false);
  FBandeTitre->Font().SetSize(9);
  FBandeTitre->SetStyleTexte(TFontStyles{fsBold});
  FBandeTitre->SetCouleurTexte(clWhite);
  FBandeTitre->SetBouton(TNVCustomPanelTitre::kBoutonAide, false);
  FBandeTitre->SetBouton(TNVCustomPanelTitre::kBoutonConfiguration, false);
  FBandeTitre->OnAideClick = TNotifyEvent(this, &TNVCustomMessage::SurAideBande);
  if (TNVSkinData* skin = GetNVSkinData()) FBandeTitre->SetColor(static_cast<TColor>(skin->JeuxCouleurs.CouleurFoncee));
  FBandeTitre->OnMouseDown = TMouseEvent(this, &TNVCustomMessage::SurAppuiSouris);
}

// Runs through Construire, once the constructors are done and the buttons exist, so the
// Reinitialiser called here is that of the actual kind. The border width set here is the strip
// that DessinerCadre paints.
void TNVCustomMessage::CompleterCreation() {
  OnShow = TNotifyEvent(this, &TNVCustomMessage::SurAffichage);
  Reinitialiser();
  SetColor(CouleurFondPanneau());
  FRangeeBoutons->SetColor(CouleurFondPanneau());
  if (FControle) FControle->SetParentColor(true);
  SetBorderWidth(LargeurBordure());
  SetSansBordure(true);
  SetStyleElements(kSansElementsDeStyle);
  OnMouseDown = TMouseEvent(this, &TNVCustomMessage::SurAppuiSouris);
}

int TNVCustomMessage::GetHauteurEntete() {
  if (!FBandeTitre) return 0;
  return FBandeTitre->Top() + FBandeTitre->Height() + FBandeTitre->Margins().Bottom();
}

// Both are needed: the band displays the title, and AjusterDisposition measures the form's caption
// to find the least content width.
void TNVCustomMessage::SetTitre(const String& ATitre) {
  if (FBandeTitre) FBandeTitre->SetCaption(ATitre);
  SetCaption(ATitre);
}

void TNVCustomMessage::MettreAJourAide() {
  // The help button shows the form's information sheet: only with an
  // identifier and the service, its hint the sheet's title.
  if (!FBandeTitre) return;
  String titre;
  const bool aide = TitreFicheAide(IdentifiantAide(), titre);
  FBandeTitre->SetBouton(TNVCustomPanelTitre::kBoutonAide, aide);
  FBandeTitre->SetHintBoutonStandard(TNVCustomPanelTitre::kBoutonAide, titre);
}

void TNVCustomMessage::SurAideBande(TObject*) {
  if (AfficherFicheAide(IdentifiantAide())) return;
  if (OnAide) OnAide(this);
}

void TNVCustomMessage::SurAppuiSouris(TObject*, TMouseButton AButton, TShiftState, int, int) {
  DeplacerAvecSouris(AButton);
}

// The frame takes the band's colour too, so an existing window is sent WM_NCPAINT, which Dispatch
// follows with DessinerCadre. Without a handle there is nothing to repaint yet.
void TNVCustomMessage::SetCouleurTitre(TColor ACouleur) {
  if (FBandeTitre) FBandeTitre->SetColor(ACouleur);
  AccorderGlyphe();
  if (HandleAllocated()) Perform(WM_NCPAINT, 0, 0);
}

void TNVCustomMessage::SetGlyphe(const TypeInfoChar& AGlyphe) {
  if (FBandeTitre) FBandeTitre->SetGlyphe(AGlyphe);
  AccorderGlyphe();
}

void TNVCustomMessage::AccorderGlyphe() {
  // The glyph sits on the band: its background is the band's colour.
  if (TNVArdelFontImage* glyphe = FBandeTitre ? FBandeTitre->GlypheControle() : nullptr)
    glyphe->SetColor(FBandeTitre->Color());
}

void TNVCustomMessage::SurAffichage(TObject*) { FocaliserBoutonParDefaut(); }

// Fermer gets the focus only as the sole button, since the whole mask must equal 1 << 10.
// Otherwise Yes gets it if present; failing that, the focus is left as it is.
void TNVCustomMessage::FocaliserBoutonParDefaut() {
  if (FBoutons == BoutonBD(NVBFermer))
    FocaliserBouton(NVBFermer);
  else if (ContientBoutonBD(FBoutons, NVBYes))
    FocaliserBouton(NVBYes);
}

void TNVCustomMessage::SignalerBarreDesTaches(bool AConfirmation) {
  ITaskbarNotifications* notifications = NotificationsBarreDesTaches();
  if (!notifications) return;
  if (AConfirmation)
    notifications->SignalerConfirmation();
  else
    notifications->SignalerInformation();
}

void TNVCustomMessage::Dispatch(TMessage& AMessage) {
  TComposantAvecInterfaces::Dispatch(AMessage);
  if (AMessage.Msg == WM_NCPAINT) DessinerCadre();
}

// Draws in the device context of the whole window, not just its client area. With a border of 3
// the pen is 2 wide and the rectangle runs from 2, 2 to Width - 1, Height - 1.
void TNVCustomMessage::DessinerCadre() {
  if (!HandleAllocated() || !FBandeTitre) return;
  const int b = BorderWidth();
  if (b <= 0) return;
  const HDC dc = GetWindowDC(Handle());
  TCanvas c;
  c.SetHandle(dc);
  c.Brush().Style = bsClear;
  c.Pen().Style = psSolid;
  c.Pen().Color = FBandeTitre->Color();
  c.Pen().Width = std::max(1, b - 1);
  c.Rectangle(TRect{b - 1, b - 1, Width() - b + 2, Height() - b + 2});
  c.SetHandle(0);
  ReleaseDC(Handle(), dc);
}

namespace {

// A modal form above that box (a form opened from the box): the person can
// close the box only after that form, so a box waiting for it from that
// form would wait for ever.
bool FicheModaleAuDessus(TNVCustomMessage* ABoite) {
  if (!ABoite->HandleAllocated()) return false;
  for (HWND h = GetWindow(ABoite->Handle(), GW_HWNDPREV); h != 0; h = GetWindow(h, GW_HWNDPREV))
    if (FicheModaleDeFenetre(nullptr, h)) return true;
  return false;
}

}  // namespace

// A queueable box whose caller waits is shown at once if a modal form stands over the visible box.
// Any other queueable box joins the queue: without waiting the call returns immediately; with
// waiting it pumps messages until no box is visible, then shows what is still queued, oldest
// first. A box that is not queueable is shown at once, and the queue follows it.
void TNVCustomMessage::Afficher(bool AAttendre) {
  TPileMessagesEnAttente* pile = PileMessagesEnAttente();
  TNVCustomMessage* affichee = nullptr;
  if (FEmpilable && AAttendre && pile->TrouverMessageVisible(affichee) && FicheModaleAuDessus(affichee)) {
    // Shown at once, above that form.
    pile->AfficherModal(this);
    return;
  }
  if (FEmpilable) {
    pile->Empiler(this);
    if (!AAttendre) {
      FLibererApresAffichage = true;
      return;
    }
    // Another box is up: keep the application going until it closes.
    TNVCustomMessage* visible = nullptr;
    while (pile->TrouverMessageVisible(visible) && !forms::Application()->Terminated()) {
      // The visible box's own modal loop is lower on the call stack and cannot end while this loop
      // runs. A box that already has its answer is therefore hidden here; otherwise the wait would
      // not finish.
      if (visible->ModalResult() != mrNone) visible->Hide();
      forms::Application()->HandleMessage(nullptr);
    }
  } else {
    pile->AfficherModal(this);
  }
  if (!pile->FFile.empty()) pile->AfficherMessagesEnAttente();
}

// ---------------------------------------------------------------------------

TNVInformation::TNVInformation(TComponent* AOwner, TControl* AControle)
    : TNVCustomMessage(AOwner, BoutonBD(NVBFermer), CaptionMessage(LoadResString(SMsgInformation)), AControle) {}

void TNVInformation::Reinitialiser() {
  TNVCustomMessage::Reinitialiser();
  SetEmpilable(true);
  SetCouleurTitre(kCouleurTitreInformation);
  SetGlyphe(TypeInfoChar::CreateBasic(kGlypheInformation, clWhite, efsNormal, rNormal));
  SignalerBarreDesTaches(false);
}

TNVConfirmation::TNVConfirmation(TComponent* AOwner, TNVBDBoutons ABoutons, TControl* AControle)
    : TNVCustomMessage(AOwner, ABoutons, CaptionMessage(LoadResString(SMsgConfirmation)), AControle) {}

void TNVConfirmation::Reinitialiser() {
  TNVCustomMessage::Reinitialiser();
  SetCouleurTitre(kCouleurTitreConfirmation);
  SetGlyphe(TypeInfoChar::CreateBasic(kGlypheConfirmation, clWhite, efsNormal, rNormal));
  SignalerBarreDesTaches(true);
}

TNVMrFiche::TNVMrFiche(TComponent* AOwner, const String& ATitre, TControl* AControle)
    : TNVCustomMessage(AOwner, BoutonBD(NVBFermer), ATitre, AControle) {}

void TNVMrFiche::Reinitialiser() {
  TNVCustomMessage::Reinitialiser();
  SetCouleurTitre(kCouleurTitreFiche);
  SetGlyphe(TypeInfoChar::CreateBasic(kGlypheFiche, clWhite, efsNormal, rNormal));
  SignalerBarreDesTaches(false);
}

// ---------------------------------------------------------------------------

TPileMessagesEnAttente::TPileMessagesEnAttente() : TServiceNorvaneNonReentrant(false) {}

TPileMessagesEnAttente::~TPileMessagesEnAttente() = default;

// Null and a box already pending are ignored, so a box holds one place at most.
void TPileMessagesEnAttente::Empiler(TNVCustomMessage* ABoite) {
  if (ABoite && !EnAttente(ABoite)) FFile.push_back(ABoite);
}

TNVCustomMessage* TPileMessagesEnAttente::Depiler() {
  if (FFile.empty()) return nullptr;
  TNVCustomMessage* boite = FFile.front();
  FFile.pop_front();
  return boite;
}

bool TPileMessagesEnAttente::EnAttente(const TNVCustomMessage* ABoite) const {
  return std::find(FFile.begin(), FFile.end(), ABoite) != FFile.end();
}

// A pending box is removed, but a box being shown is replaced by null: each AfficherModal pops one
// entry when it ends, so erasing here would make it pop another box's entry.
void TPileMessagesEnAttente::Retirer(TNVCustomMessage* ABoite) {
  std::erase(FFile, ABoite);
  std::replace(FAffiches.begin(), FAffiches.end(), ABoite, static_cast<TNVCustomMessage*>(nullptr));
}

// Calls nest when a box is shown over another, and FAffiches is their stack, the latest at the
// back. Each push is matched by one pop, on an exception too, or a closed box would stay listed as
// shown.
void TPileMessagesEnAttente::AfficherModal(TNVCustomMessage* ABoite) {
  FAffiches.push_back(ABoite);
  try {
    ABoite->ShowModal();
  } catch (...) {
    FAffiches.pop_back();
    throw;
  }
  FAffiches.pop_back();
  // A box queued without wait belongs to nobody: it goes once closed.
  if (ABoite && ABoite->FLibererApresAffichage) ABoite->Release();
}

// The queue is read again after each box, so boxes added meanwhile are shown too. Each one leaves
// the queue before it appears, so a nested call does not show it a second time.
void TPileMessagesEnAttente::AfficherMessagesEnAttente() {
  while (TNVCustomMessage* boite = Depiler()) AfficherModal(boite);
}

// Searches from the latest box back and skips the nulls left by Retirer. ABoite is null when the
// answer is false.
bool TPileMessagesEnAttente::TrouverMessageVisible(TNVCustomMessage*& ABoite) {
  ABoite = nullptr;
  for (auto it = FAffiches.rbegin(); it != FAffiches.rend(); ++it)
    if (*it && (*it)->Visible()) {
      ABoite = *it;
      return true;
    }
  return false;
}

// Brings up the boxes queued by callers that did not wait. While one is visible nothing is done,
// which keeps them from piling up; the result is true either way.
bool TPileMessagesEnAttente::Executer() {
  TNVCustomMessage* visible = nullptr;
  if (!TrouverMessageVisible(visible)) AfficherMessagesEnAttente();
  return true;
}

// Creates the queue on first use and registers it as a service and for early finalisation, so
// later calls only return the pointer.
TPileMessagesEnAttente* PileMessagesEnAttente() {
  if (!g_pileMessages) {
    g_pileMessages = new TPileMessagesEnAttente();
    TClasseFinalisable::Recenser<TSingletonPileMessagesEnAttente>(cfFinalisationPrecoce);
    TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(g_pileMessages), dsiIdle, psiEnPremier, true);
  }
  return g_pileMessages;
}

bool MessageEnCoursDAffichage() { return g_pileMessages && g_pileMessages->MessageAffiche(); }
