// The in-memory article engine against SQLite in memory, on the same rows in
// the same run: a small record (a Cardinal ident, a name, an Integer) with a
// unique index on the name.
//
//   Insertion       N rows into an empty table (SQLite: one transaction,
//                   one prepared statement)
//   ParNumero       N reads by article number (SQLite: by rowid), random order
//   ParNom          N reads through the unique name index, random order
//   SuppressionAnnulee  every other row deleted in a transaction, then the
//                   transaction rolled back
//
// Only the operation itself is timed (not building or freeing the table).
// The run ends with a table: own time, SQLite's, and SQLite's / own (above 1:
// the engine is ahead).
//
//   build/bench/bench_BaseArticlesBench
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/indexes/Xi.h"

// Runs four operations on the engine's table and on an SQLite table filled from the same generated
// rows. The rows are cached by size, so both sides and repeated runs work on identical names,
// values and reading order. Each benchmark reports its own measured time, and the final reporter
// pairs the two sides by benchmark name and size. The function names, the registered sizes and the
// lists in the reporter therefore have to change together.
struct TypeArticleBanc {
  NV_FIELDS(TypeArticleBanc, (Ident, uint32_t), (Nom, String), (Valeur, int32_t))
};

namespace {

using Horloge = std::chrono::steady_clock;
using TTableBanc = TXi<TypeArticleBanc>;

int32_t ParNomBanc(const TypeArticleBanc& a, const TypeArticleBanc& b) { return a.Nom.compare(b.Nom); }
// Depends on the name alone, as the comparison does, so names that compare equal get the same
// value.
uint64_t AbregerNomBanc(const TypeArticleBanc& a) { return AbregerTexte(a.Nom); }

// The rows of a size: names as logins and file names are, varying from their
// first letters (six random letters, then a number that makes them unique),
// in no order; their UTF-8 forms for SQLite; and a random reading order.
struct Lignes {
  std::vector<TypeArticleBanc> articles;
  std::vector<std::string> nomsUtf8;
  std::vector<uint32_t> ordreLecture;  // 1-based numbers
};

// The references handed out stay valid as other sizes are added, because a std::map does not move
// its elements. Seeding with n gives a size the same rows whichever benchmark asks first.
const Lignes& LignesDe(size_t n) {
  static std::map<size_t, Lignes> cache;
  if (auto it = cache.find(n); it != cache.end()) return it->second;
  Lignes l;
  std::mt19937 alea(static_cast<uint32_t>(n));
  // A shuffled run of 0 to n-1: each number is used once as a suffix, so names stay unique even
  // when their six letters coincide.
  std::vector<uint32_t> cles(n);
  std::iota(cles.begin(), cles.end(), 0u);
  std::shuffle(cles.begin(), cles.end(), alea);
  l.articles.resize(n);
  l.nomsUtf8.resize(n);
  std::uniform_int_distribution<int> lettre(0, 25);
  for (size_t i = 0; i < n; ++i) {
    // The longest name needs 18 bytes: six letters, the dot, up to ten digits and the terminator.
    char tampon[32];
    int k = 0;
    for (; k < 6; ++k) tampon[k] = static_cast<char>('a' + lettre(alea));
    std::snprintf(tampon + k, sizeof tampon - static_cast<size_t>(k), ".%u", cles[i]);
    l.nomsUtf8[i] = tampon;
    l.articles[i].Nom = FromUtf8(tampon);
    // The row at index i holds i, so the row numbered 7 holds 6. Ident is not set here.
    l.articles[i].Valeur = static_cast<int32_t>(i);
  }
  l.ordreLecture.resize(n);
  std::iota(l.ordreLecture.begin(), l.ordreLecture.end(), 1u);
  // A permutation, so a pass reads every row exactly once.
  std::shuffle(l.ordreLecture.begin(), l.ordreLecture.end(), alea);
  return cache.emplace(n, std::move(l)).first->second;
}

double Secondes(Horloge::time_point debut) { return std::chrono::duration<double>(Horloge::now() - debut).count(); }

// ---------------------------------------------------------------------------
// The engine

TTableBanc* TableRemplie(const Lignes& l, TIndexComparaison<TypeArticleBanc>*& index) {
  // The caller owns the table and releases it with Free().
  auto* t = NewObject<TTableBanc>();
  // Created while the table is empty, so the index is maintained row by row, as SQLite's UNIQUE
  // constraint is.
  index = t->CreerIndex(&ParNomBanc, true, &AbregerNomBanc);
  for (const TypeArticleBanc& a : l.articles)
    if (t->Ajouter(a) == 0) std::abort();
  return t;
}

void BM_Propre_Insertion(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Each iteration needs a new table: the same names again would clash in the unique index.
    auto* t = NewObject<TTableBanc>();
    t->CreerIndex(&ParNomBanc, true, &AbregerNomBanc);
    const auto debut = Horloge::now();
    for (const TypeArticleBanc& a : l.articles) benchmark::DoNotOptimize(t->Ajouter(a));
    // Read before Free(), which keeps the release out of the measure.
    state.SetIterationTime(Secondes(debut));
    t->Free();
  }
}

