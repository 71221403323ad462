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

// The tree under a node: text runs quoted, other nodes as name(children).
inline String ArbreHtml(const THtmlContent* n) {
  String s;
  for (size_t k = 0; k < n->FChildNodes.size(); ++k) {
    const THtmlContent* e = n->FChildNodes[k].get();
    if (k) s += u",";
    if (TestInLineType(e, {hiText})) {
      s += u"'" + static_cast<const THtmlInLine*>(e)->FClearText + u"'";
    } else {
      s += const_cast<THtmlContent*>(e)->TypeToString();
      if (!e->FChildNodes.empty()) s += u"(" + ArbreHtml(e) + u")";
    }
  }
  return s;
}

}  // namespace essai_html
