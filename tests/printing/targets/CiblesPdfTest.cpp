// The image and PDF generation targets on reports without printer: page
// sizes by format and orientation, documents rendered to PDF and compared,
// page by page, with reference pages (pdftoppm), the protection checked
// with qpdf's own command, the document information, the owner passwords
// and a user password outside Latin-1 kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/forms/Printers.h"
#include "platform/forms/graphics/Bitmap.h"
#include "printing/targets/CibleRapportImage.h"
#include "printing/targets/PDFNorvane.h"
#include "tests/platform/forms/printing/EssaiImpression.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;
using namespace essai_rapport;

namespace {

// A report whose target is a PDF generation target (A4, no printer), with
// nothing on its pages that changes from a run to the next.
class CiblesPdf : public RapportSansImprimante {
 protected:
  void SetUp() override {
    cible_ = Cible<TCibleRapportGenerationPDF>(impCiblePDF);
    TOptionsRapport& o = rapport_->Options();
    o.FAvecDate = false;
    o.FAvecCopyright = false;
    o.FAvecNomEtablissement = true;
    o.FEnteteGauche = u"Relevé de l'atelier";
    o.FPied = {u"Document interne", u"Ne pas diffuser"};
  }
  std::vector<uint8_t> Generer(std::vector<std::vector<String>> lignes) {
    new TImprimableTableau(rapport_.get(), std::move(lignes));
    rapport_->GenererPages();
    rapport_->ValiderGenerationPage();
    return PdfDuRapport(*rapport_, *cible_);
  }

  std::string Chiffrement(const std::vector<uint8_t>& pdf, const std::string& nom, const std::string& mdp = "") {
    const std::filesystem::path fichier = Racine() / (nom + ".pdf");
    Ecrire(fichier, pdf);
    int statut = -1;
    const std::string texte = Sortie(std::string(NV_QPDF) + " --show-encryption" +
                                     (mdp.empty() ? std::string() : " --password='" + mdp + "'") + " '" +
                                     fichier.string() + "' 2>&1", &statut);
    EXPECT_EQ(statut, 0) << texte;
    return texte;
  }

  TCibleRapportGenerationPDF* cible_ = nullptr;
};

// The first page's width and height in points.
std::pair<double, double> Boite(essai_impression::LecturePdf& l) {
  const qpdf_oh boite = qpdf_oh_get_key(*l, qpdf_get_page_n(*l, 0), "/MediaBox");
  return {qpdf_oh_get_numeric_value(*l, qpdf_oh_get_array_item(*l, boite, 2)),
          qpdf_oh_get_numeric_value(*l, qpdf_oh_get_array_item(*l, boite, 3))};
}

}  // namespace

TEST_F(CiblesPdf, PagesA4EnPaysageEtFormatPersonnaliseJamaisTourne) {
  TCibleRapportImage image(rapport_.get());
  image.OptionsImage().FRenduImage.FFormatDocument = impA4;
  rapport_->Options().FOrientation = poLandscape;
  image.NouvellePage(poLandscape);
  EXPECT_EQ(rapport_->TaillePapier(), (TSize{2970, 2100}));
  image.NouvellePage(poPortrait);
  EXPECT_EQ(rapport_->TaillePapier(), (TSize{2100, 2970}));
  // Screen pixels of A4 at 96 DPI (794 x 1123) scaled to 600 DPI, turned.
  EXPECT_EQ(image.GetTaillePagePixels(), (TSize{7019, 4963}));
  image.OptionsImage().FRenduImage.FFormatDocument = impPersonnalise;
  image.OptionsImage().FRenduImage.SetTailleDocumentPersonnaliseX(800);
  image.OptionsImage().FRenduImage.SetTailleDocumentPersonnaliseY(400);
  EXPECT_EQ(image.GetTaillePagePixels(), (TSize{5000, 2500}));
  image.NouvellePage(poLandscape);
  EXPECT_EQ(rapport_->TaillePapier(), image.OptionsImage().FRenduImage.TailleDocumentMM());
  EXPECT_FALSE(image.Executer());

  rapport_->Options().FOrientation = poLandscape;
  const std::vector<uint8_t> pdf = Generer(Tableau(8, 4));
  essai_impression::LecturePdf l(pdf);
  ASSERT_TRUE(l.Lue());
  EXPECT_EQ(l.Pages(), 1);
  EXPECT_EQ(Boite(l), (std::pair{842.0, 595.0}));
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "paysage"), "impression/tableau-a4-paysage"));
  rapport_->LibererPages();
}

