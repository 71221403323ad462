// The skinned group boxes: the client area with and without a caption, the
// height fitted to the content, the enabled state passed to the children,
// and the check box that takes the caption's place.
#include <gtest/gtest.h>

#include "controls/html/NVRadioCheck.h"
#include "controls/lists/NVCheckBoxGroupBox.h"
#include "controls/lists/NVGroupBox.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

int HauteurZeroGroupe(TNVCustomGroupBox* g) {
  TCanvas c;
  c.Font() = g->Font();
  return c.TextHeight(u"0");
}

struct CompteurClics {
  int clics = 0;
  void Clic(TObject*) { ++clics; }
};

}  // namespace

TEST(NVGroupBox, UneLegendeVideRendSaBandeAuContenu) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 300);
  auto* g = new TNVGroupBox(&fiche);
  g->SetParent(&fiche);
  g->SetBounds(10, 10, 200, 120);
  const int h = HauteurZeroGroupe(g);
  ASSERT_GT(h, 0);
  EXPECT_EQ(g->Padding().Left(), 5);
  EXPECT_EQ(g->Padding().Bottom(), 5);
  EXPECT_TRUE(g->GestionActivation);

  // Without a caption the client area starts at the frame (2 pixels in).
  EXPECT_EQ(g->ClientRectAtypique(), (TRect{2, 2, 198, 118}));
  g->SetCaption(u"Adresse");
  EXPECT_EQ(g->ClientRectAtypique(), (TRect{2, h + 2, 198, 118}));

  RefPtr<IClientRectAtypique> atypique;
  EXPECT_TRUE(Supports(static_cast<TComponent*>(g), atypique));

  // The client area made exactly as high as asked, caption or not.
  for (const char16_t* legende : {u"Adresse", u""}) {
    g->SetCaption(legende);
    for (int voulu : {100, 30, 250}) {
      g->AjusterHauteur(voulu);
      EXPECT_EQ(g->ClientRectAtypique().Height(), voulu) << voulu;
      EXPECT_EQ(g->Top(), 10);
    }
  }
  // Aligned left, right or client: nothing changes.
  for (TAlign a : {alLeft, alRight, alClient}) {
    g->SetAlign(a);
    const int avant = g->Height();
    g->AjusterHauteur(avant + 50);
    EXPECT_EQ(g->Height(), avant);
  }
}

TEST(NVGroupBox, LaHauteurSuitLeContenuAligne) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 400);
  auto* g = new TNVGroupBox(&fiche);
  g->SetParent(&fiche);
  g->SetBounds(10, 10, 200, 300);
  g->SetCaption(u"Options");
  auto* a = new TPanel(&fiche);
  a->SetParent(g);
  a->SetAlign(alTop);
  a->SetHeight(40);
  auto* b = new TPanel(&fiche);
  b->SetParent(g);
  b->SetAlign(alTop);
  b->SetHeight(25);
  b->SetTop(100);
  g->AjusterHauteurAuContenu();
  // The client area is as high as the two panels.
  EXPECT_EQ(g->ClientRectAtypique().Height(), 65);
  EXPECT_EQ(g->Top(), 10);
  EXPECT_EQ(a->Top(), g->ClientRectAtypique().Top + 5);
}

TEST(NVGroupBox, DesactiverLeGroupeDesactiveSesEnfants) {
  TForm fiche(nullptr);
  auto* g = new TNVGroupBox(&fiche);
  g->SetParent(&fiche);
  auto* enfant = new TPanel(&fiche);
  enfant->SetParent(g);
  auto* petitEnfant = new TPanel(&fiche);
  petitEnfant->SetParent(enfant);
  g->SetEnabled(false);
  EXPECT_FALSE(enfant->Enabled());
  EXPECT_FALSE(petitEnfant->Enabled());
  g->SetEnabled(true);
  EXPECT_TRUE(enfant->Enabled());
  EXPECT_TRUE(petitEnfant->Enabled());
  // Without the management the children keep their state.
  g->GestionActivation = false;
  g->SetEnabled(false);
  EXPECT_TRUE(enfant->Enabled());
}

TEST(NVGroupBox, LaCaseACocherPrendLaPlaceDeLaLegende) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 300);
  auto* g = new TNVCheckBoxGroupBox(&fiche);
  g->SetParent(&fiche);
  g->SetBounds(10, 10, 250, 120);
  g->SetCaption(u"Activer le relais");
  EXPECT_EQ(g->Caption(), u"Activer le relais");
  TNVCheckBox* cb = g->CheckBox();
  EXPECT_EQ(cb->Parent(), g);
  EXPECT_EQ(cb->Left(), 0);
  EXPECT_EQ(cb->Top(), 0);
  // The box's own caption: blanks as wide as the check box, so the frame stops under it.
  const String propre = g->TNVCustomGroupBox::Caption();
  TCanvas c;
  c.Font() = g->Font();
  ASSERT_FALSE(propre.empty());
  EXPECT_EQ(propre, String(propre.size(), u' '));
  EXPECT_EQ(static_cast<int>(propre.size()), cb->Width() / c.TextWidth(u" "));

  CompteurClics compteur;
  g->OnCBClick() = TNotifyEvent(&compteur, &CompteurClics::Clic);
  EXPECT_FALSE(g->CBChecked());
  g->SetCBCheckedSilently(true);
  EXPECT_TRUE(g->CBChecked());
  EXPECT_EQ(compteur.clics, 0);
  g->SetCBAllowGrayed(true);
  EXPECT_TRUE(g->CBAllowGrayed());
  g->SetCBState(cbGrayed);
  EXPECT_EQ(g->CBState(), cbGrayed);
  g->SetTag(42);
  EXPECT_EQ(g->Tag(), 42);
  EXPECT_EQ(cb->Tag(), 42);

  // A click on the check box (synthetic input) toggles it and fires the event.
  g->SetCBState(cbUnchecked);
  g->SetCBAllowGrayed(false);
  compteur.clics = 0;
  fiche.Show();
  Pomper();
  essai_forms::Cliquer(cb, cb->GlyphRect().Left + 3, cb->Height() / 2);
  EXPECT_TRUE(g->CBChecked());
  EXPECT_EQ(compteur.clics, 1);
}
