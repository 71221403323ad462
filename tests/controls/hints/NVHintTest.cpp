// The console's hint window: the HTML marker read, an HTML hint laid out
// once at its asked width through the layout seam, plain hints measured,
// the placement near the screen's corner, and a hint shown by hovering a
// control with the hint manager installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <QTest>
#include <QWindow>

#include "controls/hints/NVHint.h"
#include "controls/hints/NVInfoTypeWindow.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct CompteMiseEnPage {
  int mesures = 0, dessins = 0;
  int largeur = 0;
  String html;
};

// The seam played by the test: it notes what it is asked and answers a
// rectangle of the width asked, 40 high, with a line spacing of 2.
class TMiseEnPageComptee : public IMiseEnPageInfobulleHtml {
 public:
  explicit TMiseEnPageComptee(CompteMiseEnPage* compte) : compte_(compte) {}
  TRect Mesurer(StringView AHtml, int ALargeur, int, const TFont&, TColor, int) override {
    ++compte_->mesures;
    compte_->largeur = ALargeur;
    compte_->html = String(AHtml);
    return TRect{0, 0, ALargeur, 40};
  }
  void Dessiner(TCanvas&, const TRect&) override { ++compte_->dessins; }
  int Interligne() override { return 2; }

 private:
  CompteMiseEnPage* compte_;
};

struct SeamCompte {
  CompteMiseEnPage compte;
  SeamCompte() {
    DefinirFabriqueMiseEnPageInfobulleHtml([this] { return std::make_unique<TMiseEnPageComptee>(&compte); });
  }
  ~SeamCompte() { DefinirFabriqueMiseEnPageInfobulleHtml(nullptr); }
};

// The pointer moved over a point of a windowed control, no button down.
void SurvolerPourBulle(TWinControl* control, int x, int y) {
  QWindow* window = qt::WindowOf(control);
  const TPoint ecran = control->ClientToScreen({x, y});
  QTest::mouseMove(window, window->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
}

}  // namespace

TEST(NVHint, MarqueurHtml) {
  struct Cas {
    const char16_t* texte;
    bool html;
    const char16_t* reste;
    int largeur;
  };
  const Cas cas[] = {
      {u"<norvanehtml!>[300]<b>Gras</b>", true, u"<b>Gras</b>", 300},
      {u"<norvanehtml!><i>x</i>", true, u"<i>x</i>", 450},
      {u"<norvanehtml!>[0]abc", true, u"abc", 450},
      {u"<norvanehtml!>[abc]def", true, u"[abc]def", 450},
      {u"<norvanehtml!>[12", true, u"[12", 450},
      {u"<NORVANEHTML!>x", false, u"", 0},
      {u"Texte simple", false, u"", 0},
      {u"", false, u"", 0},
  };
  for (const Cas& c : cas) {
    String html;
    int largeur = 0;
    EXPECT_EQ(AnalyserInfobulleHtml(c.texte, html, largeur, 450), c.html) << ToUtf8(c.texte);
    if (c.html) {
      EXPECT_EQ(html, c.reste) << ToUtf8(c.texte);
      EXPECT_EQ(largeur, c.largeur) << ToUtf8(c.texte);
    }
  }
}

TEST(NVHint, UneInfobulleHtmlMiseEnPageUneFoisASaLargeur) {
  SeamCompte seam;
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  fiche.Show();
  Pomper();
  TNVHintCommun bulle(nullptr);
  const String texte = u"<norvanehtml!>[300]<b>Dupont</b> Jean";
  const TRect r1 = bulle.CalcHintRect(1000, texte, nullptr);
  EXPECT_EQ(seam.compte.mesures, 1);
  EXPECT_EQ(seam.compte.largeur, 300);
  EXPECT_EQ(seam.compte.html, u"<b>Dupont</b> Jean");
  EXPECT_EQ(r1, (TRect{0, 0, 300, 38}));
  EXPECT_EQ(bulle.Image().Height(), 38);
  const TRect r2 = bulle.CalcHintRect(1000, texte, nullptr);
  EXPECT_EQ(r2, r1);
  EXPECT_EQ(seam.compte.mesures, 1);
  EXPECT_EQ(seam.compte.dessins, 1);

  // Another HTML is laid out again; a plain hint goes without the engine.
  bulle.CalcHintRect(1000, u"<norvanehtml!>Autre", nullptr);
  EXPECT_EQ(seam.compte.mesures, 2);
  EXPECT_EQ(seam.compte.largeur, 450);
  const TRect simple = bulle.CalcHintRect(1000, u"Un texte", nullptr);
  EXPECT_EQ(seam.compte.mesures, 2);
  // The text and its margins (3 and 1 on each side).
  EXPECT_GT(simple.Width(), 2 * 3);
  EXPECT_GT(simple.Height(), 2 * 1 + 8);
  EXPECT_EQ(bulle.Image().Width(), simple.Width());
  // A long plain hint wraps at 450 pixels.
  String mots;
  for (int i = 0; i < 100; ++i) mots += u"mot ";
  const TRect longue = bulle.CalcHintRect(1000, mots, nullptr);
  EXPECT_LE(longue.Width(), 450 + 2 * 3);
  EXPECT_GT(longue.Height(), simple.Height());
  // Without an active form the hint has no size.
  fiche.Hide();
  Pomper();
  if (!Screen()->ActiveForm()) {
    EXPECT_TRUE(bulle.CalcHintRect(1000, u"Un texte", nullptr).IsEmpty());
  }
}

