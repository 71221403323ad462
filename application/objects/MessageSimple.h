// The simple messages the application objects show: through the handler
// that the skinned dialogs register as `IPileGestionMessageSimple`; without
// one nothing is shown and the answer is "yes".
#pragma once

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IPileGestionMessageSimple : IInterface {
  NV_IID("{5B9E1C3D-7A2F-4E60-B8D4-0C6E2A4F8B17}", IInterface);
  // An information with an optional second text; true for "yes".
  virtual bool AfficherInformation(StringView ATexte, StringView ATexte2) = 0;
  // A message; true for "yes".
  virtual bool AfficherMessage(StringView ATexte) = 0;
};

bool AfficherInformation(StringView ATexte, StringView ATexte2 = {});
bool AfficherMessage(StringView ATexte);
