// Display tables of 100 000 and 1 000 000 articles sorted on two keys
// (NV_TABLES_ARTICLES: one size only), each case twice: the table's own
// comparer of rows (`ComparerLignes`) and the keys declared as fields
// (`DefinirClesTri`, compared as plain copies):
// - the sort of the whole display table against std::stable_sort of the same
//   keys, read from the same records (goal: ratio <= 1,5);
// - the sort again after one article changed (goal: <= 1 ms);
// - a whole bind-sort-scroll cycle (display fields and index, binding of the
//   contract, sort, one screen of 40 rows read at the middle) against SQLite
//   in memory: index on the same two keys, ORDER BY ... LIMIT one screen
//   (goal: ratio <= 1).
// Each measure is taken several times, ours and the anchor's alternately,
// the median kept; only the operation is timed, never the filling.
// The whole sort gives both sides the same memory conditions. Run one after
// the other, the second side would reuse the pages the first had just
// released (its buffers' page faults already paid) and find the records
// the first had just read in the cache: whichever ran second gained, and
// the ratio measured that luck, not the sort. So, every round, the heap's
// free memory is given back to the system (malloc_trim) before each side's
// timed part, so each allocates and faults in its own buffers as it would
// in a fresh heap, and the order of the sides turns every round (an even
// number of rounds, each side first in half of them), each figure the
// median over both orders; the per-order medians are printed beside, to
// show what remains of the order. A fresh process per side was set aside:
// it would time the filling's page faults apart from the sort's and make
// the anchor's buffers' memory differ from ours by the process's history.
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/RapportRatios.h"
#include "grid/tables/XiTableAffListe.h"

namespace {

// NV_TABLES_ARTICLES gives one size (a profile on a smaller table).
std::vector<int32_t> Tailles() {
  const char* v = std::getenv("NV_TABLES_ARTICLES");
  const int32_t n = v ? std::atoi(v) : 0;
  if (n >= 1000) return {n};
  return {100000, 1000000};
}
int32_t kArticles = 0;
constexpr int32_t kEcran = 40;

struct TypeLigneBenchAff {
  NV_FIELDS(TypeLigneBenchAff, (Rang, int32_t), (Cle1, int32_t), (Cle2, int32_t))
};

class TTableBenchAff : public TXiTableAffListe<TypeLigneBenchAff> {
  NV_CLASSE(TTableBenchAff, TXiTableAffListe<TypeLigneBenchAff>);