TEST(NVHint, PresDuCoinLaBulleOuvreAuDessusEtAGauche) {
  const TRect z = Screen()->PrimaryMonitor()->WorkareaRect();
  struct Cas {
    TPoint point;
    TRect attendu;
  };
  const Cas cas[] = {
      {{100, 100}, TRect::Bounds(100, 100, 200, 50)},
      {{z.Right - 10, z.Bottom - 10}, TRect{z.Right - 10 - 200, z.Bottom - 10 - 50, z.Right - 10, z.Bottom - 10}},
      {{z.Right - 10, 100}, TRect{z.Right - 210, 100, z.Right - 10, 150}},
      {{-30, -40}, TRect::Bounds(z.Left, z.Top, 200, 50)},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TNVHintCommun::PlacerDansZoneDeTravail(c.point, TSize{200, 50}), c.attendu)
        << c.point.X << "," << c.point.Y;
}

TEST(NVHint, LeGestionnaireMontreLesBullesDeLaConsole) {
  SeamCompte seam;
  THintManager gestionnaire;
  EXPECT_EQ(forms::Application()->HintColor(), clWhite);
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  auto* bouton = new TButton(&fiche);
  bouton->SetParent(&fiche);
  bouton->SetBounds(20, 20, 100, 30);
  bouton->SetHint(u"<norvanehtml!>[300]<b>Enregistrer</b>");
  bouton->SetShowHint(true);
  fiche.Show();
  Pomper();
  forms::Application()->CancelHint();
  SurvolerPourBulle(bouton, 10, 10);
  essai_forms::Avancer(forms::Application()->HintPause() + 10);
  EXPECT_EQ(seam.compte.mesures, 1);
  EXPECT_EQ(seam.compte.largeur, 300);
  auto* bulle = dynamic_cast<TNVHintCommun*>(forms::Application()->HintWindow());
  ASSERT_NE(bulle, nullptr);
  EXPECT_TRUE(bulle->Active());
  EXPECT_EQ(bulle->Width(), 300);
  // Placed at the pointer, inside the work area.
  const TPoint pointeur = bouton->ClientToScreen({10, 10});
  EXPECT_EQ(bulle->Left(), pointeur.X);
  forms::Application()->CancelHint();
}

TEST(NVHint, MesuresDAffichage) {
  TFont police;
  police.SetName(u"Arial");
  police.SetHeight(-11);
  TCanvas& c = ScreenScratchBitmap().Canvas();
  c.Font() = police;
  EXPECT_EQ(LargeurTexteSelonPolice(police, u"Bonjour"), c.TextExtent(u"Bonjour").cx);
  TForm fiche(nullptr);
  fiche.SetBounds(100, 120, 300, 200);
  auto* bouton = new TButton(&fiche);
  bouton->SetParent(&fiche);
  bouton->SetBounds(20, 30, 100, 30);
  fiche.Show();
  Pomper();
  const TPoint origine = fiche.ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(EcranRectControle(bouton), TRect::Bounds(origine.X + 20, origine.Y + 30, 100, 30));
  EXPECT_EQ(EcranRectControle(&fiche), fiche.BoundsRect());
}

