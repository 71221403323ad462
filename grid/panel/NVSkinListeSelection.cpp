// The list panel's side of the grid's selection and keyboard: the selection
// by article keys under the panel's name, what a cell click selects, the
// panel's key event, and the type-ahead search over the panel's data (the
// owner's search, then the built-in matcher on the column of sort key 1).
#include <algorithm>
#include <map>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawShapes.h"
#include "foundation/diagnostics/Debogage.h"
#include "grid/input/ParseurListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"

// Passes key-based selection on to the selection manager, and finds and labels the row that
// matches typed text. RechercherSaisie asks the owner's SurParseur first, then lets
// PlageRechercheGroupee narrow the rows and matches the text against the cells kept in
// FCellulesRecherche. It leaves its outcome in FResultatRechercheSaisie, which
// PeindreRechercheSaisie reads for the label, so painting has to follow the search it shows and
// receive the AMode that search gave. Two row numberings meet here: grid rows count the fixed ones
// from 0, data ranks start at 1, hence the repeated FixedRows and 1 corrections.
NV_RESOURCESTRING(SCodeExterneProduit, u"Code externe produit");

void TNVCustomSkinListe::SelectionnerParCle(uint32_t AValeur) { GestionnaireSelection()->SelectionnerParCle(AValeur); }

void TNVCustomSkinListe::SelectionnerLignesDeCle(std::span<const uint32_t> ACle) {
  GestionnaireSelection()->SelectionnerLignesDeCle(ACle);
}

void TNVCustomSkinListe::SelectionnerParCles(std::span<const uint32_t> ACle) {
  GestionnaireSelection()->SelectionnerParCles(ACle);
}

void TNVCustomSkinListe::SelectionnerLignesDeCles(std::span<const std::vector<uint32_t>> ACles) {
  GestionnaireSelection()->SelectionnerLignesDeCles(ACles);
}

uint32_t TNVCustomSkinListe::CleSelectionnee() { return GestionnaireSelection()->CleSelectionnee(); }

std::vector<uint32_t> TNVCustomSkinListe::ClesSelectionnees() { return GestionnaireSelection()->ClesSelectionnees(); }

// A complete key is a list of numbers for one row, where CleSelectionnee gives a single number.
std::vector<uint32_t> TNVCustomSkinListe::ClesCompletesSelectionnee() {
  return GestionnaireSelection()->ClesCompletesSelectionnee();
}

std::vector<std::vector<uint32_t>> TNVCustomSkinListe::ClesCompletesSelectionnees() {
  return GestionnaireSelection()->ClesCompletesSelectionnees();
}

void TNVCustomSkinListe::MemoriserSelectionParCles() { GestionnaireSelection()->MemoriserSelectionParCles(); }

void TNVCustomSkinListe::RestaurerSelectionParCles() { GestionnaireSelection()->RestaurerSelectionParCles(); }

// Gives the article number behind a grid row. With 2 fixed rows, grid row 2 is data rank 1.
// ANumero is 0 whenever the result is false: no data source, no current order, a fixed row, or no
// article at that rank.
bool TNVCustomSkinListe::NumeroArticleDeLigne(int32_t ALigne, uint32_t& ANumero) {
  ANumero = 0;
  IInterfaceurListe* interfaceur = GetInterfaceur();
  if (!interfaceur || !interfaceur->GetOrdreCourant() || ALigne < FListe->FixedRows()) return false;
  ANumero = NumeroALaLigneInterfaceur(interfaceur, ALigne - FListe->FixedRows() + 1);
  return ANumero > 0;
}

// The grid's goCellSelect option gives the default, which OnSelectKind receives by reference and
// may replace for this one cell.
TypeCellSelectKind TNVCustomSkinListe::GenreSelectionCellule(int32_t ACol, int32_t ARow) {
  TypeCellSelectKind genre = FListe->Options().Contains(goCellSelect) ? ctkCell : ctkRow;
  if (OnSelectKind) OnSelectKind(this, ACol, ARow, genre);
  return genre;
}

// The key goes by reference through OnKeyDown before Escape is tested, so a handler that changes
// it also decides whether Escape still closes the in-list search.
void TNVCustomSkinListe::ToucheGrille(uint16_t& AKey, forms::TShiftState AShift) {
  TraiterToucheEnfoncee(AKey, AShift);
}

