/*
 * Shows an HTML document in a scrolling window and lets the user select, follow links, fill in
 * fields and zoom. New HTML goes through DocumentChanged and Reload to Relayout, which measures it
 * on an off-screen canvas and sizes the inner zone; that zone paints through DessinerZone and
 * sends its mouse events back here. Work that can wait for a burst to end goes through window
 * timers. Hover, link, editor and debugger states are plain pointers to the document's nodes, so
 * they must be dropped when the document changes.
 */
#include "controls/html/NVHTMLViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "application/information/I_InformationApplication.h"
#include "application/settings/OptionsLibrairies.h"
#include "controls/html/I_HTMLDebug.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/OuvertureShell.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/ListBox.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/RichEdit.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

namespace {
// The ids also index kDelaisTimers and FTimers, and both Dispatch and the destructor count on the
// range 1 to 6; a new timer needs all of these extended.
enum : int {
  kTimerTaille = 1,
  kTimerFocusEditeur = 2,
  kTimerZoom = 3,
  kTimerAjout = 4,
  kTimerSurvol = 5,
  kTimerDefilement = 6,
};
// Delays in milliseconds, by timer id; entry 0 is a filler because ids start at 1.
constexpr unsigned kDelaisTimers[7] = {0, 50, 50, 500, 50, 200, 500};
constexpr int kPasFleches = 10;

bool TexteNonBlanc(StringView t) {
  // Spaces, tabs and line breaks count as blank, being at or below U+0020; a non-breaking space
  // (U+00A0) counts as text.
  return std::any_of(t.begin(), t.end(), [](char16_t c) { return c > u' '; });
}

// The nearest of the node and its ancestors whose attribute is not empty.
THtmlContent* PorteurAttribut(THtmlContent* n, String THtmlContent::*attribut) {
  // The search starts at the node itself, so an attribute set on an outer element also serves the
  // text inside it. A null node gives null.
  for (; n; n = n->FParent)
    if (!(n->*attribut).empty()) return n;
  return nullptr;
}

// The nodes under a point, for the hit-test events.
struct NoeudsAuPoint {
  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> inlines;
  NoeudsAuPoint(THtmlDocument& d, TPoint p) { d.GetContentsAt(p, blocs, inlines); }
};
}  // namespace

void TrierListTxtInfo(TListTxtInfo& AListe) {
  // Reading order: by top, then by left. Fragments at (top 10, left 50), (10, 5) and (30, 0) come
  // out as (10, 5), (10, 50), (30, 0). DessinerSurcouches and GetSelectedText compare neighbours
  // and depend on this order.
  std::stable_sort(AListe.begin(), AListe.end(), [](const TRectTextInfo& a, const TRectTextInfo& b) {
    if (a.FTxtRect.Top != b.FTxtRect.Top) return a.FTxtRect.Top < b.FTxtRect.Top;
    return a.FTxtRect.Left < b.FTxtRect.Left;
  });
}

// ---------------------------------------------------------------------------
// TNVZoneDocumentHtml

TNVZoneDocumentHtml::TNVZoneDocumentHtml(TComponent* AOwner) : TNVDrawingZone(AOwner) { SetUseBuffer(false); }

void TNVZoneDocumentHtml::Draw() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = Color();
  c.Font() = Font();
  // The clip is filled before the handler draws, so a document that is not ready leaves a plain
  // background rather than old pixels.
  c.FillRect(c.ClipRect());
  if (OnCustomDraw) OnCustomDraw(this, c, DrawContexts);
}

void TNVZoneDocumentHtml::Dispatch(TMessage& m) {
  if (m.Msg == CM_MOUSELEAVE)
    if (auto* v = dynamic_cast<TNVCustomHTMLViewer*>(Parent())) {
      // The negative point tells ChangerCurseur to skip the NodeOnCustomCursor event, as no node
      // lies under a pointer that has left.
      v->ChangerCurseur(crDefault, {-1, -1});
      v->LacherSurvol();
      if (v->FHotLink) {
        v->FHotLink = nullptr;
        Invalidate();
      }
    }
  TNVDrawingZone::Dispatch(m);
}

// ---------------------------------------------------------------------------
// TNVCustomHTMLViewer

