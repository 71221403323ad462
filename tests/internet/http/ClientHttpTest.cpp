// The HTTP client against real servers on loopback: the Python test server
// (HTTP and HTTPS) and tinyproxy asking for Basic authentication.
#include <gtest/gtest.h>

#include <string>

#include "foundation/system/AttenteBloquante.h"
#include "internet/http/ClientHttp.h"
#include "internet/http/ExceptionWinhttp.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "tests/internet/CertificatsHttpEssai.h"
#include "tests/internet/ServeursEssai.h"

namespace {

TypeInfoCreationSessionClientsHttp InfoSessionDirecte() {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = u"NorvaneEssai/1.0";
  info.InfoProxy.GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;
  return info;
}

// One request, run to its end, as the callers of the client do.
struct ReponseEssai {
  String Statut, TypeMime, Entetes;
  std::string Corps;
};

ReponseEssai Executer(TSessionClientsHttp& session, const String& url, StringView methode = u"GET",
                      const std::string& corps = "", StringView entetes = u"",
                      const std::function<void(TRequeteHttp&)>& avant = nullptr) {
  const TypeUrlDecomposee u = TypeUrlDecomposee::Create(url);
  TClientHttp client(&session, u.NomServeur, u.PortTcp);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TRequeteHttp requete(&client, attente.get(), methode, u.ParamUrl + u.ExtraInfo, u.Https, false, u"HTTP/1.1");
  if (avant) avant(requete);
  requete.Executer(TBytes(corps.begin(), corps.end()), entetes);
  return {requete.StatutReponse(), requete.TypeMimeReponse(), requete.TousLesEntetesReponse(),
          std::string(requete.Reponse().begin(), requete.Reponse().end())};
}

String Url(int port, StringView chemin, bool https = false) {
  return String(https ? u"https" : u"http") + u"://127.0.0.1:" + IntToStr(port) + String(chemin);
}

// A session whose server goes through a proxy that asks for credentials;
// it offers them only once the proxy's schemes are known, as the
// configuration record does.
class TSessionAvecProxy : public TSessionClientsHttp {
 public:
  TSessionAvecProxy(int portProxy, bool avecIdentifiants)
      : TSessionClientsHttp(InfoSessionDirecte()), FProxy(u"127.0.0.1:" + IntToStr(portProxy)),
        FAvecIdentifiants(avecIdentifiants) {}
  bool TryGetProxy(StringView, uint16_t, bool, IReveilThread* attente, String& proxy) override {
    EXPECT_NE(attente, nullptr);
    proxy = FProxy;
    return true;
  }
  bool TryGetInfoAuthProxy(StringView proxy, uint32_t schemas, uint32_t, TypeInfoAuthHttp& info) override {
    ++Demandes;
    EXPECT_EQ(proxy, FProxy);
    if (!FAvecIdentifiants || !(schemas & WINHTTP_AUTH_SCHEME_BASIC)) return false;
    if (info.Schema == WINHTTP_AUTH_SCHEME_BASIC) return false;  // never the same twice in a row
    info.Schema = WINHTTP_AUTH_SCHEME_BASIC;
    info.Identifiant = TypeLoginChiffre::Create(u"jean");
    info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
    return true;
  }
  int Demandes = 0;

 private:
  String FProxy;
  bool FAvecIdentifiants;
};

}  // namespace

TEST(ClientHttp, VersionsTlsDeLaSession) {
  TypeInfoCreationSessionClientsHttp info;
  info.SansSupportTls1_3 = true;
  EXPECT_EQ(TSessionClientsHttp::ProtocolesTls(info, true), 0xA80u);
  info.SansSupportTls1_3 = false;
  EXPECT_EQ(TSessionClientsHttp::ProtocolesTls(info, false), 0x2800u);
  info.UtiliserVersionsTLSDuSysteme = true;
  EXPECT_EQ(TSessionClientsHttp::ProtocolesTls(info, true), 0u);
  TSessionClientsHttp session(InfoSessionDirecte());
  TypeInfoProxyHttp proxy = session.InfoCreation().InfoProxy;
  session.Reconfigurer(proxy, false);
  EXPECT_EQ(session.InfoCreation().InfoProxy, proxy);
  proxy.GenreConfig = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  proxy.ServeurProxy = u"p:1";
  session.Reconfigurer(proxy, true);
  EXPECT_EQ(session.InfoCreation().InfoProxy, proxy);
  EXPECT_TRUE(session.InfoCreation().AnciennesVersionsTLS);
}

