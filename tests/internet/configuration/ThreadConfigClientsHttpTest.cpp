// The owner thread of the HTTP client configuration: edits from copies, the
// settings file and other processes' changes, the system check, treatments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
  // The second edits an out-of-date copy: refused, and it now sees the first's edit.
  EXPECT_TRUE(e.Thread->AjouterProxyConnu(u"second.test:3128", second));
  EXPECT_EQ(second.TabProxiesConnus(), (TypeTabChaines{u"premier.test:3128"}));
  EXPECT_EQ(second.Revision(), premier.Revision());
  EXPECT_EQ(e.Copie().TabProxiesConnus(), (TypeTabChaines{u"premier.test:3128"}));
  // From the fresh copy, its edit applies.
  EXPECT_TRUE(e.Thread->AjouterProxyConnu(u"second.test:3128", second));
  EXPECT_EQ(e.Copie().TabProxiesConnus().size(), 2u);
  // An edit that changes nothing leaves an up-to-date copy as it is.
  EXPECT_FALSE(e.Thread->AjouterProxyConnu(u"SECOND.test:3128", second));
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
