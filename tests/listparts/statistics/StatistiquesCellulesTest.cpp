// The statistics engine over cells built by hand: the ranges of numbers, the
// grouping of dates and times, first letters of many texts, the "<vide>"
// group, the colours by decreasing value, the five functions (times summed by
// hours and minutes, durations, a kind not computed, column 0 like any
// other), the level filter, and the engine attached to a list's source.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "foundation/texts/DateFormat.h"
#include "grid/panel/NVSkinListeColonnesStatistiques.h"
#include "listparts/statistics/StatistiquesCellules.h"
#include "platform/core/Format.h"

namespace {

// A cell placed at (col, row), at a level.
TypeInfosCell PlacerStats(TypeInfosCell c, int32_t col, int32_t row, int32_t niveau = 0) {
  // The rectangle is a filler shared by all the cells; the tests depend only on the grid point and
  // on the level.
  c.DefaultsProps(forms::TRect{0, 0, 10, 10}, forms::TPoint{col, row});
  c.Level = niveau;
  return c;
}

// The cells go down a single column from row 1, so the value at index i lands on row i + 1. The
// positions the engine reports are the indices from 0, not these rows.
std::vector<TypeInfosCell> NombresStats(const std::vector<double>& valeurs, int32_t col = 1) {
  std::vector<TypeInfosCell> r;
  for (size_t i = 0; i < valeurs.size(); ++i)
    r.push_back(PlacerStats(TypeInfosCell::CreateNombre(valeurs[i], 0), col, static_cast<int32_t>(i) + 1));
  return r;
}

// The result is a whole number of days, taken as a difference in milliseconds divided by the
// 86,400,000 of a day. In the braces that give day zero, the third field of SYSTEMTIME is the day
// of the week, so 30 is the day of the month.
double DateStats(int a, int m, int j) {
  SYSTEMTIME s;
  s.wYear = static_cast<uint16_t>(a);
  s.wMonth = static_cast<uint16_t>(m);
  s.wDay = static_cast<uint16_t>(j);
  // Days since 1899-12-30.
  return static_cast<double>(SystemTimeEnMs(s) - SystemTimeEnMs(SYSTEMTIME{1899, 12, 0, 30, 0, 0, 0, 0})) /
         86400000.0;
}

// A time is a fraction of a day: 08:00 is 28800 / 86400, about 0.333. The same helper makes
// durations, which use the same unit.
double HeureStats(int h, int m, int s = 0) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

// The captions come in the engine's own order, so comparing this vector with an expected one
// checks the sort as well as the names.
std::vector<String> LibellesGroupes(const TStatistiquesCellules& s) {
  std::vector<String> r;
  for (const TGroupedValues& g : s.GetValeursGroupees()) r.push_back(g.FCaption);
  return r;
}

// Returns null when no group has that caption, so the callers assert on it before they read the
// value. The pointer leads into the engine's own groups: use it before the next computation.
const TGroupedValues* GroupeStats(const TStatistiquesCellules& s, StringView libelle) {
  for (const TGroupedValues& g : s.GetValeursGroupees())
    if (g.FCaption == libelle) return &g;
  return nullptr;
}

}  // namespace

