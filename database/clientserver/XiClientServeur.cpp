/*
 * Adds idents, reference integrity and enciphered fields to an indexed table of articles.
 * CreerArticle, ModifierArticle and SupprimerArticles first run their checks, which throw, then
 * pass the work to FPersistance if there is one, or else apply it through the TCustomXi base.
 * Idents are translated to numbers and back through an index on the Ident field, and without that
 * index the ident functions answer 0. The table owns its outgoing references in FReferences and
 * keeps raw pointers to incoming ones in FReferencesEntrantes; changes consult the first list,
 * deletions the second. ApresConstruction must prepare the comparers before it builds the ident
 * index.
 */
#include "database/clientserver/XiClientServeur.h"

#include <algorithm>
#include <cstring>

#include "application/settings/OptionsLibrairies.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "database/clientserver/Referencement.h"
#include "database/indexes/IndexComparaison.h"
#include "serialisation/types/ComparateurChamps.h"
#include "serialisation/types/InfosChamps.h"

// ---------------------------------------------------------------------------
// Exceptions

EExceptionCreationImpossible::EExceptionCreationImpossible(const TCustomXi* table)
    : EOperationImpossibleCS(table && OptionsLibrairies.debug
                                 ? LoadResString(SCreationArticleImpossible) + u"\n\r" + table->NomClasse()
                                 : LoadResString(SCreationArticleImpossible)) {}

namespace {
// The references are named only in debug mode; otherwise the text is the bare message.
String TexteReferencementInvalide(const TReferencements& references) {
  String texte = LoadResString(SErreurReferencement);
  if (!OptionsLibrairies.debug) return texte;
  texte += u" :";
  for (size_t i = 0; i < references.size(); ++i) texte += (i ? u", " : u" ") + references[i]->ToString();
  return texte;
}

String TexteSuppressionReferencee(TXiClientServeur_* table, uint32_t numero, const TReferencements& references,
                                  TReferencements& designantes) {
  String texte = LoadResString(SSuppressionArticleReference);
  if (!OptionsLibrairies.debug || references.empty()) return texte;
  texte += u" :";
  bool premier = true;
  // Only references through which some article really designates this one are named and put in
  // `designantes`. Outside debug mode the early return above leaves that list empty.
  for (TReferencement* r : references) {
    const std::vector<uint32_t> numeros = r->ListeNumerosReferencant(table, numero, true);
    if (numeros.empty()) continue;
    designantes.push_back(r);
    texte += (premier ? u" " : u", ") + r->ToStringAvecNumeros(numeros);
    premier = false;
  }
  return texte;
}
}  // namespace

// The base class is initialised before the member, so the text is built from `references` before
// they are moved away.
EExceptionReferencementInvalide::EExceptionReferencementInvalide(TReferencements references)
    : EOperationImpossibleCS(TexteReferencementInvalide(references)), FReferencements(std::move(references)) {}

EExceptionReferencementArticleSurSuppression::EExceptionReferencementArticleSurSuppression(
    TXiClientServeur_* table, uint32_t numero, const TReferencements& references)
    : EOperationImpossibleCS(LoadResString(SSuppressionArticleReference)), FTable(table), FNumeroArticle(numero) {
  // Set in the body because the function also fills FReferencements, which does not exist yet
  // while the base class is being built.
  SetMessage(TexteSuppressionReferencee(table, numero, references, FReferencements));
}

const std::vector<TXiClientServeur_*>& TAssocParGenreValeurEtTable::Tables(const TTypeInfo* genre) const {
  // A static list, because the method returns a reference that must stay valid for a genre with no
  // tables.
  static const std::vector<TXiClientServeur_*> aucune;
  auto it = FAssoc.find(genre);
  return it == FAssoc.end() ? aucune : it->second;
}

// ---------------------------------------------------------------------------
// The comparer of enciphered strings with the table's cipher

namespace {
class TComparateurChaineChiffreeXi : public TComparateurChaineChiffree_ {
  NV_CLASSE(TComparateurChaineChiffreeXi, TComparateurChaineChiffree_);

 public:
  TComparateurChaineChiffreeXi(TXiClientServeur_* table, TypeSensibiliteDonnees niveau)
      : FTable(table), FNiveau(niveau) {}
  // The cipher is asked of the table at each call and not kept here, so the comparer follows the
  // cipher the table has at that moment.
  RefPtr<IChiffreur> GetChiffreurComparaison() override { return FTable->GetChiffreur(FNiveau); }

