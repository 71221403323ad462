/*
 * Carries an interface passed as a call parameter to the other side as a callback. The writer
 * wraps its object in a proxy, registers a subscriber with the interlocutor and sends just the
 * integer handle, 0 standing for null. The reader builds a proxy whose invoker calls back to that
 * handle, and stores the interface in the parameter. Calls coming back reach the object through
 * the subscriber until it is terminated. A progress factory takes the same path, converted to its
 * asynchronous interface on one side and back on the other; that interface's proxy, description
 * and dispatch are written out here.
 */
#include "communication/interlocutors/SerialisateurParametreCallback.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/system/FabriqueProgression.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/Formateur.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/TableauxDynamiques.h"

namespace {

// Every kind of client may use a callback's proxy; its calls are one-way.
constexpr int32_t kTypesClientsCallback = static_cast<int32_t>(0x80000000u);
constexpr bool kCallbackSensUnique = true;

// The interlocutor of the call being written or read: the serialisation
// context's "Interlocuteur", held as an interface or as an object.
RefPtr<IInterlocuteur> InterlocuteurDuContexte(IFormatter* formateur) {
  RefPtr<IContexteSerialisation> contexte = formateur->GetContexteSerialisation();
  // The interlocutor can be found only through the context, so a formatter without one cannot
  // carry a callback.
  if (!contexte) throw Exception(SElementIntrouvable);
  RefPtr<IInterface> interface;
  // The interface form is tried first. An entry that does not offer IInterlocuteur is no error
  // yet: the object form is tried next.
  if (contexte->TryGetInterface(u"Interlocuteur", interface))
    if (RefPtr<IInterlocuteur> interlocuteur = QueryRef<IInterlocuteur>(interface)) return interlocuteur;
  TObjetInterfacable* objet = nullptr;
  if (contexte->TryGetObjet(u"Interlocuteur", objet) && objet)
    if (RefPtr<IInterlocuteur> interlocuteur = QueryRef<IInterlocuteur>(objet->InterfaceDeBase())) return interlocuteur;
  // Reached when neither form gave an interlocutor, so callers need not test the result for null.
  throw Exception(SElementIntrouvable);
}

// Asks `objet` for the interface `guid`; null when the object is null or refuses. The result is
// typed IInterface but is the very pointer QueryInterface gave for `guid`, which is what lets
// LireValeur store it in a parameter of that interface type.
RefPtr<IInterface> InterfaceDe(IInterface* objet, const GUID& guid) {
  if (!objet) return nullptr;
  void* trouvee = nullptr;
  if (objet->QueryInterface(guid, &trouvee) != S_OK || !trouvee) return nullptr;
  // QueryInterface has already counted this reference, so it is adopted; counting it again would
  // keep the object alive for good.
  return RefPtr<IInterface>::Adopt(static_cast<IInterface*>(trouvee));
}

RefPtr<ISerialisateurParametre> FabriqueCallback(const TTypeInfo* type) {
  return TSerialisateurParametreCallback::Create(type->Guid);
}

// The type is not looked at: this factory is registered for IFabriqueProgression alone.
RefPtr<ISerialisateurParametre> FabriqueProgression(const TTypeInfo*) {
  return New<TSerialisateurFabriqueProgression>(true);
}

// A remote display reached from the thread that received it only. A progress
// may deliver a held-back value from its delivery thread; such calls are
// queued here and sent, in order, before the next call made from the owning
// thread (at the latest the progress's Liberer), since the interlocutor
// behind the proxy belongs to that thread.
class TFabriqueProgressionAsyncDuFil : public TAvecInterfaces<TObjetInterfacable, IFabriqueProgressionAsync> {
 public:
  // Must be built on the thread that is to make the remote calls, since its identifier is taken
  // here. VersLocal does so on the thread that reads the parameter.
  explicit TFabriqueProgressionAsyncDuFil(RefPtr<IFabriqueProgressionAsync> cible)
      : TAvecInterfaces(true), FCible(std::move(cible)), FFil(std::this_thread::get_id()) {}

