#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/system/NVPath.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
std::string Lire(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
mode_t Mode(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}
void Ecrire(const fs::path& p, const std::string& texte, bool prive = false) {
  EcrireFichierAtomique(CheminDepuisNatif(p.string()), texte.data(), texte.size(), prive);
}
}  // namespace

TEST(EcritureFichierSure, ReplacesWholeKeepsModesAndFollowsLinks) {
  fs::path dossier = nvtest::FreshFolder("ecriture");
  fs::path f = dossier / "config.xcfg";
  Ecrire(f, "un");
  EXPECT_EQ(Lire(f), "un");
  ::chmod(f.c_str(), 0640);
  Ecrire(f, "deux");
  EXPECT_EQ(Lire(f), "deux");
  EXPECT_EQ(Mode(f), 0640u);  // the replaced file's bits are kept

  fs::path cle = dossier / "cle.p12";
  Ecrire(cle, "secret", true);
  EXPECT_EQ(Mode(cle), 0600u);  // a file holding a key is its owner's alone

  fs::path lien = dossier / "lien.xcfg";
  fs::create_symlink(f, lien);
  Ecrire(lien, "trois");
  EXPECT_TRUE(fs::is_symlink(lien));  // the link stays, its target is replaced
  EXPECT_EQ(Lire(f), "trois");

  size_t fichiers = 0;
  for (auto& e : fs::directory_iterator(dossier)) fichiers += e.path().extension() == ".tmp";
  EXPECT_EQ(fichiers, 0u);  // nothing left beside them
}

TEST(EcritureFichierSure, AFailedWriteLeavesTheOldFile) {
  fs::path dossier = nvtest::FreshFolder("ecriture-echec");
  fs::path f = dossier / "donnees.bin";
  Ecrire(f, "ancien");
  EXPECT_THROW(EcrireFichierRemplacement(CheminDepuisNatif(f.string()),
                                         [](TStream&) { throw EWriteError(u"Erreur d'écriture dans le flux"); }),
               EWriteError);
  EXPECT_EQ(Lire(f), "ancien");
  EXPECT_THROW(Ecrire(dossier / "absent" / "x.bin", "y"), EFCreateError);
  EXPECT_EQ(Lire(f), "ancien");
  for (auto& e : fs::directory_iterator(dossier)) EXPECT_NE(e.path().extension(), ".tmp");
}

