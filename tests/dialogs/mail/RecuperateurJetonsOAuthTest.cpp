// The retrieval of OAuth tokens against the relay gateway and the endpoints of
// passerelle_essai.py on loopback: the authorization address, the "/init"
// body and its control value, PKCE, the state that must come back, the code
// handed to the token request, the cancellation told to the gateway, the
// device grant and its period, the refresh and the reading of token answers.
#include <gtest/gtest.h>

#include <map>

#include "controls/buttons/NVStdCtrls.h"
#include "dialogs/mail/FicheLancementAuthNavigateur.h"
#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "dialogs/mail/RecuperateurJetonsOAuth2ClientGraphique.h"
#include "foundation/texts/Horloges.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "platform/loop/Timer.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/dialogs/mail/JetonsOAuthEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;

namespace {

// Receives the output arguments of the calls under test. Ok starts at true, so a test that expects
// false proves that the call wrote it, even when it ended with an exception.
struct ResultatJetonsEssai {
  bool Ok = true, AvecJetons = false;
  TypeMotDePasseChiffre Acces, Actualisation;
  int64_t Expiration = 0;
};

// Query items of a text: name -> value (raw).
std::map<std::string, std::string> ItemsRequete(const std::string& texte) {
  // Splits at "&", then at the first "=", so a value may itself contain "=". For "a=1&b=2" the map
  // holds a -> 1 and b -> 2. An item without "=" is dropped, a repeated name keeps its last value,
  // and an empty text gives an empty map.
  std::map<std::string, std::string> r;
  size_t debut = 0;
  while (debut <= texte.size()) {
    size_t fin = texte.find('&', debut);
    if (fin == std::string::npos) fin = texte.size();
    const std::string item = texte.substr(debut, fin - debut);
    const size_t egal = item.find('=');
    if (egal != std::string::npos) r[item.substr(0, egal)] = item.substr(egal + 1);
    debut = fin + 1;
  }
  return r;
}

// GoogleTest builds a new fixture for each test, hence a new gateway with a new journal: the
// request counts below concern one test only. The retrievers hold raw pointers to Session and
// Attente, which outlive them because each retriever is local to a test body.
class RecuperateurJetonsOAuth : public ::testing::Test {
 protected:
  // The port is 0 when the server's first line was not a number. A fatal failure in SetUp keeps
  // the test body from running against a server that is not there.
  void SetUp() override { ASSERT_GT(Passerelle.Port(), 0); }
  // The path given as passerelle chooses how the test server behaves: "/gw-ok" answers after some
  // pulls, "/gw-503" refuses. An empty secret and pkce set to false stand for a client that uses
  // neither.
  std::unique_ptr<TRecuperateurJetonsOAuth2ClientGraphique> Recuperateur(
      const std::string& passerelle, StringView autorisation, StringView secret = u"secret 1", bool pkce = true,
      const std::string& peripherique = "/device") {
    return std::make_unique<TRecuperateurJetonsOAuth2ClientGraphique>(
        Attente.get(), Session.get(), soaCodeGrant, Passerelle.Url(passerelle), autorisation,
        Passerelle.Url(peripherique), Passerelle.Url("/token"), TypeLoginChiffre::Create(u"client-1"),
        TypeMotDePasseChiffre::Create(secret), u"https://outlook.office.com/SMTP.Send offline_access",
        u"jean@essai.fr", pkce, u"<p>Autorisez l'envoi.</p>");
  }
  // The code grant, the waiting dialog driven by ticks of APeriode ms.
  void CodeGrant(TRecuperateurJetonsOAuth2ClientGraphique& r, ResultatJetonsEssai& res, int ticks = 4) {
    // The call at the end blocks in the waiting dialog, so the action that advances the time has
    // to be set before it. With the default of 4 ticks it advances 20000 ms at most, and it stops
    // as soon as the dialog has a result.
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) {
      for (int i = 0; i < ticks && f->ModalResult() == mrNone; ++i) Avancer(5000);
    });
    r.DemanderJetonsCodeGrant(nullptr, nullptr, res.Ok, res.AvecJetons, res.Acces, res.Actualisation, res.Expiration);
  }

  essai_oauth::PasserelleEssai Passerelle;
  std::unique_ptr<TSessionClientsHttp> Session = essai_oauth::SessionSansProxy();
  RefPtr<IAttente> Attente{new TAttenteBloquante};
};

}  // namespace

