// The mail settings in "Config.xcfg": the records written and read back in
// their table order, secrets never in clear, the token deadline kept as UTC
// text, the older combined element, the defaults of missing values, the
// identity in use, refusals of unreadable values, a file that cannot be
// written, and the application's own settings file behind the switch.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "application/settings/ImplListePersistanceParametresApplicatif.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/texts/Horloges.h"
#include "internet/mailsettings/StrategiesParametresSMTPXCFG.h"
#include "platform/system/SettingsRoot.h"
#include "foundation/system/NVPath.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Passing null for the switch, the folders and the list makes both strategies work on
// "Config.xcfg" in the common folder. Each test starts without that file.
class ParametresSmtpXcfg : public ::testing::Test {
 protected:
  void SetUp() override {
    Fichier = fs::path(ToUtf8(Application.DossierCommun())) / "Config.xcfg";
    // remove_all also clears a folder, which one of the tests puts in the file's place.
    fs::remove_all(Fichier);
    Comptes = New<TStrategieComptesExpediteurXCFG>(nullptr, nullptr, nullptr);
    Config = New<TStrategieConfigSMTPXCFG>(nullptr, nullptr, nullptr);
  }
  // A file that does not exist gives an empty text. A search that expects to find nothing would
  // then succeed, so it only means something after a write that is known to have worked.
  std::string Contenu() const {
    std::ifstream f(Fichier);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // This replaces the whole file with the given elements under ROOT, bypassing the strategies, so
  // a test can supply content that they would not write themselves. The folder is created first
  // because nothing may have been stored yet.
  void Ecrire(const std::string& racine) const {
    fs::create_directories(Fichier.parent_path());
    std::ofstream(Fichier) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT>" << racine << "</ROOT>";
  }
  // The names of the children of an element of the file, in order.
  std::vector<String> Enfants(StringView element) const {
    // The file is parsed afresh on each call, so the result shows what is on disk. Text between
    // the elements is skipped and only element names are collected.
    TDomDocument doc = TDomDocument::DepuisFichier(FromUtf8(Fichier.string()));
    std::vector<String> r;
    for (TDomNoeud n = doc.Racine().SelectionnerNoeud(element).PremierEnfant(); n; n = n.Suivant())
      if (n.EstElement()) r.push_back(n.Nom());
    return r;
  }
  // The contents of all files in the log folder are joined in whatever order the directory gives
  // them, so the result is fit for searching but not for comparing. Without the folder the text is
  // empty.
  std::string Journal() const {
    std::string tout;
    const fs::path dossier = SettingsAreaFolder(SettingsArea::EventLog);
    if (!fs::exists(dossier)) return tout;
    for (const auto& f : fs::directory_iterator(dossier)) {
      std::ifstream in(f.path());
      std::stringstream s;
      s << in.rdbuf();
      tout += s.str();
    }
    return tout;
  }

  // As the first member it is destroyed last, after the strategies that work in its folders.
  ApplicationMailEssai Application;
  fs::path Fichier;
  RefPtr<IStrategieComptesExpediteur> Comptes;
  RefPtr<IStrategieConfigSmtp> Config;
};

// The deadline is a tick count; tests that do not look at it pass 0. Several values differ from
// the defaults on purpose, such as port 465 against 587, time-out 25000 against 10000 and
// DeviceGrant against CodeGrant, so a value lost on the way shows up. Each secret has its own text
// and can be searched for separately.
TypeConfigSmtp ConfigOAuthEssai(int64_t expiration) {
  TypeConfigSmtp c = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  c.NomServeur = u"smtp.essai.fr";
  c.PortTcpServeur = 465;
  c.TLSImplicite = true;
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.Identifiant = TypeLoginChiffre::Create(u"jean@essai.fr");
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"MotDePasseSecret");
  c.ConfigOAuth.Scenario = soaDeviceGrant;
  c.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client-42");
  c.ConfigOAuth.SecretClient = TypeMotDePasseChiffre::Create(u"SecretDuClient");
  c.ConfigOAuth.PointTermAutorisation = u"https://auth.essai.fr/autoriser";
  c.ConfigOAuth.PointTermJeton = u"https://auth.essai.fr/jeton";
  c.ConfigOAuth.PointTermPeripherique = u"https://auth.essai.fr/peripherique";
  c.ConfigOAuth.Etendue = u"smtp offline_access";
  c.ConfigOAuth.Pkce = true;
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"JetonAccesSecret");
  c.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre::Create(u"JetonActualisationSecret");
  c.ConfigOAuth.ExpirationJetonAcces = expiration;
  c.AccepterAnciennesVersionsTLS = true;
  c.TimeOut = 25000;
  c.IgnorerStartTls = true;
  c.Confirmes = true;
  return c;
}

}  // namespace

