// The skinned standard controls: the button's automatic size and its
// groups, the progress bar's text (from Min), the panel edit's fixed
// height, and the scroll bar's begin, end and refused change driven by
// clicks on its arrows; the skinned track bar driven by the mouse and the
// keys, and its screenshots.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Builds a button owned by the form, so a test need not delete it. The caption is set last: by
// then the button has a parent and its 69 by 22 bounds, and automatic sizing has a right edge to
// hold. With `gauche` 100 that edge is 100 + 69 = 169.
TNVButton* Bouton(TForm& fiche, StringView texte, int gauche) {
  auto* b = new TNVButton(&fiche);
  b->SetParent(&fiche);
  b->SetBounds(gauche, 10, 69, 22);
  b->SetCaption(texte);
  return b;
}

// Measures the caption as the button would need it, without drawing: DT_CALCRECT makes DrawText
// write the needed size into `r`, whose width is returned. The button's font is read at the time
// of the call, so a width measured before a change of PPI no longer holds after it.
int LargeurTexteBouton(TNVButton* b) {
  TCanvas& c = ScreenScratchBitmap().Canvas();
  c.Font() = b->Font();
  TRect r{0, 0, b->Width(), b->Height()};
  c.DrawText(b->Caption(), r, DT_NOPREFIX | DT_CALCRECT);
  return r.Width();
}

// Notes the scroll bar's events in order.
struct JournalDefilement {
  std::vector<std::string> journal;
  // The answer given to the before-change event; a test sets it to false to have the next change
  // refused.
  bool accepter = true;
  void Debut(TObject*) { journal.push_back("debut"); }
  void Fin(TObject*) { journal.push_back("fin"); }
  void Changement(TObject*) { journal.push_back("changement"); }
  // The verdict goes back through the reference. It is not journaled, so the expected lists hold
  // just the start, change and end events.
  void AvantChangement(TObject*, bool& a) { a = accepter; }
};

}  // namespace

TEST(NVStdCtrls, UnBoutonNeDescendJamaisSousSaTailleMinimale) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 600, 200);
  TNVButton* ok = Bouton(fiche, u"OK", 100);
  EXPECT_EQ(ok->Width(), 69);
  EXPECT_EQ(ok->Height(), 22);
  // Right-aligned by default: the right edge stays where it was.
  EXPECT_EQ(ok->Left() + ok->Width(), 169);

  TNVButton* long_ = Bouton(fiche, u"Enregistrer les modifications", 300);
  const int texte = LargeurTexteBouton(long_);
  // Makes sure the caption really needs more than the minimum width. With a text of 39 pixels or
  // less the width could be 69 for either reason, and the next check would prove nothing.
  ASSERT_GT(texte + 30, 69);
  EXPECT_EQ(long_->Width(), texte + 30);
  // The button was placed at 300 with a width of 69, so its right edge stays at 369 and the growth
  // goes to the left.
  EXPECT_EQ(long_->Left() + long_->Width(), 369);

  // From 96 to 144 PPI the factor is 1.5. The minimum width 69 gives 103.5, kept as 103, and the
  // height 22 gives 33.
  fiche.ScaleForPPI(144);
  EXPECT_EQ(ok->Width(), 103);
  EXPECT_EQ(ok->Height(), 33);
  // The text is measured again in the scaled font. The margin of 15 on either side becomes 22.5,
  // cut to 22 before it is doubled, hence 44 in all and not 45.
  EXPECT_EQ(long_->Width(), LargeurTexteBouton(long_) + 2 * 22);

  // Without automatic sizing the size is left alone.
  TNVButton* fixe = Bouton(fiche, u"X", 10);
  // Switched off before the bounds are set: 40 by 15 lies under the minimum size, which automatic
  // sizing would restore.
  fixe->SetAutoSize(false);
  fixe->SetBounds(10, 10, 40, 15);
  fixe->SetCaption(u"Un texte bien plus long");
  EXPECT_EQ(fixe->Width(), 40);
}

