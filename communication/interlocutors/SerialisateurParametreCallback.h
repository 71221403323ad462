// Serialisers of callback parameters: an interface that a remote method takes
// so that the callee can call it back while the call runs.
//
// Such a value never travels by value. On the caller's side the serialiser
// registers the caller's object in the response registry of the interlocutor
// of the call (the serialisation context's "Interlocuteur") and writes only
// the Int32 handle it gets (0 for nil). On the callee's side it reads the
// handle and builds a proxy whose calls go back to the caller as one-way
// callback requests (flag FLAG_CALLBACK, the handle as exchange identifier);
// the caller's registry hands each one to the registered
// `TAbonneReponseCallback`, which runs it on the caller's object in the
// caller's thread. When the callee releases the proxy, the caller is told
// (method index -1) and the handle ends; when the caller's interlocutor
// deactivates, it ends too, interrupted.
//
// Which parameters: an interface type registered with
// `RecenserInterfaceCallback<I>()` (the remote interface I, declared in a
// .nvidl); `IFabriqueProgression` is registered by
// `RecenserSerialisateursParametresCallback()`: it travels in its
// asynchronous form and the callee gets a local `IFabriqueProgression` over
// the proxy, so that a server can drive the caller's progress display. A
// progress may deliver a held-back value from its delivery thread: such a call
// is kept and sent before the next call made in the thread that received the
// factory (the interlocutor behind the proxy belongs to that thread).
//
// Guarantees: exceptions of the caller's object while it runs a callback stay
// in the caller's process (callbacks have no answer); the end of a callback
// (`ICallbackServiceAsynchrone`) is told at most once; in the mode that
// transfers the state of an existing value in place, nothing is written or
// read. Main thread only, as the interlocutors.
#pragma once

#include <cstdint>

#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "foundation/system/I_Progression.h"
#include "serialisation/calls/ConcentrateurDInterface.h"
#include "serialisation/calls/SerialisateursParametres.h"

class TProxyGeneriqueServiceInvocable;
struct IInterlocuteur;

NV_RESOURCESTRING(SInterlocuteurSansFabriqueInvocateurs,
                  u"L'interlocuteur %s ne peut pas créer d'invocateur de callback.");

// Told by the caller's side when a callback's life ends: released by the
// callee (not interrupted), or cut when the channel closed (interrupted, with
// the reason). The caller's object may implement it beside its callback
// interface.
struct ICallbackServiceAsynchrone : IInterface {
  NV_IID("{5E7A2C91-3B64-4D0F-8A15-C92E6B0D7F43}", IInterface);
  virtual void TerminerCallback(bool AInterrompu, const String& AMessage) = 0;
};

// Turns a local interface into the one that travels, and a received proxy
// back into the local interface.
struct IConvertisseurInterfaceAsync : IInterface {
  NV_IID("{8C1F4D27-6E90-4B3A-B752-0D4E9A6C1F85}", IInterface);
  virtual GUID GetGuidInterfaceLocale() = 0;
  virtual RefPtr<IInterface> VersDistant(IInterface* ALocale) = 0;
  virtual RefPtr<IInterface> VersLocal(IInterface* AProxy) = 0;
};

// IFabriqueProgression travels as its IFabriqueProgressionAsync.
class TConvertisseurFabriqueProgression
    : public TAvecInterfaces<TObjetInterfacable, IConvertisseurInterfaceAsync> {
  NV_CLASSE(TConvertisseurFabriqueProgression, TObjetInterfacable);

 public:
  TConvertisseurFabriqueProgression() : TAvecInterfaces(true) {}
  GUID GetGuidInterfaceLocale() override { return IFabriqueProgression::IID; }
  // The factory's asynchronous form (nil for nil).
  RefPtr<IInterface> VersDistant(IInterface* ALocale) override;
  // A local factory over the received asynchronous one (nil for nil).
  RefPtr<IInterface> VersLocal(IInterface* AProxy) override;
};

