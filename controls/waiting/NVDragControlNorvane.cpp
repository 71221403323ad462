/*
 * Draws the picture that follows the pointer during a drag, a title box with an action box below
 * it, and picks the cursor when that picture cannot be used. GetDragCursor watches the control
 * under the pointer; on a change it resets the action, rebuilds the picture with RecreateImgDrag,
 * then notifies the listener. EtatDrag reduces action, target and acceptance to one state number,
 * from which the text, glyph and cursor are chosen. MesurerBoite and DessinerBoite share FHtmlDoc
 * and must agree on margins and fonts.
 */
#include "controls/waiting/NVDragControlNorvane.h"

#include <algorithm>

#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/graphics/Canvas.h"

using namespace forms;

namespace {

constexpr TColor kCouleurTransparenteDrag = clFuchsia;

TypeInfoChar GlypheDrag(TypeCodeChar ACode, TColor ACouleur) {
  TypeInfoChar info;
  info.FCodeChar = ACode;
  info.FontColor = ACouleur;
  info.BkgColor = clNone;  // no fill behind the glyph
  info.PictoState = efsNormal;
  info.FRatio = rNormal;
  return info;
}

}  // namespace

TDragControlNorvane::TDragControlNorvane(TControl* AControl, TDragAction ADefaultAction)
    : TDragControlObjectEx(AControl),
      FHtmlDoc(std::make_unique<THtmlDocument>()),
      FOpaqueDragImgList(new TDragImageList(AControl)),
      FDefaultAction(ADefaultAction),
      FDicoExtensions(std::make_unique<TDictionnaireExtensions>()) {
  FDragAction = dlaAucun;
  AlwaysShowDragImages = true;
  // Starting with the source as target means that the first GetDragCursor over it sees no change
  // and resets nothing.
  FTarget = AControl;
  ShowDragImage();
}

// The list may already be gone, as RecreateImgDrag also allows for; deleting a null pointer does
// nothing.
TDragControlNorvane::~TDragControlNorvane() { delete FOpaqueDragImgList.Get(); }

bool TDragControlNorvane::OnOrigin() const { return DragTarget() && DragTarget() == Control(); }

bool TDragControlNorvane::NoWhere() const { return DragTarget() == nullptr; }

// Above 1, odd states are refusals and the even state just below is the same action accepted.
// Changing position over another control gives 5, or 4 when FAcceptDrag is set; over the source it
// gives 7 or 6.
int TDragControlNorvane::EtatDrag() const {
  // Tested before the target, so deletion keeps state 1 even over no control, and acceptance does
  // not alter it.
  if (FDragAction == dlaSuppression) return 1;
  if (NoWhere()) return 0;
  const int base = OnOrigin() ? 7 : 5;
  int etat = 0;
  switch (FDragAction) {
    case dlaChangerPosition: etat = base; break;
    case dlaDeplacement: etat = 3; break;
    case dlaInsererDedans: etat = 9; break;
    case dlaExtraire: etat = 11; break;
    case dlaAucun:
    case dlaSuppression: etat = 0; break;
  }
  if (FAcceptDrag && etat > 1) --etat;
  return etat;
}

String TDragControlNorvane::TexteStandard(int AEtat) const {
  switch (AEtat) {
    case 1: return LoadResString(SDragSupprimerSelection);
    case 2: return LoadResString(SDragDeplacement);
    case 3: return LoadResString(SDragDeplacementImpossible);
    case 4: return LoadResString(SDragInsererAuRang);
    case 5: return LoadResString(SDragInsertionImpossible);
    // The one state whose text also depends on where the drop mark stands; dlpInside gives no
    // text, so the action box then has its glyph alone.
    case 6:
      switch (OverlayLine) {
        case dlpNone: return LoadResString(SDragChangerDeRang);
        case dlpBottom: return LoadResString(SDragDeplacerEnDessous);
        case dlpTop: return LoadResString(SDragDeplacerAuDessus);
        case dlpInside: return String();
      }
      return String();
    case 7: return LoadResString(SDragRangReserve);
    case 8: return LoadResString(SDragDeposerDedans);
    case 9: return LoadResString(SDragAjoutImpossible);
    case 10: return LoadResString(SDragRetirer);
    case 11: return LoadResString(SDragRetraitImpossible);
    default: return String();
  }
}

