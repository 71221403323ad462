/*
 * Gives forms a skin, a border and a place on screen, and keeps top-level ones inside the
 * monitor's work area. Before a form becomes visible, VisibleChanging fits it to that area, adding
 * scroll bars where it is too large. DoShow then records the mouse point and the reference form,
 * which the first WM_SHOWWINDOW needs to choose the final place. Later corrections are posted
 * messages that Dispatch handles. FAfficheeUneFois, FPointDemande and FPositionDemandee link these
 * steps: until the first display a requested position is only stored. A form given a parent loses
 * its border and minimum size and skips the placing.
 */
#include "controls/forms/NVForm.h"

#include <algorithm>

#include "controls/forms/I_MonsieurFiche.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/WinApi.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

// An owner that is the application object is replaced by the main form once there is one, so that
// the constructor finds a form to use as popup parent. Other owners, null included, are returned
// as they are.
TComponent* ProprietaireDeFiche(TComponent* AOwner) {
  forms::TApplication* application = forms::Application();
  if (AOwner && application && AOwner == static_cast<TComponent*>(application) && application->MainForm())
    return application->MainForm();
  return AOwner;
}

bool EstCentree(TPosition p) { return p == poScreenCenter || p == poMainFormCenter || p == poOwnerFormCenter; }

// Without a monitor, the screen's general work area serves instead.
TRect ZoneDuMoniteur(TMonitor* moniteur) { return moniteur ? moniteur->WorkareaRect() : Screen()->WorkAreaRect(); }

}  // namespace

TNVCustomForm::TNVCustomForm(TComponent* AOwner)
    : TComposantAvecInterfaces<TCustomForm, INVForm>(ProprietaireDeFiche(AOwner)) {
  if (auto* fiche = dynamic_cast<TCustomForm*>(Owner())) SetPopupParent(fiche);
  InitialiserSkin();
  // What the creation's end gives every form, resource or not.
  const int minimum = ScaleByPPI(100, CurrentPPI());
  // The minimum is scaled once, for the density at construction; SetParent lifts it when the form
  // is embedded.
  Constraints().SetMinHeight(minimum);
  Constraints().SetMinWidth(minimum);
}

TNVCustomForm::~TNVCustomForm() = default;

void TNVCustomForm::InitialiserSkin() {
  ApplySkinDefaults(this);
  // The form must see keys before its focused child does, or Escape would not reach KeyDown from
  // inside a field.
  SetKeyPreview(true);
  SetFormStyle(fsNormal);
  SetPosition(poDesigned);
  // These flags must be set before AppliquerBordure, which reads them to choose the border.
  FResizeable = false;
  FSansBordure = false;
  FPositionDemandee = false;
  AppliquerBordure();
  SetBorderWidth(1);
  SetAutoScroll(false);
}

void TNVCustomForm::DoCreate() {
  // Cleared before the base creation runs, so that a position requested during it or in
  // ApresCreation is kept.
  FAfficheeUneFois = false;
  FPointDemande = TPoint{};
  FBordureStyleeRetiree = false;
  TCustomForm::DoCreate();
  ApresCreation();
}

void TNVCustomForm::ClicBoutonAide(TObject* ASender) {
  if (ComponentState() & csDesigning) return;
  // The information sheet comes first; the event is raised only when the identifier is empty or
  // the service is not registered.
  if (AfficherFicheAide(FIdentifiantAide)) return;
  if (OnBoutonAideTitreClick) OnBoutonAideTitreClick(ASender);
}

bool TNVCustomForm::EstModale() { return FormState().Contains(fsModal); }

// ---- Properties

