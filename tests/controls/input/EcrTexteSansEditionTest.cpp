// The read-only text display: the clipboard gets the text unless it is
// secret; a secret text cannot be copied out of the edit either.
#include <gtest/gtest.h>

#include "application/settings/OptionsCommunProduits.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/input/EcrTexteSansEdition.h"
#include "platform/forms/Clipbrd.h"
#include "tests/controls/input/SaisiesEssai.h"

using namespace forms;

TEST(AfficherTexteSansEdition, LeTexteVaAuPressePapiersSaufSIlEstSecret) {
  struct Cas {
    bool secret;
    const char16_t* pressePapiers;
  };
  const Cas cas[] = {{false, u"{6F1C0A52-8D3E-4B7A-9C21-3E5D7F9A1B20}"}, {true, u"avant"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.secret);
    Clipboard()->SetAsText(u"avant");
    essai_saisies::ActeurModal acteur;
    bool vu = false;
    acteur.Pendant([&](TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheTexteSansEdition*>(f);
      ASSERT_NE(fiche, nullptr);
      vu = true;
      EXPECT_EQ(fiche->Caption(), u"Identifiant");
      EXPECT_EQ(fiche->Edit()->Text(), u"{6F1C0A52-8D3E-4B7A-9C21-3E5D7F9A1B20}");
      EXPECT_TRUE(fiche->Edit()->ReadOnly());
      EXPECT_EQ(fiche->BoutonFermer()->Caption(), u"Fermer");
      EXPECT_EQ(Clipboard()->AsText(), c.pressePapiers);
      // Typing changes nothing; selecting all and copying copies only what is not secret.
      essai_forms::Cliquer(fiche->Edit(), 5, 5);
      essai_forms::Taper(u"xyz");
      EXPECT_EQ(fiche->Edit()->Text(), u"{6F1C0A52-8D3E-4B7A-9C21-3E5D7F9A1B20}");
      Clipboard()->SetAsText(u"avant");
      EXPECT_EQ(f->ActiveControl(), fiche->Edit());
      fiche->Edit()->SelectAll();
      EXPECT_EQ(fiche->Edit()->SelLength(), 38);
      essai_forms::Touche(Qt::Key_C, Qt::ControlModifier);
      essai_forms::Touche(Qt::Key_Insert, Qt::ControlModifier);
      essai_forms::Touche(Qt::Key_X, Qt::ControlModifier);
      // The edit's copy, as its context menu sends it.
      fiche->Edit()->Perform(WM_COPY);
      fiche->Edit()->Perform(WM_CUT);
      EXPECT_EQ(Clipboard()->AsText(), c.pressePapiers);
      essai_forms::Cliquer(fiche->BoutonFermer(), 5, 5);
    });
    AfficherTexteSansEdition(u"Identifiant", u"{6F1C0A52-8D3E-4B7A-9C21-3E5D7F9A1B20}", c.secret);
    EXPECT_TRUE(vu);
  }
}

TEST(AfficherIdentifiantServeur, LeTexteDonneEnArgumentEnModeDebug) {
  const bool avant = OptionsCommunProduits.debug;
  OptionsCommunProduits.debug = false;
  EXPECT_EQ(TexteIdentifiantServeur(nullptr, 0, 0, u"ABC"), u"ABC");
  EXPECT_EQ(TexteIdentifiantServeur(nullptr, 3, 4, u""), u"");
  OptionsCommunProduits.debug = true;
  EXPECT_EQ(TexteIdentifiantServeur(nullptr, 0, 0, u"ABC"), u"-Serveur \"ABC\"");

  // The display is titled "GUID" and the identifier goes to the clipboard.
  Clipboard()->SetAsText(u"avant");
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    EXPECT_EQ(f->Caption(), u"GUID");
    EXPECT_EQ(static_cast<TFicheTexteSansEdition*>(f)->Edit()->Text(), u"-Serveur \"ABC\"");
    essai_forms::Touche(Qt::Key_Escape);
  });
  AfficherIdentifiantServeur(nullptr, 0, 0, u"ABC");
  EXPECT_EQ(Clipboard()->AsText(), u"-Serveur \"ABC\"");
  OptionsCommunProduits.debug = avant;
}
