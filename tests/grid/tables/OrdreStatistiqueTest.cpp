// The order-statistic structure of display orders against a plain vector:
// random insertions at any place, removals, moves (out, then in elsewhere),
// counted flags switched, rebuilds and reorders; after every step the
// positions of all articles, the article at every position, among all and
// among those that count, and the binary search agree with the vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "grid/tables/OrdreStatistique.h"

namespace {

struct TModeleOrdre {
  std::vector<uint32_t> numeros;
  std::vector<bool> comptes;  // by number
};

void VerifierOrdre(const TOrdreStatistique& o, const TModeleOrdre& m, uint32_t decalage, uint32_t plus,
                   const std::string& ou) {
  ASSERT_TRUE(o.Coherent()) << ou;
  ASSERT_EQ(o.Nombre(), static_cast<int32_t>(m.numeros.size())) << ou;
  ASSERT_EQ(o.Numeros(), m.numeros) << ou;
  std::vector<uint32_t> comptes;
  for (uint32_t n : m.numeros)
    if (m.comptes[n]) comptes.push_back(n);
  ASSERT_EQ(o.NombreComptes(), static_cast<int32_t>(comptes.size())) << ou;
  for (size_t i = 0; i < m.numeros.size(); ++i) {
    ASSERT_EQ(o.NumeroDeRang(static_cast<int32_t>(i) + 1), m.numeros[i]) << ou;
    ASSERT_EQ(o.Rang(m.numeros[i]), static_cast<int32_t>(i) + 1) << ou;
  }
  for (size_t i = 0; i < comptes.size(); ++i) {
    ASSERT_EQ(o.NumeroDeRangCompte(static_cast<int32_t>(i) + 1), comptes[i]) << ou;
    ASSERT_EQ(o.RangCompte(comptes[i]), static_cast<int32_t>(i) + 1) << ou;
  }
  // Outside the order: nothing.
  for (int32_t r : {-1, 0, o.Nombre() + 1}) ASSERT_EQ(o.NumeroDeRang(r), 0u) << ou;
  for (int32_t r : {0, o.NombreComptes() + 1}) ASSERT_EQ(o.NumeroDeRangCompte(r), 0u) << ou;
  std::vector<bool> presents(plus + 3, false);
  for (uint32_t n : m.numeros) presents[n] = true;
  for (uint32_t n = decalage; n <= plus + 2; ++n) {
    const bool present = presents[n];
    ASSERT_EQ(o.Contient(n), present) << ou << ", article " << n;
    if (!present) {
      ASSERT_EQ(o.Rang(n), 0) << ou;
      ASSERT_EQ(o.RangCompte(n), 0) << ou;
    } else if (!m.comptes[n]) {
      ASSERT_EQ(o.RangCompte(n), 0) << ou;
    }
  }
}

void OrdreAuHasard(uint32_t graine, uint32_t decalage, int taille, int etapes) {
  std::mt19937 alea(graine);
  TOrdreStatistique o(decalage);
  TModeleOrdre m;
  const uint32_t plus = decalage + static_cast<uint32_t>(taille) * 2;
  m.comptes.assign(plus + 3, false);
  std::vector<uint32_t> libres;
  for (uint32_t n = decalage + 1; n <= plus; ++n) libres.push_back(n);
  std::shuffle(libres.begin(), libres.end(), alea);
  auto prendre = [&] {
    const uint32_t n = libres.back();
    libres.pop_back();
    return n;
  };
  // A start of `taille` articles in any order.
  std::vector<uint32_t> depart;
  for (int i = 0; i < taille; ++i) depart.push_back(prendre());
  for (uint32_t n : depart) m.comptes[n] = alea() % 3 != 0;
  o.Construire(depart, [&](uint32_t n) { return m.comptes[n]; });
  m.numeros = depart;
  VerifierOrdre(o, m, decalage, plus, "départ");
  for (int etape = 0; etape < etapes; ++etape) {
    const std::string ou = "graine " + std::to_string(graine) + ", étape " + std::to_string(etape);
    const int choix = static_cast<int>(alea() % 100);
    const int nombre = 1 + static_cast<int>(alea() % 40);  // sometimes enough to split a block
    for (int k = 0; k < nombre; ++k) {
      if (choix < 35 && !libres.empty()) {
        const uint32_t n = prendre();
        const size_t p = alea() % (m.numeros.size() + 1);
        const bool compte = alea() % 2 == 0;
        o.Inserer(static_cast<int32_t>(p) + 1, n, compte);
        m.numeros.insert(m.numeros.begin() + static_cast<ptrdiff_t>(p), n);
        m.comptes[n] = compte;
      } else if (choix < 60 && !m.numeros.empty()) {
        const size_t p = alea() % m.numeros.size();
        const uint32_t n = m.numeros[p];
        ASSERT_TRUE(o.Retirer(n)) << ou;
        ASSERT_FALSE(o.Retirer(n)) << ou;
        m.numeros.erase(m.numeros.begin() + static_cast<ptrdiff_t>(p));
        m.comptes[n] = false;
        libres.push_back(n);
      } else if (choix < 80 && !m.numeros.empty()) {
        // A move: out, then back at another place, keeping its flag.
        const size_t p = alea() % m.numeros.size();
        const uint32_t n = m.numeros[p];
        const bool compte = o.Compte(n);
        o.Retirer(n);
        m.numeros.erase(m.numeros.begin() + static_cast<ptrdiff_t>(p));
        const size_t q = alea() % (m.numeros.size() + 1);
        o.Inserer(static_cast<int32_t>(q) + 1, n, compte);
        m.numeros.insert(m.numeros.begin() + static_cast<ptrdiff_t>(q), n);
      } else if (choix < 95 && !m.numeros.empty()) {
        const uint32_t n = m.numeros[alea() % m.numeros.size()];
        const bool compte = alea() % 2 == 0;
        ASSERT_EQ(o.SetCompte(n, compte), compte != m.comptes[n]) << ou;
        m.comptes[n] = compte;
      }
    }
    if (choix >= 95 && choix < 98) {
      std::shuffle(m.numeros.begin(), m.numeros.end(), alea);
      o.Reordonner(m.numeros);  // the flags stay
    } else if (choix >= 98) {
      // Emptied, or nearly: the blocks go and come back.
      while (m.numeros.size() > static_cast<size_t>(choix - 98)) {
        libres.push_back(m.numeros.back());
        m.comptes[m.numeros.back()] = false;
        o.Retirer(m.numeros.back());
        m.numeros.pop_back();
      }
    }
    VerifierOrdre(o, m, decalage, plus, ou);
  }
  // Sorted by a key with many ties, then each new article placed by binary search.
  auto cle = [](uint32_t n) { return (n * 7919u) % 13u; };
  auto avant = [&](uint32_t a, uint32_t b) { return cle(a) < cle(b) || (cle(a) == cle(b) && a < b); };
  std::sort(m.numeros.begin(), m.numeros.end(), avant);
  o.Reordonner(m.numeros);
  for (int i = 0; i < 300 && !libres.empty(); ++i) {
    const uint32_t n = prendre();
    const int32_t p = o.PremierNonAvant([&](uint32_t autre) { return avant(autre, n); });
    const auto it = std::lower_bound(m.numeros.begin(), m.numeros.end(), n, avant);
    ASSERT_EQ(p, static_cast<int32_t>(it - m.numeros.begin()) + 1) << "recherche " << i;
    o.Inserer(p, n, true);
    m.numeros.insert(it, n);
    m.comptes[n] = true;
  }
  VerifierOrdre(o, m, decalage, plus, "recherche");
  o.Vider();
  EXPECT_EQ(o.Nombre(), 0);
  EXPECT_EQ(o.NumeroDeRang(1), 0u);
  EXPECT_TRUE(o.Coherent());
}

TEST(OrdreStatistique, CommeUnVecteurTrieSurDesSuitesAuHasard) {
  // Tables small and large (blocks split and emptied), numbers from 1 and
  // above an offset.
  OrdreAuHasard(1, 0, 30, 300);
  OrdreAuHasard(2, 1000, 3000, 120);
  OrdreAuHasard(3, 0, 4, 200);
}

}  // namespace
