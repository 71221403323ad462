// The country, region and town pop-ups, shown modally on the offscreen
// display and played with the mouse from inside their own loop: the row for
// none answers 0, a cancel leaves the number, two rows cannot be validated,
// and the countries' pop-up at 96 and 144 PPI in both themes.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <string>

#include "console/userbase/ChoixLieuxBU.h"
#include "controls/buttons/NVStdCtrls.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/console/userbase/BaseUtilisateursDistanteEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/popup/PopupSelecEssai.h"

using essai_bu::BaseDistanteEssai;

namespace {

// Walks the open forms and returns the first visible one of the selection pop-up type, or nullptr
// while none shows. The players receive this function as their way to find the window that the
// modal call under test has opened.
TNVSelec* PopupLieuOuvert() {
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* popup = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i)); popup && popup->Visible()) return popup;
  return nullptr;
}

// The list row (content row) whose first column reads that text; -1 when none.
int32_t RangLieu(TNVSelec* APopup, const String& ATexte, int32_t AColonne = 0) {
  TListeSelec* liste = APopup->ListeSelec();
  for (int32_t r = 0; r < liste->NbLignes(); ++r)
    if (liste->Contenu()->GetTexteCellule(liste, AColonne, r) == ATexte) return r;
  return -1;
}

// Without Ctrl the vector holds the one row, so it becomes the whole selection. With Ctrl the
// current selection is replayed in front of it: with Lille selected, adding Arras clicks Lille's
// row and then Arras's.
void CliquerLieu(TNVSelec* APopup, int32_t ALigne, bool ACtrl = false) {
  // With Ctrl: the rows already selected are clicked again first, then this one is added.
  std::vector<int32_t> lignes;
  // Read before any click, because the first click of the replay is a plain one and replaces the
  // selection.
  if (ACtrl) lignes = APopup->ListeSelec()->GetLignesSelectionnees();
  lignes.push_back(ALigne);
  essai_bu::CliquerLignesBU(APopup->ListeSelec(), lignes);
}

// The base d is built before the constructor body starts the grid, and the grid is shut down
// before d is destroyed. Copying is deleted so that each start keeps exactly one matching
// shutdown.
struct LieuxEssai {
  BaseDistanteEssai d;
  LieuxEssai() { InitialiserGrid(); }
  ~LieuxEssai() { FinaliserGrid(); }
  LieuxEssai(const LieuxEssai&) = delete;
  LieuxEssai& operator=(const LieuxEssai&) = delete;
};

}  // namespace

TEST(ChoixLieuxBU, LaLigneAucuneDonneZeroEtLAnnulationLaisseLeNumero) {
  LieuxEssai e;
  const uint32_t flandre = e.d.Region(u"Flandre");
  e.d.Region(u"Wallonie");

  String titre;
  // Starts on a real region, so the 0 expected below can only come from the row for none.
  uint32_t numero = flandre;
  {
    essai_selection::JoueurSelec joueur1(&PopupLieuOuvert);
    joueur1.Puis([&](TNVSelec* f) {
      titre = f->Caption();
      CliquerLieu(f, RangLieu(f, u"Aucune"));
      essai_selection::CliquerAuMilieu(f->BoutonValider());
    });
    // The player has to be started before the call under test: ChoisirRegion runs the modal loop
    // and returns only once the pop-up is closed, which the player does from inside.
    joueur1.Demarrer();
    EXPECT_TRUE(ChoisirRegion(e.d.acces, numero));
    EXPECT_EQ(numero, 0u);
    EXPECT_EQ(titre, u"Régions");
  }

  {
    essai_selection::JoueurSelec joueur2(&PopupLieuOuvert);
    joueur2.Puis([&](TNVSelec* f) {
      CliquerLieu(f, RangLieu(f, u"Wallonie"));
      essai_selection::CliquerAuMilieu(f->BoutonFermer());
    });
    joueur2.Demarrer();
    // The first run left 0 here. Going back to Flandre while Wallonie is clicked makes three
    // outcomes distinct: unchanged, overwritten by the clicked row, or reset.
    numero = flandre;
    EXPECT_FALSE(ChoisirRegion(e.d.acces, numero));
    EXPECT_EQ(numero, flandre);
  }

  {
    essai_selection::JoueurSelec joueur3(&PopupLieuOuvert);
    joueur3.Puis([&](TNVSelec* f) {
      CliquerLieu(f, RangLieu(f, u"Wallonie"));
      essai_selection::CliquerAuMilieu(f->BoutonValider());
    });
    joueur3.Demarrer();
    EXPECT_TRUE(ChoisirRegion(e.d.acces, numero));
    // The number still held Flandre from the cancelled run, so equality with Wallonie's number
    // proves that validating wrote the choice.
    EXPECT_EQ(numero, e.d.base->Regions()->ChercherParNom(u"Wallonie"));
  }
  EXPECT_TRUE(e.d.journal.empty()) << "choosing sends nothing";
}

