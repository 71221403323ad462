/*
 * Keeps the numbers of a table's articles in a balanced tree sorted by key, then by indexing mode,
 * then by number, and answers searches, ranks and walks from it. As a table hook it works in two
 * steps: an `Accepte...` method checks the change and plans the place while the former state is
 * still there, and the matching `Apres...` method carries the plan out if the list's `Compteur`
 * has not moved since. Unique articles enter the list at once; non-unique ones wait in
 * `FEnAttente`, or the whole list is marked stale with `FPerime`. Reads of the list call
 * `PlacerEnAttente` first, which settles what was put off.
 */
#include "database/indexes/IndexComparaison.h"

#include <algorithm>
#include <cstring>

#include "application/settings/OptionsLibrairies.h"
#include "foundation/containers/MergeSort.h"
#include "serialisation/types/InfosChamps.h"

// ---------------------------------------------------------------------------
// Mode procedures

TypeModeIndexation TAuxDeclIndex::DeclIndexUnique(const void*) { return modeUnique; }
TypeModeIndexation TAuxDeclIndex::DeclIndexNonUnique(const void*) { return modeNonUnique; }

// These two procedures also serve as marks: `EstProcConstante` and `EstUnique` recognise an index
// without filter by comparing with them. Another procedure that returns the same constant would be
// treated as a filter and called for each article.
TProcModeIndex_ ProcModeIndex(bool unique) {
  return TProcModeIndex_(unique ? &TAuxDeclIndex::DeclIndexUnique : &TAuxDeclIndex::DeclIndexNonUnique);
}

TFiltreChampBool::TFiltreChampBool(const TInfoChamp* AChampBool, TypeModeIndexation AValFalse,
                                   TypeModeIndexation AValTrue)
    : FOffset(AChampBool ? AChampBool->Offset() : 0), FVals{AValFalse, AValTrue} {}

// Any nonzero byte counts as true, so the result does not depend on how the Boolean was stored.
TypeModeIndexation TFiltreChampBool::Filtrer(const void* AContenu) const {
  return FVals[static_cast<const uint8_t*>(AContenu)[FOffset] != 0 ? 1 : 0];
}

// A leading "!" indexes the articles whose field is false. With "!Clos" and `unique`, the filter
// gives modeUnique for false and modeNonIndexe for true; with "Clos" the two are swapped. The
// filter object is handed over through `filtre` and must be kept along with the procedure, as the
// index does by taking both.
TProcModeIndex_ ProcModeIndexSurChamp(TCustomXi& table, const String& nomChamp, bool unique,
                                      std::unique_ptr<TFiltreChampBool>& filtre) {
  // Emptied first, so that the caller holds no former filter when the name is empty or the field
  // is refused.
  filtre.reset();
  if (nomChamp.empty()) return ProcModeIndex(unique);
  StringView nom = nomChamp;
  const bool surFaux = nom.front() == u'!';
  if (surFaux) nom.remove_prefix(1);
  const TInfoChamp* champ = table.InfosChamps().GetInfoChamp(nom);
  // The type must be exactly Boolean, since `Filtrer` reads a single byte at the field's offset.
  if (!champ || champ->GetTypeInfo() != TypeInfo<bool>())
    throw EExceptionErreurCreationIndex(SErreurCreationIndexChampInexistant, String(nom));
  const TypeModeIndexation mode = unique ? modeUnique : modeNonUnique;
  filtre = std::make_unique<TFiltreChampBool>(champ, surFaux ? mode : modeNonIndexe, surFaux ? modeNonIndexe : mode);
  return filtre->Procedure();
}

namespace {
int32_t ComparerParChamps(const void* contexte, const void* a, const void* b, int32_t niveau) {
  return static_cast<const TComparateurChamps*>(contexte)->ComparerArticles(a, b, niveau);
}

// An index whose mode is constant can skip reading the mode in its comparisons; see `FSansFiltre`.
bool EstProcConstante(const TProcModeIndex_& p) {
  return p == ProcModeIndex(true) || p == ProcModeIndex(false);
}
}  // namespace

// The result points into this key object, so the key must live as long as the comparer is used and
// must not move. The index meets this by owning its key.
TComparateurContenu_ TCleChamps::ComparateurContenu() const { return {&ComparerParChamps, &FComparateur}; }

namespace {
template <class T>
uint64_t AbregerNonSigne(const void* v) {
  // Copied byte by byte because a field's offset in the content need not be aligned for its type.
  T x;
  std::memcpy(&x, v, sizeof x);
  return static_cast<uint64_t>(x);
}
template <class T>
uint64_t AbregerSigne(const void* v) {
  T x;
  std::memcpy(&x, v, sizeof x);
  // Flipping the top bit makes unsigned order follow signed order: -1 becomes 0x7FFFFFFFFFFFFFFF
  // and 0 becomes 0x8000000000000000, so -1 still comes first.
  return static_cast<uint64_t>(static_cast<int64_t>(x)) ^ (uint64_t{1} << 63);
}

// The abbreviation of a basic integer comparer's values; none for the others.
uint64_t (*AbreviationDe(const IComparateurNonType* comparateur))(const void*) {
  // A null comparer, or one of another class, gives no abbreviation, and the index then compares
  // through the articles only.
  const auto* f = dynamic_cast<const TComparateurNonTypeFoncComparaison*>(comparateur);
  if (!f) return nullptr;
  using B = TBaseComparer;
  // Each function is paired with the width and sign of the values it compares. A wrong pairing
  // would read neighbouring bytes or order negative values last, and the index would sort
  // differently from its comparer.
  const TypeFoncComparaisonNonType fonction = f->Fonction();
  if (fonction == &B::ComparerCardinal) return &AbregerNonSigne<uint32_t>;
  if (fonction == &B::ComparerInteger) return &AbregerSigne<int32_t>;
  if (fonction == &B::ComparerInt64) return &AbregerSigne<int64_t>;
  if (fonction == &B::ComparerWord || fonction == &B::ComparerChar) return &AbregerNonSigne<uint16_t>;
  if (fonction == &B::ComparerSmallInt) return &AbregerSigne<int16_t>;
  if (fonction == &B::ComparerByte || fonction == &B::ComparerBoolean || fonction == &B::ComparerAnsiChar)
    return &AbregerNonSigne<uint8_t>;
  if (fonction == &B::ComparerShortInt) return &AbregerSigne<int8_t>;
  return nullptr;
}
}  // namespace

TAbreviationValeur AbreviationDuComparateur(const IComparateurNonType* comparateur) {
  return AbreviationDe(comparateur);
}

