// The buttons of the list panel's vertical bar: the built-in buttons with
// their names, glyphs and hints, stacked in their order above the scroll bar;
// the level buttons and the no-grouping button; the arrows' states from the
// selection; and clicks by the mouse reaching the owner's events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/Forms.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// A panel with 3 columns and 10 data rows.
struct FicheBoutonsSkinListe : essai_skin_liste::FicheSkinListe {
  FicheBoutonsSkinListe() {
    liste->SetColCount(3);
    liste->SetRowCount(11);
  }
};

// The owner's journal of the buttons' events.
struct JournalBoutonsSkinListe {
  std::vector<std::string> journal;
  TNVSkinListe* liste = nullptr;
  void Cle(TObject* s) {
    EXPECT_EQ(s, liste);
    journal.push_back("cle");
  }
  void Csv(TObject*) { journal.push_back("csv"); }
  void Niveau(TObject*) { journal.push_back("niveau " + std::to_string(liste->NiveauCourant())); }
  void Fleche(TObject*, intptr_t tag) { journal.push_back("fleche " + std::to_string(tag)); }
};

}  // namespace

TEST(BoutonsSkinListe, BoutonsInternesEtLeurOrdre) {
  FicheBoutonsSkinListe f;
  TNVSkinListe& l = *f.liste;
  // At creation: the export button only.
  EXPECT_TRUE(l.AvecBouton(bExport));
  EXPECT_FALSE(l.AvecBouton(bRecherche));
  EXPECT_EQ(f.Barre()->BoutonInterne(bRecherche), nullptr);
  struct Cas {
    TypeBoutonInterne genre;
    const char16_t* nom;
    TypeCodeChar glyphe;
    const char16_t* hint;
  };
  const std::vector<Cas> cas = {
      {bRecherche, u"_bRecherche", 0xF002, u"Rechercher dans les lignes affichées"},
      {bCle, u"_bCle", 0xF0AD, u"Personnaliser les colonnes de la liste"},
      {bCrayon, u"_bCrayon", 0xF040, u""},
      {bPlus, u"_bPlus", 0xF067, u""},
      {bPoubelle, u"_bPoubelle", 0xF014, u""},
      {bDeploiement, u"_bDeploiement", 0xE95D, u"Tout réduire / Tout déployer"},
      {bStat, u"_bStat", 0xEA0F, u""},
      {bCumulEnListe, u"_bCumulEnListe", 0xE961, u"Ordonner par rubrique de famille"},
      {bExport, u"_bExport", 0xE946, u"Copier dans le presse-papier (format CSV)"},
      {bImport, u"_bImport", 0xE908, u"Importer la liste (format CSV)"},
      {bFlecheHaut, u"_bFlecheHaut", 0xF077, u"Intervertir cet élément avec le précédent"},
      {bFlecheBas, u"_bFlecheBas", 0xF078, u"Intervertir cet élément avec le suivant"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.nom, c.nom + std::char_traits<char16_t>::length(c.nom)));
    l.SetAvecBouton(c.genre, true);
    EXPECT_TRUE(l.AvecBouton(c.genre));
    TNVSkinListeBoutonImage* b = f.Barre()->BoutonInterne(c.genre);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), c.nom);
    EXPECT_EQ(b->Glyphe().FCodeChar, c.glyphe);
    EXPECT_EQ(b->Hint(), c.hint);
    EXPECT_EQ(b->Parent(), f.Barre());
    EXPECT_FALSE(b->DrawButtonFace());
    // The search box takes the focus itself; every other button gives it back to the grid.
    EXPECT_EQ(b->RendreFocus(), c.genre != bRecherche);
  }
  EXPECT_EQ(f.Barre()->BoutonInterne(bCumulEnListe)->HintDown, u"Présenter en liste simple");
  EXPECT_EQ(f.Barre()->BoutonInterne(bFlecheHaut)->Tag(), -1);
  EXPECT_EQ(f.Barre()->BoutonInterne(bFlecheBas)->Tag(), 1);
  EXPECT_TRUE(f.Barre()->BoutonInterne(bStat)->AllowAllUp());
  // Stacked from the top in their order, squares of the bar's width less 2, the scroll bar under them.
  l.Realigner();
  const int cote = f.Barre()->Width() - 2;
  const std::vector<TypeBoutonInterne> ordre = {bRecherche, bCle,    bCrayon,     bPlus,     bPoubelle, bDeploiement,
                                                bStat,      bCumulEnListe, bExport, bImport, bFlecheHaut, bFlecheBas};
  int y = 1;
  for (TypeBoutonInterne k : ordre) {
    const TNVSkinListeBoutonImage* b = f.Barre()->BoutonInterne(k);
    EXPECT_EQ(b->BoundsRect(), (forms::TRect{1, y, 1 + cote, y + cote})) << static_cast<int>(k);
    y += cote + 1;
  }
  EXPECT_EQ(f.Barre()->HauteurBoutons(), y);
  EXPECT_EQ(f.Barre()->ScrollBar()->Top(), y);
  // Hiding a button gives its room back; the arrows go together.
  l.SetAvecBouton(bFlecheHaut, false);
  EXPECT_FALSE(l.AvecBouton(bFlecheHaut));
  EXPECT_FALSE(l.AvecBouton(bFlecheBas));
  EXPECT_EQ(f.Barre()->HauteurBoutons(), y - 2 * (cote + 1));
}

