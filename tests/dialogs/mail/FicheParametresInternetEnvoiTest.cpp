// The test mail of the workstation's settings form, by a click on its button:
// through a real SMTP server on loopback (the fixtures' aiosmtpd), and
// against a server that refuses the connection; an account whose OAuth
// access token has expired refreshed first (a local HTTPS token endpoint); the result shown under its text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "dialogs/mail/FicheParametresInternet.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/AttenteBloquante.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "platform/forms/Forms.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "tests/internet/CertificatsHttpEssai.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/internet/ServeursEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/BoitesNoteesEssai.h"

using namespace forms;

namespace {

// Holds what a click on the test button needs and records the message boxes it raises. Member
// order counts: attente and boites exist before the constructor body hands them out. The
// destructor body runs before the members are destroyed, so the recorder leaves the dictionary
// while boites still holds it.
struct EnvoiFicheEssai {
  RefPtr<TBoitesNoteesEssai> boites = New<TBoitesNoteesEssai>();
  nvtest::ApplicationMailEssai application;
  RefPtr<IAttente> attente{new TAttenteBloquante};
  RefPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire =
      New<TGestionnaireMethodeEnvoiEMail>(New<TInstanciateurConvertisseurStandard>().get(), nullptr);
  EnvoiFicheEssai() {
    gestionnaire->AjouterConstructeur(New<TConstructeurMethodeSmtpAsync>(attente.get()).get());
    // The dictionary is a singleton shared by the whole process, so the form reaches this recorder
    // without being given it. In a recorded pair, the tests read the detailed text in first and
    // the connection's outcome in second.
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(boites.get()));
  }
  ~EnvoiFicheEssai() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  // A copy would share the registration, and whichever object died first would remove the recorder
  // the other still relies on.
  EnvoiFicheEssai(const EnvoiFicheEssai&) = delete;
  EnvoiFicheEssai& operator=(const EnvoiFicheEssai&) = delete;

  RefPtr<ISessionsClientsHttp> sessions = RefPtr<ISessionsClientsHttp>(
      New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("sessions-fiche-mail").string()), u"Essai/1.0"));

  // The form over the settings, shown; the button clicked; the form handed back.
  std::unique_ptr<TFicheParametresInternet> Tester(const TypeParametresSmtp& AParametres) {
    // With no server service and no connected user passed, the form works with the workstation's
    // own account, the one under test.
    auto fiche = std::make_unique<TFicheParametresInternet>(nullptr, sessions.get(), nullptr, nullptr,
                                                            application.Information.get(), nullptr, attente.get(),
                                                            false, nullptr, false, true);
    fiche->ChargerParametres(AParametres);
    fiche->SetGestionnaireMethodeEnvoi(gestionnaire.get());
    fiche->SetPosition(poDesigned);
    fiche->Show();
    essai_forms::Pomper();
    // The tests read the boxes as soon as Tester returns, with no wait of their own, so any token
    // refresh and the sending must be over when this click returns.
    essai_forms::Cliquer(fiche->BtnTesterSmtp, 10, 10);
    EXPECT_EQ(fiche->ModalResult(), mrNone) << "le test laisse la fiche ouverte";
    return fiche;
  }
};

}  // namespace

TEST(FicheParametresInternetEnvoi, LeCourrierDeTestArriveAuServeurSmtp) {
  nvtest::ServeurSmtpEssai serveur({});
  ASSERT_GT(serveur.Port(), 0);
  EnvoiFicheEssai essai;
  essai.Tester(nvtest::ParametresMailEssai(serveur.Port(), u"Jean Dupont", u"jean@essai.fr"));
  // An ASSERT, because the next lines index Boites[0] and would read past the end of an empty
  // list.
  ASSERT_EQ(essai.boites->Boites.size(), 1u);
  EXPECT_EQ(essai.boites->Boites[0].second,
            u"La connexion avec le serveur SMTP a pu être établie à partir de ce poste.");
  EXPECT_EQ(ToUtf8(essai.boites->Boites[0].first), "Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé.");
  // The box gives the client's view; the messages kept by the server show that one mail really
  // arrived, with its body and the address.
  const std::vector<std::string> messages = serveur.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("<p>Ceci est un test.</p>"), std::string::npos);
  EXPECT_NE(messages[0].find("jean@essai.fr"), std::string::npos);
}

TEST(FicheParametresInternetEnvoi, UnServeurQuiRefuseDonneLEchec) {
  // The greeting itself is a 554 instead of the usual 220, so the session is refused before any
  // mail command.
  nvtest::ServeurSmtpScripte serveur("554 5.3.2 Service indisponible\r\n", {});
  EnvoiFicheEssai essai;
  essai.Tester(nvtest::ParametresMailEssai(serveur.Port(), u"Jean Dupont", u"jean@essai.fr"));
  ASSERT_EQ(essai.boites->Boites.size(), 1u);
  EXPECT_EQ(essai.boites->Boites[0].second, u"La connexion avec le serveur SMTP a échoué");
  // The detailed text is only required to exist; its wording is not fixed here.
  EXPECT_FALSE(essai.boites->Boites[0].first.empty());
}

