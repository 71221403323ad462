// The zone bar (widths, texts, selection by mouse, hints, cursors) and the
// grouped buttons (layout, checked states, refused clicks, hints).
#include <gtest/gtest.h>

#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawZones.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/core/Format.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/drawing/drawncontrols/EssaiControlesDessines.h"

using namespace forms;

namespace {

// The host is 400 by 40 pixels, wider than the bars laid out in it, so a test can also aim at a
// point beside a bar, such as x = 399 for one that ends at 300.
struct HoteZones : essai_dessines::HoteDessin {
  HoteZones() : HoteDessin(400, 40) {}
};

// Records the calls in the order they arrive, so a test can check how often a handler ran and with
// what, as well as the final states.
struct Selections {
  struct Appel {
    int premier, dernier;
    bool choisi;
  };
  std::vector<Appel> appels;
  std::vector<int> clics;
  std::vector<int> boutons;
  // The answer given to each button click. A test sets it to false to have the next presses
  // refused.
  bool accepter = true;
  void Changement(TObject*, int premier, int dernier, bool choisi) { appels.push_back({premier, dernier, choisi}); }
  void Clic(TObject*, int index) { clics.push_back(index); }
  // The index is stored before the answer is given, so refused clicks appear in boutons too.
  void Bouton(TObject*, int index, bool& accept) {
    boutons.push_back(index);
    accept = accepter;
  }
};

// One entry per zone, in zone order: comparing with a literal vector checks the number of zones
// along with their states.
std::vector<bool> Choisies(TDrawZoneRects* z) {
  std::vector<bool> r;
  for (const auto& zone : z->Zones()) r.push_back(zone.FStates.Contains(zsSelected));
  return r;
}

// Goes through IsChecked rather than the FChecked field, so the public accessor is tested at the
// same time.
std::vector<bool> Cochees(TDrawGroupButtons* g) {
  std::vector<bool> r;
  for (int i = 0; i < g->ButtonCount(); ++i) r.push_back(g->IsChecked(i));
  return r;
}

}  // namespace

TEST(DrawZones, FormatDesValeurs) {
  // The separator comes from the running settings, so the expected texts hold whatever the locale
  // of the machine.
  const char16_t sep = FormatSettings().DecimalSeparator;
  auto avec = [sep](const char16_t* texte) {
    String s(texte);
    // The expected texts are written with a dot, which is swapped here: with a comma as separator,
    // "12.5" becomes "12,5".
    for (char16_t& ch : s)
      if (ch == u'.') ch = sep;
    return s;
  };
  struct Cas {
    double valeur;
    int decimales;
    const char16_t* attendu;
  };
  // No zeros are padded on: 12.5 with 3 decimals stays "12.5". The second argument is not a plain
  // cut either: with 1, a third of 100 gives "33.3" but -2.75 keeps both its decimals.
  const Cas cas[] = {{5, 3, u"5"},           {40, 3, u"40"},           {12.5, 3, u"12.5"},
                     {100.0 / 3, 1, u"33.3"}, {100.0 / 3, 3, u"33.333"}, {-2.75, 1, u"-2.75"},
                     {0.5, 1, u"0.5"},        {-7, 1, u"-7"}};
  for (const Cas& c : cas) EXPECT_EQ(TDrawZoneRects::FormatValue(c.valeur, c.decimales), avec(c.attendu)) << c.valeur;
}

TEST(DrawZones, LIndicationDonneLaPartLaValeurEtLeTotal) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  z->AddZone(5, 0x5F33B9);
  // The total adds absolute values: 5 + 15 + 20 = 40. A signed sum would give 10 and change every
  // share below.
  z->AddZone(-15, 0x0084E1);
  z->AddZone(20, 0x6A9B0A);
  z->SetBounds(0, 0, 300, 0);
  z->SetVisible(true);
  // Painting is what lays the zones out, so FRect may be read only after this call.
  z->SetHot(false, z->CharSize());
  EXPECT_EQ(z->Total(), 40);
  const String sep(1, FormatSettings().DecimalSeparator);
  const TRect r0 = z->Zones()[0].FRect;
  // 5 out of 40 is 12.5 percent, shown with a leading space and no percent sign, then the value
  // and the total in brackets.
  EXPECT_EQ(z->GetHintAt(r0.Left + 2, r0.Top + 2), u" 12" + sep + u"5 (5/40)");
  z->Zones()[0].FHint = u"Lundi";
  // A zone's own hint does not replace the figures: it takes the first line and they follow on the
  // second.
  EXPECT_EQ(z->GetHintAt(r0.Left + 2, r0.Top + 2), u"Lundi\r\n 12" + sep + u"5 (5/40)");
  // A negative value keeps its sign against the total of absolute values.
  const TRect r1 = z->Zones()[1].FRect;
  // -15 out of 40 is -37.5, and the value in the brackets keeps its sign as well.
  EXPECT_EQ(z->GetHintAt(r1.Left + 2, r1.Top + 2), u" -37" + sep + u"5 (-15/40)");
  // Another separator chosen by the user.
  const char16_t avant = FormatSettings().DecimalSeparator;
  // These settings are shared by the whole process, hence the copy put back below. The check in
  // between is an EXPECT: a failing ASSERT would leave the test before the separator is restored.
  FormatSettings().DecimalSeparator = u'.';
  z->Zones()[0].FHint.clear();
  EXPECT_EQ(z->GetHintAt(r0.Left + 2, r0.Top + 2), u" 12.5 (5/40)");
  FormatSettings().DecimalSeparator = avant;
  // Over no zone: nothing.
  EXPECT_EQ(z->GetHintAt(399, 2), u"");
}

