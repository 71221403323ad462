/*
 * Turns values into their wire bytes and back, either through virtual operations a subclass can
 * watch or straight in a memory stream's buffer, with the same bytes both ways. EvaluerVoieDirecte
 * decides which route a formatter may take and caches the answer, which the fixed-size, string and
 * integer array operations consult. Write and Read handle enumerations, sets and dynamic arrays
 * themselves, calling themselves again for array elements, and leave other kinds to the base
 * class. Counts read from the stream are checked before memory is sized from them. The peek
 * operations put the stream back where it was when the value does not match.
 */
#include "serialisation/formatters/BinaryFormatter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <typeinfo>

#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"
#include "serialisation/formatters/FluxMemoire.h"

static_assert(std::endian::native == std::endian::little,
              "the binary formatter writes values as they lie in memory: little-endian hosts only");
static_assert(sizeof(GUID) == 16, "a GUID crosses the wire as its 16 bytes in memory order");

NV_RESOURCESTRING(STableauSansTypeInfo,
                  u"Les éléments d'un tableau de type %s n'ont pas d'informations de type à l'exécution");

using nv_formateur::ElementEnsemble;
using nv_formateur::OrdinalEnumeration;
using nv_formateur::StockerOrdinal;

namespace {

// The largest piece EcrireFlux and LireFlux hold at once, 1048576 bytes, so the memory they use
// does not grow with the stream copied.
constexpr int64_t kBlocCopie = 1 << 20;
constexpr int64_t kMaxTableau = INT32_MAX;    // byte arrays, strings, dynamic arrays
constexpr int64_t kMaxFlux = UINT32_MAX;      // streams

// ASCII bytes widened to the UTF-16 code units they are; false (the output
// then unusable) when a byte of 0x80 or more is met. Sixteen or eight bytes
// at a time where the processor allows, the last eight overlapping.
bool ElargirAscii(const uint8_t* s, size_t n, char16_t* d) {
#if defined(__SSE2__)
  // Fewer than eight bytes go to the plain loop, because the overlapping last step needs eight
  // bytes behind the end. For n = 29, the loop covers 0 to 15, huit(16) covers 16 to 23, and
  // huit(21) covers 21 to 28, writing 21 to 23 again with the same values.
  if (n >= 8) {
    const __m128i zero = _mm_setzero_si128();
    // Gathers the top bit of every byte seen. It is tested once at the end, which is why the
    // output may already be partly wrong when the answer is false.
    uint32_t hors = 0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      hors |= static_cast<uint32_t>(_mm_movemask_epi8(v));
      // Interleaving with zero bytes puts each byte in the low half of a code unit: 0x41 becomes
      // 0x0041.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    // The 64-bit load clears the upper half of the register, so the mask reflects the eight bytes
    // read and nothing else.
    const auto huit = [&](size_t j) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + j));
      hors |= static_cast<uint32_t>(_mm_movemask_epi8(v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_unpacklo_epi8(v, zero));
    };
    if (i + 8 <= n) {
      huit(i);
      i += 8;
    }
    if (i < n) huit(n - 8);
    return hors == 0;
  }
#endif
  uint8_t ou = 0;
  for (size_t i = 0; i < n; ++i) {
    ou |= s[i];
    d[i] = s[i];
  }
  return ou < 0x80;
}

// The fewest bytes one element of `type` takes on the wire, so that a count
// read can be checked against what remains before the array is sized.
int64_t TailleMinimale(const TTypeInfo* type, TypeOptionsFormatage options) {
  // These are lower bounds: a value too high would refuse valid arrays, while one too low only
  // weakens the check. The 4 of strings, classes and arrays is the count that begins them.
  switch (type->Kind) {
    case tkInteger:
      // The comparisons rely on the OrdType enumerators being ordered by width.
      return type->OrdType <= otUByte ? 1 : type->OrdType <= otUWord ? 2 : 4;
    case tkFloat:
      return type->FloatType == ftSingle ? 4 : 8;
    case tkSet:
      if (options.Contains(ofParNom)) return 4;
      // The same byte count as the set's stored form: elements 3 to 17 give 17/8 - 3/8 + 1 = 3
      // bytes.
      if (const TTypeInfo* e = type->ElemType ? type->ElemType() : nullptr; e && e->MinValue >= 0)
        return std::max(1, e->MaxValue / 8 - e->MinValue / 8 + 1);
      return 1;
    case tkInt64:
      return 8;
    case tkEnumeration:
    case tkUString:
    case tkClass:
    case tkDynArray:
      return 4;
    default:
      return 1;
  }
}

}  // namespace



