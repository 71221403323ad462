// The mode of the program started with the first parameter
// "INSTALLATION_ADMINADISTANCE": it switches the list of remote servers on in
// the console's settings file, then ends.
#pragma once

#include "application/objects/ApplicationNorvane.h"

inline constexpr const char16_t* kParametreInstallationAdminADistance = u"INSTALLATION_ADMINADISTANCE";

class TApplicationInstallationAdminADistance : public TApplicationNorvaneVcl {
 public:
  using TApplicationNorvaneVcl::TApplicationNorvaneVcl;

 protected:
  // Opens the console's settings file, activates the list and asks the
  // application to terminate.
  void AvantBouclePrincipale() override;
};
