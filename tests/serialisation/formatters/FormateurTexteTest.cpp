/*
 * Checks the indented text formatter and the XML formatter through the exact characters they
 * produce and, for XML, through reading those characters back. EcritTexte and EcritXml run a
 * lambda on a formatter over a memory stream and return the content; EcritXml can also give the
 * result to a second, reading formatter. Values must be read in the order and inside the
 * structures in which they were written. The rest covers Base64, dates in local time, and the
 * message raised for each kind of wrong input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <string>

#include "foundation/texts/Encodages.h"
#include "foundation/texts/Horloges.h"
#include "serialisation/documents/CodageBase64.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/FormateurTexte.h"
#include "serialisation/formatters/FormatsSerialisation.h"
#include "serialisation/objects/ObjetSerialisable.h"
#include "tests/serialisation/ObjetsDeTest.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;
using nvtest::TPointTest;
using nvtest::TSansFormatTest;

NV_ENUM(TypeFeuTest, ftRouge, ftOrange, ftVert);

// A record, a kind of type that the text formatter's generic writer refuses.
struct TypeCoupleTest {
  NV_FIELDS(TypeCoupleTest,
    (A, int32_t),
    (B, int32_t))
};

namespace {

// The byte order mark comes before the declaration. sizeof also counts the final null character,
// hence the - 1 wherever the length is used below.
constexpr char kPrefixeXml[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string Contenu(TFluxMemoire& flux) {
  return std::string(reinterpret_cast<const char*>(flux.Memory()), static_cast<size_t>(flux.GetSize()));
}

// What `ecrire` writes through a text formatter (no prefix, two-space unit).
std::string EcritTexte(const std::function<void(TFormateurTexte&)>& ecrire) {
  TFluxMemoire flux;
  TFormateurTexte f(TEncoding::UTF8(), &flux, false, u"", u"  ");
  ecrire(f);
  return Contenu(flux);
}

// What `ecrire` writes through an XML formatter; then `lire` reads it back.
std::string EcritXml(const std::function<void(TFormateurXml&)>& ecrire,
                     const std::function<void(TFormateurXml&)>& lire = nullptr) {
  TFluxMemoire flux;
  {
    // The block ends the writer before the stream is rewound or copied, so whatever it writes on
    // closing is included.
    TFormateurXml f(&flux, false);
    ecrire(f);
  }
  if (lire) {
    flux.SetPosition(0);
    // A new formatter, so the reader knows nothing of the writer's state except the stream.
    TFormateurXml f(&flux, false);
    lire(f);
  }
  return Contenu(flux);
}

// ---------------------------------------------------------------------------

TEST(FormateurTexte, EveryTypedValueHasItsTextForm) {
  // Values end with CRLF, but an empty string or byte array writes nothing at all, not even the
  // line break. The typed and generic calls differ for Booleans: EcrireBoolean gives "true" and
  // Ecrire gives "True". A date-time within a tiny distance of zero is written as 0.
  struct Cas {
    const char* nom;
    std::function<void(TFormateurTexte&)> ecrire;
    const char* attendu;
  } cas[] = {
      {"Double 0.1", [](auto& f) { f.EcrireDouble(0.1); }, "0.1\r\n"},
      {"Double 1E20", [](auto& f) { f.EcrireDouble(1e20); }, "1E20\r\n"},
      {"Double 1E-10", [](auto& f) { f.EcrireDouble(1e-10); }, "1E-10\r\n"},
      {"Double -2.5", [](auto& f) { f.EcrireDouble(-2.5); }, "-2.5\r\n"},
      {"Single 0.5", [](auto& f) { f.EcrireSingle(0.5f); }, "0.5\r\n"},
      {"Booleans", [](auto& f) { f.EcrireBoolean(true); f.EcrireBoolean(false); }, "true\r\nfalse\r\n"},
      {"Integers", [](auto& f) { f.EcrireShortInt(-128); f.EcrireCardinal(4294967295u); f.EcrireInt64(INT64_MIN); },
       "-128\r\n4294967295\r\n-9223372036854775808\r\n"},
      {"GUID", [](auto& f) { f.EcrireGUID("{00112233-4455-6677-8899-aabbccddeeff}"_guid); },
       "{00112233-4455-6677-8899-AABBCCDDEEFF}\r\n"},
      {"date-time zero", [](auto& f) { f.EcrireDateTime(TDateTime(1e-13)); f.EcrireDateTime(TDateTime(-1e-12)); },
       "0\r\n0\r\n"},
      {"empty token", [](auto& f) { f.EcrireString(u""); f.EcrireBytes(TBytes{}); }, ""},
      {"generic Boolean", [](auto& f) { f.GetMethodesParametrees()->Ecrire(true); }, "True\r\n"},
      {"generic enumeration", [](auto& f) { f.GetMethodesParametrees()->Ecrire(ftVert); }, "ftVert\r\n"},
      {"generic date-time", [](auto& f) { f.GetMethodesParametrees()->Ecrire(TDateTime(2.5)); }, "2.5\r\n"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(EcritTexte(c.ecrire), c.attendu);
  }
  AttendreErreur<Exception>(
      [] { EcritTexte([](auto& f) { f.GetMethodesParametrees()->Ecrire(TypeCoupleTest{}); }); },
      u"TFormateurTexte.Write () ne sait pas écrire une donnée de type tkRecord");
}

TEST(FormateurTexte, AnObjectDumpIsIndentedByStructureLevel) {
  RefPtr<TPointTest> point = New<TPointTest>();
  point->X = 42;
  // Each open structure adds one unit of two spaces: the class name lies inside Objet and
  // NomMetaInfo and gets four, while the object's own line, written after NomMetaInfo is closed,
  // gets two.
  EXPECT_EQ(ObjetEnTexte(point.get()), u"Objet\r\n  NomMetaInfo\r\n    TPOINTTEST\r\n  point 42\r\n");
  EXPECT_EQ(InterfaceEnTexte(point->InterfaceDeBase()), ObjetEnTexte(point.get()));
  EXPECT_EQ(InterfaceEnTexte(nullptr), u"Objet\r\n  NomMetaInfo\r\n    NIL\r\n");

  // A dump that fails answers the error's message.
  RefPtr<TSansFormatTest> sansFormat = New<TSansFormatTest>();
  // The expected message is taken from a direct write that throws, then compared with what the two
  // dump functions return in place of throwing.
  try {
    TFluxMemoire flux;
    TFormateurTexte f(nullptr, &flux, false, u"", u"  ");
    f.EcrireObjet(sansFormat.get(), ClasseFormat<TFSPourTrace>());
    ADD_FAILURE() << "an object without format interface was written";
  } catch (const Exception& e) {
    EXPECT_EQ(ObjetEnTexte(sansFormat.get()), e.Message());
    EXPECT_EQ(ObjetEnXml(sansFormat.get()), e.Message());
  }
}

TEST(FormateurTexte, BytesAreBase64WithALineBreakEvery76Characters) {
  TBytes octets(100);
  // The cast keeps the value modulo 256: index 37 gives 259, stored as 3.
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>(i * 7);
  const String texte = EncoderBase64(octets);
  // 100 bytes make 34 groups of four characters, 136 in all, and the single CRLF after the first
  // 76 adds two.
  ASSERT_EQ(texte.size(), 136u + 2u);
  EXPECT_EQ(texte.substr(76, 2), u"\r\n");
  EXPECT_EQ(texte.substr(0, 8), u"AAcOFRwj");
  // 100 is 33 × 3 + 1, so the last group carries one byte and two padding signs.
  EXPECT_EQ(texte.substr(texte.size() - 2), u"==");
  EXPECT_EQ(DecoderBase64(texte), octets);
  EXPECT_EQ(EncoderBase64(TBytes(57, 0)).size(), 76u);  // exactly one line: no break
  // In turn: padding cut short, a lone character, text after the padding, a character outside the
  // alphabet, and padding at the start.
  for (const char16_t* faux : {u"QQ=", u"Q", u"QQ==QQ==", u"Q Q*=", u"=QQQ"}) {
    SCOPED_TRACE(ToUtf8(faux));
    AttendreErreur<EConvertError>([&] { DecoderBase64(faux); }, u"Données Base64 incorrectes");
  }

  // Raw bytes of a fixed count must decode to exactly that count.
  EcritXml(
      [](auto& f) {
        uint8_t b[3] = {1, 2, 3};
        f.EcrireDebutStructure(u"V");
        f.EcrireOctets(b, 3);
        f.EcrireFinStructure();
      },
      [](auto& f) {
        uint8_t lu[4];
        f.LireDebutStructure(u"V");
        // Three bytes were written, so asking for four is an error and not a partly filled buffer.
        AttendreErreur<Exception>([&] { f.LireOctets(lu, 4); }, u"Erreur de lecture du flux");
      });
}

// ---------------------------------------------------------------------------

TEST(FormateurXml, WritesAWellFormedDocumentAndReadsItBack) {
  DeclarerClasseSerialisable<TPointTest>();
  RefPtr<TPointTest> point = New<TPointTest>();
  point->X = 3;
  point->Y = -4;
  point->Suivant = New<TPointTest>();
  point->Suivant->X = 5;

  RefPtr<IInterface> lu;
  // X and Y lie directly in Objet, where 3 and -4 would otherwise run together as "3-4". A value
  // followed by an element, as in -4<Objet>, needs no separator.
  const std::string xml = EcritXml([&](auto& f) { f.EcrireObjet(point.get(), ClasseFormat<TFSTout>()); },
                                   [&](auto& f) { lu = f.LireObjetInterface(ClasseFormat<TFSTout>()); });
  // Two values in a row are kept apart by an empty comment.
  EXPECT_EQ(xml, std::string(kPrefixeXml) +
                     "<Objet><NomMetaInfo>TPOINTTEST</NomMetaInfo>3<!---->-4<Objet><NomMetaInfo>TPOINTTEST"
                     "</NomMetaInfo>5<!---->0<Objet><NomMetaInfo>NIL</NomMetaInfo></Objet></Objet></Objet>");
  auto* relu = dynamic_cast<TPointTest*>(lu.get());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->X, 3);
  EXPECT_EQ(relu->Y, -4);
  ASSERT_TRUE(relu->Suivant);
  EXPECT_EQ(relu->Suivant->X, 5);
  EXPECT_FALSE(relu->Suivant->Suivant);

  // The dump is the same document, with the trace view of the object.
  EXPECT_EQ(ToUtf8(ObjetEnXml(point.get())),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Objet><NomMetaInfo>TPOINTTEST</NomMetaInfo>point 3</Objet>");
}

TEST(FormateurXml, TextsAndEmptyTokensReadBackInTheirPlace) {
  // An XML parser turns a bare CRLF into LF, so the carriage return has to be written as &#13; to
  // survive; the line feed can stay as it is.
  const String special = u"a<b&c>\r\nd";
  const GUID guid = "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
  const TBytes octets = {0, 1, 2, 250};
  const std::string xml = EcritXml(
      [&](auto& f) {
        f.EcrireDebutStructure(u"T");
        f.EcrireDebutStructure(u"S");
        f.EcrireString(special);
        // Empty strings leave no characters, so only the separators around them keep the four
        // reads below in step with the four writes.
        f.EcrireString(u"");
        f.EcrireString(u"  ");
        f.EcrireString(u"");
        f.EcrireFinStructure();
        f.EcrireDebutStructure(u"Vide");
        f.EcrireString(u"");
        f.EcrireFinStructure();
        f.EcrireDebutStructure(u"R");
        f.EcrireChar(u'<');
        f.EcrireDouble(1e-10);
        f.EcrireGUID(guid);
        f.EcrireBytes(octets);
        f.EcrireBoolean(true);
        f.EcrireDateTime(TDateTime(0));
        f.EcrireIntegers(std::vector<int32_t>{7, 8});
        f.EcrireFinStructure();
        f.EcrireFinStructure();
      },
      [&](auto& f) {
        String s;
        f.LireDebutStructure(u"T");
        f.LireDebutStructure(u"S");
        f.LireString(s);
        EXPECT_EQ(s, special);
        f.LireString(s);
        EXPECT_EQ(s, u"");
        f.LireString(s);
        EXPECT_EQ(s, u"  ");
        f.LireString(s);
        EXPECT_EQ(s, u"");
        f.LireFinStructure();
        f.LireDebutStructure(u"Vide");
        f.LireString(s);
        EXPECT_EQ(s, u"");
        f.LireFinStructure();
        f.LireDebutStructure(u"R");
        EXPECT_EQ(f.LireChar(), u'<');
        EXPECT_EQ(f.LireDouble(), 1e-10);
        GUID g;
        f.LireGUID(g);
        EXPECT_EQ(g, guid);
        TBytes b;
        f.LireBytes(b);
        EXPECT_EQ(b, octets);
        EXPECT_TRUE(f.LireBoolean());
        EXPECT_EQ(f.LireDateTime(), 0.0);
        std::vector<int32_t> entiers;
        f.LireIntegers(entiers);
        EXPECT_EQ(entiers, (std::vector<int32_t>{7, 8}));
        // Past the last value: nothing more, and no structure.
        f.LireString(s);
        // A string read with nothing left gives an empty text and raises nothing, unlike the
        // attempt to open a structure that follows.
        EXPECT_EQ(s, u"");
        AttendreErreur<Exception>([&] { f.LireDebutStructure(u"S"); }, u"Type de noeud inattendu");
      });
  EXPECT_NE(xml.find("<S>a&lt;b&amp;c&gt;&#13;\nd<!---->"), std::string::npos) << xml;

  EXPECT_NE(xml.find("<Vide></Vide>"), std::string::npos) << xml;
}

TEST(FormateurXml, DateTimesAreIso8601InLocalTime) {
  const TDateTime date(45356.588301504630);  // 2024-03-05 14:07:09.250
  TDateTime relue;
  const std::string xml =
      EcritXml([&](auto& f) { f.EcrireDebutStructure(u"D"); f.EcrireDateTime(date); f.EcrireFinStructure(); },
               [&](auto& f) { f.LireDebutStructure(u"D"); relue = f.LireDateTime(); });
  // Cuts the date out of <D>...</D>: the start skips the prefix and the 3 characters of <D>, and
  // the length leaves out the prefix and the 7 characters of both tags.
  const std::string jeton = xml.substr(sizeof kPrefixeXml - 1 + 3, xml.size() - (sizeof kPrefixeXml - 1) - 7);
  // The offset is matched by its form only, because it depends on the time zone of the machine.
  EXPECT_TRUE(std::regex_match(jeton, std::regex(R"(2024-03-05T14:07:09\.250(Z|[+-]\d\d:\d\d))"))) << jeton;
  // A day has 86,400,000 ms, so the tolerance is half a millisecond.
  EXPECT_NEAR(relue, date, 0.5 / 86400000.0);

  // Other offsets and forms are read as instants and given in local time.
  for (const char16_t* texte : {u"2024-03-05T13:07:09.250Z", u"2024-03-05T15:07:09.250+02:00",
                                u"2024-03-05T10:07:09.25-0300"}) {
    TFluxMemoire flux;
    const std::string utf8 = std::string(kPrefixeXml) + "<D>" + ToUtf8(texte) + "</D>";
    flux.Write(utf8.data(), static_cast<int64_t>(utf8.size()));
    flux.SetPosition(0);
    TFormateurXml f(&flux, false);
    f.LireDebutStructure(u"D");
    // The expected value is converted from UTC to local time here too, so the check does not
    // depend on the machine's time zone.
    EXPECT_NEAR(f.LireDateTime(), UtcMsEnDateTime(DateTimeEnUtcMs(TDateTime(45356.546634837963), true), false),
                0.5 / 86400000.0)
        << ToUtf8(texte);
  }
}

TEST(FormateurXml, ErrorsOfWritingAndReading) {
  // Closing with nothing open writes nothing.
  TFluxMemoire flux;
  {
    TFormateurXml f(&flux, false);
    AttendreErreur<Exception>([&] { f.EcrireFinStructure(); },
                              u"Des balises XML ouvrantes et fermantes ne concordent pas.");
  }
  // Checked after the formatter is gone: neither the failed call nor its end may write even the
  // declaration.
  EXPECT_EQ(flux.GetSize(), 0);

  // Each case writes one thing inside V and reads it as another. 200 is above the ShortInt maximum
  // of 127, "True" is refused because the typed form is lower case, and "1,5" because the decimal
  // sign is a point. In the last case 1000 is taken as the count of a list and no items follow.
  struct Cas {
    const char* nom;
    std::function<void(TFormateurXml&)> ecrire;
    std::function<void(TFormateurXml&)> lire;
    const char16_t* message;
  } cas[] = {
      {"element in place of another", [](auto& f) { f.EcrireObjet(nullptr, nullptr); },
       [](auto& f) { f.LireDebutStructure(u"NomMetaInfo"); }, u"Type de noeud inattendu"},
      {"ShortInt 200", [](auto& f) { f.EcrireInteger(200); }, [](auto& f) { f.LireShortInt(); },
       u"Débordement d'entier"},
      {"Boolean True", [](auto& f) { f.EcrireString(u"True"); }, [](auto& f) { f.LireBoolean(); },
       u"'True' n'est pas une valeur booléenne"},
      {"two characters", [](auto& f) { f.EcrireString(u"ab"); }, [](auto& f) { f.LireChar(); },
       u"L'expression \"ab\" n'a pas le nombre de caractères attendu."},
      {"not a number", [](auto& f) { f.EcrireString(u"1,5"); }, [](auto& f) { f.LireDouble(); },
       u"'1,5' n'est pas une valeur en virgule flottante correcte"},
      {"count beyond the document", [](auto& f) { f.EcrireInteger(1000); },
       [](auto& f) { std::vector<int32_t> v; f.LireIntegers(v); },
       u"Erreur de lecture du flux"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EcritXml([&](auto& f) { f.EcrireDebutStructure(u"V"); c.ecrire(f); f.EcrireFinStructure(); }, [&](auto& f) {
      try {
        f.LireDebutStructure(u"V");
        c.lire(f);
        // ADD_FAILURE only records the failure and does not throw, so the handler below is not
        // entered by it.
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), String(c.message));
      }
    });
  }

  TFluxMemoire mauvais;
  mauvais.Write("<a><b></a>", 10);
  mauvais.SetPosition(0);
  TFormateurXml lecteur(&mauvais, false);
  // The end tag of a comes while b is still open. The constructor is outside the expectation, so
  // the error has to come from this first read.
  AttendreErreur<Exception>([&] { lecteur.LireInteger(); }, u"XML mal formé");
}

// A stream that takes nothing.
class TFluxPlein : public TMemoryStream {
 public:
  // Returning 0 reports that no byte was accepted, without raising anything itself.
  int64_t Write(const void*, int64_t) override { return 0; }
};

TEST(FormateurXml, AShortWriteIsAnError) {
  TFluxPlein flux;
  TFormateurXml f(&flux, false);
  // The formatter has to compare the count returned by the stream with what it sent, or the loss
  // would go unnoticed.
  AttendreErreur<Exception>([&] { f.EcrireInteger(1); }, u"Erreur d'écriture dans le flux");
}

}  // namespace
