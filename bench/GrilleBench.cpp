// The grid's painting of one screen against Qt's QTableView, measured in the
// same run:
// - one screen (1920 x 1080, 20 columns, a title row and a fixed column) of
//   an owner of 1,000,000 rows, scrolled to its middle, painted into the
//   grid's off-screen bitmap, against the same for an owner of 1,000 rows:
//   the cost follows the visible rows only (goal: ratio at most 1.2, and at
//   most 16 ms);
// - the anchor: a QTableView over a QAbstractTableModel of the same
//   1,000,000 rows and 20 columns, same sizes and scroll position, rendered
//   into an image of the same size (goal: ratio at most 1).
// Each cell's text ("Ligne n, c", n on seven digits so that every owner draws
// as many glyphs) is made when the cell is painted, on both sides. Each
// figure is the median of rounds alternating both sides.
// Runs on Qt's offscreen platform:   taskset -c 1 ./build/bench/bench_GrilleBench
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <cstdio>
#include <memory>

#include "RapportRatios.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"

namespace {

constexpr int kLargeur = 1920, kHauteur = 1080, kColonnes = 20, kLargeurColonne = 96, kHauteurLigne = 20;

// The owner of the rows: its cursor follows the grid's row cursor, each cell's text made when painted.
String Numero(int n) {
  String s = IntToStr(n);
  return s.size() < 7 ? String(7 - s.size(), u'0') + s : s;
}

class TProprietaireBench : public IListeParente {
 public:
  explicit TProprietaireBench(int lignes) : FLignes(lignes) {}
  TNorvaneListe* Grille = nullptr;

  void SurSauverPointeurs() override { FSauve = FCurseur; }
  bool SurAccederAuPremier(const TListCoord& c) override {
    FCurseur = c.Y - Grille->FixedRows() + 1;
    return FCurseur <= FLignes;
  }
  bool SurAvancer(const TListCoord&) override { return ++FCurseur <= FLignes; }
  void SurRestaurerPointeurs() override { FCurseur = FSauve; }
  void OnDrawCell(int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState) override {
    forms::TCanvas* c = Grille->GetCanvasCourant();
    const String texte = row < Grille->FixedRows() ? u"Colonne " + IntToStr(col)
                         : col == 0               ? Numero(FCurseur)
                                                  : u"Ligne " + Numero(FCurseur) + u", " + IntToStr(col);
    c->Brush().Style = forms::bsClear;
    c->TextOut(rect.Left + 4, rect.Top + 3, texte);
  }

 private:
  int FLignes;
  int FCurseur = 0, FSauve = 0;
};

struct GrilleBench {
  TProprietaireBench Proprietaire;
  TNorvaneListe Grille;
  explicit GrilleBench(int lignes) : Proprietaire(lignes), Grille(nullptr, &Proprietaire) {
    Proprietaire.Grille = &Grille;
    Grille.SetDefaultRowHeight(kHauteurLigne);
    Grille.SetHauteurTitre(kHauteurLigne);
    Grille.SetDefaultColWidth(kLargeurColonne);
    Grille.SetColCount(kColonnes + 1);
    Grille.SetColWidths(0, 60);
    Grille.InitialiserLignes(lignes, 0, lignes / 2);
    Grille.SetBounds(0, 0, kLargeur, kHauteur);
  }
};

class ModeleBench : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = {}) const override { return 1000000; }
  int columnCount(const QModelIndex& = {}) const override { return kColonnes; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QStringLiteral("Ligne %1, %2").arg(index.row() + 1, 7, 10, QLatin1Char('0')).arg(index.column() + 1);
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return o == Qt::Horizontal ? QStringLiteral("Colonne %1").arg(section + 1)
                               : QVariant(QStringLiteral("%1").arg(section + 1, 7, 10, QLatin1Char('0')));
  }
};

void Imprimer(const char* quoi, const char* libelle, const char* ancre, const nvbench::TMesureAlternee& m,
              const char* objectif) {
  nvbench::ImprimerProfil(quoi, m);
  const double propre = m.Propre.Mediane() / 1000, a = m.Ancre.Mediane() / 1000;
  std::printf("%s : %.3f ms, %s %.3f ms, ratio %.2f (objectif %s)\n", quoi, propre, ancre, a, propre / a, objectif);
  nvbench::ImprimerRatio(libelle, propre, a, "ms");
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  nvbench::Placer();
  forms::TApplication app;

  GrilleBench million(1000000), mille(1000);
  million.Grille.PeindreGrille();
  mille.Grille.PeindreGrille();

  ModeleBench modele;
  QTableView vue;
  vue.setAttribute(Qt::WA_DontShowOnScreen);
  QFont police(QStringLiteral("Arial"));
  police.setPointSize(8);
  vue.setFont(police);
  vue.setModel(&modele);
  vue.horizontalHeader()->setDefaultSectionSize(kLargeurColonne);
  vue.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  vue.verticalHeader()->setDefaultSectionSize(kHauteurLigne);
  vue.verticalHeader()->setFixedWidth(60);
  vue.resize(kLargeur, kHauteur);
  vue.show();
  QApplication::processEvents();
  vue.scrollTo(modele.index(500000, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  QImage image(kLargeur, kHauteur, QImage::Format_RGB32);

  const int blocs = nvbench::Blocs(10);
  const nvbench::TMesureAlternee echelle = nvbench::Alterner(
      blocs, 20, [&] { million.Grille.PeindreGrille(); }, 0, [&] { mille.Grille.PeindreGrille(); }, 0);
  Imprimer("un écran de grille, 1 000 000 lignes contre 1 000", "grille : un écran, 1 000 000 lignes / 1 000 lignes",
           "1 000 lignes", echelle, "ratio <= 1,2 et <= 16 ms");

  const nvbench::TMesureAlternee ancre = nvbench::Alterner(
      blocs, 20, [&] { million.Grille.PeindreGrille(); }, 0,
      [&] {
        QPainter p(&image);
        vue.render(&p);
      },
      0);
  Imprimer("un écran de grille de 1 000 000 lignes contre QTableView", "grille : un écran, 1 000 000 lignes",
           "QTableView", ancre, "ratio <= 1");
  return 0;
}
