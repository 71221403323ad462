// Run-time type descriptions, as the original language gave them: the kind, the
// name and size of a type, the range and value names of ordinals, the element
// types of sets and arrays, the fields of records with their offsets, the GUID
// of interfaces, and the attributes a type carries. Formatters, field comparers,
// typed parameters, option sets and service descriptions work from them.
//
// `TypeInfo<T>()` answers the description of T. The basic types are described
// here; a program type gets its description from the macro that declares it, so
// the description cannot drift from the declaration:
//
//   NV_ENUM(TypeJour, jLundi, jMardi, jMercredi);          // an enumeration
//   struct TypeAdresse {                                    // a record
//     NV_FIELDS(TypeAdresse,                                // (name, type), as Pascal; up to 64 fields
//       (Rue, String),                                      // declares them
//       (CodePostal, int32_t))
//     String ToString() const;                              // methods as usual
//   };
//   TSet<TypeJour> jours;                                   // a set of an enumeration
//   NV_SET(TypeJours, TypeJour);                            // a set type with a name of its own
//   TEnumArray<TypeJour, int32_t> compte;                   // array indexed by an enumeration
//
// and attributes with NV_TYPE_ATTRIBUTES(TypeAdresse, &attribut1, ...), in the
// type's own namespace, before or after its definition. The macros work in any
// namespace. Descriptions are built once, on first use, and live for the whole
// process; they are compared by identity.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

enum TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
  tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString,
  tkClassRef, tkPointer, tkProcedure, tkMRecord
};
// "tkRecord" and so on, as error messages print kinds.
const char16_t* NomTypeKind(TTypeKind kind);

enum TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TTypeInfo;
// Types refer to each other lazily, so that descriptions need no start-up order.
using TTypeInfoRef = const TTypeInfo* (*)();

// The root of the attributes that a type may carry.
class TCustomAttribute {
 public:
  virtual ~TCustomAttribute();
};

struct TRecordField {
  const char16_t* Name;
  TTypeInfoRef Type;
  int32_t Offset;
};

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Name;
  int32_t Size = 0;
  // Ordinals (integers, enumerations, characters): width, signedness, range.
  TOrdType OrdType = otSLong;
  int32_t MinValue = 0;
  int32_t MaxValue = 0;
  // Enumerations: the name of each value from MinValue.
  std::vector<String> ValueNames;
  // 64-bit integers.
  int64_t MinInt64 = 0;
  int64_t MaxInt64 = 0;
  TFloatType FloatType = ftDouble;
  // Sets: the element type. Arrays and dynamic arrays: the element type.
  TTypeInfoRef ElemType = nullptr;
  int32_t ElemSize = 0;
  // Static arrays: the element count, the dimensions, and the ordinal index
  // type of a one-dimensional array (null for an index counted from 0).
  int32_t ElemCount = 0;
  int32_t DimCount = 0;
  TTypeInfoRef IndexType = nullptr;
  // Records.
  std::vector<TRecordField> Fields;
  // Interfaces.
  GUID Guid{};
  // Classes: the C++ type behind the class reference.
  const std::type_info* ClassType = nullptr;
  std::vector<const TCustomAttribute*> Attributes;

  // The name of an enumeration value, or its decimal text for an integer type.
  String NomValeur(int32_t ordinal) const;
  // The ordinal of a value name (ASCII case ignored); false when unknown.
  bool ValeurDeNom(StringView name, int32_t& ordinal) const;
  // The first attribute of class A, or null.
  template <class A>
  const A* Attribut() const {
    for (const TCustomAttribute* a : Attributes)
      if (auto* r = dynamic_cast<const A*>(a)) return r;
    return nullptr;
  }
};

// ---------------------------------------------------------------------------
// Looking descriptions up: one overload of NvTypeInfo per described type, found
// by argument-dependent lookup for program types.

