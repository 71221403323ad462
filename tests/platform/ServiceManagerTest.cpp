// The service control manager's stand-in: its database file, and real service
// processes (this test program in a child mode) started, stopped and deleted.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/system/ServiceManager.h"
#include "platform/system/SettingsRoot.h"
#include "tests/support/TestSupport.h"

// A service program. "rapporte": tells its state itself and stops on SIGTERM
// reporting its own exit code; "refuse-lent": reports its stop at once and
// ends a second later; "simple": never tells anything.
NV_MODE_ENFANT(ServiceEssai) {
  if (!arguments.empty() && arguments[0] == "rapporte") {
    sigset_t arret;
    sigemptyset(&arret);
    // SIGTERM is blocked before the service reports that it runs, so a stop asked at any moment
    // after that stays pending until sigwait takes it. Unblocked, its default action would end the
    // process before it could report its exit code.
    sigaddset(&arret, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &arret, nullptr);
    SERVICE_STATUS_HANDLE h = RegisterServiceStatusHandle(CurrentServiceName());
    if (!h) return 3;
    SERVICE_STATUS_PROCESS s;
    s.dwCurrentState = SERVICE_RUNNING;
    s.dwControlsAccepted = SERVICE_ACCEPT_STOP;
    SetServiceStatus(h, s);
    int signal = 0;
    sigwait(&arret, &signal);
    s.dwCurrentState = SERVICE_STOPPED;
    // The pair the stop test reads back: the general code says that the service gave its own
    // error, and 1001 is that error.
    s.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
    s.dwServiceSpecificExitCode = 1001;
    SetServiceStatus(h, s);
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "refuse-lent") {
    // Refuses to run, reports its stop, and takes a second to end.
    SERVICE_STATUS_HANDLE h = RegisterServiceStatusHandle(CurrentServiceName());
    if (!h) return 3;
    SERVICE_STATUS_PROCESS s;
    s.dwCurrentState = SERVICE_STOPPED;
    s.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
    s.dwServiceSpecificExitCode = 1001;
    SetServiceStatus(h, s);
    // Keeps the process alive for a second after its stop is reported, which is the window the
    // restart test needs.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
  }
  // Any other argument, or none, lands here. SIGTERM keeps its default action, so a stop simply
  // ends the process; the 120 seconds bound its life if no test stops it.
  std::this_thread::sleep_for(std::chrono::seconds(120));
  return 0;
}