TEST_F(RecuperateurJetonsOAuth, CodeGrantParLaPasserelle) {
  auto r = Recuperateur("/gw-ok", u"https://login.exemple/autoriser");
  ResultatJetonsEssai res;
  const int64_t avant = TickCountMs();
  CodeGrant(*r, res);
  ASSERT_TRUE(res.Ok);
  EXPECT_TRUE(res.AvecJetons);
  EXPECT_EQ(res.Acces.GetValeur(), u"acces-code");
  EXPECT_EQ(res.Actualisation.GetValeur(), u"actu-code");
  // The expiry is computed somewhere between the two readings of the clock, so it must lie between
  // both readings plus one hour. No tolerance has to be guessed.
  EXPECT_GE(res.Expiration, avant + 3600000);
  EXPECT_LE(res.Expiration, TickCountMs() + 3600000);

  // The authorization address: "?" then response_type, the parts in their order.
  const std::string adresse = ToUtf8(r->DerniereAdresseAutorisation());
  const std::string redirection = ToUtf8(EncoderValeurFormulaire(Passerelle.Url("/gw-ok") + u"/callback"));
  const std::string etat = ToUtf8(r->DernierEtat());
  // The state is kept as a whole query item, which is why it is inserted below between two "&"
  // without a name: "state=" makes 6 characters and its value 14.
  ASSERT_EQ(etat.size(), 6u + 14u);
  const std::string debut = "https://login.exemple/autoriser?response_type=code&client_id=client-1&redirect_uri=" +
                            redirection + "&scope=https%3A%2F%2Foutlook.office.com%2FSMTP.Send+offline_access&" + etat +
                            "&code_challenge_method=S256&code_challenge=";
  ASSERT_EQ(adresse.substr(0, debut.size()), debut);
  // A SHA-256 digest has 32 bytes, which make 43 characters in base64url without padding. The
  // challenge changes with the verifier, so it is cut out by its length and checked at the end of
  // the test.
  const std::string defi = adresse.substr(debut.size(), 43);
  EXPECT_EQ(adresse.substr(debut.size() + 43), "&login_hint=jean%40essai.fr");

  // "/init": compact JSON, its members in their order, the control value.
  const auto init = Passerelle.RequetesVers("/gw-ok/init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0]["entetes"]["Content-Type"], "application/json; charset=utf-8");
  const std::string controle = ToUtf8(CalculerControlePasserelle(r->DerniereAdresseAutorisation(), r->DernierEtat()));
  nlohmann::json attendu = nlohmann::json::object();
  const std::string corpsInit = init[0]["corps"];
  // The body is compared as text, not as parsed JSON, so the order of the members and the absence
  // of spaces count too. dump() adds the quotes and the escapes that the address needs.
  EXPECT_EQ(corpsInit, "{\"urlredirect\":" + nlohmann::json(adresse).dump() + ",\"paramcallback\":\"" + etat +
                           "\",\"control\":\"" + controle + "\"}");
  // The pulls carry the gateway code and the same control value.
  const auto pulls = Passerelle.RequetesVers("/gw-ok/pull");
  // One pull for each tick of 5000 ms: the answer comes with the fourth, the last that CodeGrant
  // allows by default.
  ASSERT_EQ(pulls.size(), 4u);
  EXPECT_EQ(pulls[0]["corps"], "{\"code\":\"G-1\",\"control\":\"" + controle + "\"}");
  EXPECT_TRUE(Passerelle.RequetesVers("/gw-ok/cancel").empty());

  // The token request: the code item as received, the verifier of the challenge.
  const auto jetons = Passerelle.RequetesVers("/token");
  ASSERT_EQ(jetons.size(), 1u);
  EXPECT_EQ(jetons[0]["entetes"]["Content-Type"], "application/x-www-form-urlencoded");
  const std::string corps = jetons[0]["corps"];
  const std::string verificateur = ItemsRequete(corps)["code_verifier"];
  // OAuth requires the token request to repeat the redirect_uri of the authorization address,
  // hence the same variable in both. The verifier is put back as read from the body; what ties it
  // to this exchange is the comparison with the challenge below.
  EXPECT_EQ(corps, "grant_type=authorization_code&client_id=client-1&client_secret=secret+1&redirect_uri=" +
                       redirection + "&code=code-42&code_verifier=" + verificateur);
  EXPECT_EQ(verificateur.size(), 14u);
  EXPECT_EQ(ToUtf8(CalculerDefiPkce(FromUtf8(verificateur))), defi);
}

// The endpoint already has a query, so the parameters must follow with "&" instead of a second
// "?". The rfind from position 0 tests that the address begins with this text. This gateway path
// answers at the first pull, so a single tick is enough.
TEST_F(RecuperateurJetonsOAuth, CodeGrantSansPkceNiSecretEtPointTermAvecRequete) {
  auto r = Recuperateur("/gw-rapide", u"https://login.exemple/autoriser?tenant=t1", u"", false);
  ResultatJetonsEssai res;
  CodeGrant(*r, res, 1);
  ASSERT_TRUE(res.Ok);
  const std::string adresse = ToUtf8(r->DerniereAdresseAutorisation());
  EXPECT_EQ(adresse.rfind("https://login.exemple/autoriser?tenant=t1&response_type=code&client_id=client-1&", 0), 0u)
      << adresse;
  EXPECT_EQ(adresse.find("code_challenge"), std::string::npos);
  // at(0) throws when no token request was received, so the test fails cleanly instead of reading
  // past the end of an empty vector.
  const std::string corps = Passerelle.RequetesVers("/token").at(0)["corps"];
  EXPECT_EQ(corps.find("client_secret"), std::string::npos);
  EXPECT_EQ(corps.find("code_verifier"), std::string::npos);
}

TEST_F(RecuperateurJetonsOAuth, CodeGrantRefusDeLaPasserelleEtReponsesIncorrectes) {
  {
    auto r = Recuperateur("/gw-503", u"https://login.exemple/autoriser");
    ResultatJetonsEssai res;
    try {
      // Called without anything to drive a dialog: the refusal is expected before the waiting
      // dialog opens, which would otherwise keep the call from returning.
      r->DemanderJetonsCodeGrant(nullptr, nullptr, res.Ok, res.AvecJetons, res.Acces, res.Actualisation,
                                 res.Expiration);
      ADD_FAILURE() << "pas d'exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Rejet de la demande de jeton (code 503, Service Unavailable). Message du serveur :\r\n"
                             u"Service en maintenance");
    }
    EXPECT_FALSE(res.Ok);
  }
  const std::vector<std::pair<std::string, String>> cas = {
      {"/gw-sanscode", u"Réponse incorrecte du serveur, le code d'autorisation n'est pas spécifié."},
      {"/gw-etat", u"Réponse incorrecte du serveur, l'état renvoyé ne correspond pas à celui de la demande."}};
  for (const auto& [chemin, message] : cas) {
    auto r = Recuperateur(chemin, u"https://login.exemple/autoriser");
    ResultatJetonsEssai res;
    try {
      CodeGrant(*r, res, 1);
      ADD_FAILURE() << chemin;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message) << chemin;
    }
    // The call must have set Ok to false before throwing. The journal covers the whole test, so
    // the check on "/token" below also vouches for the cases already run.
    EXPECT_FALSE(res.Ok);
    // No token was asked for.
    EXPECT_TRUE(Passerelle.RequetesVers("/token").empty());
  }
}