 private:
  TXiClientServeur_* FTable;  // the table owns the descriptors that hold this comparer
  TypeSensibiliteDonnees FNiveau;
};
}  // namespace

// ---------------------------------------------------------------------------
// Creation

TXiClientServeur_::TXiClientServeur_(const TypeDescriptionArticle& description) : TAvecInterfaces(description) {}

TXiClientServeur_::~TXiClientServeur_() {
  LibererArticleTemporaire(FSondeIdent, true);
  // This loop and the next let two linked tables be destroyed in either order. If the owner goes
  // first, its references are withdrawn from the targets; if the target goes first, the references
  // of other tables forget it. References of this table to itself need neither, since both lists
  // end with it.
  for (const std::unique_ptr<TReferencement>& r : FReferences)
    for (TXiClientServeur_* cible : r->TablesCibles())
      if (cible && cible != this) cible->RetirerReferencementEntrant(r.get());
  for (TReferencement* r : FReferencesEntrantes)
    if (r->Owner() != this) r->OublierTable(this);
}

void TXiClientServeur_::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  TInfoChamp* ident = InfosChamps().GetInfoChamp(u"Ident");
  // The field counts as an ident only if it is a uint32_t without a parent field; another type
  // under the same name leaves the table without idents.
  if (ident && ident->GetTypeInfo() == TypeInfo<uint32_t>() && !ident->Parent()) {
    FChampIdent = ident;
    FPositionIdent = ident->Offset();
  }
  FDernierIdent = 0;
  // The comparers first: indexes take their fields' comparers when built.
  PreparerChiffrements();
  if (FChampIdent) {
    // Mode 1 gives a unique index and mode 2 one that admits duplicates. Any other mode gives
    // none, which switches idents off even though the field exists.
    switch (ModeIndexIdent()) {
      case 1: FIndexIdent = CreerIndexIdent(true); break;
      case 2: FIndexIdent = CreerIndexIdent(false); break;
      default: break;
    }
  }
  FIdentsAbreges = FIndexIdent && FIndexIdent->AbregeEstCardinal(FPositionIdent);
  // Guessing a number from an ident needs a unique index, so that one article at most bears the
  // ident, and an unfiltered one, so that an existing article is also in the index.
  FNumeroDevinable = FIdentsAbreges && FIndexIdent->EstUnique() && FIndexIdent->EstSansFiltre();
}

void TXiClientServeur_::PreparerChiffrements() {
  RefPtr<IComparateurNonType> normal, sensible;
  for (TInfoChamp* champ : InfosChamps().GetListeChamps()) {
    // A comparer already set on the field is kept. The others share one object per sensitivity
    // level, created when the first such field is met.
    if (champ->Comparateur()) continue;
    if (champ->GetTypeInfo() == TypeInfo<TypeChaineChiffree>()) {
      if (!normal) normal = RefPtr<IComparateurNonType>(NewObject<TComparateurChaineChiffreeXi>(this, SD_Normale));
      champ->SetComparateur(normal);
    } else if (champ->GetTypeInfo() == TypeInfo<TypeChaineChiffreeSensible>()) {
      if (!sensible)
        sensible = RefPtr<IComparateurNonType>(NewObject<TComparateurChaineChiffreeXi>(this, SD_Sensible));
      champ->SetComparateur(sensible);
    }
  }
}

TIndexComparaison_* TXiClientServeur_::CreerIndexIdent(bool unique) {
  TInfoChamp* champs[] = {FChampIdent};
  return NewObject<TIndexComparaison_>(this, TComparateurChamps::CreerDepuisInfosChamps(champs),
                                       ProcModeIndex(unique));
}

// ---------------------------------------------------------------------------
// State

std::unique_ptr<TEtatXi> TXiClientServeur_::NouvelEtat() const { return std::make_unique<TEtatXiClientServeur>(); }

void TXiClientServeur_::SauverEtat(TEtatXi& etat) const {
  TAvecInterfaces::SauverEtat(etat);
  // While an article is being added, its ident is already counted but not yet confirmed, so the
  // state keeps the one before. If 42 is being given out, 41 is saved. `etat` must come from
  // NouvelEtat for the cast to hold.
  static_cast<TEtatXiClientServeur&>(etat).FDernierIdent = FIdentEnCours ? FDernierIdent - 1 : FDernierIdent;
}

