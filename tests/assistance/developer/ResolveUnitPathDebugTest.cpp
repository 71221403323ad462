// The source of a unit found through the project file beside, or above, the
// executable: the search order, the matching of a line, the two messages,
// the include lists, and the project file the build writes for real.
#include "assistance/developer/ResolveUnitPathDebug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/assistance/AssistanceEssai.h"

namespace fs = std::filesystem;

namespace {

void Ecrire(const fs::path& AChemin, const std::string& ATexte) {
  fs::create_directories(AChemin.parent_path());
  std::ofstream(AChemin, std::ios::binary) << ATexte;
}

String U(const fs::path& p) { return FromUtf8(p.string()); }

// racine/a/b/programme: the folders tried are b, a, racine, ... up to "/".
struct Arbre {
  fs::path racine = essai_assistance::DossierNeuf("projet");
  fs::path executable = racine / "a" / "b" / "programme";
  Arbre() { Ecrire(executable, "binaire"); }
  void Projet(const fs::path& ADossier, const std::string& AUnite) {
    Ecrire(ADossier / "programme.nvp", "'" + (ADossier / "src" / (AUnite + ".cpp")).string() + "'\n");
  }
};

}  // namespace

TEST(ResolveUnitPathDebug, LeProjetLePlusProcheDeLExecutableEstLeSeulLu) {
  Arbre a;
  // Two levels above the executable's folder: found once the folder and its parent were tried.
  a.Projet(a.racine, "Lointaine");
  TSearchPathUses r;
  EXPECT_TRUE(ResolveUnitPathDepuis(U(a.executable), u"Lointaine", r, false));
  EXPECT_EQ(r.FilePath, U(a.racine / "src" / "Lointaine.cpp"));
  EXPECT_EQ(r.ErrorNotFound, u"");

  // A project nearer the executable is taken first, and alone: the unit of
  // the farther one is then unknown.
  a.Projet(a.racine / "a", "Proche");
  EXPECT_TRUE(ResolveUnitPathDepuis(U(a.executable), u"Proche", r, false));
  EXPECT_EQ(r.FilePath, U(a.racine / "a" / "src" / "Proche.cpp"));
  EXPECT_FALSE(ResolveUnitPathDepuis(U(a.executable), u"Lointaine", r, false));
  EXPECT_EQ(r.ErrorNotFound, u"Cette unité n'est pas référencée dans le dpr de cet exécutable");
  EXPECT_EQ(r.FilePath, u"");

  a.Projet(a.racine / "a" / "b", "Voisine");
  EXPECT_TRUE(ResolveUnitPathDepuis(U(a.executable), u"Voisine", r, false));
  EXPECT_EQ(r.FilePath, U(a.racine / "a" / "b" / "src" / "Voisine.cpp"));
}

TEST(ResolveUnitPathDebug, SansProjetLeMessageDitQuIlNEstPasALEndroitAttendu) {
  Arbre a;
  TSearchPathUses r;
  r.FilePath = u"reste d'une recherche";
  r.UsesInterfaces = {u"x"};
  EXPECT_FALSE(ResolveUnitPathDepuis(U(a.executable), u"Unite", r, true));
  EXPECT_EQ(r.ErrorNotFound, u"Le dpr n'est pas à l'endroit attendu");
  EXPECT_EQ(r.FilePath, u"");
  EXPECT_TRUE(r.UsesInterfaces.empty());
}

TEST(ResolveUnitPathDebug, UnProjetIlisibleRemonteLErreurDeLecture) {
  Arbre a;
  // A folder of the project file's name exists but cannot be read as a file.
  fs::create_directories(a.racine / "a" / "programme.nvp");
  TSearchPathUses r;
  EXPECT_ANY_THROW(ResolveUnitPathDepuis(U(a.executable), u"Unite", r, false));
}

