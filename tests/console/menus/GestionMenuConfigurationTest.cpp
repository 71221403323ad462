// The Configuration menu: the sectors' order in the menu opened with Alt and
// its hot key, what the missing services hide or disable, the languages, the
// shield of the Windows administration by the process's rights, the sending
// profiles' visibility and their road's failure message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/elevation/AdministrationWindows.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/graphics/ImageList.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/types/Type_FonctionUtilisateur.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/Qui.h"
#include "userbase/sessions/SessionUtilisateur.h"

using namespace forms;

namespace {

class TFichierVacancesMenuEssai : public TAvecInterfaces<TObjetInterfacable, IFichierVacances> {
 public:
  TFichierVacancesMenuEssai() : TAvecInterfaces(true) {}
  bool MiseAJourPossible() override { return Possible; }
  void MettreAJourFichierVacances() override { ++MisesAJour; }
  bool Possible = true;
  int MisesAJour = 0;
};

class TDiagnostiqueurMenuEssai : public TAvecInterfaces<TObjetInterfacable, IDiagnostiqueurReseau> {
 public:
  TDiagnostiqueurMenuEssai() : TAvecInterfaces(true) {}
  void MettreAJourAction(TAction* AAction) override {
    AAction->SetVisible(true);
    AAction->SetEnabled(true);
  }
  void Executer() override { ++Executions; }
  int Executions = 0;
};

// The process's executable in a folder of its own with its ".lng" file
// offering the given languages; put back when the test ends.
struct LanguesMenuEssai {
  String Original;
  explicit LanguesMenuEssai(const std::string& ALangues) {
    Original = NomFichierModule(ModulePrincipal());
    const char* racine = std::getenv("NORVANE_ROOT");
    const std::filesystem::path dossier = std::filesystem::path(racine ? racine : "/tmp") / "langues-menu";
    std::filesystem::create_directories(dossier);
    std::ofstream(dossier / "langues.nvres") << "";
    std::ofstream(dossier / "console.lng")
        << "[Module_B]\nFichier=langues.nvres\nLangues=" + ALangues + "\nLangueParDefaut=1036\n";
    InitialiserModulesProcessus(FromUtf8((dossier / "console").string()));
    LibererChangementDeLangue();
  }
  ~LanguesMenuEssai() {
    InitialiserModulesProcessus(Original);
    LibererChangementDeLangue();
  }
};

// Whether the process counts as an administrator, for the test's time.
struct ElevationMenuEssai {
  explicit ElevationMenuEssai(bool (*AEstAdministrateur)()) {
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = AEstAdministrateur;
    DefinirElevationAdministrationWindows(e);
  }
  ~ElevationMenuEssai() { DefinirElevationAdministrationWindows({}); }
};
bool AdministrateurMenuOui() { return true; }
bool AdministrateurMenuNon() { return false; }

// A main window with its "Configuration" menu, the data module it owns.
struct FenetreMenuConfiguration {
  std::unique_ptr<TForm> fiche = std::make_unique<TForm>(nullptr);
  TMenuItem* configuration = nullptr;
  TGestionMenuConfiguration* module = nullptr;
  TEdit* champ = nullptr;

