// A password kept scrambled in memory and in files, with its comparison mode.
//
// The bytes are the scrambled UTF-8 of the trimmed password (Brouillage.h: a
// stored format, not encryption). A password set from a clear text compares
// strictly (case counts); two passwords hold the same value when their clear
// texts compare equal under the union of their modes. Hexadecimal form: the
// bytes in upper-case hexadecimal, then the 4 bytes of the mode code
// (little-endian) as 8 digits. Older stored forms convert explicitly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "communication/security/DescriptionOptionsComparaison.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

using TBytes = std::vector<uint8_t>;

// First stored form: a 4-byte seed and 12 scrambled UTF-16 characters.
using TypeMotDePasseChiffreV1 = std::array<uint8_t, 28>;

// Second stored form: the current bytes and the mode as a 32-bit code.
struct TypeMotDePasseChiffreV2 {
  NV_FIELDS(TypeMotDePasseChiffreV2,
    (FValeurChiffree, TBytes),
    (FModeComparaison, uint32_t))
};

struct TypeMotDePasseChiffre {
  NV_FIELDS(TypeMotDePasseChiffre,
    (FValeurChiffree, TBytes),
    (FModeComparaison, TCompareOptions))

  TypeMotDePasseChiffre() = default;
  // Trimmed, scrambled, and compared strictly.
  static TypeMotDePasseChiffre Create(StringView texte);
  // EConvertError "Valeur héxadécimale incorrecte" for a bad text.
  static TypeMotDePasseChiffre CreateHexa(StringView hexa);
  // The first stored form: read as its fixed field, trimmed, mode {ignore case}.
  explicit TypeMotDePasseChiffre(const TypeMotDePasseChiffreV1& ancien);
  // The second stored form: bytes as they are, mode from the code.
  explicit TypeMotDePasseChiffre(const TypeMotDePasseChiffreV2& ancien);

  void SetValeur(StringView texte);
  // "Erreur de déchiffrement." for corrupt bytes.
  String GetValeur() const;
  String GetHexa() const;
  void SetHexa(StringView hexa);

  int32_t Comparer(const TypeMotDePasseChiffre& autre) const;
  bool MemeValeurQue(const TypeMotDePasseChiffre& autre) const { return Comparer(autre) == 0; }
  TypeMotDePasseChiffre Dupliquer() const { return *this; }
};
