// The options editor: its rows over real option sets (the demonstration set
// bound to a record of the test, an empty set), the listing in tree and flat
// modes, the sorting, the defaults; the form shown offscreen, driven by
// clicks: the deferred saving and deletion of sets, the immediate files of
// the non-modal mode, a value switched by a double click.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "application/settings/OptionsTest.h"
#include "controls/buttons/NVStdCtrls.h"
#include "dialogs/application/NVFicheParametrageNorvane.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// A set without any option.
class TOptionsWrapperVideEssai : public TOptionsWrapper {
 public:
  // Registers nothing, so the set counts zero options: the table still gives it a group row, but
  // no option row under it.
  void BindOptions(TypeModeLiaison) override {}
  String NomClasse() const override { return u"TOptionsWrapperVideEssai"; }
};

// The records come before the wrappers because the wrappers take their addresses, and the reverse
// order of destruction then ends each wrapper before its record. The names run against the order
// of declaration (Zeta for a, Alpha for b), so a listing in name order cannot be mistaken for one
// in the order of filling.
struct JeuxEssai {
  TypeTestOptionsParametrables enregistrementA = OptionsTestParDefaut();
  TypeTestOptionsParametrables enregistrementB = OptionsTestParDefaut();
  TOptionsWrapperTest a{&enregistrementA};
  TOptionsWrapperTest b{&enregistrementB};
  TOptionsWrapperVideEssai vide;
  JeuxEssai() {
    a.SetNomOptions(u"Zeta");
    b.SetNomOptions(u"Alpha");
    vide.SetNomOptions(u"Milieu");
  }
};

// Walks the listed rows, not all rows, so the result follows the displayed order and is empty in
// flat mode, where no group is listed.
std::vector<uint32_t> Groupes(TLignesEditeurOptions& t) {
  std::vector<uint32_t> g;
  for (uint32_t n : t.LignesListees())
    if (t.EstGroupe(n)) g.push_back(n);
  return g;
}

// The group row carries the name of its set in colDesc, so this gives the set names from top to
// bottom of the listing.
std::vector<String> NomsGroupes(TLignesEditeurOptions& t) {
  std::vector<String> noms;
  for (uint32_t n : Groupes(t)) noms.push_back(t.Ligne(n).Info(colDesc));
  return noms;
}

// The row of an option of a set by its position.
uint32_t LigneOption(TLignesEditeurOptions& t, const TOptionsWrapper& w, int32_t AIdx) {
  // Row numbers start at 1 and include NombreLignes itself, which leaves 0 free to mean that no
  // row was found. The scan covers all rows, so an option under a closed group is found too, and
  // the set is compared by address because two sets here share one class.
  for (uint32_t n = 1; n <= t.NombreLignes(); ++n)
    if (t.EstOption(n) && t.Ligne(n).FWrapper == &w && t.Ligne(n).FIdxWrapper == AIdx) return n;
  return 0;
}

// The position of the Boolean option of the demonstration set.
int32_t IdxBooleen(const TOptionsWrapper& w) {
  // Only the first match counts; -1 tells that the set has no such option, and callers assert on
  // it before using the index.
  for (int32_t i = 0; i < w.NbOptions(); ++i)
    if (w.StrType(i) == u"Boolean") return i;
  return -1;
}

}  // namespace

