#include "foundation/objects/ObjetInterfacable.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// TObjetInterfacable

TObjetInterfacable::~TObjetInterfacable() {
  // The container is forgotten, not released. An extensible host that still
  // lists this object as an extension must not reach it once it is gone.
  if (FConteneur) {
    if (auto* hote = dynamic_cast<TObjetInterfacableExtensible*>(FConteneur))
      hote->OublierExtension(this);
    FConteneur = nullptr;
  }
}

HRESULT TObjetInterfacable::QueryInterface(const GUID& iid, void** out) {
  if (FDeleguerRequetes && FConteneur) return FConteneur->QueryInterface(iid, out);
  if (TrouverInterface(iid, out)) return S_OK;
  *out = nullptr;
  return E_NOINTERFACE;
}

int32_t TObjetInterfacable::_AddRef() {
  if (FConteneur) return FConteneur->_AddRef();
  return ++FCompteReferences;
}

int32_t TObjetInterfacable::_Release() {
  // The temporary reference keeps the container alive until this object is
  // done; dropping it last may destroy the container after its member.
  RefPtr<IInterface> garde;
  int32_t reste;
  if (FConteneur) {
    garde = FConteneur;
    reste = FConteneur->_Release() - 1;
  } else {
    reste = --FCompteReferences;
  }
  if (reste == 0 && FLibererAZero && FConstruit) Free();
  return reste;
}

RefPtr<IInterface> TObjetInterfacable::GetConteneur() { return RefPtr<IInterface>(FConteneur); }

bool TObjetInterfacable::AffecterConteneur(IInterface* conteneur, bool deleguerRequetes) {
  if (FConteneur) return false;
  FConteneur = conteneur;
  // The references already taken on the object now count on the container.
  if (FConteneur)
    for (int32_t i = 0; i < FCompteReferences; ++i) FConteneur->_AddRef();
  FCompteReferences = 0;
  FDeleguerRequetes = deleguerRequetes;
  return true;
}

bool TObjetInterfacable::TrouverInterface(const GUID& iid, void** out) {
  *out = nullptr;
  return InterfaceCast<IAvecConteneur>(this, iid, out);
}

void TObjetInterfacable::AvantDestruction() {
  if (FEnDestruction) throw Exception(SErreurDoubleDestruction, ClassNameOf(typeid(*this)));
  FEnDestruction = true;
  FLibererAZero = false;
}

void TObjetInterfacable::Free() {
  if (FEnDestruction) throw Exception(SErreurDoubleDestruction, ClassNameOf(typeid(*this)));
  // Refused before anything is torn down, so the holders of the remaining
  // references keep a whole object.
  if (FCompteReferences != 0) throw Exception(SErreurDestructionObjetReference, ClassNameOf(typeid(*this)));
  AvantDestruction();
  delete this;
}

void TObjetInterfacable::LibererDesQuePossible() {
  if (FEnDestruction) return;
  // An object made with a plain new was never marked constructed, and so
  // never freed itself: it leaked unseen. Asked to go, it is complete.
  FConstruit = true;
  if (!FConteneur && FCompteReferences == 0)
    Free();
  else
    FLibererAZero = true;
}

// ---------------------------------------------------------------------------
// TObjetInterfacableExtensible

namespace {
struct EntreeExtension {
  void* Interface;            // the extension's interface for the GUID, uncounted
  IAvecConteneur* Extension;  // the extension itself, uncounted
};
}  // namespace

struct TObjetInterfacableExtensible::TableExtensions {
  std::unordered_map<GUID, EntreeExtension> Entrees;

  bool Contient(IAvecConteneur* extension) const {
    return std::any_of(Entrees.begin(), Entrees.end(),
                       [&](const auto& e) { return e.second.Extension == extension; });
  }
};

TObjetInterfacableExtensible::TObjetInterfacableExtensible(bool libererAZero) : TAvecInterfaces(libererAZero) {}

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() {
  if (!FExtensions) return;
  std::vector<IAvecConteneur*> extensions;
  for (const auto& [guid, e] : FExtensions->Entrees)
    if (std::find(extensions.begin(), extensions.end(), e.Extension) == extensions.end())
      extensions.push_back(e.Extension);

  // One reference taken and dropped through each extension: it counts on this
  // host, whose count falls back to 0, so an extension that frees itself at
  // zero is destroyed now (and leaves the table as it goes).
  for (IAvecConteneur* extension : extensions) {
    if (!FExtensions->Contient(extension)) continue;
    extension->_AddRef();
    extension->_Release();
  }

  // The survivors must not count on a host that is gone: detach them. Those
  // that free themselves at zero and are no longer held (this host was itself
  // a member of another container, so the count above did not fall to 0) go;
  // the others stay their owner's.
  for (IAvecConteneur* extension : extensions) {
    if (!FExtensions->Contient(extension)) continue;
    std::erase_if(FExtensions->Entrees, [&](const auto& e) { return e.second.Extension == extension; });
    if (auto* objet = dynamic_cast<TObjetInterfacable*>(extension)) {
      objet->OublierConteneur();
      if (objet->LibereAZero() && objet->CompteReferences() == 0) objet->Free();
    }
  }
  FExtensions.reset();
}

