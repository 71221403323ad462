// The assignments page as a super-administrator sees it (two plannings, one
// selected, a user selected on the right), and with two plannings selected,
// at 96 and 144 PPI in the light theme, and the first one in the dark theme.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/userscreens/profiles/AffectationsEssai.h"
#include "userscreens/profiles/AffectationsUtilisateurs.h"
#include "userscreens/profiles/FicheListesAffectationUtilisateurs.h"

using essai_forms::Pomper;

namespace {

// Fills a small user base, shows the assignments form inside a host window, replays mouse clicks
// and compares two screenshots with their references. Each test calls Capturer once with a theme,
// the planning rows to click and a base name for the images. The fixture owns both the base and
// the host, and the form works on the base's management object.
class CapturesAffectations : public ::testing::Test {
 protected:
  // APlannings holds row indices of the left list, not the identifiers returned by b.Planning.
  // With {1, 0} the size is 2, so no user is clicked on the right.
  void Capturer(bool ASombre, const std::vector<int32_t>& APlannings, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    essai_police::ChargerPoliceArdelFontEssai();
    const uint32_t administration = b.Groupe(u"Administration", GA_Admin);
    const uint32_t professeurs = b.Groupe(u"Professeurs");
    b.Groupe(u"Vie scolaire");
    const uint32_t super = b.Utilisateur(u"direction", u"Martin", {FU_UtilisateurBase, FU_SuperAdministrateur});
    const uint32_t admin = b.Utilisateur(u"cpe", u"Durand", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    const uint32_t lycee = b.Planning(u"LYCEE");
    b.Planning(u"COLLEGE");
    b.Affecter(lycee, admin, administration);
    // Ends up as the identifier of the last user created, camille, whose row is looked for below.
    uint32_t choisi = 0;
    for (const char16_t* login : {u"abel", u"berthe", u"camille"}) {
      choisi = b.Utilisateur(login, String(login) + u" Dupont");
      b.Affecter(lycee, choisi, professeurs);
    }
    b.Agir(super);

    Hote = std::make_unique<forms::TForm>(nullptr);
    Hote->SetPosition(forms::poDesigned);
    Hote->SetBounds(60, 60, 820, 320);
    auto* fiche = new TFicheListesAffectationUtilisateurs(Hote.get(), RefPtr<IGestionBaseUtilisateurs>(b.Gestion.get()),
                                                          nullptr, 0);
    fiche->SetParent(Hote.get());
    Hote->Show();
    Pomper();
    essai_affectations::CliquerLignes(fiche->ListeServeurs(), APlannings);
    if (APlannings.size() == 1) {
      TListeSelec* liste = fiche->ListeAffectations();
      for (int32_t i = 0; i < liste->NbLignes(); ++i) {
        TypeContenuLigne l;
        // The kind is tested along with the number, so a row of another kind carrying the same
        // NumeroRef is not clicked.
        if (fiche->ContenuAffectations()->TryGetContenuDeLigne(i, l) && l.NumeroRef == choisi &&
            l.GenreLigne == kGenreLigneUtilisateurAffectation)
          essai_affectations::CliquerLignes(liste, {i});
      }
    }
    Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-96"));
    forms::Application()->SetMainForm(Hote.get());
    Hote->ScaleForPPI(144);
    Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-144"));
    // The application must let go of the host before the next line destroys it.
    forms::Application()->SetMainForm(nullptr);
    Hote.reset();
  }

  essai_affectations::BaseAffectationsEssai b;
  // Declared after b, hence destroyed before it when Capturer leaves without reaching its own
  // reset.
  std::unique_ptr<forms::TForm> Hote;
};

TEST_F(CapturesAffectations, UnPlanning) { Capturer(false, {1}, "profils-affectations"); }
TEST_F(CapturesAffectations, UnPlanningSombre) { Capturer(true, {1}, "profils-affectations-sombre"); }
TEST_F(CapturesAffectations, DeuxPlannings) { Capturer(false, {1, 0}, "profils-affectations-deux-plannings"); }

}  // namespace