void TNVCustomForm::SetPosition(TPosition AValeur) {
  // Only poDesigned and three centred values reach the base: the default positions become
  // poDesigned, and poDesktopCenter becomes poScreenCenter. The placement code relies on this when
  // it treats a position that is not centred as designed.
  switch (AValeur) {
    case poDesigned:
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly: TCustomForm::SetPosition(poDesigned); break;
    case poDesktopCenter: TCustomForm::SetPosition(poScreenCenter); break;
    case poScreenCenter:
    case poMainFormCenter:
    case poOwnerFormCenter: TCustomForm::SetPosition(AValeur); break;
  }
}

void TNVCustomForm::AppliquerBordure() {
  // No border wins over resizeable. FMaximiser has an effect only on a resizeable form, but its
  // value is kept for a later change.
  if (FSansBordure) {
    SetBorderStyle(bsNone);
    return;
  }
  // The minimise button is never shown.
  if (FResizeable) {
    SetBorderStyle(bsSizeable);
    SetBorderIcons(FMaximiser ? TBorderIcons{biSystemMenu, biMaximize} : TBorderIcons{biSystemMenu});
  } else {
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetBorderStyle(bsSingle);
  }
}

void TNVCustomForm::SetResizeable(bool AValeur) {
  FResizeable = AValeur;
  AppliquerBordure();
}

void TNVCustomForm::SetSansBordure(bool AValeur) {
  FSansBordure = AValeur;
  AppliquerBordure();
}

void TNVCustomForm::SetMaximiser(bool AValeur) {
  FMaximiser = AValeur;
  AppliquerBordure();
}

void TNVCustomForm::SetEncadree(bool AValeur) {
  FEncadree = AValeur;
  // Makes room for the frame without reducing a larger padding: 0 becomes 2, 5 stays 5. Turning
  // the frame off leaves the padding as it is.
  if (AValeur)
    Padding().SetBounds(std::max(2, Padding().Left()), std::max(2, Padding().Top()), std::max(2, Padding().Right()),
                        std::max(2, Padding().Bottom()));
  Invalidate();
}

void TNVCustomForm::SetShowCaption(const String& AValeur) {
  if (AValeur == FShowCaption) return;
  FShowCaption = AValeur;
  Invalidate();
}

TRect TNVCustomForm::RectangleNormal() const {
  // While the form is maximised or minimised, this is the last rectangle SetBounds recorded in the
  // normal state, or the current bounds if none was recorded.
  return WindowState() == wsNormal || FRectangleNormal.IsEmpty() ? BoundsRect() : FRectangleNormal;
}

// ---- Placement

TRect TNVCustomForm::ZoneDeTravail() {
  // The popup parent's monitor comes first, then that of the active foreground form if it has a
  // window, and last the form's own. A form about to open is thus measured against the screen
  // where the user is working.
  if (TCustomForm* parent = PopupParent()) return ZoneDuMoniteur(parent->Monitor());
  TCustomForm* devant = FicheActiveAuPremierPlan(nullptr);
  if (devant && devant->HandleAllocated()) return ZoneDuMoniteur(devant->Monitor());
  return ZoneDuMoniteur(Monitor());
}

void TNVCustomForm::DeplacerDansZoneDeTravail(int X, int Y) {
  // The monitor is that of the reference form, else of the main form, else of this form. The size
  // is kept and only the corner moves: in an area from 0 to 1920, a form 400 wide asked for at X =
  // 1700 would end at 2100, so it goes to 1520.
  TCustomForm* reference = FFicheDeReference.Get();
  if (!reference && forms::Application()) reference = forms::Application()->MainForm();
  if (!reference) reference = this;
  const TRect z = ZoneDuMoniteur(reference->Monitor());
  if (X < z.Left)
    X = z.Left;
  else if (X + Width() > z.Right)
    X = z.Right - Width();
  if (Y < z.Top)
    Y = z.Top;
  else if (Y + Height() > z.Bottom)
    Y = z.Bottom - Height();
  SetBounds(X, Y, Width(), Height());
}

