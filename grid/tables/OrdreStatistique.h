// An order of article numbers that answers position <-> article quickly.
//
// The numbers lie in blocks of a few hundred, in order; each block knows how
// many it holds and how many of them count (a display order counts its
// visible articles only). The start of every block is kept as a running
// total: the article at a position, the position of an article, inserting
// or removing one article cost a search among the blocks plus the work of
// one block (O(sqrt n) at worst, a few microseconds on a million articles),
// never a pass over the whole order.
//
// Positions from 1. Numbers are those of one table: above its offset
// (`TCustomXi::Decalage`), each at most once.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TOrdreStatistique {
 public:
  explicit TOrdreStatistique(uint32_t ADecalage = 0) : FDecalage(ADecalage) {}

  void Vider();
  // The order becomes `ANumeros`; `ACompte` tells which count.
  void Construire(std::span<const uint32_t> ANumeros, const std::function<bool(uint32_t)>& ACompte);

  // The same articles in another order; each keeps whether it counts.
  void Reordonner(std::span<const uint32_t> ANumeros);

  int32_t Nombre() const { return FDebuts.empty() ? 0 : FDebuts.back(); }
  int32_t NombreComptes() const { return FDebutsComptes.empty() ? 0 : FDebutsComptes.back(); }
  bool Contient(uint32_t ANumero) const { return Bloc(ANumero) >= 0; }
  bool Compte(uint32_t ANumero) const { return Contient(ANumero) && FComptes[ANumero - FDecalage - 1] != 0; }
  // Whether the article counts; True when that changed.
  bool SetCompte(uint32_t ANumero, bool ACompte);

  // 0 when the article is not in the order.
  int32_t Rang(uint32_t ANumero) const;
  // Among those that count; 0 when it is not in the order or does not count.
  int32_t RangCompte(uint32_t ANumero) const;
  // 0 outside 1 .. Nombre().
  uint32_t NumeroDeRang(int32_t ARang) const;
  // 0 outside 1 .. NombreComptes().
  uint32_t NumeroDeRangCompte(int32_t ARang) const;

  // Puts the article (not in the order) at position ARang (1 .. Nombre() + 1).
  void Inserer(int32_t ARang, uint32_t ANumero, bool ACompte);
  void Ajouter(uint32_t ANumero, bool ACompte) { Inserer(Nombre() + 1, ANumero, ACompte); }
  // False when the article was not in the order.
  bool Retirer(uint32_t ANumero);

  // The first position whose article does not come before (`AAvant` true
  // for a prefix of the order, false after); Nombre() + 1 when all do.
  // Binary search: O(log n) calls of AAvant.
  template <class F>
  int32_t PremierNonAvant(F AAvant) const {
    size_t bas = 0, haut = FOrdreBlocs.size();
    while (bas < haut) {  // the first block whose last article does not come before
      const size_t m = bas + (haut - bas) / 2;
      if (AAvant(FBlocs[FOrdreBlocs[m]].Numeros.back()))
        bas = m + 1;
      else
        haut = m;
    }
    if (bas == FOrdreBlocs.size()) return Nombre() + 1;
    const std::vector<uint32_t>& v = FBlocs[FOrdreBlocs[bas]].Numeros;
    size_t b = 0, h = v.size();
    while (b < h) {
      const size_t m = b + (h - b) / 2;
      if (AAvant(v[m]))
        b = m + 1;
      else
        h = m;
    }
    return FDebuts[bas] + static_cast<int32_t>(b) + 1;
  }

  // Every article in order.
  template <class F>
  void Parcourir(F AFaire) const {
    for (uint32_t id : FOrdreBlocs)
      for (uint32_t n : FBlocs[id].Numeros) AFaire(n);
  }
  std::vector<uint32_t> Numeros() const;

  // Checks every invariant (tests): false on the first that does not hold.
  bool Coherent() const;

 private:
  struct TBloc {
    std::vector<uint32_t> Numeros;
    int32_t Comptes = 0;
  };
  // A block's index in the order, -1 when the article is not in it.
  int32_t Bloc(uint32_t ANumero) const {
    const uint32_t i = ANumero - FDecalage - 1;
    if (ANumero <= FDecalage || i >= FBlocDe.size() || FBlocDe[i] == 0) return -1;
    return FIndiceBloc[FBlocDe[i] - 1];
  }
  size_t Place(uint32_t ANumero);  // grows the per-article arrays
  uint32_t NouveauBloc();
  // The running totals from block index `ADepuis` on.
  void Totaliser(size_t ADepuis);
  void Scinder(size_t AIndice);

  uint32_t FDecalage;
  std::vector<TBloc> FBlocs;          // by identifier
  std::vector<uint32_t> FLibres;      // identifiers free
  std::vector<uint32_t> FOrdreBlocs;  // identifiers in order
  std::vector<int32_t> FIndiceBloc;   // identifier -> index in FOrdreBlocs
  std::vector<int32_t> FDebuts;       // articles before each block; the last is the total
  std::vector<int32_t> FDebutsComptes;
  std::vector<uint32_t> FBlocDe;  // by article: identifier + 1, 0 when absent
  std::vector<uint8_t> FComptes;  // by article
};
