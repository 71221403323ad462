// The flat image button through real input on the queue's manual clock:
// auto-repeat while held, groups (down stays down unless AllowAllUp, the
// setting shared), enabling and disabling, the caption that is only the
// component's name, the press lock, the keyboard, hints while down and up,
// a same-group notification from another kind of control, the deferred
// release and the content-following size.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <vector>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

// Where the pointer goes for a point of a control, in its window.
struct PointFenetreFlat {
  QWindow* window;
  QPoint point;
};
PointFenetreFlat PointFlat(TControl* c, int x, int y) {
  TWinControl* w = c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
  QWindow* window = qt::WindowOf(w);
  const TPoint ecran = c->ClientToScreen({x, y});
  return {window, window->mapFromGlobal(QPoint(ecran.X, ecran.Y))};
}
void AppuyerFlat(TControl* c, int x, int y) {
  const PointFenetreFlat p = PointFlat(c, x, y);
  QTest::mouseMove(p.window, p.point);
  QTest::mousePress(p.window, Qt::LeftButton, Qt::NoModifier, p.point);
  Pomper();
}
void RelacherFlat(TControl* c, int x, int y) {
  const PointFenetreFlat p = PointFlat(c, x, y);
  QTest::mouseRelease(p.window, Qt::LeftButton, Qt::NoModifier, p.point);
  Pomper();
}
void DeplacerFlat(TControl* c, int x, int y) {
  const PointFenetreFlat p = PointFlat(c, x, y);
  QTest::mouseMove(p.window, p.point);
  Pomper();
}

// Counts clicks, with the clock's time of each (milliseconds since the press).
struct CompteurFlat {
  std::vector<TObject*> emetteurs;
  void Clic(TObject* s) { emetteurs.push_back(s); }
  int Nombre() const { return static_cast<int>(emetteurs.size()); }
};

struct SceneFlat {
  TForm fiche{nullptr};
  TPanel* panneau;
  CompteurFlat compteur;
  SceneFlat() {
    fiche.SetBounds(100, 100, 300, 200);
    panneau = new TPanel(&fiche);
    panneau->SetParent(&fiche);
    panneau->SetBounds(0, 0, 300, 200);
  }
  TNVFlatBoutonImage* Bouton(int x, const char16_t* nom = nullptr) {
    auto* b = new TNVFlatBoutonImage(&fiche);
    if (nom) b->SetName(nom);
    b->SetParent(panneau);
    b->SetBounds(x, 10, 24, 24);
    b->SetArdelFontCode(0xF013, clNone);
    b->OnClick = TNotifyEvent(&compteur, &CompteurFlat::Clic);
    return b;
  }
  void Montrer() {
    fiche.Show();
    Pomper();
  }
};

}  // namespace

TEST(NVFlatBoutonImage, ValeursACreation) {
  TNVFlatBoutonImage b(nullptr);
  EXPECT_EQ(b.Width(), 20);
  EXPECT_EQ(b.Height(), 20);
  EXPECT_TRUE(b.TabStop());
  EXPECT_EQ(b.Etats(), TEnsembleEtatsBouton{ebEnabled});
  EXPECT_EQ(b.GenreImage(), kFlatPng);
  EXPECT_EQ(b.Cursor(), 25);
  EXPECT_EQ(b.Font().Name(), u"Arial");
  EXPECT_EQ(b.Font().Size(), 8);
  EXPECT_FALSE(b.AutoSize()) << "the library's own sizing stays off";
  EXPECT_TRUE(b.Autosize());
  EXPECT_EQ(b.CaptionLineCount(), 2);
  EXPECT_EQ(b.ButtonStates(), bs6Etats);
  EXPECT_EQ(b.FaceColor(), clNone);
  EXPECT_EQ(b.ArdelFontRatio(), rNormal);
  EXPECT_EQ(b.EtatImage(), FBITI_Normal);
}

