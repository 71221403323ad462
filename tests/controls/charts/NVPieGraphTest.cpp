// The pie chart and its legend: the geometry of the slices (a single value
// is a whole disc, negative values keep one turn), hit-testing in both
// orientations, grouping into "Autres" and the legend's groups, rotation by
// the wheel, selection by the arrow keys, clicks and double clicks, the mode
// icons, the hints of values and icons, the doughnut's hole, the delayed
// redraw after resizing, and screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "controls/charts/NVPieGraph.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

// A TColor holds its bytes as blue, green, red from the highest down, so 0x3030D0 is D0 of red
// with 30 of green and 30 of blue.
constexpr TColor kRouge = 0x3030D0, kBleu = 0xC07030, kVert = 0x30A040, kJaune = 0x30C0E0;

// A chart that counts its drawings.
class CamembertCompte : public TNVPieGraph {
 public:
  using TNVPieGraph::TNVPieGraph;
  // Counts before handing over to the real drawing. Tests compare the count before and after an
  // action to see whether the chart was drawn again or its buffer merely reused.
  void DrawContent(int width, int height) override {
    ++dessins;
    TNVPieGraph::DrawContent(width, height);
  }
  int dessins = 0;
};

// A form holding one square chart, 10 pixels from its top left corner. The constructor does not
// show the form, so a test can add its values and settings first and have them in the first
// drawing; Montrer must run before anything that reads pixels or slice geometry.
struct SceneCamembert {
  TForm fiche{nullptr};
  CamembertCompte* graphe;
  explicit SceneCamembert(int taille = 300) {
    fiche.SetBounds(40, 40, taille + 40, taille + 40);
    fiche.SetColor(clWhite);
    graphe = new CamembertCompte(&fiche);
    graphe->SetBounds(10, 10, taille, taille);
    graphe->SetParent(&fiche);
  }
  // The paint comes through the event queue, so the events are run before returning. After this
  // call the buffer and the slices' geometry are there to be read.
  void Montrer() {
    fiche.Show();
    Pomper();
  }
  // Reads the chart's own buffer and not the screen, so the coordinates are those of the chart and
  // its place on the form does not matter.
  TColor Pixel(int x, int y) { return graphe->Buffer().Canvas().Pixel(x, y); }
  // The buffer's pixel at an angle of the screen (degrees, clockwise from 3 o'clock) and a fraction of the radius.
  TColor PixelA(double degres, double fraction) {
    // The y axis points down, so negative angles lie above the centre. With a radius of 75,
    // PixelA(-45, 0.6) looks 45 pixels from the centre, at about 32 to the right and 32 up.
    const double a = degres * 3.14159265358979 / 180;
    const TPoint c = graphe->Center();
    const double r = graphe->Radius() * fraction;
    return Pixel(c.X + static_cast<int>(std::lround(r * std::cos(a))), c.Y + static_cast<int>(std::lround(r * std::sin(a))));
  }
  void Survoler(int x, int y) {
    QWindow* w = qt::WindowOf(&fiche);
    // The mouse move is sent to the form's window, so the chart's point is taken to screen
    // coordinates and from there into that window.
    const TPoint p = graphe->ClientToScreen({x, y});
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(p.X, p.Y)));
    Pomper();
  }
  // The hint the chart gives at a point, as the form library asks it.
  String Bulle(int x, int y) {
    THintInfo info;
    info.HintControl = graphe;
    info.CursorPos = TPoint{x, y};
    // Starts from the chart's general hint, as the chart may replace, empty or leave the text it
    // receives.
    info.HintStr = graphe->Hint();
    // The message carries the address of `info`, and the chart writes its answer there. Perform
    // returns once the message is handled, so a local is enough.
    graphe->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    // Keeps the whole answer, so that a test can also check the timings and the width after
    // looking at the text.
    derniere = info;
    return info.HintStr;
  }
  THintInfo derniere;
};

}  // namespace

TEST(NVPieGraph, UneSeuleValeurDessineUnDisqueEntier) {
  for (TPieOrientation sens : {CounterClockWise, ClockWise}) {
    SceneCamembert s;
    s.graphe->SetOrientation(sens);
    s.graphe->Serie().AddValue(u"Seule", 42, kRouge);
    s.Montrer();
    // The radius is a quarter of the side, 300 / 4, which leaves room around the pie for labels.
    ASSERT_EQ(s.graphe->Radius(), 75);
    const auto& info = s.graphe->Serie().Items(0)->ValPieInfo;
    // With one value the arc ends where it starts, so the two points alone cannot tell a full turn
    // from no slice. The sweep angle of 360 makes the difference.
    EXPECT_EQ(info.ValANG1, info.ValANG2) << "début et fin au même point";
    EXPECT_FLOAT_EQ(std::fabs(info.ValSweepAngle), 360.0f);
    // The whole disc, at every angle, and no radius drawn from the centre.
    for (double a = 0; a < 360; a += 15) EXPECT_EQ(s.PixelA(a, 0.6), kRouge) << a << " degrés";
    // On the radius at angle 0, where the slice both starts and ends; a separating line would show
    // here.
    EXPECT_EQ(s.PixelA(0, 0.3), kRouge);
    EXPECT_EQ(s.PixelA(0, 1.3), TNVPieGraph::kCouleurFond);
  }
}

