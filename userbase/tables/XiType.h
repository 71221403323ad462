// The typed reading face of a user-base table: an enumerator over its live
// articles and the stored article of a number.
//
// The enumerator starts before the first article and walks the numbers live
// when it was made, in number order; each step reads the current article
// through the engine in the mode that answers the default (empty) article
// for a number no longer live. It also serves range-for:
//
//   for (const TypePaysBU& pays : tablePays->GetEnumerator()) ...
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "database/articles/ArticleXi.h"
#include "database/articles/CustomXi.h"

template <class T>
class TEnumerateurXi {
 public:
  explicit TEnumerateurXi(const TCustomXi* ATable) : FTable(ATable), FNumeros(ATable->GetNumeros()) {}

  bool MoveNext() { return ++FRang < static_cast<int32_t>(FNumeros.size()); }
  const T& Current() const { return *TArticle<T>::Contenu(FTable->GetArticle(FNumeros[FRang], 2)); }
  uint32_t Numero() const { return FNumeros[FRang]; }

  class TIterateur {
   public:
    explicit TIterateur(TEnumerateurXi* AEnumerateur) : FEnumerateur(AEnumerateur) { Avancer(); }
    const T& operator*() const { return FEnumerateur->Current(); }
    TIterateur& operator++() {
      Avancer();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return FFini; }

   private:
    void Avancer() { FFini = !FEnumerateur->MoveNext(); }
    TEnumerateurXi* FEnumerateur;
    bool FFini = false;
  };
  TIterateur begin() { return TIterateur(this); }
  std::default_sentinel_t end() { return {}; }

 private:
  const TCustomXi* FTable;
  std::vector<uint32_t> FNumeros;
  int32_t FRang = -1;
};

// Declared without an identifier: it is asked of a table's class, never queried.
template <class T>
class IXiType {
 public:
  virtual ~IXiType() = default;
  virtual TEnumerateurXi<T> GetEnumerator() = 0;
  // Mode 0: nothing for a number that is not live; 1: EExceptionArticleInexistant;
  // 2 and 3: the default article.
  virtual TArticleXi_* GetArticleXi(uint32_t ANumero, int32_t AMode) = 0;
};