  FenetreMenuConfiguration() {
    fiche->SetBounds(60, 60, 480, 300);
    auto* menu = new TMainMenu(fiche.get());
    configuration = new TMenuItem(fiche.get());
    configuration->SetCaption(u"&Configuration");
    menu->Items()->Add(configuration);
    fiche->SetMenu(menu);
    // The keys go to the window that has the focus.
    champ = new TEdit(fiche.get());
    champ->SetParent(fiche.get());
    champ->SetBounds(8, 8, 150, 21);
  }
  void Creer(IFichierVacances* AVacances, IDiagnostiqueurReseau* ADiagnostic, bool AAProposBase,
             const TypeAffichagesConfigAdminWindows& APages, IAccesseurLectureSessionCourante* ASession = nullptr,
             bool AProfils = false) {
    module = new TGestionMenuConfiguration(fiche.get(), AProfils, AAProposBase, AVacances, ASession, nullptr,
                                           nullptr, ADiagnostic, nullptr, nullptr, APages);
    module->SetMenuConfiguration(configuration);
    fiche->Show();
    essai_forms::Pomper();
  }
  void Focaliser() {
    champ->SetFocus();
    essai_forms::Pomper();
  }
  // Alt+C, then a click on the item whose text starts so.
  void Choisir(const std::u16string& ADebut) {
    Focaliser();
    essai_forms::PendantLeProchainMenu([ADebut] { essai_forms::ChoisirDansLeMenuOuvert(ADebut); });
    essai_forms::Touche(Qt::Key_C, Qt::AltModifier);
    essai_forms::Pomper();
  }
  // The menu as the user opens it (Alt+C): its items' texts, "-" for lines,
  // "(x)" around a disabled item.
  std::vector<std::u16string> Ouvrir() {
    std::vector<std::u16string> vus;
    Focaliser();
    essai_forms::PendantLeProchainMenu([&] {
      for (const essai_forms::ElementMenuOuvert& e : essai_forms::MenuOuvert())
        vus.push_back(e.actif || e.texte == u"-" ? e.texte : u"(" + e.texte + u")");
      EndMenu();
    });
    essai_forms::Touche(Qt::Key_C, Qt::AltModifier);
    return vus;
  }
};

TypeAffichagesConfigAdminWindows PagesMenuEssai() {
  TypeAffichagesConfigAdminWindows p;
  p.Include(cawServeurHttp);
  p.Include(cawServices);
  return p;
}

}  // namespace

TEST(GestionMenuConfiguration, LesSecteursDansLOrdreDeLaTable) {
  LanguesMenuEssai langues("1036,1033");
  auto vacances = New<TFichierVacancesMenuEssai>();
  auto diagnostic = New<TDiagnostiqueurMenuEssai>();
  FenetreMenuConfiguration f;
  f.Creer(vacances.get(), diagnostic.get(), true, PagesMenuEssai());
  const std::vector<std::u16string> attendus = {
      u"Configuration HTTP...",
      u"Diagnostiquer la connexion réseau ...",
      u"Mettre à jour le fichier vacances",
      u"-",
      u"Administration des paramètres Windows ...",
      u"Accéder aux fichiers de configuration de l'application ...",
      u"-",
      u"Langues ...",
      u"A propos ...",
      u"A propos de la base ...",
  };
  EXPECT_EQ(f.Ouvrir(), attendus);

  // The console's update action, after the sector's entries in sequence, before its last ones.
  auto* maj = new TAction(f.fiche.get());
  maj->SetCaption(u"Mettre à jour ...");
  maj->OnExecute = TNotifyEvent([](TObject*) {});
  f.module->AjouterAction(kSecteurAPropos, maj, aLaSuite);
  // An unknown sector takes nothing.
  auto* perdue = new TAction(f.fiche.get());
  perdue->SetCaption(u"Perdue");
  f.module->AjouterAction(u"SecteurInconnu", perdue, aLaFin);
  std::vector<std::u16string> apres = attendus;
  apres.insert(apres.begin() + 7, u"Mettre à jour ...");
  EXPECT_EQ(f.Ouvrir(), apres);
  EXPECT_EQ(perdue->ActionList(), nullptr);

  // The sector "SecteurConfigurationConfig" by the structure: the profiles first, hidden here.
  const TStructureMenu* s = f.module->StructureMenu();
  ASSERT_EQ(s->Secteurs().size(), 7u);
  EXPECT_EQ(s->Secteurs()[0].libelle, u"SecteurMenuConfiguration");
  EXPECT_EQ(s->Secteurs()[4].libelle, u"SecteurConfigurationConfig");
  EXPECT_EQ(f.configuration->Items(0)->Caption(), u"Gérer les profils d'envoi d'e-mails");
  EXPECT_FALSE(f.configuration->Items(0)->Visible());

  // Choosing the diagnosis and the holiday file runs their services.
  f.Choisir(u"Diagnostiquer");
  f.Choisir(u"Mettre à jour le fichier");
  EXPECT_EQ(diagnostic->Executions, 1);
  EXPECT_EQ(vacances->MisesAJour, 1);

  // The holiday service that can make no update hides its action.
  vacances->Possible = false;
  std::vector<std::u16string> sansVacances = apres;
  sansVacances.erase(sansVacances.begin() + 2);
  EXPECT_EQ(f.Ouvrir(), sansVacances);
}

