// The skinned combo box (the drop-down list's width opened by a click, the
// placeholder and the hints of cut texts, the selection by text, the height
// at both densities), the page control's tabs, the scroll box's bars, wheel
// and resize notification, and the tool bar's button colours.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include "controls/lists/NVComCtrls.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::GlisserDansFenetre;
using essai_forms::Pomper;

namespace {

struct FicheCombo {
  TForm fiche{nullptr};
  TNVComboBox* combo;
  FicheCombo() {
    fiche.SetBounds(50, 50, 400, 300);
    combo = new TNVComboBox(&fiche);
    combo->SetParent(&fiche);
    combo->SetBounds(10, 10, 120, 20);
    fiche.Show();
    Pomper();
  }
  int LargeurTexte(StringView s) {
    TCanvas m;
    m.Font() = combo->Font();
    return m.TextWidth(s);
  }
  // Opened by a click on its arrow, then closed by Escape.
  void OuvrirEtFermer() {
    essai_forms::Cliquer(combo, combo->Width() - 5, combo->Height() / 2);
    ASSERT_TRUE(combo->DroppedDown());
    essai_forms::Touche(Qt::Key_Escape);
    Pomper();
  }
  String IndicationMontree() {
    THintInfo info;
    info.HintControl = combo;
    info.HintStr = combo->Hint();
    combo->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  }
};

struct LargeurFixe {
  int CalculerLargeur(TWinControl*, TCanvas*, int index) { return 100 + 50 * index; }
};

}  // namespace

TEST(NVComCtrls, LeComboASesValeursParDefaut) {
  FicheCombo f;
  TNVComboBox* c = f.combo;
  EXPECT_EQ(c->Style(), csDropDownList);
  EXPECT_EQ(c->DropDownCount(), 30);
  EXPECT_TRUE(c->ShowHint());
  EXPECT_EQ(c->Height(), 20);
  EXPECT_TRUE(c->Font().Style().Contains(fsBold));
  EXPECT_EQ(c->Font().Size(), 8);
  EXPECT_EQ(c->Font().Name(), u"Arial");
  TNVComboBox seul(nullptr);
  EXPECT_EQ(seul.Width(), 60);
  EXPECT_EQ(seul.Height(), 20);
  // At 144 pixels per inch the box is 30 high.
  f.fiche.ScaleForPPI(144);
  EXPECT_EQ(c->Height(), 30);
}

TEST(NVComCtrls, LaListeDeroulanteEstAussiLargeQueLElementLePlusLarge) {
  FicheCombo f;
  TNVComboBox* c = f.combo;
  const int barre = GetSystemMetrics(SM_CXVSCROLL, 96);
  for (const char16_t* s : {u"Lundi", u"Mardi"}) c->Items().Add(s);
  // Narrow items: the list keeps the box's width.
  f.OuvrirEtFermer();
  EXPECT_EQ(c->Perform(CB_GETDROPPEDWIDTH), 120);
  EXPECT_FALSE(c->LargeurListeARecalculer());

  // A long item: the next opening gives the widest item + the scroll bar + 10.
  const String long_ = u"Le premier lundi de chaque mois, sauf en août";
  c->Items().Add(long_);
  EXPECT_TRUE(c->LargeurListeARecalculer());
  f.OuvrirEtFermer();
  EXPECT_EQ(c->GetMaxItemWidth(), f.LargeurTexte(long_) + barre + 10);
  EXPECT_EQ(c->Perform(CB_GETDROPPEDWIDTH), f.LargeurTexte(long_) + barre + 10);
  EXPECT_GE(c->ComboBox()->view()->width(), f.LargeurTexte(long_) + barre + 10);
  // The closed box keeps its own width.
  EXPECT_EQ(c->Width(), 120);

  // The widths an owner gives.
  LargeurFixe l;
  c->OnCalcItemWidth = TNVCalcItemWidth(&l, &LargeurFixe::CalculerLargeur);
  EXPECT_EQ(c->GetMaxItemWidth(), 200 + barre + 10);
  // Without items: the width of Text.
  c->OnCalcItemWidth = TNVCalcItemWidth();
  c->Items().Clear();
  EXPECT_EQ(c->GetMaxItemWidth(), barre + 10);
}

