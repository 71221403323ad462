// Fan-out invokers: one object of an event type (a subscriber interface or a
// method-pointer type) whose every call is delivered, with the same
// arguments, to each subscriber in subscription order.
//
// Guarantees:
// - deliveries go through a first-in first-out queue: a call fired from a
//   subscriber while the queue is being processed runs after every delivery
//   already queued, and before that inner call returns;
// - under `geiAbandonner` the first subscriber that raises stops its call (the
//   later subscribers of that call are skipped) and its exception reaches the
//   caller once the queue has been processed; under `geiPoursuivre` every
//   subscriber is called, and the exception of one is not raised but traced,
//   with the subscriber's class, in the trace "InvocateursMultiples" (when it
//   is activated) and the debugger's output;
// - by-reference arguments are the caller's own: what a subscriber writes
//   there, the caller sees (the last writer wins);
// - while suspended (`Suspendre` more often than `Reprendre`), calls do nothing;
// - a method-pointer subscriber that unsubscribes (or is unsubscribed) while
//   a call is delivered is not called by it afterwards: its object, held
//   uncounted, may be gone.
// Not locked: firing and subscribing happen in one thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <unordered_map>
#include <memory>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/objects/PileObjetsEmpilables.h"
#include "platform/core/Delegate.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/calls/ConcentrateurDInterface.h"

NV_ENUM(TypeGestionExceptionInvocationMultiple, geiAbandonner, geiPoursuivre);

// The invoker of event type T (an interface reference `RefPtr<I>` or a
// `TDelegate`). A generic interface: it has no GUID of its own.
template <class T>
struct IInvocateurMultiple : IInterface {
  static constexpr GUID IID{};
  using Parent = IInterface;

  virtual T GetDiffuseur() = 0;
  virtual int32_t GetNombreAbonnes() = 0;
  // False when already subscribed; otherwise first (`enTete`) or last.
  virtual bool Abonner(const T& abonne, bool enTete) = 0;
  virtual bool Desabonner(const T& abonne) = 0;
  virtual void ViderAbonnes() = 0;
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;
};

inline constexpr char16_t kNomTraceInvocateursMultiples[] = u"InvocateursMultiples";
NV_RESOURCESTRING(SExceptionAbonneInvocateur, u"Exception de l'abonné %s pendant une diffusion : %s");

// The line of a subscriber's exception that a fan-out goes on after: its
// class, then the exception's class and message. Never raises.
String TexteExceptionAbonne(StringView AClasseAbonne, const std::exception_ptr& AException);

// One pending delivery of one call to one subscriber.
class TInvocationMultiple : public TObjetEmpilable {
 public:
  // `capture`: the call's captured exception under geiAbandonner, else null.
  explicit TInvocationMultiple(std::exception_ptr* capture) : FPtrException(capture) {}
  // Runs the delivery unless an exception is already captured for its call;
  // a subscriber's exception is kept (the first) or traced.
  void Traiter();

 protected:
  virtual void Livrer() = 0;
  // The subscriber's class, for the trace of its exception.
  virtual String ClasseAbonne() const = 0;

 private:
  std::exception_ptr* FPtrException;
};

class TPileInvocationsMultiples : public TPileObjetsEmpilables {
 public:
  TPileInvocationsMultiples() = default;
  // Processes what is still queued.
  ~TPileInvocationsMultiples();
  // Runs and frees the deliveries from the head until the queue is empty.
  void Traiter();
};

// What every invoker shares: the policy, the queue and the suspension.
class TInvocateurMultipleCommun : public TObjetInterfacable {
  NV_CLASSE(TInvocateurMultipleCommun, TObjetInterfacable);

 public:
  TypeGestionExceptionInvocationMultiple GestionException() const { return FGestionException; }
  int32_t Suspensions() const { return FSuspensions; }

