// The subscribers of one event interface of a managed entity, held without
// counting: a subscriber is an object the entity or a screen owns, which
// unsubscribes itself before it goes. A call reaches every subscriber in
// subscription order, except one that unsubscribed while the call was
// delivered; the first exception stops the call and reaches the caller.
// Main thread only.
#pragma once

#include <algorithm>
#include <vector>

template <class I>
class TListeAbonnes {
 public:
  // False when already subscribed.
  bool Abonner(I* AAbonne) {
    if (!AAbonne || Contient(AAbonne)) return false;
    FAbonnes.push_back(AAbonne);
    return true;
  }
  bool Desabonner(I* AAbonne) {
    auto it = std::find(FAbonnes.begin(), FAbonnes.end(), AAbonne);
    if (it == FAbonnes.end()) return false;
    FAbonnes.erase(it);
    return true;
  }
  bool Contient(I* AAbonne) const { return std::find(FAbonnes.begin(), FAbonnes.end(), AAbonne) != FAbonnes.end(); }
  size_t Nombre() const { return FAbonnes.size(); }

  template <class F>
  void Diffuser(F&& AAppel) {
    const std::vector<I*> copie = FAbonnes;
    for (I* abonne : copie)
      if (Contient(abonne)) AAppel(abonne);
  }

 private:
  std::vector<I*> FAbonnes;
};
