/*
 * Translates between an array of yes-or-no entries and a set of numbered bits, and supplies the
 * sets granted or allowed per authorisation. Both conversions go through one table, expanded from
 * a list of runs on first use and then only read, so an entry has the same bit in either
 * direction. Default and mask sets are written as inclusive runs of bit numbers, not entry
 * numbers.
 */
#include "userbase/management/DroitsFonctionnels.h"

#include <bit>

namespace {

// The runs of the mapping: first entry, last entry, bit of the first entry.
struct TPlageDroits {
  // Bit belongs to Premiere and rises by one with each entry up to and including Derniere: {7, 10,
  // 50} gives entry 8 bit 51.
  int16_t Premiere, Derniere, Bit;
};

constexpr TPlageDroits kPlagesDroits[] = {
    {0, 0, 1},       {1, 3, 3},       {4, 4, 100},     {5, 5, 102},     {6, 6, 101},     {7, 10, 50},
    {11, 16, 6},     {17, 17, 192},   {18, 18, 182},   {19, 19, 181},   {20, 28, 12},    {29, 29, 190},
    {30, 36, 21},    {37, 37, 33},    {38, 38, 28},    {39, 39, 103},   {40, 40, 55},    {41, 43, 30},
    {44, 47, 56},    {48, 49, 34},    {50, 50, 42},    {51, 51, 67},    {52, 52, 60},    {53, 53, 68},
    {54, 58, 61},    {59, 63, 36},    {64, 64, 191},   {65, 65, 66},    {66, 66, 41},    {67, 67, 69},
    {68, 71, 43},    {72, 72, 153},   {73, 73, 47},    {74, 74, 70},    {75, 76, 48},    {77, 78, 71},
    {79, 79, 85},    {80, 80, 151},   {81, 81, 73},    {82, 82, 152},   {83, 83, 74},    {84, 91, 154},
    {92, 96, 75},    {97, 99, 162},   {100, 100, 80},  {101, 102, 165}, {103, 103, 81},  {104, 107, 167},
    {108, 108, 82},  {109, 110, 171}, {111, 111, 220}, {112, 114, 173}, {115, 115, 104}, {116, 116, 83},
    {117, 117, 176}, {118, 118, 179}, {119, 120, 177}, {121, 121, 84},  {124, 129, 184}, {130, 131, 86}};

std::array<int16_t, kNombreDroitsFonctionnels> TableBitsDroits() {
  std::array<int16_t, kNombreDroitsFonctionnels> bits;
  // Entries outside the runs keep -1, the mark both conversions test before using a bit.
  bits.fill(-1);
  for (const TPlageDroits& p : kPlagesDroits)
    for (int16_t e = p.Premiere; e <= p.Derniere; ++e) bits[e] = static_cast<int16_t>(p.Bit + (e - p.Premiere));
  return bits;
}

const std::array<int16_t, kNombreDroitsFonctionnels>& BitsDroits() {
  // C++ runs this initialisation once, even when several threads arrive together.
  static const std::array<int16_t, kNombreDroitsFonctionnels> bits = TableBitsDroits();
  return bits;
}

}  // namespace

TypeEnsembleDroitsFonctionnels TypeEnsembleDroitsFonctionnels::DePlages(
    std::initializer_list<std::pair<uint8_t, uint8_t>> APlages) {
  TypeEnsembleDroitsFonctionnels e;
  // The counter is wider than the bounds: a uint8_t would wrap from 255 to 0, and a run ending at
  // 255 would never finish.
  for (const auto& [debut, fin] : APlages)
    for (int32_t n = debut; n <= fin; ++n) e.Inclure(static_cast<uint8_t>(n));
  return e;
}

TypeEnsembleDroitsFonctionnels TypeEnsembleDroitsFonctionnels::DeOctets(const std::vector<uint8_t>& AOctets) {
  TypeEnsembleDroitsFonctionnels e;
  for (size_t i = 0; i < e.Octets.size() && i < AOctets.size(); ++i) e.Octets[i] = AOctets[i];
  return e;
}

int32_t TypeEnsembleDroitsFonctionnels::Nombre() const {
  int32_t n = 0;
  for (uint8_t o : Octets) n += std::popcount(o);
  return n;
}

