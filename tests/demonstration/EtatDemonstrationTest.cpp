// The demonstration server's kept state: the file's text both ways, the
// store's atomic write and its handling of a damaged file, and a change made
// through a served interface that survives a new server on the same folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "demonstration/server/ServeurDemonstration.h"
#include "demonstration/state/EtatDemonstration.h"
#include "tests/support/TestSupport.h"
#include "userbase/sessions/Qui.h"

namespace fs = std::filesystem;

namespace {

// Sample state shared by the tests below. The refusal test searches its written text for literal
// fragments such as port 8080, address 0A000001, HeureMaj 1439 and version 2026.0.3.12, so
// changing one of these values here means changing that search too.
TypeEtatPersistantDemonstration EtatComplet() {
  TypeEtatPersistantDemonstration etat;
  etat.Guid = u"{0E1381F5-EE20-4CF3-AB4A-16B15114CE60}";
  // Accents, guillemets, an ampersand and angle brackets: the last two have to be escaped in XML,
  // so reading the same name back checks both the encoding and the escaping.
  etat.Nom = u"Serveur « démo » & <test>";
  etat.Descriptif = u"Deux\nlignes";
  // The order counts: the round-trip test reads index 0 as the anonymous administrator and index 1
  // as the user with Ident 2.
  etat.Utilisateurs = {UtilisateurDemonstration(u"demo", u"demonstration", C_IdentAdminServeurAnonyme),
                       UtilisateurDemonstration(u"claire.martin", u"secret", 2)};
  etat.PremierSuperAdministrateur = true;
  etat.ParametresServiceWeb = {8080, 1234567, false, true};
  etat.ParametresPublication.PortTcpEcoute = 8443;
  etat.ParametresPublication.Racine = u"publication";
  etat.Publie = true;
  etat.Connecte = true;
  etat.ParametresConnexion = {u"192.168.1.20", 21205};
  etat.AdministrationDistance = {true, u"127.0.0.1", 21299};
  etat.PlagesIp.PlagesIpv4.push_back({{10, 0, 0, 1}, {10, 0, 0, 254}});
  TypePlageIpv6 v6;
  v6.Debut[15] = 1;
  v6.Fin[15] = 9;
  etat.PlagesIp.PlagesIpv6.push_back(v6);
  etat.EnvoiRapportsErreurs = false;
  // One entry without languages and one with a comma-separated list, so that an empty field and a
  // filled one both make the round trip.
  etat.Journal = {{u"2026-12-15T10:00:00Z", u"Serveur démarré", u""},
                  {u"2026-12-15T10:01:00Z", u"Base publiée", u"fr-FR, en-US"}};
  // 1439 is 23 * 60 + 59, the last minute of a day and so the highest hour accepted; the refusal
  // test shows 1440 being rejected.
  etat.ParamMaj = {{osmMajAutomatique, osmDerniereVersion}, 1439, true};
  etat.MeilleureVersionMaj = TypeVersion::Create({2026, 0, 3, 12});
  etat.VersionTelechargeeMaj = TypeVersion::Create({2026, 0, 3, 12});
  return etat;
}

// Read in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string Lire(const fs::path& AFichier) {
  std::ifstream flux(AFichier, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

}  // namespace

TEST(EtatDemonstration, LeTexteRelitChaqueValeurEtLesMotsDePasseRestentVerifiables) {
  const TypeEtatPersistantDemonstration etat = EtatComplet();
  // The defaults passed here are an empty state, not the sample, so a value the reader missed
  // would come back as a default instead of being hidden by an identical one.
  const TypeEtatPersistantDemonstration relu = LireEtatDemonstration(EcrireEtatDemonstration(etat), {});
  EXPECT_EQ(relu.Guid, etat.Guid);
  EXPECT_EQ(relu.Nom, etat.Nom);
  EXPECT_EQ(relu.Descriptif, etat.Descriptif);
  // An assertion that ends the test, because the lines after it index the vector.
  ASSERT_EQ(relu.Utilisateurs.size(), 2u);
  EXPECT_EQ(relu.Utilisateurs[1].Login.GetValeur(), u"claire.martin");
  EXPECT_EQ(relu.Utilisateurs[1].Ident, 2u);
  // The password is checked through MotDePasseDe since the text keeps no readable form of it. The
  // second check changes only the case of one letter and has to fail.
  EXPECT_TRUE(MotDePasseDe(relu.Utilisateurs[1], TypeMotDePasseChiffre::Create(u"secret")));
  EXPECT_FALSE(MotDePasseDe(relu.Utilisateurs[1], TypeMotDePasseChiffre::Create(u"Secret")));
  EXPECT_EQ(relu.Utilisateurs[0].Ident, C_IdentAdminServeurAnonyme);
  EXPECT_TRUE(relu.PremierSuperAdministrateur);
  EXPECT_EQ(relu.ParametresServiceWeb.Port, 8080);
  EXPECT_EQ(relu.ParametresServiceWeb.TailleLimite, 1234567);
  EXPECT_FALSE(relu.ParametresServiceWeb.AppliquerTailleLimite);
  EXPECT_TRUE(relu.ParametresServiceWeb.DiffererErreur401);
  EXPECT_EQ(relu.ParametresPublication.PortTcpEcoute, 8443);
  EXPECT_EQ(relu.ParametresPublication.Racine, u"publication");
  EXPECT_TRUE(relu.Publie);
  EXPECT_TRUE(relu.Connecte);
  EXPECT_EQ(relu.ParametresConnexion.AdresseIp, u"192.168.1.20");
  EXPECT_EQ(relu.ParametresConnexion.PortTcp, 21205);
  EXPECT_TRUE(relu.AdministrationDistance.Activer);
  EXPECT_EQ(relu.AdministrationDistance.PortTCP, 21299);
  EXPECT_EQ(relu.PlagesIp.PlagesIpv4, etat.PlagesIp.PlagesIpv4);
  EXPECT_EQ(relu.PlagesIp.PlagesIpv6, etat.PlagesIp.PlagesIpv6);
  // False differs from the value used when the element is absent, checked next, so it can only
  // have come from the text.
  EXPECT_FALSE(relu.EnvoiRapportsErreurs);
  // A state written before it was kept: the reports are sent, as at first start.
  EXPECT_TRUE(LireEtatDemonstration(u"<ETATDEMONSTRATION version=\"1\"/>", {}).EnvoiRapportsErreurs);
  ASSERT_EQ(relu.Journal.size(), 2u);
  EXPECT_EQ(relu.Journal[1].Date, u"2026-12-15T10:01:00Z");
  EXPECT_EQ(relu.Journal[1].Texte, u"Base publiée");
  EXPECT_EQ(relu.Journal[0].Langues, u"");
  EXPECT_EQ(relu.Journal[1].Langues, u"fr-FR, en-US");
  EXPECT_EQ(relu.ParamMaj, etat.ParamMaj);
  EXPECT_EQ(relu.MeilleureVersionMaj, etat.MeilleureVersionMaj);
  EXPECT_EQ(relu.VersionTelechargeeMaj, etat.VersionTelechargeeMaj);
  // No password is written, in clear or otherwise readable.
  EXPECT_EQ(ToUtf8(EcrireEtatDemonstration(etat)).find("secret"), std::string::npos);
}

TEST(EtatDemonstration, UnTexteQuiNEstPasUnEtatEstRefuseEnEntier) {
  const std::string bon = ToUtf8(EcrireEtatDemonstration(EtatComplet()));
  // Damages one place of a valid text, so that a refusal comes from that fault alone. Only the
  // first occurrence is replaced.
  auto remplacer = [&](const std::string& AAvant, const std::string& AApres) {
    std::string texte = bon;
    const size_t position = texte.find(AAvant);
    EXPECT_NE(position, std::string::npos) << AAvant;
    // A fragment that is not found leaves the text as it was, after the failed check above;
    // calling replace with npos would throw std::out_of_range and hide which fragment was missing.
    return position == std::string::npos ? texte : texte.replace(position, AAvant.size(), AApres);
  };
  // Numeric cases sit just past a limit: 65536 is one above the highest TCP port, 1440 one above
  // the last minute of the day. The others break the form: G is not a hexadecimal digit, 0A0000
  // holds three bytes instead of four, 2026..3.12 has an empty number and 2026.0.3.12.1 has five.
  const struct {
    const char* cas;
    std::string texte;
  } cas[] = {
      {"vide", ""},
      {"pas du XML", "ceci n'est pas un état"},
      {"tronqué", bon.substr(0, bon.size() / 2)},
      {"autre racine", "<ROOT/>"},
      {"autre version", remplacer("version=\"1\"", "version=\"2\"")},
      {"identifiant du serveur", remplacer("{0E1381F5", "{0E1381G5")},
      {"port hors bornes", remplacer("<PORT>8080</PORT>", "<PORT>65536</PORT>")},
      {"port négatif", remplacer("<PORT>8080</PORT>", "<PORT>-1</PORT>")},
      {"booléen inconnu", remplacer("<PUBLIE>1</PUBLIE>", "<PUBLIE>oui</PUBLIE>")},
      {"empreinte illisible", remplacer("<EMPREINTE>", "<EMPREINTE>zz")},
      {"identifiant vide", remplacer("<LOGIN>demo</LOGIN>", "<LOGIN></LOGIN>")},
      {"adresse courte", remplacer("<DEBUT>0A000001</DEBUT>", "<DEBUT>0A0000</DEBUT>")},
      {"aucun utilisateur", "<ETATDEMONSTRATION version=\"1\"><UTILISATEURS/></ETATDEMONSTRATION>"},
      {"heure de mise à jour hors bornes", remplacer("HeureMaj=\"1439\"", "HeureMaj=\"1440\"")},
      {"heure de mise à jour illisible", remplacer("HeureMaj=\"1439\"", "HeureMaj=\"midi\"")},
      {"version illisible", remplacer("<MEILLEUREVERSION>2026.0.3.12", "<MEILLEUREVERSION>2026..3.12")},
      {"version trop longue", remplacer("<VERSIONTELECHARGEE>2026.0.3.12", "<VERSIONTELECHARGEE>2026.0.3.12.1")},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    // Complete defaults are at hand, yet the call must throw: an unreadable value is never quietly
    // replaced by its default.
    EXPECT_THROW(LireEtatDemonstration(FromUtf8(c.texte), EtatComplet()), Exception);
  }
  // What the file does not hold keeps the defaults.
  TypeEtatPersistantDemonstration defaut = EtatComplet();
  // An absent element is not an error, unlike a malformed one. With no UTILISATEURS element the
  // two default users stay, whereas the empty list in the table above is refused.
  const TypeEtatPersistantDemonstration relu =
      LireEtatDemonstration(u"<ETATDEMONSTRATION version=\"1\"><NOM>Autre</NOM></ETATDEMONSTRATION>", defaut);
  EXPECT_EQ(relu.Nom, u"Autre");
  EXPECT_EQ(relu.Utilisateurs.size(), 2u);
  EXPECT_EQ(relu.ParametresConnexion.PortTcp, 21205);
}

TEST(StockageEtatDemonstration, EnregistreEnEntierLisibleParSonSeulProprietaire) {
  // The test does not create this subfolder, so the store has to do it before its first write.
  const fs::path dossier = nvtest::FreshFolder("etat") / "demonstration";
  TStockageEtatDemonstration stockage(dossier);
  String avertissement;
  TypeEtatPersistantDemonstration defaut;
  defaut.Nom = u"Défaut";
  // No file yet counts as a first start: the defaults come back and no warning is given, unlike
  // with a damaged file.
  EXPECT_EQ(stockage.Charger(defaut, avertissement).Nom, u"Défaut");
  EXPECT_TRUE(avertissement.empty());
  stockage.Enregistrer(EtatComplet());
  TypeEtatPersistantDemonstration autre = EtatComplet();
  autre.Nom = u"Second";
  // The second save goes over an existing file, so the load that follows shows it was replaced as
  // a whole.
  stockage.Enregistrer(autre);
  EXPECT_EQ(stockage.Charger(defaut, avertissement).Nom, u"Second");
  EXPECT_TRUE(avertissement.empty());
  struct stat etat {};
  ASSERT_EQ(::stat(stockage.Fichier().c_str(), &etat), 0);
  // The mask drops the file type bits that st_mode also carries. 0600 is read and write for the
  // owner and nothing for group or others.
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
  // Nothing but the file is left in the folder (no temporary file).
  std::vector<std::string> fichiers;
  for (const auto& f : fs::directory_iterator(dossier)) fichiers.push_back(f.path().filename().string());
  EXPECT_EQ(fichiers, std::vector<std::string>{"etat-demonstration.xml"});
}

TEST(StockageEtatDemonstration, UnFichierEndommageEstMisDeCoteEtJamaisEcraseEnSilence) {
  const fs::path dossier = nvtest::FreshFolder("endommage");
  TStockageEtatDemonstration stockage(dossier);
  // Wrong in two ways: 99999 is above 65535, and two elements are left open.
  const std::string abime = "<ETATDEMONSTRATION version=\"1\"><SERVICEWEB><PORT>99999</PORT>";
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before Charger reads it.
  std::ofstream(stockage.Fichier()) << abime;
  TypeEtatPersistantDemonstration defaut;
  defaut.Nom = u"Défaut";
  String avertissement;
  EXPECT_EQ(stockage.Charger(defaut, avertissement).Nom, u"Défaut");
  EXPECT_NE(avertissement.find(u"est endommagé"), String::npos) << ToUtf8(avertissement);
  EXPECT_NE(avertissement.find(FromUtf8(stockage.Fichier().string())), String::npos);
  // The damaged file was moved, not copied: its usual name is free for the next save.
  EXPECT_FALSE(fs::exists(stockage.Fichier()));
  // The damaged bytes are kept as they were, under the name the message gives.
  fs::path aCote;
  // rfind with position 0 tests whether the name starts with this prefix; what follows the prefix
  // is left open.
  for (const auto& f : fs::directory_iterator(dossier))
    if (f.path().filename().string().rfind("etat-demonstration.xml.endommage-", 0) == 0) aCote = f.path();
  ASSERT_FALSE(aCote.empty());
  EXPECT_EQ(Lire(aCote), abime);
  EXPECT_NE(avertissement.find(FromUtf8(aCote.string())), String::npos);
  // The next write makes a new file and leaves the damaged one alone.
  stockage.Enregistrer(EtatComplet());
  EXPECT_EQ(Lire(aCote), abime);
  // The same string still held the warning of the first load, so Charger must also empty it when
  // all goes well.
  EXPECT_EQ(stockage.Charger(defaut, avertissement).Nom, EtatComplet().Nom);
  EXPECT_TRUE(avertissement.empty());
}

TEST(StockageEtatDemonstration, UnDossierInaccessibleDonneUnMessageClairEtGardeLAncienFichier) {
  const fs::path dossier = nvtest::FreshFolder("bloque");
  TStockageEtatDemonstration stockage(dossier);
  // This save does two jobs: it gives the content that must survive, and it makes the regular file
  // that the blocked path below runs through.
  stockage.Enregistrer(EtatComplet());
  const std::string avant = Lire(stockage.Fichier());
  // A directory where the temporary file would go makes every write fail,
  // whoever runs the test.
  TStockageEtatDemonstration impossible(stockage.Fichier() / "sous-dossier");
  // A folder cannot exist beneath a regular file, so the write fails even for root, whom
  // permission bits would not stop.
  try {
    impossible.Enregistrer(EtatComplet());
    // Reached only if no exception was thrown.
    FAIL() << "enregistré";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"n'a pas pu être enregistré"), String::npos) << ToUtf8(e.Message());
  }
  EXPECT_EQ(Lire(stockage.Fichier()), avant);
}

