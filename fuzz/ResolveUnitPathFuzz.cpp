// Feeds arbitrary bytes to the developer aid that finds a unit's source: read
// as a project file is (the byte-order mark chooses the encoding), cut into
// lines, searched for a few unit keys, and read again as a unit's header and
// source for their include lists. A found unit's path is empty or runs from a
// slash to ".cpp"; a crash, an exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assistance/developer/ResolveUnitPathDebug.h"
#include "foundation/texts/FluxTexte.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  TFluxMemoireTexte flux(TBytes(donnees, donnees + taille));
  String texte;
  flux.LireContenu(texte, TEncoding::ANSI());
  const std::vector<String> lignes = DecouperLignes(texte);
  for (const char16_t* unite : {u"Unite", u"a", u"ß", u""}) {
    String chemin;
    const bool trouve = FindUnitInProject(lignes, CleUnite(unite), chemin);
    if (!trouve) Verifier(chemin.empty());
    if (!chemin.empty()) Verifier(chemin.front() == u'/' && chemin.size() >= 5 && chemin.ends_with(u".cpp"));
  }
  TSearchPathUses recherche;
  LireInclusions(lignes, texte, texte, recherche);
  return 0;
}
