// The binary formatter against memcpy and protobuf, in one run: 100,000
// records of ten fields (integers, a double, a Boolean, a word, a byte, a
// short text, a GUID, a small array: 78 bytes on the wire) encoded into and
// decoded from a memory stream through TBinaryFormatter's typed operations
// (the record's seven leading fixed-size fields in one EcrireChamps /
// LireChamps, as a record's serialiser writes them; value by value on the
// formatter, through IFormatter, and by the formatter's direct view taken
// once per record); a remote call's parameters marshalled through their
// serializers, by the direct view and through IFormatter, against the same
// bytes written and read by hand;
// one plain memcpy of the same number of bytes; the same bytes written and
// read by hand-inlined code (the floor of any formatter); the mere reading of the
// source records, nothing written; the same records through
// protobuf (benchmark-only dependency). Ends with the ratio lines of
// bench/RapportRatios.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EnregistrementBench.pb.h"
#include "bench/RapportRatios.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

// Shared by the sources, the destination vectors and the capacity estimates. At 78 bytes a record
// the stream comes to 7,800,000 bytes, which fits the int32_t that ReserverCapacite is given; a
// much larger count would have to be checked against that cast.
constexpr size_t kEnregistrements = 100000;

// Members are declared in the order they go on the wire. The defaults matter to the decoding
// benchmarks: their destination records start out in this state, so a field that a reader skipped
// would differ from its source in the final comparison, unless the source happened to hold the
// default.
struct TypeEnregistrementBench {
  int32_t Identifiant = 0;
  int32_t Quantite = 0;
  int64_t Horodatage = 0;
  double Montant = 0;
  bool Actif = false;
  uint16_t Categorie = 0;
  uint8_t Drapeaux = 0;
  String Nom;
  GUID Cle;
  std::vector<int32_t> Valeurs;
};

// Built on the first call and kept for the life of the process, so every benchmark works on the
// same records. The benchmarks fetch the reference before their timed loop, which keeps the
// generation out of the measurement.
const std::vector<TypeEnregistrementBench>& Enregistrements() {
  static const std::vector<TypeEnregistrementBench> enregistrements = [] {
    // A fixed seed makes the drawn values the same from run to run, as long as the order of the
    // draws below does not change: adding one alea() call shifts each later value.
    std::mt19937 alea(42);
    std::vector<TypeEnregistrementBench> v(kEnregistrements);
    for (size_t i = 0; i < v.size(); ++i) {
      v[i].Identifiant = static_cast<int32_t>(i);
      v[i].Quantite = static_cast<int32_t>(alea() % 1000);
      v[i].Horodatage = 133000000000000000LL + static_cast<int64_t>(alea());
      v[i].Montant = static_cast<double>(alea() % 100000) / 100.0;
      v[i].Actif = (alea() & 1) != 0;
      v[i].Categorie = static_cast<uint16_t>(alea());
      v[i].Drapeaux = static_cast<uint8_t>(alea());
      // The number stays between 100 and 999, so it has three digits whatever is drawn. With the
      // seven characters before it each text has the same length, which keeps the records at a
      // constant size on the wire.
      v[i].Nom = u"Salle B" + IntToStr(100 + alea() % 900);  // ten characters
      // Keys do not come from the seeded generator, so the encoded bytes differ between two runs
      // while their size does not. Comparisons therefore have to be made against bytes produced in
      // the same process, as Encode() does.
      v[i].Cle = NewGUID();
      // Four elements, hence 4 bytes of count and 16 of values: 20 bytes. With 28 for the seven
      // fixed-size fields, 4 + 10 for the text and 16 for the key, that gives 28 + 14 + 16 + 20 =
      // 78.
      v[i].Valeurs = {static_cast<int32_t>(alea()), 2, 3, static_cast<int32_t>(i)};
    }
    return v;
  }();
  return enregistrements;
}

// F is the formatter, IFormatter or the direct view: whatever offers operations of these names.
// The output carries no field names or tags, only values and lengths, so the order of the calls is
// the format. It has to match DecoderEnregistrement, EncoderParChamps and the hand-written
// writers.
template <class F>
void EncoderEnregistrement(F& f, const TypeEnregistrementBench& e) {
  f.EcrireInteger(e.Identifiant);
  f.EcrireInteger(e.Quantite);
  f.EcrireInt64(e.Horodatage);
  f.EcrireDouble(e.Montant);
  f.EcrireBoolean(e.Actif);
  f.EcrireWord(e.Categorie);
  f.EcrireByte(e.Drapeaux);
  f.EcrireString(e.Nom);
  f.EcrireGUID(e.Cle);
  f.EcrireIntegers(e.Valeurs);
}

// The static type of f decides how the values are dispatched: on a TBinaryFormatter the calls are
// made on the concrete class, on an IFormatter they go through the interface. The loop itself is
// the same for both, so the difference measured is that of the calls.
template <class F>
void Encoder(F& f, const std::vector<TypeEnregistrementBench>& enregistrements) {
  for (const TypeEnregistrementBench& e : enregistrements) EncoderEnregistrement(f, e);
}

// The record as its serialiser writes it: the seven fixed-size fields that
// lead it in one run, then the others.
void EncoderParChamps(TBinaryFormatter& f, const std::vector<TypeEnregistrementBench>& enregistrements) {
  for (const TypeEnregistrementBench& e : enregistrements) {
    // The fields must be given in the order of EncoderEnregistrement: grouping them changes how
    // they are written, not the bytes, 4 + 4 + 8 + 8 + 1 + 2 + 1 = 28 with no padding between
    // them. BM_Encodage compares the result with the value-by-value bytes.
    f.EcrireChamps(e.Identifiant, e.Quantite, e.Horodatage, e.Montant, e.Actif, e.Categorie, e.Drapeaux);
    f.EcrireString(e.Nom);
    f.EcrireGUID(e.Cle);
    f.EcrireIntegers(e.Valeurs);
  }
}

