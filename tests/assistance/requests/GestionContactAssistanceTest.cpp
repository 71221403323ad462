// The client of the support web service against a local service: the
// uploads in chunks and their Content-Range lines, the session cookie of the
// partial replies, the mail's JSON, the service's refusals, and the
// attachments that did not go listed as not sent.
#include <gtest/gtest.h>

#include "assistance/requests/GestionContactAssistance.h"
#include "foundation/system/I_Progression.h"
#include "tests/assistance/requests/CourrierAssistanceEssai.h"

using namespace essai_requetes;

namespace {

// Byte i holds (i * 7) % 251. As 7 and 251 have no common factor, 251 distinct values go by before
// the pattern repeats, and 251 does not divide 262144, so the second chunk starts on 198 and not
// on 0 like the first.
std::string OctetsPiece(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7) % 251);
  return s;
}

// A file of that content in a fresh folder.
String FichierPiece(const std::string& nom, const std::string& contenu) {
  // The folder takes the "pieces-" prefix and the file keeps the bare name, because the last part
  // of the path is what the uploads announce in X-Upload-Content-Name.
  const auto chemin = nvtest::FreshFolder("pieces-" + nom) / nom;
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before its path is handed out. Binary mode keeps the bytes of value 10 from being expanded on
  // Windows, which would change the sizes the tests count on.
  std::ofstream(chemin, std::ios::binary) << contenu;
  return FromUtf8(chemin.string());
}

// The order of the members matters: Application is built from the address of Service, and Client
// from the sessions and the wait object of Application. Destruction runs the other way, so the
// client goes before what it was given.
struct ClientEssai {
  ServeurAssistanceEssai Service;
  ApplicationCourrierEssai Application{Service.Url()};
  // The client gets an empty address and still reaches the local service, because the test address
  // that Application puts in the options comes before the constructor's.
  TGestionContactAssistance Client{Application.SessionsHttp(), Application.Attente.get(), u""};

  RefPtr<IResultat> Envoyer(TMailAssistance& mail) { return Client.EnvoyerAttente(mail); }
  // Keeps the order in which the service received the chunks, so index i of the result is the i-th
  // chunk. The mail's POST is left out because its path ends otherwise.
  std::vector<RequeteRecue> Uploads() const {
    std::vector<RequeteRecue> r;
    for (auto& q : Service.Requetes())
      if (q.Chemin.ends_with(u"/Upload")) r.push_back(q);
    return r;
  }
};

// Fills the text fields only; each test adds its own attachments. The "\r\n" of the description is
// deliberate: the JSON test expects it to leave as a single "\n".
void RemplirMail(TMailAssistance& mail) {
  mail.Expediteur = u"jean@essai.fr";
  mail.Destinataire = u"assistance@norvane.fr";
  mail.ClientId = u"12345";
  mail.Produit = u"TESSARO";
  mail.Sujet = u"TESSARO - Client : 12345 - ZIR";
  mail.Description = u"ligne 1\r\nligne 2";
}

}  // namespace

// Three sources of the address, in order of precedence: the test address while its switch is on,
// then the address given to the constructor, then the default one when that is empty.
TEST(GestionContactAssistance, TheTestAddressOfTheOptionsReplacesTheRecordsOne) {
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/essai/");
  EXPECT_EQ(TGestionContactAssistance(application.SessionsHttp(), nullptr, u"https://x/y/").URL(),
            u"http://127.0.0.1:9/essai/");
  // The options are global, so a client is built anew for each expectation after this change.
  OptionsCommunProduits.CourrierAssistance.urltestactive = false;
  EXPECT_EQ(TGestionContactAssistance(application.SessionsHttp(), nullptr, u"https://x/y/").URL(), u"https://x/y/");
  EXPECT_EQ(TGestionContactAssistance(application.SessionsHttp(), nullptr, u"").URL(),
            TGestionContactAssistance::UrlParDefaut());
  // Only the shape of the key is checked: 116 characters, all of them digits or capital letters
  // from A to F. find_first_not_of gives npos when no character falls outside that set.
  const String cle = TGestionContactAssistance::CleApi();
  EXPECT_EQ(cle.size(), 116u);
  EXPECT_EQ(cle.find_first_not_of(u"0123456789ABCDEF"), String::npos);
}

