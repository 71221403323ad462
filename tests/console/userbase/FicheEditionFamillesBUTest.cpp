// The family editor on an offscreen window over a user base whose services
// stand behind the loop-back interlocutor: the rubriques follow the one family
// selected, two families hide them behind the hint, its context menu deletes
// the selection, and its look at 96 and 144 PPI in both themes.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "application/services/TraitementDiffere.h"
#include "console/userbase/ContenusFamillesBU.h"
#include "console/userbase/FicheEditionFamillesBU.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "tests/console/userbase/BaseUtilisateursDistanteEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_bu::BaseDistanteEssai;

namespace {

struct EditeurFamillesEssai {
  BaseDistanteEssai d;
  uint32_t arts = 0, sciences = 0;
  std::unique_ptr<TFicheEditionFamillesBU> fiche;

  EditeurFamillesEssai() {
    InitialiserGrid();
    arts = d.Famille(u"Arts");
    sciences = d.Famille(u"Sciences");
    d.Rubrique(arts, u"Musique");
    d.Rubrique(arts, u"Peinture");
    d.Rubrique(sciences, u"Physique");
    fiche = std::make_unique<TFicheEditionFamillesBU>(nullptr);
    fiche->SetPosition(forms::poDesigned);
    fiche->SetLeft(60);
    fiche->SetTop(60);
    fiche->SetAcces(d.acces);
    fiche->Show();
    essai_forms::Pomper();
  }
  ~EditeurFamillesEssai() {
    fiche.reset();
    FinaliserGrid();
  }
  EditeurFamillesEssai(const EditeurFamillesEssai&) = delete;
  EditeurFamillesEssai& operator=(const EditeurFamillesEssai&) = delete;
};

}  // namespace

TEST(FicheEditionFamillesBU, LesRubriquesSuiventLaSeuleFamilleSelectionnee) {
  EditeurFamillesEssai e;
  TFicheEditionFamillesBU& f = *e.fiche;
  EXPECT_EQ(f.Caption(), u"Familles");
  EXPECT_EQ(f.BtnFermer->Caption(), u"Fermer");
  ASSERT_NE(f.ListeFamilles(), nullptr);
  EXPECT_EQ(f.ListeFamilles()->NbLignes(), 2);
  EXPECT_FALSE(f.ListeSousFamilles()->Visible());
  EXPECT_EQ(f.PanelListeSousFamilles->Caption(), u"Sélectionnez une seule famille pour voir ses rubriques.");

  essai_bu::CliquerLignesBU(f.ListeFamilles(), {0});
  ASSERT_TRUE(f.ListeSousFamilles()->Visible());
  EXPECT_TRUE(f.PanelListeSousFamilles->Caption().empty());
  ASSERT_EQ(f.ListeSousFamilles()->NbLignes(), 2);
  EXPECT_EQ(f.ContenuSousFamilles()->GetTexteCellule(f.ListeSousFamilles(), 0, 0), u"Musique");
  EXPECT_EQ(f.ContenuSousFamilles()->GetTexteCellule(f.ListeSousFamilles(), 0, 1), u"Peinture");

  essai_bu::CliquerLignesBU(f.ListeFamilles(), {1});
  ASSERT_EQ(f.ListeSousFamilles()->NbLignes(), 1);
  EXPECT_EQ(f.ContenuSousFamilles()->GetTexteCellule(f.ListeSousFamilles(), 0, 0), u"Physique");

  essai_bu::CliquerLignesBU(f.ListeFamilles(), {0, 1});
  EXPECT_FALSE(f.ListeSousFamilles()->Visible());
  EXPECT_EQ(f.PanelListeSousFamilles->Caption(), u"Sélectionnez une seule famille pour voir ses rubriques.");
}

TEST(FicheEditionFamillesBU, UneFamilleCreeeFaitEntrerLesRubriquesEnEdition) {
  EditeurFamillesEssai e;
  RefPtr<TGestionTraitementDiffere> gestion = New<TGestionTraitementDiffere>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionTraitementDiffere::IID},
                                                      static_cast<IGestionTraitementDiffere*>(gestion.get()));
  TFicheEditionFamillesBU& f = *e.fiche;
  // Another kind of change posts nothing; a creation posts the treatment once.
  f.SurModificationListe(nullptr, 2, 0);
  EXPECT_FALSE(gestion->Contient(u"EntrerEnEditionSousFamilles"));
  f.SurModificationListe(nullptr, 0, -1);
  EXPECT_TRUE(gestion->Contient(u"EntrerEnEditionSousFamilles"));
  // Obsolete once the list is gone.
  TTraitementDiffereEntrerEnEditionSousFamilles traitement(f.ListeSousFamilles());
  EXPECT_EQ(traitement.Etat(false), etdPret);
  EXPECT_EQ(traitement.Etat(true), etdObsolete);
  gestion->Vider();
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionTraitementDiffere::IID);
}

