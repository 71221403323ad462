// The support mail: its subject, its HTML body (meta data, identity rows,
// the description escaped, turned to entities and cut), its custom headers;
// sent for real through SMTP and read back, and through the support web
// service; and the whole request as the screens launch it.
#include <gtest/gtest.h>

#include "foundation/texts/EntitesSgml.h"
#include "internet/mail/CourrierHtml.h"
#include "tests/assistance/requests/CourrierAssistanceEssai.h"

using namespace essai_requetes;
namespace fs = std::filesystem;

namespace {

// A request as the screens make it, under the application's strategy.
std::unique_ptr<TCourrierAssistance> CourrierUtile(ApplicationCourrierEssai& application,
                                              TypeStrategieMethodeEnvoiCA strategie = SME_ForcerEnvoiHttp,
                                              const TypePiecesJointesCourrierAssistance& pieces = {}) {
  // The strategy is registered through a global call before the request is built. The constructor
  // call below does not receive it, so a test that wants another strategy must pass it here rather
  // than change the request afterwards.
  RecenserCalculateurStrategie(New<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(strategie).get());
  // The null argument is the base: requests made here have none, which is why their body has no
  // base version row. The base test at the end builds its request by hand in order to pass one.
  auto c = std::make_unique<TCourrierAssistanceUtile>(application.Information.get(), application.SessionsHttp(),
                                                      application.Attente.get(), nullptr, pieces);
  // Init is a second step after construction, and the tests call their setters after it, so the
  // values they set are the ones that stand.
  c->Init();
  return c;
}

// The values are picked for what they provoke in the body. The institution carries quotes and an
// ampersand, and the description carries a less-than sign, a line break and accents. The calling
// code is given apart from the direct number, so the "Ligne directe" row has to join the two; the
// mobile has no calling code at all.
void RemplirCourrier(TCourrierAssistance& c) {
  c.SetNumeroClient(u"12345");
  c.SetNomExpediteur(u"Jean Dupont");
  c.SetNomEtablissement(u"Lycée \"Pasteur\" & Cie");
  c.SetRneEtablissement(u"0750001A");
  c.SetTelephone(TypeTelephone::Create(u"", u"0123456789"));
  c.SetTelephoneInd(TypeTelephone::Create(u"33", u""));
  c.SetPortable(TypeTelephone::Create(u"", u"0612345678"));
  c.SetAdresseExpediteur(u"jean@essai.fr");
  c.SetEmailContact(u"assistance@norvane.fr");
  c.SetDescriptionTexte(u"a < b & c\r\nété");
}

// Searches the whole text, so a true answer proves that the fragment is present, not where it
// stands or how often. Order is proved only inside one fragment, hence the long expected strings
// that span several lines.
bool Contient(const String& texte, StringView morceau) { return texte.find(morceau) != String::npos; }

}  // namespace

// The subject is built up on one request, one setter at a time, so each expectation also shows
// that the earlier parts stay in place. The product name is read from the application instead of
// being written out.
TEST(EnvoiCourrierAssistance, TheSubject) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  auto c = CourrierUtile(application);
  const String produit = application.Information->GetNomProduit();
  c->SetNumeroClient(u"12345");
  EXPECT_EQ(c->Sujet(), produit + u" - Client : 12345 - ZIR");
  // An object made of spaces counts as no object: the subject must not end with a dangling
  // separator.
  c->SetObjetDemande(u"   ");
  EXPECT_EQ(c->Sujet(), produit + u" - Client : 12345 - ZIR");
  // The object is trimmed before it is appended, so " Impression " gives " - Impression" with
  // single spaces.
  c->SetObjetDemande(u" Impression ");
  EXPECT_EQ(c->Sujet(), produit + u" - Client : 12345 - ZIR - Impression");
  // A version type takes the place of the client part: "Client : 12345" disappears although the
  // number is still set on the request, and the object stays at the end.
  c->SetTypeDeVersion(u"Démonstration");
  EXPECT_EQ(c->Sujet(), produit + u" - Démonstration - ZIR - Impression");
}