TEST(NVPieGraph, LesPartsSuiventLOrientationEtLeDebut) {
  SceneCamembert s;
  // 25 out of 100 is a quarter turn, so the samples at 45 degrees fall in the middle of a
  // quadrant, well away from the slice borders.
  s.graphe->Serie().AddValue(u"Quart", 25, kRouge);
  s.graphe->Serie().AddValue(u"Reste", 75, kBleu);
  s.Montrer();
  // Counter-clockwise from 3 o'clock: the quarter is up and right.
  EXPECT_EQ(s.PixelA(-45, 0.6), kRouge);
  EXPECT_EQ(s.PixelA(45, 0.6), kBleu);
  EXPECT_EQ(s.PixelA(180, 0.6), kBleu);
  s.graphe->SetOrientation(ClockWise);
  // The change of orientation reaches the buffer with the next paint; without running the events
  // the old drawing would be sampled.
  Pomper();
  EXPECT_EQ(s.PixelA(45, 0.6), kRouge);
  EXPECT_EQ(s.PixelA(-45, 0.6), kBleu);
  // Starting at 90 degrees: the quarter goes from 6 to 9 o'clock.
  s.graphe->SetStartAtAngle(90);
  Pomper();
  // Clockwise from 90 the quarter covers 90 to 180 degrees, and 135 is its middle.
  EXPECT_EQ(s.PixelA(135, 0.6), kRouge);
  EXPECT_EQ(s.PixelA(45, 0.6), kBleu);
  // The start angle is kept within one turn, a negative one taken positive.
  s.graphe->SetStartAtAngle(-90);
  // One turn is added to a negative angle: -90 + 360 = 270.
  EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), 270);
  s.graphe->SetStartAtAngle(-500);
  // -500 is still negative after one turn is added, and ends at the lower bound of 0.
  EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), 0);
  s.graphe->SetStartAtAngle(800);
  // Above one turn the angle is cut to 360 and not wrapped, which would have given 80.
  EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), 360);
}

TEST(NVPieGraph, LesValeursNegativesGardentUnSeulTour) {
  SceneCamembert s;
  s.graphe->Serie().AddValue(u"A", 30, kRouge);
  // The share is taken from the absolute value: 30 of 30 + 30 + 40, so 108 degrees, the same as A.
  s.graphe->Serie().AddValue(u"B", -30, kBleu);
  s.graphe->Serie().AddValue(u"C", 40, kVert);
  s.Montrer();
  EXPECT_DOUBLE_EQ(s.graphe->Total(), 100) << "la somme des valeurs absolues";
  double tour = 0;
  for (int i = 0; i < 3; ++i) tour += std::fabs(s.graphe->Serie().Items(i)->ValPieInfo.ValSweepAngle);
  // A tolerance, because the sweeps are computed one by one and their rounding adds up.
  EXPECT_NEAR(tour, 360, 1e-3);
  // The percentage keeps the sign of the value, although the slice is sized without it.
  EXPECT_DOUBLE_EQ(s.graphe->Serie().Items(1)->ValPerCent, -30);
  // Each slice where its share says: A 0..-108, B -108..-216, C -216..-360 (counter-clockwise).
  EXPECT_EQ(s.PixelA(-54, 0.6), kRouge);
  EXPECT_EQ(s.PixelA(-162, 0.6), kBleu);
  EXPECT_EQ(s.PixelA(-288, 0.6), kVert);
  // The slices meet: the end of one is the start of the next, the last ends where the first starts.
  const auto& a = s.graphe->Serie().Items(0)->ValPieInfo;
  const auto& c = s.graphe->Serie().Items(2)->ValPieInfo;
  EXPECT_EQ(s.graphe->Serie().Items(1)->ValPieInfo.ValANG1, a.ValANG2);
  EXPECT_EQ(c.ValANG2, a.ValANG1);
}

