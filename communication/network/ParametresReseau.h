// What the machine tells about its network: its host and domain names, its
// IPv4 addresses, whether an address is one of them, the program that owns a
// TCP port, and the text of a MAC address.
//
// Stand-ins for the IP helper: the host name and the resolver's domain, the
// adapters' addresses from getifaddrs, the TCP table from /proc/net/tcp with
// the owning process found through /proc/<pid>/fd.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SParametresReseauInaccessibles, u"Impossible d'accéder aux paramètres réseau (0x%.8x) : %s");

// Raises "Impossible d'accéder aux paramètres réseau ..." when the system
// cannot tell.
void LireParametresReseau(String& nomHote, String& nomDomaine);
// The host name, then "." and the domain name when there is one.
String GetNomHoteComplet();

// The IPv4 addresses of the machine's active adapters, loopback excluded
// (127.0.0.1 alone when there is none): as 32-bit values (first byte lowest),
// as texts, and as one text joined with ", ".
std::vector<uint32_t> AdressesIpv4Locales();
std::vector<String> TextesAdressesIpv4Locales();
String TexteAdressesIpv4Locales();

// False unless `texte` is an IPv4 address; a loopback address answers
// `bouclageLocal`; otherwise whether an adapter of the machine has it.
bool EstAdresseIpv4Locale(StringView texte, bool bouclageLocal);
// Every text is a local address (loopback not counting).
bool SontAdressesIpv4Locales(const std::vector<String>& textes);

// The program (its executable's file name) of the process that owns the first
// IPv4 TCP entry bound to this local port; empty when none is found or the
// process cannot be seen.
String NomApplicationUtilisantPort(uint16_t port);

String AdresseMACEnTexte(const std::array<uint8_t, 6>& adresse);

// The readers of the system's files behind the functions above, over the
// files' content: the resolver's local domain (the "domain" line of
// /etc/resolv.conf), empty when none; the socket inode of the first IPv4 TCP
// entry of /proc/net/tcp bound to this local port that a process owns, 0 when
// none.
std::string DomaineResolveur(std::string_view resolvConf);
unsigned long InodeSocketPort(std::string_view tableTcp, uint16_t port);