TEST(DrawZones, LargeursProportionnellesEtBordsPartages) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  // Values 1, 3 and 0 over 200 pixels: the total is 4, so one unit is worth 50 pixels. The bar
  // starts at 10 to show that its left edge is added to every zone.
  z->AddZone(1, clRed);
  z->AddZone(3, clBlue);
  z->AddZone(0, clGreen);  // at least 2 pixels
  z->SetBounds(10, 0, 200, 0);
  z->SetVisible(true);
  z->SetHot(false, z->CharSize());
  const auto& zs = z->Zones();
  EXPECT_EQ(zs[0].FRect.Left, 10);
  // The extra pixel is the shared border: zone 0 covers 10 up to 61 and zone 1 starts at 60, so
  // both draw column 60.
  EXPECT_EQ(zs[0].FRect.Width(), 50 + 1);
  EXPECT_EQ(zs[1].FRect.Left, 60);
  EXPECT_EQ(zs[1].FRect.Width(), 150 + 1);
  // The first two zones already use the 200 pixels, so the empty zone with its 2-pixel minimum
  // starts at the bar's right edge, 10 + 200.
  EXPECT_EQ(zs[2].FRect.Left, 210);
  EXPECT_EQ(zs[2].FRect.Width(), 2);  // the last is not wider
  const int hauteur = z->GetActualHeight();
  // The bounds were given a height of 0, so the bar works out its own: one line of text with 2
  // pixels above and below.
  EXPECT_EQ(hauteur, 2 * 2 + z->CharSize().cy);
  EXPECT_EQ(zs[0].FRect.Top, 1);
  EXPECT_EQ(zs[0].FRect.Bottom, hauteur - 1);
  // Automatic widths by mode.
  z->SetWidth(0);
  // Per zone, the automatic width is five character heights when proportional, and two when the
  // widths are equal.
  EXPECT_EQ(z->AutoWidth(), 3 * z->CharSize().cy * 5);
  z->SetMode(TDrawZoneRects::kModeLargeursEgales);
  EXPECT_EQ(z->AutoWidth(), 3 * z->CharSize().cy * 2);
}

// With four zero values the total is 0 and no share can be computed, so the zones must get empty
// rectangles. They carry captions so that any text drawn by mistake would show up in the pixels.
TEST(DrawZones, ModeProportionnelSansValeurNeDessineRien) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  for (int i = 0; i < 4; ++i) z->AddZone(0, 0x0000FF, u"Zone");
  z->SetShowNumbers(true);
  // This background differs from the host's white, so the pixel check also fails if the bar
  // painted nothing at all.
  z->SetColors(TCtrlColors::CreateMulti(clNone, 0xEEEEEE, 0x000000));
  z->SetBounds(0, 0, 300, 0);
  z->SetVisible(true);
  z->SetHot(false, z->CharSize());
  // Only the background: no zone, no frame, no text.
  TCanvas& c = h.tampon.Canvas();
  const int hauteur = z->GetActualHeight();
  // The first and last rows are skipped. ASSERT stops at the first wrong pixel instead of
  // reporting thousands of them.
  for (int x = 0; x < 300; ++x)
    for (int y = 1; y < hauteur - 1; ++y) ASSERT_EQ(c.Pixel(x, y), 0xEEEEEE) << x << "," << y;
  for (const auto& zone : z->Zones()) EXPECT_TRUE(zone.FRect.IsEmpty());
  EXPECT_EQ(z->ZoneAt(10, 5), -1);
  EXPECT_EQ(z->GetHintAt(10, 5), u"");
  // With values: the zones and their captions are drawn.
  for (auto& zone : z->Zones()) zone.FValue = 1;
  // The values were written straight into the fields, so the rectangles stay empty until this
  // paint lays the zones out again.
  z->SetHot(false, z->CharSize());
  EXPECT_EQ(z->Zones()[0].FRect.Width(), 75 + 1);
  // Each zone gets 300 / 4 = 75 pixels. The first three are one wider for the shared border; the
  // last stops exactly at 300.
  EXPECT_EQ(z->Zones()[3].FRect, (TRect{225, 1, 300, hauteur - 1}));
  bool rouge = false;
  // One pixel of the zone colour on the middle row is enough, since a caption may cover some of
  // them.
  for (int x = 0; x < 300 && !rouge; ++x) rouge = c.Pixel(x, hauteur / 2) == 0x0000FF;
  EXPECT_TRUE(rouge);
}

