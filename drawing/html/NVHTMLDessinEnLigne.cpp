// The draw routines of the HTML inlines: containers of text (span, b, a...),
// line breaks, rules, images, icon-font glyphs, inputs, selects and text
// areas. Text runs themselves are placed by the layout pass.
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/painting/NVDrawShapes.h"
#include "platform/forms/graphics/Graphic.h"

using namespace forms;

namespace {

// The wrap test of an inline piece `largeur` wide: a new line when it does
// not fit after something already on the line.
bool RetourSiBesoinHtml(THtmlDocument& doc, int largeur, const TRect& ARect, TPoint& stylo, int& maxX) {
  if (!doc.AuDebutDeLigne(stylo, ARect.Left) && ARect.Right < stylo.X + largeur) return doc.NewLine(ARect, stylo, maxX);
  return true;
}

}  // namespace

bool THtmlDocument::DrawInlineNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const int largeur = ARect.Width();
  const int bord = AHI->BorderWidth();
  const int gauche = AHI->MarginLeft(largeur) + AHI->PaddingLeft(largeur) + bord;
  if (gauche > 0) {
    if (!RetourSiBesoinHtml(*this, gauche, ARect, ACurrentPos, AMaxXPos)) return false;
    MovePen(ACurrentPos, ACurrentPos.X + gauche, AMaxXPos);
  }
  if (AHI->HasBorders())
    AHI->FDrawBorderRect = TRect{ACurrentPos.X, ACurrentPos.Y, ACurrentPos.X, ACurrentPos.Y + CurrentLineHeight()};
  if (!DrawChildren(AHI, ARect, ACurrentPos, AMaxXPos)) return false;
  const int droite = AHI->MarginRight(largeur) + AHI->PaddingRight(largeur) + bord;
  if (droite > 0) {
    if (!RetourSiBesoinHtml(*this, droite, ARect, ACurrentPos, AMaxXPos)) return false;
    MovePen(ACurrentPos, ACurrentPos.X + droite, AMaxXPos);
  }
  return true;
}

bool THtmlDocument::DrawBrNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const bool ok = NewLine(ARect, ACurrentPos, AMaxXPos);
  AHI->FRects = {TRect{ARect.Left, ACurrentPos.Y, ARect.Right, ACurrentPos.Y + LineSpacingPx}};
  return ok;
}

bool THtmlDocument::DrawHrNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!EnsureLineStart(ARect, ACurrentPos, AMaxXPos)) return false;
  if (!NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
  SelectContent(AHI);
  const int largeur = ARect.Width();
  const int mg = AHI->MarginLeft(largeur), md = AHI->MarginRight(largeur);
  const int mh = AHI->MarginTop(), mb = AHI->MarginBottom();
  const int ligne = CurrentLineHeight();
  TRect boite{ARect.Left, ACurrentPos.Y - ligne, ARect.Right, 0};
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + mh + mb, ARect)) return false;
  const int largeurNoeud = AHI->FWidth > 0 ? std::min(AHI->RealSize(AHI->FWidth), largeur)
                           : AHI->FWidthPerCent > 0 ? AHI->FWidthPerCent * largeur / 100
                                                    : 0;
  boite.Bottom = boite.Top + (AHI->FHeight > 0 ? AHI->RealSize(AHI->FHeight) : FLineSize) + mh + mb;
  if (IsDrawing()) {
    int gauche, droite;
    if (mg == 0 && md == 0) {
      gauche = ARect.Left;
      droite = ARect.Right;
      if (largeurNoeud > 0) {
        gauche = ARect.Left + (largeur - largeurNoeud) / 2;
        droite = gauche + largeurNoeud;
      }
    } else if (mg == 0 && largeurNoeud > 0) {
      droite = ARect.Right - md;
      gauche = droite - largeurNoeud;
    } else {
      gauche = ARect.Left + mg;
      droite = largeurNoeud > 0 ? gauche + largeurNoeud : ARect.Right - md;
    }
    const int y = (boite.Top + boite.Bottom) / 2;
    const int t = RealDPISize(1);
    TCanvas& c = *Canvas;
    c.Pen().Style = psSolid;
    c.Pen().Width = t;
    c.Pen().Color = FrameColour();
    Line({gauche, y}, {droite, y});
    Line({gauche, y + t}, {gauche + t, y + t});
    c.Pen().Color = cl3DLight;
    Line({gauche + t, y + t}, {droite, y + t});
    c.Pen().Width = 1;
    AHI->FRects = {TRect{gauche, boite.Top, droite, boite.Bottom}};
  }
  ACurrentPos.Y = boite.Bottom;
  ACurrentPos.X = ARect.Left;
  ResetLine();
  return true;
}