bool TNVCustomForm::PlacerAuPoint(TPoint P) {
  // The point (0, 0) stands for no request, here and in MemoriserContexteAffichage; a point with a
  // single zero, such as (0, 300), is valid.
  if (P.X == 0 && P.Y == 0) return false;
  DeplacerDansZoneDeTravail(P.X, P.Y);
  return true;
}

void TNVCustomForm::DemanderPosition(TPoint P) {
  if (WindowState() == wsMaximized) return;
  // Before the first display the point is only stored, for PlacerAuPremierAffichage to apply;
  // afterwards the form moves at once. A maximised form ignores the request.
  FPointDemande = P;
  FPositionDemandee = true;
  if (FAfficheeUneFois)
    PlacerAuPoint(P);
  else
    SetDefaultMonitor(dmDesktop);
}

void TNVCustomForm::CentrerSur(TCustomForm* AFiche) {
  if (Parent()) return;
  if (!AFiche && forms::Application()) AFiche = forms::Application()->MainForm();
  // Without a visible form to centre on, the work area of the form's own monitor is used.
  if (!AFiche || !AFiche->Visible()) {
    const TRect z = ZoneDuMoniteur(Monitor());
    DeplacerDansZoneDeTravail(z.Left + (z.Width() - Width()) / 2, z.Top + (z.Height() - Height()) / 2);
    return;
  }
  // A form 400 wide over one at Left 100 and 1000 wide gets 100 + (1000 - 400) / 2 = 400.
  DemanderPosition(TPoint{AFiche->Left() + (AFiche->Width() - Width()) / 2,
                          AFiche->Top() + (AFiche->Height() - Height()) / 2});
}

void TNVCustomForm::GarderSesBornes() {
  // Turns off the placement at first display only; the fit to the work area still applies.
  FBornesGardees = true;
  SetPosition(poDesigned);
}

bool TNVCustomForm::FicheDeReferenceModale() {
  TCustomForm* reference = FFicheDeReference.Get();
  if (!reference) return false;
  RefPtr<INVForm> fiche;
  // A form with INVForm answers for itself, since its EstModale may differ from the library's
  // modal state, which is read for other forms.
  if (Supports(static_cast<TComponent*>(reference), fiche)) return fiche->EstModale();
  return reference->FormState().Contains(fsModal);
}

void TNVCustomForm::PlacerAuPremierAffichage() {
  TCustomForm* reference = FFicheDeReference.Get();
  // The order of the cases matters: no reference form means centring on the main form, then comes
  // a requested position, then the recorded position and point.
  if (!reference) {
    CentrerSur(nullptr);
    return;
  }
  if (FPositionDemandee) {
    PlacerAuPoint(FPointDemande);
    return;
  }
  // Over a modal form, the main-form and owner-form positions both centre on that form,
  // poScreenCenter leaves the form where it is, and poDesigned uses the recorded point, by default
  // beside the mouse.
  if (FicheDeReferenceModale()) {
    if (FPositionAuShow == poMainFormCenter || FPositionAuShow == poOwnerFormCenter)
      CentrerSur(reference);
    else if (FPositionAuShow != poScreenCenter)
      PlacerAuPoint(FPointDemande);
    return;
  }
  // Over a form that is not modal, only a modal form is placed; others stay where they are.
  if (!FormState().Contains(fsModal)) return;
  if (EstCentree(FPositionAuShow))
    CentrerSur(reference);
  else
    PlacerAuPoint(FPointDemande);
}

void TNVCustomForm::AutoriserBarresDefilement(bool& AAutoriser) {
  if (WindowState() == wsMaximized) AAutoriser = false;
}

void TNVCustomForm::RetirerBordureStyleVCL() {
  if (!StyleElements().Contains(seBorder)) return;
  TStyleElements elements = StyleElements();
  elements.Exclude(seBorder);
  SetStyleElements(elements);
  // The wheel handlers read this flag: from here on they scroll the vertical bar themselves when
  // the base does not.
  FBordureStyleeRetiree = true;
}

