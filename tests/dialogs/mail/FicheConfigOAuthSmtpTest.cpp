// "Configuration OAuth" shown offscreen: the predefined applications by
// server and login, the scenario switches, the controls read back, and the
// token refresh against the test token endpoint on a loopback port.
#include <gtest/gtest.h>

#include <memory>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/mail/FicheConfigOAuthSmtp.h"
#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "foundation/system/AttenteBloquante.h"
#include "foundation/texts/Horloges.h"
#include "platform/system/Registry.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/mail/JetonsOAuthEssai.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Settings with OAuth authentication chosen but the OAuth part itself left at its defaults, so
// each test fills in what it needs. The login may be empty, which one test uses to hide the
// sending test.
TypeParametresSmtp ParametresOAuthEssai(StringView AServeur, StringView ALogin) {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  identite.NomEtAdresse.Nom = u"Jean Dupont";
  identite.NomEtAdresse.Adresse = u"jean@essai.fr";
  identite.Confirmes = true;
  p.ComptesExpediteur.AjouterInfoExpediteur(identite);
  p.ConfigSmtp.NomServeur = String(AServeur);
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(ALogin);
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  p.InitialiserValeursChiffrees();
  return p;
}

// Keeps the dialog together with what it uses. The wait object and the session are declared before
// it, and members are destroyed in reverse order, so both outlive the dialog.
struct FicheOAuthEssai {
  RefPtr<IAttente> attente{new TAttenteBloquante};
  std::unique_ptr<TSessionClientsHttp> session = essai_oauth::SessionSansProxy();
  std::unique_ptr<TFicheConfigOAuthSmtp> fiche;
  // The default gateway is a loopback address, so a test that says nothing about it cannot reach a
  // real one. Tests that watch the requests pass the address of their own gateway.
  FicheOAuthEssai(const TypeParametresSmtp& p, bool choixScenario, StringView passerelle = u"http://127.0.0.1:9") {
    fiche = std::make_unique<TFicheConfigOAuthSmtp>(nullptr, nullptr, session.get(), attente.get(), p, passerelle,
                                                    choixScenario, nullptr);
    fiche->Show();
    essai_forms::Pomper();
  }
  // Closes the dialog even when a failed ASSERT leaves the test early; the body runs before any
  // member is destroyed.
  ~FicheOAuthEssai() { fiche->Close(); }
};

// Clicks near the left edge at half height, where radio buttons and check boxes draw their mark,
// whatever the height of the control. Pending events are then handled, so the caller can read the
// new state at once.
void CliquerOAuth(TControl* c) {
  essai_forms::Cliquer(c, 6, c->Height() / 2);
  essai_forms::Pomper();
}

}  // namespace

TEST(FicheConfigOAuthSmtp, UneConfigurationVideHorsOffice365MontreLeCodeGrantSansPointsEtAvecPkce) {
  FicheOAuthEssai f(ParametresOAuthEssai(u"smtp.essai.fr", u"jean@essai.fr"), true);
  TFicheConfigOAuthSmtp* o = f.fiche.get();
  EXPECT_EQ(o->Caption(), u"Configuration OAuth");
  // With no predefined application for either scenario, the dialog has to open on the user's own
  // one, with empty fields.
  EXPECT_FALSE(o->AppPredefinie(soaCodeGrant));
  EXPECT_FALSE(o->AppPredefinie(soaDeviceGrant));
  EXPECT_TRUE(o->rbCodeGrant->Checked());
  EXPECT_EQ(o->Scenario(), soaCodeGrant);
  EXPECT_TRUE(o->cbPkce->Checked());
  EXPECT_TRUE(o->cbPkce->Visible());
  for (TNVEdit* e : {o->edPointTermAutorisation, o->edPointTermPeripherique, o->edPointTermJeton, o->edEtendue,
                     o->edIdClient})
    EXPECT_TRUE(e->Text().empty());
  // The user's own application, without a way back to a predefined one.
  EXPECT_TRUE(o->gbAppPerso->Visible());
  EXPECT_FALSE(o->gbAppNorvane->Visible());
  EXPECT_FALSE(o->btnVersAppNorvane->Visible());
  EXPECT_TRUE(o->pnPointTermAutorisation->Visible());
  EXPECT_FALSE(o->pnPointTermPeripherique->Visible());
  EXPECT_EQ(o->lbInfoJetons->Caption(), u"Il n'y a pas de jeton OAuth pour l'instant");
  EXPECT_FALSE(o->btnActualiserJetons->Enabled());

  // Device grant: its endpoint instead of the authorization one, no PKCE.
  CliquerOAuth(o->rbDeviceGrant);
  EXPECT_EQ(o->Scenario(), soaDeviceGrant);
  EXPECT_FALSE(o->pnPointTermAutorisation->Visible());
  EXPECT_TRUE(o->pnPointTermPeripherique->Visible());
  EXPECT_FALSE(o->cbPkce->Visible());
  // Visibility alone is not enough: the panel that has just appeared must also take its place
  // above the token endpoint.
  EXPECT_LT(o->pnPointTermPeripherique->Top(), o->pnPointTermJeton->Top());

  // What is typed is what is read, the identifier compared with regard to case.
  o->edIdClient->SetText(u"MonAppli");
  o->edPointTermPeripherique->SetText(u"https://id.essai.fr/device");
  o->edPointTermJeton->SetText(u"https://id.essai.fr/token");
  // Built from the controls as they stand, without saving or closing the dialog first.
  const TypeConfigOAuthSmtp c = o->GetConfigOAuth();
  EXPECT_EQ(c.Scenario, soaDeviceGrant);
  EXPECT_EQ(c.IdClient.GetValeur(), u"MonAppli");
  TypeLoginChiffre minuscules;
  minuscules.SetValeur(u"monappli");
  // "MonAppli" and "monappli" differ only in case. Default comparison options are set on this
  // side, so the two have to count as different.
  minuscules.FModeComparaison = TCompareOptions{};
  EXPECT_FALSE(c.IdClient.MemeValeurQue(minuscules));
  EXPECT_EQ(c.PointTermPeripherique, u"https://id.essai.fr/device");
  EXPECT_FALSE(c.AvecJetons);
}