TEST(EnvoiCourrierAssistance, TheBodyCarriesTheMetaDataAndTheIdentityEscaped) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  auto c = CourrierUtile(application);
  RemplirCourrier(*c);
  // The object goes into the subject and from there into the page title, so markup typed by a user
  // must come out escaped.
  c->SetObjetDemande(u"<script>");
  // This flag shows in two places: the "heberge" meta becomes "True" and the client reference row
  // gains "(Hébergé)".
  c->SetVersionHebergee(true);
  c->SetNomContact(u"M. Martin");
  const String corps = c->CorpsHtml();
  // The start is compared as one block, which fixes the order of the first metas (client, rne,
  // institution, hosted) and the CRLF line ends. Quotes and the ampersand are escaped, while the é
  // of the institution stays a plain character, unlike the accents of the description.
  EXPECT_TRUE(corps.starts_with(
      u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n  <head>\r\n"
      u"    <meta http-equiv=\"Content-Type\"\r\n          content=\"text/html; charset=us-ascii\">\r\n"
      u"<meta name=\"ref_client\" content=\"12345\">\r\n<meta name=\"rne\" content=\"0750001A\">\r\n"
      u"<meta name=\"etablissement\" content=\"Lycée &quot;Pasteur&quot; &amp; Cie\">\r\n"
      u"<meta name=\"heberge\" content=\"True\">\r\n"))
      << ToUtf8(corps);
  EXPECT_TRUE(Contient(corps, u"<meta name=\"plateforme\" content=\"64bit\">\r\n"));
  EXPECT_TRUE(Contient(corps, u"<meta name=\"pays_distribution\" content=\"FR\">\r\n"));
  EXPECT_TRUE(Contient(corps, u"<meta name=\"langue_logiciel\" content=\"fr-FR\">\r\n"));
  EXPECT_TRUE(Contient(corps, u"<meta name=\"logiciel_version\" content=\"2024.0.5.0\">\r\n")) << ToUtf8(corps);
  // The expected title is computed with the same escaping function as the code may use, so it
  // would follow a change in that function. The literal fragment on the next line is what pins the
  // escaped form itself.
  EXPECT_TRUE(Contient(corps, u"    <title>" + EchapperXml(c->Sujet(), true) + u"</title>\r\n  </head>\r\n  <body>\r\n"));
  EXPECT_TRUE(Contient(corps, u"&lt;script&gt;</title>"));
  // The contact sits in a table of its own, closed and followed by a line break before the next
  // part.
  EXPECT_TRUE(Contient(corps, u"<table>\r\n   <tr>\r\n      <td>Contact :</td>\r\n      <td><b>M. Martin</b></td>\r\n"
                              u"   </tr>\r\n</table>\r\n<br>\r\n"));
  EXPECT_TRUE(Contient(corps, u"      <td>Référence client :</td>\r\n      <td><b>12345 (Hébergé)</b></td>\r\n"));
  EXPECT_TRUE(Contient(corps, u"      <td>RNE :</td>\r\n      <td><b>0750001A</b></td>\r\n"));
  EXPECT_TRUE(Contient(corps, u"      <td>Établissement :</td>\r\n      <td><b>Lycée &quot;Pasteur&quot; &amp; Cie</b></td>\r\n"));
  // The calling code through its mask, which fills from the right: "(+  33)".
  EXPECT_TRUE(Contient(corps, u"      <td>Ligne directe :</td>\r\n      <td><b>" +
                                  TypeTelephone::Create(u"33", u"").IndicatifFormate() + u" 01 23 45 67 89</b></td>\r\n"))
      << ToUtf8(corps);
  // Without a calling code the number has no prefix, and its ten digits are grouped by two:
  // 0612345678 gives 06 12 34 56 78.
  EXPECT_TRUE(Contient(corps, u"      <td>Portable :</td>\r\n      <td><b>06 12 34 56 78</b></td>\r\n"));
  // The description "a < b & c", CRLF, "été" becomes two lines. Markup characters are escaped,
  // each é turns into its entity, and both lines end with a break tag and CRLF, the last one
  // included.
  EXPECT_TRUE(Contient(corps, u"<p>Description du problème :</p>\r\n<p><b>a &lt; b &amp; c<br>\r\n&eacute;t&eacute;<br>\r\n</b></p>\r\n"))
      << ToUtf8(corps);
  EXPECT_TRUE(Contient(corps, u"<p><b>" + EchapperXml(c->TexteApplication(), true) + u"</b></p>\r\n<table>\r\n"));
  EXPECT_TRUE(Contient(corps, u"      <td>Version du logiciel :</td>\r\n      <td><b>" +
                                  EchapperXml(c->TexteVersionLogiciel(), true) + u"</b></td>\r\n"));
  // The request was built without a base, so the row is left out altogether instead of being shown
  // empty.
  EXPECT_FALSE(Contient(corps, u"Version de la base"));
  EXPECT_TRUE(corps.ends_with(TCourrierHtml::FinHTML()));
}