const TTypeInfo* NvTypeInfo(bool*);
const TTypeInfo* NvTypeInfo(char*);
const TTypeInfo* NvTypeInfo(char16_t*);
const TTypeInfo* NvTypeInfo(int8_t*);
const TTypeInfo* NvTypeInfo(uint8_t*);
const TTypeInfo* NvTypeInfo(int16_t*);
const TTypeInfo* NvTypeInfo(uint16_t*);
const TTypeInfo* NvTypeInfo(int32_t*);
const TTypeInfo* NvTypeInfo(uint32_t*);
const TTypeInfo* NvTypeInfo(int64_t*);
const TTypeInfo* NvTypeInfo(uint64_t*);
const TTypeInfo* NvTypeInfo(float*);
const TTypeInfo* NvTypeInfo(double*);
const TTypeInfo* NvTypeInfo(TDateTime*);
const TTypeInfo* NvTypeInfo(String*);
const TTypeInfo* NvTypeInfo(GUID*);
const TTypeInfo* NvTypeInfo(std::vector<uint8_t>*);   // "TBytes"
const TTypeInfo* NvTypeInfo(std::vector<int32_t>*);   // "TIntegerDynArray"
const TTypeInfo* NvTypeInfo(std::vector<uint32_t>*);  // "TCardinalDynArray"
const TTypeInfo* NvTypeInfo(std::vector<String>*);    // "TStringDynArray"

// Templates for composite types, defined further down; declared before use so
// that types of namespace std are found too.
template <class T, size_t N>
const TTypeInfo* NvTypeInfo(std::array<T, N>*);
template <class T>
const TTypeInfo* NvTypeInfo(std::vector<T>*);
template <class I>
const TTypeInfo* NvTypeInfo(RefPtr<I>*);
template <class C>
  requires std::is_class_v<C> && std::is_polymorphic_v<C>
const TTypeInfo* NvTypeInfo(C**);

template <class T>
const TTypeInfo* TypeInfo() {
  return NvTypeInfo(static_cast<std::remove_cv_t<T>*>(nullptr));
}
template <class T>
const TTypeInfo* TypeInfoRef() {
  return TypeInfo<T>();
}

// Attributes of a type (NV_TYPE_ATTRIBUTES), found by argument-dependent
// lookup when the description is first built: the macro goes in the type's
// own namespace; a type without it has none.
template <class T>
std::vector<const TCustomAttribute*> NvTypeAttributes(T*) {
  return {};
}
#define NV_TYPE_ATTRIBUTES(Type, ...) \
  inline std::vector<const TCustomAttribute*> NvTypeAttributes(Type*) { return {__VA_ARGS__}; }

// ---------------------------------------------------------------------------
// Builders used by the macros and templates below.
namespace nv_typeinfo {
struct FieldLayout {
  size_t Offset, Size, Align;
};
// True when the fields follow one another with no room for another member
// between, before or after them: the description covers the whole record.
template <size_t N>
constexpr bool CoversRecord(const FieldLayout (&f)[N], size_t size, size_t align) {
  if (f[0].Offset != 0) return false;
  for (size_t i = 1; i < N; ++i) {
    size_t end = f[i - 1].Offset + f[i - 1].Size;
    if (f[i].Offset < end || f[i].Offset - end >= f[i].Align) return false;
  }
  size_t end = f[N - 1].Offset + f[N - 1].Size;
  return (end + align - 1) / align * align == size;
}
// Splits "a, b, c" (a stringized list) into names.
std::vector<String> SplitNames(const char* list);
constexpr int CountNames(const char* list) {
  int n = 1;
  for (const char* p = list; *p; ++p)
    if (*p == ',') ++n;
  return n;
}
template <int N>
using EnumBase = std::conditional_t<(N <= 256), uint8_t, std::conditional_t<(N <= 65536), uint16_t, uint32_t>>;
const TTypeInfo* MakeEnum(const char* name, const char* names, int size, std::vector<const TCustomAttribute*> attrs);
const TTypeInfo* MakeRecord(const char* name, int size, std::vector<TRecordField> fields,
                            std::vector<const TCustomAttribute*> attrs);
// `base` itself when min..max is its whole range, else a copy narrowed to it.
const TTypeInfo* MakeSubrange(const TTypeInfo* base, int min, int max);
const TTypeInfo* MakeSet(String name, int size, TTypeInfoRef elem);
const TTypeInfo* MakeStaticArray(String name, int size, TTypeInfoRef elem, int elemSize, int count,
                                 TTypeInfoRef index);
const TTypeInfo* MakeDynArray(String name, TTypeInfoRef elem, int elemSize);
const TTypeInfo* MakeInterface(const std::type_info& type, const GUID& guid);
const TTypeInfo* MakeClass(const std::type_info& type);
// The attributes of T, looked up when its description is first built.
template <class T>
std::vector<const TCustomAttribute*> AttributesOf() {
  return NvTypeAttributes(static_cast<T*>(nullptr));
}
// The name of a described type (for composite names such as "TArray<Integer>").
inline String NameOf(const TTypeInfo* t) { return t ? t->Name : String(u"?"); }
}  // namespace nv_typeinfo

