/*
 * Turns locale collation, date-times and marks into orderings that callers can chain field by
 * field. Marks first pass through ValeurDeTriNote, which swaps the special NaN patterns for plain
 * doubles, and only then reach the total order of doubles. InitialiserComparaisons gives the sets
 * of marks that same order.
 */
#include "foundation/containers/Comparaisons.h"

#include <bit>
#include <cmath>

#include "foundation/containers/GenericsEnsemble.h"
#include "platform/locale/Locale.h"

namespace {
int32_t Signe(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// The milliseconds of the day of a date-time, as the class library counts
// them: the whole value rounded to the millisecond, its magnitude modulo a day.
int64_t MillisecondesDuJour(double d) {
  double ms = std::round(d * 86400000.0);
  // Written as a negated test so that NaN fails it too; the bound keeps the cast to int64_t
  // defined.
  if (!(std::fabs(ms) < 9.2e18)) return 0;  // NaN or out of any date range
  int64_t v = static_cast<int64_t>(ms);
  // The sign is dropped before the modulo: −1.25 gives −108000000 ms, then 108000000 % 86400000 =
  // 21600000, which is 06:00.
  if (v < 0) v = -v;
  return v % 86400000;
}
}  // namespace

bool ComparerChaines(StringView a, StringView b, int32_t& ordre) {
  ordre = Signe(CompareStringLocale(a, b, true));
  return ordre != 0;
}

bool ComparerChainesSensibles(StringView a, StringView b, int32_t& ordre) {
  ordre = Signe(CompareStringLocale(a, b, false));
  return ordre != 0;
}

int32_t ComparerChainesSansAccents(StringView a, StringView b) {
  return Signe(CompareStringLocale(RemoveDiacritics(a), RemoveDiacritics(b), true));
}

bool ComparerDates(double a, double b, int32_t& ordre) {
  // 45000.25 and 45000.75 both truncate to 45000 and give 0.
  if (std::trunc(a) == std::trunc(b)) ordre = 0;
  else ordre = a < b ? -1 : 1;
  return ordre != 0;
}

bool ComparerHeures(double a, double b, int32_t& ordre) {
  int64_t x = MillisecondesDuJour(a), y = MillisecondesDuJour(b);
  ordre = x < y ? -1 : (x > y ? 1 : 0);
  return ordre != 0;
}

TypeNote NoteSpeciale(uint64_t motif) { return TypeNote(std::bit_cast<double>(motif)); }

bool EstNoteNumerique(TypeNote note) { return std::isfinite(note.Valeur); }

// Compares the marks themselves, not their sort values: kNoteSpeciale0 and kNoteSpeciale1 differ
// here, although ComparerNotes returns 0 for them.
bool NotesEgales(TypeNote a, TypeNote b) { return OrdreTotalDoubles(a.Valeur, b.Valeur) == 0; }

double ValeurDeTriNote(TypeNote note) {
  uint64_t motif = std::bit_cast<uint64_t>(note.Valeur);
  // Patterns are compared as integers because a NaN is never equal to itself as a double.
  if (motif == kNoteSpeciale0 || motif == kNoteSpeciale1) return -0.0;
  if (motif == kNoteSpeciale2) return HUGE_VAL;
  return note.Valeur;
}

int32_t ComparerNotes(TypeNote a, TypeNote b) { return OrdreTotalDoubles(ValeurDeTriNote(a), ValeurDeTriNote(b)); }

int32_t TComparateurChainesLocale::Compare(const String& a, const String& b) const {
  int32_t c = Signe(CompareStringLocale(a, b, false));
  if (c == 0 && a != b) c = Signe(a.compare(b));
  return c;
}

void InitialiserComparaisons() {
  static const bool fait = [] {
    TypeEnsemble<TypeNote>::ReassignComparator(std::make_shared<TCompareTypeNote>());
    return true;
  }();
  (void)fait;
}
