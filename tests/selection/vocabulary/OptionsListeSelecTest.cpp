// The selection lists' vocabulary: the options a list keeps once normalised
// (pure check lists lose their selection), the states that count as checked,
// the field values of a grouping row and the order of cell coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "selection/vocabulary/OptionsListeSelec.h"

// With check boxes and no option acting on selected rows, the list loses multi-selection and gains
// cSelecSansColorierSelection; in the other cases the options come back unchanged.
TEST(OptionsListeSelec, NormalisationDUneListeDeCoches) {
  struct Cas {
    const char* nom;
    TypeOptionsListeSelec donnees;
    TypeOptionsListeSelec attendues;
    // Whether a selection cursor is expected; the pure check list test must answer the opposite
    // for the same options.
    bool curseur;
  };
  // One acting option beside the check boxes is enough to keep the selection: pencil, double
  // click, bin, either removal option, read-only or arrows. The pure case traced: {check, multi}
  // becomes {check, no selection colour}.
  const std::vector<Cas> cas = {
      {"cases seules avec multi-sélection",
       {cSelecAvecCheck, cSelecAvecMultiSelection},
       {cSelecAvecCheck, cSelecSansColorierSelection},
       false},
      {"cases seules", {cSelecAvecCheck}, {cSelecAvecCheck, cSelecSansColorierSelection}, false},
      {"cases et crayon",
       {cSelecAvecCheck, cSelecAvecMultiSelection, cSelecEditableCrayon},
       {cSelecAvecCheck, cSelecAvecMultiSelection, cSelecEditableCrayon},
       true},
      {"cases et double clic",
       {cSelecAvecCheck, cSelecEditableDoubleClic},
       {cSelecAvecCheck, cSelecEditableDoubleClic},
       true},
      {"cases et poubelle",
       {cSelecAvecCheck, cSelecAvecMultiSelection, cSelecSupprPoubelle},
       {cSelecAvecCheck, cSelecAvecMultiSelection, cSelecSupprPoubelle},
       true},
      {"cases et glisser hors de la liste",
       {cSelecAvecCheck, cSelecSupprAvecInfoFantome},
       {cSelecAvecCheck, cSelecSupprAvecInfoFantome},
       true},
      {"cases et touche Suppr",
       {cSelecAvecCheck, cSelecSupprSansInfoFantome},
       {cSelecAvecCheck, cSelecSupprSansInfoFantome},
       true},
      {"cases en lecture seule", {cSelecAvecCheck, cSelecLectureSeule}, {cSelecAvecCheck, cSelecLectureSeule}, true},
      {"cases et flèches",
       {cSelecAvecCheck, cSelecAvecBoutonsFleches},
       {cSelecAvecCheck, cSelecAvecBoutonsFleches},
       true},
      // Options that do not act on selected rows leave the list a pure check list.
      {"cases, glisser-déposer et édition pure",
       {cSelecAvecCheck, cSelecAvecMultiSelection, cSelecDropAvecInfoFantome, cSelecEditionPure},
       {cSelecAvecCheck, cSelecDropAvecInfoFantome, cSelecEditionPure, cSelecSansColorierSelection},
       false},
      // Without check boxes the selection is the list's own: nothing changes.
      {"sans cases", {cSelecAvecMultiSelection}, {cSelecAvecMultiSelection}, true},
      {"aucune option", {}, {}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TypeOptionsListeSelec normalisees = NormaliserOptionsListeSelec(c.donnees);
    EXPECT_EQ(normalisees, c.attendues);
    EXPECT_EQ(AvecCurseurSelection(c.donnees), c.curseur);
    // The two questions are exact opposites, even with no option at all: a list without check
    // boxes is not a pure check list and has its cursor.
    EXPECT_EQ(EstListeCochesPure(c.donnees), !c.curseur);
    // Normalising twice changes nothing more.
    EXPECT_EQ(NormaliserOptionsListeSelec(normalisees), normalisees);
    // The answer must be the same before and after normalising, so the option added to pure check
    // lists must not itself count as acting on the selection.
    EXPECT_EQ(AvecCurseurSelection(normalisees), c.curseur);
  }
}

TEST(OptionsListeSelec, EtatsCochesAuSensLarge) {
  // Of the five states tried, only this one is outside the set: mixed and pseudo states count as
  // checked too.
  EXPECT_FALSE(cEtatsCocheCoches.Contains(cEtatDecoche));
  for (TypeEtatCoche etat : {cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte})
    EXPECT_TRUE(cEtatsCocheCoches.Contains(etat)) << static_cast<int>(etat);
}

TEST(OptionsListeSelec, LigneDeCumulInitialisee) {
  // From a record whose every field was changed: nothing of it survives.
  TypeOptionsAffichageCumul o;
  // These values all differ from those expected after the call, so a field left untouched would be
  // seen.
  o.FEstSelectionnable = true;
  o.FGenreCumul = dcCustom;
  o.FNiveau = 7;
  o.FNiveauMax = 9;
  o.FCustomIndentNegatif = 12;
  o.FAvecCouleurs = false;
  o.FCustomColIndex = 5;
  o.FBoutonsCumul = {bcPlus, bcPlus};
  // The last two arguments are the level and its maximum, 2 of 3; both flags are true here and
  // both false in the second call.
  o.InitCumulLigne(true, true, 2, 3);
  EXPECT_FALSE(o.FEstSelectionnable);
  EXPECT_TRUE(o.FEstUnCumul);
  EXPECT_EQ(o.FGenreCumul, dcLigneCustom);
  EXPECT_TRUE(o.FEstDeploye);
  EXPECT_EQ(o.FNiveau, 2);
  EXPECT_EQ(o.FNiveauMax, 3);
  EXPECT_EQ(o.FCustomIndentNegatif, 0);
  // Not every reset is to zero: colours come back to true and the custom column index to -1, so
  // clearing the memory would not be enough.
  EXPECT_TRUE(o.FAvecCouleurs);
  EXPECT_EQ(o.FCustomColIndex, -1);
  EXPECT_TRUE(o.FPropagerCoche);
  EXPECT_TRUE(o.FEstCheckCumul);
  EXPECT_TRUE(o.FBoutonsCumul.empty());

  // The same record is initialised again: the kind must fall back from dcLigneCustom to dcLigne,
  // while the row remains a grouping whatever the flags.
  o.InitCumulLigne(false, false, 0, 0);
  EXPECT_EQ(o.FGenreCumul, dcLigne);
  EXPECT_FALSE(o.FEstDeploye);
  EXPECT_TRUE(o.FEstUnCumul);
}

TEST(OptionsListeSelec, OrdreDesCoordonnees) {
  using C = TypeCoordListeSelec;
  // Bytes compared unsigned, the column's lowest byte first: 256 orders before 1.
  struct Cas {
    C avant;
    C apres;
  };
  // In bytes, 256 is 00 01 00 00 and 1 is 01 00 00 00, so 256 comes first; -1 is four FF and comes
  // after 1. The row decides only between equal columns: -2 starts with FE and 0x7FFFFFFF with FF,
  // so -2 is first.
  const std::vector<Cas> cas = {
      {C::Create(256, 0), C::Create(1, 0)}, {C::Create(0, 5), C::Create(1, 0)},
      {C::Create(1, 0), C::Create(1, 1)},   {C::Create(1, 1), C::Create(-1, 0)},
      {C::Create(2, 7), C::Create(2, -1)},  {C::Create(0, -2), C::Create(0, 0x7FFFFFFF)},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "(" << c.avant.Colonne << "," << c.avant.Rang << ") < (" << c.apres.Colonne
                                    << "," << c.apres.Rang << ")");
    // Only the sign matters, but it must flip when the arguments are swapped, or sorting would be
    // inconsistent.
    EXPECT_LT(ComparerCoordListeSelec(c.avant, c.apres), 0);
    EXPECT_GT(ComparerCoordListeSelec(c.apres, c.avant), 0);
    // The list's own comparator must return the very same value, since its order and this
    // function's must not drift apart.
    EXPECT_EQ(TypeListeCoordListeSelec::Comparator()->Compare(c.avant, c.apres),
              ComparerCoordListeSelec(c.avant, c.apres));
  }
  EXPECT_EQ(ComparerCoordListeSelec(C::Create(3, 4), C::Create(3, 4)), 0);
  EXPECT_EQ(C::Create(3, 4), (C{3, 4}));

  // A list learns it is unsorted when a coordinate orders before the last one.
  TypeListeCoordListeSelec liste;
  // Column 256 before column 1 is already in order byte by byte, so these two appends leave the
  // list sorted.
  liste.Append(C::Create(256, 0));
  liste.Append(C::Create(1, 0));
  EXPECT_FALSE(liste.Unsorted());
  // The lowest byte of 0 is below that of 1, so this coordinate belongs before the last one and
  // the list notices at once.
  liste.Append(C::Create(0, 5));
  EXPECT_TRUE(liste.Unsorted());

  // Sorting follows the same order, and lookups find every coordinate.
  std::vector<C> valeurs = {C::Create(1, 0), C::Create(0, 5), C::Create(256, 0), C::Create(-1, 2), C::Create(1, 1)};
  // The test is strictly below zero because std::sort needs equal elements to compare as not less.
  std::sort(valeurs.begin(), valeurs.end(), [](const C& a, const C& b) { return ComparerCoordListeSelec(a, b) < 0; });
  // Columns 0 and 256 share a lowest byte of 0, and their second bytes, 0 and 1, put 0 first.
  const std::vector<C> attendu = {C::Create(0, 5), C::Create(256, 0), C::Create(1, 0), C::Create(1, 1),
                                  C::Create(-1, 2)};
  EXPECT_EQ(valeurs, attendu);
  TypeListeCoordListeSelec triee{C::Create(1, 0), C::Create(0, 5), C::Create(256, 0), C::Create(-1, 2),
                                 C::Create(1, 1)};
  triee.SortInPlace();
  EXPECT_FALSE(triee.Unsorted());
  // The five coordinates are distinct, so each lookup has a single right answer, its own position.
  for (int32_t i = 0; i < static_cast<int32_t>(attendu.size()); ++i) {
    EXPECT_EQ(triee[i], attendu[i]) << i;
    EXPECT_EQ(triee.IndexOf(attendu[i]), i);
  }
}
