// The named image cache: each PNG resource loaded once and kept for the life
// of the application (an optional treatment, a recolouring, run on it when
// it is loaded), the HTML img tag that shows it in the HTML renderer, and
// the texts that stand for some images where a list is exported as text.
// The graphical application creates it at start-up and publishes it under
// IGestionCacheImages (RecenserGestionCacheImages); drawing code reaches it
// through GetCachedImage. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/ObjetInterfacable.h"

// The cache keys of the images to load again at the next purge (absent
// until created; nothing in the program fills it today).
std::vector<String>* ListeImagesARecharger();
std::vector<String>& CreerListeImagesARecharger();
void LibererListeImagesARecharger();

// The text escaped for an HTML attribute value, its control characters removed.
String HtmlAttributeValue(StringView texte);
// An img tag whose source is the picture saved as PNG, in base64 (a PNG
// scaled for the screen is saved from its resource at its own size); empty
// for no picture or an empty one. Margins, title and id as GetHtmlImg's.
String GraphicToHtmlImg(const forms::TGraphic* graphic, const forms::TRect& margins, StringView title, StringView id);

class TGestionCacheImages
    : public TAvecInterfaces<TObjetInterfacable, IGestionCacheImages, IFournisseurTexteRemplacementImage> {
  NV_CLASSE(TGestionCacheImages, TObjetInterfacable);

 public:
  // `modeLangue` 1: one image per interface language; `embarque`: the img
  // tags carry the image data instead of naming the resource.
  TGestionCacheImages(int modeLangue, bool embarque);
  ~TGestionCacheImages() override;

  forms::TGraphic* GetImage(StringView name) override;
  String GetHtmlImg(StringView name, const forms::TRect& margins, StringView title, StringView id) override;
  void AjouterTraitement(StringView key, const RefPtr<ITraitementImage>& traitement) override;
  // "TNVPngImage-#" and the name.
  String GetCleCache(StringView name) override;
  void Purger() override;

  String GetTexteRemplacement(const forms::TGraphic* graphic) override;
  void SetTexteRemplacement(StringView texte, StringView name) override;

  // The number of images held (for the tests and the developer aids).
  int NombreImages() const { return static_cast<int>(FImages.size()); }

 private:
  // The cache key, followed in language mode by "-L" and the language's identifier.
  String CleLangue(StringView cle) const;

  int FModeLangue;
  bool FEmbarque;
  std::map<String, String, std::less<>> FTextesRemplacement;  // by cache key
  std::map<const forms::TGraphic*, String> FClesGraphiques;   // cache key of an image with a text
  std::map<String, std::unique_ptr<TNVPngImage>, std::less<>> FImages;
  std::map<String, RefPtr<ITraitementImage>, std::less<>> FTraitements;
};

// Creates the cache and publishes it in the process-wide extension dictionary.
RefPtr<IGestionCacheImages> RecenserGestionCacheImages(int modeLangue = 0, bool embarque = false);
