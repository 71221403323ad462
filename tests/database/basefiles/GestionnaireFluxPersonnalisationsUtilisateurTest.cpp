// The per-user streams beside a base: their folder and names, the pending
// ".imp" stream read with the ".util" one behind "FimP", a save that deletes
// it, and the failures of the file system.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "database/basefiles/GestionnaireFluxPersonnalisationsUtilisateur.h"
#include "foundation/system/NVPath.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

String Chemin(const fs::path& p) { return CheminDepuisNatif(p.string()); }

TBytes Octets(std::initializer_list<uint8_t> o) { return TBytes(o); }

}  // namespace

TEST(FluxPersonnalisations, LeDossierEtLesNomsDesFichiers) {
  struct Cas {
    const char16_t* Base;
    const char16_t* Dossier;
  };
  const Cas cas[] = {
      {u"/bases/Nom.ext", u"/bases/Nom"},
      {u"/bases/ Nom  .ext", u"/bases/Nom"},
      // A base without extension: the folder is the path itself.
      {u"/bases/Nom", u"/bases/Nom"},
      {u"/bases/Nom.v2.ext", u"/bases/Nom.v2"},
      {u"D:\\Bases\\Nom.ext", u"D:\\Bases\\Nom"},
  };
  for (const Cas& c : cas) EXPECT_EQ(DossierBaseSansExtension(c.Base), c.Dossier) << ToUtf8(c.Base);
  EXPECT_EQ(DossierFichiersUtilisateurs(u"/bases/Nom.ext"), u"/bases/Nom/UTILISATEURS");
  EXPECT_EQ(DossierFichiersUtilisateurs(u"D:\\Bases\\Nom.ext"), u"D:\\Bases\\Nom\\UTILISATEURS");
  EXPECT_EQ(MasqueFichiersUtilisateurs(u"/bases/Nom.ext"), u"/bases/Nom/UTILISATEURS/*.*");
  EXPECT_EQ(NomBaseSansExtension(u"/bases/ Nom .ext"), u"Nom");
  // Kind 1, ident 42, product 3.
  EXPECT_EQ(NomFichierFluxUtilisateur(u"/bases/Nom.ext", 1, 42, static_cast<TypeProduitNorvane>(3), u"util"),
            u"/bases/Nom/UTILISATEURS/01_0000002A_03.util");
  EXPECT_EQ(NomFichierFluxUtilisateur(u"/b/N.x", 0xAB, 0xDEADBEEF, static_cast<TypeProduitNorvane>(0x1F), u"imp"),
            u"/b/N/UTILISATEURS/AB_DEADBEEF_1F.imp");
}

