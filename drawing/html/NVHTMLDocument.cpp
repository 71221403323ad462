#include "drawing/html/NVHTMLDocument.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLTableManager.h"

using namespace forms;

THtmlDocument::THtmlDocument() {
  FDocument = this;
  FBlockType = hbDiv;
  FColors[fcsFont] = clBlack;
  SetDrawFunc();
}

THtmlDocument::~THtmlDocument() {
  // The children go before the flat list that points at them.
  FChildNodes.clear();
  FlatChildNodes.clear();
}

void THtmlDocument::SetLineSpacing(TypeLineSpacing espacement) {
  switch (espacement) {
    case lsTiny: LineSpacingPx = RealDPISize(3); break;
    case lsNormal: LineSpacingPx = RealDPISize(6); break;
    case lsLarge: LineSpacingPx = RealDPISize(12); break;
    case lsMemo: LineSpacingPx = 0; break;
  }
}

void THtmlDocument::DeclarerObjet(StringView identifiant, TObject* objet) {
  if (objet) objets_[String(identifiant)] = objet;
  else objets_.erase(String(identifiant));
}

TObject* THtmlDocument::ObjetDeclare(StringView identifiant) const {
  const auto it = objets_.find(String(identifiant));
  return it == objets_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- Colours

TColor THtmlDocument::BackgroundColour() const { return CouleursAuto ? CouleurFond() : clWhite; }
TColor THtmlDocument::FrameColour() const { return CouleursAuto ? CouleurNeutreMoyenne() : TColor(0x808080); }
TColor THtmlDocument::GreyTextColour() const { return CouleursAuto ? CouleurTexte(false) : clGrayText; }

TColor THtmlDocument::ThemeColour(TColor couleur) const {
  if (!CouleursAuto) return couleur;
  const bool racine = FCurrentContent == this;
  switch (couleur) {
    case clRed: return CouleurRouge(racine);
    case 0x008000: return CouleurVerte(racine);
    case clBlue: return CouleurBleue(racine);
    default: break;
  }
  if (racine) return CouleurTexteSelection();
  if (couleur == clBlack || couleur == clNone || couleur == clWindowText) return CouleurTexte(true);
  if (couleur == kCouleurLienHtml) return CouleurBleuAccent();
  if (couleur == clGrayText) return CouleurNeutreMoyenne();
  return couleur;
}

int THtmlDocument::BorderCap() const { return RealDPISize(std::max(1, LineSpacingPx)); }

// ---------------------------------------------------------------- Primitives

void THtmlDocument::Line(TPoint a, TPoint b) {
  if (!Canvas) return;
  Canvas->MoveTo(a.X, a.Y);
  Canvas->LineTo(b.X, b.Y);
}

void THtmlDocument::Rectangle(const TRect& r) {
  if (Canvas) Canvas->Rectangle(r);
}

void THtmlDocument::RoundRectangle(const TRect& r, int rayon) {
  if (Canvas) Canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 2 * rayon, 2 * rayon);
}

// ---------------------------------------------------------------- Layout pass

void THtmlDocument::SelectContent(THtmlContent* noeud) {
  if (!noeud) return;
  if (!noeud->FAttrDecoded) {
    noeud->FAttrDecoded = true;
    noeud->InheritStyles();
  }
  FCurrentContent = noeud;
  if (!Canvas) return;
  TFont& police = Canvas->Font();
  police.SetColor(noeud->ColorFont());
  if (noeud == this || noeud->FColors[fcsBkg] == clNone) {
    Canvas->Brush().Style = bsClear;
  } else {
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = noeud->FColors[fcsBkg];
  }
  int taille = FDefaultFontSize;
  if (noeud->FOverrideFtSize || !FDrawOptions.Contains(doForceFontSize)) {
    if (noeud->FftSize > 0 && noeud->FFtUnit == puPt) taille = noeud->FftSize;
    else if (noeud->FftSize > 0 && noeud->FFtUnit == puPx)
      taille = std::max(1, MulDiv(noeud->FftSize, 72, std::max(1, police.PixelsPerInch())));
  }
  taille += noeud->FDeltaFtSize;
  if (taille == 0) taille = FDefaultFontSize;
  taille = RealSize(std::max(1, taille));
  const String nom = noeud->FftName.empty() ? FDefaultFontName : noeud->FftName;
  if (police.Style() != noeud->FftStyles) police.SetStyle(noeud->FftStyles);
  if (police.Name() != nom) police.SetName(nom);
  if (police.Size() != taille) police.SetSize(std::max(1, taille));
  FLineSize = std::max(FLineSize, Canvas->TextHeight(u" "));
}

int THtmlDocument::CurrentLineHeight() {
  if (!FCurrentContent) throw EContentException(SContenuNul);
  if (FLineSize == 0) SelectContent(FCurrentContent);
  return FLineSize + FIncreaseLineInputTop + FIncreaseLineInputBottom;
}

void THtmlDocument::ResetLine() {
  FLineSize = 0;
  FIncreaseLineInputTop = FIncreaseLineInputBottom = 0;
  FFirstOfTheLine = true;
}

bool THtmlDocument::CheckPageBreak(int /*y*/, int bas, const TRect& place) {
  if (FDrawOptions.Contains(doMultiPages)) return false;
  if (bas > place.Bottom) {
    FSizeOverflow = true;
    return true;
  }
  return false;
}

bool THtmlDocument::DrawChildren(THtmlContent* noeud, const TRect& rect, TPoint& stylo, int& maxX) {
  if (rect.Width() == 0) return noeud->ClipsOverflow();
  bool tout = true;
  for (size_t k = 0; k < noeud->FChildNodes.size(); ++k)
    if (!DrawNode(noeud->FChildNodes[k].get(), rect, stylo, maxX, false)) tout = false;
  return tout;
}

