// String comparison through ICU collators and through the platform's comparison.
#include "application/GestionIcu.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(GestionIcu, ForcesPrimaireEtSecondaire) {
  // Both engines must give the same answers to the same comparisons.
  for (bool icu : {true, false}) {
    SCOPED_TRACE(icu);
    auto gestion = New<TGestionIcu>(icu);
    EXPECT_EQ(gestion->IcuChargee(), icu);
    // Strength 0 ignores accents and case; strength 1, below, tells accents apart but still not
    // case. 0x040C is the LCID of fr-FR.
    auto primaire = gestion->ComparateurLocale(0, u"fr-FR");
    auto secondaire = gestion->ComparateurLcid(1, 0x040C);
    EXPECT_EQ(primaire->Comparer(u"e", u"É"), 0);
    EXPECT_NE(secondaire->Comparer(u"e", u"É"), 0);
    EXPECT_EQ(secondaire->Comparer(u"e", u"E"), 0);
    EXPECT_EQ(primaire->Comparer(u"côte", u"cote"), 0);
    EXPECT_EQ(primaire->Comparer(u"a", u"b"), -1);
    EXPECT_EQ(primaire->Comparer(u"", u"a"), -1);
    EXPECT_EQ(gestion->ComparateurLocale(15, u"")->Comparer(u"a", u"A"), -1);
  }
}

TEST(GestionIcu, EgauxPourIcuMaisDeLongueursDifferentes) {
  auto primaire = New<TGestionIcu>(true)->ComparateurLocale(0, u"fr-FR");
  const String avecEspaceNul = String(u"a") + u'\u200B';
  // The zero-width space has no weight for ICU, so the platform's comparison decides. It returns
  // 1, 2 or 3, and taking 2 away gives -1, 0 or 1.
  EXPECT_EQ(primaire->Comparer(u"a", avecEspaceNul), CompareStringExNatif(u"fr-FR", 3, u"a", avecEspaceNul) - 2);
  EXPECT_EQ(primaire->Comparer(u"a", avecEspaceNul), -1);
}

TEST(GestionIcu, LcidInconnu) {
  EXPECT_EQ(NomLocaleDepuisLcid(127), u"");
  EXPECT_THROW(New<TGestionIcu>(true)->ComparateurLcid(0, 0xFFFF), Exception);
}