TEST(GestionContactAssistance, AttachmentsGoInChunksOf256KiBWithTheirContentRange) {
  // The sizes sit on the edges of a chunk of 262144 bytes. Both bounds of a range are inclusive,
  // so a full first chunk ends at 262143, and one byte more gives a last chunk whose range is
  // 262144-262144. A file that fits in one chunk, up to exactly 262144 bytes, carries no range at
  // all.
  struct Cas {
    size_t taille;
    std::vector<const char16_t*> plages;  // "" for no Content-Range
  };
  const Cas cas[] = {
      {1, {u""}},
      {262144, {u""}},
      {262145, {u"bytes 0-262143/262145", u"bytes 262144-262144/262145"}},
      {524289, {u"bytes 0-262143/524289", u"bytes 262144-524287/524289", u"bytes 524288-524288/524289"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.taille);
    // A new service for each size, so that its list of requests starts empty and the counts below
    // concern this file alone.
    ClientEssai essai;
    TMailAssistance mail;
    RemplirMail(mail);
    mail.AjouterFichier(FichierPiece("journal.txt", OctetsPiece(c.taille)));
    EXPECT_EQ(mail.TailleTotale(), static_cast<int64_t>(c.taille));
    RefPtr<IResultat> resultat = essai.Envoyer(mail);
    EXPECT_FALSE(resultat->EstErreur()) << ToUtf8(resultat->GetMessage());
    EXPECT_EQ(resultat->GetMessage(), u"Votre demande a été envoyée avec succès.");
    const auto uploads = essai.Uploads();
    // An ASSERT and not an EXPECT, because the loop below indexes the expected ranges with the
    // position of the upload.
    ASSERT_EQ(uploads.size(), c.plages.size());
    int64_t total = 0;
    for (size_t i = 0; i < uploads.size(); ++i) {
      EXPECT_EQ(uploads[i].Methode, u"PUT");
      EXPECT_EQ(uploads[i].Chemin, u"/assistance/v1/Upload");
      EXPECT_EQ(uploads[i].Entete(u"Content-Type"), u"application/octet-stream");
      EXPECT_EQ(uploads[i].Entete(u"Api-Key"), TGestionContactAssistance::CleApi());
      EXPECT_EQ(uploads[i].Entete(u"X-Upload-Content-Name"), u"journal.txt");
      // The first character of the expected text is the terminator when no range is due. The
      // presence of the header is checked apart from its value, since the next line alone would
      // not tell a missing header from an empty one.
      EXPECT_EQ(uploads[i].A(u"Content-Range"), c.plages[i][0] != 0);
      EXPECT_EQ(uploads[i].Entete(u"Content-Range"), c.plages[i]);
      total += uploads[i].Longueur;
    }
    // The lengths of the chunks must add up to the file: 262144 + 262144 + 1 = 524289 for the
    // largest case. A chunk sent twice or cut short shows here even when the ranges are right.
    EXPECT_EQ(total, static_cast<int64_t>(c.taille));
    const auto requetes = essai.Service.Requetes();
    // The one request beyond the uploads is the mail, and it must come last, as it quotes the
    // identifiers that the uploads brought back.
    ASSERT_EQ(requetes.size(), uploads.size() + 1);
    EXPECT_EQ(requetes.back().Methode, u"POST");
    EXPECT_EQ(requetes.back().Chemin, u"/assistance/v1/Mail");
    // The mail names the attachment as the service returned it, "recu-journal.txt" with its
    // identifier, and not under the local name "journal.txt" that was uploaded.
    EXPECT_NE(requetes.back().Corps.find(u"\"PiecesJointes\":[{\"Nom\":\"recu-journal.txt\",\"Identifiant\":\"id-journal.txt\"}]"),
              String::npos)
        << ToUtf8(requetes.back().Corps);
  }
}

TEST(GestionContactAssistance, APartialReplyWithoutCookieDropsTheCookieLine) {
  ClientEssai essai;
  // One entry for each partial reply, in order: the first sets a cookie, the second sends none.
  essai.Service.Scenario(R"({"cookies_206": ["session=un", null]})");
  TMailAssistance mail;
  RemplirMail(mail);
  // Two full chunks and one byte make three uploads, hence two partial replies to match the two
  // entries of the scenario.
  mail.AjouterFichier(FichierPiece("gros.bin", OctetsPiece(2 * 262144 + 1)));
  EXPECT_FALSE(essai.Envoyer(mail)->EstErreur());
  const auto requetes = essai.Service.Requetes();
  ASSERT_EQ(requetes.size(), 4u);
  EXPECT_FALSE(requetes[0].A(u"Cookie"));
  EXPECT_EQ(requetes[1].Entete(u"Cookie"), u"session=un");
  // The second partial reply came without a cookie, so "session=un" is forgotten: neither the last
  // chunk nor the mail may carry a Cookie line, not even an empty one.
  EXPECT_FALSE(requetes[2].A(u"Cookie"));
  EXPECT_FALSE(requetes[3].A(u"Cookie"));
  EXPECT_EQ(essai.Client.Cookie(), u"");
}

TEST(GestionContactAssistance, TheCookieOfAPartialReplyGoesWithTheNextFileAndTheMail) {
  ClientEssai essai;
  // A single cookie is enough: a.bin takes two chunks and so gets one partial reply, while b.bin
  // goes in one chunk and gets none.
  essai.Service.Scenario(R"({"cookies_206": ["session=deux"]})");
  TMailAssistance mail;
  RemplirMail(mail);
  mail.AjouterFichier(FichierPiece("a.bin", OctetsPiece(262145)));
  mail.AjouterFichier(FichierPiece("b.bin", OctetsPiece(10)));
  EXPECT_FALSE(essai.Envoyer(mail)->EstErreur());
  const auto requetes = essai.Service.Requetes();
  // Two chunks for a.bin, one for b.bin, then the mail.
  ASSERT_EQ(requetes.size(), 4u);
  EXPECT_EQ(requetes[1].Entete(u"Cookie"), u"session=deux");
  EXPECT_EQ(requetes[2].Entete(u"X-Upload-Content-Name"), u"b.bin");
  // The reply that completes a.bin leaves the cookie in place, so the session lasts beyond the
  // file that opened it.
  EXPECT_EQ(requetes[2].Entete(u"Cookie"), u"session=deux");
  EXPECT_EQ(requetes[3].Entete(u"Cookie"), u"session=deux");
  EXPECT_EQ(requetes[3].Entete(u"Content-Type"), u"application/json; charset=utf-8");
}

TEST(GestionContactAssistance, TheMailJsonHasItsMembersInOrderAndNoAttachmentListWithoutIdentifier) {
  ClientEssai essai;
  TMailAssistance mail;
  RemplirMail(mail);
  // Quotes and an accent together: the quotes must be escaped in the JSON while the accented
  // letter stays as it is.
  mail.Sujet = u"Objet \"é\"";
  EXPECT_FALSE(essai.Envoyer(mail)->EstErreur());
  const auto requetes = essai.Service.Requetes();
  ASSERT_EQ(requetes.size(), 1u);
  EXPECT_EQ(requetes[0].Entete(u"Api-Key"), TGestionContactAssistance::CleApi());
  // The whole body is compared as text, which fixes the order of the members and shows that
  // PiecesJointes is absent, not an empty list, when the mail has no attachment.
  EXPECT_EQ(requetes[0].Corps,
            u"{\"AdresseExpediteur\":\"jean@essai.fr\",\"AdresseDestinataire\":\"assistance@norvane.fr\","
            u"\"ClientId\":\"12345\",\"NomProduit\":\"TESSARO\",\"Sujet\":\"Objet \\\"é\\\"\","
            u"\"Corps\":\"ligne 1\\nligne 2\"}");
}

TEST(GestionContactAssistance, TheServicesRepliesToTheMail) {
  struct Cas {
    const char* reponse;
    bool erreur;
    const char16_t* message;
  };
  // Statuses 1, 2 and 4 are failures, each with its own explanation after the common first line.
  // Status 0 is a success, and so are the unlisted status 9 and a reply that is an HTML page: what
  // the client does not recognise does not count as a refusal.
  const Cas cas[] = {
      {R"({"Statut": 2})", true,
       u"Votre demande n'a pas pu être envoyée.\r\nImpossible de se connecter à la base de données assistance"},
      {R"({"Statut": 1, "Exception": "Panne du service"})", true, u"Votre demande n'a pas pu être envoyée.\r\nPanne du service"},
      {R"({"Statut": 4, "Adresse": "x@y.fr"})", true,
       u"Votre demande n'a pas pu être envoyée.\r\nImpossible d'envoyer le courrier à l'adresse x@y.fr"},
      {R"({"Statut": 0})", false, u"Votre demande a été envoyée avec succès."},
      {R"({"Statut": 9})", false, u"Votre demande a été envoyée avec succès."},
      {R"({"texte": "<html><body>Erreur 500</body></html>"})", false, u"Votre demande a été envoyée avec succès."},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.reponse);
    ClientEssai essai;
    // Wraps the reply under the "mail" key, for instance {"mail": {"Statut": 2}}.
    essai.Service.Scenario(std::string(R"({"mail": )") + c.reponse + "}");
    TMailAssistance mail;
    RemplirMail(mail);
    RefPtr<IResultat> resultat = essai.Envoyer(mail);
    EXPECT_EQ(resultat->EstErreur(), c.erreur);
    EXPECT_EQ(resultat->GetMessage(), c.message);
  }
}

