// The batch of outgoing HTML mails: boundaries and Message-IDs of its mails,
// mails of a subclass, the refusals of EnvoyerTout (re-entrance, incomplete
// parameters, nothing to send, the protection), a batch sent whole to the
// real SMTP server, and the test mail of the SMTP settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "communication/network/ParametresReseau.h"
#include "foundation/system/AttenteBloquante.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/sending/EnvoiCourriersHtml.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "internet/sending/ImplProtectionEnvoi.h"
#include "internet/sending/TestParametresSMTP.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"

using namespace nvtest;

namespace {

// Runs batches of mails through the real sending chain against a small SMTP server started by the
// test, then compares what the server recorded with what the batch promised. EnvoiEssai turns SMTP
// settings into the method, converter and optional protection that EnvoyerTout needs, and Adresser
// fills the mails. ProgressionEssai and FinEnvoiEssai are handed to a batch and keep what it
// reports, so the tests read their fields once EnvoyerTout has returned. CourrierDeService is a
// mail class that the batch has to build itself from a class descriptor. EnteteMessage reads
// single header values back from the raw text the server received.
class CourrierDeService : public TCourrierHtml {
  NV_CLASSE(CourrierDeService, TCourrierHtml);

 public:
  explicit CourrierDeService(StringView ASeparateur) : TCourrierHtml(ASeparateur) {
    AjouterEntetePersonnalise(u"X-Service: oui");
  }
};

// The progress of a sending as a screen would show it.
class ProgressionEssai : public TAvecInterfaces<TObjetInterfacable, IProgression> {
 public:
  ProgressionEssai() : TAvecInterfaces(true) {}
  bool EstInterrompue() override { return false; }
  void NettoyerInterruption() override {}
  void SetTitre(const String&) override {}
  void SetTexteInfo(const String&) override {}
  int32_t GetValeur() override { return Valeur; }
  void SetValeur(int32_t AValeur) override { Valeur = AValeur; }
  int32_t GetValeurMin() override { return 0; }
  void SetValeurMin(int32_t) override {}
  int32_t GetValeurMax() override { return Max; }
  void SetValeurMax(int32_t AValeurMax) override { Max = AValeurMax; }
  // Adds to the same field that SetValeur overwrites, so two steps of 1 starting from 0 leave 2.
  void Avancer(int32_t APas) override { Valeur += APas; }
  TNVPatienceOptions GetOptions() override { return {}; }
  void SetOptions(TNVPatienceOptions) override {}
  bool EstAffichee() override { return false; }
  TRectEcran GetScreenRect() override { return {}; }
  void Afficher() override {}
  void Masquer() override {}
  // Max starts at -1, so a later value of 2 can only have come from SetValeurMax.
  int32_t Valeur = 0, Max = -1;
};

// The end of a sending; it tries to send the batch again from there.
class FinEnvoiEssai : public TAvecInterfaces<TObjetInterfacable, ICallbackEMail> {
 public:
  FinEnvoiEssai() : TAvecInterfaces(true) {}
  // The result is stored before the second attempt, so it is kept whatever that attempt does.
  // MessageLeve turns the exception of the refused call into text; otherwise it would escape
  // through the sending that is calling back.
  void SurFinEnvoi(const RefPtr<IResultat>& AResultat, const String&) override {
    Resultat = AResultat;
    if (Relance) Reentrance = MessageLeve([&] { Relance(); });
  }
  RefPtr<IResultat> Resultat;
  // Left empty, no second attempt is made. A function set here runs during the sending, so
  // whatever it captures by reference must live until then.
  std::function<void()> Relance;
  String Reentrance;
};

// The e-mail parameters of the console: the asynchronous SMTP method, the
// standard converter and, when asked, the refusing protection.
struct EnvoiEssai {
  // Without protection the manager gets a null instanciator and later creates no protection, which
  // does not prevent a sending. The instanciators are temporaries that end with this
  // initialisation, so the manager has to hold its own references to them.
  explicit EnvoiEssai(bool avecProtection = false)
      : Gestionnaire(New<TGestionnaireMethodeEnvoiEMail>(
            New<TInstanciateurConvertisseurStandard>().get(),
            avecProtection ? New<TInstanciateurProtectionEnvoi>().get() : nullptr)) {
    Gestionnaire->AjouterConstructeur(New<TConstructeurMethodeSmtpAsync>(Attente.get()).get());
  }
  // Builds all three parts from the same settings on each call, so the sender account in p also
  // decides whether a protection is created.
  TypeParametresEmail Parametres(const TypeParametresSmtp& p) {
    TypeParametresEmail e;
    e.MethodeEnvoiEMail = Gestionnaire->CreerMethodeEnvoi(p);
    e.ConvertisseurEMail = Gestionnaire->CreerConvertisseur(p);
    e.ProtectionEnvoi = Gestionnaire->CreerProtectionEnvoi(p);
    return e;
  }
  // Declared before Gestionnaire so that it exists first and is released last: the constructor
  // registered in the manager is given this object.
  RefPtr<IAttente> Attente{new TAttenteBloquante};
  RefPtr<TGestionnaireMethodeEnvoiEMail> Gestionnaire;
};

void Adresser(TCourrierHtml* c, StringView a, StringView objet) {
  c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", a), gdeDirect);
  c->SetObjet(objet);
  c->SetContenuHtml(u"<html><body><p>Bonjour</p></body></html>");
}

// The name is matched with its exact letter case, and the first match wins. An absent header gives
// an empty string, and a folded one gives its first line only.
std::string EnteteMessage(const std::string& message, const std::string& nom) {
  // The added line feed lets a header on the very first line match the same pattern as the others.
  const std::string t = "\n" + message;
  size_t debut = t.find("\n" + nom + ": ");
  if (debut == std::string::npos) return "";
  // Skips the line feed, the name, the colon and the space. For "Date: Mon" the match is at 0 and
  // the value starts at 4 + 3 = 7.
  debut += nom.size() + 3;
  const size_t fin = t.find_first_of("\r\n", debut);
  // If no line end follows, fin is npos and the length becomes huge; substr then stops at the end
  // of the text.
  return t.substr(debut, fin - debut);
}

}  // namespace

