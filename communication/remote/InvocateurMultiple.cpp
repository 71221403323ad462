/*
 * Delivers one call to many subscribers by turning it into queued deliveries. A call on the
 * fan-out interface enters through `TraiterAppel`, and `Diffuser` wraps each subscriber with the
 * caller's frame in a delivery. The shared `Diffuser` of the base class queues these and drains
 * the queue before returning, which keeps the borrowed frame and exception slot alive long enough.
 * The per-GUID cache at the end hands out one invoker per service.
 */
#include "communication/remote/InvocateurMultiple.h"

#include "foundation/diagnostics/Debogage.h"
#include "foundation/diagnostics/Traces.h"

NV_RESOURCESTRING(SAbonneSansInterfaceService, u"Interface non supportée");

// Rethrowing is how the type behind an `exception_ptr` is recovered: each handler extracts the
// class and message, and anything outside both families becomes "?".
String TexteExceptionAbonne(StringView AClasseAbonne, const std::exception_ptr& AException) {
  String texte;
  try {
    std::rethrow_exception(AException);
  } catch (const Exception& e) {
    texte = ClassNameOf(typeid(e)) + u" : " + e.Message();
  } catch (const std::exception& e) {
    texte = ClassNameOf(typeid(e)) + u" : " + String(FromUtf8(e.what()));
  } catch (...) {
    texte = u"?";
  }
  return Format(SExceptionAbonneInvocateur, String(AClasseAbonne), texte);
}

void TInvocationMultiple::Traiter() {
  // The slot belongs to one call. With subscribers A, B and C, if B raises, C is skipped here,
  // while deliveries of other calls in the same queue still run.
  if (FPtrException && *FPtrException) return;  // an earlier subscriber of this call failed
  try {
    Livrer();
  } catch (...) {
    // Nothing is rethrown from here, because the loop draining the queue must go on; `Diffuser`
    // raises the stored exception afterwards.
    if (FPtrException) {
      *FPtrException = std::current_exception();
      return;
    }
    // The others are still told; a refusal of this one must not go unseen.
    try {
      const String ligne = TexteExceptionAbonne(ClasseAbonne(), std::current_exception());
      TTraceSimple::Tracer(kNomTraceInvocateursMultiples, ligne, 1);
      SortieDebogueur(ligne);
    } catch (...) {
      // Tracing never stops the delivery.
    }
  }
}

TPileInvocationsMultiples::~TPileInvocationsMultiples() { Traiter(); }

void TPileInvocationsMultiples::Traiter() {
  TObjetEmpilable* objet = nullptr;
  // Each delivery leaves the queue before it runs, so a nested drain starts at the next one. If A1
  // fires a second call while B1 waits, the inner drain runs B1, A2, B2 and the outer loop then
  // finds nothing.
  while (TryDepiler(objet)) {
    std::unique_ptr<TInvocationMultiple> livraison(static_cast<TInvocationMultiple*>(objet));
    livraison->Traiter();
  }
}

// `possedePile` counts only when a queue is passed in; one created here is always deleted with the
// invoker.
TInvocateurMultipleCommun::TInvocateurMultipleCommun(TypeGestionExceptionInvocationMultiple gestion,
                                                     TPileInvocationsMultiples* pile, bool possedePile)
    : TObjetInterfacable(true),
      FGestionException(gestion),
      FPile(pile ? pile : new TPileInvocationsMultiples),
      FPossedePile(pile ? possedePile : true) {}

TInvocateurMultipleCommun::~TInvocateurMultipleCommun() {
  if (FPossedePile) delete FPile;
}

// ---------------------------------------------------------------------------

int32_t TConcentrateurInvocateurMultiple::TraiterAppel(int32_t index, const TTrameAppel& trame) {
  // Operations 0 to 2 are those of `IInterface` itself (query and reference counting), so they
  // concern the fan-out object and are not broadcast.
  if (index >= 0 && index <= 2) return TConcentrateurDInterface::TraiterAppel(index, trame);
  FInvocateur->Diffuser(index, trame);
  return 0;
}

TObjInvocateurMultipleInterface::TObjInvocateurMultipleInterface(const RefPtr<IInfoServiceInvocable>& description,
                                                                 TypeGestionExceptionInvocationMultiple gestion,
                                                                 TPileInvocationsMultiples* pile, bool possedePile)
    : TAvecInterfaces(gestion, pile, possedePile),
      FInfoService(description),
      FConcentrateur(NewObject<TConcentrateurInvocateurMultiple>(this)) {
  // References taken on the fan-out interface count on the invoker.
  FConcentrateur->AffecterConteneur(InterfaceDeBase(), false);
  FConcentrateur->Initialiser(description);
}

