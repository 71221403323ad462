/*
 * Checks the XML form of a property tree in both directions. One tree holding many kinds of value
 * is written under a root element, saved, compared byte for byte with the expected file, then
 * loaded again and compared value by value. The other tests parse short XML texts directly, to
 * cover the alternative spellings the reader takes and the input it refuses. Reading empties the
 * target tree first and then adds the properties one at a time, so a refusal partway leaves the
 * earlier ones in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "serialisation/documents/SauvegardeurXML.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/serialisation/OutilsSerialisation.h"
#include "tests/support/TestSupport.h"

using nvtest::AttendreErreur;

namespace {

using TP = TProprietes;

// A tree read from `xml`'s root element.
void Lire(StringView xml, TProprietes& props) {
  // The document ends with this function while the tree lives on, so the tree must hold its own
  // copies of what it read.
  TDomDocument doc = TDomDocument::DepuisXml(xml);
  TSauvegardeurXML::LireXML(&props, doc.Racine());
}

TEST(SauvegardeurXML, EveryKindIsWrittenAsDocumentedAndReadsBackEqual) {
  TProprietes props;
  props.Ajouter(u"Vrai", true);
  props.Ajouter(u"Faux", false);
  // This value is above the largest signed 32-bit integer (2147483647), and "Grand" is below the
  // smallest, so passing either through an int32_t would show.
  props.Ajouter(u"Carte", 4000000000u);
  props.Ajouter(u"Entier", -7);
  props.Ajouter(u"Grand", static_cast<int64_t>(-5000000000));
  props.Ajouter(u"Reel", 0.1);
  props.Ajouter(u"Date", TDateTime(45000.25));
  props.Ajouter(u"Texte", u"ligne 1\r\nligne 2 & <3>");
  // Blanks at the edges of a text are easily lost in XML. The expected file has them as character
  // references, and the text made only of blanks also gets xml:space.
  props.Ajouter(u"Bords", u" au bord\r\n");
  props.Ajouter(u"Blancs", u"   ");
  props.Ajouter(u"Vide", u"");
  props.Ajouter(u"Sous.Fils", 3);
  uint8_t set[32] = {};
  // The first and last bytes frame the 32, so the hexadecimal text must run from "0A" through all
  // the zeros to "80".
  set[0] = 0x0A;
  set[31] = 0x80;
  props.AjouterSet(u"Ensemble", set, 32);
  const uint8_t blob[] = {0x01, 0xAB, 0xFF};
  props.SetValeur(u"Blob", TP::TValeurProp::CreateBlob(blob, 3), false);
  props.SetValeur(u"BlobVide", TP::TValeurProp::CreateBlobVide(), false);

  TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TSauvegardeurXML::EcrireXML(&props, doc.Racine());
  auto dossier = nvtest::FreshFolder("sauvegardeur-xml");
  const String fichier = FromUtf8((dossier / "props.xml").string());
  TXMLUtils::SauverDocument(doc, fichier);

  // Binary mode leaves the bytes untouched, which matters because the file mixes CR LF between
  // elements with a bare LF inside texts.
  std::ifstream f(dossier / "props.xml", std::ios::binary);
  const std::string texte(std::istreambuf_iterator<char>(f), {});
  // The elements come in name order, not in the order of the calls above. CR LF inside a text is
  // written as LF and turned back when read, and true is written as -1.
  EXPECT_EQ(texte,
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<ROOT>\r\n"
            "\t<String xml:space=\"preserve\" nom=\"Blancs\">&#32;&#32;&#32;</String>\r\n"
            "\t<Blob nom=\"Blob\">01ABFF</Blob>\r\n"
            "\t<Blob nom=\"BlobVide\"/>\r\n"
            "\t<String nom=\"Bords\">&#32;au bord&#10;</String>\r\n"
            "\t<Cardinal nom=\"Carte\" val=\"4000000000\"/>\r\n"
            "\t<TDateTime nom=\"Date\" val=\"45000.25\"/>\r\n"
            "\t<Set nom=\"Ensemble\">0A000000000000000000000000000000000000000000000000000000000000"
            "80</Set>\r\n"
            "\t<Integer nom=\"Entier\" val=\"-7\"/>\r\n"
            "\t<Boolean nom=\"Faux\" val=\"0\"/>\r\n"
            "\t<Int64 nom=\"Grand\" val=\"-5000000000\"/>\r\n"
            "\t<Double nom=\"Reel\" val=\"0.1\"/>\r\n"
            "\t<Proprietes nom=\"Sous\">\r\n"
            "\t\t<Integer nom=\"Fils\" val=\"3\"/>\r\n"
            "\t</Proprietes>\r\n"
            "\t<String nom=\"Texte\">ligne 1\nligne 2 &amp; &lt;3&gt;</String>\r\n"
            "\t<String nom=\"Vide\"/>\r\n"
            "\t<Boolean nom=\"Vrai\" val=\"-1\"/>\r\n"
            "</ROOT>");

  TProprietes relu;
  relu.Ajouter(u"Ancienne", 1);  // reading empties the tree first
  TDomDocument docRelu = TDomDocument::DepuisFichier(fichier);
  EXPECT_EQ(TSauvegardeurXML(docRelu.Racine()).Lire(&relu), 0);
  EXPECT_FALSE(relu.ProprieteExiste(u"Ancienne"));
  // The loop below only visits the paths of the original, so this count is what would reveal an
  // extra top-level property. "Sous" counts as one here, while the loop visits it as "Sous.Fils".
  EXPECT_EQ(relu.NbProprietes(), props.NbProprietes());
  for (const auto& couple : props) {
    SCOPED_TRACE(ToUtf8(couple.PathProp));
    EXPECT_TRUE(relu.GetAvecException(couple.PathProp) == couple.ValeurProp);
  }
  EXPECT_EQ(relu.GetAvecException(u"Carte").AsCardinal(), 4000000000u);
  EXPECT_TRUE(relu.GetAvecException(u"Vrai").AsBoolean());
  EXPECT_EQ(relu.GetAvecException(u"Blancs").AsString(), u"   ");
  uint8_t lu[32] = {};
  EXPECT_TRUE(relu.GetSet(u"Ensemble", lu, 32));
  EXPECT_EQ(std::memcmp(lu, set, 32), 0);
}

TEST(SauvegardeurXML, ReadingTakesEveryFormTheClassLibraryWrites) {
  TProprietes props;
  // The reader takes more than the writer produces: the tag Extended for a Double, 1 or True
  // besides -1, and a $ before hexadecimal digits, so $10 is 16.
  Lire(u"<r><Extended nom=\"e\" val=\"1E-10\"/><Boolean nom=\"b1\" val=\"1\"/><Boolean nom=\"b2\" val=\"True\"/>"
       u"<Integer nom=\"h\" val=\"$10\"/><String nom=\"lf\">a\nb</String><Set nom=\"court\">FF</Set>"
       u"<Proprietes nom=\"vide\"/></r>",
       props);
  EXPECT_EQ(props.GetAvecException(u"e").AsDouble(), 1e-10);
  EXPECT_TRUE(props.GetAvecException(u"b1").AsBoolean());
  EXPECT_TRUE(props.GetAvecException(u"b2").AsBoolean());
  EXPECT_EQ(props.GetAvecException(u"h").AsInteger(), 16);
  EXPECT_EQ(props.GetAvecException(u"lf").AsString(), u"a\r\nb");
  // A short set is completed with absent members: the single byte FF gives members 0 to 7, and 8
  // is the first one missing.
  EXPECT_TRUE(props.GetAvecException(u"court").AsSet().Contains(7));
  EXPECT_FALSE(props.GetAvecException(u"court").AsSet().Contains(8));
  EXPECT_EQ(props.GetAvecException(u"vide").AsProprietes()->NbProprietes(), 0);
}

TEST(SauvegardeurXML, AnythingButAKnownTagIsRefused) {
  // The reader looks at every child node and not only at elements, so comments and stray text are
  // refused under their DOM node names. Tags are case-sensitive, unlike property names, and the
  // check applies inside nested trees too.
  struct Cas {
    const char16_t* xml;
    const char16_t* message;
  } cas[] = {
      {u"<r><Integer nom=\"a\" val=\"1\"/><!-- note --></r>", u"Tag de type inconnu : #comment"},
      {u"<r><Integer nom=\"a\" val=\"1\"/>texte</r>", u"Tag de type inconnu : #text"},
      {u"<r><integer nom=\"a\" val=\"1\"/></r>", u"Tag de type inconnu : integer"},
      {u"<r><Proprietes nom=\"p\"><Float nom=\"f\" val=\"1\"/></Proprietes></r>", u"Tag de type inconnu : Float"},
  };
  for (const Cas& c : cas) {
    TProprietes props;
    AttendreErreur<EExceptionSauvegardeurXML>([&] { Lire(c.xml, props); }, c.message);
  }
}

TEST(SauvegardeurXML, ValuesThatDoNotFitAreRefusedNotCut) {
  // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits; 2147483648 is one above
  // the largest Integer. The decimal separator must be a point. "0A0G" starts with a good byte and
  // "0A0" has an odd number of digits, yet neither yields a partial set.
  struct Cas {
    const char16_t* element;
    const char16_t* message;
  } cas[] = {
      // A Cardinal is never cut to 32 bits.
      {u"<Cardinal nom=\"x\" val=\"4294967296\"/>", u"'4294967296' n'est pas une valeur entière correcte"},
      {u"<Cardinal nom=\"x\" val=\"-1\"/>", u"'-1' n'est pas une valeur entière correcte"},
      {u"<Integer nom=\"x\" val=\"2147483648\"/>", u"'2147483648' n'est pas une valeur entière correcte"},
      {u"<Double nom=\"x\" val=\"0,5\"/>", u"'0,5' n'est pas une valeur en virgule flottante correcte"},
      {u"<Boolean nom=\"x\" val=\"oui\"/>", u"'oui' n'est pas une valeur booléenne correcte"},
      // Hexadecimal texts decode whole or not at all.
      {u"<Set nom=\"x\">0A0G</Set>", u"Valeur héxadécimale incorrecte"},
      {u"<Set nom=\"x\">0A0</Set>", u"Valeur héxadécimale incorrecte"},
      {u"<Blob nom=\"x\">01 02</Blob>", u"Valeur héxadécimale incorrecte"},
  };
  for (const Cas& c : cas) {
    // All cases share the same checks, so the element is attached to any failure to tell which one
    // it was.
    SCOPED_TRACE(ToUtf8(c.element));
    TProprietes props;
    // The valid Integer is placed before the refused element, so a count of 1 afterwards proves
    // both that it stayed and that nothing was added for the other.
    AttendreErreur<EConvertError>([&] { Lire(u"<r><Integer nom=\"avant\" val=\"1\"/>" + String(c.element) + u"</r>", props); },
                                  c.message);
    // What was read before the failure stays, the refused value is not there.
    EXPECT_EQ(props.NbProprietes(), 1);
    EXPECT_TRUE(props.ProprieteExiste(u"avant"));
  }
}

}  // namespace