TEST_F(CiblesPdf, UnTableauDePlusieursPagesRenduCommeLesPagesDeReference) {
  rapport_->Options().FOrientation = poPortrait;
  const std::vector<uint8_t> pdf = Generer(Tableau(90, 3));
  essai_impression::LecturePdf l(pdf);
  ASSERT_TRUE(l.Lue());
  ASSERT_EQ(l.Pages(), 2);
  EXPECT_EQ(Boite(l), (std::pair{595.0, 842.0}));
  EXPECT_EQ(l.Info("/Producer"), "Norvane");
  EXPECT_EQ(l.Info("/Author"), "Norvane");
  // Not protected unless asked: the options' defaults protect (not modifiable).
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "portrait1", 1), "impression/tableau-a4-page1"));
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "portrait2", 2), "impression/tableau-a4-page2"));
  rapport_->LibererPages();
}

namespace {

// The region (x, y, 200 x 200 pixels at 600 DPI) of a page: the lines
// across it, as the columns and the rows more than half dark.
struct Traits {
  std::vector<int> Colonnes, Rangees;
};
Traits TraitsDe(const QImage& image) {
  Traits t;
  for (int x = 0; x < image.width(); ++x)
    if (essai_impression::Sombres(image, QRect(x, 0, 1, image.height())) > image.height() / 2) t.Colonnes.push_back(x);
  for (int y = 0; y < image.height(); ++y)
    if (essai_impression::Sombres(image, QRect(0, y, image.width(), 1)) > image.width() / 2) t.Rangees.push_back(y);
  return t;
}

// The region of the page's metafile, drawn at its own scale.
QImage RegionDeLaPage(TMetafile& page, int x, int y) {
  TBitmap b(200, 200, pf32bit);
  b.Canvas().Brush().Color = clWhite;
  b.Canvas().FillRect(TRect{0, 0, 200, 200});
  b.Canvas().StretchDraw(TRect{-x, -y, page.Width() - x, page.Height() - y}, &page);
  return QImage(b.ScanLine(0), b.Width(), b.Height(), b.BytesPerScanLine(), QImage::Format_RGB32).copy();
}

// The region of a PDF's first page rendered at 600 DPI.
QImage RegionDuPdf(const std::vector<uint8_t>& pdf, int x, int y) {
  const std::filesystem::path fichier = Racine() / "region.pdf", sortie = Racine() / "region-rendu";
  Ecrire(fichier, pdf);
  int statut = -1;
  Sortie(std::string(NV_PDFTOPPM) + " -r 600 -f 1 -l 1 -x " + std::to_string(x) + " -y " + std::to_string(y) +
             " -W 200 -H 200 -png -singlefile '" + fichier.string() + "' '" + sortie.string() + "' 2>&1",
         &statut);
  EXPECT_EQ(statut, 0);
  return QImage(QString::fromStdU16String(FromUtf8(sortie.string() + ".png")));
}

void AttendreProches(const std::vector<int>& AObtenus, const std::vector<int>& AAttendus, const char* AQuoi) {
  ASSERT_EQ(AObtenus.size(), AAttendus.size()) << AQuoi;
  for (size_t i = 0; i < AAttendus.size(); ++i) EXPECT_NEAR(AObtenus[i], AAttendus[i], 1) << AQuoi << " " << i;
}

}  // namespace

// The page, framed in whole pixels at 600 DPI (4963 x 7019, from the
// screen's pixels of A4), goes onto the A4 paper at its own scale: its
// lines fall on the paper where the page has them (the table's right
// border and its last rows, where a page shrunk to 595 x 842 points would
// have them 5 and 2 pixels off).
TEST_F(CiblesPdf, LaPageVaSurLePapierASaPropreEchelle) {
  rapport_->Options().FOrientation = poPortrait;
  const std::vector<uint8_t> pdf = Generer(Tableau(90, 3));
  TMetafile* page = rapport_->GetPageApercu(1);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Width(), 4963);
  ASSERT_EQ(page->Height(), 7019);
  const Traits attendus = TraitsDe(RegionDeLaPage(*page, 4600, 6300));
  // The table's right border and a few rows' lines, in the region.
  ASSERT_FALSE(attendus.Colonnes.empty());
  ASSERT_GE(attendus.Rangees.size(), 2u);
  const Traits obtenus = TraitsDe(RegionDuPdf(pdf, 4600, 6300));
  AttendreProches(obtenus.Colonnes, attendus.Colonnes, "colonne");
  AttendreProches(obtenus.Rangees, attendus.Rangees, "rangée");

  rapport_->LibererPages();
}

