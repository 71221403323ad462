/*
 * Answers questions about the machine's own network from the system's calls and text files.
 * AdressesAdaptateurs feeds both the address lists and the test for a local address, and the list
 * functions build on one another, from integers to texts to one joined text. DomaineResolveur and
 * InodeSocketPort parse text handed to them, while their callers read the files. Results are not
 * cached, so a later call sees later changes.
 */
#include "communication/network/ParametresReseau.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "communication/network/AdresseIp.h"
#include "communication/network/UtilitairesWinsock.h"
#include "foundation/objects/ErreursWindows.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, which the parsers turn into no domain or
// inode 0. It is read to its end rather than by its size, since files under /proc report a size of
// 0.
std::string ContenuFichierSysteme(const char* chemin) {
  std::ifstream fichier(chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
}

// The IPv4 unicast addresses of the active adapters; false when the system
// cannot list them.
bool AdressesAdaptateurs(std::vector<TypeIpv4>& adresses, bool avecBouclage) {
  ifaddrs* liste = nullptr;
  if (getifaddrs(&liste) != 0) return false;
  for (ifaddrs* i = liste; i; i = i->ifa_next) {
    // An adapter can be listed without an address, so the null test must come before the family is
    // read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    TypeIpv4 ip;
    // The system already holds the address in network order, so a plain copy puts its first byte
    // in ip[0].
    std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, 4);
    if (!avecBouclage && EstAdresseIpv4Bouclage(ip)) continue;
    adresses.push_back(ip);
  }
  freeifaddrs(liste);
  return true;
}

uint32_t EnEntier(const TypeIpv4& ip) {
  return static_cast<uint32_t>(ip[0]) | static_cast<uint32_t>(ip[1]) << 8 | static_cast<uint32_t>(ip[2]) << 16 |
         static_cast<uint32_t>(ip[3]) << 24;
}

}  // namespace

std::string DomaineResolveur(std::string_view contenu) {
  std::istringstream lignes{std::string(contenu)};
  std::string ligne, domaine;
  // As the resolver reads it: the last "domain" line wins.
  while (std::getline(lignes, ligne)) {
    std::istringstream mots(ligne);
    std::string cle, valeur;
    // Both words must be present: a bare "domain" line does not erase a value found earlier.
    if (mots >> cle >> valeur && cle == "domain") domaine = std::move(valeur);
  }
  return domaine;
}

unsigned long InodeSocketPort(std::string_view table, uint16_t port) {
  std::istringstream lignes{std::string(table)};
  std::string ligne;
  std::getline(lignes, ligne);  // the column titles
  while (std::getline(lignes, ligne)) {
    std::istringstream champs(ligne);
    std::string numero, local, distant, etat, files, minuteur, retransmissions;
    unsigned long uid = 0, delai = 0, inode = 0;
    // The columns before the inode are read only to reach it; a line that is too short or has a
    // bad number is skipped.
    if (!(champs >> numero >> local >> distant >> etat >> files >> minuteur >> retransmissions >> uid >> delai >>
          inode))
      continue;
    const size_t deuxPoints = local.find(':');
    if (deuxPoints == std::string::npos) continue;
    // The port follows the colon in hexadecimal: "0100007F:1F90" is port 8080 on 127.0.0.1. An
    // inode of 0, as in an entry in TIME_WAIT, has no owner, so the search goes on.
    if (std::strtoul(local.c_str() + deuxPoints + 1, nullptr, 16) == port && inode != 0) return inode;
  }
  return 0;
}

void LireParametresReseau(String& nomHote, String& nomDomaine) {
  char nom[256] = {};
  // One byte is held back from the zeroed array, so the name stays terminated even at 255
  // characters.
  if (gethostname(nom, sizeof nom - 1) != 0) {
    const DWORD code = ErrnoToWinError(errno);
    throw Exception(Format(SParametresReseauInaccessibles, code, TexteErreurWindows(code)));
  }
  std::string hote = nom, domaine;
  const size_t point = hote.find('.');
  // A host name that carries its domain is split at the first dot, "poste.atelier.lan" into
  // "poste" and "atelier.lan", and the resolver's file is not consulted.
  if (point != std::string::npos) {
    domaine = hote.substr(point + 1);
    hote.resize(point);
  } else {
    domaine = DomaineResolveur(ContenuFichierSysteme("/etc/resolv.conf"));
  }
  nomHote = FromUtf8(hote);
  nomDomaine = FromUtf8(domaine);
}

