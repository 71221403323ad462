/*
 * Builds the statistics window of a grid: one page lists minimum, maximum, sum, average and count
 * by kind of cell and source column, the other draws a pie of grouped values with the list of
 * texts behind a clicked slice. The form owns one TStatistiquesCellules and lends it to both pages
 * and, when the source can calculate, to the source. After cells are recorded there, the form's
 * Actualiser rebuilds both pages and picks the tab to show. Both lists work alike: a tree table
 * supplies row numbers, and the page maps each number to its data when the grid asks for a cell.
 * Control also flows back to the source, which is asked to show the cell of a minimum or maximum,
 * or to load and mark columns.
 */
#include "listparts/statistics/FicheStatistiquesListe.h"

#include <algorithm>
#include <set>

#include "controls/charts/NVPieGraph.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSplitter.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/waiting/NVToastForm.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/tables/TableAffTreeList.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/PageControl.h"

using namespace forms;

namespace {

NV_RESOURCESTRING(SStatsFonctions, u"Fonctions");
NV_RESOURCESTRING(SStatsTitreNombre, u"Nombre");
NV_RESOURCESTRING(SStatsTitreDate, u"Date");
NV_RESOURCESTRING(SStatsTitreHeures, u"Heures");
NV_RESOURCESTRING(SStatsTitreVolumeHoraire, u"Volume horaire");
NV_RESOURCESTRING(SStatsTitreValeur, u"Valeur");
NV_RESOURCESTRING(SStatsMin, u"Min");
NV_RESOURCESTRING(SStatsMax, u"Max");
NV_RESOURCESTRING(SStatsSomme, u"Somme");
NV_RESOURCESTRING(SStatsMoyenne, u"Moyenne");

// Only these kinds have functions.
constexpr TypeDrawCell kTypesFonctionsStats[] = {dwNombre, dwDate, dwTime, dwDuree, dwValTexte};

// The default branch names the count row: Actualiser creates rows from ftMin to ftCnt, and the
// four other functions have their own case.
String NomFonctionStats(TFuncType AFonction) {
  switch (AFonction) {
    case ftMin:
      return LoadResString(SStatsMin);
    case ftMax:
      return LoadResString(SStatsMax);
    case ftSum:
      return LoadResString(SStatsSomme);
    case ftAvg:
      return LoadResString(SStatsMoyenne);
    default:
      return LoadResString(SStatsOccurence);
  }
}

// Owner and parent are separate because the graph page owns bands that sit inside its left and
// right panels.
TNVPanelTitre* BandeTitreStats(TComponent* AOwner, TWinControl* AParent, StringView ACaption) {
  auto* b = new TNVPanelTitre(AOwner);
  b->SetParent(AParent);
  b->SetAlign(alTop);
  b->SetCaption(ACaption);
  return b;
}

// A list over a flat tree table, bound and with its rows counted.
void LierListeStats(TNVSkinListe* AListe, TTableAffTreeList* AArbre) {
  AListe->SetInterfaceur(AArbre->Interfaceur());
  // The row count is passed as a number, so nodes added to the tree later are not counted. Call
  // this again after filling the tree, as Actualiser and PieGraphValueClick do.
  AListe->Liste()->InitialiserLignes(AArbre->NombreLignes(), 0, 0);
  // Without fixed columns the first column is the first shown.
  if (AListe->FixedCols() == 0) AListe->Liste()->SetLeftCol(0);
}

}  // namespace

// ---- The functions list's columns

TInfoColStat::TInfoColStat(TypeDrawCell AType, TPageFonctionsStats* APage, int32_t AIndexOrigine, int32_t ANumero)
    : FType(AType), FPage(APage), FIndexColOrigine(AIndexOrigine) {
  // The number becomes the column's name, which Actualiser uses to put the column in its kind's
  // group, so it must differ between the columns of one list. The kind's title is only a start:
  // the long title is replaced when the source knows the column.
  CreateTitreLargeur(IntToStr(ANumero), u"", TitreType(AType), 150, u"", false, nullptr);
  NombreMinChar = 12;
  NombreMaxChar = 20;
}

// Serves both as a column's first title and as the title of the group above the columns of one
// kind. The dwDefault column, which holds the function names, gets its title from the default
// branch.
String TInfoColStat::TitreType(TypeDrawCell AType) {
  switch (AType) {
    case dwNombre:
      return LoadResString(SStatsTitreNombre);
    case dwDate:
      return LoadResString(SStatsTitreDate);
    case dwTime:
      return LoadResString(SStatsTitreHeures);
    case dwDuree:
      return LoadResString(SStatsTitreVolumeHoraire);
    case dwValTexte:
      return LoadResString(SStatsTitreValeur);
    default:
      return LoadResString(SStatsFonctions);
  }
}