TEST(ChoixLieuxBU, DeuxLignesSelectionneesNePeuventPasEtreValidees) {
  LieuxEssai e;
  e.d.Ville(u"Lille");
  e.d.Ville(u"Arras");
  // Both flags start at the opposite of what is expected, so the test fails if the player never
  // gets to run.
  bool validableAUne = false, validableADeux = true;
  essai_selection::JoueurSelec joueur4(&PopupLieuOuvert);
  joueur4.Puis([&](TNVSelec* f) {
    CliquerLieu(f, RangLieu(f, u"Lille"));
    // With one row, both the button's state and the content's own answer must agree. With two rows
    // only the content is asked.
    validableAUne = f->BoutonValider()->Enabled() &&
                    f->ListeSelec()->Contenu()->EstValidable(f->ListeSelec(), {}, {});
    CliquerLieu(f, RangLieu(f, u"Arras"), true);
    validableADeux = f->ListeSelec()->Contenu()->EstValidable(f->ListeSelec(), {}, {});
    essai_selection::CliquerAuMilieu(f->BoutonFermer());
  });
  joueur4.Demarrer();
  uint32_t numero = 0;
  EXPECT_FALSE(ChoisirVille(e.d.acces, numero));
  EXPECT_TRUE(validableAUne);
  EXPECT_FALSE(validableADeux);
}

namespace {

// Takes both captures from one open pop-up: the first as it opens, the second after rescaling that
// same window.
void CapturerPays(bool ASombre, const std::string& ANom) {
  // Declared first and therefore destroyed last, so the theme stays in force while the pop-up and
  // the fixture exist.
  essai_controls::ApparenceCapture apparence(ASombre);
  // The list bar's buttons draw icon-font glyphs, as in the program: the font
  // registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  LieuxEssai e;
  const uint32_t belgique = e.d.Pays(u"BE", u"Belgique", u"belge");
  e.d.Pays(u"FR", u"France", u"française");
  e.d.Pays(u"LU", u"Luxembourg", u"luxembourgeoise");
  String titre;
  essai_selection::JoueurSelec joueur5(&PopupLieuOuvert);
  joueur5.Puis([&](TNVSelec* f) {
    titre = f->Caption();
    f->SetLeft(40);
    f->SetTop(40);
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(essai_bu::CaptureClientBU(f), ANom + "-96"));
    // Messages are pumped after the rescale so that the new layout and painting are done before
    // the second image is compared.
    f->ScaleForPPI(144);
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(essai_bu::CaptureClientBU(f), ANom + "-144"));
    essai_selection::CliquerAuMilieu(f->BoutonFermer());
  });
  joueur5.Demarrer();
  uint32_t numero = belgique;
  EXPECT_FALSE(ChoisirPays(e.d.acces, numero));
  EXPECT_EQ(titre, u"Pays");
  // The captures end in a cancel, so the country passed in must come back as it was.
  EXPECT_EQ(numero, belgique);
}

}  // namespace

TEST(ChoixLieuxBU, CapturesDesPaysA96Et144) { CapturerPays(false, "choix-pays-bu"); }

TEST(ChoixLieuxBU, CapturesDesPaysSombresA96Et144) { CapturerPays(true, "choix-pays-bu-sombre"); }
