// The main window's band on real offscreen windows: the tool bar's colours by
// activation, the caption-only button (its caption and height once parented,
// its painting, its text colour under the pointer), the band's colour and
// the drag of the window by the band, the frame bars beside the tool bar.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>
#include <memory>
#include <vector>

#include "console/band/TuningEcranPrincipaux2022.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

QColor CouleurQt(TColor c) {
  const uint32_t v = static_cast<uint32_t>(c);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

bool Proche(QColor a, QColor b, int ecart = 3) {
  return std::abs(a.red() - b.red()) <= ecart && std::abs(a.green() - b.green()) <= ecart &&
         std::abs(a.blue() - b.blue()) <= ecart;
}

int PixelsProches(const QImage& AImage, QColor ACouleur, int AEcart) {
  int n = 0;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if (Proche(AImage.pixelColor(x, y), ACouleur, AEcart)) ++n;
  return n;
}

void SurvolerBande(TControl* c, int x, int y) {
  TWinControl* w = c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
  QWindow* window = qt::WindowOf(w);
  const TPoint ecran = c->ClientToScreen({x, y});
  QTest::mouseMove(window, window->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
}

// A main form that notes the system commands it receives.
class TFicheBandeEssai : public TForm {
 public:
  using TForm::TForm;
  void Dispatch(TMessage& AMessage) override {
    if (AMessage.Msg == WM_SYSCOMMAND) Commandes.push_back(static_cast<uint32_t>(AMessage.WParam));
    TForm::Dispatch(AMessage);
  }
  std::vector<uint32_t> Commandes;
};

// The main window's top: the band, the tool bar on its left, the title panel on its right.
struct BandeEssai {
  std::unique_ptr<TFicheBandeEssai> fiche = std::make_unique<TFicheBandeEssai>(nullptr);
  TBorderPanel* bande = nullptr;
  TNVToolBar* barre = nullptr;
  TNVPanelTitre* titre = nullptr;
  BandeEssai() {
    fiche->SetBounds(120, 120, 520, 200);
    bande = new TBorderPanel(fiche.get());
    barre = new TNVToolBar(fiche.get());
    barre->SetParent(bande);
    barre->SetAlign(alNone);
    barre->SetBounds(20, 0, 180, 24);
    titre = new TNVPanelTitre(fiche.get());
    titre->SetParent(bande);
    titre->SetAlign(alRight);
    titre->SetWidth(160);
  }
};

}  // namespace

TEST(BandeEcranPrincipal, LesCouleursDeLaBarreSuiventLActivation) {
  BandeEssai b;
  b.fiche->Show();
  Pomper();
  struct Cas {
    bool active;
    TColor texte;
  };
  for (const Cas c : {Cas{true, 0xFFFFFF}, Cas{false, 0xC5C5C5}, Cas{true, 0xFFFFFF}}) {
    SCOPED_TRACE(c.active ? "active" : "inactive");
    AppliquerCouleursBarreOutils(b.barre, c.active);
    b.bande->SetCouleurBande(b.barre->Color());
    Pomper();
    EXPECT_EQ(b.barre->Color(), static_cast<TColor>(0x4B4B4B));
    EXPECT_EQ(b.barre->Font().Color(), c.texte);
    EXPECT_EQ(b.bande->CouleurBande(), static_cast<TColor>(0x4B4B4B)) << "la bande prend toujours la couleur de la barre";
    const QImage barre = qt::Capture(b.barre);
    EXPECT_TRUE(Proche(barre.pixelColor(barre.width() / 2, barre.height() / 2), QColor(0x4B, 0x4B, 0x4B)));
  }
  AppliquerCouleursBarreOutils(nullptr, true);  // no bar: nothing
}

TEST(BandeEcranPrincipal, LaBandeSePeintDeSaCouleurEtSeGlissePourDeplacerLaFenetre) {
  BandeEssai b;
  EXPECT_EQ(b.bande->Height(), 24);
  EXPECT_EQ(b.bande->Align(), alTop);
  EXPECT_EQ(b.bande->Parent(), b.fiche.get());
  b.bande->SetCouleurBande(0x336699);
  b.fiche->Show();
  Pomper();
  const QImage image = qt::Capture(b.bande);
  // Between the tool bar and the title panel, the band's own colour.
  EXPECT_TRUE(Proche(image.pixelColor(280, 12), CouleurQt(0x336699)));
  // A press of the right button does nothing; of the left one, it asks the
  // window to move by dragging, and the window follows the pointer.
  essai_forms::Cliquer(b.bande, 280, 12, Qt::RightButton);
  EXPECT_TRUE(b.fiche->Commandes.empty());
  const TPoint avant{b.fiche->Left(), b.fiche->Top()};
  essai_forms::Glisser(b.bande, 280, 12, 320, 42, 4);
  Pomper();
  EXPECT_EQ(b.fiche->Commandes, (std::vector<uint32_t>{0xF012}));
  EXPECT_GT(b.fiche->Left(), avant.X);
  EXPECT_GT(b.fiche->Top(), avant.Y);
}

TEST(BandeEcranPrincipal, LeBoutonMontreSonLibelleUneFoisPlaceEtSuitLaHauteurDeSonParent) {
  BandeEssai b;
  auto* bouton = new TBoutonSansImageEcranPrincipaux(b.titre, u"Assistance", 0x4B4B4B, 0x4B4B4B, 0x777777);
  EXPECT_EQ(bouton->Caption(), u"") << "pas de libellé avant d'avoir un parent";
  EXPECT_EQ(bouton->LibelleBouton(), u"Assistance");
  EXPECT_FALSE(bouton->TabStop());
  EXPECT_EQ(bouton->FaceStyle(), fsRounded);
  EXPECT_EQ(bouton->CaptionLayout(), ftlRight);
  EXPECT_EQ(bouton->CaptionLineCount(), 1);
  EXPECT_EQ(bouton->FaceColor(), static_cast<TColor>(0x4B4B4B));
  bouton->SetParent(b.titre);
  EXPECT_EQ(bouton->Caption(), u"Assistance");
  EXPECT_EQ(bouton->Font().Name(), u"Tahoma");
  EXPECT_EQ(bouton->Font().Size(), 9);
  EXPECT_TRUE(bouton->Font().Style().Contains(fsBold));
  EXPECT_FALSE(bouton->Autosize());
  EXPECT_EQ(bouton->Height(), b.titre->Height() - 4);
  EXPECT_GT(bouton->Width(), 40) << "la largeur suit le libellé";
  // Another parent, another height; without a parent nothing changes.
  auto* autre = new TNVSkinPanel(b.fiche.get());
  autre->SetParent(b.fiche.get());
  autre->SetAlign(alBottom);
  autre->SetHeight(b.titre->Height() + 14);
  ASSERT_NE(autre->Height(), b.titre->Height());
  bouton->SetParent(autre);
  EXPECT_EQ(bouton->Height(), autre->Height() - 4);
  bouton->SetParent(nullptr);
  EXPECT_EQ(bouton->Height(), autre->Height() - 4);
  EXPECT_EQ(bouton->Caption(), u"Assistance");
}

TEST(BandeEcranPrincipal, LeBoutonSuitLaHauteurDeSonParentRedimensionneApres) {
  // The panel resized once the button is in it: by itself, or through the band that aligns it.
  struct Cas {
    const char* nom;
    bool dansLaBande;
  };
  for (const Cas& c : {Cas{"panneau libre", false}, Cas{"titre de la bande", true}}) {
    SCOPED_TRACE(c.nom);
    BandeEssai b;
    TWinControl* parent = b.titre;
    if (!c.dansLaBande) {
      auto* panneau = new TNVSkinPanel(b.fiche.get());
      panneau->SetParent(b.fiche.get());
      panneau->SetBounds(10, 60, 200, 30);
      parent = panneau;
    }
    // A title panel of the application's commands takes the band's height (the others keep their level's).
    if (c.dansLaBande) b.titre->SetNiveauTitre(TT_CommandesApplication);
    auto* bouton = new TBoutonSansImageEcranPrincipaux(b.titre, u"Assistance", 0x4B4B4B, 0x4B4B4B, 0x777777);
    if (c.dansLaBande)
      b.titre->AjouterControle(bouton, TNVCustomPanelTitre::kZoneDroite, 5);
    else
      bouton->SetParent(parent);
    b.fiche->Show();
    Pomper();
    const int avant = parent->Height();
    EXPECT_EQ(bouton->Height(), avant - 4);
    for (const int h : {avant + 10, avant + 3, avant}) {
      if (c.dansLaBande)
        b.bande->SetHeight(b.bande->Height() + h - parent->Height());
      else
        parent->SetHeight(h);
      Pomper();
      ASSERT_EQ(parent->Height(), h);
      EXPECT_EQ(bouton->Height(), h - 4);
    }
    // Asked for another height, it keeps its parent's minus 4.
    bouton->SetHeight(10);
    EXPECT_EQ(bouton->Height(), parent->Height() - 4);
  }
}

TEST(BandeEcranPrincipal, LeBoutonSePeintArrondiEtChangeDeCouleurDeTexteSousLePointeur) {
  BandeEssai b;
  const TColor survol = 0x0000C0;  // red
  const TColor normal = 0xC00000;  // blue
  auto* bouton = new TBoutonSansImageEcranPrincipaux(b.titre, u"Assistance", 0x4B4B4B, survol, normal);
  bouton->SetParent(b.titre);
  bouton->SetLeft(10);
  b.fiche->Show();
  Pomper();
  EXPECT_EQ(bouton->CouleurTexteEtat(), normal);
  QImage image = qt::Capture(b.titre).copy(bouton->Left(), bouton->Top(), bouton->Width(), bouton->Height());
  // The corner shows the face colour; the middle of the left edge the white rounded rectangle.
  EXPECT_TRUE(Proche(image.pixelColor(0, 0), QColor(0x4B, 0x4B, 0x4B)));
  EXPECT_TRUE(Proche(image.pixelColor(3, image.height() / 2), QColor(255, 255, 255)));
  EXPECT_GT(PixelsProches(image, CouleurQt(normal), 60), 10);
  EXPECT_EQ(PixelsProches(image, CouleurQt(survol), 60), 0);

  SurvolerBande(b.titre, b.titre->Width() - 2, 2);
  SurvolerBande(bouton, bouton->Width() / 2, bouton->Height() / 2);
  EXPECT_TRUE(bouton->IsMouseOver());
  EXPECT_EQ(bouton->CouleurTexteEtat(), survol);
  image = qt::Capture(b.titre).copy(bouton->Left(), bouton->Top(), bouton->Width(), bouton->Height());
  EXPECT_GT(PixelsProches(image, CouleurQt(survol), 60), 10);
  EXPECT_EQ(PixelsProches(image, CouleurQt(normal), 60), 0);

  SurvolerBande(b.titre, b.titre->Width() - 2, 2);
  EXPECT_FALSE(bouton->IsMouseOver());
  EXPECT_EQ(bouton->CouleurTexteEtat(), normal);
}

TEST(BandeEcranPrincipal, LesBarresDuCadreSeulementAvecUneBordure) {
  for (const bool bordure : {true, false}) {
    SCOPED_TRACE(bordure ? "avec bordure" : "sans bordure");
    BandeEssai b;
    if (!bordure) b.fiche->SetBorderStyle(bsNone);
    // The bar on the form itself, below the band: the form's own surface
    // around it shows what is drawn through the window's context (the
    // band, a child window, would hide it where the frame has no width).
    b.barre->SetParent(b.fiche.get());
    b.barre->SetBounds(20, 40, 180, 24);
    AppliquerCouleursBarreOutils(b.barre, true);
    b.fiche->Show();
    Pomper();
    (void)qt::Capture(b.fiche.get());  // the paints waiting done first
    // The window's own context, whole window: paint it white, then the bars.
    const HDC dc = GetWindowDC(b.fiche->Handle());
    ASSERT_TRUE(dc);
    TCanvas c;
    c.SetHandle(dc);
    c.Brush().Style = bsSolid;
    c.Brush().Color = clWhite;
    c.FillRect(TRect{0, 0, b.fiche->Width(), b.fiche->Height()});
    c.SetHandle(0);
    ReleaseDC(b.fiche->Handle(), dc);
    DessinerBordsBarreOutils(b.fiche.get(), b.barre);
    // The capture shows the whole window, frame included: window coordinates.
    const QImage fenetre = qt::Capture(b.fiche.get());
    ASSERT_EQ(fenetre.width(), b.fiche->Width());
    const TPoint origine = b.barre->ClientToScreen({0, 0});
    const int x0 = origine.X - b.fiche->Left();
    const int y = origine.Y - b.fiche->Top() + b.barre->Height() / 2;
    const QColor gris(0x4B, 0x4B, 0x4B);
    EXPECT_EQ(Proche(fenetre.pixelColor(x0 - 1, y), gris), bordure);
    EXPECT_EQ(Proche(fenetre.pixelColor(x0 - 2, y), gris), bordure);
    EXPECT_FALSE(Proche(fenetre.pixelColor(x0 - 3, y), gris));
    EXPECT_EQ(Proche(fenetre.pixelColor(b.fiche->Width() - 4, y), gris), bordure);
    EXPECT_FALSE(Proche(fenetre.pixelColor(b.fiche->Width() - 7, y), gris));
    EXPECT_FALSE(Proche(fenetre.pixelColor(b.fiche->Width() - 4, origine.Y - b.fiche->Top() + b.barre->Height() + 3), gris))
        << "seulement sur les lignes de la barre";
  }
}