  void Instancier(const GUID& id, TNVPatienceOptions options, const String& caption) override {
    // Capturing by value copies the arguments received by reference. A queued call runs after its
    // caller has returned, when the originals may be gone. The methods below rely on the same
    // thing.
    Transmettre([=](IFabriqueProgressionAsync* c) { c->Instancier(id, options, caption); });
  }
  void Liberer(const GUID& id) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->Liberer(id); });
  }
  void Afficher(const GUID& id) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->Afficher(id); });
  }
  void Masquer(const GUID& id) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->Masquer(id); });
  }
  void SetChangeTitre(const GUID& id, const String& texte) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->SetChangeTitre(id, texte); });
  }
  void SetTexteInfo(const GUID& id, const String& texte) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->SetTexteInfo(id, texte); });
  }
  void SetValeur(const GUID& id, int32_t valeur) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->SetValeur(id, valeur); });
  }
  void SetValeurMin(const GUID& id, int32_t valeur) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->SetValeurMin(id, valeur); });
  }
  void SetValeurMax(const GUID& id, int32_t valeur) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->SetValeurMax(id, valeur); });
  }
  void SetOptions(const GUID& id, TNVPatienceOptions options) override {
    Transmettre([=](IFabriqueProgressionAsync* c) { c->SetOptions(id, options); });
  }

 private:
  using TypeAppel = std::function<void(IFabriqueProgressionAsync*)>;

  // Runs the call at once on the owning thread, after those waiting; on another thread it only
  // queues it. If a delivery thread queues SetValeur 40 then 50, and the owner then calls Liberer,
  // the target receives 40, 50 and Liberer in that order.
  void Transmettre(TypeAppel appel) {
    std::vector<TypeAppel> enAttente;
    {
      std::lock_guard<std::mutex> garde(FVerrou);
      if (std::this_thread::get_id() != FFil) {
        FEnAttente.push_back(std::move(appel));
        return;
      }
      // The queue is emptied under the lock but sent outside it, so other threads can go on
      // queueing during a slow remote call, and a call that comes back into this object does not
      // block on the lock. What is queued meanwhile waits for the owner's next call.
      enAttente.swap(FEnAttente);
    }
    for (TypeAppel& a : enAttente) a(FCible.get());
    appel(FCible.get());
  }

  // Used from the owning thread only, in Transmettre, and so needs no lock.
  RefPtr<IFabriqueProgressionAsync> FCible;
  // Set once by the constructor and then only compared.
  std::thread::id FFil;
  // Guards FEnAttente alone.
  std::mutex FVerrou;
  std::vector<TypeAppel> FEnAttente;
};

}  // namespace

// --------------------------------------------------------------------------- TConvertisseurFabriqueProgression

RefPtr<IInterface> TConvertisseurFabriqueProgression::VersDistant(IInterface* ALocale) {
  // An object that is not a progress factory gives null, which EcrireValeur then sends as a null
  // parameter.
  RefPtr<IFabriqueProgression> fabrique = QueryRef<IFabriqueProgression>(ALocale);
  if (!fabrique) return nullptr;
  return RefPtr<IInterface>(fabrique->GetFabriqueAsync().get());
}

RefPtr<IInterface> TConvertisseurFabriqueProgression::VersLocal(IInterface* AProxy) {
  RefPtr<IFabriqueProgressionAsync> distante = QueryRef<IFabriqueProgressionAsync>(AProxy);
  if (!distante) return nullptr;
  // Two layers: the thread-bound forwarder around the remote interface, then an ordinary local
  // factory on top, so the receiving code uses the progress as if it were its own.
  return RefPtr<IInterface>(
      CreerFabriqueProgression(New<TFabriqueProgressionAsyncDuFil>(std::move(distante))).get());
}

// --------------------------------------------------------------------------- TAbonneReponseCallback

