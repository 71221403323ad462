// Screenshots of a list with pictures, glyphs and shapes beside their texts,
// HTML cells (a shared text and a cell's own document), the check pictures
// of the program (a child check small) and drawn controls in cells (check
// box, glyph button, radio button, toggle switch), at 96 and 144 PPI,
// compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "drawing/html/NVHTMLDocument.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/ControlesCellules.h"
#include "grid/painting/PeintreCellules.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/grid/ImagesCellulesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TColonneEssai;
using forms::TRect;

namespace {

// Builds a grid of seven rows by three columns, where each row is one kind of cell and the last
// two columns show two variants of it, then compares its capture at both densities. The owner maps
// a grid row to the article of the same number, and the column turns that number minus one into an
// index shared by this table and the switch in GetInfosCell. A new kind therefore needs an entry
// here, a case there and a larger row count in the test. The document and controls are made by the
// test and only pointed to by the columns.
const char16_t* const kGenresImagesHtml[] = {u"Image", u"Glyphe", u"Forme", u"HTML", u"Coche", u"Contrôle", u"Choix"};

struct ProprietaireImagesHtml : essai_grille::TProprietaireEssai {
  using TProprietaireEssai::TProprietaireEssai;
  bool NumeroArticleDeLigne(int32_t ligne, uint32_t& numero) override {
    numero = static_cast<uint32_t>(ligne);
    return true;
  }
};

struct ColonneImagesHtml : TColonneEssai {
  TNorvaneListe* grille = nullptr;
  int role = 0;  // 0 names, 1 and 2 the two variants of each kind
  String titre;
  // Borrowed from the test, which keeps it alive until the form is deleted; only the role 2 column
  // uses it.
  THtmlDocument* document = nullptr;
  TDrawControl* controles[2] = {};

  TPeintreCellules& Peintre() { return *PeintreCellulesDe(*grille); }
  // Expects articles 1 to 7: the names column indexes the table before the switch can reject an
  // unknown number.
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& i) override {
    const int genre = static_cast<int>(numero) - 1;
    if (role == 0) {
      i = TypeInfosCell::CreateStd(kGenresImagesHtml[genre], forms::taLeftJustify, u"");
      i.SetFontStyle(forms::TFontStyles{forms::fsBold});
      return true;
    }
    const bool premier = role == 1;
    // Declared before the switch because C++ forbids jumping past its initialisation to a later
    // case label.
    TShapeInfos forme;
    switch (genre) {
      case 0:
        // The name must match the round picture registered by RessourcesImagesHtml.
        i = premier ? TypeInfosCell::CreateImage(u"Pastille", forms::taLeftJustify, u"", forms::taVerticalCenter,
                                                 u"Pastille", forms::taLeftJustify)
                    : TypeInfosCell::CreateImage(u"Pastille", forms::taCenter, u"", forms::taVerticalCenter,
                                                 u"Centrée", forms::taRightJustify);
        break;
      case 1:
        i = TypeInfosCell::CreateArdelFontInfos(TypeInfoChar::CreateBasic(0xF013, 0x0060C0, efsNormal, rNormal),
                                                premier ? forms::taLeftJustify : forms::taRightJustify,
                                                forms::taVerticalCenter, u"Réglages", forms::taLeftJustify);
        break;
      case 2:
        forme.FShape = premier ? csRoundRect : csCircle;
        forme.FColors = TCtrlColors::CreateMulti(forms::clWhite, 0x2080E0, 0x1060B0);
        forme.FSurface = sRemplie;
        forme.FText = premier ? u"12" : u"A";
        i = TypeInfosCell::CreateShapeText(forme, forms::taLeftJustify, forms::taVerticalCenter,
                                           premier ? u"Dossiers" : u"Actif", forms::taLeftJustify);
        break;
      case 3:
        // The first variant hands over source text, the second a pointer to a document that must
        // outlive the painting.
        i = premier ? TypeInfosCell::CreateHtmlStd(u"<b>Gras</b> et <i>italique</i>")
                    : TypeInfosCell::CreateHtmlCache(document);
        break;
      case 4:
        // The second variant is the child check, so the names looked up are CocheVerteAvecCadre
        // and CocheGriseAvecCadrePetit, the two files loaded below.
        i = TypeInfosCell::CreateCoche(premier ? csCocheVerteAvecCadre : csCocheGriseAvecCadre, !premier);
        break;
      case 5:
      case 6:
        // Kind 5 takes controles[0] and kind 6 controles[1], so both entries must be set in
        // columns 1 and 2.
        i = TypeInfosCell::CreateDrawControl(controles[genre - 5], forms::taLeftJustify, forms::taVerticalCenter);
        break;
      default:
        return false;
    }
    return true;
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& rect, TListOstraDrawState etat) override {
    grille->GetCanvasCourant()->Font().SetColor(Peintre().GetCouleurTexteTitre());
    Peintre().DrawCellText(rect, titre, etat, Peintre().MargeTexte(), forms::taLeftJustify, forms::taVerticalCenter,
                           forms::TFontStyles{forms::fsBold}, kTexteUneLigne);
  }
};

