/*
 * Turns a text into a port and its class, then decides whether that port is acceptable.
 * TexteEnPort is the common path: it tries a number first and a service name only when the text is
 * not one. PortDepuisTexte turns a bad class into an exception, ValiderSaisiePort into a message
 * for the user. The class values are ordered, so one comparison with cPortReserve separates the
 * usable ports from the rest.
 */
#include "communication/network/UtilitairesPorts.h"

#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

#include "communication/network/UtilitairesWinsock.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {

// Well-known TCP services the program names, answered when the system's
// services database lacks them (a minimal machine may have none at all).
struct TypeServiceConnu {
  const char* Nom;
  uint16_t Port;
};
constexpr TypeServiceConnu kServicesConnus[] = {
    {"ftp-data", 20}, {"ftp", 21},      {"ssh", 22},         {"telnet", 23},   {"smtp", 25},
    {"domain", 53},   {"http", 80},     {"www", 80},         {"kerberos", 88}, {"pop3", 110},
    {"ntp", 123},     {"imap", 143},    {"imap2", 143},      {"ldap", 389},    {"https", 443},
    {"smtps", 465},   {"submission", 587}, {"ldaps", 636},   {"imaps", 993},   {"pop3s", 995},
    {"ms-sql-s", 1433}, {"mysql", 3306}, {"ms-wbt-server", 3389}, {"postgresql", 5432},
};

// The port of a TCP service, in host order.
bool ChercherService(const std::string& nom, uint16_t& port) {
  for (const char* protocole : {"tcp", "6"}) {
    servent resultat{}, *trouve = nullptr;
    char tampon[1024];
    if (getservbyname_r(nom.c_str(), protocole, &resultat, tampon, sizeof tampon, &trouve) == 0 && trouve) {
      // s_port is an int holding the 16-bit port in network order, hence the narrowing before the
      // swap.
      port = ntohs(static_cast<uint16_t>(trouve->s_port));
      return true;
    }
  }
  for (const auto& s : kServicesConnus)
    if (nom == s.Nom) {
      port = s.Port;
      return true;
    }
  return false;
}

// A signed decimal integer; `horsBornes` when it does not fit 0..65535.
bool LireEntier(StringView texte, bool& horsBornes, uint32_t& valeur) {
  size_t i = 0;
  bool negatif = false;
  if (i < texte.size() && (texte[i] == u'-' || texte[i] == u'+')) negatif = texte[i++] == u'-';
  // An empty text or a lone sign is not a number, so the caller goes on to look it up as a service
  // name.
  if (i == texte.size()) return false;
  valeur = 0;
  horsBornes = false;
  for (; i < texte.size(); ++i) {
    if (texte[i] < u'0' || texte[i] > u'9') return false;
    valeur = valeur * 10 + static_cast<uint32_t>(texte[i] - u'0');
    // The value is held at 65536 so that a long number cannot overflow, and the loop goes on
    // because a later non-digit still makes the text a name: "70000" is out of range, "70000x" is
    // not a number.
    if (valeur > 65535) {
      horsBornes = true;
      valeur = 65536;
    }
  }
  // "-0" is accepted as 0, while "-5" is a number out of range.
  if (negatif && valeur != 0) horsBornes = true;
  return true;
}

}  // namespace

int32_t ClassePort(uint16_t port) {
  if (port == 0) return cPortNul;
  if (port <= 1023) return cPortReserve;
  if (port <= 49151) return cPortEnregistre;
  return cPortDynamique;
}

int32_t TexteEnPort(StringView texte, uint16_t& port) {
  port = 0;
  if (texte.empty()) return cPortNul;
  bool horsBornes = false;
  uint32_t valeur = 0;
  if (LireEntier(texte, horsBornes, valeur)) {
    if (horsBornes) return cPortHorsBornes;
    port = static_cast<uint16_t>(valeur);
    return ClassePort(port);
  }
  TSingletonInitialisationWinsock::Initialiser();
  uint16_t service = 0;
  if (!ChercherService(ToUtf8(texte), service)) return cPortServiceInconnu;
  port = service;
  return ClassePort(port);
}

uint16_t PortDepuisTexte(StringView texte) {
  uint16_t port = 0;
  const int32_t classe = TexteEnPort(texte, port);
  // Port 0 and an empty text, both cPortNul, raise too.
  if (classe < cPortReserve) throw Exception(SPortTexteInvalide, texte);
  return port;
}

String PortEnTexte(uint16_t port) { return port == 0 ? String() : IntToStr(port); }

bool ValiderPort(uint16_t port, bool silencieuxSiReserve, const std::vector<uint16_t>& portsInterdits,
                 String& message) {
  message.clear();
  const int32_t classe = ClassePort(port);
  if (classe == cPortNul) {
    message = Format(SPortNombreInvalide, port);
    return false;
  }
  // This is a warning, not a refusal: port 80 gives true with a message, so callers must look at
  // the message even on success. A forbidden port replaces it below.
  if (classe == cPortReserve && !silencieuxSiReserve) message = Format(SPortReserve, port);
  if (std::find(portsInterdits.begin(), portsInterdits.end(), port) != portsInterdits.end()) {
    message = Format(SPortInterdit, port);
    return false;
  }
  return true;
}

bool ValiderSaisiePort(StringView texte, bool silencieuxSiReserve, const std::vector<uint16_t>& portsInterdits,
                       uint16_t& port, String& message) {
  message.clear();
  const int32_t classe = TexteEnPort(texte, port);
  if (classe == cPortServiceInconnu) {
    message = Format(SServiceIntrouvable, texte);
    return false;
  }
  if (classe == cPortHorsBornes) {
    message = Format(SPortTexteInvalide, texte);
    return false;
  }
  // An empty text arrives here as port 0 and is refused with the message for an invalid number.
  return ValiderPort(port, silencieuxSiReserve, portsInterdits, message);
}
