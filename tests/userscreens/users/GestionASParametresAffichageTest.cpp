// The users list's display settings in a real settings file: the columns'
// ranks, visibility and widths through the column stores, the sort column,
// the families by ident, the resolution of the screen that wrote them, and
// the faults of a file written by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "application/settings/PersistanceParametresApplicatif.h"
#include "database/InitialisationDatabase.h"
#include "grid/columns/PersistanceColonnes.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"
#include "tests/userscreens/users/BaseUtilisateursEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userscreens/users/GestionASParametresAffichage.h"

namespace {

// The settings as a screen of the given resolution sees them.
class TParametresAffichageEcran : public TGestionASParametresAffichage {
 public:
  TParametresAffichageEcran(RefPtr<IGestionBaseUtilisateurs> ABase, RefPtr<IPersistanceParametresApplicatif> AFichier,
                            int32_t APPI)
      : TGestionASParametresAffichage(nullptr, std::move(ABase), std::move(AFichier)), FPPI(APPI) {}

 protected:
  int32_t PPIEcran() const override { return FPPI; }

 private:
  int32_t FPPI;
};

class ParametresAffichageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dossier = nvtest::FreshFolder("parametres-affichage");
    Fichier = String((Dossier / "console.xcfg").u16string());
  }

  RefPtr<TPersistanceParametresApplicatif> Ouvrir() { return New<TPersistanceParametresApplicatif>(Fichier, u"1.0"); }
  // A settings object on a fresh reading of the file, at that resolution.
  std::unique_ptr<TParametresAffichageEcran, void (*)(TParametresAffichageEcran*)> Parametres(int32_t APPI) {
    return {NewObject<TParametresAffichageEcran>(Base.Gestion, Ouvrir(), APPI),
            [](TParametresAffichageEcran* p) { p->Free(); }};
  }
  void EcrireFichier(const std::string& AContenu) {
    std::ofstream(std::filesystem::path(Fichier)) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT>" << AContenu
                                                  << "</ROOT>";
  }
  // A users' list section written at 96 PPI with those column elements.
  void EcrireListeColonnes(const std::string& AColonnes) {
    EcrireFichier("<ParamsAffListeUtilisateurs VERSION=\"1\"><DPI>96</DPI><ListeColonnes>" + AColonnes +
                  "</ListeColonnes></ParamsAffListeUtilisateurs>");
  }
  std::string LireFichier() {
    std::ifstream f{std::filesystem::path(Fichier)};
    std::stringstream s;
    s << f.rdbuf();
    // The file is indented: the layout between the tags is left out.
    std::string texte = s.str();
    std::erase_if(texte, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
    return texte;
  }
  static size_t Occurrences(const std::string& ATexte, const std::string& AMotif) {
    size_t n = 0;
    for (size_t p = ATexte.find(AMotif); p != std::string::npos; p = ATexte.find(AMotif, p + 1)) ++n;
    return n;
  }

  nvtest::TBaseUtilisateursEssai Base;
  std::filesystem::path Dossier;
  String Fichier;
};

TEST_F(ParametresAffichageTest, LesLargeursSuiventLaResolutionDeLEcranQuiLesAEcrites) {
  {
    auto ecrit = Parametres(96);
    IPersistanceColonnes* colonnes = ecrit->ColonnesUtilisateurs();
    colonnes->SetDPIMemorise(96);
    colonnes->SetTailleEnPX(u"ColUtilisateurNom", 100);
    colonnes->SetRang(u"ColUtilisateurNom", 3);
    colonnes->SetVisible(u"ColUtilisateurNom", false);
    ecrit->Sauver();
  }
  const std::string texte = LireFichier();
  EXPECT_NE(texte.find("<DPI>96</DPI>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<ColUtilisateurNom><Rang>3</Rang><Visibilite>0</Visibilite><Largeur>100</Largeur>"),
            std::string::npos)
      << texte;

  auto lu = Parametres(144);
  lu->Charger();
  IPersistanceColonnes* colonnes = lu->ColonnesUtilisateurs();
  int32_t largeur = 0;
  ASSERT_TRUE(colonnes->GetTailleEnPX(u"ColUtilisateurNom", largeur, 144));
  EXPECT_EQ(largeur, 150);
  int32_t rang = 0;
  bool visible = true;
  EXPECT_TRUE(colonnes->GetRang(u"ColUtilisateurNom", rang));
  EXPECT_EQ(rang, 3);
  EXPECT_TRUE(colonnes->GetVisible(u"ColUtilisateurNom", visible));
  EXPECT_FALSE(visible);
  // Written again on that screen: 150 at 144 PPI.
  lu->Sauver();
  EXPECT_NE(LireFichier().find("<ColUtilisateurNom><Rang>3</Rang><Visibilite>0</Visibilite><Largeur>150</Largeur>"),
            std::string::npos);
}

