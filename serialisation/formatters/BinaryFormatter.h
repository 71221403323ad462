// The binary formatter: the encoding of every remote call, notification and
// stored binary blob. Both ends of a channel produce and consume exactly these
// bytes: no header, no tags, no padding, values in the order written, numbers
// little-endian.
//
//   Boolean, ShortInt, Byte    1 byte         GUID     16 bytes in memory order
//   SmallInt, Word, Char       2 bytes        Bytes    Int32 count, then the bytes
//   Integer, Cardinal, Single  4 bytes        String   as Bytes, in the encoding (UTF-8)
//   Int64, UInt64, Double,     8 bytes        Octets   exactly N bytes
//   DateTime                                  Flux     UInt32 size, then the bytes
//   structures: nothing; meta-information and class references: their name
//   as a String, "NIL" for none; objects: that name, then the object's data.
//
// Through `Write` / `Read` (without ofParNom): an enumeration is its ordinal as
// an Int32, a set its stored bytes ((Max div 8) - (Min div 8) + 1 of them), a
// dynamic array an Int32 count then each element by its own type; every other
// kind as TCustomFormateur encodes it.
//
// Reading fails with "Erreur de lecture du flux" whenever the bytes run out,
// and checks every count against what the stream still holds before sizing
// anything from it.
//
// Over a memory stream, fixed-size values of a plain TBinaryFormatter are
// written and read in the stream's buffer itself; through IFormatter, or on
// the formatter itself, each value still costs its virtual call (a subclass
// may watch any value operation, so a call on a TBinaryFormatter& is never
// resolved at compile time). A caller that writes or reads many values in a
// row (a call's parameters, a record) takes a direct view instead, once:
// `EcritureDirecte()` / `LectureDirecte()` answer one only when every value
// operation is this class's own (a plain formatter, or a subclass made
// through `AvecVoieDirecte` that keeps them all) over a memory stream, and
// nothing otherwise. Each fixed-size value of a view compiles down to a
// bounds check and a copy in the buffer, with the same bytes and the same
// "Erreur de lecture du flux" as the formatter's own operations; so do
// ASCII texts, byte and integer arrays (a text that is not ASCII, or in
// another encoding than UTF-8, is handed to EcrireString). While a view is held the
// stream's position is the view's: nothing else uses the formatter or its
// stream meanwhile, except through `ParFormateur`.
// Anything else (a subclass, another stream) goes through EcrireOctets /
// LireOctets as before, unless the subclass was made through
// `AvecVoieDirecte`, which checks at compile time that it keeps every
// operation of this class that the direct path passes by (nothing of it can
// then be watching them).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/Formateur.h"
#include "serialisation/formatters/FormatsSerialisation.h"

struct IBinaryFormatter : IFormatter {
  NV_IID("{8108BB82-8C3D-43F2-9B13-B5E18CE1B96A}", IFormatter);
  // The whole of `source`, from its start whatever its position.
  virtual void EcrireFlux(TStream& source) = 0;
  // A stream written by EcrireFlux, into `destination` at its position.
  virtual void LireFlux(TStream& destination) = 0;
  // Peek-and-match: true, past the value, when the next value is the one
  // expected; false, with the position unchanged, otherwise (also at the end).
  virtual bool LireSiBytes(std::span<const uint8_t> attendu) = 0;
  virtual bool LireSiString(StringView attendu) = 0;
  virtual bool LireSiInteger(int32_t attendu) = 0;
};

// The fixed-size values a record's fields may hold, with the operation of
// each: its width on the wire and how it is laid there.
namespace nv_formateur {
template <class T>
struct ChampFixe {
  static constexpr bool kConnu = std::is_same_v<T, bool> || std::is_same_v<T, int8_t> ||
                                 std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> ||
                                 std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
                                 std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> ||
                                 std::is_same_v<T, uint64_t> || std::is_same_v<T, float> ||
                                 std::is_same_v<T, double> || std::is_same_v<T, char16_t> ||
                                 std::is_same_v<T, GUID> || std::is_same_v<T, TDateTime>;
  // A Boolean is one byte, 1 or 0; a date-time its Double; the others their memory.
  static constexpr size_t kTaille = std::is_same_v<T, TDateTime> ? sizeof(double) : sizeof(T);
};
// Copies the low byte of each of the `n` code units to `d`; true when all
// were ASCII (the bytes are then the text's UTF-8).
// Eight code units at a time where the processor allows, the last eight
// overlapping the ones before: they are short texts, mostly.
inline bool RetrecirAscii(const char16_t* s, size_t n, uint8_t* d) {
#if defined(__SSE2__)
  if (n >= 8) {
    // Packed to bytes, and any unit of 0x80 or more seen in the or of them all.
    __m128i ou16 = _mm_setzero_si128();
    const auto huit = [&](size_t i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      ou16 = _mm_or_si128(ou16, v);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v, v));
    };
    size_t i = 0;
    // A long text sixteen at a time: two loads, one pack, one store.
    for (; i + 16 <= n; i += 16) {
      const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
      ou16 = _mm_or_si128(ou16, _mm_or_si128(v0, v1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v0, v1));
    }
    for (; i + 8 <= n; i += 8) huit(i);
    if (i < n) huit(n - 8);
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(ou16, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                             _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  uint64_t reste = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t v;
    std::memcpy(&v, s + i, 8);
    reste |= v;
    uint32_t o = static_cast<uint32_t>((v & 0xFF) | ((v >> 8) & 0xFF00) | ((v >> 16) & 0xFF0000) |
                                       ((v >> 24) & 0xFF000000));
    std::memcpy(d + i, &o, 4);
  }
  for (; i < n; ++i) {
    reste |= s[i];
    d[i] = static_cast<uint8_t>(s[i]);
  }
  return (reste & 0xFF80FF80FF80FF80ull) == 0;
}

