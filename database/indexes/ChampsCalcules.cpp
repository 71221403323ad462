/*
 * Keeps derived fields of a table's articles in step with their contents: a rank that numbers the
 * articles in sorted order, and a boolean computed by a callback, each with a variant that follows
 * a parent field. For ranks, FOrdre holds the article numbers in order and FPositions the reverse
 * lookup; changes are noted as they come and applied by MettreAJour, which either moves the
 * changed articles or sorts everything. SuivreChangements has to come first for changes to be
 * followed. New values are put into a temporary copy and handed to the table's Modifier, and
 * values already right are not written.
 */
#include "database/indexes/ChampsCalcules.h"

#include <algorithm>
#include <cstring>

#include "application/settings/OptionsLibrairies.h"
#include "database/indexes/IndexComparaison.h"
#include "foundation/containers/MergeSort.h"
#include "serialisation/types/InfosChamps.h"

EExceptionCycleParente::EExceptionCycleParente(const TCustomXi* table)
    : Exception(table && OptionsLibrairies.debug ? table->NomClasse() + u" " + LoadResString(SCycleParente)
                                                 : LoadResString(SCycleParente)) {}

namespace {
int32_t LireEntier(const void* contenu, const TInfoChamp* champ) {
  int32_t v;
  // Copying the bytes instead of casting the pointer lets the field lie at an offset that is not
  // aligned for an integer.
  std::memcpy(&v, static_cast<const unsigned char*>(contenu) + champ->Offset(), sizeof v);
  return v;
}
void EcrireEntier(void* contenu, const TInfoChamp* champ, int32_t v) {
  std::memcpy(static_cast<unsigned char*>(contenu) + champ->Offset(), &v, sizeof v);
}
uint32_t LireCardinal(const void* contenu, const TInfoChamp* champ) {
  uint32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(contenu) + champ->Offset(), sizeof v);
  return v;
}
bool LireBooleen(const void* contenu, const TInfoChamp* champ) {
  // Any nonzero byte reads as true, so a stored 2 and a stored 1 compare equal here.
  return static_cast<const unsigned char*>(contenu)[champ->Offset()] != 0;
}

// A temporary content of the table, given back even on an exception.
class TTamponTemporaireXi {
 public:
  explicit TTamponTemporaireXi(TCustomXi* table) : FTable(table), FTampon(table->AllouerArticleTemporaire(true)) {}
  ~TTamponTemporaireXi() { FTable->LibererArticleTemporaire(FTampon, true); }
  void* Get() const { return FTampon; }

 private:
  TCustomXi* FTable;
  void* FTampon;
};
}  // namespace

// ---------------------------------------------------------------------------
// Sort fields

TChampTri::TChampTri(TCustomXi* table, const TInfoChamp* champRang, TComparaisonContenus comparateur)
    : TAvecInterfaces(true), FTable(table), FChampRang(champRang), FComparateur(std::move(comparateur)) {}

RefPtr<IChampTri> TChampTri::Creer(TCustomXi* table, const TInfoChamp* champRang, TComparaisonContenus comparateur) {
  return RefPtr<IChampTri>(NewObject<TChampTri>(table, champRang, std::move(comparateur)));
}

int32_t TChampTri::Comparer(const void* a, const void* b) {
  return FAvecCles ? FCles.ComparerArticles(a, b) : FComparateur(a, b);
}

// An empty key list brings the comparer given at construction back into use. The order must be
// recomputed in full, because a binary search in an order made by other rules would give wrong
// places.
void TChampTri::DefinirCles(TComparateurChamps cles) {
  FCles = std::move(cles);
  FAvecCles = !FCles.Comparateurs().empty();
  ToutRevoir();
}

namespace {
// Up to three integer keys (descending ones complemented), then the number:
// one record of plain values, compared without a call.
struct TEntreeTriEntiere {
  uint64_t Cles[3];
  // Article numbers differ, so this last comparison makes the order total and the result does not
  // depend on whether the sort is stable.
  uint32_t Numero;
  uint32_t Indice;  // in the entries read from the articles
};
bool AvantEntiers(const TEntreeTriEntiere& a, const TEntreeTriEntiere& b) {
  if (a.Cles[0] != b.Cles[0]) return a.Cles[0] < b.Cles[0];
  if (a.Cles[1] != b.Cles[1]) return a.Cles[1] < b.Cles[1];
  if (a.Cles[2] != b.Cles[2]) return a.Cles[2] < b.Cles[2];
  return a.Numero < b.Numero;
}
}  // namespace

