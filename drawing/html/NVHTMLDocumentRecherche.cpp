// What the document answers after a painting pass: the node under a point
// (from the rectangles its nodes kept), the words found and highlighted in
// its text, its plain text, and the opening of a node's link.
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

// Tests against the whole list of rectangles, so a node painted in several pieces is hit on any of
// them. An empty list gives false.
bool UnRectContientHtml(const THtmlContent* n, TPoint pt) {
  return std::any_of(n->FRects.begin(), n->FRects.end(), [pt](const TRect& r) { return r.Contains(pt); });
}

// Looks at the first rectangle alone and ignores the others; the emptiness check must come first
// because front() on an empty vector is undefined.
bool PremierRectContientHtml(const THtmlContent* n, TPoint pt) {
  return !n->FRects.empty() && n->FRects.front().Contains(pt);
}

// A text normalised for the search, with, for each of its characters, where
// the source character it came from starts and ends in the original text:
// case mapping and the removal of diacritics may change lengths.
struct TexteNormaliseHtml {
  String N;
  // Both vectors stay the same length as N: Debut[k] and Fin[k] bound, end excluded, the source
  // character that produced N[k].
  std::vector<size_t> Debut, Fin;
};

// SearchWords passes both the words and the texts through here with the same flags, so the two
// forms can be compared directly. A flag present in sens keeps that distinction; an absent one
// erases it.
TexteNormaliseHtml NormaliserRechercheHtml(StringView t, TypeSearchSensitives sens) {
  TexteNormaliseHtml r;
  r.N.reserve(t.size());
  for (size_t i = 0; i < t.size();) {
    // A valid surrogate pair is taken as one character of two units, so a match can never cut it
    // in half. A lone surrogate counts as a single unit.
    size_t l = (i + 1 < t.size() && t[i] >= 0xD800 && t[i] < 0xDC00 && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) ? 2 : 1;
    const StringView c = t.substr(i, l);
    String m;
    // ASCII takes a short path without the locale functions: 'a' (97) becomes 'A' (65) by
    // subtracting 32.
    if (l == 1 && c[0] < 0x80) {
      m = String(c);
      if (!sens.Contient(ssCaseSensitive) && m[0] >= u'a' && m[0] <= u'z') m[0] = static_cast<char16_t>(m[0] - 32);
    } else {
      m = sens.Contient(ssCaseSensitive) ? String(c) : UpperCaseLocale(c);
      if (!sens.Contient(ssDiacriticsSensitive)) m = SupprimerAccents(m);
    }
    // Each unit of the normalised form points back to the same source range. If "ß" at index 1
    // becomes "SS", both units get Debut 1 and Fin 2; a character whose form is empty adds no
    // entry.
    for (size_t k = 0; k < m.size(); ++k) {
      r.Debut.push_back(i);
      r.Fin.push_back(i + l);
    }
    r.N += m;
    i += l;
  }
  return r;
}

// The parent link is set here, but the caller must still insert the node among the parent's
// children, which own it, and in FlatChildNodes, which holds plain pointers.
std::unique_ptr<THtmlInLine> NouveauNoeudRechercheHtml(THtmlDocument* doc, THtmlContent* parent,
                                                       TypeHtmlInLine genre) {
  auto n = std::make_unique<THtmlInLine>();
  n->FInLineType = genre;
  n->SetParent(parent);
  n->FDocument = doc;
  n->FState = closed;
  n->FInternalUse = true;
  n->SetDrawFunc();
  return n;
}

// Returns the number of children when enfant is not among them, so callers must pass a real child.
size_t PlaceEnfantHtml(const THtmlContent* parent, const THtmlContent* enfant) {
  const auto& e = parent->FChildNodes;
  return static_cast<size_t>(
      std::find_if(e.begin(), e.end(), [enfant](const auto& x) { return x.get() == enfant; }) - e.begin());
}

void TextesNoeudHtml(const THtmlContent* n, String& texte) {
  if (TestInLineType(n, {hiText})) texte += static_cast<const THtmlInLine*>(n)->FClearText;
  for (const auto& e : n->FChildNodes) TextesNoeudHtml(e.get(), texte);
}

}  // namespace

