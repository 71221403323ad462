// The language choice (command line, registry, configuration), the offered
// languages, the module taken from the ".lng" file with an update folder, and
// the string tables of several modules. Real bundle files in a fresh folder.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/translation/HooksTraduction.h"
#include "foundation/translation/IdentifiantsLangues.h"
#include "tests/foundation/ModulesEssai.h"
#include "tests/support/TestSupport.h"

namespace {

using nvtest::EcrireTexte;
using nvtest::gLigne;
using nvtest::Ligne;
using nvtest::ServeurDossier;

String CheminTexte(const std::filesystem::path& p) { return FromUtf8(p.string()); }

void EcrireModuleLangue(const std::filesystem::path& p, const std::string& version) {
  TFichierRessources langues;
  langues.Version = FromUtf8(version);
  langues.AjouterTexte(RT_RCDATA_NOM, u"CHAINES", 1033, u"<chaines><chaine numero=\"512\" cle=\"S\">Hello</chaine></chaines>");
  langues.Ecrire(CheminTexte(p));
}

// An executable "console" in a fresh folder with its ".lng" file.
struct Installation {
  std::filesystem::path Dossier;
  String Exe;
  Installation(const std::string& nom, const std::string& lng) : Dossier(nvtest::FreshFolder(nom)) {
    Exe = CheminTexte(Dossier / "console");
    TFichierRessources exe;
    exe.AjouterTexte(RT_RCDATA_NOM, u"DRC", 0, u"#define S 00512\n\tS,\tL\"Bonjour\"\n");
    exe.Ecrire(Exe + u".nvres");
    EcrireModuleLangue(Dossier / "langues.nvres", "1.0.0.0");
    EcrireTexte(Dossier / "console.lng", lng);
    InitialiserModulesProcessus(Exe);
    DefinirFournisseurLigneDeCommande(&Ligne);
    LibererChangementDeLangue();
  }
  ~Installation() {
    LibererChangementDeLangue();
    DefinirFournisseurLigneDeCommande(nullptr);
  }
};

// The language the process chose: the active one among the offered languages.
LANGID LangueActive() {
  LibererChangementDeLangue();
  LANGID active = 0;
  for (const TypeDefinitionLangue& d : DefinitionsLangues())
    if (d.Actif) {
      EXPECT_EQ(active, 0) << "two active languages";
      active = d.IdLangue;
    }
  return active;
}

}  // namespace

TEST(ChangementDeLangue, PrecedenceDuChoixDeLaLangue) {
  Installation i("choix", "[Module_B]\nFichier=langues.nvres\nLangues=1031,1033,1040,3084\nLangueParDefaut=1031\n");
  gLigne = {u"console"};
  DefinirLanguesUIPreferees({1049});
  EXPECT_EQ(LangueActive(), 1031);  // the configuration's default
  EXPECT_EQ(GetLanguesUIPreferees(), (std::vector<LANGID>{1031}));

  EcrireLocaleRegistre(true, i.Exe, 1040);
  EXPECT_EQ(LangueActive(), 1040);  // the machine's choice beats the default
  EcrireLocaleRegistre(false, i.Exe, 1033);
  EXPECT_EQ(LangueActive(), 1033);  // the user's beats the machine's
  EXPECT_EQ(GetLanguesUIPreferees(), (std::vector<LANGID>{1033}));
  gLigne = {u"console", u"-Locale", u"3084"};
  EXPECT_EQ(LangueActive(), 3084);  // the command line beats both
  EXPECT_EQ(GetLanguesUIPreferees(), (std::vector<LANGID>{3084}));

  // Values are per executable: another name reads nothing.
  LANGID lu = 0;
  EXPECT_TRUE(LireLocaleRegistre(false, i.Exe, lu));
  EXPECT_EQ(lu, 1033);
  EXPECT_TRUE(LireLocaleRegistre(true, i.Exe, lu));
  EXPECT_EQ(lu, 1040);
  EXPECT_FALSE(LireLocaleRegistre(false, i.Exe + u"2", lu));

  gLigne = {u"console", u"-Locale", u"fr"};
  LibererChangementDeLangue();
  EXPECT_THROW(ChangementDeLangueCourant(), EConvertError);
}

