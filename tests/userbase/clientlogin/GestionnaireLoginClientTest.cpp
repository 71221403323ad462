// The console's login to the controller, against the test server playing the
// controller over a real named pipe: the challenge and its refusals, the
// token, the controller's user base in place of the local one, the session,
// the channel ciphered with the secret of the login and back to its default
// key at logout, the relogin with the remembered token; and the manager that
// picks a handler by the login information's interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "administration/InitialisationAdministration.h"
#include "communication/InitialisationCommunication.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/security/ClesParDefaut.h"
#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/administration/I_ServiceControleServeurEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/clientlogin/ImplGestionReponseLogin.h"
#include "userbase/clientlogin/ImplGestionnaireLoginClientNorvane.h"
#include "userbase/clientlogin/ManagerGestionnairesLoginClient.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/sessions/NotifieurChangementSession.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

using namespace nvtest;

namespace {

// The console's side of the pipe: the default key set on the server's image
// as soon as it appears, as both ends do when a channel opens.
class TAbonneConsoleEssai : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneConsoleEssai() {}
  // A null interlocutor and one that is not an image are passed over: the key is set on the image
  // that stands for the server. Without the same key at both ends, neither could read what the
  // other sends.
  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    if (AInterlocuteur && AInterlocuteur->EstImage())
      TInterlocuteurServiceCommunication::AffecterChiffrementCanal(AInterlocuteur.get(), CleCanalParDefaut());
  }
};

// What the login events told.
struct TJournalLogin {
  // The answer arrives by reference, so a copy is kept for the checks made once the login has
  // returned.
  void SurReponse(TypeReponseLoginClient& AReponse) { Reponses.push_back(AReponse); }
  void SurAnnulation(TypeAnnulationLoginClient&) { ++Annulations; }
  std::vector<TypeReponseLoginClient> Reponses;
  int Annulations = 0;
};

