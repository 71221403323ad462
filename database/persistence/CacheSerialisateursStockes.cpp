#include "database/persistence/CacheSerialisateursStockes.h"

#include <utility>

#include "database/persistence/NetDonnee.h"

TCacheSerialisateursStockes::~TCacheSerialisateursStockes() = default;

TCacheSerialisateursStockes& TCacheSerialisateursStockes::Global() {
  // Never destroyed: blocks may still give their serializers back while the
  // process's statics go.
  static TCacheSerialisateursStockes* cache = new TCacheSerialisateursStockes();
  return *cache;
}

RefPtr<ISerialisateurParametre> TCacheSerialisateursStockes::Prendre(const TTypeInfo* ATypeStocke) {
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    auto it = FInactifs.find(ATypeStocke);
    if (it != FInactifs.end() && !it->second.empty()) {
      RefPtr<ISerialisateurParametre> serialisateur = std::move(it->second.back());
      it->second.pop_back();
      return serialisateur;
    }
  }
  // Built out of the lock: another thread may build one of the same type at
  // the same time; both are given back later.
  return CreerSerialisateurAutoNetTable(ATypeStocke);
}

void TCacheSerialisateursStockes::Rendre(const TTypeInfo* ATypeStocke, RefPtr<ISerialisateurParametre> ASerialisateur) {
  if (!ATypeStocke || !ASerialisateur) return;
  // Still held elsewhere (a definition kept beyond its manager): not lent again.
  auto* objet = dynamic_cast<TObjetInterfacable*>(static_cast<IInterface*>(ASerialisateur.get()));
  if (!objet || objet->CompteReferences() != 1) return;
  std::lock_guard<std::mutex> verrou(FVerrou);
  auto it = FInactifs.find(ATypeStocke);
  if (it == FInactifs.end()) {
    if (FInactifs.size() >= FMaxTypes) return;  // released after the lock, as the parameter goes
    it = FInactifs.emplace(ATypeStocke, std::vector<RefPtr<ISerialisateurParametre>>()).first;
  }
  if (it->second.size() >= FMaxInactifs) return;
  it->second.push_back(std::move(ASerialisateur));
}

void TCacheSerialisateursStockes::Vider() {
  std::unordered_map<const TTypeInfo*, std::vector<RefPtr<ISerialisateurParametre>>> inactifs;
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    inactifs.swap(FInactifs);
  }
}

size_t TCacheSerialisateursStockes::NombreInactifs(const TTypeInfo* ATypeStocke) const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  auto it = FInactifs.find(ATypeStocke);
  return it == FInactifs.end() ? 0 : it->second.size();
}
