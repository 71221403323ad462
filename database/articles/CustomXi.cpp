/*
 * Keeps the articles of one table at numbered positions, hands numbers out and takes them back,
 * and undoes changes level by level. A number is the table's offset plus a position counted from
 * 1; within the extent, a position holds an article or is listed in FNumerosLibres. Additions,
 * modifications and deletions ask the hooks first, then call AvantModification, then touch the
 * data and tell the hooks. InitTrans only counts a level; the first change after it takes the
 * snapshot. The stamp in FMarque decides whether a level must copy, keep or free an article.
 */
#include "database/articles/CustomXi.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>

#include "application/settings/OptionsLibrairies.h"
#include "database/transactions/CollectionTransactionnelle.h"
#include "foundation/containers/AllocateurParBloc.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/types/InfosChamps.h"

// ---------------------------------------------------------------------------
// Offsets

namespace {
std::atomic<uint32_t> gCompteurDecalageXi{0};

// Gives each new table a different range of numbers unless the option turns offsets off. Starting
// from 0, the fixed sequence yields 11000, 12000 and so on; the random option starts between 11000
// and 109000 (10000 + 98 * 1000 + 1000) and then also climbs by 1000. Once the counter reaches
// 0x40000000, the sequence starts over.
uint32_t NouveauDecalageXi() {
  const TypeOptionDecalage option = OptionsLibrairies.xi.decalagenumeros;
  if (option == cDecalageAucun) return 0;
  uint32_t compteur = gCompteurDecalageXi.load();
  if (compteur == 0 || compteur >= 0x40000000u) {
    compteur = 10000;
    if (option == cDecalageAleatoire) {
      static std::mt19937 alea{std::random_device{}()};
      compteur += 1000u * static_cast<uint32_t>(std::uniform_int_distribution<int32_t>(0, 98)(alea));
    }
  }
  compteur += 1000;
  gCompteurDecalageXi.store(compteur);
  return compteur;
}
}  // namespace

// Affects only tables created from now on: a table copies its offset into FDecalage at
// construction and keeps it.
void ReinitialiserDecalagesXi() { gCompteurDecalageXi.store(0); }

namespace {
// Marks the table as in a change for the time of a scope.
class TChangementXi {
 public:
  // A counter rather than a flag, so that nested scopes keep the table marked until the outermost
  // one ends. The destructor lowers it when an exception leaves the scope too.
  explicit TChangementXi(int32_t& compteur) : FCompteur(compteur) { ++FCompteur; }
  TChangementXi(const TChangementXi&) = delete;
  TChangementXi& operator=(const TChangementXi&) = delete;
  ~TChangementXi() { --FCompteur; }

 private:
  int32_t& FCompteur;
};
}  // namespace

// ---------------------------------------------------------------------------
// Exceptions, states, levels

EExceptionArticleInexistant::EExceptionArticleInexistant(const TCustomXi* table, uint32_t numero)
    : Exception(table && OptionsLibrairies.debug ? table->NomClasse() + u" " + LoadResString(SArticleInexistant)
                                                 : LoadResString(SArticleInexistant)),
      FTable(table),
      FNumero(numero) {}

TEtatXi::TEtatXi() = default;
// TEtatXi and TInfosTransaction own each other through unique_ptr, so their destructors are
// defined here, where both types are complete. Destroying a level destroys the enclosing levels
// still chained in its saved state.
TEtatXi::~TEtatXi() = default;

TInfosTransaction::TInfosTransaction(std::unique_ptr<TEtatXi> sauvegarde, int32_t marqueBase)
    : FSauvegarde(std::move(sauvegarde)), FMarqueBase(marqueBase) {}
TInfosTransaction::~TInfosTransaction() = default;

// ---------------------------------------------------------------------------
// Creation and destruction

TCustomXi::TCustomXi(const TypeDescriptionArticle& description)
    : TObjetInterfacable(false), FDescription(description), FDecalage(NouveauDecalageXi()) {
  FAllocArticles = std::make_unique<TAllocateurRawObjects>(*description.Classe, 10, description.DestructeurNecessaire);
  FAllocBackups = std::make_unique<TAllocateurRawObjects>(*description.Classe, 5, description.DestructeurNecessaire);
  FAllocTmp = std::make_unique<TAllocateurParBloc>(description.TailleContenu, 1);
  FArticles = std::make_unique<TListeArticlesXi>();
  FNumerosLibres = std::make_unique<TEnsemble_Transactionnel>();
  FIndexCreation = NewObject<TIndexCreation_>(this);
  // The default article comes from the same allocator as the others but is not entered in
  // FArticles. Its number 0 marks it as no real article, and Lire and GetArticle fall back on it.
  FArticleDefaut = NouvelArticle();
  FArticleDefaut->FNumero = 0;
}

