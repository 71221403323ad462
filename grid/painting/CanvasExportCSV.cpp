/*
 * Records what a cell's painters draw instead of drawing it: the text calls end in AjouterTexte
 * and the pictures in EnregistrerImage, and the mode decides whether words, extent or typed
 * elements are kept. Both feed UpdateRect, which grows one rectangle that GetWidth reads against
 * the cell's left edge. PrepareNextCellExportCSV must run before a cell is painted, since it
 * clears the recording and sets that edge. The switch to HTML made by AjouterHtml outlasts that
 * clearing.
 */
#include "grid/painting/CanvasExportCSV.h"

#include <algorithm>

#include "drawing/html/NVHTMLUtils.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/graphics/Graphic.h"

using forms::TRect;
using forms::TSize;

TCanvasExportCSV::TCanvasExportCSV(forms::TCanvas& ACanvas, int ACellPadding, int APicPadding, TModeExport AMode)
    : FModeExport(AMode), FFont(ACanvas.Font()), FCellPadding(ACellPadding), FPicPadding(APicPadding) {
  // The model measures with the font of creation, whatever the painters
  // did to its font meanwhile.
  forms::TCanvas* modele = &ACanvas;
  FTextExtentProc = [this, modele](StringView texte) {
    forms::TFont& police = modele->Font();
    if (police.Size() != FFont.Size()) police.SetSize(FFont.Size());
    if (police.Name() != FFont.Name()) police.SetName(FFont.Name());
    if (police.Style() != FFont.Style()) police.SetStyle(FFont.Style());
    return modele->TextExtent(texte);
  };
  ViderInfos();
}

TCanvasExportCSV::~TCanvasExportCSV() = default;

std::unique_ptr<ICanevasEnregistrement> CreerCanvasExportCSV(forms::TCanvas& AModele, int ACellPadding,
                                                             int APicPadding, TModeEnregistrement AMode) {
  // The two mode enums are converted by number, so they must list their modes in the same order;
  // the check compares the last one.
  static_assert(static_cast<int>(TModeEnregistrement::meInfosCell) == static_cast<int>(meInfosCell));
  return std::make_unique<TCanvasExportCSV>(AModele, ACellPadding, APicPadding,
                                            static_cast<TModeExport>(static_cast<int>(AMode)));
}

void TCanvasExportCSV::ViderInfos() {
  FTextes.clear();
  FGraphic = nullptr;
  FRect = TRect{};
  FMinOffset = 0;
  Font().Assign(FFont);
}

void TCanvasExportCSV::PrepareNextCellExportCSV(const TRect& ARect) {
  ViderInfos();
  FCellRect = ARect;
}

TSize TCanvasExportCSV::AjouterTexte(int X, int Y, StringView ATexte) {
  const String t = Trim(ATexte);
  // A text of blanks only is dropped here, so it adds neither a separating space nor any width.
  if (t.empty()) return TSize{};
  switch (FModeExport) {
    case meCSV:
      if (FTextes.empty())
        FTextes = t;
      else
        FTextes = Trim(FTextes) + u" " + t;
      return TSize{};
    case meCalcSize: {
      const TSize taille = TextExtent(t);
      if (taille.cx > 0) UpdateRect(TRect::Bounds(X, Y, taille.cx, taille.cy));
      return taille;
    }
    case meCalcInfoCell: {
      TSize taille{};
      String ajout;
      if (FEncodeHtml) {
        // Once HTML was drawn, a text is escaped but not measured: the zero size leaves the extent
        // alone, and AjouterTexteExport then reports its whole rectangle as used.
        ajout = TextToHtml(t);
      } else {
        ajout = t;
        taille = TextExtent(t);
        if (taille.cx > 0) UpdateRect(TRect::Bounds(X, Y, taille.cx, taille.cy));
      }
      if (!FTextes.empty()) FTextes += u" ";
      FTextes += ajout;
      return taille;
    }
    case meInfosCell:
      break;
  }
  return TSize{};
}