// ---------------------------------------------------------------------------
// Raw and fixed-size transfers

void TBinaryFormatter::EvaluerVoieDirecte() {
  // typeid gives the dynamic type, and it must equal the registered one exactly. A class derived
  // from the type given to AvecVoieDirecte is therefore not permitted, since its overrides would
  // be passed by.
  const std::type_info& type = typeid(*this);
  const bool simple = type == typeid(TBinaryFormatter);
  const bool permis = simple || (FTypeVoieDirecte && type == *FTypeVoieDirecte);
  // 0 without permission or without a memory stream, 3 for the plain class, otherwise the level
  // AvecVoieDirecte computed. Callers evaluate again only while the field is negative.
  FVoieDirecte = !permis || !FluxMemoire() ? 0 : simple ? 3 : FNiveauPermis;
}

void TLectureDirecte::LeverErreurPlage() { throw ERangeError(SRangeError); }

uint8_t* TEcritureDirecte::Agrandir(TFluxMemoire& flux, size_t nombre) { return flux.EspaceEcriture(nombre); }

void TBinaryFormatter::EcrireBrut(const void* tampon, int64_t nombre) {
  // Returning here also means that the null pointer of an empty array is never handed to the
  // stream.
  if (nombre <= 0) return;
  if (TFluxMemoire* memoire = FluxMemoire()) return memoire->EcrireDirect(tampon, static_cast<size_t>(nombre));
  if (GetFlux()->Write(tampon, nombre) != nombre) throw Exception(SWriteError);
}

void TBinaryFormatter::LireBrut(void* tampon, int64_t nombre) {
  if (nombre <= 0) return;
  if (TFluxMemoire* memoire = FluxMemoire()) {
    if (!memoire->LireDirect(tampon, static_cast<size_t>(nombre))) throw Exception(SReadError);
    return;
  }
  // A short read is an error, not a partial result; the bytes it did deliver have already been
  // consumed.
  if (GetFlux()->Read(tampon, nombre) != nombre) throw Exception(SReadError);
}

void TBinaryFormatter::LeverErreurLecture() { throw Exception(SReadError); }

// The first value written arrives here, because EcrireValeur tests for a level above 0 and the
// field still holds -1. VoieDirecte then settles the level, and later values on the direct path no
// longer need this call.
void TBinaryFormatter::EcrireFixe(const void* tampon, int32_t nombre) {
  if (VoieDirecte())
    FluxMemoire()->EcrireDirect(tampon, static_cast<size_t>(nombre));
  else
    EcrireOctets(tampon, nombre);
}

void TBinaryFormatter::LireFixe(void* tampon, int32_t nombre) {
  if (VoieDirecte()) {
    if (!FluxMemoire()->LireDirect(tampon, static_cast<size_t>(nombre))) throw Exception(SReadError);
  } else {
    LireOctets(tampon, nombre);
  }
}

// The end of the virtual route for fixed-size values: an override that wants the bytes to reach
// the stream has to call these inherited versions.
void TBinaryFormatter::EcrireOctets(const void* tampon, int32_t nombre) { EcrireBrut(tampon, nombre); }
void TBinaryFormatter::LireOctets(void* tampon, int32_t nombre) { LireBrut(tampon, nombre); }

void TBinaryFormatter::VerifierElementsALire(int64_t nombre, int64_t tailleMinimale) {
  // A floor of one byte per element keeps the count bounded even for a minimal size of 0. For
  // example, 1000 elements of at least 8 bytes need 8000 bytes left.
  if (nombre * std::max<int64_t>(1, tailleMinimale) > OctetsRestants()) throw Exception(SReadError);
}

// ---------------------------------------------------------------------------
// Typed values