// A short copy without a call to the library (a few integers); longer ones
// are the library's.
[[gnu::always_inline]] inline void CopierCourt(uint8_t* d, const uint8_t* s, size_t n) {
  if (n > 64) {
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(d + i, s + i, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}
}  // namespace nv_formateur

class TEcritureDirecte;
class TLectureDirecte;

class TBinaryFormatter : public TAvecInterfaces<TCustomFormateur, IBinaryFormatter> {
  NV_CLASSE(TBinaryFormatter, TCustomFormateur);
  friend class TEcritureDirecte;
  friend class TLectureDirecte;

 public:
  // (encoding, stream, owns stream), as TCustomFormateur.
  using TAvecInterfaces::TAvecInterfaces;

  IBinaryFormatter* CommeIBinaryFormatter() { return this; }

  // Whether F keeps this class's own operations that the direct path passes
  // by: the fixed-size transfers, the byte arrays behind strings, and the
  // integers behind integer arrays.
  template <class F>
  static constexpr bool GardeOctets =
      std::is_same_v<decltype(&F::EcrireOctets), void (TBinaryFormatter::*)(const void*, int32_t)> &&
      std::is_same_v<decltype(&F::LireOctets), void (TBinaryFormatter::*)(void*, int32_t)> &&
      std::is_same_v<decltype(&F::EcrireBytes), void (TBinaryFormatter::*)(std::span<const uint8_t>)> &&
      std::is_same_v<decltype(&F::LireBytes), void (TBinaryFormatter::*)(TBytes&)> &&
      std::is_same_v<decltype(&F::EcrireInteger), void (TBinaryFormatter::*)(int32_t)> &&
      std::is_same_v<decltype(&F::LireInteger), int32_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireCardinal), void (TBinaryFormatter::*)(uint32_t)> &&
      std::is_same_v<decltype(&F::LireCardinal), uint32_t (TBinaryFormatter::*)()>;
  // Whether F keeps, besides, every operation of a fixed-size value, which
  // `EcrireChamps` / `LireChamps` pass by on the direct path.
  template <class F>
  static constexpr bool GardeValeursFixes =
      GardeOctets<F> &&
      std::is_same_v<decltype(&F::EcrireBoolean), void (TBinaryFormatter::*)(bool)> &&
      std::is_same_v<decltype(&F::LireBoolean), bool (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireShortInt), void (TBinaryFormatter::*)(int8_t)> &&
      std::is_same_v<decltype(&F::LireShortInt), int8_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireSmallInt), void (TBinaryFormatter::*)(int16_t)> &&
      std::is_same_v<decltype(&F::LireSmallInt), int16_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireInt64), void (TBinaryFormatter::*)(int64_t)> &&
      std::is_same_v<decltype(&F::LireInt64), int64_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireByte), void (TBinaryFormatter::*)(uint8_t)> &&
      std::is_same_v<decltype(&F::LireByte), uint8_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireWord), void (TBinaryFormatter::*)(uint16_t)> &&
      std::is_same_v<decltype(&F::LireWord), uint16_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireUInt64), void (TBinaryFormatter::*)(uint64_t)> &&
      std::is_same_v<decltype(&F::LireUInt64), uint64_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireSingle), void (TBinaryFormatter::*)(float)> &&
      std::is_same_v<decltype(&F::LireSingle), float (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireDouble), void (TBinaryFormatter::*)(double)> &&
      std::is_same_v<decltype(&F::LireDouble), double (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireDateTime), void (TBinaryFormatter::*)(TDateTime)> &&
      std::is_same_v<decltype(&F::LireDateTime), TDateTime (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireChar), void (TBinaryFormatter::*)(char16_t)> &&
      std::is_same_v<decltype(&F::LireChar), char16_t (TBinaryFormatter::*)()> &&
      std::is_same_v<decltype(&F::EcrireGUID), void (TBinaryFormatter::*)(const GUID&)> &&
      std::is_same_v<decltype(&F::LireGUID), void (TBinaryFormatter::*)(GUID&)>;
  // Whether F keeps every value operation a direct view passes by: the
  // fixed-size ones and those of strings (the arrays are in GardeOctets).
  template <class F>
  static constexpr bool GardeToutesValeurs =
      GardeValeursFixes<F> &&
      std::is_same_v<decltype(&F::EcrireString), void (TBinaryFormatter::*)(StringView)> &&
      std::is_same_v<decltype(&F::LireString), void (TBinaryFormatter::*)(String&)>;
  // A formatter just made as exactly F: when F keeps both, it takes the
  // direct path too (over a memory stream); answers the formatter.
  template <class F>
  static F* AvecVoieDirecte(F* formateur) {
    if constexpr (GardeOctets<F>) {
      TBinaryFormatter* b = formateur;
      b->FTypeVoieDirecte = &typeid(F);
      b->FNiveauPermis = GardeToutesValeurs<F> ? 3 : GardeValeursFixes<F> ? 2 : 1;
      b->FVoieDirecte = -1;
    }
    return formateur;
  }

  // The direct views (see the head of this file); nothing when a value
  // operation may be watched or the stream is not a memory stream. Decided
  // once: the view's operations check nothing more than room.
  std::optional<TEcritureDirecte> EcritureDirecte();
  std::optional<TLectureDirecte> LectureDirecte();

  // Fixed-size fields one after the other (see the head of this file): the
  // bytes of EcrireInteger, EcrireDouble, EcrireBoolean, EcrireGUID ... in
  // the order given.
  template <class... T>
  void EcrireChamps(const T&... valeurs) {
    static_assert((nv_formateur::ChampFixe<T>::kConnu && ...), "a fixed-size value of the formatter");
    if (VoieChamps()) [[likely]] {
      uint8_t* d = FluxMemoire()->EspaceEcriture((nv_formateur::ChampFixe<T>::kTaille + ...));
      (PoserChamp(d, valeurs), ...);
      return;
    }
    (EcrireChamp(valeurs), ...);
  }
  // The same fields read back in the same order. When fewer bytes remain
  // than they take together, they are read one by one, so that the read
  // fails on the same field, with the fields before it read, as their own
  // operations would.
  template <class... T>
  void LireChamps(T&... valeurs) {
    static_assert((nv_formateur::ChampFixe<T>::kConnu && ...), "a fixed-size value of the formatter");
    if (VoieChamps()) [[likely]] {
      if (const uint8_t* s = FluxMemoire()->EspaceLecture((nv_formateur::ChampFixe<T>::kTaille + ...))) [[likely]] {
        (PrendreChamp(s, valeurs), ...);
        return;
      }
    }
    (LireChamp(valeurs), ...);
  }

  void Write(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) override;
  void Read(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) override;

  void EcrireBoolean(bool valeur) override { EcrireValeur<uint8_t>(valeur ? 1 : 0); }
  bool LireBoolean() override { return LireValeur<uint8_t>() != 0; }
  void EcrireShortInt(int8_t valeur) override { EcrireValeur(valeur); }
  int8_t LireShortInt() override { return LireValeur<int8_t>(); }
  void EcrireSmallInt(int16_t valeur) override { EcrireValeur(valeur); }
  int16_t LireSmallInt() override { return LireValeur<int16_t>(); }
  void EcrireInteger(int32_t valeur) override { EcrireValeur(valeur); }
  int32_t LireInteger() override { return LireValeur<int32_t>(); }
  void EcrireInt64(int64_t valeur) override { EcrireValeur(valeur); }
  int64_t LireInt64() override { return LireValeur<int64_t>(); }
  void EcrireByte(uint8_t valeur) override { EcrireValeur(valeur); }
  uint8_t LireByte() override { return LireValeur<uint8_t>(); }
  void EcrireWord(uint16_t valeur) override { EcrireValeur(valeur); }
  uint16_t LireWord() override { return LireValeur<uint16_t>(); }
  void EcrireCardinal(uint32_t valeur) override { EcrireValeur(valeur); }
  uint32_t LireCardinal() override { return LireValeur<uint32_t>(); }
  void EcrireUInt64(uint64_t valeur) override { EcrireValeur(valeur); }
  uint64_t LireUInt64() override { return LireValeur<uint64_t>(); }
  void EcrireSingle(float valeur) override { EcrireValeur(valeur); }
  float LireSingle() override { return LireValeur<float>(); }
  void EcrireDouble(double valeur) override { EcrireValeur(valeur); }
  double LireDouble() override { return LireValeur<double>(); }
  void EcrireDateTime(TDateTime valeur) override { EcrireValeur(valeur.Value); }
  TDateTime LireDateTime() override { return TDateTime(LireValeur<double>()); }
  void EcrireChar(char16_t valeur) override { EcrireValeur(valeur); }
  char16_t LireChar() override { return LireValeur<char16_t>(); }
  void EcrireString(StringView valeur) override;
  void LireString(String& valeur) override;
  void EcrireGUID(const GUID& valeur) override { EcrireValeur(valeur); }
  void LireGUID(GUID& valeur) override { valeur = LireValeur<GUID>(); }
  void EcrireBytes(std::span<const uint8_t> valeur) override;
  void LireBytes(TBytes& valeur) override;
  // Every fixed-size value goes through these two: a subclass that overrides
  // them sees each one.
  void EcrireOctets(const void* tampon, int32_t nombre) override;
  void LireOctets(void* tampon, int32_t nombre) override;

  void EcrireDebutStructure(StringView) override {}
  void LireDebutStructure(StringView) override {}
  void EcrireFinStructure() override {}
  void LireFinStructure() override {}

  void EcrireFlux(TStream& source) override;
  void LireFlux(TStream& destination) override;
  bool LireSiBytes(std::span<const uint8_t> attendu) override;
  bool LireSiString(StringView attendu) override;
  bool LireSiInteger(int32_t attendu) override;

  // The operations of TCustomFormateur, answered for IBinaryFormatter as well.
  TStream* GetFlux() override { return TCustomFormateur::GetFlux(); }
  TMethodesParametreesFormateur* GetMethodesParametrees() override { return TCustomFormateur::GetMethodesParametrees(); }
  TEncoding* GetEncodage() override { return TCustomFormateur::GetEncodage(); }
  void SetEncodage(TEncoding* encodage) override { TCustomFormateur::SetEncodage(encodage); }
  RefPtr<IContexteSerialisation> GetContexteSerialisation() override {
    return TCustomFormateur::GetContexteSerialisation();
  }
  void SetContexteSerialisation(IContexteSerialisation* contexte) override {
    TCustomFormateur::SetContexteSerialisation(contexte);
  }
  void EcrireClasse(const TClasse* classe) override { TCustomFormateur::EcrireClasse(classe); }
  const TClasse* LireClasse() override { return TCustomFormateur::LireClasse(); }
  // The same bytes as TCustomFormateur's, copied at once when no subclass
  // can be watching each element.
  void EcrireIntegers(std::span<const int32_t> valeur) override;
  void LireIntegers(std::vector<int32_t>& valeur) override;
  void EcrireCardinals(std::span<const uint32_t> valeur) override;
  void LireCardinals(std::vector<uint32_t>& valeur) override;
  void EcrireObjetInterface(IInterface* objet, TypeClasseFormatSerialisation format) override {
    TCustomFormateur::EcrireObjetInterface(objet, format);
  }
  RefPtr<IInterface> LireObjetInterface(TypeClasseFormatSerialisation format) override {
    return TCustomFormateur::LireObjetInterface(format);
  }
  void EcrireObjet(TObjetInterfacable* objet, TypeClasseFormatSerialisation format) override {
    TCustomFormateur::EcrireObjet(objet, format);
  }
  TObjetInterfacable* LireObjet(TypeClasseFormatSerialisation format) override {
    return TCustomFormateur::LireObjet(format);
  }
  void ReserverCapacite(int32_t nombre) override { TCustomFormateur::ReserverCapacite(nombre); }

 protected:
  void VerifierElementsALire(int64_t nombre, int64_t tailleMinimale) override;

 private:
  // A plain TBinaryFormatter over a memory stream writes and reads fixed-size
  // values in the buffer itself; a subclass, which may override
  // EcrireOctets / LireOctets, always goes through them.
  bool VoieDirecte() {
    if (FVoieDirecte < 0) EvaluerVoieDirecte();
    return FVoieDirecte > 0;
  }
  // The direct path for runs of fields too.
  bool VoieChamps() {
    if (FVoieDirecte < 0) EvaluerVoieDirecte();
    return FVoieDirecte > 1;
  }
  // The direct views: every value operation is this class's own.
  bool VoieValeurs() {
    if (FVoieDirecte < 0) EvaluerVoieDirecte();
    return FVoieDirecte > 2;
  }
  void EvaluerVoieDirecte();
  // The fixed-size values: in the memory stream's buffer when the direct
  // path holds (known after the first value), else through the out-of-line
  // EcrireFixe / LireFixe.
  template <class T>
  void EcrireValeur(const T& valeur) {
    if (FVoieDirecte > 0) [[likely]] {
      std::memcpy(FluxMemoire()->EspaceEcriture(sizeof(T)), &valeur, sizeof(T));
      return;
    }
    EcrireFixe(&valeur, static_cast<int32_t>(sizeof(T)));
  }
  template <class T>
  T LireValeur() {
    T valeur;
    if (FVoieDirecte > 0) [[likely]] {
      if (!FluxMemoire()->LireDirect(&valeur, sizeof(T))) [[unlikely]]
        LeverErreurLecture();
      return valeur;
    }
    LireFixe(&valeur, static_cast<int32_t>(sizeof(T)));
    return valeur;
  }
  [[noreturn]] static void LeverErreurLecture();
  // The text of `nombre` bytes in the formatter's encoding, ASCII widened at once.
  void TexteDesOctets(const uint8_t* octets, size_t nombre, String& valeur);
  // One field of EcrireChamps / LireChamps in a buffer the caller holds.
  template <class T>
  static void PoserChamp(uint8_t*& d, const T& valeur) {
    if constexpr (std::is_same_v<T, bool>) {
      *d = valeur ? 1 : 0;
    } else if constexpr (std::is_same_v<T, TDateTime>) {
      std::memcpy(d, &valeur.Value, sizeof(double));
    } else {
      std::memcpy(d, &valeur, sizeof(T));
    }
    d += nv_formateur::ChampFixe<T>::kTaille;
  }
  template <class T>
  static void PrendreChamp(const uint8_t*& s, T& valeur) {
    if constexpr (std::is_same_v<T, bool>) {
      valeur = *s != 0;
    } else if constexpr (std::is_same_v<T, TDateTime>) {
      double v;
      std::memcpy(&v, s, sizeof(double));
      valeur = TDateTime(v);
    } else {
      std::memcpy(&valeur, s, sizeof(T));
    }
    s += nv_formateur::ChampFixe<T>::kTaille;
  }
  // One field by its own operation.
  template <class T>
  void EcrireChamp(const T& valeur) {
    if constexpr (std::is_same_v<T, bool>) EcrireBoolean(valeur);
    else if constexpr (std::is_same_v<T, int8_t>) EcrireShortInt(valeur);
    else if constexpr (std::is_same_v<T, uint8_t>) EcrireByte(valeur);
    else if constexpr (std::is_same_v<T, int16_t>) EcrireSmallInt(valeur);
    else if constexpr (std::is_same_v<T, uint16_t>) EcrireWord(valeur);
    else if constexpr (std::is_same_v<T, int32_t>) EcrireInteger(valeur);
    else if constexpr (std::is_same_v<T, uint32_t>) EcrireCardinal(valeur);
    else if constexpr (std::is_same_v<T, int64_t>) EcrireInt64(valeur);
    else if constexpr (std::is_same_v<T, uint64_t>) EcrireUInt64(valeur);
    else if constexpr (std::is_same_v<T, float>) EcrireSingle(valeur);
    else if constexpr (std::is_same_v<T, double>) EcrireDouble(valeur);
    else if constexpr (std::is_same_v<T, char16_t>) EcrireChar(valeur);
    else if constexpr (std::is_same_v<T, GUID>) EcrireGUID(valeur);
    else EcrireDateTime(valeur);
  }
  template <class T>
  void LireChamp(T& valeur) {
    if constexpr (std::is_same_v<T, bool>) valeur = LireBoolean();
    else if constexpr (std::is_same_v<T, int8_t>) valeur = LireShortInt();
    else if constexpr (std::is_same_v<T, uint8_t>) valeur = LireByte();
    else if constexpr (std::is_same_v<T, int16_t>) valeur = LireSmallInt();
    else if constexpr (std::is_same_v<T, uint16_t>) valeur = LireWord();
    else if constexpr (std::is_same_v<T, int32_t>) valeur = LireInteger();
    else if constexpr (std::is_same_v<T, uint32_t>) valeur = LireCardinal();
    else if constexpr (std::is_same_v<T, int64_t>) valeur = LireInt64();
    else if constexpr (std::is_same_v<T, uint64_t>) valeur = LireUInt64();
    else if constexpr (std::is_same_v<T, float>) valeur = LireSingle();
    else if constexpr (std::is_same_v<T, double>) valeur = LireDouble();
    else if constexpr (std::is_same_v<T, char16_t>) valeur = LireChar();
    else if constexpr (std::is_same_v<T, GUID>) LireGUID(valeur);
    else valeur = LireDateTime();
  }
  template <class T>
  void EcrireTableauEntiers(std::span<const T> valeur);
  template <class T>
  void LireTableauEntiers(std::vector<T>& valeur);
  void EcrireFixe(const void* tampon, int32_t nombre);
  void LireFixe(void* tampon, int32_t nombre);
  // The raw operations: one stream call of exactly `nombre` bytes.
  void EcrireBrut(const void* tampon, int64_t nombre);
  void LireBrut(void* tampon, int64_t nombre);

  void EcrireTableau(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type);
  void LireTableau(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type);

  // Not known until the first value (-1); 0: each value through
  // EcrireOctets / LireOctets; 1: the direct path for each value; 2: for
  // runs of fields as well (a subclass that keeps every fixed-size
  // operation); 3: the direct views as well (a plain formatter, or a
  // subclass that keeps every value operation).
  int8_t FVoieDirecte = -1;
  // The subclass allowed the direct path by AvecVoieDirecte, and how far
  // (1 to 3, as above).
  const std::type_info* FTypeVoieDirecte = nullptr;
  int8_t FNiveauPermis = 1;
};

