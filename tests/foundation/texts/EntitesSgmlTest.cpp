/*
 * Checks the tables that link characters with their SGML, XML and HTML references, and the
 * functions that decode and encode text with them. Lookups go by name or by character and give a
 * counted entity object, which stays valid after its table is gone. Decoding takes a table as an
 * argument, often the shared HTML one, which is built on demand and can be finalised and built
 * again. Wrong input raises an exception whose message is compared in full.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "foundation/texts/Encodages.h"
#include "foundation/texts/EntitesSgml.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {
}  // namespace

TEST(EntitesSgml, TablesHoldTheirReferences) {
  TEntitesSgml sgml;
  TEntitesXml xml;
  TEntitesHtml html;
  EXPECT_EQ(sgml.NombreEntitesNommees(), 4u);
  EXPECT_EQ(xml.NombreEntitesNommees(), 5u);
  EXPECT_EQ(html.NombreEntitesNommees(), 252u);
  RefPtr<IEntiteSgml> e;
  EXPECT_TRUE(xml.TryChercherEntiteParNom(u"apos", e));
  // "apos" belongs to the XML table but not to the HTML one, so the larger table does not contain
  // the smaller.
  EXPECT_FALSE(html.TryChercherEntiteParNom(u"apos", e));
  EXPECT_FALSE(html.TryChercherEntiteParNom(u"EACUTE", e));  // names are case-sensitive
  EXPECT_EQ(html.ChercherEntiteParNom(u"Eacute")->GetCaractere(), 201u);

  // Every code point of the table is distinct and comes back by name.
  std::set<uint32_t> vus;
  for (uint32_t c = 0; c < 0x10000; ++c) {
    RefPtr<IEntiteSgml> x = html.ChercherEntiteParCaractere(c);
    // A character without a name still gets an entity, whose named form is then the numeric one.
    // Equal forms therefore mark the characters to skip.
    if (x->GetEntite() == x->GetEntiteNumerique()) continue;
    EXPECT_TRUE(vus.insert(c).second);
    // Strips the '&' in front and the ';' at the end: "&eacute;" has 8 characters, and the 6 from
    // index 1 are "eacute".
    String nom = x->GetEntite().substr(1, x->GetEntite().size() - 2);
    EXPECT_EQ(html.ChercherEntiteParNom(nom)->GetCaractere(), c);
  }
  // Reaching the full count shows that no two names share a character and that none lies at
  // 0x10000 or above, where the loop does not go.
  EXPECT_EQ(vus.size(), 252u);
}

TEST(EntitesSgml, LookupByCharacter) {
  TEntitesHtml& html = EntitesHtmlParDefaut();
  struct Case { uint32_t c; const char16_t* chaine; const char16_t* entite; const char16_t* numerique; };
  // 128512 has no name, so both forms are numeric, and its text is a pair of UTF-16 units that
  // stands for a single character.
  const Case cases[] = {
      {233, u"é", u"&eacute;", u"&#233;"},
      {8364, u"€", u"&euro;", u"&#8364;"},
      {128512, u"😀", u"&#128512;", u"&#128512;"},
      {38, u"&", u"&amp;", u"&#38;"},
      {977, u"ϑ", u"&thetasym;", u"&#977;"},
  };
  for (const Case& k : cases) {
    RefPtr<IEntiteSgml> e = html.ChercherEntiteParCaractere(k.c);
    EXPECT_EQ(e->GetCaractere(), k.c);
    EXPECT_EQ(e->GetChaine(), k.chaine);
    EXPECT_EQ(e->GetEntite(), k.entite);
    EXPECT_EQ(e->GetEntiteNumerique(), k.numerique);
  }
}

TEST(EntitesSgml, NumericReferencesByName) {
  TEntitesSgml t;
  struct Case { const char16_t* nom; bool connu; uint32_t c; };
  // Hexadecimal needs a mark, which may be x, X, $ or 0x; without one, "#1F600" is refused. A
  // space and a plus sign may come before the number, but nothing may follow it. Also refused are
  // 4294967296, which is 2^32 and overflows 32 bits, 0x110000, just past the last code point
  // 0x10FFFF, and 0xD800, which is half of a surrogate pair.
  const Case cases[] = {
      {u"#233", true, 233},  {u"#x41", true, 65},   {u"#X41", true, 65},  {u"#$41", true, 65},
      {u"#0x41", true, 65},  {u"# +65", true, 65},  {u"#1F600", false, 0}, {u"#x1F600", true, 0x1F600},
      {u"#", false, 0},      {u"#x", false, 0},     {u"#-5", false, 0},   {u"#4294967296", false, 0},
      {u"#65 ", false, 0},   {u"#x110000", false, 0}, {u"#xD800", false, 0},
  };
  for (const Case& k : cases) {
    RefPtr<IEntiteSgml> e;
    // Must be an ASSERT: if a known name were not found, e would hold no entity to read below.
    ASSERT_EQ(t.TryChercherEntiteParNom(k.nom, e), k.connu) << ToUtf8(k.nom);
    if (k.connu) {
      EXPECT_EQ(e->GetCaractere(), k.c);
    }
  }
  // The Try form answers false for an unknown name, while this one throws. "nbsp" is not among the
  // four names of the basic table.
  EXPECT_EQ(nvtest::MessageLeve([&] { t.ChercherEntiteParNom(u"nbsp"); }), u"L'entité 'nbsp' est inconnue");
}

TEST(EntitesSgml, EntitiesOutliveTheirTable) {
  RefPtr<IEntiteSgml> e;
  {
    TEntitesHtml t;
    // The table is destroyed at the end of this block, and the entity must live on through the
    // reference held by e.
    e = t.ChercherEntiteParNom(u"hearts");
  }
  EXPECT_EQ(e->GetChaine(), u"♥");
}

TEST(EntitesSgml, DecoderEntites) {
  TEntitesHtml& html = EntitesHtmlParDefaut();
  struct Case { const char16_t* texte; bool nonAscii; const char16_t* attendu; };
  // Decoding is a single pass: "&amp;lt;" gives "&lt;", which is not decoded again. With nonAscii
  // set, only references to characters beyond ASCII are replaced and the others stay exactly as
  // written, so "&#38;" is kept. A ';' without an '&' before it is plain text.
  const Case cases[] = {
      {u"&amp;lt;", false, u"&lt;"},
      {u"&#233;t&eacute;", false, u"été"},
      {u"&#x41;", false, u"A"},
      {u"&lt;&eacute;", true, u"&lt;é"},
      {u"&amp;lt; &eacute;&#38;&#xE9;", true, u"&amp;lt; é&#38;é"},
      {u"&#38;lt; &amp;amp; &#x26;", false, u"&lt; &amp; &"},
      {u"a &lt;b&gt; &lt;", false, u"a <b> <"},
      {u"sans entité; ici", false, u"sans entité; ici"},
      {u"", false, u""},
  };
  for (const Case& k : cases) EXPECT_EQ(DecoderEntites(k.texte, html, k.nonAscii), k.attendu) << ToUtf8(k.texte);

  // An '&' must be closed by a ';' somewhere after it, so a bare one in ordinary text raises an
  // error.
  EXPECT_EQ(nvtest::MessageLeve([&] { DecoderEntites(u"a & b", html); }),
            u"Une entité n'est pas terminée dans la chaîne \"a & b\".");
  // Everything between '&' and the next ';' is taken as the name, the space included.
  EXPECT_EQ(nvtest::MessageLeve([&] { DecoderEntites(u"a & b;", html); }), u"L'entité ' b' est inconnue");
  EXPECT_EQ(nvtest::MessageLeve([&] { DecoderEntites(u"&;", html); }), u"L'entité '' est inconnue");
  // Nine hexadecimal digits make 36 bits, more than 32, and the reference is reported as unknown
  // instead of wrapping round to another character.
  EXPECT_EQ(nvtest::MessageLeve([&] { DecoderEntites(u"&#xFFFFFFFFF;", html); }), u"L'entité '#xFFFFFFFFF' est inconnue");
}

TEST(EntitesSgml, EncoderEntitesNonRepresentables) {
  TEntitesHtml& html = EntitesHtmlParDefaut();
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"café €", TEncoding::ANSI(), html), u"café €");
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"café €", TEncoding::ASCII(), html), u"caf&eacute; &euro;");
  // The emoji takes two UTF-16 units but becomes one reference. 'ā' has no name in the HTML table,
  // so its number is used.
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"é😀é ā", TEncoding::ASCII(), html),
            u"&eacute;&#128512;&eacute; &#257;");
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"😀", TEncoding::UTF8(), html), u"😀");
  // Decoding gives the text back.
  String texte = u"Œuvre « à » 2€ ±";
  EXPECT_EQ(DecoderEntites(EncoderEntitesNonRepresentables(texte, TEncoding::ASCII(), html), html), texte);
}

TEST(EntitesSgml, XmlEscaping) {
  EXPECT_EQ(EchapperXml(u"a<b> & \"c\"", false), u"a&lt;b&gt; &amp; \"c\"");
  EXPECT_EQ(EchapperXml(u"a<b> & \"c\"", true), u"a&lt;b&gt; &amp; &quot;c&quot;");
  // The '&' of an existing reference is escaped as well, so escaping a text twice changes it
  // twice.
  EXPECT_EQ(EchapperXml(u"&lt;", false), u"&amp;lt;");
  // A single pass again: "&amp;lt;" must stop at "&lt;". The flag decides whether "&quot;" is
  // decoded, as it decides for quotes when escaping.
  EXPECT_EQ(DesechapperXml(u"&amp;lt; &quot;", true), u"&lt; \"");
  EXPECT_EQ(DesechapperXml(u"&amp;lt; &quot;", false), u"&lt; &quot;");
  for (const char16_t* s : {u"<a href=\"x\">&amp;</a>", u"", u"&&;;"})
    EXPECT_EQ(DesechapperXml(EchapperXml(s, true), true), s);
  // The tag goes in front of a CRLF pair, which is kept; a lone LF gets none.
  EXPECT_EQ(FinsDeLigneEnHtml(u"a\r\nb\nc"), u"a<br>\r\nb\nc");
  // The escaping must come before the line breaks, or the '<' of the added tags would be escaped
  // too.
  EXPECT_EQ(TexteEnHtml(u"a<b\r\nc"), u"a&lt;b<br>\r\nc");
}

TEST(EntitesSgml, SharedTableIsFinalisedEarlyAndUsableFromThreads) {
  TEntitesHtml* premiere = &EntitesHtmlParDefaut();
  EXPECT_EQ(&EntitesHtmlParDefaut(), premiere);
  std::vector<std::thread> threads;
  // Each thread has its own element and the vector is not resized while they run, so the counters
  // need no lock.
  std::vector<int> justes(6, 0);
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&justes, i] {
      for (int n = 0; n < 300; ++n)
        justes[i] += DecoderEntites(u"&eacute;t&eacute; &euro;", EntitesHtmlParDefaut()) == u"été €";
    });
  // The counters may be read only after every thread has been joined.
  for (auto& t : threads) t.join();
  for (int j : justes) EXPECT_EQ(j, 300);

  RefPtr<IEntiteSgml> gardee = EntitesHtmlParDefaut().ChercherEntiteParNom(u"euro");
  // The shared table has registered itself for early finalisation, so at least one object is
  // counted.
  EXPECT_GE(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), 1u);
  // Destroys the shared table, so a reference or pointer to it taken earlier, such as premiere,
  // must not be used past this point. The threads have already ended.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(gardee->GetChaine(), u"€");  // a held entity outlives the table
  // A later call builds a new table.
  EXPECT_EQ(EntitesHtmlParDefaut().ChercherEntiteParNom(u"euro")->GetCaractere(), 8364u);
}