TNVCustomHTMLViewer::TNVCustomHTMLViewer(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FDocument(std::make_unique<THtmlDocument>()), FBuffer(1, 1, pf32bit) {
  // Relayout decides the scroll range itself, so the automatic one is turned off.
  SetAutoScroll(false);
  FZone = new TNVZoneDocumentHtml(this);
  FZone->SetParent(this);
  FZone->OnCustomDraw = TNVCustomDrawEvent(this, &TNVCustomHTMLViewer::DessinerZone);
  FZone->OnMouseDown = TMouseEvent(this, &TNVCustomHTMLViewer::ZoneMouseDown);
  FZone->OnMouseMove = TMouseMoveEvent(this, &TNVCustomHTMLViewer::ZoneMouseMove);
  FZone->OnMouseUp = TMouseEvent(this, &TNVCustomHTMLViewer::ZoneMouseUp);
  FZone->OnHintText = TNVHintTextEvent(this, &TNVCustomHTMLViewer::ZoneHint);
  VertScrollBar().SetTracking(true);
  HorzScrollBar().SetVisible(false);
  SetShowHint(true);
  InitDefaultFont(&Font());
  InitDefaultFont(&FBuffer.Canvas().Font());
  SetTabStop(false);
  JeuCouleurDocument = JeuCouleursStandard(jcNeutre);
  // FMenu stays null in the designer, which is why code outside the menu's own handlers tests it
  // first.
  if (!(ComponentState() & csDesigning)) CreerMenu();
  SetBounds(Left(), Top(), 185, 41);
}

TNVCustomHTMLViewer::~TNVCustomHTMLViewer() {
  // The debugger goes first, while the document whose nodes it shows still exists.
  FermerDebugger();
  for (int id = 1; id <= 6; ++id) ArreterTimer(id);
  FHotLink = nullptr;
  FPressedInput = nullptr;
  FHoverNode = nullptr;
  FLastNode = FOverNode = FOutNode = nullptr;
}

TypeDrawOptions TNVCustomHTMLViewer::DrawOptions(bool ACalcSize) const {
  // Its text in points at the viewer's own density, which may differ from the main form's.
  FDocument->PPIEcran = CurrentPPI();
  // Measuring and painting share these options and differ by doCalcSize alone; an option given to
  // one but not the other would let the painted text drift from the measured size.
  TypeDrawOptions o{doViewerMode};
  if (ACalcSize) o.Include(doCalcSize);
  if (!HTMLFontSize) o.Include(doForceFontSize);
  if (CompactMode) o.Include(doCompactMode);
  return o;
}

TCanvas& TNVCustomHTMLViewer::GetDrawCanvas() { return FZone->Canvas(); }

bool TNVCustomHTMLViewer::SetHTML(StringView AText) {
  FDocument->SetHTMLString(AText);
  return DocumentChanged();
}

bool TNVCustomHTMLViewer::DocumentChanged() {
  // The debugger shows the elements of the former document.
  FermerDebugger();
  FNoeudParents = nullptr;
  if (FMenu) {
    FMenu->Items()->Items(0)->SetChecked(false);
    FMenu->Items()->Items(1)->SetChecked(false);
  }
  FContoursBlocs = FContoursInlines = false;
  // Set to null directly, not through LacherSurvol, which writes into the node: SetHTML has
  // already replaced the document's content by now, so the old node may be gone.
  FHoverNode = nullptr;
  FHotLink = nullptr;
  FPressedInput = nullptr;
  FLastNode = FOverNode = FOutNode = nullptr;
  Defiler(0);
  // The class decoder has to be in place before the document is prepared.
  FDocument->OnDecodeClass = OnDecodeClass;
  // The result is only kept for the caller. Reload and OnDocumentLoaded run either way, and
  // Relayout has its own branch for a document that is not ready.
  const bool prepare = FDocument->PrepareDocument();
  Reload();
  if (OnDocumentLoaded) OnDocumentLoaded(this);
  return prepare;
}

bool TNVCustomHTMLViewer::AppendHTML(StringView AText) {
  if (!FDocument->AppendDocument(AText)) return false;
  // Each accepted piece restarts the same 50 ms timer, so several pieces added in a row cost one
  // layout, which then scrolls to the end.
  DemarrerTimer(kTimerAjout, kDelaisTimers[kTimerAjout]);
  return true;
}

void TNVCustomHTMLViewer::SetFoundNodes(std::vector<THtmlContent*> ANoeuds) {
  FFoundNodes = std::move(ANoeuds);
  // With -1, the first F3 lands on index 0. Reload empties the list, so the nodes have to be given
  // after the document is loaded.
  FFoundIndex = -1;
}

void TNVCustomHTMLViewer::Reload() {
  FFoundNodes.clear();
  FFoundIndex = -1;
  // The hover flag is taken off its node first; the remaining pointers are then simply forgotten.
  LacherSurvol();
  FHotLink = nullptr;
  FLastNode = FOverNode = FOutNode = nullptr;
  FZone->SetColor(Color());
  FZone->Font().SetColor(Font().Color());
  FDocument->SetColorFont(Font().Color());
  FDocument->SetColorBack(Color());
  // Colours and default font are handed over before Relayout, since the measure depends on the
  // font.
  FDocument->SetDefaultFont(Font().Name(), Font().Size(), Font().Style());
  Relayout(0);
}

// AScrollTo chooses where the view ends up: 0 the top, 1 the bottom, another value the position
// held before. A document that fits goes to the top whatever is asked.
void TNVCustomHTMLViewer::Relayout(int AScrollTo) {
  EffacerSelection();
  ArreterTimer(kTimerTaille);
  // Closing an editor can itself call Reload and so come back here; the FFinEdition flag makes
  // that inner call to EndInlineEdit return at once.
  EndInlineEdit();
  // False until the end: SetBounds tests it, so a size change caused by the layout itself does not
  // start the timer for another one.
  FLaidOut = false;
  int W = Width();
  int H = ClientHeight();
  // The scroll bar's width is set aside even when no bar shows, so that its appearance does not
  // narrow the text and force a second layout. A 600 pixel viewer with a 17 pixel bar lays out in
  // 583.
  const int S = FRemoveScroll ? 0 : GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  if (FDocument->DocumentReady()) {
    TRect besoin;
    TypeDrawErrors erreurs;
    TCanvas& c = FBuffer.Canvas();
    c.Font() = Font();
    // Room is kept below for the line that says the document was cut.
    const int bande = c.TextHeight(u"Ag") + 2 * MulDiv(4, CurrentPPI(), 96);
    besoin = FDocument->Draw(&c, TRect{0, 0, (FLayoutWidth > 0 ? FLayoutWidth : W) - S, kHauteurMaxDocumentViewer - bande},
                             DrawOptions(true), erreurs);
    // The band counts in the document's height only when the layout stopped early; painting takes
    // it off again before drawing the document.
    FBandeTronque = erreurs.Contains(deNotFinished) ? bande : 0;
    besoin.Bottom = std::min(besoin.Bottom, kHauteurMaxDocumentViewer - bande) + FBandeTronque;
    // With a maximum of 300, a document needing 1200 gives a height of 300 and a scroll bar, and
    // one needing 120 shrinks the viewer to 120.
    if (FMaxHeight > 0) H = std::min(FMaxHeight, besoin.Bottom);
    // In fixed-width mode the viewer takes the width the content really used, plus the room for
    // the bar.
    if (FLayoutWidth > 0) W = besoin.Right + S;
    const int D = besoin.Bottom;
    if (FAutoScroll && !FRemoveScroll && H < D) {
      // The zone first at the top: the range moves it by the position.
      const int avant = VertScrollBar().Position();
      Defiler(0);
      FZone->SetBounds(0, 0, W - S, D);
      VertScrollBar().SetVisible(true);
      VertScrollBar().SetRange(D);
      Defiler(AScrollTo == 0 ? 0 : AScrollTo == 1 ? D : avant);
    } else {
      Defiler(0);
      VertScrollBar().SetRange(0);
      // The maximum with 0 keeps the zone's width from going negative in a viewer narrower than
      // the scroll bar.
      FZone->SetBounds(0, 0, std::max(0, W - S), H);
    }
    const TColor fond = FDocument->ColorBack();
    // A document without a background of its own takes the parent's colour.
    SetColor(fond == clNone && Parent() ? Parent()->Color() : fond);
    FZone->SetColor(Color());
  } else {
    FBandeTronque = 0;
    if (Parent()) SetColor(Parent()->Color());
    if (FMaxHeight > 0) H = std::min(H, FMaxHeight);
    Defiler(0);
    VertScrollBar().SetRange(0);
    FZone->SetBounds(0, 0, W, H);
  }
  // The height H is the client's: the viewer adds its borders.
  const int bords = Height() - ClientHeight();
  // The axis governed by the alignment is left alone: top and bottom change the height, left and
  // right the width, and the default case nothing. The inherited SetBounds is called by name so
  // that the viewer's own version does not take this for a resize.
  switch (Align()) {
    case alNone: TScrollingWinControl::SetBounds(Left(), Top(), W, H + bords); break;
    case alTop:
    case alBottom: TScrollingWinControl::SetBounds(Left(), Top(), Width(), H + bords); break;
    case alLeft:
    case alRight: TScrollingWinControl::SetBounds(Left(), Top(), W, Height()); break;
    default: break;
  }
  ArreterTimer(kTimerTaille);
  FLaidOut = true;
  FZone->Invalidate();
}

void TNVCustomHTMLViewer::CalculerTailleDocument(TRect& ARect, int AWidth,
                                                 const std::function<void(THtmlDocument*)>& ACallback) {
  const int S = FRemoveScroll ? 0 : GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  TypeDrawErrors erreurs;
  TCanvas& c = FBuffer.Canvas();
  c.Font() = Font();
  // The measure runs on the viewer's own document, not on a copy. ACallback sees it as measured
  // for AWidth, and the repaint asked for below draws it at the zone's width again.
  ARect = FDocument->Draw(&c, TRect{0, 0, AWidth - S, kHauteurMaxDocumentViewer}, DrawOptions(true), erreurs);
  if (ACallback) ACallback(FDocument.get());
  FZone->Invalidate();
}

void TNVCustomHTMLViewer::SetMarges(int AWidth, int AMaxHeight) {
  // Stored only; the next Relayout applies them. A value of 0 or less switches the limit off.
  FLayoutWidth = AWidth;
  FMaxHeight = AMaxHeight;
}

void TNVCustomHTMLViewer::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the inherited call, which changes the current size.
  const bool taille = AWidth != Width() || AHeight != Height();
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A size change lays out again a little later, back at the top.
  if (taille && FLaidOut) DemarrerTimer(kTimerTaille, kDelaisTimers[kTimerTaille]);
}

void TNVCustomHTMLViewer::Defiler(int APosition) {
  const int avant = VertScrollBar().Position();
  VertScrollBar().SetPosition(APosition);
  // The position is read back from the bar, so asking for a place it is already at, or cannot go
  // beyond, raises no event.
  if (VertScrollBar().Position() == avant) return;
  if (OnScroll) OnScroll(this);
  if (OnPostScroll) DemarrerTimer(kTimerDefilement, kDelaisTimers[kTimerDefilement]);
}

void TNVCustomHTMLViewer::DemarrerTimer(int AId, unsigned AMs) {
  // A window timer needs a handle, so a request made before the window exists is dropped; the
  // layout then comes from CM_SHOWINGCHANGED. For a running id, SetTimer starts the delay afresh.
  if (!HandleAllocated()) return;
  SetTimer(Handle(), static_cast<UINT_PTR>(AId), AMs);
  FTimers[AId] = true;
}

void TNVCustomHTMLViewer::ArreterTimer(int AId) {
  if (FTimers[AId] && HandleAllocated()) KillTimer(Handle(), static_cast<UINT_PTR>(AId));
  // The flag is cleared even when the handle is gone, so it does not claim a timer that no longer
  // exists.
  FTimers[AId] = false;
}

void TNVCustomHTMLViewer::Timer(int AId) {
  // Window timers repeat until killed, so the one-shot cases stop theirs before doing their work.
  // The editor-focus and hover timers are left running as polls until their condition ends.
  switch (AId) {
    case kTimerTaille:
      ArreterTimer(AId);
      if (FLaidOut) Relayout(0);
      break;
    case kTimerZoom:
      ArreterTimer(AId);
      // Emptying the text removes the factor painted over the page; Reload then lays the document
      // out at the new zoom.
      FTexteZoom.clear();
      if (FLaidOut)
        Reload();
      else
        FZone->Invalidate();
      if (OnPostZoom) OnPostZoom(this);
      break;
    case kTimerAjout:
      ArreterTimer(AId);
      Relayout(1);
      break;
    case kTimerFocusEditeur:
      // ListeClic closes its list without stopping this timer, which finds no editor at its next
      // tick and ends by itself.
      if (!FEditor) {
        ArreterTimer(AId);
      } else if (!FEditor->Focused()) {
        EndInlineEdit();
      }
      break;
    case kTimerSurvol: {
      const TPoint p = ScreenToClient(GetCursorPos());
      // A poll for a pointer that left without a last move over the zone: while it is inside,
      // nothing happens; once outside, the hover states are undone.
      if (ClientRect().Contains(p)) break;
      ArreterTimer(AId);
      QuitterNoeuds({});
      break;
    }
    case kTimerDefilement:
      ArreterTimer(AId);
      if (OnPostScroll) OnPostScroll(this);
      break;
    default: ArreterTimer(AId); break;
  }
}

