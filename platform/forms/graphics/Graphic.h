// TGraphic: a picture a canvas can draw (Draw, StretchDraw), read from and
// written to bytes in its own file format. The raster kinds (bitmap, PNG,
// JPEG, icon) keep their pixels in a raster image of the layer's Qt side.
//
// Bytes from outside (files, resources, the clipboard) that are not a valid
// picture of the kind raise EInvalidGraphic, truncated or malformed alike;
// nothing is kept of a failed read. Pictures larger than MaxGraphicSide
// pixels a side raise EOutOfResources.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/forms/core/Types.h"
#include "platform/loop/Component.h"

namespace forms {

class TCanvas;

NV_EXCEPTION_CLASS(EInvalidGraphic, Exception);
NV_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);
NV_EXCEPTION_CLASS(EOutOfResources, EOutOfMemory);

NV_RESOURCESTRING(SInvalidImage, u"Format d'image non valide");
NV_RESOURCESTRING(SInvalidImageDetail, u"Format d'image non valide (%s)");
NV_RESOURCESTRING(SUnknownExtension, u"Extension de fichier image inconnue (.%s)");
NV_RESOURCESTRING(SScanLine, u"Indice de ligne de balayage hors limites");
NV_RESOURCESTRING(SOutOfResources, u"Ressources système insuffisantes");
NV_RESOURCESTRING(SImageTooLarge, u"Image trop grande (%d x %d) : au plus %d pixels de côté");
NV_RESOURCESTRING(SCannotReadImageFile, u"Impossible de lire le fichier image « %s »");
NV_RESOURCESTRING(SInvalidImageListIndex, u"Indice de liste d'images hors limites (%d)");
NV_RESOURCESTRING(SInvalidImageSize, u"Taille d'image non valide");

// The largest side of a picture the layer makes.
inline constexpr int MaxGraphicSide = 16384;
// Raises EOutOfResources for a size the layer does not make, EInvalidGraphic for a negative one.
void CheckGraphicSize(int width, int height);

// The layer's pixels (a QImage on the Qt side).
struct TRasterImage;

class TGraphic : public TObject {
  NV_OBJET(TGraphic, TObject);

 public:
  TGraphic() = default;
  ~TGraphic() override;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetSize(int width, int height) = 0;
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  // Drawn through a mask (a transparent colour or the picture's alpha).
  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool v);
  bool Modified() const { return modified_; }
  void SetModified(bool v);

  // Replaces the picture with the one the bytes hold (EInvalidGraphic when
  // they do not hold one of this kind).
  virtual void LoadFromBytes(const uint8_t* data, size_t size) = 0;
  void LoadFromBytes(const std::vector<uint8_t>& bytes) { LoadFromBytes(bytes.data(), bytes.size()); }
  // The picture in its file format.
  virtual std::vector<uint8_t> SaveToBytes() const = 0;
  // Reads a file (EFOpenError when it cannot be read). Writing goes through
  // the program's safe file writer with SaveToBytes.
  void LoadFromFile(const String& path);
  // Takes another picture's content (any kind: converted).
  virtual void Assign(const TGraphic& source);
  // A new picture of the same kind and content.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

  // The pixels the canvas draws (straight alpha where the picture has any),
  // or none for an empty picture.
  virtual std::shared_ptr<const TRasterImage> Raster() const = 0;
  // How the canvas uses the raster's alpha: 0 ignore it (opaque), 1 straight
  // alpha, 2 premultiplied alpha.
  virtual int AlphaUse() const { return Transparent() ? 1 : 0; }
  // The colour drawn as transparent (clNone: none), when Transparent.
  virtual TColor TransparentMaskColor() const { return clNone; }
  // A picture made of drawing commands rather than pixels (a metafile)
  // replays them on the canvas and answers true: in its natural size for
  // that canvas at r's top-left corner when `natural`, else stretched to r.
  virtual bool PlayOn(TCanvas& /*canvas*/, const TRect& /*r*/, bool /*natural*/) const { return false; }

  TNotifyEvent OnChange;

 protected:
  void Changed();

 private:
  bool transparent_ = false;
  bool modified_ = false;
};

// Reads a whole file (EFOpenError with the system's text when it cannot).
std::vector<uint8_t> ReadGraphicFile(const String& path);

}  // namespace forms
