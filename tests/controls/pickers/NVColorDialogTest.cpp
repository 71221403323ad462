// The colour dialog: the custom colours read from and written to their
// lines, the palette's cells, the picker driven by synthetic clicks, typing
// and the wheel (palette, hue/saturation field, luminance slider, edits,
// custom slots, the buttons), Execute answered inside its modal loop, and
// screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/pickers/NVColorDialog.h"
#include "drawing/charts/NVGraphObjects.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/Image.h"
#include "platform/forms/controls/Label.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Picture.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Copies the lines in order, so a single EXPECT_EQ compares count, order and text and prints both
// lists when they differ.
std::vector<String> Texte(const TStrings& l) {
  std::vector<String> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
  return v;
}

// The picker shown now, or none.
TNVPickColorDialog* SelecteurAffiche() {
  // A picker that exists but isn't visible is passed over: callers get null until the dialog is
  // really on screen, which is what makes the retry in ActionSurSelecteur work.
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* d = dynamic_cast<TNVPickColorDialog*>(Screen()->Forms(i)); d && d->Visible()) return d;
  return nullptr;
}

// Runs the action on the picker once its modal loop turns (a message posted before Execute).
class ActionSurSelecteur {
 public:
  // The message posted here sits in the queue until Execute's modal loop pumps it, so the object
  // must be built before Execute is called. The window's callback keeps `this`, so the object has
  // to stay alive, at the same address, until its destructor frees the window.
  explicit ActionSurSelecteur(std::function<void(TNVPickColorDialog*)> action) : action_(std::move(action)) {
    fenetre_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg != WM_USER + 81) return;
      TNVPickColorDialog* d = SelecteurAffiche();
      if (!d) {
        // The message may arrive before the picker is visible, so it is posted again. Deliveries 1
        // to 49 repost; the 50th records a failure and stops, which keeps the queue from turning
        // for ever.
        if (++essais_ < 50) PostMessage(fenetre_, WM_USER + 81, 0, 0);
        else ADD_FAILURE() << "aucun sélecteur affiché";
        return;
      }
      // Set before the action runs and never followed by another post, so the action runs once.
      // Tests read it through Fait() after Execute, to tell a dialog that was driven from one that
      // closed by itself.
      fait_ = true;
      action_(d);
    });
    PostMessage(fenetre_, WM_USER + 81, 0, 0);
  }
  ~ActionSurSelecteur() { DeallocateHWnd(fenetre_); }
  bool Fait() const { return fait_; }

 private:
  std::function<void(TNVPickColorDialog*)> action_;
  HWND fenetre_ = 0;
  int essais_ = 0;
  bool fait_ = false;
};

// A picker shown alone (not modal) for the tests of its controls.
struct SelecteurSeul {
  // Built without an owner form, so this pointer alone deletes the picker at the end of the test.
  std::unique_ptr<TNVPickColorDialog> d{new TNVPickColorDialog(nullptr)};
  SelecteurSeul() {
    d->SetLeft(50);
    d->SetTop(50);
    // Opens the custom part before the form is shown; the field, the slider and the edits used by
    // the tests are then within reach of the synthetic clicks.
    d->BtnOpenPerso->Click();
    d->Show();
    Pomper();
  }
  // The centre of a palette cell (row, index in the row).
  static TPoint Cellule(int rangee, int k) {
    // Left edge of each of the nine rows, which hold 5, 6, 7, 8, 9, 8, 7, 6 and 5 cells. A row one
    // cell longer starts 13 pixels, half a cell, further left. The row must be 0 to 8: nothing
    // checks the index.
    static const int x0[] = {52, 39, 26, 13, 0, 13, 26, 39, 52};
    // Cells are 26 pixels wide and rows 21 apart; 12 and 13 lead from the cell's corner to its
    // middle. Row 0, index 0 gives (64, 13); row 4, index 4 gives (116, 97).
    return TPoint{x0[rangee] + 26 * k + 12, 21 * rangee + 13};
  }
};

// Rounds before converting, since a plain cast would cut a value such as 59.999 down to 59.
int ValeurChamp(TNVNumericEdit* e) { return static_cast<int>(std::lround(e->Value())); }

}  // namespace

