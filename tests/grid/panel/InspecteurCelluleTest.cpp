// The cell inspector (the table appended to a cell's hint while the paint spy
// is on or the table viewer is open) and the HTML blocks of the grid's hints.
#include <gtest/gtest.h>

#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDrawTypes.h"
#include "platform/forms/core/Messages.h"
#include "tests/grid/panel/EspionSkinListeEssai.h"
#include "tests/grid/panel/ListePlateEssai.h"

using essai_espion::ListeEspion;

namespace {

// Compared character for character by the tests below, so a change of style, spacing or letter
// case in the inspector's opening tag must be repeated here.
constexpr char16_t kDebutTableInspecteur[] =
    u"<table style=\"border: 1px black solid; font-family: courier new; margin-top: 12px;\">";

String TitreTableInspecteur(StringView t) {
  return u"<tr><th colspan=\"2\" style=\"font-weight: bold; background-color: gray; color: white;\">" + String(t) +
         u"</th></tr>";
}

// Both values go in as they are, with no escaping: a caller expecting special characters must pass
// them already escaped, as the "Alpha &lt;b&gt;" check does.
String PaireTableInspecteur(StringView n, StringView v) {
  return u"<tr><td>" + String(n) + u"</td><td>" + String(v) + u"</td></tr>";
}

// The grid's hint at the centre of a cell, as the form library asks it.
String HintInspecte(TNorvaneListe& g, int col, int row) {
  const forms::TRect r = g.CellRect(col, row, true);
  forms::THintInfo info;
  info.HintControl = &g;
  // The midpoint keeps the cursor clear of the cell's borders, where a neighbouring cell could
  // answer instead.
  info.CursorPos = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  // The message carries the address of a local, and the answer is read from that same record as
  // soon as the call returns.
  g.Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  return info.HintStr;
}

}  // namespace

TEST(InspecteurCellule, HintVideEtCelluleDessineeParSaColonne) {
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  const forms::TPoint p = l.Centre(1, 3);
  const String texte = g.InspecterCellule(u"", p.X, p.Y);
  // The whole text is compared here, so the order of the sections and of their pairs counts. An
  // empty hint is replaced by the italic placeholder, and the class name comes from the column
  // object itself, so renaming the class does not break the test.
  const String attendu = AjouterMarqueurHtml(
      String(u"<i>Pas de hint sur place suffisante</i>") + kDebutTableInspecteur + TitreTableInspecteur(u"Info colonne") +
          PaireTableInspecteur(u"ClassName", ClassNameOf(typeid(*l.quatre))) + PaireTableInspecteur(u"Nom", u"Quatre") +
          PaireTableInspecteur(u"Titre Long", u"Quatre peintres") + PaireTableInspecteur(u"Titrel Court", u"Quatre peintres") +
          TitreTableInspecteur(u"DrawCell") + PaireTableInspecteur(u"Coord", u"Col 1, Row 3") +
          PaireTableInspecteur(u"Rang", u"3") + PaireTableInspecteur(u"DessinerCellule", u"") + u"</table>",
      0);
  EXPECT_EQ(texte, attendu);
  // A title cell: its rank is 0, and a plain hint is written as text.
  const forms::TPoint t = l.Centre(0, 0);
  const String titre = g.InspecterCellule(u"a < b", t.X, t.Y);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(titre.rfind(u"<norvanehtml!>[0]a &lt; b<table", 0), 0u);
  // Joining the two pairs in one search also proves that they are adjacent and in this order.
  EXPECT_NE(titre.find(PaireTableInspecteur(u"Coord", u"Col 0, Row 0") + PaireTableInspecteur(u"Rang", u"0")),
            String::npos);
  // These two sections do appear for the list bound to a display table, tested further down.
  EXPECT_EQ(titre.find(u"Interfaceur liste"), String::npos);
  EXPECT_EQ(titre.find(u"Info Cells"), String::npos);
  // An HTML hint loses its marker and width.
  const String html = g.InspecterCellule(AjouterMarqueurHtml(u"<b>Montant</b>", 200), p.X, p.Y);
  // The width 200 given with the hint comes back as 0, and its tags stay tags, unlike the "<" of
  // the plain hint above.
  EXPECT_EQ(html.rfind(String(u"<norvanehtml!>[0]<b>Montant</b>") + kDebutTableInspecteur, 0), 0u);
}

