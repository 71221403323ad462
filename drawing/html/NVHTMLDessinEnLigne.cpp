// The draw routines of the HTML inlines: containers of text (span, b, a...),
// line breaks, rules, images, icon-font glyphs, inputs, selects and text
// areas. Text runs themselves are placed by the layout pass.
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/painting/NVDraw6Etats.h"
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/forms/graphics/Graphic.h"

using namespace forms;

namespace {

// The wrap test of an inline piece `largeur` wide: a new line when it does
// not fit after something already on the line.
bool RetourSiBesoinHtml(THtmlDocument& doc, int largeur, const TRect& ARect, TPoint& stylo, int& maxX) {
  // At the start of a line nothing wraps, even a piece wider than the room, since a new line would
  // give it no more space. A piece ending exactly on the right edge stays: with the edge at 300
  // and the pen at 250, a width of 50 fits and 51 wraps. False comes only from a NewLine that
  // failed, and callers pass it up.
  if (!doc.AuDebutDeLigne(stylo, ARect.Left) && ARect.Right < stylo.X + largeur) return doc.NewLine(ARect, stylo, maxX);
  return true;
}

}  // namespace

// The container has no box of its own: its margins, paddings and borders are plain pen moves
// before and after the children, each wrapped like a word. Children draw between the two moves, on
// as many lines as they need.
bool THtmlDocument::DrawInlineNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const int largeur = ARect.Width();
  const int bord = AHI->BorderWidth();
  const int gauche = AHI->MarginLeft(largeur) + AHI->PaddingLeft(largeur) + bord;
  if (gauche > 0) {
    if (!RetourSiBesoinHtml(*this, gauche, ARect, ACurrentPos, AMaxXPos)) return false;
    MovePen(ACurrentPos, ACurrentPos.X + gauche, AMaxXPos);
  }
  // Taken after the left edge was added and before the children move the pen, so it marks where
  // the content begins. It is zero wide here and as high as the current line.
  if (AHI->HasBorders())
    AHI->FDrawBorderRect = TRect{ACurrentPos.X, ACurrentPos.Y, ACurrentPos.X, ACurrentPos.Y + CurrentLineHeight()};
  // When the children stop early the right edge is not added, and false goes up to the caller.
  if (!DrawChildren(AHI, ARect, ACurrentPos, AMaxXPos)) return false;
  const int droite = AHI->MarginRight(largeur) + AHI->PaddingRight(largeur) + bord;
  if (droite > 0) {
    if (!RetourSiBesoinHtml(*this, droite, ARect, ACurrentPos, AMaxXPos)) return false;
    MovePen(ACurrentPos, ACurrentPos.X + droite, AMaxXPos);
  }
  return true;
}

// The rectangle is recorded after NewLine, so it lies at the new pen position, across the whole
// room. Its height is the line spacing, which is zero with lsMemo.
bool THtmlDocument::DrawBrNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const bool ok = NewLine(ARect, ACurrentPos, AMaxXPos);
  AHI->FRects = {TRect{ARect.Left, ACurrentPos.Y, ARect.Right, ACurrentPos.Y + LineSpacingPx}};
  return ok;
}