TEST(NVColorDialog, LectureDesCouleursPersonnalisees) {
  struct Cas {
    std::vector<const char16_t*> lignes;
    std::vector<TColor> attendues;  // the slots filled, in order; the rest white
  };
  // Colours are packed into the slots whatever letter their line bears: a repeated colour takes
  // one slot, and a skipped line leaves no gap. In the third case ColorB therefore lands in slot
  // 0.
  const Cas cas[] = {
      {{u"ColorA=0000FF", u"ColorB=0000FF"}, {0x0000FF}},
      {{u"ColorA=0000ff", u"ColorB=00FF00", u"ColorC=FF0000"}, {0x0000FF, 0x00FF00, 0xFF0000}},
      {{u"sans egal", u"ColorB=123456"}, {0x123456}},       // no "=": white, skipped
      {{u"=ABCDEF", u"ColorB=123456"}, {0x123456}},         // "=" first: white
      {{u"ColorA=00FFFFFF", u"ColorB=00000000"}, {0x000000}},  // white never fills a slot
      {{u"ColorA=zz12", u"ColorB=00ABCDEF"}, {0xABCDEF}},   // not hexadecimal: the line skipped
      {{u"ColorA=", u"ColorB=12"}, {0x12}},
      {{u"ColorA=123456789", u"ColorB=12"}, {0x12}},        // more than 32 bits: not a colour
      {{u"ColorA= 00FF00 "}, {0x00FF00}},
  };
  for (const Cas& c : cas) {
    TStringList l;
    for (const char16_t* s : c.lignes) l.Add(s);
    const TCouleursPerso lues = LireCouleursPersonnalisees(l);
    // Goes through all the slots, not just the expected ones, so a colour read in excess fails as
    // well.
    for (size_t i = 0; i < lues.size(); ++i)
      EXPECT_EQ(lues[i], i < c.attendues.size() ? c.attendues[i] : kCouleurPersoVide)
          << ToUtf8(c.lignes.front()) << " case " << i;
  }
  // At most as many lines as slots are read.
  TStringList beaucoup;
  // Twenty different colours, 1 to 20, so no line is dropped as a duplicate. The keys end in
  // digits here instead of letters, and are still read.
  for (int i = 0; i < 20; ++i) beaucoup.Add(Format(u"Color%d=%.6x", i, i + 1));
  const TCouleursPerso lues = LireCouleursPersonnalisees(beaucoup);
  // Line index 15 carries 16 and fills the last slot; the lines for 17 to 20 find no room.
  EXPECT_EQ(lues[15], 16);
}

TEST(NVColorDialog, EcritureDesSeizeLignesEnMajuscules) {
  TCouleursPerso c;
  c.fill(kCouleurPersoVide);
  c[0] = 0xABCDEF;
  c[1] = 0x0000FF;
  TStringList l;
  // A line already in the list, there to show that writing replaces the content and doesn't append
  // to it.
  l.Add(u"reste");
  EcrireCouleursPersonnalisees(c, l);
  std::vector<String> attendu = {u"ColorA=00ABCDEF", u"ColorB=000000FF"};
  // C to P makes fourteen empty slots after the two filled ones, sixteen lines in all. Empty slots
  // are written out as white, which the reader skips again.
  for (char16_t lettre = u'C'; lettre <= u'P'; ++lettre) attendu.push_back(String(u"Color") + lettre + u"=00FFFFFF");
  EXPECT_EQ(Texte(l), attendu);
}

TEST(NVColorDialog, LaPaletteASesSoixanteEtUneCellules) {
  const auto cellules = PolygonesPaletteCouleurs();
  ASSERT_EQ(cellules.size(), 61u);
  EXPECT_EQ(cellules[0].FColor, 0x1F4CC3);
  // Eight points: a hexagon whose top and bottom tips are flattened to two points each. The list
  // starts at the upper end of the left edge, x = 52, which is where row 0 begins.
  EXPECT_EQ(cellules[0].FPoints, (std::vector<TPoint>{{52, 7}, {64, 0}, {65, 0}, {77, 7}, {77, 20}, {65, 27}, {64, 27}, {52, 20}}));
  EXPECT_EQ(cellules[30].FColor, clWhite) << "la cellule du centre";
  // Rows 0 to 3 hold 5 + 6 + 7 + 8 = 26 cells, so index 30 is the fifth cell of row 4: x = 4 * 26
  // = 104, y = 4 * 21 + 7 = 91.
  EXPECT_EQ(cellules[30].FPoints[0], (TPoint{104, 91}));
  EXPECT_EQ(cellules[60].FColor, 0x974814);
  // Every cell's centre is inside it and in no other.
  for (size_t i = 0; i < cellules.size(); ++i) {
    // The first point is the upper end of the left edge, so the offsets below reach the middle:
    // (52, 7) gives (64.5, 13.5). The halves keep the tested point off the whole-number vertices.
    // A polygon listed from another vertex would break this.
    const TPoint p = cellules[i].FPoints[0];
    int dedans = 0;
    for (const auto& c : cellules) dedans += PointInPolygon(p.X + 12.5, p.Y + 6.5, c.FPoints) ? 1 : 0;
    EXPECT_EQ(dedans, 1) << i;
  }
}

