/*
 * Gives a check box and a radio button a caption laid out and painted as a small HTML document.
 * Each control owns one caption helper and forwards its paint, resize, parent, scale, font, text
 * and mouse calls to it. The helper converts the caption to HTML, measures it, fits the control to
 * it when auto-size is on, and paints caption and glyph into a buffer that is then copied to the
 * control. Layout needs a parent, so it does nothing until one is set. Window messages pass
 * through one shared routine, which lets a caption link take a left click before the control
 * toggles.
 */
#include "controls/html/NVRadioCheck.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/core/Format.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

namespace {
// "CurseurClic": over a link or an input of the caption.
constexpr TCursor kCurseurClicRadioCheck = 25;

// Both sets are the same but for doCalcSize, so the caption is drawn under the options it was
// measured with.
const TypeDrawOptions kOptionsMesureLegende{doCalcSize, doForceFontSize, doCompactMode, doViewerMode, doDoNotEraseBkg};
const TypeDrawOptions kOptionsDessinLegende{doForceFontSize, doCompactMode, doViewerMode, doDoNotEraseBkg};

// The click tolerance: the system's double-click distance, inclusive.
bool DansToleranceClic(TPoint a, TPoint b) {
  return std::abs(a.X - b.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(a.Y - b.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}
}  // namespace

// An HTML caption passes through unchanged. In a plain one "&&" is a literal "&" and a single "&"
// underlines the next character: "A&&B &Go" becomes "A&B Go" with the G underlined.
String CaptionToHtmlSource(StringView ACaption, bool AHTML) {
  if (AHTML) return String(ACaption);
  String texte;
  texte.reserve(ACaption.size());
  bool accelerateur = false;
  for (size_t i = 0; i < ACaption.size(); ++i) {
    const char16_t c = ACaption[i];
    if (c != u'&') {
      texte += c;
      continue;
    }
    if (i + 1 >= ACaption.size()) break;  // a final "&" is dropped
    if (ACaption[i + 1] == u'&') {
      texte += u'&';
      ++i;
      continue;
    }
    // Only the first single "&" leaves a mark. Later ones are dropped and their letter stays
    // plain: in "a&b&c" only the b is underlined.
    if (!accelerateur) {
      accelerateur = true;
      texte += kMarqueAccelerateur;
    }
  }
  String html = TextToHtml(texte);
  if (accelerateur) {
    // The mark is looked up again after the conversion, because escaping can lengthen the text
    // before it.
    const size_t p = html.find(kMarqueAccelerateur);
    if (p != String::npos && p + 1 < html.size()) {
      // The character after the mark, whole when it is an escaped entity.
      size_t fin = p + 2;
      // For "&<b" the HTML is the mark followed by "&lt;b": p is 0, the semicolon is at 4, fin
      // becomes 5, and the whole "&lt;" goes inside the span instead of a lone "&".
      if (html[p + 1] == u'&') {
        const size_t pv = html.find(u';', p + 1);
        if (pv != String::npos) fin = pv + 1;
      }
      const String lettre = html.substr(p + 1, fin - p - 1);
      html.replace(p, fin - p, Format(u"<span style=\"text-decoration: underline;\">%s</span>", {lettre}));
    }
  }
  // The pre element keeps the caption's spaces and line breaks, which HTML would otherwise
  // collapse.
  return Format(u"<pre style=\"font-family: %s;\">%s</pre>", {String(u"Arial"), html});
}

// ---------------------------------------------------------------------------
// TLegendeHtmlRadioCheck

TLegendeHtmlRadioCheck::TLegendeHtmlRadioCheck(TButtonControl* AControl, bool ARadio)
    : FControl(AControl), FRadio(ARadio) {
  FTargetSize = TDPISize::Create(AControl);
  FDocument.DocMargin = 0;
  FDocument.SetLineSpacing(lsMemo);
  FDrawState.Round = ARadio;
}

// Rebuilds even when the value is unchanged, since the same caption text is read differently in
// the two modes.
void TLegendeHtmlRadioCheck::SetHTMLCaption(bool AValue) {
  FHTMLCaption = AValue;
  RebuildCaptionDocument();
}

// Turning auto-size on resizes the control at once. Turning it off keeps the size it has.
void TLegendeHtmlRadioCheck::SetAutoSize(bool AValue) {
  if (AValue == FAutoSize) return;
  FAutoSize = AValue;
  if (AValue) UpdateLayout();
}

// The target width limits the layout only in auto-size mode, and not for a control aligned to the
// top or bottom. Zero means no target: the room left in the parent is used.
void TLegendeHtmlRadioCheck::SetTargetWidth(int AValue) {
  FTargetSize.SetWidth(AValue);
  UpdateLayout();
}

void TLegendeHtmlRadioCheck::SetTargetHeight(int AValue) {
  FTargetSize.SetHeight(AValue);
  UpdateLayout();
}

void TLegendeHtmlRadioCheck::RebuildCaptionDocument() {
  // The hot node points into the document's nodes, so it is dropped before the text that holds
  // them is replaced.
  FHotNode = nullptr;
  FDocument.SetHTMLString(CaptionToHtmlSource(FControl->Caption(), FHTMLCaption));
  FDocument.PrepareDocument();
  UpdateLayout();
}

// Copies the control's state into the record the glyph is drawn from, and answers whether that or
// the focus changed since the last call. A grayed box counts as checked too, with Grayed set
// beside it.
bool TLegendeHtmlRadioCheck::UpdateDrawState() {
  TCheckStates etat;
  if (auto* cb = dynamic_cast<TCustomCheckBox*>(FControl)) {
    etat.Checked = cb->State() != cbUnchecked;
    etat.Grayed = cb->State() == cbGrayed;
  } else {
    etat.Checked = FControl->GetChecked();
  }
  etat.Enabled = FControl->Enabled();
  etat.Round = FRadio;
  const bool focus = FControl->Focused();
  const bool change = etat != FDrawState || focus != FFocusedAtLastState;
  FDrawState = etat;
  FFocusedAtLastState = focus;
  return change;
}

// Measures on the buffer's canvas, which needs at least one pixel to exist; its exact size is set
// later by PaintToCanvas. With auto-size on, the pass below may change the control's bounds, and a
// Resize that follows comes back here.
void TLegendeHtmlRadioCheck::UpdateLayout() {
  UpdateDrawState();
  if (Destroying || (FControl->ComponentState() & csDestroying)) return;
  if (FBuffer.Width() < 1 || FBuffer.Height() < 1)
    FBuffer.SetSize(std::max(1, FControl->Width()), std::max(1, FControl->Height()));
  TTextAlign alignement = taRightJustify;
  if (auto* cb = dynamic_cast<TCustomCheckBox*>(FControl))
    alignement = cb->Alignment();
  else if (auto* rb = dynamic_cast<TRadioButton*>(FControl))
    alignement = rb->Alignment();
  DrawHtmlRadioCheck(FBuffer.Canvas(), FAutoSize, alignement);
}

// One routine serves measuring and painting. In auto-size mode it sets the control's bounds and
// the rectangles, then stops. Otherwise it keeps the bounds and goes on to paint.
void TLegendeHtmlRadioCheck::DrawHtmlRadioCheck(TCanvas& ACanvas, bool AAutoSizeMode, TTextAlign AAlignment) {
  TControl* c = FControl;
  if ((c->ComponentState() & (csReading | csDestroying)) || Destroying) return;
  TWinControl* parent = c->Parent();
  if (!parent) return;
  const int ppi = c->CurrentPPI();
  auto S = [ppi](int n) { return ScaleByPPI(n, ppi); };
  const int G = FRadio ? S(12) : S(11);
  const int H0 = S(17);
  // Until the parent has a window its outer size stands in for its client size.
  const int refW = parent->HandleAllocated() ? parent->ClientWidth() : parent->Width();
  const int refH = parent->HandleAllocated() ? parent->ClientHeight() : parent->Height();
  const bool fenetre = FControl->HandleAllocated();
  const TAlign align = c->Align();
  int LW, LH;
  if (align == alTop || align == alBottom) {
    // A top or bottom aligned control gets its width from the parent. Before its own window exists
    // that width is worked out: a parent 200 wide with padding of 10 on each side and margins of 3
    // on each side gives 200 - 20 - 6 = 174.
    LW = fenetre ? c->Width() : refW - parent->Padding().Left() - parent->Padding().Right();
    if (!fenetre && c->AlignWithMargins()) LW -= c->Margins().Left() + c->Margins().Right();
  } else if (!AAutoSizeMode) {
    LW = c->Width();
  } else {
    const int cible = FTargetSize.ScaledWidth();
    // Without a target, the caption may use the room up to the parent's right padding, but never
    // less than the present width. With a parent 300 wide, Left 40, padding 10 and width 17, LW is
    // max(17, 250) = 250.
    LW = cible != 0 ? cible : std::max(c->Width(), refW - c->Left() - parent->Padding().Right());
  }
  if (align == alLeft || align == alRight) {
    LH = fenetre ? c->Height() : refH - parent->Padding().Top() - parent->Padding().Bottom();
    if (!fenetre && c->AlignWithMargins()) LH -= c->Margins().Top() + c->Margins().Bottom();
  } else if (!AAutoSizeMode) {
    LH = c->Height();
  } else {
    const int cible = FTargetSize.ScaledHeight();
    LH = cible != 0 ? cible : std::max(c->Height(), refH - c->Top() - parent->Padding().Bottom());
  }

  ACanvas.Font() = c->Font();
  // This is a reference into the document, so the document's text must not be replaced while this
  // routine runs.
  const String& source = FDocument.HTMLString();
  TRect mise;
  if (WordWrap)
    mise = TRect{0, 0, LW, LH};
  else
    mise = TRect{0, 0, std::max(LW, static_cast<int>(source.size()) * std::abs(ACanvas.Font().Height())), H0};
  // Colours, density and font have to be in the document before it is measured, as the second
  // drawing below relies on the same settings.
  FDocument.SetColorFont(c->Font().Color());
  FDocument.SetColorBack(c->StyleElements().Contains(seClient) ? CouleurFondControle() : c->Color());
  // Its caption in points at the control's own density, which may differ from the main form's.
  FDocument.PPIEcran = c->CurrentPPI();
  FDocument.SetDefaultFont(c->Font().Name(), c->Font().Size(), c->Font().Style());
  FGlyphRect.Left = 0;
  FGlyphRect.Right = G;
  // The text starts after the glyph and a gap. The right edge stays, so the glyph's room comes off
  // the width available for wrapping.
  mise.Left = G + (FRadio ? S(4) : S(5));

  TypeDrawErrors erreurs;
  const TRect E = FDocument.Draw(&ACanvas, mise, kOptionsMesureLegende, erreurs);
  if (AAutoSizeMode) {
    // The measured right edge already includes the glyph and the gap, because the layout started
    // there; only a small right margin is added. With no source the glyph alone sets the width.
    const int largeur = source.empty() ? G : E.Right + S(2);
    const int hauteur = std::max(H0, E.Bottom + 2 * S(S(1)));
    // On an aligned control only the side the alignment leaves free is changed, and with alClient
    // none is, so the caption does not fight the parent's layout.
    switch (align) {
      case alTop:
      case alBottom: c->SetBounds(c->Left(), c->Top(), c->Width(), hauteur); break;
      case alLeft:
      case alRight: c->SetBounds(c->Left(), c->Top(), largeur, c->Height()); break;
      case alClient: break;
      default: c->SetBounds(c->Left(), c->Top(), largeur, hauteur); break;
    }
  }
  // An empty source gives a caption rectangle of zero width, which also keeps the focus frame
  // below from being drawn.
  if (source.empty())
    FCaptionRect = TRect{E.Left, S(1), E.Left, E.Bottom + S(1)};
  else
    FCaptionRect = TRect{E.Left - S(2), S(1), E.Right + S(2), E.Bottom + S(1)};
  // Comes after SetBounds, so the glyph goes to the right edge of the new width: with a width of
  // 120 and a glyph of 11 it spans 109 to 120. The caption moves to 0 and keeps its measured size.
  if (AAlignment == taLeftJustify) {
    FGlyphRect.Left = c->Width() - G;
    FGlyphRect.Right = c->Width();
    FCaptionRect = FCaptionRect.Offset(-FCaptionRect.Left, 0);
  }
  // From here on it is painting, which PaintToCanvas asks for by passing false as the mode.
  if (AAutoSizeMode) return;
  if (!c->Visible()) return;
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = FDocument.ColorBack();
  // The drawing options tell the document not to erase its background, so it is filled here first.
  ACanvas.FillRect(ACanvas.ClipRect());
  FDocument.VCLEnabled = FDrawState.Enabled;
  FDocument.Draw(&ACanvas, FCaptionRect, kOptionsDessinLegende, erreurs);
  // The glyph is centred on the caption's first line (an HTML caption may
  // start lower or with a taller line); without text, on the height of a
  // "0". Half a pixel left over puts it higher, nearer the middle of the
  // capitals, which sit above the middle of the line.
  const int hauteurTexte = ACanvas.TextHeight(u"0");
  // The division rounds toward zero. A glyph of 12 beside text 15 high gives -3 / 2 = -1, so it
  // sits 1 pixel below the caption's top rather than 2. The lower bound of 0 keeps a glyph taller
  // than its line from starting above the control.
  FGlyphRect.Top = std::max(0, FCaptionRect.Top - (G - hauteurTexte) / 2);
  // Reads the rectangles of the drawing just done, so it cannot move above it. The first text node
  // that has a rectangle decides.
  for (THtmlContent* n : FDocument.FlatChildNodes)
    if (TestInLineType(n, {hiText}) && !n->FRects.empty()) {
      const TRect& ligne = n->FRects.front();
      FGlyphRect.Top = std::max(0, ligne.Top - (G - ligne.Height()) / 2);
      break;
    }
  FGlyphRect.Bottom = FGlyphRect.Top + G;
  {
    // The inner block destroys the smooth graphics object before the canvas is used directly for
    // the focus frame.
    auto lisse = CreateSmoothGraphics(ACanvas);
    if (FRadio)
      DrawSmoothRadioButton(*lisse, ACanvas, FGlyphRect, FDrawState);
    else
      DrawSmoothCheckBox(*lisse, ACanvas, FGlyphRect, FDrawState);
  }
  if (FControl->Focused() && FCaptionRect.Width() > 0 && FCaptionRect.Height() > 0) {
    ACanvas.Font().SetColor(c->Font().Color());
    ACanvas.DrawFocusRect(FCaptionRect);
  }
}

// Passes false even when the control is auto-sized, so painting never changes its bounds. The
// buffer takes the control's present size, at least one pixel each way, and is copied over in one
// go, which avoids flicker.
void TLegendeHtmlRadioCheck::PaintToCanvas(TCanvas& ACanvas, TTextAlign AAlignment) {
  UpdateDrawState();
  FBuffer.SetSize(std::max(1, FControl->Width()), std::max(1, FControl->Height()));
  DrawHtmlRadioCheck(FBuffer.Canvas(), false, AAlignment);
  ACanvas.Draw(0, 0, &FBuffer);
}

// Answers false without a handler or when no node lies under the point, otherwise what the handler
// answers. On a left release, true keeps the control from toggling.
bool TLegendeHtmlRadioCheck::FireHitNodeEvent(TShiftState AShift, TPoint APoint, const THitNodeEvent& AEvent) {
  if (!AEvent) return false;
  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> inlines;
  FDocument.GetContentsAt(APoint, blocs, inlines);
  if (blocs.empty() && inlines.empty()) return false;
  return AEvent(FControl, AShift, blocs, inlines);
}

void TLegendeHtmlRadioCheck::MouseDown(TShiftState AShift, int X, int Y) {
  // Kept for the release, which counts as a click only if it is close enough to this point.
  FMouseDownPoint = {X, Y};
  FireHitNodeEvent(AShift, {X, Y}, OnHitNodeMouseDown);
}

// Keeps the hot node that HandleHitNodeRelease opens later. The move event fires only when the
// pointer is over neither a link nor an input.
void TLegendeHtmlRadioCheck::MouseMove(TShiftState AShift, int X, int Y) {
  THtmlContent* noeud = nullptr;
  if (FCaptionRect.Contains({X, Y}) && FDocument.HitTest(X, Y, noeud) && noeud) {
    if (!noeud->URL().empty()) {
      // The pointer may be on a text or image inside the link, so the enclosing link element is
      // preferred to the node that was hit.
      FHotNode = THtmlDocument::GetAHrefParent(noeud);
      if (!FHotNode) FHotNode = noeud;
      FControl->SetCursor(kCurseurClicRadioCheck);
      return;
    }
    if (TestInLineType(noeud, {hiInput})) {
      // An input is no link: a click there must not open the link left behind.
      FHotNode = nullptr;
      FControl->SetCursor(kCurseurClicRadioCheck);
      return;
    }
  }
  FHotNode = nullptr;
  FControl->SetCursor(crDefault);
  FireHitNodeEvent(AShift, {X, Y}, OnHitNodeMouseMove);
}

// True means the caption used up the release. For the left button the caller then skips the
// toggle; for the others the answer is ignored.
bool TLegendeHtmlRadioCheck::HandleHitNodeRelease(TShiftState AShift, int X, int Y) {
  const TPoint p{X, Y};
  // A release outside the caption, or too far from where the button went down, is no click on a
  // node.
  if (!FCaptionRect.Contains(p) || !DansToleranceClic(p, FMouseDownPoint)) return false;
  if (FHotNode && AShift.Contains(ssLeft)) {
    bool executer = true, cocher = false;
    // The handler can stop the link from opening through the first flag, and through the second
    // let the click toggle the control as well. The two are independent.
    if (OnBeforeBrowse) OnBeforeBrowse(FControl, FHotNode, executer, cocher);
    // Only through the program's link opener: web links, a host name without a scheme taken as one.
    if (executer) THtmlDocument::OuvrirLienNoeud(FHotNode);
    return !cocher;
  }
  return FireHitNodeEvent(AShift, p, OnHitNodeMouseUp);
}

String TLegendeHtmlRadioCheck::TitleAt(TPoint APoint) {
  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> inlines;
  FDocument.GetContentsAt(APoint, blocs, inlines);
  // Inline nodes come before blocks, so the title of a word or link wins over that of the
  // paragraph around it.
  for (THtmlInLine* n : inlines)
    if (!n->Title().empty()) return n->Title();
  for (THtmlBlock* n : blocs)
    if (!n->Title().empty()) return n->Title();
  return {};
}

void TLegendeHtmlRadioCheck::FontChanged() {
  // A copy, not a reference: the text has to outlive the Reset that follows.
  const String source = FDocument.HTMLString();
  FDocument.Reset();
  FHotNode = nullptr;
  FDocument.SetHTMLString(source);
  FDocument.PrepareDocument();
  UpdateLayout();
}

namespace {
// The hint of both controls: the title of the nodes under the pointer.
void TitreSousLePointeur(TLegendeHtmlRadioCheck& ALegende, TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  // The hint text is replaced only when a title is found, so the control's own hint remains
  // elsewhere.
  if (!info) return;
  const String titre = ALegende.TitleAt(info->CursorPos);
  if (titre.empty()) return;
  info->HintStr = titre;
  // Asks for the hint again after 300 ms, so its text can follow the pointer from one node to
  // another.
  info->ReshowTimeout = 300;
}

TShiftState EtatBoutonsRelache(UINT msg, WPARAM wParam) {
  TShiftState s;
  if (wParam & MK_SHIFT) s.Include(ssShift);
  if (wParam & MK_CONTROL) s.Include(ssCtrl);
  if (wParam & MK_RBUTTON) s.Include(ssRight);
  if (wParam & MK_MBUTTON) s.Include(ssMiddle);
  // Windows does not report the released button in wParam, so a left release is recognised by its
  // message. The left button's own flag is left out: releasing the right button while the left is
  // held does not count as a left click, and opens no link.
  if (msg == WM_LBUTTONUP) s.Include(ssLeft);
  return s;
}

// The messages both controls handle alike. `herite` is the control's own
// class's handling; `bouton` the button base's, used for a click that a
// link of the caption takes (the control then does not toggle).
void MessageRadioCheck(TButtonControl* c, TLegendeHtmlRadioCheck& legende, TMessage& m,
                       const std::function<void(TMessage&)>& herite, const std::function<void(TMessage&)>& bouton) {
  switch (m.Msg) {
    case WM_LBUTTONUP: {
      const TPoint p{XFromLParam(m.LParam), YFromLParam(m.LParam)};
      // The press must have begun on this control and end inside it before the caption is asked,
      // since asking may open a link. If the caption declines, the normal handling below toggles
      // the control.
      if (c->Pressed() && c->ClientRect().Contains(p) &&
          legende.HandleHitNodeRelease(EtatBoutonsRelache(m.Msg, m.WParam), p.X, p.Y)) {
        bouton(m);
        return;
      }
      break;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // The inherited handling can run handlers that free the control, and the caption helper goes
      // with it. The reference is tested before the helper is used.
      TComponentRef<TButtonControl> vivant(c);
      herite(m);
      if (vivant)
        legende.HandleHitNodeRelease(EtatBoutonsRelache(m.Msg, m.WParam), XFromLParam(m.LParam), YFromLParam(m.LParam));
      return;
    }
    case CM_HINTSHOW:
      // Inherited handling first, so that a node's title replaces the hint it filled in.
      herite(m);
      TitreSousLePointeur(legende, m);
      return;
    case CM_ENABLEDCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      herite(m);
      // These changes alter the glyph or the focus frame, and the new state is read during the
      // repaint.
      c->Invalidate();
      return;
    default: break;
  }
  herite(m);
}

void PreparerRadioCheck(TButtonControl* c) {
  InitDefaultFont(&c->Font());
  PrepareStyledControlDefaultSize(c, TStyleElements{seClient});
  c->SetBounds(c->Left(), c->Top(), 17, 17);
  c->SetParentColor(true);
  c->SetParentFont(false);
}
}  // namespace

// ---------------------------------------------------------------------------
// TNVCustomCheckBox

TNVCustomCheckBox::TNVCustomCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {
  // The helper must exist before the preparation below: setting the bounds can call Resize, which
  // uses it without a test.
  FLegende = std::make_unique<TLegendeHtmlRadioCheck>(this, false);
  PreparerRadioCheck(this);
  FLegende->UpdateDrawState();
}

// Set before the helper is destroyed, so that a late layout call returns without measuring or
// resizing a control being torn down.
TNVCustomCheckBox::~TNVCustomCheckBox() { FLegende->Destroying = true; }

void TNVCustomCheckBox::SetAutoSize(bool AValue) { FLegende->SetAutoSize(AValue); }

void TNVCustomCheckBox::SetTargetWidth(int AValue) { FLegende->SetTargetWidth(AValue); }

void TNVCustomCheckBox::SetTargetHeight(int AValue) { FLegende->SetTargetHeight(AValue); }

void TNVCustomCheckBox::SetWordWrapCaption(bool AValue) {
  SetWordWrap(AValue);
  // The flag is held twice, by the base class and by the helper, and the layout reads the
  // helper's.
  FLegende->WordWrap = AValue;
  FLegende->UpdateLayout();
}

// OnClick is detached during the change and put back afterwards, so the state changes without that
// handler being called.
void TNVCustomCheckBox::SetCheckedSilently(bool AValue) {
  TNotifyEvent avant = OnClick;
  OnClick = nullptr;
  SetChecked(AValue);
  OnClick = avant;
}

void TNVCustomCheckBox::SetStateSilently(bool AValue) {
  TNotifyEvent avant = OnClick;
  OnClick = nullptr;
  // Takes a boolean, so the grayed state cannot be set this way.
  SetState(AValue ? cbChecked : cbUnchecked);
  OnClick = avant;
}

void TNVCustomCheckBox::Paint() { FLegende->PaintToCanvas(Canvas(), Alignment()); }

void TNVCustomCheckBox::Resize() {
  TCustomCheckBox::Resize();
  FLegende->UpdateLayout();
}

void TNVCustomCheckBox::SetParent(TWinControl* AParent) {
  TCustomCheckBox::SetParent(AParent);
  // The first moment the caption can be laid out. On removal from a parent there is nothing to
  // measure against.
  if (AParent) FLegende->UpdateLayout();
}

void TNVCustomCheckBox::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomCheckBox::ChangeScale(M, D, AIsDpiChange);
  // The base class scales first, so the layout works from the new size and density.
  FLegende->UpdateLayout();
}

void TNVCustomCheckBox::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TCustomCheckBox::MouseDown(AButton, AShift, X, Y);
  FLegende->MouseDown(AShift, X, Y);
}