// The rule takes a band of its own: the line in progress is ended, another one is opened, and the
// pen is left at the left edge under the band. Measuring and painting move the pen alike; only the
// strokes and FRects depend on painting.
bool THtmlDocument::DrawHrNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!EnsureLineStart(ARect, ACurrentPos, AMaxXPos)) return false;
  if (!NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
  SelectContent(AHI);
  const int largeur = ARect.Width();
  const int mg = AHI->MarginLeft(largeur), md = AHI->MarginRight(largeur);
  const int mh = AHI->MarginTop(), mb = AHI->MarginBottom();
  const int ligne = CurrentLineHeight();
  // The band starts one line height above the pen that NewLine left, and its bottom is worked out
  // below once the height is known.
  TRect boite{ARect.Left, ACurrentPos.Y - ligne, ARect.Right, 0};
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + mh + mb, ARect)) return false;
  // A fixed width is scaled and held to the room, a percentage is taken of the room (50 of 400
  // gives 200), and 0 means that no width was given.
  const int largeurNoeud = AHI->FWidth > 0 ? std::min(AHI->RealSize(AHI->FWidth), largeur)
                           : AHI->FWidthPerCent > 0 ? AHI->FWidthPerCent * largeur / 100
                                                    : 0;
  boite.Bottom = boite.Top + (AHI->FHeight > 0 ? AHI->RealSize(AHI->FHeight) : FLineSize) + mh + mb;
  if (IsDrawing()) {
    int gauche, droite;
    // Without margins the rule is centred, or fills the room when it has no width. With a width
    // and no left margin it rests against the right margin, otherwise it starts at the left
    // margin. In a room from 0 to 400 with a width of 200: no margins give 100 to 300, a right
    // margin of 20 gives 180 to 380, a left margin of 20 gives 20 to 220.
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
    // The middle of the whole band, margins included: a top of 100, a height of 10 and margins of
    // 4 and 4 give a bottom of 118 and a stroke at 109.
    const int y = (boite.Top + boite.Bottom) / 2;
    const int t = RealDPISize(1);
    TCanvas& c = *Canvas;
    c.Pen().Style = psSolid;
    c.Pen().Width = t;
    // The rule's own frame colour, a dark grey: the document's frame colour,
    // meant for disabled inputs, is hardly seen on white.
    c.Pen().Color = AHI->ColorFrame();
    Line({gauche, y}, {droite, y});
    // A dark stub at the left end, then a light stroke under the dark one, make the rule look
    // engraved.
    Line({gauche, y + t}, {gauche + t, y + t});
    c.Pen().Color = cl3DLight;
    Line({gauche + t, y + t}, {droite, y + t});
    // The pen goes back to one pixel so that the scaled width does not carry over to later
    // strokes.
    c.Pen().Width = 1;
    AHI->FRects = {TRect{gauche, boite.Top, droite, boite.Bottom}};
  }
  ACurrentPos.Y = boite.Bottom;
  ACurrentPos.X = ARect.Left;
  // The next content starts a fresh line, with no height or word state left from the rule.
  ResetLine();
  return true;
}

// A node without a picture takes no room and is not a failure. Otherwise the size is settled
// first, then the room is checked, the line wrapped, and the place recorded even when only
// measuring.
bool THtmlDocument::DrawImgNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  TGraphic* image = AHI->FPng ? AHI->FPng : AHI->FImage.get();
  if (!image || image->Empty()) return true;
  const int nw = image->Width(), nh = image->Height();
  int w, h;
  // Two given sizes are used as they are, whatever the picture's proportions. With only one, the
  // other follows the proportions: a 200 by 100 picture drawn 50 wide is 25 high.
  if (AHI->FWidth > 0 && AHI->FHeight > 0) {
    w = AHI->RealDPISize(AHI->FWidth);
    h = AHI->RealDPISize(AHI->FHeight);
  } else if (AHI->FWidth > 0) {
    w = AHI->RealDPISize(AHI->FWidth);
    // The product is made in 64 bits so that large pictures do not overflow, and the divisor is at
    // least 1.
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
  // A picture larger than the whole area is refused before any wrap, since a new line would not
  // make room for it; the pen has not moved yet.
  if (largeur < W || ARect.Height() < H) return false;
  if (!RetourSiBesoinHtml(*this, W, ARect, ACurrentPos, AMaxXPos)) return false;
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + H, ARect)) return false;
  // The recorded rectangle is the picture alone; the margins only push it and widen the pen move.
  const TRect r = TRect::Bounds(ACurrentPos.X + mg, ACurrentPos.Y + AHI->MarginTop(), w, h);
  AHI->FRects = {r};
  if (IsDrawing()) {
    try {
      // At its natural size the picture is copied without being stretched.
      if (w == nw && h == nh) Canvas->Draw(r.Left, r.Top, image);
      else Canvas->StretchDraw(r, image);
    } catch (const Exception&) {
      // A picture that cannot be drawn leaves its place empty.
    }
  }
  MovePen(ACurrentPos, ACurrentPos.X + W, AMaxXPos);
  // A tall picture raises the height of its line, and a low one leaves it as it was.
  FLineSize = std::max(FLineSize, H);
  FTextHappened = true;
  return true;
}

// A glyph is handled like one unbreakable word: measured from the current text height, wrapped
// with its margins and paddings, then painted in its rectangle.
bool THtmlDocument::DrawArdelFontNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const TypeInfoChar info = ArdelFontInfo(AHI, AHI->Disabled() ? efsDisabled : efsNormal);
  const TSize taille = ArdelFontSize(AHI, info, FTextHeight);
  const int largeur = ARect.Width();
  const int gauche = AHI->MarginLeft(largeur) + AHI->PaddingLeft(largeur);
  const int total = gauche + taille.cx + AHI->MarginRight(largeur) + AHI->PaddingRight(largeur);
  // Wider than a full line, the glyph could not fit after a wrap either, so the node fails before
  // the pen moves.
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

