/*
 * Checks the array helpers: copies that share no storage, joining that skips empty strings, and a
 * growable array made of a vector plus a separate count of used slots. Each test works on local
 * values only, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "foundation/objects/TypesUtiles.h"
#include "tests/support/TestSupport.h"

TEST(TypesUtiles, ArraysOfValues) {
  std::vector<String> t = TableauDeChaines({u"a", u"", u"c"});
  EXPECT_EQ(t.size(), 3u);
  std::vector<String> copie = CopierTableauChaines(t);
  copie[0] += u"x";
  EXPECT_EQ(t[0], u"a");
  EXPECT_NE(copie[2].data(), t[2].data());
  EXPECT_EQ(TableauDeCardinaux({1u, 4000000000u}), (std::vector<uint32_t>{1u, 4000000000u}));
  // An empty array counts 0 references and a filled one 1, even after the copy above.
  EXPECT_EQ(CompteurReferencesTableau(std::vector<String>{}), 0);
  EXPECT_EQ(CompteurReferencesTableau(t), 1);
  EXPECT_EQ(JoindreNonVides(t, u", "), u"a, c");
  EXPECT_EQ(JoindreNonVides(TableauDeChaines({u"", u""}), u", "), u"");
}

TEST(TypesUtiles, DynArrayGrowthAndCopies) {
  std::vector<int> tableau;
  int nombre = 0;
  std::vector<size_t> longueurs;
  for (int i = 0; i < 20; ++i) {
    TDynArray::Ajouter(tableau, nombre, i * 10);
    longueurs.push_back(tableau.size());
  }
  EXPECT_EQ(nombre, 20);
  // The vector's size is the reserved room and nombre the part in use. The 9th addition finds 8
  // slots full and moves to 16, the 17th moves to 32.
  EXPECT_EQ(longueurs[0], 8u);
  EXPECT_EQ(longueurs[8], 16u);
  EXPECT_EQ(longueurs[16], 32u);
  EXPECT_EQ(tableau[19], 190);

  EXPECT_EQ(TDynArray::Creer({3, 1, 2}), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(TDynArray::Inverser(std::vector<uint32_t>{1, 2, 3}), (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_EQ(TDynArray::Concatener(std::vector<int>{1}, std::vector<int>{2, 3}), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(TDynArray::Concatener(std::vector<int>{}, std::vector<int>{}).empty());
}
