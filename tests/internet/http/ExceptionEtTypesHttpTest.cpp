// The HTTP exception and its wrappers, the proxy lists, the authentication
// requests, the test results and the URL decomposition.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "internet/http/ExceptionWinhttp.h"
#include "internet/http/Type_DemandeAuthProxy.h"
#include "internet/http/Type_ProxiesHttp.h"
#include "internet/http/Type_ResultatTestConfigClientsHttp.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "tests/support/TestSupport.h"

TEST(ExceptionWinhttp, MessagesSelonLeCodeEtLaFonction) {
  struct Cas {
    uint32_t Code;
    const char16_t* Info;
    const char16_t* Attendu;
  } cas[] = {
      {0, u"WinHttpOpen", u"Échec de la requête http (WinHttpOpen)"},
      {0, u"", u"Échec de la requête http"},
      {12029, u"WinHttpConnect",
       u"Échec de la requête http (WinHttpConnect - 0x00002EFD)\r\nImpossible d'établir une connexion avec le serveur."},
      {12186, u"",
       u"Échec de la requête http (0x00002F9A)\r\nL'application n'a pas les privilèges requis pour accéder à la clé "
       u"privée associée au certificat client."},
      {12178, u"X", u"Échec de la requête http (X - 0x00002F92)\r\nAuncun proxy n'a pu être localisé pour l'URL spécifiée."},
      {99999, u"Y", u"Échec de la requête http (Y - 0x0001869F)\r\nErreur non précisée."},
  };
  for (const Cas& c : cas) {
    EExceptionWinhttp e(c.Code, c.Info);
    EXPECT_EQ(ToUtf8(e.Message()), ToUtf8(c.Attendu));
    EXPECT_EQ(e.Code(), c.Code);
  }
}

TEST(ExceptionWinhttp, UneOptionRefuseeNommeSonNumero) {
  HINTERNET session = VerifWinHttpOpen(u"essai", WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u"", WINHTTP_FLAG_ASYNC);
  const DWORD valeur = WINHTTP_DISABLE_COOKIES;
  // The disable-feature option belongs to requests: a session refuses it.
  const String message = nvtest::MessageLeve([&] { VerifWinHttpSetOption(session, 63, &valeur, sizeof(valeur)); });
  EXPECT_NE(message.find(u"(WinHttpSetOption, 63 - 0x00002EF2)"), String::npos) << ToUtf8(message);
  VerifWinHttpCloseHandle(session);
}

TEST(ExceptionWinhttp, LEnvoiRepeteSurDemandeMaisPasSansFin) {
  HINTERNET session = VerifWinHttpOpen(u"essai", WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u"", WINHTTP_FLAG_ASYNC);
  HINTERNET connexion = VerifWinHttpConnect(session, u"127.0.0.1", 9);
  HINTERNET requete = VerifWinHttpOpenRequest(connexion, u"GET", u"/", u"HTTP/1.1", 0);
  // A few demands to send again are honoured...
  WinHttpSimulerEchecs(ERROR_WINHTTP_RESEND_REQUEST, 3, 0);
  EXPECT_NO_THROW(VerifWinHttpSendRequest(requete, u"", nullptr, 0, 0));
  // ... a peer that never stops asking ends with the code.
  WinHttpSimulerEchecs(ERROR_WINHTTP_RESEND_REQUEST, 1000, 0);
  try {
    VerifWinHttpSendRequest(requete, u"", nullptr, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), ERROR_WINHTTP_RESEND_REQUEST);
    EXPECT_NE(e.Message().find(u"(WinHttpSendRequest - 0x00002F00)"), String::npos);
  }
  WinHttpSimulerEchecs(SEC_E_BUFFER_TOO_SMALL, 1, 0);
  const uint8_t corps[3] = {1, 2, 3};
  const String message = nvtest::MessageLeve([&] { VerifWinHttpSendRequest(requete, u"A: b", corps, 3, 10); });
  EXPECT_NE(message.find(u"SEC_E_BUFFER_TOO_SMALL - WinHttpSendRequest dwHeadersLength=4, dwOptionalLength=3, "
                         u"dwTotalLength=10 - 0x80090321"),
            String::npos)
      << ToUtf8(message);
  WinHttpSimulerEchecs(0, 0, 0);
  WinHttpCloseHandle(requete);
  WinHttpCloseHandle(connexion);
  WinHttpCloseHandle(session);
}

