// The type-ahead matcher over the cells of one column: by text (a start, then
// the nearest text by its first differing character), by value for numbers
// and dates, the fallback on the last smaller row, and the cut of the typed text.

#include "grid/input/ParseurListe.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/texts/Horloges.h"

namespace {

// Text cells as the grid collects them for the search: one fixed row first, then the data rows.
std::vector<TypeInfosCell> CellulesTexteParseur(std::initializer_list<const char16_t*> textes) {
  std::vector<TypeInfosCell> cellules{TypeInfosCell::CreateStd(u"nom", forms::taLeftJustify, u"")};
  for (const char16_t* t : textes) {
    cellules.push_back(TypeInfosCell::CreateStd(t, forms::taLeftJustify, u""));
    cellules.back().ConvertToParseur();
  }
  return cellules;
}

std::vector<TypeInfosCell> CellulesNombreParseur(std::initializer_list<double> valeurs) {
  std::vector<TypeInfosCell> cellules{TypeInfosCell::CreateStd(u"montant", forms::taLeftJustify, u"")};
  for (double v : valeurs) cellules.push_back(TypeInfosCell::CreateNombre(v, 0));
  return cellules;
}

double DateParseurEssai(uint16_t annee, uint16_t mois, uint16_t jour) {
  SYSTEMTIME champs;
  champs.wYear = annee;
  champs.wMonth = mois;
  champs.wDay = jour;
  return std::floor(static_cast<double>(UtcMsEnDateTime(SystemTimeEnMs(champs), true)));
}

}  // namespace

TEST(ParseurListe, TexteParDebutPuisParPremierCaractereDifferent) {
  struct Cas {
    const char16_t* tape;
    std::vector<TypeInfosCell> cellules;
    TypeMethodeParseur methode;
    int32_t index;
    double distance;
    int32_t profondeur;
    bool avant;
  };
  const Cas cas[] = {
      // Typed in capitals: the search compares in lower case; the start wins over the nearer texts.
      {u"DUR", CellulesTexteParseur({u"Dupont", u"Durand", u"Dutour"}), apStartsWith, 2, 0, 0, false},
      {u"dur", CellulesTexteParseur({u"dupont", u"durand", u"dutour"}), apStartsWith, 2, 0, 0, false},
      // No start: the deepest difference, then the nearest code; "e" differs at depth 1 only.
      {u"dz", CellulesTexteParseur({u"da", u"dy", u"e"}), apOrd, 2, 1, 2, false},
      // The typed text sorts before the cell: Avant.
      {u"db", CellulesTexteParseur({u"dd", u"x"}), apOrd, 1, 2, 2, true},
      // Diacritics typed or shown do not count.
      {u"Éle", CellulesTexteParseur({u"abc", u"élève"}), apStartsWith, 2, 0, 0, false},
  };
  for (const Cas& c : cas) {
    const TMatchParse r = RechercherLigneParseur(c.tape, c.cellules, 1, static_cast<int32_t>(c.cellules.size()) - 1,
                                                 dwTexte);
    SCOPED_TRACE(ToUtf8(c.tape));
    EXPECT_EQ(r.Methode, c.methode);
    EXPECT_EQ(r.Index, c.index);
    EXPECT_DOUBLE_EQ(r.Distance, c.distance);
    EXPECT_EQ(r.Profondeur, c.profondeur);
    EXPECT_EQ(r.Avant, c.avant);
    EXPECT_EQ(r.TypeCell, dwTexte);
  }
}

