/*
 * Keeps one dictionary per kind of information, from type description to comparer, serialiser or
 * text representation. GetInfo answers from the dictionary and otherwise asks the derived class's
 * Calculer, storing the result under the same lock. Calculer looks for an attribute on the type
 * first; comparers and serialisers then fall back on a basic function chosen by kind, ordinal type
 * and size. Pre-registered entries are placed when a dictionary is constructed, so they win over
 * both.
 */
#include "serialisation/types/InfosGlobales.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

namespace {

// Each pair of T and Derivee instantiates its own static instance, so the registries share neither
// a map nor a lock.
template <class T, class Derivee>
struct Dictionnaire {
  // Recursive: a declaration class reached while computing may look up another type.
  std::recursive_mutex Verrou;
  // Keyed by the address of the description: two descriptions with equal content are separate
  // entries.
  std::unordered_map<const TTypeInfo*, T> Entrees;

  Dictionnaire() {
    // The returned vector lives until the loop ends, so its values can be moved out.
    for (auto& [type, info] : Derivee::EntreesInitiales()) Entrees[type] = std::move(info);
  }
  static Dictionnaire& Instance() {
    // A local static is constructed once, on first use, even when several threads arrive together.
    static Dictionnaire d;
    return d;
  }
};

}  // namespace

template <class T, class Derivee>
T TSingletonInfosGlobales<T, Derivee>::GetInfo(const TTypeInfo* ATypeInfo, int32_t ASize) {
  // A null type gets an empty answer and leaves no entry.
  if (!ATypeInfo) return T{};
  auto& d = Dictionnaire<T, Derivee>::Instance();
  std::lock_guard<std::recursive_mutex> garde(d.Verrou);
  auto it = d.Entrees.find(ATypeInfo);
  if (it != d.Entrees.end()) return it->second;
  // Runs with the lock held. A nested lookup may insert entries and invalidate `it`, so the
  // iterator is not used after this call.
  T info = Derivee::Calculer(ATypeInfo, ASize);
  // Null results are stored too, so a type with no answer is not computed again; Enregistrer can
  // still replace it.
  d.Entrees.emplace(ATypeInfo, info);
  return info;
}

template <class T, class Derivee>
void TSingletonInfosGlobales<T, Derivee>::Enregistrer(const TTypeInfo* ATypeInfo, T AInfo) {
  if (!ATypeInfo) return;
  auto& d = Dictionnaire<T, Derivee>::Instance();
  std::lock_guard<std::recursive_mutex> garde(d.Verrou);
  // Affects later lookups only. A field descriptor already built keeps the value it copied in its
  // constructor.
  d.Entrees[ATypeInfo] = std::move(AInfo);
}

template <class T, class Derivee>
bool TSingletonInfosGlobales<T, Derivee>::Contient(const TTypeInfo* ATypeInfo) {
  auto& d = Dictionnaire<T, Derivee>::Instance();
  std::lock_guard<std::recursive_mutex> garde(d.Verrou);
  // Looks without computing: false means the type has not been requested or registered yet, not
  // that GetInfo would find nothing.
  return d.Entrees.count(ATypeInfo) != 0;
}

// The template bodies are defined here and not in the header, so other source files link against
// these instantiations. A new registry needs its own line.
template class TSingletonInfosGlobales<RefPtr<IComparateurNonType>, TInfosGlobalesComparateurs>;
template class TSingletonInfosGlobales<TSerialiseur_, TInfosGlobalesSerialiseurs>;
template class TSingletonInfosGlobales<TypeClasseStringRepr, TInfosGlobalesStringRepr>;

// ---------------------------------------------------------------------------
// Comparers

std::vector<std::pair<const TTypeInfo*, RefPtr<IComparateurNonType>>> TInfosGlobalesComparateurs::EntreesInitiales() {
  using B = TBaseComparer;
  // These types skip Calculer. int64_t depends on its entry, since FonctionComparaison has no case
  // for tkInt64.
  return {
      {TypeInfo<uint32_t>(), CreerComparateurFonction(&B::ComparerCardinal)},
      {TypeInfo<TDateTime>(), CreerComparateurFonction(&B::ComparerDate)},
      {TypeInfo<bool>(), CreerComparateurFonction(&B::ComparerBoolean)},
      {TypeInfo<int32_t>(), CreerComparateurFonction(&B::ComparerInteger)},
      {TypeInfo<double>(), CreerComparateurFonction(&B::ComparerDouble)},
      {TypeInfo<uint16_t>(), CreerComparateurFonction(&B::ComparerWord)},
      {TypeInfo<char16_t>(), CreerComparateurFonction(&B::ComparerChar)},
      {TypeInfo<char>(), CreerComparateurFonction(&B::ComparerAnsiChar)},
      {TypeInfo<int64_t>(), CreerComparateurFonction(&B::ComparerInt64)},
      {TypeInfo<GUID>(), CreerComparateurFonction(&B::ComparerTGUID)},
  };
}

