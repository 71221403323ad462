// The mail settings in the current user's registry and, when the own key is
// missing, in the workstation's mail programs: the order of the sources, the
// older values taken over unconfirmed, the profile search, Windows Mail's
// account file, and the values written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "communication/security/Brouillage.h"
#include "foundation/texts/Horloges.h"
#include "internet/mailsettings/StrategiesParametresSMTPRegistre.h"
#include "platform/system/Registry.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// These paths are relative to HKEY_CURRENT_USER, which the registry calls below take as a separate
// argument.
constexpr char16_t kCleNorvane[] = u"Software\\Norvane\\Parametres SMTP";
constexpr char16_t kCleComptes[] = u"Software\\Microsoft\\Internet Account Manager";
constexpr char16_t kCleProfils[] =
    u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles";
constexpr char16_t kCleWindowsMail[] = u"Software\\Microsoft\\Windows Mail";

// The whole Microsoft branch goes, not just the three keys used here, so the registry behind these
// calls must hold nothing worth keeping. The results are ignored: a branch that is not there does
// not stop the cleanup.
void ToutEffacer() {
  RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Norvane");
  RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Microsoft");
}

// A text as the messaging profiles keep it: UTF-16 bytes and a final null.
std::vector<uint8_t> TexteProfil(StringView texte) {
  // The low byte comes first, so "ab" becomes 61 00 62 00 and then the two null bytes 00 00.
  std::vector<uint8_t> r;
  for (char16_t c : texte) {
    r.push_back(static_cast<uint8_t>(c));
    r.push_back(static_cast<uint8_t>(c >> 8));
  }
  r.push_back(0);
  r.push_back(0);
  return r;
}

// A password in the older scrambled form: a seed, then UTF-16 characters zero-padded.
std::vector<uint8_t> MotDePasseAncien(StringView texte) {
  // 32 bytes hold 16 characters, and the loop does not check the length, so the text must not be
  // longer. "vieux-secret" fills 24 bytes and leaves 8 zero bytes as padding.
  std::vector<uint8_t> clair(32, 0);
  for (size_t i = 0; i < texte.size(); ++i) {
    clair[2 * i] = static_cast<uint8_t>(texte[i]);
    clair[2 * i + 1] = static_cast<uint8_t>(texte[i] >> 8);
  }
  std::vector<uint8_t> r = {0x12, 0x34, 0x56, 0x78};
  // The full size of 36 bytes is set before the call, because the output goes straight to the
  // address after the seed and the seed itself is read from the same vector. Resizing later could
  // move the storage.
  r.resize(4 + clair.size());
  BrouillerTampon(clair.data(), r.data() + 4, clair.size(), r.data(), 4);
  return r;
}

// A key that does not open gives an empty list, so a comparison with expected names fails there
// without a crash.
std::vector<String> NomsValeurs(StringView cle) {
  std::vector<String> r;
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, cle, 0, KEY_READ, &h) != ERROR_SUCCESS) return r;
  String nom;
  DWORD type = 0, taille = 0;
  // The index goes up until the first result other than success. The names keep the order of the
  // enumeration, which the test on the written order relies on.
  for (DWORD i = 0; RegEnumValue(h, i, &nom, &type, nullptr, &taille) == ERROR_SUCCESS; ++i) r.push_back(nom);
  RegCloseKey(h);
  return r;
}

// The registry outlives a single test, so it is emptied on both sides of each one. The tests
// change values between two calls of Lire on the same object and expect the new ones, so a
// strategy that kept what it read earlier would fail here.
class ParametresSmtpRegistre : public ::testing::Test {
 protected:
  void SetUp() override { ToutEffacer(); }
  void TearDown() override { ToutEffacer(); }
  RefPtr<IStrategieComptesExpediteur> Comptes = New<TStrategieComptesExpediteurRegistre>();
  RefPtr<IStrategieConfigSmtp> Config = New<TStrategieConfigSmtpRegistre>();
};

}  // namespace