// Sorts the entries by key, then by number, along one of three routes: flat integer records when
// there are at most three keys and all can be encoded, copied values sorted through indices
// otherwise, or the articles themselves when a key cannot be copied as a plain value.
void TChampTri::TrierParCles(std::vector<TEntreeTri>& entrees, const TComparateurChamps& comparateur) {
  const std::vector<TypeComparateur>& cles = comparateur.Comparateurs();
  const size_t n = entrees.size();
  std::vector<TAbreviationValeur> encodages;
  // One entry per key, null where the comparer has no integer encoding; the choices below all rest
  // on this.
  for (const TypeComparateur& c : cles) encodages.push_back(AbreviationDuComparateur(c.FComparateur.get()));
  const bool entiers =
      cles.size() <= 3 && std::all_of(encodages.begin(), encodages.end(), [](TAbreviationValeur e) { return e; });
  std::vector<TEntreeTri> triees(n);
  if (entiers) {
    std::vector<TEntreeTriEntiere> plates(n);
    for (size_t i = 0; i < n; ++i) {
      TEntreeTriEntiere& p = plates[i];
      const auto* contenu = static_cast<const unsigned char*>(entrees[i].Contenu);
      for (size_t k = 0; k < 3; ++k) {
        if (k >= cles.size()) {
          // Unused slots are equal in every record, so they never decide. With no key at all the
          // order is by number.
          p.Cles[k] = 0;
          continue;
        }
        const uint64_t v = encodages[k](contenu + cles[k].FOffset);
        // The complement reverses unsigned order: 5 and 7 become values ending in FA and F8, so 7
        // comes first. The number is left as it is, so ties stay ascending even under a descending
        // key.
        p.Cles[k] = cles[k].FInverse ? ~v : v;
      }
      p.Numero = entrees[i].Numero;
      // Remembers which entry the record came from, so that the content pointer and rank can be
      // fetched back after the sort without being moved during it.
      p.Indice = static_cast<uint32_t>(i);
    }
    // The order last computed often holds already: one pass tells.
    if (!std::is_sorted(plates.begin(), plates.end(), AvantEntiers))
      std::sort(plates.begin(), plates.end(), AvantEntiers);
    for (size_t i = 0; i < n; ++i) triees[i] = entrees[plates[i].Indice];
  } else {
    // Integers encoded, every other key copied as a plain value (a text as a
    // text) and compared by its field's comparer, as the articles would be.
    const size_t m = cles.size();
    // Laid out article by article: key k of article i is at i * m + k, so with four keys, key 1 of
    // article 2 is at 9.
    std::vector<uint64_t> valeurs(n * m, 0);
    std::vector<String> textes;
    // Texts have their own table, with one column per text key. For keys integer, text, text the
    // columns are 0 and 1, and the second text of article 3 is at 3 * 2 + 1 = 7.
    std::vector<size_t> rangTexte(m, 0);
    size_t nombreTextes = 0;
    for (size_t k = 0; k < m; ++k)
      if (!encodages[k] && cles[k].FField && cles[k].FField->GetTypeInfo() == TypeInfo<String>())
        rangTexte[k] = nombreTextes++;
    textes.resize(n * nombreTextes);
    // One key with no field, or with a non-text value above 8 bytes, sends the whole sort back to
    // the articles. Past this loop every key without an encoding has a field and is either a text
    // or fits a slot, which the copies below rely on.
    for (size_t k = 0; k < m; ++k)
      if (!encodages[k] && !(cles[k].FField && cles[k].FField->GetTypeInfo() == TypeInfo<String>()) &&
          (!cles[k].FField || cles[k].FField->Size() > static_cast<int32_t>(sizeof(uint64_t)))) {
        // A value that is not plain: the articles' own order.
        TMergeSort<TEntreeTri>::Sort(std::span<TEntreeTri>(entrees), [&](const TEntreeTri& a, const TEntreeTri& b) {
          if (const int32_t c = comparateur.ComparerArticles(a.Contenu, b.Contenu)) return c;
          return a.Numero < b.Numero ? -1 : (a.Numero > b.Numero ? 1 : 0);
        });
        // This route sorted entrees in place, so the swap at the end must be skipped.
        return;
      }
    for (size_t i = 0; i < n; ++i) {
      const auto* contenu = static_cast<const unsigned char*>(entrees[i].Contenu);
      for (size_t k = 0; k < m; ++k) {
        const unsigned char* champ = contenu + cles[k].FOffset;
        if (encodages[k])
          valeurs[i * m + k] = encodages[k](champ);
        else if (cles[k].FField->GetTypeInfo() == TypeInfo<String>())
          textes[i * nombreTextes + rangTexte[k]] = *reinterpret_cast<const String*>(champ);
        else
          std::memcpy(&valeurs[i * m + k], champ, static_cast<size_t>(cles[k].FField->Size()));
      }
    }
    std::vector<uint32_t> indices(n);
    for (size_t i = 0; i < n; ++i) indices[i] = static_cast<uint32_t>(i);
    // Descending keys are handled by negating the result here, since valeurs holds the encodings
    // uncomplemented. A plain value is passed to its comparer by the address of its slot, where
    // its bytes sit first, as in the article.
    auto comparer = [&](uint32_t a, uint32_t b) -> int32_t {
      for (size_t k = 0; k < m; ++k) {
        int32_t c;
        if (encodages[k]) {
          const uint64_t x = valeurs[a * m + k], y = valeurs[b * m + k];
          c = x < y ? -1 : x > y ? 1 : 0;
        } else if (cles[k].FField->GetTypeInfo() == TypeInfo<String>()) {
          c = cles[k].FComparateur->Comparer(&textes[a * nombreTextes + rangTexte[k]],
                                             &textes[b * nombreTextes + rangTexte[k]]);
        } else {
          c = cles[k].FComparateur->Comparer(&valeurs[a * m + k], &valeurs[b * m + k]);
        }
        if (c) return cles[k].FInverse ? -c : c;
      }
      const uint32_t na = entrees[a].Numero, nb = entrees[b].Numero;
      return na < nb ? -1 : na > nb ? 1 : 0;
    };
    // Moves four-byte indices during the sort; the entries are copied once, afterwards.
    TMergeSort<uint32_t>::Sort(std::span<uint32_t>(indices), comparer);
    for (size_t i = 0; i < n; ++i) triees[i] = entrees[indices[i]];
  }
  entrees.swap(triees);
}

