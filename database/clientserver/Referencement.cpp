/*
 * Checks, rewrites and searches backwards the links that a 32-bit field of an article makes to a
 * table, either fixed or chosen by a genre byte of the same article. Going forward, the raw value
 * is read at the field's offset, the target table is picked, and that table is asked about the
 * number or ident. Going backward, a probe article of the owner receives the sought value and the
 * owner's index returns the articles with an equal key. Enregistrer gives the target tables a raw
 * pointer to the reference, so its owner must withdraw it before the reference dies.
 */
#include "database/clientserver/Referencement.h"

#include <algorithm>
#include <cstring>

#include "database/clientserver/XiClientServeur.h"
#include "database/indexes/IndexComparaison.h"
#include "serialisation/types/InfosChamps.h"

namespace {
// A content of the owner, zero-filled, given back even on an exception.
class TSondeReference {
 public:
  explicit TSondeReference(TCustomXi* table) : FTable(table), FContenu(table->AllouerArticleTemporaire(true)) {}
  ~TSondeReference() { FTable->LibererArticleTemporaire(FContenu, true); }
  void* Get() const { return FContenu; }
  void Ecrire(const TInfoChamp* champ, uint32_t v) const {
    std::memcpy(static_cast<unsigned char*>(FContenu) + champ->Offset(), &v, sizeof v);
  }
  void EcrireOctet(const TInfoChamp* champ, uint8_t v) const {
    static_cast<unsigned char*>(FContenu)[champ->Offset()] = v;
  }

 private:
  TCustomXi* FTable;
  void* FContenu;
};

// Accepts null because a target is set to null once its table has gone; the text then shows NIL.
String NomTable(const TCustomXi* table) { return table ? table->NomClasse() : String(u"NIL"); }
}  // namespace

// ---------------------------------------------------------------------------
// TReferencement

TReferencement::~TReferencement() = default;

// Copies the bytes instead of casting the pointer, so the field's offset need not be aligned for a
// uint32_t.
uint32_t TReferencement::ValeurChamp(const void* article) const {
  uint32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(article) + FChamp->Offset(), sizeof v);
  return v;
}

String TReferencement::ToString() {
  String texte = NomTable(FOwner) + u" : ";
  if (ParIdent() || NullAutorise()) {
    texte += u"(";
    if (ParIdent()) texte += u"par_ident";
    if (ParIdent() && NullAutorise()) texte += u", ";
    if (NullAutorise()) texte += u"null_ok";
    texte += u") ";
  }
  return texte + FChamp->NomChamp() + u" -> " + DescriptionCible();
}

String TReferencement::ToStringAvecNumeros(std::span<const uint32_t> numeros) {
  String texte = ToString() + u"[";
  for (size_t i = 0; i < numeros.size(); ++i) texte += (i ? u", " : u"") + UIntToStr(numeros[i]);
  return texte + u"]";
}

// ---------------------------------------------------------------------------
// TImplReferencement

TImplReferencement::TImplReferencement(TXiClientServeur_* owner, TInfoChamp* champ, bool nullAutorise)
    : TReferencement(owner, champ), FNullAutorise(nullAutorise) {}

// Appends without clearing `liste`, which lets the genre version gather several searches in one
// list. Callers pass 0 as `exclu` when nothing is to be left out.
void TImplReferencement::ChercherReferencants(const void* sonde, std::vector<uint32_t>& liste, uint32_t exclu) {
  for (uint32_t n : FIndexRecherche_->GetNumeros(sonde, FNbChamps))
    if (n != exclu) liste.push_back(n);
}

bool TImplReferencement::ValeurValide(TXiClientServeur_* cible, uint32_t v) const {
  return FParIdent ? cible->NumeroDIdent(v) != 0 : cible->Existe(v);
}

// ---------------------------------------------------------------------------
// TReferencementSimple

TReferencementSimple::TReferencementSimple(TXiClientServeur_* owner, TInfoChamp* champ, TXiClientServeur_* cible,
                                           bool nullAutorise)
    : TImplReferencement(owner, champ, nullAutorise), FTableDest(cible) {
  // IndexPourChamps may return an index that already existed, so FNbChamps tells the search how
  // many key fields to compare.
  TInfoChamp* cle[] = {champ};
  FIndexRecherche_ = owner->IndexPourChamps(cle);
  FNbChamps = 1;
}