// The direct views of a TBinaryFormatter (see the head of this file). A view
// keeps the stream's position as a cursor of its own: the stream is brought
// up to date when the view ends, around every operation it hands to the
// formatter, and for `ParFormateur`. Each data store comes before the
// cursor moves, so that a run of values keeps the cursor in a register.
class TEcritureDirecte {
 public:
  // Made by TBinaryFormatter::EcritureDirecte only.
  class Cle {
    Cle() = default;
    friend class TBinaryFormatter;
  };
  TEcritureDirecte(Cle, TBinaryFormatter& formateur, TFluxMemoire& flux) : FFormateur(&formateur), FFlux(&flux) {
    Reprendre();
  }
  TEcritureDirecte(const TEcritureDirecte&) = delete;
  TEcritureDirecte& operator=(const TEcritureDirecte&) = delete;
  ~TEcritureDirecte() { Rendre(); }

  void EcrireBoolean(bool valeur) { Poser<uint8_t>(valeur ? 1 : 0); }
  void EcrireShortInt(int8_t valeur) { Poser(valeur); }
  void EcrireSmallInt(int16_t valeur) { Poser(valeur); }
  void EcrireInteger(int32_t valeur) { Poser(valeur); }
  void EcrireInt64(int64_t valeur) { Poser(valeur); }
  void EcrireByte(uint8_t valeur) { Poser(valeur); }
  void EcrireWord(uint16_t valeur) { Poser(valeur); }
  void EcrireCardinal(uint32_t valeur) { Poser(valeur); }
  void EcrireUInt64(uint64_t valeur) { Poser(valeur); }
  void EcrireSingle(float valeur) { Poser(valeur); }
  void EcrireDouble(double valeur) { Poser(valeur); }
  void EcrireDateTime(TDateTime valeur) { Poser(valeur.Value); }
  void EcrireChar(char16_t valeur) { Poser(valeur); }
  void EcrireGUID(const GUID& valeur) { Poser(valeur); }
  // Exactly `nombre` bytes (nothing for none), as EcrireOctets.
  [[gnu::always_inline]] void EcrireOctets(const void* tampon, int32_t nombre) {
    if (nombre <= 0) return;
    uint8_t* d = Place(static_cast<size_t>(nombre));
    std::memcpy(d, tampon, static_cast<size_t>(nombre));
    FCurseur = d + nombre;
  }
  template <class... T>
  void EcrireChamps(const T&... valeurs) {
    static_assert((nv_formateur::ChampFixe<T>::kConnu && ...), "a fixed-size value of the formatter");
    constexpr size_t taille = (nv_formateur::ChampFixe<T>::kTaille + ...);
    uint8_t* d = Place(taille);
    uint8_t* p = d;
    (TBinaryFormatter::PoserChamp(p, valeurs), ...);
    FCurseur = d + taille;
  }
  // The bytes of the formatter's own operations; a text that is not ASCII,
  // or in another encoding than UTF-8, through its EcrireString.
  [[gnu::always_inline]] void EcrireString(StringView valeur) {
    if (FUtf8 && valeur.size() <= static_cast<size_t>(INT32_MAX)) [[likely]] {
      const int32_t nombre = static_cast<int32_t>(valeur.size());
      uint8_t* d = Place(4 + valeur.size());
      std::memcpy(d, &nombre, 4);
      if (nv_formateur::RetrecirAscii(valeur.data(), valeur.size(), d + 4)) [[likely]] {
        FCurseur = d + 4 + valeur.size();
        return;
      }
      // Not ASCII: its UTF-8 is at least as long, and covers every byte
      // written here (the room taken from the stream included).
      FCurseur = d;
    }
    Rendre();
    TReprise reprise{this};
    FFormateur->TBinaryFormatter::EcrireString(valeur);
  }
  [[gnu::always_inline]] void EcrireBytes(std::span<const uint8_t> valeur) { EcrireTableau(valeur); }
  [[gnu::always_inline]] void EcrireIntegers(std::span<const int32_t> valeur) { EcrireTableau(valeur); }
  [[gnu::always_inline]] void EcrireCardinals(std::span<const uint32_t> valeur) { EcrireTableau(valeur); }
  // The values without a direct form (objects, class references, structures
  // of other formats...) written by `ecrire(IFormatter*)` through the
  // formatter, the stream brought up to date for that time.
  template <class Fn>
  void ParFormateur(Fn&& ecrire) {
    Rendre();
    TReprise reprise{this};
    ecrire(FFormateur->CommeIFormatter());
  }
  TBinaryFormatter& Formateur() const { return *FFormateur; }

