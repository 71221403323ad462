/*
 * Offers an XML DOM on top of libxml2 trees: a node handle wraps a raw libxml2 pointer, and the
 * document object owns the state that frees the tree. Any node reaches that state through its
 * libxml2 document, which lets node methods record what they create or detach. Loading refuses
 * document type declarations, replaces the previous tree and so ends the life of handles into it,
 * then drops blank texts and puts the XML declaration back as a node. Writing uses a serialiser of
 * its own that tracks which namespace prefixes are in scope. Parsing and XPath calls run with
 * libxml2's error output captured.
 */
#include "serialisation/documents/DomXml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "foundation/texts/Flux.h"

// ---------------------------------------------------------------------------
// The document's state, reachable from any of its nodes through the libxml2
// document's user pointer.

struct TDomDocument::TEtat {
  // Owned here. It is null just between Liberer and the installation of the next document, so the
  // rest of the code reads it without a test.
  xmlDocPtr Doc = nullptr;
  // Every node created by the document or taken out of its tree: freed with
  // the document when still outside the tree then.
  std::vector<xmlNodePtr> Orphelins;
  // Namespace declarations taken off an element: nodes may still point at them.
  std::vector<xmlNsPtr> EspacesDetaches;
  // Registered afresh in each XPath context by Evaluer; the text they were read from is kept
  // beside them, to be returned as it was given.
  std::vector<std::pair<std::string, std::string>> EspacesSelection;  // prefix, URI
  String DeclarationsSelection;
  // Reason of the last failed load; Installer clears it when a load succeeds.
  String Erreur;
  // Read while a document is being installed: changing it has no effect on a tree already loaded.
  bool PreserverEspaces = false;

  TEtat() { NouveauDocument(); }
  ~TEtat() { Liberer(); }

  void NouveauDocument() {
    Doc = xmlNewDoc(BAD_CAST "1.0");
    if (!Doc) throw EOutOfMemory(u"Mémoire insuffisante");
    // Etat follows this pointer back from any node. It stays right when a TDomDocument is moved,
    // because the state sits on the heap and just its owner changes.
    Doc->_private = this;
  }

  // Frees in an order that matters: detached roots first, then the document, then the detached
  // namespaces. Handles to any of these nodes are dead afterwards.
  void Liberer() {
    if (!Doc) return;
    // A node can be recorded more than once, for instance when created, inserted and then removed.
    // Sorting brings the copies together so that it is freed once.
    std::sort(Orphelins.begin(), Orphelins.end());
    Orphelins.erase(std::unique(Orphelins.begin(), Orphelins.end()), Orphelins.end());
    // Every root found before anything is freed: a node below a freed root
    // must not be read afterwards.
    std::vector<xmlNodePtr> racines;
    // A recorded node that has a parent is freed with that parent, whether in the document's tree
    // or under another detached root.
    for (xmlNodePtr n : Orphelins)
      if (!n->parent) racines.push_back(n);
    for (xmlNodePtr n : racines) {
      if (n->type == XML_ATTRIBUTE_NODE)
        xmlFreeProp(reinterpret_cast<xmlAttrPtr>(n));
      else
        xmlFreeNode(n);
    }
    Orphelins.clear();
    // The document goes after the loose nodes, since their strings may belong to its dictionary
    // and libxml2 consults it to free them.
    xmlFreeDoc(Doc);
    Doc = nullptr;
    // Namespaces go last, when no node is left that could point at them.
    for (xmlNsPtr ns : EspacesDetaches) xmlFreeNs(ns);
    EspacesDetaches.clear();
  }
};

// Converts between handles and libxml2 pointers without any check. A null pointer gives an empty
// handle, which is how the navigation methods answer that there is no such node.
struct TDomAcces {
  static xmlNodePtr N(const TDomNoeud& n) { return static_cast<xmlNodePtr>(n.FNoeud); }
  static TDomNoeud H(xmlNodePtr p) { return TDomNoeud(p); }
};

namespace {

using A = TDomAcces;

// Safe to call repeatedly and from several threads: call_once lets one caller initialise while the
// others wait for it.
void InitialiserLibxml() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// Keeps libxml2 from printing anything while a call runs; the last message
// is kept for our own error.
class TSilenceLibxml {
 public:
  // Both handlers and their contexts are saved before being replaced and put back by the
  // destructor, so the silence also ends when an exception leaves the scope. Copying is forbidden
  // because libxml2 holds the address of this object.
  TSilenceLibxml()
      : FGenerique(xmlGenericError),
        FContexteGenerique(xmlGenericErrorContext),
        FStructure(xmlStructuredError),
        FContexteStructure(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(nullptr, &Muet);
    xmlSetStructuredErrorFunc(this, &Recueillir);
  }
  ~TSilenceLibxml() {
    xmlSetGenericErrorFunc(FContexteGenerique, FGenerique);
    xmlSetStructuredErrorFunc(FContexteStructure, FStructure);
  }
  TSilenceLibxml(const TSilenceLibxml&) = delete;
  TSilenceLibxml& operator=(const TSilenceLibxml&) = delete;

  // Each error overwrites the one before. The text is copied because libxml2 may release its own
  // at the next error.
  static void Recueillir(void* moi, xmlErrorPtr erreur) {
    if (erreur && erreur->message) static_cast<TSilenceLibxml*>(moi)->Message = erreur->message;
  }
  std::string Message;

