// The editable content over a real article table of towns, bound to a shown
// list: a cell edit stores on its article, the creation row becomes a new
// article that is the only choice of a list without check boxes and is added
// to the checked rows of a check list, fixed rows are never edited, and a
// whole row typed with the keyboard through the in-place editor is stored.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "database/indexes/Xi.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/forms/Forms.h"
#include "selection/contents/ContenuSelecXiEditable.h"
#include "selection/list/ListeSelec.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

// The towns' content: one column, the name; its edits are played from a queue.
class TContenuVillesXiEditableEssai : public TContenuSelecXiEditableVilleBU {
 public:
  // The table is borrowed: the base and this class both use it and neither frees it here, so it
  // has to outlive the content.
  TContenuVillesXiEditableEssai(TXi<TypeVilleBU>* AVilles, std::vector<uint32_t> ANumeros,
                                const std::vector<uint32_t>& ACoches)
      : TContenuSelecXiEditableVilleBU(AVilles, nullptr, std::move(ANumeros), ACoches), villes(AVilles) {}

  TXi<TypeVilleBU>* villes;
  // The entries to play, one for each call of EditerContenu. An entry changes the town and returns
  // true to accept it, or false to abandon it.
  std::deque<std::function<bool(int32_t, TypeVilleBU&)>> editions;
  std::function<void()> pendantEdition;

  String GetTexteChamp(uint32_t, const TypeVilleBU& AVille, int32_t) override { return AVille.Nom; }
  // The number the table gives to the new article goes back through ANumero, which is how the
  // content can offer and select it afterwards.
  void AjouterContenu(const TypeVilleBU& AVille, uint32_t& ANumero) override { ANumero = villes->Ajouter(AVille); }
  void ModifierContenu(const TypeVilleBU& AVille, uint32_t ANumero) override { villes->Modifier(ANumero, AVille); }
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeVilleBU& AVille, int32_t) override {
    villes->Modifier(ANumero, AVille);
  }
  // Works on the town it is handed and stores nothing itself; a true answer leads to one of the
  // storing methods above. An empty queue counts as an abandoned entry, so an edit no test planned
  // changes nothing.
  bool EditerContenu(TListeSelec*, TypeModeEditionSelec, int32_t AColonne, int32_t&, TypeVilleBU& AVille) override {
    if (pendantEdition) pendantEdition();
    if (editions.empty()) return false;
    // Moved out and removed before it runs, so the size of the queue tells how many entries have
    // not been reached.
    auto edition = std::move(editions.front());
    editions.pop_front();
    return edition(AColonne, AVille);
  }
};

std::function<bool(int32_t, TypeVilleBU&)> NomVilleEssai(const char16_t* ANom) {
  // Only the pointer is captured, so the text has to outlive the entry; the tests pass string
  // literals, which do.
  return [ANom](int32_t, TypeVilleBU& AVille) {
    AVille.Nom = ANom;
    return true;
  };
}

struct VillesXiEditablesEssai : essai_selection::FicheListeSelecEssai {
  TXi<TypeVilleBU>* villes = NewObject<TXi<TypeVilleBU>>();
  // Article numbers by town, in the order of creation: numeros[1] is Arras. With one fixed row
  // ahead of the towns, Arras is shown on row 2 but keeps index 1 here.
  std::vector<uint32_t> numeros;
  std::unique_ptr<TContenuVillesXiEditableEssai> contenu;

