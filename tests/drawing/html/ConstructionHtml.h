// Test documents of the HTML layout, built with the node tree's own
// operations (children grown by kind, attributes and styles applied as the
// parser hands them over). Each builder gives, above it, the markup it
// stands for, so that the tests can move to the parser once it lands.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "drawing/html/NVHTMLDocument.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/qt/Raster.h"
#include "tests/drawing/html/EssaiHtml.h"

namespace essai_html {

// A block child of a kind, with the text after its tag's name ("" for none).
inline THtmlBlock* Bloc(THtmlContent* parent, TypeHtmlBlock genre, StringView attributs = u"") {
  THtmlBlock* b = static_cast<THtmlBlock*>(parent)->AddBlockChild(genre);
  if (!attributs.empty()) AttributsHtml(b, String(attributs) + u">");
  return b;
}

inline THtmlInLine* EnLigne(THtmlContent* parent, TypeHtmlInLine genre, StringView attributs = u"") {
  THtmlInLine* i = parent->AddInlineChild(genre);
  if (!attributs.empty()) AttributsHtml(i, String(attributs) + u">");
  return i;
}

inline THtmlInLine* Texte(THtmlContent* parent, StringView texte) {
  THtmlInLine* t = parent->AddInlineChild(hiText);
  t->SetClearText(texte);
  return t;
}

// <ul><li>Niveau 1<ul><li>Niveau 2 ... (depth levels, each with one more item "Suite n")
inline std::vector<THtmlBlock*> ListesImbriquees(THtmlContent* parent, int profondeur) {
  std::vector<THtmlBlock*> items;
  THtmlContent* p = parent;
  for (int n = 1; n <= profondeur; ++n) {
    THtmlBlock* ul = Bloc(p, hbUl);
    THtmlBlock* li = Bloc(ul, hbLi);
    Texte(li, u"Niveau " + IntToStr(n));
    items.push_back(li);
    Texte(Bloc(ul, hbLi), u"Suite " + IntToStr(n));
    p = li;
  }
  return items;
}

// <ol><li>Point 1</li>...<li>Point n</li></ol>
inline THtmlBlock* ListeNumerotee(THtmlContent* parent, int n, StringView attributs = u"") {
  THtmlBlock* ol = Bloc(parent, hbOl, attributs);
  for (int k = 1; k <= n; ++k) Texte(Bloc(ol, hbLi), u"Point " + IntToStr(k));
  return ol;
}

// <table border="1"><tr><td colspan="2">Fusion sur deux colonnes</td><td rowspan="2">Deux lignes</td></tr>
// <tr><td>A1</td><td>B1</td></tr><tr><td>A2</td><td colspan="2">B2 et C2</td></tr></table>
inline THtmlBlock* TableauFusions(THtmlContent* parent) {
  THtmlBlock* table = Bloc(parent, hbTable, u" border=\"1\"");
  THtmlBlock* tr = Bloc(table, hbTr);
  Texte(Bloc(tr, hbTd, u" colspan=\"2\""), u"Fusion sur deux colonnes");
  Texte(Bloc(tr, hbTd, u" rowspan=\"2\" style=\"background-color: #E0F0FF\""), u"Deux lignes");
  tr = Bloc(table, hbTr);
  Texte(Bloc(tr, hbTd), u"A1");
  Texte(Bloc(tr, hbTd), u"B1");
  tr = Bloc(table, hbTr);
  Texte(Bloc(tr, hbTd), u"A2");
  Texte(Bloc(tr, hbTd, u" colspan=\"2\""), u"B2 et C2");
  return table;
}

// <div style="border: 2px solid #2050A0; padding: 4px; margin: 4px">Un cadre <b>gras</b> autour du texte</div>
// <p style="border: 1px dashed red; background-color: #FFF4D0">Un paragraphe sur fond clair.</p>
inline void Bordures(THtmlContent* parent) {
  THtmlBlock* div = Bloc(parent, hbDiv, u" style=\"border: 2px solid #2050A0; padding: 4px; margin: 4px\"");
  Texte(div, u"Un cadre ");
  Texte(EnLigne(div, hiB), u"gras");
  Texte(div, u" autour du texte");
  THtmlBlock* p = Bloc(parent, hbP, u" style=\"border: 1px dashed red; background-color: #FFF4D0\"");
  Texte(p, u"Un paragraphe sur fond clair.");
}

// A paragraph of `n` numbered sentences.
inline THtmlInLine* Paragraphe(THtmlContent* parent, int n) {
  String s;
  for (int k = 1; k <= n; ++k) s += u"Phrase " + IntToStr(k) + u" du paragraphe, assez longue pour couper. ";
  return Texte(Bloc(parent, hbP), s);
}

// A white bitmap of that size.
inline std::unique_ptr<forms::TBitmap> SurfaceBlanche(int largeur, int hauteur) {
  auto b = std::make_unique<forms::TBitmap>(largeur, hauteur, forms::pf32bit);
  b->Canvas().Brush().Color = forms::clWhite;
  b->Canvas().FillRect(forms::TRect{0, 0, largeur, hauteur});
  return b;
}

// The surface's pixels, 0xFFRRGGBB.
inline QImage ImageSurface(forms::TBitmap& surface) {
  return surface.Image().Image().convertToFormat(QImage::Format_RGB32);
}

// The document painted over the whole surface; answers the draw errors.
inline TypeDrawErrors Peindre(THtmlDocument& doc, forms::TBitmap& surface) {
  TypeDrawErrors erreurs;
  doc.Draw(&surface.Canvas(), forms::TRect{0, 0, surface.Width(), surface.Height()}, {}, erreurs);
  return erreurs;
}

}  // namespace essai_html