// Without a target nothing can be checked and the value passes. A 0 is never looked up: the null
// flag alone decides.
bool TReferencementSimple::EstValide(const void* article) {
  if (!FTableDest) return true;
  const uint32_t v = ValeurChamp(article);
  return v != 0 ? ValeurValide(FTableDest, v) : FNullAutorise;
}

uint32_t TReferencementSimple::NumeroReference(const void* article) {
  const uint32_t v = ValeurChamp(article);
  if (!FParIdent || !FTableDest) return v;
  return FTableDest->NumeroDIdent(v);
}

// The callback works on a local copy of the target pointer, so FTableDest stays as it is even when
// another table is answered.
void TReferencementSimple::Transformer(void* article, const TTransformationReference& rappel) {
  TXiClientServeur_* table = FTableDest;
  const uint32_t numero = rappel(table, NumeroReference(article), FParIdent, FNullAutorise);
  // A replacement table is accepted only if both tables exist and have the same dynamic class;
  // otherwise the article is left untouched and the new number is dropped.
  if (table != FTableDest && !(table && FTableDest && AccepteTransfert(typeid(*FTableDest), typeid(*table)))) return;
  // The number belongs to the table the callback answered, so that table converts it to an ident,
  // not the former target.
  const uint32_t v = FParIdent && table ? table->IdentDeNumero(numero) : numero;
  std::memcpy(static_cast<unsigned char*>(article) + FChamp->Offset(), &v, sizeof v);
}

bool TReferencementSimple::EstAutoReference() { return FTableDest == FOwner; }

void TReferencementSimple::Enregistrer() {
  if (FTableDest) FTableDest->AjouterReferencementEntrant(this);
}

bool TReferencementSimple::MemeValeur(const void* a, const void* b) { return ValeurChamp(a) == ValeurChamp(b); }

std::vector<TXiClientServeur_*> TReferencementSimple::TablesCibles() {
  if (!FTableDest) return {};
  return {FTableDest};
}

std::vector<uint32_t> TReferencementSimple::ListeNumerosReferencant(TXiClientServeur_* table, uint32_t numero,
                                                                    bool ignorerAutoReference) {
  std::vector<uint32_t> liste;
  if (table != FTableDest) return liste;
  // Numbers of two tables are unrelated, so an article is left out only when the owner is itself
  // the target. If articles 5 and 8 both designate 5, the answer for 5 is then just 8.
  const uint32_t exclu = ignorerAutoReference && table == FOwner ? numero : 0;
  const uint32_t v = FParIdent && numero != 0 ? table->IdentDeNumero(numero) : numero;
  TSondeReference sonde(FOwner);
  sonde.Ecrire(FChamp, v);
  ChercherReferencants(sonde.Get(), liste, exclu);
  return liste;
}

String TReferencementSimple::DescriptionCible() { return NomTable(FTableDest); }

// ---------------------------------------------------------------------------
// TReferencementParGenre

TReferencementParGenre::TReferencementParGenre(TXiClientServeur_* owner, const TTypeInfo* typeGenre,
                                               TInfoChamp* champ, TInfoChamp* champGenre, bool nullAutorise,
                                               bool parIdent)
    : TImplReferencement(owner, champ, nullAutorise), FChampGenre(champGenre) {
  // The key holds the genre as well as the value, since the same number under another genre
  // designates an article of another table.
  TInfoChamp* cle[] = {champGenre, champ};
  FIndexRecherche_ = owner->IndexPourChamps(cle);
  FNbChamps = 2;
  // The list is copied here, so associations made later are not seen by this reference. With no
  // associations it stays empty and no genre has a table.
  if (const TAssocParGenreValeurEtTable* assoc = owner->AssociationsGenres()) FTables = assoc->Tables(typeGenre);
  FMaxValGenre = static_cast<int32_t>(FTables.size());
  FValsInterdites.resize(FTables.size());
  FParIdent = parIdent;
}

uint8_t TReferencementParGenre::Genre(const void* article) const {
  return static_cast<const unsigned char*>(article)[FChampGenre->Offset()];
}

// The genre byte is the position in FTables. With three tables, genre 2 gives the last one and
// genre 3 gives null, as does a table that was forgotten.
TXiClientServeur_* TReferencementParGenre::TableCible(const void* article) {
  const uint8_t g = Genre(article);
  return g < FMaxValGenre ? FTables[g] : nullptr;
}

