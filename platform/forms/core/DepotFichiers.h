// Files dragged from other programs over a window: a windowed control that
// registers a target receives the drag's entry, each move, the drop and the
// leave, with the drag's URLs (the "text/uri-list" offered) and the local
// paths of its file URLs. Its answer accepts the drag (copy) or refuses it.
// The registration ends with the control, or when revoked.
#pragma once

#include <functional>
#include <vector>

#include "platform/forms/core/Types.h"

namespace forms {

class TWinControl;

enum class TPhaseDepotFichiers { Entree, Survol, Depot, Sortie };

struct TDepotFichiers {
  TPhaseDepotFichiers Phase = TPhaseDepotFichiers::Entree;
  // In the control's client coordinates (none for the leave).
  TPoint Pos{};
  TShiftState Shift;
  std::vector<String> Urls;
  std::vector<String> Fichiers;
};

// Whether the drag is accepted (the leave's answer is ignored).
using TCibleDepotFichiers = std::function<bool(const TDepotFichiers&)>;

// An empty target revokes. The window accepts drops from its creation on (or at once when it exists).
void EnregistrerCibleDepotFichiers(TWinControl* control, TCibleDepotFichiers cible);
bool EstCibleDepotFichiers(const TWinControl* control);

}  // namespace forms
