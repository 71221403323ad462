// Screenshots of the server bar at 96 and 144 PPI, in the light and the dark
// theme: the root tile, server tiles in their states (selected, green and
// red diodes, off), and the scroll arrows once scrolled by one, compared with
// the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <string>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/console/main/BarreServeursEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace essai_barre {

namespace {

// Encodes the drawing as PNG bytes under an RCDATA name, so the pictures are drawn in code and
// need no image files beside the references.
TypeRessource PngBarre(StringView ANom, const QImage& AImage) {
  return TypeRessource{u"RCDATA", String(ANom), 0, essai_images::Enregistrer(AImage, "PNG")};
}

QImage IconeBarre(QColor ACouleur, const char* ALettre) {
  QImage image(48, 48, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; without this fill, whatever the drawing leaves
  // uncovered would vary from run to run and spoil the comparison.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(ACouleur);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(4, 4, 40, 40), 8, 8);
  p.setPen(Qt::white);
  QFont f(QStringLiteral("Liberation Sans"));
  // A size in pixels, not points, keeps the letter the same whatever the screen's resolution.
  f.setPixelSize(24);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(4, 4, 40, 40), Qt::AlignCenter, QString::fromLatin1(ALettre));
  return image;
}

QImage DiodeBarre(QColor ACouleur) {
  QImage image(12, 12, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(ACouleur);
  p.setPen(ACouleur.darker(150));
  // The one-pixel margin leaves room for the outline, which is centred on the edge: it spans 0.5
  // to 11.5 in a picture 12 wide.
  p.drawEllipse(QRectF(1, 1, 10, 10));
  return image;
}

// Six states side by side, the second (disabled) in grey.
QImage FlecheBarre(bool AHaut) {
  const int l = 24, h = 14;
  // One strip of 6 x 24 = 144 by 14 pixels, cell n starting at x = 24n.
  QImage image(6 * l, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int etat = 0; etat < 6; ++etat) {
    const QColor couleur = etat == 1   ? QColor(150, 150, 150)
                           : etat >= 2 ? QColor(255, 255, 255)
                                       : QColor(240, 240, 240);
    QPainterPath triangle;
    const qreal x = etat * l;
    if (AHaut) {
      // For the disabled cell (etat 1, x = 24) the tip is at (36, 2) and the base runs from (45,
      // 12) to (27, 12); the 3 pixels left at the sides keep smoothed edges out of the
      // neighbouring cells.
      triangle.moveTo(x + l / 2.0, 2);
      triangle.lineTo(x + l - 3, h - 2);
      triangle.lineTo(x + 3, h - 2);
    } else {
      triangle.moveTo(x + 3, 2);
      triangle.lineTo(x + l - 3, 2);
      triangle.lineTo(x + l / 2.0, h - 2);
    }
    triangle.closeSubpath();
    p.fillPath(triangle, couleur);
  }
  return image;
}

// The names are the link with the code under test: TFabriqueBarreEssai gives IconeServeurBarre to
// its entities and TEntiteRacineBarreEssai passes IconeRacineBarre, so a name changed there must
// change here too.
std::vector<TypeRessource> RessourcesBarre() {
  return {PngBarre(u"IconeServeurBarre", IconeBarre(QColor(0, 120, 215), "S")),
          PngBarre(u"IconeRacineBarre", IconeBarre(QColor(230, 120, 30), "R")),
          PngBarre(u"DiodeVerte", DiodeBarre(QColor(40, 180, 60))),
          PngBarre(u"DiodeRouge", DiodeBarre(QColor(215, 40, 40))),
          PngBarre(kImageFlecheHautBarre, FlecheBarre(true)),
          PngBarre(kImageFlecheBasBarre, FlecheBarre(false))};
}

}  // namespace

class CapturesBarreServeurs : public BarreServeursEssai {
 protected:
  // Compares two references, ANom followed by -96 then -144, from one form scaled in between. A
  // failed ASSERT leaves this method at once, while a picture that differs at 96 still lets the
  // 144 one be compared.
  void Capturer(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    essai_images::RessourcesEssai ressources(RessourcesBarre());
    PublierCacheImages();
    // The set must exist before MontrerBarre, which hands it to the bar.
    CreerServeurs({{u"SW1", u"Pédagogie"},
                   {u"SW2", u"Administration"},
                   {u"SW3", u"Vie scolaire"},
                   {u"SW4", u"Centre de documentation et d'information"},
                   {u"SW5", u"Internat"}},
                  u"Serveurs administrés à distance");
    MontrerBarre(130, 560, false, 0);
    // SW1 and SW5 are given no state: they keep the one of their absent pipes.
    Entite(u"SW2")->ChangerEtat(kEtatEnService);
    Entite(u"SW3")->ChangerEtat(kEtatArrete);
    Entite(u"SW4")->ChangerEtat(kEtatEnService);
    essai_forms::Pomper();
    // Scrolled by one: both arrows enabled, the first server above.
    TNVFlatBoutonImage* bas = Barre->FlecheBas();
    // The form is too short for five servers and the root tile, hence the arrow; a taller form or
    // fewer servers would stop the test here.
    ASSERT_TRUE(bas->Visible());
    essai_forms::Cliquer(bas, bas->Width() / 2, bas->Height() / 2);
    ASSERT_EQ(Barre->DecalageDefilement(), 1);
    ASSERT_TRUE(Barre->FlecheHaut()->Enabled());
    // The second one shown is selected.
    TControleServeurAdministrable* choisie = Barre->TuilesTriees()[2];
    essai_forms::Cliquer(choisie, 3, 3);
    ASSERT_TRUE(choisie->Selectionne());
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Barre), ANom + "-96"));

    Fiche->ScaleForPPI(144);
    essai_forms::Pomper();
    ASSERT_TRUE(Barre->FlecheHaut()->Visible());
    const auto tuiles = Barre->TuilesTriees();
    // 144 / 96 = 1.5, so an icon 48 wide and 10 from the top becomes 72 and 15. Index 1 is again
    // the first tile shown, the scrolling having outlived the scaling.
    EXPECT_EQ(tuiles[1]->ImageIcone()->Width(), 72);
    EXPECT_EQ(tuiles[1]->ImageIcone()->Top(), 15);
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Barre), ANom + "-144"));
    // Destroys the form and the set while the local theme and resources still exist; TearDown
    // would come after they are gone.
    Liberer();
  }
};