 private:
  static void Muet(void*, const char*, ...) {}
  xmlGenericErrorFunc FGenerique;
  void* FContexteGenerique;
  xmlStructuredErrorFunc FStructure;
  void* FContexteStructure;
};

// The pointer lives as long as the string: with a temporary, as in X(ToUtf8(texte)), it is good
// until the end of the full expression and must not be stored.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
String De(const xmlChar* s) { return s ? FromUtf8(reinterpret_cast<const char*>(s)) : String(); }

// libxml2 ends its messages with a line feed, which would break the sentence they are inserted
// into.
std::string SansFinDeLigne(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Works on a document node too, since its doc field points at itself. NouveauDocument and
// Installer must have set _private beforehand.
TDomDocument::TEtat& Etat(xmlNodePtr n) { return *static_cast<TDomDocument::TEtat*>(n->doc->_private); }
void Recenser(xmlNodePtr n) { Etat(n).Orphelins.push_back(n); }

// Entry check of the node methods: an empty handle raises EDomXml here instead of being
// dereferenced.
xmlNodePtr Verifier(const TDomNoeud& n) {
  xmlNodePtr p = A::N(n);
  if (!p) throw EDomXml(SDomNoeudAbsent);
  return p;
}

const char16_t* NomType(xmlNodePtr n) {
  switch (n->type) {
    case XML_ELEMENT_NODE: return u"élément";
    case XML_ATTRIBUTE_NODE: return u"attribut";
    case XML_TEXT_NODE: return u"texte";
    case XML_CDATA_SECTION_NODE: return u"section CDATA";
    case XML_ENTITY_REF_NODE: return u"référence d'entité";
    case XML_PI_NODE: return u"instruction de traitement";
    case XML_COMMENT_NODE: return u"commentaire";
    case XML_DOCUMENT_NODE: return u"document";
    default: return u"inconnu";
  }
}

[[noreturn]] void Impossible(xmlNodePtr n) { throw EDomXml(SDomOperationImpossible, NomType(n)); }

// ---- Checks of names and texts

void VerifierCaracteres(StringView texte) {
  // XML 1.0 cannot hold these characters even as references, so they are refused when set;
  // otherwise the document would be written but could not be read back.
  for (char16_t c : texte) {
    if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF)
      throw EDomXml(SDomCaractereInterdit, static_cast<uint32_t>(c));
  }
}

// Returns the name in UTF-8. A colon is legal in an XML Name, so "p:x" passes whole and the prefix
// is neither split off nor looked up.
std::string NomVerifie(StringView nom) {
  std::string n = ToUtf8(nom);
  if (n.empty() || xmlValidateName(X(n), 0) != 0) throw EDomXml(SDomNomIncorrect, nom);
  return n;
}

// "p:local" into its prefix (empty for none) and local part, both checked.
void DecouperNomQualifie(StringView nomQualifie, std::string& prefixe, std::string& local) {
  // A valid QName has at most one colon with a name on each side, so cutting at the first is
  // enough: "p:x" gives "p" and "x".
  std::string n = ToUtf8(nomQualifie);
  if (n.empty() || xmlValidateQName(X(n), 0) != 0) throw EDomXml(SDomNomIncorrect, nomQualifie);
  size_t deuxPoints = n.find(':');
  if (deuxPoints == std::string::npos) {
    prefixe.clear();
    local = n;
  } else {
    prefixe = n.substr(0, deuxPoints);
    local = n.substr(deuxPoints + 1);
  }
}

// ---- Names and values

std::string NomQualifie(xmlNodePtr n) {
  // The same name can be stored in two ways: "x" with a namespace whose prefix is "p", or "p:x" as
  // the bare name with no namespace. Both come out as "p:x", so lookups by name find either.
  std::string nom = n->name ? reinterpret_cast<const char*>(n->name) : "";
  if (n->ns && n->ns->prefix) return std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" + nom;
  return nom;
}

// libxml2 returns an allocated copy that must go back through xmlFree. For an element it joins the
// texts of the whole subtree.
std::string Contenu(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

// Compares qualified names as text, not namespace URIs. Declarations are not found here, because
// libxml2 keeps them in nsDef rather than among the properties.
xmlAttrPtr ChercherAttribut(xmlNodePtr element, const std::string& nom) {
  for (xmlAttrPtr a = element->properties; a; a = a->next)
    if (NomQualifie(reinterpret_cast<xmlNodePtr>(a)) == nom) return a;
  return nullptr;
}

// The namespace declared by an "xmlns" / "xmlns:p" name on the element itself.
bool EstDeclaration(const std::string& nom, std::string& prefixe) {
  if (nom == "xmlns") {
    prefixe.clear();
    return true;
  }
  // With position 0, rfind tests the start of the string alone; for "xmlns:p" the 6 characters
  // skipped leave "p".
  if (nom.rfind("xmlns:", 0) == 0) {
    prefixe = nom.substr(6);
    return true;
  }
  return false;
}

// Looks at this element alone, not at its ancestors. An empty prefix stands for the default
// namespace.
xmlNsPtr ChercherDeclaration(xmlNodePtr element, const std::string& prefixe) {
  for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
    std::string p = ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "";
    if (p == prefixe) return ns;
  }
  return nullptr;
}

// The value becomes one plain text node, so "&" in it is an ordinary character. The attribute node
// itself is kept, and handles to it stay valid; an empty value is stored as no child at all.
void RemplacerTexteAttribut(xmlAttrPtr attribut, const std::string& valeur) {
  xmlFreeNodeList(attribut->children);
  attribut->children = attribut->last = nullptr;
  if (valeur.empty()) return;
  xmlNodePtr texte = xmlNewDocText(attribut->doc, X(valeur));
  if (!texte) throw EOutOfMemory(u"Mémoire insuffisante");
  texte->parent = reinterpret_cast<xmlNodePtr>(attribut);
  attribut->children = attribut->last = texte;
}

// ---- Walking a tree without recursion

bool AEnfantsVisibles(xmlNodePtr n) {
  // Attributes and entity references also have children in libxml2 (the value's text, the entity's
  // declaration), which are not part of the DOM tree seen by callers and must not be walked.
  return (n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE) &&
         n->children;
}

// The next node after `n` in document order, within `racine`'s subtree.
xmlNodePtr SuivantDansArbre(xmlNodePtr n, xmlNodePtr racine, bool descendre = true) {
  if (descendre && AEnfantsVisibles(n)) return n->children;
  // Climbs until an ancestor has a following sibling. Stopping at racine keeps the walk from
  // running on into what follows the subtree.
  while (n && n != racine) {
    if (n->next) return n->next;
    n = n->parent;
  }
  return nullptr;
}

bool EstBlanc(const xmlChar* c) {
  if (!c) return true;
  for (; *c; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return false;
  return true;
}

// Whitespace-only text nodes go, as a DOM that does not preserve whitespace
// loads a document; xml:space="preserve" keeps them.
void SupprimerTextesBlancs(xmlDocPtr doc) {
  xmlNodePtr racine = reinterpret_cast<xmlNodePtr>(doc);
  xmlNodePtr n = racine->children;
  while (n) {
    // CDATA sections have a type of their own and stay even when blank. The preserve test follows
    // xml:space up through the ancestors, so the nearest setting decides.
    if (n->type == XML_TEXT_NODE && EstBlanc(n->content) &&
        !(n->parent && n->parent->type == XML_ELEMENT_NODE && xmlNodeGetSpacePreserve(n->parent) == 1)) {
      // The successor is found before the node is freed, since its links are gone afterwards.
      xmlNodePtr suivant = SuivantDansArbre(n, racine, false);
      xmlUnlinkNode(n);
      xmlFreeNode(n);
      n = suivant;
    } else {
      n = SuivantDansArbre(n, racine);
    }
  }
}

// ---- Serialising

class TEcrivainXml {
 public:
  // UTF-8 text gathered by all the methods below. The walk keeps its own stacks instead of
  // recursing, so the nesting depth of elements does not consume call stack.
  std::string Sortie;

  // The XML declaration needs no special case: Installer stores it as the first instruction node,
  // and it is written here like its siblings, each followed by CR LF.
  void Document(xmlNodePtr doc) {
    for (xmlNodePtr n = doc->children; n; n = n->next) {
      if (n->type == XML_DTD_NODE) continue;
      Arbre(n);
      Sortie += "\r\n";
    }
  }

  // Entrer writes what opens a node and returns true when there are children to go down to; Fermer
  // is called on the way back up. For an element a holding b and a text: open a, write b, move to
  // the text, climb to a, close it and stop.
  void Arbre(xmlNodePtr racine) {
    if (racine->type == XML_ATTRIBUTE_NODE) {
      Sortie += NomQualifie(racine);
      Sortie += "=\"";
      Echapper(Contenu(racine), true);
      Sortie += '"';
      return;
    }
    xmlNodePtr n = racine;
    for (;;) {
      if (Entrer(n)) {
        n = n->children;
        continue;
      }
      for (;;) {
        // Tested before the sibling, so that writing an inner node does not go on to the nodes
        // after it.
        if (n == racine) return;
        if (n->next) {
          n = n->next;
          break;
        }
        n = n->parent;
        Fermer(n);
      }
    }
  }

 private:
  // Prefix bindings in force, innermost last. FMarques holds, for each open element, the size this
  // had before its start tag.
  std::vector<std::pair<std::string, std::string>> FPortee;  // prefix, URI
  std::vector<size_t> FMarques;

  // Searched from the end, so an inner binding hides an outer one of the same prefix.
  const std::string* Lien(const std::string& prefixe) const {
    for (auto it = FPortee.rbegin(); it != FPortee.rend(); ++it)
      if (it->first == prefixe) return &it->second;
    return nullptr;
  }

  // Writing and recording go together, so that FPortee matches what the output has declared so
  // far.
  void Declarer(const std::string& prefixe, const std::string& uri) {
    Sortie += prefixe.empty() ? " xmlns" : " xmlns:" + prefixe;
    Sortie += "=\"";
    Echapper(uri, true);
    Sortie += '"';
    FPortee.emplace_back(prefixe, uri);
  }

  // Declares `ns` when its prefix is not bound to its URI here. A prefix is
  // declared once per element: what the element declares itself stands.
  void Lier(xmlNsPtr ns, bool pourElement, size_t marque) {
    std::string prefixe = ns && ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "";
    std::string uri = ns && ns->href ? reinterpret_cast<const char*>(ns->href) : "";
    if (prefixe == "xml") return;
    if (!pourElement && prefixe.empty()) return;  // an attribute without prefix has no namespace
    const std::string* actuel = Lien(prefixe);
    // A prefix without binding needs nothing when the URI is empty too. An element without
    // namespace below a default namespace "u" finds "u" instead of "", and so gets xmlns="" to
    // leave it.
    if (actuel ? *actuel == uri : uri.empty()) return;
    for (size_t k = marque; k < FPortee.size(); ++k)
      if (FPortee[k].first == prefixe) return;
    Declarer(prefixe, uri);
  }

  // True means that the start tag is open and a mark was pushed: the caller must visit the
  // children and then call Fermer. Any other node is complete on return.
  bool Entrer(xmlNodePtr n) {
    switch (n->type) {
      case XML_ELEMENT_NODE: {
        size_t marque = FPortee.size();
        const std::string nom = NomQualifie(n);
        Sortie += '<';
        Sortie += nom;
        // The element's own declarations come first, then those its name and attributes need. A
        // subtree written alone thus declares prefixes that are bound on an ancestor outside the
        // output.
        for (xmlNsPtr d = n->nsDef; d; d = d->next) Lier(d, true, marque);
        // A name whose prefix was never bound keeps its colon, and no namespace.
        if (n->ns || nom.find(':') == std::string::npos) Lier(n->ns, true, marque);
        for (xmlAttrPtr a = n->properties; a; a = a->next) {
          if (a->ns) Lier(a->ns, false, marque);
          Sortie += ' ';
          Sortie += NomQualifie(reinterpret_cast<xmlNodePtr>(a));
          Sortie += "=\"";
          Echapper(Contenu(reinterpret_cast<xmlNodePtr>(a)), true);
          Sortie += '"';
        }
        if (n->children) {
          Sortie += '>';
          FMarques.push_back(marque);
          return true;
        }
        Sortie += "/>";
        // An element closed at once never reaches Fermer, so its bindings are dropped here.
        FPortee.resize(marque);
        return false;
      }
      case XML_TEXT_NODE:
        Texte(reinterpret_cast<const char*>(n->content ? n->content : BAD_CAST ""));
        return false;
      case XML_CDATA_SECTION_NODE: {
        // The replacement is 15 characters long and itself contains "]]>". Resuming the search at
        // p + 15 steps over it; starting again at p would find it without end.
        std::string c = n->content ? reinterpret_cast<const char*>(n->content) : "";
        // "]]>" cannot stand inside a section: it is split across two.
        for (size_t p = c.find("]]>"); p != std::string::npos; p = c.find("]]>", p + 15))
          c.replace(p, 3, "]]]]><![CDATA[>");
        Sortie += "<![CDATA[" + c + "]]>";
        return false;
      }
      case XML_COMMENT_NODE:
        Sortie += "<!--";
        if (n->content) Sortie += reinterpret_cast<const char*>(n->content);
        Sortie += "-->";
        return false;
      case XML_PI_NODE:
        Sortie += "<?";
        Sortie += reinterpret_cast<const char*>(n->name);
        if (n->content && *n->content) {
          Sortie += ' ';
          Sortie += reinterpret_cast<const char*>(n->content);
        }
        Sortie += "?>";
        return false;
      case XML_ENTITY_REF_NODE:
        Sortie += '&';
        Sortie += reinterpret_cast<const char*>(n->name);
        Sortie += ';';
        return false;
      case XML_DOCUMENT_NODE:
      case XML_HTML_DOCUMENT_NODE:
        Document(n);
        return false;
      default:
        return false;
    }
  }

  void Fermer(xmlNodePtr n) {
    Sortie += "</";
    Sortie += NomQualifie(n);
    Sortie += '>';
    // Undoes the bindings made by this element's start tag. The pop pairs with the push in Entrer,
    // which happens just for elements with children.
    FPortee.resize(FMarques.back());
    FMarques.pop_back();
  }

  // Blanks at either end of a text are written as references: indenting the
  // document (which trims what lies between tags) must not take them away.
  void Texte(const std::string& s) {
    auto blanc = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // For " a b " debut is 1 and fin is 4: the outer spaces become "&#32;" and the inner one
    // stays. In an all-blank text fin equals debut, and the first loop below writes everything.
    size_t debut = 0, fin = s.size();
    while (debut < fin && blanc(s[debut])) ++debut;
    while (fin > debut && blanc(s[fin - 1])) --fin;
    auto reference = [&](char c) {
      Sortie += "&#";
      Sortie += std::to_string(static_cast<int>(c));
      Sortie += ';';
    };
    for (size_t i = 0; i < debut; ++i) reference(s[i]);
    Echapper(s.substr(debut, fin - debut), false);
    for (size_t i = fin; i < s.size(); ++i) reference(s[i]);
  }

  // Texts and attribute values come back exactly: CR always as a reference,
  // and in attributes tabs and line feeds too (a parser turns them into spaces).
  void Echapper(const std::string& s, bool attribut) {
    for (char c : s) {
      switch (c) {
        case '&': Sortie += "&amp;"; break;
        case '<': Sortie += "&lt;"; break;
        // Escaped as well because a text may not contain "]]>" literally.
        case '>': Sortie += "&gt;"; break;
        case '"':
          if (attribut) Sortie += "&quot;"; else Sortie += c;
          break;
        case '\t':
          if (attribut) Sortie += "&#9;"; else Sortie += c;
          break;
        case '\n':
          if (attribut) Sortie += "&#10;"; else Sortie += c;
          break;
        case '\r': Sortie += "&#13;"; break;  // a raw CR would read back as LF
        default: Sortie += c;
      }
    }
  }
};

// ---- Changing the tree

bool EnfantAutorise(xmlNodePtr parent, xmlNodePtr enfant) {
  // Text, CDATA and entity references may not stand directly under the document. Attributes and
  // documents are refused as children anywhere.
  switch (enfant->type) {
    case XML_ELEMENT_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE: return parent->type == XML_ELEMENT_NODE;
    default: return false;
  }
}

// Splices the pointers by hand. xmlAddChild would merge neighbouring texts and free the added
// node, leaving its handle dangling. The child must already be detached and belong to the same
// document.
void Lier(xmlNodePtr parent, xmlNodePtr enfant, xmlNodePtr avant) {
  enfant->parent = parent;
  if (!avant) {
    enfant->next = nullptr;
    enfant->prev = parent->last;
    if (parent->last)
      parent->last->next = enfant;
    else
      parent->children = enfant;
    parent->last = enfant;
  } else {
    enfant->next = avant;
    enfant->prev = avant->prev;
    if (avant->prev)
      avant->prev->next = enfant;
    else
      parent->children = enfant;
    avant->prev = enfant;
  }
}

// Places `enfant` under `parent` before `avant` (null: last). `remplace`: a
// child about to go, not counted as the document's root.
xmlNodePtr Inserer(xmlNodePtr parent, xmlNodePtr enfant, xmlNodePtr avant, xmlNodePtr remplace = nullptr) {
  // The checks come before the tree is changed, so a refused insertion leaves it as it was. The
  // returned node must be used from then on, as it may be a copy.
  if (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE)
    throw EDomXml(SDomEnfantInterdit, NomType(parent), NomType(enfant));
  if (!EnfantAutorise(parent, enfant)) throw EDomXml(SDomEnfantInterdit, NomType(parent), NomType(enfant));
  if (avant && avant->parent != parent) throw EDomXml(SDomPasEnfant);
  // Already in place. Going on would unlink the very node that marks the position.
  if (avant == enfant) return enfant;
  if (enfant->doc != parent->doc) {
    // Another document's node: this document gets its own copy.
    xmlNodePtr copie = xmlDocCopyNode(enfant, parent->doc, 1);
    if (!copie) throw EOutOfMemory(u"Mémoire insuffisante");
    // The copy stays recorded after insertion; Liberer passes over it as long as it has a parent.
    // The original remains where it was in its own document.
    Recenser(copie);
    enfant = copie;
  } else {
    // The walk starts at the parent itself, so a node can be put neither under itself nor under
    // one of its descendants.
    for (xmlNodePtr p = parent; p; p = p->parent)
      if (p == enfant) throw EDomXml(SDomBoucle);
  }
  if (parent->type == XML_DOCUMENT_NODE && enfant->type == XML_ELEMENT_NODE) {
    // The child is left out so that the present root can be moved among its siblings, and so is
    // the node about to be replaced.
    for (xmlNodePtr n = parent->children; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE && n != enfant && n != remplace) throw EDomXml(SDomDeuxRacines);
  }
  // A node already in a tree is moved. It is not recorded here, since it goes straight back into a
  // tree.
  if (enfant->parent) xmlUnlinkNode(enfant);
  Lier(parent, enfant, avant);
  return enfant;
}

// ---- XPath

std::vector<xmlNodePtr> Evaluer(xmlNodePtr contexte, StringView xpath) {
  // Returns pointers into the live tree, not copies. Relative paths start at the context node, and
  // the prefixes come from the document that owns it.
  InitialiserLibxml();
  const std::string expression = ToUtf8(xpath);
  TDomDocument::TEtat& etat = Etat(contexte);
  TSilenceLibxml silence;
  xmlXPathContextPtr ctx = xmlXPathNewContext(contexte->doc);
  if (!ctx) throw EOutOfMemory(u"Mémoire insuffisante");
  ctx->node = contexte;
  for (const auto& [prefixe, uri] : etat.EspacesSelection) xmlXPathRegisterNs(ctx, X(prefixe), X(uri));
  xmlXPathObjectPtr resultat = xmlXPathEvalExpression(X(expression), ctx);
  xmlXPathFreeContext(ctx);
  if (!resultat) throw EDomXml(SDomXPathIncorrect, xpath, SansFinDeLigne(silence.Message));
  // An expression can be valid and still give a number, a string or a boolean, as count(a) does;
  // those have no nodes to return.
  if (resultat->type != XPATH_NODESET) {
    xmlXPathFreeObject(resultat);
    throw EDomXml(SDomXPathPasDeNoeuds, xpath);
  }
  std::vector<xmlNodePtr> noeuds;
  if (xmlNodeSetPtr ensemble = resultat->nodesetval) {
    noeuds.reserve(static_cast<size_t>(ensemble->nodeNr));
    for (int i = 0; i < ensemble->nodeNr; ++i) {
      xmlNodePtr n = ensemble->nodeTab[i];
      // Namespace entries are temporary structures owned by the result and freed with it just
      // below, so no handle may keep one.
      if (n && n->type != XML_NAMESPACE_DECL) noeuds.push_back(n);
    }
  }
  xmlXPathFreeObject(resultat);
  return noeuds;
}

// ---- Loading

// The text of the XML declaration at the start of the bytes, if there is one.
std::optional<String> DeclarationDe(StringView debut) {
  // Returns what stands between the declaration's name and its end: for a declaration with version
  // 1.0 alone, version="1.0". No declaration gives nullopt, which differs from an empty text in
  // that no node is made for it.
  if (!debut.empty() && debut[0] == u'\uFEFF') debut.remove_prefix(1);
  if (debut.size() < 6 || debut.substr(0, 5) != u"<?xml") return std::nullopt;
  // Requires a blank after "xml", which tells the declaration from an instruction such as
  // xml-stylesheet.
  char16_t apres = debut[5];
  if (apres != u' ' && apres != u'\t' && apres != u'\r' && apres != u'\n') return std::nullopt;
  size_t fin = debut.find(u"?>");
  if (fin == StringView::npos) return std::nullopt;
  StringView donnees = debut.substr(6, fin - 6);
  while (!donnees.empty() && donnees.front() <= u' ') donnees.remove_prefix(1);
  while (!donnees.empty() && donnees.back() <= u' ') donnees.remove_suffix(1);
  return String(donnees);
}

std::optional<String> DeclarationDeOctets(const uint8_t* o, size_t n) {
  // Looks at the first 1024 bytes at most; a declaration that does not end within them counts as
  // absent.
  const size_t maximum = std::min<size_t>(n, 1024);
  String debut;
  // An odd last byte is ignored. With grosBout false, the bytes 3C 00 give 0x003C, the character
  // "<".
  auto utf16 = [&](size_t depuis, bool grosBout) {
    for (size_t i = depuis; i + 1 < maximum; i += 2)
      debut += static_cast<char16_t>(grosBout ? (o[i] << 8 | o[i + 1]) : (o[i + 1] << 8 | o[i]));
  };
  // Tries the two UTF-16 byte order marks, then UTF-16 without a mark, recognised by the zero
  // bytes around "<?". Anything else is widened byte for byte, which is enough for a declaration
  // in ASCII characters. The document itself is decoded by libxml2, not here.
  if (n >= 2 && o[0] == 0xFF && o[1] == 0xFE)
    utf16(2, false);
  else if (n >= 2 && o[0] == 0xFE && o[1] == 0xFF)
    utf16(2, true);
  else if (n >= 4 && o[0] == '<' && o[1] == 0 && o[2] == '?' && o[3] == 0)
    utf16(0, false);
  else if (n >= 4 && o[0] == 0 && o[1] == '<' && o[2] == 0 && o[3] == '?')
    utf16(0, true);
  else {
    size_t depuis = n >= 3 && o[0] == 0xEF && o[1] == 0xBB && o[2] == 0xBF ? 3 : 0;
    for (size_t i = depuis; i < maximum; ++i) debut += static_cast<char16_t>(o[i]);
  }
  return DeclarationDe(debut);
}

// A document type declaration stops the parse at once, before any entity is
// declared.
thread_local bool tDtdRencontree = false;
// Called by libxml2 when it meets a DOCTYPE. The flag belongs to the thread, so parses running on
// other threads do not disturb the one that Analyser reads after its own.
void RefuserDtd(void* contexte, const xmlChar*, const xmlChar*, const xmlChar*) {
  tDtdRencontree = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(contexte));
}

}  // namespace

