// Mail names and addresses, ready-to-send records, the address checks and
// text tools, and the mail settings records.
#include <gtest/gtest.h>

#include <limits>

#include "foundation/texts/Horloges.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/mail/Punycode.h"
#include "internet/mail/Type_CourrierSmtp.h"
#include "platform/core/Exception.h"

// Checks the records that travel between the mail screens and the sending code: names with
// addresses, envelopes ready to send, and the SMTP and OAuth settings. Address checks, URL
// encoding and Punycode are tested as plain functions on tables or single values. For the
// settings, small builders give complete records, and each test then removes or changes one thing
// to see whether completeness, equality or token expiry reacts.
TEST(NomEtAdresseEMail, UnwantedCharactersOfTheNameAndTheDisplayText) {
  // Quotes and angle brackets delimit the parts of the display text, so each one in a name becomes
  // an underscore. The closing bracket and quote at the end give two in a row.
  const auto n = TypeNomEtAdresseEMail::Create(u"Jean \"Le <Grand>\"", u"jean@essai.fr");
  EXPECT_EQ(n.Nom, u"Jean _Le _Grand__");
  EXPECT_EQ(n.EnTexte(), u"\"Jean _Le _Grand__\" <jean@essai.fr>");
  EXPECT_EQ(TypeNomEtAdresseEMail::Create(u"", u"a@b.fr").EnTexte(), u"a@b.fr");
  TypeDestinatairesEMail d;
  d[gdeEnCopieCachee].push_back(TypeNomEtAdresseEMail::Create(u"", u"c@b.fr"));
  d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"A", u"a@b.fr"));
  // The hidden recipient was added first but comes out last: the order follows the kind of
  // recipient, not the order of insertion.
  EXPECT_EQ(DestinatairesEnTextes(d), (std::vector<String>{u"\"A\" <a@b.fr>", u"c@b.fr"}));
}

TEST(CourrierSmtp, EnvelopeRecipientsSortedWithoutDuplicatesNorEmptyAddresses) {
  TypeCourrierSmtp c;
  // One address is repeated under another kind and one is empty. The envelope needs each real
  // address once whatever its kind, and the letter case is kept as typed.
  c.Destinataires[gdeDirect] = {TypeNomEtAdresseEMail::Create(u"", u"zoe@b.fr"),
                                TypeNomEtAdresseEMail::Create(u"", u"Alice@b.fr"),
                                TypeNomEtAdresseEMail::Create(u"Sans", u"")};
  c.Destinataires[gdeEnCopieCachee] = {TypeNomEtAdresseEMail::Create(u"", u"zoe@b.fr")};
  EXPECT_EQ(c.AdressesDestinataires(), (std::vector<String>{u"Alice@b.fr", u"zoe@b.fr"}));

  // No recipient at all, or only recipients without an address: refused.
  TypeCourrierSmtp vide;
  EXPECT_THROW(vide.AdressesDestinataires(), Exception);
  TypeCourrierSmtp sansAdresse;
  // The list is not empty here, but nothing is left once empty addresses are dropped. The refusal
  // must therefore look at the result and not at the number of recipients.
  sansAdresse.Destinataires[gdeEnCopie] = {TypeNomEtAdresseEMail::Create(u"Personne", u"")};
  try {
    sansAdresse.AdressesDestinataires();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'envoyer un courrier électronique sans destinataire.");
  }
}

TEST(CourrierSmtp, DupliquerGivesEveryTextItsOwnStorage) {
  // A text of 1000 characters is too long to sit inside the string object, so different data()
  // addresses show that the storage itself was duplicated.
  TypeCourrierSmtp c = TypeCourrierSmtp::Create(u"id", TypeNomEtAdresseEMail::Create(u"N", u"n@b.fr"), {}, u"Objet",
                                                true, String(1000, u'x'), u"compl");
  const TypeCourrierSmtp d = c.Dupliquer();
  EXPECT_NE(d.Donnees.data(), c.Donnees.data());
  EXPECT_EQ(d.Donnees, c.Donnees);
  EXPECT_EQ(d.Expediteur, c.Expediteur);
  EXPECT_TRUE(d.AvecAttachement);
  EXPECT_EQ(d.ComplErreur, u"compl");
}