// A function row holds no value itself, only its function and the number of its level row, where
// the results are. For example, the ftMax row in the dwNombre column made from source column 3
// shows FFuncResults[3][dwNombre][ftMax] of its level row. Returning False leaves the cell without
// content.
bool TInfoColStat::GetInfosCell(uint32_t ANumero, TListOstraDrawState& /*AEtat*/, TypeInfosCell& AInfos) {
  const TLigneAffichage* ligne = FPage->Ligne(ANumero);
  if (!ligne) return false;
  if (ligne->FCumul) {
    // The grid draws the level row as a grouping row named after the level.
    AInfos = TypeInfosCell::CreateStd(IntToStr(ligne->FRangAffiche), taLeftJustify, u"");
    return true;
  }
  if (FType == dwDefault) {
    AInfos = TypeInfosCell::CreateStd(NomFonctionStats(ligne->FFuncType), taLeftJustify, u"");
    return true;
  }
  // Without the detail by level the parent number is 0, and Actualiser stores the hidden level row
  // under that key, so the same lookup serves both layouts.
  const TLigneAffichage* pere = FPage->Ligne(ligne->FNumeroPere);
  if (!pere) return false;
  const auto colonne = pere->FFuncResults.find(FIndexColOrigine);
  if (colonne == pere->FFuncResults.end()) return false;
  const auto resultat = colonne->second.find(FType);
  // No cell of this kind in this column at this level: the cell stays empty.
  if (resultat == colonne->second.end()) return false;
  // The function's enumerator is the index into the results, so the order of TFuncType and the
  // layout of TFuncResult must change together.
  const TypeInfosCell& cellule = resultat->second[static_cast<size_t>(ligne->FFuncType)];
  // A negative index marks the grouped column of a kind. Its cell is rebuilt from the result's
  // text as a total, while a column of the source passes its result cell on unchanged.
  if (FIndexColOrigine < 0)
    AInfos = TypeInfosCell::CreateTotal(cellule.ToString(iceDefault), tsAverage);
  else
    AInfos = cellule;
  return true;
}

// ---- "Statistiques numériques"

TPageFonctionsStats::TPageFonctionsStats(TComponent* AOwner, IDataSourceListe* ASource, TStatistiquesCellules* AStats)
    : TNVSkinPanel(AOwner), FSource(ASource), FStats(AStats) {
  SetBevelOuter(bvNone);
  FPanelTitre = BandeTitreStats(this, this, u"");
  FCBSepLvl = new TNVCheckBox(this);
  FCBSepLvl->SetParent(FPanelTitre);
  FCBSepLvl->SetCaption(LoadResString(SStatsDetaillerNiveau));
  FCBSepLvl->SetWidth(150);
  FCBSepLvl->OnClick = TNotifyEvent(this, &TPageFonctionsStats::CBSepColClick);
  FPanelTitre->AjouterControle(FCBSepLvl, TNVCustomPanelTitre::kZoneGauche, 5);
  // The band carries only the level box, so it stays hidden until Actualiser finds cells on more
  // than one level.
  FPanelTitre->SetVisible(false);

  FListeFunc = new TNVSkinListe(this);
  FListeFunc->SetParent(this);
  // As high as its rows (at most ten): see AjusterHauteurListe.
  FListeFunc->SetAlign(alTop);
  FListeFunc->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecSelectionFixedCol});
  TListOptions options = FListeFunc->Liste()->Options();
  options.Include(goCellSelect);
  options.Include(goThumbTracking);
  FListeFunc->Liste()->SetOptions(options);
  FListeFunc->SurSelection = TNotifyListeEvent(this, &TPageFonctionsStats::ListeFuncSurSelection);

  FArbre = NewObject<TTableAffTreeList>();
  // The grid learns from InfosCumul which nodes are level rows to draw as a grouping band.
  static_cast<TInterfaceurListe*>(FArbre->Interfaceur())
      ->SetGetInfosCumul(TDelegate<bool(uint32_t, TypeInfoCumul&)>(this, &TPageFonctionsStats::InfosCumul));
  LierListeStats(FListeFunc, FArbre);
}

TPageFonctionsStats::~TPageFonctionsStats() {
  // No column may paint over a table that is going.
  if (FListeFunc) {
    FListeFunc->SupprimerColonnes();
    FListeFunc->SetInterfaceur(nullptr);
  }
  // The page holds the tree by a plain pointer and must free it, after the list has dropped its
  // columns and its link to the tree.
  FArbre->Free();
}

// The pointer leads into FLignes and must not be kept across Vider or Actualiser. An unknown
// number gives null, which callers have to test.
const TLigneAffichage* TPageFonctionsStats::Ligne(uint32_t ANumero) const {
  const auto it = FLignes.find(ANumero);
  return it == FLignes.end() ? nullptr : &it->second;
}

// False for a function row, which is then not a band. The node is read again on each call so that
// the band follows the current open or closed state of the tree.
bool TPageFonctionsStats::InfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  const TLigneAffichage* ligne = Ligne(ANumero);
  if (!ligne || !ligne->FCumul) return false;
  TypeTreeNode n;
  FArbre->LireNoeud(ANumero, n);
  AInfos = TypeInfoCumul::CreateLevel(n.EstDeploye, 0, 1, dcLigne);
  AInfos.Texte = ligne->FLevelString;
  AInfos.NumeroArticle = ANumero;
  return true;
}

// The list is set to zero rows first, so that it does not go on counting rows whose nodes and data
// have just been removed.
void TPageFonctionsStats::Vider() {
  FListeFunc->Liste()->InitialiserLignes(0, 0, 0);
  FArbre->Vider();
  FLignes.clear();
}

void TPageFonctionsStats::CBSepColClick(TObject*) { Actualiser(); }

