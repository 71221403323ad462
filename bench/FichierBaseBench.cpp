// The article base file against a plain reader and writer of its bytes, on
// the same bytes in the same run: a base of 100 000 small articles in two
// tables (50 000 cards: ident, name, value; 50 000 links: ident, the card
// they designate, a text).
//
//   Lecture    the file opened and read into an empty base: the tables and
//              their ident indexes built. The anchor: the file's bytes read
//              with stdio into a buffer, then parsed by a plain reader of
//              the format (header, parameters' section skipped, each data
//              block's articles: marker, fields) into two vectors of
//              records, texts widened to UTF-16 as ours holds them, an
//              ident index (hash map) for each table, and each link's card
//              found by its ident, as ours finds it (goal: at most 2x).
//   Ecriture   the whole base written to its file: the content built in
//              memory, a new file beside, flushed, renamed into place, the
//              folder flushed, the new file held open (anchor: the file's
//              bytes written with stdio into a new file, then one fsync;
//              the anchor does not build them: tabled as a finding).
//
// Two more figures tell the file's own input and output from the rest: the
// same write into a memory stream, and the same read from the bytes in
// memory. Every side is timed in the same rounds, their order turned every
// round (ours first, then the anchor first...); each figure is the median
// of its rounds.
//
//   build-bench/bench/bench_FichierBaseBench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/InitialisationDatabase.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "bench/RapportRatios.h"
#include "serialisation/Serialisation.h"
#include "tests/database/NetBaseEssai.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

using Horloge = std::chrono::steady_clock;
constexpr int32_t kArticlesParTable = 50000;

double Secondes(Horloge::time_point debut) { return std::chrono::duration<double>(Horloge::now() - debut).count(); }

const fs::path& Dossier() {
  static const fs::path dossier = [] {
    std::string modele = (fs::temp_directory_path() / "norvane-bench-XXXXXX").string();
    if (!mkdtemp(modele.data())) std::abort();
    setenv("NORVANE_ROOT", modele.c_str(), 1);
    static std::string aSupprimer = modele;
    std::atexit([] {
      std::error_code e;
      fs::remove_all(aSupprimer, e);
    });
    return fs::path(modele);
  }();
  return dossier;
}

fs::path CheminBase() { return Dossier() / "banc.base"; }

// The base of the benchmark, written once: its bytes are the anchor's.
struct TBaseBanc {
  TBaseBanc() : Base(std::make_unique<TBaseFichierEssai>(InstanciateurEssai())) {
    TBaseFichierEssai& b = *Base;
    if (!b->SetNomBase(CheminBase().u16string(), false)) std::abort();
    b.Fichier()->Creer(2);
    std::vector<uint32_t> fiches;
    fiches.reserve(kArticlesParTable);
    for (int32_t i = 0; i < kArticlesParTable; ++i)
      fiches.push_back(CreerFiche(b.Base->Fiches, u"carte " + IntToStr(i), i));
    TypeLienEssai lien;
    for (int32_t i = 0; i < kArticlesParTable; ++i) {
      lien.Fiche = fiches[static_cast<size_t>((i * 7919) % kArticlesParTable)];
      lien.Texte = u"lien " + IntToStr(i);
      b.Base->Liens->CreerArticle(lien);
    }
    Ecrire();
    Octets = OctetsFichier(CheminBase());
  }
  void Ecrire() {
    if (Base->Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true)) std::abort();
  }
  std::unique_ptr<TBaseFichierEssai> Base;
  std::vector<uint8_t> Octets;
};

TBaseBanc& Banc() {
  static TBaseBanc banc;
  return banc;
}

void Initialiser() {
  static const bool fait = [] {
    RecenserSerialisation();
    RecenserDatabase();
    return true;
  }();
  (void)fait;
}

// ---- The anchor's plain reader of the format.

struct TFicheLue {
  uint32_t Ident = 0;
  std::u16string Nom;
  int32_t Valeur = 0;
};
struct TLienLu {
  uint32_t Ident = 0;
  uint32_t Fiche = 0;  // the card's place in its vector, plus one (0: none)
  std::u16string Texte;
};
struct TBaseLue {
  std::vector<TFicheLue> Fiches;
  std::vector<TLienLu> Liens;
  std::unordered_map<uint32_t, uint32_t> IndexFiches, IndexLiens;  // ident -> place + 1
};