void TNVCustomCheckBox::MouseMove(TShiftState AShift, int X, int Y) {
  TCustomCheckBox::MouseMove(AShift, X, Y);
  FLegende->MouseMove(AShift, X, Y);
}

void TNVCustomCheckBox::FontChanged() {
  TCustomCheckBox::FontChanged();
  if (FLegende) FLegende->FontChanged();
}

void TNVCustomCheckBox::TextChanged() {
  TCustomCheckBox::TextChanged();
  if (FLegende) FLegende->RebuildCaptionDocument();
}

void TNVCustomCheckBox::Dispatch(TMessage& m) {
  // The second handler goes straight to the button base, past the check box's own class, for a
  // click taken by a link.
  MessageRadioCheck(
      this, *FLegende, m, [this](TMessage& x) { TCustomCheckBox::Dispatch(x); },
      [this](TMessage& x) { TButtonControl::Dispatch(x); });
}

// ---------------------------------------------------------------------------
// TNVRadioButton

TNVRadioButton::TNVRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {
  FLegende = std::make_unique<TLegendeHtmlRadioCheck>(this, true);
  PreparerRadioCheck(this);
  FLegende->UpdateDrawState();
}

TNVRadioButton::~TNVRadioButton() { FLegende->Destroying = true; }

void TNVRadioButton::SetAutoSize(bool AValue) { FLegende->SetAutoSize(AValue); }

