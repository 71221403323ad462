// The contents of the HTTP configuration's pop-up lists, over a real
// configuration (its owner thread and its file in a fresh folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/http/ContenusSelecConfigHttp.h"
#include "internet/configuration/ThreadConfigClientsHttp.h"
#include "internet/configuration/Type_ConfigClientsHttp.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"
#include "tests/support/TestSupport.h"

namespace {

RefPtr<TSessionsClientsHttp> ConfigHttpEssai(const std::string& nom) {
  return New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder(nom).string()), u"Essai/1.0");
}

int32_t RemplirContenuHttp(TContenuSelec* contenu, std::vector<int32_t>& choisies) {
  std::vector<int32_t> decochees;
  int32_t n = -1;
  EXPECT_FALSE(contenu->Remplir(nullptr, choisies, decochees, n, false));
  return n;
}

}  // namespace

TEST(ContenuSelecProxy, LaPremiereLigneEstPasDeProxyNiEditableNiSupprimable) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("choix-proxy");
  ASSERT_TRUE(config->AjouterProxyConnu(u"p1.exemple.fr:3128"));
  ASSERT_TRUE(config->SetProxyHttpNorvane(u"p1.exemple.fr:3128"));
  RefPtr<TContenuSelecProxy> contenu = New<TContenuSelecProxy>(config.get(), nullptr, false);
  std::vector<int32_t> choisies;
  ASSERT_EQ(RemplirContenuHttp(contenu.get(), choisies), 2);
  EXPECT_EQ(contenu->GetTexteCellule(nullptr, 0, 0), u"(pas de serveur proxy)");
  EXPECT_EQ(contenu->ProxyDeLigne(0), u"");
  EXPECT_EQ(contenu->GetTexteCellule(nullptr, 0, 1), u"p1.exemple.fr:3128");
  EXPECT_EQ(choisies, (std::vector<int32_t>{1})) << "the current proxy is selected";

  String message;
  EXPECT_TRUE(contenu->EstCelluleVerrouillee(nullptr, 0, 0));
  EXPECT_FALSE(contenu->PeutSupprimer(nullptr, {0}, message));
  EXPECT_FALSE(contenu->AppliquerEdition(0, u"autre.exemple.fr:80")) << "the empty entry is not renamed";
  EXPECT_FALSE(contenu->EstCelluleVerrouillee(nullptr, 0, 1));
  EXPECT_TRUE(contenu->PeutSupprimer(nullptr, {1}, message));
  EXPECT_FALSE(contenu->PeutSupprimer(nullptr, {0, 1}, message)) << "one row at a time";

  // Choosing the empty entry clears the program's own HTTP proxy.
  EXPECT_TRUE(contenu->Valider(nullptr, {0}, {}));
  EXPECT_EQ(config->GetProxyHttpNorvane(), u"");
  EXPECT_EQ(config->GetTabProxiesConnus(), (TypeTabChaines{u"p1.exemple.fr:3128"}));
}

TEST(ContenuSelecProxy, AjoutEtRenommageNettoyesDevientLeProxyCourant) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("choix-proxy-ajout");
  RefPtr<TContenuSelecProxy> contenu = New<TContenuSelecProxy>(config.get(), nullptr, true);
  std::vector<int32_t> choisies;
  ASSERT_EQ(RemplirContenuHttp(contenu.get(), choisies), 1);
  EXPECT_EQ(choisies, (std::vector<int32_t>{0})) << "no own HTTPS proxy: the empty entry is the current one";

  EXPECT_FALSE(contenu->AppliquerEdition(-1, u" \t \n")) << "an empty text changes nothing";
  EXPECT_TRUE(contenu->AppliquerEdition(-1, u"  p2.exemple.fr:8080\t"));
  EXPECT_EQ(config->GetTabProxiesConnus(), (TypeTabChaines{u"p2.exemple.fr:8080"}));
  EXPECT_EQ(contenu->ProxyCourant(), u"p2.exemple.fr:8080");
  ASSERT_EQ(RemplirContenuHttp(contenu.get(), choisies), 2);
  EXPECT_EQ(choisies, (std::vector<int32_t>{1})) << "the refilled list selects the new entry";

  EXPECT_FALSE(contenu->AppliquerEdition(1, u"p2.exemple.fr:8080")) << "the same text changes nothing";
  EXPECT_TRUE(contenu->AppliquerEdition(1, u"p3.exemple.fr:8080"));
  EXPECT_EQ(config->GetTabProxiesConnus(), (TypeTabChaines{u"p3.exemple.fr:8080"}));
  RemplirContenuHttp(contenu.get(), choisies);
  EXPECT_TRUE(contenu->Valider(nullptr, choisies, {}));
  EXPECT_EQ(config->GetProxyHttpsNorvane(), u"p3.exemple.fr:8080");
  EXPECT_EQ(config->GetProxyHttpNorvane(), u"") << "the HTTPS chooser leaves the HTTP proxy";

  EXPECT_TRUE(contenu->Supprimer(nullptr, {1}));
  EXPECT_TRUE(config->GetTabProxiesConnus().empty());
}

