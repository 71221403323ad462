// PAC scripts in duktape: the standard helpers, the answer's reading, and the
// bounds that keep a hostile script from holding the program.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/ScriptPac.h"

namespace {

std::string Evaluer(const std::string& corps, const std::string& url = "http://www.exemple.test/page",
                    const std::string& hote = "www.exemple.test") {
  std::string resultat;
  String erreur;
  const bool ok = EvaluerScriptPac("function FindProxyForURL(url, host) {" + corps + "}", url, hote, resultat, erreur);
  return ok ? resultat : "erreur: " + ToUtf8(erreur);
}

std::string Vrai(const std::string& expression) { return Evaluer("return String(" + expression + ");"); }

}  // namespace

TEST(ScriptPac, FonctionsStandard) {
  struct Cas {
    const char* Expression;
    const char* Attendu;
  };
  for (const Cas& cas : {
           Cas{"isPlainHostName('intranet')", "true"},
           Cas{"isPlainHostName('www.a.test')", "false"},
           Cas{"dnsDomainIs('www.a.test', '.a.test')", "true"},
           Cas{"dnsDomainIs('www.b.test', '.a.test')", "false"},
           Cas{"localHostOrDomainIs('www', 'www.a.test')", "true"},
           Cas{"localHostOrDomainIs('www.a.test', 'www.a.test')", "true"},
           Cas{"localHostOrDomainIs('web', 'www.a.test')", "false"},
           Cas{"dnsDomainLevels('www.a.test')", "2"},
           Cas{"shExpMatch('http://x.a.test/p', '*.a.test/*')", "true"},
           Cas{"shExpMatch('http://x.a.test/p', '*.b.test/*')", "false"},
           Cas{"shExpMatch('a(b).test', 'a(?).test')", "true"},
           Cas{"isInNet('10.1.2.3', '10.0.0.0', '255.0.0.0')", "true"},
           Cas{"isInNet('11.1.2.3', '10.0.0.0', '255.0.0.0')", "false"},
           Cas{"isInNet('localhost', '127.0.0.0', '255.0.0.0')", "true"},
           Cas{"dnsResolve('localhost')", "127.0.0.1"},
           Cas{"dnsResolve('nom-qui-n-existe-pas.invalid')", "null"},
           Cas{"isResolvable('localhost')", "true"},
           Cas{"/^\\d+\\.\\d+\\.\\d+\\.\\d+$/.test(myIpAddress())", "true"},
           Cas{"weekdayRange('SUN', 'SAT')", "true"},
           Cas{"weekdayRange('XYZ')", "false"},
           Cas{"timeRange(0, 23)", "true"},
           Cas{"timeRange(0, 0, 23, 59, 'GMT')", "true"},
           Cas{"dateRange('JAN', 'DEC')", "true"},
           Cas{"dateRange(1, 31)", "true"},
           Cas{"dateRange(1995, 1996)", "false"},
           Cas{"dateRange(1, 'JAN', 1995, 31, 'DEC', 1995)", "false"},
           Cas{"dateRange('JAN', 'XYZ')", "false"},
       }) {
    EXPECT_EQ(Vrai(cas.Expression), cas.Attendu) << cas.Expression;
  }
  EXPECT_EQ(Evaluer("return url + '|' + host;", "http://h.test/x?y", "h.test"), "http://h.test/x?y|h.test");
}

// The helpers are compiled once for the process: every evaluation still finds
// them as they are, whatever the script before changed, and from any thread.
TEST(ScriptPac, AidesIntactesAChaqueEvaluation) {
  EXPECT_EQ(Evaluer("dnsDomainIs = function() { return 'change'; }; String.prototype.split = null; return 'DIRECT';"),
            "DIRECT");
  EXPECT_EQ(Vrai("dnsDomainIs('www.a.test', '.a.test') + '|' + dnsDomainLevels('www.a.test')"), "true|2");
  std::atomic<int> justes{0};
  std::vector<std::thread> fils;
  for (int i = 0; i < 4; ++i)
    fils.emplace_back([&] {
      if (Vrai("shExpMatch('x.a.test', '*.a.test') && isInNet('10.1.2.3', '10.0.0.0', '255.0.0.0')") == "true")
        ++justes;
    });
  for (std::thread& f : fils) f.join();
  EXPECT_EQ(justes, 4);
}

TEST(ScriptPac, ErreursEtBornes) {
  struct Cas {
    const char* Script;
    const char* Message;
  };
  for (const Cas& cas : {
           Cas{"function FindProxyForURL(url, host) { return 'DIRECT'", "Erreur du script de configuration automatique du proxy : "},
           Cas{"var x = 1;", "ne définit pas la fonction FindProxyForURL"},
           Cas{"function FindProxyForURL(u, h) { throw new Error('refus'); }", "refus"},
           Cas{"function FindProxyForURL(u, h) { while (true) {} }", "a dépassé le temps qui lui est accordé"},
           Cas{"function FindProxyForURL(u, h) { try { while (true) {} } catch (e) { return 'DIRECT'; } }",
               "a dépassé le temps qui lui est accordé"},
           Cas{"function FindProxyForURL(u, h) { var s = 'x'; var t = []; while (true) { t.push(s); s = s + s; } }",
               "proxy a dépassé"},
       }) {
    std::string resultat;
    String erreur;
    EXPECT_FALSE(EvaluerScriptPac(cas.Script, "http://a.test/", "a.test", resultat, erreur, 300)) << cas.Script;
    EXPECT_NE(ToUtf8(erreur).find(cas.Message), std::string::npos) << ToUtf8(erreur) << " / " << cas.Script;
  }
  std::string resultat;
  String erreur;
  EXPECT_FALSE(EvaluerScriptPac(std::string(kTailleMaxScriptPac + 1, ' '), "http://a/", "a", resultat, erreur));
  EXPECT_EQ(erreur, u"Le script de configuration automatique du proxy est trop grand.");
}

TEST(ScriptPac, LectureDeLaReponse) {
  struct Cas {
    const char* Reponse;
    const char16_t* Proxies;
  };
  for (const Cas& cas : {
           Cas{"DIRECT", u""},
           Cas{"PROXY a.test:8080", u"a.test:8080"},
           Cas{"PROXY a.test:8080; PROXY b.test:3128; DIRECT", u"a.test:8080;b.test:3128"},
           Cas{"  proxy a.test:1 ;DIRECT; PROXY apres.test:2", u"a.test:1"},
           Cas{"HTTPS s.test:443; HTTP h.test:80", u"s.test:443;h.test:80"},
           Cas{"SOCKS s.test:1080; PROXY p.test:1", u"p.test:1"},
           Cas{"PROXY a b; PROXY user@x:1; PROXY x/y:1; PROXY ok:1", u"ok:1"},
           Cas{"", u""},
           Cas{";;;", u""},
       }) {
    EXPECT_EQ(ProxiesDepuisResultatPac(cas.Reponse), cas.Proxies) << cas.Reponse;
  }
}