// Rebuilds the list in three passes over the recorded statistics: the columns (one per kind and
// source position), the levels to detail, then the rows with their results. Nothing is kept from
// the previous content except the state of the level box.
void TPageFonctionsStats::Actualiser() {
  FNomsNiveaux.clear();
  if (FSource) FSource->GetNomsNiveaux(FNomsNiveaux);
  FListeFunc->Liste()->BeginUpdate();
  Vider();
  FListeFunc->SupprimerColonnes();
  // One counter runs through the columns of every kind to keep their names distinct. With numbers
  // in source columns 2 and 5, the function names are column "0", the two sources "1" and "2", and
  // the grouped column "3".
  int32_t numero = 0;
  FListeFunc->AjouterColonne(new TInfoColStat(dwDefault, this, 0, numero++));

  const TXiStatsData& table = FStats->GetTableStats();
  std::set<int32_t> niveaux;
  for (const TLigneData& l : table.Lignes()) niveaux.insert(l.FValue.Level);
  std::vector<std::pair<TypeDrawCell, int32_t>> colonnes;
  for (TypeDrawCell type : kTypesFonctionsStats) {
    if (table.NombreParType(type) == 0) continue;
    // A set drops repeated positions and sorts them, so the columns of a kind follow the order of
    // their source positions.
    std::set<int32_t> positions;
    for (const TLigneData& l : table.Lignes())
      if (l.FValue.DrawCell() == type) positions.insert(l.FValue.CellPos().X);
    for (int32_t p : positions) {
      auto* c = new TInfoColStat(type, this, p, numero++);
      if (FSource)
        if (TAbstractInfoColonneBase* source = FSource->GetColonne(p)) c->TitreLong = source->TitreLong;
      FListeFunc->AjouterColonne(c);
      colonnes.emplace_back(type, p);
    }
    // A grouped column would only repeat the single column of a kind found at one position. Its
    // position is -1, which is passed to CalculerFonctions and is also the key of its results in
    // FFuncResults.
    if (positions.size() > 1) {
      auto* groupe = new TInfoColStat(type, this, -1, numero++);
      groupe->TitreLong = LoadResString(SStatsCalculsGroupes);
      FListeFunc->AjouterColonne(groupe);
      colonnes.emplace_back(type, -1);
      // The columns of the kind under one title: the kind's.
      for (int i = 0; i < FListeFunc->Liste()->ColonnesAffichees().Count(); ++i) {
        auto* c = dynamic_cast<TInfoColStat*>(FListeFunc->Liste()->ColonnesAffichees()[i]);
        if (c && c->Type() == type)
          FListeFunc->Liste()->AjouterColonneAuGroupe(c->Nom, static_cast<int32_t>(type), 0,
                                                      TInfoColStat::TitreType(type));
      }
    }
  }

  const bool plusieursNiveaux = niveaux.size() > 1;
  FPanelTitre->SetVisible(plusieursNiveaux);
  FCBSepLvl->SetEnabled(plusieursNiveaux);
  // The box may still be checked from an earlier selection. With a single level it has no effect.
  FParNiveau = plusieursNiveaux && FCBSepLvl->Checked();
  std::vector<int32_t> ordre;
  if (FParNiveau) {
    // The set gives the levels in ascending order, so a level 0 can only be in front. For example
    // 0, 1, 2 becomes 1, 2, 0.
    ordre.assign(niveaux.begin(), niveaux.end());
    // Level 0 (rows outside any group) last.
    if (!ordre.empty() && ordre.front() == 0) {
      ordre.erase(ordre.begin());
      ordre.push_back(0);
    }
  } else {
    // A single pass with level -1 asks for results without the split by level, and the row made
    // for it keeps an empty name.
    ordre = {-1};
  }

  if (!colonnes.empty()) {
    for (size_t j = 0; j < ordre.size(); ++j) {
      TLigneAffichage niveau;
      niveau.FCumul = true;
      niveau.FRangAffiche = static_cast<int32_t>(j) + 1;
      if (ordre[j] >= 0)
        niveau.FLevelString = j < FNomsNiveaux.size() ? FNomsNiveaux[j] : IntToStr(ordre[j]);
      for (const auto& [type, p] : colonnes) {
        TFuncResult r;
        // Only computed results are stored. GetInfosCell takes a missing entry as an empty cell,
        // and a level with no entry at all gets no rows.
        if (table.CalculerFonctions(type, p, ordre[j], r)) niveau.FFuncResults[p][type] = r;
      }
      if (niveau.FFuncResults.empty()) continue;
      // Without the detail by level the five function rows stand alone.
      uint32_t pere = 0;
      if (FParNiveau) {
        // Node 0 is the parent given for top rows, so the level becomes a top row and its
        // functions are added under the number returned here.
        pere = FArbre->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(niveau.FLevelString, nullptr));
        FLignes[pere] = niveau;
      }
      // Relies on the enumerators from ftMin to ftCnt following one another without a gap.
      for (int f = ftMin; f <= ftCnt; ++f) {
        TLigneAffichage ligne;
        ligne.FFuncType = static_cast<TFuncType>(f);
        ligne.FNumeroPere = pere;
        const uint32_t n = FArbre->AjouterNoeud(pere, pnDernierFils, DefaultTreeNode(NomFonctionStats(ligne.FFuncType), nullptr));
        if (!FParNiveau) {
          // The results hang on a level row that is not shown.
          if (pere == 0) {
            // Key 0 is the number used for the tree's root, so no displayed row is meant by it. It
            // holds the results that the function rows reach through FNumeroPere.
            FLignes[0] = niveau;
          }
          ligne.FNumeroPere = 0;
        }
        FLignes[n] = ligne;
      }
      if (pere != 0) FArbre->Deployer(pere, false);
    }
  }
  FListeFunc->Liste()->EndUpdate();
  // Must come before AjusterHauteurListe, which does nothing while the list is hidden.
  FListeFunc->SetVisible(!FLignes.empty());
  if (!FLignes.empty()) {
    // Columns of one kind stand under their kind's title: a title row above their own titles.
    FListeFunc->SetFixedRows(FListeFunc->Liste()->AvecGroupes() ? 2 : 1);
    // The tree was empty when the list was last bound, so the list is bound again to count the new
    // rows.
    LierListeStats(FListeFunc, FArbre);
    FListeFunc->SetFixedCols(1);
    FListeFunc->AjusterLargeursColonnes();
    AjusterHauteurListe();
  }
  FListeFunc->Invalidate();
}

