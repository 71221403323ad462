// The statistics of a list's selected cells: the cells are filed by kind,
// column and level in a small table that computes the five functions
// (minimum, maximum, sum, average, count) of a kind, a column and a level;
// and they are sorted into labelled groups (a value, a numeric range, a
// year, month or day, an hour, minute or second, a ticked check, a first
// letter, or "<vide>") with a total and a colour each, for the pie graph.
// The engine attaches itself to the list's statistics source, which hands it
// the cells of each completed selection.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "grid/columns/StatistiquesListe.h"
#include "grid/core/TypeInfosCell.h"

NV_RESOURCESTRING(SStatsGroupeVide, u"<vide>");
NV_RESOURCESTRING(SStatsLibellePlage, u"%.1f < X < %.1f");

NV_ENUM(TFuncType, ftMin, ftMax, ftSum, ftAvg, ftCnt);
// The five results of a kind, a column and a level, each a cell ready to paint.
using TFuncResult = std::array<TypeInfosCell, 5>;

struct TGroupedValues {
  String FCaption;
  // The count of the group's cells, or the total of their values for numbers.
  double FValue = 0;
  forms::TColor FColor = 0;
  // The kind of the cell that opened the group.
  TypeDrawCell FType = dwDefault;
};

struct TLigneData {
  int32_t FChampTri = 0;
  int32_t FColonne = 0;
  int32_t FLevel = 0;
  TypeDrawCell FType = dwDefault;
  // The cell in its statistics form.
  TypeInfosCell FValue;
};

// The recorded cells of the five computed kinds, ordered by kind, column and level.
class TXiStatsData {
 public:
  void Ajouter(const TypeInfosCell& ACellule);
  void Vider();
  int32_t NombreParType(TypeDrawCell AType) const { return FNombreParType[static_cast<size_t>(AType)]; }
  const std::vector<TLigneData>& Lignes() const;
  bool Vide() const { return FLignes.empty(); }
  // The five functions over the rows of that kind, of that column (every column below 0) and of
  // that level (every level below 0); False for a kind that is not computed or without any row.
  bool CalculerFonctions(TypeDrawCell AType, int32_t AColonne, int32_t ANiveau, TFuncResult& AResultat) const;

  // Whether the cells of a kind are computed (numbers, dates, times, durations, values with text).
  static bool TypeCalcule(TypeDrawCell AType);

 private:
  mutable std::vector<TLigneData> FLignes;
  mutable bool FTrie = true;
  std::array<int32_t, 18> FNombreParType{};
};

// The engine: the cells of the last selection, their groups and the table of their functions.
class TStatistiquesCellules : public TAvecInterfaces<TObjetInterfacable, ICalculStatistiques> {
  NV_CLASSE(TStatistiquesCellules, TObjetInterfacable);

 public:
  // The palette of the groups, blue-green-red, by decreasing value; the eleventh takes the first again.
  static constexpr std::array<forms::TColor, 10> kCouleursGroupes{0xC0DCC0, 0xFF6666, 0x66FFFF, 0x9966FF, 0x33CC99,
                                                                  0xFF9966, 0x66CCFF, 0xFFCC66, 0x6699FF, 0xFFFF66};
  // Beyond this many distinct texts, texts are grouped by their first letter.
  static constexpr size_t kTextesDistinctsMax = 30;

  TStatistiquesCellules() : TAvecInterfaces(true) {}

  // ---- ICalculStatistiques
  // Keeps the level and the cells, then computes the table and the groups again.
  void Calculer(int32_t ANiveau, const std::vector<TypeInfosCell>& ACellules) override;
  // The cells and their positions by label go; the groups and the table stay until the next computation.
  void Oublier() override;

  // Keeps the cells without computing (the cells of a column chosen on the graph page).
  void SetCellules(const std::vector<TypeInfosCell>& ACellules) { FCellules = ACellules; }

  const std::vector<String>& GetLibelles() const { return FLibelles; }
  const TXiStatsData& GetTableStats() const { return FTable; }
  const std::vector<TGroupedValues>& GetValeursGroupees() const { return FValeursGroupees; }
  const std::vector<TypeInfosCell>& GetCellules() const { return FCellules; }
  const std::map<String, std::set<int32_t>>& GetPositionsParLibelle() const { return FPositionsParLibelle; }
  int32_t Niveau() const { return FNiveau; }

 private:
  enum class TGroupementDate : uint8_t { Annee, Mois, Jour };
  enum class TGroupementHeure : uint8_t { Heure, Minute, Seconde };

  void CalculerGroupes();
  bool AuNiveau(const TypeInfosCell& ACellule) const { return FNiveau < 0 || ACellule.Level == FNiveau; }
  String Libelle(const TypeInfosCell& ACellule, bool APremiereLettre, double ALargeur, TGroupementDate ADate,
                 TGroupementHeure AHeure) const;

  std::vector<TypeInfosCell> FCellules;
  std::map<String, std::set<int32_t>> FPositionsParLibelle;
  std::vector<String> FLibelles;
  TXiStatsData FTable;
  std::vector<TGroupedValues> FValeursGroupees;
  int32_t FNiveau = -1;
};
