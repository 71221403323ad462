// Helpers of the HTML renderer's tests: a start tag's attributes, or a style
// attribute, applied to a node as the parser hands them over.
#pragma once

#include "drawing/html/NVHTMLNoeuds.h"

namespace essai_html {

// The text after a tag's name, up to and with its ">".
inline void AttributsHtml(THtmlContent* n, StringView texte) {
  const String t(texte);
  ParseTagAttributes(n, t.c_str(), t.c_str() + t.size());
}

// The declarations of a "style" attribute.
inline void StyleHtml(THtmlContent* n, StringView declarations) {
  AttributsHtml(n, u" style=\"" + String(declarations) + u"\">");
}

}  // namespace essai_html
