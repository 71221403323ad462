// The HTTP client configuration record: list rules, proxy choice, credentials,
// its file content and the proposals.
#include <gtest/gtest.h>

#include "internet/configuration/Type_ConfigClientsHttp.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks one kind of record, TypeConfigClientsHttp, in memory: its setters, its answers to proxy
// and credential questions, and its passage to XML and back. Each test builds its own records, so
// tests can run in any order. Inside a test the order counts, because later expectations rest on
// the lists, mode and credentials left by earlier calls. The revision number serves throughout as
// the witness of change: it is read before a call and compared after it. InfoAuth supplies the
// credentials, with login and password passed through their enciphering Create functions.
TypeInfoAuthHttp InfoAuth(uint32_t schema, StringView login, StringView mdp) {
  TypeInfoAuthHttp i;
  i.Schema = schema;
  i.Identifiant = TypeLoginChiffre::Create(login);
  i.MotDePasse = TypeMotDePasseChiffre::Create(mdp);
  return i;
}

}  // namespace

TEST(ConfigClientsHttp, ListesEpureesUniquesEtTriees) {
  TypeConfigClientsHttp c;
  EXPECT_TRUE(c.AjouterProxyConnu(u"  proxy.b:80 "));
  // Read after the first addition, so that it covers just the two refused calls: a name that
  // differs only by case, and one that is blank once trimmed.
  const int32_t revision = c.Revision();
  EXPECT_FALSE(c.AjouterProxyConnu(u"PROXY.B:80"));
  EXPECT_FALSE(c.AjouterProxyConnu(u"   "));
  EXPECT_EQ(c.Revision(), revision);
  EXPECT_TRUE(c.AjouterProxyConnu(u"Proxy.a:80"));
  EXPECT_TRUE(c.AjouterProxyConnu(u"proxy.c:80"));
  EXPECT_EQ(c.TabProxiesConnus(), (TypeTabChaines{u"Proxy.a:80", u"proxy.b:80", u"proxy.c:80"}));
  c.SetTabUrlTest({u" https://b/ ", u"https://a/", u"HTTPS://A/", u""});
  EXPECT_EQ(c.TabUrlTest(), (TypeTabChaines{u"https://a/", u"https://b/"}));
  EXPECT_TRUE(c.UrlTestModifiable(u"HTTPS://B/"));
  EXPECT_EQ(c.GetTabUrlTestPlusBuiltIn().front(), kUrlTestIntegree);
  // The program's own proxies and exceptions land in the known lists.
  c.SetProxyHttpNorvane(u" own:3128 ");
  EXPECT_EQ(c.ProxyHttpNorvane(), u"own:3128");
  c.SetTabExceptionsProxiesNorvane({u"<local>", u"intra"});
  EXPECT_EQ(c.TabExceptionsProxiesConnues(), (TypeTabChaines{u"<local>", u"intra"}));
  // Setting a string to its value changes nothing.
  const int32_t r2 = c.Revision();
  c.SetProxyHttpNorvane(u"own:3128");
  // No mode was set before this, so the unchanged revision also shows that gcpConfigSysteme is the
  // mode a new record starts with.
  c.SetGenreConfigProxy(gcpConfigSysteme);
  EXPECT_EQ(c.Revision(), r2);
}