// Runs up to four passes in order of priority: inputs and selects, text areas, other inlines, then
// blocks, with the document itself as last resort. A field therefore wins over the block around
// it. On failure AHtmlContent is null.
bool THtmlDocument::HitTest(int x, int y, THtmlContent*& AHtmlContent) {
  AHtmlContent = nullptr;
  if (FlatChildNodes.empty()) return false;
  const TPoint pt{x, y};
  auto chercher = [&](auto&& critere) {
    // Walking backwards lets the node placed last in the list win when several contain the point.
    for (auto it = FlatChildNodes.rbegin(); it != FlatChildNodes.rend(); ++it)
      if (critere(*it)) return AHtmlContent = *it, true;
    return false;
  };
  if (chercher([&](THtmlContent* n) { return TestInLineType(n, {hiInput, hiSelect}) && UnRectContientHtml(n, pt); }) ||
      chercher([&](THtmlContent* n) { return TestInLineType(n, {hiTextArea}) && PremierRectContientHtml(n, pt); }) ||
      chercher([&](THtmlContent* n) { return dynamic_cast<THtmlInLine*>(n) && UnRectContientHtml(n, pt); }) ||
      chercher([&](THtmlContent* n) { return dynamic_cast<THtmlBlock*>(n) && PremierRectContientHtml(n, pt); }))
    return true;
  if (PremierRectContientHtml(this, pt)) {
    AHtmlContent = this;
    return true;
  }
  return false;
}

// Unlike HitTest, leaves the output pointer untouched on failure, so the caller must check the
// result before reading it.
bool THtmlDocument::HitTestBlock(int x, int y, TypeHtmlsBlock genres, THtmlBlock*& AHtmlBlock) {
  for (auto it = FlatChildNodes.rbegin(); it != FlatChildNodes.rend(); ++it)
    if (TestBlockType(*it, genres) && UnRectContientHtml(*it, {x, y})) {
      AHtmlBlock = static_cast<THtmlBlock*>(*it);
      return true;
    }
  return false;
}

// Relies on ZoneRect, not on the separate rectangles, so its answer can differ from that of
// HitTest for the same point. The output is written only on success.
bool THtmlDocument::HitTestInline(int x, int y, TypeHtmlsInLine genres, THtmlInLine*& AHtmlInLine) {
  for (auto it = FlatChildNodes.rbegin(); it != FlatChildNodes.rend(); ++it)
    if (TestInLineType(*it, genres) && (*it)->ZoneRect().Contains({x, y})) {
      AHtmlInLine = static_cast<THtmlInLine*>(*it);
      return true;
    }
  return false;
}

void THtmlDocument::GetContentsAt(TPoint pt, std::vector<THtmlBlock*>& blocs, std::vector<THtmlInLine*>& inlines) {
  blocs.clear();
  inlines.clear();
  for (THtmlContent* n : FlatChildNodes) {
    // Nodes that kept no rectangle are still considered, through their ZoneRect.
    const bool pris = n->FRects.empty() ? n->ZoneRect().Contains(pt) : UnRectContientHtml(n, pt);
    if (!pris) continue;
    if (auto* i = dynamic_cast<THtmlInLine*>(n)) inlines.push_back(i);
    else if (auto* b = dynamic_cast<THtmlBlock*>(n)) blocs.push_back(b);
  }
}

// Climbs from the node itself and stops at the first ancestor that is not inline, so a link lying
// beyond a block is not returned. A null node gives null.
THtmlContent* THtmlDocument::GetAHrefParent(THtmlContent* noeud) {
  for (THtmlContent* n = noeud; n; n = n->FParent) {
    auto* i = dynamic_cast<THtmlInLine*>(n);
    if (!i) return nullptr;
    if (i->FInLineType == hiA) return i;
  }
  return nullptr;
}