TEST(EnvoiCourriersHtml, BoundariesMessageIdsAndMailerOfTheMailsOfABatch) {
  // The second argument is the mailer name; left empty, the mailer falls back to the first
  // argument, as checked below.
  TEnvoiCourriersHtml envoi(u"Suite de gestion Norvane", u"", false);
  const String p = envoi.PartieVariable();
  // The length is checked first because all_of would also accept an empty string.
  ASSERT_EQ(p.size(), 17u);
  EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }));
  String hote = GetNomHoteComplet();
  // The Message-ID must stay ASCII, so the expected host name gets one question mark for each
  // UTF-16 unit above 0x7F.
  for (char16_t& c : hote)
    if (c > 0x7F) c = u'?';
  // Spaces of the name become underscores in the suffix, while the mailer name keeps them.
  EXPECT_EQ(envoi.SuffixeMessageId(), u".Suite_de_gestion_Norvane@" + hote);
  EXPECT_EQ(envoi.NomMailer(), u"Suite de gestion Norvane");

  TCourrierHtml* m0 = envoi.AjouterCourrierHtml();
  TCourrierHtml* m1 = envoi.AjouterCourrierDeClasse(TClasseCourrierHtml::De<CourrierDeService>());
  EXPECT_EQ(envoi.NombreCourriersHtml(), 2);
  // The number at the end is the mail's position in the batch, counted across both ways of adding
  // one: 0 here, 1 for the subclass mail. Boundary and Message-ID share the same variable part.
  EXPECT_EQ(m0->Separateur(), u"NouvelleSection" + p + u"0");
  EXPECT_EQ(m1->Separateur(), u"NouvelleSection" + p + u"1");
  EXPECT_EQ(m0->Identifiant(), p + u"0.Suite_de_gestion_Norvane@" + hote);
  EXPECT_EQ(m1->Identifiant(), p + u"1.Suite_de_gestion_Norvane@" + hote);
  // The subclass constructor receives only the separator, so the mailer has to reach the mail from
  // the batch by another way.
  EXPECT_EQ(m1->NomMailer(), u"Suite de gestion Norvane");
  // The class asked for: its constructor ran.
  ASSERT_NE(dynamic_cast<CourrierDeService*>(m1), nullptr);
  EXPECT_EQ(TClasseCourrierHtml::De<CourrierDeService>().Classe()->Nom(), ClasseDe<CourrierDeService>()->Nom());

  // The application's names: the product for the Message-ID, its name and version as mailer.
  ApplicationMailEssai application;
  std::unique_ptr<TEnvoiCourriersHtml> standard = TEnvoiCourriersHtml::CreateStd(application.Information.get(), true);
  EXPECT_EQ(standard->NomMailer(), application.Information->LibelleApplication(4, {}));
  String produit = application.Information->GetNomProduit();
  std::replace(produit.begin(), produit.end(), u' ', u'_');
  EXPECT_EQ(standard->SuffixeMessageId(), u"." + produit + u"@" + hote);
}