// The order matters: the rollback needs the lists and allocators still alive, and the hooks are
// let go before the articles they may refer to. Hooks leave in the reverse of their order of
// arrival.
TCustomXi::~TCustomXi() {
  // Normally done in AvantDestruction; a table destroyed without Free still
  // gives everything back.
  RollbackTout();
  // A hook still held counted goes at its holder's last release.
  if (FIndexCreation) FIndexCreation->LibererDesQuePossible();
  for (auto it = FHooks.rbegin(); it != FHooks.rend(); ++it) (*it)->LibererDesQuePossible();
  FHooks.clear();
  FNumerosLibres.reset();
  FArticles.reset();
  FAllocArticles.reset();  // ends every article's content
  FAllocBackups.reset();
  FAllocTmp.reset();
  FInfosChamps.reset();
}

void TCustomXi::AvantDestruction() {
  TObjetInterfacable::AvantDestruction();
  RollbackTout();
}

// Rollback merely lowers the pending count while that is above 0, so it is cleared first to reach
// the built level. It is cleared again on each turn because AffecterEtat brings back the count
// saved with the snapshot.
void TCustomXi::RollbackTout() {
  FNbTransEnAttente = 0;
  while (FInfosTransaction) {
    Rollback();
    FNbTransEnAttente = 0;
  }
}

String TCustomXi::NomClasse() const { return ClassNameOf(typeid(*this)); }

// ---------------------------------------------------------------------------
// Articles

TArticleXi_* TCustomXi::NouvelArticle() {
  auto* a = static_cast<TArticleXi_*>(FAllocArticles->AllouerObjet());
  // Records without managed fields are not constructed: they rely on the allocator handing out
  // zero-filled storage, which is their empty value.
  if (FDescription.ChampsGeres) {
    try {
      FDescription.Construire(ContenuArticle(a));
    } catch (...) {
      // The content was not built, so only the storage goes back; DetruireObjet is for articles
      // whose content exists.
      FAllocArticles->LibererElement(a);
      throw;
    }
  }
  return a;
}

void TCustomXi::LibererArticleAlloue(TArticleXi_* article) {
  if (!article) return;
  article->FMarque = -1;
  FAllocArticles->DetruireObjet(article);
}

// Highest position in use, counting the gaps: with articles at 1, 2 and 4 and position 3 free, 3 +
// 1 = 4. FArticles may be longer, since a deletion empties a slot without shortening the list.
int32_t TCustomXi::Etendue() const { return FNombre + FNumerosLibres->Count(); }

TArticleXi_* TCustomXi::ArticleEnPosition(int32_t position) const {
  if (position < 1 || position > FArticles->Count()) return nullptr;
  return FArticles->Article(position - 1);
}

// Steps back from the content to the header in front of it, so the pointer must lie inside an
// article of this table. A buffer from AllouerArticleTemporaire has no header and must not be
// passed.
uint32_t TCustomXi::NumeroDeContenu(const void* contenu) const {
  return reinterpret_cast<const TArticleXi_*>(static_cast<const unsigned char*>(contenu) - FDescription.PositionContenu)
      ->FNumero;
}

// An unknown number fills the buffer with the default article's content and returns false. For
// records with managed fields, Copier assigns, so the buffer must already hold a constructed
// content.
bool TCustomXi::Lire(uint32_t numero, void* tampon) const {
  const bool existe = Existe(numero);
  const TArticleXi_* a = existe ? FArticles->Article(static_cast<int32_t>(numero - FDecalage) - 1) : FArticleDefaut;
  FDescription.Copier(ContenuArticle(const_cast<TArticleXi_*>(a)), tampon);
  return existe;
}

// For an unknown number, mode 0 returns null, mode 1 throws, and other values return the default
// article, which is shared by the whole table.
TArticleXi_* TCustomXi::GetArticle(uint32_t numero, int32_t mode) const {
  if (Existe(numero)) return FArticles->Article(static_cast<int32_t>(numero - FDecalage) - 1);
  switch (mode) {
    case 0: return nullptr;
    case 1: throw EExceptionArticleInexistant(this, numero);
    default: return FArticleDefaut;
  }
}

std::vector<uint32_t> TCustomXi::GetNumeros() const {
  std::vector<uint32_t> numeros;
  numeros.reserve(static_cast<size_t>(FNombre));
  const int32_t etendue = Etendue();
  for (int32_t i = 0; i < etendue; ++i)
    if (FArticles->Article(i)) numeros.push_back(static_cast<uint32_t>(i + 1) + FDecalage);
  return numeros;
}

std::vector<uint32_t> TCustomXi::FiltrerNumerosExistants(std::span<const uint32_t> numeros) const {
  std::vector<uint32_t> existants;
  for (uint32_t n : numeros)
    if (Existe(n)) existants.push_back(n);
  return existants;
}

