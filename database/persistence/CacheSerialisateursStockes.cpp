/*
 * Keeps idle serializers by stored type so that later holders can borrow them instead of building
 * new ones. A loan removes the serializer and its containers from the table, and a return puts
 * them back if nobody else holds the serializer and the limits allow it. The mutex guards the
 * table alone: building and releasing are done outside it. Containers are always freed through
 * their own serializer, which must therefore outlive them.
 */
#include "database/persistence/CacheSerialisateursStockes.h"

#include <utility>

#include "database/persistence/NetDonnee.h"

// Takes no lock, so no other thread may still be using the cache at this point.
TCacheSerialisateursStockes::~TCacheSerialisateursStockes() { Liberer(FInactifs); }

TCacheSerialisateursStockes& TCacheSerialisateursStockes::Global() {
  // Never destroyed: blocks may still give their serializers back while the
  // process's statics go.
  static TCacheSerialisateursStockes* cache = new TCacheSerialisateursStockes();
  return *cache;
}

void TCacheSerialisateursStockes::LibererConteneurs(ISerialisateurParametre* ASerialisateur,
                                                    std::vector<TConteneurParametre*>& AConteneurs) {
  for (TConteneurParametre* c : AConteneurs) ASerialisateur->LibererConteneur(c, true);
  AConteneurs.clear();
}

void TCacheSerialisateursStockes::Liberer(TypeInactifs& AInactifs) {
  for (auto& [type, inactifs] : AInactifs)
    for (TypeInactif& i : inactifs) LibererConteneurs(i.Serialisateur.get(), i.Conteneurs);
  AInactifs.clear();
}

RefPtr<ISerialisateurParametre> TCacheSerialisateursStockes::Prendre(const TTypeInfo* ATypeStocke) {
  std::vector<TConteneurParametre*> conteneurs;
  RefPtr<ISerialisateurParametre> serialisateur = Prendre(ATypeStocke, conteneurs);
  // This caller receives no containers, so those that came with the serializer are freed now
  // instead of being lost.
  LibererConteneurs(serialisateur.get(), conteneurs);
  return serialisateur;
}

RefPtr<ISerialisateurParametre> TCacheSerialisateursStockes::Prendre(const TTypeInfo* ATypeStocke,
                                                                    std::vector<TConteneurParametre*>& AConteneurs) {
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    auto it = FInactifs.find(ATypeStocke);
    if (it != FInactifs.end() && !it->second.empty()) {
      TypeInactif inactif = std::move(it->second.back());
      // The type keeps its entry even when its last idle serializer leaves, and so still counts
      // towards FMaxTypes.
      it->second.pop_back();
      AConteneurs.insert(AConteneurs.end(), inactif.Conteneurs.begin(), inactif.Conteneurs.end());
      return std::move(inactif.Serialisateur);
    }
  }
  // Built out of the lock: another thread may build one of the same type at
  // the same time; both are given back later.
  return CreerSerialisateurAutoNetTable(ATypeStocke);
}

void TCacheSerialisateursStockes::Rendre(const TTypeInfo* ATypeStocke, RefPtr<ISerialisateurParametre> ASerialisateur) {
  Rendre(ATypeStocke, std::move(ASerialisateur), {});
}

void TCacheSerialisateursStockes::Rendre(const TTypeInfo* ATypeStocke, RefPtr<ISerialisateurParametre> ASerialisateur,
                                         std::vector<TConteneurParametre*> AConteneurs) {
  if (!ASerialisateur) return;
  // Not kept: its containers go before it.
  struct TSiNonGarde {
    RefPtr<ISerialisateurParametre>& S;
    std::vector<TConteneurParametre*>& C;
    // Moving the serializer into the table empties S, which turns this into a no-op. On the other
    // returns it frees the containers; being declared before the lock, it runs after the mutex is
    // released.
    ~TSiNonGarde() {
      if (S) LibererConteneurs(S.get(), C);
    }
  } siNonGarde{ASerialisateur, AConteneurs};
  if (!ATypeStocke) return;
  // Still held elsewhere (a definition kept beyond its manager): not lent again.
  auto* objet = dynamic_cast<TObjetInterfacable*>(static_cast<IInterface*>(ASerialisateur.get()));
  // The count is 1 only if the caller moved its reference in; a caller that keeps a copy makes it
  // 2, and the serializer is not stored.
  if (!objet || objet->CompteReferences() != 1) return;
  std::lock_guard<std::mutex> verrou(FVerrou);
  auto it = FInactifs.find(ATypeStocke);
  if (it == FInactifs.end()) {
    // Only a new type is refused here: with the default of 1024 types reached, a known type still
    // gets its serializers back, up to 8 idle ones.
    if (FInactifs.size() >= FMaxTypes) return;  // released after the lock, as the parameter goes
    it = FInactifs.emplace(ATypeStocke, std::vector<TypeInactif>()).first;
  }
  if (it->second.size() >= FMaxInactifs) return;
  it->second.push_back(TypeInactif{std::move(ASerialisateur), std::move(AConteneurs)});
}

void TCacheSerialisateursStockes::Vider() {
  TypeInactifs inactifs;
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    // Swapping empties the table at once, so the releases below do not hold up other threads.
    inactifs.swap(FInactifs);
  }
  Liberer(inactifs);
}

size_t TCacheSerialisateursStockes::NombreInactifs(const TTypeInfo* ATypeStocke) const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  auto it = FInactifs.find(ATypeStocke);
  return it == FInactifs.end() ? 0 : it->second.size();
}

size_t TCacheSerialisateursStockes::NombreConteneursInactifs(const TTypeInfo* ATypeStocke) const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  auto it = FInactifs.find(ATypeStocke);
  size_t n = 0;
  if (it != FInactifs.end())
    for (const TypeInactif& i : it->second) n += i.Conteneurs.size();
  return n;
}
