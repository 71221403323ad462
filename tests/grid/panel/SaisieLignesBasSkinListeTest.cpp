// The fixed bottom rows under the user's hands: the pointer over a bottom
// cell takes its column's cursor and is forgotten by a press, an entry or a
// leave; a double click and the hint reach the column; a right click there
// shows the list's menu for the selection; the copy of the whole list ends
// with one line per bottom row; a column's optimal width counts its bottom
// cells; the developer report counts the rows.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "controls/menus/NVPopupMenu.h"
#include "foundation/diagnostics/Debogage.h"
#include "platform/forms/Menus.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// A column whose bottom cells write "<name><row>" and whose title writes "T<name><row>", in the
// grid's current canvas (the bitmap on screen, the recording canvas in a copy or a measure).
class TColonneBasSaisieEssai : public essai_groupes::TColonneTexteEssai {
 public:
  TColonneBasSaisieEssai(StringView nom, int32_t largeur) : TColonneTexteEssai(nom, nom, largeur) {}
  void DessinerFixedBottomRowTitre(int32_t, int32_t row, const forms::TRect& rect, TListOstraDrawState) override {
    Ecrire(rect, u"T" + Texte(row));
  }
  void DessinerFixedBottomRow(int32_t, int32_t row, const forms::TRect& rect, TListOstraDrawState) override {
    Ecrire(rect, Texte(row));
  }
  void DoubleClickFixedBottomRow(int32_t col, int32_t row) override { doubleClics.push_back({col, row}); }
  String HintFixedBottomRow(int32_t row) override { return u"Somme de " + Texte(row); }
  forms::TCursor GetFixedBottomCursor(int32_t, int32_t, int32_t, int32_t) override { return forms::crHandPoint; }
  String Texte(int32_t row) const { return (long_.empty() ? Nom : long_) + String(1, static_cast<char16_t>(u'0' + row)); }
  TNorvaneListe* grille = nullptr;
  String long_;
  std::vector<TListCoord> doubleClics;

 private:
  void Ecrire(const forms::TRect& rect, const String& texte) {
    if (forms::TCanvas* c = grille ? grille->GetCanvasCourant() : nullptr) c->TextOut(rect.Left + 2, rect.Top + 2, texte);
  }
};

// Four columns A to D over `n` rows, two bottom rows, shown.
struct ListeBasSaisie : essai_groupes::ListeGroupeeEssai {
  std::vector<TColonneBasSaisieEssai*> cols;
  explicit ListeBasSaisie(int n, int titre = 0) {
    essai_police::ChargerPoliceArdelFontEssai();
    niveauMax = 1;
    for (const char16_t* nom : {u"A", u"B", u"C", u"D"}) {
      auto* c = new TColonneBasSaisieEssai(nom, 70);
      c->grille = liste->Liste();
      liste->AjouterColonne(c);
      cols.push_back(c);
    }
    for (int i = 1; i <= n; ++i) {
      const uint32_t a = Noeud(0, u"Ligne");
      cols[0]->textes[a] = u"Ligne";
    }
    Lier();
    liste->SetFixedCols(0);
    liste->Liste()->SetLeftCol(0);
    liste->SetNombreLignesBas(2);
    liste->SetNombreColonnesTitreBas(titre);
    fiche->Show();
    essai_forms::Pomper();
    liste->Invalidate();
    liste->Repaint();
    essai_forms::Pomper();
  }
  // The middle of bottom row `ligne`'s cell of grid column `c`, in the panel.
  forms::TPoint Milieu(int ligne, int c) const {
    const forms::TRect r = liste->LigneBas(ligne)->Cells[static_cast<size_t>(c)].Rect;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The pointer moved to a point of the panel, through its window.
  void Survoler(forms::TPoint p) {
    QWindow* w = forms::qt::WindowOf(liste);
    const forms::TPoint ecran = liste->ClientToScreen(p);
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    essai_forms::Pomper();
  }
};

}  // namespace

TEST(SaisieLignesBasSkinListe, LePointeurPrendLeCurseurDeLaColonneEtLOublie) {
  ListeBasSaisie e(6);
  ASSERT_FALSE(e.liste->LigneBas(1)->Cells[3].Rect.IsEmpty());
  // From a point of the panel outside the cells (its corner above the grid's border), to cell D of row 1.
  e.Survoler({e.liste->Width() - 2, e.liste->Height() - 2});
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{-1, -1}));
  e.Survoler(e.Milieu(1, 3));
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{3, 1}));
  EXPECT_EQ(e.liste->Cursor(), forms::crHandPoint);
  // On to cell B of row 0.
  e.Survoler(e.Milieu(0, 1));
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{1, 0}));
  // A press forgets it.
  QWindow* w = forms::qt::WindowOf(e.liste);
  const forms::TPoint ecran = e.liste->ClientToScreen(e.Milieu(0, 1));
  const QPoint point = w->mapFromGlobal(QPoint(ecran.X, ecran.Y));
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, point);
  essai_forms::Pomper();
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{-1, -1}));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, point);
  essai_forms::Pomper();
  // Leaving the panel and entering it forget it too.
  e.Survoler(e.Milieu(1, 2));
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{2, 1}));
  forms::TMessage quitte{forms::CM_MOUSELEAVE, 0, 0, 0};
  e.liste->Dispatch(quitte);
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{-1, -1}));
  e.Survoler(e.Milieu(1, 0));
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{0, 1}));
  forms::TMessage entre{forms::CM_MOUSEENTER, 0, 0, 0};
  e.liste->Dispatch(entre);
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{-1, -1}));
  // Beside the last cell, outside the cells: the panel's normal cursor again.
  e.Survoler(e.Milieu(1, 3));
  ASSERT_EQ(e.liste->Cursor(), forms::crHandPoint);
  e.Survoler({e.liste->LigneBas(1)->Cells[3].Rect.Right + 6, e.Milieu(1, 3).Y});
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{-1, -1}));
  EXPECT_EQ(e.liste->Cursor(), e.liste->NormalCursor());
}

