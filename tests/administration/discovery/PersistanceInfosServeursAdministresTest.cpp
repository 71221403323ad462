// The file of local servers, written as the servers write it, read and
// tidied by the console; its protection against other users.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "administration/discovery/PersistanceInfosServeursAdministres.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/system/NVPath.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs TPersistanceInfosServeursAdministres against a real XML file and checks what it returns,
// what it leaves on disk and when it refuses to work. A typical test builds ServeurEcrit values,
// has EcrireCommeLesServeurs write them, calls GetInfosServeursAdministres or SupprimerServeur,
// then compares the result and the raw bytes read by Contenu. Reading is not passive: entries
// whose executable is missing are removed from the file, so tests pair paths that Executable
// creates with paths left absent. The last tests change the file's mode, owner and folders to
// check who may write it.
struct ServeurEcrit {
  String identifiant;
  String exe;
  std::vector<uint32_t> version;  // empty: no "TypeVersion" element
  // Held as text, not as enum values, so that a test can write a name the reader does not know.
  // The defaults let a positional initialiser stop after the version: {u"SW1", exe, {2024, 0, 5,
  // 0}} is a win64 entry for FRANCE.
  String plateforme = u"win64";
  String pays = u"FRANCE";
};

// "TypeVersion" with one "Numero" per number, as the servers write it.
void EcrireVersion(TDomNoeud parent, const std::vector<uint32_t>& version) {
  TDomNoeud element = TXMLUtils::AjouterNoeudFils(parent, u"TypeVersion");
  // Zeros are written like other numbers: {2024, 0, 5, 0} gives four "Numero" children, and the
  // reader is expected to find four again.
  for (uint32_t numero : version) TXMLUtils::AjouterNoeudCard(element, u"Numero", numero);
}

class FichierServeursLocaux : public ::testing::Test {
 protected:
  void SetUp() override {
    information = New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                               TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune);
    dossiers = New<TDossierSpecial>(information.get());
    persistance = std::make_unique<TPersistanceInfosServeursAdministres>(information, dossiers.get(), u"SERVICEWEB");
    // The folder is the same for every test of this program.
    fs::remove(CheminNatif(persistance->NomFichier()));
    executables = nvtest::FreshFolder("executables");
  }

  // The temporary stream is closed at the end of its statement, so the file is on disk before its
  // path is returned. Only its existence matters here; nothing runs it.
  String Executable(const std::string& nom) {
    const fs::path chemin = executables / nom;
    std::ofstream(chemin) << "exe";
    return FromUtf8(chemin.string());
  }

  // Writes the file as a server does: through the settings file of the framework.
  void EcrireCommeLesServeurs(const std::vector<ServeurEcrit>& serveurs, const std::vector<ServeurEcrit>& exes) {
    // The path comes from the object under test, so the writer and the reader meet on the same
    // file.
    auto fichier = New<TPersistanceParametresApplicatif>(persistance->NomFichier(), u"2024.0.5.0");
    TDomNoeud racine = fichier->GetNodeRoot();
    TDomNoeud liste = TXMLUtils::AjouterNoeudFils(racine, u"SERVEURS");
    for (const ServeurEcrit& s : serveurs) {
      TDomNoeud n = TXMLUtils::AjouterNoeudFils(liste, u"SERVEUR");
      TXMLUtils::AjouterNoeudTexte(n, u"NOMTUBENOMME", u"\\\\.\\pipe\\Norvane\\" + s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"NOM", u"Nom " + s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"DESCRIPTIF", u"Descriptif " + s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"IDENTIFIANTSERVICEWINDOWS", s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"CHEMINCOMPLETEXE", s.exe);
      // An empty version must skip the call: EcrireVersion would still add a "TypeVersion"
      // element, only without numbers, which is not the same as no element.
      if (!s.version.empty()) EcrireVersion(n, s.version);
      TXMLUtils::AjouterNoeudTexte(n, u"PLATEFORME", s.plateforme);
      TXMLUtils::AjouterNoeudTexte(n, u"PAYSDISTRIBUTION", s.pays);
      TXMLUtils::AjouterNoeudTexte(n, u"GUID", u"{GUID-" + s.identifiant + u"}");
    }
    // Added even when exes is empty, so the file then holds an empty list rather than none.
    TDomNoeud listeExes = TXMLUtils::AjouterNoeudFils(racine, u"EXECUTABLES");
    for (const ServeurEcrit& e : exes) {
      TDomNoeud n = TXMLUtils::AjouterNoeudFils(listeExes, u"EXECUTABLE");
      TXMLUtils::AjouterNoeudTexte(n, u"CHEMINCOMPLETEXE", e.exe);
      EcrireVersion(n, e.version);
      TXMLUtils::AjouterNoeudTexte(n, u"PLATEFORME", e.plateforme);
      TXMLUtils::AjouterNoeudTexte(n, u"PAYSDISTRIBUTION", e.pays);
    }
    // A fatal assertion returns from the function it stands in, which must therefore return void.
    // It ends this helper only; the calling test goes on.
    ASSERT_TRUE(fichier->EcrireFichier());
  }

  // Gives the bytes as they are, without parsing, so that two calls can show whether the file
  // changed at all. A file that cannot be opened gives an empty string.
  std::string Contenu() const {
    std::ifstream f(CheminNatif(persistance->NomFichier()), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }

  RefPtr<TInformationApplication> information;
  RefPtr<TDossierSpecial> dossiers;
  // Holds a raw pointer to dossiers. Members are destroyed in reverse order of declaration, so
  // this one, declared later, goes first.
  std::unique_ptr<TPersistanceInfosServeursAdministres> persistance;
  fs::path executables;
};