 private:
  struct TReprise {
    TEcritureDirecte* Vue;
    ~TReprise() { Vue->Reprendre(); }
  };
  // Int32 count, then the elements' bytes.
  template <class T>
  [[gnu::always_inline]] void EcrireTableau(std::span<const T> valeur) {
    VerifierTaille(valeur.size(), INT32_MAX, 2);
    const int32_t nombre = static_cast<int32_t>(valeur.size());
    uint8_t* d = Place(4 + valeur.size_bytes());
    std::memcpy(d, &nombre, 4);
    nv_formateur::CopierCourt(d + 4, reinterpret_cast<const uint8_t*>(valeur.data()), valeur.size_bytes());
    FCurseur = d + 4 + valeur.size_bytes();
  }
  template <class T>
  [[gnu::always_inline]] void Poser(const T& valeur) {
    uint8_t* d = Place(sizeof(T));
    std::memcpy(d, &valeur, sizeof(T));
    FCurseur = d + sizeof(T);
  }
  // Room for `nombre` bytes at the cursor, which the caller moves past them
  // after filling them.
  [[gnu::always_inline]] uint8_t* Place(size_t nombre) {
    if (static_cast<size_t>(FFin - FCurseur) < nombre) [[unlikely]]
      return PlaceAgrandie(nombre);
    return FCurseur;
  }
  // Out of the way of the values: the view itself is handed to nothing out
  // of line, so that its cursor may stay in a register.
  uint8_t* PlaceAgrandie(size_t nombre) {
    Rendre();
    uint8_t* d = Agrandir(*FFlux, nombre);
    Reprendre();
    return d;
  }
  // The stream's own write of `nombre` bytes: it grows the buffer and fills
  // a gap; its position is past the room, where the caller's cursor goes.
  [[gnu::noinline]] static uint8_t* Agrandir(TFluxMemoire& flux, size_t nombre);
  void Rendre() {
    if (!FEcart) FFlux->AvancerEcriture(FCurseur - FFlux->Memory());
  }
  void Reprendre();

