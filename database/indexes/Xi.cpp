/*
 * Finds a field by name and accepts it only if its type descriptor is the very pointer expected,
 * not merely a similar type.
 */
#include "database/indexes/Xi.h"

#include "serialisation/types/ComparateurChamps.h"
#include "serialisation/types/InfosChamps.h"

const TInfoChamp* ChampDeType(TCustomXi& table, const String& nom, const TTypeInfo* type) {
  const TInfoChamp* champ = table.InfosChamps().GetInfoChamp(nom);
  if (!champ || champ->GetTypeInfo() != type) throw EExceptionErreurCreationIndex(SChampTriInvalide, nom);
  return champ;
}