TEST(ChangementDeLangue, SansChoixAucuneLangue) {
  Installation i("sanschoix", "[Module_B]\nFichier=langues.nvres\nLangues=1036\n");
  gLigne = {u"console"};
  DefinirLanguesUIPreferees({1049});
  EXPECT_EQ(LangueActive(), 0);
  EXPECT_EQ(GetLanguesUIPreferees(), (std::vector<LANGID>{1049}));  // left as it was

  EcrireTexte(i.Dossier / "console.lng", "[Module_B]\nFichier=langues.nvres\nLangueParDefaut=douze\n");
  LibererChangementDeLangue();
  EXPECT_THROW(ChangementDeLangueCourant(), EConvertError);
  EcrireTexte(i.Dossier / "console.lng", "[Configuration]\n[module_B]\nFichier=langues.nvres\n");
  LibererChangementDeLangue();
  try {
    ChangementDeLangueCourant();
    FAIL() << "a section not named exactly \"Module_\" was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Module de ressource introuvable");
  }
}

TEST(ChangementDeLangue, UnNumeroDeLangueHorsDeSeizeBitsEstRefuse) {
  // 66572 is 1036 + 65536: it must not be read as French.
  struct Cas {
    const char* lng;
    std::vector<String> ligne;
  };
  const Cas cas[] = {
      {"[Module_B]\nFichier=langues.nvres\nLangues=1036,66572\n", {u"console"}},
      {"[Module_B]\nFichier=langues.nvres\nLangues=1036\nLangueParDefaut=66572\n", {u"console"}},
      {"[Module_B]\nFichier=langues.nvres\nLangues=1036\n", {u"console", u"-Locale", u"66572"}},
      {"[Module_B]\nFichier=langues.nvres\nLangues=-1\n", {u"console"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.lng);
    Installation i("seizebits", c.lng);
    gLigne = c.ligne;
    LibererChangementDeLangue();
    EXPECT_THROW(ChangementDeLangueCourant(), EConvertError);
  }
}

TEST(ChangementDeLangue, LanguesOffertes) {
  Installation i("offertes", "[Module_B]\nFichier=langues.nvres\nLangues=1036,1033,3084\n");
  gLigne = {u"console", u"-Locale", u"1033"};
  const TypeDefinitionsLangues d = DefinitionsLangues();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].IdLangueNeutre, 12);
  EXPECT_EQ(d[1].IdLangueNeutre, 9);
  EXPECT_EQ(d[2].IdLangueNeutre, 12);
  EXPECT_FALSE(d[0].SeuleLangueDeCetteLangueNeutre);
  EXPECT_TRUE(d[1].SeuleLangueDeCetteLangueNeutre);
  EXPECT_FALSE(d[2].SeuleLangueDeCetteLangueNeutre);
  EXPECT_EQ(d[0].Description, u"Français (France)");
  EXPECT_EQ(d[1].Description, u"English");
  EXPECT_EQ(d[2].Description, u"Français (Canada)");
  EXPECT_TRUE(d[1].Actif);
  EXPECT_FALSE(d[0].Actif || d[2].Actif);
}

