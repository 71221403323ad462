/*
 * Implements the life of a managed entity and of what points to it without owning it. Forced
 * refreshes are posted as deferred treatments, which run the entity's refresh service and may post
 * their own successor. Links and treatments subscribe to the entity's notice of departure;
 * LibererObjets sends it first, then stops the service and frees the companions, so none of them
 * keeps a pointer to a freed entity.
 */
#include "administration/entities/EntiteAdministrable.h"

#include "application/information/I_InformationApplication.h"
#include "foundation/texts/Horloges.h"

TEntiteAdministrable::TEntiteAdministrable(RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                                           RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                           String ANomIcone, String ANomIcone64)
    : TAvecInterfaces(false),
      FVerrouillage(std::move(AVerrouillage)),
      FGestionTraitementDiffere(std::move(AGestionTraitementDiffere)),
      FNomIcone(std::move(ANomIcone)),
      FNomIcone64(std::move(ANomIcone64)),
      FObjets(std::make_unique<TDictionnaireObjetParClasse>(true)),
      FServiceActualisation(New<TServiceNorvaneActualisation>(10)) {}

TEntiteAdministrable::~TEntiteAdministrable() { LibererObjets(); }

// The tabs are built here and not in the constructor, because ConstruireAffichages is pure virtual
// and needs the derived class to be complete.
void TEntiteAdministrable::ApresConstruction() {
  TObjetInterfacable::ApresConstruction();
  FAffichages = ConstruireAffichages();
}

void TEntiteAdministrable::AvantDestruction() {
  TObjetInterfacable::AvantDestruction();
  FAffichages.reset();
}

void TEntiteAdministrable::LibererObjets() {
  // A derived destructor may already have done this work; the base destructor's call then returns
  // here.
  if (FObjetsLiberes) return;
  FObjetsLiberes = true;
  // Subscribers are told while the service and the companions still exist, so they can still
  // unsubscribe from them.
  FAbonnesAvantDestruction.Diffuser(
      [this](IAbonneAvantDestructionEntiteAdministrable* abonne) { abonne->AvantDestruction(this); });
  // The refresh service is not reference-counted: stopped and freed here.
  if (FServiceActualisation) {
    FServiceActualisation->ArreterEtLiberer();
    // Emptied before the companions are freed: one that calls DesabonnerActualisable from its
    // destructor then finds no service and does nothing.
    FServiceActualisation = nullptr;
  }
  FObjets->Vider();
}

String TEntiteAdministrable::GetDescription() {
  if (FDescriptif.empty()) return FNom;
  return FNom + u"\r\n\r\n" + FDescriptif;
}

String TEntiteAdministrable::GetLibelleVersion() {
  if (!FInformationApplication) return {};
  return FInformationApplication->LibelleApplication(4, TypeOptionsLibelleApplication{olaAvecGenre});
}

void TEntiteAdministrable::ForcerActualisation() { ForcerActualisationDifferee(true, 0, 0); }

void TEntiteAdministrable::SetActualisationActive(bool AActive) {
  if (FServiceActualisation) FServiceActualisation->SetActif(AActive);
}

void TEntiteAdministrable::AbonnerActualisable(const RefPtr<IActualisable>& AObjet, bool APrioritaire) {
  if (FServiceActualisation) FServiceActualisation->Ajouter(AObjet, APrioritaire);
}

void TEntiteAdministrable::DesabonnerActualisable(IActualisable* AObjet, bool APrioritaire) {
  if (FServiceActualisation) FServiceActualisation->Enlever(AObjet, APrioritaire);
}

void TEntiteAdministrable::ForcerActualisationDifferee(bool APrioritaires, int64_t AJusqua, int64_t ADelai) {
  if (!FGestionTraitementDiffere) return;
  FGestionTraitementDiffere->Ajouter(
      RefPtr<ITraitementDiffere>(New<TTraitementDiffereForcerActualisation>(this, APrioritaires, AJusqua, ADelai)),
      true);
}

// With 5000 and 1000 at tick 20000, the limit is 25000: the first refresh comes at 21000 at the
// earliest, the next at least 1000 ms after it, and a refresh that ends at 25000 or later posts no
// other. A duration of 0 still gives one refresh.
void TEntiteAdministrable::ForcerActualisationPendant(int64_t ADuree, int64_t ADelai) {
  ForcerActualisationDifferee(true, TickCountMs() + ADuree, ADelai);
}

// ---------------------------------------------------------------------------

