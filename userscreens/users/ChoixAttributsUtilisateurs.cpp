/*
 * Keeps one process-wide set of chooser callbacks in a function-local static, null until
 * registration overwrites it by copy; readers get a const reference.
 */
#include "userscreens/users/ChoixAttributsUtilisateurs.h"

namespace choix_attributs_utilisateurs {
TChoixAttributsUtilisateurs& Choix() {
  static TChoixAttributsUtilisateurs choix;
  return choix;
}
}  // namespace choix_attributs_utilisateurs
using namespace choix_attributs_utilisateurs;

void EnregistrerChoixAttributsUtilisateurs(const TChoixAttributsUtilisateurs& AChoix) { Choix() = AChoix; }

const TChoixAttributsUtilisateurs& ChoixAttributsUtilisateurs() { return Choix(); }
