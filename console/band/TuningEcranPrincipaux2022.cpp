/*
 * Paints and sizes the parts of a flat title area. A band panel fills itself with one colour and
 * moves its form when pressed, and a button without image fits its width to its caption and its
 * height to its parent. Two free functions colour a tool bar and extend its background into the
 * form's frame.
 */
#include "console/band/TuningEcranPrincipaux2022.h"

#include <algorithm>

#include "controls/lists/NVComCtrls.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/DeviceContext.h"

using namespace forms;

// ---------------------------------------------------------------------------
// TBorderPanel

TBorderPanel::TBorderPanel(TCustomForm* AForm) : TNVSkinPanel(AForm), FFiche(AForm) {
  SetHeight(24);
  SetAlign(alTop);
  SetParent(AForm);
}

void TBorderPanel::SetCouleurBande(TColor AValeur) {
  if (FCouleurBande == AValeur) return;
  FCouleurBande = AValeur;
  Invalidate();
}

void TBorderPanel::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = FCouleurBande;
  c.FillRect(ClientRect());
}

void TBorderPanel::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TNVSkinPanel::MouseDown(AButton, AShift, X, Y);
  if (AButton != mbLeft || !FFiche || !FFiche->HandleAllocated()) return;
  // The band stands for the caption: a press on it drags the window.
  ReleaseCapture();
  // The capture is released beforehand because the system's move loop takes the mouse for itself.
  SendMessage(FFiche->Handle(), WM_SYSCOMMAND, kCommandeDeplacementFenetre, 0);
}

// ---------------------------------------------------------------------------
// TBoutonSansImageEcranPrincipaux

TBoutonSansImageEcranPrincipaux::TBoutonSansImageEcranPrincipaux(TNVPanelTitre* AOwner, const String& ACaption,
                                                                 TColor AFaceColor, TColor ACouleurTexteSurvol,
                                                                 TColor ACouleurTexteNormal)
    : TNVFlatBoutonImage(AOwner),
      FCouleurTexteSurvol(ACouleurTexteSurvol),
      FCouleurTexteNormal(ACouleurTexteNormal),
      FLibelleBouton(ACaption) {
  SetFaceColor(AFaceColor);
  SetTabStop(false);
  SetDrawButtonFace(true);
  SetFaceStyle(fsRounded);
  SetCaptionLayout(ftlRight);
  SetCaptionLineCount(1);
}

void TBoutonSansImageEcranPrincipaux::SetParent(TWinControl* AParent) {
  TNVFlatBoutonImage::SetParent(AParent);
  // Detaching passes a null parent, which leaves nothing to measure against.
  if (!AParent) return;
  Font().SetName(u"Tahoma");
  Font().SetSize(9);
  Font().SetStyle(TFontStyles{fsBold});
  HandleNeeded();
  SetCaption(FLibelleBouton);
  // Autosize is on only for this measurement, made once the font and handle are ready. Turning it
  // off again keeps the width found and lets CanResize impose the parent's height.
  SetAutosize(true);
  AjusterTaille();
  SetAutosize(false);
  // The height follows the parent's whenever the parent is laid out again (see CanResize): the
  // bottom anchor has the layout visit the button then.
  TAnchors ancres = Anchors();
  ancres.Include(akBottom);
  SetAnchors(ancres);
  SetHeight(AParent->Height() - 4);
}

bool TBoutonSansImageEcranPrincipaux::CanResize(int& ANewWidth, int& ANewHeight) {
  // Sized to its caption, the button takes the height the caption asks; otherwise its parent's.
  if (TWinControl* parent = Parent(); parent && !Autosize()) ANewHeight = std::max(0, parent->Height() - 4);
  return TNVFlatBoutonImage::CanResize(ANewWidth, ANewHeight);
}

TColor TBoutonSansImageEcranPrincipaux::CouleurTexteEtat() const {
  const TEnsembleEtatsBouton etats = Etats();
  // Either state is enough, so a pressed button has the hover colour even without the pointer over
  // it.
  return etats.Contains(ebMouseOver) || etats.Contains(ebPressed) ? FCouleurTexteSurvol : FCouleurTexteNormal;
}

void TBoutonSansImageEcranPrincipaux::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush().Style = bsSolid;
  c.Brush().Color = FaceColor();
  // The face colour fills the whole rectangle first, so it remains visible in the corners that the
  // white rounded shape leaves out.
  c.FillRect(r);
  c.Pen().Style = psSolid;
  c.Pen().Color = clWhite;
  c.Brush().Color = clWhite;
  DrawRoundRectSmooth(c, r, 255, 14);
  c.Font() = Font();
  // The state's colour goes on after the font is copied, since the copy would overwrite it.
  c.Font().SetColor(CouleurTexteEtat());
  c.Brush().Style = bsClear;
  DrawTextFitted(c, r, Caption(), 2, TTextDrawOptions{tdoSingleLine}, clNone);
}

// ---------------------------------------------------------------------------
// The tool bar's colours and the frame bars

void AppliquerCouleursBarreOutils(TNVToolBar* ABarre, bool AFenetreActive) {
  if (!ABarre) return;
  ABarre->SetCouleurFond(kCouleurBarreOutilsPrincipale);
  // The activation state is not remembered: the caller has to call again when it changes.
  ABarre->Font().SetColor(AFenetreActive ? kCouleurTexteBarreActive : kCouleurTexteBarreInactive);
  ABarre->Invalidate();
}

void DessinerBordsBarreOutils(TCustomForm* AForm, TNVToolBar* ABarre) {
  if (!AForm || !ABarre || AForm->BorderStyle() == bsNone || !ABarre->Showing() || !AForm->HandleAllocated())
    return;
  // The strips lie outside the client area, which an ordinary client context cannot paint, hence
  // the context of the whole window.
  const HDC dc = GetWindowDC(AForm->Handle());
  if (!dc) return;
  TCanvas c;
  c.SetHandle(dc);
  const TPoint origine = ABarre->ClientToScreen(TPoint{0, 0});
  // A window context starts at the form's outer corner, so screen positions are made relative to
  // it. With the bar at 108 and the form at 100, x0 is 8 and the left strip covers 6 to 8; a form
  // 800 wide has its right strip from 795 to 797.
  const int x0 = origine.X - AForm->Left();
  const int y0 = origine.Y - AForm->Top();
  c.Brush().Style = bsSolid;
  c.Brush().Color = ABarre->Color();
  c.FillRect(TRect{x0 - 2, y0, x0, y0 + ABarre->Height()});
  c.FillRect(TRect{AForm->Width() - 5, y0, AForm->Width() - 3, y0 + ABarre->Height()});
  // The canvas lets go of the context before it is released, so that it never holds a handle that
  // is no longer valid.
  c.SetHandle(0);
  ReleaseDC(AForm->Handle(), dc);
}