void TNVRadioButton::SetTargetWidth(int AValue) { FLegende->SetTargetWidth(AValue); }

void TNVRadioButton::SetTargetHeight(int AValue) { FLegende->SetTargetHeight(AValue); }

// Checking one button unchecks the others of its group under the same parent. With A and B in
// group 1 and C in group 2, checking B clears A and leaves C alone.
void TNVRadioButton::SetChecked(bool AValue) {
  if (AValue == FChecked) return;
  // Set before the tab stop, whose change message comes back through Dispatch into SetChecked. The
  // value then already matches and the call ends at the first line.
  FChecked = AValue;
  SetTabStop(AValue);
  Invalidate();
  // Unchecking stops here: no click and no search, which also keeps the loop below from recursing
  // further.
  if (!AValue) return;
  // Only the radio buttons of the parent in the same group.
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TNVRadioButton*>(Parent()->Controls(i));
          r && r != this && r->FGroupeIndex == FGroupeIndex)
        r->SetChecked(false);
  // Last, so that a click handler finds the rest of the group already cleared.
  if (!clicksDisabled_) Click();
}

// Click is not called at all here, whereas SetCheckedWithoutOnClick still runs it with the handler
// detached. The former flag is restored rather than cleared, so nested calls stay silent.
void TNVRadioButton::SetCheckedSilently(bool AValue) {
  const bool avant = clicksDisabled_;
  clicksDisabled_ = true;
  SetChecked(AValue);
  clicksDisabled_ = avant;
}