// Returns the grid row found, or -1. AMode tells who answered: 0 nobody, 1 the built-in matcher, 2
// the owner's search. It stays 2 when the owner found nothing and the built-in matcher gave up
// before its own search. AColonne is set for mode 1 alone.
int32_t TNVCustomSkinListe::RechercherSaisie(const String& ATexte, int32_t ALigneDepart, int32_t& AMode,
                                              int32_t& AColonne) {
  AMode = 0;
  AColonne = -1;
  // Emptied first, so that a search that ends early does not leave the previous match for the
  // painting.
  FResultatRechercheSaisie = TMatchParse();
  const int32_t fixes = FListe->FixedRows();
  const int32_t lignes = FListe->RowCount();
  // A search begins after the grid forgot the previous one: the column's cells are read again.
  if (FListe->ModeRecherche() == 0 || FCellulesRecherche.size() != static_cast<size_t>(std::max(0, lignes)))
    FCellulesRecherche.clear();
  if (!OptionsLibrairies.ForcerParseurListeAutomatique && SurParseur) {
    AMode = 2;
    const int32_t trouvee = SurParseur(this, ATexte);
    // The owner answers with a data rank: with 2 fixed rows, 1 becomes grid row 2. A negative
    // answer lets the built-in matcher try.
    if (trouvee >= 0) return trouvee + fixes - 1;
  }
  if (!OptionsLibrairies.AutoriserParseurListeAutomatique || !FParseurAutomatiqueAutorise) return -1;
  const String nom = GetNomColonneTri(1);
  const int32_t numero = nom.empty() ? -1 : FListe->NumeroParNom(nom);
  // The displayed position starts at 1 and the grid column at 0, so 1 is taken off here and added
  // back for ColonneAffichee.
  const int32_t colonne = numero > 0 ? FListe->PositionAfficheeParNumero(numero) - 1 : -1;
  TAbstractInfoColonneBase* infoColonne = colonne >= 0 ? FListe->ColonneAffichee(colonne + 1) : nullptr;
  if (!infoColonne) return -1;
  int32_t premiere = fixes, derniere = lignes - 1;
  // Premiere and derniere already span every data row; a true result may leave them so, a false
  // one means that there is nothing to search.
  if (!PlageRechercheGroupee(ALigneDepart, colonne, premiere, derniere)) return -1;
  IInterfaceurListe* interfaceur = GetInterfaceur();
  const bool descendant = interfaceur && interfaceur->GetSensTri()[1] == -1;
  // Filled once, then reused for the following keystrokes: a cell whose value changes during the
  // search is not read again unless the row count changes too.
  if (FCellulesRecherche.empty()) {
    // The column's cells, one per grid row (the fixed rows stay empty at the front).
    FCellulesRecherche.assign(static_cast<size_t>(std::max(0, fixes)), TypeInfosCell());
    std::map<TypeDrawCell, int> frequences;
    for (int32_t r = fixes; r < lignes; ++r) {
      TypeInfosCell infos;
      uint32_t article = 0;
      TListOstraDrawState etat;
      // A row without an article still adds a default entry; skipping it would shift the index of
      // every row after it.
      if (FListe->ArticleDeLigne(r, article, false)) infoColonne->GetInfosCell(article, etat, infos);
      infos.ConvertToParseur();
      ++frequences[infos.DrawCell()];
      FCellulesRecherche.push_back(std::move(infos));
    }
    // The whole column is matched as its most frequent kind. On a tie the lowest kind wins,
    // because the map is walked in order and only a larger count replaces the best. Without data
    // rows it stays dwDefault and the search ends below.
    FGenreCellulesRecherche = dwDefault;
    int meilleure = 0;
    for (const auto& [g, n] : frequences)
      if (n > meilleure) {
        FGenreCellulesRecherche = g;
        meilleure = n;
      }
    // A descending list is searched in ascending order, its fixed rows kept at the front.
    if (descendant) std::reverse(FCellulesRecherche.begin() + fixes, FCellulesRecherche.end());
  }
  const TypeDrawCell genre = FGenreCellulesRecherche;
  if (genre == dwDefault || genre == dwImage || genre == dwArdelFont || genre == dwCoche) return -1;
  // The range follows the rows into the reversed order.
  auto position = [&](int32_t ligne) { return descendant ? lignes + fixes - ligne - 1 : ligne; };
  // Reversing swaps the two ends, so they are put back in order. With 1 fixed row and 6 rows in
  // all, descending, rows 2 to 4 become positions 4 to 2, searched as 2 to 4.
  int32_t debut = std::min(position(premiere), position(derniere));
  int32_t fin = std::min(std::max(position(premiere), position(derniere)),
                         static_cast<int32_t>(FCellulesRecherche.size()) - 1);
  AMode = 1;
  AColonne = colonne;
  if (debut > fin) return -1;
  const TMatchParse resultat = RechercherLigneParseur(ATexte, FCellulesRecherche, debut, fin, genre);
  FResultatRechercheSaisie = resultat;
  if (resultat.Index < 0) return -1;
  // The mapping is its own inverse: in that same list position 2 goes back to row 4.
  return position(resultat.Index);
}

