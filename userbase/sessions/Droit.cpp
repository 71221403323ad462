/*
 * Copies a 32-byte rights set, either into a new vector or over another existing set.
 */
#include "userbase/sessions/Droit.h"

std::vector<uint8_t> EnsembleDroitsEnOctets(const TypeOctetsEnsembleDroits& AEnsemble) {
  return std::vector<uint8_t>(AEnsemble.begin(), AEnsemble.end());
}

void CopierEnsembleDroits(const TypeOctetsEnsembleDroits& ASource, TypeOctetsEnsembleDroits& ADestination) {
  ADestination = ASource;
}