// A predefined identifier left in the settings of another server is dropped together with its
// secret, while the token endpoint, which belongs to the user, is kept.
TEST(FicheConfigOAuthSmtp, LIdentifiantPredefiniNeVautPasHorsOffice365) {
  TypeParametresSmtp p = ParametresOAuthEssai(u"smtp.essai.fr", u"jean@essai.fr");
  p.ConfigSmtp.ConfigOAuth.IdClient = TypeLoginChiffre::Create(IdClientOAuthNorvane());
  p.ConfigSmtp.ConfigOAuth.SecretClient = TypeMotDePasseChiffre::Create(u"s");
  p.ConfigSmtp.ConfigOAuth.PointTermJeton = u"https://id.essai.fr/token";
  FicheOAuthEssai f(p, false);
  EXPECT_TRUE(f.fiche->edIdClient->Text().empty());
  EXPECT_TRUE(f.fiche->edSecretClient->Text().empty());
  EXPECT_EQ(f.fiche->edPointTermJeton->Text(), u"https://id.essai.fr/token");
  // Without the scenario choice, the group is hidden.
  EXPECT_FALSE(f.fiche->gbScenario->Visible());
}

TEST(FicheConfigOAuthSmtp, Office365ProposeLesApplicationsPredefinies) {
  {
    // An ordinary login: the product's own application, for both scenarios.
    FicheOAuthEssai f(ParametresOAuthEssai(u"SMTP.office365.com", u"jean@entreprise.fr"), true);
    TFicheConfigOAuthSmtp* o = f.fiche.get();
    EXPECT_TRUE(o->AppPredefinie(soaCodeGrant));
    EXPECT_TRUE(o->AppPredefinie(soaDeviceGrant));
    EXPECT_TRUE(o->UtiliserAppPredefinie());
    EXPECT_TRUE(o->gbAppNorvane->Visible());
    EXPECT_FALSE(o->gbAppPerso->Visible());
    EXPECT_EQ(o->lbAppNorvane->Caption(), u"- Application prédéfinie enregistrée par Norvane -");
    EXPECT_TRUE(o->cbPkce->Checked());
    // Only the path is searched for, which is enough to tell the "common" endpoints expected for
    // this login from the "organizations" ones expected in the second block.
    EXPECT_NE(o->edPointTermAutorisation->Text().find(u"/common/oauth2/v2.0/authorize"), String::npos);
    EXPECT_NE(o->edEtendue->Text().find(u"/SMTP.Send offline_access"), String::npos);
    CliquerOAuth(o->rbDeviceGrant);
    EXPECT_TRUE(o->UtiliserAppPredefinie());
    EXPECT_NE(o->edPointTermPeripherique->Text().find(u"/common/oauth2/v2.0/devicecode"), String::npos);
    // Changing scenario keeps the predefined application, so the identifier read back is still the
    // built-in one.
    const TypeConfigOAuthSmtp c = o->GetConfigOAuth();
    EXPECT_EQ(c.IdClient.GetValeur(), IdClientOAuthNorvane());

    // The user's own application, then back.
    CliquerOAuth(o->btnVersAppPerso);
    EXPECT_FALSE(o->UtiliserAppPredefinie());
    EXPECT_TRUE(o->gbAppPerso->Visible());
    // The way back is offered because a predefined application exists for this scenario; in the
    // second block, where the device grant has none, the button stays hidden.
    EXPECT_TRUE(o->btnVersAppNorvane->Visible());
    CliquerOAuth(o->btnVersAppNorvane);
    EXPECT_TRUE(o->UtiliserAppPredefinie());
  }
  {
    // A login of the ministry: its application, for the code grant only; the
    // device grant falls back to the user's own identifier.
    FicheOAuthEssai f(ParametresOAuthEssai(u"smtp.office365.com", u"marie.rossi@istruzione.it"), true);
    TFicheConfigOAuthSmtp* o = f.fiche.get();
    EXPECT_TRUE(o->AppPredefinie(soaCodeGrant));
    EXPECT_FALSE(o->AppPredefinie(soaDeviceGrant));
    EXPECT_TRUE(o->UtiliserAppPredefinie());
    EXPECT_NE(o->edPointTermAutorisation->Text().find(u"/organizations/oauth2/v2.0/authorize"), String::npos);
    CliquerOAuth(o->rbDeviceGrant);
    EXPECT_FALSE(o->UtiliserAppPredefinie());
    EXPECT_TRUE(o->gbAppPerso->Visible());
    EXPECT_FALSE(o->btnVersAppNorvane->Visible());
  }
}

