// A report of a 5,000-row table (5 columns, 50 rows a page: 100 pages)
// run through the report engine (printable, blocks, page furniture,
// metafiles, the PDF generation target without protection), against the
// same text runs and cell frames drawn straight on a QPdfWriter with
// QPainter, in memory both, in the same run, in alternating blocks
// (bench/RapportRatios.h, Alterner). The anchor draws each cell's frame as
// ours reaches the PDF: four filled rectangles one pixel thick (the thin
// lines of our canvas), not an outlined polygon. Goal: within 1.5x, the
// pages streamed to the PDF as each is finished; the pages-kept variant
// (every page held until the PDF is made) is measured against the same
// anchor in a second alternation.
// Memory: the heap held at its peak (as a page is handed over, the PDF
// under way included, or at the end less the finished PDF's own bytes),
// less what was held before, in runs of 25, 50 and 100 pages, streamed and
// kept; the growth per
// page is the slope from 25 to 100 pages (goal, streamed: flat, under 1 KB
// a page), the anchor's beside it.
//   QT_QPA_PLATFORM=offscreen ./build-bench/bench/bench_RapportImpressionBench
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <malloc.h>
#include <sys/resource.h>
#include <memory>
#include <utility>
#include <vector>

#include "bench/RapportRatios.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Printers.h"
#include "printing/engine/DessinImp.h"
#include "printing/engine/Rapport.h"
#include "printing/targets/CibleRapportImage.h"

namespace {

constexpr int kLignesParPage = 50;
constexpr int kColonnes = 5;

const std::vector<String>& Textes() {
  static const std::vector<String> textes = [] {
    std::vector<String> t;
    for (int i = 0; i < 5000 * kColonnes; ++i) t.push_back(u"Cellule " + IntToStr(i * 7919 % 100000));
    return t;
  }();
  return textes;
}

// NV_BENCH_RAPPORT_PDF=<folder>: the last PDF of each side written there
// (rapport.pdf, ancre.pdf), to compare what both draw.
void Garder(const char* nom, const void* octets, size_t taille) {
  const char* dossier = std::getenv("NV_BENCH_RAPPORT_PDF");
  if (!dossier) return;
  if (FILE* f = std::fopen((std::string(dossier) + "/" + nom).c_str(), "wb")) {
    std::fwrite(octets, 1, taille, f);
    std::fclose(f);
  }
}

// The rows of the table, 50 a block, each cell framed with its text.
class TImprimableBanc : public TImprimable {
 public:
  TImprimableBanc(TRapport* r, int lignes) : TImprimable(r), FLignes(lignes) {}
  void InitialiserImpression() override {
    FPosition = 0;
    TImprimable::InitialiserImpression();
  }
  bool EstTermine() override { return FPosition >= FLignes; }
  bool ImprimerBloc(TBlocImpression& b, bool) override {
    forms::TCanvas& c = *b.Canvas;
    TDessinImp::FixerPolice(c.Font(), u"Arial", 8);
    c.Font().SetColor(forms::clBlack);
    b.SetHauteurCellule(b.Taille().cy / kLignesParPage);
    const int largeur = b.Rect.Width() / kColonnes;
    for (int n = 0; n < kLignesParPage && FPosition < FLignes; ++n, ++FPosition) {
      const forms::TRect ligne = b.GetLignes(b.NumLigneRef, 1);
      for (int k = 0; k < kColonnes; ++k) {
        const forms::TRect cellule{ligne.Left + k * largeur, ligne.Top, ligne.Left + (k + 1) * largeur, ligne.Bottom};
        TDessinImp::EncadrerRect(c, cellule, TypeTraitsCellule{impTraitCadre});
        TDessinImp::EcrireTexte(c, cellule, Textes()[FPosition * kColonnes + k], forms::taLeftJustify,
                                forms::taCenter, false, u".");
      }
      b.AvancerLigneRef(1, true);
    }
    return true;
  }
  void ApresBloc() override {}