// The root tile chosen again once a server's tile shows under it: its name,
// bold on two lines, whole above that tile.
TEST_F(CapturesBarreServeurs, RacineChoisie) {
  essai_controls::ApparenceCapture apparence(false);
  essai_images::RessourcesEssai ressources(RessourcesBarre());
  PublierCacheImages();
  CreerServeurs({{u"SW1", u"Lycée distant"}}, u"Gestion des serveurs distants");
  MontrerBarre(150, 260, false, 0);
  TControleInstanciateurServeur* racine = Barre->TuileRacine();
  // The server's tile starts selected, so the click below really moves the selection to the root.
  ASSERT_TRUE(Barre->Tuile(u"SW1")->Selectionne());
  essai_forms::Cliquer(racine, 3, 3);
  essai_forms::Pomper();
  ASSERT_TRUE(racine->Selectionne());
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Barre), "barre-serveurs-racine-choisie-96"));
  Fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  // Checks the layout itself at 144, where a taller root name must push the server's tile down
  // rather than run under it.
  EXPECT_GE(Barre->Tuile(u"SW1")->Top(), racine->Top() + racine->Height());
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Barre), "barre-serveurs-racine-choisie-144"));
  Liberer();
}

TEST_F(CapturesBarreServeurs, Claire) { Capturer(false, "barre-serveurs-claire"); }

TEST_F(CapturesBarreServeurs, Sombre) { Capturer(true, "barre-serveurs-sombre"); }

}  // namespace essai_barre
