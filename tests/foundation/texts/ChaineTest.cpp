/*
 * Checks the text helpers by calling them on literal strings and comparing the exact result, with
 * no fixture or shared data. Some helpers return a new value, while the extracting, appending and
 * removing ones change the string passed to them, so their steps build on one another and the
 * order of lines matters. Escaped joining and splitting are also run as a pair, to show that one
 * undoes the other. One test switches the current locale and must put French back before it ends.
 */
#include <gtest/gtest.h>

#include "foundation/texts/Chaine.h"
#include "foundation/texts/UtilitairesChaine.h"
#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"
#include "tests/support/TestSupport.h"

using Liste = std::vector<String>;

TEST(Chaine, LastPositions) {
  // Positions count from 1, which leaves 0 free to mean "not found". In "abcabc" the last 'a' has
  // index 3 counted from zero, so the answer is 4.
  EXPECT_EQ(DernierePositionCaractere(u'a', u"abcabc"), 4);
  // The limit cuts the search to the first three characters, "abc", so the 'a' at position 4 is
  // out of reach.
  EXPECT_EQ(DernierePositionCaractere(u'a', u"abcabc", 3), 1);
  EXPECT_EQ(DernierePositionCaractere(u'a', u"abcabc", 6), 4);   // a limit at the length is the whole text
  // A negative limit gives the same answer as no limit.
  EXPECT_EQ(DernierePositionCaractere(u'a', u"abcabc", -2), 4);
  EXPECT_EQ(DernierePositionCaractere(u'z', u"abc"), 0);
  EXPECT_EQ(DernierePositionCaractere(u'z', u""), 0);

  EXPECT_EQ(DernierePositionChaine(u"ab", u"abcabc"), 4);
  EXPECT_EQ(DernierePositionChaine(u"ab", u"abcabc", 3), 1);
  EXPECT_EQ(DernierePositionChaine(u"bc", u"abcabc", 100), 5);  // a limit beyond the last start is ignored
  EXPECT_EQ(DernierePositionChaine(u"abcd", u"abc"), 0);
  // An empty text to look for counts as not found, unlike the empty byte pattern at the end of
  // these tests, which is found at index 0.
  EXPECT_EQ(DernierePositionChaine(u"", u"abc"), 0);
  // The comparison is exact: 'é' and 'e' are different characters here, with no accent folding.
  EXPECT_TRUE(CaractereDansChaine(u'é', u"été"));
  EXPECT_FALSE(CaractereDansChaine(u'e', u"été"));
}

TEST(Chaine, ExtractAppendAndRemove) {
  String t = u"clé=valeur=x";
  // The piece before the first '=' is returned, and both the piece and the separator leave t. The
  // second '=' stays, since one call consumes one separator.
  EXPECT_EQ(ExtraireJusquACaractere(t, u'='), u"clé");
  EXPECT_EQ(t, u"valeur=x");
  // Here the separator is the whole text "=x", not a set of characters. It ends the string, so
  // nothing is left in t.
  EXPECT_EQ(ExtraireJusquASeparateur(t, u"=x"), u"valeur");
  EXPECT_EQ(t, u"");
  t = u"sans";
  // Without a separator the whole text is returned and the variable is emptied, so a loop that
  // extracts until the text is empty comes to an end.
  EXPECT_EQ(ExtraireJusquACaractere(t, u';'), u"sans");
  EXPECT_EQ(t, u"");
  EXPECT_EQ(ExtraireJusquACaractere(t, u';'), u"");

  String l;
  AjouterAvecSeparateur(l, u"a", u", ");
  // The separator goes in because l already holds text, even though the added item is empty: "a"
  // becomes "a, ". The first call added none because l was empty.
  AjouterAvecSeparateur(l, u"", u", ");
  AjouterLigne(l, u"b");
  EXPECT_EQ(l, u"a, \r\nb");

  String s = u"a-b_c-d";
  // The second argument is a set of characters to drop one by one, not a text to find: neither
  // "-_" nor "_-" occurs in s.
  SupprimerCaracteres(s, u"-_");
  EXPECT_EQ(s, u"abcd");
}

TEST(Chaine, DecouperChaine) {
  struct Case { const char16_t* texte; const char16_t* sep; int max; bool trim; Liste attendu; };
  // A max of -1 sets no limit. Otherwise max caps the number of pieces and the last one keeps the
  // rest unsplit, so 2 turns "a,b,c" into "a" and "b,c", while 0 gives an empty list. An empty
  // text still gives one empty piece. Trimming works on each piece after the split: " b\t;\n"
  // loses its outer blanks but keeps the tab, which stands before the ';'.
  const Case cases[] = {
      {u"", u",", -1, false, {u""}},
      {u"a,", u",", -1, false, {u"a", u""}},
      {u"a,b,c", u",", 2, false, {u"a", u"b,c"}},
      {u"a,b,c", u",", 0, false, {}},
      {u"a,b,c", u",", 1, false, {u"a,b,c"}},
      {u" a ;; b\t;\n", u";;", -1, true, {u"a", u"b\t;"}},
      {u"a::b::", u"::", -1, false, {u"a", u"b", u""}},
      {u"abc", u"", -1, false, {u"abc"}},  // an empty separator never matches
  };
  for (const Case& c : cases) EXPECT_EQ(DecouperChaine(c.texte, c.sep, c.max, c.trim), c.attendu) << ToUtf8(c.texte);
}