TEST_F(CiblesPdf, DocumentSansPageEtExecuterRefuse) {
  cible_->CreerDocumentPDF(false);
  std::vector<uint8_t> flux;
  EXPECT_FALSE(cible_->GenererDocument(nullptr, &flux, 0));
  TDocument vide;
  EXPECT_FALSE(cible_->GenererDocument(&vide, &flux, 0));
  EXPECT_TRUE(flux.empty());
  cible_->LibererDocumentPDF();
  try {
    cible_->Executer();
    FAIL() << "pas d'exception";
  } catch (const EExceptionImpression& e) {
    EXPECT_EQ(e.Message(), u"TCibleRapportGenerationPDF ne gère pas Lancer");
  }
}

TEST_F(CiblesPdf, ProtectionSansImpressionVerifieeParQpdf) {
  struct Cas {
    bool imprimable;
    const char* impression;
  };
  const Cas cas[] = {{false, "not allowed"}, {true, "allowed"}};
  for (const Cas& k : cas) {
    TOptionsCiblePDF& o = cible_->GetOptionsPDF();
    o.FPDFModifiable = false;
    o.FPDFImprimable = k.imprimable;
    const std::vector<uint8_t> pdf = Generer(Tableau(3, 2));
    const std::string texte = Chiffrement(pdf, k.imprimable ? "imprimable" : "non-imprimable");
    EXPECT_NE(texte.find("R = 6"), std::string::npos) << texte;
    EXPECT_NE(texte.find(std::string("print low resolution: ") + k.impression), std::string::npos) << texte;
    EXPECT_NE(texte.find(std::string("print high resolution: ") + k.impression), std::string::npos) << texte;
    for (const char* refuse : {"modify document assembly: not allowed", "extract for any purpose: not allowed",
                               "modify forms: not allowed", "modify annotations: not allowed",
                               "modify other: not allowed"})
      EXPECT_NE(texte.find(refuse), std::string::npos) << refuse << "\n" << texte;
    EXPECT_NE(texte.find("extract for accessibility: allowed"), std::string::npos) << texte;
    essai_impression::LecturePdf l(pdf);
    ASSERT_TRUE(l.Lue());
    EXPECT_EQ(l.Info("/Producer"), "Norvane");
    EXPECT_EQ(l.Info("/Author"), "Norvane");
    // The protection changes nothing of the page.
    EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, k.imprimable ? "imprimable" : "non-imprimable"),
                                                  "impression/tableau-3x2"));
    rapport_->LibererPages();
    rapport_->GetImprimable(0)->Free();
  }
}

TEST_F(CiblesPdf, DeuxDocumentsOntDesMotsDePasseProprietaireDifferentsEtUnNomDeFichierNettoye) {
  TMetafile page;
  page.SetMMWidth(14800);
  page.SetMMHeight(21000);
  {
    TMetafileCanvas c(page, 0);
    essai_impression::Police(c, 40);
    c.TextOut(60, 60, u"Page d'essai");
    c.Rectangle(40, 40, 520, 120);
  }
  std::vector<String> proprietaires;
  std::vector<std::string> cles;
  for (int i = 0; i < 2; ++i) {
    TPDFNorvane doc;
    // Written to a file named with an accent and a colon: cleaned, same folder.
    doc.Filename = FromUtf8((Racine() / "Relevé: été").string()) + IntToStr(i) + u".pdf";
    doc.BeginDoc();
    EXPECT_EQ(doc.Filename, FromUtf8((Racine() / "Releve ete").string()) + IntToStr(i) + u".pdf");
    doc.AddPage(page);
    doc.EndDoc();
    proprietaires.push_back(doc.OwnerPassword());
    const std::vector<uint8_t> ecrit = essai_impression::Lire(ToUtf8(doc.Filename));
    EXPECT_EQ(ecrit, doc.Bytes());
    essai_impression::LecturePdf l(ecrit);
    ASSERT_TRUE(l.Lue());
    cles.push_back(l.Chiffrement("/O"));
    EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(ecrit, "fichier" + std::to_string(i)), "impression/page-a5"));
  }
  EXPECT_EQ(proprietaires[0].size(), 10u);
  EXPECT_NE(proprietaires[0], proprietaires[1]);
  EXPECT_NE(cles[0], cles[1]);
}