void BM_Propre_ParNumero(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  TIndexComparaison<TypeArticleBanc>* index;
  TTableBanc* t = TableRemplie(l, index);
  for (auto _ : state) {
    const auto debut = Horloge::now();
    int64_t somme = 0;
    for (uint32_t n : l.ordreLecture) {
      // Relies on a fresh table numbering its rows 1 to n, since the pointer is used without a
      // test.
      const TypeArticleBanc* a = t->ArticleSiExiste(n);
      // Uses the value and the name's length so that the row is really read. The names are ASCII,
      // so the length equals the byte count that the SQLite side adds.
      somme += a->Valeur + static_cast<int64_t>(a->Nom.size());
    }
    benchmark::DoNotOptimize(somme);
    state.SetIterationTime(Secondes(debut));
  }
  t->Free();
}

void BM_Propre_ParNom(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  TIndexComparaison<TypeArticleBanc>* index;
  TTableBanc* t = TableRemplie(l, index);
  for (auto _ : state) {
    const auto debut = Horloge::now();
    int64_t somme = 0;
    for (uint32_t n : l.ordreLecture) {
      // Reading numbers start at 1 and the vector at 0, hence n - 1. The whole article serves as
      // the probe, but the comparison looks only at its name.
      const uint32_t trouve = index->Chercher(l.articles[n - 1]);
      // The index yields a number, and a second access fetches the row: for row 7 the sum grows by
      // 7 + 6 = 13.
      somme += trouve + t->ArticleSiExiste(trouve)->Valeur;
    }
    benchmark::DoNotOptimize(somme);
    state.SetIterationTime(Secondes(debut));
  }
  t->Free();
}

void BM_Propre_SuppressionAnnulee(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  TIndexComparaison<TypeArticleBanc>* index;
  TTableBanc* t = TableRemplie(l, index);
  std::vector<uint32_t> pairs;
  // Picks 2, 4, 6 and so on, the same rows as the SQL condition id % 2 = 0; 100,000 rows give
  // 50,000 numbers. The list is made before the clock starts.
  for (uint32_t n = 2; n <= l.articles.size(); n += 2) pairs.push_back(n);
  for (auto _ : state) {
    const auto debut = Horloge::now();
    t->InitTrans();
    if (!t->SupprimerNumeros(pairs)) std::abort();
    // Restores the full table, which lets all iterations share the one built above.
    t->Rollback();
    state.SetIterationTime(Secondes(debut));
    // Checked outside the timed part; it compares the row count, not the contents.
    if (t->GetNombre() != static_cast<int32_t>(l.articles.size())) std::abort();
  }
  t->Free();
}

// ---------------------------------------------------------------------------
// SQLite in memory

void Executer(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// An in-memory database belongs to its connection and vanishes when the caller closes it.
sqlite3* BaseVide() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
  // INTEGER PRIMARY KEY makes id the rowid itself, so a read by id needs no separate index; UNIQUE
  // creates the index that the name lookup uses.
  Executer(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, nom TEXT NOT NULL UNIQUE, valeur INTEGER NOT NULL)");
  return db;
}

// The caller must finalize the statement before sqlite3_close, which otherwise refuses to close
// the connection.
sqlite3_stmt* Preparer(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
  return s;
}

