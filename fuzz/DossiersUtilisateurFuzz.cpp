// Feeds arbitrary bytes to the reader of the desktop's "user-dirs.dirs"
// (the user's own file, read to propose where a document is saved). The
// folder it finds is empty or absolute, never the home folder itself; a
// crash, an exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/SettingsRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const std::filesystem::path dossier = DocumentsFolderFromUserDirs(texte, "/home/essai");
  if (!dossier.empty() && (!dossier.is_absolute() || dossier == "/home/essai")) std::abort();
  return 0;
}
