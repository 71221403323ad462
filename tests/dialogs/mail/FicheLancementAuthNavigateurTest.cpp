// The OAuth waiting dialog against the relay gateway and the token endpoint
// of passerelle_essai.py: what keeps the polling (428, "authorization_pending",
// "slow_down" five seconds slower), what ends it, the interruption of a request
// when the dialog closes, the masked traces; the QR code decoded back to the
// address by zbarimg; and the values computed without a window.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstdio>
#include <optional>
#include <thread>

#include "application/services/AttenteApplicationVcl.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/mail/FicheLancementAuthNavigateur.h"
#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "foundation/diagnostics/Traces.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/controls/Image.h"
#include "platform/loop/Timer.h"
#include "foundation/texts/Flux.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/dialogs/mail/JetonsOAuthEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/LiensOuvertsEssai.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

TBytes OctetsAttente(const std::string& s) { return TBytes(s.begin(), s.end()); }

// The bitmap, scaled up without smoothing, decoded by zbarimg (nothing when it finds no symbol).
std::optional<std::string> DecoderCodeQR(TBitmap& ABitmap, int AEchelle) {
  QImage image(ABitmap.Width(), ABitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < ABitmap.Height(); ++y) {
    const uint8_t* ligne = ABitmap.ScanLine(y);
    for (int x = 0; x < ABitmap.Width(); ++x) image.setPixel(x, y, qRgb(ligne[x * 4 + 2], ligne[x * 4 + 1], ligne[x * 4]));
  }
  const std::string chemin = std::string(std::getenv("NORVANE_ROOT")) + "/qr-" + std::to_string(AEchelle) + ".png";
  // A picture that cannot be written (an empty one) must not leave the last one read.
  std::remove(chemin.c_str());
  image.scaled(image.width() * AEchelle, image.height() * AEchelle).save(QString::fromStdString(chemin));
  std::string sortie;
  int etat = -1;
  if (FILE* f = popen(("zbarimg --raw -q '" + chemin + "' 2>/dev/null").c_str(), "r")) {
    std::array<char, 512> tampon;
    while (fgets(tampon.data(), tampon.size(), f)) sortie += tampon.data();
    etat = pclose(f);
  }
  // zbarimg ends with 0 when it found a symbol, 4 when none.
  if (etat != 0) return std::nullopt;
  while (!sortie.empty() && (sortie.back() == '\n' || sortie.back() == '\r')) sortie.pop_back();
  return sortie;
}

// The dialog over a path of the gateway, polling every APeriode ms.
std::unique_ptr<TFicheLancementAuthNavigateur> FicheAttente(TClientHttp* AClient, IAttente* AAttente,
                                                           StringView AChemin, uint32_t APeriode,
                                                           TCustomTraceur* ATraceur = nullptr,
                                                           StringView AEntete = u"Content-Type: application/json; charset=utf-8",
                                                           const TBytes& ACorps = OctetsAttente("{}")) {
  return std::make_unique<TFicheLancementAuthNavigateur>(nullptr, u"G-1", u"https://passerelle.exemple/?code=G-1",
                                                         AClient, AAttente, AChemin, false, AEntete, ACorps, APeriode,
                                                         ATraceur, u"<p>Autorisez l'envoi des courriers.</p>");
}

// The gateway on loopback and a client of it.
struct PollingEssai {
  essai_oauth::PasserelleEssai passerelle;
  std::unique_ptr<TSessionClientsHttp> session = essai_oauth::SessionSansProxy();
  TClientHttp client{session.get(), u"127.0.0.1", static_cast<uint16_t>(passerelle.Port())};
};

}  // namespace