TEST_F(ParametresAffichageTest, UneColonneSansRangNiVisibiliteEstAuRangZeroEtVisible) {
  // Nor a width: the default width at the screen's resolution.
  EcrireListeColonnes(
      "<ColUtilisateurIdentifiantConnexion/><ColUtilisateurPrenom/>"
      "<ColUtilisateurEmail><Largeur>120</Largeur></ColUtilisateurEmail>");
  auto lu = Parametres(144);
  lu->Charger();
  IPersistanceColonnes* colonnes = lu->ColonnesUtilisateurs();
  int32_t rang = -1;
  bool visible = false;
  int32_t largeur = 0;
  EXPECT_TRUE(colonnes->GetRang(u"ColUtilisateurPrenom", rang));
  EXPECT_EQ(rang, 0);
  EXPECT_TRUE(colonnes->GetVisible(u"ColUtilisateurPrenom", visible));
  EXPECT_TRUE(visible);
  ASSERT_TRUE(colonnes->GetTailleEnPX(u"ColUtilisateurPrenom", largeur, 144));
  EXPECT_EQ(largeur, 120);  // 80 at 96 PPI
  ASSERT_TRUE(colonnes->GetTailleEnPX(u"ColUtilisateurEmail", largeur, 144));
  EXPECT_EQ(largeur, 180);
  // A column absent from the file is left alone.
  EXPECT_FALSE(colonnes->ColonneExiste(u"ColUtilisateurNom"));
  // Without a sort column the login is the sort key (a column the file names).
  int32_t numero = 0;
  bool avecSens = true;
  int8_t sens = 0;
  EXPECT_TRUE(colonnes->GetTri(u"ColUtilisateurIdentifiantConnexion", numero, avecSens, sens));
  EXPECT_EQ(numero, 1);
  EXPECT_FALSE(colonnes->GetTri(u"ColUtilisateurPrenom", numero, avecSens, sens));
}

TEST_F(ParametresAffichageTest, LaFamilleDIdentDouzeAUneColonneASonNom) {
  const uint32_t famille = Base.FamilleUtilisateursDIdent(12);
  ASSERT_EQ(Base.Base->Familles()->IdentDeNumero(famille), 12u);
  {
    auto ecrit = Parametres(96);
    IPersistanceColonnes* colonnes = ecrit->ColonnesUtilisateurs();
    colonnes->SetDPIMemorise(96);
    colonnes->SetTailleEnPX(u"ColUtilisateurFamille/12", 200);
    colonnes->SetTri(u"ColUtilisateurFamille/12", true, 1, false, 0);
    ecrit->ParametresListe()->SetFamilleCumul(famille);
    ecrit->ParametresListe()->SetFamilleCourante(famille);
    ecrit->ParametresListe()->SetAvecCumul(true);
    ecrit->Sauver();
  }
  const std::string texte = LireFichier();
  EXPECT_NE(texte.find("<ColonneTri>ColUtilisateurFamille12</ColonneTri>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<ColUtilisateurFamille12><Largeur>200</Largeur></ColUtilisateurFamille12>"),
            std::string::npos);
  EXPECT_NE(texte.find("<IdentFamilleUtiCumul>12</IdentFamilleUtiCumul>"), std::string::npos);
  EXPECT_NE(texte.find("<IdentFamilleUtiCourante>12</IdentFamilleUtiCourante>"), std::string::npos);
  EXPECT_NE(texte.find("<FamilleAvecCumul>-1</FamilleAvecCumul>"), std::string::npos);
  // The families of kind groups have no column.
  EXPECT_EQ(texte.find("<ColUtilisateurFamille11>"), std::string::npos);

  auto lu = Parametres(96);
  lu->Charger();
  EXPECT_EQ(lu->ParametresListe()->GetFamilleCumul(), famille);
  EXPECT_EQ(lu->ParametresListe()->GetFamilleCourante(), famille);
  EXPECT_TRUE(lu->ParametresListe()->GetAvecCumul());
  int32_t numero = 0;
  bool avecSens = false;
  int8_t sens = 0;
  EXPECT_TRUE(lu->ColonnesUtilisateurs()->GetTri(u"ColUtilisateurFamille/12", numero, avecSens, sens));
  EXPECT_EQ(numero, 1);
  EXPECT_FALSE(lu->ColonnesUtilisateurs()->GetTri(u"ColUtilisateurIdentifiantConnexion", numero, avecSens, sens));

  // The family gone: neither read nor written, and its ident no longer answers.
  Base.SupprimerFamille(famille);
  lu->Sauver();
  EXPECT_EQ(LireFichier().find("ColUtilisateurFamille12"), std::string::npos);
  EXPECT_EQ(lu->ParametresListe()->GetFamilleCumul(), 0u);
}