TEST(NVFlatBoutonImage, RepetitionA450600750PuisAuRelachement) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  b->SetAutoRepeat(true);
  s.Montrer();
  AppuyerFlat(b, 10, 10);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(b->EtatImage(), FBITI_Click);
  EXPECT_TRUE(b->RepetitionEnCours());
  // Times at which the clicks come, read on the queue's clock.
  struct Cas {
    unsigned avance;
    int clics;
  };
  const Cas cas[] = {{149, 0}, {1, 0}, {150, 0}, {149, 0}, {1, 1}, {149, 1}, {1, 2}, {150, 3}, {150, 4}};
  unsigned temps = 0;
  for (const Cas& c : cas) {
    Avancer(c.avance);
    temps += c.avance;
    EXPECT_EQ(s.compteur.Nombre(), c.clics) << "à " << temps << " ms";
  }
  EXPECT_EQ(temps, 900u);
  // The release inside the button adds the ordinary click and stops the repeat.
  RelacherFlat(b, 10, 10);
  EXPECT_EQ(s.compteur.Nombre(), 5);
  EXPECT_FALSE(b->RepetitionEnCours());
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(b->EtatImage(), FBITI_MouseOn);
  Avancer(1000);
  EXPECT_EQ(s.compteur.Nombre(), 5);
  for (TObject* e : s.compteur.emetteurs) EXPECT_EQ(e, b);
}

TEST(NVFlatBoutonImage, RepetitionSArreteHorsDuBouton) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  b->SetAutoRepeat(true);
  s.Montrer();
  AppuyerFlat(b, 10, 10);
  // The clock moves one period at a time, as the ticks would come.
  for (int i = 0; i < 3; ++i) Avancer(150);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  // Moved out with the button held: the next tick stops the repeat.
  DeplacerFlat(b, 200, 100);
  Avancer(150);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  EXPECT_FALSE(b->RepetitionEnCours());
  for (int i = 0; i < 4; ++i) Avancer(150);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  // Released outside: no click.
  RelacherFlat(b, 200, 100);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  // Without AutoRepeat a held press clicks only at the release.
  b->SetAutoRepeat(false);
  AppuyerFlat(b, 10, 10);
  for (int i = 0; i < 6; ++i) Avancer(150);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  RelacherFlat(b, 10, 10);
  EXPECT_EQ(s.compteur.Nombre(), 2);
}

TEST(NVFlatBoutonImage, GroupeUnSeulEnBasEtAllowAllUp) {
  SceneFlat s;
  TNVFlatBoutonImage* a = s.Bouton(20);
  TNVFlatBoutonImage* b = s.Bouton(60);
  TNVFlatBoutonImage* seul = s.Bouton(100);
  a->SetGroupIndex(3);
  b->SetGroupIndex(3);
  s.Montrer();
  struct Cas {
    TNVFlatBoutonImage* clique;
    bool aEnBas, bEnBas;
  };
  // Without AllowAllUp the down button stays down; another of the group raises it.
  const Cas cas[] = {{a, true, false}, {a, true, false}, {b, false, true}, {b, false, true}, {a, true, false}};
  for (const Cas& c : cas) {
    essai_forms::Cliquer(c.clique, 10, 10);
    EXPECT_EQ(a->IsDown(), c.aEnBas);
    EXPECT_EQ(b->IsDown(), c.bEnBas);
  }
  // AllowAllUp given to one is given to the group: the down one may now go up.
  b->SetAllowAllUp(true);
  EXPECT_TRUE(a->AllowAllUp());
  essai_forms::Cliquer(a, 10, 10);
  EXPECT_FALSE(a->IsDown());
  EXPECT_FALSE(b->IsDown());
  EXPECT_EQ(a->EtatImage(), FBITI_MouseOn);
  // A button without a group is never down.
  essai_forms::Cliquer(seul, 10, 10);
  EXPECT_FALSE(seul->IsDown());
  seul->SetDown(true);
  EXPECT_FALSE(seul->IsDown());
  // SetDown notifies the group; SetDownSilently fires nothing.
  const int avant = s.compteur.Nombre();
  a->SetDown(true);
  b->SetDownSilently(true);
  EXPECT_FALSE(a->IsDown());
  EXPECT_TRUE(b->IsDown());
  EXPECT_EQ(b->EtatImage(), FBITI_Down);
  EXPECT_EQ(s.compteur.Nombre(), avant);
  EXPECT_TRUE(static_cast<bool>(b->OnClick)) << "OnClick back after SetDownSilently";
}

TEST(NVFlatBoutonImage, DesactiverPuisReactiverRemonteLeBouton) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  b->SetGroupIndex(1);
  s.Montrer();
  essai_forms::Cliquer(b, 10, 10);
  ASSERT_TRUE(b->IsDown());
  ASSERT_TRUE(b->IsMouseOver());
  b->SetEnabled(false);
  EXPECT_EQ(b->Etats(), TEnsembleEtatsBouton{ebDisabled});
  EXPECT_EQ(b->EtatImage(), FBITI_Disabled);
  b->SetEnabled(true);
  EXPECT_EQ(b->Etats(), TEnsembleEtatsBouton{ebEnabled});
  EXPECT_FALSE(b->IsDown());
  EXPECT_EQ(b->EtatImage(), FBITI_Normal);
  // A disabled button does not click.
  b->SetEnabled(false);
  const int avant = s.compteur.Nombre();
  essai_forms::Cliquer(b, 10, 10);
  EXPECT_EQ(s.compteur.Nombre(), avant);
}