namespace {

// Builds the command line that runs this same program as a service. The quotes keep a path with
// spaces in one piece, and `comportement` is the word that the child mode receives as its first
// argument.
String CheminBinaire(const std::string& comportement) {
  return u"\"" + FromUtf8(nvtest::CheminProgrammeEssai()) + u"\" --nv-enfant=ServiceEssai " +
         FromUtf8(comportement) + u" -svc";
}

// Uses EXPECT rather than ASSERT because a function that returns a value cannot hold a fatal
// assertion: a failed query marks the test as failed, and the caller still gets a status.
SERVICE_STATUS_PROCESS Etat(SC_HANDLE service) {
  SERVICE_STATUS_PROCESS s;
  EXPECT_TRUE(QueryServiceStatusEx(service, &s));
  return s;
}

// Waits (bounded) until the service reaches `etat`.
bool AttendreEtat(SC_HANDLE service, DWORD etat) {
  // 2000 looks with 10 ms between them give about 20 seconds before giving up. A state that lasts
  // less than one interval can be missed, so wait only for states that hold.
  for (int i = 0; i < 2000; ++i) {
    if (Etat(service).dwCurrentState == etat) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Base : ::testing::Test {
  // Each test starts without a database, so names and display names used by an earlier test cannot
  // collide. Nothing is cleared afterwards: what the last test wrote stays on disk.
  void SetUp() override { std::filesystem::remove_all(SettingsAreaFolder(SettingsArea::Services)); }
};

}  // namespace

using ServiceManager = Base;

TEST_F(ServiceManager, UnServiceSeCreeSeRelitEtSeSupprime) {
  SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(m, 0u);
  // A list in the Windows form: each entry ends with a null and one more null ends the list. The
  // nulls are added as single characters because a literal holding them would be cut at the first.
  // It reads back below as the one entry HTTP.
  const String deps = String(u"HTTP") + u'\0' + u'\0';
  SC_HANDLE s = CreateService(m, u"P20240Service1C57DB13", u"Norvane - Essai", SERVICE_ALL_ACCESS,
                              SERVICE_WIN32_OWN_PROCESS, u"\"/opt/x/s\" -Serveur \"abc\" -svc", deps, u"", u"secret");
  ASSERT_NE(s, 0u);
  EXPECT_TRUE(ChangeServiceDescription(s, u"Une description\nsur deux lignes"));
  EXPECT_TRUE(ChangeServiceDelayedAutoStart(s, true));
  ServiceFailureActions actions;
  actions.resetPeriodSeconds = 1800;
  actions.actions = {{SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 900000}};
  EXPECT_TRUE(ChangeServiceFailureActions(s, actions));
  CloseServiceHandle(s);

  // Names compare without regard to case; another handle reads it all back.
  s = OpenService(m, u"p20240service1c57db13", GENERIC_READ_ACCESS);
  ASSERT_NE(s, 0u);
  ServiceConfig config;
  ASSERT_TRUE(QueryServiceConfig(s, &config));
  EXPECT_EQ(config.displayName, u"Norvane - Essai");
  EXPECT_EQ(config.binaryPath, u"\"/opt/x/s\" -Serveur \"abc\" -svc");
  EXPECT_EQ(config.dependencies, std::vector<String>{u"HTTP"});
  // CreateService is given no start type here, so automatic start is what it sets by itself.
  EXPECT_EQ(config.startType, SERVICE_AUTO_START);
  String description;
  EXPECT_TRUE(QueryServiceDescription(s, &description));
  EXPECT_EQ(description, u"Une description\nsur deux lignes");
  bool differe = false;
  EXPECT_TRUE(QueryServiceDelayedAutoStart(s, &differe));
  EXPECT_TRUE(differe);
  ServiceFailureActions relues;
  EXPECT_TRUE(QueryServiceFailureActions(s, &relues));
  EXPECT_EQ(relues.actions, actions.actions);
  EXPECT_EQ(relues.resetPeriodSeconds, 1800u);
  EXPECT_EQ(Etat(s).dwCurrentState, SERVICE_STOPPED);
  // A reading handle may not delete; the password was never written.
  EXPECT_FALSE(DeleteService(s));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  std::ifstream fichier(SettingsAreaFolder(SettingsArea::Services) / "services.db");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string texte((std::istreambuf_iterator<char>(fichier)), {});
  EXPECT_EQ(texte.find("secret"), std::string::npos);
  CloseServiceHandle(s);

  // The same name, or the same display name, is refused.
  EXPECT_EQ(CreateService(m, u"P20240SERVICE1C57DB13", u"Autre", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                          u"/bin/true", u"", u"", u""),
            0u);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);
  // The service name is new this time and only the display name collides, again differing in case
  // alone, which gives a different error from a taken name.
  EXPECT_EQ(CreateService(m, u"Autre", u"norvane - essai", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                          u"/bin/true", u"", u"", u""),
            0u);
  EXPECT_EQ(GetLastError(), ERROR_DUPLICATE_SERVICE_NAME);
  // An empty name, either slash and a line break are refused. The display name can be X each time
  // because none of these calls creates a service.
  for (const char16_t* nom : {u"", u"a/b", u"a\\b", u"a\nb"}) {
    EXPECT_EQ(CreateService(m, nom, u"X", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, u"/bin/true", u"", u"", u""),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  }

  std::vector<ServiceEnumEntry> liste;
  ASSERT_TRUE(EnumServicesStatus(m, SERVICE_WIN32, SERVICE_STATE_ALL, &liste));
  // A single entry also shows that the refused creations above left nothing behind.
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].displayName, u"Norvane - Essai");
  // The list still holds the entry of the previous call, so this also checks that the call empties
  // it when nothing matches.
  ASSERT_TRUE(EnumServicesStatus(m, SERVICE_DRIVER, SERVICE_STATE_ALL, &liste));
  EXPECT_TRUE(liste.empty());

