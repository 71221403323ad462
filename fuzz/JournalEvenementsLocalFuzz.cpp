// Feeds arbitrary bytes as an event source's journal file ("eventlog/
// <source>.journal" under the settings root: every process of the user
// appends to it, a damaged disk may leave anything) to its reader. Reading
// never raises; every event read is journalled again by the writer under
// another source, and that journal reads back to the same events (types,
// categories, identifiers, messages). A crash, an exception or a sanitizer
// report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "foundation/diagnostics/JournalEvenements.h"
#include "fuzz/RacineFuzz.h"
#include "platform/system/SettingsRoot.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  RacineFuzz();
  static const bool dossier = !EnsureSettingsAreaFolder(SettingsArea::EventLog).empty();
  Verifier(dossier);
  static TEventLogger source(u"fuzz", u"1");
  static TEventLogger copie(u"copie", u"1");
  {
    std::ofstream f(FichierJournalEvenements(source.NomSource()), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(donnees), static_cast<std::streamsize>(taille));
  }
  std::remove(FichierJournalEvenements(copie.NomSource()).c_str());
  std::vector<TypeEvenementJournal> lus;
  try {
    lus = LireJournalEvenements(source.NomSource());
    for (const TypeEvenementJournal& e : lus) copie.LogMessage(e.Message, e.Type, e.Identifiant, e.Categorie);
    const std::vector<TypeEvenementJournal> relus = LireJournalEvenements(copie.NomSource());
    Verifier(relus.size() == lus.size());
    for (size_t i = 0; i < lus.size(); ++i)
      Verifier(relus[i].Type == lus[i].Type && relus[i].Categorie == lus[i].Categorie &&
               relus[i].Identifiant == lus[i].Identifiant && relus[i].Message == lus[i].Message);
  } catch (...) {
    std::abort();
  }
  return 0;
}
