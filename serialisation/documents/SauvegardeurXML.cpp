/*
 * Turns a property tree into child elements of a DOM node and back. Writing takes the values of
 * one level by number and appends an element for each; reading walks the node's children and adds
 * one value per child. Nested trees recurse: the reading side through LireNiveau and LireValeur,
 * the writing side through a fresh saver placed on the new element. Both directions share one
 * table of tag names. Writing does not clear the node first, so a second write under the same node
 * adds a second set of elements.
 */
#include "serialisation/documents/SauvegardeurXML.h"

#include <memory>
#include <vector>

#include "foundation/texts/Hexa.h"
#include "foundation/texts/UtilitairesChaine.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

using TP = TProprietes;

constexpr StringView kNom = u"nom";
constexpr StringView kVal = u"val";

const char16_t* Balise(TP::TypeTypeProp type) {
  switch (type) {
    case TP::tvInteger: return u"Integer";
    case TP::tvCardinal: return u"Cardinal";
    case TP::tvInt64: return u"Int64";
    case TP::tvDouble: return u"Double";
    case TP::tvString: return u"String";
    case TP::tvBoolean: return u"Boolean";
    case TP::tvProprietes: return u"Proprietes";
    case TP::tvSet: return u"Set";
    case TP::tvBlob: return u"Blob";
    case TP::tvTDateTime: return u"TDateTime";
  }
  return u"";
}

bool TypeDeBalise(StringView balise, TP::TypeTypeProp& type) {
  // A kind must be listed here as well as in Balise: one missing from this table would still be
  // written, but its tag would be refused on reading.
  static constexpr TP::TypeTypeProp kTypes[] = {TP::tvInteger, TP::tvCardinal,   TP::tvInt64, TP::tvDouble,
                                                TP::tvString,  TP::tvBoolean,    TP::tvProprietes,
                                                TP::tvSet,     TP::tvBlob,       TP::tvTDateTime};
  for (TP::TypeTypeProp t : kTypes) {
    if (balise == Balise(t)) {
      type = t;
      return true;
    }
  }
  // An alias for reading only: the value becomes a Double and is written back under that tag.
  if (balise == u"Extended") {
    type = TP::tvDouble;
    return true;
  }
  return false;
}

