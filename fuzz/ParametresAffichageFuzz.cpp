// Feeds arbitrary bytes, as the console's settings file, to the reader of the
// users list's display settings. The reading either succeeds or raises
// Exception; it never crashes. What it then writes, it reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "application/settings/PersistanceParametresApplicatif.h"
#include "fuzz/RacineFuzz.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "userscreens/users/GestionASParametresAffichage.h"

namespace {

// A screen of 144 PPI: the widths written at another resolution are converted.
class TParametresAffichageFuzz : public TGestionASParametresAffichage {
 public:
  explicit TParametresAffichageFuzz(RefPtr<IPersistanceParametresApplicatif> AFichier)
      : TGestionASParametresAffichage(nullptr, nullptr, std::move(AFichier)) {}

 protected:
  int32_t PPIEcran() const override { return 144; }
};

// The settings file's object is made once (its lock and the lock files' group
// cost a group lookup each time) and reads the file afresh for every input, as
// when the console starts.
const RefPtr<TPersistanceParametresApplicatif>& Fichier() {
  static const RefPtr<TPersistanceParametresApplicatif> fichier =
      New<TPersistanceParametresApplicatif>(String((RacineFuzz() / "console.xcfg").u16string()), u"1.0");
  return fichier;
}

// The display settings read from the file as it is now, then written back
// when ASauver.
bool Lire(bool ASauver) {
  Fichier()->LireFichier();
  TParametresAffichageFuzz* parametres = NewObject<TParametresAffichageFuzz>(Fichier());
  bool lu = true;
  try {
    parametres->Charger();
    if (ASauver) parametres->Sauver();
  } catch (const Exception&) {
    lu = false;
  }
  parametres->Free();
  return lu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pret = [] {
    RacineFuzz();
    RecenserSerialisation();
    return true;
  }();
  (void)pret;
  const std::filesystem::path fichier = RacineFuzz() / "console.xcfg";
  std::filesystem::remove(fichier);
  std::filesystem::remove(RacineFuzz() / "console.corrompu.xcfg");
  std::filesystem::remove(RacineFuzz() / "console.corrompu.xcfg.txt");
  std::ofstream(fichier, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // What it wrote, it must read (written once: the second write is the first).
  if (Lire(true) && !Lire(false)) std::abort();
  // The file's object is left holding an empty document, not the input's: an
  // input that frees less than it allocates has libFuzzer look for leaks.
  std::filesystem::remove(fichier);
  Fichier()->LireFichier();
  return 0;
}
