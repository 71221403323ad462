// Feeds arbitrary bytes as the ".lng" configuration beside the executable to
// the language change, which reads it as an INI file (sections in file
// order, "key=value" lines, ";" comments, an optional UTF-8 byte-order mark)
// and takes the module, the update folder and the offered languages from it.
// Every input must end in a choice or in the system's own error (an
// `Exception`: "Module de ressource introuvable", a language that is no
// number): anything else (a crash, another exception, a sanitizer report, a
// leak) is a finding. A choice names a module file and marks active only
// the chosen language.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "foundation/translation/ChangementDeLangue.h"
#include "fuzz/RacineFuzz.h"

namespace {

std::vector<String> LigneDeCommande() { return {u"console"}; }

// An executable "console" with its resource module "langues.nvres".
const std::filesystem::path& Installation() {
  static const std::filesystem::path dossier = [] {
    const std::filesystem::path d = RacineFuzz() / "langue";
    std::filesystem::create_directories(d);
    TFichierRessources module;
    module.Version = u"1.0.0.0";
    module.AjouterTexte(RT_RCDATA_NOM, u"CHAINES", 1033, u"<chaines/>");
    module.Ecrire(FromUtf8((d / "langues.nvres").string()));
    InitialiserModulesProcessus(FromUtf8((d / "console").string()));
    DefinirFournisseurLigneDeCommande(&LigneDeCommande);
    return d;
  }();
  return dossier;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const std::filesystem::path& dossier = Installation();
  {
    std::ofstream f(dossier / "console.lng", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(donnees), static_cast<std::streamsize>(taille));
  }
  try {
    TChangementDeLangue langue;
    if (langue.NomFichierDll().empty()) std::abort();
    LANGID active = 0;
    for (const TypeDefinitionLangue& d : langue.DefinitionsLangues()) {
      if (!d.Actif) continue;
      if (active != 0 && active != d.IdLangue) std::abort();
      active = d.IdLangue;
    }
  } catch (const Exception&) {
  }
  return 0;
}
