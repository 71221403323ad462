/*
 * Converts between clipboard bytes and paths, text or decoded pictures, without touching the
 * clipboard itself. File lists are split by Lines, and each line goes through PathOfFileUri;
 * writing uses FileUri in the other direction. Two kinds of failure are kept apart: a single entry
 * that is no usable local file is skipped, while content that is malformed as a whole raises
 * EClipboardException.
 */
#include "platform/forms/controls/ClipboardFormats.h"

#include <string>

#include "platform/forms/graphics/Graphic.h"

namespace forms {

namespace {

// Being noreturn, it lets ReadClipboardImage end on this call without returning a value.
[[noreturn]] void Bad(const char16_t* what) { throw EClipboardException(SClipboardBadData, String(what)); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lines of a text list (CR LF, or LF alone), empty ones and comments left out.
std::vector<std::string> Lines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  // Trailing blanks and the CR go before the tests, so a line of blanks counts as empty. A comment
  // needs its # in the first column, as leading blanks are kept.
  auto flush = [&] {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      flush();
      continue;
    }
    // One NUL makes the whole list bad, not just its line.
    if (c == '\0') Bad(u"caractère nul dans une liste de fichiers");
    line += c;
  }
  // The last line may lack its line feed.
  flush();
  return lines;
}

// Decodes each sequence to check it: n is the number of continuation bytes the lead byte
// announces, cp the code point built so far.
bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n;
    uint32_t cp;
    if (c < 0x80) {
      n = 0;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte and its n followers must fit. E2 82 at the end leaves 2 bytes where 3 are
    // needed, and 2 <= 2 refuses it.
    if (s.size() - i <= static_cast<size_t>(n)) return false;
    for (int k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is
      // U+20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(n) + 1;
  }
  return true;
}

}  // namespace

// Gives the local path of a file URI, or an empty string for whatever it refuses: another scheme,
// another host, a broken escape, a NUL or bytes that are not UTF-8.
String PathOfFileUri(StringView uri) {
  const std::string u = ToUtf8(uri);
  if (u.size() < 7 || u.compare(0, 7, "file://") != 0) return {};
  std::string rest = u.substr(7);
  // "file://localhost/..." or "file:///...": the path starts at the first slash.
  const size_t slash = rest.find('/');
  if (slash == std::string::npos) return {};
  const std::string host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return {};
  std::string path;
  for (size_t i = slash; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      // An escape needs the % and two digits, three characters in all, so this test keeps the
      // reads below within the string.
      if (rest.size() - i < 3) return {};
      const int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
      if (hi < 0 || lo < 0) return {};
      const char byte = static_cast<char>(hi * 16 + lo);
      // A NUL would end the path early in calls that take C strings.
      if (byte == '\0') return {};
      path += byte;
      // Skips the two digits; the loop steps over the %. "%20" gives 2 * 16 + 0 = 32, a space.
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // Tested after decoding, since escapes can spell out arbitrary bytes.
  if (!ValidUtf8(path)) return {};
  return FromUtf8(path);
}

String FileUri(StringView path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  // The unsigned type keeps c >> 4 between 0 and 15 for bytes from 0x80 up.
  for (unsigned char c : ToUtf8(path)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return FromLatin1(out);
}

std::vector<String> ReadUriList(const uint8_t* data, size_t size) {
  std::vector<String> paths;
  for (const std::string& line : Lines(data, size)) {
    const String path = PathOfFileUri(FromLatin1(line));
    if (!path.empty()) paths.push_back(path);
  }
  return paths;
}

std::vector<uint8_t> WriteUriList(const std::vector<String>& paths) {
  std::string out;
  for (const String& p : paths) {
    out += ToUtf8(FileUri(p));
    // Each entry ends with CR LF, the last one included; an empty list gives no bytes.
    out += "\r\n";
  }
  return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<String> ReadGnomeCopiedFiles(const uint8_t* data, size_t size, bool* cut) {
  std::vector<std::string> lines = Lines(data, size);
  // The first line must name the operation; the URIs follow, one per line. An empty list fails
  // here too.
  if (lines.empty() || (lines[0] != "copy" && lines[0] != "cut")) Bad(u"liste de fichiers copiés");
  // The pointer may be null when the caller does not care about the operation.
  if (cut) *cut = lines[0] == "cut";
  std::vector<String> paths;
  for (size_t i = 1; i < lines.size(); ++i) {
    const String path = PathOfFileUri(FromLatin1(lines[i]));
    if (!path.empty()) paths.push_back(path);
  }
  return paths;
}

// Only UTF-16 is recognised by its charset; plain text of another charset, or without a type, is
// read as UTF-8. Trailing NULs are removed, as some programs include the terminator.
String ReadClipboardText(StringView mimeType, const uint8_t* data, size_t size) {
  const String mime = LowerCase(mimeType);
  String text;
  if (mime.find(u"charset=utf-16") != String::npos) {
    if (size % 2 != 0) Bad(u"texte UTF-16 de longueur impaire");
    bool bigEndian = false;
    size_t start = 0;
    // A byte order mark decides the order and is skipped, whatever the type says. Without one,
    // "utf-16be" means big endian and the rest little endian. FE FF 00 41 therefore gives "A".
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
      bigEndian = true;
      start = 2;
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
      start = 2;
    } else if (mime.find(u"utf-16be") != String::npos) {
      bigEndian = true;
    }
    for (size_t i = start; i + 1 < size; i += 2)
      text += static_cast<char16_t>(bigEndian ? (data[i] << 8) | data[i + 1] : data[i] | (data[i + 1] << 8));
  } else if (mime.empty() || mime.rfind(u"text/plain", 0) == 0) {
    text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  } else {
    Bad(u"format de texte inconnu");
  }
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

TDecodedImage ReadClipboardImage(StringView mimeType, const uint8_t* data, size_t size) {
  const String mime = LowerCase(mimeType);
  // Decoder errors are turned into EClipboardException, so callers meet the same type for a bad
  // picture as for bad text or a bad list.
  try {
    if (mime == u"image/png") return DecodePng(data, size);
    if (mime == u"image/bmp" || mime == u"image/x-bmp" || mime == u"image/x-ms-bmp") return DecodeBmp(data, size);
  } catch (const EInvalidGraphic& e) {
    throw EClipboardException(SClipboardBadData, e.Message());
  } catch (const EOutOfResources& e) {
    // A picture larger than the layer makes: bad data too.
    throw EClipboardException(SClipboardBadData, e.Message());
  }
  Bad(u"format d'image inconnu");
}

}  // namespace forms
