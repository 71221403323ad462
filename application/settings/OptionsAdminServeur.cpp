/*
 * Defines the global console options, which start as a copy of the defaults.
 */
#include "application/settings/OptionsAdminServeur.h"

const TypeOptionsAdminServeur& OptionsAdminServeurParDefaut() {
  static const TypeOptionsAdminServeur defauts{};
  return defauts;
}

TypeOptionsAdminServeur OptionsAdminServeur = OptionsAdminServeurParDefaut();