TEST_F(RecuperateurJetonsOAuth, CodeGrantAnnuleePrevientLaPasserelle) {
  auto r = Recuperateur("/gw-ok", u"https://login.exemple/autoriser");
  ResultatJetonsEssai res;
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    // One tick before cancelling lets a pull go out. The cancellation must then carry the same
    // body as that pull, which is how the gateway can tell which request is being given up.
    Avancer(5000);
    dynamic_cast<TFicheLancementAuthNavigateur*>(f)->btnAnnuler->Click();
  });
  r->DemanderJetonsCodeGrant(nullptr, nullptr, res.Ok, res.AvecJetons, res.Acces, res.Actualisation, res.Expiration);
  EXPECT_FALSE(res.Ok);
  EXPECT_FALSE(res.AvecJetons);
  const auto annulations = Passerelle.RequetesVers("/gw-ok/cancel");
  ASSERT_EQ(annulations.size(), 1u);
  EXPECT_EQ(annulations[0]["corps"], Passerelle.RequetesVers("/gw-ok/pull").at(0)["corps"]);
  EXPECT_TRUE(Passerelle.RequetesVers("/token").empty());
}

TEST_F(RecuperateurJetonsOAuth, DeviceGrantEtSaPeriode) {
  // "interval" 1: every second; the pending answer first, then the tokens.
  auto r = Recuperateur("/gw-ok", u"", u"", true, "/device");
  uint32_t periode = 0;
  String adresse;
  // The hook gives access to the waiting dialog while it is open; the period and the address are
  // copied because the dialog is gone when they are checked.
  r->SurDialogueAttente = [&](TFicheLancementAuthNavigateur* d) {
    periode = d->tmPull->Interval();
    adresse = d->Url();
  };
  ResultatJetonsEssai res;
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    // Up to three ticks are allowed but two are enough: the first poll is told to wait, the second
    // gets the tokens and ends the dialog. The count of two polls below proves that nothing was
    // sent afterwards.
    for (int i = 0; i < 3 && f->ModalResult() == mrNone; ++i) Avancer(1000);
  });
  r->DemanderJetonsDeviceGrant(nullptr, nullptr, res.Ok, res.AvecJetons, res.Acces, res.Actualisation, res.Expiration);
  ASSERT_TRUE(res.Ok);
  EXPECT_EQ(periode, 1000u);
  EXPECT_EQ(adresse, u"https://exemple.fr/activer?code=ABCD-EFGH");
  EXPECT_EQ(res.Acces.GetValeur(), u"acces-appareil");
  EXPECT_EQ(res.Actualisation.GetValeur(), u"actu-appareil");
  const auto demande = Passerelle.RequetesVers("/device");
  ASSERT_EQ(demande.size(), 1u);
  EXPECT_EQ(demande[0]["corps"],
            "client_id=client-1&scope=https%3A%2F%2Foutlook.office.com%2FSMTP.Send+offline_access&login_hint=jean%40essai.fr");
  const auto polls = Passerelle.RequetesVers("/token");
  ASSERT_EQ(polls.size(), 2u);
  EXPECT_EQ(polls[0]["corps"],
            "client_id=client-1&device_code=dc-1&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code");

  // Without "interval": every 5000 ms.
  auto r5 = Recuperateur("/gw-ok", u"", u"s", true, "/device-5");
  r5->SurDialogueAttente = [&](TFicheLancementAuthNavigateur* d) { periode = d->tmPull->Interval(); };
  essai_saisies::ActeurModal acteur5;
  // Closing the dialog at once is enough to read its period. It also counts as giving up: Ok, left
  // at true by the first run, must come back false.
  acteur5.Pendant([&](TCustomForm* f) { f->Close(); });
  r5->DemanderJetonsDeviceGrant(nullptr, nullptr, res.Ok, res.AvecJetons, res.Acces, res.Actualisation,
                                res.Expiration);
  EXPECT_FALSE(res.Ok);
  EXPECT_EQ(periode, 5000u);

  // A required member missing.
  auto rs = Recuperateur("/gw-ok", u"", u"s", true, "/device-sansuri");
  try {
    rs->DemanderJetonsDeviceGrant(nullptr, nullptr, res.Ok, res.AvecJetons, res.Acces, res.Actualisation,
                                  res.Expiration);
    ADD_FAILURE() << "pas d'exception";
  } catch (const Exception& e) {
    // Only the beginning is compared, up to the brace that opens the server's answer, since the
    // message goes on with the whole answer.
    EXPECT_EQ(ToUtf8(e.Message()).rfind("La réponse du serveur ne contient pas le paramètre \"verification_uri\" :\r\n{", 0),
              0u)
        << ToUtf8(e.Message());
  }
}