// A console: its interlocutor connected to the server's pipe, its user base,
// sessions and token memory, and the login manager with the controller's handler.
struct TConsoleEssai {
  // Builds the console from the transport up: waiting object, connector, interlocutor, then the
  // login handler, the manager and its events. Members are initialised in the order of their
  // declaration, not in the order written here.
  explicit TConsoleEssai(const String& ATube)
      : Attente(new TAttenteServicesEssai),
        Memoire(New<TMemorisationJetonLogin>()),
        Sessions(New<TGestionSessionsUtilisateurs>(InformationApplicationUTI(), CreerGestionSessionCourante(),
                                                   New<TNotifieurChangementSession>(), nullptr)),
        Manager(New<TManagerGestionnairesLoginClient>()) {
    // The same waiting object goes to the factory and the connector, and Relier waits on it too.
    RefPtr<IAttente> attente(Attente.get());
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, attente, nullptr);
    Connecteur = New<TConnecteurServiceCommunication>(
        RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientTubeNomme>(ATube, AccesClientTubes, 0)),
        attente, RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
    Interlocuteur = New<TInterlocuteurServiceCommunication>(1, RefPtr<IConnecteurServiceCommunication>(Connecteur.get()),
                                                           nullptr, false);
    // The subscriber is in place before Connecter is called, so the server's appearance cannot be
    // missed and the channel gets its key.
    Abonne = New<TAbonneConsoleEssai>();
    Interlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(Abonne.get())), false);
    Interlocuteur->Connecter(true);
    Sessions->AjouterInstanciateurQui(New<TInstanciateurQuiEssai>());
    // The handler receives the same sessions, token memory and base that this structure keeps, so
    // a test can read there what a login changed.
    Gestionnaire = New<TGestionnaireLoginClientNorvane>(
        InformationApplicationUTI(), nullptr, RefPtr<IGestionSessionsUtilisateurs>(Sessions.get()),
        RefPtr<IMemorisationJetonLogin>(Memoire.get()), RefPtr<IGestionNetBaseUtilisateurs>(Base.Gestion.get()),
        New<TFournisseurInterlocuteur>(RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(Interlocuteur.get()))));
    // The interface identifier is the key by which the manager chooses: an information that
    // supports IInfosLoginNorvane goes to this handler.
    Manager->AjouterGestionnaire(IInfosLoginNorvane::IID,
                                 RefPtr<IGestionnaireLoginClient>(static_cast<IGestionnaireLoginClient*>(Gestionnaire.get())));
    // The journal subscribes to the manager's invokers. The manager passes these to a handler when
    // it is added, so what the handler broadcasts arrives here.
    Manager->GetGestionnaireInvocateurs()->GetInvocateur<void(TypeReponseLoginClient&)>()->Abonner(
        TEvenementReponseLoginClient(&Journal, &TJournalLogin::SurReponse), false);
    Manager->GetGestionnaireInvocateurs()->GetInvocateur<void(TypeAnnulationLoginClient&)>()->Abonner(
        TEvenementAnnulationLoginClient(&Journal, &TJournalLogin::SurAnnulation), false);
    // A local base exists before the first login, so a test can see whether the controller's base
    // took its place.
    Base->CreerBase();
  }
  // The order goes from the users of the connection down to the connection: login handlers,
  // sessions, interlocutor, connector. The members still exist while this body runs.
  ~TConsoleEssai() {
    Manager->Vider();
    Sessions->Vider();
    Interlocuteur->Activer(false);
    Connecteur->Connecter(false);
  }
  // The events hold the address of this object's journal, so a copy would have a journal that
  // nothing writes to.
  TConsoleEssai(const TConsoleEssai&) = delete;
  TConsoleEssai& operator=(const TConsoleEssai&) = delete;

  // The server's image, its proxies fetched.
  bool Relier() {
    // The connection completes in the background, so the wait ends when a target appears. If none
    // does, false lets the test stop with a clear assertion.
    if (!AttendreServices(Attente.get(), [&] { return !Interlocuteur->GetCiblesConnectees().empty(); })) return false;
    Serveur = Interlocuteur->GetCiblesConnectees().front();
    // The proxies must be ready before a service is fetched from the server's list, as
    // NomFichierProfils does.
    Serveur->PreparerProxies(nullptr);
    return Serveur->ProxiesPrets();
  }
  // Makes a new information at each call. That matters because a login writes its results into it,
  // such as the token and the user's number, and the tests read them there. A token is requested
  // through DJ_Oui.
  RefPtr<TInfosLoginNorvane> Infos(const String& ALogin, const String& AMotDePasse,
                                   TypeStatutConnexion AStatut = DemandeModif) {
    return New<TInfosLoginNorvane>(u"{service}", TypeGenreBaseDemandee{}, u"base", TypeLoginChiffre::Create(ALogin),
                                   TypeMotDePasseChiffre::Create(AMotDePasse), TypeModeDeLogin{}, ML_Standard, AStatut,
                                   DJ_Oui, RefPtr<IGestionNetBaseUtilisateurs>(Base.Gestion.get()));
  }
  // Goes through the manager and not straight to the handler, so the choice of handler and the
  // events are exercised as well.
  TypeResultatReponseLogin SeLoguer(const RefPtr<TInfosLoginNorvane>& AInfos) {
    return Manager->SeLoguer(RefPtr<IInfosLogin>(static_cast<IInfosLoginNorvane*>(AInfos.get())));
  }
  // A call on the controller that needs nothing but a working channel (and a
  // login, or it answers "Authentification nécessaire.").
  String NomFichierProfils() {
    // The name comes back through the parameter. A refusal by the controller comes out as an
    // exception, which the tests read with MessageLeve.
    String nom;
    Serveur->GetListeProxies()->GetService<IServiceRecupBaseUtilisateurs>()->RecupererFichierProfils(nom);
    return nom;
  }
  // Gives false both when there is no base and when the login is not found, whose number is 0.
  bool ConnaitLogin(const String& ALogin) {
    return Base->GetBase() && Base->GetBase()->Utilisateurs()->ChercherParLoginTexte(ALogin) != 0;
  }
  RefPtr<ISessionUtilisateur> SessionCourante() { return Sessions->GetGestionSessionCourante()->GetSessionCourante(); }

  // Declared first and therefore destroyed last, after the connector and the factory's users that
  // were built with it.
  RefPtr<TAttenteServicesEssai> Attente;
  RefPtr<TConnecteurServiceCommunication> Connecteur;
  RefPtr<TInterlocuteurServiceCommunication> Interlocuteur;
  RefPtr<TAbonneConsoleEssai> Abonne;
  RefPtr<IInterlocuteur> Serveur;
  TGestionBaseEssai Base;
  RefPtr<TMemorisationJetonLogin> Memoire;
  RefPtr<TGestionSessionsUtilisateurs> Sessions;
  RefPtr<TManagerGestionnairesLoginClient> Manager;
  RefPtr<TGestionnaireLoginClientNorvane> Gestionnaire;
  TJournalLogin Journal;
};

class GestionnaireLoginClientTest : public ::testing::Test {
 protected:
  // Registers the types of the layers used on the pipe, then the test server's own remote
  // interface, before a console or server is created.
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserDatabase();
    RecenserUserbase();
    RecenserAdministration();
    RecenserInterfaceDistante<IServiceControleServeurEssai>();
  }
};

}  // namespace

