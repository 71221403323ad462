// PDF documents read back with qpdf and rendered with pdftoppm: pages,
// information, protection and its permissions, the user password, file and
// memory outputs, hexadecimal streams.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <regex>

#include "tests/platform/forms/printing/EssaiImpression.h"

using namespace forms;
using namespace essai_impression;

namespace {

// Three A4 pages recorded at 600 DPI, "Page n" at (600, 600 + 100 n).
std::vector<std::unique_ptr<TMetafile>> TroisPages(HDC reference) {
  std::vector<std::unique_ptr<TMetafile>> pages;
  for (int n = 1; n <= 3; ++n)
    pages.push_back(PageTexte(reference, u"Page " + String(1, static_cast<char16_t>(u'0' + n)), 600, 600 + 100 * (n - 1), 100));
  return pages;
}

class Pdf : public ::testing::Test {
 protected:
  void SetUp() override {
    ImprimantesVirtuelles("Essai=9");
    printer_ = std::make_unique<TPrinter>();
    pages_ = TroisPages(printer_->Handle());
  }

  // The document of the three pages, to `fichier` or into memory.
  std::vector<uint8_t> Ecrire(TPdfDocument& doc, const std::filesystem::path& fichier = {}) {
    if (fichier.empty())
      doc.SetInMemoryMode(true);
    else
      doc.SetFileName(fichier.u16string());
    doc.BeginDoc();
    for (auto& p : pages_) doc.AddPage(*p);
    doc.EndDoc();
    return fichier.empty() ? doc.Bytes() : Lire(fichier);
  }

  std::unique_ptr<TPrinter> printer_;
  std::vector<std::unique_ptr<TMetafile>> pages_;
};

// qpdf reads the bytes as it goes: they stay with the test until its end.
void Ouvrir(QPDF& pdf, const std::vector<uint8_t>& lus, const char* motDePasse = "") {
  static std::vector<std::unique_ptr<std::vector<uint8_t>>> gardes;
  gardes.push_back(std::make_unique<std::vector<uint8_t>>(lus));
  const std::vector<uint8_t>& octets = *gardes.back();
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile("essai", reinterpret_cast<const char*>(octets.data()), octets.size(), motDePasse);
}

std::string Info(QPDF& pdf, const char* cle) {
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  return info.isDictionary() && info.getKey(cle).isString() ? info.getKey(cle).getUTF8Value() : std::string();
}

// The decoded content of every page.
std::vector<std::string> Contenus(QPDF& pdf) {
  std::vector<std::string> contenus;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    std::string tout;
    for (QPDFObjectHandle& flux : page.getPageContents()) {
      const std::shared_ptr<Buffer> b = flux.getStreamData(qpdf_dl_generalized);
      tout.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
    }
    contenus.push_back(tout);
  }
  return contenus;
}

// The first page rendered by pdftoppm at 96 DPI.
QImage PremierePage(const std::filesystem::path& fichier) {
  const std::filesystem::path sortie = fichier.parent_path() / (fichier.stem().string() + "-rendu");
  const int code = QProcess::execute(QStringLiteral(NV_PDFTOPPM),
                                     {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile",
                                      QString::fromStdString(fichier.string()), QString::fromStdString(sortie.string())});
  EXPECT_EQ(code, 0);
  return QImage(QString::fromStdString(sortie.string() + ".png"));
}

}  // namespace

TEST_F(Pdf, TroisPagesDonnentTroisPagesAuxInformationsDeNorvane) {
  for (const bool imprimable : {true, false}) {
    SCOPED_TRACE(imprimable);
    TPdfDocument doc;
    doc.ImpressionAutorisee = imprimable;
    doc.Title = u"Relevé";
    const std::filesystem::path fichier = Racine() / (imprimable ? "imprimable.pdf" : "non-imprimable.pdf");
    Ecrire(doc, fichier);
    EXPECT_EQ(doc.PageCount(), 3);

    QPDF pdf;
    Ouvrir(pdf, Lire(fichier));
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), 3u);
    EXPECT_EQ(Info(pdf, "/Producer"), "Norvane");
    EXPECT_EQ(Info(pdf, "/Author"), "Norvane");
    EXPECT_EQ(Info(pdf, "/Title"), "Relevé");

    // AES-128 (R4); printing as the document says; the rest denied but accessibility.
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e flux = QPDF::e_none, chaines = QPDF::e_none, fichiers = QPDF::e_none;
    ASSERT_TRUE(pdf.isEncrypted(R, P, V, flux, chaines, fichiers));
    EXPECT_EQ(R, 4);
    EXPECT_EQ(flux, QPDF::e_aes);
    EXPECT_EQ(pdf.allowPrintHighRes(), imprimable);
    EXPECT_EQ(pdf.allowPrintLowRes(), imprimable);
    EXPECT_FALSE(pdf.allowModifyAll());
    EXPECT_FALSE(pdf.allowModifyAnnotation());
    EXPECT_FALSE(pdf.allowModifyForm());
    EXPECT_FALSE(pdf.allowModifyAssembly());
    EXPECT_FALSE(pdf.allowExtractAll());
    EXPECT_TRUE(pdf.allowAccessibility());
    // The text is text: its font is embedded.
    bool police = false;
    for (QPDFObjectHandle& o : pdf.getAllObjects())
      police = police || (o.isDictionary() && o.getKey("/FontFile2").isStream());
    EXPECT_TRUE(police);

    // The first page shows its text where it was recorded: (600, 600) at 600 DPI is (96, 96) at 96.
    const QImage rendu = PremierePage(fichier);
    ASSERT_FALSE(rendu.isNull());
    EXPECT_EQ(rendu.width(), MulDiv(21000, 96, 2540));
    const TRect b = pages_[0]->Texts()[0].Bounds;
    const QRect attendu(96 - 2, 96 - 2, b.Width() * 96 / 600 + 5, b.Height() * 96 / 600 + 5);
    EXPECT_GT(Sombres(rendu, attendu), 30);
    EXPECT_EQ(SombresHors(rendu, attendu), 0);
  }
}

