// The product's services: their naming and command line, their installation,
// listing, removal and changes of state in the service manager with a real
// service process (this test program in a child mode); the service mode.
#include <gtest/gtest.h>

#include <signal.h>

#include "application/information/ImplInformationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/winservices/ImplParametresServiceNT.h"
#include "application/winservices/ServiceControlManager.h"
#include "application/winservices/ServiceNTNorvane.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "platform/system/Processes.h"
#include "platform/system/SettingsRoot.h"
#include "tests/application/ProcessusEssai.h"

// A service program that never tells its state: runs until stopped.
NV_MODE_ENFANT(ServiceNTEssai) {
  // Long enough to outlast the waits of the test that starts it, yet limited, so a process left
  // behind by a failed test ends by itself after two minutes.
  std::this_thread::sleep_for(std::chrono::seconds(120));
  return 0;
}

namespace {

class TParametresServeurEssai : public TParametresServicesNTMultiServeur {
 public:
  using TParametresServicesNTMultiServeur::TParametresServicesNTMultiServeur;
  // Fixes the words that appear in the service title, so the expected title does not depend on the
  // application's own label.
  String GetLibelleApplication() override { return u"Serveur de données"; }
};

RefPtr<IInformationApplication> Information(std::initializer_list<uint32_t> version) {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_ServeurDonnees, TypeVersion::Create(version), win64,
                                      FRANCE, sedAucune);
}

// Builds the parameters of a server whose name is the part that varies between tests. Product,
// version 2024.0.5.0, dependency and description stay the same, so differences in identifier or
// command line come from the name.
RefPtr<TParametresServeurEssai> Parametres(StringView nomServeur, StringView executable = u"C:\\P\\S.exe") {
  return New<TParametresServeurEssai>(Information({2024, 0, 5, 0}).get(), nullptr, nomServeur, u"P", u"Norvane",
                                      u"Le serveur", executable, std::vector<String>{u"HTTP"}, TypeLoginChiffre(),
                                      TypeMotDePasseChiffre());
}

// Installed services are kept in a settings folder that outlives a test. It is emptied before each
// one, since the tests expect exact lists and reuse identifiers; removing a folder that does not
// exist is no error.
struct BaseVide : ::testing::Test {
  void SetUp() override { std::filesystem::remove_all(SettingsAreaFolder(SettingsArea::Services)); }
};

// The services that must really run are installed with this test program as their executable, and
// an argument selects its child mode.
String CheminService() { return FromUtf8(nvtest::CheminProgrammeEssai()); }

}  // namespace

TEST(ParametresServiceNT, LIdentifiantLeTitreEtLaLigneDeCommandeDUnServeur) {
  auto p = Parametres(u"abc");
  // The identifier is the key by which the service manager finds a service, so the exact value is
  // pinned: with another one, a service already installed would no longer be found. The version
  // 2024.0 appears in it as 20240, and the title below ends with the same eight hexadecimal
  // digits.
  EXPECT_EQ(p->GetIdentifiant(), u"P20240Service1C57DB13");
  EXPECT_EQ(p->GetTitreService(), u"Norvane 20240 Serveur de données (1C57DB13)");
  EXPECT_EQ(p->GetParametresLigneDeCommande(), u" -Serveur \"abc\"");
  EXPECT_EQ(p->GetDependances(), std::vector<String>{u"HTTP"});
  // A name that would end the quotes early stays one argument.
  for (const char16_t* nom : {u"a\" -x \"b", u"fin\\", u"X Y", u"c:\\d\\\"e"}) {
    auto q = Parametres(nom);
    // Splits the line by the Windows quoting rules to prove the name comes back whole. A name
    // ending in a backslash shows the danger: written as it is, the backslash would escape the
    // closing quote and the argument would run on.
    const std::vector<String> arguments = CommandLineToArgv(u"\"C:\\P\\S.exe\" " + q->GetParametresLigneDeCommande());
    // Program, switch and name make three. More would mean that the name was cut into several
    // arguments, and the check also guards the access to the third one.
    ASSERT_EQ(arguments.size(), 3u) << ToUtf8(nom);
    EXPECT_EQ(arguments[2], String(nom));
  }
  // A control character is refused with an error when the parameters are built, instead of being
  // escaped like quotes and backslashes.
  EXPECT_EQ(nvtest::MessageLeve([] { Parametres(u"ligne\nsuivante"); }),
            u"Le nom du serveur \"ligne\nsuivante\" contient des caractères de contrôle : il ne peut pas nommer un "
            u"service.");
  // The standard parameters keep what they are given.
  auto s = New<TParametresServiceNTStd>(nullptr, u"Id", u"Titre", u"Desc", u"/opt/s", u" -x", std::vector<String>{},
                                        TypeLoginChiffre::Create(u"compte"), TypeMotDePasseChiffre());
  EXPECT_EQ(s->GetTitreService(), u"Titre");
  EXPECT_EQ(s->GetCompte().GetValeur(), u"compte");
}