TEST(DrawZones, TextesEnLargeursEgales) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  z->SetMode(TDrawZoneRects::kModeLargeursEgales);
  z->SetShowNumbers(true);
  // Faces and background are all white, so a pixel of another colour inside a zone can come only
  // from its text.
  z->SetColors2(0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
  for (int i = 0; i < 4; ++i) {
    auto& zone = z->AddZone(0, 0xFFFFFF);
    zone.FNumeroAffiche = 10 + i;
    // With two identical colours an unselected zone is painted grey, which the ink count would
    // take for text. Selecting the zones keeps them white.
    zone.FStates.Include(zsSelected);
  }
  // The width of one digit is the unit for every bar width below, so the thresholds follow the
  // font.
  const int zero = z->CharSize().cx;
  // Numbers in wide zones; the last character in zones under two digits; "F" for a holiday.
  z->SetBounds(0, 0, 4 * 4 * zero, 0);
  z->SetVisible(true);
  z->SetHot(false, z->CharSize());
  EXPECT_EQ(z->Zones()[0].FNumCaption, u"10");
  EXPECT_EQ(z->Zones()[0].FRect.Width(), 4 * zero);
  // Counts the pixels that are not white, leaving out one pixel on each side so that the zone's
  // border is not taken for ink.
  auto encre = [&](int i) {
    const TRect r = z->Zones()[i].FRect;
    int n = 0;
    for (int x = r.Left + 1; x < r.Right - 1; ++x)
      for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
        if (h.tampon.Canvas().Pixel(x, y) != 0xFFFFFF) ++n;
    return n;
  };
  const int deuxChiffres = encre(0);
  EXPECT_GT(deuxChiffres, 0);
  // With a digit 8 pixels wide, this gives 32 + 12 = 44 pixels, so 11 per zone: room for one digit
  // (8) but not for two (16).
  z->SetBounds(0, 0, 4 * zero + 3 * zero / 2, 0);  // between one and two digits
  // The buffer keeps the previous paint, so it is whitened before each new layout. Colour and
  // style are set again because painting the bar may have changed the brush.
  h.tampon.Canvas().Brush().Color = clWhite;
  h.tampon.Canvas().Brush().Style = bsSolid;
  h.tampon.Canvas().FillRect(TRect{0, 0, 400, 40});
  z->SetHot(false, z->CharSize());
  // These two checks guard the premise: outside this range, the ink comparison would prove
  // nothing.
  ASSERT_GT(z->Zones()[0].FRect.Width(), zero);
  ASSERT_LT(z->Zones()[0].FRect.Width(), 2 * zero);
  const int unChiffre = encre(0);
  EXPECT_GT(unChiffre, 0);
  EXPECT_LT(unChiffre, deuxChiffres);
  // Narrower than "0": no text at all.
  z->SetBounds(0, 0, 4 * zero - 4, 0);
  h.tampon.Canvas().Brush().Color = clWhite;
  h.tampon.Canvas().Brush().Style = bsSolid;
  h.tampon.Canvas().FillRect(TRect{0, 0, 400, 40});
  z->SetHot(false, z->CharSize());
  ASSERT_LE(z->Zones()[0].FRect.Width(), zero);
  EXPECT_EQ(encre(0), 0);
}