bool THtmlDocument::DrawNode(THtmlContent* noeud, const TRect& rect, TPoint& stylo, int& maxX, bool /*redessiner*/) {
  if (noeud->FHidden) return true;
  if (auto* i = dynamic_cast<THtmlInLine*>(noeud)) {
    FCurrInline = i;
    SelectContent(i);
    const bool ok = i->FDrawFunc ? (this->*(i->FDrawFunc))(i, rect, stylo, maxX) : true;
    i->DrawFrame(stylo, maxX);
    return ok;
  }
  auto* b = static_cast<THtmlBlock*>(noeud);
  SelectContent(b);
  return b->FDrawFunc ? (this->*(b->FDrawFunc))(b, rect, stylo, maxX) : true;
}

void THtmlDocument::MovePen(TPoint& stylo, int x, int& maxX) {
  stylo.X = x;
  maxX = std::max(maxX, x);
}

// ---------------------------------------------------------------- Draw routines
// A text run on the current line, as one piece.

bool THtmlDocument::DrawTextNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!Canvas) return true;
  const TSize taille = Canvas->TextExtent(AHI->FClearText);
  const TRect r = TRect::Bounds(ACurrentPos.X, ACurrentPos.Y, taille.cx, taille.cy);
  if (IsDrawing()) {
    AHI->FRects = {r};
    Canvas->TextOut(r.Left, r.Top, AHI->FClearText);
  } else {
    AHI->FCalcRects = {r};
  }
  if (THtmlBlock* bloc = AHI->ParentBlock()) {
    int mots = 0;
    bool dansMot = false;
    for (char16_t c : AHI->FClearText) {
      if (c != u' ' && !dansMot) ++mots;
      dansMot = c != u' ';
    }
    bloc->FWordsCount += mots;
  }
  FLineSize = std::max(FLineSize, taille.cy);
  FFirstOfTheLine = false;
  MovePen(ACurrentPos, r.Right, AMaxXPos);
  return r.Right <= ARect.Right && r.Bottom <= ARect.Bottom;
}

bool THtmlDocument::DrawBrNode(THtmlInLine*, const TRect& ARect, TPoint& ACurrentPos, int&) {
  ACurrentPos.Y += CurrentLineHeight();
  ACurrentPos.X = ARect.Left;
  ResetLine();
  return ACurrentPos.Y <= ARect.Bottom;
}

bool THtmlDocument::DrawHrNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawInlineNode(AHI, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawInputNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawInlineNode(AHI, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawSelectNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawInlineNode(AHI, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawTextAreaNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawInlineNode(AHI, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawImgNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawInlineNode(AHI, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawArdelFontNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawInlineNode(AHI, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawInlineNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawChildren(AHI, ARect, ACurrentPos, AMaxXPos);
}

bool THtmlDocument::DrawBlockNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!FFirstOfTheLine) {
    ACurrentPos.Y += CurrentLineHeight();
    ResetLine();
  }
  const TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  TPoint stylo = contenu.TopLeft();
  int maxX = contenu.Left;
  const bool ok = DrawChildren(AHB, contenu, stylo, maxX);
  if (!FFirstOfTheLine) {
    stylo.Y += CurrentLineHeight();
    ResetLine();
  }
  const TRect boite{ARect.Left, ACurrentPos.Y, ARect.Right, stylo.Y + AHB->LostBottom()};
  const TRect interieur{contenu.Left, contenu.Top, contenu.Right, stylo.Y};
  if (IsDrawing()) AHB->FRects = {boite, interieur};
  else AHB->FCalcRects = {boite, interieur};
  ACurrentPos = {ARect.Left, boite.Bottom};
  AMaxXPos = std::max(AMaxXPos, maxX);
  AHB->DrawFrame(ACurrentPos, AMaxXPos);
  return ok;
}

bool THtmlDocument::DrawTableNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  AHB->ClearLines();
  const TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  ACurrentPos.X = contenu.Left;
  if (!AHB->FTM) AHB->FTM = std::make_unique<TTableManager>(AHB);
  TTableManager& tm = *AHB->FTM;
  tm.Canvas = Canvas;
  bool ok;
  if (!IsDrawing()) {
    ok = tm.CalcLayout(contenu, ACurrentPos);
  } else {
    if (tm.WidthChanged(contenu)) {
      const TypeDrawOptions options = FDrawOptions;
      FDrawOptions.Include(doCalcSize);
      TPoint copie = ACurrentPos;
      tm.CalcLayout(contenu, copie);
      FDrawOptions = options;
    }
    ok = tm.DrawTable(contenu, ACurrentPos);
  }
  if (ok) tm.AfterTable(ACurrentPos);
  AHB->FRects = {TRect{contenu.Left, contenu.Top, contenu.Left + tm.WidthFinal, ACurrentPos.Y}};
  AHB->FCalcRects = {TRect{contenu.Left, contenu.Top, contenu.Left + tm.WidthOrigine, ACurrentPos.Y}};
  AMaxXPos = std::max(AMaxXPos, contenu.Left + tm.WidthFinal);
  ACurrentPos.X = ARect.Left;
  return ok;
}

bool THtmlDocument::DrawHeadingNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawBlockNode(AHB, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawListNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawBlockNode(AHB, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawListItemNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawBlockNode(AHB, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawBlockquoteNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawBlockNode(AHB, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawFieldSetNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawBlockNode(AHB, ARect, ACurrentPos, AMaxXPos);
}
bool THtmlDocument::DrawCaptionNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  return DrawBlockNode(AHB, ARect, ACurrentPos, AMaxXPos);
}
