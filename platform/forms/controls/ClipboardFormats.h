// The readers and writers of what the clipboard carries between programs,
// on plain bytes (no window system here, so that they are fuzzed alone):
// - file lists: "text/uri-list" (RFC 2483: CR LF lines, "#" comments, file
//   URIs with percent-encoded UTF-8) and the file managers'
//   "x-special/gnome-copied-files" (a "copy" or "cut" line first);
// - text: UTF-8 ("text/plain;charset=utf-8", "text/plain"), UTF-16 with or
//   without a byte-order mark ("text/plain;charset=utf-16"), a trailing NUL
//   dropped;
// - bitmaps: PNG ("image/png") and BMP ("image/bmp") through the layer's codecs.
// Bad bytes raise EClipboardException with the system's French words;
// a file list skips the URIs that are not local files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/forms/graphics/ImageCodecs.h"

namespace forms {

NV_RESOURCESTRING(SClipboardBadData, u"Données du presse-papiers non valides (%s)");
NV_RESOURCESTRING(SCannotOpenClipboard, u"Impossible d'ouvrir le presse-papiers");

NV_EXCEPTION_CLASS(EClipboardException, Exception);

std::vector<String> ReadUriList(const uint8_t* data, size_t size);
std::vector<uint8_t> WriteUriList(const std::vector<String>& paths);
std::vector<String> ReadGnomeCopiedFiles(const uint8_t* data, size_t size, bool* cut = nullptr);
// The text of a "text/plain" format (its charset parameter says the encoding).
String ReadClipboardText(StringView mimeType, const uint8_t* data, size_t size);
// A picture of the "image/png" or "image/bmp" format.
TDecodedImage ReadClipboardImage(StringView mimeType, const uint8_t* data, size_t size);

// "file://" and the path, percent-encoded, and back (empty: not a local file).
String FileUri(StringView path);
String PathOfFileUri(StringView uri);

}  // namespace forms
