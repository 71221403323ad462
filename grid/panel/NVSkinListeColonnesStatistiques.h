// The statistics source over a grid: the list-side answers the statistics
// forms ask of their data source (the displayed columns, the cells gathered
// for a column, the names of cells and of grouping levels, the marking of
// columns and cells on the grid). The panel makes one for its
// spreadsheet-and-statistics mode.
#pragma once

#include "grid/columns/StatistiquesListe.h"

class TNorvaneListe;
class TNVCustomSkinListe;

class TGenStatsObjectListe : public TGenStatsObject {
  NV_CLASSE(TGenStatsObjectListe, TGenStatsObject);

 public:
  // The grid is not owned; its panel, when it has one, gives the sort keys and the level buttons.
  explicit TGenStatsObjectListe(TNorvaneListe* AListe);

  bool ChargerColonne(TAbstractInfoColonneBase* AColonne) override;
  void GetColonnes(std::vector<TAbstractInfoColonneBase*>& AColonnes, String& ANomColonneTri1,
                   String& ANomColonneTri2) override;
  String NomCellule(const forms::TPoint& APos) override;
  TAbstractInfoColonneBase* GetColonne(int32_t AIndex) override;
  void GetNomsNiveaux(std::vector<String>& ANoms) override;
  void MarquerColonnes(TAbstractInfoColonneBase* AColonne, TAbstractInfoColonneBase* AColonneSurlignee) override;
  void MontrerCellules(const std::vector<forms::TPoint>& ACellules) override;

  // Outlines a cell, its column from the top of the grid and its row from its left edge.
  static void CadrerCellule(forms::TCanvas& ACanvas, const forms::TRect& ARect, forms::TColor ACouleurCadre);

 private:
  TNVCustomSkinListe* Panneau() const;

  TNorvaneListe* FListe;
};