void TXiClientServeur_::AffecterEtat(TEtatXi& etat) {
  TAvecInterfaces::AffecterEtat(etat);
  FDernierIdent = static_cast<TEtatXiClientServeur&>(etat).FDernierIdent;
}

// ---------------------------------------------------------------------------
// Idents

uint32_t TXiClientServeur_::IdentArticle(const void* article) const {
  if (!FIndexIdent) return 0;
  uint32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(article) + FPositionIdent, sizeof v);
  return v;
}

// Does nothing without an ident index, so callers need not test for one.
void TXiClientServeur_::AffecterIdent(void* article, uint32_t ident) const {
  if (FIndexIdent) std::memcpy(static_cast<unsigned char*>(article) + FPositionIdent, &ident, sizeof ident);
}

uint32_t TXiClientServeur_::NumeroDIdent(uint32_t ident) {
  if (!FIndexIdent) return 0;
  // Idents mostly follow numbers at a constant distance (articles created, or
  // read, in ident order): the number at the last distance found is tried
  // first, and taken when the index says it bears the ident, which no other
  // article can bear in a unique index.
  const bool devinable = FNumeroDevinable && !EnChangement() && !HookRetire();
  if (devinable) {
    // The sum relies on unsigned wrap-around when numbers are smaller than idents. If ident 10 was
    // found at number 4, the distance is 4 - 10 modulo 2^32, and ident 11 gives 5.
    const uint32_t devine = ident + FEcartIdentNumero;
    if (Existe(devine) && FIndexIdent->AbregeDeNumero(devine) == ident) return devine;
  }
  // The probe is allocated at the first search and kept until the destructor; each search
  // overwrites its ident.
  if (!FSondeIdent) FSondeIdent = AllouerArticleTemporaire(true);
  AffecterIdent(FSondeIdent, ident);
  const uint32_t numero = FIndexIdent->Chercher(FSondeIdent, 0);
  // The distance is learnt only from a successful search, so an unknown ident does not spoil the
  // next guess.
  if (numero && devinable) FEcartIdentNumero = numero - ident;
  return numero;
}

uint32_t TXiClientServeur_::IdentDeNumero(uint32_t numero) const {
  if (!FIndexIdent || !Existe(numero)) return 0;
  // The index's copy is good while it hears of every change and none is under way.
  if (FIdentsAbreges && !EnChangement() && !HookRetire())
    return static_cast<uint32_t>(FIndexIdent->AbregeDeNumero(numero));
  // During a change, or when the index does not hold the ident itself, the article's own bytes are
  // read.
  return IdentArticle(ContenuNumero(numero));
}

uint32_t TXiClientServeur_::NumeroDIdentObligatoire(uint32_t ident) {
  // 0 means no article and passes through unchanged; only a nonzero ident that leads nowhere is an
  // error.
  if (ident == 0) return 0;
  const uint32_t numero = NumeroDIdent(ident);
  if (numero == 0) throw EExceptionArticleInexistant(this, ident);
  return numero;
}

uint32_t TXiClientServeur_::IdentDeNumeroObligatoire(uint32_t numero) const {
  if (numero == 0) return 0;
  const uint32_t ident = IdentDeNumero(numero);
  if (ident == 0) throw EExceptionArticleInexistant(this, numero);
  return ident;
}

// ---------------------------------------------------------------------------
// Guarded changes

void TXiClientServeur_::VerifierCreation(const void* article) {
  // A new article has no former values to compare with, so every reference is checked, unlike in
  // VerifierModification.
  TReferencements invalides = ReferencesInvalides(article);
  if (!invalides.empty()) throw EExceptionReferencementInvalide(std::move(invalides));
}

uint32_t TXiClientServeur_::CreerArticle(void* article) {
  VerifierCreation(article);
  // With a persistence, creation is left to it entirely, including the choice of the ident. The
  // reference check has already been done at this point.
  if (FPersistance) return FPersistance->Creer(article);
  const uint32_t numero = FIndexIdent ? AjouterAvecProchainIdent(article) : TCustomXi::Ajouter(article);
  if (numero == 0) throw EExceptionCreationImpossible(this);
  return numero;
}

