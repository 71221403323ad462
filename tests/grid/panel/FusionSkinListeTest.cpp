// Merged cells of a list panel's grid bound to a real display table: a cell
// whose information asks for three columns is painted once over them (no
// grid line inside, its text running across), the span search answers for
// every covered column and cuts a span at the last column and at the end of
// the fixed columns, nothing spans without a data contract or while the grid
// records its cells; clicks, keys, editing and measuring treat a covered
// cell as the span's first cell; a grouping row spans as its grouping says.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>
#include <memory>

#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

using essai_groupes::TColonneTexteEssai;
using Fusion = TNorvaneListe::TypeFusionCellule;

// A column whose grouping rows carry a cell information of their own (the grouping's span).
class TColonneCumulFusionEssai : public TColonneTexteEssai {
 public:
  using TColonneTexteEssai::TColonneTexteEssai;
  bool CompleterInfosCumul(uint32_t /*numero*/, TypeInfoCumul& cumul, TypeInfosCell& infos) override {
    if (colSpanCumul <= 0) return true;
    infos = TypeInfosCell::CreateStd(cumul.Texte, forms::taLeftJustify, u"");
    infos.ColSpan = colSpanCumul;
    return true;
  }
  int colSpanCumul = 0;
};

// The titles, painted by the owner as screens do.
struct TitresFusion {
  TNVSkinListe* liste = nullptr;
  void Cellule(TObject*, int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState) {
    if (row >= liste->FixedRows()) return;
    TAbstractInfoColonneBase* colonne = liste->Liste()->GetColonne(col);
    if (!colonne) return;
    TPeintreTitres titres(*PeintreCellulesDe(*liste->Liste()));
    titres.DrawTitle(rect, colonne->TitreCourt, colonne->TitreCourt);
  }
};