// The reference bytes, written value by value once and then kept. The other encoders of records
// are compared with them, the decoders read them, and their size is the byte count behind the
// reported throughputs of the record benchmarks other than protobuf's.
const TBytes& Encode() {
  static const TBytes octets = [] {
    TFluxMemoire flux;
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    Encoder(f, Enregistrements());
    return flux.Octets();
  }();
  return octets;
}

// The grouped path. Stream, formatter and capacity are set up before the loop, so an iteration
// pays for the writing and not for growing the buffer from nothing.
void BM_Encodage(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const int64_t taille = static_cast<int64_t>(Encode().size());
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // Asks for the whole output's size up front, so that the first iteration does not differ from
  // the later ones by the growth of the buffer.
  f.ReserverCapacite(static_cast<int32_t>(taille));
  for (auto _ : state) {
    flux.SetSize(0);  // keeps the buffer: the pages are already there, as memcpy's are
    EncoderParChamps(f, enregistrements);
    // The pointer is made to escape and memory is declared as touched, so the compiler has to
    // carry out the stores although nothing in the loop reads them back. The same pair closes the
    // other loops that fill a buffer.
    benchmark::DoNotOptimize(flux.Memory());
    benchmark::ClobberMemory();
  }
  // Checked after the timing, on what the last iteration left in the stream. A mismatch marks the
  // benchmark as failed instead of letting it report the speed of a wrong encoding.
  if (flux.Octets() != Encode()) state.SkipWithError("octets différents de ceux valeur par valeur");
  state.SetBytesProcessed(state.iterations() * taille);
}
BENCHMARK(BM_Encodage)->Unit(benchmark::kMicrosecond);

// Each value by its own operation, on the formatter itself.
void BM_EncodageValeurParValeur(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const int64_t taille = static_cast<int64_t>(Encode().size());
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.ReserverCapacite(static_cast<int32_t>(taille));
  for (auto _ : state) {
    flux.SetSize(0);
    Encoder(f, enregistrements);
    benchmark::DoNotOptimize(flux.Memory());
    benchmark::ClobberMemory();
  }
  // No comparison of the bytes here: Encode() is produced by this same path, Encoder on a
  // TBinaryFormatter, and would be compared with itself.
  state.SetBytesProcessed(state.iterations() * taille);
}
BENCHMARK(BM_EncodageValeurParValeur)->Unit(benchmark::kMicrosecond);

// The same calls through the contract, as code that takes an IFormatter* does.
void BM_EncodageInterface(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const int64_t taille = static_cast<int64_t>(Encode().size());
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.ReserverCapacite(static_cast<int32_t>(taille));
  IFormatter* i = f.CommeIFormatter();
  // Hides from the compiler which object i points to. Without it the optimiser could see that it
  // is the local formatter, call its methods directly and remove the very cost this benchmark is
  // there to show.
  benchmark::DoNotOptimize(i);
  for (auto _ : state) {
    flux.SetSize(0);
    Encoder(*i, enregistrements);
    benchmark::DoNotOptimize(flux.Memory());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * taille);
}
BENCHMARK(BM_EncodageInterface)->Unit(benchmark::kMicrosecond);

// Value by value through the formatter's direct view, taken once per record
// as a remote call takes it once per call (with the formatter's own
// operations, value by value, when there is none).
void BM_EncodageVueDirecte(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const int64_t taille = static_cast<int64_t>(Encode().size());
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.ReserverCapacite(static_cast<int32_t>(taille));
  for (auto _ : state) {
    flux.SetSize(0);
    for (const TypeEnregistrementBench& e : enregistrements) {
      // The view is asked for again for each record and lives no longer than this statement, so
      // its making is part of the time measured. An empty optional sends the record through the
      // formatter's own operations, which give the same bytes; records of both kinds may follow
      // one another in the stream.
      if (std::optional<TEcritureDirecte> vue = f.EcritureDirecte()) EncoderEnregistrement(*vue, e);
      else EncoderEnregistrement(f, e);
    }
    benchmark::DoNotOptimize(flux.Memory());
    benchmark::ClobberMemory();
  }
  if (flux.Octets() != Encode()) state.SkipWithError("octets différents de ceux valeur par valeur");
  state.SetBytesProcessed(state.iterations() * taille);
}
BENCHMARK(BM_EncodageVueDirecte)->Unit(benchmark::kMicrosecond);

// The mirror of EncoderEnregistrement, in the same order, since nothing in the bytes says which
// field comes next. Fixed-size values are returned; the text, the key and the array are read into
// the record's existing members, so a reader has the chance to reuse their storage when the same
// records are decoded again.
template <class F>
void DecoderEnregistrement(F& f, TypeEnregistrementBench& e) {
  e.Identifiant = f.LireInteger();
  e.Quantite = f.LireInteger();
  e.Horodatage = f.LireInt64();
  e.Montant = f.LireDouble();
  e.Actif = f.LireBoolean();
  e.Categorie = f.LireWord();
  e.Drapeaux = f.LireByte();
  f.LireString(e.Nom);
  f.LireGUID(e.Cle);
  f.LireIntegers(e.Valeurs);
}

template <class F>
void Decoder(F& f, std::vector<TypeEnregistrementBench>& lus) {
  for (TypeEnregistrementBench& e : lus) DecoderEnregistrement(f, e);
}

