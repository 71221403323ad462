// The product's services as the Windows administration handles them, over
// the service manager's store under the settings root, with this test
// program run again as the services.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "console/services/ServicesAdminWindows.h"
#include "platform/system/ServiceManager.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// A service that refuses to run: it reports its stop with its own code.
int ServiceQuiSArreteAvecLeCode(DWORD code) {
  // Exit codes tell the failing step apart: 2 when no status handle is obtained, 3 when the
  // manager refuses the status, 0 once the stop has been reported.
  SERVICE_STATUS_HANDLE h = RegisterServiceStatusHandle(CurrentServiceName());
  if (!h) return 2;
  SERVICE_STATUS_PROCESS statut{};
  statut.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  statut.dwCurrentState = SERVICE_STOPPED;
  // This value tells readers of the status to look in dwServiceSpecificExitCode; with another one
  // the service's own code below would not be taken into account.
  statut.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
  statut.dwServiceSpecificExitCode = code;
  return SetServiceStatus(h, statut) ? 0 : 3;
}

}  // namespace

// The tests expect 1001 to give the message about the maximum number of instances, while 77 has no
// message of its own and falls back on the generic one naming the service.
NV_MODE_ENFANT(ServiceAdminTropInstances) { return ServiceQuiSArreteAvecLeCode(1001); }
NV_MODE_ENFANT(ServiceAdminCodeInconnu) { return ServiceQuiSArreteAvecLeCode(77); }
// Reports no status itself: it only keeps a process alive, which is enough for the tests to see it
// as running. The 120 seconds bound how long a forgotten one can linger.
NV_MODE_ENFANT(ServiceAdminQuiTourne) {
  std::this_thread::sleep_for(std::chrono::seconds(120));
  return 0;
}
NV_MODE_ENFANT(ServiceAdminSuspendu) {
  SERVICE_STATUS_HANDLE h = RegisterServiceStatusHandle(CurrentServiceName());
  SERVICE_STATUS_PROCESS statut{};
  statut.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  statut.dwCurrentState = SERVICE_PAUSED;
  // Leaving out SERVICE_ACCEPT_PAUSE_CONTINUE is the point of this mode: the service is paused,
  // yet a resumption is refused and its state stays as it is.
  statut.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  if (!h || !SetServiceStatus(h, statut)) return 2;
  std::this_thread::sleep_for(std::chrono::seconds(120));
  return 0;
}

namespace {

// Set by the signal handler and polled by the service's loop; volatile sig_atomic_t is the type
// that a handler may portably write.
volatile sig_atomic_t gServiceAdminReprisDemande = 0;

}  // namespace

// Paused, accepting to be resumed: SIGCONT is the manager's resumption, on
// which it reports itself running.
NV_MODE_ENFANT(ServiceAdminSuspenduRepris) {
  // The handler goes in before the paused state is reported: a test may ask for the resumption as
  // soon as it sees that state, and a SIGCONT arriving earlier than the handler would leave the
  // flag at 0.
  struct sigaction action {};
  action.sa_handler = [](int) { gServiceAdminReprisDemande = 1; };
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGCONT, &action, nullptr) != 0) return 5;
  SERVICE_STATUS_HANDLE h = RegisterServiceStatusHandle(CurrentServiceName());
  SERVICE_STATUS_PROCESS statut{};
  statut.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  statut.dwCurrentState = SERVICE_PAUSED;
  statut.dwControlsAccepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
  if (!h || !SetServiceStatus(h, statut)) return 2;
  // At 10 ms a turn, 12000 turns give the resumption about 120 seconds to come; after that the
  // child leaves with 4 instead of waiting forever.
  for (int i = 0; i < 12000 && !gServiceAdminReprisDemande; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!gServiceAdminReprisDemande) return 4;
  // The same structure is sent again with only the state changed, so the service type and the
  // accepted controls stay those of the paused report.
  statut.dwCurrentState = SERVICE_RUNNING;
  if (!SetServiceStatus(h, statut)) return 3;
  std::this_thread::sleep_for(std::chrono::seconds(120));
  return 0;
}

