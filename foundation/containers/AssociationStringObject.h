// A sorted association from strings (ordered by their UTF-16 code units) to
// objects (the named objects of an article base), optionally owning them.
// The default value is no object: storing none removes the key.
//
// When it owns its objects, an object is freed (with `Free`) once no key holds
// it any more: on the removal of its last key, and on `Vider` or destruction.
// Replacing the object under a key does not free the old one: the caller took
// it back. An object stored under two keys is freed once.
#pragma once

#include "foundation/containers/AssociationBase.h"
#include "platform/core/Strings.h"

using TAssociationStringObject_BASE = TAssociation_BASE<String, TObjetInterfacable*>;

class TAssociationStringObject : public TAssociationStringObject_BASE {
 public:
  // `libererValeurs`: the association owns its objects. `libererAZero`: false
  // for an association that its owner frees.
  TAssociationStringObject(bool libererValeurs, bool garderIndexValeurs, bool libererAZero = true);
  ~TAssociationStringObject() override;

  // Frees the object and clears the reference.
  void LibererValeur(TObjetInterfacable*& valeur) override;
};

extern template class nv_associations::TAssociationsTriees<String, TObjetInterfacable*, 20>;
extern template class TAssociation_BASE<String, TObjetInterfacable*>;
