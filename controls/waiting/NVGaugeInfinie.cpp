/*
 * Slides a row of squares across a framed control, one step per timer tick. Each tick moves
 * FPosition, draws the frame at once through DessinerImage and sends the row back to the left when
 * it has passed the right edge; Paint draws the frame and, while running, the same row.
 * FCompteArret decides between running (0) and stopped (above 0), and Demarrer, Arreter, WndProc
 * and DestroyWnd keep the timer in step with it. With a picture, the row is a strip composed in
 * advance by ComposerBande, to be rebuilt whenever the picture or the number of squares changes.
 */
#include "controls/waiting/NVGaugeInfinie.h"

#include "drawing/colours/BitmapChangeColor.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/colours/UtilitairesCouleur.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/loop/Timer.h"

using namespace forms;


TNVGaugeInfinie::TNVGaugeInfinie(TComponent* AOwner) : TCustomControl(AOwner) {
  // The size comes first because the strip and the starting position below are computed from the
  // height.
  SetBounds(Left(), Top(), 100, 20);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kIntervalleImage);
  FTimer->SetOnTimer(TNotifyEvent(this, &TNVGaugeInfinie::SurTimer));
  FPicture = std::make_unique<TBitmap>();
  // The program's picture of one square, when its resources hold it; without
  // it the gauge draws plain squares of Couleur.
  try {
    TNVPngImage png;
    png.LoadFromResourceNameNoDPI(u"ImageJaugeInfinie");
    png.InitTransparentBitmap(*FPicture, kCouleurTransparente);
  } catch (const Exception&) {
    // An empty picture is the mark by which ChangementImage drops the strip and DessinerImage
    // fills plain squares.
    FPicture->SetSize(0, 0);
  }
  ChangementImage();
  FPosition = PositionInitiale();
}

TNVGaugeInfinie::~TNVGaugeInfinie() {
  if (FTimer) FTimer->SetEnabled(false);
}

int TNVGaugeInfinie::Marge() const { return ScaleToScreenPPI(2); }

int TNVGaugeInfinie::CoteCarre() const { return Height() - 2 * Marge(); }

// Puts the row's right edge exactly at 0 of the drawing area, just out of sight. With height 20,
// margin 2 and 3 squares, the side is 16 and the result 2 - 3 * 18 = -52; the row is 3 * 16 + 2 *
// 2 = 52 wide.
int TNVGaugeInfinie::PositionInitiale() const { return Marge() - FNbImage * (Marge() + CoteCarre()); }

std::vector<TRect> TNVGaugeInfinie::Carres() const {
  std::vector<TRect> carres;
  const int m = Marge(), s = CoteCarre();
  for (int i = 0; i < FNbImage; ++i) {
    // FPosition is relative to the drawing area, which begins one margin inside the control, hence
    // the extra margin for client coordinates.
    const int x = m + FPosition + i * (s + m);
    carres.push_back(TRect(x, m, x + s, m + s));
  }
  return carres;
}

void TNVGaugeInfinie::Demarrer() {
  if (!HandleAllocated()) return;
  // The count starts at 1, so one call starts the row. Two stops in a row need two starts, while
  // extra starts do not take it below 0.
  if (FCompteArret > 0) --FCompteArret;
  if (FCompteArret == 0) {
    // The first start enters from the left at the size the gauge has now; a
    // later one goes on from where the stop left the row.
    if (!FDejaDemarree) FPosition = PositionInitiale();
    FDejaDemarree = true;
    FTimer->SetEnabled(true);
  }
}

void TNVGaugeInfinie::Arreter() {
  if (!HandleAllocated()) return;
  ++FCompteArret;
  FTimer->SetEnabled(false);
  FPosition = Marge();
  Invalidate();
}

void TNVGaugeInfinie::SetCouleur(TColor AValeur) {
  if (AValeur == FCouleur) return;
  FCouleur = AValeur;
  if (FChangeCouleurPicture && !FPicture->Empty()) Recolorer();
}

void TNVGaugeInfinie::SetNbImage(int ACount) {
  if (ACount == FNbImage || ACount < 0) return;
  FNbImage = ACount;
  if (FBande) ComposerBande();
  // Once the gauge has started, the row keeps its place and only its length changes.
  if (!FDejaDemarree) FPosition = PositionInitiale();
}

void TNVGaugeInfinie::SetChangeCouleurPicture(bool AValeur) {
  if (AValeur == FChangeCouleurPicture) return;
  FChangeCouleurPicture = AValeur;
  if (!FPicture->Empty()) Recolorer();
}

void TNVGaugeInfinie::ChangementImage() {
  if (FPicture->Empty()) {
    FBande.reset();
    return;
  }
  if (!FBande) FBande = std::make_unique<TBitmap>();
  ComposerBande();
}