// Five columns of 80 pixels, four flat rows; the second row's cell in column 1 covers columns 1 to 3.
struct ListeFusionEssai : essai_groupes::ListeGroupeeEssai {
  std::vector<uint32_t> articles;
  TitresFusion titres;
  static constexpr const char16_t* kTexteFusion = u"Texte sur trois colonnes";
  explicit ListeFusionEssai(int colSpan = 3, int colonneFusion = 1) {
    niveauMax = 0;
    const char16_t* noms[] = {u"A", u"B", u"C", u"D", u"E"};
    for (const char16_t* n : noms) Colonne(n, n, 80);
    const char16_t* lignes[] = {u"Un", u"Deux", u"Trois", u"Quatre"};
    for (const char16_t* l : lignes) {
      articles.push_back(Noeud(0, l));
      for (size_t c = 0; c < colonnes.size(); ++c) colonnes[c]->textes[articles.back()] = String(l) + noms[c];
    }
    TypeInfosCell fusion = TypeInfosCell::CreateStd(kTexteFusion, forms::taLeftJustify, u"");
    fusion.ColSpan = colSpan;
    colonnes[static_cast<size_t>(colonneFusion)]->cellules[articles[1]] = fusion;
    titres.liste = liste;
    liste->EvtOnDrawCell = TOstraDrawCellEvent(&titres, &TitresFusion::Cellule);
    Lier();
    fiche->Show();
    essai_forms::Pomper();
  }
  TNorvaneListe* Grille() const { return liste->Liste(); }
  // The grid row of a data row (from 1).
  int Ligne(int donnee) const { return Grille()->FixedRows() + donnee - 1; }
  forms::TPoint Centre(int col, int row) const {
    const forms::TRect r = Grille()->CellRect(col, row, true);
    return forms::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

bool EstFoncee(QRgb p) { return qGray(p) < 128; }

}  // namespace

TEST(FusionSkinListe, LaCelluleFusionneeEstPeinteUneFoisSurSesColonnes) {
  ListeFusionEssai e;
  TNorvaneListe* g = e.Grille();
  const int fusion = e.Ligne(2), normale = e.Ligne(1);
  const QImage image = forms::qt::Capture(g);
  TListDrawInfo info;
  g->CalcDrawInfo(info);
  ASSERT_GT(info.VertLineWidth, 0);
  const forms::TRect r1 = g->CellRect(1, fusion, true), r3 = g->CellRect(3, fusion, true);
  const forms::TRect n1 = g->CellRect(1, normale, true);
  // The lines between columns 1-2 and 2-3 exist in a plain row and not in the merged one (the line at
  // the span's right edge stays).
  for (int col : {1, 2}) {
    SCOPED_TRACE(col);
    const int x = g->CellRect(col, fusion, true).Right + info.VertLineWidth / 2;
    const QRgb ligne = image.pixel(x, n1.Top + 1);
    const QRgb fond = image.pixel(r1.Left + 2, r1.Top + 1);
    EXPECT_NE(ligne, image.pixel(n1.Left + 2, n1.Top + 1));
    EXPECT_EQ(image.pixel(x, r1.Top + 1), fond);
    EXPECT_EQ(image.pixel(x, r1.Bottom - 2), fond);
  }
  const int xFin = r3.Right + info.VertLineWidth / 2;
  EXPECT_EQ(image.pixel(xFin, r1.Top + 1), image.pixel(xFin, n1.Top + 1));
  // The text runs past column 1 into column 2, drawn by the first cell only.
  const forms::TRect r2 = g->CellRect(2, fusion, true);
  int fonces2 = 0;
  for (int x = r2.Left; x < r2.Right; ++x)
    for (int y = r2.Top; y < r2.Bottom; ++y) fonces2 += EstFoncee(image.pixel(x, y)) ? 1 : 0;
  EXPECT_GT(fonces2, 10);
  // A covered cell's text is its span's.
  for (int col : {1, 2, 3}) {
    String texte;
    ASSERT_TRUE(g->TexteCellule(TListCoord{col, fusion}, texte));
    EXPECT_EQ(texte, ListeFusionEssai::kTexteFusion) << col;
  }
  String autre;
  ASSERT_TRUE(g->TexteCellule(TListCoord{4, fusion}, autre));
  EXPECT_EQ(autre, u"DeuxE");
}

TEST(FusionSkinListe, LaRechercheDeFusionRepondPourChaqueColonneCouverte) {
  ListeFusionEssai e;
  TNorvaneListe* g = e.Grille();
  const int ligne = e.Ligne(2);
  struct Cas {
    int col, row;
    bool depuisDebut;
    bool trouve;
  };
  const Cas cas[] = {
      {1, ligne, true, true},         {2, ligne, true, true},        {3, ligne, true, true},
      {1, ligne, false, true},        {2, ligne, false, false},      {3, ligne, false, false},
      {0, ligne, true, false},        {4, ligne, true, false},       {2, e.Ligne(1), true, false},
      {2, e.Ligne(3), true, false},
  };
  const forms::TRect attendu{g->CellRect(1, ligne, false).Left, g->CellRect(1, ligne, false).Top,
                             g->CellRect(3, ligne, false).Right, g->CellRect(3, ligne, false).Bottom};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row << (c.depuisDebut ? " depuis le debut" : ""));
    Fusion span;
    EXPECT_EQ(g->ChercherFusion(TListCoord{c.col, c.row}, span, c.depuisDebut), c.trouve);
    if (c.trouve) {
      EXPECT_EQ(span.Premiere, 1);
      EXPECT_EQ(span.Derniere, 3);
      EXPECT_EQ(span.Nombre, 3);
      EXPECT_FALSE(span.Coupee);
      EXPECT_EQ(span.Rect, attendu);
      EXPECT_EQ(g->CelluleMaitre(TListCoord{c.col, c.row}), (TListCoord{1, c.row}));
    } else {
      EXPECT_EQ(span.Premiere, c.col);
      EXPECT_EQ(span.Derniere, c.col);
    }
  }
  EXPECT_EQ(g->CelluleMaitre(TListCoord{4, ligne}), (TListCoord{4, ligne}));
  EXPECT_EQ(g->RectCelluleFusion(2, ligne, false), attendu);
}