std::vector<uint8_t> OctetsFichierImagesHtml(const std::string& chemin) {
  QFile fichier(QString::fromStdString(chemin));
  // EXPECT rather than ASSERT, which cannot be used in a function returning a value; a file that
  // does not open yields an empty vector.
  EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << chemin;
  const QByteArray octets = fichier.readAll();
  return std::vector<uint8_t>(octets.begin(), octets.end());
}

// The program's check pictures, read from the sources, and a round picture.
std::vector<TypeRessource> RessourcesImagesHtml() {
  std::string dossier = __FILE__;
  // Cuts the source path at the last "/tests/grid/", so /x/tests/grid/painting/a.cpp gives
  // /x/resources/images/. The compiler must be given a path with a folder before tests, and the
  // sources must be present when the test runs.
  dossier = dossier.substr(0, dossier.rfind("/tests/grid/")) + "/resources/images/";
  std::vector<TypeRessource> r;
  for (const char16_t* nom : {u"CocheVerteAvecCadre", u"CocheGriseAvecCadrePetit"}) {
    const String n(nom);
    r.push_back(TypeRessource{u"RCDATA", n, 0, OctetsFichierImagesHtml(dossier + ToUtf8(n) + ".png")});
  }
  QImage pastille(40, 40, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the corners outside the disc must be cleared first.
  pastille.fill(Qt::transparent);
  // The centre 19.5 lies midway between pixels 0 and 39. On row 19, x = 1 is kept (342.25 + 0.25
  // <= 361) and x = 0 is not (380.25), leaving a one-pixel transparent margin.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x - 19.5) * (x - 19.5) + (y - 19.5) * (y - 19.5) <= 19 * 19) pastille.setPixel(x, y, qRgb(0, 120, 215));
  r.push_back(TypeRessource{u"RCDATA", u"Pastille", 0, essai_images::Enregistrer(pastille, "PNG")});
  return r;
}

}  // namespace

TEST(CapturesImagesHtml, ImagesHtmlEtControlesDansLesCellules) {
  InitialiserGrid();
  essai_police::ChargerPoliceArdelFontEssai();
  essai_images::RessourcesEssai ressources(RessourcesImagesHtml());
  const essai_images::CacheImagesPublie cacheImages;
  ProprietaireImagesHtml proprietaire{7};
  proprietaire.ecrireTextes = false;
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 440, 230);
  auto* grille = new TNorvaneListe(fiche, &proprietaire);
  proprietaire.grille = grille;
  grille->SetParent(fiche);
  grille->SetDefaultRowHeight(22);
  grille->SetHauteurTitre(22);
  THtmlDocument document;
  document.SetHTMLString(u"<span style=\"color:#C00000\">Rouge</span> puis <u>souligné</u>");
  RefPtr<IDrawControlManager> fabrique = grille->DrawControlManager();
  auto* coche = static_cast<TDrawCheckbox*>(fabrique->CreerCheckBox(u"actif", u"Activé", u"", {}, dckInnerCells));
  coche->SetChecked(true);
  TDrawControl* bouton = fabrique->CreerBoutonGlyphe(u"plus", 0xF141, u"Plus", {}, 0, 0, dckInnerCells);
  auto* radio = static_cast<TDrawRadioButton*>(fabrique->CreerRadioButton(u"oui", u"Oui", u"", 1, {}, dckInnerCells));
  radio->SetChecked(true);
  TDrawControl* bascule = fabrique->CreerToggleSwitch(u"mode", u"Marche", u"Arrêt", u"", {}, dckInnerCells);
  ColonneImagesHtml colonnes[3];
  const char16_t* titres[3] = {u"Genre", u"Gauche", u"Variante"};
  for (int i = 0; i < 3; ++i) {
    colonnes[i].grille = grille;
    colonnes[i].role = i;
    colonnes[i].titre = titres[i];
    colonnes[i].document = &document;
  }
  colonnes[1].controles[0] = coche;
  colonnes[1].controles[1] = radio;
  colonnes[2].controles[0] = bouton;
  colonnes[2].controles[1] = bascule;
  grille->SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2]});
  grille->SetColCount(3);
  grille->SetFixedCols(1);
  grille->SetDefaultColWidth(160);
  // The columns take 80 + 160 + 160 = 400 of the 410 pixels, so all three show in the capture.
  grille->SetColWidths(0, 80);
  grille->InitialiserLignes(7, 0, 0);
  // Row and article numbers coincide, so 4 is the HTML row (4 - 1 = 3), captured in its selected
  // state.
  grille->EnsembleSelection().Add(4);
  grille->SetBounds(8, 8, 410, 190);
  fiche->Show();
  essai_forms::Pomper();
  // EXPECT lets the second density and the cleanup run even when this comparison fails.
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), "grille-images-html-96"));
  // As the main form, it shares its density with the application; DensiteHtmlCellulesTest covers
  // the case where they differ.
  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), "grille-images-html-144"));
  forms::Application()->SetMainForm(nullptr);
  // The columns, document and owner are locals that still exist here, and the grid services end
  // only after the form is gone.
  delete fiche;
  FinaliserGrid();
}