void TBinaryFormatter::EcrireBytes(std::span<const uint8_t> valeur) {
  // Checked before the cast below, as a larger size would not fit the Int32 count.
  VerifierTaille(valeur.size(), kMaxTableau, 2);
  int32_t nombre = static_cast<int32_t>(valeur.size());
  // Goes to the stream without passing through EcrireOctets, so a subclass that watches byte
  // arrays must override EcrireBytes. That is why GardeOctets tests both.
  EcrireBrut(&nombre, 4);
  EcrireBrut(valeur.data(), nombre);
}

void TBinaryFormatter::LireBytes(TBytes& valeur) {
  int32_t nombre;
  LireBrut(&nombre, 4);
  // A negative count is a range error, whereas one larger than the remaining bytes is a read
  // error. The position is past the count in both cases.
  if (nombre < 0) throw ERangeError(SRangeError);
  // A count from outside is checked against what the stream holds before
  // anything is sized from it.
  if (nombre > OctetsRestants()) throw Exception(SReadError);
  valeur.resize(static_cast<size_t>(nombre));
  LireBrut(valeur.data(), nombre);
}

void TBinaryFormatter::EcrireString(StringView valeur) {
  if (VoieDirecte() && EncodageEstUtf8() && valeur.size() <= static_cast<size_t>(kMaxTableau)) {
    // UTF-8 of ASCII text is the text itself: narrowed straight into the
    // buffer; the first other character takes the encoding's way instead.
    TFluxMemoire* memoire = FluxMemoire();
    // Both are kept because taking the room below moves the position and may lengthen the stream
    // before the text is known to be ASCII.
    const int64_t debut = memoire->PositionDirecte();
    const int64_t tailleAvant = memoire->TailleDirecte();
    // Right only for ASCII, where one code unit is one byte. A lone U+00E9 would put 1 here, but
    // its UTF-8 is C3 A9, so EcrireBytes writes 2 over it.
    const int32_t nombre = static_cast<int32_t>(valeur.size());
    uint8_t* d = memoire->EspaceEcriture(4 + valeur.size());
    std::memcpy(d, &nombre, 4);
    d += 4;
    if (nv_formateur::RetrecirAscii(valeur.data(), valeur.size(), d)) return;
    // The encoded text is at least as long, so it covers every byte overwritten.
    memoire->SetSize(tailleAvant);
    // Set after the size, so that the position ends at the start of the value whatever the resize
    // did to it.
    memoire->SetPosition(debut);
  }
  // The general route calls the virtual EcrireBytes, so an override of it sees strings too.
  TBytes octets = GetEncodage()->GetBytes(valeur);
  EcrireBytes(octets);
}

void TBinaryFormatter::LireString(String& valeur) {
  if (VoieDirecte()) {
    const int32_t nombre = LireValeur<int32_t>();
    if (nombre < 0) throw ERangeError(SRangeError);
    // A pointer into the stream's own buffer, null when too few bytes remain: the text is decoded
    // without an intermediate copy.
    const uint8_t* octets = FluxMemoire()->EspaceLecture(static_cast<size_t>(nombre));
    if (!octets) throw Exception(SReadError);
    return TexteDesOctets(octets, static_cast<size_t>(nombre), valeur);
  }
  TBytes octets;
  LireBytes(octets);
  valeur = GetEncodage()->GetString(octets);
}