TEST(NVHint, InfoBulleDeSaisieAuDessusOuAuDessous) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 400, 300);
  auto* saisie = new TEdit(&fiche);
  saisie->SetParent(&fiche);
  fiche.Show();
  Pomper();
  auto* bulle = new TInfoTipWindow(saisie);
  EXPECT_EQ(bulle->Owner(), saisie);
  EXPECT_EQ(bulle->Controle(), saisie);
  const TRect bornes{0, 0, 300, 200};
  const TSize taille{100, 30};
  // Room for it on the right: the point itself.
  EXPECT_EQ(bulle->PointAffichage(taille, bornes, TPoint{100, 100}), (TPoint{100, 100}));
  // Past the right edge: above when there is room, else below (the window's height).
  EXPECT_EQ(bulle->PointAffichage(taille, bornes, TPoint{250, 100}), (TPoint{250, 70}));
  EXPECT_EQ(bulle->PointAffichage(taille, bornes, TPoint{250, 20}), (TPoint{250, 20 + bulle->Height()}));

  // Shown: its size is the hint's, at most 250 pixels wide.
  String long_;
  for (int i = 0; i < 60; ++i) long_ += u"mot ";
  const TPoint origine = bulle->DisplayHint(long_, TRect{0, 0, 1900, 1000}, TPoint{200, 300});
  EXPECT_TRUE(bulle->Active());
  EXPECT_LE(bulle->Width(), 250 + 2 * 3);
  EXPECT_EQ(origine, bulle->ClientToScreen(TPoint{0, 0}));
  EXPECT_EQ(bulle->Left(), 200);
  EXPECT_EQ(bulle->Top(), 300);
  bulle->ReleaseHandle();
}

// Without a seam the HTML document lays the hint out: each div is a line of
// its own (its tags are markup, not text), at the width asked.
TEST(NVHint, LeDocumentHtmlMetEnPageLesBullesHtml) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  fiche.Show();
  Pomper();
  TNVHintCommun bulle(nullptr);
  const TRect uneLigne = bulle.CalcHintRect(1000, u"<norvanehtml!>[300]<div>Dupont</div>", nullptr);
  const TRect troisLignes =
      bulle.CalcHintRect(1000, u"<norvanehtml!>[300]<div>Dupont</div><div>Jean</div><div>Paris</div>", nullptr);
  EXPECT_EQ(uneLigne.Width(), 300);
  EXPECT_EQ(troisLignes.Width(), 300);
  EXPECT_GT(uneLigne.Height(), 0);
  // Three lines are about three times one (the document's line spacing aside).
  EXPECT_GE(troisLignes.Height(), 2 * uneLigne.Height());
  // Something was drawn: dark text pixels on the hint's light background.
  const TBitmap& image = bulle.Image();
  ASSERT_EQ(image.PixelFormat(), pf32bit);
  int sombres = 0;
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* ligne = image.ScanLine(y);
    for (int x = 0; x < image.Width(); ++x)
      if (ligne[4 * x] < 0x40 && ligne[4 * x + 1] < 0x40 && ligne[4 * x + 2] < 0x40) ++sombres;
  }
  EXPECT_GT(sombres, 20);
  EXPECT_EQ(image.Height(), troisLignes.Height());
}

namespace {

// The box of the dark pixels of a hint's picture (its text).
TRect EncreDeLImageBulle(const TBitmap& AImage) {
  TRect r{AImage.Width(), AImage.Height(), -1, -1};
  for (int y = 0; y < AImage.Height(); ++y) {
    const uint8_t* ligne = AImage.ScanLine(y);
    for (int x = 0; x < AImage.Width(); ++x)
      if (ligne[4 * x] < 0x80 && ligne[4 * x + 1] < 0x80 && ligne[4 * x + 2] < 0x80) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  }
  return r;
}

// The ink of an HTML hint laid out by the document, at the main form's density.
TRect EncreBulleHtml(StringView AHint) {
  TNVHintCommun bulle(nullptr);
  bulle.CalcHintRect(1000, AHint, nullptr);
  return EncreDeLImageBulle(bulle.Image());
}

}  // namespace

// The document scales an HTML hint's text to the screen's density by itself:
// at 144 PPI the text is one and a half times its size at 96, like plain text,
// not scaled once more by the hint's own font.
TEST(NVHint, UneBulleHtmlSuitLaDensiteUneSeuleFois) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  forms::Application()->SetMainForm(&fiche);
  fiche.Show();
  Pomper();
  struct Cas {
    const char16_t* hint;
  };
  const Cas cas[] = {
      {u"<norvanehtml!>[300]<div>Dupont</div>"},
      {u"<norvanehtml!>[300]<div>Dupont</div><div>Jean</div><div>Paris</div>"},
      {u"<norvanehtml!>[300]<b>Liste des peintres</b>"},
  };
  std::vector<TRect> a96;
  for (const Cas& c : cas) a96.push_back(EncreBulleHtml(c.hint));
  fiche.ScaleForPPI(144);
  Pomper();
  for (size_t i = 0; i < std::size(cas); ++i) {
    const TRect e96 = a96[i], e144 = EncreBulleHtml(cas[i].hint);
    ASSERT_GT(e96.Width(), 0) << ToUtf8(cas[i].hint);
    // Within two pixels, or 5 % on a long text: 8 points are 10.67 pixels at
    // 96 PPI, drawn 11 high, against 16 at 144.
    EXPECT_NEAR(e144.Width(), 1.5 * e96.Width(), std::max(2.5, 0.075 * e96.Width()))
        << ToUtf8(cas[i].hint) << " : " << e96.Width();
    EXPECT_NEAR(e144.Height(), 1.5 * e96.Height(), std::max(2.5, 0.075 * e96.Height()))
        << ToUtf8(cas[i].hint) << " : " << e96.Height();
  }
  forms::Application()->SetMainForm(nullptr);
}