  TBinaryFormatter* FFormateur;
  TFluxMemoire* FFlux;
  uint8_t* FCurseur = nullptr;
  // The end of the buffer; the cursor itself while a gap lies between the
  // stream's end and its position (FEcart: the first write, out of line,
  // zero-fills it as the stream's own writes do).
  uint8_t* FFin = nullptr;
  bool FEcart = false;
  bool FUtf8 = false;
};

class TLectureDirecte {
 public:
  // Made by TBinaryFormatter::LectureDirecte only.
  class Cle {
    Cle() = default;
    friend class TBinaryFormatter;
  };
  TLectureDirecte(Cle, TBinaryFormatter& formateur, TFluxMemoire& flux) : FFormateur(&formateur), FFlux(&flux) {
    Reprendre();
  }
  TLectureDirecte(const TLectureDirecte&) = delete;
  TLectureDirecte& operator=(const TLectureDirecte&) = delete;
  ~TLectureDirecte() { Rendre(); }

  bool LireBoolean() { return Prendre<uint8_t>() != 0; }
  int8_t LireShortInt() { return Prendre<int8_t>(); }
  int16_t LireSmallInt() { return Prendre<int16_t>(); }
  int32_t LireInteger() { return Prendre<int32_t>(); }
  int64_t LireInt64() { return Prendre<int64_t>(); }
  uint8_t LireByte() { return Prendre<uint8_t>(); }
  uint16_t LireWord() { return Prendre<uint16_t>(); }
  uint32_t LireCardinal() { return Prendre<uint32_t>(); }
  uint64_t LireUInt64() { return Prendre<uint64_t>(); }
  float LireSingle() { return Prendre<float>(); }
  double LireDouble() { return Prendre<double>(); }
  TDateTime LireDateTime() { return TDateTime(Prendre<double>()); }
  char16_t LireChar() { return Prendre<char16_t>(); }
  void LireGUID(GUID& valeur) { valeur = Prendre<GUID>(); }
  // The bytes left from the position.
  int64_t Restant() const { return FFin - FCurseur; }
  // The next Integer, the position staying before it; the read error when
  // fewer than 4 bytes remain.
  int32_t ConsulterInteger() {
    int32_t valeur;
    std::memcpy(&valeur, Octets(4), 4);
    return valeur;
  }
  // Exactly `nombre` bytes (nothing for none), as LireOctets: when fewer
  // remain, nothing is read and the position stays.
  [[gnu::always_inline]] void LireOctets(void* tampon, int32_t nombre) {
    if (nombre <= 0) return;
    const uint8_t* s = Octets(static_cast<size_t>(nombre));
    std::memcpy(tampon, s, static_cast<size_t>(nombre));
    FCurseur = s + nombre;
  }
  // As the formatter's LireChamps: when fewer bytes remain than the fields
  // take together, they are read one by one and the read fails on the same
  // field, with the fields before it read.
  template <class... T>
  void LireChamps(T&... valeurs) {
    static_assert((nv_formateur::ChampFixe<T>::kConnu && ...), "a fixed-size value of the formatter");
    constexpr size_t taille = (nv_formateur::ChampFixe<T>::kTaille + ...);
    if (static_cast<size_t>(FFin - FCurseur) >= taille) [[likely]] {
      const uint8_t* s = FCurseur;
      (TBinaryFormatter::PrendreChamp(s, valeurs), ...);
      FCurseur = s;
      return;
    }
    (LireChamp(valeurs), ...);
  }
  // As the formatter's own operations: a negative count is a range error,
  // a count beyond what remains the read error, the position after the count.
  [[gnu::always_inline]] void LireString(String& valeur) {
    const int32_t nombre = Prendre<int32_t>();
    if (nombre < 0) [[unlikely]]
      LeverErreurPlage();
    const uint8_t* s = Octets(static_cast<size_t>(nombre));
    FCurseur = s + nombre;
    // A short ASCII text widened here; any other by the formatter.
    if (FUtf8 && nombre <= 16) {
      uint8_t ou = 0;
      for (int32_t i = 0; i < nombre; ++i) ou |= s[i];
      if (ou < 0x80) {
        valeur.resize(static_cast<size_t>(nombre));
        for (int32_t i = 0; i < nombre; ++i) valeur[static_cast<size_t>(i)] = s[i];
        return;
      }
    }
    FFormateur->TexteDesOctets(s, static_cast<size_t>(nombre), valeur);
  }
  [[gnu::always_inline]] void LireBytes(TBytes& valeur) { LireTableau(valeur); }
  [[gnu::always_inline]] void LireIntegers(std::vector<int32_t>& valeur) { LireTableau(valeur); }
  [[gnu::always_inline]] void LireCardinals(std::vector<uint32_t>& valeur) { LireTableau(valeur); }
  // The values without a direct form read by `lire(IFormatter*)` through
  // the formatter, the stream brought up to date for that time.
  template <class Fn>
  void ParFormateur(Fn&& lire) {
    Rendre();
    TReprise reprise{this};
    lire(FFormateur->CommeIFormatter());
  }
  TBinaryFormatter& Formateur() const { return *FFormateur; }

