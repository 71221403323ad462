// Connectivity tests and discovery treatments against real servers on
// loopback: the Python test server (which also serves PAC scripts) and
// tinyproxy, with and without Basic authentication.
#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "internet/treatments/TestsConfigClientsHttp.h"
#include "tests/internet/ConfigEssai.h"
#include "tests/internet/ServeursEssai.h"

using nvtest::ThreadConfigEssai;

namespace {

String UrlLocale(StringView hote, int port, StringView chemin) {
  return u"http://" + String(hote) + u":" + IntToStr(port) + String(chemin);
}

String Proxy(int port) { return u"127.0.0.1:" + IntToStr(port); }

// A WinHTTP session for the auto-proxy resolutions, as the sessions give theirs.
TSessionClientsHttp& SessionEssai() {
  static TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{u"Essai/1.0", {WINHTTP_ACCESS_TYPE_NO_PROXY, String(), String()}});
  return session;
}

// Runs one treatment on the owner thread and waits for its end.
template <class T>
void Executer(ThreadConfigEssai& e, T* traitement, IAttente* attente) {
  ExecuterTraitementConfigClientsHttp(e.Thread.get(), traitement, attente);
}

TypeResultatTestConfigClientsHttp TesterUrl(ThreadConfigEssai& e, const TypeConfigClientsHttp& config, StringView url,
                                            TypeTabDemandesAuthProxy* demandes = nullptr) {
  RefPtr<IAttente> attente(new TAttenteBloquante);
  RefPtr<TTraitementTestElemConfigClientsHttp> t(
      new TTraitementTestElemConfigClientsHttp(attente.get(), e.Thread.get(), config, url));
  Executer(e, t.get(), attente.get());
  if (demandes) *demandes = t->GetTabDemandesAuthProxy();
  return t->GetResultat();
}

TypeConfigClientsHttp ConfigAvecProxy(ThreadConfigEssai& e, StringView proxy) {
  TypeConfigClientsHttp c = e.Copie();
  c.SetGenreConfigProxy(gcpConfigNorvane);
  c.SetProxyHttpNorvane(proxy);
  c.SetProxyHttpsNorvane(proxy);
  return c;
}

void EcrirePac(const nvtest::ServeurHttpEssai& serveur, const std::string& nom, const std::string& script) {
  std::ofstream(serveur.DossierFichiers() / nom) << script;
}

}  // namespace

TEST(TestsConfigClientsHttp, ClassementDesReponsesAuTraversDUnProxy) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy;
  ASSERT_GT(proxy.Port(), 0);
  ThreadConfigEssai e;
  const TypeConfigClientsHttp config = ConfigAvecProxy(e, Proxy(proxy.Port()));
  struct Cas {
    const char16_t* Chemin;
    TypeEtatTestConfigClientsHttp Etat;
    const char16_t* InfoCompl;
  };
  for (const Cas& cas : {Cas{u"/texte", etcSucces, u"Code HTTP 200 (OK)"},
                         Cas{u"/statut/404", etcErreurServeur, u"Code HTTP 404 (Not Found)"},
                         Cas{u"/statut/204", etcErreurServeur, u"Code HTTP 204 (No Content)"}}) {
    const String url = UrlLocale(u"127.0.0.1", serveur.Port(), cas.Chemin);
    const TypeResultatTestConfigClientsHttp r = TesterUrl(e, config, url);
    EXPECT_EQ(r.UrlTest, url);
    EXPECT_EQ(r.Etat, cas.Etat) << ToUtf8(url);
    EXPECT_EQ(r.InfoCompl, cas.InfoCompl);
    EXPECT_EQ(r.Proxy, Proxy(proxy.Port()));
  }
  // A server that cannot be reached: a communication error with WinHTTP's text.
  const TypeResultatTestConfigClientsHttp r =
      TesterUrl(e, e.Copie(), UrlLocale(u"127.0.0.1", nvtest::PortLibre(), u"/texte"));
  EXPECT_EQ(r.Etat, etcErreurComm);
  EXPECT_NE(r.InfoCompl.find(u"Impossible d'établir une connexion avec le serveur."), String::npos)
      << ToUtf8(r.InfoCompl);
}

