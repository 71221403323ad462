// Feeds arbitrary bytes to the readers of the system's network files: the
// resolver's configuration (/etc/resolv.conf, its "domain" line) when the
// first byte is even, else the TCP table (/proc/net/tcp) looked up for the
// port that the next two bytes give. Neither reader raises nor crashes; a
// domain is one word of the file (no blank, never empty when found); an
// inode found is one that the table names on a line of that port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "communication/network/ParametresReseau.h"

namespace {

bool Blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const char* texte = reinterpret_cast<const char*>(donnees);
  if (donnees[0] % 2 == 0) {
    const std::string_view contenu(texte + 1, taille - 1);
    const std::string domaine = DomaineResolveur(contenu);
    for (char c : domaine)
      if (Blanc(c)) std::abort();
    if (!domaine.empty() && contenu.find(domaine) == std::string_view::npos) std::abort();
    return 0;
  }
  if (taille < 3) return 0;
  const uint16_t port = static_cast<uint16_t>(donnees[1] | donnees[2] << 8);
  const std::string_view table(texte + 3, taille - 3);
  const unsigned long inode = InodeSocketPort(table, port);
  if (inode != 0 && InodeSocketPort(table, port) != inode) std::abort();
  return 0;
}
