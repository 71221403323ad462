// The SMTP client against a real server (aiosmtpd, with STARTTLS or implicit
// TLS and AUTH, started by the test) and against a scripted server for the
// replies a real server does not give on demand.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "internet/mail/ClientSmtp.h"
#include "serialisation/documents/CodageBase64.h"
#include "tests/internet/CallbackSmtpEssai.h"
#include "tests/internet/CertificatsHttpEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"

using namespace nvtest;

namespace {

// The bytes go in with their length, so a string holding NULs, as the PLAIN credentials do, is
// encoded whole.
std::string Base64Texte(const std::string& octets) {
  return ToUtf8(EncoderBase64(reinterpret_cast<const uint8_t*>(octets.data()), octets.size()));
}

// Inverse of Base64Texte. The result is built from iterators and not from a C string, so that
// decoded NULs stay in it and can be compared.
std::string DecoderBase64Texte(const std::string& texte) {
  const auto octets = DecoderBase64(FromUtf8(texte));
  return std::string(octets.begin(), octets.end());
}

// Runs one whole session in the test's thread.
void Envoyer(const TypeConfigSmtp& config, CallbackSmtpEssai* callback, bool decouverte = false,
             TClientSmtp** client = nullptr) {
  // The client lives on this function's stack. A caller that passes the pointer may use it only
  // while EnvoyerTout runs, from a callback for instance, which is why it is set before the
  // session and put back to null after it.
  TClientSmtp c(config, callback, decouverte);
  if (client) *client = &c;
  c.EnvoyerTout();
  if (client) *client = nullptr;
}

// True when one single trace holds all the pieces, in whatever order. The client traces what it
// writes, so pieces found together show that the commands left in one write, whereas pieces spread
// over several traces give false. With no trace at all the answer is false.
bool UneTraceContientTout(const CallbackSmtpEssai& cb, const std::vector<std::string>& morceaux) {
  for (const auto& t : cb.Traces) {
    const std::string s = ToUtf8(t);
    bool tout = true;
    for (const auto& m : morceaux) tout = tout && s.find(m) != std::string::npos;
    if (tout) return true;
  }
  return false;
}

// The word ESMTP in the greeting is what makes the client open with EHLO; a greeting without it
// gets HELO.
const std::string kAccueilEsmtp = "220 smtp.essai.fr ESMTP pret\r\n";
// An EHLO reply that offers no STARTTLS, AUTH, PIPELINING or SMTPUTF8: the session stays in clear
// and each command waits for its own reply.
const std::string kEhloSimple = "250-smtp.essai.fr\r\n250 HELP\r\n";

}  // namespace

// ---------------------------------------------------------------------------
// Real server

TEST(ClientSmtpReel, StartTlsThenAuthPlainSendsEveryMailWithCredentialsMasked) {
  CertificatsHttpEssai certificats;
  // Approval of the test authority is what lets the client accept the server's certificate. It is
  // withdrawn at the end of the test, because another test counts on the same authority being
  // unknown.
  certificats.ApprouverAutorite(true);
  OptionsServeurSmtp o;
  o.Certificat = certificats.FichierCertificat;
  o.Cle = certificats.FichierCle;
  o.StartTls = true;
  // Login and password in one string, split at the colon; AvecMotDePasse below must give the
  // client the same pair.
  o.Auth = "jean@essai.fr:mot de passe secret";
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);

  // Neither clear text nor implicit TLS is asked for, which leaves STARTTLS: the session begins in
  // clear and is encrypted before the credentials go.
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), false, false);
  AvecMotDePasse(config, u"jean@essai.fr", u"mot de passe secret");
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"}),
                  CourrierEssai(u"m2", u"jean@essai.fr", {u"marie@essai.fr", u"luc@essai.fr"})};
  Envoyer(config, cb.get());

  EXPECT_TRUE(cb->Erreurs.empty()) << ToUtf8(cb->Erreurs.empty() ? u"" : cb->Erreurs[0]);
  EXPECT_EQ(cb->Succes, (std::vector<String>{u"m1", u"m2"}));
  EXPECT_TRUE(cb->Echecs.empty());
  const auto journal = serveur.Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_NE(journal[0].find("\"login\": \"jean@essai.fr\""), std::string::npos) << journal[0];
  // The mail was given marie then luc, yet luc comes first here: recipients are in sorted order,
  // not in the order of the mail.
  EXPECT_NE(journal[1].find("\"a\": [\"luc@essai.fr\", \"marie@essai.fr\"]"), std::string::npos) << journal[1];
  // The match stops after "TLS 1." so that the test holds whichever 1.x version the two sides
  // agree on.
  EXPECT_TRUE(cb->TraceContient("Info TLS : TLS 1.")) << cb->TraceComplete();
  EXPECT_TRUE(cb->TraceContient(">> STARTTLS<cr><lf>"));
  // The credentials are traced masked: neither their base64 nor the password shows.
  EXPECT_TRUE(cb->TraceContient(">> AUTH PLAIN ****<cr><lf>")) << cb->TraceComplete();
  EXPECT_FALSE(cb->TraceContient(Base64Texte(std::string("\0jean@essai.fr\0mot de passe secret", 35))));
  // The password is looked for in plain text as well, since a trace of the settings or of an error
  // could show it without any base64.
  EXPECT_FALSE(cb->TraceContient("mot de passe secret"));
  certificats.ApprouverAutorite(false);
}