// The counterpart of the full body: blank values must remove both the meta and the table row, so
// that no label is left with nothing after it.
TEST(EnvoiCourrierAssistance, AnEmptyRneWritesNeitherItsMetaNorItsRowAndAStandardLineSaysSo) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  auto c = CourrierUtile(application);
  RemplirCourrier(*c);
  // Two spaces, not an empty string: a blank code has to be treated as missing.
  c->SetRneEtablissement(u"  ");
  c->SetNomEtablissement(u"");
  // The previous test leaves this flag alone and gets "Ligne directe"; setting it to false changes
  // the label to "Ligne standard".
  c->SetTelephoneDirect(false);
  const String corps = c->CorpsHtml();
  EXPECT_FALSE(Contient(corps, u"\"rne\""));
  EXPECT_FALSE(Contient(corps, u"RNE :"));
  // Lower case and without an accent, this matches the meta name; the row's label, with its
  // accented capital, needs the separate check below.
  EXPECT_FALSE(Contient(corps, u"etablissement"));
  EXPECT_FALSE(Contient(corps, u"Établissement :"));
  // Unlike the code and the institution, the hosted flag is written even when it is false.
  EXPECT_TRUE(Contient(corps, u"<meta name=\"heberge\" content=\"False\">"));
  EXPECT_TRUE(Contient(corps, u"<td>Ligne standard :</td>"));
  EXPECT_FALSE(Contient(corps, u"Contact :"));
}

TEST(EnvoiCourrierAssistance, LongLinesAreCutAt998) {
  // Without a space the cut is a hard one: 2500 characters give 998, 998 and 504, and no line
  // break is added after the last piece.
  EXPECT_EQ(CouperLignesLongues(String(2500, u'x'), 998),
            String(998, u'x') + u"\r\n" + String(998, u'x') + u"\r\n" + String(504, u'x'));
  // At the last space within the first 998 characters.
  const String mots = String(600, u'a') + u" " + String(600, u'b') + u" c";
  // The first 998 characters contain one space, at position 601. The cut falls just after it, so
  // the space stays at the end of the first line. The 602 characters that remain fit, and the
  // space before "c" is left alone.
  EXPECT_EQ(CouperLignesLongues(mots, 998), String(600, u'a') + u" \r\n" + String(600, u'b') + u" c");
  // A line break already in the text restarts the count: "court" is untouched, and the 999
  // characters after it give 998 and 1.
  EXPECT_EQ(CouperLignesLongues(u"court\r\n" + String(999, u'y'), 998),
            u"court\r\n" + String(998, u'y') + u"\r\ny");
  EXPECT_EQ(CouperLignesLongues(u"", 998), u"");

  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  auto c = CourrierUtile(application);
  c->SetDescriptionTexte(String(3000, u'z'));
  const String corps = c->CorpsHtml();
  size_t debut = 0;
  // Measures each stretch between two CRLFs without counting the CRLF itself; adding 2 steps over
  // it. What follows the last CRLF is not measured.
  for (size_t fin; (fin = corps.find(u"\r\n", debut)) != String::npos; debut = fin + 2)
    EXPECT_LE(fin - debut, 998u);
  // The opening tags use 6 characters of the first line, which leaves room for 992 letters. A full
  // line of 998 follows, and the 1010 letters still to come are covered by the loop above.
  EXPECT_TRUE(Contient(corps, u"<p><b>" + String(992, u'z') + u"\r\n" + String(998, u'z') + u"\r\n"));
}