class TLienEntiteAdministrable::TVeille
    : public TAvecInterfaces<TObjetInterfacable, IAbonneAvantDestructionEntiteAdministrable> {
 public:
  TVeille() : TAvecInterfaces(true) {}
  void AvantDestruction(TEntiteAdministrable* AEntite) override {
    // A notice about another entity, or one that comes after the link was emptied, is ignored.
    if (AEntite != FEntite || !FEntite) return;
    FEntite->AbonnesAvantDestruction().Desabonner(this);
    // Run while FEntite is still set, so the holder can reach the entity through the link to
    // unsubscribe.
    if (FSurDepart) FSurDepart();
    FEntite = nullptr;
  }
  TEntiteAdministrable* FEntite = nullptr;
  std::function<void()> FSurDepart;

 protected:
  // The object's own step before destruction, beside the entity's notice.
  using TObjetInterfacable::AvantDestruction;
};

TLienEntiteAdministrable::TLienEntiteAdministrable() = default;

TLienEntiteAdministrable::~TLienEntiteAdministrable() { Set(nullptr); }

void TLienEntiteAdministrable::Set(TEntiteAdministrable* AEntite) {
  // Setting the same entity again must not subscribe twice.
  if (FVeille && FVeille->FEntite == AEntite) return;
  if (FVeille && FVeille->FEntite) {
    // The former entity is left before the new one is joined; otherwise its departure notice would
    // still be sent to this link.
    FVeille->FEntite->AbonnesAvantDestruction().Desabonner(FVeille.get());
    FVeille->FEntite = nullptr;
  }
  if (!AEntite) return;
  if (!FVeille) FVeille = New<TVeille>();
  FVeille->FEntite = AEntite;
  AEntite->AbonnesAvantDestruction().Abonner(FVeille.get());
}

void TLienEntiteAdministrable::SetSurDepart(std::function<void()> AAppel) {
  // The watcher is created on demand, so the callback may be given before any entity, and it stays
  // in place when the entity changes.
  if (!FVeille) FVeille = New<TVeille>();
  FVeille->FSurDepart = std::move(AAppel);
}

TEntiteAdministrable* TLienEntiteAdministrable::Get() const { return FVeille ? FVeille->FEntite : nullptr; }

// ---------------------------------------------------------------------------

TTraitementDiffereAbonneEntiteAdministrable::TTraitementDiffereAbonneEntiteAdministrable(
    TEntiteAdministrable* AEntite)
    : FEntite(AEntite) {
  if (FEntite) FEntite->AbonnesAvantDestruction().Abonner(this);
}

TTraitementDiffereAbonneEntiteAdministrable::~TTraitementDiffereAbonneEntiteAdministrable() {
  // A treatment dropped or finished before the entity goes must leave its list, which would
  // otherwise keep a pointer to a freed object.
  if (FEntite) FEntite->AbonnesAvantDestruction().Desabonner(this);
}

void TTraitementDiffereAbonneEntiteAdministrable::AvantDestruction(TEntiteAdministrable* AEntite) {
  if (AEntite != FEntite || !FEntite) return;
  FEntite->AbonnesAvantDestruction().Desabonner(this);
  FEntite = nullptr;
}

TypeEtatTraitementDiffere TTraitementDiffereAbonneEntiteAdministrable::Etat(bool AArret) {
  if (AArret || !FEntite) return etdObsolete;
  return etdPret;
}

// The earliest time is fixed when the treatment is created, so the delay runs from the posting; 0
// means no wait.
TTraitementDiffereForcerActualisation::TTraitementDiffereForcerActualisation(TEntiteAdministrable* AEntite,
                                                                             bool APrioritaires, int64_t AJusqua,
                                                                             int64_t ADelai)
    : TTraitementDiffereAbonneEntiteAdministrable(AEntite),
      FPrioritaires(APrioritaires),
      FJusqua(AJusqua),
      FDelai(ADelai),
      FPasAvant(ADelai != 0 ? TickCountMs() + ADelai : 0) {}

TypeEtatTraitementDiffere TTraitementDiffereForcerActualisation::Etat(bool AArret) {
  // EntiteConnue comes before Entite() is dereferenced. Switching the refresh service off also
  // ends a repeated series, since the pending treatment is dropped and posts no successor.
  if (AArret || !EntiteConnue() || !Entite()->ActualisationActive()) return etdObsolete;
  if (FPasAvant != 0 && TickCountMs() < FPasAvant) return etdEnAttente;
  return etdPret;
}

void TTraitementDiffereForcerActualisation::Executer() {
  if (!EntiteConnue()) return;
  TEntiteAdministrable* entite = Entite();
  if (!entite->ServiceActualisation()) return;  // the entity is going
  entite->ServiceActualisation()->Actualiser(FPrioritaires);
  // The entity is checked again because the refresh has just run its subscribers, and one of them
  // may have led to its destruction. The limit is passed on unchanged while the delay starts
  // afresh, so slow refreshes make the series shorter in number, not longer in time.
  if (FJusqua != 0 && TickCountMs() < FJusqua && EntiteConnue())
    entite->ForcerActualisationDifferee(FPrioritaires, FJusqua, FDelai);
}
