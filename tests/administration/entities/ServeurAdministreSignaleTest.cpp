// A signalled server against the test server over a named pipe: the
// connection and its states, the login (three wrong passwords end it; the
// peer is checked before a password goes), the rights of the acting user,
// the server's labels and messages, the stop and the Windows-service
// action, the information client's GUID and the compatibility check.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "administration/entities/CleVerificationServeur.h"
#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/entities/GestionASInfoServeur.h"
#include "administration/entities/GestionASMessages.h"
#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "communication/security/ClesParDefaut.h"
#include "platform/system/Registry.h"
#include "userbase/sessions/Qui.h"
#include "tests/support/TestSupport.h"

namespace {

using nvtest::TEntiteEssai;
using nvtest::TEntitePossedee;
using nvtest::TServeurEssaiAdministration;

// Runs a connectable entity against a real test server process, through a named pipe or a loopback
// socket, and checks what the console side sees and asks. The fixture builds entities on shared
// fakes: the console lock, the deferred treatments, the screens and the update manager. A typical
// test starts a server, builds the entity, waits for the connection, scripts the answers of the
// login box and acts, then reads what the fakes recorded. Communication runs on another thread, so
// results are awaited rather than read at once, and scripted answers must be in place before the
// action that consumes them.
class ServeurAdministreSignaleTest : public nvtest::TAdministrationEssai {
 protected:
  // The server must already be started, since its pipe name and GUID are read from it. The
  // optional policy decides whether the process at the other end of the pipe is accepted, and
  // ALocal set to false makes the same pipe count as remote. Tests that need another GUID, flag or
  // instantiator build the entity directly.
  TEntitePossedee<TEntiteEssai> Entite(const TServeurEssaiAdministration& AServeur,
                                       TypePolitiquePairTube APolitique = nullptr, bool ALocal = true,
                                       RefPtr<IInformationApplication> AConsole = nvtest::InformationConsoleEssai()) {
    RefPtr<IInstanciateurPointDAttache> instanciateur(
        New<TInstanciateurPointDAttacheTubeNomme>(AServeur.Tube(), std::move(APolitique)));
    // The wrapper takes the existing instantiator as its source, so the transport stays the same
    // and only the answer about locality changes.
    if (!ALocal) instanciateur = New<TInstanciateurDistantEssai>(instanciateur);
    return TEntitePossedee<TEntiteEssai>(NewObject<TEntiteEssai>(
        instanciateur, AServeur.Guid(), RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), AConsole, MiseAJour, false, u"IconeServiceWeb",
        u"IconeServiceWeb64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  }
  // Waits for the connection and also for the stopped state. Being connected is not enough: the
  // tests that follow depend on a state that must have been received as well.
  bool Connecter(TEntiteEssai* AEntite) {
    return Attendre([&] { return AEntite->EstConnecte() && AEntite->GetEtat() == kEtatArrete; });
  }
  // Gives the test service of the server, which lets a test order the server process to send
  // messages, drive forms or die. It requires an established connection.
  RefPtr<IServiceControleServeurEssai> Controle(TEntiteEssai* AEntite) {
    return AEntite->GetService<IServiceControleServeurEssai>();
  }
  // The server dies in the middle of the call: the call ends with the channel.
  void Planter(TEntiteEssai* AEntite) {
    EXPECT_EQ(nvtest::MessageLeve([&] { Controle(AEntite)->Planter(); }), u"Le canal de communication a été fermé.");
  }

  // A pipe taken for a remote server (the compatibility check of remote servers).
  class TInstanciateurDistantEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurPointDAttache> {
   public:
    explicit TInstanciateurDistantEssai(RefPtr<IInstanciateurPointDAttache> ATube)
        : TAvecInterfaces(true), FTube(std::move(ATube)) {}
    // Hands over the attachment point of the wrapped pipe unchanged, so a real connection is made
    // while the entity applies its rules for remote servers.
    RefPtr<IPointDAttacheCanauxCommunication> CreerPointDAttache() override { return FTube->CreerPointDAttache(); }
    bool EstLocal() override { return false; }

   private:
    RefPtr<IInstanciateurPointDAttache> FTube;
  };

  // Stands in for the update manager of the console: it keeps the registered version in memory and
  // records each request instead of starting an update, so a test can count the requests.
  class TMiseAJourEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMiseAJourConsole> {
   public:
    TMiseAJourEssai() : TAvecInterfaces(true) {}
    TypeVersion GetVersionEnregistree() override { return Enregistree; }
    void SetVersionEnregistree(const TypeVersion& AVersion) override { Enregistree = AVersion; }
    TypeVersion GetVersionConsole() override { return TypeVersion::Create({2026, 0, 0, 0}); }
    // Keeps the version asked for and the second argument; the third is not recorded, so no test
    // can check it through this class.
    void DemanderMiseAJour(const TypeVersion& AVersion, bool AEgales, bool) override {
      Demandes.push_back({AVersion, AEgales});
    }
    TypeVersion Enregistree = TypeVersion::Create({2026, 0, 0, 0});
    std::vector<std::pair<TypeVersion, bool>> Demandes;
  };
  // Shared by the entities that the helper above builds, so the requests of several entities in
  // one test would add up in the same list.
  RefPtr<TMiseAJourEssai> MiseAJour = New<TMiseAJourEssai>();
};

TEST_F(ServeurAdministreSignaleTest, SeConnecteAuServeurEtSuitSesEtats) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  EXPECT_TRUE(entite->EstLocal());
  EXPECT_EQ(entite->GetGenreEntite(), kGenreEntiteTubeNomme);
  // On failure the last error of the entity is printed, because a timeout alone would not tell a
  // refused connection from a missing state.
  ASSERT_TRUE(Connecter(entite.get())) << ToUtf8(entite->DerniereErreur()) << " connecte=" << entite->EstConnecte();
  String diode, libelle;
  entite->GetDiodeEtLibelleEtat(diode, libelle);
  EXPECT_EQ(diode, u"DiodeRouge");
  EXPECT_EQ(libelle, u"Arrêté");
  EXPECT_TRUE(entite->ActualisationActive());
  // The fake lock logs each notification in order. One true at this point, then true followed by
  // false after the crash, proves that each change was announced once.
  EXPECT_EQ(Verrou->Connexions, std::vector<bool>{true});
  EXPECT_TRUE(entite->ServiceRecense(IServiceAdministrationApplicatifServeur::IID));
  ASSERT_TRUE(entite->ContexteExecution());
  EXPECT_EQ(entite->ContexteExecution()->GetIdentifiant(), serveur.Guid());
  EXPECT_TRUE(entite->DossierSpecial());

  // The server dies: the entity becomes unreachable ("Eteint" for a local
  // server without its Windows service), its refresh stops, the lock hears it.
  Planter(entite.get());
  ASSERT_TRUE(Attendre([&] { return !entite->EstConnecte() && entite->GetEtat() == kEtatEteint; }));
  entite->GetDiodeEtLibelleEtat(diode, libelle);
  EXPECT_EQ(diode, u"");
  EXPECT_EQ(libelle, u"Eteint");
  EXPECT_FALSE(entite->ActualisationActive());
  EXPECT_EQ(Verrou->Connexions, (std::vector<bool>{true, false}));
  // Changing the service state is enough to move the entity from "Eteint" to inaccessible: the
  // state is worked out again when asked, without any new connection attempt.
  entite->EtatService = 1;  // installed, stopped
  EXPECT_EQ(entite->GetEtat(), kEtatInaccessible);
  EXPECT_EQ(entite->GetMessageInaccessibilite(),
            u"Le service Windows associé à ce serveur est arrêté, vous devez le redémarrer pour pouvoir piloter votre "
            u"serveur");
}

TEST_F(ServeurAdministreSignaleTest, UnServeurDistantInaccessibleEstInaccessibleEtExpliqueSonEtat) {
  // Without an instantiator: remote, never connects, state 0.
  TEntitePossedee<TEntiteEssai> entite(NewObject<TEntiteEssai>(
      nullptr, u"", RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, false, u"I",
      u"I64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  // The identifier contains angle brackets on purpose. It must come out as SRV&lt;1&gt; in both
  // the link and the title of the HTML message, or it would break the markup.
  entite->SetIdentifiantUnique(u"SRV<1>");
  // Leaves time for a connection attempt, so that the state below is a lasting one and not merely
  // the initial value.
  Patienter(100);
  EXPECT_EQ(entite->GetEtat(), kEtatEteint);
  EXPECT_EQ(entite->GetGenreEntite(), kGenreEntiteTcp);
  String diode, libelle;
  entite->GetDiodeEtLibelleEtat(diode, libelle);
  EXPECT_EQ(libelle, u"Inaccessible");
  EXPECT_EQ(entite->GetMessageInaccessibilite(),
            u"<div style=\"font-size: 12px;\"><p style=\"font-weight: bold;\">Le serveur est inaccessible.</p>"
            u"<div>Veuillez vérifier :</div><ul><li>que le serveur est démarré,</li><li>que le serveur est "
            u"administrable à distance,</li><li>que votre adresse IP est autorisée sur le serveur,</li><li>que cet "
            u"applicatif est compatible avec le serveur,</li><li><a href=\"SRV&lt;1&gt;\">les paramètres de "
            u"connexion</a></li></ul><div style=\"color: red;\" id=\"IDErreurConnexion\" title=\"SRV&lt;1&gt;\">Voir "
            u"la dernière erreur</div></div>");
  // The padlock button has nothing to offer while there is no server to log in to.
  EXPECT_FALSE(entite->BoutonVerrouVisible());
}

TEST_F(ServeurAdministreSignaleTest, UnServeurTcpQuiNEcoutePasResteEteintEtDitPourquoi) {
  // A loopback port nobody listens on (taken, then freed).
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  socklen_t longueur = sizeof adresse;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur);
  ::close(s);
  sockaddr_storage stockage{};
  // The generic storage is zeroed first and larger than an IPv4 address, so the bytes that are not
  // copied have a defined value.
  std::memcpy(&stockage, &adresse, sizeof adresse);
  TEntitePossedee<TEntiteEssai> entite(NewObject<TEntiteEssai>(
      New<TInstanciateurPointDAttacheSocket>(stockage), u"", RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, false, u"I",
      u"I64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  // The port is held in network byte order and must be converted before it is printed, or the
  // address shown would carry another number.
  entite->SetAdresseServeur(u"127.0.0.1:" + IntToStr(ntohs(adresse.sin_port)));
  EXPECT_FALSE(entite->EstLocal());
  EXPECT_EQ(entite->GetGenreEntite(), kGenreEntiteTcp);
  // The recorded error proves that an attempt took place. Without this wait, the "not connected"
  // check below would pass before anything had been tried.
  ASSERT_TRUE(Attendre([&] { return !entite->DerniereErreur().empty(); }));
  EXPECT_FALSE(entite->EstConnecte());
  EXPECT_EQ(entite->GetEtat(), kEtatEteint);
  EXPECT_NE(entite->GetLibelleVersion().find(u" / 127.0.0.1:"), String::npos) << ToUtf8(entite->GetLibelleVersion());
  // The Windows-service action is hidden for a remote server.
  entite->ActionServiceWindows()->Update();
  EXPECT_FALSE(entite->ActionServiceWindows()->Visible());
}

TEST_F(ServeurAdministreSignaleTest, TroisMauvaisMotsDePasseMettentFinALaConnexion) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  entite->MettreAJourLibelles(u"Pédagogie", u"");
  // Four answers are queued but three are allowed. The unknown login counts like a wrong password,
  // so it is the third failure, and the valid pair stays in the list for the second unlock below.
  Ecrans->Saisies = {{u"admin", u"faux1"}, {u"admin", u"faux2"}, {u"inconnu", u"x"}, {u"admin", u"admin"}};
  EXPECT_FALSE(entite->Deverrouiller());
  EXPECT_TRUE(entite->Verrouille());
  // The one answer left is the valid one, which also shows that the limit is applied on the
  // console side before a fourth box opens.
  EXPECT_EQ(Ecrans->Saisies.size(), 1u) << "la quatrième saisie n'est pas demandée";
  // The last refusal says that the login is given up, and that the padlock asks it again.
  EXPECT_EQ(Ecrans->Informations,
            (std::vector<String>{u"Identifiant ou mot de passe incorrect", u"Identifiant ou mot de passe incorrect",
                                 u"Identifiant ou mot de passe incorrect\r\n"
                                 u"Trois essais ont échoué : l'identification est abandonnée et le serveur reste "
                                 u"verrouillé.\r\nCliquez sur le cadenas, en haut à droite de la fenêtre, pour vous "
                                 u"identifier de nouveau."}));
  // The typed login is proposed again.
  EXPECT_EQ(Ecrans->LoginsProposes, (std::vector<String>{u"", u"admin", u"admin"}));
  // Each box names the server it is for (it may show before the main window).
  EXPECT_EQ(Ecrans->CaptionsLogin, (std::vector<String>(3, u"Identification - Pédagogie")));

  // Then the right one unlocks; the console lock is asked to unlock.
  EXPECT_TRUE(entite->Deverrouiller());
  EXPECT_FALSE(entite->Verrouille());
  EXPECT_FALSE(Verrou->Verrouille);
  EXPECT_TRUE(entite->DroitAdministrationServeur());
  // The list of answers is empty by now, so this can succeed only by recognising that the entity
  // is already unlocked, without opening a box.
  EXPECT_TRUE(entite->Deverrouiller()) << "déjà déverrouillée";

  // The kept credentials serve once: the second reconnection finds none and
  // makes the console lock again.
  uint32_t ident = 0;
  // The fake lock counts how often it is applied. Comparing with this value separates the silent
  // reconnection, which leaves it unchanged, from the second one, which adds 1.
  const int applications = Verrou->Applications;
  entite->ReconnecterAvecLoginMemorise(ident, false);
  EXPECT_EQ(ident, C_IdentAdminServeurAnonyme);
  EXPECT_EQ(Verrou->Applications, applications);
  EXPECT_TRUE(entite->ActualisationActive());
  // The first reconnection used up the kept credentials, so an identical call now has the opposite
  // effect: the console is locked again.
  entite->ReconnecterAvecLoginMemorise(ident, false);
  EXPECT_EQ(Verrou->Applications, applications + 1);
  EXPECT_TRUE(Verrou->Verrouille);

  // Locking forgets the login and closes the session: no right is left.
  entite->SetVerrouille(true);
  // Both the kept login and the rights must go. If the login stayed, a later reconnection could
  // restore the session without asking anyone.
  EXPECT_FALSE(entite->AUnLoginMemorise());
  EXPECT_FALSE(entite->DroitAdministrationServeur());
  // A new login grants the rights again.
  Ecrans->Saisies = {{u"admin", u"admin"}};
  EXPECT_TRUE(entite->Deverrouiller());
  EXPECT_TRUE(entite->DroitAdministrationServeur());
}

// A server whose services are not known yet cannot say whether it needs a
// login: the entity stays locked (it was opened without one) and the login
// is asked once the connection is up, as a console that has just found a
// server on a busy machine does.
TEST_F(ServeurAdministreSignaleTest, AvantLaConnexionRienNEstDeverrouilleEtLeLoginSuitLaConnexion) {
  // The server starts after the entity: its pipe is named beforehand.
  const std::string tube = "\\\\.\\pipe\\Norvane\\Essai\\Tardif" + std::to_string(::getpid());
  TEntitePossedee<TEntiteEssai> entite(NewObject<TEntiteEssai>(
      New<TInstanciateurPointDAttacheTubeNomme>(FromUtf8(tube)), u"",
      RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), MiseAJour, false,
      u"IconeServiceWeb", u"IconeServiceWeb64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  RefPtr<nvtest::TControleAffichageEssai> controle = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(RefPtr<IControleAffichageEntite>(controle.get()));
  // The answer is queued before the failed unlock on purpose. It must still be there afterwards,
  // to be used by the login that follows the connection.
  Ecrans->Saisies = {{u"admin", u"admin"}};
  EXPECT_FALSE(entite->Deverrouiller());
  EXPECT_TRUE(entite->Verrouille());
  // The refusal comes without opening a box, although a valid answer was ready.
  EXPECT_TRUE(Ecrans->LoginsProposes.empty());
  EXPECT_FALSE(entite->DroitAdministrationServeur());

  // Started with the name that the entity has been trying since its creation. The entity is not
  // told about it and must find the server through its own reconnection attempts.
  TServeurEssaiAdministration serveur({"--tube", tube});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  // No unlock is requested a second time: the earlier request is remembered and completed once the
  // connection is up, with one box.
  ASSERT_TRUE(Attendre([&] { return !entite->Verrouille(); }));
  EXPECT_EQ(Ecrans->LoginsProposes.size(), 1u);
  EXPECT_TRUE(entite->DroitAdministrationServeur());
  // The console's lock is made to tell the screens, which show the tab's content.
  EXPECT_FALSE(Verrou->Verrouille);
  EXPECT_EQ(Verrou->Applications, 1);
}

TEST_F(ServeurAdministreSignaleTest, LeRefusDuServeurCompteMaisPasLeDefiInterdit) {
  TServeurEssaiAdministration serveur({"--refuser-login", "Connexion refusée pour maintenance."});
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  // A refusal raises ESAEchecAuthentification with the server's text: it counts.
  Ecrans->Saisies = {{u"admin", u"admin"}, {u"admin", u"admin"}, {u"admin", u"admin"}, {u"admin", u"admin"}};
  EXPECT_FALSE(entite->Deverrouiller());
  // The server text is shown as received. On the third refusal the sentence about giving up is
  // appended after a line break, so neither message hides the other.
  EXPECT_EQ(Ecrans->Informations,
            (std::vector<String>{u"Connexion refusée pour maintenance.", u"Connexion refusée pour maintenance.",
                                 u"Connexion refusée pour maintenance.\r\n" + LoadResString(SIdentificationAbandonnee)}));
  // A challenge the server does not answer is another failure: it does not count.
  TServeurEssaiAdministration interdit({"--interdire-login"});
  TEntitePossedee<TEntiteEssai> autre = Entite(interdit);
  ASSERT_TRUE(Connecter(autre.get()));
  Ecrans->Informations.clear();
  // None of these failures counts towards the limit, so the four answers are used one after the
  // other. The box then finds the list empty, which amounts to a cancellation and ends the loop.
  Ecrans->Saisies = {{u"admin", u"admin"}, {u"admin", u"admin"}, {u"admin", u"admin"}, {u"admin", u"admin"}};
  EXPECT_FALSE(autre->Deverrouiller());
  EXPECT_EQ(Ecrans->Saisies.size(), 0u) << "les saisies continuent jusqu'à l'annulation";
  // One message for each of the four attempts, and none for the cancellation that ends the loop.
  ASSERT_EQ(Ecrans->Informations.size(), 4u);
  EXPECT_EQ(Ecrans->Informations[0],
            u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard.");
}

TEST_F(ServeurAdministreSignaleTest, LaConnexionSansSaisieNeVautQueSiLaReponseEstSigneeParLaCleDeLaConsole) {
  TServeurEssaiAdministration serveur({"--sans-saisie"});
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  // No answer was queued: the unlock must succeed through the signed reply of the server alone.
  EXPECT_TRUE(entite->Deverrouiller());
  EXPECT_TRUE(Ecrans->LoginsProposes.empty()) << "aucune saisie";
  EXPECT_TRUE(entite->DroitAdministrationServeur());

  // Another verifier key on this machine (the setting): the same answer no
  // longer reads, the login falls back to typed credentials.
  RegistryValue cle;
  cle.Type = REG_BINARY;
  // A key of the expected kind but with another content, so the reply of the server fails on its
  // signature and not because the setting is absent.
  cle.Data = TBytes(32, 0x5A);
  ASSERT_EQ(RegWriteValue(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, kNomCleVerificationServeur, cle), ERROR_SUCCESS);
  // A second entity on the same server, created after the setting was written, so that it verifies
  // the reply with the new key.
  TEntitePossedee<TEntiteEssai> autre = Entite(serveur);
  ASSERT_TRUE(Connecter(autre.get()));
  Ecrans->Saisies = {{u"lecteur", u"lecteur"}};
  // The unlock still succeeds, but with the typed account. The rights are those of that reader,
  // not those that the silent login gave to the first entity.
  EXPECT_TRUE(autre->Deverrouiller());
  EXPECT_EQ(Ecrans->LoginsProposes.size(), 1u);
  EXPECT_FALSE(autre->DroitAdministrationServeur()) << "ce lecteur n'a aucun droit";
  // The setting belongs to the machine and not to the entity, so it would outlast the test and
  // change how later logins are verified.
  RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, kNomCleVerificationServeur);
}

TEST_F(ServeurAdministreSignaleTest, LePremierSuperAdministrateurEstCreeEtLaConsoleSeReconnecteAvecLui) {
  TServeurEssaiAdministration serveur({"--sans-saisie", "--premier-super-administrateur"});
  // Built directly because the flag before the icon names is true, whereas the fixture helper
  // passes false.
  TEntitePossedee<TEntiteEssai> entite(NewObject<TEntiteEssai>(
      New<TInstanciateurPointDAttacheTubeNomme>(serveur.Tube()), serveur.Guid(),
      RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, true, u"I",
      u"I64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  ASSERT_TRUE(Connecter(entite.get()));
  // The first answer takes a login already used: its text, and the dialog again.
  Ecrans->SuperAdministrateurs = {{u"admin", u"Secret2026!"}, {u"chef", u"Secret2026!"}};
  EXPECT_TRUE(entite->Deverrouiller());
  // Two titles for two dialogs: the refusal reopens the creation dialog instead of ending the
  // unlock.
  EXPECT_EQ(Ecrans->TitresSuperAdministrateur, std::vector<String>(2, u"Création d'un superadministrateur"));
  EXPECT_EQ(Ecrans->TailleMinSuperAdministrateur, 10);
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"Cet identifiant est déjà utilisé."});
  // The console reconnects under the account just created, so the login it holds is "chef" and not
  // the one refused first.
  EXPECT_EQ(entite->LoginSaisi().GetValeur(), u"chef");
  EXPECT_FALSE(entite->Verrouille());
  EXPECT_TRUE(entite->DroitAdministrationServeur());

  // Cancelled: the unlock fails and the console is made to lock again.
  TServeurEssaiAdministration autre({"--sans-saisie", "--premier-super-administrateur"});
  TEntitePossedee<TEntiteEssai> annulee(NewObject<TEntiteEssai>(
      New<TInstanciateurPointDAttacheTubeNomme>(autre.Tube()), autre.Guid(),
      RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, true, u"I",
      u"I64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  ASSERT_TRUE(Connecter(annulee.get()));
  const int applications = Verrou->Applications;
  // No answer is left for the creation dialog, which counts as a cancellation. The silent login
  // alone must not leave the console unlocked in that case.
  EXPECT_FALSE(annulee->Deverrouiller());
  EXPECT_EQ(Verrou->Applications, applications + 1);
}

TEST_F(ServeurAdministreSignaleTest, UnPairDeTubeRefuseNeRecoitJamaisDeMotDePasse) {
  TServeurEssaiAdministration serveur;
  // The policy runs on the communication thread, at every attempt (one
  // every few seconds) while this thread reads: what it saw is shared under
  // a lock, and read as a copy.
  std::mutex verrouVus;
  std::vector<TypeIdentitePairTube> vus;
  // Returns a copy made under the lock, so the caller can walk through it while the communication
  // thread goes on adding entries.
  const auto Vus = [&] {
    std::lock_guard<std::mutex> verrou(verrouVus);
    return vus;
  };
  // The policy captures local variables by reference and runs on another thread. Those variables
  // are declared before the entity, so they are destroyed after it and stay valid as long as it
  // can call the policy.
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur, [&](const TypeIdentitePairTube& APair) {
    std::lock_guard<std::mutex> verrou(verrouVus);
    vus.push_back(APair);
    return false;
  });
  // Waits for two separate events: the policy has been asked, and its refusal has been turned into
  // an error that the entity can show.
  ASSERT_TRUE(Attendre([&] { return !Vus().empty() && !entite->DerniereErreur().empty(); }));
  // The kernel's credentials of the real server process, at every attempt.
  for (const TypeIdentitePairTube& pair : Vus()) {
    // The process number comes from the pipe itself, so it must match the server that the test
    // started. User and group match those of the test, because the server runs under the same
    // account.
    EXPECT_EQ(pair.Processus, static_cast<uint32_t>(serveur.Pid()));
    EXPECT_EQ(pair.Utilisateur, static_cast<uint32_t>(::geteuid()));
    EXPECT_EQ(pair.Groupe, static_cast<uint32_t>(::getegid()));
  }
  EXPECT_NE(entite->DerniereErreur().find(u"n'est pas un serveur autorisé"), String::npos)
      << ToUtf8(entite->DerniereErreur());
  // Leaves time for a wrong connection to appear before its absence is checked.
  Patienter(300);
  EXPECT_FALSE(entite->EstConnecte());
  // Nothing is asked, nothing is sent: the server was never reached.
  Ecrans->Saisies = {{u"admin", u"admin"}};
  // The result is not examined; what matters is that no box opens and that the queued answer is
  // still there.
  entite->Deverrouiller();
  EXPECT_TRUE(Ecrans->LoginsProposes.empty());
  EXPECT_EQ(Ecrans->Saisies.size(), 1u);

  // The announced executable must be the peer's.
  TServeurEssaiAdministration autre;
  // Works on the attachment point directly, without an entity, to see at which step the peer is
  // refused. No policy is passed, so the announced executable is what differs between the two
  // attempts.
  auto* point = NewObject<TPointDAttacheClientTubeNommeVerifie>(autre.Tube(), nullptr);
  // Holds a counted reference for the rest of the test, while the typed pointer gives access to
  // the methods that the interface does not offer.
  RefPtr<IPointDAttacheCanauxCommunication> garde(point);
  point->SetExecutableAnnonce(u"/usr/bin/autre-programme");
  // Creates a completion port with no file attached, since opening a channel requires one to bind
  // it to.
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 0);
  HANDLE canal = INVALID_HANDLE_VALUE;
  // Opening succeeds even for the wrong executable. The refusal belongs to the validation step, so
  // a caller must not use a channel that has merely been opened.
  ASSERT_EQ(point->OuvrirCanal(port, nullptr, nullptr, canal), 0u);
  String nom;
  EXPECT_FALSE(point->ValiderOuvertureCanal(canal, nom));
  EXPECT_NE(point->DerniereErreur().find(u"n'exécute pas le programme annoncé"), String::npos);
  // The refused channel is closed before the variable is used again, otherwise its handle would be
  // lost.
  point->FermerCanal(canal);
  // The path is read from the running server process, so the second attempt differs from the first
  // by an announcement that is true.
  point->SetExecutableAnnonce(ExecutableDuProcessus(static_cast<uint32_t>(autre.Pid())));
  point->Initialiser(port);
  ASSERT_EQ(point->OuvrirCanal(port, nullptr, nullptr, canal), 0u);
  EXPECT_TRUE(point->ValiderOuvertureCanal(canal, nom)) << ToUtf8(point->DerniereErreur());
  TypeIdentitePairTube pair;
  // The identity of the peer is available after a successful validation and must name the same
  // process.
  EXPECT_TRUE(point->PairVerifie(pair));
  EXPECT_EQ(pair.Processus, static_cast<uint32_t>(autre.Pid()));
  point->FermerCanal(canal);
  // The port goes last, once the channel bound to it has been closed.
  CloseHandle(port);
}

TEST_F(ServeurAdministreSignaleTest, LaPolitiqueParDefautNAccepteQueLeSystemeCetUtilisateurEtLeGroupeDesServeurs) {
  ::setenv("NORVANE_GROUP", "groupe-inexistant-de-l-essai", 1);
  struct Cas {
    uint32_t utilisateur, groupe;
    bool accepte;
  };
  // User 0 is accepted, and so is the current user even with an arbitrary group such as 12345. An
  // unprivileged user with an unprivileged group is refused. The group name set above belongs to
  // no real group, so membership cannot decide any of the cases.
  for (const Cas& c : {Cas{0, 0, true}, Cas{static_cast<uint32_t>(::geteuid()), 12345, true},
                       Cas{nvtest::UidSansPrivileges(), nvtest::GidSansPrivileges(), false}}) {
    // If the test itself runs as the unprivileged user, the third case describes the current user,
    // who is rightly accepted. It is skipped then, as its expected value no longer applies.
    if (c.utilisateur == ::geteuid() && !c.accepte) continue;
    TypeIdentitePairTube pair;
    pair.Processus = 1;
    pair.Utilisateur = c.utilisateur;
    pair.Groupe = c.groupe;
    EXPECT_EQ(PairTubeAutoriseParDefaut(pair), c.accepte) << c.utilisateur;
  }
  ::unsetenv("NORVANE_GROUP");
}

TEST_F(ServeurAdministreSignaleTest, ArreterSansLeDroitAfficheDroitsInsuffisants) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  entite->EtatService = 4;  // its Windows service runs
  // This account can log in but has no administration right, so the failure checked below is a
  // missing right and not a failed login.
  Ecrans->Saisies = {{u"lecteur", u"lecteur"}};
  const int forcees = 0;
  // The entity is still locked: the action itself asks for the login, then checks the rights, and
  // stops there.
  entite->ActionServiceWindows()->Execute();
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"Droits insuffisants"});
  // Checks that the refusal came before the service was touched, and not after a failed attempt to
  // stop it.
  EXPECT_TRUE(Ecrans->ServicesArretes.empty());
  EXPECT_FALSE(Traitements->EnAttente()) << "aucune actualisation postée";
  EXPECT_TRUE(entite->ActualisationActive());
  (void)forcees;

  // The stop action, the same way.
  Ecrans->Informations.clear();
  // No new answer is queued: the entity stays unlocked from the first action, so the rights are
  // checked again without another box.
  entite->ActionArret()->Execute();
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"Droits insuffisants"});
  EXPECT_FALSE(serveur.Termine());

