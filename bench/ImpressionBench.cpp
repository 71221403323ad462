// A 100-page report written to PDF: each page recorded as a metafile (our
// display list, against a 600-DPI printer) then written by TPdfDocument
// (QPdfWriter at 600 DPI, then qpdf for the information and, for the
// protected figure, AES-128 encryption), against the same drawing done
// straight on a QPdfWriter with QPainter, in memory both. Goal: within 1.5x.
// Each page: a title, a 40 x 5 table of framed cells with their texts, a
// footer line. Runs on Qt's offscreen platform:
//   taskset -c 1 ./build/bench/bench_ImpressionBench
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/RapportRatios.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Printers.h"

namespace {

constexpr int kPages = 100;
constexpr int kRows = 40;
constexpr int kColumns = 5;
// 600 DPI: A4 is 4961 x 7016; cells of 900 x 150.
constexpr int kLeft = 300, kTop = 600, kCellW = 900, kCellH = 150, kFont = 50;

std::vector<std::vector<String>>& Cells() {
  static std::vector<std::vector<String>> cells = [] {
    std::vector<std::vector<String>> c(kRows * kColumns);
    for (int r = 0; r < kRows; ++r)
      for (int k = 0; k < kColumns; ++k) c[r * kColumns + k].push_back(u"Cellule " + IntToStr(r * 7919 % 1000 + k));
    return c;
  }();
  return cells;
}

forms::HDC Reference() {
  static forms::TPrinter* printer = [] {
    setenv("NORVANE_IMPRIMANTES_VIRTUELLES", "Banc=9", 1);
    return new forms::TPrinter;
  }();
  return printer->Handle();
}

void RecordPage(forms::TMetafile& page, int number) {
  page.SetMMWidth(21000);
  page.SetMMHeight(29700);
  forms::TMetafileCanvas c(page, Reference());
  c.Font().SetName(u"Arial");
  c.Font().SetHeight(-2 * kFont);
  c.Font().SetStyle(forms::TFontStyles{forms::fsBold});
  c.Brush().Style = forms::bsClear;
  c.TextOut(kLeft, 250, u"Relevé de l'atelier, page " + IntToStr(number));
  c.Font().SetHeight(-kFont);
  c.Font().SetStyle(forms::TFontStyles{});
  for (int r = 0; r < kRows; ++r)
    for (int k = 0; k < kColumns; ++k) {
      forms::TRect cell = forms::TRect::Bounds(kLeft + k * kCellW, kTop + r * kCellH, kCellW, kCellH);
      c.Brush().Style = forms::bsClear;
      c.Rectangle(cell);
      forms::TRect text = cell;
      text.Left += 20;
      c.DrawText(Cells()[r * kColumns + k][0], text, forms::DT_SINGLELINE | forms::DT_VCENTER | forms::DT_NOPREFIX);
    }
  c.MoveTo(kLeft, 6800);
  c.LineTo(kLeft + kColumns * kCellW, 6800);
}

void OwnReport(bool protect) {
  std::vector<std::unique_ptr<forms::TMetafile>> pages;
  for (int n = 1; n <= kPages; ++n) {
    pages.push_back(std::make_unique<forms::TMetafile>());
    RecordPage(*pages.back(), n);
  }
  forms::TPdfDocument doc;
  doc.SetInMemoryMode(true);
  doc.SansProtection = !protect;
  doc.BeginDoc();
  for (auto& p : pages) doc.AddPage(*p);
  doc.EndDoc();
  benchmark::DoNotOptimize(doc.Bytes().data());
}

void BareReport() {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(600);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  QFont title(QStringLiteral("Liberation Sans"));
  title.setPixelSize(2 * kFont);
  title.setBold(true);
  QFont body(QStringLiteral("Liberation Sans"));
  body.setPixelSize(kFont);
  const QFontMetrics bodyMetrics(body);
  // Vertically centred as DT_VCENTER places a line: the cell's top, plus
  // half the room left, plus the ascent.
  const int baseline = (kCellH - bodyMetrics.height()) / 2 + bodyMetrics.ascent();
  for (int n = 1; n <= kPages; ++n) {
    if (n > 1) writer.newPage();
    p.setFont(title);
    p.drawText(kLeft, 250 + QFontMetrics(title).ascent(), QStringLiteral("Relevé de l'atelier, page %1").arg(n));
    p.setFont(body);
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < kRows; ++r)
      for (int k = 0; k < kColumns; ++k) {
        const QRect cell(kLeft + k * kCellW, kTop + r * kCellH, kCellW, kCellH);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.drawText(cell.left() + 20, cell.top() + baseline, QString::fromStdU16String(Cells()[r * kColumns + k][0]));
      }
    p.drawLine(kLeft, 6800, kLeft + kColumns * kCellW, 6800);
  }
  p.end();
  benchmark::DoNotOptimize(data.data());
}

void BM_Rapport100Pages_Metafichiers(benchmark::State& state) {
  for (auto _ : state) OwnReport(false);
}
void BM_Rapport100Pages_MetafichiersProteges(benchmark::State& state) {
  for (auto _ : state) OwnReport(true);
}
void BM_Rapport100Pages_QPdfWriter(benchmark::State& state) {
  for (auto _ : state) BareReport();
}
BENCHMARK(BM_Rapport100Pages_Metafichiers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rapport100Pages_MetafichiersProteges)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rapport100Pages_QPdfWriter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  forms::TApplication app;
  benchmark::Initialize(&argc, argv);
  nvbench::TRapportRatios rapport;
  rapport.Comparer("PDF de 100 pages par metafichiers / QPdfWriter direct", "BM_Rapport100Pages_Metafichiers/repeats:5",
                   "BM_Rapport100Pages_QPdfWriter/repeats:5");
  rapport.Comparer("PDF protege de 100 pages par metafichiers / QPdfWriter direct",
                   "BM_Rapport100Pages_MetafichiersProteges/repeats:5", "BM_Rapport100Pages_QPdfWriter/repeats:5");
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
