// MIME parts, RFC 2047 header encoding and the HTML mail's message text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "internet/mail/CourrierHtml.h"
#include "internet/mail/EncodageEnteteMime.h"
#include "internet/mail/ObjetMime.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/CodageBase64.h"

namespace {

// Checks how mail text is built: header words are turned into encoded words, MIME sections are
// assembled into one message, and TCourrierHtml combines both with recipients and attachments.
// Strings are converted to UTF-8 first so that gtest prints readable differences, and most
// messages are compared as whole text, which also fixes header order and line ends. The date
// checks depend on the process's time zone, which a scoped object sets and puts back. The last
// test covers splitting typed address lists into records.
std::string Texte(const String& s) { return ToUtf8(s); }

// Starts from the default identity and replaces only name and address, so a test can set one more
// field, such as the reply address, on the result. An empty name is allowed and makes the header
// show the bare address.
TypeInfoExpediteurSmtp Expediteur(StringView nom, StringView adresse) {
  TypeInfoExpediteurSmtp i = TypeInfoExpediteurSmtp::ParDefaut();
  i.NomEtAdresse = TypeNomEtAdresseEMail::Create(nom, adresse);
  return i;
}

// The process's time zone for the life of the object.
class FuseauEssai {
 public:
  explicit FuseauEssai(const char* tz) {
    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid once the variable changes. The comma keeps both assignments under the if.
    if (const char* ancien = std::getenv("TZ")) ancien_ = ancien, avait_ = true;
    setenv("TZ", tz, 1);
    // The C library reads TZ again here, so local time conversions that follow use the new zone.
    tzset();
  }
  ~FuseauEssai() {
    // A variable that was absent is removed rather than set to an empty text, since an empty TZ is
    // itself a setting.
    if (avait_)
      setenv("TZ", ancien_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string ancien_;
  bool avait_ = false;
};

}  // namespace

TEST(EncodageEnteteMime, WordsToEncodeAndTheGapsBetweenThem) {
  struct Cas {
    const char16_t* entete;
    // Passed as the second argument of EncoderEntete: whether a quoted stretch is treated as one
    // unit, so that its opening and closing quotes end up encoded together.
    bool guillemets;
    const char* attendu;
  };
  // Splitting costs 12 characters, "?=" plus "=?utf-8?Q?", while each escape inside one word costs
  // 2 more than the plain character. The gap " a.b.c " has 4 escapes with its blanks, 8 against
  // 12, so it is joined. The gap " a.b.c.d. " has 6, 12 against 12, and a tie leaves the words
  // apart. An underscore is escaped as =5F because a bare one means a blank in Q encoding.
  const Cas cas[] = {
      {u"Subject: Bonjour", false, "Subject: Bonjour"},
      {u"Subject: Réunion", false, "Subject: =?utf-8?Q?R=C3=A9union?="},
      // One blank between two accented words: one encoded word is shorter.
      {u"Subject: Réunion été", false, "Subject: =?utf-8?Q?R=C3=A9union=20=C3=A9t=C3=A9?="},
      {u"Subject: Réunion de été", false, "Subject: =?utf-8?Q?R=C3=A9union=20de=20=C3=A9t=C3=A9?="},
      // Three escaped characters in the gap still shorten the line, four do not.
      {u"Subject: Réunion a.b.c été", false, "Subject: =?utf-8?Q?R=C3=A9union=20a=2Eb=2Ec=20=C3=A9t=C3=A9?="},
      {u"Subject: Réunion a.b.c.d. été", false,
       "Subject: =?utf-8?Q?R=C3=A9union?= a.b.c.d. =?utf-8?Q?=C3=A9t=C3=A9?="},
      // With quotes paired both quotes go inside encoded words; without, only the accented piece.
      {u"\"Éric Dupont\" <eric@essai.fr>", true, "=?utf-8?Q?=22=C3=89ric=20Dupont=22?= <eric@essai.fr>"},
      {u"\"Éric Dupont\" <eric@essai.fr>", false, "=?utf-8?Q?=22=C3=89ric?= Dupont\" <eric@essai.fr>"},
      {u"Subject: (voir) « été »", true, "Subject: (voir) =?utf-8?Q?=C2=AB=20=C3=A9t=C3=A9=20=C2=BB?="},
      {u"Subject: ça_va?=", false, "Subject: =?utf-8?Q?=C3=A7a=5Fva=3F=3D?="},
  };
  for (const auto& c : cas)
    EXPECT_EQ(Texte(TEncodageEnteteMime::EncoderEntete(c.entete, c.guillemets)), c.attendu) << Texte(c.entete);
}

TEST(EncodageEnteteMime, ALongSubjectWithManyAccentedWordsIsEncodedAsOneWord) {
  // Sixty gaps: a search that grew with the factorial of the gaps would never end.
  String sujet = u"Subject: ";
  std::string attendu = "Subject: =?utf-8?Q?";
  // Joining a gap gives "=20de=20", 8 characters, where splitting gives "?= de =?utf-8?Q?", 16.
  // Every gap is therefore worth joining and the expected text is one encoded word from end to
  // end.
  for (int i = 0; i < 60; ++i) {
    sujet += u"été de ";
    attendu += "=C3=A9t=C3=A9=20de=20";
  }
  sujet += u"été";
  attendu += "=C3=A9t=C3=A9?=";
  EXPECT_EQ(Texte(TEncodageEnteteMime::EncoderEntete(sujet, false)), attendu);
  // Twelve gaps, the exhaustive search, the same outcome.
  String court = u"Subject: ";
  std::string attenduCourt = "Subject: =?utf-8?Q?";
  // The same pattern with fewer gaps, so the short and the long subject must agree on the shape of
  // the result.
  for (int i = 0; i < 12; ++i) {
    court += u"été de ";
    attenduCourt += "=C3=A9t=C3=A9=20de=20";
  }
  court += u"été";
  attenduCourt += "=C3=A9t=C3=A9?=";
  EXPECT_EQ(Texte(TEncodageEnteteMime::EncoderEntete(court, false)), attenduCourt);
}

TEST(ObjetMime, Base64LinesFoldingAndASingleSubPartWrittenAlone) {
  // 57 bytes fill one line of 76 base64 characters. The 58th byte alone gives 4 more with padding,
  // hence 76 + 2 + 4, with no line break after the last line.
  std::vector<uint8_t> octets(58);
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>(i * 7);
  const String base64 = TObjetMime::EncoderEnBase64(octets);
  ASSERT_EQ(base64.size(), 76u + 2 + 4);
  EXPECT_EQ(base64.substr(76, 2), u"\r\n");

  TObjetMime feuille(u"text/plain; charset=\"utf-8\"", u"");
  // The blanks and line break around the content are trimmed when the part is written, and exactly
  // one line break is put after it.
  feuille.SetContenu(u"  texte  \r\n");
  // The second argument decides whether MIME-Version is written; here it is left out. The
  // parameter of the content type is folded onto its own line with a tab.
  EXPECT_EQ(Texte(feuille.EnChaine({}, false)), "Content-Type: text/plain;\r\n\tcharset=\"utf-8\"\r\n\r\ntexte\r\n");

  TObjetMime conteneur(u"multipart/mixed; boundary=\"SEP\"", u"");
  // The separator is given apart from the boundary parameter in the content type, and the two must
  // be the same text for the sections to be found by a reader.
  conteneur.SetSeparateur(u"SEP");
  // With this set and only one section, the container's own type and separators disappear and the
  // section's headers take their place, followed by the extra headers passed to EnChaine.
  conteneur.SetReduireSiUneSeuleSection(true);
  conteneur.AjouterSection(u"text/html", u"7bit")->SetContenu(u"<p>x</p>");
  EXPECT_EQ(Texte(conteneur.EnChaine({u"Subject: Réunion"}, true)),
            "MIME-Version: 1.0\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: 7bit\r\n"
            "Subject: =?utf-8?Q?R=C3=A9union?=\r\n\r\n<p>x</p>\r\n");
  // A second section brings the multipart form back for the same object, so the reduction is
  // decided at each writing. An empty transfer encoding writes no header line for it.
  conteneur.AjouterSection(u"text/plain", u"")->SetContenu(u"y");
  EXPECT_EQ(Texte(conteneur.EnChaine({}, true)),
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"SEP\"\r\n\r\n"
            "This is a multi-part message in MIME format.\r\n"
            "\r\n--SEP\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: 7bit\r\n\r\n<p>x</p>\r\n"
            "\r\n--SEP\r\nContent-Type: text/plain\r\n\r\ny\r\n"
            "\r\n--SEP--\r\n");
  // Two sections have indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(conteneur.GetSection(2), EListError);
  conteneur.Vider();
  EXPECT_EQ(conteneur.NombreSections(), 0);
}

TEST(CourrierHtml, WithoutAttachmentNoBoundaryAndTheHeadersInOrder) {
  TCourrierHtml c(u"NouvelleSection1");
  c.SetContenuHtml(u"<html><body><p>Été à Paris</p>" + TCourrierHtml::FinHTML());
  // Accented letters are stored as HTML entities in the section, which keeps the body in ASCII as
  // the us-ascii and 7bit headers announce. ContenuHtml turns them back into letters.
  EXPECT_EQ(Texte(c.SectionHtml()->Contenu()), "<html><body><p>&Eacute;t&eacute; &agrave; Paris</p>  </body>\r\n</html>");
  EXPECT_EQ(Texte(c.ContenuHtml()), "<html><body><p>Été à Paris</p>  </body>\r\n</html>");
  c.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Paul", u"paul@essai.fr"), gdeDirect);
  c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create(u"", u"marie@essai.fr"),
                                 TypeNomEtAdresseEMail::Create(u"Luc", u"luc@essai.fr")},
                                gdeDirect);
  c.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"copie@essai.fr"), gdeEnCopie);
  // This recipient has no counterpart in the expected text below: a hidden copy belongs to the
  // envelope alone.
  c.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Caché", u"cache@essai.fr"), gdeEnCopieCachee);
  c.SetObjet(u"Réunion");
  c.SetNomMailer(u"Norvane 2024");
  c.SetIdentifiant(u"2024.Norvane@poste");
  c.SetDeLaPartDe(u"secretariat@essai.fr");
  c.AjouterEntetePersonnalise(u"X-Priority: 1");
  // A fixed date text keeps the whole message predictable, so it can be compared character by
  // character.
  c.Finaliser(u"Mon, 15 Jan 2024 13:00:00 +0100");
  TypeInfoExpediteurSmtp expediteur = Expediteur(u"Éric Dupont", u"eric@essai.fr");
  expediteur.AdresseReponse = u"reponses@essai.fr";
  // The order of the headers belongs to the writer, not to the order of the setters. Recipients of
  // one kind share a header, folded after each comma, and the identifier gets its angle brackets
  // only here.
  EXPECT_EQ(Texte(c.EntetesEtContenu(expediteur)),
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html;\r\n\tcharset=\"us-ascii\"\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "From: =?utf-8?Q?=22=C3=89ric=20Dupont=22?= <eric@essai.fr>\r\n"
            "Reply-To: reponses@essai.fr\r\n"
            "Sender: secretariat@essai.fr\r\n"
            "TO: \"Paul\" <paul@essai.fr>,\r\n\tmarie@essai.fr,\r\n\t\"Luc\" <luc@essai.fr>\r\n"
            "CC: copie@essai.fr\r\n"
            "Subject: =?utf-8?Q?R=C3=A9union?=\r\n"
            "Date: Mon, 15 Jan 2024 13:00:00 +0100\r\n"
            "X-Mailer: Norvane 2024\r\n"
            "Message-ID: <2024.Norvane@poste>\r\n"
            "X-Priority: 1\r\n"
            "\r\n"
            "<html><body><p>&Eacute;t&eacute; &agrave; Paris</p>  </body>\r\n</html>\r\n");
  EXPECT_FALSE(c.AvecAttachement());
}