 private:
  struct TReprise {
    TLectureDirecte* Vue;
    ~TReprise() { Vue->Reprendre(); }
  };
  template <class T>
  [[gnu::always_inline]] void LireTableau(std::vector<T>& valeur) {
    const int32_t nombre = Prendre<int32_t>();
    if (nombre < 0) [[unlikely]]
      LeverErreurPlage();
    const size_t octets = static_cast<size_t>(nombre) * sizeof(T);
    const uint8_t* s = Octets(octets);
    valeur.resize(static_cast<size_t>(nombre));
    nv_formateur::CopierCourt(reinterpret_cast<uint8_t*>(valeur.data()), s, octets);
    FCurseur = s + octets;
  }
  [[noreturn]] static void LeverErreurPlage();
  template <class T>
  [[gnu::always_inline]] T Prendre() {
    const uint8_t* s = Octets(sizeof(T));
    T valeur;
    std::memcpy(&valeur, s, sizeof(T));
    FCurseur = s + sizeof(T);
    return valeur;
  }
  // The next `nombre` bytes, which the caller moves the cursor past; the
  // read error, the cursor unmoved, when fewer remain.
  [[gnu::always_inline]] const uint8_t* Octets(size_t nombre) {
    if (static_cast<size_t>(FFin - FCurseur) < nombre) [[unlikely]]
      TBinaryFormatter::LeverErreurLecture();
    return FCurseur;
  }
  template <class T>
  void LireChamp(T& valeur) {
    if constexpr (std::is_same_v<T, bool>) valeur = LireBoolean();
    else if constexpr (std::is_same_v<T, TDateTime>) valeur = LireDateTime();
    else valeur = Prendre<T>();
  }
  void Rendre() {
    if (!FAuDela) FFlux->AvancerLecture(FCurseur - std::as_const(*FFlux).Memory());
  }
  void Reprendre();