TEST(ContenuSelecUrlConfig, UneAdresseMalFormeeEstRefuseeAvecSonMessage) {
  essai_dialogues::MessagesNotes messages;
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("choix-url");
  RefPtr<TContenuSelecUrlConfig> contenu = New<TContenuSelecUrlConfig>(config.get(), nullptr);
  std::vector<int32_t> choisies;
  ASSERT_EQ(RemplirContenuHttp(contenu.get(), choisies), 0);

  struct Cas {
    const char16_t* saisie;
    bool acceptee;
  } cas[] = {
      {u"pas une adresse", false},
      {u"http://", false},
      {u"  http://wpad.exemple.fr/proxy.pac  ", true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.saisie));
    const size_t avant = messages.Messages().size();
    EXPECT_EQ(contenu->AppliquerEdition(-1, c.saisie), c.acceptee);
    if (!c.acceptee) {
      ASSERT_EQ(messages.Messages().size(), avant + 1);
      EXPECT_EQ(messages.Messages().back(),
                u"\"" + NettoyerTexteEdite(c.saisie) + u"\" n'est pas une adresse bien formée.");
    } else {
      EXPECT_EQ(messages.Messages().size(), avant);
    }
  }
  EXPECT_EQ(config->GetTabUrlConfigProxiesConnues(), (TypeTabChaines{u"http://wpad.exemple.fr/proxy.pac"}));
  ASSERT_EQ(RemplirContenuHttp(contenu.get(), choisies), 1);
  EXPECT_EQ(choisies, (std::vector<int32_t>{0}));
  EXPECT_TRUE(contenu->Valider(nullptr, choisies, {}));
  EXPECT_EQ(config->GetUrlConfigProxies(), u"http://wpad.exemple.fr/proxy.pac");
}

// A port out of range is refused in every list where an address is typed,
// with the message the connection dialog gives for the same port, and
// nothing reaches the configuration.
TEST(ContenusSelecHttp, UnPortHorsLimitesEstRefuseCommePartoutOuUnPortSeSaisit) {
  essai_dialogues::MessagesNotes messages;
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("ports-saisis");
  RefPtr<TContenuSelecTextesHttp> proxy = New<TContenuSelecProxy>(config.get(), nullptr, false);
  RefPtr<TContenuSelecTextesHttp> exception = New<TContenuSelecException>(config.get());
  RefPtr<TContenuSelecTextesHttp> url = New<TContenuSelecUrlConfig>(config.get(), nullptr);
  struct Cas {
    TContenuSelecTextesHttp* liste;
    const char16_t* saisie;
    const char16_t* message;  // empty: accepted
  } cas[] = {
      {proxy.get(), u"proxy.invalid:99999", u"99999 n'est pas un numéro de port valide."},
      {proxy.get(), u"proxy.invalid:65536", u"65536 n'est pas un numéro de port valide."},
      {proxy.get(), u"proxy.invalid:0", u"0 n'est pas un numéro de port valide."},
      {proxy.get(), u"proxy.invalid:huit", u"huit n'est pas un numéro de port valide."},
      {exception.get(), u"intranet.invalid:99999", u"99999 n'est pas un numéro de port valide."},
      {url.get(), u"http://wpad.invalid:99999/proxy.pac", u"99999 n'est pas un numéro de port valide."},
      {url.get(), u"http://id:secret@wpad.invalid:70000/", u"70000 n'est pas un numéro de port valide."},
      {proxy.get(), u"proxy.invalid:3128", u""},
      {proxy.get(), u"10.0.0.1:80", u""},
      {exception.get(), u"*.intranet.invalid", u""},
      {url.get(), u"http://wpad.invalid:8080/proxy.pac", u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.saisie));
    const size_t avant = messages.Messages().size();
    const bool acceptee = String(c.message).empty();
    EXPECT_EQ(c.liste->AppliquerEdition(-1, c.saisie), acceptee);
    if (acceptee) {
      EXPECT_EQ(messages.Messages().size(), avant);
    } else {
      ASSERT_EQ(messages.Messages().size(), avant + 1);
      EXPECT_EQ(messages.Messages().back(), c.message);
    }
  }
  EXPECT_EQ(config->GetTabProxiesConnus(),
            (TypeTabChaines{u"10.0.0.1:80", u"proxy.invalid:3128"}));
  EXPECT_EQ(config->GetTabUrlConfigProxiesConnues(), (TypeTabChaines{u"http://wpad.invalid:8080/proxy.pac"}));
  EXPECT_EQ(config->GetProxyHttpNorvane(), u"") << "a refused proxy never reaches the HTTP field";
}

