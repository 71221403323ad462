// A new PIN code asked from the users list: two selected rows give the
// multi-selection message and reach nothing; one row goes to the reset,
// which refuses a user who is not a super-administrator.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "grid/core/NorvaneListe.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/userscreens/users/ControleurUtilisateursEssai.h"
#include "tests/userscreens/users/UtilisateursEssai.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

namespace essai_pin_liste {

// The name column has to stay in this set, because Selectionner clicks inside it and converts it
// to a column of the grid.
const std::vector<int32_t> kColonnesPIN = {ColUtilisateurIdentifiantConnexion, ColUtilisateurNom,
                                           ColUtilisateurPrenom};

// Builds a users list in a real form, on the same base as the controller, so a test can tell a
// refusal shown as a message from a call that reached the controller's journal.
class NouveauPINListe : public ::testing::Test {
 protected:
  void SetUp() override {
    Controleur.Brancher(b.Base());
    Martin = b.Utilisateur(u"jmartin", u"Martin", u"Jeanne");
    Durand = b.Utilisateur(u"pdurand", u"Durand", u"Paul");
    auto* table = new TTableAffUtilisateur(b.Acces(), nullptr, ColUtilisateurNom);
    table->Configurer(false, 0, 0);
    Contenu = std::make_unique<TContenuAffUtilisateur>(table, b.Acces(), nvtest::InformationApplicationUTI(), 0,
                                                       nullptr);
    Fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 600, 400);
    Fiche->liste->DefinirLignesTitre({0});
    Fiche->liste->DefinirColonnes(kColonnesPIN, std::vector<int32_t>(kColonnesPIN.size(), -100));
    // Multi-selection is needed for the two-row case. A failed assertion here skips the test body,
    // while TearDown still runs.
    ASSERT_TRUE(Fiche->liste->Initialiser(Contenu.get(), TypeOptionsListeSelec{cSelecAvecMultiSelection}));
    Fiche->Montrer();
  }
  void TearDown() override {
    // The form goes before the content, since its list was given the content as a bare pointer.
    if (Fiche) Fiche->Detruire();
    Fiche.reset();
    Contenu.reset();
  }
  // Gives the content's row number, or -1 when no row shows that login. Selectionner turns it into
  // a grid row.
  int32_t Rang(const String& ALogin) {
    for (int32_t r = 0; r < Fiche->liste->NbLignes(); ++r)
      if (Contenu->GetTexteCellule(Fiche->liste, ColUtilisateurIdentifiantConnexion, r) == ALogin) return r;
    return -1;
  }
  // Clicks the rows, the later ones with Ctrl.
  void Selectionner(const std::vector<int32_t>& ARangs) {
    TNorvaneListe* grille = Fiche->liste->Grille();
    QWindow* w = forms::qt::WindowOf(grille);
    ASSERT_NE(w, nullptr);
    bool premier = true;
    // The first click has no modifier, so it replaces an earlier selection; the Ctrl clicks then
    // add to it.
    for (int32_t rang : ARangs) {
      const forms::TRect r = grille->CellRect(Fiche->liste->ColonneContenuVersColonneListe(ColUtilisateurNom),
                                              Fiche->liste->LigneContenuVersLigneListe(rang), true);
      // The point goes from the grid to the screen, then to the window, because mouseClick expects
      // window coordinates and the grid need not start at the window's corner.
      const forms::TPoint ecran = grille->ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
      QTest::mouseClick(w, Qt::LeftButton, premier ? Qt::NoModifier : Qt::ControlModifier,
                        w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
      essai_forms::Pomper();
      premier = false;
    }
    std::vector<int32_t> attendues = ARangs;
    // The list gives its selected rows in ascending order whatever the click order: rows clicked
    // as 2 then 1 are expected as 1, 2.
    std::sort(attendues.begin(), attendues.end());
    ASSERT_EQ(Fiche->liste->GetLignesSelectionnees(), attendues);
  }

  essai_utilisateurs::BaseUtilisateursEssai b;
  essai_utilisateurs::TControleurUtilisateursEssai Controleur;
  essai_utilisateurs::MessagesUtilisateurs Messages;
  std::unique_ptr<TContenuAffUtilisateur> Contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> Fiche;
  uint32_t Martin = 0, Durand = 0;
};

}  // namespace essai_pin_liste

using namespace essai_pin_liste;

TEST_F(NouveauPINListe, DeuxLignesDonnentLeMessageDeMultiselection) {
  Selectionner({Rang(u"jmartin"), Rang(u"pdurand")});
  // Messages are counted from here, so the refusals below are the first and second after this
  // point.
  const size_t avant = Messages.Notes().size();
  EXPECT_FALSE(Contenu->GenererNouveauPIN(Fiche->liste));
  ASSERT_EQ(Messages.Notes().size(), avant + 1);
  EXPECT_EQ(Messages.Notes().back().Texte, u"La génération d'un nouveau code PIN n'est pas disponible en multisélection.");
  EXPECT_TRUE(Controleur.Journal().empty());

  // One row: the reset itself, refused to whoever is not a super-administrator.
  Selectionner({Rang(u"pdurand")});
  EXPECT_FALSE(Contenu->GenererNouveauPIN(Fiche->liste));
  ASSERT_EQ(Messages.Notes().size(), avant + 2);
  EXPECT_EQ(Messages.Notes().back().Texte, u"Seul un superadministrateur peut réinitialiser un code PIN");
  // The journal is still empty after both attempts, so neither refusal comes from a call to the
  // controller's user service.
  EXPECT_TRUE(Controleur.Journal().empty());
}