TEST(ClientSmtpReel, LoginWithPipeliningLeavesInOneWriteAsDoesTheEnvelope) {
  CertificatsHttpEssai certificats;
  certificats.ApprouverAutorite(true);
  OptionsServeurSmtp o;
  o.Certificat = certificats.FichierCertificat;
  o.Cle = certificats.FichierCle;
  o.StartTls = true;
  o.Auth = "jean:secret";
  // With PLAIN withdrawn the client has to fall back on LOGIN, the method that normally asks for
  // login and password in two separate prompts.
  o.SansPlain = true;
  o.Pipelining = true;
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);

  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), false, false);
  AvecMotDePasse(config, u"jean", u"secret");
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"a@essai.fr", u"b@essai.fr", u"c@essai.fr"})};
  Envoyer(config, cb.get());

  EXPECT_TRUE(cb->Erreurs.empty()) << ToUtf8(cb->Erreurs.empty() ? u"" : cb->Erreurs[0]);
  EXPECT_EQ(cb->Succes, (std::vector<String>{u"m1"}));
  // The command and the two masked answers stand in one trace, so the client sent login and
  // password without waiting for the server's prompts. A trace shows each line end as the text
  // <cr><lf>, followed here by a real line break.
  EXPECT_TRUE(UneTraceContientTout(*cb, {">> AUTH LOGIN<cr><lf>\r\n****<cr><lf>\r\n****<cr><lf>"}))
      << cb->TraceComplete();
  // One MAIL FROM and three RCPT TO in the same trace: the whole envelope is a single write when
  // the server offers PIPELINING.
  EXPECT_TRUE(UneTraceContientTout(*cb, {">> MAIL FROM: <jean@essai.fr>", "RCPT TO: <a@essai.fr>",
                                         "RCPT TO: <b@essai.fr>", "RCPT TO: <c@essai.fr>"}))
      << cb->TraceComplete();
  // DATA waits for the envelope's replies.
  EXPECT_FALSE(UneTraceContientTout(*cb, {"RCPT TO: <c@essai.fr>", "DATA"}));
  ASSERT_EQ(serveur.Journal().size(), 1u);
  EXPECT_NE(serveur.Journal()[0].find("\"login\": \"jean\""), std::string::npos);
  certificats.ApprouverAutorite(false);
}

TEST(ClientSmtpReel, XOAuth2CarriesUserAndBearerTokenAsTheServerExpects) {
  CertificatsHttpEssai certificats;
  certificats.ApprouverAutorite(true);
  OptionsServeurSmtp o;
  o.Certificat = certificats.FichierCertificat;
  o.Cle = certificats.FichierCle;
  // Implicit TLS: encryption starts with the connection, without a STARTTLS command, and the third
  // argument of ConfigSmtpEssai below must say the same.
  o.Implicite = true;
  o.XOAuth2 = "jean@essai.fr:jeton-d-acces-42";
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);

  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), false, true);
  config.AvecAuthentification = true;
  config.GenreAuthentification = gasOAuth;
  config.Identifiant = TypeLoginChiffre::Create(u"jean@essai.fr");
  TypeConfigOAuthSmtp& oauth = config.ConfigOAuth;
  oauth.IdClient = TypeLoginChiffre::Create(u"client");
  oauth.PointTermAutorisation = u"https://auth.essai.fr/autoriser";
  oauth.PointTermJeton = u"https://auth.essai.fr/jeton";
  oauth.Etendue = u"smtp";
  // The access token is put in the settings directly, and it has to equal the part after the colon
  // in o.XOAuth2 for the server to accept it.
  oauth.AvecJetons = true;
  oauth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton-d-acces-42");
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"})};
  Envoyer(config, cb.get());

  EXPECT_TRUE(cb->Erreurs.empty()) << ToUtf8(cb->Erreurs.empty() ? u"" : cb->Erreurs[0]) << cb->TraceComplete();
  EXPECT_EQ(cb->Succes, (std::vector<String>{u"m1"}));
  ASSERT_EQ(serveur.Journal().size(), 1u);
  EXPECT_NE(serveur.Journal()[0].find("\"login\": \"jean@essai.fr\""), std::string::npos);
  // The mechanism's name stays readable in the trace while its argument is masked; the next check
  // makes sure that the token does not appear elsewhere either.
  EXPECT_TRUE(cb->TraceContient(">> AUTH XOAUTH2 ****<cr><lf>"));
  EXPECT_FALSE(cb->TraceContient("jeton-d-acces-42"));
  certificats.ApprouverAutorite(false);
}