bool TReferencementParGenre::EstValide(const void* article) {
  TXiClientServeur_* cible = TableCible(article);
  if (!cible) return true;
  const uint32_t v = ValeurChamp(article);
  return v != 0 ? ValeurValide(cible, v) : FNullAutorise;
}

uint32_t TReferencementParGenre::NumeroReference(const void* article) {
  const uint32_t v = ValeurChamp(article);
  if (!FParIdent) return v;
  TXiClientServeur_* cible = TableCible(article);
  return cible ? cible->NumeroDIdent(v) : 0;
}

// Compares exact dynamic classes, not base classes, and keeps the first genre that matches. With
// tables of classes A, none, B, going from A to B records genre 2. An equal class returns at once
// and records nothing.
bool TReferencementParGenre::AccepteTransfert(const std::type_info& de, const std::type_info& vers) {
  if (de == vers) return true;
  for (int32_t g = 0; g < FMaxValGenre; ++g)
    if (const TXiClientServeur_* t = FTables[static_cast<size_t>(g)]; t && typeid(*t) == vers) {
      FGenreCibleTransfo = static_cast<uint8_t>(g);
      FAvecTransfo = true;
      return true;
    }
  return false;
}

void TReferencementParGenre::Transformer(void* article, const TTransformationReference& rappel) {
  TXiClientServeur_* avant = TableCible(article);
  TXiClientServeur_* table = avant;
  const uint32_t numero = rappel(table, NumeroReference(article), FParIdent, FNullAutorise);
  // AccepteTransfert sets this flag but never clears it, so it is reset here; a value left from an
  // earlier call would write a wrong genre below.
  FAvecTransfo = false;
  if (table != avant) {
    if (!table || !avant || !AccepteTransfert(typeid(*avant), typeid(*table))) return;
    // The genre byte must change along with the value, or the new number would be read against the
    // old table.
    if (FAvecTransfo) static_cast<unsigned char*>(article)[FChampGenre->Offset()] = FGenreCibleTransfo;
  }
  const uint32_t v = FParIdent && table ? table->IdentDeNumero(numero) : numero;
  std::memcpy(static_cast<unsigned char*>(article) + FChamp->Offset(), &v, sizeof v);
}

bool TReferencementParGenre::EstAutoReference() {
  return std::find(FTables.begin(), FTables.end(), FOwner) != FTables.end();
}

// A table that serves several genres is registered once. ListeNumerosReferencant already covers
// its genres in one call, so a second entry would count the same articles twice.
void TReferencementParGenre::Enregistrer() {
  std::vector<TXiClientServeur_*> faites;
  for (TXiClientServeur_* t : FTables)
    if (t && std::find(faites.begin(), faites.end(), t) == faites.end()) {
      t->AjouterReferencementEntrant(this);
      faites.push_back(t);
    }
}

bool TReferencementParGenre::MemeValeur(const void* a, const void* b) {
  return ValeurChamp(a) == ValeurChamp(b) && Genre(a) == Genre(b);
}

void TReferencementParGenre::Reinitialiser() {
  for (std::vector<uint32_t>& l : FValsInterdites) l.clear();
}

std::vector<uint32_t> TReferencementParGenre::ListeNumerosReferencant(TXiClientServeur_* table, uint32_t numero,
                                                                      bool ignorerAutoReference) {
  std::vector<uint32_t> liste;
  if (FTables.empty()) return liste;
  const uint32_t exclu = ignorerAutoReference && table == FOwner ? numero : 0;
  const uint32_t v = FParIdent && numero != 0 ? table->IdentDeNumero(numero) : numero;
  TSondeReference sonde(FOwner);
  sonde.Ecrire(FChamp, v);
  // One search for each genre that leads to `table`; only the genre byte of the probe changes
  // between them. An article has a single genre, so two searches cannot both find it.
  for (int32_t g = 0; g < FMaxValGenre; ++g) {
    if (FTables[static_cast<size_t>(g)] != table) continue;
    sonde.EcrireOctet(FChampGenre, static_cast<uint8_t>(g));
    ChercherReferencants(sonde.Get(), liste, exclu);
  }
  return liste;
}

String TReferencementParGenre::DescriptionCible() { return u"Table du genre " + FChampGenre->NomChamp(); }

// Entries are set to null, not erased, because the position is the genre value and erasing would
// shift the genres that follow.
void TReferencementParGenre::OublierTable(TXiClientServeur_* table) {
  for (TXiClientServeur_*& t : FTables)
    if (t == table) t = nullptr;
}