  // The stop action is hidden while the server runs as a Windows service;
  // shown, for the administrator, when it runs as an application.
  entite->ActionArret()->Update();
  EXPECT_FALSE(entite->ActionArret()->Visible());
  // Visibility follows the service state, but only when the action is updated. The value changes
  // from 4 to 0 here, and the update on the next line makes the button appear.
  entite->EtatService = 0;
  entite->ActionArret()->Update();
  EXPECT_TRUE(entite->ActionArret()->Visible());
}

TEST_F(ServeurAdministreSignaleTest, LAdministrateurArreteLApplicationDuServeur) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  Ecrans->Saisies = {{u"admin", u"admin"}};
  // One call covers the login, the check of rights and the stop. The absence of any information
  // message shows that no step was refused.
  entite->ActionArret()->Execute();
  EXPECT_TRUE(Ecrans->Informations.empty());
  EXPECT_TRUE(Verrou->Verrouille) << "la console se verrouille après l'arrêt";
  // The end of the server process and the loss of the connection are seen by different means, so
  // each has its own wait.
  ASSERT_TRUE(Attendre([&] { return serveur.Termine(); }));
  EXPECT_TRUE(Attendre([&] { return !entite->EstConnecte(); }));
}

TEST_F(ServeurAdministreSignaleTest, LesLibellesDuServeurReviennentParSaNotification) {
  TServeurEssaiAdministration serveur({"--nom", "SRV1"});
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  // Counts the label notifications. It lives on the stack, so its reference counting does nothing
  // and its lifetime is that of the test function.
  struct TAbonne : IAbonneGestionServeurAdministre {
    HRESULT QueryInterface(const GUID&, void**) override { return E_NOINTERFACE; }
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }
    void SurSignalement(TGestionServeurAdministre*) override {}
    void SurChangementEtat(TGestionServeurAdministre*) override {}
    void SurModificationLibelles(TGestionServeurAdministre*) override { ++Modifications; }
    int Modifications = 0;
  } abonne;
  entite->Abonnes().Abonner(&abonne);
  Ecrans->Saisies = {{u"admin", u"admin"}};
  // The fake label dialog returns this pair each time it opens, which the second modification
  // below relies on.
  Ecrans->LibellesSaisis = std::make_pair(String(u"Publication"), String(u"Service de l'IUT"));
  entite->ModifierLibelles();
  // The entity does not rename itself when the dialog closes. The new name arrives with the
  // notification of the server, so it has to be awaited.
  ASSERT_TRUE(Attendre([&] { return entite->Nom() == u"Publication"; }));
  EXPECT_EQ(entite->Descriptif(), u"Service de l'IUT");
  EXPECT_EQ(entite->GetDescription(), u"Publication\r\n\r\nService de l'IUT");
  EXPECT_EQ(abonne.Modifications, 1);
  // The same labels again: sent, but the echo changes nothing.
  entite->ModifierLibelles();
  // An event that must not happen cannot be awaited, so a fixed delay gives the echo time to come
  // back before the count is read again.
  Patienter(300);
  EXPECT_EQ(abonne.Modifications, 1);
  // The subscriber is declared after the entity and is destroyed before it, so it must be
  // withdrawn or the entity would keep a pointer to a dead object.
  entite->Abonnes().Desabonner(&abonne);
}