// A change made through a served interface, then a new server on the same
// folder: the change and its journal line are there.
TEST(ServeurDemonstration, CeQuUneConsoleChangeSurvitAUnNouveauDemarrage) {
  const fs::path dossier = nvtest::FreshFolder("serveur");
  TypeOptionsServeurDemonstration options;
  // The process number keeps two runs of the tests at the same time from sharing a pipe name.
  options.Tube = FromUtf8("norvane-essai-demonstration-" + std::to_string(::getpid()));
  String guid;
  {
    // The inner block destroys this server before the second one is built with the same pipe name
    // and folder.
    TServeurDemonstration serveur(options, 0);
    String avertissement;
    // Has to come before the changes: it ties the server to the folder they are saved in.
    serveur.ConserverEtat(dossier, avertissement);
    EXPECT_TRUE(avertissement.empty());
    guid = serveur.Etat().Options.Guid;
    RefPtr<IServiceASAdministrationDistance> distance =
        serveur.Liste()->GetService<IServiceASAdministrationDistance>();
    distance->SetParametresAdministration(true, u"127.0.0.1", 21333);
    TypePlagesIp plages;
    plages.PlagesIpv4.push_back({{192, 168, 0, 1}, {192, 168, 0, 9}});
    // As a logged-in console's "Journal des événements" leaves it, written with the next change.
    serveur.Etat().EnvoiRapportsErreurs = false;
    // Must stay after the direct assignment above, which saves nothing by itself; the write made
    // by this call carries the flag to the file.
    distance->AffecterPlagesIpAutorisees(plages);
  }
  TServeurDemonstration serveur(options, 0);
  String avertissement;
  serveur.ConserverEtat(dossier, avertissement);
  // The same server: its identifier was kept.
  EXPECT_EQ(serveur.Etat().Options.Guid, guid);
  TypeParametresAdministrationDistance parametres;
  TypePlagesIp plages;
  String message;
  serveur.Liste()->GetService<IServiceASAdministrationDistance>()->GetParametresAdministration(parametres, plages,
                                                                                                message);
  EXPECT_TRUE(parametres.Activer);
  EXPECT_EQ(parametres.PortTCP, 21333);
  ASSERT_EQ(plages.PlagesIpv4.size(), 1u);
  EXPECT_EQ(plages.PlagesIpv4[0].Fin[3], 9);
  EXPECT_EQ(message, u"Administration à distance active");
  EXPECT_FALSE(serveur.Liste()->GetService<IServiceAdministrationApplicatifServeur>()->GetConfigRapportErreur());
  // One line for each of the two interface calls, oldest first; setting the flag directly and
  // starting the second server add none.
  ASSERT_EQ(serveur.Etat().Journal.size(), 2u);
  EXPECT_EQ(serveur.Etat().Journal[1].Texte, u"Plages d'adresses autorisées modifiées");
}
