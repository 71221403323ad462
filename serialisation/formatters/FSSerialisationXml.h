// Serialisable objects in an XML element: the element's attribute "metainfo"
// names the object's class (its meta-information name), and the object writes
// its own content into the element through `IFSSerialisableXml`. Reading
// re-creates the object from that name with the class's instanciator, then
// lets it read the element. A missing object writes nothing; an element
// without "metainfo" reads back as no object.
#pragma once

#include "foundation/objects/MetaInfo.h"
#include "serialisation/documents/DomXml.h"

struct IFSSerialisableXml : IAvecMetaInfoClasse {
  NV_IID("{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}", IAvecMetaInfoClasse);
  virtual void SerialiserDansXml(TDomNoeud ANoeudPere) = 0;
  virtual void DeserialiserDepuisXml(TDomNoeud ANoeudPere) = 0;
};

class TFSSerialisationXml : public TClasseNonInstanciable {
 public:
  // Raises EIntfCastError when the object answers neither IAvecMetaInfoClasse
  // nor IFSSerialisableXml.
  static void SerialiserDansXml(TDomNoeud ANoeudPere, IInterface* AInterface);
  // Raises when "metainfo" names no registered class or one without
  // instanciator, or when the object cannot read itself from XML.
  static RefPtr<IInterface> DeserialiserDepuisXml(TDomNoeud ANoeudPere);
};

// Declares IFSSerialisableXml in the meta-information registry (start-up).
void RecenserFSSerialisationXml();