TEST_F(Pdf, FichierEtMemoireNeDifferentQueParLIdentifiant) {
  const TDateTime date(46000.5);
  TPdfDocument versFichier, versMemoire;
  versFichier.SansProtection = versMemoire.SansProtection = true;
  versFichier.CreationDate = versMemoire.CreationDate = date;
  const std::vector<uint8_t> a = Ecrire(versFichier, Racine() / "fichier.pdf");
  const std::vector<uint8_t> b = Ecrire(versMemoire);
  ASSERT_FALSE(a.empty());
  const std::regex identifiant("/ID \\[<[0-9a-fA-F]*><[0-9a-fA-F]*>\\]");
  const std::string sa = std::regex_replace(std::string(a.begin(), a.end()), identifiant, "/ID []");
  const std::string sb = std::regex_replace(std::string(b.begin(), b.end()), identifiant, "/ID []");
  EXPECT_NE(sa, std::string(a.begin(), a.end())) << "no document identifier found";
  EXPECT_EQ(sa, sb);

  // Protected (each with its own random owner password), they still hold the same pages.
  TPdfDocument protegeFichier, protegeMemoire;
  QPDF pa, pb;
  Ouvrir(pa, Ecrire(protegeFichier, Racine() / "protege.pdf"));
  Ouvrir(pb, Ecrire(protegeMemoire));
  EXPECT_EQ(Contenus(pa), Contenus(pb));
  // Each document got its own owner password.
  EXPECT_NE(pa.getTrailer().getKey("/Encrypt").getKey("/O").getStringValue(),
            pb.getTrailer().getKey("/Encrypt").getKey("/O").getStringValue());
  QPDF clair;
  Ouvrir(clair, a);
  EXPECT_EQ(Contenus(pa), Contenus(clair));
  EXPECT_FALSE(clair.isEncrypted());
}

TEST_F(Pdf, LeMotDePasseUtilisateurEstEnLatin1OuRefuse) {
  TPdfDocument refuse;
  refuse.UserPassword = u"clé€";
  refuse.SetInMemoryMode(true);
  try {
    refuse.BeginDoc();
    FAIL() << "a password with € was accepted";
  } catch (const EPdfError& e) {
    EXPECT_NE(e.Message().find(u"€"), String::npos) << ToUtf8(e.Message());
  }
  EXPECT_FALSE(refuse.Printing());

  TPdfDocument doc;
  doc.UserPassword = u"clé";
  const std::vector<uint8_t> octets = Ecrire(doc);
  QPDF sans;
  EXPECT_THROW(Ouvrir(sans, octets, ""), std::exception);
  QPDF avec;
  Ouvrir(avec, octets, "cl\xe9");
  EXPECT_EQ(QPDFPageDocumentHelper(avec).getAllPages().size(), 3u);
}

TEST_F(Pdf, LesFluxPeuventEtreCodesEnHexadecimal) {
  for (const bool protege : {false, true}) {
    SCOPED_TRACE(protege);
    TPdfDocument hexa, normal;
    hexa.HexEncodeStreams = true;
    hexa.SansProtection = !protege;
    normal.SansProtection = true;
    QPDF ph, pn;
    Ouvrir(ph, Ecrire(hexa));
    Ouvrir(pn, Ecrire(normal));
    int flux = 0;
    for (QPDFObjectHandle& o : ph.getAllObjects()) {
      if (!o.isStream()) continue;
      ++flux;
      QPDFObjectHandle filtre = o.getDict().getKey("/Filter");
      ASSERT_TRUE(filtre.isArray());
      EXPECT_EQ(filtre.getArrayItem(0).getName(), "/ASCIIHexDecode");
    }
    EXPECT_GT(flux, 3);
    EXPECT_EQ(Contenus(ph), Contenus(pn));
    EXPECT_EQ(ph.isEncrypted(), protege);
  }
}

TEST_F(Pdf, UnFichierQuiNePeutEtreEcritDonneUneErreurClaire) {
  TPdfDocument doc;
  doc.SetFileName((Racine() / "absent" / "sortie.pdf").u16string());
  doc.BeginDoc();
  doc.AddPage(*pages_[0]);
  EXPECT_THROW(doc.EndDoc(), EPdfError);
  EXPECT_FALSE(std::filesystem::exists(Racine() / "absent"));
  TPdfDocument sansNom;
  EXPECT_THROW(sansNom.BeginDoc(), EPdfError);
  EXPECT_THROW(sansNom.EndDoc(), EPdfError);
}
