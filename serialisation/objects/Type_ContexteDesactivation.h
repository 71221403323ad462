// The context in which the communication layer deactivates a client: the
// reason, and whether the clients are checked first. Two bytes.
#pragma once

#include "platform/core/TypeInfo.h"
#include "serialisation/objects/Type_ModeDeconnexionApplicatif.h"

struct TypeContexteDesactivation {
  NV_FIELDS(TypeContexteDesactivation,
    (Motif, TypeModeDeconnexionApplicatif),
    (VerifierClients, bool))

  static TypeContexteDesactivation Create(TypeModeDeconnexionApplicatif motif, bool verifierClients) {
    TypeContexteDesactivation contexte;
    contexte.Motif = motif;
    contexte.VerifierClients = verifierClients;
    return contexte;
  }
};
