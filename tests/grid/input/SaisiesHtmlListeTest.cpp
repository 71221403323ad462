// The input elements of HTML cells under the mouse, on a real grid in an
// offscreen window with synthetic mouse input: a click on a check box in a
// cell toggles it and the owner hears of the node released over, a click
// beside it toggles nothing; the click cursor shows over the input and goes
// off it; a cell painted through the grid's shared document (reloaded for
// every cell) is hit-tested as well as a cell's own document.
#include <gtest/gtest.h>

#include <QTest>

#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/FicheListeHtmlEssai.h"
#include "tests/grid/SurvolEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// The middle of a rectangle.
forms::TPoint CentreSaisieGrille(const forms::TRect& r) {
  return forms::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Row 1 shows the cell's own document; row 2 an HTML text through the shared document; the
// others a plain text.
class TColonneSaisiesHtmlEssai : public TAbstractInfoColonne {
 public:
  explicit TColonneSaisiesHtmlEssai(THtmlDocument* doc) : FDoc(doc) {
    TAbstractInfoColonneBase::CreateTitreLargeur(u"S", u"Saisies", u"", 320, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    if (numero == 1)
      infos = TypeInfosCell::CreateHtmlCache(FDoc);
    else if (numero == 2)
      infos = TypeInfosCell::CreateHtmlStd(u"<input type=\"checkbox\" name=\"commune\"> commune");
    else
      infos = TypeInfosCell::CreateStd(u"texte", forms::taLeftJustify, u"");
    return true;
  }

 private:
  THtmlDocument* FDoc;
};

// What the owner heard of the HTML nodes.
struct NoeudsEntendusHtml {
  int fois = 0;
  int32_t col = -9, row = -9;
  TAbstractInfoColonneBase* colonne = nullptr;
  std::vector<THtmlInLine*> inlines;
  // The check of each input heard, at the moment it was heard.
  std::vector<bool> coches;
  void Entendre(TObject*, int32_t c, int32_t r, TAbstractInfoColonneBase* colonneEntendue, const std::vector<THtmlBlock*>&,
                const std::vector<THtmlInLine*>& noeuds) {
    ++fois;
    col = c;
    row = r;
    colonne = colonneEntendue;
    inlines = noeuds;
    coches.clear();
    genres.clear();
    for (THtmlInLine* i : noeuds)
      if (TestInLineType(i, TypeHtmlsInLine{hiInput})) {
        coches.push_back(i->Checked());
        genres.push_back(i->InputType());
      }
  }
  // The kinds of the inputs heard (the nodes themselves may be gone since: a paint remakes the
  // shared document's cells).
  std::vector<TypeInputAttribute> genres;
  bool AvecGenre(TypeInputAttribute genre) const {
    return std::find(genres.begin(), genres.end(), genre) != genres.end();
  }
};

struct FicheSaisiesHtml : essai_grille::FicheListeHtml {
  TColonneSaisiesHtmlEssai* colonne = nullptr;
  NoeudsEntendusHtml relaches, bouges;

  FicheSaisiesHtml() {
    document.SetHTMLString(u"<input type=\"checkbox\" name=\"propre\"> une case à cocher");
    liste->OnHtmlNodeMouseUp = TNVSkinListe::TListeHitTestEvent(&relaches, &NoeudsEntendusHtml::Entendre);
    liste->OnHtmlNodeMouseMove = TNVSkinListe::TListeHitTestEvent(&bouges, &NoeudsEntendusHtml::Entendre);
    colonne = new TColonneSaisiesHtmlEssai(&document);
    Montrer(colonne);
  }

  TNorvaneListe* Grille() const { return liste->Liste(); }
  // The input of a document and the middle of where the last paint put it.
  static THtmlInLine* Saisie(THtmlDocument& doc) {
    for (THtmlContent* n : doc.FlatChildNodes)
      if (TestInLineType(n, TypeHtmlsInLine{hiInput})) return static_cast<THtmlInLine*>(n);
    ADD_FAILURE() << "pas de saisie";
    return nullptr;
  }
  static forms::TPoint Milieu(const THtmlContent* n) {
    return n ? CentreSaisieGrille(n->ZoneRect()) : forms::TPoint{-100, -100};
  }
  // The document the grid hit-tests for the shared document's cell.
  THtmlDocument* DocumentCommun() {
    for (THtmlDocument* d : Grille()->PeintreCellules()->DocumentsHtmlPeints())
      if (d != &document && d->HTMLString().find(u"commune") != String::npos) return d;
    return nullptr;
  }
};

}  // namespace

TEST(SaisiesHtmlListe, UnClicSurLaCaseLaBasculeEtLeProprietaireEntendLeNoeud) {
  InitialiserGrid();
  {
    FicheSaisiesHtml f;
    THtmlInLine* caseACocher = FicheSaisiesHtml::Saisie(f.document);
    ASSERT_NE(caseACocher, nullptr);
    const forms::TRect zone = caseACocher->ZoneRect();
    ASSERT_FALSE(zone.IsEmpty());
    const forms::TPoint p = CentreSaisieGrille(zone);
    THtmlInLine* element = nullptr;
    EXPECT_TRUE(f.Grille()->ElementSaisieHtmlEn(p.X, p.Y, element));
    EXPECT_EQ(element, caseACocher);

    essai_forms::Cliquer(f.Grille(), p.X, p.Y);
    EXPECT_TRUE(caseACocher->Checked());
    ASSERT_EQ(f.relaches.fois, 1);
    EXPECT_EQ(f.relaches.row, f.Grille()->FixedRows());
    EXPECT_EQ(f.relaches.col, 0);
    EXPECT_EQ(f.relaches.colonne, f.colonne);
    EXPECT_NE(std::find(f.relaches.inlines.begin(), f.relaches.inlines.end(), caseACocher), f.relaches.inlines.end());
    // Checked already when the owner heard of it.
    EXPECT_EQ(f.relaches.coches, std::vector<bool>{true});
    // The cell is painted again with its document's new state.
    essai_forms::Pomper();
    EXPECT_TRUE(caseACocher->Checked());

    // A second click unchecks it.
    essai_forms::Cliquer(f.Grille(), p.X, p.Y);
    EXPECT_FALSE(caseACocher->Checked());
    EXPECT_EQ(f.relaches.fois, 2);

    // Beside the box, on the cell's text: nothing toggles, the owner hears of the text, not the box.
    const forms::TPoint texte{zone.Right + 40, p.Y};
    EXPECT_FALSE(f.Grille()->ElementSaisieHtmlEn(texte.X, texte.Y, element));
    essai_forms::Cliquer(f.Grille(), texte.X, texte.Y);
    EXPECT_FALSE(caseACocher->Checked());
    EXPECT_EQ(std::find(f.relaches.inlines.begin(), f.relaches.inlines.end(), caseACocher), f.relaches.inlines.end());
    // Far from the cell's HTML (a plain row): nothing toggles, no node heard.
    const int fois = f.relaches.fois;
    const forms::TRect ligne4 = f.Grille()->CellRect(0, f.Grille()->FixedRows() + 2, true);
    essai_forms::Cliquer(f.Grille(), CentreSaisieGrille(ligne4).X, CentreSaisieGrille(ligne4).Y);
    EXPECT_FALSE(caseACocher->Checked());
    EXPECT_EQ(f.relaches.fois, fois);

    // A right click on the box toggles nothing, the owner still hears of the node.
    essai_forms::Cliquer(f.Grille(), p.X, p.Y, Qt::RightButton);
    EXPECT_FALSE(caseACocher->Checked());
    EXPECT_EQ(f.relaches.fois, fois + 1);
    EXPECT_TRUE(f.relaches.AvecGenre(iaCheckbox));

    // Pressed on the box and released away from it: no toggle.
    QWindow* w = forms::qt::WindowOf(f.Grille());
    ASSERT_NE(w, nullptr);
    auto local = [&](forms::TPoint q) {
      const forms::TPoint e = f.Grille()->ClientToScreen(q);
      return w->mapFromGlobal(QPoint(e.X, e.Y));
    };
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, local(p));
    QTest::mouseMove(w, local(CentreSaisieGrille(ligne4)));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, local(CentreSaisieGrille(ligne4)));
    essai_forms::Pomper();
    EXPECT_FALSE(caseACocher->Checked());
  }
  FinaliserGrid();
}

