// Settings files: loading, damaged files set aside, sections, dated copies, the
// shared lock and the detection of changes made by another process (with real
// processes).
#include "application/settings/PersistanceParametresApplicatif.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "communication/security/Hachage.h"
#include "foundation/texts/Horloges.h"
#include "platform/locale/Locale.h"
#include "platform/core/WinError.h"
#include "platform/system/SettingsRoot.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the byte order mark and the CRLF line ends as they are on disk. A file that
// can't be opened gives an empty string, so a search in it finds nothing.
std::string Lire(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Truncates and writes in place, with no byte order mark added. The stream closes on return, so
// the next open sees the whole content.
void Ecrire(const fs::path& p, const std::string& contenu) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << contenu;
}

// The folder is wiped first, so leftovers of an earlier run, or of the previous turn of a loop,
// can't satisfy a check. Two tests must not share a name.
fs::path DossierEssai(const char* nom) {
  fs::path d = SettingsRoot() / "essais" / nom;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Opening also loads the file, so tests check for damage right after this call. The version given
// here is the one a written file carries when it is read again.
RefPtr<TPersistanceParametresApplicatif> Ouvrir(const fs::path& p) {
  return New<TPersistanceParametresApplicatif>(FromUtf8(p.string()), u"2024.0.5.0");
}

// Handler that counts its calls and keeps the flag of the last one, which tells a change met
// during a write from one found by a check.
class TTraitementEssai : public TAvecInterfaces<TObjetInterfacable, ITraitementModifExternePersistanceApplicatif> {
 public:
  TTraitementEssai() : TAvecInterfaces(true) {}
  void SurModificationExterne(IPersistanceParametresApplicatifPartages*, bool AEcritureEnCours) override {
    ++Appels;
    DerniereEcritureEnCours = AEcritureEnCours;
  }
  int Appels = 0;
  bool DerniereEcritureEnCours = false;
};

// Runs this program's test `nom` in a new process sharing this settings root;
// answers its exit status.
int LancerProcessusEssai(const char* nom, const fs::path& fichier) {
  pid_t pid = fork();
  if (pid == 0) {
    // Set after the fork, so these variables reach the new program without touching the
    // environment of the running tests.
    setenv("NV_ESSAI_RACINE", SettingsRoot().c_str(), 1);
    setenv("NV_ESSAI_FICHIER", fichier.c_str(), 1);
    std::string filtre = std::string("--gtest_filter=ProcessusEssai.") + nom;
    // The child runs this same executable again from its start, so it shares no object or lock
    // state in memory with the parent. The test is disabled for ordinary runs, hence the extra
    // flag.
    execl("/proc/self/exe", "essai", filtre.c_str(), "--gtest_also_run_disabled_tests", (char*)nullptr);
    // Reached when execl fails. _exit skips the exit handlers and the buffered output copied from
    // the parent, and 127 makes the caller's comparison with 0 fail.
    _exit(127);
  }
  int statut = 0;
  waitpid(pid, &statut, 0);
  // A child ended by a signal has no exit status; -1 keeps it from passing for a success.
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

}  // namespace

// ---- The other process's side (run only through LancerProcessusEssai)
TEST(ProcessusEssai, DISABLED_AjouteUneSection) {
  const char* racine = std::getenv("NV_ESSAI_RACINE");
  const char* fichier = std::getenv("NV_ESSAI_FICHIER");
  ASSERT_TRUE(racine && fichier);
  // Must come before Ouvrir, so that the file is opened under the parent's settings root, with the
  // same lock.
  setenv("NORVANE_ROOT", racine, 1);
  auto p = Ouvrir(fichier);
  p->AjouterNoeud(u"AutreProcessus", 2, true);
  ASSERT_TRUE(p->EcrireFichier());
}

TEST(PersistanceParametresApplicatif, FichierAbsentDonneUnDocumentVideSansRienEcrire) {
  fs::path d = DossierEssai("absent");
  auto p = Ouvrir(d / "config.xcfg");
  EXPECT_FALSE(fs::exists(d / "config.xcfg"));
  EXPECT_FALSE(p->GetCorrompu());
  // The text in memory has no byte order mark; the file written further down starts with one.
  EXPECT_EQ(p->GetDocument().Xml(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT/>\r\n");
  // The version stays empty until a write: reading the file again then gives 2024.0.5.0, the value
  // passed by Ouvrir.
  EXPECT_TRUE(p->GetVersion().Numeros.empty());
  ASSERT_TRUE(p->EcrireFichier());
  ASSERT_TRUE(fs::exists(d / "config.xcfg"));
  auto relu = Ouvrir(d / "config.xcfg");
  EXPECT_EQ(relu->GetVersion(), TypeVersion::Create({2024, 0, 5, 0}));
  EXPECT_EQ(Lire(d / "config.xcfg").substr(0, 3), "\xEF\xBB\xBF");
}

// The root's name is accepted in any of the cases tried (root, Root, ROOT). Another name is damage
// even in well-formed XML, and so is an empty file, unlike an absent one.
TEST(PersistanceParametresApplicatif, RacinesAccepteesEtFichiersEndommages) {
  struct Cas {
    const char* contenu;
    bool endommage;
    const char* note;
  } cas[] = {
      {"<?xml version=\"1.0\"?><root VERSION=\"1.2\"><A/></root>", false, ""},
      {"<Root><A/></Root>", false, ""},
      {"<Options><A/></Options>", true, "root invalide"},
      {"<ROOT><A></ROOT>", true, "Erreur lecture fichier XML"},
      {"", true, "Erreur lecture fichier XML"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.contenu);
    fs::path d = DossierEssai("racines");
    Ecrire(d / "config.xcfg", c.contenu);
    auto p = Ouvrir(d / "config.xcfg");
    EXPECT_EQ(p->GetCorrompu(), c.endommage);
    EXPECT_EQ(fs::exists(d / "config.corrompu.xcfg"), c.endommage);
    EXPECT_EQ(fs::exists(d / "config.xcfg"), !c.endommage);
    TDomNoeud section;
    // Starts at true so that the check below proves the call sets it, even when the section isn't
    // found.
    bool modele = true;
    int32_t version = 0;
    EXPECT_EQ(p->AtteindreNoeud(u"A", section, modele, version), !c.endommage);
    EXPECT_FALSE(modele);
    if (c.endommage) {
      EXPECT_EQ(Lire(d / "config.corrompu.xcfg"), c.contenu);
      // The reason for the damage goes to a text file beside the set-aside copy, after a byte
      // order mark.
      EXPECT_EQ(Lire(d / "config.corrompu.xcfg.txt"), std::string("\xEF\xBB\xBF") + c.note);
      EXPECT_EQ(p->GetNodeRoot().Nom(), u"ROOT");
      EXPECT_TRUE(p->GetNodeRoot().Enfants().empty());
      // Nothing is written back by itself; the damage stays known until cleared.
      EXPECT_FALSE(fs::exists(d / "config.xcfg"));
      // config.xcfg no longer exists here, so a new object can know of the damage only from the
      // set-aside copy. Clearing deletes that copy and leaves the note.
      auto relu = Ouvrir(d / "config.xcfg");
      EXPECT_TRUE(relu->GetCorrompu());
      relu->EffacerCorruption();
      EXPECT_FALSE(relu->GetCorrompu());
      EXPECT_FALSE(fs::exists(d / "config.corrompu.xcfg"));
      EXPECT_TRUE(fs::exists(d / "config.corrompu.xcfg.txt"));
    }
  }
}

TEST(PersistanceParametresApplicatif, UnSecondFichierEndommageRemplaceLePremier) {
  fs::path d = DossierEssai("deuxfois");
  Ecrire(d / "config.xcfg", "<Options/>");
  // The object is dropped at once; opening is enough to set the file aside. The second opening
  // must replace both the copy and its note, "root invalide" giving way to the reading error.
  Ouvrir(d / "config.xcfg");
  Ecrire(d / "config.xcfg", "pas du XML");
  Ouvrir(d / "config.xcfg");
  EXPECT_EQ(Lire(d / "config.corrompu.xcfg"), "pas du XML");
  EXPECT_EQ(Lire(d / "config.corrompu.xcfg.txt"), "\xEF\xBB\xBF" "Erreur lecture fichier XML");
}

TEST(PersistanceParametresApplicatif, SectionsEtLeursVersions) {
  fs::path d = DossierEssai("sections");
  Ecrire(d / "config.xcfg",
         "<ROOT><SansVersion><x/></SansVersion><Texte VERSION=\"abc\"/><Quatre VERSION=\"4\"><y/></Quatre></ROOT>");
  auto p = Ouvrir(d / "config.xcfg");
  struct Cas {
    const char16_t* nom;
    bool trouve;
    int32_t version;
  } cas[] = {{u"SansVersion", true, 1}, {u"Texte", true, 1}, {u"Quatre", true, 4}, {u"Quatre/y", true, 1},
             {u"Absente", false, 1}};
  // A missing or non-numeric VERSION counts as 1, and an absent section also reports 1, although
  // the variable starts at 0. "Quatre/y" shows that a path reaches a nested node, which doesn't
  // inherit its parent's 4.
  for (const Cas& c : cas) {
    TDomNoeud n;
    bool modele = true;
    int32_t version = 0;
    EXPECT_EQ(p->AtteindreNoeud(c.nom, n, modele, version), c.trouve) << ToUtf8(c.nom);
    EXPECT_EQ(version, c.version) << ToUtf8(c.nom);
    EXPECT_EQ(static_cast<bool>(n), c.trouve);
  }
  TDomNoeud avant;
  bool modele;
  int32_t version;
  ASSERT_TRUE(p->AtteindreNoeud(u"Quatre", avant, modele, version));
  // Without recreation the existing node itself comes back, its child kept.
  EXPECT_EQ(p->AjouterNoeud(u"Quatre", 0, false), avant);
  EXPECT_EQ(avant.Enfants().size(), 1u);
  // With recreation a new, empty node takes the place of the old one. The count of 1 below shows
  // that no second "Quatre" is left beside it.
  TDomNoeud recree = p->AjouterNoeud(u"Quatre", 3, true);
  EXPECT_NE(recree, avant);
  EXPECT_TRUE(recree.Enfants().empty());
  EXPECT_EQ(recree.Attribut(u"VERSION"), u"3");
  EXPECT_EQ(p->GetNodeRoot().SelectionnerNoeuds(u"Quatre").size(), 1u);
  // A version on a section that already existed.
  EXPECT_EQ(p->AjouterNoeud(u"SansVersion", 7, false).Attribut(u"VERSION"), u"7");
  EXPECT_EQ(p->AjouterNoeud(u"Nouvelle", 0, false).Parent(), p->GetNodeRoot());
}

TEST(PersistanceParametresApplicatif, VersionIllisibleEstUneErreurDeConversion) {
  fs::path d = DossierEssai("version");
  Ecrire(d / "config.xcfg", "<ROOT VERSION=\"15.x\"/>");
  auto p = Ouvrir(d / "config.xcfg");
  // Opening accepts the file; the conversion fails when the version is asked for. A section's
  // unreadable version falls back to 1 instead.
  EXPECT_THROW(p->GetVersion(), EConvertError);
}

TEST(PersistanceParametresApplicatif, CopiesDatees) {
  // Day 45356 plus 847.5 minutes out of 1440. The name stops at the minute, so the 30 seconds
  // vanish, and they keep floating-point rounding away from the edge of a minute.
  const TDateTime date = 45356.0 + (14 * 60 + 7 + 0.5) / 1440.0;  // 5 March 2024, 14:07:30
  EXPECT_EQ(NomFichierCopieDatee(u"/a/b/config.xcfg", date), u"/a/b/config_2024_03_05_14_07.xcfg");
  EXPECT_EQ(NomFichierCorrompu(u"/a/b/config.xcfg"), u"/a/b/config.corrompu.xcfg");

  fs::path d = DossierEssai("datees");
  Ecrire(d / "config.xcfg", "<ROOT><Premier/></ROOT>");
  auto p = Ouvrir(d / "config.xcfg");
  // The copy is taken from the file on disk before the document is emptied, so it holds "Premier".
  p->ReInitialiserDocument(true);
  p->AjouterNoeud(u"Second", 1, false);
  ASSERT_TRUE(p->EcrireFichier());
  p->ReInitialiserDocument(true);
  // Both resets may straddle a minute: then two copies, the older holding "Premier".
  std::vector<fs::path> copies;
  for (const auto& e : fs::directory_iterator(d))
    if (e.path().filename().string().starts_with("config_")) copies.push_back(e.path());
  ASSERT_FALSE(copies.empty());
  // The date fields run from year to minute with leading zeros, so alphabetical order is date
  // order and the first copy is the oldest.
  std::sort(copies.begin(), copies.end());
  EXPECT_NE(Lire(copies.front()).find("Premier"), std::string::npos);
  EXPECT_TRUE(p->GetNodeRoot().Enfants().empty());
  // Holds whether the reset leaves no file or an empty document, since Lire gives an empty string
  // for an absent file.
  EXPECT_EQ(Lire(d / "config.xcfg").find("Second"), std::string::npos);
}

// Paths that differ by case alone share one lock name, even where the file system would treat them
// as two files.
TEST(PersistanceParametresApplicatif, UnVerrouParCheminQuelleQueSoitLaCasse) {
  fs::path d = DossierEssai("verrou");
  auto a = Ouvrir(d / "Config.XCFG");
  auto b = Ouvrir(d / "config.xcfg");
  EXPECT_EQ(a->NomMutex(), b->NomMutex());
  const String nom = a->NomMutex();
  // "Global\" is 7 characters, and the 16 bytes of an MD5 make 32 hexadecimal digits, in capitals
  // as checked below.
  ASSERT_EQ(nom.size(), 7u + 32u);
  EXPECT_TRUE(nom.starts_with(u"Global\\"));
  for (char16_t c : nom.substr(7)) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
  EXPECT_NE(Ouvrir(d / "autre.xcfg")->NomMutex(), nom);
  // Other processes derive the same name: the MD5 of the lower-case path's
  // UTF-8 bytes, as the crypto library computes it, accented capitals included.
  for (const char16_t* chemin : {u"/a/b/Config.XCFG", u"/données/ÉTÉ/Lycée.xcfg", u""}) {
    // Lowering must follow the locale rules: with ASCII rules alone, É and é would give different
    // bytes and so two locks for one path.
    const std::string octets = ToUtf8(LowerCaseLocale(chemin));
    EXPECT_EQ(NomMutexParametresApplicatif(chemin),
              u"Global\\" + EmpreinteMD5EnTexte(HacherMD5Octets(TBytes(octets.begin(), octets.end()))))
        << ToUtf8(chemin);
  }
  EXPECT_EQ(NomMutexParametresApplicatif(u"/données/ÉTÉ/Lycée.xcfg"), NomMutexParametresApplicatif(u"/DONNÉES/été/lycée.XCFG"));
}

TEST(PersistanceParametresApplicatif, LeVerrouNestOuvertQuAuxUtilisateursDuProduit) {
  fs::path d = DossierEssai("droits");
  // Without the product's group: the owner alone.
  setenv("NORVANE_GROUP", "groupe-absent-de-ce-systeme", 1);
  auto p = Ouvrir(d / "seul.xcfg");
  // The prefix "Global\" becomes a folder, so its 7 characters are cut from the file name.
  fs::path verrou = SettingsAreaFolder(SettingsArea::Locks) / "mutex" / "Global" /
                    (ToUtf8(p->NomMutex().substr(7)) + ".lock");
  struct stat st {};
  ASSERT_EQ(stat(verrou.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // With the group (here the process's own, the one a test may give): the group too.
  const group* g = getgrgid(getegid());
  ASSERT_NE(g, nullptr);
  setenv("NORVANE_GROUP", g->gr_name, 1);
  // A different settings file gives a different lock name, so the lock files are created under the
  // new group instead of being found with the owner's rights alone.
  auto q = Ouvrir(d / "groupe.xcfg");
  // Both files of the lock, the group looked up once for them.
  for (const char* extension : {".lock", ".presence"}) {
    verrou = SettingsAreaFolder(SettingsArea::Locks) / "mutex" / "Global" /
             (ToUtf8(q->NomMutex().substr(7)) + extension);
    ASSERT_EQ(stat(verrou.c_str(), &st), 0) << extension;
    EXPECT_EQ(st.st_mode & 0777, 0660u) << extension;
    EXPECT_EQ(st.st_gid, getegid()) << extension;
  }
  // The environment belongs to the whole test program; left set, the group would apply to the
  // locks of later tests.
  unsetenv("NORVANE_GROUP");
}

TEST(PersistanceParametresApplicatif, EcritureParNouveauFichierRenommeEnPlace) {
  fs::path d = DossierEssai("atomique");
  Ecrire(d / "config.xcfg", "<ROOT><Ancien/></ROOT>");
  // A second name on the old file: an in-place rewrite would change it too.
  fs::create_hard_link(d / "config.xcfg", d / "temoin");
  auto p = Ouvrir(d / "config.xcfg");
  p->AjouterNoeud(u"Nouveau", 1, false);
  ASSERT_TRUE(p->EcrireFichier());
  // The hard link still leads to the old content, so the write put a new file under the name
  // rather than changing the old one.
  EXPECT_EQ(Lire(d / "temoin"), "<ROOT><Ancien/></ROOT>");
  EXPECT_NE(Lire(d / "config.xcfg").find("Nouveau"), std::string::npos);
  size_t fichiers = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(d)) ++fichiers;
  EXPECT_EQ(fichiers, 2u);  // no temporary file left beside
}

// A settings file its user may not write, in a folder that user may write:
// the write answers false with the system's reason as the last error, and the
// file stays as it was (a rename would have replaced it). Run by an
// unprivileged user, whom permissions bind even when the tests run as root.
TEST(PersistanceParametresApplicatif, UnFichierEnLectureSeuleNEstPasRemplace) {
  fs::path d = DossierEssai("lecture-seule");
  Ecrire(d / "config.xcfg", "<ROOT><Ancien/></ROOT>");
  nvtest::DonnerAUtilisateurSansPrivileges(d);
  ::chmod(d.c_str(), 0755);
  ::chmod((d / "config.xcfg").c_str(), 0444);
  // Opened here (its lock with it); written by the child.
  auto p = Ouvrir(d / "config.xcfg");
  p->AjouterNoeud(u"Nouveau", 1, false);
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              // Clears any earlier error, so the code read after the refusal comes from this
              // write.
              SetLastError(ERROR_SUCCESS);
              if (p->EcrireFichier()) return "écrit";
              if (GetLastError() != ERROR_ACCESS_DENIED) return "erreur " + std::to_string(GetLastError());
              return "";
            }),
            "");
  EXPECT_EQ(Lire(d / "config.xcfg"), "<ROOT><Ancien/></ROOT>");
  size_t fichiers = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(d)) ++fichiers;
  // The settings file alone: the refused write leaves neither a temporary file nor a copy.
  EXPECT_EQ(fichiers, 1u);
}