// The program ends while a request waits on a server that took the
// connection and never answers, its handle still open: the HTTP worker gives
// its transfer back as it stops (the leak check at the process's end says so).
TEST(ExceptionWinhttp, UneRequeteEnCoursALaFinDuProgrammeRendSonTransfert) {
  const int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(::listen(ecoute, 1), 0);
  socklen_t l = sizeof(a);
  ::getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &l);
  HINTERNET session = VerifWinHttpOpen(u"essai", WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u"", WINHTTP_FLAG_ASYNC);
  HINTERNET connexion = VerifWinHttpConnect(session, u"127.0.0.1", ntohs(a.sin_port));
  HINTERNET requete = VerifWinHttpOpenRequest(connexion, u"GET", u"/", u"HTTP/1.1", 0);
  VerifWinHttpSendRequest(requete, u"", nullptr, 0, 0);
  pollfd p{ecoute, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 60000), 1) << "la requête n'a pas joint le serveur";
  // The accepted socket stays open, silent, until the process ends.
  ASSERT_GE(::accept(ecoute, nullptr, nullptr), 0);
}

TEST(ExceptionWinhttp, InversionDesOctets) {
  const uint8_t o[4] = {1, 2, 3, 4};
  EXPECT_EQ(InverserOrdreOctets(o, 3), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_TRUE(InverserOrdreOctets(o, -1).empty());
}

TEST(ProxiesHttp, ListeEnTexteEtRetour) {
  const TypeProxiesHttp l = ProxiesHttpDepuisTexte(u";; http=a:1  b:2 ;");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], TypeProxyHttp::Create(u"http", u"a:1"));
  EXPECT_EQ(l[1], TypeProxyHttp::Create(u"", u"b:2"));
  EXPECT_EQ(ProxiesHttpVersTexte(l), u"http=a:1;b:2");
  EXPECT_EQ(ProxyHttpPourProtocole(l, u"HTTPS"), u"b:2");
  EXPECT_EQ(ProxyHttpPourProtocole(l, u"http"), u"a:1");
  EXPECT_EQ(ProxyHttpPourProtocole({TypeProxyHttp::Create(u"http", u"a:1")}, u"https"), u"");
  EXPECT_TRUE(ProxiesHttpDepuisTexte(u" ; ").empty());
  EXPECT_EQ(ProxiesHttpVersTexte({}), u"");
}

TEST(ProxiesHttp, DepuisProxiesHttpEtHttps) {
  struct Cas {
    const char16_t *Http, *Https, *Texte;
  } cas[] = {{u"", u"", u""},           {u"p:1", u"", u"http=p:1"},       {u"", u"q:2", u"https=q:2"},
             {u"p:1", u"p:1", u"p:1"}, {u"p:1", u"P:1", u"http=p:1;https=P:1"}};
  for (const Cas& c : cas) EXPECT_EQ(ProxiesHttpVersTexte(ProxiesHttpDepuisHttpEtHttps(c.Http, c.Https)), c.Texte);
}

TEST(DemandeAuthProxy, FusionSansDoublonsDeLaDestination) {
  TypeTabDemandesAuthProxy dest = {TypeDemandeAuthProxy::Create(u"p", 1)};
  FusionnerDemandesAuthProxy(dest, {TypeDemandeAuthProxy::Create(u"P", 2)});
  EXPECT_EQ(dest, (TypeTabDemandesAuthProxy{TypeDemandeAuthProxy::Create(u"p", 1)}));
  // Repeats within the added array are all appended.
  FusionnerDemandesAuthProxy(dest, {TypeDemandeAuthProxy::Create(u"q", 8), TypeDemandeAuthProxy::Create(u"q", 1)});
  EXPECT_EQ(dest.size(), 3u);
  TypeTabDemandesAuthProxy vide;
  FusionnerDemandesAuthProxy(vide, {TypeDemandeAuthProxy::Create(u"r", 1), TypeDemandeAuthProxy::Create(u"R", 1)});
  EXPECT_EQ(vide.size(), 2u);
}

TEST(ResultatTestConfigClientsHttp, EtatsEtAtteinte) {
  const auto textes = TextesEtatsTestsConfigClientsHttp();
  EXPECT_EQ(textes[etcErreurComm], u"Échec");
  EXPECT_EQ(textes[etcSucces], u"Succès");
  TypeResultatTestConfigClientsHttp a{u"http://a/", etcErreurServeur, u"", u"", u""};
  TypeResultatTestConfigClientsHttp b{u"HTTP://b/", etcErreurServeur, u"", u"", u""};
  EXPECT_FALSE(ResultatsAtteignentHttpEtHttps({a, b}, true, true));
  EXPECT_TRUE(ResultatsAtteignentHttpEtHttps({a, b}, true, false));
  TypeResultatTestConfigClientsHttp c{u"https://c/", etcSucces, u"", u"", u""};
  EXPECT_TRUE(ResultatsAtteignentHttpEtHttps({a, c}, true, true));
  EXPECT_FALSE(ResultatsAvecEchecCommunication({a, c}));
  c.Etat = etcAuthProxyNecessaire;
  EXPECT_TRUE(ResultatsAvecEchecCommunication({a, c}));
  TypeResultatTestConfigClientsHttp trouve;
  EXPECT_TRUE(TrouverResultatTestDeUrl({a, b}, u"http://B/", trouve));
  EXPECT_EQ(trouve.UrlTest, u"HTTP://b/");
  EXPECT_FALSE(TrouverResultatTestDeUrl({a}, u"http://z/", trouve));
  EXPECT_TRUE(trouve.UrlTest.empty());
}

