// The state machine of the console's connection to its controller (or to
// the data server it reaches directly): stepped in idle time, it decides
// whether a connection can be attempted, attempts it at once and then every
// 15 seconds while the peer does not answer, shows the "Connexion" dialog
// once the peer is accepted, sends the typed login through the login
// manager, and unlocks the console when the login succeeds. The TCP client's
// events and the connection module move it too. Each change is written to
// the trace "EtatsServeur" (file "Etats.traces" of the folder "Debug" under
// the data folder; level from the machine-wide registry value
// "Software\Norvane\Traces\EtatsServeur", off when absent) and told to the
// subscribers.
//
// The machine never searches for its peer: it connects to the address and
// port its TCP client holds. Main thread only; the idle step never
// re-enters itself.
#pragma once

#include <cstdint>
#include <memory>

#include "administration/controller/I_InformationsMachineAEtats.h"
#include "administration/controller/I_MachineAEtatsClientControleurTS.h"
#include "administration/entities/I_EcransAdministration.h"
#include "application/tcp/ClientServeurTcp.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/system/ServicesApplication.h"
#include "userbase/clientlogin/I_ManagerGestionnairesLoginClient.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"

class TGestionServeurAdministreClientControleur;
class TMachineAEtatsClientControleurTS;
class TTraceSimple;

inline constexpr const char16_t* kNomTraceEtatsServeur = u"EtatsServeur";
inline constexpr const char16_t* kCleRegistreTraces = u"Software\\Norvane\\Traces";
// The period of the attempts, in minutes (15 seconds).
inline constexpr double kPeriodeTentativesClientControleur = 0.25;
// The controller's functions among the peer's sub-interlocutors.
inline constexpr int32_t kFonctionControleur = 8;

NV_RESOURCESTRING(STracesChangementsEtat, u"Traces des changements d'état :");
NV_RESOURCESTRING(SPassageEtat, u"Passage de %s à %s");
// A peer that does not offer what the login asks of it: what was asked of
// whom, and what to check (the peer's raw answer names the service by its
// identifier only).
NV_RESOURCESTRING(SLoginNonProposeParLePair,
                  u"La console a demandé au serveur %s (port TCP %d) d'identifier son utilisateur, ce que ce serveur "
                  u"ne propose pas : ce n'est pas un contrôleur, ni un serveur de données qui tient sa base "
                  u"d'utilisateurs.\r\nVérifiez, dans « Paramètres de connexion », l'adresse et le port saisis, et le "
                  u"choix entre « Connexion au contrôleur » et « Connexion au serveur ».");
// A controller the console worked with that went (stopped, killed, or gone
// with the server that carried it, such as the demonstration server's
// "Arrêter l'application ..."): said in its tile.
NV_RESOURCESTRING(SConnexionControleurPerdue,
                  u"La connexion au contrôleur %s (port TCP %d) a été perdue : il s'est arrêté ou ne répond plus "
                  u"(un serveur arrêté arrête le contrôleur qu'il porte). La console s'y reconnecte dès qu'il répond "
                  u"de nouveau.");
NV_RESOURCESTRING(SServiceNonProposeParLePair,
                  u"La console a demandé au serveur %s (port TCP %d) un service qu'il ne propose pas (%s).\r\n"
                  u"Vérifiez que ce serveur est de la même version que la console.");

// The controller lost while its login was asked or running: the dialog
// closes on its own (a peer that goes cleanly raises no network error).
NV_RESOURCESTRING(STitreLoginInterrompu, u"Connexion au contrôleur interrompue");
NV_RESOURCESTRING(SLoginInterrompuParLaPerteDuControleur,
                  u"Le contrôleur %s (port TCP %d) ne répond plus : la connexion n'a pas pu se faire, vous n'êtes "
                  u"pas connecté.\r\nLa console le recontacte d'elle-même et vous redemandera votre identifiant et "
                  u"votre mot de passe dès qu'il répondra.");

// Runs the machine's idle step.
class TServiceIdleClientLicenceAdminServeurTS : public TServiceNorvaneNonReentrant {
  NV_CLASSE(TServiceIdleClientLicenceAdminServeurTS, TServiceNorvaneNonReentrant);

 public:
  explicit TServiceIdleClientLicenceAdminServeurTS(TMachineAEtatsClientControleurTS* AMachine);
  bool Executer() override;
  void Detacher() { FMachine = nullptr; }

 private:
  TMachineAEtatsClientControleurTS* FMachine;
};

// The dialog's owner: forwards to the machine while it exists.
class TGestionVerificationMDPReseau : public TAvecInterfaces<TObjetInterfacable, IGestionVerificationMDPReseau> {
  NV_CLASSE(TGestionVerificationMDPReseau, TObjetInterfacable);

