// The storage of the Internet settings (revisions of the SMTP account, the
// forced-off sending through the server, the sending objects, the default
// strategies, the notification of the accounts) and the prompts that
// complete the settings before a sending, down to the confirmation of
// outside addresses in a real sending.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/system/AttenteBloquante.h"
#include "foundation/texts/Horloges.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/mailsettings/StrategiesParametresSMTPXCFG.h"
#include "internet/mailstorage/DemandeParametresInternet.h"
#include "internet/mailstorage/ImplProtectionEnvoiCasParCas.h"
#include "internet/mailstorage/StockageParametresInternet.h"
#include "internet/mailstorage/UtilitaireCP_ConnexionSMTP.h"
#include "internet/sending/EnvoiCourriersHtml.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "platform/system/Registry.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Runs the settings storage and the checks made before a sending against a real "Config.xcfg",
// with test doubles that count how often they are used. The fixture publishes its storage in the
// extension dictionary, which is how calls that take no storage argument, such as
// ObtenirParametresEmailPourEnvoi, come to work on it. A test typically writes settings through a
// storage, asks for the sending objects or for a check, then compares the counters and the
// recorded messages. Storages built over the same application folders share the file, so what one
// writes another reads.
class ConstructeurCompte : public TConstructeurMethodeSmtpAsync {
  NV_CLASSE(ConstructeurCompte, TConstructeurMethodeSmtpAsync);

 public:
  using TConstructeurMethodeSmtpAsync::TConstructeurMethodeSmtpAsync;
  // Counts before delegating, so even a construction that raises is counted. A count of 0
  // therefore proves that this builder was never asked for a sending method.
  RefPtr<IMethodeEnvoiEMail> Construire(const TypeParametresSmtp& AParametres) override {
    ++Constructions;
    return TConstructeurMethodeSmtpAsync::Construire(AParametres);
  }
  int Constructions = 0;
};

// Counts the calls without reacting to them. One test also uses an instance as an arbitrary object
// to pass as the editor's context.
class NotificationEssai : public TAvecInterfaces<TObjetInterfacable, INotificationComptesExpediteur> {
 public:
  NotificationEssai() : TAvecInterfaces(true) {}
  void ComptesExpediteurModifies() override { ++Appels; }
  int Appels = 0;
};

// The console's storage over "Config.xcfg" (emptied first), with its
// sending-method manager (case-by-case protection), published.
class StockageEssai : public ::testing::Test {
 protected:
  // The file goes before the storage is created, so nothing written by an earlier test can be
  // read. The builder joins the manager before the storage receives it, and the storage is
  // published last, once it is fully equipped.
  void SetUp() override {
    // remove_all accepts a missing file, so the first run needs no check for existence.
    fs::remove_all(fs::path(ToUtf8(Application.DossierCommun())) / "Config.xcfg");
    // The option forces sending through the server off. With options 0 the stored accounts read as
    // sending through the server, and the SMTP settings would then not be required by the check
    // before a sending.
    Stockage = New<TStockageParametresInternet>(kGenreStockageFichierParametres, kOptionStockageSansEnvoiParServeur,
                                                Application.Dossiers.get(), nullptr, Attente.get(), nullptr);
    Gestionnaire = New<TGestionnaireMethodeEnvoiEMail>(New<TInstanciateurConvertisseurStandard>().get(),
                                                       New<TInstanciateurProtectionEnvoiCasParCas>().get());
    Constructeur = New<ConstructeurCompte>(Attente.get());
    Gestionnaire->AjouterConstructeur(Constructeur.get());
    Stockage->SetGestionnaireMethodeEnvoi(Gestionnaire.get());
    TSingletonDictionnaireExtensions::AjouterExtensions({IStockageParametresInternet::IID},
                                                        static_cast<IStockageParametresInternet*>(Stockage.get()));
  }
  // Withdraws by interface identifier and not by object, so it also removes a storage that a test
  // published in place of the fixture's.
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresInternet::IID); }
  // Installs a fresh editor, so its count of openings starts again from zero; the recorded
  // messages are not reset. The callback plays the user: it may change the settings it receives,
  // and its result says whether they were validated (true) or given up (false).
  void AvecEditeur(EditeurEssai::TReponse reponse) {
    Editeur = New<EditeurEssai>(std::move(reponse));
    Stockage->SetEditeurParametresEMails(Editeur.get());
  }

  // Declared first because the storage is built on its folders. Members are destroyed in reverse
  // order, so the storage's reference is released while the application object still exists.
  ApplicationMailEssai Application;
  MessagesPublies Messages;
  RefPtr<IAttente> Attente{new TAttenteBloquante};
  RefPtr<TStockageParametresInternet> Stockage;
  RefPtr<TGestionnaireMethodeEnvoiEMail> Gestionnaire;
  RefPtr<ConstructeurCompte> Constructeur;
  RefPtr<EditeurEssai> Editeur;
};

}  // namespace

