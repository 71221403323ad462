/*
 * Keeps article numbers in order, cut into blocks, and converts between a number and its position,
 * either among all articles or among those that count. Blocks have stable identifiers in FBlocs,
 * while FOrdreBlocs gives their sequence and FIndiceBloc its inverse; FBlocDe leads from an
 * article to its block. Lookups search the running totals, then work inside one block. Changes
 * edit one block, then call Totaliser from that block on, which must happen before the next lookup
 * by position. A block that grows too large is split, and an emptied one leaves the sequence and
 * has its identifier reused.
 */
#include "grid/tables/OrdreStatistique.h"

#include <algorithm>

namespace {
// Blocks are built half full and split past twice that: an insertion moves
// at most a kilobyte or so, a search among blocks stays short.
constexpr size_t kRemplissage = 512;
constexpr size_t kMaximum = 2 * kRemplissage;
}  // namespace

void TOrdreStatistique::Vider() {
  FBlocs.clear();
  FLibres.clear();
  FOrdreBlocs.clear();
  FIndiceBloc.clear();
  FDebuts.clear();
  FDebutsComptes.clear();
  FBlocDe.clear();
  FComptes.clear();
}

// Index of an article in FBlocDe and FComptes, which keep the same size: with an offset of 1000,
// number 1001 is at 0. Growth is by at least half, so 100 entries become 150 for index 100 but 401
// for index 400. New entries are 0, meaning absent.
size_t TOrdreStatistique::Place(uint32_t ANumero) {
  const size_t i = ANumero - FDecalage - 1;
  if (i >= FBlocDe.size()) {
    const size_t taille = std::max(i + 1, FBlocDe.size() + FBlocDe.size() / 2);
    FBlocDe.resize(taille, 0);
    FComptes.resize(taille, 0);
  }
  return i;
}

// Gives an empty block that is not yet in the sequence, with index -1; the caller places it in
// FOrdreBlocs and sets FIndiceBloc. Adding to FBlocs can move the blocks and invalidate references
// to them.
uint32_t TOrdreStatistique::NouveauBloc() {
  if (!FLibres.empty()) {
    const uint32_t id = FLibres.back();
    FLibres.pop_back();
    return id;
  }
  FBlocs.emplace_back();
  FIndiceBloc.push_back(-1);
  return static_cast<uint32_t>(FBlocs.size() - 1);
}

void TOrdreStatistique::Construire(std::span<const uint32_t> ANumeros, const std::function<bool(uint32_t)>& ACompte) {
  Vider();
  // Starting from the offset makes the per-article arrays empty for an empty input. Otherwise the
  // largest number fixes their size, so numbers must lie above the offset.
  uint32_t plus = FDecalage;
  for (uint32_t n : ANumeros) plus = std::max(plus, n);
  FBlocDe.assign(plus - FDecalage, 0);
  FComptes.assign(plus - FDecalage, 0);
  // Rounded up: 1300 articles make 3 blocks of 512, 512 and 276.
  const size_t nombreBlocs = (ANumeros.size() + kRemplissage - 1) / kRemplissage;
  FBlocs.resize(nombreBlocs);
  FOrdreBlocs.resize(nombreBlocs);
  FIndiceBloc.resize(nombreBlocs);
  for (size_t b = 0; b < nombreBlocs; ++b) {
    TBloc& bloc = FBlocs[b];
    const size_t de = b * kRemplissage, a = std::min(ANumeros.size(), de + kRemplissage);
    bloc.Numeros.assign(ANumeros.begin() + static_cast<ptrdiff_t>(de), ANumeros.begin() + static_cast<ptrdiff_t>(a));
    for (uint32_t n : bloc.Numeros) {
      const size_t i = n - FDecalage - 1;
      // The identifier is stored plus one, leaving 0 to mean that the article is absent.
      FBlocDe[i] = static_cast<uint32_t>(b) + 1;
      FComptes[i] = ACompte(n) ? 1 : 0;
      bloc.Comptes += FComptes[i];
    }
    FOrdreBlocs[b] = static_cast<uint32_t>(b);
    FIndiceBloc[b] = static_cast<int32_t>(b);
  }
  FDebuts.assign(nombreBlocs + 1, 0);
  FDebutsComptes.assign(nombreBlocs + 1, 0);
  Totaliser(0);
}