TEST(ConfigClientsHttp, ChoixDuProxyParMode) {
  TypeConfigClientsHttp c;
  c.SetGenreConfigProxy(gcpConfigNorvane);
  c.SetProxyHttpNorvane(u"p:8080");
  c.SetProxyHttpsNorvane(u"q:8443");
  c.SetTabExceptionsProxiesNorvane({u"<local>", u"serveur.intra"});
  String proxy, url;
  // The cases follow the two exceptions. "machine" has no dot, so <local> sends it direct;
  // SERVEUR.INTRA matches its exception whatever the case, even for HTTPS. The host that matches
  // neither gets p:8080 or q:8443 according to Https.
  struct Cas {
    const char16_t* Serveur;
    bool Https;
    const char16_t* Attendu;
  } cas[] = {{u"machine", false, u""},          {u"www.exemple.fr", false, u"p:8080"},
             {u"www.exemple.fr", true, u"q:8443"}, {u"SERVEUR.INTRA", true, u""}};
  for (const Cas& x : cas) {
    // True means the record alone settles the question, and an empty proxy then means a direct
    // connection.
    EXPECT_TRUE(c.TryGetProxyEffectif(x.Serveur, x.Https, proxy, url));
    EXPECT_EQ(proxy, x.Attendu) << ToUtf8(x.Serveur);
    EXPECT_EQ(url, u"");
  }
  const TypeInfoProxyHttp info = c.ConstruireInfoProxy();
  EXPECT_EQ(info.GenreConfig, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
  // Two different proxies need the form with a scheme before each. When both are the same, as in
  // the proposals test, the bare name is enough.
  EXPECT_EQ(info.ServeurProxy, u"http=p:8080;https=q:8443");
  EXPECT_EQ(info.PasDeProxyPour, u"<local>;serveur.intra");
  EXPECT_EQ(c.ConstruireInfoProxyDeGenre(gcpWpad).GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
  c.SetGenreConfigProxy(gcpUrlConfig);
  // In script mode with no script URL yet there is nothing to evaluate, so the answer is still
  // true. It turns false once the URL is set, and url then names the script to consult.
  EXPECT_TRUE(c.TryGetProxyEffectif(u"h", false, proxy, url));
  c.SetUrlConfigProxies(u"http://wpad/proxy.pac");
  EXPECT_FALSE(c.TryGetProxyEffectif(u"h", false, proxy, url));
  EXPECT_EQ(url, u"http://wpad/proxy.pac");
  EXPECT_EQ(c.TabUrlConfigProxiesConnues(), (TypeTabChaines{u"http://wpad/proxy.pac"}));
  c.SetGenreConfigProxy(gcpWpad);
  // The script URL set earlier is still in the record, but automatic discovery does not use it:
  // false with an empty url tells this mode from the script mode.
  EXPECT_FALSE(c.TryGetProxyEffectif(u"h", false, proxy, url));
  EXPECT_EQ(url, u"");
}

TEST(ConfigClientsHttp, ConfigurationDuSysteme) {
  TypeConfigClientsHttp c;
  // One string holds both proxies, separated by a space: the https= entry serves HTTPS only, and
  // the entry without a scheme is the one HTTP gets. The exceptions are split at the semicolon,
  // trimmed and sorted.
  c.AffecterInfoProxySysteme({WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"https=s:443 tous:80", u"<local>; *.intra"});
  EXPECT_EQ(c.ProxyHttpSysteme(), u"tous:80");
  EXPECT_EQ(c.ProxyHttpsSysteme(), u"s:443");
  EXPECT_EQ(c.TabExceptionsProxiesSysteme(), (TypeTabChaines{u"*.intra", u"<local>"}));
  EXPECT_EQ(c.GetProxyEffectifConfigSysteme(u"machine", true), u"");
  EXPECT_EQ(c.GetProxyEffectifConfigSysteme(u"a.b", true), u"s:443");
  // Proxies of the system cannot be removed; the program's own can.
  c.SupprimerProxyConnu(u"S:443");
  EXPECT_EQ(c.TabProxiesConnus().size(), 2u);
  EXPECT_FALSE(c.ExceptionProxiesConnueModifiable(u"<LOCAL>"));
  c.SetProxyHttpNorvane(u"own:1");
  c.SetInfoAuthProxy(u"own:1", InfoAuth(1, u"u", u"p"));
  // Removal ignores case and goes beyond the known list: the program's own proxy setting is
  // emptied and the credentials stored for that name go with it.
  c.SupprimerProxyConnu(u"OWN:1");
  EXPECT_EQ(c.ProxyHttpNorvane(), u"");
  EXPECT_TRUE(c.GetTabProxiesAvecInfoAuth().empty());
  // Without a named proxy the two strings that come along are ignored, and the values of the
  // previous call are cleared.
  c.AffecterInfoProxySysteme({WINHTTP_ACCESS_TYPE_NO_PROXY, u"x:1", u"y"});
  EXPECT_EQ(c.ProxyHttpSysteme(), u"");
  EXPECT_TRUE(c.TabExceptionsProxiesSysteme().empty());
}

TEST(ConfigClientsHttp, IdentifiantsDesProxies) {
  TypeConfigClientsHttp c;
  c.SetInfoAuthProxy(u"proxy:3128", InfoAuth(WINHTTP_AUTH_SCHEME_BASIC, u"jean", u"s3cret"));
  // A value that no scheme has, so the check after the call proves that the call wrote it.
  uint32_t retenu = 99;
  TypeInfoAuthHttp info;
  // Schemes unknown yet: the stored Basic credentials.
  EXPECT_TRUE(c.TryGetInfoAuthProxy(u"PROXY:3128", 0, 0, retenu, info));
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_BASIC);
  EXPECT_EQ(info.Identifiant.GetValeur(), u"jean");
  // The same credentials are not offered twice in a row.
  EXPECT_FALSE(c.TryGetInfoAuthProxy(u"proxy:3128", WINHTTP_AUTH_SCHEME_BASIC, WINHTTP_AUTH_SCHEME_BASIC, retenu, info));
  // Digest preferred to Basic.
  TypeInfoAuthHttp autre;
  const int32_t revision = c.Revision();
  // The offer is 1 | 8 = 9 and the stored scheme is Basic. The move to Digest is saved in the
  // record, which raises the revision and is why the last lookup, made with no schemes, finds
  // Digest.
  EXPECT_TRUE(c.TryGetInfoAuthProxy(u"proxy:3128", WINHTTP_AUTH_SCHEME_BASIC | WINHTTP_AUTH_SCHEME_DIGEST, 2, retenu,
                                    autre));
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_DIGEST);
  EXPECT_GT(c.Revision(), revision);
  EXPECT_FALSE(c.TryGetInfoAuthProxy(u"autre:1", 1, 1, retenu, autre));
  // A proxy that offers only schemes we cannot speak gets none of ours, and
  // the stored scheme stays.
  for (const uint32_t schemas : {WINHTTP_AUTH_SCHEME_NTLM, WINHTTP_AUTH_SCHEME_NTLM | WINHTTP_AUTH_SCHEME_NEGOTIATE}) {
    TypeInfoAuthHttp rien;
    // Set again at each turn, with a new rien, so that the 0 and the empty fields below come from
    // this refusal and not from the turn before.
    retenu = 99;
    const int32_t avant = c.Revision();
    EXPECT_FALSE(c.TryGetInfoAuthProxy(u"proxy:3128", schemas, WINHTTP_AUTH_SCHEME_NTLM, retenu, rien)) << schemas;
    EXPECT_EQ(retenu, 0u);
    EXPECT_EQ(rien.Schema, 0u);
    EXPECT_TRUE(rien.Identifiant.FValeurChiffree.empty());
    EXPECT_EQ(c.Revision(), avant);
  }
  TypeInfoAuthHttp stockees;
  EXPECT_TRUE(c.TryGetInfoAuthProxy(u"proxy:3128", 0, 0, retenu, stockees));
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_DIGEST);
  // Copies never carry credentials, and keep the revision.
  const TypeConfigClientsHttp copie = c.Dupliquer();
  EXPECT_TRUE(copie.GetTabProxiesAvecInfoAuth().empty());
  EXPECT_EQ(copie.Revision(), c.Revision());
}

