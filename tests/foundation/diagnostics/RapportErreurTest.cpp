#include "foundation/diagnostics/RapportErreur.h"

#include <gtest/gtest.h>

#include "foundation/texts/Horloges.h"
#include "tests/support/TestSupport.h"

namespace {
TypeDonneesRapportErreur Donnees() {
  TypeDonneesRapportErreur d;
  d.NomProduit = u"Console & co";
  d.NomComposant = u"Admin\"X\"";
  d.PaysDistrib = CodePaysRapportErreur(9);
  d.Version = {4, 0, 1, 0};
  d.Plateforme = 1;
  d.AdresseErreur = u"console+1234";
  d.ClassName = u"EAccessViolation";
  d.CauseTechnique = u"a < b";
  d.Commentaire = u"<l'a>";
  d.Admin = true;
  d.DateMachine = 45488.5;
  return d;
}
struct TEnvoiMemorise : IEnvoiRapportErreur {
  std::vector<TypeRequeteRapportErreur> Requetes;
  void Envoyer(const TypeRequeteRapportErreur& r) override { Requetes.push_back(r); }
};
}  // namespace

TEST(RapportErreur, Document) {
  std::string xml = XmlRapportErreur(Donnees());
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RapportErreur version=\"1.0\"><IdentificationErreur>"
                      "<Produit NomProduit=\"Console &amp; co\" NomComposant=\"Admin&quot;X&quot;\" PaysDistrib=\"US\" "
                      "Plateforme=\"64bit\"><TypeVersion><Numero>4</Numero><Numero>0</Numero><Numero>1</Numero>"
                      "<Numero>0</Numero></TypeVersion><AdresseErreur>console+1234</AdresseErreur></Produit>"
                      "</IdentificationErreur><IdentificationClient><IdClient/><IdMachine/><Os/></IdentificationClient>"
                      "<ClassName>EAccessViolation</ClassName><CauseTechnique>a &lt; b</CauseTechnique>"
                      "<Commentaire> l a </Commentaire><FormatDecimal>,</FormatDecimal><DateMachine>",
                      0),
            0u)
      << xml;
  EXPECT_NE(xml.find("</DateMachine><AffichageCourant/><Debug>False</Debug><DisqueDistant>False</DisqueDistant>"
                     "<Admin>True</Admin></RapportErreur>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(TextePlateformeRapportErreur(0), u"32bit");
  EXPECT_EQ(TextePlateformeRapportErreur(2), u"64bit");
  EXPECT_EQ(CodePaysRapportErreur(0), u"FR");
}

TEST(RapportErreur, DateXml) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(DateXmlRapportErreur(45488.5), u"2024-07-15T12:00:00.000Z");
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  TDateTime ete = 45488.25;  // 15/07/2024 06:00 local
  EXPECT_EQ(DateXmlRapportErreur(ete), u"2024-07-15T06:00:00.000+02:00");
  unsetenv("TZ");
  tzset();
}

TEST(RapportErreur, Commentaire) {
  TDateTime premiere = 45488.5;  // 15/07/2024 12:00
  EXPECT_EQ(CommentaireRapportErreur(1, premiere, u"x"), u"x");
  EXPECT_EQ(CommentaireRapportErreur(3, premiere, u""),
            u"Cette erreur est apparue 3 fois depuis le 15/07/2024 à 12:00:00");
  EXPECT_EQ(CommentaireRapportErreur(3, premiere, u"x"),
            u"x (Cette erreur est apparue 3 fois depuis le 15/07/2024 à 12:00:00)");
}

TEST(RapportErreur, EnvoiParLEnvoyeurEnregistre) {
  EXPECT_FALSE(EnvoyerRapportErreur(Donnees()));
  TEnvoiMemorise envoi;
  DefinirEnvoiRapportErreur(&envoi);
  EXPECT_TRUE(EnvoyerRapportErreur(Donnees()));
  DefinirAdresseRapportErreurTest(true, u"https://test/rapport");
  EXPECT_TRUE(EnvoyerRapportErreur(Donnees()));
  DefinirEnvoiRapportErreur(nullptr);
  ASSERT_EQ(envoi.Requetes.size(), 2u);
  EXPECT_EQ(envoi.Requetes[0].Adresse, AdresseRapportErreurParDefaut);
  EXPECT_EQ(envoi.Requetes[1].Adresse, u"https://test/rapport");
  EXPECT_EQ(envoi.Requetes[0].Entete, u"Content-Type: application/xml; charset=\"utf-8\"");
  EXPECT_EQ(envoi.Requetes[0].Methode, u"POST");
  EXPECT_EQ(envoi.Requetes[0].DelaiConnexion, 60000u);
  EXPECT_EQ(envoi.Requetes[0].Corps, XmlRapportErreur(Donnees()));
}

// A report leaves the machine: the values of passwords, tokens and keys in
// its free texts are masked, the rest of the text kept as it was.
TEST(RapportErreur, SecretsMasques) {
  struct Cas {
    const char16_t* Texte;
    const char16_t* Attendu;
  };
  for (const Cas& c : std::initializer_list<Cas>{
           {u"Le mot de passe est incorrect", u"Le mot de passe est incorrect"},
           {u"mot de passe : S3same ouvre", u"mot de passe : **** ouvre"},
           {u"MotDePasse=x&Login=jean", u"MotDePasse=****&Login=jean"},
           {u"PASSWORD='a b c' fin", u"PASSWORD='****' fin"},
           {u"{\"refresh_token\": \"r-1\", \"token_type\": \"Bearer\"}",
            u"{\"refresh_token\": \"****\", \"token_type\": \"Bearer\"}"},
           {u"Authorization: Basic am9objpz\r\nHost: x", u"Authorization: ****\r\nHost: x"},
           {u"envoyé avec Bearer eyJ0.eXAi-Og~", u"envoyé avec Bearer ****"},
           {u"smtp://jean:p@ss:w0rd@mail.essai:25/", u"smtp://jean:****@mail.essai:25/"},
           {u"http://jean@serveur/ et ftp://a:b@c/", u"http://jean@serveur/ et ftp://a:****@c/"},
           // The address ends at a quote or a control character: a later "@"
           // of the text is not its host's.
           {u"\"smtp://jean:p@mail\" Authorization: x\r\nau@revoir",
            u"\"smtp://jean:****@mail\" Authorization: ****\r\nau@revoir"},
           {u"smtp://jean:p@mail\u0007suite@autre", u"smtp://jean:****@mail\u0007suite@autre"},
           {u"passage=libre, secretariat: ouvert, mdp=", u"passage=libre, secretariat: ouvert, mdp="},
           {u"jeton=\"sans fin", u"jeton=\"****"},
           {u"", u""},
       })
    EXPECT_EQ(MasquerSecretsRapportErreur(c.Texte), c.Attendu) << ToUtf8(c.Texte);
  // The document masks the message, the comment and the current display.
  TypeDonneesRapportErreur d = Donnees();
  d.CauseTechnique = u"pwd=planté1";
  d.Commentaire = u"api_key: planté2";
  d.AffichageCourant = u"Fiche token=planté3";
  const std::string xml = XmlRapportErreur(d);
  for (const char* secret : {"planté1", "planté2", "planté3"}) EXPECT_EQ(xml.find(secret), std::string::npos) << xml;
}