TEST_F(ServeurAdministreSignaleTest, LesMessagesDuServeurSontMontresLUnApresLAutre) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  RefPtr<nvtest::TControleAffichageEssai> controle = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(RefPtr<IControleAffichageEntite>(controle.get()));
  // The server sends three messages in one go. They must be shown one after the other, in order,
  // which the numbering added to each text makes visible.
  Controle(entite.get())->EnvoyerMessages(u"Sauvegarde", u"Serveur", true, 3);
  ASSERT_TRUE(Attendre([&] { return Ecrans->Messages.size() == 3; }));
  for (size_t i = 0; i < 3; ++i) {
    // The server numbers from 1 and the list from 0: the entry at index 0 holds "Sauvegarde 1".
    EXPECT_EQ(Ecrans->Messages[i].Texte, u"Sauvegarde " + IntToStr(static_cast<int64_t>(i + 1)));
    EXPECT_EQ(Ecrans->Messages[i].Titre, u"Serveur");
    EXPECT_TRUE(Ecrans->Messages[i].Html);
    EXPECT_EQ(Ecrans->Messages[i].Delai, 10000);
  }
  // While the main window is minimised they are consumed unseen.
  Ecrans->Minimisee = true;
  Controle(entite.get())->EnvoyerMessages(u"Caché", u"Serveur", false, 2);
  ASSERT_TRUE(Attendre([&] { return entite->GetObjet<TGestionASMessages>()->Nombre() == 0; }));
  Patienter(100);
  // The total stays at the three messages shown earlier, so the two sent while minimised were not
  // displayed.
  EXPECT_EQ(Ecrans->Messages.size(), 3u);
}

