// The HTML document's parser over any text: the tree it builds must be
// sound (every node listed once in the flat list, after its parent, with the
// document as its document), no deeper than the nesting bound, and the
// operations on a prepared document (plain text, node texts, hit-tests, then
// one of: the word search, case and diacritics ignored or not, and appending
// a second text) must run on it. The search and the appending each parse the
// text again: the input's length chooses one of them, so that an input is
// parsed twice, not four times, and every operation is still reached. The
// parser reports no error: any exception, crash or sanitizer report is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "RacineFuzz.h"
#include "drawing/html/NVHTMLDocument.h"

namespace {

int ProfondeurFuzzHtml(const THtmlContent* n) {
  int m = 0;
  for (const auto& e : n->FChildNodes) m = std::max(m, 1 + ProfondeurFuzzHtml(e.get()));
  return m;
}

void VerifierDocumentFuzzHtml(THtmlDocument& doc) {
  std::unordered_set<const THtmlContent*> vus;
  for (const THtmlContent* n : doc.FlatChildNodes) {
    if (n->FDocument != &doc) std::abort();
    if (n->FParent != &doc && !vus.count(n->FParent)) std::abort();
    if (!vus.insert(n).second) std::abort();
  }
  size_t compte = 0;
  std::vector<const THtmlContent*> pile{&doc};
  while (!pile.empty()) {
    const THtmlContent* x = pile.back();
    pile.pop_back();
    for (const auto& e : x->FChildNodes) {
      if (e->FParent != x || !vus.count(e.get())) std::abort();
      pile.push_back(e.get());
      ++compte;
    }
  }
  if (compte != doc.FlatChildNodes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RacineFuzz();
  const String texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  THtmlDocument doc;
  doc.SetHTMLString(texte);
  doc.PrepareDocument();
  VerifierDocumentFuzzHtml(doc);
  if (ProfondeurFuzzHtml(&doc) > kProfondeurMaxHtml + 1) std::abort();
  // The tree is built from the text: never more nodes than its characters.
  if (doc.FlatChildNodes.size() > texte.size() + 1) std::abort();

  const String plat = doc.ToPlainText(u" ");
  for (THtmlContent* n : doc.FlatChildNodes) THtmlDocument::GetNodeText(n);
  THtmlContent* sous = nullptr;
  doc.HitTest(1, 1, sous);

  const size_t operation = size % 3;
  if (operation == 2) {
    doc.AppendDocument(texte);
    VerifierDocumentFuzzHtml(doc);
    return 0;
  }
  // A word taken from the text itself, and a fixed one.
  std::vector<String> mots{u"e"};
  if (plat.size() >= 2) mots.push_back(plat.substr(plat.size() / 2, 2));
  const TypeSearchSensitives sensibilites =
      operation == 0 ? TypeSearchSensitives{} : TypeSearchSensitives{ssCaseSensitive, ssDiacriticsSensitive};
  const auto trouves = doc.SearchWords(mots, sensibilites);
  VerifierDocumentFuzzHtml(doc);
  for (THtmlContent* n : trouves)
    if (!TestInLineType(n, {hiText}) || !TestInLineType(n->FParent, {hiSpan})) std::abort();
  return 0;
}