TEST(NVColorDialog, ApresOKLesCouleursPersonnaliseesTiennentSeizeLignes) {
  TForm principale(nullptr);
  principale.SetBounds(100, 100, 300, 200);
  principale.Show();
  Pomper();
  TNVColorDialog dialogue(nullptr);
  dialogue.SetColor(0x0000FF);
  dialogue.CustomColors().Add(u"ColorA=0000FF");
  dialogue.CustomColors().Add(u"ColorB=0000FF");
  dialogue.CustomColors().Add(u"ColorC=pas-hexa");
  dialogue.CustomColors().Add(u"ColorD=00336699");
  // Filled inside the modal loop and checked after Execute has returned.
  TCouleursPerso vues{};
  TColor ancienne = 0;
  // Declared before Execute, which doesn't return until this action has pressed OK.
  ActionSurSelecteur action([&](TNVPickColorDialog* d) {
    vues = d->CouleursPerso();
    ancienne = d->AncienneCouleur();
    EXPECT_EQ(d->PnlClr[0]->BevelOuter(), bvLowered) << "la couleur de départ marquée";
    EXPECT_EQ(d->PnlClr[1]->BevelOuter(), bvNone);
    // A palette cell chosen by a click, then OK.
    const TPoint p = SelecteurSeul::Cellule(0, 0);
    essai_forms::Cliquer(d->ImgPolygon, p.X, p.Y);
    essai_forms::Cliquer(d->BtnOK, 5, 5);
  });
  ASSERT_TRUE(dialogue.Execute());
  EXPECT_TRUE(action.Fait());
  EXPECT_EQ(ancienne, 0x0000FF);
  EXPECT_EQ(vues[0], 0x0000FF) << "deux lignes de 0000FF remplissent une case";
  // Four lines went in; the duplicate and the unreadable one are gone, so ColorD's value moves up
  // to slot 1.
  EXPECT_EQ(vues[1], 0x336699) << "la ligne qui n'est pas hexadécimale est sautée";
  EXPECT_EQ(vues[2], kCouleurPersoVide);
  EXPECT_EQ(dialogue.Color(), 0x1F4CC3);
  // After OK the list is rewritten from the slots, with new letters and eight digits: what came in
  // as ColorD goes out as ColorB.
  std::vector<String> attendu = {u"ColorA=000000FF", u"ColorB=00336699"};
  for (char16_t lettre = u'C'; lettre <= u'P'; ++lettre) attendu.push_back(String(u"Color") + lettre + u"=00FFFFFF");
  EXPECT_EQ(Texte(dialogue.CustomColors()), attendu);
}

TEST(NVColorDialog, AnnulerNeChangeRien) {
  TNVColorDialog dialogue(nullptr);
  // A system colour, to tell apart the resolved RGB that the picker works with and the symbolic
  // value that the dialog must give back untouched.
  dialogue.SetColor(clBtnFace);
  dialogue.CustomColors().Add(u"ColorA=123456");
  TColor ancienne = 0;
  ActionSurSelecteur action([&](TNVPickColorDialog* d) {
    ancienne = d->AncienneCouleur();
    EXPECT_EQ(d->LblOldClr->Color(), ancienne);
    // A cell is chosen before Escape, so that there is a change for the cancel to discard.
    const TPoint p = SelecteurSeul::Cellule(2, 3);
    essai_forms::Cliquer(d->ImgPolygon, p.X, p.Y);
    essai_forms::Touche(Qt::Key_Escape);
  });
  EXPECT_FALSE(dialogue.Execute());
  EXPECT_EQ(ancienne, ColorToRGB(clBtnFace)) << "la couleur système résolue";
  EXPECT_EQ(dialogue.Color(), clBtnFace);
  // The single line stays as it was; the sixteen-line form is written after OK, not after a
  // cancel.
  EXPECT_EQ(Texte(dialogue.CustomColors()), (std::vector<String>{u"ColorA=123456"}));
}