TEST(ContenuSelecException, ValiderSansCocheVideLesExceptions) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("choix-exceptions");
  ASSERT_TRUE(config->AjouterExceptionProxiesConnue(u"*.exemple.fr"));
  ASSERT_TRUE(config->AjouterExceptionProxiesConnue(u"intranet"));
  ASSERT_TRUE(config->SetTabExceptionsProxiesNorvane({u"intranet"}));
  RefPtr<TContenuSelecException> contenu = New<TContenuSelecException>(config.get());
  std::vector<int32_t> cochees;
  const int32_t n = RemplirContenuHttp(contenu.get(), cochees);
  ASSERT_EQ(n, static_cast<int32_t>(config->GetTabExceptionsProxiesConnues().size()));
  ASSERT_EQ(cochees.size(), 1u);
  EXPECT_EQ(contenu->GetTexteCellule(nullptr, 0, cochees[0]), u"intranet");
  int32_t exemple = -1;
  for (int32_t l = 0; l < n; ++l)
    if (contenu->GetTexteCellule(nullptr, 0, l) == u"*.exemple.fr") exemple = l;
  ASSERT_GE(exemple, 0);
  EXPECT_FALSE(contenu->EstCelluleVerrouillee(nullptr, 0, exemple)) << "the user's own entry is editable";
  EXPECT_TRUE(contenu->Valider(nullptr, {cochees[0], exemple}, {}));
  EXPECT_EQ(config->GetTabExceptionsProxiesNorvane().size(), 2u);
  EXPECT_TRUE(contenu->Valider(nullptr, {}, {}));
  EXPECT_TRUE(config->GetTabExceptionsProxiesNorvane().empty());
}

TEST(ContenuSelecResultat, LAdresseIntegreeEstEnLectureSeuleEtLesEtatsSeLisent) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("resultats");
  ASSERT_TRUE(config->AjouterUrlTest(u"http://a.exemple.fr/"));
  ASSERT_TRUE(config->AjouterUrlTest(u"https://b.exemple.fr/"));
  TypeTabResultatsTestsConfigClientsHttp resultats(3);
  resultats[0] = {String(kUrlTestIntegree), etcErreurComm, u"délai dépassé", u"", u""};
  resultats[1] = {u"HTTP://A.exemple.fr/", etcErreurServeur, u"500", u"p.exemple.fr:3128", u""};
  resultats[2] = {u"https://b.exemple.fr/", etcAuthProxyNecessaire, u"407", u"", u""};
  RefPtr<TContenuSelecResultat> contenu = New<TContenuSelecResultat>(config.get(), resultats);
  std::vector<int32_t> choisies;
  const int32_t n = RemplirContenuHttp(contenu.get(), choisies);
  ASSERT_EQ(n, static_cast<int32_t>(config->GetTabUrlTest().size()));
  EXPECT_TRUE(choisies.empty());
  auto ligneDe = [&](StringView url) {
    for (int32_t l = 0; l < n; ++l)
      if (contenu->GetTexteCellule(nullptr, 0, l) == url) return l;
    return -1;
  };
  ASSERT_EQ(ligneDe(kUrlTestIntegree), 0) << "the built-in address comes first";

  const std::vector<std::vector<String>> attendu = {
      {String(kUrlTestIntegree), u"Échec", u"délai dépassé", u""},
      {u"http://a.exemple.fr/", u"Avertissement", u"500", u"p.exemple.fr:3128"},
      {u"https://b.exemple.fr/", u"Authentification nécessaire", u"407", u""},
  };
  for (const auto& ligne : attendu) {
    const int32_t l = ligneDe(ligne[0]);
    ASSERT_GE(l, 0) << ToUtf8(ligne[0]);
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(contenu->GetTexteCellule(nullptr, c, l), ligne[c]) << l << "," << c;
  }
  EXPECT_EQ(contenu->GetTitreColonne(nullptr, 3, -1), u"Serveur proxy utilisé");

  String message;
  EXPECT_TRUE(contenu->EstCelluleVerrouillee(nullptr, 0, 0));
  EXPECT_FALSE(contenu->PeutSupprimer(nullptr, {0}, message));
  EXPECT_TRUE(contenu->PeutSupprimer(nullptr, {ligneDe(u"http://a.exemple.fr/")}, message));
  EXPECT_FALSE(contenu->AppliquerEdition(0, u"http://c.exemple.fr/")) << "the built-in address is not renamed";

  // An address added after the test has no result until the next one.
  EXPECT_TRUE(contenu->AppliquerEdition(-1, u"http://d.exemple.fr/"));
  ASSERT_EQ(RemplirContenuHttp(contenu.get(), choisies), n + 1);
  const int32_t d = ligneDe(u"http://d.exemple.fr/");
  ASSERT_GE(d, 0);
  EXPECT_EQ(contenu->GetTexteCellule(nullptr, 1, d), u"");
  EXPECT_TRUE(contenu->Supprimer(nullptr, {d}));
  EXPECT_EQ(config->GetTabUrlTest().size(), static_cast<size_t>(n));
}