void TNVCustomHTMLViewer::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_TIMER:
      // Other timer ids belong to the inherited code and are passed on.
      if (m.WParam >= 1 && m.WParam <= 6) {
        Timer(static_cast<int>(m.WParam));
        return;
      }
      break;
    // The zone and PaintWindow cover the whole client between them, so erasing first would only
    // make it flicker.
    case WM_ERASEBKGND: m.Result = 1; return;
    case CM_HINTSHOW: {
      TScrollingWinControl::Dispatch(m);
      auto* info = reinterpret_cast<THintInfo*>(m.LParam);
      if (!info) return;
      // The title of the nodes under the pointer, in the document's coordinates.
      String texte;
      // Going from the viewer's coordinates to the zone's adds the scroll offset: scrolled by 200,
      // the zone's top is -200, and a pointer at y 30 asks for document y 230.
      ZoneHint(FZone, info->CursorPos.X - FZone->Left(), info->CursorPos.Y - FZone->Top(), texte);
      info->HintStr = texte;
      if (!texte.empty()) info->ReshowTimeout = 300;
      return;
    }
    // Without this answer, a dialog would keep keys such as the arrows for moving between its
    // controls.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; return;
    case WM_VSCROLL: {
      const int avant = VertScrollBar().Position();
      TScrollingWinControl::Dispatch(m);
      // Dragging the bar moves it without passing through Defiler, so the two scroll events are
      // raised here in the same way.
      if (VertScrollBar().Position() != avant) {
        if (OnScroll) OnScroll(this);
        if (OnPostScroll) DemarrerTimer(kTimerDefilement, kDelaisTimers[kTimerDefilement]);
      }
      return;
    }
    case CM_SHOWINGCHANGED:
      TScrollingWinControl::Dispatch(m);
      // A viewer filled while hidden gets its layout when it appears.
      if (Showing()) Relayout(0);
      return;
    case CM_ENABLEDCHANGED:
      TScrollingWinControl::Dispatch(m);
      FZone->Invalidate();
      return;
    case CM_COLORCHANGED:
      TScrollingWinControl::Dispatch(m);
      FZone->SetColor(Color());
      FDocument->SetColorBack(Color());
      return;
    default: break;
  }
  TScrollingWinControl::Dispatch(m);
}

void TNVCustomHTMLViewer::PaintWindow(TCanvas& ACanvas) {
  // What the zone leaves of the client (the room kept for the scroll bar when
  // none shows, the bottom of a short document) in the document's background,
  // never the window's default white.
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = Color();
  const TRect zone = FZone->BoundsRect();
  const TRect client = ClientRect();
  // The right strip takes the full height and the bottom strip stops at the zone's right edge, so
  // they do not overlap. In a 600 by 400 client with a 583 by 120 zone: x 583 to 600 over the full
  // height, then x 0 to 583 from y 120 to 400.
  for (const TRect& r : {TRect{std::max(client.Left, zone.Right), client.Top, client.Right, client.Bottom},
                         TRect{client.Left, std::max(client.Top, zone.Bottom), std::min(client.Right, zone.Right),
                               client.Bottom}})
    if (r.Right > r.Left && r.Bottom > r.Top) ACanvas.FillRect(r);
}

void TNVCustomHTMLViewer::FontChanged() {
  TScrollingWinControl::FontChanged();
  if (!FDocument) return;
  // The document gets the new font but this method does not lay it out again; the sizes follow at
  // the next Relayout.
  FDocument->SetColorFont(Font().Color());
  FDocument->SetDefaultFont(Font().Name(), Font().Size(), Font().Style());
  FZone->Font() = Font();
}

void TNVCustomHTMLViewer::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TScrollingWinControl::KeyDown(AKey, AShift);
  // The inherited call comes first, and a key it has set to 0 is taken as handled.
  if (AKey == 0) return;
  if (AKey == VK_ESCAPE) {
    EndInlineEdit();
  } else if (AShift.Contains(ssCtrl)) {
    if (AKey == '0' || AKey == VK_NUMPAD0) {
      FDocument->SetZoomFactor(1.0f);
      Reload();
    } else if (AKey == 'A' && SelectText) {
      SelectAll();
    } else if (AKey == 'C') {
      CopySelection();
    }
  } else if (VerticalScrollBarShown()) {
    const int pos = VertScrollBar().Position();
    switch (AKey) {
      case VK_PRIOR: Defiler(pos - ClientHeight()); break;
      case VK_NEXT: Defiler(pos + ClientHeight()); break;
      case VK_HOME: Defiler(0); break;
      case VK_END: Defiler(VertScrollBar().Range()); break;
      case VK_UP: Defiler(pos - kPasFleches); break;
      case VK_F1 + 2:  // F3
        // The next found node, round to the first, its first fragment at the top.
        if (!FFoundNodes.empty()) {
          // With three found nodes the index goes -1, 0, 1, 2, then 0 again. A node without a
          // rectangle takes its turn but does not scroll.
          FFoundIndex = (FFoundIndex + 1) % static_cast<int>(FFoundNodes.size());
          THtmlContent* n = FFoundNodes[static_cast<size_t>(FFoundIndex)];
          if (!n->FRects.empty()) Defiler(n->FRects.front().Top);
        }
        break;
      case VK_DOWN: Defiler(pos + kPasFleches); break;
      default: break;
    }
  }
  // Every key stops here.
  AKey = 0;
}

bool TNVCustomHTMLViewer::DoMouseWheel(TShiftState AShift, int AWheelDelta, TPoint AMousePos) {
  // A viewer too small to zoom leaves the wheel to the default handling (its
  // own event, then its parents and the form), as a plain control does.
  if (AShift.Contains(ssCtrl) && Zoomer(AWheelDelta)) return true;
  if (AShift.Contains(ssCtrl)) return TScrollingWinControl::DoMouseWheel(AShift, AWheelDelta, AMousePos);
  if (!VerticalScrollBarShown()) return TScrollingWinControl::DoMouseWheel(AShift, AWheelDelta, AMousePos);
  // Only the sign of the delta counts: one message moves by one Increment, whether it carries 120
  // or 240.
  Defiler(VertScrollBar().Position() + (AWheelDelta > 0 ? -1 : 1) * VertScrollBar().Increment());
  return true;
}

bool TNVCustomHTMLViewer::Zoomer(int ADelta) {
  // A viewer too small to zoom never takes the wheel, whatever has the focus.
  if (!OptionsLibrairies.debug) {
    TCanvas& c = FBuffer.Canvas();
    c.Font() = Font();
    const TSize zero = c.TextExtent(u"0");
    // Unless the debug option is set, zooming needs room for 50 digits across and 10 lines. With a
    // digit 7 wide and 15 high, that is 350 by 150 pixels.
    if (Width() < 50 * zero.cx || Height() < 10 * zero.cy) return false;
  }
  // Not while an inline editor has the focus (the wheel is still the viewer's).
  if (FEditor && FEditor->Visible() && FEditor->Focused()) return true;
  EndInlineEdit();
  float f = FDocument->ZoomFactor;
  // Up to 1 the factor doubles or halves, above 1 it moves by 1. Upwards from 0.5 it goes 1, 2, 3;
  // downwards from 3 it goes 2, 1, 0.5.
  if (f <= 1.0f)
    f = ADelta <= 0 ? f / 2 : f * 2;
  else
    f = ADelta <= 0 ? f - 1 : f + 1;
  FDocument->SetZoomFactor(f);
  // Read back from the document rather than taken from f, so the text shows the factor the
  // document holds.
  const float z = FDocument->ZoomFactor;
  const float entier = std::round(z);
  // A whole factor is written without decimals, so 2 gives "X 2" and 0.5 gives "X 0.50".
  FTexteZoom = std::fabs(z - entier) > 0.001f ? Format(u"X %.2f", {static_cast<double>(z)})
                                              : Format(u"X %d", {static_cast<int>(entier)});
  FZone->Invalidate();
  ArreterTimer(kTimerZoom);
  // The delay starts again at each wheel step, so the layout waits until the wheel has rested for
  // half a second.
  DemarrerTimer(kTimerZoom, kDelaisTimers[kTimerZoom]);
  return true;
}

// ---- Painting

void TNVCustomHTMLViewer::DessinerZone(TNVDrawingZone*, TCanvas& ACanvas, TDrawContexts) {
  if (!FDocument->DocumentReady()) return;
  FDocument->VCLEnabled = Enabled();
  TypeDrawErrors erreurs;
  TRect zone = FZone->ClientRect();
  // The band's height is inside the zone's, so it is taken off here and the document is drawn in
  // the height it was measured for.
  zone.Bottom -= FBandeTronque;
  FDocument->Draw(&ACanvas, zone, DrawOptions(false), erreurs);
  DessinerBandeTronque(ACanvas);
  DessinerSurcouches(ACanvas);
}

void TNVCustomHTMLViewer::DessinerBandeTronque(TCanvas& ACanvas) {
  // Never silently: the end of a document whose layout stopped says so.
  if (FBandeTronque <= 0) return;
  const TRect zone = FZone->ClientRect();
  const TRect bande{zone.Left, zone.Bottom - FBandeTronque, zone.Right, zone.Bottom};
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = clInfoBk;
  ACanvas.FillRect(bande);
  ACanvas.Font() = Font();
  ACanvas.Font().SetColor(clInfoText);
  ACanvas.Brush().Style = bsClear;
  // The same scaled margin as in Relayout, which reserves one text line and two of these; the two
  // must change together. At 144 PPI it is 6 pixels.
  const int marge = MulDiv(4, CurrentPPI(), 96);
  ACanvas.TextOut(bande.Left + marge, bande.Top + marge, LoadResString(SDocumentTronqueViewer));
}