namespace {

// Settings with OAuth whose access token expired long ago.
TypeParametresSmtp ParametresOAuthExpires(int APort, StringView APointTerm, StringView AJetonActualisation) {
  TypeParametresSmtp p = nvtest::ParametresMailEssai(APort, u"Jean Dupont", u"jean@essai.fr");
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"jean@essai.fr");
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  // A reference into p, so the OAuth values written below end up in the returned settings.
  TypeConfigOAuthSmtp& o = p.ConfigSmtp.ConfigOAuth;
  o.Scenario = soaCodeGrant;
  o.IdClient = TypeLoginChiffre::Create(u"client-1");
  o.SecretClient = TypeMotDePasseChiffre::Create(u"secret-1");
  o.PointTermAutorisation = u"https://127.0.0.1/autoriser";
  o.PointTermJeton = String(APointTerm);
  o.Etendue = u"smtp";
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre::Create(u"ancien-acces");
  o.JetonActualisation = TypeMotDePasseChiffre::Create(AJetonActualisation);
  // Together with AvecJetons and the tokens above, this expiry makes JetonsOAuthAMettreAJour()
  // answer true, which the refresh test asserts before it clicks.
  o.ExpirationJetonAcces = 1;
  // Called last, once the login, secret and token fields are all filled in.
  p.ConfigSmtp.InitialiserValeursChiffrees();
  return p;
}

}  // namespace

TEST(FicheParametresInternetEnvoi, DesJetonsExpiresSontActualisesAvantLeCourrier) {
  nvtest::CertificatsHttpEssai certificats;
  // The token endpoint presents a certificate made for the tests, so its authority is approved
  // before the form contacts it; the end of the test withdraws the approval.
  certificats.ApprouverAutorite(true);
  nvtest::ServeurHttpEssai jetons{certificats.FichierCertificat, certificats.FichierCle};
  nvtest::ServeurSmtpEssai smtp({});
  EnvoiFicheEssai essai;
  const String pointTerm = u"https://127.0.0.1:" + IntToStr(jetons.Port()) + u"/jeton";
  const TypeParametresSmtp p = ParametresOAuthExpires(smtp.Port(), pointTerm, u"tourne");
  // Checks the starting point: with tokens still valid there would be nothing to refresh, and the
  // boxes below would not prove anything about it.
  ASSERT_TRUE(p.ConfigSmtp.JetonsOAuthAMettreAJour());
  auto fiche = essai.Tester(p);
  // Box 0 announces the refresh and box 1 gives the outcome of the sending, so at least two are
  // needed before indexing them.
  ASSERT_GE(essai.boites->Boites.size(), 2u);
  EXPECT_EQ(essai.boites->Boites[0].first, u"Les jetons OAuth pour l'envoi des e-mails ont été actualisés.");
  // Then the test's own result, whatever the server made of the token.
  EXPECT_TRUE(essai.boites->Boites[1].second == u"La connexion avec le serveur SMTP a échoué" ||
              essai.boites->Boites[1].second ==
                  u"La connexion avec le serveur SMTP a pu être établie à partir de ce poste.");
  // A single request: the tokens obtained once serve for the sending too.
  EXPECT_EQ(jetons.Requetes().size(), 1u);
  // The new tokens stay in the edited account, and are handed back on OK.
  EXPECT_EQ(fiche->ConfigSmtp().ConfigOAuth.JetonAcces.GetValeur().substr(0, 6), u"acces-");
  EXPECT_FALSE(fiche->ConfigSmtp().JetonsOAuthAMettreAJour());
  // Comparing six characters is enough to tell the tokens apart: the old one, "ancien-acces",
  // starts with "ancien", the new one with "acces-".
  EXPECT_EQ(fiche->GetParametresSmtp().ConfigSmtp.ConfigOAuth.JetonAcces.GetValeur().substr(0, 6), u"acces-");
  certificats.ApprouverAutorite(false);
}

TEST(FicheParametresInternetEnvoi, UneActualisationRefuseeArreteLeTest) {
  // This SMTP server is able to receive, so an empty message list at the end means the sending was
  // not attempted, not that it failed.
  nvtest::ServeurSmtpEssai smtp({});
  // Built without certificate files, unlike the HTTPS endpoint of the previous test, so that it
  // listens in plain HTTP.
  nvtest::ServeurHttpEssai clair;
  EnvoiFicheEssai essai;
  // A token endpoint in plain HTTP is never called: the refresh fails.
  const String pointTerm = u"http://127.0.0.1:" + IntToStr(clair.Port()) + u"/jeton";
  essai.Tester(ParametresOAuthExpires(smtp.Port(), pointTerm, u"tourne"));
  // Exactly one box: the failed refresh is reported and no SMTP result follows it.
  ASSERT_EQ(essai.boites->Boites.size(), 1u);
  EXPECT_EQ(essai.boites->Boites[0].first, u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué.");
  EXPECT_TRUE(clair.Requetes().empty());
  EXPECT_TRUE(smtp.Messages().empty());
}
