// The readers of identity providers' metadata (SAML 2.0 and WS-Federation),
// the check of the metadata's own signature, hostile XML, the parameter sets
// that follow their metadata file through a file-update manager, and the
// writers of the product's roles. Certificates are made by openssl and
// signed metadata by xmlsec1's command-line tool, in a fresh folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "communication/security/Certificat.h"
#include "serialisation/documents/CodageBase64.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/support/TestSupport.h"
#include "userbase/delegation/ParametresDelegationSaml.h"
#include "userbase/delegation/ParametresDelegationWsFed.h"

namespace fs = std::filesystem;

namespace {

// Its text form is repeated in the expected Inscrire call and in the XML read by the parameter set
// test, so the three must change together.
constexpr GUID kIdMetadata = "{3C4D5E6F-7081-92A3-B4C5-D6E7F8091A2B}"_guid;

// Runs a shell command inside the folder and appends its output to commandes.log there. A failed
// assertion returns from this helper alone, not from the test that called it, and gtest requires a
// void function for that. The folder is put between single quotes, so its path must not contain
// one.
void Executer(const std::string& commande, const fs::path& dossier) {
  const std::string complete = "cd '" + dossier.string() + "' && " + commande + " >>commandes.log 2>&1";
  ASSERT_EQ(std::system(complete.c_str()), 0) << commande;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, with no error raised.
std::string LireFichier(const fs::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces any file of that name. Binary mode avoids line-end conversion, which matters for
// contents that are signed or compared.
void EcrireFichier(const fs::path& chemin, const std::string& contenu) {
  std::ofstream f(chemin, std::ios::binary);
  f << contenu;
}

// A certification authority and a provider's certificate it issued, made in
// `dossier`; and the provider's certificate as metadata carry it.
struct TClesEssai {
  // Must name an existing folder before Generer or Certificat is called, since the commands change
  // into it and the files are read from it.
  fs::path Dossier;
  // The order is fixed: the self-signed authority first, then the provider's request, then the
  // certificate the authority issues from it. The provider is therefore recognised through ca.pem
  // and not by itself. The keys are left without a passphrase (-nodes) so that neither openssl nor
  // xmlsec1 stops to ask for one.
  void Generer() {
    Executer("openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 -subj '/CN=Autorite Essai'"
             " -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign'",
             Dossier);
    Executer("openssl req -newkey rsa:2048 -nodes -keyout idp.key -out idp.csr -subj '/CN=Fournisseur Essai'", Dossier);
    Executer("openssl x509 -req -in idp.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out idp.pem -days 30", Dossier);
  }
  RefPtr<ICertificat> Certificat(const char* nom) const {
    const std::string pem = LireFichier(Dossier / nom);
    return CertificatDepuisOctets(TBytes(pem.begin(), pem.end()));
  }
  // Base64 of the DER, cut in lines of 64 as metadata files do.
  std::string Base64(const char* nom) const {
    const std::string texte = ToUtf8(EncoderBase64(OctetsEncodesContexte(Certificat(nom)->GetContexteCertificat(false))));
    std::string lignes;
    // Carriage returns are dropped, which leaves plain \n line ends in the XML text.
    for (char c : texte)
      if (c != '\r') lignes += c;
    return lignes;
  }
};

// Opens the root element without closing it; MetadataSaml adds the end tag. The md, ds and saml
// prefixes used by the other fragments are declared here, and the ID _m1 is what a signature over
// the whole document refers to.
const char* const kEnteteMetadata =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\""
    " xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:saml=\"urn:oasis:names:tc:SAML:2.0:assertion\""
    " ID=\"_m1\" entityID=\"https://idp.essai.invalid/\">";

// Builds an unsigned template: the empty DigestValue, SignatureValue and X509Data are filled in by
// xmlsec1. The uri picks what is covered, #_m1 for the root or #_org for the Organization element
// alone. The signature sits inside the root it covers, so the enveloped-signature transform takes
// it out of the digest, which otherwise could not be computed before the signature is filled in.
std::string ModeleSignature(const std::string& uri) {
  return "<ds:Signature><ds:SignedInfo>"
         "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>"
         "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
         "<ds:Reference URI=\"" + uri + "\"><ds:Transforms>"
         "<ds:Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<ds:Transform Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/></ds:Transforms>"
         "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue/></ds:Reference>"
         "</ds:SignedInfo><ds:SignatureValue/><ds:KeyInfo><ds:X509Data/></ds:KeyInfo></ds:Signature>";
}

// The descriptor of a SAML 2.0 provider: its login address, its signing
// certificate (and an encryption one, not taken), three attributes.
std::string DescripteurIdp(const std::string& certificatSignature, const std::string& certificatChiffrement) {
  // Several details are there to be told apart by the reader: the POST address precedes the
  // Redirect one that is expected, and the attributes come unsorted as b, B, a, followed by one
  // without a Name. The line break after the signing certificate's opening tag, absent from the
  // encryption one, lets a test find that certificate by text.
  return "<md:IDPSSODescriptor protocolSupportEnumeration=\"urn:oasis:names:tc:SAML:1.1:protocol "
         "urn:oasis:names:tc:SAML:2.0:protocol\">"
         "<md:KeyDescriptor use=\"signing\"><ds:KeyInfo><ds:X509Data><ds:X509Certificate>\n" +
         certificatSignature +
         "\n</ds:X509Certificate></ds:X509Data></ds:KeyInfo></md:KeyDescriptor>"
         "<md:KeyDescriptor use=\"encryption\"><ds:KeyInfo><ds:X509Data><ds:X509Certificate>" +
         certificatChiffrement +
         "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></md:KeyDescriptor>"
         "<md:SingleSignOnService Binding=\"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST\""
         " Location=\"https://idp.essai.invalid/post\"/>"
         "<md:SingleSignOnService Binding=\"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect\""
         " Location=\"https://idp.essai.invalid/redirect\"/>"
         "<saml:Attribute Name=\"urn:oid:b\" FriendlyName=\"b\"/>"
         "<saml:Attribute Name=\"urn:oid:B\" FriendlyName=\"B\"/>"
         "<saml:Attribute Name=\"urn:oid:a\" FriendlyName=\"a\"/>"
         "<saml:Attribute FriendlyName=\"sans nom\"/>"
         "</md:IDPSSODescriptor>";
}

// The same provider behind a first descriptor that speaks only SAML 1.1.
std::string MetadataSaml(const TClesEssai& cles, const std::string& signature = "") {
  // The signature goes first under the root, where the SAML schema places it, and is empty by
  // default. The authority's certificate stands in as the encryption one, so picking the wrong key
  // would show in the subject name. Organization carries its own ID so that it can be signed
  // alone.
  return std::string(kEnteteMetadata) + signature +
         "<md:IDPSSODescriptor protocolSupportEnumeration=\"urn:oasis:names:tc:SAML:1.1:protocol\">"
         "<md:SingleSignOnService Binding=\"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect\""
         " Location=\"https://saml11.essai.invalid/\"/></md:IDPSSODescriptor>" +
         DescripteurIdp(cles.Base64("idp.pem"), cles.Base64("ca.pem")) +
         "<md:Organization ID=\"_org\"><md:OrganizationName xml:lang=\"fr\">Essai</md:OrganizationName>"
         "</md:Organization></md:EntityDescriptor>\n";
}

// `modele` signed by xmlsec1 with the provider's key; answers the signed file.
fs::path SignerAvecXmlsec(const TClesEssai& cles, const std::string& modele, const std::string& nom) {
  EcrireFichier(cles.Dossier / (nom + ".modele.xml"), modele);
  // The document has no DTD to say which attributes are identifiers, so --id-attr names ID on both
  // elements; without it the reference #_m1 or #_org would not resolve. The certificate listed
  // after the key is what xmlsec1 puts into X509Data.
  Executer("xmlsec1 --sign --privkey-pem idp.key,idp.pem"
           " --id-attr:ID urn:oasis:names:tc:SAML:2.0:metadata:EntityDescriptor"
           " --id-attr:ID urn:oasis:names:tc:SAML:2.0:metadata:Organization"
           " --output " + nom + " " + nom + ".modele.xml",
           cles.Dossier);
  return cles.Dossier / nom;
}

// Gives each test a fresh folder with its own authority and provider keys, made before any
// metadata is written because MetadataSaml reads the certificates from there.
class MetadataSamlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FCles.Dossier = nvtest::FreshFolder("metadata");
    FCles.Generer();
  }
  // Passes a fixed non-empty address, so that a file which cannot be read counts as an error; with
  // both arguments empty the state would be scs_Inconnu.
  TInterpreteurMetadataSaml::TResultatInterpretation Lire(const fs::path& fichier) {
    return TInterpreteurMetadataSaml::Interpreter(FromUtf8(fichier.string()), u"https://idp.essai.invalid/md");
  }
  // Returns the full path so that the call can be nested in Lire; a name used twice in one test
  // overwrites the earlier file.
  fs::path Ecrire(const std::string& nom, const std::string& contenu) {
    EcrireFichier(FCles.Dossier / nom, contenu);
    return FCles.Dossier / nom;
  }
  TClesEssai FCles;
};

// Keeps the order of the claims, so comparing its result also checks how they were sorted.
std::vector<String> Descriptions(const TypeClaims& claims) {
  std::vector<String> d;
  for (const TypeClaim& c : claims) d.push_back(c.Description);
  return d;
}

}  // namespace