void TNVCustomHTMLViewer::DessinerSurcouches(TCanvas& ACanvas) {
  // The selection, line by line, blended over.
  if (!FSelection.empty()) {
    std::vector<TRect> lignes;
    for (const TRectTextInfo& i : FSelection) {
      // Fragments that share a top become one strip, which also covers the gaps between words.
      // This works on neighbours only, so the selection has to be sorted.
      if (!lignes.empty() && lignes.back().Top == i.FTxtRect.Top)
        lignes.back().Right = std::max(lignes.back().Right, i.FTxtRect.Right);
      else
        lignes.push_back(i.FTxtRect);
    }
    for (const TRect& l : lignes) {
      const TRect r = l.Inflate(1, 1);
      TBitmap calque(std::max(1, r.Width()), std::max(1, r.Height()), pf32bit);
      calque.Canvas().Brush().Color = clHighlight;
      calque.Canvas().FillRect(TRect{0, 0, r.Width(), r.Height()});
      ACanvas.Draw(r.Left, r.Top, &calque, 48);
    }
  }
  // The hot link of a roll-over document is underlined.
  if (FHotLink) {
    THtmlContent* lien = THtmlDocument::GetAHrefParent(FHotLink);
    auto* lienEnLigne = dynamic_cast<THtmlInLine*>(lien);
    // Only links of the roll-over kind are underlined here; for the others FHotLink changes
    // nothing in this drawing.
    if (lienEnLigne && lienEnLigne->UrlType() == utRollOver) {
      const int e = std::max(1, FDocument->RealDPISize(1));
      ACanvas.Pen().Width = e;
      ACanvas.Pen().Color = lien->ColorFont();
      ACanvas.Brush().Style = bsClear;
      // A stack walks everything inside the link, so one that wraps over lines or holds several
      // elements is underlined under each of its rectangles.
      std::vector<THtmlContent*> pile{lien};
      while (!pile.empty()) {
        THtmlContent* n = pile.back();
        pile.pop_back();
        for (const TRect& r : n->FRects) {
          ACanvas.MoveTo(r.Left, r.Bottom - e);
          ACanvas.LineTo(r.Right, r.Bottom - e);
        }
        for (auto& enfant : n->FChildNodes) pile.push_back(enfant.get());
      }
    }
  }
  // The effects the owner asked for over the node under the mouse.
  if (FOverNode && !FNodeEffects.Empty()) {
    TRect r = FOverNode->ZoneRect();
    const TColor couleur =
        FNodeEffects.Contains(noeSelectionSkin) ? TColor{JeuCouleurDocument.CouleurFoncee} : TColor{clHighlight};
    if (FNodeEffects.Contains(noeEncadre)) {
      // r is enlarged in place, so when a selection effect is asked for as well, its veil covers
      // the framed area too.
      r = TRect{r.Left - 3, r.Top - 3, r.Right + 2, r.Bottom + 2};
      ACanvas.Brush().Style = bsClear;
      ACanvas.Pen().Width = 1;
      ACanvas.Pen().Color = couleur;
      ACanvas.Rectangle(r);
    }
    if ((FNodeEffects.Contains(noeSelection) || FNodeEffects.Contains(noeSelectionSkin)) && r.Width() > 0 &&
        r.Height() > 0) {
      TBitmap calque(r.Width(), r.Height(), pf32bit);
      calque.Canvas().Brush().Color = couleur;
      calque.Canvas().FillRect(TRect{0, 0, r.Width(), r.Height()});
      ACanvas.Draw(r.Left, r.Top, &calque, 30);
    }
  }
  DessinerContours(ACanvas);
  if (FicheDebugger()) DessinerElementDebugger(ACanvas);
  // The zoom factor while zooming, centred in the visible part.
  if (!FTexteZoom.empty()) {
    // The font is saved because the factor changes it, and OnAfterDraw may still draw on this
    // canvas.
    TFont avant = ACanvas.Font();
    ACanvas.Font().SetSize(48);
    ACanvas.Font().SetStyle({fsBold});
    TSize t = ACanvas.TextExtent(FTexteZoom);
    // Too wide in the large size, the factor is measured again in the small one before being
    // centred.
    if (t.cx > ClientWidth()) {
      ACanvas.Font().SetSize(12);
      t = ACanvas.TextExtent(FTexteZoom);
    }
    const int haut = VertScrollBar().Position();
    // The canvas is in document coordinates, so the scroll position is added: scrolled by 200 in a
    // 400 high client, a text 60 high starts at 200 + 170 = 370.
    const int x = (FZone->Width() - t.cx) / 2, y = haut + (ClientHeight() - t.cy) / 2;
    ACanvas.Brush().Style = bsClear;
    ACanvas.Font().SetColor(TColor{0x444444});
    // Eight dark copies shifted by one pixel form an outline, so the white text stays readable on
    // a light page.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx || dy) ACanvas.TextOut(x + dx, y + dy, FTexteZoom);
    ACanvas.Font().SetColor(clWhite);
    ACanvas.TextOut(x, y, FTexteZoom);
    ACanvas.Font() = avant;
  }
  if (OnAfterDraw) {
    try {
      OnAfterDraw(this);
    } catch (...) {
      // A failure of the owner's drawing does not stop the viewer's.
    }
  }
}

// ---- Selection

void TNVCustomHTMLViewer::EffacerSelection() {
  // The anchor at (0, 0) stands for no selection under way. It is reset even when nothing is
  // selected, as a press sets it before any text is taken.
  FAnchor = {};
  FLastFragment = {};
  if (FSelection.empty()) return;
  FSelection.clear();
  FZone->Invalidate();
}

TListTxtInfo TNVCustomHTMLViewer::SelectionRange(TPoint A, TPoint P) {
  // The ends are ordered by height only. On a single line X may run backwards, which is why that
  // case compares with the smaller and the larger X.
  const TPoint S = A.Y <= P.Y ? A : P;
  const TPoint E = A.Y <= P.Y ? P : A;
  const TRect bande{0, S.Y, std::max(Width(), FZone->Width()), E.Y + 1};
  TListTxtInfo r;
  bool multi = false;
  for (THtmlContent* n : FDocument->FlatChildNodes) {
    auto* hi = dynamic_cast<THtmlInLine*>(n);
    // Only upright text can be selected; rotated text is passed over.
    if (!hi || hi->InLineType() != hiText || hi->FTextAngle != 0) continue;
    for (size_t k = 0; k < hi->FRects.size(); ++k) {
      const TRect& f = hi->FRects[k];
      // The text pieces run parallel to the rectangles; a rectangle without its own piece takes
      // the node's whole text.
      const String texte = k < hi->FTextArray.size() ? hi->FTextArray[k] : hi->ClearText();
      if (!TexteNonBlanc(texte) || f.Intersect(bande).IsEmpty()) continue;
      const bool ligneDebut = S.Y >= f.Top && S.Y < f.Bottom;
      const bool ligneFin = E.Y >= f.Top && E.Y < f.Bottom;
      const bool apresDebut = ligneDebut && f.Right - 1 >= S.X;
      const bool avantFin = ligneFin && f.Left <= E.X;
      const bool entre = S.Y < f.Top && f.Bottom <= E.Y;
      // A fragment that lies between the ends, or holds one end's height but not the other's,
      // proves the range spans lines. What was taken under the single-line rule is then thrown
      // away.
      if (!multi && (entre || ligneDebut != ligneFin)) {
        multi = true;
        r.clear();
      }
      bool prendre;
      if (!multi)
        prendre = f.Right > std::min(S.X, E.X) && f.Left <= std::max(S.X, E.X);
      else
        prendre = apresDebut || avantFin || entre;
      if (!prendre) continue;
      // The same rectangle is taken once, or its text would be copied twice.
      if (std::none_of(r.begin(), r.end(), [&](const TRectTextInfo& i) { return i.FTxtRect == f; }))
        r.push_back({texte, f});
    }
  }
  TrierListTxtInfo(r);
  return r;
}

void TNVCustomHTMLViewer::SelectAll() {
  const TRect tout = FDocument->FRects.empty() ? FZone->ClientRect() : FDocument->FRects.front();
  // The bottom edge is exclusive, so the last pixel row is one less.
  FSelection = SelectionRange(tout.TopLeft(), {tout.Right, tout.Bottom - 1});
  FZone->Invalidate();
}

String TNVCustomHTMLViewer::GetSelectedText() const {
  String r;
  int hautPrecedent = 0, droitePrecedente = 0;
  bool premier = true;
  for (const TRectTextInfo& i : FSelection) {
    if (i.FTxtInfo.empty()) continue;
    // On one line, a blank goes in only across a gap, and only if neither side already has one.
    // "bold" ending at 40 and "text" starting at 44 give "bold text"; starting at 40, they are
    // joined.
    if (!premier && hautPrecedent > 0 && i.FTxtRect.Top != hautPrecedent)
      r += u"\r\n";
    else if (!premier && i.FTxtRect.Left > droitePrecedente && !r.empty() && r.back() > u' ' &&
             i.FTxtInfo.front() > u' ')
      // Two nodes on one line (a word in bold, then the text after it): the
      // blank between them belongs to no fragment.
      r += u' ';
    r += i.FTxtInfo;
    hautPrecedent = i.FTxtRect.Top;
    droitePrecedente = i.FTxtRect.Right;
    premier = false;
  }
  return r;
}

void TNVCustomHTMLViewer::CopySelection() {
  if (FSelection.empty()) return;
  Clipboard()->SetAsText(GetSelectedText());
}

// ---- Mouse