class TLecteurSimple {
 public:
  TLecteurSimple(const uint8_t* debut, size_t taille) : P(debut), Fin(debut + taille) {}
  template <class T>
  T Valeur() {
    Exiger(sizeof(T));
    T v;
    std::memcpy(&v, P, sizeof v);
    P += sizeof v;
    return v;
  }
  void Sauter(size_t n) {
    Exiger(n);
    P += n;
  }
  // A text: its byte count (32 bits) and its UTF-8 bytes, widened to UTF-16.
  void Texte(std::u16string& t) {
    const int32_t n = Valeur<int32_t>();
    if (n < 0) throw std::runtime_error("longueur négative");
    Exiger(static_cast<size_t>(n));
    t.resize(static_cast<size_t>(n));
    size_t k = 0;
    for (int32_t i = 0; i < n;) {
      const uint8_t c = P[i];
      if (c < 0x80) {
        t[k++] = c;
        ++i;
      } else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
        t[k++] = static_cast<char16_t>((c & 0x1F) << 6 | (P[i + 1] & 0x3F));
        i += 2;
      } else if ((c & 0xF0) == 0xE0 && i + 2 < n) {
        t[k++] = static_cast<char16_t>((c & 0x0F) << 12 | (P[i + 1] & 0x3F) << 6 | (P[i + 2] & 0x3F));
        i += 3;
      } else {
        throw std::runtime_error("UTF-8 hors du plan de base");
      }
    }
    t.resize(k);
    P += n;
  }
  bool Etiquette(const char* e) {
    const size_t l = std::strlen(e);
    if (static_cast<size_t>(Fin - P) < 4 + l) return false;
    int32_t n;
    std::memcpy(&n, P, 4);
    if (n != static_cast<int32_t>(l) || std::memcmp(P + 4, e, l) != 0) return false;
    P += 4 + l;
    return true;
  }
  void SauterTexte() { Sauter(static_cast<size_t>(Valeur<int32_t>())); }
  const uint8_t* P;
  const uint8_t* Fin;

 private:
  void Exiger(size_t n) const {
    if (static_cast<size_t>(Fin - P) < n) throw std::runtime_error("fichier tronqué");
  }
};

constexpr uint32_t kArticleEcrit = 0x69547241;  // an article's marker ("ArTi")

// The file's header: signature, version, product, kind, country, software
// version, the base's header, the cipher's canary and secret block, then the
// parameters' section (skipped: the anchor keeps no parameters).
void LireEntete(TLecteurSimple& l) {
  l.Valeur<uint16_t>();
  l.Valeur<uint8_t>();
  const uint8_t sousVersion = l.Valeur<uint8_t>();
  if (sousVersion != 6) throw std::runtime_error("sous-version inattendue");
  l.Sauter(3 * 4);  // product, kind, country: an ordinal of 32 bits each
  const int32_t numeros = l.Valeur<int32_t>();  // the software's version: its numbers
  if (numeros < 0 || numeros > 16) throw std::runtime_error("version illisible");
  l.Sauter(static_cast<size_t>(numeros) * 4);
  l.Sauter(48);  // the base's header
  l.Sauter(16);  // the canary
  l.Sauter(static_cast<size_t>(l.Valeur<int32_t>()));  // the secret's block
  if (!l.Etiquette("PARAM")) throw std::runtime_error("PARAM attendu");
  l.Sauter(static_cast<size_t>(l.Valeur<int32_t>()));
}

