// The comparison of the indexes on logins and external identifiers: two
// enciphered logins compared by clear value without regard to case and
// accents, whatever their own comparison modes, so that "Dupont", "dupont"
// and "Dupônt" are one key. A login without bytes (an empty record) is
// the empty login.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"
#include "serialisation/types/ComparateursNonTypes.h"

class TCustomXi;

class TComparateurLoginIndex : public TAvecInterfaces<TObjetInterfacable, IComparateurNonType> {
  NV_CLASSE(TComparateurLoginIndex, TObjetInterfacable);

 public:
  TComparateurLoginIndex() : TAvecInterfaces(true) {}
  // Two TypeLoginChiffre.
  int32_t Comparer(const void* a, const void* b) override;
};

// Gives the login field `AChamp` of the table this comparer (before the
// table's indexes on it are made); raises EExceptionErreurCreationIndex when
// the field is no TypeLoginChiffre.
void AffecterComparateurLogin(TCustomXi& ATable, const String& AChamp);