bool EstBlanc(StringView texte) {
  for (char16_t c : texte)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

// Hexadecimal text into exactly its bytes; any other character, or an odd
// count of digits, refuses the whole value.
std::vector<uint8_t> HexaVersOctets(StringView texte, size_t maximum) {
  // Checked before the buffer is allocated. The limit counts bytes, not digits: "0A00" is four
  // digits and makes two bytes, while "0A0" is refused.
  if (texte.size() % 2 != 0 || texte.size() / 2 > maximum) throw EConvertError(SValeurHexaIncorrecte);
  std::vector<uint8_t> octets(texte.size() / 2);
  if (!octets.empty() && !TryHexaEnOctets(texte, octets.data(), octets.size()))
    throw EConvertError(SValeurHexaIncorrecte);
  return octets;
}

String TexteElement(TDomNoeud element) {
  return NormaliserFinsDeLigne(TXMLUtils::ValeurTexte(element, u"", u""));
}

// Declared ahead because LireValeur and LireNiveau call each other for nested trees.
void LireNiveau(TProprietes* props, TDomNoeud noeud);

void LireValeur(TProprietes* props, TDomNoeud element) {
  TP::TypeTypeProp type;
  if (!TypeDeBalise(element.Nom(), type)) throw EExceptionSauvegardeurXML(STagDeTypeInconnu, element.Nom());
  const String nom = element.Attribut(kNom);
  const String val = element.Attribut(kVal);
  switch (type) {
    case TP::tvInteger: props->Ajouter(nom, TexteEnInt32(val)); break;
    case TP::tvCardinal: {
      // Read whole, then refused when it does not fit: never cut to 32 bits.
      int64_t v = TexteEnInt64(val);
      // Both "-1" and "4294967296" parse as Int64 and stop here; the cast below would otherwise
      // turn them into 4294967295 and 0.
      if (v < 0 || v > 0xFFFFFFFFll) throw EConvertError(SEntierIncorrect, val);
      props->Ajouter(nom, static_cast<uint32_t>(v));
      break;
    }
    case TP::tvInt64: props->Ajouter(nom, TexteEnInt64(val)); break;
    case TP::tvDouble: props->Ajouter(nom, TexteEnDouble(val)); break;
    case TP::tvTDateTime: props->Ajouter(nom, TDateTime(TexteEnDouble(val))); break;
    case TP::tvBoolean: props->Ajouter(nom, TexteEnBooleen(val)); break;
    case TP::tvString: props->Ajouter(nom, TexteElement(element)); break;
    case TP::tvSet: {
      // TailleSet is an upper limit: a shorter text is accepted and its real byte count is passed
      // on, so "0A00" passes 2.
      std::vector<uint8_t> octets = HexaVersOctets(TexteElement(element), TP::TailleSet);
      props->SetValeur(nom, TP::TValeurProp::CreateSet(static_cast<int32_t>(octets.size()), octets.data()), false);
      break;
    }
    case TP::tvBlob: {
      // The INT32_MAX limit keeps the cast of the size to int32_t below exact.
      std::vector<uint8_t> octets = HexaVersOctets(TexteElement(element), INT32_MAX);
      props->SetValeur(nom,
                       octets.empty() ? TP::TValeurProp::CreateBlobVide()
                                      : TP::TValeurProp::CreateBlob(octets.data(), static_cast<int32_t>(octets.size())),
                       false);
      break;
    }
    case TP::tvProprietes: {
      // The unique_ptr frees the nested tree if reading it throws. It is released only once
      // complete, so a failure inside leaves no part of this nested tree in its parent.
      auto fils = std::make_unique<TProprietes>();
      LireNiveau(fils.get(), element);
      props->Ajouter(nom, TP::TypeValeurProp(fils.release()));
      break;
    }
  }
}

void LireNiveau(TProprietes* props, TDomNoeud noeud) {
  for (TDomNoeud n = noeud.PremierEnfant(); n; n = n.Suivant()) LireValeur(props, n);
}

void EcrireValeur(TDomNoeud parent, const String& nom, const TP::TypeValeurProp& valeur) {
  // The element joins its parent before it is filled, so an exception further down leaves it there
  // incomplete.
  TDomNoeud element = TXMLUtils::AjouterNoeudFils(parent, Balise(valeur.TypeProp));
  String val;
  switch (valeur.TypeProp) {
    case TP::tvInteger: val = IntToStr(valeur.VInteger); break;
    case TP::tvCardinal: val = UIntToStr(valeur.VCardinal); break;
    case TP::tvInt64: val = IntToStr(valeur.VInt64); break;
    case TP::tvDouble: val = DoubleEnTexte(valeur.VDouble); break;
    case TP::tvTDateTime: val = DoubleEnTexte(valeur.VTDateTime); break;
    case TP::tvBoolean: val = valeur.VBoolean ? u"-1" : u"0"; break;
    case TP::tvString: {
      // Line breaks as LF: reading gives them back in the platform's style.
      String texte = NormaliserFinsDeLigne(FromUtf8(valeur.VString), tlbsLF);
      // An empty text needs no mark: no text node is made for it, and TexteElement falls back to
      // the empty string.
      if (!texte.empty() && EstBlanc(texte)) element.SetAttribut(u"xml:space", u"preserve");
      TXMLUtils::AffecterTexte(element, texte);
      break;
    }
    case TP::tvSet: TXMLUtils::AffecterTexte(element, OctetsEnHexa(valeur.VSet.Bytes(), TP::TailleSet)); break;
    case TP::tvBlob:
      if (valeur.VTaille > 0 && valeur.VBuffer)
        TXMLUtils::AffecterTexte(element, OctetsEnHexa(valeur.VBuffer, static_cast<size_t>(valeur.VTaille)));
      break;
    case TP::tvProprietes:
      // A null nested tree leaves a bare element, which reads back as an empty tree.
      if (valeur.VProprietes) TSauvegardeurXML::EcrireXML(valeur.VProprietes, element);
      break;
  }
  element.SetAttribut(kNom, nom);
  // String, Set, Blob and Proprietes leave val empty because their content lies inside the
  // element; the other kinds fill it.
  if (!val.empty()) element.SetAttribut(kVal, val);
}

}  // namespace

int32_t TSauvegardeurXML::Lire(TProprietes* AProps) {
  // Tested before Vider, so a missing node leaves the tree's content as it was.
  if (!FNode) throw EDomXml(SDomNoeudAbsent);
  AProps->Vider();
  LireNiveau(AProps, FNode);
  // No property is ever skipped here: an unknown tag raises instead, so the count of ignored ones
  // is zero.
  return 0;
}

void TSauvegardeurXML::Ecrire(TProprietes* AProps) {
  if (!FNode) throw EDomXml(SDomNoeudAbsent);
  const int32_t nombre = AProps->NbProprietes();
  for (int32_t i = 0; i < nombre; ++i) {
    String nom;
    TP::TypeValeurProp valeur;
    AProps->GetPropNumero(i, nom, valeur);
    EcrireValeur(FNode, nom, valeur);
  }
}

void TSauvegardeurXML::LireXML(TProprietes* AProps, TDomNoeud ANode) {
  TSauvegardeurXML sauvegardeur(ANode);
  sauvegardeur.Lire(AProps);
}

void TSauvegardeurXML::EcrireXML(TProprietes* AProps, TDomNoeud ANode) {
  TSauvegardeurXML sauvegardeur(ANode);
  sauvegardeur.Ecrire(AProps);
}
