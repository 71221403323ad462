// The in-list search of the list panel, driven as a user drives it: the
// search button clicked, words typed in the edit, Escape or the edit's button
// to close. Rows that do not match get height 0, the grouping rows above a
// match stay, and closing puts back every height and the earlier selection.
#include <gtest/gtest.h>

#include <random>

#include "controls/search/NVSmartSearch.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;
using essai_forms::Pomper;

namespace {

// A flat list of one column over one article per row, with the search button.
struct ListePlateRecherche : ListeGroupeeEssai {
  essai_groupes::TColonneTexteEssai* nom = nullptr;
  std::vector<uint32_t> articles;
  explicit ListePlateRecherche(const std::vector<String>& lignes) {
    niveauMax = 1;
    nom = Colonne(u"Nom", u"Nom", 160);
    for (const String& n : lignes) {
      const uint32_t a = Noeud(0, n);
      nom->textes[a] = n;
      articles.push_back(a);
    }
    Lier();
    liste->SetAvecBouton(bRecherche, true);
  }
  // The data rows' heights, from the first data row.
  std::vector<int> Hauteurs() const {
    std::vector<int> h;
    for (int r = liste->FixedRows(); r < liste->RowCount(); ++r) h.push_back(liste->GetRowHeights(r));
    return h;
  }
  void CliquerRecherche() {
    TNVSkinListeBoutonImage* b = liste->GetBoutonInterne(bRecherche);
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
    Pomper();
  }
  void Ouvrir() {
    fiche->Show();
    Pomper();
    CliquerRecherche();
  }
};

const std::vector<String> KNomsRecherche = {u"Dupont Jean", u"Martin Zoé", u"Durand Paul", u"Dupuis Anne",
                                            u"Moreau Léa"};

}  // namespace

TEST(RechercheSkinListe, UneListeDeTitresSeulsNeLOuvrePas) {
  ListePlateRecherche e({});
  e.fiche->Show();
  Pomper();
  ASSERT_EQ(e.liste->RowCount(), e.liste->FixedRows());
  e.CliquerRecherche();
  EXPECT_FALSE(e.liste->RechercheAffichee());
  // Asked directly, it refuses too, and makes nothing.
  e.liste->AfficherRecherche();
  EXPECT_FALSE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.liste->PanneauRecherche(), nullptr);
  EXPECT_FALSE(e.liste->OuvrirRecherche());
}

TEST(RechercheSkinListe, LesMotsTapesCachentLesAutresLignesEchapRestaure) {
  ListePlateRecherche e(KNomsRecherche);
  // Row 5 of the list set lower on purpose: closing must give it back, not the default.
  e.liste->SetRowHeights(e.liste->FixedRows() + 4, 30);
  const std::vector<int> avant = e.Hauteurs();
  e.liste->Liste()->SelectionnerLigne(2);
  e.Ouvrir();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  EXPECT_TRUE(e.liste->EditRecherche()->Focused());
  // The panel at the top right, against the vertical bar's right edge.
  EXPECT_EQ(e.liste->PanneauRecherche()->Top(), 0);
  EXPECT_EQ(e.liste->PanneauRecherche()->BoundsRect().Right, e.liste->AscenseurV()->BoundsRect().Right);
  EXPECT_EQ(e.liste->EditRecherche()->TexteIndicatif(), u"Rechercher dans les lignes affichées");
  // The bars' row buttons are off meanwhile.
  EXPECT_FALSE(e.liste->GetBoutonInterne(bRecherche)->Enabled());

  essai_forms::Taper(u"dup");
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{22, 0, 0, 22, 0}));
  EXPECT_EQ(e.liste->Liste()->NombreLignesSelectionnees(), 0);
  EXPECT_EQ(e.liste->TexteRecherche(), u"dup");
  // Words in any order, accents and case folded.
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Taper(u"zoe mart");
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{0, 22, 0, 0, 0}));
  EXPECT_FALSE(e.liste->EnMiseAJour());

  essai_forms::Touche(Qt::Key_Escape);
  Pomper();
  EXPECT_FALSE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.Hauteurs(), avant);
  ASSERT_EQ(e.liste->Liste()->NombreLignesSelectionnees(), 1);
  EXPECT_EQ(e.liste->Liste()->LigneSelectionnee(1), 2u);
  EXPECT_TRUE(e.liste->GetBoutonInterne(bRecherche)->Enabled());
  EXPECT_TRUE(e.liste->Liste()->Focused());
}

