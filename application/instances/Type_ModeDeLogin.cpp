/*
 * Gives the French display label of a login mode, or an empty string for any other value.
 */
#include "application/instances/Type_ModeDeLogin.h"

String LibelleModeDeLogin(TypeModeDeLogin AMode) {
  switch (AMode) {
    case ML_ModeAdministratif: return u"Administratif";
    case ML_ModeEnseignant: return u"Enseignant";
    case ML_VodUrizozev: return u"Vie Scolaire";
  }
  return String();
}
