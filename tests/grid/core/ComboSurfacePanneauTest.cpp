// A combo cell hosted on one of the panel's surfaces (its fixed bottom rows
// or right columns) opens its list moved by that surface's origin in the
// panel; a combo of the grid's own cells keeps its position.
#include <gtest/gtest.h>

#include "grid/core/ControlesCellules.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/grid/GrilleInitialiseeEssai.h"

namespace {

// The panel's part: a surface per kind, drawn on a bitmap, owned by the form; their origins.
struct SurfacesPanneauEssai {
  forms::TWinControl* proprietaire = nullptr;
  forms::TBitmap bas, droite;
  bool Surfaces(TypeDrawCtrlKind genre, forms::TCanvas*& canvas, forms::TCanvas*& canvasEcran,
                forms::TWinControl*& p) {
    canvas = &(genre == dckFixedBottomCells ? bas : droite).Canvas();
    canvasEcran = canvas;
    p = proprietaire;
    return true;
  }
  forms::TPoint Origine(TypeDrawCtrlKind genre) {
    return genre == dckFixedBottomCells ? forms::TPoint{0, 180} : forms::TPoint{330, 20};
  }
};

}  // namespace

TEST(ComboSurfacePanneau, LaListeSOuvreSousLaCelluleDeLaSurface) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  essai_grille::FicheGrilleEssai f(3, 22);
  SurfacesPanneauEssai surfaces;
  surfaces.proprietaire = f.fiche;
  surfaces.bas.SetSize(300, 40);
  surfaces.droite.SetSize(60, 200);
  f.grille->OnSurfacesDrawControl =
      TNorvaneListe::TSurfacesDrawControl(&surfaces, &SurfacesPanneauEssai::Surfaces);
  f.grille->OnOrigineSurfaceDrawControl =
      TNorvaneListe::TOrigineSurfaceDrawControl(&surfaces, &SurfacesPanneauEssai::Origine);
  RefPtr<IDrawControlManager> fabrique = f.grille->DrawControlManager();
  struct Cas {
    TypeDrawCtrlKind genre;
    forms::TPoint attendu;
  } cas[] = {{dckFixedBottomCells, {15, 187}}, {dckFixedRightCells, {345, 27}}, {dckInnerCells, {15, 7}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.genre));
    auto* combo = dynamic_cast<TCellComboBox*>(fabrique->CreerComboBox(u"l", u"", {}, c.genre));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GenreHote(), c.genre);
    forms::TPoint p{15, 7};
    if (combo->OnDropDown) combo->OnDropDown(combo, p);
    EXPECT_EQ(p.X, c.attendu.X);
    EXPECT_EQ(p.Y, c.attendu.Y);
  }
  // Without the panel's answer the position stays.
  f.grille->OnOrigineSurfaceDrawControl = TNorvaneListe::TOrigineSurfaceDrawControl();
  auto* combo = dynamic_cast<TCellComboBox*>(fabrique->CreerComboBox(u"m", u"", {}, dckFixedBottomCells));
  ASSERT_NE(combo, nullptr);
  forms::TPoint p{15, 7};
  combo->OnDropDown(combo, p);
  EXPECT_EQ(p.Y, 7);
}