TEST(StatistiquesCellules, TrenteCinqValeursDistinctesFontDesPlagesDeDix) {
  // 3, 6, 9 ... 102 and 103: 35 distinct values, five of them twice: 40 cells.
  std::vector<double> valeurs{3, 103};
  // 3 and 103 stay at indices 0 and 1, which the position checks further down rely on. This loop
  // adds the 33 values from 6 to 102.
  for (int k = 0; k <= 32; ++k) valeurs.push_back(6 + 3 * k);
  // The repeats bring the count to 40 while the distinct values stay at 35. They also weigh on the
  // sums: the first range holds 3, 6, 9 and again 6 and 9, so 33 in all.
  for (double d : {6.0, 9.0, 12.0, 15.0, 18.0}) valeurs.push_back(d);
  ASSERT_EQ(valeurs.size(), 40u);
  RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
  s->Calculer(-1, NombresStats(valeurs));
  std::map<int, double> sommes;
  // The expected sums are worked out apart from the engine. The key is the tens: 99 goes to 9,
  // while 102 and 103 go to 10, which makes the keys 0 to 10 and so eleven ranges.
  for (double v : valeurs) sommes[static_cast<int>(std::floor(v / 10))] += v;
  ASSERT_EQ(s->GetValeursGroupees().size(), sommes.size());
  EXPECT_EQ(sommes.size(), 11u);
  for (const auto& [k, somme] : sommes) {
    // The caption is written with strict signs, yet the lower bound belongs to the range: 30 has
    // key 3 and is expected in "30.0 < X < 40.0", not in the range before it.
    const String libelle = Format(u"%.1f < X < %.1f", {k * 10.0, (k + 1) * 10.0});
    const TGroupedValues* g = GroupeStats(*s, libelle);
    ASSERT_NE(g, nullptr) << k;
    EXPECT_DOUBLE_EQ(g->FValue, somme) << k;
    EXPECT_EQ(g->FType, dwNombre);
  }
  // 3 in the first range, 103 in the last.
  const auto& positions = s->GetPositionsParLibelle();
  EXPECT_TRUE(positions.at(Format(u"%.1f < X < %.1f", {0.0, 10.0})).contains(0));
  EXPECT_TRUE(positions.at(Format(u"%.1f < X < %.1f", {100.0, 110.0})).contains(1));
  // Decreasing values, the palette in order, the eleventh group taking the first colour again.
  const auto& groupes = s->GetValeursGroupees();
  // Equal neighbours are accepted, so this checks the decreasing order without fixing how ties are
  // placed.
  for (size_t i = 1; i < groupes.size(); ++i) EXPECT_GE(groupes[i - 1].FValue, groupes[i].FValue);
  const forms::TColor palette[] = {0xC0DCC0, 0xFF6666, 0x66FFFF, 0x9966FF, 0x33CC99,
                                   0xFF9966, 0x66CCFF, 0xFFCC66, 0x6699FF, 0xFFFF66};
  for (size_t i = 0; i < groupes.size(); ++i) EXPECT_EQ(groupes[i].FColor, palette[i % 10]) << i;
  EXPECT_EQ(groupes[10].FColor, 0xC0DCC0u);
}

TEST(StatistiquesCellules, SansAssezDeValeursDistinctesChaqueValeurEstUnGroupe) {
  struct Cas {
    int cellules;
    int distinctes;
  };
  // 20 distinct among 40 (too few), 31 among 100 (ratio 0.31).
  for (const Cas& c : {Cas{40, 20}, Cas{100, 31}}) {
    std::vector<double> valeurs;
    // The modulo spreads the repeats evenly. With 40 cells and 20 values each occurs twice; with
    // 100 cells and 31 values, 100 to 106 occur four times and the others three times.
    for (int i = 0; i < c.cellules; ++i) valeurs.push_back(100 + i % c.distinctes);
    RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
    s->Calculer(-1, NombresStats(valeurs));
    ASSERT_EQ(static_cast<int>(s->GetValeursGroupees().size()), c.distinctes) << c.cellules;
    std::map<double, double> sommes;
    for (double v : valeurs) sommes[v] += v;
    for (const auto& [v, somme] : sommes) {
      // The caption of a single-value group is the default text of its cell, so it is built the
      // same way here instead of being spelt out. The group's value is the sum of its cells: 100
      // found twice gives 200.
      const TGroupedValues* g = GroupeStats(*s, TypeInfosCell::CreateNombre(v, 0).ToString(iceDefault));
      ASSERT_NE(g, nullptr) << v;
      EXPECT_DOUBLE_EQ(g->FValue, somme);
    }
  }
}