TEST(OutilsJetonsOAuth, Base64UrlEtDefiPkce) {
  // RFC 4648's vectors, in the URL alphabet without padding.
  const std::vector<std::pair<std::string, String>> cas = {
      {"", u""}, {"f", u"Zg"}, {"fo", u"Zm8"}, {"foo", u"Zm9v"}, {"foob", u"Zm9vYg"}, {"fooba", u"Zm9vYmE"},
      {"foobar", u"Zm9vYmFy"}, {"\xfb\xff\xbf", u"-_-_"}};
  for (const auto& [entree, attendu] : cas)
    EXPECT_EQ(EncoderBase64Url(reinterpret_cast<const uint8_t*>(entree.data()), entree.size()), attendu) << entree;
  // RFC 7636 appendix B.
  EXPECT_EQ(CalculerDefiPkce(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const String a = GenererAleatoireBase64Url(10), b = GenererAleatoireBase64Url(10);
  EXPECT_EQ(a.size(), 14u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), String::npos);
  EXPECT_EQ(CalculerDefiPkce(a).size(), 43u);
}

TEST(OutilsJetonsOAuth, ControlePasserelle) {
  const String c = CalculerControlePasserelle(u"https://a/autoriser?x=1", u"state=abc");
  EXPECT_EQ(c.size(), 64u);
  EXPECT_EQ(c.find_first_not_of(u"0123456789ABCDEF"), String::npos);
  EXPECT_EQ(c, CalculerControlePasserelle(u"https://a/autoriser?x=1", u"state=abc"));
  EXPECT_NE(c, CalculerControlePasserelle(u"https://a/autoriser?x=2", u"state=abc"));
  EXPECT_NE(c, CalculerControlePasserelle(u"https://a/autoriser?x=1", u"state=abd"));
}

TEST(OutilsJetonsOAuth, SecretsMasquesDansLesTraces) {
  const std::vector<std::pair<String, String>> cas = {
      {u"{\"access_token\":\"eyJ.abc\",\"expires_in\":3600,\"refresh_token\": \"r-1\"}",
       u"{\"access_token\":\"****\",\"expires_in\":3600,\"refresh_token\": \"****\"}"},
      {u"state=xyz&code=code-42", u"state=xyz&code=****"},
      {u"grant_type=refresh_token&client_id=c&client_secret=s%2B&refresh_token=r",
       u"grant_type=refresh_token&client_id=c&client_secret=****&refresh_token=****"},
      {u"{\"error\":\"authorization_pending\"}", u"{\"error\":\"authorization_pending\"}"},
      {u"{\"device_code\":\"dc\",\"user_code\":\"ABCD\"}", u"{\"device_code\":\"****\",\"user_code\":\"ABCD\"}"},
      // An item after a blank or at the start of a line of a longer text.
      {u"Echec : code=c-9 refusé", u"Echec : code=**** refusé"},
      {u"POST /token\r\nrefresh_token=r-2&grant_type=refresh_token", u"POST /token\r\nrefresh_token=****&grant_type=refresh_token"},
      // A name that merely ends like a secret's stays.
      {u"postcode=75001&zipcode=1", u"postcode=75001&zipcode=1"},
  };
  for (const auto& [entree, attendu] : cas) EXPECT_EQ(MasquerSecretsTrace(entree), attendu) << ToUtf8(entree);
}

TEST(OutilsJetonsOAuth, CodeQRUnPixelParModuleEtMargeDeDeux) {
  const String url = u"https://passerelle.norvane.net/?code=G-7f3a9";
  int32_t cote = 0;
  std::vector<bool> modules;
  ASSERT_TRUE(CalculerModulesCodeQR(url, 0, cote, modules));
  const int32_t largeur = cote;
  TBitmap bitmap;
  DessinerCodeQR(url, bitmap);
  ASSERT_EQ(bitmap.Width(), largeur + 4);
  ASSERT_EQ(bitmap.Height(), largeur + 4);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint8_t* p = bitmap.ScanLine(y) + x * 4;
      const bool marge = x < 2 || y < 2 || x >= largeur + 2 || y >= largeur + 2;
      const bool sombre = !marge && modules[static_cast<size_t>(y - 2) * largeur + (x - 2)];
      ASSERT_EQ(p[0], sombre ? 0 : 255) << x << "," << y;
      ASSERT_EQ(p[1], p[0]);
      ASSERT_EQ(p[2], p[0]);
    }
  // The finder pattern's corner is dark, right after the quiet zone.
  EXPECT_EQ(bitmap.ScanLine(2)[2 * 4], 0);
  EXPECT_EQ(DecoderCodeQR(bitmap, 8), ToUtf8(url));
  // An empty address: the code of the empty text, the smallest symbol (21 modules) with its quiet zone.
  TBitmap vide;
  DessinerCodeQR(u"", vide);
  EXPECT_EQ(vide.Width(), 21 + 4);
  EXPECT_EQ(vide.Height(), 21 + 4);
  EXPECT_EQ(DecoderCodeQR(vide, 8), std::optional<std::string>(""));
  EXPECT_TRUE(CalculerModulesCodeQR(u"", 2, cote, modules));
  EXPECT_EQ(cote, 21 + 4);
}

