// The HTML renderer's reader of a start tag's attributes: the text after a
// tag name applied to nodes of several kinds (inputs, links, images with
// data URIs, table cells, lists, icon-font glyphs). "tag" with a value that
// is no number raises the conversion error; anything else (another
// exception, a crash, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RacineFuzz.h"
#include <algorithm>

#include "drawing/html/NVHTMLDocument.h"
#include "platform/forms/graphics/Graphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RacineFuzz();
  const String texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  THtmlDocument doc;
  THtmlBlock* ligne = doc.AddBlockChild(hbTable)->AddBlockChild(hbTr);
  THtmlContent* noeuds[] = {doc.AddBlockChild(hbDiv), ligne->AddBlockChild(hbTd), doc.AddBlockChild(hbUl),
                            doc.AddBlockChild(hbOl),  doc.AddInlineChild(hiInput), doc.AddInlineChild(hiA),
                            doc.AddInlineChild(hiImg), doc.AddInlineChild(hiArdelFont), doc.AddInlineChild(hiSpan)};
  for (THtmlContent* n : noeuds) {
    try {
      ParseTagAttributes(n, texte.c_str(), texte.c_str() + texte.size());
    } catch (const EConvertError&) {
    } catch (...) {
      std::abort();
    }
  }
  auto* input = static_cast<THtmlInLine*>(noeuds[4]);
  if (static_cast<int>(input->Value().size()) > std::max(input->MaxLength(), 0) && input->MaxLength() > 0) std::abort();
  auto* image = static_cast<THtmlInLine*>(noeuds[6]);
  if (image->FImage && (image->FImage->Width() <= 0 || image->FImage->Height() <= 0)) std::abort();
  return 0;
}
