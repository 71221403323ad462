// The skinned edits: the standard height at each density, the read-only
// background, the tips a refused key or a cut paste shows (typed and pasted
// through the form library), Enter through OnModalResult, the info button
// (its strip, press and release), the password eye, the masked edit's
// validation event, and screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <vector>

#include "controls/edits/NVComCtrls.h"
#include "controls/hints/NVInfoTypeWindow.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/edits/JournalSaisies.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct FicheSaisies {
  TForm* fiche = new TForm(nullptr);
  FicheSaisies() {
    fiche->SetBounds(100, 100, 320, 160);
    fiche->Show();
    Pomper();
  }
  ~FicheSaisies() { delete fiche; }
  template <class T>
  T* Ajouter(int x, int y, int largeur = 120) {
    auto* s = new T(fiche);
    s->SetParent(fiche);
    s->SetBounds(x, y, largeur, 40);
    return s;
  }
  // Qt's offscreen platform activates every window it shows, the tip's
  // too (a real window system leaves it inactive): the keys come back to the form.
  void RendreLeClavier() {
    qt::WindowOf(fiche)->requestActivate();
    Pomper();
  }
  void Focaliser(TWinControl* c) {
    fiche->SetActiveControl(c);
    Pomper();
  }
};

}  // namespace

TEST(NVComCtrls, HauteurStandardAChaqueDensite) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  auto* m = f.Ajouter<TNVEditMask>(10, 40);
  EXPECT_EQ(e->Height(), 20);
  EXPECT_EQ(m->Height(), 20);
  e->SetBounds(10, 10, 100, 57);
  EXPECT_EQ(e->Height(), 20);
  const int hauteurPolice = e->Font().Height();
  EXPECT_TRUE(e->Font().Style().Contains(fsBold));
  EXPECT_EQ(e->Font().Name(), u"Arial");
  forms::Application()->SetMainForm(f.fiche);
  f.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(e->Height(), 30);
  EXPECT_EQ(m->Height(), 30);
  // The font follows the density.
  EXPECT_EQ(e->Font().Height(), MulDiv(hauteurPolice, 144, 96));
  forms::Application()->SetMainForm(nullptr);
}

TEST(NVComCtrls, LectureSeuleChangeLeFondAussitot) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  EXPECT_EQ(e->Color(), CouleurFondSaisie(false));
  e->SetReadOnly(true);
  EXPECT_EQ(e->Color(), CouleurFondSaisie(true));
  EXPECT_NE(CouleurFondSaisie(true), CouleurFondSaisie(false));
  e->SetReadOnly(false);
  EXPECT_EQ(e->Color(), CouleurFondSaisie(false));
}

TEST(NVComCtrls, UnChampEnLectureSeuleExpliqueLaToucheRefusee) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  e->SetText(u"fixe");
  e->SetReadOnly(true);
  f.Focaliser(e);
  // Keys that move or leave show nothing.
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_FALSE(e->InfoTipShown());
  essai_forms::Touche(Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(e->InfoTipShown());
  essai_forms::Taper(u"a");
  EXPECT_EQ(e->Text(), u"fixe");
  ASSERT_TRUE(e->InfoTipShown());
  EXPECT_EQ(e->InfoTipText(), u"Ce champ ne peut pas être modifié");
  // Under the field's right end, at its top.
  const TRect tip = e->InfoTip()->BoundsRect();
  EXPECT_GE(tip.Left, e->ClientOrigin().X + e->Width());
  // It closes by itself after five seconds.
  // The timer counts its ticks of 100 ms.
  for (int i = 0; i < 48; ++i) essai_forms::Avancer(100);
  EXPECT_TRUE(e->InfoTipShown());
  for (int i = 0; i < 4; ++i) essai_forms::Avancer(100);
  EXPECT_FALSE(e->InfoTipShown());
  EXPECT_FALSE(e->InfoTip()->Active());
}

TEST(NVComCtrls, UnCollageCoupeParLaLongueurMaximaleLeDit) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  e->SetMaxLength(10);
  e->SetText(u"abcdefgh");
  f.Focaliser(e);
  e->SetSelStart(8);
  Clipboard()->SetAsText(u"12345");
  essai_forms::Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(e->Text(), u"abcdefgh12");
  ASSERT_TRUE(e->InfoTipShown());
  EXPECT_EQ(e->InfoTipText(), u"Le nombre de caractères étant limité, seuls les 10 premiers ont été pris en compte");
  // A paste that fits says nothing and hides the tip.
  e->SelectAll();
  EXPECT_EQ(e->SelLength(), 10);
  EXPECT_TRUE(e->Focused());
  f.RendreLeClavier();
  Clipboard()->SetAsText(u"123");
  essai_forms::Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(e->Text(), u"123");
  EXPECT_FALSE(e->InfoTipShown());
}