String GetNomHoteComplet() {
  String hote, domaine;
  LireParametresReseau(hote, domaine);
  return domaine.empty() ? hote : hote + u"." + domaine;
}

std::vector<uint32_t> AdressesIpv4Locales() {
  TSingletonInitialisationWinsock::Initialiser();
  std::vector<TypeIpv4> adresses;
  AdressesAdaptateurs(adresses, false);
  std::vector<uint32_t> valeurs;
  for (const auto& ip : adresses) valeurs.push_back(EnEntier(ip));
  // Reached when no adapter qualifies and also when the listing fails, so the result holds at
  // least one address.
  if (valeurs.empty()) valeurs.push_back(EnEntier({127, 0, 0, 1}));
  return valeurs;
}

std::vector<String> TextesAdressesIpv4Locales() {
  std::vector<String> textes;
  for (uint32_t v : AdressesIpv4Locales()) textes.push_back(AdresseIpv4EnTexte(v));
  return textes;
}

String TexteAdressesIpv4Locales() {
  String texte;
  for (const String& t : TextesAdressesIpv4Locales()) {
    if (!texte.empty()) texte += u", ";
    texte += t;
  }
  return texte;
}

bool EstAdresseIpv4Locale(StringView texte, bool bouclageLocal) {
  TypeIpv4 ip;
  if (!TexteEnAdresseIpv4(texte, ip)) return false;
  // Settled before the adapters are asked, because the list below leaves loopback addresses out
  // and would never match one.
  if (EstAdresseIpv4Bouclage(ip)) return bouclageLocal;
  std::vector<TypeIpv4> adresses;
  if (!AdressesAdaptateurs(adresses, false)) return false;
  for (const auto& a : adresses)
    if (a == ip) return true;
  return false;
}

// An empty list answers true.
bool SontAdressesIpv4Locales(const std::vector<String>& textes) {
  for (const String& t : textes)
    if (!EstAdresseIpv4Locale(t, false)) return false;
  return true;
}

// Goes from port to program in two steps: the TCP table gives the socket's inode, then the process
// is the one with a descriptor linked to it, "socket:[4242]" for inode 4242.
String NomApplicationUtilisantPort(uint16_t port) {
  const unsigned long inode = InodeSocketPort(ContenuFichierSysteme("/proc/net/tcp"), port);
  if (inode == 0) return {};
  const std::string cible = "socket:[" + std::to_string(inode) + "]";
  std::error_code erreur;
  for (const auto& processus : fs::directory_iterator("/proc", erreur)) {
    const std::string pid = processus.path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code e;
    // The descriptors of another user's process may be unreadable; with the error code, that gives
    // an empty loop instead of an exception, and the search moves on.
    for (const auto& fd : fs::directory_iterator(processus.path() / "fd", e)) {
      std::error_code l;
      // A descriptor closed since the listing gives an empty path, which cannot equal the target.
      if (fs::read_symlink(fd.path(), l).string() != cible) continue;
      const fs::path executable = fs::read_symlink(processus.path() / "exe", l);
      if (!l && !executable.empty()) return FromUtf8(executable.filename().string());
      // When the executable's link cannot be read, the kernel's short name for the process stands
      // in.
      std::ifstream comm(processus.path() / "comm");
      std::string nom;
      std::getline(comm, nom);
      return FromUtf8(nom);
    }
  }
  return {};
}

String AdresseMACEnTexte(const std::array<uint8_t, 6>& a) {
  return Format(u"%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x", a[0], a[1], a[2], a[3], a[4], a[5]);
}
