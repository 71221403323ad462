/*
 * Orders logins for the indexes of a table and attaches that order to a login field, after
 * checking that the field exists and has the right type.
 */
#include "userbase/tables/ComparateurLoginIndex.h"

#include "communication/security/Type_LoginChiffre.h"
#include "database/articles/CustomXi.h"
#include "serialisation/types/ComparateurChamps.h"
#include "serialisation/types/InfosChamps.h"
#include "userbase/secrets/ProjectionTextes.h"

namespace {
// An empty record (no bytes at all, as a key record starts) reads as the empty login.
const TypeLoginChiffre& LoginComparable(const void* valeur) {
  // Built once and kept, because the function returns a reference to it.
  static const TypeLoginChiffre vide = TypeLoginChiffre::Create(u"");
  const auto& login = *static_cast<const TypeLoginChiffre*>(valeur);
  return login.FValeurChiffree.empty() ? vide : login;
}
}  // namespace

// The options are imposed here, so both sides are compared in the same way.
int32_t TComparateurLoginIndex::Comparer(const void* a, const void* b) {
  return TypeLoginChiffre::ComparerPourIndex(LoginComparable(a), LoginComparable(b), kOptionsSansCasseNiAccents);
}

void AffecterComparateurLogin(TCustomXi& ATable, const String& AChamp) {
  TInfoChamp* champ = ATable.InfosChamps().GetInfoChamp(AChamp);
  // A missing field and one of another type raise the same exception; Comparer casts its arguments
  // unchecked, so this test protects it.
  if (!champ || champ->GetTypeInfo() != TypeInfo<TypeLoginChiffre>())
    throw EExceptionErreurCreationIndex(SErreurCreationIndexChampInexistant, AChamp);
  champ->SetComparateur(RefPtr<IComparateurNonType>(NewObject<TComparateurLoginIndex>()));
}