TEST(NVStdCtrls, UnGroupeDeBoutonsAligneADroite) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 600, 200);
  TNVButton* ok = Bouton(fiche, u"OK", 300);
  TNVButton* annuler = Bouton(fiche, u"Annuler", 375);
  // Both buttons join group 1. They already stand 6 pixels apart (300 + 69 = 369 = 375 - 6), so
  // joining moves neither of them.
  ok->SetGroupeAlignementIndex(1);
  annuler->SetGroupeAlignementIndex(1);
  EXPECT_EQ(annuler->Left(), 375);
  EXPECT_EQ(ok->Left() + ok->Width(), 375 - 6);

  // "OK" grows: its right edge stays.
  const int droiteOk = ok->Left() + ok->Width();
  ok->SetCaption(u"D'accord, on continue ainsi");
  EXPECT_GT(ok->Width(), 69);
  EXPECT_EQ(ok->Left() + ok->Width(), droiteOk);
  EXPECT_EQ(annuler->Left(), 375);

  // "Annuler" grows: it keeps its right edge, "OK" follows 6 pixels left of it.
  annuler->SetCaption(u"Annuler et fermer la fenêtre");
  // "Annuler" started at 375 with a width of 69, so its right edge is held at 444 while its left
  // edge moves. That move is what pushes "OK" along in the next check.
  EXPECT_EQ(annuler->Left() + annuler->Width(), 375 + 69);
  EXPECT_EQ(ok->Left() + ok->Width(), annuler->Left() - 6);

  // Setting the alignment on one gives it to the others, moving nobody.
  const int gaucheOk = ok->Left(), gaucheAnnuler = annuler->Left();
  annuler->SetGroupeAlignement(taLeftJustify);
  EXPECT_EQ(ok->GroupeAlignement(), taLeftJustify);
  EXPECT_EQ(ok->Left(), gaucheOk);
  EXPECT_EQ(annuler->Left(), gaucheAnnuler);

  std::vector<TNVButton*> groupe;
  EXPECT_TRUE(annuler->ListerGroupe(groupe, true));
  // The list is asked of `annuler`, yet `ok` comes first: the order does not start from the button
  // that was asked.
  EXPECT_EQ(groupe, (std::vector<TNVButton*>{ok, annuler}));
  // A button with no parent and no group index has no group to list, and the result says so.
  TNVButton seul(nullptr);
  EXPECT_FALSE(seul.ListerGroupe(groupe, false));
}

TEST(NVStdCtrls, TexteDeLaBarreDeProgression) {
  struct Cas {
    int min, max, position;
    const char16_t* legende;
    bool pourcent;
    const char16_t* attendu;
  };
  // The percentage is counted from Min: for 50 to 150 at 100 it is (100 - 50) / (150 - 50), so
  // 50%. A caption replaces it whether or not the percentage is shown. An empty range such as 10
  // to 10 gives an empty text instead of a division by zero.
  const Cas cas[] = {
      {0, 200, 50, u"", true, u"25%"},      {50, 150, 100, u"", true, u"50%"},  {50, 150, 50, u"", true, u"0%"},
      {50, 150, 150, u"", true, u"100%"},   {0, 100, 33, u"", true, u"33%"},    {0, 200, 50, u"Copie", true, u"Copie"},
      {0, 200, 50, u"Copie", false, u"Copie"}, {0, 200, 50, u"", false, u""},   {10, 10, 10, u"", true, u""},
  };
  for (const Cas& c : cas) {
    // A new bar for each case, so that no range or caption is left over from the case before.
    TNVProgressBar barre(nullptr);
    barre.SetMax(c.max);
    barre.SetMin(c.min);
    // Set after the two bounds, so that the position is taken against the range of its own case.
    barre.SetPosition(c.position);
    barre.SetCaption(c.legende);
    barre.SetShowPerCent(c.pourcent);
    EXPECT_EQ(barre.TexteAffiche(), c.attendu) << c.min << " " << c.max << " " << c.position;
  }
  TNVProgressBar barre(nullptr);
  EXPECT_EQ(barre.Width(), 60);
  EXPECT_EQ(barre.Height(), 20);
  EXPECT_TRUE(barre.ShowPerCent());
}

