// Three-way comparison functions, one per value type, from which the program's
// multi-field comparers are written: each gives the order of two values
// through `ordre` (negative, 0, positive) and answers whether they differ, so
// that a comparer tests its fields one after the other and stops at the first
// difference:
//
//   int32_t o;
//   if (ComparerEntiers(a.Rang, b.Rang, o) || ComparerChaines(a.Nom, b.Nom, o)) return o;
//   return 0;
//
// Also the total order of doubles by bit pattern and the order of marks
// (`TypeNote`), doubles in which three NaN patterns stand for special marks.
//
// String orders follow the user locale's collation. `ComparerReels` answers 1
// when either side is NaN, so it is no order to sort by: sorts of doubles use
// `ComparerDoubles`, a total order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/containers/GenericsCommun.h"
#include "platform/core/Strings.h"

inline bool ComparerEntiers(int32_t a, int32_t b, int32_t& ordre) {
  ordre = a < b ? -1 : (a > b ? 1 : 0);
  return ordre != 0;
}
inline bool ComparerEntiers64(int64_t a, int64_t b, int32_t& ordre) {
  ordre = a < b ? -1 : (a > b ? 1 : 0);
  return ordre != 0;
}
inline bool ComparerCardinaux(uint32_t a, uint32_t b, int32_t& ordre) {
  ordre = a < b ? -1 : (a > b ? 1 : 0);
  return ordre != 0;
}
// The difference a − b (−255 to 255), not mapped to −1, 0, 1.
inline bool ComparerOctets(uint8_t a, uint8_t b, int32_t& ordre) {
  ordre = static_cast<int32_t>(a) - static_cast<int32_t>(b);
  return ordre != 0;
}
// One-byte characters by unsigned value: −1, 0, 1.
inline bool ComparerCaracteres(char a, char b, int32_t& ordre) {
  auto x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
  ordre = x < y ? -1 : (x > y ? 1 : 0);
  return ordre != 0;
}
// −1, 0, 1 at the first differing byte, bytes taken unsigned; 0 for a length of 0.
inline bool ComparerMemoire(const void* a, const void* b, size_t longueur, int32_t& ordre) {
  int c = longueur == 0 ? 0 : std::memcmp(a, b, longueur);
  ordre = c < 0 ? -1 : (c > 0 ? 1 : 0);
  return ordre != 0;
}

// By the user locale's collation, ignoring case: −1, 0, 1.
bool ComparerChaines(StringView a, StringView b, int32_t& ordre);
// By the user locale's collation, case-sensitive: −1, 0, 1.
bool ComparerChainesSensibles(StringView a, StringView b, int32_t& ordre);
// By the user locale's collation, ignoring case and accents (non-spacing marks).
int32_t ComparerChainesSansAccents(StringView a, StringView b);

// 0 when equal, −1 when a < b, otherwise 1 (so 1 when either side is NaN).
inline bool ComparerReels(double a, double b, int32_t& ordre) {
  ordre = a == b ? 0 : (a < b ? -1 : 1);
  return ordre != 0;
}
// The total order of doubles: −NaN (by descending pattern), −inf, negative
// numbers, −0 = +0, positive numbers, +inf, +NaN (by ascending pattern).
inline bool ComparerDoubles(double a, double b, int32_t& ordre) {
  ordre = OrdreTotalDoubles(a, b);
  return ordre != 0;
}
// Date-times (days since 30 December 1899) by whole day: 0 on the same day.
bool ComparerDates(double a, double b, int32_t& ordre);
// Date-times by time of day counted in whole milliseconds.
bool ComparerHeures(double a, double b, int32_t& ordre);

// The order of the lists and sets of String: the user locale's collation,
// case-sensitive; two different strings that the collation calls equal
// (canonically equivalent forms, ignorable characters) are then ordered by
// their code units, so that only identical strings compare equal.
class TComparateurChainesLocale final : public IComparer<String> {
 public:
  int32_t Compare(const String& a, const String& b) const override;
};

// ---------------------------------------------------------------------------
// Marks.

// A mark: a double; the quiet NaNs $7FF8000000000010, ...11 and ...12 are
// special marks, every finite double an ordinary mark. A type of its own, so
// that sets of marks keep the order of marks apart from sets of doubles.
struct TypeNote {
  double Valeur = 0;
  constexpr TypeNote() = default;
  constexpr TypeNote(double v) : Valeur(v) {}
  constexpr operator double() const { return Valeur; }
};

inline constexpr uint64_t kNoteSpeciale0 = 0x7FF8000000000010ull;
inline constexpr uint64_t kNoteSpeciale1 = 0x7FF8000000000011ull;
inline constexpr uint64_t kNoteSpeciale2 = 0x7FF8000000000012ull;

// The special mark of a bit pattern.
TypeNote NoteSpeciale(uint64_t motif);
// An ordinary mark: a finite double.
bool EstNoteNumerique(TypeNote note);
// Equal under the total order of doubles.
bool NotesEgales(TypeNote a, TypeNote b);
// The value a mark sorts by: ...10 and ...11 as −0 (with a mark of 0), ...12
// as +infinity (after every number), anything else as itself.
double ValeurDeTriNote(TypeNote note);
// The order of marks: by sort value under the total order of doubles.
int32_t ComparerNotes(TypeNote a, TypeNote b);

class TCompareTypeNote final : public IComparer<TypeNote> {
 public:
  int32_t Compare(const TypeNote& a, const TypeNote& b) const override { return ComparerNotes(a, b); }
};

template <>
struct TOrdreParDefaut<TypeNote> {
  static int32_t Comparer(const TypeNote& a, const TypeNote& b) { return ComparerNotes(a, b); }
};
template <>
struct TEgaliteParDefaut<TypeNote> {
  static bool Egaux(const TypeNote& a, const TypeNote& b) { return ComparerNotes(a, b) == 0; }
  static int32_t Hacher(const TypeNote& v) { return TEgaliteParDefaut<double>::Hacher(ValeurDeTriNote(v)); }
};

// Start-up: installs the mark comparer as the class comparer of the sets of
// marks. Runs once; later calls do nothing.
void InitialiserComparaisons();