TEST(EnvoiCourrierAssistance, TheCustomHeaders) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  auto c = CourrierUtile(application);
  c->SetNumeroClient(u"12345");
  const std::vector<String> entetes = c->EntetesPersonnalises();
  // A fatal check, because the lines below index the vector directly. It also fixes the count, so
  // a new header has to be declared here.
  ASSERT_EQ(entetes.size(), 4u);
  EXPECT_EQ(entetes[0], u"X-NClient: 12345");
  EXPECT_EQ(entetes[1], u"X-Gamme: " + NomAffichageProduit(PNV_TS));
  EXPECT_EQ(entetes[2], u"X-PaysDistribution: FR");
  EXPECT_EQ(entetes[3], u"X-LangueLogiciel: fr-FR");
}

TEST(EnvoiCourrierAssistance, ThroughSmtpTheMailArrivesWithItsHeadersAndAttachments) {
  nvtest::ServeurSmtpEssai serveur({});
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  application.Stockage->SetParametresSmtp(nvtest::ParametresMailEssai(serveur.Port()));
  // The sending method is a stored user preference, written as text. It is set before the request
  // is created, and it can count because this test uses the strategy that leaves the choice open.
  TRegistre().EcrireUserClef(CleMemoire(), u"MethodeEnvoiCourrier", u"me_Smtp");
  RefPtr<PieceJointeEssai> journal = New<PieceJointeEssai>(u"journal.txt", "ligne du journal");
  RefPtr<PieceJointeEssai> capture = New<PieceJointeEssai>(u"capture.png", "PNG", false);
  auto c = CourrierUtile(application, SME_PermettreChoix, {journal, capture});
  // Fatal, since the rest of the test makes sense only if the mail really leaves through the local
  // SMTP server.
  ASSERT_EQ(c->GetMethodeEnvoi(), TCourrierAssistance::me_Smtp);
  RemplirCourrier(*c);
  c->SetObjetDemande(u"Impression");
  EXPECT_EQ(c->AdresseExpediteur(), u"jean@essai.fr");
  EXPECT_TRUE(c->EnvoyerMailAssistance());
  ASSERT_EQ(application.Boites->Boites.size(), 1u);
  const std::vector<std::string> messages = serveur.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string& m = messages[0];
  EXPECT_NE(m.find("X-NClient: 12345"), std::string::npos);
  EXPECT_NE(m.find("X-Gamme: " + ToUtf8(NomAffichageProduit(PNV_TS))), std::string::npos);
  EXPECT_NE(m.find("X-PaysDistribution: FR"), std::string::npos);
  EXPECT_NE(m.find("X-LangueLogiciel: fr-FR"), std::string::npos);
  EXPECT_NE(m.find("assistance@norvane.fr"), std::string::npos);
  EXPECT_NE(m.find("Subject:"), std::string::npos);
  EXPECT_NE(m.find("journal.txt"), std::string::npos);
  EXPECT_EQ(m.find("capture.png"), std::string::npos) << "not chosen";
  // The raw message is searched, so these two checks also require the HTML to travel readable, not
  // encoded in base64.
  EXPECT_NE(m.find("a &lt; b &amp; c<br>"), std::string::npos);
  EXPECT_NE(m.find("&eacute;t&eacute;"), std::string::npos);
  const auto journalSmtp = serveur.Journal();
  ASSERT_EQ(journalSmtp.size(), 1u);
  EXPECT_NE(journalSmtp[0].find("assistance@norvane.fr"), std::string::npos);
}

