// The grid's shared types without a window: the default option sets, the
// extent arrays (growing, shrinking, their limits, moving one entry) and the
// transfer requests.
#include <gtest/gtest.h>

#include "grid/core/TypesListeNorvane.h"
#include "grid/core/TypesTransfertNorvane.h"
#include "tests/grid/ProprietaireEssai.h"

// Checks plain values, with no grid built. Option sets must convert to fixed bit masks and back.
// The extent arrays carry their own length: slot 0 holds the number of entries and the entries
// start at index 1, so each expected array begins with its count. An array with no entries is
// empty rather than a lone 0, and a refused resize must leave the array as it was.
TEST(TypesListe, OptionsParDefautValent100F) {
  EXPECT_EQ(ValeurOptions(kOptionsListeParDefaut), 0x100F);
  EXPECT_EQ(OptionsDeValeur(0x100F), kOptionsListeParDefaut);
  EXPECT_EQ(ValeurOstraOptions(TOstraOptions{AvecMultiSelec}), 1);
  // One bit per option, combined by OR: 0xA0 is 0x20 + 0x80, so reordering the enumeration would
  // break these values.
  EXPECT_EQ(ValeurOstraOptions(TOstraOptions{AvecSelectionFixedCol, SansSelection}), 0xA0);
}

TEST(TypesListe, EtenduesGrandissentSansToucherLesPremieres) {
  TEtendues a;
  FixerNombreEtendues(a, 3, 64);
  EXPECT_EQ(a, (TEtendues{3, 64, 64, 64}));
  a[1] = 10;
  a[2] = 20;
  FixerNombreEtendues(a, 5, 64);
  EXPECT_EQ(a, (TEtendues{5, 10, 20, 64, 64, 64}));
  // The fill value matters only when growing: going from 5 to 2 keeps 10 and 20, and 99 appears
  // nowhere.
  FixerNombreEtendues(a, 2, 99);
  EXPECT_EQ(a, (TEtendues{2, 10, 20}));
  FixerNombreEtendues(a, 0, 64);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(NombreEtendues(a), 0);
}

TEST(TypesListe, EtenduesHorsLimitesLeveLesTroisMessagesSansRienChanger) {
  struct Cas {
    int nombre;
    const char16_t* message;
  };
  for (const Cas& cas :
       {Cas{-1, u"Trop de lignes ou colonnes supprimées"}, Cas{134217726, u"Grille trop grande pour l'opération"},
        Cas{-1000, u"Trop de lignes ou colonnes supprimées"}}) {
    // Built afresh for each case, so a change made by one refused count cannot show up in the
    // next.
    TEtendues a{2, 7, 8};
    EXPECT_EQ(essai_grille::MessageErreurListe([&] { FixerNombreEtendues(a, cas.nombre, 64); }), String(cas.message))
        << cas.nombre;
    EXPECT_EQ(a, (TEtendues{2, 7, 8}));
  }
  TEtendues a{2, 7, 8};
  EXPECT_EQ(essai_grille::MessageErreurListe([&] { RedimensionnerEtendues(a, 3, 1, 0); }),
            u"Index de grille hors limites");
  EXPECT_EQ(essai_grille::MessageErreurListe([&] { RedimensionnerEtendues(a, -1, 1, 0); }),
            u"Index de grille hors limites");
  // Index 2, equal to the count, passes the index check that 3 fails; removing 3 of 2 entries is
  // what raises the error here.
  EXPECT_EQ(essai_grille::MessageErreurListe([&] { RedimensionnerEtendues(a, 2, -3, 0); }),
            u"Trop de lignes ou colonnes supprimées");
  EXPECT_EQ(a, (TEtendues{2, 7, 8}));
}

TEST(TypesListe, DeplacerEtendueDecaleLesAutres) {
  TEtendues a{3, 10, 20, 30};
  // The entry is taken out and reinserted: 10 goes to index 3 while 20 and 30 each move down one.
  DeplacerEtendue(a, 1, 3);
  EXPECT_EQ(a, (TEtendues{3, 20, 30, 10}));
  DeplacerEtendue(a, 3, 1);
  EXPECT_EQ(a, (TEtendues{3, 10, 20, 30}));
  DeplacerEtendue(a, 2, 2);
  EXPECT_EQ(a, (TEtendues{3, 10, 20, 30}));
  // Outside the array nothing moves (never a read beyond it).
  DeplacerEtendue(a, 0, 2);
  DeplacerEtendue(a, 1, 4);
  EXPECT_EQ(a, (TEtendues{3, 10, 20, 30}));
  TEtendues absent;
  DeplacerEtendue(absent, 1, 2);
  EXPECT_TRUE(absent.empty());
}

// Empty parts are dropped, and an address left with no part gives nullopt, not an empty list.
TEST(TypesListe, AdresseDeCollectionDecoupeeAuxPoints) {
  const struct {
    const char16_t* adresse;
    std::optional<std::vector<String>> parties;
  } cas[] = {
      {u"", std::nullopt},
      {u"...", std::nullopt},
      {u"Serveurs", std::vector<String>{u"Serveurs"}},
      {u"Serveurs.Lycee.Onglets", std::vector<String>{u"Serveurs", u"Lycee", u"Onglets"}},
      {u".Serveurs..Lycee.", std::vector<String>{u"Serveurs", u"Lycee"}},
  };
  for (const auto& c : cas)
    EXPECT_EQ(TFabriqueurAdresseCollection::SplitAdresse(c.adresse), c.parties) << ToUtf8(c.adresse);
}

TEST(TypesListe, GroupeSansColonnesEtRequetesDeTransfert) {
  TGroupeColonne groupe;
  groupe.Titre = u"Identité";
  EXPECT_EQ(groupe.NomsColonnes.Count(), 0);
  EXPECT_EQ(groupe.BtnAction, nullptr);
  EXPECT_TRUE(EstRequeteSelection(SelecVersOrig));
  EXPECT_TRUE(EstRequeteSelection(SelecVersDest));
  EXPECT_FALSE(EstRequeteSelection(ToutVersOrig));
  EXPECT_FALSE(EstRequeteSelection(ToutVersDest));
}