TEST(NVComCtrls, EntreePasseParOnModalResult) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  auto* defaut = new TButton(f.fiche);
  defaut->SetParent(f.fiche);
  defaut->SetBounds(10, 60, 80, 24);
  defaut->SetDefault(true);
  essai_saisies::Journal j;
  defaut->OnClick = TNotifyEvent(&j, &essai_saisies::Journal::Clic);
  e->OnExit = TNotifyEvent(&j, &essai_saisies::Journal::Sortie);
  e->OnModalResult = TModalResultProc(&j, &essai_saisies::Journal::ModalResult);
  j.reponseModale = mrNone;
  f.Focaliser(e);
  // mrNone: the default button does not act.
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_EQ(j.evenements, (std::vector<std::string>{"modal-ok"}));
  EXPECT_EQ(j.emetteurs[0], e);
  // mrOk: OnExit, then the default button.
  j.reponseModale = mrOk;
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_EQ(j.evenements, (std::vector<std::string>{"modal-ok", "modal-ok", "sortie", "clic"}));
}

TEST(NVComCtrls, LeBoutonInfoPrendSaBandeEtSAppuie) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  const int largeurClient = e->ClientWidth();
  EXPECT_FALSE(e->HasInfo());
  e->SetInfoText(String(1, u'\uF05A'), clNone);
  EXPECT_TRUE(e->HasInfo());
  EXPECT_LT(e->ClientWidth(), largeurClient);
  const TRect bouton = e->ButtonRect();
  EXPECT_EQ(bouton.Right, e->Width() - 2);
  EXPECT_EQ(bouton.Left, e->ClientWidth() + 2);
  essai_saisies::Journal j;
  e->OnButtonDown = TNotifyEvent(&j, &essai_saisies::Journal::BoutonBas);
  e->OnButtonUp = TNotifyEvent(&j, &essai_saisies::Journal::BoutonHaut);
  // The press on the strip, then its release.
  essai_forms::Cliquer(e, e->Width() - 5, e->Height() / 2 - 2);
  Pomper();
  EXPECT_EQ(j.evenements, (std::vector<std::string>{"bas", "haut"}));
  EXPECT_TRUE(e->Focused());
  e->ClearInfo();
  EXPECT_FALSE(e->HasInfo());
  EXPECT_EQ(e->ClientWidth(), largeurClient);
}

TEST(NVComCtrls, LOeilDuMotDePasseNApparaitQuAvecTexteEtFocus) {
  FicheSaisies f;
  auto* p = f.Ajouter<TNVEditPassword>(10, 10);
  auto* autre = f.Ajouter<TNVEdit>(10, 50);
  EXPECT_EQ(p->PasswordChar(), u'*');
  EXPECT_TRUE(p->HasInfo());
  EXPECT_FALSE(p->ButtonVisible());
  f.Focaliser(p);
  EXPECT_FALSE(p->ButtonVisible());
  essai_forms::Taper(u"secret");
  EXPECT_TRUE(p->ButtonVisible());
  p->DoButtonDown();
  EXPECT_EQ(p->PasswordChar(), 0);
  EXPECT_EQ(p->SelStart(), 6);
  p->DoButtonUp();
  EXPECT_EQ(p->PasswordChar(), u'*');
  f.Focaliser(autre);
  EXPECT_FALSE(p->ButtonVisible());
  // Mode 1: the cross clears the text.
  f.Focaliser(p);
  p->SetModeBouton(1);
  p->DoButtonUp();
  EXPECT_EQ(p->Text(), u"");
}

TEST(NVComCtrls, LaValidationDuMasqueSuitOnValidation) {
  FicheSaisies f;
  auto* m = f.Ajouter<TNVEditMask>(10, 10);
  m->SetEditMask(u"00/00;1;_");
  essai_saisies::Journal j;
  m->OnValidation = TValidationProc(&j, &essai_saisies::Journal::Validation);
  EXPECT_THROW(m->ValidateEdit(), EDBEditError);
  j.validationTraitee = true;
  EXPECT_NO_THROW(m->ValidateEdit());
  // The handler starts from "not handled" each time.
  EXPECT_EQ(j.evenements, (std::vector<std::string>{"validation", "validation"}));
}