TypeAjustementFiche TNVCustomForm::AjusterALaZoneDeTravail() {
  TypeAjustementFiche resultat;
  if (Parent()) return resultat;
  bool autoriser = true;
  AutoriserBarresDefilement(autoriser);
  TRect r = BoundsRect();
  // A position requested before the first display is not in the bounds yet, so the fit is worked
  // out from that point with the current size.
  if (!FAfficheeUneFois && FPositionDemandee) r = TRect{FPointDemande.X, FPointDemande.Y,
                                                         FPointDemande.X + r.Width(), FPointDemande.Y + r.Height()};
  TRect t = r;
  const TRect z = ZoneDeTravail();
  const int ppi = CurrentPPI();

  if (t.Width() > z.Width()) {
    if (autoriser) {
      RetirerBordureStyleVCL();
      // A horizontal bar takes its height from the client area, so the window grows by as much, up
      // to the area's height. The flag makes this happen once for each time the bar is added.
      if (!FBarreHorizontaleAjoutee && !HorzScrollBar().IsScrollBarVisible()) {
        t.Bottom = t.Top + std::min(z.Height(), t.Height() + GetSystemMetrics(SM_CYHSCROLL, ppi));
        FBarreHorizontaleAjoutee = true;
      }
      HorzScrollBar().SetVisible(true);
      // The range must be read before SetBounds narrows the window: it keeps the full client
      // width, say 2000 in an area of 1920, so that the hidden part can still be scrolled to.
      HorzScrollBar().SetRange(ClientWidth());
      HorzScrollBar().SetPosition(0);
    }
    t.Left = z.Left;
    t.Right = z.Right;
    resultat.Include(afGauche);
    resultat.Include(afLargeur);
  } else if (BarreHorizontaleVisible() && ClientWidth() >= HorzScrollBar().Range()) {
    MasquerBarreHorizontale();
    t = TRect{t.Left, t.Top, t.Left + Width(), t.Top + Height()};
  }

  if (t.Height() > z.Height()) {
    if (autoriser) {
      RetirerBordureStyleVCL();
      if (!FBarreVerticaleAjoutee && !VertScrollBar().IsScrollBarVisible()) {
        t.Right = t.Left + std::min(z.Width(), t.Width() + GetSystemMetrics(SM_CXVSCROLL, ppi));
        FBarreVerticaleAjoutee = true;
      }
      VertScrollBar().SetVisible(true);
      VertScrollBar().SetRange(ClientHeight());
      VertScrollBar().SetPosition(0);
    }
    t.Top = z.Top;
    t.Bottom = z.Bottom;
    resultat.Include(afHaut);
    resultat.Include(afHauteur);
  } else if (BarreVerticaleVisible() && ClientHeight() >= VertScrollBar().Range()) {
    MasquerBarreVerticale();
    t = TRect{t.Left, t.Top, t.Left + Width(), t.Top + Height()};
  }

  // Centred forms are not shifted, as their place comes from centring. For others, a right edge at
  // 2000 in an area ending at 1920 moves the form 80 to the left.
  if (!EstCentree(Position())) {
    if (t.Right > z.Right) {
      t = TRect{z.Right - t.Width(), t.Top, z.Right, t.Bottom};
      resultat.Include(afGauche);
    }
    if (t.Bottom > z.Bottom) {
      t = TRect{t.Left, z.Bottom - t.Height(), t.Right, z.Bottom};
      resultat.Include(afHaut);
    }
  }
  if (t == r) return resultat;
  // Before the first display the corrected corner replaces the stored request, or the placement to
  // come would go back to the old point.
  if ((t.Left != r.Left || t.Top != r.Top) && Position() != poScreenCenter && Position() != poMainFormCenter)
    DemanderPosition(TPoint{t.Left, t.Top});
  SetBounds(t.Left, t.Top, t.Width(), t.Height());
  Realign();
  return resultat;
}