TypeEnsembleDroitsFonctionnels TypeEnsembleDroitsFonctionnels::operator*(
    const TypeEnsembleDroitsFonctionnels& AAutre) const {
  TypeEnsembleDroitsFonctionnels r;
  for (size_t i = 0; i < Octets.size(); ++i) r.Octets[i] = Octets[i] & AAutre.Octets[i];
  return r;
}

int32_t BitDroitFonctionnel(int32_t AEntree) {
  // Out-of-range input gets the same -1 as an unmapped entry, so a caller cannot tell them apart.
  if (AEntree < 0 || AEntree >= kNombreDroitsFonctionnels) return -1;
  return BitsDroits()[AEntree];
}

TypeEnsembleDroitsFonctionnels DroitsFonctionnelsEnEnsemble(const TypeDroitsFonctionnels& ADroits) {
  TypeEnsembleDroitsFonctionnels e;
  // Without the test for -1, the cast to uint8_t would give 255, and a yes at entry 122 would set
  // that unrelated bit.
  for (int32_t i = 0; i < kNombreDroitsFonctionnels; ++i)
    if (ADroits[i] && BitsDroits()[i] >= 0) e.Inclure(static_cast<uint8_t>(BitsDroits()[i]));
  return e;
}

TypeDroitsFonctionnels EnsembleEnDroitsFonctionnels(const TypeEnsembleDroitsFonctionnels& AEnsemble) {
  TypeDroitsFonctionnels d{};
  // Unmapped entries come out false whatever the set holds, so a yes placed there does not survive
  // a round trip.
  for (int32_t i = 0; i < kNombreDroitsFonctionnels; ++i)
    d[i] = BitsDroits()[i] >= 0 && AEnsemble.Contient(static_cast<uint8_t>(BitsDroits()[i]));
  return d;
}

const TypeEnsembleDroitsFonctionnels& DroitsFonctionnelsDefautAdmin() {
  static const TypeEnsembleDroitsFonctionnels e = TypeEnsembleDroitsFonctionnels::DePlages({{1, 87}, {150, 192}});
  return e;
}

const TypeEnsembleDroitsFonctionnels& MasqueDroitsFonctionnelsAdmin() {
  // Number 220 is the bit of entry 111: an administration group may hold that right but does not
  // start with it.
  static const TypeEnsembleDroitsFonctionnels e =
      TypeEnsembleDroitsFonctionnels::DePlages({{1, 87}, {150, 192}, {220, 220}});
  return e;
}

TypeEnsembleDroitsFonctionnels DroitsFonctionnelsParDefaut(TypeGenreAutorisation AAutorisation) {
  switch (AAutorisation) {
    case GA_Admin:
      return DroitsFonctionnelsDefautAdmin();
    case GA_Modif:
      // Stays within the GA_Modif mask but leaves gaps, such as 34 to 37, that can still be
      // granted.
      return TypeEnsembleDroitsFonctionnels::DePlages({{1, 33},
                                                      {38, 40},
                                                      {42, 65},
                                                      {67, 71},
                                                      {73, 73},
                                                      {75, 87},
                                                      {150, 153},
                                                      {155, 161},
                                                      {164, 172},
                                                      {175, 178},
                                                      {180, 180},
                                                      {183, 183},
                                                      {190, 192}});
    default:
      return TypeEnsembleDroitsFonctionnels::DePlages(
          {{50, 55}, {62, 65}, {67, 71}, {75, 87}, {100, 104}, {185, 185}});
  }
}

TypeEnsembleDroitsFonctionnels MasqueDroitsFonctionnels(TypeGenreAutorisation AAutorisation) {
  // Numbers 100 to 104 are only in the restricted mask, so entries 4, 5, 6, 39 and 115 read as no
  // for GA_Admin and GA_Modif.
  switch (AAutorisation) {
    case GA_Admin:
      return MasqueDroitsFonctionnelsAdmin();
    case GA_Modif:
      return DroitsFonctionnelsDefautAdmin();
    default:
      // Wider than the restricted default: 56 to 58, for example, are entries 44 to 46, allowed
      // but not granted at first.
      return TypeEnsembleDroitsFonctionnels::DePlages({{50, 58}, {60, 87}, {100, 104}, {185, 185}});
  }
}