TEST(Chaine, PrefixeCommun) {
  // The last argument asks for a case-sensitive comparison. When it is false the prefix is copied
  // from the first text, so its capitals survive.
  EXPECT_EQ(PrefixeCommun(u"/Home/Été/x", u"/home/été/y", false), u"/Home/Été/");
  // With case counted, 'H' and 'h' differ right after the slash, which leaves "/" as the prefix.
  EXPECT_EQ(PrefixeCommun(u"/Home/Été/x", u"/home/été/y", true), u"/");
  EXPECT_EQ(PrefixeCommun(u"abc", u"", true), u"");
}

TEST(Chaine, FoldingAccentsAndLigatures) {
  EXPECT_EQ(SupprimerAccents(u"Élève à Noël, garçon"), u"Eleve a Noel, garcon");
  EXPECT_EQ(SupprimerAccents(u""), u"");
  // Both spellings of é lose the accent: the letter followed by a combining mark, and the single
  // precomposed character.
  EXPECT_EQ(SupprimerAccents(u"e\u0301t\u00E9"), u"ete");
  EXPECT_EQ(SupprimerAccents(u"ø œ ß"), u"ø œ ß");  // no decomposition: kept
  EXPECT_EQ(DevelopperLigatures(u"Œuvre, cœur, ﬁn, Æsir, straße"), u"OEuvre, coeur, fin, AEsir, strasse");
  EXPECT_EQ(PlierChaine(u"e\u0301", MAP_PRECOMPOSED), u"é");
  EXPECT_EQ(PlierChaine(u"é", MAP_COMPOSITE), u"e\u0301");
  EXPECT_EQ(PlierChaine(u"", MAP_COMPOSITE), u"");
  EXPECT_EQ(ReplierITurc(u"\u0130stanbul ı i"), u"Istanbul i i");
}

TEST(Chaine, PlierChaineRefusedFlagsRaiseTheFoldStringError) {
  try {
    // Composing and decomposing contradict each other, so the two flags together are refused.
    PlierChaine(u"abc", MAP_COMPOSITE | MAP_PRECOMPOSED);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The text after the colon is left unchecked. 0x3EC is 1004, the system's code for
    // invalid flags.
    EXPECT_EQ(e.Message().rfind(u"Erreur interne (FoldString, 0x000003EC) : ", 0), 0u) << ToUtf8(e.Message());
  }
}

TEST(Chaine, NormaliserPourRecherche) {
  const TCompareOptions deux{coIgnoreCase, coIgnoreNonSpace};
  // Options are stored one bit each; these two take bits 2 and 4, hence the values 4 and 16.
  EXPECT_EQ(deux.Bits, 4 + 16);
  EXPECT_EQ(NormaliserPourRecherche(u"\u0130stanbul", deux, true), u"istanbul");
  EXPECT_EQ(NormaliserPourRecherche(u"Réponse SECRÈTE", deux, true), u"reponse secrete");
  // Each option acts alone: ignoring case keeps the accent, and ignoring accents, on the next
  // line, keeps the capital.
  EXPECT_EQ(NormaliserPourRecherche(u"Réponse", TCompareOptions{coIgnoreCase}, false), u"réponse");
  EXPECT_EQ(NormaliserPourRecherche(u"Réponse", TCompareOptions{coIgnoreNonSpace}, false), u"Reponse");
  // Without options nothing changes, not even the Turkish i.
  EXPECT_EQ(NormaliserPourRecherche(u"\u0131Ré", TCompareOptions{}, true), u"\u0131Ré");
  // The case mapping is the invariant one, whatever the user's locale.
  SetCurrentLocale(u"tr-TR");
  // Turkish rules would lower 'I' to the dotless ı and give "ıstanbul", so a plain i shows that
  // the current locale was not used.
  EXPECT_EQ(NormaliserPourRecherche(u"ISTANBUL", deux, false), u"istanbul");
  // Puts French back so that later tests do not inherit the Turkish locale.
  SetCurrentLocale(u"fr-FR");
}