 private:
  int FLignes;
  int FPosition = 0;
};

// Minor page faults of the process so far (memory the system hands out anew).
long FautesDePage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// The heap in use (Ko): what the report holds, whatever the allocator keeps.
size_t TasKo() {
  const struct mallinfo2 m = mallinfo2();
  return (m.uordblks + m.hblkhd) / 1024;
}

// The PDF generation target noting the heap in use as each page comes.
// The PDF under way counts there: a document that held its pages written so
// far in memory would grow with them (only the finished PDF, handed over at
// the end, is the output's own bytes).
class TCiblePdfBanc : public TCibleRapportGenerationPDF {
 public:
  using TCibleRapportGenerationPDF::TCibleRapportGenerationPDF;
  std::vector<size_t> FReleves;  // heap (Ko) as each page is handed over
  void PrendrePage(int32_t ANumeroPage, forms::TMetafile& APage) override {
    FReleves.push_back(TasKo());
    TCibleRapportGenerationPDF::PrendrePage(ANumeroPage, APage);
  }
  size_t PicKo() const { return FReleves.empty() ? 0 : *std::max_element(FReleves.begin(), FReleves.end()); }
};

// The heap in use at its peak, before the pages are released, less the PDF's bytes.
size_t Rapport(int pages, bool auFil) {
  TRapport rapport;
  rapport.Options().FOrientation = forms::poPortrait;
  rapport.Options().FAvecDate = false;
  auto* cible = new TCiblePdfBanc(&rapport);
  rapport.ListeCibles().AjouterCible(cible, impCiblePDF);
  rapport.SetCibleRapport(cible, impCiblePDF);
  cible->GetOptionsPDF().FPDFModifiable = true;  // no protection: the anchor has none
  new TImprimableBanc(&rapport, pages * kLignesParPage);
  std::vector<uint8_t> pdf;
  cible->CreerDocumentPDF(false);
  if (auFil) {
    cible->CommencerDocumentAuFil(&pdf, 0);
    rapport.GenererPages();
    rapport.ValiderGenerationPage();
    cible->TerminerDocumentAuFil();
  } else {
    rapport.GenererPages();
    rapport.ValiderGenerationPage();
    cible->GenererDocument(cible->Documents().GetValeur(0), &pdf, 0);
  }
  cible->LibererDocumentPDF();
  benchmark::DoNotOptimize(pdf.data());
  if (cible->Documents().DocumentUnique().Pages.Count() != pages) {
    std::fprintf(stderr, "nombre de pages inattendu\n");
    std::abort();
  }
  Garder("rapport.pdf", pdf.data(), pdf.size());
  const size_t sortie = pdf.capacity() / 1024;
  if (std::getenv("NV_BENCH_RAPPORT_SEUL")) {
    for (size_t k = 0; k < cible->FReleves.size(); ++k) std::printf("page %zu : tas %zu Ko\n", k + 1, cible->FReleves[k]);
    std::printf("PDF final %zu octets\n", pdf.size());
  }
  const size_t tas = std::max(cible->PicKo(), TasKo() > sortie ? TasKo() - sortie : 0);
  rapport.LibererPages();
  return tas;
}

// The anchor: a QPdfWriter at 600 DPI, the same cells, texts and page
// numbers; each frame is the four one-pixel rectangles our thin lines give
// (the end pixel of each side left out, as a line's is). Returns the PDF's size.
size_t Ancre(int pages) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(600);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  QFont police(QStringLiteral("Liberation Sans"));
  police.setPixelSize(67);
  p.setFont(police);
  const QColor noir(Qt::black);
  const QFontMetrics m(police);
  const int hauteur = 5700 / kLignesParPage, largeur = 4400 / kColonnes;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    for (int n = 0; n < kLignesParPage; ++n)
      for (int k = 0; k < kColonnes; ++k) {
        const int g = 236 + k * largeur, h = 400 + n * hauteur, d = g + largeur, b = h + hauteur;
        p.fillRect(QRect(g, h, largeur, 1), noir);
        p.fillRect(QRect(d, h, 1, hauteur), noir);
        p.fillRect(QRect(g + 1, b, largeur, 1), noir);
        p.fillRect(QRect(g, h + 1, 1, hauteur), noir);
        p.drawText(g, h + (hauteur - m.height()) / 2 + m.ascent(),
                   QString::fromStdU16String(Textes()[(page * kLignesParPage + n) * kColonnes + k]));
      }
    p.drawText(236, 6800, QStringLiteral("Page %1").arg(page + 1));
  }
  p.end();
  benchmark::DoNotOptimize(data.data());
  Garder("ancre.pdf", data.constData(), static_cast<size_t>(data.size()));
  return static_cast<size_t>(data.size());
}

// The anchor's heap at its peak as the report's: as each page begins (the
// PDF under way, in its buffer, included), or at its end less the PDF's
// bytes; less what was held before.
size_t AncreTasKo(int pages) {
  const size_t avant = TasKo();
  size_t pdf = 0;
  size_t tas = 0, pic = 0;
  {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont police(QStringLiteral("Liberation Sans"));
    police.setPixelSize(67);
    p.setFont(police);
    const int hauteur = 5700 / kLignesParPage, largeur = 4400 / kColonnes;
    for (int page = 0; page < pages; ++page) {
      if (page > 0) writer.newPage();
      pic = std::max(pic, TasKo());
      for (int n = 0; n < kLignesParPage; ++n)
        for (int k = 0; k < kColonnes; ++k) {
          const int g = 236 + k * largeur, h = 400 + n * hauteur;
          p.fillRect(QRect(g, h, largeur, 1), Qt::black);
          p.fillRect(QRect(g + largeur, h, 1, hauteur), Qt::black);
          p.fillRect(QRect(g + 1, h + hauteur, largeur, 1), Qt::black);
          p.fillRect(QRect(g, h + 1, 1, hauteur), Qt::black);
          p.drawText(g, h + 50, QString::fromStdU16String(Textes()[(page * kLignesParPage + n) * kColonnes + k]));
        }
    }
    p.end();
    pdf = static_cast<size_t>(data.capacity()) / 1024;
    tas = TasKo();
  }
  const size_t net = std::max(pic, tas > pdf ? tas - pdf : 0);
  return net > avant ? net - avant : 0;
}

}  // namespace

