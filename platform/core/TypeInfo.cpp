/*
 * Builds the run-time type descriptions that the header's TypeInfo<T>() hands out, and converts
 * ordinals to text and back. Each NvTypeInfo overload makes its description on the first call and
 * keeps the pointer in a function-local static, so later calls answer the same address and
 * descriptions can be compared by identity. The Make functions do the same work for the header's
 * macros and templates. Element, field and index types are stored as functions, not called while
 * building, so no description depends on another being built first. Descriptions are allocated
 * with new and not freed here.
 */
#include "platform/core/TypeInfo.h"

#include <climits>
#include <mutex>

#include "platform/core/Exception.h"

// Having a virtual member is what makes the class polymorphic, which the dynamic_cast in
// TTypeInfo::Attribut requires.
TCustomAttribute::~TCustomAttribute() = default;

// The table is indexed by the kind's value, so its order must follow TTypeKind exactly; a kind
// added after tkMRecord also needs the bound below moved.
const char16_t* NomTypeKind(TTypeKind kind) {
  static const char16_t* const kNames[] = {
      u"tkUnknown", u"tkInteger", u"tkChar",   u"tkEnumeration", u"tkFloat",   u"tkString", u"tkSet",
      u"tkClass",   u"tkMethod",  u"tkWChar",  u"tkLString",     u"tkWString", u"tkVariant", u"tkArray",
      u"tkRecord",  u"tkInterface", u"tkInt64", u"tkDynArray",   u"tkUString", u"tkClassRef", u"tkPointer",
      u"tkProcedure", u"tkMRecord"};
  return kind <= tkMRecord ? kNames[kind] : u"tkUnknown";
}

String TTypeInfo::NomValeur(int32_t ordinal) const {
  if (Kind == tkEnumeration) {
    // The subtraction is done in 64 bits so that it cannot overflow. Names count from MinValue: in
    // a subrange 2..4, ordinal 3 is index 1. An ordinal outside the names falls through to its
    // decimal text.
    int64_t i = static_cast<int64_t>(ordinal) - MinValue;
    if (i >= 0 && i < static_cast<int64_t>(ValueNames.size())) return ValueNames[static_cast<size_t>(i)];
  }
  return IntToStr(ordinal);
}

// Enumerations are searched by name; other kinds are parsed as plain decimal, with no blanks or
// plus sign. On failure ordinal is left untouched.
bool TTypeInfo::ValeurDeNom(StringView name, int32_t& ordinal) const {
  if (Kind == tkEnumeration) {
    for (size_t i = 0; i < ValueNames.size(); ++i)
      if (SameText(ValueNames[i], name)) {
        ordinal = MinValue + static_cast<int32_t>(i);
        return true;
      }
    return false;
  }
  // Integer element types of sets name their values in decimal.
  if (name.empty()) return false;
  int64_t v = 0;
  size_t i = 0;
  bool neg = name[0] == u'-';
  if (neg) i = 1;
  // Refuses a lone "-".
  if (i >= name.size()) return false;
  for (; i < name.size(); ++i) {
    if (name[i] < u'0' || name[i] > u'9') return false;
    v = v * 10 + (name[i] - u'0');
    // Checked after each digit, so v is at most 4294967295 before the next multiplication by ten
    // and the 64-bit value cannot overflow, however long the text.
    if (v > INT64_C(0xFFFFFFFF)) return false;
  }
  if (neg) v = -v;
  // An otULong type is bounded by UINT32_MAX because Cardinal's MaxValue is stored as -1 and
  // cannot serve as a limit directly.
  if (v < MinValue || v > static_cast<int64_t>(OrdType == otULong ? UINT32_MAX : static_cast<uint32_t>(MaxValue)))
    return false;
  // Cardinal values above INT32_MAX wrap to negative ordinals: "4294967295" gives -1, the same
  // form as the stored maximum.
  ordinal = static_cast<int32_t>(v);
  return true;
}

namespace {

TTypeInfo* Ordinal(TTypeKind kind, const char16_t* name, int size, TOrdType ot, int32_t min, int32_t max) {
  auto* t = new TTypeInfo;
  t->Kind = kind;
  t->Name = name;
  t->Size = size;
  t->OrdType = ot;
  t->MinValue = min;
  t->MaxValue = max;
  return t;
}

TTypeInfo* Float(const char16_t* name, int size, TFloatType ft) {
  auto* t = new TTypeInfo;
  t->Kind = tkFloat;
  t->Name = name;
  t->Size = size;
  t->FloatType = ft;
  return t;
}

}  // namespace