TEST(TestsConfigClientsHttp, ProxyDemandantBasicSansEtAvecIdentifiants) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy("jean", "s3cret");
  ASSERT_GT(proxy.Port(), 0);
  ThreadConfigEssai e;
  const TypeConfigClientsHttp config = ConfigAvecProxy(e, Proxy(proxy.Port()));
  const String url = UrlLocale(u"127.0.0.1", serveur.Port(), u"/texte");
  TypeTabDemandesAuthProxy demandes;
  TypeResultatTestConfigClientsHttp r = TesterUrl(e, config, url, &demandes);
  EXPECT_EQ(r.Etat, etcAuthProxyNecessaire);
  EXPECT_EQ(demandes, (TypeTabDemandesAuthProxy{TypeDemandeAuthProxy::Create(Proxy(proxy.Port()), 1)}));
  // Wrong credentials are offered once (tinyproxy answers them with a 401).
  TypeInfoAuthHttp info;
  info.Schema = WINHTTP_AUTH_SCHEME_BASIC;
  info.Identifiant = TypeLoginChiffre::Create(u"jean");
  info.MotDePasse = TypeMotDePasseChiffre::Create(u"faux");
  e.Thread->SetInfoAuthProxy(Proxy(proxy.Port()), info);
  r = TesterUrl(e, config, url, &demandes);
  EXPECT_NE(r.Etat, etcSucces) << ToUtf8(r.InfoCompl);
  info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
  e.Thread->SetInfoAuthProxy(Proxy(proxy.Port()), info);
  r = TesterUrl(e, config, url, &demandes);
  EXPECT_EQ(r.Etat, etcSucces) << ToUtf8(r.InfoCompl);
  EXPECT_TRUE(demandes.empty());
}