// Only the first field is abbreviated. With several fields, equal abbreviations leave the decision
// to the full comparer.
TCleChamps::TCleChamps(TComparateurChamps comparateur) : FComparateur(std::move(comparateur)) {
  if (FComparateur.Comparateurs().empty()) return;
  const TypeComparateur& premier = FComparateur.Comparateurs().front();
  FAbreviation = AbreviationDe(premier.FComparateur.get());
  FOffsetAbrege = premier.FOffset;
  FInverse = premier.FInverse;
}

// True when the abbreviation is the plain Cardinal stored at `offset`. A reversed field does not
// qualify, because its abbreviation holds the complement.
bool TCleChamps::AbreviationEstCardinal(int32_t offset) const {
  return FAbreviation == &AbregerNonSigne<uint32_t> && !FInverse && FOffsetAbrege == offset;
}

uint64_t TCleChamps::Abreger(const void* contenu) const {
  const uint64_t a = FAbreviation(static_cast<const unsigned char*>(contenu) + FOffsetAbrege);
  // The complement reverses the order: for 3 and 5, ~5 is smaller than ~3, so 5 comes first. It
  // loses nothing, so equal abbreviations still mean equal field values.
  return FInverse ? ~a : a;
}

// ---------------------------------------------------------------------------
// Searches in the sorted list

struct TIndexComparaison_::TRecherche {
  enum TypeGenre : uint8_t {
    // The article itself: content, mode, number.
    rExacte,
    // A unique article with the same key (found: a duplicate).
    rUnicite,
    // The first article whose key equals the value at a level (never "found").
    rPremierEgal,
  };
  // The abbreviation of the sought value is computed once here. `valeur` must therefore be laid
  // out like an article's content, at least for the key's fields.
  TRecherche(const TIndexComparaison_* index, const void* valeur, TypeModeIndexation mode, uint32_t numero,
             int32_t niveau, TypeGenre genre)
      : Index(index), Valeur(valeur), ModeValeur(mode), Numero(numero), Niveau(niveau), Genre(genre),
        AbregeValeur(index->FAvecAbreges ? index->FCle->Abreger(valeur) : 0) {}

  const TIndexComparaison_* Index;
  const void* Valeur;
  TypeModeIndexation ModeValeur;
  uint32_t Numero;
  int32_t Niveau;
  TypeGenre Genre;
  uint64_t AbregeValeur;

  // Tells where the article `cle` stands relative to what is sought: negative before, positive
  // after, 0 for a match. Its steps must follow the order of `ComparerNumeros`; otherwise a search
  // would go down the wrong branch of the tree.
  int32_t Ordre(uint32_t cle) const {
    bool egaux = false;
    if (Index->FAvecAbreges) {
      // Different abbreviations settle the order without touching the article's content, which
      // saves most of the memory reads of a search.
      const uint64_t a = Index->Abrege(cle);
      if (a != AbregeValeur) return a < AbregeValeur ? -1 : 1;
      // The whole key: equal without reading the article.
      egaux = Index->FAbregesExacts;
    }
    const void* contenuCle = Index->Contenu(cle);
    if (!egaux) {
      const int32_t c = Index->FComparateur(contenuCle, Valeur, Genre == rPremierEgal ? Niveau : 0);
      if (c != 0) return c;
    }
    switch (Genre) {
      // Calling an equal article "after" pushes the search to its left, so it ends just in front
      // of the first of the equal ones.
      case rPremierEgal: return 1;
      case rUnicite: {
        // An article with the same key but another mode is no duplicate. The search steps over it
        // in the direction that the sort by mode gives.
        const TypeModeIndexation m = Index->Mode(contenuCle);
        return m == modeUnique ? 0 : (m < modeUnique ? -1 : 1);
      }
      case rExacte:
        // Without a filter all the modes are the same, so comparing them would decide nothing.
        if (!Index->FSansFiltre) {
          const TypeModeIndexation m = Index->Mode(contenuCle);
          if (m != ModeValeur) return m < ModeValeur ? -1 : 1;
        }
        // The number is the last criterion, so 0 comes out only for the article itself.
        return cle < Numero ? -1 : (cle > Numero ? 1 : 0);
    }
    return 0;
  }
  NodeSearcher Searcher() const { return NodeSearcher(this, &TRecherche::Ordre); }
};

// Walks down from the root, looking in each node for the first key not below the sought one. When
// nothing matches, the reference returned is the insertion place, which may lie just past the last
// key of a leaf.
LeafNodeRef TIndexComparaison_::Trouver(const TRecherche& r) {
  if (!FAvecAbreges) return FListe.FindNodeRef(r.Searcher());
  // The abbreviations of a node's keys lie scattered: those the search may
  // read next are asked for together (eight at a time), so that their reads
  // overlap instead of following one another.
  const uint64_t* abreges = FAbreges.data();
  const uint32_t premier = FTable->Decalage() + 1;  // the number of position 1
  auto prefetch = [&](const uint32_t* cles, int32_t de, int32_t a) {
    for (int32_t i = de; i < a; ++i) __builtin_prefetch(abreges + (cles[i] - premier));
  };
  Node* n = FListe.Racine();
  for (;;) {
    const uint32_t* cles = n->keys();
    int32_t bas = 0, haut = n->keysCount;  // the first key not below the sought one lies in [bas, haut]
    // Seven pivots cut the window at each turn. With 24 keys the step is 3 and the pivots are 3,
    // 6, 9 and so on up to 21; if key 9 is below and key 12 is not, the window becomes [10, 12]
    // and only keys 10 and 11 are left to test.
    while (haut - bas > 8) {
      const int32_t pas = (haut - bas) / 8;
      for (int32_t j = 1; j < 8; ++j) __builtin_prefetch(abreges + (cles[bas + j * pas] - premier));
      int32_t nouveauHaut = haut;
      int32_t nouveauBas = bas;
      for (int32_t j = 1; j < 8; ++j) {
        const int32_t p = bas + j * pas;
        if (r.Ordre(cles[p]) < 0) {
          // A pivot below the sought key is excluded along with all those before it. One that is
          // not below stays as the upper bound, since it may be the match itself.
          nouveauBas = p + 1;
        } else {
          nouveauHaut = p;
          break;
        }
      }
      bas = nouveauBas;
      haut = nouveauHaut;
    }
    prefetch(cles, bas, haut);
    // A pivot test keeps only the position of the bound, not whether it was equal, so `evalue`
    // records whether `ordre` really belongs to the key at `bas`. Without it an exact match on a
    // bound would be reported as not found.
    int32_t ordre = 1;
    bool evalue = false;
    for (; bas < haut; ++bas)
      if ((ordre = r.Ordre(cles[bas])) >= 0) {
        evalue = true;
        break;
      }
    // Stopped at a bound a pivot set: its order is asked again.
    if (!evalue && bas < n->keysCount) ordre = r.Ordre(cles[bas]);
    const bool trouve = bas < n->keysCount && ordre == 0;
    if (n->isLeaf()) return {n, bas, trouve};
    // A separator is the smallest key under its right child.
    if (trouve) return {n->children[bas + 1]->LeftmostLeaf(), 0, true};
    // The keys under child `bas` come before separator `bas` and not before the preceding one, so
    // the sought place lies there. When `bas` equals the key count, this is the last child.
    n = n->children[bas];
  }
}