 protected:
  // Without a queue, the invoker creates its own and owns it.
  TInvocateurMultipleCommun(TypeGestionExceptionInvocationMultiple gestion, TPileInvocationsMultiples* pile,
                            bool possedePile);
  ~TInvocateurMultipleCommun() override;

  void SuspendreCommun() { ++FSuspensions; }
  void ReprendreCommun() { --FSuspensions; }

  // One call: nothing while suspended; otherwise queues `nombre` deliveries
  // (made by `creer(i, capture)`, in subscriber order), processes the queue
  // and raises the call's captured exception.
  template <class F>
  void Diffuser(size_t nombre, F&& creer) {
    if (FSuspensions != 0) return;
    RefPtr<IInterface> garde(InterfaceDeBase());  // the invoker outlives its own call
    std::exception_ptr capture;
    std::exception_ptr* adresse = FGestionException == geiAbandonner ? &capture : nullptr;
    for (size_t i = 0; i < nombre; ++i) FPile->Empiler(creer(i, adresse));
    FPile->Traiter();
    if (capture) std::rethrow_exception(capture);
  }

 private:
  TypeGestionExceptionInvocationMultiple FGestionException;
  TPileInvocationsMultiples* FPile;
  bool FPossedePile;
  int32_t FSuspensions = 0;
};

// ---------------------------------------------------------------------------
// Method-pointer invokers

template <class Sig>
class TObjInvocateurMultiplePtrMethode;

template <class... A>
class TObjInvocateurMultiplePtrMethode<void(A...)>
    : public TAvecInterfaces<TInvocateurMultipleCommun, IInvocateurMultiple<TDelegate<void(A...)>>> {
 public:
  using TypeEvenement = TDelegate<void(A...)>;

  explicit TObjInvocateurMultiplePtrMethode(TypeGestionExceptionInvocationMultiple gestion,
                                            TPileInvocationsMultiples* pile = nullptr, bool possedePile = false)
      : TAvecInterfaces<TInvocateurMultipleCommun, IInvocateurMultiple<TypeEvenement>>(gestion, pile, possedePile) {}

  // The method of this invoker, as the event type.
  TypeEvenement GetDiffuseur() override { return TypeEvenement(this, &TObjInvocateurMultiplePtrMethode::Diffuser); }
  int32_t GetNombreAbonnes() override { return static_cast<int32_t>(FAbonnes.size()); }
  bool Abonner(const TypeEvenement& abonne, bool enTete) override {
    if (std::find(FAbonnes.begin(), FAbonnes.end(), abonne) != FAbonnes.end()) return false;
    FAbonnes.insert(enTete ? FAbonnes.begin() : FAbonnes.end(), abonne);
    return true;
  }
  bool Desabonner(const TypeEvenement& abonne) override {
    auto it = std::find(FAbonnes.begin(), FAbonnes.end(), abonne);
    if (it == FAbonnes.end()) return false;
    FAbonnes.erase(it);
    return true;
  }
  void ViderAbonnes() override { FAbonnes.clear(); }
  void Suspendre() override { this->SuspendreCommun(); }
  void Reprendre() override { this->ReprendreCommun(); }

  // The fan-out: every subscriber, in order, with the caller's arguments.
  void Diffuser(A... arguments) {
    std::tuple<A&...> parametres(arguments...);
    std::vector<TypeEvenement> abonnes = FAbonnes;  // deliveries made now, in this order
    this->TInvocateurMultipleCommun::Diffuser(abonnes.size(), [&](size_t i, std::exception_ptr* capture) {
      return new TLivraison(this, abonnes[i], &parametres, capture);
    });
  }
  bool EstAbonne(const TypeEvenement& abonne) const {
    return std::find(FAbonnes.begin(), FAbonnes.end(), abonne) != FAbonnes.end();
  }

 private:
  class TLivraison : public TInvocationMultiple {
   public:
    TLivraison(TObjInvocateurMultiplePtrMethode* invocateur, TypeEvenement abonne, std::tuple<A&...>* parametres,
               std::exception_ptr* capture)
        : TInvocationMultiple(capture), FInvocateur(invocateur), FAbonne(std::move(abonne)), FPtrParametres(parametres) {}

   protected:
    void Livrer() override {
      // A method pointer holds its object uncounted: one that left since the
      // call began may be gone, so it is not called.
      if (!FInvocateur->EstAbonne(FAbonne)) return;
      std::apply([this](A&... a) { FAbonne(a...); }, *FPtrParametres);
    }
    String ClasseAbonne() const override {
      const std::type_info* classe = FAbonne.ClasseObjet();
      return classe ? ClassNameOf(*classe) : String(u"(fonction)");
    }

   private:
    TObjInvocateurMultiplePtrMethode* FInvocateur;  // held by its own call
    TypeEvenement FAbonne;
    std::tuple<A&...>* FPtrParametres;
  };

  std::vector<TypeEvenement> FAbonnes;
};