TEST(TestsConfigClientsHttp, DesIdentifiantsBasicNeVontPasAUnProxyQuiNOffreQueNtlm) {
  // The Python server as a proxy that asks for NTLM only.
  nvtest::ServeurHttpEssai proxyNtlm;
  ASSERT_GT(proxyNtlm.Port(), 0);
  ThreadConfigEssai e;
  const String adresse = Proxy(proxyNtlm.Port());
  TypeInfoAuthHttp info;
  info.Schema = WINHTTP_AUTH_SCHEME_BASIC;
  info.Identifiant = TypeLoginChiffre::Create(u"jean");
  info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
  e.Thread->SetInfoAuthProxy(adresse, info);
  const TypeConfigClientsHttp config = ConfigAvecProxy(e, adresse);
  const String message = u"Le proxy " + adresse +
                         u" exige une authentification NTLM, que ce programme ne sait pas fournir : seules les "
                         u"authentifications Basic et Digest sont gérées.";
  size_t requetes = 0;
  for (const String& url : {UrlLocale(u"127.0.0.1", nvtest::PortLibre(), u"/texte"),
                            String(u"https://127.0.0.1:") + IntToStr(nvtest::PortLibre()) + u"/texte"}) {
    TypeTabDemandesAuthProxy demandes;
    const TypeResultatTestConfigClientsHttp r = TesterUrl(e, config, url, &demandes);
    EXPECT_EQ(r.Etat, etcErreurComm) << ToUtf8(url);
    EXPECT_EQ(r.InfoCompl, message) << ToUtf8(url);
    EXPECT_TRUE(demandes.empty()) << ToUtf8(url);
    // Ended at the first refusal, without credentials.
    EXPECT_EQ(proxyNtlm.Requetes().size(), ++requetes) << ToUtf8(url);
  }
  for (std::string requete : proxyNtlm.Requetes()) {
    std::transform(requete.begin(), requete.end(), requete.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(requete.find("proxy-authorization"), std::string::npos) << requete;
  }
}

TEST(TestsConfigClientsHttp, ScriptPacChoisitLeProxyOuDirect) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy;
  ASSERT_GT(proxy.Port(), 0);
  EcrirePac(serveur, "proxy.pac",
            "function FindProxyForURL(url, host) {\n"
            "  if (isPlainHostName(host) && dnsDomainIs(host, 'localhost')) return 'PROXY " +
                ToUtf8(Proxy(proxy.Port())) + "; DIRECT';\n"
            "  if (isInNet(host, '127.0.0.0', '255.0.0.0')) return 'DIRECT';\n"
            "  return 'PROXY ailleurs.test:1';\n}\n");
  ThreadConfigEssai e;
  const String urlPac = UrlLocale(u"127.0.0.1", serveur.Port(), u"/fichiers/proxy.pac");
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // One resolution per URL: the proxy for "localhost", DIRECT for 127.0.0.1.
  RefPtr<TTraitementAutoProxy> parProxy(new TTraitementAutoProxy(attente.get(), e.Thread.get(), SessionEssai().Handle(), urlPac,
                                                                 UrlLocale(u"localhost", serveur.Port(), u"/texte")));
  Executer(e, parProxy.get(), attente.get());
  EXPECT_TRUE(parProxy->GetSucces()) << ToUtf8(parProxy->GetTraces());
  EXPECT_EQ(parProxy->GetProxy(), Proxy(proxy.Port()));
  EXPECT_NE(parProxy->GetTraces().find(u"Appel au service AutoProxy en utilisant l'adresse de configuration automatique " + urlPac),
            String::npos);
  RefPtr<TTraitementAutoProxy> direct(new TTraitementAutoProxy(attente.get(), e.Thread.get(), SessionEssai().Handle(), urlPac,
                                                               UrlLocale(u"127.0.0.1", serveur.Port(), u"/texte")));
  Executer(e, direct.get(), attente.get());
  EXPECT_TRUE(direct->GetSucces());
  EXPECT_EQ(direct->GetProxy(), u"");
  // The proxy found entered the known proxies.
  EXPECT_EQ(e.Copie().TabProxiesConnus(), (TypeTabChaines{Proxy(proxy.Port())}));

  // A configuration of mode "URL of configuration": each request resolves its proxy.
  TypeConfigClientsHttp config = e.Copie();
  config.SetGenreConfigProxy(gcpUrlConfig);
  config.SetUrlConfigProxies(urlPac);
  TypeResultatTestConfigClientsHttp r = TesterUrl(e, config, UrlLocale(u"localhost", serveur.Port(), u"/texte"));
  EXPECT_EQ(r.Etat, etcSucces) << ToUtf8(r.InfoCompl);
  EXPECT_EQ(r.Proxy, Proxy(proxy.Port()));
  EXPECT_NE(r.TracesAutoProxy.find(u"Serveurs proxy obtenus : " + Proxy(proxy.Port())), String::npos);
  r = TesterUrl(e, config, UrlLocale(u"127.0.0.1", serveur.Port(), u"/texte"));
  EXPECT_EQ(r.Etat, etcSucces);
  EXPECT_EQ(r.Proxy, u"");
  // A script that cannot be fetched: the resolution fails, so does the test.
  config.SetUrlConfigProxies(UrlLocale(u"127.0.0.1", serveur.Port(), u"/fichiers/absent.pac"));
  r = TesterUrl(e, config, UrlLocale(u"localhost", serveur.Port(), u"/texte"));
  EXPECT_NE(r.TracesAutoProxy.find(u"WinHttpGetProxyForUrl"), String::npos) << ToUtf8(r.TracesAutoProxy);
}

TEST(TestsConfigClientsHttp, BasicEnClairRefuseAUnProxyNommeParPac) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy("jean", "s3cret");
  ASSERT_GT(proxy.Port(), 0);
  EcrirePac(serveur, "auth.pac", "function FindProxyForURL(u, h) { return 'PROXY " + ToUtf8(Proxy(proxy.Port())) + "'; }");
  ThreadConfigEssai e;
  TypeInfoAuthHttp info;
  info.Schema = WINHTTP_AUTH_SCHEME_BASIC;
  info.Identifiant = TypeLoginChiffre::Create(u"jean");
  info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
  e.Thread->SetInfoAuthProxy(Proxy(proxy.Port()), info);
  TypeConfigClientsHttp config = e.Copie();
  config.SetGenreConfigProxy(gcpUrlConfig);
  config.SetUrlConfigProxies(UrlLocale(u"127.0.0.1", serveur.Port(), u"/fichiers/auth.pac"));
  const String url = UrlLocale(u"localhost", serveur.Port(), u"/texte");
  // Stored credentials, but the proxy came from the script: not sent in clear.
  TypeTabDemandesAuthProxy demandes;
  TypeResultatTestConfigClientsHttp r = TesterUrl(e, config, url, &demandes);
  EXPECT_EQ(r.Etat, etcAuthProxyNecessaire);
  EXPECT_EQ(demandes.size(), 1u);
  // Once the user allowed it for that proxy, they are.
  TypeConfigClientsHttp copie = e.Copie();
  EXPECT_TRUE(e.Thread->AutoriserBasicEnClair(Proxy(proxy.Port()), copie));
  config = copie;
  config.SetGenreConfigProxy(gcpUrlConfig);
  config.SetUrlConfigProxies(UrlLocale(u"127.0.0.1", serveur.Port(), u"/fichiers/auth.pac"));
  r = TesterUrl(e, config, url, &demandes);
  EXPECT_EQ(r.Etat, etcSucces) << ToUtf8(r.InfoCompl);
}

