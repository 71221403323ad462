// The pictures of the user interface: PNG images stored as resources of the
// program (RCDATA, looked up by name in the resource module, which a
// translation can replace). TNVPngImage remembers the resource it came from
// and scales itself to the screen's density; an optional treatment draws
// over it; TGestionPngImage cuts the state images of buttons out of
// horizontal strips; loaders of PNG, JPEG and bitmap resources; the image
// cache's interfaces (the service, the replacement texts) and its accessors.
#pragma once

#include <array>
#include <memory>

#include "drawing/painting/NVDraw6Etats.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/core/Interface.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/JpegImage.h"
#include "platform/forms/graphics/PngImage.h"

NV_RESOURCESTRING(SRessourceImageIntrouvable, u"Ressource image introuvable : %s");

struct ITraitementImage : IInterface {
  NV_IID("{DDCC204B-EAEB-4B31-B1EA-AE3A24EA86B2}", IInterface);
  // Draws the treatment on the image's canvas inside the rectangle.
  virtual void Executer(const forms::TRect& rect, forms::TCanvas& canvas) = 0;
  // The resource that copies of the image are loaded from instead of its own.
  virtual String GetNomRessource() = 0;
};

class TNVPngImage : public forms::TPngImage {
  NV_OBJET(TNVPngImage, forms::TPngImage);

 public:
  TNVPngImage() = default;
  ~TNVPngImage() override;

  RefPtr<ITraitementImage> FTraitement;
  String FNomRessource;
  bool FUpscaled = false;
  int FUpscaleCnt = 0;

  // The PNG colour type of the file last read (-1 for a picture not read from a PNG).
  int TypeCouleurPng() const { return typeCouleur_; }

  using forms::TPngImage::LoadFromBytes;
  // Checks the header (PNG only, a bounded size) before decoding.
  void LoadFromBytes(const uint8_t* data, size_t size) override;
  // EInvalidGraphic when the resource module has no such resource.
  void LoadFromResourceNameNoDPI(StringView name);
  // The module given is not used: the resource module is.
  void LoadFromResourceName(HMODULE module, StringView name);
  // Resampled (bicubic) to the screen's density above 96 PPI.
  void UpscaleToScreenPPI();
  void ExecuterTraitement();
  void ExecuterTraitementNoDPI();
  std::unique_ptr<TNVPngImage> CloneNoDPI() const;
  std::unique_ptr<TNVPngImage> CloneDPI() const;
  // From another TNVPngImage the resource, treatment and scaling are taken;
  // from any other picture they are reset.
  void Assign(const forms::TGraphic& source) override;
  void Draw(forms::TCanvas& canvas, const forms::TRect& rect);
  void InitTransparentBitmap(forms::TBitmap& bitmap, forms::TColor transparent);

 private:
  int typeCouleur_ = -1;
};

// The pixels resampled to a new size with a bicubic filter (straight alpha
// kept; colours weighted by their alpha).
void ResampleBicubic(forms::TPngImage& image, int width, int height);

using TGraphicsEtats = std::array<std::unique_ptr<TNVPngImage>, 6>;

class TGestionPngImage {
 public:
  TGestionPngImage() = delete;
  // Frame `frame` (from 0) of a strip of `frames` frames side by side. Grey,
  // palette and grey-with-alpha strips are left alone.
  static void CopierGraphicEtatDepuisGraphicComplet(TNVPngImage& state, const TNVPngImage& strip, int frame,
                                                    int frames);
  // The state's image cut from the strip once per density.
  static void AddOrUpdateState(TGraphicsEtats& states, const TNVPngImage* strip, EnumFBITypeImage state, int frames);
  // Six h x h squares of distinct colours, crossed: a strip that could not be loaded.
  static void GenericPngLoadFromRessError(TNVPngImage* image, int height);
};

// The resource module of the program's pictures.
HMODULE ModuleRessourcesImages();
// A 20 x 20 square of pure red when the resource cannot be loaded; never raises.
std::unique_ptr<TNVPngImage> LoadPngFromResource(StringView name);
// The resource of type "JPEG" (or RCDATA) of that name.
void LoadJpegResourceStream(forms::TJPEGImage& image, StringView name);
std::unique_ptr<forms::TJPEGImage> LoadJpegFromResource(StringView name);
std::unique_ptr<forms::TBitmap> LoadBitmapFromResource(StringView name);

// The named image cache (drawing/images/ImplGestionCacheImages.h).
struct IGestionCacheImages : IInterface {
  NV_IID("{61D38BE1-8361-4210-A72C-F5B20F6DD396}", IInterface);
  // Loaded on first use; kept by the cache: callers do not free it.
  virtual forms::TGraphic* GetImage(StringView name) = 0;
  // The HTML img tag that shows the image; the margins are left, top, right
  // and bottom; no title or id part when they are empty.
  virtual String GetHtmlImg(StringView name, const forms::TRect& margins, StringView title, StringView id) = 0;
  // The treatment applied when the image of that cache key is loaded; a key
  // keeps its first treatment.
  virtual void AjouterTraitement(StringView key, const RefPtr<ITraitementImage>& traitement) = 0;
  virtual String GetCleCache(StringView name) = 0;
  // Frees the images listed to reload (ListeImagesARecharger).
  virtual void Purger() = 0;
};

// The texts that stand for some cached images where a list is exported as text.
struct IFournisseurTexteRemplacementImage : IInterface {
  NV_IID("{B268A32E-2232-4E78-A41A-84C91F311B9D}", IInterface);
  // Empty for an image without one.
  virtual String GetTexteRemplacement(const forms::TGraphic* graphic) = 0;
  virtual void SetTexteRemplacement(StringView texte, StringView name) = 0;
};

// The cache service of the extension dictionary (raises when it is not registered).
RefPtr<IGestionCacheImages> GestionCacheImages();
forms::TGraphic* GetCachedImage(StringView name);
String ImageHtmlTag(StringView name, const forms::TRect& margins, StringView title, StringView id);