TEST(ClientSmtpReel, AnUntrustedCertificateStopsTheSessionBeforeAnyCredential) {
  CertificatsHttpEssai certificats;  // its authority is not approved
  OptionsServeurSmtp o;
  o.Certificat = certificats.FichierCertificat;
  o.Cle = certificats.FichierCle;
  o.StartTls = true;
  o.Auth = "jean:secret";
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), false, false);
  AvecMotDePasse(config, u"jean", u"secret");
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"})};
  Envoyer(config, cb.get());
  EXPECT_FALSE(cb->Erreurs.empty());
  EXPECT_TRUE(cb->Succes.empty());
  ASSERT_EQ(cb->Echecs.size(), 1u);
  // The second member of a failure holds the server's reply to that mail. It is empty here because
  // the mail was never put to the server: it fails with the session, whose error is in Erreurs.
  EXPECT_TRUE(cb->Echecs[0].second.empty());
  // The server would offer AUTH once encrypted, but the session ends at the certificate. Not even
  // the word AUTH is traced, so no credential can have left.
  EXPECT_FALSE(cb->TraceContient("AUTH"));
  EXPECT_TRUE(serveur.Journal().empty());
}

// Contrary to a bad certificate, a server without STARTTLS does not stop the client at once: it
// goes on in clear up to the point where it would have to authenticate, and stops there. Only
// IgnorerStartTls, left unset here, lets credentials go in clear.
TEST(ClientSmtpReel, WithoutStartTlsCredentialsAreNotSentAndTheMailsFail) {
  OptionsServeurSmtp o;  // plain server: no STARTTLS, no AUTH offered without TLS
  o.Auth = "jean:secret";
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), false, false);
  AvecMotDePasse(config, u"jean", u"secret");
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"}),
                  CourrierEssai(u"m2", u"jean@essai.fr", {u"paul@essai.fr"})};
  Envoyer(config, cb.get());
  // The error belongs to the session and is reported once, whereas both mails are reported as
  // failed, so the owner of the mails learns the fate of each.
  ASSERT_EQ(cb->Erreurs.size(), 1u);
  EXPECT_EQ(cb->Erreurs[0], LoadResString(SAuthentificationSmtpSansChiffrement));
  EXPECT_EQ(cb->Echecs.size(), 2u);
  EXPECT_FALSE(cb->TraceContient(">> AUTH"));
  EXPECT_TRUE(serveur.Journal().empty());
}

TEST(ClientSmtpReel, DiscoveryFindsAuthenticationAndKindWithoutSendingAnything) {
  CertificatsHttpEssai certificats;
  certificats.ApprouverAutorite(true);
  OptionsServeurSmtp o;
  o.Certificat = certificats.FichierCertificat;
  o.Cle = certificats.FichierCle;
  o.StartTls = true;
  o.Auth = "jean:secret";
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), true, true);  // discovery keeps an odd port's choices
  config.SansChiffrement = false;
  config.TLSImplicite = false;
  // A deliberately wrong starting value: the final gasIdentifiantMotDePasse can then only come
  // from what the server announced.
  config.GenreAuthentification = gasOAuth;  // the server offers only PLAIN and LOGIN
  config.Confirmes = false;                 // discovery does not ask for complete settings
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  // Built here and not through Envoyer, because the settings found are read from the client after
  // the session, when the one in Envoyer would be gone.
  TClientSmtp client(config, cb.get(), true);
  client.EnvoyerTout();
  EXPECT_TRUE(cb->Erreurs.empty()) << ToUtf8(cb->Erreurs.empty() ? u"" : cb->Erreurs[0]);
  // This server offers AUTH only under TLS, so finding it shows that the client asked for the
  // capabilities again after the STARTTLS handshake and did not keep the first list.
  EXPECT_TRUE(client.ConfigSmtp().AvecAuthentification);
  EXPECT_EQ(client.ConfigSmtp().GenreAuthentification, gasIdentifiantMotDePasse);
  EXPECT_FALSE(client.ConfigSmtp().AccepterAnciennesVersionsTLS);
  // The method is deduced from the EHLO reply alone: discovery neither tries the credentials nor
  // opens an envelope.
  EXPECT_FALSE(cb->TraceContient(">> AUTH"));
  EXPECT_FALSE(cb->TraceContient("MAIL FROM"));
  certificats.ApprouverAutorite(false);
}

// ---------------------------------------------------------------------------
// Scripted server