// ---------------------------------------------------------------------------
// TDomNoeud

TypeNoeudDom TDomNoeud::Type() const {
  xmlNodePtr n = Verifier(*this);
  switch (n->type) {
    case XML_ELEMENT_NODE: return ndElement;
    case XML_ATTRIBUTE_NODE: return ndAttribut;
    case XML_TEXT_NODE: return ndTexte;
    case XML_CDATA_SECTION_NODE: return ndCData;
    case XML_ENTITY_REF_NODE: return ndReferenceEntite;
    case XML_PI_NODE: return ndInstruction;
    case XML_COMMENT_NODE: return ndCommentaire;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return ndDocument;
    default: return ndAutre;
  }
}

String TDomNoeud::Nom() const {
  xmlNodePtr n = Verifier(*this);
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return FromUtf8(NomQualifie(n));
    case XML_TEXT_NODE: return u"#text";
    case XML_CDATA_SECTION_NODE: return u"#cdata-section";
    case XML_COMMENT_NODE: return u"#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return u"#document";
    default: return De(n->name);
  }
}

// Answers as Nom() == nom would, but an ASCII name is compared in place without building a string.
bool TDomNoeud::NomEst(StringView nom) const {
  xmlNodePtr n = Verifier(*this);
  const bool ascii = std::all_of(nom.begin(), nom.end(), [](char16_t c) { return c < 0x80; });
  if (!ascii || (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE)) return Nom() == nom;
  // An ASCII name against the UTF-8 one, byte for unit: a byte of a longer
  // sequence (0x80 and up) matches no ASCII unit.
  size_t i = 0;
  auto suite = [&](const xmlChar* texte) {
    for (; texte && *texte; ++texte, ++i)
      if (i >= nom.size() || nom[i] != *texte) return false;
    return true;
  };
  // For "p:x" the prefix moves i to 1, the colon to 2 and the name to 3. The last test then
  // refuses a longer name that merely begins the same way.
  if (n->ns && n->ns->prefix && (!suite(n->ns->prefix) || i >= nom.size() || nom[i++] != u':')) return false;
  return suite(n->name) && i == nom.size();
}

