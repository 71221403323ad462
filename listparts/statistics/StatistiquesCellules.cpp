/*
 * Turns the cells of a selection into two results: a table of minimum, maximum, sum, average and
 * count, and a list of labelled groups with a total and a colour. Calculer stores the level and
 * the cells, and CalculerGroupes then rebuilds everything from them. It files the computed kinds
 * in FTable, reads their extremes back to choose how coarse the groups are, then passes each cell
 * through Libelle and adds it to the group of that label. The table sorts itself at the first
 * reading after an addition.
 */
#include "listparts/statistics/StatistiquesCellules.h"

#include <algorithm>
#include <cmath>

#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"

namespace {

// The calendar fields of a value; all zero where the platform cannot decode it.
SYSTEMTIME ChampsStats(double AValeur) {
  SYSTEMTIME champs;
  if (!DecoderDateTime(AValeur, champs)) champs = SYSTEMTIME();
  return champs;
}

// The active and inactive forms of a framed tick count alike; for other states Libelle gives an
// empty label.
bool CocheCochee(TypeCocheSelec ACoche) {
  switch (ACoche) {
    case csCocheVerteAvecCadre:
    case csCocheGriseAvecCadre:
    case csCocheVerteInactiveAvecCadre:
    case csCocheGriseInactiveAvecCadre:
      return true;
    default:
      return false;
  }
}

// These kinds count towards the limit of distinct texts, but Libelle shortens only dwTexte to its
// first letter.
bool TypeTexteStats(TypeDrawCell AType) {
  return AType == dwTexte || AType == dwTel || AType == dwMail || AType == dwLink;
}

}  // namespace

// ---- The table

bool TXiStatsData::TypeCalcule(TypeDrawCell AType) {
  return AType == dwNombre || AType == dwDate || AType == dwTime || AType == dwDuree || AType == dwValTexte;
}

// Column, level and kind are read from the cell as received; only the row's own copy is put in its
// statistics form.
void TXiStatsData::Ajouter(const TypeInfosCell& ACellule) {
  TLigneData ligne;
  ligne.FColonne = ACellule.CellPos().X;
  ligne.FLevel = ACellule.Level;
  ligne.FType = ACellule.DrawCell();
  ligne.FValue = ACellule;
  ligne.FValue.ConvertToStat();
  FLignes.push_back(std::move(ligne));
  // The enumeration value is the index, so the array of 18 counters must cover every kind that can
  // be filed.
  ++FNombreParType[static_cast<size_t>(ACellule.DrawCell())];
  FTrie = false;
}

void TXiStatsData::Vider() {
  FNombreParType.fill(0);
  FLignes.clear();
  FTrie = true;
}

// Sorts on demand although const, since the rows and the flag are mutable. A reference or row
// pointer taken here does not survive a later Ajouter or Vider.
const std::vector<TLigneData>& TXiStatsData::Lignes() const {
  if (!FTrie) {
    // By kind, then column, then level; cells of one place keep their order.
    std::stable_sort(FLignes.begin(), FLignes.end(), [](const TLigneData& a, const TLigneData& b) {
      if (a.FValue.DrawCell() != b.FValue.DrawCell()) return a.FValue.DrawCell() < b.FValue.DrawCell();
      if (a.FValue.CellPos().X != b.FValue.CellPos().X) return a.FValue.CellPos().X < b.FValue.CellPos().X;
      return a.FValue.Level < b.FValue.Level;
    });
    FTrie = true;
  }
  return FLignes;
}