namespace {

// The picture of an input: its image, else nothing (a glyph is drawn by code).
TGraphic* ImageSaisieHtml(THtmlInLine* i) {
  // Null stands for no picture as well as for an empty one, so callers need a single test before
  // turning to the glyph code.
  TGraphic* g = i->FPng ? i->FPng : i->FImage.get();
  return g && !g->Empty() ? g : nullptr;
}

// The width the picture of an input takes in a box `hauteurInterieure` high:
// an image fitted to that height (its own width when it cannot be), a glyph
// in a box twice as wide as high.
int LargeurImageSaisieHtml(THtmlInLine* i, int hauteurInterieure, int hauteurTexte) {
  if (TGraphic* g = ImageSaisieHtml(i)) {
    // This guards the division below and a box with no inner height.
    if (g->Height() <= 0 || hauteurInterieure <= 0) return g->Width();
    // A picture of 64 by 32 in an inner height of 16 takes 32. Small pictures get a scaled-up
    // width here too, though they are not painted larger.
    return static_cast<int>(static_cast<int64_t>(g->Width()) * hauteurInterieure / g->Height());
  }
  if (i->FArdelCode != 0) {
    const TypeInfoChar info = ArdelFontInfo(i, efsNormal);
    return ArdelFontSize(i, info, std::max(hauteurTexte, hauteurInterieure)).cx;
  }
  // Zero tells the callers to leave out the picture and the gap beside it.
  return 0;
}

// The picture of an input in `zone`: an image fitted and centred, or its glyph.
void DessinerImageSaisieHtml(TCanvas& c, THtmlInLine* i, const TRect& zone, bool inactif) {
  if (zone.Width() <= 0 || zone.Height() <= 0) return;
  if (TGraphic* g = ImageSaisieHtml(i)) {
    // The picture is shrunk but never enlarged: one of 16 by 16 in a zone of 32 by 32 keeps its
    // size, with 8 pixels free on each side.
    const int h = std::min(zone.Height(), g->Height());
    const int w = g->Height() > 0 ? static_cast<int>(static_cast<int64_t>(g->Width()) * h / g->Height()) : 0;
    const TRect r = TRect::Bounds(zone.Left + (zone.Width() - w) / 2, zone.Top + (zone.Height() - h) / 2, w, h);
    try {
      if (w == g->Width() && h == g->Height()) c.Draw(r.Left, r.Top, g);
      else c.StretchDraw(r, g);
    } catch (const Exception&) {
      // A picture that cannot be drawn leaves its place empty.
    }
  } else if (i->FArdelCode != 0) {
    const TypeInfoChar info = ArdelFontInfo(i, inactif ? efsDisabled : efsNormal);
    DrawArdelFontChar(c, zone, info, 1, 1, clNone);
  }
}

// The state of a button's six-state background.
EnumFBITypeImage EtatBoutonHtml(THtmlInLine* i) {
  // The order counts: disabled hides every other state, and pressed with hover must be tested
  // before either one alone.
  if (i->Disabled()) return FBITI_Disabled;
  if (i->Down() && i->Over) return FBITI_DownMouseOn;
  if (i->Down()) return FBITI_Down;
  if (i->Over) return FBITI_MouseOn;
  return FBITI_Normal;
}

}  // namespace

