// The selection list's reading comfort: the type-ahead search (the content's
// own, or the list's over the content's search texts), the hints of titles
// and cells, the grid's questions on widths and selection kinds, and the row
// heights fitted to the texts of the cells (cSelecAdapterHauteurLignes).
#include <algorithm>
#include <cstdlib>

#include "drawing/html/NVHTMLUtils.h"
#include "foundation/containers/Comparaisons.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

// ---- Type-ahead search

int32_t TListeSelec::ChercherLigneParTexte(const String& ATexte, bool AOrdonnee, int32_t ADebut, int32_t AColonne,
                                           const std::function<bool(int32_t)>& AFiltre) {
  // Scans forward from ADebut. In ordered mode the first text not below ATexte wins, which relies
  // on the rows being sorted by that column; otherwise the first text beginning with ATexte wins.
  // With Alba, Dora and Nils, "Do" finds row 1 in both modes, while "Z" gives row 2 when ordered
  // and -1 when not.
  if (!FContenu) return -1;
  int32_t derniereAcceptee = -1;
  for (int32_t ligne = std::max(0, ADebut); ligne < FNbLignes; ++ligne) {
    if (AFiltre && !AFiltre(ligne)) continue;
    // Remembered for the ordered mode, where a text beyond all the others leads to the last
    // accepted row. It stays -1 if the filter accepts none.
    derniereAcceptee = ligne;
    const String texte = FContenu->GetTexteRecherche(this, AColonne, ligne);
    int32_t ordre = 0;
    if (AOrdonnee) {
      ComparerChaines(texte, ATexte, ordre);
      if (ordre >= 0) return ligne;
    } else {
      // Its first characters, compared the same way.
      ComparerChaines(StringView(texte).substr(0, std::min(texte.size(), ATexte.size())), ATexte, ordre);
      // The length test keeps out texts shorter than what was typed, which cannot begin with it.
      if (ordre == 0 && texte.size() >= ATexte.size()) return ligne;
    }
  }
  return AOrdonnee ? derniereAcceptee : -1;
}

int32_t TListeSelec::ListeChoixSurParseur(TObject* /*ASender*/, const String& ATexte) {
  if (!FContenu || FOptions.Contains(cSelecSansParseur) || FNbLignes <= 0 || ATexte.empty()) return -1;
  // The content searches first. Only its special answer cChercherLigneParLaListe starts the list's
  // own search; any other negative answer goes back to the grid as it is.
  int32_t r = FContenu->ChercherLigne(this, ATexte, this);
  if (r == cChercherLigneParLaListe) {
    int32_t colonne = FColonneRecherche;
    // Without a search column set, the first sort key is used, since the rows follow its order,
    // then the first displayed column, and -1 if none is displayed.
    if (colonne < 0) colonne = FColonneTri1 >= 0 ? FColonneTri1 : (FColonnesAffichees.empty() ? -1 : FColonnesAffichees.front());
    r = ChercherLigneParTexte(ATexte, FRechercheOrdonnee, FLigneDebutRecherche, colonne,
                              [this](int32_t ALigne) { return FContenu->EstLigneCandidateRecherche(this, ALigne); });
  }
  if (r < 0) return r;
  // The grid numbers its data rows from 1; a check list tells its content instead.
  if (!FOptions.Contains(cSelecAvecCheck)) return r + 1;
  FContenu->SurLigneTrouvee(this, r);
  return r;
}

// ---- Hints

String TListeSelec::ListeChoixHintTitre(TObject* /*ASender*/, int32_t ACol, int32_t ARow) {
  const int32_t colonne = ColonneContenuDeColonneListe(ACol);
  if (!FContenu || colonne < 0 || !EstColonneAffichee(colonne)) return String();
  int32_t lignesTitre = FGrille->FixedRows();
  // The row for a new entry is counted among the fixed rows but is not a title. With 3 fixed rows
  // including it there are 2 title rows, passed to the content as -2 and -1, so the lowest title
  // row is always -1.
  if (FOptions.Contains(cSelecAvecLigneNouveau)) --lignesTitre;
  return FContenu->GetHintTitre(this, colonne, ARow - lignesTitre);
}

