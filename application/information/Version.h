// Versions of programs, servers and data files: `TypeVersion`, a value made of
// unsigned 32-bit numbers, most significant first ("2024.0.5.0").
//
// Guarantees:
// - Value semantics: copies share nothing.
// - Order: number by number from the left, unsigned; a version that is a
//   strict prefix of another is the smaller (2024.0 < 2024.0.0), the empty
//   version the smallest. There is deliberately no less-or-equal operator.
// - Four forms, each read back exactly from what it writes (the XML form up to
//   2147483647 per number): text (`EnChaine`), bytes (short form, one byte per
//   number, or long form: 255 then 4 big-endian bytes per number), binary
//   through a formatter (Int32 count, then Cardinal numbers) and XML (an
//   element "TypeVersion" of "Numero" elements).
// - Bad input never crashes: a malformed byte form raises "Numéros de version
//   invalides.", a malformed binary form the formatter's error or that text,
//   a malformed "Numero" the run-time library's integer conversion error.
//
// The version of a file comes from its version stamp (`LireInfosFixesFichier`,
// `VersionFichier`); see InfosVersionExecutable.h for the running executable.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "application/information/XmlDom.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/types/AttributsTypes.h"

struct IFormatter;

NV_RESOURCESTRING(SNumerosVersionInvalides, u"Numéros de version invalides.");
NV_RESOURCESTRING(SLectureInfosVersionImpossible,
                  u"Impossible de lire les informations de version du fichier %s\r\n%s (%d)");
NV_RESOURCESTRING(SEntierIncorrectVersion, u"'%s' n'est pas une valeur entière correcte");

struct TypeVersion;

// The declared default comparer of `TypeVersion`: the generic field comparers
// of the serialisation framework compare two versions through it.
class TComparerVersion : public TComparerDecl {
 public:
  static int32_t ComparerVersion(const TypeVersion& a, const TypeVersion& b);
  // The same for two versions given by address, as untyped comparers call it.
  static int32_t ComparerNonType(const void* a, const void* b);
  RefPtr<IComparateurNonType> GetComparateur() const override;
};
NV_TYPE_ATTRIBUTES(TypeVersion, AttributDefaultComparer<TComparerVersion>());

struct TypeVersion {
  NV_FIELDS(TypeVersion, (Numeros, std::vector<uint32_t>))

  // A copy of these numbers.
  static TypeVersion Create(std::initializer_list<uint32_t> numeros);
  static TypeVersion Create(std::span<const uint32_t> numeros);
  // The version holding this array.
  static TypeVersion Create(std::vector<uint32_t>&& numeros);
  // `version` cut to `nbNumeros` numbers, or padded with zeros up to that count
  // (a count of 0 or less gives the empty version).
  static TypeVersion Create(const TypeVersion& version, int32_t nbNumeros);

  // The numbers from index `commencerA` (from 0) to the last, in unsigned
  // decimal, joined by `separateur`; empty when `commencerA` is not below the count.
  String EnChaine(StringView separateur = u".", int32_t commencerA = 0) const;
  // The first number, 0 for the empty version.
  uint32_t VersionMajeure() const { return Numeros.empty() ? 0 : Numeros[0]; }
  bool EstVide() const { return Numeros.empty(); }
  int32_t NombreNumeros() const { return static_cast<int32_t>(Numeros.size()); }
  // True when the version has exactly four numbers and the fourth is above 127.
  bool EstVersionQuatreNumerosHaute() const { return Numeros.size() == 4 && Numeros[3] > 127; }

  // -1, 0 or 1; `hautA` and `hautB` are the highest indexes (-1 for an empty array).
  static int32_t ComparerNumeros(const uint32_t* a, int32_t hautA, const uint32_t* b, int32_t hautB);
  int32_t Comparer(const TypeVersion& autre) const;

  friend bool operator==(const TypeVersion& a, const TypeVersion& b) { return a.Comparer(b) == 0; }
  friend bool operator!=(const TypeVersion& a, const TypeVersion& b) { return a.Comparer(b) != 0; }
  friend bool operator<(const TypeVersion& a, const TypeVersion& b) { return a.Comparer(b) < 0; }
  friend bool operator>(const TypeVersion& a, const TypeVersion& b) { return a.Comparer(b) > 0; }
  friend bool operator>=(const TypeVersion& a, const TypeVersion& b) { return a.Comparer(b) >= 0; }

  // The byte form, and the explicit conversion that gives it.
  std::vector<uint8_t> EnOctets() const;
  explicit operator std::vector<uint8_t>() const { return EnOctets(); }
  // The version of a byte form; raises "Numéros de version invalides." for a
  // long form whose length after the marker is not a multiple of 4.
  static TypeVersion DepuisOctets(std::span<const uint8_t> octets);

  // Binary form through a formatter: Int32 count, then each number as a Cardinal.
  void Serialiser(IFormatter* formateur) const;
  // Reads it back; a negative count raises "Numéros de version invalides.", a
  // count beyond the data the formatter's read error. The version is changed
  // only when the whole form was read.
  void Deserialiser(IFormatter* formateur);

  // Replaces the first child element "TypeVersion" of `noeud` (appending one when
  // there is none) by this version's element, and answers that element.
  TNoeudXml SerialiserDansXml(TNoeudXml noeud) const;
  // The version of the child element "TypeVersion" of `noeud`; empty when none.
  // A "Numero" that is no unsigned 32-bit number (a sign "-", a value past 32
  // bits, anything not a number) raises EConvertError naming the text read.
  static TypeVersion DeserialiserDepuisXml(TNoeudXml noeud);
};

inline int32_t TComparerVersion::ComparerVersion(const TypeVersion& a, const TypeVersion& b) { return a.Comparer(b); }
inline int32_t TComparerVersion::ComparerNonType(const void* a, const void* b) {
  return ComparerVersion(*static_cast<const TypeVersion*>(a), *static_cast<const TypeVersion*>(b));
}

// The fixed-size block of a version resource (the Windows VS_FIXEDFILEINFO, 52 bytes).
struct TypeInfosFixesFichier {
  uint32_t dwSignature = 0;  // 0xFEEF04BD
  uint32_t dwStrucVersion = 0;
  uint32_t dwFileVersionMS = 0;
  uint32_t dwFileVersionLS = 0;
  uint32_t dwProductVersionMS = 0;
  uint32_t dwProductVersionLS = 0;
  uint32_t dwFileFlagsMask = 0;
  uint32_t dwFileFlags = 0;
  uint32_t dwFileOS = 0;
  uint32_t dwFileType = 0;
  uint32_t dwFileSubtype = 0;
  uint32_t dwFileDateMS = 0;
  uint32_t dwFileDateLS = 0;
};
static_assert(sizeof(TypeInfosFixesFichier) == 52);

inline constexpr uint32_t kSignatureInfosFixesFichier = 0xFEEF04BDu;
// The ELF section that carries a program's version stamp: our executables'
// version resource.
inline constexpr char kSectionVersionFichier[] = ".nvversion";

// The fixed block of the file's version stamp; true on success. Raises
// "Impossible de lire les informations de version du fichier ..." when the file
// cannot be read, is no executable or carries no sound stamp.
bool LireInfosFixesFichier(StringView fichier, TypeInfosFixesFichier& infos);
// The file version of the file, four numbers (high and low 16 bits of the
// most-significant double word, then of the least-significant one).
TypeVersion VersionFichier(StringView fichier);
// `VersionFichier` of the file of the loaded module that holds `adresseDansModule`
// (the main executable for null).
TypeVersion VersionModule(const void* adresseDansModule);