TEST(NVPieGraph, ValueAtDansLesDeuxOrientations) {
  SceneCamembert s;
  TGraphValue* quart = s.graphe->Serie().AddValue(u"Quart", 25, kRouge);
  TGraphValue* reste = s.graphe->Serie().AddValue(u"Reste", 75, kBleu);
  s.Montrer();
  const TPoint c = s.graphe->Center();
  struct Cas {
    TPieOrientation sens;
    double debut;
    // The offset from the pie's centre, with y growing downwards.
    int dx, dy;
    TGraphValue* attendue;
  };
  // The start angle is counted in the direction of the chart. With a start of 90 the quarter lies
  // at the lower left when clockwise, hence (-30, 30), and at the upper left when
  // counter-clockwise, hence (-30, -30). These points are about 42 pixels from the centre, inside
  // the radius of 75.
  const Cas cas[] = {
      {CounterClockWise, 0, 30, -30, quart}, {CounterClockWise, 0, 30, 30, reste}, {CounterClockWise, 0, -30, 0, reste},
      {ClockWise, 0, 30, 30, quart},         {ClockWise, 0, 30, -30, reste},       {ClockWise, 90, -30, 30, quart},
      {ClockWise, 90, 30, 30, reste},        {CounterClockWise, 90, -30, -30, quart},
      {CounterClockWise, 0, 0, 0, nullptr},  // the centre itself
      {CounterClockWise, 0, 200, 0, nullptr},  // outside, no label there
  };
  for (const Cas& k : cas) {
    s.graphe->SetOrientation(k.sens);
    s.graphe->SetStartAtAngle(k.debut);
    // Lets the chart redraw, so that the hit test answers for the new orientation and start.
    Pomper();
    EXPECT_EQ(s.graphe->ValueAt(c.X + k.dx, c.Y + k.dy), k.attendue)
        << static_cast<int>(k.sens) << " " << k.debut << " (" << k.dx << ", " << k.dy << ")";
  }
  // A label is a target too.
  s.graphe->SetOrientation(CounterClockWise);
  s.graphe->SetStartAtAngle(0);
  Pomper();
  const TRect r = quart->ValRect;
  // The label must have been placed by the last paint; the middle of an empty rectangle would test
  // nothing.
  ASSERT_FALSE(r.IsEmpty());
  EXPECT_EQ(s.graphe->ValueAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), quart);
}

TEST(NVPieGraph, DixCransDeMoletteVersLeBasDepuisZero) {
  SceneCamembert s;
  s.graphe->Serie().AddValue(u"A", 1, kRouge);
  s.graphe->Serie().AddValue(u"B", 2, kBleu);
  s.Montrer();
  std::vector<double> angles;
  for (int i = 0; i < 10; ++i) {
    // One notch down, at a point outside the disc: the wheel turns the chart wherever the pointer
    // is over it. A notch is 6 degrees, so the first one goes from 0 to 354.
    essai_forms::Molette(s.graphe, 20, 20, -120);
    angles.push_back(s.graphe->StartAtAngle());
  }
  EXPECT_EQ(angles, (std::vector<double>{354, 348, 342, 336, 330, 324, 318, 312, 306, 300}));
  // Upwards from a full turn: 6.
  s.graphe->SetStartAtAngle(360);
  essai_forms::Molette(s.graphe, 20, 20, 120);
  // A full turn counts as 0 when going up, so the result is 6 and not a stop at 360.
  EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), 6);
  essai_forms::Molette(s.graphe, 20, 20, 120);
  EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), 12);
  // Between 0 and a notch, downwards goes round past 0 (3 gives 357, not 0);
  // upwards past 360 stops at 360, the property's own bound.
  const struct {
    double debut;
    int delta;
    double fin;
  } crans[] = {{3, -120, 357}, {5.5, -120, 359.5}, {357, 120, 360}, {359, -120, 353}};
  // Each start is set directly, so the cases do not depend on one another. For 5.5 downwards, 5.5
  // - 6 = -0.5, which becomes 359.5.
  for (const auto& c : crans) {
    s.graphe->SetStartAtAngle(c.debut);
    essai_forms::Molette(s.graphe, 20, 20, c.delta);
    EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), c.fin) << c.debut;
  }
  // The inner chart turns with it.
  TNVPieGraph interieur(nullptr);
  s.graphe->SetDonutMode(true);
  s.graphe->SetInnerGraph(&interieur);
  // Setting the angle moves this chart alone: the inner one stays at 0, as its 354 after the next
  // notch shows.
  s.graphe->SetStartAtAngle(12);
  essai_forms::Molette(s.graphe, 20, 20, -120);
  EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), 6);
  EXPECT_DOUBLE_EQ(interieur.StartAtAngle(), 354);
  interieur.SetStartAtAngle(2);
  essai_forms::Molette(s.graphe, 20, 20, -120);
  // 6 - 6 lands exactly on 0 and stays there, while the inner chart passes 0 on its own: 2 - 6
  // gives 356.
  EXPECT_DOUBLE_EQ(s.graphe->StartAtAngle(), 0);
  EXPECT_DOUBLE_EQ(interieur.StartAtAngle(), 356);
  // The inner chart is a local declared after the scene and is destroyed first, so it is detached
  // beforehand.
  s.graphe->SetInnerGraph(nullptr);
}