TEST(ParametresServiceNT, UneNotificationVaAuListener) {
  // Keeps the last notification as one line, which shows the three values and their order in a
  // single comparison.
  struct TEcouteur : TAvecInterfaces<TObjetInterfacable, IEcouteurParametresServiceNT> {
    TEcouteur() : TAvecInterfaces(true) {}
    String recu;
    void SurNotification(int32_t a, int32_t b, StringView t) override { recu = Format(u"%d %d %s", a, b, t); }
  };
  auto ecouteur = New<TEcouteur>();
  auto s = New<TParametresServiceNTStd>(ecouteur.get(), u"Id", u"T", u"D", u"/e", u"", std::vector<String>{},
                                        TypeLoginChiffre(), TypeMotDePasseChiffre());
  s->Notifier(1, 2, u"trois");
  EXPECT_EQ(ecouteur->recu, u"1 2 trois");
}

TEST(ServiceControlManager, LesDependancesEtLExecutableDuCheminBinaire) {
  EXPECT_EQ(TexteDependancesServiceNT({}), u"");
  // Each name ends with a null character and one more closes the list. The nulls are appended one
  // at a time because a literal holding them would be cut at the first when converted to a String.
  EXPECT_EQ(TexteDependancesServiceNT({u"HTTP"}), String(u"HTTP") + u'\0' + u'\0');
  // Without quotes the path ends at the first space; with quotes, as in the next case, it ends at
  // the closing quote and may contain spaces.
  EXPECT_EQ(ExecutableDuCheminBinaire(u"C:\\App\\Srv.EXE -svc"), u"C:\\App\\Srv.EXE");
  EXPECT_EQ(ExecutableDuCheminBinaire(u"\"C:\\A B\\s.exe\" -Serveur \"X\" -svc"), u"C:\\A B\\s.exe");
  EXPECT_EQ(ExecutableDuCheminBinaire(u"/opt/norvane/serveur -svc"), u"/opt/norvane/serveur");
  TypeInfosServiceNT infos;
  // The numbers are those of the Windows service manager: state 4 is running, and start mode 2 is
  // automatic while 4 is disabled. A state of 0 has no label and gives empty text.
  infos.Etat = 4;
  infos.ModeDemarrage = 2;
  EXPECT_EQ(infos.LibelleEtat(), u"Démarré");
  EXPECT_EQ(infos.LibelleModeDemarrage(), u"Automatique");
  infos.Etat = 0;
  infos.ModeDemarrage = 4;
  EXPECT_EQ(infos.LibelleEtat(), u"");
  EXPECT_EQ(infos.LibelleModeDemarrage(), u"Désactivé");
}

using ServiceControlManagerBase = BaseVide;

