// The sending result's text, and the asynchronous SMTP method: the client in
// its own thread against the real server, reports replayed in the calling
// thread, a real HTML mail arriving whole in the server's mailbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "foundation/diagnostics/Traces.h"
#include "foundation/system/AttenteBloquante.h"
#include "internet/mail/CourrierHtml.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "serialisation/documents/CodageBase64.h"
#include "tests/internet/CallbackSmtpEssai.h"
#include "tests/internet/CertificatsHttpEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"

using namespace nvtest;

namespace {

// Drives the sending of mails from the settings to a test server's mailbox, with an SMTP client
// running in its own thread. The client's reports cross back through a wait object and are
// replayed in the thread that asked for the sending, which is what the callbacks here record and
// check. One test feeds the result object by hand to fix its wording; the others talk to real or
// scripted servers on a local port. This builder gives unencrypted settings with one confirmed
// sender, and the TLS test changes them afterwards.
TypeParametresSmtp ParametresEssai(int port) {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  p.ConfigSmtp = ConfigSmtpEssai(port, true, false, 5000);
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  identite.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Jean", u"jean@essai.fr");
  identite.Confirmes = true;
  p.ComptesExpediteur.AjouterInfoExpediteur(identite);
  return p;
}

// Records the end of a sending and the thread it was told in.
class CallbackEMailEssai : public TAvecInterfaces<TObjetInterfacable, ICallbackEMail> {
 public:
  CallbackEMailEssai() : TAvecInterfaces(true) {}
  void SurFinEnvoi(const RefPtr<IResultat>& AResultat, const String& ATrace) override {
    Resultat = AResultat;
    Trace = ATrace;
    // Kept so that a test can compare it with its own thread: the end of a sending must be told to
    // the caller in the caller's thread.
    Thread = std::this_thread::get_id();
  }
  RefPtr<IResultat> Resultat;
  String Trace;
  std::thread::id Thread;
};

}  // namespace

TEST(ResultatEnvoiCourriersHtml, TextsOfSuccessesFailuresAndCopies) {
  const TypeCourrierSmtp m1 = CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"});
  TypeCourrierSmtp m2 = CourrierEssai(u"m2", u"jean@essai.fr", {u"marie@essai.fr"});
  // A hidden recipient is still named in the failure report, which is meant for the sender and not
  // for the other recipients.
  m2.Destinataires[gdeEnCopieCachee].push_back(TypeNomEtAdresseEMail::Create(u"Luc", u"luc@essai.fr"));
  // This complement is added to the end of the failure text, so "refus" becomes "refus (courrier
  // de Marie)" in the details.
  m2.ComplErreur = u" (courrier de Marie)";

  {  // 3 mails, 1 refused with a multi-line reply
    RefPtr<TResultatEnvoiCourriersHtml> r = New<TResultatEnvoiCourriersHtml>();
    // The callback is called by hand, with no client and no mail to fetch. Only the counting and
    // the wording of the result are under test.
    RefPtr<TCallBackClientSmtpEnvoiCourriersHtml> cb = New<TCallBackClientSmtpEnvoiCourriersHtml>(
        TypeCourriersSmtp{}, r.get(), nullptr, nullptr);
    cb->TraiterSuccesCourrierEnvoye(m1);
    cb->TraiterEchecCourrierEnvoye(u"Echec :\r\n550-a\r\n550 b\r\n", m1);
    cb->TraiterSuccesCourrierEnvoye(m1);
    EXPECT_EQ(ToUtf8(r->GetMessage()),
              "Envoi d'e-mails : 3\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/3\r\n"
              "Le destinataire concerné est paul@essai.fr.");
    EXPECT_TRUE(r->EstErreur());
    // Successes are counted but add no detail; only the refusal does. Its text keeps the line
    // breaks of the server's reply.
    ASSERT_EQ(r->NombreResultats(), 1);
    EXPECT_EQ(r->GetResultats()[0]->GetMessage(), u"Echec :\r\n550-a\r\n550 b\r\n");
  }
  {  // 4 mails accepted, copies kept
    RefPtr<TResultatEnvoiCourriersHtml> r = New<TResultatEnvoiCourriersHtml>();
    // When copies are kept, half of the accepted mails are copies to the sender: 4 mails count 2
    // copies, 2 mails count 1, and the wording follows the number.
    r->SetConserverUneCopie(true);
    for (int i = 0; i < 4; ++i) r->AjouterSucces();
    EXPECT_EQ(ToUtf8(r->GetMessage()),
              "Envoi d'e-mails : 4 (dont 2 copies pour conservation)\r\n\r\nL'envoi s'est bien déroulé.");
    EXPECT_FALSE(r->EstErreur());
    // A new result is needed because the successes add up in the object.
    r = New<TResultatEnvoiCourriersHtml>();
    r->SetConserverUneCopie(true);
    r->AjouterSucces();
    r->AjouterSucces();
    EXPECT_EQ(ToUtf8(r->GetMessage()),
              "Envoi d'e-mails : 2 (dont 1 copie pour conservation)\r\n\r\nL'envoi s'est bien déroulé.");
  }
  {  // a cancelled mail fails without a text; a recipient failed twice is listed once
    RefPtr<TResultatEnvoiCourriersHtml> r = New<TResultatEnvoiCourriersHtml>();
    RefPtr<TCallBackClientSmtpEnvoiCourriersHtml> cb = New<TCallBackClientSmtpEnvoiCourriersHtml>(
        TypeCourriersSmtp{}, r.get(), nullptr, nullptr);
    cb->TraiterEchecCourrierEnvoye(u"", m2);
    cb->TraiterEchecCourrierEnvoye(u"refus", m2);
    EXPECT_EQ(r->GetNombreEchecs(), 2);
    // The same mail failed twice, so its recipients would appear twice without the removal of
    // duplicates. The list is sorted by character, and the quote before Luc comes ahead of the
    // letter "m".
    EXPECT_EQ(r->GetDestinatairesEnEchec(), (std::vector<String>{u"\"Luc\" <luc@essai.fr>", u"marie@essai.fr"}));
    EXPECT_EQ(ToUtf8(r->GetMessage()),
              "Envoi d'e-mails : 2\r\n\r\nDes e-mails n'ont pas pu être envoyés : 2/2\r\n"
              "Les destinataires concernés sont :\r\n\t\"Luc\" <luc@essai.fr>\r\n\tmarie@essai.fr");
    // Both failures are in the count, but the one with an empty text gives no detail line.
    ASSERT_EQ(r->NombreResultats(), 1);  // only the failure with a text
    EXPECT_EQ(r->GetResultats()[0]->GetMessage(), u"refus (courrier de Marie)");
  }
}