TEST(NVColorDialog, LesOptionsOuvrentInterdisentEtMontrentLAide) {
  struct Cas {
    TColorDialogOptions options;
    bool large, ouvrable, aide;
  };
  // With cdFullOpen the custom part is open from the start and its button disabled; with
  // cdPreventFullOpen the button is disabled too, but the part stays closed. cdSolidColor changes
  // none of the three values observed.
  const Cas cas[] = {{{}, false, true, false},
                     {{cdFullOpen}, true, false, false},
                     {{cdPreventFullOpen}, false, false, false},
                     {{cdShowHelp, cdSolidColor}, false, true, true}};
  for (const Cas& c : cas) {
    TNVColorDialog dialogue(nullptr);
    dialogue.SetOptions(c.options);
    bool large = false, ouvrable = false, aide = false;
    ActionSurSelecteur action([&](TNVPickColorDialog* d) {
      // The custom part lies to the right, so the dialog counts as wide once its client area
      // reaches past the left edge of PanelArrow.
      large = d->ClientWidth() > d->PanelArrow->Left();
      ouvrable = d->BtnOpenPerso->Enabled();
      aide = d->BtnHelp->Visible();
      // Ends the modal loop; without it Execute would not return.
      essai_forms::Cliquer(d->BtnCancel, 5, 5);
    });
    EXPECT_FALSE(dialogue.Execute());
    EXPECT_EQ(large, c.large);
    EXPECT_EQ(ouvrable, c.ouvrable);
    EXPECT_EQ(aide, c.aide);
  }
}

TEST(NVColorDialog, LaCelluleBlancheSelectionneeEstCercleeDeNoir) {
  SelecteurSeul s;
  // Index 4 of row 4 is the centre cell, polygon 30, whose own colour is white: a white outline
  // could not be seen on it.
  const TPoint centre = SelecteurSeul::Cellule(4, 4);
  essai_forms::Cliquer(s.d->ImgPolygon, centre.X, centre.Y);
  EXPECT_EQ(s.d->NouvelleCouleur(), clWhite);
  EXPECT_EQ(ValeurChamp(s.d->EdR), 255);
  // Kept as a reference and read again after the second click, so it must still be the bitmap the
  // picker draws into.
  TBitmap& image = s.d->ImgPolygon->Picture().Bitmap();
  // The outline on the cell's left edge, black; inside, white.
  EXPECT_EQ(image.Canvas().Pixel(104, 84 + 13), clBlack);
  EXPECT_EQ(image.Canvas().Pixel(centre.X, centre.Y), clWhite);
  // Another cell: white outline; the white cell's outline gone.
  const TPoint autre = SelecteurSeul::Cellule(0, 0);
  essai_forms::Cliquer(s.d->ImgPolygon, autre.X, autre.Y);
  // x = 52 is the left edge of cell 0, and y = 13 falls between that edge's ends, 7 and 20.
  EXPECT_EQ(image.Canvas().Pixel(52, 13), clWhite);
  EXPECT_EQ(image.Canvas().Pixel(104, 84 + 13), clWhite);
  // A double click on the palette presses OK.
  essai_forms::DoubleCliquer(s.d->ImgPolygon, autre.X, autre.Y);
  EXPECT_EQ(s.d->ModalResult(), mrOk);
}