String TDomNoeud::NomLocal() const {
  xmlNodePtr n = Verifier(*this);
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE: return De(n->name);
    default: return String();
  }
}

String TDomNoeud::Prefixe() const {
  xmlNodePtr n = Verifier(*this);
  if ((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns) return De(n->ns->prefix);
  return String();
}

String TDomNoeud::EspaceDeNoms() const {
  xmlNodePtr n = Verifier(*this);
  if ((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns) return De(n->ns->href);
  return String();
}

// An element gives an empty string here, unlike Texte, which gathers the text below it.
String TDomNoeud::Valeur() const {
  xmlNodePtr n = Verifier(*this);
  switch (n->type) {
    case XML_ATTRIBUTE_NODE: return FromUtf8(Contenu(n));
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return De(n->content);
    default: return String();
  }
}

void TDomNoeud::SetValeur(StringView valeur) {
  xmlNodePtr n = Verifier(*this);
  VerifierCaracteres(valeur);
  const std::string v = ToUtf8(valeur);
  switch (n->type) {
    case XML_ATTRIBUTE_NODE: RemplacerTexteAttribut(reinterpret_cast<xmlAttrPtr>(n), v); return;
    case XML_COMMENT_NODE:
      // XML forbids "--" inside a comment and "-" at its end, where it would run into the closing
      // mark. The writer copies comments unescaped, so such text has to be stopped here.
      if (v.find("--") != std::string::npos || (!v.empty() && v.back() == '-'))
        throw EDomXml(SDomOperationImpossible, NomType(n));
      break;
    case XML_PI_NODE:
      if (v.find("?>") != std::string::npos) throw EDomXml(SDomOperationImpossible, NomType(n));
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: break;
    default: Impossible(n);
  }
  // For the kinds of node that get this far libxml2 stores the text as it is; for an element it
  // would interpret entity references.
  xmlNodeSetContent(n, X(v));
}

String TDomNoeud::Texte() const { return FromUtf8(Contenu(Verifier(*this))); }

String TDomNoeud::Xml() const {
  // The one reading method here that accepts an empty handle, giving empty text instead of
  // raising.
  if (!FNoeud) return String();
  TEcrivainXml ecrivain;
  xmlNodePtr n = A::N(*this);
  if (n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE)
    ecrivain.Document(n);
  else
    ecrivain.Arbre(n);
  return FromUtf8(ecrivain.Sortie);
}

TDomNoeud TDomNoeud::Parent() const {
  xmlNodePtr n = Verifier(*this);
  // libxml2 links an attribute to its element as a parent, but the DOM gives attributes none.
  // Suivant and Precedent hide the attribute chain in the same way.
  return n->type == XML_ATTRIBUTE_NODE ? TDomNoeud() : A::H(n->parent);
}

TDomNoeud TDomNoeud::PremierEnfant() const {
  xmlNodePtr n = Verifier(*this);
  return AEnfantsVisibles(n) ? A::H(n->children) : TDomNoeud();
}

TDomNoeud TDomNoeud::EnfantNomme(StringView nom) const {
  for (TDomNoeud e = PremierEnfant(); e; e = e.Suivant())
    if (e.EstElement() && e.NomEst(nom)) return e;
  return {};
}

TDomNoeud TDomNoeud::DernierEnfant() const {
  xmlNodePtr n = Verifier(*this);
  return AEnfantsVisibles(n) ? A::H(n->last) : TDomNoeud();
}

TDomNoeud TDomNoeud::Suivant() const {
  xmlNodePtr n = Verifier(*this);
  return n->type == XML_ATTRIBUTE_NODE ? TDomNoeud() : A::H(n->next);
}

TDomNoeud TDomNoeud::Precedent() const {
  xmlNodePtr n = Verifier(*this);
  return n->type == XML_ATTRIBUTE_NODE ? TDomNoeud() : A::H(n->prev);
}

std::vector<TDomNoeud> TDomNoeud::Enfants() const {
  std::vector<TDomNoeud> enfants;
  xmlNodePtr n = Verifier(*this);
  if (AEnfantsVisibles(n))
    for (xmlNodePtr e = n->children; e; e = e->next) enfants.push_back(A::H(e));
  return enfants;
}

TDomNoeud TDomNoeud::Document() const { return A::H(reinterpret_cast<xmlNodePtr>(Verifier(*this)->doc)); }

TDomNoeud TDomNoeud::Racine() const { return A::H(xmlDocGetRootElement(Verifier(*this)->doc)); }

std::vector<TDomNoeud> TDomNoeud::Attributs() const {
  std::vector<TDomNoeud> attributs;
  xmlNodePtr n = Verifier(*this);
  if (n->type == XML_ELEMENT_NODE)
    for (xmlAttrPtr a = n->properties; a; a = a->next) attributs.push_back(A::H(reinterpret_cast<xmlNodePtr>(a)));
  return attributs;
}

bool TDomNoeud::AAttribut(StringView nom) const {
  xmlNodePtr n = Verifier(*this);
  if (n->type != XML_ELEMENT_NODE) return false;
  std::string prefixe, cle = ToUtf8(nom);
  // Declarations can be asked for like attributes although libxml2 stores them apart. Attributs
  // and NoeudAttribut do not show them, as no attribute node exists for them.
  if (EstDeclaration(cle, prefixe)) return ChercherDeclaration(n, prefixe) != nullptr;
  return ChercherAttribut(n, cle) != nullptr;
}

String TDomNoeud::Attribut(StringView nom) const {
  xmlNodePtr n = Verifier(*this);
  if (n->type != XML_ELEMENT_NODE) return String();
  std::string prefixe, cle = ToUtf8(nom);
  if (EstDeclaration(cle, prefixe)) {
    xmlNsPtr ns = ChercherDeclaration(n, prefixe);
    return ns ? De(ns->href) : String();
  }
  xmlAttrPtr a = ChercherAttribut(n, cle);
  return a ? FromUtf8(Contenu(reinterpret_cast<xmlNodePtr>(a))) : String();
}

TDomNoeud TDomNoeud::NoeudAttribut(StringView nom) const {
  xmlNodePtr n = Verifier(*this);
  if (n->type != XML_ELEMENT_NODE) return TDomNoeud();
  return A::H(reinterpret_cast<xmlNodePtr>(ChercherAttribut(n, ToUtf8(nom))));
}

void TDomNoeud::SetAttribut(StringView nom, StringView valeur) {
  xmlNodePtr n = Verifier(*this);
  if (n->type != XML_ELEMENT_NODE) Impossible(n);
  const std::string cle = NomVerifie(nom);
  VerifierCaracteres(valeur);
  const std::string v = ToUtf8(valeur);
  std::string prefixe;
  if (EstDeclaration(cle, prefixe)) {
    // The prefixes xml and xmlns are reserved by the namespace standard and may not be declared
    // again.
    if (prefixe == "xml" || prefixe == "xmlns" || (!prefixe.empty() && xmlValidateNCName(X(prefixe), 0) != 0))
      throw EDomXml(SDomNomIncorrect, nom);
    if (xmlNsPtr ns = ChercherDeclaration(n, prefixe)) {
      // The declaration is changed in place, so all nodes that point at it move to the new URI
      // together.
      xmlFree(const_cast<xmlChar*>(ns->href));
      ns->href = xmlStrdup(X(v));
    } else if (!xmlNewNs(n, X(v), prefixe.empty() ? nullptr : X(prefixe))) {
      throw EDomXml(SDomNomIncorrect, nom);
    }
    return;
  }
  if (xmlAttrPtr a = ChercherAttribut(n, cle)) {
    RemplacerTexteAttribut(a, v);
    return;
  }
  // A prefix bound here puts the attribute in that namespace.
  xmlNsPtr ns = nullptr;
  std::string local = cle;
  size_t deuxPoints = cle.find(':');
  if (deuxPoints != std::string::npos) {
    std::string p = cle.substr(0, deuxPoints);
    // The search climbs from the element through its ancestors. When the prefix is bound nowhere,
    // the whole name with its colon is kept as the local name, without a namespace.
    if (xmlNsPtr trouve = xmlSearchNs(n->doc, n, X(p))) {
      ns = trouve;
      local = cle.substr(deuxPoints + 1);
    }
  }
  if (!xmlNewNsProp(n, ns, X(local), X(v))) throw EDomXml(SDomNomIncorrect, nom);
}

void TDomNoeud::SetAttributNS(StringView espace, StringView nomQualifie, StringView valeur) {
  xmlNodePtr n = Verifier(*this);
  if (n->type != XML_ELEMENT_NODE) Impossible(n);
  if (espace.empty()) return SetAttribut(nomQualifie, valeur);
  std::string prefixe, local;
  DecouperNomQualifie(nomQualifie, prefixe, local);
  // A default namespace does not apply to attributes, so one without prefix cannot carry the
  // requested URI.
  if (prefixe.empty()) throw EDomXml(SDomNomIncorrect, nomQualifie);
  VerifierCaracteres(valeur);
  VerifierCaracteres(espace);
  // One attribute per qualified name.
  if (xmlAttrPtr meme = ChercherAttribut(n, ToUtf8(nomQualifie))) {
    // Detached and recorded rather than freed, because a handle may still point at the old
    // attribute.
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(meme));
    Recenser(reinterpret_cast<xmlNodePtr>(meme));
  }
  const std::string uri = ToUtf8(espace);
  xmlNsPtr ns = xmlSearchNs(n->doc, n, X(prefixe));
  // A prefix bound to another URI higher up is declared again on this element. If the element
  // itself binds it to another URI, xmlNewNs returns null and the call raises.
  if (!ns || !ns->href || uri != reinterpret_cast<const char*>(ns->href)) {
    ns = xmlNewNs(n, X(uri), X(prefixe));
    if (!ns) throw EDomXml(SDomNomIncorrect, nomQualifie);
  }
  // libxml2 matches on local name and URI, so an attribute already there under another prefix of
  // the same namespace gets the new value.
  if (!xmlSetNsProp(n, ns, X(local), X(ToUtf8(valeur)))) throw EDomXml(SDomNomIncorrect, nomQualifie);
}

void TDomNoeud::SupprimerAttribut(StringView nom) {
  xmlNodePtr n = Verifier(*this);
  if (n->type != XML_ELEMENT_NODE) return;
  std::string prefixe, cle = ToUtf8(nom);
  if (EstDeclaration(cle, prefixe)) {
    // Points at the link rather than at the entry, so the first declaration and later ones are
    // removed by the same assignment.
    xmlNsPtr* lien = &n->nsDef;
    for (; *lien; lien = &(*lien)->next) {
      std::string p = (*lien)->prefix ? reinterpret_cast<const char*>((*lien)->prefix) : "";
      if (p == prefixe) {
        xmlNsPtr ns = *lien;
        *lien = ns->next;
        ns->next = nullptr;
        // Nodes may still name it: it lives as long as the document.
        Etat(n).EspacesDetaches.push_back(ns);
        return;
      }
    }
    return;
  }
  if (xmlAttrPtr a = ChercherAttribut(n, cle)) {
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
    Recenser(reinterpret_cast<xmlNodePtr>(a));
  }
}

// Use the returned handle: for a node of another document it is the copy made here, while enfant
// still names the original.
TDomNoeud TDomNoeud::AjouterEnfant(TDomNoeud enfant) {
  return A::H(Inserer(Verifier(*this), Verifier(enfant), nullptr));
}

TDomNoeud TDomNoeud::InsererAvant(TDomNoeud enfant, TDomNoeud reference) {
  // The reference is not checked for null, since an empty handle means insertion at the end.
  return A::H(Inserer(Verifier(*this), Verifier(enfant), A::N(reference)));
}

TDomNoeud TDomNoeud::RetirerEnfant(TDomNoeud enfant) {
  xmlNodePtr n = Verifier(*this);
  xmlNodePtr e = Verifier(enfant);
  // An attribute has its element as libxml2 parent too, so the parent test alone would let it
  // through.
  if (e->parent != n || e->type == XML_ATTRIBUTE_NODE) throw EDomXml(SDomPasEnfant);
  xmlUnlinkNode(e);
  // Out of the tree, the node would no longer be freed with it; recording it hands it to Liberer
  // and keeps the handle valid until then.
  Recenser(e);
  return enfant;
}

TDomNoeud TDomNoeud::RemplacerEnfant(TDomNoeud nouveau, TDomNoeud ancien) {
  xmlNodePtr n = Verifier(*this);
  xmlNodePtr a = Verifier(ancien);
  xmlNodePtr e = Verifier(nouveau);
  if (a->parent != n || a->type == XML_ATTRIBUTE_NODE) throw EDomXml(SDomPasEnfant);
  if (a == e) return nouveau;
  // The new node goes in before the old one is taken out, so a refused insertion leaves the old
  // one in place. Passing it also as the replaced node lets one root element succeed another.
  xmlNodePtr place = Inserer(n, e, a, a);
  xmlUnlinkNode(a);
  Recenser(a);
  return A::H(place);
}

TDomNoeud TDomNoeud::Cloner(bool profond) const {
  xmlNodePtr n = Verifier(*this);
  xmlNodePtr copie;
  if (n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE) Impossible(n);
  if (n->type == XML_ATTRIBUTE_NODE) {
    copie = reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(n)));
    // Recenser finds the state through doc, so it must be set before the copy is recorded.
    if (copie) copie->doc = n->doc;
  } else {
    // The value 2 makes libxml2 copy attributes and namespaces but no children; 1 copies the whole
    // subtree.
    copie = xmlDocCopyNode(n, n->doc, profond ? 1 : 2);
  }
  if (!copie) throw EOutOfMemory(u"Mémoire insuffisante");
  Recenser(copie);
  return A::H(copie);
}

