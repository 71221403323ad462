// The three title buttons of a column (action, parameters, popup menu) and
// their layout around the title's text and picture.
#include <algorithm>

#include "controls/menus/NVPopupMenu.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/ControlesCellules.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "platform/core/ResString.h"
#include "platform/forms/graphics/Picture.h"

using forms::TRect;

// Title drawing runs in three steps: PreparerBoutons reserves room for the buttons and shrinks the
// rectangle, the title is drawn in what remains, and PlacerBoutons then moves the visible buttons
// beside the drawn text or picture. A column's title and a group's title share both helpers.
NV_RESOURCESTRING(SOuvrirParametresColonne, u"Ouvrir les paramètres");
NV_RESOURCESTRING(SAfficherOptionsColonne, u"Afficher les options");

namespace {

constexpr TypeCodeChar kGlypheParametresTitre = 0xF013;
constexpr TypeCodeChar kGlyphePopupTitre = 0xF107;

TCellButton* CreerBoutonTitre(TNorvaneListe* AGrille, const TypeInfoChar& AInfo, StringView AHint,
                              TNotifyEvent AOnClick) {
  // Without a grid the result is null, so the column's pointer stays null and a later declaration
  // tries the creation again.
  if (!AGrille) return nullptr;
  return dynamic_cast<TCellButton*>(
      AGrille->DrawControlManager()->CreerBoutonInfoChar(String(), AInfo, String(AHint), AOnClick, 0, 0, dckInnerCells));
}

// A glyph button of the default size, made once; later declarations change its hint.
void DeclarerBoutonGlypheTitre(TCellButton*& ABouton, TNorvaneListe* AGrille, TypeCodeChar ACode, const String& AHint,
                               TNotifyEvent AOnClick) {
  if (ABouton)
    ABouton->SetHint(AHint);
  else
    ABouton = CreerBoutonTitre(AGrille, TypeInfoChar::CreateBasic(ACode, 0, efsNormal, rNormal), AHint, AOnClick);
}

}  // namespace

void TAbstractInfoColonne::DeclarerBtnTitreAction(const TypeInfoChar& AInfo, StringView AHint, TNotifyEvent AOnClick,
                                                  StringView ATexte) {
  if (BtnTitleAction)
    BtnTitleAction->SetHint(AHint);
  else
    BtnTitleAction = CreerBoutonTitre(OstraStringList, AInfo, AHint, AOnClick);
  // Runs for a new and an existing button alike: a repeated declaration replaces the caption as
  // well as the hint, while the glyph and click handler stay those of the first.
  if (BtnTitleAction) BtnTitleAction->SetCaption(ATexte);
}

void TAbstractInfoColonne::DeclarerBtnTitreParametre(StringView AHint, TNotifyEvent AOnClick) {
  DeclarerBoutonGlypheTitre(BtnTitleParametre, OstraStringList, kGlypheParametresTitre,
                            AHint.empty() ? LoadResString(SOuvrirParametresColonne) : String(AHint), AOnClick);
}

void TAbstractInfoColonne::DeclarerBtnTitrePopup(TNVPopupMenu* APopupMenu, StringView AHint, TNotifyEvent AOnClick) {
  // Read before the call below, which fills the pointer: the menu is attached only when the button
  // is created.
  const bool nouveau = !BtnTitlePopupMenu;
  DeclarerBoutonGlypheTitre(BtnTitlePopupMenu, OstraStringList, kGlyphePopupTitre,
                            AHint.empty() ? LoadResString(SAfficherOptionsColonne) : String(AHint), AOnClick);
  if (nouveau && BtnTitlePopupMenu) BtnTitlePopupMenu->SetPopup(static_cast<TObject*>(APopupMenu));
}

