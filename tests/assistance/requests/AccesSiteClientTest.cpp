// The site-access exchange's pieces: the XML body describing the customer
// and the product (the version under "release"), the reading of the site's
// answers, documents with a type declaration refused, and the error texts by
// code.
#include <gtest/gtest.h>

#include "assistance/requests/AccesSiteClient.h"

namespace {

// Bytes are copied one for one, with no change of encoding, so the tests compare the body exactly
// as it would be sent.
std::string TexteCorps(const TBytes& b) { return std::string(b.begin(), b.end()); }
TBytes OctetsReponse(const std::string& s) { return TBytes(s.begin(), s.end()); }

}  // namespace

TEST(AccesSiteClient, TheCallBackBodyDescribesTheCustomerAndTheVersion) {
  // With both flags false and an empty page, the body must end right after the release; the
  // searches for estadmin and pagecible below check that neither element is written, not even
  // empty.
  TSerialisateurXML s(u"12345", u"FR", u"TESSARO", TypeVersion::Create({2024, 0, 5, 0}), false, false, u"");
  const std::string texte = TexteCorps(s.Contenu());
  // Searching backwards from position 0 can only match at the very start, so this is a "does not
  // begin with" test: the result is 0 if the mark is there and npos otherwise.
  EXPECT_NE(texte.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  // One search for the whole run of elements also fixes their order and the absence of white space
  // between them. The language fr-FR is not passed in: it goes with the distribution FR.
  EXPECT_NE(texte.find("<connection version=\"1.0\"><idclient>12345</idclient><distribution>FR</distribution>"
                       "<langue>fr-FR</langue><produit>TESSARO</produit>"
                       "<release><TypeVersion><Numero>2024</Numero><Numero>0</Numero><Numero>5</Numero>"
                       "<Numero>0</Numero></TypeVersion></release></connection>"),
            std::string::npos)
      << texte;
  EXPECT_EQ(texte.find("estadmin"), std::string::npos);
  EXPECT_EQ(texte.find("pagecible"), std::string::npos);
}

TEST(AccesSiteClient, TheForumBodyEndsWithTheAdministratorFlagAndTextsAreEscaped) {
  // The first flag makes the estadmin element appear and the second gives its value: true, true
  // writes true here, while true, false writes false for the page below.
  TSerialisateurXML forum(u"1<2&3", u"IT", u"TESSARO", TypeVersion::Create({2024, 1}), true, true, u"");
  const std::string texte = TexteCorps(forum.Contenu());
  EXPECT_NE(texte.find("<idclient>1&lt;2&amp;3</idclient>"), std::string::npos) << texte;
  // The closing tag directly after estadmin shows that an empty page adds no pagecible element.
  EXPECT_NE(texte.find("</release><estadmin>true</estadmin></connection>"), std::string::npos) << texte;
  TSerialisateurXML page(u"1", u"FR", u"TESSARO", TypeVersion::Create({2024}), true, false, u"accueil");
  EXPECT_NE(TexteCorps(page.Contenu()).find("<estadmin>false</estadmin><pagecible>accueil</pagecible></connection>"),
            std::string::npos);
}

TEST(AccesSiteClient, TheAnswersOfTheSite) {
  struct Cas {
    const char* corps;
    TypeGenreReponseAccesSiteClient genre;
    const char16_t* url;
    const char16_t* code;
    const char16_t* message;
  };
  // Each genre fills only its own fields: the address for a login, the code and message for an
  // error. An unknown root gives grascAutre, while an empty body, unclosed markup or a type
  // declaration in either letter case gives grascIllisible, with the three texts empty.
  const Cas cas[] = {
      {"<login><url>https://forum.exemple/t/abc</url></login>", grascLogin, u"https://forum.exemple/t/abc", u"", u""},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><erreur><code>150</code><message>Client inconnu</message></erreur>",
       grascErreur, u"", u"150", u"Client inconnu"},
      {"<autre/>", grascAutre, u"", u"", u""},
      {"", grascIllisible, u"", u"", u""},
      {"<html><body>Erreur 500", grascIllisible, u"", u"", u""},
      // Entities are never expanded, declared inside or outside.
      {"<!DOCTYPE login [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
       "<login><url>&b;</url></login>",
       grascIllisible, u"", u"", u""},
      {"<!DOCTYPE login SYSTEM \"file:///etc/passwd\"><login><url>x</url></login>", grascIllisible, u"", u"", u""},
      {"<!doctype login><login><url>x</url></login>", grascIllisible, u"", u"", u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.corps);
    const TypeReponseAccesSiteClient r = LireReponseAccesSiteClient(OctetsReponse(c.corps));
    EXPECT_EQ(r.Genre, c.genre);
    EXPECT_EQ(r.Url, c.url);
    EXPECT_EQ(r.Code, c.code);
    EXPECT_EQ(r.Message, c.message);
  }
}

TEST(AccesSiteClient, TheErrorTextsByCode) {
  // Code 150 shows the site's message alone. Codes 50, 100 and 200 drop it for the general
  // sentence, and 404 keeps both, with the code at the end.
  EXPECT_EQ(TexteErreurAccesSiteClient(u"150", u"Client inconnu"), u"Client inconnu");
  EXPECT_EQ(TexteErreurAccesSiteClient(u"50", u"x"), u"Une erreur inattendue s'est produite sur le serveur (code = 50).");
  EXPECT_EQ(TexteErreurAccesSiteClient(u"200", u"x"), u"Une erreur inattendue s'est produite sur le serveur (code = 200).");
  EXPECT_EQ(TexteErreurAccesSiteClient(u"100", u"x"), u"Une erreur inattendue s'est produite sur le serveur (code = 100).");
  EXPECT_EQ(TexteErreurAccesSiteClient(u"404", u"Page absente"),
            u"Une erreur inattendue s'est produite sur le serveur.\r\n\r\nMessage renvoyé par le serveur : Page absente "
            u"(code = 404).");
  // A code that is not a whole number is shown, not raised.
  EXPECT_EQ(TexteErreurAccesSiteClient(u"abc", u"x"), u"Une erreur inattendue s'est produite sur le serveur (code = abc).");
  // An empty code takes the same path as a text such as abc: the brackets stay, with nothing after
  // the equals sign.
  EXPECT_EQ(TexteErreurAccesSiteClient(u"", u"x"), u"Une erreur inattendue s'est produite sur le serveur (code = ).");
}
