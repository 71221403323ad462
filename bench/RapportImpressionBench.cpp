// A report of a 5,000-row table (5 columns, 50 rows a page: 100 pages)
// run through the report engine (printable, blocks, page furniture,
// metafiles, the PDF generation target without protection), against the
// same text runs and cell frames drawn straight on a QPdfWriter with
// QPainter, in memory both, in the same run. Goal: within 1.5x.
// Memory: the heap held at its peak (the end of the generation, or as a
// page is handed over) in a run of 25, 50 and 100 pages, less what was held
// before and less the PDF's own bytes, per page (counter "Ko_par_page"),
// with the pages streamed to the PDF as each is finished (argument 1) and
// with every page held until the PDF is made (argument 0).
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_RapportImpressionBench
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdlib>
#include <malloc.h>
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

// The heap in use (Ko): what the report holds, whatever the allocator keeps.
size_t TasKo() {
  const struct mallinfo2 m = mallinfo2();
  return (m.uordblks + m.hblkhd) / 1024;
}

// The PDF generation target noting the heap in use as each page comes.
// The PDF being written is held by the document until it ends: its bytes
// so far are taken as the final size's share of the pages written (pages
// of one kind), so that what is left is what the report holds.
class TCiblePdfBanc : public TCibleRapportGenerationPDF {
 public:
  using TCibleRapportGenerationPDF::TCibleRapportGenerationPDF;
  std::vector<std::pair<size_t, int>> FReleves;  // heap (Ko), pages written before this one
  void PrendrePage(int32_t ANumeroPage, forms::TMetafile& APage) override {
    FReleves.emplace_back(TasKo(), static_cast<int>(FReleves.size()));
    TCibleRapportGenerationPDF::PrendrePage(ANumeroPage, APage);
  }
  size_t PicKo(size_t APdfKo, int APages) const {
    size_t pic = 0;
    for (const auto& [tas, ecrites] : FReleves) {
      const size_t pdf = APdfKo * static_cast<size_t>(ecrites) / static_cast<size_t>(APages);
      pic = std::max(pic, tas > pdf ? tas - pdf : 0);
    }
    return pic;
  }
};

// The heap in use at its peak, before the pages are released, less the PDF's bytes.
size_t Rapport(int pages, benchmark::State& state, bool auFil) {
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
  if (cible->Documents().DocumentUnique().Pages.Count() != pages) state.SkipWithError("nombre de pages inattendu");
  const size_t sortie = pdf.capacity() / 1024;
  const size_t tas = std::max(cible->PicKo(sortie, pages), TasKo() > sortie ? TasKo() - sortie : 0);
  rapport.LibererPages();
  return tas;
}

void Ancre() {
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
  p.setBrush(Qt::NoBrush);
  const QFontMetrics m(police);
  const int hauteur = 5700 / kLignesParPage, largeur = 4400 / kColonnes;
  for (int page = 0; page < 100; ++page) {
    if (page > 0) writer.newPage();
    for (int n = 0; n < kLignesParPage; ++n)
      for (int k = 0; k < kColonnes; ++k) {
        const QRect cellule(236 + k * largeur, 400 + n * hauteur, largeur, hauteur);
        p.drawRect(cellule);
        p.drawText(cellule.left(), cellule.top() + (hauteur - m.height()) / 2 + m.ascent(),
                   QString::fromStdU16String(Textes()[(page * kLignesParPage + n) * kColonnes + k]));
      }
    p.drawText(236, 6800, QStringLiteral("Page %1").arg(page + 1));
  }
  p.end();
  benchmark::DoNotOptimize(data.data());
}

void BM_Rapport100Pages_Moteur(benchmark::State& state) {
  for (auto _ : state) Rapport(100, state, true);
}
void BM_Rapport100Pages_MoteurPagesGardees(benchmark::State& state) {
  for (auto _ : state) Rapport(100, state, false);
}
void BM_Rapport100Pages_QPdfWriter(benchmark::State& state) {
  for (auto _ : state) Ancre();
}
// The heap's growth per page of a report of `pages` pages, at its peak.
void BM_Rapport_Memoire(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const bool auFil = state.range(1) != 0;
  size_t avant = 0, pendant = 0;
  for (auto _ : state) {
    avant = TasKo();
    pendant = Rapport(pages, state, auFil);
  }
  state.counters["Ko_par_page"] = pendant > avant ? static_cast<double>(pendant - avant) / pages : 0.0;
}
BENCHMARK(BM_Rapport100Pages_Moteur)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rapport100Pages_MoteurPagesGardees)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rapport100Pages_QPdfWriter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rapport_Memoire)
    ->ArgsProduct({{25, 50, 100}, {0, 1}})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("NORVANE_IMPRIMANTES_VIRTUELLES", "", 1);
  forms::TApplication app;
  benchmark::Initialize(&argc, argv);
  nvbench::TRapportRatios rapport;
  rapport.Comparer("Rapport de 100 pages (tableau de 5000 lignes) en PDF / QPdfWriter direct",
                   "BM_Rapport100Pages_Moteur/repeats:5", "BM_Rapport100Pages_QPdfWriter/repeats:5");
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