TEST(GestionContactAssistance, AnInfectedFileIsListedAsNotSentAndLeftOutOfTheMail) {
  ClientEssai essai;
  // Statut 0 says that the request itself went through; the infection is told by UploadStatus 1,
  // and NomInfection becomes the reason shown after the file's name.
  essai.Service.Scenario(R"({"uploads": {"virus.exe": {"Statut": 0, "UploadStatus": 1, "NomInfection": "Eicar"}}})");
  TMailAssistance mail;
  RemplirMail(mail);
  mail.AjouterFichier(FichierPiece("virus.exe", "X5O!"));
  mail.AjouterFichier(FichierPiece("journal.txt", "bonjour"));
  RefPtr<IResultat> resultat = essai.Envoyer(mail);
  EXPECT_FALSE(resultat->EstErreur());
  EXPECT_EQ(resultat->GetMessage(),
            u"Votre demande a été envoyée avec succès.\r\nLa pièce jointe suivante n'a pas été envoyée :\r\n\tvirus.exe : Eicar");
  const auto requetes = essai.Service.Requetes();
  // Both files are uploaded before the mail: a refused attachment stops neither the next one nor
  // the mail.
  ASSERT_EQ(requetes.size(), 3u);
  EXPECT_EQ(requetes[2].Corps.find(u"virus"), String::npos);
  EXPECT_NE(requetes[2].Corps.find(u"id-journal.txt"), String::npos);
}

