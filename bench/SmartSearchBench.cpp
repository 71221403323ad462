// The smart search over 100,000 names, keystroke by keystroke (each prefix of
// a typed search from its second character, the shortest searched), against
// a plain scan as anchor: the names folded once (upper case, accents
// removed, as the smart search keeps them), each keystroke's text folded the
// same way and looked for as a substring of every name, the matching names
// copied out. The smart search does that scan too, then its word pass when
// the phrase finds fewer than 8 names, the levels, word masks and order.
// Ends with the slowest keystroke of each typed search against the 16 ms of a
// frame, and the ratio lines of bench/RapportRatios.h (at most 3 expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/RapportRatios.h"
#include "controls/search/NVSmartSearchMoteur.h"
#include "foundation/texts/Chaine.h"
#include "platform/locale/Locale.h"

namespace {

constexpr int KNombreNoms = 100000;

const std::vector<String>& Noms() {
  static const std::vector<String> noms = [] {
    const char16_t* prenoms[] = {u"Élodie", u"Jean", u"Hélène", u"François", u"Zoé", u"Martine", u"Noël", u"Anaïs",
                                 u"Loïc", u"Céline", u"Jérôme", u"Agnès", u"Benoît", u"Gaëlle", u"Léa", u"Mathéo",
                                 u"Inès", u"Raphaël", u"Chloé", u"Clément", u"Marc", u"Pierre", u"Sophie", u"Thomas"};
    const char16_t* noms[] = {u"Martin", u"Dupont", u"Durand", u"Lefèvre", u"Bérenger", u"Moreau", u"Girard",
                              u"Müller", u"Chevalier", u"Gauthier", u"Rousseau", u"Blanc", u"Guérin", u"Boyer",
                              u"Garnier", u"Faure", u"André", u"Mercier", u"Lemaître", u"Fournier"};
    std::mt19937 alea(54);
    std::vector<String> v;
    v.reserve(KNombreNoms);
    for (int i = 0; i < KNombreNoms; ++i) {
      const String prenom = prenoms[alea() % std::size(prenoms)];
      String nom = noms[alea() % std::size(noms)];
      if (alea() % 4 == 0) nom += String(u"-") + noms[alea() % std::size(noms)];
      // A number keeps the names distinct, as a directory's would be.
      const String numero = IntToStr(static_cast<int64_t>(alea() % 1000));
      switch (alea() % 3) {
        case 0: v.push_back(prenom + u" " + nom + u" " + numero); break;
        case 1: v.push_back(UpperCaseLocale(nom) + u" " + prenom + u" " + numero); break;
        default: v.push_back(nom + u", " + prenom + u" (" + numero + u")"); break;
      }
    }
    return v;
  }();
  return noms;
}

// The typed searches; each keystroke searches the text typed so far.
const char16_t* const KSaisies[] = {u"martin", u"jean dupont", u"helene", u"dupont jean", u"zoé martin 12"};

std::vector<String> Frappes(const char16_t* saisie) {
  const String s(saisie);
  std::vector<String> v;
  for (size_t n = 2; n <= s.size(); ++n) v.push_back(s.substr(0, n));
  return v;
}

TMoteurSmartSearch& Moteur() {
  static TMoteurSmartSearch* m = [] {
    auto* moteur = new TMoteurSmartSearch();
    moteur->BeginUpdate();
    for (const String& n : Noms()) moteur->AddItem(n, nullptr);
    moteur->EndUpdate();
    moteur->Rechercher(u"xx", sdPosIndependant, 8, 2);  // the names normalised once, as after the first keystroke
    return moteur;
  }();
  return *m;
}

const std::vector<String>& NomsPlies() {
  static const std::vector<String> plies = [] {
    std::vector<String> v;
    v.reserve(Noms().size());
    for (const String& n : Noms()) v.push_back(NormaliserSmartSearch(n));
    return v;
  }();
  return plies;
}

// The anchor's keystroke: the text folded, then every name scanned.
size_t ScanSimple(const String& frappe, std::vector<String>& trouves) {
  trouves.clear();
  const String cle = NormaliserSmartSearch(Trim(frappe));
  const std::vector<String>& plies = NomsPlies();
  for (size_t i = 0; i < plies.size(); ++i)
    if (plies[i].find(cle) != String::npos) trouves.push_back(Noms()[i]);
  return trouves.size();
}

size_t SmartSearch(const String& frappe) {
  Moteur().Rechercher(frappe, sdPosIndependant, 8, 2);
  return static_cast<size_t>(Moteur().Results().Count());
}

void BM_SmartSearch_Propre(benchmark::State& state) {
  const std::vector<String> frappes = Frappes(KSaisies[state.range(0)]);
  for (auto _ : state)
    for (const String& f : frappes) benchmark::DoNotOptimize(SmartSearch(f));
  state.counters["frappes"] = static_cast<double>(frappes.size());
}

void BM_SmartSearch_Ancre(benchmark::State& state) {
  const std::vector<String> frappes = Frappes(KSaisies[state.range(0)]);
  std::vector<String> trouves;
  for (auto _ : state)
    for (const String& f : frappes) benchmark::DoNotOptimize(ScanSimple(f, trouves));
  state.counters["frappes"] = static_cast<double>(frappes.size());
}

void Saisies(benchmark::internal::Benchmark* b) {
  for (int64_t i = 0; i < static_cast<int64_t>(std::size(KSaisies)); ++i) b->Arg(i);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SmartSearch_Propre)->Apply(Saisies);
BENCHMARK(BM_SmartSearch_Ancre)->Apply(Saisies);

// The slowest keystroke of each typed search: each keystroke's median over
// a few runs, ours and the anchor's.
void ImprimerFrappesLesPlusLentes() {
  using Horloge = std::chrono::steady_clock;
  std::vector<String> trouves;
  for (const char16_t* saisie : KSaisies) {
    double pirePropre = 0, pireAncre = 0;
    String frappePropre;
    size_t resultats = 0;
    for (const String& f : Frappes(saisie)) {
      std::vector<double> propre, ancre;
      size_t n = 0;
      for (int r = 0; r < 7; ++r) {
        auto t0 = Horloge::now();
        n = SmartSearch(f);
        auto t1 = Horloge::now();
        ScanSimple(f, trouves);
        auto t2 = Horloge::now();
        propre.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ancre.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
      }
      if (nvbench::Mediane(propre) > pirePropre) {
        pirePropre = nvbench::Mediane(propre);
        frappePropre = f;
        resultats = n;
      }
      pireAncre = std::max(pireAncre, nvbench::Mediane(ancre));
    }
    std::string frappe, texte;
    for (char16_t c : frappePropre) frappe += c < 0x80 ? static_cast<char>(c) : '?';
    for (const char16_t* c = saisie; *c; ++c) texte += *c < 0x80 ? static_cast<char>(*c) : '?';
    std::printf("Saisie \"%s\", frappe la plus lente sur %d noms : %.2f ms à \"%s\" (%zu résultats ; limite 16 ms%s), ancre %.2f ms\n",
                texte.c_str(), KNombreNoms, pirePropre, frappe.c_str(), resultats, pirePropre <= 16 ? "" : " DÉPASSÉE", pireAncre);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  nvbench::Placer();
  SetCurrentLocale(u"fr-FR");
  nvbench::InitialiserEntrelace(&argc, argv);
  nvbench::TRapportRatios rapport;
  for (size_t i = 0; i < std::size(KSaisies); ++i) {
    std::string nom;
    for (const char16_t* c = KSaisies[i]; *c; ++c) nom += *c < 0x80 ? static_cast<char>(*c) : '?';
    const std::string suffixe = "/" + std::to_string(i);
    rapport.Comparer("Recherche intelligente, 100 000 noms, frappes de \"" + nom + "\"", "BM_SmartSearch_Propre" + suffixe,
                     "BM_SmartSearch_Ancre" + suffixe);
  }
  // The names normalised once on both sides before anything is timed.
  SmartSearch(u"xx");
  NomsPlies();
  benchmark::RunSpecifiedBenchmarks(&rapport);
  ImprimerFrappesLesPlusLentes();
  benchmark::Shutdown();
  return 0;
}
