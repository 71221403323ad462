// The placement of forms kept in the registry: the key and the value's
// text, the values read back or refused, a saved placement restored, the
// default rectangles and a rectangle brought back onto the desktop.
#include <gtest/gtest.h>

#include "controls/forms/NVForm.h"
#include "controls/forms/RegistrePositionFiches.h"
#include "foundation/system/ObjRegistre.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

class TFichePlacee : public TNVCustomForm {
  NV_OBJET(TFichePlacee, TNVCustomForm);

 public:
  using TNVCustomForm::TNVCustomForm;
};

// A form that restores its placement as it shows, as the list of support
// accesses and the print preview do.
class TFicheRestaureeAuShow : public TNVCustomForm {
  NV_OBJET(TFicheRestaureeAuShow, TNVCustomForm);

 public:
  using TNVCustomForm::TNVCustomForm;

 protected:
  void DoShow() override {
    TNVCustomForm::DoShow();
    RestaurerPositionFiche(this, {}, u"", kPositionDefautTailleFiche);
  }
};

// The root set for the test, forgotten afterwards.
struct RacineEssai {
  RacineEssai() { DefinirCleRacineRegistre(u"Console", TypeVersion::Create({7, 2, 15})); }
  ~RacineEssai() { FinaliserRegistreFiches(); }
};

void EcrirePositionEssai(std::span<const String> chemin, StringView nom, StringView texte) {
  TRegistre registre;
  registre.EcrireUserClef(CleRegistrePositionFiche(chemin), nom, texte);
  ASSERT_FALSE(registre.WasError());
}

TRect DefautQuatreVingt() {
  const TRect w = Screen()->PrimaryMonitor()->WorkareaRect();
  const int l = static_cast<int>(0.8 * w.Width()), h = static_cast<int>(0.8 * w.Height());
  const int x = w.Width() / 2 - l / 2, y = w.Height() / 2 - h / 2;
  return TRect{x, y, x + l, y + h};
}

}  // namespace

TEST(RegistrePositionFiches, CleEtTexte) {
  EXPECT_EQ(CleRacineRegistreFiches(), u"");
  RacineEssai racine;
  EXPECT_EQ(CleRacineRegistreFiches(), u"Software\\Norvane\\Console\\7.2\\");
  EXPECT_EQ(CleRegistrePositionFiche({}), u"Software\\Norvane\\Console\\7.2\\Windows");
  const String impression[] = {u"Print"};
  EXPECT_EQ(CleRegistrePositionFiche(impression), u"Software\\Norvane\\Console\\7.2\\Windows\\Print");
  EXPECT_EQ(TextePositionFiche(TRect{20, 10, 820, 610}, true), u"1;10;20;610;820");
  EXPECT_EQ(TextePositionFiche(TRect{-5, 0, 5, 7}, false), u"0;0;-5;7;5");
}

TEST(RegistrePositionFiches, ValeursLuesOuRefusees) {
  struct Cas {
    const char16_t* texte;
    bool lu;
    bool maximisee;
    TRect rect;
  };
  const Cas cas[] = {
      {u"1;10;20;610;820", true, true, {20, 10, 820, 610}},
      {u"0;10;20;610;820", true, false, {20, 10, 820, 610}},
      {u"7;-10;-20;100;200", true, true, {-20, -10, 200, 100}},
      {u"true;1;2;3;4", true, true, {2, 1, 4, 3}},
      {u"FALSE;1;2;3;4", true, false, {2, 1, 4, 3}},
      {u"1;10;20;610", false, false, {}},
      {u"1;10;20;610;820;5", false, false, {}},
      {u"oui;10;20;610;820", false, false, {}},
      {u"1;10;vingt;610;820", false, false, {}},
      {u"1;10;20;610;99999999999", false, false, {}},
      {u"1;10;;610;820", false, false, {}},
      {u"", false, false, {}},
  };
  for (const Cas& c : cas) {
    TRect r{1, 1, 1, 1};
    bool m = false;
    EXPECT_EQ(AnalyserPositionFiche(c.texte, r, m), c.lu) << ToUtf8(c.texte);
    if (c.lu) {
      EXPECT_EQ(m, c.maximisee) << ToUtf8(c.texte);
      EXPECT_EQ(r, c.rect) << ToUtf8(c.texte);
    }
  }
}