TEST(FusionSkinListe, UneFusionTropLongueEstCoupee) {
  struct Cas {
    const char* nom;
    int colSpan, colonne, fixes;
    int derniere;
  };
  const Cas cas[] = {
      {"au-dela de la derniere colonne", 9, 3, 0, 4},
      {"au-dela des colonnes fixes", 3, 0, 2, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ListeFusionEssai e(c.colSpan, c.colonne);
    TNorvaneListe* g = e.Grille();
    if (c.fixes > 0) {
      e.liste->SetFixedCols(c.fixes);
      essai_forms::Pomper();
    }
    Fusion span;
    ASSERT_TRUE(g->ChercherFusion(TListCoord{c.derniere, e.Ligne(2)}, span, true));
    EXPECT_EQ(span.Premiere, c.colonne);
    EXPECT_EQ(span.Derniere, c.derniere);
    EXPECT_EQ(span.Nombre, c.colSpan);
    EXPECT_TRUE(span.Coupee);
    // The column past the cut is a cell of its own.
    if (c.derniere + 1 < g->ColCount()) {
      EXPECT_FALSE(g->ChercherFusion(TListCoord{c.derniere + 1, e.Ligne(2)}, span, true));
    }
    // Painting the cut span stays within the grid.
    g->Repaint();
    essai_forms::Pomper();
  }
}

TEST(FusionSkinListe, AucuneFusionSansContratNiPendantUnEnregistrement) {
  ListeFusionEssai e;
  TNorvaneListe* g = e.Grille();
  Fusion span;
  const TListCoord cellule{2, e.Ligne(2)};
  ASSERT_TRUE(g->ChercherFusion(cellule, span, true));
  // While the grid paints into a recording canvas, every column keeps its own cell.
  auto bitmap = std::make_unique<forms::TBitmap>();
  bitmap->SetSize(10, 10);
  g->SetCanvasExport(&bitmap->Canvas());
  EXPECT_FALSE(g->ChercherFusion(cellule, span, true));
  EXPECT_EQ(g->CelluleMaitre(cellule), cellule);
  g->SetCanvasExport(nullptr);
  // Without a data contract.
  g->SetInterfaceur(nullptr);
  EXPECT_FALSE(g->ChercherFusion(cellule, span, true));
  EXPECT_EQ(span.Premiere, 2);
  EXPECT_EQ(span.Nombre, 1);
  EXPECT_FALSE(span.Coupee);
}

TEST(FusionSkinListe, UnClicSurUneColonneCouverteAgitSurLaPremiereCellule) {
  ListeFusionEssai e;
  TNorvaneListe* g = e.Grille();
  TListOptions options = g->Options();
  options.Include(goCellSelect);
  g->SetOptions(options);
  const int ligne = e.Ligne(2);
  // Selection by a click on column 3.
  const forms::TPoint p = e.Centre(3, ligne);
  essai_forms::Cliquer(g, p.X, p.Y);
  ASSERT_EQ(g->CellsSelection().size(), 1u);
  EXPECT_EQ(g->CellsSelection().front(), (TListCoord{1, ligne}));
  // The arrows step over the span as one cell.
  essai_forms::Touche(Qt::Key_Right);
  ASSERT_EQ(g->CellsSelection().size(), 1u);
  EXPECT_EQ(g->CellsSelection().front(), (TListCoord{4, ligne}));
  essai_forms::Touche(Qt::Key_Left);
  ASSERT_EQ(g->CellsSelection().size(), 1u);
  EXPECT_EQ(g->CellsSelection().front(), (TListCoord{1, ligne}));
  essai_forms::Touche(Qt::Key_Left);
  ASSERT_EQ(g->CellsSelection().size(), 1u);
  EXPECT_EQ(g->CellsSelection().front(), (TListCoord{0, ligne}));

  // Editing by a double click on column 2: the owner is asked for the first cell.
  struct Demandes {
    std::vector<TListCoord> cellules;
    bool Demande(TObject*, const TListCoord& c) {
      cellules.push_back(c);
      return false;
    }
  } demandes;
  e.liste->SurRequeteModification = TRequeteEvent(&demandes, &Demandes::Demande);
  TOstraOptions ostra = g->OstraOptions();
  ostra.Include(AvecModification);
  g->SetOstraOptions(ostra);
  g->SetEditionAuClic(true);
  const forms::TPoint q = e.Centre(2, ligne);
  essai_forms::DoubleCliquer(g, q.X, q.Y);
  ASSERT_FALSE(demandes.cellules.empty());
  EXPECT_EQ(demandes.cellules.back(), (TListCoord{1, ligne}));
  EXPECT_FALSE(g->EditionEnCours());
}

TEST(FusionSkinListe, LaMesureDUneColonnePasseLesCellulesCouvertes) {
  ListeFusionEssai e;
  TNorvaneListe* g = e.Grille();
  const uint32_t article = e.articles[1];
  // The covered cell's own text is long: it is not painted, so it is not measured either.
  e.colonnes[2]->textes[article] = u"Un texte propre très long qui ne se voit jamais dans la liste";
  const int avecFusion = g->LargeurOptimaleColonne(2, false);
  TypeInfosCell seule = e.colonnes[1]->cellules[article];
  seule.ColSpan = 0;
  e.colonnes[1]->cellules[article] = seule;
  const int sansFusion = g->LargeurOptimaleColonne(2, false);
  EXPECT_LT(avecFusion, sansFusion);
  // The first column measures the span's text over the span.
  TypeInfosCell large = seule;
  large.ColSpan = 3;
  e.colonnes[1]->cellules[article] = large;
  EXPECT_GT(g->LargeurOptimaleColonne(1, false), g->LargeurOptimaleColonne(0, false));
}

TEST(FusionSkinListe, UneLigneDeGroupementFusionneSelonSonGroupement) {
  essai_groupes::ListeGroupeeEssai e;
  e.niveauMax = 2;
  e.cumul = [](uint32_t, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 2, dcLigneCustom);
    c.Texte = n.Caption;
    return c;
  };
  auto* a = new TColonneCumulFusionEssai(u"A", u"A", 80);
  e.liste->AjouterColonne(a);
  e.colonnes.push_back(a);
  auto* b = e.Colonne(u"B", u"B", 80);
  auto* c = e.Colonne(u"C", u"C", 80);
  (void)c;
  const uint32_t groupe = e.Noeud(0, u"Groupe");
  const uint32_t detail = e.Noeud(groupe, u"Détail");
  e.arbre->Deployer(groupe, false);
  // The column's own cells ask for three columns on both rows; the grouping for two.
  for (uint32_t n : {groupe, detail}) {
    TypeInfosCell propre = TypeInfosCell::CreateStd(u"propre", forms::taLeftJustify, u"");
    propre.ColSpan = 3;
    a->cellules[n] = propre;
    b->textes[n] = u"b";
  }
  a->colSpanCumul = 2;
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe* g = e.liste->Liste();
  const int ligneGroupe = g->FixedRows(), ligneDetail = g->FixedRows() + 1;
  EXPECT_EQ(g->NombreColonnesFusion(TListCoord{0, ligneGroupe}), 2);
  EXPECT_EQ(g->NombreColonnesFusion(TListCoord{0, ligneDetail}), 3);
  Fusion span;
  ASSERT_TRUE(g->ChercherFusion(TListCoord{1, ligneGroupe}, span, true));
  EXPECT_EQ(span.Derniere, 1);
  EXPECT_FALSE(g->ChercherFusion(TListCoord{2, ligneGroupe}, span, true));
  ASSERT_TRUE(g->ChercherFusion(TListCoord{2, ligneDetail}, span, true));
  EXPECT_EQ(span.Premiere, 0);
  EXPECT_EQ(span.Derniere, 2);
  // Without a span of its own, the grouping row's cells stand alone.
  a->colSpanCumul = 0;
  EXPECT_EQ(g->NombreColonnesFusion(TListCoord{0, ligneGroupe}), 0);
  EXPECT_FALSE(g->ChercherFusion(TListCoord{1, ligneGroupe}, span, true));
}

