/*
 * Gives a bare panel its skin, its own caption, file drops and delayed resize notices. Window
 * messages drive most of it: Dispatch makes sure the skin exists before the background is erased,
 * restarts a delay on each size change and announces the end once it has run out. The caption is
 * kept here, not in the library; Paint draws it and its rectangle is kept for the inspector. A
 * flag shared by ChangeScale and Dispatch tells a scaled font from a chosen one.
 */
#include "controls/panels/NVSkinPanel.h"

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/core/Format.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/core/DepotFichiers.h"

using namespace forms;

TNVCustomSkinPanel::TNVCustomSkinPanel(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  FTransmetteur = std::make_unique<TNVTransmetteurActivation>(this);
  FNVSkinInformations->SetOnInitialiseSkinData([this](TNVSkinData* ASkinData) { SurSkinDataAttache(ASkinData); });
  PrepareStyledControl(this, kSansElementsDeStyle);
  // Dispatch turns CM_FONTCHANGED into pcfCustomized, which is why the format is set back to its
  // default at the end of the constructor.
  InitDefaultFont(&Font());
  SetColor(CouleurFondControle());
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBevelWidth(1);
  SetBorderStyle(bsNone);
  SetBorderWidth(0);
  SetParentFont(false);
  SetShowCaption(false);
  SetParentColor(true);
  // The font given above is the panel's own choice, not a custom one.
  FCaptionFormat = pcfDefault;
}

// The cursor is set before the event runs, so a handler can replace it.
bool TNVCustomSkinPanel::SurFileDragEnter(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) {
  ACursor = dcCopy;
  return OnFileDragEnter ? OnFileDragEnter(this, AShift, AMousePos, ACursor) : true;
}

bool TNVCustomSkinPanel::SurFileDrop(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) {
  ACursor = dcCopy;
  return OnFileDrop ? OnFileDrop(this, AShift, AMousePos, ACursor) : true;
}

bool TNVCustomSkinPanel::SurFileDragOver(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor,
                                         bool& /*AAfficherZone*/) {
  ACursor = dcCopy;
  return OnFileDragOver ? OnFileDragOver(this, AShift, AMousePos, ACursor) : true;
}

bool TNVCustomSkinPanel::SurFileDragLeave() { return OnFileDragLeave ? OnFileDragLeave(this) : true; }

// A null callback withdraws the panel as a target. No flag is kept here: AccepterFichiers asks the
// registry.
void TNVCustomSkinPanel::SetAccepterFichiers(bool AValeur) {
  if (!AValeur) {
    forms::EnregistrerCibleDepotFichiers(this, nullptr);
    return;
  }
  forms::EnregistrerCibleDepotFichiers(this, [this](const forms::TDepotFichiers& ADepot) {
    TDragCursor curseur = dcCopy;
    bool zone = true;
    // The lists are filled before the handlers run, so these can read them. Leaving does not touch
    // them, and the last files stay readable.
    if (ADepot.Phase != forms::TPhaseDepotFichiers::Sortie) {
      FUrlsGlissees = ADepot.Urls;
      FFichiersGlisses = ADepot.Fichiers;
    }
    switch (ADepot.Phase) {
      case forms::TPhaseDepotFichiers::Entree: return SurFileDragEnter(ADepot.Shift, ADepot.Pos, curseur);
      case forms::TPhaseDepotFichiers::Survol: return SurFileDragOver(ADepot.Shift, ADepot.Pos, curseur, zone);
      case forms::TPhaseDepotFichiers::Depot: return SurFileDrop(ADepot.Shift, ADepot.Pos, curseur);
      case forms::TPhaseDepotFichiers::Sortie: return SurFileDragLeave();
    }
    return false;
  });
}

bool TNVCustomSkinPanel::AccepterFichiers() const { return forms::EstCibleDepotFichiers(this); }

void TNVCustomSkinPanel::SurSkinDataAttache(TNVSkinData* ASkinData) {
  if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
}

TypeDicoDebug* TNVCustomSkinPanel::GetInfosDebug() {
  auto* dico = new TypeDicoDebug;
  if (!FNVSkinInformations)
    dico->AppendOrSetValueDbg(dgErreur, TexteErreurHtml(u"NVSkinInformations NIL"));
  else if (TNVSkinData* skin = FNVSkinInformations->GetNVSkinData())
    dico->AppendOrSetValueDbg(dgInfos, Format(u"<div>JeuCouleur: %s</div>", skin->JeuxCouleurs.Nom));
  else
    dico->AppendOrSetValueDbg(dgErreur, TexteErreurHtml(u"NVSkinInformations.NVSkinData NIL"));
  // This rectangle dates from the last Paint, so it is empty until the caption has been drawn
  // once.
  if (ShowCaption())
    dico->AppendOrSetValueDbg(dgInfos, u"LabelRect: " + TexteRect(FZoneCaption.Left, FZoneCaption.Top,
                                                                   FZoneCaption.Right, FZoneCaption.Bottom));
  return dico;
}

