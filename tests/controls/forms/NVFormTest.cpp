// The skinned form base on real forms: its position and border settings,
// the fit into the work area with a scroll bar, Escape closing a top-level
// form only, the forced close, the coalesced resize notification, placement
// helpers and the lookup of forms by name.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "controls/InitialisationControls.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/NVForm.h"
#include "controls/forms/NVSkinForm.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/core/ClassRegistry.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Counts the calls of two virtual methods and passes both on to the base class, so the form under
// test behaves as it would without the counters.
class TFicheBaseEssai : public TNVCustomForm {
  NV_OBJET(TFicheBaseEssai, TNVCustomForm);

 public:
  using TNVCustomForm::TNVCustomForm;
  int requetes = 0;
  int redimensionnements = 0;
  bool CloseQuery() override {
    ++requetes;
    return TNVCustomForm::CloseQuery();
  }
  void SurFinRedimensionnement() override {
    ++redimensionnements;
    TNVCustomForm::SurFinRedimensionnement();
  }
};

// Counts the events it is given.
struct TemoinFiche {
  int questions = 0, notifications = 0;
  TObject* emetteur = nullptr;
  TNVCustomForm* modale = nullptr;
  // Starts at a value no placed form should have, so a close that was never noted shows up in the
  // comparison.
  TPoint ouverte{-1, -1};
  void Question(TObject*, bool& peut) {
    // Counts the question and agrees to the close, so the form does hide in the tests that use
    // this handler.
    ++questions;
    peut = true;
  }
  void Notification(TObject* s) {
    emetteur = s;
    ++notifications;
  }
  // The close is posted and not sent: it is handled after OnShow has returned, once the modal loop
  // reads its messages. It needs modale to be set before the form is shown.
  void FermerDesLAffichage(TObject*) { PostMessage(modale->Handle(), WM_CLOSE, 0, 0); }
  // Reads the position while the form is closing, because ShowModal gives control back to the test
  // only afterwards.
  void NoterPosition(TObject*, TCloseAction&) { ouverte = TPoint{modale->Left(), modale->Top()}; }
};

TRect ZoneEcran() { return Screen()->PrimaryMonitor()->WorkareaRect(); }

}  // namespace

TEST(NVForm, PositionReluesSelonLaTable) {
  TFicheBaseEssai fiche(nullptr);
  struct Cas {
    TPosition ecrite, lue;
  };
  // The three default positions read back as poDesigned and the desktop centre as the screen
  // centre; the other four keep what was written.
  const Cas cas[] = {{poDesigned, poDesigned},         {poDefault, poDesigned},
                     {poDefaultPosOnly, poDesigned},   {poDefaultSizeOnly, poDesigned},
                     {poDesktopCenter, poScreenCenter}, {poScreenCenter, poScreenCenter},
                     {poMainFormCenter, poMainFormCenter}, {poOwnerFormCenter, poOwnerFormCenter}};
  for (const Cas& c : cas) {
    // Starts from a known position before each case: if writing poDefault did nothing,
    // poMainFormCenter would be read back and the case would fail.
    fiche.SetPosition(poMainFormCenter);
    fiche.SetPosition(c.ecrite);
    EXPECT_EQ(fiche.Position(), c.lue) << static_cast<int>(c.ecrite);
  }
}

