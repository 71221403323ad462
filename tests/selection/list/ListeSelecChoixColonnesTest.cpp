// The column chooser of a selection list, opened by a real click on the key
// button of a list on an offscreen window and answered inside its modal
// loop: cancelled it changes nothing; with a dynamic column source, a value
// raised in the chooser brings a 50-pixel column into the list, and lowered
// again takes it out of every set and of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/lists/NVComCtrls.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/InitialisationListparts.h"
#include "listparts/columns/FicheCPChoixColonne.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ColonnesDynamiquesSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/ActionDansFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

// Titles follow the column number: below 10 it is used as is, and from 10 on it is counted from 1,
// so column 10 reads "Montant 1", in step with the dynamic source below.
class TContenuChoixEssai : public TContenuSelec {
 public:
  TContenuChoixEssai() : TContenuSelec(false) {}
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = 4;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    return u"L" + IntToStr(ALigne) + u" C" + IntToStr(AColonne);
  }
  String GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) override {
    return AColonne >= 10 ? u"Montant " + IntToStr(AColonne - 9) : u"Colonne " + IntToStr(AColonne);
  }
};

// Value N brings "Montant1" to "MontantN", content columns 10 to 9 + N.
class TSourceMontantsSelecEssai
    : public TAvecInterfaces<TObjetInterfacable, IUtilitaireColonnesDynamiquesSelec> {
  NV_CLASSE(TSourceMontantsSelecEssai, TObjetInterfacable);

 public:
  TSourceMontantsSelecEssai() : TAvecInterfaces(false) {}
  // Names are "Montant" and a number; dropping the 7 letters leaves the number, so "Montant2"
  // becomes "Montant n° 2". TitreCourt cuts the name the same way.
  String TitreLong(const String& n) override { return u"Montant n° " + n.substr(7); }
  String TitreCourt(const String& n) override { return u"M" + n.substr(7); }
  forms::TPicture* ImageTitre(const String&) override { return nullptr; }
  int32_t LargeurDPI96(const String&) override { return 50; }
  String ChaineLargeurInitiale(const String&) override { return {}; }
  String HintTitre(const String&) override { return {}; }
  bool ToujoursVisible(const String&) override { return false; }
  bool Editable(const String&) override { return false; }
  bool VisibleParDefaut(const String&) override { return true; }
  int32_t GetValeurMax() override { return 2; }
  int32_t GetValeur() override { return valeur; }
  // Gives the columns that differ between the current value and the new one, whichever way it
  // moves. From 0 to 1 the loop runs from 1 to 1 and names "Montant1"; from 1 back to 0 it names
  // the same column, this time to be removed. Equal values give an empty list.
  void GetColonnesPourValeur(std::vector<String>& ANoms, int32_t AValeur) override {
    ANoms.clear();
    for (int32_t i = std::min(valeur, AValeur) + 1; i <= std::max(valeur, AValeur); ++i)
      ANoms.push_back(u"Montant" + IntToStr(i));
    // Has to follow the loop, which still needs the old value. The call therefore changes the
    // source: repeated with the same value, it returns no name.
    valeur = AValeur;
  }
  // Goes back to the value noted by the last Initialiser, or to 0 if there was none.
  void Annuler() override { valeur = initiale; }
  void Initialiser() override { initiale = valeur; }
  String GetLibelle() override { return u"Nombre de montants :"; }
  // The reverse of the naming: "Montant1" gives 9 + 1 = 10. A name with another prefix is refused
  // and AColonne is left alone; after the prefix a number is expected.
  bool ColonneContenuDeNom(const String& ANom, int32_t& AColonne) override {
    if (ANom.rfind(u"Montant", 0) != 0) return false;
    AColonne = 9 + std::stoi(ToUtf8(ANom.substr(7)));
    return true;
  }
  int32_t valeur = 0, initiale = 0;
};

// Null once no chooser is visible, which is how a test checks that it has closed.
TFicheCPChoixColonne* ChoixSelecAffiche() { return essai_listparts::FicheVisible<TFicheCPChoixColonne>(); }

// Runs an action inside the chooser's modal loop, once it shows.
using ActionDansChoixSelec = essai_listparts::ActionDansFiche<TFicheCPChoixColonne>;

// The list is given pointers to the content and, in one test, to the source. Both are members
// here, and the destructor calls Detruire while they are still alive.
struct ListeChoixEssai : essai_selection::FicheListeSelecEssai {
  TContenuChoixEssai contenu;
  TSourceMontantsSelecEssai source;
  int changements = 0;
  ListeChoixEssai() : FicheListeSelecEssai(nullptr, 460, 380) {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserListparts();
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0, 1, 2}, {10, 10, -80});
    liste->SetPersistanceColonnes(nullptr, true, u"", false);
    liste->SurColonnesChangees = [this](TListeSelec*) { ++changements; };
  }
  // The application lets go of the form before it is destroyed, and the list parts are finalised
  // last, once nothing on the form can use them.
  ~ListeChoixEssai() {
    forms::Application()->SetMainForm(nullptr);
    Detruire();
    FinaliserListparts();
  }
  void Ouvrir() {
    forms::Application()->SetMainForm(fiche);
    Montrer();
  }
  // The click returns only after the chooser has closed, so the action that answers it must be
  // posted beforehand. A failed assertion here leaves this helper but not the test, which is why
  // the callers check their own flag afterwards.
  void CliquerCle() {
    TNVSkinListeBoutonImage* cle = liste->ListeChoix()->GetBoutonInterne(bCle);
    ASSERT_NE(cle, nullptr);
    ASSERT_TRUE(cle->Visible());
    essai_forms::Cliquer(cle, cle->Width() / 2, cle->Height() / 2);
    Pomper();
  }
};