// The base away (not loaded yet, or its server lost): a reading waits for it, as the family columns
// are known from it; a save keeps the family columns already read, with their sort.
TEST_F(ParametresAffichageTest, SansBaseLesColonnesDesFamillesNeSePerdentPas) {
  const uint32_t famille = Base.FamilleUtilisateursDIdent(12);
  EcrireFichier(
      "<ParamsAffListeUtilisateurs VERSION=\"1\"><DPI>96</DPI><ColonneTri>ColUtilisateurFamille12</ColonneTri>"
      "<ListeColonnes><ColUtilisateurNom><Rang>3</Rang></ColUtilisateurNom>"
      "<ColUtilisateurFamille12><Rang>2</Rang><Visibilite>-1</Visibilite><Largeur>200</Largeur>"
      "</ColUtilisateurFamille12></ListeColonnes><IdentFamilleUtiCumul>12</IdentFamilleUtiCumul>"
      "</ParamsAffListeUtilisateurs>");
  {
    // Not loaded yet: nothing read; read once it is.
    nvtest::TBaseUtilisateursEssai absente;
    absente.Acces->Oublier();
    auto p = std::unique_ptr<TParametresAffichageEcran, void (*)(TParametresAffichageEcran*)>(
        NewObject<TParametresAffichageEcran>(absente.Gestion, Ouvrir(), 96),
        [](TParametresAffichageEcran* x) { x->Free(); });
    p->Charger();
    EXPECT_FALSE(p->Charge());
    EXPECT_TRUE(p->ColonnesUtilisateurs()->EstVide());
  }
  auto p = Parametres(96);
  p->Charger();
  ASSERT_TRUE(p->Charge());
  ASSERT_TRUE(p->ColonnesUtilisateurs()->ColonneExiste(u"ColUtilisateurFamille/12"));
  EXPECT_EQ(p->ParametresListe()->GetFamilleCumul(), famille);
  // The server lost, then the console quits: the family's column is written as it was read.
  Base.Acces->Oublier();
  p->Sauver();
  const std::string texte = LireFichier();
  EXPECT_NE(texte.find("<ColonneTri>ColUtilisateurFamille12</ColonneTri>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<ColUtilisateurFamille12><Rang>2</Rang><Visibilite>-1</Visibilite><Largeur>200</Largeur>"
                       "</ColUtilisateurFamille12>"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("<ColUtilisateurNom><Rang>3</Rang>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<IdentFamilleUtiCumul>12</IdentFamilleUtiCumul>"), std::string::npos) << texte;
}

TEST_F(ParametresAffichageTest, SauverDeuxFoisNeDoublePasLeNoeud) {
  auto p = Parametres(96);
  p->ColonnesSauvegardes()->SetDPIMemorise(96);
  p->ColonnesSauvegardes()->SetRang(u"ColSA_Type", 2);
  p->Sauver();
  p->Sauver();
  const std::string texte = LireFichier();
  EXPECT_EQ(Occurrences(texte, "<ParamsAffListeUtilisateurs"), 1u) << texte;
  EXPECT_EQ(Occurrences(texte, "<ParamsAffListeSauvergardes"), 1u);
  EXPECT_EQ(Occurrences(texte, "<ColUtilisateurNom"), 1u);
  EXPECT_EQ(Occurrences(texte, "<ColSA_Type><Rang>2</Rang></ColSA_Type>"), 1u);
  // The file is written by renaming a new one into place: nothing else is left beside it.
  size_t fichiers = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(Dossier)) ++fichiers;
  EXPECT_EQ(fichiers, 1u);
}

