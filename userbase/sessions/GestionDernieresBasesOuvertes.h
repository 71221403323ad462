// The list of the last opened bases, most recent first: an extension that no
// component of this system registers, consulted when a base file is browsed for.
#pragma once

#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IGestionDernieresBasesOuvertes : IInterface {
  NV_IID("{69B825C0-299F-4D8E-A225-D6AF1E3CCB1A}", IInterface);
  // The file names, most recent first.
  virtual std::vector<String> GetNomsFichiers() = 0;
};
