/*
 * Steps the console's connection from idle time, one state at a time. The idle service calls
 * TraiterIdle, which acts on FEtat and moves it through ChangerEtat, the point where each change
 * is traced and broadcast. TCP events and the login dialog also call ChangerEtat, between steps or
 * during one, so a step sets its new state before starting work that may raise events. Nothing is
 * stepped until AbonnerEvenementsClient has run. The idle service and the dialog's owner hold
 * plain pointers to the machine, which its destructor clears.
 */
#include "administration/controller/MachineAEtatsClientControleurTS.h"

#include "administration/controller/GestionServeurAdministreClientControleur.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/system/Registry.h"
#include "userbase/clientlogin/InfosLoginNorvane.h"
#include "userbase/login/I_ServiceLoginNorvane.h"
#include "userbase/login/MemorisationJetonLogin.h"

namespace {

// The enumerator's name, taken from its type information, is what the trace shows for a state.
String NomEtat(TypeEtatClientControleurTS AEtat) {
  return TypeInfo<TypeEtatClientControleurTS>()->NomValeur(static_cast<int32_t>(AEtat));
}

// The values of the controller's login information, as the login layer
// expects them.
constexpr TypeMethodeDeLogin kMethodeLoginControleur = ML_Standard;
constexpr auto kStatutDemandeControleur = static_cast<TypeStatutConnexion>(7);
constexpr auto kDemanderJetonControleur = static_cast<TypeDemandeJeton>(1);

// The reason of a login that could not run, as the user reads it: a service
// the peer does not offer is said in words, with the peer and what to check.
String RaisonEchecLogin(const std::exception& AErreur, const String& AAdresse, uint16_t APort) {
  // The project's own exceptions carry their text as a String; the others give what(), read as
  // UTF-8.
  const auto* exception = dynamic_cast<const Exception*>(&AErreur);
  const String message = exception ? exception->Message() : FromUtf8(AErreur.what());
  if (!dynamic_cast<const EProxyNonRecense_GraveNePasIgnorer*>(&AErreur)) return message;
  const String login = GUIDToString(IServiceLoginNorvane::IID);
  // The login service is recognized by its identifier inside the message text, so this depends on
  // both being written in the same form.
  if (message.find(login) != String::npos) return Format(SLoginNonProposeParLePair, AAdresse, static_cast<int>(APort));
  // The service's identifier, the only name the answer gives.
  const size_t accolade = message.find(u'{');
  // Keeps the text from the first brace to the end, so "service {1234}" gives "{1234}"; without a
  // brace the whole message is shown.
  const String service = accolade == String::npos ? message : message.substr(accolade);
  return Format(SServiceNonProposeParLePair, AAdresse, static_cast<int>(APort), service);
}

}  // namespace

// ---------------------------------------------------------------------------

TServiceIdleClientLicenceAdminServeurTS::TServiceIdleClientLicenceAdminServeurTS(
    TMachineAEtatsClientControleurTS* AMachine)
    : TServiceNorvaneNonReentrant(true), FMachine(AMachine) {}

// Once detached the service answers true, the same answer as a step that changed nothing.
bool TServiceIdleClientLicenceAdminServeurTS::Executer() { return FMachine ? FMachine->TraiterIdle() : true; }

void TGestionVerificationMDPReseau::GetParametresSaisie(String& ACaption, TypeLoginChiffre& ALogin,
                                                       bool& ALoginModifiable) {
  // After Detacher the caption is emptied and the login is left as the caller passed it.
  if (FMachine) {
    FMachine->GetParametresSaisie(ACaption, ALogin, ALoginModifiable);
    return;
  }
  ACaption.clear();
  ALoginModifiable = true;
}

void TGestionVerificationMDPReseau::SurLoginSaisi(const TypeLoginChiffre& ALogin,
                                                 const TypeMotDePasseChiffre& AMotDePasse) {
  // A login typed after the machine is gone is dropped.
  if (FMachine) FMachine->SurLoginSaisi(ALogin, AMotDePasse);
}

void TGestionVerificationMDPReseau::Reinitialiser() {
  if (FMachine) FMachine->Reinitialiser();
}

// ---------------------------------------------------------------------------

