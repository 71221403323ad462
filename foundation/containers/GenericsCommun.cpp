/*
 * Raises the errors shared by the containers and ranks doubles in a total order. The ranking first
 * puts each bit pattern in a class, then compares by value or by pattern inside that class, which
 * gives NaN a fixed place.
 */
#include "foundation/containers/GenericsCommun.h"

#include "platform/core/Exception.h"

namespace {
NV_RESOURCESTRING(SInitialisationManquante, u"Initialisation manquante");
NV_RESOURCESTRING(SReaffectationDouble, u"Réaffectation double non autorisée");
NV_RESOURCESTRING(SArgumentInvalid, u"Argument non valide");
NV_RESOURCESTRING(SArgumentOutOfRange, u"Argument hors limites");
NV_RESOURCESTRING(SOutOfMemory, u"Mémoire insuffisante");
}  // namespace

void LeverInitialisationManquante() { throw EListError(SInitialisationManquante); }
void LeverErreurEtendue() { throw ERangeError(SRangeError); }
void LeverArgumentNonValide() { throw EArgumentException(SArgumentInvalid); }
void LeverArgumentHorsLimites() { throw EArgumentOutOfRangeException(SArgumentOutOfRange); }
void LeverReaffectationDouble() { throw ENotSupportedException(SReaffectationDouble); }
void LeverDoublon() { throw EListError(SGenericDuplicateItem); }
void LeverMemoireInsuffisante() { throw EOutOfMemory(SOutOfMemory); }

namespace {
// The class of a bit pattern in the total order of doubles.
int ClasseDouble(uint64_t bits) {
  // The tests climb through the unsigned patterns, each relying on those before it: −0,
  // 0x8000000000000000, fails the first three and joins +0 in class 2.
  if (bits < 0x7FF0000000000000ull) return 2;   // +0 and positive numbers
  if (bits == 0x7FF0000000000000ull) return 3;  // +infinity
  if (bits < 0x8000000000000000ull) return 4;   // positive NaN
  if (bits < 0xFFF0000000000000ull) return 2;   // −0 and negative numbers
  if (bits == 0xFFF0000000000000ull) return 1;  // −infinity
  return 0;                                     // negative NaN
}
}  // namespace

int32_t OrdreTotalDoubles(double a, double b) {
  uint64_t x = std::bit_cast<uint64_t>(a);
  uint64_t y = std::bit_cast<uint64_t>(b);
  // Identical NaNs end here, so cases 4 and 0 need no equal result.
  if (x == y) return 0;
  int cx = ClasseDouble(x), cy = ClasseDouble(y);
  if (cx != cy) return cx < cy ? -1 : 1;
  switch (cx) {
    // By value, since −0 and +0 have different patterns but must give 0.
    case 2: return a < b ? -1 : (a > b ? 1 : 0);
    case 4: return x < y ? -1 : 1;
    case 0: return x > y ? -1 : 1;
    // Classes 1 and 3 hold a single pattern each.
    default: return 0;
  }
}