TEST(GestionMenuConfiguration, SansServicesLesActionsSeCachent) {
  LanguesMenuEssai langues("1036");
  FenetreMenuConfiguration f;
  f.Creer(nullptr, nullptr, false, {});
  // No pages: the Windows administration hidden from the start.
  EXPECT_FALSE(f.module->Action_AdministrerParametresWindows->Visible());
  // At the first idle pass, no diagnosis: hidden and disabled; one language: no choice.
  forms::Application()->UpdateActions();
  EXPECT_FALSE(f.module->Action_TesterPerformancesConnexion->Visible());
  EXPECT_FALSE(f.module->Action_TesterPerformancesConnexion->Enabled());
  EXPECT_FALSE(f.module->Action_ChoixLangues->Visible());
  EXPECT_FALSE(f.module->Action_MettreAJourFichierVacances->Visible());
  EXPECT_FALSE(f.module->Action_AProposDeLaBase->Visible());
  const std::vector<std::u16string> attendus = {
      u"Configuration HTTP...",
      u"-",
      u"Accéder aux fichiers de configuration de l'application ...",
      u"-",
      u"A propos ...",
  };
  EXPECT_EQ(f.Ouvrir(), attendus);
}

TEST(GestionMenuConfiguration, SansModuleDeLanguesLeChoixResteCache) {
  // The test program has no ".lng" file: the question fails and counts as one language.
  FenetreMenuConfiguration f;
  f.Creer(nullptr, nullptr, true, PagesMenuEssai());
  const std::vector<std::u16string> vus = f.Ouvrir();
  EXPECT_EQ(std::find(vus.begin(), vus.end(), u"Langues ..."), vus.end());
  EXPECT_NE(std::find(vus.begin(), vus.end(), u"A propos de la base ..."), vus.end());
}

TEST(GestionMenuConfiguration, LeBouclierSelonLesDroitsDuProcessus) {
  struct Cas {
    bool (*administrateur)();
    int images;
    int indice;
  } cas[] = {{&AdministrateurMenuNon, 1, 0}, {&AdministrateurMenuOui, 0, -1}};
  for (const Cas& c : cas) {
    ElevationMenuEssai elevation(c.administrateur);
    FenetreMenuConfiguration f;
    f.Creer(nullptr, nullptr, false, PagesMenuEssai());
    SCOPED_TRACE(c.images);
    EXPECT_EQ(f.module->ActionsMenuConfiguration->Images()->Count(), c.images);
    EXPECT_EQ(f.module->Action_AdministrerParametresWindows->ImageIndex(), c.indice);
    // The attached item took the list's images; the item of the action shows the shield or not.
    EXPECT_EQ(f.configuration->SubMenuImages(), f.module->ActionsMenuConfiguration->Images());
    TMenuItem* admin = nullptr;
    for (int i = 0; i < f.configuration->Count(); ++i)
      if (f.configuration->Items(i)->Caption() == u"Administration des paramètres Windows ...")
        admin = f.configuration->Items(i);
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->ImageIndex(), c.indice);
    EXPECT_TRUE(admin->Visible());
    if (c.images == 1) {
      // The shield's corners are transparent, its middle is not.
      const TImageListeImage image =
          static_cast<forms::TImageList*>(f.module->ActionsMenuConfiguration->Images())->Image(0);
      ASSERT_EQ(image.Largeur, 16);
      EXPECT_EQ(image.Pixels[0] >> 24, 0u);
      EXPECT_EQ(image.Pixels[15 * 16 + 15] >> 24, 0u);
      EXPECT_EQ(image.Pixels[6 * 16 + 5] >> 24, 0xFFu);
    }
  }
}