 public:
  int32_t ComparerLignes(const TypeLigneBenchAff& a, const TypeLigneBenchAff& b) override {
    if (a.Cle1 != b.Cle1) return a.Cle1 < b.Cle1 ? -1 : 1;
    return a.Cle2 < b.Cle2 ? -1 : a.Cle2 > b.Cle2 ? 1 : 0;
  }
};

struct TCles {
  int32_t Cle1, Cle2;
  uint32_t Numero;
};

std::vector<TCles> Donnees() {
  std::mt19937 alea(42);
  std::uniform_int_distribution<int32_t> c1(0, 999), c2(0, 1 << 30);
  std::vector<TCles> d(kArticles);
  for (int32_t i = 0; i < kArticles; ++i) d[i] = {c1(alea), c2(alea), static_cast<uint32_t>(i + 1)};
  return d;
}

TTableBenchAff* Remplir(const std::vector<TCles>& d) {
  TTableBenchAff* t = NewObject<TTableBenchAff>();
  for (const TCles& c : d) t->AjouterLigne(TypeLigneBenchAff{0, c.Cle1, c.Cle2});
  return t;
}

// The display fields, and with `cles` the two keys declared as fields.
void Afficher(TTableBenchAff* t, bool cles) {
  t->DefinirChampsAffichage(u"", u"", u"", u"Rang", u"");
  if (cles) t->DefinirClesTri({u"Cle1", u"Cle2"});
}

const char* Variante(bool cles) { return cles ? "clés déclarées" : "ComparerLignes"; }

class TGrilleBenchAff {
 public:
  int64_t changements = 0;
  void SurModification(std::span<const uint32_t> numeros, TypeGenreModificationXi) {
    changements += static_cast<int64_t>(numeros.size());
  }
  void SurDestruction(TCustomXi*) {}
};

using Horloge = std::chrono::steady_clock;
double Ms(Horloge::time_point debut) {
  return std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
}

// The case's text and label carry the size and the variant.
void Imprimer(const char* quoi, const char* libelle, bool cles, const char* ancre, std::vector<double> propre,
              std::vector<double> a, const char* objectif) {
  const double p = nvbench::Mediane(std::move(propre)), m = nvbench::Mediane(std::move(a));
  std::printf("%s, %d articles, %s : %.3f ms, %s %.3f ms, ratio %.2f (objectif %s)\n", quoi, kArticles,
              Variante(cles), p, ancre, m, p / m, objectif);
  char etiquette[256];
  std::snprintf(etiquette, sizeof etiquette, "%s, %d, %s", libelle, kArticles, Variante(cles));
  nvbench::ImprimerRatio(etiquette, p, m, "ms");
}

void Sqlite(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

sqlite3* BaseSqlite(const std::vector<TCles>& d) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
  Sqlite(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, cle1 INTEGER, cle2 INTEGER)");
  Sqlite(db, "BEGIN");
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t(id, cle1, cle2) VALUES(?, ?, ?)", -1, &s, nullptr);
  for (const TCles& c : d) {
    sqlite3_bind_int64(s, 1, c.Numero);
    sqlite3_bind_int(s, 2, c.Cle1);
    sqlite3_bind_int(s, 3, c.Cle2);
    if (sqlite3_step(s) != SQLITE_DONE) std::abort();
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  Sqlite(db, "COMMIT");
  return db;
}

int64_t Mesurer(bool cles) {
  const std::vector<TCles> donnees = Donnees();
  const int tours = nvbench::Blocs(3);
  int64_t controle = 0;

  // 1. The whole sort, sides in turned order, each from a trimmed heap.
  std::vector<double> propre, ancre;
  std::vector<double> parOrdre[2][2];  // [side: 0 ours, 1 anchor][0 first, 1 second]
  for (int tour = 0; tour < 2 * tours; ++tour) {
    TTableBenchAff* t = Remplir(donnees);
    Afficher(t, cles);
    auto notre = [&] {
      malloc_trim(0);
      const auto debut = Horloge::now();
      t->ActualiserAffichage(false);
      // The sort is over once the rows can be read.
      controle += t->NumeroALaLigne(1);
      return Ms(debut);
    };
    // The anchor reads the same two keys from the same records, then sorts.
    auto laSienne = [&] {
      malloc_trim(0);
      std::vector<TCles> cles;
      const auto debut = Horloge::now();
      cles.reserve(donnees.size());
      for (const TCles& c : donnees) {
        const auto* l = static_cast<const TypeLigneBenchAff*>(t->ContenuNumero(c.Numero));
        cles.push_back({l->Cle1, l->Cle2, c.Numero});
      }
      std::stable_sort(cles.begin(), cles.end(), [](const TCles& a, const TCles& b) {
        return a.Cle1 != b.Cle1 ? a.Cle1 < b.Cle1 : a.Cle2 < b.Cle2;
      });
      const double ms = Ms(debut);
      controle += cles.front().Numero;
      return ms;
    };
    const bool notreDAbord = tour % 2 == 0;
    double p = 0, a = 0;
    if (notreDAbord) {
      p = notre();
      a = laSienne();
    } else {
      a = laSienne();
      p = notre();
    }
    propre.push_back(p);
    ancre.push_back(a);
    parOrdre[0][notreDAbord ? 0 : 1].push_back(p);
    parOrdre[1][notreDAbord ? 1 : 0].push_back(a);
    t->Free();
  }
  std::printf("  (par ordre, %d articles, %s : nôtre %.3f ms en premier, %.3f ms en second ; "
              "std::stable_sort %.3f ms en premier, %.3f ms en second)\n",
              kArticles, Variante(cles), nvbench::Mediane(parOrdre[0][0]), nvbench::Mediane(parOrdre[0][1]),
              nvbench::Mediane(parOrdre[1][0]), nvbench::Mediane(parOrdre[1][1]));
  Imprimer("tri d'une table d'affichage sur deux clés", "tables d'affichage : tri", cles, "std::stable_sort", propre,
           ancre, "ratio <= 1,5");

  // 2. One article changes, the table sorts again. The order is kept in an
  // order-statistic structure: the article is taken out and put back by
  // binary search, whatever the distance, no other article written. Three
  // figures: a random new key (a third of the table on average), a move by
  // one row, a move from the first row to the last.
  {
    TTableBenchAff* t = Remplir(donnees);
    Afficher(t, cles);
    t->ActualiserAffichage(false);
    std::mt19937 alea(7);
    std::uniform_int_distribution<uint32_t> numero(1, kArticles);
    std::uniform_int_distribution<int32_t> c1(0, 999);
    std::uniform_int_distribution<int32_t> ligne(1, kArticles - 2);
    std::vector<double> auHasard, uneLigne, bout;
    int32_t fin = 0;
    for (int i = 0; i < 5 * tours; ++i) {
      {
        const uint32_t n = numero(alea);
        TypeLigneBenchAff l = *t->GetArticle(n, 1);
        l.Cle1 = c1(alea);
        auto debut = Horloge::now();
        t->ModifierLigne(n, l);
        t->ActualiserAffichage(false);
        controle += t->LigneDuNumero(n);  // over once the rows can be read
        auHasard.push_back(Ms(debut));
      }
      {
        // Just after the next row: keys are drawn from 2^30 values, the row
        // after that lies further on.
        const int32_t r = ligne(alea);
        const uint32_t n = t->NumeroALaLigne(r);
        const TypeLigneBenchAff* suivante = t->GetArticle(t->NumeroALaLigne(r + 1), 1);
        TypeLigneBenchAff l = *t->GetArticle(n, 1);
        l.Cle1 = suivante->Cle1;
        l.Cle2 = suivante->Cle2 + 1;
        auto debut = Horloge::now();
        t->ModifierLigne(n, l);
        t->ActualiserAffichage(false);
        if (t->LigneDuNumero(n) != r + 1) std::abort();
        uneLigne.push_back(Ms(debut));
      }
      {
        const uint32_t n = t->NumeroALaLigne(1);
        TypeLigneBenchAff l = *t->GetArticle(n, 1);
        l.Cle1 = 1000;
        l.Cle2 = ++fin;
        auto debut = Horloge::now();
        t->ModifierLigne(n, l);
        t->ActualiserAffichage(false);
        if (t->LigneDuNumero(n) != kArticles) std::abort();
        bout.push_back(Ms(debut));
      }
    }
    controle += t->NumeroALaLigne(kArticles / 2);
    t->Free();
    Imprimer("nouveau tri après le changement d'un article (clé au hasard)", "tables d'affichage : un changement",
             cles, "objectif 1 ms", auHasard, std::vector<double>{1.0}, "<= 1 ms");
    Imprimer("nouveau tri après le changement d'un article (d'une ligne)",
             "tables d'affichage : un changement d'une ligne", cles, "objectif 1 ms", uneLigne,
             std::vector<double>{1.0}, "<= 1 ms");
    Imprimer("nouveau tri après le changement d'un article (de la première à la dernière ligne)",
             "tables d'affichage : un changement d'un bout à l'autre", cles, "objectif 1 ms", bout,
             std::vector<double>{1.0}, "<= 1 ms");
  }

  // 3. Bind, sort, read one screen at the middle.
  propre.clear();
  ancre.clear();
  for (int tour = 0; tour < tours; ++tour) {
    TTableBenchAff* t = Remplir(donnees);
    TGrilleBenchAff grille;
    auto debut = Horloge::now();
    Afficher(t, cles);
    RefPtr<IInterfaceurListe> interfaceur = t->GetInterfaceur();
    LierInterfaceur(*interfaceur, {{&grille, &TGrilleBenchAff::SurModification},
                                   {&grille, &TGrilleBenchAff::SurDestruction},
                                   {},
                                   {}});
    t->ActualiserAffichage(false);
    for (int32_t r = kArticles / 2; r < kArticles / 2 + kEcran; ++r) {
      const TypeLigneBenchAff* l = t->GetArticle(NumeroALaLigneInterfaceur(interfaceur.get(), r), 1);
      controle += l->Cle1 + l->Cle2;
    }
    propre.push_back(Ms(debut));
    DelierInterfaceur(*interfaceur);
    interfaceur = nullptr;
    t->Free();

    sqlite3* db = BaseSqlite(donnees);
    debut = Horloge::now();
    Sqlite(db, "CREATE INDEX t_cles ON t(cle1, cle2)");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, cle1, cle2 FROM t ORDER BY cle1, cle2 LIMIT ? OFFSET ?", -1, &s, nullptr);
    sqlite3_bind_int(s, 1, kEcran);
    sqlite3_bind_int(s, 2, kArticles / 2 - 1);
    while (sqlite3_step(s) == SQLITE_ROW) controle += sqlite3_column_int(s, 1) + sqlite3_column_int(s, 2);
    sqlite3_finalize(s);
    ancre.push_back(Ms(debut));
    sqlite3_close(db);
  }
  Imprimer("liaison, tri et un écran d'une table d'affichage", "tables d'affichage : liaison, tri, écran", cles,
           "SQLite (index, ORDER BY + LIMIT)", propre, ancre, "ratio <= 1");
  return controle;
}

}  // namespace

int main() {
  nvbench::Placer();
  int64_t controle = 0;
  for (const int32_t taille : Tailles()) {
    kArticles = taille;
    for (const bool cles : {false, true}) controle += Mesurer(cles);
  }
  std::printf("(contrôle %lld)\n", static_cast<long long>(controle));
  return 0;
}
