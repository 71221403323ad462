// Screenshots of the flat image buttons in their states (normal, hot,
// down, pressed, disabled, focused; glyph, three dots, captions beside and
// below, rounded faces, a picture), the five label styles and three title
// bands (main with glyph, zone controls and standard buttons, secondary,
// footer), in the light and the dark theme, at 96 and 144 PPI, compared
// with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/forms/NVSkinForm.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// The screen being captured: its constructor builds the controls and sets the states that need no
// window, and the capture function adds hover, press and focus once it is shown. The controls are
// reached through public pointers.
class TFicheBoutonsTitres : public TNVSkinForm {
  NV_OBJET(TFicheBoutonsTitres, TNVSkinForm);

 public:
  explicit TFicheBoutonsTitres(TComponent* owner) : TNVSkinForm(owner) {
    SetCaption(u"Boutons et bandeaux");
    SetBounds(100, 100, 460, 300);
    pied = Bande(TT_PiedDePage, u"Pied de page");
    // Bande aligns to the top by default, so the footer has to be moved to the bottom afterwards.
    pied->SetAlign(alBottom);
    principal = Bande(TT_Principal, u"Utilisateurs");
    principal->SetGlyphe(TypeInfoChar::CreateBasic(0xF007, clNone, efsNormal, rNormal));
    for (int n : {TNVPanelTitre::kBoutonAide, TNVPanelTitre::kBoutonConfiguration, TNVPanelTitre::kBoutonQuitter})
      principal->SetBouton(n, true);
    auto* zone = new TNVLabel(this);
    zone->SetCaption(u"12 comptes");
    principal->AjouterControle(zone, TNVPanelTitre::kZoneGauche, 6);
    principal->AjouterSeparateur(TNVPanelTitre::kZoneGauche);
    auto* filtre = new TNVFlatBoutonImage(this);
    filtre->SetArdelFontCode(0xF0B0, clNone);
    principal->AjouterControle(filtre, TNVPanelTitre::kZoneGauche, 4);
    secondaire = Bande(TT_Secondaire, u"Informations du compte");
    secondaire->SetBouton(TNVPanelTitre::kBoutonPunaise, true);
    // Below the main band.
    secondaire->SetTop(principal->Top() + principal->Height());

    // Fills what the bands leave free. The buttons and plain labels are placed in its coordinates,
    // so a change in band height does not move them relative to each other.
    corps = new TNVSkinPanel(this);
    corps->SetParent(this);
    corps->SetAlign(alClient);
    // The next free position, shared with the lambda by reference. Each button moves it by its
    // width plus 8, so the first row stands at 10, 42, 74 and so on.
    int x = 10;
    auto bouton = [&](int largeur, int hauteur) {
      auto* b = new TNVFlatBoutonImage(this);
      b->SetParent(corps);
      // Automatic sizing is turned off before the bounds are set, so that the glyph or caption
      // does not change the size the picture relies on.
      b->SetAutosize(false);
      b->SetBounds(x, 10, largeur, hauteur);
      x += largeur + 8;
      return b;
    };
    normal = bouton(24, 24);
    normal->SetArdelFontCode(0xF013, clNone);
    survole = bouton(24, 24);
    survole->SetArdelFontCode(0xF013, clNone);
    enBas = bouton(24, 24);
    enBas->SetArdelFontCode(0xF08D, clNone);
    enBas->SetGroupIndex(7);
    enBas->SetDown(true);
    // Built like the normal button: its pressed look comes later from BeginPressLock.
    appuye = bouton(24, 24);
    appuye->SetArdelFontCode(0xF013, clNone);
    inactif = bouton(24, 24);
    inactif->SetArdelFontCode(0xF013, clNone);
    inactif->SetEnabled(false);
    points = bouton(24, 24);
    points->SetThreeDots();
    focalise = bouton(24, 24);
    focalise->SetArdelFontCode(0xF002, clNone);
    // Back to the left margin for the second row, whose buttons start at 10, 118, 236 and 304.
    x = 10;
    // Reuses the first lambda for the width and the horizontal step, then moves the button down
    // from 10 to 44.
    auto ligne2 = [&](int largeur, int hauteur) {
      auto* b = bouton(largeur, hauteur);
      b->SetTop(44);
      return b;
    };
    aDroite = ligne2(100, 26);
    aDroite->SetArdelFontCode(0xF0C7, clNone);
    aDroite->SetCaptionLayout(ftlRight);
    aDroite->SetCaptionLineCount(1);
    aDroite->SetCaption(u"Enregistrer");
    pilule = ligne2(110, 26);
    pilule->SetArdelFontCode(0xF067, clNone);
    pilule->SetCaptionLayout(ftlRight);
    pilule->SetCaption(u"Ajouter");
    pilule->SetFaceStyle(fsRounded);
    // The theme is read while the form is being built, so the appearance must be chosen before the
    // form is created. These two faces have explicit colours, one per theme.
    const bool sombre = ModeSombreActif();
    pilule->SetFaceColor(sombre ? 0x6A4A2A : 0xF6E8D8);
    arrondi = ligne2(60, 50);
    arrondi->SetArdelFontCode(0xF0E0, clNone);
    arrondi->SetCaption(u"Messages");
    arrondi->SetFaceStyle(fsRoundRect);
    arrondi->SetFaceColor(sombre ? 0x2A5A2A : 0xE8F0E0);
    image = ligne2(70, 50);
    // The picture is drawn in memory, so the test needs no image file: a 16 by 16 square with a
    // lighter 8 by 8 one in its centre, as right and bottom edges are excluded.
    TBitmap pixels(16, 16, pf24bit);
    pixels.Canvas().Brush().Color = 0x3070C0;
    pixels.Canvas().FillRect(TRect{0, 0, 16, 16});
    pixels.Canvas().Brush().Color = 0xF0F0F0;
    pixels.Canvas().FillRect(TRect{4, 4, 12, 12});
    TNVPngImage png;
    png.Assign(pixels);
    image->SetImage(&png);
    image->SetCaption(u"Image");

    // The tallest buttons of the second row end at 44 + 50 = 94, so the labels start 10 pixels
    // below, one every 20 pixels.
    int y = 104;
    struct StyleEssai {
      TypeLblStyle style;
      const char16_t* texte;
    };
    for (const StyleEssai& s : {StyleEssai{lDefault, u"Étiquette ordinaire"}, StyleEssai{lHyperText, u"Lien vers la fiche"},
                                StyleEssai{LMainInformation, u"Information principale"},
                                StyleEssai{lDark, u"Bandeau sombre"}, StyleEssai{lWarning, u"Attention : compte bloqué"}}) {
      auto* l = new TNVLabel(this);
      l->SetParent(corps);
      // Screens give links the window text colour, which the style turns into the link colour.
      if (s.style == lHyperText) l->Font().SetColor(clWindowText);
      // Applied after the font colour, since the style works from the colour it finds.
      l->SetLblStyle(s.style);
      l->SetBounds(10, y, 200, 16);
      l->SetCaption(s.texte);
      y += 20;
    }
    auto* gris = new TNVLabel(this);
    gris->SetParent(corps);
    // Set to the right of the styled labels, which end at 210.
    gris->SetBounds(230, 104, 150, 16);
    gris->SetCaption(u"Étiquette inactive");
    gris->SetEnabled(false);
    gris->SetLblStyle(lDefault);
  }