TEST(EnvoiCourrierAssistance, ThroughTheWebServiceOneUploadAndOneMail) {
  ServeurAssistanceEssai service;
  ApplicationCourrierEssai application(service.Url());
  RefPtr<PieceJointeEssai> journal = New<PieceJointeEssai>(u"journal.txt", "ligne du journal");
  // Chosen but not available: the attachment must be skipped even though it is ticked.
  RefPtr<PieceJointeEssai> indisponible = New<PieceJointeEssai>(u"capture.png", "PNG", true, false);
  RefPtr<PieceJointeEssai> echec = New<PieceJointeEssai>(u"echec.txt", "x");
  // This one is chosen and available but fails while being written. The failure must drop that
  // attachment alone and not stop the mail.
  echec->EchecEcriture = true;
  auto c = CourrierUtile(application, SME_ForcerEnvoiHttp, {journal, indisponible, echec});
  RemplirCourrier(*c);
  EXPECT_TRUE(c->EnvoyerMailAssistance());
  const auto requetes = service.Requetes();
  // One upload and one mail for three attachments: only the journal got through. The order
  // matters, as the mail refers to what the upload returned.
  ASSERT_EQ(requetes.size(), 2u);
  EXPECT_EQ(requetes[0].Entete(u"X-Upload-Content-Name"), u"journal.txt");
  // "ligne du journal" is 16 bytes long.
  EXPECT_EQ(requetes[0].Longueur, 16);
  const auto json = TJSONUtilitaire::Parse(requetes[1].Corps);
  ASSERT_TRUE(json);
  String valeur;
  EXPECT_TRUE(TJSONUtilitaire::GetStringNative(json.get(), u"Sujet", valeur));
  EXPECT_EQ(valeur, c->Sujet());
  EXPECT_TRUE(TJSONUtilitaire::GetStringNative(json.get(), u"ClientId", valeur));
  EXPECT_EQ(valeur, u"12345");
  EXPECT_TRUE(TJSONUtilitaire::GetStringNative(json.get(), u"AdresseDestinataire", valeur));
  EXPECT_EQ(valeur, u"assistance@norvane.fr");
  EXPECT_TRUE(TJSONUtilitaire::GetStringNative(json.get(), u"Corps", valeur));
  // In the JSON the break tag is followed by a bare line feed, where CorpsHtml writes CRLF.
  EXPECT_TRUE(Contient(valeur, u"a &lt; b &amp; c<br>\n"));
  // The mail does not carry the file: it names it together with an identifier. With a single entry
  // in the list, neither the unavailable attachment nor the failed one may be mentioned.
  EXPECT_TRUE(Contient(requetes[1].Corps, u"\"PiecesJointes\":[{\"Nom\":\"recu-journal.txt\",\"Identifiant\":\"id-journal.txt\"}]"));
  ASSERT_EQ(application.Boites->Boites.size(), 1u);
  EXPECT_EQ(application.Boites->Boites[0].Texte, u"Votre demande a été envoyée avec succès.");
}

TEST(EnvoiCourrierAssistance, ARefusalOfTheWebServiceIsShownAndAnswersNotSent) {
  ServeurAssistanceEssai service;
  // The service answers the mail request with a status of 2 in its reply, which must be turned
  // into a message for the user and a false result.
  service.Scenario(R"({"mail": {"Statut": 2}})");
  ApplicationCourrierEssai application(service.Url());
  auto c = CourrierUtile(application);
  RemplirCourrier(*c);
  EXPECT_FALSE(c->EnvoyerMailAssistance());
  ASSERT_EQ(application.Boites->Boites.size(), 1u);
  EXPECT_TRUE(Contient(application.Boites->Boites[0].Texte,
                       u"Votre demande n'a pas pu être envoyée.\r\nImpossible de se connecter à la base de données assistance"));
}

