// Processes: real children (this test program started again in a child
// mode), their arguments, exit codes, termination and waits; the machine's
// process list; command-line splitting.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/system/Processes.h"
#include "tests/support/TestSupport.h"

// The child's exit code is its first argument read as a decimal number. A missing or non-numeric
// argument throws, so a caller passes exactly one number, such as "3".
NV_MODE_ENFANT(ProcessusSortir) { return std::stoi(arguments.at(0)); }

// Tests pass 60 seconds, longer than their 20-second waits, so an end seen within such a wait
// comes from the termination and not from the sleep running out.
NV_MODE_ENFANT(ProcessusDormir) {
  std::this_thread::sleep_for(std::chrono::seconds(std::stoi(arguments.at(0))));
  return 0;
}

// Writes its arguments (after the file's name) one a line, and its folder.
NV_MODE_ENFANT(ProcessusArguments) {
  std::ofstream sortie(arguments.at(0));
  // Argument 0 is the output path, so the list starts at 1. The brackets show where each argument
  // ends: one split at a blank would give two bracketed lines.
  for (size_t i = 1; i < arguments.size(); ++i) sortie << "[" << arguments[i] << "]\n";
  char dossier[4096];
  sortie << "dossier=" << (::getcwd(dossier, sizeof dossier) ? dossier : "?") << "\n";
  return 0;
}

namespace {

// `ArgumentsEnfant` answers the whole command line, program first. Element 0 becomes `program` and
// the rest stay separate arguments, never joined into one string. The folder is left at its
// default for the caller to set before the start.
ProcessStart DepartEnfant(const std::string& mode, const std::vector<std::string>& arguments) {
  ProcessStart depart;
  const std::vector<std::string> ligne = nvtest::ArgumentsEnfant(mode, arguments);
  depart.program = FromUtf8(ligne[0]);
  for (size_t i = 1; i < ligne.size(); ++i) depart.arguments.push_back(FromUtf8(ligne[i]));
  return depart;
}

// A file that cannot be opened reads as an empty string, so a child that wrote nothing shows up as
// a failed comparison.
std::string Lire(const std::filesystem::path& chemin) {
  std::ifstream f(chemin);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(Processus, UnEnfantRendSonCodeDeSortieEtSignaleSaFin) {
  DWORD id = 0;
  HANDLE h = CreateProcess(DepartEnfant("ProcessusSortir", {"3"}), &id);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetProcessId(h), id);
  ASSERT_EQ(WaitForSingleObject(h, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, 3u);
  // Signalled for good: a second wait returns at once.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(h));
}

TEST(Processus, ChaqueArgumentArriveEntierEtLeDossierEstCeluiDonne) {
  const auto dossier = nvtest::FreshFolder("processus arguments");
  const auto fichier = dossier / "args.txt";
  // The child gets blanks, literal quotes and shell syntax: had a shell handled the line, `$HOME`
  // would be expanded and `id` run. The folder's own name holds a blank too.
  ProcessStart depart =
      DepartEnfant("ProcessusArguments", {fichier.string(), "un argument avec blancs", "\"guillemets\"", "$HOME;`id`"});
  depart.directory = FromUtf8(dossier.string());
  HANDLE h = CreateProcess(depart);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(WaitForSingleObject(h, 20000), WAIT_OBJECT_0);
  CloseHandle(h);
  EXPECT_EQ(Lire(fichier), "[un argument avec blancs]\n[\"guillemets\"]\n[$HOME;`id`]\ndossier=" + dossier.string() +
                               "\n");
}

TEST(Processus, TerminerDonneLeCodeChoisiEtLaFinSeVoit) {
  HANDLE h = CreateProcess(DepartEnfant("ProcessusDormir", {"60"}));
  ASSERT_NE(h, 0u);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // The short wait must time out while the child sleeps, which shows that the later success is due
  // to the termination.
  EXPECT_EQ(WaitForSingleObject(h, 50), WAIT_TIMEOUT);
  // The machine's list holds it, with its program's path.
  const std::vector<DWORD> ids = EnumProcesses();
  EXPECT_NE(std::find(ids.begin(), ids.end(), GetProcessId(h)), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), GetCurrentProcessId()), ids.end());
  String chemin;
  ASSERT_TRUE(QueryFullProcessImageName(GetProcessId(h), chemin));
  EXPECT_EQ(ToUtf8(chemin), nvtest::CheminProgrammeEssai());
  EXPECT_EQ(ToUtf8(CurrentProcessImageName()), nvtest::CheminProgrammeEssai());