TAbonneReponseCallback::TAbonneReponseCallback(RefPtr<TProxyGeneriqueServiceInvocable> AProxy)
    : TAvecInterfaces(true), FProxy(std::move(AProxy)) {}

TAbonneReponseCallback::~TAbonneReponseCallback() = default;

// Despite its name this receives a call: the other side invokes method `indiceMethode` of the
// callback, with its parameters serialised in `octets`.
void TAbonneReponseCallback::RecevoirReponse(int32_t indiceMethode, IContexteSerialisation* contexte,
                                             const TBytes& octets, int32_t options) {
  // FProxy is null once Terminer has run, so a call that arrives late is dropped.
  if (!FProxy || indiceMethode < 0) return;
  // Held: the callback may end its own registration while it runs.
  RefPtr<TProxyGeneriqueServiceInvocable> proxy = FProxy;
  // Needed by the signature but sent nowhere, since callbacks are one-way.
  TBytes resultat;
  try {
    proxy->InvoquerLocalement(resultat, indiceMethode, contexte, octets, options, nullptr);
  } catch (...) {
    // A callback has no answer to carry an exception: it stays here.
  }
}

// No caller waits behind a callback, so a received exception is dropped.
void TAbonneReponseCallback::RecevoirException(std::unique_ptr<Exception>) {}

// Ends the callback: releases the proxy and, when the object implements
// ICallbackServiceAsynchrone, tells it how things ended. A second call does nothing.
void TAbonneReponseCallback::Terminer(bool enErreur, const String& message) {
  if (!FProxy) return;
  // The field is emptied before the object is told, so a call that comes back here during
  // TerminerCallback finds nothing left to do. The local reference keeps the proxy, and the
  // service asked of it, alive until the end.
  RefPtr<TProxyGeneriqueServiceInvocable> proxy = std::move(FProxy);
  FProxy = nullptr;
  if (RefPtr<ICallbackServiceAsynchrone> fin = QueryRef<ICallbackServiceAsynchrone>(proxy->GetService())) {
    try {
      fin->TerminerCallback(enErreur, message);
    } catch (...) {
      // The registry goes on telling the other callbacks.
    }
  }
}

// --------------------------------------------------------------------------- TSerialisateurParametreCallback

RefPtr<TSerialisateurParametreCallback> TSerialisateurParametreCallback::Create(const GUID& guid) {
  RefPtr<TSerialisateurParametreCallback> s = New<TSerialisateurParametreCallback>(true);
  // LireValeur asks the rebuilt object for this interface before storing it in the parameter.
  s->Guid = guid;
  return s;
}

RefPtr<IInfoServiceInvocable> TSerialisateurParametreCallback::GetInfoService() {
  // Built on first use rather than with the serialiser: a callback interface
  // may take callbacks of its own kind.
  if (!FInfoService) {
    // The description comes from the registry of remote interfaces, so the transported interface
    // must be registered before its first use here. A description already set by Deserialiser
    // takes precedence and the registry is not consulted.
    const TEntreeInterfaceDistante& entree = TRegistreInterfacesDistantes::Requise(GetGuidInterfaceTransportee());
    FInfoService = RefPtr<IInfoServiceInvocable>(TInfoServiceInvocableAuto::Create(*entree.TypeInterface()).get());
  }
  return FInfoService;
}

