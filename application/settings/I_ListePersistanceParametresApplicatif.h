// The application's settings files by special-folder level: at most one per
// level. The application object publishes the list as an extension; the
// settings files register themselves in it.
#pragma once

#include "application/settings/I_PersistanceParametresApplicatifPartages.h"

struct IListePersistanceParametresApplicatif : IInterface {
  NV_IID("{557F660D-A01D-4D95-87F1-11606855C037}", IInterface);
  // The settings file of the level, or none.
  virtual RefPtr<IPersistanceParametresApplicatifPartages> GetPersistance(TypeNiveauDossierSpecial ANiveau) = 0;
  // Registered under the level it reports; EListError "Doublons non autorisés"
  // when the level already has one.
  virtual void AjouterPersistance(IPersistanceParametresApplicatifPartages* APersistance) = 0;
};