// While FSuivi is false, noted changes are dropped and each update goes through ToutTrier. Nothing
// is known about earlier changes at this point, hence the full pass first.
void TChampTri::SuivreChangements() {
  FSuivi = Incremental();
  ToutRevoir();
}

void TChampTri::NoterChangement(uint32_t numero) { NoterChangements(std::span<const uint32_t>(&numero, 1)); }

// Repeated numbers are kept and count towards the limit, as they are removed later. With 6400
// articles the limit is 100 and the 101st number turns to a full sort; below 4096 articles it
// stays at 64.
void TChampTri::NoterChangements(std::span<const uint32_t> numeros) {
  if (!FSuivi || FToutRevoir) return;
  // The article whose rank is being written is skipped, otherwise hearing of that write would
  // queue it again. Other articles changed meanwhile are kept.
  for (uint32_t n : numeros)
    if (!FEcriture || n != FNumeroEcrit) FChanges.push_back(n);
  // Past a share of the table one sort of everything costs less.
  if (FChanges.size() > std::max<size_t>(64, FOrdre.size() / 64)) ToutRevoir();
}

// The full sort reads each article again, so the list of single changes has no further use.
void TChampTri::ToutRevoir() {
  FToutRevoir = true;
  FChanges.clear();
}

void TChampTri::MettreAJour() {
  // What is heard from here on (a handler's change while ranks are written)
  // waits for the next update; a fault half-way leaves the order unknown.
  const bool tout = FToutRevoir || !FSuivi;
  std::vector<uint32_t> changes;
  changes.swap(FChanges);
  // Cleared before the work, not after, so that a ToutRevoir raised during it still holds at the
  // next update.
  FToutRevoir = false;
  struct TFin {
    TChampTri* champ;
    bool fait = false;
    // Runs on success and on an exception alike; Terminer comes last in both cases.
    ~TFin() {
      if (!fait) champ->ToutRevoir();
      champ->Terminer();
    }
  } fin{this};
  // ReplacerChanges answers false before touching anything when the stored positions cannot be
  // used, so the full sort can safely take over.
  if (tout || !ReplacerChanges(changes)) ToutTrier();
  fin.fait = true;
}