// In a grouped list the search stays among the rows of one group: the children of a grouping row
// the search starts on, else the rows beside the start row under its parent.
bool TNVCustomSkinListe::PlageRechercheGroupee(int32_t ALigneDepart, int32_t AColonne, int32_t& APremiere,
                                               int32_t& ADerniere) {
  IInterfaceurListe* interfaceur = GetInterfaceur();
  uint32_t article = 0;
  // Returning true with the bounds untouched keeps the caller's whole range; a start row without
  // an article does so.
  if (!interfaceur || !FListe->ArticleDeLigne(ALigneDepart, article, false)) return true;
  const int32_t fixes = FListe->FixedRows();
  const int32_t lignes = FListe->RowCount();
  TypeInfoCumul cumul;
  // A level below the maximum marks a grouping row. Its range starts at the next selectable row
  // and runs for as many rows as it has children: from row 4 with 3 children, rows 5 to 7. Without
  // any child it is that one row.
  if (interfaceur->GetInfosCumul(article, cumul) && cumul.FLevel < cumul.FLevelMax) {
    int32_t suivante = ALigneDepart + 1;
    while (suivante < lignes && !FListe->EstSelectionnable(TListCoord{AColonne, suivante}, true)) ++suivante;
    if (suivante >= lignes) return false;
    const auto fils = static_cast<int32_t>(interfaceur->GetListeFils(article, true, false).size());
    APremiere = suivante;
    ADerniere = std::min(lignes - 1, suivante + std::max(0, fils - 1));
    return true;
  }
  const uint32_t parent = interfaceur->GetNumeroParent(article);
  if (parent == 0) return true;
  const int32_t rang = LigneDuNumeroInterfaceur(interfaceur, parent);
  const auto fils = static_cast<int32_t>(interfaceur->GetListeFils(parent, true, false).size());
  if (rang <= 0 || fils <= 0) return true;
  // The parent's rank starts at 1, so rank plus fixed rows is the row just below it. With 1 fixed
  // row, a parent of rank 3 sits on row 3 and its 4 children take rows 4 to 7.
  APremiere = std::min(lignes - 1, rang + fixes);
  ADerniere = std::min(lignes - 1, APremiere + fils - 1);
  return true;
}