// Reads unsigned metadata holding two descriptors and checks what is taken from the second: the
// Redirect address, the signing certificate and the claims.
TEST_F(MetadataSamlTest, ReadsTheFirstSaml2DescriptorItsLoginSigningCertificatesAndSortedClaims) {
  auto r = Lire(Ecrire("md.xml", MetadataSaml(FCles)));
  EXPECT_EQ(r.ServeurWsFedContacte, scs_Contacte) << ToUtf8(r.MessageErreur);
  EXPECT_EQ(r.UrlLogin, u"https://idp.essai.invalid/redirect") << "the SAML 1.1 descriptor is skipped";
  ASSERT_EQ(r.CertificatsSignature.size(), 1u);
  // The subject tells the two certificates apart: the encryption one belongs to the authority and
  // would give another name.
  EXPECT_EQ(r.CertificatsSignature[0]->GetNomSujet(CERT_SIMPLE_NAME_STR), u"Fournisseur Essai");
  // Descriptions in code-unit order: B, a, b; an attribute without a name is left out.
  EXPECT_EQ(Descriptions(r.Claims), (std::vector<String>{u"B", u"a", u"b"}));
  // B (0x42) comes before a (0x61) and b (0x62), and its Uri shows that name and description move
  // together when sorted.
  EXPECT_EQ(r.Claims[0].Uri, u"urn:oid:B");
  // A missing signature is reported with its own state and message but does not count as an error:
  // the contact state above is still scs_Contacte.
  EXPECT_EQ(r.EtatSignature, esxNonSignee);
  EXPECT_EQ(r.MessageSignature, LoadResString(SSignatureXmlAbsente));
}