// A clNone colour here is a request for the default picture colour, which DessinerBoite fills in
// when drawing.
TypeInfoChar TDragControlNorvane::GlypheEtat(int AEtat) {
  switch (AEtat) {
    case 1: return GlypheDrag(C_icon_remove, CouleurRouge(false));
    case 2: return GlypheDrag(C_icon_exchange, clNone);
    case 3:
    case 5:
    case 7:
    case 11: return GlypheDrag(C_icon_sens_interdit, CouleurRouge(false));
    case 4: return GlypheDrag(C_icon_fleche_droite, clNone);
    case 6: return GlypheDrag(C_icon_random, clNone);
    case 8: return GlypheDrag(C_icon_signin, CouleurVerte(false));
    case 10: return GlypheDrag(C_icon_signout, CouleurOrange(false));
    default: return TypeInfoChar{};  // 0 and 9: none
  }
}

TCursor TDragControlNorvane::CurseurEtat(int AEtat) {
  switch (AEtat) {
    case 1:
    case 10: return 42;  // "CurseurSuppression"
    case 2: return 40;   // "CurseurChangerListe"
    case 4: return 39;   // "CurseurChangerGroupe"
    case 6: return 41;   // "CurseurChangerOrdre"
    case 8: return 31;   // "CurseurInclureDans"
    case 3:
    case 5:
    case 7:
    case 9:
    case 11: return 38;  // "CurseurActionImpossible"
    default: return crDrag;
  }
}

// Runs at each change of target, so a hint, icon, action or acceptance set for one control does
// not carry over to the next. Title and DefaultWidth are not touched.
void TDragControlNorvane::Reset() {
  FDragAction = FDefaultAction;
  Hint = u"";
  FCustomImg = false;
  FAcceptDrag = false;
  FIcone = TypeInfoChar{};
}

void TDragControlNorvane::Backup() {
  // FBkp stays set once the copies are made, so later returns to the source keep the first title
  // and width rather than overwrite them.
  if (!FBkp) {
    FBkpTitle = Title;
    FBkpDefaultWidth = DefaultWidth;
    FBkp = true;
  }
  Reset();
}

void TDragControlNorvane::Restore() {
  // Before the first Backup there is nothing to put back, and the call amounts to a Reset.
  if (FBkp) {
    Title = FBkpTitle;
    DefaultWidth = FBkpDefaultWidth;
  }
  Reset();
}

TCursor TDragControlNorvane::GetDragCursor(bool, int, int) {
  TControl* sous = DragTarget();
  if (sous != FTarget) {
    if (sous && sous == Control())
      Backup();
    else
      Restore();
    // RecreateImgDrag sets this too, but not when Title is empty; without this line an untitled
    // drag would see a new target at each call.
    FTarget = sous;
    // Drawn before the listener is told, so this picture shows the default action; what the
    // listener sets needs another RecreateImgDrag to appear.
    RecreateImgDrag(sous, dsDragLeave);
    if (OnNotifyTargetChange) OnNotifyTargetChange(sous);
  }
  // Explicit cursors where the drag picture cannot show; elsewhere the
  // picture alone tells the state.
  if (RestrictionsApiWindows().SansSupportDragImageList) return CurseurEtat(EtatDrag());
  return crDefault;
}

TDragImageList* TDragControlNorvane::CreateEmptyDragImageList(TComponent* AOwner) {
  auto* liste = new TDragImageList(AOwner);
  liste->SetSize(1, 1);
  TBitmap blanc;
  blanc.SetSize(1, 1);
  blanc.Canvas().SetPixel(0, 0, clWhite);
  // The single pixel is white and white is the mask colour, so the image is wholly transparent.
  liste->AddMasked(blanc, clWhite);
  liste->SetDragImage(0, 0, -1);
  return liste;
}

