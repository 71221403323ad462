/*
 * Exercises TFichierReseau on real files: creation, replacement, sharing between openers, retries
 * and copying. Ouvrir returns a counted reference and the file stays held as long as that
 * reference lives, so inner blocks and discarded results decide when a file is released. Content
 * is checked through plain streams, independently of the class under test. Tests that depend on
 * permissions run their openings as an unprivileged user and report back through a string, empty
 * meaning success.
 */
#include "communication/channels/FichierReseau.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "foundation/texts/Flux.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string Lire(const fs::path& f) {
  std::ifstream e(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(e), {}};
}

// Replaces any previous content. The temporary stream is closed at the end of the statement, so
// the bytes are written before the caller opens the file again.
void Ecrire(const fs::path& f, const std::string& contenu) { std::ofstream(f, std::ios::binary) << contenu; }

// Counts the direct entries only. With base.dat alone the answer is 1; a leftover safety copy
// would make it 2.
size_t NombreFichiers(const fs::path& dossier) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()));
}

// A caller that ignores the result releases the file at the end of the statement, which suits
// tests interested only in whether the opening throws.
RefPtr<TFichierReseau> Ouvrir(const fs::path& f, int32_t type, bool creer = false, bool remplacer = false,
                              bool reessayer = false) {
  return New<TFichierReseau>(StringView(f.u16string()), type, creer, remplacer, reessayer);
}

TEST(FichierReseau, CreationEtFormateur) {
  const fs::path dossier = nvtest::FreshFolder("creation");
  const fs::path fichier = dossier / "a" / "b" / "base.dat";
  try {
    Ouvrir(fichier, 2);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), u"Impossible de créer le fichier " + fichier.u16string());
  }
  // The refused opening must not leave part of the missing path behind.
  EXPECT_FALSE(fs::exists(dossier / "a"));

  {
    auto f = Ouvrir(fichier, 2, true);
    RefPtr<IFormatter> formateur = f->Formateur();
    ASSERT_TRUE(formateur);
    formateur->EcrireString(u"Éléphant");
    formateur->EcrireInteger(42);
    EXPECT_TRUE(f->FichierAccessible());
    // The formatter's references count on the file object.
    EXPECT_EQ(f->CompteReferences(), 2);
    EXPECT_TRUE(QueryRef<IBinaryFormatter>(f.get()));
  }
  // 18 bytes in all: 4 that EcrireString adds, 10 of text and 4 for the integer. The block above
  // has ended, so the file is already released when it is measured.
  EXPECT_EQ(fs::file_size(fichier), 4u + 10u + 4u);  // "Éléphant" is 10 UTF-8 bytes

  auto relu = Ouvrir(fichier, 0);
  RefPtr<IFormatter> formateur = relu->Formateur();
  String texte;
  formateur->LireString(texte);
  EXPECT_EQ(texte, u"Éléphant");
  EXPECT_EQ(formateur->LireInteger(), 42);
  // The file is removed while relu still holds it open: FichierAccessible must answer for the
  // path, not for the open stream.
  fs::remove(fichier);
  EXPECT_FALSE(relu->FichierAccessible());

  TBytesStream* memoire = new TBytesStream();
  auto surFlux = New<TFichierReseau>(static_cast<TStream*>(memoire), true);
  EXPECT_FALSE(surFlux->FichierAccessible());
}

TEST(FichierReseau, RemplacementSur) {
  const fs::path dossier = nvtest::FreshFolder("remplacement");
  const fs::path fichier = dossier / "base.dat";
  Ecrire(fichier, "ancien contenu");
  {
    auto f = Ouvrir(fichier, 3, false, true);
    EXPECT_EQ(f->Flux()->Size(), 0);
    EXPECT_EQ(NombreFichiers(dossier), 1u);  // the safety copy is gone
  }
  EXPECT_EQ(Lire(fichier), "");

  // Held open elsewhere: the replacement is refused and the file untouched.
  Ecrire(fichier, "ancien contenu");
  {
    // Kind 1 is tolerant enough to coexist with a writer of kind 2, yet it still blocks a
    // replacement in kind 3.
    auto autre = Ouvrir(fichier, 1);
    EXPECT_THROW(Ouvrir(fichier, 3, false, true), EFCreateError);
  }
  EXPECT_EQ(Lire(fichier), "ancien contenu");
  EXPECT_EQ(NombreFichiers(dossier), 1u);

  // The new file cannot be opened (it keeps the old one's permissions, none):
  // the old file comes back. Run by an unprivileged user, whom permissions
  // bind even when the tests run as root.
  fs::permissions(fichier, fs::perms::none);
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              try {
                Ouvrir(fichier, 2, false, true);
                return "ouvert sans droit";
              } catch (const EStreamError&) {
              }
              if (NombreFichiers(dossier) != 1u) return "copie de sécurité laissée";
              return "";
            }),
            "");
  // Reading rights must come back before the content is compared, since an unreadable file would
  // read as empty.
  fs::permissions(fichier, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Lire(fichier), "ancien contenu");
  EXPECT_EQ(NombreFichiers(dossier), 1u);
}