TEST_F(ParametresSmtpXcfg, RecordsWrittenInTableOrderAndReadBackWithoutSecretsInClear) {
  const TypeConfigSmtp config = ConfigOAuthEssai(TickCountMs() + 30 * 60000);
  // The configuration and the identity go to the same file in two writes. Both elements are
  // checked afterwards, so the second write must keep what the first one stored.
  Config->Ecrire(config);
  TypeComptesExpediteur comptes = TypeComptesExpediteur::ParDefaut();
  TypeInfoExpediteurSmtp identite = IdentiteEssai(u"Jean Dupont", u"jean@essai.fr");
  identite.AdresseReponse = u"reponses@essai.fr";
  identite.ConserverUneCopie = true;
  identite.AdresseDesCopies = u"copies@essai.fr";
  identite.TousEnCopieCachee = false;
  comptes.AjouterInfoExpediteur(identite);
  Comptes->Ecrire(comptes);

  // Unlike the registry, there is no element for the deadline of the access token: it is the
  // attribute "Expiration" of JetonAcces. This makes 21 names where the registry has 22.
  EXPECT_EQ(Enfants(u"ConfigSMTP"),
            (std::vector<String>{u"NomServeur", u"PortIpServeur", u"AvecAuthentification", u"IdentifiantChiffre",
                                 u"GenreAuthentification", u"MotDePasseChiffre", u"Scenario", u"IdClient",
                                 u"SecretClient", u"PointTermAutorisation", u"PointTermJeton",
                                 u"PointTermPeripherique", u"Etendue", u"Pkce", u"JetonAcces", u"JetonActualisation",
                                 u"TLSImplicite", u"IgnorerStartTls", u"AccepterAnciennesVersionsTLS", u"TimeOut",
                                 u"AutoriserAuthentificationEnClair"}));
  EXPECT_EQ(Enfants(u"InfoExpediteur"),
            (std::vector<String>{u"NomExpediteur", u"AdresseExpediteur", u"AdresseReponse", u"ConserverUneCopie",
                                 u"AdresseDesCopies", u"TousEnCopieCachee", u"UtiliserIdentiteConnectee"}));
  // The client's login is searched for along with the passwords and tokens, as it is scrambled
  // too.
  const std::string contenu = Contenu();
  for (const char* secret : {"MotDePasseSecret", "SecretDuClient", "JetonAccesSecret", "JetonActualisationSecret",
                             "client-42"})
    EXPECT_EQ(contenu.find(secret), std::string::npos) << secret;
  EXPECT_NE(contenu.find("<GenreAuthentification>OAuth</GenreAuthentification>"), std::string::npos);
  EXPECT_NE(contenu.find("<Scenario>DeviceGrant</Scenario>"), std::string::npos);
  // Readable by the owner and the product's group only.
  struct stat st {};
  ASSERT_EQ(::stat(Fichier.c_str(), &st), 0);
  // The mask 0007 keeps the three bits for other users: 0660 gives 0 and passes, 0664 gives 4 and
  // fails.
  EXPECT_EQ(st.st_mode & 0007, 0u);

  const TypeConfigSmtp lue = Config->Lire();
  EXPECT_TRUE(lue.Equals(config));
  EXPECT_TRUE(lue.Confirmes);
  EXPECT_EQ(lue.ConfigOAuth.JetonActualisation.GetValeur(), u"JetonActualisationSecret");
  const TypeComptesExpediteur relus = Comptes->Lire();
  ASSERT_EQ(relus.InfoExpediteurs.size(), 1u);
  const TypeInfoExpediteurSmtp& relue = relus.InfoExpediteurs[0];
  // The element has no child for the identity in use. Its address serves as the key when the one
  // stored identity is read back.
  EXPECT_EQ(relus.CompteUtilise, u"jean@essai.fr");
  EXPECT_TRUE(relus.EnvoyerSurLeServeur);  // not stored: the default identity's
  EXPECT_EQ(relue.NomEtAdresse, identite.NomEtAdresse);
  EXPECT_EQ(relue.AdresseReponse, u"reponses@essai.fr");
  EXPECT_TRUE(relue.ConserverUneCopie);
  EXPECT_EQ(relue.AdresseDesCopies, u"copies@essai.fr");
  EXPECT_FALSE(relue.TousEnCopieCachee);
  EXPECT_TRUE(relue.UtiliserIdentiteConnecte);
  EXPECT_TRUE(relue.Confirmes);

  // Without tokens the token elements are not written and do not come back.
  TypeConfigSmtp sansJetons = config;
  // The file still holds the tokens of the first write, so leaving them out is not enough: Ecrire
  // has to make the old elements disappear. The deadline goes with them, being an attribute of
  // JetonAcces.
  sansJetons.ConfigOAuth.AvecJetons = false;
  Config->Ecrire(sansJetons);
  EXPECT_EQ(Contenu().find("JetonAcces"), std::string::npos);
  EXPECT_FALSE(Config->Lire().ConfigOAuth.AvecJetons);
}

