// TMetafile: a picture made of drawing commands rather than pixels (a page
// of a report, recorded once, then shown in the preview, printed or written
// to PDF). It is the layer's own display list, not the window system's
// picture format: the commands keep the system's geometry and the font's
// height in the reference device's pixels, replay through any canvas scaled
// to the target, and can be inspected ("this page holds the text X there").
//
// A TMetafileCanvas records into a metafile against a reference device (a
// printer's context, or the screen's with 0): its resolution and, for a
// printer, its page answer GetDeviceCaps on the recording canvas's handle.
// Every drawing operation of the canvas is recorded with the state it draws
// with: pen, brush, font, and the context's origin, clip, world transform
// and background mode (so SaveDC, IntersectClipRect or SetWorldTransform on
// the handle count too).
//
// The size: Width and Height in reference pixels, MMWidth and MMHeight in
// hundredths of a millimetre. Drawn at (x, y) (TCanvas::Draw) a metafile
// takes its physical size at the target's resolution (MM x PPI / 2540), so
// a page recorded at a printer's 600 DPI fills that printer's page, and a
// page of the screen's 96 DPI keeps its size in millimetres on paper;
// StretchDraw fits it to a rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Graphic.h"

namespace forms {

// The kinds of commands of a display list.
enum class TMetafileCommandKind : uint8_t {
  MoveTo, LineTo, Polyline, Polygon, Rectangle, RoundRect, Ellipse, Arc, Pie, Chord, FillRect, FrameRect,
  FocusRect, Pixel, TextOut, TextRect, DrawText, Graphic, CopyRect, AlphaBlend
};

// A text of the display list, where it shows on the page (reference pixels,
// the recorded transform applied): one line of a DrawText each.
struct TMetafileText {
  String Text;
  // The top-left corner of the text cell.
  TPoint Position;
  // The box of the text (its cell, measured with its font).
  TRect Bounds;
  TFont Font;
};

class TMetafile : public TGraphic {
  NV_OBJET(TMetafile, TGraphic);

 public:
  TMetafile();
  ~TMetafile() override;

  // Reference pixels.
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Also sets MMWidth and MMHeight at the reference resolution.
  void SetSize(int width, int height) override;
  bool Empty() const override;
  // Hundredths of a millimetre; also sets Width and Height.
  int MMWidth() const { return mmWidth_; }
  int MMHeight() const { return mmHeight_; }
  void SetMMWidth(int hundredths);
  void SetMMHeight(int hundredths);
  // The reference device's resolution (the screen's until recorded against another).
  int PixelsPerInch() const { return ppi_; }
  // Always an enhanced metafile (the only kind the layer makes).
  bool Enhanced() const { return true; }
  // Forgets the commands (the size stays).
  void Clear();

  // ---- Inspection of the display list
  size_t CommandCount() const;
  TMetafileCommandKind CommandKind(size_t index) const;
  // The texts drawn, in recording order, where they show on the page.
  std::vector<TMetafileText> Texts() const;
  // The first text equal to `text` whose cell's top-left corner lies within
  // `tolerance` reference pixels of `at`.
  bool HoldsText(StringView text, TPoint at, int tolerance = 0) const;
  // The bounds of everything drawn, in reference pixels (empty when nothing was).
  TRect DrawnBounds() const;

  // ---- Replay
  // Replays the commands on a canvas, the reference rectangle (0, 0, Width,
  // Height) mapped onto r; the canvas's pen, brush, font and context state
  // come back as they were. A canvas whose context is in HALFTONE stretch
  // mode (SetStretchBltMode) gets the page smoothed: shapes and stretched
  // pictures antialiased, as a preview wants them.
  void Play(TCanvas& canvas, const TRect& r) const;
  // The metafile's size at a resolution (MM x PPI / 2540, rounded).
  TSize SizeAt(int pixelsPerInch) const;
  bool PlayOn(TCanvas& canvas, const TRect& r, bool natural) const override;

  // A metafile has no file format of its own here: its bytes are not read
  // (EInvalidGraphic) and it writes none.
  using TGraphic::LoadFromBytes;
  void LoadFromBytes(const uint8_t* data, size_t size) override;
  std::vector<uint8_t> SaveToBytes() const override;
  // Another metafile's commands and size; a raster picture is recorded as
  // one drawing of it at the screen's resolution.
  void Assign(const TGraphic& source) override;
  std::unique_ptr<TGraphic> Clone() const override;
  // The page rendered at its reference resolution on white.
  std::shared_ptr<const TRasterImage> Raster() const override;

  // The recorded list (Qt side).
  struct Records;
  Records& List() { return *records_; }
  const Records& List() const { return *records_; }

 private:
  friend class TMetafileCanvas;
  void SetReference(int pixelsPerInch);

  std::unique_ptr<Records> records_;
  int width_ = 0, height_ = 0;
  int mmWidth_ = 0, mmHeight_ = 0;
  int ppi_ = 96;
};

class TMetafileCanvas : public TCanvas {
 public:
  // Records into `metafile` (its commands replaced) against the reference
  // context (0: the screen's). A metafile without a size takes the
  // reference printer's page, or else the bounds of what was drawn.
  TMetafileCanvas(TMetafile& metafile, HDC reference) : TMetafileCanvas(metafile, reference, 0) {}
  // The same at a resolution of its own (0: the reference's): a page framed
  // in a printer's pixels while no printer is there keeps its size in
  // millimetres.
  TMetafileCanvas(TMetafile& metafile, HDC reference, int pixelsPerInch);
  ~TMetafileCanvas() override;

  bool IsMetafileCanvas() const override { return true; }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const TPoint> points) override;
  void Polygon(std::span<const TPoint> points) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  using TCanvas::Rectangle;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  using TCanvas::Ellipse;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void FillRect(const TRect& r) override;
  void FrameRect(const TRect& r) override;
  void DrawFocusRect(const TRect& r) override;
  void SetPixel(int x, int y, TColor color) override;
  void TextOut(int x, int y, StringView text) override;
  void TextRect(const TRect& r, int x, int y, StringView text) override;
  using TCanvas::TextRect;
  int DrawText(StringView text, TRect& r, UINT format) override;
  void Draw(int x, int y, TGraphic* graphic) override;
  void Draw(int x, int y, TGraphic* graphic, uint8_t opacity) override;
  void StretchDraw(const TRect& r, TGraphic* graphic) override;
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) override;
  void AlphaBlend(const TRect& dest, TCanvas& source, const TRect& sourceRect, uint8_t constantAlpha,
                  bool sourceAlpha) override;

  struct Recorder;

 private:
  TMetafile& metafile_;
  std::unique_ptr<Recorder> recorder_;
};

}  // namespace forms