TEST(ContenuSelecResultat, LesTracesAutoProxySEcriventDansLeDossierTemporaire) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("resultats-traces");
  TypeTabResultatsTestsConfigClientsHttp resultats(1);
  resultats[0] = {String(kUrlTestIntegree), etcSucces, u"", u"", u"PAC lu\nPROXY p:1"};
  RefPtr<TContenuSelecResultat> contenu = New<TContenuSelecResultat>(config.get(), resultats);
  std::vector<int32_t> choisies;
  RemplirContenuHttp(contenu.get(), choisies);
  // The user's temporary folder, this test's own.
  const std::filesystem::path temporaire = nvtest::FreshFolder("temporaire-traces");
  const char* ancien = getenv("TMPDIR");
  const std::string ancienTmp = ancien ? ancien : "";
  setenv("TMPDIR", temporaire.c_str(), 1);
  struct Remettre {
    const char* a;
    const std::string& v;
    ~Remettre() { a ? setenv("TMPDIR", v.c_str(), 1) : unsetenv("TMPDIR"); }
  } remettre{ancien, ancienTmp};
  const String fichier = contenu->EcrireTracesAutoProxy(0);
  ASSERT_FALSE(fichier.empty());
  EXPECT_EQ(std::filesystem::path(ToUtf8(fichier)), temporaire / "TracesAutoProxy.log");
  std::ifstream lu(ToUtf8(fichier), std::ios::binary);
  const std::string contenuLu((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contenuLu, "PAC lu\nPROXY p:1");
  EXPECT_TRUE(contenu->EcrireTracesAutoProxy(5).empty());
}

TEST(ContenuSelecProposition, LesTextesDisentChaqueModeEtLaPremiereEstChoisie) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("propositions");
  TypeTabPropositionsModifConfigClientsHttp propositions(3);
  propositions[0].GenreConfigProxy = gcpConfigNorvane;
  propositions[0].ProxyHttpNorvane = u"p.exemple.fr:3128";
  propositions[1].GenreConfigProxy = gcpUrlConfig;
  propositions[1].UrlConfigProxies = u"http://wpad/proxy.pac";
  propositions[2].GenreConfigProxy = gcpWpad;
  RefPtr<TContenuSelecProposition> contenu = New<TContenuSelecProposition>(config.get(), propositions);
  EXPECT_EQ(contenu->Textes()[0],
            u"<b>Utiliser des paramètres personnalisés</b><br/><table><tr><td>Pour les connexions HTTP :</td>"
            u"<td>p.exemple.fr:3128</td></tr><tr><td>Pour les connexions HTTPS :</td><td>(pas de serveur proxy)"
            u"</td></tr><tr><td>Serveurs en accès direct :</td><td>(aucun serveur)</td></tr></table>");
  EXPECT_EQ(contenu->Textes()[1],
            u"<b>Utiliser une adresse de configuration automatique (peut être lent)</b><br/>http://wpad/proxy.pac");
  EXPECT_EQ(contenu->Textes()[2], u"<b>Détecter automatiquement les paramètres (Protocole WPAD, peut être très lent)</b>");
  std::vector<int32_t> choisies;
  ASSERT_EQ(RemplirContenuHttp(contenu.get(), choisies), 3);
  EXPECT_EQ(choisies, (std::vector<int32_t>{0}));
  EXPECT_TRUE(contenu->Valider(nullptr, {1}, {}));
  EXPECT_EQ(config->GetGenreConfigProxy(), gcpUrlConfig);
  EXPECT_EQ(config->GetUrlConfigProxies(), u"http://wpad/proxy.pac");
}