TEST(ChangementDeLangue, DossierDeMiseAJour) {
  const std::string lng =
      "[Configuration]\nCheminMiseAJour=https://serveur.example/maj/\n"
      "[Module_A]\nFichier=absent.nvres\nLangues=1033\n[Module_B]\nFichier=langues.nvres\nLangues=1036\n";
  Installation i("maj", lng);
  const auto web = nvtest::FreshFolder("web");
  RefPtr<ServeurDossier> serveur = New<ServeurDossier>(web);
  DefinirClientHttpModulesRessources(serveur.get());
  DefinirVersionApplication(u"2025.0.1.0");

  // Nothing published yet: Module_A is still the one taken, and it cannot load.
  gLigne = {u"console"};
  EXPECT_TRUE(ChangementDeLangueCourant().NomFichierDll().ends_with(u"/absent.nvres"));
  EXPECT_EQ(ChangementDeLangueCourant().CheminMiseAJour(), u"https://serveur.example/maj/");
  EXPECT_FALSE(ChargerModuleDeRessourcesLangue());

  // Published (of another version than the application's: with an update
  // folder the version is not compared): downloaded and attached.
  EcrireModuleLangue(web / "absent.nvres", "3.0.0.0");
  TOctets publie;
  {
    std::ifstream f(web / "absent.nvres", std::ios::binary);
    publie.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  EcrireTexte(web / "absent.nvres.md5", ToUtf8(EmpreinteMD5Texte(publie)));
  LibererChangementDeLangue();
  serveur->Demandes.clear();
  EXPECT_TRUE(ChargerModuleDeRessourcesLangue());
  EXPECT_TRUE(std::filesystem::exists(i.Dossier / "absent.nvres"));
  EXPECT_EQ(serveur->Demandes,
            (std::vector<String>{u"serveur.example/maj/absent.nvres.md5", u"serveur.example/maj/absent.nvres"}));
  for (const String& a : serveur->Agents) EXPECT_EQ(a, u"MiseAJourModuleDeRessources");
  const HMODULE ressources = ResInstanceEnregistree(ModulePrincipal());
  ASSERT_NE(ressources, 0u);
  EXPECT_EQ(NomFichierModule(ressources), CheminTexte(i.Dossier / "absent.nvres"));

  // Another value than "faux" keeps the update folder.
  gLigne = {u"console", u"-MettreAJourDll", u"vrai"};
  LibererChangementDeLangue();
  EXPECT_FALSE(ChangementDeLangueCourant().CheminMiseAJour().empty());

  // "faux": the update folder is ignored, the first existing module is taken
  // and nothing is asked of the server.
  std::filesystem::remove(i.Dossier / "absent.nvres");
  gLigne = {u"console", u"-MettreAJourDll", u"faux"};
  LibererChangementDeLangue();
  serveur->Demandes.clear();
  EXPECT_TRUE(ChangementDeLangueCourant().CheminMiseAJour().empty());
  EXPECT_TRUE(ChangementDeLangueCourant().NomFichierDll().ends_with(u"/langues.nvres"));
  EXPECT_TRUE(ChargerModuleDeRessourcesLangue());
  EXPECT_TRUE(serveur->Demandes.empty());
  DefinirClientHttpModulesRessources(nullptr);
}

TEST(HooksTraduction, LoadStrModifieeSurDeuxModules) {
  const auto dossier = nvtest::FreshFolder("modules");
  const String exe = CheminTexte(dossier / "console");
  TFichierRessources propre;
  propre.AjouterTexte(RT_STRING_NOM, u"100", 1036, u"Du programme");
  propre.Ecrire(exe + u".nvres");
  TFichierRessources paquet;
  paquet.AjouterTexte(RT_STRING_NOM, u"100", 1036, u"Du paquet");
  paquet.AjouterTexte(RT_STRING_NOM, u"200", 1036, u"Seul le paquet : %d");
  paquet.Ecrire(CheminTexte(dossier / "paquet.nvres"));
  InitialiserModulesProcessus(exe);
  AjouterModuleProcessus(CheminTexte(dossier / "paquet.so"), CheminTexte(dossier / "paquet.nvres"));

  EXPECT_EQ(LoadStrModifiee(100), u"Du programme");  // the first module of the list wins
  EXPECT_EQ(LoadStrModifiee(200), u"Seul le paquet : %d");
  EXPECT_EQ(FmtLoadStrModifiee(200, 7), u"Seul le paquet : 7");
  EXPECT_EQ(LoadStrModifiee(300), u"");
}
