/*
 * Finds the row that best answers a text typed over a column. The typed text is folded and read
 * back as a typed cell, then the cells of the range are scanned by the rule of the column's kind:
 * by value, by day, by value and suffix, or by text. Each rule files candidates with a method,
 * weight, distance and depth. If none has weight 4, a second pass looks for a cell text starting
 * with the typed one, and failing any candidate the last cell passed serves. Choisir then picks
 * one. The value rules count on ascending cells, since they stop at the first larger one.
 */
#include "grid/input/ParseurListe.h"

#include <cmath>

#include "foundation/texts/Chaine.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "platform/locale/Locale.h"

namespace {

// The candidates of one search: at most one per method, in the order they came.
class TCandidatsParseur {
 public:
  // Keeps a reference, not a copy: the cells must outlive this object.
  explicit TCandidatsParseur(const std::vector<TypeInfosCell>& ACellules) : FCellules(ACellules) {}

  // APosition must be a valid index of the cells, as it is used unchecked. The sign of ADistance
  // is dropped here, so AAvant alone tells that the cell lies after the typed text.
  void AjouterCandidat(TypeMethodeParseur AMethode, uint8_t APonderation, int32_t APosition, double ADistance,
                       int32_t AProfondeur, bool AAvant) {
    const double distance = std::fabs(ADistance);
    const TypeDrawCell genre = FCellules[static_cast<size_t>(APosition)].DrawCell();
    for (TMatchParse& c : FListe) {
      if (c.Methode != AMethode) continue;
      // The deeper one wins, then the nearer, then one that sorts after the typed text.
      const bool meilleur = AProfondeur > c.Profondeur ||
                            (AProfondeur == c.Profondeur && distance < c.Distance) ||
                            (AProfondeur == c.Profondeur && distance == c.Distance && !c.Avant);
      if (meilleur) {
        c.Distance = distance;
        c.Profondeur = AProfondeur;
        c.Avant = AAvant;
        c.Index = APosition;
        c.TypeCell = genre;
      }
      return;
    }
    FListe.push_back(TMatchParse{AMethode, APonderation, APosition, distance, AProfondeur, AAvant, genre});
  }

  // True on a start; with AOrdinal, the nearest text by its first differing character is a candidate.
  bool ComparerTexteParseur(int32_t APosition, StringView ATexteCellule, StringView ATape, uint8_t APonderation,
                            bool AOrdinal) {
    // An empty text on either side matches nothing; without this test an empty typed text would
    // start every cell.
    if (ATexteCellule.empty() || ATape.empty()) return false;
    if (ATexteCellule.size() >= ATape.size() && ATexteCellule.substr(0, ATape.size()) == ATape) {
      AjouterCandidat(apStartsWith, 4, APosition, 0, 0, false);
      return true;
    }
    if (!AOrdinal) return false;
    for (size_t i = 0; i < ATexteCellule.size() && i < ATape.size(); ++i) {
      if (ATexteCellule[i] == ATape[i]) continue;
      // Typed "mart" against "mars" differs at index 3: distance -1, depth 4, not after. A later
      // "maru" has the same depth and distance 1 but sorts after, so it takes the place of "mars".
      const double distance = static_cast<double>(ATexteCellule[i]) - static_cast<double>(ATape[i]);
      AjouterCandidat(apOrd, APonderation, APosition, distance, static_cast<int32_t>(i + 1), distance > 0);
      return false;
    }
    // A cell text that is a proper prefix of the typed text is no candidate.
    return false;
  }

  bool AvecPonderation4() const {
    for (const TMatchParse& c : FListe)
      if (c.Ponderation == 4) return true;
    return false;
  }
  bool Vide() const { return FListe.empty(); }