namespace {
xmlDocPtr DocumentDe(const TDomNoeud& noeud) { return Verifier(noeud)->doc; }

// Recorded at once, so a node that is never inserted, or whose creation fails at a later step, is
// still freed with the document.
TDomNoeud Nouveau(xmlNodePtr n) {
  if (!n) throw EOutOfMemory(u"Mémoire insuffisante");
  Recenser(n);
  return A::H(n);
}
}  // namespace

TDomNoeud TDomNoeud::CreerElement(StringView nom) const {
  xmlDocPtr doc = DocumentDe(*this);
  // A prefixed name is kept whole, without a namespace; CreerElementNS is the one that binds it.
  return Nouveau(xmlNewDocNode(doc, nullptr, X(NomVerifie(nom)), nullptr));
}

TDomNoeud TDomNoeud::CreerElementNS(StringView espace, StringView nomQualifie) const {
  if (espace.empty()) return CreerElement(nomQualifie);
  xmlDocPtr doc = DocumentDe(*this);
  std::string prefixe, local;
  DecouperNomQualifie(nomQualifie, prefixe, local);
  VerifierCaracteres(espace);
  TDomNoeud element = Nouveau(xmlNewDocNode(doc, nullptr, X(local), nullptr));
  xmlNodePtr e = A::N(element);
  // Declared on the element itself, so the binding goes along when the element is inserted
  // elsewhere.
  xmlNsPtr ns = xmlNewNs(e, X(ToUtf8(espace)), prefixe.empty() ? nullptr : X(prefixe));
  if (!ns) throw EDomXml(SDomNomIncorrect, nomQualifie);
  xmlSetNs(e, ns);
  return element;
}