TEST_F(ParametresSmtpXcfg, TheTokenDeadlineIsUtcTextThatOutlivesTheTickCount) {
  // Written as the same instant in UTC text.
  const int64_t echeance = TickCountMs() + 30 * 60000;
  Config->Ecrire(ConfigOAuthEssai(echeance));
  TDomDocument doc = TDomDocument::DepuisFichier(FromUtf8(Fichier.string()));
  const String texte = doc.Racine().SelectionnerNoeud(u"ConfigSMTP/JetonAcces").Attribut(u"Expiration");
  // A full date and time with milliseconds and the final Z takes 24 characters. The replacement
  // further down relies on this fixed length.
  EXPECT_EQ(texte.size(), 24u);
  // Each conversion between tick count and UTC may read the clocks at a slightly different moment,
  // so 5 ms of difference are allowed.
  EXPECT_LE(std::llabs(TexteIsoEnMs(texte) - TickEnUtcMs(echeance)), 5);

  // A file written before a restart: only the UTC instant counts, whatever the
  // tick count was then.
  TypeConfigSmtp avant = ConfigOAuthEssai(0);
  Config->Ecrire(avant);
  std::string contenu = Contenu();
  // The text searched for is 12 characters long, so the position is the first character after the
  // opening quote.
  const size_t debut = contenu.find("Expiration=\"") + 12;
  // This imitates a token of 30 minutes stored 90 seconds ago: 1800000 - 90000 = 1710000 ms
  // remain. Exactly 24 characters are exchanged, so the closing quote stays where it is.
  contenu.replace(debut, 24, ToUtf8(MsEnTexteIso(MaintenantUtcMs() + 30 * 60000 - 90000)));
  std::ofstream(Fichier) << contenu;
  // Lire turns the UTC instant back into a deadline on the present tick count, so subtracting that
  // count gives the time left.
  const int64_t reste = Config->Lire().ConfigOAuth.ExpirationJetonAcces - TickCountMs();
  EXPECT_LE(reste, 30 * 60000 - 90000 + 5);
  // The time left shrinks while the test runs, so up to five seconds less is accepted: the result
  // must lie between 1705000 and 1710005 ms.
  EXPECT_GE(reste, 30 * 60000 - 90000 - 5000);
}