TEST(FusionSkinListe, CapturesAuxDeuxDensites) {
  // The bar's buttons draw icon-font glyphs, as in the program: the font
  // registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  ListeFusionEssai e;
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-fusion-96"));
  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-fusion-144"));
}

TEST(FusionSkinListe, LaBandeDUneLigneDeGroupementFusionneeResteEntiere) {
  essai_groupes::ListeGroupeeEssai e;
  e.niveauMax = 2;
  auto* a = new TColonneCumulFusionEssai(u"A", u"A", 80);
  e.liste->AjouterColonne(a);
  e.colonnes.push_back(a);
  e.Colonne(u"B", u"B", 80);
  e.Colonne(u"C", u"C", 80);
  const uint32_t groupe = e.Noeud(0, u"Groupe fusionné");
  e.Noeud(groupe, u"Détail");
  e.arbre->Deployer(groupe, false);
  // A span of one column is no span: the same grouping cell, painted by the last column.
  a->colSpanCumul = 1;
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe* g = e.liste->Liste();
  const int ligne = g->FixedRows();
  const forms::TRect r = g->CellRect(0, ligne, true);
  TListDrawInfo info;
  g->CalcDrawInfo(info);
  const QImage sans = forms::qt::Capture(g).copy(0, r.Top, info.GridExtentX, r.Bottom - r.Top);
  // The band covers every column, whichever cell paints it.
  for (int colSpan : {3, 2}) {
    SCOPED_TRACE(colSpan);
    a->colSpanCumul = colSpan;
    g->Invalidate();
    essai_forms::Pomper();
    Fusion span;
    ASSERT_TRUE(g->ChercherFusion(TListCoord{1, ligne}, span, true));
    const QImage avec = forms::qt::Capture(g).copy(0, r.Top, info.GridExtentX, r.Bottom - r.Top);
    EXPECT_EQ(avec, sans);
  }
}