// Makes one pass over the sorted rows, keeping pointers to the smallest, largest and last row that
// match. The minimum and maximum are returned as those cells themselves, with their own format.
bool TXiStatsData::CalculerFonctions(TypeDrawCell AType, int32_t AColonne, int32_t ANiveau,
                                     TFuncResult& AResultat) const {
  // Set first, so that a False return still leaves five readable zeros.
  for (TypeInfosCell& r : AResultat) r = TypeInfosCell::CreateNombre(0, 0);
  if (!TypeCalcule(AType)) return false;
  const bool horaire = AType == dwTime || AType == dwDuree;
  double somme = 0;
  // Times and durations: hours and minutes of the fractions summed apart (seconds are not counted).
  int64_t heures = 0;
  int64_t minutes = 0;
  int64_t nombre = 0;
  const TLigneData* mini = nullptr;
  const TLigneData* maxi = nullptr;
  const TLigneData* derniere = nullptr;
  for (const TLigneData& ligne : Lignes()) {
    if (ligne.FValue.DrawCell() != AType) continue;
    // Column 0 is a column like the others: only a negative column means every column.
    if (AColonne >= 0 && ligne.FValue.CellPos().X != AColonne) continue;
    if (ANiveau >= 0 && ligne.FValue.Level != ANiveau) continue;
    const double v = ligne.FValue.Value();
    if (horaire) {
      const double entier = std::trunc(v);
      somme += entier;
      // Rounding to the millisecond keeps a fraction stored a hair too low from losing a minute. A
      // value of 1 day 06:30:45 adds 1 to somme, 6 to heures and 30 to minutes; the 45 seconds are
      // dropped.
      const int64_t ms = std::llround(std::fabs(v - entier) * 86400000.0);
      heures += ms / 3600000;
      minutes += (ms % 3600000) / 60000;
    } else {
      somme += v;
    }
    if (!mini) {
      mini = maxi = &ligne;
    } else {
      // Strict comparisons: among equal values the first row in sort order is kept.
      if (v < mini->FValue.Value()) mini = &ligne;
      if (v > maxi->FValue.Value()) maxi = &ligne;
    }
    derniere = &ligne;
    ++nombre;
  }
  AResultat[ftCnt] = TypeInfosCell::CreateNombre(static_cast<double>(nombre), 0);
  // Leaves before the division by nombre; the count is then 0.
  if (nombre == 0) return false;
  AResultat[ftMin] = mini->FValue;
  AResultat[ftMax] = maxi->FValue;
  // With 1 day 06:30 and 18:45, somme is 1, heures 24 and minutes 75, so the total is 1 + 1 +
  // 75/1440, that is 2 days 01:15.
  const double total = horaire ? somme + static_cast<double>(heures) / 24.0 + static_cast<double>(minutes) / 1440.0
                               : somme;
  const double moyenne = total / static_cast<double>(nombre);
  // The last matching row lends its date format, duration tool or suffix to the sum and the
  // average.
  const TypeInfosCell& d = derniere->FValue;
  switch (AType) {
    case dwNombre:
      AResultat[ftSum] = TypeInfosCell::CreateNombre(total, 2);
      AResultat[ftAvg] = TypeInfosCell::CreateNombre(moyenne, 2);
      break;
    case dwDate:
      // A sum of dates means nothing.
      AResultat[ftSum] = TypeInfosCell::CreateDate(0, d.DateFormat());
      AResultat[ftAvg] = TypeInfosCell::CreateDate(moyenne, d.DateFormat());
      break;
    // Clock times get a zero sum too; their total serves only for the average.
    case dwTime:
      AResultat[ftSum] = TypeInfosCell::CreateTime(0);
      AResultat[ftAvg] = TypeInfosCell::CreateTime(moyenne);
      break;
    case dwDuree:
      if (d.AvecFormatDuree()) {
        AResultat[ftSum] = TypeInfosCell::CreateDureeAvecFormat(total, d.IOutilDuree(), d.FormatDuree());
        AResultat[ftAvg] = TypeInfosCell::CreateDureeAvecFormat(moyenne, d.IOutilDuree(), d.FormatDuree());
      } else {
        AResultat[ftSum] = TypeInfosCell::CreateDuree(total, d.IOutilDuree());
        AResultat[ftAvg] = TypeInfosCell::CreateDuree(moyenne, d.IOutilDuree());
      }
      break;
    case dwValTexte:
      AResultat[ftSum] = TypeInfosCell::CreateValTexte(total, d.Suffix(), u"", 2);
      AResultat[ftAvg] = TypeInfosCell::CreateValTexte(moyenne, d.Suffix(), u"", 2);
      break;
    default:
      break;
  }
  return true;
}