TEST(ClientHttp, ReponsesDuServeur) {
  nvtest::ServeurHttpEssai serveur;
  ASSERT_GT(serveur.Port(), 0);
  TSessionClientsHttp session(InfoSessionDirecte());
  ReponseEssai r = Executer(session, Url(serveur.Port(), u"/texte"));
  EXPECT_EQ(r.Statut, u"200");
  EXPECT_EQ(r.TypeMime, u"text/plain");
  EXPECT_EQ(r.Corps, "bonjour");
  // Larger than the read buffer and than the engine's own buffer.
  r = Executer(session, Url(serveur.Port(), u"/gros/700001"));
  ASSERT_EQ(r.Corps.size(), 700001u);
  bool intact = true;
  for (size_t i = 0; i < r.Corps.size() && intact; ++i) intact = uint8_t(r.Corps[i]) == (i * 7) % 251;
  EXPECT_TRUE(intact);
  r = Executer(session, Url(serveur.Port(), u"/statut/404"));
  EXPECT_EQ(r.Statut, u"404");
  EXPECT_EQ(r.Corps, "corps 404");
  r = Executer(session, Url(serveur.Port(), u"/statut/204"));
  EXPECT_EQ(r.Statut, u"204");
  EXPECT_EQ(r.Corps, "");
  r = Executer(session, Url(serveur.Port(), u"/redirige"));
  EXPECT_EQ(r.Statut, u"200");
  EXPECT_EQ(r.Corps, "bonjour");
}

TEST(ClientHttp, EnvoiDUnCorpsEtDEntetes) {
  nvtest::ServeurHttpEssai serveur;
  TSessionClientsHttp session(InfoSessionDirecte());
  const std::string corps = "<a>é</a>";
  const ReponseEssai r =
      Executer(session, Url(serveur.Port(), u"/echo"), u"POST", corps, u"Content-Type: application/xml\r\nX-Essai: 1");
  EXPECT_EQ(r.Statut, u"200");
  EXPECT_EQ(r.Corps, corps);
  EXPECT_EQ(r.TypeMime, u"application/xml");
  const auto requetes = serveur.Requetes();
  ASSERT_EQ(requetes.size(), 1u);
  EXPECT_NE(requetes[0].find("\"X-Essai\": \"1\""), std::string::npos) << requetes[0];
  EXPECT_NE(requetes[0].find("\"User-Agent\": \"NorvaneEssai/1.0\""), std::string::npos) << requetes[0];
  EXPECT_NE(requetes[0].find("\"methode\": \"POST\""), std::string::npos);
  // A body given in chunks by the callback.
  const std::string morceaux = "un-deux-trois";
  const TypeUrlDecomposee u = TypeUrlDecomposee::Create(Url(serveur.Port(), u"/echo"));
  TClientHttp client(&session, u.NomServeur, u.PortTcp);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TRequeteHttp requete(&client, attente.get(), u"PUT", u.ParamUrl, false, false, u"HTTP/1.1");
  requete.Executer({}, u"", true, static_cast<uint32_t>(morceaux.size()), [&](uint32_t envoye) {
    const size_t n = std::min<size_t>(4, morceaux.size() - envoye);
    return TBytes(morceaux.begin() + envoye, morceaux.begin() + envoye + n);
  });
  EXPECT_EQ(std::string(requete.Reponse().begin(), requete.Reponse().end()), morceaux);
}

TEST(ClientHttp, EntetesLongsLusEnEntier) {
  nvtest::ServeurHttpEssai serveur;
  TSessionClientsHttp session(InfoSessionDirecte());
  const TypeUrlDecomposee u = TypeUrlDecomposee::Create(Url(serveur.Port(), u"/entetes-longs"));
  TClientHttp client(&session, u.NomServeur, u.PortTcp);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TRequeteHttp requete(&client, attente.get(), u"GET", u.ParamUrl, false, false, u"HTTP/1.1");
  requete.Executer({}, u"");
  EXPECT_EQ(requete.SetCookie(), u"c=" + String(1500, u'y'));
  EXPECT_NE(requete.TousLesEntetesReponse().find(String(2000, u'x')), String::npos);
  EXPECT_EQ(requete.Location(), u"");  // absent
  EXPECT_EQ(requete.VersionReponse(), u"HTTP/1.1");
  EXPECT_EQ(requete.StrStatutReponse(), u"OK");
}

TEST(ClientHttp, EchecsEtInterruption) {
  TSessionClientsHttp session(InfoSessionDirecte());
  const int portFerme = nvtest::PortLibre();
  try {
    Executer(session, Url(portFerme, u"/"));
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), ERROR_WINHTTP_CANNOT_CONNECT);
    EXPECT_NE(e.Message().find(u"(API_SEND_REQUEST - 0x00002EFD)"), String::npos) << ToUtf8(e.Message());
  }
  nvtest::ServeurHttpEssai serveur;
  nvtest::AttendreErreur<EAbort>(
      [&] { Executer(session, Url(serveur.Port(), u"/texte"), u"GET", "", u"", [](TRequeteHttp& r) { r.Interrompre(); }); },
      u"La requête HTTP a été interrompue.");
}

