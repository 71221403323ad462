// The generic table of the user base: the engine's client/server table of a
// record type (database/clientserver/XiClientServeur.h) with what every
// user-base table uses: typed reads, indexes built from field names, the
// table's empty article, sort fields, and the enumerator of IXiType.
//
// Each table then adds two classes: a `_Base` class (its indexes, created
// in the order its description gives once the engine has built the ident
// index and the comparers of enciphered fields, its references and lookups)
// and the table class (defaults, protected articles, state of its own).
//
//   class TXiPaysBU_Base : public TXiCSType<TypePaysBU> {
//     void ApresConstruction() override {
//       TXiCSType::ApresConstruction();
//       FIndexNom = CreerIndex(true, {u"Nom"});
//     }
//   };
//
// Index searches take a key record: an empty record (`Cle()`) with only the
// compared fields set; a count of leading fields compares those only (0 or
// less: all of them).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "database/clientserver/XiClientServeur.h"
#include "database/indexes/ChampsCalcules.h"
#include "database/indexes/IndexComparaison.h"
#include "database/indexes/Xi.h"
#include "serialisation/types/ComparateurChamps.h"
#include "userbase/tables/XiType.h"

// An index of a user-base table over named fields, with typed searches.
template <class T>
class TIndexChamps : public TIndexComparaison_ {
  NV_CLASSE(TIndexChamps, TIndexComparaison_);

 public:
  TIndexChamps(TCustomXi* ATable, TComparateurChamps AComparateur, TProcModeIndex_ AProcMode,
               std::unique_ptr<TFiltreChampBool> AFiltre)
      : TIndexComparaison_(ATable, std::move(AComparateur), AProcMode, std::move(AFiltre)) {}

  using TIndexComparaison_::Chercher;
  using TIndexComparaison_::GetNumeros;
  // The first article (in index order) whose leading fields equal the key's; 0 when none.
  uint32_t Chercher(const T& ACle, int32_t ANbChamps = 0) { return TIndexComparaison_::Chercher(&ACle, ANbChamps); }
  // The same, the article read into `ALu` (the empty record when none).
  uint32_t ChercherEtLire(const T& ACle, int32_t ANbChamps, T& ALu) {
    const uint32_t n = TIndexComparaison_::Chercher(&ACle, ANbChamps);
    Table()->Lire(n, &ALu);
    return n;
  }
  // Every such article, in index order.
  std::vector<uint32_t> GetNumeros(const T& ACle, int32_t ANbChamps = 0) {
    return TIndexComparaison_::GetNumeros(&ACle, ANbChamps);
  }
};

template <class T>
class TXiCSType : public TXiClientServeur<T>, public IXiType<T> {
  NV_CLASSE(TXiCSType, TXiClientServeur<T>);

 public:
  using TIndex = TIndexChamps<T>;

  TXiCSType() = default;

  // ---- Overridable operations, in this order

  // Prepares an article buffer before a stored article is converted into it:
  // the table's empty article, so that fields older files lack keep the defaults.
  virtual void InitialiserArticle(T& AArticle) { AArticle = ArticleVide(); }
  // The table's empty article: every field empty; tables set their defaults.
  virtual T ArticleVide() const { return T(); }
  // A sort field on the Int32 field `AChamp`, in the order `AOrdre` gives.
  virtual RefPtr<IChampTri> CreerChampTri(const String& AChamp, TComparaisonContenus AOrdre) {
    return TChampTri::Creer(this, ChampDeType(*this, AChamp, TypeInfo<int32_t>()), std::move(AOrdre));
  }
  // The same in the tree order of the Cardinal field `AChampParent`.
  virtual RefPtr<IChampTri> CreerChampTriAvecParente(const String& AChamp, const String& AChampParent,
                                                     TComparaisonContenus AOrdre) {
    return TChampTriAvecParente::Creer(this, ChampDeType(*this, AChamp, TypeInfo<int32_t>()),
                                       ChampDeType(*this, AChampParent, TypeInfo<uint32_t>()), std::move(AOrdre));
  }

  void InitialiserContenu(void* AContenu) override { InitialiserArticle(*static_cast<T*>(AContenu)); }

  // ---- IXiType

  TEnumerateurXi<T> GetEnumerator() override { return TEnumerateurXi<T>(this); }
  TArticleXi_* GetArticleXi(uint32_t ANumero, int32_t AMode) override { return TCustomXi::GetArticle(ANumero, AMode); }

  // ---- Typed reads

  // A copy of article N; false, with the empty record, when N is not live.
  bool TryGetArticle(uint32_t ANumero, T& AArticle) const { return TCustomXi::Lire(ANumero, &AArticle); }
  // Article N itself (no copy); false and nothing when N is not live.
  bool TryGetArticlePtr(uint32_t ANumero, const T*& AArticle) const {
    AArticle = static_cast<const T*>(this->ContenuSiExiste(ANumero));
    return AArticle != nullptr;
  }
  // Article N; EExceptionArticleInexistant when N is not live.
  const T& GetArticle(uint32_t ANumero) const { return TXiClientServeur<T>::GetArticle(ANumero); }
  // A key record: every field empty.
  static T Cle() { return T(); }

  // ---- Indexes (owned by the table)

  // Over the named fields in order ("SecretAuthentification.Login" reaches
  // a sub-field), each compared by its field's comparer. Without a filter
  // every article is indexed; with the name of a Boolean field, only the
  // articles whose field is True ("!" before the name: False).
  TIndex* CreerIndex(bool AUnique, std::initializer_list<String> AChamps, const String& AChampFiltre = {}) {
    std::unique_ptr<TFiltreChampBool> filtre;
    TProcModeIndex_ mode = ProcModeIndexSurChamp(*this, AChampFiltre, AUnique, filtre);
    return NewObject<TIndex>(this, TComparateurChamps::CreerDepuisChamps(AChamps, this->GetInfosChamps()), mode,
                             std::move(filtre));
  }
  // Each article indexed in the mode the procedure answers for it (a method of the table).
  TIndex* CreerIndexParMethode(TProcModeIndex_ AMode, std::initializer_list<String> AChamps) {
    return NewObject<TIndex>(this, TComparateurChamps::CreerDepuisChamps(AChamps, this->GetInfosChamps()), AMode,
                             nullptr);
  }
};
