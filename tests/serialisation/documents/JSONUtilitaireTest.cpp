/*
 * Exercises the JSON helper by parsing or building small trees and comparing their compact text,
 * so that one string comparison covers member order, number spelling and escapes together. The
 * later tests read single members back by dotted path, first as plain numbers and texts, then as
 * described objects that carry a kind in "_T" and a value in "V". Output variables are often given
 * a nonzero value or leftover text beforehand, which makes the reset done by a failed read
 * visible. A tree belongs to the smart pointer that holds it, and the raw pointers handed out by
 * the reads are only views into it.
 */
#include <gtest/gtest.h>

#include <string>

#include "serialisation/documents/JSONUtilitaire.h"
#include "tests/support/TestSupport.h"

namespace {

using J = TJSONUtilitaire;

// A refused text is reported but does not stop the test, so the caller may go on with a null
// pointer.
std::unique_ptr<TJSONValue> Objet(StringView texte) {
  auto o = J::Parse(texte);
  EXPECT_TRUE(o) << ToUtf8(texte);
  return o;
}

TEST(JSONUtilitaire, ParseAcceptsOnlyObjectsAndPrintsThemCompactly) {
  // Numbers keep their spelling (2.50 does not become 2.5), and the repeated name "a" keeps both
  // members in their order instead of one replacing the other.
  auto o = Objet(u" { \"b\" : [1, 2.50, -3e2, true, null], \"a\" : \"é\\n\\u0001\\\"\", \"a\": {} } ");
  EXPECT_EQ(J::ToStr(o.get()), u"{\"b\":[1,2.50,-3e2,true,null],\"a\":\"é\\n\\u0001\\\"\",\"a\":{}}");
  // The root must be an object, closed, with nothing after it and quoted names; the last case is a
  // high surrogate without its low half, which is no character.
  for (const char16_t* pas : {u"", u"[1]", u"\"x\"", u"12", u"{\"a\":1", u"{\"a\":1} x", u"{a:1}", u"{\"a\":\"\\ud800\"}"}) {
    EXPECT_FALSE(J::Parse(pas)) << ToUtf8(pas);
  }
  EXPECT_EQ(J::ToStr(nullptr), u"");
  // Nesting beyond what any message of the program holds is refused, not followed.
  std::u16string profond = u"{\"a\":" + std::u16string(600, u'[') + std::u16string(600, u']') + u"}";
  EXPECT_FALSE(J::Parse(profond));
  // With the outer object this makes 501 levels, accepted, against 601 refused above. The exact
  // limit lies somewhere between and is not fixed by this test.
  std::u16string raisonnable = u"{\"a\":" + std::u16string(500, u'[') + std::u16string(500, u']') + u"}";
  EXPECT_TRUE(J::Parse(raisonnable));
}

TEST(JSONUtilitaire, AddPairCreatesThePathAndReplacesWhatIsInTheWay) {
  auto o = TJSONValue::Objet();
  // The spaces around the path are dropped, the missing objects "a" and "b" are created, and the
  // answer is the direct parent of the new member ("a.b"), not the root.
  TJSONValue* parent = J::AddPair(o.get(), u" a.b.c ", TJSONValue::Nombre(1));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(J::ToStr(o.get()), u"{\"a\":{\"b\":{\"c\":1}}}");
  TJSONValue* ab;
  ASSERT_TRUE(J::GetObjet(o.get(), u"a.b", ab));
  EXPECT_EQ(parent, ab);

  // Storing on an existing name replaces the value in place, while "x" is a new member and goes
  // after "b".
  J::AddPair(o.get(), u"a.b.c", TJSONValue::Texte(u"deux"));
  J::AddPair(o.get(), u"a.x", TJSONValue::Booleen(false));
  EXPECT_EQ(J::ToStr(o.get()), u"{\"a\":{\"b\":{\"c\":\"deux\"},\"x\":false}}");
  // A number in the way becomes an object.
  J::AddPair(o.get(), u"a.x.y", TJSONValue::Null());
  EXPECT_EQ(J::ToStr(o.get()), u"{\"a\":{\"b\":{\"c\":\"deux\"},\"x\":{\"y\":null}}}");

  // Refused: the value stays with the caller.
  auto valeur = TJSONValue::Nombre(5);
  // std::move by itself moves nothing: the pointer is emptied only if AddPair takes the value. A
  // refusal must therefore be decided before that, so that the same value can serve again in the
  // next call.
  EXPECT_EQ(J::AddPair(o.get(), u"  ", std::move(valeur)), nullptr);
  EXPECT_TRUE(valeur);
  EXPECT_EQ(J::AddPair(nullptr, u"a", std::move(valeur)), nullptr);
  EXPECT_TRUE(valeur);
  EXPECT_EQ(J::AddPair(o.get(), u"a", nullptr), nullptr);

  // A null array is answered with the parent object, whereas AddPair just above answers null for a
  // null value.
  EXPECT_EQ(J::AjouterTableau(o.get(), u"t", nullptr), o.get());
  auto tableau = TJSONValue::Tableau();
  tableau->AjouterElement(TJSONValue::Texte(u"x"));
  J::AjouterTableau(o.get(), u"t", std::move(tableau));
  // CR LF and a lone CR each become a single LF, so "l1\r\nl2\rl3" is held as three lines
  // separated by LF.
  J::SetString(o.get(), u"s", u"l1\r\nl2\rl3");
  J::SetCardinal(o.get(), u"n", 4294967295u);
  EXPECT_EQ(J::ToStr(o.get()),
            u"{\"a\":{\"b\":{\"c\":\"deux\"},\"x\":{\"y\":null}},\"t\":[\"x\"],\"s\":\"l1\\nl2\\nl3\","
            u"\"n\":4294967295}");
}

TEST(JSONUtilitaire, TypedReadsAnswerFalseAndZeroForAnythingElse) {
  auto o = Objet(
      u"{\"m1\":-1,\"grand\":4294967296,\"max\":4294967295,\"i\":-2147483648,\"trop\":2147483648,\"reel\":5.0,"
      u"\"exp\":1e3,\"s\":\"5\",\"cinq\":5,\"o\":{\"s\":\"l1\\r\\nl2\\nl3\"}}");
  // The 9 shows that a failed read really writes 0 and does not merely leave the variable alone.
  uint32_t c = 9;
  EXPECT_FALSE(J::GetCardinal(o.get(), u"m1", c));
  EXPECT_EQ(c, 0u);
  c = 9;
  EXPECT_FALSE(J::GetCardinal(o.get(), u"grand", c));  // never cut to its low 32 bits
  EXPECT_EQ(c, 0u);
  EXPECT_TRUE(J::GetCardinal(o.get(), u"max", c));
  EXPECT_EQ(c, 4294967295u);
  int32_t i = 9;
  EXPECT_TRUE(J::GetInteger(o.get(), u"i", i));
  EXPECT_EQ(i, INT32_MIN);
  // "reel" (5.0) and "exp" (1e3) are whole numbers in value, yet they are refused because of how
  // they are written; "trop" is one above the largest int32_t.
  for (const char16_t* nom : {u"trop", u"reel", u"exp", u"s", u"absent", u"o"}) {
    i = 9;
    EXPECT_FALSE(J::GetInteger(o.get(), nom, i)) << ToUtf8(nom);
    EXPECT_EQ(i, 0);
  }
  EXPECT_FALSE(J::GetInteger(nullptr, u"i", i));

  String s = u"x";
  EXPECT_FALSE(J::GetStringNative(o.get(), u"cinq", s));
  EXPECT_EQ(s, u"");
  EXPECT_TRUE(J::GetStringNative(o.get(), u"s", s));
  EXPECT_EQ(s, u"5");
  // The native read gives the text as it is held, mixed line breaks included; GetString below
  // gives CR LF for every break.
  EXPECT_TRUE(J::GetStringNative(o.get(), u"o.s", s));
  EXPECT_EQ(s, u"l1\r\nl2\nl3");
  EXPECT_TRUE(J::GetString(o.get(), u"o.s", s, 0));
  EXPECT_EQ(s, u"l1\r\nl2\r\nl3");
  EXPECT_TRUE(J::GetString(o.get(), u"o.s", s, 4));  // cut after the LF step: "l1\nl"
  EXPECT_EQ(s, u"l1\r\nl");
  EXPECT_FALSE(J::GetString(o.get(), u"o.absent", s, -1));
  EXPECT_EQ(s, u"");
}

TEST(JSONUtilitaire, LongTextsAreCutTo10000CharactersByDefault) {
  auto o = TJSONValue::Objet();
  String long12000(12000, u'a');
  // The mark sits on the last unit that the default limit keeps, so finding it at the end proves
  // that the cut falls after exactly 10000 units. A length of -1 asks for that default and 0 for
  // no limit.
  long12000[9999] = u'b';
  J::SetString(o.get(), u"t", long12000);
  String lu;
  EXPECT_TRUE(J::GetString(o.get(), u"t", lu, -1));
  EXPECT_EQ(lu.size(), 10000u);
  EXPECT_EQ(lu.back(), u'b');
  EXPECT_TRUE(J::GetString(o.get(), u"t", lu, 0));
  EXPECT_EQ(lu.size(), 12000u);

  // A surrogate pair across the limit is left out whole.
  String paires = String(3, u'a') + u"\U0001F600";
  // The text has 5 units, three letters and a pair. A limit of 4 would fall between the two halves
  // of the pair, so only 3 units come back.
  J::SetString(o.get(), u"p", paires);
  EXPECT_TRUE(J::GetString(o.get(), u"p", lu, 4));
  EXPECT_EQ(lu, u"aaa");
}

TEST(JSONUtilitaire, TypedVariablesAndDescribedObjects) {
  auto o = Objet(
      u"{\"v\":{\"_T\":3,\"V\":\"texte\"},\"n\":{\"_T\":3,\"V\":5},\"brute\":{\"_T\":23,\"V\":\"<b>\"},"
      u"\"faux\":{\"_T\":28,\"V\":1},\"large\":{\"_T\":259,\"V\":\"x\"},\"sansV\":{\"_T\":3},\"pasObjet\":3}");
  TypeHttpVariable type;
  TJSONValue* v;
  ASSERT_TRUE(J::GetObjet(o.get(), u"v", v));
  EXPECT_TRUE(J::GetTypeVariable(v, type));
  EXPECT_EQ(type, TypeHttpString);
  EXPECT_EQ(J::GetValueVariable(v)->Valeur(), u"texte");
  ASSERT_TRUE(J::GetObjet(o.get(), u"faux", v));
  EXPECT_FALSE(J::GetTypeVariable(v, type));
  ASSERT_TRUE(J::GetObjet(o.get(), u"large", v));
  // 259 is 256 + 3, so a kind narrowed to one byte before the check would wrongly pass as 3.
  EXPECT_FALSE(J::GetTypeVariable(v, type));  // 259 is not type 3

  String texte;
  EXPECT_TRUE(J::GetVariable(o.get(), u"v", TypeHttpString, texte));
  EXPECT_EQ(texte, u"texte");
  EXPECT_TRUE(J::GetVariable(o.get(), u"n", TypeHttpString, texte));  // a number reads as its text
  EXPECT_EQ(texte, u"5");
  String natif;
  ASSERT_TRUE(J::GetObjet(o.get(), u"n", v));
  EXPECT_FALSE(J::GetStringNative(v, u"V", natif));
  // The kind asked for must be the one stored in "_T"; the text itself is not looked at to decide.
  EXPECT_FALSE(J::GetVariable(o.get(), u"v", TypeHttpCardinal, texte));
  EXPECT_FALSE(J::GetVariable(o.get(), u"sansV", TypeHttpString, texte));
  EXPECT_FALSE(J::GetVariable(o.get(), u"pasObjet", TypeHttpString, texte));
  ASSERT_TRUE(J::GetObjet(o.get(), u"v", v));
  EXPECT_TRUE(J::GetVariable(v, u"", TypeHttpString, texte));  // no name: the object itself
  TJSONValue* valeur;
  EXPECT_FALSE(J::GetVariable(nullptr, u"", TypeHttpString, valeur));

  EXPECT_TRUE(J::GetStringBrute(o.get(), u"brute", texte));
  EXPECT_EQ(texte, u"<b>");
  EXPECT_TRUE(J::GetStringBrute(o.get(), u"v", texte));  // an object, whatever it held
  EXPECT_EQ(texte, u"");
  EXPECT_FALSE(J::GetStringBrute(o.get(), u"pasObjet", texte));

  // A number of -1 and an empty text leave their member out, but 0 is a real value and is written,
  // as "P" shows in the next line.
  EXPECT_EQ(J::ToStr(J::CreerObjet(-1, u"", -1).get()), u"{}");
  EXPECT_EQ(J::ToStr(J::CreerObjet(2, u"a\r\nb", 0).get()), u"{\"G\":2,\"L\":\"a\\nb\",\"P\":0}");
}

}  // namespace