TEST(NVStdCtrls, LaBarreDeProgressionEcritSonTexte) {
  // Paired with RetirerStylesNVStdCtrls at the end of the test. The current style is shared
  // through TStyleManager's static calls, so a test that changes it also resets it for those that
  // follow.
  RecenserStylesNVStdCtrls();
  // The first round paints without the theme and the second with it; `theme` in the failure
  // messages tells them apart.
  for (bool theme : {false, true}) {
    if (theme) TStyleManager::SetStyle(TStyleManager::LoadFromResource(u"THEME_NV"));
    TForm fiche(nullptr);
    fiche.SetBounds(0, 0, 300, 100);
    auto* barre = new TNVProgressBar(&fiche);
    barre->SetParent(&fiche);
    barre->SetBounds(10, 10, 200, 24);
    // At position 0 the text is "0%" and no filled part lies behind it that could change the count
    // of dark pixels.
    barre->SetPosition(0);
    fiche.Show();
    Pomper();
    // The text's dark pixels near the bar's middle, none once it is off.
    auto sombres = [&] {
      // Counts pixels with a grey level under 64 in columns 80 to 119, around the middle of a bar
      // 200 pixels wide. The outer columns are left out so that the bar's left and right borders
      // do not count as text.
      const QImage image = qt::Capture(barre);
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 80; x < 120; ++x)
          if (qGray(image.pixel(x, y)) < 64) ++n;
      return n;
    };
    EXPECT_GT(sombres(), 0) << theme;
    barre->SetShowPerCent(false);
    Pomper();
    // With no caption and no percentage the text is empty. A count of zero here also shows that
    // the pixels found before came from the text and not from the frame.
    EXPECT_EQ(sombres(), 0) << theme;
  }
  TStyleManager::Reset();
  RetirerStylesNVStdCtrls();
}

TEST(NVStdCtrls, LePanneauSaisieGardeLaHauteurDUneSaisie) {
  TForm fiche(nullptr);
  auto* panneau = new TNVPanelEdit(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetBounds(5, 5, 120, 40);
  // The height of 40 asked for is replaced by 20, while the width is taken as given.
  EXPECT_EQ(panneau->Height(), 20);
  EXPECT_EQ(panneau->Width(), 120);
  panneau->SetCaption(u"Dupont");
  const TRect r = panneau->GetTextRect();
  // The text is inset by 3 pixels at either side, so it runs from 3 to 120 - 3 = 117, and it is
  // centred in the height.
  EXPECT_EQ(r.Left, 3);
  EXPECT_EQ(r.Right, 117);
  EXPECT_EQ(r.Top, (20 - r.Height()) / 2);
  RefPtr<IControleFacadeEdition> facade;
  EXPECT_TRUE(Supports(static_cast<TComponent*>(panneau), facade));

  TForm principale(nullptr);
  principale.ScaleForPPI(144);
  // The panel's own form stays at its first density; the main form is the one at 144 PPI. The
  // height of 30, that is 20 * 1.5, therefore comes from the main form.
  forms::Application()->SetMainForm(&principale);
  // The same bounds again, so that the height is worked out anew under the new main form.
  panneau->SetBounds(5, 5, 120, 40);
  EXPECT_EQ(panneau->Height(), 30);
  // `principale` is a local, so the application must let go of it before it is destroyed.
  forms::Application()->SetMainForm(nullptr);
}

TEST(NVStdCtrls, LaBarreDeDefilementAnnonceDebutFinEtChangementRefuse) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 100);
  auto* barre = new TNVScrollBar(&fiche);
  barre->SetParent(&fiche);
  barre->SetBounds(10, 10, 300, 20);
  // The second argument is the maximum and the fourth the page. A page of 10 is below 100 and is
  // kept.
  barre->SetParamsPage(0, 100, 0, 10);
  EXPECT_EQ(barre->PageSize(), 10);
  JournalDefilement j;
  std::vector<std::string>& journal = j.journal;
  barre->OnBeginScroll = TNotifyEvent(&j, &JournalDefilement::Debut);
  barre->OnEndScroll = TNotifyEvent(&j, &JournalDefilement::Fin);
  barre->OnChange = TNotifyEvent(&j, &JournalDefilement::Changement);
  barre->OnBeforeChange = TOnBeforeChange(&j, &JournalDefilement::AvantChangement);
  fiche.Show();
  Pomper();

  // A click on the right arrow: one line step, then the end of the scroll.
  essai_forms::Cliquer(barre, 295, 10);
  EXPECT_EQ(barre->Position(), 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"debut", "changement", "fin"}));
  // The click has pressed and released the button, so the scroll must be over by now.
  EXPECT_FALSE(barre->EnDefilement());

  // A refused change: the thumb moves, OnChange does not come.
  journal.clear();
  j.accepter = false;
  essai_forms::Cliquer(barre, 295, 10);
  // Refusing holds back the notification, not the movement: the position goes from 1 to 2 and the
  // journal lacks "changement".
  EXPECT_EQ(barre->Position(), 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"debut", "fin"}));

  // A page smaller than the new maximum only.
  barre->SetParamsPage(0, 5, 2, 10);
  // A page of 10 does not fit under a maximum of 5. It becomes 0; it is not cut down to the
  // maximum.
  EXPECT_EQ(barre->PageSize(), 0);
  EXPECT_EQ(barre->Max(), 5);
}