// Runs variants of the metadata and inputs that are not metadata through the reader, and checks
// the contact state, the login address and the number of certificates for each.
TEST_F(MetadataSamlTest, StatesOfEachKindOfInput) {
  std::string sansRedirect = MetadataSaml(FCles);
  // The search text runs on to the provider's host so that it skips the SAML 1.1 descriptor, which
  // has a Redirect address too. The 22 characters replaced are bindings:HTTP-Redirect. The POST
  // address remains, yet the expected login address is empty: it does not stand in for the
  // Redirect one.
  sansRedirect.replace(sansRedirect.find("bindings:HTTP-Redirect\" Location=\"https://idp"), 22,
                       "bindings:HTTP-Artifact");
  std::string certificatFaux = MetadataSaml(FCles);
  // The offset 21 is the opening tag's 20 characters plus the line break, so the four added
  // characters land at the start of the signing certificate's text and it no longer decodes to a
  // certificate.
  certificatFaux.insert(certificatFaux.find("<ds:X509Certificate>\n") + 21, "QUJD");
  struct Cas {
    const char* nom;
    std::string contenu;
    TypeStatutContactServeur etat;
    const char16_t* urlLogin;
    size_t certificats;
  };
  // Two rows are worth noting: a bad certificate gives an error but keeps the login address
  // already found, and well-formed XML with another root counts as contacted with nothing read
  // from it.
  const Cas cas[] = {
      {"sans-redirect.xml", sansRedirect, scs_Contacte, u"", 1},
      {"certificat-faux.xml", certificatFaux, scs_Erreur, u"https://idp.essai.invalid/redirect", 0},
      {"pas-du-xml.xml", "ceci n'est pas du XML <", scs_Erreur, u"", 0},
      {"vide.xml", "", scs_Erreur, u"", 0},
      {"autre-racine.xml", "<EntitiesDescriptor xmlns=\"urn:oasis:names:tc:SAML:2.0:metadata\"/>", scs_Contacte, u"",
       0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto r = Lire(Ecrire(c.nom, c.contenu));
    EXPECT_EQ(r.ServeurWsFedContacte, c.etat) << ToUtf8(r.MessageErreur);
    EXPECT_EQ(r.UrlLogin, c.urlLogin);
    EXPECT_EQ(r.CertificatsSignature.size(), c.certificats);
  }
  // Reads a file the loop has just written, so it has to stay after it.
  EXPECT_EQ(Lire(FCles.Dossier / "pas-du-xml.xml").MessageErreur, u"Erreur Lecture Fichier XML");
  // With no file name, the address decides: none at all means nothing is configured and gives
  // scs_Inconnu, while an address without a local file is an error, as is a file name that does
  // not exist.
  EXPECT_EQ(TInterpreteurMetadataSaml::Interpreter(u"", u"").ServeurWsFedContacte, scs_Inconnu);
  EXPECT_EQ(TInterpreteurMetadataSaml::Interpreter(u"", u"https://idp/md").ServeurWsFedContacte, scs_Erreur);
  EXPECT_EQ(Lire(FCles.Dossier / "absent.xml").ServeurWsFedContacte, scs_Erreur);
}

// Takes one signed file through an unknown and then a known authority, and then refuses a changed
// copy and a partial signature. The steps depend on their order, because the authority stays in
// the ROOT store once it is added.
TEST_F(MetadataSamlTest, SignedMetadataIsVerifiedAndItsSignerRecognised) {
  const fs::path signe = SignerAvecXmlsec(FCles, MetadataSaml(FCles, ModeleSignature("#_m1")), "signe.xml");
  // The authority is not trusted yet: the signature holds, the signer is not
  // recognised, the content is read as from unsigned metadata.
  auto inconnu = Lire(signe);
  // Checked before the authority is added, as the same file would otherwise be reported as
  // verified.
  EXPECT_EQ(inconnu.EtatSignature, esxSignataireNonReconnu) << ToUtf8(inconnu.MessageSignature);
  EXPECT_NE(inconnu.MessageSignature.find(u"n'est pas reconnu"), String::npos);
  EXPECT_EQ(inconnu.ServeurWsFedContacte, scs_Contacte);
  EXPECT_EQ(inconnu.CertificatsSignature.size(), 1u);

  // From here on the chain from idp.pem to ca.pem ends in a known root. Each test generates its
  // own authority, so this one does not vouch for signatures made in another test.
  OuvrirMagasinCertificats(u"ROOT", false)->Ajouter(FCles.Certificat("ca.pem").get(), u"");
  auto verifie = Lire(signe);
  EXPECT_EQ(verifie.EtatSignature, esxVerifiee) << ToUtf8(verifie.MessageSignature);
  // The message names the signer by its full X.500 name, not by the simple name used in the first
  // test.
  EXPECT_EQ(verifie.MessageSignature,
            Format(SSignatureXmlVerifiee, FCles.Certificat("idp.pem")->GetNomSujet(CERT_X500_NAME_STR)));
  EXPECT_EQ(verifie.ServeurWsFedContacte, scs_Contacte);
  EXPECT_EQ(verifie.UrlLogin, u"https://idp.essai.invalid/redirect");
  EXPECT_EQ(verifie.CertificatsSignature.size(), 1u);

  // Changed after signing: refused whole, whoever signed it.
  std::string contenu = LireFichier(signe);
  // Searching with /redirect finds the login address and not the entityID. The 17 characters of
  // the host give way to another of the same length, so the XML stays well formed and the digest
  // alone stops matching.
  contenu.replace(contenu.find("idp.essai.invalid/redirect"), 17, "attaquant.invalid");
  auto modifie = Lire(Ecrire("modifie.xml", contenu));
  EXPECT_EQ(modifie.EtatSignature, esxInvalide);
  EXPECT_EQ(modifie.MessageSignature, LoadResString(SSignatureXmlInvalide));
  EXPECT_EQ(modifie.ServeurWsFedContacte, scs_Erreur);
  // Nothing read from the file is handed out once its signature fails, even though the signer is
  // known by now.
  EXPECT_TRUE(modifie.UrlLogin.empty());
  EXPECT_TRUE(modifie.CertificatsSignature.empty());
  EXPECT_TRUE(modifie.Claims.empty());

  // A signature over one element only leaves the rest open to change: refused.
  const fs::path partiel = SignerAvecXmlsec(FCles, MetadataSaml(FCles, ModeleSignature("#_org")), "partiel.xml");
  auto p = Lire(partiel);
  EXPECT_EQ(p.EtatSignature, esxInvalide);
  // The signature over Organization is itself correct and its signer is known, so the refusal has
  // its own message, distinct from the one for changed content.
  EXPECT_EQ(p.MessageSignature, LoadResString(SSignatureXmlPartielle));
  EXPECT_EQ(p.ServeurWsFedContacte, scs_Erreur);
  EXPECT_TRUE(p.UrlLogin.empty());
}

// Feeds the reader documents with a DTD or with extreme nesting, and expects the same refusal from
// the metadata reader, from the DOM loader and from the signature check.
TEST_F(MetadataSamlTest, HostileXmlIsRefusedByTheParser) {
  std::string profond;
  // Makes 20000 levels of nested elements, none of them closed.
  for (int i = 0; i < 20000; ++i) profond += "<a>";
  // The text inside is a marker: finding it in the loaded document further down would mean that
  // the external entity had been read.
  const fs::path secret = Ecrire("secret.txt", "<secret>fuite</secret>");
  struct Cas {
    const char* nom;
    std::string contenu;
  };
  // In the first row each entity repeats the previous one ten times, so a, b, c and d would expand
  // to 10, 100, 1000 and 10000 characters. The external DTD points at the loopback address, so
  // even an attempt to fetch it would stay on the machine.
  const Cas cas[] = {
      {"entites-en-cascade",
       "<?xml version=\"1.0\"?><!DOCTYPE md [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
       "<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\">&d;</md:EntityDescriptor>"},
      {"entite-externe",
       "<?xml version=\"1.0\"?><!DOCTYPE md [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]>"
       "<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\">&x;</md:EntityDescriptor>"},
      {"dtd-externe",
       "<?xml version=\"1.0\"?><!DOCTYPE md SYSTEM \"http://127.0.0.1:9/md.dtd\">"
       "<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\"/>"},
      {"imbrication-profonde", "<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\">" + profond},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto r = Lire(Ecrire(std::string(c.nom) + ".xml", c.contenu));
    EXPECT_EQ(r.ServeurWsFedContacte, scs_Erreur);
    EXPECT_EQ(r.MessageErreur, u"Erreur Lecture Fichier XML");
    // The parser's own refusal, and the signature check's parse alike.
    TDomDocument document;
    EXPECT_FALSE(document.ChargerOctets(c.contenu.data(), c.contenu.size()));
    EXPECT_EQ(document.Xml().find(u"fuite"), String::npos);
    // Content that cannot be parsed is reported as an invalid signature, not as an unsigned
    // document.
    EXPECT_EQ(VerifierSignatureRacineXml(c.contenu.data(), c.contenu.size()).Etat, esxInvalide);
  }
  TDomDocument document;
  const std::string& cascade = cas[0].contenu;
  document.ChargerOctets(cascade.data(), cascade.size());
  // Beyond the general failure, the loader gives the reason: the DTD itself is forbidden. This
  // relies on the entity cascade being the first row of the table.
  EXPECT_EQ(document.ErreurAnalyse(), LoadResString(SDomDtdInterdite));
}

// ---------------------------------------------------------------------------
// The parameter set and its file-update manager

namespace {

// Records what the parameter set asks; serves one local file.
class TGestionnaireEssai : public TAvecInterfaces<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
 public:
  TGestionnaireEssai() : TAvecInterfaces(true) {}
  // Records the arguments in one line of text, so that a single comparison checks the identifier,
  // file name, text, both numbers and both flags in order.
  void Inscrire(const GUID& AId, StringView ANomFichier, StringView ATexte, int32_t A1, int32_t A2, bool B1,
                bool B2) override {
    Appels.push_back(u"Inscrire " + GUIDToString(AId) + u" " + String(ANomFichier) + u" " + String(ATexte) + u" " +
                     IntToStr(A1) + u" " + IntToStr(A2) + (B1 ? u" true" : u" false") + (B2 ? u" true" : u" false"));
  }
  void Desinscrire(const GUID&) override { Appels.push_back(u"Desinscrire"); }
  void AffecterUrl(const GUID&, StringView AUrl) override { Appels.push_back(u"AffecterUrl " + String(AUrl)); }
  // Keeps the number of addresses and not the addresses themselves; an emptied list is thus seen
  // as "AffecterUrls 0".
  void AffecterUrls(const GUID&, const std::vector<String>& AUrls) override {
    Appels.push_back(u"AffecterUrls " + IntToStr(static_cast<int64_t>(AUrls.size())));
  }
  // Answers the same path whatever the identifier. A test changes Fichier to act as if the manager
  // had stored a new local copy.
  String NomFichierLocal(const GUID&) override { return Fichier; }
  void DemanderMiseAJour(const GUID&) override { Appels.push_back(u"DemanderMiseAJour"); }
  // Holds one subscriber at a time; a second call would replace the first.
  void Abonner(INotifMiseAJourFichier* AAbonne) override { Abonne = AAbonne; }
  void Desabonner(INotifMiseAJourFichier* AAbonne) override {
    // Clears the slot for the current subscriber alone, so an unsubscription with another object
    // would leave it set and be noticed.
    if (Abonne == AAbonne) Abonne = nullptr;
  }
  std::vector<String> Appels;
  String Fichier;
  // The tests call SurReponse and SurErreur through this to play the manager's part.
  RefPtr<INotifMiseAJourFichier> Abonne;
};

// Supplies the text expected in the recorded Inscrire call.
class TFournisseurInscriptionEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurInscriptionMetadata> {
 public:
  TFournisseurInscriptionEssai() : TAvecInterfaces(true) {}
  String GetTexteInscription() override { return u"texte"; }
};

// Supplies the secondary address, used by both the SAML and the WS-Federation role tests.
class TUrlsSecondairesEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurUrlSecondaires> {
 public:
  TUrlsSecondairesEssai() : TAvecInterfaces(true) {}
  std::vector<String> GetUrlsSecondaires() override { return {u"https://secondaire.essai.invalid/acs"}; }
};

// Supplies the main service address, which the SAML role is expected to list before the secondary
// one.
class TUrlServiceEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurUrlService> {
 public:
  TUrlServiceEssai() : TAvecInterfaces(true) {}
  String GetUrlService() override { return u"https://service.essai.invalid/acs"; }
};

}  // namespace

