// "Installer le service Windows du Service Web" on a web service that has
// no Windows service, through the console's own screens and the service
// manager under the test's settings root: offered when the entity can
// follow the service it would create, which is then created with the web
// service's parameters and started; the action then offers its stop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "administration/entities/InstanciateurPointDAttache.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/winservices/ServiceControlManager.h"
#include "console/main/EcransAdministrationConsole.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// The web service as the console makes it, its Windows service read from
// the service manager itself.
class TServiceWebSansServiceEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;
};

class ServiceWindowsServiceWeb : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    // The console's screens, not the scripted ones: the service is really made.
    TSingletonDictionnaireExtensions::SupprimerExtension(IEcransAdministration::IID);
    Publication = std::make_unique<TPublicationEcransConsole>();
  }
  void TearDown() override {
    Publication.reset();
    TSingletonDictionnaireExtensions::AjouterExtensions({IEcransAdministration::IID},
                                                        static_cast<IEcransAdministration*>(Ecrans.get()));
    TAdministrationEssai::TearDown();
  }
  // A local web service that is not running (its pipe answers nothing).
  nvtest::TEntitePossedee<TServiceWebSansServiceEssai> Entite(const String& AGuid, const String& AExecutable) {
    nvtest::TEntitePossedee<TServiceWebSansServiceEssai> entite(NewObject<TServiceWebSansServiceEssai>(
        RefPtr<IInstanciateurPointDAttache>(
            New<TInstanciateurPointDAttacheTubeNomme>(u"\\\\.\\pipe\\Norvane\\Essai\\ServiceWebAbsent")),
        u"", RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
    entite->SetIdentifiantServeur(AGuid);
    entite->SetCheminExecutable(AExecutable);
    entite->MettreAJourLibelles(u"Publication CDI", u"");
    return entite;
  }
  // A program that notes its arguments beside itself, then runs until stopped.
  static String ProgrammeService(const std::string& ANom) {
    const std::filesystem::path dossier = nvtest::FreshFolder(ANom);
    const std::filesystem::path programme = dossier / "ServiceWebTS";
    std::ofstream(programme) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << (dossier / "arguments").string()
                             << "\"\nexec sleep 120\n";
    ::chmod(programme.c_str(), 0755);
    return FromUtf8(programme.string());
  }
  static std::string Arguments(const String& AProgramme) {
    return nvtest::ContenuFichier(std::filesystem::path(ToUtf8(AProgramme)).parent_path() / "arguments");
  }
  static void Retirer(const String& AIdentifiant) {
    uint32_t etat = 0;
    int32_t code = 0;
    try {
      TServiceControlManager::ChangerEtatServiceNT(AIdentifiant, 0, nullptr, etat, code);
    } catch (const Exception&) {
    }
  }

  essai_console::MessagesConsole Messages;
  std::unique_ptr<TPublicationEcransConsole> Publication;
};

TEST_F(ServiceWindowsServiceWeb, InstallerCreeLeServiceAvecSesParametresEtLeDemarre) {
  const String guid = u"{6B1D2E3F-4A5B-4C6D-8E7F-90A1B2C3D4E5}";
  const String programme = ProgrammeService("service-web-installe");
  auto entite = Entite(guid, programme);
  const String identifiant = entite->GetParametresServiceNT(false, false)->GetIdentifiant();
  ASSERT_FALSE(TServiceControlManager::ServiceNTEstInstalle(identifiant));
  TAction* action = entite->ActionServiceWindows();

  // No service: the installation is offered.
  action->Update();
  EXPECT_TRUE(action->Visible());
  EXPECT_EQ(action->Caption(), u"Installer le service Windows du Service Web");
  EXPECT_TRUE(action->Enabled());

  action->Execute();
  TypeInfosServiceNT infos;
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(identifiant, infos));
  EXPECT_EQ(infos.Etat, 4u) << "started";
  EXPECT_EQ(infos.Titre, u"Norvane - " + entite->GetParametresServiceNT(false, false)->GetTitreService());
  EXPECT_EQ(infos.Description,
            u"Service web TESSARO. Gestion de plannings annuels pour l'enseignement supérieur et la formation.");
  EXPECT_EQ(ExecutableDuCheminBinaire(infos.Executable), programme);
  EXPECT_EQ(Arguments(programme), "-Serveur\n" + ToUtf8(guid) + "\n-svc\n") << "the server's name on its command line";
  EXPECT_EQ(entite->IdentifiantServiceWindows(), identifiant) << "the entity follows the service it made";
  EXPECT_TRUE(entite->EstServiceWindowsDemarre());
  EXPECT_EQ(Messages.Textes(), std::vector<String>{});

  // Running, the action offers its stop, which waits for the connection.
  action->Update();
  EXPECT_EQ(action->Caption(), u"Arrêter le service Windows du Service Web");
  EXPECT_FALSE(action->Enabled());
  Retirer(identifiant);
}

// The installation is offered only when what it would create is what the
// entity follows: a service of the entity's own identifier (or none yet),
// an executable known.
TEST_F(ServiceWindowsServiceWeb, LInstallationNEstOfferteQueSiLEntiteSuitLeServiceQuElleCreerait) {
  const String guid = u"{0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0}";
  struct Cas {
    const char* nom;
    bool executable;
    const char16_t* suivi;  // nullptr: the parameters' own identifier
    bool offerte;
  };
  const Cas cas[] = {
      {"aucun service suivi", true, u"", true},
      {"le sien", true, nullptr, true},
      {"un autre service", true, u"NorvaneDemonstration-tube", false},
      {"sans exécutable", false, u"", false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto entite = Entite(guid, c.executable ? u"/opt/norvane/ServiceWebTS" : u"");
    entite->SetIdentifiantServiceWindows(c.suivi ? String(c.suivi)
                                                 : entite->GetParametresServiceNT(false, false)->GetIdentifiant());
    entite->ActionServiceWindows()->Update();
    EXPECT_EQ(entite->ActionServiceWindows()->Caption(), u"Installer le service Windows du Service Web");
    EXPECT_EQ(entite->ActionServiceWindows()->Enabled(), c.offerte);
    if (!c.offerte) {
      // Its execution (a stale click) creates nothing.
      entite->ActionServiceWindows()->Execute();
      EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(
          entite->GetParametresServiceNT(false, false)->GetIdentifiant()));
    }
  }
  EXPECT_EQ(Messages.Textes(), std::vector<String>{});
}

}  // namespace
