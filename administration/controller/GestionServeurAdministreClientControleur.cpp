/*
 * Builds, runs and takes down the console's connection to its controller. The constructor stacks a
 * network interlocutor on a TCP client, then adds the user base, the login manager and the state
 * machine that drives them. Events come in through small subscribers: the end of a channel or the
 * answer to a login changes the machine's state, and a lock closes the remote session. The
 * connection status is worked out on demand from the TCP client, the search and the machine, and a
 * change is notified. The destructor's order matters, since these objects point at one another.
 */
#include "administration/controller/GestionServeurAdministreClientControleur.h"

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "administration/entities/GestionASMessages.h"
#include "application/services/TimeoutInterlocuteur.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/security/ClesParDefaut.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/clientlogin/ImplGestionnaireLoginClientNorvane.h"
#include "userbase/clientlogin/ManagerGestionnairesLoginClient.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/login/I_ServiceLoginNorvane.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/rights/RemplisseurSessionAdministratifASUTI.h"
#include "userbase/rights/RemplisseurSessionAdministratifASUTITS.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

namespace {

// Reads two bits of AOptions, 2 and 16, and ignores the others; GetLibelleVersion passes 2, which
// includes olaAvecGenre alone.
TypeOptionsLibelleApplication OptionsLibelleClientControleur(uint8_t AOptions) {
  TypeOptionsLibelleApplication options{};
  if (AOptions & 2) options.Include(olaAvecGenre);
  if (AOptions & 16) options.Include(olaAvecPlateforme);
  return options;
}

// The flags of the invokers' factory of the controller's interlocutor.
constexpr int32_t kFlagsFabriqueClientControleur = 8196;
// The functions of the console's network interlocutor.
constexpr int32_t kFonctionsClientControleur = 84;
}  // namespace

// ---------------------------------------------------------------------------
// The subscriber of the interlocutor's connection events.

class TGestionServeurAdministreClientControleur::TAbonneInterlocuteurClient
    : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneInterlocuteurClient(TGestionServeurAdministreClientControleur* AEntite)
      : FEntite(AEntite) {}
  // The channel carries nothing before both ends hold its key: the key of
  // channels without a secret until a login gives one.
  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    if (FEntite && AInterlocuteur && AInterlocuteur->EstImage())
      TInterlocuteurReseau::AffecterChiffrementCanal(AInterlocuteur.get(), CleCanalParDefaut());
  }
  // The channel's end comes after the client's own, sometimes once the
  // search was stopped (a refused login, "Annuler"): a stopped search stays
  // stopped, or the connection and its login dialog would come back on their own.
  void SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    // The end of a channel to a peer without the controller function is ignored. The machine is
    // tested too because the constructor subscribes this object before it creates the machine.
    if (!FEntite || !AInterlocuteur || !(AInterlocuteur->GetFonctions() & kFonctionControleur) || !FEntite->Machine())
      return;
    const TypeEtatClientControleurTS etat = FEntite->Machine()->GetEtat();
    if (etat == ECC_SuspendreRecherche || etat == ECC_RechercheSuspendue) return;
    FEntite->Machine()->ChangerEtat(ECC_DeconnecteDuControleur);
  }
  TGestionServeurAdministreClientControleur* FEntite;
};

// ---------------------------------------------------------------------------

void TAbonneEvenementLoginServeurAdministre::SurMemorisationLogin(const TypeLoginChiffre& ALogin) {
  if (FEntite) FEntite->MemoriserLoginSaisi(ALogin);
}

// Closes the controller's session when the console locks; a log-off without a lock is left alone.
// It needs a connected controller, its login service and a current session for the identifier, and
// gives up silently when one of them is lacking.
void TAbonneEvenementLoginServeurAdministre::SurDeLogin(bool AVerrouillage) {
  if (!AVerrouillage || !FEntite) return;
  RefPtr<IInterlocuteur> controleur = FEntite->GetInterlocuteur(kFonctionControleur);
  if (!controleur) return;
  RefPtr<IInterface> service;
  if (!controleur->GetListeProxies()->TryGetServiceDeGuid(IServiceLoginNorvane::IID, service) || !service) return;
  RefPtr<ISessionUtilisateur> session = FEntite->SessionsUtilisateurs()->GetGestionSessionCourante()->GetSessionCourante();
  if (!session) return;
  try {
    // The call goes out first, while both ends still use the same key. If it throws, the next
    // statement is skipped and the key is not reset here.
    static_cast<IServiceLoginNorvane*>(service.get())->SeDeloguer(session->GetIdSession());
    // The controller's side goes back to the key of channels without a
    // secret: this side too.
    TInterlocuteurServiceCommunication::RetablirChiffrementCanalParDefaut(controleur.get());
  } catch (const Exception&) {
    // The lock goes on: the controller ends the session with the connection.
  }
}