void TChampTri::EcrireRang(uint32_t numero, int32_t rang, void* tampon) {
  const void* contenu = FTable->ContenuNumero(numero);
  // Without this test, articles already at the right rank would be modified for nothing.
  if (LireEntier(contenu, FChampRang) == rang) return;
  FTable->CopierContenu(contenu, tampon);
  EcrireEntier(tampon, FChampRang, rang);
  // Both fields must be set before Modifier, because NoterChangements compares against them if it
  // is called from there. The guard lowers the flag even if Modifier throws.
  FEcriture = true;
  FNumeroEcrit = numero;
  struct TFinEcriture {
    bool& ecriture;
    ~TFinEcriture() { ecriture = false; }
  } finEcriture{FEcriture};
  FTable->Modifier(numero, tampon);
}

bool TChampTri::ReplacerChanges(std::vector<uint32_t>& changes) {
  // Positions are indexed relative to the table's offset, so another offset makes them
  // meaningless. With one article or none the ranks are not known to be dense.
  if (FTable->Decalage() != FDecalagePositions || FOrdre.size() <= 1) return false;
  // Duplicates must go, or an article noted twice would be inserted twice: 7, 3, 7 becomes 3, 7.
  std::sort(changes.begin(), changes.end());
  changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
  if (changes.empty()) return true;
  const size_t etendue = static_cast<size_t>(FTable->Etendue()) + 1;
  // The table may have grown since the last sort; -1 marks a number that has no row in the order.
  if (FPositions.size() < etendue) FPositions.resize(etendue, -1);
  // The short route needs an article that has a row and still exists. Creations and deletions,
  // even single ones, take the general route.
  if (changes.size() == 1 && Position(changes[0]) >= 0 && FTable->Existe(changes[0]))
    ReplacerUn(changes[0]);
  else
    ReplacerPlusieurs(changes);
  // Dense ranks are known only from two articles on (a lone article keeps its field).
  if (FOrdre.size() <= 1) ToutRevoir();
  return true;
}

// Moves one article within an order whose other rows are still sorted. In 10, 20, 30, 40, 50, if
// 20 must now follow 40, p is 1 and the search gives q = 3; the rotation yields 10, 30, 40, 20, 50
// and the ranks of rows 1 to 3 are checked.
void TChampTri::ReplacerUn(uint32_t numero) {
  const size_t p = static_cast<size_t>(Position(numero));
  const void* contenu = FTable->ContenuNumero(numero);
  // Its new place among the others (the order without it): the first that
  // does not come before it.
  auto avant = [&](uint32_t autre) {
    const int32_t c = Comparer(FTable->ContenuNumero(autre), contenu);
    return c < 0 || (c == 0 && autre < numero);
  };
  // The search runs over the order without the article, one row shorter, so haut starts at the
  // last possible place.
  size_t bas = 0, haut = FOrdre.size() - 1;
  while (bas < haut) {
    const size_t milieu = bas + (haut - bas) / 2;
    // Steps over the article's own row: with p = 1, place 1 of the shortened order is row 2 of
    // FOrdre.
    if (avant(FOrdre[milieu < p ? milieu : milieu + 1]))
      bas = milieu + 1;
    else
      haut = milieu;
  }
  const size_t q = bas;
  const auto debut = FOrdre.begin();
  if (q < p)
    std::rotate(debut + static_cast<ptrdiff_t>(q), debut + static_cast<ptrdiff_t>(p),
                debut + static_cast<ptrdiff_t>(p) + 1);
  else if (q > p)
    std::rotate(debut + static_cast<ptrdiff_t>(p), debut + static_cast<ptrdiff_t>(p) + 1,
                debut + static_cast<ptrdiff_t>(q) + 1);
  // Rows outside p and q keep their rank. When the two are equal the single row is still checked,
  // which restores a rank that the change itself overwrote.
  const size_t de = std::min(p, q), a = std::max(p, q);
  // All positions are settled before the first rank is written, so FOrdre and FPositions agree
  // while Modifier runs.
  for (size_t i = de; i <= a; ++i) Position(FOrdre[i]) = static_cast<int32_t>(i);
  TTamponTemporaireXi tampon(FTable);
  constexpr size_t kAvanceRangs = 16;  // the articles lie scattered: those to come are asked for ahead
  for (size_t i = de; i <= a; ++i) {
    // A hint to the processor, without effect on the result; the bound keeps the index within the
    // rows to be written.
    if (i + kAvanceRangs <= a) __builtin_prefetch(FTable->ContenuNumero(FOrdre[i + kAvanceRangs]));
    EcrireRang(FOrdre[i], static_cast<int32_t>(i) + 1, tampon.Get());
  }
}

