// The developer's table viewer of a list: every article of the list's table,
// the article number first, sorted by any column with equal values in the
// order of the article numbers, a null date-time shown empty, opened within
// 900 x 700 pixels whatever the table's size, at the position the last viewer
// was left at; opened by the lists' factory only with the developer options
// on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/settings/OptionsCommunProduits.h"
#include "assistance/developer/VisualisateurTableAffXi.h"
#include "controls/labels/NVLabel.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/tables/XiTableAffListe.h"
#include "platform/core/Format.h"
#include "selection/contents/InstancesTablesTypees.h"
#include "tests/assistance/developer/MessagesEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

struct TypeClientEssai {
  NV_FIELDS(TypeClientEssai, (Nom, String), (Ville, String), (Age, int32_t), (Creation, TDateTime))
};

// The list's display table, without a display index of its own.
class TTableClientsEssai : public TXiTableAffListe<TypeClientEssai> {
  NV_CLASSE(TTableClientsEssai, TXiTableAffListe<TypeClientEssai>);
};

struct TableEssai {
  TTableClientsEssai* table;
  std::vector<uint32_t> numeros;
  TableEssai() {
    InitialiserGrid();
    table = NewObject<TTableClientsEssai>();
  }
  ~TableEssai() {
    table->Free();
    FinaliserGrid();
  }
  TableEssai(const TableEssai&) = delete;
  TableEssai& operator=(const TableEssai&) = delete;
  uint32_t Ajouter(const char16_t* nom, const char16_t* ville, int32_t age, double creation) {
    numeros.push_back(table->AjouterLigne(TypeClientEssai{nom, ville, age, TDateTime(creation)}));
    return numeros.back();
  }
  std::unique_ptr<TXiOverview> Visualisateur(TPoint position = {40, 40}) {
    return std::unique_ptr<TXiOverview>(TInstanciateurVisualisateurTableAffXi::CreerVisualisateur(
        nullptr, position, table->Interfaceur(), nullptr, true));
  }
};

// The article numbers of the viewer's rows, in display order.
std::vector<uint32_t> Ordre(TXiOverview* v) {
  std::vector<uint32_t> r;
  for (int32_t i = 1; i <= v->TableAff()->NombreLignes(); ++i) {
    TypeAffDebug ligne;
    v->TableAff()->LireLigne(v->TableAff()->NumeroALaLigne(i), ligne);
    r.push_back(ligne.FNumeroDebug);
  }
  return r;
}

// Sort key 1 on that column, in that direction, as a click on its title gives it.
void Trier(TXiOverview* v, const char16_t* colonne, int8_t sens) {
  TNVSkinListe* l = v->ListeValeurs();
  l->SetNomColonneTri(1, colonne);
  l->AppliquerTri(l->GetCurseurTri(1), l->GetCurseurTri(1)->NumeroColonne(), sens);
}

}  // namespace

TEST(VisualisateurTableAffXi, EqualValuesAreSortedByArticleNumber) {
  TableEssai t;
  const uint32_t a = t.Ajouter(u"Marc", u"Lyon", 40, 0);
  const uint32_t b = t.Ajouter(u"adam", u"Lyon", 30, 0);
  const uint32_t c = t.Ajouter(u"Zoé", u"Lyon", 40, 0);
  const uint32_t d = t.Ajouter(u"Béa", u"Lyon", 9, 0);
  auto v = t.Visualisateur();
  EXPECT_EQ(v->Caption(), u"Contenu de la table xi");
  EXPECT_EQ(v->TableAff()->NomsColonnes(), (std::vector<String>{u"_Numero", u"Nom", u"Ville", u"Age", u"Creation"}));
  EXPECT_EQ(v->ListeValeurs()->GetNomColonneTri(1), u"_Numero");
  EXPECT_EQ(Ordre(v.get()), (std::vector<uint32_t>{a, b, c, d}));
  // Every value equal: the article numbers' order, in either direction.
  for (int8_t sens : {int8_t{1}, int8_t{-1}}) {
    Trier(v.get(), u"Ville", sens);
    EXPECT_EQ(Ordre(v.get()), (std::vector<uint32_t>{a, b, c, d})) << int(sens);
  }
  // Numbers as values (9 before 30), ties by number; names ignoring letter case.
  Trier(v.get(), u"Age", -1);
  EXPECT_EQ(Ordre(v.get()), (std::vector<uint32_t>{a, c, b, d}));
  Trier(v.get(), u"Nom", 1);
  EXPECT_EQ(Ordre(v.get()), (std::vector<uint32_t>{b, d, a, c}));
  // Type-ahead in the sort column: the row of the first name at or after the text, else the last row.
  EXPECT_EQ(v->ListeValeursSurParseur(nullptr, u"ma"), 3);
  EXPECT_EQ(v->ListeValeursSurParseur(nullptr, u"zz"), 4);
  // The calling list asks for an article: its row becomes the current one, alone selected.
  v->SelectionnerArticle(a);
  EXPECT_EQ(v->ListeValeurs()->Liste()->LigneSelectionnee(1), 3u);
  EXPECT_EQ(v->ListeValeurs()->Liste()->LigneSelectionnee(2), 0u);
}