// Turns the result of a login into a machine state. Each refusal named here goes to
// ECC_SuspendreRecherche, a state that SurDeconnexion does not overwrite; a result not listed goes
// to ECC_ConnexionPrete without a message.
void TGestionReponseLoginClientControleur::SurReponseLogin(TypeReponseLoginClient& AReponse) {
  switch (AReponse.AResultat) {
    case RRL_LoginOk:
      // The copy gets its peer before the state changes, so work started by ECC_Logue can already
      // reach the user-base services.
      if (FEntite) FEntite->PublierCopieBaseSurControleur();
      FMachine->ChangerEtat(ECC_Logue);
      break;
    case RRL_LoginInconnu:
    case RRL_MotDePasseIncorrect:
    case RRL_DroitsInsuffisants:
    case RRL_GroupeInconnu:
      FMachine->ChangerEtat(ECC_SuspendreRecherche);
      if (FEntite)
        FEntite->AjouterMessageServeur(LoadResString(SCausesEchecIdentification), LoadResString(SEchecIdentification));
      break;
    case RRL_UtilisateurDesactive:
      FMachine->ChangerEtat(ECC_SuspendreRecherche);
      if (FEntite) FEntite->AjouterMessageServeur(LoadResString(SCompteDesactive), String());
      break;
    default:
      FMachine->ChangerEtat(ECC_ConnexionPrete);
  }
}

// ---------------------------------------------------------------------------

