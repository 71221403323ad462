// The canvas over QPainter, with the system's geometry: aliased drawing,
// filled rectangles excluding their right and bottom edges, lines excluding
// their end point, text placed by the top of its cell.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <cstdlib>
#include <filesystem>

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/qt/QtAccess.h"

namespace forms {

namespace qt {

void LoadFonts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const char* folder = "/usr/share/fonts/truetype/liberation2/";
  for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                           "LiberationSans-BoldItalic.ttf", "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf",
                           "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}) {
    const std::string path = std::string(folder) + file;
    if (std::filesystem::exists(path)) QFontDatabase::addApplicationFont(QString::fromStdString(path));
  }
}

namespace {
QString FamilyFor(const String& name) {
  const String upper = UpperCase(name);
  if (upper == u"TIMES NEW ROMAN") return QStringLiteral("Liberation Serif");
  if (upper == u"COURIER NEW" || upper == u"COURIER") return QStringLiteral("Liberation Mono");
  if (upper == u"ARIAL" || upper == u"SEGOE UI" || upper == u"TAHOMA" || upper == u"MS SANS SERIF" ||
      upper == u"SMALL FONTS" || upper == u"SEGOE UI EMOJI" || upper == u"MS SHELL DLG" || upper == u"MS SHELL DLG 2" ||
      upper == u"VERDANA")
    return QStringLiteral("Liberation Sans");
  return QString::fromStdU16String(name);
}
}  // namespace

QFont MapFont(const TFont& font) {
  LoadFonts();
  QFont f(FamilyFor(font.Name()));
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleStrategy(QFont::NoSubpixelAntialias);
  f.setBold(font.Style().Contains(fsBold));
  f.setItalic(font.Style().Contains(fsItalic));
  f.setUnderline(font.Style().Contains(fsUnderline));
  f.setStrikeOut(font.Style().Contains(fsStrikeOut));
  const int h = font.Height();
  if (h < 0) {
    f.setPixelSize(-h);
  } else if (h > 0) {
    // A cell height: the em size whose ascent + descent makes it.
    QFont probe = f;
    probe.setPixelSize(100);
    const QFontMetrics m(probe);
    const int cell = m.ascent() + m.descent();
    f.setPixelSize(std::max(1, cell > 0 ? h * 100 / cell : h));
  } else {
    f.setPixelSize(11);
  }
  return f;
}

}  // namespace qt

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

namespace {
QPainter* PainterOf(TCanvas::Device* d) { return d ? d->painter : nullptr; }
}  // namespace

void TCanvas::FillRect(const TRect& r) {
  QPainter* p = PainterOf(device_);
  if (!p || brush_.Style == bsClear || r.IsEmpty()) return;
  p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), qt::MapColor(brush_.Color));
}

void TCanvas::FrameRect(const TRect& r) {
  QPainter* p = PainterOf(device_);
  if (!p || r.IsEmpty()) return;
  const QColor c = qt::MapColor(brush_.Color);
  p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
  p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
  p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::Rectangle(const TRect& r) {
  QPainter* p = PainterOf(device_);
  if (!p || r.IsEmpty()) return;
  const int w = std::max(1, pen_.Width);
  if (brush_.Style != bsClear)
    p->fillRect(QRect(r.Left + w, r.Top + w, r.Width() - 2 * w, r.Height() - 2 * w), qt::MapColor(brush_.Color));
  const QColor c = qt::MapColor(pen_.Color);
  p->fillRect(QRect(r.Left, r.Top, r.Width(), w), c);
  p->fillRect(QRect(r.Left, r.Bottom - w, r.Width(), w), c);
  p->fillRect(QRect(r.Left, r.Top, w, r.Height()), c);
  p->fillRect(QRect(r.Right - w, r.Top, w, r.Height()), c);
}

void TCanvas::LineTo(int x, int y) {
  QPainter* p = PainterOf(device_);
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (!p || (from.X == x && from.Y == y)) return;
  // The end point is not drawn: stop one pixel short along the major axis.
  const int dx = x - from.X, dy = y - from.Y;
  int ex = x, ey = y;
  if (std::abs(dx) >= std::abs(dy))
    ex -= dx > 0 ? 1 : -1;
  else
    ey -= dy > 0 ? 1 : -1;
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setPen(QPen(qt::MapColor(pen_.Color), pen_.Width <= 1 ? 0 : pen_.Width));
  p->drawLine(from.X, from.Y, ex, ey);
}

TSize TCanvas::TextExtent(StringView text) {
  const QFontMetrics m(qt::MapFont(font_));
  return {m.horizontalAdvance(QString::fromStdU16String(std::u16string(text))), m.ascent() + m.descent()};
}

void TCanvas::TextOut(int x, int y, StringView text) {
  QPainter* p = PainterOf(device_);
  if (!p) return;
  const QFont f = qt::MapFont(font_);
  const QFontMetrics m(f);
  const QString s = QString::fromStdU16String(std::u16string(text));
  if (brush_.Style != bsClear)
    p->fillRect(QRect(x, y, m.horizontalAdvance(s), m.ascent() + m.descent()), qt::MapColor(brush_.Color));
  p->setFont(f);
  p->setPen(qt::MapColor(font_.Color()));
  p->drawText(x, y + m.ascent(), s);
}

void TCanvas::TextRect(const TRect& r, StringView text, TTextAlign align) {
  QPainter* p = PainterOf(device_);
  if (!p || r.IsEmpty()) return;
  const QFont f = qt::MapFont(font_);
  const QFontMetrics m(f);
  const QString s = QString::fromStdU16String(std::u16string(text));
  const int w = m.horizontalAdvance(s), h = m.ascent() + m.descent();
  int x = r.Left;
  if (align == taCenter) x = r.Left + (r.Width() - w) / 2;
  if (align == taRightJustify) x = r.Right - w;
  const int y = r.Top + (r.Height() - h) / 2;
  p->save();
  p->setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
  if (brush_.Style != bsClear) p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), qt::MapColor(brush_.Color));
  p->setFont(f);
  p->setPen(qt::MapColor(font_.Color()));
  p->drawText(x, y + m.ascent(), s);
  p->restore();
}

void TCanvas::PushOrigin(const TRect& r) {
  QPainter* p = PainterOf(device_);
  if (!p) return;
  p->save();
  ++device_->saved;
  p->translate(r.Left, r.Top);
  p->setClipRect(QRect(0, 0, r.Width(), r.Height()), Qt::IntersectClip);
}

void TCanvas::PopOrigin() {
  QPainter* p = PainterOf(device_);
  if (!p || device_->saved == 0) return;
  --device_->saved;
  p->restore();
}

}  // namespace forms