TEST(DrawZones, LaPlageSeRestaureAChaqueMouvement) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  z->SetMode(TDrawZoneRects::kModeLargeursEgales);
  z->SetSelectionMode(TDrawZoneRects::kSelectionPlage);
  for (int i = 0; i < 6; ++i) z->AddZone(1, 0x00FF00);
  z->SetBounds(0, 0, 300, 0);
  z->SetVisible(true);
  z->SetHot(false, z->CharSize());
  Selections s;
  z->OnSelectionChange = TDrawZoneRects::TSelectionChangeEvent(&s, &Selections::Changement);
  z->OnZoneClick = TDrawZoneRects::TZoneClickEvent(&s, &Selections::Clic);
  // Not the true middle but 5 pixels in from the zone's left edge, well inside its 50 pixels.
  auto centre = [&](int i) { return TPoint{z->Zones()[i].FRect.Left + 5, 5}; };
  TPoint p = centre(1);
  z->MouseDown(8, p.X, p.Y);
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, true, false, false, false, false}));
  p = centre(4);
  z->MouseMove(8, p.X, p.Y);
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, true, true, true, true, false}));
  p = centre(2);
  // The range is rebuilt from the pressed zone, 1, at each move: 1 to 4 becomes 1 to 2, and zones
  // 3 and 4 get back the state they had before the press.
  z->MouseMove(8, p.X, p.Y);  // moving back shrinks the range
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, true, true, false, false, false}));
  // One call for the press and one for each of the two moves. ASSERT, because the lines below
  // index into the vector.
  ASSERT_EQ(s.appels.size(), 3u);
  EXPECT_EQ(s.appels[1].premier, 1);
  EXPECT_EQ(s.appels[1].dernier, 4);
  EXPECT_EQ(s.appels[2].dernier, 2);
  EXPECT_TRUE(z->MouseUp(8, p.X, p.Y));
  // The click names the zone that was pressed, 1, although the button was released over zone 2.
  EXPECT_EQ(s.clics, (std::vector<int>{1}));
  EXPECT_EQ(z->PressedIndex(), -1);
  // Beyond the bar's ends the point is brought back onto the end zones.
  int x = 1000, y = -50;
  // HitTest takes its point by reference and writes the corrected one back: x goes from 1000 to
  // the last column of the last zone, y from -50 to just under the top edge.
  EXPECT_TRUE(z->HitTest(x, y));
  EXPECT_EQ(x, z->Zones().back().FRect.Right - 1);
  EXPECT_EQ(y, z->Zones().front().FRect.Top + 1);
  // Toggle mode: a press toggles; a drag from a deselected zone deselects the range.
  z->SetSelectionMode(TDrawZoneRects::kSelectionBascule);
  p = centre(2);
  // Zones 1 and 2 are still selected from the range above, as changing the mode keeps the
  // selection. The press turns zone 2 off and leaves zone 1.
  z->MouseDown(8, p.X, p.Y);
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, true, false, false, false, false}));
  p = centre(0);
  // The drag gives the whole range 0 to 2 the new state of the pressed zone, so zone 1 is
  // deselected as well.
  z->MouseMove(8, p.X, p.Y);
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, false, false, false, false, false}));
  z->MouseUp(8, p.X, p.Y);
  // Without the left button, a move only moves the hover frame.
  z->SetSelectionMode(TDrawZoneRects::kSelectionUnique);
  p = centre(3);
  z->MouseMove(0, p.X, p.Y);
  EXPECT_EQ(z->HotIndex(), 3);
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, false, false, false, false, false}));
  EXPECT_EQ(z->GetCursorAt(p.X, p.Y), crHandPoint);
  z->Zones()[3].FStates.Include(zsDisabled);
  EXPECT_EQ(z->GetCursorAt(p.X, p.Y), crDefault);
  z->SetSelectionMode(TDrawZoneRects::kSelectionAucune);
  // Zone 1 is enabled, so here the default cursor comes from the mode, which allows no selection.
  EXPECT_EQ(z->GetCursorAt(centre(1).X, 5), crDefault);
}

TEST(DrawZones, SansZonesNiZoneNiIndication) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  int x = 5, y = 5;
  EXPECT_FALSE(z->HitTest(x, y));
  EXPECT_EQ(z->ZoneAt(5, 5), -1);
  EXPECT_EQ(z->GetHintAt(5, 5), u"");
  // A selectable mode is set first, so the default cursor below is due to the lack of zones and
  // not to the mode.
  z->SetSelectionMode(TDrawZoneRects::kSelectionUnique);
  EXPECT_EQ(z->GetCursorAt(5, 5), crDefault);
}