namespace {

String ProgrammeServiceEssai() { return FromUtf8(nvtest::CheminProgrammeEssai()); }

void InstallerServiceEssai(StringView ident, StringView titre, StringView mode) {
  // The mode becomes the --nv-enfant argument, which selects the NV_MODE_ENFANT body that the new
  // process runs. A failed ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(ident, titre, u"", ProgrammeServiceEssai(),
                                                         u"--nv-enfant=" + String(mode), u"", u"", {}, true, false));
}

TypeInfosServiceNT InfosServiceEssai(StringView ident) {
  TypeInfosServiceNT infos;
  // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
  // value; on failure the caller gets whatever the structure then holds.
  EXPECT_TRUE(TServiceControlManager::GetInfosServiceNT(ident, infos));
  return infos;
}

// Only the state is filled in, because the choice of allowed actions is tested on states alone and
// needs no installed service.
TypeInfosServiceNT ServiceDansLEtat(uint32_t etat) {
  TypeInfosServiceNT s;
  s.Etat = etat;
  return s;
}

// Stops what a test left running.
void ArreterServiceEssai(StringView ident) {
  uint32_t etat = 0;
  int32_t code = 0;
  try {
    // State 1 is stopped. The results are ignored and exceptions swallowed, so that this cleanup
    // can't fail a test whose service has already ended.
    TServiceControlManager::ChangerEtatServiceNT(ident, 1, nullptr, etat, code);
  } catch (const Exception&) {
  }
}

}  // namespace

TEST(ServicesAdminWindows, CouleursDesEtats) {
  // A colour unlike any of the expected ones, so that a fallback to the font's colour can be
  // recognised. States 0 and 8, on either side of the known range 1 to 7, must return it.
  const int32_t police = 0x123456;
  // Colours are laid out with red in the low byte: 0x0000FF is red, 0x008000 green and 0x0080FF
  // orange, the last being shared by the four transitional states 2, 3, 5 and 6 except 2, which is
  // already green.
  struct Cas {
    uint32_t Etat;
    int32_t Couleur;
  } cas[] = {{0, police},      {1, 0x0000FF}, {2, 0x008000}, {3, 0x0080FF},
             {4, 0x008000},    {5, 0x0080FF}, {6, 0x0080FF}, {7, 0x0000FF},
             {8, police}};
  for (const Cas& c : cas) EXPECT_EQ(CouleurEtatService(c.Etat, police), c.Couleur) << c.Etat;
  // Orange: red 255, green 128, blue 0.
  EXPECT_EQ(CouleurEtatService(3, police) & 0xFF, 0xFF);
  // For 0x0080FF, shifting by 8 leaves 0x0080, so green is 128; shifting by 16 leaves 0 for blue.
  EXPECT_EQ((CouleurEtatService(3, police) >> 8) & 0xFF, 0x80);
  EXPECT_EQ((CouleurEtatService(3, police) >> 16) & 0xFF, 0);
  TypeInfosServiceNT arret;
  arret.Etat = 3;
  EXPECT_EQ(arret.LibelleEtat(), u"Arrêt en cours");
}

