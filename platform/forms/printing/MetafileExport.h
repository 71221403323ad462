// Pages (metafiles) as pictures: rendered on white at a chosen resolution,
// then written as PNG or as JPEG at quality 100. Files are written aside,
// then renamed: whole or absent.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Strings.h"

namespace forms {

class TBitmap;
class TMetafile;

NV_RESOURCESTRING(SExportImageWriteError, u"Impossible d'écrire l'image « %s » : %s");

// The page at its physical size at `pixelsPerInch` (EOutOfResources when
// larger than the layer makes).
std::unique_ptr<TBitmap> RenderMetafile(const TMetafile& page, int pixelsPerInch);
std::vector<uint8_t> MetafileToPng(const TMetafile& page, int pixelsPerInch);
std::vector<uint8_t> MetafileToJpeg(const TMetafile& page, int pixelsPerInch);
// EFCreateError when the file cannot be written.
void SaveMetafileAsPng(const TMetafile& page, int pixelsPerInch, StringView path);
void SaveMetafileAsJpeg(const TMetafile& page, int pixelsPerInch, StringView path);

}  // namespace forms
