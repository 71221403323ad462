// The atomic file writer lives in foundation/system, beneath every writer of
// settings, resources and state files; this name stays for its callers here.
#pragma once

#include "foundation/system/EcritureFichierSure.h"
