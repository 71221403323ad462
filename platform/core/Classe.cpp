/*
 * Answers ancestry questions by walking parent links, and keeps one mutex-guarded map from C++
 * type to class reference, which InscrireClasse fills and ClasseDeType reads.
 */
#include "platform/core/Classe.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

bool TClasse::HeriteDe(const TClasse* ancetre) const {
  // Starts at the class itself, so a class inherits from itself; a null ancestor gives false.
  for (const TClasse* c = this; c; c = c->FParent)
    if (c == ancetre) return true;
  return false;
}

const TClasse* ClasseRacine() {
  static const TClasse racine(u"TObject", nullptr, nullptr);
  return &racine;
}

namespace {
// Class references live as long as the process, as classes do.
std::mutex& VerrouClasses() {
  static std::mutex verrou;
  return verrou;
}
std::unordered_map<std::type_index, const TClasse*>& ClassesParType() {
  // Never deleted, so no destructor empties it at exit.
  static auto* classes = new std::unordered_map<std::type_index, const TClasse*>;
  return *classes;
}
}  // namespace

const TClasse* InscrireClasse(const TClasse* classe) {
  std::lock_guard verrou(VerrouClasses());
  // The root's null Type() must not come here; a type already recorded keeps its first reference.
  ClassesParType().emplace(*classe->Type(), classe);
  return classe;
}

const TClasse* ClasseDeType(const std::type_info& type) {
  std::lock_guard verrou(VerrouClasses());
  auto it = ClassesParType().find(type);
  return it == ClassesParType().end() ? nullptr : it->second;
}