// ---------------------------------------------------------------------------
// Creation

TIndexComparaison_::TIndexComparaison_(TCustomXi* table, TComparateurChamps comparateur, TProcModeIndex_ procMode,
                                       std::unique_ptr<TFiltreChampBool> filtre)
    : TIndexComparaison_(table, {}, {}, std::make_unique<TCleChamps>(std::move(comparateur)), procMode,
                         std::move(filtre)) {}

// Both public ways of building an index end here. A comparer given next to a key with an
// abbreviation must agree with it, because unequal abbreviations decide before the comparer is
// called.
TIndexComparaison_::TIndexComparaison_(TCustomXi* table, std::vector<TInfoChamp*> champs,
                                       TComparateurContenu_ comparateur, std::unique_ptr<TCleIndex> cle,
                                       TProcModeIndex_ procMode, std::unique_ptr<TFiltreChampBool> filtre)
    : TIndexXi(table, std::move(cle), comparateur),
      FChamps(std::move(champs)),
      FProcMode(procMode ? procMode : ProcModeIndex(false)),
      FSansFiltre(EstProcConstante(FProcMode)),
      FFiltre(std::move(filtre)),
      FListe(32, NodeComparer(this, &TIndexComparaison_::ComparerNumeros)),
      FEnAttente(32) {
  // Without a comparer, the key gives it (and a field comparer its fields).
  const bool comparateurDeLaCle = !FComparateur && FCle;
  // Taken before the null test below, so only an index with neither a comparer nor a key able to
  // give one is refused.
  if (comparateurDeLaCle) FComparateur = FCle->ComparateurContenu();
  if (auto* c = dynamic_cast<TCleChamps*>(FCle.get()); c && FChamps.empty()) FChamps = c->Comparateur().GetChamps();
  if (!FComparateur) throw EArgumentException(SErreurIndexSansComparateur);
  FAvecAbreges = FCle && FCle->AvecAbreviation();
  // Exact only when the key's own comparer orders the index.
  if (const auto* c = dynamic_cast<const TCleChamps*>(FCle.get()); c && FAvecAbreges && comparateurDeLaCle)
    FAbregesExacts = c->AbreviationExacte();
  // The list is filled before the hook is added. The table thus calls a complete index, and a
  // failure while filling leaves no hook behind.
  Remplir();
  table->AjouterHook(this);
}

TIndexComparaison_::~TIndexComparaison_() = default;

void TIndexComparaison_::NoterAbrege(uint32_t numero, const void* contenu) {
  if (!FAvecAbreges) return;
  // Numbers start at Decalage() + 1, so with an offset of 100 article 101 uses slot 0.
  const size_t position = numero - FTable->Decalage() - 1;
  // Grows by at least half, so articles added one by one do not cause a copy each time: a full
  // array of 100 goes to 150 when slot 100 is needed.
  if (position >= FAbreges.size()) FAbreges.resize(std::max(position + 1, FAbreges.size() + FAbreges.size() / 2));
  FAbreges[position] = FCle->Abreger(contenu);
}

void TIndexComparaison_::ApresRestauration(uint32_t numero, const void* contenu) {
  // The loading must end before an article changes under it, since the loaded numbers are held in
  // the order of their abbreviations.
  TerminerChargement();
  NoterAbrege(numero, contenu);
}

void TIndexComparaison_::Remplir() {
  if (FAvecAbreges) FAbreges.resize(std::max(FAbreges.size(), static_cast<size_t>(FTable->Etendue())));
  std::vector<uint32_t> numeros;
  numeros.reserve(static_cast<size_t>(FTable->GetNombre()));
  for (uint32_t n : FTable->Numeros()) {
    // Noted before the sort below, which compares the articles through their abbreviations.
    NoterAbrege(n);
    if (FSansFiltre || Mode(Contenu(n)) != modeNonIndexe) numeros.push_back(n);
  }
  TMergeSort<uint32_t>::Sort(std::span<uint32_t>(numeros),
                             [this](uint32_t a, uint32_t b) { return ComparerNumeros(a, b); });
  FListe.AjouterEnFin(numeros);
  VerifierSiDemande();
}

// False for a filtered index even if its filter yields modeUnique, since some articles may then
// lie outside it.
bool TIndexComparaison_::EstUnique() const { return FProcMode == ProcModeIndex(true); }

// A total order: key, mode, then number, with 0 only for an article against itself.
// `TRecherche::Ordre` and the record sort in `Reconstruire` repeat the same criteria, so all three
// must change together.
int32_t TIndexComparaison_::ComparerNumeros(uint32_t a, uint32_t b) const {
  if (a == b) return 0;
  bool egaux = false;
  if (FAvecAbreges) {
    const uint64_t aa = Abrege(a), ab = Abrege(b);
    if (aa != ab) return aa < ab ? -1 : 1;
    egaux = FAbregesExacts;
  }
  const void* ca = Contenu(a);
  const void* cb = Contenu(b);
  if (!egaux)
    if (const int32_t c = FComparateur(ca, cb, 0)) return c;
  if (!FSansFiltre) {
    const TypeModeIndexation ma = Mode(ca), mb = Mode(cb);
    if (ma != mb) return ma < mb ? -1 : 1;
  }
  return a < b ? -1 : 1;
}

// ---------------------------------------------------------------------------
// Pending articles

void TIndexComparaison_::InsererParRecherche(uint32_t numero) {
  const void* contenu = Contenu(numero);
  TRecherche r{this, contenu, Mode(contenu), numero, 0, TRecherche::rExacte};
  LeafNodeRef ref = Trouver(r);
  // An article already at its place is left alone, so a repeated call does not enter it twice.
  if (!ref.found) FListe.InsererALaReference(numero, ref);
}