// Handles creations, deletions and changes together: the noted articles leave the order, those
// that still exist are sorted and merged back, then the rows that shifted get their rank.
void TChampTri::ReplacerPlusieurs(std::vector<uint32_t>& changes) {
  // Out of the order first; from the old positions the lowest row that moves.
  size_t de = FOrdre.size();
  for (uint32_t n : changes) {
    // A number below the offset wraps round to a huge value, so this one test rejects both ends of
    // the range.
    if (n - FDecalagePositions >= FPositions.size()) continue;
    int32_t& position = Position(n);
    if (position < 0) continue;
    de = std::min(de, static_cast<size_t>(position));
    // 0 marks the emptied row until the erase below, which relies on 0 not being an article's
    // number.
    FOrdre[static_cast<size_t>(position)] = 0;
    position = -1;
  }
  if (de < FOrdre.size())
    FOrdre.erase(std::remove(FOrdre.begin() + static_cast<ptrdiff_t>(de), FOrdre.end(), 0u), FOrdre.end());
  // The live ones, sorted, then each placed by binary search in the rest.
  std::vector<uint32_t> vivants;
  // A deleted article is dropped here: it has left the order and is not put back.
  for (uint32_t n : changes)
    if (FTable->Existe(n)) vivants.push_back(n);
  auto ordre = [this](uint32_t a, uint32_t b) {
    const int32_t c = Comparer(FTable->ContenuNumero(a), FTable->ContenuNumero(b));
    return c < 0 || (c == 0 && a < b);
  };
  std::sort(vivants.begin(), vivants.end(), ordre);
  std::vector<size_t> places(vivants.size());
  // The articles to insert are sorted, so none belongs before the previous one and each search can
  // start where the last ended.
  size_t depuis = 0;
  for (size_t j = 0; j < vivants.size(); ++j) {
    const auto it = std::partition_point(FOrdre.begin() + static_cast<ptrdiff_t>(depuis), FOrdre.end(),
                                         [&](uint32_t autre) { return ordre(autre, vivants[j]); });
    depuis = static_cast<size_t>(it - FOrdre.begin());
    places[j] = depuis;
  }
  if (!vivants.empty()) {
    // An article may be inserted above the lowest row that was emptied, and the renumbering must
    // then start there.
    de = std::min(de, places[0]);
    // The places refer to the order without the changed articles. With 10, 20, 30 left and 5 and
    // 25 going to places 0 and 2, the merge gives 5, 10, 20, 25, 30 in a single pass.
    std::vector<uint32_t> nouvel;
    nouvel.reserve(FOrdre.size() + vivants.size());
    size_t i = 0;
    for (size_t j = 0; j < vivants.size(); ++j) {
      nouvel.insert(nouvel.end(), FOrdre.begin() + static_cast<ptrdiff_t>(i),
                    FOrdre.begin() + static_cast<ptrdiff_t>(places[j]));
      i = places[j];
      nouvel.push_back(vivants[j]);
    }
    nouvel.insert(nouvel.end(), FOrdre.begin() + static_cast<ptrdiff_t>(i), FOrdre.end());
    FOrdre.swap(nouvel);
  }
  // Before the first row that moved nothing moved (the changed articles all
  // come at or after it); from there each row whose place changed gets its
  // rank, in rank order.
  std::vector<uint32_t> aEcrire;
  for (size_t i = std::min(de, FOrdre.size()); i < FOrdre.size(); ++i) {
    int32_t& position = Position(FOrdre[i]);
    // Reinserted articles have position -1 and so are listed even when they return to their old
    // row, which gets their rank checked too.
    if (position != static_cast<int32_t>(i)) {
      position = static_cast<int32_t>(i);
      aEcrire.push_back(static_cast<uint32_t>(i));
    }
  }
  TTamponTemporaireXi tampon(FTable);
  constexpr size_t kAvanceRangs = 16;
  for (size_t j = 0; j < aEcrire.size(); ++j) {
    if (j + kAvanceRangs < aEcrire.size())
      __builtin_prefetch(FTable->ContenuNumero(FOrdre[aEcrire[j + kAvanceRangs]]));
    // Row i holds rank i + 1; EcrireRang drops the write if the field already has it.
    EcrireRang(FOrdre[aEcrire[j]], static_cast<int32_t>(aEcrire[j]) + 1, tampon.Get());
  }
}

