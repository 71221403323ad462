// The communication service: one communication thread over one attachment
// point, driven from the main thread.
//
// - Activation starts the thread and waits (through the service's IAttente)
//   until its channels are ready, raising one Exception that joins with "\r\n"
//   every error reported meanwhile; deactivation asks a polite stop, forces it
//   after DelaiArretPoliServiceCommunication ms and, should the thread still
//   run DelaiMaxArretForceServiceCommunication ms later, reports that to the
//   subscribers as TraiterErreur(INVALID_HANDLE_VALUE, SArretForceNonTermine)
//   instead of waiting for ever; the thread's end is then handled by a later
//   run step, whenever it comes.
// - The run step (a dsiIdle service of TServicesApplication) hands the
//   thread's events to the subscribers in the order they happened, then
//   handles the thread's end: its unhandled exception, its cancelled requests,
//   and TraiterArret.
// - Subscribers go through TAbonnesServiceCommunication, a fan-out over a
//   TPileInvocationsMultiples: a call made while a delivery runs is stacked
//   and runs after the deliveries already queued, at the latest at the
//   service's next run step; never inside the delivery that made it.
//
// Main thread only, except the thread itself and the wake-ups it gives.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "communication/interlocutors/I_ServiceCommunication.h"
#include "communication/remote/InvocateurMultiple.h"
#include "foundation/system/Attente.h"
#include "foundation/system/I_Attente.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/objects/PileObjetsEmpilables.h"

class TThreadCommunication;

NV_RESOURCESTRING(SEchecOuvertureCanalCommunication, u"Échec de l'ouverture du canal de communication.");
NV_RESOURCESTRING(SDelaiOuvertureCanalCommunicationDepasse,
                  u"Le délai maximal pour l'ouverture du canal de communication est dépassé.");
NV_RESOURCESTRING(SArretForceNonTermine,
                  u"Le thread de communication ne s'est pas arrêté dans les %0:d ms qui ont suivi la demande "
                  u"d'arrêt forcé ; la fin de son exécution sera traitée dès qu'elle surviendra.");
// SArretApplicationEnCours ("Arrêt de l'application en cours...") comes from foundation/system/Attente.h.

// How long a polite stop may take before the channels are closed by force.
inline constexpr int64_t DelaiArretPoliServiceCommunication = 3000;
// How long a forced stop may take before the overrun is reported.
inline constexpr int64_t DelaiMaxArretForceServiceCommunication = 5000;
// The poll interval of the forced stop's wait, so that its deadline is seen
// even when the thread never wakes the main thread again.
inline constexpr int64_t IntervalleAttenteArretForceServiceCommunication = 250;

// The next exchange identifier after `ADernier`: 1, 2, ... 2147483647, then 1.
int32_t IdEchangeSuivant(int32_t ADernier);

// ---------------------------------------------------------------------------
// Subscribers

// The fan-out of a service's subscribers. It is itself the diffuser
// (GetDiffuseur): each call is stacked as one delivery per subscriber
// subscribed at that moment, in subscription order, with a copy of the
// arguments; outside any delivery the stack is processed at once, inside one
// it is left for the processing in progress or for the service's next run
// step. A subscriber that leaves before its delivery runs is skipped.
// Subscriber exceptions are dropped: every subscriber gets every event.
class TAbonnesServiceCommunication
    : public TAvecInterfaces<TObjetInterfacable, IAbonnesServiceCommunication, IAbonneServiceCommunication> {
  NV_CLASSE(TAbonnesServiceCommunication, TObjetInterfacable);

 public:
  TAbonnesServiceCommunication() : TAvecInterfaces(true) {}
  // Stacked deliveries are dropped, not delivered.
  ~TAbonnesServiceCommunication() override;

  // IAbonnesServiceCommunication
  bool Abonner(IAbonneServiceCommunication* AAbonne, bool AEnTete) override;
  bool Desabonner(IAbonneServiceCommunication* AAbonne) override;
  IAbonneServiceCommunication* GetDiffuseur() override { return this; }
  int32_t GetNombreAbonnes() override { return static_cast<int32_t>(FAbonnes.size()); }

  // Runs every stacked delivery, nested deliveries included (the run step).
  void TraiterInvocationsEmpilees();
  bool InvocationsEmpilees() const { return !FPile.EstVide(); }
  bool LivraisonEnCours() const { return FLivraisonsEnCours > 0; }

  // IAbonneServiceCommunication: the diffuser's operations.
  void TraiterFinInitialisation() override;
  void TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) override;
  void TraiterFermetureCanal(HANDLE ACanal) override;
  // Delivered at once, the caller gets back what the subscribers left in
  // ADonnees; stacked, ADonnees is left empty.
  void TraiterReceptionDonnees(HANDLE ACanal, TBytes& ADonnees) override;
  void TraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) override;
  void TraiterDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(HANDLE ACanal, const String& AErreur) override;
  void TraiterArret(int32_t ACompteurReentrance) override;

 private:
  class TLivraison;
  using TypeAppel = std::function<void(IAbonneServiceCommunication*)>;

  // Stacks one call; true when it was delivered before returning.
  bool Diffuser(TypeAppel AAppel);
  bool EstAbonne(IAbonneServiceCommunication* AAbonne) const;

  std::vector<RefPtr<IAbonneServiceCommunication>> FAbonnes;
  TPileInvocationsMultiples FPile;
  int32_t FLivraisonsEnCours = 0;
};

