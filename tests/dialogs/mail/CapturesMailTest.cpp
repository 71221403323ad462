// Screenshots of the mail screens at 96 and 144 PPI, in the light theme,
// compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/mail/FicheConfigOAuthSmtp.h"
#include "dialogs/mail/FicheLancementAuthNavigateur.h"
#include "dialogs/mail/FrameParametresMessagerie.h"
#include "foundation/system/AttenteBloquante.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/mail/JetonsOAuthEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"

TEST(CapturesMail, AttenteAutorisationOAuth) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto session = essai_oauth::SessionSansProxy();
  // The dialog receives the address of this local client, so the client is declared before the
  // dialog and outlives it. The target is a loopback port, so no outside server is involved.
  TClientHttp client(session.get(), u"127.0.0.1", 9);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // No tick of the manual clock: no poll while the pictures are taken.
  auto fiche = std::make_unique<TFicheLancementAuthNavigateur>(
      nullptr, u"G-1", u"https://passerelle.norvane.net/?code=G-7f3a9", &client, attente.get(), u"/pull", true,
      u"Content-Type: application/json; charset=utf-8", TBytes{}, 5000, nullptr,
      u"<p>Pour que la console envoie les courriers avec votre compte, autorisez-la auprès de votre "
      u"fournisseur de messagerie.</p>");
  essai_controls::CapturerFiche(fiche.get(), "mail-attente-oauth");
  fiche->Close();
}

namespace {

// Common settings for the SMTP pictures, with one confirmed sender and a password. The login is
// left unset here; the OAuth picture adds its own.
TypeParametresSmtp ParametresCaptureSmtp(StringView AServeur, uint16_t APort) {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  identite.NomEtAdresse.Nom = u"Jean Dupont";
  identite.NomEtAdresse.Adresse = u"jean.dupont@lycee-essai.fr";
  identite.Confirmes = true;
  p.ComptesExpediteur.AjouterInfoExpediteur(identite);
  // Stored as a String of its own, so the settings do not depend on the caller's text after the
  // return.
  p.ConfigSmtp.NomServeur = String(AServeur);
  // Both callers pass 587, the standard port for mail submission.
  p.ConfigSmtp.PortTcpServeur = APort;
  p.ConfigSmtp.TimeOut = 30000;
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"motdepasse");
  p.InitialiserValeursChiffrees();
  return p;
}

}  // namespace

TEST(CapturesMail, ParametresServeurSmtp) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The dialog is drawn and closed without any action, so it gets the wait object and the
  // settings, and null for its other collaborators.
  auto fiche = std::make_unique<TFicheConfigurationSmtp>(nullptr, nullptr, nullptr, attente.get(), nullptr,
                                                         ParametresCaptureSmtp(u"smtp.gmail.com", 587), true);
  essai_controls::CapturerFiche(fiche.get(), "mail-parametres-smtp");
  fiche->Close();
}

TEST(CapturesMail, ConfigurationOAuth) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto session = essai_oauth::SessionSansProxy();
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // This server is not an Office 365 one, so no predefined application replaces the values below
  // and the picture shows the endpoints, scope and identifier given here.
  TypeParametresSmtp p = ParametresCaptureSmtp(u"smtp.essai.fr", 587);
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"jean.dupont@lycee-essai.fr");
  p.ConfigSmtp.ConfigOAuth.PointTermAutorisation = u"https://id.essai.fr/oauth2/authorize";
  p.ConfigSmtp.ConfigOAuth.PointTermJeton = u"https://id.essai.fr/oauth2/token";
  p.ConfigSmtp.ConfigOAuth.Etendue = u"https://mail.essai.fr/SMTP.Send offline_access";
  p.ConfigSmtp.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"3f2a7c1e-console-essai");
  // Set explicitly, so that the state of the box in the picture comes from these settings and not
  // from a default.
  p.ConfigSmtp.ConfigOAuth.Pkce = true;
  auto fiche = std::make_unique<TFicheConfigOAuthSmtp>(nullptr, nullptr, session.get(), attente.get(), p,
                                                       u"https://passerelle.norvane.net", true, nullptr);
  // The session, the wait object and the settings all stay alive until the dialog has been
  // captured and closed, since they are declared before it.
  essai_controls::CapturerFiche(fiche.get(), "mail-configuration-oauth");
  fiche->Close();
}
