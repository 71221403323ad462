// The operations that the rest of the program uses on XML documents (option
// sets, host descriptions, the operations journal, HTTP client settings,
// delegated-authentication metadata): creating documents, turning them into
// text (optionally indented) and saving them, reading values with defaults,
// setting attributes and texts, adding and removing nodes, selecting by XPath.
//
// Guarantees:
// - Reading never raises for a missing node or value: a null node, an absent
//   attribute or an unreadable number gives the default.
// - Saving to a file replaces it atomically (EcritureFichierSure.h): a failed
//   save leaves the old file as it was.
// - Every document text declares UTF-8 (`DeclarationXmlUtf8`), whatever the
//   declaration it held.
// - Integers read as the class library reads them (NombresTexte.h): decimal,
//   or hexadecimal after "$" or "0x".
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "serialisation/documents/DomXml.h"

class TStream;
struct stat;

NV_RESOURCESTRING(SBaliseNonFermee, u"Balise non fermée");
NV_RESOURCESTRING(SCommentaireNonFerme, u"Commentaire non fermé");
NV_RESOURCESTRING(STropDeBalisesFermantes, u"Trop de balises fermantes");
NV_RESOURCESTRING(SValeurXsdBooleen, u"%s n'est pas une valeur correcte pour un type xsd:boolean.");

class TXMLUtils : public TClasseNonInstanciable {
 public:
  // ---- Documents
  static TDomDocument NouveauDocument();
  // The instruction "xml" (version="1.0" encoding="UTF-8"), then the root element.
  static TDomDocument NouveauDocumentAvecRacine(StringView ARacine);
  // The document's text, indented with `AFormater` (FormaterXML), declaring
  // UTF-8 in both cases. The indenter's errors pass on.
  static String DocumentEnChaine(const TDomDocument& ADocument, bool AFormater);
  // The indented text as UTF-8 after the bytes EF BB BF, replacing the file;
  // `AEcrit` receives the state of the file written (EcrireFichierAtomique).
  static void SauverDocument(const TDomDocument& ADocument, StringView AFichier, struct stat* AEcrit = nullptr);
  // The text as UTF-8, without EF BB BF, written to the stream at its position.
  static void SauverDocument(const TDomDocument& ADocument, TStream& AStream, bool AFormater);
  // Every tag on its own line, one TAB per open element, lines separated by
  // CR LF; an element holding only text stays on one line, trimmed of the
  // blanks around it. A comment or an instruction is one tag whatever it
  // holds. Raises "Balise non fermée", "Commentaire non fermé" or "Trop de
  // balises fermantes"; it never raises on the text of a TDomDocument.
  static String FormaterXML(StringView AContenu);

  // ---- Reading values (a null node gives the default)
  static String ValeurAttribut(TDomNoeud ANoeud, StringView AAttributName);
  // The node that the XPath selects from ANoeud (ANoeud itself for an empty
  // XPath): an element's first child text node, any other node's value.
  static String ValeurTexte(TDomNoeud ANoeud, StringView AXPath, StringView ADefaut);
  // True for "true" in any case or "1", false for any other non-empty text.
  static bool ValeurBool(TDomNoeud ANoeud, StringView AXPath, bool ADefaut);
  static bool ValeurAttributBool(TDomNoeud ANoeud, StringView AAttributName, bool ADefaut);
  static int32_t ValeurInt(TDomNoeud ANoeud, StringView AXPath, int32_t ADefaut);
  // The default also for a value outside 0..4294967295.
  static uint32_t ValeurCardinal(TDomNoeud ANoeud, StringView AXPath, uint32_t ADefaut);
  static int64_t ValeurInt64(TDomNoeud ANoeud, StringView AXPath, int64_t ADefaut);
  static int32_t ValeurTexteInt(TDomNoeud ANoeud, int32_t ADefaut);
  static uint32_t ValeurTexteCardinal(TDomNoeud ANoeud, uint32_t ADefaut);
  static int32_t ValeurAttributInt(TDomNoeud ANoeud, StringView AAttributName, int32_t ADefaut);

  // ---- Changing nodes (EDomXml for a null node or one of the wrong type)
  // A non-empty value sets the attribute; an empty one removes it.
  static void AffecterAttribut(TDomNoeud ANoeud, StringView AAttributName, StringView AValeur);
  // The same by qualified name on an element; the namespace is not used there.
  static void AffecterAttributNS(TDomNoeud ANoeud, StringView ANamespace, StringView AAttributName,
                                 StringView AValeur);
  // The first child text node takes the value, or goes for an empty value;
  // without one, a non-empty value is appended as a new text node.
  static void AffecterTexte(TDomNoeud ANoeud, StringView AValeur);
  static void AffecterBool(TDomNoeud ANoeud, bool AValeur);  // "true" / "false"
  static TDomNoeud AjouterNoeudFils(TDomNoeud ANoeudPere, TDomNoeud ANoeudFils);
  // A new element, created by the parent's document (the document node itself
  // may be the parent) and appended as the last child.
  static TDomNoeud AjouterNoeudFils(TDomNoeud ANoeudPere, StringView ANomFils);
  static TDomNoeud AjouterNoeudFilsNS(TDomNoeud ANoeudPere, StringView ANamespace, StringView ANomFils);
  // The new element, holding the value as its text when not empty.
  static TDomNoeud AjouterNoeudTexte(TDomNoeud ANoeudPere, StringView ANomFils, StringView AValeur);
  static TDomNoeud AjouterNoeudCard(TDomNoeud ANoeudPere, StringView ANomFils, uint32_t AValeur);
  static TDomNoeud AjouterNoeudInt(TDomNoeud ANoeudPere, StringView ANomFils, int32_t AValeur);
  static TDomNoeud AjouterNoeudInt64(TDomNoeud ANoeudPere, StringView ANomFils, int64_t AValeur);
  static TDomNoeud AjouterNoeudBool(TDomNoeud ANoeudPere, StringView ANomFils, bool AValeur);
  // Takes the node out of its parent (nothing for a node without one).
  static void SupprimerNoeud(TDomNoeud ANoeud);
};

// ---- XPath selections (EDomXml for a wrong expression; a null node selects nothing)
std::vector<TDomNoeud> SelectionnerNoeuds(TDomNoeud ANoeud, StringView AXPath);
TDomNoeud SelectionnerNoeud(TDomNoeud ANoeud, StringView AXPath);
bool NoeudExiste(TDomNoeud ANoeud, StringView AXPath);

// Makes the text declare UTF-8: inserts the declaration (and CR LF) when the
// text does not begin with "<?", replaces another encoding's name, or adds
// encoding="UTF-8" after the version.
void DeclarationXmlUtf8(String& ATexte);

// "true" or "1": true; "false" or "0": false (exact case); anything else
// raises EConvertError "%s n'est pas une valeur correcte pour un type xsd:boolean.".
bool XsdBooleen(StringView ATexte);

class TExtensionsMsxml : public TClasseNonInstanciable {
 public:
  // The namespaces that XPath prefixes stand for in selections made from the
  // document's nodes: declarations such as "xmlns:p='uri'".
  static void SetSelectionNamespaces(TDomDocument& ADocument, StringView AValeur);
};
