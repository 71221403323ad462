// The paint spy of the grid: the bookkeeping of the painters of a cell, the
// count drawn over each cell (its pixels checked), the worst cell, the three
// developer commands, the hints listing a cell's painters, the owner's row
// cursor given back after a cell is painted again for a hint, and the
// developer report of the grid merged into the panel's.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/diagnostics/Debogage.h"
#include "platform/forms/core/Screen.h"
#include "tests/grid/panel/EspionSkinListeEssai.h"

using essai_espion::ListeEspion;
using essai_espion::PixelsDeCouleur;

TEST(EspionSkinListe, SansEspionLesPeintresNeSontPasComptes) {
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  TNorvaneListe::SetEspionPeintures(false);
  g.EspionDebutPeinture(u"DrawStdCell");
  EXPECT_TRUE(g.PeintresCellule().empty());
  EXPECT_EQ(g.ProfondeurEspion(), 0);
  g.EspionFinPeinture();
  EXPECT_EQ(g.ProfondeurEspion(), 0);

  // With the spy on, a painter called from another is not listed, and the depth never goes below 0.
  TNorvaneListe::SetEspionPeintures(true);
  g.DebutCelluleEspion();
  {
    const TNorvaneListe::TGardeEspion a(g, u"DrawStdCell");
    const TNorvaneListe::TGardeEspion b(g, u"DrawCellText");
    EXPECT_EQ(g.ProfondeurEspion(), 2);
  }
  {
    const TNorvaneListe::TGardeEspion c(g, u"FillStdCell");
  }
  g.EspionFinPeinture();
  EXPECT_EQ(g.ProfondeurEspion(), 0);
  EXPECT_EQ(g.PeintresCellule(), (std::vector<String>{u"DrawStdCell", u"FillStdCell"}));
}

TEST(EspionSkinListe, UnPeintreSurVertQuatreSurRouge) {
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  const QImage sans = forms::qt::Capture(&g);
  TNorvaneListe::SetEspionPeintures(true);
  g.Repaint();
  essai_forms::Pomper();
  const QImage avec = forms::qt::Capture(&g);
  const forms::TRect un = g.CellRect(0, 2, false);
  const forms::TRect quatre = g.CellRect(1, 2, false);
  // The count sits at the right of the cell on its ground, written in white.
  const forms::TRect droiteUn{un.Right - un.Height() * 2, un.Top, un.Right, un.Bottom};
  const forms::TRect droiteQuatre{quatre.Right - quatre.Height() * 2, quatre.Top, quatre.Right, quatre.Bottom};
  EXPECT_EQ(PixelsDeCouleur(sans, droiteUn, CouleurVerte(false)), 0);
  EXPECT_GT(PixelsDeCouleur(avec, droiteUn, CouleurVerte(false)), 20);
  EXPECT_EQ(PixelsDeCouleur(avec, droiteUn, CouleurRouge(false)), 0);
  // The count is written in white on its ground, at the right edge of the cell.
  const forms::TRect vert = essai_espion::BoiteDeCouleur(avec, droiteUn, CouleurVerte(false));
  EXPECT_GT(essai_espion::PixelsClairs(avec, vert), 3);
  EXPECT_EQ(vert.Right, un.Right);
  EXPECT_GT(PixelsDeCouleur(avec, droiteQuatre, CouleurRouge(false)), 20);
  EXPECT_EQ(PixelsDeCouleur(avec, droiteQuatre, CouleurVerte(false)), 0);
  const forms::TRect rouge = essai_espion::BoiteDeCouleur(avec, droiteQuatre, CouleurRouge(false));
  EXPECT_GT(essai_espion::PixelsClairs(avec, rouge), 3);
  // " 4 " and " 1 " have one width: the grounds too.
  EXPECT_EQ(rouge.Width(), vert.Width());
  // The counts themselves: the same cells painted again for a hint.
  g.PeindreCelluleEspion(TListCoord{0, 2});
  EXPECT_EQ(g.PeintresCellule(), std::vector<String>{u"DrawStdCell"});
  g.PeindreCelluleEspion(TListCoord{1, 2});
  EXPECT_EQ(g.PeintresCellule(),
            (std::vector<String>{u"FillStdCell", u"DrawStdCell", u"DrawStdCoche", u"DrawShapeText"}));
  EXPECT_EQ(g.PireNombre(), 4);
  EXPECT_EQ(g.PireCellule().X, 1);
  // Outside the columns nothing is painted and nothing is listed.
  g.PeindreCelluleEspion(TListCoord{5, 2});
  EXPECT_TRUE(g.PeintresCellule().empty());
}

