/*
 * Paints the cells of the grid. DrawCell sends a cell to the creation, title, cumul or data route;
 * a data cell described by typed information goes on to DrawInfosCell, which places its elements
 * and then picks the routine for its text, picture or HTML. The text routines first call
 * AjouterTexteExport: when the current canvas is the export one, the text is recorded and nothing
 * is painted; otherwise they fill the background and end in DrawCellText. Background lookups share
 * the tables filled by AppliquerJeuCouleurs, and hint zones gathered on the way are searched by
 * TexteZoneHint.
 */
#include "grid/painting/PeintreCellules.h"

#include <algorithm>

#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawButtons.h"
#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVDrawTypes.h"
#include "foundation/texts/Chaine.h"
#include "grid/painting/CanvasExportCSV.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "platform/core/Format.h"
#include "platform/forms/core/Form.h"
#include "platform/locale/Locale.h"

using forms::TCanvas;
using forms::TColor;
using forms::TFontStyles;
using forms::TRect;
using forms::TTextAlign;
using forms::TVerticalAlignment;

namespace {

constexpr TColor kNonDefinie = TypeInfosCell::kCouleurNonDefinie;

// The code DrawTextInBox takes: 0 left, 1 right, 2 centre. DrawElements computes the same code for
// AlignRectInRect.
int AlignementTexte(TTextAlign a) { return a == forms::taRightJustify ? 1 : a == forms::taCenter ? 2 : 0; }

TTextDrawOptions OptionsTexte(int options) {
  TTextDrawOptions r;
  if (options & kTexteUneLigne) r.Include(tdoSingleLine);
  if (options & kTexteSansEllipse) r.Include(tdoNoEllipsis);
  if (options & kTexteHalo) r.Include(tdoOutline);
  return r;
}

// Tabs, line breaks and other characters up to the space count as blank; a no-break space counts
// as text.
bool TexteVideCellule(StringView t) {
  for (char16_t c : t)
    if (c > u' ') return false;
  return true;
}

// The brush style put back whatever happens.
struct StyleBrosseSauve {
  TCanvas& c;
  forms::TBrushStyle style;
  explicit StyleBrosseSauve(TCanvas& canvas) : c(canvas), style(canvas.Brush().Style) {}
  ~StyleBrosseSauve() { c.Brush().Style = style; }
};

}  // namespace

// Fills the colour tables with a grey set at once, since the lookups read them even if no other
// set is ever applied.
TPeintreCellules::TPeintreCellules(TNorvaneListe& AGrille) : FGrille(AGrille) {
  TJeuxCouleurs gris;
  gris.CouleurClaire = 0xE2E2E2;
  gris.CouleurMoyen = 0xDCDBD9;
  gris.CouleurFoncee = 0x776E6B;
  gris.CouleurSombre = 0x4B4B4B;
  AppliquerJeuCouleurs(gris);
}

// ---- Colours

void TPeintreCellules::AppliquerJeuCouleurs(const TJeuxCouleurs& AJeu) {
  FJeuCouleurs = AJeu;
  // The mode is read once for the tables, so they keep the colours of this moment and a change of
  // mode needs another call. CouleurTexteEtat, by contrast, asks for the mode each time.
  const bool sombre = ModeSombreActif();
  const TColor claire = static_cast<TColor>(AJeu.CouleurClaire), moyen = static_cast<TColor>(AJeu.CouleurMoyen),
               foncee = static_cast<TColor>(AJeu.CouleurFoncee), plusSombre = static_cast<TColor>(AJeu.CouleurSombre);
  const TColor* g = GrisNeutres;
  FCouleursNiveaux2 = claire;
  // Sized for the levels before the last one, as CouleurFondCumul paints the last like an ordinary
  // not editable cell: five levels need four colours, six need five.
  const TColor n5[4] = {moyen, claire, g[4], g[3]};
  std::copy(std::begin(n5), std::end(n5), FCouleursNiveaux5);
  const TColor n6[5] = {foncee, moyen, claire, g[4], g[3]};
  std::copy(std::begin(n6), std::end(n6), FCouleursNiveaux6);
  // One row per TypeTotalStyle value, in the order of that enum. The columns are the plain
  // background, the first alternate, the second alternate and the text colour, as CouleursTotal
  // reads them.
  const TColor totaux[3][4] = {{g[7], g[8], g[7], 0xFFFFFF}, {g[3], g[3], g[2], 0x000000}, {g[3], g[3], g[2], 0x000000}};
  for (int i = 0; i < 3; ++i) std::copy(std::begin(totaux[i]), std::end(totaux[i]), FCouleursTotaux[i]);
  FCouleurFondDesactive = g[4];
  FCouleurFondGrise = sombre ? g[5] : g[2];
  FCouleurTexteGrise = sombre ? g[2] : g[5];
  FCouleurFondTitre = sombre ? plusSombre : CouleurFondGrille();
  FCouleurTexteTitre = sombre ? TColor(0xFFFFFF) : foncee;
  FCouleurAccent = sombre ? claire : foncee;
  FCouleurCercleCaption = sombre ? g[1] : g[7];
  // Entries 0 to 3 are for not editable cells and 4 to 7 for editable ones; within each half the
  // order is first alternate, second alternate, fixed, plain. CouleurFondEtat computes its index
  // from this layout.
  const TColor clair[8] = {0xE2E2E2, 0xEDEDED, 0xE2E2E2, 0xEDEDED, 0xF8F8F8, 0xFFFFFF, 0xE2E2E2, 0xFFFFFF};
  const TColor fonce[8] = {0x4B4B4B, 0x776E6B, 0x4B4B4B, 0x776E6B, 0x9C9C9C, 0x000000, 0x4B4B4B, 0x000000};
  std::copy(std::begin(sombre ? fonce : clair), std::end(sombre ? fonce : clair), FCouleursFondEtat);
  AppliquerCouleursCumul(AJeu);
}

TColor TPeintreCellules::SelectionCourante() const {
  return FCouleurSelectionForcee != forms::clNone ? FCouleurSelectionForcee : FGrille.CouleurSelectionCourante();
}

TColor TPeintreCellules::CouleurFondEtat(TListOstraDrawState AState) const {
  if (AState.Contains(gdSelected)) return SelectionCourante();
  // Selection has already won; after it an alternate wins over fixed. A not editable cell of the
  // second alternate reads entry 0 + 1, an editable fixed one entry 4 + 2.
  const int base = AState.Contains(gdNotEditable) ? 0 : 4;
  if (AState.Contains(gdAlternate1)) return FCouleursFondEtat[base];
  if (AState.Contains(gdAlternate2)) return FCouleursFondEtat[base + 1];
  if (AState.Contains(gdFixed)) return FCouleursFondEtat[base + 2];
  return FCouleursFondEtat[base + 3];
}

