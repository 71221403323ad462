// The dynamic options of a managed server: its option sets read from the
// server as one XML text (the options flux), edited in the options editor,
// and sent back when the user validated. The wrappers are the console's
// private copies of the server's sets; the object owns them.
#pragma once

#include <memory>
#include <vector>

#include "application/settings/OptionsDynamiques.h"
#include "platform/core/ResString.h"

class TGestionServeurAdministre;

NV_RESOURCESTRING(STitreOptionsDynamiquesServeurAdministre, u"Options dynamique du serveur");

class TGestionOptionsDynamiques {
 public:
  TGestionOptionsDynamiques(TGestionServeurAdministre* AServeur, std::vector<std::unique_ptr<TOptionsWrapper>> AWrappers);
  // Reads the server's flux into the wrappers (an element without a wrapper
  // is skipped), shows the editor and, when validated, sends the wrappers
  // back with the sets to save and the files to delete; true then. Errors of
  // the server, of the flux and of the values reach the caller.
  bool ChargerOptionsServeur();
  std::vector<TOptionsWrapper*> Wrappers() const;

 private:
  TGestionServeurAdministre* FServeur;
  std::vector<std::unique_ptr<TOptionsWrapper>> FWrappers;
};
