// Screenshots of the mail screens at 96 and 144 PPI, in the light theme,
// compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/mail/FicheLancementAuthNavigateur.h"
#include "foundation/system/AttenteBloquante.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/mail/JetonsOAuthEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"

TEST(CapturesMail, AttenteAutorisationOAuth) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto session = essai_oauth::SessionSansProxy();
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