TEST(ClientHttp, RenvoisDemandesParLeServeurBornes) {
  nvtest::ServeurHttpEssai serveur;
  TSessionClientsHttp session(InfoSessionDirecte());
  // A server asking for a client certificate: sent again with none.
  WinHttpSimulerEchecs(ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, 0, 1);
  EXPECT_EQ(Executer(session, Url(serveur.Port(), u"/texte")).Corps, "bonjour");
  WinHttpSimulerEchecs(ERROR_WINHTTP_RESEND_REQUEST, 0, 2);
  EXPECT_EQ(Executer(session, Url(serveur.Port(), u"/texte")).Corps, "bonjour");
  // Asked for ever: the request ends with the code.
  WinHttpSimulerEchecs(ERROR_WINHTTP_RESEND_REQUEST, 0, 1000);
  try {
    Executer(session, Url(serveur.Port(), u"/texte"));
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), ERROR_WINHTTP_RESEND_REQUEST);
  }
  WinHttpSimulerEchecs(0, 0, 0);
}

TEST(ClientHttp, DiagnosticDesProxiesSansHttp11) {
  nvtest::ServeurHttpEssai serveur;
  TSessionClientsHttp session(InfoSessionDirecte());
  const String m27 = nvtest::MessageLeve([&] { Executer(session, Url(serveur.Port(), u"/squid/2.7")); });
  EXPECT_EQ(m27.rfind(u"L'authentification Windows a échoué car vous utilisez la version 2.7 de Squid qui ne gère pas "
                      u"HTTP version 1.1\r\nEntêtes HTTP :\r\nHTTP/1.0 407",
                      0),
            0u)
      << ToUtf8(m27);
  const String anonyme = nvtest::MessageLeve([&] { Executer(session, Url(serveur.Port(), u"/proxy-anonyme")); });
  EXPECT_EQ(anonyme.rfind(u"L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP", 0), 0u)
      << ToUtf8(anonyme);
}

TEST(ClientHttp, HttpsVerifieLeServeur) {
  nvtest::CertificatsHttpEssai certificats;
  nvtest::ServeurHttpEssai serveur(certificats.FichierCertificat, certificats.FichierCle);
  ASSERT_GT(serveur.Port(), 0);
  TSessionClientsHttp session(InfoSessionDirecte());
  // Unknown authority: refused.
  try {
    Executer(session, Url(serveur.Port(), u"/texte", true));
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), ERROR_WINHTTP_SECURE_FAILURE);
  }
  certificats.ApprouverAutorite(true);
  EXPECT_EQ(Executer(session, Url(serveur.Port(), u"/texte", true)).Corps, "bonjour");
  certificats.ApprouverAutorite(false);
}

TEST(ClientHttp, ProxyDemandantUneAuthentification) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy("jean", "s3cret");
  ASSERT_GT(proxy.Port(), 0) << "tinyproxy did not start";
  {
    TSessionAvecProxy session(proxy.Port(), true);
    const ReponseEssai r = Executer(session, Url(serveur.Port(), u"/texte"));
    EXPECT_EQ(r.Statut, u"200");
    EXPECT_EQ(r.Corps, "bonjour");
    EXPECT_EQ(session.Demandes, 1);  // on the 407 only: nothing is offered ahead of it
  }
  {
    TSessionAvecProxy session(proxy.Port(), false);
    const ReponseEssai r = Executer(session, Url(serveur.Port(), u"/texte"));
    EXPECT_EQ(r.Statut, u"407");
    EXPECT_NE(r.Entetes.find(u"Proxy-Authenticate: Basic"), String::npos) << ToUtf8(r.Entetes);
    EXPECT_TRUE(serveur.Requetes().size() == 1u);  // only the authenticated one reached the server
  }
}

TEST(ClientHttp, TunnelHttpsParUnProxyDemandantUneAuthentification) {
  nvtest::CertificatsHttpEssai certificats;
  certificats.ApprouverAutorite(true);
  nvtest::ServeurHttpEssai serveur(certificats.FichierCertificat, certificats.FichierCle);
  nvtest::ProxyEssai proxy("jean", "s3cret");
  ASSERT_GT(proxy.Port(), 0) << "tinyproxy did not start";
  {
    TSessionAvecProxy session(proxy.Port(), true);
    const ReponseEssai r = Executer(session, Url(serveur.Port(), u"/texte", true));
    EXPECT_EQ(r.Statut, u"200");
    EXPECT_EQ(r.Corps, "bonjour");
  }
  {
    TSessionAvecProxy session(proxy.Port(), false);
    EXPECT_EQ(Executer(session, Url(serveur.Port(), u"/texte", true)).Statut, u"407");
  }
  certificats.ApprouverAutorite(false);
}
