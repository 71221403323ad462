/*
 * Installs the comparer shared by every String list.
 */
#include "foundation/containers/GenericsListe.h"

#include "foundation/containers/Comparaisons.h"

void InitialiserGenericsListe() {
  // Static initialisation runs once, even across threads.
  static const bool fait = [] {
    TypeListe<String>::ReassignComparator(std::make_shared<TComparateurChainesLocale>());
    return true;
  }();
  (void)fait;
}
