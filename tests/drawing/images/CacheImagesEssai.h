// The program's image cache published for a test's time and withdrawn after:
// the extension dictionary refuses a second cache, and a cache kept for the
// rest of the process would give the tests after this one its pictures (read
// from this test's resources) and refuse theirs.
#pragma once

#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace essai_images {

struct CacheImagesPublie {
  RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  CacheImagesPublie() = default;
  ~CacheImagesPublie() { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID); }
  CacheImagesPublie(const CacheImagesPublie&) = delete;
  CacheImagesPublie& operator=(const CacheImagesPublie&) = delete;
};

}  // namespace essai_images
