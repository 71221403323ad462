// The refresh of the SMTP account's OAuth tokens: the request body, the
// reading of the endpoint's replies, the synchronous grant against a local
// HTTPS token endpoint, and the refresh service over the storage of the
// settings: when it asks, how it waits after a failure, replies to settings
// that changed meanwhile, and the wait of the main thread for a refresh.
#include <gtest/gtest.h>

#include <filesystem>

#include "application/services/AttenteApplicationVcl.h"
#include "foundation/system/AttenteBloquante.h"
#include "foundation/system/ServicesApplication.h"
#include "foundation/texts/Horloges.h"
#include "internet/mailstorage/StockageParametresInternet.h"
#include "internet/oauth/ServiceNorvaneActualisationJetonsOAuthSmtp.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "tests/application/BoucleEssai.h"
#include "tests/internet/CertificatsHttpEssai.h"
#include "tests/internet/ConfigEssai.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/internet/ServeursEssai.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

TBytes Octets(const std::string& s) { return TBytes(s.begin(), s.end()); }
std::string Texte(const TBytes& b) { return std::string(b.begin(), b.end()); }

TypeConfigOAuthSmtp OAuthEssai(StringView pointTerm, StringView jetonActualisation, int64_t expiration) {
  TypeConfigOAuthSmtp o;
  o.Scenario = soaCodeGrant;
  o.IdClient = TypeLoginChiffre::Create(u"client-1");
  o.SecretClient = TypeMotDePasseChiffre::Create(u"secret-1");
  o.PointTermAutorisation = u"https://127.0.0.1/autoriser";
  o.PointTermJeton = String(pointTerm);
  o.Etendue = u"smtp";
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre::Create(u"ancien-acces");
  o.JetonActualisation = TypeMotDePasseChiffre::Create(jetonActualisation);
  o.ExpirationJetonAcces = expiration;
  o.InitialiserValeursChiffrees();
  return o;
}

// A local HTTPS token endpoint whose authority the machine trusts, HTTP
// sessions of the application, and the storage of the console over the
// settings file ("Config.xcfg", emptied first).
class JetonsOAuth : public ::testing::Test {
 protected:
  void SetUp() override {
    Certificats.ApprouverAutorite(true);
    fs::remove_all(fs::path(ToUtf8(Application.DossierCommun())) / "Config.xcfg");
    Sessions = RefPtr<ISessionsClientsHttp>(
        New<TSessionsClientsHttp>(FromUtf8(FreshFolder("sessions-jetons").string()), u"Essai/1.0"));
    Stockage = New<TStockageParametresInternet>(kGenreStockageFichierParametres, kOptionStockageSansEnvoiParServeur,
                                                Application.Dossiers.get(), Sessions.get(), Attente.get(), nullptr);
    Service = dynamic_cast<TServiceNorvaneActualisationJetonsOAuthSmtp*>(Stockage->ServiceActualisationJetons());
  }
  void TearDown() override {
    AttendreFinActualisation();
    Certificats.ApprouverAutorite(false);
  }
  String PointTerm(StringView chemin = u"/jeton") const {
    return u"https://127.0.0.1:" + IntToStr(Serveur.Port()) + String(chemin);
  }
  // Settings with OAuth whose access token expires at `expiration`.
  void Enregistrer(StringView pointTerm, StringView jetonActualisation, int64_t expiration) {
    TypeParametresSmtp p = ParametresMailEssai(25);
    p.ConfigSmtp.AvecAuthentification = true;
    p.ConfigSmtp.GenreAuthentification = gasOAuth;
    p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"jean@essai.fr");
    p.ConfigSmtp.ConfigOAuth = OAuthEssai(pointTerm, jetonActualisation, expiration);
    Stockage->SetParametresSmtp(p);
  }
  // The idle passes of the main loop until no refresh runs.
  void AttendreFinActualisation() {
    ASSERT_TRUE(AttendreQue([&] {
      TServicesApplication::Invoquer(dsiIdle);
      return !Service->GetActif();
    }));
  }
  size_t Requetes() const { return Serveur.Requetes().size(); }

  ApplicationMailEssai Application;
  CertificatsHttpEssai Certificats;
  ServeurHttpEssai Serveur{Certificats.FichierCertificat, Certificats.FichierCle};
  RefPtr<ISessionsClientsHttp> Sessions;
  RefPtr<IAttente> Attente{new TAttenteBloquante};
  RefPtr<TStockageParametresInternet> Stockage;
  TServiceNorvaneActualisationJetonsOAuthSmtp* Service = nullptr;
};

}  // namespace