TEST(ConfigClientsHttp, FichierEcritEtRelu) {
  TypeConfigClientsHttp c;
  c.SetAnciennesVersionsTLS(true);
  c.SetUtiliserVersionsTLSDuSysteme(true);
  c.SetGenreConfigProxy(gcpUrlConfig);
  c.SetUrlConfigProxies(u"http://pac/p.pac");
  c.SetProxyHttpNorvane(u"p:1");
  c.SetTabExceptionsProxiesNorvane({u"<local>"});
  c.SetTabUrlTest({u"https://test/"});
  // The password has a semicolon and angle brackets, so the round trip also covers characters that
  // mean something in lists and in XML.
  c.SetInfoAuthProxy(u"p:1", InfoAuth(8, u"jean", u"mot;de<passe>"));
  TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(u"ConfigClientsHttp");
  c.EcrireXml(doc.Racine());
  // Written twice on purpose: the second call must replace Version1, not add another beside it.
  c.EcrireXml(doc.Racine());
  EXPECT_EQ(SelectionnerNoeuds(doc.Racine(), u"Version1").size(), 1u);
  EXPECT_EQ(TXMLUtils::ValeurTexte(doc.Racine(), u"Version1/UtiliserVersionsTLSDuSysteme", u""), u"true");
  EXPECT_EQ(TXMLUtils::ValeurTexte(doc.Racine(), u"Version1/GenreConfigProxy", u""), u"gcpUrlConfig");
  // Parsed again from the text, so the reading below depends on what was serialised and not on the
  // nodes still in memory.
  const TDomDocument relu = TDomDocument::DepuisXml(doc.Xml());
  TypeConfigClientsHttp l;
  l.LireXml(relu.Racine());
  EXPECT_TRUE(l.AnciennesVersionsTLS());
  EXPECT_FALSE(l.UtiliserVersionsTLSDuSysteme());  // not stored
  EXPECT_EQ(l.GenreConfigProxy(), gcpUrlConfig);
  EXPECT_EQ(l.UrlConfigProxies(), u"http://pac/p.pac");
  EXPECT_EQ(l.ProxyHttpNorvane(), u"p:1");
  EXPECT_EQ(l.TabExceptionsProxiesNorvane(), (TypeTabChaines{u"<local>"}));
  EXPECT_EQ(l.TabUrlTest(), (TypeTabChaines{u"https://test/"}));
  EXPECT_EQ(l.TabProxiesConnus(), (TypeTabChaines{u"p:1"}));
  uint32_t retenu = 0;
  TypeInfoAuthHttp info;
  ASSERT_TRUE(l.TryGetInfoAuthProxy(u"p:1", 0, 0, retenu, info));
  EXPECT_EQ(retenu, 8u);
  EXPECT_EQ(info.MotDePasse.GetValeur(), u"mot;de<passe>");
  // The secrets are stored enciphered, never in the clear.
  EXPECT_EQ(doc.Xml().find(u"passe"), String::npos);
}