// Sorts the articles afresh, then changes the tree as little as it can. It serves a stale list,
// which may hold deleted articles, lack new ones and have others out of place.
void TIndexComparaison_::Reconstruire() {
  FPerime = false;
  const std::vector<uint32_t> anciens = FListe.GetItems();
  const uint32_t decalage = FTable->Decalage();
  // Indexed by number minus offset, which starts at 1; slot 0 stays unused, hence the extra one.
  std::vector<uint8_t> vus(static_cast<size_t>(FTable->Etendue()) + 1, 0);
  auto indexe = [this](uint32_t n) { return FSansFiltre || Mode(Contenu(n)) != modeNonIndexe; };
  std::vector<uint32_t> numeros;
  numeros.reserve(static_cast<size_t>(FTable->GetNombre()));
  // The former order first, then the articles the list did not hold.
  for (uint32_t n : anciens)
    if (FTable->Existe(n) && !vus[n - decalage] && indexe(n)) {
      vus[n - decalage] = 1;
      numeros.push_back(n);
    }
  for (uint32_t n : FTable->Numeros())
    if (!vus[n - decalage] && indexe(n)) numeros.push_back(n);
  // Nothing is lost here: the pending articles that still belong to the index were gathered from
  // the table just above.
  FEnAttente.Clear();
  if (FAbregesExacts) {
    // The whole key is the abbreviation: plain records (key, mode, number),
    // read once, sorted as ComparerNumeros orders them without going back to
    // the articles.
    struct TPaire {
      uint64_t Abrege;
      uint32_t Numero;
      uint8_t Mode;
    };
    std::vector<TPaire> paires(numeros.size());
    // Without a filter one constant stands for the mode of all the records. It cannot affect the
    // order, and the articles need not be read.
    for (size_t i = 0; i < numeros.size(); ++i)
      paires[i] = {Abrege(numeros[i]), numeros[i],
                   static_cast<uint8_t>(FSansFiltre ? modeNonIndexe : Mode(Contenu(numeros[i])))};
    TMergeSort<TPaire>::Sort(std::span<TPaire>(paires), [](const TPaire& a, const TPaire& b) {
      if (a.Abrege != b.Abrege) return a.Abrege < b.Abrege ? -1 : 1;
      if (a.Mode != b.Mode) return a.Mode < b.Mode ? -1 : 1;
      return a.Numero < b.Numero ? -1 : (a.Numero > b.Numero ? 1 : 0);
    });
    for (size_t i = 0; i < numeros.size(); ++i) numeros[i] = paires[i].Numero;
  } else {
    TMergeSort<uint32_t>::Sort(std::span<uint32_t>(numeros),
                               [this](uint32_t a, uint32_t b) { return ComparerNumeros(a, b); });
  }
  // Only the part between the common start and the common end needs work. Going from 1 2 3 4 5 to
  // 1 4 2 3 5 gives `debut` 1 and `fin` 1, so three numbers are removed and three inserted.
  size_t debut = 0;
  while (debut < anciens.size() && debut < numeros.size() && anciens[debut] == numeros[debut]) ++debut;
  size_t fin = 0;
  // Subtracting `debut` keeps the common end from overlapping the common start. With two identical
  // lists the elements would otherwise be counted twice and `retires` would wrap around.
  while (fin < anciens.size() - debut && fin < numeros.size() - debut &&
         anciens[anciens.size() - 1 - fin] == numeros[numeros.size() - 1 - fin])
    ++fin;
  const size_t retires = anciens.size() - debut - fin;
  const size_t ajoutes = numeros.size() - debut - fin;
  if (retires + ajoutes == 0) return;
  // Few differences are edited in place, more are rebuilt in bulk. For a former list of 1000, a
  // total of 124 removals and insertions is edited (992 < 1000), while 125 leads to a rebuild.
  if ((retires + ajoutes) * 8 < anciens.size()) {
    // The rank stays the same at each turn because the following elements move down after a
    // removal. Ranks count from 1.
    for (size_t i = 0; i < retires; ++i) FListe.SupprimerAuRang(static_cast<int32_t>(debut) + 1);
    for (size_t i = 0; i < ajoutes; ++i)
      FListe.InsererAuRang(static_cast<int32_t>(debut + i) + 1, numeros[debut + i]);
    return;
  }
  FListe.Clear();
  FListe.AjouterEnFin(numeros);
}

// Brings the list up to date before a read or a duplicate check. It may change `Compteur`, so a
// reference into the list taken before this call must not be used after it.
void TIndexComparaison_::PlacerEnAttente() {
  TerminerChargement();
  if (FPerime) {
    Reconstruire();
    VerifierSiDemande();
    return;
  }
  const int32_t nb = FEnAttente.Count();
  if (nb == 0) return;
  const bool verifier = OptionsLibrairies.xi.verifindexes;
  // Checking before and after placing tells a list that was already out of order from one put out
  // of order by this step.
  if (verifier) VerifierTri();
  // A lone article is placed by one search, without the copy and the sort that a group needs.
  if (nb == 1) {
    const uint32_t n = FEnAttente.FindNThElement(1);
    FEnAttente.Remove(n);
    if (FSansFiltre || Mode(Contenu(n)) != modeNonIndexe) InsererParRecherche(n);
  } else {
    std::vector<uint32_t> numeros = FEnAttente.GetItems();
    if (!FSansFiltre)
      std::erase_if(numeros, [this](uint32_t n) { return Mode(Contenu(n)) == modeNonIndexe; });
    // Sorting the group first is what allows the shortcut at the end of the list below, and the
    // bulk fill of an empty list.
    TMergeSort<uint32_t>::Sort(std::span<uint32_t>(numeros),
                               [this](uint32_t a, uint32_t b) { return ComparerNumeros(a, b); });
    FEnAttente.Clear();
    if (FListe.Count() == 0) {
      FListe.AjouterEnFin(numeros);
    } else {
      bool enFin = false;
      for (uint32_t n : numeros) {
        if (enFin) {
          // Rank Count() + 1 designates the place after the last element. The numbers are sorted,
          // so the place is right for each of the remaining ones.
          FListe.InsererALaReference(n, FListe.FindNThElementNodeRef(FListe.Count() + 1));
          continue;
        }
        const void* contenu = Contenu(n);
        TRecherche r{this, contenu, Mode(contenu), n, 0, TRecherche::rExacte};
        LeafNodeRef ref = Trouver(r);
        if (ref.found) continue;
        // Past the last element: the following ones go after it without search.
        enFin = ref.IsMaxElem();
        FListe.InsererALaReference(n, ref);
      }
    }
  }
  if (verifier) VerifierTri();
}

// ---------------------------------------------------------------------------
// Hook

