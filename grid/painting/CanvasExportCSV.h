// The canvas the grid paints a cell into to learn what the cell shows
// without asking its column twice: it draws nothing (it never gets a device)
// and records what the painters ask it to draw. Depending on its mode it
// keeps the cell's texts (the tab-separated copy), measures the extent of
// the drawing (automatic column widths), or builds the cell information
// from the drawing (a cell read back as typed information).
//
// One canvas serves one recording: PrepareNextCellExportCSV before each
// cell, the cell painted, then GetTexte, Graphic or GetWidth read.
#pragma once

#include <functional>

#include "grid/core/CanevasEnregistrement.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Font.h"

// What a recording keeps:
// - meCSV: the texts, joined by single spaces; the last picture;
// - meCalcSize: the extent of texts and pictures, no text;
// - meCalcInfoCell: texts (HTML once HTML was drawn), extent, and pictures
//   as elements of InfoCell;
// - meInfosCell: only the last picture.
NV_ENUM(TModeExport, meCSV, meCalcSize, meCalcInfoCell, meInfosCell);

class TCanvasExportCSV : public forms::TCanvas, public ICanevasEnregistrement {
 public:
  // `ACanvas`, the model, measures the texts (with this canvas's font as it
  // was at creation) and must outlive the recording canvas.
  TCanvasExportCSV(forms::TCanvas& ACanvas, int ACellPadding, int APicPadding, TModeExport AMode);
  ~TCanvasExportCSV() override;

  // Empties the cell: texts, picture, extent, leftmost x, and the font back
  // to the one of creation. The HTML state and InfoCell stay.
  void ViderInfos();
  void PrepareNextCellExportCSV(const forms::TRect& ARect);
  // Records a text drawn at (X, Y); the measured size, zero when not measured.
  forms::TSize AjouterTexte(int X, int Y, StringView ATexte);
  // Records HTML drawn by the HTML painter (meCalcInfoCell only).
  void AjouterHtml(StringView AHtml);
  // Adds a drawn rectangle to the extent (drawings side by side on a line).
  void UpdateRect(const forms::TRect& ARect);
  // The width the cell's content needs from the cell's left edge.
  int GetWidth();
  String GetTexte() const;

  forms::TGraphic* Graphic() const { return FGraphic; }
  const TypeInfosCell& InfoCell() const { return FInfoCell; }
  TModeExport ModeExport() const { return FModeExport; }
  int CellPadding() const { return FCellPadding; }
  int PicPadding() const { return FPicPadding; }

  // What the grid reads a cell's text through.
  forms::TCanvas& Canevas() override { return *this; }
  void PreparerCellule(const forms::TRect& ARect) override { PrepareNextCellExportCSV(ARect); }
  String TexteEnregistre() override { return GetTexte(); }
  // ==== Copy and measuring
  bool ImageEnregistree() override { return FGraphic != nullptr; }
  int LargeurEnregistree() override { return GetWidth(); }
  // ==== End of copy and measuring

  forms::TSize TextExtent(StringView AText) override;
  void TextOut(int X, int Y, StringView Text) override;
  void TextRect(const forms::TRect& Rect, int X, int Y, StringView Text) override;
  void TextRect(forms::TRect& Rect, String& Text, forms::TTextFormat TextFormat) override;
  using forms::TCanvas::TextRect;
  void Draw(int X, int Y, forms::TGraphic* Graphic) override;
  void Draw(int X, int Y, forms::TGraphic* Graphic, uint8_t Opacity) override;
  void StretchDraw(const forms::TRect& ARect, forms::TGraphic* AGraphic) override;

 protected:
  // No device is ever made: whatever else is drawn draws nothing.
  void CreateHandle() override {}

  TModeExport FModeExport;
  TypeInfosCell FInfoCell;

 private:
  void EnregistrerImage(const forms::TRect& ARect, forms::TGraphic* AGraphic, bool AEtendueAvant);

  String FTextes;
  forms::TGraphic* FGraphic = nullptr;
  forms::TFont FFont;
  forms::TRect FRect;
  int FMinOffset = 0;
  forms::TRect FCellRect;
  std::function<forms::TSize(StringView)> FTextExtentProc;
  bool FEncodeHtml = false;
  int FCellPadding;
  int FPicPadding;
};

// The grid's maker of recording canvases (registered at start-up).
std::unique_ptr<ICanevasEnregistrement> CreerCanvasExportCSV(forms::TCanvas& AModele, int ACellPadding,
                                                             int APicPadding, TModeEnregistrement AMode);
