/*
 * Checks how paths are joined, split, completed, compared and turned into native Linux form,
 * mostly on text alone and without touching the disk. Windows and Linux spellings run through the
 * same functions, so the tables fix which separator wins and which part restarts a path. The
 * remaining tests use the environment, the running executable and fresh folders to check
 * existence, variable substitution and the places where a program finds its own files. Values that
 * depend on the machine are computed when the test runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/system/NVPath.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Read at run time so that the full forms can be checked from whichever folder the tests are
// started in.
String Cwd() {
  char buf[4096];
  return FromUtf8(getcwd(buf, sizeof buf));
}

}  // namespace

TEST(NVPath, CombineFollowsDrivesAndSeparators) {
  struct Case {
    std::vector<String> parts;
    const char16_t* expected;
  };
  // A missing separator is added as a backslash unless the path so far uses "/". In the last case
  // "a/b" therefore takes "/" before "c\", and that part's own backslash then serves before "d",
  // giving a/b/c\d. A part that has a drive or a root discards everything before it.
  const Case cases[] = {
      {{u"C:\\a", u"b", u"d:\\x", u"y"}, u"d:\\x\\y"},  // a drive restarts the path
      {{u"a\\", u"b", u"c"}, u"a\\b\\c"},               // no doubled separator
      {{}, u""},
      {{u"a", u"", u"b"}, u"a\\b"},                      // empty parts skipped
      {{u"", u"", u""}, u""},
      {{u"\\\\srv\\partage", u"dossier", u"f.txt"}, u"\\\\srv\\partage\\dossier\\f.txt"},
      {{u"C:\\a", u"\\\\srv\\p", u"x"}, u"\\\\srv\\p\\x"},  // a UNC root is a drive
      {{u"C:", u"x"}, u"C:\\x"},
      // Linux paths: "/" accepted, and kept when the path speaks it.
      {{u"/home/u", u"docs", u"f.txt"}, u"/home/u/docs/f.txt"},
      {{u"/home/u/", u"f.txt"}, u"/home/u/f.txt"},
      {{u"C:\\a", u"/etc", u"x"}, u"/etc/x"},           // a rooted part starts over
      {{u"a/b", u"c\\", u"d"}, u"a/b/c\\d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TPath::Combine(c.parts), c.expected);
  }
  EXPECT_EQ(TPath::Combine({u"a", u"b"}), u"a\\b");
}

TEST(NVPath, CombineRefusesForbiddenCharacters) {
  // The null character is built with a length because a literal would end at it and give an empty
  // part, which is not checked. Character 31 is the last control character before the space.
  for (String bad : {String(u"a\tb"), String(u"x|y"), String(u"\"q\""), String(u"<"), String(u">"), String(1, u'\0'),
                     String(1, char16_t(31))}) {
    try {
      TPath::Combine({u"C:\\ok", StringView(bad)});
      // Reached only when no exception was thrown, which would otherwise let the case pass
      // silently.
      ADD_FAILURE() << "accepted " << ToUtf8(bad);
    } catch (const EArgumentException& e) {
      // The message quotes the offending part alone, not the whole path.
      EXPECT_EQ(e.Message(), bad + u" contient des caractères interdits.");
    }
  }
  // The check covers parts before a later drive, and empty parts are not checked.
  EXPECT_THROW(TPath::Combine({u"a|b", u"D:\\x"}), EArgumentException);
  EXPECT_NO_THROW(TPath::Combine({u"", u"D:\\x", u"é ok"}));
}

TEST(NVPath, MakeAndTheFullForm) {
  EXPECT_EQ(TPath::Make(u"", u"f.txt"), u"f.txt");
  EXPECT_EQ(TPath::Make(u"C:\\data", u"D:\\x.txt"), u"D:\\x.txt");
  EXPECT_EQ(TPath::Make(u"C:\\data", u"x.txt"), u"C:\\data\\x.txt");
  EXPECT_EQ(TPath::Make(u"C:\\data\\", u"x.txt"), u"C:\\data\\x.txt");
  EXPECT_EQ(TPath::Make(u"/var/lib", u"x.txt"), u"/var/lib/x.txt");
  EXPECT_EQ(TPath::Make(u"/var/lib", u"/etc/x"), u"/etc/x");
  // The third argument asks for the full form: a relative path is placed under the current folder
  // and its separators become "/".
  EXPECT_EQ(TPath::Make(u"", u"f.txt", true), Cwd() + u"/f.txt");
  // The "." disappears and ".." cancels b, which leaves a/f.txt under the current folder.
  EXPECT_EQ(TPath::Make(u"a\\.\\b", u"..\\f.txt", true), Cwd() + u"/a/f.txt");
  // Three ".." for two folders: the extra one stops at the drive root instead of removing the
  // drive.
  EXPECT_EQ(TPath::Make(u"C:\\x\\y", u"..\\..\\..\\f.txt", true), u"C:\\f.txt");
  // A trailing separator survives the full form, so a folder still reads as a folder.
  EXPECT_EQ(TPath::Make(u"/a/b/", u"./c/", true), u"/a/b/c/");
  EXPECT_EQ(CheminComplet(u"/"), u"/");
}

TEST(NVPath, GrammarAndLinuxForms) {
  EXPECT_EQ(ExtraireLecteur(u"C:\\a\\b"), u"C:");
  EXPECT_EQ(ExtraireLecteur(u"\\\\srv\\partage\\d\\f"), u"\\\\srv\\partage");
  // A server without a share is taken whole as the drive.
  EXPECT_EQ(ExtraireLecteur(u"\\\\srv"), u"\\\\srv");
  EXPECT_EQ(ExtraireLecteur(u"/home/u"), u"");
  EXPECT_EQ(ExtraireDossier(u"/home/u/f.txt"), u"/home/u/");
  // The colon ends the folder part when no separator follows it.
  EXPECT_EQ(ExtraireDossier(u"C:f.txt"), u"C:");
  EXPECT_EQ(ExtraireNomFichier(u"a\\b/c.txt"), u"c.txt");

  std::string n;
  DWORD e = 0;
  EXPECT_TRUE(EssayerCheminNatif(u"a\\b/c", n, &e));
  EXPECT_EQ(n, "a/b/c");
  EXPECT_TRUE(EssayerCheminNatif(u"/tmp/é", n, &e));
  EXPECT_EQ(n, "/tmp/é");
  // Drive letters and network names have no Linux form, and each is refused with its own error
  // code. CheminNatif signals the same kind of refusal with an empty result.
  EXPECT_FALSE(EssayerCheminNatif(u"C:\\Windows", n, &e));
  EXPECT_EQ(e, ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(EssayerCheminNatif(u"\\\\srv\\p", n, &e));
  EXPECT_EQ(e, ERROR_BAD_NETPATH);
  EXPECT_EQ(CheminNatif(u"D:\\x"), "");
}

TEST(NVPath, ExistsOnRealFiles) {
  fs::path f = nvtest::FreshFolder("existe");
  std::ofstream(f / "fichier.txt") << "x";
  String dossier = CheminDepuisNatif(f.string());
  EXPECT_TRUE(TPath::Exists(dossier));
  EXPECT_TRUE(TPath::Exists(TPath::Make(dossier, u"fichier.txt")));
  EXPECT_TRUE(TPath::Exists(dossier + u"\\fichier.txt"));  // either separator
  EXPECT_FALSE(TPath::Exists(TPath::Make(dossier, u"absent.txt")));
  EXPECT_FALSE(TPath::Exists(u""));
  EXPECT_FALSE(TPath::Exists(u"C:\\"));
}

TEST(NVPath, CommonFolder) {
  // Names are compared without regard to case, and the result keeps the spelling of the first
  // path.
  EXPECT_EQ(TPath::RepertoireCommun(u"C:\\A\\b.txt", u"c:\\a\\c.txt"), u"C:\\A\\");
  EXPECT_EQ(TPath::RepertoireCommun(u"C:\\x", u"D:\\x"), u"");
  // Accented letters also match across case. Both paths are equal in full, so the last name counts
  // as a common folder and receives a separator.
  EXPECT_EQ(TPath::RepertoireCommun(u"C:\\data\\Été", u"c:\\DATA\\ÉTÉ"), u"C:\\data\\Été\\");
  // The texts agree up to "ab", but the result is cut back to the last complete folder.
  EXPECT_EQ(TPath::RepertoireCommun(u"C:\\data\\abc", u"C:\\data\\abd"), u"C:\\data\\");
  EXPECT_EQ(TPath::RepertoireCommun(u"/home/u/a", u"/home/u/b"), u"/home/u/");
  EXPECT_EQ(TPath::RepertoireCommun(u"abc", u"abd"), u"");
}

TEST(NVPath, EnvironmentVariables) {
  setenv("NV_TEST_DOSSIER", "/srv/données", 1);
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%NV_TEST_DOSSIER%\\x"), u"/srv/données\\x");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%nv_test_dossier%"), u"/srv/données");  // any case
  // An unknown name stays as written with its percent signs, and the search goes on to the next
  // variable. The replaced value keeps its slash beside the original backslash.
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%NV_ABSENTE%\\%NV_TEST_DOSSIER%"), u"%NV_ABSENTE%\\/srv/données");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"100%"), u"100%");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"a%%b"), u"a%%b");
  unsetenv("NV_TEST_DOSSIER");
}

TEST(NVPath, FoldersOfTheProgram) {
  struct Case {
    const char16_t* folder;
    const char16_t* nom;
    const char16_t* plateforme;
    const char16_t* configuration;
  };
  // The expected layout is bin, then configuration, then platform. The comparison with bin ignores
  // case while Nom keeps the original spelling, and WIN64 is reported as win64. If a level is
  // missing, as in bin\win64, the whole folder becomes Nom and the other two stay empty.
  const Case cases[] = {
      {u"X:\\bin\\Release\\win64\\", u"X:\\bin\\", u"win64", u"Release"},
      {u"X:\\bin\\Debug\\WIN64\\", u"X:\\bin\\", u"win64", u"Debug"},
      {u"/opt/p/BIN/Debug/win64/", u"/opt/p/BIN/", u"win64", u"Debug"},
      {u"X:\\Programmes\\Norvane\\", u"X:\\Programmes\\Norvane\\", u"", u""},
      {u"X:\\out\\Release\\win64\\", u"X:\\out\\Release\\win64\\", u"", u""},  // not under bin
      {u"X:\\bin\\win64\\", u"X:\\bin\\win64\\", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.folder));
    TypeNomEtPlateformeDossierBin r;
    r.InitDepuisDossier(c.folder);
    EXPECT_EQ(r.Nom, c.nom);
    EXPECT_EQ(r.Plateforme, c.plateforme);
    EXPECT_EQ(r.Configuration, c.configuration);
  }

  // The running test program: its own folder, kept once computed.
  String exe = FromUtf8(fs::read_symlink("/proc/self/exe").parent_path().string()) + u"/";
  EXPECT_EQ(RepertoireModule(), exe);
  EXPECT_EQ(RepertoireModule(false), exe);
  // Equal addresses show that the stored object is returned and not a new one.
  EXPECT_EQ(&NomEtPlateformeDossierBin(true), &NomEtPlateformeDossierBin(true));
  EXPECT_EQ(CheminDansDossierBin(u"icu"), exe + u"icu/");
  TypeNomEtPlateformeDossierBin rempli;
  // A name that is already set makes Init keep it instead of computing the program's folder.
  rempli.Nom = u"/deja/";
  rempli.Init(true);
  EXPECT_EQ(rempli.Nom, u"/deja/");

  const char* tmp = getenv("TMPDIR");
  // TMPDIR is used only if it is an absolute path; otherwise /tmp applies. Either way the text is
  // not empty, which the call to back() below requires.
  String attendu = tmp && tmp[0] == '/' ? FromUtf8(tmp) : String(u"/tmp");
  if (attendu.back() != u'/') attendu += u'/';
  EXPECT_EQ(RepertoireTemporaire(), attendu);
}

// A program's data file: beside the program (a build folder), else in the
// data folder of its installation, "../share/<program>/" from the program's
// folder (a package unpacked under any root); beside it when neither holds it.
TEST(NVPath, UnFichierDeDonneesDuProgrammeACoteOuDansLesDonneesDeSonInstallation) {
  const std::filesystem::path racine = nvtest::FreshFolder("installation");
  std::filesystem::create_directories(racine / "usr" / "bin");
  std::filesystem::create_directories(racine / "usr" / "share" / "norvane-console");
  // The program file itself is never created: the search works from its path alone.
  const String programme = FromUtf8((racine / "usr" / "bin" / "norvane-console").string());
  const std::filesystem::path aCote = racine / "usr" / "bin" / "norvane-console.nvres";
  const std::filesystem::path installe = racine / "usr" / "share" / "norvane-console" / "norvane-console.nvres";
  struct Cas {
    bool aCote, installe;
    std::filesystem::path attendu;
  };
  // The four combinations give the priority: beside the program wins when both files exist, and
  // that same path is returned when neither does.
  for (const Cas& c : {Cas{false, false, aCote}, Cas{false, true, installe}, Cas{true, true, aCote},
                       Cas{true, false, aCote}}) {
    SCOPED_TRACE(std::to_string(c.aCote) + " " + std::to_string(c.installe));
    // Both files are removed first so that no case inherits those of the previous one; removing a
    // missing file is not an error.
    std::filesystem::remove(aCote);
    std::filesystem::remove(installe);
    if (c.aCote) std::ofstream(aCote) << "a";
    if (c.installe) std::ofstream(installe) << "i";
    EXPECT_EQ(FichierDonneesProgramme(programme, u"norvane-console.nvres"), FromUtf8(c.attendu.string()));
  }
  // A program with an extension has its data folder by its name without it.
  std::filesystem::create_directories(racine / "usr" / "share" / "outil");
  std::ofstream(racine / "usr" / "share" / "outil" / "outil.distrib") << "x";
  // outil.bin looks in share/outil, and no copy lies beside it, so the result can only come from
  // the name without its extension.
  EXPECT_EQ(FichierDonneesProgramme(FromUtf8((racine / "usr" / "bin" / "outil.bin").string()), u"outil.distrib"),
            FromUtf8((racine / "usr" / "share" / "outil" / "outil.distrib").string()));
}