bool TIndexComparaison_::AccepteAjout(uint32_t numero, const void* contenu) {
  // During a loading, keys that rise strictly are only collected. After keys 3, 5 and 9, a 7 ends
  // the loading: the three are built into the list, and the 7 takes the ordinary path with its
  // duplicate search.
  if (FEnChargement) {
    // Above every key loaded: it cannot be a duplicate.
    if (FCharges.empty() || FCle->Abreger(contenu) > Abrege(FCharges.back())) {
      FModeNouveau = modeUnique;
      FNumeroInsertion = 0;
      FNumeroCharge = numero;
      return true;
    }
    ConstruireCharges();
  }
  FModeNouveau = Mode(contenu);
  FNumeroInsertion = 0;
  // Only a unique article can be refused, so the others need neither a search nor an up-to-date
  // list.
  if (FModeNouveau != modeUnique) return true;
  // The list must be settled before the search: a stale one could hide a duplicate, and placing
  // the pending articles later would make the reference kept below useless.
  PlacerEnAttente();
  TRecherche r{this, contenu, modeUnique, numero, 0, TRecherche::rUnicite};
  // Articles often come in key order (a file read, idents handed out): one
  // that goes past the last one needs no search.
  Node* racine = FListe.Racine();
  // The unicity search orders the greatest element before the new key only when its key is
  // smaller, or equal with a mode that sorts lower. Neither is a duplicate. The size test comes
  // first because an empty tree has no greatest element.
  const bool apresLeDernier = racine->size > 0 && r.Ordre(racine->GetMax()) < 0;
  LeafNodeRef ref = apresLeDernier ? racine->FindLastRefForInsert() : Trouver(r);
  if (ref.found) return false;
  // The place found is kept for `ApresAjout`, with the list's counter to tell whether it still
  // holds.
  FRefInsertion = ref;
  FNumeroInsertion = numero;
  FCompteurInsertion = FListe.Compteur();
  return true;
}

void TIndexComparaison_::ApresAjout(uint32_t numero) {
  // Comes first, because the loading test and the searches below compare this article by its
  // abbreviation.
  NoterAbrege(numero);
  if (FEnChargement) {
    if (numero == FNumeroCharge && (FCharges.empty() || Abrege(numero) > Abrege(FCharges.back()))) {
      FCharges.push_back(numero);
      FNumeroCharge = 0;
      return;
    }
    // Not the article let in (a hook's own addition in between): placed as ever.
    ConstruireCharges();
  }
  FNumeroCharge = 0;
  const TypeModeIndexation mode = Mode(Contenu(numero));
  // A unique article enters the list immediately, so that the next duplicate check finds it. A
  // non-unique one can wait for the next read, where a whole group is sorted at once.
  if (mode == modeUnique) {
    if (numero == FNumeroInsertion && FCompteurInsertion == FListe.Compteur())
      FListe.InsererALaReference(numero, FRefInsertion);
    else
      InsererParRecherche(numero);
    FNumeroInsertion = 0;
    VerifierSiDemande();
  } else if (mode == modeNonUnique && !FPerime) {
    // A stale list takes it in when it is built again.
    FEnAttente.Add(numero);
  }
}

// `contenu` and `mode` must be those under which the article was placed. With a changed content
// the search would look elsewhere and miss it.
LeafNodeRef TIndexComparaison_::TrouverDansListe(uint32_t numero, const void* contenu, TypeModeIndexation mode) {
  TRecherche r{this, contenu, mode, numero, 0, TRecherche::rExacte};
  return Trouver(r);
}

// Finds an article without comparing keys, for when its content has already changed and a search
// can no longer reach its former place. It reads the whole list, and returns 0 when the article is
// absent.
int32_t TIndexComparaison_::RangParParcours(uint32_t numero) const {
  const std::vector<uint32_t> items = FListe.GetItems();
  auto it = std::find(items.begin(), items.end(), numero);
  return it == items.end() ? 0 : static_cast<int32_t>(it - items.begin()) + 1;
}

// Prepares the move while the former content can still be compared; `ApresModification` carries it
// out. The answer is false only when the new content would be unique and another unique article
// already has its key.
bool TIndexComparaison_::AccepteModification(uint32_t numero, const void* actuel, const void* nouveau) {
  TerminerChargement();
  const TypeModeIndexation modeNouveau = Mode(nouveau);
  const TypeModeIndexation modeActuel = Mode(actuel);
  FNumeroPlan = numero;
  FModeNouveau = modeNouveau;
  // Stays true until the plan is complete, so a return before the end leaves `ApresModification`
  // nothing to move.
  FPlanVide = true;
  FPlanPerime = false;
  // A stale list learns nothing from a non-unique change: not even the keys are compared.
  if (FPerime && modeNouveau != modeUnique && modeActuel != modeUnique) {
    FPlanPerime = true;
    return true;
  }
  // With the same key and mode the number alone decides, and it does not change, so the article
  // keeps its place.
  if (modeNouveau == modeActuel && (modeActuel == modeNonIndexe || FComparateur(actuel, nouveau, 0) == 0)) return true;
  // When many articles wait, one rebuild is preferred to placing them all. With 10000 articles in
  // the list, 157 pending ones reach the bound (157 * 64 = 10048) and 156 do not; up to 4096
  // articles, 64 are enough.
  if (modeNouveau != modeUnique && modeActuel == modeNonUnique && FEnAttente.Count() >= 64 &&
      static_cast<int64_t>(FEnAttente.Count()) * 64 >= FListe.Count()) {
    FPerime = true;
    FPlanPerime = true;
    return true;
  }
  // A unique key needs the full list for its duplicate search, and a stale list cannot give the
  // former rank of an article.
  if (modeNouveau == modeUnique || FPerime) PlacerEnAttente();
  FRetrait = rtAucun;
  FEtaitHorsListe = modeActuel == modeNonIndexe;
  // A pending article is not in the list, so it has no rank to remove.
  if (modeActuel == modeNonUnique && FEnAttente.Contains(numero)) {
    FRetrait = rtAttente;
    FEtaitHorsListe = true;
  } else if (modeActuel != modeNonIndexe) {
    LeafNodeRef ref = TrouverDansListe(numero, actuel, modeActuel);
    if (ref.found) {
      FRetrait = rtListe;
      FRangAncien = FListe.Rang(ref);
    } else {
      FEtaitHorsListe = true;
    }
  }
  if (modeNouveau == modeUnique) {
    TRecherche r{this, nouveau, modeUnique, numero, 0, TRecherche::rUnicite};
    LeafNodeRef ref = Trouver(r);
    if (ref.found && ref.Value() != numero) return false;
    // This rank counts the article at its former place too; `ApresModification` corrects it after
    // the removal.
    FRangInsertion = FListe.Rang(ref);
  }
  FCompteurPlan = FListe.Compteur();
  FPlanVide = false;
  return true;
}