TEST_F(ParametresSmtpXcfg, TheOlderCombinedElementIsReadUntilTheNewerOnesAreWritten) {
  // A single element carries both the identity and the server settings here, and each strategy
  // takes its own part from it.
  Ecrire(
      "<ParametresSMTP><NomExpediteur>Ancien</NomExpediteur><AdresseExpediteur>ancien@essai.fr</AdresseExpediteur>"
      "<NomServeur>smtp.ancien.fr</NomServeur><PortIpServeur>25</PortIpServeur><TimeOut>3000</TimeOut>"
      "<AvecAuthentification>false</AvecAuthentification></ParametresSMTP>");
  EXPECT_EQ(Config->Lire().NomServeur, u"smtp.ancien.fr");
  EXPECT_EQ(Config->Lire().PortTcpServeur, 25);
  // These older values count as confirmed, whereas the older values in the registry do not.
  EXPECT_TRUE(Config->Lire().Confirmes);
  EXPECT_EQ(Comptes->Lire().GetInfoExpediteur().NomEtAdresse.Nom, u"Ancien");

  TypeConfigSmtp nouvelle = Config->Lire();
  nouvelle.NomServeur = u"smtp.nouveau.fr";
  // The copy that was read from the older element, with one name changed, is written in the newer
  // form. From then on the newer element is the one that answers.
  Config->Ecrire(nouvelle);
  TypeComptesExpediteur comptes = Comptes->Lire();
  comptes.AjouterInfoExpediteur(IdentiteEssai(u"Nouveau", u"nouveau@essai.fr"));
  Comptes->Ecrire(comptes);
  // Written beside the older element, which stays.
  const std::string contenu = Contenu();
  EXPECT_NE(contenu.find("<ParametresSMTP>"), std::string::npos);
  // The closing bracket is left out of the search so that an element with attributes is found as
  // well.
  EXPECT_NE(contenu.find("<ConfigSMTP"), std::string::npos);
  EXPECT_NE(contenu.find("<InfoExpediteur"), std::string::npos);
  EXPECT_EQ(Config->Lire().NomServeur, u"smtp.nouveau.fr");
  // The 3000 of the older element came along in the copy and was written with it; the default
  // would be 10000.
  EXPECT_EQ(Config->Lire().TimeOut, 3000);
  EXPECT_EQ(Comptes->Lire().GetInfoExpediteur().NomEtAdresse.Nom, u"Nouveau");
}