void TChampTri::ToutTrier() {
  const int32_t nombre = FTable->GetNombre();
  // FToutRevoir stays set on this way out, so the next update comes back here instead of trusting
  // positions.
  if (nombre <= 1) {
    // A lone article keeps its field: the ranks are not known dense.
    ToutRevoir();
    return;
  }
  // The previous order is a good starting point only if it still covers the table: same count and
  // each number still present. Otherwise the table's own list of numbers replaces it.
  bool valable = static_cast<int32_t>(FOrdre.size()) == nombre;
  for (size_t i = 0; valable && i < FOrdre.size(); ++i) valable = FTable->Existe(FOrdre[i]);
  if (!valable) FOrdre = FTable->GetNumeros();

  // The contents and their ranks, read once in the order last computed (the
  // reads that follow go by the table's memory no more).
  std::vector<TEntreeTri>& entrees = FEntrees;
  entrees.resize(FOrdre.size());
  for (size_t i = 0; i < FOrdre.size(); ++i) {
    const void* contenu = FTable->ContenuNumero(FOrdre[i]);
    entrees[i] = {contenu, FOrdre[i], LireEntier(contenu, FChampRang)};
  }
  bool enOrdre = true;
  for (size_t i = 0; enOrdre && i + 1 < entrees.size(); ++i) {
    const TEntreeTri& a = entrees[i];
    const TEntreeTri& b = entrees[i + 1];
    // Ranks need only increase at this stage: 1, 3, 4 after a deletion is accepted when changes
    // are not followed.
    if (b.Rang <= a.Rang) {
      enOrdre = false;
      break;
    }
    const int32_t c = Comparer(a.Contenu, b.Contenu);
    enOrdre = c < 0 || (c == 0 && a.Numero < b.Numero);
  }
  // Followed changes need dense ranks, from 1 to n.
  if (FSuivi) enOrdre = enOrdre && entrees.front().Rang == 1 && entrees.back().Rang == nombre;
  if (!enOrdre) {
    // One sort, starting from the order last computed: after a few changes
    // the runs are long and the sort merges them in close to linear time.
    // Ties go by number, as the ranks require.
    if (FAvecCles)
      TrierParCles(entrees, FCles);
    else
      TMergeSort<TEntreeTri>::Sort(std::span<TEntreeTri>(entrees), [this](const TEntreeTri& a, const TEntreeTri& b) {
        if (const int32_t c = Comparer(a.Contenu, b.Contenu)) return c;
        return a.Numero < b.Numero ? -1 : (a.Numero > b.Numero ? 1 : 0);
      });
    for (size_t i = 0; i < entrees.size(); ++i) FOrdre[i] = entrees[i].Numero;
    // Only the ranks that change are written: the others would be written
    // with the value they hold.
    TTamponTemporaireXi tampon(FTable);
    constexpr size_t kAvance = 16;  // the articles lie scattered: those to come are asked for ahead
    // The flag covers the whole loop, while FNumeroEcrit is set again for each article before its
    // Modifier.
    FEcriture = true;
    struct TFinEcriture {
      bool& ecriture;
      ~TFinEcriture() { ecriture = false; }
    } finEcriture{FEcriture};
    for (size_t i = 0; i < entrees.size(); ++i) {
      const int32_t rang = static_cast<int32_t>(i) + 1;
      // Asks ahead only for an article that will be written, that is, one whose old rank differs
      // from the one it is about to get.
      if (i + kAvance < entrees.size() && entrees[i + kAvance].Rang != rang + static_cast<int32_t>(kAvance))
        __builtin_prefetch(entrees[i + kAvance].Contenu);
      if (entrees[i].Rang == rang) continue;
      FNumeroEcrit = entrees[i].Numero;
      // The content is looked up again rather than taken from the entry, whose pointer was read
      // before the first Modifier of this loop.
      FTable->CopierContenu(FTable->ContenuNumero(entrees[i].Numero), tampon.Get());
      EcrireEntier(tampon.Get(), FChampRang, rang);
      FTable->Modifier(entrees[i].Numero, tampon.Get());
    }
  }
  if (!FSuivi) return;
  // The offset is kept with the positions so that ReplacerChanges can tell when they no longer
  // apply.
  FDecalagePositions = FTable->Decalage();
  FPositions.assign(static_cast<size_t>(FTable->Etendue()) + 1, -1);
  for (size_t i = 0; i < FOrdre.size(); ++i) Position(FOrdre[i]) = static_cast<int32_t>(i);
}

