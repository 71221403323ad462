/*
 * Gives frames a drawn caption, scroll bars that follow their size, and a single notification
 * after a run of resizes; the skinned frame adds skin data and life events. Dispatch drives the
 * resize part: WM_SIZE restarts a timer, and its expiry, or the frame being shown, leads to
 * SurFinRedimensionnement. In the skinned frame, TerminerCreation must be called once the object
 * is fully built, as Creer does.
 */
#include "controls/panels/NVFrame.h"

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/WinApi.h"

using namespace forms;

TNVCustomFrame::TNVCustomFrame(TComponent* AOwner) : TCustomFrame(AOwner) {
  PrepareStyledControl(this, kClientEtBordure);
  InitDefaultFont(&Font());
  SetParentColor(false);
  SetColor(CouleurFondControle());
}

void TNVCustomFrame::SurFinRedimensionnement() {
  if (OnPostResize) OnPostResize(this);
  // The caption is placed relative to the whole client area, so a new size moves it.
  if (!FShowCaption.empty()) Invalidate();
}

void TNVCustomFrame::SetShowCaption(const String& AValeur) {
  if (AValeur == FShowCaption) return;
  FShowCaption = AValeur;
  Invalidate();
}

void TNVCustomFrame::DessinerCaption(TCanvas& ACanvas) {
  if (FShowCaption.empty()) {
    // Without a caption the zone is emptied, so that ZoneCaption does not return the place of a
    // former text.
    FZoneCaption = TRect{};
    return;
  }
  PreparerPoliceCaption(ACanvas, this);
  DessinerShowCaption(ACanvas, Color(), ClientRect(), FShowCaption, ShowCaptionHAlign, ShowCaptionVAlign,
                      ShowCaptionFormat, FZoneCaption);
}

void TNVCustomFrame::PaintWindow(TCanvas& ACanvas) {
  TCustomFrame::PaintWindow(ACanvas);
  DessinerCaption(ACanvas);
}

void TNVCustomFrame::ActualiserBarresDefilement() {
  if (ComponentState() & csDesigning) return;
  // The comparison is strict: for a range of 400, a width of 399 shows the bar and a width of 400
  // hides it.
  HorzScrollBar().SetVisible(Width() < HorzScrollBar().Range());
  VertScrollBar().SetVisible(Height() < VertScrollBar().Range());
}

void TNVCustomFrame::AdjustClientRect(TRect& ARect) { TCustomFrame::AdjustClientRect(ARect); }

void TNVCustomFrame::AlignControls(TControl* AControl, TRect& ARect) {
  TCustomFrame::AlignControls(AControl, ARect);
  ActualiserBarresDefilement();
}

void TNVCustomFrame::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomFrame::ChangeScale(M, D, AIsDpiChange);
  ActualiserBarresDefilement();
}

void TNVCustomFrame::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_SIZE:
      TCustomFrame::Dispatch(AMessage);
      FRedimensionnement.Relancer();
      return;
    case WM_TIMER:
      // A timer message that is not the resize timer's goes on to the inherited Dispatch.
      if (FRedimensionnement.Echu(AMessage)) {
        SurFinRedimensionnement();
        return;
      }
      break;
    case WM_HSCROLL:
    // The events come in addition to the scrolling: the message still reaches the inherited
    // Dispatch below.
    case WM_VSCROLL: TransmettreDefilement(AMessage, this, OnHorzScroll, OnVertScroll); break;
    case CM_VISIBLECHANGED:
      TCustomFrame::Dispatch(AMessage);
      // A frame being shown does not wait for the timer: if Arreter reports a pending resize, it
      // is completed at once, and only once since the timer is stopped.
      if (AMessage.WParam != 0 && FRedimensionnement.Arreter()) SurFinRedimensionnement();
      return;
    default: break;
  }
  TCustomFrame::Dispatch(AMessage);
}

// ---------------------------------------------------------------------------

TNVSkinFrame::TNVSkinFrame(TComponent* AOwner) : TAvecSkinnable(AOwner) { Construire(); }

TNVSkinFrame::TNVSkinFrame(TComponent* AOwner, TNVSkinData* ASkinData) : TAvecSkinnable(AOwner) {
  // Construire installs the skin callback first, so that attaching the data below can already
  // reach OnPostInitSkinData.
  Construire();
  FNVSkinInformations->SetNVSkinData(ASkinData);
}

void TNVSkinFrame::TerminerCreation() {
  if (FCreationTerminee) return;
  // Set before the calls, so a nested call, or one made after an exception in them, does not run
  // the creation's end again.
  FCreationTerminee = true;
  ApresCreationFrame();
  if (OnCreate) OnCreate();
}

void TNVSkinFrame::Construire() {
  SetName(u"");
  FNVSkinInformations->SetOnInitialiseSkinData([this](TNVSkinData* ASkinData) {
    if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
  });
}

TNVSkinFrame::~TNVSkinFrame() {
  // At this point the derived class's part is already destroyed; a handler can rely only on what
  // this class and its bases hold.
  if (OnDestroy) OnDestroy();
}

void TNVSkinFrame::SurShowingChanged() {
  if (OnShowingChanged) OnShowingChanged();
}

void TNVSkinFrame::SetParent(TWinControl* AParent) {
  TNVFrame::SetParent(AParent);
  if (!(ComponentState() & (csLoading | csDesigning | csDestroying))) FNVSkinInformations->InitSiNecessaire();
}

void TNVSkinFrame::Loaded() {
  TNVFrame::Loaded();
  if (OnLoaded) OnLoaded();
}

void TNVSkinFrame::Dispatch(TMessage& AMessage) {
  TNVFrame::Dispatch(AMessage);
  if (AMessage.Msg == CM_SHOWINGCHANGED) SurShowingChanged();
}