TGestionServeurAdministreClientControleur::TGestionServeurAdministreClientControleur(
    RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationConsole,
    RefPtr<IDossierSpecial> ADossierSpecial, String ACheminExecutableServeurs, RefPtr<IAttente> AAttente,
    std::shared_ptr<TDomDocument> AInfoProtection, THorloge AHorloge, TFabriqueManagerLogin AFabriqueLogin)
    : TGestionServeurAdministre(AVerrouillage, std::move(AGestionTraitementDiffere), AInformationConsole, false,
                                u"IconeConsoleChoixPlanning", u"IconeConsoleChoixPlanning64", GANV_Controleur, AAttente),
      FDossierSpecialConsole(std::move(ADossierSpecial)),
      FCheminExecutableServeurs(std::move(ACheminExecutableServeurs)) {
  FNom = LoadResString(SGestionDesPlannings);
  // The TCP client: the first port set is its default one.
  FClientTcp = NewObject<TNvClientLicences>(AInformationConsole);
  FClientTcp->SetPort(PortControleurTcp);
  FClientTcp->SetKeepAlive(true);
  // The network interlocutor over it.
  RefPtr<TTimeoutInterlocuteur> timeout = New<TTimeoutInterlocuteur>();
  RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(
      kFlagsFabriqueClientControleur, AAttente, RefPtr<IGestionAttenteMaxInterlocuteur>(timeout.get()));
  FConnecteur = New<TConnecteurReseau>(RefPtr<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(FClientTcp)),
                                       RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()));
  FInterlocuteur = New<TInterlocuteurReseau>(kFonctionsClientControleur, RefPtr<IConnecteurReseau>(FConnecteur.get()),
                                             std::move(AInfoProtection), false);
  RefPtr<IInterlocuteur> interlocuteur(static_cast<IInterlocuteur*>(FInterlocuteur.get()));
  FAbonneur = New<TAbonneurInterlocuteur>(interlocuteur);
  // The module receives this entity and the TCP client as plain pointers, so the destructor frees
  // it before letting the client go.
  FModule = NewObject<TModuleClientControleurTS>(AInformationConsole, this, FClientTcp, AHorloge);
  FAbonneInterlocuteur = New<TAbonneInterlocuteurClient>(this);
  FInterlocuteur->GetAbonnes()->Abonner(
      RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.get())), false);
  // The user base received from the peer.
  RefPtr<IFournisseurInterlocuteur> fournisseur(New<TFournisseurInterlocuteur>(interlocuteur));
  FEchangeSecret = RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(
      New<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>(fournisseur, kFonctionControleur));
  RefPtr<TInstanciateurBaseUTITSClient> instanciateur = New<TInstanciateurBaseUTITSClientPublie>(
      RefPtr<IInterface>(MemorisationJeton().get()), nullptr, nullptr,
      RefPtr<IAccesseurLectureSessionCourante>(SessionsUtilisateurs()->GetGestionSessionCourante().get()), nullptr,
      FEchangeSecret, kGenreBaseUTIConsole, AInformationConsole, kOptionsBaseUTIConsole, fournisseur,
      kFonctionControleur);
  FInvocateursBase = std::make_unique<TGestionnaireInvocateursMultiples>(geiAbandonner);
  FGestionBaseUtilisateurs = New<TGestionBaseUtilisateurs>(
      AInformationConsole, RefPtr<IInstanciateurBase>(instanciateur.get()), FInvocateursBase.get());
  FGestionBaseUtilisateurs->CreerBase();
  FDroitsFonctionnels = New<TGestionDroitsFonctionnelsAdmin>(
      RefPtr<IGestionBaseUtilisateurs>(static_cast<IGestionBaseUtilisateurs*>(FGestionBaseUtilisateurs.get())));
  if (AFabriqueLogin) {
    // The factory runs while the entity is half built: the module and the user base exist, but
    // FMachine and FInformationsMachine are still null and must not be used in it. If it returns
    // null, no login answer handler is created below.
    FManagerLogin = AFabriqueLogin(this);
  } else {
    // The login managers by GUID: the controller's own login method.
    RefPtr<TManagerGestionnairesLoginClient> manager = New<TManagerGestionnairesLoginClient>();
    FManagerLogin = RefPtr<IManagerGestionnairesLoginClient>(static_cast<IManagerGestionnairesLoginClient*>(manager.get()));
    RefPtr<TGestionnaireLoginClientNorvane> gestionnaire = New<TGestionnaireLoginClientNorvane>(
        AInformationConsole, RefPtr<IGestionClient>(static_cast<IGestionClient*>(FModule.get())),
        RefPtr<IGestionSessionsUtilisateurs>(static_cast<IGestionSessionsUtilisateurs*>(SessionsUtilisateurs())),
        MemorisationJeton(),
        RefPtr<IGestionNetBaseUtilisateurs>(static_cast<IGestionNetBaseUtilisateurs*>(FGestionBaseUtilisateurs.get())),
        fournisseur);
    FManagerLogin->AjouterGestionnaire(IInfosLoginNorvane::IID,
                                       RefPtr<IGestionnaireLoginClient>(static_cast<IGestionnaireLoginClient*>(gestionnaire.get())));
  }
  // The machine.
  FInformationsMachine = New<TInformationsMachineAEtats>(false, AHorloge);
  const String donnees = FDossierSpecialConsole ? FDossierSpecialConsole->GetDossierDonnees() : String();
  FMachine = New<TMachineAEtatsClientControleurTS>(
      this, interlocuteur, FClientTcp, RefPtr<IInformationsMachineAEtats>(FInformationsMachine.get()), AVerrouillage,
      FManagerLogin,
      RefPtr<IGestionNetBaseUtilisateurs>(static_cast<IGestionNetBaseUtilisateurs*>(FGestionBaseUtilisateurs.get())),
      donnees);
  FModule->SetMachine(RefPtr<IMachineAEtatsClientControleurTS>(FMachine.get()));
  // The answer handler keeps plain pointers to the machine and the entity, hence its release
  // before the machine in the destructor.
  if (FManagerLogin)
    FReponseLogin = New<TGestionReponseLoginClientControleur>(FManagerLogin, FMachine.get(), this);
  SetCheminExecutable(FCheminExecutableServeurs);
  FAbonneLogin = New<TAbonneEvenementLoginServeurAdministre>(this);
  AbonnesLogin().Abonner(FAbonneLogin.get());
  // The result is not kept: AjouterMessageServeur finds this object again through GetObjet on the
  // entity.
  NewObject<TGestionASMessages>(this);
  NewObject<TAfficheurMessagesServeurAS>(this);
  FNotificationsDeconnexion =
      std::make_unique<TGestionNotificationsDeconnexion>(interlocuteur, FModule->ReceptionDeconnexions(), kFonctionControleur);
  // Left to the end so that the first client event meets a machine with its module, login and
  // message objects in place.
  FMachine->AbonnerEvenementsClient();
}