  // Starts from weight 0 and distance 2n for n cells, so that even the apPire candidate, at
  // distance n, replaces it. Without candidates the caller's record comes back with only those two
  // fields changed.
  TMatchParse Choisir(TMatchParse AResultat, size_t ANombreCellules) const {
    AResultat.Ponderation = 0;
    AResultat.Distance = 2.0 * static_cast<double>(ANombreCellules);
    for (const TMatchParse& c : FListe) {
      // Tested against the current choice in filing order, so that order can change the result.
      // The last test lets a heavier candidate win from farther away: with 3 cells the start
      // distance is 6, yet a weight 3 candidate at distance 108 still replaces it.
      const bool remplacer = AResultat.Distance > c.Distance ||
                             (AResultat.Profondeur > 0 && AResultat.Profondeur < c.Profondeur) ||
                             (AResultat.Distance == c.Distance && !AResultat.Avant && !c.Avant) ||
                             (AResultat.Distance != c.Distance && AResultat.Ponderation < c.Ponderation);
      if (remplacer) AResultat = c;
    }
    return AResultat;
  }

 private:
  const std::vector<TypeInfosCell>& FCellules;
  std::vector<TMatchParse> FListe;
};

bool EstGenreValeurParseur(TypeDrawCell AGenre) {
  return AGenre == dwNombre || AGenre == dwTime || AGenre == dwDuree || AGenre == dwValTexte;
}

// A date from its fields, 0 when they make no valid date.
double EncoderDateParseur(uint16_t AAnnee, uint16_t AMois, uint16_t AJour) {
  SYSTEMTIME champs;
  champs.wYear = AAnnee;
  champs.wMonth = AMois;
  champs.wDay = AJour;
  try {
    const int64_t ms = SystemTimeEnMs(champs);
    // Calendars that roll an invalid day over are refused too.
    const SYSTEMTIME relu = MsEnSystemTime(ms);
    if (relu.wYear != AAnnee || relu.wMonth != AMois || relu.wDay != AJour) return 0;
    // Only the whole day is kept, because the search compares it with the floored cell values.
    return std::floor(static_cast<double>(UtcMsEnDateTime(ms, true)));
  } catch (const Exception&) {
    return 0;
  }
}

// The date a partial typed date stands for: the missing month or year from the reference.
double DateCibleParseur(StringView ATape, const std::vector<TypeInfosCell>& ACellules, int32_t APremier,
                        int32_t ADernier, double ADefaut) {
  uint16_t annee = 0, mois = 0, jour = 0;
  if (!DecoderDateSaisie(ATape, annee, mois, jour)) return ADefaut;
  // Today serves as reference unless the range holds a date cell above zero; the first such cell
  // wins. With day 15 alone decoded and a first date in March 2024, the target is 15 March 2024.
  double reference = std::floor(static_cast<double>(UtcMsEnDateTime(MaintenantUtcMs(), false)));
  for (int32_t i = APremier; i <= ADernier; ++i) {
    const TypeInfosCell& c = ACellules[static_cast<size_t>(i)];
    if (c.DrawCell() == dwDate && c.Value() > 0) {
      reference = c.Value();
      break;
    }
  }
  SYSTEMTIME champs;
  if (!DecoderDateTime(TDateTime(reference), champs)) return 0;
  if (mois == 0) mois = champs.wMonth;
  if (annee == 0) annee = champs.wYear;
  return EncoderDateParseur(annee, mois, jour);
}

}  // namespace