bool THtmlDocument::DrawImgNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  TGraphic* image = AHI->FPng ? AHI->FPng : AHI->FImage.get();
  if (!image || image->Empty()) return true;
  const int nw = image->Width(), nh = image->Height();
  int w, h;
  if (AHI->FWidth > 0 && AHI->FHeight > 0) {
    w = AHI->RealDPISize(AHI->FWidth);
    h = AHI->RealDPISize(AHI->FHeight);
  } else if (AHI->FWidth > 0) {
    w = AHI->RealDPISize(AHI->FWidth);
    h = static_cast<int>(static_cast<int64_t>(w) * nh / std::max(1, nw));
  } else if (AHI->FHeight > 0) {
    h = AHI->RealDPISize(AHI->FHeight);
    w = static_cast<int>(static_cast<int64_t>(h) * nw / std::max(1, nh));
  } else if (AHI->FPng) {
    // The cache's pictures are already at the screen's size.
    w = AHI->RealSize(nw);
    h = AHI->RealSize(nh);
  } else {
    w = AHI->RealDPISize(nw);
    h = AHI->RealDPISize(nh);
  }
  const int largeur = ARect.Width();
  const int mg = AHI->MarginLeft(largeur), md = AHI->MarginRight(largeur);
  const int W = mg + md + w, H = AHI->MarginTop() + AHI->MarginBottom() + h;
  if (largeur < W || ARect.Height() < H) return false;
  if (!RetourSiBesoinHtml(*this, W, ARect, ACurrentPos, AMaxXPos)) return false;
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + H, ARect)) return false;
  const TRect r = TRect::Bounds(ACurrentPos.X + mg, ACurrentPos.Y + AHI->MarginTop(), w, h);
  AHI->FRects = {r};
  if (IsDrawing()) {
    try {
      if (w == nw && h == nh) Canvas->Draw(r.Left, r.Top, image);
      else Canvas->StretchDraw(r, image);
    } catch (const Exception&) {
      // A picture that cannot be drawn leaves its place empty.
    }
  }
  MovePen(ACurrentPos, ACurrentPos.X + W, AMaxXPos);
  FLineSize = std::max(FLineSize, H);
  FTextHappened = true;
  return true;
}

bool THtmlDocument::DrawArdelFontNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const TypeInfoChar info = ArdelFontInfo(AHI, AHI->Disabled() ? efsDisabled : efsNormal);
  const TSize taille = ArdelFontSize(AHI, info, FTextHeight);
  const int largeur = ARect.Width();
  const int gauche = AHI->MarginLeft(largeur) + AHI->PaddingLeft(largeur);
  const int total = gauche + taille.cx + AHI->MarginRight(largeur) + AHI->PaddingRight(largeur);
  if (largeur < total) return false;
  if (!RetourSiBesoinHtml(*this, total, ARect, ACurrentPos, AMaxXPos)) return false;
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + taille.cy, ARect)) return false;
  FTextHappened = true;
  const TRect r = TRect::Bounds(ACurrentPos.X + gauche, ACurrentPos.Y, taille.cx, taille.cy);
  AHI->FRects = {r};
  if (IsDrawing()) DrawArdelFontChar(*Canvas, r, info, 1, 1, AHI->FColors[fcsBkg]);
  MovePen(ACurrentPos, ACurrentPos.X + total, AMaxXPos);
  FLineSize = std::max(FLineSize, taille.cy);
  return true;
}