// The lowest free position is reused before the extent grows. With offset 11000 and articles at 1,
// 2 and 4, the next number is 11003; with no gap it would be 11005. Nothing is reserved: the
// answer holds until the next change.
uint32_t TCustomXi::ProchainNumero() const {
  if (FNumerosLibres->Count() > 0) return FNumerosLibres->GetVal(0) + FDecalage;
  return static_cast<uint32_t>(Etendue()) + 1 + FDecalage;
}

// Asks all the hooks, where AjouterContenu stops at the first refusal, so a caller can report the
// reasons together. It leaves FHookRefusant and FDernierStatut as they were.
std::vector<THookXi*> TCustomXi::HooksRefusantAjout(const void* contenu) {
  std::vector<THookXi*> refusants;
  const uint32_t numero = ProchainNumero();
  for (THookXi* h : FHooks)
    if (!h->AccepteAjout(numero, contenu)) refusants.push_back(h);
  return refusants;
}

void TCustomXi::AjouterHook(THookXi* hook) {
  if (hook) FHooks.push_back(hook);
}

// Removes the latest registration of the hook, as the same one may have been added twice. While
// another registration remains, the open levels keep their saved state for it.
void TCustomXi::RetirerHook(THookXi* hook) {
  auto it = std::find(FHooks.rbegin(), FHooks.rend(), hook);
  if (it == FHooks.rend()) return;
  FHookRetire = true;
  FHooks.erase(std::next(it).base());
  if (std::find(FHooks.begin(), FHooks.end(), hook) != FHooks.end()) return;
  // The open levels forget it: it is its caller's now, and another hook may
  // later get its address.
  for (TInfosTransaction* t = FInfosTransaction.get(); t; t = t->FSauvegarde->FInfosTransaction.get())
    for (TEtatXi::TypeHookSauve& h : t->FSauvegarde->FHooks)
      if (h.Hook == hook) {
        // Commit and Rollback skip an entry whose hook is null.
        h.Hook = nullptr;
        h.Sauvegarde.reset();
      }
}

TInfosChamps* TCustomXi::GetInfosChamps() {
  if (!FInfosChamps) FInfosChamps = InfosChampsDuType(FDescription.TypeInfo);
  return FInfosChamps.get();
}

RefPtr<ISerialisateurParametre> TCustomXi::SerialiseurContenu() {
  if (!FSerialiseurContenu) FSerialiseurContenu = SerialisateurDuType(FDescription.TypeInfo);
  return FSerialiseurContenu;
}

// Counts levels that took a snapshot, following each saved state to its enclosing level. Levels
// opened by InitTrans with no change since are not counted.
int32_t TCustomXi::NbNiveauxMaterialises() const {
  int32_t n = 0;
  for (const TInfosTransaction* t = FInfosTransaction.get(); t; t = t->FSauvegarde->FInfosTransaction.get()) ++n;
  return n;
}

int32_t TCustomXi::NombreCopiesSauvees() const { return FAllocBackups->NbElementsAlloues(); }
// Includes the default article and deleted articles that a level still holds for rollback: a table
// of 3 articles outside any transaction answers 4.
int32_t TCustomXi::NombreArticlesAlloues() const { return FAllocArticles->NbElementsAlloues(); }

// The buffer holds a content alone, without an article header. It is zeroed here, so a record
// without managed fields is already empty, and it must go back through LibererArticleTemporaire,
// which ends managed contents.
void* TCustomXi::AllouerArticleTemporaire(bool) {
  void* tampon = FAllocTmp->AllouerElement();
  std::memset(tampon, 0, static_cast<size_t>(FDescription.TailleContenu));
  if (FDescription.ChampsGeres) FDescription.Construire(tampon);
  return tampon;
}

void TCustomXi::LibererArticleTemporaire(void* tampon, bool) {
  if (!tampon) return;
  if (FDescription.ChampsGeres) FDescription.Detruire(tampon);
  FAllocTmp->LibererElement(tampon);
}

// ---------------------------------------------------------------------------
// Virtual operations with nothing to do here

void TCustomXi::InitialiserContenu(void*) {}
bool TCustomXi::ModificationAutorisee(uint32_t) { return true; }
bool TCustomXi::SuppressionAutorisee(uint32_t) { return true; }
bool TCustomXi::CreationAutorisee() { return true; }