TEST(NVComCtrls, CaptureDesSaisies) {
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  RecenserStylesNVComCtrls();
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 260, 146);
  fiche->SetColor(clWhite);
  auto ajouter = [&](TWinControl* c, int y) {
    c->SetParent(fiche);
    c->SetBounds(10, y, 200, 20);
  };
  auto* simple = new TNVEdit(fiche);
  ajouter(simple, 10);
  simple->SetText(u"Texte saisi");
  auto* lecture = new TNVEdit(fiche);
  ajouter(lecture, 36);
  lecture->SetText(u"Lecture seule");
  lecture->SetReadOnly(true);
  auto* info = new TNVEdit(fiche);
  ajouter(info, 62);
  info->SetText(u"Avec bouton");
  info->SetInfoText(String(1, u'\uF05A'), clNone);
  auto* masque = new TNVEditMask(fiche);
  ajouter(masque, 88);
  masque->SetEditMask(u"00/00/0000;1;_");
  masque->SetText(u"15/12/2026");
  auto* indicatif = new TNVEdit(fiche);
  ajouter(indicatif, 114);
  indicatif->SetTexteIndicatif(u"Rechercher un serveur");
  fiche->Show();
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "saisies-96"));
  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(simple->Height(), 30);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "saisies-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
  RetirerStylesNVComCtrls();
}

TEST(NVComCtrls, UnTripleClicSelectionneToutLeTexte) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10, 200);
  e->SetText(u"trois mots ici");
  f.Focaliser(e);
  essai_forms::DoubleCliquer(e, 10, 8);
  EXPECT_LT(e->SelLength(), 14);
  essai_forms::Cliquer(e, 10, 8);
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelLength(), 14);
}

TEST(NVComCtrls, LAspectLibelleUneSeuleFois) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  e->AfficherCommeLibelle();
  EXPECT_TRUE(e->ReadOnly());
  EXPECT_EQ(e->BorderStyle(), bsNone);
  EXPECT_EQ(e->Color(), CouleurFondPanneau());
  EXPECT_FALSE(e->StyleElements().Contains(seClient));
  EXPECT_EQ(e->Top(), 13);
  e->AfficherCommeLibelle();
  EXPECT_EQ(e->Top(), 13);
}

TEST(NVComCtrls, SansBordureLaBulleSuitLeTexte) {
  FicheSaisies f;
  auto* bordure = f.Ajouter<TNVEdit>(10, 10, 200);
  auto* sans = f.Ajouter<TNVEdit>(10, 50, 200);
  sans->SetBorderStyle(bsNone);
  for (TNVEdit* e : {bordure, sans}) {
    e->SetText(u"abc");
    e->SetReadOnly(true);
    f.Focaliser(e);
    essai_forms::Taper(u"x");
    f.RendreLeClavier();
    ASSERT_TRUE(e->InfoTipShown());
  }
  // With a border: past the right edge; without: right after the text.
  const TSize texte = TextExtentAtPPI(&sans->Font(), u"abc", 96);
  EXPECT_GE(bordure->InfoTip()->Left(), bordure->ClientOrigin().X + bordure->Width());
  EXPECT_EQ(sans->InfoTip()->Left(), sans->ClientOrigin().X + texte.cx + texte.cy);
}

TEST(NVComCtrls, LeTexteIndicatifSAfficheQuandLeChampEstVide) {
  FicheSaisies f;
  auto* e = f.Ajouter<TNVEdit>(10, 10);
  e->SetTexteIndicatif(u"Rechercher");
  EXPECT_EQ(e->TexteIndicatif(), u"Rechercher");
  EXPECT_EQ(e->TextHint(), u"Rechercher");
  // Grey italics while empty; the field's bold font once something is typed.
  ASSERT_NE(e->LineEdit(), nullptr);
  EXPECT_TRUE(e->LineEdit()->font().italic());
  EXPECT_FALSE(e->LineEdit()->font().bold());
  f.Focaliser(e);
  essai_forms::Taper(u"a");
  EXPECT_FALSE(e->LineEdit()->font().italic());
  EXPECT_TRUE(e->LineEdit()->font().bold());
  essai_forms::Touche(Qt::Key_Backspace);
  EXPECT_TRUE(e->LineEdit()->font().italic());
}