TEST_F(FichierServeursLocaux, LeFichierEstDansLeDossierVersionneDuComposantSousSonVerrou) {
  EXPECT_EQ(persistance->NomFichier(),
            dossiers->DossierGenre(u"SERVICEWEB", rdsDonneesCommunes, NDS_AppliVersionnee, {odsCreer, odsAvecPays},
                                   u"") +
                kNomFichierServeursAdministrables);
  // Made of TESSARO, SERVICEWEB, the first two version numbers (2024 and 0) and FR; the 5 and the
  // last 0 of 2024.0.5.0 play no part.
  EXPECT_EQ(persistance->NomMutex(), u"Global\\TESSAROSERVICEWEB20240FR");
}

// The lock is named after the name the identity was given, whatever its
// product's display name: the servers of that identity name it so.
TEST(NomMutexServeursLocaux, PorteLeNomDonneALIdentite) {
  struct Cas {
    const char16_t* nom;
    TypeProduitNorvane produit;
    std::vector<uint32_t> version;
    TypePaysDistribution pays;
    const char16_t* composant;
    const char16_t* attendu;
  };
  // The first two version numbers are joined without a separator: {2025, 1} gives 20251, and
  // {2026, 3, 0, 1} gives 20263, whatever follows.
  const Cas cas[] = {
      {u"N", PNV_TS, {2024, 0, 5, 0}, FRANCE, u"C", u"Global\\NC20240FR"},
      {u"AUTRE", PNV_TS, {2025, 1}, ITALIE, u"SERVICEWEB", u"Global\\AUTRESERVICEWEB20251IT"},
      {u"TESSARO", PNV_TS, {2026, 3, 0, 1}, CANADA, u"X", u"Global\\TESSAROX20263CA"},
  };
  for (const Cas& c : cas) {
    auto information = New<TInformationApplication>(c.nom, c.produit, GANV_AdminServiceWeb,
                                                    TypeVersion::Create(c.version), win64, c.pays, sedAucune);
    EXPECT_EQ(NomMutexServeursAdministrables(information.get(), c.composant), c.attendu) << ToUtf8(c.nom);
  }
}

TEST_F(FichierServeursLocaux, UneEntreeSansExecutableNEstPasRendueEtQuitteLeFichier) {
  const String present = Executable("serveur-present");
  const String installe = Executable("installe");
  // SW1 and SW3 share one executable and both must stay. SW2 and the second EXECUTABLE entry name
  // files that were never created.
  EcrireCommeLesServeurs(
      {{u"SW1", present, {2024, 0, 5, 0}},
       {u"SW2", FromUtf8((executables / "disparu").string()), {2024, 0, 5, 0}},
       {u"SW3", present, {}, u"win32", u"ITALIE"}},
      {{u"", installe, {2024, 0, 5, 1}}, {u"", FromUtf8((executables / "desinstalle").string()), {2024, 0, 5, 0}}});

  // This read also rewrites the file, so Contenu has to be called after it to see the entries
  // gone.
  const TypeInfosServeurs infos = persistance->GetInfosServeursAdministres();
  // Fatal, because the lines below index the vector.
  ASSERT_EQ(infos.InfosServeursSignales.size(), 2u);
  const TypeInfosServeurAdministre& premier = infos.InfosServeursSignales[0];
  EXPECT_EQ(premier.IdentifiantServiceWindows, u"SW1");
  EXPECT_EQ(premier.NomTubeNomme, u"\\\\.\\pipe\\Norvane\\SW1");
  EXPECT_EQ(premier.Nom, u"Nom SW1");
  EXPECT_EQ(premier.Descriptif, u"Descriptif SW1");
  EXPECT_EQ(premier.CheminCompletExe, present);
  EXPECT_EQ(premier.Version, TypeVersion::Create({2024, 0, 5, 0}));
  EXPECT_EQ(premier.Version.NombreNumeros(), 4);
  EXPECT_EQ(premier.Plateforme, win64);
  EXPECT_EQ(premier.PaysDistribution, FRANCE);
  EXPECT_EQ(premier.GUID, u"{GUID-SW1}");
  // No version element: the empty version, which never equals the console's.
  EXPECT_TRUE(infos.InfosServeursSignales[1].Version.EstVide());
  // SW3 is now at index 1: the entry dropped before it leaves no gap, and the order of the file is
  // kept.
  EXPECT_EQ(infos.InfosServeursSignales[1].Plateforme, win32);
  EXPECT_EQ(infos.InfosServeursSignales[1].PaysDistribution, ITALIE);
  ASSERT_EQ(infos.InfosExecutables.size(), 1u);
  EXPECT_EQ(infos.InfosExecutables[0].CheminCompletExe, installe);
  EXPECT_EQ(infos.InfosExecutables[0].Version, TypeVersion::Create({2024, 0, 5, 1}));

  // Gone from the file itself, the others kept.
  const std::string contenu = Contenu();
  // The identifier is part of the entry's pipe name, name, description and GUID, so its absence
  // shows that the whole entry went, not one field.
  EXPECT_EQ(contenu.find("SW2"), std::string::npos);
  EXPECT_EQ(contenu.find("desinstalle"), std::string::npos);
  EXPECT_NE(contenu.find("SW3"), std::string::npos);
  // "desinstalle" contains "installe", so this search proves something only because the check on
  // "desinstalle" has already passed.
  EXPECT_NE(contenu.find("installe"), std::string::npos);
}