// The proposals are shown as HTML: the settings they carry (names from the
// system or a configuration script) show as typed, never as markup.
TEST(ContenuSelecProposition, LesReglagesSontEchappesDansLeTexteHtml) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("propositions-echappees");
  TypeTabPropositionsModifConfigClientsHttp propositions(2);
  propositions[0].GenreConfigProxy = gcpConfigNorvane;
  propositions[0].ProxyHttpNorvane = u"<b>p</b>:3128";
  propositions[0].ProxyHttpsNorvane = u"a&b:443";
  propositions[0].TabExceptionsProxiesNorvane = {u"<img src=x>", u"l'intranet"};
  propositions[1].GenreConfigProxy = gcpUrlConfig;
  propositions[1].UrlConfigProxies = u"http://wpad/p.pac?a=1&b=<2>";
  RefPtr<TContenuSelecProposition> contenu = New<TContenuSelecProposition>(config.get(), propositions);
  EXPECT_EQ(contenu->Textes()[0],
            u"<b>Utiliser des paramètres personnalisés</b><br/><table><tr><td>Pour les connexions HTTP :</td>"
            u"<td>&lt;b&gt;p&lt;/b&gt;:3128</td></tr><tr><td>Pour les connexions HTTPS :</td><td>a&amp;b:443"
            u"</td></tr><tr><td>Serveurs en accès direct :</td><td>&lt;img src=x&gt;, l&#39;intranet</td></tr>"
            u"</table>");
  EXPECT_EQ(contenu->Textes()[1], u"<b>Utiliser une adresse de configuration automatique (peut être lent)</b><br/>"
                                  u"http://wpad/p.pac?a=1&amp;b=&lt;2&gt;");
  TypeOptionsAffichageCellule options;
  EXPECT_TRUE(contenu->GetOptionsAffichageCellule(nullptr, 0, 0, options));
  EXPECT_TRUE(options.FAfficherEnHtml);
}

// A tester changes the configuration through its owner thread, which leaves
// the chooser's holder with an out-of-date copy: the owner drops an edit made
// from such a copy, so a choice validated after a test was lost while the
// chooser closed as if applied. Each chooser brings the copy up to date first.
TEST(ContenuSelecUrlConfig, UnChoixFaitApresUnChangementVenuDAilleursEstApplique) {
  RefPtr<TSessionsClientsHttp> config = ConfigHttpEssai("choix-apres-changement");
  ASSERT_TRUE(config->AjouterUrlConfigProxiesConnue(u"http://wpad.exemple.fr/proxy.pac"));
  ASSERT_TRUE(config->AjouterProxyConnu(u"p1.exemple.fr:3128"));
  RefPtr<TContenuSelecUrlConfig> adresses = New<TContenuSelecUrlConfig>(config.get(), nullptr);
  RefPtr<TContenuSelecProxy> proxies = New<TContenuSelecProxy>(config.get(), nullptr, false);
  std::vector<int32_t> choisies;
  ASSERT_EQ(RemplirContenuHttp(adresses.get(), choisies), 1);
  ASSERT_EQ(RemplirContenuHttp(proxies.get(), choisies), 2);

  // Another copy edits the configuration behind the holder's back.
  auto ChangerAilleurs = [&](const char16_t* url) {
    TypeConfigClientsHttp autre;
    config->ThreadConfig()->VerifierChangementConfig(autre, false);
    ASSERT_TRUE(config->ThreadConfig()->AjouterUrlTest(url, autre));
  };
  ChangerAilleurs(u"http://essai1.exemple.fr/");
  EXPECT_TRUE(adresses->Valider(nullptr, {0}, {}));
  EXPECT_EQ(config->GetUrlConfigProxies(), u"http://wpad.exemple.fr/proxy.pac");
  ChangerAilleurs(u"http://essai2.exemple.fr/");
  EXPECT_TRUE(proxies->Valider(nullptr, {1}, {}));
  EXPECT_EQ(config->GetProxyHttpNorvane(), u"p1.exemple.fr:3128");
  const TypeTabChaines tests = config->GetTabUrlTest();
  for (const char16_t* url : {u"http://essai1.exemple.fr/", u"http://essai2.exemple.fr/"})
    EXPECT_NE(std::find(tests.begin(), tests.end(), String(url)), tests.end()) << "the other edits stay";
}