// Follows one console through a whole life: refused before login, login, relogin, relogin with a
// bad token, logout and login again. The steps build on one another, so their order cannot be
// changed.
TEST_F(GestionnaireLoginClientTest, UnLoginComplet_JetonBaseSessionCanalPuisReloginEtLogout) {
  TServeurEssaiAdministration serveur({"--compte-controleur", "jdupont:Mot de passe 1"});
  // On failure the server's announcement line is printed, which helps tell a server that did not
  // start from a login that went wrong.
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TConsoleEssai console(serveur.Tube());
  ASSERT_TRUE(console.Relier());
  // The login "controleur-seul" is the marker of the controller's base: unknown now, it must be
  // known once that base has replaced the local one.
  EXPECT_FALSE(console.ConnaitLogin(u"controleur-seul"));
  // The answer is a readable refusal, so the channel already works with the default key; what is
  // lacking is the login.
  EXPECT_EQ(MessageLeve([&] { console.NomFichierProfils(); }), u"Authentification nécessaire.");

  RefPtr<TInfosLoginNorvane> infos = console.Infos(u"jdupont", u"Mot de passe 1");
  ASSERT_EQ(console.SeLoguer(infos), RRL_LoginOk);
  // Kept aside to be compared later with the token memory, the session and the information made by
  // the relogin.
  const TypeJetonLogin jeton = infos->GetJeton();
  EXPECT_NE(jeton, TypeJetonLogin{});
  EXPECT_EQ(console.Memoire->GetJeton(), jeton);
  // The controller's base replaced the local one; the user is the base's.
  EXPECT_TRUE(console.ConnaitLogin(u"controleur-seul"));
  // The number is looked up in the base received from the controller, so it checks that the
  // information and the base agree on the user.
  const uint32_t ident = console.Base->GetBase()->Utilisateurs()->ChercherParLoginTexte(u"jdupont");
  EXPECT_NE(ident, 0u);
  EXPECT_EQ(infos->GetIdentUtilisateur(), ident);
  EXPECT_EQ(infos->GetGenreUtilisateur(), 0);
  // Its session is the current one, under the token.
  ASSERT_TRUE(console.SessionCourante());
  // The token doubles as the session's identifier, so the information, the memory and the session
  // all carry one value.
  EXPECT_EQ(console.SessionCourante()->GetIdSession(), jeton);
  // DemandeModif was what the console asked for; AutoriseModif is what the controller granted. The
  // event below carries both.
  EXPECT_EQ(console.SessionCourante()->GetInfosConnexion().Statut, AutoriseModif);
  // The controller's two-factor reconnection token is kept for the next logins.
  EXPECT_EQ(console.Gestionnaire->IdentifiantsSourceConnexion().FJetonReconnexionDoubleAuth.GetValeur(),
            u"reconnexion");
  // No personalisation asked: the typed password stays.
  EXPECT_EQ(infos->GetMotDePasse().GetValeur(), u"Mot de passe 1");
  ASSERT_EQ(console.Journal.Reponses.size(), 1u);
  const TypeReponseLoginClient& premiere = console.Journal.Reponses[0];
  EXPECT_EQ(premiere.AResultat, RRL_LoginOk);
  EXPECT_FALSE(premiere.ARelogin);
  EXPECT_EQ(premiere.AIdentUtilisateur, ident);
  EXPECT_EQ(premiere.AStatutDemande, DemandeModif);
  EXPECT_EQ(premiere.AStatutObtenu, AutoriseModif);
  EXPECT_TRUE(premiere.AMessage.empty());
  // Both ends cipher the channel with the login's secret: calls go on.
  EXPECT_EQ(console.NomFichierProfils(), u"controleur.profils");
  // This call is also sent to the controller, so it needs the logged-in channel. The test asks
  // simply that it go through without an exception.
  console.Manager->MemoriserInfosLoginService(u"service", TypeLoginChiffre::Create(u"jdupont"),
                                              TypeMotDePasseChiffre::Create(u"empreinte"));

  // The relogin names the remembered token; the information keeps it.
  ASSERT_EQ(console.Manager->SeReloguer(false), RRL_LoginOk);
  // A relogin is broadcast like a login, and its ARelogin flag is what sets the two apart.
  ASSERT_EQ(console.Journal.Reponses.size(), 2u);
  EXPECT_TRUE(console.Journal.Reponses[1].ARelogin);
  EXPECT_EQ(console.Journal.Reponses[1].AStatutDemande, DemandeModif);
  RefPtr<IInfosLoginNorvane> derniere = console.Gestionnaire->DernieresInfosLogin();
  ASSERT_TRUE(derniere);
  // The relogin works on a new information instead of changing the caller's. The token is carried
  // over, while the request for one goes from DJ_Oui to DJ_Forcee.
  EXPECT_NE(derniere.get(), static_cast<IInfosLoginNorvane*>(infos.get()));
  EXPECT_EQ(derniere->GetJeton(), jeton);
  EXPECT_EQ(derniere->GetDemanderJeton(), DJ_Forcee);
  EXPECT_EQ(console.Memoire->GetJeton(), jeton);
  EXPECT_EQ(console.SessionCourante()->GetIdSession(), jeton);
  EXPECT_EQ(console.NomFichierProfils(), u"controleur.profils");
  // A token the controller never gave is refused: the relogin sends the information's.
  derniere->SetJeton(NewGUID());
  // The token was replaced in the last information just before, and the refusal shows that the
  // relogin takes it from there. The refusal comes back as a result and is broadcast, not raised.
  EXPECT_EQ(console.Manager->SeReloguer(false), RRL_ConnexionRefusee);
  ASSERT_EQ(console.Journal.Reponses.size(), 3u);
  EXPECT_EQ(console.Journal.Reponses[2].AResultat, RRL_ConnexionRefusee);

  // Logout: the token forgotten, no session, the channel back to its default key.
  console.Manager->SeDeloguer();
  EXPECT_EQ(console.Journal.Annulations, 1);
  // Logout resets the memory to the default token, so a test for "no token" is a comparison with
  // TypeJetonLogin{}.
  EXPECT_EQ(console.Memoire->GetJeton(), TypeJetonLogin{});
  EXPECT_FALSE(console.SessionCourante());
  EXPECT_EQ(console.Gestionnaire->IdentifiantsSourceConnexion().FJetonReconnexionDoubleAuth.GetValeur(), u"");
  // The same refusal as before the login. Being able to read it shows that both ends returned to
  // the same key; if one had kept the login's secret, the answer would not be legible.
  EXPECT_EQ(MessageLeve([&] { console.NomFichierProfils(); }), u"Authentification nécessaire.");
  // And a new login goes through from there.
  RefPtr<TInfosLoginNorvane> encore = console.Infos(u"jdupont", u"Mot de passe 1");
  EXPECT_EQ(console.SeLoguer(encore), RRL_LoginOk);
  // The new login receives a token of its own; the old one is not given out again.
  EXPECT_NE(encore->GetJeton(), jeton);
  EXPECT_EQ(console.NomFichierProfils(), u"controleur.profils");
}