TEST(PersistanceParametresApplicatif, UnFichierTenuParUnAutreProcessusEstAttenduEtLu) {
  fs::path d = DossierEssai("tenu");
  Ecrire(d / "config.xcfg", "<ROOT><Reglage/></ROOT>");
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // The child takes the lock before it sends its byte, so the parent's opening really meets a
    // held file. The lock ends with the process, half a second later.
    int fd = open((d / "config.xcfg").c_str(), O_RDWR);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    char c = 'x';
    if (write(tube[1], &c, 1) != 1) _exit(1);
    usleep(500 * 1000);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(tube[0], &c, 1), 1);
  auto p = Ouvrir(d / "config.xcfg");
  int statut = 0;
  waitpid(pid, &statut, 0);
  close(tube[0]);
  close(tube[1]);
  // A held file is waited for; it must not be mistaken for a damaged one and set aside.
  EXPECT_FALSE(p->GetCorrompu());
  EXPECT_FALSE(fs::exists(d / "config.corrompu.xcfg"));
  TDomNoeud n;
  bool modele;
  int32_t version;
  EXPECT_TRUE(p->AtteindreNoeud(u"Reglage", n, modele, version));
}

TEST(PersistanceParametresApplicatif, UnFichierIllisibleNestNiMisDeCoteNiEcrase) {
  fs::path d = DossierEssai("illisible");
  // A name that opens but cannot be read as a file: unreadable, not damaged.
  fs::create_directory(d / "config.xcfg");
  Ecrire(d / "config.xcfg" / "contenu", "precieux");
  auto p = Ouvrir(d / "config.xcfg");
  EXPECT_TRUE(p->LectureImpossible());
  EXPECT_FALSE(p->GetCorrompu());
  EXPECT_FALSE(fs::exists(d / "config.corrompu.xcfg"));
  EXPECT_EQ(p->GetNodeRoot().Nom(), u"ROOT");
  // Memory holds an empty document in place of settings that couldn't be read, so writing it would
  // lose them. The refusal lasts until LireFichier succeeds.
  EXPECT_FALSE(p->EcrireFichier());
  EXPECT_EQ(Lire(d / "config.xcfg" / "contenu"), "precieux");
  fs::remove_all(d / "config.xcfg");
  Ecrire(d / "config.xcfg", "<ROOT><Reglage/></ROOT>");
  p->LireFichier();
  EXPECT_FALSE(p->LectureImpossible());
  EXPECT_TRUE(p->EcrireFichier());
  EXPECT_NE(Lire(d / "config.xcfg").find("Reglage"), std::string::npos);
}

