// The connection of a web-publication service to its controller, as the
// console sees and drives it (I_ServiceASConnexionServeurSecondaireTS.nvidl).
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeParametresConnexion {
  NV_FIELDS(TypeParametresConnexion,
    (AdresseIp, String),
    (PortTcp, uint16_t))
};

// `GUIDNonValide`: the controller no longer knows the publication.
struct TypeInfosEtatInformationsConnexion {
  NV_FIELDS(TypeInfosEtatInformationsConnexion,
    (Actif, bool),
    (EnRecherche, bool),
    (Connecte, bool),
    (ReconnexionAutomatique, bool),
    (GUIDNonValide, bool))
};

// What the user confirmed before a connection: another workstation (or other
// addresses) than the last one, or a listening address to reset.
struct TypeConfirmationSurConnexion {
  NV_FIELDS(TypeConfirmationSurConnexion,
    (ConfirmerChangementPosteOuAdressesIP, bool),
    (ConfirmerReInitialisationAdresseIPEcoute, bool))
};