void TIndexComparaison_::ApresModification(uint32_t numero) {
  TerminerChargement();
  // Nothing below compares the article with its former abbreviation.
  NoterAbrege(numero);
  if (numero == FNumeroPlan && FPlanPerime) {
    FPlanPerime = false;
    FNumeroPlan = 0;
    // The list was built again in between (a transaction level opened): the
    // article is placed as any other change.
    if (!FPerime) {
      // The content has already changed, so an article that is no longer pending is looked for by
      // walking the list.
      if (!FEnAttente.Remove(numero))
        if (const int32_t rang = RangParParcours(numero)) FListe.SupprimerAuRang(rang);
      if (Mode(Contenu(numero)) == modeNonUnique) FEnAttente.Add(numero);
      VerifierSiDemande();
    }
    return;
  }
  // No plan was made for this article, or its place does not change; only the abbreviation had to
  // be noted.
  if (numero != FNumeroPlan || FPlanVide) {
    FNumeroPlan = 0;
    return;
  }
  FNumeroPlan = 0;
  FPlanVide = true;
  const TypeModeIndexation mode = FModeNouveau;
  if (FCompteurPlan != FListe.Compteur()) {
    // The list moved since the plan (a read placed pending articles): find
    // the article by walking the list, then place it by search.
    if (FRetrait == rtAttente) {
      if (mode == modeNonUnique && FEnAttente.Contains(numero)) return;
      FEnAttente.Remove(numero);
    }
    if (const int32_t rang = RangParParcours(numero)) FListe.SupprimerAuRang(rang);
    if (mode == modeUnique) InsererParRecherche(numero);
    else if (mode == modeNonUnique) FEnAttente.Add(numero);
    VerifierSiDemande();
    return;
  }
  if (FRetrait == rtAttente) {
    if (mode == modeNonUnique) return;  // stays pending
    FEnAttente.Remove(numero);
  } else if (FRetrait == rtListe) {
    FListe.SupprimerAuRang(FRangAncien);
    // Removing the article shifts those after it down by one. If it leaves rank 3 to go to rank 8,
    // the insertion is done at rank 7; a target at or before rank 3 does not move.
    if (mode == modeUnique && FRangAncien < FRangInsertion) --FRangInsertion;
  }
  if (mode == modeUnique) {
    FListe.InsererAuRang(FRangInsertion, numero);
    if (FEtaitHorsListe) VerifierSiDemande();
  } else if (mode == modeNonUnique) {
    FEnAttente.Add(numero);
  }
}

// Runs while the articles still exist, because their content is needed to find them in the list by
// key.
void TIndexComparaison_::AvantSuppression(std::span<const uint32_t> numeros) {
  TerminerChargement();
  // A stale list leaves the deleted articles out when it is built again.
  if (FPerime) return;
  // From 64 numbers on, and at least a sixteenth of the entries, one pass over everything replaces
  // the separate searches: with 3200 entries, from 200 deletions.
  if (numeros.size() >= 64 && static_cast<int64_t>(numeros.size()) * 16 >= FListe.Count() + FEnAttente.Count()) {
    RetirerEnMasse(numeros);
    return;
  }
  for (uint32_t n : numeros) {
    // A pending article is not in the list, so there is nothing more to look for.
    if (FEnAttente.Remove(n)) continue;
    const void* contenu = Contenu(n);
    const TypeModeIndexation mode = Mode(contenu);
    if (mode == modeNonIndexe) continue;
    LeafNodeRef ref = TrouverDansListe(n, contenu, mode);
    if (ref.found) FListe.SupprimerALaReference(ref);
  }
}

// Marks the numbers to remove, then filters the pending articles and the list in one pass each,
// without comparing keys.
void TIndexComparaison_::RetirerEnMasse(std::span<const uint32_t> numeros) {
  const uint32_t decalage = FTable->Decalage();
  std::vector<bool> retires(static_cast<size_t>(FTable->Etendue()) + 1, false);
  for (uint32_t n : numeros) retires[n - decalage] = true;
  auto reste = [&](uint32_t n) { return !retires[n - decalage]; };
  if (FEnAttente.Count() > 0) {
    std::vector<uint32_t> attente = FEnAttente.GetItems();
    if (!std::all_of(attente.begin(), attente.end(), reste)) {
      FEnAttente.Clear();
      for (uint32_t n : attente)
        if (reste(n)) FEnAttente.Add(n);
    }
  }
  std::vector<uint32_t> items = FListe.GetItems();
  // Stable, so the remaining articles keep their sorted order and can be added back without a
  // sort.
  const auto fin = std::stable_partition(items.begin(), items.end(), reste);
  if (fin == items.end()) return;
  // In a level the old list becomes the restore content at once.
  FListe.Clear();
  FListe.AjouterEnFin(std::span<const uint32_t>(items.data(), static_cast<size_t>(fin - items.begin())));
}

void TIndexComparaison_::SurVidage() {
  TerminerChargement();
  // An empty list is up to date with an emptied table, so there is nothing left to rebuild.
  FPerime = false;
  FListe.Clear();
  FEnAttente.Clear();
}

void TIndexComparaison_::DebutChargement(int32_t nombre) {
  // Grouped loading starts only from an empty and settled index, since `ConstruireCharges` adds
  // the loaded numbers without merging them with others.
  if (FEnChargement || FPerime || FListe.Count() != 0 || FEnAttente.Count() != 0 || nombre <= 0) return;
  // The abbreviations' room at once (the table was empty: positions 1 .. nombre).
  if (FAvecAbreges && FAbreges.size() < static_cast<size_t>(nombre)) FAbreges.resize(static_cast<size_t>(nombre));
  if (!FSansFiltre) return;
  // A non-unique index is simply marked stale: the additions are ignored and the first read sorts
  // them all. A unique one must still refuse duplicates, so it collects rising keys, which needs
  // abbreviations that hold the whole key. Otherwise the articles are placed one by one.
  if (!EstUnique()) {
    FPerime = true;
  } else if (FAbregesExacts) {
    FCharges.reserve(static_cast<size_t>(nombre));
    FNumeroCharge = 0;
    FEnChargement = true;
  }
}

void TIndexComparaison_::FinChargement() { TerminerChargement(); }