// Takes the entity down in dependency order: sessions, companions, event subscriptions, login,
// machine, user base, then the network. Moving a step can leave an object with a pointer to
// something already released.
TGestionServeurAdministreClientControleur::~TGestionServeurAdministreClientControleur() {
  MemorisationJeton()->Oublier();
  FermerSessions();
  // The sessions' fillers hold the user base, which holds the interlocutor
  // and through it the TCP client freed below.
  SessionsUtilisateurs()->Vider();
  // The companions go while what they unsubscribe from exists.
  LibererObjets();
  FNotificationsDeconnexion.reset();
  FInterlocuteur->Activer(false);
  // Cleared before the unsubscription: an event that still reaches the subscriber from here on
  // stops at its null test.
  FAbonneInterlocuteur->FEntite = nullptr;
  FInterlocuteur->GetAbonnes()->Desabonner(
      RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.get())));
  FMachine->DesabonnerEvenementsClient();
  FMachine->Detacher();
  AbonnesLogin().Desabonner(FAbonneLogin.get());
  FInterlocuteur->Activer(false);
  FInterlocuteur->Desabonner();
  FReponseLogin = nullptr;
  if (FManagerLogin) {
    // An exception leaving a destructor would end the program, so a failure while emptying the
    // manager is swallowed and the teardown goes on.
    try {
      FManagerLogin->Vider();
    } catch (const Exception&) {
    }
  }
  FManagerLogin = nullptr;
  FMachine = nullptr;
  FInformationsMachine = nullptr;
  FDroitsFonctionnels = nullptr;
  if (FGestionBaseUtilisateurs) {
    try {
      FGestionBaseUtilisateurs->LibererBase();
    } catch (const Exception&) {
    }
  }
  FGestionBaseUtilisateurs = nullptr;
  FEchangeSecret = nullptr;
  FAbonneur = nullptr;
  try {
    FClientTcp->SetActif(false);
  } catch (...) {
  }
  FInterlocuteur = nullptr;
  FConnecteur = nullptr;
  if (FModule) {
    // FModule is cleared before Free, so the module can't be reached through Module() while it is
    // being destroyed; the local pointer keeps its address for that call.
    TModuleClientControleurTS* module = FModule.get();
    FModule = nullptr;
    module->Free();
  }
  // A screen of the entity still open (the users tab) holds the user base's
  // manager, whose instantiator holds the interlocutor over this client: the
  // client then goes with that screen's last reference.
  FClientTcp->LibererDesQuePossible();
  FClientTcp = nullptr;
}

// Applies the secret to the connected controller's channel. With no such peer the secret is
// dropped: it is not kept here for a later connection.
void TGestionServeurAdministreClientControleur::AffecterSecretCanal(const TBytes& ASecret) {
  if (RefPtr<IInterlocuteur> controleur = GetInterlocuteur(kFonctionControleur))
    TInterlocuteurReseau::AffecterChiffrementCanal(controleur.get(), ASecret);
}

String TGestionServeurAdministreClientControleur::GetTexteEtat() {
  const uint8_t etat = GetEtatConnexion();
  return LoadResString(etat == kEtatConnexionConnecte || etat == kEtatConnexionEnEdition ? SConnecteAuControleur
                                                                                        : SDeconnecteDuControleur);
}