// Replaces the whole of the string. An attempt at widening that meets a non-ASCII byte leaves
// partial content behind, which the final GetString overwrites by decoding all the bytes from the
// start.
void TBinaryFormatter::TexteDesOctets(const uint8_t* octets, size_t nombre, String& valeur) {
  if (EncodageEstUtf8()) {
    // ASCII bytes are their own UTF-16 code units: widened into the
    // string's buffer, reused; anything else goes to the encoding. A long
    // text is widened a piece at a time into a buffer that stays in the
    // processor's first cache, each piece appended, so that the string's
    // buffer is written once and never zero-filled (a deposited megabyte:
    // two megabytes of UTF-16); built from its bytes one unit at a time, it
    // took a deposit over loopback TCP a third of its time.
    constexpr size_t kCourt = 512;
    if (nombre <= kCourt) {
      valeur.resize(nombre);
      if (ElargirAscii(octets, nombre, valeur.data())) return;
    } else {
      valeur.clear();
      // Exact for ASCII, one code unit per byte, so the appends below do not reallocate. A text of
      // 10000 bytes goes in pieces of 4096, 4096 and 1808.
      valeur.reserve(nombre);
      char16_t morceau[4096];
      size_t fait = 0;
      while (fait < nombre) {
        const size_t n = std::min(std::size(morceau), nombre - fait);
        // Leaves `fait` short of `nombre`, which sends the text to the encoding below.
        if (!ElargirAscii(octets + fait, n, morceau)) break;
        valeur.append(morceau, n);
        fait += n;
      }
      if (fait == nombre) return;
    }
  }
  valeur = GetEncodage()->GetString(octets, nombre);
}

// Requires the direct path: FluxMemoire() is used without a test. The count and the elements take
// their room in one request, 4 + 3 * 4 = 16 bytes for three integers.
template <class T>
void TBinaryFormatter::EcrireTableauEntiers(std::span<const T> valeur) {
  VerifierTaille(valeur.size(), kMaxTableau, 2);
  int32_t nombre = static_cast<int32_t>(valeur.size());
  uint8_t* d = FluxMemoire()->EspaceEcriture(4 + valeur.size_bytes());
  std::memcpy(d, &nombre, 4);
  nv_formateur::CopierCourt(d + 4, reinterpret_cast<const uint8_t*>(valeur.data()), valeur.size_bytes());
}

template <class T>
void TBinaryFormatter::LireTableauEntiers(std::vector<T>& valeur) {
  int32_t nombre = LireInteger();
  if (nombre < 0) throw ERangeError(SRangeError);
  const uint8_t* octets = FluxMemoire()->EspaceLecture(static_cast<size_t>(nombre) * sizeof(T));
  // This null test is the check of the count against the stream, and it comes before the resize so
  // that a false count allocates nothing.
  if (!octets) throw Exception(SReadError);
  valeur.resize(static_cast<size_t>(nombre));
  if (nombre) nv_formateur::CopierCourt(reinterpret_cast<uint8_t*>(valeur.data()), octets, static_cast<size_t>(nombre) * sizeof(T));
}

void TBinaryFormatter::EcrireIntegers(std::span<const int32_t> valeur) {
  // The lowest direct level is enough, since GardeOctets already requires the subclass to keep the
  // integer operations that the base class would call for each element.
  if (VoieDirecte()) return EcrireTableauEntiers(valeur);
  TCustomFormateur::EcrireIntegers(valeur);
}

void TBinaryFormatter::LireIntegers(std::vector<int32_t>& valeur) {
  if (VoieDirecte()) return LireTableauEntiers(valeur);
  TCustomFormateur::LireIntegers(valeur);
}

void TBinaryFormatter::EcrireCardinals(std::span<const uint32_t> valeur) {
  if (VoieDirecte()) return EcrireTableauEntiers(valeur);
  TCustomFormateur::EcrireCardinals(valeur);
}

void TBinaryFormatter::LireCardinals(std::vector<uint32_t>& valeur) {
  if (VoieDirecte()) return LireTableauEntiers(valeur);
  TCustomFormateur::LireCardinals(valeur);
}

// ---------------------------------------------------------------------------
// Generic write and read

void TBinaryFormatter::Write(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) {
  // With ofParNom, enumerations and sets fall through to the base class.
  if (type && !options.Contains(ofParNom)) {
    if (type->Kind == tkEnumeration) {
      int64_t ordinal = OrdinalEnumeration(adresse, type);
      // Raised before anything is written, so an invalid ordinal leaves no bytes in the stream.
      if (ordinal < type->MinValue || ordinal > type->MaxValue) throw ERangeError(SWriteError);
      return EcrireInteger(static_cast<int32_t>(ordinal));
    }
    if (type->Kind == tkSet) {
      TypePlageEnsemble plage;
      if (!ElementEnsemble(type, plage)) RefuserEcriture(type);
      // Whole bytes can carry bits that are no element: for elements 3 to 17, three bytes hold 24
      // bits, of which 15 are valid. A stray bit is refused here because Read would refuse it too,
      // unless tolerant.
      if (BitsHorsPlage(static_cast<const uint8_t*>(adresse), plage)) throw ERangeError(SWriteError);
      return EcrireFixe(adresse, plage.NombreOctets);
    }
  }
  // Arrays come here even with ofParNom; the options then apply to their elements.
  if (type && type->Kind == tkDynArray) return EcrireTableau(adresse, options, type);
  TCustomFormateur::Write(adresse, options, type);
}

