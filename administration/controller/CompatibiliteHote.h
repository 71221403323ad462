// Whether the console may work with a server that described itself through
// the TCP protocol (its host description), whether one of them should be
// updated, or why they cannot work together. The controller client and the
// server search call it with their own tolerances.
#pragma once

#include <cstdint>

#include "application/information/I_InformationApplication.h"
#include "application/tcp/EnvoiHost.h"
#include "application/tcp/EvenementsClientServeur.h"
#include "platform/core/TypeInfo.h"

NV_SET(TypeGenresApplicationNorvane, TypeGenreApplicationNorvane);

// The console's side of the comparison.
struct TypeIdentiteConsoleCompatibilite {
  TypeVersion Version;
  TypePaysDistribution PaysDistribution = FRANCE;
  // Different distribution countries make two applications incompatible.
  bool ControlerPays = true;
};

// With the console's identity from the extension dictionary and the
// common-product option "ControlerPays".
//
// Versions are cut or padded to `ANombreNumeros` numbers to say whether they
// are close; with a tolerance above 0 and the same first three numbers, the
// fourth numbers may differ by up to the tolerance of that direction. `ACause`
// is written only for CA_MiseAJourObligatoire,
// CA_InstallationMillesimeObligatoire, CA_VersionsIncompatibles and
// CA_ApplicationsIncompatibles; otherwise it keeps the caller's value.
TypeCompatibiliteApplications EvaluerCompatibiliteHote(const TEnvoiHost& AHote, int32_t ANombreNumeros,
                                                       int32_t AToleranceSuperieure, int32_t AToleranceInferieure,
                                                       const TypeProduitsNorvane& AProduitsAcceptes,
                                                       const TypeGenresApplicationNorvane& AGenresAcceptes,
                                                       TypeCauseIncompatibiliteApplication& ACause);

// The same against a given console identity.
TypeCompatibiliteApplications EvaluerCompatibiliteHote(const TypeIdentiteConsoleCompatibilite& AConsole,
                                                       const TEnvoiHost& AHote, int32_t ANombreNumeros,
                                                       int32_t AToleranceSuperieure, int32_t AToleranceInferieure,
                                                       const TypeProduitsNorvane& AProduitsAcceptes,
                                                       const TypeGenresApplicationNorvane& AGenresAcceptes,
                                                       TypeCauseIncompatibiliteApplication& ACause);