  // Lille, Arras, Douai, Lens; AChoisis (rows of those towns) chosen at the first fill.
  VillesXiEditablesEssai(TypeOptionsListeSelec AOptions, const std::vector<int32_t>& AChoisis,
                         const std::vector<String>& AFixes = {})
      : FicheListeSelecEssai(nullptr, 420, 380) {
    for (const char16_t* nom : {u"Lille", u"Arras", u"Douai", u"Lens"})
      numeros.push_back(villes->Ajouter(TypeVilleBU{0, nom}));
    std::vector<uint32_t> choisis;
    for (int32_t i : AChoisis) choisis.push_back(numeros[static_cast<size_t>(i)]);
    contenu = std::make_unique<TContenuVillesXiEditableEssai>(villes, numeros, choisis);
    if (!AFixes.empty()) contenu->SetLignesFixes(AFixes, {}, false);
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0}, {-200});
    liste->DefinirColonnesEditables({0}, {0});
    // An EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(liste->Initialiser(contenu.get(), AOptions));
    liste->DefinirColonnesEditables({0}, {0});
    Montrer();
  }
  // Goes from user to used: the shown list first, then the content it is bound to, then the table
  // the content reads.
  ~VillesXiEditablesEssai() {
    Detruire();
    contenu.reset();
    villes->Free();
  }
  // Reads the name from the table and not from the content, so it proves that an edit was really
  // stored.
  String Nom(uint32_t ANumero) {
    TypeVilleBU ville;
    villes->Lire(ANumero, ville);
    return ville.Nom;
  }
  // The list has a title line and its own numbering, so content positions are converted before the
  // shown text is read.
  std::u16string TexteLigne(int32_t ALigne) {
    return Texte(liste->ColonneContenuVersColonneListe(0), liste->LigneContenuVersLigneListe(ALigne));
  }
};

}  // namespace

TEST(ContenuSelecXiEditable, UneLigneCreeeSansCochesDevientLeSeulChoix) {
  VillesXiEditablesEssai e(TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau}, {1});
  ASSERT_EQ(e.contenu->GetNumerosSelectionnes(), std::vector<uint32_t>{e.numeros[1]});
  // Replaces the whole queue, so nothing left over from an earlier step can be played.
  e.contenu->editions = {NomVilleEssai(u"Roubaix")};
  EXPECT_TRUE(e.liste->EditerLigneCreation(0, forms::TRect{}, true));
  ASSERT_EQ(e.contenu->Numeros().size(), 5u) << "the new article is offered";
  // The new article is added at the end of the offered ones: four towns before it, so it stands on
  // row 4.
  const uint32_t roubaix = e.contenu->Numeros().back();
  EXPECT_EQ(e.Nom(roubaix), u"Roubaix");
  EXPECT_EQ(e.contenu->GetNumerosSelectionnes(), std::vector<uint32_t>{roubaix}) << "the only chosen article";
  EXPECT_EQ(e.liste->NbLignes(), 5);
  EXPECT_EQ(e.TexteLigne(4), u"Roubaix");
  EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), std::vector<int32_t>{4});
  // An abandoned entry adds nothing.
  e.contenu->editions = {[](int32_t, TypeVilleBU&) { return false; }};
  EXPECT_FALSE(e.liste->EditerLigneCreation(0, forms::TRect{}, true));
  EXPECT_EQ(e.contenu->Numeros().size(), 5u);
  // Zero means that no article is being edited: abandoning an entry must close the edit as well as
  // store nothing.
  EXPECT_EQ(e.contenu->Editeur().NumeroArticleEnEdition(), 0u);
}

TEST(ContenuSelecXiEditable, UneLigneCreeeDansUneListeACochesSAjouteAuxCochees) {
  VillesXiEditablesEssai e(
      TypeOptionsListeSelec{cSelecAvecCheck, cSelecEditableDoubleClic, cSelecAvecLigneNouveau}, {}, {u"(aucune)"});
  e.liste->SetLignesCochees({2});  // Arras, after the fixed row
  e.contenu->editions = {NomVilleEssai(u"Calais")};
  EXPECT_TRUE(e.liste->EditerLigneCreation(0, forms::TRect{}, true));
  ASSERT_EQ(e.contenu->Numeros().size(), 5u);
  // One fixed row and five towns. The fixed row has no article, which is why the list counts 6
  // where Numeros counts 5.
  EXPECT_EQ(e.liste->NbLignes(), 6);
  EXPECT_EQ(e.TexteLigne(5), u"Calais");
  EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), (std::vector<int32_t>{2, 5}))
      << "the new row joins the checked rows; Arras stays checked";
  // Validation turns rows into articles by skipping the fixed row: rows 2 and 5 give towns 1 and
  // 4, Arras and Calais.
  std::vector<int32_t> cochees = e.liste->GetLignesCocheesCourantes(), decochees;
  EXPECT_TRUE(e.contenu->Valider(e.liste, cochees, decochees));
  EXPECT_EQ(e.contenu->GetNumerosSelectionnes(), (std::vector<uint32_t>{e.numeros[1], e.contenu->Numeros().back()}));
}