  s = OpenService(m, u"P20240Service1C57DB13", SERVICE_ALL_ACCESS);
  EXPECT_TRUE(DeleteService(s));
  CloseServiceHandle(s);
  EXPECT_EQ(OpenService(m, u"P20240Service1C57DB13", SERVICE_ALL_ACCESS), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
  CloseServiceHandle(m);
}

TEST_F(ServiceManager, UnVraiProcessusDemarreSArreteEtRendSonCode) {
  SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(m, 0u);
  SC_HANDLE s = CreateService(m, u"EssaiRapporte", u"Norvane - Rapporte", SERVICE_ALL_ACCESS,
                              SERVICE_WIN32_OWN_PROCESS, CheminBinaire("rapporte"), u"", u"", u"");
  ASSERT_NE(s, 0u);
  SERVICE_STATUS_PROCESS etat;
  EXPECT_FALSE(ControlService(s, SERVICE_CONTROL_STOP, &etat));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);

  ASSERT_TRUE(StartService(s));
  ASSERT_TRUE(AttendreEtat(s, SERVICE_RUNNING));
  // Kept now because the status gives 0 as process id once the service has stopped, and the end of
  // the process is checked later.
  const pid_t pid = static_cast<pid_t>(Etat(s).dwProcessId);
  ASSERT_GT(pid, 0);
  // Signal 0 delivers nothing; kill only tells whether the process exists.
  EXPECT_EQ(::kill(pid, 0), 0);  // a real process
  EXPECT_FALSE(StartService(s));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);

  ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &etat));
  // Asked again while stopping: it cannot accept the control.
  SERVICE_STATUS_PROCESS encore;
  // The child may already have stopped when this second request arrives, so the error is checked
  // only if the returned status shows the stop still pending.
  if (!ControlService(s, SERVICE_CONTROL_STOP, &encore) && encore.dwCurrentState == SERVICE_STOP_PENDING) {
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  }
  ASSERT_TRUE(AttendreEtat(s, SERVICE_STOPPED));
  etat = Etat(s);
  EXPECT_EQ(etat.dwWin32ExitCode, ERROR_SERVICE_SPECIFIC_ERROR);
  EXPECT_EQ(etat.dwServiceSpecificExitCode, 1001u);
  EXPECT_EQ(etat.dwProcessId, 0u);
  // The child reports its stop before it returns, so the state can read stopped while the process
  // is still there. kill also succeeds on an ended process that nobody has waited for, so leaving
  // this loop early means that it was reaped too.
  for (int i = 0; i < 2000 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(::kill(pid, 0), 0);
  DeleteService(s);
  CloseServiceHandle(s);
  CloseServiceHandle(m);
}

TEST_F(ServiceManager, UnServiceSupprimeEnMarcheDisparaitQuandIlSArrete) {
  SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  SC_HANDLE s = CreateService(m, u"EssaiSimple", u"Norvane - Simple", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                              CheminBinaire("simple"), u"", u"", u"");
  ASSERT_NE(s, 0u);
  ASSERT_TRUE(StartService(s));
  ASSERT_TRUE(AttendreEtat(s, SERVICE_RUNNING));
  // This child never reports a status, so both the running state and the accepted stop come from
  // the manager's side.
  EXPECT_EQ(Etat(s).dwControlsAccepted, SERVICE_ACCEPT_STOP);
  ASSERT_TRUE(DeleteService(s));
  // The first call only marks the running service, and a second one is told so.
  EXPECT_FALSE(DeleteService(s));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_MARKED_FOR_DELETE);
  SC_HANDLE encore = OpenService(m, u"EssaiSimple", SERVICE_ALL_ACCESS);
  EXPECT_NE(encore, 0u);  // still there while it runs
  CloseServiceHandle(encore);
  ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, nullptr));
  bool parti = false;
  for (int i = 0; i < 2000 && !parti; ++i) {
    SC_HANDLE h = OpenService(m, u"EssaiSimple", SERVICE_QUERY_STATUS);
    // Only the "does not exist" error counts as gone, so an open that fails for another reason
    // keeps the loop going. The handle `s` stays open meanwhile, so the removal does not wait for
    // it to close.
    parti = h == 0 && GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
    if (h) CloseServiceHandle(h);
    if (!parti) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(parti);
  CloseServiceHandle(s);
  CloseServiceHandle(m);
}

