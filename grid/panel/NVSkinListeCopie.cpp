// The list panel's side of grouping rows, copies and measuring: the grid's
// questions answered from the data contract and the panel's events, the copy
// commands and the toast that confirms a copy.
#include <algorithm>

#include "grid/columns/InfoColonne.h"
#include "grid/core/CanevasEnregistrement.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/core/ResString.h"

// Relays the grid's questions about grouping rows, hints and column widths to optional handlers,
// leaving the caller's values as they came when none is assigned. The copy commands either have
// the grid export tab-separated text or take the text of GestionExportCSVMultiListes. The two
// level methods collect the cell infos of column 0 before they read them, so their answer follows
// the grid's present rows. For the fixed bottom rows the columns' own drawing methods run on a
// recording canvas, which then gives back the text for a copy or the width for measuring.
NV_RESOURCESTRING(SListeMultiCopiee, u"La liste a été copiée dans le presse-papiers");

void TNVCustomSkinListe::IndexationLigne(int32_t ACol, int32_t ALigne, int32_t& AType, String& ATexte) {
  if (!OnIndexationLigne) return;
  // Clamped before the cast so that the handler receives a value from 0 to 2: -1 arrives as 0 and
  // 5 as 2. The type is written back below, so the caller gets the clamped value even when the
  // handler leaves it alone.
  TypeIndexation type = static_cast<TypeIndexation>(std::clamp(AType, 0, 2));
  OnIndexationLigne(FListe, ACol, ALigne, type, ATexte);
  AType = static_cast<int32_t>(type);
}

// The result tells whether a handler is assigned, not whether it had something to say: an empty
// text from the handler still returns true.
bool TNVCustomSkinListe::AccederHint(int32_t AColonne, int32_t ALigne, const String& ANomCol, String& ATexte) {
  if (!SurAccederHint) return false;
  int32_t largeurSup = 0;
  ATexte = SurAccederHint(this, AColonne, ALigne, ANomCol, largeurSup);
  return true;
}

// The toast is made at the first message and kept in FToastListe, so later messages reuse it and
// MasquerToast acts on the same one.
void TNVCustomSkinListe::AfficherToast(const String& AMessage) {
  if (!FToastListe) {
    if (InstanciateurToast) FToastListe = InstanciateurToast->CreerToast(this);
    // Without the console's factory the panel makes its own, owned by its form.
    if (!FToastListe) FToastListe = RefPtr<IToast>(static_cast<IToast*>(new TNVToastForm(this)));
  }
  FToastListe->Afficher(0, AMessage, true);
}

// True only when a visible toast was hidden by this call; the caller can tell from false that
// nothing changed.
bool TNVCustomSkinListe::MasquerToast() {
  if (!FToastListe || !FToastListe->EstVisible()) return false;
  FToastListe->Masquer();
  return true;
}

void TNVCustomSkinListe::CalculerLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) {
  if (OnCalcColWidth) OnCalcColWidth(FListe, ACol, ALargeur, AAccepte);
}

void TNVCustomSkinListe::CopierListeCSV(int32_t ANiveau) {
  // Tested before the multi-list export, so an empty grid copies nothing even when
  // GestionExportCSVMultiListes is assigned.
  if (FListe->ColCount() == 0 || FListe->RowCount() == 0) return;
  // When the multi-list export answers, its text replaces the grid's and ANiveau plays no part.
  if (CopierMultiListesCSV()) return;
  FListe->ExporterCSV(u'\t', ANiveau, false, true);
}

// With the export button the grid does the copy itself. Without it only the multi-list text can be
// copied: ASelectionSeule is then not used, and nothing is copied if GestionExportCSVMultiListes
// is not assigned.
void TNVCustomSkinListe::CopierCSV(bool ASelectionSeule) {
  if (AvecBouton(bExport)) {
    FListe->ExporterCSV(u'\t', -1, ASelectionSeule, true);
    return;
  }
  CopierMultiListesCSV();
}

bool TNVCustomSkinListe::CopierMultiListesCSV() {
  // False means that nothing reached the clipboard, which lets CopierListeCSV fall back on the
  // grid's own export.
  if (!GestionExportCSVMultiListes) return false;
  FListe->CopierTexteDansPressePapiers(GestionExportCSVMultiListes->TexteExportCSV(u'\t'),
                                       LoadResString(SListeMultiCopiee));
  return true;
}

std::vector<int32_t> TNVCustomSkinListe::NiveauxExport() {
  std::vector<int32_t> niveaux;
  if (FListe->NombreColonnesAffichage() == 0) return niveaux;
  FListe->CollecterInfosColonne(0, iceCsv);
  const std::vector<TypeInfosCell>& infos = FListe->InfosCellColonne();
  // Fixed rows are headings and carry no level to export. With one fixed row and levels 0, 2, 1,
  // 2, the loop starts at the second entry and keeps 2 and 1, sorted below into 1, 2. The max
  // keeps a negative count from becoming a huge index in the cast.
  for (size_t r = static_cast<size_t>(std::max(0, FListe->FixedRows())); r < infos.size(); ++r)
    if (std::find(niveaux.begin(), niveaux.end(), infos[r].Level) == niveaux.end())
      niveaux.push_back(infos[r].Level);
  std::sort(niveaux.begin(), niveaux.end());
  return niveaux;
}

