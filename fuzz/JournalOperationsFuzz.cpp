// Feeds arbitrary bytes as the operations journal "JournalOperations.xml" (and
// as its newest archive) to the journal: its loading, the completion of
// "INDICEMAX", the trimming of the archive list, writes that split it and the
// reading of pages. Nothing may raise out of it; afterwards the current file
// is a journal that loads, the bytes given are kept (as the journal or set
// aside), and no file that is not an archive of the journal's is deleted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "administration/journal/AdminServeurJournalEvenement.h"

namespace fs = std::filesystem;

namespace {

const fs::path& DossierFuzzJournal() {
  static const fs::path dossier = [] {
    // In memory when the system has it: every write of the journal is flushed to disk.
    char modele[] = "/dev/shm/fuzz_journal_XXXXXX";
    char modeleDisque[] = "/tmp/fuzz_journal_XXXXXX";
    const char* cree = mkdtemp(modele);
    if (!cree) cree = mkdtemp(modeleDisque);
    if (!cree) std::abort();
    return fs::path(cree);
  }();
  return dossier;
}

void EcrireOctets(const fs::path& p, const uint8_t* data, size_t size) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string LireOctets(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path racine = DossierFuzzJournal();
  const fs::path dossier = racine / "Journal";
  std::error_code erreur;
  fs::remove_all(racine, erreur);
  fs::create_directories(dossier);
  EcrireOctets(racine / "dehors.xml", reinterpret_cast<const uint8_t*>("dehors"), 6);
  EcrireOctets(dossier / "notes.txt", reinterpret_cast<const uint8_t*>("notes"), 5);
  EcrireOctets(dossier / "JournalOperations.xml", data, size);
  EcrireOctets(dossier / "JournalOperations_1.xml", data, size);
  const std::string donnees(reinterpret_cast<const char*>(data), size);
  try {
    // A small size limit: journals of a few KiB are split, so the fuzzer's
    // small inputs reach the splitting and its archives. Each write saves the
    // whole journal and each page of an archive reads it: a few of each
    // cover them, and keep an input to a fraction of a millisecond.
    RefPtr<TAdminServeurJournalEvenement> journal = New<TAdminServeurJournalEvenement>(
        FromUtf8(racine.string()), u"", u"Journal", kModeleArchiveJournalOperations, kNomFichierJournalOperations, 2,
        4, 2048);
    for (int i = 0; i < 2; ++i) journal->Ecrire({u"HIST", u"a/b.c"}, i, u"événement");
    journal->GetJournalXml({}, 0);
    journal->GetJournalXml({u"HIST", u"\"]"}, 1);
    journal->GetDocumentJournal({u"BASE"}, 1);
    journal->GetJournalXml({}, 2);
  } catch (...) {
    std::abort();
  }
  TDomDocument courant;
  if (!courant.ChargerFichier(FromUtf8((dossier / "JournalOperations.xml").string())) ||
      !courant.SelectionnerNoeud(u"/ROOT/EVENTS"))
    std::abort();
  if (LireOctets(racine / "dehors.xml") != "dehors" || LireOctets(dossier / "notes.txt") != "notes") std::abort();
  // The bytes given are still somewhere: kept as the journal, or set aside.
  if (fs::exists(dossier / "JournalOperations.corrompu.xml") &&
      LireOctets(dossier / "JournalOperations.corrompu.xml") != donnees)
    std::abort();
  // Nothing left behind between inputs, nor after the run.
  fs::remove_all(racine, erreur);
  return 0;
}