TEST(ClientSmtpScripte, ProxyGreetingIgnoredAuthEqualsRecognisedPlainFormAndDotsDoubled) {
  // Each step gives the number of lines to read and then the reply to send; the one marked true
  // takes the message body. The steps here answer EHLO, AUTH, MAIL FROM, RCPT TO, DATA, the body
  // and QUIT. Two greetings come first, and the AUTH capability uses the form with an equals sign.
  ServeurSmtpScripte serveur("220 relais PROXY de l'entreprise\r\n" + kAccueilEsmtp,
                             {{1, "250-smtp.essai.fr\r\n250-AUTH=PLAIN LOGIN\r\n250 HELP\r\n"},
                              {1, "235 2.7.0 Authentification reussie\r\n"},
                              {1, "250 ok\r\n"},
                              {1, "250 ok\r\n"},
                              {1, "354 donnees\r\n"},
                              {1, "250 recu\r\n", true},
                              {1, "221 au revoir\r\n"}});
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), true, false);
  // The accented letters check the encoding: each takes two bytes in UTF-8, so the four letters of
  // the password travel as six bytes.
  AvecMotDePasse(config, u"jean", u"pâté");
  config.IgnorerStartTls = true;  // the user allows credentials in the clear
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"}, u".debut\r\nmilieu\r\n.point\r\n")};
  cb->AEnvoyer[0].Donnees = u".debut\r\nmilieu\r\n.point\r\n";
  Envoyer(config, cb.get());
  // What the server recorded is read only after this wait; otherwise its last lines could still be
  // on their way.
  serveur.Attendre();

  EXPECT_TRUE(cb->Erreurs.empty()) << ToUtf8(cb->Erreurs.empty() ? u"" : cb->Erreurs[0]);
  EXPECT_EQ(cb->Succes, (std::vector<String>{u"m1"}));
  const auto lignes = serveur.Lignes();
  ASSERT_GE(lignes.size(), 2u);
  // rfind with position 0 can match only at the start of the string, so it serves as a prefix
  // test. Had the client kept the proxy's greeting, which lacks ESMTP, this line would be HELO.
  EXPECT_EQ(lignes[0].rfind("EHLO ", 0), 0u) << lignes[0];  // the second greeting said ESMTP
  // PLAIN: base64 of NUL, login, NUL, password (UTF-8).
  ASSERT_EQ(lignes[1].rfind("AUTH PLAIN ", 0), 0u);
  // The first 11 characters are "AUTH PLAIN " and the last 2 are the line end, hence the size less
  // 13. The expected text has 12 bytes, its length being given because it starts with a NUL: 1 + 4
  // for jean + 1 + 6 for the password.
  EXPECT_EQ(DecoderBase64Texte(lignes[1].substr(11, lignes[1].size() - 13)), std::string("\0jean\0p\xC3\xA2t\xC3\xA9", 12));
  // A line of the body that starts with a dot gets a second one, since a lone dot ends the
  // message. So ".debut" and ".point" are doubled, "milieu" is unchanged, and the closing dot
  // stands alone.
  EXPECT_NE(serveur.Recu().find("DATA\r\n..debut\r\nmilieu\r\n..point\r\n.\r\n"), std::string::npos) << serveur.Recu();
  EXPECT_TRUE(serveur.ScriptTermine());
}

TEST(ClientSmtpScripte, EnvelopePipelinedAndTheMailAfterARefusedRecipientStartsWithRset) {
  // The replies to the first envelope are, in order: MAIL FROM accepted, a accepted, b refused in
  // two lines, c accepted. The client must count the two 550 lines as one reply, or it would pair
  // every later reply with the wrong command. The step with 2 lines is the envelope of m2.
  ServeurSmtpScripte serveur(kAccueilEsmtp,
                             {{1, "250-smtp.essai.fr\r\n250-PIPELINING\r\n250 HELP\r\n"},
                              // The envelope's four lines before any reply: a client that waited would time out.
                              {4, "250 ok\r\n250 ok\r\n550-Destinataire inconnu\r\n550 5.1.1 Refuse\r\n250 ok\r\n"},
                              {1, "250 remis a zero\r\n"},
                              {2, "250 ok\r\n250 ok\r\n"},
                              {1, "354 donnees\r\n"},
                              {1, "250 recu\r\n", true},
                              {1, "221 au revoir\r\n"}});
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), true, false, 3000);
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  // The recipients are given as c, a, b to show that the client sorts them; the refusal in third
  // place therefore falls on b.
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"c@essai.fr", u"a@essai.fr", u"b@essai.fr"}),
                  CourrierEssai(u"m2", u"jean@essai.fr", {u"d@essai.fr"})};
  Envoyer(config, cb.get());
  serveur.Attendre();

  EXPECT_TRUE(serveur.ScriptTermine());
  // A refused recipient concerns its mail only: it is no session error, and the session goes on
  // with m2.
  EXPECT_TRUE(cb->Erreurs.empty()) << ToUtf8(cb->Erreurs.empty() ? u"" : cb->Erreurs[0]);
  ASSERT_EQ(cb->Echecs.size(), 1u);
  EXPECT_EQ(cb->Echecs[0].first, u"m1");
  // Here the failure carries the server's reply, both lines and their line ends included, after
  // the client's own sentence.
  EXPECT_EQ(ToUtf8(cb->Echecs[0].second),
            "Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n550-Destinataire inconnu\r\n"
            "550 5.1.1 Refuse\r\n");
  EXPECT_EQ(cb->Succes, (std::vector<String>{u"m2"}));
  const auto lignes = serveur.Lignes();
  // Recipients sorted; RSET right after the refused mail's envelope.
  ASSERT_GE(lignes.size(), 6u);
  EXPECT_EQ(lignes[1], "MAIL FROM: <jean@essai.fr>\r\n");
  EXPECT_EQ(lignes[2], "RCPT TO: <a@essai.fr>\r\n");
  EXPECT_EQ(lignes[4], "RCPT TO: <c@essai.fr>\r\n");
  EXPECT_EQ(lignes[5], "RSET\r\n");
  EXPECT_TRUE(UneTraceContientTout(*cb, {">> MAIL FROM: <jean@essai.fr>", "RCPT TO: <a@essai.fr>",
                                         "RCPT TO: <b@essai.fr>", "RCPT TO: <c@essai.fr>"}));
}