TEST_F(ParametresSmtpXcfg, MissingValuesKeepTheirDefaultsAndValuesThatCannotHoldTogether) {
  // Each case pairs the content of the file with the checks on what is read from it. The checks
  // use EXPECT, so one failure does not hide the others.
  struct Cas {
    const char* Xml;
    std::function<void(const TypeConfigSmtp&)> Verifier;
  };
  // The port of 70000 lies above 65535, the highest TCP port, and has to give the default. Cut to
  // 16 bits it would be 4464.
  const Cas cas[] = {
      // No port and no time-out: 587 and 10000, not 0.
      {"<ConfigSMTP><NomServeur>s</NomServeur></ConfigSMTP>",
       [](const TypeConfigSmtp& c) {
         EXPECT_EQ(c.PortTcpServeur, 587);
         EXPECT_EQ(c.TimeOut, 10000);
         EXPECT_TRUE(c.Confirmes);
       }},
      // Texts that are no integer keep the defaults too; an explicit 0 is kept.
      {"<ConfigSMTP><PortIpServeur>vingt-cinq</PortIpServeur><TimeOut>0</TimeOut></ConfigSMTP>",
       [](const TypeConfigSmtp& c) {
         EXPECT_EQ(c.PortTcpServeur, 587);
         EXPECT_EQ(c.TimeOut, 0);
       }},
      {"<ConfigSMTP><PortIpServeur>70000</PortIpServeur></ConfigSMTP>",
       [](const TypeConfigSmtp& c) { EXPECT_EQ(c.PortTcpServeur, 587); }},
      // Without the kind of authentication the OAuth children are ignored.
      {"<ConfigSMTP><AvecAuthentification>1</AvecAuthentification><Scenario>DeviceGrant</Scenario>"
       "<PointTermJeton>https://j</PointTermJeton><Pkce>true</Pkce></ConfigSMTP>",
       [](const TypeConfigSmtp& c) {
         EXPECT_TRUE(c.AvecAuthentification);
         // AvecAuthentification alone does not change the kind, so the scenario, the address and
         // Pkce from the file must all leave their defaults untouched.
         EXPECT_EQ(c.GenreAuthentification, gasIdentifiantMotDePasse);
         EXPECT_EQ(c.ConfigOAuth.Scenario, soaCodeGrant);
         EXPECT_TRUE(c.ConfigOAuth.PointTermJeton.empty());
         EXPECT_FALSE(c.ConfigOAuth.Pkce);
       }},
      // Another text of the kind: unchanged, OAuth ignored as well.
      {"<ConfigSMTP><GenreAuthentification>oauth</GenreAuthentification><Etendue>e</Etendue></ConfigSMTP>",
       [](const TypeConfigSmtp& c) {
         // The kind is compared with regard to case: "oauth" is not "OAuth". The booleans below
         // accept any case.
         EXPECT_EQ(c.GenreAuthentification, gasIdentifiantMotDePasse);
         EXPECT_TRUE(c.ConfigOAuth.Etendue.empty());
       }},
      // Booleans: "true" in any case or "1"; another text false; empty the default.
      {"<ConfigSMTP><TLSImplicite>TRUE</TLSImplicite><IgnorerStartTls>oui</IgnorerStartTls>"
       "<AccepterAnciennesVersionsTLS/></ConfigSMTP>",
       [](const TypeConfigSmtp& c) {
         EXPECT_TRUE(c.TLSImplicite);
         EXPECT_FALSE(c.SansChiffrement);
         EXPECT_FALSE(c.AccepterAnciennesVersionsTLS);
         EXPECT_FALSE(c.IgnorerStartTls);  // older files: no leave for credentials in clear
       }},
      // Tokens without a deadline are no tokens.
      {"<ConfigSMTP><GenreAuthentification>OAuth</GenreAuthentification><JetonAcces Expiration=\"\">AB</JetonAcces>"
       "</ConfigSMTP>",
       [](const TypeConfigSmtp& c) {
         EXPECT_EQ(c.GenreAuthentification, gasOAuth);
         // The empty attribute leaves the token "AB" without a deadline. The tokens are dropped,
         // but this is no reading error, so the settings stay confirmed.
         EXPECT_FALSE(c.ConfigOAuth.AvecJetons);
         EXPECT_TRUE(c.Confirmes);
       }},
  };
  for (const Cas& c : cas) {
    // Every case replaces the whole file, so nothing from the case before can influence the
    // result.
    Ecrire(c.Xml);
    // The trace adds the XML of the current case to a failure message; the line number alone would
    // not tell which pass of the loop failed.
    SCOPED_TRACE(c.Xml);
    c.Verifier(Config->Lire());
  }

  // Implicit TLS and no encryption written together: implicit TLS reads false.
  TypeConfigSmtp deux = ConfigOAuthEssai(0);
  // Both flags are set in memory and written without complaint; the contradiction is settled when
  // the settings are read.
  deux.SansChiffrement = true;
  deux.TLSImplicite = true;
  Config->Ecrire(deux);
  EXPECT_FALSE(Config->Lire().TLSImplicite);
  // SansChiffrement survives the writing and reading although none of the element names listed in
  // the test of the table order is spelled that way.
  EXPECT_TRUE(Config->Lire().SansChiffrement);
}

TEST_F(ParametresSmtpXcfg, TheIdentityInUseIsTheOneStored) {
  TypeComptesExpediteur comptes = TypeComptesExpediteur::ParDefaut();
  comptes.AjouterInfoExpediteur(IdentiteEssai(u"Premier", u"premier@essai.fr"));
  comptes.AjouterInfoExpediteur(IdentiteEssai(u"Second", u"second@essai.fr"));
  // The rest of the test depends on the second identity being in use, so it stops here if adding
  // did not select it.
  ASSERT_EQ(comptes.CompteUtilise, u"second@essai.fr");
  Comptes->Ecrire(comptes);
  TypeComptesExpediteur lus = Comptes->Lire();
  ASSERT_EQ(lus.InfoExpediteurs.size(), 1u);
  EXPECT_EQ(lus.InfoExpediteurs[0].NomEtAdresse.Nom, u"Second");
  EXPECT_EQ(lus.CompteUtilise, u"second@essai.fr");
  EXPECT_FALSE(lus.ParametresIncomplets());

  // No identity at all: the default one.
  Comptes->Ecrire(TypeComptesExpediteur::ParDefaut());
  // The write replaced "Second" with the default identity; otherwise its address would still be
  // found here.
  EXPECT_TRUE(Comptes->Lire().GetInfoExpediteur().NomEtAdresse.Adresse.empty());
}