// Splits each matching text node into text, highlight span and remaining text, changing the tree
// itself. The returned pointers are the text nodes inside the spans, still owned by the document.
std::vector<THtmlContent*> THtmlDocument::SearchWords(const std::vector<String>& mots,
                                                      TypeSearchSensitives sensibilites) {
  std::vector<THtmlContent*> trouves;
  PrepareDocument();
  for (const String& motBrut : mots) {
    const String mot = NormaliserRechercheHtml(motBrut, sensibilites).N;
    // An empty word would be found everywhere, endlessly.
    if (mot.empty()) continue;
    // An index is used because the push_back calls below could invalidate iterators. Nodes
    // appended during this walk lie beyond k, so they are not revisited for this word, but the
    // next word does search them.
    for (size_t k = FlatChildNodes.size(); k-- > 0;) {
      auto* courant = dynamic_cast<THtmlInLine*>(FlatChildNodes[k]);
      if (!courant || courant->FInLineType != hiText || courant->FClearText.empty()) continue;
      // The text is normalised once; each occurrence then takes the
      // characters after the previous one, in the text and in its normal form.
      const String t = courant->FClearText;
      // t is a copy because FClearText is overwritten below, while all positions in n keep
      // referring to the full original text.
      const TexteNormaliseHtml n = NormaliserRechercheHtml(t, sensibilites);
      THtmlContent* parent = courant->FParent;
      auto& freres = parent->FChildNodes;
      size_t place = PlaceEnfantHtml(parent, courant);
      // base is where the text of courant begins in t, and depart is where the next search begins
      // in n.N; the two differ when normalising changes lengths.
      size_t base = 0, depart = 0, p;
      while ((p = n.N.find(mot, depart)) != String::npos) {
        const size_t debut = n.Debut[p], fin = n.Fin[p + mot.size() - 1];
        const String avant = t.substr(base, debut - base);
        auto marque = NouveauNoeudRechercheHtml(this, parent, hiSpan);
        marque->FState = closed;
        marque->FColors[fcsBkg] = CouleurSelection();
        marque->FColors[fcsFont] = CouleurTexteSelection();
        marque->FColors[fcsFrame] = clNone;
        auto mark = NouveauNoeudRechercheHtml(this, marque.get(), hiText);
        mark->FClearText = t.substr(debut, fin - debut);
        THtmlInLine* marqueBrut = marque.get();
        trouves.push_back(mark.get());
        FlatChildNodes.push_back(marqueBrut);
        FlatChildNodes.push_back(mark.get());
        marque->FChildNodes.push_back(std::move(mark));
        freres.insert(freres.begin() + static_cast<std::ptrdiff_t>(place + 1), std::move(marque));
        // With "abXcdXe" and the word "X", the first turn leaves "ab", the span "X" and "cdXe",
        // and courant becomes "cdXe". The second turn cuts that into "cd", "X" and "e". place
        // follows courant past the two inserted nodes.
        if (!avant.empty()) {
          courant->FClearText = avant;
          auto suite = NouveauNoeudRechercheHtml(this, parent, hiText);
          suite->FClearText = t.substr(fin);
          courant = suite.get();
          FlatChildNodes.push_back(courant);
          freres.insert(freres.begin() + static_cast<std::ptrdiff_t>(place + 2), std::move(suite));
          place += 2;
        } else {
          // Nothing precedes the occurrence, so courant is reused for the remainder instead of
          // leaving an empty node in front.
          courant->FClearText = t.substr(fin);
          // The node itself moves after its highlight.
          std::swap(freres[place], freres[place + 1]);
          place += 1;
        }
        // The rest starts after the source characters of the occurrence
        // (a character that normalises to several, as "ß", is taken whole).
        base = fin;
        // Skips the units left over from a character already highlighted; otherwise the next debut
        // could fall below base and debut - base would wrap around.
        depart = p + mot.size();
        while (depart < n.N.size() && n.Debut[depart] < base) ++depart;
      }
    }
  }
  WordsSelected = !trouves.empty();
  std::reverse(trouves.begin(), trouves.end());
  return trouves;
}

// Joins the texts depth first in child order, without separators, so pieces cut by SearchWords
// come back together unchanged. A null node gives an empty text.
String THtmlDocument::GetNodeText(THtmlContent* noeud) {
  String texte;
  if (noeud) TextesNoeudHtml(noeud, texte);
  return texte;
}

String THtmlDocument::ToPlainText(StringView separateur) {
  if (!DocumentReady()) PrepareDocument();
  String r;
  const bool unCaractere = separateur.size() == 1;
  for (THtmlContent* n : FlatChildNodes) {
    if (!TestInLineType(n, {hiText})) continue;
    const String& t = static_cast<THtmlInLine*>(n)->FClearText;
    if (t.empty()) continue;
    // A separator of one character is not doubled: with a space, "Hello " and "world" give "Hello
    // world". A longer one is inserted between texts without this check.
    if (!r.empty() && !(unCaractere && r.back() == separateur[0]) && !(unCaractere && t.front() == separateur[0]))
      r.append(separateur);
    r += t;
  }
  // Trims spaces and control characters, line breaks included, at both ends only; a text made
  // solely of them becomes empty.
  size_t debut = 0, fin = r.size();
  while (debut < fin && r[debut] <= u' ') ++debut;
  while (fin > debut && r[fin - 1] <= u' ') --fin;
  return r.substr(debut, fin - debut);
}

// message is cleared before the null check, so no old text survives an early return. Its presence
// also selects the opening function: one receives the message, the other is called without it.
bool THtmlDocument::OuvrirLienNoeud(THtmlContent* noeud, String* message) {
  if (message) message->clear();
  if (!noeud) return false;
  THtmlContent* lien = GetAHrefParent(noeud);
  // Without an enclosing link, the node's own URL is used.
  const String& url = (lien ? lien : noeud)->URL();
  return message ? OuvrirLienInternet(url, message) : OuvrirLienEtSignalerEchec(url);
}