TEST(NVPieGraph, LaBulleDUneValeurDonneNomValeurTotalEtPourcentage) {
  SceneCamembert s;
  TGraphValue* paris = s.graphe->Serie().AddValue(u"Paris", 25, kRouge);
  TGraphValue* lyon = s.graphe->Serie().AddValue(u"Lyon", 12.5, kBleu);
  s.graphe->Serie().AddValue(u"Nantes", 62.5, kVert);
  s.Montrer();
  // The three values add up to 100, so the percentages equal the values. Whole numbers are written
  // without decimals.
  EXPECT_EQ(s.graphe->BuildHint(paris), Format(u"%s\r\n%s/%s (%.1f%%)", u"Paris", u"25", u"100", 25.0));
  // A value with a fraction gets one decimal. The expected text goes through Format as well, so
  // that the check does not depend on how the decimal sign is written.
  EXPECT_EQ(s.graphe->BuildHint(lyon), Format(u"%s\r\n%s/%s (%.1f%%)", u"Lyon", Format(u"%.1f", 12.5), u"100", 12.5));
  // Asked by the form library over the slice: the value's hint, the timings.
  const TPoint c = s.graphe->Center();
  // Counter-clockwise from 3 o'clock, the first quarter is at the upper right, so this point is in
  // the slice of Paris.
  EXPECT_EQ(s.Bulle(c.X + 30, c.Y - 30), s.graphe->BuildHint(paris));
  EXPECT_EQ(s.derniere.HintMaxWidth, 600);
  EXPECT_EQ(s.derniere.HideTimeout, 1000);
  EXPECT_EQ(s.derniere.ReshowTimeout, 100);
  // Nothing under the pointer: no text, no reshow.
  EXPECT_EQ(s.Bulle(2, 150), u"");
  EXPECT_EQ(s.derniere.ReshowTimeout, 0);
  // Over the icons.
  const TRect camembert = s.graphe->PieIconRect(), beignet = s.graphe->DonutIconRect();
  EXPECT_EQ(s.Bulle(camembert.Left + 3, camembert.Top + 3), u"Mode camembert");
  EXPECT_EQ(s.Bulle(beignet.Left + 3, beignet.Top + 3), u"Mode beignet");
  // The event may change the text or hide it.
  struct Bulles {
    // Both answers go back by reference: the text is replaced for Paris, and for other values
    // `montrer` is set to false.
    void Changer(TObject*, TGraphValue* v, bool& montrer, String& texte) {
      if (v->ValName == u"Paris") texte = u"Capitale";
      else montrer = false;
    }
  } bulles;
  s.graphe->OnValueHint = TValueHintEvent(&bulles, &Bulles::Changer);
  EXPECT_EQ(s.graphe->BuildHint(paris), u"Capitale");
  // A hint that the event hides comes back as an empty text.
  EXPECT_EQ(s.graphe->BuildHint(lyon), u"");
}

TEST(NVPieGraph, LaBulleApparaitAuSurvolDUnePart) {
  SceneCamembert s;
  TGraphValue* paris = s.graphe->Serie().AddValue(u"Paris", 25, kRouge);
  s.graphe->Serie().AddValue(u"Lyon", 75, kBleu);
  s.graphe->SetShowHint(true);
  s.Montrer();
  const TPoint c = s.graphe->Center();
  s.Survoler(c.X + 30, c.Y - 30);
  EXPECT_EQ(s.graphe->HotValue(), paris) << "la part sous la souris";
  // Lets the delay before a hint pass; the pointer does not move meanwhile.
  Avancer(600);
  THintWindow* w = forms::Application()->HintWindow();
  ASSERT_TRUE(w && w->Active());
  EXPECT_EQ(w->Caption(), s.graphe->BuildHint(paris));
  // Takes the hint window away before the next move, so that what follows concerns the hot value
  // alone.
  forms::Application()->CancelHint();
  // Leaving the chart forgets the hot value.
  s.Survoler(c.X + 30, c.Y - 30);
  QWindow* fenetre = qt::WindowOf(&s.fiche);
  // This point is in the form's window, outside the chart, which starts at (10, 10).
  QTest::mouseMove(fenetre, QPoint(2, 2));
  Pomper();
  EXPECT_EQ(s.graphe->HotValue(), nullptr);
}

