// Base instantiators: the factory of a kind of base (the in-memory base and
// its persistent base, NetBase.h), which stays attached to every base it
// created as the base's personalisation (`IPersonnalisationNetBase`): the
// persistent base asks it for its serialisation context, its file, its open
// modes, its work session, its formatter classes, its write observer and its
// patch corrector, and tells it when the base opens and closes, so that the
// base's interlocutor is connected to the application's interlocutors.
//
// An instantiator publishes at most one base at a time on the application's
// interlocutor (`Publier`): publishing a second one while one is published
// raises 64122 "Impossible de publier deux bases" and changes nothing;
// `Publier` (none) withdraws the publication first. Closing the published
// base withdraws its publication.
//
// The states a base's interlocutor is told: 1 (active) when the base is
// prepared before an open (`DetacherBase`), 0 (inactive) when it is released.
#pragma once

#include <cstdint>
#include <vector>

#include "database/basefiles/NetBase.h"
#include "foundation/objects/ObjetInterfacable.h"

NV_RESOURCESTRING(SPublicationDeuxBases, u"Impossible de publier deux bases");

// Where an instantiator forwards its two notifications (its owner's business).
struct ICibleNotificationsInstanciateur : IInterface {
  NV_IID("{215057B2-E520-41F8-8818-8865DB5394A2}", IInterface);
  virtual void PremiereNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) = 0;
  virtual void SecondeNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) = 0;
};

struct IInstanciateurBase : IInterface {
  NV_IID("{6CB80B04-8BC7-40A9-BF7C-8A3FC54FF924}", IInterface);
  // A new base of the kind: the in-memory base and its persistent base, the caller's.
  virtual void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) = 0;
  virtual TNetBase* GetBasePubliee() = 0;
  virtual void Publier(TNetBase* ANetBase, bool AAvecInterlocuteurs) = 0;
  virtual void PremiereNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) = 0;
  virtual void SecondeNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) = 0;
};

class TCustomInstanciateurBase
    : public TAvecInterfaces<TObjetInterfacable, IPersonnalisationNetBase, IInstanciateurBase> {
  NV_CLASSE(TCustomInstanciateurBase, TObjetInterfacable);

 public:
  // Each may be none. The login-token memory goes into every serialisation
  // context under "MemorisationJetonLogin".
  TCustomInstanciateurBase(RefPtr<IInterface> AMemorisationJeton, RefPtr<IInterface> ASecondObjet,
                           RefPtr<ICibleNotificationsInstanciateur> ACibleNotifications);
  ~TCustomInstanciateurBase() override;

  // ---- What every concrete instantiator gives

  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override = 0;
  // The application's interlocutor; false when there is none.
  virtual bool GetInterlocuteurApplication(RefPtr<IInterlocuteur>& AInterlocuteur) = 0;
  RefPtr<IFichierNetBase> CreerFichier(TNetBase* ANetBase) override = 0;

  // ---- IInstanciateurBase

  TNetBase* GetBasePubliee() override { return FBasePubliee; }
  void Publier(TNetBase* ANetBase, bool AAvecInterlocuteurs) override;
  void PremiereNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) override;
  void SecondeNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) override;

  // ---- IPersonnalisationNetBase: the defaults

  // A TContexteSerialisationNetBase over the base and the login-token memory.
  RefPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ANetBase) override;
  // The single mode GOF_LectureEcriture.
  void ModesOuvertureFichier(std::vector<TypeModeOuvertureFichier>& AModes) override;
  // A TNetSessionDeTravail over the in-memory base, the invokers and the base's control.
  RefPtr<ISessionDeTravail> CreerSessionDeTravail(TGestionnaireInvocateursMultiples* AInvocateurs, TNetBase* ANetBase,
                                                  IControleBase* AControle) override;
  RefPtr<ICorrecteurPatchsNetBase> CreerCorrecteurPatchs(TNetBase*) override { return nullptr; }
  // The base's interlocutor made active.
  void DetacherBase(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) override;
  // For a base held here: the first interlocutor connected to the
  // application's whose functions meet the base's interlocutor's (none:
  // "Interlocuteur non trouvé."); when another than the base's own, it gets
  // the base's context and becomes its publication interlocutor. A base
  // whose interlocutor carries no function has none to look for.
  void SurOuvertureBase(TNetBase* ANetBase) override;
  // The publication withdrawn when the base is the published one; the
  // publication interlocutor released; the base's interlocutor made inactive.
  void SurFermetureBase(TNetBase* ANetBase, bool AFlag) override;
  void SurFinUtilisation(TNetBase*, int32_t, int32_t) override {}
  RefPtr<IListeNetFormatterClass> CreerListeFormatterClass() override;
  RefPtr<IVerificationFinLecture> FournirRapportVerification(TBaseXi*) override { return nullptr; }
  bool AutoriseOperation(int32_t) override { return true; }
  void SurAvantFermeture(TNetBase*) override {}
  RefPtr<IObservateurEcritureFichierNetBase> CreerObservateurEcriture() override { return nullptr; }
  // For a base held here: the interlocutor found as in SurOuvertureBase gets the base's context.
  void SurVerrouillageMAJ(TNetBase* ANetBase) override;

  const RefPtr<IInterface>& SecondObjet() const { return FSecondObjet; }
  const RefPtr<IInterface>& MemorisationJeton() const { return FMemorisationJeton; }

 private:
  // The interlocutor serving the base among the application's, or none for a remote copy.
  RefPtr<IInterlocuteur> InterlocuteurServant(TNetBase* ANetBase);

  TNetBase* FBasePubliee = nullptr;
  RefPtr<IInterface> FSecondObjet;
  RefPtr<IInterface> FMemorisationJeton;
  RefPtr<ICibleNotificationsInstanciateur> FCibleNotifications;
};