void TOrdreStatistique::Reordonner(std::span<const uint32_t> ANumeros) {
  // The same articles: their counts stay, the blocks are refilled where they
  // lie (a million articles would otherwise take fresh memory at each sort).
  if (static_cast<int64_t>(ANumeros.size()) != Nombre() ||
      !std::all_of(ANumeros.begin(), ANumeros.end(), [this](uint32_t n) { return Contient(n); })) {
    // The list of articles differs, so everything is rebuilt. The counts are taken out first
    // because Construire empties FComptes; articles that had no entry come back as not counting.
    std::vector<uint8_t> comptes;
    comptes.swap(FComptes);
    Construire(ANumeros, [&](uint32_t n) { return n - FDecalage - 1 < comptes.size() && comptes[n - FDecalage - 1]; });
    return;
  }
  // Identifiers are dealt again from 0 in sequence, so one left in the free list could be handed
  // out while in use.
  FLibres.clear();
  const size_t nombreBlocs = (ANumeros.size() + kRemplissage - 1) / kRemplissage;
  FBlocs.resize(nombreBlocs);
  FOrdreBlocs.resize(nombreBlocs);
  FIndiceBloc.resize(nombreBlocs);
  for (size_t b = 0; b < nombreBlocs; ++b) {
    TBloc& bloc = FBlocs[b];
    const size_t de = b * kRemplissage, a = std::min(ANumeros.size(), de + kRemplissage);
    bloc.Numeros.assign(ANumeros.begin() + static_cast<ptrdiff_t>(de), ANumeros.begin() + static_cast<ptrdiff_t>(a));
    bloc.Comptes = 0;
    for (uint32_t n : bloc.Numeros) {
      const size_t i = n - FDecalage - 1;
      FBlocDe[i] = static_cast<uint32_t>(b) + 1;
      bloc.Comptes += FComptes[i];
    }
    FOrdreBlocs[b] = static_cast<uint32_t>(b);
    FIndiceBloc[b] = static_cast<int32_t>(b);
  }
  Totaliser(0);
}

// Entries up to and including ADepuis must already be right, since the sums continue from them.
// Blocks of 512, 512 and 276 give 0, 512, 1024, 1300, the last being the total.
void TOrdreStatistique::Totaliser(size_t ADepuis) {
  FDebuts.resize(FOrdreBlocs.size() + 1);
  FDebutsComptes.resize(FOrdreBlocs.size() + 1);
  if (ADepuis == 0) {
    FDebuts[0] = 0;
    FDebutsComptes[0] = 0;
  }
  for (size_t i = ADepuis; i < FOrdreBlocs.size(); ++i) {
    const TBloc& b = FBlocs[FOrdreBlocs[i]];
    FDebuts[i + 1] = FDebuts[i] + static_cast<int32_t>(b.Numeros.size());
    FDebutsComptes[i + 1] = FDebutsComptes[i] + b.Comptes;
  }
}

// Changes one flag, its block's count and the totals after it. An absent article, or one already
// in that state, gives false and touches nothing.
bool TOrdreStatistique::SetCompte(uint32_t ANumero, bool ACompte) {
  const int32_t b = Bloc(ANumero);
  if (b < 0) return false;
  uint8_t& c = FComptes[ANumero - FDecalage - 1];
  if ((c != 0) == ACompte) return false;
  c = ACompte ? 1 : 0;
  FBlocs[FOrdreBlocs[static_cast<size_t>(b)]].Comptes += ACompte ? 1 : -1;
  Totaliser(static_cast<size_t>(b));
  return true;
}

int32_t TOrdreStatistique::Rang(uint32_t ANumero) const {
  const int32_t b = Bloc(ANumero);
  if (b < 0) return 0;
  const std::vector<uint32_t>& v = FBlocs[FOrdreBlocs[static_cast<size_t>(b)]].Numeros;
  const auto it = std::find(v.begin(), v.end(), ANumero);
  // Third article of a block preceded by 512 others: 512 + 2 + 1 = rank 515.
  return FDebuts[static_cast<size_t>(b)] + static_cast<int32_t>(it - v.begin()) + 1;
}