TEST_F(ServiceControlManagerBase, UnServiceInstalleSeRelitSeListeEtSeSupprime) {
  auto p = Parametres(u"X");
  // The first of the two closing flags puts "Norvane - " before the title and the second asks for
  // a delayed automatic start; both effects are checked below.
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(p->GetIdentifiant(), p->GetTitreService(),
                                                         p->GetDescription(), u"C:\\P\\S.exe",
                                                         p->GetParametresLigneDeCommande(), u"", u"",
                                                         p->GetDependances(), true, true));
  TypeInfosServiceNT infos;
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(p->GetIdentifiant(), infos));
  EXPECT_EQ(infos.Ident, p->GetIdentifiant());
  EXPECT_EQ(infos.Titre, u"Norvane - " + p->GetTitreService());
  // The two spaces are expected: one separates the quoted path from the parameters, and the
  // parameters begin with a space of their own. "-svc" is added last, which is how the program
  // knows it was started as a service.
  EXPECT_EQ(infos.Executable, u"\"C:\\P\\S.exe\"  -Serveur \"X\" -svc");
  EXPECT_EQ(infos.Description, u"Le serveur");
  EXPECT_EQ(infos.Etat, 1u);
  EXPECT_EQ(infos.ModeDemarrage, 2u);
  EXPECT_TRUE(infos.Version.EstVide());
  EXPECT_TRUE(TServiceControlManager::ServiceNTEstInstalle(p->GetIdentifiant()));
  // The failure actions: three restarts, reset after 30 minutes.
  SC_HANDLE m = OpenSCManager(GENERIC_READ_ACCESS);
  SC_HANDLE s = OpenService(m, p->GetIdentifiant(), GENERIC_READ_ACCESS);
  ServiceFailureActions actions;
  ASSERT_TRUE(QueryServiceFailureActions(s, &actions));
  // The reset period is in seconds and the delays in milliseconds: 1800 s is 30 minutes, and the
  // restarts come after one minute, one minute and 15 minutes.
  EXPECT_EQ(actions.resetPeriodSeconds, 1800u);
  EXPECT_EQ(actions.actions, (std::vector<ServiceFailureAction>{
                                 {SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 900000}}));
  bool differe = false;
  EXPECT_TRUE(QueryServiceDelayedAutoStart(s, &differe) && differe);
  CloseServiceHandle(s);
  CloseServiceHandle(m);
  // An executable with a quote would break the command line.
  EXPECT_FALSE(TServiceControlManager::InstallerServiceNT(u"Autre", u"Autre", u"", u"C:\\a\"b.exe", u"", u"", u"", {},
                                                          true, false));

  String message;
  // An empty criterion does not narrow the removal down to one service. The folder emptied in
  // SetUp leaves just the one installed here, so the message names a single service.
  TServiceControlManager::DesinstallerServicesNorvane(u"", message, 0);
  EXPECT_EQ(message, Format(u"Le service %s a été supprimé, il n'est plus enregistré comme service Windows.",
                            u"Norvane - " + p->GetTitreService()));
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(p->GetIdentifiant()));
}

TEST_F(ServiceControlManagerBase, LaListeNeGardeQueLesServicesDuFabricantTriesParTitre) {
  // Leaves the start immediate and lets each case choose its title prefix and path, the two things
  // that the listing filters on besides the identifier.
  auto installer = [](StringView id, StringView titre, bool prefixe, StringView exe) {
    return TServiceControlManager::InstallerServiceNT(id, titre, u"", exe, u"", u"", u"", {}, prefixe, false);
  };
  ASSERT_TRUE(installer(u"S1", u"beta", true, u"/opt/a/s1"));
  ASSERT_TRUE(installer(u"S2", u"Alpha", true, u"/opt/b/s2"));
  ASSERT_TRUE(installer(u"S3Critere", u"gamma", true, u"/opt/a/s3"));
  ASSERT_TRUE(installer(u"S4", u"norvane - autre", false, u"/opt/a/s4"));  // another case: not ours
  ASSERT_TRUE(installer(u"S5", u"Tiers", false, u"/opt/a/s5"));
  // Returns identifiers, not titles. They were numbered in order of installation, so the result
  // shows that sorting by title moved "Alpha" (S2) ahead of "beta" (S1).
  auto titres = [](const std::vector<TypeInfosServiceNT>& l) {
    std::vector<String> t;
    for (const auto& i : l) t.push_back(i.Ident);
    return t;
  };
  EXPECT_EQ(titres(TServiceControlManager::ListerServicesNorvane(u"", u"")), (std::vector<String>{u"S2", u"S1", u"S3Critere"}));
  EXPECT_EQ(titres(TServiceControlManager::ListerServicesNorvane(u"Critere", u"")), std::vector<String>{u"S3Critere"});
  // The second filter looks at the executable's path without regard to case. S4 and S5 lie in the
  // same folder but stay out, as their titles lack the exact prefix.
  EXPECT_EQ(titres(TServiceControlManager::ListerServicesNorvane(u"", u"/OPT/A/")), (std::vector<String>{u"S1", u"S3Critere"}));
}