TEST(FluxPersonnalisations, UtilEtImpSeLisentEnUnSeulFluxQuUneSauvegardeRemplace) {
  const fs::path dossier = FreshFolder("flux-utilisateurs");
  const String base = Chemin(dossier / "Planning.base");
  const auto produit = static_cast<TypeProduitNorvane>(3);
  TGestionnaireFluxPersonnalisationsUtilisateur gestion;
  const fs::path util = dossier / "Planning" / "UTILISATEURS" / "01_0000002A_03.util";
  const fs::path imp = dossier / "Planning" / "UTILISATEURS" / "01_0000002A_03.imp";

  // Nothing saved: an empty stream, even with a pending stream there.
  EXPECT_TRUE(gestion.RecupererFlux(base, 1, 42, produit).empty());
  fs::create_directories(imp.parent_path());
  EcrireOctetsFichier(imp, {9, 9});
  EXPECT_TRUE(gestion.RecupererFlux(base, 1, 42, produit).empty());

  // The save creates the folders, writes ".util" and deletes ".imp".
  gestion.SauverFlux(Octets({1, 2, 3, 4, 5}), base, 1, 42, produit);
  EXPECT_EQ(OctetsFichier(util), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(fs::exists(imp));
  EXPECT_EQ(gestion.RecupererFlux(base, 1, 42, produit), Octets({1, 2, 3, 4, 5}));

  // N bytes and a pending stream of M: N + 4 + 4 + M, "FimP", M, then its bytes; nothing changes on disk.
  EcrireOctetsFichier(imp, {0xA1, 0xB2, 0xC3});
  const TBytes lu = gestion.RecupererFlux(base, 1, 42, produit);
  EXPECT_EQ(lu, Octets({1, 2, 3, 4, 5, 'F', 'i', 'm', 'P', 3, 0, 0, 0, 0xA1, 0xB2, 0xC3}));
  EXPECT_EQ(OctetsFichier(util), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(fs::exists(imp));
  // An empty pending stream still leaves its tail.
  EcrireOctetsFichier(imp, {});
  EXPECT_EQ(gestion.RecupererFlux(base, 1, 42, produit), Octets({1, 2, 3, 4, 5, 'F', 'i', 'm', 'P', 0, 0, 0, 0}));

  // The next save holds what was pending: ".imp" goes, a read gives exactly what was saved.
  gestion.SauverFlux(lu, base, 1, 42, produit);
  EXPECT_FALSE(fs::exists(imp));
  EXPECT_EQ(gestion.RecupererFlux(base, 1, 42, produit), lu);
  // Another user, another client: other files.
  EXPECT_TRUE(gestion.RecupererFlux(base, 1, 43, produit).empty());
  EXPECT_TRUE(gestion.RecupererFlux(base, 2, 42, produit).empty());
  EXPECT_TRUE(gestion.RecupererFlux(base, 1, 42, static_cast<TypeProduitNorvane>(4)).empty());

  // The listing names the regular files only.
  fs::create_directories(util.parent_path() / "sous-dossier");
  EcrireOctetsFichier(util.parent_path() / "autre.txt", {7});
  const std::vector<String> fichiers = ListerFichiersUtilisateurs(base);
  EXPECT_EQ(fichiers, (std::vector<String>{Chemin(util), Chemin(util.parent_path() / "autre.txt")}));
  EXPECT_TRUE(ListerFichiersUtilisateurs(Chemin(dossier / "Autre.base")).empty());
}

TEST(FluxPersonnalisations, LesEchecsDuSystemeDeFichiersRemontent) {
  const fs::path dossier = FreshFolder("flux-utilisateurs-echecs");
  const String base = Chemin(dossier / "Verrou.base");
  const auto produit = static_cast<TypeProduitNorvane>(3);
  {
    TGestionnaireFluxPersonnalisationsUtilisateur gestion;
    gestion.SauverFlux(Octets({1}), base, 0, 7, produit);
  }
  const fs::path utilisateurs = dossier / "Verrou" / "UTILISATEURS";
  EcrireOctetsFichier(utilisateurs / "00_00000007_03.imp", {2});
  DonnerAUtilisateurSansPrivileges(dossier);
  ::chmod(utilisateurs.c_str(), 0555);
  ::chmod((utilisateurs / "00_00000007_03.util").c_str(), 0000);
  const std::string erreur = DansProcessusSansPrivileges([&]() -> std::string {
    TGestionnaireFluxPersonnalisationsUtilisateur gestion;
    // A file that cannot be read raises; one that cannot be written too; nothing half-done.
    try {
      gestion.RecupererFlux(base, 0, 7, produit);
      return "lecture permise";
    } catch (const EFOpenError&) {
    }
    try {
      gestion.SauverFlux(Octets({3}), base, 0, 7, produit);
      return "écriture permise";
    } catch (const EStreamError&) {
    }
    if (!fs::exists(utilisateurs / "00_00000007_03.imp")) return "le flux en attente a disparu";
    return "";
  });
  EXPECT_EQ(erreur, "");
  ::chmod(utilisateurs.c_str(), 0755);
  ::chmod((utilisateurs / "00_00000007_03.util").c_str(), 0644);
  EXPECT_EQ(OctetsFichier(utilisateurs / "00_00000007_03.util"), (std::vector<uint8_t>{1}));
}

// A ".util" file its user may not write, in a folder that user may write:
// the save is refused with the system's reason, the file and the pending
// stream stay as they were (a rename would have replaced the file).
TEST(FluxPersonnalisations, UnFluxQueLUtilisateurNePeutEcrireNEstPasRemplace) {
  const fs::path dossier = FreshFolder("flux-utilisateurs-lecture-seule");
  const String base = Chemin(dossier / "Seule.base");
  const auto produit = static_cast<TypeProduitNorvane>(3);
  {
    TGestionnaireFluxPersonnalisationsUtilisateur gestion;
    gestion.SauverFlux(Octets({1, 2}), base, 1, 42, produit);
  }
  const fs::path utilisateurs = dossier / "Seule" / "UTILISATEURS";
  const fs::path util = utilisateurs / "01_0000002A_03.util";
  EcrireOctetsFichier(utilisateurs / "01_0000002A_03.imp", {9});
  DonnerAUtilisateurSansPrivileges(dossier);
  ::chmod(utilisateurs.c_str(), 0755);
  ::chmod(util.c_str(), 0444);
  const std::string rapport = DansProcessusSansPrivileges([&]() -> std::string {
    TGestionnaireFluxPersonnalisationsUtilisateur gestion;
    const String message = MessageLeve([&] { gestion.SauverFlux(Octets({3}), base, 1, 42, produit); });
    if (message != u"Impossible de créer le fichier \"" + Chemin(util) + u"\". Accès refusé.")
      return "sauvegarde : " + ToUtf8(message);
    // What was saved before reads as it was, the pending stream behind it.
    if (gestion.RecupererFlux(base, 1, 42, produit).size() != 2u + 4u + 4u + 1u) return "flux changé";
    return "";
  });
  EXPECT_EQ(rapport, "");
  EXPECT_EQ(OctetsFichier(util), (std::vector<uint8_t>{1, 2}));
  EXPECT_TRUE(fs::exists(utilisateurs / "01_0000002A_03.imp"));
  struct stat etat {};
  ASSERT_EQ(::stat(util.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0444u);
  EXPECT_EQ(etat.st_uid, UidSansPrivileges());
}