void TNVRadioButton::SetCheckedWithoutOnClick(bool AValue) {
  TNotifyEvent avant = OnClick;
  OnClick = nullptr;
  SetChecked(AValue);
  OnClick = avant;
}

void TNVRadioButton::Paint() { FLegende->PaintToCanvas(Canvas(), Alignment()); }

void TNVRadioButton::Resize() {
  TRadioButton::Resize();
  FLegende->UpdateLayout();
}

void TNVRadioButton::SetParent(TWinControl* AParent) {
  TRadioButton::SetParent(AParent);
  if (AParent) FLegende->UpdateLayout();
}

void TNVRadioButton::ChangeScale(int M, int D, bool AIsDpiChange) {
  TRadioButton::ChangeScale(M, D, AIsDpiChange);
  FLegende->UpdateLayout();
}

void TNVRadioButton::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TRadioButton::MouseDown(AButton, AShift, X, Y);
  FLegende->MouseDown(AShift, X, Y);
}

void TNVRadioButton::MouseMove(TShiftState AShift, int X, int Y) {
  TRadioButton::MouseMove(AShift, X, Y);
  FLegende->MouseMove(AShift, X, Y);
}

void TNVRadioButton::FontChanged() {
  TRadioButton::FontChanged();
  if (FLegende) FLegende->FontChanged();
}

void TNVRadioButton::TextChanged() {
  TRadioButton::TextChanged();
  if (FLegende) FLegende->RebuildCaptionDocument();
}

void TNVRadioButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // The checked state lives in FChecked, so the query is answered from there and not passed on.
    case BM_GETCHECK: m.Result = FChecked ? static_cast<LRESULT>(BST_CHECKED) : 0; return;
    case CM_TABSTOPCHANGED:
      TRadioButton::Dispatch(m);
      // The tab stop and the checked state go together: changing TabStop from outside checks or
      // unchecks the button.
      SetChecked(TabStop());
      return;
    default: break;
  }
  MessageRadioCheck(
      this, *FLegende, m, [this](TMessage& x) { TRadioButton::Dispatch(x); },
      [this](TMessage& x) { TButtonControl::Dispatch(x); });
}