TEST(EnvoiCourriersHtml, RefusalsOfEnvoyerTout) {
  // One server serves all the blocks below, so the single check of its journal at the end covers
  // every refusal.
  ServeurSmtpEssai serveur({});
  ASSERT_GT(serveur.Port(), 0);
  EnvoiEssai essai;
  const TypeParametresSmtp parametres = ParametresMailEssai(serveur.Port());

  {  // Incomplete parameters: an error result; the batch is not spent.
    TEnvoiCourriersHtml envoi(u"Norvane", u"", false);
    Adresser(envoi.AjouterCourrierHtml(), u"paul@essai.fr", u"Un");
    // The second round must give the same error result. Had the first call spent the batch, this
    // one would throw the re-entrance error instead.
    for (int i = 0; i < 2; ++i) {
      RefPtr<IResultat> r = envoi.EnvoyerTout(TypeParametresEmail{}, false, nullptr, false, nullptr);
      ASSERT_TRUE(r);
      EXPECT_TRUE(r->EstErreur());
      EXPECT_EQ(r->GetMessage(), u"Les paramètres d'envoi des e-mails sont incomplets.");
    }
    EXPECT_EQ(envoi.NombreCourriersHtml(), 1);
  }
  {  // Nothing to send: an error result, and from then on the batch is spent.
    TEnvoiCourriersHtml envoi(u"Norvane", u"", false);
    RefPtr<IResultat> r = envoi.EnvoyerTout(essai.Parametres(parametres), false, nullptr, false, nullptr);
    EXPECT_EQ(r->GetMessage(), u"Il n'y a aucun courrier électronique à envoyer.");
    EXPECT_TRUE(r->EstErreur());
    // Same object and equivalent parameters, yet now an exception rather than a result: a batch
    // that got past the parameter check cannot be used again.
    AttendreErreur<Exception>([&] { envoi.EnvoyerTout(essai.Parametres(parametres), false, nullptr, false, nullptr); },
                              u"Erreur interne (réentrance)");
  }
  {  // An empty batch for a test goes to the method.
    TEnvoiCourriersHtml envoi(u"Norvane", u"", false);
    // The second argument marks a test and lifts the refusal of an empty batch; the report then
    // counts 0 mails.
    RefPtr<IResultat> r = envoi.EnvoyerTout(essai.Parametres(parametres), true, nullptr, false, nullptr);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->EstErreur());
    EXPECT_EQ(ToUtf8(r->GetMessage()), "Envoi d'e-mails : 0\r\n\r\nL'envoi s'est bien déroulé.");
  }
  {  // An internal account: the refusing protection stops a batch with one outside address.
    EnvoiEssai protege(true);
    // The sender must be an internal account: for an outside one on an ordinary workstation the
    // instanciator gives no protection, and the batch would be sent.
    const TypeParametresSmtp interne = ParametresMailEssai(serveur.Port(), u"Jean", u"jean@norvane.fr");
    TEnvoiCourriersHtml envoi(u"Norvane", u"", false);
    Adresser(envoi.AjouterCourrierHtml(), u"paul@norvane.fr", u"Un");
    TCourrierHtml* deux = envoi.AjouterCourrierHtml();
    Adresser(deux, u"paul@norvane.fr", u"Deux");
    // The outside address is a blind copy on the second mail, so the refusal shows that the check
    // goes past the first mail and past the direct recipients.
    deux->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"zoe@ailleurs.fr"), gdeEnCopieCachee);
    RefPtr<IResultat> r = envoi.EnvoyerTout(protege.Parametres(interne), false, nullptr, false, nullptr);
    EXPECT_TRUE(r->EstErreur());
    EXPECT_EQ(r->GetMessage(), u"L'envoi de courriers électroniques à des adresses hors Norvane a été annulé.");
  }
  // The first mail of the protected batch had only an internal recipient; it would appear here if
  // the batch were sent in part.
  EXPECT_TRUE(serveur.Journal().empty());  // nothing left
}

