// Remote service proxies: the list of a peer's services, one proxy per
// service GUID, on both sides of a remote call.
//
// - Calling side: a generic proxy holds the service's description and an
//   invoker. Client code gets the service interface from the list
//   (`GetServiceDeGuid`); each call through it is marshalled by the proxy:
//   in-values into request bytes (declaration order), the invoker sends them,
//   out-values and the result are read back from the response bytes (reverse
//   declaration order, the result last) into the caller's variables. A remote
//   exception reaches the caller as raised by the invoker.
// - Serving side: a service object (`TServiceInvocable`) registers a proxy of
//   itself; `InvoquerService` opens the back-end transaction of the request's
//   annex data, checks the option flags, reads the in-values, replays the call
//   on the implementation and writes the response bytes.
//
// Frames are the portable frames of the interface concentrator: one address
// per parameter, the result first; every value, whatever its passing mode, is
// reached through its address.
//
// No lock: the list and its proxies belong to the interlocutor's thread.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "communication/remote/I_InvocateurService.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "serialisation/calls/ConcentrateurDInterface.h"
#include "serialisation/objects/ObjetSerialisable.h"

struct IContexteSerialisation;
struct IGestionDonneesAnnexes;

NV_RESOURCESTRING(SServiceNonRecense, u"Service non recensé %s");
NV_RESOURCESTRING(SAccesRefuseOptionsSecurite,
                  u"Accès refusé, les options de sécurité de communication "
                  u"n'ont pas les valeurs attendues.");
NV_RESOURCESTRING(SProxySansInvocateur, u"Le proxy du service %s n'a pas d'invocateur.");
NV_RESOURCESTRING(SProxySansDescription, u"Le proxy du service %s n'a pas de description.");

// Option bits a request may carry whatever the service expects: routing and
// notification bits set by the layer itself.
inline constexpr int32_t kOptionsIgnoreesALaVerification = 0x10 | 0x80 | 0x1000 | 0x80000 | 0x100000;
// A request whose annex data are not read.
inline constexpr int32_t kOptionSansDonneesAnnexes = 0x8000;

// No service registered for a GUID.
NV_EXCEPTION_CLASS(EProxyNonRecense_GraveNePasIgnorer, Exception);

// The journal of invocations of a serving process (none in this system).
struct IJournalInvocationsServices : IInterface {
  NV_IID("{3C7D5A1E-93B4-4F0A-8E62-1D9B7C4E5F20}", IInterface);
  virtual void NoterInvocation(const String& nomService, const String& nomMethode) = 0;
  virtual void NoterEchec(const std::exception& exception, const GUID& guidService, int32_t indiceMethode,
                          int32_t options) = 0;
};

struct IProxyServiceInvocable : IInterface {
  NV_IID("{B670E164-117C-42AD-A167-7BED7ED77EDA}", IInterface);
  virtual GUID GetGuidService() = 0;
  virtual RefPtr<IInterface> GetService() = 0;
  virtual void SetService(IInterface* service) = 0;
  virtual int32_t GetTypesClients() = 0;
  virtual bool GetAsynchronePossible() = 0;
  virtual RefPtr<IInvocateurService> GetInvocateur() = 0;
  virtual void SetInvocateur(IInvocateurService* invocateur) = 0;
  // Serves one request on this process's service: the response bytes in `resultat`.
  virtual void InvoquerLocalement(TBytes& resultat, int32_t indiceMethode, IContexteSerialisation* contexte,
                                  const TBytes& parametres, int32_t options, IJournalInvocationsServices* journal) = 0;
};

class TProxyServiceInvocable : public TAvecInterfaces<TObjetSerialisable, IProxyServiceInvocable, IFSPourTrace> {
  NV_CLASSE(TProxyServiceInvocable, TObjetSerialisable);