TEST(ClientSmtpScripte, OAuthBearerCarriesLoginHostPortAndToken) {
  // The server offers both OAuth mechanisms, and the client is expected to choose OAUTHBEARER.
  // With no mail to send, the script goes straight from the authentication to QUIT.
  ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, "250-smtp.essai.fr\r\n250-AUTH OAUTHBEARER XOAUTH2\r\n250 HELP\r\n"},
                                             {1, "235 ok\r\n"},
                                             {1, "221 au revoir\r\n"}});
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), true, false);
  config.AvecAuthentification = true;
  config.GenreAuthentification = gasOAuth;
  config.IgnorerStartTls = true;
  config.Identifiant = TypeLoginChiffre::Create(u"jean@essai.fr");
  config.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client");
  config.ConfigOAuth.PointTermAutorisation = u"https://auth.essai.fr/autoriser";
  config.ConfigOAuth.PointTermJeton = u"https://auth.essai.fr/jeton";
  config.ConfigOAuth.Etendue = u"smtp";
  config.ConfigOAuth.AvecJetons = true;
  config.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton42");
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  Envoyer(config, cb.get());
  serveur.Attendre();
  const auto lignes = serveur.Lignes();
  ASSERT_GE(lignes.size(), 2u);
  ASSERT_EQ(lignes[1].rfind("AUTH OAUTHBEARER ", 0), 0u);
  // "AUTH OAUTHBEARER " takes 17 characters and the line end 2, hence the size less 19. The fields
  // are separated by the byte 0x01 and two of them end the message. The literal is cut before
  // "auth" because its "a" is a hexadecimal digit and would be read as part of the \x01 escape.
  EXPECT_EQ(DecoderBase64Texte(lignes[1].substr(17, lignes[1].size() - 19)),
            "n,a=jean@essai.fr,\x01host=127.0.0.1\x01port=" + std::to_string(serveur.Port()) +
                "\x01" "auth=Bearer jeton42\x01\x01");
  EXPECT_TRUE(cb->Erreurs.empty());
}

TEST(ClientSmtpScripte, AnUnsupportedMethodEndsTheSessionWithoutQuit) {
  // The server knows only PLAIN while the settings ask for OAuth. The script has no step after
  // EHLO, since the client is expected to send nothing more.
  ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, "250-smtp.essai.fr\r\n250-AUTH PLAIN\r\n250 HELP\r\n"}});
  TypeConfigSmtp config = ConfigSmtpEssai(serveur.Port(), true, false);
  config.AvecAuthentification = true;
  config.GenreAuthentification = gasOAuth;
  config.IgnorerStartTls = true;
  config.Identifiant = TypeLoginChiffre::Create(u"jean");
  config.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client");
  config.ConfigOAuth.PointTermAutorisation = u"https://a";
  config.ConfigOAuth.PointTermJeton = u"https://j";
  config.ConfigOAuth.Etendue = u"smtp";
  config.ConfigOAuth.AvecJetons = true;
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"})};
  Envoyer(config, cb.get());
  serveur.Attendre();
  // Only the first error is fixed by the test: it must be the cause, whatever the end of the
  // session may add after it.
  ASSERT_FALSE(cb->Erreurs.empty());
  EXPECT_EQ(cb->Erreurs[0], LoadResString(SMethodeAuthSmtpNonSupportee));
  ASSERT_EQ(cb->Echecs.size(), 1u);
  EXPECT_TRUE(cb->Echecs[0].second.empty());
  // Unlike a refused greeting or EHLO, after which QUIT is sent, this error leaves without a word
  // to the server.
  EXPECT_EQ(serveur.Recu().find("QUIT"), std::string::npos);
}

