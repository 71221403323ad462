// The program's XML document object model, over libxml2: documents, element,
// attribute, text, CDATA, comment and processing-instruction nodes, and XPath
// selections. Every XML file and message of the program goes through it.
//
// Ownership. A `TDomDocument` owns its whole tree (move-only, freed with the
// object). A `TDomNoeud` is a light handle (one pointer, copied freely) to a
// node that its document owns: every node created by a document, or removed
// from its tree, stays alive until the document dies, so a handle is valid
// exactly as long as its document. A null handle answers false.
//
// Behaviour, as the rest of the program expects of an XML DOM:
// - Loading strips whitespace-only text nodes (unless asked to keep them, or
//   under xml:space="preserve"), keeps the XML declaration as a processing
//   instruction "xml" first in the document, and refuses any document type
//   declaration (no DTD, so no entity expansion and no outside access).
// - `Xml()` gives the text of a node or document: no indentation, empty
//   elements as <a/>, namespace declarations added where a prefix needs one,
//   each top-level node of a document followed by CR LF; the declaration
//   appears only when the document holds its "xml" instruction. Loading that
//   text gives the same tree, texts and attribute values exactly (CR, and the
//   blanks at either end of a text, are written as character references, so
//   that neither the parser nor the indenter of XMLUtils.h changes them).
// - Names and texts are checked: a name that is not an XML name, or a text
//   holding a character that XML cannot carry, raises EDomXml and changes
//   nothing. Tree changes that would break the tree (a second root element, a
//   node into its own subtree, an attribute as a child) raise EDomXml.
// - XPath 1.0 selections answer nodes in document order; prefixes come from
//   the document's selection namespaces (`SetEspacesSelection`).
//
// A document and its nodes belong to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

class TStream;

NV_EXCEPTION_CLASS(EDomXml, Exception);

NV_RESOURCESTRING(SDomNomIncorrect, u"Nom XML incorrect : \"%s\"");
NV_RESOURCESTRING(SDomCaractereInterdit, u"Caractère non autorisé dans un document XML (U+%.4X)");
NV_RESOURCESTRING(SDomNoeudAbsent, u"Opération XML sur un noeud absent");
NV_RESOURCESTRING(SDomOperationImpossible, u"Opération impossible sur un noeud XML de type %s");
NV_RESOURCESTRING(SDomEnfantInterdit, u"Un noeud de type %s ne peut pas recevoir un noeud de type %s");
NV_RESOURCESTRING(SDomDeuxRacines, u"Un document XML n'a qu'un élément racine");
NV_RESOURCESTRING(SDomBoucle, u"Un noeud XML ne peut pas être placé sous lui-même");
NV_RESOURCESTRING(SDomPasEnfant, u"Le noeud XML de référence n'est pas un enfant de ce noeud");
NV_RESOURCESTRING(SDomAnalyse, u"Document XML mal formé (ligne %d, colonne %d) : %s");
NV_RESOURCESTRING(SDomDtdInterdite, u"Les déclarations de type de document (DTD) ne sont pas acceptées");
NV_RESOURCESTRING(SDomDocumentVide, u"Le document XML est vide");
NV_RESOURCESTRING(SDomXPathIncorrect, u"Expression XPath incorrecte \"%s\" : %s");
NV_RESOURCESTRING(SDomXPathPasDeNoeuds, u"L'expression XPath \"%s\" ne désigne pas des noeuds");
NV_RESOURCESTRING(SDomEspacesIncorrects, u"Déclarations d'espaces de noms incorrectes : \"%s\"");

// The DOM node types, with their standard numbers.
enum TypeNoeudDom : uint8_t {
  ndAutre = 0,
  ndElement = 1,
  ndAttribut = 2,
  ndTexte = 3,
  ndCData = 4,
  ndReferenceEntite = 5,
  ndInstruction = 7,
  ndCommentaire = 8,
  ndDocument = 9,
};

class TDomNoeud {
 public:
  TDomNoeud() = default;
  explicit operator bool() const { return FNoeud != nullptr; }
  friend bool operator==(const TDomNoeud& a, const TDomNoeud& b) = default;

  // ---- What the node is
  TypeNoeudDom Type() const;
  bool EstElement() const { return FNoeud && Type() == ndElement; }
  // The DOM name: the qualified name of an element or attribute, the target
  // of an instruction, "#text", "#cdata-section", "#comment", "#document".
  String Nom() const;
  // Whether the DOM name is `nom`, without building the name (readers look
  // for their elements among every child, the same few names each time).
  bool NomEst(StringView nom) const;
  String NomLocal() const;
  String Prefixe() const;
  String EspaceDeNoms() const;  // the namespace URI, empty for none
  // The value of an attribute, text, CDATA, comment or instruction; empty
  // for an element or a document.
  String Valeur() const;
  void SetValeur(StringView valeur);
  // Every text and CDATA below the node, concatenated (an attribute's value).
  String Texte() const;
  // The node's XML text (see the header).
  String Xml() const;

  // ---- Moving around (null when there is none)
  TDomNoeud Parent() const;  // an attribute's is null
  TDomNoeud PremierEnfant() const;
  TDomNoeud DernierEnfant() const;
  TDomNoeud Suivant() const;
  TDomNoeud Precedent() const;
  std::vector<TDomNoeud> Enfants() const;
  // The first child element whose qualified name is `nom`.
  TDomNoeud EnfantNomme(StringView nom) const;
  TDomNoeud Document() const;  // the document node
  TDomNoeud Racine() const;    // the document's root element

