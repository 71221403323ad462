#include "serialisation/formatters/TableauxDynamiques.h"

#include <atomic>
#include <mutex>

namespace {

// Entries are only ever added and live as long as the process: readers walk
// the list without a lock; the writers' lock keeps each description once.
struct Entree {
  const TTypeInfo* Type;
  const TOperationsTableauDynamique* Operations;
  Entree* Suivante;
};

std::atomic<Entree*> gPremiere{nullptr};

std::mutex& VerrouEcriture() {
  static std::mutex verrou;
  return verrou;
}

}  // namespace

const TOperationsTableauDynamique* OperationsTableauDynamique(const TTypeInfo* type) {
  for (Entree* e = gPremiere.load(std::memory_order_acquire); e; e = e->Suivante)
    if (e->Type == type) return e->Operations;
  return nullptr;
}

void RecenserOperationsTableauDynamique(const TTypeInfo* type, const TOperationsTableauDynamique* operations) {
  if (!type || !operations) return;
  std::lock_guard verrou(VerrouEcriture());
  if (OperationsTableauDynamique(type)) return;
  auto* e = new Entree{type, operations, gPremiere.load(std::memory_order_relaxed)};
  gPremiere.store(e, std::memory_order_release);
}
