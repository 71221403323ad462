// The console's Configuration menu per active entity, as the user opens it
// (Alt+C): none, a local server, a remote server, the root entity; the
// switch from a local to a remote server through the active-entity
// component; the sending profiles never shown; the complement sector
// emptied at each initialisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/band/EcransAssistance.h"
#include "console/main/GestionEntiteActive.h"
#include "console/main/GestionMenuConfigurationAdminServeur.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "tests/console/main/OngletsEntiteEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// The process's executable in a folder of its own with its ".lng" file
// offering two languages; put back when the test ends.
struct DeuxLanguesEssai {
  String Original;
  DeuxLanguesEssai() {
    Original = NomFichierModule(ModulePrincipal());
    const char* racine = std::getenv("NORVANE_ROOT");
    const std::filesystem::path dossier = std::filesystem::path(racine ? racine : "/tmp") / "langues-menu-as";
    std::filesystem::create_directories(dossier);
    std::ofstream(dossier / "langues.nvres") << "";
    std::ofstream(dossier / "console.lng")
        << "[Module_B]\nFichier=langues.nvres\nLangues=1036,1033\nLangueParDefaut=1036\n";
    InitialiserModulesProcessus(FromUtf8((dossier / "console").string()));
    LibererChangementDeLangue();
  }
  ~DeuxLanguesEssai() {
    InitialiserModulesProcessus(Original);
    LibererChangementDeLangue();
  }
};

// The root entity (the list of remote servers or the client of the controller).
class TEntiteRacineMenuEssai : public TEntiteAdministrable {
 public:
  using TEntiteAdministrable::TEntiteAdministrable;
  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override {
    auto onglets = std::make_unique<TCollectionAffichage>();
    onglets->Ajouter(u"LISTESERVEURSADISTANCE", u"Liste des serveurs", u"ConsoleListeServeur");
    return onglets;
  }
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  uint8_t GetGenreEntite() override { return kGenreEntiteRacine; }
  bool EstAccessible() override { return true; }
  String GetMessageInaccessibilite() override { return {}; }
  bool Deverrouiller() override { return true; }
};

class MenuConfigurationASTest : public essai_main::TEntitesOngletsEssai {
 protected:
  void SetUp() override {
    TEntitesOngletsEssai::SetUp();
    fiche = std::make_unique<TForm>(nullptr);
    fiche->SetBounds(60, 60, 480, 300);
    auto* menu = new TMainMenu(fiche.get());
    configuration = new TMenuItem(fiche.get());
    configuration->SetCaption(u"&Configuration");
    menu->Items()->Add(configuration);
    fiche->SetMenu(menu);
    champ = new TEdit(fiche.get());
    champ->SetParent(fiche.get());
    champ->SetBounds(8, 8, 150, 21);
    fiche->Show();
    essai_forms::Pomper();
  }
  void TearDown() override {
    fiche.reset();
    TEntitesOngletsEssai::TearDown();
  }
  // The menu as the user opens it (Alt+C), without its lines.
  std::vector<std::u16string> Ouvrir() {
    std::vector<std::u16string> vus;
    champ->SetFocus();
    essai_forms::Pomper();
    essai_forms::PendantLeProchainMenu([&] {
      for (const essai_forms::ElementMenuOuvert& e : essai_forms::MenuOuvert())
        if (e.texte != u"-") vus.push_back(e.texte);
      EndMenu();
    });
    essai_forms::Touche(Qt::Key_C, Qt::AltModifier);
    return vus;
  }
  TGestionMenuConfigurationAdminServeur* Creer(TEntiteAdministrable* AEntite) {
    auto* m = new TGestionMenuConfigurationAdminServeur(fiche.get(), AEntite, nullptr, nullptr);
    m->SetMenuConfiguration(configuration);
    m->Initialiser();
    return m;
  }

  DeuxLanguesEssai langues;
  std::unique_ptr<TForm> fiche;
  TMenuItem* configuration = nullptr;
  TEdit* champ = nullptr;
};

const std::u16string kHttp = u"Configuration HTTP...";
const std::u16string kWindows = u"Administration des paramètres Windows ...";
const std::u16string kFichiers = u"Accéder aux fichiers de configuration de l'application ...";
const std::u16string kLangues = u"Langues ...";
const std::u16string kAPropos = u"A propos ...";

// The about boxes asked for, with the information each was given.
std::vector<IInformationApplication*> gAProposDemandes;
void NoterAPropos(IInformationApplication* AInformation) { gAProposDemandes.push_back(AInformation); }
// The handler a banner gives the action.
int gAProposDuBandeau = 0;

}  // namespace

TEST_F(MenuConfigurationASTest, LesEntreesSuiventLEntiteActive) {
  auto local = ServiceWeb(true);
  auto distant = ServiceWeb(false);
  nvtest::TEntitePossedee<TEntiteRacineMenuEssai> racine(NewObject<TEntiteRacineMenuEssai>(
      RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), u"IconeRacine", u"IconeRacine64"));
  struct Cas {
    const char* nom;
    TEntiteAdministrable* entite;
    std::vector<std::u16string> attendus;
  };
  for (const Cas& c : {Cas{"aucune", nullptr, {kLangues, kAPropos}},
                       Cas{"serveur local", local.get(), {kHttp, kWindows, kFichiers, kLangues, kAPropos}},
                       Cas{"serveur distant", distant.get(), {kLangues, kAPropos}},
                       Cas{"racine", racine.get(), {kWindows, kLangues, kAPropos}}}) {
    SCOPED_TRACE(c.nom);
    TGestionMenuConfigurationAdminServeur* m = Creer(c.entite);
    EXPECT_EQ(Ouvrir(), c.attendus);
    // The profiles' item stands in the menu, never shown.
    TMenuItem* profils = nullptr;
    for (int i = 0; i < configuration->Count(); ++i)
      if (configuration->Items(i)->Caption() == u"Gérer les profils d'envoi d'e-mails") profils = configuration->Items(i);
    ASSERT_NE(profils, nullptr);
    EXPECT_FALSE(profils->Visible());
    EXPECT_EQ(m->EntiteLocale(), c.entite == local.get());
    delete m;
  }
}