// These refusals are ordinary answers: SeLoguer returns a result and the event is broadcast once.
// Whatever the cause, the console must be left as it was before the attempt.
TEST_F(GestionnaireLoginClientTest, LesRefusDuControleur) {
  struct Cas {
    const char* nom;
    std::vector<std::string> options;
    const char16_t* login;
    const char16_t* motDePasse;
    TypeResultatReponseLogin attendu;
  };
  // The first three cases have different causes but give the same RRL_MotDePasseIncorrect: a wrong
  // password, an unknown login and an answer that cannot be deciphered. The last one has the right
  // password and is refused for its rights.
  const Cas cas[] = {
      {"mauvais mot de passe", {}, u"gestionnaire", u"faux", RRL_MotDePasseIncorrect},
      {"login inconnu", {}, u"personne", u"secret", RRL_MotDePasseIncorrect},
      {"réponse indéchiffrable", {"--reponse-controleur-illisible"}, u"gestionnaire", u"secret", RRL_MotDePasseIncorrect},
      {"droits insuffisants", {"--refus-controleur", "3"}, u"gestionnaire", u"secret", RRL_DroitsInsuffisants},
  };
  for (const Cas& c : cas) {
    // Names the case in failure messages, since the same expectations are run for each one.
    SCOPED_TRACE(c.nom);
    std::vector<std::string> options = {"--controleur"};
    // The case's options are added to the common "--controleur". They are given when the server is
    // built, so each case needs its own server and console.
    options.insert(options.end(), c.options.begin(), c.options.end());
    TServeurEssaiAdministration serveur(options);
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    TConsoleEssai console(serveur.Tube());
    ASSERT_TRUE(console.Relier());
    RefPtr<TInfosLoginNorvane> infos = console.Infos(c.login, c.motDePasse);
    EXPECT_EQ(console.SeLoguer(infos), c.attendu);
    // The event tells it; nothing of a login was kept.
    ASSERT_EQ(console.Journal.Reponses.size(), 1u);
    EXPECT_EQ(console.Journal.Reponses[0].AResultat, c.attendu);
    // Even with a refusal the event has definite values: status NonAutorise and user number 0.
    EXPECT_EQ(console.Journal.Reponses[0].AStatutObtenu, NonAutorise);
    EXPECT_EQ(console.Journal.Reponses[0].AIdentUtilisateur, 0u);
    EXPECT_EQ(console.Memoire->GetJeton(), TypeJetonLogin{});
    EXPECT_EQ(infos->GetJeton(), TypeJetonLogin{});
    EXPECT_FALSE(console.SessionCourante());
    // The marker login is still unknown, so the controller's base did not replace the local one.
    EXPECT_FALSE(console.ConnaitLogin(u"controleur-seul"));
  }
}