void TNVCustomSkinListe::PeindreRechercheSaisie(forms::TCanvas& ACanvas, const String& ATexte, int32_t APremiere,
                                                int32_t ADerniere, int32_t AMode) {
  const String nom = GetNomColonneTri(1);
  const int32_t numero = nom.empty() ? -1 : FListe->NumeroParNom(nom);
  const int32_t colonne = numero > 0 ? FListe->PositionAfficheeParNumero(numero) - 1 : -1;
  // The owner's results are framed on the first sort column as well, so nothing is drawn in either
  // mode when that column is not shown.
  if (colonne < 0) return;
  TNorvaneListe& g = *FListe;
  TListDrawInfo info;
  g.CalcDrawInfo(info);
  // Copied from the grid before enlarging, so the 2 extra points do not add up from one painting
  // to the next.
  ACanvas.Font().Assign(g.Font());
  ACanvas.Font().SetSize(ACanvas.Font().Size() + 2);
  ACanvas.Font().SetStyle(forms::TFontStyles{forms::fsBold});
  // The frame: the column's width, over the rows searched that show.
  const forms::TRect rectColonne = g.CellRect(colonne, std::max(APremiere, g.TopRow()), false);
  forms::TRect cadre{rectColonne.Left, 0, rectColonne.Right, 0};
  // When the range covers the whole list the top stays at 0 and the frame takes in the title;
  // otherwise it starts at the first searched row in view.
  if (!(APremiere < 2 && g.RowCount() == ADerniere + 1))
    cadre.Top = g.CellRect(g.LeftCol(), std::max(APremiere, g.TopRow()), false).Top;
  const bool finCachee = ADerniere > info.LastFullVisibleRow;
  cadre.Bottom = finCachee ? info.GridBoundaryY : g.CellRect(g.LeftCol(), ADerniere, false).Bottom;
  TPeintreCellules* peintre = PeintreCellulesDe(g);
  const forms::TColor selection = peintre ? peintre->CouleurSelectionListe() : forms::TColor(0xD77800);
  const forms::TColor contraste = ContrastTextColor(selection);
  // The clear brush keeps the cells visible inside both rectangles.
  ACanvas.Brush().Style = forms::bsClear;
  ACanvas.Pen().Color = selection;
  ACanvas.Pen().Width = 2;
  ACanvas.Rectangle(cadre);
  ACanvas.Pen().Color = contraste;
  ACanvas.Pen().Width = 1;
  ACanvas.Rectangle(cadre.Left - 2, cadre.Top - 2, cadre.Right + 1, cadre.Bottom + 1);
  // Arrows where the rows searched go on beyond the view.
  const int h = ACanvas.TextHeight(ATexte);
  const int milieu = (cadre.Left + cadre.Right) / 2;
  if (APremiere < 2 || g.TopRow() < APremiere)
    DrawTriangle(ACanvas, milieu, std::max(0, cadre.Top - h / 2), h, 3, contraste, selection);
  if (finCachee && g.RowCount() != ADerniere + 1) DrawTriangle(ACanvas, milieu, cadre.Bottom, h, 2, contraste, selection);
  // The label beside the first selected row, or the middle row shown.
  int32_t ligne = -1;
  const TNorvaneListe::TGridCellsSelection& cellules = g.CellsSelection();
  if (!cellules.empty())
    ligne = cellules.front().Y;
  else if (g.NombreLignesSelectionnees() > 0)
    ligne = static_cast<int32_t>(g.LigneSelectionnee(1)) + g.FixedRows() - 1;
  // Also catches the -1 of an empty selection. With rows 10 to 20 in view, the label goes to row
  // 15.
  if (ligne < g.TopRow() || ligne > info.LastFullVisibleRow) ligne = (g.TopRow() + info.LastFullVisibleRow) / 2;
  const forms::TRect rectLigne = g.CellRect(g.LeftCol(), ligne, false);
  // Only the built-in matcher records a method, so an owner's result is shown as an exact one.
  const TypeMethodeParseur methode = AMode == 1 ? FResultatRechercheSaisie.Methode : apValeur;
  const bool approche =
      methode == apValeurPresque || methode == apValeurTextePresque || methode == apOrd || methode == apPire;
  IInterfaceurListe* interfaceur = GetInterfaceur();
  const bool descendant = interfaceur && interfaceur->GetSensTri()[1] == -1;
  String texte = ATexte;
  if (OptionsDebogage().EspionStructureNorvane)
    texte += u" " + (AMode == 1 ? NvTypeInfo(static_cast<TypeMethodeParseur*>(nullptr))->NomValeur(methode) : LoadResString(SCodeExterneProduit));
  const int hauteur = rectLigne.Height();
  const int marge = std::max(2, hauteur / 4);
  // Measured once the debugging suffix is in the text, so the label widens to hold it.
  const int largeur = std::max(cadre.Width(), ACanvas.TextWidth(texte) + 2 * marge);
  // The shift is half a row for an exact match and a whole row for an approximate one, downwards,
  // or upwards in a descending list. For a row at 100 of height 20, an exact ascending label spans
  // 110 to 130, an approximate descending one 80 to 100.
  const int decalage = approche ? hauteur : hauteur / 2;
  forms::TRect libelle{cadre.Left, rectLigne.Top, cadre.Left + largeur, rectLigne.Top + hauteur};
  libelle.Top += descendant ? -decalage : decalage;
  libelle.Bottom += descendant ? -decalage : decalage;
  // Past the grid's right edge the label goes to the left of the frame.
  if (libelle.Right > g.ClientWidth()) {
    libelle.Right = cadre.Left;
    libelle.Left = cadre.Left - largeur;
  }
  const forms::TColor fond = approche ? CouleurRouge(false) : CouleurVerte(false);
  ACanvas.Brush().Style = forms::bsSolid;
  ACanvas.Brush().Color = fond;
  // An exact match's outline has the fill's own colour and so does not show; an approximate one
  // gets a contrasting outline.
  ACanvas.Pen().Color = approche ? ContrastTextColor(fond) : fond;
  ACanvas.Rectangle(libelle);
  ACanvas.Brush().Style = forms::bsClear;
  ACanvas.Font().SetColor(ContrastTextColor(fond));
  ACanvas.TextOut(libelle.Left + marge, libelle.Top + (hauteur - ACanvas.TextHeight(texte)) / 2, texte);
}