bool TNVCustomHTMLViewer::DansToleranceClic(TPoint a, TPoint b) const {
  // The system's double-click box serves as the tolerance, limits included: if it is 4, a release
  // 4 pixels away is still a click and one 5 away is not.
  return std::abs(a.X - b.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(a.Y - b.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

void TNVCustomHTMLViewer::ChangerCurseur(TCursor ACurseur, TPoint APoint) {
  if (NodeOnCustomCursor && APoint.X >= 0) {
    NoeudsAuPoint n(*FDocument, APoint);
    // The handler's answer replaces the cursor proposed by the caller.
    ACurseur = NodeOnCustomCursor(this, ACurseur, n.blocs, n.inlines);
  }
  FZone->SetCursor(ACurseur);
}

void TNVCustomHTMLViewer::ZoneMouseDown(TObject*, TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // An open editor is closed before the press is looked at, so its text is applied first; that can
  // also lay the document out again and move the nodes.
  EndInlineEdit();
  if (CanFocus()) SetFocus();
  FPressedInput = nullptr;
  if (AButton == mbLeft) {
    if (FAnchor != TPoint{}) FZone->Invalidate();
    // Two copies with separate lives: FAnchor starts a selection and is cleared by
    // EffacerSelection or by a move without the left button, while FDownPoint stays for the click
    // test on release.
    FAnchor = FDownPoint = {X, Y};
    THtmlContent* n = nullptr;
    if (FDocument->HitTest(X, Y, n) && TestInLineType(n, {hiInput})) {
      auto* hi = static_cast<THtmlInLine*>(n);
      const TypeInputAttribute t = hi->InputType();
      if (!hi->Disabled() && (t == iaSubmit || t == iaButton || t == iaFlat)) {
        // Remembered so that the release triggers the button only if it happens on the same one.
        FPressedInput = hi;
        hi->SetDown(true);
        FZone->Invalidate();
      }
    }
  }
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
  if (OnHitTestMouseDown) {
    NoeudsAuPoint n(*FDocument, {X, Y});
    OnHitTestMouseDown(this, AShift, n.blocs, n.inlines);
  }
}

void TNVCustomHTMLViewer::LacherSurvol() {
  if (!FHoverNode) return;
  // This writes into the node, so it must be called while the node still exists.
  FHoverNode->Over = false;
  FHoverNode = nullptr;
  FZone->Invalidate();
}

void TNVCustomHTMLViewer::QuitterNoeuds(TShiftState AShift) {
  LacherSurvol();
  FLastNode = FOverNode = nullptr;
  if (!FNodeEffects.Empty()) {
    FNodeEffects = {};
    FZone->Invalidate();
  }
  // FOutNode is cleared right after the event, so the hover timer and a later move cannot announce
  // the same exit twice.
  if (FOutNode && NodeOnMouseOut) NodeOnMouseOut(this, AShift, FOutNode->FOnMouseOut, FOutNode);
  FOutNode = nullptr;
  if (FHotLink) {
    FHotLink = nullptr;
    FZone->Invalidate();
  }
}

void TNVCustomHTMLViewer::FiltrerNoeudSurvole(THtmlContent* N, TShiftState AShift) {
  // Text counts as its parent, so going from an element to its own text is not a change of node.
  if (N && TestInLineType(N, {hiText}) && N->FParent) N = N->FParent;
  if (N == FLastNode) return;
  FLastNode = N;
  THtmlContent* over = PorteurAttribut(N, &THtmlContent::FOnMouseOver);
  if (over != FOverNode) {
    FOverNode = over;
    if (!FNodeEffects.Empty()) {
      FNodeEffects = {};
      FZone->Invalidate();
    } else if (over && NodeOnMouseOver) {
      FNodeEffects = {};
      // The handler fills FNodeEffects, which DessinerSurcouches then draws over FOverNode. The
      // timer is needed to remove them if the pointer leaves without another move.
      NodeOnMouseOver(this, AShift, over->FOnMouseOver, over, FNodeEffects);
      if (!FNodeEffects.Empty()) DemarrerTimer(kTimerSurvol, kDelaisTimers[kTimerSurvol]);
    }
  }
  THtmlContent* out = PorteurAttribut(N, &THtmlContent::FOnMouseOut);
  // The event goes out when the nearest holder of the attribute changes; moving among the children
  // of one holder raises nothing.
  if (FOutNode && FOutNode != out && NodeOnMouseOut) {
    NodeOnMouseOut(this, AShift, FOutNode->FOnMouseOut, FOutNode);
    DemarrerTimer(kTimerSurvol, kDelaisTimers[kTimerSurvol]);
  }
  FOutNode = out;
}

void TNVCustomHTMLViewer::ZoneMouseMove(TObject*, TShiftState AShift, int X, int Y) {
  // While an editor shows, the mouse is its own.
  if (FEditor && FEditor->Visible()) return;
  const TPoint p{X, Y};
  SuivreSourisDebugger(p);
  // Every way out from here on goes through this, so the owner gets its move events whichever
  // branch was taken.
  auto fin = [&] {
    if (OnHitTestMove) {
      NoeudsAuPoint n(*FDocument, p);
      OnHitTestMove(this, AShift, n.blocs, n.inlines);
    }
    if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
  };
  if (AShift.Contains(ssLeft)) {
    THtmlContent* n = nullptr;
    if (FDocument->HitTest(X, Y, n) && TestInLineType(n, {hiText})) {
      for (const TRect& f : n->FRects)
        if (f.Contains(p)) {
          // The selection is made of whole fragments, so a move inside the fragment seen last
          // skips the search through the document.
          if (f == FLastFragment) return fin();
          FLastFragment = f;
          break;
        }
    }
    if (SelectText && FAnchor != TPoint{} && p != FAnchor) {
      TListTxtInfo nouvelle = SelectionRange(FAnchor, p);
      // Repainted only when the set of fragments has changed, not for each pixel of the drag.
      if (nouvelle != FSelection) {
        FSelection = std::move(nouvelle);
        FZone->Invalidate();
      }
    }
    return fin();
  }
  // No left button any more, so a later press starts a new selection.
  FAnchor = {};
  FLastFragment = {};
  THtmlContent* N = nullptr;
  if (!FDocument->HitTest(X, Y, N) || !N) {
    QuitterNoeuds(AShift);
    ChangerCurseur(crDefault, p);
    return fin();
  }
  // Still on the hovered field: nothing changes but the timer, which starts its delay again.
  if (N == FHoverNode) {
    DemarrerTimer(kTimerSurvol, kDelaisTimers[kTimerSurvol]);
    return fin();
  }
  if (FHoverNode)
    LacherSurvol();
  else if (FHotLink && (N->URL().empty() || N != FHotLink)) {
    FHotLink = nullptr;
    FZone->Invalidate();
  }
  if (!N->URL().empty()) {
    if (FHotLink != N) {
      FHotLink = N;
      FZone->Invalidate();
    }
    ChangerCurseur(CursorEdit, p);
  } else if (!TestInLineType(N, {hiText})) {
    bool modifiable = false;
    // A field lights up and gets the edit cursor only if the viewer is editable and the field is
    // neither disabled nor read-only.
    if (FEditable && TestInLineType(N, {hiInput, hiSelect, hiTextArea})) {
      auto* hi = static_cast<THtmlInLine*>(N);
      modifiable = !hi->Disabled() && !hi->IsReadOnly();
      if (modifiable && hi != FHoverNode) {
        LacherSurvol();
        FHoverNode = hi;
        hi->Over = true;
        FZone->Invalidate();
        DemarrerTimer(kTimerSurvol, kDelaisTimers[kTimerSurvol]);
      }
    }
    ChangerCurseur(modifiable ? CursorEdit : crDefault, p);
  } else {
    ChangerCurseur(SelectText ? crIBeam : crDefault, p);
  }
  FiltrerNoeudSurvole(N, AShift);
  fin();
}

void TNVCustomHTMLViewer::ZoneMouseUp(TObject*, TMouseButton AButton, TShiftState AShift, int X, int Y) {
  const TPoint p{X, Y};
  if (FPressedInput) {
    FPressedInput->SetDown(false);
    FZone->Invalidate();
  }
  // Copied before the member is cleared: the test further down needs to know which button was
  // pressed, while the owner's events already find none held.
  THtmlInLine* presse = FPressedInput;
  FPressedInput = nullptr;
  // Paths that end here, such as drags, links and fields, raise OnHitTestClick but neither
  // OnMouseUp nor OnHitTestMouseUp; finNormale raises all three.
  auto testClic = [&] {
    if (OnHitTestClick && DansToleranceClic(p, FDownPoint)) {
      NoeudsAuPoint n(*FDocument, p);
      OnHitTestClick(this, AShift, n.blocs, n.inlines);
    }
  };
  auto finNormale = [&] {
    testClic();
    if (OnMouseUp) OnMouseUp(this, AButton, AShift, X, Y);
    if (OnHitTestMouseUp) {
      NoeudsAuPoint n(*FDocument, p);
      OnHitTestMouseUp(this, AShift, n.blocs, n.inlines);
    }
  };
  if (AButton != mbLeft) return finNormale();
  const bool clic = DansToleranceClic(p, FDownPoint);
  bool glisse = FAnchor != TPoint{};
  // A release close to the anchor is a click with a slight tremor: the selection is dropped and
  // the node still receives the click. A longer drag ends just below without acting on any node.
  if (glisse && DansToleranceClic(FAnchor, p)) {
    EffacerSelection();
    glisse = false;
  }
  if (glisse || !clic) return testClic();
  THtmlContent* N = nullptr;
  FDocument->HitTest(X, Y, N);
  if (N && TestInLineType(N, {hiInput, hiSelect, hiTextArea})) {
    auto* hi = static_cast<THtmlInLine*>(N);
    if (hi->Disabled() || !FEditable) return testClic();
    if (TestInLineType(N, {hiInput})) {
      const TypeInputAttribute t = hi->InputType();
      if (t == iaSubmit || t == iaButton || t == iaFlat) {
        FZone->Invalidate();
        // Pressing one button and releasing on another triggers neither.
        if (hi == presse && OnButtonClick) OnButtonClick(this, hi);
        return testClic();
      }
      if (t == iaCheckbox || t == iaToggleSwitch || t == iaRadio) {
        // A radio button can only be switched on by a click; the other two kinds are inverted.
        const bool nouvel = t == iaRadio ? true : !hi->Checked();
        bool accepte = true;
        // After a refusal nothing returns here: the release goes on to the link and FOnClick tests
        // below.
        if (OnCanCheck) OnCanCheck(this, hi, accepte, nouvel);
        if (accepte) {
          if (t == iaRadio)
            // One group per name, across the whole document.
            for (THtmlContent* autre : FDocument->FlatChildNodes)
              if (auto* r = dynamic_cast<THtmlInLine*>(autre);
                  r && r != hi && TestInLineType(r, {hiInput}) && r->InputType() == iaRadio && r->Name() == hi->Name())
                r->SetChecked(false);
          hi->SetChecked(nouvel);
          FZone->Invalidate();
          if (OnInlineChanged) OnInlineChanged(this, hi);
          return testClic();
        }
      } else {
        // Chips and hidden inputs have no inline editor.
        if (t != iaChips && t != iaHidden) OuvrirEditeur(hi);
        return testClic();
      }
    } else {
      OuvrirEditeur(hi);
      return testClic();
    }
  }
  if (N && !N->URL().empty()) {
    bool executer = true;
    THtmlContent* lien = THtmlDocument::GetAHrefParent(N);
    // The owner is given the enclosing link when there is one, otherwise the node itself, and can
    // cancel the opening through executer.
    if (OnBeforeBrowse) OnBeforeBrowse(this, lien ? lien : N, executer);
    // Only through the program's link opener (http, https, mailto).
    if (executer) THtmlDocument::OuvrirLienNoeud(N);
    return testClic();
  }
  // Reached by a click that no field or link took; the nearest ancestor with an FOnClick receives
  // it, then the usual release events follow.
  if (THtmlContent* c = PorteurAttribut(N, &THtmlContent::FOnClick); c && NodeOnMouseClick)
    NodeOnMouseClick(this, AShift, c->FOnClick, c);
  finNormale();
}

void TNVCustomHTMLViewer::ZoneHint(TObject*, int X, int Y, String& AHint) {
  std::vector<THtmlContent*> noeuds;
  // Read from the end of the flat list, so where several titled nodes overlap, the one latest in
  // the list gives the hint. OnHint receives them all and may replace the text.
  for (auto it = FDocument->FlatChildNodes.rbegin(); it != FDocument->FlatChildNodes.rend(); ++it)
    if ((*it)->ZoneRect().Contains({X, Y})) noeuds.push_back(*it);
  for (THtmlContent* n : noeuds)
    if (!n->Title().empty()) {
      AHint = n->Title();
      break;
    }
  if (OnHint) OnHint(this, noeuds, AHint);
}

// ---- Inline editors

void TNVCustomHTMLViewer::PlacerEditeur(THtmlInLine* ANoeud, TWinControl* AEditeur, int AIndexRect) {
  const auto& rects = ANoeud->FRects;
  if (rects.empty()) return;
  // The index is limited to the last rectangle: an input asks for 1 and gets 0 when it has a
  // single one.
  const TRect r = rects[std::min<size_t>(static_cast<size_t>(AIndexRect), rects.size() - 1)];
  // Nodes are in document coordinates and the editor is a child of the viewer, so the scroll
  // position is subtracted.
  const int haut = VertScrollBar().Position();
  if (AEditeur == FEditeurListe) {
    const int unite = std::max(1, FDocument->RealDPISize(1));
    const int n = FEditeurListe->Items().Count();
    // One row more than the options: three options at 16 pixels give 64.
    const int hauteur = FEditeurListe->ItemHeight() * (n + 1);
    // Measured with the font OuvrirEditeur has just put on the buffer's canvas, the list's own;
    // another font there would give a wrong width.
    int largeur = FBuffer.Canvas().TextWidth(u"   ");
    for (int i = 0; i < n; ++i) largeur = std::max(largeur, FBuffer.Canvas().TextWidth(FEditeurListe->Items()[i]));
    largeur = std::min(std::max(largeur, r.Width()), ClientWidth() - 4 * unite);
    // Shifted left to stay in view: in a 400 wide client with a unit of 1, a 150 wide list asked
    // at 300 opens at 248.
    const int gauche = std::min(r.Left, ClientWidth() - 2 * unite - largeur);
    AEditeur->SetBounds(std::max(0, gauche), r.Bottom - haut, largeur, hauteur);
  } else {
    AEditeur->SetBounds(r.Left, r.Top - haut, r.Width(), r.Height());
  }
}

void TNVCustomHTMLViewer::PreparerTexte(THtmlInLine* ANoeud, const String& ATexte, bool AMemo) {
  // By default the caret goes to the end of the text; OnPrepareEdit may ask for everything to be
  // selected or for an empty editor instead.
  TypePrepareEdit mode = peSelectEnd;
  if (OnPrepareEdit) OnPrepareEdit(this, ANoeud, ATexte, mode);
  if (AMemo) {
    FEditeurMemo->SetText(mode == peEraseAll ? String() : ATexte);
    if (mode == peSelectAll) {
      FEditeurMemo->SetSelStart(0);
      FEditeurMemo->SetSelLength(static_cast<int>(FEditeurMemo->Text().size()));
    } else {
      FEditeurMemo->SetSelStart(static_cast<int>(FEditeurMemo->Text().size()));
    }
    return;
  }
  FEditeurTexte->SetText(mode == peEraseAll ? String() : ATexte);
  if (mode == peSelectAll)
    FEditeurTexte->SelectAll();
  else
    FEditeurTexte->SetSelStart(static_cast<int>(FEditeurTexte->Text().size()));
}

void TNVCustomHTMLViewer::OuvrirEditeur(THtmlInLine* N) {
  LacherSurvol();
  FHoverNode = N;
  N->Over = true;
  TFont police = Font();
  if (!N->FftName.empty()) police.SetName(N->FftName);
  // The editor follows the zoom and the fraction is dropped: size 11 at factor 0.5 gives 5.
  police.SetSize(static_cast<int>((N->FftSize > 0 ? N->FftSize : Font().Size()) * FDocument->ZoomFactor));
  if (!N->FftStyles.Empty()) police.SetStyle(N->FftStyles);
  if (TestInLineType(N, {hiInput})) {
    // Each kind of editor is created at its first use, then hidden and reused for other fields.
    if (!FEditeurTexte) {
      FEditeurTexte = new TEdit(this);
      FEditeurTexte->SetVisible(false);
      FEditeurTexte->SetParent(this);
      FEditeurTexte->SetBorderStyle(bsNone);
      FEditeurTexte->SetAutoSelect(false);
      FEditeurTexte->OnExit = TNotifyEvent(this, &TNVCustomHTMLViewer::EditeurSortie);
      FEditeurTexte->OnKeyDown = TKeyEvent(this, &TNVCustomHTMLViewer::EditeurTouche);
    }
    FEditeurTexte->Font() = police;
    FEditeurTexte->SetMaxLength(std::max(0, N->MaxLength()));
    FEditeurTexte->SetReadOnly(N->IsReadOnly());
    PreparerTexte(N, N->Value(), false);
    FEditor = FEditeurTexte;
    PlacerEditeur(N, FEditeurTexte, 1);
  } else if (TestInLineType(N, {hiSelect})) {
    if (!FEditeurListe) {
      FEditeurListe = new TListBox(this);
      FEditeurListe->SetVisible(false);
      FEditeurListe->SetParent(this);
      FEditeurListe->OnExit = TNotifyEvent(this, &TNVCustomHTMLViewer::EditeurSortie);
      FEditeurListe->OnKeyDown = TKeyEvent(this, &TNVCustomHTMLViewer::EditeurTouche);
      FEditeurListe->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::ListeClic);
    }
    FEditeurListe->Font() = police;
    FBuffer.Canvas().Font() = police;
    FEditeurListe->Items().Clear();
    for (auto& e : N->FChildNodes)
      if (TestInLineType(e.get(), {hiOption})) {
        String texte = static_cast<THtmlInLine*>(e.get())->ClearText();
        // An option without direct text takes the text gathered from its node.
        if (texte.empty()) texte = THtmlDocument::GetNodeText(e.get());
        FEditeurListe->Items().Add(texte);
      }
    FEditor = FEditeurListe;
    PlacerEditeur(N, FEditeurListe, 0);
  } else {
    if (!FEditeurMemo) {
      FEditeurMemo = new TRichEdit(this);
      FEditeurMemo->SetVisible(false);
      FEditeurMemo->SetParent(this);
      FEditeurMemo->SetScrollBars(ssVertical);
      FEditeurMemo->SetWordWrap(true);
      FEditeurMemo->OnExit = TNotifyEvent(this, &TNVCustomHTMLViewer::EditeurSortie);
      FEditeurMemo->OnKeyDown = TKeyEvent(this, &TNVCustomHTMLViewer::EditeurTouche);
    }
    FEditeurMemo->Font() = police;
    FEditeurMemo->SetReadOnly(N->IsReadOnly() || N->MaxLength() == 0);
    FEditeurMemo->SetMaxLength(std::max(0, N->MaxLength()));
    PreparerTexte(N, N->ClearText(), true);
    FEditor = FEditeurMemo;
    PlacerEditeur(N, FEditeurMemo, 0);
  }
  FEditedNode = N;
  FEditor->SetVisible(true);
  FEditor->BringToFront();
  // The focus poll starts only once the editor has been given the focus; otherwise its first tick
  // would close the editor.
  if (FEditor->CanFocus()) {
    FEditor->SetFocus();
    DemarrerTimer(kTimerFocusEditeur, kDelaisTimers[kTimerFocusEditeur]);
  }
}

void TNVCustomHTMLViewer::EndInlineEdit() {
  // Hiding the editor can take its focus, and OnExit then calls this method again; the Reload at
  // the end comes back too, through Relayout. The flag covers both.
  if (FFinEdition) return;
  FFinEdition = true;
  struct Fin {
    bool& f;
    // Reset by a destructor, so an exception from one of the owner's events cannot leave editing
    // locked.
    ~Fin() { f = false; }
  } fin{FFinEdition};
  LacherSurvol();
  bool recharger = false;
  if (FEditor && FEditor->Visible()) {
    ArreterTimer(kTimerFocusEditeur);
    // A list is not applied here: ListeClic has already written the chosen option, and closing
    // without a click keeps the old one.
    if (THtmlInLine* n = FEditedNode; n && FEditor != FEditeurListe) {
      const String texte = FEditor->Text();
      bool accepte = true;
      // A field's text is its Value (its ClearText stays empty): compare with what the editor was given.
      const String avant = FEditor == FEditeurTexte ? n->Value() : n->ClearText();
      // The owner is asked only about a text that differs, and its refusal leaves the node as it
      // was.
      if (OnCanEdit && texte != avant) OnCanEdit(this, n, accepte, texte);
      if (accepte) {
        const TRect avant = n->ZoneRect();
        if (FEditor == FEditeurTexte)
          n->SetValue(texte);
        else
          n->SetClearText(texte);
        FZone->Invalidate();
        // A new layout is needed only if the text changed the node's rectangle; otherwise the
        // repaint is enough.
        recharger = n->ZoneRect() != avant;
        if (OnInlineChanged) OnInlineChanged(this, n);
      }
    }
    FEditor->SetVisible(false);
  }
  FEditor = nullptr;
  FEditedNode = nullptr;
  // Done last, once the editor pointers are cleared, because Reload empties the hover states and
  // moves the nodes.
  if (recharger) Reload();
}

void TNVCustomHTMLViewer::EditeurSortie(TObject*) { EndInlineEdit(); }

void TNVCustomHTMLViewer::EditeurTouche(TObject* ASender, uint16_t& AKey, TShiftState) {
  // Enter closes only the one-line editor; in the memo it stays a line break. Escape also goes
  // through EndInlineEdit, which applies the text.
  if (AKey == VK_ESCAPE || (AKey == VK_RETURN && ASender == FEditeurTexte)) {
    AKey = 0;
    EndInlineEdit();
    if (CanFocus()) SetFocus();
  }
}

void TNVCustomHTMLViewer::ListeClic(TObject*) {
  const int i = FEditeurListe->ItemIndex();
  if (i < 0 || !FEditedNode) return;
  LacherSurvol();
  FEditedNode->SetClearText(FEditeurListe->Items()[i]);
  // Cleared before the list is hidden, so that an OnExit raised by the hiding finds no node to
  // change.
  FEditedNode = nullptr;
  FEditeurListe->SetVisible(false);
  FEditor = nullptr;
  FZone->Invalidate();
}

// ---- Developer menu

namespace {
// The positions matter: the switch in CreerMenu and the calls to Items with 0, 1, 3, 7 and 10
// count on this order, the copy item being added after these as number 10.
const char16_t* const kElementsMenuViewer[] = {u"Afficher les contours des blocs",
                                               u"Afficher les contours des inlines",
                                               u"Afficher les parents",
                                               u"Voir debugger",
                                               u"Voir le source",
                                               u"SaveToFile",
                                               u"Extraire le texte",
                                               u"Navigation automatique",
                                               u"Recharger",
                                               u"-"};
}  // namespace

void TNVCustomHTMLViewer::CreerMenu() {
  FMenu = new TPopupMenu(this);
  int i = 0;
  for (const char16_t* texte : kElementsMenuViewer) {
    auto* item = new TMenuItem(FMenu);
    item->SetCaption(texte);
    switch (i) {
      case 0:
      case 1: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuContours); break;
      case 2: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuParents); break;
      case 3: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuVoirDebugger); break;
      case 4: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuVoirSource); break;
      case 5: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuEnregistrer); break;
      case 6: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuExtraireTexte); break;
      case 7: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuNavigation); break;
      case 8: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuRecharger); break;
      case 9: break;
      default: item->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuInactif); break;
    }
    FMenu->Items()->Add(item);
    ++i;
  }
  auto* copier = new TMenuItem(FMenu);
  copier->SetCaption(LoadResString(SCopierSelectionViewer));
  copier->OnClick = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuCopier);
  FMenu->Items()->Add(copier);
  FMenu->OnPopup = TNotifyEvent(this, &TNVCustomHTMLViewer::MenuAvantOuverture);
  SetPopupMenu(FMenu);
  // Set on the zone as well, since it covers most of the client and receives the right click
  // there.
  FZone->SetPopupMenu(FMenu);
}