TEST(ActualisationJetonsOAuth, TheRequestBodyFormEncodedWithTheSecretEvenWhenEmpty) {
  TypeConfigOAuthSmtp o = OAuthEssai(u"https://x/jeton", u"r/t+é", 0);
  o.IdClient = TypeLoginChiffre::Create(u"client 1");
  o.SecretClient = TypeMotDePasseChiffre::Create(u"s&cret=");
  EXPECT_EQ(Texte(ConstruireRequeteActualisationJetons(o)),
            "grant_type=refresh_token&client_id=client+1&client_secret=s%26cret%3D&refresh_token=r%2Ft%2B%C3%A9");
  o.SecretClient = TypeMotDePasseChiffre::Create(u"");
  EXPECT_EQ(Texte(ConstruireRequeteActualisationJetons(o)),
            "grant_type=refresh_token&client_id=client+1&client_secret=&refresh_token=r%2Ft%2B%C3%A9");
}

TEST(ActualisationJetonsOAuth, TheRepliesThatCount) {
  struct Cas {
    const char16_t* Statut;
    const char16_t* Type;
    const char* Corps;
    bool Succes;
    const char16_t* Acces;        // the access token afterwards
    const char16_t* Actualisation;  // the refresh token afterwards
    int64_t Duree;                // ms, when a success
  };
  const Cas cas[] = {
      {u"200", u"application/json; charset=utf-8", R"({"access_token":"A","expires_in":3600})", true, u"A",
       u"ancien", 3600000},
      {u"200", u"application/json", R"({"access_token":"B","expires_in":60,"refresh_token":"R2"})", true, u"B", u"R2",
       60000},
      {u"400", u"application/json", R"({"error":"invalid_grant"})", false, u"ancien-acces", u"ancien", 0},
      {u"201", u"application/json", R"({"access_token":"A","expires_in":3600})", false, u"ancien-acces", u"ancien", 0},
      {u"200", u"Application/JSON", R"({"access_token":"A","expires_in":3600})", false, u"ancien-acces", u"ancien",
       0},
      {u"200", u"text/plain", R"({"access_token":"A","expires_in":3600})", false, u"ancien-acces", u"ancien", 0},
      // Without a duration the reply fails, the new access token already taken.
      {u"200", u"application/json", R"({"access_token":"C"})", false, u"C", u"ancien", 0},
      {u"200", u"application/json", R"({"access_token":"","expires_in":3600})", false, u"ancien-acces", u"ancien", 0},
      {u"200", u"application/json", R"({"access_token":"D","expires_in":"1.5"})", false, u"D", u"ancien", 0},
      {u"200", u"application/json", R"({"access_token":"E","expires_in":9223372036854775807})", false, u"E",
       u"ancien", 0},
      {u"200", u"application/json", R"([{"access_token":"A","expires_in":3600}])", false, u"ancien-acces", u"ancien",
       0},
      {u"200", u"application/json", "pas du json", false, u"ancien-acces", u"ancien", 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Corps);
    TypeConfigOAuthSmtp o = OAuthEssai(u"https://x/jeton", u"ancien", 0);
    const int64_t avant = TickCountMs();
    EXPECT_EQ(InterpreterReponseJetons(Octets(c.Corps), c.Statut, c.Type, o), c.Succes);
    const int64_t apres = TickCountMs();
    EXPECT_EQ(o.JetonAcces.GetValeur(), c.Acces);
    EXPECT_EQ(o.JetonActualisation.GetValeur(), c.Actualisation);
    if (c.Succes) {
      EXPECT_GE(o.ExpirationJetonAcces, avant + c.Duree);
      EXPECT_LE(o.ExpirationJetonAcces, apres + c.Duree);
    } else {
      EXPECT_EQ(o.ExpirationJetonAcces, 0);
    }
  }
}

