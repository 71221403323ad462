// Feeds arbitrary bytes to the XML property-file reader, through the loading
// of an XML document. Every input must end in a tree or in one of the system's
// own errors (an `Exception`): anything else that escapes (a crash,
// std::bad_alloc, a sanitizer report, a leak) is a finding. What was loaded
// must survive the way back:
// - the document's text loads again into a document with the same text;
// - a tree that was read, written to a new document, saved as indented text
//   and read again, gives the same names and values at every level, and its
//   text is then a fixed point of the same round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/core/Exception.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/SauvegardeurXML.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// Doubles are kept to 15 digits by the file: equal when written alike.
bool MemeValeur(const TProprietes::TypeValeurProp& a, const TProprietes::TypeValeurProp& b) {
  if (a.TypeProp != b.TypeProp) return false;
  if (a.TypeProp == TProprietes::tvDouble) return DoubleEnTexte(a.VDouble) == DoubleEnTexte(b.VDouble);
  if (a.TypeProp == TProprietes::tvTDateTime) return DoubleEnTexte(a.VTDateTime) == DoubleEnTexte(b.VTDateTime);
  return a == b;
}

// Level by level: names may be empty, and a path cannot name those.
bool MemeArbre(const TProprietes& a, const TProprietes& b) {
  if (a.NbProprietes() != b.NbProprietes()) return false;
  for (int32_t i = 0; i < a.NbProprietes(); ++i) {
    String nomA, nomB;
    TProprietes::TypeValeurProp va, vb;
    a.GetPropNumero(i, nomA, va);
    b.GetPropNumero(i, nomB, vb);
    if (nomA != nomB) return false;
    if (va.TypeProp == TProprietes::tvProprietes && vb.TypeProp == TProprietes::tvProprietes) {
      if (!MemeArbre(*va.VProprietes, *vb.VProprietes)) return false;
    } else if (!MemeValeur(va, vb)) {
      return false;
    }
  }
  return true;
}

// The tree as the indented text of a document whose root holds it.
String Texte(TProprietes& arbre) {
  TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TSauvegardeurXML::EcrireXML(&arbre, doc.Racine());
  return TXMLUtils::DocumentEnChaine(doc, true);
}

void Relire(const String& texte, TProprietes& arbre) {
  TDomDocument doc = TDomDocument::DepuisXml(texte);
  TSauvegardeurXML::LireXML(&arbre, doc.Racine());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  TDomDocument doc;
  if (!doc.ChargerOctets(donnees, taille)) return 0;

  // The DOM's own round trip.
  const String xml = doc.Xml();
  TDomDocument copie;
  if (!copie.ChargerXml(xml)) std::abort();
  if (copie.Xml() != xml) std::abort();
  try {
    TXMLUtils::FormaterXML(xml);
  } catch (const Exception&) {
    std::abort();  // the DOM's text is always balanced
  }

  TProprietes arbre;
  try {
    TSauvegardeurXML::LireXML(&arbre, doc.Racine());
  } catch (const Exception&) {
    return 0;  // the reader's own errors are the expected end of bad input
  }

  try {
    const String premier = Texte(arbre);
    TProprietes relu;
    Relire(premier, relu);
    if (!MemeArbre(arbre, relu)) std::abort();
    const String second = Texte(relu);
    TProprietes encore;
    Relire(second, encore);
    if (Texte(encore) != second) std::abort();
  } catch (const Exception&) {
    std::abort();  // what was read must write and read back
  }
  return 0;
}
