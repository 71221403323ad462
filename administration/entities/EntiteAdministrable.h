// A managed entity: what one tile of the console's server bar stands for.
// The screens talk to it: it names itself, builds its tabs, says whether it
// is reachable, connected and locked and why it cannot be reached, keeps the
// companion objects that hang on it (one per class, owned by it), refreshes
// every object that displays it every 10 seconds while its refresh service
// is on, and posts the forced refreshes with which any part of the program
// asks the screens to re-read it soon.
//
// The owner frees the entity (the set of administered servers, or the main
// window for the root entity): it does not free itself at zero. Pending
// treatments bound to it forget it when it goes and are dropped. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "administration/entities/CollectionAffichage.h"
#include "administration/entities/I_EcransAdministration.h"
#include "administration/entities/ListeAbonnes.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "application/services/TraitementDiffere.h"
#include "foundation/containers/DictionnaireObjetParClasse.h"

struct IInformationApplication;
class TEntiteAdministrable;

// Asks the console to switch to an entity or to refresh it (by identifier).
struct IAbonneDemandeActionSurEntiteAdministrable : IInterface {
  NV_IID("{E1A9F4C2-3D78-4B05-9C6E-82D4F0B1A573}", IInterface);
  virtual void BasculerVers(const String& AIdentifiantUnique) = 0;
  virtual void Actualiser(const String& AIdentifiantUnique) = 0;
};

struct IAbonneAvantDestructionEntiteAdministrable : IInterface {
  NV_IID("{47B2C8E0-9F16-4A3D-B5E7-1C0D63A9F824}", IInterface);
  virtual void AvantDestruction(TEntiteAdministrable* AEntite) = 0;
};

// The entity's kinds (GetGenreEntite).
inline constexpr uint8_t kGenreEntiteRacine = 1;
inline constexpr uint8_t kGenreEntiteTcp = 2;
inline constexpr uint8_t kGenreEntiteTubeNomme = 3;

// As the console lock sees it (IEntiteVerrouillable), an entity is its locked flag.
class TEntiteAdministrable : public TAvecInterfaces<TObjetInterfacable, IEntiteVerrouillable> {
  NV_CLASSE(TEntiteAdministrable, TObjetInterfacable);

 public:
  TEntiteAdministrable(RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                       RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, String ANomIcone,
                       String ANomIcone64);
  ~TEntiteAdministrable() override;
  // Builds the tabs (ConstruireAffichages).
  void ApresConstruction() override;

  virtual std::unique_ptr<TCollectionAffichage> ConstruireAffichages() = 0;
  void SetVerrouille(bool AVerrouille) override = 0;
  bool GetVerrouille() override { return FVerrouille; }
  virtual bool EstConnecte() { return false; }
  virtual uint8_t GetGenreEntite() = 0;
  // The name; with a description, the name, two line breaks and the description.
  virtual String GetDescription();
  virtual String GetLibelleVersion();
  virtual bool EstAccessible() = 0;
  // A forced refresh, priority subscribers too, once, at once.
  virtual void ForcerActualisation();
  // An HTML text or a plain one.
  virtual String GetMessageInaccessibilite() = 0;
  // True when the entity is unlocked (the user logged in).
  virtual bool Deverrouiller() = 0;
  virtual bool BoutonVerrouVisible() { return EstAccessible(); }
  // Whether its unlock would ask no login (nothing to check one against):
  // locked, such an entity opens by its padlock only, not by being chosen.
  virtual bool DeverrouillageSansLogin() { return false; }