TEST_F(ServeurAdministreSignaleTest, UnServeurDistantPlusRecentEstRefuseEtLaReconnexionCesse) {
  TServeurEssaiAdministration serveur({"--version", "2027.0.0.0"});
  // The last argument makes the pipe count as remote; the compatibility rule tested is the one for
  // remote servers.
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur, nullptr, false);
  ASSERT_TRUE(Attendre([&] { return entite->EstIncompatible(); }));
  Patienter(300);
  // The error must still be the explanation of the incompatibility after the delay, and not have
  // been replaced by a plain loss of connection.
  EXPECT_EQ(entite->DerniereErreur(),
            u"Administration Service web TESSARO 2026.0.0.0 ne peut pas administrer à distance Service web "
            u"TESSARO 2027.0.0.0.\r\nLes deux applications sont incompatibles.");
  // Trying again could not succeed while both versions stay the same, so the reconnection service
  // is switched off.
  EXPECT_FALSE(entite->ServiceReconnexion()->GetActif());
  Patienter(300);
  EXPECT_FALSE(entite->EstConnecte());
  // An update of the console to that version is proposed, once.
  ASSERT_TRUE(Attendre([&] { return MiseAJour->Demandes.size() == 1; }));
  // The version requested is that of the server, 2027.0.0.0, which is above the 2026.0.0.0 of the
  // console.
  EXPECT_EQ(MiseAJour->Demandes[0].first, TypeVersion::Create({2027, 0, 0, 0}));
  EXPECT_FALSE(MiseAJour->Demandes[0].second);
}