void TBinaryFormatter::Read(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) {
  const bool tolerante = options.Contains(ofLectureTolerante);
  if (type && !options.Contains(ofParNom)) {
    if (type->Kind == tkEnumeration) {
      int32_t ordinal = LireInteger();
      if (ordinal < type->MinValue || ordinal > type->MaxValue) {
        if (!tolerante) throw ERangeError(SReadError);
        // A tolerant read replaces an unknown ordinal by the lowest one: with a range of 0 to 3, a
        // 7 becomes 0. The four bytes are consumed, so the next value is still read from the right
        // place.
        ordinal = type->MinValue;
      }
      return StockerOrdinal(adresse, type, ordinal);
    }
    if (type->Kind == tkSet) {
      TypePlageEnsemble plage;
      if (!ElementEnsemble(type, plage)) RefuserLecture(type);
      // Read aside, so that a refused set leaves the variable as it was.
      uint8_t octets[32] = {};
      LireFixe(octets, plage.NombreOctets);
      if (BitsHorsPlage(octets, plage)) {
        if (!tolerante) throw ERangeError(SReadError);
        // A tolerant read keeps the known elements and drops only the bits outside the range.
        EffacerBitsHorsPlage(octets, plage);
      }
      // The variable may be larger than the bytes sent, so all of it is cleared before the copy.
      std::memset(adresse, 0, static_cast<size_t>(type->Size));
      std::memcpy(adresse, octets, static_cast<size_t>(plage.NombreOctets));
      return;
    }
  }
  if (type && type->Kind == tkDynArray) return LireTableau(adresse, options, type);
  TCustomFormateur::Read(adresse, options, type);
}

void TBinaryFormatter::EcrireTableau(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) {
  const TTypeInfo* element = type->ElemType ? type->ElemType() : nullptr;
  const TOperationsTableauDynamique* operations = OperationsTableauDynamique(type);
  // All of this is needed to walk the elements, and it is tested before the count is written.
  if (!element || !operations || type->ElemSize <= 0) throw Exception(STableauSansTypeInfo, type->Name);
  int64_t nombre = operations->Longueur(adresse);
  VerifierTaille(static_cast<uint64_t>(nombre), kMaxTableau, 2);
  EcrireInteger(static_cast<int32_t>(nombre));
  const auto* elements = static_cast<const uint8_t*>(operations->Elements(adresse));
  // ElemSize is the distance between elements in memory, not their size on the wire. Nested arrays
  // recurse through Write, each with its own count.
  for (int64_t i = 0; i < nombre; ++i) Write(elements + i * type->ElemSize, options, element);
}

void TBinaryFormatter::LireTableau(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) {
  const TTypeInfo* element = type->ElemType ? type->ElemType() : nullptr;
  const TOperationsTableauDynamique* operations = OperationsTableauDynamique(type);
  if (!element || !operations || type->ElemSize <= 0) throw Exception(STableauSansTypeInfo, type->Name);
  int32_t nombre = LireInteger();
  if (nombre < 0) throw ERangeError(SRangeError);
  // Must precede the resize, which would otherwise allocate whatever the count asks for. If an
  // element fails later, the array keeps its new length with the elements read so far.
  VerifierElementsALire(nombre, TailleMinimale(element, options));
  operations->Redimensionner(adresse, nombre);
  // Fetched after the resize, which can move the elements.
  auto* elements = static_cast<uint8_t*>(operations->ElementsModifiables(adresse));
  for (int64_t i = 0; i < nombre; ++i) Read(elements + i * type->ElemSize, options, element);
}

// ---------------------------------------------------------------------------
// Whole streams