// The built-in identifiers, secret and gateway text are settings: a text value
// under the OAuth key replaces each; an empty one or another type does not.
TEST(FicheConfigOAuthSmtp, LesValeursIntegreesSontDesReglages) {
  // The built-in values are read before anything is written, to serve as the reference for the
  // ignored settings and for the return to normal at the end.
  const String idNorvane = IdClientOAuthNorvane();
  const String idMinistere = IdClientOAuthMinistere();
  const String controle = CalculerControlePasserelle(u"https://a/b", u"state=x");
  // Reads the secret through a dialog opened with a login of the ministry. Each call opens a new
  // dialog, so it picks up the settings in force at that moment.
  const auto secretMinistere = [] {
    FicheOAuthEssai f(ParametresOAuthEssai(u"smtp.office365.com", u"marie.rossi@istruzione.it"), true);
    return f.fiche->GetConfigOAuth().SecretClient.GetValeur();
  };
  const String secret = secretMinistere();
  // An empty reference would make the comparison at the end of the test say nothing.
  EXPECT_FALSE(secret.empty());

  // Each write is asserted: if one failed silently, the checks below would still find the built-in
  // values and pass without having tested anything.
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"IdClientNorvane", u""), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"IdClientMinistere", 7), ERROR_SUCCESS);
  EXPECT_EQ(IdClientOAuthNorvane(), idNorvane);
  EXPECT_EQ(IdClientOAuthMinistere(), idMinistere);

  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"IdClientNorvane", u"id-norvane-local"), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"IdClientMinistere", u"id-ministere-local"),
            ERROR_SUCCESS);
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"SecretClientMinistere", u"secret-local"),
            ERROR_SUCCESS);
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"TextePasserelle", u"texte-local"), ERROR_SUCCESS);
  EXPECT_EQ(IdClientOAuthNorvane(), u"id-norvane-local");
  EXPECT_EQ(IdClientOAuthMinistere(), u"id-ministere-local");
  EXPECT_EQ(secretMinistere(), u"secret-local");
  // The address and state are the same as for the reference, so the difference can only come from
  // the replaced gateway text.
  EXPECT_NE(CalculerControlePasserelle(u"https://a/b", u"state=x"), controle);

  // Removing the values brings the built-in ones back, as checked below, and keeps the local ones
  // from reaching other tests that read the same key.
  ASSERT_EQ(RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"IdClientNorvane"), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"IdClientMinistere"), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"SecretClientMinistere"), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, u"TextePasserelle"), ERROR_SUCCESS);
  EXPECT_EQ(IdClientOAuthNorvane(), idNorvane);
  EXPECT_EQ(secretMinistere(), secret);
  EXPECT_EQ(CalculerControlePasserelle(u"https://a/b", u"state=x"), controle);
}