TDomNoeud TDomNoeud::CreerTexte(StringView texte) const {
  xmlDocPtr doc = DocumentDe(*this);
  VerifierCaracteres(texte);
  return Nouveau(xmlNewDocText(doc, X(ToUtf8(texte))));
}

TDomNoeud TDomNoeud::CreerCData(StringView texte) const {
  xmlDocPtr doc = DocumentDe(*this);
  VerifierCaracteres(texte);
  std::string t = ToUtf8(texte);
  // "]]>" is accepted in the text, because the writer splits it across two sections.
  return Nouveau(xmlNewCDataBlock(doc, X(t), static_cast<int>(t.size())));
}

TDomNoeud TDomNoeud::CreerCommentaire(StringView texte) const {
  xmlDocPtr doc = DocumentDe(*this);
  VerifierCaracteres(texte);
  std::string t = ToUtf8(texte);
  if (t.find("--") != std::string::npos || (!t.empty() && t.back() == '-'))
    throw EDomXml(SDomOperationImpossible, u"commentaire");
  return Nouveau(xmlNewDocComment(doc, X(t)));
}

TDomNoeud TDomNoeud::CreerInstruction(StringView cible, StringView donnees) const {
  xmlDocPtr doc = DocumentDe(*this);
  std::string c = NomVerifie(cible);
  VerifierCaracteres(donnees);
  std::string d = ToUtf8(donnees);
  if (d.find("?>") != std::string::npos) throw EDomXml(SDomOperationImpossible, u"instruction de traitement");
  return Nouveau(xmlNewDocPI(doc, X(c), d.empty() ? nullptr : X(d)));
}

