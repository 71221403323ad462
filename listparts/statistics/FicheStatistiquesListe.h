// The window of a list's spreadsheet-and-statistics mode, beside the list:
// a title naming the selected range and two pages. "Statistiques
// numériques" lists Min, Max, Somme, Moyenne and Occurence of the selected
// cells per kind and column (with "Calculs groupés" over the columns of one
// kind), optionally per grouping level; "Statistiques graphe" shows the cells
// grouped by value in a pie, and the texts behind a clicked slice. The
// window attaches the statistics engine to the list's source, which hands
// it every completed selection; the list calls the window's IFicheStats.
#pragma once

#include <map>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/columns/InfoColonne.h"
#include "grid/columns/StatistiquesListe.h"
#include "listparts/statistics/StatistiquesCellules.h"

class TNVPanelTitre;
class TNVPageControl;
class TNVComboBox;
class TNVCheckBox;
class TNVLabel;
class TNVSplitter;
class TNVPieGraph;
class TNVSkinListe;
class TTableAffTreeList;
class TGraphValue;
struct IToast;
struct TypeInfoCumul;

namespace forms {
class TTabSheet;
}

NV_RESOURCESTRING(SStatsGraphique, u"Graphique");
NV_RESOURCESTRING(SStatsSelectionnerCellules, u"Sélectionner des cellules");
NV_RESOURCESTRING(SStatsPlageSelection, u"Plage de sélection de %s à %s");
NV_RESOURCESTRING(SStatsEnCoursSelection, u"En cours de sélection");
NV_RESOURCESTRING(SStatsNumeriques, u"Statistiques numériques");
NV_RESOURCESTRING(SStatsGraphe, u"Statistiques graphe");
NV_RESOURCESTRING(SStatsDetaillerNiveau, u"Détailler par niveau");
NV_RESOURCESTRING(SStatsCalculsGroupes, u"Calculs groupés");
NV_RESOURCESTRING(SStatsSelectionPersonnalisee, u"Sélection personnalisée");
NV_RESOURCESTRING(SStatsDonneesSource, u"Données source à répartir");
NV_RESOURCESTRING(SStatsAfficherLibelles, u"Afficher les libellés de");
NV_RESOURCESTRING(SStatsDonneesSources, u"<Données sources>");
NV_RESOURCESTRING(SStatsLibelle, u"Libellé");
NV_RESOURCESTRING(SStatsOccurence, u"Occurence");
NV_RESOURCESTRING(SStatsValeursDe, u"Valeurs de %s");

class TPageFonctionsStats;

// One row of the functions list: a level row, or one of the five function rows under it.
struct TLigneAffichage {
  bool FCumul = false;
  TFuncType FFuncType = ftMin;
  int32_t FRangAffiche = 0;
  String FLevelString;
  uint32_t FNumeroPere = 0;
  // Level rows: the results by source column (-1: every column of the kind).
  std::map<int32_t, std::map<TypeDrawCell, TFuncResult>> FFuncResults;
};

// A column of the functions list: the function names, or the results of a kind in one source column.
class TInfoColStat : public TAbstractInfoColonne {
  NV_OBJET(TInfoColStat, TAbstractInfoColonne);

 public:
  TInfoColStat(TypeDrawCell AType, TPageFonctionsStats* APage, int32_t AIndexOrigine, int32_t ANumero);
  bool GetInfosCell(uint32_t ANumero, TListOstraDrawState& AEtat, TypeInfosCell& AInfos) override;
  TypeDrawCell Type() const { return FType; }
  int32_t IndexColOrigine() const { return FIndexColOrigine; }
  // The long title of a kind: "Fonctions", "Nombre", "Date", "Heures", "Volume horaire", "Valeur".
  static String TitreType(TypeDrawCell AType);

 private:
  TypeDrawCell FType;
  TPageFonctionsStats* FPage;
  int32_t FIndexColOrigine;
};

// "Statistiques numériques".
class TPageFonctionsStats : public TNVSkinPanel {
  NV_OBJET(TPageFonctionsStats, TNVSkinPanel);

 public:
  TPageFonctionsStats(TComponent* AOwner, IDataSourceListe* ASource, TStatistiquesCellules* AStats);
  ~TPageFonctionsStats() override;

  void Actualiser();
  bool AvecResultat() const { return !FLignes.empty(); }

  TNVSkinListe* ListeFunc() const { return FListeFunc; }
  TNVCheckBox* CBSepLvl() const { return FCBSepLvl; }
  TNVPanelTitre* PanelTitre() const { return FPanelTitre; }
  const TLigneAffichage* Ligne(uint32_t ANumero) const;
  // The list's selection on Min or Max rows selects, in the list, the cells that hold them.
  void ListeFuncSurSelection(TObject* ASender);
  // The list's height: its rows as they are, at most ten rows of the default height, within the page.
  int HauteurListeVoulue() const;

  void Resize() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void AjusterHauteurListe();
  void CBSepColClick(TObject* ASender);
  bool InfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos);
  void Vider();

  IDataSourceListe* FSource;
  TStatistiquesCellules* FStats;
  TNVPanelTitre* FPanelTitre = nullptr;
  TNVCheckBox* FCBSepLvl = nullptr;
  TNVSkinListe* FListeFunc = nullptr;
  TTableAffTreeList* FArbre = nullptr;
  std::map<uint32_t, TLigneAffichage> FLignes;
  std::vector<String> FNomsNiveaux;
  bool FParNiveau = false;
};