// The ident has to be in the article before the base adds it, since the ident index reads it from
// there. It is therefore taken first and given back if the add throws or answers 0: after a failed
// 42, the next article gets 42 again.
uint32_t TXiClientServeur_::AjouterAvecProchainIdent(void* article) {
  AffecterIdent(article, ProchainIdent());
  FIdentEnCours = true;
  uint32_t numero = 0;
  try {
    numero = TCustomXi::Ajouter(article);
  } catch (...) {
    // The flag is lowered before the exception goes on; left up, SauverEtat would save an ident
    // one too low.
    FIdentEnCours = false;
    --FDernierIdent;
    throw;
  }
  FIdentEnCours = false;
  if (numero == 0) --FDernierIdent;
  return numero;
}

void TXiClientServeur_::VerifierModification(uint32_t numero, const void* article) {
  if (!Existe(numero)) throw EExceptionArticleInexistant(this, numero);
  const void* actuel = ContenuNumero(numero);
  TReferencements invalides;
  // Only references whose value changes are checked, so an article can still be edited when an
  // untouched reference no longer designates anything.
  for (const std::unique_ptr<TReferencement>& r : FReferences)
    if (!r->MemeValeur(article, actuel) && !r->EstValide(article)) invalides.push_back(r.get());
  if (!invalides.empty()) throw EExceptionReferencementInvalide(std::move(invalides));
  if (IdentArticle(article) != IdentArticle(actuel)) throw EExceptionModificationIdent();
}

bool TXiClientServeur_::ModifierArticle(uint32_t numero, const void* article) {
  VerifierModification(numero, article);
  if (FPersistance) {
    FPersistance->Modifier(numero, article);
    return true;
  }
  // Changed references are admitted if valid, but IdentModifiable is left out, so the ident stays
  // fixed. The method answers true or throws.
  TypeOptionsModification options{ReferencesModifiables};
  if (!ModifierSiPossible(numero, article, options)) throw EExceptionModificationImpossible();
  return true;
}

void TXiClientServeur_::SupprimerArticles(std::span<const uint32_t> numeros) {
  // The check comes before any deletion, so a refused batch leaves the table as it was.
  VerifierSuppression(numeros);
  if (FPersistance) {
    FPersistance->Supprimer(numeros);
    return;
  }
  // A number that designates nothing is reported, not passed over.
  if (!TCustomXi::SupprimerNumeros(numeros))
    for (uint32_t n : numeros)
      if (!Existe(n)) throw EExceptionArticleInexistant(this, n);
}

bool TXiClientServeur_::PeutModifier(uint32_t numero, const void* article, TypeOptionsModification options) {
  // A missing number is not refused here; the base's Modifier, called next by ModifierSiPossible,
  // gives the answer.
  if (!Existe(numero)) return true;
  const void* actuel = ContenuNumero(numero);
  for (const std::unique_ptr<TReferencement>& r : FReferences)
    if (!r->MemeValeur(article, actuel) && !(options.Contains(ReferencesModifiables) && r->EstValide(article)))
      return false;
  if (!options.Contains(IdentModifiable) && IdentArticle(actuel) != IdentArticle(article)) return false;
  return true;
}

bool TXiClientServeur_::ModifierSiPossible(uint32_t numero, const void* article, TypeOptionsModification options) {
  if (!PeutModifier(numero, article, options)) return false;
  // The base class is named because this class's own Modifier calls ModifierSiPossible, and an
  // unqualified call would never end.
  return TCustomXi::Modifier(numero, article);
}

bool TXiClientServeur_::Modifier(uint32_t numero, const void* contenu) {
  // With no options, a direct Modifier may change neither a reference nor the ident;
  // ModifierArticle is the way to change references.
  return ModifierSiPossible(numero, contenu, TypeOptionsModification{});
}

