#include "foundation/InitialisationFoundation.h"

#include "foundation/Comparaisons.h"
#include "foundation/GenericsEnsemble.h"
#include "foundation/GenericsListe.h"
#include "foundation/Times.h"

void InitialiserFoundation() {
  InitialiserComparaisons();
  InitialiserGenericsListe();
  InitialiserGenericsEnsemble();
  TCustomTime::Initialiser();
}
