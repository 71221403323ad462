// The serialisation library's registration: declares, in the meta-information
// registry, the format interfaces, the serialisable exceptions and the
// results that readers may re-create. `main` calls it once at start-up, after
// the foundation's registration; calling it again changes nothing.
#pragma once

void RecenserSerialisation();