TEST(EnvoiCourrierAssistance, LaunchedTheRequestIsFilledByTheFormAndSent) {
  ServeurAssistanceEssai service;
  ApplicationCourrierEssai application(service.Url());
  RefPtr<PieceJointeEssai> journal = New<PieceJointeEssai>(u"journal.txt", "ligne du journal");
  String dossier;
  // The form is replaced by a function with the same role: it fills the request and answers true
  // to send or false to give up. That lets Lancer run from end to end without a window.
  EnregistrerFicheCourrierAssistance([&](TCourrierAssistanceUtile& c, TypeOptionBaseJointe option,
                                         IGestionnaireListeTokenZIR* jetons, int32_t&) {
    EXPECT_EQ(option, objSansBaseJointe);
    EXPECT_EQ(jetons, nullptr);
    EXPECT_EQ(c.PiecesJointes().size(), 1u);
    EXPECT_EQ(c.StrategieMethodeEnvoi(), SME_ForcerEnvoiHttp);
    dossier = c.RepertoireTempAssistance();
    RemplirCourrier(c);
    // Sends only if the request's own check finds nothing missing, so an incomplete
    // RemplirCourrier would show up here as a failed launch.
    return c.VerificationConformiteInfos() == TECIAucun;
  });
  EXPECT_TRUE(TCourrierAssistanceUtile::Lancer(application.Information.get(), application.SessionsHttp(),
                                               application.Attente.get(), nullptr, nullptr, {journal},
                                               objSansBaseJointe));
  EXPECT_EQ(service.Requetes().size(), 2u);
  // Checked first because an empty path does not exist either: without this line the next check
  // would pass even if the function had never run.
  EXPECT_FALSE(dossier.empty());
  EXPECT_FALSE(fs::exists(ToUtf8(dossier)));
  // Once the request is sent, the sender's name is found in the user's stored settings.
  EXPECT_EQ(TRegistre().LireUserClef(CleMemoire(), u"NomExpediteur"), u"Jean Dupont");
}

TEST(EnvoiCourrierAssistance, ACancelledFormSendsNothing) {
  ServeurAssistanceEssai service;
  ApplicationCourrierEssai application(service.Url());
  String dossier;
  EnregistrerFicheCourrierAssistance([&](TCourrierAssistanceUtile& c, TypeOptionBaseJointe, IGestionnaireListeTokenZIR*,
                                         int32_t&) {
    dossier = c.RepertoireTempAssistance();
    // The temporary folder exists while the form is up. The check after Lancer then proves that it
    // was removed, also when the user gives up.
    EXPECT_TRUE(fs::is_directory(ToUtf8(dossier)));
    RemplirCourrier(c);
    return false;
  });
  EXPECT_FALSE(TCourrierAssistanceUtile::Lancer(application.Information.get(), application.SessionsHttp(),
                                                application.Attente.get(), nullptr, nullptr, {}, objSansBaseJointe));
  EXPECT_TRUE(service.Requetes().empty());
  EXPECT_FALSE(fs::exists(ToUtf8(dossier)));
  // Without any form nothing can be completed, and nothing goes.
  EnregistrerFicheCourrierAssistance({});
  // With an empty function registered, Lancer must answer false, not try to call it.
  EXPECT_FALSE(TCourrierAssistanceUtile::Lancer(application.Information.get(), application.SessionsHttp(),
                                                application.Attente.get(), nullptr, nullptr, {}, objSansBaseJointe));
  EXPECT_TRUE(service.Requetes().empty());
}

