// Which certificate protects the secret of a database: the one configured on
// the server, the one of the server's resources, or the one in use now.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeStrategieCertificatChiffrement, SCC_CertificatConfigure, SCC_ForcerCertificatRessource,
        SCC_CertificatActuel);