TEST(DrawGroupButtons, DispositionDesBoutons) {
  HoteZones h;
  TDrawGroupButtons* g = h.Creer<TDrawGroupButtons>();
  for (const char16_t* t : {u"Rouge", u"Vert", u"Bleu"}) g->AddButton(t, clrBlue);
  g->SetBounds(10, 0, 100, 0);
  g->SetVisible(true);
  g->SetHot(false, g->CharSize());
  const int gap = ScaleToScreenPPI(2);
  // With a gap of 2, w = 96 / 3 = 32. The buttons start every w + 2 gaps: 10 to 42, 46 to 78, then
  // 82 to 110. The last takes what is left, 32 - 4 = 28, plus the remainder of the division, so
  // the bar ends exactly at 110.
  const int w = (100 - 2 * gap) / 3;
  const auto& b = g->Buttons();
  EXPECT_EQ(b[0].FRect, (TRect{10, 0, 10 + w, g->GetActualHeight()}));
  EXPECT_EQ(b[1].FRect.Left, 10 + w + 2 * gap);
  EXPECT_EQ(b[2].FRect.Right, 110);
  EXPECT_EQ(b[2].FRect.Width(), w - 2 * gap + (100 - 2 * gap) % 3);
  EXPECT_EQ(g->ButtonAt(10 + w + 1, 3), -1);  // in the gap
  EXPECT_EQ(g->ButtonAt(b[1].FRect.Left, 3), 1);
  // Indexes out of range are accepted: they read as unchecked, and as an empty caption.
  EXPECT_FALSE(g->IsChecked(7));
  EXPECT_EQ(g->GetButtonCaption(-1), u"");
  EXPECT_EQ(g->GetButtonCaption(1), u"Vert");
  TCanvas& c = h.tampon.Canvas();
  const TFontStyles s = c.Font().Style();
  // The expected width is measured in bold, times 1.4 and cut to a whole pixel, for each button.
  // The style is put back before AutoWidth is called, so that it has to choose the bold itself.
  c.Font().SetStyle(s + TFontStyles{fsBold});
  const int a = static_cast<int>(c.TextWidth(u"Rouge") * 1.4);
  c.Font().SetStyle(s);
  EXPECT_EQ(g->AutoWidth(), a * 3 + 4 * gap);
}

TEST(DrawGroupButtons, ModesDeSelectionEtRefus) {
  HoteZones h;
  TDrawGroupButtons* g = h.Creer<TDrawGroupButtons>();
  for (const char16_t* t : {u"A", u"B", u"C"}) g->AddButton(t, clrGreen);
  g->SetBounds(0, 0, 120, 0);
  g->SetVisible(true);
  g->SetHot(false, g->CharSize());
  Selections s;
  g->OnButtonClick = TDrawGroupButtons::TButtonClickEvent(&s, &Selections::Bouton);
  // A press alone is enough: the buttons change state and call the handler on MouseDown, with no
  // release.
  auto presser = [&](int i) {
    const TRect r = g->Buttons()[i].FRect;
    g->MouseDown(8, r.Left + 2, r.Top + 2);
  };
  // Mode 0: one at most, a click toggles it.
  presser(0);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{true, false, false}));
  presser(1);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, true, false}));
  presser(1);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, false, false}));
  // Mode 2: several.
  g->SetSelectionMode(TDrawGroupButtons::kSelectionPlusieurs);
  presser(0);
  presser(2);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{true, false, true}));
  // Refused: every state as before the press.
  s.accepter = false;
  presser(1);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{true, false, true}));
  presser(0);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{true, false, true}));
  // The change of mode does not uncheck anything: two buttons stay checked until a click is
  // accepted. The refused press must bring back both, not just undo button 1.
  g->SetSelectionMode(TDrawGroupButtons::kSelectionExclusive);
  presser(1);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{true, false, true}));
  // Mode 1, accepted: exactly one, a checked one stays checked.
  s.accepter = true;
  presser(1);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, true, false}));
  presser(1);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, true, false}));
  g->SetChecked(2, false);  // unchanged: nothing
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, true, false}));
  // Unchecking the one checked button would leave none, which the exclusive mode does not allow.
  g->SetChecked(1, false);  // exclusive: stays checked
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, true, false}));
  g->SetChecked(2, true);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, false, true}));
  // Ten presses, ten entries: the three refused ones are there and so is the press on the button
  // already checked, while the SetChecked calls add nothing.
  EXPECT_EQ(s.boutons, (std::vector<int>{0, 1, 1, 0, 2, 1, 0, 1, 1, 1}));
  // A disabled button, or a disabled control: no click reaches the handler.
  g->Buttons()[0].FEnabled = false;
  presser(0);
  // Enabled again, so that the next press is stopped by the control's own state and not by the
  // button's.
  g->Buttons()[0].FEnabled = true;
  g->SetEnabled(false);
  presser(0);
  EXPECT_EQ(s.boutons.size(), 10u);
  EXPECT_EQ(Cochees(g), (std::vector<bool>{false, false, true}));
}