namespace {

// Notes the skinned track bar's changes.
struct JournalGlissiere {
  std::vector<int> positions;
  // Records the position at the moment of the event. The cast relies on this handler being
  // attached to a TNVTrackBar.
  void Change(TObject* s) { positions.push_back(static_cast<TNVTrackBar*>(s)->Position()); }
};

}  // namespace

TEST(NVStdCtrls, LaGlissiereSkinneeSuitLeThemeEtLaSouris) {
  RecenserStylesNVStdCtrls();
  {
    // Checks the defaults on a bar without a parent, in a scope of its own, before the theme is
    // set. The style elements leave out seFont, which is why the themed bar further down keeps its
    // own font.
    TNVTrackBar seule(nullptr);
    EXPECT_EQ(seule.Width(), 60);
    EXPECT_EQ(seule.Height(), 20);
    EXPECT_EQ(seule.StyleElements(), (TStyleElements{seClient, seBorder}));
    EXPECT_EQ(seule.Font().Name(), u"Arial");
    EXPECT_EQ(seule.Font().Size(), 8);
    EXPECT_FALSE(seule.ParentFont());
  }
  TStyleManager::SetStyle(TStyleManager::LoadFromResource(u"THEME_NV"));
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 160);
  auto* g = new TNVTrackBar(&fiche);
  g->SetParent(&fiche);
  g->SetBounds(10, 10, 240, 40);
  g->SetMax(50);
  JournalGlissiere j;
  g->OnChange = TNotifyEvent(&j, &JournalGlissiere::Change);
  fiche.Show();
  Pomper();
  TStyleHook* hook = StyleHookOf(g);
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(hook->ClassType(), ClasseDe<TTrackBarStyleHook>());
  EXPECT_TRUE(StylePaints(g, seClient));
  EXPECT_FALSE(StylePaints(g, seFont)) << "la police reste la sienne";

  // At 144 PPI: 12 px of margin each side and a 17 px thumb (16.5 rounded).
  forms::Application()->SetMainForm(&fiche);
  fiche.ScaleForPPI(144);
  Pomper();
  ASSERT_EQ(g->CurrentPPI(), 144);
  EXPECT_EQ(g->Width(), 360);
  EXPECT_EQ(g->ThumbRect().Width(), 17);
  // A position's point is the middle of the thumb: the 12 pixel margin plus half of 17, rounded
  // down to 8. At the maximum the thumb stops against the right margin, at 360 - 12 - 17 + 8 =
  // 339.
  EXPECT_EQ(g->PointFromPosition(0), 12 + 8);
  EXPECT_EQ(g->PointFromPosition(50), 360 - 12 - 17 + 8);
  const TRect pouce = g->ThumbRect();
  const int y = pouce.Top + pouce.Height() / 2;
  // The thumb is taken 8 pixels from its left, the offset PointFromPosition also uses, so dropping
  // it on the point of 20 gives exactly 20.
  essai_forms::Glisser(g, pouce.Left + 8, y, g->PointFromPosition(20), y, 5);
  EXPECT_EQ(g->Position(), 20);
  ASSERT_FALSE(j.positions.empty());
  EXPECT_EQ(j.positions.back(), 20);
  EXPECT_TRUE(g->Focused());
  essai_forms::Touche(Qt::Key_PageDown);
  // A page is 2 here, so the key takes the position from 20 to 22.
  EXPECT_EQ(g->Position(), 22);
  essai_forms::Touche(Qt::Key_End);
  EXPECT_EQ(g->Position(), 50);
  // x = 20 is the point of position 0 while the thumb stands at 50. The click does not jump there
  // but goes one page back, to 48.
  essai_forms::Cliquer(g, 20, y);
  EXPECT_EQ(g->Position(), 48) << "une page vers le clic";
  // The wheel: a line per notch, towards Max when turned towards the user.
  j.positions.clear();
  essai_forms::Molette(g, 20, y, -2 * WHEEL_DELTA);
  EXPECT_EQ(g->Position(), 50);
  essai_forms::Molette(g, 20, y, WHEEL_DELTA);
  EXPECT_EQ(g->Position(), 49);
  // The two notches sent together gave a single change, from 48 straight to 50; the notch back
  // gave the second.
  EXPECT_EQ(j.positions, (std::vector<int>{50, 49}));
  forms::Application()->SetMainForm(nullptr);
  TStyleManager::Reset();
  RetirerStylesNVStdCtrls();
}