TEST_F(ServiceControlManagerBase, UnServiceReelDemarreSArreteEtSeSupprime) {
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(u"EssaiNT", u"Essai", u"", CheminService(),
                                                         u"--nv-enfant=ServiceNTEssai", u"", u"", {}, true, false));
  uint32_t etat = 0;
  int32_t code = -1;
  // Asks for state 4, running. `etat` and `code` start with other values, so both must have been
  // written by the call.
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"EssaiNT", 4, nullptr, etat, code));
  EXPECT_EQ(etat, 4u);
  EXPECT_EQ(code, 0);
  SC_HANDLE m = OpenSCManager(GENERIC_READ_ACCESS);
  SC_HANDLE s = OpenService(m, u"EssaiNT", GENERIC_READ_ACCESS);
  SERVICE_STATUS_PROCESS statut;
  ASSERT_TRUE(QueryServiceStatusEx(s, &statut));
  const pid_t pid = static_cast<pid_t>(statut.dwProcessId);
  // Signal 0 delivers nothing; kill then just reports whether the process exists.
  EXPECT_EQ(::kill(pid, 0), 0);
  String chemin;
  EXPECT_TRUE(QueryFullProcessImageName(static_cast<DWORD>(pid), chemin));
  // Proves that the process id belongs to the installed program and not to some other live
  // process.
  EXPECT_EQ(chemin, CheminService());
  CloseServiceHandle(s);
  CloseServiceHandle(m);
  // Asked for the state it has: at once, without any action.
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"EssaiNT", 4, nullptr, etat, code));
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"EssaiNT", 1, nullptr, etat, code));
  EXPECT_EQ(etat, 1u);
  // The service may be reported as stopped before its process has gone, so this polls for up to
  // 2000 * 10 ms, about 20 seconds, and leaves as soon as the process disappears.
  for (int i = 0; i < 2000 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(::kill(pid, 0), 0);
  // State 0 asks for removal. The same 0 is returned below for a service that is not installed.
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"EssaiNT", 0, nullptr, etat, code));
  EXPECT_EQ(etat, 0u);
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"EssaiNT"), 0u);
  // An unknown service: the system's refusal.
  EXPECT_EQ(nvtest::MessageLeve([&] { TServiceControlManager::ChangerEtatServiceNT(u"Absent", 4, nullptr, etat, code); }),
            FormaterErreurWindowsRes(SErreurInterneServices, ERROR_SERVICE_DOES_NOT_EXIST, u"OpenService"));
}

// The switch is one dash or slash followed by exactly "svc" in either letter case. A bare word, a
// double dash or an extra letter does not count.
TEST(ServiceNTNorvane, LeCommutateurSvcSeReconnaitSousToutesSesFormes) {
  struct Cas {
    const char* argument;
    bool lance;
  };
  for (const Cas& c : {Cas{"-svc", true}, Cas{"/SVC", true}, Cas{"-Svc", true}, Cas{"svc", false},
                       Cas{"--svc", false}, Cas{"-svcx", false}}) {
    // The argument under test comes after other parameters, so it must be searched for and not
    // expected in first place.
    const char* argv[] = {"serveur", "-Serveur", "X", c.argument};
    DefinirParametresProcessus(4, argv);
    EXPECT_EQ(TSingletonServiceNTNorvane::EstLance(), c.lance) << c.argument;
  }
  // The parameters belong to the whole process; without this, later tests would still see those of
  // the last case.
  const char* argv[] = {"serveur"};
  DefinirParametresProcessus(1, argv);
}

