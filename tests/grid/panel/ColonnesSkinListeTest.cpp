// The list panel's column settings: what the grid writes to the per-user
// store for each flag, what the panel reads back (widths at another
// resolution, ranks, visibility, authorised and editable states, sort keys,
// cumuls and levels), and what it leaves alone when the store does not know
// the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/columns/DrapeauxColonnes.h"
#include "grid/columns/InfoColonne.h"
#include "tests/grid/PersistanceColonnesEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"

using essai_grille::TPersistanceColonnesEssai;

namespace {

// A panel of four columns A, B, C, D (60, 70, 80, 90 pixels at 96 PPI), no fixed column, 40 rows.
struct ListeReglagesColonnes : essai_skin_liste::FicheSkinListe {
  explicit ListeReglagesColonnes(int ppi = 96) {
    if (ppi != 96) fiche->ScaleForPPI(ppi);
    liste->SetFixedCols(0);
    const char16_t* noms[] = {u"A", u"B", u"C", u"D"};
    for (int i = 0; i < 4; ++i)
      liste->Liste()->AjouterColonne(TInfoColonne::CreateTitreLargeur(noms[i], noms[i], u"", 60 + 10 * i, u"", false));
    liste->SetRowCount(41);
  }
  TNorvaneListe& Grille() const { return *liste->Liste(); }
  std::string Noms(const TTableInfoColonne& t) const {
    std::string r;
    for (int i = 0; i < t.Count(); ++i) r += std::string(t[i]->Nom.begin(), t[i]->Nom.end());
    return r;
  }
  std::string Ordonnees() const { return Noms(Grille().ColonnesOrdonnees()); }
  std::string Affichees() const { return Noms(Grille().ColonnesAffichees()); }
  TAbstractInfoColonneBase* Colonne(const char16_t* nom) const { return Grille().ColonneOrdonneeParNom(nom); }
  void AvecRedimensionnement() {
    TListOptions o = liste->Options();
    o.Include(goColSizing);
    liste->SetOptions(o);
  }
};

RefPtr<TPersistanceColonnesEssai> StoreEssai() { return New<TPersistanceColonnesEssai>(); }

}  // namespace

TEST(ColonnesSkinListe, LargeurLueAuDPICourant) {
  struct Cas {
    int ppi;
    int32_t attendu;
  };
  for (const Cas& c : {Cas{96, 120}, Cas{144, 180}, Cas{120, 150}}) {
    SCOPED_TRACE(c.ppi);
    ListeReglagesColonnes l(c.ppi);
    l.AvecRedimensionnement();
    ASSERT_EQ(l.liste->CurrentPPI(), c.ppi);
    auto store = StoreEssai();
    store->liste["DPIMemorise"] = 96;
    store->colonnes[u"B"] = {{"TailleEnPX", 120}, {"TailleEnMM", 33}};
    const int32_t largeurA = l.Colonne(u"A")->Largeur;
    EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesLargeurs));
    EXPECT_EQ(l.Colonne(u"B")->Largeur, c.attendu);
    EXPECT_EQ(l.Grille().GetColWidths(1), c.attendu);
    EXPECT_TRUE(l.Colonne(u"B")->LargeurLuePersistance());
    EXPECT_EQ(l.Colonne(u"B")->LargeurMM, 33);
    // A column without a stored width is not touched.
    EXPECT_EQ(l.Colonne(u"A")->Largeur, largeurA);
    EXPECT_FALSE(l.Colonne(u"A")->LargeurLuePersistance());
  }
}