TMachineAEtatsClientControleurTS::TMachineAEtatsClientControleurTS(
    TGestionServeurAdministreClientControleur* AEntite, RefPtr<IInterlocuteur> AInterlocuteur,
    TNvClientLicences* AClientTcp, RefPtr<IInformationsMachineAEtats> AInformationsMachine,
    RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
    RefPtr<IManagerGestionnairesLoginClient> AManagerLogin, RefPtr<IGestionNetBaseUtilisateurs> AGestionBase,
    const String& ADossierDonnees)
    : TAvecInterfaces(true),
      FEntite(AEntite),
      FInterlocuteur(std::move(AInterlocuteur)),
      FClientTcp(AClientTcp),
      FInformationsMachine(std::move(AInformationsMachine)),
      FVerrouillage(std::move(AVerrouillage)),
      FManagerLogin(std::move(AManagerLogin)),
      FGestionBase(std::move(AGestionBase)) {
  FDernierLoginSaisi = TypeLoginChiffre::Create(u"");
  // Also restarts the attempt clock, so the first attempt does not wait for the period.
  FInformationsMachine->SetRechercheActive(true);
  FTrace = std::make_unique<TTraceSimple>(kNomTraceEtatsServeur,
                                          TPath::Combine({ADossierDonnees, u"Debug", u"Etats.traces"}), true, 2, false);
  DWORD niveau = 0;
  // A value that is absent or cannot be read means level 0, whatever the failed call left in the
  // variable.
  if (RegReadDword(HKEY_LOCAL_MACHINE, kCleRegistreTraces, kNomTraceEtatsServeur, niveau) != ERROR_SUCCESS) niveau = 0;
  FTrace->Activer(static_cast<int32_t>(niveau));
  FTrace->Tracer(LoadResString(STracesChangementsEtat), 1);
  FServiceIdle = New<TServiceIdleClientLicenceAdminServeurTS>(this);
  FServiceIdle->SetActif(true);
  // Registered and active from now on, but TraiterIdle returns at once until the client's events
  // are subscribed.
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FServiceIdle.get()), dsiIdle, psiIndifferent, true);
}

TMachineAEtatsClientControleurTS::~TMachineAEtatsClientControleurTS() {
  // Cleared before the removal: a reference to the service held elsewhere would otherwise still
  // lead to the destroyed machine.
  FServiceIdle->Detacher();
  TServicesApplication::Enlever(FServiceIdle.get());
  // The dialog may keep its owner longer than the machine lives; from here the owner forwards
  // nothing.
  if (FGestionDialogue) FGestionDialogue->Detacher();
  if (FDialogue) {
    // An exception leaving a destructor would end the program.
    try {
      FDialogue->SetVisible(false);
    } catch (...) {
      // The dialog's owner may already be gone.
    }
  }
  // The subscriptions name this object, so they must end before it does. The TCP client must still
  // exist at this point if they were made.
  DesabonnerEvenementsClient();
}

void TMachineAEtatsClientControleurTS::Tracer(TypeEtatClientControleurTS AAncien,
                                              TypeEtatClientControleurTS ANouveau) {
  if (FTrace && FTrace->Niveau() >= 1)
    FTrace->FormatterEtTracer(LoadResString(SPassageEtat), {NomEtat(AAncien), NomEtat(ANouveau)}, 1);
}

// The state is stored before the trace and the broadcast, so a subscriber that calls GetEtat reads
// the new one. Setting the current state again is not filtered out: it is traced and broadcast
// too.
void TMachineAEtatsClientControleurTS::ChangerEtat(TypeEtatClientControleurTS AEtat) {
  const TypeEtatClientControleurTS ancien = FEtat;
  FEtat = AEtat;
  Tracer(ancien, AEtat);
  // Logged in and working, then disconnected (by the client's event or by
  // the channel's end, whichever comes first): the person did not ask for
  // it (a disconnection asked suspends the search, a lock goes back to
  // connected), and the banner alone said nothing of why.
  if (AEtat == ECC_DeconnecteDuControleur && (ancien == ECC_Logue || ancien == ECC_EnEdition) && FEntite && FClientTcp) {
    // Said once per loss: a second report of the same disconnection finds the old state already
    // ECC_DeconnecteDuControleur.
    FEntite->AjouterMessageServeur(
        Format(SConnexionControleurPerdue, FClientTcp->AdresseDistant(), static_cast<int>(FClientTcp->GetPort())),
        String());
    if (TModuleClientControleurTS* module = FEntite->Module()) module->SignalerPerteDite();
  }
  FAbonnesEtat.Diffuser([&](IAbonneChangementEtatMachineAEtatsClientControleurTS* abonne) {
    abonne->SurChangementEtat(ancien, AEtat);
  });
}