TEST_F(ParametresAffichageTest, UnFichierSansLaSectionNeChangeRien) {
  EcrireFichier("<Autre/>");
  auto p = Parametres(96);
  p->ParametresListe()->SetIdentFamilleCumul(7);
  p->Charger();
  EXPECT_TRUE(p->Charge());
  EXPECT_TRUE(p->ColonnesUtilisateurs()->EstVide());
  EXPECT_EQ(p->ParametresListe()->IdentFamilleCumul(), 7u);
  EXPECT_FALSE(p->ParametresListe()->GetAvecCumul());
}

TEST_F(ParametresAffichageTest, UnTexteIncorrectLeveEtLaLectureEstRepriseALAppelSuivant) {
  struct Cas {
    const char* Contenu;
    const char16_t* Message;
  };
  const Cas cas[] = {
      {"<DPI>96</DPI><ListeColonnes><ColUtilisateurNom><Visibilite>peut-être</Visibilite></ColUtilisateurNom>"
       "</ListeColonnes>",
       u"'peut-être' n'est pas une valeur booléenne correcte"},
      {"<DPI>96</DPI><ListeColonnes><ColUtilisateurNom><Largeur>large</Largeur></ColUtilisateurNom></ListeColonnes>",
       u"'large' n'est pas une valeur entière correcte"},
      {"<DPI>douze</DPI>", u"'douze' n'est pas une valeur entière correcte"},
  };
  for (const Cas& c : cas) {
    EcrireFichier(std::string("<ParamsAffListeUtilisateurs>") + c.Contenu + "</ParamsAffListeUtilisateurs>");
    auto p = Parametres(96);
    try {
      p->Charger();
      ADD_FAILURE() << c.Contenu;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_FALSE(p->Charge());
    // Columns read before the faulty one keep their values; the next call reads again.
    EXPECT_THROW(p->Charger(), EConvertError);
  }
}

TEST_F(ParametresAffichageTest, UneResolutionNulleOuNegativeDonneLesLargeursParDefaut) {
  for (const char* dpi : {"0", "-96"}) {
    EcrireFichier(std::string("<ParamsAffListeUtilisateurs><DPI>") + dpi +
                  "</DPI><ListeColonnes><ColUtilisateurNom><Largeur>300</Largeur></ColUtilisateurNom>"
                  "</ListeColonnes></ParamsAffListeUtilisateurs>");
    auto p = Parametres(144);
    p->Charger();
    int32_t largeur = 0;
    ASSERT_TRUE(p->ColonnesUtilisateurs()->GetTailleEnPX(u"ColUtilisateurNom", largeur, 144));
    EXPECT_EQ(largeur, 150) << dpi;  // the default 100 at 96 PPI
  }
}

}  // namespace

TEST_F(ParametresAffichageTest, LePremierElementDUnNomEstCeluiDeSaColonne) {
  // Among other elements, text and a repeated name, each column reads the
  // first element of its name, wherever it stands in the list.
  EcrireListeColonnes(
      "<Inconnue><Rang>9</Rang></Inconnue>du texte"
      "<ColUtilisateurPrenom><Rang>2</Rang></ColUtilisateurPrenom>"
      "<ColUtilisateurPrenom><Rang>5</Rang><Visibilite>0</Visibilite></ColUtilisateurPrenom>"
      "<colutilisateurnom><Rang>7</Rang></colutilisateurnom>"
      "<ColUtilisateurNom><Rang>4</Rang></ColUtilisateurNom>");
  auto lu = Parametres(96);
  lu->Charger();
  IPersistanceColonnes* colonnes = lu->ColonnesUtilisateurs();
  struct Cas {
    const char16_t* colonne;
    int32_t rang;
    bool visible;
  };
  for (const Cas& c : {Cas{u"ColUtilisateurPrenom", 2, true}, Cas{u"ColUtilisateurNom", 4, true}}) {
    int32_t rang = -1;
    bool visible = !c.visible;
    EXPECT_TRUE(colonnes->GetRang(c.colonne, rang));
    EXPECT_EQ(rang, c.rang) << ToUtf8(c.colonne);
    EXPECT_TRUE(colonnes->GetVisible(c.colonne, visible));
    EXPECT_EQ(visible, c.visible) << ToUtf8(c.colonne);
  }
  EXPECT_FALSE(colonnes->ColonneExiste(u"Inconnue"));
  EXPECT_FALSE(colonnes->ColonneExiste(u"ColUtilisateurEmail"));
}
