#include "platform/forms/core/ClassRegistry.h"

#include <map>

namespace forms {

namespace {
struct Entry {
  const TClasse* classe;
  TComponentFactory factory;
};
std::map<String, Entry>& Registry() {
  static auto* registry = new std::map<String, Entry>;
  return *registry;
}
}  // namespace

void RegisterClass(const TClasse* classe, TComponentFactory factory) {
  Registry()[UpperCase(classe->Nom())] = Entry{classe, std::move(factory)};
}

void UnRegisterClass(const TClasse* classe) {
  auto it = Registry().find(UpperCase(classe->Nom()));
  if (it != Registry().end() && it->second.classe == classe) Registry().erase(it);
}

const TClasse* GetClass(StringView name) {
  auto it = Registry().find(UpperCase(name));
  return it == Registry().end() ? nullptr : it->second.classe;
}

const TClasse* FindClass(StringView name) {
  const TClasse* classe = GetClass(name);
  if (!classe) throw EClassNotFound(SClassNotFound, String(name));
  return classe;
}

TComponent* CreateComponent(StringView className, TComponent* owner) {
  auto it = Registry().find(UpperCase(className));
  if (it == Registry().end()) throw EClassNotFound(SClassNotFound, String(className));
  return it->second.factory(owner);
}

}  // namespace forms
