// The list panel's sort keys: the count of keys, the keys' columns and
// their replacement when a column is hidden, title clicks with one key
// (through the grid's mouse), the popup of two keys and its exchange of
// columns, the arrows in the titles, and the rows' heights following their
// articles across a sort.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/menus/NVPopupMenu.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using forms::TRect;

namespace {

using essai_skin_liste::FicheSkinListe;

// A shown panel with the columns A to E of 60 pixels and ten rows.
struct FicheTrisSkinListe : FicheSkinListe {
  FicheTrisSkinListe() {
    liste->SetFixedCols(0);
    for (const char16_t* nom : {u"A", u"B", u"C", u"D", u"E"})
      liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 60, u"", false));
    liste->SetRowCount(11);
  }
  void Montrer() {
    fiche->Show();
    essai_forms::Pomper();
  }
  // A click in the middle of the title of the column of that name.
  void CliquerTitre(StringView nom) {
    TNorvaneListe* g = liste->Liste();
    const int32_t col = g->PositionAfficheeParNumero(g->NumeroParNom(nom)) - 1;
    const TRect r = g->CellRect(col, liste->LigneTitreTri(), true);
    essai_forms::Cliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

// What the owner heard of the sort keys.
struct JournalTris {
  TNVCustomSkinListe* liste = nullptr;
  std::vector<std::string> journal;
  std::vector<String> refusees;
  void Changes(TObject* s, TypeTrisChanges changes) {
    EXPECT_EQ(s, liste);
    std::string e = "tris";
    for (int k : {1, 2})
      if (changes.Contains(k)) e += " " + std::to_string(k);
    journal.push_back(e);
  }
  void Autoriser(TObject*, int x, int y, const String& nom, bool& accepte) {
    journal.push_back("autoriser " + ToUtf8(nom) + (x == 0 && y == 0 ? " 0,0" : " clic"));
    for (const String& r : refusees)
      if (r == nom) accepte = false;
  }
};

}  // namespace

TEST(TrisSkinListe, NombreTrisBorneEtClesCreeesALaDemande) {
  FicheTrisSkinListe f;
  TNVSkinListe& l = *f.liste;
  struct Cas {
    int donne, garde;
  };
  for (const Cas& c : {Cas{5, 2}, Cas{-1, 0}, Cas{1, 1}, Cas{2, 2}, Cas{3, 2}, Cas{0, 0}}) {
    l.SetNombreTris(c.donne);
    EXPECT_EQ(l.NombreTris(), c.garde) << c.donne;
  }
  // The grid reads the count through its owner.
  l.SetNombreTris(1);
  EXPECT_EQ(l.Liste()->ListeParente()->NombreTris(), 1);
  // Only keys 1 and 2 exist.
  EXPECT_EQ(l.GetCurseurTri(0), nullptr);
  EXPECT_EQ(l.GetCurseurTri(3), nullptr);
  ASSERT_NE(l.GetCurseurTri(2), nullptr);
  EXPECT_EQ(l.GetCurseurTri(2)->NumeroTri(), 2);
  EXPECT_EQ(l.GetCurseurTri(1)->NumeroColonne(), 0);
  EXPECT_EQ(l.GetCurseurTri(1)->SensTri(), 1);
  // Names: a name no column bears and numbers out of range change nothing.
  l.SetNomColonneTri(1, u"C");
  EXPECT_EQ(l.GetNomColonneTri(1), u"C");
  l.SetNomColonneTri(1, u"Z");
  EXPECT_EQ(l.GetNomColonneTri(1), u"C");
  for (int32_t hors : {0, -3, 6, 99}) {
    l.GetCurseurTri(1)->SetNumeroColonne(hors);
    EXPECT_EQ(l.GetCurseurTri(1)->NumeroColonne(), 3) << hors;
  }
  EXPECT_EQ(l.GetNomColonneTri(3), u"");
  // Lowering the count keeps the keys.
  l.SetNombreTris(0);
  EXPECT_EQ(l.GetNomColonneTri(1), u"C");
}