TEST(LignesEditeurOptions, GroupesParNomEtUnEnsembleSansOptionNeMontreQueSonGroupe) {
  JeuxEssai j;
  TLignesEditeurOptions t;
  // Filled in the order Zeta, Milieu, Alpha, so the order expected below can come only from the
  // sorting by name.
  t.Remplir({&j.a, &j.vide, &j.b});
  const int32_t n = j.a.NbOptions();
  // The checks on l[1] and l[2] further down need at least two options in the first group.
  ASSERT_GT(n, 3);
  EXPECT_EQ(t.NombreOptions(), 2 * n);
  EXPECT_EQ(NomsGroupes(t), (std::vector<String>{u"Alpha", u"Milieu", u"Zeta"}));
  const auto& l = t.LignesListees();
  // Three group rows plus the options of the two full sets; with 10 options each that would be 23
  // rows.
  ASSERT_EQ(l.size(), static_cast<size_t>(3 + 2 * n));
  // The empty set's group is followed directly by the next group.
  const auto groupes = Groupes(t);
  // groupes[1] is Milieu, the empty set. With no option of its own, the row right after it must be
  // Zeta's group.
  const auto ici = std::find(l.begin(), l.end(), groupes[1]);
  ASSERT_NE(ici + 1, l.end());
  EXPECT_EQ(*(ici + 1), groupes[2]);
  // The top row is never listed; every option sits under its group.
  EXPECT_EQ(std::count(l.begin(), l.end(), t.NumeroRacine()), 0);
  // FNumeroPere is the parent in the current mode and FPereBackup the group the option belongs to.
  // They agree in tree mode; flat mode moves only the first to the top row.
  for (uint32_t r : l)
    if (t.EstOption(r)) EXPECT_EQ(t.Ligne(r).FNumeroPere, t.Ligne(r).FPereBackup);
  // Texts read from the set.
  const uint32_t premiere = LigneOption(t, j.a, 0);
  // The displayed position counts from 1 while the index in the set counts from 0, so option 0
  // shows "1".
  EXPECT_EQ(t.Ligne(premiere).Info(colId), u"1");
  EXPECT_EQ(t.Ligne(premiere).Info(colProp), j.a.StrIdentifiant(0));
  EXPECT_EQ(t.Ligne(premiere).Info(colVal), j.a.StrValeur(0));
  EXPECT_TRUE(t.Ligne(premiere).FDefault);
  // Shading: the first option under a group is at distance 1.
  EXPECT_TRUE(t.LigneImpaire(l[1]));
  EXPECT_FALSE(t.LigneImpaire(l[2]));
}

TEST(LignesEditeurOptions, DefautSurUneOptionDejaParDefautNeChangeRien) {
  JeuxEssai j;
  TLignesEditeurOptions t;
  t.Remplir({&j.a});
  const int32_t idx = IdxBooleen(j.a);
  ASSERT_GE(idx, 0);
  const uint32_t ligne = LigneOption(t, j.a, idx);
  const String avant = t.Ligne(ligne).Info(colVal);
  // The result tells whether a value was really changed, so an option already at its default gives
  // false and its row stays as it was.
  EXPECT_FALSE(t.RemettreParDefaut(ligne));
  EXPECT_EQ(t.Ligne(ligne).Info(colVal), avant);
  EXPECT_TRUE(t.Ligne(ligne).FDefault);
  // Switched, then put back.
  ASSERT_TRUE(j.a.EditerOptionNumero(idx, nullptr));
  t.RafraichirLigne(ligne);
  EXPECT_FALSE(t.Ligne(ligne).FDefault);
  EXPECT_NE(t.Ligne(ligne).Info(colVal), avant);
  // Here no refresh is asked for: putting back the default updates the row's text and flag by
  // itself.
  EXPECT_TRUE(t.RemettreParDefaut(ligne));
  EXPECT_TRUE(t.Ligne(ligne).FDefault);
  EXPECT_EQ(t.Ligne(ligne).Info(colVal), avant);
  // A group row is not an option.
  EXPECT_FALSE(t.RemettreParDefaut(Groupes(t)[0]));
}

TEST(LignesEditeurOptions, LeModePlatCacheLesGroupesEtLeRetourRendLEtatDeploye) {
  JeuxEssai j;
  TLignesEditeurOptions t;
  t.Remplir({&j.a, &j.b});
  // The first argument chooses tree mode, the second whether the groups are open once in the tree.
  // In flat mode the second has no visible effect: all options are listed.
  t.ChangerMode(false, true);
  EXPECT_FALSE(t.ModeArbre());
  EXPECT_TRUE(Groupes(t).empty());
  EXPECT_EQ(static_cast<int32_t>(t.LignesListees().size()), t.NombreOptions());
  // Flat mode hangs every option directly under the top row, which is how the group rows drop out
  // of the listing.
  for (uint32_t r : t.LignesListees()) EXPECT_EQ(t.Ligne(r).FNumeroPere, t.NumeroRacine());
  struct Cas {
    bool deploye;
    size_t lignes;
  };
  // With the groups closed only the 2 group rows remain; with them open, all the options are added
  // to those 2.
  const Cas cas[] = {{false, 2}, {true, static_cast<size_t>(2 + t.NombreOptions())}};
  for (const Cas& c : cas) {
    // Goes back to flat first, so that each case enters the tree from the same mode and the
    // previous case's open or closed groups cannot carry over.
    t.ChangerMode(false, true);
    t.ChangerMode(true, c.deploye);
    EXPECT_EQ(Groupes(t).size(), 2u);
    EXPECT_EQ(t.LignesListees().size(), c.lignes);
    EXPECT_EQ(t.ToutDeploye(), c.deploye);
  }
  // Groupes(t)[0] is Alpha, that is j.b. Closing it leaves both group rows and the options of j.a,
  // and one closed group is enough for ToutDeploye to be false.
  t.Deployer(Groupes(t)[0], false);
  EXPECT_FALSE(t.ToutDeploye());
  EXPECT_EQ(t.LignesListees().size(), static_cast<size_t>(2 + j.a.NbOptions()));
}