TEST_F(ParametresSmtpXcfg, NothingStoredOrValuesThatDoNotReadGiveUnconfirmedEmptyCredentials) {
  // No file: the defaults, not confirmed, credentials empty (the login compared with regard to case).
  TypeConfigSmtp rien = Config->Lire();
  EXPECT_FALSE(rien.Confirmes);
  EXPECT_EQ(rien.PortTcpServeur, 587);
  EXPECT_EQ(rien.TimeOut, 10000);
  EXPECT_EQ(rien.Identifiant.GetValeur(), u"");
  // Default-constructed options stand for a comparison that respects case, and an empty login must
  // carry them as well.
  EXPECT_EQ(rien.Identifiant.FModeComparaison, TCompareOptions{});
  EXPECT_EQ(rien.MotDePasse.GetValeur(), u"");
  EXPECT_TRUE(Comptes->Lire().ParametresIncomplets());
  EXPECT_FALSE(fs::exists(Fichier));  // reading writes nothing

  // A login that is no hexadecimal text, then scrambled bytes that do not
  // unscramble: refused, reported, credentials empty, never a crash.
  TypeMotDePasseChiffre abime = TypeMotDePasseChiffre::Create(u"MotDePasseSecret");
  // Cutting three bytes leaves a value whose hexadecimal text is still well formed. It passes that
  // first step and fails only when it is unscrambled, unlike "ZZ", which is already refused as
  // hexadecimal.
  abime.FValeurChiffree.resize(abime.FValeurChiffree.size() - 3);
  // The third value needs the OAuth kind in front of it, because SecretClient would otherwise be
  // ignored and never be read.
  for (const std::string& valeur : {std::string("<IdentifiantChiffre>ZZ</IdentifiantChiffre>"),
                                    "<MotDePasseChiffre>" + ToUtf8(abime.GetHexa()) + "</MotDePasseChiffre>",
                                    "<GenreAuthentification>OAuth</GenreAuthentification><SecretClient>" +
                                        ToUtf8(abime.GetHexa()) + "</SecretClient>"}) {
    Ecrire("<ConfigSMTP><NomServeur>s</NomServeur><AvecAuthentification>true</AvecAuthentification>" + valeur +
           "</ConfigSMTP>");
    const TypeConfigSmtp lue = Config->Lire();
    // One unreadable credential is enough to withdraw the confirmation from the whole
    // configuration, even though Lire still returns a result.
    EXPECT_FALSE(lue.Confirmes) << valeur;
    EXPECT_EQ(lue.MotDePasse.GetValeur(), u"");
    EXPECT_EQ(lue.ConfigOAuth.SecretClient.GetValeur(), u"");
    // The name stands before the damaged value in the element and is kept, so a refusal does not
    // reset everything to the defaults.
    EXPECT_EQ(lue.NomServeur, u"s");  // what was read before stays
    EXPECT_TRUE(lue.ParametresIncomplets());
  }
  // The log is read once after all three refusals. It has to name the element concerned and must
  // not repeat the password.
  const std::string journal = Journal();
  EXPECT_NE(journal.find("ConfigSMTP"), std::string::npos);
  EXPECT_EQ(journal.find("MotDePasseSecret"), std::string::npos);

  // A damaged file is set aside by the settings layer; the defaults are read.
  fs::create_directories(Fichier.parent_path());
  // Both elements are left open, so the text cannot be parsed as XML. Lire must still return and
  // not throw.
  std::ofstream(Fichier) << "<ROOT><ConfigSMTP>";
  EXPECT_FALSE(Config->Lire().Confirmes);
}

