// The stop request of the Windows administration's elevated window, sent by
// real second processes: heard from the user's own processes, from the user
// who asked for the elevation while the window runs as root, and never from
// another login session or for another program.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "communication/channels/GestionMessagesWindowsInterProcessus.h"
#include "console/elevation/EcouteurArretAdminWindows.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/system/SettingsRoot.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char16_t kProgrammeArretEssai[] = u"/opt/Norvane/ConsoleArret.exe";

// The stop request of a program, as a process of the product broadcasts it.
void DiffuserArretEssai(const std::string& programme) {
  DiffuserMessageInterProcessus(EnregistrerMessageInterProcessus(FromUtf8(programme), OIP_ArretDemande), false);
}

}  // namespace

// Sends the stop request of the program named, says so, then lives until its
// input closes (its credentials are checked while it lives).
NV_MODE_ENFANT(DemandeArretAdminWindows) {
  if (arguments.empty()) return 2;
  DiffuserArretEssai(arguments[0]);
  std::printf("envoye\n");
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}

namespace {

// A second process of this test program sending the request; it lives until `Terminer`.
struct DemandeurArretEssai {
  pid_t pid = -1;
  int sortie = -1, entree = -1;
  explicit DemandeurArretEssai(const std::string& programme) {
    pid = nvtest::LancerAvecTubes(nvtest::ArgumentsEnfant("DemandeArretAdminWindows", {programme}), sortie, entree);
    EXPECT_GT(pid, 0);
    char tampon[16] = {};
    EXPECT_GT(::read(sortie, tampon, sizeof tampon - 1), 0);
    EXPECT_EQ(std::string(tampon), "envoye\n");
  }
  int Terminer() {
    if (entree >= 0) ::close(entree);
    if (sortie >= 0) ::close(sortie);
    entree = sortie = -1;
    int statut = 0;
    if (pid > 0) ::waitpid(pid, &statut, 0);
    pid = -1;
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  }
  ~DemandeurArretEssai() { Terminer(); }
};

DWORD SessionEssaiArret() { return SessionIdProcessusCourant(); }

bool SessionAutreEssai(int32_t, DWORD& session) {
  session = SessionIdProcessusCourant() + 1;
  return true;
}

}  // namespace

TEST(EcouteurArretAdminWindows, UnAutreProcessusDuMemeUtilisateurArreteLaFenetre) {
  TEcouteurArretAdminWindows ecouteur(kProgrammeArretEssai, ::geteuid(), SessionEssaiArret());
  EXPECT_EQ(ecouteur.Message(), EnregistrerMessageInterProcessus(kProgrammeArretEssai, OIP_ArretDemande));
  EXPECT_FALSE(ecouteur.LireArretDemande());
  // Another program's request is not ours.
  {
    DemandeurArretEssai autre("/opt/norvane/autre.exe");
    EXPECT_FALSE(ecouteur.AttendreArretDemande(300));
    EXPECT_EQ(autre.Terminer(), 0);
  }
  // The path in another case names the same program.
  DemandeurArretEssai demandeur("/OPT/norvane/consolearret.EXE");
  EXPECT_TRUE(ecouteur.AttendreArretDemande(5000));
  EXPECT_EQ(demandeur.Terminer(), 0);
  EXPECT_FALSE(ecouteur.LireArretDemande());
}

TEST(EcouteurArretAdminWindows, UneAutreSessionNArretePas) {
  TEcouteurArretAdminWindows ecouteur(kProgrammeArretEssai, ::geteuid(), SessionEssaiArret(), &SessionAutreEssai);
  DemandeurArretEssai demandeur(ToUtf8(kProgrammeArretEssai));
  EXPECT_FALSE(ecouteur.AttendreArretDemande(500));
  EXPECT_EQ(demandeur.Terminer(), 0);
}

