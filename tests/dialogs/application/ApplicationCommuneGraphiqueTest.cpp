// The data folder's rights at the start of a windowed mode: the folder given
// to the product's group (here "users", through NORVANE_GROUP), the real write
// test in child processes that run as an unprivileged user with or without
// that group, and, for root, in a private mount namespace where the folder is
// mounted read-only (the elevated request then mounts it writable again, or
// does nothing); the question, the elevated request and "Droits insuffisants".
// And the screens' services the application installs and removes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/application/ApplicationCommuneGraphique.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/skin/I_GestionSkin.h"
#include "platform/forms/Forms.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// What the child saw, gathered for the parent.
std::string gQuestionVue;
std::vector<TypeParamConfigAdminWindows> gRequetesVues;
bool gReponseOui = true;
std::function<void()> gCorrection;

bool QuestionEssai(StringView AQuestion) {
  gQuestionVue = ToUtf8(AQuestion);
  return gReponseOui;
}

void LanceurEssai(const TypeParamConfigAdminWindows& ARequete) {
  gRequetesVues.push_back(ARequete);
  if (gCorrection) gCorrection();
}

// Runs `corps` in a child process; its answer, or what ended it.
std::string DansEnfantDroits(const std::function<std::string()>& corps) {
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return "pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    std::string resultat;
    try {
      resultat = corps();
    } catch (...) {
      resultat = "exception inattendue";
    }
    [[maybe_unused]] const ssize_t n = ::write(tube[1], resultat.data(), resultat.size());
    _exit(0);
  }
  ::close(tube[1]);
  std::string lu;
  char tampon[512];
  ssize_t n;
  while ((n = ::read(tube[0], tampon, sizeof tampon)) > 0) lu.append(tampon, static_cast<size_t>(n));
  ::close(tube[0]);
  int statut = 0;
  waitpid(pid, &statut, 0);
  if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) return "enfant terminé anormalement";
  return lu;
}

// The check's outcome in the child: the exception's message or "ok", the
// question seen, and each request's title and folder.
std::string IssueVerification(const std::string& ADossier) {
  gQuestionVue.clear();
  gRequetesVues.clear();
  std::string issue = "ok";
  try {
    VerifierDroitsDossierDonnees(FromUtf8(ADossier));
  } catch (const Exception& e) {
    issue = ToUtf8(e.Message());
  }
  std::string texte = issue + "|" + gQuestionVue;
  for (const auto& r : gRequetesVues) texte += "|" + ToUtf8(r.Titre) + ":" + ToUtf8(r.DossierConfig);
  return texte;
}

struct DossierDonneesEssai {
  fs::path dossier;
  gid_t groupe = 0;

  explicit DossierDonneesEssai(const std::string& ANom) {
    setenv("NORVANE_GROUP", "users", 1);
    const group* g = getgrnam("users");
    EXPECT_NE(g, nullptr) << "le groupe « users » manque";
    if (g) groupe = g->gr_gid;
    const fs::path acces = fs::path(std::getenv("NORVANE_ROOT")) / ("acces-" + ANom);
    fs::create_directories(acces);
    // The unprivileged user may go through, no more.
    nvtest::DonnerAUtilisateurSansPrivileges(acces);
    dossier = acces / "Societe";
    fs::create_directories(dossier);
    ::chmod(dossier.c_str(), 0755);
    DefinirQuestionDroitsDossier(&QuestionEssai);
    EnregistrerLanceurAdministrationWindows(&LanceurEssai);
  }
  ~DossierDonneesEssai() {
    DefinirQuestionDroitsDossier(nullptr);
    EnregistrerLanceurAdministrationWindows(nullptr);
    gCorrection = nullptr;
    gReponseOui = true;
    unsetenv("NORVANE_GROUP");
  }
  std::string Question() const {
    return "Vous devez avoir les droits en écriture sur le dossier \"" + dossier.string() +
           "\" pour continuer.\r\nVoulez-vous corriger les droits sur ce dossier en tant qu'administrateur Windows ?";
  }
  std::string Requete() const { return "Attribution des droits:" + dossier.string(); }
};