// A file its user may not write, in a folder that user may write: it is
// neither moved aside nor replaced, with or without retries.
TEST(FichierReseau, UnFichierEnLectureSeuleNEstPasRemplace) {
  const fs::path dossier = nvtest::FreshFolder("remplacement-lecture-seule");
  const fs::path fichier = dossier / "base.dat";
  Ecrire(fichier, "ancien contenu");
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  // Renaming or deleting a file depends on the rights of its folder, not its own. With a writable
  // folder the system would allow the move, so the refusal has to come from the file's own
  // read-only mode.
  fs::permissions(dossier, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(fichier, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              for (bool reessayer : {false, true}) {
                try {
                  Ouvrir(fichier, 3, false, true, reessayer);
                  return "remplacé";
                } catch (const EFCreateError& e) {
                  if (e.Message() != u"Impossible de créer le fichier " + fichier.u16string())
                    return ToUtf8(e.Message());
                }
                if (NombreFichiers(dossier) != 1u) return "copie de sécurité laissée";
              }
              return "";
            }),
            "");
  EXPECT_EQ(Lire(fichier), "ancien contenu");
  EXPECT_EQ(fs::status(fichier).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(FichierReseau, ModesDePartage) {
  const fs::path dossier = nvtest::FreshFolder("partage");
  const fs::path fichier = dossier / "base.dat";
  Ecrire(fichier, "x");
  // The first kind is held while the second is tried. Kind 3 tolerates nobody and two writers of
  // kind 2 exclude each other; a writer gets along with kind 1 but not with kind 0, in either
  // order.
  struct Cas {
    int32_t premier, second;
    bool possible;
  } cas[] = {
      {3, 3, false}, {3, 0, false}, {0, 3, false}, {1, 1, true}, {0, 0, true},  {0, 1, true},
      {1, 0, true},  {2, 0, false}, {0, 2, false}, {2, 2, false}, {1, 2, true}, {2, 1, true},
  };
  for (const auto& c : cas) {
    // Released at the end of each turn, so the next pair starts from a free file.
    auto premier = Ouvrir(fichier, c.premier);
    bool ouvert = true;
    try {
      Ouvrir(fichier, c.second);
    } catch (const EFOpenError& e) {
      ouvert = false;
      EXPECT_NE(e.Message().find(u"base.dat"), String::npos);
    }
    EXPECT_EQ(ouvert, c.possible) << c.premier << " puis " << c.second;
  }

  // Across processes too: a child holding the file in kind 3 keeps us out.
  int versParent[2], versEnfant[2];
  // One byte each way orders the two processes: the child writes once it holds the file, and keeps
  // it until the parent has made its attempt and answered.
  ASSERT_EQ(pipe(versParent), 0);
  ASSERT_EQ(pipe(versEnfant), 0);
  const pid_t enfant = fork();
  if (enfant == 0) {
    char c = 'o';
    try {
      auto f = Ouvrir(fichier, 3);
      if (write(versParent[1], &c, 1) != 1) _exit(2);
      if (read(versEnfant[0], &c, 1) != 1) _exit(3);
    } catch (...) {
      // The child leaves through _exit so that it never runs the rest of the test program
      // inherited from the parent; each code tells which step failed.
      _exit(1);
    }
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(versParent[0], &c, 1), 1);
  EXPECT_THROW(Ouvrir(fichier, 1), EFOpenError);
  ASSERT_EQ(write(versEnfant[1], &c, 1), 1);
  int etat = 0;
  // Waiting for the child's end guarantees that its hold is gone before the file is opened again
  // in kind 3.
  waitpid(enfant, &etat, 0);
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  EXPECT_NO_THROW(Ouvrir(fichier, 3));
  for (int fd : {versParent[0], versParent[1], versEnfant[0], versEnfant[1]}) close(fd);
}

TEST(FichierReseau, ReessaiBorne) {
  const fs::path dossier = nvtest::FreshFolder("reessai");
  const fs::path fichier = dossier / "base.dat";
  Ecrire(fichier, "x");

  // Locked for a while: the retry waits and then succeeds.
  auto verrou = Ouvrir(fichier, 3);
  std::thread liberation([&] {
    // Three pauses long, so a single retry is not enough: the opening must go round several times
    // before the file is free.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * TFichierReseau::kPauseReessaiMs));
    verrou = nullptr;
  });
  EXPECT_NO_THROW(Ouvrir(fichier, 3, false, false, true));
  liberation.join();

  // Locked for good: the retry gives up with the creation error.
  auto tenu = Ouvrir(fichier, 3);
  try {
    Ouvrir(fichier, 0, false, false, true);
    FAIL();
  } catch (const EFCreateError& e) {
    // With retries, a file that stays held ends in EFCreateError, whereas the same conflict
    // without retries gives EFOpenError in ModesDePartage.
    EXPECT_EQ(e.Message(), u"Impossible de créer le fichier " + fichier.u16string());
  }
}

TEST(FichierReseau, Copie) {
  const fs::path dossier = nvtest::FreshFolder("copie");
  // 3 MiB plus three distinct last bytes, so a copy cut short or missing its tail shows up.
  Ecrire(dossier / "source.dat", std::string(3 << 20, 'z') + "fin");
  Ecrire(dossier / "vide.dat", "");
  auto source = Ouvrir(dossier / "source.dat", 0);
  // The copy must start at the beginning whatever the source's position; starting here would lose
  // the first 10 bytes.
  source->Flux()->SetPosition(10);
  {
    auto copie = New<TFichierReseau>(*source, StringView((dossier / "copie.dat").u16string()), 2, true, false, false);
  }
  EXPECT_EQ(Lire(dossier / "copie.dat"), Lire(dossier / "source.dat"));

  auto vide = Ouvrir(dossier / "vide.dat", 0);
  // Copying an empty source without asking for replacement leaves the target's existing content
  // alone.
  Ecrire(dossier / "cible.dat", "garde");
  {
    auto copie = New<TFichierReseau>(*vide, StringView((dossier / "cible.dat").u16string()), 2, false, false, false);
  }
  EXPECT_EQ(Lire(dossier / "cible.dat"), "garde");
}

}  // namespace
