// The chooser with dynamic column sources, opened by a real list panel's key
// button on an offscreen window: the source's row and combo, columns brought
// in and taken out by a change of value, the change applied to the list on
// "Valider", the sources given their value back on "Annuler".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/InitialisationListparts.h"
#include "listparts/columns/FicheCPChoixColonne.h"
#include "listparts/transfer/NVSkinTransfert.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/ActionDansFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// A source of amount columns: value N shows the columns "Montant1" to "MontantN"; the even ones are
// hidden when they appear.
class TSourceMontantsEssai : public TAvecInterfaces<TObjetInterfacable, IUtilitaireAffichageColonneDynamique> {
  NV_CLASSE(TSourceMontantsEssai, TObjetInterfacable);

 public:
  TSourceMontantsEssai() : TAvecInterfaces(true) {}
  // The title is built from what follows the seven letters of "Montant", so "Montant3" gives
  // "Montant n° 3". The name must have at least seven characters.
  String TitreLong(const String& n) override { return u"Montant n° " + n.substr(7); }
  String TitreCourt(const String& n) override { return u"M" + n.substr(7); }
  forms::TPicture* ImageTitre(const String&) override { return nullptr; }
  int32_t LargeurDPI96(const String&) override { return 50; }
  String ChaineLargeurInitiale(const String&) override { return {}; }
  String HintTitre(const String&) override { return {}; }
  bool ToujoursVisible(const String&) override { return false; }
  bool Editable(const String&) override { return false; }
  // The parity comes from the last digit alone, which is enough for a number of any length:
  // "Montant3" shows, "Montant2" does not. The name must not be empty.
  bool VisibleParDefaut(const String& n) override { return (n.back() - u'0') % 2 == 1; }
  int32_t GetValeurMax() override { return 3; }
  int32_t GetValeur() override { return valeur; }
  // Gives the names that differ between the current value and the new one, whichever way it moves:
  // 1 to 3 gives Montant2 and Montant3, 3 to 0 gives Montant1 to Montant3, an equal value gives
  // none. The names alone do not say whether the columns come or go; the caller has to know the
  // direction.
  void GetColonnesPourValeur(std::vector<String>& ANoms, int32_t AValeur) override {
    ANoms.clear();
    for (int32_t i = std::min(valeur, AValeur) + 1; i <= std::max(valeur, AValeur); ++i)
      ANoms.push_back(Format(u"Montant%d", {i}));
    // Stored after the loop, because both bounds of the loop are computed from the old value.
    valeur = AValeur;
  }
  // Goes back to the value noted by the last Initialiser; the counter lets a test tell a cancel
  // from a validation.
  void Annuler() override {
    ++annulations;
    valeur = initiale;
  }
  // Notes the present value as the one Annuler returns to, so a value set beforehand becomes the
  // starting point.
  void Initialiser() override {
    ++initialisations;
    initiale = valeur;
  }
  String GetLibelle() override { return libelle; }

  int32_t valeur = 1, initiale = 1, annulations = 0, initialisations = 0;
  String libelle = u"Nombre de montants :";
};

// Joins the names with spaces for a readable comparison. Each UTF-16 unit is narrowed to a char,
// so this suits plain ASCII names only.
std::string NomsDyn(const std::vector<String>& noms) {
  std::string r;
  for (const String& n : noms) r += (r.empty() ? "" : " ") + std::string(n.begin(), n.end());
  return r;
}

// Writes the items separated by commas, then the selected index: "0,1,2,3 @1" means four items
// with the second one selected.
std::string ItemsDyn(TNVComboBox* c) {
  std::string r;
  for (int i = 0; i < c->Items().Count(); ++i) {
    const String s = c->Items()[i];
    r += (r.empty() ? "" : ",") + std::string(s.begin(), s.end());
  }
  return r + " @" + std::to_string(c->ItemIndex());
}

TFicheCPChoixColonneDynamique* ChoixDynamiqueAffiche() {
  return essai_listparts::FicheVisible<TFicheCPChoixColonneDynamique>();
}

// Runs an action inside the chooser's modal loop, once it shows.
using ActionDansChoixDynamique = essai_listparts::ActionDansFiche<TFicheCPChoixColonneDynamique>;