TColor TPeintreCellules::CouleurTexteEtat(TListOstraDrawState AState, TColor ACouleur) const {
  // An imposed colour wins over everything, the selection included.
  if (FCouleurTexteImposee != forms::clNone) return FCouleurTexteImposee;
  const bool selection = AState.Contains(gdSelected);
  if (!ModeSombreActif()) {
    if (selection) return forms::clHighlightText;
    return ACouleur == kNonDefinie ? forms::clWindowText : ACouleur;
  }
  // In dark mode black, unset and window text turn white, or the highlight text colour when
  // selected. Pure red, green and blue go through the palette helpers. Other colours pass
  // unchanged even on a selected cell, whereas in light mode the selection overrides them all.
  if (ACouleur == 0 || ACouleur == kNonDefinie || ACouleur == forms::clWindowText)
    return selection ? forms::clHighlightText : TColor(0xFFFFFF);
  if (ACouleur == forms::clRed) return CouleurRouge(true);
  if (ACouleur == forms::clGreen) return CouleurVerte(true);
  if (ACouleur == forms::clBlue) return CouleurBleue(true);
  return ACouleur;
}

TColor TPeintreCellules::CouleurSelectionListe() {
  if (FGrille.EditionEnCours()) return forms::clHighlight;
  forms::TCustomForm* fiche = forms::GetParentForm(&FGrille);
  if (fiche) {
    // Climbs from the form's active control through its parents. Meeting the grid or the panel
    // around it means the focus is inside, so a control of that panel taking the focus keeps the
    // full highlight. The cast gives null when there is no panel or it is not a control, and then
    // only the grid counts.
    const auto* panneau = dynamic_cast<const forms::TControl*>(FGrille.ListeParente());
    for (const forms::TControl* c = fiche->ActiveControl(); c; c = c->Parent())
      if (c == &FGrille || (panneau && c == panneau)) return forms::clHighlight;
  }
  return CouleurSelectionInactive();
}

TColor TPeintreCellules::CouleurFondCumul(TListOstraDrawState AState, int ALevel, int ACount) {
  if (AState.Contains(gdSelected)) return CouleurSelectionListe();
  if (ACount < 0) ACount = 0;  // no grouping levels in this grid yet
  // The last level, and anything deeper, looks like an ordinary not editable cell and keeps its
  // alternation.
  if (ACount > 0 && ALevel >= ACount) {
    TListOstraDrawState s = AState;
    s.Include(gdNotEditable);
    return CouleurFondEtat(s);
  }
  // Levels 0 and 1 share the first colour. With ACount 4, level 3 gives i = 2 and so the third of
  // the four colours; level 4 has already left through the branch above.
  const int i = std::max(0, ALevel - 1);
  if (ACount <= 2) return FCouleursNiveaux2;
  if (ACount <= 5) return FCouleursNiveaux5[std::min(i, 3)];
  return FCouleursNiveaux6[std::min(i, 4)];
}

TColor TPeintreCellules::CouleurTexteCumul(TListOstraDrawState AState, int ALevel, int ACount) {
  if (AState.Contains(gdSelected)) return forms::clHighlightText;
  // Derived from the background just chosen, so the text stays readable whatever colour set is
  // applied.
  return ContrastTextColor(CouleurFondCumul(AState, ALevel, ACount));
}

void TPeintreCellules::CouleursTotal(TListOstraDrawState AState, TypeTotalStyle AStyle, TColor& AFond,
                                     TColor& ATexte) const {
  if (AState.Contains(gdSelected)) {
    AFond = SelectionCourante();
    ATexte = forms::clHighlightText;
    return;
  }
  const TColor(&t)[4] = FCouleursTotaux[static_cast<int>(AStyle)];
  AFond = AState.Contains(gdAlternate1) ? t[1] : AState.Contains(gdAlternate2) ? t[2] : t[0];
  ATexte = t[3];
}

TListOstraDrawState TPeintreCellules::AjouterAlternance(int ARow, TListOstraDrawState AState) const {
  // Counted from the first row under the fixed ones: with two fixed rows, row 2 takes the first
  // alternate and row 3 the second.
  AState.Include((ARow - FGrille.FixedRows()) % 2 == 0 ? gdAlternate1 : gdAlternate2);
  return AState;
}

TListOstraDrawState TPeintreCellules::AjusterEtatDessin(TListOstraDrawState AState,
                                                         const TypeInfosCell& AInfos) const {
  // Flags are only added: a cell the grid already marked as not editable stays so whatever its
  // information says.
  if (AInfos.Alterne) AState.Include(FGrille.AlternanceLigne() == 2 ? gdAlternate1 : gdAlternate2);
  if (AInfos.NonEditable) AState.Include(gdNotEditable);
  return AState;
}

// ---- Sizes

int TPeintreCellules::HauteurLigneElements() const { return FGrille.HauteurLigneElements(); }
int TPeintreCellules::TailleImage() const { return FGrille.TailleImage(); }

int TPeintreCellules::MargeGlyphe(TypeArdelFontRatio ARatio) const { return FGrille.MargeGlyphe(ARatio); }

int TPeintreCellules::TailleGlyphe(TypeArdelFontRatio ARatio) const { return FGrille.TailleGlyphe(ARatio); }

// A square against the left edge, lowered by the glyph margin. It is not cut to ARect, so in a low
// row it can pass the bottom.
TRect TPeintreCellules::RectGlyphe(const TRect& ARect, TypeArdelFontRatio ARatio) const {
  const int cote = TailleGlyphe(ARatio), haut = ARect.Top + MargeGlyphe(ARatio);
  return TRect{ARect.Left, haut, ARect.Left + cote, haut + cote};
}

// ---- Export

bool TPeintreCellules::EstEnExport() const {
  // Having an export canvas is not enough: it must also be the one currently painted into,
  // otherwise the painting is for the screen.
  return FGrille.CanvasExport() != nullptr && FGrille.CanvasExport() == FGrille.GetCanvasCourant();
}

bool TPeintreCellules::EstEnCalculTaille() const {
  // An export canvas of another class gives null here, so it counts as exporting but never as
  // measuring.
  auto* e = EstEnExport() ? dynamic_cast<TCanvasExportCSV*>(FGrille.CanvasExport()) : nullptr;
  return e && e->ModeExport() == meCalcSize;
}

bool TPeintreCellules::EstEnCalculInfoCell() const {
  auto* e = EstEnExport() ? dynamic_cast<TCanvasExportCSV*>(FGrille.CanvasExport()) : nullptr;
  return e && e->ModeExport() == meCalcInfoCell;
}

bool TPeintreCellules::AjouterTexteExport(int X, int Y, StringView ATexte, TFontStyles AStyle,
                                          TColor ACouleurTexte, TColor ACouleurFond) {
  TRect utilise;
  return AjouterTexteExport(TRect{X, Y, X, Y}, utilise, 0, ATexte, AStyle, ACouleurTexte, ACouleurFond);
}

