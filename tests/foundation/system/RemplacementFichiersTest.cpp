// The writers that replace a whole file in place (a copy over an existing
// file, a resource bundle, a downloaded language module) against killed
// writers, writers running at once and files this process may not write.
// Real files, real child processes killed by SIGKILL, and an unprivileged
// child for the rights (the tests run as root).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/system/NVFile.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/core/Exception.h"
#include "platform/core/WinError.h"
#include "tests/support/EcrivainsTuesEssai.h"
#include "tests/foundation/ModulesEssai.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

String CheminDe(const fs::path& p) { return FromUtf8(p.string()); }

std::string LireTout(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Of different sizes, so that a file cut short or padded shows.
std::string Contenu(bool nouveau) {
  return nouveau ? std::string(1 << 18, 'n') + "fin du nouveau" : std::string(1 << 17, 'a') + "fin de l'ancien";
}

// One way of replacing a file. The file is always named "module.nvres" (the
// language module's download takes the name from the module's).
struct TEcrivain {
  const char* Nom;
  // Writes the old or the new content over `cible`: "" or the writer's error.
  std::function<String(const fs::path& cible, bool nouveau)> Ecrire;
  // The bytes of the file so written.
  std::function<std::string(bool nouveau)> Octets;
};

TFichierRessources Paquet(bool nouveau) {
  TFichierRessources r;
  const std::string c = Contenu(nouveau);
  r.Ressources.push_back({u"RCDATA", u"DONNEES", 0, TOctets(c.begin(), c.end())});
  return r;
}

// The writers, with their sources (copied files, published modules) in `sources`.
std::vector<TEcrivain> Ecrivains(const fs::path& sources) {
  std::vector<RefPtr<nvtest::ServeurDossier>> serveurs;
  for (bool nouveau : {false, true}) {
    const fs::path d = sources / (nouveau ? "nouveau" : "ancien");
    fs::create_directories(d);
    nvtest::EcrireTexte(d / "module.nvres", Contenu(nouveau));
    serveurs.push_back(New<nvtest::ServeurDossier>(d));
  }
  const auto octets = [](bool nouveau) { return Contenu(nouveau); };
  return {
      {"copie", [sources](const fs::path& cible, bool nouveau) -> String {
         const fs::path source = sources / (nouveau ? "nouveau" : "ancien") / "module.nvres";
         return TFile::DoCopy(CheminDe(source), CheminDe(cible), true) ? String() : SysErrorMessage(GetLastError());
       }, octets},
      {"paquet de ressources", [](const fs::path& cible, bool nouveau) -> String {
         try {
           Paquet(nouveau).Ecrire(CheminDe(cible));
         } catch (const Exception& e) {
           return e.Message();
         }
         return String();
       }, [](bool nouveau) {
         const TOctets o = Paquet(nouveau).Encoder();
         return std::string(o.begin(), o.end());
       }},
      {"module de langue téléchargé", [serveurs](const fs::path& cible, bool nouveau) -> String {
         // No digest published: every update downloads and writes the module.
         DefinirClientHttpModulesRessources(serveurs[nouveau].get());
         String trace;
         TModuleDeRessources module(CheminDe(cible), [&](StringView t) { trace = String(t); });
         const bool ok = module.MettreAJour(u"http://serveur.local/maj/");
         DefinirClientHttpModulesRessources(nullptr);
         return ok ? String() : trace;
       }, octets},
  };
}

std::vector<std::string> Contenus(const fs::path& dossier) {
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(dossier)) noms.push_back(e.path().filename().string());
  return noms;
}

}  // namespace

// Four writers (consoles started together) replace the file over and over and are killed
// at a random point; meanwhile and afterwards the file is the old or the new
// one, whole, and the next write leaves nothing beside it.
TEST(RemplacementFichiers, WritersKilledAtAnyPointLeaveTheOldOrTheNewFileWhole) {
  const unsigned graine = std::random_device{}();
  SCOPED_TRACE("graine " + std::to_string(graine));
  std::mt19937 alea(graine);
  const fs::path dossier = nvtest::FreshFolder("remplacement-tue");
  for (const TEcrivain& e : Ecrivains(dossier / "sources")) {
    SCOPED_TRACE(e.Nom);
    const fs::path lieu = dossier / e.Nom;
    fs::create_directories(lieu);
    const fs::path cible = lieu / "module.nvres";
    const std::string ancien = e.Octets(false), nouveau = e.Octets(true);
    ASSERT_EQ(e.Ecrire(cible, false), u"");
    for (int tour = 0; tour < 50; ++tour) {
      SCOPED_TRACE("tour " + std::to_string(tour));
      ASSERT_NO_FATAL_FAILURE(nvtest::TuerQuatreEcrivainsAuHasard(
          [&] {
            for (;;) e.Ecrire(cible, true);
          },
          cible, ancien, nouveau, alea));

      ASSERT_EQ(e.Ecrire(cible, false), u"");
      ASSERT_EQ(LireTout(cible), ancien);
      ASSERT_EQ(Contenus(lieu), std::vector<std::string>{"module.nvres"});
    }
  }
}

// Renaming over a file needs only the folder's rights: a file this process
// may not write is refused with the system's reason and stays as it was.
TEST(RemplacementFichiers, AFileThisProcessMayNotWriteIsRefusedNotReplaced) {
  const fs::path dossier = nvtest::FreshFolder("remplacement-refuse");
  const std::vector<TEcrivain> ecrivains = Ecrivains(dossier / "sources");
  struct TCas {
    const char* Nom;
    mode_t Mode;
    bool ARoot;  // left to root (else the unprivileged user's)
  };
  const TCas cas[] = {{"lecture-seule", 0444, false}, {"d-un-autre", 0644, true}};
  const auto cible = [&](const TEcrivain& e, const TCas& c) { return dossier / e.Nom / c.Nom / "module.nvres"; };
  for (const TEcrivain& e : ecrivains)
    for (const TCas& c : cas) {
      fs::create_directories(cible(e, c).parent_path());
      ASSERT_EQ(e.Ecrire(cible(e, c), false), u"");
    }
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  for (const TEcrivain& e : ecrivains)
    for (const TCas& c : cas) {
      if (c.ARoot) ::chown(cible(e, c).c_str(), ::geteuid(), ::getegid());
      ::chmod(cible(e, c).c_str(), c.Mode);
    }
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              std::string rapport;
              for (const TEcrivain& e : ecrivains)
                for (const TCas& c : cas) {
                  const String erreur = e.Ecrire(cible(e, c), true);
                  if (erreur.find(u"Accès refusé") == String::npos)
                    rapport += std::string(e.Nom) + ", " + c.Nom + " : \"" + ToUtf8(erreur) + "\"\n";
                  for (const std::string& nom : Contenus(cible(e, c).parent_path()))
                    if (nom != "module.nvres") rapport += std::string(e.Nom) + ", " + c.Nom + " : reste " + nom + "\n";
                }
              return rapport;
            }),
            "");
  for (const TEcrivain& e : ecrivains)
    for (const TCas& c : cas) {
      EXPECT_EQ(LireTout(cible(e, c)), e.Octets(false)) << e.Nom << ", " << c.Nom;
      struct stat st {};
      ::stat(cible(e, c).c_str(), &st);
      EXPECT_EQ(st.st_mode & 07777, c.Mode) << e.Nom << ", " << c.Nom;
    }
}
