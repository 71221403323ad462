/*
 * Calls the four registrations in turn; it keeps no flag of its own, so each run calls them all
 * again.
 */
#include "foundation/InitialisationFoundation.h"

#include "foundation/containers/Comparaisons.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/GenericsListe.h"
#include "foundation/texts/Times.h"

void InitialiserFoundation() {
  InitialiserComparaisons();
  InitialiserGenericsListe();
  InitialiserGenericsEnsemble();
  TCustomTime::Initialiser();
}
