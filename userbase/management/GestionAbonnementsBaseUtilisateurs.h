// Followers of the user bases of a user-base manager: an events manager
// subscribes to the manager's creations and makes, for each new base (and at
// once for the current one), one subscriber through its instantiator. The
// subscriber is held by its base (one per class: a second one is refused by
// the base's registry) and bound to it and its file until the first of: the
// file's destruction event, the events manager's destruction, the base's.
#pragma once

#include <cstdint>

#include "database/basefiles/NetBase.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/services/I_NotifieurCSBesoinSynchroUTIBaseProduit.h"
#include "userbase/services/I_NotifieurCSChangementEtatServeursUTI.h"
#include "userbase/services/I_NotifieurCSGestionJetonsUTI.h"

class TBaseXi;
class TCustomAbonneEvenementsBaseUtilisateurs;

struct IInstanciateurAbonneEvenementsBaseUtilisateurs : IInterface {
  NV_IID("{98DBF882-430C-483B-BE0F-F0268BE7E1AE}", IInterface);
  virtual void InstancierAbonne(TBaseXi* ABase, TNetBase* ANetBase) = 0;
  virtual void SupprimerAbonne(TBaseXi* ABase) = 0;
};

class TCustomInstanciateurAbonneEvenementsBaseUtilisateurs
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurAbonneEvenementsBaseUtilisateurs> {
  NV_CLASSE(TCustomInstanciateurAbonneEvenementsBaseUtilisateurs, TObjetInterfacable);

 public:
  TCustomInstanciateurAbonneEvenementsBaseUtilisateurs() : TAvecInterfaces(true) {}
  // The new subscriber registered in the base, which owns it.
  void InstancierAbonne(TBaseXi* ABase, TNetBase* ANetBase) override;
  // The subscriber of this instantiator's class taken out of the base and freed.
  void SupprimerAbonne(TBaseXi* ABase) override;

 protected:
  virtual TCustomAbonneEvenementsBaseUtilisateurs* CreerAbonne(TBaseXi* ABase, TNetBase* ANetBase) = 0;
  // The base's registry under the subscriber's own class (TInstanciateurAbonneEvenementsBaseUtilisateurs).
  virtual void EnregistrerAbonne(TBaseXi* ABase, TCustomAbonneEvenementsBaseUtilisateurs* AAbonne) = 0;
  virtual void DeEnregistrerAbonne(TBaseXi* ABase) = 0;
};

// The instantiator of the subscribers of class A (a TCustomAbonneEvenementsBaseUtilisateurs).
template <class A>
class TInstanciateurAbonneEvenementsBaseUtilisateurs : public TCustomInstanciateurAbonneEvenementsBaseUtilisateurs {
 protected:
  void EnregistrerAbonne(TBaseXi* ABase, TCustomAbonneEvenementsBaseUtilisateurs* AAbonne) override {
    ABase->template EnregistrerObjet<A>(static_cast<A*>(AAbonne), true);
  }
  void DeEnregistrerAbonne(TBaseXi* ABase) override { ABase->template DeEnregistrerObjet<A>(true); }
};

class TCustomAbonneEvenementsBaseUtilisateurs : public TObjetInterfacable {
  NV_CLASSE(TCustomAbonneEvenementsBaseUtilisateurs, TObjetInterfacable);

 public:
  TCustomAbonneEvenementsBaseUtilisateurs(TBaseXi* ABase, TNetBase* ANetBase);
  ~TCustomAbonneEvenementsBaseUtilisateurs() override;
  // Subscribed to the file's events, then activated.
  void ApresConstruction() override;

  TBaseXi* Base() const { return FBase; }
  TNetBase* NetBase() const { return FNetBase; }
  // Off the file's events and deactivated first: the fan-outs it subscribed
  // to hold counted references, which would refuse its destruction.
  void Free();

 protected:
  virtual void Activer(bool AActif) = 0;
  virtual void SurFinLectureBase(TNetBase*, TypeEvenementNetBase) {}
  // Still whole: unsubscribed from the file and deactivated when attached.
  void AvantDestruction() override;

 private:
  void SurEvenementNetBase(TNetBase* ANetBase, TypeEvenementNetBase AEvenement);
  void Detacher();

  TBaseXi* FBase;
  TNetBase* FNetBase;
  bool FActif = false;
};

// A subscriber that also receives the controller's notifications about the
// user base, each through a virtual handler of the same name (empty here).
// The servers' states notification is answered but not subscribed here.
class TAbonneTousEvenementsBaseUtilisateurs
    : public TAvecInterfaces<TCustomAbonneEvenementsBaseUtilisateurs, INotifieurCSBesoinSynchroUTIBaseProduit,
                             INotifieurCSGestionJetonsUTI, INotifieurCSChangementEtatServeursUTI> {
  NV_CLASSE(TAbonneTousEvenementsBaseUtilisateurs, TCustomAbonneEvenementsBaseUtilisateurs);

 public:
  using TAvecInterfaces::TAvecInterfaces;

  void SurBesoinSynchroUtilisateurs() override {}
  void SurBesoinSynchroGroupeUtilisateurs() override {}
  void SurBesoinSynchroAffectationUtilisateur() override {}
  void SurBesoinSynchroFamille() override {}
  void SurBesoinSynchroSousFamille() override {}
  void SurBesoinSynchroRelationFamille() override {}
  void SurChangementEtatServeurDonnees(const GUID&, const GUID&, const String&, TypeEtatServeur) override {}
  void SurChangementEtatServeurSecondaire(const GUID&, const GUID&, TypeEtatServeur) override {}
  void SurChangementEtatServeursUTI() override {}

 protected:
  // Subscribed to the synchronisation needs, then to the token holders'
  // notifications; unsubscribed in the reverse order.
  void Activer(bool AActif) override;
};

class TGestionEvenementsBaseUtilisateurs {
 public:
  TGestionEvenementsBaseUtilisateurs(RefPtr<IGestionNetBaseUtilisateurs> AGestion,
                                     RefPtr<IInstanciateurAbonneEvenementsBaseUtilisateurs> AInstanciateur);
  ~TGestionEvenementsBaseUtilisateurs();
  TGestionEvenementsBaseUtilisateurs(const TGestionEvenementsBaseUtilisateurs&) = delete;
  TGestionEvenementsBaseUtilisateurs& operator=(const TGestionEvenementsBaseUtilisateurs&) = delete;

 private:
  void SurCreationBase(TypeCreationBaseUtilisateurs& AEvenement);

  RefPtr<IGestionNetBaseUtilisateurs> FGestionNetBaseUtilisateurs;
  RefPtr<IInstanciateurAbonneEvenementsBaseUtilisateurs> FInstanciateurAbonne;
};