TEST(InspecteurCellule, HintDeLaGrilleAvecEspion) {
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  EXPECT_EQ(HintInspecte(g, 1, 2), u"");
  // The switch is set on the class, not on this grid, so the empty hint has to be read before it.
  TNorvaneListe::SetEspionPeintures(true);
  const String hint = HintInspecte(g, 1, 2);
  // The painters' list, then the inspection table.
  EXPECT_EQ(hint.rfind(u"<norvanehtml!>[0]<p></p><b><u>Liste des proc peinture</b></u><ol><li>FillStdCell</li>", 0),
            0u);
  // The list's closing tag directly against the table shows that nothing is written between the
  // two.
  EXPECT_NE(hint.find(u"</ol><table"), String::npos);
  EXPECT_NE(hint.find(PaireTableInspecteur(u"Coord", u"Col 1, Row 2")), String::npos);
}

TEST(InspecteurCellule, ListeLieeAUneTableAffichage) {
  essai_groupes::ListePlateEssai l({u"Alpha <b>", u"Beta"});
  TNorvaneListe& g = *l.liste->Liste();
  // Rows count from 1 below the title row while articles count from 0: row 2 is "Beta",
  // articles[1].
  const forms::TPoint pb = l.CentreLigne(2);
  const String texte = g.InspecterCellule(u"", pb.X, pb.Y);
  EXPECT_NE(texte.find(TitreTableInspecteur(u"Interfaceur liste") +
                       PaireTableInspecteur(u"Numero", Format(u"%d", {static_cast<int>(l.articles[1])})) +
                       PaireTableInspecteur(u"GestionParente", u"True")),
            String::npos);
  EXPECT_NE(texte.find(TitreTableInspecteur(u"Info Cells") + PaireTableInspecteur(u"TypeInfoCell", u"dwTexte") +
                       PaireTableInspecteur(u"ToString", u"Beta")),
            String::npos);
  EXPECT_NE(texte.find(PaireTableInspecteur(u"ExportCSV", u"Beta")), String::npos);
  // The bound cell is described by its text, without the painter pair expected for the column in
  // the first test.
  EXPECT_EQ(texte.find(u"DessinerCellule"), String::npos);
  // A cell's text is data: escaped in the table.
  const forms::TPoint pa = l.CentreLigne(1);
  const String alpha = g.InspecterCellule(u"", pa.X, pa.Y);
  EXPECT_NE(alpha.find(PaireTableInspecteur(u"ToString", u"Alpha &lt;b&gt;")), String::npos);
}

TEST(FormaterHintHtml, TexteEchappeEtTexteBrut) {
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  // Read from the grid's canvas so that the expected style follows whatever font size is in force.
  const int taille = g.GetCanvasCourant()->Font().Size();
  const String style =
      Format(u"style=\"font-weight:bold;color: %s; font-size: %dpt;\" overrideftsize", {ColorToHtml(0x0000FF), taille});
  // Only the second colour reaches the expected style; the two clNone add nothing to it.
  const TCtrlColors couleurs = TCtrlColors::CreateMulti(forms::clNone, 0x0000FF, forms::clNone);
  const forms::TFontStyles gras{forms::fsBold};
  struct Cas {
    String texte;
    String attendu;
  };
  // Plain text is escaped and a CR LF pair gives a single break; a marked hint keeps its markup
  // and its width of 150; blank or empty text gives an empty string, without marker or div.
  const Cas cas[] = {
      {u"a < b", AjouterMarqueurHtml(u"<div " + style + u">a &lt; b</div>", 0)},
      {u"ligne 1\r\nligne 2", AjouterMarqueurHtml(u"<div " + style + u">ligne 1<br />ligne 2</div>", 0)},
      {AjouterMarqueurHtml(u"<i>x</i>", 150), AjouterMarqueurHtml(u"<div " + style + u"><i>x</i></div>", 150)},
      {u"   ", u""},
      {u"", u""},
  };
  for (const Cas& c : cas) EXPECT_EQ(g.FormaterHintHtml(c.texte, couleurs, gras), c.attendu) << ToUtf8(c.texte);
  // The raw variant leaves "<" unescaped and takes the width, 120, from its last argument.
  EXPECT_EQ(g.FormaterHintHtmlBrut(u"a < b", couleurs, gras, 120),
            AjouterMarqueurHtml(u"<div " + style + u">a < b</div>", 120));
  // Without colours nor style only the size is set.
  EXPECT_EQ(g.FormaterHintHtml(u"x", TCtrlColors{}, forms::TFontStyles{}),
            AjouterMarqueurHtml(Format(u"<div style=\" font-size: %dpt;\" overrideftsize>x</div>", {taille}), 0));
}
