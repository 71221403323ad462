// One colour set of the user interface (four shades and a name), the flags
// that pick a shade, and the six further sets the skin service keeps as its
// second list.
#pragma once

#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/core/Types.h"

struct TJeuxCouleurs {
  NV_FIELDS(TJeuxCouleurs, (CouleurClaire, int32_t), (CouleurMoyen, int32_t), (CouleurFoncee, int32_t),
            (CouleurSombre, int32_t), (Nom, String))
  friend bool operator==(const TJeuxCouleurs&, const TJeuxCouleurs&) = default;
};
using TNVJeuxCouleursArr = std::vector<TJeuxCouleurs>;

NV_ENUM(TypeEnumFlagCouleurs, fcClaire, fcMoyen, fcFoncee);

// The six further sets, in their table's order.
NV_ENUM(TypeJeuSupplementaire, jsBordeaux, jsVert, jsBleu, jsTurquoise, jsJaune, jsViolet);
// A further set, its name in the language of the interface.
TJeuxCouleurs JeuCouleursSupplementaire(TypeJeuSupplementaire jeu);
// The six, in order (copies).
TNVJeuxCouleursArr JeuxCouleursSupplementaires();
