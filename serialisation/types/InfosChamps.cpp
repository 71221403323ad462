/*
 * Turns a tree of type descriptions into a flat list of field descriptors, then uses those
 * descriptors to read, check and print fields of raw records. InfosChampsDuType starts the
 * recursive walk in Parcourir, which creates one descriptor per field or array element and hands
 * it to Ajouter for ownership and name lookup. Each descriptor asks the per-type registries for
 * its helpers once, at construction. At run time a descriptor adds its offset to the record's
 * address; texts come from the registered representation or, failing that, from TexteValeur, whose
 * errors are exceptions that StrContenuChamp turns into a fixed text.
 */
#include "serialisation/types/InfosChamps.h"

#include <cstring>

#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "serialisation/types/InfosGlobales.h"
#include "serialisation/formatters/TableauxDynamiques.h"

namespace {

// Type descriptions refer to each other through functions, so a reference may be absent; callers
// must handle the null result.
const TTypeInfo* Resoudre(TTypeInfoRef ref) { return ref ? ref() : nullptr; }

const uint8_t* Octets(const void* p, int32_t offset) { return static_cast<const uint8_t*>(p) + offset; }
uint8_t* Octets(void* p, int32_t offset) { return static_cast<uint8_t*>(p) + offset; }

// Copying the bytes instead of casting the pointer keeps the read valid for an address that is not
// aligned for T.
template <class T>
T Lu(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[noreturn]] void Invalide() { throw EConvertError(u"valeur sans texte"); }

// The ordinal stored at `p` with the type's own width and signedness.
int64_t LireOrdinal(const void* p, const TTypeInfo* t) {
  // Kind of ordinal and size must agree. A pair that doesn't match, such as otSWord with a size of
  // 4, leaves the switch and throws instead of reading the wrong number of bytes.
  switch (t->OrdType) {
    case otSByte: if (t->Size == 1) return Lu<int8_t>(p); break;
    case otUByte: if (t->Size == 1) return Lu<uint8_t>(p); break;
    case otSWord: if (t->Size == 2) return Lu<int16_t>(p); break;
    case otUWord: if (t->Size == 2) return Lu<uint16_t>(p); break;
    case otSLong: if (t->Size == 4) return Lu<int32_t>(p); break;
    case otULong: if (t->Size == 4) return Lu<uint32_t>(p); break;
  }
  Invalide();
}

bool EstOrdinal(const TTypeInfo* t) {
  return t->Kind == tkInteger || t->Kind == tkEnumeration || t->Kind == tkChar || t->Kind == tkWChar;
}

// Declared ahead because TexteElements and TexteValeur call each other for arrays of arrays.
String TexteValeur(const void* p, const TTypeInfo* t);

// Gives "[a,b,c]", or "[]" for no elements. `taille` is the distance in bytes from one element to
// the next. An element that throws abandons the whole text.
String TexteElements(const void* elements, int64_t nombre, const TTypeInfo* type, int32_t taille) {
  String texte = u"[";
  for (int64_t i = 0; i < nombre; ++i) {
    if (i > 0) texte += u',';
    texte += TexteValeur(static_cast<const uint8_t*>(elements) + i * taille, type);
  }
  return texte + u"]";
}

String TexteEnsemble(const void* p, const TTypeInfo* t) {
  const TTypeInfo* elem = Resoudre(t->ElemType);
  if (!elem) Invalide();
  // The first stored byte holds the group of eight ordinals that contains MinValue. With MinValue
  // 10 the base is 8, so ordinal 10 is bit 2 of byte 0 and ordinal 17 is bit 1 of byte 1.
  const int32_t base = (elem->MinValue / 8) * 8;
  String texte = u"[";
  bool premier = true;
  for (int64_t v = elem->MinValue; v <= elem->MaxValue; ++v) {
    int64_t bit = v - base;
    // Stops at the end of the set's own storage: a 1-byte set with base 0 is read up to ordinal 7,
    // even if the element type goes further.
    if (bit / 8 >= t->Size) break;
    if ((Octets(p, 0)[bit / 8] >> (bit % 8)) & 1) {
      if (!premier) texte += u',';
      texte += elem->NomValeur(static_cast<int32_t>(v));
      premier = false;
    }
  }
  return texte + u"]";
}

// The generic text of the value at `p`, by its description; a value with a
// registered text representation reads through it.
String TexteValeur(const void* p, const TTypeInfo* t) {
  if (!t) Invalide();
  // The registry is asked at each call and for each nested value, so array elements use their own
  // type's representation, and one registered after a descriptor was built is still found here.
  if (TypeClasseStringRepr repr = TInfosGlobalesStringRepr::GetInfo(t, t->Size)) return repr->ToStringRepr(p);
  switch (t->Kind) {
    case tkArray: {
      const TTypeInfo* elem = Resoudre(t->ElemType);
      if (!elem || t->ElemSize <= 0) Invalide();
      return TexteElements(p, t->ElemCount, elem, t->ElemSize);
    }
    case tkDynArray: {
      const TTypeInfo* elem = Resoudre(t->ElemType);
      // The value at `p` is the container object, not its elements; the operations found for the
      // array type give the element address and the count. A type without operations cannot be
      // shown and throws.
      const TOperationsTableauDynamique* ops = OperationsTableauDynamique(t);
      if (!elem || !ops || t->ElemSize <= 0) Invalide();
      return TexteElements(ops->Elements(p), ops->Longueur(p), elem, t->ElemSize);
    }
    case tkInteger: return IntToStr(LireOrdinal(p, t));
    case tkEnumeration: return t->NomValeur(static_cast<int32_t>(LireOrdinal(p, t)));
    case tkChar: return String(1, static_cast<char16_t>(LireOrdinal(p, t)));
    case tkWChar: return String(1, static_cast<char16_t>(LireOrdinal(p, t)));
    // A 4-byte value is accepted only as ftSingle, while an 8-byte one is read as a double
    // whatever its FloatType. Other sizes throw.
    case tkFloat:
      if (t->FloatType == ftSingle && t->Size == 4) return FloatToStr(Lu<float>(p));
      if (t->Size == 8) return FloatToStr(Lu<double>(p));
      Invalide();
    case tkInt64:
      // For 64-bit values OrdType serves only as a sign mark: otULong prints all bits set as
      // 18446744073709551615, anything else prints them as -1.
      if (t->OrdType == otULong) return UIntToStr(Lu<uint64_t>(p));
      return IntToStr(Lu<int64_t>(p));
    case tkUString: return *static_cast<const String*>(p);
    case tkSet: return TexteEnsemble(p, t);
    case tkRecord: return u"(record)";
    case tkInterface: return u"(interface)";
    case tkClass: {
      // Only the reference is read, never the object behind it, so the text can be made even for
      // an object that no longer exists. The address is padded to the pointer's full width, 16
      // digits on a 64-bit platform.
      uintptr_t objet = Lu<uintptr_t>(p);
      if (!objet) return u"(nil)";
      return u"(" + t->Name + u" @ " + IntToHex(objet, 2 * sizeof(void*)) + u")";
    }
    default: Invalide();
  }
}

// Byte arrays of signed bytes in the order of ComparerBlob.
int32_t ComparerBlobShortInt(const void* a, const void* b) {
  const auto& x = *static_cast<const std::vector<int8_t>*>(a);
  const auto& y = *static_cast<const std::vector<int8_t>*>(b);
  // Length decides before content, so {5} comes before {1,1}. With equal lengths memcmp compares
  // unsigned bytes, which places -1 (0xFF) after 1.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  int c = x.empty() ? 0 : std::memcmp(x.data(), y.data(), x.size());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The texts naming the elements of a one-dimensional static array with an
// ordinal index; empty for any other array.
std::vector<String> TextesElements(const TTypeInfo* t) {
  std::vector<String> textes;
  if (t->DimCount != 1 || t->ElemCount <= 0) return textes;
  const TTypeInfo* index = Resoudre(t->IndexType);
  // An index type that is present must be ordinal; a missing one is accepted, and the elements are
  // then numbered from 0.
  if (index && !EstOrdinal(index)) return textes;
  textes.reserve(static_cast<size_t>(t->ElemCount));
  for (int32_t i = 0; i < t->ElemCount; ++i) {
    // Positions beyond the list of value names fall back to their number, so there is one text per
    // element in any case.
    if (index && index->Kind == tkEnumeration && static_cast<size_t>(i) < index->ValueNames.size())
      textes.push_back(index->ValueNames[static_cast<size_t>(i)]);
    else
      textes.push_back(IntToStr(i));
  }
  return textes;
}

std::unique_ptr<TInfoChamp> NouveauChamp(TInfoChamp* parent, String nom, int32_t offset, const TTypeInfo* type) {
  return std::make_unique<TInfoChamp>(parent, std::move(nom), offset, type ? type->Size : -1, type);
}

}  // namespace

// Adds descriptors depth first, a parent before its children. `prefixe` and `base` carry the full
// name and absolute offset of the enclosing record: a field at 4 inside a record at 16 gets offset
// 20. The recursion ends at types that are not records.
void TInfosChamps::Parcourir(TInfosChamps& infos, const TTypeInfo* type, TInfoChamp* parent, const String& prefixe,
                             int32_t base) {
  if (!type || type->Kind != tkRecord) return;
  for (const TRecordField& champ : type->Fields) {
    const TTypeInfo* typeChamp = Resoudre(champ.Type);
    TInfoChamp* info = infos.Ajouter(NouveauChamp(parent, prefixe + champ.Name, base + champ.Offset, typeChamp));
    if (!typeChamp) continue;
    switch (typeChamp->Kind) {
      case tkRecord:
        Parcourir(infos, typeChamp, info, info->NomChamp() + u".", info->Offset());
        break;
      case tkDynArray:
        // Only fills a gap: a comparer supplied by the registry is kept. Arrays of 1-byte integers
        // then compare as blobs, through the function that matches the element's vector type.
        if (!info->Comparateur()) {
          const TTypeInfo* elem = Resoudre(typeChamp->ElemType);
          if (elem && elem->Kind == tkInteger && elem->Size == 1)
            info->SetComparateur(CreerComparateurFonction(
                elem->OrdType == otSByte ? &ComparerBlobShortInt : &TBaseComparer::ComparerBlob));
        }
        break;
      case tkArray: {
        std::vector<String> textes = TextesElements(typeChamp);
        if (textes.empty()) break;
        const TTypeInfo* elem = Resoudre(typeChamp->ElemType);
        for (size_t i = 0; i < textes.size(); ++i) {
          // Element offsets also count from the top-level record: element 2 of an array at 16 with
          // 8-byte elements lies at 2 * 8 + 16 = 32.
          int32_t offset = static_cast<int32_t>(i) * typeChamp->ElemSize + info->Offset();
          TInfoChamp* element =
              infos.Ajouter(NouveauChamp(info, info->NomChamp() + u"[" + textes[i] + u"]", offset, elem));
          // Expands elements that are records, giving names like "Horaires[Lundi].Debut". For any
          // other element type the call returns at once, so an array inside an array is not
          // expanded further.
          Parcourir(infos, elem, element, element->NomChamp() + u".", offset);
        }
        // Moved only after the loop, which still reads the texts to build names. GetChamps later
        // uses them to find the same elements.
        info->FValeursEnum = std::move(textes);
        break;
      }
      default:
        break;
    }
  }
}


std::unique_ptr<TInfosChamps> InfosChampsDuType(const TTypeInfo* ATypeInfo) {
  // The dynamic arrays of the basic types can show their elements even when no
  // formatter has met them yet.
  TypeInfoSerialisable<std::vector<uint8_t>>();
  TypeInfoSerialisable<std::vector<int32_t>>();
  TypeInfoSerialisable<std::vector<uint32_t>>();
  TypeInfoSerialisable<std::vector<String>>();
  auto infos = std::make_unique<TInfosChamps>();
  // The empty prefix and zero base make names and offsets relative to this type.
  TInfosChamps::Parcourir(*infos, ATypeInfo, nullptr, String(), 0);
  return infos;
}

// ---------------------------------------------------------------------------

TInfoChamp::TInfoChamp(TInfoChamp* AParent, String ANomChamp, int32_t AOffset, int32_t ASize,
                       const TTypeInfo* ATypeInfo)
    : FNomChamp(std::move(ANomChamp)),
      FParent(AParent),
      FOffset(AOffset),
      FSize(ASize),
      FTypeInfo(ATypeInfo),
      FTypeKind(ATypeInfo ? ATypeInfo->Kind : tkUnknown),
      FComparateur(TInfosGlobalesComparateurs::GetInfo(ATypeInfo, ASize)),
      FSerialiseur(TInfosGlobalesSerialiseurs::GetInfo(ATypeInfo, ASize)),
      FStringRepr(TInfosGlobalesStringRepr::GetInfo(ATypeInfo, ASize)) {}

String TInfoChamp::ToString() const {
  return FNomChamp + u" @" + IntToStr(FOffset) + u" : " + NomTypeKind(FTypeKind);
}

String TInfoChamp::StrContenuChamp(const void* AData) const {
  try {
    // A field without a type description reaches TexteValeur with null, throws there and ends as
    // the fixed text.
    const void* p = Octets(AData, FOffset);
    if (FStringRepr) return FStringRepr->ToStringRepr(p);
    return TexteValeur(p, FTypeInfo);
  } catch (...) {
    return LoadResString(SContenuChampInvalide);
  }
}

bool TInfoChamp::CheckValue(const void* AData) const {
  // Other kinds pass unchecked. For an enumeration of 0 to 6, a stored 9 gives false, and so does
  // an ordinal whose size cannot be read.
  if (!FTypeInfo || FTypeInfo->Kind != tkEnumeration) return true;
  try {
    int64_t ordinal = LireOrdinal(Octets(AData, FOffset), FTypeInfo);
    return ordinal >= FTypeInfo->MinValue && ordinal <= FTypeInfo->MaxValue;
  } catch (const Exception&) {
    return false;
  }
}

bool TInfoChamp::GetBoolean(const void* APourContenu) const {
  if (FTypeInfo != TypeInfo<bool>()) return false;
  // Read as a byte because a C++ bool may hold only 0 or 1; here any non-zero byte counts as true.
  return Lu<uint8_t>(Octets(APourContenu, FOffset)) != 0;
}

void TInfoChamp::SetBoolean(void* APourContenu, bool ADeValeur) const {
  if (FTypeInfo != TypeInfo<bool>()) return;
  std::memcpy(Octets(APourContenu, FOffset), &ADeValeur, sizeof ADeValeur);
}

uint32_t TInfoChamp::GetCardinal(const void* APourContenu) const {
  // Types are compared by the address of their description, so another 4-byte unsigned type with
  // its own description is refused. A result of 0 can mean either a stored zero or a refused type.
  if (FTypeInfo != TypeInfo<uint32_t>()) return 0;
  return Lu<uint32_t>(Octets(APourContenu, FOffset));
}

void TInfoChamp::SetCardinal(void* APourContenu, uint32_t ADeValeur) const {
  if (FTypeInfo != TypeInfo<uint32_t>()) return;
  std::memcpy(Octets(APourContenu, FOffset), &ADeValeur, sizeof ADeValeur);
}

bool TInfoChamp::Parent_Has_Repr() const {
  for (const TInfoChamp* p = FParent; p; p = p->FParent)
    if (p->FStringRepr) return true;
  return false;
}

// ---------------------------------------------------------------------------

TInfoChamp* TInfosChamps::Ajouter(std::unique_ptr<TInfoChamp> AChamp) {
  // Taken before the move empties AChamp. The descriptor is a separate allocation, so this address
  // stays valid while the vector grows; the name map and the children's parent pointers rely on
  // that.
  TInfoChamp* champ = AChamp.get();
  FChamps.push_back(std::move(AChamp));
  FChampsParNom.emplace(LowerCase(champ->NomChamp()), champ);
  return champ;
}

TInfoChamp* TInfosChamps::GetInfoChamp(StringView ANomChamp) const {
  auto it = FChampsParNom.find(LowerCase(ANomChamp));
  return it == FChampsParNom.end() ? nullptr : it->second;
}

std::vector<TInfoChamp*> TInfosChamps::GetChamps(StringView ANomChamp) const {
  static constexpr StringView kTous = u"[*]";
  size_t p = ANomChamp.find(kTous);
  if (p == StringView::npos) return {GetInfoChamp(ANomChamp)};
  std::vector<TInfoChamp*> champs;
  const TInfoChamp* tableau = GetInfoChamp(ANomChamp.substr(0, p));
  if (!tableau) return champs;
  // Only the first marker is expanded; the rest of the name is looked up as written.
  String avant(ANomChamp.substr(0, p)), apres(ANomChamp.substr(p + kTous.size()));
  // Rebuilds names exactly as Parcourir composes them, so both must change together.
  // "Horaires[*].Debut" looks up "Horaires[Lundi].Debut" and so on, in index order.
  for (const String& v : tableau->ValeursEnum()) champs.push_back(GetInfoChamp(avant + u"[" + v + u"]" + apres));
  return champs;
}

std::vector<TInfoChamp*> TInfosChamps::GetListeChamps() const {
  std::vector<TInfoChamp*> liste;
  liste.reserve(FChamps.size());
  for (const auto& c : FChamps) liste.push_back(c.get());
  return liste;
}

bool TInfosChamps::Retenu(const TInfoChamp* c, TypeModeFiltreChamps AFiltre) const {
  if (AFiltre == mfRaw) return true;
  // Tested before the field's own representation: inside a parent shown as one text, even a field
  // with its own representation is left out.
  if (c->Parent_Has_Repr()) return false;
  return c->StringRepr() != nullptr || c->TypeKind() != tkRecord;
}

std::vector<String> TInfosChamps::NomsChamps(TypeModeFiltreChamps AFiltre) const {
  std::vector<String> textes;
  for (const auto& c : FChamps)
    if (Retenu(c.get(), AFiltre)) textes.push_back(c->ToString());
  return textes;
}

std::vector<String> TInfosChamps::StrContenuSimple(const void* AData, TypeModeFiltreChamps AFiltre) const {
  std::vector<String> textes;
  for (const auto& c : FChamps)
    if (Retenu(c.get(), AFiltre)) textes.push_back(c->StrContenuChamp(AData));
  return textes;
}

// Same filter and order as NomsChamps and StrContenuSimple, so entry i of all three lists concerns
// the same field.
std::vector<String> TInfosChamps::ContenuInexistant(TypeModeFiltreChamps AFiltre) const {
  std::vector<String> textes;
  for (const auto& c : FChamps)
    if (Retenu(c.get(), AFiltre)) textes.push_back(u"<>");
  return textes;
}

String TInfosChamps::ToString() const {
  String texte;
  for (const auto& c : FChamps) texte += c->ToString() + u"; ";
  return texte;
}
