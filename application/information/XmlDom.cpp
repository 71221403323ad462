/*
 * Builds, reads, edits and writes XML trees over libxml2. A document object owns the whole tree,
 * and the node pointers handed out are borrowed: they die with the document or when their node is
 * removed. Both ways of making a document initialise the library first, and the static helpers
 * then walk or change the tree directly. Names and texts are converted to UTF-8 on the way in and
 * back on the way out.
 */
#include "application/information/XmlDom.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace {

// libxml2 must be initialised once, before any thread uses it.
void InitialiserLibXml() {
  // Threads that arrive during the first call wait until it has finished, so none parses with a
  // half-initialised library.
  static std::once_flag fait;
  std::call_once(fait, [] { xmlInitParser(); });
}

// Borrows the string's buffer. A temporary such as ToUtf8(nom) lives until the end of the full
// expression, so the result may be passed to a call but not kept.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// The type is tested first because a child list also holds texts and comments.
bool EstElementNomme(const xmlNode* n, const std::string& nom) {
  return n->type == XML_ELEMENT_NODE && n->name &&
         std::strcmp(reinterpret_cast<const char*>(n->name), nom.c_str()) == 0;
}

}  // namespace

std::unique_ptr<TDocumentXml> TDocumentXml::NouveauAvecRacine(StringView racine) {
  InitialiserLibXml();
  xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (!doc) throw EOutOfMemory(u"xmlNewDoc");
  // Ownership is taken before the root is created, so the throw below frees the document.
  std::unique_ptr<TDocumentXml> resultat(new TDocumentXml(doc));
  xmlNodePtr racineNoeud = xmlNewDocNode(doc, nullptr, X(ToUtf8(racine)), nullptr);
  if (!racineNoeud) throw EOutOfMemory(u"xmlNewDocNode");
  xmlDocSetRootElement(doc, racineNoeud);
  return resultat;
}

std::unique_ptr<TDocumentXml> TDocumentXml::Charger(std::string_view texteUtf8) {
  // No network, no entity expansion, no DTD loading: the text is data, not a program.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  InitialiserLibXml();
  // The parser takes the length as an int: 2147483647 bytes still pass, one more is refused before
  // the cast could overflow.
  if (texteUtf8.size() > static_cast<size_t>(INT_MAX))
    throw EDocumentXmlMalForme(Format(LoadResString(SDocumentXmlMalForme), u"> 2 Go"));
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw EOutOfMemory(u"xmlNewParserCtxt");
  xmlDocPtr doc =
      xmlCtxtReadMemory(ctxt, texteUtf8.data(), static_cast<int>(texteUtf8.size()), nullptr, nullptr, options);
  // The error belongs to the parser context, so its message is copied before the context is freed,
  // which happens on success and failure alike.
  String detail;
  if (!doc) {
    const xmlError* erreur = xmlCtxtGetLastError(ctxt);
    std::string message = erreur && erreur->message ? erreur->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    detail = FromUtf8(message);
  }
  xmlFreeParserCtxt(ctxt);
  if (!doc) throw EDocumentXmlMalForme(Format(LoadResString(SDocumentXmlMalForme), detail));
  return std::unique_ptr<TDocumentXml>(new TDocumentXml(doc));
}

TDocumentXml::~TDocumentXml() { xmlFreeDoc(FDocument); }

TNoeudXml TDocumentXml::Racine() const { return xmlDocGetRootElement(FDocument); }

std::string TDocumentXml::EnTexteUtf8() const {
  xmlChar* tampon = nullptr;
  int taille = 0;
  // The last argument asks for indented output. The buffer is allocated by libxml2 and must go
  // back through xmlFree; a null buffer gives an empty text.
  xmlDocDumpFormatMemoryEnc(FDocument, &tampon, &taille, "UTF-8", 1);
  std::string texte = tampon ? std::string(reinterpret_cast<const char*>(tampon), static_cast<size_t>(taille)) : "";
  xmlFree(tampon);
  return texte;
}

TNoeudXml TXmlDom::PremierEnfant(TNoeudXml parent, StringView nom) {
  if (!parent) return nullptr;
  std::string n = ToUtf8(nom);
  for (xmlNodePtr c = parent->children; c; c = c->next)
    if (EstElementNomme(c, n)) return c;
  return nullptr;
}

// The result is a separate list of pointers, so a caller may remove the listed nodes while going
// through it.
std::vector<TNoeudXml> TXmlDom::Enfants(TNoeudXml parent, StringView nom) {
  std::vector<TNoeudXml> resultat;
  if (!parent) return resultat;
  std::string n = ToUtf8(nom);
  for (xmlNodePtr c = parent->children; c; c = c->next)
    if (EstElementNomme(c, n)) resultat.push_back(c);
  return resultat;
}

TNoeudXml TXmlDom::AjouterElement(TNoeudXml parent, StringView nom) {
  // Created without namespace, as a DOM createElement does (xmlNewChild would
  // give it the parent's).
  xmlNodePtr element = xmlNewDocNode(parent->doc, nullptr, X(ToUtf8(nom)), nullptr);
  if (!element) throw EOutOfMemory(u"xmlNewDocNode");
  return xmlAddChild(parent, element);
}

void TXmlDom::AjouterTexte(TNoeudXml element, StringView texte) {
  std::string t = ToUtf8(texte);
  xmlNodePtr noeud = xmlNewDocTextLen(element->doc, X(t), static_cast<int>(t.size()));
  if (!noeud) throw EOutOfMemory(u"xmlNewDocText");
  // libxml2 may merge this text into an adjacent text node and free the new one, so `noeud` must
  // not be used afterwards.
  xmlAddChild(element, noeud);
}

void TXmlDom::SupprimerNoeud(TNoeudXml noeud) {
  if (!noeud) return;
  // Freeing does not unlink: without this step the parent and siblings would still point at the
  // freed node.
  xmlUnlinkNode(noeud);
  xmlFreeNode(noeud);
}

// Gives one entry per text node, not per element: an empty element adds nothing, so positions here
// need not match those in Enfants.
std::vector<String> TXmlDom::TextesDesEnfants(TNoeudXml parent, StringView nom) {
  std::vector<String> textes;
  for (TNoeudXml enfant : Enfants(parent, nom))
    for (xmlNodePtr c = enfant->children; c; c = c->next)
      if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
        textes.push_back(FromUtf8(c->content ? reinterpret_cast<const char*>(c->content) : ""));
  return textes;
}

String TXmlDom::Nom(TNoeudXml noeud) {
  return noeud && noeud->name ? FromUtf8(reinterpret_cast<const char*>(noeud->name)) : String();
}