TEST_F(MenuConfigurationASTest, DUnServeurLocalAUnServeurDistantLesEntreesLocalesPartent) {
  auto local = ServiceWeb(true, u"LOCAL");
  auto distant = ServiceWeb(false, u"DISTANT");
  auto* bande = new affichage::TNVControleCollectionAffichageAS(fiche.get());
  bande->SetParent(fiche.get());
  bande->SetBounds(0, 40, 160, 250);
  auto* panel = new TNVSkinPanel(fiche.get());
  panel->SetParent(fiche.get());
  panel->SetBounds(160, 40, 300, 250);
  auto* html = new TNVCustomHTMLViewer(fiche.get());
  html->SetParent(panel);
  essai_main::TFenetreEssai fenetre;
  auto* gestion = new TGestionEntiteActive(fiche.get(), &fenetre, bande, panel, panel, html, nullptr, Traitements.get());
  gestion->CmdConfiguration = configuration;

  gestion->SurChangementServeurActif(nullptr, local.get(), false);
  EXPECT_EQ(Ouvrir(), (std::vector<std::u16string>{kHttp, kWindows, kFichiers, kLangues, kAPropos}));
  gestion->SurChangementServeurActif(local.get(), distant.get(), false);
  EXPECT_EQ(Ouvrir(), (std::vector<std::u16string>{kLangues, kAPropos}));
  gestion->SurChangementServeurActif(distant.get(), nullptr, false);
  delete gestion;
}

TEST_F(MenuConfigurationASTest, LeSecteurComplementaireSeVideAChaqueInitialisation) {
  auto local = ServiceWeb(true);
  TGestionMenuConfigurationAdminServeur* m = Creer(local.get());
  const TStructureMenu* s = m->StructureMenu();
  const int32_t complement = s->IndiceSecteur(kSecteurConfigurationComplement);
  ASSERT_GE(complement, 0);
  EXPECT_EQ(s->Secteurs()[static_cast<size_t>(complement)].pere, s->IndiceSecteur(kSecteurConfigurationNorvane1));
  EXPECT_TRUE(s->Secteurs()[static_cast<size_t>(complement)].separat);

  // A banner's action: first, before the common entries.
  auto* action = new TAction(fiche.get());
  action->SetCaption(u"Publier la base");
  action->OnExecute = TNotifyEvent([](TObject*) {});
  m->AjouterAction(kSecteurConfigurationComplement, action, aLaFin);
  std::vector<std::u16string> vus = Ouvrir();
  ASSERT_FALSE(vus.empty());
  EXPECT_EQ(vus.front(), u"Publier la base");
  m->Initialiser();
  vus = Ouvrir();
  EXPECT_EQ(std::count(vus.begin(), vus.end(), u"Publier la base"), 0);
  EXPECT_EQ(vus, (std::vector<std::u16string>{kHttp, kWindows, kFichiers, kLangues, kAPropos}));
  // Initialised again, the sector is still there, once.
  EXPECT_EQ(std::count_if(s->Secteurs().begin(), s->Secteurs().end(),
                          [](const auto& x) { return x.libelle == kSecteurConfigurationComplement; }),
            1);
  delete m;
}

// "A propos ..." chosen in the menu opens the about box, whatever the active
// entity, even once a banner gave the action a handler of its own after the
// menu was built (its item kept the former one, which did nothing): the web
// service's information for a web service, the console's otherwise.
TEST_F(MenuConfigurationASTest, AProposOuvreLaBoiteQuelleQueSoitLEntite) {
  auto local = ServiceWeb(true);
  nvtest::TEntitePossedee<TEntiteRacineMenuEssai> racine(NewObject<TEntiteRacineMenuEssai>(
      RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), u"IconeRacine", u"IconeRacine64"));
  EnregistrerEcransAssistance(nullptr, nullptr, &NoterAPropos);
  struct Cas {
    const char* nom;
    TEntiteAdministrable* entite;
    bool banniereApres;
    IInformationApplication* attendue;
  };
  for (const Cas& c : {Cas{"aucune", nullptr, false, nullptr},
                       Cas{"service web", local.get(), false, local->InformationApplication().get()},
                       Cas{"service web, bandeau après le menu", local.get(), true,
                           local->InformationApplication().get()},
                       Cas{"racine, bandeau après le menu", racine.get(), true, nullptr}}) {
    SCOPED_TRACE(c.nom);
    TGestionMenuConfigurationAdminServeur* m = Creer(c.entite);
    gAProposDuBandeau = 0;
    if (c.banniereApres) m->Action_APropos->OnExecute = TNotifyEvent([](TObject*) { ++gAProposDuBandeau; });
    gAProposDemandes.clear();
    TMenuItem* item = nullptr;
    for (int i = 0; i < configuration->Count(); ++i)
      if (configuration->Items(i)->Caption() == kAPropos) item = configuration->Items(i);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Visible());
    item->Click();
    EXPECT_EQ(gAProposDemandes.size() + static_cast<size_t>(gAProposDuBandeau), 1u);
    if (!gAProposDemandes.empty()) {
      // No console information is registered in this test program.
      EXPECT_EQ(gAProposDemandes.front(), c.attendue);
    }
    delete m;
  }
  EnregistrerEcransAssistance(nullptr, nullptr, nullptr);
}