void TIndexComparaison_::ConstruireCharges() {
  // The list was empty when the loading began, and nothing else touched it
  // since; a failure leaves the loading as it was.
  FListe.AjouterEnFin(FCharges);
  // Lowered only once the list is filled, and before the check below, which itself begins by
  // ending any loading.
  FEnChargement = false;
  FNumeroCharge = 0;
  // Swapping with an empty vector gives the memory back, which `clear` would keep.
  std::vector<uint32_t>().swap(FCharges);
  VerifierSiDemande();
}

// Opens a level on both containers, which keep what a rollback needs themselves; hence no separate
// save object. A stale list is rebuilt first, because `Rollback` declares the list up to date
// again.
std::unique_ptr<TSauvegardeHookXi> TIndexComparaison_::InitTrans() {
  TerminerChargement();
  if (FPerime) PlacerEnAttente();
  FListe.InitTrans();
  FEnAttente.InitTrans();
  return nullptr;
}

void TIndexComparaison_::Commit(TSauvegardeHookXi*) {
  TerminerChargement();
  FListe.Commit();
  FEnAttente.Commit();
}

// Brings the two containers back but not the abbreviations, which keep no levels;
// `ApresRestauration` notes them again from the restored content.
void TIndexComparaison_::Rollback(TSauvegardeHookXi*) {
  TerminerChargement();
  FEnAttente.Rollback();
  FListe.Rollback();
  // The level opened on a list that was not stale.
  FPerime = false;
}

