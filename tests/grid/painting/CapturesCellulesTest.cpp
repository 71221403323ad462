// Screenshots of every kind of cell (text, number, date, phone, mail, link,
// check, error, deactivated, picture) painted by the grid's cell painters, at
// 96 and 144 PPI, in the light and the dark theme, compared with the
// references of tests/fixtures/ecrans/: one row per kind, the cell as an
// editable alternated cell, then read-only (the fourth row selected).
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "grid/InitialisationGrid.h"
#include "grid/painting/PeintreCellules.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/images/CacheImagesEssai.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TColonneEssai;
using forms::TRect;

namespace {

const char16_t* const kGenresCaptures[] = {u"Texte",      u"Nombre",  u"Date",        u"Téléphone", u"Courriel",
                                           u"Lien",       u"Coche",   u"Erreur",      u"Désactivée", u"Image"};

// The owner of the captures: grid row n shows article n (one title row).
struct ProprietaireCaptures : essai_grille::TProprietaireEssai {
  using TProprietaireEssai::TProprietaireEssai;
  bool NumeroArticleDeLigne(int32_t ligne, uint32_t& numero) override {
    numero = static_cast<uint32_t>(ligne);
    return true;
  }
};

// One column of the captures: the kinds' names, or the cells of every kind.
struct ColonneCaptures : TColonneEssai {
  TNorvaneListe* grille = nullptr;
  int role = 0;  // 0 names, 1 editable cells, 2 read-only cells
  String titre;

  TPeintreCellules& Peintre() { return *PeintreCellulesDe(*grille); }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& i) override {
    const int genre = static_cast<int>(numero) - 1;
    if (role == 0) {
      i = TypeInfosCell::CreateStd(kGenresCaptures[genre], forms::taLeftJustify, u"");
      i.SetFontStyle(forms::TFontStyles{forms::fsBold});
      i.Alterne = true;
      return true;
    }
    switch (genre) {
      case 0:
        i = TypeInfosCell::CreateStd(u"Dupont Jeanne", forms::taLeftJustify, u"");
        break;
      case 1:
        i = TypeInfosCell::CreateNombre(1234.5, 2);
        break;
      case 2:
        i = TypeInfosCell::CreateDate(45487, TypeDateTimeFormat{dfAnnee4Digits});
        break;
      case 3:
        i = TypeInfosCell::CreateTel(u"33", u"0102030405", ft2par2);
        break;
      case 4:
        i = TypeInfosCell::CreateMail(role == 1 ? u"jeanne@exemple.fr" : u"jeanne@exemple");
        break;
      case 5:
        i = TypeInfosCell::CreateLink(u"https://exemple.fr", nullptr);
        break;
      case 6:
        i = TypeInfosCell::CreateCoche(role == 1 ? csCocheVerteAvecCadre : csCocheGriseAvecCadre, false);
        break;
      case 9:
        i = TypeInfosCell::CreateImage(u"Pastille", forms::taLeftJustify, u"", forms::taVerticalCenter, u"Pastille",
                                       forms::taLeftJustify);
        break;
      default:
        // The error and deactivated cells are painted by the column itself.
        return false;
    }
    i.Alterne = true;
    i.NonEditable = role == 2;
    return true;
  }
  void DessinerCellule(int32_t, int32_t row, TRect& rect, TListOstraDrawState) override {
    if (row == 8) throw Exception(u"cellule en échec");
    if (row == 9) Peintre().DrawDeactivatedCell(rect);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& rect, TListOstraDrawState etat) override {
    grille->GetCanvasCourant()->Font().SetColor(Peintre().GetCouleurTexteTitre());
    Peintre().DrawCellText(rect, titre, etat, Peintre().MargeTexte(), forms::taLeftJustify, forms::taVerticalCenter,
                           forms::TFontStyles{forms::fsBold}, kTexteUneLigne);
  }
};

std::vector<TypeRessource> RessourcesCaptures() {
  QImage pastille(40, 40, QImage::Format_ARGB32);
  pastille.fill(Qt::transparent);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x - 19.5) * (x - 19.5) + (y - 19.5) * (y - 19.5) <= 19 * 19) pastille.setPixel(x, y, qRgb(0, 120, 215));
  return {TypeRessource{u"RCDATA", u"Pastille", 0, essai_images::Enregistrer(pastille, "PNG")}};
}

// The grid of the captures in a form, shown at 96 then 144 PPI.
void CapturerCellules(const std::string& nom) {
  InitialiserGrid();
  essai_images::RessourcesEssai ressources(RessourcesCaptures());
  const essai_images::CacheImagesPublie cacheImages;
  ProprietaireCaptures proprietaire{10};
  proprietaire.ecrireTextes = false;
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 440, 300);
  auto* grille = new TNorvaneListe(fiche, &proprietaire);
  proprietaire.grille = grille;
  grille->SetParent(fiche);
  grille->SetDefaultRowHeight(20);
  grille->SetHauteurTitre(22);
  ColonneCaptures colonnes[3];
  const char16_t* titres[3] = {u"Genre", u"Modifiable", u"Lecture seule"};
  for (int i = 0; i < 3; ++i) {
    colonnes[i].grille = grille;
    colonnes[i].role = i;
    colonnes[i].titre = titres[i];
  }
  colonnes[2].editable = false;
  grille->SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2]});
  grille->SetColCount(3);
  grille->SetFixedCols(1);
  grille->SetDefaultColWidth(150);
  grille->SetColWidths(0, 90);
  grille->InitialiserLignes(10, 0, 0);
  grille->EnsembleSelection().Add(4);
  grille->SetBounds(8, 8, 400, 240);
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), nom + "-96"));
  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_EQ(grille->GetColWidths(0), 135);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), nom + "-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
  FinaliserGrid();
}

}  // namespace

TEST(CapturesCellules, ChaqueGenreDeCelluleEnThemeClair) { CapturerCellules("grille-cellules-clair"); }

TEST(CapturesCellules, ChaqueGenreDeCelluleEnThemeSombre) {
  OptionsLibrairies.GestionThemesVCL.ModeSombre = true;
  CapturerCellules("grille-cellules-sombre");
  OptionsLibrairies.GestionThemesVCL.ModeSombre = false;
}