// The height of ten rows with their lines is the ceiling. With rows of 20 and a line of 1 it is
// 210: an ideal height of 147 is kept, one of 400 is cut to 210.
int TPageFonctionsStats::HauteurListeVoulue() const {
  const TNorvaneListe* g = FListeFunc->Liste();
  return std::min((g->DefaultRowHeight() + g->GridLineWidth()) * 10, FListeFunc->HauteurIdeale());
}

// The page's own height limits the wanted one. With a client height of 100 and a visible band of
// 30, a wish for 210 gives 70; a client height of 20 would give -10 and is raised to 0. Resize and
// ChangeScale also come here, so the list may be absent or hidden.
void TPageFonctionsStats::AjusterHauteurListe() {
  if (!FListeFunc || !FListeFunc->Visible()) return;
  const int disponible = ClientHeight() - (FPanelTitre->Visible() ? FPanelTitre->Height() : 0);
  FListeFunc->SetHeight(std::max(0, std::min(HauteurListeVoulue(), disponible)));
}

void TPageFonctionsStats::Resize() {
  TNVSkinPanel::Resize();
  AjusterHauteurListe();
}

void TPageFonctionsStats::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinPanel::ChangeScale(M, D, AIsDpiChange);
  // The rows have their new heights now.
  AjusterHauteurListe();
}

// Turns the selected minimum and maximum cells into positions in the source. Sum, average and
// count rows are skipped because they stand for several cells rather than one. A selected grouped
// column is looked up under its key -1 like any other column, so one source cell may be sent
// twice, as the minimum of its column and of the group.
void TPageFonctionsStats::ListeFuncSurSelection(TObject*) {
  if (!FSource) return;
  TNorvaneListe* g = FListeFunc->Liste();
  std::vector<TPoint> positions;
  for (const TListCoord& c : g->CellsSelection()) {
    uint32_t numero = 0;
    // A grid row is not a tree number. Rows that have none are skipped.
    if (!FListeFunc->NumeroArticleDeLigne(c.Y, numero)) continue;
    const TLigneAffichage* ligne = Ligne(numero);
    if (!ligne || ligne->FCumul || (ligne->FFuncType != ftMin && ligne->FFuncType != ftMax)) continue;
    const TLigneAffichage* pere = Ligne(ligne->FNumeroPere);
    auto* colonne = dynamic_cast<TInfoColStat*>(g->GetColonne(c.X));
    // The function names and columns without a result at that level point at no cell.
    if (!pere || !colonne || colonne->Type() == dwDefault) continue;
    const auto resultats = pere->FFuncResults.find(colonne->IndexColOrigine());
    if (resultats == pere->FFuncResults.end()) continue;
    const auto r = resultats->second.find(colonne->Type());
    if (r == resultats->second.end()) continue;
    positions.push_back(r->second[static_cast<size_t>(ligne->FFuncType)].CellPos());
  }
  if (!positions.empty()) FSource->MontrerCellules(positions);
}

// ---- "Statistiques graphe"

// The two columns of the value list.
class TColonneValeursStats : public TAbstractInfoColonne {
  NV_OBJET(TColonneValeursStats, TAbstractInfoColonne);

