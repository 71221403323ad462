/*
 * Sorts right codes into kinds and decides each right from its kind alone.
 */
#include "userbase/rights/DroitAdministrationMetier.h"

#include "platform/core/Format.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"

int32_t TDroitsAdministrationMetierAdministratif::GenreDroit(uint32_t ACodeDroit) {
  switch (ACodeDroit) {
    case 0x1000002:
    case 0x1000003:
      return 0;
    case 0x1000001:
    case 0x1FFFFFF:
      return 1;
    case 0x1FFFFFE:
      return 2;
    default:
      return kGenreDroitInconnu;
  }
}

// Kind 0 needs a super administrator, and a missing FQui refuses it. Kinds 1 and 2 are refused to
// everyone; an unknown code throws.
bool TDroitsAdministrationMetierAdministratif::ADroit(uint32_t ACodeDroit) {
  switch (GenreDroit(ACodeDroit)) {
    case 0:
      return FQui && FQui->EstSuperAdministrateur();
    case 1:
    case 2:
      return false;
    default:
      throw Exception(Format(SDroitNonGere, ACodeDroit));
  }
}