void TNVCustomHTMLViewer::MenuAvantOuverture(TObject*) {
  const bool debug = OptionsLibrairies.debug;
  // The developer's items, 0 to 8, show only with the debug option; the copy item depends on
  // SelectText instead.
  for (int i = 0; i <= 8; ++i) FMenu->Items()->Items(i)->SetVisible(debug);
  // The debugger's item is ticked while it is open; only then can it follow the mouse.
  FMenu->Items()->Items(3)->SetChecked(FicheDebugger() != nullptr);
  FMenu->Items()->Items(7)->SetEnabled(FicheDebugger() != nullptr);
  TMenuItem* copier = FMenu->Items()->Items(10);
  copier->SetVisible(SelectText);
  copier->SetEnabled(!FSelection.empty());
  if (OnBeforePopup) OnBeforePopup(this);
}

void TNVCustomHTMLViewer::MenuContours(TObject* ASender) {
  auto* item = static_cast<TMenuItem*>(ASender);
  item->SetChecked(!item->Checked());
  // One handler serves both outline items, so both ticks are read again whichever was clicked.
  FContoursBlocs = FMenu->Items()->Items(0)->Checked();
  FContoursInlines = FMenu->Items()->Items(1)->Checked();
  FZone->Invalidate();
}

void TNVCustomHTMLViewer::MenuParents(TObject*) {
  // The place where the menu opened, not the pointer, which has moved on to the item since. A
  // point without a node clears the chain drawn before.
  const TPoint p = FZone->ScreenToClient(FMenu->PopupPoint());
  THtmlContent* n = nullptr;
  FNoeudParents = FDocument->HitTest(p.X, p.Y, n) ? n : nullptr;
  FZone->Invalidate();
}

