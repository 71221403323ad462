// The links of contact cells, followed by a Ctrl + click through the
// program's link opener (replaced by the tests' stand-in of xdg-open): a mail
// address opens "mailto:" with the address percent-encoded, so that the data
// cannot add header fields; a link cell with its own procedure calls it with
// the row's article; links of other schemes open nothing; without Ctrl
// nothing opens.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>

#include "grid/core/TypeInfosCell.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/ArticlesEssai.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/LiensOuvertsEssai.h"

using essai_forms::Pomper;

namespace {

// Row n shows the article n * 10.
using TProprietaireLiens = essai_grille::TProprietaireArticlesEssai;

// Column 1's cells by article: mails, links with and without a procedure.
struct TColonneLiens : essai_grille::TColonneEssai {
  std::vector<std::pair<uint32_t, std::string>> appels;
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    switch (numero) {
      case 10: infos = TypeInfosCell::CreateMail(u"jean.dupont@exemple.fr"); return true;
      case 20: infos = TypeInfosCell::CreateMail(u"a@b.fr?attach=/etc/passwd&cc=x@y.fr"); return true;
      case 30:
        infos = TypeInfosCell::CreateLink(u"fiche 30", [this](uint32_t n, const String& lien) {
          appels.push_back({n, ToUtf8(lien)});
        });
        return true;
      case 40: infos = TypeInfosCell::CreateLink(u"https://exemple.fr/page?id=4", nullptr); return true;
      case 50: infos = TypeInfosCell::CreateLink(u"file:///etc/passwd", nullptr); return true;
      case 60: infos = TypeInfosCell::CreateMail(u""); return true;
      default: return false;
    }
  }
};

class LiensListe : public essai_support::LiensOuvertsEssai {
 protected:
  void SetUp() override {
    LiensOuvertsEssai::SetUp();
    f = std::make_unique<essai_grille::FicheGrilleEssaiDe<TProprietaireLiens>>(8, 20);
    grille = f->grille;
    grille->SetBounds(0, 0, 400, 200);
    grille->InitialiserLignes(8, 0, 0);
    grille->SetColonnesAffichage({&colonne0, &colonne1});
    f->fiche->Show();
    Pomper();
  }
  void TearDown() override {
    f.reset();
    LiensOuvertsEssai::TearDown();
  }
  // A left click in column 1 of a data row, with or without Ctrl.
  void CliquerLien(int ligne, bool ctrl) {
    const forms::TRect r = grille->CellRect(1, ligne, true);
    const forms::TPoint ecran = grille->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    QWindow* w = forms::qt::WindowOf(grille);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  }
  essai_grille::TColonneEssai colonne0;
  TColonneLiens colonne1;
  std::unique_ptr<essai_grille::FicheGrilleEssaiDe<TProprietaireLiens>> f;
  TNorvaneListe* grille = nullptr;
};

}  // namespace

TEST_F(LiensListe, CtrlClicSurUnMailOuvreMailtoEtSansCtrlRien) {
  CliquerLien(1, false);
  EXPECT_TRUE(OuvertsApresPause(0).empty());
  CliquerLien(1, true);
  EXPECT_EQ(Ouverts(1), (std::vector<std::string>{"[mailto:jean.dupont@exemple.fr]"}));
}

TEST_F(LiensListe, LAdresseDuMailtoEstEncodeeSansPartiesDeRequete) {
  CliquerLien(2, true);
  const auto ouverts = Ouverts(1);
  ASSERT_EQ(ouverts.size(), 1u);
  EXPECT_EQ(ouverts[0], "[mailto:a@b.fr%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Dx@y.fr]");
  EXPECT_EQ(ouverts[0].find('?'), std::string::npos);
  EXPECT_EQ(ouverts[0].find('&'), std::string::npos);
}

TEST_F(LiensListe, UnLienAvecProcedureLAppelleAvecLArticleDeLaLigne) {
  CliquerLien(3, true);
  ASSERT_EQ(colonne1.appels.size(), 1u);
  EXPECT_EQ(colonne1.appels[0].first, 30u);
  EXPECT_EQ(colonne1.appels[0].second, "fiche 30");
  EXPECT_TRUE(OuvertsApresPause(0).empty());
  // Without Ctrl the procedure is not called.
  CliquerLien(3, false);
  EXPECT_EQ(colonne1.appels.size(), 1u);
}

TEST_F(LiensListe, SeulsLesLiensWebSOuvrent) {
  // A file link and an empty address open nothing; a web link opens as it is.
  CliquerLien(5, true);
  CliquerLien(6, true);
  EXPECT_TRUE(OuvertsApresPause(0).empty());
  CliquerLien(4, true);
  EXPECT_EQ(Ouverts(1), (std::vector<std::string>{"[https://exemple.fr/page?id=4]"}));
}

TEST_F(LiensListe, CtrlSurUneCelluleContactMontreLaMain) {
  const forms::TRect r = grille->CellRect(1, 1, true);
  const forms::TPoint ecran = grille->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  QWindow* w = forms::qt::WindowOf(grille);
  const QPoint p = w->mapFromGlobal(QPoint(ecran.X, ecran.Y));
  QTest::mouseMove(w, p);
  Pomper();
  grille->Perform(forms::WM_MOUSEMOVE, forms::MK_CONTROL, forms::MakeLParam((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  EXPECT_EQ(grille->Cursor(), forms::crHandPoint);
  // Ctrl released: the default cursor at the next move.
  grille->Perform(forms::WM_MOUSEMOVE, 0, forms::MakeLParam((r.Left + r.Right) / 2 + 1, (r.Top + r.Bottom) / 2));
  EXPECT_EQ(grille->Cursor(), forms::crDefault);
}