  // Switches the refresh service on or off; the next periodic refresh comes
  // at the first idle pass.
  void SetActualisationActive(bool AActive);
  bool ActualisationActive() { return FServiceActualisation && FServiceActualisation->GetActif(); }
  // Once per list; `APrioritaire` chooses the priority list (refreshed by
  // the periodic passes and by the forced refreshes that ask for it).
  void AbonnerActualisable(const RefPtr<IActualisable>& AObjet, bool APrioritaire);
  void DesabonnerActualisable(IActualisable* AObjet, bool APrioritaire);
  // Posts a forced refresh: priority subscribers too when `APrioritaires`;
  // repeated until the tick count `AJusqua` (0: once), each `ADelai` ms
  // after the previous one.
  void ForcerActualisationDifferee(bool APrioritaires, int64_t AJusqua, int64_t ADelai);
  // Refreshes every `ADelai` ms during `ADuree` ms.
  void ForcerActualisationPendant(int64_t ADuree, int64_t ADelai);

  // Registers a companion under the class C; subscribes it to the refresh
  // when `AAbonner` and it is an IActualisable; owned by the entity when `ATenir`.
  template <class C, class O>
  void EnregistrerObjet(O* AObjet, bool AAbonner, bool APrioritaire, bool ATenir) {
    FObjets->EnregistrerObjet<C>(AObjet, ATenir);
    if (AAbonner)
      if (RefPtr<IActualisable> actualisable = QueryRef<IActualisable>(AObjet->InterfaceDeBase()))
        AbonnerActualisable(actualisable, APrioritaire);
  }
  // The companion registered under C, or nil.
  template <class C>
  C* GetObjet() const {
    return FObjets ? FObjets->Get_<C>(true) : nullptr;
  }

  bool EstAffichee() const { return static_cast<bool>(FControleAffichage); }
  TCollectionAffichage* Affichages() const { return FAffichages.get(); }
  const RefPtr<IControleAffichageEntite>& ControleAffichage() const { return FControleAffichage; }
  // Set by the main window while the entity is the active one.
  void SetControleAffichage(RefPtr<IControleAffichageEntite> AControle) { FControleAffichage = std::move(AControle); }

  const String& Nom() const { return FNom; }
  const String& Descriptif() const { return FDescriptif; }
  const String& IdentifiantUnique() const { return FIdentifiantUnique; }
  void SetIdentifiantUnique(String AIdentifiant) { FIdentifiantUnique = std::move(AIdentifiant); }
  const String& NomIcone() const { return FNomIcone; }
  const String& NomIcone64() const { return FNomIcone64; }
  bool Verrouille() const { return FVerrouille; }
  const RefPtr<IInformationApplication>& InformationApplication() const { return FInformationApplication; }
  const RefPtr<IGestionTraitementDiffere>& GestionTraitementDiffere() const { return FGestionTraitementDiffere; }
  const RefPtr<IVerrouillageAdministrationAuthentification>& Verrouillage() const { return FVerrouillage; }
  TServiceNorvaneActualisation* ServiceActualisation() const { return FServiceActualisation.get(); }

  TListeAbonnes<IAbonneDemandeActionSurEntiteAdministrable>& AbonnesDemandeAction() { return FAbonnesDemandeAction; }
  TListeAbonnes<IAbonneAvantDestructionEntiteAdministrable>& AbonnesAvantDestruction() {
    return FAbonnesAvantDestruction;
  }

 protected:
  // Frees the tabs.
  void AvantDestruction() override;
  // Tells the subscribers that the entity goes, stops the refresh service
  // and frees the companions. The most derived destructor may call it first,
  // while what the companions unsubscribe from still exists; it runs once.
  void LibererObjets();

  String FNom;
  String FDescriptif;
  String FIdentifiantUnique;
  RefPtr<IInformationApplication> FInformationApplication;
  bool FVerrouille = false;

 private:
  RefPtr<IVerrouillageAdministrationAuthentification> FVerrouillage;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  String FNomIcone, FNomIcone64;
  std::unique_ptr<TDictionnaireObjetParClasse> FObjets;
  RefPtr<TServiceNorvaneActualisation> FServiceActualisation;
  std::unique_ptr<TCollectionAffichage> FAffichages;
  RefPtr<IControleAffichageEntite> FControleAffichage;
  TListeAbonnes<IAbonneDemandeActionSurEntiteAdministrable> FAbonnesDemandeAction;
  TListeAbonnes<IAbonneAvantDestructionEntiteAdministrable> FAbonnesAvantDestruction;
  bool FObjetsLiberes = false;
};