  // Creates a band owned by the form, which frees it along with its other controls.
  TNVPanelTitre* Bande(TypeTitre niveau, const char16_t* titre) {
    auto* b = new TNVPanelTitre(this);
    b->SetParent(this);
    b->SetNiveauTitre(niveau);
    b->SetAlign(alTop);
    b->SetCaption(titre);
    return b;
  }

  TNVPanelTitre *principal, *secondaire, *pied;
  TNVSkinPanel* corps;
  TNVFlatBoutonImage *normal, *survole, *enBas, *appuye, *inactif, *points, *focalise, *aDroite, *pilule, *arrondi,
      *image;
};

void SurvolerBouton(TControl* c, int x, int y) {
  // A control without a window of its own is drawn in its parent's, and it is that window which
  // receives the mouse.
  TWinControl* w = c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
  QWindow* window = qt::WindowOf(w);
  // The position goes through screen coordinates because the Qt window found may not have the same
  // origin as the control.
  const TPoint ecran = c->ClientToScreen({x, y});
  QTest::mouseMove(window, window->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
}

void CapturerBoutonsTitres(const char* nom) {
  // The test font is loaded before the form exists, so that the glyphs are measured and drawn with
  // it.
  essai_police::ChargerPoliceArdelFontEssai();
  auto* fiche = new TFicheBoutonsTitres(nullptr);
  fiche->Show();
  Pomper();
  // Focus needs a window on screen, hence its place after Show and the first message pump.
  fiche->focalise->SetFocus();
  // The lock holds the pressed look without the mouse. The single pointer is then free to hover
  // over another button, and both states fit in one picture.
  fiche->appuye->BeginPressLock();
  SurvolerBouton(fiche->survole, 12, 12);
  Pomper();
  // States and heights are checked before the image, so a wrong state is reported by name and not
  // just as a difference in pixels.
  EXPECT_EQ(fiche->survole->EtatImage(), FBITI_MouseOn);
  EXPECT_EQ(fiche->enBas->EtatImage(), FBITI_Down);
  EXPECT_EQ(fiche->inactif->EtatImage(), FBITI_Disabled);
  EXPECT_EQ(fiche->principal->Height(), 26);
  EXPECT_EQ(fiche->secondaire->Height(), 22);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-96"));

  forms::Application()->SetMainForm(fiche);
  // 144 is one and a half times 96: the main band goes from 26 to 39 pixels and the button from 24
  // to 36.
  fiche->ScaleForPPI(144);
  Pomper();
  // The button has moved and grown, so the pointer is placed again, at its new centre of 18
  // instead of 12.
  SurvolerBouton(fiche->survole, 18, 18);
  Pomper();
  EXPECT_EQ(fiche->principal->Height(), 39);
  EXPECT_EQ(fiche->survole->Width(), 36);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-144"));
  // Cleared before the form is deleted, so that the application does not keep a pointer to a freed
  // main form.
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

}  // namespace

TEST(CapturesBoutonsTitres, Clair) {
  // The appearance object is a named local, so it exists before the form is built and lasts until
  // both captures are done. Its argument asks for the dark theme when true.
  essai_controls::ApparenceCapture claire(false);
  CapturerBoutonsTitres("boutons-titres-clair");
}

TEST(CapturesBoutonsTitres, Sombre) {
  essai_controls::ApparenceCapture sombre(true);
  CapturerBoutonsTitres("boutons-titres-sombre");
}