TEST(ResolveUnitPathDebug, LaCleSuitUneApostropheOuUneBarreAuDelaDuDeuxiemeCaractere) {
  const String cle = CleUnite(u"FicheTest");
  EXPECT_EQ(cle, u"FICHETEST.CPP");
  struct Cas {
    const char16_t* ligne;
    bool trouve;
    const char16_t* chemin;
  } cas[] = {
      {u"'/src/ecrans/FicheTest.cpp'", true, u"/src/ecrans/FicheTest.cpp"},
      {u"  x in '/src/FicheTest.cpp'", true, u"/src/FicheTest.cpp"},
      // A path drawn only from the root marker onward: the extension seen before it gives none.
      {u"  x 'FicheTest.cpp' in '/src/FicheTest.cpp'", true, u""},
      {u"'/src/fichetest.cpp'", true, u"/src/fichetest.cpp"},
      // A relative path: found, but no path is drawn from it.
      {u"'ecrans/FicheTest.cpp'", true, u""},
      // The extension must be written in lower case for the path.
      {u"'/src/FicheTest.CPP'", true, u""},
      {u"unite FicheTest.cpp", false, u""},
      {u"FicheTest.cpp '/src/FicheTest.cpp'", false, u""},
      {u"/FicheTest.cpp", false, u""},
      {u"'/src/AutreFicheTest.cpp'", false, u""},
  };
  for (const Cas& c : cas) {
    String chemin = u"ancien";
    EXPECT_EQ(FindUnitInProject({c.ligne}, cle, chemin), c.trouve) << ToUtf8(c.ligne);
    EXPECT_EQ(chemin, c.chemin) << ToUtf8(c.ligne);
  }
  // The first line that matches wins.
  String chemin;
  EXPECT_TRUE(FindUnitInProject({u"FicheTest.cpp", u"'/un/FicheTest.cpp'", u"'/deux/FicheTest.cpp'"}, cle, chemin));
  EXPECT_EQ(chemin, u"/un/FicheTest.cpp");
}

TEST(ResolveUnitPathDebug, LesInclusionsDeLEnTeteEtDeLaSourceDonnentLesDeuxListes) {
  Arbre a;
  const fs::path src = a.racine / "src";
  Ecrire(a.racine / "a" / "programme.nvp",
         "'" + (src / "Ecran.cpp").string() + "'\n'" + (src / "Outils.cpp").string() + "'\n'" +
             (src / "Base.cpp").string() + "'\n'" + (src / "Dessin.cpp").string() + "'\n");
  Ecrire(src / "Ecran.h",
         "// L'écran.\n#pragma once\n\n#include <vector>\n\n// Les Outils Communs\n#include \"src/Outils.h\"\n"
         "#include \"ailleurs/Inconnue.h\"\n#include \"src/Base.h\"\n\nclass TEcran;\n// après les inclusions\n");
  Ecrire(src / "Ecran.cpp", "#include \"src/Ecran.h\"\r\n\r\n#include <cmath>\r\n#include \"src/Dessin.h\"\r\n");
  TSearchPathUses r;
  ASSERT_TRUE(ResolveUnitPathDepuis(U(a.executable), u"ecran", r, true));
  EXPECT_EQ(r.FilePath, U(src / "Ecran.cpp"));
  // The comment among the includes, lower-cased; the system's and unknown units left out.
  const std::vector<String> interfaces{u"// les outils communs", U(src / "Outils.cpp"), U(src / "Base.cpp")};
  EXPECT_EQ(r.UsesInterfaces, interfaces);
  const std::vector<String> implementation{U(src / "Ecran.cpp"), U(src / "Dessin.cpp")};
  EXPECT_EQ(r.UsesImplementation, implementation);

  // Without the lists asked, only the path.
  ASSERT_TRUE(ResolveUnitPathDepuis(U(a.executable), u"Ecran", r, false));
  EXPECT_TRUE(r.UsesInterfaces.empty());
  EXPECT_TRUE(r.UsesImplementation.empty());

  // A unit without a header fills the second list only.
  fs::remove(src / "Ecran.h");
  ASSERT_TRUE(ResolveUnitPathDepuis(U(a.executable), u"Ecran", r, true));
  EXPECT_TRUE(r.UsesInterfaces.empty());
  EXPECT_EQ(r.UsesImplementation, implementation);
}

TEST(ResolveUnitPathDebug, LeProjetEcritParLeBuildMeneAuxSourcesDeCetArbre) {
  // The running test program has its project file beside it.
  TSearchPathUses r;
  ASSERT_TRUE(ResolveUnitPath(u"ResolveUnitPathDebug", r, true)) << ToUtf8(r.ErrorNotFound);
  // The source tree: two levels above the test fixtures.
  const fs::path source = fs::path(NV_FIXTURES_DIR).parent_path().parent_path();
  EXPECT_EQ(r.FilePath, U(source / "assistance/developer/ResolveUnitPathDebug.cpp"));
  EXPECT_TRUE(fs::exists(ToUtf8(r.FilePath)));
  const String lue = U(source / "application/information/InfosVersionExecutable.cpp");
  EXPECT_NE(std::find(r.UsesImplementation.begin(), r.UsesImplementation.end(), lue), r.UsesImplementation.end());
  EXPECT_FALSE(ResolveUnitPath(u"UniteQuiNExistePas", r, false));
  EXPECT_EQ(r.ErrorNotFound, u"Cette unité n'est pas référencée dans le dpr de cet exécutable");
}