// Here the answer can be deciphered but its content is not valid. That is an exception and not a
// login result, and it must come before the console changes its key, session or token.
TEST_F(GestionnaireLoginClientTest, UneReponseDechiffrableMaisMalFormeeEstRefuseeSansToucherAuCanal) {
  // Both malformed kinds must end with the same message and leave the same state.
  for (const char* genre : {"sans-secret", "genre-inconnu"}) {
    SCOPED_TRACE(genre);
    TServeurEssaiAdministration serveur({"--reponse-controleur-mal-formee", genre});
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    TConsoleEssai console(serveur.Tube());
    ASSERT_TRUE(console.Relier());
    RefPtr<TInfosLoginNorvane> infos = console.Infos(u"gestionnaire", u"secret");
    EXPECT_EQ(MessageLeve([&] { console.SeLoguer(infos); }),
              u"Le contrôleur a envoyé une réponse d'authentification mal formée : la connexion est refusée.");
    // No event, unlike a refusal: subscribers are told of answers, not of exchanges that broke
    // down. The wrong password tried next must still get its normal refusal, which requires a
    // channel both ends can read.
    EXPECT_TRUE(console.Journal.Reponses.empty());
    EXPECT_EQ(infos->GetJeton(), TypeJetonLogin{});
    EXPECT_FALSE(console.SessionCourante());
    // The channel kept its key: the next call still goes through and is answered.
    EXPECT_EQ(console.SeLoguer(console.Infos(u"gestionnaire", u"faux")), RRL_MotDePasseIncorrect);
  }
}