 public:
  explicit TGestionVerificationMDPReseau(TMachineAEtatsClientControleurTS* AMachine)
      : TAvecInterfaces(true), FMachine(AMachine) {}
  void GetParametresSaisie(String& ACaption, TypeLoginChiffre& ALogin, bool& ALoginModifiable) override;
  void SurLoginSaisi(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse) override;
  void Reinitialiser() override;
  void Detacher() { FMachine = nullptr; }

 private:
  TMachineAEtatsClientControleurTS* FMachine;
};

class TMachineAEtatsClientControleurTS
    : public TAvecInterfaces<TObjetInterfacable, IMachineAEtatsClientControleurTS, IGestionVerificationMDPReseau> {
  NV_CLASSE(TMachineAEtatsClientControleurTS, TObjetInterfacable);

 public:
  // The search starts on (SetRechercheActive), the trace is created and the
  // idle service registered, active.
  TMachineAEtatsClientControleurTS(TGestionServeurAdministreClientControleur* AEntite,
                                   RefPtr<IInterlocuteur> AInterlocuteur, TNvClientLicences* AClientTcp,
                                   RefPtr<IInformationsMachineAEtats> AInformationsMachine,
                                   RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                                   RefPtr<IManagerGestionnairesLoginClient> AManagerLogin,
                                   RefPtr<IGestionNetBaseUtilisateurs> AGestionBase, const String& ADossierDonnees);
  ~TMachineAEtatsClientControleurTS() override;

  // ---- IMachineAEtatsClientControleurTS
  TListeAbonnes<IAbonneChangementEtatMachineAEtatsClientControleurTS>& GetAbonnesEtat() override {
    return FAbonnesEtat;
  }
  TypeEtatClientControleurTS GetEtat() override { return FEtat; }
  void ChangerEtat(TypeEtatClientControleurTS AEtat) override;
  void SetRechercheBloquee(bool ABloquee) override { FRechercheBloquee = ABloquee; }
  bool GetRechercheBloquee() override { return FRechercheBloquee; }
  void AbonnerEvenementsClient() override;
  void DesabonnerEvenementsClient() override;
  bool SetActif(bool AActif) override;

  // ---- IGestionVerificationMDPReseau
  void GetParametresSaisie(String& ACaption, TypeLoginChiffre& ALogin, bool& ALoginModifiable) override;
  void SurLoginSaisi(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse) override;
  void Reinitialiser() override { ChangerEtat(ECC_SuspendreRecherche); }

  // One idle step; false when the state changed (run again at once).
  bool TraiterIdle();
  void AfficherDialogueConnexion(bool AVisible, bool ASaisieAutorisee);

  // The TCP client's events.
  void SurConnexionEnCours(TEvenementChangementActivationTcp& AEvenement);
  void SurConnecte(TEvenementConnexionServeur& AEvenement);
  void SurDeconnecte(TEvenementDeconnexionServeur& AEvenement);

  const TypeLoginChiffre& DernierLoginSaisi() const { return FDernierLoginSaisi; }
  bool EvenementsAbonnes() const { return FEvenementsAbonnes; }
  TTraceSimple* Trace() const { return FTrace.get(); }
  TServiceIdleClientLicenceAdminServeurTS* ServiceIdle() const { return FServiceIdle.get(); }
  // Forgets the entity (its destruction has begun).
  void Detacher() { FEntite = nullptr; }

 private:
  void Tracer(TypeEtatClientControleurTS AAncien, TypeEtatClientControleurTS ANouveau);
  void ActiverServicesControleur();

  TGestionServeurAdministreClientControleur* FEntite;
  RefPtr<IInterlocuteur> FInterlocuteur;
  TNvClientLicences* FClientTcp;
  RefPtr<IInformationsMachineAEtats> FInformationsMachine;
  RefPtr<IVerrouillageAdministrationAuthentification> FVerrouillage;
  RefPtr<IManagerGestionnairesLoginClient> FManagerLogin;
  RefPtr<IGestionNetBaseUtilisateurs> FGestionBase;
  TListeAbonnes<IAbonneChangementEtatMachineAEtatsClientControleurTS> FAbonnesEtat;
  std::unique_ptr<TTraceSimple> FTrace;
  RefPtr<TServiceIdleClientLicenceAdminServeurTS> FServiceIdle;
  RefPtr<TGestionVerificationMDPReseau> FGestionDialogue;
  RefPtr<IDialogueVerificationMDP> FDialogue;
  TypeEtatClientControleurTS FEtat = ECC_DeconnecteDuControleur;
  bool FEvenementsAbonnes = false;
  bool FEtapeEnCours = false;
  bool FRechercheBloquee = false;
  TypeLoginChiffre FDernierLoginSaisi;
};