// Runs as the unprivileged user, with the given supplementary groups only.
std::string CommeUtilisateurSansPrivileges(const std::vector<gid_t>& AGroupes,
                                           const std::function<std::string()>& ACorps) {
  return DansEnfantDroits([&]() -> std::string {
    const uid_t uid = nvtest::UidSansPrivileges();
    const gid_t gid = nvtest::GidSansPrivileges();
    if (::setgroups(AGroupes.size(), AGroupes.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
      return "changement d'identité refusé";
    return ACorps();
  });
}

}  // namespace

TEST(ApplicationCommuneGraphique, LeDossierVaAuGroupeDuProduitEtSeulementASesMembres) {
  DossierDonneesEssai e("groupe");
  // The process that may (root here, the elevated copy in use) gives the folder.
  EXPECT_EQ(IssueVerification(e.dossier.string()), "ok|");
  struct stat etat {};
  ASSERT_EQ(::stat(e.dossier.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_gid, e.groupe);
  EXPECT_EQ(etat.st_mode & 07777, 02775u);  // the group's rights, none more for the others

  struct Cas {
    const char* nom;
    std::vector<gid_t> groupes;
    bool oui;
    std::string attendu;
  };
  const Cas cas[] = {
      {"membre du groupe", {e.groupe}, true, "ok|"},
      {"autre utilisateur, Oui", {}, true, "Droits insuffisants|" + e.Question() + "|" + e.Requete()},
      {"autre utilisateur, Non", {}, false, "Droits insuffisants|" + e.Question()},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    gReponseOui = c.oui;
    EXPECT_EQ(CommeUtilisateurSansPrivileges(c.groupes, [&] { return IssueVerification(e.dossier.string()); }),
              c.attendu);
  }
  // Nothing was left in the folder by the probes.
  EXPECT_TRUE(fs::is_empty(e.dossier));
}

TEST(ApplicationCommuneGraphique, LaDemandeEleveeCorrigeOuLeDemarrageSArrete) {
  DossierDonneesEssai e("montage");
  IssueVerification(e.dossier.string());
  struct Cas {
    const char* nom;
    bool corrige;  // the elevated request makes the folder writable again
    std::string attendu;
  };
  const Cas cas[] = {
      {"corrigé", true, "ok|" + e.Question() + "|" + e.Requete()},
      {"toujours sans droit", false, "Droits insuffisants|" + e.Question() + "|" + e.Requete()},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string dossier = e.dossier.string();
    const std::string issue = DansEnfantDroits([&]() -> std::string {
      // A folder that even root cannot write: mounted read-only in a mount
      // namespace of this child alone.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "espace de montage refusé";
      if (::mount(dossier.c_str(), dossier.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, dossier.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return "montage refusé";
      if (c.corrige)
        gCorrection = [dossier] { ::mount(nullptr, dossier.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr); };
      return IssueVerification(dossier);
    });
    if (issue == "espace de montage refusé") GTEST_SKIP() << "le système refuse les espaces de montage";
    EXPECT_EQ(issue, c.attendu);
  }
}

TEST(ApplicationCommuneGraphique, LaRequeteDAttributionNePorteQueLeTitreEtLeDossier) {
  const TypeParamConfigAdminWindows r = RequeteAttributionDroits(u"/srv/norvane");
  TypeParamConfigAdminWindows attendu;
  attendu.Titre = u"Attribution des droits";
  attendu.DossierConfig = u"/srv/norvane";
  EXPECT_EQ(String(r), String(attendu));
  EXPECT_TRUE(r.Affichages.Empty());
}

namespace {
class TApplicationGraphiqueEssai : public TApplicationCommuneGraphique {
 public:
  TApplicationGraphiqueEssai() : TApplicationCommuneGraphique(nullptr, nullptr) {}
  using TApplicationCommuneGraphique::InstallerServicesGraphiques;
  using TApplicationCommuneGraphique::RetirerServicesGraphiques;
};
}  // namespace

TEST(ApplicationCommuneGraphique, ServicesDesEcransInstallesPuisRetires) {
  const int pauseAvant = forms::Application()->HintHidePause();
  {
    TApplicationGraphiqueEssai application;
    application.InstallerServicesGraphiques();
    RefPtr<IGestionSkin> skin;
    EXPECT_TRUE(application.TryGetExtension(skin));
    RefPtr<IGestionCacheImages> cache;
    EXPECT_TRUE(application.TryGetExtension(cache));
    EXPECT_EQ(forms::Application()->HintHidePause(), INT_MAX);
    EXPECT_TRUE(static_cast<bool>(forms::Application()->OnShowHint));
    application.RetirerServicesGraphiques();
    skin = nullptr;
    cache = nullptr;
    EXPECT_FALSE(application.TryGetExtension(skin));
    EXPECT_FALSE(application.TryGetExtension(cache));
    EXPECT_FALSE(static_cast<bool>(forms::Application()->OnShowHint));
    // Twice: no harm.
    application.RetirerServicesGraphiques();
  }
  forms::Application()->SetHintHidePause(pauseAvant);
}