TEST_F(ParametresSmtpXcfg, AFileThatCannotBeWrittenGivesTheMessageWithTheFolder) {
  // A folder in the file's place: neither read nor written, whoever runs the test.
  fs::create_directories(Fichier);
  // Reading fails quietly and gives unconfirmed settings, while the writes below report the
  // failure to the caller.
  EXPECT_FALSE(Config->Lire().Confirmes);
  // The expected folder is asked from the same folder service that the fixture's application
  // provides, so the message is compared in full without a fixed path.
  const String dossier = Application.Dossiers->Dossier(rdsDonneesCommunes, NDS_Societe, {}, {});
  const String attendu =
      u"Erreur lors de l'écriture du fichier stockant les paramètres SMTP.\r\n\r\nVeuillez vérifier que vous avez "
      u"les droits nécessaires sur le répertoire :\r\n" +
      dossier;
  EXPECT_EQ(MessageLeve([&] { Config->Ecrire(ConfigOAuthEssai(0)); }), attendu);
  // The identity's strategy gives the very same message as the configuration's.
  EXPECT_EQ(MessageLeve([&] { Comptes->Ecrire(TypeComptesExpediteur::ParDefaut()); }), attendu);
  fs::remove_all(Fichier);
}

TEST_F(ParametresSmtpXcfg, TheSwitchChoosesTheApplicationsOwnSettingsFile) {
  RefPtr<TListePersistanceParametresApplicatif> liste = New<TListePersistanceParametresApplicatif>();
  // The strategies get a function that reads this variable by reference, so changing it later
  // affects objects that already exist. It is declared before them, as is the list they receive as
  // a plain pointer, and so outlives them.
  bool bascule = true;
  RefPtr<IStrategieConfigSmtp> config =
      New<TStrategieConfigSMTPXCFG>([&] { return bascule; }, Application.Dossiers.get(), liste.get());
  RefPtr<IStrategieComptesExpediteur> comptes =
      New<TStrategieComptesExpediteurXCFG>([&] { return bascule; }, Application.Dossiers.get(), liste.get());

  // No application file: defaults, and writes do nothing.
  config->Ecrire(ConfigOAuthEssai(0));
  // With the switch on and an empty list, the write is dropped without an error. It must not fall
  // back to "Config.xcfg", which is checked next.
  EXPECT_FALSE(config->Lire().Confirmes);
  EXPECT_FALSE(fs::exists(Fichier));

  RefPtr<TPersistanceParametresApplicatif> application =
      TPersistanceParametresApplicatif::CreateApplication(Application.Dossiers.get());
  // The strategies were created before this entry was added and still find it, so they have to
  // consult the list when called and not when constructed.
  liste->AjouterPersistance(application.get());
  config->Ecrire(ConfigOAuthEssai(0));
  TypeComptesExpediteur c = TypeComptesExpediteur::ParDefaut();
  c.AjouterInfoExpediteur(IdentiteEssai(u"App", u"app@essai.fr"));
  comptes->Ecrire(c);
  EXPECT_FALSE(fs::exists(Fichier));
  EXPECT_EQ(config->Lire().NomServeur, u"smtp.essai.fr");
  EXPECT_EQ(comptes->Lire().CompteUtilise, u"app@essai.fr");
  // The file is parsed directly, without the strategies, to show that the element really lies in
  // the application's own file.
  TDomDocument doc = TDomDocument::DepuisFichier(application->Fichier());
  EXPECT_TRUE(doc.Racine().SelectionnerNoeud(u"ConfigSMTP"));

  // Switched off: "Config.xcfg" again.
  bascule = false;
  // The values written before remain in the application's file and must not show through:
  // "Config.xcfg" was never created in this test, so the defaults are read.
  EXPECT_FALSE(config->Lire().Confirmes);
  // SetUp clears only "Config.xcfg", so the test removes the application's file itself.
  fs::remove(CheminNatif(application->Fichier()));
}