TEST(RechercheSkinListe, LeBoutonDeLEditionVideLeTexteEtMontreTout) {
  ListePlateRecherche e(KNomsRecherche);
  e.Ouvrir();
  essai_forms::Taper(u"moreau");
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{0, 0, 0, 0, 22}));
  // Clearing the text shows every row again without closing the search.
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Touche(Qt::Key_Backspace);
  Pomper();
  EXPECT_TRUE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>(5, 22)));
  // The edit's button closes it.
  TNVSmartSearch* edit = e.liste->EditRecherche();
  ASSERT_TRUE(edit->ButtonVisible());
  // The side button, in the edit's frame at its right end.
  essai_forms::Cliquer(edit, edit->Width() - 5, edit->Height() / 2 - 2);
  Pomper();
  EXPECT_FALSE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>(5, 22)));
}

TEST(RechercheSkinListe, UnFilsTrouveGardeSesLignesDeGroupe) {
  ListeGroupeeEssai e;
  auto* nom = e.Colonne(u"Nom", u"Nom", 160);
  const uint32_t fruits = e.Noeud(0, u"Fruits");
  const uint32_t pomme = e.Noeud(fruits, u"Pomme");
  const uint32_t poire = e.Noeud(fruits, u"Poire");
  const uint32_t legumes = e.Noeud(0, u"Légumes");
  const uint32_t poireau = e.Noeud(legumes, u"Poireau");
  for (uint32_t a : {pomme, poire, poireau}) {
    TypeTreeNode n;
    ASSERT_TRUE(e.arbre->LireNoeud(a, n));
    nom->textes[a] = n.Caption;
  }
  e.Lier();
  e.liste->SetAvecBouton(bRecherche, true);
  e.fiche->Show();
  Pomper();
  // Folded at first: opening the search expands every group.
  e.liste->Liste()->DeployerTout(false);
  Pomper();
  TNVSkinListeBoutonImage* b = e.liste->GetBoutonInterne(bRecherche);
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  Pomper();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  ASSERT_EQ(e.liste->RowCount() - e.liste->FixedRows(), 5);
  essai_forms::Taper(u"pomme");
  Pomper();
  auto visible = [&](uint32_t article) {
    const int32_t l = LigneDuNumeroInterfaceur(e.arbre->Interfaceur(), article);
    return e.liste->GetRowHeights(l + e.liste->FixedRows() - 1) > 0;
  };
  EXPECT_TRUE(visible(pomme));
  EXPECT_TRUE(visible(fruits));
  EXPECT_FALSE(visible(poire));
  EXPECT_FALSE(visible(legumes));
  EXPECT_FALSE(visible(poireau));
  essai_forms::Touche(Qt::Key_Escape);
  Pomper();
  for (uint32_t a : {fruits, pomme, poire, legumes, poireau}) EXPECT_TRUE(visible(a)) << a;
}

TEST(RechercheSkinListe, LaLigneDeCreationEstCacheePendantLaRecherche) {
  ListePlateRecherche e(KNomsRecherche);
  ASSERT_TRUE(e.liste->BeginUpdate());
  e.liste->SetFixedRows(2);
  TOstraOptions o = e.liste->OstraOptions();
  o.Include(AvecCreation);
  e.liste->SetOstraOptions(o);
  e.liste->EndUpdate();
  e.liste->Liste()->InitialiserLignes(e.arbre->NombreLignes(), 0, 0);
  const int creation = e.liste->FixedRows() - 1;
  const int hauteurCreation = e.liste->GetRowHeights(creation);
  ASSERT_GT(hauteurCreation, 0);
  e.Ouvrir();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.liste->GetRowHeights(creation), 0);
  essai_forms::Taper(u"durand");
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{0, 0, 22, 0, 0}));
  EXPECT_EQ(e.liste->GetRowHeights(creation), 0);
  // The creation row is never a candidate: the title line is not searched either.
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Taper(u"nom");
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>(5, 0)));
  essai_forms::Touche(Qt::Key_Escape);
  Pomper();
  EXPECT_EQ(e.liste->GetRowHeights(creation), hauteurCreation);
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>(5, 22)));
}

