#include "grid/core/TypesListeNorvane.h"

uint16_t ValeurOptions(const TListOptions& options) {
  uint16_t v = 0;
  for (int i = 0; i <= static_cast<int>(goThumbTracking); ++i)
    if (options.Contains(static_cast<TListOption>(i))) v = static_cast<uint16_t>(v | (1u << i));
  return v;
}

TListOptions OptionsDeValeur(uint16_t valeur) {
  TListOptions o;
  for (int i = 0; i <= static_cast<int>(goThumbTracking); ++i)
    if (valeur & (1u << i)) o.Include(static_cast<TListOption>(i));
  return o;
}

uint8_t ValeurOstraOptions(const TOstraOptions& options) {
  uint8_t v = 0;
  for (int i = 0; i <= static_cast<int>(AvecSelectionFixedCol); ++i)
    if (options.Contains(static_cast<TOstraOption>(i))) v = static_cast<uint8_t>(v | (1u << i));
  return v;
}

// The largest count an extent array holds: its n + 1 integers must stay
// addressable by the 32-bit sizes the grid computes with.
constexpr int32_t kMaxEtendues = 0x7FFFFFD;

void RedimensionnerEtendues(TEtendues& a, int32_t index, int32_t quantite, int32_t defaut) {
  if (quantite == 0) return;
  const int32_t c = NombreEtendues(a);
  if (index < 0 || index > c) throw EInvalidListOperation(SIndexGrilleHorsLimites);
  const int64_t n = static_cast<int64_t>(c) + quantite;
  if (n < 0) throw EInvalidListOperation(STropDeLignesSupprimees);
  if (n > kMaxEtendues) throw EInvalidListOperation(SGrilleTropGrande);
  if (n == 0) {
    TEtendues().swap(a);
    return;
  }
  a.resize(static_cast<size_t>(n) + 1);
  for (int64_t i = index + 1; i <= n; ++i) a[static_cast<size_t>(i)] = defaut;
  a[0] = static_cast<int32_t>(n);
}

void FixerNombreEtendues(TEtendues& a, int32_t nombre, int32_t defaut) {
  const int32_t c = NombreEtendues(a);
  // The difference of two counts may not fit 32 bits: the limits are told first.
  if (nombre < 0) throw EInvalidListOperation(STropDeLignesSupprimees);
  if (nombre > kMaxEtendues) throw EInvalidListOperation(SGrilleTropGrande);
  RedimensionnerEtendues(a, c, static_cast<int32_t>(static_cast<int64_t>(nombre) - c), defaut);
}

std::optional<std::vector<String>> TFabriqueurAdresseCollection::SplitAdresse(const String& AAdresse) {
  std::vector<String> parties;
  size_t debut = 0;
  while (debut <= AAdresse.size()) {
    size_t fin = AAdresse.find(u'.', debut);
    if (fin == String::npos) fin = AAdresse.size();
    if (fin > debut) parties.push_back(AAdresse.substr(debut, fin - debut));
    debut = fin + 1;
  }
  if (parties.empty()) return std::nullopt;
  return parties;
}

void DeplacerEtendue(TEtendues& a, int32_t de, int32_t vers) {
  const int32_t n = NombreEtendues(a);
  if (n == 0) return;
  // Positions outside the array would read beyond it: a move names two
  // existing entries or does nothing.
  if (de < 1 || de > n || vers < 1 || vers > n) return;
  const int32_t v = a[de];
  if (de < vers)
    for (int32_t i = de; i < vers; ++i) a[i] = a[i + 1];
  else
    for (int32_t i = de; i > vers; --i) a[i] = a[i - 1];
  a[vers] = v;
}
