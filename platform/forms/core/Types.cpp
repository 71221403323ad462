/*
 * Resolves colour values to plain $00BBGGRR and translates colours to and from their names. A
 * negative value is a system colour whose low byte indexes the active table, a shared pointer that
 * starts at the built-in light table and can be switched at run time. The two name functions scan
 * one common list and work on unresolved values, so a system colour keeps its name whichever table
 * is active.
 */
#include "platform/forms/core/Types.h"

namespace forms {

namespace {
// The light theme's system colours, by index ($FF0000xx).
constexpr TColor kSystemColours[] = {
    0xC8C8C8,  // scroll bar
    0x000000,  // background
    0xD1B499,  // active caption
    0xDBCDBF,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xFCF7F4,  // inactive border
    0xABABAB,  // application workspace
    0xD77800,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // grey text
    0x000000,  // button text
    0x000000,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3D dark shadow
    0xE3E3E3,  // 3D light
    0x000000,  // info text
    0xE1FFFF,  // info background
};

// Borrowed, not copied: a table set here must stay alive while it is active and hold as many
// entries as the light one, because ColorToRGB checks the index against the light table's size.
const TColor* g_systemColours = kSystemColours;
}  // namespace

void SetSystemColorTable(const TColor* table) { g_systemColours = table ? table : kSystemColours; }

const TColor* LightSystemColors() { return kSystemColours; }

TColor ColorToRGB(TColor color) {
  // The top bit of $FF0000xx makes the value negative, so the sign alone tells a system colour.
  // clBtnFace ($FF00000F) gives index 15, which is $F0F0F0 in the light table; an index of 25 or
  // more gives black.
  if (color < 0) {
    const uint32_t index = static_cast<uint32_t>(color) & 0xFF;
    if (index < std::size(kSystemColours)) return g_systemColours[index];
    return clBlack;
  }
  // Both are positive and so get past the test above; without this line the mask below would turn
  // clNone ($1FFFFFFF) into white.
  if (color == clNone || color == clDefault) return clBlack;
  return color & 0xFFFFFF;
}

namespace {
struct NamedColour {
  TColor colour;
  const char16_t* name;
};
constexpr NamedColour kNamedColours[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuText, u"clMenuText"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
    {clNone, u"clNone"},
    {clDefault, u"clDefault"},
};
}  // namespace

// When no name matches, `color` keeps the caller's value, so a default can be put there
// beforehand.
bool IdentToColor(StringView name, TColor& color) {
  for (const NamedColour& c : kNamedColours)
    if (SameText(name, c.name)) {
      color = c.colour;
      return true;
    }
  return false;
}

String ColorToString(TColor color) {
  // The raw value is compared, so clWindow is written by its own name even while it resolves to
  // the same white as clWhite.
  for (const NamedColour& c : kNamedColours)
    if (c.colour == color) return c.name;
  return u"$" + IntToHex(static_cast<uint32_t>(color), 8);
}

}  // namespace forms
