// The owner thread of the HTTP client configuration: edits from copies, the
// settings file and other processes' changes, the system check, treatments.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/diagnostics/JournalEvenements.h"
#include "tests/internet/ConfigEssai.h"

using nvtest::AttendreQue;
using nvtest::ThreadConfigEssai;

namespace {

std::string LireTout(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A treatment that asks for one more pass at each step until its count is done.
class TTraitementEnPlusieursPasses : public ITraitementConfigClientsHttp {
 public:
  TTraitementEnPlusieursPasses(TThreadConfigClientsHttp* t, int passes) : FThread(t), FReste(passes) {}
  virtual ~TTraitementEnPlusieursPasses() = default;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<ITraitementConfigClientsHttp>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FCompte; }
  int32_t _Release() override {
    const int32_t r = --FCompte;
    if (r == 0) delete this;
    return r;
  }
  void Traiter(TypeConfigClientsHttp& c) override {
    c.AjouterUrlTest(u"https://passe" + IntToStr(FReste) + u".test/");
    if (--FReste > 0) FThread->SignalerEvenement();
  }
  bool EstAcheve() override { return FReste <= 0; }

 private:
  std::atomic<int32_t> FCompte{0};
  TThreadConfigClientsHttp* FThread;
  std::atomic<int> FReste;
};

}  // namespace

TEST(ThreadConfigClientsHttp, DeuxDetenteursEditentDepuisLaMemeCopie) {
  ThreadConfigEssai e;
  TypeConfigClientsHttp premier = e.Copie();
  TypeConfigClientsHttp second = premier;
  EXPECT_TRUE(e.Thread->AjouterProxyConnu(u"premier.test:3128", premier));
  EXPECT_EQ(premier.TabProxiesConnus(), (TypeTabChaines{u"premier.test:3128"}));
  // The second edits an out-of-date copy: refused (it answers so), and it now sees the first's edit.
  EXPECT_FALSE(e.Thread->AjouterProxyConnu(u"second.test:3128", second));
  EXPECT_EQ(second.TabProxiesConnus(), (TypeTabChaines{u"premier.test:3128"}));
  EXPECT_EQ(second.Revision(), premier.Revision());
  EXPECT_EQ(e.Copie().TabProxiesConnus(), (TypeTabChaines{u"premier.test:3128"}));
  // From the fresh copy, its edit applies.
  EXPECT_TRUE(e.Thread->AjouterProxyConnu(u"second.test:3128", second));
  EXPECT_EQ(e.Copie().TabProxiesConnus().size(), 2u);
  // An edit that changes nothing leaves an up-to-date copy as it is.
  EXPECT_FALSE(e.Thread->AjouterProxyConnu(u"SECOND.test:3128", second));
}