TEST_F(ServiceManager, UnProcessusTueSansDemandeEstUnArretInattendu) {
  SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  SC_HANDLE s = CreateService(m, u"EssaiTue", u"Norvane - Tue", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                              CheminBinaire("simple"), u"", u"", u"");
  ASSERT_TRUE(StartService(s));
  ASSERT_TRUE(AttendreEtat(s, SERVICE_RUNNING));
  ::kill(static_cast<pid_t>(Etat(s).dwProcessId), SIGKILL);
  ASSERT_TRUE(AttendreEtat(s, SERVICE_STOPPED));
  // SIGKILL cannot be caught and no stop was asked, so this code is set without any report from
  // the child.
  EXPECT_EQ(Etat(s).dwWin32ExitCode, ERROR_PROCESS_ABORTED);
  // A missing program is refused at the start.
  SC_HANDLE absent = CreateService(m, u"EssaiAbsent", u"Norvane - Absent", SERVICE_ALL_ACCESS,
                                   SERVICE_WIN32_OWN_PROCESS, u"\"/nulle/part/s\" -svc", u"", u"", u"");
  // Creating the service does not look for its program; the missing file shows only when it is
  // started.
  EXPECT_FALSE(StartService(absent));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  CloseServiceHandle(absent);
  CloseServiceHandle(s);
  CloseServiceHandle(m);
}