TChampTriAvecParente::TChampTriAvecParente(TCustomXi* table, const TInfoChamp* champRang,
                                           const TInfoChamp* champParent, TComparaisonContenus comparateur)
    : TChampTri(table, champRang, std::move(comparateur)), FChampParent(champParent) {}

RefPtr<IChampTri> TChampTriAvecParente::Creer(TCustomXi* table, const TInfoChamp* champRang,
                                              const TInfoChamp* champParent, TComparaisonContenus comparateur) {
  return RefPtr<IChampTri>(NewObject<TChampTriAvecParente>(table, champRang, champParent, std::move(comparateur)));
}

uint32_t TChampTriAvecParente::Parent(uint32_t numero) const {
  return LireCardinal(FTable->ContenuNumero(numero), FChampParent);
}

// Lists the article first and its root last. A parent of 0, the article itself or a number that no
// longer exists ends the chain.
void TChampTriAvecParente::Chaine(uint32_t numero, std::vector<uint32_t>& chaine) const {
  chaine.clear();
  // Without a cycle a chain holds each article at most once.
  const size_t limite = static_cast<size_t>(FTable->GetNombre());
  for (uint32_t n = numero;;) {
    chaine.push_back(n);
    // With three articles and a cycle between 1 and 2, the chain grows to 1, 2, 1, 2; its fourth
    // entry exceeds the limit and raises the exception.
    if (chaine.size() > limite) throw EExceptionCycleParente(FTable);
    const uint32_t p = Parent(n);
    if (p == 0 || p == n || !FTable->Existe(p)) return;
    n = p;
  }
}

// Orders the articles as a tree read from the top: a parent precedes its descendants, and each
// subtree stays together. If 2 is a child of 1, and 1 sorts before 3, then 2 also comes before 3,
// because the comparison is made between 1 and 3.
int32_t TChampTriAvecParente::Comparer(const void* a, const void* b) {
  const uint32_t na = FTable->NumeroDeContenu(a);
  const uint32_t nb = FTable->NumeroDeContenu(b);
  if (na == nb) return 0;
  // Siblings need no chains. A result of 0 is left to the callers, which settle ties by number.
  if (LireCardinal(a, FChampParent) == LireCardinal(b, FChampParent)) return FComparateur(a, b);
  Chaine(na, FChaineA);
  // b is an ancestor of a, so a comes after it whatever their contents.
  if (std::find(FChaineA.begin(), FChaineA.end(), nb) != FChaineA.end()) return 1;
  Chaine(nb, FChaineB);
  if (std::find(FChaineB.begin(), FChaineB.end(), na) != FChaineB.end()) return -1;
  // From the roots down: past the common ancestors, the first two that differ decide.
  auto ia = FChaineA.rbegin();
  auto ib = FChaineB.rbegin();
  while (ia != FChaineA.rend() && ib != FChaineB.rend() && *ia == *ib) {
    ++ia;
    ++ib;
  }
  if (ia == FChaineA.rend() || ib == FChaineB.rend()) return 0;
  if (const int32_t c = FComparateur(FTable->ContenuNumero(*ia), FTable->ContenuNumero(*ib))) return c;
  // Equal ancestors are separated here by their own numbers. Answering 0 would let the callers
  // compare a and b instead: with child 20 under 4 and child 12 under 9, 12 would come first and
  // the subtrees would mix.
  return *ia < *ib ? -1 : 1;
}

// Called at the end of each update; the vectors are emptied but keep their capacity for the next
// one.
void TChampTriAvecParente::Terminer() {
  FChaineA.clear();
  FChaineB.clear();
}

// ---------------------------------------------------------------------------
// Calculated fields

TCalculChampBool::TCalculChampBool(TCustomXi* table, const TInfoChamp* champBool, TCalculChamp calcul)
    : TAvecInterfaces(true), FTable(table), FChampBool(champBool), FCalcul(std::move(calcul)) {}

TCalculChampBool::~TCalculChampBool() { LibererTampon(); }