// ---- The engine

void TStatistiquesCellules::Calculer(int32_t ANiveau, const std::vector<TypeInfosCell>& ACellules) {
  FNiveau = ANiveau;
  FCellules = ACellules;
  CalculerGroupes();
}

// The positions are indexes into FCellules, so both are emptied together.
void TStatistiquesCellules::Oublier() {
  FPositionsParLibelle.clear();
  FCellules.clear();
}

// The label is the key of the group: cells with equal labels are added together. An empty result
// sends the cell to the placeholder group.
String TStatistiquesCellules::Libelle(const TypeInfosCell& ACellule, bool APremiereLettre, double ALargeur,
                                      TGroupementDate ADate, TGroupementHeure AHeure) const {
  const String texte = ACellule.ToString(iceDefault);
  switch (ACellule.DrawCell()) {
    case dwTexte:
      return APremiereLettre && !texte.empty() ? texte.substr(0, 1) : texte;
    case dwNombre:
    case dwValTexte:
      if (ALargeur > 0) {
        // With a width of 10, the value 37 gives k = 3 and the label "30.0 < X < 40.0"; 40 itself
        // goes to the next range. Rounding down also puts -5 between -10 and 0.
        const double k = std::floor(ACellule.Value() / ALargeur);
        return Format(LoadResString(SStatsLibellePlage), {k * ALargeur, (k + 1) * ALargeur});
      }
      return texte;
    case dwDate: {
      if (ACellule.Value() <= 0) return String();
      const SYSTEMTIME c = ChampsStats(ACellule.Value());
      if (ADate == TGroupementDate::Annee) return IntToStr(c.wYear);
      // A date that could not be decoded has month 0, which would index before the start of the
      // names.
      if (ADate == TGroupementDate::Mois)
        return c.wMonth >= 1 && c.wMonth <= 12 ? ParametresDate().ShortMonthNames[c.wMonth - 1] : String();
      return IntToStr(c.wDay);
    }
    case dwTime: {
      const SYSTEMTIME c = ChampsStats(ACellule.Value());
      if (AHeure == TGroupementHeure::Heure) return IntToStr(c.wHour);
      if (AHeure == TGroupementHeure::Minute) return IntToStr(c.wMinute);
      return IntToStr(c.wSecond);
    }
    case dwCoche:
      return CocheCochee(ACellule.TypeCoche()) ? String(u"X") : String();
    default:
      return texte;
  }
}