TEST(ColonnesSkinListe, LargeurIgnoreeSansDPIOuSansRedimensionnement) {
  {
    // No "DPIMemorise": the pixel width is not used, the millimetres are.
    ListeReglagesColonnes l;
    l.AvecRedimensionnement();
    auto store = StoreEssai();
    store->colonnes[u"B"] = {{"TailleEnPX", 120}, {"TailleEnMM", 33}};
    EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesLargeurs));
    EXPECT_EQ(l.Colonne(u"B")->Largeur, 70);
    EXPECT_EQ(l.Colonne(u"B")->LargeurMM, 33);
  }
  {
    // Without goColSizing no width is read.
    ListeReglagesColonnes l;
    auto store = StoreEssai();
    store->liste["DPIMemorise"] = 96;
    store->colonnes[u"B"] = {{"TailleEnPX", 120}, {"TailleEnMM", 33}};
    EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesLargeurs));
    EXPECT_EQ(l.Colonne(u"B")->Largeur, 70);
    EXPECT_EQ(l.Colonne(u"B")->LargeurMM, 0);
  }
}

TEST(ColonnesSkinListe, RangsEgauxParNumeroDeColonne) {
  ListeReglagesColonnes l;
  auto store = StoreEssai();
  store->colonnes[u"A"] = {{"Rang", 2}};
  store->colonnes[u"B"] = {{"Rang", 1}};
  store->colonnes[u"C"] = {{"Rang", 2}};
  store->colonnes[u"D"] = {{"Rang", 1}};
  EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesRang));
  EXPECT_EQ(l.Ordonnees(), "BDAC");
  EXPECT_EQ(l.Affichees(), "BDAC");
  EXPECT_EQ(l.Grille().ColCount(), 4);
  // A column the store does not know keeps its place + 1 as rank.
  ListeReglagesColonnes m;
  auto partiel = StoreEssai();
  partiel->colonnes[u"D"] = {{"Rang", 1}};
  EXPECT_TRUE(m.liste->ChargerColonnes(partiel.get(), kColonnesRang));
  EXPECT_EQ(m.Ordonnees(), "ADBC");
}

TEST(ColonnesSkinListe, VisibiliteAppliqueeAvecLesRangsSeulement) {
  auto store = StoreEssai();
  store->colonnes[u"B"] = {{"Visible", 0}, {"Rang", 2}};
  store->colonnes[u"D"] = {{"Visible", 1}, {"Rang", 4}};
  {
    ListeReglagesColonnes l;
    l.Grille().SetColonneVisibleParNom(u"D", false);
    ASSERT_EQ(l.Affichees(), "ABC");
    EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesVisibilite));
    EXPECT_EQ(l.Affichees(), "ABC");
    EXPECT_EQ(l.Ordonnees(), "ABCD");
  }
  {
    ListeReglagesColonnes l;
    l.Grille().SetColonneVisibleParNom(u"D", false);
    EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesRang | kColonnesVisibilite));
    EXPECT_EQ(l.Affichees(), "ACD");
    // B keeps its place in the user's order.
    EXPECT_EQ(l.Ordonnees(), "ABCD");
    EXPECT_EQ(l.Grille().ColCount(), 3);
  }
}

TEST(ColonnesSkinListe, DisponibleEtEditable) {
  ListeReglagesColonnes l;
  auto store = StoreEssai();
  store->colonnes[u"A"] = {{"Disponible", 0}, {"Editable", 0}};
  store->colonnes[u"C"] = {{"Editable", 1}};
  l.Colonne(u"C")->SetEditable(false);
  EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesDisponibles | kColonnesEditables));
  EXPECT_FALSE(l.Colonne(u"A")->Autorisee);
  EXPECT_FALSE(l.Colonne(u"A")->GetEditable());
  EXPECT_TRUE(l.Colonne(u"C")->GetEditable());
  EXPECT_TRUE(l.Colonne(u"B")->Autorisee);
  // Without their flags, the stored states are not read.
  ListeReglagesColonnes m;
  EXPECT_TRUE(m.liste->ChargerColonnes(store.get(), kColonnesRang));
  EXPECT_TRUE(m.Colonne(u"A")->Autorisee);
  EXPECT_TRUE(m.Colonne(u"A")->GetEditable());
}

