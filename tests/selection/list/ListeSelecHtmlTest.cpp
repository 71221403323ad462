// The HTML cells of a selection list (cSelecAvecDocumentHtml) under real
// clicks on an offscreen window: a release over the cell's nodes reaches the
// content's SurClicNoeudHtml with the content's column and row; Ctrl and a
// click on a link asks the content's AvantNavigationHtml first, then opens
// the link through the program's link opener only (replaced by the tests'
// stand-in of xdg-open), which refuses what is not a web or mail link.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ArgsEvenementHtmlListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/support/LiensOuvertsEssai.h"

using essai_forms::Pomper;

namespace {

// Row 0: a web link; row 1: a file link; row 2: bold text without link.
class TContenuHtmlEssai : public TContenuSelec {
 public:
  TContenuHtmlEssai() : TContenuSelec(false) {}
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = 3;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    if (AColonne != 0) return u"Texte";
    switch (ALigne) {
      case 0: return u"<a href=\"https://exemple.fr/serveur?id=2\">Serveur deux</a>";
      case 1: return u"<a href=\"file:///etc/passwd\">Fichier local</a>";
      default: return u"<b>Serveur en gras</b>";
    }
  }
  bool GetOptionsAffichageCellule(TListeSelec*, int32_t AColonne, int32_t, TypeOptionsAffichageCellule& AOptions) override {
    if (AColonne == 0) AOptions.AfficherHtml(false);
    return true;
  }
  void SurClicNoeudHtml(TListeSelec*, int32_t AColonne, int32_t ALigne, TypeArgsEvenementHtmlListe* AArgs) override {
    noeuds.emplace_back(AColonne, ALigne, AArgs ? AArgs->Blocs.size() + AArgs->Inlines.size() : 0);
  }
  int32_t AvantNavigationHtml(TListeSelec*, int32_t AColonne, int32_t ALigne, TypeArgsEvenementHtmlListe* AArgs) override {
    navigations.emplace_back(AColonne, ALigne, AArgs ? ToUtf8(AArgs->URL) : std::string());
    if (AArgs && !executer) AArgs->Executer = false;
    return reponse;
  }
  std::vector<std::tuple<int32_t, int32_t, size_t>> noeuds;
  std::vector<std::tuple<int32_t, int32_t, std::string>> navigations;
  int32_t reponse = 0;
  bool executer = true;
};

class ListeSelecHtml : public essai_support::LiensOuvertsEssai {
 protected:
  void SetUp() override {
    LiensOuvertsEssai::SetUp();
    e = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 460, 380);
    e->liste->DefinirLignesTitre({0});
    e->liste->DefinirColonnes({0, 1}, {-200, -100});
    ASSERT_TRUE(e->liste->Initialiser(&contenu, TypeOptionsListeSelec{cSelecAvecDocumentHtml}));
    e->Montrer();
  }
  void TearDown() override {
    e.reset();
    LiensOuvertsEssai::TearDown();
  }
  // A left click near the start of the text of column 0 of a content row.
  void Cliquer(int32_t ALigne, bool ACtrl) {
    TNorvaneListe* grille = &e->Grille();
    const forms::TRect r = grille->CellRect(0, ALigne + grille->FixedRows(), true);
    const forms::TPoint ecran = grille->ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
    QWindow* w = forms::qt::WindowOf(grille);
    ASSERT_NE(w, nullptr);
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
    QTest::mouseClick(w, Qt::LeftButton, ACtrl ? Qt::ControlModifier : Qt::NoModifier,
                      w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  }
  TContenuHtmlEssai contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> e;
};

}  // namespace

TEST_F(ListeSelecHtml, CtrlClicSurUnLienWebDemandeAuContenuPuisLOuvre) {
  Cliquer(0, true);
  ASSERT_EQ(contenu.navigations.size(), 1u);
  EXPECT_EQ(contenu.navigations[0], std::make_tuple(0, 0, std::string("https://exemple.fr/serveur?id=2")));
  EXPECT_EQ(Ouverts(1), (std::vector<std::string>{"[https://exemple.fr/serveur?id=2]"}));
  EXPECT_TRUE(e->liste->MessageDernierLien().empty());
}

TEST_F(ListeSelecHtml, UnContenuQuiPrendLeLienOuLeRefuseLeGardeFerme) {
  struct Cas {
    int32_t reponse;
    bool executer;
  };
  for (const Cas& c : {Cas{1, true}, Cas{0, false}}) {
    contenu.reponse = c.reponse;
    contenu.executer = c.executer;
    Cliquer(0, true);
  }
  EXPECT_EQ(contenu.navigations.size(), 2u);
  EXPECT_TRUE(OuvertsApresPause(0).empty());
}

TEST_F(ListeSelecHtml, UnLienFichierVenuDesDonneesNEstJamaisOuvert) {
  Cliquer(1, true);
  ASSERT_EQ(contenu.navigations.size(), 1u);
  EXPECT_EQ(std::get<2>(contenu.navigations[0]), "file:///etc/passwd");
  EXPECT_TRUE(OuvertsApresPause(0).empty());
  EXPECT_FALSE(e->liste->MessageDernierLien().empty());
}

TEST_F(ListeSelecHtml, SansCtrlAucunLienNeSOuvreEtLesNoeudsVontAuContenu) {
  Cliquer(0, false);
  Cliquer(2, false);
  EXPECT_TRUE(contenu.navigations.empty());
  EXPECT_TRUE(OuvertsApresPause(0).empty());
  // The bold text's nodes, with the content's column and row.
  ASSERT_FALSE(contenu.noeuds.empty());
  EXPECT_EQ(std::get<0>(contenu.noeuds.back()), 0);
  EXPECT_EQ(std::get<1>(contenu.noeuds.back()), 2);
  EXPECT_GT(std::get<2>(contenu.noeuds.back()), 0u);
}
