// The column descriptors handed to the chooser: construction, super-columns
// and the merging of their sub-columns, and the chooser's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/columns/ChoixColonnes.h"

namespace {

// Checks how column descriptors are built, grouped under a super-column and sorted, using plain
// values without a grid. The helper gives one text to the name and both labels, and super-column
// index 3 unless told otherwise, so a test names only what it varies. Groups start from a first
// descriptor, then take more through AjouterSouscolonne, which merges hints and flags into the
// group. The sorting tests reorder a vector in place and compare its names joined into one string.
TypeDescriptifColonne DescriptifEssai(const char16_t* nom, const char16_t* hint, bool visible, int32_t rang,
                                      int32_t surcolonne = 3) {
  return TypeDescriptifColonne::Create(nom, nom, nom, hint, visible, false, false, rang, surcolonne);
}

// With one-letter names, the joined string reads as the order itself: "YXR" means Y, then X, then
// R.
std::u16string NomsDescriptifs(const std::vector<TypeDescriptifColonne>& d) {
  std::u16string r;
  for (const auto& x : d) r += x.Nom;
  return r;
}

}  // namespace

TEST(DescriptifColonne, CreationEtSurcolonne) {
  // The texts, the rank 4 and the index 7 all differ, so two arguments stored in each other's
  // place would fail a check.
  TypeDescriptifColonne d = TypeDescriptifColonne::Create(u"Nom", u"Court", u"Long", u"Aide", true, true, false, 4, 7);
  EXPECT_EQ(d.Nom, u"Nom");
  EXPECT_EQ(d.LibelleCourt, u"Court");
  EXPECT_EQ(d.LibelleLong, u"Long");
  EXPECT_EQ(d.Hint, u"Aide");
  EXPECT_TRUE(d.Visible);
  EXPECT_TRUE(d.ToujoursVisible);
  EXPECT_FALSE(d.Fixe);
  EXPECT_EQ(d.Rang, 4);
  EXPECT_EQ(d.IndexSurcolonne, 7);
  EXPECT_FALSE(d.EstAutogen);
  EXPECT_EQ(d.Couleur, 0x1FFFFFFF);
  EXPECT_TRUE(d.Souscolonnes.empty());
  EXPECT_FALSE(d.Cachee || d.Cumulable || d.Cumulee || d.AvecImgPaletteCouleur || d.FixedRight);

  // Set before the group is created, because the group takes its flags from the descriptor at that
  // moment.
  d.Cumulable = true;
  TypeDescriptifColonne s = TypeDescriptifColonne::CreateSurcol(u"Groupe", d);
  // The name comes from the super-column index, 7 here, while the given title goes to both labels.
  EXPECT_EQ(s.Nom, u"Surcol_7");
  EXPECT_EQ(s.LibelleCourt, u"Groupe");
  EXPECT_EQ(s.LibelleLong, u"Groupe");
  EXPECT_EQ(s.Hint, u"Aide");
  EXPECT_TRUE(s.Visible);
  EXPECT_TRUE(s.ToujoursVisible);
  EXPECT_TRUE(s.Cumulable);
  EXPECT_EQ(s.Rang, 4);
  EXPECT_EQ(s.IndexSurcolonne, 7);
  ASSERT_EQ(s.Souscolonnes.size(), 1u);
  // The descriptor that founds the group is also its first sub-column.
  EXPECT_EQ(s.Souscolonnes[0].Nom, u"Nom");
}

TEST(DescriptifColonne, AjouterSouscolonneJointLesHints) {
  struct Cas {
    const char16_t* hint1;
    const char16_t* hint2;
    const char16_t* attendu;
  };
  // The separator is added even when one hint is empty, which leaves " / H2" or "H1 / ".
  for (const Cas& c : {Cas{u"H1", u"H2", u"H1 / H2"}, Cas{u"", u"H2", u" / H2"}, Cas{u"H1", u"", u"H1 / "}}) {
    TypeDescriptifColonne s = TypeDescriptifColonne::CreateSurcol(u"G", DescriptifEssai(u"A", c.hint1, true, 1));
    s.AjouterSouscolonne(DescriptifEssai(u"B", c.hint2, true, 2));
    EXPECT_EQ(s.Hint, c.attendu);
    // Not made automatically: the name and labels stay.
    EXPECT_EQ(s.Nom, u"Surcol_3");
    EXPECT_EQ(s.LibelleCourt, u"G");
    EXPECT_EQ(s.LibelleLong, u"G");
    ASSERT_EQ(s.Souscolonnes.size(), 2u);
    EXPECT_EQ(s.Souscolonnes[1].Nom, u"B");
  }
}