// True means the text was recorded and the caller must return AUtilise without painting; false
// means paint as usual. A text measured as 40 by 12 in a cell at (100, 20) with offset 4 gives
// AUtilise from (104, 20) to (144, 32). When nothing is measured, as in CSV mode, AUtilise stays
// the whole ARect.
bool TPeintreCellules::AjouterTexteExport(const TRect& ARect, TRect& AUtilise, int ADecalage, StringView ATexte,
                                          TFontStyles AStyle, TColor ACouleurTexte, TColor ACouleurFond) {
  AUtilise = ARect;
  if (!EstEnExport()) return false;
  TCanvas& c = Canevas();
  c.Font().SetStyle(AStyle);
  c.Font().SetColor(ACouleurTexte);
  c.Brush().Color = ACouleurFond;
  // Another class of export canvas gets the text through TextOut, with the font and brush set
  // above, and reports no size.
  if (auto* e = dynamic_cast<TCanvasExportCSV*>(&c)) {
    const forms::TSize taille = e->AjouterTexte(ARect.Left + ADecalage, ARect.Top, ATexte);
    if (taille.cx > 0)
      AUtilise = TRect{ARect.Left + ADecalage, ARect.Top, ARect.Left + ADecalage + taille.cx, ARect.Top + taille.cy};
  } else {
    c.TextOut(ARect.Left + ADecalage, ARect.Top, ATexte);
  }
  return true;
}

void TPeintreCellules::AjouterZoneHint(StringView ATexte, const TRect& ARect, bool APicto) {
  // Zones are kept for painted cells only; recording a cell adds none.
  if (EstEnExport() || ATexte.empty()) return;
  FIndicesDessin.push_back(TypeDrawHint::CreateHint(ATexte, ARect, APicto));
}

String TPeintreCellules::TexteZoneHint(const forms::TPoint& P) const {
  // A pictogram inside a cell wins over the cell's own hint, recorded after it.
  const TypeDrawHint* zone = nullptr;
  // Goes from the newest zone to the oldest. The first pictogram met ends the search, while a cell
  // zone is only remembered, so among overlapping cell zones the last recorded one answers.
  for (auto it = FIndicesDessin.rbegin(); it != FIndicesDessin.rend(); ++it) {
    if (!it->FRect.Contains(P)) continue;
    if (it->FPicto) return it->FTexte;
    if (!zone) zone = &*it;
  }
  return zone ? zone->FTexte : String();
}

void TPeintreCellules::AjouterHintGlyphe(const TypeInfoChar& AGlyphe, const TRect& ARect) {
  if (AGlyphe.Initialized()) AjouterZoneHint(AGlyphe.HintCommentaire, ARect, true);
}

void TPeintreCellules::AjouterHintForme(const TShapeInfos& AForme, const TRect& ARect) {
  if (AForme.Initialized()) AjouterZoneHint(AForme.FHint, ARect, true);
}

bool TPeintreCellules::EstColonneAffichee(const TListDrawInfo& ADrawInfo, int ACol) const {
  // Columns between the fixed ones and the first scrolled one are hidden: with one fixed column
  // and LeftCol at 4, columns 1 to 3 are not shown but column 0 is.
  if (ACol >= FGrille.FixedCols() && ACol < FGrille.LeftCol()) return false;
  return ACol <= ADrawInfo.LastVisibleCol;
}

// ---- Text cells

void TPeintreCellules::FillStdCell(const TRect& ARect, TListOstraDrawState AState) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"FillStdCell");
  TCanvas& c = Canevas();
  // Only the style comes back at the end; the colour of the state stays in the brush.
  StyleBrosseSauve sauve(c);
  c.Brush().Style = forms::bsSolid;
  c.Brush().Color = CouleurFondEtat(AState);
  c.FillRect(ARect);
}

// Works out margins, line count and top edge, then draws through SurlignerMotsRecherche or
// DrawTextInBox and returns the rectangle used. The caller has already painted the background and
// set the font colour; only the font style is set here.
TRect TPeintreCellules::DrawCellText(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                     int AMargeGauche, TTextAlign AHAlign, TVerticalAlignment AVAlign,
                                     TFontStyles AStyle, int AOptions) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawCellText");
  TCanvas& c = Canevas();
  c.Font().SetStyle(AStyle);
  // A blank text draws nothing and gives an empty rectangle at the origin, not one inside the
  // cell.
  if (TexteVideCellule(ATexte)) return TRect{};
  const int L = c.TextHeight(u"0");
  const int m = MargeTexte(), h = m / 2;
  TRect r = ARect;
  // The vertical margins are taken only if a full line still fits: with a line of 13 and h = 2 the
  // cell must be at least 17 high. Below that the text is centred in the full height.
  if (r.Height() >= L + 2 * h) {
    r.Top += h;
    r.Bottom -= h;
  } else {
    AVAlign = forms::taVerticalCenter;
  }
  // For a left aligned text AMargeGauche is the left margin itself. For the others it only tells
  // whether margins apply: -1 removes them, any other value gives the standard one on both sides.
  if (AHAlign == forms::taLeftJustify) {
    r.Left += AMargeGauche;
    r.Right -= m;
  } else if (AMargeGauche != -1) {
    r.Left += m;
    r.Right -= m;
  }
  const bool multiLigne = r.Height() >= 2 * L;
  int T = L;
  if (multiLigne) {
    // Wraps the text in the available width without drawing it, to learn the height it needs. The
    // width is held at zero or more because margins can exceed a narrow column.
    TRect mesure{0, 0, std::max(0, r.Width()), 0};
    T = c.DrawText(ATexte, mesure,
                   forms::DT_CALCRECT | forms::DT_WORDBREAK | forms::DT_NOPREFIX | forms::DT_WORD_ELLIPSIS);
    // Cuts to whole lines so that no half line shows: with 30 available and lines of 13, a text 52
    // high gets 30 / 13 * 13 = 26, two lines.
    if (T > r.Height()) T = r.Height() / L * L;
  }
  // A row of one line holds its text in the middle, level with the pictures
  // and marks centred beside it, whatever the alignment asked for taller rows.
  if (!multiLigne) AVAlign = forms::taVerticalCenter;
  // Only the top edge moves. In a box 40 high with T = 26, bottom alignment lowers it by 14 and
  // centring by 7; top alignment leaves it.
  if (AVAlign == forms::taAlignBottom)
    r.Top = r.Bottom - T;
  else if (AVAlign == forms::taVerticalCenter)
    r.Top = r.Top + (r.Height() - T) / 2;
  int options = AOptions;
  // A one-line text cut by its column ends with an ellipsis: a value cut
  // short must not read as a whole one.
  if (!multiLigne) options = (options | kTexteUneLigne) & ~kTexteSansEllipse;
  // The words of the in-list search are highlighted on one-line texts of the grid's own bitmap.
  const bool surlignage =
      !FGrille.MotsRecherche().empty() && &c == &FGrille.BitmapHorsEcran().Canvas() && (options & kTexteUneLigne);
  if (surlignage) {
    TRect resultat;
    // False means that nothing was found or that normalising changed the length; the text is then
    // drawn the ordinary way below.
    if (SurlignerMotsRecherche(r, ATexte, AState, AHAlign, L, resultat)) return resultat;
  }
  return DrawTextInBox(c, r.Left, r.Top, r.Width(), r.Height(), ATexte, AlignementTexte(AHAlign), AStyle,
                       OptionsTexte(options), forms::clNone);
}