bool THtmlDocument::DrawInputNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (AHI->FInputAttribute == iaHidden) return true;
  const int t = std::min(LineSpacingPx, RealDPISize(1));
  GrowLineInput(AHI->PaddingTop() + t, AHI->PaddingBottom() + t);
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + CurrentLineHeight(), ARect)) return false;
  const int largeurZone = ARect.Width();
  const int decalage = AHI->MarginLeft(largeurZone) + (FFirstOfTheLine ? 0 : FComponentSpace);
  TSize s;
  const bool coche = AHI->FInputAttribute == iaCheckbox || AHI->FInputAttribute == iaRadio;
  if (coche) {
    const int cote = RealDPISize(AHI->FInputAttribute == iaCheckbox ? 11 : 13);
    s = TSize{cote, cote};
  } else {
    const TSize m = Canvas->TextExtent(u"M");
    const String valeur = AHI->Value();
    s.cy = AHI->FHeight > 0 ? AHI->RealSize(AHI->FHeight) : m.cy + 2 * FInputPadding;
    s.cx = AHI->FWidth > 0      ? AHI->RealSize(AHI->FWidth)
           : AHI->FInputSize > 0 ? m.cx * AHI->FInputSize
                                 : Canvas->TextWidth(valeur) + 2 * FComponentSpace;
    s.cx = std::max(s.cx, AHI->FInputAttribute == iaText ? FMinInputWidth : FMinButtonWidth);
    s.cx = std::min(s.cx, largeurZone);
  }
  if (!RetourSiBesoinHtml(*this, decalage + s.cx, ARect, ACurrentPos, AMaxXPos)) {
    MarkNotFullyVisible(AHI);
    return false;
  }
  GrowLineInput(AHI->PaddingTop() + t, AHI->PaddingBottom() + t);
  const int x = ACurrentPos.X + (!AuDebutDeLigne(ACurrentPos, ARect.Left) ? decalage : AHI->MarginLeft(largeurZone));
  const int hautLigne = coche ? FDefaultCharHeight : CurrentLineHeight();
  const int y = ACurrentPos.Y + (hautLigne - s.cy) / 2 + (coche ? 0 : FIncreaseLineInputTop - t);
  TRect boite = TRect::Bounds(x, y, s.cx, s.cy);
  boite.Right = std::min(boite.Right, ARect.Right);
  FTextHappened = true;
  if (IsDrawing()) {
    TCanvas& c = *Canvas;
    const bool inactif = AHI->Disabled();
    c.Pen().Style = psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = inactif ? FrameColour() : GrisNeutres[7];
    c.Font().SetColor(inactif ? GreyTextColour() : AHI->ColorFont());
    c.Brush().Style = bsSolid;
    if (AHI->FInputAttribute == iaRadio) {
      c.Brush().Color = clWhite;
      c.Ellipse(boite);
      if (AHI->Checked()) {
        c.Brush().Color = c.Font().Color();
        const int d = boite.Width() / 3;
        c.Ellipse(TRect{boite.Left + d, boite.Top + d, boite.Right - d, boite.Bottom - d});
      }
    } else if (AHI->FInputAttribute == iaCheckbox) {
      c.Brush().Color = clWhite;
      c.Rectangle(boite);
      if (AHI->Checked()) {
        c.Pen().Color = c.Font().Color();
        const int d = boite.Width() / 4;
        Line({boite.Left + d, boite.Top + boite.Height() / 2}, {boite.Left + boite.Width() / 2 - 1, boite.Bottom - d});
        Line({boite.Left + boite.Width() / 2 - 1, boite.Bottom - d}, {boite.Right - d, boite.Top + d - 1});
      }
    } else {
      const bool texte = AHI->FInputAttribute == iaText;
      c.Brush().Color = AHI->FColors[fcsBkg] != clNone ? AHI->FColors[fcsBkg] : texte ? clWhite : GrisNeutres[2];
      if (AHI->Over) c.Pen().Color = clHighlight;
      c.Rectangle(boite);
      c.Brush().Style = bsClear;
      TRect zoneTexte{boite.Left + FComponentSpace, boite.Top, boite.Right - FComponentSpace, boite.Bottom};
      String valeur = AHI->Value();
      c.TextRect(zoneTexte, valeur, texte ? TTextFormat{tfLeft, tfVerticalCenter, tfSingleLine, tfNoPrefix}
                                          : TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix});
    }
  }
  AHI->FRects = {boite, TRect{boite.Left + FComponentSpace, boite.Top + FInputPadding + t,
                              boite.Right - FComponentSpace, boite.Bottom - FInputPadding - t}};
  MovePen(ACurrentPos, boite.Right + FComponentSpace + AHI->MarginRight(largeurZone), AMaxXPos);
  return true;
}