// Follows one parameter set through its life: registration, loading from XML, a new address, the
// manager's answers, removal of the address and destruction. Each step starts from the state left
// by the one before.
TEST_F(MetadataSamlTest, ParameterSetFollowsItsMetadataFileThroughTheManager) {
  RefPtr<TGestionnaireEssai> gestionnaire = New<TGestionnaireEssai>();
  gestionnaire->Fichier = FromUtf8(Ecrire("local.xml", MetadataSaml(FCles)).string());
  RefPtr<TParametresDelegationSaml> saml = New<TParametresDelegationSaml>(
      kIdMetadata, u"IdP", GUID{}, nullptr, New<TFournisseurInscriptionEssai>().get(), gestionnaire.get(), nullptr);
  // Construction alone registers the set: the local file name is built from saml_, the identifier
  // and .xml, and the text comes from the registration supplier.
  EXPECT_EQ(gestionnaire->Appels,
            std::vector<String>{u"Inscrire {3C4D5E6F-7081-92A3-B4C5-D6E7F8091A2B} "
                                u"saml_{3C4D5E6F-7081-92A3-B4C5-D6E7F8091A2B}.xml texte 0 0 false true"});
  // The manager's answers are sent through this subscriber further down, so the test stops here if
  // there is none.
  ASSERT_TRUE(gestionnaire->Abonne);

  // Read from XML with an address: the manager gets it and the local copy is read.
  gestionnaire->Appels.clear();
  TDomDocument xml = TDomDocument::DepuisXml(
      u"<P Protocole=\"daSAML\" Id=\"{3C4D5E6F-7081-92A3-B4C5-D6E7F8091A2B}\" Nom=\"IdP\">"
      u"<URLMetadataServeur>https://idp.essai.invalid/md</URLMetadataServeur><LoginDirect>true</LoginDirect></P>");
  saml->DeserialiserDepuisXml(xml.Racine(), 3);
  // Exactly one call: loading hands over the address without asking for an update, while the local
  // file is read at once. The setter used below also ends with DemanderMiseAJour.
  EXPECT_EQ(gestionnaire->Appels, std::vector<String>{u"AffecterUrl https://idp.essai.invalid/md"});
  EXPECT_EQ(saml->GetUrlLogin(), u"https://idp.essai.invalid/redirect");
  EXPECT_EQ(saml->GetServeurWsFedContacte(), scs_Contacte);
  EXPECT_EQ(saml->GetCertificatsSignature().size(), 1u);
  EXPECT_EQ(saml->GetEtatSignatureMetadata(), esxNonSignee);
  EXPECT_TRUE(saml->GetLoginDirect());

  // The manager's answers: an unchanged file only says "contacted"; a
  // changed one is read again; another identifier is ignored.
  saml->SetURLMetadataServeur(u"https://ailleurs.essai.invalid/md");
  // The new address has not answered yet, so the state leaves scs_Contacte until the manager
  // reports back.
  EXPECT_EQ(saml->GetServeurWsFedContacte(), scs_EnCours);
  EXPECT_EQ(gestionnaire->Appels.back(), u"DemanderMiseAJour");
  // The false flag means the file has not changed, which is enough to go from scs_EnCours to
  // scs_Contacte.
  gestionnaire->Abonne->SurReponse(kIdMetadata, false);
  EXPECT_EQ(saml->GetServeurWsFedContacte(), scs_Contacte);
  const fs::path signe = SignerAvecXmlsec(FCles, MetadataSaml(FCles, ModeleSignature("#_m1")), "signe.xml");
  // The signed file replaces the unsigned one before the answer flagged as changed. The signature
  // state then moves from esxNonSignee to esxSignataireNonReconnu, which shows the new file was
  // read; this test's authority is not in the ROOT store.
  gestionnaire->Fichier = FromUtf8(signe.string());
  gestionnaire->Abonne->SurReponse(kIdMetadata, true);
  EXPECT_EQ(saml->GetEtatSignatureMetadata(), esxSignataireNonReconnu);
  EXPECT_FALSE(saml->GetMessageSignatureMetadata().empty());
  gestionnaire->Abonne->SurErreur(kIdMetadata, u"hors ligne");
  gestionnaire->Abonne->SurReponse(GUID{}, true);
  // Neither the error for this identifier nor the answer for another one moves the state away from
  // scs_Contacte.
  EXPECT_EQ(saml->GetServeurWsFedContacte(), scs_Contacte);

  // No address any more: nothing is left of the metadata.
  saml->SetURLMetadataServeur(u"");
  // An empty address is passed on as an empty list, not as an empty string to AffecterUrl. The
  // values read earlier are dropped although the local file still exists.
  EXPECT_EQ(gestionnaire->Appels.back(), u"AffecterUrls 0");
  EXPECT_EQ(saml->GetServeurWsFedContacte(), scs_Inconnu);
  EXPECT_TRUE(saml->GetUrlLogin().empty());
  EXPECT_TRUE(saml->GetCertificatsSignature().empty());

  // Destruction unsubscribes; a set without Id registers nothing.
  saml = nullptr;
  // The test manager clears this for the object that subscribed, so the set has to unsubscribe
  // with the same one.
  EXPECT_FALSE(gestionnaire->Abonne);
  // Emptied so that the check below sees the calls of the new set alone.
  gestionnaire->Appels.clear();
  RefPtr<TParametresDelegationSaml> sansId = New<TParametresDelegationSaml>(
      GUID{}, u"", GUID{}, nullptr, New<TFournisseurInscriptionEssai>().get(), gestionnaire.get(), nullptr);
  EXPECT_TRUE(gestionnaire->Appels.empty());
}

