// The Windows-administration request from the console to the window, whole:
// the console's launcher, the elevation program standing in for pkexec (it
// runs the program it is given, or refuses as pkexec does when the user
// declines), the elevated copy started as a process of its own through the
// program's start-up and its mode, and the request carried out there or, the
// elevation refused or not needed, in the console. The elevated copy notes
// what its window is given in a file; the copy of the console's HTTP proxy to
// the machine's settings is read back from the machine's settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "application/update/ClientSvcMaj.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/services/FichesConfigAdminWindows.h"
#include "console/services/FrameConfigAdminWindows.h"
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "dialogs/updates/ClientsSvcMajGraphiques.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "internet/http/Type_InfoProxyHttp.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "internet/sessions/SourceChangementConfigHttpSvcMaj.h"
#include "platform/forms/Forms.h"
#include "programme/InitialisationProgramme.h"
#include "programme/PointEntree.h"
#include "tests/programme/MessagesRecueillisEssai.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProxyConsole = "console.essai:3128";

fs::path FichierCopieElevee() { return nvtest::SettingsRoot() / "copie-elevee.txt"; }

template <class T>
bool Publie(RefPtr<T>& AExtension) {
  return TSingletonDictionnaireExtensions::TryGet(AExtension) && AExtension;
}

// What the elevated copy's window is given, noted before the console's own
// window is made, then the skin its window got.
TAfficheurConfigAdminWindows gAfficheurConsole = nullptr;

bool AfficherEtNoter(const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  std::map<std::string, int> notes;
  RefPtr<IGestionSkin> skin;
  RefPtr<IGestionCacheImages> images;
  RefPtr<ISessionsClientsHttp> sessions;
  RefPtr<IClientSvcMaj> client;
  notes["skin"] = Publie(skin);
  notes["images"] = Publie(images);
  notes["sessions"] = Publie(sessions);
  notes["sessions de la fenetre"] = ASessions && ASessions == sessions.get();
  notes["client maj"] = Publie(client);
  notes["signalement"] = ARequete.SignalementSvcMiseAJour;
  const bool fenetre = gAfficheurConsole && gAfficheurConsole(ARequete, ASessions, AAttente);
  notes["fenetre"] = fenetre;
  if (fenetre) {
    forms::TScreen* ecran = forms::Screen();
    for (int i = 0; i < ecran->FormCount(); ++i)
      if (auto* fiche = dynamic_cast<TFicheConfigAdminWindows*>(ecran->Forms(i)))
        notes["skin de la fenetre"] = fiche->Frame()->GetNVSkinData() != nullptr;
    // The window seen: the loop ends at once.
    forms::Application()->Terminate();
  }
  std::ofstream f(FichierCopieElevee());
  for (const auto& [nom, valeur] : notes) f << nom << '=' << valeur << '\n';
  return fenetre;
}

// The notes "name=value", and the messages the copy showed.
struct CopieElevee {
  std::map<std::string, int> Notes;
  std::string Messages;
};

CopieElevee LireCopieElevee() {
  CopieElevee copie;
  std::ifstream f(FichierCopieElevee());
  std::string ligne;
  while (std::getline(f, ligne)) {
    const size_t egal = ligne.find('=');
    if (ligne.rfind("message:", 0) == 0)
      copie.Messages += ligne.substr(8) + '\n';
    else if (egal != std::string::npos)
      copie.Notes[ligne.substr(0, egal)] = std::stoi(ligne.substr(egal + 1));
  }
  return copie;
}

std::string Joindre(const std::vector<String>& AMessages) {
  std::string texte;
  for (const String& m : AMessages) texte += ToUtf8(m) + '\n';
  return texte;
}

}  // namespace