void TNVGaugeInfinie::Recolorer() {
  // The picture is rewritten in place, so a later call takes its dominant colour from the
  // recoloured picture. The strip holds copies and must be composed again afterwards.
  const TColor dominante = TUtilitairesCouleur::CouleurDominante(*FPicture);
  if (dominante == FCouleur) return;
  TBitmapChangeColor changement;
  changement.AjouterCouleursEnCorrespondance(dominante, FCouleur);
  changement.SetTransparentColor(kCouleurTransparente);
  changement.ChangeImage(*FPicture);
  ComposerBande();
}

void TNVGaugeInfinie::ComposerBande() {
  if (!FBande) return;
  const int m = Marge(), s = CoteCarre();
  if (s <= 0 || FNbImage <= 0) {
    FBande->SetSize(0, 0);
    return;
  }
  // One gap fewer than squares: 3 squares of 16 with a margin of 2 give 52 by 16.
  FBande->SetSize(FNbImage * s + (FNbImage - 1) * m, s);
  TCanvas& c = FBande->Canvas();
  c.Brush().Color = clWhite;
  c.Brush().Style = bsSolid;
  c.FillRect(TRect(0, 0, FBande->Width(), s));
  for (int i = 0; i < FNbImage; ++i) c.StretchDraw(TRect(i * (s + m), 0, i * (s + m) + s, s), FPicture.get());
}

void TNVGaugeInfinie::SurTimer(TObject*) { ImageSuivante(); }

void TNVGaugeInfinie::ImageSuivante() {
  const int m = Marge();
  // Half the margin, but at least 1: a margin of 1 would give 0 and the row would never move.
  FPosition += std::max(1, m / 2);
  if (HandleAllocated() && Showing()) {
    try {
      DessinerImage(Canvas());
    } catch (const Exception&) {
      // A frame that cannot be drawn is skipped: the next one tries again.
    }
  }
  // Tested after drawing. With width 100 and margin 2 the row runs from -52 and goes back on
  // reaching 98, past the drawing area's 96 pixels.
  if (FPosition >= Width() - m) FPosition = PositionInitiale();
}

// The row, drawn in a memory picture of the drawing area, then copied at
// (margin, margin).
void TNVGaugeInfinie::DessinerImage(TCanvas& ACanvas) {
  const int m = Marge();
  const int w = Width() - 2 * m, h = CoteCarre();
  if (w <= 0 || h <= 0) return;
  TBitmap memoire;
  memoire.SetSize(w, h);
  TCanvas& c = memoire.Canvas();
  c.Pen().Style = psClear;
  c.Brush().Color = FCouleurFond;
  c.Brush().Style = bsSolid;
  c.FillRect(TRect(0, 0, w, h));
  if (FPicture->Empty()) {
    c.Brush().Color = FCouleur;
    for (int i = 0; i < FNbImage; ++i) {
      // May be negative or beyond the right edge while the row enters or leaves; the memory
      // picture's bounds cut off the rest, so the frame is not drawn over.
      const int x = FPosition + i * (h + m);
      c.FillRect(TRect(x, 0, x + h, h));
    }
  } else if (FBande && !FBande->Empty()) {
    FBande->SetTransparentMode(tmFixed);
    FBande->SetTransparentColor(kCouleurTransparente);
    FBande->SetTransparent(true);
    c.Draw(FPosition, 0, FBande.get());
  }
  ACanvas.Draw(m, m, &memoire);
}

void TNVGaugeInfinie::Paint() {
  try {
    // The frame's pen: the medium grey of the first colour set.
    const TColor cadre = GrisNeutres[4];
    TCanvas& c = Canvas();
    c.Pen().Color = cadre;
    c.Pen().Style = psSolid;
    c.Brush().Color = FCouleurFond;
    c.Brush().Style = bsSolid;
    c.Rectangle(0, 0, Width(), Height());
    // One pixel inside each corner of the frame, which makes the corners look rounded.
    for (TPoint p : {TPoint(1, 1), TPoint(1, Height() - 2), TPoint(Width() - 2, 1), TPoint(Width() - 2, Height() - 2)})
      c.SetPixel(p.X, p.Y, cadre);
    if (EnMarche()) DessinerImage(c);
  } catch (const Exception&) {
    // A paint that fails leaves the frame as it was.
  }
}

void TNVGaugeInfinie::WndProc(TMessage& AMessage) {
  TCustomControl::WndProc(AMessage);
  if (AMessage.Msg == CM_SHOWINGCHANGED && FStartAuto) {
    if (Showing())
      Demarrer();
    else if (EnMarche())
      Arreter();
  }
}

void TNVGaugeInfinie::DestroyWnd() {
  // The stop is counted here without Arreter, as there is no point in repainting a window about to
  // go. A gauge already stopped keeps its count, so one Demarrer on a new window is enough after a
  // running one.
  if (EnMarche()) {
    ++FCompteArret;
    FTimer->SetEnabled(false);
    FPosition = Marge();
  }
  TCustomControl::DestroyWnd();
}
