// WPAD discovery for real: inside a network namespace of its own (loopback
// only) and a private mount namespace whose resolver is dnsmasq answering
// "wpad", a web server on port 80 serves "wpad.dat", tinyproxy and the test
// server run beside it. The test runs its own program again inside the
// namespaces; it is skipped only where the system refuses them.
#include <gtest/gtest.h>

#include <netdb.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "internet/treatments/RechercheAutresConfigClientsHttp.h"
#include "tests/internet/ConfigEssai.h"
#include "tests/internet/ServeursEssai.h"

namespace {

constexpr char kVariableEspace[] = "NV_ESSAI_ESPACE_RESEAU";
constexpr int kEspacesRefuses = 77;

String UrlEspace(StringView hote, int port, StringView chemin) {
  return u"http://" + String(hote) + u":" + IntToStr(port) + String(chemin);
}

bool Resolu(const char* nom) {
  addrinfo* r = nullptr;
  const bool ok = getaddrinfo(nom, nullptr, nullptr, &r) == 0;
  if (r) freeaddrinfo(r);
  return ok;
}

// The part that runs inside the namespaces.
void DecouvrirDansLEspace() {
  ASSERT_EQ(std::system("ip link set lo up"), 0);
  // The resolver of this mount namespace only: dnsmasq on the loopback.
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  const auto dossier = nvtest::FreshFolder("espace-reseau");
  std::ofstream(dossier / "resolv.conf") << "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";
  ASSERT_EQ(mount((dossier / "resolv.conf").c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0);
  nvtest::ProcessusEssai dns({"dnsmasq", "--keep-in-foreground", "--no-resolv", "--no-hosts", "--conf-file=/dev/null",
                              "--listen-address=127.0.0.1", "--bind-interfaces", "--port=53", "--user=root",
                              "--pid-file=", "--address=/wpad/127.0.0.1"});
  ASSERT_TRUE(nvtest::AttendreQue([] { return Resolu("wpad"); })) << "dnsmasq ne répond pas";

  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy;
  ASSERT_GT(proxy.Port(), 0);
  const auto racineWeb = dossier / "web";
  std::filesystem::create_directories(racineWeb);
  std::ofstream(racineWeb / "wpad.dat") << "function FindProxyForURL(url, host) {\n"
                                           "  if (host == 'localhost') return 'PROXY 127.0.0.1:"
                                        << proxy.Port() << "';\n  return 'DIRECT';\n}\n";
  nvtest::ProcessusEssai web({"python3", "-m", "http.server", "80", "--bind", "127.0.0.1", "--directory",
                              racineWeb.string()});
  ASSERT_TRUE(nvtest::AttendreQue([] { return nvtest::PortOuvert(80); }));

  // Detection by DNS.
  String url;
  ASSERT_TRUE(WinHttpDetectAutoProxyConfigUrl(WINHTTP_AUTO_DETECT_TYPE_DNS_A, &url));
  EXPECT_EQ(url, u"http://wpad/wpad.dat");
  EXPECT_FALSE(WinHttpDetectAutoProxyConfigUrl(WINHTTP_AUTO_DETECT_TYPE_DHCP, &url));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_AUTODETECTION_FAILED);

  nvtest::ThreadConfigEssai e;
  RefPtr<IAttente> attente(new TAttenteBloquante);
  RefPtr<TTraitementWpad> wpad(new TTraitementWpad(attente.get(), e.Thread.get(), WINHTTP_AUTO_DETECT_TYPE_DNS_A));
  ExecuterTraitementConfigClientsHttp(e.Thread.get(), wpad.get(), attente.get());
  EXPECT_EQ(e.Copie().UrlConfigProxies(), u"http://wpad/wpad.dat");
  EXPECT_EQ(e.Copie().GenreConfigProxy(), gcpConfigSysteme);
  EXPECT_EQ(e.Copie().TabUrlConfigProxiesConnues(), (TypeTabChaines{u"http://wpad/wpad.dat"}));

  // The WPAD mode: every request resolves its proxy through the detected script.
  TypeConfigClientsHttp config = e.Copie();
  config.SetGenreConfigProxy(gcpWpad);
  for (const auto& [hote, proxyAttendu] :
       {std::pair<String, String>{u"localhost", u"127.0.0.1:" + IntToStr(proxy.Port())}, {u"127.0.0.1", u""}}) {
    RefPtr<TTraitementTestElemConfigClientsHttp> test(new TTraitementTestElemConfigClientsHttp(
        attente.get(), e.Thread.get(), config, UrlEspace(hote, serveur.Port(), u"/texte")));
    ExecuterTraitementConfigClientsHttp(e.Thread.get(), test.get(), attente.get());
    const TypeResultatTestConfigClientsHttp r = test->GetResultat();
    EXPECT_EQ(r.Etat, etcSucces) << ToUtf8(r.InfoCompl) << ToUtf8(r.TracesAutoProxy);
    EXPECT_EQ(r.Proxy, proxyAttendu);
    EXPECT_NE(r.TracesAutoProxy.find(u"Appel au service AutoProxy en mode automatique"), String::npos);
  }

  // The search, with nothing outside: the built-in test URL cannot be reached
  // here, so no configuration reaches every URL and none is proposed; the
  // search ends all the same and the proxies it found are known.
  TypeConfigClientsHttp live = e.Copie();
  e.Thread->AjouterUrlTest(UrlEspace(u"localhost", serveur.Port(), u"/texte"), live);
  TSessionClientsHttp session(live.ConstruireInfoCreation(false));
  RefPtr<TTraitementRechercheAutresConfigClientsHttp> recherche(
      new TTraitementRechercheAutresConfigClientsHttp(attente.get(), e.Thread.get(), session.Handle(), live));
  ExecuterTraitementConfigClientsHttp(e.Thread.get(), recherche.get(), attente.get());
  EXPECT_TRUE(recherche->GetTabPropositions().empty());
  EXPECT_TRUE(recherche->GetTabDemandesAuthProxy().empty());
  EXPECT_EQ(e.Copie().TabProxiesConnus(), (TypeTabChaines{u"127.0.0.1:" + IntToStr(proxy.Port())}));
}

}  // namespace

TEST(Wpad, DecouverteDansUnEspaceDeNomsReseau) {
  if (std::getenv(kVariableEspace)) {
    DecouvrirDansLEspace();
    return;
  }
  // Prepared before fork: the child only calls unshare and execve.
  std::string exe = "/proc/self/exe";
  std::string filtre = "--gtest_filter=Wpad.DecouverteDansUnEspaceDeNomsReseau";
  std::vector<std::string> env;
  for (char** v = environ; *v; ++v) env.emplace_back(*v);
  env.push_back(std::string(kVariableEspace) + "=1");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {exe.data(), filtre.data(), nullptr};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) _exit(kEspacesRefuses);
    execve(exe.c_str(), argv, envp.data());
    _exit(127);
  }
  int statut = 0;
  ASSERT_EQ(waitpid(pid, &statut, 0), pid);
  ASSERT_TRUE(WIFEXITED(statut));
  if (WEXITSTATUS(statut) == kEspacesRefuses)
    GTEST_SKIP() << "Ce système refuse de créer des espaces de noms réseau et de montage (unshare) : "
                    "la découverte WPAD avec dnsmasq n'est pas essayée ici.";
  EXPECT_EQ(WEXITSTATUS(statut), 0) << "l'essai dans l'espace de noms a échoué (voir sa sortie ci-dessus)";
}