// The elevated copy: the program's start-up and its factory, as the program
// file runs them with "CONFIG_ADMIN_WINDOWS" and the request, the window
// noted; its messages gathered (none may wait for an answer here).
NV_MODE_ENFANT(CopieEleveeAdminWindows) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::vector<std::string> ligne{nvtest::CheminProgrammeEssai()};
  ligne.insert(ligne.end(), arguments.begin(), arguments.end());
  std::vector<const char*> argv;
  for (const std::string& a : ligne) argv.push_back(a.c_str());
  RefPtr<nvtest::TMessagesRecueillis> messages = nvtest::TMessagesRecueillis::Installer();
  {
    auto boucle = std::make_unique<forms::TApplication>();
    InitialiserProgramme(static_cast<int>(argv.size()), argv.data());
    gAfficheurConsole = AfficheurConfigAdminWindows();
    EnregistrerAfficheurConfigAdminWindows(&AfficherEtNoter);
    std::unique_ptr<TApplicationNorvane> application = InstanceApplicationAdminServiceWebTS();
    application->Execute();
    application.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    FinaliserProgramme();
  }
  std::ofstream f(FichierCopieElevee(), std::ios::app);
  for (const String& m : messages->Messages) f << "message:" << ToUtf8(m) << '\n';
  return 0;
}

namespace {

// The console's side: the program's start-up in this process, its HTTP
// sessions with a proxy of its own, and an update client when asked.
class AdministrationWindowsElevee : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    messages = nvtest::TMessagesRecueillis::Installer();
    boucle = std::make_unique<forms::TApplication>();
    const std::string programme = nvtest::CheminProgrammeEssai();
    const char* argv[] = {programme.c_str()};
    InitialiserProgramme(1, argv);
    information = CreerInformationApplicationConsole();
    TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, information.get());
    dossiers = New<TDossierSpecial>(information.get(), nullptr, nullptr);
    // The console's own proxy, written to its HTTP settings file.
    {
      RefPtr<TSessionsClientsHttp> reglage = New<TSessionsClientsHttp>(information.get(), dossiers.get(), false);
      reglage->SetProxyHttpNorvane(FromUtf8(kProxyConsole));
      reglage->SetProxyHttpsNorvane(FromUtf8(kProxyConsole));
    }
    sessions = New<TSessionsClientsHttp>(information.get(), dossiers.get(), false);
    // The stand-ins: pkexec runs the program it is given with its arguments
    // (killed if it hangs), or refuses as when the user declines; the program
    // is this test program's elevated copy.
    const fs::path dossier = nvtest::FreshFolder("elevation");
    pkexec = dossier / "pkexec";
    std::ofstream(pkexec) << "#!/bin/sh\nexec timeout -s KILL 60 \"$@\"\n";
    refus = dossier / "pkexec-refus";
    std::ofstream(refus) << "#!/bin/sh\nexit 126\n";
    copie = dossier / "norvane-console";
    std::ofstream(copie) << "#!/bin/sh\nexec '" << programme << "' --nv-enfant=CopieEleveeAdminWindows \"$@\"\n";
    for (const fs::path& p : {pkexec, refus, copie}) ::chmod(p.c_str(), 0755);
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IClientSvcMaj::IID);
    client = nullptr;
    sessions = nullptr;
    DefinirElevationAdministrationWindows({});
    TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    FinaliserProgramme();
    boucle.reset();
  }

  // An update client as the console makes it (not started).
  void PublierClientSvcMaj() {
    RefPtr<TPersistanceParametresApplicatif> partagee =
        TPersistanceParametresApplicatif::CreateNiveau(dossiers.get(), NDS_AppliVersionnee, u"");
    RefPtr<TClientBasNiveauSvcMajGraphique> basNiveau = New<TClientBasNiveauSvcMajGraphique>(
        information, RefPtr<IAttente>(), RefPtr<IPersistanceParametresApplicatifPartages>(partagee.get()),
        RefPtr<ISourceChangementConfigHttpSvcMaj>(
            New<TSourceChangementConfigHttpSvcMaj>(RefPtr<ISessionsClientsHttp>(sessions.get())).get()),
        TypeParamClientSvcMaj(), nullptr, false, TypeVersion());
    client = New<TClientSvcMajGraphique>(
        RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(basNiveau.get())));
    TSingletonDictionnaireExtensions::AjouterExtensions({IClientSvcMaj::IID},
                                                        static_cast<IClientSvcMaj*>(client.get()));
  }

  static bool Jamais() { return false; }
  static bool Toujours() { return true; }

  std::unique_ptr<forms::TApplication> boucle;
  RefPtr<nvtest::TMessagesRecueillis> messages;
  RefPtr<IInformationApplication> information;
  RefPtr<IDossierSpecial> dossiers;
  RefPtr<TSessionsClientsHttp> sessions;
  RefPtr<TClientSvcMajGraphique> client;
  fs::path pkexec, refus, copie;
};

}  // namespace