TEST(FicheLancementAuthNavigateur, ControlesEtCodeQRDeLAdresse) {
  auto session = essai_oauth::SessionSansProxy();
  TClientHttp client(session.get(), u"127.0.0.1", 9);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  auto fiche = FicheAttente(&client, attente.get(), u"/gw-ok/pull", 5000);
  EXPECT_EQ(fiche->Caption(), u"Demande d'autorisation");
  EXPECT_EQ(fiche->edUrl->Text(), u"https://passerelle.exemple/?code=G-1");
  EXPECT_TRUE(fiche->edUrl->ReadOnly());
  EXPECT_EQ(fiche->tmPull->Interval(), 5000u);
  EXPECT_TRUE(fiche->tmPull->Enabled());
  EXPECT_FALSE(fiche->LabelErreur->Visible());
  EXPECT_EQ(fiche->btnCopierUrl->Hint(), u"Copier dans le presse-papier");
  EXPECT_EQ(fiche->btnAnnuler->ModalResult(), mrCancel);
  EXPECT_TRUE(fiche->imgFlashCode->Stretch());
  EXPECT_EQ(DecoderCodeQR(fiche->imgFlashCode->Picture().Bitmap(), 8), "https://passerelle.exemple/?code=G-1");
  fiche->btnCopierUrlClick(nullptr);
  EXPECT_EQ(Clipboard()->AsText(), u"https://passerelle.exemple/?code=G-1");
  fiche->Show();
  Pomper();
  // The dialog ends at the bottom of the cancel panel (its top counts its top margin).
  EXPECT_EQ(fiche->ClientHeight(),
            fiche->PanelAnnuler->Top() + fiche->PanelAnnuler->Height() + fiche->PanelAnnuler->Margins().Bottom());
  // An error text pushes the requests down, and the dialog grows by as much.
  const int hauteur = fiche->ClientHeight(), hautQR = fiche->imgFlashCode->Top();
  fiche->LabelErreur->SetCaption(u"Impossible de lancer votre navigateur par défaut");
  fiche->LabelErreur->SetVisible(true);
  fiche->AjusterHauteur();
  Pomper();
  const int decalage = fiche->imgFlashCode->Top() - hautQR;
  EXPECT_GT(decalage, 0);
  EXPECT_EQ(fiche->ClientHeight(), hauteur + decalage);
  EXPECT_EQ(fiche->ClientHeight(),
            fiche->PanelAnnuler->Top() + fiche->PanelAnnuler->Height() + fiche->PanelAnnuler->Margins().Bottom());
  fiche->Close();
  Pomper();
  EXPECT_FALSE(fiche->tmPull->Enabled());
}

TEST(FicheLancementAuthNavigateur, UneAdresseVideDonneUnChampVideEtLeCodeDuTexteVide) {
  auto session = essai_oauth::SessionSansProxy();
  TClientHttp client(session.get(), u"127.0.0.1", 9);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TFicheLancementAuthNavigateur fiche(nullptr, u"G-1", u"", &client, attente.get(), u"/gw-ok/pull", false,
                                      u"Content-Type: application/json; charset=utf-8", OctetsAttente("{}"), 5000,
                                      nullptr, u"");
  EXPECT_EQ(fiche.edUrl->Text(), u"");
  TBitmap& code = fiche.imgFlashCode->Picture().Bitmap();
  EXPECT_GT(code.Width(), 0);
  EXPECT_EQ(DecoderCodeQR(code, 8), std::optional<std::string>(""));
}

// The browser button hands the address to the desktop's browser through the
// link opener; when no handler can be started the dialog says so.
class FicheLancementAuthNavigateurLien : public essai_support::LiensOuvertsEssai {};

TEST_F(FicheLancementAuthNavigateurLien, LeBoutonOuvreLAdresseDansLeNavigateur) {
  auto session = essai_oauth::SessionSansProxy();
  TClientHttp client(session.get(), u"127.0.0.1", 9);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  auto fiche = FicheAttente(&client, attente.get(), u"/gw-ok/pull", 5000);
  fiche->Show();
  Pomper();
  essai_forms::Cliquer(fiche->btnNavigateur, fiche->btnNavigateur->Width() / 2, fiche->btnNavigateur->Height() / 2);
  Pomper();
  EXPECT_EQ(Ouverts(1), std::vector<std::string>{"[https://passerelle.exemple/?code=G-1]"});
  EXPECT_FALSE(fiche->LabelErreur->Visible());

  // No handler on the path: the error label shows, nothing is opened.
  const std::string chemin = getenv("PATH");
  setenv("PATH", DossierEssai("chemin-vide").c_str(), 1);
  essai_forms::Cliquer(fiche->btnNavigateur, fiche->btnNavigateur->Width() / 2, fiche->btnNavigateur->Height() / 2);
  Pomper();
  setenv("PATH", chemin.c_str(), 1);
  EXPECT_TRUE(fiche->LabelErreur->Visible());
  EXPECT_EQ(OuvertsApresPause(1).size(), 1u);
  fiche->Close();
  Pomper();
}