TEST(ServicesAdminWindows, LesActionsQuUneSelectionPermet) {
  // A label turns plural when more than one selected service can take that action, not when more
  // than one is selected. With states 4 and 1 only the stopped one can be deleted, hence the
  // singular; with 1 and 7 both can, hence the plural, while starting still concerns one.
  struct Cas {
    const char* Nom;
    std::vector<uint32_t> Etats;
    TypeActionsServices Attendu;
  } cas[] = {
      {"un démarré et un arrêté",
       {4, 1},
       {{true, u"Lancer le service"},
        {false, u"Reprendre le service"},
        {true, u"Arrêter le service"},
        {true, u"Supprimer le service"}}},
      {"deux arrêtés",
       {1, 1},
       {{true, u"Lancer les services"},
        {false, u"Reprendre le service"},
        {false, u"Arrêter le service"},
        {true, u"Supprimer les services"}}},
      // A paused service is resumed, not started.
      {"un suspendu",
       {7},
       {{false, u"Lancer le service"},
        {true, u"Reprendre le service"},
        {false, u"Arrêter le service"},
        {true, u"Supprimer le service"}}},
      {"un arrêté et un suspendu",
       {1, 7},
       {{true, u"Lancer le service"},
        {true, u"Reprendre le service"},
        {false, u"Arrêter le service"},
        {true, u"Supprimer les services"}}},
      {"en cours seulement",
       {2, 3, 5, 6},
       {{false, u"Lancer le service"},
        {false, u"Reprendre le service"},
        {false, u"Arrêter le service"},
        {false, u"Supprimer le service"}}},
      {"aucun", {}, {{false, u"Lancer le service"}, {false, u"Reprendre le service"}, {false, u"Arrêter le service"},
                     {false, u"Supprimer le service"}}},
  };
  for (const Cas& c : cas) {
    std::vector<TypeInfosServiceNT> selection;
    for (uint32_t e : c.Etats) selection.push_back(ServiceDansLEtat(e));
    const TypeActionsServices a = ActionsServices(selection);
    // Pairing pointers to the four actions lets one loop compare permission and label for each of
    // them; they point into a and c, which both outlive the loop.
    const std::pair<const TypeActionServices*, const TypeActionServices*> paires[] = {
        {&a.Lancer, &c.Attendu.Lancer},
        {&a.Reprendre, &c.Attendu.Reprendre},
        {&a.Arreter, &c.Attendu.Arreter},
        {&a.Supprimer, &c.Attendu.Supprimer}};
    for (const auto& [obtenue, attendue] : paires) {
      EXPECT_EQ(obtenue->Permise, attendue->Permise) << c.Nom << " " << ToUtf8(attendue->Libelle);
      EXPECT_EQ(obtenue->Libelle, attendue->Libelle) << c.Nom;
    }
  }
}

TEST(ServicesAdminWindows, UnDemarrageRefuseDitPourquoi) {
  essai_console::MessagesConsole messages;
  InstallerServiceEssai(u"NvTrop", u"Trop", u"ServiceAdminTropInstances");
  InstallerServiceEssai(u"NvInconnu", u"Inconnu", u"ServiceAdminCodeInconnu");
  // The refusal comes from the child itself: the process does start, then reports its stop with a
  // code, which has to be turned into a message.
  EXPECT_FALSE(ChangerEtatServiceAdmin(InfosServiceEssai(u"NvTrop"), kEtatServiceDemarre, nullptr));
  EXPECT_FALSE(ChangerEtatServiceAdmin(InfosServiceEssai(u"NvInconnu"), kEtatServiceDemarre, nullptr));
  // Messages accumulate in the order they were raised, so both starts are checked in one
  // comparison. The second text uses the registered title, which has gained the "Norvane - "
  // prefix.
  EXPECT_EQ(messages.Textes(),
            (std::vector<String>{u"Le nombre maximum d'instances de cette application est atteint sur ce poste",
                                 u"L'opération sur le service Norvane - Inconnu n'a pas pu être effectuée !"}));
  // An unknown service: the error's text after the generic one.
  TypeInfosServiceNT absent;
  // Filled in by hand, because InfosServiceEssai would record a failure for a service that isn't
  // installed. The title therefore appears without a prefix in the message.
  absent.Ident = u"NvAbsent";
  absent.Titre = u"Absent";
  EXPECT_FALSE(ChangerEtatServiceAdmin(absent, kEtatServiceDemarre, nullptr));
  // Fatal, because the next line reads index 2, which exists only if a third message was added.
  ASSERT_EQ(messages.Textes().size(), 3u);
  // rfind with position 0 returning 0 means "starts with"; the error text that follows the line
  // break is left unchecked.
  EXPECT_EQ(messages.Textes()[2].rfind(u"L'opération sur le service Absent n'a pas pu être effectuée !\r\n", 0), 0u);
}