TEST(NVColorDialog, LaMireGardeLaLuminanceDuSelecteur) {
  SelecteurSeul s;
  // The edit needs the focus to receive the typed text, and the selection makes 60 replace the old
  // value instead of joining it.
  s.d->EdL->SetFocus();
  Pomper();
  s.d->EdL->SelectAll();
  essai_forms::Taper(u"60");
  // Stops here when the typing didn't take, since the checks below all rest on a luminance of 60.
  ASSERT_EQ(s.d->HLS().Lum, 60);
  // x is the hue and 240 - y the saturation, so (80, 40) means hue 80, saturation 200.
  essai_forms::Cliquer(s.d->ImgMireHSL, 80, 40);
  EXPECT_EQ(s.d->HLS().Hue, 80);
  EXPECT_EQ(s.d->HLS().Sat, 200);
  EXPECT_EQ(s.d->HLS().Lum, 60) << "la luminance reste";
  // The fields come in the order hue, luminance, saturation, not the order of the edits checked
  // below.
  const TColor attendue = HLStoRGB(THLSColor{80, 60, 200});
  EXPECT_EQ(s.d->NouvelleCouleur(), attendue) << "une seule luminance";
  EXPECT_EQ(s.d->LblNewClr->Color(), attendue);
  // A TColor keeps red in its low byte, then green, then blue in bits 16 to 23.
  EXPECT_EQ(ValeurChamp(s.d->EdR), attendue & 0xFF);
  EXPECT_EQ(ValeurChamp(s.d->EdG), (attendue >> 8) & 0xFF);
  EXPECT_EQ(ValeurChamp(s.d->EdB), (attendue >> 16) & 0xFF);
  EXPECT_EQ(ValeurChamp(s.d->EdH), 80);
  EXPECT_EQ(ValeurChamp(s.d->EdS), 200);
  EXPECT_EQ(ValeurChamp(s.d->EdL), 60);
  // The cross-hair drawn at (hue, 240 - saturation): black frame, white inside.
  TBitmap& mire = s.d->ImgMireHSL->Picture().Bitmap();
  // Both pixels lie on the horizontal arm left of the centre: x = 70 on its frame, x = 73 inside
  // it.
  EXPECT_EQ(mire.Canvas().Pixel(80 - 3 - 7, 40), clBlack);
  EXPECT_EQ(mire.Canvas().Pixel(80 - 3 - 4, 40), clWhite);
  // Dragged past the far edges: 240 and 0.
  essai_forms::Glisser(s.d->ImgMireHSL, 100, 100, 260, 260);
  // The drag ends at (260, 260): the hue is held at 240, and 240 - 260 = -20 is raised to 0.
  EXPECT_EQ(s.d->HLS().Hue, 240);
  EXPECT_EQ(s.d->HLS().Sat, 0);
}

TEST(NVColorDialog, LeCurseurEtLaMoletteReglentLaLuminance) {
  SelecteurSeul s;
  essai_forms::Cliquer(s.d->ImgMireHSL, 0, 0);  // red, saturated
  essai_forms::Cliquer(s.d->PanelArrow, 5, 60);
  // Luminance falls from 240 at the top to 0 at the bottom. The product is taken before the
  // integer division, as the order decides the rounding; a height of 240 would give 180.
  const int attendue = 240 - 240 * 60 / s.d->PanelDegradeL->Height();
  EXPECT_EQ(s.d->HLS().Lum, attendue);
  EXPECT_EQ(ValeurChamp(s.d->EdL), attendue);
  EXPECT_EQ(s.d->NouvelleCouleur(), HLStoRGB(s.d->HLS()));
  // The gradient follows: its top is the lightest.
  EXPECT_EQ(const_cast<TBitmap&>(s.d->BitmapLuminance()).Canvas().Pixel(6, 1), HLStoRGB(THLSColor{0, 239, 240}));
  // The wheel over the gradient moves the luminance edit by one.
  essai_forms::Molette(s.d->PanelDegradeL, 5, 100, -120);
  EXPECT_EQ(ValeurChamp(s.d->EdL), attendue - 1);
  EXPECT_EQ(s.d->HLS().Lum, attendue - 1);
  // 120 is one wheel notch. Two notches up from attendue - 1 give attendue + 1, this time over the
  // arrow panel, which must pass the wheel on like the gradient does.
  essai_forms::Molette(s.d->PanelArrow, 5, 100, 120);
  essai_forms::Molette(s.d->PanelArrow, 5, 100, 120);
  EXPECT_EQ(s.d->HLS().Lum, attendue + 1);
  EXPECT_EQ(s.d->NouvelleCouleur(), HLStoRGB(s.d->HLS()));
}

