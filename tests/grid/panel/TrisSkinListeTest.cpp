// The list panel's sort keys: the count of keys, the keys' columns and
// their replacement when a column is hidden, title clicks with one key
// (through the grid's mouse), the popup of two keys and its exchange of
// columns, the arrows in the titles, and the rows' heights following their
// articles across a sort.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/menus/NVPopupMenu.h"
#include "database/indexes/Xi.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/grid/SurvolEssai.h"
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
  // The pointer brought over the title first (the hover asks the owner whether a click would sort),
  // `muet` set meanwhile, then the click at the same point: only the click's questions are heard.
  void CliquerTitreApresSurvol(StringView nom, bool& muet) {
    TNorvaneListe* g = liste->Liste();
    const int32_t col = g->PositionAfficheeParNumero(g->NumeroParNom(nom)) - 1;
    const TRect r = g->CellRect(col, liste->LigneTitreTri(), true);
    muet = true;
    essai_survol::Survoler(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    muet = false;
    essai_forms::Cliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

// What the owner heard of the sort keys.
struct JournalTris {
  TNVCustomSkinListe* liste = nullptr;
  std::vector<std::string> journal;
  std::vector<String> refusees;
  // The hover's questions are answered but not written down.
  bool muet = false;
  void Changes(TObject* s, TypeTrisChanges changes) {
    EXPECT_EQ(s, liste);
    std::string e = "tris";
    for (int k : {1, 2})
      if (changes.Contains(k)) e += " " + std::to_string(k);
    journal.push_back(e);
  }
  void Autoriser(TObject*, int x, int y, const String& nom, bool& accepte) {
    if (!muet) journal.push_back("autoriser " + ToUtf8(nom) + (x == 0 && y == 0 ? " 0,0" : " clic"));
    for (const String& r : refusees)
      if (r == nom) accepte = false;
  }
};

struct TypeLigneTriEssai {
  NV_FIELDS(TypeLigneTriEssai, (Valeur, int32_t))
};

// A data side over a table of values: its display index is the ascending or the descending
// one by key 1's direction; `avantTri` runs when a new direction arrives, before the re-ordering.
class TInterfaceurTriEssai : public TInterfaceurListe {
  NV_CLASSE(TInterfaceurTriEssai, TInterfaceurListe);

 public:
  TInterfaceurTriEssai(TXi<TypeLigneTriEssai>* AXi) : TInterfaceurListe(AXi) {
    FCroissant = AXi->CreerIndex(
        [](const TypeLigneTriEssai& a, const TypeLigneTriEssai& b) { return a.Valeur < b.Valeur ? -1 : a.Valeur > b.Valeur; },
        false);
    FDecroissant = AXi->CreerIndex(
        [](const TypeLigneTriEssai& a, const TypeLigneTriEssai& b) { return a.Valeur > b.Valeur ? -1 : a.Valeur < b.Valeur; },
        false);
    SetOrdreCourant(FCroissant);
  }
  std::function<void()> avantTri;
  void SetSensTri(const TypeSensTri& ASens) override {
    TInterfaceurListe::SetSensTri(ASens);
    if (avantTri) avantTri();
    SetOrdreCourant(ASens[1] == 1 ? FCroissant : FDecroissant);
  }

 private:
  TIndexComparaison<TypeLigneTriEssai>* FCroissant;
  TIndexComparaison<TypeLigneTriEssai>* FDecroissant;
};

// A shown panel bound to a table of the given values, one data row each.
struct FicheTrisDonnees : FicheTrisSkinListe {
  TXi<TypeLigneTriEssai>* xi = nullptr;
  RefPtr<TInterfaceurTriEssai> interfaceur;
  std::vector<uint32_t> numeros;
  explicit FicheTrisDonnees(std::initializer_list<int32_t> valeurs) {
    xi = NewObject<TXi<TypeLigneTriEssai>>();
    for (int32_t v : valeurs) numeros.push_back(xi->Ajouter(TypeLigneTriEssai{v}));
    interfaceur = New<TInterfaceurTriEssai>(xi);
    liste->SetRowCount(1 + static_cast<int>(valeurs.size()));
    liste->SetInterfaceur(interfaceur.get());
  }
  ~FicheTrisDonnees() {
    liste->SetInterfaceur(nullptr);
    interfaceur = nullptr;
    xi->Free();
  }
  // The articles of the data rows in display order, and their heights.
  std::vector<uint32_t> Articles() {
    std::vector<uint32_t> a;
    for (int32_t l = 1; l <= NombreLignesInterfaceur(interfaceur.get()); ++l)
      a.push_back(NumeroALaLigneInterfaceur(interfaceur.get(), l));
    return a;
  }
  std::vector<int> Hauteurs() {
    std::vector<int> h;
    for (int r = liste->FixedRows(); r < liste->RowCount(); ++r) h.push_back(liste->GetRowHeights(r));
    return h;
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
  // Hiding A: nothing left of it is usable, the right side is tried (B refused, C hidden): D.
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
  f.CliquerTitreApresSurvol(u"B", j.muet);
  EXPECT_EQ(l.GetNomColonneTri(1), u"B");
  EXPECT_EQ(l.ColonneDeTri(), l.Liste()->NumeroParNom(u"B"));
  f.CliquerTitreApresSurvol(u"B", j.muet);
  EXPECT_EQ(l.GetCurseurTri(1)->SensTri(), 1);
  f.CliquerTitreApresSurvol(u"D", j.muet);
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
  const std::vector<std::string> attendu = {"autoriser B clic", "tris 1", "autoriser B clic", "autoriser D clic",
                                            "tris 1"};
  EXPECT_EQ(j.journal, attendu);
  // A refused column is not sorted; a click below the titles sorts nothing.
  j.refusees = {u"A"};
  f.CliquerTitreApresSurvol(u"A", j.muet);
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
  j.journal.clear();
  const TRect cellule = l.Liste()->CellRect(0, l.FixedRows() + 1, true);
  essai_forms::Cliquer(l.Liste(), cellule.Left + 5, cellule.Top + 5);
  EXPECT_TRUE(j.journal.empty());
  // Without keys a title click sorts nothing either.
  l.SetNombreTris(0);
  f.CliquerTitreApresSurvol(u"B", j.muet);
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

TEST(TrisSkinListe, UneCleAvecInterfaceurDeuxClicsCroissantPuisDecroissant) {
  FicheTrisDonnees f({30, 10, 20});
  TNVSkinListe& l = *f.liste;
  JournalTris j;
  j.liste = &l;
  l.SetNombreTris(1);
  l.SurTrierColonnes = TTrisChangesEvent(&j, &JournalTris::Changes);
  const uint32_t a30 = f.numeros[0], a10 = f.numeros[1], a20 = f.numeros[2];
  ASSERT_EQ(f.Articles(), (std::vector<uint32_t>{a10, a20, a30}));
  // Rows of different heights: 10 -> 30 px, 20 -> 40 px, 30 -> 22 px.
  l.SetRowHeights(1, 30);
  l.SetRowHeights(2, 40);
  f.Montrer();
  f.CliquerTitre(u"B");
  EXPECT_EQ(l.GetNomColonneTri(1), u"B");
  EXPECT_EQ(f.interfaceur->GetSensTri(), TypeSensTri(1, 1));
  EXPECT_EQ(l.SensTriAffiche(1), 1);
  f.CliquerTitre(u"B");
  EXPECT_EQ(l.GetCurseurTri(1)->SensTri(), -1);
  EXPECT_EQ(f.interfaceur->GetSensTri(), TypeSensTri(-1, 1));
  EXPECT_EQ(l.SensTriAffiche(1), -1);
  // The data side re-ordered its rows; each row kept its height with its article.
  EXPECT_EQ(f.Articles(), (std::vector<uint32_t>{a30, a20, a10}));
  EXPECT_EQ(f.Hauteurs(), (std::vector<int>{22, 40, 30}));
  f.CliquerTitre(u"B");
  EXPECT_EQ(f.interfaceur->GetSensTri(), TypeSensTri(1, 1));
  EXPECT_EQ(f.Hauteurs(), (std::vector<int>{30, 40, 22}));
  // Another column: ascending at once.
  f.CliquerTitre(u"B");
  f.CliquerTitre(u"D");
  EXPECT_EQ(l.GetNomColonneTri(1), u"D");
  EXPECT_EQ(f.interfaceur->GetSensTri(), TypeSensTri(1, 1));
  const std::vector<std::string> attendu(5, "tris 1");
  EXPECT_EQ(j.journal, attendu);
}

TEST(TrisSkinListe, DeuxClesLeMenuEchangeLesColonnesEtSignaleLesDeux) {
  FicheTrisDonnees f({1, 2, 3});
  TNVSkinListe& l = *f.liste;
  JournalTris j;
  j.liste = &l;
  l.SetNombreTris(2);
  l.SetNomColonneTri(1, u"A");
  l.SetNomColonneTri(2, u"C");
  l.SurTrierColonnes = TTrisChangesEvent(&j, &JournalTris::Changes);
  f.Montrer();
  std::vector<essai_forms::ElementMenuOuvert> vus;
  auto choisir = [&](const std::u16string& entree) {
    essai_forms::PendantLeProchainMenu([&vus, entree] {
      vus = essai_forms::MenuOuvert();
      essai_forms::ChoisirDansLeMenuOuvert(entree);
    });
  };
  // "Tri 1 croissant" on key 2's column: the keys exchange their columns, both reported.
  choisir(u"Tri 1 croissant");
  f.CliquerTitre(u"C");
  ASSERT_EQ(vus.size(), 4u);
  const std::u16string textes[] = {u"Tri 1 croissant", u"Tri 1 décroissant", u"Tri 2 croissant",
                                   u"Tri 2 décroissant"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(vus[i].texte, textes[i]);
  EXPECT_EQ(l.GetNomColonneTri(1), u"C");
  EXPECT_EQ(l.GetNomColonneTri(2), u"A");
  EXPECT_TRUE(l.GetCurseurTri(2)->InversionPopup());
  std::vector<std::string> attendu = {"tris 1 2"};
  EXPECT_EQ(j.journal, attendu);
  // Key 2 descending on a free column: key 2 alone; the exchange mark is cleared by the click.
  choisir(u"Tri 2 décroissant");
  f.CliquerTitre(u"E");
  EXPECT_EQ(l.GetNomColonneTri(2), u"E");
  EXPECT_FALSE(l.GetCurseurTri(2)->InversionPopup());
  EXPECT_EQ(f.interfaceur->GetSensTri(), TypeSensTri(1, -1));
  attendu.push_back("tris 2");
  EXPECT_EQ(j.journal, attendu);
  // The same choice again changes nothing and reports nothing.
  choisir(u"Tri 2 décroissant");
  f.CliquerTitre(u"E");
  EXPECT_EQ(j.journal, attendu);
}

TEST(TrisSkinListe, ApresUnTriUnArticleNouveauPrendLaHauteurParDefautLesCachesLeRestent) {
  FicheTrisDonnees f({10, 20, 30, 40});
  TNVSkinListe& l = *f.liste;
  l.SetNombreTris(1);
  const uint32_t a10 = f.numeros[0], a20 = f.numeros[1], a30 = f.numeros[2], a40 = f.numeros[3];
  // 10 -> 30 px, 20 hidden (a collapsed group or the search), 30 -> 40 px, 40 -> 50 px.
  l.SetRowHeights(1, 30);
  l.SetRowHeights(2, 0);
  l.SetRowHeights(3, 40);
  l.SetRowHeights(4, 50);
  l.SetNomColonneTri(1, u"B");
  // While the data side re-orders, an article arrives and another goes.
  uint32_t a25 = 0;
  f.interfaceur->avantTri = [&] {
    a25 = f.xi->Ajouter(TypeLigneTriEssai{25});
    f.xi->Supprimer(a40);
  };
  f.Montrer();
  f.CliquerTitre(u"B");
  ASSERT_NE(a25, 0u);
  EXPECT_NE(a25, a40);
  EXPECT_EQ(f.Articles(), (std::vector<uint32_t>{a30, a25, a20, a10}));
  // The new article's row shows at the default height; the hidden one stays hidden.
  EXPECT_EQ(f.Hauteurs(), (std::vector<int>{40, l.DefaultRowHeight(), 0, 30}));
}

TEST(TrisSkinListe, LeRapportDuDeveloppeurNommeLesCles) {
  FicheTrisSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetNombreTris(2);
  l.SetNomColonneTri(1, u"C");
  std::unique_ptr<TypeDicoDebug> dico(l.GetInfosDebug());
  ASSERT_NE(dico, nullptr);
  const String infos = (*dico)[dgInfos];
  EXPECT_NE(infos.find(u"NombreTris: 2"), String::npos) << ToUtf8(infos);
  EXPECT_NE(infos.find(u"- Tri1 : C"), String::npos);
  EXPECT_NE(infos.find(u"- Tri2 : "), String::npos);
  // The panel's popup menu, made for the report.
  EXPECT_NE(l.GetPopupMenuListe(), nullptr);
  EXPECT_EQ(dico->count(dgInfosMenu), 1u);
}
