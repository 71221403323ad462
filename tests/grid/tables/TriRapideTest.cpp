// The fast whole sorts of the flat display order give the order of the plain
// comparer, ties by number: keys declared as integer fields (packed into one
// value or compared as two), and a typed table's comparer of rows read from
// copies of the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "grid/tables/XiTableAffListe.h"

namespace {

struct TypeLigneTriRapide {
  NV_FIELDS(TypeLigneTriRapide, (Rang, int32_t), (Signe, int32_t), (NonSigne, uint32_t), (Court, int16_t),
            (Octet, uint8_t), (Grand, int64_t), (Drapeau, bool))
};

// The rows' own comparer: Signe, then NonSigne descending.
class TTableTriRapide : public TXiTableAffListe<TypeLigneTriRapide> {
  NV_CLASSE(TTableTriRapide, TXiTableAffListe<TypeLigneTriRapide>);

 public:
  int32_t ComparerLignes(const TypeLigneTriRapide& a, const TypeLigneTriRapide& b) override {
    if (a.Signe != b.Signe) return a.Signe < b.Signe ? -1 : 1;
    return a.NonSigne > b.NonSigne ? -1 : a.NonSigne < b.NonSigne ? 1 : 0;
  }
};

// Values drawn near the ends of each type and around zero, many equal.
TypeLigneTriRapide LigneTriRapideAuHasard(std::mt19937& alea) {
  auto choisir = [&](auto... valeurs) {
    using V = std::common_type_t<decltype(valeurs)...>;
    const V tab[] = {static_cast<V>(valeurs)...};
    return tab[alea() % sizeof...(valeurs)];
  };
  TypeLigneTriRapide l{};
  l.Signe = choisir(std::numeric_limits<int32_t>::min(), -1, 0, 1, 7, std::numeric_limits<int32_t>::max());
  l.NonSigne = choisir(0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu);
  l.Court = static_cast<int16_t>(choisir(-32768, -1, 0, 5, 32767));
  l.Octet = static_cast<uint8_t>(choisir(0, 1, 128, 255));
  l.Grand = choisir(std::numeric_limits<int64_t>::min(), int64_t{-1} << 40, int64_t{0}, int64_t{1} << 40,
                    std::numeric_limits<int64_t>::max());
  l.Drapeau = alea() % 2 == 0;
  return l;
}

// The whole order against a stable sort by `comparer` on the articles, ties by number.
template <class F>
void VerifierOrdreTriRapide(TTableTriRapide* t, F comparer, const std::string& ou) {
  std::vector<uint32_t> attendu = t->GetNumeros();
  std::stable_sort(attendu.begin(), attendu.end(), [&](uint32_t a, uint32_t b) {
    const int32_t c = comparer(t->GetArticle(a, 1), t->GetArticle(b, 1));
    return c != 0 ? c < 0 : a < b;
  });
  for (size_t i = 0; i < attendu.size(); ++i)
    ASSERT_EQ(t->NumeroALaLigne(static_cast<int32_t>(i) + 1), attendu[i]) << ou << ", ligne " << i + 1;
}

// Runs a table through a whole sort, changes, whole sorts again from the
// order last computed, additions and deletions.
template <class F>
void ParcourirTableTriRapide(TTableTriRapide* t, uint32_t graine, F comparer, const std::string& nom) {
  std::mt19937 alea(graine);
  for (int i = 0; i < 500; ++i) t->AjouterLigne(LigneTriRapideAuHasard(alea));
  t->ActualiserAffichage(false);
  VerifierOrdreTriRapide(t, comparer, nom + ", tri complet");
  for (int etape = 0; etape < 24; ++etape) {
    const std::vector<uint32_t> vivants = t->GetNumeros();
    const int nombre = etape % 4 == 0 ? 40 : 1 + static_cast<int>(alea() % 5);
    for (int i = 0; i < nombre; ++i) t->ModifierLigne(vivants[alea() % vivants.size()], LigneTriRapideAuHasard(alea));
    if (etape % 3 == 0) t->AjouterLigne(LigneTriRapideAuHasard(alea));
    if (etape % 5 == 4) {
      const uint32_t n = vivants[alea() % vivants.size()];
      t->SupprimerNumeros(std::span<const uint32_t>(&n, 1));
    }
    if (etape % 2 == 1) t->ComparaisonChangee();  // a whole sort, from the order last computed
    t->ActualiserAffichage(false);
    VerifierOrdreTriRapide(t, comparer, nom + ", étape " + std::to_string(etape));
  }
}

// Integer keys of every size and sign, in both directions, one or two of
// them: packed into one value (fields of at most four bytes) or compared as
// two (a 64-bit field).
TEST(TriRapide, ClesEntieresCommeLeComparateurDesChamps) {
  const std::vector<std::vector<String>> jeux = {
      {u"Signe"},          {u"!Signe"},         {u"Signe", u"NonSigne"}, {u"!NonSigne", u"Signe"},
      {u"Court", u"!Octet"}, {u"!Drapeau", u"!Court"}, {u"Octet", u"Drapeau"}, {u"Grand"},
      {u"!Grand", u"Signe"}, {u"NonSigne", u"!Grand"}, {u"Signe", u"NonSigne", u"Court"}};
  uint32_t graine = 100;
  for (const std::vector<String>& cles : jeux) {
    auto* t = NewObject<TTableTriRapide>();
    t->DefinirChampsAffichage(u"", u"", u"", u"Rang", u"");
    t->DefinirClesTri(std::span<const String>(cles));
    const TComparateurChamps comparateur = TComparateurChamps::CreerDepuisChamps(cles, t->GetInfosChamps());
    ParcourirTableTriRapide(
        t, ++graine, [&](const void* a, const void* b) { return comparateur.ComparerArticles(a, b); },
        ToUtf8(comparateur.ToString()));
    t->Free();
  }
}

// The rows' comparer, read from copies of the records, and the keys declared
// then taken back: the order of the comparer on the articles in place.
TEST(TriRapide, ComparateurDesLignesSurDesCopies) {
  auto* t = NewObject<TTableTriRapide>();
  t->DefinirChampsAffichage(u"", u"", u"", u"Rang", u"");
  auto comparer = [t](const void* a, const void* b) {
    return t->ComparerLignes(*static_cast<const TypeLigneTriRapide*>(a), *static_cast<const TypeLigneTriRapide*>(b));
  };
  ParcourirTableTriRapide(t, 7, comparer, "ComparerLignes");
  t->DefinirClesTri({u"!Octet"});
  t->ActualiserAffichage(false);
  t->DefinirClesTri(std::span<const String>());
  t->ActualiserAffichage(false);
  VerifierOrdreTriRapide(t, comparer, "clés reprises");
  t->Free();
}

// Tables whose own class overrides the comparer of the class above it: the
// whole sort of a table made by NewObject follows the own class's comparer,
// called directly when the class offers it, through the table otherwise (a
// private override), as the comparer called on the table does.
class TTableTriRapideInverse : public TTableTriRapide {
  NV_CLASSE(TTableTriRapideInverse, TTableTriRapide);