RefPtr<IMajChampBool> TCalculChampBool::Creer(TCustomXi* table, const TInfoChamp* champBool, TCalculChamp calcul) {
  return RefPtr<IMajChampBool>(NewObject<TCalculChampBool>(table, champBool, std::move(calcul)));
}

void TCalculChampBool::LibererTampon() {
  if (FTampon) FTable->LibererArticleTemporaire(FTampon, true);
  // Reset so that the destructor does not release the buffer a second time after MettreAJour has
  // done so.
  FTampon = nullptr;
}

void TCalculChampBool::Recalculer(uint32_t numero) {
  const void* contenu = FTable->ContenuNumero(numero);
  const bool valeur = FCalcul(numero, contenu);
  if (valeur == LireBooleen(contenu, FChampBool)) return;
  // Allocated at the first value that differs and reused for the following ones, so a pass without
  // changes allocates nothing.
  if (!FTampon) FTampon = FTable->AllouerArticleTemporaire(true);
  FTable->CopierContenu(contenu, FTampon);
  static_cast<unsigned char*>(FTampon)[FChampBool->Offset()] = valeur ? 1 : 0;
  FTable->Modifier(numero, FTampon);
}

void TCalculChampBool::MettreAJour() {
  struct TFin {
    TCalculChampBool* calcul;
    // Releases the buffer at the end of the pass, also when the callback or Modifier throws.
    ~TFin() { calcul->LibererTampon(); }
  } fin{this};
  for (uint32_t n : FTable->GetNumeros()) Recalculer(n);
}

TCalculChampBoolAvecParente::TCalculChampBoolAvecParente(TCustomXi* table, const TInfoChamp* champBool,
                                                         const TInfoChamp* champParent, TCalculChamp calcul)
    : TCalculChampBool(table, champBool, std::move(calcul)), FChampParent(champParent) {}

RefPtr<IMajChampBool> TCalculChampBoolAvecParente::Creer(TCustomXi* table, const TInfoChamp* champBool,
                                                         const TInfoChamp* champParent, TCalculChamp calcul) {
  return RefPtr<IMajChampBool>(
      NewObject<TCalculChampBoolAvecParente>(table, champBool, champParent, std::move(calcul)));
}

void TCalculChampBoolAvecParente::MettreAJour() {
  struct TFin {
    TCalculChampBool* calcul;
    ~TFin() { calcul->LibererTampon(); }
  } fin{this};
  // The order first (parents before children, cycles refused), then the
  // calculation: a refused cycle leaves every article as it was.
  const std::vector<uint32_t> numeros = FTable->GetNumeros();
  const uint32_t decalage = FTable->Decalage();
  enum : uint8_t { aVisiter, enCours, visite };
  std::vector<uint8_t> etats(static_cast<size_t>(FTable->Etendue()) + 1, aVisiter);
  // Turns an article number into an index: with an offset of 100, article 103 uses entry 3.
  auto etat = [&](uint32_t n) -> uint8_t& { return etats[n - decalage]; };
  std::vector<uint32_t> ordre;
  ordre.reserve(numeros.size());
  // An explicit stack, so a long line of parents does not deepen the call stack.
  std::vector<uint32_t> pile;
  for (uint32_t depart : numeros) {
    if (etat(depart) == visite) continue;
    pile.push_back(depart);
    while (!pile.empty()) {
      const uint32_t n = pile.back();
      if (etat(n) == aVisiter) {
        etat(n) = enCours;
        const uint32_t p = LireCardinal(FTable->ContenuNumero(n), FChampParent);
        if (p != 0 && p != n && FTable->Existe(p)) {
          // A parent still in progress lies on the current path, so the path has closed on itself:
          // for 2 and 3 as each other's parent, 3 finds 2 in progress.
          if (etat(p) == enCours) throw EExceptionCycleParente(FTable);
          if (etat(p) == aVisiter) {
            pile.push_back(p);
            // The article stays on the stack under its parent and is taken up again once the
            // parent has been placed.
            continue;
          }
        }
      }
      pile.pop_back();
      if (etat(n) != visite) {
        etat(n) = visite;
        ordre.push_back(n);
      }
    }
  }
  // Parents come first, so a callback that reads the parent's boolean finds the new value. If 2 is
  // a child of 9 and 5 a child of 2, the order is 9, 2, 5.
  for (uint32_t n : ordre) Recalculer(n);
}