TEST(TrisSkinListe, UneCleQuittantSaColonneCacheeVaALaPlusProcheAcceptee) {
  FicheTrisSkinListe f;
  TNVSkinListe& l = *f.liste;
  JournalTris j;
  j.liste = &l;
  l.SetNombreTris(2);
  l.SurTrierColonnes = TTrisChangesEvent(&j, &JournalTris::Changes);
  l.SetNomColonneTri(1, u"C");
  l.SetNomColonneTri(2, u"E");
  // Key 1 cannot take key 2's column: the nearest usable to the left (D is free).
  l.SetNomColonneTri(1, u"E");
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
  l.SetNomColonneTri(1, u"C");
  l.SurAutoriserTri = TTriAutoriseEvent(&j, &JournalTris::Autoriser);
  j.refusees = {u"B"};
  j.journal.clear();
  // Hiding C: B is refused, A is accepted; ascending.
  l.GetCurseurTri(1)->SetNumeroColonne(l.Liste()->NumeroParNom(u"C"));
  l.Liste()->SetColonneVisibleParNom(u"C", false);
  EXPECT_EQ(l.GetNomColonneTri(1), u"A");
  EXPECT_EQ(l.GetCurseurTri(1)->SensTri(), 1);
  const std::vector<std::string> attendu = {"autoriser B 0,0", "autoriser A 0,0", "tris 1"};
  EXPECT_EQ(j.journal, attendu);
  // Hiding A: nothing left of it is usable, the right side is tried (B refused, C hidden, D taken).
  j.journal.clear();
  l.Liste()->SetColonneVisibleParNom(u"A", false);
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
  // Every candidate refused: the key keeps its column.
  j.refusees = {u"A", u"B", u"C", u"D", u"E"};
  l.Liste()->SetColonneVisibleParNom(u"A", true);
  l.Liste()->SetColonneVisibleParNom(u"D", false);
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
}

TEST(TrisSkinListe, SansInterfaceurLeSecondClicSurLeTitreNeChangeRien) {
  FicheTrisSkinListe f;
  TNVSkinListe& l = *f.liste;
  JournalTris j;
  j.liste = &l;
  l.SetNombreTris(1);
  l.SurTrierColonnes = TTrisChangesEvent(&j, &JournalTris::Changes);
  l.SurAutoriserTri = TTriAutoriseEvent(&j, &JournalTris::Autoriser);
  f.Montrer();
  f.CliquerTitre(u"B");
  EXPECT_EQ(l.GetNomColonneTri(1), u"B");
  EXPECT_EQ(l.ColonneDeTri(), l.Liste()->NumeroParNom(u"B"));
  f.CliquerTitre(u"B");
  EXPECT_EQ(l.GetCurseurTri(1)->SensTri(), 1);
  f.CliquerTitre(u"D");
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
  const std::vector<std::string> attendu = {"autoriser B clic", "tris 1", "autoriser B clic", "autoriser D clic",
                                            "tris 1"};
  EXPECT_EQ(j.journal, attendu);
  // A refused column is not sorted; a click below the titles sorts nothing.
  j.refusees = {u"A"};
  f.CliquerTitre(u"A");
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
  j.journal.clear();
  const TRect cellule = l.Liste()->CellRect(0, l.FixedRows() + 1, true);
  essai_forms::Cliquer(l.Liste(), cellule.Left + 5, cellule.Top + 5);
  EXPECT_TRUE(j.journal.empty());
  // Without keys a title click sorts nothing either.
  l.SetNombreTris(0);
  f.CliquerTitre(u"B");
  EXPECT_TRUE(j.journal.empty());
}

TEST(TrisSkinListe, DeuxClesSansInterfaceurLeMenuOffreChaqueCleCroissante) {
  FicheTrisSkinListe f;
  TNVSkinListe& l = *f.liste;
  JournalTris j;
  j.liste = &l;
  l.SetNombreTris(2);
  l.SetNomColonneTri(1, u"A");
  l.SetNomColonneTri(2, u"B");
  l.SurTrierColonnes = TTrisChangesEvent(&j, &JournalTris::Changes);
  f.Montrer();
  std::vector<essai_forms::ElementMenuOuvert> vus;
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    essai_forms::ChoisirDansLeMenuOuvert(u"Tri 2");
  });
  f.CliquerTitre(u"C");
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[0].texte, u"Tri 1");
  EXPECT_EQ(vus[1].texte, u"Tri 2");
  EXPECT_EQ(l.GetNomColonneTri(1), u"A");
  EXPECT_EQ(l.GetNomColonneTri(2), u"C");
  const std::vector<std::string> attendu = {"tris 2"};
  EXPECT_EQ(j.journal, attendu);
  // Each entry carries its arrow.
  ASSERT_NE(l.MenuTri(), nullptr);
  ASSERT_NE(l.MenuTri()->Images(), nullptr);
  EXPECT_EQ(l.MenuTri()->Images()->Count(), 2);
  EXPECT_EQ(l.MenuTri()->Items()->Items(1)->ImageIndex(), 1);
}
