/*
 * Carries calls on remote interfaces both ways through a frame of addresses. A process-wide
 * registry maps an interface GUID to the functions that build, free and replay its proxy.
 * Initialiser looks up the description's GUID there and builds a proxy whose calls end in
 * TraiterAppel; Retransmettre goes the other way, checking the index and handing the frame to the
 * registered dispatcher. An interface must be registered before either is used.
 */
#include "serialisation/calls/ConcentrateurDInterface.h"

#include <unordered_map>

#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {
// Never destroyed: proxies freed by other objects' destructors at exit may
// still need it.
std::unordered_map<GUID, TEntreeInterfaceDistante>& Registre() {
  // Built at the first call, so registration may run during static initialisation whatever the
  // order of the source files.
  static auto* registre = new std::unordered_map<GUID, TEntreeInterfaceDistante>;
  return *registre;
}
}  // namespace

void ErreurIndexMethode(int32_t index, const String& nomInterface) {
  throw ERangeError(Format(SIndexMethodeInvalide, index, nomInterface));
}
void ErreurTrameAppel(const String& nomMethode, int32_t nombre, int32_t attendu) {
  throw EArgumentException(Format(STrameInvalide, nomMethode, nombre, attendu));
}

void TInterfaceDistante<IInterface>::Retransmettre(IInterface* cible, int32_t index, const TTrameAppel& trame) {
  switch (index) {
    case 0:
      // The count is checked before an address is read, since Valeur indexes the frame with no
      // bound check of its own.
      if (trame.Nombre != 3) ErreurTrameAppel(u"QueryInterface", trame.Nombre, 3);
      trame.Valeur<HRESULT>(0) = cible->QueryInterface(trame.Valeur<GUID>(1), static_cast<void**>(trame.Adresses[2]));
      return;
    case 1:
    case 2:
      if (trame.Nombre != 1) ErreurTrameAppel(index == 1 ? u"_AddRef" : u"_Release", trame.Nombre, 1);
      trame.Valeur<int32_t>(0) = index == 1 ? cible->_AddRef() : cible->_Release();
      return;
  }
  ErreurIndexMethode(index, u"IInterface");
}

void TRegistreInterfacesDistantes::Recenser(const GUID& guid, const TEntreeInterfaceDistante& entree) {
  // A second registration of the same GUID overwrites the first.
  Registre()[guid] = entree;
}
const TEntreeInterfaceDistante* TRegistreInterfacesDistantes::Trouver(const GUID& guid) {
  auto it = Registre().find(guid);
  return it == Registre().end() ? nullptr : &it->second;
}
const TEntreeInterfaceDistante& TRegistreInterfacesDistantes::Requise(const GUID& guid) {
  const TEntreeInterfaceDistante* e = Trouver(guid);
  if (!e) throw EArgumentException(Format(SInterfaceDistanteInconnue, GUIDToString(guid)));
  return *e;
}

TConcentrateurDInterface::~TConcentrateurDInterface() {
  if (FProxy) FEntree.DetruireProxy(FProxy);
}

void TConcentrateurDInterface::Initialiser(const RefPtr<IInfoServiceInvocable>& info) {
  // Looked up first: an unknown GUID throws here, with the old proxy and description still in
  // place.
  const TEntreeInterfaceDistante entree = TRegistreInterfacesDistantes::Requise(info->GetGuidService());
  // The old proxy is freed through the old FEntree, so this must precede the copy of the new
  // entry. FProxy is then nulled so that, if CreerProxy throws, the destructor does not free the
  // old proxy twice.
  if (FProxy) FEntree.DetruireProxy(FProxy);
  FProxy = nullptr;
  FInfoService = info;
  FEntree = entree;
  FProxy = entree.CreerProxy(*this);
}

RefPtr<IInterface> TConcentrateurDInterface::GetInterface() { return RefPtr<IInterface>(FProxy); }

bool TConcentrateurDInterface::TrouverInterface(const GUID& iid, void** out) {
  if (TObjetInterfacable::TrouverInterface(iid, out)) return true;
  if (FInfoService && FProxy && iid == FInfoService->GetGuidService()) {
    FProxy->_AddRef();
    *out = FProxy;
    return true;
  }
  return false;
}

int32_t TConcentrateurDInterface::TraiterAppel(int32_t index, const TTrameAppel& trame) {
  if (index >= 0 && index <= 2) TInterfaceDistante<IInterface>::Retransmettre(InterfaceDeBase(), index, trame);
  return 0;
}

void TConcentrateurDInterface::Retransmettre(IInterface* cible, int32_t index, const TTrameAppel& trame) {
  if (!FInfoService) throw EInvalidOperation(Format(SInterfaceDistanteInconnue, String(u"?")));
  Retransmettre(FInfoService->GetGuidService(), cible, index, trame);
}

void TConcentrateurDInterface::Retransmettre(const GUID& guid, IInterface* cible, int32_t index,
                                             const TTrameAppel& trame) {
  const TEntreeInterfaceDistante& e = TRegistreInterfacesDistantes::Requise(guid);
  // With NombreMethodes at 5, indexes 0 to 4 pass, while -1 or 5 raises ERangeError.
  if (index < 0 || index >= e.NombreMethodes) ErreurIndexMethode(index, e.TypeInterface()->Nom);
  e.Retransmettre(cible, index, trame);
}
