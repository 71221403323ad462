/*
 * Checks how an object implementing IFSSerialisableXml is stored in a DOM element and rebuilt from
 * it. Writing puts the class name in the metainfo attribute and lets the object add its own
 * attributes beside it; reading uses that name to create an instance, which then takes its state
 * from the same element. A null interface leaves no metainfo, and an element without one reads
 * back as null.
 */
#include <gtest/gtest.h>

#include "serialisation/formatters/FSSerialisationXml.h"
#include "serialisation/objects/ObjetSerialisable.h"
#include "tests/serialisation/ObjetsDeTest.h"
#include "tests/support/TestSupport.h"

namespace {

class TEtiquetteXmlTest : public TAvecInterfaces<TObjetSerialisable, IFSSerialisableXml> {
  NV_OBJET_SERIALISABLE(TEtiquetteXmlTest, TObjetSerialisable);

 public:
  explicit TEtiquetteXmlTest(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return TObjetSerialisable::GetMetaInfoClasse(); }
  void SerialiserDansXml(TDomNoeud ANoeudPere) override { ANoeudPere.SetAttribut(u"texte", Texte); }
  void DeserialiserDepuisXml(TDomNoeud ANoeudPere) override { Texte = ANoeudPere.Attribut(u"texte"); }
  String Texte;
};

}  // namespace

TEST(FSSerialisationXml, ObjectsGoIntoAnElementAndComeBack) {
  // The class has to be declared before reading, which finds it again only by the name in the
  // element.
  DeclarerClasseSerialisable<TEtiquetteXmlTest>();
  TDomDocument doc;
  TDomNoeud element = doc.CreerElement(u"Objet");
  doc.SetRacine(element);
  RefPtr<TEtiquetteXmlTest> objet = New<TEtiquetteXmlTest>();
  objet->Texte = u"Salle été";
  TFSSerialisationXml::SerialiserDansXml(element, objet->InterfaceDeBase());
  EXPECT_EQ(element.Attribut(u"metainfo"), u"TETIQUETTEXMLTEST");

  RefPtr<IInterface> relu = TFSSerialisationXml::DeserialiserDepuisXml(element);
  auto* etiquette = dynamic_cast<TEtiquetteXmlTest*>(relu.get());
  ASSERT_NE(etiquette, nullptr);
  EXPECT_EQ(etiquette->Texte, u"Salle été");
}

TEST(FSSerialisationXml, MissingObjectsUnknownNamesAndObjectsWithoutXml) {
  TDomDocument doc;
  TDomNoeud element = doc.CreerElement(u"Objet");
  doc.SetRacine(element);
  TFSSerialisationXml::SerialiserDansXml(element, nullptr);
  EXPECT_FALSE(element.AAttribut(u"metainfo"));
  EXPECT_FALSE(TFSSerialisationXml::DeserialiserDepuisXml(element));

  element.SetAttribut(u"metainfo", u"TCLASSEINCONNUEXML");
  // An unknown name raises, whereas an absent one gave null just above.
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(element), Exception);

  RefPtr<nvtest::TPointTest> point = New<nvtest::TPointTest>();
  EXPECT_THROW(TFSSerialisationXml::SerialiserDansXml(element, point->InterfaceDeBase()), EIntfCastError);
}