TEST(ConfigClientsHttp, LecturesTolerantesEtErreurs) {
  TypeConfigClientsHttp c;
  c.SetTabUrlTest({u"https://defaut/"});
  // Without a Version1 element the record is left as it was. Below, a Version1 with an empty
  // UrlTest does empty the list: absent and empty are different things.
  c.LireXml(TDomDocument::DepuisXml(u"<R><Autre/></R>").Racine());
  EXPECT_EQ(c.TabUrlTest(), (TypeTabChaines{u"https://defaut/"}));
  c.LireXml(TDomDocument::DepuisXml(u"<R><Version1><UrlTest/><GenreConfigProxy>inconnu</GenreConfigProxy>"
                                    u"<InfoAuthProxies><InfoAuthProxy><Schema>1</Schema></InfoAuthProxy>"
                                    u"</InfoAuthProxies></Version1></R>")
                .Racine());
  EXPECT_TRUE(c.TabUrlTest().empty());
  EXPECT_EQ(c.GenreConfigProxy(), gcpConfigSysteme);
  EXPECT_TRUE(c.GetTabProxiesAvecInfoAuth().empty());
  // A value that does not read is refused, the field keeps its value and the
  // reason is reported; the rest of the file is read.
  TypeConfigClientsHttp x;
  x.SetAnciennesVersionsTLS(true);
  TypeTabChaines anomalies;
  // Three values fail to read: "oui" as a boolean, "un" as a number and "zz" as enciphered text.
  // Each credentials entry is dropped whole for its one bad field, while the proxy between them is
  // still read.
  x.LireXml(TDomDocument::DepuisXml(u"<R><Version1><UtiliserVersionsTLSDuSysteme>oui</UtiliserVersionsTLSDuSysteme>"
                                    u"<ProxyHttpNorvane>lu:1</ProxyHttpNorvane>"
                                    u"<InfoAuthProxies><InfoAuthProxy Proxy='p'>"
                                    u"<Schema>un</Schema><Identifiant>00</Identifiant><MotDePasse>00"
                                    u"</MotDePasse></InfoAuthProxy><InfoAuthProxy Proxy='q'><Schema>1</Schema>"
                                    u"<Identifiant>zz</Identifiant><MotDePasse>00</MotDePasse></InfoAuthProxy>"
                                    u"</InfoAuthProxies></Version1></R>")
                .Racine(),
            &anomalies);
  EXPECT_TRUE(x.AnciennesVersionsTLS());
  EXPECT_EQ(x.ProxyHttpNorvane(), u"lu:1");
  EXPECT_TRUE(x.GetTabProxiesAvecInfoAuth().empty());
  // An assertion that stops the test, since the lines below index the list. The anomalies come in
  // document order.
  ASSERT_EQ(anomalies.size(), 3u);
  EXPECT_NE(anomalies[0].find(u"oui n'est pas une valeur correcte pour un type xsd:boolean."), String::npos);
  EXPECT_NE(anomalies[1].find(u"\"un\" de \"Schema\""), String::npos);
  EXPECT_NE(anomalies[2].find(u"\"zz\" de \"Identifiant\""), String::npos) << ToUtf8(anomalies[2]);
}