// The pointer parameter only selects the overload; TypeInfo<T>() passes null and it is never read.
const TTypeInfo* NvTypeInfo(bool*) {
  static const TTypeInfo* info = [] {
    TTypeInfo* t = Ordinal(tkEnumeration, u"Boolean", 1, otUByte, 0, 1);
    t->ValueNames = {u"False", u"True"};
    return t;
  }();
  return info;
}
const TTypeInfo* NvTypeInfo(char*) {
  static const TTypeInfo* info = Ordinal(tkChar, u"AnsiChar", 1, otUByte, 0, 255);
  return info;
}
const TTypeInfo* NvTypeInfo(char16_t*) {
  static const TTypeInfo* info = Ordinal(tkWChar, u"Char", 2, otUWord, 0, 65535);
  return info;
}
const TTypeInfo* NvTypeInfo(int8_t*) {
  static const TTypeInfo* info = Ordinal(tkInteger, u"ShortInt", 1, otSByte, -128, 127);
  return info;
}
const TTypeInfo* NvTypeInfo(uint8_t*) {
  static const TTypeInfo* info = Ordinal(tkInteger, u"Byte", 1, otUByte, 0, 255);
  return info;
}
const TTypeInfo* NvTypeInfo(int16_t*) {
  static const TTypeInfo* info = Ordinal(tkInteger, u"SmallInt", 2, otSWord, -32768, 32767);
  return info;
}
const TTypeInfo* NvTypeInfo(uint16_t*) {
  static const TTypeInfo* info = Ordinal(tkInteger, u"Word", 2, otUWord, 0, 65535);
  return info;
}
const TTypeInfo* NvTypeInfo(int32_t*) {
  static const TTypeInfo* info = Ordinal(tkInteger, u"Integer", 4, otSLong, INT32_MIN, INT32_MAX);
  return info;
}
const TTypeInfo* NvTypeInfo(uint32_t*) {
  // The range is kept as signed 32-bit values: Cardinal's maximum reads as -1.
  static const TTypeInfo* info = Ordinal(tkInteger, u"Cardinal", 4, otULong, 0, -1);
  return info;
}
const TTypeInfo* NvTypeInfo(int64_t*) {
  static const TTypeInfo* info = [] {
    // The 32-bit range stays 0..0; the real bounds go in MinInt64 and MaxInt64.
    TTypeInfo* t = Ordinal(tkInt64, u"Int64", 8, otSLong, 0, 0);
    t->MinInt64 = INT64_MIN;
    t->MaxInt64 = INT64_MAX;
    return t;
  }();
  return info;
}
const TTypeInfo* NvTypeInfo(uint64_t*) {
  static const TTypeInfo* info = [] {
    TTypeInfo* t = Ordinal(tkInt64, u"UInt64", 8, otULong, 0, 0);
    t->MinInt64 = 0;
    // UINT64_MAX held in a signed field: the bits must be read back as unsigned.
    t->MaxInt64 = -1;
    return t;
  }();
  return info;
}
const TTypeInfo* NvTypeInfo(float*) {
  static const TTypeInfo* info = Float(u"Single", 4, ftSingle);
  return info;
}
const TTypeInfo* NvTypeInfo(double*) {
  static const TTypeInfo* info = Float(u"Double", 8, ftDouble);
  return info;
}
// Same size and float type as Double; only the name and the identity of the description tell them
// apart.
const TTypeInfo* NvTypeInfo(TDateTime*) {
  static const TTypeInfo* info = Float(u"TDateTime", 8, ftDouble);
  return info;
}
const TTypeInfo* NvTypeInfo(String*) {
  static const TTypeInfo* info = [] {
    auto* t = new TTypeInfo;
    t->Kind = tkUString;
    t->Name = u"string";
    t->Size = sizeof(String);
    return t;
  }();
  return info;
}
const TTypeInfo* NvTypeInfo(GUID*) {
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TGUID", sizeof(GUID),
      {TRecordField{u"D1", &TypeInfoRef<uint32_t>, static_cast<int32_t>(offsetof(GUID, D1))},
       TRecordField{u"D2", &TypeInfoRef<uint16_t>, static_cast<int32_t>(offsetof(GUID, D2))},
       TRecordField{u"D3", &TypeInfoRef<uint16_t>, static_cast<int32_t>(offsetof(GUID, D3))},
       TRecordField{u"D4", &TypeInfoRef<std::array<uint8_t, 8>>, static_cast<int32_t>(offsetof(GUID, D4))}},
      {});
  return info;
}
// This non-template overload is preferred to the header's std::vector<T> template, which would
// name the type "TArray<Byte>".
const TTypeInfo* NvTypeInfo(std::vector<uint8_t>*) {
  static const TTypeInfo* info = nv_typeinfo::MakeDynArray(u"TBytes", &TypeInfoRef<uint8_t>, 1);
  return info;
}
const TTypeInfo* NvTypeInfo(std::vector<int32_t>*) {
  static const TTypeInfo* info = nv_typeinfo::MakeDynArray(u"TIntegerDynArray", &TypeInfoRef<int32_t>, 4);
  return info;
}
const TTypeInfo* NvTypeInfo(std::vector<uint32_t>*) {
  static const TTypeInfo* info = nv_typeinfo::MakeDynArray(u"TCardinalDynArray", &TypeInfoRef<uint32_t>, 4);
  return info;
}
const TTypeInfo* NvTypeInfo(std::vector<String>*) {
  static const TTypeInfo* info =
      nv_typeinfo::MakeDynArray(u"TStringDynArray", &TypeInfoRef<String>, sizeof(String));
  return info;
}

