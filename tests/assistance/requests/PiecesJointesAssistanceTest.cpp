// The two attachments the console offers a support request: the operations
// journal (offered checked; its first page, every category; nothing when the
// source gives no page) and the clipboard's picture (offered unchecked,
// disabled when the clipboard holds none; written as a PNG image).
#include <gtest/gtest.h>

#include "assistance/requests/PieceJointeCaptureEcran.h"
#include "assistance/requests/PieceJointeJournalEvenement.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/graphics/Bitmap.h"

namespace {

// A journal source that answers what it is told and remembers what it was asked.
class SourceJournalEssai : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
 public:
  SourceJournalEssai() : TAvecInterfaces(true) {}
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) override {
    Demandes.push_back({ACategories, APage});
    if (Echec) throw Exception(u"serveur non connecté");
    return Xml.empty() ? TDomDocument() : TDomDocument::DepuisXml(Xml);
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>&) override { return TDomDocument(); }
  std::vector<std::pair<std::vector<String>, int32_t>> Demandes;
  String Xml;
  bool Echec = false;
};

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
  piece->SetAJoindre(false);
  EXPECT_FALSE(piece->GetAJoindre());

  bool reussi = false;
  const std::string texte = Ecrit(*piece, reussi);
  EXPECT_TRUE(reussi);
  EXPECT_NE(texte.find("<journal><evenement categorie=\"Connexion\">Entrée é</evenement></journal>"),
            std::string::npos)
      << texte;
  ASSERT_EQ(source->Demandes.size(), 1u);
  EXPECT_TRUE(source->Demandes[0].first.empty()) << "every category";
  EXPECT_EQ(source->Demandes[0].second, 0);
}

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
  EXPECT_EQ(source->CompteReferences(), references - 1);
}

TEST(PieceJointeCaptureEcran, TheClipboardPictureIsOfferedUncheckedAsAPngImage) {
  forms::TBitmap image(5, 3);
  image.Canvas().Brush().Color = forms::clRed;
  image.Canvas().FillRect(forms::TRect{0, 0, 5, 3});
  image.Canvas().SetPixel(4, 2, forms::clBlue);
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
  EXPECT_EQ(octets.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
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
  EXPECT_EQ(Ecrit(*piece, reussi), "");
  EXPECT_FALSE(reussi);
  forms::Clipboard()->Clear();
  EXPECT_FALSE(New<TPieceJointeCaptureEcran>()->EstDisponible());
}