TEST(ParseurListe, NombresParValeurEgalePuisSuperieurePuisRepli) {
  const std::vector<TypeInfosCell> cellules = CellulesNombreParseur({10, 20, 30});
  struct Cas {
    const char16_t* tape;
    TypeMethodeParseur methode;
    int32_t index;
    double distance;
    uint8_t ponderation;
  };
  const Cas cas[] = {
      {u"25", apValeurPresque, 3, 5, 3},
      {u"20", apValeur, 2, 0, 4},
      {u"5", apValeurPresque, 1, 5, 3},
      // Beyond every value: the last smaller row, at a distance of the number of cells.
      {u"40", apPire, 3, 4, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    const TMatchParse r = RechercherLigneParseur(c.tape, cellules, 1, 3, dwNombre);
    EXPECT_EQ(r.Methode, c.methode);
    EXPECT_EQ(r.Index, c.index);
    EXPECT_DOUBLE_EQ(r.Distance, c.distance);
    EXPECT_EQ(r.Ponderation, c.ponderation);
    EXPECT_EQ(r.TypeCell, dwNombre);
  }
  // A cell whose text starts with the typed one wins over the next greater value by its distance.
  const std::vector<TypeInfosCell> textes = CellulesNombreParseur({10, 400, 30});
  const TMatchParse r = RechercherLigneParseur(u"40", textes, 1, 3, dwNombre);
  EXPECT_EQ(r.Index, 2);
  EXPECT_EQ(r.Methode, apStartsWith);
  EXPECT_EQ(r.Ponderation, 4);
  EXPECT_DOUBLE_EQ(r.Distance, 0);
}

TEST(ParseurListe, SeulsLesVingtPremiersCaracteresComptent) {
  const std::vector<TypeInfosCell> cellules =
      CellulesTexteParseur({u"aaa", u"abcdefghijklmnopqrst", u"abcdefghijklmnopqrsz"});
  // The 21st character and those after it are dropped: the 20 first start the second cell.
  TMatchParse r = RechercherLigneParseur(u"abcdefghijklmnopqrstXYZ", cellules, 1, 3, dwTexte);
  EXPECT_EQ(r.Methode, apStartsWith);
  EXPECT_EQ(r.Index, 2);
  // With 20 characters that differ at the 20th, the nearest text is at depth 20.
  r = RechercherLigneParseur(u"abcdefghijklmnopqrsuXYZ", cellules, 1, 3, dwTexte);
  EXPECT_EQ(r.Methode, apOrd);
  EXPECT_EQ(r.Profondeur, 20);
}

TEST(ParseurListe, RienSansTexteNiCelluleNiPlage) {
  const std::vector<TypeInfosCell> cellules = CellulesTexteParseur({u"", u"abc"});
  // An empty cell never matches by text: only the fallback on the last row of the typed kind.
  TMatchParse r = RechercherLigneParseur(u"x", CellulesTexteParseur({u""}), 1, 1, dwTexte);
  EXPECT_EQ(r.Index, 1);
  EXPECT_EQ(r.Methode, apPire);
  EXPECT_EQ(r.Ponderation, 1);
  // An empty typed text finds nothing.
  r = RechercherLigneParseur(u"", cellules, 1, 2, dwTexte);
  EXPECT_EQ(r.Index, -1);
  // A range past the list is cut to it; an empty range finds nothing.
  r = RechercherLigneParseur(u"ab", cellules, 1, 50, dwTexte);
  EXPECT_EQ(r.Index, 2);
  r = RechercherLigneParseur(u"ab", cellules, 2, 1, dwTexte);
  EXPECT_EQ(r.Index, -1);
  // The range bounds the search: the fixed row "nom" is outside it.
  r = RechercherLigneParseur(u"no", cellules, 1, 2, dwTexte);
  EXPECT_NE(r.Index, 0);
}

TEST(ParseurListe, DatesPartiellesCompleteesParLaPremiereDateDeLaPlage) {
  std::vector<TypeInfosCell> cellules{TypeInfosCell::CreateStd(u"date", forms::taLeftJustify, u"")};
  const TypeDateTimeFormat format{dfAnnee4Digits};
  cellules.push_back(TypeInfosCell::CreateDate(0, format));
  cellules.push_back(TypeInfosCell::CreateDate(DateParseurEssai(2019, 3, 1), format));
  cellules.push_back(TypeInfosCell::CreateDate(DateParseurEssai(2019, 5, 12), format));
  cellules.push_back(TypeInfosCell::CreateDate(DateParseurEssai(2019, 7, 30), format));
  // "12/05" without a year takes 2019, the first positive date's: the row of the 12th of May.
  TMatchParse r = RechercherLigneParseur(u"12/05", cellules, 1, 4, dwDate);
  EXPECT_EQ(r.Methode, apValeur);
  EXPECT_EQ(r.Index, 3);
  // The 1st of June: the next greater date, 59 days later.
  r = RechercherLigneParseur(u"01/06", cellules, 1, 4, dwDate);
  EXPECT_EQ(r.Methode, apValeurPresque);
  EXPECT_EQ(r.Index, 4);
  EXPECT_DOUBLE_EQ(r.Distance, 59);
}
