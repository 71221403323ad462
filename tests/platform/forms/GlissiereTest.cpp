// The track bar: range and position by code and by its messages, OnChange
// once per change, the keys, the mouse and its wheel through the dispatcher,
// the notifications its parent receives, the vertical bar, the selection
// range, the manual ticks and the drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Cliquer;
using essai_forms::Glisser;
using essai_forms::Molette;
using essai_forms::Pomper;
using essai_forms::Touche;

namespace {

// A form that notes the track bar notifications it receives (code, position).
class FicheGlissiere : public TForm {
 public:
  FicheGlissiere() : TForm(nullptr) { SetBounds(60, 60, 400, 300); }
  struct Avis {
    UINT msg;
    int code;
    int position;
  };
  std::vector<Avis> avis;
  std::vector<int> changements;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL)
      avis.push_back({m.Msg, static_cast<int>(LoWord(m.WParam)), static_cast<int>(HiWord(m.WParam))});
    TForm::Dispatch(m);
  }
  TTrackBar* Poser(int x, int y, int w, int h) {
    auto* t = new TTrackBar(this);
    t->SetParent(this);
    t->SetBounds(x, y, w, h);
    t->OnChange = TNotifyEvent(this, &FicheGlissiere::Change);
    return t;
  }
  void Change(TObject* s) { changements.push_back(static_cast<TTrackBar*>(s)->Position()); }
  std::vector<int> Codes() const {
    std::vector<int> r;
    for (const Avis& a : avis) r.push_back(a.code);
    return r;
  }
};

TColor PixelGlissiere(TWinControl* fenetre, int x, int y) {
  const QRgb p = qt::Capture(fenetre).pixel(x, y);
  return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
}

}  // namespace

TEST(Glissiere, BornesPositionEtChangementsParLeCode) {
  FicheGlissiere f;
  TTrackBar* t = f.Poser(10, 10, 200, 45);
  EXPECT_EQ(t->Min(), 0);
  EXPECT_EQ(t->Max(), 10);
  EXPECT_EQ(t->Frequency(), 1);
  EXPECT_EQ(t->Orientation(), trHorizontal);
  EXPECT_EQ(t->TickMarks(), tmBottomRight);
  EXPECT_TRUE(t->TabStop());
  t->SetPosition(4);
  t->SetPosition(4);
  t->SetPosition(50);
  EXPECT_EQ(t->Position(), 10) << "bornée au maximum";
  t->SetMax(6);
  EXPECT_EQ(t->Position(), 6) << "le maximum abaissé ramène la position";
  t->SetMin(8);
  EXPECT_EQ(t->Max(), 8);
  EXPECT_EQ(t->Position(), 8);
  EXPECT_EQ(f.changements, (std::vector<int>{4, 10, 6, 8})) << "une fois par changement";
  // The system's messages.
  t->Perform(TBM_SETRANGEMIN, 1, -5);
  t->Perform(TBM_SETRANGEMAX, 1, 20);
  t->Perform(TBM_SETPOS, 1, 12);
  EXPECT_EQ(t->Perform(TBM_GETRANGEMIN), -5);
  EXPECT_EQ(t->Perform(TBM_GETRANGEMAX), 20);
  EXPECT_EQ(t->Perform(TBM_GETPOS), 12);
  EXPECT_EQ(t->Perform(TBM_SETPAGESIZE, 0, 5), 2);
  EXPECT_EQ(t->PageSize(), 5);
  TRect pouce;
  t->Perform(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&pouce));
  EXPECT_EQ(pouce, t->ThumbRect());
  EXPECT_TRUE(f.avis.empty()) << "le code ne notifie pas le parent";
}

TEST(Glissiere, ClavierParLeDispatcheur) {
  FicheGlissiere f;
  TTrackBar* t = f.Poser(10, 10, 200, 45);
  t->SetMax(20);
  f.Show();
  t->SetFocus();
  Pomper();
  ASSERT_TRUE(t->Focused());
  struct Cas {
    int touche;
    int attendu;
    int code;
  };
  const Cas cas[] = {
      {Qt::Key_Right, 1, TB_LINEDOWN}, {Qt::Key_Down, 2, TB_LINEDOWN},  {Qt::Key_Left, 1, TB_LINEUP},
      {Qt::Key_PageDown, 3, TB_PAGEDOWN}, {Qt::Key_End, 20, TB_BOTTOM}, {Qt::Key_PageUp, 18, TB_PAGEUP},
      {Qt::Key_Up, 17, TB_LINEUP},      {Qt::Key_Home, 0, TB_TOP},      {Qt::Key_Left, 0, TB_LINEUP},
  };
  for (const Cas& c : cas) {
    f.avis.clear();
    Touche(c.touche);
    EXPECT_EQ(t->Position(), c.attendu) << c.touche;
    // The move, then the end of the track when the key comes up.
    EXPECT_EQ(f.Codes(), (std::vector<int>{c.code, static_cast<int>(TB_ENDTRACK)})) << c.touche;
    ASSERT_FALSE(f.avis.empty());
    EXPECT_EQ(f.avis[0].msg, WM_HSCROLL);
    EXPECT_EQ(f.avis[0].position, c.attendu);
    EXPECT_TRUE(t->Focused()) << "les flèches restent dans la glissière";
  }
  // At Min, Left moves nothing: no change reported.
  EXPECT_EQ(f.changements, (std::vector<int>{1, 2, 1, 3, 20, 18, 17, 0}));
  t->SetLineSize(4);
  Touche(Qt::Key_Right);
  EXPECT_EQ(t->Position(), 4);
}