TEST_F(ServeurAdministreSignaleTest, LaCompatibiliteDistanteRegardeLaVersionEtLePays) {
  // Without an instantiator no connection is made, so the check can be called directly with
  // invented servers.
  TEntitePossedee<TEntiteEssai> entite(NewObject<TEntiteEssai>(
      nullptr, u"", RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), MiseAJour, false, u"I",
      u"I64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  // Describes a server that differs from the console by version and country alone, the other
  // characteristics being fixed, so that each result has one possible cause.
  auto serveur = [](TypeVersion v, TypePaysDistribution p) {
    return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_ServiceWeb, std::move(v), win64, p, sedAucune);
  };
  // Against a console at 2026.0.0.0, a difference in the last number, 2026.0.0.7, is accepted,
  // whereas 2025.9.0.0 below is refused. The temporary description lives until the end of the full
  // expression, which covers the call.
  EXPECT_TRUE(entite->VerifierCompatibilite(serveur(TypeVersion::Create({2026, 0, 0, 7}), FRANCE).get()));
  EXPECT_FALSE(entite->VerifierCompatibilite(serveur(TypeVersion::Create({2025, 9, 0, 0}), FRANCE).get()));
  EXPECT_TRUE(entite->ServiceReconnexion()->GetActif()) << "une version plus ancienne n'arrête pas les tentatives";
  // The version is equal to that of the console, so the country alone causes the refusal, and the
  // message must name both countries.
  EXPECT_FALSE(entite->VerifierCompatibilite(serveur(TypeVersion::Create({2026, 0, 0, 0}), BELGIQUE).get()));
  EXPECT_NE(entite->DerniereErreur().find(
                u"\r\nLes deux applications ne sont pas du même pays de distribution (France - Belgique)."),
            String::npos)
      << ToUtf8(entite->DerniereErreur());
}