TEST(FicheLancementAuthNavigateur, Attend428EtPendingPuisFinitSurLaReponse) {
  PollingEssai essai;
  ASSERT_GT(essai.passerelle.Port(), 0);
  auto& passerelle = essai.passerelle;
  auto& client = essai.client;
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TCustomTraceur traceur(u"");
  auto fiche = FicheAttente(&client, attente.get(), u"/gw-ok/pull", 5000, &traceur);
  fiche->Show();
  Pomper();
  // The first poll comes one period after the creation.
  Avancer(4999);
  EXPECT_EQ(fiche->NombrePolls(), 0);
  Avancer(1);
  EXPECT_EQ(fiche->NombrePolls(), 1);
  EXPECT_EQ(fiche->StatutReponse(), u"428");
  EXPECT_TRUE(fiche->tmPull->Enabled());
  Avancer(5000);
  EXPECT_EQ(fiche->StatutReponse(), u"428");
  Avancer(5000);
  // A 400 whose body holds "authorization_pending" keeps the polling.
  EXPECT_EQ(fiche->StatutReponse(), u"400");
  EXPECT_TRUE(fiche->tmPull->Enabled());
  EXPECT_EQ(fiche->ModalResult(), mrNone);
  Avancer(5000);
  EXPECT_EQ(fiche->NombrePolls(), 4);
  EXPECT_EQ(fiche->StatutReponse(), u"200");
  EXPECT_EQ(fiche->ModalResult(), mrOk);
  EXPECT_FALSE(fiche->tmPull->Enabled());
  EXPECT_EQ(std::string(fiche->Reponse().begin(), fiche->Reponse().end()), "&code=code-42");
  const auto pulls = passerelle.RequetesVers("/gw-ok/pull");
  ASSERT_EQ(pulls.size(), 4u);
  EXPECT_EQ(pulls[0]["methode"], "POST");
  EXPECT_EQ(pulls[0]["corps"], "{}");
  EXPECT_EQ(pulls[0]["entetes"]["Content-Type"], "application/json; charset=utf-8");
  // The traces: three lines a poll, the code masked.
  TMemoryStream* flux = dynamic_cast<TMemoryStream*>(traceur.Stream());
  ASSERT_NE(flux, nullptr);
  const std::string traces(reinterpret_cast<const char*>(flux->Memory()), flux->Size());
  EXPECT_NE(traces.find("[TFicheLancementAuthNavigateur.tmPullTimer]"), std::string::npos);
  EXPECT_NE(traces.find("428, text/plain"), std::string::npos);
  EXPECT_NE(traces.find("code=****"), std::string::npos);
  EXPECT_EQ(traces.find("code-42"), std::string::npos) << traces;
  fiche->Close();
}

TEST(FicheLancementAuthNavigateur, SlowDownContinueCinqSecondesPlusLentement) {
  PollingEssai essai;
  ASSERT_GT(essai.passerelle.Port(), 0);
  auto& client = essai.client;
  RefPtr<IAttente> attente(new TAttenteBloquante);
  auto fiche = FicheAttente(&client, attente.get(), u"/token", 1000, nullptr, u"Content-Type: application/x-www-form-urlencoded",
                            OctetsAttente("client_id=c&device_code=lent&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code"));
  fiche->Show();
  Pomper();
  Avancer(1000);
  ASSERT_EQ(fiche->NombrePolls(), 1);
  EXPECT_EQ(fiche->StatutReponse(), u"400");
  // "slow_down": still waiting, 5 seconds slower.
  EXPECT_EQ(fiche->ModalResult(), mrNone);
  EXPECT_EQ(fiche->tmPull->Interval(), 6000u);
  Avancer(5999);
  EXPECT_EQ(fiche->NombrePolls(), 1);
  Avancer(1);
  EXPECT_EQ(fiche->NombrePolls(), 2);
  EXPECT_EQ(fiche->ModalResult(), mrNone);
  Avancer(6000);
  EXPECT_EQ(fiche->NombrePolls(), 3);
  EXPECT_EQ(fiche->StatutReponse(), u"200");
  EXPECT_EQ(fiche->ModalResult(), mrOk);
  fiche->Close();
}

TEST(FicheLancementAuthNavigateur, FermerPendantUneRequeteLInterrompt) {
  PollingEssai essai;
  ASSERT_GT(essai.passerelle.Port(), 0);
  auto& client = essai.client;
  // The wait of the main thread: messages handled while the request runs.
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  auto fiche = FicheAttente(&client, attente.get(), u"/gw-lent/pull", 5000);
  HWND fenetre = 0;
  std::thread fermeture([&] {
    for (int i = 0; i < 500 && !fiche->RequeteEnCours(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PostMessage(fenetre, WM_CLOSE, 0, 0);
  });
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    fenetre = f->Handle();
    Avancer(5000);
  });
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(fiche->ShowModal(), mrCancel);
  fermeture.join();
  // Interrupted: not the 3 seconds the server takes.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(2500));
  EXPECT_FALSE(fiche->RequeteEnCours());
  EXPECT_FALSE(fiche->tmPull->Enabled());
  EXPECT_EQ(fiche->NombrePolls(), 0);
}