TEST(RegistrePositionFiches, UnePositionMaximiseeRestauree) {
  RacineEssai racine;
  TFichePlacee fiche(nullptr);
  fiche.SetBounds(0, 0, 300, 200);
  EcrirePositionEssai({}, u"TFichePlacee", u"1;10;20;610;820");
  TypePositionFiche position;
  ASSERT_TRUE(LirePositionFiche(&fiche, {}, u"", position));
  EXPECT_TRUE(position.Maximisee);
  EXPECT_EQ(position.Moniteur, Screen()->PrimaryMonitor());
  RestaurerPositionFiche(&fiche, {}, u"", kPositionDefautTailleFiche);
  EXPECT_EQ(fiche.WindowState(), wsMaximized);
  EXPECT_EQ(fiche.RectangleNormal(), (TRect{20, 10, 820, 610}));

  // Saved again, the same text comes back.
  EnregistrerPositionFiche(&fiche, {}, u"");
  TRegistre registre;
  EXPECT_EQ(registre.LireUserClef(CleRegistrePositionFiche({}), u"TFichePlacee"), u"1;10;20;610;820");
}

TEST(RegistrePositionFiches, QuatreOuSixChampsDonnentLeRectangleParDefaut) {
  RacineEssai racine;
  for (const char16_t* texte : {u"1;10;20;610", u"1;10;20;610;820;3", u"peut-être;10;20;610;820"}) {
    TFichePlacee fiche(nullptr);
    fiche.SetBounds(0, 0, 300, 200);
    EcrirePositionEssai({}, u"TFichePlacee", texte);
    RestaurerPositionFiche(&fiche, {}, u"", kPositionDefautQuatreVingtPourCent);
    EXPECT_EQ(fiche.WindowState(), wsNormal) << ToUtf8(texte);
    EXPECT_EQ(fiche.BoundsRect(), DefautQuatreVingt()) << ToUtf8(texte);
  }
  // Mode 1 and no value: the form's own size, centred.
  TFichePlacee seule(nullptr);
  seule.SetBounds(0, 0, 300, 200);
  const String chemin[] = {u"Ailleurs"};
  RestaurerPositionFiche(&seule, chemin, u"", kPositionDefautTailleFiche);
  const TRect w = Screen()->PrimaryMonitor()->WorkareaRect();
  EXPECT_EQ(seule.BoundsRect(), TRect::Bounds(w.Width() / 2 - 150, w.Height() / 2 - 100, 300, 200));
}

TEST(RegistrePositionFiches, UnRectangleHorsDuBureauEstRamene) {
  RacineEssai racine;
  const TRect w = Screen()->PrimaryMonitor()->WorkareaRect();
  TFichePlacee fiche(nullptr);
  fiche.SetBounds(0, 0, 300, 200);
  // The corner off every monitor: moved to the work area's corner.
  EcrirePositionEssai({}, u"TFichePlacee", u"0;-3000;-4000;-2600;-3500");
  RestaurerPositionFiche(&fiche, {}, u"", kPositionDefautTailleFiche);
  EXPECT_EQ(fiche.BoundsRect(), TRect::Bounds(w.Left, w.Top, 500, 400));
  // The corner on the desktop, the rectangle sticking out: the centred default.
  EcrirePositionEssai({}, u"TFichePlacee", u"0;100;1800;500;2400");
  RestaurerPositionFiche(&fiche, {}, u"", kPositionDefautTailleFiche);
  EXPECT_EQ(fiche.BoundsRect(), TRect::Bounds(w.Width() / 2 - 250, w.Height() / 2 - 200, 500, 400));
}