// Changes the first text field of the key in place until no article has the key, in five tries at
// most. "photo.jpg" becomes "photo_dupl.jpg", then "photo_dupl_dupl.jpg"; without a dot the suffix
// goes at the end. On false with a text field, the content keeps the five suffixes, so the caller
// must pass a copy it can discard.
bool TIndexComparaison_::RendreCleUnique(void* contenu) {
  const TInfoChamp* champ = nullptr;
  for (const TInfoChamp* c : FChamps)
    if (c && c->TypeKind() == tkUString) {
      champ = c;
      break;
    }
  if (!champ) return false;
  auto* texte = reinterpret_cast<String*>(static_cast<unsigned char*>(contenu) + champ->Offset());
  for (int32_t essai = 0; essai < 5; ++essai) {
    const size_t point = texte->rfind(u'.');
    if (point == String::npos) texte->append(u"_dupl");
    else texte->insert(point, u"_dupl");
    if (Chercher(contenu, 0) == 0) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Reading

bool TIndexComparaison_::ChercherPremier(const void* valeur, int32_t niveau, LeafNodeRef& ref) {
  PlacerEnAttente();
  // The mode and the number given here play no part: this kind of search stops at the key.
  TRecherche r{this, valeur, modeNonIndexe, 0, niveau, TRecherche::rPremierEgal};
  ref = Trouver(r);
  // `Trouver` may stop past the last key of a leaf, in which case the first equal article is at
  // the start of the next one.
  ref.NextRealRef();
  if (!ref.IsValid()) return false;
  // The search gives only the first article not below the value, so equality remains to be tested;
  // exact abbreviations do it without reading the article.
  if (FAbregesExacts) return Abrege(ref.Value()) == r.AbregeValeur;
  return FComparateur(Contenu(ref.Value()), valeur, niveau) == 0;
}

bool TIndexComparaison_::AbregeEstCardinal(int32_t offset) const {
  const auto* c = dynamic_cast<const TCleChamps*>(FCle.get());
  return FAbregesExacts && c && c->AbreviationEstCardinal(offset);
}

uint32_t TIndexComparaison_::Chercher(const void* valeur, int32_t niveau) {
  LeafNodeRef ref;
  return ChercherPremier(valeur, niveau, ref) ? ref.Value() : 0;
}

// Collects the numbers to count them, so its cost grows with the number of occurrences.
int32_t TIndexComparaison_::CompterOccurrences(const void* valeur, int32_t niveau) {
  return static_cast<int32_t>(GetNumeros(valeur, niveau).size());
}

std::vector<uint32_t> TIndexComparaison_::GetNumeros(const void* valeur, int32_t niveau) {
  std::vector<uint32_t> numeros;
  LeafNodeRef ref;
  if (!ChercherPremier(valeur, niveau, ref)) return numeros;
  // Articles with equal keys are next to one another in the list, so the walk stops at the first
  // different key. The first article was already compared by `ChercherPremier`.
  do {
    numeros.push_back(ref.Value());
  } while (ref.Next() && FComparateur(Contenu(ref.Value()), valeur, niveau) == 0);
  return numeros;
}

std::vector<TArticleXi_*> TIndexComparaison_::GetArticles(const void* valeur, int32_t niveau) {
  std::vector<TArticleXi_*> articles;
  for (uint32_t n : GetNumeros(valeur, niveau)) articles.push_back(FTable->GetArticle(n, 1));
  return articles;
}

// Sorts the numbers given without using the list, so pending articles need not be placed. Deleted
// articles and those the filter leaves out are dropped.
std::vector<uint32_t> TIndexComparaison_::TrierNumeros(std::span<const uint32_t> numeros, bool sansDoublons) {
  std::vector<uint32_t> tries;
  tries.reserve(numeros.size());
  for (uint32_t n : numeros)
    if (FTable->Existe(n) && (FSansFiltre || Mode(Contenu(n)) != modeNonIndexe)) tries.push_back(n);
  TMergeSort<uint32_t>::Sort(std::span<uint32_t>(tries), [this](uint32_t a, uint32_t b) { return ComparerNumeros(a, b); });
  // Removing neighbours is enough: the order gives 0 only for the same number, so its copies end
  // up side by side.
  if (sansDoublons) tries.erase(std::unique(tries.begin(), tries.end()), tries.end());
  return tries;
}

uint32_t TIndexComparaison_::NumeroDeRang(int32_t rang) {
  PlacerEnAttente();
  return FListe.FindNThElement(rang);
}

// Returns 0 for an article that is not in the index. The last answer is remembered, so asking for
// ranks in list order costs one step each: after the article of rank 41, the next one gets 42
// without a search. Any change of the list makes the memory void through `Compteur`.
int32_t TIndexComparaison_::RangDeNumero(uint32_t numero) {
  PlacerEnAttente();
  if (FCacheNumero != 0 && FCacheCompteur == FListe.Compteur()) {
    if (numero == FCacheNumero) return FCacheRang;
    // A copy is advanced, so the remembered reference stays on its article when the next one is
    // not the one asked for.
    LeafNodeRef suivant = FCacheRef;
    if (suivant.Next() && suivant.Value() == numero) {
      FCacheRef = suivant;
      FCacheNumero = numero;
      return ++FCacheRang;
    }
  }
  if (FTable->Existe(numero)) {
    const void* contenu = Contenu(numero);
    const TypeModeIndexation mode = Mode(contenu);
    if (mode != modeNonIndexe) {
      LeafNodeRef ref = TrouverDansListe(numero, contenu, mode);
      if (ref.found) {
        FCacheNumero = numero;
        FCacheRef = ref;
        FCacheRang = FListe.Rang(ref);
        FCacheCompteur = FListe.Compteur();
        return FCacheRang;
      }
    }
  }
  FCacheNumero = 0;
  return 0;
}

std::vector<uint32_t> TIndexComparaison_::GetNumeros() {
  PlacerEnAttente();
  return FListe.GetItems();
}

int32_t TIndexComparaison_::GetNombre() {
  PlacerEnAttente();
  return FListe.Count();
}

// Position, reference, counter and number describe the same element together. A number of 0 means
// the walk is over, which is the case at once for an empty list.
void TIndexComparaison_::DebutParcours(TypePositionParcours& p) {
  PlacerEnAttente();
  p.Position = 1;
  p.Reference = FListe.FindNThElementNodeRef(1);
  p.Compteur = FListe.Compteur();
  p.Numero = FListe.Count() > 0 ? p.Reference.Value() : 0;
}

void TIndexComparaison_::SuivantParcours(TypePositionParcours& p) {
  PlacerEnAttente();
  if (p.Numero == 0) return;
  if (p.Compteur != FListe.Compteur()) {
    p.Compteur = FListe.Compteur();
    // The former rank is tried first, because a change further on leaves the current article where
    // it was and no search is then needed.
    LeafNodeRef ref = FListe.FindNThElementNodeRef(p.Position);
    if (ref.IsValid() && ref.Value() == p.Numero) {
      p.Reference = ref;
    } else {
      // The last article moved: the walk goes on after its new rank when it
      // lies further on, and ends when it went or lies before.
      const int32_t rang = RangDeNumero(p.Numero);
      // If the current article was at 5, a new rank of 9 makes the walk go on at 10; a rank of 3,
      // or 0 for an article gone, ends it.
      if (rang <= p.Position) {
        ++p.Position;
        p.Numero = 0;
        return;
      }
      p.Position = rang;
      p.Reference = FListe.FindNThElementNodeRef(rang);
    }
  }
  ++p.Position;
  // Advanced as a copy, so the walk keeps its reference when there is no next element.
  LeafNodeRef ref = p.Reference;
  if (p.Position > FListe.Count() || !ref.Next()) {
    p.Numero = 0;
    return;
  }
  p.Reference = ref;
  p.Numero = ref.Value();
}

// ---------------------------------------------------------------------------
// Verification

void TIndexComparaison_::VerifierSiDemande() {
  if (OptionsLibrairies.xi.verifindexes) VerifierTri();
}

// Comparing neighbours is enough to prove the whole order. It uses the comparer and not the
// abbreviations, so it also reveals an abbreviation that disagrees with the comparer.
void TIndexComparaison_::VerifierTri() {
  TerminerChargement();
  const std::vector<uint32_t> items = FListe.GetItems();
  for (size_t i = 1; i < items.size(); ++i) {
    const uint32_t a = items[i - 1], b = items[i];
    const void* ca = Contenu(a);
    const void* cb = Contenu(b);
    const int32_t c = FComparateur(ca, cb, 0);
    if (c > 0) throw Exception(SErreurTri);
    if (c != 0) continue;
    const TypeModeIndexation ma = Mode(ca), mb = Mode(cb);
    if (ma > mb) throw Exception(SErreurTriModeIndexation);
    if (ma == mb && ma == modeUnique) throw Exception(SErreurTriDoublon);
    if (ma == mb && ma == modeNonUnique && a >= b) throw Exception(SErreurTriNumeros);
  }
}

String TIndexComparaisonInterne_::ToString() const { return u"IndexReferencement : " + TIndexComparaison_::ToString(); }

// ---------------------------------------------------------------------------
// Helpers for callers

std::vector<uint32_t> TrierNumerosXi(TCustomXi& table, std::span<const uint32_t> numeros, TFiltreNumeroXi filtre,
                                     const TComparateurContenu_& comparateur, bool sansDoublons) {
  // Does the work of `TrierNumeros` without an index, with a filter and a comparer chosen by the
  // caller. An empty filter keeps all the live articles.
  std::vector<uint32_t> tries;
  tries.reserve(numeros.size());
  for (uint32_t n : numeros)
    if (table.Existe(n) && (!filtre || filtre(n, table.ContenuNumero(n)))) tries.push_back(n);
  TMergeSort<uint32_t>::Sort(std::span<uint32_t>(tries), [&](uint32_t a, uint32_t b) {
    if (const int32_t c = comparateur(table.ContenuNumero(a), table.ContenuNumero(b), 0)) return c;
    // Breaking ties by number gives a fixed order and puts the copies of one number side by side
    // for the removal below.
    return a < b ? -1 : (a > b ? 1 : 0);
  });
  if (sansDoublons) tries.erase(std::unique(tries.begin(), tries.end()), tries.end());
  return tries;
}

// Looks for an index whose first key fields are the ones given, in any order. For fields A and B,
// a key (B, A, C) suits but (A, C, B) does not. A unique index is preferred, then the first in
// hook order; the result is null when none fits or no field is given.
TIndexComparaison_* ChercherIndexCouvrant(TCustomXi& table, std::span<TInfoChamp* const> champs) {
  TIndexComparaison_* premier = nullptr;
  for (THookXi* h : table.Hooks()) {
    auto* index = dynamic_cast<TIndexComparaison_*>(h);
    // A filtered index is passed over because it may leave out articles that the caller expects to
    // find.
    if (!index || !index->EstSansFiltre()) continue;
    const std::vector<TInfoChamp*>& cle = index->Champs();
    if (cle.size() < champs.size() || champs.empty()) continue;
    const bool couvre = std::all_of(cle.begin(), cle.begin() + static_cast<ptrdiff_t>(champs.size()),
                                    [&](TInfoChamp* c) { return std::find(champs.begin(), champs.end(), c) != champs.end(); });
    if (!couvre) continue;
    if (index->EstUnique()) return index;
    if (!premier) premier = index;
  }
  return premier;
}

// The constructor fills the index and hooks it to the table, so it follows the table's changes as
// soon as this returns.
TIndexComparaisonInterne_* CreerIndexInterne(TCustomXi& table, TComparateurChamps comparateur) {
  return NewObject<TIndexComparaisonInterne_>(&table, std::move(comparateur));
}