TEST(ServicesAdminWindows, UnServiceSuspenduEstReprisEtNonDemarre) {
  essai_console::MessagesConsole messages;
  InstallerServiceEssai(u"NvSuspendu", u"Suspendu", u"ServiceAdminSuspendu");
  {
    // Started directly through the manager, so that the only administration call in this test is
    // the one being checked.
    SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
    SC_HANDLE s = OpenService(m, u"NvSuspendu", SERVICE_ALL_ACCESS);
    ASSERT_TRUE(StartService(s));
    CloseServiceHandle(s);
    CloseServiceHandle(m);
  }
  // The start returns before the child has reported itself paused, so the state is polled for
  // about 5 seconds (500 times 10 ms). The loop ends silently either way; the assertion after it
  // gives the verdict.
  for (int i = 0; i < 500 && TServiceControlManager::EtatDuServiceNT(u"NvSuspendu") != SERVICE_PAUSED; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(TServiceControlManager::EtatDuServiceNT(u"NvSuspendu"), SERVICE_PAUSED);
  // The resumption is asked of the service (which refuses it: it accepts
  // only to be stopped), never a second start.
  EXPECT_FALSE(ChangerEtatServiceAdmin(InfosServiceEssai(u"NvSuspendu"), kEtatServiceDemarre, nullptr));
  ASSERT_EQ(messages.Textes().size(), 1u);
  // Finding ControlService in the text shows which call was refused: a start would not have gone
  // through it.
  EXPECT_NE(messages.Textes()[0].find(u"ControlService"), String::npos) << ToUtf8(messages.Textes()[0]);
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"NvSuspendu"), SERVICE_PAUSED);
  ArreterServiceEssai(u"NvSuspendu");
}

TEST(ServicesAdminWindows, LActionDUneRequete) {
  essai_console::MessagesConsole messages;
  // One parameter block serves all the steps, and each step relies on the state left by the one
  // before: the failed start leaves the service installed, which the later start and deletion
  // need.
  TypeParamGestionServiceWindows p;
  p.NomApplication = u"Appli";
  p.Identifiant = u"NvRequete";
  p.Titre = u"Requête";
  p.Executable = ProgrammeServiceEssai();
  p.LigneDeCommande = u"--nv-enfant=ServiceAdminTropInstances";

  // Installed and started: the start fails, its reason then the advice.
  p.Action = GASW_CreationDemarrage;
  EXPECT_FALSE(ExecuterActionServiceAdmin(p, false, false, nullptr));
  EXPECT_EQ(messages.Textes(),
            (std::vector<String>{u"Le nombre maximum d'instances de cette application est atteint sur ce poste",
                                 u"Veuillez renouveler l'opération plus tard."}));
  // Silent: the reason still, nothing else.
  messages.notes->Notes.clear();
  p.Action = GASW_Demarrage;
  EXPECT_FALSE(ExecuterActionServiceAdmin(p, true, false, nullptr));
  EXPECT_EQ(messages.Textes(),
            (std::vector<String>{u"Le nombre maximum d'instances de cette application est atteint sur ce poste"}));

  messages.notes->Notes.clear();
  p.Action = GASW_Suppression;
  // The deletion can complete at once because the service stopped itself when its start failed;
  // one still running would only be marked.
  EXPECT_TRUE(ExecuterActionServiceAdmin(p, false, false, nullptr));
  EXPECT_EQ(messages.Textes(), (std::vector<String>{u"Le service Windows Appli a bien été désinstallé."}));
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(u"NvRequete"));
  // Deleting what is no more: a failure, said.
  messages.notes->Notes.clear();
  EXPECT_FALSE(ExecuterActionServiceAdmin(p, false, false, nullptr));
  EXPECT_EQ(messages.Textes(), (std::vector<String>{u"Veuillez renouveler l'opération plus tard."}));

  messages.notes->Notes.clear();
  p.Action = GASW_Creation;
  // With the third argument true a successful creation shows nothing; the same action with false,
  // further down, announces the installation.
  EXPECT_TRUE(ExecuterActionServiceAdmin(p, false, true, nullptr));
  EXPECT_TRUE(messages.Textes().empty());
  // Display names are unique: another one for another service.
  p.Identifiant = u"NvRequete2";
  p.Titre = u"Requête 2";
  EXPECT_TRUE(ExecuterActionServiceAdmin(p, false, false, nullptr));
  EXPECT_EQ(messages.Textes(),
            (std::vector<String>{u"Le service Windows Appli a bien été installé. Vous pouvez le démarrer."}));
  // The title passed in is "Requête 2"; the prefix is added on installation, so it is read back in
  // its full form.
  EXPECT_EQ(InfosServiceEssai(u"NvRequete2").Titre, u"Norvane - Requête 2");
}