TEST(DrawGroupButtons, IndicationsEtCurseurs) {
  HoteZones h;
  TDrawGroupButtons* g = h.Creer<TDrawGroupButtons>();
  auto& a = g->AddButton(u"Absences justifiées", clrRed);
  a.FCompteurMulti = 3;
  g->AddButton(u"B", clrOrange).FHint = u"Aide de B";
  g->SetBounds(0, 0, 60, 0);
  g->SetVisible(true);
  g->SetHot(false, g->CharSize());
  const TRect r0 = g->Buttons()[0].FRect, r1 = g->Buttons()[1].FRect;
  // A button without a hint of its own shows its caption, followed by its counter when it has one.
  EXPECT_EQ(g->GetHintAt(r0.Left + 1, 2), u"Absences justifiées x3");
  EXPECT_EQ(g->GetHintAt(r1.Left + 1, 2), u"Aide de B");
  // 25 is the cursor the host passes to each control it creates.
  EXPECT_EQ(g->GetCursorAt(r1.Left + 1, 2), 25);
  g->MouseMove(0, r1.Left + 1, 2);
  EXPECT_EQ(g->HotIndex(), 1);
  EXPECT_TRUE(g->IsHot());
  g->Buttons()[1].FEnabled = false;
  EXPECT_EQ(g->GetCursorAt(r1.Left + 1, 2), crDefault);
  EXPECT_EQ(g->GetHintAt(r1.Left + 1, 2), u"");
  g->SetEnabled(false);
  EXPECT_EQ(g->GetHintAt(r0.Left + 1, 2), u"");
  EXPECT_EQ(g->GetCursorAt(r0.Left + 1, 2), crDefault);
}

TEST(DrawZones, LargeurFixeEtBoutonEnFinDeBarre) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  // In this mode the 300 pixels of the bounds do not stretch the zones: each is as wide as the
  // sample text.
  z->SetMode(TDrawZoneRects::kModeLargeurFixe);
  for (int i = 0; i < 3; ++i) z->AddZone(1, 0xC0C0C0);
  z->SetSampleText(u"000");
  z->SetBounds(5, 0, 300, 0);
  z->SetVisible(true);
  z->SetHot(false, z->CharSize());
  // The sample text's width, one pixel between zones.
  const int w = h.tampon.Canvas().TextWidth(u"000");
  EXPECT_EQ(z->ZoneWidth(), w);
  EXPECT_EQ(z->Zones()[0].FRect.Left, 5);
  EXPECT_EQ(z->Zones()[1].FRect.Left, 5 + w + 1);
  // Three zones and the two single pixels between them.
  EXPECT_EQ(z->Zones()[2].FRect.Right, 5 + 3 * w + 2);
  z->SetWidth(0);
  // The automatic width counts the three zones without the pixels between them.
  EXPECT_EQ(z->AutoWidth(), 3 * w);
  // Without a sample: the width of "0".
  z->SetSampleText(u"");
  z->SetWidth(300);
  z->SetHot(false, z->CharSize());
  EXPECT_EQ(z->ZoneWidth(), z->CharSize().cx);

  // Equal widths with a button: a square of the bar's height after the last zone.
  TDrawZoneRects* e = h.Creer<TDrawZoneRects>();
  e->SetMode(TDrawZoneRects::kModeLargeursEgales);
  for (int i = 0; i < 4; ++i) e->AddZone(0, 0xC0C0C0);
  // Created directly and not through the host's Creer, so it is not in the host's list of
  // controls. It is handed to the bar by SetButton.
  TDrawButton* bouton = CreerDrawControl<TDrawButton>(nullptr, &h.tampon.Canvas(), &h.fenetre.Canvas(), false, 25);
  bouton->SetHint(u"Ajouter");
  Selections s;
  int clics = 0;
  struct Compteur {
    int* n;
    void Clic(TObject*) { ++*n; }
  } compteur{&clics};
  bouton->SetOnClick(TNotifyEvent(&compteur, &Compteur::Clic));
  e->SetButton(bouton);
  e->SetBounds(0, 0, 200, 0);
  e->SetVisible(true);
  e->SetHot(false, e->CharSize());
  const int hauteur = e->GetActualHeight() - 2;
  // The button's square is taken off before the zones share the rest. With a side of 15: 185 / 4 =
  // 46, the zones end at 184 and the button covers 185 to 200.
  const int largeur = (200 - hauteur) / 4;
  EXPECT_EQ(e->Zones()[3].FRect.Right, 4 * largeur);
  EXPECT_EQ(bouton->GetBoundsRect(), (TRect{4 * largeur + 1, 1, 4 * largeur + 1 + hauteur, 1 + hauteur}));
  // The test never shows the button itself: the bar does so when it is painted.
  EXPECT_TRUE(bouton->GetVisible());
  const TPoint p{4 * largeur + 3, 4};
  EXPECT_EQ(e->GetHintAt(p.X, p.Y), u"Ajouter");
  // A press and a release over the button reach it.
  e->MouseDown(8, p.X, p.Y);
  EXPECT_TRUE(bouton->IsMouseDown());
  e->Click(p.X, p.Y);
  EXPECT_EQ(clics, 1);
  EXPECT_FALSE(bouton->IsMouseDown());
  // Hot, then left: painted back not hot.
  e->SetSelectionMode(TDrawZoneRects::kSelectionUnique);
  e->MouseMove(0, p.X, p.Y);
  EXPECT_TRUE(bouton->IsHot());
  // Moving onto the first zone must make the bar release its button, which also goes back to the
  // buffer's canvas.
  e->MouseMove(0, 5, 4);
  EXPECT_FALSE(bouton->IsHot());
  EXPECT_TRUE(bouton->UsesCanvas(&h.tampon.Canvas()));
}