std::vector<TDomNoeud> TDomNoeud::SelectionnerNoeuds(StringView xpath) const {
  std::vector<TDomNoeud> noeuds;
  for (xmlNodePtr n : Evaluer(Verifier(*this), xpath)) noeuds.push_back(A::H(n));
  return noeuds;
}

TDomNoeud TDomNoeud::SelectionnerNoeud(StringView xpath) const {
  std::vector<xmlNodePtr> noeuds = Evaluer(Verifier(*this), xpath);
  return noeuds.empty() ? TDomNoeud() : A::H(noeuds.front());
}

// ---------------------------------------------------------------------------
// TDomDocument

TDomDocument::TDomDocument() {
  InitialiserLibxml();
  FEtat = std::make_unique<TEtat>();
}

// Moving passes on the pointer to the state, so handles to its nodes stay valid. The source is
// left without state, a case that Noeud answers with an empty handle.
TDomDocument::TDomDocument(TDomDocument&& autre) noexcept = default;
TDomDocument& TDomDocument::operator=(TDomDocument&& autre) noexcept = default;
TDomDocument::~TDomDocument() = default;

namespace {

// Parses the bytes into a new libxml2 document; null with the reason on failure.
xmlDocPtr Analyser(const void* octets, size_t nombre, const char* encodage, String& erreur) {
  if (nombre == 0) {
    erreur = LoadResString(SDomDocumentVide);
    return nullptr;
  }
  if (nombre > static_cast<size_t>(INT32_MAX)) {
    erreur = LoadResString(SDomDocumentVide);
    return nullptr;
  }
  TSilenceLibxml silence;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw EOutOfMemory(u"Mémoire insuffisante");
  // The handler is set in this context's own table, so other parsers are not affected.
  ctxt->sax->internalSubset = &RefuserDtd;
  // Reset because an earlier refused document on this thread leaves the flag set.
  tDtdRencontree = false;
  // References are replaced as they are read (namespace URIs would otherwise
  // keep "&#38;"): with no DTD accepted, only character references and the
  // five predefined entities can occur.
  const int options =
      XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
  // A given encoding takes precedence over the declaration in the text; null lets libxml2 work it
  // out from the bytes.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, static_cast<const char*>(octets), static_cast<int>(nombre), nullptr,
                                    encodage, options);
  const bool dtd = tDtdRencontree;
  // The flag is tested first: a parse stopped by RefuserDtd must be reported as a refused DTD,
  // whatever libxml2 returned.
  if (dtd || !doc) {
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
    if (dtd) {
      erreur = LoadResString(SDomDtdInterdite);
    } else {
      // The error belongs to the context and has to be read before that is freed. Its int2 field
      // holds the column.
      xmlErrorPtr e = xmlCtxtGetLastError(ctxt);
      std::string message = e && e->message ? SansFinDeLigne(e->message) : SansFinDeLigne(silence.Message);
      erreur = Format(SDomAnalyse, e ? e->line : 0, e ? e->int2 : 0, message);
    }
  }
  xmlFreeParserCtxt(ctxt);
  return doc;
}

}  // namespace

