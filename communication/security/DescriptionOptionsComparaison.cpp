/*
 * Describes an enumeration and the set over it for run-time type lookups. Each description is
 * built on the first call and reused afterwards; ten options need ten bits, hence the 2-byte set.
 */
#include "communication/security/DescriptionOptionsComparaison.h"

static_assert(sizeof(TCompareOptions) == 2, "a 2-byte set");

const TTypeInfo* NvTypeInfo(TCompareOption*) {
  static const TTypeInfo* info = nv_typeinfo::MakeEnum(
      "TCompareOption",
      "coLingIgnoreCase, coLingIgnoreDiacritic, coIgnoreCase, coIgnoreKanatype, coIgnoreNonSpace, coIgnoreSymbols, "
      "coIgnoreWidth, coLingCasing, coDigitsAsNumbers, coStringSort",
      1, {});
  return info;
}

const TTypeInfo* NvTypeInfo(TCompareOptions*) {
  static const TTypeInfo* info = nv_typeinfo::MakeSet(u"TCompareOptions", 2, &TypeInfoRef<TCompareOption>);
  return info;
}