bool TObjetInterfacableExtensible::AjouterExtension(const GUID& guid, const RefPtr<IAvecConteneur>& extension) {
  if (!FExtensions) FExtensions = std::make_unique<TableExtensions>();
  if (!extension || FExtensions->Entrees.contains(guid)) return false;
  void* interface = nullptr;
  if (extension->QueryInterface(guid, &interface) != S_OK || !interface) return false;
  // Kept uncounted: the extension's count goes to this host once attached.
  extension->_Release();
  if (!extension->AffecterConteneur(InterfaceDeBase(), true)) return false;
  FExtensions->Entrees.emplace(guid, EntreeExtension{interface, extension.get()});
  return true;
}

bool TObjetInterfacableExtensible::TrouverInterface(const GUID& iid, void** out) {
  if (TAvecInterfaces::TrouverInterface(iid, out)) return true;
  if (!FExtensions) return false;
  auto it = FExtensions->Entrees.find(iid);
  if (it == FExtensions->Entrees.end()) return false;
  *out = it->second.Interface;
  it->second.Extension->_AddRef();
  return true;
}

void TObjetInterfacableExtensible::OublierExtension(IAvecConteneur* extension) {
  if (FExtensions)
    std::erase_if(FExtensions->Entrees, [&](const auto& e) { return e.second.Extension == extension; });
}

// ---------------------------------------------------------------------------
// TClasseFinalisable

namespace {
using ListeFinaliseurs = std::vector<TClasseFinalisable::TypeFinaliseur>;

// The process lists are meant for the main thread; the lock only keeps a
// stray registration from another thread from corrupting them.
std::mutex gVerrouListes;
ListeFinaliseurs gListePrecoce;
ListeFinaliseurs gListeTardive;
thread_local ListeFinaliseurs tListeThread;

constexpr int CroissancesMax = 100;

void Finaliser(ListeFinaliseurs& liste, std::mutex* verrou) {
  auto verrouiller = [&] { return verrou ? std::unique_lock(*verrou) : std::unique_lock<std::mutex>(); };
  int croissances = 0;
  for (;;) {
    TClasseFinalisable::TypeFinaliseur finaliseur;
    size_t resteApresRetrait;
    {
      auto verrou = verrouiller();
      if (liste.empty()) return;
      finaliseur = liste.back();
      liste.pop_back();
      resteApresRetrait = liste.size();
    }
    try {
      finaliseur();
    } catch (...) {
      // A failing finaliser must not keep the others from running.
    }
    auto verrou = verrouiller();
    if (liste.size() > resteApresRetrait && ++croissances > CroissancesMax) return;
  }
}
}  // namespace

void TClasseFinalisable::Recenser(TypeFinaliseur finaliseur, TypeGenreClasseFinalisable genre) {
  switch (genre) {
    case cfFinalisationPrecoce: {
      std::lock_guard verrou(gVerrouListes);
      gListePrecoce.push_back(finaliseur);
      break;
    }
    case cfFinalisationTardive: {
      std::lock_guard verrou(gVerrouListes);
      gListeTardive.push_back(finaliseur);
      break;
    }
    case cfFinalisationThread:
      tListeThread.push_back(finaliseur);
      break;
  }
}

void TClasseFinalisable::FinaliserTout(TypeGenreClasseFinalisable genre) {
  switch (genre) {
    case cfFinalisationPrecoce:
      Finaliser(gListePrecoce, &gVerrouListes);
      Finaliser(tListeThread, nullptr);
      break;
    case cfFinalisationTardive:
      Finaliser(gListePrecoce, &gVerrouListes);
      Finaliser(tListeThread, nullptr);
      Finaliser(gListeTardive, &gVerrouListes);
      break;
    case cfFinalisationThread:
      Finaliser(tListeThread, nullptr);
      break;
  }
}

void TClasseFinalisable::FinaliserFinProgramme() {
  FinaliserTout(cfFinalisationTardive);
  tListeThread.clear();
  std::lock_guard verrou(gVerrouListes);
  gListeTardive.clear();
  gListePrecoce.clear();
}

size_t TClasseFinalisable::NombreRecenses(TypeGenreClasseFinalisable genre) {
  if (genre == cfFinalisationThread) return tListeThread.size();
  std::lock_guard verrou(gVerrouListes);
  return genre == cfFinalisationPrecoce ? gListePrecoce.size() : gListeTardive.size();
}