void TSerialisateurParametreCallback::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                   TypeClasseFormatSerialisation, bool etatSeul) {
  // Nothing is written for a state-only pass, and LireValeur reads nothing under the same flag,
  // which keeps both sides in step.
  if (etatSeul) return;
  // A plain pointer, not counted: the parameter keeps its own reference.
  IInterface* valeur = nv_formateur::Charger<IInterface*>(conteneur->AdresseValeur);
  if (!valeur) {
    // 0 is the handle LireValeur takes for null. Tested before the interlocutor is looked up, so a
    // null callback can be written without one in the context.
    formateur->EcrireInteger(0);
    return;
  }
  RefPtr<IInterlocuteur> interlocuteur = InterlocuteurDuContexte(formateur);
  RefPtr<IInterface> objet(valeur);
  if (RefPtr<IConvertisseurInterfaceAsync> convertisseur = GetConvertisseur())
    objet = convertisseur->VersDistant(valeur);
  // The converter found no remote form; the other side receives a null parameter.
  if (!objet) {
    formateur->EcrireInteger(0);
    return;
  }
  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(GetInfoService(), kTypesClientsCallback, kCallbackSensUnique);
  // With a service set, this proxy is the serving end. The one in LireValeur gets an invoker
  // instead and is the calling end.
  proxy->SetService(objet.get());
  RefPtr<TAbonneReponseCallback> abonne = New<TAbonneReponseCallback>(proxy);
  // The subscriber holds the proxy, which serves the object. Only the handle given back by the
  // registration travels; the receiver uses it to address its calls.
  formateur->EcrireInteger(interlocuteur->GetGestionnaireReponses()->Enregistrer(abonne.get()));
}

void TSerialisateurParametreCallback::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                 TypeClasseFormatSerialisation, bool etatSeul) {
  if (etatSeul) return;
  const int32_t handle = formateur->LireInteger();
  RefPtr<IInterface> valeur;
  // Handle 0 skips the proxy, yet the parameter is still set below, to null.
  if (handle != 0) {
    RefPtr<IInterlocuteur> interlocuteur = InterlocuteurDuContexte(formateur);
    RefPtr<IFabriqueInvocateursInterlocuteurs> fabrique = interlocuteur->GetFabriqueInvocateurs();
    if (!fabrique) throw Exception(Format(SInterlocuteurSansFabriqueInvocateurs, interlocuteur->GetDescription()));
    RefPtr<IInfoServiceInvocable> info = GetInfoService();
    RefPtr<TProxyGeneriqueServiceInvocable> proxy =
        TProxyGeneriqueServiceInvocable::Create(info, kTypesClientsCallback, kCallbackSensUnique);
    // The invoker is aimed at the source of the request being handled, so this must run while that
    // request is current. The handle says which callback is meant there.
    RefPtr<IInvocateurService> invocateur =
        fabrique->CreerInvocateur(interlocuteur.get(), interlocuteur->GetIdSourceRequeteEnCours(), handle,
                                  info->GetAutorisationsSpeciales() | FLAG_CALLBACK);
    proxy->SetInvocateur(invocateur.get());
    // The run-time interface counts on the proxy: it keeps it alive.
    valeur = InterfaceDe(proxy->InterfaceDeBase(), info->GetGuidService());
    // The conversion comes after the interface is obtained from the proxy, because the converter
    // expects the remote form and returns the local one.
    if (RefPtr<IConvertisseurInterfaceAsync> convertisseur = GetConvertisseur())
      valeur = convertisseur->VersLocal(valeur.get());
  }
  // Asked for last because a converter may have replaced the object. A null value stays null; a
  // type without a GUID of its own falls back to IInterface.
  RefPtr<IInterface> voulue = InterfaceDe(valeur.get(), Guid == GUID{} ? IInterface::IID : Guid);
  IInterface* ancienne = nv_formateur::Charger<IInterface*>(conteneur->AdresseValeur);
  // The new pointer is in place before the old one is released, so the parameter never holds a
  // released object, even if that release runs other code. Detach hands the reference over to the
  // parameter.
  nv_formateur::Stocker<IInterface*>(conteneur->AdresseValeur, voulue.Detach());
  if (ancienne) ancienne->_Release();
}

// Writes the inherited part, then the interface's description in its own structure, in the order
// in which Deserialiser reads them. GetInfoService may build the description at this point.
void TSerialisateurParametreCallback::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametreInterface::Serialiser(formateur, format);
  formateur->EcrireDebutStructure(u"InfoService");
  FormatOuDefaut(format)->SerialiserInterface(GetInfoService().get(), formateur);
  formateur->EcrireFinStructure();
}