TEST_F(CiblesPdf, UnMotDePasseHorsLatin1EstGardeEntier) {
  TOptionsCiblePDF& o = cible_->GetOptionsPDF();
  o.FPDFProtegeParMdp = true;
  o.FPDFMotDePasse = u"Clé-€-日本-Ω";
  const std::vector<uint8_t> pdf = Generer(Tableau(4, 2));
  const std::string mdp = ToUtf8(o.FPDFMotDePasse);
  essai_impression::LecturePdf sans(pdf);
  EXPECT_FALSE(sans.Lue());
  // What a code page would have kept of it: not the password.
  essai_impression::LecturePdf presque(pdf, "Cl\xe9-\x80-\x3f\x3f-\x3f");
  EXPECT_FALSE(presque.Lue());
  essai_impression::LecturePdf avec(pdf, mdp.c_str());
  ASSERT_TRUE(avec.Lue());
  EXPECT_EQ(avec.Pages(), 1);
  EXPECT_NE(Chiffrement(pdf, "mot-de-passe", mdp).find("R = 6"), std::string::npos);
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "protege", 1, mdp), "impression/tableau-protege"));
  rapport_->LibererPages();
}

TEST_F(CiblesPdf, FluxPdfDUnDocumentPourArchivage) {
  rapport_->Options().FOrientation = poPortrait;
  auto* t = new TImprimableTableau(rapport_.get(), Tableau(2, 2));
  t->NomDocument = [](int page) { return u"Document " + IntToStr(page); };
  rapport_->AjouterSourceImprimable(new TSourceImprimable());
  rapport_->AjouterSourceImprimable(new TSourceImprimable());
  rapport_->GenererPages();
  ASSERT_EQ(cible_->Documents().Count(), 2);
  const std::vector<uint8_t> pdf = rapport_->GenererStreamPDFDocument(cible_->Documents().GetValeur(1), true);
  essai_impression::LecturePdf l(pdf);
  ASSERT_TRUE(l.Lue());
  EXPECT_EQ(l.Pages(), 1);
  // For archives: printing allowed, no password.
  EXPECT_NE(Chiffrement(pdf, "archive").find("print high resolution: allowed"), std::string::npos);
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "archive"), "impression/archive-document2"));
  rapport_->LibererPages();
}

// With a printer (a virtual one at 600 DPI), pages are recorded against it
// at the paper's size and written at their natural size.
TEST(CiblesPdfAvecImprimante, PagesEnregistreesContreLImprimante) {
  ImprimanteDuProgramme bureau("Bureau=9");
  TRapport rapport;
  rapport.Options().FAvecDate = false;
  rapport.Options().FAvecCopyright = false;
  rapport.Options().FOrientation = poPortrait;
  auto* cible = new TCibleRapportGenerationPDF(&rapport);
  rapport.ListeCibles().AjouterCible(cible, impCiblePDF);
  rapport.SetCibleRapport(cible, impCiblePDF);
  ASSERT_TRUE(cible->AvecImprimante());
  new TImprimableTableau(&rapport, Tableau(5, 2));
  rapport.GenererPages();
  rapport.ValiderGenerationPage();
  ASSERT_EQ(rapport.NumeroDernierePage(), 1);
  EXPECT_EQ(rapport.GetPageApercu(1)->MMWidth(), 21000);
  EXPECT_EQ(rapport.GetPageApercu(1)->MMHeight(), 29700);
  EXPECT_EQ(rapport.GetPageApercu(1)->PixelsPerInch(), 600);
  const std::vector<uint8_t> pdf = PdfDuRapport(rapport, *cible);
  essai_impression::LecturePdf l(pdf);
  ASSERT_TRUE(l.Lue());
  const auto [largeur, hauteur] = Boite(l);
  EXPECT_NEAR(largeur, 595.3, 0.5);
  EXPECT_NEAR(hauteur, 841.9, 0.5);
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "imprimante"), "impression/tableau-imprimante"));
  rapport.LibererPages();
}