TEST(OutilsAdresseMail, ThePatternOfAnAddress) {
  struct Cas {
    const char16_t* adresse;
    bool correcte;
  };
  // Both sides of the "@" are pieces separated by single dots, none of them empty, and the domain
  // needs at least two. Letters outside ASCII are accepted on both sides.
  const Cas cas[] = {
      {u"jean@essai.fr", true},
      {u"jean.dupont@mail.essai.fr", true},
      {u"a.b.c@d.e.f", true},
      {u"andré@exémple.fr", true},
      {u"jean@localhost", false},  // a domain without a dot
      {u"jean..dupont@essai.fr", false},
      {u"a..b", false},
      {u"jean@essai..fr", false},
      {u"jean dupont@essai.fr", false},
      {u" jean@essai.fr", false},  // nothing is trimmed
      {u"jean@essai.fr\n", false},  // "$" is the very end: no line break may follow
      {u"jean@@essai.fr", false},
      {u"@essai.fr", false},
      {u"jean@", false},
      {u".jean@essai.fr", false},
      {u"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(TOutilsAdresseMail::EstCorrectementFormee(c.adresse), c.correcte) << ToUtf8(c.adresse);
  EXPECT_FALSE(TOutilsAdresseMail::EstUtilisable(u""));
  EXPECT_TRUE(TOutilsAdresseMail::EstUtilisable(u"a@b.fr"));
}

TEST(OutilsAdresseMail, AddressListsSeparatedBySemicolons) {
  // An empty list is accepted, but an empty piece between two semicolons or after the last one is
  // not. Unlike the check of a single address, this one ignores blanks and tabs around each
  // address, and one malformed address refuses the list.
  EXPECT_TRUE(TOutilsAdresseMail::SontCorrectementFormees(u""));
  EXPECT_TRUE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr; c@d.fr"));
  EXPECT_TRUE(TOutilsAdresseMail::SontCorrectementFormees(u" a@b.fr\t"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr;;c@d.fr"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr;"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(u"a@b.fr; c@d"));
}

TEST(OutilsAdresseMail, FormEncodingAndEnumerationNames) {
  // A blank becomes "+", so a real plus sign has to become %2B to stay distinct. An accented
  // letter gives one escape for each of its UTF-8 bytes, two for "é".
  EXPECT_EQ(EncoderValeurFormulaire(u"un été/2+2=4~_-."), u"un+%C3%A9t%C3%A9%2F2%2B2%3D4~_-.");
  // Without flags only the blank is escaped here. The segment flag adds "/" and "?", and the
  // percent flag adds "%" itself.
  EXPECT_EQ(EchapperUrl(u"a b/c?d%", 0), u"a%20b/c?d%");
  EXPECT_EQ(EchapperUrl(u"a b/c?d%", URL_ESCAPE_SEGMENT_ONLY | URL_ESCAPE_PERCENT), u"a%20b%2Fc%3Fd%25");
  // The variable starts with a different value from the one expected, so the comparison proves
  // that the conversion wrote it. Names are matched with their exact case.
  TypeScenarioOAuth s = soaCodeGrant;
  EXPECT_TRUE(TexteVersScenarioOAuth(u"DeviceGrant", s));
  EXPECT_EQ(s, soaDeviceGrant);
  EXPECT_FALSE(TexteVersScenarioOAuth(u"devicegrant", s));
  TypeGenreAuthentificationSmtp g = gasIdentifiantMotDePasse;
  EXPECT_TRUE(TexteVersGenreAuthentificationSmtp(u"OAuth", g));
  EXPECT_EQ(g, gasOAuth);
  EXPECT_FALSE(TexteVersGenreAuthentificationSmtp(u"OAUTH", g));
}

TEST(Punycode, LabelsOutsideAsciiAndTheReferenceSamples) {
  // RFC 3492, sample (A) Arabic and (L) "3<nen>B<gumi><kinpachi><sensei>".
  EXPECT_EQ(EncoderPunycode(u"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F"),
            u"egbpdaj6bu4bxfgehfvwxn");
  // The ASCII characters come first in their own order, then a hyphen, then the coded positions of
  // the others. The Arabic sample has no ASCII character and so no hyphen.
  EXPECT_EQ(EncoderPunycode(u"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F"), u"3B-ww4c5e180e575a65lsy2b");
  // Each label is converted by itself and the dots are kept. Letters are lowered first, and a
  // label already in ASCII, like "FR", gets no "xn--" prefix.
  EXPECT_EQ(EnAsciiIdna(u"André.Exémple.FR"), u"xn--andr-epa.xn--exmple-cva.fr");
  EXPECT_EQ(EnAsciiIdna(u"bücher"), u"xn--bcher-kva");
}

// ---------------------------------------------------------------------------
// Settings records

namespace {

TypeInfoExpediteurSmtp IdentiteComplete(StringView adresse) {
  TypeInfoExpediteurSmtp i = TypeInfoExpediteurSmtp::ParDefaut();
  i.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Jean", adresse);
  i.Confirmes = true;
  return i;
}

// Builds on the defaults, which ask for no authentication. A server name and the confirmation are
// then enough for the record to count as complete.
TypeConfigSmtp ConfigComplete() {
  TypeConfigSmtp c = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  c.NomServeur = u"smtp.essai.fr";
  c.Confirmes = true;
  return c;
}

// Complete for the code grant scenario only: the device endpoint and the client secret are left
// empty on purpose, and tests add the endpoint where they need it.
TypeConfigOAuthSmtp OAuthComplet() {
  TypeConfigOAuthSmtp o;
  o.InitialiserValeursChiffrees();
  o.IdClient = TypeLoginChiffre::Create(u"client");
  o.PointTermAutorisation = u"https://a";
  o.PointTermJeton = u"https://j";
  o.Etendue = u"smtp";
  o.AvecJetons = true;
  return o;
}

}  // namespace

TEST(ParametresInternet, SenderIdentitiesAndTheAccountInUse) {
  TypeComptesExpediteur comptes = TypeComptesExpediteur::ParDefaut();
  EXPECT_TRUE(comptes.EnvoyerSurLeServeur);
  // The account in use is only an address and may name an identity that is not in the list.
  // GetInfoExpediteur then answers with a default identity carrying that address instead of
  // failing.
  comptes.CompteUtilise = u"absent@essai.fr";
  EXPECT_TRUE(comptes.ParametresIncomplets());
  const TypeInfoExpediteurSmtp parDefaut = comptes.GetInfoExpediteur();
  EXPECT_EQ(parDefaut.NomEtAdresse.Adresse, u"absent@essai.fr");
  EXPECT_TRUE(parDefaut.TousEnCopieCachee && parDefaut.EnvoyerSurLeServeur && parDefaut.UtiliserIdentiteConnecte);

  comptes.AjouterInfoExpediteur(IdentiteComplete(u"a@essai.fr"));
  comptes.AjouterInfoExpediteur(IdentiteComplete(u"b@essai.fr"));
  TypeInfoExpediteurSmtp remplacee = IdentiteComplete(u"a@essai.fr");
  remplacee.ConserverUneCopie = true;  // without an address for the copies
  // The address is the key: adding it again replaces the record in place, so the list stays at two
  // and the first entry changes. The address just added also becomes the account in use.
  comptes.AjouterInfoExpediteur(remplacee);
  ASSERT_EQ(comptes.InfoExpediteurs.size(), 2u);
  EXPECT_TRUE(comptes.InfoExpediteurs[0].ConserverUneCopie);
  EXPECT_EQ(comptes.CompteUtilise, u"a@essai.fr");
  EXPECT_TRUE(comptes.ParametresIncomplets());
  // Only the identity in use decides completeness, so the incomplete first account no longer
  // matters.
  comptes.CompteUtilise = u"b@essai.fr";
  EXPECT_FALSE(comptes.ParametresIncomplets());
}

TEST(ParametresInternet, CompletenessOfAnSmtpAccount) {
  TypeConfigSmtp c = ConfigComplete();
  EXPECT_FALSE(c.ParametresIncomplets());
  c.Confirmes = false;
  EXPECT_TRUE(c.ParametresIncomplets());
  try {
    c.Verifier();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les paramètres d'envoi des e-mails sont incomplets.");
  }
  c = ConfigComplete();
  c.AvecAuthentification = true;
  // Authentication needs both halves; the login alone still leaves the settings incomplete.
  c.Identifiant = TypeLoginChiffre::Create(u"jean");
  EXPECT_TRUE(c.ParametresIncomplets());  // no password
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"secret");
  EXPECT_FALSE(c.ParametresIncomplets());
  c.GenreAuthentification = gasOAuth;
  c.ConfigOAuth = OAuthComplet();
  c.ConfigOAuth.AvecJetons = false;
  EXPECT_TRUE(c.ParametresIncomplets());  // tokens not yet obtained
  c.ConfigOAuth.AvecJetons = true;
  EXPECT_FALSE(c.ParametresIncomplets());
  EXPECT_EQ(c.Adresse(), u"smtp.essai.fr:587");
}

TEST(ParametresInternet, OAuthScenarioEndpointsAndTokens) {
  TypeConfigOAuthSmtp o = OAuthComplet();
  EXPECT_FALSE(o.ParametresIncomplets(true));
  o.Scenario = soaDeviceGrant;
  EXPECT_TRUE(o.ParametresIncomplets(true));  // the device endpoint is missing
  o.PointTermPeripherique = u"https://p";
  EXPECT_FALSE(o.ParametresIncomplets(true));
  EXPECT_EQ(o.SecretClient.GetValeur(), u"");  // never required
  // The deadline is counted on the TickCountMs clock. One millisecond in the past calls for new
  // tokens, a minute ahead does not.
  o.ExpirationJetonAcces = TickCountMs() - 1;
  EXPECT_TRUE(o.JetonsOAuthAMettreAJour());
  o.ExpirationJetonAcces = TickCountMs() + 60000;
  EXPECT_FALSE(o.JetonsOAuthAMettreAJour());

  TypeConfigOAuthSmtp vide;
  vide.InitialiserValeursChiffrees();
  EXPECT_TRUE(vide.EstVide());
  EXPECT_FALSE(vide.IdClient.FModeComparaison.Contient(coIgnoreCase));

  // Tokens count only with AvecJetons.
  TypeConfigOAuthSmtp a = OAuthComplet(), b = OAuthComplet();
  a.JetonAcces = TypeMotDePasseChiffre::Create(u"un");
  b.JetonAcces = TypeMotDePasseChiffre::Create(u"deux");
  EXPECT_FALSE(a.MemeValeurQue(b));
  // With the flag off on both sides the two different access tokens are ignored, and everything
  // else in the records is equal.
  a.AvecJetons = b.AvecJetons = false;
  EXPECT_TRUE(a.MemeValeurQue(b));

  // A deadline read back from its UTC text moves by the clocks' skew of the
  // moment: a few milliseconds apart it is the same deadline, a second apart another.
  a = OAuthComplet();
  b = OAuthComplet();
  b.ExpirationJetonAcces = a.ExpirationJetonAcces - 3;
  EXPECT_TRUE(a.MemeValeurQue(b));
  b.ExpirationJetonAcces = a.ExpirationJetonAcces + 1000;
  EXPECT_FALSE(a.MemeValeurQue(b));
  // The distance between these two values does not fit in 64 signed bits. A tolerance computed by
  // plain subtraction would overflow, so the comparison is tried in both directions.
  a.ExpirationJetonAcces = std::numeric_limits<int64_t>::min();
  b.ExpirationJetonAcces = std::numeric_limits<int64_t>::max();
  EXPECT_FALSE(a.MemeValeurQue(b));
  EXPECT_FALSE(b.MemeValeurQue(a));
}

TEST(ParametresInternet, EqualityIgnoresConfirmationAndDuplicatesAreDeep) {
  TypeConfigSmtp a = ConfigComplete(), b = ConfigComplete();
  b.Confirmes = false;
  EXPECT_TRUE(a.Equals(b));
  // The server name is compared with its letter case, although the confirmation flag just above
  // was ignored.
  b.NomServeur = u"SMTP.essai.fr";
  EXPECT_FALSE(a.Equals(b));
  b = a.Dupliquer();
  b.IgnorerStartTls = true;
  EXPECT_FALSE(a.Equals(b));
  const TypeConfigSmtp d = a.Dupliquer();
  EXPECT_NE(d.NomServeur.data(), a.NomServeur.data());
  EXPECT_TRUE(d.Equals(a));
}

TEST(ParametresInternet, SendingOnTheServerNeedsNoSmtpSettings) {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  EXPECT_EQ(p.ConfigSmtp.PortTcpServeur, 587);
  EXPECT_EQ(p.ConfigSmtp.TimeOut, 10000);
  // These defaults switch server sending off, whereas TypeComptesExpediteur::ParDefaut, used
  // alone, switches it on.
  EXPECT_FALSE(p.ComptesExpediteur.EnvoyerSurLeServeur);
  p.ComptesExpediteur.AjouterInfoExpediteur(IdentiteComplete(u"a@essai.fr"));
  EXPECT_TRUE(p.ParametresIncomplets());  // SMTP settings incomplete
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  p.ConfigSmtp.ConfigOAuth.ExpirationJetonAcces = 0;
  EXPECT_TRUE(p.JetonsOAuthAMettreAJour());
  // Sending on the server overrides both earlier answers: the missing SMTP settings and the
  // expired token stay in the record but are no longer looked at.
  p.ComptesExpediteur.EnvoyerSurLeServeur = true;
  EXPECT_FALSE(p.ParametresIncomplets());
  EXPECT_FALSE(p.JetonsOAuthAMettreAJour());
  EXPECT_NO_THROW(p.Verifier());
  TypeParametresEmail e;
  EXPECT_TRUE(e.ParametresIncomplets());
  EXPECT_THROW(e.Verifier(), Exception);
}