TEST(NVStdCtrls, CaptureDesGlissieres) {
  RecenserStylesNVStdCtrls();
  TStyleManager::SetStyle(TStyleManager::LoadFromResource(u"THEME_NV"));
  // Created on the heap so that it can be deleted before the theme is reset. The bars belong to it
  // and go with it.
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 300, 140);
  auto* horizontale = new TNVTrackBar(fiche);
  horizontale->SetParent(fiche);
  horizontale->SetBounds(10, 10, 220, 36);
  horizontale->SetMax(100);
  horizontale->SetFrequency(10);
  horizontale->SetPosition(30);
  auto* deuxCotes = new TNVTrackBar(fiche);
  deuxCotes->SetParent(fiche);
  deuxCotes->SetBounds(10, 56, 220, 44);
  deuxCotes->SetTickMarks(tmBoth);
  deuxCotes->SetPosition(10);
  auto* verticale = new TNVTrackBar(fiche);
  verticale->SetParent(fiche);
  verticale->SetBounds(240, 10, 36, 100);
  verticale->SetOrientation(trVertical);
  // Given a second time because a change of orientation may alter the width and height; the bar
  // must be 36 by 100 in the screenshot.
  verticale->SetBounds(240, 10, 36, 100);
  verticale->SetTickMarks(tmTopLeft);
  verticale->SetMax(4);
  verticale->SetPosition(1);
  fiche->Show();
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "glissieres-96"));
  // Set before scaling, as the skinned controls may take their density from the main form.
  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  // 220 * 1.5 = 330: shows that the scaling took place before the second image is compared.
  EXPECT_EQ(horizontale->Width(), 330);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "glissieres-144"));
  // Cleared before the form is deleted, or the application would keep a pointer to it.
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
  TStyleManager::Reset();
  RetirerStylesNVStdCtrls();
}

TEST(NVStdCtrls, CaptureDesGlissieresSelectionEtGraduationsManuelles) {
  RecenserStylesNVStdCtrls();
  TStyleManager::SetStyle(TStyleManager::LoadFromResource(u"THEME_NV"));
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 300, 140);
  // A selection from 20 to 65 with ticks on both sides, every 10.
  auto* selection = new TNVTrackBar(fiche);
  selection->SetParent(fiche);
  selection->SetBounds(10, 10, 220, 44);
  selection->SetMax(100);
  selection->SetFrequency(10);
  selection->SetTickMarks(tmBoth);
  // The selection is set once the maximum is 100, so that both 20 and 65 lie within the range.
  selection->SetSelStart(20);
  selection->SetSelEnd(65);
  selection->SetPosition(40);
  // Manual ticks at 3 and 7 besides the ends, the selection from 2 to 8.
  auto* manuelle = new TNVTrackBar(fiche);
  manuelle->SetParent(fiche);
  manuelle->SetBounds(10, 64, 220, 36);
  manuelle->SetTickStyle(tsManual);
  manuelle->SetTick(3);
  manuelle->SetTick(7);
  manuelle->SetSelStart(2);
  manuelle->SetSelEnd(8);
  manuelle->SetPosition(5);
  // Vertical, marks at the left, manual ticks and a selection.
  auto* verticale = new TNVTrackBar(fiche);
  verticale->SetParent(fiche);
  // Here the orientation comes before the bounds, so setting them once is enough.
  verticale->SetOrientation(trVertical);
  verticale->SetBounds(240, 10, 36, 100);
  verticale->SetTickMarks(tmTopLeft);
  verticale->SetTickStyle(tsManual);
  // The range is set before the ticks, so that 5 and 15 lie inside it.
  verticale->SetMax(20);
  verticale->SetTick(5);
  verticale->SetTick(15);
  verticale->SetSelStart(5);
  verticale->SetSelEnd(15);
  verticale->SetPosition(10);
  fiche->Show();
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "glissieres-selection-96"));
  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(selection->Width(), 330);
  // Ticks are positions and not pixels, so the factor of 1.5 must leave them alone. The list holds
  // the two that were added, not the ends of the range.
  EXPECT_EQ(manuelle->Ticks(), (std::vector<int>{3, 7})) << "les graduations restent au changement d'échelle";
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "glissieres-selection-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
  TStyleManager::Reset();
  RetirerStylesNVStdCtrls();
}