// Two reasons for not sending a test are told apart: without a login the button is hidden, while
// with a login but no token it is visible and disabled.
TEST(FicheConfigOAuthSmtp, SansIdentifiantSmtpLeTestDEnvoiEstCache) {
  FicheOAuthEssai sans(ParametresOAuthEssai(u"smtp.essai.fr", u""), false);
  EXPECT_FALSE(sans.fiche->btnTestEMail->Visible());
  FicheOAuthEssai avec(ParametresOAuthEssai(u"smtp.essai.fr", u"jean@essai.fr"), false);
  EXPECT_TRUE(avec.fiche->btnTestEMail->Visible());
  // No token yet: nothing to test with.
  EXPECT_FALSE(avec.fiche->btnTestEMail->Enabled());
}

TEST(FicheConfigOAuthSmtp, LActualisationDesJetonsLesGardeDansLaCopieDeTravail) {
  essai_oauth::PasserelleEssai passerelle;
  essai_dialogues::MessagesNotes notes;
  TypeParametresSmtp p = ParametresOAuthEssai(u"smtp.essai.fr", u"jean@essai.fr");
  // A reference into p, so the assignments below fill in the settings that are handed to the
  // dialog.
  TypeConfigOAuthSmtp& o = p.ConfigSmtp.ConfigOAuth;
  o.Scenario = soaCodeGrant;
  o.IdClient = TypeLoginChiffre::Create(u"client-essai");
  o.PointTermAutorisation = passerelle.Url("/authorize");
  o.PointTermJeton = passerelle.Url("/token");
  o.Etendue = u"smtp";
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre::Create(u"ancien-acces");
  o.JetonActualisation = TypeMotDePasseChiffre::Create(u"ancienne-actualisation");
  // One second before the current tick count, so the access token has already expired when the
  // dialog opens.
  o.ExpirationJetonAcces = TickCountMs() - 1000;
  // Called again because ParametresOAuthEssai called it before the client identifier and the
  // tokens were set.
  p.InitialiserValeursChiffrees();
  FicheOAuthEssai f(p, false, passerelle.Url(""));
  // An expired access token does not prevent a refresh, which relies on the refresh token; it does
  // disable the sending test.
  EXPECT_TRUE(f.fiche->btnActualiserJetons->Enabled());
  EXPECT_FALSE(f.fiche->btnTestEMail->Enabled());  // the access token has expired

  CliquerOAuth(f.fiche->btnActualiserJetons);
  ASSERT_EQ(notes.Messages().size(), 1u);
  EXPECT_EQ(notes.Messages()[0], u"Les jetons OAuth ont été actualisés avec succès.");
  // Read from the dialog's working copy, not from p, which still holds the old tokens.
  const TypeConfigOAuthSmtp& apres = f.fiche->ParametresSmtp().ConfigSmtp.ConfigOAuth;
  EXPECT_TRUE(apres.AvecJetons);
  EXPECT_NE(apres.JetonAcces.GetValeur(), u"ancien-acces");
  EXPECT_GT(apres.ExpirationJetonAcces, TickCountMs());
  // The new expiry lies in the future, so the button that was disabled at the start becomes
  // available without reopening the dialog.
  EXPECT_TRUE(f.fiche->btnTestEMail->Enabled());
  EXPECT_NE(f.fiche->lbInfoJetons->Caption().find(u"Expiration du jeton d'accès :"), String::npos);
  // Exactly one request to the token endpoint: the refresh succeeded at the first attempt and was
  // not sent twice.
  ASSERT_EQ(passerelle.RequetesVers("/token").size(), 1u);
}

TEST(FicheConfigOAuthSmtp, UneConfigurationIncompleteNEnvoieRien) {
  essai_oauth::PasserelleEssai passerelle;
  essai_dialogues::MessagesNotes notes;
  // The gateway is running and its address is given to the dialog, so a request sent by mistake
  // would be recorded. The settings have no client identifier and no endpoints.
  FicheOAuthEssai f(ParametresOAuthEssai(u"smtp.essai.fr", u"jean@essai.fr"), false, passerelle.Url(""));
  // The button's action itself (a first synthetic click on this form is lost
  // under CTest's runner, not when the program runs alone).
  f.fiche->btnDemanderJetons->Click();
  essai_forms::Pomper();
  ASSERT_EQ(notes.Messages().size(), 1u);
  EXPECT_EQ(notes.Messages()[0], u"La configuration OAuth est incomplète.");
  // No path is given, so this covers every request: the incomplete configuration is refused before
  // anything goes out.
  EXPECT_TRUE(passerelle.Requetes().empty());
}