// Two holders on their own threads: the second's edit from a copy taken
// before the first's is refused and reported (false, copy refreshed), for
// every kind of edit; made again from the refreshed copy, it is applied and
// the first's edit is still there.
TEST(ThreadConfigClientsHttp, EditionDepuisUneCopiePerimeeRefuseeEtSignaleeSurDeuxThreads) {
  struct Cas {
    const char* Nom;
    std::function<bool(TThreadConfigClientsHttp&, TypeConfigClientsHttp&)> Edition;
    std::function<bool(const TypeConfigClientsHttp&)> Appliquee;
  };
  const std::vector<Cas> cas = {
      {"genre", [](auto& t, auto& c) { return t.SetGenreConfigProxy(gcpConfigNorvane, c); },
       [](const auto& c) { return c.GenreConfigProxy() == gcpConfigNorvane; }},
      {"proxy http", [](auto& t, auto& c) { return t.SetProxyHttpNorvane(u"second.test:3128", c); },
       [](const auto& c) { return c.ProxyHttpNorvane() == u"second.test:3128"; }},
      {"anciennes versions", [](auto& t, auto& c) { return t.SetAnciennesVersionsTLS(true, c); },
       [](const auto& c) { return c.AnciennesVersionsTLS(); }},
      {"url de test", [](auto& t, auto& c) { return t.AjouterUrlTest(u"https://second.test/", c); },
       [](const auto& c) {
         const TypeTabChaines u = c.TabUrlTest();
         return std::find(u.begin(), u.end(), String(u"https://second.test/")) != u.end();
       }},
      {"exceptions", [](auto& t, auto& c) { return t.SetTabExceptionsProxiesNorvane({u"intranet"}, c); },
       [](const auto& c) { return c.TabExceptionsProxiesNorvane() == TypeTabChaines{u"intranet"}; }},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.Nom);
    ThreadConfigEssai e;
    TypeConfigClientsHttp premier = e.Copie();
    TypeConfigClientsHttp second = e.Copie();
    std::thread([&] { EXPECT_TRUE(e.Thread->AjouterProxyConnu(u"premier.test:3128", premier)); }).join();
    const int32_t avant = second.Revision();
    bool reponse = true;
    std::thread([&] { reponse = k.Edition(*e.Thread, second); }).join();
    EXPECT_FALSE(reponse);
    EXPECT_NE(second.Revision(), avant);
    EXPECT_EQ(second.Revision(), e.Copie().Revision());
    EXPECT_FALSE(k.Appliquee(e.Copie()));
    EXPECT_EQ(second.TabProxiesConnus(), (TypeTabChaines{u"premier.test:3128"}));
    // Made again from the refreshed copy: applied, the first's edit kept.
    std::thread([&] { reponse = k.Edition(*e.Thread, second); }).join();
    EXPECT_TRUE(reponse);
    EXPECT_TRUE(k.Appliquee(e.Copie()));
    EXPECT_TRUE(k.Appliquee(second));
    const TypeTabChaines proxies = e.Copie().TabProxiesConnus();
    EXPECT_NE(std::find(proxies.begin(), proxies.end(), String(u"premier.test:3128")), proxies.end());
  }
}

