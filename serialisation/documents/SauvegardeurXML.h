// The XML property file: a property tree (Proprietes.h) saved as XML elements
// under a node, one element per value of a level, in the tree's name order:
//
//   <Integer nom="Largeur" val="-3"/>          signed decimal
//   <Cardinal nom="Couleur" val="4000000000"/> unsigned decimal
//   <Int64 nom="Taille" val="-5"/>
//   <Double nom="Zoom" val="0.1"/>             15 significant digits, "." (also read: "Extended")
//   <TDateTime nom="Date" val="45000.5"/>      the date-time as a Double
//   <Boolean nom="Visible" val="-1"/>          "-1" true, "0" false
//   <String nom="Titre">texte</String>         line breaks read back as CR LF
//   <Set nom="Colonnes">0A00...</Set>          the 32 bytes, 64 upper-case hex digits
//   <Blob nom="Etat">0102</Blob>               two hex digits a byte, no text when empty
//   <Proprietes nom="Liste"> ... </Proprietes> the nested tree
//
// Reading refuses what it cannot take back exactly: an unknown tag (text and
// comment nodes included) raises EExceptionSauvegardeurXML "Tag de type
// inconnu : %s"; a number outside its type (a Cardinal beyond 4294967295, an
// Integer beyond 32 bits) or a hexadecimal text with a character that is not
// a digit raises EConvertError naming the text. The tree then holds what was
// read before the failure.
//
// A String made only of blanks is written with xml:space="preserve", so that
// loading the document (which drops blank text nodes) keeps it.
#pragma once

#include <cstdint>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/documents/Proprietes.h"

NV_RESOURCESTRING(STagDeTypeInconnu, u"Tag de type inconnu : %s");

NV_EXCEPTION_CLASS(EExceptionSauvegardeurXML, EExceptionSauvegardeur);

class TSauvegardeurXML : public TSauvegardeur {
 public:
  // The node under which the tree is written or from which it is read; it
  // belongs to its document, which must outlive the saver.
  explicit TSauvegardeurXML(TDomNoeud ANode) : FNode(ANode) {}

  // Empties the tree, then reads every child node of the node; answers 0.
  int32_t Lire(TProprietes* AProps) override;
  // Appends one element per value of the tree's top level, nested trees within.
  void Ecrire(TProprietes* AProps) override;
  void Rewind() override {}

  static void LireXML(TProprietes* AProps, TDomNoeud ANode);
  static void EcrireXML(TProprietes* AProps, TDomNoeud ANode);

 private:
  TDomNoeud FNode;
};
