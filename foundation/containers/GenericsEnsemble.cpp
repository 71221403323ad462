/*
 * Installs the locale string comparer shared by all String sets.
 */
#include "foundation/containers/GenericsEnsemble.h"

#include "foundation/containers/Comparaisons.h"

void InitialiserGenericsEnsemble() {
  // Concurrent first callers wait here; a throw lets a later call retry.
  static const bool fait = [] {
    TypeEnsemble<String>::ReassignComparator(std::make_shared<TComparateurChainesLocale>());
    return true;
  }();
  (void)fait;
}
