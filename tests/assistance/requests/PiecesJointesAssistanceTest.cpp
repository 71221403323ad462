// The two attachments the console offers a support request: the operations
// journal (offered checked; its first page, every category; nothing when the
// source gives no page) and the clipboard's picture (offered unchecked,
// disabled when the clipboard holds none; written as a PNG image).
#include <gtest/gtest.h>

#include "assistance/requests/PieceJointeCaptureEcran.h"
#include "assistance/requests/I_FicheCourrierAssistance.h"
#include "assistance/requests/PieceJointeJournalEvenement.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/assistance/requests/CourrierAssistanceEssai.h"

namespace {

// A journal source that answers what it is told and remembers what it was asked.
class SourceJournalEssai : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
 public:
  SourceJournalEssai() : TAvecInterfaces(true) {}
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) override {
    // Recorded before the failure below, so a request that ends in an exception is remembered too.
    Demandes.push_back({ACategories, APage});
    if (Echec) throw Exception(u"serveur non connecté");
    // An empty Xml stands for a source without a page: the caller gets an empty document and no
    // exception.
    return Xml.empty() ? TDomDocument() : TDomDocument::DepuisXml(Xml);
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>&) override { return TDomDocument(); }
  std::vector<std::pair<std::vector<String>, int32_t>> Demandes;
  String Xml;
  bool Echec = false;
};

// Returns what reached the stream whatever the result, so the tests can check that a failed
// writing leaves no partial content behind.
std::string Ecrit(IPieceJointeCourrierAssistance& piece, bool& reussi) {
  TBytesStream flux;
  reussi = piece.Ecrire(flux);
  return std::string(flux.Bytes().begin(), flux.Bytes().end());
}

}  // namespace

TEST(PieceJointeJournalEvenement, TheJournalIsOfferedCheckedAndWritesItsFirstPage) {
  RefPtr<SourceJournalEssai> source = New<SourceJournalEssai>();
  source->Xml = u"<journal><evenement categorie=\"Connexion\">Entrée é</evenement></journal>";
  RefPtr<TPieceJointeJournalEvenement> piece = New<TPieceJointeJournalEvenement>(source);
  EXPECT_TRUE(piece->GetAJoindre());
  EXPECT_TRUE(piece->EstDisponible());
  EXPECT_TRUE(piece->EstFichier());
  EXPECT_EQ(piece->GetLibelle(), u"le journal d'évènements");
  EXPECT_EQ(piece->GetNomFichier(), u"JournalEvenements.xml");
  // The initial choice is only a default: the user's answer must replace it.
  piece->SetAJoindre(false);
  EXPECT_FALSE(piece->GetAJoindre());

  bool reussi = false;
  const std::string texte = Ecrit(*piece, reussi);
  EXPECT_TRUE(reussi);
  // Searched for and not compared whole, which leaves room for an XML declaration before the root.
  // The accent must come out as the same UTF-8 bytes as in this source.
  EXPECT_NE(texte.find("<journal><evenement categorie=\"Connexion\">Entrée é</evenement></journal>"),
            std::string::npos)
      << texte;
  // One request in all: reading the label, the name or the availability does not question the
  // source, only the writing does.
  ASSERT_EQ(source->Demandes.size(), 1u);
  EXPECT_TRUE(source->Demandes[0].first.empty()) << "every category";
  EXPECT_EQ(source->Demandes[0].second, 0);
}

// Both failures end alike, in a false result and an empty stream. The exception of the source must
// not leave Ecrire, or a journal out of reach would stop the whole support request.
TEST(PieceJointeJournalEvenement, NoPageMeansNothingWritten) {
  RefPtr<SourceJournalEssai> source = New<SourceJournalEssai>();
  RefPtr<TPieceJointeJournalEvenement> piece = New<TPieceJointeJournalEvenement>(source);
  bool reussi = true;
  EXPECT_EQ(Ecrit(*piece, reussi), "");
  EXPECT_FALSE(reussi) << "an empty document";
  source->Echec = true;
  reussi = true;
  EXPECT_EQ(Ecrit(*piece, reussi), "");
  EXPECT_FALSE(reussi) << "a source that fails";
  // Released with the attachment.
  const int32_t references = source->CompteReferences();
  piece = nullptr;
  // The attachment held exactly one reference on its source and gives it back when destroyed.
  EXPECT_EQ(source->CompteReferences(), references - 1);
}