TEST(EspionSkinListe, LeCurseurDuProprietaireEstRenduApresUneCelluleRepeinte) {
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  TNorvaneListe::SetEspionPeintures(true);
  // The owner works on its row 3; the hint of a cell of row 6 paints that cell again.
  l.proprietaire.curseur = 3;
  const int sauvegardes = l.proprietaire.sauvegardes;
  const forms::TPoint p = l.Centre(1, 6);
  const String hint = g.AjouterPeintresHint(u"Montant a < b", p.X, p.Y);
  EXPECT_EQ(l.proprietaire.curseur, 3);
  EXPECT_TRUE(l.proprietaire.pile.empty());
  EXPECT_EQ(l.proprietaire.sauvegardes, sauvegardes + 1);
  EXPECT_EQ(hint, AjouterMarqueurHtml(u"<p>Montant a &lt; b</p><b><u>Liste des proc peinture</b></u><ol>"
                                      u"<li>FillStdCell</li><li>DrawStdCell</li><li>DrawStdCoche</li>"
                                      u"<li>DrawShapeText</li></ol>",
                                      0));
  // An HTML hint loses its marker and is followed by a line break.
  EXPECT_EQ(g.AjouterPeintresHint(AjouterMarqueurHtml(u"<b>x</b>", 120), l.Centre(0, 2).X, l.Centre(0, 2).Y),
            AjouterMarqueurHtml(u"<b>x</b><br/><b><u>Liste des proc peinture</b></u><ol><li>DrawStdCell</li></ol>", 0));
  // Without the spy the hint is left alone and the owner is not asked.
  TNorvaneListe::SetEspionPeintures(false);
  EXPECT_EQ(g.AjouterPeintresHint(u"Montant", p.X, p.Y), u"Montant");
  EXPECT_EQ(l.proprietaire.sauvegardes, sauvegardes + 2);
}

TEST(EspionSkinListe, CommandesDeDeveloppeur) {
  ListeEspion l;
  ListeEspion autre;
  std::unique_ptr<TDbgCommandList> commandes(l.liste->GetCommandesDebug());
  ASSERT_EQ(commandes->size(), 3u);
  EXPECT_EQ((*commandes)[0].Name, u"Activer espion structure peintures");
  EXPECT_EQ((*commandes)[0].Tag, 1);
  EXPECT_EQ((*commandes)[1].Name, u"Désactiver espion structure peintures");
  EXPECT_EQ((*commandes)[1].Tag, 0);
  EXPECT_EQ((*commandes)[2].Name, u"ClampInView pire cellule");
  (*commandes)[0].Execute((*commandes)[0]);
  EXPECT_TRUE(TNorvaneListe::EspionPeintures());
  // The switch is the process's: another list's command turns it off for both.
  std::unique_ptr<TDbgCommandList> commandesAutre(autre.liste->GetCommandesDebug());
  (*commandesAutre)[1].Execute((*commandesAutre)[1]);
  EXPECT_FALSE(TNorvaneListe::EspionPeintures());
}

TEST(EspionSkinListe, LaPireCelluleEstMontreeEtSelectionnee) {
  ListeEspion l;
  // Two painters everywhere but on data row 7 of the first column, which has four.
  l.quatre->peintres = 2;
  l.simple->lignesQuatre = {7};
  l.liste->SetAvecBouton(bExport, false);
  TNorvaneListe& g = l.Grille();
  std::unique_ptr<TDbgCommandList> commandes(l.liste->GetCommandesDebug());
  (*commandes)[2].Execute((*commandes)[2]);
  EXPECT_TRUE(TNorvaneListe::EspionPeintures());
  EXPECT_TRUE(l.liste->AvecBouton(bExport));
  EXPECT_EQ(g.PireNombre(), 4);
  EXPECT_EQ(g.PireCellule().X, 0);
  EXPECT_EQ(g.PireCellule().Y, 7 + g.FixedRows() - 1);
  EXPECT_EQ(g.NombreLignesSelectionnees(), 1);
  EXPECT_EQ(g.LigneSelectionnee(1), 7u);
  // The export left the copied texts clean: no count recorded among them.
  String texte;
  ASSERT_TRUE(g.TexteCellule(TListCoord{0, 7}, texte));
  EXPECT_EQ(texte, u"Cellule 7");
}