 public:
  int32_t ComparerLignes(const TypeLigneTriRapide& a, const TypeLigneTriRapide& b) override {
    return -TTableTriRapide::ComparerLignes(a, b);
  }
};

class TTableTriRapidePrivee : public TTableTriRapide {
  NV_CLASSE(TTableTriRapidePrivee, TTableTriRapide);

 private:
  int32_t ComparerLignes(const TypeLigneTriRapide& a, const TypeLigneTriRapide& b) override {
    return a.Court < b.Court ? -1 : a.Court > b.Court ? 1 : 0;
  }
};

TEST(TriRapide, LeComparateurDeLaClasseDeLaTable) {
  struct Cas {
    const char* nom;
    TTableTriRapide* (*creer)();
  };
  const Cas cas[] = {
      {"classe dérivée", [] { return static_cast<TTableTriRapide*>(NewObject<TTableTriRapideInverse>()); }},
      {"substitution privée", [] { return static_cast<TTableTriRapide*>(NewObject<TTableTriRapidePrivee>()); }},
  };
  uint32_t graine = 300;
  for (const Cas& c : cas) {
    TTableTriRapide* t = c.creer();
    t->DefinirChampsAffichage(u"", u"", u"", u"Rang", u"");
    auto comparer = [t](const void* a, const void* b) {
      return t->ComparerLignes(*static_cast<const TypeLigneTriRapide*>(a), *static_cast<const TypeLigneTriRapide*>(b));
    };
    ParcourirTableTriRapide(t, ++graine, comparer, c.nom);
    t->Free();
  }
}

// A table's comparer that is no order at all (answers drawn at random, or
// always "before"): the whole sort on copies still ends, every article in the
// order exactly once, whatever the order it gives. Enough rows for the
// quicksort's partitions and its heap-sort fallback.
class TTableTriRapideDesordre : public TTableTriRapide {
  NV_CLASSE(TTableTriRapideDesordre, TTableTriRapide);

 public:
  int Mode = 0;
  std::mt19937 Alea{5};
  int32_t ComparerLignes(const TypeLigneTriRapide&, const TypeLigneTriRapide&) override {
    if (Mode == 0) return static_cast<int32_t>(Alea() % 3) - 1;
    return Mode;
  }
};

TEST(TriRapide, UnComparateurQuiNEstPasUnOrdre) {
  for (const int mode : {0, -1, 1}) {
    auto* t = NewObject<TTableTriRapideDesordre>();
    t->Mode = mode;
    t->DefinirChampsAffichage(u"", u"", u"", u"Rang", u"");
    std::mt19937 alea(11);
    for (int i = 0; i < 20000; ++i) t->AjouterLigne(LigneTriRapideAuHasard(alea));
    t->ComparaisonChangee();
    t->ActualiserAffichage(false);
    std::vector<uint32_t> lignes;
    for (int32_t r = 1; r <= t->NombreLignes(); ++r) lignes.push_back(t->NumeroALaLigne(r));
    std::vector<uint32_t> attendu = t->GetNumeros();
    std::sort(lignes.begin(), lignes.end());
    std::sort(attendu.begin(), attendu.end());
    EXPECT_EQ(lignes, attendu) << "mode " << mode;
    t->Free();
  }
}

}  // namespace
