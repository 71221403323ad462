// A print block: a window on a page canvas where lines of one cell height
// go one after the other from a moving reference line, with room kept free
// at the bottom; the distribution of copies of a page on one sheet for
// cutting; the rectangles reserved for page numbers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/forms/Printers.h"
#include "printing/engine/OptionsImpression.h"

// The column model a block may refer to (none is defined: blocks span their width).
class TColonnesImprimable {
 public:
  virtual ~TColonnesImprimable() = default;
  virtual int NbColonnes() = 0;
  virtual int OffsetColonne(int ANumCol) = 0;
  virtual int LargeurColonne(int ANumCol) = 0;
  virtual void SetLargeurVisible(int32_t AValeur) { FLargeurVisible = AValeur; }
  int32_t LargeurVisible() const { return FLargeurVisible; }

 protected:
  int32_t FLargeurVisible = 0;
};

class TBlocImpression {
 public:
  forms::TCanvas* Canvas = nullptr;
  forms::TRect Rect;

  void Reset(forms::TCanvas* ACanvas, const forms::TRect& ARect);
  void InitPositions();
  // -1: one cell as high as the free height.
  void SetHauteurCellule(int32_t AValue);
  int32_t HauteurCellule() const { return FHauteurCellule; }
  void AvancerLigneRef(int32_t ADeltaLignes, bool ANumeroSuit);
  forms::TRect GetCellulesParNombre(int32_t ANumLigne, int32_t ANumCol, int32_t ANbLignes, int32_t ANbCols) const;
  forms::TRect GetLignes(int32_t ANumLigne, int32_t ANbLignes) const { return GetCellulesParNombre(ANumLigne, 0, ANbLignes, -1); }
  int32_t PremierPixelYLibre() const { return Rect.Top + PosLigneRef; }
  // Whole free lines; 0 for a block without cell height (reset on an empty rectangle).
  int32_t NbLignesLibres() const;
  forms::TSize Taille() const { return FTaille; }
  TColonnesImprimable* Colonnes() const { return FColonnes; }
  void SetColonnes(TColonnesImprimable* AColonnes) { FColonnes = AColonnes; }

  int32_t Reserve = 0;
  int32_t NumLigneRef = 0;
  int32_t PosLigneRef = 0;

 private:
  forms::TSize FTaille;
  int32_t FHauteurCellule = 0;
  TColonnesImprimable* FColonnes = nullptr;
};

class TRepartiteurBloc {
 public:
  using TypeBytes = TSet<uint8_t, 0, 255>;
  virtual ~TRepartiteurBloc() = default;
  // (columns, rows) for ANbBlocTotal copies; exchanged in landscape.
  virtual std::pair<int, int> RepartirBlocs(int ANbBlocTotal, forms::TPrinterOrientation AOrientation) const;
  virtual TypeBytes NbExactsPourRepartirBlocs() const;
};

NV_RESOURCESTRING(SStrPage, u"Page");

class TReservationRectsNumeroPage {
 public:
  TPoliceImpression Police{u"Arial", 8, 3};
  forms::TFontStyles Style;
  bool AvecPageTotale = true;
  bool LibellePage = true;
  bool AvecPageDeDocumentUnique = false;

  forms::TTextAlign Alignment() const { return forms::taRightJustify; }
  void Vider() { FCouples.clear(); }
  static forms::TRect RectParDefaut() { return forms::TRect{}; }
  static String StrPage();
  forms::TRect GetRectPageNumero(int32_t ANumeroPage) const;
  forms::TRect DernierRect() const { return FCouples.empty() ? RectParDefaut() : FCouples.back().second; }
  void SetDernierRect(const forms::TRect& ARect) {
    if (!FCouples.empty()) FCouples.back().second = ARect;
  }
  // A page with an empty rectangle, to be filled through SetDernierRect.
  void Ajouter(int32_t ANumeroPage) { FCouples.emplace_back(ANumeroPage, RectParDefaut()); }
  int32_t Count() const { return static_cast<int32_t>(FCouples.size()); }
  // Whether a number is to be drawn on that page (once the documents are known).
  bool Contient(int32_t ANumeroPage) const {
    for (const auto& c : FCouples)
      if (c.first == ANumeroPage) return true;
    return false;
  }

 private:
  std::vector<std::pair<int32_t, forms::TRect>> FCouples;
};
