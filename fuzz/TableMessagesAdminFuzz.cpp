// Feeds arbitrary bytes as another user's table of registered messages, read
// by the elevated window to learn the stop message's number: the answer is 0
// or a number in the registered range, and a name found is on a whole line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "communication/channels/MessagesInterProcessus.h"
#include "console/elevation/EcouteurArretAdminWindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view contenu(reinterpret_cast<const char*>(AData), ASize);
  // The name the window listens for, and one taken from the input itself.
  const std::string_view nom = contenu.substr(0, contenu.find('\n'));
  for (const String& cherche : {String(u"/usr/bin/norvane;arretdemande"), FromUtf8(nom)}) {
    const uint32_t n = NumeroDansTableMessagesAdmin(contenu, cherche);
    if (n != 0 && (n < kPremierMessageEnregistre || n > kDernierMessageEnregistre)) std::abort();
  }
  // The first line, when ended, is always the first number.
  if (nom.size() < contenu.size() && NumeroDansTableMessagesAdmin(contenu, FromUtf8(nom)) == 0) std::abort();
  return 0;
}
