/*
 * Holds back a server's wait display while one of its progress forms is shown, and keeps the
 * process-wide factory of such waiters.
 */
#include "administration/entities/PatienceInterlocuteurAS.h"

#include "administration/entities/GestionServeurAdministreSignale.h"

namespace {

// A function-local static, ready even for a registration made during static initialisation; null
// until then.
TFabriquePatienceServeurAdministre& Fabrique() {
  static TFabriquePatienceServeurAdministre fabrique = nullptr;
  return fabrique;
}

}  // namespace

TPatienceInterlocuteurAS::TPatienceInterlocuteurAS(TGestionServeurAdministreSignale* AEntite)
    : TPatienceInterlocuteur(true), FEntite(AEntite) {}

// Without an entity, nothing holds the display back.
bool TPatienceInterlocuteurAS::PeutAfficher() { return !FEntite || !FEntite->ProgressionAffichee(); }

void EnregistrerFabriquePatienceServeurAdministre(TFabriquePatienceServeurAdministre AFabrique) {
  Fabrique() = AFabrique;
}

TFabriquePatienceServeurAdministre FabriquePatienceServeurAdministre() { return Fabrique(); }