  TBinaryFormatter* FFormateur;
  TFluxMemoire* FFlux;
  const uint8_t* FCurseur = nullptr;
  // The end of the stream; the cursor itself when the position is past it
  // (FAuDela: nothing is read, the position stays where it is).
  const uint8_t* FFin = nullptr;
  bool FAuDela = false;
  bool FUtf8 = false;
};

inline void TEcritureDirecte::Reprendre() {
  uint8_t* memoire = FFlux->Memory();
  const int64_t position = FFlux->PositionDirecte();
  const int64_t taille = FFlux->TailleDirecte();
  FEcart = position > taille;
  FCurseur = memoire + (FEcart ? taille : position);
  FFin = FEcart ? FCurseur : memoire + FFlux->Capacite();
  FUtf8 = FFormateur->EncodageEstUtf8();
}

inline void TLectureDirecte::Reprendre() {
  // Read only: borrowed bytes stay borrowed.
  const uint8_t* memoire = std::as_const(*FFlux).Memory();
  const int64_t position = FFlux->PositionDirecte();
  const int64_t taille = FFlux->TailleDirecte();
  FAuDela = position > taille;
  FCurseur = memoire + (FAuDela ? taille : position);
  FFin = memoire + taille;
  FUtf8 = FFormateur->EncodageEstUtf8();
}

inline std::optional<TEcritureDirecte> TBinaryFormatter::EcritureDirecte() {
  if (!VoieValeurs()) return std::nullopt;
  return std::optional<TEcritureDirecte>(std::in_place, TEcritureDirecte::Cle(), *this, *FluxMemoire());
}

inline std::optional<TLectureDirecte> TBinaryFormatter::LectureDirecte() {
  if (!VoieValeurs()) return std::nullopt;
  return std::optional<TLectureDirecte>(std::in_place, TLectureDirecte::Cle(), *this, *FluxMemoire());
}