// Paints a background strip behind each character, in the highlight colour inside a found word,
// then writes the whole text over the strips. False is returned before anything is painted, so the
// caller can still draw normally.
bool TPeintreCellules::SurlignerMotsRecherche(const TRect& r, StringView ATexte, TListOstraDrawState AState,
                                              TTextAlign AHAlign, int L, TRect& AResultat) {
  const String normalise = SupprimerAccents(UpperCaseLocale(ATexte));
  // A normalisation that changes the length would misplace the runs: no highlighting then.
  if (normalise.size() != ATexte.size()) return false;
  std::vector<std::pair<size_t, size_t>> plages;
  // The words are compared as they are, so they must already be in upper case without accents like
  // the normalised text.
  for (const String& mot : FGrille.MotsRecherche()) {
    // An empty word would be found again and again at the same position and the loop below would
    // never end.
    if (mot.empty()) continue;
    size_t depuis = 0, trouve;
    while ((trouve = normalise.find(mot, depuis)) != String::npos) {
      plages.emplace_back(trouve, trouve + mot.size());
      // The search goes on after the match, so matches of one word do not overlap: ANA in BANANA
      // gives only positions 1 to 3.
      depuis = trouve + mot.size();
    }
  }
  if (plages.empty()) return false;
  TCanvas& c = Canevas();
  const int largeur = c.TextWidth(ATexte);
  const int x0 = AHAlign == forms::taRightJustify ? r.Right - largeur
                 : AHAlign == forms::taCenter     ? r.Left + (r.Width() - largeur) / 2
                                                  : r.Left;
  // A clear brush says nothing of the background already painted, so the state's colour is used
  // for the strips outside the words.
  const TColor b = c.Brush().Style == forms::bsClear ? CouleurFondEtat(AState) : c.Brush().Color;
  c.Brush().Style = forms::bsSolid;
  int x = x0;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const int w = c.TextWidth(ATexte.substr(i, 1));
    // A text wider than its box can start left of it when right aligned or centred: in a box from
    // 0 to 50, a right aligned text of 80 starts at -30. Strips wholly before the left edge come
    // out empty and are skipped, and the one reaching the right edge is cut and ends the loop.
    TRect boite{std::max(x, r.Left), r.Top, x + w, r.Top + L};
    const bool fin = boite.Right >= r.Right;
    if (fin) boite.Right = r.Right;
    const bool dedans =
        std::any_of(plages.begin(), plages.end(), [i](const auto& p) { return i >= p.first && i < p.second; });
    c.Brush().Color = dedans ? TColor(0xE6D8AD) : b;
    if (boite.Right > boite.Left) c.FillRect(boite);
    if (fin) break;
    x += w;
  }
  // The text goes over the strips in one call with a clear brush, so that it does not cover them.
  c.Brush().Style = forms::bsClear;
  c.TextOut(x0, r.Top, ATexte);
  c.Brush().Color = b;
  AResultat = r;
  return true;
}

TRect TPeintreCellules::DrawStdCell(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                    TTextAlign AHAlign, TFontStyles AStyle, TColor ACouleur,
                                    forms::TBrushStyle ABrush, TVerticalAlignment AVAlign, int AMarge) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawStdCell");
  // Fixed cells take their own route, where the vertical alignment and margin asked for do not
  // apply: they are always centred with the standard margin.
  if (AState.Contains(gdFixed)) return DrawFixedCell(ARect, ATexte, AState, AHAlign, AStyle, ACouleur, ABrush);
  // -1 asks for the standard margin; any other value is in unscaled units and goes through
  // Echelle.
  const int marge = AMarge == -1 ? MargeTexte() : Echelle(AMarge);
  TRect utilise;
  // The recorded background ignores the selection, so a copied row does not carry the highlight
  // colour.
  TListOstraDrawState sansSelection = AState;
  sansSelection.Exclude(gdSelected);
  if (AjouterTexteExport(ARect, utilise, marge, ATexte, AStyle, ACouleur, CouleurFondEtat(sansSelection)))
    return utilise;
  TCanvas& c = Canevas();
  c.Brush().Style = ABrush;
  // A clear brush means that the caller has painted the background, which must stay visible.
  if (ABrush != forms::bsClear) {
    c.Brush().Color = CouleurFondEtat(AState);
    c.FillRect(ARect);
  }
  c.Font().SetColor(CouleurTexteEtat(AState, ACouleur));
  return DrawCellText(ARect, ATexte, AState, marge, AHAlign, AVAlign, AStyle, kTexteSansEllipse);
}

TRect TPeintreCellules::DrawFixedCell(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                      TTextAlign AHAlign, TFontStyles AStyle, TColor ACouleur,
                                      forms::TBrushStyle ABrush) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawFixedCell");
  const int marge = MargeTexte();
  TListOstraDrawState export_ = AState;
  export_.Exclude(gdSelected);
  export_.Include(gdNotEditable);
  TRect utilise;
  if (AjouterTexteExport(ARect, utilise, marge, ATexte, AStyle, ACouleur, CouleurFondEtat(export_))) return utilise;
  TCanvas& c = Canevas();
  c.Font().SetColor(CouleurTexteEtat(AState, ACouleur));
  // The fixed background is looked up as not editable whatever the state says; the state itself
  // decides below between plain text and the look of an editable cell.
  TListOstraDrawState fond = AState;
  fond.Include(gdNotEditable);
  const TColor couleurFond = CouleurFondEtat(fond);
  c.Brush().Style = ABrush;
  if (ABrush != forms::bsClear) {
    c.Brush().Color = couleurFond;
    c.FillRect(ARect);
  }
  // A clear brush also leads to plain text, because DrawEditableCell fills the whole cell and
  // would cover the caller's background.
  if (AState.Contains(gdNotEditable) || ABrush == forms::bsClear)
    return DrawCellText(ARect, ATexte, AState, marge, AHAlign, forms::taVerticalCenter, AStyle, kTexteSansEllipse);
  return DrawEditableCell(ARect, ATexte, AState, couleurFond, AHAlign, ACouleur, AStyle);
}