TEST_F(ServeurAdministreSignaleTest, LeGuidConnuResteQuandLeServeurNaPasDeServiceDInformation) {
  // The same server GUID is configured in both rounds. What changes is whether the server offers
  // the information service through which the console can learn it.
  for (bool avecInfo : {true, false}) {
    std::vector<std::string> options = {"--guid", "{11111111-2222-3333-4444-555555555555}"};
    if (!avecInfo) options.push_back("--sans-info");
    TServeurEssaiAdministration serveur(options);
    TEntitePossedee<TEntiteEssai> entite(NewObject<TEntiteEssai>(
        New<TInstanciateurPointDAttacheTubeNomme>(serveur.Tube()), u"{GUID-CONNU}",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, false, u"I",
        u"I64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
    // The companion must exist before the connection is up, because it reads the GUID when the
    // services of the server become known. The returned pointer is not needed: the entity is the
    // one that uses it.
    NewObject<TGestionASInfoServeur>(entite.get());
    ASSERT_TRUE(Connecter(entite.get()));
    // With the service, the GUID of the server replaces the known one; without it, the known one
    // must survive and not be emptied.
    EXPECT_EQ(entite->IdentifiantServeur(),
              avecInfo ? String(u"{11111111-2222-3333-4444-555555555555}") : String(u"{GUID-CONNU}"));
  }
}

TEST_F(ServeurAdministreSignaleTest, UneConfirmationDePosteDevientUneQuestionQuandLEntiteEstDeverrouillee) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  // Attached before the connection, so that it receives the confirmation requests sent by the
  // server.
  auto* connexion = NewObject<TGestionASInformationsConnexionServeurSecondaireTS>(entite.get());
  ASSERT_TRUE(Connecter(entite.get()));
  // Locked: dropped.
  Controle(entite.get())->DemanderConfirmationPoste(true, u"A", u"B", true, u"1.1.1.1", u"2.2.2.2");
  Patienter(300);
  EXPECT_TRUE(Ecrans->Messages.empty());
  Ecrans->Saisies = {{u"admin", u"admin"}};
  ASSERT_TRUE(entite->Deverrouiller());
  // The same request as above with the same values: the unlocking is the one difference between
  // the dropped request and the displayed question.
  Controle(entite.get())->DemanderConfirmationPoste(true, u"A", u"B", true, u"1.1.1.1", u"2.2.2.2");
  ASSERT_TRUE(Attendre([&] { return Ecrans->Messages.size() == 1; }));
  EXPECT_EQ(Ecrans->Messages[0].Texte,
            u"Lors de son dernier lancement ce planning était associé à un autre poste.\r\nLe lancement depuis ce poste "
            u"aura pour effet de réinitialiser le nom et l'adresse IP du poste associé (ancien nom = \"A\", nouveau nom "
            u"= \"B\" et ancienne IP = \"1.1.1.1\", nouvelle IP = \"2.2.2.2\").\r\nConfirmez-vous le lancement ?");
  // Answered No: nothing is sent. The connection state comes with the refresh.
  Controle(entite.get())->DefinirEtatConnexion(false, true, false, false);
  // The companion keeps a local copy of the connection state. It changes when refreshed, so each
  // action below is followed by a refresh before the values are read.
  connexion->Actualiser();
  EXPECT_EQ(connexion->GetEtatRecherche(), 1);
  EXPECT_EQ(connexion->GetPortTCP(), 21200);
  EXPECT_TRUE(Ecrans->CaptionsLogin.size() == 1) << "seule la saisie du déverrouillage";

  // While searching, the button disconnects.
  connexion->BasculerConnexion();
  connexion->Actualiser();
  EXPECT_EQ(connexion->GetEtatRecherche(), 0);
  EXPECT_FALSE(connexion->EstActif());
  // Then it connects with an administrator's login typed in "Identification".
  Ecrans->Saisies = {{u"admin", u"admin"}};
  connexion->BasculerConnexion();
  // The title carries no server name, unlike the boxes that unlock an entity.
  EXPECT_EQ(Ecrans->CaptionsLogin.back(), u"Identification");
  connexion->Actualiser();
  EXPECT_EQ(connexion->GetEtatRecherche(), 2);
  // A wrong password: the server's refusal is shown, nothing changes.
  connexion->SeDeconnecter();
  connexion->Actualiser();
  Ecrans->Saisies = {{u"admin", u"faux"}};
  connexion->BasculerConnexion();
  ASSERT_FALSE(Ecrans->Informations.empty());
  EXPECT_EQ(Ecrans->Informations.back(), u"Identifiant ou mot de passe incorrect");
  connexion->Actualiser();
  // The state is read again from the server after the refusal, so 0 shows that the server has not
  // connected either.
  EXPECT_EQ(connexion->GetEtatRecherche(), 0);
  // New parameters reach the server and come back with the refreshes.
  connexion->SetAdresseIP(u"10.0.0.7");
  connexion->SetPortTCP(21300);
  // This refresh reads the values back from the server, so the checks below cover the whole round
  // trip and not just the local copy.
  connexion->Actualiser();
  EXPECT_EQ(connexion->GetAdresseIP(), u"10.0.0.7");
  EXPECT_EQ(connexion->GetPortTCP(), 21300);
  connexion->ReinitialiserParametres();
  connexion->Actualiser();
  // Resetting gives an empty address and port 21200, the value seen at the first refresh, instead
  // of 21300.
  EXPECT_EQ(connexion->GetAdresseIP(), u"");
  EXPECT_EQ(connexion->GetPortTCP(), 21200);
  EXPECT_TRUE(Traitements->EnAttente()) << "les cadres se rafraîchissent pendant quatre secondes";
}

TEST_F(ServeurAdministreSignaleTest, LeServeurPiloteSesFormulairesDePatience) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  // The server is driven step by step through a number: 0 creates the form, 1 shows it, 2 moves
  // its value to 42, 3 hides it and 4 releases it. Each step is awaited before the next is sent.
  Controle(entite.get())->PiloterProgression(0);
  ASSERT_TRUE(Attendre([&] { return Ecrans->Progressions.size() == 1; }));
  // A plain pointer into the list of the fake screens, which must keep the form alive through the
  // steps that follow.
  nvtest::TProgressionEssai* progression = Ecrans->Progressions[0].get();
  EXPECT_EQ(progression->Caption, u"Sauvegarde");
  Controle(entite.get())->PiloterProgression(1);
  ASSERT_TRUE(Attendre([&] { return progression->Affichee; }));
  EXPECT_TRUE(entite->ProgressionAffichee());
  Controle(entite.get())->PiloterProgression(2);
  ASSERT_TRUE(Attendre([&] { return progression->Valeur == 42; }));
  Controle(entite.get())->PiloterProgression(3);
  ASSERT_TRUE(Attendre([&] { return !progression->Affichee; }));
  Controle(entite.get())->PiloterProgression(4);
  // After the release the entity no longer finds the form by its identifier. The fake screens
  // still hold it, which is why the check questions the entity and not the list.
  ASSERT_TRUE(Attendre([&] {
    RefPtr<IProgression> p;
    return !entite->TryGetProgression(StringToGUID(u"{5E1A2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B}"), p);
  }));
  // A form the server never created: nothing happens.
  Controle(entite.get())->PiloterProgression(1);
  Patienter(200);
  EXPECT_EQ(Ecrans->Progressions.size(), 1u);
  // A stop for an update ends the console.
  Controle(entite.get())->AnnoncerArretPourMaj();
  // The termination is counted by the fake screens instead of ending the test process.
  EXPECT_TRUE(Attendre([&] { return Ecrans->Terminaisons == 1; }));
}