// Works in a fixed order: size by kind, wrap, box, painting, then the rectangles and the pen.
// Everything but the painting also runs when measuring, so both passes must reach the same sizes.
// A hidden input succeeds without taking any room.
bool THtmlDocument::DrawInputNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (AHI->FInputAttribute == iaHidden) return true;
  // The frame's thickness, held to the line spacing: with lsMemo it is 0 and the frame gets no
  // room of its own.
  const int t = std::min(LineSpacingPx, RealDPISize(1));
  GrowLineInput(AHI->PaddingTop() + t, AHI->PaddingBottom() + t);
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + CurrentLineHeight(), ARect)) return false;
  const int largeurZone = ARect.Width();
  // The gap before the input is counted only when something comes before it on the line.
  const int decalage = AHI->MarginLeft(largeurZone) + (FFirstOfTheLine ? 0 : FComponentSpace);
  const TypeInputAttribute genre = AHI->FInputAttribute;
  TSize s;
  const bool coche = genre == iaCheckbox || genre == iaRadio || genre == iaToggleSwitch;
  const String valeur = coche ? String() : AHI->Value();
  if (genre == iaToggleSwitch) {
    // Twice as wide as high: a character height of 14 gives 28 by 14.
    s = TSize{2 * FDefaultCharHeight, FDefaultCharHeight};
  } else if (coche) {
    const int cote = RealDPISize(genre == iaCheckbox ? 11 : 13);
    s = TSize{cote, cote};
  } else {
    const TSize m = Canvas->TextExtent(u"M");
    s.cy = AHI->FHeight > 0 ? AHI->RealSize(AHI->FHeight) : m.cy + 2 * FInputPadding;
    if (AHI->FWidth > 0) {
      s.cx = AHI->RealSize(AHI->FWidth);
    } else {
      // The asked size counts in widths of the letter M: 20 with an M of 8 pixels gives 160.
      // Without it the value's own width is taken.
      s.cx = AHI->FInputSize > 0 ? m.cx * AHI->FInputSize : Canvas->TextWidth(valeur);
      // The picture beside the text, then the chip's round ends or the button's room.
      const int image = LargeurImageSaisieHtml(AHI, s.cy - 2 * FInputPadding, FTextHeight);
      // The gap separates picture and text, so a picture alone does not get one.
      if (image > 0) s.cx += image + (valeur.empty() ? 0 : FComponentSpace);
      // A chip needs half its height at each end for the rounding, which makes one full height in
      // all.
      s.cx += genre == iaChips ? s.cy : 2 * FComponentSpace;
    }
    // The minimum is applied before the room's limit, so the limit wins: a minimum of 80 in a room
    // of 60 gives 60. Both also hold for a width given by the node.
    s.cx = std::max(s.cx, genre == iaText ? FMinInputWidth : FMinButtonWidth);
    s.cx = std::min(s.cx, largeurZone);
  }
  if (!RetourSiBesoinHtml(*this, decalage + s.cx, ARect, ACurrentPos, AMaxXPos)) {
    MarkNotFullyVisible(AHI);
    return false;
  }
  // The wrap may have started a line whose extra room is back to zero, as ResetLine leaves it, so
  // the same room is asked for again before the box is placed.
  GrowLineInput(AHI->PaddingTop() + t, AHI->PaddingBottom() + t);
  // The line start is tested again because the wrap may have moved the pen; on a fresh line only
  // the margin remains.
  const int x = ACurrentPos.X + (!AuDebutDeLigne(ACurrentPos, ARect.Left) ? decalage : AHI->MarginLeft(largeurZone));
  const int hautLigne = coche ? FDefaultCharHeight : CurrentLineHeight();
  // Boxes to tick are centred on the default character height: 11 in 15 starts 2 pixels down. The
  // other kinds use the whole line and shift by the extra top room less the frame.
  const int y = ACurrentPos.Y + (hautLigne - s.cy) / 2 + (coche ? 0 : FIncreaseLineInputTop - t);
  TRect boite = TRect::Bounds(x, y, s.cx, s.cy);
  // A field's or a button's frame goes round its room by the pen's width:
  // inside it, past the paddings, is the height of the text.
  if (!coche) boite = boite.Inflate(t, t);
  // The box may pass the right edge once shifted and inflated; it is cut there and its left side
  // stays.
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
    TCheckStates etats;
    etats.Checked = AHI->Checked();
    etats.Enabled = !inactif;
    // Hovering is shown through the focused look of the three tickable kinds.
    etats.Focused = AHI->Over;
    if (genre == iaRadio) {
      // Without smooth graphics, as in print, the plain canvas form is used.
      if (FGraphics) DrawSmoothRadioButton(*FGraphics, c, boite, etats);
      else DrawClassicRadioButton(c, boite.Left, boite.Top, boite.Width(), etats);
    } else if (genre == iaCheckbox) {
      if (FGraphics) DrawSmoothCheckBox(*FGraphics, c, boite, etats);
      else DrawClassicCheckBox(c, boite.Left, boite.Top, boite.Width(), etats);
    } else if (genre == iaToggleSwitch) {
      // A toggle switch has no plain form: printed, it is left out.
      if (FGraphics) DrawSmoothToggleSwitch(*FGraphics, c, boite, etats, 1);
    } else if (genre == iaText) {
      c.Brush().Color = AHI->FColors[fcsBkg] != clNone ? AHI->FColors[fcsBkg] : InputBackColor();
      if (AHI->Over && !inactif) c.Pen().Color = clHighlight;
      c.Rectangle(boite);
      c.Brush().Style = bsClear;
      // A disabled field keeps the grey text colour set above.
      if (!inactif) c.Font().SetColor(InputTextColor());
      TRect zoneTexte{boite.Left + FComponentSpace, boite.Top, boite.Right - FComponentSpace, boite.Bottom};
      String texte = valeur;
      c.TextRect(zoneTexte, texte, TTextFormat{tfLeft, tfVerticalCenter, tfSingleLine, tfNoPrefix, tfEndEllipsis});
    } else {
      const TRect interieur = boite.Inflate(-FComponentSpace, -FInputPadding - t);
      TRect zoneTexte = interieur;
      if (genre == iaChips) {
        c.Brush().Color = AHI->FColors[fcsBkg] != clNone ? AHI->FColors[fcsBkg] : ChipsBackColor();
        c.Pen().Color = ChipsFrameColor();
        // A chip shows its frame only when hovered; the pen style is put back right after the
        // shape, for the strokes that follow.
        if (!AHI->Over) c.Pen().Style = psClear;
        RoundRectangle(boite, boite.Height() / 2);
        c.Pen().Style = psSolid;
        // The text stays clear of the round ends: 10 pixels on each side for a chip 20 high.
        zoneTexte = TRect{boite.Left + boite.Height() / 2, interieur.Top, boite.Right - boite.Height() / 2,
                          interieur.Bottom};
      } else {
        const TColor fond = AHI->FColors[fcsBkg] != clNone ? AHI->FColors[fcsBkg] : GrisNeutres[2];
        DrawSixStateBackground(c, boite, EtatBoutonHtml(AHI), genre != iaFlat || AHI->Over, fond, c.Font().Color(),
                               c.Font().Color());
      }
      // The picture on the right side, or on the left when the text is aligned right.
      const int image = LargeurImageSaisieHtml(AHI, interieur.Height(), FTextHeight);
      // The picture's place is cut out of the text's. With text from 10 to 110, a picture of 16
      // and a gap of 4, the picture takes 94 to 110 and the text keeps 10 to 90.
      if (image > 0) {
        const bool aGauche = AHI->FHAlign == haRight;
        TRect zoneImage = zoneTexte;
        if (aGauche) {
          zoneImage.Right = zoneImage.Left + image;
          zoneTexte.Left = zoneImage.Right + FComponentSpace;
        } else {
          zoneImage.Left = zoneImage.Right - image;
          zoneTexte.Right = zoneImage.Left - FComponentSpace;
        }
        DessinerImageSaisieHtml(c, AHI, zoneImage, inactif);
      }
      c.Brush().Style = bsClear;
      if (!valeur.empty() && zoneTexte.Width() > 0)
        DrawTextFitted(c, zoneTexte, valeur, 2, TTextDrawOptions{}, clNone);
    }
  }
  // The outer box comes first, then its inside without frame and padding; both are recorded when
  // measuring too.
  AHI->FRects = {boite, TRect{boite.Left + FComponentSpace, boite.Top + FInputPadding + t,
                              boite.Right - FComponentSpace, boite.Bottom - FInputPadding - t}};
  MovePen(ACurrentPos, boite.Right + FComponentSpace + AHI->MarginRight(largeurZone), AMaxXPos);
  return true;
}