// Writes the service provider's role under a root prepared by the caller, then reads the text back
// and checks its addresses, bindings and encryption key.
TEST_F(MetadataSamlTest, ServiceProviderRoleWrittenIntoMetadata) {
  // No registration supplier and no manager are given: writing the role does not need them.
  RefPtr<TParametresDelegationSaml> saml = New<TParametresDelegationSaml>(
      kIdMetadata, u"IdP", GUID{}, nullptr, nullptr, nullptr, New<TUrlsSecondairesEssai>().get());
  // The main address is attached as a decoration, whereas the secondary ones come through the
  // constructor.
  saml->AjouterDecoration(IFournisseurUrlService::IID, New<TUrlServiceEssai>()->InterfaceDeBase());
  TDomDocument document;
  TDomNoeud racine = document.AjouterEnfant(document.CreerElementNS(kEspaceMetadataSaml, u"md:EntityDescriptor"));
  RefPtr<ICertificat> certificat = FCles.Certificat("idp.pem");
  saml->AlimenterMetadata(racine, certificat);

  // Parsing the serialised text again checks the namespaces as another reader of the metadata
  // would see them.
  TDomDocument relu = TDomDocument::DepuisXml(document.Xml());
  // XPath matches on namespaces and not on the prefixes written, so m finds elements written with
  // md; unprefixed names in the queries would match nothing here.
  relu.SetEspacesSelection(u"xmlns:m=\"urn:oasis:names:tc:SAML:2.0:metadata\" "
                           u"xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\"");
  TDomNoeud sp = relu.SelectionnerNoeud(u"m:EntityDescriptor/m:SPSSODescriptor");
  ASSERT_TRUE(sp);
  EXPECT_EQ(sp.Attribut(u"protocolSupportEnumeration"), u"urn:oasis:names:tc:SAML:2.0:protocol");
  EXPECT_EQ(sp.Attribut(u"WantAssertionsSigned"), u"true");
  const std::vector<TDomNoeud> services = sp.SelectionnerNoeuds(u"m:AssertionConsumerService");
  // Two addresses times two bindings make four services.
  ASSERT_EQ(services.size(), 4u);
  const char16_t* adresses[] = {u"https://service.essai.invalid/acs", u"https://service.essai.invalid/acs",
                                u"https://secondaire.essai.invalid/acs", u"https://secondaire.essai.invalid/acs"};
  // Both bindings of one address come before the next address: services 0 and 1 are the main
  // address by Redirect then POST, 2 and 3 the secondary one in the same order. The default is
  // service 0.
  for (size_t i = 0; i < services.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(services[i].Attribut(u"index"), IntToStr(static_cast<int64_t>(i)));
    EXPECT_EQ(services[i].Attribut(u"isDefault"), i == 0 ? u"true" : u"false");
    EXPECT_EQ(services[i].Attribut(u"Location"), adresses[i]);
    EXPECT_EQ(services[i].Attribut(u"Binding"), i % 2 == 0 ? kLiaisonHttpRedirect : kLiaisonHttpPost);
  }
  TDomNoeud cle = sp.SelectionnerNoeud(
      u"m:KeyDescriptor[@use=\"encryption\"]/dsig:KeyInfo/dsig:X509Data/dsig:X509Certificate");
  ASSERT_TRUE(cle);
  // Compares decoded bytes, so the way the Base64 text is cut into lines does not matter.
  EXPECT_EQ(DecoderBase64(cle.Texte()), OctetsEncodesContexte(certificat->GetContexteCertificat(false)));
}