void TNVCustomForm::PosterAjustement() {
  // Posted so that the fit runs after the current message; without a window nothing is sent, and
  // the fit made on becoming visible takes its place.
  if (HandleAllocated()) PostMessage(Handle(), WM_NV_AJUSTEMENT, 0, 0);
}

void TNVCustomForm::GarderDansZoneDeTravail() {
  if (WindowState() == wsMaximized || Parent()) return;
  const TRect z = ZoneDuMoniteur(Monitor());
  // The size is cut first: once it is no larger than the area, moving the corner is enough to
  // bring both opposite edges inside.
  const int w = std::min(Width(), z.Width());
  const int h = std::min(Height(), z.Height());
  int l = std::max(Left(), z.Left);
  int t = std::max(Top(), z.Top);
  if (l + w > z.Right) l = z.Right - w;
  if (t + h > z.Bottom) t = z.Bottom - h;
  SetBounds(l, t, w, h);
}

void TNVCustomForm::ActualiserBarresDefilement() {
  // A bar shows only while the client area is smaller than its range, so a range of 0 hides it.
  HorzScrollBar().SetVisible(ClientWidth() < HorzScrollBar().Range());
  VertScrollBar().SetVisible(ClientHeight() < VertScrollBar().Range());
}

bool TNVCustomForm::BarreHorizontaleVisible() {
  return FBarreHorizontaleAjoutee || HorzScrollBar().IsScrollBarVisible();
}

bool TNVCustomForm::BarreVerticaleVisible() { return FBarreVerticaleAjoutee || VertScrollBar().IsScrollBarVisible(); }

void TNVCustomForm::MasquerBarreHorizontale() {
  // The bar this form made room for, even when the library hid it already
  // (its range no longer above the client width).
  const bool visible = BarreHorizontaleVisible();
  FBarreHorizontaleAjoutee = false;
  // Gives back the height taken by the bar; this must come before the range is cleared, while its
  // old state is still known from the local variable.
  if (visible) SetBounds(Left(), Top(), Width(), Height() - GetSystemMetrics(SM_CYHSCROLL, CurrentPPI()));
  HorzScrollBar().SetPosition(0);
  HorzScrollBar().SetRange(0);
  HorzScrollBar().SetVisible(false);
  if (visible) Realign();
}

void TNVCustomForm::MasquerBarreVerticale() {
  // Read before the flag is cleared, because BarreVerticaleVisible counts a bar this form added
  // even if the library has hidden it.
  const bool visible = BarreVerticaleVisible();
  FBarreVerticaleAjoutee = false;
  if (visible) SetBounds(Left(), Top(), Width() - GetSystemMetrics(SM_CXVSCROLL, CurrentPPI()), Height());
  VertScrollBar().SetPosition(0);
  VertScrollBar().SetRange(0);
  VertScrollBar().SetVisible(false);
  if (visible) Realign();
}

void TNVCustomForm::DeplacerAvecSouris(TMouseButton AButton) {
  if (AButton != mbLeft) return;
  // The button press gave the mouse capture to this window; the system's move loop needs it
  // released before it can follow the mouse.
  ReleaseCapture();
  Perform(WM_SYSCOMMAND, SC_MOVE | 2, 0);
}

void TNVCustomForm::AfficherAnime(uint32_t /*AFlags*/) {
  if (Visible()) return;
  Show();
  Repaint();
}

// ---- Showing

void TNVCustomForm::VisibleChanging() {
  TCustomForm::VisibleChanging();
  // Visible still holds the old value here, so true means that the form is being hidden.
  if (Visible()) return;
  const int gauche = Left(), haut = Top();
  AvantAffichage();
  if (Parent()) return;
  // AvantAffichage may move the form; such a move becomes the requested position, so that the
  // first placement does not override it.
  if (!FAfficheeUneFois && (Left() != gauche || Top() != haut)) DemanderPosition(TPoint{Left(), Top()});
  AjusterALaZoneDeTravail();
}