TEST(StatistiquesCellules, LesDatesVontParAnneeMoisOuJour) {
  // The month names are read from the date settings, so the expected captions follow whatever
  // language these are in.
  const TParametresDate& p = ParametresDate();
  struct Cas {
    std::vector<double> dates;
    std::vector<String> attendus;  // in decreasing counts
  };
  // The value of a date group is its number of cells, which sets the order: day 20 occurs twice
  // and comes before day 1. On equal counts the earlier date is expected first, as with 2023 and
  // 2025.
  const Cas cas[] = {
      // March 2021 to February 2025: by year.
      {{DateStats(2021, 3, 1), DateStats(2021, 5, 1), DateStats(2023, 1, 1), DateStats(2025, 2, 1)},
       {u"2021", u"2023", u"2025"}},
      // January to June: by month, the short month names.
      {{DateStats(2024, 1, 5), DateStats(2024, 1, 9), DateStats(2024, 6, 2)},
       {p.ShortMonthNames[0], p.ShortMonthNames[5]}},
      // The 1st to the 20th: by day.
      {{DateStats(2024, 3, 1), DateStats(2024, 3, 20), DateStats(2024, 3, 20)}, {u"20", u"1"}},
  };
  for (const Cas& c : cas) {
    std::vector<TypeInfosCell> cellules;
    for (size_t i = 0; i < c.dates.size(); ++i)
      cellules.push_back(PlacerStats(TypeInfosCell::CreateDate(c.dates[i], TypeDateTimeFormat{dfAnnee4Digits}), 1,
                                     static_cast<int32_t>(i) + 1));
    RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
    s->Calculer(-1, cellules);
    EXPECT_EQ(LibellesGroupes(*s), c.attendus);
  }
}

TEST(StatistiquesCellules, LesHeuresVontParHeureMinuteOuSeconde) {
  struct Cas {
    std::vector<double> heures;
    std::vector<String> attendus;
  };
  // The finest part that is needed gives the caption. In the first case the hours differ, 8 and
  // 17. In the last one the hour is the same and the minutes differ by 1 only, so the seconds 0
  // and 30 are used.
  const Cas cas[] = {
      {{HeureStats(8, 0), HeureStats(8, 10), HeureStats(17, 30)}, {u"8", u"17"}},
      // 40 - 0 is above 2: by minute.
      {{HeureStats(8, 0), HeureStats(8, 40), HeureStats(8, 40)}, {u"40", u"0"}},
      {{HeureStats(8, 0, 0), HeureStats(8, 1, 30)}, {u"0", u"30"}},
  };
  for (const Cas& c : cas) {
    std::vector<TypeInfosCell> cellules;
    for (size_t i = 0; i < c.heures.size(); ++i)
      cellules.push_back(PlacerStats(TypeInfosCell::CreateTime(c.heures[i]), 1, static_cast<int32_t>(i) + 1));
    RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
    s->Calculer(-1, cellules);
    EXPECT_EQ(LibellesGroupes(*s), c.attendus);
  }
  // With a duration beside them, times from 08:00 to 08:40 go by hour.
  RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
  s->Calculer(-1, {PlacerStats(TypeInfosCell::CreateTime(HeureStats(8, 0)), 1, 1),
                   PlacerStats(TypeInfosCell::CreateTime(HeureStats(8, 40)), 1, 2),
                   PlacerStats(TypeInfosCell::CreateDuree(HeureStats(2, 0), nullptr), 2, 1)});
  // Both times are counted under "8". In the second case above, 08:00 and 08:40 with no duration
  // beside them were split by minute into "40" and "0".
  const TGroupedValues* huit = GroupeStats(*s, u"8");
  ASSERT_NE(huit, nullptr);
  EXPECT_DOUBLE_EQ(huit->FValue, 2);
}

TEST(StatistiquesCellules, AuDelaDeTrenteTextesLaPremiereLettre) {
  auto mots = [](int n) {
    std::vector<TypeInfosCell> r;
    for (int i = 0; i < n; ++i) {
      // The letter cycles from a to e and the number keeps each word distinct: i = 7 gives
      // "cmot7". Thus 35 words make 35 distinct texts but five first letters, seven words for
      // each.
      const String mot = String(1, static_cast<char16_t>(u'a' + i % 5)) + Format(u"mot%d", {i});
      r.push_back(PlacerStats(TypeInfosCell::CreateStd(mot, forms::taLeftJustify, u""), 1, i + 1));
    }
    return r;
  };
  RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
  s->Calculer(-1, mots(35));
  EXPECT_EQ(LibellesGroupes(*s), (std::vector<String>{u"a", u"b", u"c", u"d", u"e"}));
  EXPECT_EQ(GroupeStats(*s, u"a")->FValue, 7);
  // The same engine is used again on purpose: the 29 groups must replace the five letters of the
  // first computation, not add to them.
  s->Calculer(-1, mots(29));
  EXPECT_EQ(s->GetValeursGroupees().size(), 29u);
  EXPECT_EQ(s->GetLibelles().size(), 29u);
}

