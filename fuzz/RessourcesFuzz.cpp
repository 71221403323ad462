// Feeds arbitrary bytes to the reader of resource bundles (the ".nvres" files
// beside the executables and the language modules). Every input must end in
// a bundle or in "Le fichier de ressources ... est invalide" (an
// EFichierRessources): anything else (a crash, another exception, a
// sanitizer report, a leak) is a finding. A bundle that was read writes back
// to bytes that read again to the same bundle, and those bytes are a fixed
// point of the same round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/translation/ModulesRessources.h"

namespace {

bool MemeBundle(const TFichierRessources& a, const TFichierRessources& b) {
  if (a.Version != b.Version || a.Ressources.size() != b.Ressources.size()) return false;
  for (size_t i = 0; i < a.Ressources.size(); ++i) {
    const TypeRessource& x = a.Ressources[i];
    const TypeRessource& y = b.Ressources[i];
    if (x.Type != y.Type || x.Nom != y.Nom || x.Langue != y.Langue || x.Donnees != y.Donnees) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const TOctets octets(donnees, donnees + taille);
  TFichierRessources bundle;
  try {
    bundle = TFichierRessources::Decoder(octets, u"fuzz.nvres");
  } catch (const EFichierRessources&) {
    return 0;
  }
  // What the lookups answer comes from the bundle read.
  for (const TypeRessource& r : bundle.Ressources) {
    const TypeRessource* trouvee = bundle.Trouver(r.Type, r.Nom, r.Langue);
    if (!trouvee || trouvee->Langue != r.Langue || bundle.Langues(r.Type, r.Nom).empty()) std::abort();
  }
  const TOctets ecrit = bundle.Encoder();
  TFichierRessources relu;
  try {
    relu = TFichierRessources::Decoder(ecrit, u"fuzz.nvres");
  } catch (const EFichierRessources&) {
    std::abort();
  }
  if (!MemeBundle(bundle, relu) || relu.Encoder() != ecrit) std::abort();
  return 0;
}