TEST(PieceJointeCaptureEcran, TheClipboardPictureIsOfferedUncheckedAsAPngImage) {
  forms::TBitmap image(5, 3);
  image.Canvas().Brush().Color = forms::clRed;
  image.Canvas().FillRect(forms::TRect{0, 0, 5, 3});
  // One blue pixel in the last corner of a red picture of unequal sides: an image flipped, turned
  // or with its red and blue channels swapped would fail the checks below.
  image.Canvas().SetPixel(4, 2, forms::clBlue);
  // The attachment takes the picture when it is built, so the clipboard must be filled before New.
  forms::Clipboard()->Assign(image);
  RefPtr<TPieceJointeCaptureEcran> piece = New<TPieceJointeCaptureEcran>();
  // Later changes of the clipboard do not change the attachment.
  forms::Clipboard()->SetAsText(u"autre chose");
  EXPECT_TRUE(piece->EstDisponible());
  EXPECT_FALSE(piece->GetAJoindre());
  EXPECT_TRUE(piece->EstFichier());
  EXPECT_EQ(piece->GetLibelle(), u"la capture d'écran");
  EXPECT_EQ(piece->GetNomFichier(), u"CaptureEcran.png");
  piece->SetAJoindre(true);
  EXPECT_TRUE(piece->GetAJoindre());

  bool reussi = false;
  const std::string octets = Ecrit(*piece, reussi);
  EXPECT_TRUE(reussi);
  ASSERT_GT(octets.size(), 8u);
  // The eight bytes that open every PNG file. The length is given so that the comparison covers
  // exactly these bytes.
  EXPECT_EQ(octets.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The image is decoded again and its pixels compared, because the compressed bytes may differ
  // from one encoder to another for the same picture.
  TNVPngImage relue;
  relue.LoadFromBytes(reinterpret_cast<const uint8_t*>(octets.data()), octets.size());
  forms::TBitmap pixels;
  pixels.Assign(relue);
  ASSERT_EQ(pixels.Width(), 5);
  ASSERT_EQ(pixels.Height(), 3);
  EXPECT_EQ(pixels.Canvas().Pixel(0, 0), forms::clRed);
  EXPECT_EQ(pixels.Canvas().Pixel(4, 2), forms::clBlue);
}

TEST(PieceJointeCaptureEcran, WithoutAPictureOnTheClipboardNothingCanBeSent) {
  forms::Clipboard()->SetAsText(u"du texte seulement");
  RefPtr<TPieceJointeCaptureEcran> piece = New<TPieceJointeCaptureEcran>();
  EXPECT_FALSE(piece->EstDisponible());
  EXPECT_FALSE(piece->GetAJoindre());
  bool reussi = true;
  // Writing is refused by the attachment itself, even if a caller does not look at EstDisponible
  // first.
  EXPECT_EQ(Ecrit(*piece, reussi), "");
  EXPECT_FALSE(reussi);
  forms::Clipboard()->Clear();
  // An empty clipboard counts like one that holds only text.
  EXPECT_FALSE(New<TPieceJointeCaptureEcran>()->EstDisponible());
}

// The journal viewer's support button sends the journal, checked; a source
// that gives no page sends the request without it.
TEST(PieceJointeJournalEvenement, TheViewersButtonSendsTheJournalWithTheRequest) {
  essai_requetes::ServeurAssistanceEssai service;
  essai_requetes::ApplicationCourrierEssai application(service.Url());
  RefPtr<SourceJournalEssai> source = New<SourceJournalEssai>();
  source->Xml = u"<journal><evenement>Démarrage</evenement></journal>";
  int formulaires = 0;
  // Takes the place of the form on screen: it fills the request as a user would, and its result
  // tells whether to send it.
  EnregistrerFicheCourrierAssistance(
      [&](TCourrierAssistanceUtile& c, TypeOptionBaseJointe option, IGestionnaireListeTokenZIR* jetons, int32_t&) {
        ++formulaires;
        EXPECT_EQ(option, objSansBaseJointe);
        EXPECT_EQ(jetons, nullptr);
        EXPECT_EQ(c.PiecesJointes().size(), 1u);
        // The EXPECT above does not stop the function, and an ASSERT cannot be used in a lambda
        // that returns a value; without this exit the next lines would index an empty list.
        if (c.PiecesJointes().empty()) return false;
        EXPECT_TRUE(c.PiecesJointes()[0]->GetAJoindre());
        EXPECT_EQ(c.PiecesJointes()[0]->GetNomFichier(), u"JournalEvenements.xml");
        c.SetNumeroClient(u"12345");
        c.SetNomExpediteur(u"Jean Dupont");
        c.SetNomEtablissement(u"Lycée Pasteur");
        c.SetTelephone(TypeTelephone::Create(u"", u"0123456789"));
        c.SetAdresseExpediteur(u"jean@essai.fr");
        c.SetEmailContact(u"assistance@norvane.fr");
        c.SetDescriptionTexte(u"Le journal");
        // The request goes only if the fields pass the check, so each field the check requires has
        // to be filled above.
        return c.VerificationConformiteInfos() == TECIAucun;
      });
  EnvoyerJournalAssistance(source.get(), application.Information.get(), application.SessionsHttp(),
                           application.Attente.get());
  EXPECT_EQ(formulaires, 1);
  std::vector<essai_requetes::RequeteRecue> requetes = service.Requetes();
  ASSERT_EQ(requetes.size(), 2u) << "the journal, then the mail";
  EXPECT_EQ(requetes[0].Methode, u"PUT");
  EXPECT_EQ(requetes[0].Entete(u"X-Upload-Content-Name"), u"JournalEvenements.xml");
  EXPECT_EQ(requetes[1].Methode, u"POST");

  // Not connected any more: no page, the mail goes alone.
  source->Echec = true;
  // The form is shown again with the journal still offered and checked, as the source is only
  // questioned at the sending.
  EnvoyerJournalAssistance(source.get(), application.Information.get(), application.SessionsHttp(),
                           application.Attente.get());
  EXPECT_EQ(formulaires, 2);
  requetes = service.Requetes();
  // The service keeps its earlier requests: the two of the first sending, plus one mail without an
  // upload before it.
  ASSERT_EQ(requetes.size(), 3u);
  EXPECT_EQ(requetes[2].Methode, u"POST");
  // The registered function refers to local variables of this test, so it must be removed before
  // they go out of scope.
  EnregistrerFicheCourrierAssistance({});
}