TEST(NVComCtrls, LeTexteParDefautEtLesIndicationsDesTextesCoupes) {
  FicheCombo f;
  TNVComboBox* c = f.combo;
  c->Items().Add(u"Court");
  c->Items().Add(u"Un texte bien trop long pour tenir dans la boîte fermée");
  c->SetDefaultText(u"Choisissez une valeur dans la liste, celle qui convient");
  EXPECT_TRUE(c->PlaceholderVisible());
  qt::Capture(c);
  // The placeholder is cut: it becomes the hint.
  EXPECT_EQ(f.IndicationMontree(), c->DefaultText());

  c->SetItemIndex(0);
  EXPECT_FALSE(c->PlaceholderVisible());
  qt::Capture(c);
  c->SetHint(u"Aide");
  EXPECT_EQ(f.IndicationMontree(), u"Aide");

  c->SetItemIndex(1);
  qt::Capture(c);
  EXPECT_EQ(f.IndicationMontree(), c->Items()[1] + u"\r\nAide");
  c->SetHint(u"");
  EXPECT_EQ(f.IndicationMontree(), c->Items()[1]);
}

TEST(NVComCtrls, ChoisirUnElementParSonTexte) {
  FicheCombo f;
  TNVComboBox* c = f.combo;
  for (const char16_t* s : {u"Lundi", u"Mardi", u"Mercredi"}) c->Items().Add(s);
  EXPECT_EQ(c->SelectItemByText(u"Mardi"), 1);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->SelectItemByText(u"Dimanche"), -1);
  EXPECT_EQ(c->ItemIndex(), 1);
  c->PrendreFocus();
  EXPECT_TRUE(c->Focused());
  // The user's choice with the keyboard.
  essai_forms::Touche(Qt::Key_Down);
  EXPECT_EQ(c->ItemIndex(), 2);
}

TEST(NVComCtrls, LesOngletsOnt20PixelsAEchelle) {
  TForm fiche(nullptr);
  auto* pages = new TNVPageControl(&fiche);
  pages->SetParent(&fiche);
  fiche.Show();
  Pomper();
  EXPECT_EQ(pages->TabHeight(), 20);
  fiche.ScaleForPPI(144);
  EXPECT_EQ(pages->HauteurOnglets(), 30);
  EXPECT_EQ(pages->TabHeight(), 30);
}

TEST(NVComCtrls, LaBoiteDefilanteMontreSesBarresSelonSaTaille) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 500, 400);
  auto* boite = new TNVScrollBox(&fiche);
  boite->SetParent(&fiche);
  boite->SetBounds(0, 0, 200, 150);
  EXPECT_TRUE(boite->AutoScroll());
  EXPECT_EQ(boite->Color(), CouleurFondControle());
  auto* contenu = new TPanel(&fiche);
  contenu->SetParent(boite);
  // Exactly as wide as the box: no horizontal bar.
  contenu->SetBounds(0, 0, 200, 100);
  fiche.Show();
  Pomper();
  EXPECT_FALSE(boite->HorzScrollBar().Visible());
  EXPECT_FALSE(boite->VertScrollBar().Visible());
  contenu->SetBounds(0, 0, 260, 400);
  Pomper();
  EXPECT_TRUE(boite->HorzScrollBar().Visible());
  EXPECT_TRUE(boite->VertScrollBar().Visible());

  // The wheel scrolls by 120 (synthetic wheel input).
  essai_forms::Molette(boite, 50, 50, -120);
  EXPECT_EQ(boite->VertScrollBar().Position(), 120);
  essai_forms::Molette(boite, 50, 50, 120);
  EXPECT_EQ(boite->VertScrollBar().Position(), 0);
  boite->DefilementMolette = false;
  essai_forms::Molette(boite, 50, 50, -120);
  EXPECT_EQ(boite->VertScrollBar().Position(), 0);
}