void LireBaseSimple(const uint8_t* octets, size_t taille, TBaseLue& base) {
  TLecteurSimple l(octets, taille);
  LireEntete(l);
  std::u16string nom;
  while (l.Etiquette("DATA")) {
    std::u16string donnee;
    l.Texte(donnee);
    l.SauterTexte();  // the block's class
    const int32_t tailleBloc = l.Valeur<int32_t>();
    const uint8_t* finBloc = l.P + tailleBloc;
    if (donnee == u"FICHES" || donnee == u"LIENS") {
      l.Valeur<uint32_t>();  // the last ident given
      const uint32_t nombre = l.Valeur<uint32_t>();
      if (donnee == u"FICHES") {
        base.Fiches.resize(nombre);
        base.IndexFiches.reserve(nombre);
        for (uint32_t i = 0; i < nombre; ++i) {
          if (l.Valeur<uint32_t>() != kArticleEcrit) throw std::runtime_error("marqueur d'article");
          TFicheLue& f = base.Fiches[i];
          f.Ident = l.Valeur<uint32_t>();
          l.Texte(f.Nom);
          f.Valeur = l.Valeur<int32_t>();
          base.IndexFiches.emplace(f.Ident, i + 1);
        }
      } else {
        base.Liens.resize(nombre);
        base.IndexLiens.reserve(nombre);
        for (uint32_t i = 0; i < nombre; ++i) {
          if (l.Valeur<uint32_t>() != kArticleEcrit) throw std::runtime_error("marqueur d'article");
          TLienLu& k = base.Liens[i];
          k.Ident = l.Valeur<uint32_t>();
          const uint32_t fiche = l.Valeur<uint32_t>();
          l.Texte(k.Texte);
          if (fiche != 0) {
            const auto it = base.IndexFiches.find(fiche);
            k.Fiche = it == base.IndexFiches.end() ? 0 : it->second;
          }
          base.IndexLiens.emplace(k.Ident, i + 1);
        }
      }
    }
    if (l.P != finBloc) {
      if (l.P > finBloc) throw std::runtime_error("bloc dépassé");
      l.P = finBloc;  // a block the anchor does not read (the journal)
    }
  }
}

// ---- The sides, each one operation, timed by the caller.

struct TCotes {
  TBaseBanc& Banc;
  // Ours: the file opened and read into an empty base (the base's making
  // and release outside the time).
  double LecturePropre() {
    TBaseFichierEssai l(Banc.Base->Instanciateur);
    if (!l->SetNomBase(CheminBase().u16string(), false)) std::abort();
    const auto debut = Horloge::now();
    if (l.Fichier()->Ouvrir(1, false) || l.Fichier()->Lire(0, nullptr, nullptr)) std::abort();
    const double t = Secondes(debut);
    if (l.Base->Fiches->GetNombre() != kArticlesParTable || l.Base->Liens->GetNombre() != kArticlesParTable) std::abort();
    return t;
  }
  double LectureMemoire() {
    TBaseFichierEssai l(Banc.Base->Instanciateur);
    TFluxMemoire flux(Banc.Octets);
    TBinaryFormatter source(TEncoding::UTF8(), &flux, false);
    RefPtr<TFournisseurFluxLectureFluxMemoireBrut> fournisseur =
        New<TFournisseurFluxLectureFluxMemoireBrut>(RefPtr<IFormatter>(source.CommeIFormatter()));
    const auto debut = Horloge::now();
    fournisseur->PreparerFichier(l.Fichier());
    if (l.Fichier()->Lire(0, nullptr, nullptr)) std::abort();
    fournisseur->RestaurerFichier(l.Fichier());
    return Secondes(debut);
  }
  // The anchor: the bytes read with stdio, then the plain reader.
  double LectureAncre() {
    const size_t taille = Banc.Octets.size();
    TBaseLue base;
    const auto debut = Horloge::now();
    std::unique_ptr<uint8_t[]> lus(new uint8_t[taille]);
    FILE* f = std::fopen(CheminBase().c_str(), "rb");
    if (!f || std::fread(lus.get(), 1, taille, f) != taille) std::abort();
    std::fclose(f);
    LireBaseSimple(lus.get(), taille, base);
    const double t = Secondes(debut);
    if (base.Fiches.size() != kArticlesParTable || base.Liens.size() != kArticlesParTable) std::abort();
    return t;
  }
  double EcriturePropre() {
    const auto debut = Horloge::now();
    Banc.Ecrire();
    return Secondes(debut);
  }
  double EcritureMemoire() {
    TFluxMemoire flux;
    TBinaryFormatter cible(TEncoding::UTF8(), &flux, false);
    const auto debut = Horloge::now();
    if (Banc.Base->Fichier()->Ecrire(cible.CommeIFormatter(), SCC_CertificatActuel, 0.0, false, false, false, nullptr,
                                     false))
      std::abort();
    return Secondes(debut);
  }
  double EcritureAncre() {
    const std::vector<uint8_t>& octets = Banc.Octets;
    const fs::path chemin = Dossier() / "ancre.bin";
    const auto debut = Horloge::now();
    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f || std::fwrite(octets.data(), 1, octets.size(), f) != octets.size() || std::fflush(f) != 0 ||
        ::fsync(fileno(f)) != 0)
      std::abort();
    std::fclose(f);
    return Secondes(debut);
  }
};

}  // namespace