TEST(DrawZones, CouleursEnLargeursEgales) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  z->SetMode(TDrawZoneRects::kModeLargeursEgales);
  z->SetColors2(0xE6A46E, 0xB57332, 0x00FFFF);
  // Zones 0 and 1 stay selected, 2 is not, and 3 is both selected and disabled, to show that the
  // disabled colour wins.
  for (int i = 0; i < 4; ++i) z->AddZone(0, 0).FStates.Include(zsSelected);
  z->Zones()[2].FStates.Exclude(zsSelected);
  z->Zones()[3].FStates.Include(zsDisabled);
  z->SetBounds(0, 0, 200, 0);
  z->SetVisible(true);
  z->SetHot(false, z->CharSize());
  TCanvas& c = h.tampon.Canvas();
  // Three pixels in from the corner, clear of the border. No numbers are shown yet, so this is the
  // plain face.
  auto couleur = [&](int i) {
    const TRect r = z->Zones()[i].FRect;
    return c.Pixel(r.Left + 3, r.Top + 3);
  };
  // Even positions the first colour, odd the second, unselected ones dimmed, disabled the inactive colour.
  EXPECT_EQ(couleur(0), 0xE6A46E);
  EXPECT_EQ(couleur(1), 0xB57332);
  // Position 2 is even, so its dimmed colour is derived from the first colour.
  EXPECT_EQ(couleur(2), ScaleLumSat(true, 0xE6A46E, 41, 83));
  EXPECT_EQ(couleur(3), 0x00FFFF);
  // One colour: unselected zones grey, selected ones their own colour or the first.
  z->SetColors2(0x00C000, 0x00C000, 0x00FFFF);
  z->Zones()[1].FColor = 0x0000C0;
  z->SetHot(false, z->CharSize());
  EXPECT_EQ(couleur(0), 0x00C000);
  EXPECT_EQ(couleur(1), 0x0000C0);
  EXPECT_EQ(couleur(2), GrisNeutres[7]);
  // A holiday shows "F" in bold maroon.
  z->Zones()[3].FStates.Exclude(zsDisabled);
  z->Zones()[3].FStates.Include(zsFerie);
  z->SetShowNumbers(true);
  z->SetHot(false, z->CharSize());
  const TRect r = z->Zones()[3].FRect;
  int maroon = 0;
  for (int x = r.Left + 1; x < r.Right - 1; ++x)
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      if (c.Pixel(x, y) == clMaroon) ++maroon;
  // Only pixels of the exact colour are counted, so the blended edges of the letter are left out;
  // asking for more than 3 rules out a stray one.
  EXPECT_GT(maroon, 3);
}

TEST(DrawGroupButtons, CouleursDesBoutonsCoches) {
  HoteZones h;
  TDrawGroupButtons* g = h.Creer<TDrawGroupButtons>();
  // The captions are empty so that no text covers the pixel read in each face.
  g->AddButton(u"", clrRed).FChecked = true;
  auto& compte = g->AddButton(u"", clrBlue);
  compte.FChecked = true;
  compte.FCompteurMulti = 2;
  g->AddButton(u"", clrGreen);
  g->SetSelectionMode(TDrawGroupButtons::kSelectionPlusieurs);
  g->SetBounds(0, 0, 150, 0);
  g->SetVisible(true);
  g->SetHot(false, g->CharSize());
  TCanvas& c = h.tampon.Canvas();
  auto milieu = [&](int i) {
    const TRect r = g->Buttons()[i].FRect;
    return c.Pixel(r.Left + 4, r.Top + r.Height() / 2);
  };
  EXPECT_EQ(milieu(0), CouleursGroupButton[clrRed]);
  EXPECT_EQ(milieu(1), PastelColor(CouleursGroupButton[clrBlue]));  // a counter: the lighter face
  EXPECT_EQ(milieu(2), GrisNeutres[0]);                              // unchecked: the normal face
  EXPECT_EQ(CouleursGroupButton[clrLightBlue], 0xFDCEB7);
  EXPECT_EQ(CouleursGroupButton[clrGray], 0xBDBDBD);
}