bool TMachineAEtatsClientControleurTS::SetActif(bool AActif) {
  // The former activity is returned so that a caller can put it back afterwards.
  const bool avant = FServiceIdle->GetActif();
  FServiceIdle->SetActif(AActif);
  return avant;
}

void TMachineAEtatsClientControleurTS::AbonnerEvenementsClient() {
  // Repeated calls subscribe once; the flag set at the end is also what lets TraiterIdle work.
  if (FEvenementsAbonnes) return;
  TGestionnaireInvocateursMultiples& evenements = FClientTcp->Evenements();
  AbonnerEvenement(evenements, this, &TMachineAEtatsClientControleurTS::SurConnexionEnCours);
  AbonnerEvenement(evenements, this, &TMachineAEtatsClientControleurTS::SurConnecte);
  AbonnerEvenement(evenements, this, &TMachineAEtatsClientControleurTS::SurDeconnecte);
  FEvenementsAbonnes = true;
}

void TMachineAEtatsClientControleurTS::DesabonnerEvenementsClient() {
  if (!FEvenementsAbonnes) return;
  TGestionnaireInvocateursMultiples& evenements = FClientTcp->Evenements();
  DesabonnerEvenement(evenements, this, &TMachineAEtatsClientControleurTS::SurConnexionEnCours);
  DesabonnerEvenement(evenements, this, &TMachineAEtatsClientControleurTS::SurConnecte);
  DesabonnerEvenement(evenements, this, &TMachineAEtatsClientControleurTS::SurDeconnecte);
  FEvenementsAbonnes = false;
}

void TMachineAEtatsClientControleurTS::SurConnexionEnCours(TEvenementChangementActivationTcp& AEvenement) {
  // Only the activation counts here; the end of a connection comes through SurDeconnecte.
  if (AEvenement.Active) ChangerEtat(ECC_EnCoursDeConnexion);
}

// TraiterIdle has no case for this state: the machine waits in it until ChangerEtat is called from
// outside the step.
void TMachineAEtatsClientControleurTS::SurConnecte(TEvenementConnexionServeur&) { ChangerEtat(ECC_ConnecteAuControleur); }

void TMachineAEtatsClientControleurTS::SurDeconnecte(TEvenementDeconnexionServeur&) {
  // Its login asked or running, its dialog about to close by itself: the
  // person is told why, as of any other dialog of a lost server. (The user's
  // own "Interrompre" suspends the search first: not said.)
  const bool loginInterrompu = EstEtatDeLogin(FEtat);
  if (FEntite && FEntite->EstAffichee())
    if (RefPtr<IEcransClientControleur> ecrans = EcransClientControleur()) ecrans->FermerFenetresSurgissantes();
  // A suspension already asked for must stay: its step switches the search off, while
  // ECC_DeconnecteDuControleur would lead to a new attempt. This also covers a disconnection event
  // raised while that step deactivates the client.
  if (FEtat != ECC_SuspendreRecherche) ChangerEtat(ECC_DeconnecteDuControleur);
  if (loginInterrompu && FEntite) {
    // Said once: not again as the network error that comes with it.
    if (TModuleClientControleurTS* module = FEntite->Module()) module->SignalerLoginInterrompu();
    FEntite->AjouterMessageServeur(Format(SLoginInterrompuParLaPerteDuControleur,
                                          FClientTcp->AdresseDistant(), static_cast<int>(FClientTcp->GetPort())),
                                   LoadResString(STitreLoginInterrompu));
  }
}

// Creates the dialog on the first request to show it and reuses it afterwards. If the screens are
// missing or give no dialog, nothing is kept and the next request to show tries again.
void TMachineAEtatsClientControleurTS::AfficherDialogueConnexion(bool AVisible, bool ASaisieAutorisee) {
  if (!FDialogue) {
    // Headless, nothing to hide; the screens make the dialog on first use.
    if (!AVisible) return;
    RefPtr<IEcransClientControleur> ecrans = EcransClientControleur();
    if (!ecrans) return;
    // The dialog gets this intermediate owner instead of the machine, so it can be cut off when
    // the machine is destroyed.
    FGestionDialogue = New<TGestionVerificationMDPReseau>(this);
    FDialogue = ecrans->CreerDialogueVerificationMDP(
        RefPtr<IGestionVerificationMDPReseau>(static_cast<IGestionVerificationMDPReseau*>(FGestionDialogue.get())));
    if (!FDialogue) return;
  }
  // Typing is allowed before the dialog is shown and forbidden after, so the two calls are not
  // interchangeable. Hiding with false, false also forbids it.
  if (ASaisieAutorisee) FDialogue->AutoriserSaisie();
  FDialogue->SetVisible(AVisible);
  if (!ASaisieAutorisee) FDialogue->InterdireSaisie();
}