// Reads bytes that were written value by value, since BM_Decodage hands it Encode(): a grouped
// read has to consume the same 28 bytes as seven single ones, and leave the stream at the text's
// length.
void DecoderParChamps(TBinaryFormatter& f, std::vector<TypeEnregistrementBench>& lus) {
  for (TypeEnregistrementBench& e : lus) {
    f.LireChamps(e.Identifiant, e.Quantite, e.Horodatage, e.Montant, e.Actif, e.Categorie, e.Drapeaux);
    f.LireString(e.Nom);
    f.LireGUID(e.Cle);
    f.LireIntegers(e.Valeurs);
  }
}

// Compares field by field, not as raw memory, because the records hold padding and objects that
// own storage. The four-iterator form of std::equal also makes vectors of different lengths
// unequal. Amounts are compared exactly: encoding copies a double's bits, so no rounding is to be
// tolerated.
bool MemesEnregistrements(const std::vector<TypeEnregistrementBench>& a, const std::vector<TypeEnregistrementBench>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.Identifiant == y.Identifiant && x.Quantite == y.Quantite && x.Horodatage == y.Horodatage &&
           x.Montant == y.Montant && x.Actif == y.Actif && x.Categorie == y.Categorie && x.Drapeaux == y.Drapeaux &&
           x.Nom == y.Nom && x.Cle == y.Cle && x.Valeurs == y.Valeurs;
  });
}