TEST_F(FichierServeursLocaux, PlateformeOuPaysInconnusLaissentLEntreeDeCoteSansToucherAuFichier) {
  const String exe = Executable("serveur");
  // All three entries share an executable that exists, so only the unknown platform or country can
  // set one aside. Unlike an entry without its executable, such an entry stays in the file.
  EcrireCommeLesServeurs({{u"SW1", exe, {2024, 0, 5, 0}, u"amiga"}, {u"SW2", exe, {2024, 0, 5, 0}, u"win64", u"ATLANTIDE"},
                          {u"SW3", exe, {2024, 0, 5, 0}}},
                         {});
  const std::string avant = Contenu();
  const TypeInfosServeurs infos = persistance->GetInfosServeursAdministres();
  ASSERT_EQ(infos.InfosServeursSignales.size(), 1u);
  EXPECT_EQ(infos.InfosServeursSignales[0].IdentifiantServiceWindows, u"SW3");
  EXPECT_EQ(Contenu(), avant);
}

TEST_F(FichierServeursLocaux, SuppressionDUnIdentifiantInconnuOuConnu) {
  const String exe = Executable("serveur");
  EcrireCommeLesServeurs({{u"SW1", exe, {2024, 0, 5, 0}}, {u"SW\"2", exe, {2024, 0, 5, 0}}}, {});
  const std::string avant = Contenu();
  // The inode is noted because equal bytes alone would not reveal a file replaced by an identical
  // one.
  struct stat etatAvant {};
  ASSERT_EQ(::stat(CheminNatif(persistance->NomFichier()).c_str(), &etatAvant), 0);

  EXPECT_FALSE(persistance->SupprimerServeur(u"SW9"));
  // A quote in the identifier is text, not a way into the selection.
  EXPECT_FALSE(persistance->SupprimerServeur(u"x\" or \"1\"=\"1"));
  EXPECT_EQ(Contenu(), avant);
  struct stat etatApres {};
  ASSERT_EQ(::stat(CheminNatif(persistance->NomFichier()).c_str(), &etatApres), 0);
  EXPECT_EQ(etatApres.st_ino, etatAvant.st_ino);  // not even written again

  // The same kind of quote that matched nothing above must still find the entry whose identifier
  // really contains it.
  EXPECT_TRUE(persistance->SupprimerServeur(u"SW\"2"));
  const TypeInfosServeurs infos = persistance->GetInfosServeursAdministres();
  ASSERT_EQ(infos.InfosServeursSignales.size(), 1u);
  EXPECT_EQ(infos.InfosServeursSignales[0].IdentifiantServiceWindows, u"SW1");
  struct stat etatEcrit {};
  ASSERT_EQ(::stat(CheminNatif(persistance->NomFichier()).c_str(), &etatEcrit), 0);
  // 0007 covers the read, write and execute bits of other users: 0640 passes, 0644 would leave 4
  // and fail.
  EXPECT_EQ(etatEcrit.st_mode & 0007, 0u) << "the file written again is nobody else's";
}