// "Statistiques graphe".
class TPageGrapheStats : public TNVSkinPanel {
  NV_OBJET(TPageGrapheStats, TNVSkinPanel);

 public:
  TPageGrapheStats(TComponent* AOwner, IDataSourceListe* ASource, TStatistiquesCellules* AStats);
  ~TPageGrapheStats() override;

  void Actualiser();
  void Reinitialiser();
  bool AvecResultat() const;

  TNVPieGraph* PieGraph() const { return FPieGraph; }
  TNVComboBox* CBColonnes() const { return FCBColonnes; }
  TNVComboBox* CBCaptions() const { return FCBCaptions; }
  TNVLabel* LblValues() const { return FLblValues; }
  TNVSkinPanel* PanelRight() const { return FPanelRight; }
  // The rows of the value list: text and count, most frequent first.
  const std::vector<std::pair<String, int32_t>>& Valeurs() const { return FValeurs; }
  TAbstractInfoColonneBase* ColonneSource() const { return FColonneSource; }

  void CBColonnesChange(TObject* ASender);
  void CBCaptionsChange(TObject* ASender);
  // The label column takes the room the count column leaves, so the count stays in view.
  void ValueListResize(TObject* ASender);
  void PieGraphValueClick(TObject* ASender, TGraphValue* AValue, int X, int Y);

 private:
  void Dessiner();
  void ViderValeurs();
  bool InfosValeur(uint32_t ANumero, int32_t AColonne, TypeInfosCell& AInfos);
  bool SansCumul(uint32_t, TypeInfoCumul&) { return false; }

  IDataSourceListe* FSource;
  TStatistiquesCellules* FStats;
  TNVSkinPanel* FPanelLeft = nullptr;
  TNVPanelTitre* FPanelTitreLeft = nullptr;
  TNVComboBox* FCBColonnes = nullptr;
  TNVPieGraph* FPieGraph = nullptr;
  TNVSplitter* FSplitter = nullptr;
  TNVSkinPanel* FPanelRight = nullptr;
  TNVPanelTitre* FPanelTitreRight = nullptr;
  TNVComboBox* FCBCaptions = nullptr;
  TNVLabel* FLblValues = nullptr;
  TNVSkinListe* FValueList = nullptr;
  TTableAffTreeList* FArbreValeurs = nullptr;
  std::vector<std::pair<String, int32_t>> FValeurs;
  // The value list's article numbers and their rows in FValeurs.
  std::map<uint32_t, size_t> FNumerosValeurs;
  std::vector<TAbstractInfoColonneBase*> FColonnes;
  TAbstractInfoColonneBase* FColonneSource = nullptr;
  TAbstractInfoColonneBase* FColonneLibelle = nullptr;
  std::vector<TypeInfosCell> FCellulesLibelle;
  bool FDessinEnCours = false;

  friend class TColonneValeursStats;
};

// The window.
class TFormSkinListeStats : public forms::TComposantAvecInterfaces<TNVSkinForm, IFicheStats> {
  NV_OBJET(TFormSkinListeStats, TNVSkinForm);

 public:
  TFormSkinListeStats(TComponent* AOwner, IDataSourceListe* ASource);
  ~TFormSkinListeStats() override;

  // ---- IFicheStats
  void Actualiser() override;
  void Reinitialiser() override;
  void SignalerSelection() override;
  forms::TCustomForm* GetFiche() override { return this; }
  bool AvecResultat() override;

  // After the form's own handling of a maximise or a restore, the statistics are shown again.
  void Dispatch(forms::TMessage& AMessage) override;

  TNVPanelTitre* PanelTitre() const { return FPanelTitre; }
  String Titre() const;
  TNVPageControl* PageCtrlStats() const { return FPageCtrlStats; }
  forms::TTabSheet* TSFunc() const { return FTSFunc; }
  forms::TTabSheet* TSGraph() const { return FTSGraph; }
  TPageFonctionsStats* PageFonctions() const { return FFonctions; }
  TPageGrapheStats* PageGraphe() const { return FGraphe; }
  TStatistiquesCellules* Stats() const { return FStats.get(); }
  IToast* Toast() const { return FToast.get(); }

 private:
  void QuitterClick(TObject* ASender);

  RefPtr<IDataSourceListe> FSource;
  RefPtr<TStatistiquesCellules> FStats;
  TGenStatsObject* FSourceCalcul = nullptr;
  TNVPanelTitre* FPanelTitre = nullptr;
  TNVPageControl* FPageCtrlStats = nullptr;
  forms::TTabSheet* FTSFunc = nullptr;
  forms::TTabSheet* FTSGraph = nullptr;
  TPageFonctionsStats* FFonctions = nullptr;
  TPageGrapheStats* FGraphe = nullptr;
  RefPtr<IToast> FToast;
  bool FMaximisee = false;
};

// The application's statistics factory, registered by the list companions at start-up.
class TInstanciateurStatistiquesListe
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurStatistiquesListe> {
  NV_CLASSE(TInstanciateurStatistiquesListe, TObjetInterfacable);

 public:
  TInstanciateurStatistiquesListe() : TAvecInterfaces(true) {}
  RefPtr<IFicheStats> Instancier(forms::TControl* AControle, IDataSourceListe* ASource) override;
};
