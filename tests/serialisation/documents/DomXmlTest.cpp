/*
 * Exercises an XML document class through its public calls, comparing handles and serialised text
 * with exact expected values. Each test builds a tree by loading a string or bytes, or by creating
 * nodes on a document and then placing them, and reads it back through node handles or Xml().
 * Creating a node doesn't put it in the tree; a separate insertion does. Failures surface in two
 * ways: the Charger calls return false and leave a reason in ErreurAnalyse(), while DepuisXml and
 * refused tree changes throw EDomXml.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/texts/Encodages.h"
#include "serialisation/documents/DomXml.h"
#include "tests/serialisation/OutilsSerialisation.h"
#include "tests/support/TestSupport.h"

using nvtest::AttendreErreur;

namespace {

// ---------------------------------------------------------------------------
// Loading

TEST(DomXml, LoadingDropsBlankTextsKeepsTheDeclarationAndRefusesDtds) {
  TDomDocument doc;
  // Between the tags of r lie three runs of line breaks and tabs. Kept, they would make five
  // children with a and b; dropped, they leave the two counted below. The spaces inside a survive
  // because that text isn't blank.
  ASSERT_TRUE(doc.ChargerXml(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<r>\r\n\t<a> x </a>\r\n\t<b xml:space=\"preserve\">  </b>\r\n</r>"));
  TDomNoeud premier = doc.Noeud().PremierEnfant();
  // The declaration is exposed as an instruction node placed before the root, so the document's
  // first child isn't its root element.
  EXPECT_EQ(premier.Type(), ndInstruction);
  EXPECT_EQ(premier.Nom(), u"xml");
  EXPECT_EQ(premier.Valeur(), u"version=\"1.0\" encoding=\"utf-16\"");
  TDomNoeud r = doc.Racine();
  ASSERT_EQ(r.Enfants().size(), 2u);
  EXPECT_EQ(r.PremierEnfant().Texte(), u" x ");
  EXPECT_EQ(r.DernierEnfant().Texte(), u"  ");  // xml:space="preserve" keeps it

  TDomDocument brut;
  // The option is set before loading because it governs what the parse keeps: "\n ", the element a
  // and "\n" make three children.
  brut.SetPreserverEspaces(true);
  ASSERT_TRUE(brut.ChargerXml(u"<r>\n <a/>\n</r>"));
  EXPECT_EQ(brut.Racine().Enfants().size(), 3u);

  // No document type declaration, hence no entity expansion nor outside file.
  auto dossier = nvtest::FreshFolder("dom-dtd");
  // The file really exists, so an expanded entity would have text to bring in and the refusal
  // can't be put down to a missing file.
  std::ofstream(dossier / "secret.txt") << "secret";
  const String xxe = u"<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + FromUtf8((dossier / "secret.txt").string()) +
                     u"\">]><r>&x;</r>";
  // Ten references to a ten-character entity: expanded, r would hold 100 characters.
  const String rires = u"<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>";
  for (const String& texte : {xxe, rires}) {
    TDomDocument d;
    EXPECT_FALSE(d.ChargerXml(texte));
    EXPECT_EQ(d.ErreurAnalyse(), u"Les déclarations de type de document (DTD) ne sont pas acceptées");
    EXPECT_FALSE(d.Racine());
    EXPECT_EQ(d.Xml(), u"");
  }
}

TEST(DomXml, LoadFailuresGiveTheirReasonAndLeaveAnEmptyDocument) {
  // Starting from a loaded document shows that a failed load also discards the earlier tree, since
  // Racine() is empty afterwards.
  TDomDocument doc = TDomDocument::DepuisXml(u"<r/>");
  EXPECT_FALSE(doc.ChargerXml(u"<r>\n<a></b></r>"));
  // rfind with position 0 is a starts-with test. The line is 2 because of the break after <r>; the
  // column and the parser's own wording are left open.
  EXPECT_EQ(doc.ErreurAnalyse().rfind(u"Document XML mal formé (ligne 2, colonne ", 0), 0u) << ToUtf8(doc.ErreurAnalyse());
  EXPECT_FALSE(doc.Racine());
  EXPECT_FALSE(doc.ChargerXml(u""));
  EXPECT_EQ(doc.ErreurAnalyse(), u"Le document XML est vide");
  EXPECT_FALSE(doc.ChargerFichier(u"/nonexistent/dossier/f.xml"));
  EXPECT_FALSE(doc.ErreurAnalyse().empty());
  // Blank text isn't treated like empty text: it reaches the parser, which stops after the three
  // spaces, at column 4 counted from 1.
  AttendreErreur<EDomXml>([] { TDomDocument::DepuisXml(u"   "); },
                          u"Document XML mal formé (ligne 1, colonne 4) : Start tag expected, '<' not found");
  // A failed load keeps the document usable.
  doc.AjouterEnfant(doc.CreerElement(u"neuf"));
  // Xml() of a document ends with a line break, whereas Xml() of a single node, as used in later
  // tests, has none.
  EXPECT_EQ(doc.Xml(), u"<neuf/>\r\n");
}

TEST(DomXml, BytesInAnyMarkedEncodingLoad) {
  const String texte = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"é\">€</r>";
  TBytes utf16 = TEncoding::Unicode()->GetPreamble();
  TBytes corps = TEncoding::Unicode()->GetBytes(texte);
  // The byte order mark must come first, as it is what tells the loader how to read the bytes that
  // follow.
  utf16.insert(utf16.end(), corps.begin(), corps.end());
  TDomDocument doc;
  ASSERT_TRUE(doc.ChargerOctets(utf16.data(), utf16.size())) << ToUtf8(doc.ErreurAnalyse());
  EXPECT_EQ(doc.Racine().Attribut(u"a"), u"é");
  EXPECT_EQ(doc.Racine().Texte(), u"€");
  EXPECT_EQ(doc.Noeud().PremierEnfant().Valeur(), u"version=\"1.0\" encoding=\"UTF-16\"");

  // The lone byte E9 is é in ISO-8859-1 but isn't valid UTF-8, so the text can only come out right
  // if the declared encoding is honoured.
  const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>";
  ASSERT_TRUE(doc.ChargerOctets(latin.data(), latin.size())) << ToUtf8(doc.ErreurAnalyse());
  EXPECT_EQ(doc.Racine().Texte(), u"é");
}

// ---------------------------------------------------------------------------
// Handles and tree rules

// A name compared without being built, against prefixes, longer and shorter
// names and non-ASCII ones (whose UTF-8 bytes must match no ASCII unit).
TEST(DomXml, NamesCompareAsTheBuiltNameAndTheFirstChildOfANameIsFound) {
  TDomDocument doc;
  // Children by index: 0 comment, 1 text, 2 a, 3 p:a, 4 été, 5 the second a, 6 ab. The table below
  // relies on this order.
  ASSERT_TRUE(doc.ChargerXml(u"<r xmlns:p=\"urn:x\"><!--c-->texte<a/><p:a/><été/><a id=\"2\"/><ab/></r>"));
  const TDomNoeud r = doc.Racine();
  const std::vector<TDomNoeud> e = r.Enfants();
  ASSERT_EQ(e.size(), 7u);
  struct Cas {
    TDomNoeud noeud;
    const char16_t* nom;
    bool attendu;
  } cas[] = {
      {e[0], u"#comment", true}, {e[0], u"c", false},      {e[1], u"#text", true},   {e[2], u"a", true},
      {e[2], u"", false},        {e[2], u"ab", false},     {e[2], u"A", false},      {e[3], u"p:a", true},
      {e[3], u"a", false},       {e[3], u"p:", false},     {e[3], u"p:ab", false},   {e[3], u"p", false},
      {e[4], u"été", true}, {e[4], u"ete", false}, {e[4], u"t", false},  {e[6], u"a", false},
      {e[6], u"ab", true},       {e[5].NoeudAttribut(u"id"), u"id", true}, {r, u"r", true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.noeud.Nom()) + " / " + ToUtf8(c.nom));
    EXPECT_EQ(c.noeud.NomEst(c.nom), c.attendu);
    // Ties the comparison to the name as Nom() builds it, so the two can't drift apart even if the
    // table's expected value were mistaken.
    EXPECT_EQ(c.noeud.NomEst(c.nom), c.noeud.Nom() == c.nom);
  }
  EXPECT_EQ(r.EnfantNomme(u"a"), e[2]);  // the first of two
  EXPECT_EQ(r.EnfantNomme(u"p:a"), e[3]);
  EXPECT_EQ(r.EnfantNomme(u"été"), e[4]);
  EXPECT_FALSE(r.EnfantNomme(u"absent"));
  EXPECT_FALSE(r.EnfantNomme(u"#comment"));  // elements only
  EXPECT_FALSE(e[2].EnfantNomme(u"a"));
}

TEST(DomXml, HandlesLiveAsLongAsTheirDocument) {
  TDomDocument doc = TDomDocument::DepuisXml(u"<r><a x=\"1\"><b/></a><c/></r>");
  TDomNoeud a = doc.SelectionnerNoeud(u"/r/a");
  // Taken before the attribute is removed: the handle must go on reading "1" once a no longer
  // carries x.
  TDomNoeud x = a.NoeudAttribut(u"x");
  TDomNoeud sansParent = doc.CreerElement(u"jamais");  // never placed: freed with the document
  doc.Racine().RetirerEnfant(a);
  a.SupprimerAttribut(u"x");
  EXPECT_EQ(doc.Xml(), u"<r><c/></r>\r\n");
  // Taken out, still usable, and can go back elsewhere.
  EXPECT_EQ(a.Xml(), u"<a><b/></a>");
  EXPECT_EQ(x.Valeur(), u"1");
  EXPECT_FALSE(a.Parent());
  doc.SelectionnerNoeud(u"/r/c").AjouterEnfant(a);
  EXPECT_EQ(doc.Xml(), u"<r><c><a><b/></a></c></r>\r\n");
  EXPECT_EQ(sansParent.Nom(), u"jamais");

  // Moving the document moves the ownership, not the nodes.
  TDomDocument autre = std::move(doc);
  // The handle a was obtained through the old object, yet its parent and root are still reachable,
  // now under the new owner.
  EXPECT_EQ(a.Parent().Nom(), u"c");
  EXPECT_EQ(autre.Racine(), a.Racine());
}

TEST(DomXml, TreeChangesThatWouldBreakTheTreeAreRefused) {
  TDomDocument doc = TDomDocument::DepuisXml(u"<r><a><b/></a></r>");
  TDomNoeud r = doc.Racine();
  TDomNoeud a = r.PremierEnfant();
  TDomNoeud b = a.PremierEnfant();
  AttendreErreur<EDomXml>([&] { doc.AjouterEnfant(doc.CreerElement(u"deux")); },
                          u"Un document XML n'a qu'un élément racine");
  AttendreErreur<EDomXml>([&] { b.AjouterEnfant(a); }, u"Un noeud XML ne peut pas être placé sous lui-même");
  AttendreErreur<EDomXml>([&] { a.AjouterEnfant(a); }, u"Un noeud XML ne peut pas être placé sous lui-même");
  AttendreErreur<EDomXml>([&] { doc.AjouterEnfant(doc.CreerTexte(u"t")); },
                          u"Un noeud de type document ne peut pas recevoir un noeud de type texte");
  // Asking for an attribute that doesn't exist gives an empty handle without an error; the
  // exception comes only when that handle is used as a node.
  AttendreErreur<EDomXml>([&] { a.AjouterEnfant(r.NoeudAttribut(u"zz")); }, u"Opération XML sur un noeud absent");
  // b is a grandchild of r, and removal accepts direct children only.
  AttendreErreur<EDomXml>([&] { r.RetirerEnfant(b); }, u"Le noeud XML de référence n'est pas un enfant de ce noeud");
  // The literal is split because a hexadecimal escape takes every hex digit after it: written
  // together, \x01b would be the single character U+001B.
  AttendreErreur<EDomXml>([&] { a.SetAttribut(u"v", u"a\x01" u"b"); },
                          u"Caractère non autorisé dans un document XML (U+0001)");
  AttendreErreur<EDomXml>([&] { doc.CreerCommentaire(u"a--b"); },
                          u"Opération impossible sur un noeud XML de type commentaire");
  AttendreErreur<EDomXml>([&] { doc.CreerElement(u"1a"); }, u"Nom XML incorrect : \"1a\"");
  // None of the refused calls left a trace, and the nodes created for them, never placed, don't
  // show in the output.
  EXPECT_EQ(doc.Xml(), u"<r><a><b/></a></r>\r\n");

  // Replacing the root, inserting before a sibling, a node of another document.
  TDomDocument source = TDomDocument::DepuisXml(u"<s><t>1</t></s>");
  // A node of another document is copied rather than moved: the handle returned differs from the
  // source node, whose document stays unchanged. Handle equality therefore means the same node,
  // not equal content.
  TDomNoeud copie = a.InsererAvant(source.Racine().PremierEnfant(), b);
  EXPECT_NE(copie, source.Racine().PremierEnfant());
  EXPECT_EQ(source.Xml(), u"<s><t>1</t></s>\r\n");
  // SetRacine replaces the root where AjouterEnfant refused a second one. The old root leaves the
  // tree but r still reads it, with the copied t in front of b.
  doc.SetRacine(doc.CreerElement(u"nouvelle"));
  EXPECT_EQ(doc.Xml(), u"<nouvelle/>\r\n");
  EXPECT_EQ(r.Xml(), u"<r><a><t>1</t><b/></a></r>");
}

// ---------------------------------------------------------------------------
// Text of nodes

TEST(DomXml, TextRoundTripsThroughSerialisationAndLoading) {
  TDomDocument doc;
  TDomNoeud r = doc.AjouterEnfant(doc.CreerElement(u"r"));
  const String valeur = u"a\tb\nc\r\"d\" & <e> 'f'";
  r.SetAttribut(u"v", valeur);
  r.AjouterEnfant(doc.CreerTexte(u"x < y & z > w\r\nfin\r"));
  r.AjouterEnfant(doc.CreerCData(u"1 ]]> 2"));
  r.AjouterEnfant(doc.CreerCommentaire(u" note "));
  r.AjouterEnfant(doc.CreerInstruction(u"pi", u"data"));
  // Tab, line feed and carriage return become character references in the attribute because a
  // parser would otherwise turn them into spaces. In text only the carriage return needs this,
  // since a raw CR LF is read back as LF. The CDATA section is cut between "]]" and ">" as that
  // sequence would end it.
  EXPECT_EQ(r.Xml(),
            u"<r v=\"a&#9;b&#10;c&#13;&quot;d&quot; &amp; &lt;e&gt; 'f'\">x &lt; y &amp; z &gt; w&#13;\nfin&#13;"
            u"<![CDATA[1 ]]]]><![CDATA[> 2]]><!-- note --><?pi data?></r>");

  TDomDocument relu = TDomDocument::DepuisXml(doc.Xml());
  EXPECT_EQ(relu.Racine().Attribut(u"v"), valeur);
  // Texte() joins the text and the CDATA content and skips the comment and the instruction.
  EXPECT_EQ(relu.Racine().Texte(), u"x < y & z > w\r\nfin\r1 ]]> 2");
  ASSERT_EQ(relu.Racine().Enfants().size(), 4u);  // the split section reads back as one
  EXPECT_EQ(relu.Racine().Enfants()[1].Valeur(), u"1 ]]> 2");
}

TEST(DomXml, NamespacesAreDeclaredWhereNeededAndSurviveAReload) {
  TDomDocument doc;
  TDomNoeud racine = doc.AjouterEnfant(doc.CreerElementNS(u"urn:a", u"p:racine"));
  // Same namespace and prefix as the parent, so no second declaration is written; q on the next
  // attribute is new and gets declared on this element.
  TDomNoeud meme = racine.AjouterEnfant(doc.CreerElementNS(u"urn:a", u"p:fils"));
  racine.AjouterEnfant(doc.CreerElementNS(u"urn:b", u"fils"));
  meme.SetAttributNS(u"urn:c", u"q:att", u"1");
  meme.SetAttribut(u"p:local", u"2");  // the prefix is bound here: in urn:a
  EXPECT_EQ(doc.Xml(),
            u"<p:racine xmlns:p=\"urn:a\"><p:fils xmlns:q=\"urn:c\" q:att=\"1\" p:local=\"2\"/>"
            u"<fils xmlns=\"urn:b\"/></p:racine>\r\n");
  EXPECT_EQ(meme.EspaceDeNoms(), u"urn:a");
  EXPECT_EQ(meme.NomLocal(), u"fils");
  EXPECT_EQ(meme.Prefixe(), u"p");

  // An element without namespace under a default namespace says so.
  TDomDocument defaut = TDomDocument::DepuisXml(u"<r xmlns=\"urn:d\"/>");
  defaut.Racine().AjouterEnfant(defaut.CreerElement(u"nu"));
  EXPECT_EQ(defaut.Xml(), u"<r xmlns=\"urn:d\"><nu xmlns=\"\"/></r>\r\n");

  TDomDocument echappe = TDomDocument::DepuisXml(u"<r xmlns=\"urn:a&amp;b\"/>");
  EXPECT_EQ(echappe.Racine().EspaceDeNoms(), u"urn:a&b");
  EXPECT_EQ(echappe.Xml(), u"<r xmlns=\"urn:a&amp;b\"/>\r\n");

  TDomDocument relu = TDomDocument::DepuisXml(doc.Xml());
  // Selection prefixes are independent of the document's own: a stands for what the document
  // writes as p, and b reaches the unprefixed fils through its default namespace.
  relu.SetEspacesSelection(u"xmlns:a='urn:a' xmlns:b='urn:b' xmlns:c='urn:c'");
  // The a:local condition confirms after a reload that p:local, set without giving a namespace,
  // did land in urn:a.
  EXPECT_TRUE(relu.SelectionnerNoeud(u"/a:racine/a:fils[@c:att='1'][@a:local='2']"));
  EXPECT_TRUE(relu.SelectionnerNoeud(u"/a:racine/b:fils"));
  EXPECT_EQ(relu.EspacesSelection(), u"xmlns:a='urn:a' xmlns:b='urn:b' xmlns:c='urn:c'");

  // A default namespace declared on a plain element stands for it.
  TDomDocument plain;
  TDomNoeud racine2 = plain.AjouterEnfant(plain.CreerElement(u"r"));
  racine2.SetAttribut(u"xmlns", u"urn:r");
  EXPECT_EQ(plain.Xml(), u"<r xmlns=\"urn:r\"/>\r\n");
  EXPECT_EQ(TDomDocument::DepuisXml(plain.Xml()).Racine().EspaceDeNoms(), u"urn:r");
  // A prefix that was never declared stays as it was written.
  TDomDocument libre = TDomDocument::DepuisXml(u"<p:r xmlns=\"urn:d\"><p:e/></p:r>");
  EXPECT_EQ(libre.Xml(), u"<p:r xmlns=\"urn:d\"><p:e/></p:r>\r\n");

  // Namespace declarations set as attributes.
  TDomDocument decl;
  TDomNoeud e = decl.AjouterEnfant(decl.CreerElement(u"e"));
  e.SetAttribut(u"xmlns:md", u"urn:md");
  // A declaration is read and removed by its full name like an ordinary attribute, even with no
  // element or attribute using the prefix.
  EXPECT_TRUE(e.AAttribut(u"xmlns:md"));
  EXPECT_EQ(e.Attribut(u"xmlns:md"), u"urn:md");
  EXPECT_EQ(e.Xml(), u"<e xmlns:md=\"urn:md\"/>");
  e.SupprimerAttribut(u"xmlns:md");
  EXPECT_EQ(e.Xml(), u"<e/>");
}

}  // namespace