TEST_F(ServeurAdministreSignaleTest, LesOptionsDynamiquesFontLAllerRetourAvecLeServeur) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TEntiteEssai> entite = Entite(serveur);
  ASSERT_TRUE(Connecter(entite.get()));
  String avant, apres;
  // Validated after toggling the first option: the server takes the flux.
  Ecrans->Editeur = [&](const std::vector<TOptionsWrapper*>& AWrappers, std::vector<String>&, std::vector<String>&) {
    EXPECT_EQ(AWrappers.size(), 1u);
    avant = AWrappers[0]->StrValeur(0);
    return AWrappers[0]->EditerOptionNumero(0, nullptr);
  };
  EXPECT_TRUE(entite->CreerGestionOptionsDynamiques()->ChargerOptionsServeur());
  EXPECT_EQ(Ecrans->TitresOptions, std::vector<String>{u"Options dynamique du serveur"});
  // Read again from the server: the new value; cancelled, nothing is sent.
  Ecrans->Editeur = [&](const std::vector<TOptionsWrapper*>& AWrappers, std::vector<String>&, std::vector<String>&) {
    // A new options manager loads the values from the server again, so this value comes from what
    // the server kept and not from the first dialog.
    apres = AWrappers[0]->StrValeur(0);
    return false;
  };
  EXPECT_FALSE(entite->CreerGestionOptionsDynamiques()->ChargerOptionsServeur());
  // The two values differ only if the change was sent, stored and read back.
  EXPECT_NE(avant, apres);
  // Excludes an empty first reading, which would also differ from the second and let the
  // comparison above pass for the wrong reason.
  EXPECT_FALSE(avant.empty());
}

}  // namespace