void TMachineAEtatsClientControleurTS::GetParametresSaisie(String& ACaption, TypeLoginChiffre& ALogin,
                                                           bool& ALoginModifiable) {
  ACaption.clear();
  // Proposes the login the entity remembers; without an entity, an empty one.
  ALogin = FEntite ? FEntite->LoginSaisi() : TypeLoginChiffre::Create(u"");
  ALoginModifiable = true;
}

void TMachineAEtatsClientControleurTS::SurLoginSaisi(const TypeLoginChiffre& ALogin,
                                                     const TypeMotDePasseChiffre& AMotDePasse) {
  // Kept without the password, for the subscribers told in ECC_Logue once the login has succeeded.
  FDernierLoginSaisi = ALogin;
  RefPtr<TInfosLoginNorvane> infos = New<TInfosLoginNorvane>(
      String(), static_cast<TypeGenreBaseDemandee>(1), String(), ALogin, AMotDePasse, static_cast<TypeModeDeLogin>(0),
      kMethodeLoginControleur, kStatutDemandeControleur, kDemanderJetonControleur, FGestionBase);
  FInformationsMachine->SetInfosLogin(RefPtr<IInfosLogin>(static_cast<IInfosLogin*>(infos.get())));
  // Nothing is sent from the dialog's call: the next idle step finds the stored information and
  // runs the login.
  ChangerEtat(ECC_LoginSaisi);
}

// Prepares the services of the peer's controller function. The serialization context is set before
// the proxies are prepared. An exception is left to TraiterIdle, which then suspends the search.
void TMachineAEtatsClientControleurTS::ActiverServicesControleur() {
  RefPtr<IInterlocuteur> controleur = GetInterlocuteurParFonction(FInterlocuteur.get(), kFonctionControleur);
  RefPtr<TContexteSerialisationMemorisationJeton> contexte =
      New<TContexteSerialisationMemorisationJeton>(FEntite->MemorisationJeton());
  controleur->SetContexteSerialisation(contexte.get());
  controleur->PreparerProxies(nullptr);
}

