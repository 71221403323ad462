// Feeds arbitrary text (UTF-8) as the user's setting of virtual printers
// ("ImprimantesVirtuelles": "name=paper,paper;name...") to the printers'
// list that reads it. Reading never raises; every printer listed has a name
// without the separators, at least one paper and a default paper among its
// papers, and only the first is the default printer. A crash, an exception
// or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/forms/printing/PrinterBackend.h"

using namespace forms::printing;

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const String texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(donnees), taille));
  try {
    const std::unique_ptr<PrinterBackend> imprimantes = MakeVirtualBackend(texte);
    const std::vector<PrinterInfo> liste = imprimantes->Printers();
    for (size_t i = 0; i < liste.size(); ++i) {
      const PrinterInfo& p = liste[i];
      Verifier(!p.Name.empty() && p.Name.find(u';') == String::npos && p.Name.find(u'=') == String::npos);
      Verifier(!p.Papers.empty());
      bool trouve = false;
      for (int16_t papier : p.Papers) trouve = trouve || papier == p.DefaultPaper;
      Verifier(trouve && p.IsDefault == (i == 0));
    }
  } catch (...) {
    std::abort();
  }
  return 0;
}
