/*
 * Pins down the binary format byte by byte: little-endian values of fixed width, and four-byte
 * counts or lengths ahead of strings, arrays and byte blocks. Values go out through a formatter
 * over a stream, are compared in hexadecimal and are read back in the same order, since the plain
 * values carry no tag to tell them apart. The same values then take other routes (type-driven
 * calls, runs of fields, direct views, subclasses that watch calls, file and borrowed streams),
 * and each route must give the same bytes, stream position and errors. The subclasses keep a
 * journal of their calls, which shows whether a shortcut went round an overridden method.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/texts/Flux.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;
using nvtest::Ecrit;
using nvtest::Hex;
using nvtest::Lu;
using nvtest::Octets;

// Five values numbered 0 to 4, so 5 is the first invalid one. The declaration also supplies the
// type description and the value names that the type-driven calls rely on.
NV_ENUM(TypeCouleurTest, ctRouge, ctVert, ctBleu, ctJaune, ctNoir);

// A record with named fields. The type-driven Write and Read refuse this kind, so it serves as an
// input that must fail, alone or inside an array.
struct TypePointTest {
  NV_FIELDS(TypePointTest,
    (X, int32_t),
    (Y, int32_t))
};

namespace {

// The messages for input that ends too soon or holds an invalid value, and for a value that cannot
// be written. Negative counts and unsupported kinds have messages of their own.
constexpr StringView kLecture = u"Erreur de lecture du flux";
constexpr StringView kEcriture = u"Erreur d'écriture dans le flux";

// ---------------------------------------------------------------------------

TEST(BinaryFormatter, WorkedExamplesGiveExactlyTheSystemsBytesAndReadBack) {
  // A row gives a name for the trace, a writer, the exact bytes and a reader that checks the
  // value. The lambdas take auto&, which makes f a dependent type, hence the word "template"
  // before Lire.
  struct Cas {
    const char* nom;
    std::function<void(TBinaryFormatter&)> ecrire;
    TBytes attendu;
    std::function<void(TBinaryFormatter&)> relire;
  };
  // The first three groups are stored as little-endian numbers, so 00112233 becomes 33 22 11 00,
  // while the last eight bytes keep the order in which they are read.
  const GUID guid = "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
  // Worked values: 258 is 0x0102, stored as 02 01. The set {1,3} has bits 1 and 3 on, 2 + 8 =
  // 0x0A, in one byte for 0..7 and two for 0..10. Empty strings, arrays and byte blocks are a zero
  // count, whereas a null object is laid out like a three-byte string. Readers start from
  // non-empty variables where leftovers could hide.
  const Cas cas[] = {
      {"abc", [](auto& f) { f.EcrireString(u"abc"); }, Octets({3, 0, 0, 0, 0x61, 0x62, 0x63}),
       [](auto& f) { String s; f.LireString(s); EXPECT_EQ(s, u"abc"); }},
      {"empty string", [](auto& f) { f.EcrireString(u""); }, Octets({0, 0, 0, 0}),
       [](auto& f) { String s = u"x"; f.LireString(s); EXPECT_EQ(s, u""); }},
      {"Integer -2", [](auto& f) { f.EcrireInteger(-2); }, Octets({0xFE, 0xFF, 0xFF, 0xFF}),
       [](auto& f) { EXPECT_EQ(f.LireInteger(), -2); }},
      {"Word 258", [](auto& f) { f.EcrireWord(258); }, Octets({0x02, 0x01}),
       [](auto& f) { EXPECT_EQ(f.LireWord(), 258); }},
      {"GUID", [&](auto& f) { f.EcrireGUID(guid); },
       Octets({0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}),
       [&](auto& f) { GUID g; f.LireGUID(g); EXPECT_EQ(g, guid); }},
      {"third enumeration value", [](auto& f) { f.GetMethodesParametrees()->Ecrire(ctBleu); }, Octets({2, 0, 0, 0}),
       [](auto& f) { EXPECT_EQ(f.GetMethodesParametrees()->template Lire<TypeCouleurTest>(), ctBleu); }},
      {"set {1,3} of 0..7", [](auto& f) { f.GetMethodesParametrees()->Ecrire(TSet<uint8_t, 0, 7>{1, 3}); },
       Octets({0x0A}),
       [](auto& f) { EXPECT_EQ((f.GetMethodesParametrees()->template Lire<TSet<uint8_t, 0, 7>>()),
                               (TSet<uint8_t, 0, 7>{1, 3})); }},
      {"set {1,3} of 0..10", [](auto& f) { f.GetMethodesParametrees()->Ecrire(TSet<uint8_t, 0, 10>{1, 3}); },
       Octets({0x0A, 0x00}),
       [](auto& f) { EXPECT_EQ((f.GetMethodesParametrees()->template Lire<TSet<uint8_t, 0, 10>>()),
                               (TSet<uint8_t, 0, 10>{1, 3})); }},
      {"dynamic array [5, -1]", [](auto& f) { f.GetMethodesParametrees()->Ecrire(std::vector<int32_t>{5, -1}); },
       Octets({2, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
       [](auto& f) { EXPECT_EQ(f.GetMethodesParametrees()->template Lire<std::vector<int32_t>>(),
                               (std::vector<int32_t>{5, -1})); }},
      {"null object", [](auto& f) { f.EcrireObjetInterface(nullptr, ClasseFormat<TFSTout>()); },
       Octets({3, 0, 0, 0, 0x4E, 0x49, 0x4C}),
       [](auto& f) { EXPECT_FALSE(f.LireObjetInterface(ClasseFormat<TFSTout>())); }},
      {"empty dynamic array", [](auto& f) { f.GetMethodesParametrees()->Ecrire(std::vector<String>{}); },
       Octets({0, 0, 0, 0}),
       [](auto& f) { EXPECT_TRUE(f.GetMethodesParametrees()->template Lire<std::vector<String>>().empty()); }},
      {"empty bytes", [](auto& f) { f.EcrireBytes(TBytes{}); }, Octets({0, 0, 0, 0}),
       [](auto& f) { TBytes b{1}; f.LireBytes(b); EXPECT_TRUE(b.empty()); }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TBytes octets = Ecrit(c.ecrire);
    // Comparing the hexadecimal text makes a failure show the bytes themselves.
    EXPECT_EQ(Hex(octets), Hex(c.attendu));
    EXPECT_EQ(Lu(octets, c.relire), 0);
  }
}

TEST(BinaryFormatter, EveryTypedValueRoundTripsAtItsExactWidth) {
  const GUID g = NewGUID();
  TBytes octets = Ecrit([&](TBinaryFormatter& f) {
    // The values sit at the ends of their ranges, so a wrong width or a lost sign would change
    // them on the way back.
    f.EcrireBoolean(true);
    f.EcrireShortInt(-128);
    f.EcrireByte(255);
    f.EcrireSmallInt(-32768);
    f.EcrireWord(65535);
    // A Char is one UTF-16 unit and takes two bytes whatever the formatter's encoding, unlike a
    // String.
    f.EcrireChar(u'é');
    f.EcrireInteger(INT32_MIN);
    f.EcrireCardinal(UINT32_MAX);
    f.EcrireInt64(INT64_MIN);
    f.EcrireUInt64(UINT64_MAX);
    f.EcrireSingle(1.5f);
    f.EcrireDouble(-0.1);
    f.EcrireDateTime(TDateTime(45000.25));
    f.EcrireGUID(g);
    f.EcrireBytes(Octets({1, 2, 3}));
    // Eight UTF-16 units become 12 bytes: two each for the accented letters, one each for the
    // other letters and the space, four for the emoji. The prefix holds 12, the number of bytes.
    f.EcrireString(u"Élève 😀");
    f.EcrireIntegers(std::vector<int32_t>{-1, 7});
    f.EcrireCardinals(std::vector<uint32_t>{UINT32_MAX});
    uint8_t brut[3] = {9, 8, 7};
    // Raw bytes go out without a length, so the reader has to know there are three.
    f.EcrireOctets(brut, 3);
  });
  // 69 bytes of fixed-size values, then (4+3) + (4+12) + (4+8) + (4+4) + 3.
  EXPECT_EQ(octets.size(), 115u);
  // Reads must follow the exact order and types of the writes: nothing in the stream marks where
  // one value ends and another starts.
  EXPECT_EQ(Lu(octets, [&](TBinaryFormatter& f) {
              EXPECT_TRUE(f.LireBoolean());
              EXPECT_EQ(f.LireShortInt(), -128);
              EXPECT_EQ(f.LireByte(), 255);
              EXPECT_EQ(f.LireSmallInt(), -32768);
              EXPECT_EQ(f.LireWord(), 65535);
              EXPECT_EQ(f.LireChar(), u'é');
              EXPECT_EQ(f.LireInteger(), INT32_MIN);
              EXPECT_EQ(f.LireCardinal(), UINT32_MAX);
              EXPECT_EQ(f.LireInt64(), INT64_MIN);
              EXPECT_EQ(f.LireUInt64(), UINT64_MAX);
              EXPECT_EQ(f.LireSingle(), 1.5f);
              // Exact equality is right here, because the eight bytes of the Double are carried
              // over without any conversion.
              EXPECT_EQ(f.LireDouble(), -0.1);
              EXPECT_EQ(f.LireDateTime().Value, 45000.25);
              GUID lu;
              f.LireGUID(lu);
              EXPECT_EQ(lu, g);
              TBytes b;
              f.LireBytes(b);
              EXPECT_EQ(b, Octets({1, 2, 3}));
              String s;
              f.LireString(s);
              EXPECT_EQ(s, u"Élève 😀");
              std::vector<int32_t> entiers;
              f.LireIntegers(entiers);
              EXPECT_EQ(entiers, (std::vector<int32_t>{-1, 7}));
              std::vector<uint32_t> cardinaux;
              f.LireCardinals(cardinaux);
              EXPECT_EQ(cardinaux, (std::vector<uint32_t>{UINT32_MAX}));
              uint8_t brut[3];
              f.LireOctets(brut, 3);
              EXPECT_EQ(brut[2], 7);
            }),
            0);
}

TEST(BinaryFormatter, StringsUseTheFormattersEncoding) {
  // Two characters, five bytes: C3 A9 for the first and E2 82 AC for the second. The prefix counts
  // the bytes.
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.EcrireString(u"é€"); })),
            Hex(Octets({5, 0, 0, 0, 0xC3, 0xA9, 0xE2, 0x82, 0xAC})));
  // A lone surrogate becomes U+FFFD, as the encoding makes it.
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.EcrireString(String(1, char16_t(0xD800))); })),
            Hex(Octets({3, 0, 0, 0, 0xEF, 0xBF, 0xBD})));
  // Rewriting inside a stream: what follows the text stays as it was.
  TFluxMemoire milieu(TBytes(12, 0x77));
  // The arguments are encoding, stream and ownership. A null encoding stands for UTF-8, and false
  // leaves the stream to the caller, which is needed for a stream on the stack.
  TBinaryFormatter reecriture(nullptr, &milieu, false);
  reecriture.EcrireString(u"abcdé");
  // Four bytes of length and six of text fill the first ten of twelve, so the last two keep their
  // 0x77.
  EXPECT_EQ(Hex(milieu.Octets()), Hex(Octets({6, 0, 0, 0, 'a', 'b', 'c', 'd', 0xC3, 0xA9, 0x77, 0x77})));
  EXPECT_EQ(milieu.Position(), 10);

  TFluxMemoire flux;
  // The same letter that takes two bytes in UTF-8 takes one here, which shows that both length and
  // text follow the formatter's encoding.
  TBinaryFormatter ansi(TEncoding::ANSI(), &flux, false);
  ansi.EcrireString(u"é");
  EXPECT_EQ(Hex(flux.Octets()), Hex(Octets({1, 0, 0, 0, 0xE9})));
  flux.SetPosition(0);
  String s;
  ansi.LireString(s);
  EXPECT_EQ(s, u"é");
}

// Texts of every length around the widths the formatter takes at once, all
// ASCII or with one other character anywhere (even the last one): the bytes
// are the encoding's, and they read back to the same text. Long texts (read
// another way past 512 bytes, widened 4096 at a time) around those lengths
// and the widths of the ASCII check, with the other character at either
// end, in the middle or either side of a piece's end.
TEST(BinaryFormatter, TextsOfEveryLengthAndPlaceOfAWideCharacterCrossWhole) {
  // Lengths 0 to 40 are all tried, then chosen lengths one below, at and one above the points
  // where the handling changes.
  std::vector<size_t> longueurs(41);
  std::iota(longueurs.begin(), longueurs.end(), size_t{0});
  longueurs.insert(longueurs.end(), {511, 512, 513, 575, 576, 577, 639, 640, 641, 4095, 4096, 4097, 4099, 8193, 65536 + 63});
  for (const size_t longueur : longueurs) {
    // One more place than there are characters: the extra one lies past the end and stands for a
    // text that is ASCII throughout.
    std::vector<size_t> places(longueur + 1);  // `longueur`: no other character
    std::iota(places.begin(), places.end(), size_t{0});
    // Trying every place in the long texts would take too long. Subtracting 64 cannot go below
    // zero, as the shortest of these texts has 511 characters.
    if (longueur > 40) places = {0, 1, longueur / 2, longueur - 64, longueur - 1, longueur};
    // Places 4095 and 4096 are the last character of the first piece and the first of the second.
    // Texts too short to hold them skip them.
    for (const size_t bord : {size_t{4095}, size_t{4096}})
      if (bord < longueur) places.push_back(bord);
    for (const size_t ou : places) {
      // 0x80 is the first value beyond ASCII, and 0x20AC needs three bytes. 0x100 has a zero low
      // byte, so a check that looked only at low bytes would take it for ASCII.
      for (char16_t autre : {char16_t(0x80), char16_t(0xE9), char16_t(0x20AC), char16_t(0x100)}) {
        // With no other character to place, the four choices would repeat the same text, so only
        // the first one runs.
        if (ou == longueur && autre != 0x80) continue;
        String texte(longueur, u'a');
        // Gives characters from "!" to "z", all ASCII. The step of 7 makes neighbours differ, so a
        // piece copied to the wrong place would be noticed.
        for (size_t i = 0; i < longueur; ++i) texte[i] = static_cast<char16_t>(u'!' + (i * 7) % 90);
        if (ou < longueur) texte[ou] = autre;
        SCOPED_TRACE(std::to_string(longueur) + " " + std::to_string(ou) + " " + std::to_string(int(autre)));
        const TBytes octets = Ecrit([&](auto& f) { f.EcrireString(texte); });
        const TBytes utf8 = TEncoding::UTF8()->GetBytes(texte);
        // Has to stop the test on a wrong size, because the comparison after it reads utf8.size()
        // bytes starting at offset 4.
        ASSERT_EQ(octets.size(), 4 + utf8.size());
        EXPECT_TRUE(std::equal(utf8.begin(), utf8.end(), octets.begin() + 4));
        TFluxMemoire flux(octets);
        TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
        // Starts with 59 characters, more than the short lengths tried, so a read that failed to
        // shorten the variable would leave a visible tail.
        String relu = u"un texte plus long que tous les autres, qui laisse sa place";
        f.LireString(relu);
        EXPECT_EQ(relu, texte);
      }
    }
  }
}

// The type-driven call treats a Boolean as an enumeration and uses four bytes, while EcrireBoolean
// uses one. What one writes cannot be read back as the other.
TEST(BinaryFormatter, BooleansAndEnumerationsThroughWriteTakeFourBytes) {
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.GetMethodesParametrees()->Ecrire(true); })), Hex(Octets({1, 0, 0, 0})));
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.EcrireBoolean(true); })), Hex(Octets({1})));
  // A one-byte enumeration still takes 4 bytes.
  EXPECT_EQ(sizeof(TypeCouleurTest), 1u);
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.GetMethodesParametrees()->Ecrire(ctRouge); })), Hex(Octets({0, 0, 0, 0})));

  // A Boolean's storage holding 2 is outside the type's range.
  uint8_t deux = 2;
  // Write takes an address, options and a type description, so a byte holding 2 can be presented
  // as a Boolean, which no ordinary bool value could do.
  AttendreErreur<ERangeError>([&] { Ecrit([&](auto& f) { f.Write(&deux, {}, TypeInfo<bool>()); }); }, kEcriture);
}

TEST(BinaryFormatter, EnumerationsOutOfRangeFailOrReadAsTheFirstValueWhenTolerant) {
  uint8_t cinq = 5;  // one past ctNoir
  TBytes ecrit;
  AttendreErreur<ERangeError>(
      [&] { ecrit = Ecrit([&](auto& f) { f.Write(&cinq, {}, TypeInfo<TypeCouleurTest>()); }); }, kEcriture);

  // The last valid value is 4, so 7 is refused by default.
  TBytes sept = Octets({7, 0, 0, 0});
  AttendreErreur<ERangeError>(
      [&] { Lu(sept, [](auto& f) { f.GetMethodesParametrees()->template Lire<TypeCouleurTest>(); }); }, kLecture);
  Lu(sept, [](auto& f) {
    // Starting from the last value makes it visible that the tolerant read really stores the first
    // one instead of leaving the variable alone.
    TypeCouleurTest c = ctNoir;
    f.GetMethodesParametrees()->Lire(c, TypeOptionsFormatage{ofLectureTolerante});
    EXPECT_EQ(c, ctRouge);
  });
}

TEST(BinaryFormatter, SetsAreTheirStoredBytesAndRefuseBitsOutsideTheirMembers) {
  // Elements 9..20: base 8, two bytes, member 9 is bit 1 of the first byte.
  using TEnsemble = TSet<uint8_t, 9, 20>;
  // Bits are counted from 8: element 9 is bit 1 of the first byte, 0x02, and element 20 is bit 12,
  // that is bit 4 of the second byte, 0x10.
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.GetMethodesParametrees()->Ecrire(TEnsemble{9, 20}); })),
            Hex(Octets({0x02, 0x10})));
  TEnsemble corrompu;
  corrompu.Bytes()[0] = 0x01;  // element 8, below the type
  // Filled in advance so that finding it empty at the end proves the catch block ran and copied an
  // empty stream.
  TBytes ecrit = Octets({0x77});
  AttendreErreur<ERangeError>(
      [&] {
        TFluxMemoire flux;
        TBinaryFormatter f(nullptr, &flux, false);
        // The stream lives only inside this lambda, so its content is copied out here; the
        // exception is then thrown on, for the enclosing check to see.
        try {
          f.GetMethodesParametrees()->Ecrire(corrompu);
        } catch (...) {
          ecrit = flux.Octets();
          throw;
        }
      },
      kEcriture);
  EXPECT_TRUE(ecrit.empty()) << "nothing of the set is written";

  // Elements 0..20: three stored bytes, though the variable takes four.
  EXPECT_EQ((sizeof(TSet<uint8_t, 0, 20>)), 4u);
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.GetMethodesParametrees()->Ecrire(TSet<uint8_t, 0, 20>{0, 20}); })),
            Hex(Octets({0x01, 0x00, 0x10})));

  // 0xFF for elements 0..4: refused, or cleared to the members when tolerant.
  using TPetit = TSet<uint8_t, 0, 4>;
  // Elements 0 to 4 cover bits 0 to 4, or 0x1F, so bits 5 to 7 of 0xFF belong to no member. The
  // strict read refuses them and the tolerant read drops them.
  TBytes ff = Octets({0xFF});
  TPetit avant{2};
  AttendreErreur<ERangeError>(
      [&] { Lu(ff, [&](auto& f) { f.GetMethodesParametrees()->Lire(avant); }); }, kLecture);
  EXPECT_EQ(avant, (TPetit{2})) << "a refused set leaves the variable as it was";
  Lu(ff, [](auto& f) {
    TPetit s;
    f.GetMethodesParametrees()->Lire(s, TypeOptionsFormatage{ofLectureTolerante});
    EXPECT_EQ(s, (TPetit{0, 1, 2, 3, 4}));
  });
}

TEST(BinaryFormatter, ByNameEnumerationsAndSetsAreWrittenAsTheirNames) {
  const TypeOptionsFormatage parNom{ofParNom};
  TBytes enumeration = Ecrit([&](auto& f) { f.GetMethodesParametrees()->Ecrire(ctVert, parNom); });
  // A value written by name is exactly its name written as a String, length included.
  EXPECT_EQ(Hex(enumeration), Hex(Ecrit([](auto& f) { f.EcrireString(u"ctVert"); })));
  TBytes ensemble =
      Ecrit([&](auto& f) { f.GetMethodesParametrees()->Ecrire(TSet<TypeCouleurTest>{ctNoir, ctRouge}, parNom); });
  // The count comes first, then the names in the order of the values: ctRouge precedes ctNoir
  // although the set was listed the other way round.
  EXPECT_EQ(Hex(ensemble), Hex(Ecrit([](auto& f) {
              f.EcrireInteger(2);
              f.EcrireString(u"ctRouge");
              f.EcrireString(u"ctNoir");
            })));
  TBytes vide = Ecrit([&](auto& f) { f.GetMethodesParametrees()->Ecrire(TSet<TypeCouleurTest>{}, parNom); });
  // An empty set is the count alone.
  EXPECT_EQ(Hex(vide), Hex(Octets({0, 0, 0, 0})));
  // Integer members are named in decimal.
  EXPECT_EQ(Hex(Ecrit([&](auto& f) { f.GetMethodesParametrees()->Ecrire(TSet<uint8_t, 0, 10>{10}, parNom); })),
            Hex(Ecrit([](auto& f) {
              f.EcrireInteger(1);
              f.EcrireString(u"10");
            })));

  // Names compare without regard to case; unknown names fail unless tolerant.
  TBytes lu = Ecrit([](auto& f) {
    f.EcrireString(u"CTBLEU");
    f.EcrireInteger(3);
    f.EcrireString(u"ctjaune");
    f.EcrireString(u"ctViolet");
    f.EcrireString(u"CTVERT");
  });
  Lu(lu, [&](auto& f) {
    EXPECT_EQ(f.GetMethodesParametrees()->template Lire<TypeCouleurTest>(parNom), ctBleu);
    // Starts with a member that the stream does not name. Its absence from the result shows that
    // reading replaces the set, while the unknown name is skipped.
    TSet<TypeCouleurTest> s{ctRouge};
    f.GetMethodesParametrees()->Lire(s, TypeOptionsFormatage{ofParNom, ofLectureTolerante});
    EXPECT_EQ(s, (TSet<TypeCouleurTest>{ctJaune, ctVert}));
  });
  // The first read still succeeds, since its name is known apart from case; the error comes from
  // the unknown name within the set.
  AttendreErreur<ERangeError>(
      [&] {
        Lu(lu, [&](auto& f) {
          f.GetMethodesParametrees()->template Lire<TypeCouleurTest>(parNom);
          f.GetMethodesParametrees()->template Lire<TSet<TypeCouleurTest>>(parNom);
        });
      },
      kLecture);
  TBytes inconnu = Ecrit([](auto& f) { f.EcrireString(u"ctViolet"); });
  AttendreErreur<ERangeError>(
      [&] { Lu(inconnu, [&](auto& f) { f.GetMethodesParametrees()->template Lire<TypeCouleurTest>(parNom); }); },
      kLecture);
  // In tolerant mode an unknown name gives the first value, as an out-of-range number does.
  Lu(inconnu, [&](auto& f) {
    EXPECT_EQ(f.GetMethodesParametrees()->template Lire<TypeCouleurTest>(TypeOptionsFormatage{ofParNom, ofLectureTolerante}),
              ctRouge);
  });
}

TEST(BinaryFormatter, DynamicArraysFollowTheirElementsRules) {
  // Strings have their own length, colours have a fixed four bytes, and the nested arrays include
  // an empty one whose zero count must not upset what follows.
  const std::vector<String> textes{u"a", u"bc"};
  const std::vector<TypeCouleurTest> couleurs{ctNoir, ctVert};
  const std::vector<std::vector<int32_t>> imbrique{{1}, {}, {2, 3}};
  TBytes octets = Ecrit([&](auto& f) {
    f.GetMethodesParametrees()->Ecrire(textes);
    f.GetMethodesParametrees()->Ecrire(couleurs);
    f.GetMethodesParametrees()->Ecrire(imbrique);
  });
  // The strings take 4 + 5 + 6 = 15 bytes and the colours 4 + 4 + 4 = 12. The first 26 bytes
  // therefore stop one short of the end of the second colour.
  EXPECT_EQ(Hex(TBytes(octets.begin(), octets.begin() + 26)),
            Hex(Octets({2, 0, 0, 0, 1, 0, 0, 0, 'a', 2, 0, 0, 0, 'b', 'c', 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0})));
  EXPECT_EQ(Lu(octets, [&](auto& f) {
              EXPECT_EQ(f.GetMethodesParametrees()->template Lire<std::vector<String>>(), textes);
              EXPECT_EQ(f.GetMethodesParametrees()->template Lire<std::vector<TypeCouleurTest>>(), couleurs);
              EXPECT_EQ(f.GetMethodesParametrees()->template Lire<std::vector<std::vector<int32_t>>>(), imbrique);
            }),
            0);

  // An array of records fails as a record does.
  AttendreErreur<Exception>(
      [] { Ecrit([](auto& f) { f.GetMethodesParametrees()->Ecrire(std::vector<TypePointTest>(1)); }); },
      u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkRecord");
  // A count that is negative, or larger than the message, fails before sizing.
  AttendreErreur<ERangeError>(
      [] { Lu(Octets({0xFF, 0xFF, 0xFF, 0xFF}), [](auto& f) { f.GetMethodesParametrees()->template Lire<std::vector<String>>(); }); },
      u"Erreur de vérification d'étendue");
  // The count is 2147483647 with only four bytes behind it. This is the read error, whereas a
  // negative count gives the range error above.
  AttendreErreur<Exception>(
      [] { Lu(Octets({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}), [](auto& f) { f.GetMethodesParametrees()->template Lire<std::vector<String>>(); }); },
      kLecture);
  // Two Integers need 8 bytes; 7 remain.
  AttendreErreur<Exception>(
      [] { Lu(Octets({2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}), [](auto& f) { f.GetMethodesParametrees()->template Lire<std::vector<int32_t>>(); }); },
      kLecture);
}

TEST(BinaryFormatter, KindsItCannotEncodeAreRefusedNamingTheKind) {
  TypePointTest point;
  std::array<int32_t, 2> statique{};
  RefPtr<IFormatter> interface;
  TObjetInterfacable* objet = nullptr;
  // Pairs an address with the type description it is shown under, and with the kind name that ends
  // the message.
  struct Cas {
    const void* adresse;
    const TTypeInfo* type;
    const char16_t* genre;
  };
  // A Char is refused here although EcrireChar exists: the type-driven call has no form for it. A
  // null description is reported as tkUnknown instead of being followed. The last two rows borrow
  // the point's address, as the refusal depends on the type alone.
  const Cas cas[] = {{&point, TypeInfo<TypePointTest>(), u"tkRecord"},
                     {&statique, TypeInfo<std::array<int32_t, 2>>(), u"tkArray"},
                     {&interface, TypeInfo<RefPtr<IFormatter>>(), u"tkInterface"},
                     {&objet, TypeInfo<TObjetInterfacable*>(), u"tkClass"},
                     {&point, TypeInfo<char16_t>(), u"tkWChar"},
                     {&point, nullptr, u"tkUnknown"}};
  for (const Cas& c : cas) {
    // Writing and reading are checked with the same row, since a kind accepted on one side only
    // would give streams that cannot be exchanged.
    AttendreErreur<Exception>([&] { Ecrit([&](auto& f) { f.Write(c.adresse, {}, c.type); }); },
                              String(u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type ") + c.genre);
    AttendreErreur<Exception>(
        [&] { Lu(Octets({0, 0, 0, 0, 0, 0, 0, 0}), [&](auto& f) { f.Read(const_cast<void*>(c.adresse), {}, c.type); }); },
        String(u"TBinaryFormatter.Read () ne sait pas lire une donnée de type ") + c.genre);
  }
}

TEST(BinaryFormatter, ExtendedCompAndCurrencyCrossWholeInsteadOfVanishing) {
  // Type descriptions are built by hand, as the kind of float and its size are what this test
  // varies: an Extended of 8 bytes is accepted and one of 10 bytes is not.
  auto flottant = [](TFloatType genre, int taille) {
    TTypeInfo t;
    t.Kind = tkFloat;
    t.Name = u"Flottant";
    t.Size = taille;
    t.FloatType = genre;
    return t;
  };
  const TTypeInfo tExtended = flottant(ftExtended, 8), tComp = flottant(ftComp, 8), tCurr = flottant(ftCurr, 8),
                  tExtended10 = flottant(ftExtended, 10);
  // The Extended of eight bytes is stored like a Double. Comp and Currency are 64-bit integers,
  // Currency counting ten-thousandths, so 123456 means 12.3456.
  const double extended = 3.25;
  const int64_t comp = -1234567890123;
  const int64_t currency = 123456;  // 12.3456
  TBytes octets = Ecrit([&](auto& f) {
    f.Write(&extended, {}, &tExtended);
    f.Write(&comp, {}, &tComp);
    f.Write(&currency, {}, &tCurr);
  });
  // Three values of eight bytes. This must stop the test if wrong, because the next line starts
  // from the seventeenth byte.
  ASSERT_EQ(octets.size(), 24u);
  // 123456 is 0x01E240, so the Currency starts with 40 E2 01 and the rest is zero.
  EXPECT_EQ(Hex(TBytes(octets.begin() + 16, octets.end())), Hex(Octets({0x40, 0xE2, 1, 0, 0, 0, 0, 0})));
  // The results start at zero, so a read that returned without storing anything would be caught by
  // the comparisons.
  Lu(octets, [&](auto& f) {
    double e = 0;
    int64_t c = 0, m = 0;
    f.Read(&e, {}, &tExtended);
    f.Read(&c, {}, &tComp);
    f.Read(&m, {}, &tCurr);
    EXPECT_EQ(e, extended);
    EXPECT_EQ(c, comp);
    EXPECT_EQ(m, currency);
  });
  // A ten-byte Extended has no encoding here: refused, not dropped.
  long double dix = 1;
  AttendreErreur<Exception>([&] { Ecrit([&](auto& f) { f.Write(&dix, {}, &tExtended10); }); },
                            u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkFloat");
}

// Records every typed call that reaches it, and every fixed-size transfer.
class TFormateurEspion : public TBinaryFormatter {
  // Overrides note the call and then hand it to the base class, so the bytes stay those of the
  // plain formatter. A typed write that itself goes through EcrireOctets leaves two entries, its
  // own and the transfer's.
  NV_CLASSE(TFormateurEspion, TBinaryFormatter);

 public:
  using TBinaryFormatter::TBinaryFormatter;
  // Being virtual, this is reached from the base class's own typed writes, so the journal sees
  // values nobody sent here directly. The number noted is the size in bytes.
  void EcrireOctets(const void* tampon, int32_t nombre) override {
    Journal += u"octets" + IntToStr(nombre) + u" ";
    TBinaryFormatter::EcrireOctets(tampon, nombre);
  }
  // Reads use the prefix "lus" so that they cannot be mistaken for writes in a shared journal.
  void LireOctets(void* tampon, int32_t nombre) override {
    Journal += u"lus" + IntToStr(nombre) + u" ";
    TBinaryFormatter::LireOctets(tampon, nombre);
  }
  void EcrireInt64(int64_t v) override {
    Journal += u"Int64 ";
    TBinaryFormatter::EcrireInt64(v);
  }
  void EcrireUInt64(uint64_t v) override {
    Journal += u"UInt64 ";
    TBinaryFormatter::EcrireUInt64(v);
  }
  void EcrireDateTime(TDateTime v) override {
    Journal += u"DateTime ";
    TBinaryFormatter::EcrireDateTime(v);
  }
  void EcrireDouble(double v) override {
    Journal += u"Double ";
    TBinaryFormatter::EcrireDouble(v);
  }
  // Grows with each call, and every entry ends with a space. A test that checks two phases has to
  // clear it in between.
  String Journal;
};

TEST(BinaryFormatter, ASubclassSeesEveryFixedSizeValueAndTheGenericDispatch) {
  TFluxMemoire flux;
  TFormateurEspion f(nullptr, &flux, false);
  f.EcrireInteger(1);
  f.EcrireBoolean(false);
  f.EcrireGUID(GUID{});
  f.GetMethodesParametrees()->Ecrire(TSet<uint8_t, 0, 10>{2});
  f.EcrireString(u"abc");  // a String goes through the raw write, not EcrireOctets
  f.GetMethodesParametrees()->Ecrire(int64_t{-1});
  f.GetMethodesParametrees()->Ecrire(uint64_t{1});
  f.GetMethodesParametrees()->Ecrire(TDateTime(2.5));  // a date-time goes out as a Double
  // The first four entries are the Integer, the Boolean, the GUID and the two-byte set. The String
  // leaves none, and the date-time appears as a Double: the DateTime override is not called by the
  // type-driven route.
  EXPECT_EQ(f.Journal,
            u"octets4 octets1 octets16 octets2 Int64 octets8 UInt64 octets8 Double octets8 ");
  f.Journal.clear();
  // The stream is shared by both directions, so reading starts only after moving back to the
  // beginning.
  flux.SetPosition(0);
  EXPECT_EQ(f.LireInteger(), 1);
  EXPECT_FALSE(f.LireBoolean());
  GUID g;
  f.LireGUID(g);
  EXPECT_EQ((f.GetMethodesParametrees()->Lire<TSet<uint8_t, 0, 10>>()), (TSet<uint8_t, 0, 10>{2}));
  String s;
  f.LireString(s);
  EXPECT_EQ(s, u"abc");
  // Reading stops after the String, which again leaves no entry; only the four fixed-size values
  // show.
  EXPECT_EQ(f.Journal, u"lus4 lus1 lus16 lus2 ");
}

// A subclass that keeps every transfer of the binary formatter.
class TFormateurSansEspion : public TBinaryFormatter {
  // Overrides nothing, so a shortcut past the virtual calls cannot hide anything from it.
  NV_CLASSE(TFormateurSansEspion, TBinaryFormatter);

 public:
  using TBinaryFormatter::TBinaryFormatter;
};

// Settled at compile time: the condition holds for a class that leaves the byte transfers as they
// are and fails for one that replaces them. An override of EcrireOctets or LireOctets in the wrong
// class breaks the build here.
static_assert(TBinaryFormatter::GardeOctets<TFormateurSansEspion>);
static_assert(!TBinaryFormatter::GardeOctets<TFormateurEspion>);

TEST(BinaryFormatter, ASubclassMadeForTheDirectPathKeepsTheBytesAndASpyKeepsSeeingEachValue) {
  // One list of writes for both formatters, so the only difference between the two streams is the
  // path taken.
  const auto ecrire = [](TBinaryFormatter& f) {
    f.EcrireInteger(-7);
    f.EcrireString(u"carte 12");
    f.EcrireString(u"\u00e9t\u00e9 \U0001F600");  // not ASCII: the encoding's way
    f.EcrireString(u"");
    f.EcrireCardinal(0x69547241);
    f.EcrireIntegers(std::vector<int32_t>{1, -2, 3});
    f.EcrireBytes(Octets({9, 8}));
  };
  TFluxMemoire attendu;
  // The plain formatter sets the reference bytes against which the direct path is compared.
  TBinaryFormatter simple(nullptr, &attendu, false);
  ecrire(simple);

  TFluxMemoire flux;
  TFormateurSansEspion direct(nullptr, &flux, false);
  // Being a subclass without overrides is not enough: the direct path has to be switched on by
  // this call, made with the concrete type so that its overrides can be examined.
  TBinaryFormatter::AvecVoieDirecte(&direct);
  ecrire(direct);
  EXPECT_EQ(flux.Octets(), attendu.Octets());
  flux.SetPosition(0);
  EXPECT_EQ(direct.LireInteger(), -7);
  String s;
  direct.LireString(s);
  EXPECT_EQ(s, u"carte 12");
  direct.LireString(s);
  EXPECT_EQ(s, u"\u00e9t\u00e9 \U0001F600");
  // The variable still holds the previous text, so an empty String has to clear it.
  direct.LireString(s);
  EXPECT_EQ(s, u"");
  EXPECT_EQ(direct.LireCardinal(), 0x69547241u);
  std::vector<int32_t> entiers;
  direct.LireIntegers(entiers);
  EXPECT_EQ(entiers, (std::vector<int32_t>{1, -2, 3}));
  TBytes octets;
  direct.LireBytes(octets);
  EXPECT_EQ(octets, Octets({9, 8}));
  // Past the end: the read error, as on the other paths.
  AttendreErreur<Exception>([&] { direct.LireInteger(); }, kLecture);
  // The stream ends with a four-byte length and two bytes. Three from the end, even the length is
  // incomplete, so the failure comes before any text is looked at.
  flux.SetPosition(flux.Size() - 3);
  AttendreErreur<Exception>([&] { direct.LireString(s); }, kLecture);

  // A subclass that watches the transfers is left on their way.
  TFluxMemoire espionne;
  TFormateurEspion espion(nullptr, &espionne, false);
  // The same call on a class that overrides the transfers must leave it on the virtual path; the
  // two journal entries below prove that it did.
  TBinaryFormatter::AvecVoieDirecte(&espion);
  espion.EcrireInteger(1);
  espion.EcrireCardinal(2);
  EXPECT_EQ(espion.Journal, u"octets4 octets4 ");
}

// Keeps the byte transfers (so it may take the direct path) but watches Doubles.
class TFormateurDoublesEspionnes : public TBinaryFormatter {
  // Sits between the other two subclasses: its byte transfers are untouched, yet a route that
  // skipped EcrireDouble or LireDouble would go unnoticed by it.
  NV_CLASSE(TFormateurDoublesEspionnes, TBinaryFormatter);

 public:
  using TBinaryFormatter::TBinaryFormatter;
  void EcrireDouble(double v) override {
    Journal += u"Double ";
    TBinaryFormatter::EcrireDouble(v);
  }
  // Logged separately from the write, so the journal tells the two directions apart.
  double LireDouble() override {
    Journal += u"LireDouble ";
    return TBinaryFormatter::LireDouble();
  }
  String Journal;
};

// GardeOctets looks at the byte transfers only, and GardeValeursFixes also at the fixed-size value
// operations. A class may pass the first and fail the second, and only the second allows several
// fields to be handled in one go.
static_assert(TBinaryFormatter::GardeOctets<TFormateurDoublesEspionnes>);
static_assert(!TBinaryFormatter::GardeValeursFixes<TFormateurDoublesEspionnes>);
static_assert(TBinaryFormatter::GardeValeursFixes<TFormateurSansEspion>);

TEST(BinaryFormatter, RunsOfFieldsGiveTheBytesOfTheirOwnOperationsAndFailWhereTheyWould) {
  const GUID g = "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
  // The reference: one operation per field, covering each fixed-size type.
  const auto unParUn = [&](TBinaryFormatter& f) {
    f.EcrireInteger(-2);
    f.EcrireBoolean(true);
    f.EcrireShortInt(-3);
    f.EcrireByte(0xF0);
    f.EcrireSmallInt(-4);
    f.EcrireWord(0xBEEF);
    f.EcrireCardinal(0x01020304);
    f.EcrireInt64(-5);
    f.EcrireUInt64(0x1122334455667788ull);
    f.EcrireSingle(1.5f);
    f.EcrireDouble(-2.25);
    f.EcrireChar(u'\u00e9');
    f.EcrireGUID(g);
    f.EcrireDateTime(TDateTime(3.5));
    f.EcrireBoolean(false);
  };
  const auto enUneFois = [&](TBinaryFormatter& f) {
    // The width of a field comes from the C++ type of its argument, hence the explicit types: a
    // bare -3 would be an int and take four bytes instead of one.
    f.EcrireChamps(int32_t{-2}, true, int8_t{-3}, uint8_t{0xF0}, int16_t{-4}, uint16_t{0xBEEF}, uint32_t{0x01020304},
                   int64_t{-5}, uint64_t{0x1122334455667788ull}, 1.5f, -2.25, u'\u00e9', g, TDateTime(3.5), false);
  };
  const TBytes attendu = Ecrit(unParUn);
  // The widths add up to 70 bytes, the figure behind the positions checked below.
  ASSERT_EQ(attendu.size(), 4u + 1 + 1 + 1 + 2 + 2 + 4 + 8 + 8 + 4 + 8 + 2 + 16 + 8 + 1);
  EXPECT_EQ(Hex(Ecrit(enUneFois)), Hex(attendu));

  // Over a memory stream at any position: overwriting inside, and past the end
  // with the gap zero-filled, as the stream's own writes do.
  TFluxMemoire dedans(TBytes(100, 0xAA));
  TBinaryFormatter f(nullptr, &dedans, false);
  // From position 10 the run covers bytes 10 to 79 of the 100, so the size stays as it was and
  // bytes 9 and 80 must keep 0xAA.
  dedans.SetPosition(10);
  enUneFois(f);
  EXPECT_EQ(dedans.Size(), 100);
  EXPECT_EQ(dedans.Position(), 10 + static_cast<int64_t>(attendu.size()));
  EXPECT_EQ(TBytes(dedans.Memory() + 10, dedans.Memory() + 10 + attendu.size()), attendu);
  EXPECT_EQ(dedans.Memory()[9], 0xAA);
  EXPECT_EQ(dedans.Memory()[10 + attendu.size()], 0xAA);
  // Starting 20 bytes past the end gives a size of 120 + 70 = 190, with bytes 100 to 119 set to
  // zero.
  dedans.SetPosition(120);
  enUneFois(f);
  EXPECT_EQ(dedans.Size(), 120 + static_cast<int64_t>(attendu.size()));
  EXPECT_EQ(TBytes(dedans.Memory() + 100, dedans.Memory() + 120), TBytes(20, 0));

  // Read back in one run.
  Lu(attendu, [&](auto& l) {
    int32_t i;
    bool vrai, faux;
    int8_t si;
    uint8_t o;
    int16_t sm;
    uint16_t w;
    uint32_t c;
    int64_t i64;
    uint64_t u64;
    float s;
    double d;
    char16_t ch;
    GUID lu;
    TDateTime t;
    // The variables are filled in the order given, and their declared types decide how many bytes
    // each one takes. Both must mirror the write.
    l.LireChamps(i, vrai, si, o, sm, w, c, i64, u64, s, d, ch, lu, t, faux);
    EXPECT_EQ(i, -2);
    EXPECT_TRUE(vrai);
    EXPECT_EQ(si, -3);
    EXPECT_EQ(o, 0xF0);
    EXPECT_EQ(sm, -4);
    EXPECT_EQ(w, 0xBEEF);
    EXPECT_EQ(c, 0x01020304u);
    EXPECT_EQ(i64, -5);
    EXPECT_EQ(u64, 0x1122334455667788ull);
    EXPECT_EQ(s, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(ch, u'\u00e9');
    EXPECT_EQ(lu, g);
    EXPECT_EQ(t.Value, 3.5);
    EXPECT_FALSE(faux);
  });

  // Too short for the run: read field by field, so the fields before the
  // missing one are read and the position stays after them.
  TFluxMemoire court(Octets({7, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}));
  TBinaryFormatter lecteur(nullptr, &court, false);
  int32_t a = 0;
  int64_t b = 0;
  GUID perdu{};
  AttendreErreur<Exception>([&] { lecteur.LireChamps(a, b, perdu); }, kLecture);
  EXPECT_EQ(a, 7);
  // The first two fields were stored before the failure. The bytes 1 to 8, lowest first, make
  // 0x0807060504030201.
  EXPECT_EQ(b, 0x0807060504030201);
  EXPECT_EQ(perdu, GUID{});
  // The position is 4 + 8 = 12, after the last complete field, not back at the start of the run.
  EXPECT_EQ(court.Position(), 12);

  // A subclass sees each field through its own operation, even one made for
  // the direct path when it watches one of them.
  TFluxMemoire espionne;
  TFormateurEspion espion(nullptr, &espionne, false);
  // Each field goes through its own operation here: the Integer shows only its transfer, the
  // Double and the Int64 show the call and then the transfer.
  espion.EcrireChamps(int32_t{1}, 2.0, int64_t{3});
  EXPECT_EQ(espion.Journal, u"octets4 Double octets8 Int64 octets8 ");
  TFluxMemoire doubles;
  TFormateurDoublesEspionnes surDoubles(nullptr, &doubles, false);
  // The direct path is requested for a class that watches Doubles. The run must still call its
  // overrides, as the journal shows for the write and for the read.
  TBinaryFormatter::AvecVoieDirecte(&surDoubles);
  surDoubles.EcrireChamps(int32_t{1}, 2.0);
  doubles.SetPosition(0);
  int32_t un = 0;
  double deux = 0;
  surDoubles.LireChamps(un, deux);
  EXPECT_EQ(surDoubles.Journal, u"Double LireDouble ");
  EXPECT_EQ(un, 1);
  EXPECT_EQ(deux, 2.0);
}

TEST(BinaryFormatter, ShortAndHostileInputFailsWithTheReadError) {
  // Pairs too little input with the one read that must fail on it.
  struct Cas {
    const char* nom;
    TBytes octets;
    std::function<void(TBinaryFormatter&)> lire;
  };
  // Fixed-size values are one byte short. Counted values announce more than is present, up to
  // 2147483647, where the expected result is the ordinary read error and not a failed allocation.
  const Cas cas[] = {
      {"Integer", Octets({1, 2, 3}), [](auto& f) { f.LireInteger(); }},
      {"Int64", Octets({1, 2, 3, 4, 5, 6, 7}), [](auto& f) { f.LireInt64(); }},
      {"GUID", TBytes(15, 0), [](auto& f) { GUID g; f.LireGUID(g); }},
      {"string longer than the message", Octets({4, 0, 0, 0, 'a', 'b', 'c'}), [](auto& f) { String s; f.LireString(s); }},
      {"string of 2 GiB", Octets({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), [](auto& f) { String s; f.LireString(s); }},
      {"bytes of 2 GiB", Octets({0xFF, 0xFF, 0xFF, 0x7F}), [](auto& f) { TBytes b; f.LireBytes(b); }},
      {"integers of 2 GiB", Octets({0xFF, 0xFF, 0xFF, 0x7F, 0}), [](auto& f) { std::vector<int32_t> v; f.LireIntegers(v); }},
      {"meta-information name cut", Octets({5, 0, 0, 0, 'T'}), [](auto& f) { f.LireObjet(nullptr); }},
      {"octets", Octets({1}), [](auto& f) { uint8_t b[2]; f.LireOctets(b, 2); }},
      {"set bytes", TBytes{}, [](auto& f) { f.GetMethodesParametrees()->template Lire<TSet<uint8_t, 0, 10>>(); }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    AttendreErreur<Exception>([&] { Lu(c.octets, c.lire); }, kLecture);
  }
  // Read as a signed number the prefix is -1, which raises the range error. It must not be treated
  // as a huge length, which would give the read error.
  for (const TBytes& moinsUn : {Octets({0xFF, 0xFF, 0xFF, 0xFF})}) {
    AttendreErreur<ERangeError>([&] { Lu(moinsUn, [](auto& f) { String s; f.LireString(s); }); },
                                u"Erreur de vérification d'étendue");
    AttendreErreur<ERangeError>([&] { Lu(moinsUn, [](auto& f) { TBytes b; f.LireBytes(b); }); },
                                u"Erreur de vérification d'étendue");
  }
}

TEST(BinaryFormatter, PeekAndMatchReadsRewindOnAMismatch) {
  TBytes octets = Ecrit([](auto& f) {
    f.EcrireString(u"abc");
    f.EcrireInteger(42);
  });
  TFluxMemoire flux(octets);
  // Reads and position checks share this stream, so each failed match has to leave the position
  // where the next attempt expects it.
  TBinaryFormatter f(nullptr, &flux, false);
  // LireSiString moves forward only on a full match. A different content and a different length
  // must both put the position back to 0.
  EXPECT_FALSE(f.LireSiString(u"abd"));  // same length, other bytes
  EXPECT_EQ(flux.Position(), 0);
  EXPECT_FALSE(f.LireSiString(u"ab"));
  EXPECT_EQ(flux.Position(), 0);
  EXPECT_TRUE(f.LireSiString(u"abc"));
  // Four bytes of length plus three of text.
  EXPECT_EQ(flux.Position(), 7);
  EXPECT_FALSE(f.LireSiInteger(41));
  EXPECT_EQ(flux.Position(), 7);
  EXPECT_TRUE(f.LireSiInteger(42));
  // With no bytes left the answer is simply false, where a plain LireInteger would raise the read
  // error.
  EXPECT_FALSE(f.LireSiInteger(0));  // at the very end
  // Even an empty block needs its four-byte length in the stream, so it cannot match at the end;
  // the next stream, holding a zero length, does match.
  EXPECT_FALSE(f.LireSiBytes(TBytes{}));
  EXPECT_EQ(flux.Position(), 11);

  TFluxMemoire vide(Octets({0, 0, 0, 0}));
  TBinaryFormatter g(nullptr, &vide, false);
  EXPECT_TRUE(g.LireSiBytes(TBytes{}));
}

TEST(BinaryFormatter, WholeStreamsCrossWithTheirSize) {
  TFluxMemoire source(Octets({1, 2, 3}));
  source.Seek(0, soEnd);  // the position does not matter
  TFluxMemoire vide;
  TBytes octets = Ecrit([&](auto& f) {
    f.EcrireFlux(source);
    f.EcrireFlux(vide);
  });
  // Each stream is a four-byte size and its whole content, read from its beginning wherever its
  // position was. The empty one adds only a zero size.
  EXPECT_EQ(Hex(octets), Hex(Octets({3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0})));

  TFluxMemoire destination(Octets({9, 9}));
  destination.SetPosition(1);
  Lu(octets, [&](auto& f) {
    // The content goes in at the destination's own position: from 1, the second 9 is overwritten
    // and the stream grows to four bytes. The second read brings an empty stream and changes
    // nothing.
    f.LireFlux(destination);
    f.LireFlux(destination);
  });
  EXPECT_EQ(Hex(destination.Octets()), Hex(Octets({9, 1, 2, 3})));

  // A size beyond the message fails before the destination is touched.
  TFluxMemoire intacte(Octets({7}));
  // The same four bytes that give a range error as the length of a String or a byte block give the
  // read error as the size of a stream.
  AttendreErreur<Exception>([&] { Lu(Octets({0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), [&](auto& f) { f.LireFlux(intacte); }); },
                            kLecture);
  EXPECT_EQ(intacte.Size(), 1);
}

TEST(BinaryFormatter, FileStreamsGoThroughTheStreamOneValueAtATime) {
  const String chemin = FromUtf8((nvtest::FreshFolder("binaire") / "valeurs.bin").string());
  {
    // The last argument hands the stream to the formatter. Leaving the block destroys both, so the
    // file is closed before it is opened for reading.
    TBinaryFormatter f(TEncoding::UTF8(), new TFileStream(chemin, fmCreate), true);
    f.EcrireString(u"fichier é");
    f.GetMethodesParametrees()->Ecrire(std::vector<TypeCouleurTest>{ctJaune});
    f.EcrireInteger(-5);
    TFluxMemoire blob(Octets({4, 5}));
    f.EcrireFlux(blob);
  }
  TFileStream lecture(chemin, fmOpenRead);
  // Here the stream stays with the caller; declared first, it is destroyed after the formatter
  // that uses it.
  TBinaryFormatter f(TEncoding::UTF8(), &lecture, false);
  String s;
  f.LireString(s);
  EXPECT_EQ(s, u"fichier é");
  // The same element rules apply as over memory: a count, then four bytes for the colour.
  EXPECT_EQ(f.GetMethodesParametrees()->Lire<std::vector<TypeCouleurTest>>(), std::vector<TypeCouleurTest>{ctJaune});
  EXPECT_EQ(f.LireInteger(), -5);
  TFluxMemoire blob;
  f.LireFlux(blob);
  EXPECT_EQ(blob.Octets(), Octets({4, 5}));
  // A file that has run out gives the same read error as a memory stream.
  AttendreErreur<Exception>([&] { f.LireInteger(); }, kLecture);
  lecture.SetPosition(0);
  // Matching reads work over a file as well, where the bytes compared have to be fetched from the
  // stream.
  EXPECT_TRUE(f.LireSiString(u"fichier é"));
  // Two bytes before the end there is not even a complete length to read.
  AttendreErreur<Exception>([&] { lecture.SetPosition(lecture.Size() - 2); TBytes b; f.LireBytes(b); }, kLecture);
}

TEST(BinaryFormatter, ReserverCapaciteGrowsAMemoryStreamAhead) {
  TFluxMemoire flux;
  TBinaryFormatter f(nullptr, &flux, false);
  f.EcrireInteger(1);
  f.ReserverCapacite(100000);
  // The reserve is counted on top of what is already there: 4 + 100000. Only the capacity grows;
  // the size stays at four until something is written.
  EXPECT_GE(flux.Capacite(), 100004);
  EXPECT_EQ(flux.Size(), 4);

  // A formatter made without a stream owns a new memory stream.
  TBinaryFormatter propre(nullptr, nullptr, false);
  ASSERT_NE(dynamic_cast<TFluxMemoire*>(propre.GetFlux()), nullptr);
  propre.EcrireWord(1);
  EXPECT_EQ(propre.GetFlux()->Size(), 2);
  // A null encoding resolves to the very object TEncoding::UTF8() returns, as the comparison is
  // between pointers.
  EXPECT_EQ(propre.GetEncodage(), TEncoding::UTF8());
}

// A stream over borrowed bytes reads them where they lie, and every change
// (a write, a new size, the writable memory, a direct view's write) first
// gives it bytes of its own: the lender's stay as they were, and the stream
// ends as a stream holding a copy would after the same change.
TEST(BinaryFormatter, ABorrowingStreamReadsInPlaceAndCopiesBeforeAnyChange) {
  const TBytes source = Octets({7, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  // A row is a named change, applied both to a borrowing stream and to one that owns a copy, so no
  // expected bytes need to be written out.
  struct TCas {
    const char* Nom;
    std::function<void(TFluxMemoire&)> Changer;
  };
  // Writes one Integer through a direct view at the stream's current position. The view ends with
  // the lambda, before anyone looks at the stream again.
  const auto ecrireVue = [](TFluxMemoire& flux) {
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    std::optional<TEcritureDirecte> vue = f.EcritureDirecte();
    ASSERT_TRUE(vue);
    vue->EcrireInteger(0x0A0B0C0D);
  };
  // Covers changes inside the bytes, past their end, after emptying or resizing, and through the
  // writable memory. In the second row, position 14 in a stream of 12 leaves a gap of two before
  // the new byte. Rows that set no position write from 8, where the loop below puts both streams,
  // unless the change itself moves it.
  const TCas cas[] = {
      {"écriture au milieu", [](TFluxMemoire& f) { f.SetPosition(2); f.WriteBuffer("\x55\x66\x77", 3); }},
      {"écriture au-delà de la fin", [](TFluxMemoire& f) { f.SetPosition(14); f.WriteBuffer("\x55", 1); }},
      {"vidé puis écrit par une vue (le cas d'un appel)",
       [&](TFluxMemoire& f) {
         f.SetSize(0);
         f.SetPosition(0);
         ecrireVue(f);
       }},
      {"écrit par une vue au milieu", [&](TFluxMemoire& f) { f.SetPosition(3); ecrireVue(f); }},
      {"agrandi", [](TFluxMemoire& f) { f.SetSize(20); }},
      {"raccourci puis écrit", [](TFluxMemoire& f) { f.SetSize(4); f.SetPosition(4); f.WriteBuffer("\x55", 1); }},
      {"mémoire modifiable", [](TFluxMemoire& f) { f.Memory()[0] = 0x55; }},
      {"capacité réservée puis écrit", [](TFluxMemoire& f) { f.AjusterCapacite(1000); f.WriteBuffer("\x55", 1); }},
      {"vidé", [](TFluxMemoire& f) { f.Clear(); f.WriteBuffer("\x55", 1); }},
  };
  {
    // Read as a call reads its parameters, by a view and by the formatter:
    // still borrowed after it, the bytes read where they lie.
    TBytes pret = source;
    // The tag selects the constructor that uses the lender's bytes without copying them, so pret
    // has to outlive the stream.
    TFluxMemoire emprunt(TFluxMemoire::TEmprunt{}, pret.data(), pret.size());
    TBinaryFormatter f(TEncoding::UTF8(), &emprunt, false);
    std::optional<TLectureDirecte> vue = f.LectureDirecte();
    ASSERT_TRUE(vue);
    EXPECT_EQ(vue->LireInteger(), 7);
    // The view is ended before the formatter reads on. The formatter then finds the second value,
    // bytes 1 to 4 or 0x04030201, right after the first.
    vue.reset();
    EXPECT_EQ(f.LireInteger(), 0x04030201);
    EXPECT_TRUE(emprunt.Emprunte());
    // The const form is needed for this look: asking for writable memory counts as a change and
    // would make the stream copy its bytes.
    EXPECT_EQ(std::as_const(emprunt).Memory(), pret.data());
    EXPECT_EQ(emprunt.Position(), 8);
  }
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A fresh lender for each row, so a byte altered by one change cannot hide or cause a failure
    // in the next.
    TBytes pret = source;
    TFluxMemoire emprunt(TFluxMemoire::TEmprunt{}, pret.data(), pret.size());
    TFluxMemoire copie(source);
    emprunt.SetPosition(8);
    copie.SetPosition(8);
    c.Changer(emprunt);
    c.Changer(copie);
    // After the change the stream must own its bytes, the lender's must be as they were, and
    // content and position must match the stream that held a copy from the start.
    EXPECT_FALSE(emprunt.Emprunte());
    EXPECT_EQ(Hex(pret), Hex(source));
    EXPECT_EQ(Hex(emprunt.Octets()), Hex(copie.Octets()));
    EXPECT_EQ(emprunt.Position(), copie.Position());
  }
  // Nothing borrowed: an empty stream, which the first write fills as any.
  TFluxMemoire vide(TFluxMemoire::TEmprunt{}, nullptr, 0);
  // With no bytes to lend, the stream does not count as borrowing at all.
  EXPECT_FALSE(vide.Emprunte());
  vide.WriteBuffer("\x55", 1);
  EXPECT_EQ(Hex(vide.Octets()), "55 ");
}

TEST(BinaryFormatter, TheBinaryInterfaceAnswersForTheFormatter) {
  TBinaryFormatter f(nullptr, nullptr, false);
  // Both references come from the same base interface. Declared after the formatter, they are
  // released before it is destroyed.
  RefPtr<IBinaryFormatter> binaire = QueryRef<IBinaryFormatter>(f.InterfaceDeBase());
  RefPtr<IFormatter> formateur = QueryRef<IFormatter>(f.InterfaceDeBase());
  ASSERT_TRUE(binaire);
  ASSERT_TRUE(formateur);
  binaire->EcrireInteger(3);
  formateur->EcrireString(u"x");
  EXPECT_EQ(binaire->GetFlux(), formateur->GetFlux());
  // Writes through the two interfaces land in one stream: four bytes for the Integer, then 4 + 1
  // for the String.
  EXPECT_EQ(f.GetFlux()->Size(), 9);
}


// ---------------------------------------------------------------------------
// Direct views

// Each kind of value a view writes, case by case: on a view and on the
// formatter alike.
constexpr int kCasVueDirecte = 23;
// Being a template, the same switch drives a view and a formatter, which only need methods of the
// same names. A new case must be added here and in the reading switch, and the count above raised
// with it, because the default branch is the last case, 22.
template <class F>
void EcrireCasVueDirecte(F& f, int cas) {
  const GUID g = "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
  switch (cas) {
    case 0: f.EcrireBoolean(true); f.EcrireBoolean(false); break;
    case 1: f.EcrireShortInt(-3); break;
    case 2: f.EcrireSmallInt(-4); break;
    case 3: f.EcrireInteger(-2); break;
    case 4: f.EcrireInt64(-5); break;
    case 5: f.EcrireByte(0xF0); break;
    case 6: f.EcrireWord(0xBEEF); break;
    case 7: f.EcrireCardinal(0x01020304); break;
    case 8: f.EcrireUInt64(0x1122334455667788ull); break;
    case 9: f.EcrireSingle(1.5f); break;
    case 10: f.EcrireDouble(-2.25); break;
    case 11: f.EcrireDateTime(TDateTime(3.5)); break;
    case 12: f.EcrireChar(u'\u00e9'); break;
    case 13: f.EcrireGUID(g); break;
    case 14: f.EcrireString(u"carte 12"); break;
    case 15: f.EcrireString(u"\u00e9t\u00e9 \U0001F600"); break;
    case 16: f.EcrireString(u""); break;
    // The text encodes to 602 bytes with its only wide character at the end, so it is past the
    // 512-byte mark where reading changes, and is not ASCII.
    case 17: f.EcrireString(String(600, u'x') + u"\u00e9"); break;
    case 18: f.EcrireBytes(Octets({9, 8})); break;
    case 19: f.EcrireIntegers(std::vector<int32_t>{1, -2, 3}); break;
    // An empty list leaves just its zero count.
    case 20: f.EcrireCardinals(std::vector<uint32_t>{}); break;
    // The second transfer has a length of zero and must add no bytes, though a formatter that
    // watches transfers still sees it.
    case 21: {
      const uint8_t trois[3] = {7, 6, 5};
      f.EcrireOctets(trois, 3);
      f.EcrireOctets(trois, 0);
      break;
    }
    default: f.EcrireChamps(int32_t{-2}, true, 1.5, g, TDateTime(3.5), uint16_t{0xBEEF}); break;
  }
}

// Reads the case's values with `l` and writes them again with `e`.
template <class L>
void RelireCasVueDirecte(L& l, TBinaryFormatter& e, int cas) {
  // Writing the values again turns any reading error into a difference in bytes, so no typed
  // comparison is needed. The variables for strings and lists start non-empty, to show up content
  // that a read fails to replace.
  switch (cas) {
    case 0: { const bool a = l.LireBoolean(); const bool b = l.LireBoolean(); e.EcrireBoolean(a); e.EcrireBoolean(b); break; }
    case 1: e.EcrireShortInt(l.LireShortInt()); break;
    case 2: e.EcrireSmallInt(l.LireSmallInt()); break;
    case 3: e.EcrireInteger(l.LireInteger()); break;
    case 4: e.EcrireInt64(l.LireInt64()); break;
    case 5: e.EcrireByte(l.LireByte()); break;
    case 6: e.EcrireWord(l.LireWord()); break;
    case 7: e.EcrireCardinal(l.LireCardinal()); break;
    case 8: e.EcrireUInt64(l.LireUInt64()); break;
    case 9: e.EcrireSingle(l.LireSingle()); break;
    case 10: e.EcrireDouble(l.LireDouble()); break;
    case 11: e.EcrireDateTime(l.LireDateTime()); break;
    case 12: e.EcrireChar(l.LireChar()); break;
    case 13: { GUID g; l.LireGUID(g); e.EcrireGUID(g); break; }
    case 14: case 15: case 16: case 17: { String s = u"avant"; l.LireString(s); e.EcrireString(s); break; }
    case 18: { TBytes b; l.LireBytes(b); e.EcrireBytes(b); break; }
    case 19: { std::vector<int32_t> v{4}; l.LireIntegers(v); e.EcrireIntegers(v); break; }
    case 20: { std::vector<uint32_t> v{4}; l.LireCardinals(v); e.EcrireCardinals(v); break; }
    // The empty transfer is read too but not written again, as it holds no bytes.
    case 21: { uint8_t trois[3]; l.LireOctets(trois, 3); l.LireOctets(trois, 0); e.EcrireOctets(trois, 3); break; }
    default: {
      int32_t i; bool b; double d; GUID g; TDateTime t; uint16_t w;
      // The types must follow those of the run written in the default case, since they alone
      // decide how the bytes are split.
      l.LireChamps(i, b, d, g, t, w);
      e.EcrireChamps(i, b, d, g, t, w);
      break;
    }
  }
}

// The stream after the case written from `position` over `avant`, by the
// formatter's own operations or by a view.
struct TypeEcritVueDirecte {
  // Content and position are kept together because two routes may give equal bytes and still leave
  // the stream in different places.
  TBytes Octets;
  int64_t Position;
};
TypeEcritVueDirecte EcritSurVueDirecte(const TBytes& avant, int64_t position, int cas, bool parVue) {
  TFluxMemoire flux(avant);
  flux.SetPosition(position);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  if (parVue) {
    // The view lives only inside this block, so it is gone before the stream's bytes and position
    // are taken for the result.
    std::optional<TEcritureDirecte> vue = f.EcritureDirecte();
    EXPECT_TRUE(vue);
    // Tested again after the check, because the check does not stop the function, and using an
    // absent view would be undefined.
    if (vue) EcrireCasVueDirecte(*vue, cas);
  } else {
    EcrireCasVueDirecte(f, cas);
  }
  return {flux.Octets(), flux.Position()};
}

TEST(BinaryFormatter, DirectViewsGiveTheBytesOfTheFormattersOwnOperationsAndReadThemBack) {
  // Forty bytes of filler: writing from 3 shows what is kept around the value, and writing from 46
  // shows a gap of six zero bytes. The long text also starts inside the filler and runs beyond it.
  const TBytes rempli(40, 0xAA);
  for (int cas = 0; cas < kCasVueDirecte; ++cas) {
    SCOPED_TRACE(cas);
    const TBytes attendu = Ecrit([&](TBinaryFormatter& f) { EcrireCasVueDirecte(f, cas); });
    // Into an empty stream (its buffer grown by the view), over bytes
    // already there, and past the end (the gap zero-filled).
    for (const auto& [avant, position] : {std::pair<TBytes, int64_t>{TBytes{}, 0}, {rempli, 3}, {rempli, 46}}) {
      // The formatter's own operations are the reference, so the view is held to their behaviour
      // and not to a second list of expected bytes.
      const TypeEcritVueDirecte parFormateur = EcritSurVueDirecte(avant, position, cas, false);
      const TypeEcritVueDirecte parVue = EcritSurVueDirecte(avant, position, cas, true);
      EXPECT_EQ(Hex(parVue.Octets), Hex(parFormateur.Octets));
      EXPECT_EQ(parVue.Position, parFormateur.Position);
    }
    EXPECT_EQ(EcritSurVueDirecte({}, 0, cas, true).Octets, attendu);

    // Read back by a view: the same values, the stream at their end.
    TFluxMemoire relu;
    TBinaryFormatter ecrivain(TEncoding::UTF8(), &relu, false);
    EXPECT_EQ(Lu(attendu,
                 [&](TBinaryFormatter& f) {
                   std::optional<TLectureDirecte> vue = f.LectureDirecte();
                   ASSERT_TRUE(vue);
                   RelireCasVueDirecte(*vue, ecrivain, cas);
                 }),
              0);
    EXPECT_EQ(Hex(relu.Octets()), Hex(attendu));
  }
}

// The exception a read raises (class and message, empty for none) and the
// position it leaves.
struct TypeEchecVueDirecte {
  // The class name is part of the comparison, so a view that raised a more general exception with
  // the same message would still be caught.
  std::string Classe;
  String Message;
  int64_t Position = 0;
};
// Repeats one read on either route and records how it ended. A read that succeeds leaves class and
// message empty, which the caller compares like any other outcome.
TypeEchecVueDirecte LuSurVueDirecte(const TBytes& octets, int64_t position, int cas, bool parVue) {
  TFluxMemoire flux(octets);
  flux.SetPosition(position);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // Values read successfully have to be written somewhere; nobody looks at this stream.
  TFluxMemoire poubelle;
  TBinaryFormatter ecrivain(TEncoding::UTF8(), &poubelle, false);
  TypeEchecVueDirecte r;
  try {
    if (parVue) {
      // Declared inside the try block, so on a failure the view is destroyed before the stream's
      // position is taken below.
      std::optional<TLectureDirecte> vue = f.LectureDirecte();
      RelireCasVueDirecte(*vue, ecrivain, cas);
    } else {
      RelireCasVueDirecte(f, ecrivain, cas);
    }
  } catch (const Exception& e) {
    // Caught by reference, the exception still gives its actual class here and not the base class
    // named in the catch.
    r.Classe = typeid(e).name();
    r.Message = e.Message();
  }
  r.Position = flux.Position();
  return r;
}

TEST(BinaryFormatter, DirectViewsFailWhereTheFormattersOperationsFailAndLeaveTheStreamWhereTheyDo) {
  for (int cas = 0; cas < kCasVueDirecte; ++cas) {
    SCOPED_TRACE(cas);
    const TBytes entier = Ecrit([&](TBinaryFormatter& f) { EcrireCasVueDirecte(f, cas); });
    // Every cut of the bytes, a position past the end, and a negative count.
    std::vector<std::pair<TBytes, int64_t>> entrees;
    // Cuts run from no bytes at all to one byte short, so a failure is provoked inside a prefix,
    // inside a value and between two values.
    for (size_t n = 0; n < entier.size(); ++n) entrees.push_back({TBytes(entier.begin(), entier.begin() + n), 0});
    // The position starts two bytes beyond the end, where the number of bytes left must not be
    // taken for a large positive one.
    entrees.push_back({entier, static_cast<int64_t>(entier.size()) + 2});
    // Counted cases see a length of -1. For several fixed-size cases these are just valid bytes,
    // and both routes must then succeed alike.
    entrees.push_back({Octets({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}), 0});
    for (const auto& [octets, position] : entrees) {
      SCOPED_TRACE(Hex(octets));
      const TypeEchecVueDirecte attendu = LuSurVueDirecte(octets, position, cas, false);
      const TypeEchecVueDirecte parVue = LuSurVueDirecte(octets, position, cas, true);
      EXPECT_EQ(parVue.Classe, attendu.Classe);
      EXPECT_EQ(parVue.Message, attendu.Message);
      EXPECT_EQ(parVue.Position, attendu.Position);
    }
    // The cut bytes fail with the read error.
    if (!entier.empty()) {
      // Both routes could agree on a wrong outcome, so one cut is also checked against the
      // expected message.
      EXPECT_EQ(LuSurVueDirecte(TBytes(entier.begin(), entier.end() - 1), 0, cas, true).Message, kLecture);
    }
  }
}

TEST(BinaryFormatter, DirectViewsAreGivenOnlyWhereNoOperationCanBeWatched) {
  TFluxMemoire flux;
  TBinaryFormatter simple(nullptr, &flux, false);
  EXPECT_TRUE(simple.EcritureDirecte());
  EXPECT_TRUE(simple.LectureDirecte());

  // Over another stream.
  TBytesStream autre;
  // A view works on the bytes of a memory stream; over this other kind of stream the formatter has
  // to decline it.
  TBinaryFormatter surAutre(nullptr, &autre, false);
  EXPECT_FALSE(surAutre.EcritureDirecte());
  EXPECT_FALSE(surAutre.LectureDirecte());

  // A subclass: only when made for the direct path and keeping every value
  // operation.
  TFluxMemoire f1, f2, f3, f4;
  TFormateurSansEspion sansEspion(nullptr, &f1, false);
  // Overrides nothing, yet gets no view: an unannounced subclass is refused until AvecVoieDirecte
  // has examined its type.
  EXPECT_FALSE(sansEspion.EcritureDirecte());
  TFormateurSansEspion fait(nullptr, &f2, false);
  TBinaryFormatter::AvecVoieDirecte(&fait);
  EXPECT_TRUE(fait.EcritureDirecte());
  EXPECT_TRUE(fait.LectureDirecte());
  TFormateurDoublesEspionnes doubles(nullptr, &f3, false);
  // Announced, but its overrides of the Double operations would be bypassed by a view, so it is
  // refused in both directions.
  TBinaryFormatter::AvecVoieDirecte(&doubles);
  EXPECT_FALSE(doubles.EcritureDirecte());
  EXPECT_FALSE(doubles.LectureDirecte());

  // A spy of the transfers gets none, and code that falls back to its own
  // operations shows it every byte.
  TFormateurEspion espion(nullptr, &f4, false);
  TBinaryFormatter::AvecVoieDirecte(&espion);
  for (int cas : {3, 13, 21}) {
    // The pattern for callers: use the view when there is one, otherwise run the same operations
    // on the formatter itself.
    if (std::optional<TEcritureDirecte> vue = espion.EcritureDirecte()) EcrireCasVueDirecte(*vue, cas);
    else EcrireCasVueDirecte(espion, cas);
  }
  // An Integer, a GUID and the two raw transfers. Even the one of zero bytes reaches the override.
  EXPECT_EQ(espion.Journal, u"octets4 octets16 octets3 octets0 ");
  EXPECT_EQ(f4.Octets(), Ecrit([](TBinaryFormatter& f) {
              for (int cas : {3, 13, 21}) EcrireCasVueDirecte(f, cas);
            }));
}

TEST(BinaryFormatter, WhatAViewHandsToTheFormatterFindsTheStreamWhereTheViewLeftIt) {
  // Values of the view around values written through the formatter, one of
  // them failing half-way: the view goes on where the formatter stopped.
  const auto ecrire = [](auto& f, auto parFormateur) {
    // The second parameter stands for the way to reach the formatter, so one sequence serves for
    // the reference and for the view.
    f.EcrireInteger(1);
    parFormateur([](IFormatter* i) { i->EcrireClasse(nullptr); });
    f.EcrireWord(2);
    try {
      parFormateur([](IFormatter* i) {
        i->EcrireInteger(3);
        // Thrown after the 3 has been written. Those four bytes stay in the stream, and the 4 has
        // to follow them directly rather than overwrite them.
        throw EConvertError(u"panne");
      });
    } catch (const EConvertError&) {
    }
    f.EcrireByte(4);
  };
  // The reference calls the functions straight on the formatter, with no view involved.
  const TBytes attendu = Ecrit([&](TBinaryFormatter& f) {
    ecrire(f, [&](auto fn) { fn(f.CommeIFormatter()); });
  });
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  {
    std::optional<TEcritureDirecte> vue = f.EcritureDirecte();
    ASSERT_TRUE(vue);
    // ParFormateur lends the formatter to the function. The position must pass from view to stream
    // before the call and back after it, even when the call ends with an exception.
    ecrire(*vue, [&](auto fn) { vue->ParFormateur(fn); });
  }
  // Read only after the inner block has ended the view, so the stream's size and position are the
  // final ones.
  EXPECT_EQ(Hex(flux.Octets()), Hex(attendu));
  EXPECT_EQ(flux.Position(), static_cast<int64_t>(attendu.size()));

  // Read back the same way.
  EXPECT_EQ(Lu(attendu,
               [](TBinaryFormatter& l) {
                 std::optional<TLectureDirecte> vue = l.LectureDirecte();
                 ASSERT_TRUE(vue);
                 EXPECT_EQ(vue->LireInteger(), 1);
                 // The view and the formatter take turns on the same bytes; a position not handed
                 // over would make the next value start in the wrong place.
                 vue->ParFormateur([](IFormatter* i) { EXPECT_EQ(i->LireClasse(), nullptr); });
                 EXPECT_EQ(vue->LireWord(), 2);
                 vue->ParFormateur([](IFormatter* i) { EXPECT_EQ(i->LireInteger(), 3); });
                 EXPECT_EQ(vue->LireByte(), 4);
               }),
            0);
}

}  // namespace