TEST(NVPieGraph, RegrouperLesPetitesValeursDansAutresEtLaLegendeLesListe) {
  TForm fiche(nullptr);
  fiche.SetBounds(40, 40, 600, 360);
  auto* graphe = new TNVPieGraph(&fiche);
  graphe->SetBounds(0, 0, 300, 300);
  graphe->SetParent(&fiche);
  auto* legende = new TNVPieLegend(&fiche);
  legende->SetBounds(320, 0, 100, 100);
  legende->SetParent(&fiche);
  graphe->SetLegend(legende);
  // Linking from the chart's side also tells the legend which chart it belongs to.
  EXPECT_EQ(legende->Graph(), graphe);
  // The values add up to 100, so each one is also its own percentage in the checks below.
  TGraphValue* grand = graphe->Serie().AddValue(u"Grand", 90, kRouge);
  TGraphValue* petit1 = graphe->Serie().AddValue(u"Petit un", 3, kBleu);
  TGraphValue* moyen = graphe->Serie().AddValue(u"Moyen", 5, kVert);
  TGraphValue* petit2 = graphe->Serie().AddValue(u"Petit deux", 2, kJaune);
  TGraphValue* nul = graphe->Serie().AddValue(u"Nul", 0, kJaune);
  // Despite the name, the limit is compared with percentages: 3 and 2 are below 5 and get grouped.
  // Read as degrees it would group neither, since 2% is already 7.2 degrees.
  graphe->SetRegroupAngleLessThan(5);
  fiche.Show();
  Pomper();
  EXPECT_TRUE(petit1->ValPieInfo.ValGrouped);
  EXPECT_TRUE(petit2->ValPieInfo.ValGrouped);
  EXPECT_FALSE(moyen->ValPieInfo.ValGrouped) << "5 % n'est pas sous 5 %";
  EXPECT_FALSE(grand->ValPieInfo.ValGrouped);
  // "Autres" holds the sum of the grouped values, 3 + 2. The value of 5 that stays on its own is
  // not part of it.
  EXPECT_DOUBLE_EQ(graphe->Others().ValDouble, 5);
  EXPECT_EQ(graphe->Others().ValName, u"Autres");
  EXPECT_DOUBLE_EQ(graphe->Others().ValPerCent, 5);
  // Grouped values have no slice nor label; "Autres" has both.
  EXPECT_TRUE(petit1->ValRect.IsEmpty());
  EXPECT_FALSE(graphe->Others().ValRect.IsEmpty());
  // The legend: the values, then "Autres" followed by its values, then the null values.
  legende->Repaint();
  Pomper();
  // The rows' rectangles are read after the legend has been painted again, as its drawing places
  // them.
  const int yGrand = grand->ValPieInfo.ValLgdRect.Top, yMoyen = moyen->ValPieInfo.ValLgdRect.Top;
  const int yAutres = graphe->Others().ValPieInfo.ValLgdRect.Top;
  const int yPetit1 = petit1->ValPieInfo.ValLgdRect.Top, yPetit2 = petit2->ValPieInfo.ValLgdRect.Top;
  const int yNul = nul->ValPieInfo.ValLgdRect.Top;
  EXPECT_LT(yGrand, yMoyen);
  EXPECT_LT(yMoyen, yAutres);
  EXPECT_LT(yAutres, yPetit1);
  EXPECT_LT(yPetit1, yPetit2);
  EXPECT_LT(yPetit2, yNul);
  EXPECT_EQ(legende->ValueAt(5, yPetit1 + 2), petit1);
  // A grouped value has no colour box; the others have theirs.
  const int th = legende->Buffer().Canvas().TextHeight(u"0");
  const int m = 2;
  // Samples the middle of the colour box, which is as high as a line of text and starts after a
  // margin of 2 pixels.
  EXPECT_EQ(legende->Buffer().Canvas().Pixel(m + th / 2, yGrand + th / 2), kRouge);
  EXPECT_EQ(legende->Buffer().Canvas().Pixel(m + th / 2, yPetit1 + th / 2), TNVPieGraph::kCouleurFond);
  // Auto-sized to what it holds.
  EXPECT_EQ(legende->Width(), th + legende->Sizes().cx);
  EXPECT_EQ(legende->Height(), th + legende->Sizes().cy);
  EXPECT_GT(legende->Sizes().cx, 0);
  // Moving over a row makes the chart's value hot.
  QWindow* w = qt::WindowOf(&fiche);
  const TPoint p = legende->ClientToScreen({10, yMoyen + 2});
  // The pointer goes over the legend and not the chart, so the hot value below can only have come
  // through the link between the two.
  QTest::mouseMove(w, w->mapFromGlobal(QPoint(p.X, p.Y)));
  Pomper();
  EXPECT_EQ(graphe->HotValue(), moyen);
  // Freeing the legend detaches it.
  delete legende;
  // The legend was deleted while the form and the chart live on; a pointer left in the chart would
  // be used at its next update.
  EXPECT_EQ(graphe->Legend(), nullptr);
}

TEST(NVPieGraph, LesFlechesSelectionnentEnBoucle) {
  SceneCamembert s;
  TGraphValue* a = s.graphe->Serie().AddValue(u"A", 1, kRouge);
  TGraphValue* b = s.graphe->Serie().AddValue(u"B", 2, kBleu);
  TGraphValue* c = s.graphe->Serie().AddValue(u"C", 3, kVert);
  struct Clics {
    std::vector<TGraphValue*> valeurs;
    void Clic(TObject*, TGraphValue* v, int, int) { valeurs.push_back(v); }
  } clics;
  s.graphe->OnValueClick = TValueClickEvent(&clics, &Clics::Clic);
  s.Montrer();
  s.graphe->SetFocus();
  Pomper();
  // The left arrow goes forward through the series and the right arrow backwards; both wrap at the
  // ends.
  essai_forms::Touche(Qt::Key_Left);
  EXPECT_EQ(s.graphe->SelectedValue(), a) << "la première sans sélection";
  essai_forms::Touche(Qt::Key_Left);
  EXPECT_EQ(s.graphe->SelectedValue(), b);
  essai_forms::Touche(Qt::Key_Right);
  EXPECT_EQ(s.graphe->SelectedValue(), a);
  essai_forms::Touche(Qt::Key_Right);
  EXPECT_EQ(s.graphe->SelectedValue(), c) << "de la première à la dernière";
  essai_forms::Touche(Qt::Key_Left);
  EXPECT_EQ(s.graphe->SelectedValue(), a) << "de la dernière à la première";
  EXPECT_TRUE(a->ValSelected);
  EXPECT_FALSE(c->ValSelected);
  // Selecting by key raises the same event as a click, once per key press, in the order of the
  // five presses above.
  EXPECT_EQ(clics.valeurs, (std::vector<TGraphValue*>{a, b, a, c, a}));
  EXPECT_TRUE(s.graphe->Focused()) << "les flèches restent au graphique";
  // Must clear both records of the selection: the chart's selected value and the mark on the value
  // itself.
  s.graphe->ClearSelection();
  EXPECT_EQ(s.graphe->SelectedValue(), nullptr);
  EXPECT_FALSE(a->ValSelected);
}