TEST(CourrierHtml, AnAttachmentMakesAMultipartMessageWithTheHtmlPartAlone) {
  TCourrierHtml c(u"Sep");
  c.SetContenuHtml(u"<p>x</p>");
  // The zero byte and 255 make sure the attachment is handled as binary data with a length, not as
  // text ending at the first zero.
  const std::vector<uint8_t> pdf = {'%', 'P', 'D', 'F', 0, 1, 2, 255};
  c.AjouterPieceJointe(pdf, u"rapport annuel.pdf");
  EXPECT_TRUE(c.AvecAttachement());
  c.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"paul@essai.fr"), gdeDirect);
  const std::string texte = Texte(c.EntetesEtContenu(Expediteur(u"", u"eric@essai.fr")));
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(texte.rfind("MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"Sep\"\r\nFrom: eric@essai.fr\r\n", 0), 0u)
      << texte;
  // The blank in the file name becomes an underscore in all three places that carry it, and the
  // media type follows from the "pdf" extension.
  EXPECT_NE(texte.find("\r\nThis is a multi-part message in MIME format.\r\n\r\n--Sep\r\n"
                       "Content-Type: text/html;\r\n\tcharset=\"us-ascii\"\r\nContent-Transfer-Encoding: 7bit\r\n\r\n"
                       "<p>x</p>\r\n\r\n--Sep\r\n"
                       "Content-Type: application/pdf;\r\n\tname=\"rapport_annuel.pdf\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n"
                       "Content-Description: rapport_annuel.pdf\r\n"
                       "Content-Disposition: attachment;\r\n\tfilename=\"rapport_annuel.pdf\"\r\n\r\n" +
                       Texte(EncoderBase64(pdf)) + "\r\n\r\n--Sep--\r\n"),
            std::string::npos)
      << texte;
  EXPECT_EQ(texte.find("_Corps"), std::string::npos);
}