TEST(BoutonsSkinListe, BoutonsDeNiveaux) {
  FicheBoutonsSkinListe f;
  TNVSkinListe& l = *f.liste;
  JournalBoutonsSkinListe j;
  j.liste = &l;
  l.OnBoutonNiveauClick = TNotifyListeEvent(&j, &JournalBoutonsSkinListe::Niveau);
  // Before any level the no-grouping button is refused.
  l.SetAvecBoutonSansCumul(true);
  EXPECT_FALSE(l.AvecBoutonSansCumul());
  l.SetNombreNiveaux(3);
  // Slot i holds level 3 - i; from the top: levels 1, 2, 3.
  for (int slot = 0; slot < 3; ++slot) {
    const int niveau = 3 - slot;
    TNVSkinListeBoutonImage* b = f.Barre()->BoutonNiveau(slot);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), Format(u"Cumul%d", niveau));
    EXPECT_EQ(b->Tag(), slot);
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->Glyphe().FArdelString, String(1, char16_t(0xE95D)) + Format(u"%d", niveau));
  }
  EXPECT_EQ(f.Barre()->BoutonNiveau(2)->Hint(), u"Réduire / Déployer le 1er niveau");
  EXPECT_EQ(f.Barre()->BoutonNiveau(1)->Hint(), u"Réduire / Déployer le 2ème niveau");
  EXPECT_EQ(f.Barre()->BoutonNiveau(0)->Hint(), u"Réduire / Déployer le 3ème niveau");
  EXPECT_EQ(f.Barre()->BoutonNiveau(3), nullptr);
  l.Realigner();
  EXPECT_LT(f.Barre()->BoutonNiveau(2)->Top(), f.Barre()->BoutonNiveau(1)->Top());
  EXPECT_LT(f.Barre()->BoutonNiveau(1)->Top(), f.Barre()->BoutonNiveau(0)->Top());
  EXPECT_EQ(HintNiveau(10), u"Réduire / Déployer le 10ème niveau");
  EXPECT_EQ(HintNiveau(11), u"");
  // The no-grouping button, set after the levels, on top of them.
  l.SetAvecBoutonSansCumul(true);
  EXPECT_TRUE(l.AvecBoutonSansCumul());
  TNVSkinListeBoutonImage* sans = f.Barre()->BoutonNiveau(kBoutonSansCumul);
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(sans->Name(), u"SansCumul");
  l.Realigner();
  EXPECT_LT(sans->Top(), f.Barre()->BoutonNiveau(2)->Top());
  // Clicks by the mouse: level 2, then no grouping.
  f.fiche->Show();
  essai_forms::Pomper();
  TNVSkinListeBoutonImage* niveau2 = f.Barre()->BoutonNiveau(1);
  essai_forms::Cliquer(niveau2, niveau2->Width() / 2, niveau2->Height() / 2);
  EXPECT_EQ(l.NiveauCourant(), 2);
  essai_forms::Cliquer(sans, sans->Width() / 2, sans->Height() / 2);
  EXPECT_EQ(l.NiveauCourant(), 0);
  const std::vector<std::string> attendu = {"niveau 2", "niveau 0"};
  EXPECT_EQ(j.journal, attendu);
  // New levels free the no-grouping button.
  l.SetNombreNiveaux(2);
  EXPECT_FALSE(l.AvecBoutonSansCumul());
  EXPECT_EQ(f.Barre()->BoutonNiveau(kBoutonSansCumul), nullptr);
  EXPECT_EQ(f.Barre()->BoutonNiveau(2), nullptr);
}