int main() {
  nvbench::Placer();
  Initialiser();
  TBaseBanc& banc = Banc();
  std::printf("base de %d articles en deux tables, fichier de %zu octets\n", 2 * kArticlesParTable, banc.Octets.size());
  {
    // The plain reader checked against the file once: every record, every link's card.
    TBaseLue lue;
    LireBaseSimple(banc.Octets.data(), banc.Octets.size(), lue);
    for (size_t i = 0; i < lue.Liens.size(); ++i) {
      const TLienLu& k = lue.Liens[i];
      if (k.Fiche == 0 || k.Texte != u"lien " + IntToStr(static_cast<int32_t>(i)) ||
          lue.Fiches[k.Fiche - 1].Valeur != static_cast<int32_t>((i * 7919) % kArticlesParTable))
        std::abort();
    }
  }
  TCotes cotes{banc};
  // NV_BENCH_SEULEMENT=propre (or ancre): that side's read only, 40 times,
  // for a profile of it (perf).
  if (const char* seul = std::getenv("NV_BENCH_SEULEMENT")) {
    banc.Base->Fichier()->Fermer();
    const bool propre = std::strcmp(seul, "propre") == 0;
    std::vector<double> t;
    for (int i = 0; i < 40; ++i) t.push_back((propre ? cotes.LecturePropre() : cotes.LectureAncre()) * 1000);
    std::printf("lecture, %s seule : médiane %.2f ms\n", seul, nvbench::Mediane(t));
    Banc().Base.reset();
    return 0;
  }
  // The writes first (ours keeps the file open for writing), then the reads.
  using Mesure = double (TCotes::*)();
  struct TSerie {
    const char* Nom;
    Mesure Fonction;
    std::vector<double> Temps;
  };
  auto alterner = [&](std::vector<TSerie>& series, int tours) {
    for (TSerie& s : series) (cotes.*s.Fonction)();  // warm-up
    for (int t = 0; t < tours; ++t)
      for (size_t k = 0; k < series.size(); ++k) {
        // Each round in turn from the front and from the back.
        TSerie& s = series[t % 2 == 0 ? k : series.size() - 1 - k];
        s.Temps.push_back((cotes.*s.Fonction)() * 1000);
      }
  };
  const int tours = 2 * nvbench::Blocs(8);
  std::vector<TSerie> ecritures = {{"écriture, nôtre", &TCotes::EcriturePropre, {}},
                                   {"écriture, ancre", &TCotes::EcritureAncre, {}},
                                   {"écriture en mémoire, nôtre", &TCotes::EcritureMemoire, {}}};
  alterner(ecritures, tours);
  banc.Base->Fichier()->Fermer();
  std::vector<TSerie> lectures = {{"lecture, nôtre", &TCotes::LecturePropre, {}},
                                  {"lecture, ancre", &TCotes::LectureAncre, {}},
                                  {"lecture en mémoire, nôtre", &TCotes::LectureMemoire, {}}};
  alterner(lectures, tours);
  for (const auto* series : {&ecritures, &lectures})
    for (const TSerie& s : *series)
      std::printf("%-28s médiane %8.2f ms (%zu tours)\n", s.Nom, nvbench::Mediane(s.Temps), s.Temps.size());
  const double lp = nvbench::Mediane(lectures[0].Temps), la = nvbench::Mediane(lectures[1].Temps),
               lm = nvbench::Mediane(lectures[2].Temps);
  const double ep = nvbench::Mediane(ecritures[0].Temps), ea = nvbench::Mediane(ecritures[1].Temps),
               em = nvbench::Mediane(ecritures[2].Temps);
  std::printf("le fichier seul (l'opération moins la même en mémoire) : lecture %.2f ms, écriture %.2f ms\n", lp - lm,
              ep - em);
  nvbench::ImprimerRatio("9. fichier de base : lecture (100 000 articles) / lecteur simple en vecteurs", lp, la, "ms");
  nvbench::ImprimerRatio("fichier de base : ecriture (100 000 articles) / fwrite + fsync des octets", ep, ea, "ms");
  Banc().Base.reset();
  return 0;
}