// Draws the closed list only: one line of text and an arrow button, sized from the text but never
// wider than the room.
bool THtmlDocument::DrawSelectNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const int t = std::min(LineSpacingPx, RealDPISize(1));
  GrowLineInput(FInputPadding + t, FInputPadding + t);
  const TSize m = Canvas->TextExtent(u"M");
  String texte = AHI->ClearText();
  // When the node has no text of its own, the first option whose text is not empty is shown.
  for (const auto& e : AHI->FChildNodes)
    if (auto* o = dynamic_cast<THtmlInLine*>(e.get()); o && o->FInLineType == hiOption && texte.empty())
      texte = o->ClearText();
  const int hauteur = m.cy + 2 * FInputPadding;
  const int bouton = hauteur;
  // The button is added after the minimum is applied: a text of 80 with gaps of 4 gives 88, and a
  // button of 20 makes 108.
  const int largeur = std::min(ARect.Width(), std::max(FMinInputWidth, Canvas->TextWidth(texte) + 2 * FComponentSpace) + bouton);
  if (!RetourSiBesoinHtml(*this, largeur, ARect, ACurrentPos, AMaxXPos)) return false;
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + CurrentLineHeight(), ARect)) return false;
  const int x = ACurrentPos.X + (!AuDebutDeLigne(ACurrentPos, ARect.Left) ? FComponentSpace : 0);
  TRect boite = TRect::Bounds(x, ACurrentPos.Y + FIncreaseLineInputTop - t, largeur, hauteur);
  // The gap before the box was not part of the wrap test, so the box can pass the edge by that
  // much and is cut here.
  boite.Right = std::min(boite.Right, ARect.Right);
  // Measured back from the cut edge: the button keeps its full width and the text part gives way.
  const TRect partieBouton{boite.Right - bouton, boite.Top, boite.Right, boite.Bottom};
  AHI->FRects = {TRect{boite.Left, boite.Top, partieBouton.Left, boite.Bottom}, partieBouton};
  FTextHappened = true;
  if (IsDrawing()) {
    TCanvas& c = *Canvas;
    c.Brush().Style = bsSolid;
    c.Brush().Color = InputBackColor();
    c.Pen().Style = psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = AHI->Over ? clHighlight : GrisNeutres[7];
    c.Rectangle(boite);
    if (AHI->Over) {
      // Hovered, the button shows a light upper half over a darker lower one.
      const int milieu = (partieBouton.Top + partieBouton.Bottom) / 2;
      c.Brush().Color = GrisNeutres[0];
      c.FillRect(TRect{partieBouton.Left, partieBouton.Top, partieBouton.Right, milieu});
      c.Brush().Color = GrisNeutres[3];
      c.FillRect(TRect{partieBouton.Left, milieu, partieBouton.Right, partieBouton.Bottom});
      // The brush is cleared so that the outline does not paint over the two halves.
      c.Brush().Style = bsClear;
      c.Rectangle(partieBouton);
    }
    c.Brush().Style = bsClear;
    c.Font().SetColor(InputTextColor());
    TRect zone{boite.Left + FComponentSpace, boite.Top, partieBouton.Left, boite.Bottom};
    c.TextRect(zone, texte, TTextFormat{tfLeft, tfVerticalCenter, tfSingleLine, tfNoPrefix, tfEndEllipsis});
    // A third of the text height, and at least 2; an arrow of 5 in a button of 20 starts 7 pixels
    // in.
    const int taille = std::max(2, FTextHeight / 3);
    DrawTriangle(c, partieBouton.Left + (bouton - taille) / 2, partieBouton.Top + (hauteur - taille) / 2, taille, 3,
                 GrisNeutres[8], GrisNeutres[8]);
  }
  MovePen(ACurrentPos, boite.Right + FComponentSpace + AHI->MarginRight(ARect.Width()), AMaxXPos);
  return true;
}

