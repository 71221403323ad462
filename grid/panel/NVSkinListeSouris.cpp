// The list panel's side of the grid's mouse: the double click raised to the
// owner, a click on a title handed to the sort keys, the title of a drag of
// rows, and the hint of a title or data cell: a data cell's text shows only
// when it does not fit its cell; a contact cell shows its link and how to
// follow it. The owner may choose what the hover highlight covers. Also the
// grid's editing requests and events, its controls' clicks and its context menu.
#include "drawing/html/NVHTMLUtils.h"
#include "grid/core/TypeInfosCell.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/core/FormsApplication.h"

using forms::THintInfo;
using forms::TPopupMenu;
using forms::TRect;

NV_RESOURCESTRING(SHintRedimensionnerColonne, u"Double-cliquer pour redimensionner automatiquement la colonne");

namespace {

// A hint text as HTML: the text's own HTML, or the plain text converted, in the style asked.
String HintHtmlSouris(StringView texte, bool html, bool gras) {
  int largeur = 0;
  String corps = html ? RetirerMarqueurHtml(texte, largeur, 0) : TextToHtml(texte);
  if (gras) corps = u"<b>" + corps + u"</b>";
  return AjouterMarqueurHtml(corps, largeur);
}

}  // namespace

void TNVCustomSkinListe::NotifierDblClick() { DblClick(); }

void TNVCustomSkinListe::TypeSelectionSurvol(int32_t ACol, int32_t ARow, TypeCellSelectKind& AGenre) {
  if (OnSelectKind) OnSelectKind(this, ACol, ARow, AGenre);
}

void TNVCustomSkinListe::RectSelectionSurvol(int32_t ACol, int32_t ARow, TypeCellSelectKind AGenre,
                                             TypeSelectRectDrawing AEtape, TRect& ARect) {
  if (OnSelectCustomRect) OnSelectCustomRect(this, ACol, ARow, AGenre, AEtape, ARect);
}

void TNVCustomSkinListe::CliquerTitre(int X, int Y) {
  const String nom = NomColonneEnX(XNonDefile(X));
  if (!nom.empty()) CliquerTitreTri(nom, X, Y);
}

String TNVCustomSkinListe::TitreGlisser(const TListCoord& AOrigine) {
  return OnDragTitle ? OnDragTitle(this, AOrigine.X, AOrigine.Y) : String();
}

void TNVCustomSkinListe::RemplirHintCellule(THintInfo& AHintInfo) {
  AHintInfo.HintStr.clear();
  TListCoord cellule = FListe->MouseCoord(AHintInfo.CursorPos.X, AHintInfo.CursorPos.Y);
  if (cellule.X < 0 || cellule.Y < 0) return;
  const int fixes = FListe->FixedRows();
  const int ligne = cellule.Y - fixes + 1;
  FListe->AppliquerPolice();
  const int limiteTitres = FListe->OstraOptions().Contains(AvecCreation) ? fixes - 1 : fixes;
  if (fixes > 0 && cellule.Y < limiteTitres) {
    if (FListe->Options().Contains(goColSizing) && FListe->EtatCurseur() == gsColSizing) {
      AHintInfo.HintStr = HintHtmlSouris(LoadResString(SHintRedimensionnerColonne), false, false);
    } else if (FShowHintTitre) {
      String texte = HintTitre(cellule.X, cellule.Y);
      if (texte.empty())
        if (TAbstractInfoColonneBase* colonne = FListe->GetColonne(cellule.X)) texte = colonne->HintCelluleTitre();
      if (!texte.empty()) AHintInfo.HintStr = HintHtmlSouris(texte, EstTexteHtml(texte), false);
    }
    return;
  }
  if (ligne <= 0) return;
  TAbstractInfoColonneBase* colonne = FListe->GetColonne(cellule.X);
  const String nom = colonne ? colonne->Nom : FListe->NomColonneAffichee(cellule.X + 1);
  TListDrawInfo info;
  FListe->CalcDrawInfo(info);
  TRect rect = FListe->CellRect(cellule.X, cellule.Y, false);
  // A merged cell's hint is its first cell's, over the whole span.
  if (TNorvaneListe::TypeFusionCellule span; FListe->ChercherFusion(cellule, span, true)) {
    cellule.X = span.Premiere;
    rect.Left = span.Rect.Left;
    rect.Right = span.Rect.Right;
  }
  rect.Right = std::min(rect.Right, info.GridExtentX);
  const int marge = FListe->Echelle(4);
  int supplement = 0;
  bool force = false;
  String hint;
  bool gras = false;
  int place = rect.Width() - marge;
  if (SurAccederHint) hint = SurAccederHint(this, cellule.X + 1, ligne, nom, supplement);
  if (hint.empty() && FInterfaceur && FInterfaceur->GetOrdreCourant() &&
      FListe->HintLigneCumul(cellule, rect, hint, place)) {
    // A grouping row's text, drawn in bold from its start.
    gras = true;
  } else if (hint.empty()) {
    TypeInfosCell infos;
    if (FListe->InfosCellule(cellule, infos)) {
      hint = infos.ToHint();
      if (!hint.empty() && (infos.DrawCell() == dwMail || infos.DrawCell() == dwLink)) {
        AHintInfo.HintStr = TNorvaneListe::HintLienHtml(hint, infos.FontColor(), infos.FontStyle().Contains(forms::fsUnderline));
        return;
      }
      // The cell's pictures and controls take room beside the text.
      if (!hint.empty()) supplement = FListe->LargeurElementsCellule(infos);
    }
  }
  if (SurForcerHint) force = SurForcerHint(this, ligne, nom);
  forms::TCanvas& canevas = *FListe->GetCanvasCourant();
  if (hint.empty()) {
    FListe->TexteCellule(cellule, hint);
    if (place < canevas.TextWidth(hint)) force = true;
  }
  if (Trim(hint).empty()) return;
  if (EstTexteHtml(hint)) {
    int largeurHtml = 0;
    const String corps = RetirerMarqueurHtml(hint, largeurHtml, 0);
    if (!force) {
      int hauteur = 0;
      if (largeurHtml > 0 && place < largeurHtml)
        force = true;
      else
        force = !FListe->MesurerHtml(place, corps, hauteur) || rect.Height() < hauteur;
    }
    if (force) AHintInfo.HintStr = HintHtmlSouris(hint, true, gras);
    return;
  }
  if (!force) {
    const forms::TFontStyles style = canevas.Font().Style();
    if (gras) canevas.Font().SetStyle(forms::TFontStyles{forms::fsBold});
    const int largeur = canevas.TextWidth(hint);
    canevas.Font().SetStyle(style);
    force = place < largeur + supplement;
  }
  if (force) AHintInfo.HintStr = HintHtmlSouris(hint, false, gras);
}

