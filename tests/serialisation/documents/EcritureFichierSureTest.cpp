#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
