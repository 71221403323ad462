/*
 * Keeps the numbers of a table's articles in display order, each with a flag telling whether it is
 * visible. Additions, changes and removals are only noted as they happen; `MettreAJour` then
 * either moves the few noted articles or sorts everything. Two states drive this: desynchronised
 * means the set of numbers must be read again from the table, while everything to review means the
 * set is good but the order is not. Questions repair the set but never sort, so ranks are current
 * only after `MettreAJour`. The tree variant chooses at each update between this flat order and
 * the ranks of the tree.
 */
#include "grid/tables/TriAffichage.h"

#include <algorithm>
#include <cstring>

#include "database/indexes/IndexComparaison.h"
#include "foundation/containers/MergeSort.h"
#include "serialisation/types/InfosChamps.h"

TTriAffichage::TTriAffichage(TCustomXi* ATable, const TInfoChamp* AChampVisible, TComparaisonContenus AComparateur)
    : TAvecInterfaces(true),
      FTable(ATable),
      FChampVisible(AChampVisible),
      FComparateur(std::move(AComparateur)),
      FOrdre(ATable->Decalage()) {}

// Without a visibility field every article counts as visible; otherwise a non-zero first byte of
// the field means visible.
bool TTriAffichage::Visible(uint32_t ANumero) const {
  if (!FChampVisible) return true;
  return static_cast<const unsigned char*>(FTable->ContenuNumero(ANumero))[FChampVisible->Offset()] != 0;
}

int32_t TTriAffichage::Comparer(const void* a, const void* b) const {
  return FAvecCles ? FCles.ComparerArticles(a, b) : FComparateur(a, b);
}

// Equal contents go by number, so two different articles never tie and a binary search finds
// exactly one place for each.
bool TTriAffichage::Avant(uint32_t a, uint32_t b) const {
  const int32_t c = Comparer(FTable->ContenuNumero(a), FTable->ContenuNumero(b));
  return c < 0 || (c == 0 && a < b);
}

// ---- Following the table

void TTriAffichage::NoterAjout(uint32_t ANumero) {
  // Nothing to record: the pending reread of the table will find this article.
  if (FDesynchronise) return;
  FOrdre.Ajouter(ANumero, Visible(ANumero));
  Noter(ANumero);
}

void TTriAffichage::Noter(uint32_t ANumero) {
  if (FToutRevoir) return;
  // The same article noted twice counts twice here. With 6400 articles the limit is 100 and the
  // 101st note switches to a full sort; with 1000 it is 64.
  FChanges.push_back(ANumero);
  // Past a share of the table one sort of everything costs less.
  if (FChanges.size() > std::max<size_t>(64, static_cast<size_t>(FOrdre.Nombre()) / 64)) ToutRevoir();
}

void TTriAffichage::NoterModification(uint32_t ANumero) {
  if (FDesynchronise) return;
  // A number the order does not hold means its set no longer matches the table, so the set is read
  // again.
  if (!FOrdre.Contient(ANumero)) {
    Desynchroniser();
    return;
  }
  // The visible count is right at once; only the article's place waits for the update.
  FOrdre.SetCompte(ANumero, Visible(ANumero));
  Noter(ANumero);
}

void TTriAffichage::NoterSuppressions(std::span<const uint32_t> ANumeros) {
  if (FDesynchronise) return;
  // Many at once: reading the table again costs less than removing each.
  if (ANumeros.size() > 64 && ANumeros.size() > static_cast<size_t>(FOrdre.Nombre()) / 16) {
    Desynchroniser();
    return;
  }
  // A removed number may still stand in `FChanges`; `Replacer` skips it there.
  for (uint32_t n : ANumeros) FOrdre.Retirer(n);
}

void TTriAffichage::NoterVidage() {
  // An empty order matches an empty table exactly, so both pending states can be dropped.
  FOrdre.Vider();
  FChanges.clear();
  FDesynchronise = false;
  FToutRevoir = false;
}

void TTriAffichage::Desynchroniser() {
  FDesynchronise = true;
  ToutRevoir();
}

void TTriAffichage::ToutRevoir() {
  // Once set, `Noter` stops collecting: a list of changes has no use when everything will be
  // compared.
  FToutRevoir = true;
  FChanges.clear();
}

void TTriAffichage::DefinirCles(TComparateurChamps ACles) {
  FCles = std::move(ACles);
  // An empty set of keys gives the order back to the comparer.
  FAvecCles = !FCles.Comparateurs().empty();
  ToutRevoir();
}