TEST(PersistanceParametresApplicatif, EcritureApresUnChangementParUnAutreProcessus) {
  fs::path d = DossierEssai("externe");
  auto p = Ouvrir(d / "config.xcfg");
  auto traitement = New<TTraitementEssai>();
  p->SetTraitementModifExterne(traitement.get());
  p->AjouterNoeud(u"Mien", 1, false);
  ASSERT_TRUE(p->EcrireFichier());
  // The object's own write isn't counted as an outside change.
  EXPECT_EQ(traitement->Appels, 0);

  ASSERT_EQ(LancerProcessusEssai("DISABLED_AjouteUneSection", d / "config.xcfg"), 0);
  ASSERT_NE(Lire(d / "config.xcfg").find("AutreProcessus"), std::string::npos);

  // The first write after an outside change is refused, the handler is told and the file stays
  // untouched. The next write goes through.
  EXPECT_FALSE(p->EcrireFichier());
  EXPECT_EQ(traitement->Appels, 1);
  EXPECT_TRUE(traitement->DerniereEcritureEnCours);
  EXPECT_NE(Lire(d / "config.xcfg").find("AutreProcessus"), std::string::npos);
  EXPECT_TRUE(p->EcrireFichier());
  EXPECT_EQ(traitement->Appels, 1);
  // This document was never read again, so its write drops the other process's section. A caller
  // who wants to keep that section must reload before the second attempt.
  EXPECT_EQ(Lire(d / "config.xcfg").find("AutreProcessus"), std::string::npos);

  // The watch's check: a change tells the handler once, outside any write.
  ASSERT_EQ(LancerProcessusEssai("DISABLED_AjouteUneSection", d / "config.xcfg"), 0);
  p->VerifierModifExterne();
  p->VerifierModifExterne();
  EXPECT_EQ(traitement->Appels, 2);
  EXPECT_FALSE(traitement->DerniereEcritureEnCours);
}