std::vector<int32_t> VecteurChoix(std::initializer_list<int32_t> v) { return v; }

}  // namespace

TEST(ListeSelecChoixColonnes, AnnulerLeChoixNeChangeRien) {
  ListeChoixEssai e;
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.Ouvrir();
  ActionDansChoixSelec modale;
  // Set inside the posted action. Without it, a chooser that never opened would skip the checks in
  // the action and the test could still pass.
  bool vu = false;
  modale.Poster([&](TFicheCPChoixColonne& choix) {
    vu = true;
    EXPECT_EQ(choix.Caption(), u"Personnalisation de la liste");
    // Every defined column, in definition order, with the content's titles.
    const TDescriptifsParNom& d = choix.GetDescriptifsParNom();
    // Stops before the lookups below, since at() throws on a name that is missing.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d.at(e.liste->NomColonne(1)).LibelleLong, u"Colonne 1");
    EXPECT_TRUE(d.at(e.liste->NomColonne(2)).Visible);
    essai_forms::Cliquer(choix.BoutonAnnuler(), 5, 5);
  });
  e.CliquerCle();
  EXPECT_TRUE(vu);
  EXPECT_EQ(e.liste->ColonnesDefinies(), VecteurChoix({0, 1, 2}));
  EXPECT_EQ(e.liste->GetColonnesAffichees(), VecteurChoix({0, 1, 2}));
  // Together with the unchanged column sets, shows that a cancelled chooser does not even notify
  // the list's owner.
  EXPECT_EQ(e.changements, 0);
  EXPECT_EQ(ChoixSelecAffiche(), nullptr);
}

// The value goes from 0 to 1, then back to 0, in two openings of the chooser on the same list, so
// the second starts from what the first left.
TEST(ListeSelecChoixColonnes, UneSourceDynamiqueAjoutePuisRetireUneColonne) {
  ListeChoixEssai e;
  e.liste->AjouterUtilitaireColonnesDynamiques(&e.source);
  // Sorting on a fixed column lets the test check that adding a dynamic one does not move the sort
  // key.
  e.liste->SetColonnesTri(1, -1);
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  ASSERT_EQ(e.liste->ColonneTri1(), 1);
  e.Ouvrir();
  ActionDansChoixSelec modale;
  bool vu = false;
  modale.Poster([&](TFicheCPChoixColonne& choix) {
    vu = true;
    // With a source registered, the chooser has to be the dynamic kind, which carries one combo
    // box per source; index 0 is the only one here.
    auto* dynamique = dynamic_cast<TFicheCPChoixColonneDynamique*>(&choix);
    ASSERT_NE(dynamique, nullptr);
    TNVComboBox* combo = dynamique->ComboDynamique(0);
    ASSERT_NE(combo, nullptr);
    combo->PrendreFocus();
    Pomper();
    // One step down in the focused combo box takes the value from 0 to 1. The source has already
    // changed at that point, before the choice is validated.
    essai_forms::Touche(Qt::Key_Down);
    Pomper();
    EXPECT_EQ(e.source.valeur, 1);
    essai_forms::Cliquer(choix.BoutonValider(), 5, 5);
  });
  e.CliquerCle();
  ASSERT_TRUE(vu);
  // "Montant1" is content column 10 now, 50 wide, shown after the others.
  EXPECT_EQ(e.liste->ColonnesDefinies(), VecteurChoix({0, 1, 2, 10}));
  EXPECT_EQ(e.liste->GetColonnesAffichees(), VecteurChoix({0, 1, 2, 10}));
  EXPECT_EQ(e.liste->NomColonne(10), u"Montant1");
  EXPECT_EQ(e.liste->LargeurDefinie(10), 50);
  ASSERT_NE(e.liste->ColonneListe(10), nullptr);
  // 4 is a position in the grid, not a content column number; the content knows the same column as
  // 10.
  EXPECT_EQ(e.Grille().NomColonneAffichee(4), u"Montant1");
  EXPECT_EQ(e.changements, 1);
  // The sort key stayed on its column.
  EXPECT_EQ(e.liste->ColonneTri1(), 1);

  // Lowered again: the column goes from every set and from the grid.
  vu = false;
  // The flag was cleared just above, so it can only be set again by this second action and not by
  // the first.
  modale.Poster([&](TFicheCPChoixColonne& choix) {
    vu = true;
    auto* dynamique = dynamic_cast<TFicheCPChoixColonneDynamique*>(&choix);
    ASSERT_NE(dynamique, nullptr);
    TNVComboBox* combo = dynamique->ComboDynamique(0);
    ASSERT_NE(combo, nullptr);
    combo->PrendreFocus();
    Pomper();
    essai_forms::Touche(Qt::Key_Up);
    Pomper();
    EXPECT_EQ(e.source.valeur, 0);
    essai_forms::Cliquer(choix.BoutonValider(), 5, 5);
  });
  e.CliquerCle();
  ASSERT_TRUE(vu);
  EXPECT_EQ(e.liste->ColonnesDefinies(), VecteurChoix({0, 1, 2}));
  EXPECT_EQ(e.liste->GetColonnesAffichees(), VecteurChoix({0, 1, 2}));
  EXPECT_EQ(e.liste->ColonneListe(10), nullptr);
  EXPECT_NE(e.liste->NomColonne(10), u"Montant1");
  // Zero or less is the answer for a name the grid does not have.
  EXPECT_LE(e.Grille().NumeroParNom(u"Montant1"), 0);
  // One notification per validated choice: the addition made 1, the removal makes 2.
  EXPECT_EQ(e.changements, 2);
}
