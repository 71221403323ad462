// The information-sheet service as the forms, the title bands and the message
// boxes reach it for their help buttons: the sheet of a help identifier shown
// modally, its title given to a hint. The applications register it as an
// extension; controls/input holds the implementation (TMonsieurFiche).
#pragma once

#include <cstdint>

#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IMonsieurFiche : IInterface {
  NV_IID("{DA2A1438-2E27-402D-9781-EA0A61FE00FE}", IInterface);
  // The sheet shown modally: the modal result of its chosen button; 0 for an empty identifier or a failure.
  virtual int32_t AfficherFiche(StringView AIdentifiant) = 0;
  // The sheet's "titre"; raises the resource layer's EResNotFound when there is no such sheet.
  virtual String GetTitreFiche(StringView AIdentifiant) = 0;
};

inline bool TryGetMonsieurFiche(RefPtr<IMonsieurFiche>& AFiche) {
  return TSingletonDictionnaireExtensions::TryGet(AFiche) && AFiche;
}

// What a help button does with an identifier: true when the identifier is not
// empty and the service is registered (the sheet was then shown).
inline bool AfficherFicheAide(StringView AIdentifiant) {
  RefPtr<IMonsieurFiche> service;
  if (AIdentifiant.empty() || !TryGetMonsieurFiche(service)) return false;
  service->AfficherFiche(AIdentifiant);
  return true;
}

// Whether a help button is to show, with its hint: true when the identifier
// is not empty, the service is registered and the program carries the sheet,
// whose title goes to ATitre. A sheet the program does not carry gives no
// button (one that would open nothing).
inline bool TitreFicheAide(StringView AIdentifiant, String& ATitre) {
  ATitre.clear();
  RefPtr<IMonsieurFiche> service;
  if (AIdentifiant.empty() || !TryGetMonsieurFiche(service)) return false;
  try {
    ATitre = service->GetTitreFiche(AIdentifiant);
  } catch (const ::EResNotFound&) {
    return false;
  }
  return true;
}