TEST(StatistiquesCellules, TexteVideDateZeroEtCocheVideVontDansVide) {
  RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
  s->Calculer(-1, {PlacerStats(TypeInfosCell::CreateStd(u"", forms::taLeftJustify, u""), 1, 1),
                   PlacerStats(TypeInfosCell::CreateStd(u"", forms::taLeftJustify, u""), 1, 2),
                   PlacerStats(TypeInfosCell::CreateDate(0, TypeDateTimeFormat{dfAnnee4Digits}), 2, 1),
                   PlacerStats(TypeInfosCell::CreateCoche(csCocheVideAvecCadre, false), 3, 1),
                   PlacerStats(TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, false), 3, 2),
                   PlacerStats(TypeInfosCell::CreateCoche(csCocheGriseInactiveAvecCadre, false), 3, 3)});
  // Four cells of three kinds share this group: two empty texts, the date 0 and the empty tick
  // box, at indices 0 to 3. The green and the grey inactive ticks both count as ticked, under "X".
  const TGroupedValues* vide = GroupeStats(*s, u"<vide>");
  ASSERT_NE(vide, nullptr);
  EXPECT_EQ(vide->FValue, 4);
  EXPECT_EQ(s->GetPositionsParLibelle().at(u"<vide>"), (std::set<int32_t>{0, 1, 2, 3}));
  const TGroupedValues* cochees = GroupeStats(*s, u"X");
  ASSERT_NE(cochees, nullptr);
  EXPECT_EQ(cochees->FValue, 2);
}

TEST(StatistiquesCellules, FonctionsDesHeuresDesDureesEtDesNombres) {
  TXiStatsData t;
  t.Ajouter(PlacerStats(TypeInfosCell::CreateTime(HeureStats(10, 30)), 1, 1));
  t.Ajouter(PlacerStats(TypeInfosCell::CreateTime(HeureStats(11, 45)), 1, 2));
  t.Ajouter(PlacerStats(TypeInfosCell::CreateDuree(HeureStats(10, 30), nullptr), 2, 1));
  t.Ajouter(PlacerStats(TypeInfosCell::CreateDuree(HeureStats(11, 45), nullptr), 2, 2));
  TFuncResult r;
  // The two -1 stand for any column and any level. The mean of 10:30 and 11:45 is half of 22:15,
  // hence 11:07:30.
  ASSERT_TRUE(t.CalculerFonctions(dwTime, -1, -1, r));
  EXPECT_NEAR(r[ftAvg].Value(), HeureStats(11, 7, 30), 1e-9);
  EXPECT_EQ(r[ftAvg].DrawCell(), dwTime);
  EXPECT_EQ(r[ftSum].DrawCell(), dwTime);
  // A sum of times keeps its kind but leaves Value() at 0, unlike the sum of durations below,
  // whose Value() is 22:15 as a fraction of a day.
  EXPECT_EQ(r[ftSum].Value(), 0);
  EXPECT_NEAR(r[ftMin].Value(), HeureStats(10, 30), 1e-9);
  // The minimum and the maximum also carry the position of the cell they come from, here rows 1
  // and 2.
  EXPECT_EQ(r[ftMin].CellPos().Y, 1);
  EXPECT_EQ(r[ftMax].CellPos().Y, 2);
  EXPECT_EQ(r[ftCnt].Value(), 2);
  ASSERT_TRUE(t.CalculerFonctions(dwDuree, -1, -1, r));
  EXPECT_EQ(r[ftSum].DrawCell(), dwDuree);
  EXPECT_NEAR(r[ftSum].Value(), HeureStats(22, 15), 1e-9);
  EXPECT_EQ(r[ftSum].ToString(iceDefault), DureeEnHeuresMinutes(HeureStats(22, 15)));
  // Kinds that are not computed, and a kind without rows.
  for (TypeDrawCell k : {dwTexte, dwCoche, dwHtml, dwTotal}) EXPECT_FALSE(t.CalculerFonctions(k, -1, -1, r)) << k;
  EXPECT_FALSE(t.CalculerFonctions(dwNombre, -1, -1, r));
  // The same result object held a count of 2 after the durations, so a call that returns false
  // must not leave the earlier figures in it.
  EXPECT_EQ(r[ftCnt].Value(), 0);
}