void TNVCustomHTMLViewer::MenuRecharger(TObject*) { Reload(); }

String TNVCustomHTMLViewer::EnregistrerDansTemporaire() {
  String nom;
  RefPtr<IInformationApplication> info;
  if (TSingletonDictionnaireExtensions::TryGet(info) && info) nom = info->GetNomApplication();
  const String date =
      FormaterDateHeure(u"ddd dd mmm hh\"h\"nn ss", UtcMsEnDateTime(MaintenantUtcMs(), false), ParametresDate());
  String dossier = RepertoireTemporaire();
  // The separator is added only when the folder does not already end with one.
  if (!dossier.empty() && dossier.back() != u'/') dossier += u'/';
  const String fichier = dossier + Format(u"Html %s - %s.html", {nom, date});
  FDocument->SaveToFile(fichier);
  return fichier;
}

void TNVCustomHTMLViewer::MenuEnregistrer(TObject*) {
  try {
    OuvrirDocument(EnregistrerDansTemporaire(), u"open");
  } catch (const Exception&) {
    // A developer's tool: a file that cannot be written is not reported.
  }
}

void TNVCustomHTMLViewer::MenuCopier(TObject*) { CopySelection(); }

// The debugger, the source window and the file opened in the shell come
// from factories the application registers; without them these do nothing.
void TNVCustomHTMLViewer::MenuInactif(TObject*) {}

void TNVCustomHTMLViewer::MenuVoirDebugger(TObject*) { BasculerDebugger(); }

void TNVCustomHTMLViewer::MenuNavigation(TObject* ASender) {
  auto* item = static_cast<TMenuItem*>(ASender);
  // It can be ticked only while the debugger is open, and both ways of closing the debugger untick
  // it.
  item->SetChecked(FicheDebugger() && !item->Checked());
}

bool TNVCustomHTMLViewer::NavigationAutomatique() const {
  return FMenu && FicheDebugger() && FMenu->Items()->Items(7)->Checked();
}