TEST(LignesEditeurOptions, TriSurDefautDansChaqueGroupeLesGroupesRestentParNom) {
  JeuxEssai j;
  // Each record departs from its defaults in one value, changed before the table is filled. Each
  // group therefore holds exactly one false flag, which the count in the check relies on.
  j.enregistrementA.NotreBool = !j.enregistrementA.NotreBool;
  j.enregistrementB.NotreInt = j.enregistrementB.NotreInt + 5;
  TLignesEditeurOptions t;
  t.Remplir({&j.a, &j.b});
  for (bool descendant : {false, true}) {
    SCOPED_TRACE(descendant ? "descendant" : "ascendant");
    t.SetTri(colDefault, descendant);
    // The direction applies to the options only: the groups stay Alpha then Zeta in both passes.
    EXPECT_EQ(NomsGroupes(t), (std::vector<String>{u"Alpha", u"Zeta"}));
    // Inside each group the flags are in order: first the changed options
    // ascending, last descending; each option under its own group.
    uint32_t groupe = 0;
    std::vector<bool> drapeaux;
    auto verifier = [&] {
      // The first group row is met before any flag has been gathered, so there is nothing to check
      // yet.
      if (drapeaux.empty()) return;
      // false sorts before true. Ascending gives false, true, true; descending gives true, true,
      // false, which is in order when read backwards.
      EXPECT_TRUE(descendant ? std::is_sorted(drapeaux.rbegin(), drapeaux.rend())
                             : std::is_sorted(drapeaux.begin(), drapeaux.end()));
      EXPECT_EQ(std::count(drapeaux.begin(), drapeaux.end(), false), 1);
    };
    for (uint32_t r : t.LignesListees()) {
      // A group row closes the group before it: its flags are checked, then the gathering starts
      // afresh for the new group.
      if (t.EstGroupe(r)) {
        verifier();
        drapeaux.clear();
        groupe = r;
        continue;
      }
      EXPECT_EQ(t.Ligne(r).FPereBackup, groupe);
      drapeaux.push_back(t.Ligne(r).FDefault);
    }
    // The last group has no group row after it to trigger its check.
    verifier();
  }
  // By position, descending: the last option first.
  t.SetTri(colId, true);
  const auto& l = t.LignesListees();
  // l[0] is still Alpha's group, so l[1] is the first option of j.b, whose index is the highest
  // one when the positions descend.
  EXPECT_EQ(t.Ligne(l[1]).FIdxWrapper, j.b.NbOptions() - 1);
}

namespace {

// Clicks at the centre of the button, then pumps the messages so that the effects of the click are
// in place when the caller looks.
void CliquerParametrage(forms::TControl* ABouton) {
  essai_forms::Cliquer(ABouton, ABouton->Width() / 2, ABouton->Height() / 2);
  Pomper();
}

// The editor over both sets of `j` (not modal), shown.
std::unique_ptr<TNVFicheParametrageNorvane> FicheDesDeuxJeux(JeuxEssai& j) {
  // The caller owns this form. The form and the sets refer to each other, so `j` must be declared
  // before the returned pointer and thus outlive it.
  auto fiche = std::make_unique<TNVFicheParametrageNorvane>(u"Configuration", 1, false, false);
  fiche->AjouterOptions(&j.a);
  fiche->AjouterOptions(&j.b);
  fiche->Show();
  Pomper();
  return fiche;
}

}  // namespace