 public:
  // What readers create: every kind of client (−1).
  explicit TProxyServiceInvocable(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  TProxyServiceInvocable(bool AAvecLiberation, const GUID& guidService, int32_t typesClients, bool asynchronePossible)
      : TAvecInterfaces(AAvecLiberation),
        FGuidService(guidService),
        FTypesClients(typesClients),
        FAsynchronePossible(asynchronePossible) {}

  GUID GetGuidService() override { return FGuidService; }
  RefPtr<IInterface> GetService() override { return FService; }
  void SetService(IInterface* service) override { FService = service; }
  int32_t GetTypesClients() override { return FTypesClients; }
  bool GetAsynchronePossible() override { return FAsynchronePossible; }
  RefPtr<IInvocateurService> GetInvocateur() override { return FInvocateur; }
  void SetInvocateur(IInvocateurService* invocateur) override { FInvocateur = invocateur; }

  // Sends the request through the invoker (one-way when calls may be
  // asynchronous), then empties the request bytes.
  void Transmettre(TBytes& resultat, int32_t indiceMethode, TBytes& requete, int32_t options);

  // GuidService (16 bytes), AsynchronePossible.
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  // The trace: "Classe", "Service", "AsynchronePossible".
  virtual void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format);
  virtual bool SansParametresSortants() = 0;

 protected:
  GUID FGuidService{};
  RefPtr<IInterface> FService;
  int32_t FTypesClients = -1;
  bool FAsynchronePossible = false;
  RefPtr<IInvocateurService> FInvocateur;
};

class TProxyGeneriqueServiceInvocable;

// The run-time interface of a generic proxy: every call above IInterface's
// is marshalled by the proxy.
class TConcentrateurServiceInvocable : public TConcentrateurDInterface {
  NV_CLASSE(TConcentrateurServiceInvocable, TConcentrateurDInterface);

 public:
  explicit TConcentrateurServiceInvocable(TProxyGeneriqueServiceInvocable* proxy) : FProxy(proxy) {}
  // Indexes above 2: the proxy's InvoquerMethode, the proxy held for the call;
  // answers the method's TaillePile.
  int32_t TraiterAppel(int32_t index, const TTrameAppel& trame) override;

 private:
  TProxyGeneriqueServiceInvocable* FProxy;  // not counted: the proxy owns the concentrator
};

class TProxyGeneriqueServiceInvocable : public TAvecInterfaces<TProxyServiceInvocable, IAvecInfoServiceInvocable> {
  NV_OBJET_SERIALISABLE(TProxyGeneriqueServiceInvocable, TProxyServiceInvocable);

 public:
  // What readers create; the concentrator is attached with its queries
  // delegated to the proxy, so the run-time interface counts on the proxy.
  explicit TProxyGeneriqueServiceInvocable(bool AAvecLiberation = true);
  ~TProxyGeneriqueServiceInvocable() override;

  // Readers get a proxy that lives by its references, as a registered proxy must.
  template <class T>
  static TObjetSerialisable* CreerInstance(bool) {
    return NewObject<T>(true);
  }

  // `classeFormat` null: TFSTout.
  static RefPtr<TProxyGeneriqueServiceInvocable> Create(const RefPtr<IInfoServiceInvocable>& info,
                                                        int32_t typesClients = -1, bool asynchronePossible = false,
                                                        TypeClasseFormatSerialisation classeFormat = nullptr);

  void SetInfoService(const RefPtr<IInfoServiceInvocable>& info);
  RefPtr<IInfoServiceInvocable> GetInfoService() override { return FInfoService; }
  TConcentrateurServiceInvocable* Concentrateur() const { return FConcentrateur; }
  TypeClasseFormatSerialisation ClasseFormat() const { return FClasseFormat; }

  // The inherited lookup, then the run-time interface for GuidService.
  bool TrouverInterface(const GUID& iid, void** out) override;

  // Calling side: marshals one call of the run-time interface.
  void InvoquerMethode(int32_t index, const TTrameAppel& trame);
  void InvoquerLocalement(TBytes& resultat, int32_t indiceMethode, IContexteSerialisation* contexte,
                          const TBytes& parametres, int32_t options, IJournalInvocationsServices* journal) override;
  bool SansParametresSortants() override;

