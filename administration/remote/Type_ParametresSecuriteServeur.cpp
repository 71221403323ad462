/*
 * Builds by hand the run-time descriptions of three address-range structures, so that remote calls
 * can read and write them field by field. The pointer parameter of each function is never read:
 * its type alone selects the overload. Each description is built at the first call and the same
 * pointer is returned from then on.
 */
#include "administration/remote/Type_ParametresSecuriteServeur.h"

#include <cstddef>

#include "serialisation/formatters/TableauxDynamiques.h"

// The offsets follow the structure's layout by themselves, but the field names are literal texts
// and must be kept in step by hand.
const TTypeInfo* NvTypeInfo(TypePlageIpv4*) {
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TypePlageIpv4", sizeof(TypePlageIpv4),
      {TRecordField{u"Debut", &TypeInfoRef<TypeIpv4>, static_cast<int32_t>(offsetof(TypePlageIpv4, Debut))},
       TRecordField{u"Fin", &TypeInfoRef<TypeIpv4>, static_cast<int32_t>(offsetof(TypePlageIpv4, Fin))}},
      {});
  return info;
}

const TTypeInfo* NvTypeInfo(TypePlageIpv6*) {
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TypePlageIpv6", sizeof(TypePlageIpv6),
      {TRecordField{u"Debut", &TypeInfoRef<TypeIpv6>, static_cast<int32_t>(offsetof(TypePlageIpv6, Debut))},
       TRecordField{u"Fin", &TypeInfoRef<TypeIpv6>, static_cast<int32_t>(offsetof(TypePlageIpv6, Fin))}},
      {});
  return info;
}

const TTypeInfo* NvTypeInfo(TypePlagesIp*) {
  // The arrays' operations recorded, so that readers can build them.
  TypeInfoSerialisable<std::vector<TypePlageIpv4>>();
  // Stands outside the static initialiser, so it runs at every call.
  TypeInfoSerialisable<std::vector<TypePlageIpv6>>();
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TypePlagesIp", sizeof(TypePlagesIp),
      {TRecordField{u"PlagesIpv4", &TypeInfoRef<std::vector<TypePlageIpv4>>,
                    static_cast<int32_t>(offsetof(TypePlagesIp, PlagesIpv4))},
       TRecordField{u"PlagesIpv6", &TypeInfoRef<std::vector<TypePlageIpv6>>,
                    static_cast<int32_t>(offsetof(TypePlagesIp, PlagesIpv6))}},
      {});
  return info;
}