TEST(EspionSkinListe, RapportDesColonnesEtDesGroupes) {
  {
    ListeEspion l(false);
    l.liste->SetColCount(0);
    std::unique_ptr<TypeDicoDebug> dico(l.Grille().GetInfosDebug());
    EXPECT_EQ((*dico)[dgInfos], u"FixedCols: 0<br>FixedRows: 1<br>Aucune colonne");
    EXPECT_EQ(dico->count(dgInfosColonnes), 0u);
  }
  {
    ListeEspion l(false);
    l.liste->SetColCount(3);
    std::unique_ptr<TypeDicoDebug> dico(l.Grille().GetInfosDebug());
    EXPECT_EQ((*dico)[dgRecommande],
              u"<div style=\"color: red; font-weight: bold;\">Liste codée sans InfoColonnes !</div>");
    EXPECT_EQ(dico->count(dgInfosColonnes), 0u);
  }
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  auto* cachee = new essai_espion::TColonnePeintresEssai(u"Cachee", u"Cachée", 60, 1);
  g.AjouterColonne(cachee);
  g.SetColonneVisible(cachee->Numero, false);
  l.simple->ToujoursVisible = true;
  std::vector<TGroupeColonne>& groupes = g.GroupesColonnes();
  TGroupeColonne ecrase;
  ecrase.ID = 7;
  ecrase.Titre = u"Montants";
  ecrase.NomsColonnes.Add(u"Simple");
  ecrase.NomsColonnes.Add(u"Quatre");
  groupes.push_back(ecrase);
  TGroupeColonne mal = ecrase;
  mal.ID = 8;
  mal.Rect = forms::TRect{0, 0, 280, 16};
  groupes.push_back(mal);
  TGroupeColonne bon = mal;
  bon.ID = 9;
  bon.PeintureOk = true;
  groupes.push_back(bon);

  std::unique_ptr<TypeDicoDebug> dico(l.liste->GetInfosDebug());
  const String& colonnes = (*dico)[dgInfosColonnes];
  EXPECT_NE((*dico)[dgInfos].find(u"FixedCols: 0<br>FixedRows: 1"), String::npos);
  EXPECT_NE((*dico)[dgInfos].find(u"NombreTris: 0"), String::npos);
  const size_t visibles = colonnes.find(u"Triées visibles<br><table border=\"1\"><tr><th>Rang</th>");
  const size_t toutes = colonnes.find(u"Triées toutes<br><table border=\"1\">");
  ASSERT_NE(visibles, String::npos);
  ASSERT_NE(toutes, String::npos);
  const String premiere = colonnes.substr(visibles, toutes - visibles);
  const String seconde = colonnes.substr(toutes);
  // The always-visible column's row is red; the hidden column is only in the second table, ranked on.
  EXPECT_NE(premiere.find(u"<tr style=\"color: red;background-color: "), String::npos);
  EXPECT_NE(premiere.find(u"<td>1</td><td>1</td><td>Simple</td><td>Un peintre</td>"), String::npos);
  EXPECT_NE(premiere.find(u"<td>2</td><td>2</td><td>Quatre</td>"), String::npos);
  EXPECT_EQ(premiere.find(u"Cachee"), String::npos);
  EXPECT_NE(seconde.find(u"<td>3</td><td>3</td><td>Cachee</td>"), String::npos);
  EXPECT_NE(seconde.find(u"<td>Null</td></tr>"), String::npos);
  EXPECT_EQ(seconde.find(u"<td>Simple</td>"), String::npos);
  // The class name less "TInfoColonne", and the persistence flag.
  EXPECT_NE(premiere.find(u"<td>False</td><td>" + ClassNameOf(typeid(*l.simple)) + u"</td>"), String::npos);
  // Groups: not painted, painted beside its title, painted.
  EXPECT_NE(colonnes.find(u"<table border=\"1\"><caption>Groupes de colonnes</caption>"), String::npos);
  EXPECT_NE(colonnes.find(u"<tr style=\"color: red; font-weight: bold;\"><td>7</td><td>Montants</td>"
                          u"<td>Groupe non appliqué<br/>peinture écrasée</td>"),
            String::npos);
  EXPECT_NE(colonnes.find(u"<td>8</td><td>Montants</td><td>(0,0) (280,16)<br/>DessinerCelluleTitre à éradiquer</td>"),
            String::npos);
  EXPECT_NE(colonnes.find(u"<tr style=\"\"><td>9</td><td>Montants</td><td>(0,0) (280,16)</td><td></td><td></td>"
                          u"<td></td><td>"),
            String::npos);
  groupes.clear();
}

namespace {
struct DessinQuiEchoueEspion {
  void Cellule(TObject*, int32_t, int32_t, forms::TRect&, TListOstraDrawState) {
    throw Exception(u"Peinture impossible");
  }
};
}  // namespace

TEST(EspionSkinListe, UnePeintureQuiEchoueRendCanevasCurseurEtLigne) {
  ListeEspion l;
  TNorvaneListe& g = l.Grille();
  TNorvaneListe::SetEspionPeintures(true);
  DessinQuiEchoueEspion echec;
  l.liste->EvtOnDrawCell = TOstraDrawCellEvent(&echec, &DessinQuiEchoueEspion::Cellule);
  forms::Screen()->SetCursor(forms::crCross);
  l.proprietaire.curseur = 5;
  EXPECT_THROW(g.PeindreCelluleEspion(TListCoord{0, 3}), Exception);
  EXPECT_EQ(g.CanvasExport(), nullptr);
  EXPECT_EQ(forms::Screen()->Cursor(), forms::crCross);
  EXPECT_EQ(l.proprietaire.curseur, 5);
  EXPECT_TRUE(l.proprietaire.pile.empty());
  forms::Screen()->SetCursor(forms::crDefault);
  l.liste->EvtOnDrawCell = TOstraDrawCellEvent();
}