TEST_F(JetonsOAuth, TheSynchronousGrantAgainstTheTokenEndpoint) {
  TypeConfigOAuthSmtp o = OAuthEssai(PointTerm(), u"tourne", 0);
  ASSERT_TRUE(ActualiserJetonsOAuthSynchrone(Sessions.get(), Attente.get(), o));
  EXPECT_EQ(o.JetonAcces.GetValeur().substr(0, 6), u"acces-");
  EXPECT_EQ(o.JetonActualisation.GetValeur().substr(0, 8), u"suivant-");
  EXPECT_GT(o.ExpirationJetonAcces, TickCountMs() + 3590000);
  const std::vector<std::string> requetes = Serveur.Requetes();
  ASSERT_EQ(requetes.size(), 1u);
  EXPECT_NE(requetes[0].find("\"methode\": \"POST\", \"chemin\": \"/jeton\""), std::string::npos) << requetes[0];
  EXPECT_NE(requetes[0].find("\"Content-Type\": \"application/x-www-form-urlencoded\""), std::string::npos);
  std::string corps;
  for (char c : std::string("grant_type=refresh_token&client_id=client-1&client_secret=secret-1&refresh_token=tourne"))
    corps += "0123456789abcdef"[static_cast<unsigned char>(c) >> 4], corps += "0123456789abcdef"[c & 15];
  EXPECT_NE(requetes[0].find("\"corps\": \"" + corps + "\""), std::string::npos);

  // A refusal, and a plain-HTTP endpoint that is never called: false.
  TypeConfigOAuthSmtp revoque = OAuthEssai(PointTerm(), u"revoque", 0);
  EXPECT_FALSE(ActualiserJetonsOAuthSynchrone(Sessions.get(), Attente.get(), revoque));
  EXPECT_EQ(revoque.JetonAcces.GetValeur(), u"ancien-acces");
  ServeurHttpEssai clair;
  TypeConfigOAuthSmtp enClair = OAuthEssai(u"http://127.0.0.1:" + IntToStr(clair.Port()) + u"/jeton", u"bon", 0);
  EXPECT_FALSE(ActualiserJetonsOAuthSynchrone(Sessions.get(), Attente.get(), enClair));
  EXPECT_TRUE(clair.Requetes().empty());
}

TEST_F(JetonsOAuth, StatesWithoutARefresh) {
  // Mails through the product's server: nothing is asked.
  RefPtr<TStockageParametresInternet> parServeur = New<TStockageParametresInternet>(
      kGenreStockageFichierParametres, 0, Application.Dossiers.get(), Sessions.get(), Attente.get(), nullptr);
  Enregistrer(PointTerm(), u"bon", 0);
  EXPECT_EQ(parServeur->MettreAJourJetonsOAuth(false), ejoEnvoiParServeur);
  EXPECT_EQ(parServeur->GetEtatJetonsOAuth(), ejoEnvoiParServeur);

  // Incomplete settings, an account without OAuth, a token with more than 5 minutes left.
  Stockage->SetParametresSmtp(TypeParametresSmtp::ParDefaut());
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoParametresIncomplets);
  Stockage->SetParametresSmtp(ParametresMailEssai(25));
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoSansOAuth);
  Enregistrer(PointTerm(), u"bon", TickCountMs() + 6 * 60000);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoJetonValide);
  EXPECT_FALSE(Service->GetActif());
  EXPECT_EQ(Requetes(), 0u);

  // A plain-HTTP endpoint is never called: the refresh is impossible.
  ServeurHttpEssai clair;
  Enregistrer(u"http://127.0.0.1:" + IntToStr(clair.Port()) + u"/jeton", u"bon", 0);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationImpossible);
  EXPECT_FALSE(Service->GetActif());
  EXPECT_TRUE(clair.Requetes().empty());

  // A stopped service refreshes nothing more.
  Enregistrer(PointTerm(), u"bon", 0);
  Service->DemanderArret();
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationImpossible);
  EXPECT_EQ(Requetes(), 0u);
}

TEST_F(JetonsOAuth, ATokenExpiringSoonIsRefreshedInTheBackgroundOnce) {
  Enregistrer(PointTerm(), u"bon", TickCountMs() + 4 * 60000);
  const int32_t revision = Stockage->GetRevisionConfigSmtp();
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoJetonValide);
  EXPECT_TRUE(Service->GetActif());
  // A second question while the thread runs starts nothing more.
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoJetonValide);
  AttendreFinActualisation();
  EXPECT_EQ(Requetes(), 1u);

  const TypeConfigSmtp config = Stockage->GetConfigSmtp();
  EXPECT_EQ(config.ConfigOAuth.JetonAcces.GetValeur().substr(0, 6), u"acces-");
  EXPECT_EQ(config.ConfigOAuth.JetonActualisation.GetValeur(), u"bon");  // kept
  const int64_t reste = config.ConfigOAuth.ExpirationJetonAcces - TickCountMs();
  EXPECT_GT(reste, 3590000);
  EXPECT_LE(reste, 3600000 + 5);  // read back from UTC text: the clocks' skew of the moment
  EXPECT_GT(Stockage->GetRevisionConfigSmtp(), revision);
  EXPECT_EQ(Service->DateReessai(), 0);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoJetonValide);
  EXPECT_EQ(Requetes(), 1u);
}