void TSerialisateurParametreCallback::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametreInterface::Deserialiser(formateur, format);
  formateur->LireDebutStructure(u"InfoService");
  // Read into a new object and assigned to FInfoService once completed, so a failed read leaves
  // the previous description in place. From then on GetInfoService returns what the sender
  // described.
  RefPtr<TInfoServiceInvocable> info = TInfoServiceInvocable::Create();
  FormatOuDefaut(format)->DeserialiserObjet(info.get(), formateur);
  formateur->LireFinStructure();
  CompleterDescriptionRecue(info.get(), format);
  FInfoService = RefPtr<IInfoServiceInvocable>(info.get());
}

// This override alone sets a progress factory apart from other callbacks: EcrireValeur and
// LireValeur convert the value when a converter is given.
RefPtr<IConvertisseurInterfaceAsync> TSerialisateurFabriqueProgression::GetConvertisseur() {
  return New<TConvertisseurFabriqueProgression>();
}

// --------------------------------------------------------------------------- IFabriqueProgressionAsync as a remote interface

const TTypeInfo* NvTypeInfo(TNVPatienceOptions*) {
  // The static locals build each description once, on the first call, and the same pointer is
  // returned afterwards.
  static const TTypeInfo* info = nv_typeinfo::MakeSet(u"TNVPatienceOptions", 1, [] {
    static const TTypeInfo* options = nv_typeinfo::MakeEnum(
        "TNVPatienceOption",
        "NVPOAvecInterruption, NVPOInfinie, NVPODecroissant, NVPOInfoSecondaire, NVPOPourcentageProgression, "
        "NVPOChiffreProgression, NVPOAfficherRestant, NVPOForcerProcessMessage",
        1, {});
    return options;
  });
  return info;
}

namespace {

// Turns each method call into a numbered frame of argument addresses for the concentrator. Indexes
// 0 to 2 are the IInterface methods, 3 to 12 those of this interface in declaration order;
// TypeInterface and Retransmettre rely on the same order. Frames hold addresses, not copies, and
// are valid only during the call.
class TProxyIFabriqueProgressionAsync final : public IFabriqueProgressionAsync {
 public:
  explicit TProxyIFabriqueProgressionAsync(TConcentrateurDInterface& concentrateur) : FConcentrateur(concentrateur) {}

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    // The result's address comes first in the frame, before the arguments. If nobody writes to it,
    // the caller gets E_NOINTERFACE.
    HRESULT nvResultat = E_NOINTERFACE;
    void* nvAdresses[] = {&nvResultat, const_cast<GUID*>(&iid), out};
    FConcentrateur.TraiterAppel(0, TTrameAppel{nvAdresses, 3});
    return nvResultat;
  }
  // The proxy keeps no count of its own: the concentrator counts, and DetruireProxy ends the
  // proxy's life.
  int32_t _AddRef() override { return Compter(1); }
  int32_t _Release() override { return Compter(2); }

  void Instancier(const GUID& AIdentifiant, TNVPatienceOptions AOptions, const String& ACaption) override {
    // `AOptions` is a by-value copy whose address stays good until the method returns. The casts
    // drop const because a frame holds plain void pointers.
    Appeler(3, const_cast<GUID*>(&AIdentifiant), &AOptions, const_cast<String*>(&ACaption));
  }
  void Liberer(const GUID& AIdentifiant) override { Appeler(4, const_cast<GUID*>(&AIdentifiant)); }
  void Afficher(const GUID& AIdentifiant) override { Appeler(5, const_cast<GUID*>(&AIdentifiant)); }
  void Masquer(const GUID& AIdentifiant) override { Appeler(6, const_cast<GUID*>(&AIdentifiant)); }
  void SetChangeTitre(const GUID& AIdentifiant, const String& ATexte) override {
    Appeler(7, const_cast<GUID*>(&AIdentifiant), const_cast<String*>(&ATexte));
  }
  void SetTexteInfo(const GUID& AIdentifiant, const String& ATexte) override {
    Appeler(8, const_cast<GUID*>(&AIdentifiant), const_cast<String*>(&ATexte));
  }
  void SetValeur(const GUID& AIdentifiant, int32_t AValeur) override {
    Appeler(9, const_cast<GUID*>(&AIdentifiant), &AValeur);
  }
  void SetValeurMin(const GUID& AIdentifiant, int32_t AValeurMin) override {
    Appeler(10, const_cast<GUID*>(&AIdentifiant), &AValeurMin);
  }
  void SetValeurMax(const GUID& AIdentifiant, int32_t AValeurMax) override {
    Appeler(11, const_cast<GUID*>(&AIdentifiant), &AValeurMax);
  }
  void SetOptions(const GUID& AIdentifiant, TNVPatienceOptions AOptions) override {
    Appeler(12, const_cast<GUID*>(&AIdentifiant), &AOptions);
  }

