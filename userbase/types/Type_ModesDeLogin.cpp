/*
 * Labels the three known login modes through LibelleModeDeLogin and any other ordinal with a fixed
 * text.
 */
#include "userbase/types/Type_ModesDeLogin.h"

String ModeDeLoginEnTexte(TypeModeDeLogin AMode) {
  switch (AMode) {
    case ML_ModeAdministratif:
    case ML_ModeEnseignant:
    case ML_VodUrizozev:
      return LibelleModeDeLogin(AMode);
  }
  return u"???";
}