// The owner of a list with dynamic columns: its key button opens the dynamic chooser and applies the
// choice as a screen does (a name only the source knows becomes a 50-pixel column; a column the
// choice no longer lists goes).
struct EcranMontantsEssai {
  forms::TForm* fiche = nullptr;
  TNVSkinListe* liste = nullptr;
  // Kept for the life of the screen, so a value validated in one opening of the chooser is the
  // starting value of the next.
  RefPtr<TSourceMontantsEssai> source = New<TSourceMontantsEssai>();
  // What ShowModal returned: 1 after "Valider", 2 after "Annuler", 0 as long as no chooser has
  // closed.
  int resultat = 0;

  EcranMontantsEssai() {
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 600, 400);
    liste = new TNVSkinListe(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(0, 0, 500, 300);
    // Montant1 is there from the start because the source starts at 1; the list and the source
    // must agree before the first opening.
    for (const char16_t* nom : {u"A", u"B", u"Montant1"})
      liste->Liste()->AjouterColonne(
          TInfoColonne::CreateTitreLargeur(nom, nom, std::u16string(u"Titre ") + nom, 60, u"", false));
    liste->SetAvecBouton(bCle, true);
    liste->OnBoutonCleClick = TNotifyListeEvent(this, &EcranMontantsEssai::Personnaliser);
  }
  ~EcranMontantsEssai() { delete fiche; }
  // Not copyable: the click handler is bound to this object's address, and a copy would delete the
  // same form twice.
  EcranMontantsEssai(const EcranMontantsEssai&) = delete;
  EcranMontantsEssai& operator=(const EcranMontantsEssai&) = delete;

  // Describes the list's columns to the chooser, waits for the answer, then brings the list in
  // line with it in two passes: first the columns left out are removed, then the others are added
  // if needed, shown or hidden, and put in order.
  void Personnaliser(TObject*) {
    TNorvaneListe& g = *liste->Liste();
    RefPtr<IFicheCPChoixColonne> choix = GInstanciateurFicheChoixColonne->CreerDynamique(
        liste->GetParentForm(), {RefPtr<IUtilitaireAffichageColonneDynamique>(source.get())});
    ASSERT_TRUE(choix);
    std::vector<TypeDescriptifColonne> descriptifs;
    for (int32_t i = 0; i < g.ColonnesAffichees().Count(); ++i) {
      TAbstractInfoColonneBase* c = g.ColonnesAffichees()[i];
      // Each column is passed as visible, with its place counted from 1 while the index counts
      // from 0.
      descriptifs.push_back(
          TypeDescriptifColonne::Create(c->Nom, c->TitreCourt, c->TitreLong, u"", true, false, false, i + 1, 0));
    }
    // No cumulable column and a maximum of 0 levels: the chooser is opened without grouping.
    choix->Initialiser(descriptifs, 0, u"Personnalisation de la liste", true, 0, 0, false);
    resultat = choix->ShowModal();
    // On any answer other than 1 the list is left as it was.
    if (resultat != 1) return;
    const TListeColonnesChoisies choisies = choix->GetColonnes();
    g.BeginUpdate();
    // Walked from the end, so that a removal does not shift the indexes still to be visited.
    for (int32_t i = g.ColonnesAffichees().Count() - 1; i >= 0; --i) {
      // A copy of the name, since the column it is read from may be removed just below.
      const String nom = g.ColonnesAffichees()[i]->Nom;
      if (std::none_of(choisies.begin(), choisies.end(), [&nom](const auto& e) { return e.first == nom; }))
        g.SupprimerColonne(g.NumeroParNom(nom));
    }
    // Advances for shown columns only, so a hidden one leaves no gap: A, B, Montant1 and Montant3
    // take places 1 to 4 although Montant2 is in the choice too.
    int32_t position = 1;
    for (const auto& [nom, affichee] : choisies) {
      if (g.NumeroParNom(nom) <= 0)
        g.AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, source->TitreCourt(nom), source->TitreLong(nom), 50,
                                                          u"", false));
      // Looked up again, because a column added just above had no number before.
      const int32_t numero = g.NumeroParNom(nom);
      g.SetColonneVisible(numero, affichee);
      if (affichee) g.DeplacerColonne(numero, position++);
    }
    g.EndUpdate();
  }

  // The chooser is modal, so this comes back only once it has closed. The action that closes it
  // must be posted before the call.
  void CliquerCle() {
    TNVSkinListeBoutonImage* cle = liste->GetBoutonInterne(bCle);
    ASSERT_NE(cle, nullptr);
    essai_forms::Cliquer(cle, cle->Width() / 2, cle->Height() / 2);
    essai_forms::Pomper();
  }
  // Names the shown columns in display order; the visibility test keeps hidden ones out of the
  // result.
  std::string Affichees() const {
    std::vector<String> noms;
    const TTableInfoColonne& a = liste->Liste()->ColonnesAffichees();
    for (int32_t i = 0; i < a.Count(); ++i)
      if (liste->Liste()->EstColonneVisible(a[i]->Numero)) noms.push_back(a[i]->Nom);
    return NomsDyn(noms);
  }
};