// Holders on several threads each add their proxy from a copy that the
// others keep making out of date: through ModifierDepuisCopieAJour none is
// lost; an edit that others outrun every time is reported in French, not lost
// silently.
TEST(ThreadConfigClientsHttp, ModifierDepuisCopieAJourNePerdAucuneEdition) {
  ThreadConfigEssai e;
  constexpr int kThreads = 4, kParThread = 25;
  std::vector<std::thread> threads;
  std::atomic<int> changes{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      TypeConfigClientsHttp copie = e.Copie();
      for (int i = 0; i < kParThread; ++i) {
        const String proxy = u"p" + IntToStr(t) + u"-" + IntToStr(i) + u".test:1";
        try {
          if (TThreadConfigClientsHttp::ModifierDepuisCopieAJour(
                  copie, [&] { return e.Thread->AjouterProxyConnu(proxy, copie); }))
            ++changes;
        } catch (const Exception& x) {
          ADD_FAILURE() << ToUtf8(x.Message());
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(changes.load(), kThreads * kParThread);
  EXPECT_EQ(e.Copie().TabProxiesConnus().size(), size_t(kThreads * kParThread));

  // An edit that changes nothing on a current copy answers false at once.
  TypeConfigClientsHttp copie = e.Copie();
  int appels = 0;
  EXPECT_FALSE(TThreadConfigClientsHttp::ModifierDepuisCopieAJour(copie, [&] {
    ++appels;
    return e.Thread->AjouterProxyConnu(u"p0-0.test:1", copie);
  }));
  EXPECT_EQ(appels, 1);

  // Another holder changes the configuration before every attempt: reported, and nothing of it applied.
  TypeConfigClientsHttp autre = e.Copie();
  appels = 0;
  EXPECT_EQ(nvtest::MessageLeve([&] {
              TThreadConfigClientsHttp::ModifierDepuisCopieAJour(copie, [&] {
                std::thread([&] {
                  e.Thread->AjouterUrlTest(u"https://autre" + IntToStr(appels) + u".test/", autre);
                }).join();
                ++appels;
                return e.Thread->AjouterProxyConnu(u"perdu.test:1", copie);
              });
            }),
            u"La configuration des accès HTTP a changé ailleurs pendant la modification, qui n'a pas été "
            u"appliquée : veuillez recommencer");
  EXPECT_EQ(appels, TThreadConfigClientsHttp::kEssaisModification);
  const TypeTabChaines proxies = e.Copie().TabProxiesConnus();
  EXPECT_EQ(std::find(proxies.begin(), proxies.end(), String(u"perdu.test:1")), proxies.end());
}

TEST(ThreadConfigClientsHttp, UnNomDeServeurAvecBarreObliqueEstRefuse) {
  ThreadConfigEssai e;
  TypeConfigClientsHttp c = e.Copie();
  const int32_t revision = c.Revision();
  for (const auto& edition : std::vector<std::function<void()>>{
           [&] { e.Thread->AjouterProxyConnu(u"http://proxy.test:3128", c); },
           [&] { e.Thread->RenommerProxyConnu(u"a", u"proxy/b", c); },
           [&] { e.Thread->AjouterExceptionProxiesConnue(u"intra/net", c); },
           [&] { e.Thread->RenommerExceptionProxiesConnue(u"a", u"b/c", c); }}) {
    EXPECT_EQ(nvtest::MessageLeve(edition), u"Un nom de serveur ne doit pas contenir le caractère \"/\"");
  }
  EXPECT_EQ(c.Revision(), revision);
  EXPECT_EQ(e.Copie().Revision(), revision);
}

TEST(ThreadConfigClientsHttp, FichierEcritPuisReecritParUnAutreProcessus) {
  ThreadConfigEssai e;
  TypeConfigClientsHttp c = e.Copie();
  e.Thread->AjouterProxyConnu(u"avant.test:3128", c);
  ASSERT_TRUE(AttendreQue([&] { return LireTout(e.Fichier()).find("avant.test:3128") != std::string::npos; }));
  EXPECT_FALSE(e.Thread->VerifierChangementConfig(c, false));
  // Another process replaces the file, as an editor or another console does.
  const std::string commande = "sed -i 's/avant.test:3128/apres.test:8080/' '" + e.Fichier().string() + "'";
  ASSERT_EQ(std::system(commande.c_str()), 0);
  ASSERT_TRUE(AttendreQue([&] { return e.Thread->VerifierChangementConfig(c, false); }));
  EXPECT_EQ(c.TabProxiesConnus(), (TypeTabChaines{u"apres.test:8080"}));
}

TEST(ThreadConfigClientsHttp, UnSchemaIllisibleEstRefuseEtSignale) {
  const auto dossier = nvtest::FreshFolder("config-schema");
  {
    ThreadConfigEssai e(dossier, true);
    TypeInfoAuthHttp info;
    info.Schema = WINHTTP_AUTH_SCHEME_BASIC;
    info.Identifiant = TypeLoginChiffre::Create(u"jean");
    info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
    TypeConfigClientsHttp c = e.Copie();
    e.Thread->AjouterProxyConnu(u"garde.test:3128", c);
    e.Thread->SetInfoAuthProxy(u"garde.test:3128", info);
    ASSERT_TRUE(AttendreQue([&] { return LireTout(e.Fichier()).find("<Schema>1</Schema>") != std::string::npos; }));
  }
  std::string texte = LireTout(dossier / "ConfigClientsHttp.xcfg");
  texte.replace(texte.find("<Schema>1</Schema>"), 18, "<Schema>un</Schema>");
  std::ofstream(dossier / "ConfigClientsHttp.xcfg") << texte;
  // The program starts all the same; the entry is dropped, the rest is read,
  // and the refusal is reported.
  ThreadConfigEssai e(dossier, true);
  EXPECT_TRUE(e.Thread->GetTabProxiesAvecInfoAuth().empty());
  EXPECT_EQ(e.Copie().TabProxiesConnus(), (TypeTabChaines{u"garde.test:3128"}));
  const TypeTabChaines anomalies = e.Thread->GetAnomaliesLecture();
  ASSERT_EQ(anomalies.size(), 1u);
  EXPECT_NE(anomalies[0].find(u"\"un\" de \"Schema\""), String::npos) << ToUtf8(anomalies[0]);
  const auto evenements = LireJournalEvenements(u"Norvane ConfigClientsHttp");
  ASSERT_FALSE(evenements.empty());
  EXPECT_EQ(evenements.back().Message, anomalies[0]);
}

TEST(ThreadConfigClientsHttp, NomsInvalidesPurgesAuChargement) {
  const auto dossier = nvtest::FreshFolder("config-purge");
  {
    ThreadConfigEssai e(dossier, true);
    TypeConfigClientsHttp c = e.Copie();
    e.Thread->AjouterProxyConnu(u"bon.test:3128", c);
    e.Thread->AjouterProxyConnu(u"mauvais.test:3128", c);
    ASSERT_TRUE(AttendreQue([&] { return LireTout(e.Fichier()).find("mauvais.test") != std::string::npos; }));
  }
  std::string texte = LireTout(dossier / "ConfigClientsHttp.xcfg");
  texte.replace(texte.find("mauvais.test:3128"), 17, "http://mauvais/x");
  std::ofstream(dossier / "ConfigClientsHttp.xcfg") << texte;
  ThreadConfigEssai e(dossier, true);
  EXPECT_EQ(e.Copie().TabProxiesConnus(), (TypeTabChaines{u"bon.test:3128"}));
  // The file is written again without it at the next pass.
  EXPECT_TRUE(AttendreQue([&] { return LireTout(e.Fichier()).find("mauvais") == std::string::npos; }));
}

TEST(ThreadConfigClientsHttp, ArretApresLesTraitementsEnCours) {
  ThreadConfigEssai e;
  RefPtr<ITraitementConfigClientsHttp> t(new TTraitementEnPlusieursPasses(e.Thread.get(), 3));
  e.Thread->AjouterTraitement(t.get());
  e.Thread->DemanderArret();
  e.Thread->WaitFor();
  EXPECT_TRUE(t->EstAcheve());
  EXPECT_EQ(e.Thread->GetExceptionNonGeree(false, false), nullptr);
  // Every step's change reached the file.
  const std::string texte = LireTout(e.Fichier());
  for (const char* u : {"passe1.test", "passe2.test", "passe3.test"}) EXPECT_NE(texte.find(u), std::string::npos) << u;
}

TEST(ThreadConfigClientsHttp, NotificationSystemeEtConfigurationParDefautDeLaMachine) {
  ThreadConfigEssai e;
  TypeConfigClientsHttp c = e.Copie();
  const int32_t revision = c.Revision();
  EXPECT_TRUE(e.Thread->NotifierChangementConfigSystemeWin32(c));
  EXPECT_EQ(c.Revision(), revision + 1);
  // The machine's default proxy changed from outside: seen at once when asked.
  TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=machine.test:8080", u"intra"}.SetConfigProxyParDefaut();
  EXPECT_TRUE(e.Thread->VerifierChangementConfig(c, true));
  EXPECT_EQ(c.ProxyHttpSysteme(), u"machine.test:8080");
  EXPECT_EQ(c.TabExceptionsProxiesSysteme(), (TypeTabChaines{u"intra"}));
  // The program's own proxy copied as the machine's.
  e.Thread->SetProxyHttpNorvane(u"propre.test:3128", c);
  e.Thread->SetProxyHttpsNorvane(u"propre.test:3128", c);
  EXPECT_TRUE(e.Thread->CopierConfigNorvaneVersConfigSysteme(c));
  EXPECT_EQ(c.GenreConfigProxy(), gcpConfigSysteme);
  EXPECT_EQ(c.ProxyHttpsSysteme(), u"propre.test:3128");
  EXPECT_EQ(TypeInfoProxyHttp::GetConfigProxyParDefaut().GenreConfig, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
}

TEST(ThreadConfigClientsHttp, ValeursInitiales) {
  ThreadConfigEssai e;
  const TypeConfigClientsHttp c = e.Copie();
  EXPECT_EQ(c.UserAgent(), u"Essai/1.0");
  EXPECT_EQ(c.TabExceptionsProxiesConnues(), (TypeTabChaines{u"<local>", u"127.0.0.1", u"localhost"}));
  EXPECT_EQ(c.TabUrlTest().size(), 2u);
}