// Gives the outer size of a box, margins included. With m at 5 and a text height of 15, a text of
// 100 by 30 with a glyph takes 100 + 15 + 5 = 120 across, and the box is 130 by 40.
TSize TDragControlNorvane::MesurerBoite(TCanvas& ACanvas, const String& ATexte, bool AGras, int ALargeur,
                                        int AHauteurTexte, bool AGlyphe) {
  const int m = ScaleToScreenPPI(5);
  TSize taille{0, 0};
  if (EstTexteHtml(ATexte)) {
    int largeur = ALargeur;
    const String source = RetirerMarqueurHtml(ATexte, largeur, ALargeur);
    FHtmlDoc->DocMargin = 0;
    FHtmlDoc->SetDefaultFont(u"Arial", FontSize, AGras ? TFontStyles{fsBold} : TFontStyles{});
    FHtmlDoc->FLineSpacing = lsTiny;
    FHtmlDoc->SetHTMLString(source);
    FHtmlDoc->PrepareDocument();
    TypeDrawErrors erreurs;
    const TRect r = FHtmlDoc->Draw(&ACanvas, TRect(0, 0, largeur, 10000),
                                   TypeDrawOptions{doCalcSize, doForceFontSize, doCompactMode}, erreurs);
    taille = TSize{r.Width(), r.Height()};
  } else if (!ATexte.empty()) {
    ACanvas.Font().SetStyle(AGras ? TFontStyles{fsBold} : TFontStyles{});
    TRect r(0, 0, ALargeur, 0);
    String texte = ATexte;
    ACanvas.TextRect(r, texte, TTextFormat{tfCalcRect, tfWordBreak, tfLeft});
    taille = TSize{r.Width(), r.Height()};
  }
  if (AGlyphe) taille.cx += AHauteurTexte + m;
  // Nothing to show gives 0 by 0 without margins; RecreateImgDrag relies on the zero height to
  // leave the action box out.
  if (taille.cx == 0 && taille.cy == 0) return taille;
  if (AGlyphe) taille.cy = std::max(taille.cy, AHauteurTexte);
  return TSize{taille.cx + 2 * m, taille.cy + 2 * m};
}

void TDragControlNorvane::DessinerBoite(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, bool AGras,
                                        int AHauteurTexte, const TypeInfoChar* AGlyphe) {
  const int m = ScaleToScreenPPI(5);
  TRect zone(ARect.Left + m, ARect.Top + m, ARect.Right - m, ARect.Bottom - m);
  if (AGlyphe) {
    // The colour is replaced in a copy, so the caller's icon keeps clNone. The pointer set to the
    // copy must not be used after this block.
    TypeInfoChar glyphe = *AGlyphe;
    // No stated colour: the default colour of pictures.
    if (glyphe.FontColor == clNone) glyphe.FontColor = CouleurPicto(true);
    AGlyphe = &glyphe;
    TRect colonne(zone.Left, zone.Top, zone.Left + AHauteurTexte, zone.Bottom);
    // With a text height of 15, a zone up to 30 high gives the glyph its full height; in a taller
    // one the glyph is confined to a square of 15 at the top, beside the first line.
    if (zone.Height() <= 2 * AHauteurTexte) {
      DrawArdelFontChar(ACanvas, colonne, *AGlyphe, 2, 2, clWhite);
    } else {
      colonne.Bottom = colonne.Top + AHauteurTexte;
      DrawArdelFontChar(ACanvas, colonne, *AGlyphe, 2, 0, clWhite);
    }
    zone.Left += AHauteurTexte + m;
  }
  if (EstTexteHtml(ATexte)) {
    int largeur = zone.Width();
    const String source = RetirerMarqueurHtml(ATexte, largeur, zone.Width());
    FHtmlDoc->DocMargin = 0;
    FHtmlDoc->SetDefaultFont(u"Arial", FontSize, AGras ? TFontStyles{fsBold} : TFontStyles{});
    FHtmlDoc->SetHTMLString(source);
    FHtmlDoc->PrepareDocument();
    TypeDrawErrors erreurs;
    FHtmlDoc->Draw(&ACanvas, zone, TypeDrawOptions{doForceFontSize, doCompactMode}, erreurs);
  } else if (!ATexte.empty()) {
    ACanvas.Font().SetStyle(AGras ? TFontStyles{fsBold} : TFontStyles{});
    ACanvas.Font().SetColor(clBlack);
    ACanvas.Brush().Style = bsClear;
    String texte = ATexte;
    ACanvas.TextRect(zone, texte, TTextFormat{tfWordBreak, tfLeft});
  }
}

