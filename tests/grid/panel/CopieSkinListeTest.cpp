// The copy of a list panel's rows: the quoting of cells, the lines each
// ended by CR LF, the title lines, hidden and selected rows, the selected
// cells kept at their places, cells that a spreadsheet would run as formulas,
// and the toast that confirms the copy; read back from the clipboard.
#include <gtest/gtest.h>

#include "controls/waiting/NVToastForm.h"
#include "platform/core/Format.h"
#include "platform/forms/controls/Clipboard.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

// A flat list of two columns over one article per row.
struct ListePlateCopie : ListeGroupeeEssai {
  essai_groupes::TColonneTexteEssai* nom = nullptr;
  essai_groupes::TColonneTexteEssai* valeur = nullptr;
  std::vector<uint32_t> articles;
  explicit ListePlateCopie(const std::vector<std::pair<String, String>>& lignes) {
    niveauMax = 1;
    nom = Colonne(u"Nom", u"Nom", 120);
    valeur = Colonne(u"Valeur", u"Valeur", 90);
    for (const auto& [n, v] : lignes) {
      const uint32_t a = Noeud(0, n);
      nom->textes[a] = n;
      valeur->textes[a] = v;
      articles.push_back(a);
    }
    Lier();
  }
};

String TexteCopie() { return forms::Clipboard()->AsText(); }

String MessageToast(TNVSkinListe& liste) {
  auto* toast = dynamic_cast<TNVToastForm*>(liste.ToastListe());
  return toast && toast->Visible() ? toast->ShowCaption() : String(u"(aucun)");
}

}  // namespace

TEST(CopieSkinListe, GuillemetsSelonLeContenuDesCellules) {
  struct Cas {
    std::vector<String> cellules;
    String ligne;
  };
  const Cas cas[] = {
      {{u"deux mots", u"seul"}, u"\"deux mots\"\tseul"},
      {{u"dit \"oui\""}, u"\"dit \"\"oui\"\"\""},
      {{u"a,b;c", u"x"}, u"a,b;c\tx"},
      {{u"ligne\r\nsuite"}, u"\"ligne\r\nsuite\""},
      {{u"a\tb"}, u"\"a\tb\""},
      {{u""}, u"\"\""},
      {{u"", u"", u""}, u"\t\t"},
  };
  for (const Cas& c : cas) EXPECT_EQ(TNorvaneListe::JoindreCellulesCSV(c.cellules, u'\t'), c.ligne);
  // The delimiter itself is quoted (the in-list search's space).
  EXPECT_EQ(TNorvaneListe::JoindreCellulesCSV({u"a;b", u"c"}, u';'), u"\"a;b\";c");
}

TEST(CopieSkinListe, LaListeAuPressePapiersLignesTermineesParCRLF) {
  ListePlateCopie e({{u"deux mots", u"12"}, {u"dit \"oui\"", u"a,b;c"}, {u"=SOMME(A1)", u"-5"},
                     {u"@cmd", u"+33"}, {u"simple", u""}});
  e.fiche->Show();
  essai_forms::Pomper();
  forms::Clipboard()->SetAsText(u"avant");
  e.liste->CopierListeCSV(-1);
  // Cells a spreadsheet would run as formulas stay texts.
  EXPECT_EQ(TexteCopie(),
            u"Nom\tValeur\r\n"
            u"\"deux mots\"\t12\r\n"
            u"\"dit \"\"oui\"\"\"\ta,b;c\r\n"
            u"'=SOMME(A1)\t'-5\r\n"
            u"'@cmd\t'+33\r\n"
            u"simple\t\r\n");
  EXPECT_EQ(MessageToast(*e.liste), u"La liste a été copiée dans le presse-papiers");
  EXPECT_TRUE(e.liste->Liste()->TimerActif(TNorvaneListe::kTimerToastCopie));
  // The in-list search keeps the lines, as they are.
  const std::vector<String> lignes = e.liste->Liste()->ExporterCSV(u' ', -1, false, false);
  ASSERT_EQ(lignes.size(), 6u);
  EXPECT_EQ(lignes[3], u"=SOMME(A1) -5");
  EXPECT_EQ(lignes[1], u"\"deux mots\" 12");
}

TEST(CopieSkinListe, LignesMasqueesEtTitreAvecLigneDeCreation) {
  ListePlateCopie e({{u"un", u"1"}, {u"deux", u"2"}, {u"trois", u"3"}});
  TNorvaneListe& g = *e.liste->Liste();
  g.SetRowHeights(g.FixedRows() + 1, 0);
  e.liste->CopierListeCSV(-1);
  EXPECT_EQ(TexteCopie(), u"Nom\tValeur\r\nun\t1\r\ntrois\t3\r\n");

  // Two fixed rows, the second the creation row: one title line.
  g.SetRowHeights(g.FixedRows() + 1, 20);
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
  g.SetFixedRows(2);
  g.InitialiserLignes(3, 0, 0);
  e.liste->CopierListeCSV(-1);
  EXPECT_EQ(TexteCopie(), u"Nom\tValeur\r\nun\t1\r\ndeux\t2\r\ntrois\t3\r\n");
}

