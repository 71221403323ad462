// The translation chain on real bundle files: language change, dictionary, hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/translation/HooksTraduction.h"
#include "foundation/translation/Traduction.h"
#include "tests/foundation/ModulesEssai.h"
#include "tests/support/TestSupport.h"

namespace {

using nvtest::EcrireTexte;
using nvtest::gLigne;
using nvtest::Ligne;
using nvtest::ServeurDossier;

const char* kDrc =
    "#define SBonjour 00512\n#define SAutre_RS_SP_X 00513\n#define SAccent 00514\n"
    "\tSBonjour,\tL\"Bonjour\"\n\tSAutre_RS_SP_X,\tL\"Autre\"\n\tSAccent,\tL\"\\x00E9t\\\\e\"\n";

struct InstallationTraduction {
  std::filesystem::path Dossier;
  String Exe;
};

InstallationTraduction Preparer(const std::string& nom, const std::string& drc, const std::string& version = "1.0.0.0") {
  InstallationTraduction i{nvtest::FreshFolder(nom), {}};
  i.Exe = FromUtf8((i.Dossier / "console").string());
  TFichierRessources exe;
  exe.AjouterTexte(RT_RCDATA_NOM, u"DRC", 0, FromUtf8(drc));
  exe.Ecrire(i.Exe + u".nvres");
  TFichierRessources langues;
  langues.Version = FromUtf8(version);
  langues.AjouterTexte(RT_RCDATA_NOM, u"CHAINES", 1033,
                       u"<chaines><chaine numero=\"512\" cle=\"SBonjour\">Hello</chaine>"
                       u"<chaine numero=\"513\" cle=\"SAutre_RS_SP_X\"/></chaines>");
  langues.Ecrire(FromUtf8((i.Dossier / "langues.nvres").string()));
  EcrireTexte(i.Dossier / "console.lng",
              "[Module_A]\nFichier=absent.nvres\nLangues=1036\n[Module_B]\nFichier=langues.nvres\nLangues=1033,1036\n");
  InitialiserModulesProcessus(i.Exe);
  LibererChangementDeLangue();
  DefinirFournisseurLigneDeCommande(&Ligne);
  return i;
}

TEST(Traduction, ModuleAnglaisSeulEtFrancaisDepuisDrc) {
  gLigne = {u"console", u"-NumerosClesTraduction"};
  Preparer("t1", kDrc);
  ASSERT_TRUE(ChargerModuleDeRessourcesLangue());
  EXPECT_TRUE(ChangementDeLangueCourant().NomFichierDll().ends_with(u"langues.nvres"));  // Module_A is missing
  TDictionnaireTraductions d(u"");
  EXPECT_EQ(d.Langues(), (std::vector<LANGID>{1033, 12}));
  EXPECT_TRUE(d.EstCharge());
  const HMODULE m = ModulePrincipal();
  DefinirLanguesUIPreferees({1033, 1036});
  EXPECT_EQ(d.TraduireChaineRessource(m, 512), u"512 Hello");
  EXPECT_EQ(d.TraduireChaineRessource(m, 513), u"");  // self-closed: empty but defined, and no number
  DefinirLanguesUIPreferees({1036});
  EXPECT_EQ(d.TraduireChaineRessource(m, 512), u"512 Bonjour");
  EXPECT_EQ(d.TraduireChaineRessource(m, 514), u"ét\\e");
  EXPECT_EQ(d.TraduireChaineRessource(m, 999), u"");
}

TEST(Traduction, CleEnDoublon) {
  gLigne = {u"console"};
  Preparer("t2", std::string(kDrc) + "#define SBonjour 00600\n");
  ASSERT_TRUE(ChargerModuleDeRessourcesLangue());
  try {
    TDictionnaireTraductions d(u"");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"La clé de traduction SBonjour est en doublon.");
  }
}

TEST(Traduction, MettreAJourDllFauxIgnoreVersion) {
  gLigne = {u"console"};
  Preparer("t3", kDrc, "3.0.0.0");
  DefinirVersionApplication(u"2024.0.5.0");
  EXPECT_FALSE(ChargerModuleDeRessourcesLangue());
  gLigne = {u"console", u"-MettreAJourDll", u"faux"};
  LibererChangementDeLangue();
  EXPECT_TRUE(ChargerModuleDeRessourcesLangue());
}