 private:
  // Index 1 adds a reference, 2 releases one. The frame holds nothing but the address for the
  // returned count.
  int32_t Compter(int32_t index) {
    int32_t nvResultat = 0;
    void* nvAdresses[] = {&nvResultat};
    FConcentrateur.TraiterAppel(index, TTrameAppel{nvAdresses, 1});
    return nvResultat;
  }
  template <class... A>
  void Appeler(int32_t index, A*... adresses) {
    // Addresses keep the order of the arguments, and their number becomes the frame's count, which
    // Retransmettre checks: 3 for Instancier, 1 for Liberer. These methods return nothing, so
    // there is no slot for a result.
    void* nvAdresses[] = {static_cast<void*>(adresses)...};
    FConcentrateur.TraiterAppel(index, TTrameAppel{nvAdresses, static_cast<int32_t>(sizeof...(A))});
  }

  // A reference: the concentrator must outlive the proxy.
  TConcentrateurDInterface& FConcentrateur;
};

}  // namespace

const TInfoTypeInterface* TInterfaceDistante<IFabriqueProgressionAsync>::TypeInterface() {
  // Built once and never freed, so the pointer can be kept for the life of the process.
  static const TInfoTypeInterface* info = [] {
    auto* t = new TInfoTypeInterface{IFabriqueProgressionAsync::IID, u"IFabriqueProgressionAsync", {}};
    // Parameters that the interface takes by const reference carry 0x02, here the GUID and the
    // strings; those taken by value carry 0x00.
    const TInfoTypeParametre id{u"AIdentifiant", 0x02, &TypeInfoSerialisable<GUID>};
    auto texte = [](const char16_t* nom) { return TInfoTypeParametre{nom, 0x02, &TypeInfoSerialisable<String>}; };
    auto entier = [](const char16_t* nom) { return TInfoTypeParametre{nom, 0x00, &TypeInfoSerialisable<int32_t>}; };
    const TInfoTypeParametre options{u"AOptions", 0x00, &TypeInfoSerialisable<TNVPatienceOptions>};
    // The position in this list is the method's number after the IInterface ones: SetValeur, at
    // position 6, is index 9 in the proxy. Inserting or moving an entry means changing the proxy
    // and Retransmettre as well.
    t->Methodes = {
        TInfoTypeMethode{u"Instancier", nullptr, {id, options, texte(u"ACaption")}},
        TInfoTypeMethode{u"Liberer", nullptr, {id}},
        TInfoTypeMethode{u"Afficher", nullptr, {id}},
        TInfoTypeMethode{u"Masquer", nullptr, {id}},
        TInfoTypeMethode{u"SetChangeTitre", nullptr, {id, texte(u"ATexte")}},
        TInfoTypeMethode{u"SetTexteInfo", nullptr, {id, texte(u"ATexte")}},
        TInfoTypeMethode{u"SetValeur", nullptr, {id, entier(u"AValeur")}},
        TInfoTypeMethode{u"SetValeurMin", nullptr, {id, entier(u"AValeurMin")}},
        TInfoTypeMethode{u"SetValeurMax", nullptr, {id, entier(u"AValeurMax")}},
        TInfoTypeMethode{u"SetOptions", nullptr, {id, options}},
    };
    return t;
  }();
  return info;
}