int main(int, char**) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("NORVANE_IMPRIMANTES_VIRTUELLES", "", 1);
  nvbench::Placer();
  forms::TApplication app;
  // NV_BENCH_RAPPORT_SEUL=<pages>: one streamed report (pages kept with
  // NV_BENCH_RAPPORT_GARDEES=1), then the anchor, for a profile of each
  // (heaptrack, perf).
  if (const char* seul = std::getenv("NV_BENCH_RAPPORT_SEUL")) {
    const bool auFil = !std::getenv("NV_BENCH_RAPPORT_GARDEES");
    Rapport(4, auFil);
    // NV_BENCH_RAPPORT_REPRISES=n: n reports of the same size first, to see the steady state.
    for (int k = std::getenv("NV_BENCH_RAPPORT_REPRISES") ? std::atoi(std::getenv("NV_BENCH_RAPPORT_REPRISES")) : 0; k > 0; --k)
      Rapport(std::atoi(seul), auFil);
    const long fautes = FautesDePage();
    std::printf("%zu Ko\n", Rapport(std::atoi(seul), auFil));
    std::printf("%ld fautes de page (mineures)\n", FautesDePage() - fautes);
    Ancre(4);
    const long fautesAncre = FautesDePage();
    Ancre(std::atoi(seul));
    std::printf("ancre : %ld fautes de page (mineures)\n", FautesDePage() - fautesAncre);
    return 0;
  }

  // Warm-up of both (fonts, glyph caches), outside the alternation.
  Rapport(4, true);
  Ancre(4);
  const int blocs = nvbench::Blocs(6);
  const nvbench::TMesureAlternee auFil =
      nvbench::Alterner(blocs, 1, [] { Rapport(100, true); }, -1, [] { Ancre(100); }, -1);
  nvbench::ImprimerProfil("rapport de 100 pages en PDF, pages au fil", auFil);
  nvbench::ImprimerRatio("1. rapport de 100 pages (5000 lignes) en PDF, au fil / QPdfWriter, cadres en 4 rectangles",
                         auFil.Propre.Mediane() / 1000, auFil.Ancre.Mediane() / 1000, "ms");
  const nvbench::TMesureAlternee gardees =
      nvbench::Alterner(blocs, 1, [] { Rapport(100, false); }, -1, [] { Ancre(100); }, -1);
  nvbench::ImprimerProfil("rapport de 100 pages en PDF, pages gardées", gardees);
  nvbench::ImprimerRatio("1. rapport de 100 pages en PDF, pages gardees / QPdfWriter, cadres en 4 rectangles",
                         gardees.Propre.Mediane() / 1000, gardees.Ancre.Mediane() / 1000, "ms");

  // Memory: each size measured after a run of the same size (caches warm).
  for (const bool fil : {true, false}) {
    std::map<int, double> net;
    for (const int pages : {25, 50, 100}) {
      Rapport(pages, fil);
      malloc_trim(0);
      const size_t avant = TasKo();
      const size_t pic = Rapport(pages, fil);
      net[pages] = pic > avant ? static_cast<double>(pic - avant) : 0.0;
      std::printf("mémoire, %s, %d pages : %.0f Ko au pic (hors PDF)\n", fil ? "au fil" : "pages gardées", pages,
                  net[pages]);
    }
    const double pente = (net[100] - net[25]) / 75;
    std::printf("mémoire, %s : %.2f Ko de plus par page (de 25 à 100 pages)\n", fil ? "au fil" : "pages gardées", pente);
    if (fil) {
      std::map<int, double> ancre;
      for (const int pages : {25, 100}) {
        AncreTasKo(pages);
        malloc_trim(0);
        ancre[pages] = static_cast<double>(AncreTasKo(pages));
      }
      const double penteAncre = (ancre[100] - ancre[25]) / 75;
      std::printf("mémoire, QPdfWriter : %.2f Ko de plus par page (de 25 à 100 pages)\n", penteAncre);
      nvbench::ImprimerMesure("1. memoire au fil, Ko de plus par page (25 a 100 pages) / QPdfWriter", pente,
                              penteAncre, "Ko");
    }
  }
  std::fflush(stdout);
  return 0;
}
