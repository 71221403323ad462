#include "foundation/objects/JonctionsProcessus.h"

#include <utility>

namespace {

// Filled during the static initialisation, before main: a function's own
// static is made on first use, whatever the order of the translation units.
std::vector<TypeJonctionProcessus>& ListeJonctionsProcessus() {
  static std::vector<TypeJonctionProcessus> liste;
  return liste;
}

}  // namespace

const std::vector<TypeJonctionProcessus>& JonctionsProcessus() { return ListeJonctionsProcessus(); }

bool DeclarerJonctionProcessus(const char* ANom, const char* ASource, std::function<bool()> AEstPose) {
  ListeJonctionsProcessus().push_back({ANom, ASource, std::move(AEstPose)});
  return true;
}
