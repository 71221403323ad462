// A cursor over an index of an article table: the numbers in the index's
// order, one at a time, going on sensibly when the index changes under it
// (an article removed or moved before the cursor ends the walk; one moved
// further on is followed).
//
//   TParcoursIndexXi p;
//   p.InitSurIndex(index);
//   while (p.MoveNext()) { uint32_t n = p.Courant(); ... }
#pragma once

#include <cstdint>

#include "database/articles/HookXi.h"

class TIndexComparaison_;

class TParcoursIndexXi {
 public:
  TParcoursIndexXi() = default;
  explicit TParcoursIndexXi(TIndexXi* index) { InitSurIndex(index); }

  // From the beginning of the index.
  void InitSurIndex(TIndexXi* index);
  // From the first article whose content compares equal to `valeur` on the
  // first `niveau` key fields (or, when none does, from the article where it
  // would stand); answers whether one matched.
  bool InitSurValeur(TIndexComparaison_* index, const void* valeur, int32_t niveau = 0);
  // Steps to the next number; false at the end. The first call answers the
  // starting article, if it is still live.
  bool MoveNext();
  // The current number (0 before the first MoveNext and after the end).
  uint32_t Courant() const { return FDebut ? 0 : FPosition.Numero; }
  int32_t Rang() const { return FPosition.Position; }
  // MoveNext, then the content of the current article copied into `tampon`.
  bool LireSuivant(void* tampon);
  // The current article still compares equal to the value.
  bool CourantEgal(const void* valeur, int32_t niveau = 0) const;

 private:
  TIndexXi* FIndex = nullptr;
  TypePositionParcours FPosition;
  bool FDebut = false;
};
