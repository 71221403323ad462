// The platform's stores that rewrite a whole file (the service database, the
// HTTP configuration store) write through the atomic writer: writers killed
// by SIGKILL at random points leave the old or the new file, whole, and
// nothing beside it once the next write ran; a file this process may not
// write is refused with the system's reason, not replaced. Real files, real
// child processes, and an unprivileged child for the rights (the tests run
// as root).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/WinError.h"
#include "platform/http/HttpServerApi.h"
#include "platform/system/ServiceManager.h"
#include "platform/system/SettingsRoot.h"
#include "tests/support/EcrivainsTuesEssai.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// One store: its file, a change that rewrites it (the old or the new
// content), and the contents it may hold.
struct TMagasin {
  const char* Nom;
  std::function<fs::path()> Fichier;
  // 0, or the system's error.
  std::function<DWORD(bool nouveau)> Ecrire;
};

String Description(bool nouveau) {
  // Of different sizes, so that a file cut short or padded shows.
  return nouveau ? String(20000, u'n') + u"fin du nouveau" : String(9000, u'a') + u"fin de l'ancien";
}

std::vector<TMagasin> Magasins() {
  return {
      {"base des services", [] { return SettingsAreaFolder(SettingsArea::Services) / "services.db"; },
       [](bool nouveau) -> DWORD {
         SC_HANDLE m = OpenSCManager(SC_MANAGER_ALL_ACCESS);
         if (!m) return GetLastError();
         SC_HANDLE s = OpenService(m, u"EssaiEcriture", SERVICE_ALL_ACCESS);
         if (!s)
           s = CreateService(m, u"EssaiEcriture", u"Essai", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                             u"/bin/true", u"", u"", u"");
         DWORD r = s ? 0 : GetLastError();
         if (s && !ChangeServiceDescription(s, Description(nouveau))) r = GetLastError();
         if (s) CloseServiceHandle(s);
         CloseServiceHandle(m);
         return r;
       }},
      // The old content holds one reservation, the new one a second as well:
      // each change is one save of the store.
      {"configuration HTTP", [] { return SettingsAreaFolder(SettingsArea::HttpConfiguration) / "configuration"; },
       [](bool nouveau) -> DWORD {
         HTTP_SERVICE_CONFIG_URLACL r;
         r.UrlPrefix = u"http://+:8080/" + Description(false) + u"/";
         r.StringSecurityDescriptor = u"D:(A;;GX;;;WD)";
         DWORD e = HttpSetUrlReservation(r);
         if (e != ERROR_SUCCESS && e != ERROR_ALREADY_EXISTS) return e;
         r.UrlPrefix = u"http://+:8080/" + Description(true) + u"/";
         e = nouveau ? HttpSetUrlReservation(r) : HttpDeleteUrlReservation(r);
         return e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_NOT_FOUND ? 0 : e;
       }},
  };
}

std::vector<std::string> Autres(const fs::path& fichier) {
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(fichier.parent_path())) {
    const std::string nom = e.path().filename().string();
    // The stores' lock files and the services' run records' folder stay.
    if (nom != fichier.filename().string() && nom.find(".lock") == std::string::npos && nom != "run")
      noms.push_back(nom);
  }
  return noms;
}

struct MagasinsEcritureAtomique : ::testing::Test {
  void SetUp() override {
    fs::remove_all(SettingsAreaFolder(SettingsArea::Services));
    fs::remove_all(SettingsAreaFolder(SettingsArea::HttpConfiguration));
  }
};

}  // namespace

// Four writers at once change the store back and forth and are killed at a
// random point, 50 times; meanwhile and afterwards the file is the old or
// the new one, whole, and the next write leaves nothing beside it.
TEST_F(MagasinsEcritureAtomique, WritersKilledAtAnyPointLeaveTheOldOrTheNewFileWhole) {
  const unsigned graine = std::random_device{}();
  SCOPED_TRACE("graine " + std::to_string(graine));
  std::mt19937 alea(graine);
  for (const TMagasin& m : Magasins()) {
    SCOPED_TRACE(m.Nom);
    ASSERT_EQ(m.Ecrire(true), 0u);
    const std::string nouveau = nvtest::ContenuFichier(m.Fichier());
    ASSERT_EQ(m.Ecrire(false), 0u);
    const std::string ancien = nvtest::ContenuFichier(m.Fichier());
    ASSERT_NE(ancien, nouveau);
    for (int tour = 0; tour < 50; ++tour) {
      SCOPED_TRACE("tour " + std::to_string(tour));
      ASSERT_NO_FATAL_FAILURE(nvtest::TuerQuatreEcrivainsAuHasard(
          [&] {
            for (bool nouveau = true;; nouveau = !nouveau) m.Ecrire(nouveau);
          },
          m.Fichier(), ancien, nouveau, alea));

      // Two changes, so that the store is written whatever it held.
      ASSERT_EQ(m.Ecrire(true), 0u);
      ASSERT_EQ(m.Ecrire(false), 0u);
      ASSERT_EQ(nvtest::ContenuFichier(m.Fichier()), ancien);
      ASSERT_EQ(Autres(m.Fichier()), std::vector<std::string>{});
    }
  }
}

// Renaming over a file needs only the folder's rights: a store file this
// process may not write is refused with the system's reason and stays.
TEST_F(MagasinsEcritureAtomique, AStoreFileThisProcessMayNotWriteIsRefusedNotReplaced) {
  const std::vector<TMagasin> magasins = Magasins();
  std::vector<std::string> avant;
  for (const TMagasin& m : magasins) {
    ASSERT_EQ(m.Ecrire(false), 0u);
    nvtest::DonnerAUtilisateurSansPrivileges(m.Fichier().parent_path());
    ::chmod(m.Fichier().c_str(), 0444);
    avant.push_back(nvtest::ContenuFichier(m.Fichier()));
  }
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              std::string rapport;
              for (const TMagasin& m : magasins) {
                const DWORD r = m.Ecrire(true);
                if (r != ERROR_ACCESS_DENIED)
                  rapport += std::string(m.Nom) + " : " + std::to_string(r) + " (" + ToUtf8(SysErrorMessage(r)) + ")\n";
                for (const std::string& nom : Autres(m.Fichier())) rapport += std::string(m.Nom) + " : reste " + nom + "\n";
              }
              return rapport;
            }),
            "");
  for (size_t i = 0; i < magasins.size(); ++i) {
    const std::string apres = nvtest::ContenuFichier(magasins[i].Fichier());
    EXPECT_TRUE(apres == avant[i]) << magasins[i].Nom << " : " << apres.size() << " octets au lieu de " << avant[i].size();
    struct stat st {};
    ::stat(magasins[i].Fichier().c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << magasins[i].Nom;
  }
}