TRect TPeintreCellules::DrawEditableCell(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                         TColor ACouleurBande, TTextAlign AHAlign, TColor ACouleur,
                                         TFontStyles AStyle) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawEditableCell");
  const int m = MargeTexte();
  TRect utilise;
  if (AjouterTexteExport(ARect, utilise, m, ATexte, AStyle, ACouleur, ACouleurBande)) return utilise;
  TCanvas& c = Canevas();
  c.Brush().Style = forms::bsSolid;
  if (AState.Contains(gdSelected)) {
    c.Brush().Color = SelectionCourante();
    c.FillRect(ARect);
  } else {
    // An editable cell is a white area, black in dark mode, between two bands of ACouleurBande at
    // top and bottom. A selected one is filled in one colour without bands.
    c.Brush().Color = ModeSombreActif() ? TColor(0x000000) : TColor(0xFFFFFF);
    c.FillRect(ARect);
    c.Brush().Color = ACouleurBande;
    // Each band is held inside the cell: in a row lower than m both cover it entirely instead of
    // spilling over the neighbouring rows.
    c.FillRect(TRect{ARect.Left, ARect.Top, ARect.Right, std::min(ARect.Bottom, ARect.Top + m)});
    c.FillRect(TRect{ARect.Left, std::max(ARect.Top, ARect.Bottom - m), ARect.Right, ARect.Bottom});
  }
  // An empty text reports a rectangle of zero width at the left edge with the full height of the
  // cell, so its position is still known.
  if (ATexte.empty()) return TRect{ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Font().SetColor(CouleurTexteEtat(AState, ACouleur));
  c.Brush().Style = forms::bsClear;
  return DrawCellText(ARect, ATexte, AState, m, AHAlign, forms::taVerticalCenter, AStyle, kTexteSansEllipse);
}

TRect TPeintreCellules::DrawShadeCell(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                      TTextAlign AHAlign, TFontStyles AStyle, int AMarge) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawShadeCell");
  const int marge = AMarge == -1 ? MargeTexte() : Echelle(AMarge);
  TCanvas& c = Canevas();
  TRect utilise;
  if (AjouterTexteExport(ARect, utilise, marge, ATexte, AStyle, c.Font().Color(), c.Brush().Color)) return utilise;
  // The selection replaces the shade only with goCellSelect; otherwise a selected cell stays grey.
  // In the first branch the text keeps the font colour already set on the canvas.
  if (FGrille.Options().Contains(goCellSelect) && AState.Contains(gdSelected)) {
    FillStdCell(ARect, AState);
  } else {
    c.Brush().Style = forms::bsSolid;
    c.Brush().Color = FCouleurFondGrise;
    c.FillRect(ARect);
    c.Font().SetColor(FCouleurTexteGrise);
  }
  return DrawCellText(ARect, ATexte, AState, marge, AHAlign, forms::taVerticalCenter, AStyle, kTexteSansEllipse);
}

void TPeintreCellules::DrawDeactivatedCell(const TRect& ARect) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawDeactivatedCell");
  if (EstEnExport()) return;
  TCanvas& c = Canevas();
  c.Brush().Style = forms::bsSolid;
  c.Brush().Color = FCouleurFondDesactive;
  c.FillRect(ARect);
  const int w = ARect.Width();
  const int x = ARect.Left + w / 2, y = ARect.Top + ARect.Height() / 2;
  c.Pen().Color = CouleurLignes();
  c.Pen().Width = 1;
  c.Pen().Style = forms::psSolid;
  // The end point of a line is not drawn, as in GDI, hence the two cases. A width of 20 gives
  // pixels 6 to 13 and a width of 21 gives 6 to 14, with six free pixels on both sides each time.
  c.MoveTo(x - 4, y);
  c.LineTo(w % 2 == 0 ? x + 4 : x + 5, y);
}

TRect TPeintreCellules::DrawTotalCell(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                      TTextAlign AHAlign, TypeTotalStyle ATotalStyle, TFontStyles AStyle,
                                      TColor ACouleur) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawTotalCell");
  const int marge = MargeTexte();
  TColor fond = 0, texte = 0;
  CouleursTotal(AState, ATotalStyle, fond, texte);
  // A colour asked for wins over the one of the style, also on a selected cell.
  if (ACouleur != kNonDefinie) texte = ACouleur;
  TRect utilise;
  if (AjouterTexteExport(ARect, utilise, marge, ATexte, AStyle, texte, fond)) return utilise;
  TCanvas& c = Canevas();
  c.Brush().Style = forms::bsSolid;
  c.Brush().Color = fond;
  c.FillRect(ARect);
  c.Font().SetColor(texte);
  return DrawCellText(ARect, ATexte, AState, marge, AHAlign, forms::taVerticalCenter, AStyle, kTexteSansEllipse);
}

TRect TPeintreCellules::DrawEditableTotalCell(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                              TTextAlign AHAlign, TypeTotalStyle ATotalStyle, TFontStyles AStyle,
                                              TColor ACouleur) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawEditableTotalCell");
  TColor fond = 0, texte = 0;
  CouleursTotal(AState, ATotalStyle, fond, texte);
  // The text stands on the editable area, not on the total's background, so its colour comes from
  // the state; only the bands take the total's colour.
  const TColor couleur = ACouleur == kNonDefinie ? CouleurTexteEtat(AState, kNonDefinie) : ACouleur;
  return DrawEditableCell(ARect, ATexte, AState, fond, AHAlign, couleur, AStyle);
}

TRect TPeintreCellules::DrawStdCumul(const TRect& ARect, StringView ATexte, TListOstraDrawState AState, int ALevel,
                                     int ACount, TTextAlign AHAlign, TFontStyles AStyle, TColor ACouleur) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawStdCumul");
  // Recorded colours are those of the unselected level, while the painting below uses the real
  // state.
  TListOstraDrawState sansSelection = AState;
  sansSelection.Exclude(gdSelected);
  TRect utilise;
  if (AjouterTexteExport(ARect, utilise, 0, ATexte, AStyle, CouleurTexteCumul(sansSelection, ALevel, ACount),
                         CouleurFondCumul(sansSelection, ALevel, ACount)))
    return utilise;
  TCanvas& c = Canevas();
  const TColor fond = CouleurFondCumul(AState, ALevel, ACount);
  c.Brush().Style = forms::bsSolid;
  c.Brush().Color = fond;
  c.FillRect(ARect);
  // Zero means that no colour was asked for; the one contrasting with the level's background is
  // then used.
  c.Font().SetColor(ACouleur != 0 ? ACouleur : CouleurTexteCumul(AState, ALevel, ACount));
  c.Font().SetStyle(AStyle);
  if (ATexte.empty()) return TRect{ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Brush().Style = forms::bsClear;
  const TRect r = DrawCellText(ARect, ATexte, TListOstraDrawState{}, MargeTexte(), AHAlign, forms::taVerticalCenter,
                               AStyle, kTexteUneLigne | kTexteSansEllipse);
  // The word highlighting in DrawCellText may leave another colour in the brush, so the level's
  // own is put back.
  c.Brush().Color = fond;
  return r;
}