TEST_F(ParametresSmtpRegistre, NoSourceGivesTheDefaultsUnconfirmed) {
  const TypeConfigSmtp c = Config->Lire();
  EXPECT_EQ(c.PortTcpServeur, 587);
  EXPECT_EQ(c.TimeOut, 10000);
  EXPECT_FALSE(c.AvecAuthentification);
  EXPECT_FALSE(c.Confirmes);
  EXPECT_EQ(c.Identifiant.GetValeur(), u"");
  const TypeComptesExpediteur comptes = Comptes->Lire();
  EXPECT_FALSE(comptes.GetInfoExpediteur().Confirmes);
  EXPECT_TRUE(comptes.EnvoyerSurLeServeur);
}

TEST_F(ParametresSmtpRegistre, ValuesWrittenInOrderAndReadBackTokensRemovedWhenThereAreNone) {
  // Starting from the defaults leaves the fields not set below at valid values, so the comparison
  // after reading covers them as well.
  TypeConfigSmtp c = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  c.NomServeur = u"smtp.essai.fr";
  c.PortTcpServeur = 465;
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasOAuth;
  c.Identifiant = TypeLoginChiffre::Create(u"jean");
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"MotDePasseSecret");
  c.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client");
  c.ConfigOAuth.PointTermJeton = u"https://auth.essai.fr/jeton";
  c.ConfigOAuth.Etendue = u"smtp";
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"acces");
  c.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre::Create(u"actualisation");
  // The deadline is counted on the tick clock in milliseconds: 600000 is ten minutes ahead, so the
  // token has not expired when it is read back.
  c.ConfigOAuth.ExpirationJetonAcces = TickCountMs() + 600000;
  c.TLSImplicite = true;
  c.TimeOut = 20000;
  c.Confirmes = true;
  c.InitialiserValeursChiffrees();
  Config->Ecrire(c);
  TypeComptesExpediteur comptes = TypeComptesExpediteur::ParDefaut();
  // The identity added last becomes the one in use. Two are added so that the reading below can
  // tell "in use" from "first".
  comptes.AjouterInfoExpediteur(IdentiteEssai(u"Premier", u"premier@essai.fr"));
  comptes.AjouterInfoExpediteur(IdentiteEssai(u"Jean", u"jean@essai.fr"));
  Comptes->Ecrire(comptes);

  // Both strategies write to the same key. The configuration is written first, so its values
  // precede the seven of the identity, and the comparison fails on a changed order as well as on a
  // missing or extra name.
  EXPECT_EQ(NomsValeurs(kCleNorvane),
            (std::vector<String>{u"NomServeur", u"PortIpServeur", u"AvecAuthentification", u"IdentifiantChiffre",
                                 u"GenreAuthentification", u"MotDePasseChiffre", u"Scenario", u"IdClient",
                                 u"SecretClient", u"PointTermAutorisation", u"PointTermJeton",
                                 u"PointTermPeripherique", u"Etendue", u"Pkce", u"ExpirationJetonAcces",
                                 u"JetonAcces", u"JetonActualisation", u"TLSImplicite", u"IgnorerStartTls",
                                 u"AccepterAnciennesVersionsTLS", u"TimeOut", u"AutoriserAuthentificationEnClair",
                                 u"NomExpediteur", u"AdresseExpediteur", u"AdresseReponse", u"ConserverUneCopie",
                                 u"AdresseDesCopies", u"TousEnCopieCachee", u"UtiliserIdentiteConnectee"}));
  std::vector<uint8_t> octets;
  // ASSERT stops the test if the value is not there; an empty buffer would otherwise pass the
  // search below.
  ASSERT_EQ(RegReadBinary(HKEY_CURRENT_USER, kCleNorvane, u"MotDePasseChiffre", octets), ERROR_SUCCESS);
  EXPECT_EQ(std::string(octets.begin(), octets.end()).find("MotDePasseSecret"), std::string::npos);

  const TypeConfigSmtp lue = Config->Lire();
  EXPECT_TRUE(lue.Equals(c));
  EXPECT_TRUE(lue.Confirmes);
  EXPECT_EQ(lue.MotDePasse.GetValeur(), u"MotDePasseSecret");
  // The identity in use, not the first.
  EXPECT_EQ(Comptes->Lire().GetInfoExpediteur().NomEtAdresse.Nom, u"Jean");
  EXPECT_TRUE(Comptes->Lire().GetInfoExpediteur().Confirmes);

  // This second write goes over a key that still holds the tokens of the first. Registry values
  // stay until they are deleted, so Ecrire has to remove these three itself; an empty value in
  // their place would not give ERROR_FILE_NOT_FOUND.
  c.ConfigOAuth.AvecJetons = false;
  Config->Ecrire(c);
  for (const char16_t* nom : {u"ExpirationJetonAcces", u"JetonAcces", u"JetonActualisation"}) {
    RegistryValue v;
    EXPECT_EQ(RegReadValue(HKEY_CURRENT_USER, kCleNorvane, nom, v), ERROR_FILE_NOT_FOUND) << ToUtf8(nom);
  }
  EXPECT_FALSE(Config->Lire().ConfigOAuth.AvecJetons);
}