// A pointer to an entity that its holder does not own (a frame's, a
// screen's): it becomes empty when the entity tells it goes, before its
// companions and its refresh service are freed, so that the holder never
// reaches an entity being destroyed (its destructor then leaves it alone).
class TLienEntiteAdministrable {
 public:
  TLienEntiteAdministrable();
  ~TLienEntiteAdministrable();
  TLienEntiteAdministrable(const TLienEntiteAdministrable&) = delete;
  TLienEntiteAdministrable& operator=(const TLienEntiteAdministrable&) = delete;

  void Set(TEntiteAdministrable* AEntite);
  TEntiteAdministrable* Get() const;
  // Run at the entity's notice, before the pointer empties: the holder
  // unsubscribes from what the entity's own class keeps.
  void SetSurDepart(std::function<void()> AAppel);

 private:
  class TVeille;
  RefPtr<TVeille> FVeille;
};

// The same, typed: reads as the pointer it stands for.
template <class T>
class TRefEntite {
 public:
  TRefEntite() = default;
  explicit TRefEntite(T* AEntite) { Set(AEntite); }
  TRefEntite& operator=(T* AEntite) {
    Set(AEntite);
    return *this;
  }
  void Set(T* AEntite) {
    FLien.Set(AEntite);
    FEntite = AEntite;
  }
  // Nil once the entity went.
  T* Get() const { return FLien.Get() ? FEntite : nullptr; }
  void SetSurDepart(std::function<void()> AAppel) { FLien.SetSurDepart(std::move(AAppel)); }
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }

 private:
  TLienEntiteAdministrable FLien;
  T* FEntite = nullptr;
};

// A treatment bound to one entity: it forgets the entity when the entity
// goes (the entity's pointer is not counted). Executer of a subclass calls
// EntiteConnue first and does its work only when it answers true.
class TTraitementDiffereAbonneEntiteAdministrable
    : public TAvecInterfaces<TTraitementDiffere, IAbonneAvantDestructionEntiteAdministrable> {
  NV_CLASSE(TTraitementDiffereAbonneEntiteAdministrable, TTraitementDiffere);

 public:
  explicit TTraitementDiffereAbonneEntiteAdministrable(TEntiteAdministrable* AEntite);
  ~TTraitementDiffereAbonneEntiteAdministrable() override;

  void AvantDestruction(TEntiteAdministrable* AEntite) override;
  // Obsolete once the entity is gone.
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  TEntiteAdministrable* Entite() const { return FEntite; }
  bool EntiteConnue() const { return FEntite != nullptr; }

 protected:
  // The object's own step before destruction, beside the entity's notice.
  using TObjetInterfacable::AvantDestruction;

 private:
  TEntiteAdministrable* FEntite;
};

class TTraitementDiffereForcerActualisation : public TTraitementDiffereAbonneEntiteAdministrable {
  NV_CLASSE(TTraitementDiffereForcerActualisation, TTraitementDiffereAbonneEntiteAdministrable);

 public:
  TTraitementDiffereForcerActualisation(TEntiteAdministrable* AEntite, bool APrioritaires, int64_t AJusqua,
                                        int64_t ADelai);

  // Obsolete when shutting down, when the entity is gone or its refresh
  // service is off; waiting until `PasAvant`.
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  // Refreshes now, then posts the next one while `Jusqua` is ahead.
  void Executer() override;

  int64_t PasAvant() const { return FPasAvant; }

 private:
  bool FPrioritaires;
  int64_t FJusqua;
  int64_t FDelai;
  int64_t FPasAvant;
};
