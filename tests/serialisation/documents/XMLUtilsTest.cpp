/*
 * Drives the XML helpers from tree to bytes and back. Documents are built or parsed, saved to
 * files and streams, indented, read through typed accessors with defaults, changed in place and
 * searched by XPath. Expected results are spelled out as exact text or bytes, so escaping, line
 * breaks and the byte order mark are part of what is fixed. Errors are matched by exception class
 * and message. The atomic-save test changes a limit of the whole process, so its lowering, saving
 * and restoring steps must keep their order.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/texts/Flux.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/serialisation/OutilsSerialisation.h"
#include "tests/support/TestSupport.h"

using nvtest::AttendreErreur;

namespace {

// Binary mode keeps the CR LF pairs and the mark as they are on disk. A file that cannot be opened
// reads as an empty string, so a missing file shows up as a difference in the comparison.
std::string LireFichier(const std::filesystem::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

String Chemin(const std::filesystem::path& p) { return FromUtf8(p.string()); }

// ---------------------------------------------------------------------------
// Documents, text and files

TEST(XMLUtils, SavedDocumentIsUtf8WithMarkDeclarationAndOneTabPerLevel) {
  auto dossier = nvtest::FreshFolder("xml-sauver");
  TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(u"Root");
  TDomNoeud a = TXMLUtils::AjouterNoeudFils(doc.Racine(), u"A");
  // The text is handed over unescaped; turning & into &amp; and < into &lt; is left to the saving
  // step, and loading has to undo it.
  TXMLUtils::AjouterNoeudTexte(a, u"B", u"é & <x>");
  TXMLUtils::AjouterNoeudFils(a, u"C");
  TXMLUtils::SauverDocument(doc, Chemin(dossier / "doc.xml"));

  // An element holding only text stays on one line, an element with no children closes itself, and
  // no line break follows the root's end tag.
  EXPECT_EQ(LireFichier(dossier / "doc.xml"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<Root>\r\n"
            "\t<A>\r\n"
            "\t\t<B>\xC3\xA9 &amp; &lt;x&gt;</B>\r\n"
            "\t\t<C/>\r\n"
            "\t</A>\r\n"
            "</Root>");
  // And it loads back to the same tree.
  TDomDocument relu = TDomDocument::DepuisFichier(Chemin(dossier / "doc.xml"));
  // The default "?" differs from the expected text, so a path that found nothing could not pass
  // for a match.
  EXPECT_EQ(TXMLUtils::ValeurTexte(relu, u"/Root/A/B", u"?"), u"é & <x>");
  // One child means the line breaks and tabs written around A did not come back as text nodes.
  EXPECT_EQ(relu.Racine().Enfants().size(), 1u);
}

TEST(XMLUtils, SavingReplacesTheFileWholeOrNotAtAll) {
  auto dossier = nvtest::FreshFolder("xml-atomique");
  const auto fichier = dossier / "reglages.xcfg";
  TDomDocument petit = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TXMLUtils::SauverDocument(petit, Chemin(fichier));
  // These bytes are the reference for the failed save further down, so they are taken before the
  // larger document is tried.
  const std::string ancien = LireFichier(fichier);

  TDomDocument grand = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  // Each element takes at least 21 bytes with its tab and line break, so 200 of them exceed 4000
  // bytes and are sure to cross the 512-byte limit.
  for (int i = 0; i < 200; ++i) TXMLUtils::AjouterNoeudInt(grand.Racine(), u"Valeur", i);

  // The write is cut short by the file-size limit: the old file must survive
  // intact, and nothing half-written may be left beside it.
  struct rlimit avant;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write call fail with an error that the save can report.
  auto ancienSignal = signal(SIGXFSZ, SIG_IGN);
  // Starting from a copy keeps the hard limit, so only the soft one drops and it can be raised
  // again without privileges.
  struct rlimit limite = avant;
  limite.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
  // The outcome is only noted here and checked after the restore, because the limit applies to
  // whatever file the process writes in the meantime.
  bool echec = false;
  try {
    TXMLUtils::SauverDocument(grand, Chemin(fichier));
  } catch (const EFCreateError&) {
    echec = true;
  }
  setrlimit(RLIMIT_FSIZE, &avant);
  signal(SIGXFSZ, ancienSignal);
  EXPECT_TRUE(echec);
  EXPECT_EQ(LireFichier(fichier), ancien);
  // A single entry in the folder is the target itself, so no temporary file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), 1);

  // Without the limit the new content replaces the old one.
  TXMLUtils::SauverDocument(grand, Chemin(fichier));
  EXPECT_EQ(TDomDocument::DepuisFichier(Chemin(fichier)).SelectionnerNoeuds(u"/ROOT/Valeur").size(), 200u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), 1);

  // A folder that does not exist: a clear error, nothing created.
  try {
    TXMLUtils::SauverDocument(petit, Chemin(dossier / "absent" / "x.xml"));
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EFCreateError& e) {
    // rfind with position 0 equal to 0 is a prefix test: the start of the message is fixed and
    // whatever follows it is free.
    EXPECT_EQ(e.Message().rfind(u"Impossible de créer le fichier \"" + Chemin(dossier / "absent" / "x.xml") + u"\".", 0),
              0u);
  }
  // The save must not create the parent folder on its way to failing.
  EXPECT_FALSE(std::filesystem::exists(dossier / "absent"));
}

TEST(XMLUtils, DocumentTextAlwaysDeclaresUtf8) {
  // Rows pair a text with its expected form. With no declaration, one is added with a line break;
  // a utf-16 encoding is replaced; utf-8 in single quotes and lower case stays untouched; a
  // declaration without an encoding gets one just before its end.
  struct Cas {
    const char16_t* avant;
    const char16_t* apres;
  } cas[] = {
      {u"<a/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>"},
      {u"<?xml version=\"1.0\" encoding=\"utf-16\"?><a/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {u"<?xml version='1.0' encoding='utf-8'?><a/>", u"<?xml version='1.0' encoding='utf-8'?><a/>"},
      {u"<?xml version=\"1.0\"?><a/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {u"<?xml standalone=\"yes\"?><a/>", u"<?xml standalone=\"yes\" encoding=\"UTF-8\"?><a/>"},
  };
  for (const Cas& c : cas) {
    // DeclarationXmlUtf8 changes its argument in place, so each row works on its own String.
    String texte = c.avant;
    DeclarationXmlUtf8(texte);
    EXPECT_EQ(texte, c.apres);
  }

  // The utf-16 of the source must not survive. With false, a line break follows both the
  // declaration and the root, while the tree itself stays on one line.
  TDomDocument doc = TDomDocument::DepuisXml(u"<?xml version=\"1.0\" encoding=\"utf-16\"?><r><e>1</e></r>");
  EXPECT_EQ(TXMLUtils::DocumentEnChaine(doc, false),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r><e>1</e></r>\r\n");
  TDomDocument sans = TXMLUtils::NouveauDocument();
  TXMLUtils::AjouterNoeudFils(sans, u"r");  // the document node itself as parent
  // With true, the text stops right after the root, without the final line break.
  EXPECT_EQ(TXMLUtils::DocumentEnChaine(sans, true), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r/>");

  TFluxMemoire flux;
  // The stream form has no byte order mark, unlike the file form, and its bytes match the string
  // obtained with the same flag.
  TXMLUtils::SauverDocument(doc, flux, false);
  std::string octets(reinterpret_cast<const char*>(flux.Memory()), static_cast<size_t>(flux.Size()));
  EXPECT_EQ(octets, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r><e>1</e></r>\r\n");
}

TEST(XMLUtils, IndenterPutsTagsOnTheirLinesAndChecksTheirBalance) {
  // Only tags that hold other tags are broken over lines: b keeps its text beside it. Text is
  // trimmed at both ends, an empty pair is not shortened, and CDATA stays within its text, its
  // "<b>" not counted as a tag.
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a><b>x</b><c/></a>"), u"<a>\r\n\t<b>x</b>\r\n\t<c/>\r\n</a>");
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a>  texte \r\n </a>"), u"<a>texte</a>");
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a></a>"), u"<a></a>");
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a><!-- n > 1 --><b/></a>"), u"<a>\r\n\t<!-- n > 1 -->\r\n\t<b/>\r\n</a>");
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a> x <![CDATA[<b>]]> y </a>"), u"<a>x <![CDATA[<b>]]> y</a>");
  // A comment whose text starts with "-" ends at its own "-->", not inside its "<!--->".
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a><!--->x</b>--><!----></a>"), u"<a>\r\n\t<!--->x</b>-->\r\n\t<!---->\r\n</a>");
  // What comments and instructions hold is theirs, "<!--" and ">" included.
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a><?pi x>y <!--?><!-- a -> b --></a>"),
            u"<a>\r\n\t<?pi x>y <!--?>\r\n\t<!-- a -> b -->\r\n</a>");
  // Line breaks already present are replaced rather than doubled, and the one after the root is
  // dropped.
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<?xml version=\"1.0\"?>\r\n<a>\r\n<b/></a>\r\n"),
            u"<?xml version=\"1.0\"?>\r\n<a>\r\n\t<b/>\r\n</a>");

  // Once <a></a> has balanced, </b> has nothing left to close. An unfinished CDATA section is
  // reported as an unclosed tag, whereas an unfinished comment has its own message.
  AttendreErreur<Exception>([] { TXMLUtils::FormaterXML(u"<a></a></b>"); }, u"Trop de balises fermantes");
  AttendreErreur<Exception>([] { TXMLUtils::FormaterXML(u"<a><b"); }, u"Balise non fermée");
  AttendreErreur<Exception>([] { TXMLUtils::FormaterXML(u"<a><![CDATA[x</a>"); }, u"Balise non fermée");
  AttendreErreur<Exception>([] { TXMLUtils::FormaterXML(u"<a><!-- x </a>"); }, u"Commentaire non fermé");
}

// ---------------------------------------------------------------------------
// Reading and changing values

TEST(XMLUtils, ValuesReadWithTheirDefaults) {
  TDomDocument doc = TDomDocument::DepuisXml(
      u"<r a=\"12\" b=\"TRUE\" c=\"yes\">"
      u"<t>TRUE</t><y>yes</y><u>1</u><m1>-1</m1><h>0x10</h><d>$FF</d><big>4294967295</big><over>4294967296</over>"
      u"<i64>-9223372036854775808</i64><vide/><mix><![CDATA[cd]]>texte</mix></r>");
  TDomNoeud r = doc.Racine();
  // A default-made node refers to nothing; the readers must accept it as a parent and answer with
  // the default or an empty string.
  TDomNoeud nul;

  // "TRUE" and "1" count as true whatever the default. Other text such as "yes" is false even when
  // the default is true; the default serves only for a missing or empty element.
  EXPECT_TRUE(TXMLUtils::ValeurBool(r, u"t", false));
  EXPECT_FALSE(TXMLUtils::ValeurBool(r, u"y", true));
  EXPECT_TRUE(TXMLUtils::ValeurBool(r, u"u", false));
  EXPECT_TRUE(TXMLUtils::ValeurBool(r, u"absent", true));
  EXPECT_TRUE(TXMLUtils::ValeurBool(r, u"vide", true));
  EXPECT_FALSE(TXMLUtils::ValeurBool(nul, u"t", false));
  EXPECT_TRUE(TXMLUtils::ValeurAttributBool(r, u"b", false));
  EXPECT_FALSE(TXMLUtils::ValeurAttributBool(r, u"c", true));

  // 4294967295 is the largest 32-bit unsigned value. One more, or a negative number, gives the
  // default instead of wrapping round.
  EXPECT_EQ(TXMLUtils::ValeurCardinal(r, u"m1", 7u), 7u);
  EXPECT_EQ(TXMLUtils::ValeurCardinal(r, u"big", 7u), 4294967295u);
  EXPECT_EQ(TXMLUtils::ValeurCardinal(r, u"over", 7u), 7u);
  // Both hexadecimal spellings are read: 0x10 is 16 and $FF is 255. A number too wide for 32 bits
  // and a word both give the default.
  EXPECT_EQ(TXMLUtils::ValeurInt(r, u"h", 0), 16);
  EXPECT_EQ(TXMLUtils::ValeurInt(r, u"d", 0), 255);
  EXPECT_EQ(TXMLUtils::ValeurInt(r, u"over", 3), 3);
  EXPECT_EQ(TXMLUtils::ValeurInt(r, u"y", 3), 3);
  EXPECT_EQ(TXMLUtils::ValeurInt64(r, u"i64", 0), INT64_MIN);
  // These two take the node itself rather than a parent and a path.
  EXPECT_EQ(TXMLUtils::ValeurTexteInt(r.SelectionnerNoeud(u"m1"), 0), -1);
  EXPECT_EQ(TXMLUtils::ValeurTexteCardinal(r.SelectionnerNoeud(u"m1"), 5u), 5u);
  EXPECT_EQ(TXMLUtils::ValeurAttributInt(r, u"a", 0), 12);
  EXPECT_EQ(TXMLUtils::ValeurAttributInt(r, u"zz", 9), 9);

  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"mix", u"?"), u"texte");  // CDATA skipped
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"vide", u"?"), u"?");
  // The second argument is an XPath expression, so it may lead to an attribute or a text node as
  // well as to an element.
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"@a", u"?"), u"12");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"t/text()", u"?"), u"TRUE");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(r, u"a"), u"12");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(nul, u"a"), u"");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(r, u"absent"), u"");
}

// Stricter than ValeurBool: case matters, and any other text raises an error instead of falling
// back.
TEST(XMLUtils, XsdBooleanAcceptsOnlyItsFourForms) {
  EXPECT_TRUE(XsdBooleen(u"true"));
  EXPECT_TRUE(XsdBooleen(u"1"));
  EXPECT_FALSE(XsdBooleen(u"false"));
  EXPECT_FALSE(XsdBooleen(u"0"));
  AttendreErreur<EConvertError>([] { XsdBooleen(u"True"); },
                                u"True n'est pas une valeur correcte pour un type xsd:boolean.");
}

TEST(XMLUtils, ChangingTextsAttributesAndChildren) {
  TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(u"r");
  TDomNoeud r = doc.Racine();
  TDomNoeud e = TXMLUtils::AjouterNoeudTexte(r, u"e", u"abc");
  TDomNoeud vide = TXMLUtils::AjouterNoeudTexte(r, u"v", u"");
  // An empty text creates the element without a text child, which is why it can be written as a
  // closed tag.
  EXPECT_FALSE(vide.PremierEnfant());

  // The old text is replaced, not added to, so one child remains; assigning an empty text then
  // removes that child too.
  TXMLUtils::AffecterTexte(e, u"def");
  EXPECT_EQ(e.Enfants().size(), 1u);
  EXPECT_EQ(e.Texte(), u"def");
  TXMLUtils::AffecterTexte(e, u"");
  EXPECT_FALSE(e.PremierEnfant());
  TXMLUtils::AffecterTexte(vide, u"");
  EXPECT_FALSE(vide.PremierEnfant());
  TXMLUtils::AffecterBool(vide, true);
  EXPECT_EQ(vide.Texte(), u"true");

  TXMLUtils::AffecterAttribut(r, u"x", u"1");
  // The namespace leaves no trace in the result: the attribute comes out as a plain y in the XML
  // below.
  TXMLUtils::AffecterAttributNS(r, u"urn:ignore", u"y", u"2");
  EXPECT_EQ(r.Attribut(u"x"), u"1");
  // Assigning an empty value removes the attribute instead of leaving x="".
  TXMLUtils::AffecterAttribut(r, u"x", u"");
  EXPECT_FALSE(r.AAttribut(u"x"));
  EXPECT_EQ(r.Attribut(u"y"), u"2");

  // 4000000000 is above the signed 32-bit maximum, so it would come out negative if it passed
  // through an Integer.
  TXMLUtils::AjouterNoeudCard(r, u"c", 4000000000u);
  TXMLUtils::AjouterNoeudInt(r, u"i", -5);
  TXMLUtils::AjouterNoeudInt64(r, u"l", -5000000000);
  TXMLUtils::AjouterNoeudBool(r, u"b", false);
  TXMLUtils::SupprimerNoeud(vide);
  // Shows the changes together: x is gone, e lost its text, v was removed, and the new elements
  // follow in the order they were added.
  EXPECT_EQ(r.Xml(), u"<r y=\"2\"><e/><c>4000000000</c><i>-5</i><l>-5000000000</l><b>false</b></r>");
  TXMLUtils::SupprimerNoeud(TDomNoeud());  // nothing to do

  AttendreErreur<EDomXml>([&] { TXMLUtils::AffecterTexte(TDomNoeud(), u"x"); }, u"Opération XML sur un noeud absent");
  AttendreErreur<EDomXml>([&] { TXMLUtils::AjouterNoeudFils(r, u"a b"); }, u"Nom XML incorrect : \"a b\"");
}

// ---------------------------------------------------------------------------
// XPath

TEST(XMLUtils, XPathSelectsInDocumentOrderWithDeclaredNamespaces) {
  TDomDocument doc = TDomDocument::DepuisXml(
      u"<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\" entityID=\"e1\">"
      u"<md:SPSSODescriptor><md:KeyDescriptor use=\"signing\"/><md:KeyDescriptor use=\"encryption\"/>"
      u"</md:SPSSODescriptor></md:EntityDescriptor>");
  // Prefixes of the document mean nothing to XPath until they are declared.
  AttendreErreur<EDomXml>([&] { SelectionnerNoeuds(doc, u"//md:KeyDescriptor"); },
                          u"Expression XPath incorrecte \"//md:KeyDescriptor\" : Undefined namespace prefix");
  // Declarations may use either kind of quote and several spaces between them. The prefix m
  // differs from the document's md on purpose: only the address behind a prefix has to match.
  TExtensionsMsxml::SetSelectionNamespaces(doc, u"xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata'  xmlns:x=\"urn:x\"");
  auto cles = SelectionnerNoeuds(doc, u"//m:KeyDescriptor");
  // Must stop the test on a wrong count, since the next lines index the list.
  ASSERT_EQ(cles.size(), 2u);
  EXPECT_EQ(cles[0].Attribut(u"use"), u"signing");
  EXPECT_EQ(cles[1].Attribut(u"use"), u"encryption");
  // The path starts from the root element; XPath counts from 1, so [2] is the second descriptor,
  // and the node found is the attribute itself.
  EXPECT_EQ(SelectionnerNoeud(doc.Racine(), u"m:SPSSODescriptor/m:KeyDescriptor[2]/@use").Valeur(), u"encryption");
  EXPECT_TRUE(NoeudExiste(doc, u"/m:EntityDescriptor[@entityID='e1']"));
  EXPECT_FALSE(NoeudExiste(doc, u"/m:EntityDescriptor[@entityID='e2']"));
  EXPECT_FALSE(NoeudExiste(TDomNoeud(), u"/x"));

  // The expression is valid, but it yields a number, which cannot be returned as a list of nodes.
  AttendreErreur<EDomXml>([&] { SelectionnerNoeuds(doc, u"count(//m:KeyDescriptor)"); },
                          u"L'expression XPath \"count(//m:KeyDescriptor)\" ne désigne pas des noeuds");
  AttendreErreur<EDomXml>([&] { TExtensionsMsxml::SetSelectionNamespaces(doc, u"xmlns:p=uri"); },
                          u"Déclarations d'espaces de noms incorrectes : \"xmlns:p=uri\"");
}

}  // namespace
