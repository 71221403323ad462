// The printer's device mode: the 220-byte record of the system, field for
// field at the system's offsets (callers save it, copy it and compare it
// byte for byte), and the table of paper codes the layer knows, with their
// sizes in tenths of a millimetre.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

namespace forms {

#pragma pack(push, 2)
struct TDevMode {
  char16_t dmDeviceName[32];
  uint16_t dmSpecVersion;
  uint16_t dmDriverVersion;
  uint16_t dmSize;
  uint16_t dmDriverExtra;
  uint32_t dmFields;
  int16_t dmOrientation;
  int16_t dmPaperSize;
  // Tenths of a millimetre (a user paper, code 256).
  int16_t dmPaperLength;
  int16_t dmPaperWidth;
  int16_t dmScale;
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  char16_t dmFormName[32];
  uint16_t dmLogPixels;
  uint32_t dmBitsPerPel;
  uint32_t dmPelsWidth;
  uint32_t dmPelsHeight;
  uint32_t dmNup;
  uint32_t dmDisplayFrequency;
  uint32_t dmICMMethod;
  uint32_t dmICMIntent;
  uint32_t dmMediaType;
  uint32_t dmDitherType;
  uint32_t dmReserved1;
  uint32_t dmReserved2;
  uint32_t dmPanningWidth;
  uint32_t dmPanningHeight;
};
#pragma pack(pop)
static_assert(sizeof(TDevMode) == 220);
static_assert(offsetof(TDevMode, dmFields) == 72);
static_assert(offsetof(TDevMode, dmOrientation) == 76);
static_assert(offsetof(TDevMode, dmPaperSize) == 78);
static_assert(offsetof(TDevMode, dmCopies) == 86);
static_assert(offsetof(TDevMode, dmPrintQuality) == 90);
static_assert(offsetof(TDevMode, dmColor) == 92);
static_assert(offsetof(TDevMode, dmCollate) == 100);
static_assert(offsetof(TDevMode, dmFormName) == 102);
static_assert(offsetof(TDevMode, dmLogPixels) == 166);
static_assert(offsetof(TDevMode, dmBitsPerPel) == 168);
static_assert(offsetof(TDevMode, dmPanningHeight) == 216);

// dmFields.
inline constexpr uint32_t DM_ORIENTATION = 0x00000001;
inline constexpr uint32_t DM_PAPERSIZE = 0x00000002;
inline constexpr uint32_t DM_PAPERLENGTH = 0x00000004;
inline constexpr uint32_t DM_PAPERWIDTH = 0x00000008;
inline constexpr uint32_t DM_SCALE = 0x00000010;
inline constexpr uint32_t DM_COPIES = 0x00000100;
inline constexpr uint32_t DM_DEFAULTSOURCE = 0x00000200;
inline constexpr uint32_t DM_PRINTQUALITY = 0x00000400;
inline constexpr uint32_t DM_COLOR = 0x00000800;
inline constexpr uint32_t DM_DUPLEX = 0x00001000;
inline constexpr uint32_t DM_YRESOLUTION = 0x00002000;
inline constexpr uint32_t DM_COLLATE = 0x00008000;
inline constexpr uint32_t DM_FORMNAME = 0x00010000;

inline constexpr int16_t DMORIENT_PORTRAIT = 1;
inline constexpr int16_t DMORIENT_LANDSCAPE = 2;
inline constexpr int16_t DMCOLOR_MONOCHROME = 1;
inline constexpr int16_t DMCOLOR_COLOR = 2;
inline constexpr int16_t DMCOLLATE_FALSE = 0;
inline constexpr int16_t DMCOLLATE_TRUE = 1;
inline constexpr int16_t DMPAPER_LETTER = 1;
inline constexpr int16_t DMPAPER_LEGAL = 5;
inline constexpr int16_t DMPAPER_A3 = 8;
inline constexpr int16_t DMPAPER_A4 = 9;
inline constexpr int16_t DMPAPER_A5 = 11;
inline constexpr int16_t DMPAPER_USER = 256;

// A paper the layer knows: its code, its name and its portrait size.
struct TPaperFormat {
  int16_t Code;
  const char16_t* Name;
  int Width;   // tenths of a millimetre
  int Length;  // tenths of a millimetre
};
// Letter, Legal, A3, A4, A5 (the user paper has no fixed size).
const std::vector<TPaperFormat>& PaperFormats();
// The paper of a code, or none.
const TPaperFormat* PaperFormatOf(int16_t code);

// A device mode of a printer's defaults: its name (cut to 31 characters),
// portrait, the paper, one copy, not collated, in colour, at `dpi`.
TDevMode DefaultDevMode(StringView deviceName, int16_t paper, int dpi);
// The device name as a text (up to its first zero).
String DevModeDeviceName(const TDevMode& mode);
// The paper size a device mode asks for, portrait, in tenths of a
// millimetre (the user paper's own width and length); false for an unknown code.
bool DevModePaperSize(const TDevMode& mode, int& width, int& length);

}  // namespace forms