TEST(TestsConfigClientsHttp, GroupesParProxyEtParUrlDeConfiguration) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy;
  ASSERT_GT(proxy.Port(), 0);
  EcrirePac(serveur, "bon.pac", "function FindProxyForURL(u, h) { return 'DIRECT'; }");
  EcrirePac(serveur, "partiel.pac",
            "function FindProxyForURL(u, h) { if (shExpMatch(u, '*/texte')) return 'DIRECT'; throw 'non'; }");
  ThreadConfigEssai e;
  TypeConfigClientsHttp live = e.Copie();
  const TypeTabChaines urls{UrlLocale(u"127.0.0.1", serveur.Port(), u"/texte"),
                            UrlLocale(u"127.0.0.1", serveur.Port(), u"/statut/404")};
  // Stepped from this thread as the owner thread would: the groups only read
  // their workers once these have ended.
  TTraitementsTestTabProxiesClientsHttp tests(e.Thread.get(), live);
  const TypeTabChaines proxies{u"", Proxy(proxy.Port()), Proxy(nvtest::PortLibre())};
  ASSERT_TRUE(nvtest::AttendreQue([&] { return tests.EffectuerTraitements(proxies, urls, live); }));
  auto etats = [&](StringView p) {
    std::vector<TypeEtatTestConfigClientsHttp> r;
    for (const auto& x : tests.GetTabResultatsDeProxy(p)) r.push_back(x.Etat);
    return r;
  };
  EXPECT_EQ(etats(u""), (std::vector<TypeEtatTestConfigClientsHttp>{etcSucces, etcErreurServeur}));
  EXPECT_EQ(etats(Proxy(proxy.Port())), (std::vector<TypeEtatTestConfigClientsHttp>{etcSucces, etcErreurServeur}));
  EXPECT_EQ(etats(proxies[2]), (std::vector<TypeEtatTestConfigClientsHttp>{etcErreurComm, etcErreurComm}));
  EXPECT_TRUE(tests.GetTabResultatsDeProxy(u"inconnu:1").empty());

  TTraitementsAutoProxyTabUrlConfigClientsHttp resolutions(e.Thread.get(), SessionEssai().Handle());
  const String bon = UrlLocale(u"127.0.0.1", serveur.Port(), u"/fichiers/bon.pac");
  const String partiel = UrlLocale(u"127.0.0.1", serveur.Port(), u"/fichiers/partiel.pac");
  ASSERT_TRUE(nvtest::AttendreQue([&] { return resolutions.EffectuerTraitements({bon, partiel}, urls, live); }));
  EXPECT_EQ(resolutions.GetProxiesTrouves(bon, urls), (TypeTabChaines{u"", u""}));
  // One URL's resolution failed: nothing, even though the other succeeded.
  EXPECT_TRUE(resolutions.GetProxiesTrouves(partiel, urls).empty());
  EXPECT_TRUE(resolutions.GetProxiesTrouves(u"http://inconnue/", urls).empty());
}

TEST(TestsConfigClientsHttp, LesTestsAttendentUnePlaceLibre) {
  nvtest::ServeurHttpEssai serveur;
  ThreadConfigEssai e;
  // Every place of the element tests is taken: a new test waits, not started.
  int prises = 0;
  while (PlacesTests().Prendre()) ++prises;
  EXPECT_EQ(prises, kNombreMaxTravailleursParGenre);
  TypeConfigClientsHttp live = e.Copie();
  TTraitementsTestsElemConfigClientsHttp groupe(e.Thread.get(), live);
  const TypeTabChaines urls{UrlLocale(u"127.0.0.1", serveur.Port(), u"/texte")};
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(groupe.EffectuerTraitements(live, urls));
  EXPECT_TRUE(serveur.Requetes().empty());
  // A place comes back: the next step starts it and it runs to its end.
  for (int i = 0; i < prises; ++i) PlacesTests().Rendre();
  ASSERT_TRUE(nvtest::AttendreQue([&] { return groupe.EffectuerTraitements(live, urls); }));
  EXPECT_EQ(groupe.GetTabResultats().at(0).Etat, etcSucces);
  EXPECT_EQ(PlacesTests().Libres.load(), kNombreMaxTravailleursParGenre);
}