void BM_Decodage(benchmark::State& state) {
  const TBytes& octets = Encode();
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // Allocated outside the loop and decoded into again at each iteration. After the first pass the
  // texts and arrays already have their sizes, so the later passes measure mostly decoding rather
  // than allocation.
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    // Each pass reads the same stream from its start; without the rewind the second iteration
    // would begin at the end of the data.
    flux.SetPosition(0);
    DecoderParChamps(f, lus);
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  if (!MemesEnregistrements(lus, Enregistrements())) state.SkipWithError("enregistrements lus différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
BENCHMARK(BM_Decodage)->Unit(benchmark::kMicrosecond);

// Same source and same destination handling as BM_Decodage, with one operation per field; the gap
// between the two is what grouping the seven leading fields brings to reading.
void BM_DecodageValeurParValeur(benchmark::State& state) {
  const TBytes& octets = Encode();
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    flux.SetPosition(0);
    Decoder(f, lus);
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
BENCHMARK(BM_DecodageValeurParValeur)->Unit(benchmark::kMicrosecond);

void BM_DecodageInterface(benchmark::State& state) {
  const TBytes& octets = Encode();
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  IFormatter* i = f.CommeIFormatter();
  // As in BM_EncodageInterface, the pointer's target is hidden so that the reads stay virtual
  // calls.
  benchmark::DoNotOptimize(i);
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    flux.SetPosition(0);
    Decoder(*i, lus);
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
BENCHMARK(BM_DecodageInterface)->Unit(benchmark::kMicrosecond);

void BM_DecodageVueDirecte(benchmark::State& state) {
  const TBytes& octets = Encode();
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    flux.SetPosition(0);
    for (TypeEnregistrementBench& e : lus) {
      // The reading counterpart of BM_EncodageVueDirecte: one view per record, and the formatter's
      // own operations from the current position when there is none.
      if (std::optional<TLectureDirecte> vue = f.LectureDirecte()) DecoderEnregistrement(*vue, e);
      else DecoderEnregistrement(f, e);
    }
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  if (!MemesEnregistrements(lus, Enregistrements())) state.SkipWithError("enregistrements lus différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
BENCHMARK(BM_DecodageVueDirecte)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) {
  const TBytes& source = Encode();
  // Filling the destination before the timing brings its pages into memory, so the loop measures
  // the copy and not the first access to fresh pages.
  TBytes destination(source.size(), 1);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), source.size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// The same bytes written by hand into a buffer of the right size: what no
// formatter can beat (the texts are ASCII here).
void BM_EcritureALaMain(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const TBytes& attendu = Encode();
  // Exactly the size of the expected bytes. The stores below check no bounds, so the writer must
  // produce the formatter's layout to the byte; the final comparison also covers the contents.
  TBytes destination(attendu.size());
  for (auto _ : state) {
    uint8_t* d = destination.data();
    // Copies the value's own bytes and moves on by its size. memcpy rather than a cast store,
    // because the fields land on unaligned addresses: after the one-byte Boolean at offset 24, the
    // two-byte category goes to offset 25. The type of the argument alone decides how many bytes
    // go out, hence the explicit casts below.
    auto poser = [&d](const auto& v) {
      std::memcpy(d, &v, sizeof v);
      d += sizeof v;
    };
    for (const TypeEnregistrementBench& e : enregistrements) {
      poser(e.Identifiant);
      poser(e.Quantite);
      poser(e.Horodatage);
      poser(e.Montant);
      poser(static_cast<uint8_t>(e.Actif));
      poser(e.Categorie);
      poser(e.Drapeaux);
      // The length on the wire is in encoded bytes, not in characters. The two are equal here
      // because the text is ASCII; with an accented letter both this count and the narrowing loop
      // that follows would give something other than UTF-8.
      poser(static_cast<int32_t>(e.Nom.size()));
      for (char16_t c : e.Nom) *d++ = static_cast<uint8_t>(c);
      poser(e.Cle);
      poser(static_cast<int32_t>(e.Valeurs.size()));
      // The elements go out in one block, in the machine's own byte order: 4 elements make 16
      // bytes after the 4 of the count.
      std::memcpy(d, e.Valeurs.data(), e.Valeurs.size() * 4);
      d += e.Valeurs.size() * 4;
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  if (destination != attendu) state.SkipWithError("octets différents de ceux du formateur");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(attendu.size()));
}
BENCHMARK(BM_EcritureALaMain)->Unit(benchmark::kMicrosecond);

// The floor of any value-by-value writer behind an interface (IFormatter's
// contract: one virtual call per value): the hand-written stores above, each
// value behind its own virtual call, with no bounds check and no stream.
struct IEcrivainValeurs {
  virtual ~IEcrivainValeurs() = default;
  virtual void Entier(int32_t v) = 0;
  virtual void Entier64(int64_t v) = 0;
  virtual void Reel(double v) = 0;
  virtual void Booleen(bool v) = 0;
  virtual void Mot(uint16_t v) = 0;
  virtual void Octet(uint8_t v) = 0;
  virtual void Texte(const String& v) = 0;
  virtual void Guid(const GUID& v) = 0;
  virtual void Entiers(const std::vector<int32_t>& v) = 0;
};
// Writes the same layout as BM_EcritureALaMain, so both are held to the same expected bytes. The
// position is a member here, shared by the overrides, where the inlined version keeps it in a
// local variable.
struct TEcrivainValeursBrut final : IEcrivainValeurs {
  // The next byte to write. It is null until the caller points it at a buffer, and has to be set
  // back to the start before each pass, as the stores only move it forward and check no end.
  uint8_t* d = nullptr;
  template <class T>
  void Poser(const T& v) {
    std::memcpy(d, &v, sizeof v);
    d += sizeof v;
  }
  void Entier(int32_t v) override { Poser(v); }
  void Entier64(int64_t v) override { Poser(v); }
  void Reel(double v) override { Poser(v); }
  void Booleen(bool v) override { Poser(static_cast<uint8_t>(v)); }
  void Mot(uint16_t v) override { Poser(v); }
  void Octet(uint8_t v) override { Poser(v); }
  void Texte(const String& v) override {
    Poser(static_cast<int32_t>(v.size()));
    for (char16_t c : v) *d++ = static_cast<uint8_t>(c);
  }
  void Guid(const GUID& v) override { Poser(v); }
  void Entiers(const std::vector<int32_t>& v) override {
    Poser(static_cast<int32_t>(v.size()));
    std::memcpy(d, v.data(), v.size() * 4);
    d += v.size() * 4;
  }
};

void BM_EcritureALaMainAppelVirtuelParValeur(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const TBytes& attendu = Encode();
  TBytes destination(attendu.size());
  TEcrivainValeursBrut brut;
  IEcrivainValeurs* e = &brut;
  benchmark::DoNotOptimize(e);  // the calls stay virtual, as through IFormatter
  for (auto _ : state) {
    // Rewinds the writer through the concrete object, since the interface has no operation for it.
    brut.d = destination.data();
    for (const TypeEnregistrementBench& r : enregistrements) {
      e->Entier(r.Identifiant);
      e->Entier(r.Quantite);
      e->Entier64(r.Horodatage);
      e->Reel(r.Montant);
      e->Booleen(r.Actif);
      e->Mot(r.Categorie);
      e->Octet(r.Drapeaux);
      e->Texte(r.Nom);
      e->Guid(r.Cle);
      e->Entiers(r.Valeurs);
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  if (destination != attendu) state.SkipWithError("octets différents de ceux du formateur");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(attendu.size()));
}
BENCHMARK(BM_EcritureALaMainAppelVirtuelParValeur)->Unit(benchmark::kMicrosecond);

// A text read by hand: its bytes widened at once when they are ASCII, as
// here; other texts decoded as UTF-8.
void LireTexteALaMain(const uint8_t*& p, String& texte) {
  // The text's length in bytes, as written before it. For "Salle B100" it is 10, and p moves by 4
  // + 10 = 14 in all. The pointer is taken by reference so that the caller goes on reading right
  // after the text.
  int32_t n;
  std::memcpy(&n, p, 4);
  p += 4;
  bool ascii = true;
  // Goes through the whole text without leaving at the first byte of 0x80 or more: a loop with no
  // early exit is one the compiler can vectorise. An empty text counts as ASCII and gives an empty
  // string.
  for (int32_t i = 0; i < n; ++i) ascii &= p[i] < 0x80;
  if (ascii) {
    texte.resize(static_cast<size_t>(n));
    // An ASCII byte has the same value as its UTF-16 code unit, so widening is the whole decoding.
    for (int32_t i = 0; i < n; ++i) texte[static_cast<size_t>(i)] = p[i];
  } else {
    texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
  }
  p += n;
}

// The same bytes read back by hand into the records: what no formatter's
// reader can beat.
void BM_LectureALaMain(benchmark::State& state) {
  const TBytes& octets = Encode();
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    const uint8_t* p = octets.data();
    auto prendre = [&p](auto& v) {
      std::memcpy(&v, p, sizeof v);
      p += sizeof v;
    };
    for (TypeEnregistrementBench& e : lus) {
      prendre(e.Identifiant);
      prendre(e.Quantite);
      prendre(e.Horodatage);
      prendre(e.Montant);
      // The Boolean is read as a byte and tested, not copied into the bool: a bool holding a byte
      // other than 0 or 1 would be undefined behaviour.
      e.Actif = *p++ != 0;
      prendre(e.Categorie);
      prendre(e.Drapeaux);
      LireTexteALaMain(p, e.Nom);
      prendre(e.Cle);
      int32_t n = 0;
      prendre(n);
      // The array must have its size before its elements are copied in. From the second iteration
      // on the size is already right and nothing is allocated.
      e.Valeurs.resize(static_cast<size_t>(n));
      std::memcpy(e.Valeurs.data(), p, static_cast<size_t>(n) * 4);
      p += static_cast<size_t>(n) * 4;
    }
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  if (!MemesEnregistrements(lus, Enregistrements())) state.SkipWithError("enregistrements lus à la main différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
BENCHMARK(BM_LectureALaMain)->Unit(benchmark::kMicrosecond);

// Only the reading of what the encoders read (every field, the texts' code
// units, the arrays' elements), summed, with nothing written: how much of an
// encoding the source records cost by themselves.
void BM_LectureSeule(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  for (auto _ : state) {
    uint64_t somme = 0;
    for (const TypeEnregistrementBench& e : enregistrements) {
      uint64_t montant;
      // The double's and the key's bits are taken as integers, so that adding them costs an
      // integer addition and not a floating-point conversion. The sum is unsigned and may wrap
      // around; its value has no meaning.
      std::memcpy(&montant, &e.Montant, 8);
      uint64_t cle[2];
      std::memcpy(cle, &e.Cle, 16);
      somme += static_cast<uint64_t>(e.Identifiant) + static_cast<uint64_t>(e.Quantite) +
               static_cast<uint64_t>(e.Horodatage) + montant + e.Actif + e.Categorie + e.Drapeaux + cle[0] + cle[1];
      for (char16_t c : e.Nom) somme += c;
      for (int32_t v : e.Valeurs) somme += static_cast<uint64_t>(v);
    }
    // Keeps the sum alive, and with it the reads: an unused result would let the compiler drop the
    // whole loop.
    benchmark::DoNotOptimize(somme);
  }
  // Counts the encoded size although nothing is encoded, so that the throughput can be set beside
  // those of the encoders.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Encode().size()));
}
BENCHMARK(BM_LectureSeule)->Unit(benchmark::kMicrosecond);

// A remote call's marshalling: the parameters of a typical call (an
// Integer, a String, a Double, a Boolean, an Int64 and a GUID: the fields of
// a record but its array) through the serializers the call's description
// gives them (SerialisateurDuType, as for a generated interface), one call
// after the other in one stream, each as the generic proxy and its stub do:
// an entering value copied into its container (a text written in place), a
// received value read into its container and copied out. The containers are
// made once: their making is the call's, not the marshalling's.
struct TypeAppelBench {
  // The two vectors run in parallel: container i was made by serializer i and goes back to it. The
  // order of the types in the constructor is also the order of the addresses in Ecrire and Lire
  // and of the bytes in EcrireAppelALaMain; it is not the record's, as the text comes second and
  // the amount precedes the timestamp.
  std::vector<RefPtr<ISerialisateurParametre>> Serialisateurs;
  std::vector<TConteneurParametre*> Conteneurs;
  TypeAppelBench() {
    for (const TTypeInfo* t : {TypeInfoSerialisable<int32_t>(), TypeInfoSerialisable<String>(),
                               TypeInfoSerialisable<double>(), TypeInfoSerialisable<bool>(),
                               TypeInfoSerialisable<int64_t>(), TypeInfoSerialisable<GUID>()}) {
      Serialisateurs.push_back(SerialisateurDuType(t));
      Conteneurs.push_back(Serialisateurs.back()->CreerConteneur(u"P"));
    }
  }
  ~TypeAppelBench() {
    // Runs while the serializers are still referenced: the vector of RefPtr is destroyed after
    // this body, so each one is there to release its container.
    for (size_t i = 0; i < Conteneurs.size(); ++i) Serialisateurs[i]->LibererConteneur(Conteneurs[i], true);
  }
  // One call's entering parameters, by the view or through the formatter.
  template <class V>
  void Ecrire(const TypeEnregistrementBench& e, V& sortie) {
    // Indexed as the serializers are. The casts remove const because the array holds plain void*;
    // the records are the source of the copies here, not their destination.
    void* const adresses[] = {const_cast<int32_t*>(&e.Identifiant), const_cast<String*>(&e.Nom),
                              const_cast<double*>(&e.Montant),      const_cast<bool*>(&e.Actif),
                              const_cast<int64_t*>(&e.Horodatage),  const_cast<GUID*>(&e.Cle)};
    for (size_t i = 0; i < Serialisateurs.size(); ++i) {
      ISerialisateurParametre* s = Serialisateurs[i].get();
      TConteneurParametre* c = Conteneurs[i];
      // Remembers the container's own storage, since the text's case below replaces the address
      // for the time of the write.
      void* propre = c->AdresseValeur;
      if (i == 1) c->AdresseValeur = adresses[i];  // the text in place
      else s->CopierValeur(adresses[i], c->AdresseValeur, false);
      // Chosen at compile time from the type of the sink: V is TEcritureDirecte for the view and
      // IFormatter* for the interface. The choice costs nothing in the loop.
      if constexpr (std::is_same_v<V, TEcritureDirecte>) s->EcrireValeurDirecte(c, sortie, nullptr, false);
      else s->EcrireValeur(c, sortie, nullptr, false);
      // Gives the container its own storage back. Without it the text's container would go on
      // pointing into a source record, and the next use of it, or its release in the destructor,
      // would act on that record's text.
      c->AdresseValeur = propre;
    }
  }
  // Copied out into the call's frame, whose slots are of 8 bytes at least
  // (a container's raw value is), then into the record.
  template <class V>
  void Lire(TypeEnregistrementBench& e, V& entree) {
    // Six slots of 16 bytes, enough for the largest value, the GUID. Slot 1 stays unused, as the
    // text is copied straight into the record. Copying a small value straight into its field
    // instead could spill over the next one: the Integer is directly followed by Quantite.
    uint64_t trame[6][2];
    void* const adresses[] = {trame[0], &e.Nom, trame[2], trame[3], trame[4], trame[5]};
    for (size_t i = 0; i < Serialisateurs.size(); ++i) {
      ISerialisateurParametre* s = Serialisateurs[i].get();
      TConteneurParametre* c = Conteneurs[i];
      if constexpr (std::is_same_v<V, TLectureDirecte>) s->LireValeurDirecte(c, entree, nullptr, false);
      else s->LireValeur(c, entree, nullptr, false);
      // The container is reused for the next call, so its value has to be copied out before this
      // method returns.
      s->CopierValeur(c->AdresseValeur, adresses[i], false);
    }
    std::memcpy(&e.Identifiant, trame[0], sizeof e.Identifiant);
    std::memcpy(&e.Montant, trame[2], sizeof e.Montant);
    // Takes the slot's low byte only: the frame is not initialised, so a copy that fills one byte
    // leaves the others with whatever was there.
    e.Actif = static_cast<uint8_t>(trame[3][0]) != 0;
    std::memcpy(&e.Horodatage, trame[4], sizeof e.Horodatage);
    std::memcpy(&e.Cle, trame[5], sizeof e.Cle);
  }
};

// The calls' bytes written by hand.
void EcrireAppelALaMain(uint8_t*& d, const TypeEnregistrementBench& e) {
  auto poser = [&d](const auto& v) {
    std::memcpy(d, &v, sizeof v);
    d += sizeof v;
  };
  // Follows the serializers' order: 4 for the Integer, 4 + 10 for the text, 8 for the Double, 1
  // for the Boolean, 8 for the Int64 and 16 for the GUID make 51 bytes a call. The text is
  // narrowed byte by byte, which holds for ASCII.
  poser(e.Identifiant);
  poser(static_cast<int32_t>(e.Nom.size()));
  for (char16_t c : e.Nom) *d++ = static_cast<uint8_t>(c);
  poser(e.Montant);
  poser(static_cast<uint8_t>(e.Actif));
  poser(e.Horodatage);
  poser(e.Cle);
}

// The reference for the call benchmarks, as Encode() is for the records, but written by hand: the
// serializers are thereby checked against an independent writer.
const TBytes& OctetsAppels() {
  static const TBytes octets = [] {
    // 64 bytes a call is an upper bound on the 51 written; the writer checks no bounds, so a
    // longer text or one more parameter would require raising it. The resize below cuts the buffer
    // to what was used.
    TBytes v(kEnregistrements * 64);
    uint8_t* d = v.data();
    for (const TypeEnregistrementBench& e : Enregistrements()) EcrireAppelALaMain(d, e);
    v.resize(static_cast<size_t>(d - v.data()));
    return v;
  }();
  return octets;
}

// One body for both ways of marshalling. With kDirecte false the attempt at a view is not compiled
// in at all, so the interface's figure does not carry the cost of asking for it.
template <bool kDirecte>
void EncoderAppels(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const TBytes& attendu = OctetsAppels();
  TypeAppelBench appel;
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.ReserverCapacite(static_cast<int32_t>(attendu.size()));
  for (auto _ : state) {
    flux.SetSize(0);
    for (const TypeEnregistrementBench& e : enregistrements) {
      if constexpr (kDirecte) {
        // Decided once per call, as the proxy does.
        if (std::optional<TEcritureDirecte> vue = f.EcritureDirecte()) {
          appel.Ecrire(e, *vue);
          continue;
        }
      }
      // Reached for each call when kDirecte is false, and otherwise for a call that got no view.
      // Both ways write to the same stream, so the calls stay in order.
      IFormatter* i = f.CommeIFormatter();
      appel.Ecrire(e, i);
    }
    benchmark::DoNotOptimize(flux.Memory());
    benchmark::ClobberMemory();
  }
  if (flux.Octets() != attendu) state.SkipWithError("octets différents de ceux écrits à la main");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(attendu.size()));
}
// Plain functions around the template, so that the benchmarks are registered under simple names,
// the ones main gives to the report.
void BM_AppelEncodageVueDirecte(benchmark::State& state) { EncoderAppels<true>(state); }
void BM_AppelEncodageInterface(benchmark::State& state) { EncoderAppels<false>(state); }
BENCHMARK(BM_AppelEncodageVueDirecte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppelEncodageInterface)->Unit(benchmark::kMicrosecond);

// Leaves out the four fields a call does not carry: they keep their defaults in the records read,
// and MemesEnregistrements would find them different.
bool MemesAppels(const std::vector<TypeEnregistrementBench>& a, const std::vector<TypeEnregistrementBench>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.Identifiant == y.Identifiant && x.Nom == y.Nom && x.Montant == y.Montant && x.Actif == y.Actif &&
           x.Horodatage == y.Horodatage && x.Cle == y.Cle;
  });
}

// Reads the hand-written bytes, not those of EncoderAppels, so an error made alike in writing and
// reading cannot cancel itself out. The containers serve for all the calls, as on the writing
// side.
template <bool kDirecte>
void DecoderAppels(benchmark::State& state) {
  const TBytes& octets = OctetsAppels();
  TypeAppelBench appel;
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    flux.SetPosition(0);
    for (TypeEnregistrementBench& e : lus) {
      if constexpr (kDirecte) {
        if (std::optional<TLectureDirecte> vue = f.LectureDirecte()) {
          appel.Lire(e, *vue);
          continue;
        }
      }
      IFormatter* i = f.CommeIFormatter();
      appel.Lire(e, i);
    }
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  if (!MemesAppels(lus, Enregistrements())) state.SkipWithError("paramètres lus différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
void BM_AppelDecodageVueDirecte(benchmark::State& state) { DecoderAppels<true>(state); }
void BM_AppelDecodageInterface(benchmark::State& state) { DecoderAppels<false>(state); }
BENCHMARK(BM_AppelDecodageVueDirecte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppelDecodageInterface)->Unit(benchmark::kMicrosecond);

// The reference for both writing paths of a call. It shares EcrireAppelALaMain with OctetsAppels,
// so its final comparison mostly guards the destination's size and the loop around it.
void BM_AppelEcritureALaMain(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const TBytes& attendu = OctetsAppels();
  TBytes destination(attendu.size());
  for (auto _ : state) {
    uint8_t* d = destination.data();
    for (const TypeEnregistrementBench& e : enregistrements) EcrireAppelALaMain(d, e);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  if (destination != attendu) state.SkipWithError("octets différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(attendu.size()));
}
BENCHMARK(BM_AppelEcritureALaMain)->Unit(benchmark::kMicrosecond);

// Read back by hand as BM_LectureALaMain reads its texts.
void BM_AppelLectureALaMain(benchmark::State& state) {
  const TBytes& octets = OctetsAppels();
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    const uint8_t* p = octets.data();
    auto prendre = [&p](auto& v) {
      std::memcpy(&v, p, sizeof v);
      p += sizeof v;
    };
    for (TypeEnregistrementBench& e : lus) {
      prendre(e.Identifiant);
      LireTexteALaMain(p, e.Nom);
      prendre(e.Montant);
      // Same treatment of the Boolean as in BM_LectureALaMain: a byte tested against zero.
      e.Actif = *p++ != 0;
      prendre(e.Horodatage);
      prendre(e.Cle);
    }
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  if (!MemesAppels(lus, Enregistrements())) state.SkipWithError("paramètres lus à la main différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
BENCHMARK(BM_AppelLectureALaMain)->Unit(benchmark::kMicrosecond);

// Protobuf: the records as messages, each serialised after the other (its
// size first, as a stream of messages needs), then parsed back.
const std::vector<EnregistrementBench>& MessagesProtobuf() {
  // Filled once, outside any timing. The texts are already converted to UTF-8 here, so protobuf's
  // encoding time holds no conversion, whereas the formatter's starts from UTF-16 strings;
  // decoding likewise leaves protobuf's texts in UTF-8.
  static const std::vector<EnregistrementBench> messages = [] {
    std::vector<EnregistrementBench> v(kEnregistrements);
    const auto& enregistrements = Enregistrements();
    for (size_t i = 0; i < v.size(); ++i) {
      const TypeEnregistrementBench& e = enregistrements[i];
      v[i].set_identifiant(e.Identifiant);
      v[i].set_quantite(e.Quantite);
      v[i].set_horodatage(e.Horodatage);
      v[i].set_montant(e.Montant);
      v[i].set_actif(e.Actif);
      v[i].set_categorie(e.Categorie);
      v[i].set_drapeaux(e.Drapeaux);
      v[i].set_nom(ToUtf8(e.Nom));
      // The key goes in as its 16 raw bytes, with the size given explicitly: a zero byte inside it
      // would otherwise end the value.
      v[i].set_cle(reinterpret_cast<const char*>(&e.Cle), sizeof e.Cle);
      for (int32_t x : e.Valeurs) v[i].add_valeurs(x);
    }
    return v;
  }();
  return messages;
}

// Fills the buffer that BM_DecodageProtobuf reads, in the layout BM_EncodageProtobuf writes: a
// one-byte length, then the message. The caller uses the buffer passed by reference.
std::string EncoderProtobuf(const std::vector<EnregistrementBench>& messages, std::string& tampon) {
  size_t n = 0;
  // ByteSizeLong does more than add up: it stores in each message the size that GetCachedSize and
  // SerializeWithCachedSizesToArray rely on below. It has to run first, and the messages must not
  // change in between.
  for (const auto& m : messages) n += 1 + m.ByteSizeLong();
  tampon.resize(n);
  auto* d = reinterpret_cast<uint8_t*>(tampon.data());
  for (const auto& m : messages) {
    const size_t taille = m.GetCachedSize();  // < 128: one byte
    *d++ = static_cast<uint8_t>(taille);
    d = m.SerializeWithCachedSizesToArray(d);
  }
  return tampon;
}

void BM_EncodageProtobuf(benchmark::State& state) {
  const auto& messages = MessagesProtobuf();
  std::string tampon;
  // One length byte and at most 127 bytes of message make 128 per record, so the resize in the
  // loop does not have to reallocate.
  tampon.reserve(kEnregistrements * 128);
  for (auto _ : state) {
    size_t n = 0;
    // Computing the sizes is inside the timed loop because serialising needs it each time: it is
    // part of protobuf's cost, not preparation.
    for (const auto& m : messages) n += 1 + m.ByteSizeLong();
    tampon.resize(n);
    auto* d = reinterpret_cast<uint8_t*>(tampon.data());
    for (const auto& m : messages) {
      *d++ = static_cast<uint8_t>(m.GetCachedSize());
      // Returns the position just after the message, where the next length goes.
      d = m.SerializeWithCachedSizesToArray(d);
    }
    benchmark::DoNotOptimize(tampon.data());
    benchmark::ClobberMemory();
  }
  // Protobuf's own size, not the formatter's. The bytes per second of the two are therefore not on
  // the same base; the time per iteration, for the same number of records, is.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tampon.size()));
}
BENCHMARK(BM_EncodageProtobuf)->Unit(benchmark::kMicrosecond);

void BM_DecodageProtobuf(benchmark::State& state) {
  std::string tampon;
  EncoderProtobuf(MessagesProtobuf(), tampon);
  std::vector<EnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    const auto* p = reinterpret_cast<const uint8_t*>(tampon.data());
    for (auto& m : lus) {
      // The length fits one byte, as the writer assumes, so it is read as such and not as a
      // general varint.
      const size_t taille = *p++;
      // Parsing clears the message before filling it, so the same objects serve at each iteration
      // without the arrays of one pass piling up on those of the last.
      if (!m.ParseFromArray(p, static_cast<int>(taille))) state.SkipWithError("message illisible");
      p += taille;
    }
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tampon.size()));
}
BENCHMARK(BM_DecodageProtobuf)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Comes before the check below: it takes the arguments it knows out of argc and argv, and what
  // is left is reported as unknown and ends the program with 1.
  nvbench::InitialiserEntrelace(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Asking for Encode() here also builds the records and the reference bytes before any benchmark
  // runs. The size per record is an integer division: 7,800,000 / 100,000 = 78.
  std::printf("%zu enregistrements de 10 champs, %zu octets (%zu par enregistrement)\n", kEnregistrements,
              Encode().size(), Encode().size() / kEnregistrements);
  // Collects the comparisons first, then serves as the reporter of the run. The names given to
  // Comparer are plain strings: they have to match the registered functions to the letter, and
  // renaming a benchmark means changing them here, which the compiler will not point out.
  nvbench::TRapportRatios rapport;
  // The goal: the value-by-value path (the one the remote calls take) against
  // the hand-written writer and reader of the same bytes; the batched path
  // (a record's serialiser) beside it.
  rapport.Comparer("formateur encodage valeur par valeur / écriture à la main", "BM_EncodageValeurParValeur",
                   "BM_EcritureALaMain");
  rapport.Comparer("formateur décodage valeur par valeur / lecture à la main", "BM_DecodageValeurParValeur",
                   "BM_LectureALaMain");
  rapport.Comparer("formateur encodage valeur par valeur, vue directe / écriture à la main", "BM_EncodageVueDirecte",
                   "BM_EcritureALaMain");
  rapport.Comparer("formateur décodage valeur par valeur, vue directe / lecture à la main", "BM_DecodageVueDirecte",
                   "BM_LectureALaMain");
  rapport.Comparer("appel distant, paramètres écrits par la vue directe / écriture à la main",
                   "BM_AppelEncodageVueDirecte", "BM_AppelEcritureALaMain");
  rapport.Comparer("appel distant, paramètres lus par la vue directe / lecture à la main", "BM_AppelDecodageVueDirecte",
                   "BM_AppelLectureALaMain");
  rapport.Comparer("appel distant, paramètres écrits par IFormatter / écriture à la main", "BM_AppelEncodageInterface",
                   "BM_AppelEcritureALaMain");
  rapport.Comparer("appel distant, paramètres lus par IFormatter / lecture à la main", "BM_AppelDecodageInterface",
                   "BM_AppelLectureALaMain");
  // Sets what one virtual call per value costs by itself. The next comparison puts the formatter
  // behind IFormatter against that floor, which separates the formatter's own work from the price
  // of the interface.
  rapport.Comparer("plancher : écriture à la main, un appel virtuel par valeur / écriture à la main",
                   "BM_EcritureALaMainAppelVirtuelParValeur", "BM_EcritureALaMain");
  rapport.Comparer("formateur encodage par IFormatter / plancher d'un appel virtuel par valeur", "BM_EncodageInterface",
                   "BM_EcritureALaMainAppelVirtuelParValeur");
  rapport.Comparer("formateur encodage par champs groupés / écriture à la main", "BM_Encodage", "BM_EcritureALaMain");
  rapport.Comparer("formateur décodage par champs groupés / lecture à la main", "BM_Decodage", "BM_LectureALaMain");
  rapport.Comparer("formateur encodage par IFormatter / écriture à la main", "BM_EncodageInterface",
                   "BM_EcritureALaMain");
  rapport.Comparer("formateur décodage par IFormatter / lecture à la main", "BM_DecodageInterface",
                   "BM_LectureALaMain");
  rapport.Comparer("formateur encodage / memcpy", "BM_Encodage", "BM_Memcpy");
  rapport.Comparer("formateur décodage / memcpy", "BM_Decodage", "BM_Memcpy");
  rapport.Comparer("formateur encodage valeur par valeur / memcpy", "BM_EncodageValeurParValeur", "BM_Memcpy");
  rapport.Comparer("formateur décodage valeur par valeur / memcpy", "BM_DecodageValeurParValeur", "BM_Memcpy");
  rapport.Comparer("formateur encodage par IFormatter / memcpy", "BM_EncodageInterface", "BM_Memcpy");
  rapport.Comparer("formateur décodage par IFormatter / memcpy", "BM_DecodageInterface", "BM_Memcpy");
  rapport.Comparer("écriture à la main / memcpy", "BM_EcritureALaMain", "BM_Memcpy");
  rapport.Comparer("lecture seule des enregistrements / memcpy", "BM_LectureSeule", "BM_Memcpy");
  rapport.Comparer("formateur encodage / protobuf", "BM_Encodage", "BM_EncodageProtobuf");
  rapport.Comparer("formateur décodage / protobuf", "BM_Decodage", "BM_DecodageProtobuf");
  // Has to come after the last Comparer, since the report is passed here to receive the results.
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