void TNVCustomHTMLViewer::SuivreSourisDebugger(TPoint APoint) {
  TCustomForm* fiche = FicheDebugger();
  if (!fiche) return;
  THtmlContent* n = nullptr;
  if (!FDocument->HitTest(APoint.X, APoint.Y, n)) n = nullptr;
  // Nothing is repainted or selected while the pointer stays on the same node, or stays off them
  // all.
  if (n == FSurvolDebugger) return;
  FSurvolDebugger = n;
  FZone->Invalidate();
  RefPtr<IHtmlTVDebugger> debugger;
  // The window itself is asked for the debugger interface; its tree follows the mouse only with
  // automatic navigation ticked.
  if (n && NavigationAutomatique() && Supports(fiche, debugger)) debugger->SelectionnerContenu(n);
}

void TNVCustomHTMLViewer::SetElementDebugger(THtmlContent* AElement) {
  FElementDebugger = AElement;
  FZone->Invalidate();
}

void TNVCustomHTMLViewer::DessinerElementDebugger(TCanvas& ACanvas) {
  ACanvas.Brush().Style = bsClear;
  if (FSurvolDebugger) {
    ACanvas.Pen().Width = 1;
    ACanvas.Pen().Color = clBlue;
    ACanvas.Rectangle(FSurvolDebugger->ZoneRect());
  }
  if (!FElementDebugger) return;
  ACanvas.Pen().Width = 2;
  // Lime marks an inline element, red any other; an element split over several rectangles gets a
  // frame around each.
  ACanvas.Pen().Color = dynamic_cast<THtmlInLine*>(FElementDebugger) ? clLime : clRed;
  if (FElementDebugger->FRects.empty()) {
    ACanvas.Rectangle(FElementDebugger->ZoneRect());
  } else {
    for (const TRect& r : FElementDebugger->FRects) ACanvas.Rectangle(r);
  }
  // Put back to 1 because the drawing that follows uses the same pen.
  ACanvas.Pen().Width = 1;
}

void TNVCustomHTMLViewer::VoirSource() {
  IInstanciateurMemoDebugger* instanciateur = InstanciateurMemoDebugger();
  if (!instanciateur) return;
  // The memo lives for the window's showing only.
  TComponent proprietaire(nullptr);
  RefPtr<IHTMLMemoDebug> memo = instanciateur->Instancier(&proprietaire);
  if (!memo) return;
  const String source = FDocument->HTMLString();
  // The callback tests this reference instead of holding the viewer directly, so applying the text
  // does nothing if the viewer is gone by then.
  TComponentRef<TComponent> moi(this);
  // FBoundsDebugger is shared with the debugger window: each opens where the last of the two was
  // left.
  memo->ShowSource(source, FBoundsDebugger, [moi](const String& ATexte) {
    if (auto* viewer = dynamic_cast<TNVCustomHTMLViewer*>(moi.Get())) viewer->SetHTML(ATexte);
  });
}

void TNVCustomHTMLViewer::ExtraireTexte(TPoint APoint) {
  IInstanciateurMemoDebugger* instanciateur = InstanciateurMemoDebugger();
  THtmlContent* n = nullptr;
  if (!instanciateur || !FDocument->HitTest(APoint.X, APoint.Y, n) || !n) return;
  const String texte = THtmlDocument::GetNodeText(n);
  TComponent proprietaire(nullptr);
  RefPtr<IHTMLMemoDebug> memo = instanciateur->Instancier(&proprietaire);
  // No callback is given: an extract of the text has no place to go back to in the document.
  if (memo) memo->ShowSource(texte, FBoundsDebugger, nullptr);
}

void TNVCustomHTMLViewer::MenuVoirSource(TObject*) { VoirSource(); }

void TNVCustomHTMLViewer::MenuExtraireTexte(TObject*) { ExtraireTexte(FZone->ScreenToClient(FMenu->PopupPoint())); }

TCustomForm* TNVCustomHTMLViewer::FicheDebugger() const { return dynamic_cast<TCustomForm*>(FFicheDebugger.Get()); }

void TNVCustomHTMLViewer::BasculerDebugger() {
  if (FicheDebugger()) {
    FermerDebugger();
    return;
  }
  IInstanciateurTVDebugger* instanciateur = InstanciateurTVDebugger();
  if (!instanciateur || !FDocument->DocumentReady()) return;
  RefPtr<IHtmlTVDebugger> debugger = instanciateur->Instancier(this);
  TCustomForm* fiche = debugger ? debugger->GetFiche() : nullptr;
  if (!fiche) return;
  // Kept before the tree is filled, so FicheDebugger already answers the window while Remplir
  // runs.
  FFicheDebugger = fiche;
  fiche->OnClose = TCloseEvent(this, &TNVCustomHTMLViewer::DebuggerFerme);
  debugger->Remplir();
  // Shown, then placed where the last one was left.
  fiche->Show();
  // A width of 0 means no bounds have been kept yet, and the window stays where it opened.
  if (FBoundsDebugger.Width() > 0)
    fiche->SetBounds(FBoundsDebugger.Left, FBoundsDebugger.Top, FBoundsDebugger.Width(), FBoundsDebugger.Height());
}

void TNVCustomHTMLViewer::DebuggerFerme(TObject*, TCloseAction& AAction) {
  // The window frees itself; its bounds are kept for the next opening.
  if (TCustomForm* fiche = FicheDebugger())
    FBoundsDebugger = TRect{fiche->Left(), fiche->Top(), fiche->Left() + fiche->Width(), fiche->Top() + fiche->Height()};
  // Forgotten at once although the window is freed later, so that repaints and the menu treat the
  // debugger as closed.
  FFicheDebugger = nullptr;
  FSurvolDebugger = FElementDebugger = nullptr;
  if (FMenu) FMenu->Items()->Items(7)->SetChecked(false);
  FZone->Invalidate();
  AAction = caFree;
}

void TNVCustomHTMLViewer::FermerDebugger() {
  TCustomForm* fiche = FicheDebugger();
  if (!fiche) return;
  FBoundsDebugger = TRect{fiche->Left(), fiche->Top(), fiche->Left() + fiche->Width(), fiche->Top() + fiche->Height()};
  FFicheDebugger = nullptr;
  FSurvolDebugger = FElementDebugger = nullptr;
  if (FMenu) FMenu->Items()->Items(7)->SetChecked(false);
  // Unhooked before the deletion, so that DebuggerFerme cannot run for a window whose bounds and
  // pointers have already been dealt with here.
  fiche->OnClose = nullptr;
  delete fiche;
}

void TNVCustomHTMLViewer::DessinerContours(TCanvas& ACanvas) {
  FDocument->ShowDebugBorders(&ACanvas, FContoursBlocs, FContoursInlines);
  if (FNoeudParents) {
    // The node and its ancestors up to the document, each labelled with its depth.
    std::vector<THtmlContent*> chaine;
    // Depth 1 is the node that was clicked, and the numbers grow outwards; the document itself is
    // left out.
    for (THtmlContent* n = FNoeudParents; n && n != FDocument.get(); n = n->FParent) chaine.push_back(n);
    ACanvas.Pen().Color = clMaroon;
    ACanvas.Pen().Width = 1;
    int profondeur = 1;
    for (THtmlContent* n : chaine) {
      const TRect r = n->ZoneRect();
      ACanvas.Brush().Style = bsClear;
      ACanvas.Rectangle(r);
      const String texte = n->FId.empty() ? Format(u"%d", {profondeur}) : Format(u"%d [%s]", {profondeur, n->FId});
      const TSize t = ACanvas.TextExtent(texte);
      TPoint at;
      // Labels take turns at the left middle, the top centre and the right middle, so those of
      // nested boxes with nearly the same edges do not cover each other. Depth 4 is back at the
      // left.
      switch ((profondeur - 1) % 3) {
        case 0: at = {r.Left, (r.Top + r.Bottom - t.cy) / 2}; break;
        case 1: at = {(r.Left + r.Right - t.cx) / 2, r.Top}; break;
        default: at = {r.Right - t.cx, (r.Top + r.Bottom - t.cy) / 2}; break;
      }
      ACanvas.Brush().Style = bsSolid;
      ACanvas.Brush().Color = clMaroon;
      ACanvas.Font().SetColor(clWhite);
      ACanvas.TextOut(at.X, at.Y, texte);
      ++profondeur;
    }
  }
}

TDbgCommandList* TNVCustomHTMLViewer::GetCommandesDebug() {
  auto* liste = new TDbgCommandList;
  if (!FMenu) return liste;
  const TDbgCommand::TCmdProc executer(this, &TNVCustomHTMLViewer::ExecuterCommandeDebug);
  for (int i = 0; i < FMenu->Items()->Count(); ++i) {
    TMenuItem* item = FMenu->Items()->Items(i);
    // Separators and items without a handler are left out, but i still counts them: it is the menu
    // position that ExecuterCommandeDebug looks up again.
    if (item->IsLine() || !item->OnClick) continue;
    liste->AddCommand(item->Caption(), executer, i, nullptr);
  }
  return liste;
}

void TNVCustomHTMLViewer::ExecuterCommandeDebug(const TDbgCommand& ACommande) {
  // The position is checked again at run time, as the command may be run after the menu has
  // changed.
  if (FMenu && ACommande.Tag >= 0 && ACommande.Tag < FMenu->Items()->Count())
    FMenu->Items()->Items(ACommande.Tag)->Click();
}