// ---- The grid's editing, its drawn controls' clicks and its context menu

bool TNVCustomSkinListe::RequeteModificationCellule(const TListCoord& ACellule) {
  return RequeteModification(ACellule);
}

bool TNVCustomSkinListe::RequeteCreationCellule(const TListCoord& ACellule) { return RequeteCreation(ACellule); }

void TNVCustomSkinListe::DebutModificationCellule() { NotifierModification(); }

void TNVCustomSkinListe::RectEditionCellule(const TListCoord& ACellule, TRect& ARect) {
  if (OnEditCustomRect) OnEditCustomRect(this, ACellule, ARect);
}

bool TNVCustomSkinListe::ContinuerEditionCellule(const TListCoord& ACellule, TypeToucheDeValidation ATouche,
                                                 TListCoord& ADelta) {
  ContinuerEdition(ACellule, ATouche, ADelta);
  return true;
}

void TNVCustomSkinListe::FinEditionCellule() { TerminerEdition(); }

bool TNVCustomSkinListe::FinPasseCreation() { return TerminerCreation(); }

TPopupMenu* TNVCustomSkinListe::EcarterMenuContextuel() {
  TPopupMenu* menu = PopupMenu();
  if (menu) SetPopupMenu(nullptr);
  return menu;
}

void TNVCustomSkinListe::RendreMenuContextuel(TPopupMenu* AMenu) {
  if (AMenu) SetPopupMenu(AMenu);
}

TPopupMenu* TNVCustomSkinListe::MenuContextuelListe() { return PopupMenu(); }

void TNVCustomSkinListe::NotifierDrawControlClick(TDrawControl* AControle, uint32_t ANumero, int32_t ACol,
                                                  TypeDrawCtrlKind AGenre) {
  if (OnDrawControlClick) OnDrawControlClick(this, AControle, ANumero, ACol, AGenre);
}

void TNVCustomSkinListe::NotifierMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TNVCustomSkinListe::NotifierMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

bool TNVCustomSkinListe::ApercuTriTitre(int X, int Y, int32_t ACol, int8_t& ASens) {
  ASens = 1;
  TAbstractInfoColonneBase* colonne = FListe->GetColonne(ACol);
  const String nom = colonne ? colonne->Nom : FListe->NomColonneAffichee(ACol + 1);
  if (SurAutoriserTri) {
    bool accepte = true;
    SurAutoriserTri(this, X, Y, nom, accepte);
    if (!accepte) return false;
  }
  int cle = 0;
  for (int i = 1; i <= FNombreTris && cle == 0; ++i)
    if (!nom.empty() && GetNomColonneTri(i) == nom) cle = i;
  // Without data side, a single key already on this column would not change.
  if (!GetInterfaceur() && FNombreTris == 1 && cle == 1) return false;
  if (cle > 0 && SensTriAffiche(cle) < 0) ASens = -1;
  return true;
}