TEST(ColonnesSkinListe, StoreInconnuNeChangeQueLeHautGauche) {
  ListeReglagesColonnes l;
  l.liste->SetNombreNiveaux(3);
  l.liste->SetNiveauCourant(2);
  l.liste->SetNombreCumuls(2);
  l.Grille().DeplacerColonneParNom(u"D", 1);
  l.Grille().SetColonneVisibleParNom(u"B", false);
  l.Grille().SetTopRow(20);
  ASSERT_EQ(l.Grille().TopRow(), 20);
  auto store = StoreEssai();
  store->colonnes[u"Z"] = {{"Rang", 1}, {"Visible", 1}};
  store->liste = {{"Cumul", 5}, {"NombreNiveaux", 1}, {"NiveauCourant", 1}, {"DPIMemorise", 96}};
  EXPECT_FALSE(l.liste->ChargerColonnes(store.get(), 0xFF));
  EXPECT_EQ(l.Ordonnees(), "DABC");
  EXPECT_EQ(l.Affichees(), "DAC");
  EXPECT_EQ(l.liste->NombreNiveaux(), 3);
  EXPECT_EQ(l.liste->NiveauCourant(), 2);
  EXPECT_EQ(l.liste->NombreCumuls(), 2);
  EXPECT_EQ(l.Grille().TopRow(), l.Grille().FixedRows());
  EXPECT_FALSE(l.Grille().EnMiseAJour());
}

TEST(ColonnesSkinListe, NiveauxEtCumul) {
  auto store = StoreEssai();
  store->colonnes[u"A"] = {{"Rang", 1}};
  store->liste = {{"Cumul", 4}, {"NombreNiveaux", 5}, {"NiveauCourant", 2}};
  {
    // Without $80 the levels become 0.
    ListeReglagesColonnes l;
    l.liste->SetNombreNiveaux(3);
    l.liste->SetNiveauCourant(2);
    EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesRang | kColonnesCumul));
    EXPECT_EQ(l.liste->NombreNiveaux(), 0);
    EXPECT_EQ(l.liste->NiveauCourant(), 0);
    EXPECT_EQ(l.liste->NombreCumuls(), 4);
  }
  {
    ListeReglagesColonnes l;
    EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesNiveaux));
    EXPECT_EQ(l.liste->NombreNiveaux(), 5);
    EXPECT_EQ(l.liste->NiveauCourant(), 2);
    EXPECT_EQ(l.liste->NombreCumuls(), 0);
  }
  {
    // $80 but nothing stored: 0 as well.
    ListeReglagesColonnes l;
    l.liste->SetNombreNiveaux(3);
    auto sansNiveaux = StoreEssai();
    sansNiveaux->colonnes[u"A"] = {{"Rang", 1}};
    EXPECT_TRUE(l.liste->ChargerColonnes(sansNiveaux.get(), kColonnesNiveaux));
    EXPECT_EQ(l.liste->NombreNiveaux(), 0);
    EXPECT_EQ(l.liste->NiveauCourant(), 0);
  }
}

TEST(ColonnesSkinListe, TrisRelus) {
  ListeReglagesColonnes l;
  l.liste->SetNombreTris(2);
  l.liste->SetNomColonneTri(1, u"A");
  l.liste->SetNomColonneTri(2, u"C");
  int notifications = 0;
  struct Compteur {
    int* n;
    void Trier(TObject*, TypeTrisChanges) { ++*n; }
  } compteur{&notifications};
  l.liste->SurTrierColonnes = TTrisChangesEvent(&compteur, &Compteur::Trier);
  auto store = StoreEssai();
  store->colonnes[u"B"] = {{"Tri", 1}, {"SensTri", -1}};
  store->colonnes[u"D"] = {{"Tri", 7}};
  l.Grille().SetColonneVisibleParNom(u"B", false);
  EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesTris));
  EXPECT_EQ(l.liste->NombreTris(), 2);
  // Key 1 moves to B, descending; B is shown again for it.
  EXPECT_EQ(l.liste->GetNomColonneTri(1), u"B");
  EXPECT_EQ(l.liste->GetCurseurTri(1)->SensTri(), -1);
  EXPECT_TRUE(l.Grille().EstColonneVisibleParNom(u"B"));
  // The store names no column for key 2: it keeps its column and direction.
  EXPECT_EQ(l.liste->GetNomColonneTri(2), u"C");
  EXPECT_EQ(l.liste->GetCurseurTri(2)->SensTri(), 1);
  // The owner's events were detached meanwhile, and are back.
  EXPECT_EQ(notifications, 0);
  EXPECT_TRUE(static_cast<bool>(l.liste->SurTrierColonnes));
}