TEST(TestsConfigClientsHttp, AttenteSurUnThreadProprietaireArrete) {
  ThreadConfigEssai e;
  e.Thread->DemanderArret();
  e.Thread->WaitFor();
  RefPtr<IAttente> attente(new TAttenteBloquante);
  RefPtr<TTraitementRechercheParamProxyNavigateurs> t(new TTraitementRechercheParamProxyNavigateurs);
  EXPECT_EQ(nvtest::MessageLeve([&] { ExecuterTraitementConfigClientsHttp(e.Thread.get(), t.get(), attente.get()); }),
            u"Aucun message");
}

TEST(TestsConfigClientsHttp, ParametresDesNavigateurs) {
  const auto maison = nvtest::FreshFolder("maison");
  const auto profil = maison / ".mozilla" / "firefox" / "abcd.default-release";
  std::filesystem::create_directories(profil);
  std::filesystem::create_directories(maison / ".mozilla" / "firefox" / "sans-point");
  std::ofstream(maison / ".mozilla" / "firefox" / "profiles.ini") << "[General]\n";
  // A host without its port: no HTTP proxy, but the exceptions and the SSL proxy are read.
  std::ofstream(profil / "prefs.js") << "\xEF\xBB\xBF// Mozilla User Preferences\n"
                                        "user_pref(\"network.proxy.autoconfig_url\", \"http://pac.test/p.pac\");\n"
                                        "user_pref(\"network.proxy.http\", \"ff-http.test\");\n"
                                        "user_pref(\"network.proxy.no_proxies_on\", \"intra.test, autre.test\");\n"
                                        "user_pref(\"network.proxy.ssl\", \"ff-ssl.test\");\n"
                                        "user_pref(\"network.proxy.ssl_port\", 8443);\n";
  std::ofstream(maison / ".mozilla" / "firefox" / "sans-point" / "prefs.js")
      << "user_pref(\"network.proxy.http\", \"ignore.test\");\nuser_pref(\"network.proxy.http_port\", 1);\n";
  struct Variables {
    std::vector<std::pair<std::string, std::string>> anciennes;
    void Poser(const char* nom, const std::string& valeur) {
      const char* v = std::getenv(nom);
      anciennes.emplace_back(nom, v ? v : std::string("\x01"));
      setenv(nom, valeur.c_str(), 1);
    }
    ~Variables() {
      for (const auto& [nom, valeur] : anciennes)
        if (valeur == "\x01") unsetenv(nom.c_str());
        else setenv(nom.c_str(), valeur.c_str(), 1);
    }
  } variables;
  variables.Poser("HOME", maison.string());
  variables.Poser("http_proxy", "http://jean:secret@env-http.test:3128/");
  variables.Poser("https_proxy", "env-https.test:3129");
  variables.Poser("no_proxy", "local.test,.interne.test");
  ThreadConfigEssai e;
  RefPtr<TTraitementRechercheParamProxyNavigateurs> t(new TTraitementRechercheParamProxyNavigateurs);
  e.Thread->AjouterTraitement(t.get());
  ASSERT_TRUE(nvtest::AttendreQue([&] { return t->EstAcheve(); }));
  const TypeConfigClientsHttp c = e.Copie();
  EXPECT_EQ(c.TabProxiesConnus(),
            (TypeTabChaines{u"env-http.test:3128", u"env-https.test:3129", u"ff-ssl.test:8443"}));
  EXPECT_EQ(c.TabUrlConfigProxiesConnues(), (TypeTabChaines{u"http://pac.test/p.pac"}));
  const TypeTabChaines& exceptions = c.TabExceptionsProxiesConnues();
  for (const char16_t* x : {u".interne.test", u"autre.test", u"intra.test", u"local.test"})
    EXPECT_NE(std::find(exceptions.begin(), exceptions.end(), String(x)), exceptions.end()) << ToUtf8(x);
}
