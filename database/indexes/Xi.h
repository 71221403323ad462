// The typed faces of the article tables: `TXi<T>`, the table of a record
// type T (declared with NV_FIELDS), and `TIndexComparaison<T>`, an index
// ordered by a comparer of two T.
//
// Both are thin: the untyped core (CustomXi.h, IndexComparaison.h) does the
// work, and the typed face only converts, so that the many tables of the
// program cost little to compile.
//
//   struct TypeFiche { NV_FIELDS(TypeFiche, (Nom, String), (Age, int32_t)) };
//   TXi<TypeFiche>* fiches = NewObject<TXi<TypeFiche>>();
//   auto* parNom = fiches->CreerIndex([](const TypeFiche& a, const TypeFiche& b) {
//     return a.Nom.compare(b.Nom); }, true);
//   uint32_t n = fiches->Ajouter(TypeFiche{u"Durand", 40});
//   ...
//   fiches->Free();
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "database/articles/ArticleXi.h"
#include "database/articles/CustomXi.h"
#include "database/indexes/ChampsCalcules.h"
#include "database/indexes/IndexComparaison.h"
#include "database/indexes/ParcoursIndexXi.h"

NV_RESOURCESTRING(SChampTriInvalide, u"Champ de tri \"%s\" inexistant ou de type incorrect");

// The field descriptor of `nom` in the table's content, checked against the
// expected type; raises EExceptionErreurCreationIndex otherwise.
const TInfoChamp* ChampDeType(TCustomXi& table, const String& nom, const TTypeInfo* type);

// The key of a typed index: the comparer of two T, and optionally its
// abbreviation (see TCleIndex: its order must never contradict the comparer).
template <class T>
class TCleComparaison : public TCleIndex {
 public:
  using TComparaison = int32_t (*)(const T& a, const T& b);
  using TAbreviation = uint64_t (*)(const T& a);
  explicit TCleComparaison(TComparaison comparaison, TAbreviation abreviation = nullptr)
      : FComparaison(comparaison), FAbreviation(abreviation) {}
  String ToString() const override { return u"TComparateurArticles"; }
  TComparateurContenu_ ComparateurContenu() const override { return {&Comparer, this}; }
  bool AvecAbreviation() const override { return FAbreviation != nullptr; }
  uint64_t Abreger(const void* contenu) const override { return FAbreviation(*static_cast<const T*>(contenu)); }

 private:
  static int32_t Comparer(const void* contexte, const void* a, const void* b, int32_t) {
    return static_cast<const TCleComparaison*>(contexte)->FComparaison(*static_cast<const T*>(a),
                                                                       *static_cast<const T*>(b));
  }
  TComparaison FComparaison;
  TAbreviation FAbreviation;
};

template <class T>
class TIndexComparaison : public TIndexComparaison_ {
  NV_CLASSE(TIndexComparaison, TIndexComparaison_);

 public:
  using TComparaison = typename TCleComparaison<T>::TComparaison;
  using TAbreviation = typename TCleComparaison<T>::TAbreviation;

  TIndexComparaison(TCustomXi* table, TComparaison comparaison, bool unique, TAbreviation abreviation = nullptr)
      : TIndexComparaison_(table, {}, {}, std::make_unique<TCleComparaison<T>>(comparaison, abreviation),
                           ProcModeIndex(unique)) {}

  using TIndexComparaison_::Chercher;
  using TIndexComparaison_::GetArticles;
  using TIndexComparaison_::GetNumeros;
  uint32_t Chercher(const T& valeur, int32_t niveau = 0) { return TIndexComparaison_::Chercher(&valeur, niveau); }
  // The first match read into `lu`; its number, or 0 (then `lu` is empty).
  uint32_t ChercherEtLire(const T& valeur, int32_t niveau, T& lu) {
    const uint32_t n = TIndexComparaison_::Chercher(&valeur, niveau);
    FTable->Lire(n, &lu);
    return n;
  }
  std::vector<T> GetArticles(const T& valeur, int32_t niveau = 0) {
    std::vector<T> articles;
    for (uint32_t n : TIndexComparaison_::GetNumeros(&valeur, niveau))
      articles.push_back(*static_cast<const T*>(FTable->ContenuNumero(n)));
    return articles;
  }
};

template <class T>
class TXi : public TCustomXi {
  NV_CLASSE(TXi, TCustomXi);

 public:
  using TComparaison = int32_t (*)(const T& a, const T& b);
  using TAbreviation = uint64_t (*)(const T& a);

  TXi() : TCustomXi(TArticle<T>::DecrireContenu()) {}

  using TCustomXi::Ajouter;
  using TCustomXi::Lire;
  using TCustomXi::Modifier;
  uint32_t Ajouter(const T& article) { return TCustomXi::Ajouter(&article); }
  bool Modifier(uint32_t numero, const T& article) { return TCustomXi::Modifier(numero, &article); }
  // The article's content, or the empty record (answering false) for a missing number.
  bool Lire(uint32_t numero, T& article) const { return TCustomXi::Lire(numero, &article); }
  // The live article's content; EExceptionArticleInexistant for a missing number.
  const T& GetArticle(uint32_t numero) const {
    return *TArticle<T>::Contenu(TCustomXi::GetArticle(numero, 1));
  }
  // The content, or nothing.
  const T* ArticleSiExiste(uint32_t numero) const { return static_cast<const T*>(ContenuSiExiste(numero)); }

  // A new index of the table (which owns it), unique or not; with an
  // abbreviation of the comparer's order, searches read fewer articles.
  TIndexComparaison<T>* CreerIndex(TComparaison comparaison, bool unique, TAbreviation abreviation = nullptr) {
    return NewObject<TIndexComparaison<T>>(this, comparaison, unique, abreviation);
  }
  // A cursor over the articles in number order.
  TParcoursIndexXi ParcoursCreation() { return TParcoursIndexXi(IndexCreation()); }

  // The defaults of a new or read article: the empty record here.
  virtual void InitialiserArticle(T& article) { article = T(); }
  void InitialiserContenu(void* contenu) override {
    T article{};
    InitialiserArticle(article);
    *static_cast<T*>(contenu) = article;
  }
  // A sort field on the Int32 field `champRang`.
  virtual RefPtr<IChampTri> CreerChampTri(const String& champRang, TComparaison comparaison) {
    return TChampTri::Creer(this, ChampDeType(*this, champRang, TypeInfo<int32_t>()), Adapter(comparaison));
  }
  // A sort field in the tree order over the Cardinal field `champParent`.
  virtual RefPtr<IChampTri> CreerChampTriAvecParente(const String& champRang, const String& champParent,
                                                     TComparaison comparaison) {
    return TChampTriAvecParente::Creer(this, ChampDeType(*this, champRang, TypeInfo<int32_t>()),
                                       ChampDeType(*this, champParent, TypeInfo<uint32_t>()), Adapter(comparaison));
  }

 private:
  static TComparaisonContenus Adapter(TComparaison comparaison) {
    return [comparaison](const void* a, const void* b) {
      return comparaison(*static_cast<const T*>(a), *static_cast<const T*>(b));
    };
  }
};