// Typing in the viewer's list, as a person types: the row of the first name
// that begins with the text in the order shown, in either direction; a text
// that no name begins with goes where it would stand in that order, as the
// program's ordered lists search (not to the last row); past the last name,
// the last row.
TEST(VisualisateurTableAffXi, TypingGoesToTheFirstRowBeginningWithTheTextElseWhereItWouldStand) {
  TableEssai t;
  const uint32_t alice = t.Ajouter(u"Alice", u"", 1, 0);
  const uint32_t zoe = t.Ajouter(u"Zoe", u"", 2, 0);
  const uint32_t bob = t.Ajouter(u"Bob", u"", 3, 0);
  const uint32_t bobette = t.Ajouter(u"Bobette", u"", 4, 0);
  auto v = t.Visualisateur();
  v->Afficher();
  essai_forms::Pomper();
  TNorvaneListe* grille = v->ListeValeurs()->Liste();
  const struct {
    int8_t sens;
    const char16_t* texte;
    uint32_t attendu;
  } cas[] = {
      {1, u"bo", bob},   {1, u"Ba", bob},     {1, u"a", alice},  {1, u"C", zoe},    {1, u"zz", zoe},
      {-1, u"Zo", zoe},  {-1, u"bo", bobette}, {-1, u"Ba", alice}, {-1, u"C", bobette}, {-1, u"0", alice},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(ToUtf8(c.texte) + " sens " + std::to_string(c.sens));
    Trier(v.get(), u"Nom", c.sens);
    // Another row current first: the search must move to its own.
    grille->SetFocus();
    const uint32_t depart = c.attendu == bob ? alice : bob;
    v->SelectionnerArticle(depart);
    essai_forms::Pomper();
    essai_forms::Taper(c.texte);
    essai_forms::Pomper();
    uint32_t article = 0;
    ASSERT_TRUE(grille->ArticleDeLigne(grille->Current().Y, article, false));
    EXPECT_EQ(article, c.attendu);
    // The typed text is forgotten before the next case.
    essai_forms::Avancer(3000);
  }
  v->Hide();
}

TEST(VisualisateurTableAffXi, ANullDateTimeShowsEmpty) {
  TableEssai t;
  const uint32_t nul = t.Ajouter(u"Nul", u"", 1, 0.0);
  const uint32_t date = t.Ajouter(u"Daté", u"", 2, 45488.5);
  auto v = t.Visualisateur();
  TypeAffDebug ligne;
  ASSERT_TRUE(v->TableAff()->LireLigne(v->TableAff()->NumeroALaLigne(1), ligne));
  EXPECT_EQ(ligne.FNumeroDebug, nul);
  EXPECT_EQ(ligne.ValeurChamps[4], u"");
  ASSERT_TRUE(v->TableAff()->LireLigne(v->TableAff()->NumeroALaLigne(2), ligne));
  EXPECT_EQ(ligne.FNumeroDebug, date);
  EXPECT_FALSE(ligne.ValeurChamps[4].empty());
  EXPECT_EQ(v->TableAff()->HintsColonnes()[4], u"Creation est de type tkFloat");
  // Dates sort as dates: the empty one first.
  Trier(v.get(), u"Creation", -1);
  EXPECT_EQ(Ordre(v.get()), (std::vector<uint32_t>{date, nul}));
}

TEST(VisualisateurTableAffXi, TwoThousandRowsOpenWithin900By700) {
  TableEssai t;
  for (int i = 0; i < 2000; ++i) t.Ajouter(u"Client", u"Ville", i, 45000 + i);
  auto v = t.Visualisateur();
  v->Afficher();
  essai_forms::Pomper();
  EXPECT_EQ(v->TableAff()->NombreLignes(), 2000);
  EXPECT_LE(v->ClientWidth(), 900);
  EXPECT_EQ(v->ClientHeight(), 700);
  EXPECT_GE(v->ClientWidth(), 5 * 100);
  // No display index in the calling table: the label says what the list lacks.
  EXPECT_TRUE(v->LBlPasDIndex()->Visible());
  v->Hide();
}