TEST_F(FichierServeursLocaux, SansFichierLaListeEstVide) {
  const TypeInfosServeurs infos = persistance->GetInfosServeursAdministres();
  EXPECT_TRUE(infos.InfosServeursSignales.empty());
  EXPECT_TRUE(infos.InfosExecutables.empty());
  // A missing file is no error for a removal either: it answers false, as for an unknown
  // identifier.
  EXPECT_FALSE(persistance->SupprimerServeur(u"SW1"));
}

// A file that anyone may write is not trusted: it names the pipes the console
// logs into and the programs installed as services.
TEST_F(FichierServeursLocaux, UnFichierOuvertATousEstRefuse) {
  const String exe = Executable("serveur");
  // SW1 has no executable and would normally be dropped by a read, so unchanged bytes show that
  // the refusal comes before any tidying.
  EcrireCommeLesServeurs({{u"SW1", u"/nulle/part", {2024, 0, 5, 0}}, {u"SW2", exe, {2024, 0, 5, 0}}}, {});
  const std::string natif = CheminNatif(persistance->NomFichier());
  ASSERT_EQ(::chmod(natif.c_str(), 0666), 0);
  const std::string avant = Contenu();
  const String attendu = Format(SFichierServeursLocauxNonProtege, persistance->NomFichier());
  EXPECT_EQ(nvtest::MessageLeve([&] { persistance->GetInfosServeursAdministres(); }), attendu);
  EXPECT_EQ(nvtest::MessageLeve([&] { persistance->SupprimerServeur(u"SW2"); }), attendu);
  EXPECT_EQ(Contenu(), avant);  // nothing dropped from an untrusted file

  // The same file given to another user.
  ASSERT_EQ(::chmod(natif.c_str(), 0644), 0);
  // Giving a file to another user takes root's rights, so this part is skipped for an ordinary
  // account.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(natif.c_str(), nvtest::UidSansPrivileges(), nvtest::GidSansPrivileges()), 0);
    EXPECT_EQ(nvtest::MessageLeve([&] { persistance->GetInfosServeursAdministres(); }), attendu);
    // Ownership goes back to root, the user running this branch, or the final read would be
    // refused too.
    ASSERT_EQ(::chown(natif.c_str(), 0, 0), 0);
  }
  // Mode 0644 is accepted: others may read the file, not write it. Tidying works again and drops
  // SW1, leaving SW2.
  EXPECT_EQ(persistance->GetInfosServeursAdministres().InfosServeursSignales.size(), 1u);
}

// Another user of the machine cannot write the file the console keeps.
TEST_F(FichierServeursLocaux, UnAutreUtilisateurNePeutPasLEcrire) {
  const String exe = Executable("serveur");
  // The missing executable of SW1 is there to force a rewrite, so that the rights checked below
  // are those the console gives, not those of the first writer.
  EcrireCommeLesServeurs({{u"SW1", u"/nulle/part", {2024, 0, 5, 0}}, {u"SW2", exe, {2024, 0, 5, 0}}}, {});
  // Written again by the console (an entry dropped).
  ASSERT_EQ(persistance->GetInfosServeursAdministres().InfosServeursSignales.size(), 1u);
  const fs::path fichier = CheminNatif(persistance->NomFichier());
  // Let the other user reach the file, so that only its own rights decide.
  for (fs::path dossier = fichier.parent_path(); dossier.string().size() >= nvtest::SettingsRoot().string().size();
       dossier = dossier.parent_path()) {
    struct stat etat {};
    ASSERT_EQ(::stat(dossier.c_str(), &etat), 0);
    // Adds only the right to pass through: 0700 becomes 0701, which allows neither listing the
    // folder nor creating files in it. The mask drops the file type bits that stat returns.
    ASSERT_EQ(::chmod(dossier.c_str(), (etat.st_mode & 07777) | 0001), 0);
    // The root folder is its own parent, so without this exit the walk could stay there for ever.
    if (dossier == dossier.parent_path()) break;
  }
  const std::string rapport = nvtest::DansProcessusSansPrivileges([&]() -> std::string {
    // Neither creates nor truncates, so a successful open would leave the contents as they were.
    const int fd = ::open(fichier.c_str(), O_WRONLY | O_APPEND);
    if (fd >= 0) {
      ::close(fd);
      return "le fichier a pu être ouvert en écriture";
    }
    // An error such as ENOENT would mean that the file was not reached, and its rights not tested,
    // so it is reported instead of passing as a refusal.
    if (errno != EACCES) return std::string("erreur inattendue : ") + std::strerror(errno);
    // Nor replaced through its folder.
    const std::string autre = fichier.parent_path() / "remplacant.xml";
    const int fd2 = ::open(autre.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd2 >= 0) {
      ::close(fd2);
      return "un fichier a pu être créé dans le dossier";
    }
    return "";
  });
  EXPECT_EQ(rapport, "");
}

}  // namespace