TEST(GestionContactAssistance, EveryAttachmentWithoutIdentifierIsListedAsNotSent) {
  ClientEssai essai;
  // Four ways of getting no identifier: a refused status, an accepted file whose reply lacks the
  // identifier, an unlisted upload status, and a page that is not JSON. Only the second has a
  // reason of its own in the message; the other three leave nothing after the colon.
  essai.Service.Scenario(R"({"uploads": {
      "refuse.txt": {"Statut": 3},
      "sans-id.txt": {"Statut": 0, "UploadStatus": 0, "NomFichier": "sans-id.txt"},
      "autre.txt": {"Statut": 0, "UploadStatus": 7},
      "page.txt": {"texte": "<html>503</html>"}}})");
  TMailAssistance mail;
  RemplirMail(mail);
  mail.AjouterFichier(FichierPiece("refuse.txt", "a"));
  mail.AjouterFichier(FichierPiece("sans-id.txt", "b"));
  mail.AjouterFichier(FichierPiece("autre.txt", "c"));
  mail.AjouterFichier(FichierPiece("page.txt", "d"));
  // An empty stream is turned down by the client itself, hence a reason in the list although the
  // service never hears of it.
  TMemoryStream vide;
  mail.AjouterFlux(u"vide.txt", vide);
  RefPtr<IResultat> resultat = essai.Envoyer(mail);
  EXPECT_FALSE(resultat->EstErreur());
  // With several files the sentence is in the plural, and the names follow the order in which they
  // were added.
  EXPECT_EQ(resultat->GetMessage(),
            u"Votre demande a été envoyée avec succès.\r\nLes pièces jointes suivantes n'ont pas été envoyées :"
            u"\r\n\trefuse.txt : \r\n\tsans-id.txt : le service n'a pas confirmé sa réception\r\n\tautre.txt : "
            u"\r\n\tpage.txt : \r\n\tvide.txt : le fichier est vide");
  const auto requetes = essai.Service.Requetes();
  ASSERT_EQ(requetes.size(), 5u) << "an empty attachment sends no chunk";
  // Once no attachment has an identifier, the list is left out of the JSON as for a mail without
  // attachments.
  EXPECT_EQ(requetes[4].Corps.find(u"PiecesJointes"), String::npos);
}

TEST(GestionContactAssistance, AServiceOutOfReachGivesTheFailureMessage) {
  // A port on which nothing listens, so the connection fails before any HTTP reply.
  ApplicationCourrierEssai application(u"http://127.0.0.1:" + IntToStr(nvtest::PortLibre()) + u"/assistance/v1/");
  TGestionContactAssistance client(application.SessionsHttp(), application.Attente.get(), u"");
  TMailAssistance mail;
  RemplirMail(mail);
  RefPtr<IResultat> resultat = client.EnvoyerAttente(mail);
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_TRUE(resultat->GetMessage().starts_with(u"Votre demande n'a pas pu être envoyée.\r\n"));
  // The reason after the first line comes from the failed connection and can vary with the system,
  // so only its presence is checked: the message must be longer than the fixed prefix.
  EXPECT_GT(resultat->GetMessage().size(), String(u"Votre demande n'a pas pu être envoyée.\r\n").size());
}

