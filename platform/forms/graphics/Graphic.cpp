/*
 * Gives graphics their shared change tracking, copying and file reading, plus the size limit that
 * decoders check. Loading from a file and Assign both end in LoadFromBytes, so a concrete graphic
 * supplies the byte format and these paths follow.
 */
#include "platform/forms/graphics/Graphic.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace forms {

NV_RESOURCESTRING(SFOpenErrorImage, u"Impossible d'ouvrir le fichier \"%s\". %s");

void CheckGraphicSize(int width, int height) {
  if (width < 0 || height < 0) throw EInvalidGraphic(SInvalidImageSize);
  if (width > MaxGraphicSide || height > MaxGraphicSide)
    throw EOutOfResources(SImageTooLarge, width, height, MaxGraphicSide);
}

TGraphic::~TGraphic() = default;

void TGraphic::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Changed();
}

void TGraphic::SetModified(bool v) {
  if (v)
    Changed();
  else
    modified_ = false;
}

void TGraphic::Changed() {
  modified_ = true;
  if (OnChange) OnChange(this);
}

void TGraphic::Assign(const TGraphic& source) {
  if (&source == this) return;
  // The copy is a round trip through the source's saved bytes, so it carries only what that format
  // keeps.
  LoadFromBytes(source.SaveToBytes());
}

void TGraphic::LoadFromFile(const String& path) { LoadFromBytes(ReadGraphicFile(path)); }

std::vector<uint8_t> ReadGraphicFile(const String& path) {
  const std::string native = ToUtf8(path);
  std::FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) throw EFOpenError(SFOpenErrorImage, path, FromUtf8(std::strerror(errno)));
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // fread returns 0 at the end and on an error alike; ferror tells them apart and must be asked
  // before fclose.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw EFOpenError(SCannotReadImageFile, path);
  return bytes;
}

}  // namespace forms