TEST_F(ServiceManager, UneBaseIllisibleEstSignaleeEtGardee) {
  const auto dossier = SettingsAreaFolder(SettingsArea::Services);
  std::filesystem::create_directories(dossier);
  // The Windows service API numbers its start types from 0 to 4, so Start=9 names none.
  const std::string abime = "NVSCM 1\n[Service]\nName=a\nStart=9\n";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // manager opens it.
  std::ofstream(dossier / "services.db") << abime;
  EXPECT_EQ(OpenSCManager(SC_MANAGER_ALL_ACCESS), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  std::ifstream relu(dossier / "services.db");
  // The failed open must leave the file byte for byte as it was, neither reset nor rewritten.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(relu)), {}), abime);
}

// A record with nothing but a name, to check that default fields survive the round trip and that
// two records stay apart.
ServiceRecord Deux() {
  ServiceRecord r;
  r.name = u"Deux";
  return r;
}

TEST(ServiceManagerFichier, LeTexteDeLaBaseSeRelitOuSeRefuse) {
  ServiceRecord r;
  r.name = u"Nom";
  // The tab and the backslash here, and the line break and control character in the description,
  // would break a format of one key per line if written raw, so they exercise its escapes.
  r.config.displayName = u"Titre é\t\\x";
  r.config.binaryPath = u"\"/a b/c\" -x";
  r.config.dependencies = {u"HTTP", u"Tcpip"};
  r.description = u"ligne\r\nsuivante\x01";
  r.failureActions.actions = {{SC_ACTION_RESTART, 60000}};
  r.markedForDelete = true;
  const std::string texte = EncodeServiceDatabase({r, Deux()});
  auto relu = DecodeServiceDatabase(texte);
  ASSERT_TRUE(relu);
  ASSERT_EQ(relu->size(), 2u);
  EXPECT_EQ((*relu)[0].config.displayName, r.config.displayName);
  EXPECT_EQ((*relu)[0].description, r.description);
  EXPECT_EQ((*relu)[0].config.dependencies, r.config.dependencies);
  EXPECT_TRUE((*relu)[0].markedForDelete);
  // Encoding the decoded records again must give the same text, which also covers fields not
  // compared one by one, such as the binary path and the failure actions.
  EXPECT_EQ(EncodeServiceDatabase(*relu), texte);
  // Each text breaks one rule: empty, another version, a key before any section, a repeated key,
  // names differing only in case, an unknown key, a type out of range, an unknown escape, a
  // one-digit hex escape, a slash in the name, an incomplete action, no name, a number beyond 32
  // bits (99999999999 is over 4294967295), and a raw tab.
  for (const char* mauvais :
       {"", "NVSCM 2\n", "NVSCM 1\nName=a\n", "NVSCM 1\n[Service]\nName=a\nName=b\n",
        "NVSCM 1\n[Service]\nName=a\n[Service]\nName=A\n", "NVSCM 1\n[Service]\nName=a\nInconnu=1\n",
        "NVSCM 1\n[Service]\nName=a\nType=99\n", "NVSCM 1\n[Service]\nName=a\\q\n", "NVSCM 1\n[Service]\nName=a\\x4\n",
        "NVSCM 1\n[Service]\nName=a/b\n", "NVSCM 1\n[Service]\nName=a\nAction=1\n", "NVSCM 1\n[Service]\n",
        "NVSCM 1\n[Service]\nName=a\nStart=99999999999\n", "NVSCM 1\n[Service]\nName=a\tb\n"})
    EXPECT_FALSE(DecodeServiceDatabase(mauvais)) << mauvais;
}

TEST(ServiceManagerFichier, UnEnregistrementDEtatSeRelitOuSeRefuse) {
  ServiceRunRecord r;
  r.status.dwCurrentState = SERVICE_RUNNING;
  r.status.dwProcessId = 1234;
  r.status.dwServiceSpecificExitCode = 1002;
  r.stopRequested = true;
  unsigned char octets[kServiceRunRecordSize];
  EncodeServiceRunRecord(r, octets);
  auto relu = DecodeServiceRunRecord(octets, sizeof octets);
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->status.dwProcessId, 1234u);
  EXPECT_EQ(relu->status.dwServiceSpecificExitCode, 1002u);
  EXPECT_TRUE(relu->stopRequested);
  // Never set above, so it must come back false beside a stop request that is true: the two flags
  // are stored apart.
  EXPECT_FALSE(relu->reportedByService);
  EXPECT_FALSE(DecodeServiceRunRecord(octets, sizeof octets - 1));
  // Windows service states run from 1 to 7. The test counts on the state being at byte 8 of the
  // record, so a change of layout must move this index.
  octets[8] = 9;  // a state out of range
  EXPECT_FALSE(DecodeServiceRunRecord(octets, sizeof octets));
}

// A run that has reported its stop is over even while its process ends: a
// start then is a new run, not "an instance already running".
TEST_F(ServiceManager, UnServiceQuiADitSonArretRedemarreAvantLaFinDeSonProcessus) {
  SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(m, 0u);
  SC_HANDLE s = CreateService(m, u"EssaiRefuseLent", u"Norvane - Refuse lent", SERVICE_ALL_ACCESS,
                              SERVICE_WIN32_OWN_PROCESS, CheminBinaire("refuse-lent"), u"", u"", u"");
  ASSERT_NE(s, 0u);
  // The second round starts the service while the first child is still in its one-second sleep. A
  // start that went by the living process would fail here as already running.
  for (int essai = 0; essai < 2; ++essai) {
    ASSERT_TRUE(StartService(s)) << essai << " : " << GetLastError();
    ASSERT_TRUE(AttendreEtat(s, SERVICE_STOPPED));
    const SERVICE_STATUS_PROCESS etat = Etat(s);
    EXPECT_EQ(etat.dwWin32ExitCode, ERROR_SERVICE_SPECIFIC_ERROR);
    EXPECT_EQ(etat.dwServiceSpecificExitCode, 1001u);
  }
  CloseServiceHandle(s);
  CloseServiceHandle(m);
}
