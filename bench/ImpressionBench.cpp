// A 100-page report written to PDF: each page recorded as a metafile (our
// display list, against a 600-DPI printer) then written by TPdfDocument
// (QPdfWriter at 600 DPI, then qpdf for the information and, for the
// protected figure, AES-128 encryption), against the same drawing done
// straight on a QPdfWriter with QPainter, in memory both, timed in
// alternating blocks (bench/RapportRatios.h, Alterner). The anchor draws
// each cell's frame as our canvas's rectangle reaches the PDF: four filled
// rectangles one pixel thick. Goal: within 1.5x.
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
        // The frame as our rectangle's pen gives it: four one-pixel rectangles.
        p.fillRect(QRect(cell.left(), cell.top(), kCellW, 1), Qt::black);
        p.fillRect(QRect(cell.left(), cell.bottom(), kCellW, 1), Qt::black);
        p.fillRect(QRect(cell.left(), cell.top() + 1, 1, kCellH - 2), Qt::black);
        p.fillRect(QRect(cell.right(), cell.top() + 1, 1, kCellH - 2), Qt::black);
        p.drawText(cell.left() + 20, cell.top() + baseline, QString::fromStdU16String(Cells()[r * kColumns + k][0]));
      }
    p.drawLine(kLeft, 6800, kLeft + kColumns * kCellW, 6800);
  }
  p.end();
  benchmark::DoNotOptimize(data.data());
}

}  // namespace

int main(int, char**) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  nvbench::Placer();
  forms::TApplication app;
  // Warm-up of both (fonts, glyph caches, qpdf), outside the alternation.
  OwnReport(false);
  BareReport();
  const int blocs = nvbench::Blocs(6);
  const nvbench::TMesureAlternee libre = nvbench::Alterner(blocs, 1, [] { OwnReport(false); }, -1, BareReport, -1);
  nvbench::ImprimerProfil("PDF de 100 pages par métafichiers", libre);
  nvbench::ImprimerRatio("PDF de 100 pages par metafichiers / QPdfWriter direct", libre.Propre.Mediane() / 1000,
                         libre.Ancre.Mediane() / 1000, "ms");
  const nvbench::TMesureAlternee protege = nvbench::Alterner(blocs, 1, [] { OwnReport(true); }, -1, BareReport, -1);
  nvbench::ImprimerProfil("PDF protégé de 100 pages par métafichiers", protege);
  nvbench::ImprimerRatio("PDF protege de 100 pages par metafichiers / QPdfWriter direct", protege.Propre.Mediane() / 1000,
                         protege.Ancre.Mediane() / 1000, "ms");
  return 0;
}