TEST(Glissiere, SourisPouceEtPages) {
  FicheGlissiere f;
  TTrackBar* t = f.Poser(10, 10, 226, 45);
  t->SetMax(100);
  t->SetPageSize(10);
  t->SetPosition(50);
  f.changements.clear();
  f.Show();
  Pomper();
  // At 96 PPI: 8 px of margin each side and an 11 px thumb leave 199 px of travel.
  EXPECT_EQ(t->PointFromPosition(0), 13);
  EXPECT_EQ(t->PointFromPosition(100), 13 + 199);
  EXPECT_EQ(t->PositionFromPoint({13 + 199, 0}), 100);
  EXPECT_EQ(t->PositionFromPoint({-50, 0}), 0);
  EXPECT_EQ(t->PositionFromPoint({500, 0}), 100);
  const TRect pouce = t->ThumbRect();
  EXPECT_EQ(pouce.Width(), 11);
  const int y = pouce.Top + pouce.Height() / 2;
  // The thumb dragged to the right end, then released.
  Glisser(t, pouce.Left + 5, y, 300, y, 6);
  EXPECT_EQ(t->Position(), 100);
  EXPECT_FALSE(t->Dragging());
  EXPECT_TRUE(t->Focused()) << "un clic donne le focus";
  ASSERT_GE(f.avis.size(), 3u);
  for (size_t i = 0; i + 2 < f.avis.size(); ++i) EXPECT_EQ(f.avis[i].code, static_cast<int>(TB_THUMBTRACK));
  EXPECT_EQ(f.avis[f.avis.size() - 2].code, static_cast<int>(TB_THUMBPOSITION));
  EXPECT_EQ(f.avis[f.avis.size() - 2].position, 100);
  EXPECT_EQ(f.avis.back().code, static_cast<int>(TB_ENDTRACK));
  ASSERT_FALSE(f.changements.empty());
  EXPECT_EQ(f.changements.back(), 100);
  EXPECT_EQ(f.changements.size(), f.avis.size() - 2) << "un changement par déplacement du pouce";
  // A press left of the thumb moves one page towards it.
  f.avis.clear();
  Cliquer(t, 20, y);
  EXPECT_EQ(t->Position(), 90);
  EXPECT_EQ(f.Codes(), (std::vector<int>{TB_PAGEUP, TB_ENDTRACK}));
  Cliquer(t, t->ThumbRect().Right + 3, y);
  EXPECT_EQ(t->Position(), 100);
  // Dragging a thumb grabbed off its centre keeps the offset: no jump on press.
  f.avis.clear();
  t->SetPosition(40);
  const TRect p2 = t->ThumbRect();
  Glisser(t, p2.Left + 1, y, p2.Left + 1, y + 3, 2);
  EXPECT_EQ(t->Position(), 40);
  EXPECT_EQ(f.Codes(), (std::vector<int>{TB_THUMBPOSITION, TB_ENDTRACK}));
}

TEST(Glissiere, VerticaleVersLeBas) {
  FicheGlissiere f;
  TTrackBar* t = f.Poser(10, 10, 200, 45);
  t->SetOrientation(trVertical);
  EXPECT_EQ(t->Width(), 45);
  EXPECT_EQ(t->Height(), 200) << "la glissière tourne";
  t->SetMax(4);
  f.Show();
  Pomper();
  EXPECT_LT(t->PointFromPosition(0), t->PointFromPosition(4)) << "Min en haut";
  const TRect pouce = t->ThumbRect();
  EXPECT_GT(pouce.Height(), 0);
  EXPECT_EQ(pouce.Height(), 11);
  const int x = pouce.Left + pouce.Width() / 2;
  Glisser(t, x, pouce.Top + 5, x, 190, 4);
  EXPECT_EQ(t->Position(), 4);
  ASSERT_FALSE(f.avis.empty());
  EXPECT_EQ(f.avis.back().msg, WM_VSCROLL);
  t->SetFocus();
  Touche(Qt::Key_Up);
  EXPECT_EQ(t->Position(), 3);
}