bool TListeSelec::ListeChoixSurForcerHint(TObject* /*ASender*/, int32_t ALigne, const String& ANomColonne) {
  if (!FContenu) return false;
  const int32_t colonne = ColonneDeNomConnue(ANomColonne);
  // Only unknown names stop here; the check column goes on to the content as -1. Rows arrive
  // numbered from 1, hence the subtraction below.
  if (colonne == -2) return false;
  bool forcer = false;
  FContenu->ForcerHint(this, colonne, ALigne - 1, forcer);
  return forcer;
}

String TListeSelec::ListeChoixSurAccederHint(TObject* /*ASender*/, int32_t ACol, int32_t ARow,
                                             const String& ANomColonne, int32_t& /*ALargeurSup*/) {
  // An empty result means no hint. A hint is given when the content forces it or when the text is
  // wider than its cell.
  if (!FContenu) return String();
  const int32_t colonne = ColonneDeNomConnue(ANomColonne);
  if (colonne == -2) return String();
  const int32_t ligne = ARow - 1;
  bool forcer = false;
  const String texte = FContenu->ForcerHint(this, colonne, ligne, forcer);
  if (texte.empty()) return String();
  // The room the cell gives its text, merged cells included.
  const int32_t c = ACol - 1;
  int32_t largeur = c >= 0 ? FListeChoix->GetColWidths(c) : 0;
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(FGrille, ligne, false);
  if (colonne >= 0 && FContenu->GetOptionsAffichageCellule(this, colonne, ligne, options)) {
    // A merged cell has the room of all the columns it spans, so measuring against its own column
    // alone would show hints for texts that are fully readable.
    if (options.FusionLigneEntiere || ContientColonneFusion(options, colonne))
      largeur = GetLargeurFusion(options, colonne);
    if (options.FAfficherEnHtml) {
      const String html = AjouterMarqueurHtml(texte, 0);
      if (forcer) return html;
      int l = 0;
      // The width is measured on the text without its tags, while the hint returned keeps them.
      const String brut = RetirerMarqueurHtml(html, l, 0);
      return FGrille->GetCanvasCourant()->TextWidth(brut) <= largeur - FGrille->Echelle(4) ? String() : html;
    }
  }
  if (forcer) return texte;
  forms::TCanvas* canvas = FGrille->GetCanvasCourant();
  // A margin of 4 scaled pixels is taken off the cell: at normal scale, in a cell of 100, a text
  // of 96 gives no hint and one of 97 does. Without a canvas nothing can be measured and the text
  // is returned.
  return canvas && canvas->TextWidth(texte) <= largeur - FGrille->Echelle(4) ? String() : texte;
}

bool TListeSelec::ContientColonneFusion(const TypeOptionsAffichageCellule& AOptions, int32_t AColonne) {
  return std::find(AOptions.ColsContenuAFusionner.begin(), AOptions.ColsContenuAFusionner.end(), AColonne) !=
         AOptions.ColsContenuAFusionner.end();
}

// ---- The grid's questions

void TListeSelec::ListeChoixCalcColWidth(TObject* /*ASender*/, int32_t ACol, int32_t& /*ALargeur*/,
                                         bool& AAccepter) {
  const int32_t colonne = ColonneContenuDeColonneListe(ACol);
  // For the check column, or without a content, the value received in AAccepter stands.
  if (FContenu && colonne >= 0) AAccepter = FContenu->AutoriserCalculLargeur(colonne);
}

void TListeSelec::ListeChoixSelectKind(TObject* /*ASender*/, int32_t ACol, int32_t ARow, TypeCellSelectKind& AGenre) {
  const int32_t ligne = ARow - FGrille->FixedRows();
  // Fixed rows give a negative index and keep the selection kind the grid proposed.
  if (FContenu && ligne >= 0)
    FContenu->GetModeSelectionCellule(this, ColonneContenuDeColonneListe(ACol), ligne, AGenre);
}

void TListeSelec::ListeChoixRowHeightsChanged(TObject* /*ASender*/) { ReplacerControlesParesseux(); }

// ---- Row heights