TEST(FusionSkinListe, SurvolEtHintDUneColonneCouverteSontCeuxDeLaPremiereCellule) {
  ListeFusionEssai e;
  TNorvaneListe* g = e.Grille();
  TListOptions options = g->Options();
  options.Include(goCellSelect);
  g->SetOptions(options);
  const int ligne = e.Ligne(2);
  QWindow* fenetre = forms::qt::WindowOf(g);
  auto survoler = [&](int col) {
    const forms::TPoint a = g->ClientToScreen({2, 2});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(a.X, a.Y)));
    essai_forms::Pomper();
    const forms::TPoint p = g->ClientToScreen(e.Centre(col, ligne));
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(p.X, p.Y)));
    essai_forms::Pomper();
  };
  survoler(3);
  EXPECT_EQ(g->CelluleSurvol(), (TListCoord{1, ligne}));
  // The highlight covers the whole span: the window differs from the painting over column 1 too.
  const QImage image = forms::qt::Capture(g).convertToFormat(QImage::Format_RGB32);
  forms::TBitmap& b = g->BitmapHorsEcran();
  const forms::TRect r1 = g->CellRect(1, ligne, true);
  const int x = r1.Left + 3, y = r1.Top + 2;
  const auto v = static_cast<uint32_t>(forms::ColorToRGB(b.Canvas().Pixel(x, y)));
  const uint32_t peint = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  EXPECT_NE(image.pixel(x, y) & 0xFFFFFF, peint);

  // The hint of a covered cell is the span's: its text fits the three columns, so none shows; the
  // same text in column 1 alone does not fit.
  auto hint = [&](int col) {
    const forms::TRect r = g->CellRect(col, ligne, true);
    forms::THintInfo info;
    info.HintControl = g;
    info.CursorPos = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    g->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  EXPECT_EQ(hint(3), u"");
  EXPECT_EQ(hint(1), u"");
  TypeInfosCell seule = e.colonnes[1]->cellules[e.articles[1]];
  seule.ColSpan = 0;
  e.colonnes[1]->cellules[e.articles[1]] = seule;
  EXPECT_NE(ToUtf8(hint(1)).find("trois colonnes"), std::string::npos);
}

TEST(FusionSkinListe, LeTexteDUneFusionEstCoupeASonRectangle) {
  ListeFusionEssai e(2, 1);
  TNorvaneListe* g = e.Grille();
  const int ligne = e.Ligne(2);
  TypeInfosCell longue = TypeInfosCell::CreateStd(
      u"Un texte bien trop long pour deux colonnes qui déborderait sur les suivantes", forms::taLeftJustify, u"");
  longue.ColSpan = 2;
  e.colonnes[1]->cellules[e.articles[1]] = longue;
  // The covered column and the next one hold no text of their own.
  e.colonnes[2]->textes[e.articles[1]] = u"";
  e.colonnes[3]->textes[e.articles[1]] = u"";
  g->Invalidate();
  essai_forms::Pomper();
  const QImage image = forms::qt::Capture(g);
  // Column 2 shows the span's text; column 3 stays blank.
  auto fonces = [&](int col) {
    const forms::TRect r = g->CellRect(col, ligne, true);
    int n = 0;
    for (int x = r.Left + 1; x < r.Right - 1; ++x)
      for (int y = r.Top + 1; y < r.Bottom - 1; ++y) n += EstFoncee(image.pixel(x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_GT(fonces(2), 10);
  EXPECT_EQ(fonces(3), 0);
}