void TTriAffichage::Synchroniser() {
  if (!FDesynchronise) return;
  // The order known so far for the articles still live, then the others.
  std::vector<uint32_t> numeros;
  numeros.reserve(static_cast<size_t>(FTable->GetNombre()));
  // One byte for each possible number, indexed by its distance from `Decalage`.
  std::vector<uint8_t> vus(static_cast<size_t>(FTable->Etendue()) + 1, 0);
  const uint32_t decalage = FTable->Decalage();
  FOrdre.Parcourir([&](uint32_t n) {
    if (FTable->Existe(n)) {
      numeros.push_back(n);
      vus[n - decalage] = 1;
    }
  });
  for (uint32_t n : FTable->Numeros())
    if (!vus[n - decalage]) numeros.push_back(n);
  FOrdre.Construire(numeros, [this](uint32_t n) { return Visible(n); });
  // Cleared only after the rebuild, so a fault before this point leaves the reread pending.
  FDesynchronise = false;
  ToutRevoir();
}

// ---- Updates

void TTriAffichage::MettreAJour() {
  // A fault half-way leaves the order unknown: everything is compared again.
  struct TFin {
    TTriAffichage* tri;
    bool fait = false;
    ~TFin() {
      if (!fait) tri->Desynchroniser();
    }
  } fin{this};
  Synchroniser();
  std::vector<uint32_t> changes;
  // The list and the flag are taken before the work starts; if the work fails, `TFin` asks for a
  // full reread, so no change is lost.
  changes.swap(FChanges);
  const bool tout = FToutRevoir;
  FToutRevoir = false;
  if (tout || !Replacer(changes)) ToutTrier();
  fin.fait = true;
}

bool TTriAffichage::Replacer(std::vector<uint32_t>& AChanges) {
  if (AChanges.empty()) return true;
  std::sort(AChanges.begin(), AChanges.end());
  AChanges.erase(std::unique(AChanges.begin(), AChanges.end()), AChanges.end());
  // All out first: the rest stays in order, each then goes back by binary search.
  std::vector<std::pair<uint32_t, bool>> vivants;
  for (uint32_t n : AChanges) {
    // Read before `Retirer`, because the flag must be handed back to `Inserer` with the number.
    const bool visible = FOrdre.Compte(n);
    if (FOrdre.Retirer(n) && FTable->Existe(n)) vivants.emplace_back(n, visible);
  }
  // Each search also sees the articles already put back. If 8 in the order 5, 8, 9 now sorts
  // first, its removal leaves 5, 9, which is in order, and the search returns the first place: 8,
  // 5, 9.
  for (const auto& [n, visible] : vivants)
    FOrdre.Inserer(FOrdre.PremierNonAvant([&, n = n](uint32_t autre) { return Avant(autre, n); }), n, visible);
  return true;
}

// Tries the integer keys, then the number sorter, then a general merge sort. Each way leaves
// `FOrdre` untouched when the order already holds.
void TTriAffichage::ToutTrier() {
  if (FOrdre.Nombre() <= 1) return;
  if (FAvecCles && TrierParClesEntieres()) return;
  if (!FAvecCles && FTriNumeros) {
    std::vector<uint32_t>& numeros = FNumeros;
    numeros.clear();
    numeros.reserve(static_cast<size_t>(FOrdre.Nombre()));
    FOrdre.Parcourir([&](uint32_t n) { numeros.push_back(n); });
    // The order last computed often holds: the first pair out of order ends the check.
    bool enOrdre = true;
    for (size_t i = 0; enOrdre && i + 1 < numeros.size(); ++i) enOrdre = Avant(numeros[i], numeros[i + 1]);
    if (enOrdre) return;
    // On a false answer the list is abandoned, and the general sort below starts again from
    // `FOrdre`.
    if (FTriNumeros(std::span<uint32_t>(numeros))) {
      FOrdre.Reordonner(numeros);
      return;
    }
  }
  // The contents read once, in the order last computed.
  std::vector<TChampTri::TEntreeTri>& entrees = FEntrees;
  entrees.clear();
  entrees.reserve(static_cast<size_t>(FOrdre.Nombre()));
  FOrdre.Parcourir([&](uint32_t n) { entrees.push_back({FTable->ContenuNumero(n), n, 0}); });
  bool enOrdre = true;
  for (size_t i = 0; enOrdre && i + 1 < entrees.size(); ++i) {
    const int32_t c = Comparer(entrees[i].Contenu, entrees[i + 1].Contenu);
    enOrdre = c < 0 || (c == 0 && entrees[i].Numero < entrees[i + 1].Numero);
  }
  if (enOrdre) return;
  // One sort, starting from the order last computed: after a few changes the
  // runs are long and the merges close to linear. Ties go by number.
  if (FAvecCles)
    TChampTri::TrierParCles(entrees, FCles);
  else
    TMergeSort<TChampTri::TEntreeTri>::Sort(std::span<TChampTri::TEntreeTri>(entrees),
                                            [this](const TChampTri::TEntreeTri& a, const TChampTri::TEntreeTri& b) {
                                              if (const int32_t c = Comparer(a.Contenu, b.Contenu)) return c;
                                              // Compared rather than subtracted, since the
                                              // difference of two unsigned numbers can wrap.
                                              return a.Numero < b.Numero ? -1 : (a.Numero > b.Numero ? 1 : 0);
                                            });
  std::vector<uint32_t> numeros(entrees.size());
  for (size_t i = 0; i < entrees.size(); ++i) numeros[i] = entrees[i].Numero;
  FOrdre.Reordonner(numeros);
}

