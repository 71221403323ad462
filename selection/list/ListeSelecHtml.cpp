// The selection list's hooks into its grid that the set-up places from the
// options (the arrow, pencil, bin and key buttons, the check column, the HTML
// cells' events), and the HTML cells' click path: the nodes under a released
// mouse go to the content, and a link clicked with Ctrl is offered to the
// content before it opens through the program's link opener, which takes web
// and mail links only.
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "grid/panel/NVSkinListe.h"
#include "selection/contents/ArgsEvenementHtmlListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

void TListeSelec::BrancherEvenementsGrille() {
  // Arrow buttons: their clicks and their enabled state.
  const bool fleches = FOptions.Contains(cSelecAvecBoutonsFleches);
  FListeChoix->OnBoutonFlecheClick =
      fleches ? TNotifyEventTag(this, &TListeSelec::ListeChoixBoutonFleche) : TNotifyEventTag();
  FListeChoix->SurUpdateEtatBoutonsFleches =
      fleches ? TFlechesEvent(this, &TListeSelec::ListeChoixEtatBoutonsFleches) : TFlechesEvent();
  // The nodes and links of HTML cells.
  if (FOptions.Contains(cSelecAvecDocumentHtml)) {
    FListeChoix->OnHtmlNodeMouseUp =
        TNVCustomSkinListe::TListeHitTestEvent(this, &TListeSelec::ListeChoixHtmlNodeMouseUp);
  } else {
    FListeChoix->OnHtmlNodeMouseUp = TNVCustomSkinListe::TListeHitTestEvent();
  }
  // The links of HTML cells, and the release of the object kept for one press.
  FListeChoix->OnMouseUp = forms::TMouseEvent(this, &TListeSelec::ListeChoixMouseUp);
  // The check column stays first and keeps its width.
  FListeChoix->SetAvecColonneCoche(FOptions.Contains(cSelecAvecCheck));
  // Pencil, bin and key.
  FListeChoix->OnBoutonCrayonClick = FOptions.Contains(cSelecEditableCrayon)
                                         ? TNotifyListeEvent(this, &TListeSelec::ListeChoixBoutonCrayon)
                                         : TNotifyListeEvent();
  FListeChoix->OnBoutonPoubelleClick = FOptions.Contains(cSelecSupprPoubelle)
                                           ? TNotifyListeEvent(this, &TListeSelec::ListeChoixBoutonPoubelle)
                                           : TNotifyListeEvent();
  FListeChoix->OnBoutonCleClick = TNotifyListeEvent(this, &TListeSelec::ClicBoutonCleGrille);
  // Sorting, search, hints and the grid's questions on columns and cells.
  FListeChoix->SurAutoriserTri = TTriAutoriseEvent(this, &TListeSelec::ListeChoixSurAutoriserTri);
  FListeChoix->SurTrierColonnes = TTrisChangesEvent(this, &TListeSelec::SurChangementTri);
  FListeChoix->SurParseur = TParseurEvent(this, &TListeSelec::ListeChoixSurParseur);
  FListeChoix->OnHintTitre = TChaineEvent(this, &TListeSelec::ListeChoixHintTitre);
  FListeChoix->SurForcerHint = TSurForcerHintEvent(this, &TListeSelec::ListeChoixSurForcerHint);
  FListeChoix->SurAccederHint = TSurAccederHintEvent(this, &TListeSelec::ListeChoixSurAccederHint);
  FListeChoix->OnCalcColWidth = TOnCalcColWidth(this, &TListeSelec::ListeChoixCalcColWidth);
  FListeChoix->OnRowHeightsChanged = TNotifyListeEvent(this, &TListeSelec::ListeChoixRowHeightsChanged);
  FListeChoix->OnSelectKind = FOptions.Contains(cSelecSelectionCellule)
                                  ? TSelectKindEvent(this, &TListeSelec::ListeChoixSelectKind)
                                  : TSelectKindEvent();
}

void TListeSelec::ClicBoutonCleGrille(TObject* /*ASender*/) {
  // The owner's action, else the column chooser.
  if (ActionBoutonCle)
    ActionBoutonCle(this);
  else
    ChoisirColonnes();
}

// ---- HTML cells

void TListeSelec::ListeChoixHtmlNodeMouseUp(TObject* /*ASender*/, int32_t ACol, int32_t ARow,
                                            TAbstractInfoColonneBase* /*AColonne*/,
                                            const std::vector<THtmlBlock*>& ABlocs,
                                            const std::vector<THtmlInLine*>& AInlines) {
  if (!FContenu) return;
  const TypeCoordListeSelec coord = CoordListeVersCoordContenu(TListCoord{ACol, ARow});
  TypeArgsEvenementHtmlListe args;
  args.Col = ACol;
  args.Row = ARow;
  args.Blocs = ABlocs;
  args.Inlines = AInlines;
  FContenu->SurClicNoeudHtml(this, coord.Colonne, coord.Rang, &args);
}

bool TListeSelec::ListeChoixHtmlBeforeBrowse(int X, int Y) {
  FMessageDernierLien.clear();
  IPeintreCellules* peintre = FGrille->PeintreCellules();
  if (!peintre || !FContenu) return false;
  THtmlContent* lien = nullptr;
  for (THtmlDocument* doc : peintre->DocumentsHtmlPeints()) {
    THtmlContent* noeud = nullptr;
    if (!doc->HitTest(X, Y, noeud) || !noeud) continue;
    lien = THtmlDocument::GetAHrefParent(noeud);
    break;
  }
  if (!lien || lien->URL().empty()) return false;
  const TListCoord cellule = FGrille->MouseCoord(X, Y);
  const TypeCoordListeSelec coord = CoordListeVersCoordContenu(cellule);
  TypeArgsEvenementHtmlListe args;
  args.Col = cellule.X;
  args.Row = cellule.Y;
  args.Lien = lien;
  args.URL = lien->URL();
  // A content that answers other than 0 followed the link itself.
  if (FContenu->AvantNavigationHtml(this, coord.Colonne, coord.Rang, &args) != 0 || !args.Executer) return true;
  // The address comes from data: only the link opener may open it, and it refuses what is not a web or
  // mail link.
  THtmlDocument::OuvrirLienNoeud(lien, &FMessageDernierLien);
  return true;
}

void TListeSelec::ListeChoixMouseUp(TObject* /*ASender*/, forms::TMouseButton AButton, forms::TShiftState AShift,
                                    int X, int Y) {
  if (AButton == forms::mbLeft && AShift.Contains(forms::ssCtrl) && FOptions.Contains(cSelecAvecDocumentHtml))
    ListeChoixHtmlBeforeBrowse(X, Y);
  ObjetSourisTransitoire.reset();
}