namespace {

// The three title buttons of a column or of a column group.
struct BoutonsTitre {
  // Callers fill these by position, so the order Action, Parametre, Popup must be kept. Each
  // pointer may be null.
  TDrawButton* Action;
  TDrawButton* Parametre;
  TDrawButton* Popup;
  bool Presents() const { return Action || Parametre || Popup; }
};

// Works on R in place: the parameters button takes from the right edge, the other two from the
// left. Without any button, R and the position come back unchanged.
TPicTextPosition PreparerBoutons(TNorvaneListe& AGrille, const BoutonsTitre& ABoutons, TRect& R,
                                 TPicTextPosition APosition) {
  if (!ABoutons.Presents()) return APosition;
  if (APosition == ptpLeftPicCenterTxt)
    APosition = ptpCenterPicRightTxt;
  else if (APosition == ptpRightPicCenterTxt)
    APosition = ptpCenterPicLeftTxt;
  // The square never exceeds the height of R and is centred in it: a height of 30 with a glyph
  // size of 16 gives a side of 16 and a top offset of 7.
  const int cote = std::min(R.Height(), AGrille.TailleGlyphe(rNormal));
  const int haut = R.Top + (R.Height() - cote) / 2;
  // Hidden first, so that a button shown by an earlier drawing does not stay visible when it no
  // longer fits.
  for (TDrawButton* b : {ABoutons.Action, ABoutons.Parametre, ABoutons.Popup})
    if (b) b->SetVisible(false);
  if (ABoutons.Parametre) {
    // The margin is taken even when the button then does not fit. With R from 0 to 100, a scaled
    // margin of 3 and a side of 16, the square covers 81 to 97 and R ends at 81.
    R.Right -= AGrille.Echelle(3);
    const TRect carre{R.Right - cote, haut, R.Right, haut + cote};
    if (carre.Width() < R.Width()) {
      ABoutons.Parametre->SetBoundsRect(carre);
      ABoutons.Parametre->SetVisible(true);
      R.Right -= carre.Width();
    }
  }
  // The popup button comes first and so has first claim on the width; the action button is tested
  // against what is left.
  for (TDrawButton* b : {ABoutons.Popup, ABoutons.Action}) {
    if (!b) continue;
    // A provisional place in the middle of R, which PlacerBoutons corrects once the title is
    // drawn. What matters here is the room reserved at the left: with R from 0 to 81 and a side of
    // 16, the popup goes to 32 and R then starts at 16.
    const int gauche = R.Left + (R.Width() - cote) / 2;
    const TRect carre{gauche, haut, gauche + cote, haut + cote};
    // The popup button is tested with its actual width, which may differ from the square's.
    const int largeur = b == ABoutons.Popup ? b->GetActualWidth() : carre.Width();
    if (largeur < R.Width()) {
      b->SetBoundsRect(carre);
      b->SetVisible(true);
      R.Left += carre.Width();
    }
  }
  return APosition;
}

// Changes only the horizontal place of buttons that PreparerBoutons made visible; top, width and
// height are kept.
void PlacerBoutons(TNorvaneListe& AGrille, const BoutonsTitre& ABoutons, const TRect& ATitre, int AGaucheTexte,
                   int AGaucheImage) {
  const int m = AGrille.Echelle(4);
  const int plusAGauche = std::min(AGaucheTexte, AGaucheImage);
  const bool popupVisible = ABoutons.Popup && ABoutons.Popup->GetVisible();
  if (popupVisible) {
    const TRect r = ABoutons.Popup->GetBoundsRect();
    // With the text at 60, the picture at 40, a width of 16 and a margin of 4, the button starts
    // at 20, or at the title's left edge if that is further right.
    const int gauche = std::max(ATitre.Left, plusAGauche - r.Width() - m);
    ABoutons.Popup->SetBoundsRect(TRect{gauche, r.Top, gauche + r.Width(), r.Bottom});
  }
  if (ABoutons.Action && ABoutons.Action->GetVisible()) {
    const TRect r = ABoutons.Action->GetBoundsRect();
    int depart = AGaucheTexte;
    // Both edges inside the title: start from the leftmost. Text at or before the title's left
    // edge: start from the picture. Otherwise only the text is inside, and its edge set above
    // stays.
    if (ATitre.Left < AGaucheTexte && ATitre.Left < AGaucheImage)
      depart = plusAGauche;
    else if (ATitre.Left >= AGaucheTexte)
      depart = AGaucheImage;
    int gauche = depart - r.Width() - m;
    // Leaves room for the popup button between the action button and the title: a start of 20
    // becomes 0 with a popup width of 16 and a margin of 4.
    if (popupVisible) gauche -= ABoutons.Popup->GetActualWidth() + m;
    gauche = std::max(ATitre.Left, gauche);
    ABoutons.Action->SetBoundsRect(TRect{gauche, r.Top, gauche + r.Width(), r.Bottom});
  }
}

}  // namespace

TPicTextPosition TAbstractInfoColonne::PreparerBoutonsTitre(TRect& R, TPicTextPosition APosition) {
  TNorvaneListe* grille = OstraStringList;
  if (!grille) return APosition;
  return PreparerBoutons(*grille, {BtnTitleAction, BtnTitleParametre, BtnTitlePopupMenu}, R, APosition);
}