TMatchParse RechercherLigneParseur(StringView ATexte, const std::vector<TypeInfosCell>& ACellules, int32_t APremier,
                                   int32_t ADernier, TypeDrawCell AGenre) {
  TMatchParse resultat;
  // Text comparison is exact, character by character, so the typed text is folded to lower case
  // without accents first. The length limit applies to the folded text.
  String tape = SupprimerAccents(LowerCaseLocale(ATexte));
  if (tape.size() > kLongueurMaxRechercheParseur) tape.resize(kLongueurMaxRechercheParseur);
  const int32_t nombre = static_cast<int32_t>(ACellules.size());
  if (APremier < 0) APremier = 0;
  if (ADernier >= nombre) ADernier = nombre - 1;
  // Nothing typed, or nothing to search: no row.
  if (tape.empty() || APremier > ADernier) return resultat;

  const TypeInfosCell saisie = TypeInfosCell::CreateFromText(tape);
  const TypeDrawCell genreTape = saisie.DrawCell();
  const bool tapeEstValeur = EstGenreValeurParseur(genreTape);
  const double valeurTapee = saisie.Value();
  double dateCible = valeurTapee;
  if (AGenre == dwDate) dateCible = DateCibleParseur(tape, ACellules, APremier, ADernier, valeurTapee);

  TCandidatsParseur candidats(ACellules);
  int32_t derniereEnDessous = -1;
  for (int32_t i = APremier; i <= ADernier; ++i) {
    const TypeInfosCell& cellule = ACellules[static_cast<size_t>(i)];
    const double valeur = cellule.Value();
    bool arret = false;
    switch (AGenre) {
      case dwNombre:
      case dwTime:
      case dwDuree:
        if (valeur == valeurTapee) {
          candidats.AjouterCandidat(apValeur, 4, i, 0, 0, false);
          arret = true;
        } else if (valeur > valeurTapee) {
          // Reached only when no equal value came before, so this is the nearest value above the
          // typed one.
          if (candidats.Vide()) candidats.AjouterCandidat(apValeurPresque, 3, i, valeur - valeurTapee, 0, true);
          arret = true;
        } else if (tapeEstValeur) {
          derniereEnDessous = i;
        }
        break;
      case dwDate: {
        const double jour = std::floor(valeur);
        if (jour == dateCible) {
          candidats.AjouterCandidat(apValeur, 4, i, 0, 0, false);
          arret = true;
        } else if (jour > dateCible) {
          candidats.AjouterCandidat(apValeurPresque, 3, i, jour - dateCible, 0, true);
          arret = true;
        }
        break;
      }
      case dwValTexte:
        if (valeur == valeurTapee) {
          if (saisie.Suffix().empty()) {
            candidats.AjouterCandidat(apValeur, 4, i, 0, 0, false);
            arret = true;
          } else {
            // Equal value but a typed suffix: the scan stops only if the cell's suffix starts with
            // it. Otherwise the suffix may be filed as a near one and the next cells are tried.
            arret = candidats.ComparerTexteParseur(i, cellule.Suffix(), saisie.Suffix(), 4, true);
          }
        } else if (valeur > valeurTapee) {
          // A near suffix on an equal value outranks a larger value. With 5 and suffix "kg" typed,
          // a cell 5 "g" is filed, and a following 6 "kg" ends the scan without being filed.
          if (candidats.Vide()) candidats.AjouterCandidat(apValeurTextePresque, 3, i, valeur - valeurTapee, 0, true);
          arret = true;
        } else if (tapeEstValeur) {
          derniereEnDessous = i;
        }
        break;
      default:
        arret = candidats.ComparerTexteParseur(i, cellule.ToString(iceParseur), tape, 4, true);
        break;
    }
    if (arret) break;
    // Also covers the kinds whose case does not set it, such as dates and texts, provided the cell
    // has the kind read from the typed text.
    if (cellule.DrawCell() == genreTape) derniereEnDessous = i;
  }

  // Typing "12" over 5, 120, 130 files 120 as nearest at distance 108, weight 3. If the search
  // text of 120 starts with "12", this pass files it again at distance 0 and weight 4.
  if (!candidats.AvecPonderation4())
    for (int32_t i = APremier; i <= ADernier; ++i)
      if (candidats.ComparerTexteParseur(i, ACellules[static_cast<size_t>(i)].ToString(iceParseur), tape, 4, false))
        break;

  // Typing 50 over 10, 20, 30 gives no equal or larger value; unless a text starts with "50", the
  // last row, index 2, is filed at distance 3.
  if (candidats.Vide() && derniereEnDessous >= 0)
    candidats.AjouterCandidat(apPire, 1, derniereEnDessous, static_cast<double>(nombre), 0, true);

  return candidats.Choisir(resultat, ACellules.size());
}