namespace {

// Returns null when no function fits both the kind and the size. The function reads raw memory, so
// a wrong width would compare neighbouring bytes as well.
TypeFoncComparaisonNonType FonctionComparaison(const TTypeInfo* t) {
  using B = TBaseComparer;
  const int32_t taille = t->Size;
  switch (t->Kind) {
    case tkInteger:
      // Signedness matters as much as width: the byte 0xFF sorts as -1 under otSByte but as 255
      // under otUByte.
      switch (t->OrdType) {
        case otSByte: return taille == 1 ? &B::ComparerShortInt : nullptr;
        case otUByte: return taille == 1 ? &B::ComparerByte : nullptr;
        case otSWord: return taille == 2 ? &B::ComparerSmallInt : nullptr;
        case otUWord: return taille == 2 ? &B::ComparerWord : nullptr;
        case otSLong: return taille == 4 ? &B::ComparerInteger : nullptr;
        case otULong: return taille == 4 ? &B::ComparerCardinal : nullptr;
      }
      return nullptr;
    case tkEnumeration:
      // Ordinals are compared as unsigned numbers, so enumeration values sort in declaration order
      // when their ordinals ascend.
      if (taille == 1) return &B::ComparerByte;
      if (taille == 2) return &B::ComparerWord;
      return nullptr;
    case tkFloat:
      if (t->FloatType == ftDouble && taille == 8) return &B::ComparerDouble;
      if (t->FloatType == ftSingle && taille == 4) return &B::ComparerSingle;
      return nullptr;
    case tkChar: return taille == 1 ? &B::ComparerAnsiChar : nullptr;
    case tkWChar: return taille == 2 ? &B::ComparerChar : nullptr;
    case tkSet: return taille == 1 ? &B::ComparerByte : B::FonctionEnsemble(taille);
    case tkClass: return taille == static_cast<int32_t>(sizeof(void*)) ? &B::ComparerTObject : nullptr;
    // ComparerTexte receives the address of the String object itself, so there is no width to
    // check.
    case tkUString: return &B::ComparerTexte;
    default: return nullptr;
  }
}

}  // namespace

RefPtr<IComparateurNonType> TInfosGlobalesComparateurs::Calculer(const TTypeInfo* ATypeInfo, int32_t) {
  if (!ATypeInfo) return nullptr;
  // The attribute comes first, so a type can replace the order its kind would give.
  if (const DefaultComparer* a = ATypeInfo->Attribut<DefaultComparer>()) return a->Comparateur();
  if (TypeFoncComparaisonNonType f = FonctionComparaison(ATypeInfo)) return CreerComparateurFonction(f);
  // Sets of 3 or more than 9 bytes have no function of their own.
  if (ATypeInfo->Kind == tkSet && ATypeInfo->Size > 1)
    return RefPtr<IComparateurNonType>(New<TComparateurEnsemble>(ATypeInfo->Size));
  // Reached by records and arrays without an attribute, among others. For byte arrays inside a
  // record, TInfosChamps::Parcourir supplies a comparer afterwards.
  return nullptr;
}

// ---------------------------------------------------------------------------
// Serialisers

std::vector<std::pair<const TTypeInfo*, TSerialiseur_>> TInfosGlobalesSerialiseurs::EntreesInitiales() {
  using B = TBaseSerialiseur;
  // An entry can differ from the computed choice: uint16_t itself uses SerialiserWord, while
  // another 2-byte unsigned type with its own description gets SerialiserWordCommeInteger from
  // Calculer.
  return {
      {TypeInfo<uint32_t>(), &B::SerialiserCardinal}, {TypeInfo<TDateTime>(), &B::SerialiserTDateTime},
      {TypeInfo<bool>(), &B::SerialiserBool},         {TypeInfo<int32_t>(), &B::SerialiserInteger},
      {TypeInfo<double>(), &B::SerialiserDouble},     {TypeInfo<uint16_t>(), &B::SerialiserWord},
      {TypeInfo<char16_t>(), &B::SerialiserChar},     {TypeInfo<String>(), &B::SerialiserString},
  };
}

TSerialiseur_ TInfosGlobalesSerialiseurs::Calculer(const TTypeInfo* ATypeInfo, int32_t) {
  using B = TBaseSerialiseur;
  if (!ATypeInfo) return nullptr;
  if (const DefaultSerializer* a = ATypeInfo->Attribut<DefaultSerializer>()) return a->Serialisateur();
  const int32_t taille = ATypeInfo->Size;
  switch (ATypeInfo->Kind) {
    case tkInteger:
      // One function per width and sign, so that a narrow field is handled in its own bytes and
      // not as four.
      switch (ATypeInfo->OrdType) {
        case otSByte: return taille == 1 ? &B::SerialiserShortIntCommeInteger : nullptr;
        case otUByte: return taille == 1 ? &B::SerialiserByteCommeInteger : nullptr;
        case otSWord: return taille == 2 ? &B::SerialiserSmallIntCommeInteger : nullptr;
        case otUWord: return taille == 2 ? &B::SerialiserWordCommeInteger : nullptr;
        case otSLong: return taille == 4 ? &B::SerialiserInteger : nullptr;
        case otULong: return taille == 4 ? &B::SerialiserCardinal : nullptr;
      }
      return nullptr;
    case tkFloat:
      if (ATypeInfo->FloatType == ftDouble && taille == 8) return &B::SerialiserDouble;
      if (ATypeInfo->FloatType == ftSingle && taille == 4) return &B::SerialiserSingleCommeDouble;
      return nullptr;
    case tkChar: return taille == 1 ? &B::SerialiserAnsiCharCommeChar : nullptr;
    case tkWChar: return taille == 2 ? &B::SerialiserChar : nullptr;
    case tkUString: return &B::SerialiserString;
    // Enumerations, sets, 64-bit integers, classes, records and arrays end here; they need an
    // attribute or a registered entry to have a serialiser.
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Text representations

TypeClasseStringRepr TInfosGlobalesStringRepr::Calculer(const TTypeInfo* ATypeInfo, int32_t) {
  if (!ATypeInfo) return nullptr;
  if (const DefaultStringRepr* a = ATypeInfo->Attribut<DefaultStringRepr>()) return a->StringRepr();
  // There is no fallback by kind. Null makes TexteValeur build its generic text, and makes the
  // mfStd filter list a record through its fields.
  return nullptr;
}