namespace {
// A hint window that asks to stay when its hide pause ends.
class TBulleQuiReste : public THintWindow {
 public:
  explicit TBulleQuiReste(TComponent* AOwner) : THintWindow(AOwner) {}
  bool ShouldHideHint() override {
    ++questions;
    return false;
  }
  int questions = 0;
};

struct FicheAvecBulle {
  TForm fiche{nullptr};
  TButton* bouton;
  FicheAvecBulle() {
    fiche.SetBounds(100, 100, 300, 200);
    bouton = new TButton(&fiche);
    bouton->SetParent(&fiche);
    bouton->SetBounds(20, 20, 100, 30);
    bouton->SetHint(u"Enregistrer la fiche");
    bouton->SetShowHint(true);
    fiche.Show();
    Pomper();
    forms::Application()->CancelHint();
  }
  THintWindow* Montrer() {
    // Two points: the pointer may already rest on the second from a test before.
    SurvolerPourBulle(bouton, 5, 5);
    SurvolerPourBulle(bouton, 10, 10);
    essai_forms::Avancer(forms::Application()->HintPause() + 10);
    return forms::Application()->HintWindow();
  }
  ~FicheAvecBulle() { forms::Application()->CancelHint(); }
};
}  // namespace

// At the end of the hide pause the application asks the window: one that
// answers no stays for another pause, until a key or a click cancels it.
TEST(NVHint, LaBulleQuiDemandeAResterResteApresLaPause) {
  struct ClasseDeBulle {
    ClasseDeBulle() {
      forms::Application()->SetHintWindowClass(
          [](TComponent* AOwner) -> THintWindow* { return new TBulleQuiReste(AOwner); });
    }
    ~ClasseDeBulle() { forms::Application()->SetHintWindowClass(nullptr); }
  } classe;
  FicheAvecBulle f;
  auto* bulle = dynamic_cast<TBulleQuiReste*>(f.Montrer());
  ASSERT_NE(bulle, nullptr);
  ASSERT_TRUE(bulle->Active());
  for (int pause = 1; pause <= 2; ++pause) {
    essai_forms::Avancer(forms::Application()->HintHidePause() + 10);
    EXPECT_TRUE(bulle->Active()) << pause;
    EXPECT_EQ(bulle->questions, pause);
  }
  forms::Application()->CancelHint();
  EXPECT_FALSE(bulle->Active());
}

// Another thread may ask the console's hint window whether it should hide
// while the main loop runs it: the answer is no, and nothing of the window is
// touched; in the main thread the answer is the library's, and the hint goes
// at the end of its pause.
TEST(NVHint, UnAutreThreadDemandeSiLaBulleSeCache) {
  THintManager gestionnaire;
  FicheAvecBulle f;
  auto* bulle = dynamic_cast<TNVHintCommun*>(f.Montrer());
  ASSERT_NE(bulle, nullptr);
  ASSERT_TRUE(bulle->Active());
  EXPECT_TRUE(bulle->ShouldHideHint());

  std::atomic<bool> arret{false};
  std::atomic<int> questions{0}, oui{0};
  std::thread autre([&] {
    while (!arret) {
      if (bulle->ShouldHideHint()) ++oui;
      ++questions;
    }
  });
  while (questions < 1000) Pomper();
  // The hide pause ends in the main loop while the other thread asks.
  const int avant = questions;
  essai_forms::Avancer(forms::Application()->HintHidePause() + 10);
  EXPECT_FALSE(bulle->Active());
  while (questions < avant + 1000) Pomper();
  arret = true;
  autre.join();
  EXPECT_EQ(oui, 0) << "sur " << questions << " questions";
  EXPECT_TRUE(bulle->ShouldHideHint());
}