TEST(SaisiesHtmlListe, LeCurseurDeClicSurLaSaisieEtLeNormalAIlleurs) {
  InitialiserGrid();
  {
    FicheSaisiesHtml f;
    THtmlInLine* caseACocher = FicheSaisiesHtml::Saisie(f.document);
    ASSERT_NE(caseACocher, nullptr);
    const forms::TPoint p = FicheSaisiesHtml::Milieu(caseACocher);
    const forms::TPoint texte{caseACocher->ZoneRect().Right + 40, p.Y};
    essai_survol::Survoler(f.Grille(), texte.X, texte.Y);
    EXPECT_EQ(f.Grille()->Cursor(), forms::crDefault);
    EXPECT_FALSE(f.Grille()->SaisieHtmlSurvolee());
    // Moving over the cell's text is heard as a move over its nodes.
    EXPECT_GE(f.bouges.fois, 1);
    EXPECT_EQ(f.bouges.row, f.Grille()->FixedRows());
    essai_survol::Survoler(f.Grille(), p.X, p.Y);
    EXPECT_EQ(f.Grille()->Cursor(), 25);
    EXPECT_TRUE(f.Grille()->SaisieHtmlSurvolee());
    EXPECT_TRUE(f.bouges.AvecGenre(iaCheckbox));
    essai_survol::Survoler(f.Grille(), texte.X, texte.Y);
    EXPECT_EQ(f.Grille()->Cursor(), forms::crDefault);
    // Over the shared document's cell too.
    THtmlDocument* commun = f.DocumentCommun();
    ASSERT_NE(commun, nullptr);
    const forms::TPoint q = FicheSaisiesHtml::Milieu(FicheSaisiesHtml::Saisie(*commun));
    essai_survol::Survoler(f.Grille(), q.X, q.Y);
    EXPECT_EQ(f.Grille()->Cursor(), 25);
    const forms::TRect ligne4 = f.Grille()->CellRect(0, f.Grille()->FixedRows() + 2, true);
    essai_survol::Survoler(f.Grille(), CentreSaisieGrille(ligne4).X, CentreSaisieGrille(ligne4).Y);
    EXPECT_EQ(f.Grille()->Cursor(), forms::crDefault);
    // A disabled input is no changeable input: the normal cursor.
    f.document.SetHTMLString(u"<input type=\"checkbox\" disabled> inactive");
    f.Grille()->Repaint();
    essai_forms::Pomper();
    const forms::TPoint d = FicheSaisiesHtml::Milieu(FicheSaisiesHtml::Saisie(f.document));
    essai_survol::Survoler(f.Grille(), d.X, d.Y);
    EXPECT_EQ(f.Grille()->Cursor(), forms::crDefault);
  }
  FinaliserGrid();
}