TEST(CourrierHtml, BccNeverWrittenAndNoLineBreakInAHeaderValue) {
  TCourrierHtml c(u"Sep");
  c.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"cache@essai.fr"), gdeEnCopieCachee);
  // Each of the two line break characters becomes one blank, which explains the two blanks
  // expected in the subject below. Left as it was, the rest would be read as a header of its own.
  c.SetObjet(u"Bonjour\r\nBcc: espion@ailleurs.fr");
  c.AjouterEntetePersonnalise(u"X-Essai: a\nX-Autre: b");
  const std::string texte = Texte(c.EntetesEtContenu(Expediteur(u"Nom\r\nBcc: x@y.fr", u"eric@essai.fr")));
  EXPECT_EQ(texte.find("cache@essai.fr"), std::string::npos);
  // The line feed is part of the search because the letters "Bcc:" do remain in the subject, where
  // they are only text.
  EXPECT_EQ(texte.find("\nBcc:"), std::string::npos) << texte;
  EXPECT_EQ(texte.find("\nX-Autre"), std::string::npos);
  EXPECT_NE(texte.find("Subject: Bonjour  Bcc: espion@ailleurs.fr\r\n"), std::string::npos);
}

TEST(CourrierHtml, ExtensionsMediaTypesAndDates) {
  // The extension starts after the first dot, so a name with two dots yields "annuel.pdf". That is
  // no known extension and gets the general binary type. The lookup also respects case: "PNG" is
  // not "png".
  EXPECT_EQ(TCourrierHtml::ExtraireExtension(u"rapport.annuel.pdf"), u"annuel.pdf");
  EXPECT_EQ(TCourrierHtml::ExtraireExtension(u"sans extension"), u"");
  EXPECT_EQ(TCourrierHtml::TypeMediaDeExtension(u"annuel.pdf"), u"application/octet-stream");
  EXPECT_EQ(TCourrierHtml::TypeMediaDeExtension(u"PNG"), u"application/octet-stream");
  EXPECT_EQ(TCourrierHtml::TypeMediaDeExtension(u"png"), u"image/png");
  EXPECT_EQ(TCourrierHtml::TypeMediaDeExtension(u"xsl"), u"application/xslt+xml");
  const std::time_t instant = 1705320000;  // 2024-01-15 12:00:00 UTC, a Monday
  {
    FuseauEssai paris("Europe/Paris");
    EXPECT_EQ(Texte(TCourrierHtml::DateRfc822(instant)), "Mon, 15 Jan 2024 13:00:00 +0100");
    // 182 days are 26 whole weeks and, in a leap year, lead from 15 January to 15 July. The
    // weekday stays Monday while summer time moves both hour and offset.
    EXPECT_EQ(Texte(TCourrierHtml::DateRfc822(instant + 182 * 86400)), "Mon, 15 Jul 2024 14:00:00 +0200");
  }
  {
    FuseauEssai newYork("America/New_York");
    EXPECT_EQ(Texte(TCourrierHtml::DateRfc822(instant)), "Mon, 15 Jan 2024 07:00:00 -0500");
  }
  {
    FuseauEssai inde("Asia/Kolkata");
    // An offset with a half hour checks that the minutes are worked out and not written as 00.
    EXPECT_EQ(Texte(TCourrierHtml::DateRfc822(instant)), "Mon, 15 Jan 2024 17:30:00 +0530");
  }
}