// The prompt is written by the field itself where its text goes: the first
// letter typed takes the place of the prompt's, at the field's own density,
// and both are centred in the field's height.
TEST(NVComCtrls, LeTexteIndicatifEstALaPlaceDuTexteTape) {
  // The ink of the field's text part, in field coordinates.
  const auto encre = [](TNVEdit* e) {
    const QImage image = qt::Capture(e).convertToFormat(QImage::Format_RGB32);
    const QRgb fond = image.pixel(image.width() - 3, image.height() / 2);
    TRect r{image.width(), image.height(), -1, -1};
    for (int y = 2; y < image.height() - 2; ++y)
      for (int x = 2; x < image.width() - 3; ++x) {
        const QRgb p = image.pixel(x, y);
        if (std::abs(qRed(p) - qRed(fond)) + std::abs(qGreen(p) - qGreen(fond)) + std::abs(qBlue(p) - qBlue(fond)) < 120)
          continue;
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
    return r;
  };
  FicheSaisies f;
  auto* indicatif = f.Ajouter<TNVEdit>(10, 10);
  indicatif->SetTexteIndicatif(u"HIH");
  auto* tape = f.Ajouter<TNVEdit>(10, 50);
  tape->SetText(u"HIH");
  Pomper();
  // The rows of the capitals' ink in the field, at each density: the same
  // for the prompt and the text, as far from the field's top as from its
  // bottom (a prompt at a fixed 1 pixel below the client's top would stand
  // higher than the text, by 1 pixel at 96 PPI and by more at 144).
  struct Cas {
    int ppi, haut, bas;
  };
  const Cas cas[] = {{96, 6, 14}, {144, 9, 21}};
  forms::Application()->SetMainForm(f.fiche);
  for (const Cas& c : cas) {
    if (c.ppi != f.fiche->CurrentPPI()) {
      f.fiche->ScaleForPPI(c.ppi);
      Pomper();
    }
    const TRect a = encre(indicatif), b = encre(tape);
    ASSERT_LT(a.Left, a.Right) << c.ppi;
    ASSERT_LT(b.Left, b.Right) << c.ppi;
    EXPECT_NEAR(a.Left, b.Left, 1) << c.ppi;
    EXPECT_EQ(a.Top, c.haut) << c.ppi;
    EXPECT_EQ(a.Bottom, c.bas) << c.ppi;
    EXPECT_EQ(b.Top, c.haut) << c.ppi;
    EXPECT_EQ(b.Bottom, c.bas) << c.ppi;
    EXPECT_EQ(c.haut, indicatif->Height() - c.bas) << c.ppi;
  }
  forms::Application()->SetMainForm(nullptr);
}

TEST(NVComCtrls, LOeilMontreLeMotDePasseTantQuIlEstTenu) {
  FicheSaisies f;
  auto* p = f.Ajouter<TNVEditPassword>(10, 10, 150);
  f.Focaliser(p);
  essai_forms::Taper(u"secret");
  const TRect oeil = p->ButtonRect();
  ASSERT_FALSE(oeil.IsEmpty());
  QWindow* fenetre = qt::WindowOf(f.fiche);
  const TPoint centre = f.fiche->ScreenToClient(p->ClientToScreen(
      TPoint{oeil.Left + oeil.Width() / 2 - p->NonClientMargins().Left, oeil.Top + oeil.Height() / 2}));
  const TPoint origineFenetre = f.fiche->ClientToScreen(TPoint{0, 0});
  const QPoint dansFenetre = fenetre->mapFromGlobal(QPoint(origineFenetre.X + centre.X, origineFenetre.Y + centre.Y));
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, dansFenetre);
  Pomper();
  EXPECT_EQ(p->PasswordChar(), 0);
  EXPECT_EQ(p->SelStart(), 6);
  // Held still: still shown.
  essai_forms::Avancer(100);
  essai_forms::Avancer(100);
  EXPECT_EQ(p->PasswordChar(), 0);
  // The cursor goes away: hidden again at the next tick.
  QTest::mouseMove(fenetre, dansFenetre + QPoint(0, 60));
  Pomper();
  essai_forms::Avancer(100);
  EXPECT_EQ(p->PasswordChar(), u'*');
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, dansFenetre + QPoint(0, 60));
  Pomper();
  EXPECT_EQ(p->PasswordChar(), u'*');
  EXPECT_EQ(p->Text(), u"secret");
}

TEST(NVComCtrls, EntreeDansUnMasqueNotifieLaSortie) {
  FicheSaisies f;
  auto* m = f.Ajouter<TNVEditMask>(10, 10);
  essai_saisies::Journal j;
  m->OnExit = TNotifyEvent(&j, &essai_saisies::Journal::Sortie);
  m->OnModalResult = TModalResultProc(&j, &essai_saisies::Journal::ModalResult);
  f.Focaliser(m);
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_EQ(j.evenements, (std::vector<std::string>{"modal-ok", "sortie"}));
  // A masked edit makes no key checks of its own.
  m->SetReadOnly(true);
  essai_forms::Taper(u"1");
  EXPECT_FALSE(m->InfoTipShown());
  // Its tip stands 20 pixels right of its edge.
  m->ShowInfoTip(u"  Explication  ");
  ASSERT_TRUE(m->InfoTipShown());
  EXPECT_EQ(m->InfoTipText(), u"Explication");
  EXPECT_EQ(m->InfoTip()->Left(), m->ClientOrigin().X + m->Width() + 20);
  m->ShowInfoTip(u" ");
  EXPECT_FALSE(m->InfoTipShown());
}