TEST(GestionMenuConfiguration, UnMenuQuiASesImagesLesGarde) {
  FenetreMenuConfiguration f;
  auto* propres = new forms::TImageList(f.fiche.get());
  f.configuration->SetSubMenuImages(propres);
  f.Creer(nullptr, nullptr, false, PagesMenuEssai());
  EXPECT_EQ(f.configuration->SubMenuImages(), propres);
}

TEST(GestionMenuConfiguration, LesProfilsDEnvoiSeulementPourUnSuperAdministrateurDeLaBase) {
  // An anonymous server administrator is no user of the base: never the profiles, even with the flag.
  RefPtr<IGestionSessionCourante> courante = CreerGestionSessionCourante();
  auto* qui = new TQuiAdminServeur(C_IdentAdminServeurAnonyme);
  RefPtr<ISessionUtilisateur> session =
      New<TSessionUtilisateur>(gsClientExecutable, NewGUID(), std::vector<RefPtr<IInterface>>{}, GUID{}, qui,
                               TypeInfosConnexionSession{}, TypeRemplisseursSession{});
  courante->SetSessionCourante(session);
  FenetreMenuConfiguration f;
  f.Creer(nullptr, nullptr, false, {}, courante.get(), true);
  forms::Application()->UpdateActions();
  EXPECT_FALSE(f.module->Action_GestionProfilMessagerie->Visible());
  const std::vector<std::u16string> vus = f.Ouvrir();
  EXPECT_EQ(vus.front(), u"Configuration HTTP...");

  // Executed anyway (by a subclass's menu), the road without a server ends with its message, nothing else.
  essai_console::MessagesConsole messages;
  f.module->Action_GestionProfilMessagerieExecute(f.module->Action_GestionProfilMessagerie);
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Cette action n'est pas réalisable pour le moment."});
  courante->SetSessionCourante(nullptr);
}

TEST(GestionMenuConfiguration, LeSuperAdministrateurDeLaBaseVoitLesProfils) {
  RecenserSerialisation();
  RecenserDatabase();
  RecenserUserbase();
  nvtest::TGestionBaseEssai base;
  base->CreerBase();
  auto nouvel = [&](const char16_t* ALogin, const TypeFonctionsUtilisateur& AFonctions) {
    TypeUtilisateur u = base->GetBase()->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
    u.Nom = ALogin;
    u.FonctionsUtilisateur = AFonctions;
    const uint32_t numero = base->GetBase()->Utilisateurs()->CreerArticle(u);
    return base->GetBase()->Utilisateurs()->GetArticle(numero).Ident;
  };
  const uint32_t super = nouvel(u"super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const uint32_t simple = nouvel(u"simple", {FU_UtilisateurBase});
  struct Cas {
    uint32_t ident;
    bool drapeau;
    bool visible;
  } cas[] = {{super, true, true}, {super, false, false}, {simple, true, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ident);
    RefPtr<IGestionSessionCourante> courante = CreerGestionSessionCourante();
    courante->SetSessionCourante(New<TSessionUtilisateur>(
        gsClientExecutable, NewGUID(), std::vector<RefPtr<IInterface>>{}, GUID{},
        new TQuiUTI(RefPtr<IGestionBaseUtilisateurs>(base.Gestion.get()), c.ident), TypeInfosConnexionSession{},
        TypeRemplisseursSession{}));
    FenetreMenuConfiguration f;
    f.Creer(nullptr, nullptr, false, {}, courante.get(), c.drapeau);
    const std::vector<std::u16string> vus = f.Ouvrir();
    ASSERT_FALSE(vus.empty());
    EXPECT_EQ(vus.front() == u"Gérer les profils d'envoi d'e-mails", c.visible);
    courante->SetSessionCourante(nullptr);
  }
}