TEST(StatistiquesCellules, LaColonneZeroEstUneColonneCommeLesAutres) {
  TXiStatsData t;
  t.Ajouter(PlacerStats(TypeInfosCell::CreateNombre(5, 0), 0, 1, 1));
  t.Ajouter(PlacerStats(TypeInfosCell::CreateNombre(7, 0), 0, 2, 2));
  t.Ajouter(PlacerStats(TypeInfosCell::CreateNombre(100, 0), 1, 1, 1));
  struct Cas {
    int32_t colonne, niveau;
    double somme, nombre;
  };
  // Only -1 lifts a filter; 0 is a real column. Column 0 holds 5 and 7, so 12. Level 1 over all
  // columns takes 5 and 100, so 105. Column 0 at level 2 leaves the 7 alone.
  for (const Cas& c : {Cas{0, -1, 12, 2}, Cas{1, -1, 100, 1}, Cas{-1, -1, 112, 3}, Cas{-1, 1, 105, 2},
                       Cas{0, 2, 7, 1}}) {
    TFuncResult r;
    ASSERT_TRUE(t.CalculerFonctions(dwNombre, c.colonne, c.niveau, r)) << c.colonne << "," << c.niveau;
    EXPECT_DOUBLE_EQ(r[ftSum].Value(), c.somme) << c.colonne << "," << c.niveau;
    EXPECT_EQ(r[ftCnt].Value(), c.nombre);
    EXPECT_EQ(r[ftSum].Precision(), 2);
  }
  TFuncResult r;
  EXPECT_FALSE(t.CalculerFonctions(dwNombre, 2, -1, r));
}

TEST(StatistiquesCellules, LeNiveauFiltreLesGroupesPasLaTable) {
  RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
  // The first argument keeps level 1 for the groups, so the 9 at level 2 makes no group. The table
  // of statistics still takes both cells.
  s->Calculer(1, {PlacerStats(TypeInfosCell::CreateNombre(5, 0), 1, 1, 1),
                  PlacerStats(TypeInfosCell::CreateNombre(9, 0), 1, 2, 2)});
  EXPECT_EQ(LibellesGroupes(*s), std::vector<String>{u"5"});
  EXPECT_EQ(s->GetTableStats().NombreParType(dwNombre), 2);
  EXPECT_EQ(s->GetTableStats().Lignes().size(), 2u);
}

TEST(StatistiquesCellules, LeMoteurAttacheALaSourceCalculeEtOublie) {
  RefPtr<TStatistiquesCellules> s = New<TStatistiquesCellules>();
  RefPtr<TGenStatsObjectListe> source = New<TGenStatsObjectListe>(nullptr);
  source->AttacherCalcul(s.get());
  // Handing cells to the source is enough to make the attached engine compute; Calculer is not
  // called here. The two 4s add up to 8 and so come before the single 6.
  source->SetCellules(-1, NombresStats({4, 4, 6}));
  ASSERT_EQ(s->GetCellules().size(), 3u);
  EXPECT_EQ(LibellesGroupes(*s), (std::vector<String>{u"4", u"6"}));
  EXPECT_EQ(GroupeStats(*s, u"4")->FValue, 8);
  source->Vider();
  // The cells and their positions go; the groups stay until the next computation.
  EXPECT_TRUE(s->GetCellules().empty());
  EXPECT_TRUE(s->GetPositionsParLibelle().empty());
  EXPECT_EQ(s->GetValeursGroupees().size(), 2u);
  // An empty set of cells is a computation like any other: it clears the groups that Vider had
  // left in place.
  source->SetCellules(-1, {});
  EXPECT_TRUE(s->GetValeursGroupees().empty());
  EXPECT_TRUE(s->GetTableStats().Vide());
  source->AttacherCalcul(nullptr);
}