TRect TPeintreCellules::DrawEditableCumul(const TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                          TTextAlign AHAlign, int ALevel, int ACount, TFontStyles AStyle) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawEditableCumul");
  // The bands show the level's colour while the text, standing on the white or black middle, takes
  // the ordinary colour of the state.
  return DrawEditableCell(ARect, ATexte, AState, CouleurFondCumul(AState, ALevel, ACount), AHAlign,
                          CouleurTexteEtat(AState, 0), AStyle);
}

// ---- Picture, glyph, shape and check cells: PeintreCellulesImages.cpp; HTML cells: PeintreCellulesHtml.cpp.

// ---- Dispatch

void TPeintreCellules::DrawCell(const TListDrawInfo& ADrawInfo, int ACol, int ARow, TRect& ARect,
                                TListOstraDrawState AState, TypeInfosCell& AInfos) {
  try {
    // Starts from blank information, so nothing of the cell painted before can show through.
    AInfos = TypeInfosCell();
    FGrille.DebutCelluleEspion();
    if (IColonneAffichage* colonne = FGrille.ColonneAffichage(ACol)) {
      // The painters get a copy they may change; OnDrawCell below still receives the original
      // rectangle.
      TRect R = ARect;
      // With AvecCreation the last fixed row is the creation row and only those above it are
      // titles: with two fixed rows, row 0 is the title and row 1 the creation.
      if (ARow == FGrille.FixedRows() - 1 && FGrille.OstraOptions().Contains(AvecCreation)) {
        FGrille.AppliquerPolice();
        colonne->DessinerCelluleCreation(ACol, ARow, R, AState);
      } else if (ARow < FGrille.FixedRows()) {
        FGrille.AppliquerPoliceTitre();
        DrawTitleCell(ACol, ARow, R, AState);
        // The last column's edge is drawn only where the mouse may size it: the panel may refuse.
        bool redimensionnable = false;
        if (ACol == ADrawInfo.LastVisibleCol && FGrille.Options().Contains(goColSizing)) {
          redimensionnable = ACol >= FGrille.FixedCols();
          if (IListeParente* parente = FGrille.ListeParente())
            parente->AutoriserChangerTailleColonne(ACol, redimensionnable);
        }
        if (redimensionnable) {
          TCanvas& c = Canevas();
          c.Pen().Color = CouleurLignes();
          c.Pen().Width = 1;
          // One pixel inside the nearer of the grid's extent and the cell's right edge, so that
          // the line falls within the cell.
          const int x = std::min(ADrawInfo.GridExtentX, R.Right) - 1;
          c.MoveTo(x, R.Top);
          c.LineTo(x, R.Bottom);
        }
      } else {
        FGrille.AppliquerPolice();
        TypeInfoCumul cumul;
        // False sends the row to the data route with the same AInfos, which DrawDataCell uses
        // directly if it was filled here.
        if (FGrille.LireInfosCumul(ACol, ARow, cumul, AInfos))
          DrawCumulCell(ADrawInfo, cumul, AInfos, ACol, ARow, R, AState);
        else
          DrawDataCell(ACol, ARow, R, AState, AInfos);
      }
    }
    // Comes after the grid's own painting, so the parent draws on top of it, and also runs when
    // the column is missing.
    if (IListeParente* parente = FGrille.ListeParente()) parente->OnDrawCell(ACol, ARow, ARect, AState);
    FGrille.DessinerCompteEspion(Canevas(), ARect, ACol, ARow);
  } catch (const Exception&) {
    // Reached by failures the inner routes did not turn into an error cell: the cell is filled in
    // red and the exception goes on to the caller.
    TCanvas& c = Canevas();
    c.Brush().Style = forms::bsSolid;
    c.Brush().Color = 0x0000FF;
    c.FillRect(ARect);
    throw;
  }
}

void TPeintreCellules::DrawTitleCell(int ACol, int ARow, const TRect& ARect, TListOstraDrawState AState) {
  TRect R = ARect;
  try {
    // The column must exist, which DrawCell has checked. A failing title becomes an error cell and
    // the exception stops here, so the other cells are still painted.
    FGrille.ColonneAffichage(ACol)->DessinerCelluleTitre(ACol, ARow, R, AState);
  } catch (const Exception&) {
    DrawErrorCell(ARect);
  }
}

void TPeintreCellules::DrawDataCell(int ACol, int ARow, const TRect& R, TListOstraDrawState AState,
                                    TypeInfosCell& AInfos) {
  const forms::TPoint pos{ACol, ARow};
  // Defaults are set before the column is asked, so that it starts from the properties of this
  // cell.
  AInfos.DefaultsProps(R, pos);
  IColonneAffichage* colonne = FGrille.ColonneAffichage(ACol);
  bool repondu = AInfos.Initialized();
  if (!repondu) {
    uint32_t numero = 0;
    IListeParente* parente = FGrille.ListeParente();
    if (parente && parente->NumeroArticleDeLigne(ARow, numero)) repondu = colonne->GetInfosCell(numero, AState, AInfos);
    // The column answered but described nothing: only the background is painted, and its own
    // painting is not called.
    if (repondu && !AInfos.Initialized()) {
      FillStdCell(R, AjusterEtatDessin(AState, AInfos));
      return;
    }
  }
  if (repondu) {
    // Applied again because the column may have replaced the whole information while answering.
    AInfos.DefaultsProps(R, pos);
    DrawInfosCell(R, AInfos, AState, false);
    return;
  }
  TRect r = R;
  // Only the column's own painting is guarded here. A failure while asking for or drawing the
  // typed information goes up to DrawCell.
  try {
    colonne->DessinerCellule(ACol, ARow, r, AState);
  } catch (const Exception&) {
    DrawErrorCell(R);
  }
}