TEST(RechercheSkinListe, LOuvertureRameneLeZoomAuNiveau1) {
  ListePlateRecherche e(KNomsRecherche);
  e.fiche->Show();
  Pomper();
  e.liste->Liste()->ChangerTaillePolice(2);
  ASSERT_EQ(e.liste->Liste()->NiveauZoom(), 3);
  ASSERT_GT(e.liste->DefaultRowHeight(), 22);
  e.CliquerRecherche();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.liste->Liste()->NiveauZoom(), 1);
  EXPECT_EQ(e.liste->DefaultRowHeight(), 22);
}

// Running the search again closes its batch whatever the text: an empty one used to leave every later
// layout deferred.
TEST(RechercheSkinListe, RelancerFermeSonLotMemeSansTexte) {
  for (const char16_t* texte : {u"", u"du"}) {
    ListePlateRecherche e(KNomsRecherche);
    e.Ouvrir();
    ASSERT_TRUE(e.liste->RechercheAffichee());
    essai_forms::Taper(texte);
    Pomper();
    e.liste->RelancerRecherche();
    EXPECT_FALSE(e.liste->EnMiseAJour()) << "texte " << String(texte).size();
    EXPECT_FALSE(e.liste->Liste()->EnMiseAJour()) << "texte " << String(texte).size();
    // A layout asked now is done now.
    e.liste->SetBounds(8, 8, 380, 220);
    EXPECT_EQ(e.liste->ChangementsEnAttente(), 0) << "texte " << String(texte).size();
    EXPECT_EQ(e.liste->AscenseurH()->BoundsRect().Bottom, 220) << "texte " << String(texte).size();
    EXPECT_EQ(e.Hauteurs(), String(texte).empty() ? std::vector<int>(5, 22)
                                                   : (std::vector<int>{22, 0, 22, 22, 0}))
        << "texte " << String(texte).size();
    EXPECT_EQ(e.liste->TexteRecherche(), String(texte));
  }
}

// The relaunch button: a row whose text changed while searching is searched again only when relaunched.
TEST(RechercheSkinListe, LaRelanceReprendLesTextesDesLignes) {
  ListePlateRecherche e(KNomsRecherche);
  e.Ouvrir();
  essai_forms::Taper(u"dupont");
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{22, 0, 0, 0, 0}));
  EXPECT_FALSE(e.liste->BoutonRelance()->Enabled());
  e.nom->textes[e.articles[1]] = u"Dupont Marie";
  e.liste->ActiverRelance();
  ASSERT_TRUE(e.liste->BoutonRelance()->Enabled());
  forms::TControl* bouton = e.liste->BoutonRelance();
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{22, 22, 0, 0, 0}));
  EXPECT_FALSE(e.liste->EnMiseAJour());
  EXPECT_EQ(e.liste->TexteRecherche(), u"dupont");
  essai_forms::Touche(Qt::Key_Escape);
  Pomper();
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>(5, 22)));
}

// A change of the row count closes the search, every row shown again.
TEST(RechercheSkinListe, UnChangementDuNombreDeLignesLaFerme) {
  ListePlateRecherche e(KNomsRecherche);
  e.Ouvrir();
  essai_forms::Taper(u"dupont");
  Pomper();
  const uint32_t a = e.Noeud(0, u"Dupont Marie");
  e.nom->textes[a] = u"Dupont Marie";
  e.liste->Liste()->InitialiserLignes(e.arbre->NombreLignes(), 0, 0);
  Pomper();
  EXPECT_FALSE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>(6, 22)));
  EXPECT_FALSE(e.liste->EnMiseAJour());
}