TEST(NVFicheParametrageNorvane, DiffereSauvegarderPuisSupprimerNeLaisseQueLaSuppression) {
  JeuxEssai j;
  struct Cas {
    const char* nom;
    bool sauverDAbord;
    std::vector<String> aSauver, aSupprimer;
  };
  // The last button pressed wins: asking for one action withdraws the other. The names come in the
  // order in which the sets are passed (Zeta, Alpha), not in the order of the groups on screen.
  const Cas cas[] = {
      {"Sauvegarder puis Supprimer sauvegarde", true, {}, {u"Zeta", u"Alpha"}},
      {"Supprimer sauvegarde puis Sauvegarder", false, {u"Zeta", u"Alpha"}, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Both lists start with a stray entry. Once the form is accepted they are replaced as a whole,
    // so "reste" must be gone even from the list that ends up empty.
    std::vector<String> aSauver{u"reste"}, aSupprimer{u"reste"};
    essai_dialogues::ActeurModalImbrique acteur;
    String titre;
    // The call that opens the form blocks until the form closes, so the actor has to be armed
    // before it; the lambda then runs inside the modal loop. The assertions come after, on what
    // the lambda stored.
    acteur.Pendant([&](forms::TCustomForm* f) {
      auto* fiche = static_cast<TNVFicheParametrageNorvane*>(f);
      titre = fiche->Caption();
      CliquerParametrage(c.sauverDAbord ? fiche->BoutonSauvegarder() : fiche->BoutonSupprimer());
      CliquerParametrage(c.sauverDAbord ? fiche->BoutonSupprimer() : fiche->BoutonSauvegarder());
      // In the modal form this button accepts: the call returns true and the lists are filled,
      // whereas the cancel button makes it return false.
      CliquerParametrage(fiche->BoutonFermer());
    });
    ASSERT_TRUE(TNVFicheParametrageNorvane::EditerOptionsDifferees({&j.a, &j.b}, LoadResString(STitreOptionsDynamiquesServeur),
                                                                   aSauver, aSupprimer));
    EXPECT_EQ(titre, u"Options dynamique du serveur");
    EXPECT_EQ(aSauver, c.aSauver);
    EXPECT_EQ(aSupprimer, c.aSupprimer);
    // Nothing was written.
    EXPECT_FALSE(std::filesystem::exists(ToUtf8(j.a.FichierSauvegarde())));
    // The sets no longer point at the freed form.
    EXPECT_EQ(j.a.OptionSaisiesDiverses(), nullptr);
  }
  // Cancelled: false, lists untouched.
  std::vector<String> aSauver{u"reste"}, aSupprimer;
  essai_dialogues::ActeurModalImbrique acteur;
  acteur.Pendant([&](forms::TCustomForm* f) {
    auto* fiche = static_cast<TNVFicheParametrageNorvane*>(f);
    // The request to save is made before cancelling, to show that a pending request is dropped and
    // does not reach the list.
    CliquerParametrage(fiche->BoutonSauvegarder());
    CliquerParametrage(fiche->BoutonAnnuler());
  });
  EXPECT_FALSE(TNVFicheParametrageNorvane::EditerOptionsDifferees({&j.a}, u"Options", aSauver, aSupprimer));
  EXPECT_EQ(aSauver, (std::vector<String>{u"reste"}));
}

TEST(NVFicheParametrageNorvane, NonModalEcritEtSupprimeLeFichierEtValideChaqueChangement) {
  // The two lifetimes differ: the form takes over the set and frees it when it closes, so the set
  // is allocated alone, while the record stays with `garde` and can be read throughout.
  auto* enregistrement = new TypeTestOptionsParametrables(OptionsTestParDefaut());
  std::unique_ptr<TypeTestOptionsParametrables> garde(enregistrement);
  auto* jeu = new TOptionsWrapperTest(enregistrement);
  jeu->SetNomOptions(u"EssaiNonModal");
  const std::string fichier = ToUtf8(jeu->FichierSauvegarde());
  TNVFicheParametrageNorvane* fiche =
      TNVFicheParametrageNorvane::AfficherOptions({jeu}, LoadResString(STitreOptionsDynamiques), 1, true);
  // A reference that empties itself when the component is destroyed. The last check asks it
  // instead of `fiche`, whose pointer no longer leads anywhere by then.
  forms::TComponentRef<TNVFicheParametrageNorvane> vivante(fiche);
  Pomper();
  EXPECT_TRUE(fiche->Visible());
  // Changes apply at once in this mode, so there is nothing to cancel and the button is hidden.
  EXPECT_FALSE(fiche->BoutonAnnuler()->Visible());
  EXPECT_EQ(fiche->BoutonFermer()->Caption(), u"Fermer");
  EXPECT_TRUE(fiche->BoutonDemo()->Visible());
  EXPECT_EQ(fiche->Caption(), u"Options dynamiques");

  // A double click on the Boolean's value switches it, validated at once.
  const int32_t idx = IdxBooleen(*jeu);
  ASSERT_GE(idx, 0);
  const bool avant = enregistrement->NotreBool;
  TLignesEditeurOptions& t = fiche->Table();
  const auto& l = t.LignesListees();
  const auto ici = std::find(l.begin(), l.end(), LigneOption(t, *jeu, idx));
  ASSERT_NE(ici, l.end());
  TNorvaneListe* grille = fiche->ListeParam()->Liste();
  // The listing counts from 0 and the grid's rows include the fixed ones on top: index 4 under 1
  // fixed row is grid row 5.
  const int32_t rang = static_cast<int32_t>(ici - l.begin()) + grille->FixedRows();
  // Brings the row into view with two rows above it, since the click needs a cell that is on
  // screen. The lower bound keeps the top row out of the fixed rows: with 1 fixed row and rang 2,
  // max(1, 0) gives 1.
  grille->SetTopRow(std::max(grille->FixedRows(), rang - 2));
  Pomper();
  const forms::TRect cellule = grille->CellRect(grille->NumeroParNom(u"colVal"), rang, true);
  ASSERT_FALSE(cellule.IsEmpty());
  // In the identifier's column, past the narrow position column.
  essai_forms::DoubleCliquer(grille, 140, (cellule.Top + cellule.Bottom) / 2);
  Pomper();
  // Read from the record, not from the grid: the value has gone through to the bound data without
  // any closing or saving.
  EXPECT_EQ(enregistrement->NotreBool, !avant);
  EXPECT_FALSE(t.Ligne(*ici).FDefault);

  CliquerParametrage(fiche->BoutonSauvegarder());
  EXPECT_TRUE(std::filesystem::exists(fichier));
  CliquerParametrage(fiche->BoutonValeursParDefaut());
  // The record was created from the defaults, so the value before the double click is also the
  // default one.
  EXPECT_EQ(enregistrement->NotreBool, avant);
  // Putting the defaults back changes the values only; the file goes when its deletion is asked
  // for, and at once, without waiting for the form to close.
  CliquerParametrage(fiche->BoutonSupprimer());
  EXPECT_FALSE(std::filesystem::exists(fichier));
  // Closed: it frees itself and its set.
  CliquerParametrage(fiche->BoutonFermer());
  Pomper();
  EXPECT_FALSE(vivante.Get());
}

TEST(NVFicheParametrageNorvane, LeBoutonDeNiveauPasseEnPlatEtRevient) {
  JeuxEssai j;
  const auto fiche = FicheDesDeuxJeux(j);
  TNorvaneListe* grille = fiche->ListeParam()->Liste();
  EXPECT_TRUE(grille->EstColonneVisibleParNom(u"colId"));
  // The fixed rows, the 2 group rows and all the options, as the groups are open when the form is
  // first shown.
  EXPECT_EQ(grille->RowCount(), grille->FixedRows() + 2 + j.a.NbOptions() + j.b.NbOptions());
  // The total counts options, not rows: the 2 group rows are left out, so two sets of 10 options
  // would read "0 / 20".
  EXPECT_EQ(fiche->TexteSelection(), Format(u"%d / %d", 0, j.a.NbOptions() + j.b.NbOptions()));
  // Flat mode hides the position column, whose numbers start again at 1 in each set, and the label
  // that names the set. The two group rows leave the count as well.
  fiche->BasculerNiveau();
  EXPECT_FALSE(fiche->Table().ModeArbre());
  EXPECT_FALSE(grille->EstColonneVisibleParNom(u"colId"));
  EXPECT_FALSE(fiche->ListeParam()->LibelleExtraction().Visible());
  EXPECT_EQ(grille->RowCount(), grille->FixedRows() + j.a.NbOptions() + j.b.NbOptions());
  fiche->BasculerNiveau();
  EXPECT_TRUE(fiche->Table().ModeArbre());
  EXPECT_TRUE(grille->EstColonneVisibleParNom(u"colId"));
  EXPECT_EQ(grille->RowCount(), grille->FixedRows() + 2 + j.a.NbOptions() + j.b.NbOptions());
}

TEST(NVFicheParametrageNorvane, LesLibellesDisentLesOptionsChoisiesEtLeJeuEtSeulesLesOptionsSeChoisissent) {
  // Alpha's group first (groups by name), then its options, then Zeta's; clicked as a person does.
  JeuxEssai j;
  const auto fiche = FicheDesDeuxJeux(j);
  TNorvaneListe* grille = fiche->ListeParam()->Liste();
  TLignesEditeurOptions& t = fiche->Table();
  const int32_t options = j.a.NbOptions() + j.b.NbOptions();
  ASSERT_GE(j.b.NbOptions(), 2);
  const auto& l = t.LignesListees();
  // The index of Zeta's group in the listing, after Alpha's group and all of Alpha's options; zeta
  // + 1 is then Zeta's first option.
  const int32_t zeta = static_cast<int32_t>(std::find(l.begin(), l.end(), Groupes(t)[1]) - l.begin());
  ASSERT_EQ(t.Ligne(l[static_cast<size_t>(zeta)]).Info(colDesc), u"Zeta");
  // Pumps before reading, so that a selection just made has reached the label.
  auto selection = [&] {
    Pomper();
    return fiche->ListeParam()->LibelleSelection().Caption();
  };
  auto extraction = [&] {
    Pomper();
    return fiche->ListeParam()->LibelleExtraction().Caption();
  };
  // Takes an index in the listing, from 0, and scrolls the row into view before clicking. A failed
  // ASSERT leaves only this lambda, not the test, which goes on to its next check.
  auto cliquer = [&](int32_t AIndex) {
    grille->SetTopRow(std::max(grille->FixedRows(), grille->FixedRows() + AIndex - 2));
    Pomper();
    const forms::TRect r = grille->CellRect(grille->NumeroParNom(u"colProp"), grille->FixedRows() + AIndex, true);
    ASSERT_FALSE(r.IsEmpty());
    essai_forms::Cliquer(grille, 140, (r.Top + r.Bottom) / 2);
    Pomper();
  };
  EXPECT_EQ(selection(), Format(u"%d / %d", 0, options));
  // With nothing selected the label still names a set, the first one listed.
  EXPECT_EQ(extraction(), u"Alpha");
  // A group row is not taken.
  cliquer(0);
  EXPECT_EQ(grille->NombreLignesSelectionnees(), 0);
  EXPECT_EQ(selection(), Format(u"%d / %d", 0, options));
  // Alpha's first option, then the next one with Shift+Down.
  cliquer(1);
  EXPECT_EQ(grille->NombreLignesSelectionnees(), 1);
  EXPECT_EQ(selection(), Format(u"%d / %d", 1, options));
  EXPECT_EQ(extraction(), u"Alpha");
  // The key is sent without a target, so it relies on the click just made having given the grid
  // the focus.
  essai_forms::Touche(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selection(), Format(u"%d / %d", 2, options));
  // Zeta's group refused, its first option taken: the label names its set.
  cliquer(zeta);
  // Selected rows are numbered from 1, both in the loop and in the value returned, hence the -1 to
  // get an index in the listing. The rule checked is that no group is among them, whatever the
  // click did to the earlier selection.
  for (int32_t i = 1; i <= grille->NombreLignesSelectionnees(); ++i)
    EXPECT_TRUE(t.EstOption(t.LigneListee(static_cast<int32_t>(grille->LigneSelectionnee(i)) - 1)));
  // A plain click replaces the selection: the two options taken in Alpha give way to a single one.
  cliquer(zeta + 1);
  EXPECT_EQ(selection(), Format(u"%d / %d", 1, options));
  EXPECT_EQ(extraction(), u"Zeta");
}