// ---------------------------------------------------------------------------
// Interface invokers: the fan-out object is the run-time interface of the
// service's description (its proxy from the generated declarations); every
// call on it reaches `TConcentrateurInvocateurMultiple::TraiterAppel` with the
// caller's frame, replayed on each subscriber by `Retransmettre`.

class TObjInvocateurMultipleInterface;

class TConcentrateurInvocateurMultiple : public TConcentrateurDInterface {
  NV_CLASSE(TConcentrateurInvocateurMultiple, TConcentrateurDInterface);

 public:
  explicit TConcentrateurInvocateurMultiple(TObjInvocateurMultipleInterface* invocateur) : FInvocateur(invocateur) {}
  int32_t TraiterAppel(int32_t index, const TTrameAppel& trame) override;

 private:
  TObjInvocateurMultipleInterface* FInvocateur;  // not counted
};

class TObjInvocateurMultipleInterface
    : public TAvecInterfaces<TInvocateurMultipleCommun, IAvecInfoServiceInvocable,
                             IInvocateurMultiple<RefPtr<IInterface>>> {
  NV_CLASSE(TObjInvocateurMultipleInterface, TInvocateurMultipleCommun);

 public:
  TObjInvocateurMultipleInterface(const RefPtr<IInfoServiceInvocable>& description,
                                  TypeGestionExceptionInvocationMultiple gestion,
                                  TPileInvocationsMultiples* pile = nullptr, bool possedePile = false);
  ~TObjInvocateurMultipleInterface() override;

  RefPtr<IInfoServiceInvocable> GetInfoService() override { return FInfoService; }

  // The fan-out interface (the service's interface), counted on the invoker.
  RefPtr<IInterface> GetDiffuseur() override;
  int32_t GetNombreAbonnes() override { return static_cast<int32_t>(FAbonnes.size()); }
  // The subscriber is taken as the service's interface (queried on it); an
  // object without that interface is refused with EIntfCastError.
  bool Abonner(const RefPtr<IInterface>& abonne, bool enTete) override;
  bool Desabonner(const RefPtr<IInterface>& abonne) override;
  void ViderAbonnes() override { FAbonnes.clear(); }
  void Suspendre() override { SuspendreCommun(); }
  void Reprendre() override { ReprendreCommun(); }

  // Typed conveniences for interface I of the service.
  template <class I>
  RefPtr<I> Diffuseur() {
    RefPtr<IInterface> d = GetDiffuseur();
    return RefPtr<I>(static_cast<I*>(d.get()));
  }

  // A call on the fan-out interface, operation `index` (3 and above).
  void Diffuser(int32_t index, const TTrameAppel& trame);

 private:
  RefPtr<IInterface> CommeService(const RefPtr<IInterface>& abonne);

  RefPtr<IInfoServiceInvocable> FInfoService;
  std::vector<RefPtr<IInterface>> FAbonnes;  // each as the service's interface
  TConcentrateurInvocateurMultiple* FConcentrateur;
};

// ---------------------------------------------------------------------------