bool THtmlDocument::DrawSelectNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const int t = std::min(LineSpacingPx, RealDPISize(1));
  GrowLineInput(FInputPadding + t, FInputPadding + t);
  const TSize m = Canvas->TextExtent(u"M");
  String texte = AHI->ClearText();
  for (const auto& e : AHI->FChildNodes)
    if (auto* o = dynamic_cast<THtmlInLine*>(e.get()); o && o->FInLineType == hiOption && texte.empty())
      texte = o->ClearText();
  const int hauteur = m.cy + 2 * FInputPadding;
  const int bouton = hauteur;
  const int largeur = std::min(ARect.Width(), std::max(FMinInputWidth, Canvas->TextWidth(texte) + 2 * FComponentSpace) + bouton);
  if (!RetourSiBesoinHtml(*this, largeur, ARect, ACurrentPos, AMaxXPos)) return false;
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + CurrentLineHeight(), ARect)) return false;
  const int x = ACurrentPos.X + (!AuDebutDeLigne(ACurrentPos, ARect.Left) ? FComponentSpace : 0);
  TRect boite = TRect::Bounds(x, ACurrentPos.Y + FIncreaseLineInputTop - t, largeur, hauteur);
  boite.Right = std::min(boite.Right, ARect.Right);
  const TRect partieBouton{boite.Right - bouton, boite.Top, boite.Right, boite.Bottom};
  AHI->FRects = {TRect{boite.Left, boite.Top, partieBouton.Left, boite.Bottom}, partieBouton};
  FTextHappened = true;
  if (IsDrawing()) {
    TCanvas& c = *Canvas;
    c.Brush().Style = bsSolid;
    c.Brush().Color = clWhite;
    c.Pen().Style = psSolid;
    c.Pen().Color = AHI->Over ? clHighlight : GrisNeutres[7];
    c.Rectangle(boite);
    c.Brush().Style = bsClear;
    c.Font().SetColor(clBlack);
    TRect zone{boite.Left + FComponentSpace, boite.Top, partieBouton.Left, boite.Bottom};
    c.TextRect(zone, texte, TTextFormat{tfLeft, tfVerticalCenter, tfSingleLine, tfNoPrefix});
    const int taille = std::max(2, FTextHeight / 3);
    DrawTriangle(c, partieBouton.Left + (bouton - taille) / 2, partieBouton.Top + (hauteur - taille) / 2, taille, 3,
                 GrisNeutres[8], GrisNeutres[8]);
  }
  MovePen(ACurrentPos, boite.Right + FComponentSpace + AHI->MarginRight(ARect.Width()), AMaxXPos);
  return true;
}

bool THtmlDocument::DrawTextAreaNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!AuDebutDeLigne(ACurrentPos, ARect.Left) && !NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
  const TSize s = AHI->CalcSize(ARect, false);
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + s.cy, ARect)) return false;
  const TRect boite = TRect::Bounds(ACurrentPos.X, ACurrentPos.Y, s.cx, s.cy);
  AHI->FRects = {boite};
  const bool inactif = AHI->Disabled();
  if (IsDrawing()) {
    TCanvas& c = *Canvas;
    c.Brush().Style = bsSolid;
    c.Brush().Color = inactif ? TColor(0xF5F5F5) : AHI->FColors[fcsBkg] != clNone ? AHI->FColors[fcsBkg] : clWhite;
    c.Pen().Style = psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = inactif ? FrameColour() : AHI->Over ? clHighlight : GrisNeutres[7];
    c.Rectangle(boite);
  }
  const int dx = RealDPISize(6), dy = RealDPISize(3);
  const TRect dedans{boite.Left + dx, boite.Top + dy, boite.Right - dx, boite.Bottom - dy};
  for (const auto& e : AHI->FChildNodes) e->FColors[fcsFont] = inactif ? GreyTextColour() : clBlack;
  TPoint stylo = dedans.TopLeft();
  int maxX = dedans.Left;
  const int ligne = FLineSize;
  ResetLine();
  DrawChildren(AHI, dedans, stylo, maxX);
  FLineSize = ligne;
  MovePen(ACurrentPos, boite.Right, AMaxXPos);
  ACurrentPos.Y = std::max(ACurrentPos.Y, boite.Bottom);
  return true;
}