bool TNVCustomSkinListe::BornesNiveauxExport(int32_t& AMin, int32_t& AMax) {
  // Set first, so that a grid without displayed columns leaves both bounds at -1 beside the false
  // result.
  AMin = AMax = -1;
  if (FListe->NombreColonnesAffichage() == 0) return false;
  FListe->CollecterInfosColonne(0, iceCsv);
  return BornesNiveaux(FListe->InfosCellColonne(), FListe->FixedRows(), AMin, AMax);
}

// ---- The fixed bottom rows in the copy and the measuring

namespace {

// A cell not painted on screen (scrolled away) keeps no rectangle: the column's width and the row's
// height stand in, so that what it writes is still read.
forms::TRect RectCopieLigneBas(const forms::TRect& ARect, int ALargeur, int AHauteur) {
  if (ARect.Right > ARect.Left && ARect.Bottom > ARect.Top) return ARect;
  // At least one pixel each way: a column of width 0 gives a rectangle 1 wide, not an empty one.
  return forms::TRect{0, 0, std::max(1, ALargeur), std::max(1, AHauteur)};
}

}  // namespace

// Adds one line per bottom row, its fields separated by tabs so that values fall under their
// columns. With 2 title columns out of 4, column 0 writes a tab, column 1 nothing, column 2 the
// title, a tab and its value, column 3 a tab and its value: the title stands in the second field
// and the values in the third and fourth.
void TNVCustomSkinListe::AjouterLignesBasCSV(ICanevasEnregistrement& ACanevas, std::vector<String>& ALignes) {
  const int titre = FNombreColonnesTitreBas;
  const int colonnes = FListe->ColCount();
  for (size_t i = 0; i < FLignesBas.size(); ++i) {
    const TypeFixedBottomRow& rang = *FLignesBas[i];
    const int hauteur = rang.RowHeight();
    const auto ligneBas = static_cast<int32_t>(i);
    String ligne;
    bool titreEcrit = false;
    bool premiere = true;
    // Has the column draw one cell on the recording canvas and returns the text it wrote.
    // PreparerCellule comes before the drawing and TexteEnregistre after it. A row with fewer
    // cells than the grid has columns uses a blank cell, whose empty rectangle RectCopieLigneBas
    // then replaces.
    auto peindre = [&](TAbstractInfoColonneBase* colonne, int c, int32_t col, bool enTitre) {
      const TypeFixedCell cellule = c < static_cast<int>(rang.Cells.size()) ? rang.Cells[static_cast<size_t>(c)]
                                                                            : TypeFixedCell{};
      const forms::TRect r = RectCopieLigneBas(enTitre ? cellule.TitleRect : cellule.Rect, FListe->GetColWidths(c), hauteur);
      ACanevas.PreparerCellule(r);
      if (enTitre)
        colonne->DessinerFixedBottomRowTitre(col, ligneBas, r, TListOstraDrawState{});
      else
        colonne->DessinerFixedBottomRow(col, ligneBas, r, TListOstraDrawState{});
      return ACanevas.TexteEnregistre();
    };
    for (int c = 0; c < colonnes; ++c) {
      TAbstractInfoColonneBase* colonne = FListe->GetColonne(c);
      if (!colonne) continue;
      if (c >= titre) {
        // The title has no column of its own to draw it: the first column reached after the title
        // columns does, just before its own value, as in PeindreLignesBas.
        if (premiere && titre >= 1) {
          ligne += peindre(colonne, c, c - titre, true);
          titreEcrit = true;
        }
        premiere = false;
        const String texte = peindre(colonne, c, c - titre, false);
        // The first cell starts the line when no title was written before it.
        if (c == titre && !titreEcrit)
          ligne += texte;
        else
          ligne += u'\t' + texte;
      } else if (c < titre - 1) {
        ligne += u'\t';
      }
      // A title over every column: the last column writes it.
      if (titre >= colonnes && c == colonnes - 1) ligne += u'\t' + peindre(colonne, c, c, true);
    }
    ALignes.push_back(std::move(ligne));
  }
}

// Gives the widest value the column draws over the bottom rows, or 0 without grid, column or rows.
// Only DessinerFixedBottomRow is recorded, so a long merged title does not widen the column.
int TNVCustomSkinListe::LargeurLignesBasColonne(ICanevasEnregistrement& ACanevas, int ACol) {
  TAbstractInfoColonneBase* colonne = FListe ? FListe->GetColonne(ACol) : nullptr;
  if (!colonne || FLignesBas.empty()) return 0;
  int largeur = 0;
  for (size_t i = 0; i < FLignesBas.size(); ++i) {
    const TypeFixedBottomRow& rang = *FLignesBas[i];
    const TypeFixedCell cellule =
        ACol < static_cast<int>(rang.Cells.size()) ? rang.Cells[static_cast<size_t>(ACol)] : TypeFixedCell{};
    const forms::TRect r = RectCopieLigneBas(cellule.Rect, FListe->GetColWidths(ACol), rang.RowHeight());
    ACanevas.PreparerCellule(r);
    colonne->DessinerFixedBottomRow(ACol - FNombreColonnesTitreBas, static_cast<int32_t>(i), r, TListOstraDrawState{});
    largeur = std::max(largeur, ACanevas.LargeurEnregistree());
  }
  return largeur;
}