TEST(NVFlatBoutonImage, CaptionEgaleAuNomNeComptePas) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20, u"BoutonEssai");
  b->SetCaptionLayout(ftlRight);
  b->SetCaptionLineCount(1);
  b->SetBounds(20, 10, 40, 24);
  b->SetCaption(u"BoutonEssai");
  EXPECT_FALSE(b->AvecCaption());
  // No caption and a face: a square of the height.
  EXPECT_EQ(b->Width(), 24);
  EXPECT_EQ(b->FaceRect(), TRect::Bounds(0, 0, 24, 24));
  b->SetCaption(u"Réglages");
  EXPECT_TRUE(b->AvecCaption());
  EXPECT_GT(b->Width(), 24 + 30) << "the caption beside widens the button";
  // A caption of two lines below: the size no longer follows the content.
  b->SetCaptionLayout(ftlBottom);
  b->SetCaptionLineCount(2);
  b->SetBounds(20, 10, 70, 50);
  b->SetCaption(u"Autre texte");
  EXPECT_EQ(b->BoundsRect(), TRect::Bounds(20, 10, 70, 50));
  // Aligned to the client: no adjustment at all.
  b->SetCaption(u"");
  b->SetAlign(alClient);
  const TRect place = b->BoundsRect();
  EXPECT_GT(place.Width(), 200);
  b->AjusterTaille();
  EXPECT_EQ(b->BoundsRect(), place);
}

TEST(NVFlatBoutonImage, VerrouDAppuiAvaleLeClic) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  s.Montrer();
  RefPtr<IActionCmd> cmd;
  ASSERT_TRUE(Supports(static_cast<TComponent*>(b), cmd));
  cmd->BeginPressLock();
  EXPECT_TRUE(b->PressLock());
  essai_forms::Cliquer(b, 10, 10);
  EXPECT_EQ(s.compteur.Nombre(), 0);
  cmd->EndPressLock();
  essai_forms::Cliquer(b, 10, 10);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  // The interface drives the button.
  cmd->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  cmd->SetHint(u"Par l'action");
  EXPECT_EQ(b->Hint(), u"Par l'action");
  const TPoint o = b->ClientOrigin();
  EXPECT_EQ(cmd->GetScreenRect(), TRect::Bounds(o.X, o.Y, 24, 24));
  EXPECT_EQ(cmd->GetDropDownPoint(), (TPoint{o.X, o.Y + 24}));
}

TEST(NVFlatBoutonImage, EntreeEtEspaceCliquent) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  s.Montrer();
  b->SetFocus();
  Pomper();
  ASSERT_TRUE(b->Focused());
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  essai_forms::Touche(Qt::Key_Space);
  EXPECT_EQ(s.compteur.Nombre(), 2);
}

TEST(NVFlatBoutonImage, BulleSelonEnBasOuEnHaut) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  b->SetGroupIndex(2);
  b->SetAllowAllUp(true);
  b->SetHint(u"Ordinaire");
  s.Montrer();
  auto bulle = [b] {
    THintInfo info;
    info.HintControl = b;
    info.HintStr = b->Hint();
    b->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  EXPECT_EQ(bulle(), u"Ordinaire");
  b->HintUp = u"Afficher";
  b->HintDown = u"Masquer";
  EXPECT_EQ(bulle(), u"Afficher");
  b->SetDown(true);
  EXPECT_EQ(bulle(), u"Masquer");
  b->HintDown.clear();
  EXPECT_EQ(bulle(), u"Afficher");
  // OnHint sees the information last; the press lock leaves the text alone.
  struct Rappel {
    int appels = 0;
    void Sur(THintInfo& i) {
      ++appels;
      i.HintStr += u" !";
    }
  } rappel;
  b->OnHint = TOnHint(&rappel, &Rappel::Sur);
  EXPECT_EQ(bulle(), u"Afficher !");
  b->BeginPressLock();
  EXPECT_EQ(bulle(), u"Ordinaire");
  EXPECT_EQ(rappel.appels, 1);
}