// A temporary ban is raised as an exception with its own message, so the caller can show it as it
// is. SeLoguer returns no result and the subscribers hear nothing.
TEST_F(GestionnaireLoginClientTest, UnLoginMomentanementInterditLeveSansEvenement) {
  TServeurEssaiAdministration serveur({"--login-controleur-vide"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TConsoleEssai console(serveur.Tube());
  ASSERT_TRUE(console.Relier());
  RefPtr<TInfosLoginNorvane> infos = console.Infos(u"gestionnaire", u"secret");
  EXPECT_EQ(MessageLeve([&] { console.SeLoguer(infos); }),
            u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard.");
  // The information was recorded before the failure, as the next check shows, although no answer
  // was broadcast.
  EXPECT_TRUE(console.Journal.Reponses.empty());
  // The information is the last one all the same.
  EXPECT_EQ(console.Gestionnaire->DernieresInfosLogin().get(), static_cast<IInfosLoginNorvane*>(infos.get()));
}

// When the server asks for personalisation, the information ends up with the user's fingerprint
// instead of the typed password. The fingerprint comes from the base the controller sent, so that
// base must have arrived first.
TEST_F(GestionnaireLoginClientTest, LaPersonnalisationDemandeeRemplaceLeMotDePasseParLEmpreinteDeLaBase) {
  TServeurEssaiAdministration serveur({"--personnaliser-mot-de-passe"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TConsoleEssai console(serveur.Tube());
  ASSERT_TRUE(console.Relier());
  RefPtr<TInfosLoginNorvane> infos = console.Infos(u"gestionnaire", u"secret");
  ASSERT_EQ(console.SeLoguer(infos), RRL_LoginOk);
  // Read from the new base by the number the login returned, independently of what the handler
  // stored in the information.
  const TypeMotDePasseChiffre empreinte =
      console.Base->GetBase()->Utilisateurs()->GetEmpreinteNumerique(infos->GetIdentUtilisateur());
  EXPECT_FALSE(empreinte.GetValeur().empty());
  EXPECT_TRUE(infos->GetEmpreinteNumerique().MemeValeurQue(empreinte));
  // The typed password is gone from the information, so the login repeated below with the same
  // object has nothing but the fingerprint to rely on.
  EXPECT_EQ(infos->GetMotDePasse().GetValeur(), u"");
  // The fingerprint alone logs in again.
  console.Manager->SeDeloguer();
  EXPECT_EQ(console.SeLoguer(infos), RRL_LoginOk);
}

// The counterpart of the previous test: personalisation is asked for, but the user is not in the
// base received. The login must succeed all the same, and the password must not be erased when
// nothing can replace it.
TEST_F(GestionnaireLoginClientTest, UnUtilisateurAbsentDeLaBaseGardeSonMotDePasse) {
  TServeurEssaiAdministration serveur({"--personnaliser-mot-de-passe", "--utilisateur-hors-base"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TConsoleEssai console(serveur.Tube());
  ASSERT_TRUE(console.Relier());
  RefPtr<TInfosLoginNorvane> infos = console.Infos(u"gestionnaire", u"secret");
  ASSERT_EQ(console.SeLoguer(infos), RRL_LoginOk);
  // The number comes from the server and is kept as it is, even though no row of the base has it.
  EXPECT_EQ(infos->GetIdentUtilisateur(), 999999u);
  // No fingerprint to take: the typed password stays and logs in again.
  EXPECT_EQ(infos->GetMotDePasse().GetValeur(), u"secret");
  EXPECT_EQ(infos->GetEmpreinteNumerique().GetValeur(), u"");
  console.Manager->SeDeloguer();
  // The same information is used again, which works only if the typed password was left in place.
  EXPECT_EQ(console.SeLoguer(infos), RRL_LoginOk);
}

// A relogin asks again for what the session was granted, not for what the first login had
// requested. The two differ in the last case.
TEST_F(GestionnaireLoginClientTest, UnReloginDemandeLeStatutQueLaSessionAObtenu) {
  TServeurEssaiAdministration serveur({"--controleur"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TConsoleEssai console(serveur.Tube());
  ASSERT_TRUE(console.Relier());
  // Each pair holds the status requested at login and the one the relogin must request.
  // DemandeModif becomes AutoriseModif in the session, then DemandeModif again. DemandeInvite is
  // granted NonAutorise, and the relogin requests NonAutorise.
  const std::pair<TypeStatutConnexion, TypeStatutConnexion> cas[] = {
      {DemandeModif, DemandeModif},
      {DemandeModifRestreinte, DemandeModifRestreinte},
      {DemandeConsult, DemandeConsult},
      {DemandeInvite, NonAutorise},  // the controller grants NonAutorise
  };
  for (const auto& [demande, attendu] : cas) {
    SCOPED_TRACE(static_cast<int>(demande));
    // Cleared so that entry 0 is the login and entry 1 the relogin in every round.
    console.Journal.Reponses.clear();
    ASSERT_EQ(console.SeLoguer(console.Infos(u"gestionnaire", u"secret", demande)), RRL_LoginOk);
    ASSERT_EQ(console.Manager->SeReloguer(true), RRL_LoginOk);
    ASSERT_EQ(console.Journal.Reponses.size(), 2u);
    EXPECT_EQ(console.Journal.Reponses[1].AStatutDemande, attendu);
    // Ends the session so that the next status starts from a new login.
    console.Manager->SeDeloguer();
  }
}

// ---------------------------------------------------------------------------
// The manager, with handlers of this test

namespace {

// A handler without a controller: it notes the calls it receives, and the test reads from its
// journal which handler the manager chose.
class TGestionnaireLoginEssai : public TAvecInterfaces<TObjetInterfacable, IGestionnaireLoginClient> {
 public:
  explicit TGestionnaireLoginEssai(std::string ANom) : TAvecInterfaces(true), Nom(std::move(ANom)) {}
  // A plain pointer is kept without ownership: the invokers belong to the manager that passes
  // them.
  void SetGestionnaireInvocateurs(TGestionnaireInvocateursMultiples* AGestionnaire) override {
    Invocateurs = AGestionnaire;
  }
  void SetIdentifiantsSourceConnexion(const TypeIdentifiantsSourceConnexion& AIdentifiants) override {
    Identifiants = AIdentifiants;
    // Tells identifiers that were received from a member still holding its default value.
    IdentifiantsRecus = true;
  }
  TypeResultatReponseLogin SeLoguer(const RefPtr<IInfosLogin>&) override {
    Journal.push_back("SeLoguer");
    TypeReponseLoginClient reponse;
    reponse.AResultat = RRL_LoginOk;
    // Broadcasts through the manager's invokers before returning, so SeLoguer needs a handler that
    // has been registered. SeReloguer below broadcasts nothing, so it adds no result to the
    // answer's handler.
    Invocateurs->GetInvocateur<void(TypeReponseLoginClient&)>()->Diffuser(reponse);
    return RRL_LoginOk;
  }
  TypeResultatReponseLogin SeReloguer(bool) override {
    Journal.push_back("SeReloguer");
    return RRL_LoginOk;
  }
  void SeDeloguer() override { Journal.push_back("SeDeloguer"); }
  void MemoriserInfosLoginService(const String&, const TypeLoginChiffre&, const TypeMotDePasseChiffre&) override {
    Journal.push_back("Memoriser");
  }
  std::string Nom;
  std::vector<std::string> Journal;
  // Stays null until the manager accepts the handler, which lets the test see that a rejected one
  // was not wired.
  TGestionnaireInvocateursMultiples* Invocateurs = nullptr;
  TypeIdentifiantsSourceConnexion Identifiants;
  bool IdentifiantsRecus = false;
};

// Notes the results it hears. It is given the manager at construction and makes no subscription
// itself, so hearing an answer shows that its base class connected it.
class TGestionReponseLoginEssai : public TGestionReponseLogin {
  NV_CLASSE(TGestionReponseLoginEssai, TGestionReponseLogin);

 public:
  using TGestionReponseLogin::TGestionReponseLogin;
  void SurReponseLogin(TypeReponseLoginClient& AReponse) override { Resultats.push_back(AReponse.AResultat); }
  std::vector<TypeResultatReponseLogin> Resultats;
};

RefPtr<IGestionnaireLoginClient> CommeGestionnaire(const RefPtr<TGestionnaireLoginEssai>& AGestionnaire) {
  return RefPtr<IGestionnaireLoginClient>(static_cast<IGestionnaireLoginClient*>(AGestionnaire.get()));
}

}  // namespace

// Follows the manager from empty to emptied: no handler, one handler, a duplicate, two handlers
// that both fit, then none. In between, the handler chosen by a login becomes the active one and
// receives the later calls.
TEST_F(GestionnaireLoginClientTest, LeManagerChoisitLePremierGestionnaireQueLInformationSupporte) {
  RefPtr<TManagerGestionnairesLoginClient> manager = New<TManagerGestionnairesLoginClient>();
  RefPtr<TGestionnaireLoginEssai> commun = New<TGestionnaireLoginEssai>("commun");
  RefPtr<TGestionnaireLoginEssai> norvane = New<TGestionnaireLoginEssai>("norvane");
  // Nothing registered: no handler, the object's class named; the operations that need one refuse.
  RefPtr<TInfosLogin> simple = New<TInfosLogin>(u"", TypeGenreBaseDemandee{}, u"", TypeModeDeLogin{}, ML_Standard,
                                                DemandeModif, DJ_Oui);
  const RefPtr<IInfosLogin> infosSimple(static_cast<IInfosLogin*>(simple.get()));
  EXPECT_EQ(MessageLeve([&] { manager->SeLoguer(infosSimple); }), u"Pas de gestionnaire login pour \"TInfosLogin\"");
  // Relogin needs a handler chosen by an earlier login, so it refuses. Logout in the same state
  // passes quietly; "(rien)" is what MessageLeve gives when nothing is raised.
  EXPECT_EQ(MessageLeve([&] { manager->SeReloguer(false); }),
            u"Aucune authentification n'a encore choisi de gestionnaire login.");
  EXPECT_EQ(MessageLeve([&] { manager->SeDeloguer(); }), u"(rien)");

  manager->AjouterGestionnaire(IInfosLoginNorvane::IID, CommeGestionnaire(norvane));
  // Adding a handler also equips it: it receives the manager's invokers and the identifiers of the
  // connection source.
  EXPECT_EQ(norvane->Invocateurs, manager->GetGestionnaireInvocateurs());
  EXPECT_TRUE(norvane->IdentifiantsRecus);
  EXPECT_EQ(norvane->Identifiants.FGenreSourceConnexion, GSC_ClientLourd);
  EXPECT_TRUE(norvane->Identifiants.FIdentifiantSysteme.FValeurChiffree.empty());
  EXPECT_NE(MessageLeve([&] { manager->AjouterGestionnaire(IInfosLoginNorvane::IID, CommeGestionnaire(commun)); }),
            u"(rien)");
  // The second handler under the same identifier was rejected before it was given the invokers, so
  // a failed addition leaves it untouched.
  EXPECT_EQ(commun->Invocateurs, nullptr);
  // A plain information is not the controller's kind.
  EXPECT_EQ(MessageLeve([&] { manager->SeLoguer(infosSimple); }), u"Pas de gestionnaire login pour \"TInfosLogin\"");

  // An information of both kinds goes to the first pair in the dictionary's order.
  manager->AjouterGestionnaire(IInfosLogin::IID, CommeGestionnaire(commun));
  RefPtr<TInfosLoginNorvane> infos = New<TInfosLoginNorvane>(
      u"", TypeGenreBaseDemandee{}, u"", TypeLoginChiffre::Create(u"a"), TypeMotDePasseChiffre::Create(u"b"),
      TypeModeDeLogin{}, ML_Standard, DemandeModif, DJ_Oui, nullptr);
  RefPtr<TGestionReponseLoginEssai> reponses =
      New<TGestionReponseLoginEssai>(RefPtr<IManagerGestionnairesLoginClient>(manager.get()));
  // This information supports both registered interfaces, so either handler could take it and the
  // order has to decide.
  EXPECT_EQ(manager->SeLoguer(RefPtr<IInfosLogin>(static_cast<IInfosLoginNorvane*>(infos.get()))), RRL_LoginOk);
  // The expected winner is worked out from the identifiers, because the dictionary is sorted by
  // them and not by order of addition. Here "norvane" was added first, yet "commun" wins if the
  // identifier of IInfosLogin is the smaller.
  TGestionnaireLoginEssai* premier = IInfosLogin::IID < IInfosLoginNorvane::IID ? commun.get() : norvane.get();
  TGestionnaireLoginEssai* second = premier == commun.get() ? norvane.get() : commun.get();
  EXPECT_EQ(premier->Journal, std::vector<std::string>{"SeLoguer"});
  EXPECT_TRUE(second->Journal.empty());
  // The answer's handler heard it; the rest goes to the active handler.
  EXPECT_EQ(reponses->Resultats, std::vector<TypeResultatReponseLogin>{RRL_LoginOk});
  manager->SeReloguer(false);
  manager->MemoriserInfosLoginService(u"s", TypeLoginChiffre::Create(u"a"), TypeMotDePasseChiffre::Create(u"b"));
  manager->SeDeloguer();
  // The four calls reached the same handler in the order they were made; the three after the login
  // were not distributed by interface again.
  EXPECT_EQ(premier->Journal, (std::vector<std::string>{"SeLoguer", "SeReloguer", "Memoriser", "SeDeloguer"}));
  // Gone, the answer's handler hears nothing more.
  reponses = nullptr;
  // With the answer's handler released, the login still broadcasts. It must succeed without
  // reaching an object that no longer exists.
  EXPECT_EQ(manager->SeLoguer(RefPtr<IInfosLogin>(static_cast<IInfosLoginNorvane*>(infos.get()))), RRL_LoginOk);

  // Emptied, the manager knows no handler and no active one.
  manager->Vider();
  // Emptying also clears the active handler, so a logout or relogin cannot reach one that was
  // removed.
  EXPECT_EQ(manager->GestionnaireActif(), nullptr);
  EXPECT_NE(MessageLeve([&] { manager->SeLoguer(infosSimple); }), u"(rien)");
}

// Calls the controller's handler directly, with no manager and no server, to check what it
// requires at each step: the right kind of information, an earlier login, a peer.
TEST_F(GestionnaireLoginClientTest, LeGestionnaireDuControleurVeutSaPropreInformation) {
  TGestionBaseEssai base;
  RefPtr<TGestionSessionsUtilisateurs> sessions = New<TGestionSessionsUtilisateurs>(
      InformationApplicationUTI(), CreerGestionSessionCourante(), New<TNotifieurChangementSession>(), nullptr);
  RefPtr<TGestionnaireLoginClientNorvane> gestionnaire = New<TGestionnaireLoginClientNorvane>(
      InformationApplicationUTI(), nullptr, RefPtr<IGestionSessionsUtilisateurs>(sessions.get()),
      New<TMemorisationJetonLogin>(), RefPtr<IGestionNetBaseUtilisateurs>(base.Gestion.get()),
      New<TFournisseurInterlocuteur>(nullptr));
  RefPtr<TInfosLogin> simple = New<TInfosLogin>(u"", TypeGenreBaseDemandee{}, u"", TypeModeDeLogin{}, ML_Standard,
                                                DemandeModif, DJ_Oui);
  // The plain information does not support IInfosLoginNorvane, and the handler says so before it
  // looks for a peer.
  EXPECT_EQ(MessageLeve([&] { gestionnaire->SeLoguer(RefPtr<IInfosLogin>(static_cast<IInfosLogin*>(simple.get()))); }),
            u"Interface non supportée");
  // No login has been accepted for treatment yet: the information rejected just above did not
  // become the last one.
  EXPECT_EQ(MessageLeve([&] { gestionnaire->SeReloguer(false); }),
            u"Aucune authentification précédente n'est à reprendre.");
  // No controller: the login stops at the peer lookup; the logout still goes through.
  RefPtr<TInfosLoginNorvane> infos = New<TInfosLoginNorvane>(
      u"", TypeGenreBaseDemandee{}, u"", TypeLoginChiffre::Create(u"a"), TypeMotDePasseChiffre::Create(u"b"),
      TypeModeDeLogin{}, ML_Standard, DemandeModif, DJ_Oui, nullptr);
  // The provider was built with a null interlocutor, so this is the first point where the missing
  // controller shows.
  EXPECT_EQ(MessageLeve([&] { gestionnaire->SeLoguer(RefPtr<IInfosLogin>(static_cast<IInfosLoginNorvane*>(infos.get()))); }),
            u"Interlocuteur non trouvé.");
  // Nor because of a subscriber of its event.
  TGestionnaireInvocateursMultiples invocateurs(geiAbandonner);
  // A subscriber that counts its call and then throws, used to check that logout does not depend
  // on those who listen to it.
  struct TAbonneQuiEchoue {
    void SurAnnulation(TypeAnnulationLoginClient&) {
      ++Appels;
      throw Exception(u"abonné en échec");
    }
    int Appels = 0;
  } abonne;
  invocateurs.GetInvocateur<void(TypeAnnulationLoginClient&)>()->Abonner(
      TEvenementAnnulationLoginClient(&abonne, &TAbonneQuiEchoue::SurAnnulation), false);
  gestionnaire->SetGestionnaireInvocateurs(&invocateurs);
  // The exception raised by the subscriber does not come out of the logout, which has no peer to
  // reach either.
  EXPECT_EQ(MessageLeve([&] { gestionnaire->SeDeloguer(); }), u"(rien)");
  // Without this count the check above could pass simply because the event was never broadcast.
  EXPECT_EQ(abonne.Appels, 1);
  // The invokers are declared after the handler and are therefore destroyed before it. Taking the
  // pointer back keeps the handler from holding the address of an object that is gone.
  gestionnaire->SetGestionnaireInvocateurs(nullptr);
  // Unlike logout, this operation has nothing to do without a controller, so the missing peer is
  // reported.
  EXPECT_EQ(MessageLeve([&] { gestionnaire->MemoriserInfosLoginService(u"s", TypeLoginChiffre::Create(u"a"),
                                                                      TypeMotDePasseChiffre::Create(u"b")); }),
            u"Interlocuteur non trouvé.");
}
