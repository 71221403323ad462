// Several lists copied as one: the manager's text replaces a list's own rows
// for the export button and, without that button, for the copy keys; it
// joins the lists in order with an empty line between them; a list it holds
// keeps its font size. The copy shows the hourglass while it walks the rows
// and gives the cursor back, also when a column fails.
#include <gtest/gtest.h>

#include "grid/panel/ExportCSVMultiListes.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/core/Screen.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

// A flat list of two columns, one article per row.
struct ListePlateMulti : ListeGroupeeEssai {
  essai_groupes::TColonneTexteEssai* nom = nullptr;
  essai_groupes::TColonneTexteEssai* valeur = nullptr;
  ListePlateMulti(StringView titre, const std::vector<std::pair<String, String>>& lignes) {
    niveauMax = 1;
    nom = Colonne(u"Nom", titre, 120);
    valeur = Colonne(u"Valeur", u"Valeur", 90);
    for (const auto& [n, v] : lignes) {
      const uint32_t a = Noeud(0, n);
      nom->textes[a] = n;
      valeur->textes[a] = v;
    }
    Lier();
  }
};

// A column whose cells fail.
class TColonneEnPanne : public TAbstractInfoColonne {
 public:
  TColonneEnPanne() { CreateTitreLargeur(u"Panne", u"Panne", u"", 60, u"", false, nullptr); }
  bool GetInfosCell(uint32_t, TListOstraDrawState&, TypeInfosCell&) override {
    throw Exception(u"Cellule illisible");
  }
};

}  // namespace

TEST(ExportMultiListesSkinListe, LesListesJointesDansLOrdre) {
  ListePlateMulti a(u"Client", {{u"Dupont", u"=1+1"}, {u"Martin", u"12"}});
  ListePlateMulti b(u"Produit", {{u"Vis", u"3"}});
  a.fiche->Show();
  b.fiche->Show();
  essai_forms::Pomper();
  RefPtr<TGestionExportCSVMultiListes> gestion = New<TGestionExportCSVMultiListes>();
  gestion->AjouterListe(a.liste);
  gestion->AjouterListe(b.liste);
  gestion->AjouterListe(a.liste);  // once only
  const String attendu =
      u"Client\tValeur\r\n"
      u"Dupont\t'=1+1\r\n"
      u"Martin\t12\r\n"
      u"\r\n"
      u"Produit\tValeur\r\n"
      u"Vis\t3\r\n";
  EXPECT_EQ(gestion->TexteExportCSV(u'\t'), attendu);

  // The export button of the second list copies every list.
  b.liste->GestionExportCSVMultiListes = RefPtr<IGestionExportCSVMultiListes>(gestion.get());
  forms::Clipboard()->SetAsText(u"avant");
  b.liste->CopierListeCSV(-1);
  EXPECT_EQ(forms::Clipboard()->AsText(), attendu);
  // The copy keys go to the list's own export while it shows its button...
  forms::Clipboard()->SetAsText(u"avant");
  b.liste->CopierCSV(false);
  EXPECT_EQ(forms::Clipboard()->AsText(), u"Produit\tValeur\r\nVis\t3\r\n");
  // ...and to the manager without it; a list without manager nor button copies nothing.
  b.liste->SetAvecBouton(bExport, false);
  b.liste->CopierCSV(false);
  EXPECT_EQ(forms::Clipboard()->AsText(), attendu);
  a.liste->SetAvecBouton(bExport, false);
  forms::Clipboard()->SetAsText(u"avant");
  a.liste->CopierCSV(false);
  EXPECT_EQ(forms::Clipboard()->AsText(), u"avant");

  // A list held by a manager keeps its font size under the zoom keys.
  b.liste->Liste()->ChangerTaillePolice(2);
  EXPECT_EQ(b.liste->Liste()->NiveauZoom(), 1);
  a.liste->Liste()->ChangerTaillePolice(2);
  EXPECT_NE(a.liste->Liste()->NiveauZoom(), 1);
}

TEST(ExportMultiListesSkinListe, SablierPendantLaCopie) {
  ListePlateMulti e(u"Nom", {{u"Dupont", u"1"}, {u"Martin", u"2"}});
  e.fiche->Show();
  essai_forms::Pomper();
  std::vector<forms::TCursor> vus;
  struct Espion {
    std::vector<forms::TCursor>* vus;
    void Indexer(TObject*, int32_t, int32_t, TypeIndexation&, String&) { vus->push_back(forms::Screen()->Cursor()); }
  } espion{&vus};
  e.liste->OnIndexationLigne = TNVCustomSkinListe::TIndexationLigneEvent(&espion, &Espion::Indexer);
  forms::Screen()->SetCursor(forms::crHandPoint);
  e.liste->CopierListeCSV(-1);
  ASSERT_FALSE(vus.empty());
  for (forms::TCursor c : vus) EXPECT_EQ(c, forms::crHourGlass);
  EXPECT_EQ(forms::Screen()->Cursor(), forms::crHandPoint);

  // A column that fails ends the copy: the cursor is back, the clipboard untouched.
  e.liste->AjouterColonne(new TColonneEnPanne());
  e.liste->Liste()->InitialiserLignes(e.arbre->NombreLignes(), 0, 0);
  forms::Clipboard()->SetAsText(u"avant");
  EXPECT_THROW(e.liste->CopierListeCSV(-1), Exception);
  EXPECT_EQ(forms::Screen()->Cursor(), forms::crHandPoint);
  EXPECT_EQ(forms::Clipboard()->AsText(), u"avant");
  forms::Screen()->SetCursor(forms::crDefault);
}