// Does the work of the current state, at most one case per call. From ECC_DeconnecteDuControleur
// with a known address, successive calls go to ECC_ControleurTrouveOuDeconnecteDuServeur, then to
// ECC_EnCoursDeConnexion, each answering false, and then answer true while the connection is
// awaited.
bool TMachineAEtatsClientControleurTS::TraiterIdle() {
  if (!FEvenementsAbonnes || FEtapeEnCours || !FEntite) return true;
  // A message waiting for the user holds the whole machine, attempts included.
  if (RefPtr<IEcransClientControleur> ecrans = EcransClientControleur())
    if (ecrans->MessageEnAttente()) return true;
  FEtapeEnCours = true;
  // Clears the flag on every way out, exceptions included; left set, it would stop all later
  // steps.
  struct TFinEtape {
    bool& Drapeau;
    ~TFinEtape() { Drapeau = false; }
  } fin{FEtapeEnCours};
  // Compared at the end, so a change made by an event during the step counts as well.
  const TypeEtatClientControleurTS etatNote = FEtat;
  switch (FEtat) {
    case ECC_SuspendreRecherche:
      AfficherDialogueConnexion(false, false);
      try {
        FClientTcp->Desactiver(TypeContexteDesactivation{}, true);
      } catch (...) {
        // The client's own events tell the user.
      }
      // From here PeutTenter refuses, unless a re-establishment is in progress.
      FInformationsMachine->SetRechercheActive(false);
      ChangerEtat(ECC_RechercheSuspendue);
      break;
    case ECC_DeconnecteDuControleur:
      AfficherDialogueConnexion(false, false);
      // An attempt needs a port, an address and a search that is not blocked; otherwise the search
      // is suspended instead of being retried at each step.
      if (!FRechercheBloquee && FClientTcp->GetPort() != 0 && !FClientTcp->AdresseDistant().empty())
        ChangerEtat(ECC_ControleurTrouveOuDeconnecteDuServeur);
      else
        ChangerEtat(ECC_SuspendreRecherche);
      break;
    case ECC_ControleurTrouveOuDeconnecteDuServeur:
      // The first attempt passes at once, the next ones when more than 15000 ms have gone since
      // the last. A limit of 0 means the machine never gives up by itself.
      if (FInformationsMachine->PeutTenter(kPeriodeTentativesClientControleur, 0, false)) {
        // Marked before trying, so a failed attempt also waits for the period.
        FInformationsMachine->MarquerTentative();
        // Set before Activer: an event raised during the call can move the state further, and
        // setting it afterwards would overwrite that.
        ChangerEtat(ECC_EnCoursDeConnexion);
        AfficherDialogueConnexion(false, false);
        try {
          FClientTcp->Activer(TypeContexteActivation{}, false);
        } catch (...) {
          // The client's error and disconnection events follow.
        }
      }
      break;
    case ECC_ConnexionPrete:
      try {
        // While the entity is not displayed no dialog opens and the state stays here, so a later
        // step can open it.
        if (FEntite->EstAffichee()) {
          ChangerEtat(ECC_EnCoursDeSaisieDuLogin);
          AfficherDialogueConnexion(true, true);
        }
        ActiverServicesControleur();
      } catch (...) {
        // A failure of the dialog or of the services stops the search, with no automatic retry.
        ChangerEtat(ECC_SuspendreRecherche);
      }
      break;
    case ECC_EnCoursDeSaisieDuLogin:
      // Going back to ECC_ConnexionPrete makes the dialog reappear when the entity is displayed
      // again.
      if (!FEntite->EstAffichee()) {
        AfficherDialogueConnexion(false, false);
        ChangerEtat(ECC_ConnexionPrete);
      }
      break;
    case ECC_LoginSaisi: {
      // As with Activer, the state comes first, so an outcome reported while SeLoguer runs is not
      // overwritten. The dialog stays visible with typing forbidden.
      ChangerEtat(ECC_EnCoursDeLogin);
      AfficherDialogueConnexion(true, false);
      RefPtr<IInfosLogin> infos = FInformationsMachine->GetInfosLogin();
      if (infos) {
        // The controller's values are imposed again here, whatever the stored information held.
        infos->SetMethodeLogin(kMethodeLoginControleur);
        infos->SetStatutDemande(kStatutDemandeControleur);
        infos->SetDemanderJeton(kDemanderJetonControleur);
      }
      try {
        // Thrown inside the try so that missing information or a missing manager ends like a
        // failed login.
        if (!infos || !FManagerLogin) throw Exception(u"Aucune information de login");
        FManagerLogin->SeLoguer(infos);
      } catch (const std::exception& e) {
        // A login that could not run (the controller refuses attempts for a
        // while, the peer went) ends like a refused one, with its reason.
        if (FEtat == ECC_EnCoursDeLogin) {
          // Reached only if the state is still that of a running login; if an event has already
          // moved it, for instance a disconnection, that event's outcome stands.
          ChangerEtat(ECC_SuspendreRecherche);
          FEntite->AjouterMessageServeur(RaisonEchecLogin(e, FClientTcp->AdresseDistant(), FClientTcp->GetPort()),
                                         String());
        }
      }
      break;
    }
    case ECC_Logue: {
      AfficherDialogueConnexion(false, false);
      // A copy, so that a login typed while the subscribers run does not change the one being
      // announced.
      const TypeLoginChiffre login = FDernierLoginSaisi;
      FEntite->AbonnesLogin().Diffuser(
          [&](IAbonneEvenementLoginServeurAdministre* abonne) { abonne->SurMemorisationLogin(login); });
      // The console is unlocked after the login was announced and before ECC_EnEdition is, so
      // subscribers to that state find it unlocked.
      if (FVerrouillage) FVerrouillage->SetVerrouille(false);
      ChangerEtat(ECC_EnEdition);
      break;
    }
    // The other states, such as a connection or a login in progress, a suspended search or normal
    // work, have no step of their own; an event or an outside call to ChangerEtat ends them.
    default:
      break;
  }
  if (FEtat != etatNote) {
    // Tested again because Detacher may have been called during the step.
    if (FEntite) FEntite->NotifierChangementEtat();
    return false;
  }
  return true;
}