// Same principle as Rang, but both the articles before the block and those before the number
// inside it are limited to the ones that count.
int32_t TOrdreStatistique::RangCompte(uint32_t ANumero) const {
  const int32_t b = Bloc(ANumero);
  if (b < 0 || FComptes[ANumero - FDecalage - 1] == 0) return 0;
  int32_t avant = 0;
  for (uint32_t n : FBlocs[FOrdreBlocs[static_cast<size_t>(b)]].Numeros) {
    if (n == ANumero) break;
    avant += FComptes[n - FDecalage - 1];
  }
  return FDebutsComptes[static_cast<size_t>(b)] + avant + 1;
}

uint32_t TOrdreStatistique::NumeroDeRang(int32_t ARang) const {
  if (ARang < 1 || ARang > Nombre()) return 0;
  // The block whose start is the last below the rank.
  const size_t b = static_cast<size_t>(std::lower_bound(FDebuts.begin() + 1, FDebuts.end(), ARang) - FDebuts.begin()) - 1;
  // With starts 0, 512, 1024, 1300, rank 512 falls in block 0 at offset 511, and rank 513 in block
  // 1 at offset 0.
  return FBlocs[FOrdreBlocs[b]].Numeros[static_cast<size_t>(ARang - FDebuts[b] - 1)];
}

uint32_t TOrdreStatistique::NumeroDeRangCompte(int32_t ARang) const {
  if (ARang < 1 || ARang > NombreComptes()) return 0;
  // The first total that reaches the rank is sought, which skips blocks where nothing counts: with
  // totals 0, 3, 3, 5, rank 4 lands in block 2 and `reste` is 1, its first counting article.
  const size_t b =
      static_cast<size_t>(std::lower_bound(FDebutsComptes.begin() + 1, FDebutsComptes.end(), ARang) -
                          FDebutsComptes.begin()) - 1;
  int32_t reste = ARang - FDebutsComptes[b];
  for (uint32_t n : FBlocs[FOrdreBlocs[b]].Numeros)
    if (FComptes[n - FDecalage - 1] != 0 && --reste == 0) return n;
  return 0;
}

// The article must not be in the order already: its entry in FBlocDe would be overwritten while
// the old place kept the number. A rank outside 1 .. Nombre() + 1 is brought back to the nearest
// end.
void TOrdreStatistique::Inserer(int32_t ARang, uint32_t ANumero, bool ACompte) {
  const size_t i = Place(ANumero);
  // The search below needs at least one block and its totals, so an empty order receives an empty
  // block first.
  if (FOrdreBlocs.empty()) {
    const uint32_t id = NouveauBloc();
    FOrdreBlocs.push_back(id);
    FIndiceBloc[id] = 0;
    Totaliser(0);
  }
  ARang = std::clamp(ARang, 1, Nombre() + 1);
  // The block that holds the rank, or the last one after the end.
  size_t b = static_cast<size_t>(std::lower_bound(FDebuts.begin() + 1, FDebuts.end(), ARang) - FDebuts.begin()) - 1;
  // Rank Nombre() + 1 lies beyond every total. With 1300 articles, rank 1301 is brought back to
  // the last block, at position 1301 - 1024 - 1 = 276, its end.
  if (b >= FOrdreBlocs.size()) b = FOrdreBlocs.size() - 1;
  TBloc& bloc = FBlocs[FOrdreBlocs[b]];
  const size_t position = std::min(static_cast<size_t>(ARang - FDebuts[b] - 1), bloc.Numeros.size());
  bloc.Numeros.insert(bloc.Numeros.begin() + static_cast<ptrdiff_t>(position), ANumero);
  FBlocDe[i] = FOrdreBlocs[b] + 1;
  FComptes[i] = ACompte ? 1 : 0;
  bloc.Comptes += FComptes[i];
  // The 1025th article triggers the split. Scinder recomputes the totals itself, and `bloc` must
  // not be used after it.
  if (bloc.Numeros.size() > kMaximum)
    Scinder(b);
  else
    Totaliser(b);
}

