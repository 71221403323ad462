// Feeds arbitrary bytes as the journal page a server hands out to the
// console's journal viewer: the page gathered from three copies of it, then
// every event's date, level, category and message as the list shows them.
// Nothing may raise; the page starts only grow from 0; only the journal's
// own event classes may be turned into objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "application/InitialisationApplication.h"
#include "communication/InitialisationCommunication.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/Serialisation.h"

namespace {

class TSourceFuzzJournal : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
  NV_CLASSE(TSourceFuzzJournal, TObjetInterfacable);

 public:
  TSourceFuzzJournal(const uint8_t* AData, size_t ASize) : TAvecInterfaces(true), FData(AData), FSize(ASize) {}
  TDomDocument GetDocumentJournal(const std::vector<String>&, int32_t APage) override {
    TDomDocument d;
    if (APage < 0 || APage > 2 || !d.ChargerOctets(FData, FSize)) return {};
    return d;
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) override {
    return GetDocumentJournal(ADescripteur, 0);
  }

 private:
  const uint8_t* FData;
  size_t FSize;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool recense = [] {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserApplication();
    return true;
  }();
  (void)recense;
  auto source = New<TSourceFuzzJournal>(data, size);
  std::vector<int32_t> debuts{0};
  TDomDocument page;
  try {
    page = RassemblerPageJournal(source.get(), {}, {}, debuts, 0);
    if (debuts.empty() || debuts[0] != 0 || debuts.size() > 2) std::abort();
    if (debuts.size() == 2 && (debuts[1] < 1 || debuts[1] > 3)) std::abort();
    int n = 0;
    for (TDomNoeud e : EvenementsDePage(page)) {
      if (++n > 256) break;
      (void)TexteDateEvenement(e);
      (void)TexteCategorieEvenement(e);
      const int32_t niveau = NiveauEvenement(e);
      if (niveau < -1 || niveau > 2) std::abort();
      (void)TexteMessageEvenement(e);
    }
  } catch (...) {
    std::abort();  // the viewer never lets anything out
  }
  int64_t ms = 0;
  const std::string texte(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  (void)LireDateXsd(FromUtf8(texte), ms);
  return 0;
}