// Locking takes a machine between ECC_ConnexionPrete and ECC_EnEdition back to
// ECC_ConnecteAuControleur; unlocking moves it on from that state alone. In other cases, such as a
// suspended search, the machine is left as it is and just the flags change.
void TGestionServeurAdministreClientControleur::SetVerrouille(bool AVerrouille) {
  TGestionServeurAdministre::SetVerrouille(AVerrouille);
  FVerrouillageDemande = AVerrouille;
  if (!FMachine) return;
  const TypeEtatClientControleurTS etat = FMachine->GetEtat();
  // The test relies on the order of the enumeration: a state inserted between these two would
  // count as connected here and in EstConnecte.
  if (AVerrouille && etat >= ECC_ConnexionPrete && etat <= ECC_EnEdition)
    FMachine->ChangerEtat(ECC_ConnecteAuControleur);
  else if (!AVerrouille && etat == ECC_ConnecteAuControleur)
    FMachine->ChangerEtat(ECC_ConnexionPrete);
}

// Judged by the machine's state, not by the TCP client, so it can be false while GetEtatConnexion
// already returns kEtatConnexionConnecte.
bool TGestionServeurAdministreClientControleur::EstConnecte() {
  if (!FMachine) return false;
  const TypeEtatClientControleurTS etat = FMachine->GetEtat();
  return etat >= ECC_ConnexionPrete && etat <= ECC_EnEdition;
}

String TGestionServeurAdministreClientControleur::GetLibelleVersion() {
  IInformationApplication* console = InformationConsole().get();
  if (!console) return {};
  String libelle = console->LibelleApplication(0, OptionsLibelleClientControleur(2));
  // The account is named while it is logged in: the user base keeps its
  // session once the controller is left, the title named it after that.
  if (!EstConnecte()) return libelle;
  RefPtr<ISessionUtilisateur> session = SessionsUtilisateurs()->GetGestionSessionCourante()->GetSessionCourante();
  // A session whose holder is not a TQuiUTI adds nothing; the title is then the application's
  // label alone.
  if (session)
    if (auto* qui = dynamic_cast<TQuiUTI*>(session->GetQui())) libelle += u" - " + qui->GetLibelle(5);
  return libelle;
}

// True means that the console was already open or that the unlocking was announced, which is no
// proof that the lock is off. While locked and still editing, it refuses.
bool TGestionServeurAdministreClientControleur::Deverrouiller() {
  if (!Verrouille()) return true;
  if (GetEtatConnexion() == kEtatConnexionEnEdition) return false;
  AnnoncerDeverrouillage();
  return true;
}

bool TGestionServeurAdministreClientControleur::BoutonVerrouVisible() {
  const uint8_t etat = GetEtatConnexion();
  // Locked while not connected (the console locked from another tile), the
  // tile shows it and its padlock opens it; it has no login to ask then.
  return TGestionServeurAdministre::BoutonVerrouVisible() &&
         (etat == kEtatConnexionConnecte || etat == kEtatConnexionEnEdition || (Verrouille() && FVerrouillageDemande));
}

bool TGestionServeurAdministreClientControleur::DeverrouillageSansLogin() {
  // Locked by the console's lock (not merely not yet opened, as at start).
  const uint8_t etat = GetEtatConnexion();
  // Stays false as long as SetVerrouille has not been called with true, even if the tile starts
  // out locked; unlocking then takes the ordinary way.
  return FVerrouillageDemande && etat != kEtatConnexionConnecte && etat != kEtatConnexionEnEdition;
}

void TGestionServeurAdministreClientControleur::DeclarerRemplisseursSession() {
  RefPtr<IGestionBaseUtilisateurs> base(static_cast<IGestionBaseUtilisateurs*>(FGestionBaseUtilisateurs.get()));
  SessionsUtilisateurs()->AjouterInstanciateurQui(New<TInstanciateurQuiAdministratifASUTI>(base));
  SessionsUtilisateurs()->AjouterRemplisseurSession(New<TRemplisseurSessionAdministratifASUTITS>(base));
}