void TOrdreStatistique::Scinder(size_t AIndice) {
  const uint32_t id = NouveauBloc();  // may move FBlocs: no reference held across
  TBloc& ancien = FBlocs[FOrdreBlocs[AIndice]];
  TBloc& nouveau = FBlocs[id];
  // Of 1025 articles, 512 stay and 513 go to the new block placed just after.
  const size_t moitie = ancien.Numeros.size() / 2;
  nouveau.Numeros.assign(ancien.Numeros.begin() + static_cast<ptrdiff_t>(moitie), ancien.Numeros.end());
  ancien.Numeros.resize(moitie);
  nouveau.Comptes = 0;
  for (uint32_t n : nouveau.Numeros) {
    const size_t i = n - FDecalage - 1;
    FBlocDe[i] = id + 1;
    nouveau.Comptes += FComptes[i];
  }
  ancien.Comptes -= nouveau.Comptes;
  FOrdreBlocs.insert(FOrdreBlocs.begin() + static_cast<ptrdiff_t>(AIndice) + 1, id);
  // The insertion shifts the following blocks by one, so their indexes are rewritten; the loop
  // also sets the index of the new block.
  for (size_t k = AIndice + 1; k < FOrdreBlocs.size(); ++k) FIndiceBloc[FOrdreBlocs[k]] = static_cast<int32_t>(k);
  Totaliser(AIndice);
}

bool TOrdreStatistique::Retirer(uint32_t ANumero) {
  const int32_t indice = Bloc(ANumero);
  if (indice < 0) return false;
  const size_t b = static_cast<size_t>(indice);
  const uint32_t id = FOrdreBlocs[b];
  TBloc& bloc = FBlocs[id];
  const size_t i = ANumero - FDecalage - 1;
  bloc.Numeros.erase(std::find(bloc.Numeros.begin(), bloc.Numeros.end(), ANumero));
  // The flag must be subtracted from the block before it is cleared below.
  bloc.Comptes -= FComptes[i];
  FBlocDe[i] = 0;
  FComptes[i] = 0;
  if (bloc.Numeros.empty()) {
    // An empty block goes: every block keeps a last article to search by.
    bloc.Numeros.shrink_to_fit();
    FLibres.push_back(id);
    FIndiceBloc[id] = -1;
    FOrdreBlocs.erase(FOrdreBlocs.begin() + static_cast<ptrdiff_t>(b));
    for (size_t k = b; k < FOrdreBlocs.size(); ++k) FIndiceBloc[FOrdreBlocs[k]] = static_cast<int32_t>(k);
  }
  // If the block was removed, b now names the one that followed it. The start at b does not depend
  // on the removed block, so summing again from there is enough, even when it was the last.
  Totaliser(b);
  return true;
}

std::vector<uint32_t> TOrdreStatistique::Numeros() const {
  std::vector<uint32_t> r;
  r.reserve(static_cast<size_t>(Nombre()));
  Parcourir([&r](uint32_t n) { r.push_back(n); });
  return r;
}

// Checks that the tables agree with one another: indexes both ways, block sizes from 1 to
// kMaximum, running totals and counts. Empty totals are accepted for an empty order, the state
// Vider leaves.
bool TOrdreStatistique::Coherent() const {
  int32_t total = 0, comptes = 0;
  if (FDebuts.size() != FOrdreBlocs.size() + 1 && !(FOrdreBlocs.empty() && FDebuts.empty())) return false;
  size_t presents = 0;
  for (size_t k = 0; k < FOrdreBlocs.size(); ++k) {
    const uint32_t id = FOrdreBlocs[k];
    const TBloc& b = FBlocs[id];
    if (FIndiceBloc[id] != static_cast<int32_t>(k) || b.Numeros.empty() || b.Numeros.size() > kMaximum) return false;
    if (FDebuts[k] != total || FDebutsComptes[k] != comptes) return false;
    int32_t c = 0;
    for (uint32_t n : b.Numeros) {
      if (n <= FDecalage || n - FDecalage - 1 >= FBlocDe.size() || FBlocDe[n - FDecalage - 1] != id + 1) return false;
      c += FComptes[n - FDecalage - 1];
    }
    if (c != b.Comptes) return false;
    total += static_cast<int32_t>(b.Numeros.size());
    comptes += c;
    presents += b.Numeros.size();
  }
  if (!FOrdreBlocs.empty() && (FDebuts.back() != total || FDebutsComptes.back() != comptes)) return false;
  // Catches what the walk over the blocks cannot see: an article marked present but found in no
  // block, or a number listed twice, which has one entry in FBlocDe but adds two to `presents`.
  return static_cast<size_t>(std::count_if(FBlocDe.begin(), FBlocDe.end(), [](uint32_t v) { return v != 0; })) ==
         presents;
}
