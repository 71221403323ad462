/*
 * Checks that the client and server host descriptions survive a trip through XML bytes and that
 * damaged or partial documents are refused. An object is filled field by field, Serialiser turns
 * it into bytes for a requested format, and Deserialiser on a fresh object rebuilds it and says
 * whether the document was complete. Hand-written documents from the Xml helper cover what a round
 * trip can't reach: absent elements, unreadable numbers and input that isn't XML.
 */
#include "application/tcp/EnvoiHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TBytes Xml(const std::string& corps) {
  const std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>" + corps + "</Root>";
  return TBytes(t.begin(), t.end());
}

// Smallest client body used here that reads as complete. Tests append elements to it, so a refusal
// then comes from the added element and not from a missing one.
const std::string kBaseClient =
    "<GenreProduit>PNV_MARVO</GenreProduit><GenreApplication>GANV_Client</GenreApplication>"
    "<NumeroVersion>3</NumeroVersion><NumeroVersion>1</NumeroVersion><Host>poste</Host>";

TEST(EnvoiHost, ClientAllerRetourEtDefauts) {
  TEnvoiHostClient client;
  client.FGenreProduit = PNV_PELION;
  client.FGenreApplication = GANV_AdminRelais;
  client.FVersion = TypeVersion::Create({5, 2, 0, 17});
  client.FHost = u"poste.exemple";
  client.FIdSession = u"DOM\\jean";
  client.FTailleBufferReception = 1000;
  client.FOptions.Include(OL_MiseAJour);
  client.FOptions.Include(OL_RetablissementConnexion);
  client.FConnexionInterne = false;
  client.FProcessId = 4242;
  TBytes octets;
  client.Serialiser(VHC_HostClient, octets);
  const std::string texte(octets.begin(), octets.end());
  // rfind with position 0 can match only at the very start, so this is a "starts with" check that
  // doesn't scan the text.
  EXPECT_EQ(texte.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  EXPECT_NE(texte.find("<Options>;MAJ;RCNX;</Options>"), std::string::npos);
  // The test sets no process kind: the writer derives it from the application kind, here
  // GANV_AdminRelais.
  EXPECT_NE(texte.find("<GenreProcess>GP_AdminClientControleur</GenreProcess>"), std::string::npos);
  TEnvoiHostClient lu;
  ASSERT_TRUE(lu.Deserialiser(octets));
  EXPECT_EQ(lu.FGenreProduit, PNV_PELION);
  EXPECT_EQ(lu.FGenreApplication, GANV_AdminRelais);
  EXPECT_EQ(lu.FVersion, client.FVersion);
  EXPECT_EQ(lu.FIdSession, u"DOM\\jean");
  EXPECT_EQ(lu.FTailleBufferReception, 1000);
  EXPECT_EQ(lu.FOptions, client.FOptions);
  EXPECT_FALSE(lu.FConnexionInterne);
  EXPECT_EQ(lu.FProcessId, 4242u);
  // Not assigned by the test either. A written document reads back as format 5, while the
  // hand-written one below, which names no format, reads as 1.
  EXPECT_EQ(lu.FVersionFormatPaquet, 5);

  // Missing optional elements: a fresh braced GUID as session, 65,536-byte buffers.
  TEnvoiHostClient minimal;
  ASSERT_TRUE(minimal.Deserialiser(Xml(kBaseClient + "<Options>;ZIR;</Options>")));
  // 38 characters are 32 hexadecimal digits, 4 hyphens and 2 braces.
  EXPECT_EQ(minimal.FIdSession.size(), 38u);
  EXPECT_EQ(minimal.FIdSession.front(), u'{');
  TEnvoiHostClient autre;
  ASSERT_TRUE(autre.Deserialiser(Xml(kBaseClient)));
  // Two reads without a session must differ, which rules out a constant default.
  EXPECT_NE(autre.FIdSession, minimal.FIdSession);
  EXPECT_EQ(minimal.FTailleBufferReception, 65536);
  EXPECT_EQ(minimal.FTailleBufferEmission, 65536);
  EXPECT_TRUE(minimal.FConnexionInterne);
  EXPECT_EQ(minimal.FVersionFormatPaquet, 1);
  TypeOptionsLancement zir;
  zir.Include(OL_AccesParTokenZIR);
  EXPECT_EQ(minimal.FOptions, zir);
}

TEST(EnvoiHost, LecturesIncompletesEtRefusees) {
  struct Cas {
    std::string corps;
    bool complet;
  };
  // The last case keeps all the required elements and adds a version number that isn't numeric:
  // that alone makes the whole read fail.
  const Cas cas[] = {
      {kBaseClient, true},
      {"<GenreApplication>GANV_Client</GenreApplication><Host>p</Host>", false},  // no product
      {"<GenreProduit>PNV_MARVO</GenreProduit><Host>p</Host>", false},           // no kind
      {"<GenreProduit>PNV_MARVO</GenreProduit><GenreApplication>GANV_Client</GenreApplication>", false},  // no host
      {kBaseClient + "<NumeroVersion>x</NumeroVersion>", false},
  };
  for (const Cas& c : cas) {
    TEnvoiHostClient h;
    EXPECT_EQ(h.Deserialiser(Xml(c.corps)), c.complet) << c.corps;
  }
  // The process kind stands for a missing application kind.
  TEnvoiHostClient relais;
  ASSERT_TRUE(relais.Deserialiser(Xml("<GenreProduit>PNV_MARVO</GenreProduit><GenreProcess>GP_Relais</GenreProcess>"
                                      "<Host>r</Host>")));
  EXPECT_EQ(relais.FGenreApplication, GANV_Relais);
  // Not XML: a byte-order mark, two bytes, no declaration, broken XML.
  TBytes bom = Xml(kBaseClient);
  bom.insert(bom.begin(), {0xEF, 0xBB, 0xBF});
  // The first entry is the accepted body with three bytes in front, so the mark alone causes its
  // refusal. The last one is refused because Host is never closed inside Root.
  for (const TBytes& o : {bom, TBytes{'<', '?'}, TBytes{'<', 'R', '/', '>'}, Xml("<Host>")}) {
    TEnvoiHostClient h;
    EXPECT_FALSE(h.Deserialiser(o));
  }
  // Only the current format is written.
  TEnvoiHostClient h;
  // Starts with one byte so that an empty result proves the output was cleared, not merely left
  // alone.
  TBytes octets{1};
  h.Serialiser(VHC_HostClientAvant2013, octets);
  EXPECT_TRUE(octets.empty());
}

TEST(EnvoiHost, Serveur) {
  TEnvoiHostServeur s;
  s.FGenreProduit = PNV_OSTRA;
  s.FGenreApplication = GANV_ServeurDonnees;
  s.FVersion = TypeVersion::Create({1, 2, 3, 4});
  s.FNomFichier = u"base.nvb";
  s.FHost = u"serveur";
  s.FPortTCP = 21201;
  s.FIdentifiantBase = u"B1";
  s.FEstUneBaseClient = true;
  s.FUrlsEspaces = {u"https://a/1", u"https://a/2"};
  TBytes octets;
  s.Serialiser(VHS_HostServeur, octets);
  TEnvoiHostServeur lu;
  ASSERT_TRUE(lu.Deserialiser(octets));
  EXPECT_EQ(lu.FPortTCP, 21201);
  EXPECT_TRUE(lu.FEstUneBaseClient);
  EXPECT_EQ(lu.FUrlsEspaces, s.FUrlsEspaces);
  EXPECT_EQ(lu.FNomPlanning, u"");
  TEnvoiHostServeur sansPlanning;
  ASSERT_TRUE(sansPlanning.Deserialiser(
      Xml("<GenreProduit>PNV_OSTRA</GenreProduit><GenreApplication>GANV_Controleur</GenreApplication>"
          "<NomFichier>f</NomFichier><Host>h</Host><PortTcp>x</PortTcp><IdentServeurDonnees>2</IdentServeurDonnees>"
          "<IdentifiantBase>b</IdentifiantBase>")));
  EXPECT_EQ(sansPlanning.FNomPlanning, u"???");
  // An unreadable port becomes 0 and the document is still accepted, whereas an unreadable version
  // number makes a client document fail.
  EXPECT_EQ(sansPlanning.FPortTCP, 0);
  // The server format answered to a client follows a table, not the enumerator names: the
  // Avant2012 client gets VHS_HostServeur2.
  EXPECT_EQ(TEnvoiHostServeur::GetVersionDepuisClient(VHC_HostClientAvant2012), VHS_HostServeur2);
  EXPECT_EQ(TEnvoiHostServeur::GetVersionDepuisClient(VHC_HostClientOldPL), VHS_HostServeurOldPL);
  EXPECT_EQ(TEnvoiHostServeur::GetVersionDepuisClient(VHC_HostClient), VHS_HostServeur);
}

}  // namespace