TEST(MethodeSmtpAsync, ThreeMailsOneRefusedReportedInTheCallingThreadInOrder) {
  OptionsServeurSmtp o;
  // The server refuses this one recipient, so the middle mail fails while the mails before and
  // after it must still go through the same sending.
  o.Refuses = {"refuse@essai.fr"};
  o.Pipelining = true;
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);

  RefPtr<IAttente> attente(new TAttenteBloquante);
  RefPtr<TConstructeurMethodeSmtpAsync> constructeur = New<TConstructeurMethodeSmtpAsync>(attente.get());
  const TypeParametresSmtp parametres = ParametresEssai(serveur.Port());
  ASSERT_TRUE(constructeur->EstApplicable(parametres));
  RefPtr<IMethodeEnvoiEMail> methode = constructeur->Construire(parametres);
  ASSERT_TRUE(methode->ParametresComplets());
  EXPECT_TRUE(methode->GetExpediteurImpose().Adresse.empty());
  TCustomTraceur traceur(u"");
  // The tracer is handed over by address, so it has to stay alive for as long as the method may
  // write to it.
  methode->SetTraceur(&traceur);

  const TypeCourriersSmtp courriers = {CourrierEssai(u"m1", u"jean@essai.fr", {u"paul@essai.fr"}),
                                       CourrierEssai(u"m2", u"jean@essai.fr", {u"refuse@essai.fr"}),
                                       CourrierEssai(u"m3", u"jean@essai.fr", {u"marie@essai.fr"})};
  RefPtr<CallbackEMailEssai> fin = New<CallbackEMailEssai>();
  RefPtr<IResultat> resultat;
  // The call waits for the client's thread to finish: the result is filled and the callback has
  // been called when it returns, which is why both can be read straight away.
  methode->Envoyer(resultat, courriers, fin.get(), false);

  ASSERT_TRUE(resultat);
  EXPECT_EQ(ToUtf8(resultat->GetMessage()),
            "Envoi d'e-mails : 3\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/3\r\n"
            "Le destinataire concerné est refuse@essai.fr.");
  ASSERT_EQ(resultat->NombreResultats(), 1);
  // Both lines of the server's reply must be in the detail, not only the last one with the final
  // code.
  EXPECT_NE(ToUtf8(resultat->GetResultats()[0]->GetMessage()).find("550-Destinataire refuse par le serveur d'essai\r\n"
                                                                   "550 5.1.1 Boite aux lettres inconnue"),
            std::string::npos);
  // The callback receives the very object given back to the caller, not an equal copy.
  EXPECT_EQ(fin->Resultat.get(), resultat.get());
  EXPECT_EQ(fin->Thread, std::this_thread::get_id());
  // The server logs the messages it accepted, so the refused one is absent and two remain.
  EXPECT_EQ(serveur.Journal().size(), 2u);
}