TEST(NVPieGraph, ClicsEtDoublesClicsSelonLeDelaiEtLeRectangle) {
  SceneCamembert s;
  TGraphValue* quart = s.graphe->Serie().AddValue(u"Quart", 25, kRouge);
  s.graphe->Serie().AddValue(u"Reste", 75, kBleu);
  struct Clics {
    int simples = 0, doubles = 0;
    TGraphValue* derniere = nullptr;
    // Both handlers note the value in the same field, and the counters tell which of them was
    // called.
    void Clic(TObject*, TGraphValue* v, int, int) {
      ++simples;
      derniere = v;
    }
    void Double(TObject*, TGraphValue* v, int, int) {
      ++doubles;
      derniere = v;
    }
  } clics;
  s.graphe->OnValueClick = TValueClickEvent(&clics, &Clics::Clic);
  s.Montrer();
  const TPoint c = s.graphe->Center();
  // Without a double-click handler every release is a click.
  essai_forms::Cliquer(s.graphe, c.X + 30, c.Y - 30);
  essai_forms::Cliquer(s.graphe, c.X + 30, c.Y - 30);
  EXPECT_EQ(clics.simples, 2);
  EXPECT_EQ(clics.derniere, quart);
  s.graphe->OnValueDblClick = TValueClickEvent(&clics, &Clics::Double);
  // The two clicks made before the double-click handler was attached are dropped, so the counts
  // below start from zero.
  clics.simples = 0;
  // Two releases within the time and the rectangle: a click, then a double click.
  Avancer(1000);
  essai_forms::Cliquer(s.graphe, c.X + 30, c.Y - 30);
  Avancer(100);
  // One pixel off and 100 ms later, still within both limits. The first release has already
  // counted as a click, so a double click comes in addition to a single one.
  essai_forms::Cliquer(s.graphe, c.X + 31, c.Y - 30);
  EXPECT_EQ(clics.simples, 1);
  EXPECT_EQ(clics.doubles, 1);
  // Too late: two clicks.
  Avancer(1000);
  essai_forms::Cliquer(s.graphe, c.X + 30, c.Y - 30);
  // Just past the system's double-click time, read at run time instead of being assumed.
  Avancer(GetDoubleClickTime() + 50);
  essai_forms::Cliquer(s.graphe, c.X + 30, c.Y - 30);
  EXPECT_EQ(clics.simples, 3);
  EXPECT_EQ(clics.doubles, 1);
  // Too far: two clicks.
  Avancer(1000);
  essai_forms::Cliquer(s.graphe, c.X + 30, c.Y - 30);
  Avancer(50);
  // 15 pixels away on both axes, but still in the same slice: about 64 pixels from the centre,
  // under the radius of 75. The distance alone prevents the double click.
  essai_forms::Cliquer(s.graphe, c.X + 45, c.Y - 45);
  EXPECT_EQ(clics.simples, 5);
  EXPECT_EQ(clics.doubles, 1);
}

TEST(NVPieGraph, LesIconesChangentDeModeEtLeModeCamembertRallumeLesTextes) {
  SceneCamembert s;
  s.graphe->Serie().AddValue(u"A", 40, kRouge);
  s.graphe->Serie().AddValue(u"B", 60, kBleu);
  s.Montrer();
  EXPECT_FALSE(s.graphe->DonutMode());
  // Read once and used after the change of mode too: the icons stay in the top right corner in
  // both modes.
  const TRect beignet = s.graphe->DonutIconRect(), camembert = s.graphe->PieIconRect();
  EXPECT_EQ(beignet.Width(), 16);
  EXPECT_EQ(beignet.Right, 300 - 4);
  EXPECT_EQ(camembert.Right, beignet.Left - 4);
  s.Survoler(beignet.Left + 5, beignet.Top + 5);
  EXPECT_EQ(s.graphe->Cursor(), crHandPoint);
  essai_forms::Cliquer(s.graphe, beignet.Left + 5, beignet.Top + 5);
  EXPECT_TRUE(s.graphe->DonutMode());
  EXPECT_EQ(s.graphe->Radius(), 150 - 1) << "le beignet prend tout le disque (moins 2 pixels)";
  // The hole's radius is half the disc's in whole numbers: 149 / 2 = 74, so its width is 148.
  EXPECT_EQ(s.graphe->HoleRect().Width(), 2 * (s.graphe->Radius() / 2));
  essai_forms::Cliquer(s.graphe, camembert.Left + 5, camembert.Top + 5);
  EXPECT_FALSE(s.graphe->DonutMode());
  // Both texts off reads as a doughnut; turning it off turns them back on.
  s.graphe->SetDrawLabels(false);
  s.graphe->SetDrawValues(false);
  s.graphe->SetDrawLines(false);
  // The mode follows from the drawing settings: nobody called SetDonutMode here.
  EXPECT_TRUE(s.graphe->DonutMode());
  s.graphe->SetDonutMode(false);
  EXPECT_TRUE(s.graphe->DrawLabels());
  EXPECT_TRUE(s.graphe->DrawLines());
  EXPECT_TRUE(s.graphe->DrawValues());
  EXPECT_FALSE(s.graphe->DonutMode());
  // Near the bottom edge, away from both icons, so the hand cursor must be gone.
  s.Survoler(150, 290);
  EXPECT_EQ(s.graphe->Cursor(), crDefault);
}