TEST_F(ParametresSmtpRegistre, OlderValuesAreTakenOverUnconfirmedAndLeftInPlace) {
  // The login and the password stand here under their older names, the login as plain text and the
  // password in the form built by MotDePasseAncien. No IdentifiantChiffre or MotDePasseChiffre
  // exists yet.
  RegWriteString(HKEY_CURRENT_USER, kCleNorvane, u"NomServeur", u"smtp.ancien.fr");
  RegWriteDword(HKEY_CURRENT_USER, kCleNorvane, u"PortIpServeur", 25);
  RegWriteDword(HKEY_CURRENT_USER, kCleNorvane, u"AvecAuthentification", 1);
  RegWriteString(HKEY_CURRENT_USER, kCleNorvane, u"Identifiant", u"jean");
  const std::vector<uint8_t> ancien = MotDePasseAncien(u"vieux-secret");
  RegWriteBinary(HKEY_CURRENT_USER, kCleNorvane, u"MotDePasseCrypte", ancien);

  const TypeConfigSmtp lue = Config->Lire();
  EXPECT_EQ(lue.NomServeur, u"smtp.ancien.fr");
  EXPECT_EQ(lue.PortTcpServeur, 25);
  EXPECT_EQ(lue.Identifiant.GetValeur(), u"jean");
  EXPECT_EQ(lue.MotDePasse.GetValeur(), u"vieux-secret");
  EXPECT_FALSE(lue.Confirmes);
  // The settings count as incomplete although server, port, login and password have all been read.
  EXPECT_TRUE(lue.ParametresIncomplets());

  TypeConfigSmtp confirmee = lue;
  confirmee.Confirmes = true;
  // Writing adds the newer names beside the older ones, and the loop below looks for all four.
  Config->Ecrire(confirmee);
  const std::vector<String> noms = NomsValeurs(kCleNorvane);
  for (const char16_t* nom : {u"IdentifiantChiffre", u"MotDePasseChiffre", u"Identifiant", u"MotDePasseCrypte"})
    EXPECT_NE(std::find(noms.begin(), noms.end(), String(nom)), noms.end()) << ToUtf8(nom);
  // The key now holds the password in both forms with the same text, so it is the confirmation
  // that shows the newer values were the ones read.
  EXPECT_TRUE(Config->Lire().Confirmes);
  EXPECT_EQ(Config->Lire().MotDePasse.GetValeur(), u"vieux-secret");

  // An unknown kind of authentication leaves the settings unconfirmed too.
  RegWriteString(HKEY_CURRENT_USER, kCleNorvane, u"GenreAuthentification", u"Kerberos");
  EXPECT_FALSE(Config->Lire().Confirmes);
}