TEST_F(ServiceControlManagerBase, LeSignalementDUnServiceEtSonArret) {
  // This process as the running service "EssaiStatut".
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(u"EssaiStatut", u"Statut", u"", CheminService(), u"", u"",
                                                         u"", {}, true, false));
  // The registration below needs to know which service this process stands for. The variable is
  // removed right after it, so later code and child processes do not take themselves for that
  // service.
  setenv("NORVANE_SERVICE", "EssaiStatut", 1);
  SERVICE_STATUS_HANDLE h = RegisterServiceStatusHandle(u"EssaiStatut");
  unsetenv("NORVANE_SERVICE");
  ASSERT_NE(h, 0u);
  SERVICE_STATUS_PROCESS statut;
  statut.dwCurrentState = SERVICE_START_PENDING;
  statut.dwWaitHint = 3000;

  // A deadline already passed: the thread stops at its first tick, reporting nothing.
  {
    // The deadline is one millisecond in the past, so the thread ends without touching the
    // service's state, and the same handle can be used again by the next thread.
    TThreadSignalementStatusEnCours fil(h, statut, TickCountMs() - 1);
    fil.Start();
    EXPECT_EQ(WaitForSingleObject(fil.Handle(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(fil.NombreSignalements(), 0);
  }
  // A live deadline: the check point rises each second until the end event.
  auto fil = std::make_unique<TThreadSignalementStatusEnCours>(h, statut, TickCountMs() + 60000);
  fil->Start();
  SC_HANDLE m = OpenSCManager(GENERIC_READ_ACCESS);
  SC_HANDLE s = OpenService(m, u"EssaiStatut", GENERIC_READ_ACCESS);
  SERVICE_STATUS_PROCESS lu;
  // Waits at most 500 * 10 ms, five seconds, for the first report instead of sleeping for a fixed
  // time.
  for (int i = 0; i < 500; ++i) {
    QueryServiceStatusEx(s, &lu);
    if (lu.dwCheckPoint >= 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(lu.dwCurrentState, SERVICE_START_PENDING);
  EXPECT_GE(lu.dwCheckPoint, 1u);

  // The stop report: the thread ends, the state says why the service stopped.
  auto etat = std::make_unique<TEtatServiceNT>();
  etat->LanceCommeService = true;
  etat->HandleStatus = h;
  etat->Status = statut;
  // From here the thread is reached through the state and `fil` is empty. Finaliser needs the
  // pointer to end the reporting, which could otherwise overwrite the stopped state with a pending
  // one.
  etat->ThreadSignalement = fil.release();
  etat->RaisonArret = RA_TropInstancesLancees;
  TSingletonServiceNTNorvane::DefinirEtat(std::move(etat));
  EXPECT_TRUE(TSingletonServiceNTNorvane::EstLance());
  // Ends the reporting, publishes the stopped state and drops the shared state, so Etat() returns
  // null afterwards.
  TSingletonServiceNTNorvane::Finaliser();
  ASSERT_TRUE(QueryServiceStatusEx(s, &lu));
  EXPECT_EQ(lu.dwCurrentState, SERVICE_STOPPED);
  // The reason travels as a service-specific exit code: RA_TropInstancesLancees is reported as
  // 1001, between the codes 1000 and 1002 of the two reasons checked below. An unspecified reason
  // gives 0.
  EXPECT_EQ(lu.dwServiceSpecificExitCode, 1001u);
  EXPECT_EQ(TSingletonServiceNTNorvane::Etat(), nullptr);
  CloseServiceHandle(s);
  CloseServiceHandle(m);
  EXPECT_EQ(CodeSortieRaisonArret(RA_MiseAJour), 1000u);
  EXPECT_EQ(CodeSortieRaisonArret(RA_ServeurMemeContexteExecution), 1002u);
  EXPECT_EQ(CodeSortieRaisonArret(RA_NonSpecifiee), 0u);
}
