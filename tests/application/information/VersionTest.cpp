// Versions: order, text, byte, binary and XML forms, and the version stamp of files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "application/information/InfosVersionExecutable.h"
#include "application/information/Version.h"
#include "application/information/VersionCompilation.h"
#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/types/InfosGlobales.h"
#include "tests/support/TestSupport.h"

namespace {

using V = TypeVersion;
using Octets = std::vector<uint8_t>;

// Ver({0}) holds one number and V() holds none. The tests below treat them as different versions,
// V() being the smaller.
V Ver(std::initializer_list<uint32_t> n) { return V::Create(n); }

// Two upper-case digits per byte, with a space between bytes. The buffer of four holds the digits,
// the space and the terminator; the space after the last byte is removed, and an empty array gives
// an empty text.
std::string Hex(const Octets& b) {
  std::string s;
  char t[4];
  for (uint8_t o : b) {
    std::snprintf(t, sizeof t, "%02X ", o);
    s += t;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

// The first number that differs decides, so {10} is above {9, 99} whatever follows. When one
// version runs out first it is the smaller, so trailing zeros count: {2024, 0} and {2024, 0, 0}
// are not equal.
TEST(Version, OrderIsNumberByNumberAndAPrefixIsSmaller) {
  EXPECT_TRUE(Ver({2024, 0}) < Ver({2024, 0, 0}));
  EXPECT_TRUE(Ver({2024, 0, 0}) == Ver({2024, 0, 0}));
  EXPECT_TRUE(Ver({10}) > Ver({9, 99}));
  EXPECT_TRUE(V() == V());
  EXPECT_TRUE(V() < Ver({0}));
  EXPECT_TRUE(Ver({2024, 0}) != Ver({2024, 0, 0}));
  EXPECT_TRUE(Ver({2024, 1}) >= Ver({2024, 0, 9}));
  // Unsigned: a number above 2^31 is large, not negative.
  EXPECT_TRUE(Ver({0x80000000u}) > Ver({1}));
  // The results are checked as exactly -1, 0 and 1, not only by their sign.
  EXPECT_EQ(Ver({1, 2}).Comparer(Ver({1, 3})), -1);
  EXPECT_EQ(Ver({1, 3}).Comparer(Ver({1, 2})), 1);
  EXPECT_EQ(TComparerVersion::ComparerVersion(Ver({3}), Ver({3})), 0);
  V a = Ver({5}), b = Ver({4, 9});
  // The untyped form takes the addresses of the two versions; 5 against 4 decides before the 9 is
  // looked at.
  EXPECT_EQ(TComparerVersion::ComparerNonType(&a, &b), 1);
}

// Goes from the record's type information to its DefaultComparer attribute, then to a comparer
// that works on untyped pointers. It must give the same order as the operators, since code that
// compares fields by their type information gets its order this way.
TEST(Version, FieldComparersUseTheDeclaredComparer) {
  const TTypeInfo* type = TypeInfo<V>();
  ASSERT_EQ(type->Kind, tkRecord);
  ASSERT_NE(type->Attribut<DefaultComparer>(), nullptr);
  RefPtr<IComparateurNonType> comparateur = TInfosGlobalesComparateurs::GetInfo(type, static_cast<int32_t>(sizeof(V)));
  ASSERT_TRUE(comparateur);
  // Read as a signed number, 0xFFFFFFFF would be -1 and sort below 2024; the comparison of grande
  // with longue would then fail.
  V courte = Ver({2024, 0}), longue = Ver({2024, 0, 0}), grande = Ver({0xFFFFFFFFu});
  EXPECT_EQ(comparateur->Comparer(&courte, &longue), -1);
  EXPECT_EQ(comparateur->Comparer(&longue, &courte), 1);
  EXPECT_EQ(comparateur->Comparer(&grande, &longue), 1);
  EXPECT_EQ(comparateur->Comparer(&courte, &courte), 0);
}

TEST(Version, CutPadTextAndFourNumberHighVersions) {
  // The second argument is the count of numbers wanted: a longer version is cut, a shorter one is
  // filled with zeros, and a count of zero or less gives the empty version instead of an error.
  EXPECT_EQ(V::Create(Ver({1, 2, 3, 4}), 2), Ver({1, 2}));
  EXPECT_EQ(V::Create(Ver({1, 2}), 4).Numeros, (std::vector<uint32_t>{1, 2, 0, 0}));
  EXPECT_TRUE(V::Create(Ver({1, 2}), 0).EstVide());
  EXPECT_TRUE(V::Create(Ver({1, 2}), -3).EstVide());

  const V v = Ver({2024, 0, 5, 0});
  // The second argument is the index of the first number written, so 1 drops the 2024. An index
  // equal to the count, or beyond it, gives an empty text.
  EXPECT_EQ(v.EnChaine(u".", 0), u"2024.0.5.0");
  EXPECT_EQ(Ver({15, 0}).EnChaine(u"-", 0), u"15-0");
  EXPECT_EQ(v.EnChaine(u".", 1), u"0.5.0");
  EXPECT_EQ(v.EnChaine(u".", 4), u"");
  EXPECT_EQ(v.EnChaine(u".", 9), u"");
  EXPECT_EQ(Ver({4294967295u, 2147483648u}).EnChaine(), u"4294967295.2147483648");
  EXPECT_EQ(v.VersionMajeure(), 2024u);
  EXPECT_EQ(V().VersionMajeure(), 0u);

  // It takes four numbers and a fourth of at least 128. The 128 in {2024, 0, 128} is only the
  // third number, so that version does not qualify.
  EXPECT_TRUE(Ver({2024, 0, 5, 128}).EstVersionQuatreNumerosHaute());
  EXPECT_FALSE(Ver({2024, 0, 5, 127}).EstVersionQuatreNumerosHaute());
  EXPECT_FALSE(Ver({2024, 0, 128}).EstVersionQuatreNumerosHaute());

  // Value semantics: a copy changed does not change the original.
  V copie = v;
  // Numeros is written directly: if copies shared their storage, v would change here too.
  copie.Numeros[0] = 1;
  EXPECT_EQ(v.VersionMajeure(), 2024u);
}

// The short form is one byte per number. It serves only when every number fits in a byte and the
// first is not 255, because a leading FF marks the long form, where each number takes four bytes,
// highest first. So {255} becomes FF 00 00 00 FF, while {1, 255} stays short as 01 FF. In the long
// form 2024, which is 0x7E8, is written 00 00 07 E8.
TEST(Version, ByteFormShortAndLong) {
  struct Cas {
    V version;
    const char* octets;
  } cas[] = {
      {Ver({1, 2, 3, 4}), "01 02 03 04"},
      {Ver({255}), "FF 00 00 00 FF"},
      {Ver({1, 256}), "FF 00 00 00 01 00 00 01 00"},
      {Ver({1, 255}), "01 FF"},
      {Ver({254, 255, 0}), "FE FF 00"},
      {Ver({2024, 0, 5, 0}), "FF 00 00 07 E8 00 00 00 00 00 00 00 05 00 00 00 00"},
      {V(), ""},
  };
  for (const Cas& c : cas) {
    Octets b = static_cast<Octets>(c.version);
    EXPECT_EQ(Hex(b), c.octets) << ToUtf8(c.version.EnChaine());
    // Reading back needs no other information: the first byte alone tells which form was written.
    EXPECT_EQ(V::DepuisOctets(b), c.version) << c.octets;
  }
  // The long mark with no number after it is still well formed and reads as the empty version.
  EXPECT_TRUE(V::DepuisOctets(Octets{0xFF}).EstVide());
}

TEST(Version, MalformedLongByteFormIsRefused) {
  // After the mark the length must be a multiple of four; here 2, 5 and 6 bytes follow it.
  for (Octets mauvais : {Octets{0xFF, 0x00, 0x00}, Octets{0xFF, 1, 2, 3, 4, 5}, Octets{0xFF, 0, 0, 0, 1, 0, 0}})
    EXPECT_EQ(nvtest::MessageLeve([&] { V::DepuisOctets(mauvais); }), u"Numéros de version invalides.") << Hex(mauvais);
}

// ---- Binary form ----

Octets Ecrire(const V& v) {
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  v.Serialiser(static_cast<IBinaryFormatter*>(&f));
  return flux.Octets();
}

V Lire(const Octets& octets) {
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // The target starts with numbers of its own, so a read that left it alone, or added to it, would
  // show in the result, above all when an empty version is read.
  V v = Ver({9, 9});
  v.Deserialiser(static_cast<IBinaryFormatter*>(&f));
  return v;
}

TEST(Version, BinaryFormIsACountThenCardinals) {
  Octets b = Ecrire(Ver({2024, 0, 5, 0xFFFFFFFFu}));
  // The count and the numbers are four bytes each, lowest first: 2024 is E8 07 00 00. This is the
  // reverse of the byte order in the long byte form, so the two forms cannot be exchanged.
  EXPECT_EQ(Hex(b), "04 00 00 00 E8 07 00 00 00 00 00 00 05 00 00 00 FF FF FF FF");
  EXPECT_EQ(Lire(b), Ver({2024, 0, 5, 0xFFFFFFFFu}));
  EXPECT_EQ(Hex(Ecrire(V())), "00 00 00 00");
  EXPECT_TRUE(Lire(Ecrire(V())).EstVide());
}

TEST(Version, MalformedBinaryFormRaisesAndLeavesTheVersion) {
  // A negative count.
  EXPECT_EQ(nvtest::MessageLeve([] { Lire(Octets{0xFF, 0xFF, 0xFF, 0xFF}); }), u"Numéros de version invalides.");
  // A count far beyond the data: the formatter's read error, and nothing huge allocated.
  for (Octets mauvais : {Octets{0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}, Octets{2, 0, 0, 0, 1, 0, 0, 0}, Octets{4, 0}}) {
    TFluxMemoire flux(mauvais);
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    V v = Ver({7});
    EXPECT_THROW(v.Deserialiser(static_cast<IBinaryFormatter*>(&f)), Exception) << Hex(mauvais);
    // The old numbers survive a failed read, so the version must not be altered before all the new
    // ones have been read.
    EXPECT_EQ(v, Ver({7}));
  }
}

// ---- XML form ----

TEST(Version, XmlFormReplacesTheChildAndReadsBack) {
  // The document already has a TypeVersion child, so the first write has to replace it; two writes
  // in a row must still leave a single child and must not touch Nom.
  auto doc = TDocumentXml::Charger("<Produit><Nom>x</Nom><TypeVersion><Numero>1</Numero></TypeVersion></Produit>");
  TNoeudXml produit = doc->Racine();
  TNoeudXml element = Ver({2024, 0, 5, 0}).SerialiserDansXml(produit);
  EXPECT_EQ(TXmlDom::Nom(element), u"TypeVersion");
  EXPECT_EQ(TXmlDom::Enfants(produit, u"TypeVersion").size(), 1u);
  Ver({3, 1}).SerialiserDansXml(produit);
  EXPECT_EQ(TXmlDom::Enfants(produit, u"TypeVersion").size(), 1u);
  EXPECT_EQ(TXmlDom::Enfants(produit, u"Nom").size(), 1u);
  EXPECT_EQ(V::DeserialiserDepuisXml(produit), Ver({3, 1}));

  // The text written, read again by a fresh document.
  std::string texte = doc->EnTexteUtf8();
  EXPECT_NE(texte.find("<TypeVersion>\n    <Numero>3</Numero>\n    <Numero>1</Numero>\n  </TypeVersion>"),
            std::string::npos)
      << texte;
  auto relu = TDocumentXml::Charger(texte);
  EXPECT_EQ(V::DeserialiserDepuisXml(relu->Racine()), Ver({3, 1}));

  // No child: the empty version; an empty version writes an empty element.
  auto vide = TDocumentXml::NouveauAvecRacine(u"Racine");
  EXPECT_TRUE(V::DeserialiserDepuisXml(vide->Racine()).EstVide());
  V().SerialiserDansXml(vide->Racine());
  EXPECT_TRUE(V::DeserialiserDepuisXml(vide->Racine()).EstVide());
  EXPECT_EQ(TXmlDom::Enfants(vide->Racine(), u"TypeVersion").size(), 1u);
  // A null node reads as the empty version, but writing under a null node raises, since there is
  // nowhere to put the element.
  EXPECT_TRUE(V::DeserialiserDepuisXml(nullptr).EstVide());
  EXPECT_THROW(Ver({1}).SerialiserDansXml(nullptr), EArgumentException);
}

TEST(Version, XmlNumbersAreUnsigned32BitAndTheRestIsRefusedByItsText) {
  // Each case gives either the numbers expected or, in refuse, the quoted text of the error.
  // Leading spaces, a plus sign and the hexadecimal prefixes $ and 0x are accepted; a trailing
  // space is not. An empty Numero is skipped and does not count as zero, so the case with a 4
  // after it gives {4}.
  struct Cas {
    const char* xml;
    std::vector<uint32_t> numeros;
    const char16_t* refuse;  // the text the error names, when refused
  } cas[] = {
      {"<N>2147483647</N><N>0</N>", {2147483647u, 0}, nullptr},
      {"<N>2147483648</N><N>4294967295</N>", {2147483648u, 4294967295u}, nullptr},
      {"<N> 7</N><N>$10</N><N>0x20</N><N>+3</N><N>$FFFFFFFF</N>", {7, 16, 32, 3, 4294967295u}, nullptr},
      {"<N><![CDATA[12]]></N>", {12}, nullptr},
      {"<N/><N>4</N>", {4}, nullptr},  // an empty Numero has no text node
      // A negative number is not turned into the one with the same 32 bits.
      {"<N>1</N><N>-8</N>", {}, u"'-8'"},
      {"<N>-1</N>", {}, u"'-1'"},
      {"<N>-$8</N>", {}, u"'-$8'"},
      {"<N>4294967296</N>", {}, u"'4294967296'"},
      {"<N>$100000000</N>", {}, u"'$100000000'"},
      {"<N>99999999999999999999999</N>", {}, u"'99999999999999999999999'"},
      {"<N>douze</N>", {}, u"'douze'"},
      {"<N>1.5</N>", {}, u"'1.5'"},
      {"<N>12 </N>", {}, u"'12 '"},
      {"<N>-</N>", {}, u"'-'"},
      {"<N>+</N>", {}, u"'+'"},
  };
  for (const Cas& c : cas) {
    std::string xml = "<R><TypeVersion>" + std::string(c.xml) + "</TypeVersion></R>";
    // The table writes N for Numero to stay readable. Each loop ends because the text put in no
    // longer contains the text searched for.
    for (size_t p; (p = xml.find("<N>")) != std::string::npos;) xml.replace(p, 3, "<Numero>");
    for (size_t p; (p = xml.find("</N>")) != std::string::npos;) xml.replace(p, 4, "</Numero>");
    for (size_t p; (p = xml.find("<N/>")) != std::string::npos;) xml.replace(p, 4, "<Numero/>");
    auto doc = TDocumentXml::Charger(xml);
    if (!c.refuse) {
      EXPECT_EQ(V::DeserialiserDepuisXml(doc->Racine()).Numeros, c.numeros) << c.xml;
    } else {
      try {
        V::DeserialiserDepuisXml(doc->Racine());
        ADD_FAILURE() << "accepted: " << c.xml;
      } catch (const EConvertError& e) {
        // The message quotes the text as it stood in the element, with its sign, prefix and
        // trailing space.
        EXPECT_EQ(e.Message(), String(c.refuse) + u" n'est pas une valeur entière correcte") << c.xml;
      }
    }
  }
  // Every version the XML form writes reads back.
  auto doc = TDocumentXml::NouveauAvecRacine(u"R");
  Ver({3000000000u, 4294967295u, 0}).SerialiserDansXml(doc->Racine());
  EXPECT_EQ(V::DeserialiserDepuisXml(doc->Racine()), Ver({3000000000u, 4294967295u, 0}));
}

TEST(Version, MalformedXmlDocumentIsRefused) {
  // One text leaves both its elements open, the other has no root at all.
  EXPECT_THROW(TDocumentXml::Charger("<R><TypeVersion>"), EDocumentXmlMalForme);
  EXPECT_THROW(TDocumentXml::Charger(""), EDocumentXmlMalForme);
}

// ---- Version stamps of files ----

const V kVersionCompilee = Ver({NV_VERSION_MAJEURE, NV_VERSION_MINEURE, NV_VERSION_RELEASE, NV_VERSION_BUILD});

TEST(Version, TheExecutableCarriesTheBuildVersion) {
  EXPECT_EQ(VersionExecutable(), kVersionCompilee);
  EXPECT_EQ(VersionExecutable(), VersionExecutable());
  EXPECT_EQ(VersionFichier(NomFichierExecutable()), kVersionCompilee);
  // A null address and the address of one of the program's own functions both lead to the version
  // of the executable.
  EXPECT_EQ(VersionModule(nullptr), kVersionCompilee);
  EXPECT_EQ(VersionModule(reinterpret_cast<const void*>(&VersionExecutable)), kVersionCompilee);
  TypeInfosFixesFichier infos;
  ASSERT_TRUE(LireInfosFixesFichier(NomFichierExecutable(), infos));
  EXPECT_EQ(infos.dwSignature, 0xFEEF04BDu);
  // Each 32-bit word packs two numbers, the first in the high 16 bits and the second in the low
  // 16.
  EXPECT_EQ(infos.dwFileVersionMS, NV_VERSION_MAJEURE << 16 | NV_VERSION_MINEURE);
  EXPECT_EQ(infos.dwProductVersionLS, infos.dwFileVersionLS);
  EXPECT_EQ(PlateformeExecutable(), win64);
  EXPECT_EQ(PlateformePaquets(), win64);
}

std::string LireFichier(const std::filesystem::path& p) {
  // Stream buffer iterators copy every byte, white space included. A file that cannot be opened
  // gives an empty string.
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void EcrireFichier(const std::filesystem::path& p, const std::string& contenu) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << contenu;
}

// Writes damaged copies of the running program and checks that each is reported with its own code:
// 193 for what is not a whole executable, 1813 when the stamp cannot be found, 13 when it is found
// but its signature is wrong, 2 when there is no file.
TEST(Version, FilesWithoutSoundStampAreReportedNotCrashed) {
  const auto dossier = nvtest::FreshFolder("stamps");
  const std::string executable = LireFichier(ToUtf8(NomFichierExecutable()));
  // Makes sure the program was really read and that the cuts at 200 and 64 bytes below do shorten
  // it.
  ASSERT_GT(executable.size(), 1000u);

  std::string sansTampon = executable;  // the section renamed: no stamp any more
  // The terminator is part of the search, so a longer name with the same beginning is left alone.
  // Changing the fourth character also stops the loop from finding the same place again.
  for (size_t p; (p = sansTampon.find(std::string(kSectionVersionFichier) + '\0')) != std::string::npos;)
    sansTampon[p + 3] = 'X';
  std::string tamponCasse = executable;  // the signature of the stamp broken
  std::string debutTampon;               // signature, structure version, file version
  // The words are laid out lowest byte first, as in the file: 0xFEEF04BD gives BD 04 EF FE.
  // Searching for all sixteen bytes avoids hitting the signature alone where it is only a constant
  // in the program.
  for (uint32_t mot : {0xFEEF04BDu, 0x00010000u, NV_VERSION_MAJEURE << 16 | NV_VERSION_MINEURE,
                       NV_VERSION_RELEASE << 16 | NV_VERSION_BUILD})
    for (int k = 0; k < 4; ++k) debutTampon.push_back(static_cast<char>(mot >> (8 * k)));
  size_t casses = 0;
  for (size_t p; (p = tamponCasse.find(debutTampon)) != std::string::npos; ++casses) tamponCasse[p] = 0;
  // With no stamp found, the copy would be intact and its case below would test nothing.
  ASSERT_GE(casses, 1u);

  struct Cas {
    const char* nom;
    std::string contenu;
    const char16_t* code;
  } cas[] = {
      {"texte.exe", "Bonjour, je ne suis pas un programme.\n", u"(193)"},
      {"vide.exe", "", u"(193)"},
      {"tronque.exe", executable.substr(0, 200), u"(193)"},
      {"sans-tampon.exe", sansTampon, u"(1813)"},
      {"tampon-casse.exe", tamponCasse, u"(13)"},
      {"entete-seul.exe", executable.substr(0, 64), u"(193)"},
  };
  for (const Cas& c : cas) {
    const auto chemin = dossier / c.nom;
    EcrireFichier(chemin, c.contenu);
    const String fichier = FromUtf8(chemin.string());
    String message = nvtest::MessageLeve([&] { VersionFichier(fichier); });
    // Finding the text at position 0 means that the message starts with it: the fixed sentence,
    // the file name, then a line break.
    EXPECT_EQ(message.rfind(u"Impossible de lire les informations de version du fichier " + fichier + u"\r\n", 0), 0u)
        << ToUtf8(message);
    EXPECT_TRUE(message.ends_with(c.code)) << c.nom << ": " << ToUtf8(message);
  }
  String absent = FromUtf8((dossier / "absent.exe").string());
  EXPECT_TRUE(nvtest::MessageLeve([&] { VersionFichier(absent); }).ends_with(u"(2)"));
  // An empty name ends with the same code as a file that does not exist.
  EXPECT_TRUE(nvtest::MessageLeve([&] { VersionFichier(u""); }).ends_with(u"(2)"));
}

}  // namespace