// ---------------------------------------------------------------------------
// Activation condition

struct IConditionAttenteActivation : IConditionFinDAttente {
  NV_IID("{2B9E4C71-8A06-4D5F-93E2-6F1A0C7D58B4}", IConditionFinDAttente);
  // The wait starts again: not ended; deadline now + ADelai ms, none for 0.
  virtual void Armer(int64_t ADelai) = 0;
  // Raises the gathered error messages, if any, as one Exception.
  virtual void VerifierErreur() = 0;
};

// The end of an activation wait, subscribed to the service's events while the
// wait lasts. Starting, it ends at TraiterFinInitialisation and gathers the
// errors reported before; stopping, it ends at TraiterArret. Either way it
// ends, adding a message, when its deadline passes or, for a start, when the
// application terminates.
class TConditionAttenteActivationServiceCommunication
    : public TAvecInterfaces<TObjetInterfacable, IAbonneServiceCommunication, IConditionAttenteActivation> {
  NV_CLASSE(TConditionAttenteActivationServiceCommunication, TObjetInterfacable);

 public:
  // AActivation: true for a start, false for a stop. No deadline.
  explicit TConditionAttenteActivationServiceCommunication(bool AActivation);

  // IConditionFinDAttente / IConditionAttenteActivation
  bool EstRemplie(bool ATerminaison, bool AAvantSommeil) override;
  void Armer(int64_t ADelai) override;
  void VerifierErreur() override;

  // IAbonneServiceCommunication (the events not listed are ignored)
  void TraiterFinInitialisation() override;
  void TraiterOuvertureCanal(HANDLE, const String&) override {}
  void TraiterFermetureCanal(HANDLE) override {}
  void TraiterReceptionDonnees(HANDLE, TBytes&) override {}
  void TraiterEnvoiDonnees(HANDLE, uint32_t) override {}
  void TraiterDiffusionParametre(HANDLE, RefPtr<IInterface>) override {}
  void TraiterTrace(const String&) override {}
  void TraiterErreur(HANDLE ACanal, const String& AErreur) override;
  void TraiterArret(int32_t ACompteurReentrance) override;

  bool Termine() const { return FTermine; }
  bool ErreurVue() const { return FErreurVue; }
  const String& TexteErreur() const { return FTexteErreur; }

 private:
  void AjouterErreur(const String& AMessage);

  bool FTermine = false;
  bool FActivation;
  int64_t FEcheance = std::numeric_limits<int64_t>::max();
  bool FErreurVue = false;
  String FTexteErreur;
};

// ---------------------------------------------------------------------------
// Service

class TServiceCommunication : public TAvecInterfaces<TObjetInterfacable, IServiceCommunication> {
  NV_CLASSE(TServiceCommunication, TObjetInterfacable);

 public:
  // AAbonnes: the fan-out to deliver to, shared with whoever made it (a
  // connector keeps one across its successive services); empty: a new one.
  TServiceCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache, RefPtr<IAttente> AAttente,
                        bool AEncapsulerMessagesEnModeFlux, RefPtr<TAbonnesServiceCommunication> AAbonnes = nullptr);
  // A thread still running is stopped by force and waited for.
  ~TServiceCommunication() override;

  // IServiceNorvane
  bool GetActif() override;
  void SetActif(bool AActif) override;
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override;

  // IServiceCommunication
  RefPtr<IAbonnesServiceCommunication> GetAbonnes() override;
  void DemarrerThread() override;
  void DemanderArret(bool AForcerFermeture) override;
  void EnvoyerDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) override;
  void DiffuserParametre(HANDLE ACanal, IInterface* AParametre) override;
  void FermerCanal(HANDLE ACanal, const String& ARaison) override;
  int32_t NouvelIdEchange() override;

  const RefPtr<IPointDAttacheCanauxCommunication>& PointDAttache() const { return FPointDAttache; }

 private:
  void Activer();
  void Desactiver();
  // Step 5 of the run step: the end of a finished thread.
  void TerminerThread();

  RefPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  RefPtr<IAttente> FAttente;
  bool FEncapsulerMessagesEnModeFlux;
  std::unique_ptr<TThreadCommunication> FThread;
  uint64_t FGenerationThread = 0;  // tells a thread from the next one
  TPileObjetsEmpilables FPileEvenements;
  RefPtr<TAbonnesServiceCommunication> FAbonnes;
  int32_t FIdEchange = 0;
  int32_t FCompteurReentrance = 0;
};

RefPtr<IServiceCommunication> CreerServiceCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                        RefPtr<IAttente> AAttente, bool AEncapsulerMessagesEnModeFlux);