namespace {
// Answers its own position when the thumb is released.
struct ReponseDefilement {
  int recue = -1, reponse = 40;
  void Defilement(TObject*, TScrollCode code, int& position) {
    if (code != scPosition) return;
    recue = position;
    position = reponse;
  }
};
}  // namespace

// A content within 16 bits of position, and one beyond, where the message
// cannot carry the thumb's position.
class PouceLache : public ::testing::TestWithParam<int> {};

TEST_P(PouceLache, LaPositionRendueParOnVScrollDecide) {
  const int hauteurContenu = GetParam();
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 500, 400);
  auto* boite = new TNVScrollBox(&fiche);
  boite->SetParent(&fiche);
  boite->SetBounds(0, 0, 200, 150);
  auto* contenu = new TPanel(&fiche);
  contenu->SetParent(boite);
  contenu->SetBounds(0, 0, 150, hauteurContenu);
  ReponseDefilement r;
  boite->OnVScroll = TScrollEvent(&r, &ReponseDefilement::Defilement);
  fiche.Show();
  Pomper();
  ASSERT_TRUE(boite->VertScrollBar().Visible());
  ASSERT_EQ(boite->VertScrollBar().Range(), hauteurContenu);
  QScrollBar* q = nullptr;
  for (QScrollBar* b : qt::WidgetOf(boite)->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Vertical && b->isVisible()) q = b;
  ASSERT_NE(q, nullptr);

  // The thumb dragged down with the mouse, then released.
  QStyleOptionSlider opt;
  opt.initFrom(q);
  opt.subControls = QStyle::SC_All;
  opt.orientation = q->orientation();
  opt.minimum = q->minimum();
  opt.maximum = q->maximum();
  opt.sliderPosition = q->sliderPosition();
  opt.sliderValue = q->value();
  opt.singleStep = q->singleStep();
  opt.pageStep = q->pageStep();
  const QRect pouce = q->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, q);
  ASSERT_TRUE(pouce.isValid());
  QWindow* fenetre = q->window()->windowHandle();
  const QPoint a = q->mapTo(q->window(), pouce.center());
  const QPoint b = a + QPoint(0, 40);
  GlisserDansFenetre(fenetre, a, b);
  // The handler saw where the thumb was let go, whole (40 pixels of a track
  // of about a hundred: some two fifths of the range), and its answer is
  // the position.
  EXPECT_GT(r.recue, hauteurContenu / 5) << hauteurContenu;
  EXPECT_LT(r.recue, hauteurContenu / 2) << hauteurContenu;
  EXPECT_EQ(boite->VertScrollBar().Position(), 40);
  EXPECT_EQ(contenu->Top(), -40);
  EXPECT_EQ(q->value(), 40);
}

INSTANTIATE_TEST_SUITE_P(NVComCtrls, PouceLache, ::testing::Values(600, 200000));

namespace {
struct CompteurRedim {
  int n = 0;
  void Apres(TObject*) { ++n; }
};
}  // namespace

TEST(NVComCtrls, DixRedimensionnementsNeNotifientQuUneFois) {
  TForm fiche(nullptr);
  auto* boite = new TNVScrollBox(&fiche);
  boite->SetParent(&fiche);
  fiche.Show();
  Pomper();
  CompteurRedim compteur;
  boite->OnPostResize = TNotifyEvent(&compteur, &CompteurRedim::Apres);
  ASSERT_TRUE(boite->HandleAllocated());
  for (int i = 0; i < 10; ++i) boite->SetBounds(0, 0, 100 + i, 100);
  Pomper();
  EXPECT_EQ(compteur.n, 0);
  essai_forms::Avancer(20);
  EXPECT_EQ(compteur.n, 1);
  essai_forms::Avancer(20);
  EXPECT_EQ(compteur.n, 1);
}