TEST(ColonnesSkinListe, TrisDonnentLeurSensAuCoteDonnees) {
  ListeReglagesColonnes l;
  RefPtr<TInterfaceurListe> interfaceur = New<TInterfaceurListe>(nullptr);
  l.liste->SetInterfaceur(interfaceur.get());
  auto store = StoreEssai();
  store->colonnes[u"C"] = {{"Tri", 2}, {"SensTri", -1}};
  EXPECT_TRUE(l.liste->ChargerColonnes(store.get(), kColonnesTris));
  EXPECT_EQ(l.liste->NombreTris(), 1);
  EXPECT_EQ(interfaceur->GetSensTri(), TypeSensTri(1, -1));
  l.liste->SetInterfaceur(nullptr);
}

TEST(ColonnesSkinListe, SauverSelonLesDrapeaux) {
  ListeReglagesColonnes l;
  l.Grille().DeplacerColonneParNom(u"C", 1);
  l.Grille().SetColonneVisibleParNom(u"D", false);
  l.Colonne(u"A")->Autorisee = false;
  l.Colonne(u"B")->SetEditable(false);
  l.liste->SetNombreCumuls(3);
  l.liste->SetNombreNiveaux(4);
  l.liste->SetNiveauCourant(2);
  l.liste->SetNombreTris(1);
  l.liste->SetNomColonneTri(1, u"B");
  {
    // Widths asked without goColSizing: only "DPIMemorise".
    auto store = StoreEssai();
    l.liste->SauverColonnes(store.get(), kColonnesLargeurs);
    EXPECT_EQ(store->ecritures, (std::vector<std::string>{"DPIMemorise"}));
    EXPECT_EQ(store->liste["DPIMemorise"], 96);
  }
  l.AvecRedimensionnement();
  auto store = StoreEssai();
  l.liste->SauverColonnes(store.get(), 0xFF);
  EXPECT_EQ(store->ecritures.front(), "DPIMemorise");
  EXPECT_EQ(store->Valeur(u"C", "Rang"), 1);
  EXPECT_EQ(store->Valeur(u"A", "Rang"), 2);
  EXPECT_EQ(store->Valeur(u"D", "Rang"), 4);
  EXPECT_EQ(store->Valeur(u"D", "Visible"), 0);
  EXPECT_EQ(store->Valeur(u"C", "Visible"), 1);
  EXPECT_EQ(store->Valeur(u"A", "Disponible"), 0);
  EXPECT_EQ(store->Valeur(u"C", "Disponible"), 1);
  EXPECT_EQ(store->Valeur(u"B", "Editable"), 0);
  EXPECT_EQ(store->Valeur(u"C", "TailleEnPX"), 80);
  EXPECT_EQ(store->Valeur(u"B", "Tri"), 1);
  // Without a data side the direction is not written.
  EXPECT_EQ(store->Valeur(u"B", "SensTri"), std::nullopt);
  EXPECT_EQ(store->Valeur(u"A", "Tri"), std::nullopt);
  EXPECT_EQ(store->liste["Cumul"], 3);
  EXPECT_EQ(store->liste["NombreNiveaux"], 4);
  EXPECT_EQ(store->liste["NiveauCourant"], 2);
  // The per-column writes follow the user's order; the list's counts come last.
  EXPECT_EQ(store->ecritures[1], "C.TailleEnPX");
  EXPECT_EQ(store->ecritures.back(), "NiveauCourant");

  // Read back by a fresh list: the same order, visibility and keys.
  ListeReglagesColonnes m;
  EXPECT_TRUE(m.liste->ChargerColonnes(store.get(), 0xFF));
  EXPECT_EQ(m.Ordonnees(), "CABD");
  EXPECT_EQ(m.Affichees(), "CB");  // A is no longer authorised
  EXPECT_EQ(m.liste->GetNomColonneTri(1), u"B");
  EXPECT_EQ(m.liste->NombreCumuls(), 3);
  EXPECT_EQ(m.liste->NombreNiveaux(), 4);
  EXPECT_EQ(m.liste->NiveauCourant(), 2);
}

