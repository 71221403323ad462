#include "foundation/containers/AssociationStringObject.h"

template class nv_associations::TAssociationsTriees<String, TObjetInterfacable*, 20>;
template class TAssociation_BASE<String, TObjetInterfacable*>;

TAssociationStringObject::TAssociationStringObject(bool libererValeurs, bool garderIndexValeurs, bool libererAZero)
    : TAssociationStringObject_BASE(nullptr, libererValeurs, garderIndexValeurs, libererAZero) {}

// The base's destructor could only reach its own, empty LibererValeur: the
// objects still held are freed here (an association freed through Free or its
// last release has been emptied already).
TAssociationStringObject::~TAssociationStringObject() { ViderSansErreur(); }

void TAssociationStringObject::LibererValeur(TObjetInterfacable*& valeur) {
  TObjetInterfacable* objet = valeur;
  valeur = nullptr;
  if (objet) objet->Free();
}