void TCanvasExportCSV::AjouterHtml(StringView AHtml) {
  if (FModeExport != meCalcInfoCell) return;
  // Replaces the whole cell information, picture elements recorded earlier included.
  FInfoCell = TypeInfosCell::CreateHtmlStd(AHtml);
  if (!FEncodeHtml) {
    // What was recorded before is plain text: escaped once.
    FTextes = TextToHtml(FTextes);
    FEncodeHtml = true;
  }
  FTextes += u" ";
  FTextes += AHtml;
}

void TCanvasExportCSV::UpdateRect(const TRect& ARect) {
  if (FRect.IsEmpty()) {
    FRect = ARect;
    FMinOffset = ARect.Left;
  } else {
    // With 0 to 30 recorded, a drawing from 10 to 50 and a digit height of 12, the right edge
    // becomes 30 + 40 + 12 = 82.
    const TRect commun = FRect.Intersect(ARect);
    if (!commun.IsEmpty()) {
      // Drawn over what was drawn: taken as following it on the line.
      FRect.Right += ARect.Width() + TextHeight(u"0");
      FRect.Bottom += ARect.Height() - commun.Height();
    } else {
      // Left stays put and only the width grows. With 20 to 50 recorded and a drawing from 0 to
      // 10, Right becomes 70 and FMinOffset 0, so GetWidth gives 50 for a cell starting at 0.
      const TRect tout = FRect.Union(ARect);
      FRect.Right = FRect.Left + tout.Width();
      FRect.Bottom = FRect.Top + tout.Height();
    }
  }
  FMinOffset = std::min(FMinOffset, ARect.Left);
}

int TCanvasExportCSV::GetWidth() { return FRect.Width() + FMinOffset - FCellRect.Left; }

String TCanvasExportCSV::GetTexte() const {
  if (FModeExport == meCalcInfoCell && FEncodeHtml) return AjouterMarqueurHtml(FTextes, FRect.Width());
  return FTextes;
}

TSize TCanvasExportCSV::TextExtent(StringView AText) { return FTextExtentProc(AText); }

void TCanvasExportCSV::TextOut(int X, int Y, StringView Text) { AjouterTexte(X, Y, Text); }

void TCanvasExportCSV::TextRect(const TRect& Rect, int, int, StringView Text) {
  AjouterTexte(Rect.Left, Rect.Top, Text);
}

void TCanvasExportCSV::TextRect(TRect& Rect, String& Text, forms::TTextFormat) {
  AjouterTexte(Rect.Left, Rect.Top, Text);
}

void TCanvasExportCSV::Draw(int X, int Y, forms::TGraphic* Graphic) {
  const int largeur = Graphic ? Graphic->Width() + FPicPadding : 0;
  const int hauteur = Graphic ? Graphic->Height() : 0;
  EnregistrerImage(TRect::Bounds(X, Y, largeur, hauteur), Graphic, true);
}

void TCanvasExportCSV::Draw(int X, int Y, forms::TGraphic* Graphic, uint8_t) { Draw(X, Y, Graphic); }

void TCanvasExportCSV::StretchDraw(const TRect& ARect, forms::TGraphic* AGraphic) {
  EnregistrerImage(ARect, AGraphic, false);
}

void TCanvasExportCSV::EnregistrerImage(const TRect& ARect, forms::TGraphic* AGraphic, bool AEtendueAvant) {
  // Noted in all modes, and a null picture clears it, because ImageEnregistree and Graphic read
  // only this pointer.
  FGraphic = AGraphic;
  if (!AGraphic || (FModeExport != meCalcSize && FModeExport != meCalcInfoCell)) return;
  if (AEtendueAvant) UpdateRect(ARect);
  // Only PNG pictures become elements, by resource name; other kinds count in the extent alone.
  if (auto* png = dynamic_cast<TNVPngImage*>(AGraphic)) {
    // Before any text the picture leads the cell, after one it follows it.
    FInfoCell.AddElementsToCell({TElementInfo::CreatePng(png->FNomRessource, u"", forms::taVerticalCenter)},
                                FTextes.empty() ? forms::taLeftJustify : forms::taRightJustify);
  }
  if (!AEtendueAvant) UpdateRect(ARect);
}