TEST(ChangementDeLangue, MiseAJourVerifieeAvantRemplacement) {
  const auto web = nvtest::FreshFolder("web");
  const auto local = nvtest::FreshFolder("local");
  EcrireTexte(local / "m.nvres", "ancien");
  EcrireTexte(web / "m.nvres", "nouveau");
  RefPtr<ServeurDossier> serveur = New<ServeurDossier>(web);
  DefinirClientHttpModulesRessources(serveur.get());
  std::vector<String> traces;
  TModuleDeRessources m(FromUtf8((local / "m.nvres").string()), [&](StringView t) { traces.emplace_back(t); });
  const String url = u"https://jean:secret@serveur.example/maj/";
  // A digest that does not match the download: the local file stays.
  EcrireTexte(web / "m.nvres.md5", "00000000000000000000000000000000\n");
  EXPECT_FALSE(m.MettreAJour(url));
  std::ifstream a(local / "m.nvres");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "ancien");
  // The right digest followed by a line break: downloaded, then up to date.
  const std::string nouveau = "nouveau";
  EcrireTexte(web / "m.nvres.md5", ToUtf8(EmpreinteMD5Texte(TOctets(nouveau.begin(), nouveau.end()))) + "\r\n");
  EXPECT_TRUE(m.MettreAJour(url));
  std::ifstream b(local / "m.nvres");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "nouveau");
  serveur->Entetes.clear();
  EXPECT_TRUE(m.MettreAJour(url));
  EXPECT_EQ(serveur->Entetes.size(), 1u);  // only the digest was fetched
  EXPECT_EQ(serveur->Entetes[0], u"Authorization: Basic amVhbjpzZWNyZXQ=");
  // Over plain HTTP the credentials of the URL are not sent.
  serveur->Entetes.clear();
  EXPECT_TRUE(m.MettreAJour(u"http://jean:secret@serveur.example/maj/"));
  ASSERT_EQ(serveur->Entetes.size(), 1u);
  EXPECT_EQ(serveur->Entetes[0], u"");
  for (const String& t : traces) {
    EXPECT_EQ(t.find(u"secret"), String::npos);
    EXPECT_EQ(t.find(u"jean"), String::npos);
  }
  EXPECT_FALSE(traces.empty());
  DefinirClientHttpModulesRessources(nullptr);
  EXPECT_EQ(EmpreinteMD5Texte({}), u"D41D8CD98F00B204E9800998ECF8427E");
}

TEST(HooksTraduction, ResString) {
  gLigne = {u"console"};
  Preparer("t4", kDrc);
  TSingletonDictionnaireTraductions::Reinitialiser();
  UNatureExecutable = kNatureLivree;
  InitialiserHooksTraduction();
  DefinirLanguesUIPreferees({1033});
  static constexpr ResString SBonjour{u"SBonjour", u"Bonjour"};
  static constexpr ResString SInconnue{u"SInconnue", u"Inconnue"};
  EXPECT_EQ(LoadResString(SBonjour), u"Hello");
  EXPECT_EQ(LoadResString(SInconnue), u"Inconnue");
  SetResStringLoader(nullptr);
  TSingletonDictionnaireTraductions::Reinitialiser();
}

// The hooks serve every thread (the communication thread's errors are
// resource strings too): the dictionary made by the main thread is counted
// by several threads at once (the thread sanitizer watches this test).
TEST(HooksTraduction, ResStringDeTousLesThreads) {
  gLigne = {u"console"};
  Preparer("t5", kDrc);
  TSingletonDictionnaireTraductions::Reinitialiser();
  UNatureExecutable = kNatureLivree;
  InitialiserHooksTraduction();
  DefinirLanguesUIPreferees({1033});
  static constexpr ResString SBonjourThreads{u"SBonjour", u"Bonjour"};
  ASSERT_EQ(LoadResString(SBonjourThreads), u"Hello");
  std::atomic<int> traduites{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) traduites += LoadResString(SBonjourThreads) == u"Hello";
    });
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(LoadResString(SBonjourThreads), u"Hello");
  for (auto& t : threads) t.join();
  EXPECT_EQ(traduites.load(), 8000);
  SetResStringLoader(nullptr);
  TSingletonDictionnaireTraductions::Reinitialiser();
}

}  // namespace