namespace {
// The smallest and largest abbreviations of an integer field of `taille`
// bytes (1, 2 or 4; little-endian), signed or not.
void BornesAbreviation(TAbreviationValeur abreger, int32_t taille, uint64_t& bas, uint64_t& haut) {
  unsigned char zeros[8] = {}, uns[8];
  std::memset(uns, 0xFF, sizeof uns);
  // Signedness is found by trial: bytes all at 0xFF are -1 in a signed field, below zero, but the
  // maximum in an unsigned one.
  if (abreger(uns) < abreger(zeros)) {
    unsigned char min[8] = {}, max[8];
    std::memset(max, 0xFF, sizeof max);
    // The last byte carries the sign. For two bytes, 00 80 is -32768 and FF 7F is 32767.
    min[taille - 1] = 0x80;
    max[taille - 1] = 0x7F;
    bas = abreger(min);
    haut = abreger(max);
  } else {
    bas = abreger(zeros);
    haut = abreger(uns);
  }
}
}  // namespace

// Sorts on one or two keys reduced to unsigned integers. False means the keys do not allow it and
// `FOrdre` is unchanged; true means the order is settled. Equal integers go straight to the
// number, so they must rank values just as the comparators do.
bool TTriAffichage::TrierParClesEntieres() {
  const std::vector<TypeComparateur>& cles = FCles.Comparateurs();
  const size_t m = cles.size();
  if (m == 0 || m > 2) return false;
  TAbreviationValeur abreger[2] = {nullptr, nullptr};
  int32_t offsets[2] = {0, 0};
  bool inverses[2] = {false, false};
  // Fields of at most four bytes: each key packed as its distance from its
  // smallest value, the first in the high half.
  bool petites = true;
  uint64_t bases[2] = {0, 0};
  for (size_t k = 0; k < m; ++k) {
    abreger[k] = AbreviationDuComparateur(cles[k].FComparateur.get());
    if (!abreger[k]) return false;
    offsets[k] = cles[k].FOffset;
    inverses[k] = cles[k].FInverse;
    // A key without a field is taken as eight bytes wide, which rules out packing two keys
    // together.
    const int32_t taille = cles[k].FField ? cles[k].FField->Size() : 8;
    if (taille < 1 || taille > 4) {
      petites = false;
      continue;
    }
    uint64_t bas, haut;
    BornesAbreviation(abreger[k], taille, bas, haut);
    // Inverting the bits reverses the order, so the largest value gives the smallest key. With
    // bounds 10 and 50 the base is ~50: 50 becomes 0 and 10 becomes 40.
    bases[k] = inverses[k] ? ~haut : bas;
  }
  const size_t n = static_cast<size_t>(FOrdre.Nombre());
  std::vector<uint32_t>& numeros = FNumeros;
  numeros.resize(n);
  if (petites || m == 1) {
    // One 64-bit value, then the number.
    std::vector<TCleNumero>& entrees = FClesNumeros;
    entrees.clear();
    entrees.reserve(n);
    FOrdre.Parcourir([&](uint32_t numero) {
      const auto* contenu = static_cast<const unsigned char*>(FTable->ContenuNumero(numero));
      uint64_t cle = 0;
      for (size_t k = 0; k < m; ++k) {
        uint64_t v = abreger[k](contenu + offsets[k]);
        if (inverses[k]) v = ~v;
        // With two keys each distance must fit in 32 bits, or the second would spill into the
        // first. Distances 3 and 7 give 12884901895, that is 3 * 2^32 + 7. A single wide key has
        // base 0 and uses all 64 bits.
        cle = (cle << 32) | (v - bases[k]);
      }
      entrees.push_back({cle, numero});
    });
    auto avant = [](const TCleNumero& a, const TCleNumero& b) {
      return a.Cle != b.Cle ? a.Cle < b.Cle : a.Numero < b.Numero;
    };
    // The order last computed often holds already: one pass tells.
    if (std::is_sorted(entrees.begin(), entrees.end(), avant)) return true;
    std::sort(entrees.begin(), entrees.end(), avant);
    for (size_t i = 0; i < n; ++i) numeros[i] = entrees[i].Numero;
  } else {
    // Two keys with at least one wide do not fit in 64 bits, so they stay apart and need no base.
    std::vector<TDeuxCles>& entrees = FDeuxCles;
    entrees.clear();
    entrees.reserve(n);
    FOrdre.Parcourir([&](uint32_t numero) {
      const auto* contenu = static_cast<const unsigned char*>(FTable->ContenuNumero(numero));
      TDeuxCles e{{0, 0}, numero};
      for (size_t k = 0; k < m; ++k) {
        const uint64_t v = abreger[k](contenu + offsets[k]);
        e.Cles[k] = inverses[k] ? ~v : v;
      }
      entrees.push_back(e);
    });
    auto avant = [](const TDeuxCles& a, const TDeuxCles& b) {
      if (a.Cles[0] != b.Cles[0]) return a.Cles[0] < b.Cles[0];
      if (a.Cles[1] != b.Cles[1]) return a.Cles[1] < b.Cles[1];
      return a.Numero < b.Numero;
    };
    if (std::is_sorted(entrees.begin(), entrees.end(), avant)) return true;
    std::sort(entrees.begin(), entrees.end(), avant);
    for (size_t i = 0; i < n; ++i) numeros[i] = entrees[i].Numero;
  }
  FOrdre.Reordonner(numeros);
  return true;
}