  // The inherited items, then the description through `format`.
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  // The description of a method that may travel (3 and above), or an error.
  TInfoMethodeServiceInvocable* MethodeRequise(int32_t index);

  RefPtr<IInfoServiceInvocable> FInfoService;
  TConcentrateurServiceInvocable* FConcentrateur = nullptr;
  TypeClasseFormatSerialisation FClasseFormat = nullptr;
};

using TypeTableauProxies = std::vector<RefPtr<IProxyServiceInvocable>>;

class TListeProxiesServicesInvocables {
 public:
  TListeProxiesServicesInvocables() = default;
  TListeProxiesServicesInvocables(const TListeProxiesServicesInvocables&) = delete;
  TListeProxiesServicesInvocables& operator=(const TListeProxiesServicesInvocables&) = delete;
  ~TListeProxiesServicesInvocables() { Vider(); }

  bool ProxyRecense(const GUID& guidService) const { return FProxies.count(guidService) != 0; }
  // Raises EProxyNonRecense_GraveNePasIgnorer when none is registered.
  RefPtr<IProxyServiceInvocable> GetProxy(const GUID& guidService) const;
  // Registers or replaces; an empty proxy removes the entry.
  void SetProxy(const GUID& guidService, const RefPtr<IProxyServiceInvocable>& proxy);
  // Under the proxy's own GUID.
  void AjouterProxy(const RefPtr<IProxyServiceInvocable>& proxy);
  // The proxy's service (or the proxy itself when it has none) as the interface
  // of the GUID.
  bool TryGetServiceDeGuid(const GUID& guidService, RefPtr<IInterface>& service) const;
  RefPtr<IInterface> GetServiceDeGuid(const GUID& guidService) const;
  template <class I>
  RefPtr<I> GetService() const {
    RefPtr<IInterface> s = GetServiceDeGuid(I::IID);
    return RefPtr<I>(static_cast<I*>(s.get()));
  }
  void Vider();
  // The proxies whose client kinds share a bit with `typeDeClient`, in registration order.
  TypeTableauProxies TableauProxies(int32_t typeDeClient) const;

  // Serves one request: the response bytes. `gestionDonneesAnnexes` and the
  // context may be empty.
  TBytes InvoquerService(const GUID& guidService, uint32_t indiceMethode, const TBytes& parametres,
                         const TBytes& donneesAnnexes, IGestionDonneesAnnexes* gestionDonneesAnnexes,
                         IContexteSerialisation* contexte, int32_t autorisations);

  const RefPtr<IJournalInvocationsServices>& JournalInvocations() const { return FJournalInvocations; }
  void SetJournalInvocations(RefPtr<IJournalInvocationsServices> journal) { FJournalInvocations = std::move(journal); }

  static EProxyNonRecense_GraveNePasIgnorer CreerExceptionServiceNonRecense(const GUID& guidService);

 private:
  std::unordered_map<GUID, RefPtr<IProxyServiceInvocable>> FProxies;
  std::vector<GUID> FOrdre;  // registration order, for TableauProxies
  RefPtr<IJournalInvocationsServices> FJournalInvocations;
};

// A service object of this process: registers its proxies at the end of its
// construction and lives as long as they stay registered.
class TServiceInvocable : public TObjetInterfacable {
  NV_CLASSE(TServiceInvocable, TObjetInterfacable);

 public:
  explicit TServiceInvocable(TListeProxiesServicesInvocables* liste) : TObjetInterfacable(true), FListe(liste) {}

  // Marks the object constructed, then DefinirProxies.
  void ApresConstruction() override;
  // Gives the proxy this object as its service and registers it.
  void AjouterProxy(const RefPtr<IProxyServiceInvocable>& proxy);
  TListeProxiesServicesInvocables* ListeProxies() const { return FListe; }

 protected:
  // Builds the description of the service's interface and registers a generic
  // proxy on it.
  virtual void DefinirProxies() = 0;

 private:
  TListeProxiesServicesInvocables* FListe;  // not owned
};

// Declares the serialisable proxy classes (start-up registration).
void RecenserProxiesServicesInvocables();
