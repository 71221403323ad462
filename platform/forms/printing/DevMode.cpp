/*
 * Builds a printer's default device mode and reads the device name and paper size back from one. A
 * fixed table of papers serves both directions, looked up by code.
 */
#include "platform/forms/printing/DevMode.h"

#include <algorithm>
#include <cstring>

namespace forms {

const std::vector<TPaperFormat>& PaperFormats() {
  // Built once and never changed, so the pointers PaperFormatOf returns into it stay valid.
  static const std::vector<TPaperFormat> formats = {
      {DMPAPER_LETTER, u"Letter", 2159, 2794}, {DMPAPER_LEGAL, u"Legal", 2159, 3556},
      {DMPAPER_A3, u"A3", 2970, 4200},         {DMPAPER_A4, u"A4", 2100, 2970},
      {DMPAPER_A5, u"A5", 1480, 2100},
  };
  return formats;
}

const TPaperFormat* PaperFormatOf(int16_t code) {
  for (const TPaperFormat& f : PaperFormats())
    if (f.Code == code) return &f;
  return nullptr;
}

TDevMode DefaultDevMode(StringView deviceName, int16_t paper, int dpi) {
  TDevMode m;
  // Fields not set below must be zero, as must the tail of the name, because callers compare
  // records byte for byte.
  std::memset(&m, 0, sizeof m);
  // At most 31 characters leave the last of the 32 places as the terminating zero.
  const size_t n = std::min<size_t>(deviceName.size(), 31);
  std::copy_n(deviceName.data(), n, m.dmDeviceName);
  m.dmSpecVersion = 0x0401;
  m.dmSize = sizeof(TDevMode);
  m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION | DM_COLLATE;
  m.dmOrientation = DMORIENT_PORTRAIT;
  m.dmPaperSize = paper;
  if (const TPaperFormat* f = PaperFormatOf(paper)) {
    m.dmPaperWidth = static_cast<int16_t>(f->Width);
    m.dmPaperLength = static_cast<int16_t>(f->Length);
  }
  m.dmScale = 100;
  m.dmCopies = 1;
  m.dmPrintQuality = static_cast<int16_t>(dpi);
  m.dmYResolution = static_cast<int16_t>(dpi);
  m.dmColor = DMCOLOR_COLOR;
  m.dmCollate = DMCOLLATE_FALSE;
  return m;
}

String DevModeDeviceName(const TDevMode& mode) {
  size_t n = 0;
  while (n < 32 && mode.dmDeviceName[n]) ++n;
  // A name filling all 32 places has no zero; the bound on n ends it there.
  return String(mode.dmDeviceName, n);
}

bool DevModePaperSize(const TDevMode& mode, int& width, int& length) {
  if (mode.dmPaperSize == DMPAPER_USER) {
    // On false, width and length are left as the caller had them.
    if (mode.dmPaperWidth <= 0 || mode.dmPaperLength <= 0) return false;
    width = mode.dmPaperWidth;
    length = mode.dmPaperLength;
    return true;
  }
  const TPaperFormat* f = PaperFormatOf(mode.dmPaperSize);
  if (!f) return false;
  width = f->Width;
  length = f->Length;
  return true;
}

}  // namespace forms
