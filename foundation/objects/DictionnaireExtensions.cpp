#include "foundation/objects/DictionnaireExtensions.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Guid.h"

struct TDictionnaireExtensions::Table {
  std::unordered_map<GUID, RefPtr<IInterface>> Entrees;
};

TDictionnaireExtensions::TDictionnaireExtensions(bool) : FExtensions(std::make_unique<Table>()) {}

TDictionnaireExtensions::~TDictionnaireExtensions() { Vider(); }

void TDictionnaireExtensions::SupprimerObjetExtension(IInterface* extension) {
  // The references are dropped only once the table is consistent again: a
  // destructor they trigger may come back to this dictionary.
  std::vector<RefPtr<IInterface>> retirees;
  for (auto it = FExtensions->Entrees.begin(); it != FExtensions->Entrees.end();) {
    if (it->second.get() == extension) {
      retirees.push_back(std::move(it->second));
      it = FExtensions->Entrees.erase(it);
    } else {
      ++it;
    }
  }
}

void TDictionnaireExtensions::AjouterExtension(const GUID& guid, IInterface* extension) {
  if (!extension) return;
  if (!FExtensions->Entrees.try_emplace(guid, extension).second) throw EListError(SGenericDuplicateItem);
}

void TDictionnaireExtensions::AjouterExtensions(std::span<const GUID> guids, IInterface* extension) {
  for (const GUID& guid : guids) AjouterExtension(guid, extension);
}

void TDictionnaireExtensions::SupprimerExtension(const GUID& guid) {
  auto it = FExtensions->Entrees.find(guid);
  if (it == FExtensions->Entrees.end()) return;
  RefPtr<IInterface> extension = it->second;  // keeps it alive through the walk
  SupprimerObjetExtension(extension.get());
}

bool TDictionnaireExtensions::EstVide() const { return FExtensions->Entrees.empty(); }

void TDictionnaireExtensions::Vider() {
  auto retirees = std::move(FExtensions->Entrees);
  FExtensions->Entrees.clear();
}

bool TDictionnaireExtensions::Connait(const GUID& guid) const { return FExtensions->Entrees.contains(guid); }

namespace {
TDictionnaireExtensions* gDictionnaire = nullptr;

// The screen scenarios read the file to find a join the program never set.
std::atomic<bool> gNoterManquantes{false};
void NoterExtensionManquante(const GUID& guid) {
  if (!gNoterManquantes.load()) return;
  const char* fichier = std::getenv("NORVANE_JOURNAL_EXTENSIONS_MANQUANTES");
  if (!fichier || !*fichier) return;
  if (FILE* f = std::fopen(fichier, "a")) {
    std::fprintf(f, "%s\n", ToUtf8(GUIDToString(guid)).c_str());
    std::fclose(f);
  }
}
}  // namespace

bool TDictionnaireExtensions::TryGetNonType(const GUID& guid, void** out) {
  *out = nullptr;
  auto it = FExtensions->Entrees.find(guid);
  if (it == FExtensions->Entrees.end()) {
    if (this == gDictionnaire) NoterExtensionManquante(guid);
    return false;
  }
  if (it->second->QueryInterface(guid, out) == S_OK && *out) return true;
  *out = nullptr;
  return false;
}

void TDictionnaireExtensions::GetNonType(const GUID& guid, void** out) {
  if (!TryGetNonType(guid, out))
    throw EExtensionNonSupportee_GraveNePasIgnorer(SExtensionNonRecensee, GUIDToString(guid));
}

// ---------------------------------------------------------------------------

namespace {
// Fixed by the first use for the life of the process, re-creations included.
std::atomic<std::thread::id> gProprietaire{};
}  // namespace

TDictionnaireExtensions* TSingletonDictionnaireExtensions::GetDictionnaireExtensions(bool AOrdreStrictSuppressions) {
  const std::thread::id appelant = std::this_thread::get_id();
  std::thread::id attendu{};
  if (!gProprietaire.compare_exchange_strong(attendu, appelant) && attendu != appelant)
    throw Exception(SAccesExtensionsPlusieursThreads);
  if (!gDictionnaire) {
    gDictionnaire = new TDictionnaireExtensions(AOrdreStrictSuppressions);
    Recenser<TSingletonDictionnaireExtensions>(cfFinalisationPrecoce);
  }
  return gDictionnaire;
}

void TSingletonDictionnaireExtensions::NoterExtensionsManquantes(bool AActif) { gNoterManquantes.store(AActif); }

void TSingletonDictionnaireExtensions::Finaliser() {
  // Forgotten before it is freed: a service released now that looks the
  // dictionary up again finds a fresh one rather than a dying one.
  delete std::exchange(gDictionnaire, nullptr);
}