TEST(GestionContactAssistance, TwoAttachmentsOfOneNameKeepTheFirst) {
  TMailAssistance mail;
  TBytesStream premier(TBytes{1, 2, 3});
  TBytesStream second(TBytes{4, 5, 6, 7, 8});
  mail.AjouterFlux(u"capture.png", premier);
  mail.AjouterFlux(u"capture.png", second);
  ASSERT_EQ(mail.ListePJ().size(), 1u);
  // 3 bytes and not 8: the second stream is left out of the total as well as out of the list.
  EXPECT_EQ(mail.TailleTotale(), 3);
  EXPECT_EQ(mail.ListePJ()[0].second->FluxFichier().Size(), 3);
  // The caller keeps its own stream.
  EXPECT_EQ(premier.Size(), 3);
}

TEST(GestionContactAssistance, AFileThatCannotBeOpenedEndsTheSendingWithTheFailure) {
  ClientEssai essai;
  TMailAssistance mail;
  RemplirMail(mail);
  // Adding a missing file raises nothing; the file's absence only comes out at the sending.
  mail.AjouterFichier(u"/dossier/absent/journal.txt");
  RefPtr<IResultat> resultat = essai.Envoyer(mail);
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_TRUE(resultat->GetMessage().starts_with(u"Votre demande n'a pas pu être envoyée.\r\n"));
  // Unlike a file the service refuses, which is listed while the mail still goes, a file that
  // cannot be read ends everything: not even the mail is sent.
  EXPECT_TRUE(essai.Service.Requetes().empty());
}

namespace {

// The wait form of a sending, as the screens would show it.
class ProgressionEnvoiEssai : public TAvecInterfaces<TObjetInterfacable, IProgression> {
 public:
  ProgressionEnvoiEssai() : TAvecInterfaces(true) {}
  // Answering false lets the sending run to its end.
  bool EstInterrompue() override { return false; }
  void NettoyerInterruption() override {}
  void SetTitre(const String& ATexte) override { Titre = ATexte; }
  void SetTexteInfo(const String& ATexte) override { Infos.push_back(ATexte); }
  int32_t GetValeur() override { return Valeurs.empty() ? 0 : Valeurs.back(); }
  void SetValeur(int32_t AValeur) override { Valeurs.push_back(AValeur); }
  int32_t GetValeurMin() override { return Min; }
  void SetValeurMin(int32_t AValeur) override { Min = AValeur; }
  int32_t GetValeurMax() override { return Max; }
  void SetValeurMax(int32_t AValeur) override { Max = AValeur; }
  void Avancer(int32_t) override {}
  TNVPatienceOptions GetOptions() override { return Options; }
  void SetOptions(TNVPatienceOptions AOptions) override { Options = AOptions; }
  bool EstAffichee() override { return false; }
  TRectEcran GetScreenRect() override { return {}; }
  void Afficher() override {}
  void Masquer() override {}
  String Titre;
  std::vector<String> Infos;
  std::vector<int32_t> Valeurs;
  // Starting at -1 tells a minimum set to 0 from one that was never set.
  int32_t Min = -1, Max = -1;
  // Starts with the endless mode on, so the test can see the client take that option away and
  // leave the interruption in place.
  TNVPatienceOptions Options{NVPOInfinie, NVPOAvecInterruption};
};

}  // namespace

TEST(GestionContactAssistance, TheWaitFormFollowsTheChunks) {
  ClientEssai essai;
  RefPtr<ProgressionEnvoiEssai> progression = New<ProgressionEnvoiEssai>();
  essai.Client.SetProgression(progression.get());
  TMailAssistance mail;
  RemplirMail(mail);
  mail.AjouterFichier(FichierPiece("gros.bin", OctetsPiece(262145)));
  EXPECT_FALSE(essai.Envoyer(mail)->EstErreur());
  EXPECT_EQ(progression->Titre, u"Envoi de votre demande en cours");
  EXPECT_FALSE(progression->Options.Contient(NVPOInfinie));
  EXPECT_TRUE(progression->Options.Contient(NVPOAvecInterruption));
  EXPECT_EQ(progression->Min, 0);
  EXPECT_EQ(progression->Max, 262145);
  // The value is the number of bytes already sent when a chunk starts: 0, then 262144. It does not
  // reach the maximum of 262145, since nothing is reported after the last chunk.
  EXPECT_EQ(progression->Valeurs, (std::vector<int32_t>{0, 262144}));
  // The file's name is announced once per chunk, hence twice here.
  EXPECT_EQ(progression->Infos, (std::vector<String>{u"gros.bin", u"gros.bin"}));
}