TEST(ColonnesSkinListe, SauverAvecCoteDonneesEcritLeSens) {
  ListeReglagesColonnes l;
  RefPtr<TInterfaceurListe> interfaceur = New<TInterfaceurListe>(nullptr);
  l.liste->SetInterfaceur(interfaceur.get());
  l.liste->SetNombreTris(2);
  l.liste->SetNomColonneTri(1, u"A");
  l.liste->SetNomColonneTri(2, u"C");
  interfaceur->SetSensTri(TypeSensTri(1, -1));
  auto store = StoreEssai();
  // A former key on D goes: no key sorts by it any more.
  store->colonnes[u"D"] = {{"Tri", 2}, {"SensTri", 1}};
  l.liste->SauverColonnes(store.get(), kColonnesTris);
  EXPECT_EQ(store->Valeur(u"A", "Tri"), 1);
  EXPECT_EQ(store->Valeur(u"A", "SensTri"), 1);
  EXPECT_EQ(store->Valeur(u"C", "Tri"), 2);
  EXPECT_EQ(store->Valeur(u"C", "SensTri"), -1);
  EXPECT_EQ(store->Valeur(u"D", "Tri"), std::nullopt);
  EXPECT_EQ(store->Valeur(u"B", "Tri"), std::nullopt);

  // Read back by a list with a data side: the keys and their directions reach it.
  ListeReglagesColonnes m;
  RefPtr<TInterfaceurListe> autre = New<TInterfaceurListe>(nullptr);
  m.liste->SetInterfaceur(autre.get());
  EXPECT_TRUE(m.liste->ChargerColonnes(store.get(), kColonnesTris));
  EXPECT_EQ(m.liste->NombreTris(), 2);
  EXPECT_EQ(m.liste->GetNomColonneTri(1), u"A");
  EXPECT_EQ(m.liste->GetNomColonneTri(2), u"C");
  EXPECT_EQ(autre->GetSensTri(), TypeSensTri(1, -1));
  m.liste->SetInterfaceur(nullptr);
  l.liste->SetInterfaceur(nullptr);
}

namespace {

// A store whose reading fails on a column, as a damaged store would.
class TPersistanceColonnesEnPanne : public TPersistanceColonnesEssai {
 public:
  bool GetRang(const String& ANom, int32_t& ARang) override {
    if (ANom == u"C") throw Exception(String(u"Réglages de colonnes illisibles"));
    return TPersistanceColonnesEssai::GetRang(ANom, ARang);
  }
};

}  // namespace

TEST(ColonnesSkinListe, UneErreurDuStorePasseEtLaListeSeRetablit) {
  ListeReglagesColonnes l;
  l.Grille().SetTopRow(20);
  auto store = New<TPersistanceColonnesEnPanne>();
  store->colonnes[u"A"] = {{"Rang", 4}};
  EXPECT_THROW(l.liste->ChargerColonnes(store.get(), kColonnesRang), Exception);
  // The batch is closed, the grid back at its top-left, the order untouched.
  EXPECT_FALSE(l.Grille().EnMiseAJour());
  EXPECT_EQ(l.Grille().TopRow(), l.Grille().FixedRows());
  EXPECT_EQ(l.Ordonnees(), "ABCD");
  // The panel's batch is closed too: a new load works.
  auto bon = StoreEssai();
  bon->colonnes[u"B"] = {{"Rang", 0}};
  EXPECT_TRUE(l.liste->ChargerColonnes(bon.get(), kColonnesRang));
  EXPECT_EQ(l.Ordonnees(), "BACD");
}