TEST(ClientSmtpScripte, RefusedGreetingOrEhloStillSaysQuitAndCancelsTheMails) {
  struct Cas {
    std::string accueil;
    std::vector<EtapeSmtp> etapes;
    std::string erreur;
  };
  // In the first case the only step answers QUIT, so an EHLO sent after the 554 would upset the
  // script. In the second, EHLO is refused in two lines and the next command must already be QUIT:
  // the client does not try HELO instead.
  const std::vector<Cas> cas = {
      {"554 pas de service ici\r\n", {{1, "221 au revoir\r\n"}}, "554 pas de service ici\r\n"},
      {kAccueilEsmtp, {{1, "500-Commande\r\n500 inconnue\r\n"}, {1, "221 au revoir\r\n"}}, "500-Commande\r\n500 inconnue\r\n"},
  };
  for (const auto& c : cas) {
    ServeurSmtpScripte serveur(c.accueil, c.etapes);
    RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
    cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"}),
                    CourrierEssai(u"m2", u"jean@essai.fr", {u"paul@essai.fr"})};
    Envoyer(ConfigSmtpEssai(serveur.Port(), true, false), cb.get());
    serveur.Attendre();
    ASSERT_EQ(cb->Erreurs.size(), 1u) << c.erreur;
    // The server's reply is quoted whole, both lines of it in the second case.
    EXPECT_EQ(ToUtf8(cb->Erreurs[0]),
              "Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n" + c.erreur);
    EXPECT_EQ(cb->Echecs.size(), 2u);
    EXPECT_TRUE(serveur.ScriptTermine()) << c.erreur;
    EXPECT_EQ(serveur.Lignes().back(), "QUIT\r\n");
  }
}

// A server that closes the connection before QUIT ends a session that did
// not happen, at its start or within the batch: that is said once and every
// mail not sent fails. A port nobody listens on is one connection error,
// without the reports of the stop that follows it.
TEST(ClientSmtpScripte, AConnectionClosedBeforeQuitOrRefusedIsOneErrorAndTheMailsFail) {
  struct Cas {
    const char* nom;
    bool serveur;  // false: a port nobody listens on
    std::string accueil;
    std::vector<EtapeSmtp> etapes;  // then the server closes
    std::string erreur;
  };
  const std::string fermee = "Le serveur SMTP a fermé la connexion avant la fin de l'échange.";
  // An empty reply means that the server reads the line, answers nothing and closes. The closures
  // thus fall before the greeting, after the STARTTLS command and after MAIL FROM. In the last
  // case 0x274D is 10061, the Windows Sockets code for a refused connection, followed by the
  // system's own text in French.
  const std::vector<Cas> cas = {
      {"fermée avant l'accueil", true, "", {}, fermee},
      {"fermée avant la réponse à STARTTLS", true, kAccueilEsmtp, {{1, "250-smtp.essai.fr\r\n250 STARTTLS\r\n"}, {1, ""}},
       fermee},
      {"fermée après MAIL FROM", true, kAccueilEsmtp, {{1, kEhloSimple}, {1, ""}}, fermee},
      {"port fermé", false, "", {}, "Erreur de connexion (0x0000274D) : Aucune connexion n'a pu être établie car "
                                    "l'ordinateur cible l'a expressément refusée"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::unique_ptr<ServeurSmtpScripte> serveur;
    // For the closed port the pointer stays null, and PortLibre supplies a port without a server
    // behind it.
    if (c.serveur) serveur = std::make_unique<ServeurSmtpScripte>(c.accueil, c.etapes);
    RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
    cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"}),
                    CourrierEssai(u"m2", u"jean@essai.fr", {u"paul@essai.fr"})};
    // STARTTLS asked for: a server that does not offer it is spoken to in clear.
    Envoyer(ConfigSmtpEssai(serveur ? serveur->Port() : PortLibre(), false, false), cb.get());
    ASSERT_EQ(cb->Erreurs.size(), 1u) << cb->TraceComplete();
    EXPECT_EQ(ToUtf8(cb->Erreurs[0]), c.erreur);
    // Both mails fail in each case, even when the closure comes in the envelope of m1 and m2 has
    // not been started.
    EXPECT_EQ(cb->Echecs.size(), 2u);
    EXPECT_TRUE(cb->Succes.empty());
  }
}

