// The interface concentrator: an object that implements, at run time, any
// remote interface described by an `IInfoServiceInvocable`, every call ending
// in one handler, `TraiterAppel(index, trame)`; and the reverse, `Retransmettre`,
// which replays a frame onto a real implementation.
//
// No machine code is built: the proxy and the dispatcher of each interface are
// generated at build time from its declaration file (tools/nvidl.py, see
// docs/remote-interfaces.md) and registered by GUID with
// `RecenserInterfaceDistante<I>()`.
//
// The portable frame (`TTrameAppel`) holds one address per parameter of the
// method, in the description's order (a function's result first). Every value
// is reached through its address, whatever its passing mode: a constant or
// by-value argument points at the caller's value, a var/out argument at the
// caller's variable, the result at the proxy's result variable. Operations 0 to
// 2 use fixed frames: QueryInterface {&resultat HRESULT, &iid, &out void*},
// _AddRef and _Release {&resultat int32_t}.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "serialisation/calls/InfoServiceInvocable.h"

NV_RESOURCESTRING(SInterfaceDistanteInconnue, u"Interface distante non recensée %s");
NV_RESOURCESTRING(SIndexMethodeInvalide, u"Index de méthode %d hors limites pour l'interface %s");
NV_RESOURCESTRING(STrameInvalide, u"Trame d'appel invalide pour la méthode %s : %d adresses pour %d paramètres");

struct TTrameAppel {
  void* const* Adresses = nullptr;
  int32_t Nombre = 0;

  template <class T>
  T& Valeur(int32_t i) const {
    return *static_cast<T*>(Adresses[i]);
  }
};

class TConcentrateurDInterface;

// What the generator emits for each interface, by specialisation.
template <class I>
struct TInterfaceDistante;

// The root: the three operations of IInterface.
template <>
struct TInterfaceDistante<IInterface> {
  static constexpr int32_t NombreMethodes = 3;
  static void Retransmettre(IInterface* cible, int32_t index, const TTrameAppel& trame);
};

// The type information of an interface, as the generator writes it: the
// operations of the interface and of its parents (not those of IInterface) in
// the order of the interface's table. Flags: 0x01 var, 0x02 const, 0x04 open
// array, 0x08 by address, 0x10 by reference, 0x20 out, 0x40 result.
struct TInfoTypeParametre {
  String Nom;
  uint8_t Drapeaux = 0;
  TTypeInfoRef Type = nullptr;
};
struct TInfoTypeMethode {
  String Nom;
  TTypeInfoRef TypeResultat = nullptr;  // null for a procedure
  std::vector<TInfoTypeParametre> Parametres;
};
struct TInfoTypeInterface {
  GUID Guid{};
  String Nom;
  std::vector<TInfoTypeMethode> Methodes;
};

// One registered interface, by GUID.
struct TEntreeInterfaceDistante {
  const TInfoTypeInterface* (*TypeInterface)() = nullptr;
  // A proxy whose calls end in the concentrator's TraiterAppel; freed with DetruireProxy.
  IInterface* (*CreerProxy)(TConcentrateurDInterface& concentrateur) = nullptr;
  void (*DetruireProxy)(IInterface* proxy) = nullptr;
  // `cible` is the interface itself (the pointer that QueryInterface answers for its GUID).
  void (*Retransmettre)(IInterface* cible, int32_t index, const TTrameAppel& trame) = nullptr;
  int32_t NombreMethodes = 0;
};

// The registry of the interfaces that the generator described; filled by the
// registration functions of the libraries, read by concentrators. It lives
// until the process ends, so that objects freed at exit may still look up an
// interface; a concentrator keeps a copy of its entry all the same.
class TRegistreInterfacesDistantes {
 public:
  static void Recenser(const GUID& guid, const TEntreeInterfaceDistante& entree);
  // Null when the interface was never registered.
  static const TEntreeInterfaceDistante* Trouver(const GUID& guid);
  // Raises "Interface distante non recensée" when unknown.
  static const TEntreeInterfaceDistante& Requise(const GUID& guid);
};

template <class I>
void RecenserInterfaceDistante() {
  using D = TInterfaceDistante<I>;
  TEntreeInterfaceDistante e;
  e.TypeInterface = &D::TypeInterface;
  e.CreerProxy = [](TConcentrateurDInterface& c) -> IInterface* { return D::CreerProxy(c); };
  e.DetruireProxy = [](IInterface* p) { D::DetruireProxy(static_cast<I*>(p)); };
  e.Retransmettre = [](IInterface* cible, int32_t index, const TTrameAppel& trame) {
    D::Retransmettre(static_cast<I*>(cible), index, trame);
  };
  e.NombreMethodes = D::NombreMethodes;
  TRegistreInterfacesDistantes::Recenser(I::IID, e);
}

class TConcentrateurDInterface : public TObjetInterfacable {
  NV_CLASSE(TConcentrateurDInterface, TObjetInterfacable);

 public:
  // Owned: the generic proxy frees it.
  TConcentrateurDInterface() : TObjetInterfacable(false) {}
  ~TConcentrateurDInterface() override;

  // Takes the description and builds the run-time interface of its GUID
  // (which must be registered).
  void Initialiser(const RefPtr<IInfoServiceInvocable>& info);
  const RefPtr<IInfoServiceInvocable>& InfoService() const { return FInfoService; }

  // The run-time interface, counted (on the concentrator or its container).
  RefPtr<IInterface> GetInterface();
  bool TrouverInterface(const GUID& iid, void** out) override;

  // Every call of the run-time interface ends here. Indexes 0 to 2 run the
  // concentrator's own QueryInterface/_AddRef/_Release; subclasses handle the
  // others and pass 0 to 2 here. The answer is ignored by the proxies.
  virtual int32_t TraiterAppel(int32_t index, const TTrameAppel& trame);

  // Calls operation `index` of `cible` (the interface of the description's
  // GUID) with the frame's arguments.
  void Retransmettre(IInterface* cible, int32_t index, const TTrameAppel& trame);
  // The same, for any registered interface.
  static void Retransmettre(const GUID& guid, IInterface* cible, int32_t index, const TTrameAppel& trame);

 private:
  RefPtr<IInfoServiceInvocable> FInfoService;
  // A copy: the proxy is freed by the functions that built it, whatever
  // became of the registry meanwhile.
  TEntreeInterfaceDistante FEntree;
  IInterface* FProxy = nullptr;
};

// Raises the error of an index outside an interface's table.
[[noreturn]] void ErreurIndexMethode(int32_t index, const String& nomInterface);
// Raises the error of a frame whose address count does not fit the method.
[[noreturn]] void ErreurTrameAppel(const String& nomMethode, int32_t nombre, int32_t attendu);