void TBinaryFormatter::EcrireFlux(TStream& source) {
  // Taken once: the count is written before the data, so exactly this many bytes must follow. If
  // the source ends early, the exception comes with the count and part of the data already
  // written.
  int64_t taille = source.Size();
  if (taille < 0) throw Exception(SWriteError);
  VerifierTaille(static_cast<uint64_t>(taille), kMaxFlux, 4);
  uint32_t taille32 = static_cast<uint32_t>(taille);
  EcrireBrut(&taille32, 4);
  if (taille == 0) return;
  source.SetPosition(0);
  TBytes bloc(static_cast<size_t>(std::min(taille, kBlocCopie)));
  int64_t copie = 0;
  while (copie < taille) {
    int64_t n = source.Read(bloc.data(), std::min(kBlocCopie, taille - copie));
    // A short read is accepted and the loop asks for the rest; only a read that gives nothing ends
    // it. A short write, on the other hand, ends the copy at once.
    if (n <= 0) break;
    if (GetFlux()->Write(bloc.data(), n) != n) break;
    copie += n;
  }
  if (copie != taille) throw Exception(SWriteError);
}

void TBinaryFormatter::LireFlux(TStream& destination) {
  uint32_t taille32;
  LireBrut(&taille32, 4);
  // Widened so that sizes above 2147483647 stay positive in the signed comparisons.
  int64_t taille = taille32;
  if (taille == 0) return;
  // Refused before anything reaches the destination.
  if (taille > OctetsRestants()) throw Exception(SReadError);
  TBytes bloc(static_cast<size_t>(std::min(taille, kBlocCopie)));
  int64_t copie = 0;
  while (copie < taille) {
    // Never asks for more than the value still holds, so the bytes of the next value stay in the
    // stream.
    int64_t n = GetFlux()->Read(bloc.data(), std::min(kBlocCopie, taille - copie));
    if (n <= 0) break;
    if (destination.Write(bloc.data(), n) != n) break;
    copie += n;
  }
  // The destination may already hold part of the data when this is raised.
  if (copie != taille) throw Exception(SReadError);
}

// ---------------------------------------------------------------------------
// Peek-and-match

bool TBinaryFormatter::LireSiBytes(std::span<const uint8_t> attendu) {
  VerifierTaille(attendu.size(), kMaxTableau, 2);
  TStream* flux = GetFlux();
  const int64_t position = flux->Position();
  // Every failure goes through here, so that the caller can try another value from the same
  // position.
  auto echec = [&] {
    flux->SetPosition(position);
    return false;
  };
  int32_t nombre = 0;
  // A different length settles the answer without reading the content.
  if (flux->Read(&nombre, 4) != 4 || nombre != static_cast<int32_t>(attendu.size())) return echec();
  // An empty value matches on its count alone, before any comparison with a pointer that may be
  // null.
  if (nombre == 0) return true;
  if (TFluxMemoire* memoire = FluxMemoire()) {
    // Compared in place in the memory stream's buffer; null means that fewer bytes remain than the
    // count announces.
    const uint8_t* lu = memoire->EspaceLecture(static_cast<size_t>(nombre));
    if (!lu || std::memcmp(lu, attendu.data(), attendu.size()) != 0) return echec();
    return true;
  }
  TBytes lu(attendu.size());
  if (flux->Read(lu.data(), nombre) != nombre || std::memcmp(lu.data(), attendu.data(), attendu.size()) != 0)
    return echec();
  return true;
}

bool TBinaryFormatter::LireSiString(StringView attendu) {
  // The expected text is encoded instead of decoding the stream's, so the match is on exact bytes
  // in the formatter's current encoding.
  TBytes octets = GetEncodage()->GetBytes(attendu);
  return LireSiBytes(octets);
}

bool TBinaryFormatter::LireSiInteger(int32_t attendu) {
  TStream* flux = GetFlux();
  const int64_t position = flux->Position();
  int32_t lu = 0;
  // A read cut short by the end of the stream also counts as no match, and the bytes it took are
  // given back below.
  if (flux->Read(&lu, 4) == 4 && lu == attendu) return true;
  flux->SetPosition(position);
  return false;
}