TEST(Glissiere, DessinCanalPouceGraduations) {
  FicheGlissiere f;
  TTrackBar* t = f.Poser(10, 10, 226, 45);
  t->SetMax(100);
  t->SetFrequency(25);
  t->SetPosition(50);
  f.Show();
  Pomper();
  const TRect pouce = t->ThumbRect();
  const TRect canal = t->ChannelRect();
  EXPECT_EQ(PixelGlissiere(t, pouce.Left + 3, pouce.Top + 3), StyleColor(scButtonFace));
  EXPECT_EQ(PixelGlissiere(t, canal.Left + 3, canal.Top + 2), StyleColor(scProgressTrack));
  // Ticks at 0, 25, 50, 75 and 100, below the thumb, in the font's colour.
  const int yGrad = pouce.Bottom + 2;
  for (int v : {0, 25, 75, 100}) EXPECT_EQ(PixelGlissiere(t, t->PointFromPosition(v), yGrad), ColorToRGB(t->Font().Color())) << v;
  EXPECT_NE(PixelGlissiere(t, t->PointFromPosition(10), yGrad), ColorToRGB(t->Font().Color()));
  t->SetTickStyle(tsNone);
  Pomper();
  EXPECT_NE(PixelGlissiere(t, t->PointFromPosition(25), yGrad), ColorToRGB(t->Font().Color()));
  // The dark theme's painter draws it too.
  TStyleManager::SetStyle(TStyleManager::LoadFromResource(u"THEME_NVSOMBRE"));
  t->Invalidate();
  Pomper();
  // Without ticks the thumb stands in the middle.
  const TRect centre = t->ThumbRect();
  EXPECT_LE(std::abs(centre.Top - (t->ClientHeight() - centre.Bottom)), 1);
  EXPECT_EQ(PixelGlissiere(t, centre.Left + 3, centre.Top + 3), StyleColor(scButtonFace));
  TStyleManager::Reset();
}

TEST(Glissiere, MoletteUneLigneParCranDansLesBornes) {
  FicheGlissiere f;
  TTrackBar* t = f.Poser(10, 10, 200, 45);
  t->SetMax(20);
  t->SetLineSize(3);
  t->SetPosition(10);
  f.changements.clear();
  f.Show();
  Pomper();
  const int y = t->ThumbRect().Top + 2;
  struct Cas {
    int delta;
    int attendu;
    std::vector<int> codes;
  };
  // Turned away from the user: towards Min, as the Up key; two notches at
  // once, two lines; the ends hold; half notches add up.
  const Cas cas[] = {
      {120, 7, {TB_LINEUP, TB_ENDTRACK}},     {-120, 10, {TB_LINEDOWN, TB_ENDTRACK}},
      {-240, 16, {TB_LINEDOWN, TB_ENDTRACK}}, {-360, 20, {TB_LINEDOWN, TB_ENDTRACK}},
      {-120, 20, {TB_LINEDOWN, TB_ENDTRACK}}, {60, 20, {}},
      {60, 17, {TB_LINEUP, TB_ENDTRACK}},     {1200, 0, {TB_LINEUP, TB_ENDTRACK}},
  };
  for (const Cas& c : cas) {
    f.avis.clear();
    Molette(t, 30, y, c.delta);
    EXPECT_EQ(t->Position(), c.attendu) << c.delta;
    EXPECT_EQ(f.Codes(), c.codes) << c.delta;
  }
  EXPECT_EQ(f.changements, (std::vector<int>{7, 10, 16, 20, 17, 0})) << "une fois par changement";
  // A handler of OnMouseWheel that takes the turn leaves the bar where it is.
  struct Preneur {
    void Prendre(TObject*, TShiftState, int, TPoint, bool& traite) { traite = true; }
  } preneur;
  t->OnMouseWheel = TMouseWheelEvent(&preneur, &Preneur::Prendre);
  Molette(t, 30, y, -120);
  EXPECT_EQ(t->Position(), 0);
  t->OnMouseWheel = nullptr;
  // Disabled: the wheel moves nothing.
  t->SetEnabled(false);
  Molette(t, 30, y, -120);
  EXPECT_EQ(t->Position(), 0);
  // Without a parent to reflect the notifications the change is still reported.
  TTrackBar seule(nullptr);
  int changes = 0;
  struct Compteur {
    int* n;
    void Change(TObject*) { ++*n; }
  } compteur{&changes};
  seule.OnChange = TNotifyEvent(&compteur, &Compteur::Change);
  seule.SetPosition(5);
  changes = 0;
  seule.Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0);
  EXPECT_EQ(seule.Position(), 6);
  EXPECT_EQ(changes, 1);
}