// Declared first in each test, so it is destroyed last, once the window and the sources are gone.
// The grid is set up before the list parts and taken down after them.
struct ListpartsDynamiquesActives {
  ListpartsDynamiquesActives() {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserGrid();
    InitialiserListparts();
  }
  ~ListpartsDynamiquesActives() {
    forms::Application()->SetMainForm(nullptr);
    FinaliserListparts();
    FinaliserGrid();
  }
};

}  // namespace

TEST(FicheCPChoixColonneDynamique, LaValeurDUneSourceAjouteSesColonnesEtValiderLesDonneALaListe) {
  ListpartsDynamiquesActives actives;
  ASSERT_TRUE(GInstanciateurFicheChoixColonne);
  EcranMontantsEssai ecran;
  forms::Application()->SetMainForm(ecran.fiche);
  ecran.fiche->Show();
  essai_forms::Pomper();
  ActionDansChoixDynamique modale;
  // Proves that the action ran: expectations inside a lambda that is never called would fail
  // nothing.
  bool vu = false;
  modale.Poster([&](TFicheCPChoixColonneDynamique& choix) {
    vu = true;
    // The source got its start, its row shows its caption and its values, the current one selected.
    EXPECT_EQ(ecran.source->initialisations, 1);
    EXPECT_EQ(choix.ValeursInitiales(), std::vector<int32_t>{1});
    TNVComboBox* combo = choix.ComboDynamique(0);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(ItemsDyn(combo), "0,1,2,3 @1");
    EXPECT_TRUE(choix.PanneauDynamique()->Visible());
    EXPECT_GE(choix.PanneauDynamique()->Height(), combo->Height() + 5);
    EXPECT_EQ(NomsDyn(choix.GetColonnesAffichees()), "A B Montant1");
    // 3 by the keyboard, one step at a time: Montant2 comes hidden, Montant3 shown.
    combo->PrendreFocus();
    essai_forms::Pomper();
    essai_forms::Touche(Qt::Key_Down);
    essai_forms::Pomper();
    EXPECT_EQ(ecran.source->valeur, 2);
    essai_forms::Touche(Qt::Key_Down);
    essai_forms::Pomper();
    EXPECT_EQ(ecran.source->valeur, 3);
    EXPECT_EQ(NomsDyn(choix.GetColonnesAffichees()), "A B Montant1 Montant3");
    // Montant2 is the only hidden column, hence the first row of the origin list.
    EXPECT_EQ(choix.GetNomColonne(Origine, 1), u"Montant2");
    // The new columns carry the source's titles.
    const TDescriptifsParNom& d = choix.GetDescriptifsParNom();
    ASSERT_TRUE(d.contains(u"Montant3"));
    EXPECT_EQ(d.at(u"Montant3").LibelleLong, u"Montant n° 3");
    EXPECT_EQ(d.at(u"Montant3").LibelleCourt, u"M3");
    // Both new rows are painted in the transfer lists.
    EXPECT_EQ(choix.Transfert()->ListeDestination()->Liste()->RowCount() -
                  choix.Transfert()->ListeDestination()->Liste()->FixedRows(),
              4);
    essai_forms::Cliquer(choix.BoutonValider(), 5, 5);
  });
  ecran.CliquerCle();
  EXPECT_TRUE(vu);
  EXPECT_EQ(ecran.resultat, 1);
  // Validating does not cancel the source, which therefore keeps 3 for the next opening.
  EXPECT_EQ(ecran.source->annulations, 0);
  EXPECT_EQ(ecran.Affichees(), "A B Montant1 Montant3");
  // Montant2 is a column of the list now, hidden.
  const int32_t numero = ecran.liste->Liste()->NumeroParNom(u"Montant2");
  ASSERT_GT(numero, 0);
  EXPECT_FALSE(ecran.liste->Liste()->EstColonneVisible(numero));
  EXPECT_EQ(ChoixDynamiqueAffiche(), nullptr);

  // Again: down to 0 takes every amount out of both lists; validated, the list loses them.
  modale.Poster([&](TFicheCPChoixColonneDynamique& choix) {
    TNVComboBox* combo = choix.ComboDynamique(0);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(ItemsDyn(combo), "0,1,2,3 @3");
    combo->PrendreFocus();
    essai_forms::Pomper();
    // From 3 to 0, the source names Montant1 to Montant3, the hidden Montant2 included.
    essai_forms::Touche(Qt::Key_Home);
    essai_forms::Pomper();
    EXPECT_EQ(ecran.source->valeur, 0);
    EXPECT_EQ(NomsDyn(choix.GetColonnesAffichees()), "A B");
    // An empty name means that there is no row at this rank.
    EXPECT_EQ(choix.GetNomColonne(Origine, 1), u"");
    essai_forms::Cliquer(choix.BoutonValider(), 5, 5);
  });
  ecran.CliquerCle();
  EXPECT_EQ(ecran.Affichees(), "A B");
  // No number any more: the column was removed from the list, not just hidden.
  EXPECT_LE(ecran.liste->Liste()->NumeroParNom(u"Montant1"), 0);
}