namespace {
// The old tree is freed even when the parse failed: the document is then empty, and earlier
// handles are dead in both cases. The callers store the reason after a false result.
bool Installer(TDomDocument::TEtat& etat, xmlDocPtr doc, const std::optional<String>& declaration) {
  etat.Liberer();
  if (!doc) {
    etat.NouveauDocument();
    return false;
  }
  etat.Doc = doc;
  doc->_private = &etat;
  etat.Erreur.clear();
  if (!etat.PreserverEspaces) SupprimerTextesBlancs(doc);
  if (declaration) {
    // The declaration stays in the tree, as the first node of the document.
    xmlNodePtr pi = xmlNewDocPI(doc, BAD_CAST "xml", declaration->empty() ? nullptr : X(ToUtf8(*declaration)));
    if (pi) {
      xmlNodePtr racine = reinterpret_cast<xmlNodePtr>(doc);
      // Linked into the tree at once, so it is freed with the document and needs no recording.
      Lier(racine, pi, racine->children);
    }
  }
  return true;
}
}  // namespace

bool TDomDocument::ChargerXml(StringView texte) {
  if (!texte.empty() && texte[0] == u'\uFEFF') texte.remove_prefix(1);
  const std::string utf8 = ToUtf8(texte);
  String erreur;
  // The text has been converted to UTF-8, so that encoding is imposed even if the declaration
  // names another. The declaration itself is taken from the original text.
  xmlDocPtr doc = Analyser(utf8.data(), utf8.size(), "UTF-8", erreur);
  bool ok = Installer(*FEtat, doc, doc ? DeclarationDe(texte.substr(0, 1024)) : std::nullopt);
  if (!ok) FEtat->Erreur = erreur;
  return ok;
}

bool TDomDocument::ChargerOctets(const void* octets, size_t nombre) {
  String erreur;
  xmlDocPtr doc = Analyser(octets, nombre, nullptr, erreur);
  bool ok = Installer(*FEtat, doc,
                      doc ? DeclarationDeOctets(static_cast<const uint8_t*>(octets), nombre) : std::nullopt);
  if (!ok) FEtat->Erreur = erreur;
  return ok;
}

bool TDomDocument::ChargerFlux(TStream& flux) {
  // Reads from the current position to the end. A position past the end counts as nothing left,
  // and a short read shrinks the buffer; with no bytes the load fails as an empty document.
  int64_t reste = flux.Size() - flux.Position();
  TBytes octets(static_cast<size_t>(std::max<int64_t>(reste, 0)));
  int64_t lus = octets.empty() ? 0 : flux.Read(octets.data(), static_cast<int64_t>(octets.size()));
  octets.resize(static_cast<size_t>(std::max<int64_t>(lus, 0)));
  return ChargerOctets(octets.data(), octets.size());
}

bool TDomDocument::ChargerFichier(StringView fichier) {
  TBytes octets;
  // A file that cannot be opened or read ends like a parse error: false, an empty document and the
  // exception's message as the reason.
  try {
    TFileStream flux(fichier, fmOpenRead | fmShareDenyWrite);
    octets.resize(static_cast<size_t>(flux.Size()));
    flux.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  } catch (const Exception& e) {
    Installer(*FEtat, nullptr, std::nullopt);
    FEtat->Erreur = e.Message();
    return false;
  }
  return ChargerOctets(octets.data(), octets.size());
}

const String& TDomDocument::ErreurAnalyse() const { return FEtat->Erreur; }

TDomDocument TDomDocument::DepuisXml(StringView texte) {
  TDomDocument document;
  if (!document.ChargerXml(texte)) throw EDomXml(document.ErreurAnalyse());
  return document;
}

TDomDocument TDomDocument::DepuisFichier(StringView fichier) {
  TDomDocument document;
  if (!document.ChargerFichier(fichier)) throw EDomXml(document.ErreurAnalyse());
  return document;
}

bool TDomDocument::PreserverEspaces() const { return FEtat->PreserverEspaces; }
void TDomDocument::SetPreserverEspaces(bool preserver) { FEtat->PreserverEspaces = preserver; }

TDomNoeud TDomDocument::Noeud() const {
  return FEtat ? A::H(reinterpret_cast<xmlNodePtr>(FEtat->Doc)) : TDomNoeud();
}

TDomNoeud TDomDocument::Racine() const { return A::H(xmlDocGetRootElement(FEtat->Doc)); }

void TDomDocument::SetRacine(TDomNoeud racine) {
  // The old root is detached but stays usable. A root taken from another document is copied, and
  // the copy is reached through Racine afterwards.
  TDomNoeud actuelle = Racine();
  if (actuelle)
    Noeud().RemplacerEnfant(racine, actuelle);
  else
    Noeud().AjouterEnfant(racine);
}

void TDomDocument::SetEspacesSelection(StringView declarations) {
  // Filled aside and stored once the whole text has been read, so a refused text leaves the
  // previous prefixes in force. For xmlns:a='u' the pair stored is "a" and "u".
  std::vector<std::pair<std::string, std::string>> espaces;
  size_t i = 0;
  auto blancs = [&] {
    while (i < declarations.size() && declarations[i] <= u' ') ++i;
  };
  auto refuser = [&]() { throw EDomXml(SDomEspacesIncorrects, declarations); };
  blancs();
  while (i < declarations.size()) {
    if (declarations.substr(i, 5) != u"xmlns") refuser();
    i += 5;
    String prefixe;
    if (i < declarations.size() && declarations[i] == u':') {
      ++i;
      while (i < declarations.size() && declarations[i] != u'=' && declarations[i] > u' ') prefixe += declarations[i++];
      if (prefixe.empty() || xmlValidateNCName(X(ToUtf8(prefixe)), 0) != 0) refuser();
    }
    blancs();
    if (i >= declarations.size() || declarations[i] != u'=') refuser();
    ++i;
    blancs();
    if (i >= declarations.size() || (declarations[i] != u'\'' && declarations[i] != u'"')) refuser();
    const char16_t guillemet = declarations[i++];
    // The value ends at the same quote that opened it, so the other kind may appear inside.
    size_t fin = declarations.find(guillemet, i);
    if (fin == StringView::npos) refuser();
    String uri(declarations.substr(i, fin - i));
    i = fin + 1;
    // A default namespace does not apply to XPath names: kept out.
    if (!prefixe.empty()) espaces.emplace_back(ToUtf8(prefixe), ToUtf8(uri));
    if (i < declarations.size() && declarations[i] > u' ') refuser();
    blancs();
  }
  // The text is kept beside the pairs, so EspacesSelection also returns a default namespace that
  // was left out of them.
  FEtat->EspacesSelection = std::move(espaces);
  FEtat->DeclarationsSelection = String(declarations);
}

String TDomDocument::EspacesSelection() const { return FEtat->DeclarationsSelection; }