// The caller's side of one callback: the generic proxy to which the caller's
// object is attached, held until the callback ends.
class TAbonneReponseCallback : public TAvecInterfaces<TObjetInterfacable, IAbonneReponseServiceInvocable> {
  NV_CLASSE(TAbonneReponseCallback, TObjetInterfacable);

 public:
  explicit TAbonneReponseCallback(RefPtr<TProxyGeneriqueServiceInvocable> AProxy);
  ~TAbonneReponseCallback() override;

  // Runs callback method `indiceMethode` on the attached object; a release
  // (index -1) runs nothing. Whatever the object raises is dropped.
  void RecevoirReponse(int32_t indiceMethode, IContexteSerialisation* contexte, const TBytes& octets,
                       int32_t options) override;
  // Callbacks have no answer: nothing to do.
  void RecevoirException(std::unique_ptr<Exception> exception) override;
  // Once: tells an attached ICallbackServiceAsynchrone, then drops the proxy.
  void Terminer(bool enErreur, const String& message) override;

  bool Termine() const { return FProxy == nullptr; }

 private:
  RefPtr<TProxyGeneriqueServiceInvocable> FProxy;
};

class TSerialisateurParametreCallback : public TSerialisateurParametreInterface {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreCallback, TSerialisateurParametreInterface);

 public:
  explicit TSerialisateurParametreCallback(bool AAvecLiberation = true)
      : TSerialisateurParametreInterface(AAvecLiberation) {}
  // The serialiser of a parameter of the interface `guid`.
  static RefPtr<TSerialisateurParametreCallback> Create(const GUID& guid);

  // The description of the interface that travels, built on first use from
  // its registered remote interface (or read with the serialiser).
  RefPtr<IInfoServiceInvocable> GetInfoService();
  // The converter between the parameter's interface and the travelling one;
  // none for a plain callback.
  virtual RefPtr<IConvertisseurInterfaceAsync> GetConvertisseur() { return nullptr; }

  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;

  // The interface's GUID, then "InfoService": the travelling description.
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 protected:
  // The GUID of the interface that travels: the parameter's own by default.
  virtual GUID GetGuidInterfaceTransportee() { return Guid; }

 private:
  RefPtr<IInfoServiceInvocable> FInfoService;
};

class TSerialisateurFabriqueProgression : public TSerialisateurParametreCallback {
  NV_OBJET_SERIALISABLE(TSerialisateurFabriqueProgression, TSerialisateurParametreCallback);

 public:
  explicit TSerialisateurFabriqueProgression(bool AAvecLiberation = true)
      : TSerialisateurParametreCallback(AAvecLiberation) {
    Guid = IFabriqueProgression::IID;
  }
  RefPtr<IConvertisseurInterfaceAsync> GetConvertisseur() override;

 protected:
  GUID GetGuidInterfaceTransportee() override { return IFabriqueProgressionAsync::IID; }
};

// The progress factory's display side as a remote interface (hand-written in
// the generator's shape, as its interface belongs to the foundation library).
template <>
struct TInterfaceDistante<IFabriqueProgressionAsync> {
  static constexpr int32_t NombreMethodes = TInterfaceDistante<IInterface>::NombreMethodes + 10;
  static const TInfoTypeInterface* TypeInterface();
  static IFabriqueProgressionAsync* CreerProxy(TConcentrateurDInterface& concentrateur);
  static void DetruireProxy(IFabriqueProgressionAsync* proxy);
  static void Retransmettre(IFabriqueProgressionAsync* cible, int32_t index, const TTrameAppel& trame);
};
// The options byte travels as the set it is.
const TTypeInfo* NvTypeInfo(TNVPatienceOptions*);

// Makes parameters of interface type I (a registered remote interface) travel
// as callbacks.
void RecenserParametreCallback(const GUID& guid);
template <class I>
void RecenserInterfaceCallback() {
  RecenserInterfaceDistante<I>();
  RecenserParametreCallback(I::IID);
}

// Start-up registration: declares the two serialiser classes of this unit in
// the meta-information registry, registers IFabriqueProgressionAsync as a
// remote interface and IFabriqueProgression parameters as progress callbacks.
void RecenserSerialisateursParametresCallback();