namespace {

// A PDF generation target that notes, as each page comes, how many pages
// the report still holds.
class TCiblePdfAuFilEssai : public TCibleRapportGenerationPDF {
 public:
  using TCibleRapportGenerationPDF::TCibleRapportGenerationPDF;
  std::vector<int> FPagesPrises;
  int FPagesTenuesMax = 0;
  void PrendrePage(int32_t ANumeroPage, TMetafile& APage) override {
    FPagesPrises.push_back(ANumeroPage);
    int tenues = 0;
    for (int n = 1; n <= FRapport->NumeroDernierePage(); ++n) tenues += FRapport->GetPageApercu(n) != nullptr;
    FPagesTenuesMax = std::max(FPagesTenuesMax, tenues);
    TCibleRapportGenerationPDF::PrendrePage(ANumeroPage, APage);
  }
};

// The pages of a generation drawn at a tenth of their size (600 DPI
// pages): those the target took as they came, then those still held.
std::vector<QImage> PagesReduites(TRapport& rapport, TCibleRapportImage& cible, bool auFil, size_t& prises) {
  std::vector<QImage> pages;
  auto reduire = [](TMetafile& page) {
    TBitmap b(page.Width() / 10, page.Height() / 10, pf32bit);
    b.Canvas().Brush().Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
    b.Canvas().StretchDraw(TRect{0, 0, b.Width(), b.Height()}, &page);
    return QImage(b.ScanLine(0), b.Width(), b.Height(), b.BytesPerScanLine(), QImage::Format_RGB32).copy();
  };
  if (auFil)
    cible.SurPageTerminee = [&](int32_t, TMetafile& page, TPrinterOrientation) {
      ++prises;
      pages.push_back(reduire(page));
    };
  rapport.GenererPages();
  rapport.ValiderGenerationPage();
  for (int n = 1; n <= rapport.NumeroDernierePage(); ++n)
    if (TMetafile* page = rapport.GetPageApercu(n)) pages.push_back(reduire(*page));
  cible.SurPageTerminee = nullptr;
  rapport.LibererPages();
  return pages;
}

}  // namespace

TEST_F(CiblesPdf, UnPdfAuFilNeGardeQueDeuxPagesEtDonneLesPagesDeReference) {
  auto* auFil = Cible<TCiblePdfAuFilEssai>(impCiblePDF);
  TOptionsRapport& o = rapport_->Options();
  o.FOrientation = poPortrait;
  new TImprimableTableau(rapport_.get(), Tableau(90, 3));
  std::vector<uint8_t> pdf;
  auFil->CommencerDocumentAuFil(&pdf, 0);
  rapport_->GenererPages();
  rapport_->ValiderGenerationPage();
  EXPECT_TRUE(auFil->TerminerDocumentAuFil());
  EXPECT_EQ(auFil->FPagesPrises, (std::vector<int>{1, 2}));
  EXPECT_EQ(rapport_->GetPageApercu(1), nullptr);
  EXPECT_EQ(rapport_->GetPageApercu(2), nullptr);
  EXPECT_EQ(auFil->Documents().DocumentUnique().Pages.Count(), 2);
  essai_impression::LecturePdf l(pdf);
  ASSERT_TRUE(l.Lue());
  ASSERT_EQ(l.Pages(), 2);
  EXPECT_EQ(Boite(l), (std::pair{595.0, 842.0}));
  // The same pages as when every page is held until the end.
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "aufil1", 1), "impression/tableau-a4-page1"));
  EXPECT_TRUE(essai_forms::ConformeALaReference(PageRendue(pdf, "aufil2", 2), "impression/tableau-a4-page2"));
  rapport_->LibererPages();

  // A long report: never more than the page being drawn and the one before it.
  new TImprimableTableau(rapport_.get(), Tableau(45 * 30, 3));
  auFil->FPagesPrises.clear();
  std::vector<uint8_t> long_;
  auFil->CommencerDocumentAuFil(&long_, 0);
  rapport_->GenererPages();
  rapport_->ValiderGenerationPage();
  EXPECT_TRUE(auFil->TerminerDocumentAuFil());
  const int pages = rapport_->NumeroDernierePage();
  EXPECT_GE(pages, 20);
  EXPECT_EQ(static_cast<int>(auFil->FPagesPrises.size()), pages);
  EXPECT_LE(auFil->FPagesTenuesMax, 3);
  essai_impression::LecturePdf l2(long_);
  ASSERT_TRUE(l2.Lue());
  EXPECT_EQ(l2.Pages(), pages);
  rapport_->LibererPages();
}