// Places the elements one after the other and shrinks R from the side they are set against, so the
// caller finds in R the room left for the text. With taCenter R does not shrink, so that mode
// suits a single element.
void TPeintreCellules::DrawElements(const TElementInfos& AElements, TTextAlign AMode, TRect& R,
                                    TListOstraDrawState S, int AGap, int ABox, int AMaxWidth, TColor AFond) {
  TRect U = R;
  for (const TElementInfo& e : AElements) {
    const int h = AMode == forms::taRightJustify ? 1 : AMode == forms::taCenter ? 2 : 0;
    const int v = e.FVAlign == forms::taAlignTop ? 0 : e.FVAlign == forms::taAlignBottom ? 1 : 2;
    switch (e.FKind) {
      case pkPng: {
        forms::TGraphic* image = nullptr;
        // A picture that cannot be loaded leaves its place empty instead of turning the whole cell
        // into an error.
        try {
          image = GetCachedImage(e.FText);
        } catch (const Exception&) {
          image = nullptr;
        }
        U = AlignRectInRect(std::min(TailleImage(), R.Width()), std::min(TailleImage(), R.Height()), R, h, v);
        // While exporting the picture is not drawn, but its room is still taken from R, so the
        // text is recorded at its usual place.
        if (image && !EstEnExport())
          DrawPicText(U, image, TypeInfoChar{}, TShapeInfos{}, forms::taCenter, e.FVAlign, S, u"",
                      forms::taLeftJustify, TFontStyles{}, 0, forms::bsClear, false);
        break;
      }
      case pkArdel:
        U = AlignRectInRect(ABox, ABox, R, h, v);
        DrawArdelFontType(U, e.FInfoChar, S, forms::taCenter, e.FVAlign, AFond);
        break;
      case pkShapeAF:
        U = AlignRectInRect(ABox, ABox, R, h, v);
        DrawShapeArdelFont(U, e.FInfoChar, e.FInfoShape.FShape, e.FInfoShape.FColors, e.FInfoShape.FSurface,
                           e.FInfoShape.FPerimetre, forms::taCenter, e.FVAlign);
        break;
      case pkShapeTxt:
        U = AlignRectInRect(ABox, ABox, R, h, v);
        DrawShapeText(U, e.FInfoShape.FText, e.FInfoShape.FShape, e.FInfoShape.FColors, e.FInfoShape.FSurface,
                      e.FInfoShape.FPerimetre, forms::taCenter, e.FVAlign);
        break;
      case pkDrawCtrl:
        if (e.FDrawCtrl) {
          // A control sized by its text measures itself again at the current font (its last placement fixed it).
          if (!dynamic_cast<TDrawPictoClass*>(e.FDrawCtrl)) e.FDrawCtrl->SetWidth(0);
          int largeur = e.FDrawCtrl->GetActualWidth();
          largeur = std::min(largeur, AMaxWidth);
          // A control that gives no height takes that of the cell, and a taller one is cut to it.
          const int hauteur = std::min(e.FDrawCtrl->GetActualHeight() > 0 ? e.FDrawCtrl->GetActualHeight() : R.Height(),
                                       R.Height());
          U = AlignRectInRect(largeur, hauteur, R, h, v);
          e.FDrawCtrl->SetBoundsRect(U);
          e.FDrawCtrl->SetVisible(true);
        }
        break;
      case pkEmpty:
        // Draws nothing; the width of one glyph box pushes the next element along.
        U.Right = U.Left + ABox;
        break;
      default:
        // Glyphs and shapes take one glyph box.
        U = AlignRectInRect(ABox, ABox, R, h, v);
        break;
    }
    if (e.FKind != pkEmpty && !e.FHint.empty()) AjouterZoneHint(e.FHint, U, true);
    // With Left at 100, a box of 16 and a gap of 4, the next element starts at 120.
    if (AMode == forms::taLeftJustify)
      R.Left = R.Left + U.Width() + AGap;
    else if (AMode == forms::taRightJustify)
      R.Right = R.Right - U.Width() - AGap;
  }
}

void TPeintreCellules::DrawInfosCell(const TRect& ARect, TypeInfosCell& AInfos, TListOstraDrawState AState,
                                     bool AOnCumul) {
  TCanvas& c = Canevas();
  TFontStyles style = AInfos.FontStyle();
  TColor fond = 0;
  // On a cumul row the caller has already painted the background and left its colour in the brush;
  // it is read here before anything changes it.
  if (AOnCumul) {
    style.Include(forms::fsBold);
    fond = c.Brush().Color;
  } else {
    fond = CouleurFondEtat(AState);
  }
  TRect R = ARect;
  if (EstEnExport() && !AInfos.CustomExportCSV.empty()) {
    auto* e = dynamic_cast<TCanvasExportCSV*>(FGrille.CanvasExport());
    // The custom text replaces the cell only in the copy; measuring and reading back use the
    // normal drawing.
    if (e && e->ModeExport() == meCSV) {
      AjouterTexteExport(R.Left, R.Top, AInfos.CustomExportCSV, AInfos.FontStyle(), AInfos.FontColor(),
                         forms::clWhite);
      return;
    }
  }
  const TListOstraDrawState S = AjusterEtatDessin(AState, AInfos);
  const int N = static_cast<int>(AInfos.LeftElementInfos().size() + AInfos.RightElementInfos().size() +
                                 AInfos.CenterElementInfos().size());
  if (N > 0) {
    const int gap = EcartElements();
    const int box = RectGlyphe(ARect, rNormal).Width();
    // Shares the width after a gap before, between and after the elements: 100 wide with two
    // elements and a gap of 4 gives (100 - 12) / 2 = 44. Only controls are limited by it.
    const int maxWidth = (R.Width() - (N + 1) * gap) / N;
    // Must come before R shrinks, so that the background also covers the room of the elements.
    if (!AOnCumul) FillStdCell(R, S);
    if (!AInfos.LeftElementInfos().empty()) {
      R.Left += gap;
      DrawElements(AInfos.LeftElementInfos(), forms::taLeftJustify, R, S, gap, box, maxWidth, fond);
    }
    if (!AInfos.RightElementInfos().empty()) {
      R.Right -= gap;
      DrawElements(AInfos.RightElementInfos(), forms::taRightJustify, R, S, gap, box, maxWidth, fond);
    }
    if (!AInfos.CenterElementInfos().empty()) {
      const int M = static_cast<int>(AInfos.CenterElementInfos().size());
      // Centres the group as if each element were one box wide, then lays it out from the left:
      // three boxes of 16 with gaps of 4 in 100 start at (100 - 48 - 8) / 2 = 22. No text is drawn
      // after them.
      R.Left += (R.Width() - M * box - (M - 1) * gap) / 2;
      DrawElements(AInfos.CenterElementInfos(), forms::taLeftJustify, R, S, gap, box, maxWidth, fond);
      return;
    }
  }
  if (AInfos.DrawCell() == dwDefault) return;
  c.Font().SetName(NomPoliceCellule(AInfos.FontName));
  // DrawElements paints no background for a control, and the check mark gets no brush style, so
  // the cell is filled here for both.
  if (!AOnCumul && (AInfos.DrawCell() == dwCoche || AInfos.DrawCell() == dwDrawCtrl)) FillStdCell(R, S);
  const forms::TBrushStyle brosse = AOnCumul ? forms::bsClear : forms::bsSolid;
  switch (AInfos.DrawCell()) {
    case dwTexte:
    case dwNombre:
    case dwDate:
    case dwTime:
    case dwDuree:
    case dwValTexte:
    case dwLink:
      DrawStdCell(R, AInfos.ToString(iceDefault), S, AInfos.TxtHAlign(), style, AInfos.FontColor(), brosse,
                  AInfos.VAlign(), -1);
      break;
    case dwMail: {
      TColor couleur = AInfos.FontColor();
      if (!TOutilsAdresseMail::SontCorrectementFormees(AInfos.Texte())) {
        couleur = CouleurRouge(AState.Contains(gdSelected));
        // The red is also written into AInfos, so whoever reads the information after the painting
        // finds the colour shown.
        AInfos.SetFontColor(couleur);
      }
      DrawStdCell(R, AInfos.ToString(iceDefault), S, AInfos.TxtHAlign(), style, couleur, brosse, AInfos.VAlign(), -1);
      break;
    }
    case dwTotal:
      DrawTotalCell(R, AInfos.Texte(), S, AInfos.TxtHAlign(), AInfos.TotalStyle(), style, AInfos.FontColor());
      break;
    case dwImage: {
      forms::TGraphic* image = nullptr;
      try {
        image = GetCachedImage(AInfos.NomRes());
      } catch (const Exception&) {
        image = nullptr;
      }
      const TypeZonesImageTexte zones =
          DrawPicCell(R, image, S, AInfos.SinglePicHAlign(), AInfos.SingleElementInfo().FVAlign, AInfos.Texte(),
                      AInfos.TxtHAlign(), style, AInfos.FontColor(), brosse);
      // The hint is tied to the picture's own zone, so none is added when the picture could not be
      // loaded; its text is drawn all the same.
      if (image) AjouterZoneHint(AInfos.SingleElementInfo().FHint, zones.ZoneImage, true);
      break;
    }
    case dwShapeTxt:
      DrawShapeCell(R, AInfos.SingleElementInfo().FInfoShape, S, AInfos.SinglePicHAlign(),
                    AInfos.SingleElementInfo().FVAlign, AInfos.Texte(), AInfos.TxtHAlign(), style, AInfos.FontColor(),
                    brosse);
      break;
    case dwArdelFont:
      DrawArdelFontCell(R, AInfos.SingleElementInfo().FInfoChar, S, AInfos.SinglePicHAlign(),
                        AInfos.SingleElementInfo().FVAlign, AInfos.Texte(), AInfos.TxtHAlign(), style,
                        AInfos.FontColor(), brosse);
      break;
    case dwHtml:
      // A document already built is used as it is; otherwise the text itself is handed over as
      // HTML.
      if (AInfos.HtmlDoc())
        DrawStdHTMLCache(R, AInfos.HtmlDoc(), S, nullptr, AOnCumul);
      else
        DrawStdHTML(R, AInfos.Texte(), S, AOnCumul);
      break;
    case dwCoche:
      DrawStdCoche(R, AInfos.TypeCoche(), AInfos.CocheFille());
      break;
    case dwTel: {
      // Prefix and number are encoded because they are placed inside HTML, where a character such
      // as an ampersand would be read as markup. The no-break space keeps the two together on one
      // line.
      const String texte = AInfos.Prefix().empty()
                               ? HtmlEncode(AInfos.Texte())
                               : Format(u"<i>(%s)</i>&nbsp;%s", HtmlEncode(AInfos.Prefix()), HtmlEncode(AInfos.Texte()));
      DrawStdHTML(R, texte, S, AOnCumul);
      break;
    }
    case dwDrawCtrl: {
      const int gap = EcartElements();
      DrawElements(TElementInfos{AInfos.SingleElementInfo()}, forms::taCenter, R, S, gap,
                   RectGlyphe(ARect, rNormal).Width(), R.Width() - 2 * gap, fond);
      break;
    }
    default:
      break;
  }
  // The font of this cell must not carry over to what is drawn next on the same canvas.
  c.Font().SetName(u"Arial");
  // Covers the whole cell, not the reduced R, and is not marked as a pictogram, so the hints of
  // the elements win over it.
  AjouterZoneHint(AInfos.Hint(), ARect, false);
}