TEST(RechercheSkinListe, ArbreAleatoireMontreLesTrouvesEtLeursAncetres) {
  // A random tree of three levels with random captions; for random searches,
  // the rows shown are those found by the edit's engine and every grouping
  // row above one of them, asked of the data row by row, and no other.
  std::mt19937 alea(6311);
  const char16_t* syllabes[] = {u"po", u"mme", u"Poi", u"re", u"lé", u"gu", u"me", u"s", u" "};
  ListeGroupeeEssai e;
  e.niveauMax = 3;
  auto* nom = e.Colonne(u"Nom", u"Nom", 160);
  std::vector<uint32_t> noeuds;
  auto nomAleatoire = [&] {
    String s;
    const int n = 1 + static_cast<int>(alea() % 4);
    for (int k = 0; k < n; ++k) s += syllabes[alea() % std::size(syllabes)];
    return s;
  };
  for (int i = 0; i < 90; ++i) {
    uint32_t pere = 0;
    if (!noeuds.empty() && alea() % 4 != 0) {
      pere = noeuds[alea() % noeuds.size()];
      TypeTreeNode n;
      ASSERT_TRUE(e.arbre->LireNoeud(pere, n));
      if (n.Level >= 2) pere = 0;
    }
    const uint32_t a = e.Noeud(pere, nomAleatoire());
    TypeTreeNode n;
    ASSERT_TRUE(e.arbre->LireNoeud(a, n));
    nom->textes[a] = n.Caption;
    noeuds.push_back(a);
  }
  e.Lier();
  e.liste->SetAvecBouton(bRecherche, true);
  e.fiche->Show();
  Pomper();
  TNVSkinListeBoutonImage* b = e.liste->GetBoutonInterne(bRecherche);
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  Pomper();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  TNVSmartSearch* edit = e.liste->EditRecherche();
  IInterfaceurListe* interfaceur = e.arbre->Interfaceur();
  const int fixes = e.liste->FixedRows();
  const int lignes = e.liste->RowCount();
  int montreesEnTout = 0;
  for (int k = 0; k < 40; ++k) {
    const String texte = nomAleatoire();
    SCOPED_TRACE(k);
    edit->SetTextSilently(texte);
    forms::TMessage m{WM_NV_SS_RECHERCHE, 0, 0, 0};
    edit->Dispatch(m);
    Pomper();
    std::vector<bool> attendues(static_cast<size_t>(lignes), Trim(texte).empty());
    for (const TResultInfo& r : edit->Liste()->Moteur().Results()) {
      const int32_t ligne = static_cast<int32_t>(reinterpret_cast<intptr_t>(r.FObject) - 1);
      ASSERT_GE(ligne, fixes);
      ASSERT_LT(ligne, lignes);
      attendues[static_cast<size_t>(ligne)] = true;
      for (uint32_t numero = NumeroALaLigneInterfaceur(interfaceur, ligne - fixes + 1);
           numero != 0 && (numero = interfaceur->GetNumeroParent(numero)) != 0;) {
        const int32_t l = LigneDuNumeroInterfaceur(interfaceur, numero);
        if (l > 0) attendues[static_cast<size_t>(l + fixes - 1)] = true;
      }
    }
    for (int r = fixes; r < lignes; ++r) {
      EXPECT_EQ(e.liste->GetRowHeights(r) > 0, attendues[static_cast<size_t>(r)]) << "ligne " << r;
      montreesEnTout += attendues[static_cast<size_t>(r)] ? 1 : 0;
    }
  }
  // The searches found something, and hid something.
  EXPECT_GT(montreesEnTout, 0);
  EXPECT_LT(montreesEnTout, 40 * (lignes - fixes));
  essai_forms::Touche(Qt::Key_Escape);
  Pomper();
  for (int r = fixes; r < lignes; ++r) EXPECT_GT(e.liste->GetRowHeights(r), 0) << r;
}

// Closing from the grid selects again the row selected before the search: Escape pressed in the
// grid, or a click in the grid while the edit is empty (that click closes and does nothing else).
TEST(RechercheSkinListe, FermeeDepuisLaGrilleElleResselectionneLesLignesDAvant) {
  for (const bool clic : {false, true}) {
    SCOPED_TRACE(clic ? "clic" : "echap");
    ListePlateRecherche e(KNomsRecherche);
    e.liste->Liste()->SelectionnerLigne(2);
    e.Ouvrir();
    essai_forms::Taper(u"dup");
    Pomper();
    ASSERT_EQ(e.Hauteurs(), (std::vector<int>{22, 0, 0, 22, 0}));
    ASSERT_EQ(e.liste->Liste()->NombreLignesSelectionnees(), 0);
    TNorvaneListe* g = e.liste->Liste();
    if (clic) {
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Touche(Qt::Key_Backspace);
      Pomper();
      ASSERT_TRUE(e.liste->RechercheAffichee());
      ASSERT_TRUE(e.liste->TexteRecherche().empty());
      const forms::TRect r = g->CellRect(0, g->FixedRows() + 3, false);
      essai_forms::Cliquer(g, r.Left + 5, r.Top + 5);
    } else {
      g->SetFocus();
      Pomper();
      ASSERT_TRUE(g->Focused());
      essai_forms::Touche(Qt::Key_Escape);
    }
    Pomper();
    EXPECT_FALSE(e.liste->RechercheAffichee());
    EXPECT_EQ(e.Hauteurs(), (std::vector<int>(5, 22)));
    ASSERT_EQ(g->NombreLignesSelectionnees(), 1);
    EXPECT_EQ(g->LigneSelectionnee(1), 2u);
  }
}