TEST_F(CiblesPdf, PagesAuFilIdentiquesAuxPagesGardeesEtNumeroteesQuandLeTotalEstDemande) {
  TCibleRapportImage* image = Cible<TCibleRapportImage>(impCibleImprimante);
  rapport_->Options().FOrientation = poPortrait;
  struct Cas {
    const char* nom;
    bool numeros;           // a number "Page i/n" reserved on every page
    bool apercu;            // a preview keeps its pages
    size_t prisesAvantFin;  // pages taken when the fourth page is begun
    bool toutesPrises;
  };
  const Cas cas[] = {
      {"sans numeros", false, false, 2, true},
      {"numeros avec total", true, false, 0, true},
      {"apercu", false, true, 0, false},
  };
  std::vector<QImage> sansNumeros;
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    auto* tableau = new TImprimableTableau(rapport_.get(), Tableau(250, 2));
    size_t prises = 0, prisesAvantFin = 99;
    tableau->AvantImpression = [&, numeros = k.numeros](TBlocImpression& bloc) {
      if (rapport_->NumeroDernierePage() == 4 && prisesAvantFin == 99) prisesAvantFin = prises;
      if (!numeros) return;
      rapport_->ReservationRectsNumeroPage().Ajouter(rapport_->NumeroDernierePage());
      rapport_->ReservationRectsNumeroPage().SetDernierRect(TRect{bloc.Rect.Right - 1500, 100, bloc.Rect.Right, 300});
    };
    rapport_->SetEstApercu(k.apercu);
    size_t aucune = 0;
    const std::vector<QImage> gardees = PagesReduites(*rapport_, *image, false, aucune);
    prisesAvantFin = 99;
    const std::vector<QImage> auFil = PagesReduites(*rapport_, *image, true, prises);
    rapport_->SetEstApercu(false);
    EXPECT_EQ(aucune, 0u);
    ASSERT_GE(gardees.size(), 4u);
    EXPECT_EQ(prises, k.toutesPrises ? gardees.size() : 0u);
    EXPECT_EQ(prisesAvantFin, k.prisesAvantFin);
    ASSERT_EQ(auFil.size(), gardees.size());
    for (size_t i = 0; i < gardees.size(); ++i) EXPECT_TRUE(auFil[i] == gardees[i]) << "page " << i + 1;
    if (!k.numeros && !k.apercu) sansNumeros = gardees;
    // The numbers were drawn on the pages held for them.
    if (k.numeros) {
      for (size_t i = 0; i < auFil.size(); ++i) {
        EXPECT_FALSE(auFil[i] == sansNumeros.at(i)) << "page " << i + 1;
      }
    }
    tableau->Free();
  }
}

TEST_F(CiblesPdf, UneGenerationAuFilQuiEchoueNEcritRien) {
  rapport_->Options().FOrientation = poPortrait;
  auto* tableau = new TImprimableTableau(rapport_.get(), Tableau(200, 2));
  tableau->AvantImpression = [this](TBlocImpression&) {
    if (rapport_->NumeroDernierePage() == 3) throw EExceptionImpression(u"Panne au milieu du rapport");
  };
  std::vector<uint8_t> pdf;
  cible_->CommencerDocumentAuFil(&pdf, 0);
  EXPECT_THROW(rapport_->GenererPages(), EExceptionImpression);
  // The first page went to the document; it is dropped without a byte written, and no page is left.
  EXPECT_EQ(cible_->DocumentPDF(), nullptr);
  EXPECT_FALSE(cible_->TerminerDocumentAuFil());
  EXPECT_TRUE(pdf.empty());
  EXPECT_EQ(rapport_->NumeroDernierePage(), 0);
  EXPECT_FALSE(cible_->PagesAuFil());
}