TEST_F(ParametresSmtpRegistre, AnOwnKeyWithoutPortIsAbandonedForTheInternetAccountManager) {
  // PortIpServeur is left out on purpose. The own key is then dropped as a whole: neither its
  // server name nor its AvecAuthentification of 0 appears in the result below.
  RegWriteString(HKEY_CURRENT_USER, kCleNorvane, u"NomServeur", u"smtp.norvane.fr");
  RegWriteDword(HKEY_CURRENT_USER, kCleNorvane, u"AvecAuthentification", 0);
  // This value names the subkey of "Accounts" that is to be read, hence the same 00000002 in the
  // path below.
  RegWriteString(HKEY_CURRENT_USER, kCleComptes, u"Default Mail Account", u"00000002");
  const String compte = String(kCleComptes) + u"\\Accounts\\00000002";
  RegWriteString(HKEY_CURRENT_USER, compte, u"SMTP Server", u"smtp.fai.fr");
  RegWriteDword(HKEY_CURRENT_USER, compte, u"SMTP Port", 2525);
  // The number decides which login is taken: 3 gives the SMTP user name, 2 the POP3 one and 0 no
  // authentication. Both names are stored so that the result shows the choice.
  RegWriteDword(HKEY_CURRENT_USER, compte, u"SMTP Use Sicily", 3);
  RegWriteString(HKEY_CURRENT_USER, compte, u"SMTP User Name", u"jdupont");
  RegWriteString(HKEY_CURRENT_USER, compte, u"POP3 User Name", u"pop-jdupont");
  RegWriteString(HKEY_CURRENT_USER, compte, u"SMTP Display Name", u"Jean Dupont");
  RegWriteString(HKEY_CURRENT_USER, compte, u"SMTP Email Address", u"jean@fai.fr");

  TypeConfigSmtp c = Config->Lire();
  EXPECT_EQ(c.NomServeur, u"smtp.fai.fr");
  EXPECT_EQ(c.PortTcpServeur, 2525);
  EXPECT_TRUE(c.AvecAuthentification);
  EXPECT_EQ(c.Identifiant.GetValeur(), u"jdupont");
  EXPECT_EQ(c.MotDePasse.GetValeur(), u"");
  EXPECT_FALSE(c.Confirmes);
  RegWriteDword(HKEY_CURRENT_USER, compte, u"SMTP Use Sicily", 2);
  EXPECT_EQ(Config->Lire().Identifiant.GetValeur(), u"pop-jdupont");
  RegWriteDword(HKEY_CURRENT_USER, compte, u"SMTP Use Sicily", 0);
  EXPECT_FALSE(Config->Lire().AvecAuthentification);

  // The own key answers the identity as long as it opens; without it the account manager does.
  EXPECT_TRUE(Comptes->Lire().GetInfoExpediteur().Confirmes);
  // Until here the own key answered as confirmed although it holds no name and no address.
  // Deleting it leaves the account manager's values in place as the next source.
  RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Norvane");
  const TypeInfoExpediteurSmtp identite = Comptes->Lire().GetInfoExpediteur();
  EXPECT_EQ(identite.NomEtAdresse.Nom, u"Jean Dupont");
  EXPECT_EQ(identite.NomEtAdresse.Adresse, u"jean@fai.fr");
  EXPECT_FALSE(identite.Confirmes);
}

TEST_F(ParametresSmtpRegistre, TheMessagingProfilesAreSearchedDepthFirst) {
  const String profil = String(kCleProfils) + u"\\Outlook\\9375CFF0413111d3B88A00104B2A6676\\00000002";
  // A sibling listed first that holds the values as text, not binary data: it does not count.
  RegWriteString(HKEY_CURRENT_USER, String(kCleProfils) + u"\\Outlook\\0000\\00000001", u"SMTP Server", u"non");
  // The values lie several levels below the profiles key, so the search has to descend and also go
  // on after the sibling it turned down.
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"SMTP Server", TexteProfil(u"smtp.profil.fr"));
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"Display Name", TexteProfil(u"Jean Profil"));
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"Email", TexteProfil(u"jean@profil.fr"));
  RegWriteDword(HKEY_CURRENT_USER, profil, u"SMTP Port", 587);
  // The four bytes are the number 1 with the low byte first. The port above is a DWORD, so the
  // reader has to cope with both types in one profile.
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"SMTP Use Auth", std::vector<uint8_t>{1, 0, 0, 0});
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"POP3 User", TexteProfil(u"pop-jean"));
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"SMTP User", TexteProfil(u"smtp-jean"));

  TypeConfigSmtp c = Config->Lire();
  EXPECT_EQ(c.NomServeur, u"smtp.profil.fr");
  EXPECT_TRUE(c.AvecAuthentification);
  EXPECT_EQ(c.Identifiant.GetValeur(), u"pop-jean");  // no method given: the POP3 user
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"SMTP Auth Method", std::vector<uint8_t>{1, 0, 0, 0});
  EXPECT_EQ(Config->Lire().Identifiant.GetValeur(), u"smtp-jean");
  // Method 1 gave the SMTP user; method 2 gives an empty login even though both user names are
  // still stored.
  RegWriteBinary(HKEY_CURRENT_USER, profil, u"SMTP Auth Method", std::vector<uint8_t>{2, 0, 0, 0});
  EXPECT_EQ(Config->Lire().Identifiant.GetValeur(), u"");

  const TypeInfoExpediteurSmtp identite = Comptes->Lire().GetInfoExpediteur();
  EXPECT_EQ(identite.NomEtAdresse.Nom, u"Jean Profil");
  EXPECT_EQ(identite.NomEtAdresse.Adresse, u"jean@profil.fr");
}

