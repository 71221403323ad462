// The HTML cells of a list shown at 144 PPI while the main form stays at
// 96 PPI (a dialog on the denser screen): their text, read from the list's
// painted pixels, has the height of the plain text beside it at either
// density, and the height of an HTML row is measured at the list's density.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "drawing/html/NVHTMLDocument.h"
#include "grid/InitialisationGrid.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TColonneEssai;
using forms::TRect;

namespace {

constexpr const char16_t* kTexte = u"Hygiène";

enum TGenreCellule { gcTexte, gcHtmlCommun, gcHtmlDocument };

// Grid row n shows article n.
struct ProprietaireDensite : essai_grille::TProprietaireEssai {
  using TProprietaireEssai::TProprietaireEssai;
  bool NumeroArticleDeLigne(int32_t ligne, uint32_t& numero) override {
    numero = static_cast<uint32_t>(ligne);
    return true;
  }
};

// One column per kind of cell, each showing the same text on every row.
struct ColonneDensite : TColonneEssai {
  TGenreCellule genre = gcTexte;
  THtmlDocument document;
  ColonneDensite() { document.SetHTMLString(kTexte); }
  bool GetInfosCell(uint32_t, TListOstraDrawState&, TypeInfosCell& i) override {
    switch (genre) {
      case gcTexte: i = TypeInfosCell::CreateStd(kTexte, forms::taLeftJustify, u""); break;
      case gcHtmlCommun: i = TypeInfosCell::CreateHtmlStd(kTexte); break;
      case gcHtmlDocument: i = TypeInfosCell::CreateHtmlCache(&document); break;
    }
    return true;
  }
};

// How many pixel rows of the rectangle hold a pixel other than the colour of its
// top left corner (the cell's background): the drawn text's height.
int HauteurEncre(const QImage& image, const TRect& r) {
  const QRgb fond = image.pixel(r.Left + 1, r.Top + 1);
  int haut = -1, bas = -1;
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
    for (int x = r.Left + 1; x < r.Right - 1; ++x)
      if (image.pixel(x, y) != fond) {
        if (haut < 0) haut = y;
        bas = y;
        break;
      }
  return haut < 0 ? 0 : bas - haut + 1;
}

// The grid's services for the lifetime of the form, made before and ended after it.
struct ServicesGrille {
  ServicesGrille() { InitialiserGrid(); }
  ~ServicesGrille() { FinaliserGrid(); }
  ServicesGrille(const ServicesGrille&) = delete;
  ServicesGrille& operator=(const ServicesGrille&) = delete;
};

// The main form, on the 96 PPI screen, for the lifetime of the list's form.
struct FichePrincipale {
  forms::TForm* fiche = new forms::TForm(nullptr);
  FichePrincipale() {
    fiche->SetBounds(0, 0, 200, 100);
    forms::Application()->SetMainForm(fiche);
  }
  ~FichePrincipale() {
    forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FichePrincipale(const FichePrincipale&) = delete;
  FichePrincipale& operator=(const FichePrincipale&) = delete;
};

// A form of its own holding a list of three rows with a column of each kind.
struct FicheDensite {
  ServicesGrille services;
  FichePrincipale principale;
  ColonneDensite colonnes[3];
  essai_grille::FicheGrilleEssaiDe<ProprietaireDensite> e{3, 0};
  FicheDensite() {
    e.proprietaire.ecrireTextes = false;
    for (int i = 0; i < 3; ++i) colonnes[i].genre = static_cast<TGenreCellule>(i);
    e.grille->SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2]});
    e.grille->SetColCount(3);
    e.grille->SetFixedCols(0);
    e.grille->SetDefaultColWidth(120);
    e.grille->InitialiserLignes(3, 0, 0);
    e.grille->SetBounds(8, 8, 400, 200);
    e.fiche->Show();
    essai_forms::Pomper();
  }
  // The text's height in each kind of cell of the second row.
  void Hauteurs(int (&h)[3]) {
    e.grille->Invalidate();
    essai_forms::Pomper();
    const QImage image = forms::qt::Capture(e.grille);
    for (int c = 0; c < 3; ++c) h[c] = HauteurEncre(image, e.grille->CellRect(c, e.grille->FixedRows() + 1, false));
  }
};

}  // namespace

TEST(DensiteHtmlCellules, LeTexteHtmlALaHauteurDuTexteSimpleAChaqueDensite) {
  FicheDensite f;
  int h96[3], h144[3];
  f.Hauteurs(h96);
  f.e.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  f.Hauteurs(h144);
  ASSERT_GT(h96[gcTexte], 5);
  // The plain text follows the list's density: 1.5 times as high.
  EXPECT_NEAR(h144[gcTexte], h96[gcTexte] * 3 / 2, 1);
  const char* const noms[] = {"texte", "HTML du document commun", "HTML d'un document propre"};
  for (int c : {gcHtmlCommun, gcHtmlDocument}) {
    EXPECT_NEAR(h96[c], h96[gcTexte], 1) << noms[c] << " at 96 PPI";
    EXPECT_NEAR(h144[c], h144[gcTexte], 1) << noms[c] << " at 144 PPI";
  }
}

TEST(DensiteHtmlCellules, LaHauteurDUneLigneHtmlSeMesureALaDensiteDeLaListe) {
  FicheDensite f;
  TNorvaneListe& g = *f.e.grille;
  const int texte96 = g.HauteurLigneTexte(300, u"un\ndeux\ntrois\nquatre");
  const int html96 = g.HauteurLigneHtml(300, u"un<br>deux<br>trois<br>quatre");
  f.e.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  const int texte144 = g.HauteurLigneTexte(300, u"un\ndeux\ntrois\nquatre");
  const int html144 = g.HauteurLigneHtml(300, u"un<br>deux<br>trois<br>quatre");
  EXPECT_NEAR(texte144, texte96 * 3 / 2, 3);
  EXPECT_NEAR(html144, html96 * 3 / 2, 3);
}