// A second storage over the same file shows that each instance keeps its own revision: it starts
// at 0 although the first one has already written an account.
TEST_F(StockageEssai, TheRevisionOfTheSmtpAccountMovesOnlyWhenItChanges) {
  Stockage->SetParametresSmtp(ParametresMailEssai(25));
  const int32_t depart = Stockage->GetRevisionConfigSmtp();
  RefPtr<TStockageParametresInternet> autre = New<TStockageParametresInternet>(
      kGenreStockageFichierParametres, 0, Application.Dossiers.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(autre->GetRevisionConfigSmtp(), 0);
  // The first reading loads the account and moves the revision from 0 to 1; the second finds the
  // same content and leaves it at 1.
  autre->GetConfigSmtp();
  autre->GetConfigSmtp();
  EXPECT_EQ(autre->GetRevisionConfigSmtp(), 1);
  TypeConfigSmtp c = autre->GetConfigSmtp();
  // A new password is a real change, so the write below moves the revision from 1 to 2.
  AvecMotDePasse(c, u"jean", u"nouveau");
  autre->SetConfigSmtp(c);
  EXPECT_EQ(autre->GetRevisionConfigSmtp(), 2);
  // Three steps that must not count as a change: writing the same account again, writing it with
  // only Confirmes flipped, and reading it back. The revision stays at 2.
  autre->SetConfigSmtp(c);
  c.Confirmes = !c.Confirmes;
  autre->SetConfigSmtp(c);
  autre->GetConfigSmtp();
  EXPECT_EQ(autre->GetRevisionConfigSmtp(), 2);
  EXPECT_GE(depart, 1);

  // An account with tokens: its deadline comes back from UTC text at each
  // reading, and unchanged it keeps its revision.
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"acces");
  // One hour ahead on the tick clock, in milliseconds.
  c.ConfigOAuth.ExpirationJetonAcces = TickCountMs() + 3600000;
  autre->SetConfigSmtp(c);
  const int32_t avecJetons = autre->GetRevisionConfigSmtp();
  // A single reading could match by luck. Two hundred give the conversion from UTC text to ticks
  // many chances to land a few milliseconds away, and such a difference must not move the
  // revision.
  for (int i = 0; i < 200; ++i) autre->GetConfigSmtp();
  EXPECT_EQ(autre->GetRevisionConfigSmtp(), avecJetons);
}

TEST_F(StockageEssai, SendingThroughTheServerForcedOffAndTheNotificationOfTheAccounts) {
  // Same file but no option, so the two storages can be compared on the same stored accounts.
  RefPtr<TStockageParametresInternet> sansOption = New<TStockageParametresInternet>(
      kGenreStockageFichierParametres, 0, Application.Dossiers.get(), nullptr, nullptr, nullptr);
  RefPtr<NotificationEssai> notification = New<NotificationEssai>();
  Stockage->SetNotificationComptes(notification.get());
  Stockage->SetParametresSmtp(ParametresMailEssai(25));
  EXPECT_EQ(notification->Appels, 0);  // the whole settings: no notification
  // Writing the sender accounts alone is what notifies, which takes the count from 0 to 1.
  Stockage->SetComptesExpediteur(ParametresMailEssai(25, u"Paul", u"paul@essai.fr").ComptesExpediteur);
  EXPECT_EQ(notification->Appels, 1);
  EXPECT_FALSE(Stockage->GetComptesExpediteur().EnvoyerSurLeServeur);
  EXPECT_TRUE(sansOption->GetComptesExpediteur().EnvoyerSurLeServeur);  // not stored: the default
  EXPECT_EQ(Stockage->GetInfoExpediteur().NomEtAdresse.Nom, u"Paul");
  // Null detaches the receiver: the write that follows leaves the count at 1.
  Stockage->SetNotificationComptes(nullptr);
  Stockage->SetComptesExpediteur(ParametresMailEssai(25).ComptesExpediteur);
  EXPECT_EQ(notification->Appels, 1);
}