  // ---- Attributes of an element (namespace declarations are not listed)
  std::vector<TDomNoeud> Attributs() const;
  // By qualified name ("nom", "p:nom", "xmlns:p"); absent: false, empty text.
  bool AAttribut(StringView nom) const;
  String Attribut(StringView nom) const;
  TDomNoeud NoeudAttribut(StringView nom) const;
  // Created or replaced; "xmlns" and "xmlns:p" declare a namespace.
  void SetAttribut(StringView nom, StringView valeur);
  // An attribute in namespace `espace` (declared on the element if needed).
  void SetAttributNS(StringView espace, StringView nomQualifie, StringView valeur);
  void SupprimerAttribut(StringView nom);

  // ---- Changing the tree (the node must be an element or a document). A
  // node of another document is copied into this one first; the node placed
  // is answered.
  TDomNoeud AjouterEnfant(TDomNoeud enfant);
  // Before `reference` (a child of this node); a null reference appends.
  TDomNoeud InsererAvant(TDomNoeud enfant, TDomNoeud reference);
  TDomNoeud RetirerEnfant(TDomNoeud enfant);
  TDomNoeud RemplacerEnfant(TDomNoeud nouveau, TDomNoeud ancien);
  // A copy owned by the same document, not in the tree.
  TDomNoeud Cloner(bool profond) const;

  // ---- New nodes, owned by this node's document, not in the tree yet
  TDomNoeud CreerElement(StringView nom) const;
  // An element in a namespace; an empty namespace gives a plain element.
  TDomNoeud CreerElementNS(StringView espace, StringView nomQualifie) const;
  TDomNoeud CreerTexte(StringView texte) const;
  TDomNoeud CreerCData(StringView texte) const;
  TDomNoeud CreerCommentaire(StringView texte) const;
  TDomNoeud CreerInstruction(StringView cible, StringView donnees) const;

  // ---- XPath 1.0 from this node (EDomXml for a wrong expression or one
  // that does not give nodes)
  std::vector<TDomNoeud> SelectionnerNoeuds(StringView xpath) const;
  TDomNoeud SelectionnerNoeud(StringView xpath) const;

 private:
  friend class TDomDocument;
  friend struct TDomAcces;
  explicit TDomNoeud(void* noeud) : FNoeud(noeud) {}
  void* FNoeud = nullptr;  // libxml2's node
};

class TDomDocument {
 public:
  // An empty document.
  TDomDocument();
  TDomDocument(TDomDocument&& autre) noexcept;
  TDomDocument& operator=(TDomDocument&& autre) noexcept;
  TDomDocument(const TDomDocument&) = delete;
  TDomDocument& operator=(const TDomDocument&) = delete;
  ~TDomDocument();

  // ---- Loading: replaces the whole content (handles to the previous nodes
  // are no longer valid). False, with the reason in `ErreurAnalyse`, when the
  // input is not a well-formed document; the document is then empty. The
  // selection namespaces are kept.
  bool ChargerXml(StringView texte);
  // Bytes in any encoding the document declares or marks (UTF-8 by default).
  bool ChargerOctets(const void* octets, size_t nombre);
  // The stream from its position to its end.
  bool ChargerFlux(TStream& flux);
  bool ChargerFichier(StringView fichier);
  const String& ErreurAnalyse() const;
  // The raising forms: EDomXml with the reason.
  static TDomDocument DepuisXml(StringView texte);
  static TDomDocument DepuisFichier(StringView fichier);
  // Whether loading keeps whitespace-only text nodes (false at first).
  bool PreserverEspaces() const;
  void SetPreserverEspaces(bool preserver);

  // ---- The tree
  TDomNoeud Noeud() const;  // the document node
  operator TDomNoeud() const { return Noeud(); }
  TDomNoeud Racine() const;
  // Places `racine` as the root element, replacing the current one.
  void SetRacine(TDomNoeud racine);
  String Xml() const { return Noeud().Xml(); }

  TDomNoeud CreerElement(StringView nom) const { return Noeud().CreerElement(nom); }
  TDomNoeud CreerElementNS(StringView espace, StringView nomQualifie) const {
    return Noeud().CreerElementNS(espace, nomQualifie);
  }
  TDomNoeud CreerTexte(StringView texte) const { return Noeud().CreerTexte(texte); }
  TDomNoeud CreerCData(StringView texte) const { return Noeud().CreerCData(texte); }
  TDomNoeud CreerCommentaire(StringView texte) const { return Noeud().CreerCommentaire(texte); }
  TDomNoeud CreerInstruction(StringView cible, StringView donnees) const {
    return Noeud().CreerInstruction(cible, donnees);
  }
  TDomNoeud AjouterEnfant(TDomNoeud enfant) { return Noeud().AjouterEnfant(enfant); }

  std::vector<TDomNoeud> SelectionnerNoeuds(StringView xpath) const { return Noeud().SelectionnerNoeuds(xpath); }
  TDomNoeud SelectionnerNoeud(StringView xpath) const { return Noeud().SelectionnerNoeud(xpath); }

  // ---- The namespaces that XPath prefixes stand for: declarations such as
  // "xmlns:p='uri' xmlns:q=\"uri2\"" (EDomXml when malformed). They hold for
  // every selection made from this document's nodes.
  void SetEspacesSelection(StringView declarations);
  String EspacesSelection() const;

  struct TEtat;

 private:
  std::unique_ptr<TEtat> FEtat;
};