TEST(EnvoiCourriersHtml, ABatchSentWholeToTheServerWithItsProgressAndOneDate) {
  OptionsServeurSmtp o;
  o.Pipelining = true;
  ServeurSmtpEssai serveur(o);
  ASSERT_GT(serveur.Port(), 0);
  EnvoiEssai essai;
  const TypeParametresSmtp parametres = ParametresMailEssai(serveur.Port());

  TEnvoiCourriersHtml envoi(u"Norvane", u"Norvane 2024.0.5.0", false);
  Adresser(envoi.AjouterCourrierHtml(), u"paul@essai.fr", u"Premier");
  Adresser(envoi.AjouterCourrierHtml(), u"marie@essai.fr", u"Second");
  // Read before the sending, because the batch no longer holds its mails afterwards.
  const String id0 = envoi.CourrierHtml(0)->Identifiant();
  RefPtr<ProgressionEssai> progression = New<ProgressionEssai>();
  envoi.SetProgression(progression.get());
  RefPtr<FinEnvoiEssai> fin = New<FinEnvoiEssai>();
  const TypeParametresEmail email = essai.Parametres(parametres);
  // Captures the batch and its parameters by reference; both outlive the outer call. The inner
  // call passes no callback, so it cannot start a further attempt.
  fin->Relance = [&] { envoi.EnvoyerTout(email, false, nullptr, false, nullptr); };
  RefPtr<IResultat> r = envoi.EnvoyerTout(email, false, nullptr, true, fin.get());

  ASSERT_TRUE(r);
  EXPECT_EQ(ToUtf8(r->GetMessage()), "Envoi d'e-mails : 2\r\n\r\nL'envoi s'est bien déroulé.");
  // Compares pointers: the callback received the very object that EnvoyerTout returns.
  EXPECT_EQ(fin->Resultat.get(), r.get());
  // A call made while the batch is being sent is refused.
  EXPECT_EQ(fin->Reentrance, u"Erreur interne (réentrance)");
  // A completed sending empties the batch, unlike the refusal for incomplete parameters, which
  // keeps its mails.
  EXPECT_EQ(envoi.NombreCourriersHtml(), 0);
  // The maximum is the number of mails, each accepted mail one step.
  EXPECT_EQ(progression->Max, 2);
  EXPECT_EQ(progression->Valeur, 2);

  std::vector<std::string> messages = serveur.Messages();
  ASSERT_EQ(messages.size(), 2u);
  // Sorted by subject so that the checks do not depend on the order in which the server recorded
  // the mails; "Premier" comes before "Second".
  std::sort(messages.begin(), messages.end(), [](const std::string& a, const std::string& b) {
    return EnteteMessage(a, "Subject") < EnteteMessage(b, "Subject");
  });
  EXPECT_EQ(EnteteMessage(messages[0], "Subject"), "Premier");
  EXPECT_EQ(EnteteMessage(messages[0], "Date"), EnteteMessage(messages[1], "Date"));
  EXPECT_EQ(EnteteMessage(messages[0], "From"), "\"Jean Dupont\" <jean@essai.fr>");
  // The header is the mail's identifier between angle brackets.
  EXPECT_EQ(EnteteMessage(messages[0], "Message-ID"), "<" + ToUtf8(id0) + ">");
  EXPECT_EQ(EnteteMessage(messages[1], "X-Mailer"), "Norvane 2024.0.5.0");
  // The name is looked up in capitals because the search is case-sensitive and the mail writes it
  // that way.
  EXPECT_EQ(EnteteMessage(messages[1], "TO"), "marie@essai.fr");
}