// The settings go from incomplete, to complete with expired tokens, to usable. Both failures must
// come before the builder is called, hence a count of 0 after them and 1 at the end.
TEST_F(StockageEssai, TheSendingObjectsOfCompleteSettingsOnly) {
  // Incomplete: the silent abort, nothing built.
  AttendreErreur<EAbort>([&] { Stockage->GetParametresEmail(); },
                         u"Les paramètres d'envoi des e-mails sont incomplets.");
  // Expired OAuth tokens: the general error, nothing built.
  TypeParametresSmtp p = ParametresMailEssai(25);
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"jean");
  // Every OAuth value is filled in, so that the deadline alone stands in the way. With a gap here
  // the incomplete-settings abort could come instead of the tokens' error.
  TypeConfigOAuthSmtp& o = p.ConfigSmtp.ConfigOAuth;
  o.IdClient = TypeLoginChiffre::Create(u"client");
  o.PointTermJeton = u"https://127.0.0.1/jeton";
  o.PointTermAutorisation = u"https://127.0.0.1/autoriser";
  o.Etendue = u"smtp";
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre::Create(u"acces");
  o.JetonActualisation = TypeMotDePasseChiffre::Create(u"actualisation");
  o.ExpirationJetonAcces = TickCountMs() - 1000;
  Stockage->SetParametresSmtp(p);
  AttendreErreur<Exception>([&] { Stockage->GetParametresEmail(); },
                            u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés.");
  EXPECT_EQ(Constructeur->Constructions, 0);

  Stockage->SetParametresSmtp(ParametresMailEssai(25, u"Jean", u"jean@norvane.fr"));
  const TypeParametresEmail email = Stockage->GetParametresEmail();
  EXPECT_TRUE(email.MethodeEnvoiEMail);
  EXPECT_TRUE(email.ConvertisseurEMail);
  // The concrete type shows that the protection comes from the instantiator given to the manager
  // in SetUp.
  EXPECT_TRUE(dynamic_cast<TProtectionEnvoiCasParCas*>(email.ProtectionEnvoi.get()));
  EXPECT_EQ(Constructeur->Constructions, 1);
}