TEST(ServicesAdminWindows, LaSuppressionGroupeeNeCompteQueCeQuiEstParti) {
  essai_console::MessagesConsole messages;
  TypeParamGestionServiceWindows p;
  p.Action = GASW_SuppressionServicesWindowsNorvane;

  // Nothing matches: nothing shown.
  p.CritereTitre = u"Personne";
  EXPECT_TRUE(ExecuterActionServiceAdmin(p, false, false, nullptr));
  EXPECT_TRUE(messages.Textes().empty());

  // A stopped one goes: its report.
  InstallerServiceEssai(u"NvGroupeA", u"Groupe A", u"ServiceAdminQuiTourne");
  // The criterion matches part of a title: "Groupe" selects "Norvane - Groupe A" here and "Norvane
  // - Groupe B" below.
  p.CritereTitre = u"Groupe";
  EXPECT_TRUE(ExecuterActionServiceAdmin(p, false, false, nullptr));
  EXPECT_EQ(messages.Textes(), (std::vector<String>{u"Le service Norvane - Groupe A a été supprimé, il n'est plus "
                                                    u"enregistré comme service Windows."}));

  // A running one stays (marked only): the report, then the failure.
  messages.notes->Notes.clear();
  InstallerServiceEssai(u"NvGroupeB", u"Groupe B", u"ServiceAdminQuiTourne");
  uint32_t etat = 0;
  int32_t code = 0;
  // State 4 is running. Service A is gone by now, so B is the only match and the outcome depends
  // on it alone.
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"NvGroupeB", 4, nullptr, etat, code));
  EXPECT_FALSE(ExecuterActionServiceAdmin(p, false, false, nullptr));
  ASSERT_EQ(messages.Textes().size(), 2u);
  EXPECT_EQ(messages.Textes()[1], u"Veuillez renouveler l'opération plus tard.");
  // Stopping it ends the process that kept the marked service registered.
  ArreterServiceEssai(u"NvGroupeB");
}

namespace {

// Starts an installed service and waits until it reports the state.
void DemarrerServiceJusquA(StringView ident, DWORD etat) {
  SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  SC_HANDLE s = OpenService(m, ident, SERVICE_ALL_ACCESS);
  // EXPECT lets the function go on after a failed start, so both handles are still closed.
  EXPECT_TRUE(StartService(s));
  CloseServiceHandle(s);
  CloseServiceHandle(m);
  for (int i = 0; i < 500 && TServiceControlManager::EtatDuServiceNT(ident) != etat; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(ident), etat);
}

// The manager's answer to a resumption asked directly: 0 when accepted.
DWORD ReprendreDirectement(StringView ident) {
  SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  SC_HANDLE s = OpenService(m, ident, SERVICE_ALL_ACCESS);
  SERVICE_STATUS_PROCESS statut{};
  const bool ok = ControlService(s, SERVICE_CONTROL_CONTINUE, &statut);
  // The error is read before the handles are closed, since those calls may replace the thread's
  // last error.
  const DWORD code = ok ? 0 : GetLastError();
  CloseServiceHandle(s);
  CloseServiceHandle(m);
  return code;
}

}  // namespace