namespace {

// An entry of a list's context menu, opened by a right click on a row (which selects it when it is not).
void ChoisirDansLeMenuDeLaListe(TListeSelec* AListe, int32_t ALigne, const std::u16string& AEntree) {
  TNorvaneListe* g = AListe->Grille();
  const forms::TRect r = g->CellRect(AListe->ColonneContenuVersColonneListe(0), AListe->LigneContenuVersLigneListe(ALigne), false);
  essai_forms::PendantLeProchainMenu([AEntree] { essai_forms::ChoisirDansLeMenuOuvert(AEntree); });
  essai_forms::Cliquer(g, r.Left + 12, (r.Top + r.Bottom) / 2, Qt::RightButton);
  essai_forms::Pomper();
}

}  // namespace

// "Tout sélectionner" selects every row of its list, its menu opened first thing after opening or after a
// click on one row; the rubriques then hide behind the hint, and "Supprimer la sélection" deletes every family.
TEST(FicheEditionFamillesBU, ToutSelectionnerPrendChaqueLigne) {
  for (const bool clicAvant : {false, true}) {
    SCOPED_TRACE(clicAvant ? "apres un clic" : "d'emblee");
    EditeurFamillesEssai e;
    TFicheEditionFamillesBU& f = *e.fiche;
    auto familles = [&f] { return f.ListeFamilles(); };
    if (clicAvant) {
      essai_bu::CliquerLignesBU(familles(), {1});
      ASSERT_TRUE(f.ListeSousFamilles()->Visible());
      // The rubriques' own menu too: the science family has one, the arts family two.
      essai_bu::CliquerLignesBU(familles(), {0});
      ASSERT_EQ(f.ListeSousFamilles()->NbLignes(), 2);
      ChoisirDansLeMenuDeLaListe(f.ListeSousFamilles(), 1, u"Tout sélectionner");
      EXPECT_EQ(f.ListeSousFamilles()->GetLignesSelectionnees(), (std::vector<int32_t>{0, 1}));
      EXPECT_EQ(f.ListeSousFamilles()->Grille()->NombreLignesSelectionnees(), 2);
    }
    ChoisirDansLeMenuDeLaListe(familles(), 1, u"Tout sélectionner");
    EXPECT_EQ(familles()->GetLignesSelectionnees(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(familles()->Grille()->NombreLignesSelectionnees(), 2);
    EXPECT_FALSE(f.ListeSousFamilles()->Visible());
    EXPECT_EQ(f.PanelListeSousFamilles->Caption(), u"Sélectionnez une seule famille pour voir ses rubriques.");

    ChoisirDansLeMenuDeLaListe(familles(), 0, u"Supprimer la sélection");
    EXPECT_TRUE(e.d.base->Familles()->GetNumeros().empty());
    EXPECT_EQ(familles()->NbLignes(), 0);
  }
}

namespace {

void CapturerEditeur(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  // The list bar's buttons draw icon-font glyphs, as in the program: the font
  // registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  EditeurFamillesEssai e;
  TFicheEditionFamillesBU& f = *e.fiche;
  essai_bu::CliquerLignesBU(f.ListeFamilles(), {0});
  ASSERT_TRUE(f.ListeSousFamilles()->Visible());
  EXPECT_TRUE(essai_forms::ConformeALaReference(essai_bu::CaptureClientBU(&f), ANom + "-96"));
  f.ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(essai_bu::CaptureClientBU(&f), ANom + "-144"));
}

}  // namespace

TEST(FicheEditionFamillesBU, CapturesA96Et144) { CapturerEditeur(false, "edition-familles-bu"); }

TEST(FicheEditionFamillesBU, CapturesSombresA96Et144) { CapturerEditeur(true, "edition-familles-bu-sombre"); }