// ---------------------------------------------------------------------------
// WS-Federation metadata

TEST_F(MetadataSamlTest, WsFederationMetadataAndRelyingPartyRole) {
  // The first role is an ApplicationServiceType with an address of its own, which must not be
  // taken for the token service's. The elements use a default namespace where the SAML sample uses
  // md, and the last claim type has no description.
  const std::string metadata =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<EntityDescriptor xmlns=\"urn:oasis:names:tc:SAML:2.0:metadata\" entityID=\"https://adfs.essai.invalid/\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:fed=\"http://docs.oasis-open.org/wsfed/federation/200706\">"
      "<RoleDescriptor xsi:type=\"fed:ApplicationServiceType\"><fed:PassiveRequestorEndpoint>"
      "<EndpointReference xmlns=\"http://www.w3.org/2005/08/addressing\"><Address>https://faux/</Address>"
      "</EndpointReference></fed:PassiveRequestorEndpoint></RoleDescriptor>"
      "<RoleDescriptor xsi:type=\"fed:SecurityTokenServiceType\""
      " protocolSupportEnumeration=\"http://docs.oasis-open.org/wsfed/federation/200706\">"
      "<KeyDescriptor use=\"signing\"><KeyInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><X509Data>"
      "<X509Certificate>" + FCles.Base64("idp.pem") + "</X509Certificate></X509Data></KeyInfo></KeyDescriptor>"
      "<fed:ClaimTypesOffered>"
      "<auth:ClaimType xmlns:auth=\"http://docs.oasis-open.org/wsfed/authorization/200706\" Uri=\"urn:upn\">"
      "<auth:Description>upn</auth:Description></auth:ClaimType>"
      "<auth:ClaimType xmlns:auth=\"http://docs.oasis-open.org/wsfed/authorization/200706\" Uri=\"urn:nom\">"
      "<auth:Description>Nom</auth:Description></auth:ClaimType>"
      "<auth:ClaimType xmlns:auth=\"http://docs.oasis-open.org/wsfed/authorization/200706\" Uri=\"urn:muet\"/>"
      "</fed:ClaimTypesOffered>"
      "<fed:PassiveRequestorEndpoint><EndpointReference xmlns=\"http://www.w3.org/2005/08/addressing\">"
      "<Address>https://adfs.essai.invalid/adfs/ls/</Address></EndpointReference></fed:PassiveRequestorEndpoint>"
      "</RoleDescriptor></EntityDescriptor>";
  // A readable file is enough: the address is left empty and the state is still scs_Contacte.
  auto r = TInterpreteurMetadataWsFed::Interpreter(FromUtf8(Ecrire("federationmetadata.xml", metadata).string()), u"");
  EXPECT_EQ(r.ServeurWsFedContacte, scs_Contacte) << ToUtf8(r.MessageErreur);
  EXPECT_EQ(r.ParamAuthWsFed.UrlLogin, u"https://adfs.essai.invalid/adfs/ls/");
  EXPECT_EQ(r.CertificatsSignature.size(), 1u);
  // The claim without a description is kept and sorts first as an empty text, whereas a SAML
  // attribute without a Name is left out. Nom precedes upn because N (0x4E) is lower than u
  // (0x75).
  EXPECT_EQ(Descriptions(r.ParamAuthWsFed.Claims), (std::vector<String>{u"", u"Nom", u"upn"}));
  EXPECT_EQ(r.EtatSignature, esxNonSignee);

  // The relying-party role, with the claim types the settings ask for.
  RefPtr<TParametresDelegationWsFed> wsfed = New<TParametresDelegationWsFed>(
      kIdMetadata, u"ADFS", GUID{}, nullptr, nullptr, nullptr, New<TUrlsSecondairesEssai>().get());
  TypeParamAuthWsFed p;
  // One claim type is set, and it is the one expected in the written role.
  p.NamespacesAttributs[auwfIdentifiantUnique] = u"urn:upn";
  wsfed->SetParamAuthWsFed(p);
  TDomDocument document;
  TDomNoeud racine = document.AjouterEnfant(document.CreerElementNS(kEspaceMetadataSaml, u"EntityDescriptor"));
  // The role is written even without a certificate.
  wsfed->AlimenterMetadata(racine, nullptr);
  TDomDocument relu = TDomDocument::DepuisXml(document.Xml());
  // The xsi prefix has to be declared as well, since the query below selects the role by its
  // xsi:type attribute.
  relu.SetEspacesSelection(
      DeclarationsEspacesSelection({{u"m", kEspaceMetadataSaml}, {u"fed", kEspaceFederation},
                                    {u"a", kEspaceAdressage}, {u"auth", kEspaceAutorisation}, {u"xsi", kEspaceXsi}}));
  TDomNoeud role = relu.SelectionnerNoeud(u"m:EntityDescriptor/m:RoleDescriptor[@xsi:type=\"fed:ApplicationServiceType\"]");
  ASSERT_TRUE(role) << ToUtf8(document.Xml());
  // No main service address is attached in this test, so the endpoint carries the secondary one.
  EXPECT_EQ(TXMLUtils::ValeurTexte(role, u"fed:PassiveRequestorEndpoint/a:EndpointReference/a:Address", u""),
            u"https://secondaire.essai.invalid/acs");
  TDomNoeud claim = role.SelectionnerNoeud(u"fed:ClaimTypesRequested/auth:ClaimType");
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim.Attribut(u"Uri"), u"urn:upn");
  // The claim is requested as optional, even though it is the one set for the unique identifier.
  EXPECT_EQ(claim.Attribut(u"Optional"), u"true");
}
