// Screenshots of the tab strip at 96 and 144 PPI, in the light and the dark
// theme: a current tab, a hovered one, a disabled one and the separators,
// compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <memory>
#include <string>

#include "console/tabs/NVControleCollectionAffichage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace affichage {

namespace {

void CapturerBandeOnglets(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  auto fiche = std::make_unique<TForm>(nullptr);
  fiche->SetPosition(poDesigned);
  fiche->SetBounds(100, 100, 640, 120);
  // The form owns the strip and frees it, so this pointer is valid only while the form lives.
  auto* bande = new TNVControleCollectionAffichage(fiche.get());
  bande->SetParent(fiche.get());
  bande->SetAlign(alTop);
  bande->SetLook(lookParam);
  // Declared after the form, the collection is destroyed before it; the strip must be detached
  // from it before the function ends.
  TCollectionAffichage collection(nullptr);
  const char16_t* ids[] = {u"ACCUEIL", u"UTILISATEURS", u"JOURNAUX", u"SERVICES", u"PARAMETRES"};
  const char16_t* libelles[] = {u"Accueil", u"Utilisateurs", u"Journaux", u"Services Windows", u"Paramètres"};
  for (int i = 0; i < 5; ++i)
    TObjetAffichage::Creer<TObjetAffichage>(&collection, ids[i])->Libelle = libelles[i];
  // Index 3 is "Services Windows", disabled, and index 1 is "Utilisateurs", current; both are set
  // before the assignment, so the tabs are first built in these states.
  TSetupObjetAffichage::SetActif(collection.GetItemFromIndex(3), false);
  collection.SetObjetAffichageCourant(collection.GetItemFromIndex(1));
  bande->AffecterCollection(&collection);
  fiche->Show();
  essai_forms::Pomper();

  // The mouse on "Paramètres": hovered.
  auto survoler = [&] {
    TGraphicTab* onglet = bande->OngletParID(u"PARAMETRES");
    QWindow* fenetre = forms::qt::WindowOf(fiche.get());
    // The tab's centre goes from its own coordinates to the screen's, then to the window's, which
    // the synthetic mouse expects.
    const TPoint e = onglet->ClientToScreen({onglet->Width() / 2, onglet->Height() / 2});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(e.X, e.Y)));
    essai_forms::Pomper();
    ASSERT_TRUE(onglet->Survole());
  };
  survoler();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(bande), ANom + "-96"));

  fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  // 144 PPI is 1.5 times 96, so 45 pixels correspond to a strip of 30.
  EXPECT_EQ(bande->Height(), 45);
  // Every tab inside the strip, in collection order, no overlap.
  int x = 0;
  // x holds the right edge of the previous tab, so a gap fails the comparison as well as an
  // overlap.
  for (int i = 0; i < 5; ++i) {
    TGraphicTab* o = bande->OngletDe(collection.GetItemFromIndex(static_cast<uint32_t>(i)));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Left(), x);
    EXPECT_EQ(o->Height(), 45);
    x += o->Width();
  }
  EXPECT_LE(x, bande->Width());
  // Scaling has moved the tab's centre, so the mouse is placed again before the second capture.
  survoler();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(bande), ANom + "-144"));
  // Detaches the strip while the collection still exists, since the form outlives it.
  bande->AffecterCollection(nullptr);
}

}  // namespace

TEST(CapturesBandeOnglets, Claire) { CapturerBandeOnglets(false, "bande-onglets-claire"); }

TEST(CapturesBandeOnglets, Sombre) { CapturerBandeOnglets(true, "bande-onglets-sombre"); }

}  // namespace affichage