TEST(NVComCtrls, LesBoutonsDeLaBarrePrennentLesCouleursDuJeu) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 100);
  auto* barre = new TNVToolBar(&fiche);
  barre->SetParent(&fiche);
  barre->SetShowCaptions(true);
  barre->SetCouleurFond(0x00FFEEDD);
  EXPECT_EQ(barre->Color(), static_cast<TColor>(0x00FFEEDD));
  EXPECT_EQ(barre->JeuCouleurs().CouleurClaire, 0xE2E2E2);
  EXPECT_EQ(barre->JeuCouleurs().CouleurFoncee, 0x776E6B);
  auto* bouton = new TNVToolButton(&fiche);
  bouton->SetParent(barre);
  bouton->SetCaption(u"Fichier");
  fiche.Show();
  Pomper();
  const QImage repos = qt::Capture(&fiche);
  // At rest: the background colour; hot or pressed: the set's dark colour.
  const TColor fond = barre->CouleurFondBoutons();
  const QRgb attendu = qRgb(GetRValue(fond), GetGValue(fond), GetBValue(fond));
  EXPECT_EQ(repos.pixel(barre->Left() + bouton->Left() + 1, barre->Top() + bouton->Top() + 1), attendu);
  TBitmap bmp(bouton->Width(), bouton->Height());
  barre->DessinerBouton(bouton, bmp.Canvas(), true, false);
  EXPECT_EQ(bmp.Canvas().Pixel(1, 1), static_cast<TColor>(0x776E6B));
  barre->DessinerBouton(bouton, bmp.Canvas(), false, true);
  EXPECT_EQ(bmp.Canvas().Pixel(1, 1), static_cast<TColor>(0x776E6B));
}

TEST(NVComCtrls, LesBoutonsAuReposPrennentLaCouleurEtLaPoliceDeLaBarre) {
  // A screen that sets the bar's colour and its font colour sees both on the
  // buttons at rest; a bar left as built keeps black text.
  const struct {
    const char* Nom;
    TColor Fond;
    TColor Police;  // clNone: the font left as built
    TColor TexteAttendu;
  } cas[] = {
      {"grey bar, white text", static_cast<TColor>(0x00505050), clWhite, clWhite},
      {"light bar, blue text", static_cast<TColor>(0x00F0E0D0), static_cast<TColor>(0x00A00000),
       static_cast<TColor>(0x00A00000)},
      {"font left as built", static_cast<TColor>(0x00F0E0D0), clNone, clBlack},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TForm fiche(nullptr);
    fiche.SetBounds(0, 0, 400, 100);
    auto* barre = new TNVToolBar(&fiche);
    barre->SetParent(&fiche);
    barre->SetShowCaptions(true);
    auto* bouton = new TNVToolButton(&fiche);
    bouton->SetParent(barre);
    bouton->SetCaption(u"Fichier");
    fiche.Show();
    Pomper();
    // Set after the bar is shown, as the main screen does when it activates.
    barre->SetCouleurFond(c.Fond);
    if (c.Police != clNone) barre->Font().SetColor(c.Police);
    barre->Invalidate();
    Pomper();
    EXPECT_EQ(barre->CouleurFondBoutons(), c.Fond);
    const QImage image = qt::Capture(&fiche);
    const QRgb fond = qRgb(GetRValue(c.Fond), GetGValue(c.Fond), GetBValue(c.Fond));
    const QRgb texte = qRgb(GetRValue(c.TexteAttendu), GetGValue(c.TexteAttendu), GetBValue(c.TexteAttendu));
    const int x0 = barre->Left() + bouton->Left(), y0 = barre->Top() + bouton->Top();
    EXPECT_EQ(image.pixel(x0 + 1, y0 + 1), fond) << "the button at rest is filled in the bar's colour";
    int pixelsTexte = 0, pixelsNoirs = 0;
    for (int y = y0; y < y0 + bouton->Height(); ++y)
      for (int x = x0; x < x0 + bouton->Width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (p == texte) ++pixelsTexte;
        if (p == qRgb(0, 0, 0) && texte != qRgb(0, 0, 0)) ++pixelsNoirs;
      }
    EXPECT_GT(pixelsTexte, 4) << "the caption in the text colour";
    EXPECT_EQ(pixelsNoirs, 0) << "no black caption on the bar";
  }
}