TEST(MethodeSmtpAsync, EveryReportReachesTheCallerInTheClientsOrder) {
  // The replies are served in order: greeting answer, first sender, a refused recipient, one 250
  // for the command after the refusal, then sender, recipient, data, content and goodbye for the
  // second mail. Any change in the client's dialogue shifts the replies and breaks the test.
  ServeurSmtpScripte serveur("220 smtp.essai.fr ESMTP\r\n", {{1, "250-smtp.essai.fr\r\n250 HELP\r\n"},
                                                            {1, "250 ok\r\n"},
                                                            {1, "550 non\r\n"},
                                                            {1, "250 ok\r\n"},
                                                            {1, "250 ok\r\n"},
                                                            {1, "250 ok\r\n"},
                                                            {1, "354 donnees\r\n"},
                                                            {1, "250 recu\r\n", true},
                                                            {1, "221 au revoir\r\n"}});
  const TypeParametresSmtp parametres = ParametresEssai(serveur.Port());
  RefPtr<IAttente> attente(new TAttenteBloquante);
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"a@essai.fr"}),
                  CourrierEssai(u"m2", u"jean@essai.fr", {u"b@essai.fr"})};
  // The same client run in the calling thread gives the reference order.
  std::vector<String> attendus;
  {
    // A second server with the same script, so both runs meet exactly the same replies.
    ServeurSmtpScripte reference("220 smtp.essai.fr ESMTP\r\n", {{1, "250-smtp.essai.fr\r\n250 HELP\r\n"},
                                                                {1, "250 ok\r\n"},
                                                                {1, "550 non\r\n"},
                                                                {1, "250 ok\r\n"},
                                                                {1, "250 ok\r\n"},
                                                                {1, "250 ok\r\n"},
                                                                {1, "354 donnees\r\n"},
                                                                {1, "250 recu\r\n", true},
                                                                {1, "221 au revoir\r\n"}});
    RefPtr<CallbackSmtpEssai> direct = New<CallbackSmtpEssai>();
    direct->AEnvoyer = cb->AEnvoyer;
    TClientSmtp client(ParametresEssai(reference.Port()).ConfigSmtp, direct.get(), false);
    client.EnvoyerTout();
    // Traces are left out of the comparison, which covers only what happens to the mails and any
    // errors. One trace is checked separately at the end.
    for (const auto& e : direct->Evenements)
      if (e.rfind(u"trace:", 0) != 0) attendus.push_back(e);
  }

  RefPtr<TMethodeSmtpAsync> methode = New<TMethodeSmtpAsync>(parametres, attente.get());
  // Stands between the method and the recording callback to note the thread of every call,
  // whatever its kind, before passing it on.
  struct Proxy : TAvecInterfaces<TObjetInterfacable, ICallBackClientSmtp> {
    Proxy() : TAvecInterfaces(true) {}
    // A plain pointer without ownership: the recording callback lives in the test and must outlive
    // the sending.
    CallbackSmtpEssai* cible = nullptr;
    std::thread::id thread;
    bool autreThread = false;
    // Once a call has come from another thread the flag stays set, so a single stray call among
    // many is still seen at the end.
    void Noter() { autreThread = autreThread || std::this_thread::get_id() != thread; }
    // The comma runs the thread check before the call is passed on, here and in the methods below.
    void RecupererCourriers(TypeCourriersSmtp& c) override { Noter(), cible->RecupererCourriers(c); }
    void TraiterTrace(const String& t) override { Noter(), cible->TraiterTrace(t); }
    void TraiterErreur(const String& e) override { Noter(), cible->TraiterErreur(e); }
    void TraiterEchecCourrierEnvoye(const String& e, const TypeCourrierSmtp& c) override {
      Noter(), cible->TraiterEchecCourrierEnvoye(e, c);
    }
    void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& c) override { Noter(), cible->TraiterSuccesCourrierEnvoye(c); }
  };
  RefPtr<Proxy> proxy = New<Proxy>();
  proxy->cible = cb.get();
  proxy->thread = std::this_thread::get_id();
  methode->EnvoyerCourriers(proxy.get());

  EXPECT_FALSE(proxy->autreThread);
  std::vector<String> obtenus;
  for (const auto& e : cb->Evenements)
    if (e.rfind(u"trace:", 0) != 0) obtenus.push_back(e);
  EXPECT_EQ(obtenus, attendus);
  // The expected events are also spelled out, because two runs that both recorded nothing would
  // compare equal.
  EXPECT_EQ(obtenus, (std::vector<String>{u"echec:m1", u"succes:m2"}));
  EXPECT_TRUE(cb->TraceContient(">> QUIT<cr><lf>"));  // the traces posted just before the end are there too
}