TEST_F(AdministrationWindowsElevee, LaCopieEleveeTrouveCeQuiLuiFautEtLaConsoleAussi) {
  enum class Chemin { Elevee, Refusee, Administrateur };
  struct Cas {
    const char* Nom;
    Chemin Voie;
    bool ClientConsole;
    TypeAffichagesConfigAdminWindows Pages;
  } cas[] = {
      {"copie élevée avec la fenêtre, console avec client", Chemin::Elevee, true, {cawServeurHttp, cawServices}},
      {"copie élevée sans page, console sans client", Chemin::Elevee, false, {}},
      {"copie élevée sans page, console avec client", Chemin::Elevee, true, {}},
      {"élévation refusée: dans la console", Chemin::Refusee, true, {}},
      {"administrateur: dans la console", Chemin::Administrateur, false, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The machine's proxy unset, no note left.
    TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u""}.SetConfigProxyParDefaut();
    fs::remove(FichierCopieElevee());
    messages->Messages.clear();
    TSingletonDictionnaireExtensions::SupprimerExtension(IClientSvcMaj::IID);
    if (c.ClientConsole) PublierClientSvcMaj();
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = c.Voie == Chemin::Administrateur ? &Toujours : &Jamais;
    e.ProgrammeElevation = FromUtf8((c.Voie == Chemin::Refusee ? refus : pkexec).string());
    e.ProgrammeAElever = FromUtf8(copie.string());
    DefinirElevationAdministrationWindows(e);

    TypeParamConfigAdminWindows r;
    r.Titre = u"Configuration HTTP";
    r.Affichages = c.Pages;
    r.ChangerConfigHttpSysteme = true;
    // What the caller gives is the launcher's to set.
    r.SignalementSvcMiseAJour = !c.ClientConsole;
    LancerAdministrationWindows(nullptr, r, sessions.get());

    // The console's proxy is the machine's now, wherever the request ran.
    const TypeInfoProxyHttp machine = TypeInfoProxyHttp::GetConfigProxyParDefaut();
    EXPECT_EQ(machine.GenreConfig, static_cast<uint32_t>(WINHTTP_ACCESS_TYPE_NAMED_PROXY));
    EXPECT_NE(ToUtf8(machine.ServeurProxy).find(kProxyConsole), std::string::npos) << ToUtf8(machine.ServeurProxy);
    EXPECT_EQ(Joindre(messages->Messages), "");

    const CopieElevee copieElevee = LireCopieElevee();
    if (c.Voie != Chemin::Elevee) {
      EXPECT_FALSE(fs::exists(FichierCopieElevee()));
      continue;
    }
    std::map<std::string, int> attendues = {
        {"skin", 1},         {"images", 1}, {"sessions", 1}, {"sessions de la fenetre", 1},
        {"client maj", c.ClientConsole}, {"signalement", c.ClientConsole}, {"fenetre", !c.Pages.Empty()},
    };
    if (!c.Pages.Empty()) attendues["skin de la fenetre"] = 1;
    EXPECT_EQ(copieElevee.Notes, attendues) << copieElevee.Messages;
  }
}