TEST(SaisieLignesBasSkinListe, DoubleClicEtBulleDUneCelluleDuBas) {
  ListeBasSaisie e(4);
  const forms::TPoint p = e.Milieu(1, 2);
  essai_forms::DoubleCliquer(e.liste, p.X, p.Y);
  ASSERT_EQ(e.cols[2]->doubleClics.size(), 1u);
  EXPECT_EQ(e.cols[2]->doubleClics.front(), (TListCoord{2, 1}));
  EXPECT_TRUE(e.cols[1]->doubleClics.empty());

  // The pointer rests on cell B of row 0: the hint is its column's, as an HTML hint.
  e.liste->SetShowHint(true);
  forms::Application()->CancelHint();
  String montre;
  int reaffichage = -1;
  struct Capture {
    String* texte;
    int* delai;
    void Montrer(String& hint, bool&, forms::THintInfo& info) {
      *texte = hint;
      *delai = info.ReshowTimeout;
    }
  } capture{&montre, &reaffichage};
  forms::Application()->OnShowHint = forms::TShowHintEvent(&capture, &Capture::Montrer);
  e.Survoler({e.liste->Width() - 2, e.liste->Height() - 2});
  e.Survoler(e.Milieu(0, 1));
  essai_forms::Avancer(forms::Application()->HintPause() + 10);
  forms::Application()->OnShowHint = nullptr;
  forms::Application()->CancelHint();
  EXPECT_NE(montre.find(u"Somme de B0"), String::npos) << ToUtf8(montre);
  EXPECT_NE(montre.find(u"<div"), String::npos) << ToUtf8(montre);
  EXPECT_EQ(reaffichage, 400);
}

TEST(SaisieLignesBasSkinListe, UnClicDroitSurLesLignesDuBasMontreLeMenuDeLaSelection) {
  ListeBasSaisie e(5);
  TNVPopupMenu* menu = e.liste->GetPopupMenuListe();
  auto* article = new TMenuItem(menu);
  article->SetCaption(u"Ouvrir la fiche");
  menu->Items()->Add(article);
  e.liste->Liste()->SelectionnerLigne(2);
  std::vector<essai_forms::ElementMenuOuvert> vus;
  forms::TComponent* pour = nullptr;
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    pour = menu->PopupComponent();
    forms::EndMenu();
  });
  const forms::TPoint p = e.Milieu(0, 1);
  essai_forms::Cliquer(e.liste, p.X, p.Y, Qt::RightButton);
  essai_forms::Pomper();
  ASSERT_FALSE(vus.empty());
  EXPECT_EQ(vus.front().texte, u"Ouvrir la fiche");
  // Shown by the grid, for its selection.
  EXPECT_EQ(pour, e.liste->Liste());
}

TEST(SaisieLignesBasSkinListe, LaCopieFinitParLesLignesDuBas) {
  struct Cas {
    int titre;
    std::vector<String> lignes;
  };
  const Cas cas[] = {
      {0, {u"A0\tB0\tC0\tD0", u"A1\tB1\tC1\tD1"}},
      // The title of the two merged columns comes before the third column's cell.
      {2, {u"\tTC0\tC0\tD0", u"\tTC1\tC1\tD1"}},
  };
  for (const Cas& c : cas) {
    ListeBasSaisie e(3, c.titre);
    forms::Clipboard()->SetAsText(u"avant");
    e.liste->Liste()->SetFocus();
    essai_forms::Pomper();
    essai_forms::Touche(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    essai_forms::Pomper();
    const String texte = forms::Clipboard()->AsText();
    // Title line, three data rows, then the bottom rows, each line ended.
    String fin;
    for (const String& l : c.lignes) fin += l + u"\r\n";
    ASSERT_GE(texte.size(), fin.size()) << c.titre;
    EXPECT_EQ(texte.substr(texte.size() - fin.size()), fin) << c.titre;
    EXPECT_NE(texte.find(u"Ligne"), String::npos) << c.titre;
  }
}

TEST(SaisieLignesBasSkinListe, LaLargeurOptimaleCompteLesCellulesDuBasEtLeRapportLesLignes) {
  ListeBasSaisie e(3);
  TNorvaneListe* g = e.liste->Liste();
  const int courte = g->LargeurOptimaleColonne(3, false);
  e.cols[3]->long_ = u"Total général des quantités";
  const int longue = g->LargeurOptimaleColonne(3, false);
  g->AppliquerPolice();
  EXPECT_GE(longue, g->GetCanvasCourant()->TextWidth(u"Total général des quantités0"));
  EXPECT_GT(longue, courte);
  // Without bottom rows the long text is nowhere.
  e.liste->SetNombreLignesBas(0);
  EXPECT_EQ(g->LargeurOptimaleColonne(3, false), g->LargeurOptimaleColonne(2, false));

  std::unique_ptr<TypeDicoDebug> sans(e.liste->GetInfosDebug());
  EXPECT_EQ((*sans)[dgInfos].find(u"FixedBottomRows"), String::npos);
  e.liste->SetNombreLignesBas(2);
  std::unique_ptr<TypeDicoDebug> avec(e.liste->GetInfosDebug());
  EXPECT_NE((*avec)[dgInfos].find(u"<div>2 FixedBottomRows</div>"), String::npos) << ToUtf8((*avec)[dgInfos]);
}
