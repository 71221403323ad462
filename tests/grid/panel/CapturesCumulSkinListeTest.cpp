// Screenshots of a grouped list at 96 and 144 PPI: bands of two levels with
// their level colours and triangles (expanded, collapsed, greyed for a group
// without rows), a title band centred without triangle, detail rows
// indented under their group, compared with the references of
// tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// The titles, painted by the owner as screens do.
struct TitresListeGroupee {
  // The handler reads this pointer without checking it, so it must be set before the list can
  // paint.
  TNVSkinListe* liste = nullptr;
  void Cellule(TObject*, int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState) {
    // Rows from FixedRows() down are left alone, so this handler paints titles and nothing of the
    // bands or client rows.
    if (row >= liste->FixedRows()) return;
    TAbstractInfoColonneBase* colonne = liste->Liste()->GetColonne(col);
    if (!colonne) return;
    TPeintreTitres titres(*PeintreCellulesDe(*liste->Liste()));
    // The short title goes in both text parameters, so the column shows the same words whichever
    // of the two the painter picks.
    titres.DrawTitle(rect, colonne->TitreCourt, colonne->TitreCourt);
  }
};

}  // namespace

// One tree is captured at both densities without being rebuilt: the second image comes from
// rescaling the form already shown, so it also checks that the bands follow a change of PPI.
TEST(CapturesCumulSkinListe, ListeGroupeeAuxDeuxDensites) {
  essai_police::ChargerPoliceArdelFontEssai();
  essai_groupes::ListeGroupeeEssai e;
  e.niveauMax = 3;
  auto* nom = e.Colonne(u"Nom", u"Nom", 150);
  auto* montant = e.Colonne(u"Montant", u"Montant", 90);
  auto* ville = e.Colonne(u"Ville", u"Ville", 110);
  // The node number is kept because the cumul callback below recognises the title band by it. The
  // parent 0 puts a node at the top level.
  const uint32_t titre = e.Noeud(0, u"Clients de l'année");
  const uint32_t nord = e.Noeud(0, u"Région Nord");
  const uint32_t lille = e.Noeud(nord, u"Lille");
  const uint32_t vide = e.Noeud(nord, u"Roubaix (aucun client)");
  const uint32_t sud = e.Noeud(0, u"Région Sud");
  e.Noeud(sud, u"Marseille");
  struct Client {
    const char16_t* nom;
    const char16_t* montant;
    const char16_t* ville;
  };
  for (const Client& c : {Client{u"Dupont", u"1 250,00", u"Lille"}, Client{u"Martin", u"980,50", u"Lille"},
                          Client{u"Bernard", u"15,00", u"Lille"}}) {
    const uint32_t a = e.Noeud(lille, c.nom);
    nom->textes[a] = c.nom;
    montant->textes[a] = c.montant;
    ville->textes[a] = c.ville;
  }
  // The callback describes a band from its node's current state. Only the node numbered titre
  // becomes dcTitre; the others are dcLigne. The 3 passed as the level count matches niveauMax
  // above, so the two must change together.
  e.cumul = [titre](uint32_t numero, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 3, numero == titre ? dcTitre : dcLigne);
    c.Texte = n.Caption;
    c.AvecCouleurs = true;
    c.GestionFlecheSansFils = gfssGrisee;
    return c;
  };
  // Nord and Lille are the only nodes opened, which gives the capture its three triangle states:
  // these two expanded, Région Sud collapsed over Marseille, and Roubaix greyed because nothing
  // hangs under it.
  for (uint32_t n : {nord, lille}) e.arbre->Deployer(n, false);
  (void)vide;
  TitresListeGroupee titres{e.liste};
  e.liste->EvtOnDrawCell = TOstraDrawCellEvent(&titres, &TitresListeGroupee::Cellule);
  ASSERT_TRUE(e.liste->BeginUpdate());
  e.Lier();
  e.liste->EndUpdate();
  e.fiche->Show();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-groupee-96"));

  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-groupee-144"));
}