TEST(NVForm, ValeursParDefautEtBordures) {
  TFicheBaseEssai fiche(nullptr);
  EXPECT_TRUE(fiche.KeyPreview());
  EXPECT_EQ(fiche.Position(), poDesigned);
  EXPECT_EQ(fiche.BorderWidth(), 1);
  EXPECT_FALSE(fiche.AutoScroll());
  EXPECT_EQ(fiche.BorderStyle(), bsSingle);
  EXPECT_EQ(fiche.BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(fiche.Constraints().MinWidth(), 100);
  EXPECT_EQ(fiche.Constraints().MinHeight(), 100);

  fiche.SetMaximiser(true);
  fiche.SetResizeable(true);
  EXPECT_EQ(fiche.BorderStyle(), bsSizeable);
  EXPECT_EQ(fiche.BorderIcons(), (TBorderIcons{biSystemMenu, biMaximize}));
  // No border whatever Resizeable says; switching it off applies Resizeable again.
  fiche.SetSansBordure(true);
  EXPECT_EQ(fiche.BorderStyle(), bsNone);
  // The change is remembered but not shown while the form has no border; switching SansBordure off
  // then gives bsSingle and not the earlier bsSizeable.
  fiche.SetResizeable(false);
  EXPECT_EQ(fiche.BorderStyle(), bsNone);
  fiche.SetSansBordure(false);
  EXPECT_EQ(fiche.BorderStyle(), bsSingle);
  // The maximize button is gone too, although Maximiser was not set back to false.
  EXPECT_EQ(fiche.BorderIcons(), TBorderIcons{biSystemMenu});

  // Framed: a padding of at least 2 on every side.
  fiche.Padding().SetBounds(5, 0, 1, 3);
  fiche.SetEncadree(true);
  EXPECT_EQ(fiche.Padding().Left(), 5);
  EXPECT_EQ(fiche.Padding().Top(), 2);
  EXPECT_EQ(fiche.Padding().Right(), 2);
  EXPECT_EQ(fiche.Padding().Bottom(), 3);

  // The application as owner means the main form, which becomes the popup parent.
  TForm principale(nullptr);
  // Must come before the form is built, since the constructor is what replaces the application by
  // the main form as owner.
  forms::Application()->SetMainForm(&principale);
  // Not deleted here: its owner is principale, which frees it at the end of the test.
  auto* fille = new TFicheBaseEssai(forms::Application());
  EXPECT_EQ(fille->Owner(), &principale);
  EXPECT_EQ(fille->PopupParent(), &principale);
  // The main form is a local variable; the application must let go of it before it is destroyed.
  forms::Application()->SetMainForm(nullptr);
}

TEST(NVForm, UneFichePlusLargeQueLaZoneDeTravailOuvreASonBordGaucheAvecUneBarre) {
  const TRect z = ZoneEcran();
  TFicheBaseEssai fiche(nullptr);
  fiche.SetBounds(300, 200, z.Width() + 600, 400);
  // The client width before the fit is the width of the content, and becomes the range of the
  // scroll bar once the form is narrowed.
  const int clientAvant = fiche.ClientWidth();
  fiche.Show();
  Pomper();
  // At the full width of the work area only its left edge fits, so the 300 asked for is dropped.
  EXPECT_EQ(fiche.Left(), z.Left);
  EXPECT_EQ(fiche.Width(), z.Width());
  EXPECT_TRUE(fiche.HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(fiche.HorzScrollBar().Range(), clientAvant);
  const int barre = GetSystemMetrics(SM_CYHSCROLL, 96);
  // The bar takes its height from the client area, so the form grows by as much and the content
  // keeps its visible height.
  EXPECT_EQ(fiche.Height(), 400 + barre);
  EXPECT_FALSE(fiche.VertScrollBar().IsScrollBarVisible());
  // The whole form inside the work area.
  EXPECT_GE(fiche.Top(), z.Top);
  EXPECT_LE(fiche.Top() + fiche.Height(), z.Bottom);

  // The content narrowed below the client width: the bar goes, the height gives it back.
  fiche.HorzScrollBar().SetRange(fiche.ClientWidth() + 10);
  // The fit is only posted; the pump below carries it out.
  fiche.PosterAjustement();
  Pomper();
  EXPECT_TRUE(fiche.HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(fiche.Height(), 400 + barre);
  // A range equal to the client width fits exactly: the bar is needed only above it.
  fiche.HorzScrollBar().SetRange(fiche.ClientWidth());
  fiche.PosterAjustement();
  Pomper();
  EXPECT_FALSE(fiche.HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(fiche.Height(), 400);
}

TEST(NVForm, UneFicheMaximiseeNaPasDeBarreEtIgnoreLesPositions) {
  const TRect z = ZoneEcran();
  TFicheBaseEssai fiche(nullptr);
  fiche.SetBounds(10, 10, z.Width() + 100, 300);
  // Maximized before the fit, so the fit finds a form whose bounds belong to the window state.
  fiche.SetWindowState(wsMaximized);
  const TypeAjustementFiche ajustement = fiche.AjusterALaZoneDeTravail();
  // The excess width is still reported to the caller, but no bar is shown and the range stays at
  // 0.
  EXPECT_TRUE(ajustement.Contains(afLargeur));
  EXPECT_FALSE(fiche.HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(fiche.HorzScrollBar().Range(), 0);
  const TPoint avant = fiche.PointDemande();
  // The request is dropped and not kept for later: the point asked for before it is unchanged.
  fiche.DemanderPosition(TPoint{50, 60});
  EXPECT_EQ(fiche.PointDemande(), avant);
}

TEST(NVForm, EchapFermeUneFicheDePremierNiveauSeulement) {
  TFicheBaseEssai fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  auto* saisie = new TEdit(&fiche);
  saisie->SetParent(&fiche);
  saisie->SetBounds(10, 10, 120, 21);
  fiche.Show();
  Pomper();
  // The click gives the focus to the edit, so Escape is typed into a child and reaches the form
  // through KeyPreview.
  essai_forms::Cliquer(saisie, 5, 5);
  ASSERT_EQ(fiche.ActiveControl(), saisie);
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_FALSE(fiche.Visible());
  // Escape goes through the ordinary close, which asks the form once.
  EXPECT_EQ(fiche.requetes, 1);

  // Embedded in another form, Escape does nothing to it.
  TForm hote(nullptr);
  hote.SetBounds(100, 100, 400, 300);
  auto* integree = new TFicheBaseEssai(&hote);
  // Gaining a parent strips what belongs to a window: the border, its width of 1 and the minimum
  // size of 100, which would otherwise hold inside the host.
  integree->SetParent(&hote);
  EXPECT_EQ(integree->BorderStyle(), bsNone);
  EXPECT_EQ(integree->BorderWidth(), 0);
  EXPECT_EQ(integree->Left(), 0);
  EXPECT_EQ(integree->Constraints().MinWidth(), 0);
  auto* saisieIntegree = new TEdit(integree);
  saisieIntegree->SetParent(integree);
  saisieIntegree->SetBounds(10, 10, 120, 21);
  integree->SetVisible(true);
  hote.Show();
  Pomper();
  essai_forms::Cliquer(saisieIntegree, 5, 5);
  // The active control is kept by the host, even for an edit that lies inside the embedded form.
  ASSERT_EQ(hote.ActiveControl(), saisieIntegree);
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_TRUE(integree->Visible());
  EXPECT_TRUE(hote.Visible());
  // The form is not even asked whether it may close, so Escape was not merely refused.
  EXPECT_EQ(integree->requetes, 0);
  // The work area concerns top-level forms; for an embedded one the fit returns an empty set.
  EXPECT_TRUE(integree->AjusterALaZoneDeTravail().Empty());
}

TEST(NVForm, FermetureForceeSansDemandeEtEffaceeAuProchainAffichage) {
  TFicheBaseEssai fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  TemoinFiche temoin;
  // A reference, so the checks read the current count and not a copy taken before the events.
  int& questions = temoin.questions;
  fiche.OnCloseQuery = TCloseQueryEvent(&temoin, &TemoinFiche::Question);
  fiche.Show();
  Pomper();
  // Set after the showing, because the next Show clears it; set earlier, it would be lost.
  fiche.SetFermetureForcee(true);
  EXPECT_TRUE(fiche.GetFermetureForcee());
  fiche.Close();
  EXPECT_FALSE(fiche.Visible());
  EXPECT_EQ(questions, 0);
  fiche.Show();
  Pomper();
  EXPECT_FALSE(fiche.GetFermetureForcee());
  // With the flag cleared the question is asked again, so a forced close counts for one time only.
  fiche.Close();
  EXPECT_EQ(questions, 1);
}

TEST(NVForm, UneRafaleDeRedimensionnementsDonneUneNotification) {
  TFicheBaseEssai fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  TemoinFiche temoin;
  int& notifications = temoin.notifications;
  fiche.OnPostResize = TNotifyEvent(&temoin, &TemoinFiche::Notification);
  fiche.Show();
  Pomper();
  // Lets the notification due to the first showing go by before the counter is reset; otherwise it
  // would be counted with the burst.
  essai_forms::Avancer(20);
  notifications = 0;
  // Ten changes of width, from 310 to 400, with no pump between them.
  for (int w = 310; w <= 400; w += 10) fiche.SetBounds(fiche.Left(), fiche.Top(), w, 220);
  // Handling the messages is not enough to notify: the notification waits for a delay, which the
  // next call lets elapse.
  Pomper();
  EXPECT_EQ(notifications, 0);
  essai_forms::Avancer(20);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(temoin.emetteur, &fiche);
  // A further delay brings nothing more: the notification fires once and does not repeat.
  essai_forms::Avancer(20);
  EXPECT_EQ(notifications, 1);
}

TEST(NVForm, PlacementsDansLaZoneDeTravail) {
  const TRect z = ZoneEcran();
  TFicheBaseEssai fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 300);
  struct Cas {
    int x, y;
    TPoint attendu;
  };
  // Beyond an edge the form is brought back whole: at z.Right - 100 its 400 pixels would overflow
  // by 300, so Left becomes z.Right - 400. A point that already fits is kept.
  const Cas cas[] = {{-50, -20, {z.Left, z.Top}},
                     {z.Right - 100, 40, {z.Right - 400, 40}},
                     {200, z.Bottom, {200, z.Bottom - 300}},
                     {120, 80, {120, 80}}};
  for (const Cas& c : cas) {
    fiche.DeplacerDansZoneDeTravail(c.x, c.y);
    EXPECT_EQ((TPoint{fiche.Left(), fiche.Top()}), c.attendu) << c.x << "," << c.y;
    // The form is moved, never narrowed to fit.
    EXPECT_EQ(fiche.Width(), 400);
  }
  // The point 0,0 means no point given: the call refuses it, and the caller learns so from the
  // result.
  EXPECT_FALSE(fiche.PlacerAuPoint(TPoint{0, 0}));
  EXPECT_TRUE(fiche.PlacerAuPoint(TPoint{30, 40}));
  EXPECT_EQ(fiche.Left(), 30);

  // Centred on a visible form, or on the work area without one.
  fiche.CentrerSur(nullptr);
  EXPECT_EQ(fiche.Left(), z.Left + (z.Width() - 400) / 2);
  EXPECT_EQ(fiche.Top(), z.Top + (z.Height() - 300) / 2);
  TForm autre(nullptr);
  autre.SetBounds(100, 100, 800, 600);
  autre.Show();
  Pomper();
  fiche.CentrerSur(&autre);
  // The check reads the requested point and not Left, which need not follow before the first
  // showing. With the other form at 100,100, the point is 100 + (800 - 400) / 2 = 300 across and
  // 100 + (600 - 300) / 2 = 250 down.
  EXPECT_EQ(fiche.PointDemande(), (TPoint{autre.Left() + (autre.Width() - fiche.Width()) / 2,
                                          autre.Top() + (autre.Height() - fiche.Height()) / 2}));
  // Never shown yet: the request waits for the first showing.
  EXPECT_FALSE(fiche.AfficheeUneFois());
}

TEST(NVForm, PremierAffichageModalAuPointDeLaSouris) {
  const TRect z = ZoneEcran();
  TForm principale(nullptr);
  principale.SetBounds(0, 0, 800, 600);
  forms::Application()->SetMainForm(&principale);
  principale.Show();
  Pomper();
  // The pointer near the right edge: the form is clamped inside the work area.
  essai_forms::Cliquer(&principale, 700, 300);
  const TPoint souris = GetCursorPos();
  TFicheBaseEssai modale(nullptr);
  modale.SetBounds(0, 0, 400, 250);
  TemoinFiche temoin;
  temoin.modale = &modale;
  // ShowModal blocks until the form closes, so the close has to come from the showing itself.
  modale.OnShow = TNotifyEvent(&temoin, &TemoinFiche::FermerDesLAffichage);
  modale.OnClose = TCloseEvent(&temoin, &TemoinFiche::NoterPosition);
  modale.ShowModal();
  const TPoint ouverte = temoin.ouverte;
  const int curseur = GetSystemMetrics(SM_CXCURSOR, 96);
  // The form opens a cursor's width to the right of the pointer, unless that pushes it past the
  // edge. If the work area ended at 800, a pointer at 700 would give 800 - 400 = 400.
  EXPECT_EQ(ouverte.X, std::min(souris.X + curseur, z.Right - 400));
  EXPECT_EQ(ouverte.Y, std::min(souris.Y, z.Bottom - 250));
  EXPECT_EQ(modale.FicheDeReference(), &principale);
  forms::Application()->SetMainForm(nullptr);
}

TEST(NVForm, RechercheGlobaleParNom) {
  TForm a(nullptr), b(nullptr);
  a.SetName(u"FicheAlpha");
  b.SetName(u"FicheÉté");
  // The lookup ignores case, accented letters included, as the next line shows with É and é.
  EXPECT_EQ(TrouverFicheGlobale(u"fichealpha"), &a);
  EXPECT_EQ(TrouverFicheGlobale(u"FICHEÉTÉ"), &b);
  EXPECT_EQ(TrouverFicheGlobale(u"FicheBeta"), nullptr);
}

TEST(NVForm, SansServiceDeSkinLaFicheNaPasDeDonnees) {
  TNVSkinForm fiche(nullptr);
  // Without the skin service the form can still be built, but it stays uninitialized and has no
  // skin data; it answers to both interfaces all the same.
  EXPECT_FALSE(fiche.IsInitialized());
  EXPECT_EQ(fiche.GetNVSkinData(), nullptr);
  RefPtr<INVForm> nvform;
  EXPECT_TRUE(Supports(static_cast<TComponent*>(&fiche), nvform));
  RefPtr<ISkinnable> skinnable;
  EXPECT_TRUE(Supports(static_cast<TComponent*>(&fiche), skinnable));
}

TEST(NVForm, LaRechercheGlobaleDeLaBibliothequeTrouveLesFiches) {
  InitialiserControls();
  // Called twice on purpose. The calls are not counted: a single finalization below already
  // withdraws the lookup, and the second one must do no harm.
  InitialiserControls();
  TNVSkinForm a(nullptr);
  a.SetName(u"FicheGamma");
  // What a form resource asks the form library for a component of another form.
  EXPECT_EQ(forms::FindGlobalComponent(u"fichegamma"), &a);
  EXPECT_EQ(forms::FindGlobalComponent(u"Inconnue"), nullptr);
  // The skinned controls' hooks came with it.
  EXPECT_NE(TStyleManager::StyleHookFor(ClasseDe<TNVTrackBar>()), nullptr);
  EXPECT_EQ(TStyleManager::StyleHookFor(ClasseDe<TNVTrackBar>())->Classe, ClasseDe<TTrackBarStyleHook>());
  FinaliserControls();
  // The form is still alive here, so the null result comes from the withdrawn lookup and not from
  // a missing form.
  EXPECT_EQ(forms::FindGlobalComponent(u"FicheGamma"), nullptr) << "retirée à la fin";
  FinaliserControls();
}

namespace {

// A title band that moves its form, as the screens' bands do.
struct BandeDeplacement {
  TNVCustomForm* fiche;
  // Passes on whichever button was pressed; the choice of the button that moves the form is left
  // to DeplacerAvecSouris.
  void Presse(TObject*, TMouseButton AButton, TShiftState, int, int) { fiche->DeplacerAvecSouris(AButton); }
};

}  // namespace

TEST(NVForm, DeplacerAvecLaSourisSuitLePointeur) {
  TFicheBaseEssai fiche(nullptr);
  fiche.SetBounds(200, 150, 320, 200);
  auto* bande = new TPanel(&fiche);
  bande->SetParent(&fiche);
  bande->SetAlign(alTop);
  BandeDeplacement b{&fiche};
  bande->OnMouseDown = TMouseEvent(&b, &BandeDeplacement::Presse);
  fiche.Show();
  Pomper();
  const TRect place = fiche.BoundsRect();
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  // The start is taken in screen coordinates because the window moves during the drag. Each event
  // maps its point again from the screen: once the form has followed the pointer, the release
  // falls on the same spot of the band as the press.
  const TPoint p = bande->ClientToScreen({30, 10});
  const QPoint depart(p.X, p.Y);
  // The right button does not move the form.
  QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, w->mapFromGlobal(depart));
  Pomper();
  QTest::mouseMove(w, w->mapFromGlobal(depart + QPoint(40, 40)));
  Pomper();
  // The release ends this gesture completely, so the left button below starts a fresh one.
  QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, w->mapFromGlobal(depart + QPoint(40, 40)));
  Pomper();
  EXPECT_EQ(fiche.BoundsRect(), place);
  // The left one does, by the pointer's travel.
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(depart));
  Pomper();
  QTest::mouseMove(w, w->mapFromGlobal(depart + QPoint(-60, 25)));
  Pomper();
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(depart + QPoint(-60, 25)));
  Pomper();
  // Comparing the whole rectangle checks that the drag moved the form without resizing it.
  EXPECT_EQ(fiche.BoundsRect(), place.Offset(-60, 25));
}

