// The event a window's colour set changed: whoever raises it hands the new
// set to the subscribers of the application's multi-invocation manager
// (GetInvocateur<SignatureJeuCouleursFenetreChange>()).
#pragma once

#include "drawing/colours/TypeJeuCouleur.h"
#include "platform/core/Delegate.h"

using SignatureJeuCouleursFenetreChange = void(TJeuxCouleurs AJeuxCouleurs);
using TJeuCouleursFenetreChangeEvent = TDelegate<SignatureJeuCouleursFenetreChange>;