void TAbstractInfoColonne::PlacerBoutonsTitre(const TRect& ATitre, int AGaucheTexte, int AGaucheImage) {
  TNorvaneListe* grille = OstraStringList;
  if (!grille) return;
  PlacerBoutons(*grille, {BtnTitleAction, BtnTitleParametre, BtnTitlePopupMenu}, ATitre, AGaucheTexte, AGaucheImage);
}

// In a grid with groups, ARect is the caller's own rectangle and is changed in place before
// drawing.
void TAbstractInfoColonne::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect,
                                                TListOstraDrawState /*AState*/) {
  TNorvaneListe* grille = OstraStringList;
  if (!grille) return;
  if (grille->AvecGroupes()) {
    // The grid widens the rectangle: over the group's columns for a grouped title, over the title rows
    // that no group of the column takes otherwise.
    const bool groupee = [&] {
      TGroupeColonne g;
      return grille->GroupeParNomColonne(Nom, g, ARow);
    }();
    grille->RectGroupe(Nom, ACol + 1, ARect, ARow);
    TGroupeColonne groupe;
    if (groupee && grille->GroupeParNomColonne(Nom, groupe, ARow)) {
      // Every cell of the group paints the whole title: the cells painted after it fill their own
      // background, and a partial repaint may hold any of them.
      groupe.PeintureOk = true;
      grille->MettreAJourGroupe(groupe);
      DessinerTitreGroupe(groupe);
      return;
    }
  }
  DessinerTitrePropre(ARect);
}

void TAbstractInfoColonne::DessinerTitreGroupe(const TGroupeColonne& AGroupe) {
  TNorvaneListe* grille = OstraStringList;
  TPeintreCellules* peintre = grille ? PeintreCellulesDe(*grille) : nullptr;
  if (!peintre) return;
  TPeintreTitres titres(*peintre);
  const TRect& zone = AGroupe.Rect;
  titres.DrawTitleExt(zone, StringView(), TPeintreTitres::kSansCadre, forms::taCenter, forms::taVerticalCenter);
  const BoutonsTitre boutons{AGroupe.BtnAction, AGroupe.BtnParametres, AGroupe.BtnPopup};
  TRect r = zone;
  // The returned position is dropped, as a group's title has no picture to place.
  PreparerBoutons(*grille, boutons, r, ptpLeftPicCenterTxt);
  const int gauche = titres.DrawTitle(r, AGroupe.Titre, AGroupe.Titre).Left;
  // Without a picture, the text's left edge stands for both edges.
  PlacerBoutons(*grille, boutons, zone, gauche, gauche);
}

void TAbstractInfoColonne::DessinerTitrePropre(const TRect& ARect) {
  TNorvaneListe* grille = OstraStringList;
  TPeintreCellules* peintre = grille ? PeintreCellulesDe(*grille) : nullptr;
  if (!peintre) return;
  TPeintreTitres titres(*peintre);
  // The whole cell's background first: the buttons stand on it.
  titres.DrawTitleExt(ARect, StringView(), TPeintreTitres::kSansCadre, forms::taCenter, forms::taVerticalCenter);
  // A copy shrinks, while ARect keeps the full title bounds that PlacerBoutonsTitre needs.
  TRect r = ARect;
  const TPicTextPosition position = PreparerBoutonsTitre(r, TitrePicTxtPosition());
  int gaucheTexte = 0, gaucheImage = 0;
  // A picture with a graphic wins over the glyph; a zero glyph code leaves the text alone.
  if (Image() && Image()->Graphic()) {
    const TypeZonesImageTexte z = titres.DrawPicTitle(r, Image()->Graphic(), position, TitreLong, TitreCourt);
    gaucheTexte = z.ZoneTexte.Left;
    gaucheImage = z.ZoneImage.Left;
  } else if (ArdelFont().FCodeChar != 0) {
    const TypeZonesImageTexte z = titres.DrawArdelFontTitle(r, ArdelFont(), position, TitreLong, TitreCourt);
    gaucheTexte = z.ZoneTexte.Left;
    gaucheImage = z.ZoneImage.Left;
  } else {
    gaucheTexte = gaucheImage = titres.DrawTitle(r, TitreLong, TitreCourt).Left;
  }
  PlacerBoutonsTitre(ARect, gaucheTexte, gaucheImage);
}
