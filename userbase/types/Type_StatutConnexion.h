// The status of a connection: what a client asks for (Demande...) and what it
// obtains (Autorise..., NonAutorise). The ordinals cross the wire.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeStatutConnexion, AutoriseModif, AutoriseModifRestreinte, AutoriseConsult, DemandeModif,
        DemandeModifRestreinte, DemandeConsult, NonAutorise, DemandeInvite, DemandeAdmin, DemandeAutomatique);