void TStatistiquesCellules::CalculerGroupes() {
  FPositionsParLibelle.clear();
  FValeursGroupees.clear();
  FLibelles.clear();
  FTable.Vider();
  if (FCellules.empty()) return;

  // Cells of every level are filed here; the level is applied only when the table is read.
  for (const TypeInfosCell& c : FCellules)
    if (TXiStatsData::TypeCalcule(c.DrawCell())) FTable.Ajouter(c);

  // The first set mixes the values of all five computed kinds. The second stops at the limit,
  // since only reaching it matters.
  std::set<double> nombres;
  std::set<String> textes;
  for (const TypeInfosCell& c : FCellules) {
    if (!AuNiveau(c)) continue;
    if (TXiStatsData::TypeCalcule(c.DrawCell()))
      nombres.insert(c.Value());
    else if (TypeTexteStats(c.DrawCell()) && textes.size() < kTextesDistinctsMax)
      textes.insert(c.ToString(iceStat));
  }

  // The grouping of each kind, from the extremes of its cells at the level.
  double largeur = 0;
  TGroupementDate date = TGroupementDate::Jour;
  TGroupementHeure heure = TGroupementHeure::Seconde;
  for (int t = 0; t < NvEnumCount(static_cast<TypeDrawCell*>(nullptr)); ++t) {
    const auto type = static_cast<TypeDrawCell>(t);
    if (FTable.NombreParType(type) == 0) continue;
    TFuncResult r;
    if (!FTable.CalculerFonctions(type, -1, FNiveau, r)) continue;
    const double mini = r[ftMin].Value();
    const double maxi = r[ftMax].Value();
    switch (type) {
      case dwNombre:
      case dwValTexte: {
        const double distincts = static_cast<double>(nombres.size());
        largeur = 0;
        // Ranges need more than 30 distinct values, making up over half the cells. With 40 among
        // 60 cells, from 0 to 200, the width is 200 / 10 = 20; the maximum then opens an eleventh
        // range, 200 to 220.
        if (nombres.size() > kTextesDistinctsMax && distincts / FTable.NombreParType(type) > 0.5)
          largeur = (maxi - mini) / std::min(distincts, 10.0);
        break;
      }
      case dwDate: {
        const SYSTEMTIME a = ChampsStats(mini), b = ChampsStats(maxi);
        // From November 2021 to February 2022 the month gap is 2 + 12 - 11 = 3, so days are kept;
        // to March it is 4 and months are used. From 2019 to 2022 the gap is 3 years, so years are
        // used.
        const int ecartAnnees = b.wYear - a.wYear;
        if (ecartAnnees > 2)
          date = TGroupementDate::Annee;
        else if (b.wMonth + 12 * ecartAnnees - a.wMonth > 3)
          date = TGroupementDate::Mois;
        else
          date = TGroupementDate::Jour;
        break;
      }
      case dwTime: {
        const SYSTEMTIME a = ChampsStats(mini), b = ChampsStats(maxi);
        if (b.wHour - a.wHour > 2)
          heure = TGroupementHeure::Heure;
        else if (b.wMinute - a.wMinute > 2)
          heure = TGroupementHeure::Minute;
        else
          heure = TGroupementHeure::Seconde;
        break;
      }
      case dwDuree:
        // Durations beside times: the times go by hour.
        heure = TGroupementHeure::Heure;
        break;
      default:
        break;
    }
  }

  // The set cannot exceed the limit, so the test includes equality: exactly 30 distinct texts
  // already switch to first letters.
  const bool premiereLettre = textes.size() >= kTextesDistinctsMax;
  std::map<String, size_t> indexGroupes;
  std::vector<TGroupedValues> groupes;
  for (size_t j = 0; j < FCellules.size(); ++j) {
    const TypeInfosCell& c = FCellules[j];
    if (!AuNiveau(c) || c.DrawCell() == dwHtml) continue;
    // One entry per cell that is not blank, repeats included; these are not the group labels.
    if (const String exporte = Trim(c.ToString(iceStat)); !exporte.empty()) FLibelles.push_back(exporte);
    String libelle = Libelle(c, premiereLettre, largeur, date, heure);
    if (libelle.empty()) libelle = LoadResString(SStatsGroupeVide);
    const double montant = c.DrawCell() == dwNombre || c.DrawCell() == dwValTexte ? c.Value() : 1.0;
    // The index offered is the place the new group takes just below. These indexes hold only until
    // the sort.
    const auto [it, nouveau] = indexGroupes.try_emplace(libelle, groupes.size());
    if (nouveau) {
      TGroupedValues g;
      g.FCaption = libelle;
      g.FType = c.DrawCell();
      g.FValue = montant;
      groupes.push_back(std::move(g));
    } else {
      groupes[it->second].FValue += montant;
    }
    FPositionsParLibelle[libelle].insert(static_cast<int32_t>(j));
  }
  // The largest first; equal values keep the order of their first cell.
  std::stable_sort(groupes.begin(), groupes.end(),
                   [](const TGroupedValues& a, const TGroupedValues& b) { return b.FValue < a.FValue; });
  for (size_t i = 0; i < groupes.size(); ++i) groupes[i].FColor = kCouleursGroupes[i % kCouleursGroupes.size()];
  FValeursGroupees = std::move(groupes);
}