TEST(MethodeSmtpAsync, AnApplicationEndingDuringTheWaitStopsTheThreadOnce) {
  // A server slow to answer the envelope: the application ends meanwhile.
  ServeurSmtpScripte serveur("220 smtp.essai.fr ESMTP\r\n", {{1, "250-smtp.essai.fr\r\n250 HELP\r\n"},
                                                            {1, "250 ok\r\n", false, 1500},
                                                            {1, "221 au revoir\r\n"}});
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TThreadClientSmtp thread(RefPtr<IReveilThread>(attente.get()), ParametresEssai(serveur.Port()).ConfigSmtp);
  RefPtr<CallbackSmtpEssai> cb = New<CallbackSmtpEssai>();
  cb->AEnvoyer = {CourrierEssai(u"m1", u"jean@essai.fr", {u"a@essai.fr"})};
  thread.Approvisionner(cb.get());
  thread.Start();
  // The condition is what the waiting loop evaluates in the calling thread. Calling it by hand
  // lets the test choose the exact moment at which the application ends.
  RefPtr<TConditionAttenteThreadClientSmtp> condition = New<TConditionAttenteThreadClientSmtp>(&thread, cb.get());
  // Wait until the envelope left, then ask as an ending application does.
  while (!cb->TraceContient(">> MAIL FROM")) {
    // The first argument says whether the application is ending. Each call also replays the
    // waiting reports, which is how the trace sought by the loop reaches the callback.
    ASSERT_FALSE(condition->EstRemplie(false, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The first call with the ending flag only asks the thread to stop. The thread is still held by
  // the slow reply, so the condition is not met yet and has to be evaluated again until it is.
  EXPECT_FALSE(condition->EstRemplie(true, true));
  EXPECT_TRUE(thread.InterruptionDemandee());
  while (!condition->EstRemplie(true, true)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(cb->Erreurs.empty());
  EXPECT_EQ(cb->Erreurs[0], u"L'envoi de courriers électroniques a été interrompu (Arrêt de l'application en cours...)");
  // The loop above repeats the ending flag at every turn, yet the interruption must be reported a
  // single time.
  EXPECT_EQ(std::count(cb->Erreurs.begin(), cb->Erreurs.end(), cb->Erreurs[0]), 1);
  ASSERT_EQ(cb->Echecs.size(), 1u);
  // The mail that was cut short counts as a failure with an empty text, the case the result treats
  // as cancelled and gives no detail for.
  EXPECT_TRUE(cb->Echecs[0].second.empty());
  // The server must have finished before its received lines are read, or the last one could be
  // missing.
  serveur.Attendre();
  const auto lignes = serveur.Lignes();
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[1], "MAIL FROM: <jean@essai.fr>\r\n");
  // After the late reply the client names no recipient and goes straight to QUIT, so the session
  // is closed properly even when interrupted.
  EXPECT_EQ(lignes[2], "QUIT\r\n");
}

TEST(MethodeSmtpAsync, ARealHtmlMailArrivesWholeInTheMailbox) {
  CertificatsHttpEssai certificats;
  // The test authority has to be approved before the client connects, or the server's certificate
  // would not be accepted. The approval is withdrawn on the last line.
  certificats.ApprouverAutorite(true);
  OptionsServeurSmtp o;
  o.Certificat = certificats.FichierCertificat;
  o.Cle = certificats.FichierCle;
  o.StartTls = true;
  o.Auth = "jean@essai.fr:secret";
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);

  TypeParametresSmtp parametres = ParametresEssai(serveur.Port());
  // The shared settings are unencrypted; this puts encryption back so that the session goes
  // through STARTTLS before the login.
  parametres.ConfigSmtp.SansChiffrement = false;
  AvecMotDePasse(parametres.ConfigSmtp, u"jean@essai.fr", u"secret");

  TCourrierHtml courrier(u"NouvelleSection202401151200000000");
  courrier.SetObjet(u"Réunion de l'équipe pédagogique");
  courrier.SetNomMailer(u"Norvane Console");
  courrier.SetIdentifiant(u"202401151200000000.Norvane@poste.essai.fr");
  // The second line starts with a dot on purpose. SMTP doubles such a dot in transit and the
  // receiver removes it, so the message arrives intact only if both sides do their part.
  courrier.SetContenuHtml(u"<html><body><p>Bonjour à tous,</p>\r\n.<p>Rendez-vous à 10 h.</p>" +
                          TCourrierHtml::FinHTML());
  std::vector<uint8_t> piece(5000);
  // The shift mixed into the product keeps the bytes from simply repeating every 256, so a block
  // lost or moved would show. The 5000 bytes make 6668 base64 characters, 88 lines.
  for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<uint8_t>((i * 131) ^ (i >> 3));
  courrier.AjouterPieceJointe(piece, u"ordre du jour.pdf");
  courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Paul Martin", u"paul@essai.fr"), gdeDirect);
  courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"cache@essai.fr"), gdeEnCopieCachee);
  // The date is set before the text is built, since it is one of the headers written by
  // EntetesEtContenu.
  courrier.Finaliser(TCourrierHtml::GetDateRfc822());
  const TypeInfoExpediteurSmtp expediteur = parametres.GetInfoExpediteur();
  // The text is built once and used both for sending and for the comparison at the end, so the two
  // cannot differ by their date.
  const String texte = courrier.EntetesEtContenu(expediteur);
  // The envelope takes its recipients from the mail object and not from the headers. That is how
  // the hidden recipient is served without being named in the text.
  const TypeCourriersSmtp courriers = {TypeCourrierSmtp::Create(courrier.Identifiant(), expediteur.NomEtAdresse,
                                                                courrier.Destinataires(), courrier.Objet(),
                                                                courrier.AvecAttachement(), texte, u"")};

  RefPtr<IAttente> attente(new TAttenteBloquante);
  RefPtr<IMethodeEnvoiEMail> methode = New<TMethodeSmtpAsync>(parametres, attente.get());
  RefPtr<IResultat> resultat;
  // No callback is given this time: the result alone must be enough to know how the sending ended.
  methode->Envoyer(resultat, courriers, nullptr, true);
  ASSERT_TRUE(resultat);
  EXPECT_FALSE(resultat->EstErreur()) << ToUtf8(TexteResultatAvecDetails(resultat.get(), false));
  EXPECT_EQ(ToUtf8(resultat->GetMessage()), "Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé.");

  const auto messages = serveur.Messages();
  ASSERT_EQ(messages.size(), 1u);
  // The message arrived byte for byte as written, dot-stuffing undone.
  EXPECT_EQ(messages[0], ToUtf8(texte));
  EXPECT_NE(messages[0].find("Subject: =?utf-8?Q?R=C3=A9union=20de=20l=27=C3=A9quipe=20p=C3=A9dagogique?=\r\n"),
            std::string::npos);
  // The line feed stands directly before a single dot, so the doubled dot has been undone. The
  // accented letter of the body travels as an entity.
  EXPECT_NE(messages[0].find("\r\n.<p>Rendez-vous &agrave; 10 h.</p>"), std::string::npos);
  EXPECT_EQ(messages[0].find("cache@essai.fr"), std::string::npos);
  // The attachment decodes back to its bytes.
  const std::string marque = "filename=\"ordre_du_jour.pdf\"\r\n\r\n";
  const size_t debut = messages[0].find(marque);
  ASSERT_NE(debut, std::string::npos);
  // Base64 lines are separated by one line break and contain no hyphen, so the first blank line
  // followed by two hyphens is the end of the attachment.
  const size_t fin = messages[0].find("\r\n\r\n--", debut + marque.size());
  ASSERT_NE(fin, std::string::npos);
  // The extracted text still has its line breaks every 76 characters, and the decoder has to skip
  // them to give back the 5000 bytes.
  EXPECT_EQ(DecoderBase64(FromUtf8(messages[0].substr(debut + marque.size(), fin - debut - marque.size()))), piece);
  const auto journal = serveur.Journal();
  ASSERT_EQ(journal.size(), 1u);
  // The hidden recipient, absent from the message itself, must be in the envelope the server
  // logged. The addresses come sorted, so "cache" precedes "paul".
  EXPECT_NE(journal[0].find("\"a\": [\"cache@essai.fr\", \"paul@essai.fr\"]"), std::string::npos) << journal[0];
  certificats.ApprouverAutorite(false);
}
