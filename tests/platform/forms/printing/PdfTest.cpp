// PDF documents read back with qpdf and rendered with pdftoppm: pages,
// information, protection and its permissions, the user password, file and
// memory outputs, hexadecimal streams.
#include <gtest/gtest.h>

#include <QImage>
#include <malloc.h>
#include <sys/resource.h>

#include <regex>

#include "platform/system/Processes.h"
#include "tests/platform/forms/printing/EssaiImpression.h"

// Under a sanitizer the heap is its allocator's: asked of it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NV_ESSAI_PDF_SANITISEUR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NV_ESSAI_PDF_SANITISEUR 1
#endif
#endif
#ifdef NV_ESSAI_PDF_SANITISEUR
#include <sanitizer/allocator_interface.h>
#endif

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

// The first page rendered by pdftoppm at 96 DPI. Started through the
// system's own launcher (posix_spawn): Qt's process class clones in a way
// that ThreadSanitizer's run-time refuses, which would end the threaded run.
QImage PremierePage(const std::filesystem::path& fichier) {
  const std::filesystem::path sortie = fichier.parent_path() / (fichier.stem().string() + "-rendu");
  ProcessStart depart;
  depart.program = FromUtf8(NV_PDFTOPPM);
  depart.arguments = {u"-r", u"96", u"-f", u"1", u"-l", u"1", u"-png", u"-singlefile", FromUtf8(fichier.string()),
                      FromUtf8(sortie.string())};
  const HANDLE processus = CreateProcess(depart);
  EXPECT_NE(processus, 0u) << NV_PDFTOPPM;
  if (processus == 0) return QImage();
  if (WaitForSingleObject(processus, 60000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "pdftoppm ne s'est pas terminé";
    TerminateProcess(processus, 1);
  }
  DWORD code = STILL_ACTIVE;
  EXPECT_TRUE(GetExitCodeProcess(processus, &code));
  CloseHandle(processus);
  EXPECT_EQ(code, 0u);
  return QImage(QString::fromStdString(sortie.string() + ".png"));
}

// The heap in use, in bytes.
size_t TasEnUsage() {
#ifdef NV_ESSAI_PDF_SANITISEUR
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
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

    LecturePdf pdf(Lire(fichier));
    ASSERT_TRUE(pdf.Lue());
    EXPECT_EQ(pdf.Pages(), 3);
    EXPECT_EQ(pdf.Info("/Producer"), "Norvane");
    EXPECT_EQ(pdf.Info("/Author"), "Norvane");
    EXPECT_EQ(pdf.Info("/Title"), "Relevé");

    // AES-128 (R4); printing as the document says; the rest denied but accessibility.
    ASSERT_TRUE(qpdf_is_encrypted(*pdf));
    EXPECT_EQ(pdf.Chiffrement("/R"), "4");
    EXPECT_EQ(pdf.Chiffrement("/Length"), "128");
    EXPECT_NE(pdf.Chiffrement("/CF").find("/AESV2"), std::string::npos) << pdf.Chiffrement("/CF");
    EXPECT_EQ(qpdf_allow_print_high_res(*pdf) != 0, imprimable);
    EXPECT_EQ(qpdf_allow_print_low_res(*pdf) != 0, imprimable);
    EXPECT_FALSE(qpdf_allow_modify_all(*pdf));
    EXPECT_FALSE(qpdf_allow_modify_annotation(*pdf));
    EXPECT_FALSE(qpdf_allow_modify_form(*pdf));
    EXPECT_FALSE(qpdf_allow_modify_assembly(*pdf));
    EXPECT_FALSE(qpdf_allow_extract_all(*pdf));
    EXPECT_TRUE(qpdf_allow_accessibility(*pdf));
    // The text is text: its font is embedded.
    bool police = false;
    for (qpdf_oh o : pdf.Objets())
      police = police || (qpdf_oh_is_dictionary(*pdf, o) && qpdf_oh_is_stream(*pdf, qpdf_oh_get_key(*pdf, o, "/FontFile2")));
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
  LecturePdf pa(Ecrire(protegeFichier, Racine() / "protege.pdf")), pb(Ecrire(protegeMemoire)), clair(a);
  ASSERT_TRUE(pa.Lue() && pb.Lue() && clair.Lue());
  EXPECT_EQ(pa.Contenus(), pb.Contenus());
  EXPECT_EQ(pa.Contenus(), clair.Contenus());
  EXPECT_EQ(pa.Contenus().size(), 3u);
  EXPECT_FALSE(qpdf_is_encrypted(*clair));
  // Each document got its own owner password.
  EXPECT_NE(pa.Chiffrement("/O"), pb.Chiffrement("/O"));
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
  LecturePdf sans(octets, "");
  EXPECT_FALSE(sans.Lue());
  LecturePdf avec(octets, "cl\xe9");
  ASSERT_TRUE(avec.Lue());
  EXPECT_EQ(avec.Pages(), 3);
}

TEST_F(Pdf, LesFluxPeuventEtreCodesEnHexadecimal) {
  for (const bool protege : {false, true}) {
    SCOPED_TRACE(protege);
    TPdfDocument hexa, normal;
    hexa.HexEncodeStreams = true;
    hexa.SansProtection = !protege;
    normal.SansProtection = true;
    LecturePdf ph(Ecrire(hexa)), pn(Ecrire(normal));
    ASSERT_TRUE(ph.Lue() && pn.Lue());
    int flux = 0;
    for (qpdf_oh o : ph.Objets()) {
      if (!qpdf_oh_is_stream(*ph, o)) continue;
      ++flux;
      const qpdf_oh filtre = qpdf_oh_get_key(*ph, qpdf_oh_get_dict(*ph, o), "/Filter");
      ASSERT_TRUE(qpdf_oh_is_array(*ph, filtre));
      EXPECT_STREQ(qpdf_oh_get_name(*ph, qpdf_oh_get_array_item(*ph, filtre, 0)), "/ASCIIHexDecode");
    }
    EXPECT_GT(flux, 3);
    EXPECT_EQ(ph.Contenus(), pn.Contenus());
    EXPECT_EQ(qpdf_is_encrypted(*ph) != 0, protege);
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

// A long document written page by page holds no more memory for each page
// added: the pages already written are not kept (the document so far was
// held whole in a growing buffer, some kilobytes a page, until its end).
TEST_F(Pdf, UnLongDocumentNeGardePasSesPagesEnMemoire) {
  // A page of 60 lines of their own (so that no two pages compress alike).
  auto page = [&](int numero) {
    auto p = std::make_unique<TMetafile>();
    p->SetMMWidth(21000);
    p->SetMMHeight(29700);
    TMetafileCanvas c(*p, printer_->Handle());
    Police(c, 60);
    for (int l = 0; l < 60; ++l)
      c.TextOut(300, 300 + 100 * l,
                FromUtf8("Page " + std::to_string(numero) + ", ligne " + std::to_string(l) + " : " +
                         std::to_string(numero * 7919 + l * 104729)));
    return p;
  };
  TPdfDocument doc;
  doc.SansProtection = true;
  doc.SetInMemoryMode(true);
  doc.BeginDoc();
  int numero = 0;
  for (; numero < 30; ++numero) doc.AddPage(*page(numero));
  malloc_trim(0);
  const size_t avant = TasEnUsage();
  for (; numero < 330; ++numero) doc.AddPage(*page(numero));
  malloc_trim(0);
  const size_t apres = TasEnUsage();
  // 300 pages of some kilobytes each once written: what the writer keeps
  // of each page (its objects' places) stays well under a kilobyte.
  EXPECT_LT(apres > avant ? apres - avant : 0, 300u * 512u) << "octets de plus après 300 pages";
  doc.EndDoc();
  LecturePdf lu(doc.Bytes());
  ASSERT_TRUE(lu.Lue());
  EXPECT_EQ(lu.Pages(), 330);
}

namespace {

// An A4 page at 600 DPI of `lignes` rows of five framed cells with their
// texts, the cells' frames drawn as a report draws them (four thin lines).
std::unique_ptr<TMetafile> PageDeCellules(HDC reference, int numero, int lignes) {
  auto p = std::make_unique<TMetafile>();
  p->SetMMWidth(21000);
  p->SetMMHeight(29700);
  TMetafileCanvas c(*p, reference);
  Police(c, 60);
  for (int l = 0; l < lignes; ++l)
    for (int k = 0; k < 5; ++k) {
      const int g = 300 + 880 * k, h = 300 + 120 * l, d = g + 880, b = h + 120;
      c.MoveTo(g, h);
      c.LineTo(d, h);
      c.LineTo(d, b);
      c.LineTo(g, b);
      c.LineTo(g, h);
      c.TextOut(g + 20, h + 20, FromUtf8("Cellule " + std::to_string((numero * lignes + l) * 5 + k)));
    }
  return p;
}

// Minor page faults of the process so far: memory the system hands over anew.
long FautesDePage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

}  // namespace

// A report's page goes onto a PDF page a few pixels smaller than it (its
// size in whole points): the frames' thin lines are filled where they fall
// on the PDF page, without a matrix of their own around each rectangle
// (five a framed cell, which made the page's content half as large again
// and its writing a third slower); the frames are all there, the text too.
TEST_F(Pdf, DesCadresPlacesSurUnePagePlusPetiteSansMatriceParRectangle) {
  TPdfDocument doc;
  doc.SansProtection = true;
  doc.SetInMemoryMode(true);
  doc.BeginDoc();
  const auto page = PageDeCellules(printer_->Handle(), 0, 20);
  // The page of 4961 x 7016 pixels at 600 DPI on 595 x 842 points (4958 x 7017).
  doc.AddPage(*page, 595, 842);
  doc.EndDoc();
  LecturePdf lu(doc.Bytes());
  ASSERT_TRUE(lu.Lue());
  const std::vector<std::string> contenus = lu.Contenus();
  ASSERT_EQ(contenus.size(), 1u);
  const std::string& contenu = contenus[0];
  auto compter = [&](const std::regex& motif) {
    return std::distance(std::sregex_iterator(contenu.begin(), contenu.end(), motif), std::sregex_iterator());
  };
  // 100 cells: 400 rectangles, 100 texts; a matrix for each text and the page's at most.
  EXPECT_EQ(compter(std::regex(" re\\b")), 400);
  EXPECT_EQ(compter(std::regex("\\bBT\\b")), 100);
  EXPECT_LE(compter(std::regex(" cm\\b")), 100 + 4) << contenu.substr(0, 2000);

  // Rendered at 96 DPI, each frame's sides show where they were drawn: the
  // upper side of every row dark across the five cells, at 600 DPI (300 +
  // 120 l) scaled by 7017 / 7016 (less than a pixel at 96 DPI).
  const std::filesystem::path fichier = Racine() / "cadres.pdf";
  std::ofstream(fichier, std::ios::binary).write(reinterpret_cast<const char*>(doc.Bytes().data()),
                                                  static_cast<std::streamsize>(doc.Bytes().size()));
  const QImage rendu = PremierePage(fichier);
  ASSERT_FALSE(rendu.isNull());
  for (int l = 0; l <= 20; ++l) {
    const int y = (300 + 120 * l) * 96 / 600;
    EXPECT_GT(Sombres(rendu, QRect(300 * 96 / 600 + 2, y - 1, (880 * 5 - 4) * 96 / 600, 3)), (880 * 5 - 4) * 96 / 600 * 9 / 10)
        << "ligne " << l;
  }
}

// Writing page after page, the writer's buffers for each page (Qt's, two of
// 16 MiB) stay with the process: pages past the first few ask the system for
// little new memory. Under the allocator's sliding thresholds each page gave
// them back and faulted them in again, about 45 page faults a page.
TEST_F(Pdf, LesPagesSuivantesNeRedemandentPasLeurMemoireAuSysteme) {
#ifdef NV_ESSAI_PDF_SANITISEUR
  GTEST_SKIP() << "le tas est celui de l'allocateur du sanitiseur";
#endif
  std::vector<std::unique_ptr<TMetafile>> pages;
  for (int n = 0; n < 40; ++n) pages.push_back(PageDeCellules(printer_->Handle(), n, 50));
  TPdfDocument doc;
  doc.SansProtection = true;
  doc.SetInMemoryMode(true);
  doc.BeginDoc();
  for (int n = 0; n < 10; ++n) doc.AddPage(*pages[static_cast<size_t>(n)], 595, 842);
  const long avant = FautesDePage();
  for (int n = 10; n < 40; ++n) doc.AddPage(*pages[static_cast<size_t>(n)], 595, 842);
  const long fautes = FautesDePage() - avant;
  doc.EndDoc();
  EXPECT_LT(fautes, 30 * 10) << fautes << " fautes de page pour 30 pages";
}
