#include "application/objects/MessageSimple.h"

#include "foundation/objects/DictionnaireExtensions.h"

bool AfficherInformation(StringView ATexte, StringView ATexte2) {
  RefPtr<IPileGestionMessageSimple> pile;
  if (!TSingletonDictionnaireExtensions::TryGet(pile)) return true;
  return pile->AfficherInformation(ATexte, ATexte2);
}

bool AfficherMessage(StringView ATexte) {
  RefPtr<IPileGestionMessageSimple> pile;
  if (!TSingletonDictionnaireExtensions::TryGet(pile)) return true;
  return pile->AfficherMessage(ATexte);
}