TEST(FicheCPChoixColonneDynamique, AnnulerRendSaValeurAChaqueSourceEtLaListeNeChangePas) {
  ListpartsDynamiquesActives actives;
  EcranMontantsEssai ecran;
  forms::Application()->SetMainForm(ecran.fiche);
  ecran.fiche->Show();
  essai_forms::Pomper();
  ActionDansChoixDynamique modale;
  modale.Poster([&](TFicheCPChoixColonneDynamique& choix) {
    TNVComboBox* combo = choix.ComboDynamique(0);
    ASSERT_NE(combo, nullptr);
    combo->PrendreFocus();
    essai_forms::Pomper();
    essai_forms::Touche(Qt::Key_End);
    essai_forms::Pomper();
    EXPECT_EQ(NomsDyn(choix.GetColonnesAffichees()), "A B Montant1 Montant3");
    essai_forms::Cliquer(choix.BoutonAnnuler(), 5, 5);
  });
  ecran.CliquerCle();
  EXPECT_EQ(ecran.resultat, 2);
  EXPECT_EQ(ecran.source->annulations, 1);
  // The source had already moved to 3 while the chooser was open; only its Annuler brings it back
  // to 1.
  EXPECT_EQ(ecran.source->valeur, 1);
  EXPECT_EQ(ecran.Affichees(), "A B Montant1");
}

TEST(FicheCPChoixColonneDynamique, UneSourceSansLibelleNAPasDeLigne) {
  ListpartsDynamiquesActives actives;
  auto* principale = new forms::TForm(nullptr);
  RefPtr<TSourceMontantsEssai> sans = New<TSourceMontantsEssai>();
  sans->libelle = u"";
  // Set before the chooser is built, because the constructor initialises the sources and reads
  // their starting values.
  sans->valeur = 2;
  RefPtr<TSourceMontantsEssai> avec = New<TSourceMontantsEssai>();
  auto* choix = new TFicheCPChoixColonneDynamique(
      principale, {RefPtr<IUtilitaireAffichageColonneDynamique>(sans.get()),
                   RefPtr<IUtilitaireAffichageColonneDynamique>(avec.get())});
  // Every source counts in the initial values; only the captioned one gets a row, with its own index.
  EXPECT_EQ(choix->ValeursInitiales(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(choix->ComboDynamique(0), nullptr);
  ASSERT_NE(choix->ComboDynamique(1), nullptr);
  EXPECT_EQ(choix->ComboDynamique(1)->Tag(), 1);
  EXPECT_EQ(sans->initialisations, 1);
  EXPECT_EQ(avec->initialisations, 1);
  // The chooser was created with this form as its owner and goes with it.
  delete principale;
}
