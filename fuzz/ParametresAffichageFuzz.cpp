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

bool Lire(const std::filesystem::path& AFichier) {
  RefPtr<TPersistanceParametresApplicatif> fichier =
      New<TPersistanceParametresApplicatif>(String(AFichier.u16string()), u"1.0");
  TParametresAffichageFuzz* parametres = NewObject<TParametresAffichageFuzz>(fichier);
  bool lu = true;
  try {
    parametres->Charger();
    parametres->Sauver();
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
  if (!Lire(fichier)) return 0;
  // Read and written once: what it wrote, it must read.
  if (!Lire(fichier)) std::abort();
  return 0;
}