TEST(RegistrePositionFiches, DeuxPlacementsParOrientationEtRienSansRacine) {
  TFichePlacee fiche(nullptr);
  const String impression[] = {u"Print"};
  // Not initialised: nothing is written, nothing is read, the form stays.
  fiche.SetBounds(11, 12, 300, 200);
  EnregistrerPositionFiche(&fiche, impression, u"poLandscape");
  RestaurerPositionFiche(&fiche, impression, u"poLandscape", kPositionDefautQuatreVingtPourCent);
  EXPECT_EQ(fiche.BoundsRect(), TRect::Bounds(11, 12, 300, 200));
  TypePositionFiche position;
  EXPECT_FALSE(LirePositionFiche(&fiche, impression, u"poLandscape", position));

  RacineEssai racine;
  fiche.SetBounds(40, 50, 600, 400);
  EnregistrerPositionFiche(&fiche, impression, u"poLandscape");
  fiche.SetBounds(60, 70, 300, 500);
  EnregistrerPositionFiche(&fiche, impression, u"poPortrait");
  TRegistre registre;
  EXPECT_EQ(registre.LireUserClef(CleRegistrePositionFiche(impression), u"TFichePlaceepoLandscape"),
            u"0;50;40;450;640");
  EXPECT_EQ(registre.LireUserClef(CleRegistrePositionFiche(impression), u"TFichePlaceepoPortrait"),
            u"0;70;60;570;360");
  RestaurerPositionFiche(&fiche, impression, u"poLandscape", kPositionDefautTailleFiche);
  EXPECT_EQ(fiche.BoundsRect(), TRect::Bounds(40, 50, 600, 400));
}

// A form shows where its placement was restored, whatever it was set to do
// otherwise: centred on the screen or on the main form (the library centres
// a form as it shows), or the skinned form's first placement (at the pointer
// for a modal form, centred on the form beneath); restored as it shows (the
// list of support accesses, the print preview) or just before (the options
// editor), shown modally or not.
TEST(RegistrePositionFiches, UneFicheSAfficheOuSonPlacementAEteRestaure) {
  RacineEssai racine;
  essai_forms::FichePrincipaleMontree montree(40, 30, 1300, 820);
  TForm& principale = montree.fiche;
  const TRect restaure = TRect::Bounds(836, 450, 500, 300);
  struct Cas {
    TPosition position;
    bool auShow;
    bool modale;
  };
  for (const Cas& c : {Cas{poDesigned, true, true}, Cas{poScreenCenter, true, true}, Cas{poScreenCenter, true, false},
                       Cas{poMainFormCenter, false, true}, Cas{poMainFormCenter, false, false},
                       Cas{poOwnerFormCenter, false, true}, Cas{poDesigned, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "position " << static_cast<int>(c.position)
                                      << (c.auShow ? ", restored as it shows" : ", restored before")
                                      << (c.modale ? ", modal" : ", not modal"));
    EcrirePositionEssai({}, c.auShow ? u"TFicheRestaureeAuShow" : u"TFichePlacee", u"0;450;836;750;1336");
    std::unique_ptr<TNVCustomForm> fiche;
    if (c.auShow)
      fiche = std::make_unique<TFicheRestaureeAuShow>(&principale);
    else
      fiche = std::make_unique<TFichePlacee>(&principale);
    fiche->SetBounds(0, 0, 320, 200);
    fiche->SetPosition(c.position);
    if (!c.auShow) RestaurerPositionFiche(fiche.get(), {}, u"", kPositionDefautTailleFiche);
    TRect montree;
    if (c.modale) {
      essai_dialogues::ActeurModalImbrique acteur;
      acteur.Pendant([&](TCustomForm* f) {
        essai_forms::Pomper();
        montree = f->BoundsRect();
        f->SetModalResult(mrOk);
      });
      fiche->ShowModal();
    } else {
      fiche->Show();
      essai_forms::Pomper();
      montree = fiche->BoundsRect();
      fiche->Hide();
    }
    EXPECT_EQ(montree, restaure);
  }
}