TEST(DrawZones, UnClicSurPlaceAnnonceLaZoneEtRelache) {
  HoteZones h;
  TDrawZoneRects* z = h.Creer<TDrawZoneRects>();
  z->SetMode(TDrawZoneRects::kModeLargeursEgales);
  z->SetSelectionMode(TDrawZoneRects::kSelectionUnique);
  for (int i = 0; i < 3; ++i) z->AddZone(0, 0xC0C0C0);
  z->SetBounds(0, 0, 90, 0);
  z->SetVisible(true);
  z->SetHot(false, z->CharSize());
  Selections s;
  z->OnZoneClick = TDrawZoneRects::TZoneClickEvent(&s, &Selections::Clic);
  const TRect r = z->Zones()[1].FRect;
  z->MouseDown(8, r.Left + 2, r.Top + 2);
  // Click does the release as well: it announces the pressed zone and clears the press, so no
  // MouseUp is needed.
  z->Click(r.Left + 2, r.Top + 2);
  EXPECT_EQ(s.clics, (std::vector<int>{1}));
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(z->IsMouseDown());
  EXPECT_EQ(z->PressedIndex(), -1);
  // Without a press, a click announces nothing.
  z->Click(r.Left + 2, r.Top + 2);
  EXPECT_EQ(s.clics.size(), 1u);
  // Disabled: nothing selected, nothing announced.
  z->SetEnabled(false);
  const TRect r2 = z->Zones()[2].FRect;
  z->MouseDown(8, r2.Left + 2, r2.Top + 2);
  z->Click(r2.Left + 2, r2.Top + 2);
  EXPECT_EQ(s.clics.size(), 1u);
  // Zone 1 keeps its selection: disabling the bar blocks new presses without clearing what was
  // chosen.
  EXPECT_EQ(Choisies(z), (std::vector<bool>{false, true, false}));
}

// Runs one scenario on every kind of control in the table, so a new kind can be covered by adding
// a row.
TEST(DrawControlesTous, InvisiblesALaCreationEtMuetsSansPressionOuInactifs) {
  HoteZones h;
  struct Cas {
    const char* nom;
    TDrawControl* c;
    bool clicSurPression;  // fires its click when enabled and pressed
  };
  // These three are built before the table because they need content first: a button, a zone, or a
  // glyph.
  auto* groupe = h.Creer<TDrawGroupButtons>();
  groupe->AddButton(u"A", clrRed);
  auto* zones = h.Creer<TDrawZoneRects>();
  zones->AddZone(1, clRed);
  auto* image = h.Creer<TDrawImage>();
  image->SetArdelFontCode(0xE001, 16, 40);  // a picture has the height of its glyph
  const Cas cas[] = {
      {"bouton", h.Creer<TDrawButton>(), true},
      {"image", image, true},
      {"case", h.Creer<TDrawCheckbox>(), true},
      {"radio", h.Creer<TDrawRadioButton>(), true},
      {"combo", h.Creer<TDrawCombobox>(), false},
      {"interrupteur", h.Creer<TDrawToggleSwitch>(), true},
      {"zone", h.Creer<TTransparentZoneClick>(), true},
      {"zones", zones, false},
      {"groupe", groupe, false},
  };
  struct Compteur {
    int n = 0;
    void Clic(TObject*) { ++n; }
  };
  for (const Cas& k : cas) {
    // Names the control in any failure, since all of them go through the same lines.
    SCOPED_TRACE(k.nom);
    Compteur compteur;
    k.c->SetOnClick(TNotifyEvent(&compteur, &Compteur::Clic));
    k.c->SetBounds(0, 0, 40, 16);
    // The point lies inside the bounds just set, so being invisible is the reason it is not hit.
    EXPECT_FALSE(k.c->PtInControl({5, 5}));
    k.c->SetVisible(true);
    EXPECT_TRUE(k.c->PtInControl({5, 5}));
    k.c->Click(5, 5);  // not pressed
    EXPECT_EQ(compteur.n, 0);
    k.c->SetEnabled(false);
    // The disabled press must leave no trace: if it were remembered, the click that follows could
    // fire.
    k.c->MouseDown(8, 5, 5);
    k.c->Click(5, 5);
    EXPECT_EQ(compteur.n, 0);
    EXPECT_FALSE(k.c->IsMouseDown());
    k.c->SetEnabled(true);
    k.c->MouseDown(8, 5, 5);
    k.c->Click(5, 5);
    // The combo box, the zone bar and the grouped buttons do not raise OnClick here, yet their
    // press must end too, as the next check shows.
    EXPECT_EQ(compteur.n, k.clicSurPression ? 1 : 0);
    EXPECT_FALSE(k.c->IsMouseDown());
  }
}
