// Named presences: held by real processes, released when they die, private
// to their user in the machine-wide namespace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/NamedPresence.h"
#include "platform/system/Processes.h"
#include "platform/system/SettingsRoot.h"
#include "tests/support/TestSupport.h"

// Holds the name, writes "pret" to the file given, then sleeps until killed.
NV_MODE_ENFANT(PresenceTenir) {
  HANDLE h = CreateNamedPresence(FromUtf8(arguments.at(0)));
  std::ofstream(arguments.at(1)) << (h ? (GetLastError() == ERROR_ALREADY_EXISTS ? "existait" : "pret") : "echec");
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}

namespace {

size_t FichiersPresence(const std::filesystem::path& dossier) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dossier, ec))
    if (e.path().extension() == ".presence") ++n;
  return n;
}

// Starts a holder of `nom` and waits (bounded) for its report.
HANDLE LancerDetenteur(const std::string& nom, const std::filesystem::path& rapport, std::string& etat) {
  ProcessStart depart;
  const auto ligne = nvtest::ArgumentsEnfant("PresenceTenir", {nom, rapport.string()});
  depart.program = FromUtf8(ligne[0]);
  for (size_t i = 1; i < ligne.size(); ++i) depart.arguments.push_back(FromUtf8(ligne[i]));
  HANDLE h = CreateProcess(depart);
  for (int i = 0; i < 2000 && h; ++i) {
    std::ifstream f(rapport);
    std::getline(f, etat);
    if (!etat.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return h;
}

}  // namespace

TEST(NamedPresence, UnNomSeVoitTenuDepuisUnAutreHandleEtDisparaitAvecLeDernier) {
  HANDLE a = CreateNamedPresence(u"Local\\Essai presence");
  ASSERT_NE(a, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateNamedPresence(u"Essai presence");  // no prefix: Local
  ASSERT_NE(b, 0u);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The machine-wide namespace is another one.
  HANDLE g = CreateNamedPresence(u"Global\\Essai presence");
  ASSERT_NE(g, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const auto locaux = SettingsAreaFolder(SettingsArea::Locks) / "presence";
  EXPECT_EQ(FichiersPresence(locaux), 1u);
  CloseHandle(a);
  EXPECT_EQ(FichiersPresence(locaux), 1u);
  CloseHandle(b);
  EXPECT_EQ(FichiersPresence(locaux), 0u);  // nothing left behind
  CloseHandle(g);
  EXPECT_EQ(FichiersPresence(MachineLocksFolder()), 0u);
  EXPECT_EQ(CreateNamedPresence(u"Local\\"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(NamedPresence, UnProcessusQuiTientLeNomLeRendEnMourant) {
  const auto rapport = nvtest::FreshFolder("presence-enfant") / "rapport";
  std::string etat;
  HANDLE enfant = LancerDetenteur("Global\\Essai detenu", rapport, etat);
  ASSERT_NE(enfant, 0u);
  ASSERT_EQ(etat, "pret");
  HANDLE h = CreateNamedPresence(u"Global\\Essai detenu");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  TerminateProcess(enfant, 0);
  ASSERT_EQ(WaitForSingleObject(enfant, 20000), WAIT_OBJECT_0);
  CloseHandle(enfant);
  h = CreateNamedPresence(u"Global\\Essai detenu");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(h);
}

TEST(NamedPresence, LeNomGlobalDUnAutreUtilisateurCompteCommePris) {
  // The shared folders, reachable by the unprivileged user.
  HANDLE h = CreateNamedPresence(u"Global\\Essai autre utilisateur");
  ASSERT_NE(h, 0u);
  nvtest::DonnerAUtilisateurSansPrivileges(MachineLocksFolder() / "presence" / "aucun");
  // Root's name: refused to the other user.
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([]() -> std::string {
              if (CreateNamedPresence(u"Global\\Essai autre utilisateur") != 0) return "ouvert";
              if (GetLastError() != ERROR_ACCESS_DENIED) return "erreur " + std::to_string(GetLastError());
              // A name of its own works.
              HANDLE propre = CreateNamedPresence(u"Global\\Essai de l'autre");
              if (!propre || GetLastError() != ERROR_SUCCESS) return "propre";
              // Kept: the process ends without closing it, as a dying holder does.
              return "";
            }),
            "");
  CloseHandle(h);
  if (::geteuid() == 0) {
    // The other user's name that nobody holds any more is root's to take.
    HANDLE repris = CreateNamedPresence(u"Global\\Essai de l'autre");
    EXPECT_NE(repris, 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(repris);
  }
}
