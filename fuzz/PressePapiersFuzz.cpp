// The readers of what other programs put on the clipboard: file lists
// (text/uri-list, the file managers' copied files), texts in their charsets
// and pictures. Bad input must raise EClipboardException; a file list read
// must come out the same when written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/forms/controls/ClipboardFormats.h"

using namespace forms;

namespace {

template <class F>
void Lire(F&& lire) {
  try {
    lire();
  } catch (const EClipboardException&) {
  } catch (...) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Lire([&] {
    const std::vector<String> paths = ReadUriList(data, size);
    const std::vector<uint8_t> written = WriteUriList(paths);
    if (ReadUriList(written.data(), written.size()) != paths) std::abort();
  });
  Lire([&] {
    bool cut = false;
    ReadGnomeCopiedFiles(data, size, &cut);
  });
  for (const char16_t* mime : {u"text/plain;charset=utf-8", u"text/plain;charset=utf-16", u"text/plain;charset=utf-16be",
                               u"text/plain", u"application/octet-stream"})
    Lire([&] { ReadClipboardText(mime, data, size); });
  for (const char16_t* mime : {u"image/png", u"image/bmp", u"image/gif"})
    Lire([&] { ReadClipboardImage(mime, data, size); });
  return 0;
}