TEST(NVPieGraph, LeTrouDuBeignetMontreLaSeuleValeurSelectionnee) {
  SceneCamembert s;
  TGraphValue* a = s.graphe->Serie().AddValue(u"A", 40, kRouge);
  TGraphValue* b = s.graphe->Serie().AddValue(u"B", 60, kBleu);
  s.graphe->SetDonutMode(true);
  s.Montrer();
  const TPoint c = s.graphe->Center();
  // Scans 41 pixels on one row, 5 above the centre and well inside the hole. A single pixel of
  // another colour is enough to say that something was written.
  auto trouVide = [&] {
    for (int dx = -20; dx <= 20; ++dx)
      if (s.Pixel(c.X + dx, c.Y - 5) != TNVPieGraph::kCouleurFond) return false;
    return true;
  };
  EXPECT_TRUE(trouVide());
  struct Beignet {
    int appels = 0;
    // Receives the two texts ready for drawing, by reference. A is 40 out of 100, so the value and
    // its percentage are both 40, written with one and two decimals.
    bool Texte(TObject*, TGraphValue*, String& valeur, String& description) {
      ++appels;
      EXPECT_EQ(valeur, Format(u"%.1f", 40.0));
      EXPECT_EQ(description, Format(u"%s - (%.2f%%)", u"A", 40.0));
      return true;
    }
  } beignet;
  s.graphe->OnValueDonut = TValueDonutEvent(&beignet, &Beignet::Texte);
  s.graphe->SelectValue(a, false);
  Pomper();
  // Selecting led to one redraw, and the texts were asked for once.
  EXPECT_EQ(beignet.appels, 1);
  EXPECT_FALSE(trouVide()) << "la valeur écrite dans le trou";
  // Two selected values and no hot value: nothing in the hole.
  b->ValSelected = true;
  // The mark was set directly on the value, which the chart cannot notice, so the redraw is asked
  // for.
  s.graphe->Repaint();
  Pomper();
  // The count has not moved: with two values selected the event is not even raised.
  EXPECT_EQ(beignet.appels, 1);
  EXPECT_TRUE(trouVide());
  // Inside the hole no value answers (there is no inner chart).
  EXPECT_EQ(s.graphe->ValueAt(c.X + 5, c.Y + 5), nullptr);
}

TEST(NVPieGraph, UnTotalNulNeDessineQueLeCercle) {
  SceneCamembert s;
  s.graphe->Serie().AddValue(u"Rien", 0, kRouge);
  // A value that is not a number must not spoil the sum: added as it is, it would make the total
  // NaN and the shares with it.
  s.graphe->Serie().AddValue(u"Pas un nombre", std::nan(""), kBleu);
  s.Montrer();
  EXPECT_DOUBLE_EQ(s.graphe->Total(), 0);
  EXPECT_EQ(s.PixelA(30, 0.5), TNVPieGraph::kCouleurFond);
  EXPECT_NE(s.PixelA(0, 1.0), TNVPieGraph::kCouleurFond) << "le contour";
  const TPoint c = s.graphe->Center();
  // Inside the circle but with no slice there; with a total of 0 the hit test must not divide by
  // it.
  EXPECT_EQ(s.graphe->ValueAt(c.X + 10, c.Y + 10), nullptr);
  EXPECT_EQ(s.graphe->ValueAtAngle(45), nullptr);
}

TEST(NVPieGraph, RedessineUneFois100MsApresLeDernierRedimensionnement) {
  SceneCamembert s;
  s.graphe->Serie().AddValue(u"A", 40, kRouge);
  s.graphe->Serie().AddValue(u"B", 60, kBleu);
  s.Montrer();
  const int avant = s.graphe->dessins;
  EXPECT_GE(avant, 1);
  // Four changes 60 ms apart last 240 ms in all, more than the delay of 100 ms. No redraw in that
  // time shows that each change starts the delay again.
  for (int i = 1; i <= 4; ++i) {
    s.graphe->SetBounds(10, 10, 300 - 20 * i, 300 - 20 * i);
    Avancer(60);
  }
  EXPECT_EQ(s.graphe->dessins, avant) << "l'ancienne image pendant les changements";
  // 60 ms have passed since the last change, so 40 more complete the 100.
  Avancer(40);
  EXPECT_EQ(s.graphe->dessins, avant + 1);
  // The last size is 300 - 80 = 220, and the radius is a quarter of it, 55.
  EXPECT_EQ(s.graphe->Radius(), 220 / 4);
  // The delay runs once: waiting longer brings no further drawing.
  Avancer(500);
  EXPECT_EQ(s.graphe->dessins, avant + 1);
}

