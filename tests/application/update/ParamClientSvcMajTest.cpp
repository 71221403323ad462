/*
 * Checks how the update parameters are stored as one XML element under a root, by writing records,
 * reading them back and feeding in hand-written documents. Reading has three outcomes: the record
 * is filled, false is returned when the element is absent, or EConvertError is raised for a bad
 * attribute. In the last two the record keeps its former values.
 */
#include <gtest/gtest.h>

#include "application/update/Type_ParamClientSvcMaj.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/DomXml.h"
#include "tests/support/TestSupport.h"

namespace {

TDomDocument DocumentParamSvcMaj(StringView AXml) { return TDomDocument::DepuisXml(AXml); }

}  // namespace

TEST(ParamClientSvcMaj, SansElementLeRecordResteInchange) {
  TDomDocument doc = DocumentParamSvcMaj(u"<ROOT VERSION=\"1\"><Autre/></ROOT>");
  TypeParamClientSvcMaj param;
  // Values other than the defaults, so that a record reset by the failed reading would differ from
  // the copy.
  param.OptionsMaj.Include(osmMajHeureFixe);
  param.HeureMaj = 77;
  const TypeParamClientSvcMaj avant = param;
  EXPECT_FALSE(param.DeserialiserDepuisXml(doc.Racine()));
  EXPECT_EQ(param, avant);
}

TEST(ParamClientSvcMaj, EcrireDeuxFoisGardeUnSeulElement) {
  TDomDocument doc = DocumentParamSvcMaj(u"<ROOT/>");
  TypeParamClientSvcMaj param;
  param.OptionsMaj.Include(osmMajAutomatique);
  param.OptionsMaj.Include(osmMajHeureFixe);
  param.HeureMaj = 545;
  param.MajDemarrage = true;
  param.SerialiserDansXml(doc.Racine());
  // Clears the option set but not MajDemarrage, which is a separate field; it is still written as
  // "-1", the form used for true.
  param.OptionsMaj = {};
  param.HeureMaj = 60;
  param.SerialiserDansXml(doc.Racine());
  const std::vector<TDomNoeud> elements = doc.Racine().SelectionnerNoeuds(u"TypeParamClientSvcMajV1");
  // The second write replaces the first element's values instead of adding an element beside it.
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].Attribut(u"MajAutomatique"), u"0");
  EXPECT_EQ(elements[0].Attribut(u"HeureMaj"), u"60");
  EXPECT_EQ(elements[0].Attribut(u"MajDemarrage"), u"-1");
}

TEST(ParamClientSvcMaj, ToutEteintEcritZeroDansQuatreAttributs) {
  TDomDocument doc = DocumentParamSvcMaj(u"<ROOT/>");
  TypeParamClientSvcMaj param;
  param.HeureMaj = 120;
  param.SerialiserDansXml(doc.Racine());
  TDomNoeud e = doc.Racine().SelectionnerNoeud(u"TypeParamClientSvcMajV1");
  ASSERT_TRUE(e);
  for (const char16_t* nom : {u"MajAutomatique", u"MajHeureFixe", u"MajDerniereVersion", u"MajDemarrage"})
    EXPECT_EQ(e.Attribut(nom), u"0") << ToUtf8(nom);
  EXPECT_EQ(e.Attribut(u"HeureMaj"), u"120");
  // And it reads back the same.
  TypeParamClientSvcMaj relu;
  // Set to the opposite of what was written, so the comparison fails if reading leaves a false
  // value unassigned.
  relu.MajDemarrage = true;
  ASSERT_TRUE(relu.DeserialiserDepuisXml(doc.Racine()));
  EXPECT_EQ(relu, param);
}

TEST(ParamClientSvcMaj, LectureDesBooleensEnNombresOuEnMots) {
  struct Cas {
    const char16_t* Xml;
    bool Auto, Fixe, Derniere, Demarrage;
    int32_t Heure;
  };
  // A number is true unless it is 0, so -1, 1 and 7 all count, and the words True and False are
  // accepted as well. HeureMaj is not checked against the length of a day: -3 is read as it
  // stands.
  const Cas cas[] = {
      {u"<ROOT><TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"1\" MajDerniereVersion=\"0\" "
       u"HeureMaj=\"545\" MajDemarrage=\"7\"/></ROOT>",
       true, true, false, true, 545},
      {u"<ROOT><TypeParamClientSvcMajV1 MajAutomatique=\"True\" MajHeureFixe=\"False\" MajDerniereVersion=\"True\" "
       u"HeureMaj=\"-3\" MajDemarrage=\"False\"/></ROOT>",
       true, false, true, false, -3},
  };
  for (const Cas& c : cas) {
    TDomDocument doc = DocumentParamSvcMaj(c.Xml);
    TypeParamClientSvcMaj param;
    ASSERT_TRUE(param.DeserialiserDepuisXml(doc.Racine()));
    EXPECT_EQ(param.OptionsMaj.Contains(osmMajAutomatique), c.Auto);
    EXPECT_EQ(param.OptionsMaj.Contains(osmMajHeureFixe), c.Fixe);
    EXPECT_EQ(param.OptionsMaj.Contains(osmDerniereVersion), c.Derniere);
    EXPECT_EQ(param.MajDemarrage, c.Demarrage);
    EXPECT_EQ(param.HeureMaj, c.Heure);
  }
}

TEST(ParamClientSvcMaj, UnAttributIllisibleLeveEtNeChangeRien) {
  // An hour that is no number, a Boolean that is no known word, and a missing MajDerniereVersion.
  const char16_t* cas[] = {
      u"<ROOT><TypeParamClientSvcMajV1 MajAutomatique=\"0\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" "
      u"HeureMaj=\"9h\" MajDemarrage=\"0\"/></ROOT>",
      u"<ROOT><TypeParamClientSvcMajV1 MajAutomatique=\"peut-être\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" "
      u"HeureMaj=\"1\" MajDemarrage=\"0\"/></ROOT>",
      u"<ROOT><TypeParamClientSvcMajV1 MajAutomatique=\"0\" MajHeureFixe=\"0\" HeureMaj=\"1\" "
      u"MajDemarrage=\"0\"/></ROOT>",
  };
  for (const char16_t* xml : cas) {
    TDomDocument doc = DocumentParamSvcMaj(xml);
    TypeParamClientSvcMaj param;
    param.HeureMaj = 42;
    const TypeParamClientSvcMaj avant = param;
    EXPECT_THROW(param.DeserialiserDepuisXml(doc.Racine()), EConvertError) << ToUtf8(xml);
    // In the last two cases HeureMaj="1" is readable, yet 42 remains: a reading applies completely
    // or not at all.
    EXPECT_EQ(param, avant);
  }
}