TEST(CopieSkinListe, LesLignesDUnGroupeReplieNeSontPasCopiees) {
  ListeGroupeeEssai e;
  auto* nom = e.Colonne(u"Nom", u"Nom", 150);
  const uint32_t ouvert = e.Noeud(0, u"Ouvert");
  const uint32_t detail = e.Noeud(ouvert, u"Détail");
  const uint32_t ferme = e.Noeud(0, u"Fermé");
  const uint32_t cache = e.Noeud(ferme, u"Caché");
  for (uint32_t a : {detail, cache}) nom->textes[a] = a == detail ? u"détail" : u"caché";
  e.arbre->Deployer(ouvert, false);
  e.arbre->Replier(ferme, false);
  e.Lier();
  e.liste->CopierListeCSV(-1);
  // A band is copied as its one text.
  EXPECT_EQ(TexteCopie(), u"Nom\r\nOuvert\r\ndétail\r\nFermé\r\n");
}

TEST(CopieSkinListe, SelectionVideCopieToutEtSelectionDeLignes) {
  ListePlateCopie e({{u"un", u"1"}, {u"deux", u"2"}, {u"trois", u"3"}});
  e.fiche->Show();
  essai_forms::Pomper();
  e.liste->CopierCSV(true);
  EXPECT_EQ(TexteCopie(), u"Nom\tValeur\r\nun\t1\r\ndeux\t2\r\ntrois\t3\r\n");
  EXPECT_EQ(MessageToast(*e.liste), u"La liste a été copiée dans le presse-papiers");

  e.liste->Liste()->EnsembleSelection().Add(3);
  e.liste->Liste()->EnsembleSelection().Add(1);
  e.liste->CopierCSV(true);
  EXPECT_EQ(TexteCopie(), u"Nom\tValeur\r\nun\t1\r\ntrois\t3\r\n");
  EXPECT_EQ(MessageToast(*e.liste), u"La sélection a été copiée dans le presse-papiers");
  // A press in the grid closes it at once.
  essai_forms::Cliquer(e.liste->Liste(), 30, 50);
  EXPECT_EQ(MessageToast(*e.liste), u"(aucun)");
  EXPECT_FALSE(e.liste->Liste()->TimerActif(TNorvaneListe::kTimerToastCopie));
  e.liste->CopierCSV(true);
  EXPECT_EQ(MessageToast(*e.liste), u"La sélection a été copiée dans le presse-papiers");
  // The period of the toast ends it.
  essai_forms::Avancer(2600);
  EXPECT_EQ(MessageToast(*e.liste), u"(aucun)");
  EXPECT_FALSE(e.liste->Liste()->TimerActif(TNorvaneListe::kTimerToastCopie));
}

TEST(CopieSkinListe, CellulesSelectionneesALeursPlaces) {
  ListeGroupeeEssai e;
  e.niveauMax = 1;
  std::vector<essai_groupes::TColonneTexteEssai*> cols;
  for (const char16_t* n : {u"C0", u"C1", u"C2", u"C3"}) cols.push_back(e.Colonne(n, n, 60));
  for (int r = 1; r <= 4; ++r) {
    const uint32_t a = e.Noeud(0, Format(u"L%d", {r}));
    for (int c = 0; c < 4; ++c) cols[static_cast<size_t>(c)]->textes[a] = Format(u"r%dc%d", {r, c});
  }
  e.Lier();
  TNorvaneListe& g = *e.liste->Liste();
  ASSERT_EQ(g.FixedRows(), 1);
  g.SetOptions(g.Options() + TListOptions{goCellSelect});
  // Column 1 of grid row 2, column 3 of grid row 4 (data rows 2 and 4).
  g.CellulesSelectionnees() = {TListCoord{1, 2}, TListCoord{3, 4}};
  const std::vector<String> lignes = g.ExporterCSV(u'\t', -1, true, false);
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0], u"C0\tC1\tC2\tC3");
  EXPECT_EQ(lignes[1], u"\tr2c1\t\t");
  EXPECT_EQ(lignes[2], u"\t\t\tr4c3");
  g.ExporterCSV(u'\t', -1, true, true);
  EXPECT_EQ(TexteCopie(), u"C0\tC1\tC2\tC3\r\n\tr2c1\t\t\r\n\t\t\tr4c3\r\n");
}

TEST(CopieSkinListe, UneColonneVideDevientDeuxGuillemets) {
  ListeGroupeeEssai e;
  e.niveauMax = 1;
  auto* seule = e.Colonne(u"Seule", u"Seule", 100);
  const uint32_t plein = e.Noeud(0, u"plein");
  const uint32_t vide = e.Noeud(0, u"vide");
  seule->textes[plein] = u"x";
  seule->textes[vide] = u"";
  e.Lier();
  e.liste->CopierListeCSV(-1);
  EXPECT_EQ(TexteCopie(), u"Seule\r\nx\r\n\"\"\r\n");
}
