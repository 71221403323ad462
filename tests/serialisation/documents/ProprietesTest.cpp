// Property trees: dotted paths, kinds, removal, enumeration and value equality.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialisation/documents/Proprietes.h"
#include "tests/support/TestSupport.h"

namespace {

using TP = TProprietes;

template <class E, class F>
String MessageDe(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  ADD_FAILURE() << "no exception of the expected class";
  return {};
}

std::vector<String> Chemins(const TProprietes& p) {
  std::vector<String> r;
  for (const auto& c : p) r.push_back(c.PathProp);
  return r;
}

TEST(Proprietes, PathsCreateNestedTreesAndNamesIgnoreCase) {
  TProprietes p;
  p.Ajouter(u"A.B", 1);
  p.Ajouter(u"a.C", true);
  ASSERT_EQ(p.NbProprietes(), 1);
  TP::TypeValeurProp a = p.GetAvecException(u"A");
  ASSERT_EQ(a.TypeProp, TP::tvProprietes);
  EXPECT_TRUE(a.SeraFinalise);
  EXPECT_EQ(a.VProprietes->NbProprietes(), 2);
  EXPECT_EQ(p.Get(u"A.b", 0), 1);
  EXPECT_TRUE(p.Get(u"A.C", false));
  EXPECT_EQ(p.Get(u"A.Z", 7), 7);
  // "A." names A itself.
  EXPECT_EQ(p.GetAvecException(u"a.").TypeProp, TP::tvProprietes);
  // The empty path is the empty name.
  p.Ajouter(u"", 5);
  EXPECT_EQ(p.Get(u"", 0), 5);
  // Asked again through a view without data: found where it was last found.
  EXPECT_EQ(p.Get(StringView(), 0), 5);
}

TEST(Proprietes, StoringAndReadingErrors) {
  TProprietes p;
  p.Ajouter(u"A", 1);
  EXPECT_EQ(MessageDe<EExceptionProprietePathInvalide>([&] { p.Ajouter(u"A.B", 2); }),
            u"Path invalide : sous-propriete de type 0 et non 6 (tvProprietes)");
  EXPECT_EQ(MessageDe<EExceptionProprietePathInvalide>([&] { p.Get(u"A.B", 0); }),
            u"Path invalide : sous-propriété de type 0 et non 6 (tvProprietes)");
  EXPECT_EQ(MessageDe<EExceptionProprietePathInvalide>([&] { p.Ajouter(u".B", 2); }),
            u"Séparateur \".\" mal placé dans \".B\"");
  EXPECT_EQ(MessageDe<EExceptionProprieteTypeMismatch>([&] { p.Get(u"A", false); }),
            u"Type mismatch : 5 attendu 0 trouvé");
  EXPECT_EQ(MessageDe<EExceptionProprieteInexistante>([&] { p.GetAvecException(u"X.Y"); }),
            u"Propriété non trouvée : X.Y");
  String nom;
  TP::TypeValeurProp v;
  EXPECT_EQ(MessageDe<EExceptionProprieteInexistante>([&] { p.GetPropNumero(1, nom, v); }),
            u"Index propriété hors limites (1)");
  EXPECT_THROW(p.GetPropNumero(-1, nom, v), EListError);
  EXPECT_THROW(p.Ajouter(u"a", 2), EListError);
  p.Affecter(u"a", u"texte");
  EXPECT_EQ(p.GetAvecException(u"A").AsString(), u"texte");
  EXPECT_FALSE(p.ProprieteExiste(u"A.B"));  // never raises
}

TEST(Proprietes, StoringATreeInAFailedPathReleasesIt) {
  // A value object handed over is freed when the store is refused; run under
  // the sanitizers this shows no leak and no double free.
  TProprietes p;
  p.Ajouter(u"A", 1);
  auto* arbre = new TProprietes();
  arbre->Ajouter(u"X", 1);
  EXPECT_THROW(p.Ajouter(u"A.B", TP::TypeValeurProp(arbre)), EExceptionProprietePathInvalide);
  EXPECT_THROW(p.Ajouter(u"A", TP::TypeValeurProp(new TProprietes())), EListError);
}

TEST(Proprietes, Supprimer) {
  TProprietes p;
  p.Ajouter(u"A.B", 1);
  p.Ajouter(u"X", 2);
  EXPECT_FALSE(p.Supprimer(u"A.Z", true));
  EXPECT_FALSE(p.Supprimer(u"X.Z", true));
  EXPECT_TRUE(p.Supprimer(u"A.B", false));
  EXPECT_TRUE(p.ProprieteExiste(u"A"));  // kept, empty
  p.Ajouter(u"A.B", 1);
  EXPECT_TRUE(p.Supprimer(u"A.B", true));
  EXPECT_FALSE(p.ProprieteExiste(u"A"));
  EXPECT_TRUE(p.Supprimer(u"x", false));
  EXPECT_EQ(p.NbProprietes(), 0);
}

TEST(Proprietes, OnlyAWholeSeparatorCutsAPath) {
  // Units one of whose bytes is the separator's byte are parts of a name.
  struct Cas {
    String chemin;
    std::vector<String> attendus;
  };
  const Cas cas[] = {
      {u"\u2E41\u412E", {u"\u2E41\u412E"}},
      {u"\u412E.\u2E41", {u"\u412E.\u2E41"}},
      {u"a\u2E2E.b.\u2E00c", {u"a\u2E2E.b.\u2E00c"}},
      {u"x.", {u"x"}},  // "A." names A itself
  };
  for (const Cas& c : cas) {
    TProprietes p;
    p.Ajouter(c.chemin, 1);
    EXPECT_EQ(Chemins(p), c.attendus) << ToUtf8(c.chemin);
    EXPECT_EQ(p.Get(c.chemin, 0), 1) << ToUtf8(c.chemin);
  }
}

TEST(Proprietes, ANameIsFoundAfterOthersMovedIt) {
  // A name found once is found again after insertions and removals around it
  // moved it, under another case, and not where it used to be.
  TProprietes p;
  p.Ajouter(u"M.Rang", 1);
  EXPECT_EQ(p.Get(u"M.Rang", 0), 1);
  for (const char16_t* nom : {u"A", u"B", u"C"}) {
    p.Ajouter(nom, 2);
    EXPECT_EQ(p.Get(u"M.Rang", 0), 1);
    EXPECT_EQ(p.Get(u"m.rang", 0), 1);
  }
  EXPECT_EQ(p.Get(u"C", 0), 2);
  EXPECT_TRUE(p.Supprimer(u"A", false));
  EXPECT_TRUE(p.Supprimer(u"B", false));
  // Where "C" was found now holds "M": "C" is still found, "M" too.
  EXPECT_EQ(p.Get(u"C", 0), 2);
  EXPECT_EQ(p.Get(u"M.Rang", 0), 1);
  EXPECT_TRUE(p.Supprimer(u"c", false));
  EXPECT_FALSE(p.ProprieteExiste(u"C"));
  EXPECT_EQ(p.Get(u"C", 7), 7);
  p.Affecter(u"M.RANG", 3);
  EXPECT_EQ(p.NbProprietes(), 1);
  EXPECT_EQ(p.Get(u"M.Rang", 0), 3);
}

TEST(Proprietes, ValeurEnAnswersAViewOrNull) {
  TProprietes p;
  p.Ajouter(u"A.B", 4);
  p.Ajouter(u"X", 2);
  const TP::TypeValeurProp* b = p.ValeurEn(u"a.b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->AsInteger(), 4);
  EXPECT_TRUE(b->SeraFinalise);
  ASSERT_NE(p.ValeurEn(u"A"), nullptr);
  EXPECT_EQ(p.ValeurEn(u"A")->TypeProp, TP::tvProprietes);
  // Missing, or through a value that is no tree: null, as ProprieteExiste answers false.
  for (const char16_t* chemin : {u"Z", u"A.Z", u"A.B.C", u"X.Y"}) {
    EXPECT_EQ(p.ValeurEn(chemin), nullptr) << ToUtf8(chemin);
    EXPECT_FALSE(p.ProprieteExiste(chemin)) << ToUtf8(chemin);
  }
}

TEST(Proprietes, EnumerationIsDepthFirstInNameOrderSkippingTrees) {
  TProprietes p;
  p.Ajouter(u"X", 1);
  p.Ajouter(u"A.B", true);
  p.Ajouter(u"A.E", TP::TypeValeurProp(new TProprietes()));
  EXPECT_EQ(Chemins(p), (std::vector<String>{u"A.B", u"X"}));

  p.Ajouter(u"A.E.F.G", 3);
  p.Ajouter(u"m", 4);
  p.Ajouter(u"Z.Y", 5);
  EXPECT_EQ(Chemins(p), (std::vector<String>{u"A.B", u"A.E.F.G", u"m", u"X", u"Z.Y"}));

  auto e = p.GetEnumerator();
  ASSERT_TRUE(e->MoveNext());
  EXPECT_TRUE(e->GetCurrent().ValeurProp.AsBoolean());

  TProprietes vide;
  vide.Ajouter(u"E", TP::TypeValeurProp(new TProprietes()));
  EXPECT_TRUE(Chemins(vide).empty());
}

TEST(Proprietes, LierReadsWritesAndLeavesMissingAlone) {
  TProprietes p;
  int32_t i = -3;
  uint32_t c = 4000000000u;
  int64_t l = -(int64_t(1) << 40);
  double d = 2.5;
  TDateTime t(45000.25);
  String s = u"été";
  bool b = true;
  uint8_t e = 3;
  uint8_t set[4] = {1, 2, 3, 4};
  p.Lier(u"S.i", i, TP::sEcrire);
  p.Lier(u"S.c", c, TP::sEcrire);
  p.Lier(u"S.l", l, TP::sEcrire);
  p.Lier(u"S.d", d, TP::sEcrire);
  p.Lier(u"S.t", t, TP::sEcrire);
  p.Lier(u"S.s", s, TP::sEcrire);
  p.Lier(u"S.b", b, TP::sEcrire);
  p.LierEnum(u"S.e", e, TP::sEcrire);
  p.LierSet(u"S.set", set, 4, TP::sEcrire);
  EXPECT_THROW(p.Lier(u"S.i", i, TP::sEcrire), EListError);

  int32_t i2 = 0;
  uint32_t c2 = 0;
  int64_t l2 = 0;
  double d2 = 0;
  TDateTime t2;
  String s2;
  bool b2 = false;
  uint8_t e2 = 0;
  uint8_t set2[4] = {};
  p.Lier(u"S.i", i2, TP::sLire);
  p.Lier(u"S.c", c2, TP::sLire);
  p.Lier(u"S.l", l2, TP::sLire);
  p.Lier(u"S.d", d2, TP::sLire);
  p.Lier(u"S.t", t2, TP::sLire);
  p.Lier(u"S.s", s2, TP::sLire);
  p.Lier(u"S.b", b2, TP::sLire);
  p.LierEnum(u"S.e", e2, TP::sLire);
  p.LierSet(u"S.set", set2, 4, TP::sLire);
  EXPECT_EQ(i2, i);
  EXPECT_EQ(c2, c);
  EXPECT_EQ(l2, l);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(t2.Value, t.Value);
  EXPECT_EQ(s2, s);
  EXPECT_EQ(b2, b);
  EXPECT_EQ(e2, e);
  EXPECT_EQ(std::memcmp(set, set2, 4), 0);
  EXPECT_EQ(p.GetAvecException(u"S.s").VString, "\xC3\xA9t\xC3\xA9");  // held as UTF-8

  int32_t inchange = 42;
  p.Lier(u"S.absent", inchange, TP::sLire);
  EXPECT_EQ(inchange, 42);
  EXPECT_THROW(p.Lier(u"S.s", inchange, TP::sLire), EExceptionProprieteTypeMismatch);
}

TEST(Proprietes, SetAndEnumReadsCheckTheKind) {
  // Reading set bytes or an enumeration byte out of a value of another kind
  // would hand out unrelated memory: both are refused.
  TProprietes p;
  p.Ajouter(u"texte", u"abc");
  p.Ajouter(u"entier", 300);
  uint8_t set[8];
  std::memset(set, 0xAA, sizeof set);
  EXPECT_THROW(p.GetSet(u"texte", set, 8), EExceptionProprieteTypeMismatch);
  EXPECT_EQ(set[0], 0xAA);
  EXPECT_FALSE(p.GetSet(u"absent", set, 8));
  uint8_t e = 9;
  EXPECT_THROW(p.LierEnum(u"texte", e, TP::sLire), EExceptionProprieteTypeMismatch);
  EXPECT_EQ(e, 9);
  p.LierEnum(u"entier", e, TP::sLire);
  EXPECT_EQ(e, 300 & 0xFF);

  // Oversized set lengths are clamped to the 32 bytes a set holds.
  uint8_t grand[40];
  std::memset(grand, 0xFF, sizeof grand);
  p.AjouterSet(u"set", grand, 40);
  uint8_t lu[40] = {};
  EXPECT_TRUE(p.GetSet(u"set", lu, 40));
  EXPECT_EQ(lu[31], 0xFF);
  EXPECT_EQ(lu[32], 0);
}

TEST(Proprietes, ValueEqualityLeavesOperandsAlone) {
  using V = TP::TypeValeurProp;
  EXPECT_TRUE(V(1) == V(1));
  EXPECT_FALSE(V(1) == V(1u));
  EXPECT_TRUE(V(1.0) == V(1.0 + 1e-13));
  EXPECT_FALSE(V(1.0) == V(1.0 + 1e-9));
  EXPECT_TRUE(V(1e6) == V(1e6 + 1e-7));
  EXPECT_FALSE(V(TDateTime(1.0)) == V(TDateTime(1.0 + 1e-13)));
  EXPECT_FALSE(V(u"abc") == V(u"ABC"));
  EXPECT_TRUE(V(int64_t(5)) == V(int64_t(5)));

  // A blob that carries its own buffer, compared with an Integer and with
  // another blob, still holds its bytes afterwards.
  auto blobs = TP::TValeurProp::CreateBlob("abc", 3);
  V propre = blobs->Valeur();
  propre.SeraFinalise = false;
  propre.VBuffer = new uint8_t[3]{'a', 'b', 'c'};
  EXPECT_FALSE(V(1) == propre);
  EXPECT_TRUE(propre == blobs->Valeur());
  ASSERT_NE(propre.VBuffer, nullptr);
  EXPECT_EQ(propre.VBuffer[2], 'c');
  propre.Finaliser();
  EXPECT_EQ(propre.VBuffer, nullptr);

  // Trees compare by identity.
  TProprietes p;
  p.Ajouter(u"A.X", 1);
  p.Ajouter(u"B.X", 1);
  EXPECT_FALSE(p.GetAvecException(u"A") == p.GetAvecException(u"B"));
  EXPECT_TRUE(p.GetAvecException(u"A") == p.GetAvecException(u"a"));
}

TEST(Proprietes, StoringAViewCopiesWhatItRefersTo) {
  TProprietes p;
  p.Ajouter(u"A.X", 1);
  p.SetValeur(u"blob", TP::TValeurProp::CreateBlob("xyz", 3), false);
  // A view of a nested tree and of a blob, stored elsewhere: private copies.
  TProprietes autre;
  autre.Ajouter(u"copie", p.GetAvecException(u"A"));
  autre.Ajouter(u"blob", p.GetAvecException(u"blob"));
  p.Vider();
  EXPECT_EQ(autre.Get(u"copie.X", 0), 1);
  TP::TypeValeurProp b = autre.GetAvecException(u"blob");
  ASSERT_EQ(b.VTaille, 3);
  EXPECT_EQ(std::memcmp(b.VBuffer, "xyz", 3), 0);

  // Replacing a tree by a view of its own child.
  autre.Affecter(u"copie", autre.GetAvecException(u"copie"));
  EXPECT_EQ(autre.Get(u"copie.X", 0), 1);
}

}  // namespace