// Another control may broadcast the button-pressed notification with a
// number that one of our groups uses: the flat buttons ignore it.
TEST(NVFlatBoutonImage, NotificationDeGroupeDUnAutreControleIgnoree) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  b->SetGroupIndex(4);
  s.Montrer();
  b->SetDown(true);
  TPanel autre(nullptr);
  TMessage m{CM_BUTTONPRESSED, 4, reinterpret_cast<LPARAM>(static_cast<TControl*>(&autre)), 0};
  EXPECT_NO_THROW(s.panneau->Broadcast(m));
  EXPECT_TRUE(b->IsDown());
  TMessage sansEmetteur{CM_BUTTONPRESSED, 4, 0, 0};
  EXPECT_NO_THROW(s.panneau->Broadcast(sansEmetteur));
  EXPECT_TRUE(b->IsDown());
}

TEST(NVFlatBoutonImage, LiberationDiffereeEtEvenementDeDestruction) {
  SceneFlat s;
  TNVFlatBoutonImage* b = s.Bouton(20);
  s.Montrer();
  struct Temoin {
    TObject* detruit = nullptr;
    void Sur(TObject* o) { detruit = o; }
  } temoin;
  b->SetOnDestroy(TNotifyEvent(&temoin, &Temoin::Sur));
  TComponentRef<TNVFlatBoutonImage> ref(b);
  PostMessage(b->Handle(), WM_LIBERER_BOUTON_FLAT, 0, 0);
  EXPECT_TRUE(ref);
  Pomper();
  EXPECT_FALSE(ref);
  EXPECT_EQ(temoin.detruit, static_cast<TObject*>(b));
  EXPECT_EQ(s.panneau->ControlCount(), 0);
}

TEST(NVFlatBoutonImage, GeometrieDuGlypheEtDesTroisPoints) {
  TForm fiche(nullptr);
  auto* b = new TNVFlatBoutonImage(&fiche);
  b->SetParent(&fiche);
  b->SetAutosize(false);
  b->SetBounds(0, 0, 30, 20);
  b->SetArdelFontCode(0xF013, clNone);
  // Glyph button without caption: the top-left square, shrunk by 3 (rNormal with a face).
  EXPECT_EQ(b->FaceRect(), TRect::Bounds(0, 0, 30, 20)) << "not following content: the whole client";
  b->SetAutosize(true);
  EXPECT_EQ(b->BoundsRect(), TRect::Bounds(0, 0, 20, 20));
  struct Cas {
    TypeArdelFontRatio ratio;
    int retrait;
  };
  for (const Cas& c : {Cas{rGrand, 1}, Cas{rNormal, 3}, Cas{rMoyen, 4}, Cas{rPetit, 5}}) {
    b->SetArdelFontRatio(c.ratio);
    EXPECT_EQ(b->ImageRect(), TRect(c.retrait, c.retrait, 20 - c.retrait, 20 - c.retrait)) << c.retrait;
  }
  // Without a face and with rNormal the margin is the inner margin (1).
  b->SetArdelFontRatio(rNormal);
  b->SetDrawButtonFace(false);
  EXPECT_EQ(b->ImageRect(), TRect(1, 1, 19, 19));
  b->SetThreeDots();
  EXPECT_TRUE(b->DrawButtonFace());
  EXPECT_EQ(b->ImageRect(), TRect(2, 2, 18, 18));
  // A popup menu switches a button without glyph to the down arrow.
  TNVFlatBoutonImage c(nullptr);
  TPopupMenu menu(nullptr);
  c.SetPopupMenu(&menu);
  EXPECT_EQ(c.GenreImage(), kFlatGlyphe);
  EXPECT_EQ(c.Glyphe().FCodeChar, 0xF107);
}

