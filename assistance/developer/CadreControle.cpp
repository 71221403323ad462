/*
 * Draws the inspector's overlay into a bitmap and lays the window that carries it over the
 * inspected control. DessinerControle does the work in one pass: it finds the control's rectangle
 * r on the screen, widens it to the rectangle o that must be covered, moves the window to o, then
 * draws in coordinates relative to o's corner. Paint just copies the finished bitmap, so a change
 * in the control shows after the next call of DessinerControle. The two same-class searches also
 * need FArbre, the inspector's tree, set beforehand.
 */
#include "assistance/developer/CadreControle.h"

#include <algorithm>
#include <vector>

#include "assistance/developer/SondesControles.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawShapes.h"
#include "listparts/tree/NVTreeviewListe.h"

using namespace forms;

namespace {

// The control's bounds on the screen (its window rectangle for a windowed one).
TRect RectangleEcran(const TControl* AControle) {
  // Without a parent the bounds are already screen coordinates, so there is nothing to convert.
  if (!AControle->Parent()) return AControle->BoundsRect();
  const TPoint p = AControle->Parent()->ClientToScreen(TPoint{AControle->Left(), AControle->Top()});
  return TRect::Bounds(p.X, p.Y, AControle->Width(), AControle->Height());
}

TRect ClientEcran(const TControl* AControle) {
  const TRect c = AControle->ClientRect();
  const TPoint p = AControle->ClientToScreen(TPoint{c.Left, c.Top});
  return TRect::Bounds(p.X, p.Y, c.Width(), c.Height());
}

// A two-tone dashed frame: the colour, then white dots over it.
void CadreTirete(TCanvas& ACanvas, const TRect& ARect, TColor ACouleur) {
  ACanvas.Brush().Style = bsClear;
  ACanvas.Pen().Style = psSolid;
  ACanvas.Pen().Color = ACouleur;
  ACanvas.Rectangle(ARect);
  // The dotted pen runs over the same line and, the brush being clear, leaves the colour showing
  // in its gaps, so the frame alternates between the colour and white.
  ACanvas.Pen().Style = psDot;
  ACanvas.Pen().Color = clWhite;
  ACanvas.Rectangle(ARect);
  ACanvas.Pen().Style = psSolid;
}

void CadrePlein(TCanvas& ACanvas, const TRect& ARect, TColor ACouleur) {
  ACanvas.Brush().Style = bsClear;
  ACanvas.Pen().Style = psSolid;
  ACanvas.Pen().Color = ACouleur;
  ACanvas.Rectangle(ARect);
}

void TexteSurFond(TCanvas& ACanvas, int AX, int AY, StringView ATexte) {
  // The solid brush paints the ground behind the letters; the frame functions set the brush back
  // to clear themselves, so texts and frames can be drawn in turn.
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = clMaroon;
  ACanvas.Font().SetColor(clWhite);
  ACanvas.TextOut(AX, AY, ATexte);
}

}  // namespace

String TWCtrlFrameRect::Libelle(TDrawingType AType) {
  switch (AType) {
    case dtControls: return LoadResString(SCadreDtControls);
    case dtMargins: return LoadResString(SCadreDtMargins);
    case dtControl: return LoadResString(SCadreDtControl);
    case dtFindFormControls: return LoadResString(SCadreDtFindFormControls);
    case dtFindTVControls: return LoadResString(SCadreDtFindTVControls);
    case dtNone: return LoadResString(SCadreDtNone);
  }
  // Reached for a value outside the enumeration: the caption is then empty.
  return {};
}

TWCtrlFrameRect::TWCtrlFrameRect(TComponent* AOwner) : TForm(AOwner), FBitmap(std::make_unique<TBitmap>()) {
  SetBorderStyle(bsNone);
  SetAlphaBlend(true);
  SetAlphaBlendValue(150);
  // It takes no input and no focus: the inspector keeps them.
  SetEnabled(false);
}

