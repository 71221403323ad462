// IPv4 and IPv6 addresses as bytes, ranges and CIDR blocks of them, and their
// text forms.
//
// Addresses are kept in network order: the first byte is the most significant,
// and addresses compare unsigned, byte by byte from the first. A 32-bit integer
// holding an IPv4 address carries its first byte in its lowest byte (the
// in-memory form of the four bytes). A list of ranges stays sorted by start,
// its ranges neither overlapping nor touching. Every operation is stateless.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SSuffixeHorsBornes, u"Le suffixe /%0.d est hors bornes, sa valeur doit être comprise entre 0 et %1:d.");
NV_RESOURCESTRING(SPlageIpVide, u"Plage d'adresses IP vide.");

using TypeIpv4 = std::array<uint8_t, 4>;
using TypeIpv6 = std::array<uint8_t, 16>;

struct TypePlageIpv4 {
  TypeIpv4 Debut{};
  TypeIpv4 Fin{};  // inclusive
  friend bool operator==(const TypePlageIpv4&, const TypePlageIpv4&) = default;
};
struct TypePlageIpv6 {
  TypeIpv6 Debut{};
  TypeIpv6 Fin{};
  friend bool operator==(const TypePlageIpv6&, const TypePlageIpv6&) = default;
};
struct TypePlagesIp {
  std::vector<TypePlageIpv4> PlagesIpv4;
  std::vector<TypePlageIpv6> PlagesIpv6;
};
struct TypeBlocIpv4 {
  TypePlageIpv4 Plage;  // first and last address of the block
  int32_t NombreBits = 0;
  friend bool operator==(const TypeBlocIpv4&, const TypeBlocIpv4&) = default;
};
struct TypeBlocIpv6 {
  TypePlageIpv6 Plage;
  int32_t NombreBits = 0;
  friend bool operator==(const TypeBlocIpv6&, const TypeBlocIpv6&) = default;
};
struct TypeBlocsIp {
  std::vector<TypeBlocIpv4> BlocsIpv4;
  std::vector<TypeBlocIpv6> BlocsIpv6;
};

// ---- Comparisons: -1, 0, 1
int32_t ComparerIpv4(const TypeIpv4& a, const TypeIpv4& b);
int32_t ComparerIpv6(const TypeIpv6& a, const TypeIpv6& b);
// Where an address stands against a range: <0 below, 0 inside (ends
// included), >0 above.
int32_t ComparerIpv4Plage(const TypeIpv4& adresse, const TypePlageIpv4& plage);
int32_t ComparerIpv6Plage(const TypeIpv6& adresse, const TypePlageIpv6& plage);

// ---- Next and previous address of `nombre` bytes, in place; false when the
// result wrapped around.
bool AdresseIpSuivante(uint8_t* adresse, int32_t nombre);
bool AdresseIpPrecedente(uint8_t* adresse, int32_t nombre);

// ---- Prefixes and blocks
// The network (first) and last addresses of the block of `prefixe` bits that
// holds `adresse` (`nombre` bytes). A prefix outside 0..8×nombre raises
// "Le suffixe /%0.d est hors bornes, ...".
void AppliquerPrefixe(const uint8_t* adresse, uint8_t* reseau, uint8_t* dernier, int32_t nombre, int32_t prefixe);
TypeBlocIpv4 CreerBlocIpv4(const TypeIpv4& adresse, int32_t prefixe);
TypeBlocIpv6 CreerBlocIpv6(const TypeIpv6& adresse, int32_t prefixe);
// The position, from 1 at the most significant bit, of the last bit set in a
// mask of `nombre` bytes (24 for 255.255.255.0); 0 for an all-zero mask.
int32_t LongueurPrefixe(const uint8_t* masque, int32_t nombre);

// ---- Lists of ranges
void AjouterPlageIpv4(std::vector<TypePlageIpv4>& liste, const TypePlageIpv4& plage);
void AjouterPlageIpv6(std::vector<TypePlageIpv6>& liste, const TypePlageIpv6& plage);
void EnleverPlageIpv4(std::vector<TypePlageIpv4>& liste, const TypePlageIpv4& plage);
void EnleverPlageIpv6(std::vector<TypePlageIpv6>& liste, const TypePlageIpv6& plage);

// ---- The smallest set of CIDR blocks covering ranges, ascending. A range
// whose end is below its start raises "Plage d'adresses IP vide.".
std::vector<TypeBlocIpv4> PlageIpv4EnBlocs(const TypePlageIpv4& plage);
std::vector<TypeBlocIpv4> PlagesIpv4EnBlocs(const std::vector<TypePlageIpv4>& plages);
std::vector<TypeBlocIpv6> PlageIpv6EnBlocs(const TypePlageIpv6& plage);
std::vector<TypeBlocIpv6> PlagesIpv6EnBlocs(const std::vector<TypePlageIpv6>& plages);
TypeBlocsIp PlagesIpEnBlocs(const TypePlagesIp& plages);
// The ranges of blocks, added one by one to an empty list.
std::vector<TypePlageIpv4> BlocsIpv4EnPlages(const std::vector<TypeBlocIpv4>& blocs);
std::vector<TypePlageIpv6> BlocsIpv6EnPlages(const std::vector<TypeBlocIpv6>& blocs);

// ---- Kinds of IPv4 addresses
// 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16.
bool EstAdresseIpv4Privee(const TypeIpv4& adresse);
// 127.0.0.0/8.
bool EstAdresseIpv4Bouclage(const TypeIpv4& adresse);

// ---- Text forms
// The four bytes in decimal from the lowest, joined by ".".
String AdresseIpv4EnTexte(uint32_t adresse);
String AdresseIpv4EnTexte(const TypeIpv4& adresse);
// Exactly four parts separated by ".", each a decimal integer 0..255.
bool TexteEnAdresseIpv4(StringView texte, TypeIpv4& adresse);
// Mode 0: eight groups of four lower-case digits joined by ":"; mode 1: the
// groups without their leading zeros; mode 2 and above: as 1, the longest run
// of at least two zero groups (the first on a tie) written "::".
String AdresseIpv6EnTexte(const TypeIpv6& adresse, int32_t mode);
// Eight groups of 1 to 4 hexadecimal digits, or fewer around one "::" that
// stands for at least two zero groups.
bool TexteEnAdresseIpv6(StringView texte, TypeIpv6& adresse);
String BlocIpv4EnTexte(const TypeBlocIpv4& bloc);
String BlocIpv6EnTexte(const TypeBlocIpv6& bloc, int32_t mode);