TEST(NVFlatBoutonImage, ImageRessourceAbsenteEtImageDonnee) {
  TNVFlatBoutonImage b(nullptr);
  b.SetImageRessource(u"RessourceQuiNExistePas");
  EXPECT_EQ(b.NomRessource(), u"RessourceQuiNExistePas");
  // The placeholder strip: six squares of 20, cut in six.
  const TNVPngImage* normal = b.ImageEtat(FBITI_Normal);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->Width(), 20);
  const TNVPngImage* avant = normal;
  b.SetImageRessource(u"RessourceQuiNExistePas");
  EXPECT_EQ(b.ImageEtat(FBITI_Normal), avant) << "the same name: nothing rebuilt";

  // A picture given: one state, the resource name dropped.
  TBitmap bitmap(16, 12, pf32bit);
  TNVPngImage image;
  image.Assign(bitmap);
  b.SetArdelFontCode(0xF013, clNone);
  b.SetImage(&image);
  EXPECT_EQ(b.GenreImage(), kFlatPng);
  EXPECT_FALSE(b.Glyphe().Initialized());
  EXPECT_TRUE(b.NomRessource().empty());
  EXPECT_EQ(b.ButtonStates(), bs1Etat);
  ASSERT_NE(b.ImageEtat(FBITI_Normal), nullptr);
  EXPECT_EQ(b.ImageEtat(FBITI_Normal)->Width(), 16);
  // A new resource name: the pictures made again, cut as ButtonStates still
  // says (one picture: the whole placeholder strip).
  b.SetImageRessource(u"AutreRessourceAbsente");
  EXPECT_EQ(b.NomRessource(), u"AutreRessourceAbsente");
  ASSERT_NE(b.ImageEtat(FBITI_Normal), nullptr);
  EXPECT_EQ(b.ImageEtat(FBITI_Normal)->Width(), 120);
}

// A click on the picture fires OnClick, OnImageClick and drops the menu
// under the button; a click on the caption fires OnClick only.
TEST(NVFlatBoutonImage, MenuEtClicSurLImage) {
  SceneFlat s;
  auto* b = new TNVFlatBoutonImage(&s.fiche);
  b->SetParent(s.panneau);
  b->SetAutosize(false);
  b->SetBounds(20, 10, 60, 50);
  TBitmap pixels(16, 16, pf24bit);
  TNVPngImage png;
  png.Assign(pixels);
  b->SetCaption(u"Menu");
  b->OnClick = TNotifyEvent(&s.compteur, &CompteurFlat::Clic);
  struct TemoinMenu {
    int images = 0, menus = 0;
    TPoint ouvertA{-1, -1};
    void Image(TObject*) { ++images; }
    void Menu(TObject*) {
      ++menus;
      ouvertA = GetCursorPos();
    }
  } temoin;
  b->OnImageClick = TNotifyEvent(&temoin, &TemoinMenu::Image);
  TPopupMenu menu(&s.fiche);
  auto* element = new TMenuItem(&s.fiche);
  element->SetCaption(u"Premier");
  menu.Items()->Add(element);
  menu.OnPopup = TNotifyEvent(&temoin, &TemoinMenu::Menu);
  b->SetPopupMenu(&menu);
  EXPECT_EQ(b->GenreImage(), kFlatGlyphe) << "no glyph set: the down arrow";
  // The picture given afterwards: a picture button with a menu.
  b->SetImage(&png);
  EXPECT_EQ(b->GenreImage(), kFlatPng);
  EXPECT_EQ(b->MenuDeroulant(), &menu);
  s.Montrer();
  const TRect image = b->ImageRect();
  EXPECT_EQ(image.Width(), 16);
  EXPECT_EQ(image.Left, (60 - 16) / 2);
  // On the caption, below the picture: OnClick alone.
  DeplacerFlat(b, 30, 45);
  essai_forms::Cliquer(b, 30, 45);
  EXPECT_EQ(s.compteur.Nombre(), 1);
  EXPECT_EQ(temoin.images, 0);
  EXPECT_EQ(temoin.menus, 0);
  // On the picture: the three.
  const TPoint centre{(image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2};
  DeplacerFlat(b, centre.X, centre.Y);
  EXPECT_TRUE(b->Etats().Contains(ebMouseOverImage));
  essai_forms::PendantLeProchainMenu();
  essai_forms::Cliquer(b, centre.X, centre.Y);
  EXPECT_EQ(s.compteur.Nombre(), 2);
  EXPECT_EQ(temoin.images, 1);
  EXPECT_EQ(temoin.menus, 1);
}

TEST(NVFlatBoutonImage, ImageRefaiteALaNouvelleDensite) {
  SceneFlat s;
  auto* b = new TNVFlatBoutonImage(&s.fiche);
  b->SetParent(s.panneau);
  b->SetBounds(20, 10, 20, 20);
  TBitmap pixels(16, 16, pf24bit);
  TNVPngImage png;
  png.Assign(pixels);
  b->SetImage(&png);
  s.Montrer();
  ASSERT_EQ(b->ImageEtat(FBITI_Normal)->Width(), 16);
  forms::Application()->SetMainForm(&s.fiche);
  s.fiche.ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(b->ImageEtat(FBITI_Normal)->Width(), 24);
  EXPECT_EQ(b->Width(), 30);
  forms::Application()->SetMainForm(nullptr);
}