IFabriqueProgressionAsync* TInterfaceDistante<IFabriqueProgressionAsync>::CreerProxy(
    TConcentrateurDInterface& concentrateur) {
  return new TProxyIFabriqueProgressionAsync(concentrateur);
}

void TInterfaceDistante<IFabriqueProgressionAsync>::DetruireProxy(IFabriqueProgressionAsync* proxy) {
  // The cast restores the concrete class before deletion, so the pointer must be one that
  // CreerProxy returned.
  delete static_cast<TProxyIFabriqueProgressionAsync*>(proxy);
}

// Does the reverse of the proxy: takes a frame and makes the real call on `cible`. Indexes below
// the first own method go to the IInterface version.
void TInterfaceDistante<IFabriqueProgressionAsync>::Retransmettre(IFabriqueProgressionAsync* cible, int32_t index,
                                                                  const TTrameAppel& trame) {
  constexpr int32_t premier = TInterfaceDistante<IInterface>::NombreMethodes;
  if (index < premier) {
    TInterfaceDistante<IInterface>::Retransmettre(cible, index, trame);
    return;
  }
  static const char16_t* const noms[] = {u"Instancier",   u"Liberer",      u"Afficher",  u"Masquer",
                                         u"SetChangeTitre", u"SetTexteInfo", u"SetValeur", u"SetValeurMin",
                                         u"SetValeurMax", u"SetOptions"};
  // Expected argument counts, in the same order as the names above; both tables have ten entries
  // and are read with `k`.
  static const int32_t nombres[] = {3, 1, 1, 1, 2, 2, 2, 2, 2, 2};
  // With three IInterface methods before it, index 9 gives k = 6, SetValeur with two arguments. It
  // cannot be negative, as lower indexes have already returned.
  const int32_t k = index - premier;
  // Tested before `k` is used to read the tables.
  if (k >= 10) ErreurIndexMethode(index, u"IFabriqueProgressionAsync");
  if (trame.Nombre != nombres[k]) ErreurTrameAppel(noms[k], trame.Nombre, nombres[k]);
  // The identifier is the first argument of each of the ten methods. It is read after the count
  // check, which makes sure the frame has it.
  const GUID& id = trame.Valeur<GUID>(0);
  switch (k) {
    case 0: cible->Instancier(id, trame.Valeur<TNVPatienceOptions>(1), trame.Valeur<String>(2)); return;
    case 1: cible->Liberer(id); return;
    case 2: cible->Afficher(id); return;
    case 3: cible->Masquer(id); return;
    case 4: cible->SetChangeTitre(id, trame.Valeur<String>(1)); return;
    case 5: cible->SetTexteInfo(id, trame.Valeur<String>(1)); return;
    case 6: cible->SetValeur(id, trame.Valeur<int32_t>(1)); return;
    case 7: cible->SetValeurMin(id, trame.Valeur<int32_t>(1)); return;
    case 8: cible->SetValeurMax(id, trame.Valeur<int32_t>(1)); return;
    default: cible->SetOptions(id, trame.Valeur<TNVPatienceOptions>(1)); return;
  }
}

// --------------------------------------------------------------------------- registration

void RecenserParametreCallback(const GUID& guid) { RecenserSerialisateurInterface(guid, &FabriqueCallback); }

void RecenserSerialisateursParametresCallback() {
  DeclarerClasseSerialisable<TSerialisateurParametreCallback>();
  DeclarerClasseSerialisable<TSerialisateurFabriqueProgression>();
  // GetInfoService looks the transported interface up in this registry, so the asynchronous form
  // is declared here.
  RecenserInterfaceDistante<IFabriqueProgressionAsync>();
  // Parameters of type IFabriqueProgression get the converting serialiser; other callback
  // interfaces are declared one by one through RecenserParametreCallback.
  RecenserSerialisateurInterface(IFabriqueProgression::IID, &FabriqueProgression);
}