bool TXiClientServeur_::VerifierChamps(const void* contenu, std::span<TInfoChamp* const> champs, int32_t limite) {
  if (!TAvecInterfaces::VerifierChamps(contenu, champs, limite)) return false;
  size_t d = champs.size();
  // A positive `limite` keeps only the first fields: of three fields with limit 2, the third is
  // ignored. Zero, a negative value or a larger one keeps them all.
  if (limite > 0 && static_cast<size_t>(limite) < d) d = static_cast<size_t>(limite);
  const std::span<TInfoChamp* const> retenus = champs.first(d);
  for (const std::unique_ptr<TReferencement>& r : FReferences) {
    // A reference whose field is not among those kept is skipped, since its value has no part in
    // this check.
    if (std::find(retenus.begin(), retenus.end(), r->Champ()) == retenus.end()) continue;
    if (r->EstValide(contenu)) continue;
    if (OptionsLibrairies.xi.autoriseZeroDansMasqueRecherche && r->NumeroReference(contenu) == 0) continue;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// References

TIndexComparaison_* TXiClientServeur_::IndexPourChamps(std::span<TInfoChamp* const> champs) {
  // An existing index that covers the fields is reused, so several references on the same key need
  // not each add an index to maintain.
  if (TIndexComparaison_* index = ChercherIndexCouvrant(*this, champs)) return index;
  return CreerIndexInterne(*this, TComparateurChamps::CreerDepuisInfosChamps(champs));
}

namespace {
// One path may lead to several fields. They are all verified before the caller declares its first
// reference, so an invalid path declares nothing.
std::vector<TInfoChamp*> ChampsDeReference(TCustomXi& table, const String& chemin) {
  std::vector<TInfoChamp*> champs = table.InfosChamps().GetChamps(chemin);
  if (champs.empty()) throw EExceptionErreurCreationIndex(SChampReferenceInvalide, chemin);
  for (TInfoChamp* c : champs)
    if (!c || c->GetTypeInfo() != TypeInfo<uint32_t>()) throw EExceptionErreurCreationIndex(SChampReferenceInvalide, chemin);
  return champs;
}
}  // namespace

void TXiClientServeur_::DeclarerReferences(const String& chemin, TXiClientServeur_* cible, bool nullAutorise) {
  for (TInfoChamp* champ : ChampsDeReference(*this, chemin))
    AjouterReferencement(std::make_unique<TReferencementSimple>(this, champ, cible, nullAutorise));
}

void TXiClientServeur_::DeclarerReferencesParGenre(const TTypeInfo* typeGenre, bool parIdent, const String& chemin,
                                                   const String& champGenre, bool nullAutorise) {
  TInfoChamp* genre = InfosChamps().GetInfoChamp(champGenre);
  // The genre is read and written as a single byte, so a field of another size is refused.
  if (!genre || genre->Size() != 1) throw EExceptionErreurCreationIndex(SChampReferenceInvalide, champGenre);
  for (TInfoChamp* champ : ChampsDeReference(*this, chemin))
    AjouterReferencement(
        std::make_unique<TReferencementParGenre>(this, typeGenre, champ, genre, nullAutorise, parIdent));
}

void TXiClientServeur_::AjouterReferencement(std::unique_ptr<TReferencement> reference) {
  // The raw pointer is taken before the move empties `reference`. It stays good as the list grows,
  // because only the unique_ptr is moved and not the object, and the target tables keep this same
  // pointer.
  TReferencement* r = reference.get();
  FReferences.push_back(std::move(reference));
  r->Enregistrer();
}

void TXiClientServeur_::AjouterReferencementEntrant(TReferencement* reference) {
  FReferencesEntrantes.push_back(reference);
}

void TXiClientServeur_::RetirerReferencementEntrant(TReferencement* reference) {
  std::erase(FReferencesEntrantes, reference);
}

// Goes through all references without stopping at the first failure, so that the exception can
// name each invalid one. The pointers remain owned by the table.
TReferencements TXiClientServeur_::ReferencesInvalides(const void* article) {
  TReferencements invalides;
  for (const std::unique_ptr<TReferencement>& r : FReferences)
    if (!r->EstValide(article)) invalides.push_back(r.get());
  return invalides;
}

// Stops at the first incoming reference that finds an article. An article that designates only
// itself does not count as referenced.
bool TXiClientServeur_::EstReference(uint32_t numero) {
  for (TReferencement* r : FReferencesEntrantes)
    if (!r->ListeNumerosReferencant(this, numero, true).empty()) return true;
  return false;
}

// Counts designations and not distinct articles: one that designates `numero` through two fields
// counts twice.
int32_t TXiClientServeur_::NombreReferencements(uint32_t numero) {
  int32_t n = 0;
  for (TReferencement* r : FReferencesEntrantes)
    n += static_cast<int32_t>(r->ListeNumerosReferencant(this, numero, true).size());
  return n;
}

void TXiClientServeur_::VerifierSuppression(std::span<const uint32_t> numeros) {
  if (numeros.empty()) return;
  if (numeros.size() == 1) {
    if (numeros[0] != 0 && EstReference(numeros[0]))
      throw EExceptionReferencementArticleSurSuppression(this, numeros[0], FReferencesEntrantes);
    return;
  }
  std::vector<uint32_t> lot;
  // The sorted copy is needed only if the table refers to itself. Otherwise the incoming
  // references have other owners and the test below never reaches the binary search.
  for (TReferencement* r : FReferencesEntrantes)
    if (r->EstAutoReference()) {
      lot.assign(numeros.begin(), numeros.end());
      std::sort(lot.begin(), lot.end());
      break;
    }
  // An article may go if those of this table that designate it go too. When 3 and 5 are deleted
  // together and 5 designates 3, the batch passes; if 8 also designates 3, it is refused. The
  // owner is tested first because a number from another table says nothing about this batch.
  for (TReferencement* r : FReferencesEntrantes)
    for (uint32_t n : numeros)
      for (uint32_t m : r->ListeNumerosReferencant(this, n, true))
        if (r->Owner() != this || !std::binary_search(lot.begin(), lot.end(), m))
          throw EExceptionReferencementArticleSurSuppression(this, n, FReferencesEntrantes);
}

// ---------------------------------------------------------------------------
// Ciphers

RefPtr<IFournisseurChiffreurs> TXiClientServeur_::GetFournisseurChiffreurs() {
  return QueryRef<IFournisseurChiffreurs>(FChiffreurBase);
}

RefPtr<IChiffreur> TXiClientServeur_::GetChiffreur(TypeSensibiliteDonnees sensibilite) {
  // Without a base cipher the answer is null, which also reaches the comparers of the enciphered
  // fields.
  if (!FChiffreurBase) return nullptr;
  return FChiffreurBase->ChoisirChiffreur(1, sensibilite == SD_Sensible ? 1 : 0);
}

TypeChaineChiffree TXiClientServeur_::ChiffrerChaine(StringView texte) {
  // The leading :: selects the free function; without it the name would resolve to this method.
  return ::ChiffrerChaine(texte, GetFournisseurChiffreurs().get());
}

TypeChaineChiffreeSensible TXiClientServeur_::ChiffrerChaineSensible(StringView texte) {
  return ::ChiffrerChaineSensible(texte, GetFournisseurChiffreurs().get());
}

String TXiClientServeur_::DechiffrerChaineSensible(const TypeChaineChiffreeSensible& valeur) {
  return ::DechiffrerChaineSensible(valeur, GetFournisseurChiffreurs().get());
}

// ---------------------------------------------------------------------------
// Stand-alone persistence

uint32_t TPersistanceBidonPourIdentsAuto::Creer(void* article) {
  // Calls the inner step and not CreerArticle, which would come back here through FPersistance.
  // The references were checked by CreerArticle before this call.
  const uint32_t numero = FTable->AjouterAvecProchainIdent(article);
  if (numero == 0) throw EExceptionCreationImpossible(FTable);
  return numero;
}

void TPersistanceBidonPourIdentsAuto::Modifier(uint32_t numero, const void* article) {
  TypeOptionsModification options{ReferencesModifiables};
  // Uses the same options as ModifierArticle without a persistence, so both routes accept the same
  // changes.
  if (!FTable->ModifierSiPossible(numero, article, options)) throw EExceptionModificationImpossible();
}

void TPersistanceBidonPourIdentsAuto::Supprimer(std::span<const uint32_t> numeros) {
  // The base's deletion is called directly because SupprimerArticles would lead back here; it has
  // already run VerifierSuppression. Missing numbers are looked for only after a failure with
  // status -3.
  if (FTable->TCustomXi::SupprimerNumeros(numeros) || FTable->DernierStatut() != -3) return;
  for (uint32_t n : numeros)
    if (!FTable->Existe(n)) throw EExceptionArticleInexistant(FTable, n);
}

String TPersistanceBidonPourIdentsAuto::Nom() { return FTable->NomClasse() + u"_tmp"; }