TEST(Glissiere, SelectionEtGraduationsManuelles) {
  FicheGlissiere f;
  TTrackBar* t = f.Poser(10, 10, 226, 45);
  t->SetMax(100);
  EXPECT_TRUE(t->ShowSelRange());
  EXPECT_TRUE(t->SelectionRect().IsEmpty()) << "pas de sélection au départ";
  t->SetSelStart(20);
  t->SetSelEnd(60);
  EXPECT_EQ(t->Perform(TBM_GETSELSTART), 20);
  EXPECT_EQ(t->Perform(TBM_GETSELEND), 60);
  const TRect canal = t->ChannelRect();
  TRect sel = t->SelectionRect();
  EXPECT_EQ(sel.Left, t->PointFromPosition(20));
  EXPECT_EQ(sel.Right, t->PointFromPosition(60) + 1);
  EXPECT_GT(sel.Top, canal.Top);
  EXPECT_LT(sel.Bottom, canal.Bottom);
  // Kept as given, drawn inside the range; reversed or hidden, nothing.
  t->SetSelEnd(500);
  EXPECT_EQ(t->SelEnd(), 500);
  EXPECT_EQ(t->SelectionRect().Right, t->PointFromPosition(100) + 1);
  t->SetSelEnd(10);
  EXPECT_TRUE(t->SelectionRect().IsEmpty());
  t->Perform(TBM_SETSELEND, 1, 60);
  t->SetShowSelRange(false);
  EXPECT_TRUE(t->SelectionRect().IsEmpty());
  t->SetShowSelRange(true);
  t->Perform(TBM_CLEARSEL, 1, 0);
  EXPECT_EQ(t->SelStart(), 0);
  EXPECT_EQ(t->SelEnd(), 0);
  // Manual ticks: in order, once each, inside the range only.
  EXPECT_TRUE(t->SetTick(70));
  EXPECT_TRUE(t->SetTick(15));
  EXPECT_TRUE(t->SetTick(70));
  EXPECT_EQ(t->Perform(TBM_SETTIC, 0, 101), 0);
  EXPECT_FALSE(t->SetTick(-1));
  EXPECT_EQ(t->Perform(TBM_SETTIC, 0, 40), 1);
  EXPECT_EQ(t->Ticks(), (std::vector<int>{15, 40, 70}));
  // A smaller range keeps them (drawn while inside it).
  t->SetMax(50);
  t->SetMax(100);
  EXPECT_EQ(t->Ticks(), (std::vector<int>{15, 40, 70}));

  // Drawn: Min, Max and the manual ticks only in the manual style, the
  // selection in the highlight colour.
  t->SetTickStyle(tsManual);
  t->SetFrequency(5);
  t->SetSelStart(30);
  t->SetSelEnd(80);
  f.Show();
  Pomper();
  const TRect pouce = t->ThumbRect();
  const int yGrad = pouce.Bottom + 2;
  const TColor trait = ColorToRGB(t->Font().Color());
  for (int v : {0, 15, 40, 70, 100}) EXPECT_EQ(PixelGlissiere(t, t->PointFromPosition(v), yGrad), trait) << v;
  for (int v : {5, 10, 20, 90}) EXPECT_NE(PixelGlissiere(t, t->PointFromPosition(v), yGrad), trait) << v;
  sel = t->SelectionRect();
  EXPECT_EQ(PixelGlissiere(t, t->PointFromPosition(50), sel.Top), ColorToRGB(clHighlight));
  EXPECT_NE(PixelGlissiere(t, t->PointFromPosition(90), sel.Top), ColorToRGB(clHighlight));
  // The selection's ends are marked beside the ticks, pointing inwards.
  // (their wide side is the ticks' far end).
  const int yBout = yGrad + 2;
  EXPECT_EQ(PixelGlissiere(t, t->PointFromPosition(30) + 2, yBout), trait);
  EXPECT_EQ(PixelGlissiere(t, t->PointFromPosition(80) - 2, yBout), trait);
  EXPECT_NE(PixelGlissiere(t, t->PointFromPosition(30) - 2, yBout), trait);
  EXPECT_NE(PixelGlissiere(t, t->PointFromPosition(80) + 2, yBout), trait);
  // Cleared: only the ends are marked.
  t->Perform(TBM_CLEARTICS, 1, 0);
  EXPECT_TRUE(t->Ticks().empty());
  Pomper();
  EXPECT_NE(PixelGlissiere(t, t->PointFromPosition(15), yGrad), trait);
  EXPECT_EQ(PixelGlissiere(t, t->PointFromPosition(100), yGrad), trait);
}