TEST(BoutonsSkinListe, EtatDesFlechesSelonLaSelection) {
  FicheBoutonsSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetAvecBouton(bFlecheHaut, true);
  TNVSkinListeBoutonImage* haut = f.Barre()->BoutonInterne(bFlecheHaut);
  TNVSkinListeBoutonImage* bas = f.Barre()->BoutonInterne(bFlecheBas);
  struct Cas {
    const char* nom;
    std::vector<uint32_t> lignes;
    bool haut;
    bool bas;
  };
  const std::vector<Cas> cas = {
      {"aucune", {}, false, false},
      {"premiere ligne", {1}, false, true},
      {"ligne du milieu", {5}, true, true},
      {"derniere ligne", {10}, true, false},
      {"deux lignes", {4, 5}, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    l.Liste()->EnsembleSelection().Clear();
    for (uint32_t r : c.lignes) l.Liste()->EnsembleSelection().Add(r);
    l.MettreAJourEtatBoutons();
    EXPECT_EQ(haut->Enabled(), c.haut);
    EXPECT_EQ(bas->Enabled(), c.bas);
  }
  // With the creation row the first data row can go up (it swaps with the creation row's place).
  TOstraOptions options = l.OstraOptions();
  options.Include(AvecCreation);
  l.SetOstraOptions(options);
  l.Liste()->EnsembleSelection().Clear();
  l.Liste()->EnsembleSelection().Add(1);
  l.MettreAJourEtatBoutons();
  EXPECT_TRUE(haut->Enabled());
  // The owner's answer wins: down first, then up.
  struct Reponse {
    void Etat(TObject*, bool& b, bool& h) {
      b = true;
      h = false;
    }
  } reponse;
  l.SurUpdateEtatBoutonsFleches = TFlechesEvent(&reponse, &Reponse::Etat);
  l.MettreAJourEtatBoutons();
  EXPECT_FALSE(haut->Enabled());
  EXPECT_TRUE(bas->Enabled());
}

TEST(BoutonsSkinListe, ClicsVersLesEvenements) {
  FicheBoutonsSkinListe f;
  TNVSkinListe& l = *f.liste;
  JournalBoutonsSkinListe j;
  j.liste = &l;
  l.OnBoutonCleClick = TNotifyListeEvent(&j, &JournalBoutonsSkinListe::Cle);
  l.OnBoutonCSVClick = TNotifyListeEvent(&j, &JournalBoutonsSkinListe::Csv);
  l.OnBoutonFlecheClick = TNotifyEventTag(&j, &JournalBoutonsSkinListe::Fleche);
  l.SetAvecBouton(bCle, true);
  l.SetAvecBouton(bFlecheBas, true);
  l.Liste()->EnsembleSelection().Add(3);
  l.MettreAJourEtatBoutons();
  f.fiche->Show();
  essai_forms::Pomper();
  for (TypeBoutonInterne k : {bCle, bExport, bFlecheHaut, bFlecheBas}) {
    TNVSkinListeBoutonImage* b = f.Barre()->BoutonInterne(k);
    // The export button opens its menu: the copy of the list is the owner's.
    if (k == bExport)
      essai_forms::PendantLeProchainMenu([] { essai_forms::ChoisirDansLeMenuOuvert(u"Copier dans le presse-papier"); });
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  }
  const std::vector<std::string> attendu = {"cle", "csv", "fleche -1", "fleche 1"};
  EXPECT_EQ(j.journal, attendu);
}

// The bin clicked: the owner's handler when there is one, otherwise the grid's deletion request, as
// the Delete key makes it (the owner's request decides, then SurSuppression).
TEST(BoutonsSkinListe, LaPoubelleSansGestionnaireDemandeLaSuppression) {
  struct Proprietaire {
    std::vector<std::string> journal;
    bool permis = true;
    void Poubelle(TObject*) { journal.push_back("poubelle"); }
    void Suppression(TObject*) { journal.push_back("suppression"); }
    bool Requete(TObject*, const TListCoord& c) {
      journal.push_back("requete " + std::to_string(c.Y));
      return permis;
    }
  };
  struct Cas {
    const char* nom;
    bool gestionnaire;
    bool permis;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      {"sans gestionnaire", false, true, {"requete 3", "suppression"}},
      {"refusee", false, false, {"requete 3"}},
      {"gestionnaire", true, true, {"poubelle"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FicheBoutonsSkinListe f;
    TNVSkinListe& l = *f.liste;
    Proprietaire p;
    p.permis = c.permis;
    TOstraOptions options = l.OstraOptions();
    options.Include(AvecSuppression);
    l.SetOstraOptions(options);
    if (c.gestionnaire) l.OnBoutonPoubelleClick = TNotifyListeEvent(&p, &Proprietaire::Poubelle);
    l.SurSuppression = TNotifyListeEvent(&p, &Proprietaire::Suppression);
    l.SurRequeteSuppression = TRequeteEvent(&p, &Proprietaire::Requete);
    l.SetAvecBouton(bPoubelle, true);
    f.fiche->Show();
    essai_forms::Pomper();
    // Data row 3 clicked.
    TNorvaneListe* g = l.Liste();
    const forms::TRect r = g->CellRect(1, g->FixedRows() + 2, false);
    essai_forms::Cliquer(g, r.Left + 5, r.Top + 5);
    ASSERT_EQ(g->NombreLignesSelectionnees(), 1);
    TNVSkinListeBoutonImage* b = f.Barre()->BoutonInterne(bPoubelle);
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
    EXPECT_EQ(p.journal, c.attendu);
  }
}