TEST(ServicesAdminWindows, UnServiceSuspenduQuiAccepteLaRepriseEstRepris) {
  essai_console::MessagesConsole messages;
  InstallerServiceEssai(u"NvRepris", u"Repris", u"ServiceAdminSuspenduRepris");
  DemarrerServiceJusquA(u"NvRepris", SERVICE_PAUSED);
  // The state asked for is "started", yet a paused service must be resumed to reach it; the child
  // then reports itself running on SIGCONT.
  EXPECT_TRUE(ChangerEtatServiceAdmin(InfosServiceEssai(u"NvRepris"), kEtatServiceDemarre, nullptr));
  EXPECT_TRUE(messages.Textes().empty());
  // Checked without polling: the administration call is expected to return only once the running
  // state has been reached.
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"NvRepris"), SERVICE_RUNNING);
  // What the manager answers a resumption that has no paused service.
  EXPECT_EQ(ReprendreDirectement(u"NvRepris"), static_cast<DWORD>(ERROR_SERVICE_CANNOT_ACCEPT_CTRL));
  ArreterServiceEssai(u"NvRepris");
  // The stop may take a moment to show, and the next check needs the stopped state: a service
  // still active would be answered with another error.
  for (int i = 0; i < 500 && TServiceControlManager::EtatDuServiceNT(u"NvRepris") != SERVICE_STOPPED; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReprendreDirectement(u"NvRepris"), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
  // Paused, but accepting only to be stopped: refused as a control it does not take.
  InstallerServiceEssai(u"NvSuspenduSeul", u"Suspendu seul", u"ServiceAdminSuspendu");
  DemarrerServiceJusquA(u"NvSuspenduSeul", SERVICE_PAUSED);
  // Three refusals are thus told apart: running gives CANNOT_ACCEPT_CTRL, stopped gives
  // NOT_ACTIVE, and paused without accepting the control gives INVALID_SERVICE_CONTROL.
  EXPECT_EQ(ReprendreDirectement(u"NvSuspenduSeul"), static_cast<DWORD>(ERROR_INVALID_SERVICE_CONTROL));
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"NvSuspenduSeul"), SERVICE_PAUSED);
  ArreterServiceEssai(u"NvSuspenduSeul");
}

TEST(ServicesAdminWindows, LaSuppressionDUnServiceQuiTourneEncoreEstUnEchecDit) {
  essai_console::MessagesConsole messages;
  InstallerServiceEssai(u"NvSuppressionSuspendu", u"Suppression suspendu", u"ServiceAdminSuspendu");
  DemarrerServiceJusquA(u"NvSuppressionSuspendu", SERVICE_PAUSED);
  // Paused, its process lives: only marked for deletion, which is no success.
  EXPECT_FALSE(ChangerEtatServiceAdmin(InfosServiceEssai(u"NvSuppressionSuspendu"), kEtatServiceSupprime, nullptr));
  // The whole text is compared, so nothing may follow the generic sentence here, unlike for an
  // unknown service, where the error's text is added.
  EXPECT_EQ(messages.Textes(),
            (std::vector<String>{u"L'opération sur le service Norvane - Suppression suspendu n'a pas pu être effectuée !"}));
  ArreterServiceEssai(u"NvSuppressionSuspendu");
  // Stopped: it goes, nothing said.
  messages.notes->Notes.clear();
  // Installed but never started, so it is in the stopped state whatever its mode would do once
  // run.
  InstallerServiceEssai(u"NvSuppressionArrete", u"Suppression arrêté", u"ServiceAdminQuiTourne");
  EXPECT_TRUE(ChangerEtatServiceAdmin(InfosServiceEssai(u"NvSuppressionArrete"), kEtatServiceSupprime, nullptr));
  EXPECT_TRUE(messages.Textes().empty());
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(u"NvSuppressionArrete"));
}
