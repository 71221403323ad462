// The canvas against the same work done with bare QPainter calls, measured
// in the same run (goal: within 1.5x of bare QPainter):
// - drawing and measuring 10,000 short labels (TextOut + TextWidth against
//   drawText + horizontalAdvance, same face and size);
// - repainting a 1920 x 1080 window: our WM_PAINT on the window's surface
//   (erase, a grid of rectangles and labels) and the copy to the screen,
//   against a bare widget painting the same in its paintEvent;
// - DrawText in calculation mode of a long paragraph wrapped at 400 pixels,
//   against QFontMetrics::boundingRect with word wrapping.
// Each figure is the best of several rounds. Runs on Qt's offscreen platform:
//   taskset -c 1 ./build/bench/bench_GraphicsBench
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/qt/QtAccess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 9;
constexpr int kLabels = 10000;

double BestOf(auto&& round) {
  double best = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    const auto t0 = Clock::now();
    round();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return best;
}

// The bare anchor's font: the face and pixel size the canvas realises.
QFont BareFont() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(11);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferNoShaping | QFont::NoSubpixelAntialias));
  return f;
}

// The content of a repaint: the background, a grid of rectangles and labels.
constexpr int kCells = 24 * 36;

// A control that paints the grid on its canvas.
class Grille : public forms::TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<String>* labels = nullptr;

 protected:
  void Paint() override {
    forms::TCanvas& c = Canvas();
    c.Brush().Style = forms::bsSolid;
    for (int i = 0; i < kCells; ++i) {
      const int x = (i % 24) * 80, y = (i / 24) * 30;
      c.Brush().Color = (i % 2) ? forms::RGB(220, 230, 240) : forms::RGB(240, 240, 220);
      c.FillRect(forms::TRect{x + 2, y + 2, x + 78, y + 28});
    }
    c.Brush().Style = forms::bsClear;
    for (int i = 0; i < kCells; ++i) c.TextOut((i % 24) * 80 + 6, (i / 24) * 30 + 8, (*labels)[static_cast<size_t>(i)]);
  }
};

class GrilleNue : public QWidget {
 public:
  std::vector<QString>* labels = nullptr;
  QFont font = BareFont();

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255));
    for (int i = 0; i < kCells; ++i) {
      const int x = (i % 24) * 80, y = (i / 24) * 30;
      p.fillRect(QRect(x + 2, y + 2, 76, 26), (i % 2) ? QColor(240, 230, 220) : QColor(220, 240, 240));
    }
    p.setFont(font);
    p.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    for (int i = 0; i < kCells; ++i)
      p.drawText((i % 24) * 80 + 6, (i / 24) * 30 + 8 + ascent, (*labels)[static_cast<size_t>(i)]);
  }
};

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  forms::TApplication app;

  std::vector<String> labels;
  std::vector<QString> bareLabels;
  for (int i = 0; i < kLabels; ++i) {
    labels.push_back(u"Libellé " + IntToStr(i * 7919 % 100000));
    bareLabels.push_back(QString::fromStdU16String(labels.back()));
  }

  // ---- 10,000 labels drawn and measured
  forms::TBitmap surface(1920, 1080);
  forms::TCanvas& canvas = surface.Canvas();
  canvas.Font().SetName(u"Arial");
  canvas.Font().SetHeight(-11);
  canvas.Brush().Style = forms::bsClear;
  long widths = 0;
  const double ownText = BestOf([&] {
    for (int i = 0; i < kLabels; ++i) {
      const String& s = labels[static_cast<size_t>(i)];
      canvas.TextOut((i % 20) * 95, (i / 20) % 70 * 15, s);
      widths += canvas.TextWidth(s);
    }
  });
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(Qt::white);
  long bareWidths = 0;
  const double bareText = BestOf([&] {
    QPainter p(&image);
    const QFont font = BareFont();
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics m(font);
    const int ascent = m.ascent();
    for (int i = 0; i < kLabels; ++i) {
      const QString& s = bareLabels[static_cast<size_t>(i)];
      p.drawText((i % 20) * 95, (i / 20) % 70 * 15 + ascent, s);
      bareWidths += m.horizontalAdvance(s);
    }
  });

  // ---- A 1920 x 1080 window repainted
  forms::TForm form(nullptr);
  form.SetBounds(0, 0, 1920, 1080);
  auto* grille = new Grille(&form);
  grille->labels = &labels;
  grille->SetAlign(forms::alClient);
  grille->SetColor(forms::clWhite);
  grille->SetParent(&form);
  form.Show();
  app.ProcessMessages();
  QWidget* widget = forms::qt::WidgetOf(grille);
  const double ownRepaint = BestOf([&] {
    grille->Invalidate();
    grille->Update();
    widget->repaint();
  });
  form.Hide();
  GrilleNue bare;
  bare.labels = &bareLabels;
  bare.setGeometry(0, 0, 1920, 1080);
  bare.show();
  QApplication::processEvents();
  const double bareRepaint = BestOf([&] { bare.repaint(); });
  bare.hide();

  // ---- DrawText in calculation mode of a long paragraph
  String paragraph;
  const char16_t* words[] = {u"emploi", u"du", u"temps", u"annuel", u"des", u"établissements", u"de",
                             u"formation", u"professionnelle", u"et", u"universitaires", u"avec", u"salles"};
  for (int i = 0; i < 800; ++i) {
    if (i) paragraph += u' ';
    paragraph += words[i % 13];
  }
  const QString bareParagraph = QString::fromStdU16String(paragraph);
  int height = 0;
  const double ownCalc = BestOf([&] {
    for (int k = 0; k < 20; ++k) {
      forms::TRect r{0, 0, 400, 0};
      height += canvas.DrawText(paragraph, r, forms::DT_WORDBREAK | forms::DT_CALCRECT | forms::DT_NOPREFIX);
    }
  }) / 20;
  int bareHeight = 0;
  const double bareCalc = BestOf([&] {
    const QFontMetrics m(BareFont());
    for (int k = 0; k < 20; ++k) bareHeight += m.boundingRect(QRect(0, 0, 400, 0), Qt::TextWordWrap, bareParagraph).height();
  }) / 20;

  std::printf("labels: 10,000 drawn and measured %.2f ms, bare QPainter %.2f ms, ratio %.2f (goal <= 1.5)\n", ownText,
              bareText, ownText / bareText);
  std::printf("repaint: 1920x1080 window %.2f ms, bare QPainter widget %.2f ms, ratio %.2f (goal <= 1.5)\n",
              ownRepaint, bareRepaint, ownRepaint / bareRepaint);
  std::printf("DrawText CALCRECT: 4,800-character paragraph %.3f ms, bare QFontMetrics %.3f ms, ratio %.2f (goal <= 1.5)\n",
              ownCalc, bareCalc, ownCalc / bareCalc);
  return widths == 0 || bareWidths == 0 || height == 0 || bareHeight == 0 ? 1 : 0;
}
