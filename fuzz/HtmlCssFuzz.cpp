// The HTML renderer's reader of CSS declarations: the text of a "style"
// attribute split into declarations and applied to block and inline nodes
// (lengths, colours, keywords, shorthands), then the nodes' inheritance and
// geometry read back. Nothing here may raise: any exception, a crash or a
// sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RacineFuzz.h"
#include "drawing/html/NVHTMLDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RacineFuzz();
  try {
    const String css = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const String texte = u"\"" + css + u"\"";
    THtmlDocument doc;
    doc.FCnvsFontRatio = 1.25f;
    THtmlBlock* table = doc.AddBlockChild(hbTable);
    THtmlBlock* cellule = table->AddBlockChild(hbTr)->AddBlockChild(hbTd);
    THtmlInLine* span = cellule->AddInlineChild(hiSpan);
    THtmlInLine* texteRun = span->AddInlineChild(hiText);
    for (THtmlContent* n : {static_cast<THtmlContent*>(table), static_cast<THtmlContent*>(cellule),
                            static_cast<THtmlContent*>(span)}) {
      const char16_t* p = texte.c_str();
      ApplyAttributeValue(n, atStyle, p, texte.c_str() + texte.size());
      if (p < texte.c_str() || p > texte.c_str() + texte.size()) std::abort();
    }
    // Each property alone on the whole text, as a value.
    const String valeur = LowerCase(css);
    for (int k = 0; k < 41; ++k) cellule->ApplyCssProperty(static_cast<TypeCssPropriete>(k), valeur);
    for (THtmlContent* n : doc.FlatChildNodes) {
      n->InheritStyles();
      const forms::TRect conteneur{0, 0, 300, 200};
      n->CalcSize(conteneur, true);
      n->ContentRect(conteneur, forms::TPoint{3, 4});
      n->LineHeight(16, 6);
      n->BorderWidth();
      n->InfosToString();
    }
    (void)texteRun;
  } catch (...) {
    std::abort();
  }
  return 0;
}