void TNVCustomForm::MemoriserContexteAffichage() {
  // Without a requested point, the form's own position is remembered, with a fallback point one
  // cursor width right of the mouse: (500, 300) gives (532, 300) for a cursor of 32. With a point,
  // poDesigned makes that point win over centring.
  if (FPointDemande.X == 0 && FPointDemande.Y == 0) {
    FPositionAuShow = Position();
    const TPoint souris = GetCursorPos();
    FPointDemande = TPoint{souris.X + GetSystemMetrics(SM_CXCURSOR, CurrentPPI()), souris.Y};
  } else {
    FPositionAuShow = poDesigned;
  }
  FFicheDeReference = FicheActiveAuPremierPlan(this);
}

void TNVCustomForm::DoShow() {
  if (!Parent()) MemoriserContexteAffichage();
  // A forced closing lasts until the next show, after which CloseQuery asks again.
  FFermetureForcee = false;
  TCustomForm::DoShow();
}

void TNVCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (WindowState() == wsNormal) FRectangleNormal = BoundsRect();
}

bool TNVCustomForm::CloseQuery() {
  if (FFermetureForcee) return true;
  return TCustomForm::CloseQuery();
}

void TNVCustomForm::SetParent(TWinControl* AParent) {
  // Runs only when a form without a parent receives one, and before the base attaches it. Removing
  // the parent later does not restore the border, the position or the minimum size.
  if (AParent && !Parent()) {
    SetBorderWidth(0);
    SetPosition(poDesigned);
    SetBorderStyle(bsNone);
    SetDefaultMonitor(dmDesktop);
    Constraints().SetMinHeight(0);
    Constraints().SetMinWidth(0);
    SetBounds(0, 0, Width(), Height());
  }
  TCustomForm::SetParent(AParent);
}

void TNVCustomForm::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // The base runs first, so a key handler that sets the key to 0 keeps the form open. An embedded
  // form does not close on Escape.
  TCustomForm::KeyDown(AKey, AShift);
  if (Parent() || AKey != VK_ESCAPE) return;
  AKey = 0;
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TNVCustomForm::WndProc(TMessage& AMessage) {
  TCustomForm::WndProc(AMessage);
  if (AMessage.Msg == WM_SHOWWINDOW && !Parent()) {
    // LParam is 0 when the message comes from a call to show or hide the window, and not from its
    // owner being minimised or restored; WParam is nonzero for showing.
    if (AMessage.LParam == 0 && AMessage.WParam != 0 && !FAfficheeUneFois) {
      // Set before the placement, since DemanderPosition, which CentrerSur calls, moves the form
      // at once only when this flag is true.
      FAfficheeUneFois = true;
      if (!FBornesGardees) PlacerAuPremierAffichage();
    }
    // Posted so that the form is brought inside the area after the show or hide has finished,
    // wherever the placement left it.
    if (HandleAllocated()) PostMessage(Handle(), WM_NV_GARDERDANSZONE, 0, 0);
    AMessage.Result = 0;
  }
}

void TNVCustomForm::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_NV_GARDERDANSZONE: GarderDansZoneDeTravail(); return;
    case WM_NV_AJUSTEMENT:
      // A vertical range that no longer matches the client height is dropped first, so that the
      // fit starts again from the present height.
      if (BarreVerticaleVisible() && VertScrollBar().Range() != ClientHeight()) MasquerBarreVerticale();
      AjusterALaZoneDeTravail();
      return;
    case WM_SIZE:
      TCustomForm::Dispatch(AMessage);
      // Each change of size restarts the delay, so a series of them ends in one
      // SurFinRedimensionnement.
      FRedimensionnement.Relancer();
      return;
    case WM_TIMER:
      if (FRedimensionnement.Echu(AMessage)) {
        SurFinRedimensionnement();
        return;
      }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: TransmettreDefilement(AMessage, this, OnHorzScroll, OnVertScroll); break;
    case CM_VISIBLECHANGED: {
      TCustomForm::Dispatch(AMessage);
      if (AMessage.WParam != 0) {
        // The window exists now: its bars follow the ranges given before.
        UpdateScrollBars();
        // When Arreter returns true, the work at the end of a resize is done now and not left to
        // the timer, and it comes before the fit.
        if (FRedimensionnement.Arreter()) SurFinRedimensionnement();
        AjusterALaZoneDeTravail();
      }
      return;
    }
    default: break;
  }
  TCustomForm::Dispatch(AMessage);
}

