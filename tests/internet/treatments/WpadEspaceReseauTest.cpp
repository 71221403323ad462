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

#include <openssl/pem.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "internet/treatments/RechercheAutresConfigClientsHttp.h"
#include "tests/communication/CertificatsDeTest.h"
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
                              "--pid-file=", "--address=/wpad/127.0.0.1", "--address=/www.norvane.fr/127.0.0.1"});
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

  // The built-in test URL answers here too: HTTPS on port 443 with a
  // certificate for its name, issued by an authority the machine trusts.
  nvtest::OptionsCertificat oa;
  oa.Sujet = {{"CN", "Autorite WPAD"}};
  oa.NomsAlternatifs = "";
  oa.Autorite = true;
  oa.UsagesCle = "keyCertSign,cRLSign";
  const nvtest::CertificatDeTest autorite = nvtest::CreerCertificat(oa);
  nvtest::OptionsCertificat os;
  os.NomsAlternatifs = "DNS:www.norvane.fr";
  os.UsagesEtendus = "serverAuth";
  os.Serie = 2;
  const nvtest::CertificatDeTest certificat = nvtest::CreerCertificat(os, &autorite);
  const auto pem = dossier / "norvane.pem", cle = dossier / "norvane.key";
  FILE* f = std::fopen(pem.c_str(), "w");
  PEM_write_X509(f, certificat.x509());
  std::fclose(f);
  f = std::fopen(cle.c_str(), "w");
  PEM_write_PrivateKey(f, certificat.cle(), nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  const auto racines = nvtest::SettingsRoot() / "certificates" / "LocalMachine" / "ROOT";
  std::filesystem::create_directories(racines);
  f = std::fopen((racines / "autorite-wpad.pem").c_str(), "w");
  PEM_write_X509(f, autorite.x509());
  std::fclose(f);
  nvtest::ProcessusEssai site(
      {"python3", "-c",
       "import http.server, ssl, sys\n"
       "class H(http.server.BaseHTTPRequestHandler):\n"
       "  protocol_version = 'HTTP/1.1'\n"
       "  def log_message(self, *a): pass\n"
       "  def do_GET(self):\n"
       "    self.send_response(200); self.send_header('Content-Length', '2'); self.end_headers(); self.wfile.write(b'ok')\n"
       "s = http.server.ThreadingHTTPServer(('127.0.0.1', 443), H)\n"
       "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER); c.load_cert_chain(sys.argv[1], sys.argv[2])\n"
       "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
       "s.serve_forever()\n",
       pem.string(), cle.string()});
  ASSERT_TRUE(nvtest::AttendreQue([] { return nvtest::PortOuvert(443); }));

  // The search: the direct connection and tinyproxy reach every test URL, the
  // script too. Proposals: the system configuration (no proxy, which works),
  // tinyproxy for both schemes, the script's URL, WPAD; the pair of direct
  // connections equals the system's and is not proposed again.
  TypeConfigClientsHttp live = e.Copie();
  e.Thread->SupprimerTabUrlTest(live.TabUrlTest(), live);  // the default ones are outside
  e.Thread->AjouterUrlTest(UrlEspace(u"localhost", serveur.Port(), u"/texte"), live);
  TSessionClientsHttp session(live.ConstruireInfoCreation(false));
  RefPtr<TTraitementRechercheAutresConfigClientsHttp> recherche(
      new TTraitementRechercheAutresConfigClientsHttp(attente.get(), e.Thread.get(), session.Handle(), live));
  ExecuterTraitementConfigClientsHttp(e.Thread.get(), recherche.get(), attente.get());
  const TypeTabPropositionsModifConfigClientsHttp propositions = recherche->GetTabPropositions();
  const String adresseProxy = u"127.0.0.1:" + IntToStr(proxy.Port());
  ASSERT_EQ(propositions.size(), 4u);
  EXPECT_EQ(propositions[0].GenreConfigProxy, gcpConfigSysteme);
  EXPECT_EQ(propositions[1].GenreConfigProxy, gcpConfigNorvane);
  EXPECT_EQ(propositions[1].ProxyHttpNorvane, adresseProxy);
  EXPECT_EQ(propositions[1].ProxyHttpsNorvane, adresseProxy);
  EXPECT_TRUE(propositions[1].TabExceptionsProxiesNorvane.empty());
  EXPECT_EQ(propositions[2].GenreConfigProxy, gcpUrlConfig);
  EXPECT_EQ(propositions[2].UrlConfigProxies, u"http://wpad/wpad.dat");
  EXPECT_EQ(propositions[3].GenreConfigProxy, gcpWpad);
  EXPECT_TRUE(recherche->GetTabDemandesAuthProxy().empty());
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
