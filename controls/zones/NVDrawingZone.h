// TNVCustomDrawingZone: a windowless control that paints through an
// off-screen buffer and redraws that buffer only when something changed;
// TNVDrawingZone, whose owner draws it (OnCustomDraw); TNVArdelFontImage,
// one glyph of the icon font, optionally framed.
#pragma once

#include <memory>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/controls/Panel.h"

NV_ENUM(TDrawContext, dcSelected, dcDrag, dcPrint, dcRollOver);
using TDrawContexts = TSet<TDrawContext>;

class TNVDrawingZone;
using TNVCustomDrawEvent = TDelegate<void(TNVDrawingZone* ASender, forms::TCanvas& ACnvs, TDrawContexts AContexts)>;
// Sender, the cursor's position, and the hint text it may change.
using TNVHintTextEvent = TDelegate<void(TObject* ASender, int X, int Y, String& AHint)>;

class TNVCustomDrawingZone : public forms::TGraphicControl {
  NV_OBJET(TNVCustomDrawingZone, forms::TGraphicControl);

 public:
  // 65 x 17, the default font, drawing through the buffer.
  explicit TNVCustomDrawingZone(TComponent* AOwner);
  ~TNVCustomDrawingZone() override;

  // ---- Own virtual operations
  virtual void DrawBackground();
  virtual void Draw();
  virtual void MouseEntered();
  virtual void MouseLeft();

  forms::TCanvas& DrawingCanvas();
  int DrawingWidth() const;
  int DrawingHeight() const;
  bool UseBuffer() const { return FUseBuffer; }
  void SetUseBuffer(bool AValeur);
  // Within 0..65535; a buffer smaller in either direction grows by the
  // difference (its content kept), otherwise it takes the size.
  void SetDrawingSize(int AWidth, int AHeight);
  void PaintBufferToCanvas();
  bool BufferValid() const { return FBufferValid; }
  const forms::TBitmap& Buffer() const { return *FBuffer; }

  forms::TCanvas* OverrideCanvas = nullptr;
  bool RollOverTracking = false;
  TDrawContexts DrawContexts;
  TNVHintTextEvent OnHintText;

  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(forms::TMessage& AMessage) override;
  forms::TDragImageList* GetDragImages() override;

 protected:
  void Paint() override;

 private:
  void AgrandirBuffer(int ADx, int ADy);
  std::unique_ptr<forms::TBitmap> FBuffer;
  std::unique_ptr<forms::TDragImageList> FImagesGlisser;
  bool FUseBuffer = true;
  bool FBufferValid = false;
};

class TNVDrawingZone : public TNVCustomDrawingZone {
  NV_OBJET(TNVDrawingZone, TNVCustomDrawingZone);

 public:
  using TNVCustomDrawingZone::TNVCustomDrawingZone;
  void Draw() override;
  TNVCustomDrawEvent OnCustomDraw;
};

class TNVArdelFontImage : public TNVCustomDrawingZone {
  NV_OBJET(TNVArdelFontImage, TNVCustomDrawingZone);

 public:
  // Glyph U+F188, colour not set.
  explicit TNVArdelFontImage(TComponent* AOwner);
  void Draw() override;
  void SetGlyph(const TypeInfoChar& AGlyph);
  void SetCodeChar(TypeCodeChar ACode, forms::TColor ACouleur);
  const TypeInfoChar& Glyph() const { return FGlyph; }
  bool Encadre() const { return FEncadre; }
  void SetEncadre(bool AValeur);
  uint16_t GlyphSize() const { return FGlyphSize; }
  void SetGlyphSize(uint16_t AValeur);
  forms::TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(forms::TVerticalAlignment AValeur);
  // The glyph's square drawn last.
  forms::TRect RectangleGlyphe() const { return FRectGlyphe; }
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  TypeInfoChar FGlyph;
  bool FEncadre = false;
  uint16_t FGlyphSize = 0;
  forms::TVerticalAlignment FVerticalAlignment = forms::taVerticalCenter;
  forms::TRect FRectGlyphe{};
};