class TInvocateurMultiple : public TClasseNonInstanciable {
 public:
  static RefPtr<TObjInvocateurMultipleInterface> CreerPourService(const RefPtr<IInfoServiceInvocable>& description,
                                                                   TypeGestionExceptionInvocationMultiple gestion,
                                                                   TPileInvocationsMultiples* pile = nullptr,
                                                                   bool possedePile = false) {
    return New<TObjInvocateurMultipleInterface>(description, gestion, pile, possedePile);
  }
  template <class Sig>
  static RefPtr<TObjInvocateurMultiplePtrMethode<Sig>> CreerPourPtrMethode(
      TypeGestionExceptionInvocationMultiple gestion, TPileInvocationsMultiples* pile = nullptr,
      bool possedePile = false) {
    return New<TObjInvocateurMultiplePtrMethode<Sig>>(gestion, pile, possedePile);
  }
};

// Invokers cached per event type, all with the manager's policy and each with
// its own queue.
class TGestionnaireInvocateursMultiples {
 public:
  explicit TGestionnaireInvocateursMultiples(TypeGestionExceptionInvocationMultiple gestion)
      : FGestionException(gestion) {}
  virtual ~TGestionnaireInvocateursMultiples() = default;

  TypeGestionExceptionInvocationMultiple GestionException() const { return FGestionException; }

  // The invoker of a method-pointer type, created on first use.
  // Every event fired asks for it: found first by the address of the type's
  // record (no comparison of type names), then by the type itself, which
  // stays the key (a type may have more than one record).
  template <class Sig>
  RefPtr<TObjInvocateurMultiplePtrMethode<Sig>> GetInvocateur() {
    const std::type_info& type = typeid(TDelegate<Sig>);
    IInterface* invocateur = nullptr;
    if (const auto vu = FDictParAdresse.find(&type); vu != FDictParAdresse.end()) {
      invocateur = vu->second;
    } else {
      RefPtr<IInterface>& entree = FDictParType[std::type_index(type)];
      if (!entree) entree = TInvocateurMultiple::CreerPourPtrMethode<Sig>(FGestionException)->InterfaceDeBase();
      invocateur = entree.get();
      FDictParAdresse.emplace(&type, invocateur);
    }
    return RefPtr<TObjInvocateurMultiplePtrMethode<Sig>>(
        static_cast<TObjInvocateurMultiplePtrMethode<Sig>*>(static_cast<IAvecConteneur*>(invocateur)));
  }
  // The invoker of a service, by the description's GUID.
  RefPtr<TObjInvocateurMultipleInterface> GetInvocateurService(const RefPtr<IInfoServiceInvocable>& description);
  // The invoker already made for that service GUID, or empty.
  RefPtr<TObjInvocateurMultipleInterface> TrouverInvocateurService(const GUID& guid) const;

 private:
  TypeGestionExceptionInvocationMultiple FGestionException;
  std::map<std::type_index, RefPtr<IInterface>> FDictParType;  // never emptied: the shortcut's pointers stay valid
  std::unordered_map<const std::type_info*, IInterface*> FDictParAdresse;
  std::map<GUID, RefPtr<TObjInvocateurMultipleInterface>> FDictParGuid;
};

// The process-wide manager, published as an extension by the application.
struct IGestionGlobaleEvenements : IInterface {
  NV_IID("{B687BBC8-AF2D-44AE-BD9F-EB8D62C33AF0}", IInterface);
  virtual TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() = 0;
};

class TGestionGlobaleEvenements : public TAvecInterfaces<TObjetInterfacable, IGestionGlobaleEvenements> {
  NV_CLASSE(TGestionGlobaleEvenements, TObjetInterfacable);

 public:
  TGestionGlobaleEvenements() : TAvecInterfaces(true), FGestionnaire(geiAbandonner) {}
  TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() override { return &FGestionnaire; }

 private:
  TGestionnaireInvocateursMultiples FGestionnaire;
};