TEST_F(ParametresSmtpRegistre, WindowsMailsAccountFileWithItsHexadecimalNumbers) {
  const fs::path magasin = FreshFolder("windows-mail");
  fs::create_directories(magasin / "Local Folders");
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is read. The port 0000024b is 2*256 + 4*16 + 11 = 587, and 2 for SMTP_Use_Sicily selects the
  // POP3 user name as it does in the registry.
  std::ofstream(magasin / "Local Folders" / "compte.oeaccount")
      << "<?xml version=\"1.0\"?><MessageAccount>"
         "<SMTP_Display_Name type=\"SZ\">Jean Mail</SMTP_Display_Name>"
         "<SMTP_Email_Address type=\"SZ\">jean@mail.fr</SMTP_Email_Address>"
         "<SMTP_Reply_To_Email_Address type=\"SZ\">reponse@mail.fr</SMTP_Reply_To_Email_Address>"
         "<SMTP_Server type=\"SZ\">smtp.mail.fr</SMTP_Server>"
         "<SMTP_Port type=\"DWORD\">0000024b</SMTP_Port>"
         "<SMTP_Use_Sicily type=\"DWORD\">00000002</SMTP_Use_Sicily>"
         "<POP3_User_Name type=\"SZ\">jean.pop</POP3_User_Name>"
         "</MessageAccount>";
  setenv("NV_ESSAI_MAGASIN_MAIL", magasin.c_str(), 1);
  // The type REG_EXPAND_SZ matters: the store folder is reached only if the reader replaces the
  // variable with its value, so the variable is set first.
  RegWriteString(HKEY_CURRENT_USER, kCleWindowsMail, u"Store Root", u"%NV_ESSAI_MAGASIN_MAIL%", REG_EXPAND_SZ);

  const TypeConfigSmtp c = Config->Lire();
  EXPECT_EQ(c.NomServeur, u"smtp.mail.fr");
  EXPECT_EQ(c.PortTcpServeur, 587);
  EXPECT_TRUE(c.AvecAuthentification);
  EXPECT_EQ(c.Identifiant.GetValeur(), u"jean.pop");
  EXPECT_FALSE(c.Confirmes);
  const TypeInfoExpediteurSmtp identite = Comptes->Lire().GetInfoExpediteur();
  EXPECT_EQ(identite.NomEtAdresse.Nom, u"Jean Mail");
  EXPECT_EQ(identite.AdresseReponse, u"reponse@mail.fr");

  // Content that is no XML document is refused; the defaults stand.
  std::ofstream(magasin / "Local Folders" / "compte.oeaccount") << "pas du XML <";
  // The new content replaced the whole file, so the server name read before must not come back.
  EXPECT_EQ(Config->Lire().NomServeur, u"");
  // The variable belongs to the process and not to the registry, so the fixture's cleanup would
  // leave it for later tests.
  unsetenv("NV_ESSAI_MAGASIN_MAIL");
}