TEST(CourrierHtml, AddressTexts) {
  struct Cas {
    const char16_t* texte;
    bool accepte;
    std::vector<String> adresses;
  };
  // Commas, semicolons and slashes separate addresses, except inside quotes. Empty pieces are
  // skipped, so a text of separators alone is accepted and gives an empty list, whereas an
  // unbalanced bracket or quote refuses the whole text.
  const Cas cas[] = {
      {u"a@essai.fr, b@essai.fr ; c@essai.fr/d@essai.fr", true,
       {u"a@essai.fr", u"b@essai.fr", u"c@essai.fr", u"d@essai.fr"}},
      {u"<a@essai.fr>", true, {u"a@essai.fr"}},
      {u"\"Dupont, Jean\" <a@essai.fr>; b@essai.fr", true, {u"a@essai.fr", u"b@essai.fr"}},
      {u"Jean Dupont <a@essai.fr>", true, {u"a@essai.fr"}},
      {u"", true, {}},
      {u" ; ", true, {}},
      {u"<a@essai.fr, b@essai.fr>", false, {}},
      {u"<a@essai.fr\">", false, {}},
      {u"<<a@essai.fr>", false, {}},
      {u"a@essai.fr>", false, {}},
      {u"<a@essai.fr", false, {}},
      {u"\"ouvert <a@essai.fr>", false, {}},
      {u"a@essai", false, {}},
      {u"a@essai.fr <b@essai.fr>", false, {}},  // an address before "<" is never dropped
  };
  for (const auto& c : cas) {
    TypeNomsEtAdressesEMail r;
    ASSERT_EQ(TCourrierHtml::TryConstruireNomsEtAdressesEMail(u" Jean ", u"Dupont", c.texte, r), c.accepte)
        << Texte(c.texte);
    if (!c.accepte) continue;
    ASSERT_EQ(r.size(), c.adresses.size()) << Texte(c.texte);
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].Adresse, c.adresses[i]);
      // The name comes from the two arguments, trimmed and joined with one blank, for every
      // address. A name typed before the bracket, such as "Dupont, Jean", is not kept.
      EXPECT_EQ(r[i].Nom, u"Jean Dupont");
    }
  }
  // The throwing form quotes the text it refused in its message, where the Try form only returns
  // false.
  try {
    TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"", u"pas une adresse");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"L'adresse e-mail \"pas une adresse\" est mal formée.");
  }
  // With one half of the name empty, no blank is added beside the other.
  EXPECT_EQ(TCourrierHtml::ConstruireNomsEtAdressesEMail(u"", u"Nom", u"a@b.fr")[0].Nom, u"Nom");
}