namespace {

// A product's base as a caller would bring it: a file, its version and
// institution, a copy made on demand.
class BaseEssai : public TAvecInterfaces<TObjetInterfacable, IInfoBasePourEnvoiAssistance> {
 public:
  explicit BaseEssai(String nom) : TAvecInterfaces(true), Nom(std::move(nom)) {}
  bool BaseDisponible() override { return true; }
  String GetNomBase() override { return Nom; }
  // A version here is what makes AvecVersionBase true and brings the base version row into the
  // body.
  TypeVersion GetVersionBase() override { return TypeVersion::Create({2023, 0, 1, 0}); }
  String GetNomEtablissement() override { return u"Lycée Pasteur"; }
  String GetRneEtablissement() override { return u"0750001A"; }
  String GetTypeDeVersion() override { return u""; }
  String GetNumeroClient() override { return u"777"; }
  bool GetVersionHebergee() override { return false; }
  // The copy in memory refuses, so a copy can come only from the file version below.
  bool CopierBaseMemoire(int32_t, StringView, TBytes&) override { return false; }
  // Records the number of days it was asked for and checks that the base is named by its full
  // path. The four bytes it returns are the size expected later for both the staged file and the
  // upload.
  bool CopierFichierBase(int32_t ANbJours, StringView ANomBase, StringView, bool AOption, TBytes& AContenu) override {
    JoursDemandes = ANbJours;
    EXPECT_TRUE(AOption);
    EXPECT_EQ(ANomBase, Nom);
    AContenu = {'P', 'K', 3, 4};
    return true;
  }
  void GetParametresRecherche(String& AExtension, String& AEmplacement, String& AFiltre) override {
    AExtension = u".base";
    AEmplacement = u"/bases";
    AFiltre = u"Bases|*.base";
  }
  String Nom;
  int32_t JoursDemandes = 0;
};

}  // namespace

TEST(EnvoiCourrierAssistance, ABaseCopyIsStagedUnderASafeNameAndSentWithItsVersion) {
  ServeurAssistanceEssai service;
  ApplicationCourrierEssai application(service.Url());
  // The name mixes a space, an accent and a question mark, so that the staged name has something
  // to clean.
  const fs::path fichier = nvtest::FreshFolder("base-client") / "Mon Lycée? 2024.base";
  std::ofstream(fichier) << "base";
  RefPtr<BaseEssai> base = New<BaseEssai>(FromUtf8(fichier.string()));
  RecenserCalculateurStrategie(New<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_ForcerEnvoiHttp).get());
  TCourrierAssistanceUtile c(application.Information.get(), application.SessionsHttp(), application.Attente.get(),
                             base.get(), {});
  c.Init();
  // Right after Init the identity comes from the base, not from a setter.
  EXPECT_EQ(c.NumeroClient(), u"777");
  EXPECT_EQ(c.NomEtablissement(), u"Lycée Pasteur");
  EXPECT_EQ(c.ExtensionBase(), u".base");
  EXPECT_EQ(c.NomBase(), FromUtf8(fichier.string()));
  EXPECT_TRUE(c.AvecVersionBase());
  // The second argument must reach the base's copy method unchanged as its number of days.
  c.PreparerBaseJointe(false, 5);
  EXPECT_EQ(base->JoursDemandes, 5);
  // "Mon Lycée? 2024.base" becomes "Mon_Lycee_2024.zip": the accent is dropped, the question mark
  // and the space after it give a single underscore, and the extension is replaced.
  const fs::path zip = fs::path(ToUtf8(c.RepertoireTempAssistance())) / "Mon_Lycee_2024.zip";
  EXPECT_EQ(c.NomFichierZip(), FromUtf8(zip.string()));
  EXPECT_EQ(fs::file_size(zip), 4u);
  // Replaces the identity taken from the base, so client 777 becomes 12345; the base and its
  // version stay attached to the request.
  RemplirCourrier(c);
  EXPECT_TRUE(Contient(c.CorpsHtml(), u"<td>Version de la base :</td>"));
  EXPECT_TRUE(c.EnvoyerMailAssistance());
  const auto requetes = service.Requetes();
  // The staged copy travels like any other attachment: its upload first, then the mail.
  ASSERT_EQ(requetes.size(), 2u);
  EXPECT_EQ(requetes[0].Entete(u"X-Upload-Content-Name"), u"Mon_Lycee_2024.zip");
  EXPECT_EQ(requetes[0].Longueur, 4);
}