TEST(PersistanceParametresApplicatif, LaSurveillanceSeBrancheEtSeDebranche) {
  fs::path d = DossierEssai("surveillance");
  auto p = Ouvrir(d / "config.xcfg");
  EXPECT_FALSE(p->GetAvecServiceNorvaneSurveillance());
  p->SetAvecServiceNorvaneSurveillance(true);
  EXPECT_TRUE(p->GetAvecServiceNorvaneSurveillance());
  // Setting it twice and clearing it once must end switched off: it is a state, not a count.
  p->SetAvecServiceNorvaneSurveillance(true);
  p->SetAvecServiceNorvaneSurveillance(false);
  EXPECT_FALSE(p->GetAvecServiceNorvaneSurveillance());
}

// Writes of the settings killed at any moment keep the file whole; the
// temporary files they leave are gone after the next write.
TEST(PersistanceParametresApplicatif, LesEcrituresTueesNeLaissentRienApresLEcritureSuivante) {
  fs::path d = DossierEssai("ecritures-tuees");
  {
    auto p = Ouvrir(d / "config.xcfg");
    p->AjouterNoeud(u"Depart", 1, false);
    ASSERT_TRUE(p->EcrireFichier());
  }
  for (int tour = 0; tour < 25; ++tour) {
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(tube[0]);
      auto p = Ouvrir(d / "config.xcfg");
      bool signale = false;
      for (int i = 0;; ++i) {
        // Each child starts from the file its predecessor left. Sections already there are reused,
        // since recreation isn't asked for.
        p->AjouterNoeud(u"Section" + IntToStr(i), 1, false);
        p->EcrireFichier();
        // The signal is sent after the first write has returned, so the kill falls somewhere in
        // the endless series that follows.
        if (!signale) {
          char c = 'x';
          if (write(tube[1], &c, 1) != 1) _exit(1);
          signale = true;
        }
      }
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 and the
    // test fail, instead of blocking it.
    close(tube[1]);
    char c;
    ASSERT_EQ(read(tube[0], &c, 1), 1);
    close(tube[0]);
    // Delays run from 0 to 1200 microseconds: turn 6 waits 1200, turn 7 starts again at 0.
    usleep(static_cast<useconds_t>(200 * (tour % 7)));  // killed at varied points of a write
    // SIGKILL can't be caught, so the child has no chance to remove its temporary file.
    kill(pid, SIGKILL);
    int statut = 0;
    waitpid(pid, &statut, 0);
  }
  auto p = Ouvrir(d / "config.xcfg");
  EXPECT_FALSE(p->GetCorrompu());
  TDomNoeud n;
  bool modele;
  int32_t version;
  EXPECT_TRUE(p->AtteindreNoeud(u"Depart", n, modele, version));
  p->AjouterNoeud(u"Apres", 1, false);
  // This completed write is what clears the leftovers, so the folder is searched after it.
  ASSERT_TRUE(p->EcrireFichier());
  for (const auto& e : fs::directory_iterator(d))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path().filename();
}
