#include "foundation/containers/MergeSort.h"

#include "platform/core/Exception.h"

int32_t LongueurMinimaleRun(int32_t n) {
  // Halve n down below 32, adding 1 when any bit shifted out was set, so that
  // n / result is a power of two or a little below one: merges stay balanced.
  int32_t reste = 0;
  while (n >= 32) {
    reste |= n & 1;
    n >>= 1;
  }
  return n + reste;
}

void VerifierBornesTri(int32_t longueurTableau, int32_t bas, int32_t haut) {
  if (bas > haut) throw Exception(u"fromIndex > toIndex");
  if (bas < 0) throw Exception(u"fromIndex < 0");
  if (haut > longueurTableau) throw Exception(u"toIndex > arrayLen");
}

void LeverContratComparaisonViole() { throw Exception(u"Comparison method violates its general contract!"); }