TEST(ConfigClientsHttp, PropositionsEtCreationDeSession) {
  TypePropositionModifConfigClientsHttp p;
  p.GenreConfigProxy = gcpConfigNorvane;
  p.ProxyHttpNorvane = u"a:1";
  p.ProxyHttpsNorvane = u"a:1";
  p.TabExceptionsProxiesNorvane = {u"x"};
  const auto copies = DupliquerPropositionsModifConfigClientsHttp({p});
  ASSERT_EQ(copies.size(), 1u);
  // Compares addresses, not text: the copy must hold its own characters.
  EXPECT_NE(copies[0].ProxyHttpNorvane.data(), p.ProxyHttpNorvane.data());
  TypeConfigClientsHttp c;
  c.SetUserAgent(u"Agent");
  c.SetSansSupportTls1_3(true);
  c.AppliquerPropositionModif(copies[0]);
  // The record never had its old TLS versions switched on, so the true expected below comes from
  // this argument.
  const TypeInfoCreationSessionClientsHttp info = c.ConstruireInfoCreation(true);
  EXPECT_EQ(info.UserAgent, u"Agent");
  EXPECT_TRUE(info.AnciennesVersionsTLS);
  EXPECT_TRUE(info.SansSupportTls1_3);
  EXPECT_EQ(info.InfoProxy.ServeurProxy, u"a:1");
  EXPECT_EQ(info.InfoProxy.PasDeProxyPour, u"x");
  TypeTabChaines t = {u"b"};
  // This helper does not trim: " a" keeps its space and sorts before "b", whereas "B" is taken as
  // a repeat of "b" and left out.
  TypeConfigClientsHttp::InsererDansTabExceptions(u" a", t);
  TypeConfigClientsHttp::InsererDansTabExceptions(u"B", t);
  EXPECT_EQ(t, (TypeTabChaines{u" a", u"b"}));
}