 public:
  // AColonne is both the column's name and what InfosValeur uses to choose its content: 0 for the
  // text, 1 for the count.
  TColonneValeursStats(TPageGrapheStats* APage, int32_t AColonne, StringView ATitre, int32_t ALargeur)
      : FPage(APage), FColonne(AColonne) {
    CreateTitreLargeur(IntToStr(AColonne), ATitre, ATitre, ALargeur, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t ANumero, TListOstraDrawState&, TypeInfosCell& AInfos) override {
    return FPage->InfosValeur(ANumero, FColonne, AInfos);
  }

 private:
  // Not owned. The page removes these columns from the list in its destructor, before it goes.
  TPageGrapheStats* FPage;
  int32_t FColonne;
};

TPageGrapheStats::TPageGrapheStats(TComponent* AOwner, IDataSourceListe* ASource, TStatistiquesCellules* AStats)
    : TNVSkinPanel(AOwner), FSource(ASource), FStats(AStats) {
  SetBevelOuter(bvNone);
  FPanelRight = new TNVSkinPanel(this);
  FPanelRight->SetParent(this);
  FPanelRight->SetBevelOuter(bvNone);
  FPanelRight->SetAlign(alRight);
  FPanelRight->SetWidth(296);
  FPanelTitreRight = BandeTitreStats(this, FPanelRight, LoadResString(SStatsAfficherLibelles));
  FPanelTitreRight->SetBouton(TNVCustomPanelTitre::kBoutonAide, true);
  FCBCaptions = new TNVComboBox(this);
  FCBCaptions->SetParent(FPanelTitreRight);
  FCBCaptions->SetStyle(csDropDownList);
  FCBCaptions->SetWidth(150);
  FCBCaptions->OnChange = TNotifyEvent(this, &TPageGrapheStats::CBCaptionsChange);
  FPanelTitreRight->AjouterControle(FCBCaptions, TNVCustomPanelTitre::kZoneDroite, 5);
  FLblValues = new TNVLabel(this);
  FLblValues->SetParent(FPanelRight);
  FLblValues->SetAlign(alTop);
  FLblValues->SetAlignment(taCenter);
  FLblValues->SetLblStyle(LMainInformation);
  // Places the label under the title band, since both are aligned to the top of the same panel.
  FLblValues->SetTop(FPanelTitreRight->Height());
  FValueList = new TNVSkinListe(this);
  FValueList->SetParent(FPanelRight);
  FValueList->SetAlign(alClient);
  FArbreValeurs = NewObject<TTableAffTreeList>();
  // Plain rows: no grouping band.
  static_cast<TInterfaceurListe*>(FArbreValeurs->Interfaceur())
      ->SetGetInfosCumul(TDelegate<bool(uint32_t, TypeInfoCumul&)>(this, &TPageGrapheStats::SansCumul));
  FValueList->AjouterColonne(new TColonneValeursStats(this, 0, LoadResString(SStatsLibelle), 200));
  FValueList->AjouterColonne(new TColonneValeursStats(this, 1, LoadResString(SStatsOccurence), 90));
  LierListeStats(FValueList, FArbreValeurs);
  // Connected only once both columns exist, because the handler reads the width of the second.
  FValueList->OnResize = TNotifyEvent(this, &TPageGrapheStats::ValueListResize);

  FPanelLeft = new TNVSkinPanel(this);
  FPanelLeft->SetParent(this);
  FPanelLeft->SetBevelOuter(bvNone);
  FPanelLeft->SetAlign(alClient);
  FSplitter = new TNVSplitter(this);
  FSplitter->SetParent(this);
  FSplitter->SetAlign(alRight);
  FSplitter->SetWidth(8);
  // Puts the splitter just left of the right panel, its own width of 8 away, so that it lies
  // between the two panels.
  FSplitter->SetLeft(FPanelRight->Left() - 8);
  FPanelTitreLeft = BandeTitreStats(this, FPanelLeft, LoadResString(SStatsDonneesSource));
  FCBColonnes = new TNVComboBox(this);
  FCBColonnes->SetParent(FPanelTitreLeft);
  FCBColonnes->SetStyle(csDropDownList);
  FCBColonnes->SetWidth(140);
  FCBColonnes->OnChange = TNotifyEvent(this, &TPageGrapheStats::CBColonnesChange);
  FPanelTitreLeft->AjouterControle(FCBColonnes, TNVCustomPanelTitre::kZoneGauche, 5);
  FPanelTitreLeft->AjouterSeparateur(TNVCustomPanelTitre::kZoneGauche);
  FPieGraph = new TNVPieGraph(this);
  FPieGraph->SetParent(FPanelLeft);
  FPieGraph->SetAlign(alClient);
  FPieGraph->Font().SetName(u"Ardel-Font");
  FPieGraph->SetTitleFontSize(11);
  FPieGraph->OnValueClick = TValueClickEvent(this, &TPageGrapheStats::PieGraphValueClick);

  String tri1, tri2;
  // The columns are read once, here. Both combo boxes and the handlers index this same list, so
  // its order must not change afterwards.
  if (FSource) FSource->GetColonnes(FColonnes, tri1, tri2);
  // Without columns there is nothing to choose or draw: the graph is hidden and the column box
  // disabled, and both boxes stay empty.
  if (FColonnes.empty()) {
    FPieGraph->SetVisible(false);
    FCBColonnes->SetEnabled(false);
    return;
  }
  // The first column is chosen unless the list is sorted on a column found by its name, tri1.
  int choisie = 0;
  // This extra first entry stands for the source's own texts, so column i is entry i + 1 in this
  // box but entry i in FCBColonnes. CBCaptionsChange takes the 1 off again.
  FCBCaptions->Items().Add(LoadResString(SStatsDonneesSources));
  for (size_t i = 0; i < FColonnes.size(); ++i) {
    const String titre = FColonnes[i]->TitreLong.empty() ? IntToStr(static_cast<int64_t>(i) + 1) : FColonnes[i]->TitreLong;
    FCBColonnes->Items().Add(titre);
    FCBCaptions->Items().Add(titre);
    if (!tri1.empty() && FColonnes[i]->Nom == tri1) choisie = static_cast<int>(i);
  }
  FCBColonnes->SetItemIndex(choisie);
  FCBCaptions->SetItemIndex(0);
}

// The list lets go of its columns and of the tree before the tree is freed, since the columns
// point to this page and the list reads its rows through the tree.
TPageGrapheStats::~TPageGrapheStats() {
  if (FValueList) {
    FValueList->SupprimerColonnes();
    FValueList->SetInterfaceur(nullptr);
  }
  FArbreValeurs->Free();
}

// The text column takes what the count column leaves. With 296 available and a count column of 90
// it gets 205; in a narrow panel it does not go below 60 at the grid's scale.
void TPageGrapheStats::ValueListResize(TObject* /*ASender*/) {
  const int compte = FValueList->Liste()->GetColWidths(1);
  FValueList->SetColWidths(0, std::max(FValueList->Liste()->Echelle(60), FValueList->LargeurDisponibleColonnes() - compte - 1));
}

// Counts the slices now in the graph, so the answer describes the last drawing and changes only
// when Dessiner or Reinitialiser has run.
bool TPageGrapheStats::AvecResultat() const { return FPieGraph->Serie().Count() > 0; }

// Goes from the node number to an index in FValeurs, then to its text or count. A number from an
// earlier filling is refused, as is an index past the end.
bool TPageGrapheStats::InfosValeur(uint32_t ANumero, int32_t AColonne, TypeInfosCell& AInfos) {
  const auto ligne = FNumerosValeurs.find(ANumero);
  if (ligne == FNumerosValeurs.end() || ligne->second >= FValeurs.size()) return false;
  const auto& [texte, nombre] = FValeurs[ligne->second];
  AInfos = AColonne == 0 ? TypeInfosCell::CreateStd(texte, taLeftJustify, u"") : TypeInfosCell::CreateNombre(nombre, 0);
  return true;
}

void TPageGrapheStats::ViderValeurs() {
  FValueList->Liste()->InitialiserLignes(0, 0, 0);
  FArbreValeurs->Vider();
  FValeurs.clear();
  FNumerosValeurs.clear();
  FValueList->Invalidate();
}

void TPageGrapheStats::Dessiner() {
  // Repainting or filling the graph may lead back here, so a nested call is ignored.
  if (FDessinEnCours) return;
  FDessinEnCours = true;
  ViderValeurs();
  FPieGraph->Serie().Clear();
  FPieGraph->SetCaption(u"");
  // The title is that of the source column when there is one, else the custom selection text if
  // cells are recorded. With neither it stays empty.
  if (FColonneSource)
    FPieGraph->SetCaption(FColonneSource->TitreLong);
  else if (!FStats->GetCellules().empty())
    FPieGraph->SetCaption(LoadResString(SStatsSelectionPersonnalisee));
  for (const TGroupedValues& g : FStats->GetValeursGroupees()) FPieGraph->Serie().AddValue(g.FCaption, g.FValue, g.FColor);
  FPieGraph->ClearSelection();
  FPieGraph->Repaint();
  FDessinEnCours = false;
}

// Finds which single column the recorded cells come from, brings the box and the marks in the list
// into line with it, then draws. Two or more selected columns give no source column, and the box
// then shows no choice.
void TPageGrapheStats::Actualiser() {
  if (!FSource) return;
  // The source column: the one column of the list that is selected (none when several are).
  FColonneSource = nullptr;
  int index = -1;
  int selectionnees = 0;
  for (size_t i = 0; i < FColonnes.size(); ++i)
    if (FColonnes[i]->Selected) {
      ++selectionnees;
      index = static_cast<int>(i);
    }
  // Without selected columns, the one column of the recorded cells (left as the list selected it).
  const bool colonneDeLaListe = selectionnees == 1;
  // No column is selected as a whole, but the cells may still lie in one. If every recorded cell
  // has X = 4, the source is asked for column 4, which counts only if it is also among the columns
  // offered in the box.
  if (selectionnees == 0) {
    std::set<int32_t> colonnesCellules;
    for (const TypeInfosCell& c : FStats->GetCellules()) colonnesCellules.insert(c.CellPos().X);
    if (colonnesCellules.size() == 1) {
      TAbstractInfoColonneBase* c = FSource->GetColonne(*colonnesCellules.begin());
      const auto it = std::find(FColonnes.begin(), FColonnes.end(), c);
      if (it != FColonnes.end()) {
        index = static_cast<int>(it - FColonnes.begin());
        selectionnees = 1;
      }
    }
  }
  if (selectionnees == 1) FColonneSource = FColonnes[static_cast<size_t>(index)];
  FCBColonnes->SetItemIndex(FColonneSource ? index : -1);
  // A column merely deduced from its cells is not marked as the source, so the list keeps the
  // selection the user made. The label column falls back on the source column when none was
  // chosen.
  FSource->MarquerColonnes(colonneDeLaListe ? FColonneSource : nullptr,
                           FColonneLibelle ? FColonneLibelle : FColonneSource);
  Dessiner();
}

// Clears what is displayed but leaves the cells recorded in FStats alone, so a later Actualiser
// draws from them again.
void TPageGrapheStats::Reinitialiser() {
  ViderValeurs();
  FPieGraph->Serie().Clear();
  FPieGraph->SetCaption(u"");
  FPieGraph->Repaint();
  FLblValues->SetCaption(u"");
  FCellulesLibelle.clear();
}

// Choosing a column here replaces the recorded selection with that column's cells.
void TPageGrapheStats::CBColonnesChange(TObject*) {
  // Emptied first, so that an invalid choice or a column without statistics cells gives an empty
  // graph rather than the previous one.
  FStats->SetCellules({});
  const int i = FCBColonnes->ItemIndex();
  if (i < 0 || i >= static_cast<int>(FColonnes.size())) {
    FColonneSource = nullptr;
    if (FSource) FSource->MarquerColonnes(nullptr, FColonneLibelle);
  } else {
    FColonneSource = FColonnes[static_cast<size_t>(i)];
    if (FSource) {
      // The column's cells are read just below, so loading has to be requested first.
      // StatInfosCell may be null, and the recorded cells then stay empty.
      FSource->ChargerColonne(FColonneSource);
      if (auto* c = dynamic_cast<TAbstractInfoColonne*>(FColonneSource); c && c->StatInfosCell())
        FStats->SetCellules(*c->StatInfosCell());
      FSource->MarquerColonnes(FColonneSource, FColonneLibelle ? FColonneLibelle : FColonneSource);
    }
  }
  Dessiner();
  ViderValeurs();
  FLblValues->SetCaption(u"");
}

void TPageGrapheStats::CBCaptionsChange(TObject*) {
  FCellulesLibelle.clear();
  const int i = FCBCaptions->ItemIndex();
  // Entry 0 and no choice (-1) both mean the source's own texts, so no label column. Entry 3 means
  // FColonnes[2].
  FColonneLibelle = i >= 1 && i <= static_cast<int>(FColonnes.size()) ? FColonnes[static_cast<size_t>(i - 1)] : nullptr;
  if (FColonneLibelle && FSource) {
    FSource->ChargerColonne(FColonneLibelle);
    if (auto* c = dynamic_cast<TAbstractInfoColonne*>(FColonneLibelle); c && c->StatInfosCell())
      FCellulesLibelle = *c->StatInfosCell();
  }
  if (FSource) FSource->MarquerColonnes(FColonneSource, FColonneLibelle ? FColonneLibelle : FColonneSource);
  if (TGraphValue* v = FPieGraph->SelectedValue()) FPieGraph->SelectValue(v, true);
}

// Lists the texts behind a slice with their number of occurrences. The slice's name finds the
// indexes of its cells, each cell gives one text, and equal texts are counted together: "A", "B",
// "A" gives A with 2 and B with 1.
void TPageGrapheStats::PieGraphValueClick(TObject*, TGraphValue* AValue, int, int) {
  if (!AValue) return;
  ViderValeurs();
  std::map<String, int32_t> nombres;
  const auto& positions = FStats->GetPositionsParLibelle();
  const auto it = positions.find(AValue->ValName);
  if (it != positions.end()) {
    const std::vector<TypeInfosCell>& cellules = FStats->GetCellules();
    for (int32_t j : it->second) {
      // The indexes point into the recorded cells. One that no longer fits them is skipped.
      if (j < 0 || j >= static_cast<int32_t>(cellules.size())) continue;
      const TypeInfosCell& c = cellules[static_cast<size_t>(j)];
      String texte = c.ToString(iceDefault);
      // With a label column, the text comes from the first label cell on the same row: the cell at
      // column 4, row 12 is listed under the label of row 12. A row without a label keeps its own
      // text.
      if (FColonneLibelle)
        for (const TypeInfosCell& l : FCellulesLibelle)
          if (l.CellPos().Y == c.CellPos().Y) {
            texte = l.ToString(iceDefault);
            break;
          }
      ++nombres[texte];
    }
  }
  FValeurs.assign(nombres.begin(), nombres.end());
  // Most frequent first, then by text.
  std::stable_sort(FValeurs.begin(), FValeurs.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
  // Done after the sort, because each node number is tied to a position in FValeurs. Sorting later
  // would make rows show the wrong values.
  for (size_t i = 0; i < FValeurs.size(); ++i)
    FNumerosValeurs[FArbreValeurs->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(FValeurs[i].first, nullptr))] = i;
  LierListeStats(FValueList, FArbreValeurs);
  FValueList->Invalidate();
  FLblValues->SetCaption(Format(LoadResString(SStatsValeursDe), {AValue->ValName}));
}

// ---- The window

TFormSkinListeStats::TFormSkinListeStats(TComponent* AOwner, IDataSourceListe* ASource)
    : TComposantAvecInterfaces(AOwner, 1), FSource(ASource), FStats(New<TStatistiquesCellules>()) {
  Loaded();
  SetCaption(LoadResString(SStatsGraphique));
  SetBorderStyle(bsSizeable);
  SetResizeable(true);
  SetKeyPreview(true);
  SetClientWidth(699);
  SetClientHeight(376);
  // The engine computes each selection the list hands to its source.
  FSourceCalcul = dynamic_cast<TGenStatsObject*>(ASource);
  if (FSourceCalcul) FSourceCalcul->AttacherCalcul(FStats.get());

  FPanelTitre = BandeTitreStats(this, this, LoadResString(SStatsSelectionnerCellules));
  FPanelTitre->SetBouton(TNVCustomPanelTitre::kBoutonAide, true);
  FPanelTitre->SetBouton(TNVCustomPanelTitre::kBoutonQuitter, true);
  // The title's quit button closes the form as its window's own close does
  // (the list that opened it is told through the form's closing).
  FPanelTitre->OnQuitterClick = TNotifyEvent(this, &TFormSkinListeStats::QuitterClick);
  FPageCtrlStats = new TNVPageControl(this);
  FPageCtrlStats->SetParent(this);
  FPageCtrlStats->SetAlign(alClient);
  FTSFunc = new TTabSheet(this);
  FTSFunc->SetPageControl(FPageCtrlStats);
  FTSFunc->SetCaption(LoadResString(SStatsNumeriques));
  FTSGraph = new TTabSheet(this);
  FTSGraph->SetPageControl(FPageCtrlStats);
  FTSGraph->SetCaption(LoadResString(SStatsGraphe));
  FFonctions = new TPageFonctionsStats(this, ASource, FStats.get());
  FFonctions->SetParent(FTSFunc);
  FFonctions->SetAlign(alClient);
  FGraphe = new TPageGrapheStats(this, ASource, FStats.get());
  FGraphe->SetParent(FTSGraph);
  FGraphe->SetAlign(alClient);
  FPageCtrlStats->SetActivePage(FTSFunc);
  // The toast is optional: without a creator FToast stays null, and each use tests it.
  if (InstanciateurToast) FToast = InstanciateurToast->CreerToast(this);
}

TFormSkinListeStats::~TFormSkinListeStats() {
  // The source holds a plain pointer to FStats, which dies with this form. It is withdrawn only if
  // it is still ours, so that a calculation attached since by another window is left in place.
  if (FSourceCalcul && FSourceCalcul->Calcul() == FStats.get()) FSourceCalcul->AttacherCalcul(nullptr);
  FSourceCalcul = nullptr;
  FToast = nullptr;
}

void TFormSkinListeStats::QuitterClick(TObject*) { Close(); }

String TFormSkinListeStats::Titre() const { return FPanelTitre->Caption(); }

void TFormSkinListeStats::Actualiser() {
  // The title names the range from the first cell not at position (0, 0) to the last recorded
  // cell. With cells at (0, 0), (2, 3) and (2, 7) it runs from (2, 3) to (2, 7). If no cell
  // qualifies, the title stays as it was.
  const std::vector<TypeInfosCell>& cellules = FStats->GetCellules();
  if (FSource)
    for (const TypeInfosCell& c : cellules)
      if (!(c.CellPos().X == 0 && c.CellPos().Y == 0)) {
        FPanelTitre->SetCaption(Format(LoadResString(SStatsPlageSelection),
                                       {FSource->NomCellule(c.CellPos()), FSource->NomCellule(cellules.back().CellPos())}));
        break;
      }
  // Ends the message that SignalerSelection put up while the selection was being made.
  if (FToast) FToast->Masquer();
  FFonctions->Actualiser();
  FGraphe->Actualiser();
  // Tested after both pages are rebuilt. The numeric page comes first when it has results;
  // otherwise the graph is shown, even if it is empty.
  FPageCtrlStats->SetActivePage(FFonctions->AvecResultat() ? FTSFunc : FTSGraph);
}

void TFormSkinListeStats::Reinitialiser() {
  FPanelTitre->SetCaption(LoadResString(SStatsSelectionnerCellules));
  FGraphe->Reinitialiser();
}

void TFormSkinListeStats::SignalerSelection() {
  if (FToast) FToast->Afficher(1, LoadResString(SStatsEnCoursSelection), false);
}

bool TFormSkinListeStats::AvecResultat() { return FFonctions->AvecResultat() || FGraphe->AvecResultat(); }

void TFormSkinListeStats::Dispatch(TMessage& AMessage) {
  // The base class handles the message first, so the window state read below is already the new
  // one.
  TNVSkinForm::Dispatch(AMessage);
  // Sizes also arrive while the form is being built or destroyed, when the pages may not exist or
  // are about to go.
  if (AMessage.Msg != WM_SIZE || IsDestroying() || !FFonctions || !FGraphe) return;
  const bool maximisee = WindowState() == wsMaximized;
  // Only a change into or out of the maximised state rebuilds the pages. Other size changes are
  // left to the controls' own resizing, which avoids recalculating on each step of a drag.
  if (maximisee == FMaximisee) return;
  FMaximisee = maximisee;
  Actualiser();
}

// ---- The factory

RefPtr<IFicheStats> TInstanciateurStatistiquesListe::Instancier(TControl* AControle, IDataSourceListe* ASource) {
  // The window belongs to the form that holds the control. Without a control, or when it is on no
  // form, the application's main form is the owner.
  TComponent* proprietaire = AControle ? static_cast<TComponent*>(AControle->GetParentForm()) : nullptr;
  if (!proprietaire) proprietaire = forms::Application()->MainForm();
  auto* fiche = new TFormSkinListeStats(proprietaire, ASource);
  return RefPtr<IFicheStats>(static_cast<IFicheStats*>(fiche));
}