namespace {

// A writer of `f` in a child process, stopped in the middle of its write
// (its temporary file created and partly written) until it is killed.
class TEcrivainSuspendu {
 public:
  explicit TEcrivainSuspendu(const fs::path& f) {
    int tube[2];
    if (::pipe(tube) != 0) return;
    FPid = ::fork();
    if (FPid == 0) {
      ::close(tube[0]);
      try {
        EcrireFichierRemplacement(CheminDepuisNatif(f.string()), [&](TStream& flux) {
          const std::string debut(4096, 'n');
          flux.WriteBuffer(debut.data(), static_cast<int64_t>(debut.size()));
          char c = 1;
          if (::write(tube[1], &c, 1) != 1) ::_exit(3);
          for (;;) ::pause();
        });
      } catch (...) {
      }
      ::_exit(2);
    }
    ::close(tube[1]);
    char c = 0;
    FPret = FPid > 0 && ::read(tube[0], &c, 1) == 1;
    ::close(tube[0]);
  }
  ~TEcrivainSuspendu() { Tuer(); }
  bool Pret() const { return FPret; }
  void Tuer() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    int etat = 0;
    ::waitpid(FPid, &etat, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
  bool FPret = false;
};

std::vector<std::string> Temporaires(const fs::path& dossier) {
  std::vector<std::string> noms;
  for (auto& e : fs::directory_iterator(dossier))
    if (e.path().extension() == ".tmp") noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

}  // namespace

// Writers killed mid-way leave their temporary files; the next write of the
// same file removes them, but not a live writer's, nor files that are not of
// this scheme for this file.
TEST(EcritureFichierSure, TheNextWriteClearsTheTemporaryFilesOfKilledWriters) {
  fs::path dossier = nvtest::FreshFolder("ecriture-interrompue");
  fs::path f = dossier / "config.xcfg";
  Ecrire(f, "<ROOT/>");
  // Four writers at once; three are killed mid-way, one goes on.
  TEcrivainSuspendu vivant(f);
  {
    TEcrivainSuspendu a(f), b(f), c(f);
    ASSERT_TRUE(vivant.Pret() && a.Pret() && b.Pret() && c.Pret());
    EXPECT_EQ(Temporaires(dossier).size(), 4u);  // each started beside the others' files
  }
  // Full-size leftovers of the killed writers, beside the live one's.
  ASSERT_EQ(Temporaires(dossier).size(), 4u);
  EXPECT_EQ(Lire(f), "<ROOT/>");  // the file itself stayed whole

  // Beside them, names that are not this scheme's for this file.
  const std::vector<std::string> autres{"autre.xcfg.0123ABCD.tmp", "config.xcfg.notes.tmp", "config.xcfg.0123ABC.tmp",
                                        "config.xcfg.0123ABCDE.tmp"};
  for (const std::string& nom : autres) std::ofstream(dossier / nom) << "x";
  std::vector<std::string> restent = Temporaires(dossier);
  ASSERT_EQ(restent.size(), 8u);

  Ecrire(f, "<ROOT a=\"1\"/>");
  EXPECT_EQ(Lire(f), "<ROOT a=\"1\"/>");
  restent = Temporaires(dossier);
  // The four other names and the live writer's file stay.
  ASSERT_EQ(restent.size(), 5u);
  for (const std::string& nom : autres) EXPECT_NE(std::find(restent.begin(), restent.end(), nom), restent.end()) << nom;

  // Once that writer is dead too, its file goes at the next write.
  vivant.Tuer();
  Ecrire(f, "<ROOT a=\"2\"/>");
  EXPECT_EQ(Temporaires(dossier).size(), 4u);
  EXPECT_EQ(Lire(f), "<ROOT a=\"2\"/>");
}

// A leftover written after this write began is no leftover of an earlier
// writer: it stays.
TEST(EcritureFichierSure, ATemporaryFileNewerThanTheWriteStays) {
  fs::path dossier = nvtest::FreshFolder("ecriture-recente");
  fs::path f = dossier / "config.xcfg";
  const fs::path recent = dossier / "config.xcfg.89ABCDEF.tmp";
  std::ofstream(recent) << "x";
  fs::last_write_time(recent, fs::file_time_type::clock::now() + std::chrono::hours(1));
  const fs::path ancien = dossier / "config.xcfg.01234567.tmp";
  std::ofstream(ancien) << "x";
  fs::last_write_time(ancien, fs::file_time_type::clock::now() - std::chrono::hours(1));
  Ecrire(f, "un");
  EXPECT_TRUE(fs::exists(recent));
  EXPECT_FALSE(fs::exists(ancien));
}

// The state reported is the written file's, even when another process
// replaces the name right after: its identity, size and time differ from the
// newcomer's, so a watcher comparing them sees the change.
TEST(EcritureFichierSure, TheStateReportedIsTheWrittenFiles) {
  const fs::path dossier = nvtest::FreshFolder("etat-ecrit");
  const fs::path cible = dossier / "config.xcfg";
  struct stat ecrit {};
  EcrireFichierAtomique(FromUtf8(cible.string()), "avant", 5, false, &ecrit);
  struct stat apres {};
  ASSERT_EQ(::stat(cible.c_str(), &apres), 0);
  EXPECT_EQ(ecrit.st_ino, apres.st_ino);
  EXPECT_EQ(ecrit.st_size, 5);
  EXPECT_EQ(ecrit.st_mtim.tv_sec, apres.st_mtim.tv_sec);
  EXPECT_EQ(ecrit.st_mtim.tv_nsec, apres.st_mtim.tv_nsec);
  // Another writer's file of the same size put in its place.
  const fs::path autre = dossier / "autre";
  std::ofstream(autre, std::ios::binary) << "apres";
  fs::rename(autre, cible);
  ASSERT_EQ(::stat(cible.c_str(), &apres), 0);
  EXPECT_NE(ecrit.st_ino, apres.st_ino);
}

// Renaming over a file needs only the folder's rights: a file this process
// may not write must be refused all the same, with the system's reason, and
// stay as it was. Run by an unprivileged user in a folder of its own, whom
// permissions bind even when the tests run as root.
TEST(EcritureFichierSure, AFileThisProcessMayNotWriteIsRefusedNotReplaced) {
  const fs::path dossier = nvtest::FreshFolder("ecriture-refusee");
  struct Cas {
    const char* nom;
    mode_t mode;
    bool aRoot;  // left to root (else given to the unprivileged user)
    bool refuse;
  };
  const Cas cas[] = {
      {"lecture-seule.xcfg", 0444, false, true},
      {"d-un-autre.xcfg", 0644, true, true},
      {"sans-droit.xcfg", 0000, false, true},
      {"ecrivable.xcfg", 0644, false, false},
      {"ouvert-a-tous.xcfg", 0666, true, false},
  };
  for (const Cas& c : cas) Ecrire(dossier / c.nom, "ancien");
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  for (const Cas& c : cas) {
    if (c.aRoot) ::chown((dossier / c.nom).c_str(), ::geteuid(), ::getegid());
    ::chmod((dossier / c.nom).c_str(), c.mode);
  }
  // The folder is the unprivileged user's own: only the files' rights refuse.
  ::chmod(dossier.c_str(), 0755);
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              std::string rapport;
              for (const Cas& c : cas) {
                const fs::path f = dossier / c.nom;
                String message = u"(rien)";
                try {
                  Ecrire(f, "nouveau");
                } catch (const EFCreateError& e) {
                  message = e.Message();
                }
                const String attendu = c.refuse ? u"Impossible de créer le fichier \"" + CheminDepuisNatif(f.string()) +
                                                      u"\". Accès refusé."
                                                : String(u"(rien)");
                if (message != attendu) rapport += std::string(c.nom) + " : " + ToUtf8(message) + "\n";
              }
              // Nothing left beside them; the new files were made where allowed.
              for (auto& e : fs::directory_iterator(dossier))
                if (e.path().extension() == ".tmp") rapport += "reste " + e.path().filename().string() + "\n";
              try {
                Ecrire(dossier / "nouveau.xcfg", "neuf");
              } catch (const Exception& e) {
                rapport += "nouveau.xcfg : " + ToUtf8(e.Message()) + "\n";
              }
              return rapport;
            }),
            "");
  for (const Cas& c : cas) {
    EXPECT_EQ(Lire(dossier / c.nom), c.refuse ? "ancien" : "nouveau") << c.nom;
    if (c.refuse) {
      EXPECT_EQ(Mode(dossier / c.nom), c.mode) << c.nom;
    }
  }
  EXPECT_EQ(Lire(dossier / "nouveau.xcfg"), "neuf");
}