TEST(ClientSmtpScripte, HeloWithoutEsmtpAndAddressesOutsideAscii) {
  // No ESMTP in the greeting: HELO; no SMTPUTF8: the IDNA forms of both parts.
  ServeurSmtpScripte serveur("220 vieux serveur pret\r\n", {{1, "250 bonjour\r\n"},
                                                           {1, "250 ok\r\n"},
                                                           {1, "250 ok\r\n"},
                                                           {1, "354 donnees\r\n"},
                                                           {1, "250 recu\r\n", true},
                                                           {1, "221 au revoir\r\n"}});
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  // The capitals are part of the test: "André" and "Exémple" come out in lower case, each part
  // converted separately, as the RCPT line below shows.
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"André@Exémple.fr"})};
  Envoyer(ConfigSmtpEssai(serveur.Port(), true, false), cb.get());
  serveur.Attendre();
  const auto lignes = serveur.Lignes();
  ASSERT_GE(lignes.size(), 3u);
  EXPECT_EQ(lignes[0].rfind("HELO ", 0), 0u);
  EXPECT_EQ(lignes[2], "RCPT TO: <xn--andr-epa@xn--exmple-cva.fr>\r\n");
  // The conversion has to leave the mail deliverable: the session runs on to the reply that
  // accepts the body.
  EXPECT_EQ(cb->Succes, (std::vector<String>{u"m1"}));
}

TEST(ClientSmtpScripte, Smtputf8AddressesTravelInUtf8AndAnAddressWithoutAtIsRefused) {
  ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, "250-smtp.essai.fr\r\n250-SMTPUTF8\r\n250 HELP\r\n"},
                                             {1, "250 ok\r\n"},
                                             {1, "250 ok\r\n"},
                                             {1, "354 donnees\r\n"},
                                             {1, "250 recu\r\n", true},
                                             {1, "221 au revoir\r\n"}});
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"andré@exémple.fr"})};
  Envoyer(ConfigSmtpEssai(serveur.Port(), true, false), cb.get());
  serveur.Attendre();
  ASSERT_GE(serveur.Lignes().size(), 3u);
  // The address keeps its own letters here, é being the two bytes C3 A9, where a server without
  // SMTPUTF8 would have received the xn-- forms.
  EXPECT_EQ(serveur.Lignes()[2], "RCPT TO: <andr\xC3\xA9@ex\xC3\xA9mple.fr> SMTPUTF8\r\n");

  // Without SMTPUTF8 an address outside ASCII needs its "@".
  ServeurSmtpScripte sansUtf8(kAccueilEsmtp, {{1, kEhloSimple}});
  RefPtr<CallbackSmtpEssai> cb2 = New<CallbackSmtpEssai>();
  // The two parts are converted separately, so an address without "@" cannot be split. The plain
  // EHLO reply is what leads the client to that conversion.
  cb2->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"andré"})};
  Envoyer(ConfigSmtpEssai(sansUtf8.Port(), true, false), cb2.get());
  sansUtf8.Attendre();
  ASSERT_FALSE(cb2->Erreurs.empty());
  EXPECT_EQ(cb2->Erreurs[0], u"Adresse e-mail incorrecte \"andré\"");
  ASSERT_EQ(cb2->Echecs.size(), 1u);
}

TEST(ClientSmtpScripte, AddressesThatWouldBreakTheCommandLineAreRefused) {
  // Addresses are written between < and >. The first one would close the bracket and add a whole
  // RCPT command of its own, the second would cut the line, and the third would open a bracket
  // twice.
  for (const String& adresse : {String(u"a@b.fr>\r\nRCPT TO:<c@d.fr"), String(u"a@b.fr\n"), String(u"<a@b.fr")}) {
    ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, kEhloSimple}});
    RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
    cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {adresse})};
    Envoyer(ConfigSmtpEssai(serveur.Port(), true, false), cb.get());
    serveur.Attendre();
    ASSERT_FALSE(cb->Erreurs.empty());
    // The message quotes the address as it was given, line breaks included, so the user can
    // recognise the entry at fault.
    EXPECT_EQ(cb->Erreurs[0], u"Adresse e-mail incorrecte \"" + adresse + u"\"");
    // The refusal comes before the line is written: not even a part of the command reaches the
    // server.
    EXPECT_EQ(serveur.Recu().find("RCPT"), std::string::npos);
  }
}

TEST(ClientSmtpScripte, AMailWhoseOnlyRecipientHasNoAddressIsRefused) {
  ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, kEhloSimple}});
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  // Two recipients without an address: one empty, and one in copy that has only a name. The list
  // of recipients is therefore not empty, and the client must count usable addresses to see that
  // none is left.
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u""})};
  cb->AEnvoyer[0].Destinataires[gdeEnCopie].push_back(TypeNomEtAdresseEMail::Create(u"Sans adresse", u""));
  Envoyer(ConfigSmtpEssai(serveur.Port(), true, false), cb.get());
  serveur.Attendre();
  ASSERT_FALSE(cb->Erreurs.empty());
  EXPECT_EQ(cb->Erreurs[0], LoadResString(SCourrierSansDestinataire));
  // The check comes before the envelope is opened, so the server has no transaction to undo.
  EXPECT_EQ(serveur.Recu().find("MAIL FROM"), std::string::npos);
  ASSERT_EQ(cb->Echecs.size(), 1u);
}

