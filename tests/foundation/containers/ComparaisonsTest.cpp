/*
 * Checks comparison functions that write -1, 0 or 1 (a raw difference for bytes) into an out
 * parameter and return whether the operands differ, a form that lets field comparisons be chained
 * with ||. Attendre runs one call and checks both results together. The later tests cover orders
 * that sorting and sets rely on: a total order of doubles that places NaN, an order of marks with
 * special values, and locale collation of strings. The marks test also runs
 * InitialiserComparaisons before it fills a TypeEnsemble.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "foundation/containers/Comparaisons.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/MergeSort.h"
#include "tests/support/TestSupport.h"

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// Builds a double from its exact bits, which is how the tests obtain NaN values with a chosen sign
// and payload.
double Motif(uint64_t bits) { return std::bit_cast<double>(bits); }

// Calls one comparison function and checks both its order and its answer.
template <class F>
void Attendre(F f, int32_t ordreAttendu, const char* quoi) {
  // Starts from a value no comparison here yields, so a function that leaves the order unwritten
  // on equality is caught.
  int32_t ordre = 12345;
  bool differe = f(ordre);
  EXPECT_EQ(ordre, ordreAttendu) << quoi;
  EXPECT_EQ(differe, ordreAttendu != 0) << quoi;
}
}  // namespace

TEST(Comparaisons, IntegersBytesAndMemory) {
  Attendre([](int32_t& o) { return ComparerEntiers(-5, 3, o); }, -1, "entiers");
  // The difference of these two does not fit in 32 bits, so an order computed by subtraction would
  // come out wrong.
  Attendre([](int32_t& o) { return ComparerEntiers(INT32_MAX, INT32_MIN, o); }, 1, "entiers extrêmes");
  Attendre([](int32_t& o) { return ComparerEntiers(7, 7, o); }, 0, "entiers égaux");
  Attendre([](int32_t& o) { return ComparerEntiers64(INT64_MIN, 0, o); }, -1, "entiers 64");
  // Read as signed, 4000000000 would be negative and sort before 1.
  Attendre([](int32_t& o) { return ComparerCardinaux(4000000000u, 1u, o); }, 1, "cardinaux");
  // Bytes give the plain difference, 10 - 250 = -240, so callers may rely on the sign but not on
  // -1 or 1.
  Attendre([](int32_t& o) { return ComparerOctets(10, 250, o); }, -240, "octets");
  Attendre([](int32_t& o) { return ComparerOctets(255, 0, o); }, 255, "octets");
  // Characters compare by unsigned value: where char is signed, 250 would be -6 and sort before
  // 10.
  Attendre([](int32_t& o) { return ComparerCaracteres(10, static_cast<char>(250), o); }, -1, "caractères");
  Attendre([](int32_t& o) { return ComparerCaracteres('b', 'a', o); }, 1, "caractères");
  // The last byte tells unsigned from signed comparison, since 0x80 read as signed is below 0x7F.
  const unsigned char a[] = {1, 2, 0x80}, b[] = {1, 2, 0x7F};
  Attendre([&](int32_t& o) { return ComparerMemoire(a, b, 3, o); }, 1, "mémoire");
  Attendre([&](int32_t& o) { return ComparerMemoire(a, b, 2, o); }, 0, "mémoire courte");
  Attendre([&](int32_t& o) { return ComparerMemoire(a, b, 0, o); }, 0, "mémoire vide");

  // The first difference decides in a multi-field comparison.
  auto comparerLignes = [](int rangA, String nomA, int rangB, String nomB) {
    int32_t o = 0;
    // The || stops at the first function that reports a difference, and o keeps its order. For
    // ranks 1 and 2 the names are not compared at all; for equal ranks the names decide.
    if (ComparerEntiers(rangA, rangB, o) || ComparerChaines(nomA, nomB, o)) return o;
    return 0;
  };
  EXPECT_EQ(comparerLignes(1, u"b", 2, u"a"), -1);
  EXPECT_EQ(comparerLignes(2, u"b", 2, u"a"), 1);
  EXPECT_EQ(comparerLignes(2, u"a", 2, u"A"), 0);
}

TEST(Comparaisons, RealsAndDates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Attendre([](int32_t& o) { return ComparerReels(1.5, 2.5, o); }, -1, "réels");
  Attendre([](int32_t& o) { return ComparerReels(-0.0, 0.0, o); }, 0, "zéros");
  // NaN gives 1 on either side, so this order is not symmetric and cannot serve a sort;
  // ComparerDoubles fills that role.
  Attendre([&](int32_t& o) { return ComparerReels(nan, 1, o); }, 1, "NaN à gauche");
  Attendre([&](int32_t& o) { return ComparerReels(1, nan, o); }, 1, "NaN à droite");

  // Only the day counts, so 0.1 and 0.9 of day 45000 are equal.
  Attendre([](int32_t& o) { return ComparerDates(45000.1, 45000.9, o); }, 0, "même jour");
  Attendre([](int32_t& o) { return ComparerDates(45000.9, 45001.0, o); }, -1, "jour suivant");
  Attendre([](int32_t& o) { return ComparerDates(-1.25, -1.75, o); }, 0, "même jour avant 1899");
  // Only the time of day counts, so days 45000 and 12 do not matter and both are half past the
  // day.
  Attendre([](int32_t& o) { return ComparerHeures(45000.5, 12.5, o); }, 0, "même heure");
  Attendre([](int32_t& o) { return ComparerHeures(45000.25, 12.5, o); }, -1, "heure plus tôt");
  // 0.4 ms apart rounds to the same millisecond.
  Attendre([](int32_t& o) { return ComparerHeures(0.5, 0.5 + 0.4 / 86400000.0, o); }, 0, "milliseconde");
  // A day has 86400000 ms, so 0.5 is 43200000 ms. Adding 0.4 ms rounds back to that number, while
  // adding 1 ms gives 43200001.
  Attendre([](int32_t& o) { return ComparerHeures(0.5, 0.5 + 1.0 / 86400000.0, o); }, -1, "milliseconde suivante");
}

TEST(Comparaisons, TotalOrderOfDoubles) {
  // In order: negative NaN (descending pattern), −inf, −1, −0 = +0, 1, +inf, positive NaN (ascending pattern).
  const std::vector<double> ordre{Motif(0xFFF8000000000002ull), Motif(0xFFF8000000000001ull), -kInf, -1.0, -0.0, 0.0,
                                  1e-300, 1.0, kInf, Motif(0x7FF8000000000000ull), Motif(0x7FF8000000000001ull)};
  for (size_t i = 0; i < ordre.size(); ++i) {
    // Each pair is compared in both directions, which also proves that swapping the operands flips
    // the sign.
    for (size_t j = 0; j < ordre.size(); ++j) {
      int32_t o;
      ComparerDoubles(ordre[i], ordre[j], o);
      int attendu = i < j ? -1 : (i > j ? 1 : 0);
      if ((i == 4 && j == 5) || (i == 5 && j == 4)) attendu = 0;  // −0 = +0
      EXPECT_EQ(o, attendu) << i << " " << j;
    }
  }
  // A sort of doubles by this order places every value, NaN included.
  std::vector<double> melange = ordre;
  std::shuffle(melange.begin(), melange.end(), std::mt19937(4));
  TMergeSort<double>::Sort(melange, [](double a, double b) {
    int32_t o;
    ComparerDoubles(a, b, o);
    return o;
  });
  // Indexes 4 and 5 hold the two zeros, which compare equal and may come out of the sort either
  // way round.
  for (size_t i = 0; i < ordre.size(); ++i)
    if (i != 4 && i != 5) {
      // Bits are compared because NaN is not equal to itself and would fail an ordinary
      // comparison.
      EXPECT_EQ(std::bit_cast<uint64_t>(melange[i]), std::bit_cast<uint64_t>(ordre[i])) << i;
    }
}

TEST(Comparaisons, Marks) {
  const TypeNote zero = 0.0, s0 = NoteSpeciale(kNoteSpeciale0), s1 = NoteSpeciale(kNoteSpeciale1),
                 s2 = NoteSpeciale(kNoteSpeciale2);
  EXPECT_TRUE(EstNoteNumerique(12.5));
  EXPECT_FALSE(EstNoteNumerique(s0));
  EXPECT_FALSE(EstNoteNumerique(kInf));
  // For sorting, the first two special marks count as zero and the third as infinity: it lies
  // above 20 and ties with kInf.
  EXPECT_EQ(ComparerNotes(zero, s0), 0);
  EXPECT_EQ(ComparerNotes(s0, s1), 0);
  EXPECT_EQ(ComparerNotes(s2, 20.0), 1);
  EXPECT_EQ(ComparerNotes(s2, kInf), 0);
  EXPECT_EQ(ComparerNotes(-1.0, s0), -1);
  EXPECT_TRUE(NotesEgales(s1, s1));
  EXPECT_FALSE(NotesEgales(s0, s1));  // different patterns under the total order of doubles
  EXPECT_TRUE(NotesEgales(-0.0, 0.0));
  EXPECT_EQ(std::bit_cast<uint64_t>(ValeurDeTriNote(s1)), std::bit_cast<uint64_t>(-0.0));

  InitialiserComparaisons();
  // A second initialisation must be accepted without an error.
  InitialiserComparaisons();
  TypeEnsemble<TypeNote> notes{20.0, s2, 5.5, s0, -3.0};
  ASSERT_EQ(notes.Count(), 5);
  // The sort values are -3, 0 for s0, 5.5, 20 and infinity for s2, which puts the special marks at
  // indexes 1 and 4.
  EXPECT_EQ(notes[0].Valeur, -3.0);
  EXPECT_EQ(std::bit_cast<uint64_t>(notes[1].Valeur), kNoteSpeciale0);
  EXPECT_EQ(std::bit_cast<uint64_t>(notes[4].Valeur), kNoteSpeciale2);
  EXPECT_FALSE(notes.Add(0.0));  // ties with the special mark ...10
  // s1 sorts as zero, like the s0 already in the set, so it is refused although NotesEgales tells
  // the two apart.
  EXPECT_FALSE(notes.Add(s1));
}

TEST(Comparaisons, StringsByLocaleCollation) {
  Attendre([](int32_t& o) { return ComparerChaines(u"abc", u"ABC", o); }, 0, "sans casse");
  Attendre([](int32_t& o) { return ComparerChaines(u"élan", u"Zèbre", o); }, -1, "accents avant z");
  Attendre([](int32_t& o) { return ComparerChaines(u"ete", u"été", o); }, -1, "accents comptent");
  Attendre([](int32_t& o) { return ComparerChainesSensibles(u"abc", u"ABC", o); }, -1, "casse");
  Attendre([](int32_t& o) { return ComparerChainesSensibles(u"b", u"a", o); }, 1, "lettres");
  Attendre([](int32_t& o) { return ComparerChainesSensibles(u"", u"", o); }, 0, "vides");
  // These functions return the order directly. Case is ignored along with accents, and a prefix
  // comes first.
  EXPECT_EQ(ComparerChainesSansAccents(u"Élève", u"eleve"), 0);
  EXPECT_EQ(ComparerChainesSansAccents(u"élève", u"elevez"), -1);
  EXPECT_EQ(ComparerChainesSansAccents(u"f", u"Été"), 1);

  // The container order: collation first, code units between strings it calls equal.
  TComparateurChainesLocale c;
  EXPECT_LT(c.Compare(u"e", u"é"), 0);
  // Collation itself must decide this pair: by code units É (U+00C9) would come before é (U+00E9).
  EXPECT_LT(c.Compare(u"é", u"É"), 0);
  // Both spell the same letter, so collation calls them equal and the code units have to separate
  // them.
  EXPECT_NE(c.Compare(u"é", u"e\u0301"), 0);
  EXPECT_EQ(c.Compare(u"é", u"é"), 0);
}