TEST(SaisiesHtmlListe, UneCellulePeinteParLeDocumentCommunEstTrouvee) {
  InitialiserGrid();
  {
    FicheSaisiesHtml f;
    THtmlDocument* commun = f.DocumentCommun();
    ASSERT_NE(commun, nullptr);
    THtmlInLine* saisie = FicheSaisiesHtml::Saisie(*commun);
    ASSERT_NE(saisie, nullptr);
    // Where the paint put it: in the second data row's cell.
    const forms::TRect cellule = f.Grille()->CellRect(0, f.Grille()->FixedRows() + 1, true);
    const forms::TPoint q = FicheSaisiesHtml::Milieu(saisie);
    EXPECT_TRUE(cellule.Contains(q)) << q.X << "," << q.Y;
    THtmlInLine* element = nullptr;
    EXPECT_TRUE(f.Grille()->ElementSaisieHtmlEn(q.X, q.Y, element));
    EXPECT_EQ(element, saisie);
    // The shared document itself holds the last cell painted, not this one.
    EXPECT_NE(commun, &f.Grille()->DocumentHtmlCommun());
    // A click: the cell's input toggles and the owner hears of it, checked, in row 2.
    essai_forms::Cliquer(f.Grille(), q.X, q.Y);
    EXPECT_EQ(f.relaches.fois, 1);
    EXPECT_EQ(f.relaches.row, f.Grille()->FixedRows() + 1);
    EXPECT_TRUE(f.relaches.AvecGenre(iaCheckbox));
    EXPECT_EQ(f.relaches.coches, std::vector<bool>{true});
    // Asked twice without a paint between, the grid gets the same document.
    EXPECT_EQ(f.DocumentCommun(), f.DocumentCommun());
  }
  FinaliserGrid();
}