namespace nv_typeinfo {

// Yields one name more than there are commas, as CountNames does at compile time, so ValueNames
// and NvEnumCount agree. "a, b" gives "a" and "b"; an empty list gives one empty name.
std::vector<String> SplitNames(const char* list) {
  std::vector<String> names;
  String cur;
  for (const char* p = list;; ++p) {
    // The terminator closes a name just as a comma does, otherwise the last one would be lost.
    if (*p == ',' || *p == '\0') {
      size_t b = cur.find_first_not_of(u" \t\r\n");
      size_t e = cur.find_last_not_of(u" \t\r\n");
      names.push_back(b == String::npos ? String() : cur.substr(b, e - b + 1));
      cur.clear();
      if (*p == '\0') break;
    } else {
      // Going through unsigned char keeps bytes above 127 from being sign-extended.
      cur += static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
  }
  return names;
}

const TTypeInfo* MakeEnum(const char* name, const char* names, int size, std::vector<const TCustomAttribute*> attrs) {
  auto* t = new TTypeInfo;
  t->Kind = tkEnumeration;
  t->Name = FromUtf8(name);
  t->Size = size;
  t->ValueNames = SplitNames(names);
  // The sizes match EnumBase, whose types are all unsigned: 256 names still fit one byte, 257 take
  // two.
  t->OrdType = size == 1 ? otUByte : size == 2 ? otUWord : otULong;
  t->MinValue = 0;
  // Values count from 0 without gaps, so seven names give the range 0..6.
  t->MaxValue = static_cast<int32_t>(t->ValueNames.size()) - 1;
  t->Attributes = std::move(attrs);
  return t;
}

const TTypeInfo* MakeRecord(const char* name, int size, std::vector<TRecordField> fields,
                            std::vector<const TCustomAttribute*> attrs) {
  auto* t = new TTypeInfo;
  t->Kind = tkRecord;
  t->Name = FromUtf8(name);
  t->Size = size;
  t->Fields = std::move(fields);
  t->Attributes = std::move(attrs);
  return t;
}

// For an enumeration, min..max must lie within the base range, since both index its names.
const TTypeInfo* MakeSubrange(const TTypeInfo* base, int min, int max) {
  if (base->MinValue == min && base->MaxValue == max) return base;
  auto* t = new TTypeInfo(*base);
  t->MinValue = min;
  t->MaxValue = max;
  if (base->Kind == tkEnumeration) {
    // The end is exclusive, hence the + 1: narrowing 0..6 to 2..4 copies names 2, 3 and 4, so that
    // index 0 again stands for MinValue.
    t->ValueNames.assign(base->ValueNames.begin() + (min - base->MinValue),
                         base->ValueNames.begin() + (max - base->MinValue + 1));
    t->Name = base->ValueNames[min - base->MinValue] + u".." + base->ValueNames[max - base->MinValue];
  } else {
    t->Name = IntToStr(min) + u".." + IntToStr(max);
  }
  return t;
}

// Size is the stored byte count from TSet, so a set over 0..20 arrives as 4, not 3.
const TTypeInfo* MakeSet(String name, int size, TTypeInfoRef elem) {
  auto* t = new TTypeInfo;
  t->Kind = tkSet;
  t->Name = std::move(name);
  t->Size = size;
  t->ElemType = elem;
  return t;
}

const TTypeInfo* MakeStaticArray(String name, int size, TTypeInfoRef elem, int elemSize, int count, TTypeInfoRef index) {
  auto* t = new TTypeInfo;
  t->Kind = tkArray;
  t->Name = std::move(name);
  t->Size = size;
  t->ElemType = elem;
  t->ElemSize = elemSize;
  t->ElemCount = count;
  t->DimCount = 1;
  t->IndexType = index;
  return t;
}

const TTypeInfo* MakeDynArray(String name, TTypeInfoRef elem, int elemSize) {
  auto* t = new TTypeInfo;
  t->Kind = tkDynArray;
  t->Name = std::move(name);
  // The size of the vector object itself, not of its elements.
  t->Size = sizeof(std::vector<char>);
  t->ElemType = elem;
  t->ElemSize = elemSize;
  return t;
}

const TTypeInfo* MakeInterface(const std::type_info& type, const GUID& guid) {
  auto* t = new TTypeInfo;
  t->Kind = tkInterface;
  t->Name = ClassNameOf(type);
  t->Size = sizeof(void*);
  t->Guid = guid;
  return t;
}

const TTypeInfo* MakeClass(const std::type_info& type) {
  auto* t = new TTypeInfo;
  t->Kind = tkClass;
  t->Name = ClassNameOf(type);
  t->Size = sizeof(void*);
  // Keeping the address is sound because type_info objects last until the program ends.
  t->ClassType = &type;
  return t;
}

}  // namespace nv_typeinfo