TEST(Chaine, ListsWithEscapes) {
  // Each item is closed by a separator, the last one too. An empty list can thus be told from a
  // list holding one empty item: "" against ",".
  EXPECT_EQ(JoindreAvecEchappement({u"a,b", u"c"}, u',', u'\\'), u"a\\,b,c,");
  EXPECT_EQ(JoindreAvecEchappement({}, u',', u'\\'), u"");
  EXPECT_EQ(DecouperAvecEchappement(u"", u';', u'\\'), Liste{});
  EXPECT_EQ(DecouperAvecEchappement(u"a\\;b;", u';', u'\\'), Liste{u"a;b"});
  EXPECT_EQ(DecouperAvecEchappement(u";;", u';', u'\\'), (Liste{u"", u""}));

  // These are the awkward items: an empty one, one holding the escape character, one made of
  // separators, and one ending with the escape. If the final backslash of the last item were
  // written as is, it would escape the closing separator and the item would never end.
  const Liste items{u"", u"x\\y", u";;", u"fin\\"};
  EXPECT_EQ(DecouperAvecEchappement(JoindreAvecEchappement(items, u';', u'\\'), u';', u'\\'), items);

  // Two ways to be cut short: the last item lacks its closing separator, or an escape has nothing
  // after it. Complete items before the cut do not save the call, as "a;b" shows.
  for (const char16_t* tronque : {u"a", u"a\\", u"a;b", u"a;\\"}) {
    try {
      DecouperAvecEchappement(tronque, u';', u'\\');
      ADD_FAILURE() << ToUtf8(tronque);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Chaîne de caractères tronquée");
    }
  }
}

TEST(UtilitairesChaine, LineBreaks) {
  // A CR followed by LF is one break, while LF followed by CR is two, so the final "\n\r" becomes
  // two CRLF pairs.
  EXPECT_EQ(NormaliserFinsDeLigne(u"a\rb\nc\r\nd\n\r"), u"a\r\nb\r\nc\r\nd\r\n\r\n");
  EXPECT_EQ(NormaliserFinsDeLigne(u"a\r\nb\r", tlbsLF), u"a\nb\n");
  EXPECT_EQ(NormaliserFinsDeLigne(u""), u"");
}

TEST(UtilitairesChaine, ReplierTexte) {
  struct Case { const char16_t* texte; int largeur; const char16_t* coupure; const char16_t* attendu; };
  // The width counts characters, with the space that ends a line included: "le chat " is exactly
  // 8. In the fifth row "un " is cut after its space, "deux" ends at the existing break and "trois
  // " fills 6. "quatre" then fills the width with no space inside, so the cut falls before the
  // space and " cinq" starts with it.
  const Case cases[] = {
      {u"court", 10, u"|", u"court"},
      {u"a|b", 3, u"|", u"a|b"},                                     // short enough: kept even with a break
      {u"abcdefghij", 4, u"|", u"abcd|efgh|ij"},                    // a long word is cut at the width
      {u"le chat dort ici", 8, u"|", u"le chat |dort ici"},         // the space stays at the line's end
      {u"un deux|trois quatre cinq", 6, u"|", u"un |deux|trois |quatre| cinq"},  // a cut at the width leaves the space
      {u"abc", 0, u"|", u"a|b|c"},                                  // a width below 1 counts as 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplierTexte(c.texte, c.largeur, StringView(c.coupure)), c.attendu) << ToUtf8(c.texte);
  EXPECT_EQ(ReplierTexte(u"aa bb", 3), u"aa \r\nbb");
  EXPECT_EQ(ReplierTexte(u"aa bb", 3, tlbsLF), u"aa \nbb");
  // A long text wraps without deep recursion.
  String long_(200000, u'x');
  // A width of 1 puts each character on its own line with a one-character break between
  // neighbours: 200000 + 199999 = 399999.
  EXPECT_EQ(ReplierTexte(long_, 1, tlbsLF).size(), 2 * long_.size() - 1);
}

TEST(UtilitairesChaine, LabelsAndBytePatterns) {
  EXPECT_EQ(LibelleAvecDeuxPoints(u"Nom"), u"Nom :");
  const uint8_t tampon[] = {1, 2, 3, 2, 3, 4};
  const uint8_t motif[] = {2, 3, 4};
  // Byte positions count from 0 and -1 means not found. At index 1 the bytes 2, 3 match but the
  // next is 2 instead of 4, so the search must go on to find the full pattern at 3.
  EXPECT_EQ(ChercherMotifOctets(motif, 3, tampon, 6), 3);
  // The length argument decides how much of the pattern counts: with two bytes the match at index
  // 1 is enough.
  EXPECT_EQ(ChercherMotifOctets(motif, 2, tampon, 6), 1);
  EXPECT_EQ(ChercherMotifOctets(motif, 0, tampon, 6), 0);
  // An empty pattern is found at the start, even in an empty buffer.
  EXPECT_EQ(ChercherMotifOctets(motif, 0, tampon, 0), 0);
  // A pattern longer than the buffer gives -1; the length passed here is 2 although the array
  // holds more.
  EXPECT_EQ(ChercherMotifOctets(motif, 3, tampon, 2), -1);
  const uint8_t absent[] = {9};
  EXPECT_EQ(ChercherMotifOctets(absent, 1, tampon, 6), -1);
}