void TNVCustomForm::SurFinRedimensionnement() {
  if (OnPostResize) OnPostResize(this);
  // The caption is aligned within the client area, so a new size requires a full repaint.
  if (!FShowCaption.empty()) Invalidate();
}

void TNVCustomForm::AdjustClientRect(TRect& ARect) {
  TCustomForm::AdjustClientRect(ARect);
}

void TNVCustomForm::AlignControls(TControl* AControl, TRect& ARect) {
  TCustomForm::AlignControls(AControl, ARect);
  // Aligning the children can change the client area or the ranges, so the bars are checked again
  // afterwards.
  if (!(ComponentState() & csDesigning)) ActualiserBarresDefilement();
}

void TNVCustomForm::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomForm::ChangeScale(M, D, AIsDpiChange);
  if (!(ComponentState() & csDesigning)) ActualiserBarresDefilement();
}

bool TNVCustomForm::DoMouseWheelDown(TShiftState AShift, TPoint AMousePos) {
  if (TCustomForm::DoMouseWheelDown(AShift, AMousePos)) return true;
  // The wheel is handled here only if the base did not use it, the styled border was removed and
  // the bar is showing; each call moves by 120.
  if (!FBordureStyleeRetiree || !VertScrollBar().IsScrollBarVisible()) return false;
  VertScrollBar().SetPosition(VertScrollBar().Position() + 120);
  return true;
}

bool TNVCustomForm::DoMouseWheelUp(TShiftState AShift, TPoint AMousePos) {
  if (TCustomForm::DoMouseWheelUp(AShift, AMousePos)) return true;
  if (!FBordureStyleeRetiree || !VertScrollBar().IsScrollBarVisible()) return false;
  VertScrollBar().SetPosition(VertScrollBar().Position() - 120);
  return true;
}

void TNVCustomForm::Paint() {
  TCustomForm::Paint();
  TCanvas& canvas = Canvas();
  if (FEncadree && FSansBordure) {
    canvas.Pen().Color = clBlack;
    canvas.Pen().Style = psSolid;
    canvas.Brush().Color = Color();
    canvas.Brush().Style = bsSolid;
    // The border width of 1 set in InitialiserSkin leaves a borderless form a client area 2
    // smaller each way, so the frame lies on its edge: 398 for a width of 400.
    canvas.Rectangle(0, 0, Width() - 2, Height() - 2);
  }
  if (!FShowCaption.empty()) {
    PreparerPoliceCaption(canvas, this);
    DessinerShowCaption(canvas, Color(), ClientRect(), FShowCaption, ShowCaptionHAlign, ShowCaptionVAlign,
                        ShowCaptionFormat, FZoneCaption);
  } else {
    // With no caption the zone is emptied, so that the place of an earlier one does not remain.
    FZoneCaption = TRect{};
  }
}

TCustomForm* TrouverFicheGlobale(StringView AName) {
  // Returns the first match in the screen's order, or null when no form has the name.
  for (int i = 0; i < Screen()->FormCount(); ++i) {
    TCustomForm* fiche = Screen()->Forms(i);
    if (CompareStringLocale(fiche->Name(), AName, true) == 0) return fiche;
  }
  return nullptr;
}