// Ordinal range of an enumeration declared with NV_ENUM, usable at compile time.
template <class E>
struct EnumRange {
  static constexpr int Min = 0;
  static constexpr int Max = NvEnumCount(static_cast<E*>(nullptr)) - 1;
};

// An enumeration with its value names; the values count from 0 in order.
#define NV_ENUM(Name, ...)                                                                          \
  enum Name : nv_typeinfo::EnumBase<nv_typeinfo::CountNames(#__VA_ARGS__)> { __VA_ARGS__ };         \
  constexpr int NvEnumCount(Name*) { return nv_typeinfo::CountNames(#__VA_ARGS__); }                \
  inline const TTypeInfo* NvTypeInfo(Name*) {                                                       \
    static const TTypeInfo* info =                                                                  \
        nv_typeinfo::MakeEnum(#Name, #__VA_ARGS__, sizeof(Name), nv_typeinfo::AttributesOf<Name>()); \
    return info;                                                                                    \
  }

// ---------------------------------------------------------------------------
// Records: NV_FIELDS(Record, (Name, Type), ...) inside the record's body
// declares the fields (value-initialised) and the record's description.

#define NV_PP_CAT_(a, b) a##b
#define NV_PP_CAT(a, b) NV_PP_CAT_(a, b)
#define NV_PP_NARG(...) NV_PP_NARG_(__VA_ARGS__, NV_PP_RSEQ())
#define NV_PP_NARG_(...) NV_PP_ARG_N(__VA_ARGS__)
#define NV_PP_ARG_N(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, N, ...) N
#define NV_PP_RSEQ() 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1
#define NV_PP_FE_1(m, x) m x
#define NV_PP_FE_2(m, x, ...) m x NV_PP_FE_1(m, __VA_ARGS__)
#define NV_PP_FE_3(m, x, ...) m x NV_PP_FE_2(m, __VA_ARGS__)
#define NV_PP_FE_4(m, x, ...) m x NV_PP_FE_3(m, __VA_ARGS__)
#define NV_PP_FE_5(m, x, ...) m x NV_PP_FE_4(m, __VA_ARGS__)
#define NV_PP_FE_6(m, x, ...) m x NV_PP_FE_5(m, __VA_ARGS__)
#define NV_PP_FE_7(m, x, ...) m x NV_PP_FE_6(m, __VA_ARGS__)
#define NV_PP_FE_8(m, x, ...) m x NV_PP_FE_7(m, __VA_ARGS__)
#define NV_PP_FE_9(m, x, ...) m x NV_PP_FE_8(m, __VA_ARGS__)
#define NV_PP_FE_10(m, x, ...) m x NV_PP_FE_9(m, __VA_ARGS__)
#define NV_PP_FE_11(m, x, ...) m x NV_PP_FE_10(m, __VA_ARGS__)
#define NV_PP_FE_12(m, x, ...) m x NV_PP_FE_11(m, __VA_ARGS__)
#define NV_PP_FE_13(m, x, ...) m x NV_PP_FE_12(m, __VA_ARGS__)
#define NV_PP_FE_14(m, x, ...) m x NV_PP_FE_13(m, __VA_ARGS__)
#define NV_PP_FE_15(m, x, ...) m x NV_PP_FE_14(m, __VA_ARGS__)
#define NV_PP_FE_16(m, x, ...) m x NV_PP_FE_15(m, __VA_ARGS__)
#define NV_PP_FE_17(m, x, ...) m x NV_PP_FE_16(m, __VA_ARGS__)
#define NV_PP_FE_18(m, x, ...) m x NV_PP_FE_17(m, __VA_ARGS__)
#define NV_PP_FE_19(m, x, ...) m x NV_PP_FE_18(m, __VA_ARGS__)
#define NV_PP_FE_20(m, x, ...) m x NV_PP_FE_19(m, __VA_ARGS__)
#define NV_PP_FE_21(m, x, ...) m x NV_PP_FE_20(m, __VA_ARGS__)
#define NV_PP_FE_22(m, x, ...) m x NV_PP_FE_21(m, __VA_ARGS__)
#define NV_PP_FE_23(m, x, ...) m x NV_PP_FE_22(m, __VA_ARGS__)
#define NV_PP_FE_24(m, x, ...) m x NV_PP_FE_23(m, __VA_ARGS__)
#define NV_PP_FE_25(m, x, ...) m x NV_PP_FE_24(m, __VA_ARGS__)
#define NV_PP_FE_26(m, x, ...) m x NV_PP_FE_25(m, __VA_ARGS__)
#define NV_PP_FE_27(m, x, ...) m x NV_PP_FE_26(m, __VA_ARGS__)
#define NV_PP_FE_28(m, x, ...) m x NV_PP_FE_27(m, __VA_ARGS__)
#define NV_PP_FE_29(m, x, ...) m x NV_PP_FE_28(m, __VA_ARGS__)
#define NV_PP_FE_30(m, x, ...) m x NV_PP_FE_29(m, __VA_ARGS__)
#define NV_PP_FE_31(m, x, ...) m x NV_PP_FE_30(m, __VA_ARGS__)
#define NV_PP_FE_32(m, x, ...) m x NV_PP_FE_31(m, __VA_ARGS__)
#define NV_PP_FE_33(m, x, ...) m x NV_PP_FE_32(m, __VA_ARGS__)
#define NV_PP_FE_34(m, x, ...) m x NV_PP_FE_33(m, __VA_ARGS__)
#define NV_PP_FE_35(m, x, ...) m x NV_PP_FE_34(m, __VA_ARGS__)
#define NV_PP_FE_36(m, x, ...) m x NV_PP_FE_35(m, __VA_ARGS__)
#define NV_PP_FE_37(m, x, ...) m x NV_PP_FE_36(m, __VA_ARGS__)
#define NV_PP_FE_38(m, x, ...) m x NV_PP_FE_37(m, __VA_ARGS__)
#define NV_PP_FE_39(m, x, ...) m x NV_PP_FE_38(m, __VA_ARGS__)
#define NV_PP_FE_40(m, x, ...) m x NV_PP_FE_39(m, __VA_ARGS__)
#define NV_PP_FE_41(m, x, ...) m x NV_PP_FE_40(m, __VA_ARGS__)
#define NV_PP_FE_42(m, x, ...) m x NV_PP_FE_41(m, __VA_ARGS__)
#define NV_PP_FE_43(m, x, ...) m x NV_PP_FE_42(m, __VA_ARGS__)
#define NV_PP_FE_44(m, x, ...) m x NV_PP_FE_43(m, __VA_ARGS__)
#define NV_PP_FE_45(m, x, ...) m x NV_PP_FE_44(m, __VA_ARGS__)
#define NV_PP_FE_46(m, x, ...) m x NV_PP_FE_45(m, __VA_ARGS__)
#define NV_PP_FE_47(m, x, ...) m x NV_PP_FE_46(m, __VA_ARGS__)
#define NV_PP_FE_48(m, x, ...) m x NV_PP_FE_47(m, __VA_ARGS__)
#define NV_PP_FE_49(m, x, ...) m x NV_PP_FE_48(m, __VA_ARGS__)
#define NV_PP_FE_50(m, x, ...) m x NV_PP_FE_49(m, __VA_ARGS__)
#define NV_PP_FE_51(m, x, ...) m x NV_PP_FE_50(m, __VA_ARGS__)
#define NV_PP_FE_52(m, x, ...) m x NV_PP_FE_51(m, __VA_ARGS__)
#define NV_PP_FE_53(m, x, ...) m x NV_PP_FE_52(m, __VA_ARGS__)
#define NV_PP_FE_54(m, x, ...) m x NV_PP_FE_53(m, __VA_ARGS__)
#define NV_PP_FE_55(m, x, ...) m x NV_PP_FE_54(m, __VA_ARGS__)
#define NV_PP_FE_56(m, x, ...) m x NV_PP_FE_55(m, __VA_ARGS__)
#define NV_PP_FE_57(m, x, ...) m x NV_PP_FE_56(m, __VA_ARGS__)
#define NV_PP_FE_58(m, x, ...) m x NV_PP_FE_57(m, __VA_ARGS__)
#define NV_PP_FE_59(m, x, ...) m x NV_PP_FE_58(m, __VA_ARGS__)
#define NV_PP_FE_60(m, x, ...) m x NV_PP_FE_59(m, __VA_ARGS__)
#define NV_PP_FE_61(m, x, ...) m x NV_PP_FE_60(m, __VA_ARGS__)
#define NV_PP_FE_62(m, x, ...) m x NV_PP_FE_61(m, __VA_ARGS__)
#define NV_PP_FE_63(m, x, ...) m x NV_PP_FE_62(m, __VA_ARGS__)
#define NV_PP_FE_64(m, x, ...) m x NV_PP_FE_63(m, __VA_ARGS__)
#define NV_PP_FOR_EACH(m, ...) NV_PP_CAT(NV_PP_FE_, NV_PP_NARG(__VA_ARGS__))(m, __VA_ARGS__)

#define NV_FIELD_DECL_(Name, ...) __VA_ARGS__ Name{};
#define NV_FIELD_DESC_(Name, ...) \
  TRecordField{u## #Name, &TypeInfoRef<__VA_ARGS__>, static_cast<int32_t>(offsetof(NvSelf, Name))},
#define NV_FIELD_LAYOUT_(Name, ...) \
  nv_typeinfo::FieldLayout{offsetof(NvSelf, Name), sizeof(__VA_ARGS__), alignof(__VA_ARGS__)},

#define NV_FIELDS(Record, ...)                                                                        \
 public:                                                                                              \
  NV_PP_FOR_EACH(NV_FIELD_DECL_, __VA_ARGS__)                                                         \
  template <class NvSelf = Record>                                                                    \
  static const TTypeInfo* NvDescribe() {                                                              \
    static constexpr nv_typeinfo::FieldLayout layout[] = {NV_PP_FOR_EACH(NV_FIELD_LAYOUT_, __VA_ARGS__)}; \
    static_assert(nv_typeinfo::CoversRecord(layout, sizeof(NvSelf), alignof(NvSelf)),                \
                  "every member of " #Record " must be declared in NV_FIELDS");                       \
    static const TTypeInfo* info = nv_typeinfo::MakeRecord(                                           \
        #Record, sizeof(NvSelf), {NV_PP_FOR_EACH(NV_FIELD_DESC_, __VA_ARGS__)},                                \
        nv_typeinfo::AttributesOf<NvSelf>());                                                         \
    return info;                                                                                      \
  }                                                                                                   \
  friend const TTypeInfo* NvTypeInfo(Record*) { return Record::NvDescribe<>(); }

// ---------------------------------------------------------------------------
// Sets: a little-endian bit string beginning at Min rounded down to a multiple
// of 8, of ((Max div 8) - (Min div 8) + 1) bytes, 3 rounded to 4, as the
// system stores them (they cross the wire byte for byte).

template <class E, int Min = EnumRange<E>::Min, int Max = EnumRange<E>::Max>
class TSet {
 public:
  static constexpr int Base = (Min / 8) * 8;
  static constexpr int Count = Max / 8 - Min / 8 + 1;
  static constexpr int ByteSize = Count == 3 ? 4 : Count;
  static_assert(Min >= 0 && Max <= 255 && Min <= Max, "a set holds ordinals 0 to 255");

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E e : members) Include(e);
  }

  constexpr bool Contains(E e) const {
    int v = static_cast<int>(e);
    if (v < Min || v > Max) return false;
    return (bytes_[(v - Base) / 8] >> ((v - Base) % 8)) & 1;
  }
  constexpr void Include(E e) { int v = Checked(e); bytes_[(v - Base) / 8] |= static_cast<uint8_t>(1u << ((v - Base) % 8)); }
  constexpr void Exclude(E e) { int v = Checked(e); bytes_[(v - Base) / 8] &= static_cast<uint8_t>(~(1u << ((v - Base) % 8))); }
  constexpr bool Empty() const {
    for (uint8_t b : bytes_) if (b) return false;
    return true;
  }
  friend constexpr TSet operator+(TSet a, const TSet& b) { for (int i = 0; i < ByteSize; ++i) a.bytes_[i] |= b.bytes_[i]; return a; }
  friend constexpr TSet operator-(TSet a, const TSet& b) { for (int i = 0; i < ByteSize; ++i) a.bytes_[i] &= static_cast<uint8_t>(~b.bytes_[i]); return a; }
  friend constexpr TSet operator*(TSet a, const TSet& b) { for (int i = 0; i < ByteSize; ++i) a.bytes_[i] &= b.bytes_[i]; return a; }
  friend constexpr bool operator==(const TSet&, const TSet&) = default;

  // The stored bytes, as they cross formatters.
  uint8_t* Bytes() { return bytes_; }
  const uint8_t* Bytes() const { return bytes_; }

  // The element type, narrowed to Min..Max when the set covers part of it.
  static const TTypeInfo* ElemInfo() {
    static const TTypeInfo* info = nv_typeinfo::MakeSubrange(TypeInfo<E>(), Min, Max);
    return info;
  }
  friend const TTypeInfo* NvTypeInfo(TSet*) {
    static const TTypeInfo* info =
        nv_typeinfo::MakeSet(u"set of " + nv_typeinfo::NameOf(ElemInfo()), ByteSize, &TSet::ElemInfo);
    return info;
  }

 private:
  static constexpr int Checked(E e) {
    int v = static_cast<int>(e);
    if (v < Min || v > Max) throw "set member out of range";
    return v;
  }
  uint8_t bytes_[ByteSize] = {};
};

// A set type with a name of its own, as Pascal's `TypeJours = set of TypeJour`:
// the bytes and operations of TSet<E, Min, Max>, described under the declared
// name (what option editors and traces show) instead of "set of TypeJour".
//
//   NV_SET(TypeJours, TypeJour);
//   NV_SET(TypePetits, uint8_t, 0, 20);
//
// Values of the plain TSet convert to it, so the set operators work as usual.
#define NV_SET(Name, ...)                                                                                \
  struct Name : TSet<__VA_ARGS__> {                                                                       \
    using TSet<__VA_ARGS__>::TSet;                                                                        \
    constexpr Name() = default;                                                                           \
    constexpr Name(const TSet<__VA_ARGS__>& s) : TSet<__VA_ARGS__>(s) {}                                  \
    friend const TTypeInfo* NvTypeInfo(Name*) {                                                           \
      static const TTypeInfo* info = nv_typeinfo::MakeSet(u"" #Name, Name::ByteSize, &Name::ElemInfo);    \
      return info;                                                                                        \
    }                                                                                                     \
  }

// A one-dimensional static array indexed by an enumeration (or counted from 0
// when E is an integer type, with N elements).
template <class E, class T, int N = EnumRange<E>::Max - EnumRange<E>::Min + 1>
struct TEnumArray {
  T Items[N]{};
  T& operator[](E e) { return Items[static_cast<int>(e) - IndexMin()]; }
  const T& operator[](E e) const { return Items[static_cast<int>(e) - IndexMin()]; }
  static constexpr int Length() { return N; }
  friend const TTypeInfo* NvTypeInfo(TEnumArray*) {
    static const TTypeInfo* info = nv_typeinfo::MakeStaticArray(
        u"array[" + nv_typeinfo::NameOf(TypeInfo<E>()) + u"] of " + nv_typeinfo::NameOf(TypeInfo<T>()),
        sizeof(TEnumArray), &TypeInfoRef<T>, sizeof(T), N, &TypeInfoRef<E>);
    return info;
  }

 private:
  static constexpr int IndexMin() {
    if constexpr (std::is_enum_v<E>) return EnumRange<E>::Min;
    else return 0;
  }
};

// Plain static arrays count from 0.
template <class T, size_t N>
const TTypeInfo* NvTypeInfo(std::array<T, N>*) {
  static const TTypeInfo* info = nv_typeinfo::MakeStaticArray(
      u"array[0.." + IntToStr(static_cast<int64_t>(N) - 1) + u"] of " + nv_typeinfo::NameOf(TypeInfo<T>()),
      sizeof(std::array<T, N>), &TypeInfoRef<T>, sizeof(T), static_cast<int>(N), nullptr);
  return info;
}

// Dynamic arrays of any described element.
template <class T>
const TTypeInfo* NvTypeInfo(std::vector<T>*) {
  static const TTypeInfo* info =
      nv_typeinfo::MakeDynArray(u"TArray<" + nv_typeinfo::NameOf(TypeInfo<T>()) + u">", &TypeInfoRef<T>, sizeof(T));
  return info;
}

// Interfaces, held through RefPtr.
template <class I>
const TTypeInfo* NvTypeInfo(RefPtr<I>*) {
  static const TTypeInfo* info = nv_typeinfo::MakeInterface(typeid(I), I::IID);
  return info;
}

// Class references held as pointers to polymorphic classes.
template <class C>
  requires std::is_class_v<C> && std::is_polymorphic_v<C>
const TTypeInfo* NvTypeInfo(C**) {
  static const TTypeInfo* info = nv_typeinfo::MakeClass(typeid(C));
  return info;
}