void TDragControlNorvane::RecreateImgDrag(TControl* ASender, TDragState) {
  // Without a title the previous picture and target are left as they are.
  if (Title.empty()) return;
  FTarget = ASender;
  const int etat = EtatDrag();
  FTexteAction = Hint.empty() ? TexteStandard(etat) : Hint;
  const int ppi = CurrentScreenPPI();
  const int W = ScaleToScreenPPI(DefaultWidth);
  const int m = ScaleToScreenPPI(5);
  // Half a cursor width, kept free at the left of the title text and of the whole action box.
  const int c = GetSystemMetrics(SM_CXCURSOR, ppi) / 2;
  // Negative, so the action box overlaps the bottom of the title box by one margin.
  const int ecart = FTexteAction.empty() ? 0 : -m;
  if (!FCustomImg) FIcone = GlypheEtat(etat);
  const bool glyphe = FIcone.FCodeChar != 0;

  // A one-pixel bitmap, there for its canvas: the texts must be measured before the size of FImage
  // is known.
  TBitmap mesure;
  mesure.SetSize(1, 1);
  TCanvas& cm = mesure.Canvas();
  cm.Font().SetName(u"Arial");
  // Converts points to pixels, 9 points at 96 ppi giving 12; the negative sign asks for character
  // height rather than cell height.
  cm.Font().SetHeight(-MulDiv(FontSize, ppi, 72));
  const int hauteurTexte = cm.TextHeight(u"Ag");
  TSize titre = MesurerBoite(cm, Title, true, W, hauteurTexte, false);
  const TSize action = MesurerBoite(cm, FTexteAction, false, W, hauteurTexte, glyphe);
  titre.cx += c;
  // With c at 16, m at 5, a title of 110 by 25 and an action of 130 by 40, the title widens to
  // 126, the width is max(126, 146) = 146 and the height 25 - 5 + 40 = 60.
  const int largeur = std::max(titre.cx, action.cx + c);
  const int hauteur = titre.cy + (action.cy > 0 ? ecart + action.cy : 0);

  FImage.SetSize(largeur, hauteur);
  TCanvas& ci = FImage.Canvas();
  ci.Font().SetName(u"Arial");
  ci.Font().SetHeight(-MulDiv(FontSize, ppi, 72));
  // AddMasked below makes this colour transparent, so whatever the boxes do not cover stays
  // invisible.
  ci.Brush().Color = kCouleurTransparenteDrag;
  ci.Brush().Style = bsSolid;
  ci.FillRect(TRect(0, 0, largeur, hauteur));
  // The title box with its shadow, its content after c.
  const TColor cadreTitre = clSilver;
  const TRect boiteTitre(0, 0, titre.cx, titre.cy);
  ci.Brush().Color = clWhite;
  ci.Pen().Color = cadreTitre;
  ci.Pen().Style = psSolid;
  ci.Rectangle(boiteTitre);
  const TColor ombre = DarkenColor(cadreTitre, 50);
  ci.Pen().Color = ombre;
  // Rectangle's own last pixels lie at Right - 1 and Bottom - 1, so these lines darken two edges
  // of the frame without enlarging the box.
  ci.MoveTo(boiteTitre.Left + 1, boiteTitre.Bottom - 1);
  ci.LineTo(boiteTitre.Right - 1, boiteTitre.Bottom - 1);
  ci.LineTo(boiteTitre.Right - 1, boiteTitre.Top);
  DessinerBoite(ci, TRect(boiteTitre.Left + c, boiteTitre.Top, boiteTitre.Right, boiteTitre.Bottom), Title, true,
                hauteurTexte, nullptr);
  if (action.cy > 0) {
    // Drawn after the title so that it covers the overlap. In the example above it runs from 16,
    // 20 to 146, 60, just inside the image.
    const TRect boiteAction(c, titre.cy + ecart, c + action.cx, titre.cy + ecart + action.cy);
    ci.Brush().Color = clWhite;
    // Needed again because DessinerBoite leaves the brush clear after a plain text title.
    ci.Brush().Style = bsSolid;
    ci.Pen().Color = clGray;
    ci.Rectangle(boiteAction);
    DessinerBoite(ci, boiteAction, FTexteAction, false, hauteurTexte, glyphe ? &FIcone : nullptr);
  }
  TDragImageList* liste = FOpaqueDragImgList.Get();
  if (!liste) return;
  // Emptied first: the images of a list share one size, and this picture's size changes with its
  // texts.
  liste->Clear();
  liste->SetSize(largeur, hauteur);
  liste->AddMasked(FImage, kCouleurTransparenteDrag);
  // A negative hot spot sets the picture one margin to the right of and below the pointer.
  liste->SetDragImage(0, -m, -m);
}