void TWCtrlFrameRect::CreateParams(TCreateParams& AParams) {
  TForm::CreateParams(AParams);
  AParams.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

TWCtrlFrameRect::~TWCtrlFrameRect() = default;

void TWCtrlFrameRect::Paint() { Canvas().Draw(0, 0, FBitmap.get()); }

void TWCtrlFrameRect::DessinerControle(TControl* AControle, TDrawingType AType) {
  if (!AControle || AType == dtNone) return;
  // 1. The reference rectangle: the client area where it differs from the window.
  TRect r;
  if (AControle->IsWindowed()) {
    r = RectangleEcran(AControle);
    const TRect client = ClientEcran(AControle);
    // Each axis is judged by itself: a control with a vertical scroll bar and no border takes the
    // client's left and right but keeps the window's top and bottom.
    if (AControle->ClientWidth() != AControle->Width()) {
      r.Left = client.Left;
      r.Right = client.Left + AControle->ClientWidth();
    }
    if (AControle->ClientHeight() != AControle->Height()) {
      r.Top = client.Top;
      r.Bottom = client.Top + AControle->ClientHeight();
    }
  } else {
    r = ClientEcran(AControle);
  }
  // A control of zero width or height still counts for one pixel, so its reference rectangle is
  // not empty.
  r.Right = std::max(r.Right, r.Left + 1);
  r.Bottom = std::max(r.Bottom, r.Top + 1);
  TRect o = r;

  // 2. What the overlay covers.
  std::vector<TRect> trouves;
  const bool recherche = AType == dtFindFormControls || AType == dtFindTVControls;
  if (AType == dtControls && AControle->IsWindowed()) {
    const auto* conteneur = static_cast<TWinControl*>(AControle);
    // A child's bounds count from the parent's client corner, so the offset by r turns them into
    // screen coordinates; a child reaching beyond the control widens the overlay.
    for (int i = 0; i < conteneur->ControlCount(); ++i)
      o = o.Union(conteneur->Controls(i)->BoundsRect().Offset(r.Left, r.Top));
  } else if (AType == dtMargins && AControle->AlignWithMargins() && AControle->Parent()) {
    TMargins& m = AControle->Margins();
    // Example: a control at 100, 50 of 80 by 20 with margins of 3 gives an overlay from 97, 47 to
    // 183, 73, so dx and dy below are 3.
    o = TRect{o.Left - m.Left(), o.Top - m.Top(), o.Right + m.Right(), o.Bottom + m.Bottom()};
  } else if (recherche) {
    if (!FArbre) return;
    // The form search climbs from the control's own node to the nearest scrolling container; the
    // tree search starts at the first root, which has no parent to climb to, so that root must be
    // a scrolling container itself.
    uint32_t noeud = AType == dtFindFormControls ? FArbre->NoeudDeData(AControle) : FArbre->PremierNoeudRacine();
    if (noeud == 0) return;
    TControl* conteneur = nullptr;
    for (; noeud != 0; noeud = FArbre->NoeudPere(noeud)) {
      TypeTreeNode n;
      if (!FArbre->LireNoeud(noeud, n)) break;
      auto* c = dynamic_cast<TControl*>(n.Data);
      if (c && EstConteneurDefilant(c)) {
        conteneur = c;
        break;
      }
    }
    // Leaving here keeps the overlay's former place and picture.
    if (!conteneur) return;
    o = RectangleEcran(conteneur);
    const String classe = AControle->ClassName();
    for (uint32_t d : FArbre->NoeudsDescendants(noeud)) {
      TypeTreeNode n;
      if (!FArbre->LireNoeud(d, n)) continue;
      auto* c = dynamic_cast<TControl*>(n.Data);
      // Class names are compared whole, so a derived class does not match.
      if (!c || c->ClassName() != classe) continue;
      const TRect t = ClientEcran(c);
      trouves.push_back(t);
      o = o.Union(t);
    }
    // The union o is final only now, so the matches move to overlay coordinates after the loop.
    for (TRect& t : trouves) t = t.Offset(-o.Left, -o.Top);
  }

  // 3-4. The colour, the place and the picture's ground.
  const TColor couleur = recherche || EstVisibleAEcran(AControle) ? clSkyBlue : kCouleurCadreInvisible;
  // The window takes the place of o and the bitmap the same size, so one bitmap pixel is one
  // screen pixel.
  SetBounds(o.Left, o.Top, o.Width(), o.Height());
  FBitmap->SetSize(o.Width(), o.Height());
  TCanvas& c = FBitmap->Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = couleur;
  c.FillRect(TRect{0, 0, o.Width(), o.Height()});

  if (recherche) {
    // 5. Every match framed black then white; the count at the top-left.
    if (trouves.empty()) trouves.push_back(TRect{0, 0, o.Width(), o.Height()});
    for (const TRect& t : trouves) {
      CadrePlein(c, t, clBlack);
      CadrePlein(c, t.Inflate(-1, -1), clWhite);
    }
    c.Font().SetSize(10);
    c.Font().SetStyle({});
    TexteSurFond(c, 0, 0, Format(SCadreTrouves, static_cast<int>(trouves.size()), AControle->ClassName()));
  } else {
    // 6. The outline, then what the type adds.
    const int dx = r.Left - o.Left, dy = r.Top - o.Top;
    const TRect controle = TRect::Bounds(dx, dy, AControle->Width(), AControle->Height());
    CadrePlein(c, controle, clBlack);
    c.Font().SetSize(8);
    c.Font().SetStyle({fsBold});
    const int w = c.TextWidth(u"0");
    if (AType == dtMargins) {
      if (AControle->AlignWithMargins() && AControle->Parent()) {
        TMargins& m = AControle->Margins();
        if (m.Left() + m.Right() != 0 || m.Top() + m.Bottom() != 0)
          CadreTirete(c, TRect{0, 0, o.Width(), o.Height()}, CouleurRouge(true));
      }
      if (AControle->IsWindowed()) {
        TMargins& p = static_cast<TWinControl*>(AControle)->Padding();
        if (p.Left() || p.Top() || p.Right() || p.Bottom())
          CadreTirete(c, TRect{controle.Left + p.Left(), controle.Top + p.Top(), controle.Right - p.Right(),
                               controle.Bottom - p.Bottom()},
                      clGreen);
      }
    } else if (AType == dtControl && AControle->IsWindowed()) {
      const TRect client = ClientEcran(AControle);
      CadreTirete(c, client.Offset(-o.Left, -o.Top), clGreen);
    } else if (AType == dtControls && AControle->IsWindowed()) {
      auto* conteneur = static_cast<TWinControl*>(AControle);
      for (int i = 0; i < conteneur->ControlCount(); ++i) {
        TControl* enfant = conteneur->Controls(i);
        const TRect cadre = enfant->BoundsRect().Offset(dx, dy);
        CadreTirete(c, cadre, EstVisibleAEcran(enfant) ? clGreen : CouleurRouge(true));
        if (enfant->IsWindowed())
          TexteSurFond(c, cadre.Right - w, cadre.Top, IntToStr(static_cast<TWinControl*>(enfant)->TabOrder()));
      }
    }
    // 7. A control leaving its parent's client area: triangles on the sides
    // it leaves by and the parent's client area framed, in the parent's
    // place relative to the control's reference corner.
    if (TWinControl* parent = AControle->Parent()) {
      const TRect client = parent->ClientRect();
      const TRect b = AControle->BoundsRect();
      if (b.Left < 0 || b.Top < 0 || b.Right > client.Right || b.Bottom > client.Bottom) {
        const int t = static_cast<int>(1.5 * w);
        // The parent's client area in overlay coordinates. A control at -10, 5 with dx and dy 0 in
        // a parent of 200 by 100 gives 10, -5 to 210, 95: the parent begins ten pixels inside the
        // overlay.
        const TRect zone = client.Offset(dx - b.Left, dy - b.Top);
        // The triangles stand on the sides of the part of the parent's area
        // the overlay covers, centred on it.
        TRect vue = zone.Intersect(TRect{0, 0, o.Width(), o.Height()});
        // When the overlay covers no part of the parent's area, the triangles are placed on the
        // sides of the whole overlay.
        if (vue.IsEmpty()) vue = TRect{0, 0, o.Width(), o.Height()};
        const int milieuY = (vue.Top + vue.Bottom - t) / 2, milieuX = (vue.Left + vue.Right - t) / 2;
        const TColor rouge = CouleurRouge(true);
        if (b.Left < 0) DrawTriangle(c, vue.Left, milieuY, t, 0, rouge, rouge);
        if (b.Right > client.Right) DrawTriangle(c, vue.Right - t, milieuY, t, 1, rouge, rouge);
        if (b.Bottom > client.Bottom) DrawTriangle(c, milieuX, vue.Bottom - t, t, 3, rouge, rouge);
        if (b.Top < 0) DrawTriangle(c, milieuX, vue.Top, t, 2, rouge, rouge);
        CadrePlein(c, zone, rouge);
      }
    }
  }
  // 8.
  Invalidate();
}