TEST(VisualisateurTableAffXi, TheNextViewerOpensWhereTheLastWasLeft) {
  TableEssai t;
  t.Ajouter(u"Un", u"", 1, 0);
  TXiOverview::OublierPositionPartagee();
  {
    auto premier = t.Visualisateur({120, 80});
    EXPECT_EQ(premier->Left(), 120);
    EXPECT_EQ(premier->Top(), 80);
    premier->SetLeft(300);
    premier->SetTop(210);
  }
  auto second = t.Visualisateur({10, 10});
  EXPECT_EQ(second->Left(), 300);
  EXPECT_EQ(second->Top(), 210);
}

TEST(VisualisateurTableAffXi, TheContextMenuReachesTheCallingList) {
  essai_developpeur::MessagesRecueillis recueil;
  TableEssai t;
  const uint32_t a = t.Ajouter(u"Un", u"", 1, 0);
  auto v = t.Visualisateur();
  ASSERT_NE(v->MenuItemListeOrigine(), nullptr);
  EXPECT_EQ(v->MenuItemListeOrigine()->Caption(), u"Rechercher et trouver dans liste appelante");
  v->ListeValeursInitBeforePopup(nullptr);
  EXPECT_FALSE(v->MenuItemListeOrigine()->Visible());
  v->SelectionnerArticle(a);
  v->ListeValeursInitBeforePopup(nullptr);
  EXPECT_TRUE(v->MenuItemListeOrigine()->Visible());
  EXPECT_EQ(v->NumeroMenu(), a);
  // Without a display index in the calling list, nothing can be resolved.
  v->MenuItemListeOrigineClick(nullptr);
  EXPECT_EQ(recueil.messages->Messages,
            std::vector<String>{u"Il faut déclarer un index affichage (SetChamps ou SetIndexAffichage) pour "
                                u"bénéficier de la résolution numéro/rang|"});
}

TEST(VisualisateurTableAffXi, TheFactoryOpensOnlyWithTheDeveloperOptions) {
  essai_developpeur::MessagesRecueillis recueil;
  TableEssai t;
  t.Ajouter(u"Un", u"", 1, 0);
  RefPtr<TInstanciateurVisualisateurTableAffXi> fabrique = New<TInstanciateurVisualisateurTableAffXi>();
  RefPtr<IFicheVisuTableAff> fiche;
  OptionsCommunProduits.debug = false;
  fabrique->Instancier(fiche, nullptr, {20, 20}, t.table->Interfaceur(), nullptr, nullptr, true);
  EXPECT_EQ(fiche, nullptr);
  OptionsCommunProduits.debug = true;
  fabrique->Instancier(fiche, nullptr, {20, 20}, t.table->Interfaceur(), nullptr, nullptr, true);
  ASSERT_NE(fiche, nullptr);
  EXPECT_TRUE(fiche->Fiche()->Visible());
  // The viewer does not count references: the reference goes before the viewer.
  forms::TCustomForm* visualisateur = fiche->Fiche();
  fiche = nullptr;
  delete visualisateur;
  // A list without a display table: a box, its text as the title, no viewer.
  fabrique->Instancier(fiche, nullptr, {20, 20}, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(fiche, nullptr);
  OptionsCommunProduits.debug = false;
  EXPECT_EQ(recueil.messages->Messages,
            std::vector<String>{u"La table d'affichage de cette liste n'implémente pas IInterfaceurListe|"});
}

namespace {

void CapturerVisualisateur(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  // The list bar's buttons draw icon-font glyphs, as in the program: the font registered
  // here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  TableEssai t;
  t.Ajouter(u"Marc Durand", u"Lyon", 40, 0);
  t.Ajouter(u"Adam Petit", u"Nantes", 30, 45488.5);
  t.Ajouter(u"Zoé Martin", u"Lille", 52, 45000.25);
  t.Ajouter(u"Béa Roux", u"Brest", 9, 0);
  auto v = t.Visualisateur();
  essai_controls::CapturerFiche(v.get(), ANom);
}

}  // namespace

TEST(CapturesVisualisateurTableAffXi, Fenetre) { CapturerVisualisateur(false, "visualisateur-table-xi"); }
TEST(CapturesVisualisateurTableAffXi, FenetreSombre) { CapturerVisualisateur(true, "visualisateur-table-xi-sombre"); }