TEST(NVColorDialog, SaisirRougeVertBleuChangeLaCouleurEtLesChampsHLS) {
  SelecteurSeul s;
  s.d->EdR->SetFocus();
  Pomper();
  s.d->EdR->SelectAll();
  essai_forms::Taper(u"0");
  // Moving to the next edit must leave the red just typed in place. Green is never typed, so the
  // expected pure blue also relies on the picker starting with green at 0.
  s.d->EdB->SetFocus();
  Pomper();
  s.d->EdB->SelectAll();
  essai_forms::Taper(u"255");
  EXPECT_EQ(s.d->NouvelleCouleur(), RGB(0, 0, 255));
  const THLSColor hls = RGBtoHLS(RGB(0, 0, 255));
  EXPECT_EQ(s.d->HLS(), hls);
  EXPECT_EQ(ValeurChamp(s.d->EdH), hls.Hue);
  EXPECT_EQ(ValeurChamp(s.d->EdS), hls.Sat);
  EXPECT_EQ(ValeurChamp(s.d->EdL), hls.Lum);
  EXPECT_EQ(s.d->LblNewClr->Font().Color(), clWhite) << "le texte lisible sur le bleu";
}

TEST(NVColorDialog, AjouterAuxCouleursPersonnalisees) {
  SelecteurSeul s;
  TCouleursPerso c;
  c.fill(kCouleurPersoVide);
  // Slot 0 is taken by another colour, so the first empty one is slot 1.
  c[0] = 0x111111;
  s.d->SetCouleursPerso(c);
  // Cell (1, 1) is polygon 5 + 1 = 6, centred on (77, 34), of colour 0x3797F4.
  const TPoint p = SelecteurSeul::Cellule(1, 1);
  essai_forms::Cliquer(s.d->ImgPolygon, p.X, p.Y);
  essai_forms::Cliquer(s.d->BtnAddPerso, 5, 5);
  EXPECT_EQ(s.d->CouleursPerso()[1], 0x3797F4) << "la première case vide";
  EXPECT_EQ(s.d->PnlClr[1]->BevelOuter(), bvLowered);
  essai_forms::Cliquer(s.d->BtnAddPerso, 5, 5);
  EXPECT_EQ(s.d->CouleursPerso()[2], kCouleurPersoVide) << "déjà là : rien";
  // Full: the last slot takes it.
  for (auto& x : c) x = static_cast<TColor>(0x010101 * (&x - c.data() + 1));
  // Sixteen distinct greys, 0x010101 to 0x101010, none of them white or the current colour: no
  // slot is empty and no duplicate stops the addition. Loading them leaves the chosen colour
  // alone, so it is still 0x3797F4 that gets added.
  s.d->SetCouleursPerso(c);
  essai_forms::Cliquer(s.d->BtnAddPerso, 5, 5);
  EXPECT_EQ(s.d->CouleursPerso()[15], 0x3797F4);
  // A click on a slot takes its colour; on an empty slot nothing.
  essai_forms::Cliquer(s.d->PnlClr[0], 5, 5);
  EXPECT_EQ(s.d->NouvelleCouleur(), 0x010101);
  EXPECT_EQ(ValeurChamp(s.d->EdR), 1);
  c.fill(kCouleurPersoVide);
  s.d->SetCouleursPerso(c);
  // An empty slot holds white; had the click taken it, the colour would no longer be the grey of
  // slot 0.
  essai_forms::Cliquer(s.d->PnlClr[3], 5, 5);
  EXPECT_EQ(s.d->NouvelleCouleur(), 0x010101);
}

namespace {

// One picker serves both captures, first at 96 PPI, then rescaled to 144, half as large again. It
// is made without an owner and deleted by hand at the end.
void CapturerSelecteur(const std::string& nom) {
  essai_controls::ApparenceCapture apparence(false);
  auto* d = new TNVPickColorDialog(nullptr);
  d->SetLeft(60);
  d->SetTop(60);
  d->SetCouleurInitiale(0x5785F0);
  TCouleursPerso c;
  c.fill(kCouleurPersoVide);
  c[0] = 0x5785F0;
  c[1] = 0xD2B111;
  d->SetCouleursPerso(c);
  d->BtnOpenPerso->Click();
  d->Show();
  Pomper();
  // EXPECT and not ASSERT: a mismatch must not return early, or the second capture, the main
  // form's reset and the delete would be skipped.
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(d), nom + "-96"));
  forms::Application()->SetMainForm(d);
  d->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(d), nom + "-144"));
  // Cleared before the delete, so the application doesn't keep a pointer to a destroyed form.
  forms::Application()->SetMainForm(nullptr);
  delete d;
}

}  // namespace

TEST(NVColorDialog, CaptureDuSelecteur) { CapturerSelecteur("choix-couleur"); }