  // A Linux wait status keeps eight bits of an exit code, and 1460 would come back as 180 (1460 -
  // 5 * 256). Reading 1460 below shows that the chosen code is kept whole.
  ASSERT_TRUE(TerminateProcess(h, 1460));
  ASSERT_EQ(WaitForSingleObject(h, 20000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(h, &code));
  EXPECT_EQ(code, 1460u);
  CloseHandle(h);
}

TEST(Processus, UnProcessusOuvertParSonIdentifiantSeTermineEtSAttend) {
  DWORD id = 0;
  HANDLE enfant = CreateProcess(DepartEnfant("ProcessusDormir", {"60"}), &id);
  ASSERT_NE(enfant, 0u);
  HANDLE ouvert = OpenProcess(id);
  ASSERT_NE(ouvert, 0u);
  EXPECT_EQ(WaitForSingleObject(ouvert, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(TerminateProcess(ouvert, 7));
  // Termination goes through the handle opened by id, yet the creator's handle must be signalled
  // as well: both follow the same process.
  EXPECT_EQ(WaitForSingleObject(enfant, 20000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ouvert, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(ouvert, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(ouvert);
  CloseHandle(enfant);
  // Gone: no handle can be opened on it any more.
  EXPECT_EQ(OpenProcess(id), 0u);
  // An id without a process answers this code, unlike a living process of another user, which
  // answers ERROR_ACCESS_DENIED in the next test.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Processus, LesProcessusDUnAutreUtilisateurNeSOuvrentPas) {
  // Taken before the helper changes process: asked inside the lambda, it would be the unprivileged
  // process's own id.
  const DWORD parent = GetCurrentProcessId();
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([parent]() -> std::string {
              if (OpenProcess(parent) != 0) return "ouvert";
              if (GetLastError() != ERROR_ACCESS_DENIED) return "erreur " + std::to_string(GetLastError());
              String chemin;
              if (QueryFullProcessImageName(parent, chemin)) return "chemin lu";
              return "";
            }),
            "");
}

TEST(Processus, UnProgrammeAbsentEstSignale) {
  ProcessStart depart;
  depart.program = u"/nulle/part/programme";
  EXPECT_EQ(CreateProcess(depart), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Same answer for a bare name as for an absolute path: the failure comes from `CreateProcess`
  // itself, not from a child that starts and then exits.
  depart.program = u"programme-introuvable-nv";
  EXPECT_EQ(CreateProcess(depart), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The program exists this time, so the missing start folder alone causes the failure.
  depart = DepartEnfant("ProcessusSortir", {"0"});
  depart.directory = u"/nulle/part";
  EXPECT_EQ(CreateProcess(depart), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Processus, UneLigneDeCommandeSeDecoupeCommeLeRuntimeDeWindows) {
  struct Cas {
    const char16_t* ligne;
    std::vector<String> attendu;
  };
  // Backslashes count only before a quote: `a\\b` keeps both, while in `"c\\"` the pair gives one
  // backslash and the quote closes. `\"` is a literal quote, and so is a doubled quote inside
  // quotes. An empty line gives no argument, but `""` gives one empty argument.
  const Cas cas[] = {
      {u"", {}},
      {u"  a  b\tc ", {u"a", u"b", u"c"}},
      {u"\"C:\\A B\\s.exe\" -Serveur \"X Y\" -svc", {u"C:\\A B\\s.exe", u"-Serveur", u"X Y", u"-svc"}},
      {u"a\\\\b \"c\\\\\" d", {u"a\\\\b", u"c\\", u"d"}},
      {u"\"a\\\"b\" x", {u"a\"b", u"x"}},
      {u"\"un \"\"deux\"\" trois\"", {u"un \"deux\" trois"}},
      {u"\"\"", {u""}},
      {u"a\"b c\"d e", {u"ab cd", u"e"}},
  };
  for (const Cas& c : cas) EXPECT_EQ(CommandLineToArgv(c.ligne), c.attendu) << ToUtf8(c.ligne);
}