void Inserer(sqlite3* db, const Lignes& l) {
  // With id left out, an empty table numbers the rows 1 to n in insertion order, which is what
  // ordreLecture expects. In the insertion benchmark this preparation is part of the timed work.
  sqlite3_stmt* s = Preparer(db, "INSERT INTO t(nom, valeur) VALUES(?, ?)");
  // Without an explicit transaction every INSERT would commit on its own.
  Executer(db, "BEGIN");
  for (size_t i = 0; i < l.articles.size(); ++i) {
    // SQLITE_STATIC means SQLite keeps the pointer without copying the text; the cached rows
    // outlive the statement.
    sqlite3_bind_text(s, 1, l.nomsUtf8[i].data(), static_cast<int>(l.nomsUtf8[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, l.articles[i].Valeur);
    if (sqlite3_step(s) != SQLITE_DONE) std::abort();
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(s);
  }
  Executer(db, "COMMIT");
  sqlite3_finalize(s);
}

void BM_SQLite_Insertion(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // A new database each time, since the UNIQUE names could not be inserted twice.
    sqlite3* db = BaseVide();
    const auto debut = Horloge::now();
    Inserer(db, l);
    state.SetIterationTime(Secondes(debut));
    sqlite3_close(db);
  }
}

void BM_SQLite_ParNumero(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  sqlite3* db = BaseVide();
  Inserer(db, l);
  sqlite3_stmt* s = Preparer(db, "SELECT valeur, nom FROM t WHERE id = ?");
  for (auto _ : state) {
    const auto debut = Horloge::now();
    int64_t somme = 0;
    for (uint32_t n : l.ordreLecture) {
      sqlite3_bind_int64(s, 1, n);
      if (sqlite3_step(s) != SQLITE_ROW) std::abort();
      somme += sqlite3_column_int(s, 0) + sqlite3_column_bytes(s, 1);
      sqlite3_reset(s);
    }
    benchmark::DoNotOptimize(somme);
    state.SetIterationTime(Secondes(debut));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}

void BM_SQLite_ParNom(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  sqlite3* db = BaseVide();
  Inserer(db, l);
  sqlite3_stmt* s = Preparer(db, "SELECT id, valeur FROM t WHERE nom = ?");
  for (auto _ : state) {
    const auto debut = Horloge::now();
    int64_t somme = 0;
    for (uint32_t n : l.ordreLecture) {
      const std::string& nom = l.nomsUtf8[n - 1];
      sqlite3_bind_text(s, 1, nom.data(), static_cast<int>(nom.size()), SQLITE_STATIC);
      if (sqlite3_step(s) != SQLITE_ROW) std::abort();
      // Adds the number and the value, the same sum as the engine's benchmark forms.
      somme += sqlite3_column_int64(s, 0) + sqlite3_column_int(s, 1);
      sqlite3_reset(s);
    }
    benchmark::DoNotOptimize(somme);
    state.SetIterationTime(Secondes(debut));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}

void BM_SQLite_SuppressionAnnulee(benchmark::State& state) {
  const Lignes& l = LignesDe(static_cast<size_t>(state.range(0)));
  sqlite3* db = BaseVide();
  Inserer(db, l);
  sqlite3_stmt* compte = Preparer(db, "SELECT count(*) FROM t");
  for (auto _ : state) {
    const auto debut = Horloge::now();
    Executer(db, "BEGIN");
    // SQLite finds the even rows itself by evaluating the condition on each id, whereas the engine
    // is handed their numbers.
    Executer(db, "DELETE FROM t WHERE id % 2 = 0");
    Executer(db, "ROLLBACK");
    state.SetIterationTime(Secondes(debut));
    if (sqlite3_step(compte) != SQLITE_ROW || sqlite3_column_int64(compte, 0) != static_cast<int64_t>(l.articles.size()))
      std::abort();
    // The count gives a single row, so without this reset the next step would return SQLITE_DONE
    // and abort the run.
    sqlite3_reset(compte);
  }
  sqlite3_finalize(compte);
  sqlite3_close(db);
}

// UseManualTime makes the library use the SetIterationTime values. Both sizes also appear as text
// in Finalize, and the millisecond unit is the one its headings state.
void Tailles(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

// Own and SQLite versions are registered in turn, so the two halves of a ratio run close together.
BENCHMARK(BM_Propre_Insertion)->Apply(Tailles);
BENCHMARK(BM_SQLite_Insertion)->Apply(Tailles);
BENCHMARK(BM_Propre_ParNumero)->Apply(Tailles);
BENCHMARK(BM_SQLite_ParNumero)->Apply(Tailles);
BENCHMARK(BM_Propre_ParNom)->Apply(Tailles);
BENCHMARK(BM_SQLite_ParNom)->Apply(Tailles);
BENCHMARK(BM_Propre_SuppressionAnnulee)->Apply(Tailles);
BENCHMARK(BM_SQLite_SuppressionAnnulee)->Apply(Tailles);

// The console's report, then one line per operation and size: own time,
// SQLite's, and their ratio.
class TRapportRatios : public benchmark::ConsoleReporter {
 public:
  // Keeps one time per name and size, a later one replacing an earlier. With repetitions, the mean
  // arrives after the single runs and is the figure kept.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
        FTemps[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-20s %9s %12s %12s %9s\n", "opération", "lignes", "propre (ms)", "SQLite (ms)", "SQLite/propre");
    for (const char* op : {"Insertion", "ParNumero", "ParNom", "SuppressionAnnulee"})
      for (const char* n : {"100000", "1000000"}) {
        auto propre = FTemps.find(std::string("BM_Propre_") + op + "/" + n);
        auto sqlite = FTemps.find(std::string("BM_SQLite_") + op + "/" + n);
        // Skips a line when a filter left out either side, and avoids dividing by zero.
        if (propre == FTemps.end() || sqlite == FTemps.end() || propre->second <= 0) continue;
        // For example, 50 ms against SQLite's 125 ms prints 2.50x; below 1 the engine is the
        // slower.
        std::printf("%-20s %9s %12.2f %12.2f %8.2fx\n", op, n, propre->second, sqlite->second,
                    sqlite->second / propre->second);
      }
  }

 private:
  // Keyed like "BM_SQLite_ParNom/100000", with the time in the benchmark's own unit.
  std::map<std::string, double> FTemps;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapportRatios rapport;
  // The library calls the reporter's Finalize once the benchmarks are done, and that prints the
  // table.
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