TDbgCommandList* TNVCustomSkinPanel::GetCommandesDebug() {
  auto* liste = new TDbgCommandList;
  const TDbgCommand::TCmdProc executer(this, &TNVCustomSkinPanel::ExecuterCommandeDebug);
  liste->AddCommand(u"ShowCaption := True", executer, 1, nullptr);
  liste->AddCommand(u"ShowCaption := False", executer, 0, nullptr);
  return liste;
}

void TNVCustomSkinPanel::ExecuterCommandeDebug(const TDbgCommand& ACommande) { SetShowCaption(ACommande.Tag > 0); }

// Called on WM_ERASEBKGND, it gives a skin to panels that SetParent passed over while they were
// loading or in design.
void TNVCustomSkinPanel::InitialiserSkinSiNecessaire() {
  if (!FNVSkinInformations->IsInitialized()) FNVSkinInformations->Init();
}

void TNVCustomSkinPanel::SurAvantRedimensionnement() {
  if (OnPreResize) OnPreResize(this);
}

void TNVCustomSkinPanel::SurFinRedimensionnement() {
  if (OnPostResize) OnPostResize(this);
  // The caption is placed from the client area, so a new size needs a repaint.
  if (ShowCaption()) Invalidate();
}

void TNVCustomSkinPanel::SetCaption(const String& ATexte) {
  // The library's text is cleared even when the new one is refused, so its own Paint has nothing
  // to write. With the Name Panel1, the text Panel1 leaves FCaption as it was.
  TCustomPanel::SetCaption(u"");
  if ((!Name().empty() && ATexte == Name()) || ATexte == FCaption) return;
  FCaption = ATexte;
  Invalidate();
}

void TNVCustomSkinPanel::SetCaptionFormat(TypePCaptionFormat AValeur) {
  FCaptionFormat = AValeur;
  Invalidate();
}

void TNVCustomSkinPanel::SetEnabled(bool AValeur) {
  TCustomPanel::SetEnabled(AValeur);
  if (GestionActivation) FTransmetteur->MAJActivationDesDescandants(AValeur);
}

void TNVCustomSkinPanel::SetParent(TWinControl* AParent) {
  TCustomPanel::SetParent(AParent);
  if (!(ComponentState() & (csLoading | csReading | csDesigning | csDestroying))) FNVSkinInformations->InitSiNecessaire();
}

// The flag tells Dispatch that font changes come from scaling. A destructor puts its former value
// back, so it stays right after a nested call or an exception.
void TNVCustomSkinPanel::ChangeScale(int M, int D, bool AIsDpiChange) {
  const bool avant = FMiseAEchelle;
  FMiseAEchelle = true;
  struct Remise {
    bool& f;
    bool v;
    ~Remise() { f = v; }
  } remise{FMiseAEchelle, avant};
  TCustomPanel::ChangeScale(M, D, AIsDpiChange);
}

void TNVCustomSkinPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  // A window can be created again during the control's life, but the hook runs for the first one
  // only. The flag is raised before the call, so a hook that recreates the window is not entered
  // twice.
  if (FFenetreCreee) return;
  FFenetreCreee = true;
  ApresCreationFenetre();
}

void TNVCustomSkinPanel::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_ERASEBKGND: InitialiserSkinSiNecessaire(); break;
    case WM_SIZE: {
      // Loading skips the first notice but not the delay, so the end of the resize is still
      // announced.
      const bool chargement = ComponentState() & csLoading;
      if (!chargement) SurAvantRedimensionnement();
      TCustomPanel::Dispatch(AMessage);
      FRedimensionnement.Relancer();
      return;
    }
    case WM_TIMER:
      if (FRedimensionnement.Echu(AMessage)) {
        SurFinRedimensionnement();
        return;
      }
      break;
    case CM_VISIBLECHANGED:
      TCustomPanel::Dispatch(AMessage);
      // A panel being shown does not wait for the timer: a pending delay is stopped and its end
      // announced at once.
      if (AMessage.WParam != 0 && FRedimensionnement.Arreter()) SurFinRedimensionnement();
      return;
    case CM_FONTCHANGED:
      if (!FMiseAEchelle) FCaptionFormat = pcfCustomized;
      break;
    default: break;
  }
  TCustomPanel::Dispatch(AMessage);
}

// OnPaint comes after the caption and so can draw over it. A hidden caption empties FZoneCaption,
// so ZoneCaption does not return an old place.
void TNVCustomSkinPanel::Paint() {
  TCustomPanel::Paint();
  if (ShowCaption()) {
    PreparerPoliceCaption(Canvas(), this);
    DessinerShowCaption(Canvas(), Color(), ClientRect(), FCaption, Alignment(), VerticalAlignment(), FCaptionFormat,
                        FZoneCaption);
  } else
    FZoneCaption = TRect{};
  if (OnPaint) OnPaint(this);
  if (ComponentState() & csDesigning) DrawControlDebugFrame(Canvas(), this, 3, 0, 0);
}