// While the search shows, the bar's buttons stay disabled whatever changes (typing empties the
// selection, a click selects a row): a second opening would save the hidden rows' height, 0, as
// the height to give back at closing.
TEST(RechercheSkinListe, LesBoutonsRestentInactifsPendantLaRecherche) {
  ListePlateRecherche e({u"Dupont Jean", u"Dupuis Anne", u"Martin Zoé", u"Moreau Léa"});
  e.liste->SetAvecBouton(bFlecheHaut, true);
  e.liste->SetRowHeights(e.liste->FixedRows(), 30);
  e.liste->Liste()->SelectionnerLigne(2);
  e.fiche->Show();
  Pomper();
  TNVSkinListeBoutonImage* recherche = e.liste->GetBoutonInterne(bRecherche);
  TNVSkinListeBoutonImage* haut = e.liste->GetBoutonInterne(bFlecheHaut);
  TNVSkinListeBoutonImage* bas = e.liste->GetBoutonInterne(bFlecheBas);
  ASSERT_TRUE(recherche->Enabled());
  ASSERT_TRUE(haut->Enabled());
  e.CliquerRecherche();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  auto inactifs = [&] { return !recherche->Enabled() && !haut->Enabled() && !bas->Enabled(); };
  EXPECT_TRUE(inactifs());
  essai_forms::Taper(u"dup");
  Pomper();
  ASSERT_EQ(e.Hauteurs(), (std::vector<int>{30, 22, 0, 0}));
  EXPECT_TRUE(inactifs());
  // One row picked among those found.
  TNorvaneListe* g = e.liste->Liste();
  const forms::TRect r = g->CellRect(0, g->FixedRows() + 1, false);
  essai_forms::Cliquer(g, r.Left + 5, r.Top + 5);
  ASSERT_EQ(g->NombreLignesSelectionnees(), 1);
  EXPECT_TRUE(inactifs());
  // A click on the search button is lost.
  e.CliquerRecherche();
  EXPECT_TRUE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{30, 22, 0, 0}));

  TNVSmartSearch* edit = e.liste->EditRecherche();
  essai_forms::Cliquer(edit, edit->Width() - 5, edit->Height() / 2 - 2);
  Pomper();
  EXPECT_FALSE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{30, 22, 22, 22}));
  // Given back, then brought up to date: the search opens again, the arrows follow the selected row.
  EXPECT_TRUE(recherche->Enabled());
  EXPECT_TRUE(haut->Enabled());
  EXPECT_TRUE(bas->Enabled());
  e.CliquerRecherche();
  EXPECT_TRUE(e.liste->RechercheAffichee());
}

// A row replaced while searching: the search runs again and the relaunch button is enabled.
TEST(RechercheSkinListe, UneLigneRemplaceeRelanceEtActiveLaRelance) {
  ListePlateRecherche e(KNomsRecherche);
  e.Ouvrir();
  essai_forms::Taper(u"dupont");
  Pomper();
  ASSERT_EQ(e.Hauteurs(), (std::vector<int>{22, 0, 0, 0, 0}));
  ASSERT_FALSE(e.liste->BoutonRelance()->Enabled());
  TypeTreeNode n;
  ASSERT_TRUE(e.arbre->LireNoeud(e.articles[1], n));
  n.Caption = u"Dupont Marie";
  e.nom->textes[e.articles[1]] = n.Caption;
  e.arbre->ModifierNoeud(e.articles[1], n);
  Pomper();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  EXPECT_EQ(e.Hauteurs(), (std::vector<int>{22, 22, 0, 0, 0}));
  EXPECT_TRUE(e.liste->BoutonRelance()->Enabled());
}