TEST_F(StockageEssai, EmptyStrategiesPutBackThoseOfTheStoragesKind) {
  // Clears the whole subtree first, so that values left by an earlier run cannot be mistaken for
  // those written below.
  RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Norvane");
  RegWriteString(HKEY_CURRENT_USER, u"Software\\Norvane\\Parametres SMTP", u"NomServeur", u"smtp.registre.fr");
  RegWriteDword(HKEY_CURRENT_USER, u"Software\\Norvane\\Parametres SMTP", u"PortIpServeur", 25);
  RegWriteDword(HKEY_CURRENT_USER, u"Software\\Norvane\\Parametres SMTP", u"AvecAuthentification", 0);
  Stockage->SetParametresSmtp(ParametresMailEssai(25));  // into "Config.xcfg": server 127.0.0.1

  // The registry and the file now hold different server names, so the name read back tells which
  // strategy answered.
  RefPtr<TStockageParametresInternet> registre = New<TStockageParametresInternet>(
      kGenreStockageRegistre, 0, Application.Dossiers.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(registre->GetConfigSmtp().NomServeur, u"smtp.registre.fr");
  registre->SetStrategieConfigSmtp(New<TStrategieConfigSMTPXCFG>(nullptr, Application.Dossiers.get(), nullptr).get());
  EXPECT_EQ(registre->GetConfigSmtp().NomServeur, u"127.0.0.1");
  registre->SetStrategieConfigSmtp(nullptr);
  EXPECT_EQ(registre->GetConfigSmtp().NomServeur, u"smtp.registre.fr");
  RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Norvane");

  // Another kind has no strategy: the defaults.
  RefPtr<TStockageParametresInternet> aucun =
      New<TStockageParametresInternet>(7, 0, Application.Dossiers.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(aucun->GetConfigSmtp().PortTcpServeur, 587);
  EXPECT_FALSE(aucun->GetConfigSmtp().Confirmes);
}

TEST_F(StockageEssai, CompleteSettingsGiveTheSendingObjectsWithoutAnyDialog) {
  // This editor would give up if it were opened, so an unwanted dialog would show both in the
  // count and in the outcome.
  AvecEditeur([](TypeParametresSmtp&) { return false; });
  Stockage->SetParametresSmtp(ParametresMailEssai(25));
  const TypeParametresEmail email = ObtenirParametresEmailPourEnvoi();
  EXPECT_TRUE(email.MethodeEnvoiEMail);
  EXPECT_EQ(Editeur->Ouvertures, 0);
  EXPECT_TRUE(Messages.Messages->Informations.empty());
  EXPECT_TRUE(TUtilitaireMailSMTP::VerificationParamSMTP());
  EXPECT_EQ(Editeur->Ouvertures, 0);
}

TEST_F(StockageEssai, IncompleteSettingsOpenTheEditorAndGivingUpIsTheSilentAbort) {
  AvecEditeur([](TypeParametresSmtp&) { return false; });
  AttendreErreur<EAbort>([] { ObtenirParametresEmailPourEnvoi(); },
                         u"Les paramètres d'envoi des e-mails sont incomplets.");
  EXPECT_EQ(Editeur->Ouvertures, 1);
  EXPECT_TRUE(Messages.Messages->Informations.empty());
  // The editor received the manager, the context and the flags.
  EXPECT_EQ(Editeur->Gestionnaire, static_cast<IGestionnaireMethodeEnvoiEMail*>(Gestionnaire.get()));
  EXPECT_EQ(Editeur->Drapeaux, 0);
  RefPtr<NotificationEssai> contexte = New<NotificationEssai>();
  Stockage->SetContexteEditeur(contexte->InterfaceDeBase());
  // The second argument adds the flag that hides the backup copy; the prompt before a sending left
  // the flags at 0.
  EXPECT_FALSE(TDemandeParametresInternet::EditerParametres(Stockage.get(), true, nullptr));
  EXPECT_EQ(Editeur->Drapeaux, kDrapeauEditeurMasquerCopieSauvegarde);
  EXPECT_EQ(Editeur->Contexte, contexte->InterfaceDeBase());
  // This storage is passed directly and never published. Its own option adds a second flag, which
  // is combined with the one from the argument.
  RefPtr<TStockageParametresInternet> option2 = New<TStockageParametresInternet>(
      kGenreStockageFichierParametres, kOptionStockageEditeurDrapeau1, Application.Dossiers.get(), nullptr, nullptr,
      nullptr);
  option2->SetEditeurParametresEMails(Editeur.get());
  TDemandeParametresInternet::EditerParametres(option2.get(), true, nullptr);
  EXPECT_EQ(Editeur->Drapeaux, kDrapeauEditeurMasquerCopieSauvegarde | kDrapeauEditeurOption1);

  // The user completes them: they are written and the sending objects come.
  AvecEditeur([](TypeParametresSmtp& p) {
    p = ParametresMailEssai(25, u"Marie", u"marie@essai.fr");
    return true;
  });
  EXPECT_TRUE(ObtenirParametresEmailPourEnvoi().MethodeEnvoiEMail);
  EXPECT_EQ(Stockage->GetInfoExpediteur().NomEtAdresse.Nom, u"Marie");
}

// Everything except the token endpoint is usable, so the failure comes from the refresh and not
// from incomplete settings.
TEST_F(StockageEssai, AFailedTokenRefreshIsShownThenTheEditorAndStillExpiredTokensRaise) {
  // A plain-HTTP endpoint is never called: the refresh of the expired token is impossible.
  TypeParametresSmtp p = ParametresMailEssai(25);
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"jean");
  TypeConfigOAuthSmtp& o = p.ConfigSmtp.ConfigOAuth;
  o.IdClient = TypeLoginChiffre::Create(u"client");
  o.PointTermJeton = u"http://127.0.0.1:" + IntToStr(PortLibre()) + u"/jeton";
  o.PointTermAutorisation = u"https://127.0.0.1/autoriser";
  o.Etendue = u"smtp";
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre::Create(u"acces");
  o.JetonActualisation = TypeMotDePasseChiffre::Create(u"actualisation");
  o.ExpirationJetonAcces = TickCountMs() - 1000;
  Stockage->SetParametresSmtp(p);

  AvecEditeur([](TypeParametresSmtp&) { return false; });
  // The failed refresh is first shown as information, then the editor opens once. Giving up raises
  // the silent abort with the refresh's message, not the one about incomplete settings.
  AttendreErreur<EAbort>([] { ObtenirParametresEmailPourEnvoi(); },
                         u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué.");
  EXPECT_EQ(Messages.Messages->Informations,
            (std::vector<String>{u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué."}));
  EXPECT_EQ(Editeur->Ouvertures, 1);

  // Validated without new tokens: the tokens' error.
  AvecEditeur([](TypeParametresSmtp&) { return true; });
  // The editor returned true without touching the settings, so the tokens are still expired. The
  // error is then the general one, no longer the silent abort.
  AttendreErreur<Exception>([] { ObtenirParametresEmailPourEnvoi(); },
                            u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés.");
}

TEST_F(StockageEssai, TheCheckBeforeASendingAsksAsLongAsTheUserValidatesIncompleteSettings) {
  int reponses = 0;
  // Gives true, true, then false: two validations that leave the settings incomplete, then a
  // refusal that ends the loop. That makes three openings, each with its message.
  AvecEditeur([&](TypeParametresSmtp&) { return ++reponses < 3; });
  EXPECT_FALSE(TUtilitaireMailSMTP::VerificationParamSMTP());
  EXPECT_EQ(Editeur->Ouvertures, 3);
  EXPECT_EQ(Messages.Messages->Informations,
            std::vector<String>(3, u"Veuillez compléter vos paramètres de connexion au serveur de messagerie."));

  // The messages belong to the fixture and would still hold the three above; only the editor's
  // count restarts with a new editor.
  Messages.Messages->Informations.clear();
  AvecEditeur([](TypeParametresSmtp& p) {
    p = ParametresMailEssai(25);
    return true;
  });
  EXPECT_TRUE(TUtilitaireMailSMTP::VerificationParamSMTP());
  EXPECT_EQ(Editeur->Ouvertures, 1);
  EXPECT_EQ(Messages.Messages->Informations.size(), 1u);

  // Mails through the product's server need no SMTP settings.
  TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresInternet::IID);
  RefPtr<TStockageParametresInternet> parServeur = New<TStockageParametresInternet>(
      kGenreStockageFichierParametres, 0, Application.Dossiers.get(), nullptr, nullptr, nullptr);
  // Overwrites the complete account with the incomplete defaults, so the true result below can
  // only come from sending through the server.
  parServeur->SetConfigSmtp(TypeParametresSmtp::ParDefaut().ConfigSmtp);
  TSingletonDictionnaireExtensions::AjouterExtensions({IStockageParametresInternet::IID},
                                                      static_cast<IStockageParametresInternet*>(parServeur.get()));
  EXPECT_TRUE(TUtilitaireMailSMTP::VerificationParamSMTP());
}

TEST_F(StockageEssai, ABatchToOutsideAddressesIsConfirmedOnceAndCancelSendsNothing) {
  ServeurSmtpEssai serveur({});
  ASSERT_GT(serveur.Port(), 0);
  Stockage->SetParametresSmtp(ParametresMailEssai(serveur.Port(), u"Jean", u"jean@norvane.fr"));
  // Cancelling comes first because one server serves both passes: its journal must still be empty
  // then, and holds three entries after the confirmed pass. In the other order the cancelled pass
  // would find the earlier mails.
  for (bool ok : {false, true}) {
    Messages.Messages->Reponse = ok;
    Messages.Messages->Confirmations.clear();
    TEnvoiCourriersHtml envoi(u"Norvane", u"", false);
    // Two outside addresses, deliberately not in alphabetical order, and one in the sender's own
    // domain.
    for (const char16_t* a : {u"zoe@ailleurs.fr", u"alain@dehors.com", u"paul@norvane.fr"}) {
      TCourrierHtml* c = envoi.AjouterCourrierHtml();
      c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", a), gdeDirect);
      c->SetObjet(u"Objet");
      c->SetContenuHtml(u"<p>Bonjour</p>");
    }
    RefPtr<IResultat> r = envoi.EnvoyerTout(ObtenirParametresEmailPourEnvoi(), false, nullptr, false, nullptr);
    // Stops the test here if no confirmation was recorded, since the next check reads the first
    // element.
    ASSERT_EQ(Messages.Messages->Confirmations.size(), 1u);
    EXPECT_EQ(Messages.Messages->Confirmations[0].second,
              u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : "
              u"alain@dehors.com, zoe@ailleurs.fr");
    EXPECT_EQ(r->EstErreur(), !ok);
    EXPECT_EQ(serveur.Journal().size(), ok ? 3u : 0u);
    if (!ok) {
      EXPECT_EQ(r->GetMessage(), u"L'envoi de courriers électroniques à des adresses hors Norvane a été annulé.");
    }
  }
}