TEST(NVPieGraph, AssignCopieLesReglagesEtLaSerie) {
  TNVPieGraph source(nullptr), copie(nullptr);
  source.SetBounds(5, 6, 250, 260);
  source.SetCaption(u"Répartition");
  source.SetOrientation(ClockWise);
  source.SetStartAtAngle(45);
  source.SetRegroupAngleLessThan(3);
  source.SetTextStyle(tsAngular);
  source.SetValuesSpacePerCent(20);
  source.Serie().AddValue(u"A", 1, kRouge);
  source.Serie().AddValue(u"B", 3, kBleu);
  copie.Assign(source);
  EXPECT_EQ(copie.Width(), 250);
  EXPECT_EQ(copie.Caption(), u"Répartition");
  EXPECT_EQ(copie.Orientation(), ClockWise);
  EXPECT_DOUBLE_EQ(copie.StartAtAngle(), 45);
  EXPECT_DOUBLE_EQ(copie.RegroupAngleLessThan(), 3);
  EXPECT_EQ(copie.TextStyle(), tsAngular);
  EXPECT_EQ(copie.ValuesSpacePerCent(), 20);
  ASSERT_EQ(copie.Serie().Count(), 2);
  // The copy has values of its own, so that changing or destroying one chart does not touch the
  // other's.
  EXPECT_NE(copie.Serie().Items(1), source.Serie().Items(1));
  EXPECT_EQ(copie.Serie().Items(1)->ValName, u"B");
  EXPECT_DOUBLE_EQ(copie.Total(), 4);
  // 3 out of 4 is 75%. Neither chart was ever shown, so the shares do not wait for a paint.
  EXPECT_DOUBLE_EQ(copie.Serie().Items(1)->ValPerCent, 75);
}

namespace {

// Draws the same chart and legend as a pie or as a doughnut, and compares the whole form with the
// reference images `nom`-96 and `nom`-144. The form is scaled between the two, so the second image
// also checks that a chart already drawn adapts to a new density.
void CapturerCamembert(bool beignet, const std::string& nom) {
  essai_controls::ApparenceCapture apparence(false);
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(60, 60, 700, 340);
  fiche->SetColor(clWhite);
  auto* graphe = new TNVPieGraph(fiche);
  // Wider than high: the labels beside the pie have room.
  graphe->SetBounds(8, 8, 470, 320);
  graphe->SetParent(fiche);
  graphe->SetCaption(u"Répartition des postes");
  auto* legende = new TNVPieLegend(fiche);
  legende->SetBounds(488, 8, 200, 200);
  legende->SetParent(fiche);
  legende->SetEdges({beLeft, beTop, beRight, beBottom});
  graphe->SetLegend(legende);
  graphe->Serie().AddValue(u"Bureautique", 42, RGB(0x4F, 0x81, 0xBD));
  graphe->Serie().AddValue(u"Salles", 23.5, RGB(0xC0, 0x50, 0x4D));
  graphe->Serie().AddValue(u"Portables", 18, RGB(0x9B, 0xBB, 0x59));
  graphe->Serie().AddValue(u"Imprimantes", 9, RGB(0x80, 0x64, 0xA2));
  graphe->Serie().AddValue(u"Tablettes", 2, RGB(0x4B, 0xAC, 0xC6));
  graphe->Serie().AddValue(u"Divers", 1.5, RGB(0xF7, 0x96, 0x46));
  // The values add up to 96, so Tablettes (about 2.1%) and Divers (about 1.6%) fall below 3 and go
  // into "Autres"; Imprimantes, at about 9.4%, keeps its slice.
  graphe->SetRegroupAngleLessThan(3);
  if (beignet) {
    graphe->SetDonutMode(true);
    // A selected value gives the hole something to show in the screenshot.
    graphe->SelectValue(graphe->Serie().Items(1), false);
  }
  fiche->Show();
  Pomper();
  // Drawn again once the chart has been painted, so that the legend shows the values as the chart
  // has grouped them.
  legende->Repaint();
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), nom + "-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  // Scaling resizes the chart, which then redraws 100 ms after the last change. Waiting 150 ms
  // lets that happen before the capture.
  Avancer(150);
  graphe->Repaint();
  legende->Repaint();
  Pomper();
  // 16 * 1.5 = 24, checked before the comparison so that a scaling failure is told apart from a
  // difference in the drawing.
  EXPECT_EQ(graphe->DonutIconRect().Width(), 24) << "les icônes à la densité";
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), nom + "-144"));
  // The application must drop the form before it is deleted on the next line.
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

}  // namespace

TEST(NVPieGraph, CaptureDuCamembertEtDeSaLegende) { CapturerCamembert(false, "camembert"); }

TEST(NVPieGraph, CaptureDuBeignetAvecUneValeurSelectionnee) { CapturerCamembert(true, "beignet"); }
