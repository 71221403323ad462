// Icon-font glyphs as pictures: a glyph rendered into a PNG image, and into
// an HTML img tag with the picture embedded; the registration of the icon
// font at start-up; and the developer listing of the pictures a window
// paints (icon-font characters, PNG images and plain texts, recorded by the
// developer image tracer), as an HTML table.
#pragma once

#include <memory>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "drawing/images/NVPNGImage.h"

class TComponent;

// The icon font registered from the program's resources; false when they do not hold it.
bool RegisterArdelFont();

// The glyph centred on a white picture of that height, narrowed to the
// glyph's width when the glyph fits, in `color` unless the description has
// a colour of its own; the white made transparent with `transparent`. None
// for a description with neither code nor glyph string.
std::unique_ptr<TNVPngImage> ArdelGlyphToPng(const forms::TSize& size, const TypeInfoChar& glyph, bool transparent,
                                             forms::TColor color);
// The glyph at size x size, its white transparent, as an img tag carrying
// the PNG in base64; empty without a glyph.
String ArdelGlyphToHtmlImg(int size, const TypeInfoChar& glyph, forms::TColor color);

// The control and its windowed children repainted with the tracer on, and
// what they drew listed by kind: icon-font characters (code, icon name and
// the glyph: an embedded picture, or the renderer's icon-font tag), images
// (name, the image tag, width x height; through the image cache), plain
// texts (escaped). Empty when nothing was drawn.
String DebugImagesHtml(TComponent* control, bool embedded);
// The code and icon name of the value's first character joined by ":"
// ("#e0a1:C_icon_ok"); empty for an empty value.
String DebugCodeEtNomArdelFont(StringView valeur);