// The caption names what a click would do, not the current status: while a search runs it offers
// to interrupt it.
void TGestionServeurAdministreClientControleur::ActualiserActionConnexion(TObject*) {
  TAction* action = ActionConnexion();
  if (!action) return;
  switch (GetEtatConnexion()) {
    case kEtatConnexionSansInterlocuteur:
    case kEtatConnexionInactive:
      action->SetCaption(LoadResString(SActionControleurSeConnecter));
      action->SetEnabled(true);
      break;
    case kEtatConnexionEnRecherche:
      action->SetCaption(LoadResString(SActionControleurInterrompre));
      action->SetEnabled(true);
      break;
    case kEtatConnexionConnecte:
    case kEtatConnexionEnEdition:
      action->SetCaption(LoadResString(SActionControleurSeDeconnecter));
      action->SetEnabled(true);
      break;
    default:
      action->SetCaption(LoadResString(SActionControleurSeConnecter));
      action->SetEnabled(false);
  }
}

// When connected but not editing, the click first has to pass Deverrouiller, and a refusal leaves
// the connection alone. In any other status it toggles at once, including a search to be
// interrupted.
void TGestionServeurAdministreClientControleur::ExecuterActionConnexion(TObject*) {
  if (GetEtatConnexion() != kEtatConnexionConnecte || Deverrouiller()) BasculerConnexion();
}

// Does nothing while the base has no copy; with a copy but no connected controller, it passes a
// null peer.
void TGestionServeurAdministreClientControleur::PublierCopieBaseSurControleur() {
  // The user-base services (users, groups, assignments...) are the controller's:
  // the copy the login has just read finds them on the controller's peer.
  if (TNetBase* copie = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetNetBase() : nullptr)
    copie->SetInterlocuteurPublication(GetInterlocuteur(kFonctionControleur).get());
}

RefPtr<IInterlocuteur> TGestionServeurAdministreClientControleur::GetInterlocuteur(int32_t AMasqueFonctions) {
  if (!FInterlocuteur) return nullptr;
  // One shared bit is enough: a mask of 6 accepts a peer whose functions are 2. The first match
  // wins, so the order of the connected targets decides between several.
  for (const RefPtr<IInterlocuteur>& cible : FInterlocuteur->GetCiblesConnectees())
    if (cible && (cible->GetFonctions() & AMasqueFonctions)) return cible;
  return nullptr;
}

// Works the status out afresh on each call and notifies a change, so even a plain read can run the
// subscribers. An inactive TCP client still counts as searching while FInformationsMachine reports
// an active search; a client that is active but not yet connected counts as searching too.
uint8_t TGestionServeurAdministreClientControleur::GetEtatConnexion() {
  uint8_t etat;
  if (!FInterlocuteur)
    etat = kEtatConnexionSansInterlocuteur;
  else if (!FClientTcp->EstActif())
    etat = FInformationsMachine && FInformationsMachine->EstRechercheActive() ? kEtatConnexionEnRecherche
                                                                             : kEtatConnexionInactive;
  else if (FClientTcp->Connecte())
    etat = FMachine && FMachine->GetEtat() == ECC_EnEdition ? kEtatConnexionEnEdition : kEtatConnexionConnecte;
  else
    etat = kEtatConnexionEnRecherche;
  // The new value is stored before the notification: a subscriber that asks again gets the same
  // status and does not start a second round. FEtatConnexion starts at 0, so the first call that
  // finds an interlocutor notifies.
  if (etat != FEtatConnexion) {
    FEtatConnexion = etat;
    NotifierChangementEtat();
  }
  return etat;
}

// Translates the module's data server identifier into the number used by the user base's table. A
// missing module, identifier, base or table gives 0, so callers must treat 0 as no answer.
uint32_t TGestionServeurAdministreClientControleur::GetNumeroServeurDonneesConnecte() {
  if (!FModule || FModule->IdentServeurDonnees() == 0 || !FGestionBaseUtilisateurs) return 0;
  TBaseXiUTI* base = FGestionBaseUtilisateurs->GetBase();
  if (!base) return 0;
  TXiServeurDonnees* serveurs = base->ServeursDonnees();
  return serveurs ? serveurs->NumeroDIdent(FModule->IdentServeurDonnees()) : 0;
}

// The text comes before the title, as in SurAjoutMessage. When GetObjet finds no message object,
// the message is dropped without notice.
void TGestionServeurAdministreClientControleur::AjouterMessageServeur(const String& ATexte, const String& ATitre) {
  if (TGestionASMessages* messages = GetObjet<TGestionASMessages>()) messages->SurAjoutMessage(ATexte, ATitre, false);
}