bool TCustomXi::VerifierChamps(const void* contenu, std::span<TInfoChamp* const> champs, int32_t limite) {
  size_t n = champs.size();
  // A limit of 0 or less means no limit. The limit counts entries of the list, null ones included:
  // with 5 entries and a limit of 3, only the first 3 are looked at.
  if (limite > 0 && static_cast<size_t>(limite) < n) n = static_cast<size_t>(limite);
  for (size_t i = 0; i < n; ++i)
    if (champs[i] && !champs[i]->CheckValue(contenu)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Changes

uint32_t TCustomXi::Ajouter(const void* contenu) { return AjouterContenu(const_cast<void*>(contenu), false); }

uint32_t TCustomXi::AjouterEnDeplacant(void* contenu) { return AjouterContenu(contenu, true); }

// Returns 0 with status -2 and the refusing hook in FHookRefusant when an addition is refused; at
// that point nothing has changed and no level has been built.
uint32_t TCustomXi::AjouterContenu(void* contenu, bool deplacer) {
  FHookRefusant = nullptr;
  const uint32_t numero = ProchainNumero();
  for (THookXi* h : FHooks)
    if (!h->AccepteAjout(numero, contenu)) {
      FHookRefusant = h;
      FDernierStatut = -2;
      return 0;
    }
  // Must come before the first change: it takes the snapshot, which has to hold the free numbers,
  // list and count as they were. The number worked out above stays right, as taking a snapshot
  // moves no article.
  AvantModification();
  TChangementXi changement(FChangementsEnCours);
  if (FNumerosLibres->Count() > 0) FNumerosLibres->Delete(0);
  PlacerArticle(numero, contenu, deplacer);
  ++FNombre;
  for (THookXi* h : FHooks) h->ApresAjout(numero);
  FDernierStatut = 1;
  return numero;
}

// The rank shares its storage with FArticleSauve, so it replaces the null that InscrireArticle has
// just written there.
void TCustomXi::AjouterCree(TInfosTransaction& niveau, TArticleXi_* article) {
  article->FRangCrees = static_cast<intptr_t>(niveau.FCrees.size());
  niveau.FCrees.push_back(article);
}

void TCustomXi::RetirerCree(TInfosTransaction& niveau, TArticleXi_* article) {
  // The last one takes the place of the one that leaves.
  const auto rang = static_cast<size_t>(article->FRangCrees);
  // Guards against a rank that no longer designates this article. Removal costs the same for any
  // length: from [A, B, C], removing A gives [C, B] and C takes rank 0.
  if (rang >= niveau.FCrees.size() || niveau.FCrees[rang] != article) return;
  TArticleXi_* dernier = niveau.FCrees.back();
  niveau.FCrees[rang] = dernier;
  dernier->FRangCrees = static_cast<intptr_t>(rang);
  niveau.FCrees.pop_back();
}

void TCustomXi::PlacerArticle(uint32_t numero, void* contenu, bool deplacer) {
  TArticleXi_* a = NouvelArticle();
  if (deplacer && FDescription.Deplacer) FDescription.Deplacer(contenu, ContenuArticle(a));
  else FDescription.Copier(contenu, ContenuArticle(a));
  InscrireArticle(numero, a);
}

void TCustomXi::InscrireArticle(uint32_t numero, TArticleXi_* a) {
  a->FMarque = 0;
  a->FArticleSauve = nullptr;
  if (FInfosTransaction) {
    a->FMarque = FInfosTransaction->FMarqueBase + 1;
    AjouterCree(*FInfosTransaction, a);
  }
  a->FNumero = numero;
  const int32_t index = static_cast<int32_t>(numero - FDecalage) - 1;
  // A reused position already has its slot in the list, as does one above the extent that a
  // deletion emptied. Only a number just past the list's end is appended.
  if (index < FArticles->Count()) FArticles->Set(index, a);
  else FArticles->Add(a);
}

// Takes ownership of the article: a refusal or an exception from a hook or from AvantModification
// frees it, so the caller must not touch it after a 0 or a throw. The article must come from the
// table's own allocator.
uint32_t TCustomXi::AjouterArticlePrepare(TArticleXi_* article) {
  FHookRefusant = nullptr;
  const uint32_t numero = ProchainNumero();
  try {
    for (THookXi* h : FHooks)
      if (!h->AccepteAjout(numero, ContenuArticle(article))) {
        FHookRefusant = h;
        FDernierStatut = -2;
        LibererArticleAlloue(article);
        return 0;
      }
    AvantModification();
  } catch (...) {
    LibererArticleAlloue(article);
    throw;
  }
  TChangementXi changement(FChangementsEnCours);
  if (FNumerosLibres->Count() > 0) FNumerosLibres->Delete(0);
  InscrireArticle(numero, article);
  ++FNombre;
  for (THookXi* h : FHooks) h->ApresAjout(numero);
  FDernierStatut = 1;
  return numero;
}

// Statuses are -4 for an unknown number, -5 for a refusal and 0 for success. The hooks receive the
// current content next to the new one, which is why they are asked before SauverEtModifier
// overwrites it.
bool TCustomXi::Modifier(uint32_t numero, const void* contenu) {
  FHookRefusant = nullptr;
  if (!Existe(numero)) {
    FDernierStatut = -4;
    return false;
  }
  TArticleXi_* a = FArticles->Article(static_cast<int32_t>(numero - FDecalage) - 1);
  const void* actuel = ContenuArticle(a);
  for (THookXi* h : FHooks)
    if (!h->AccepteModification(numero, actuel, contenu)) {
      FHookRefusant = h;
      FDernierStatut = -5;
      return false;
    }
  AvantModification();
  TChangementXi changement(FChangementsEnCours);
  SauverEtModifier(a, contenu);
  for (THookXi* h : FHooks) h->ApresModification(numero);
  FDernierStatut = 0;
  return true;
}

void TCustomXi::SauverEtModifier(TArticleXi_* a, const void* contenu) {
  // Copies the former content at most once per level. At base 4, an article stamped 0 is copied
  // and becomes 6; a second change sees 6 and just overwrites. In a nested level of base 8, that 6
  // is foreign, so a new copy is made and the stamp becomes 10. Stamp 5 or 9 means created in the
  // level, with no former content to keep.
  if (TInfosTransaction* t = FInfosTransaction.get();
      t && a->FMarque != t->FMarqueBase + 1 && a->FMarque != t->FMarqueBase + 2) {
    auto* copie = static_cast<TArticleXi_*>(FAllocBackups->AllouerObjet());
    if (FDescription.ChampsGeres) FDescription.Construire(ContenuArticle(copie));
    copie->FMarque = a->FMarque;
    copie->FNumero = a->FNumero;
    copie->FArticleSauve = a;
    a->FMarque = t->FMarqueBase + 2;
    t->FAnciens.push_back(copie);
    FDescription.Copier(ContenuArticle(a), ContenuArticle(copie));
  }
  FDescription.Copier(contenu, ContenuArticle(a));
}

bool TCustomXi::Supprimer(uint32_t numero) { return SupprimerNumeros(std::span<const uint32_t>(&numero, 1)); }

// All or nothing: a single unknown number refuses the whole list with status -3 before anything is
// touched.
bool TCustomXi::SupprimerNumeros(std::span<const uint32_t> numeros) {
  FDernierStatut = 0;
  FHookRefusant = nullptr;
  for (uint32_t n : numeros)
    if (!Existe(n)) {
      FDernierStatut = -3;
      return false;
    }
  // A number named twice is deleted once: freeing its article twice would
  // hand the same storage out to two later articles.
  if (std::adjacent_find(numeros.begin(), numeros.end(), std::greater_equal<uint32_t>()) == numeros.end())
    return SupprimerNumerosValides(numeros);  // strictly increasing: no repeat
  std::vector<uint32_t> tries(numeros.begin(), numeros.end());
  std::sort(tries.begin(), tries.end());
  if (std::adjacent_find(tries.begin(), tries.end()) == tries.end()) return SupprimerNumerosValides(numeros);
  // Drops repeats but keeps the caller's order, which the hooks will see. For {7, 3, 7}, tries is
  // {3, 7, 7}; both 7s find index 1, the second is skipped, and uniques is {7, 3}.
  std::vector<bool> vus(tries.size(), false);
  std::vector<uint32_t> uniques;
  uniques.reserve(tries.size());
  for (uint32_t n : numeros) {
    const size_t i = static_cast<size_t>(std::lower_bound(tries.begin(), tries.end(), n) - tries.begin());
    if (vus[i]) continue;
    vus[i] = true;
    uniques.push_back(n);
  }
  return SupprimerNumerosValides(uniques);
}

bool TCustomXi::SupprimerNumerosValides(std::span<const uint32_t> numeros) {
  // An empty list succeeds without calling AvantModification, so it does not build a pending
  // level.
  if (numeros.empty()) return true;
  for (THookXi* h : FHooks)
    if (!h->AccepteSuppression(numeros)) {
      // Nothing deleted: the caller must not journal nor signal a deletion.
      FHookRefusant = h;
      FDernierStatut = -6;
      return false;
    }
  AvantModification();
  // The hooks can still read the contents here; after the loop the articles are out of the list
  // and may be freed.
  for (THookXi* h : FHooks) h->AvantSuppression(numeros);
  const int32_t k = FNombre;
  for (uint32_t c : numeros) {
    // The top article, worked out afresh with the free positions of now.
    const uint32_t haut = FIndexCreation->NumeroDeRang(k);
    const int32_t position = static_cast<int32_t>(c - FDecalage);
    if (c == haut) {
      // The extent shrinks down to the article below the top.
      const uint32_t dessous = k > 1 ? FIndexCreation->NumeroDeRang(k - 1) : 0;
      const uint32_t s = dessous ? dessous - FDecalage : 0;
      // With articles at 1, 2 and 4 and position 3 free, deleting 4 gives s = 2, so 3 leaves the
      // free list and the extent falls from 4 to 2. Deleting the only article gives s = 0 and
      // empties the free list.
      while (FNumerosLibres->Count() > 0 && FNumerosLibres->GetVal(FNumerosLibres->Count() - 1) > s)
        FNumerosLibres->Delete(FNumerosLibres->Count() - 1);
    } else {
      FNumerosLibres->Add(static_cast<uint32_t>(position));
    }
    TArticleXi_* a = FArticles->Article(position - 1);
    FArticles->Set(position - 1, nullptr);
    LibererArticle(a, FInfosTransaction.get());
  }
  for (THookXi* h : FHooks) h->ApresSuppression(numeros);
  // Lowered only after the loop, because NumeroDeRang rejects ranks above FNombre and the loop
  // asks for rank k. The ApresSuppression hooks therefore run with the old count.
  FNombre -= static_cast<int32_t>(numeros.size());
  return true;
}

// An article created in this very level can go at once, since undoing the level would remove it
// anyway. One that existed before is kept in FSupprimes, as the rollback has to bring it back with
// its content.
void TCustomXi::LibererArticle(TArticleXi_* article, TInfosTransaction* niveau) {
  if (!niveau) {
    LibererArticleAlloue(article);
  } else if (article->FMarque == niveau->FMarqueBase + 1) {
    RetirerCree(*niveau, article);
    LibererArticleAlloue(article);
  } else {
    niveau->FSupprimes.push_back(article);
  }
}

// Does nothing unless the table is empty, outside a transaction and given a positive count;
// FinChargement then does nothing either, so the two calls can stay paired.
void TCustomXi::DebutChargement(int32_t nombre) {
  if (FEnChargement || FNombre != 0 || EnTransaction() || nombre <= 0) return;
  FArticles->Reserver(nombre);
  FEnChargement = true;
  for (THookXi* h : FHooks) h->DebutChargement(nombre);
}

void TCustomXi::FinChargement() {
  if (!FEnChargement) return;
  FEnChargement = false;
  for (THookXi* h : FHooks) h->FinChargement();
}

// The hooks are told of the emptying, not asked to accept it, and they hear of it while the
// articles are still in place.
void TCustomXi::Vider() {
  AvantModification();
  for (THookXi* h : FHooks) h->SurVidage();
  if (TInfosTransaction* t = FInfosTransaction.get()) {
    // The loop below frees these articles, so the list is dropped whole rather than shortened one
    // by one. The default article is not in FArticles and survives this branch.
    t->FCrees.clear();
    const int32_t etendue = Etendue();
    for (int32_t i = 0; i < etendue; ++i)
      if (TArticleXi_* a = FArticles->Article(i)) {
        if (a->FMarque == t->FMarqueBase + 1) LibererArticleAlloue(a);
        else t->FSupprimes.push_back(a);
      }
  } else if (FAllocArticles->NbElementsAlloues() == 1) {
    // Nothing but the default article (a table emptied again, as every read
    // does): a new one in its place, without giving the block back only to
    // take a new one.
    LibererArticleAlloue(FArticleDefaut);
    FArticleDefaut = NouvelArticle();
    FArticleDefaut->FNumero = 0;
  } else {
    // Every article at once; the default article was among them.
    FAllocArticles->Clear();
    FArticleDefaut = NouvelArticle();
    FArticleDefaut->FNumero = 0;
  }
  // Cleared only now, because the extent used above counts the free numbers. Both lists opened a
  // level of their own in MaterialiserTransaction, so their rollback restores them.
  FNumerosLibres->Clear();
  FArticles->Clear();
  FNombre = 0;
}

// ---------------------------------------------------------------------------
// Transactions

TCustomXi* TCustomXi::InitTrans() {
  // Costs nothing until a change is made: a level opened and closed without one only raises and
  // lowers this count.
  ++FNbTransEnAttente;
  return this;
}

void TCustomXi::AvantModification() {
  if (FNbTransEnAttente > 0) MaterialiserTransaction();
}

std::unique_ptr<TEtatXi> TCustomXi::NouvelEtat() const { return std::make_unique<TEtatXi>(); }

// AffecterEtat must give back what is recorded here. The pending count is saved after its own
// level was taken off it, so it tells how many outer levels share the snapshot.
void TCustomXi::SauverEtat(TEtatXi& etat) const {
  etat.FNbTransEnAttente = FNbTransEnAttente;
  etat.FNombre = FNombre;
}

void TCustomXi::AffecterEtat(TEtatXi& etat) {
  FInfosTransaction = std::move(etat.FInfosTransaction);
  FNbTransEnAttente = etat.FNbTransEnAttente;
  FNombre = etat.FNombre;
}

// Turns all the pending levels into one snapshot. After three InitTrans, the first change saves a
// count of 2 and uses base 4; a level nested in it uses base 8. The step of 4 keeps the stamps
// base + 1 and base + 2 distinct between levels.
void TCustomXi::MaterialiserTransaction() {
  --FNbTransEnAttente;
  std::unique_ptr<TEtatXi> etat = NouvelEtat();
  SauverEtat(*etat);
  etat->FHooks.reserve(FHooks.size());
  for (THookXi* h : FHooks) etat->FHooks.push_back({h, h->InitTrans()});
  FNumerosLibres->InitTrans();
  FArticles->InitTrans();
  const int32_t marque = FInfosTransaction ? FInfosTransaction->FMarqueBase + 4 : 4;
  etat->FInfosTransaction = std::move(FInfosTransaction);
  FInfosTransaction = std::make_unique<TInfosTransaction>(std::move(etat), marque);
  FNbTransEnAttente = 0;
}

// Ends the innermost level. With three InitTrans and a change, the first two commits only lower
// the saved count from 2 to 0, and the third validates the changes. A level still pending has
// nothing to validate.
void TCustomXi::Commit() {
  if (FNbTransEnAttente > 0) {
    --FNbTransEnAttente;
    return;
  }
  if (!FInfosTransaction) throw EInvalidOperation(SAucuneTransactionOuverte);
  TEtatXi& etat = *FInfosTransaction->FSauvegarde;
  if (etat.FNbTransEnAttente > 0) {
    // The level shared its snapshot with enclosing ones: its changes are theirs now.
    --etat.FNbTransEnAttente;
    return;
  }
  std::unique_ptr<TInfosTransaction> niveau = std::move(FInfosTransaction);
  FInfosTransaction = std::move(etat.FInfosTransaction);
  Valider(*niveau, FInfosTransaction.get());
  FNumerosLibres->Commit();
  FArticles->Commit();
  for (TEtatXi::TypeHookSauve& h : etat.FHooks)
    if (h.Hook) h.Hook->Commit(h.Sauvegarde.get());
}

// Undoes the whole snapshot even when several levels share it: after three InitTrans and a change,
// the data comes back and AffecterEtat sets the pending count to 2, leaving the two outer levels
// open and unchanged.
void TCustomXi::Rollback() {
  if (FNbTransEnAttente > 0) {
    --FNbTransEnAttente;
    return;
  }
  if (!FInfosTransaction) throw EInvalidOperation(SAucuneTransactionOuverte);
  TChangementXi changement(FChangementsEnCours);
  std::unique_ptr<TInfosTransaction> niveau = std::move(FInfosTransaction);
  TEtatXi& etat = *niveau->FSauvegarde;
  // Works through the article pointers held by the level, so it does not depend on FArticles,
  // which is rolled back last.
  Annuler(*niveau);
  // Only the hooks that were there when the level began have a level to undo.
  for (TEtatXi::TypeHookSauve& h : etat.FHooks)
    if (h.Hook) h.Hook->Rollback(h.Sauvegarde.get());
  FNumerosLibres->Rollback();
  AffecterEtat(etat);
  FArticles->Rollback();
}

// The copies go first because they give articles back their former stamp, and LibererArticle reads
// it to decide between freeing a deleted article and passing it to the enclosing level.
void TCustomXi::Valider(TInfosTransaction& niveau, TInfosTransaction* englobant) {
  for (TArticleXi_* copie : niveau.FAnciens) {
    TArticleXi_* a = copie->FArticleSauve;
    a->FMarque = copie->FMarque;
    // The enclosing level needs only its own oldest content. With its base at 4, a stamp of 5 or 6
    // means it created the article or already has a copy, so this one is dropped; a stamp of 0
    // hands it the copy and the article becomes 6.
    if (!englobant || a->FMarque == englobant->FMarqueBase + 1 || a->FMarque == englobant->FMarqueBase + 2) {
      FAllocBackups->DetruireObjet(copie);
    } else {
      englobant->FAnciens.push_back(copie);
      a->FMarque = englobant->FMarqueBase + 2;
    }
  }
  for (TArticleXi_* a : niveau.FSupprimes) LibererArticle(a, englobant);
  for (TArticleXi_* a : niveau.FCrees) {
    if (englobant) {
      // The article now counts as created by the enclosing level, and AjouterCree gives it a new
      // rank, the old one being a place in the list about to be cleared.
      a->FMarque = englobant->FMarqueBase + 1;
      AjouterCree(*englobant, a);
    } else {
      a->FMarque = -2;
    }
  }
  niveau.FAnciens.clear();
  niveau.FSupprimes.clear();
  niveau.FCrees.clear();
}

// An article both modified and deleted in the level stands in two lists, so the hooks hear of it
// twice; ApresRestauration has to accept that.
void TCustomXi::Annuler(TInfosTransaction& niveau) {
  for (TArticleXi_* copie : niveau.FAnciens) {
    TArticleXi_* a = copie->FArticleSauve;
    FDescription.Copier(ContenuArticle(copie), ContenuArticle(a));
    a->FMarque = copie->FMarque;
    FAllocBackups->DetruireObjet(copie);
    for (THookXi* h : FHooks) h->ApresRestauration(a->FNumero, ContenuArticle(a));
  }
  // None of these has a copy in FAnciens, since an article created in the level is changed without
  // saving.
  for (TArticleXi_* a : niveau.FCrees) LibererArticleAlloue(a);
  // Deleted articles were never freed: the article list's rollback puts them
  // back. Their numbers may have served other articles meanwhile: the hooks
  // hear of them too.
  for (TArticleXi_* a : niveau.FSupprimes)
    for (THookXi* h : FHooks) h->ApresRestauration(a->FNumero, ContenuArticle(a));
  niveau.FAnciens.clear();
  niveau.FCrees.clear();
  niveau.FSupprimes.clear();
}

// ---------------------------------------------------------------------------
// Enumeration

TEnumerableNumerosXi::TIterateurNumerosXi::TIterateurNumerosXi(const TCustomXi* table, int32_t position)
    : FTable(table), FPosition(position) {
  Avancer();
}

// Skips free positions and stops at the extent + 1, the position end() gives. With articles at 1,
// 2 and 4 the positions are 1, 2, 4, then 5. The extent is read again at each step but end() fixes
// it when called, so the table must not change during a loop.
void TEnumerableNumerosXi::TIterateurNumerosXi::Avancer() {
  const int32_t etendue = FTable->Etendue();
  while (FPosition <= etendue && !FTable->FArticles->Article(FPosition - 1)) ++FPosition;
  if (FPosition > etendue) FPosition = etendue + 1;
}

uint32_t TEnumerableNumerosXi::TIterateurNumerosXi::operator*() const {
  return static_cast<uint32_t>(FPosition) + FTable->FDecalage;
}

TEnumerableNumerosXi::TIterateurNumerosXi& TEnumerableNumerosXi::TIterateurNumerosXi::operator++() {
  ++FPosition;
  Avancer();
  return *this;
}

TEnumerableNumerosXi::TIterateurNumerosXi TEnumerableNumerosXi::begin() const { return {FTable, 1}; }
TEnumerableNumerosXi::TIterateurNumerosXi TEnumerableNumerosXi::end() const {
  return {FTable, FTable->Etendue() + 1};
}

// ---------------------------------------------------------------------------
// TIndexCreation_

uint32_t TIndexCreation_::NumeroDeRang(int32_t rang) {
  const TCustomXi& t = *FTable;
  if (rang <= 0 || rang > t.FNombre) return 0;
  const TEnsemble_Transactionnel& libres = *t.FNumerosLibres;
  const int32_t nbLibres = libres.Count();
  const auto n = static_cast<uint32_t>(rang);
  if (nbLibres == 0) return n + t.FDecalage;
  // From the last free position up, all the gaps lie below: with position 3 free, rank 3 is
  // position 3 + 1 = 4.
  if (n >= libres.GetVal(nbLibres - 1)) return n + static_cast<uint32_t>(nbLibres) + t.FDecalage;
  // Each free position at or below the current guess pushes it up by one. With 2 and 3 free, rank
  // 2 goes from 2 to 3 to 4.
  uint32_t position = n;
  if (nbLibres <= 7) {
    for (int32_t i = 0; i < nbLibres; ++i) {
      if (position < libres.GetVal(i)) break;
      ++position;
    }
  } else {
    // The i-th free position (from 0) lies below the answer when free[i] - i <= n.
    int32_t bas = 0, haut = nbLibres;
    // Free positions rise strictly, so free[i] - i does not decrease and can be searched by
    // halves. Entries before bas satisfy the test, those from haut on do not, and bas ends as the
    // number of gaps to add.
    while (bas < haut) {
      const int32_t milieu = bas + (haut - bas) / 2;
      if (libres.GetVal(milieu) - static_cast<uint32_t>(milieu) <= n) bas = milieu + 1;
      else haut = milieu;
    }
    position = n + static_cast<uint32_t>(bas);
  }
  return position + t.FDecalage;
}

// The inverse of NumeroDeRang: position 4 with 3 free has one gap below it, so its rank is 3. An
// unknown number gives 0.
int32_t TIndexCreation_::RangDeNumero(uint32_t numero) {
  const TCustomXi& t = *FTable;
  if (!t.Existe(numero)) return 0;
  const uint32_t position = numero - t.FDecalage;
  return static_cast<int32_t>(position) - t.FNumerosLibres->NombreInferieurs(position);
}

void TIndexCreation_::DebutParcours(TypePositionParcours& p) {
  p.Position = 1;
  p.Reference = {};
  p.Compteur = -1;
  p.Numero = NumeroDeRang(1);
}

// Works the number out again from the rank, and gives 0 once the rank passes the last article,
// which marks the end.
void TIndexCreation_::SuivantParcours(TypePositionParcours& p) {
  ++p.Position;
  p.Numero = NumeroDeRang(p.Position);
}

std::vector<uint32_t> TIndexCreation_::GetNumeros() { return FTable->GetNumeros(); }

int32_t TIndexCreation_::GetNombre() { return FTable->GetNombre(); }