TEST_F(RecuperateurJetonsOAuth, ActualisationDesJetons) {
  struct Cas {
    String Secret, Actualisation;
    bool Ok;
    String AccesAttendu, ActualisationAttendue;
  };
  const std::vector<Cas> cas = {
      {u"s", u"ancien", true, u"acces-nouveau", u"actu-nouveau"},
      // No refresh token in the answer: the previous one stays.
      {u"", u"garde", true, u"acces-garde", u"garde"},
  };
  for (const auto& c : cas) {
    auto r = Recuperateur("/gw-ok", u"", c.Secret);
    ResultatJetonsEssai res;
    res.AvecJetons = true;
    // The refresh token goes both ways: the call sends it, then replaces it if the answer has a
    // new one. "ancien" becomes "actu-nouveau", while "garde" stays because its answer holds only
    // an access token.
    res.Actualisation = TypeMotDePasseChiffre::Create(c.Actualisation);
    r->ActualiserJetons(res.Ok, res.AvecJetons, res.Acces, res.Actualisation, res.Expiration);
    EXPECT_EQ(res.Ok, c.Ok);
    EXPECT_EQ(res.Acces.GetValeur(), c.AccesAttendu);
    EXPECT_EQ(res.Actualisation.GetValeur(), c.ActualisationAttendue);
  }
  const auto requetes = Passerelle.RequetesVers("/token");
  ASSERT_EQ(requetes.size(), 2u);
  EXPECT_EQ(requetes[0]["corps"], "grant_type=refresh_token&client_id=client-1&client_secret=s&refresh_token=ancien");
  EXPECT_EQ(requetes[1]["corps"], "grant_type=refresh_token&client_id=client-1&refresh_token=garde");
  // A revoked refresh token: the rejection with the server's text.
  auto r = Recuperateur("/gw-ok", u"");
  ResultatJetonsEssai res;
  res.Actualisation = TypeMotDePasseChiffre::Create(u"revoque");
  try {
    r->ActualiserJetons(res.Ok, res.AvecJetons, res.Acces, res.Actualisation, res.Expiration);
    ADD_FAILURE() << "pas d'exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Rejet de la demande de jeton (code 400, Bad Request). Message du serveur :\r\n"
                           u"{\"error\": \"invalid_grant\"}");
  }
  EXPECT_FALSE(res.Ok);
}