TEST(NVForm, LAffichageAnimeFinitSurLaFicheVisibleASaPlace) {
  // No animation flag at all, the fade, then a slide: whatever the effect, the form must end in
  // the same state.
  for (const uint32_t drapeaux : {0u, TNVCustomForm::kAnimationFondu, 0x00040000u /* AW_SLIDE */ | 0x4u}) {
    TFicheBaseEssai fiche(nullptr);
    fiche.SetBounds(120, 90, 300, 180);
    // The fade goes through its own method; the other two values are handed to AfficherAnime.
    if (drapeaux == TNVCustomForm::kAnimationFondu)
      fiche.AfficherEnFondu();
    else
      fiche.AfficherAnime(drapeaux);
    Pomper();
    EXPECT_TRUE(fiche.Visible()) << drapeaux;
    QWindow* w = qt::WindowOf(&fiche);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible()) << drapeaux;
    // A fade that stopped early would leave the window partly transparent.
    EXPECT_DOUBLE_EQ(w->opacity(), 1.0) << "opaque à la fin du fondu";
    EXPECT_EQ(fiche.Width(), 300);
    EXPECT_EQ(fiche.Height(), 180);
    // Already visible: nothing more happens.
    fiche.SetBounds(130, 100, 300, 180);
    // A second showing must neither play the fade again nor bring the form back to 120.
    fiche.AfficherEnFondu();
    EXPECT_EQ(fiche.Left(), 130);
  }
  // A translucent form ends its fade at its own opacity.
  TFicheBaseEssai translucide(nullptr);
  translucide.SetAlphaBlend(true);
  // The blend value runs from 0 to 255: 204 / 255 = 0.8, the opacity expected at the end of the
  // fade.
  translucide.SetAlphaBlendValue(204);
  translucide.AfficherEnFondu();
  Pomper();
  ASSERT_NE(qt::WindowOf(&translucide), nullptr);
  EXPECT_NEAR(qt::WindowOf(&translucide)->opacity(), 0.8, 1e-6);
}