// The area takes a line start of its own, has its size fixed by CalcSize before the content is
// placed, and lays its children out inside with a separate pen.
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
    // The disabled colour wins over the node's own background, and white is the last choice.
    c.Brush().Color = inactif ? TColor(0xF5F5F5) : AHI->FColors[fcsBkg] != clNone ? AHI->FColors[fcsBkg] : clWhite;
    c.Pen().Style = psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = inactif ? FrameColour() : AHI->Over ? clHighlight : GrisNeutres[7];
    c.Rectangle(boite);
  }
  const int dx = RealDPISize(6), dy = RealDPISize(3);
  const TRect dedans{boite.Left + dx, boite.Top + dy, boite.Right - dx, boite.Bottom - dy};
  // The children's font colour is overwritten at each pass, measuring included, so it follows the
  // disabled state.
  for (const auto& e : AHI->FChildNodes) e->FColors[fcsFont] = inactif ? GreyTextColour() : clBlack;
  TPoint stylo = dedans.TopLeft();
  int maxX = dedans.Left;
  // The content runs through its own lines and changes FLineSize, so the outer line's height is
  // kept here and put back after the children.
  const int ligne = FLineSize;
  ResetLine();
  // The result is ignored on purpose of the fixed box: content that stops early does not make the
  // area fail, and the local maxX keeps long lines from widening the document.
  DrawChildren(AHI, dedans, stylo, maxX);
  FLineSize = ligne;
  MovePen(ACurrentPos, boite.Right, AMaxXPos);
  // The pen ends at the right side, level with the bottom of the box at least, so what follows
  // does not go beside its upper part.
  ACurrentPos.Y = std::max(ACurrentPos.Y, boite.Bottom);
  return true;
}