TObjInvocateurMultipleInterface::~TObjInvocateurMultipleInterface() { FConcentrateur->Free(); }

RefPtr<IInterface> TObjInvocateurMultipleInterface::GetDiffuseur() { return FConcentrateur->GetInterface(); }

RefPtr<IInterface> TObjInvocateurMultipleInterface::CommeService(const RefPtr<IInterface>& abonne) {
  if (!abonne) return {};
  void* service = nullptr;
  if (abonne->QueryInterface(FInfoService->GetGuidService(), &service) != S_OK || !service)
    throw EIntfCastError(SAbonneSansInterfaceService);
  // The query already counted a reference, which `Adopt` takes over without adding another.
  return RefPtr<IInterface>::Adopt(static_cast<IInterface*>(service));
}

bool TObjInvocateurMultipleInterface::Abonner(const RefPtr<IInterface>& abonne, bool enTete) {
  RefPtr<IInterface> service = CommeService(abonne);
  // An empty subscriber gives false, whereas one lacking the service raises from `CommeService`.
  // Duplicates are detected on the queried service pointer, not on the pointer passed in.
  if (!service || std::find(FAbonnes.begin(), FAbonnes.end(), service) != FAbonnes.end()) return false;
  FAbonnes.insert(enTete ? FAbonnes.begin() : FAbonnes.end(), std::move(service));
  return true;
}

bool TObjInvocateurMultipleInterface::Desabonner(const RefPtr<IInterface>& abonne) {
  RefPtr<IInterface> service = CommeService(abonne);
  // An empty subscriber is never in the list, so it ends as not found.
  auto it = std::find(FAbonnes.begin(), FAbonnes.end(), service);
  if (it == FAbonnes.end()) return false;
  FAbonnes.erase(it);
  return true;
}

namespace {
class TLivraisonInterface : public TInvocationMultiple {
 public:
  TLivraisonInterface(TConcentrateurDInterface* concentrateur, RefPtr<IInterface> abonne, int32_t index,
                      const TTrameAppel* trame, std::exception_ptr* capture)
      : TInvocationMultiple(capture),
        FConcentrateur(concentrateur),
        FAbonne(std::move(abonne)),
        FIndiceMethode(index),
        FPtrPile(trame) {}

 protected:
  void Livrer() override { FConcentrateur->Retransmettre(FAbonne.get(), FIndiceMethode, *FPtrPile); }
  String ClasseAbonne() const override {
    IInterface* abonne = FAbonne.get();
    return abonne ? ClassNameOf(typeid(*abonne)) : String();
  }

 private:
  TConcentrateurDInterface* FConcentrateur;
  RefPtr<IInterface> FAbonne;
  int32_t FIndiceMethode;
  const TTrameAppel* FPtrPile;
};
}  // namespace

void TObjInvocateurMultipleInterface::Diffuser(int32_t index, const TTrameAppel& trame) {
  // The copy fixes the recipients: subscribing or leaving during delivery changes only later
  // calls. Each delivery also holds a counted reference, so a subscriber that leaves meanwhile is
  // still called.
  std::vector<RefPtr<IInterface>> abonnes = FAbonnes;
  TInvocateurMultipleCommun::Diffuser(abonnes.size(), [&](size_t i, std::exception_ptr* capture) {
    return new TLivraisonInterface(FConcentrateur, abonnes[i], index, &trame, capture);
  });
}

// ---------------------------------------------------------------------------

RefPtr<TObjInvocateurMultipleInterface> TGestionnaireInvocateursMultiples::GetInvocateurService(
    const RefPtr<IInfoServiceInvocable>& description) {
  // The first description seen for a GUID decides the invoker; later ones with that GUID get the
  // same object. If creation raises, the empty entry stays and the next request tries again.
  RefPtr<TObjInvocateurMultipleInterface>& entree = FDictParGuid[description->GetGuidService()];
  if (!entree) entree = TInvocateurMultiple::CreerPourService(description, FGestionException);
  return entree;
}

RefPtr<TObjInvocateurMultipleInterface> TGestionnaireInvocateursMultiples::TrouverInvocateurService(
    const GUID& guid) const {
  // `find` keeps a lookup from adding an empty entry.
  auto it = FDictParGuid.find(guid);
  return it == FDictParGuid.end() ? nullptr : it->second;
}