int32_t TListeSelec::HauteurTexteLigne(int32_t ALigne) {
  if (!FContenu || ALigne < 0 || ALigne >= FNbLignes) return 0;
  // The content's own row height is the floor; each displayed cell can only raise it. Rows outside
  // the list return 0, which AdapterHauteurLigne takes as nothing to change.
  int32_t hauteur = FContenu->GetHauteurLigne(this, ALigne);
  for (int32_t colonne : FColonnesAffichees) {
    if (FColonnesCachees.Contains(colonne)) continue;
    TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(FGrille, ALigne, false);
    if (!FContenu->GetOptionsAffichageCellule(this, colonne, ALigne, options)) continue;
    // A cell merged with the rows above is measured at its first row.
    const auto [premiere, derniere] = options.RowsViewAFusionner;
    // Equal bounds mean no vertical merge. For a cell spanning rows 3 to 5, row 3 is measured and
    // rows 4 and 5 skip it.
    if (premiere != derniere && ALigne > premiere) continue;
    int32_t largeur = 0;
    if (options.FusionLigneEntiere || ContientColonneFusion(options, colonne)) {
      largeur = GetLargeurFusion(options, colonne);
    } else {
      const int32_t c = ColonneContenuVersColonneListe(colonne);
      largeur = c >= 0 ? FListeChoix->GetColWidths(c) : std::abs(LargeurCourante(colonne));
    }
    // Negative margins count as zero: 120 with margins of 6 and -1 leaves 114.
    largeur -= std::max(0, options.MargeGauche) + std::max(0, options.MargeDroite);
    const String texte = FContenu->GetTexteCellule(this, colonne, ALigne);
    if (texte.empty() || largeur <= 0) continue;
    int32_t h = 0;
    if (options.FAfficherEnHtml || EstTexteHtml(texte)) {
      int l = 0;
      h = FGrille->HauteurLigneHtml(largeur, EstTexteHtml(texte) ? RetirerMarqueurHtml(texte, l, 0) : texte);
    } else {
      h = FGrille->HauteurLigneTexte(largeur, texte);
    }
    // Rows merged down share the text: the first row takes only what the span's base heights leave over.
    int32_t surplus = 0;
    const int32_t fusion = GetHauteurFusion(options, ALigne, surplus);
    // With a text height of 60, a merge height of 20 and 40 already covered by the other rows, the
    // cell asks for 20 here.
    hauteur = std::max(hauteur, std::max(h, fusion) - surplus);
  }
  return hauteur;
}

void TListeSelec::AdapterHauteurLigne(int32_t ALigne, bool ACacher, bool AEncadrer) {
  if (!FContenu || !FOptions.Contains(cSelecAdapterHauteurLignes) || ALigne < 0 || ALigne >= FNbLignes) return;
  const int32_t hauteur = HauteurTexteLigne(ALigne);
  const int32_t ligne = ALigne + FGrille->FixedRows();
  // An unchanged height is not set again, which spares the grid a needless change for each row
  // that already fits.
  if (hauteur <= 0 || ligne >= FGrille->RowCount() || hauteur == FListeChoix->GetRowHeights(ligne)) return;
  const bool ouvert = AEncadrer && FListeChoix->BeginUpdate();
  const bool visible = FListeChoix->Visible();
  // The list is shown again only if it was visible on entry, so a hidden list stays hidden.
  if (ACacher && visible) FListeChoix->SetVisible(false);
  FListeChoix->SetRowHeights(ligne, hauteur);
  if (ACacher && visible) FListeChoix->SetVisible(true);
  if (ouvert) FListeChoix->EndUpdate();
}

void TListeSelec::AdapterHauteursLignes() {
  if (!FContenu || !FOptions.Contains(cSelecAdapterHauteurLignes)) return;
  const bool ouvert = FListeChoix->BeginUpdate();
  try {
    // One update covers all the rows, so each call is told neither to hide the list nor to open an
    // update of its own.
    for (int32_t ligne = 0; ligne < FNbLignes; ++ligne) AdapterHauteurLigne(ligne, false, false);
  } catch (...) {
    if (ouvert) FListeChoix->EndUpdate();
    throw;
  }
  if (ouvert) FListeChoix->EndUpdate();
  // The list is made visible whatever its state before, and only then asked for the focus, since a
  // hidden control cannot take it. An exception above skips both steps.
  FListeChoix->SetVisible(true);
  if (FListeChoix->CanFocus() && Showing()) FListeChoix->SetFocus();
}