TEST(TestParametresSMTP, TheTestMailReachesTheAccountsOwnAddressWithTheWorkstationInLowerCase) {
  ServeurSmtpEssai serveur({});
  ASSERT_GT(serveur.Port(), 0);
  ApplicationMailEssai application;
  EnvoiEssai essai;

  // Settings being edited: neither the identity nor the account is confirmed yet.
  TypeParametresSmtp parametres = ParametresMailEssai(serveur.Port(), u"Jean Dupont", u"jean@essai.fr");
  // This is a copy, so clearing its flag changes nothing in the settings until it is added back.
  TypeInfoExpediteurSmtp identite = parametres.GetInfoExpediteur();
  identite.Confirmes = false;
  parametres.ComptesExpediteur.AjouterInfoExpediteur(identite);
  parametres.ConfigSmtp.Confirmes = false;
  // Makes sure the settings really count as incomplete, so that the later success shows Tester can
  // work with unconfirmed ones.
  ASSERT_TRUE(parametres.ParametresIncomplets());

  TTestParametresSMTP test(application.Information.get());
  test.SetParametresSmtp(parametres);
  // Without a manager nothing can be built: an error result, not an exception.
  RefPtr<IResultat> sansGestionnaire = test.Tester(nullptr);
  EXPECT_EQ(sansGestionnaire->GetMessage(), u"Les paramètres d'envoi des e-mails sont incomplets.");

  // The manager belongs to essai, declared before test and so destroyed after it. It has no
  // protection instanciator, so no address check takes part.
  test.SetGestionnaireMethodeEnvoiEMail(essai.Gestionnaire.get());
  RefPtr<IResultat> r = test.Tester(nullptr);
  ASSERT_TRUE(r);
  EXPECT_EQ(ToUtf8(r->GetMessage()), "Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé.");
  // The caller's settings are left as they were.
  EXPECT_FALSE(test.ParametresSmtp().ConfigSmtp.Confirmes);

  const std::vector<std::string> journal = serveur.Journal();
  // Exactly one entry also shows that the attempt without a manager sent nothing.
  ASSERT_EQ(journal.size(), 1u);
  // The closing bracket straight after the address rules out a second direct recipient.
  EXPECT_NE(journal[0].find("\"a\": [\"jean@essai.fr\"]"), std::string::npos) << journal[0];
  const std::vector<std::string> messages = serveur.Messages();
  ASSERT_EQ(messages.size(), 1u);
  // The subject names the host in lower case and the application label, and the same text is
  // expected again as the title of the HTML page.
  const std::string objet = "Test d'envoi d'e-mail (" + ToUtf8(LowerCase(GetNomHoteComplet())) + ", " +
                            ToUtf8(application.Information->LibelleApplication(4, {})) + ")";
  EXPECT_EQ(EnteteMessage(messages[0], "Subject"), objet);
  // Here the recipient carries the account's display name, so the address is written in its quoted
  // form.
  EXPECT_EQ(EnteteMessage(messages[0], "TO"), "\"Jean Dupont\" <jean@essai.fr>");
  EXPECT_NE(messages[0].find("<p>Ceci est un test.</p>"), std::string::npos);
  EXPECT_NE(messages[0].find("<title>" + objet + "</title>"), std::string::npos);

  // A server that does not answer: an error result.
  test.SetParametresSmtp(ParametresMailEssai(PortLibre()));
  // Only the settings were replaced; the same object and manager serve again, so a test can be
  // repeated after an earlier success.
  RefPtr<IResultat> echec = test.Tester(nullptr);
  ASSERT_TRUE(echec);
  EXPECT_TRUE(echec->EstErreur());
}
