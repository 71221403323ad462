// A login kept scrambled in memory and in files, with its comparison mode.
//
// The bytes are the scrambled UTF-8 of the trimmed login (Brouillage.h: a
// stored format, not encryption). A login compares without regard to case by
// default; two logins hold the same value when their clear texts compare
// equal under the union of their modes. Hexadecimal form: the bytes in
// upper-case hexadecimal, then the 4 bytes of the mode code (little-endian) as
// 8 digits. Older stored forms convert explicitly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "communication/security/DescriptionOptionsComparaison.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

using TBytes = std::vector<uint8_t>;

// First stored form: a 4-byte seed and 32 scrambled UTF-16 characters.
using TypeLoginChiffreV1 = std::array<uint8_t, 68>;

// Second stored form: the current bytes and the mode as a 32-bit code.
struct TypeLoginChiffreV2 {
  NV_FIELDS(TypeLoginChiffreV2,
    (FValeurChiffree, TBytes),
    (FModeComparaison, uint32_t))
};

struct TypeLoginChiffre {
  NV_FIELDS(TypeLoginChiffre,
    (FValeurChiffree, TBytes),
    (FModeComparaison, TCompareOptions))

  TypeLoginChiffre() = default;
  // Trimmed, scrambled, and compared without regard to case.
  static TypeLoginChiffre Create(StringView texte);
  // EConvertError "Valeur héxadécimale incorrecte" for a bad text.
  static TypeLoginChiffre CreateHexa(StringView hexa);
  // The first stored form: read as its fixed field, trimmed, mode {ignore case}.
  explicit TypeLoginChiffre(const TypeLoginChiffreV1& ancien);
  // The second stored form: bytes as they are, mode from the code.
  explicit TypeLoginChiffre(const TypeLoginChiffreV2& ancien);

  void SetValeur(StringView texte);
  // "Erreur de déchiffrement." for corrupt bytes.
  String GetValeur() const;
  String GetHexa() const;
  void SetHexa(StringView hexa);

  int32_t Comparer(const TypeLoginChiffre& autre) const;
  bool MemeValeurQue(const TypeLoginChiffre& autre) const { return Comparer(autre) == 0; }
  // The comparison of the login indexes, under the options given.
  static int32_t ComparerPourIndex(const TypeLoginChiffre& a, const TypeLoginChiffre& b, TCompareOptions options);
  TypeLoginChiffre Dupliquer() const { return *this; }
};