// Takes the order from an integer rank stored in each article instead of comparing contents. Ranks
// 2, 0, 1 on the articles 4, 7, 9 give 7, 9, 4; equal ranks go by number.
void TTriAffichage::SuivreRangs(const TInfoChamp* AChampRang) {
  Synchroniser();
  std::vector<std::pair<int32_t, uint32_t>> rangs;
  rangs.reserve(static_cast<size_t>(FOrdre.Nombre()));
  FOrdre.Parcourir([&](uint32_t n) {
    int32_t r;
    // Copied byte by byte because the field's offset need not be aligned for an integer.
    std::memcpy(&r, static_cast<const unsigned char*>(FTable->ContenuNumero(n)) + AChampRang->Offset(), sizeof r);
    rangs.emplace_back(r, n);
  });
  if (!std::is_sorted(rangs.begin(), rangs.end())) {
    std::sort(rangs.begin(), rangs.end());
    std::vector<uint32_t> numeros(rangs.size());
    for (size_t i = 0; i < rangs.size(); ++i) numeros[i] = rangs[i].second;
    FOrdre.Reordonner(numeros);
  }
  // Nothing of the flat order is known any more.
  ToutRevoir();
}

// ---- Questions

int32_t TTriAffichage::RangTri(uint32_t ANumero) {
  // This rank counts hidden articles too, unlike `RangDeNumero`, which counts the visible ones.
  Synchroniser();
  return FOrdre.Rang(ANumero);
}

int32_t TTriAffichage::GetNombre() {
  Synchroniser();
  return FOrdre.NombreComptes();
}

uint32_t TTriAffichage::NumeroDeRang(int32_t ARang) {
  Synchroniser();
  return FOrdre.NumeroDeRangCompte(ARang);
}

int32_t TTriAffichage::RangDeNumero(uint32_t ANumero) {
  Synchroniser();
  return FOrdre.RangCompte(ANumero);
}

std::vector<uint32_t> TTriAffichage::GetNumeros() {
  Synchroniser();
  std::vector<uint32_t> numeros;
  numeros.reserve(static_cast<size_t>(FOrdre.NombreComptes()));
  FOrdre.Parcourir([&](uint32_t n) {
    if (FOrdre.Compte(n)) numeros.push_back(n);
  });
  return numeros;
}

// ---- The tree order

bool TTriAffichageArbre::SansParent() const {
  const int32_t offset = FChampParent->Offset();
  for (uint32_t n : FTable->Numeros()) {
    uint32_t p;
    std::memcpy(&p, static_cast<const unsigned char*>(FTable->ContenuNumero(n)) + offset, sizeof p);
    // A parent that is zero, the article itself or absent from the table does not count. The first
    // real parent ends the search; a flat table is read to the end.
    if (p != 0 && p != n && FTable->Existe(p)) return false;
  }
  return true;
}

void TTriAffichageArbre::MettreAJour() {
  // Declared keys order the flat order only: the tree keeps the comparer.
  if (!FAffichage->AvecCles() && SansParent()) {
    FRangsEcrits = false;
    FAffichage->MettreAJour();
    return;
  }
  FRangsEcrits = true;
  // The tree goes first, since `SuivreRangs` reads the rank field and needs it up to date.
  FArbre->MettreAJour();
  FAffichage->SuivreRangs(FChampRang);
}
