// TClipboard: the window system's clipboard (main thread only), in the
// system's formats: CF_TEXT / CF_UNICODETEXT (text), CF_BITMAP (a picture),
// CF_HDROP (a list of files) and formats registered by name
// (RegisterClipboardFormat), whose bytes travel as they are. Between Open
// and Close the changes are gathered and offered at Close as one content.
// What other programs offer is read by the readers of ClipboardFormats.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/controls/ClipboardFormats.h"
#include "platform/forms/core/Messages.h"

namespace forms {

class TGraphic;
class TBitmap;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;

// The same number for the same name in this process, from $C000.
UINT RegisterClipboardFormat(StringView name);

class TClipboard {
 public:
  TClipboard();
  ~TClipboard();
  void Open();
  void Close();
  void Clear();
  bool HasFormat(UINT format) const;
  int FormatCount() const;
  UINT Formats(int index) const;

  String AsText() const;
  void SetAsText(StringView text);
  // A picture (as a bitmap); GetBitmap answers false when there is none.
  void Assign(const TGraphic& graphic);
  bool GetBitmap(TBitmap& bitmap) const;
  // CF_HDROP.
  std::vector<String> Files() const;
  void SetFiles(const std::vector<String>& paths);
  // A registered format's bytes (empty when absent).
  std::vector<uint8_t> AsData(UINT format) const;
  void SetAsData(UINT format, const std::vector<uint8_t>& data);

 private:
  struct Pending;
  Pending* pending_;
  int openCount_ = 0;
  void Commit();
};

TClipboard* Clipboard();

}  // namespace forms