TEST(DescriptifColonne, AjouterSouscolonneAutogenEtVisibilite) {
  // The first sub-column is hidden, so the group starts hidden too and the later change to visible
  // can be seen.
  TypeDescriptifColonne s = TypeDescriptifColonne::CreateSurcol(u"G", DescriptifEssai(u"A", u"h", false, 1));
  // This flag makes the name and both labels grow with each added sub-column; the previous test
  // leaves it off and they stay.
  s.EstAutogen = true;
  s.Nom = u"A";
  s.LibelleCourt = u"a";
  s.LibelleLong = u"aa";
  TypeDescriptifColonne b = DescriptifEssai(u"B", u"i", true, 2);
  b.LibelleCourt = u"b";
  b.LibelleLong = u"bb";
  // Only the added sub-column carries this flag, so finding it on the group proves that it was
  // passed up.
  b.Cumulee = true;
  s.AjouterSouscolonne(b);
  EXPECT_EQ(s.Nom, u"A / B");
  EXPECT_EQ(s.LibelleCourt, u"a / b");
  EXPECT_EQ(s.LibelleLong, u"aa / bb");
  // A visible sub-column makes a hidden super-column visible...
  EXPECT_TRUE(s.Visible);
  EXPECT_TRUE(s.Cumulee);
  // ... and a hidden one never hides it.
  s.AjouterSouscolonne(DescriptifEssai(u"C", u"j", false, 3));
  EXPECT_TRUE(s.Visible);
  // C does not have the flag, and adding it does not clear what B brought.
  EXPECT_TRUE(s.Cumulee);
  // Hints are joined in the order of the additions, hidden sub-columns included.
  EXPECT_EQ(s.Hint, u"h / i / j");
  EXPECT_EQ(s.Souscolonnes.size(), 3u);
}

TEST(DescriptifColonne, TrierDroitesFixesEnDernier) {
  std::vector<TypeDescriptifColonne> d{DescriptifEssai(u"X", u"", true, 2), DescriptifEssai(u"R", u"", true, 0),
                                       DescriptifEssai(u"Y", u"", true, 1)};
  // R has the lowest rank, 0, and would come first by rank alone; being fixed on the right puts it
  // after Y (1) and X (2).
  d[1].FixedRight = true;
  TUtilitaireDescriptifColonne::Trier(d);
  EXPECT_EQ(NomsDescriptifs(d), u"YXR");
  // Y and X still have the ranks they were created with.
  EXPECT_EQ(d[0].Rang, 1);
  EXPECT_EQ(d[1].Rang, 2);
  EXPECT_TRUE(d[2].FixedRight);

  // Equal ranks: the visible first.
  std::vector<TypeDescriptifColonne> e{DescriptifEssai(u"H", u"", false, 1), DescriptifEssai(u"V", u"", true, 1)};
  // H stands first in the input, so leaving equal ranks in their old order would give "HV".
  TUtilitaireDescriptifColonne::Trier(e);
  EXPECT_EQ(NomsDescriptifs(e), u"VH");
  // Fewer than two: nothing moves.
  std::vector<TypeDescriptifColonne> un{DescriptifEssai(u"U", u"", false, 9)};
  TUtilitaireDescriptifColonne::Trier(un);
  EXPECT_EQ(NomsDescriptifs(un), u"U");

  // The search runs on the sorted vector: X was at 0 before the sort and is at 1 now. A name that
  // is not there gives -1.
  EXPECT_EQ(TUtilitaireDescriptifColonne::IndexOfNomColonne(d, u"X"), 1);
  EXPECT_EQ(TUtilitaireDescriptifColonne::IndexOfNomColonne(d, u"Z"), -1);
}