// Gives the answers straight to InterpreterReponse, with status 200 throughout, so the differences
// come only from the media type, the body and Grant. The members are read in the order
// access_token, expires_in, refresh_token, and the first one that is missing or unreadable stops
// the reading.
TEST_F(RecuperateurJetonsOAuth, LectureDesReponsesDeJetons) {
  auto r = Recuperateur("/gw-ok", u"");
  auto octets = [](const std::string& s) { return TBytes(s.begin(), s.end()); };
  struct Cas {
    std::string Type, Corps;
    // True for a first grant, where refresh_token is required; false for a refresh, where it may
    // be missing. Almost the same body thus fails for "a3" and succeeds for "a4".
    bool Grant;
    String Message;  // empty: no error
    String Acces;    // the access token after the call
  };
  // The last column shows how far the reading went. With "bientôt" as expires_in the call fails,
  // but "a2" has already been stored; with a wrong media type nothing was read and "avant"
  // remains. A body that is not JSON is reported as lacking access_token, not as a syntax error.
  const std::vector<Cas> cas = {
      {"text/html", "<p>x</p>", true, u"Le serveur a répondu avec le type média text/html et non application/json.", u"avant"},
      {"application/json", "{\"expires_in\":5}", true,
       u"La réponse du serveur ne contient pas le paramètre \"access_token\" :\r\n{\"expires_in\":5}", u"avant"},
      // Written step by step: the access token stays stored.
      {"application/json", "{\"access_token\":\"a1\"}", true,
       u"La réponse du serveur ne contient pas le paramètre \"expires_in\" :\r\n{\"access_token\":\"a1\"}", u"a1"},
      {"application/json", "{\"access_token\":\"a2\",\"expires_in\":\"bientôt\"}", true,
       u"'bientôt' n'est pas une valeur entière correcte", u"a2"},
      {"application/json", "{\"access_token\":\"a3\",\"expires_in\":60}", true,
       u"La réponse du serveur ne contient pas le paramètre \"refresh_token\" :\r\n{\"access_token\":\"a3\",\"expires_in\":60}",
       u"a3"},
      {"application/json", "{\"access_token\":\"a4\",\"expires_in\":60}", false, u"", u"a4"},
      {"application/json", "pas du JSON", false, u"La réponse du serveur ne contient pas le paramètre \"access_token\" :\r\npas du JSON",
       u"avant"},
  };
  for (const auto& c : cas) {
    ResultatJetonsEssai res;
    res.Acces = TypeMotDePasseChiffre::Create(u"avant");
    res.Actualisation = TypeMotDePasseChiffre::Create(u"actu");
    String message;
    try {
      r->InterpreterReponse(u"200", u"OK", FromUtf8(c.Type), octets(c.Corps), c.Grant, res.Ok, res.AvecJetons,
                            res.Acces, res.Actualisation, res.Expiration);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.Message) << c.Corps;
    // Ok must be true exactly when no exception came. It starts at true, so every failing case has
    // to clear it.
    EXPECT_EQ(res.Ok, c.Message.empty()) << c.Corps;
    EXPECT_EQ(res.Acces.GetValeur(), c.Acces) << c.Corps;
    // No case brings a new refresh token, so the old one must survive the failures and the success
    // alike.
    EXPECT_EQ(res.Actualisation.GetValeur(), u"actu") << c.Corps;
  }
}