TEST_F(JetonsOAuth, NoAnswerWaitsTenMinutesAndARefusalIsNeverSentAgain) {
  // No server: a refresh, then ten minutes before the same one again.
  Enregistrer(u"https://127.0.0.1:" + IntToStr(PortLibre()) + u"/jeton", u"bon", TickCountMs() - 1000);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationEnCours);
  const int64_t debut = TickCountMs();
  AttendreFinActualisation();
  EXPECT_GE(Service->DateReessai(), debut + kDelaiReessaiJetonsMs);
  EXPECT_LE(Service->DateReessai(), TickCountMs() + kDelaiReessaiJetonsMs);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationImpossible);
  EXPECT_FALSE(Service->GetActif());

  // A refusal ("400"): the tokens stay, the same request is never sent again.
  Enregistrer(PointTerm(), u"revoque", TickCountMs() - 1000);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationEnCours);
  AttendreFinActualisation();
  EXPECT_EQ(Service->DateReessai(), kJamaisReessaiJetons);
  EXPECT_EQ(Stockage->GetConfigSmtp().ConfigOAuth.JetonAcces.GetValeur(), u"ancien-acces");
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationImpossible);
  EXPECT_EQ(Requetes(), 1u);
  // Another client identifier is another request.
  TypeConfigSmtp config = Stockage->GetConfigSmtp();
  config.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client-2");
  Stockage->SetConfigSmtp(config);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationEnCours);
  AttendreFinActualisation();
  EXPECT_EQ(Requetes(), 2u);
}

TEST_F(JetonsOAuth, AReplyToSettingsChangedMeanwhileIsDroppedAndTheNewEndpointAsked) {
  Enregistrer(PointTerm(), u"lent", TickCountMs() - 1000);
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationEnCours);
  // The user changes the endpoint while the request runs.
  TypeConfigSmtp config = Stockage->GetConfigSmtp();
  config.ConfigOAuth.PointTermJeton = PointTerm(u"/jeton?nouveau");
  config.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre::Create(u"tourne");
  Stockage->SetConfigSmtp(config);
  AttendreFinActualisation();
  const std::vector<std::string> requetes = Serveur.Requetes();
  ASSERT_EQ(requetes.size(), 2u);
  EXPECT_NE(requetes[1].find("/jeton?nouveau"), std::string::npos);
  // The second reply, for the settings in force, is the one stored.
  const TypeConfigSmtp finale = Stockage->GetConfigSmtp();
  EXPECT_EQ(finale.ConfigOAuth.JetonActualisation.GetValeur().substr(0, 8), u"suivant-");
  EXPECT_EQ(finale.ConfigOAuth.PointTermJeton, PointTerm(u"/jeton?nouveau"));
}

TEST_F(JetonsOAuth, TheMainThreadWaitsForARunningRefreshInItsLoop) {
  essai::Boucle boucle;
  RefPtr<IAttente> attenteVcl(new TAttenteApplicationVcl);
  RefPtr<TStockageParametresInternet> stockage =
      New<TStockageParametresInternet>(kGenreStockageFichierParametres, kOptionStockageSansEnvoiParServeur,
                                       Application.Dossiers.get(), Sessions.get(), attenteVcl.get(), nullptr);
  Enregistrer(PointTerm(), u"lent", TickCountMs() - 1000);
  // Returns once the refresh has ended, with the state computed afterwards.
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(true), ejoJetonValide);
  EXPECT_FALSE(stockage->ServiceActualisationJetons()->GetActif());
  EXPECT_EQ(stockage->GetEtatJetonsOAuth(), ejoJetonValide);
  EXPECT_EQ(stockage->GetConfigSmtp().ConfigOAuth.JetonAcces.GetValeur().substr(0, 6), u"acces-");
  EXPECT_FALSE(stockage->GetConfigSmtp().JetonsOAuthAMettreAJour());
}

TEST_F(JetonsOAuth, AtTheEndOfTheRunARunningRefreshIsDroppedAndTheStorageLetGo) {
  Enregistrer(PointTerm(), u"lent", TickCountMs() - 1000);
  const int32_t references = Stockage->CompteReferences();
  EXPECT_EQ(Stockage->MettreAJourJetonsOAuth(false), ejoActualisationEnCours);
  EXPECT_GT(Stockage->CompteReferences(), references);  // the running refresh holds the storage
  // What the end of the application's run does to every service.
  Service->SetActif(false);
  EXPECT_FALSE(Service->GetActif());
  EXPECT_EQ(Stockage->CompteReferences(), references);
  // The reply was not handled: the tokens are as they were.
  EXPECT_EQ(Stockage->GetConfigSmtp().ConfigOAuth.JetonAcces.GetValeur(), u"ancien-acces");
}