TEST(UrlDecomposee, DecompositionEtRecomposition) {
  struct Cas {
    const char16_t* Url;
    bool Https;
    const char16_t *Protocole, *Serveur;
    uint16_t Port;
    const char16_t *Chemin, *Extra, *Recompose;
  } cas[] = {
      {u"https://h/x", true, u"https", u"h", 443, u"/x", u"", u"https://h/x"},
      {u"HTTP://h:8080/a/b?q=1#f", false, u"http", u"h", 8080, u"/a/b", u"?q=1#f", u"http://h:8080/a/b?q=1#f"},
      {u"ftp://h/x", false, u"ftp", u"h", 80, u"/x", u"", u"ftp://h/x"},
      {u"https://[::1]:8443/", true, u"https", u"::1", 8443, u"/", u"", u"https://[::1]:8443/"},
      {u"http://h", false, u"http", u"h", 80, u"", u"", u"http://h"},
  };
  for (const Cas& c : cas) {
    const TypeUrlDecomposee u = TypeUrlDecomposee::Create(c.Url);
    EXPECT_EQ(u.Https, c.Https) << ToUtf8(c.Url);
    EXPECT_EQ(u.Protocole, c.Protocole);
    EXPECT_EQ(u.NomServeur, c.Serveur);
    EXPECT_EQ(u.PortTcp, c.Port);
    EXPECT_EQ(u.ParamUrl, c.Chemin);
    EXPECT_EQ(u.ExtraInfo, c.Extra);
    EXPECT_EQ(u.GetUrlComplete(), c.Recompose);
  }
}

TEST(UrlDecomposee, IdentifiantsEtAuthentificationBasique) {
  const TypeUrlDecomposee u = TypeUrlDecomposee::Create(u"http://jean:sécret@serveur/chemin");
  EXPECT_EQ(u.Identifiant, u"jean");
  EXPECT_EQ(u.MotDePasse, u"sécret");
  // The ANSI bytes: "é" is one byte (0xE9).
  EXPECT_EQ(u.AuthentificationBasique(), u"Authorization: Basic amVhbjpz6WNyZXQ=");
  EXPECT_EQ(u.UrlSansIdentifiants(), u"http://serveur/chemin");
  // Over plain HTTP the credentials are never put in a header.
  EXPECT_EQ(u.AuthentificationBasiqueSecurisee(), u"");
  EXPECT_NE(TypeUrlDecomposee::Create(u"https://jean:x@s/").AuthentificationBasiqueSecurisee(), u"");
  EXPECT_EQ(TypeUrlDecomposee::Create(u"http://s/").AuthentificationBasique(), u"");
}

TEST(UrlDecomposee, RefusDesUrlsSansSchemaOuMalFormees) {
  for (const char16_t* url : {u"serveur/chemin", u"://serveur/", u"http:serveur", u"http://", u"http://h:99999/", u"http://h:8a/",
                              u"https://h\x01/", u"http://a:b:80/", u"http://h]/", u"http://u@/x"}) {
    TypeUrlDecomposee u;
    u.NomServeur = u"avant";
    EXPECT_FALSE(u.TrySetUrlComplete(url)) << ToUtf8(url);
    EXPECT_EQ(u.NomServeur, u"avant");
  }
  const String message = nvtest::MessageLeve([] { TypeUrlDecomposee::Create(u"serveur/chemin"); });
  EXPECT_NE(message.find(u"WinHttpCrackUrl"), String::npos) << ToUtf8(message);
  TypeUrlDecomposee vide;
  String url = u"x";
  EXPECT_FALSE(vide.TryGetUrlComplete(url));
  EXPECT_EQ(url, u"");
  EXPECT_NE(nvtest::MessageLeve([&] { vide.GetUrlComplete(); }).find(u"WinHttpCreateUrl"), String::npos);
}