TEST(ContenuSelecXiEditable, EditionDeCelluleEtLignesVerrouillees) {
  struct Cas {
    TypeOptionsListeSelec options;
    int32_t ligne;
    bool verrouillee;
  };
  VillesXiEditablesEssai e(TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau}, {}, {u"(aucune)"});
  // Row 0 is the fixed one, 1 to 4 are the towns and 5 lies past the last row. Rank -1 is no row
  // of the content and must stay open to editing.
  const Cas cas[] = {{{}, 0, true}, {{}, 1, false}, {{}, 4, false}, {{}, 5, true}, {{}, -1, false}};
  for (const Cas& c : cas)
    EXPECT_EQ(e.contenu->EstCelluleVerrouillee(e.liste, 0, c.ligne), c.verrouillee) << "row " << c.ligne;
  // A cell edit of Douai's row stores on Douai; the row shows it; the fixed row is never edited.
  e.contenu->editions = {NomVilleEssai(u"Douai-Centre")};
  // Douai is town 2 and stands on row 3 because of the fixed row, so an edit that forgot this
  // shift would store on Lens.
  int32_t ligne = 3;
  EXPECT_TRUE(e.liste->EditerCellule(ligne, 0, forms::TRect{}, true));
  EXPECT_EQ(e.Nom(e.numeros[2]), u"Douai-Centre");
  EXPECT_EQ(e.TexteLigne(3), u"Douai-Centre");
  e.contenu->editions = {NomVilleEssai(u"jamais")};
  int32_t fixe = 0;
  EXPECT_FALSE(e.liste->EditerCellule(fixe, 0, forms::TRect{}, true));
  EXPECT_EQ(e.contenu->editions.size(), 1u) << "the fixed row's edit never reached the content";
}

TEST(ContenuSelecXiEditable, LaLigneEditeeAuClavierMontreSaCopiePuisEstEnregistree) {
  VillesXiEditablesEssai e(TypeOptionsListeSelec{cSelecEditableCrayon}, {});
  // Filled from inside the entry, which runs later by reference, and compared once the edit is
  // over.
  std::u16string vuAutre, vuLigne;
  e.contenu->editions.push_back([&](int32_t, TypeVilleBU& AVille) {
    String texte = AVille.Nom;
    TypeToucheDeValidation touche = tvAucune;
    // False means the typing was abandoned; the entry then returns false too, before the town is
    // touched.
    if (!SaisirTexteSurCellule(e.liste->Grille(), e.liste->ColonneContenuVersColonneListe(0),
                               e.liste->LigneContenuVersLigneListe(1), 40, true, true, nullptr, touche, texte))
      return false;
    AVille.Nom = texte;
    // Read while the edit is still open and after the name was put in AVille: the edited row must
    // already show the new name, while row 2 keeps showing its own article.
    vuLigne = e.contenu->GetTexteCellule(e.liste, 0, 1);
    vuAutre = e.contenu->GetTexteCellule(e.liste, 0, 2);
    return true;
  });
  const forms::TRect r = e.Grille().CellRect(0, e.liste->LigneContenuVersLigneListe(1), false);
  // The click in the middle of the cell selects row 1, the row that F2 then edits.
  essai_forms::Cliquer(&e.Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pomper();
  ASSERT_EQ(e.liste->GetLignesSelectionnees(), std::vector<int32_t>{1});
  essai_editeurs::ActeurEditeur acteur;
  // The keystrokes are lined up before F2, because the call that opens the editor returns only
  // when the typing has ended.
  acteur.Puis([] {
    // Selects the whole of the old name first, so that the typed one replaces it and is not added
    // to it.
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"Arras-Sud");
    essai_forms::Touche(Qt::Key_Return);
  });
  essai_forms::Touche(Qt::Key_F2);
  Pomper();
  EXPECT_TRUE(acteur.Fini());
  EXPECT_EQ(vuLigne, u"Arras-Sud") << "the edited row shows its working copy";
  EXPECT_EQ(vuAutre, u"Douai");
  EXPECT_EQ(e.Nom(e.numeros[1]), u"Arras-Sud");
  EXPECT_EQ(e.TexteLigne(1), u"Arras-Sud");
  EXPECT_EQ(e.contenu->Editeur().NumeroArticleEnEdition(), 0u);
}