TEST(EcouteurArretAdminWindows, LesDemandeursAdmis) {
  const uid_t moi = ::geteuid();
  const DWORD session = SessionEssaiArret();
  const int32_t pid = static_cast<int32_t>(::getpid());
  struct Cas {
    const char* Nom;
    uid_t Emetteur;
    uid_t Utilisateur;
    int32_t Pid;
    TLecteurSessionProcessus Lecteur;
    bool Attendu;
  } cas[] = {
      {"le même utilisateur, la même session", moi, moi, pid, nullptr, true},
      {"l'utilisateur qui a demandé l'élévation", 4242, 4242, pid, nullptr, true},
      {"l'utilisateur de la fenêtre", moi, 4242, pid, nullptr, true},
      {"un autre utilisateur", 4243, 4242, pid, nullptr, moi == 4243},
      {"une autre session", moi, moi, pid, &SessionAutreEssai, false},
      {"un processus disparu", moi, moi, 0, nullptr, false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(DemandeurArretAdmis(c.Emetteur, c.Pid, c.Utilisateur, session, c.Lecteur), c.Attendu) << c.Nom;
}

TEST(EcouteurArretAdminWindows, LUtilisateurQuiADemandeLElevationArreteLaFenetre) {
  // The window runs as this process's user (root under CI), asked for by
  // the unprivileged user, whose folder of listeners is theirs.
  const uid_t demandeur = nvtest::UidSansPrivileges();
  const gid_t groupe = nvtest::GidSansPrivileges();
  const auto dossier = nvtest::SettingsRoot() / "messages" / std::to_string(demandeur);
  std::filesystem::create_directories(dossier);
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  TEcouteurArretAdminWindows ecouteur(kProgrammeArretEssai, demandeur, SessionEssaiArret());
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(tube[1]);
    // Root's rights given up for good, as the asking user has none.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(groupe, groupe, groupe) != 0 ||
                             ::setresuid(demandeur, demandeur, demandeur) != 0))
      ::_exit(3);
    DiffuserArretEssai(ToUtf8(kProgrammeArretEssai));
    char c;
    while (::read(tube[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(tube[0]);
  EXPECT_TRUE(ecouteur.AttendreArretDemande(5000));
  ::close(tube[1]);
  int statut = 0;
  ::waitpid(pid, &statut, 0);
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
}

TEST(EcouteurArretAdminWindows, LaTableDeLUtilisateurNeRetientPasLaFenetre) {
  // Elevated, the window only reads the asking user's table of names: a pipe
  // put in its place neither blocks the window nor gives a number.
  const uid_t demandeur = nvtest::UidSansPrivileges();
  const auto dossier = nvtest::SettingsRoot() / "messages" / std::to_string(demandeur);
  std::filesystem::create_directories(dossier);
  if (demandeur != ::geteuid()) {
    std::filesystem::remove(dossier / "messages-enregistres");
    ASSERT_EQ(::mkfifo((dossier / "messages-enregistres").c_str(), 0600), 0);
  }
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  TEcouteurArretAdminWindows ecouteur(kProgrammeArretEssai, demandeur, SessionEssaiArret());
  if (demandeur != ::geteuid()) {
    EXPECT_EQ(ecouteur.Message(), 0u);
    EXPECT_FALSE(ecouteur.AttendreArretDemande(100));
  } else {
    // Unprivileged already: the window is the user's own and registers the name.
    EXPECT_NE(ecouteur.Message(), 0u);
  }
}

TEST(EcouteurArretAdminWindows, LaRacineDesReglagesDuDemandeur) {
  // Another user than this process's (root's, when the tests run as a user).
  const uid_t autre = ::geteuid() == 0 ? nvtest::UidSansPrivileges() : 0;
  const passwd* entree = ::getpwuid(autre);
  ASSERT_NE(entree, nullptr);
  const std::filesystem::path attendue = std::filesystem::path(entree->pw_dir) / ".local" / "share" / "norvane";
  // A settings root given to the process serves every user's listeners.
  EXPECT_EQ(RacineReglagesDemandeurAdminWindows(autre), nvtest::SettingsRoot());
  EXPECT_EQ(RacineReglagesDemandeurAdminWindows(::geteuid()), nvtest::SettingsRoot());
  // Started through pkexec, none is given: the asking user's own, under their home.
  const std::string racine = std::getenv("NORVANE_ROOT");
  ::unsetenv("NORVANE_ROOT");
  const std::filesystem::path obtenue = RacineReglagesDemandeurAdminWindows(autre);
  const std::filesystem::path inconnu = RacineReglagesDemandeurAdminWindows(3999999);
  const std::filesystem::path propre = SettingsRoot();
  ::setenv("NORVANE_ROOT", racine.c_str(), 1);
  EXPECT_EQ(obtenue, attendue);
  // A user the system does not know: this process's own.
  EXPECT_EQ(inconnu, propre);
}
