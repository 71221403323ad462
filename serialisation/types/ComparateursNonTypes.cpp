/*
 * Orders two values known only by their addresses, reading from each a fixed width or an object of
 * a known type. Integers go through a copy-and-compare template, sets and GUIDs through a memory
 * comparison, texts and most floating values through shared comparison routines that handle
 * collation and NaNs. `CreerComparateurFonction` wraps such a function in a counted object, so
 * that generic code can hold it as an interface.
 */
#include "serialisation/types/ComparateursNonTypes.h"

#include <cstring>
#include <vector>

#include "foundation/containers/Comparaisons.h"
#include "platform/core/Guid.h"
#include "platform/core/Strings.h"

namespace {

// Copies both values into locals first, since an untyped address need not be aligned for T.
// Testing with < and > rather than subtracting avoids overflow: INT32_MIN against 1 gives -1,
// where the difference would not fit.
template <class T>
int32_t Ordre(const void* a, const void* b) {
  T x, y;
  std::memcpy(&x, a, sizeof(T));
  std::memcpy(&y, b, sizeof(T));
  return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t Octets(const void* a, const void* b, size_t n) {
  int32_t ordre;
  ComparerMemoire(a, b, n, ordre);
  return ordre;
}

}  // namespace

int32_t TComparateurEnsemble::Comparer(const void* a, const void* b) {
  // The constructor turns a negative size into 0, so this cast cannot produce a huge length.
  return Octets(a, b, static_cast<size_t>(FSize));
}

RefPtr<IComparateurNonType> CreerComparateurFonction(TypeFoncComparaisonNonType AFonction) {
  return RefPtr<IComparateurNonType>(New<TComparateurNonTypeFoncComparaison>(AFonction));
}

int32_t TBaseComparer::ComparerAnsiChar(const void* a, const void* b) { return Ordre<uint8_t>(a, b); }
// Reads the raw byte, not a bool, so a stored 2 sorts after a stored 1 although both mean true.
int32_t TBaseComparer::ComparerBoolean(const void* a, const void* b) { return Ordre<uint8_t>(a, b); }
int32_t TBaseComparer::ComparerByte(const void* a, const void* b) { return Ordre<uint8_t>(a, b); }
int32_t TBaseComparer::ComparerShortInt(const void* a, const void* b) { return Ordre<int8_t>(a, b); }
int32_t TBaseComparer::ComparerChar(const void* a, const void* b) { return Ordre<uint16_t>(a, b); }
int32_t TBaseComparer::ComparerWord(const void* a, const void* b) { return Ordre<uint16_t>(a, b); }
int32_t TBaseComparer::ComparerSmallInt(const void* a, const void* b) { return Ordre<int16_t>(a, b); }
int32_t TBaseComparer::ComparerCardinal(const void* a, const void* b) { return Ordre<uint32_t>(a, b); }
int32_t TBaseComparer::ComparerInteger(const void* a, const void* b) { return Ordre<int32_t>(a, b); }
int32_t TBaseComparer::ComparerInt64(const void* a, const void* b) { return Ordre<int64_t>(a, b); }

int32_t TBaseComparer::ComparerDate(const void* a, const void* b) {
  // NaN against anything is "equal" here, as the system's date order answers.
  return Ordre<double>(a, b);
}

int32_t TBaseComparer::ComparerDouble(const void* a, const void* b) {
  double x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  int32_t ordre;
  ComparerDoubles(x, y, ordre);
  return ordre;
}

int32_t TBaseComparer::ComparerSingle(const void* a, const void* b) {
  // Widening keeps the order, signs and NaN payload order of singles.
  float x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  int32_t ordre;
  ComparerDoubles(static_cast<double>(x), static_cast<double>(y), ordre);
  return ordre;
}

int32_t TBaseComparer::ComparerTexte(const void* a, const void* b) {
  // One address means one value, so the collation call is spared.
  if (a == b) return 0;
  int32_t ordre;
  ComparerChaines(*static_cast<const String*>(a), *static_cast<const String*>(b), ordre);
  return ordre;
}

int32_t TBaseComparer::ComparerTexteSansAccents(const void* a, const void* b) {
  if (a == b) return 0;
  int32_t ordre = ComparerChainesSansAccents(*static_cast<const String*>(a), *static_cast<const String*>(b));
  // Reduces the collation's answer to its sign, -5 becoming -1 for example, because an inverted
  // field comparer negates the result.
  return ordre < 0 ? -1 : (ordre > 0 ? 1 : 0);
}

// Orders the stored references, not the objects: two objects with equal contents still differ, and
// two null references are equal. The order depends on where objects were allocated, so it must not
// be relied on from one run to the next.
int32_t TBaseComparer::ComparerTObject(const void* a, const void* b) { return Ordre<uintptr_t>(a, b); }

int32_t TBaseComparer::ComparerTGUID(const void* a, const void* b) {
  static_assert(sizeof(GUID) == 16, "a GUID is stored as 16 bytes");
  return Octets(a, b, 16);
}

int32_t TBaseComparer::ComparerBlob(const void* a, const void* b) {
  const auto& x = *static_cast<const std::vector<uint8_t>*>(a);
  const auto& y = *static_cast<const std::vector<uint8_t>*>(b);
  // Length decides before content: the single byte 9 sorts before the two bytes 1, 0. Past this
  // test the lengths are equal, so one size bounds both reads.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return Octets(x.data(), y.data(), x.size());
}

// Byte 0 decides first in these set functions, so the bytes 01 00 sort after 00 FF; read as
// little-endian integers they would sort the other way.
int32_t TBaseComparer::ComparerEnsembleDeuxOctets(const void* a, const void* b) { return Octets(a, b, 2); }
int32_t TBaseComparer::ComparerEnsembleQuatreOctets(const void* a, const void* b) { return Octets(a, b, 4); }
int32_t TBaseComparer::ComparerEnsembleCinqOctets(const void* a, const void* b) { return Octets(a, b, 5); }
int32_t TBaseComparer::ComparerEnsembleSixOctets(const void* a, const void* b) { return Octets(a, b, 6); }
int32_t TBaseComparer::ComparerEnsembleSeptOctets(const void* a, const void* b) { return Octets(a, b, 7); }
int32_t TBaseComparer::ComparerEnsembleHuitOctets(const void* a, const void* b) { return Octets(a, b, 8); }
int32_t TBaseComparer::ComparerEnsembleNeufOctets(const void* a, const void* b) { return Octets(a, b, 9); }

TypeFoncComparaisonNonType TBaseComparer::FonctionEnsemble(int32_t ATaille) {
  switch (ATaille) {
    case 2: return &ComparerEnsembleDeuxOctets;
    case 4: return &ComparerEnsembleQuatreOctets;
    case 5: return &ComparerEnsembleCinqOctets;
    case 6: return &ComparerEnsembleSixOctets;
    case 7: return &ComparerEnsembleSeptOctets;
    case 8: return &ComparerEnsembleHuitOctets;
    case 9: return &ComparerEnsembleNeufOctets;
    // Sizes 1 and 3 end here too, so the caller must test for null; `TComparateurEnsemble` is the
    // comparer that takes its size at run time.
    default: return nullptr;
  }
}
