/*
 * Keeps two process-wide tables: component classes with their factories, keyed by upper-case name,
 * and functions that find components by name. Both are reached through accessors that create them
 * on first use, and no lock guards them.
 */
#include "platform/forms/core/ClassRegistry.h"

#include <algorithm>
#include <map>
#include <vector>

namespace forms {

namespace {
struct Entry {
  const TClasse* classe;
  TComponentFactory factory;
};
std::map<String, Entry>& Registry() {
  // Allocated and never freed, so the table stays usable while other static objects are destroyed
  // at exit.
  static auto* registry = new std::map<String, Entry>;
  return *registry;
}
std::vector<TFindGlobalComponent>& GlobalFinders() {
  static auto* finders = new std::vector<TFindGlobalComponent>;
  return *finders;
}
}  // namespace

void RegisterClass(const TClasse* classe, TComponentFactory factory) {
  Registry()[UpperCase(classe->Nom())] = Entry{classe, std::move(factory)};
}

void UnRegisterClass(const TClasse* classe) {
  auto it = Registry().find(UpperCase(classe->Nom()));
  // Removes the entry only if it still belongs to this class; one that a later registration under
  // the same name replaced stays.
  if (it != Registry().end() && it->second.classe == classe) Registry().erase(it);
}

const TClasse* GetClass(StringView name) {
  // Keys are stored in upper case, so each lookup must convert the name the same way.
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

void RegisterFindGlobalComponentProc(TFindGlobalComponent finder) {
  auto& finders = GlobalFinders();
  // A null finder is ignored, as FindGlobalComponent calls each entry without a test.
  if (finder && std::find(finders.begin(), finders.end(), finder) == finders.end()) finders.push_back(finder);
}

void UnRegisterFindGlobalComponentProc(TFindGlobalComponent finder) {
  auto& finders = GlobalFinders();
  finders.erase(std::remove(finders.begin(), finders.end(), finder), finders.end());
}

TComponent* FindGlobalComponent(StringView name) {
  // A copy: a finder may register or withdraw another.
  const std::vector<TFindGlobalComponent> finders = GlobalFinders();
  for (TFindGlobalComponent finder : finders)
    if (TComponent* c = finder(name)) return c;
  return nullptr;
}

}  // namespace forms
