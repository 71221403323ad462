// The few XML DOM operations that this folder's units need (the XML form of a
// version), over libxml2. Callers see libxml2's node type only as an opaque
// pointer; everything libxml2-specific stays in XmlDom.cpp, so that these units
// can move onto the system's XML utilities in one place.
//
// Element names are compared by local name, whatever their namespace. Texts
// cross as UTF-16 on our side and UTF-8 inside the document. A document
// belongs to one thread at a time.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

struct _xmlNode;
struct _xmlDoc;

// An XML DOM node (libxml2's node).
using TNoeudXml = _xmlNode*;

NV_RESOURCESTRING(SDocumentXmlMalForme, u"Le document XML est mal formé : %s");

// Raised when a text cannot be read as an XML document.
NV_EXCEPTION_CLASS(EDocumentXmlMalForme, Exception);

// One XML document, freed with the object.
class TDocumentXml {
 public:
  // A new document whose root element is `racine`.
  static std::unique_ptr<TDocumentXml> NouveauAvecRacine(StringView racine);
  // The document of a UTF-8 text; raises EDocumentXmlMalForme when the text is
  // not well-formed XML. No external entity or network access is ever resolved.
  static std::unique_ptr<TDocumentXml> Charger(std::string_view texteUtf8);

  TDocumentXml(const TDocumentXml&) = delete;
  TDocumentXml& operator=(const TDocumentXml&) = delete;
  ~TDocumentXml();

  // The root element, null when the document has none.
  TNoeudXml Racine() const;
  // The document as UTF-8 text, with its XML declaration.
  std::string EnTexteUtf8() const;

 private:
  explicit TDocumentXml(_xmlDoc* document) : FDocument(document) {}
  _xmlDoc* FDocument;
};

class TXmlDom : public TClasseNonInstanciable {
 public:
  // The first child element named `nom`, null when none.
  static TNoeudXml PremierEnfant(TNoeudXml parent, StringView nom);
  // The child elements named `nom`, in document order.
  static std::vector<TNoeudXml> Enfants(TNoeudXml parent, StringView nom);
  // Appends a new element `nom`, created in the parent's document, and answers it.
  static TNoeudXml AjouterElement(TNoeudXml parent, StringView nom);
  // Appends a text node holding `texte`.
  static void AjouterTexte(TNoeudXml element, StringView texte);
  // Detaches the node from its parent and frees it with its subtree.
  static void SupprimerNoeud(TNoeudXml noeud);
  // The texts of the nodes that "nom/text()" selects under `parent`: every
  // text (or CDATA) child of every child element `nom`, in document order.
  static std::vector<String> TextesDesEnfants(TNoeudXml parent, StringView nom);
  // The local name of an element.
  static String Nom(TNoeudXml noeud);
};