String TPeintreCellules::TexteCelluleErreur(TCanvas& ACanvas, int ALargeur) {
  const String erreur = LoadResString(SErreurCellule);
  // The message is measured without the two spaces added around it; when it is wider than the
  // cell, a single X replaces it.
  return ACanvas.TextWidth(erreur) > ALargeur ? String(u" X ") : u" " + erreur + u" ";
}

void TPeintreCellules::DrawErrorCell(const TRect& ARect) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawErrorCell");
  TCanvas& c = Canevas();
  const TColor rouge = CouleurRouge(false);
  const String texte = TexteCelluleErreur(c, ARect.Width());
  if (AjouterTexteExport(ARect.Left, ARect.Top, texte, TFontStyles{}, rouge, CouleurFondGrille())) return;
  c.Pen().Color = rouge;
  c.Pen().Width = 1;
  c.Pen().Style = forms::psSolid;
  c.Brush().Style = forms::bsSolid;
  c.Brush().Color = CouleurFondGrille();
  // A solid fill comes first because the hatch brush paints only its lines and would leave the
  // earlier drawing visible between them.
  c.FillRect(ARect);
  c.Brush().Style = forms::bsDiagCross;
  c.Brush().Color = rouge;
  c.FillRect(ARect);
  // With a clear brush the rectangle draws only its frame and keeps the hatching inside.
  c.Brush().Style = forms::bsClear;
  c.Rectangle(ARect);
  c.Brush().Style = forms::bsSolid;
  c.Brush().Color = CouleurFondGrille();
  c.Font().SetColor(rouge);
  DrawTextFitted(c, ARect, texte, 2, TTextDrawOptions{}, forms::clNone);
}

std::unique_ptr<IPeintreCellules> CreerPeintreCellules(TNorvaneListe& AGrille) {
  return std::make_unique<TPeintreCellules>(AGrille);
}

// Null when the grid has no painter or one of another class; callers must test it, as
// DessinerTexteCellule does.
TPeintreCellules* PeintreCellulesDe(TNorvaneListe& AGrille) {
  return dynamic_cast<TPeintreCellules*>(AGrille.PeintreCellules());
}

void DessinerTexteCellule(TCanvas& ACanvas, TNorvaneListe& AGrille, const TRect& ARect, TListOstraDrawState AState,
                          const String& ATexte) {
  TPeintreCellules* peintre = PeintreCellulesDe(AGrille);
  ACanvas.Brush().Style = bsSolid;
  // Without a painter of this class the cell falls back to white with the colour of the grid's
  // font.
  ACanvas.Brush().Color = peintre ? peintre->CouleurFondEtat(AState) : clWhite;
  ACanvas.FillRect(ARect);
  ACanvas.Font().SetColor(peintre ? peintre->CouleurTexteEtat(AState, AGrille.Font().Color()) : AGrille.Font().Color());
  ACanvas.Brush().Style = bsClear;
  TRect r = ARect;
  r.Left += AGrille.Echelle(4);
  r.Right -= AGrille.Echelle(2);
  // A copy, because this form of TextRect takes a string it may change.
  String texte = ATexte;
  ACanvas.TextRect(r, texte, TTextFormat{tfNoPrefix, tfEndEllipsis, tfLeft, tfSingleLine, tfVerticalCenter});
}