TEST(ClientSmtpScripte, AServerThatStopsInTheMiddleOfAReplyMeetsTheTimeOut) {
  // The hyphen after 250 announces another line, which never comes. The last argument false keeps
  // the connection open, so the client meets its time-out, 700 here, and not the error of a closed
  // connection.
  ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, "250-smtp.essai.fr\r\n"}}, false);
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"})};
  Envoyer(ConfigSmtpEssai(serveur.Port(), true, false, 700), cb.get());
  ASSERT_EQ(cb->Erreurs.size(), 1u);
  EXPECT_EQ(cb->Erreurs[0], LoadResString(SDelaiAttenteServeurSmtpDepasse));
  ASSERT_EQ(cb->Echecs.size(), 1u);
  EXPECT_TRUE(cb->Echecs[0].second.empty());
}

TEST(ClientSmtpScripte, AfterQuitAServerThatKeepsTheConnectionIsLeftWithATraceOnly) {
  // The dialogue is complete up to the 221, but the last argument false leaves the connection open
  // when the client expects the server to close it.
  ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, kEhloSimple},
                                             {1, "250 ok\r\n"},
                                             {1, "250 ok\r\n"},
                                             {1, "354 donnees\r\n"},
                                             {1, "250 recu\r\n", true},
                                             {1, "221 au revoir\r\n"}},
                             false);
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"})};
  Envoyer(ConfigSmtpEssai(serveur.Port(), true, false), cb.get());
  // The same time-out is an error in the middle of a reply. After QUIT the mails have already been
  // settled, so it must change neither the errors nor the success of m1.
  EXPECT_TRUE(cb->Erreurs.empty());
  EXPECT_EQ(cb->Succes, (std::vector<String>{u"m1"}));
  EXPECT_TRUE(cb->TraceContient(ToUtf8(LoadResString(SDelaiAttenteServeurSmtpDepasse)))) << cb->TraceComplete();
}

TEST(ClientSmtpScripte, AnInterruptionIsReportedOnceAndTheSessionStillSaysQuit) {
  // The single step answers QUIT: the greeting is followed directly by the end of the session.
  ServeurSmtpScripte serveur(kAccueilEsmtp, {{1, "221 au revoir\r\n"}});
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"}),
                  CourrierEssai(u"m2", u"jean@essai.fr", {u"paul@essai.fr"})};
  TClientSmtp client(ConfigSmtpEssai(serveur.Port(), true, false), cb.get(), false);
  // The request is made before the session starts, so it has to be remembered until EnvoyerTout
  // can act on it. Its text comes back in brackets in the error.
  client.DemanderInterruption(u"arrêt demandé");
  client.EnvoyerTout();
  serveur.Attendre();
  ASSERT_EQ(cb->Erreurs.size(), 1u);
  EXPECT_EQ(cb->Erreurs[0], u"L'envoi de courriers électroniques a été interrompu (arrêt demandé)");
  ASSERT_EQ(cb->Echecs.size(), 2u);
  // The mails were not refused by the server, so they carry no reply; the reason for the stop is
  // in Erreurs only.
  EXPECT_TRUE(cb->Echecs[0].second.empty() && cb->Echecs[1].second.empty());
  EXPECT_EQ(serveur.Lignes(), (std::vector<std::string>{"QUIT\r\n"}));
}

TEST(ClientSmtpScripte, AnUnresolvableServerOrIncompleteSettingsRaiseAtCreation) {
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  TypeConfigSmtp incomplete = ConfigSmtpEssai(25, true, false);
  // Unconfirmed settings are refused when the client is to send; the last argument false matters,
  // since discovery accepts them.
  incomplete.Confirmes = false;
  EXPECT_THROW(TClientSmtp(incomplete, cb.get(), false), Exception);
  TypeConfigSmtp inconnu = ConfigSmtpEssai(25, true, false);
  // The domain .invalid is reserved and never resolves, so the name lookup fails on any machine.
  // No server is started: the error must come from the constructor, before any connection.
  inconnu.NomServeur = u"serveur.inexistant.invalid";
  try {
    TClientSmtp client(inconnu, cb.get(), false);
    // Reached only if the constructor did not throw. FAIL records the failure and returns, so the
    // catch below does not see it.
    FAIL();
  } catch (const Exception& e) {
    // Only the beginning is compared, which leaves the message free to end with details of the
    // failure.
    EXPECT_EQ(ToUtf8(e.Message()).rfind("Échec de la résolution DNS du nom \"serveur.inexistant.invalid\"", 0), 0u)
        << e.what();
  }
}
