// Encodings of text into bytes, and the file names made from any text.
//
// `TEncoding` is the class library's encoding object. The standard ones (ASCII,
// ANSI, UTF-7, UTF-8, UTF-16 little- and big-endian, the default) are shared for
// the whole process and never freed; any other (`TEncoding::GetEncoding`, for
// example Windows-1252) belongs to whoever created it. ANSI and the default are
// Windows-1252, the code page of the system's own machines.
//
// Encoding never fails: a character that a code page cannot hold takes its
// best fit ("é" becomes "e" in ASCII) or "?". Decoding never fails either:
// invalid bytes become U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

using TBytes = std::vector<uint8_t>;

class TEncoding {
 public:
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;
  virtual ~TEncoding() = default;

  virtual TBytes GetBytes(StringView s) const = 0;
  virtual String GetString(const uint8_t* bytes, size_t count) const = 0;
  String GetString(const TBytes& bytes) const { return GetString(bytes.data(), bytes.size()); }
  // The byte-order mark written before a text; empty for code-page encodings.
  virtual TBytes GetPreamble() const { return {}; }
  virtual uint32_t CodePage() const = 0;
  virtual String EncodingName() const = 0;

  // The shared standard encodings.
  static TEncoding* ASCII();             // code page 20127
  static TEncoding* ANSI();              // code page 1252
  static TEncoding* UTF7();              // code page 65000
  static TEncoding* UTF8();              // code page 65001, with its byte-order mark
  static TEncoding* Unicode();           // UTF-16 little-endian, code page 1200
  static TEncoding* BigEndianUnicode();  // UTF-16 big-endian, code page 1201
  static TEncoding* Default();           // the ANSI one
  static bool IsStandardEncoding(const TEncoding* e);

  // A new encoding for a code page, owned by the caller: 20127, 1252, 28591
  // (ISO-8859-1), 437, 65000, 65001, 1200, 1201. Another page raises
  // ENotSupportedException.
  static TEncoding* GetEncoding(uint32_t codePage);

 protected:
  TEncoding() = default;
};

// What `encoding` can represent of `text`: encoded, then decoded again.
String ConvertirParEncodage(StringView text, const TEncoding* encoding);

// A text made usable as a file name: ligatures expanded, converted to ASCII
// (accented letters to their base letters, others to "?"), spaces replaced by
// "_", then the forbidden characters ? * , " ~ / \ < > : | and the control
// characters removed.
String NomFichierSansEspaces(StringView text);
// The same, spaces kept.
String NettoyerNomFichier(StringView text);
