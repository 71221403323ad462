/*
 * Converts socket addresses to and from text, resolves host names and handles socket buffer sizes,
 * reporting failures with Windows error codes on top of POSIX calls. An address travels in one
 * generic storage record, whose family field tells which concrete layout it may be read as. Text
 * goes through a parser for its family, which takes off the port and any scope before the system
 * converts the bare address. The text and resolution entry points first call Initialiser, which
 * only sets a shared flag and registers the class for finalisation.
 */
#include "communication/network/UtilitairesWinsock.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <cstring>

#include "communication/network/Type_CommIp.h"
#include "foundation/objects/ErreursWindows.h"
#include "platform/core/Format.h"

namespace {

// Stored with release and read with acquire, since any thread may ask for the initialisation.
std::atomic<bool> gWinsockInitialise{false};

[[noreturn]] void LeverErreurReseau(const ResString& format, DWORD code) {
  throw EExceptionReseau(FormaterErreurWindowsRes(format, code));
}

// The Windows Sockets code of a name-resolution failure.
DWORD CodeErreurResolution(int erreur) {
  switch (erreur) {
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return 11003;  // WSANO_RECOVERY
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_SOCKTYPE: return 10044;  // WSAESOCKTNOSUPPORT
    case EAI_SERVICE: return 10109;   // WSATYPE_NOT_FOUND
    case EAI_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    case EAI_BADFLAGS: return WSAEINVAL;
    // errno still belongs to the failed resolution here, so no other system call may come between
    // getaddrinfo and this function.
    case EAI_SYSTEM: return ErrnoToWinError(errno, true);
    default: return WSANO_DATA;
  }
}

// Drops the leading zeros of each dotted number, an empty one becoming "0",
// so that no number is ever read as octal.
std::string NormaliserIpv4(std::string_view texte) {
  std::string resultat;
  size_t debut = 0;
  for (;;) {
    size_t fin = texte.find('.', debut);
    std::string_view nombre = texte.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
    size_t premier = nombre.find_first_not_of('0');
    resultat += premier == std::string_view::npos ? std::string_view("0") : nombre.substr(premier);
    if (fin == std::string_view::npos) return resultat;
    resultat += '.';
    debut = fin + 1;
  }
}

bool LirePort(std::string_view texte, uint16_t& port) {
  // Five characters at most keep the sum within 99999, far from overflowing. Leading zeros count:
  // "00080" gives 80 and "000080" is refused.
  if (texte.empty() || texte.size() > 5) return false;
  uint32_t valeur = 0;
  for (char c : texte) {
    if (c < '0' || c > '9') return false;
    valeur = valeur * 10 + static_cast<uint32_t>(c - '0');
  }
  if (valeur > 65535) return false;
  port = static_cast<uint16_t>(valeur);
  return true;
}

bool ConvertirIpv4(std::string_view texte, sockaddr_in& adresse) {
  uint16_t port = 0;
  const size_t deuxPoints = texte.find(':');
  // Without a colon the port stays 0, but a colon with nothing behind it is refused by LirePort.
  if (deuxPoints != std::string_view::npos) {
    if (!LirePort(texte.substr(deuxPoints + 1), port)) return false;
    texte = texte.substr(0, deuxPoints);
  }
  if (texte.empty()) return false;
  const std::string normalise = NormaliserIpv4(texte);
  in_addr ip{};
  // inet_aton also takes fewer than four numbers: "10.1" is read as 10.0.0.1.
  if (inet_aton(normalise.c_str(), &ip) == 0) return false;
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr = ip;
  return true;
}

bool ConvertirIpv6(std::string_view texte, sockaddr_in6& adresse) {
  uint16_t port = 0;
  // A port can be given only behind brackets, because the colons of a bare IPv6 text belong to the
  // address. "[fe80::1%2]:80" gives port 80 and leaves "fe80::1%2" for the scope step.
  if (!texte.empty() && texte.front() == '[') {
    const size_t fermeture = texte.find(']');
    if (fermeture == std::string_view::npos) return false;
    std::string_view reste = texte.substr(fermeture + 1);
    if (!reste.empty()) {
      if (reste.front() != ':' || !LirePort(reste.substr(1), port)) return false;
    }
    texte = texte.substr(1, fermeture - 1);
  }
  uint32_t portee = 0;
  const size_t pourcent = texte.find('%');
  if (pourcent != std::string_view::npos) {
    const std::string nom(texte.substr(pourcent + 1));
    if (nom.empty()) return false;
    char* fin = nullptr;
    const unsigned long numero = std::strtoul(nom.c_str(), &fin, 10);
    // The first character is tested because strtoul also accepts spaces and a sign. Anything that
    // is not wholly a number is taken as an interface name, for which index 0 means that there is
    // no such interface.
    if (*fin == '\0' && nom[0] >= '0' && nom[0] <= '9') portee = static_cast<uint32_t>(numero);
    else if ((portee = if_nametoindex(nom.c_str())) == 0) return false;
    texte = texte.substr(0, pourcent);
  }
  const std::string ip(texte);
  in6_addr octets{};
  // inet_pton takes the bare address only, so the brackets, port and scope must be gone by now.
  if (inet_pton(AF_INET6, ip.c_str(), &octets) != 1) return false;
  adresse.sin6_family = AF_INET6;
  adresse.sin6_port = htons(port);
  adresse.sin6_addr = octets;
  adresse.sin6_scope_id = portee;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

void TSingletonInitialisationWinsock::Initialiser() {
  if (gWinsockInitialise.load(std::memory_order_acquire)) return;
  // POSIX sockets need no start-up: the highest version is always there.
  gWinsockInitialise.store(true, std::memory_order_release);
  TClasseFinalisable::Recenser<TSingletonInitialisationWinsock>(cfFinalisationTardive);
}

// Once the flag is cleared, a later Initialiser sets it and registers the class again.
void TSingletonInitialisationWinsock::Finaliser() { gWinsockInitialise.store(false, std::memory_order_release); }

bool TSingletonInitialisationWinsock::EstInitialise() { return gWinsockInitialise.load(std::memory_order_acquire); }

bool EssayerAdresseSocketDepuisTexte(int famille, StringView texte, TypeAdresseWinsock& adresse) {
  TSingletonInitialisationWinsock::Initialiser();
  // Parsing goes into a zeroed local, so the caller's address is untouched on failure and the
  // fields that the parsers do not set are 0.
  TypeAdresseWinsock lue;
  std::memset(&lue, 0, sizeof lue);
  const std::string utf8 = ToUtf8(texte);
  bool ok = false;
  if (famille == AF_INET) ok = ConvertirIpv4(utf8, reinterpret_cast<sockaddr_in&>(lue));
  else if (famille == AF_INET6) ok = ConvertirIpv6(utf8, reinterpret_cast<sockaddr_in6&>(lue));
  if (!ok) {
    // AdresseSocketDepuisTexte reads this code back to build its exception, so it must be the last
    // thing set before returning.
    SetLastError(famille == AF_INET || famille == AF_INET6 ? WSAEINVAL : WSAEAFNOSUPPORT);
    return false;
  }
  adresse = lue;
  return true;
}

TypeAdresseWinsock AdresseSocketDepuisTexte(int famille, StringView texte) {
  TypeAdresseWinsock adresse;
  if (!EssayerAdresseSocketDepuisTexte(famille, texte, adresse))
    LeverErreurReseau(SAdresseInvalideStringToAddress, GetLastError());
  return adresse;
}

String AdresseSocketEnTexte(const TypeAdresseWinsock& adresse, int32_t longueur) {
  TSingletonInitialisationWinsock::Initialiser();
  char ip[INET6_ADDRSTRLEN] = {};
  std::string texte;
  // The length is checked before the cast, so that a record too short for its family is reported
  // as WSAEFAULT below rather than read.
  if (adresse.ss_family == AF_INET && longueur >= static_cast<int32_t>(sizeof(sockaddr_in))) {
    const auto& a4 = reinterpret_cast<const sockaddr_in&>(adresse);
    inet_ntop(AF_INET, &a4.sin_addr, ip, sizeof ip);
    texte = ip;
    if (a4.sin_port != 0) texte += ":" + std::to_string(ntohs(a4.sin_port));
  } else if (adresse.ss_family == AF_INET6 && longueur >= static_cast<int32_t>(sizeof(sockaddr_in6))) {
    const auto& a6 = reinterpret_cast<const sockaddr_in6&>(adresse);
    inet_ntop(AF_INET6, &a6.sin6_addr, ip, sizeof ip);
    texte = ip;
    if (a6.sin6_scope_id != 0) texte += "%" + std::to_string(a6.sin6_scope_id);
    // The scope is added first so that it ends up inside the brackets: fe80::1 with scope 2 and
    // port 80 gives "[fe80::1%2]:80", the form that ConvertirIpv6 reads. Port 0 is left out,
    // brackets included.
    if (a6.sin6_port != 0) texte = "[" + texte + "]:" + std::to_string(ntohs(a6.sin6_port));
  } else {
    LeverErreurReseau(SAdresseInvalideAddressToString,
                      adresse.ss_family == AF_INET || adresse.ss_family == AF_INET6 ? WSAEFAULT : WSAEINVAL);
  }
  return FromUtf8(texte);
}

void VerifierAdresseSocketIpv4(const TypeAdresseWinsock& adresse) {
  if (adresse.ss_family != AF_INET) throw EExceptionReseau(SAdresseFamilleInvalide);
}

void VerifierAdresseSocketIpv6(const TypeAdresseWinsock& adresse) {
  if (adresse.ss_family != AF_INET6) throw EExceptionReseau(SAdresseFamilleInvalide);
}

uint16_t GetPortAdresseSocketIpv4(const TypeAdresseWinsock& adresse) {
  // The family is checked before the cast, here and in the three port methods that follow. Ports
  // are in host order for callers and in network order in the record.
  VerifierAdresseSocketIpv4(adresse);
  return ntohs(reinterpret_cast<const sockaddr_in&>(adresse).sin_port);
}

void SetPortAdresseSocketIpv4(TypeAdresseWinsock& adresse, uint16_t port) {
  VerifierAdresseSocketIpv4(adresse);
  reinterpret_cast<sockaddr_in&>(adresse).sin_port = htons(port);
}

uint16_t GetPortAdresseSocketIpv6(const TypeAdresseWinsock& adresse) {
  VerifierAdresseSocketIpv6(adresse);
  return ntohs(reinterpret_cast<const sockaddr_in6&>(adresse).sin6_port);
}

void SetPortAdresseSocketIpv6(TypeAdresseWinsock& adresse, uint16_t port) {
  VerifierAdresseSocketIpv6(adresse);
  reinterpret_cast<sockaddr_in6&>(adresse).sin6_port = htons(port);
}

TypeIpv4 AdresseIpv4AdresseSocket(const TypeAdresseWinsock& adresse) {
  TypeIpv4 ip;
  std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in&>(adresse).sin_addr, 4);
  return ip;
}

TypeAdresseWinsock AdresseSocketIpv4(const TypeIpv4& ip, uint16_t port) {
  TypeAdresseWinsock adresse;
  std::memset(&adresse, 0, sizeof adresse);
  auto& a4 = reinterpret_cast<sockaddr_in&>(adresse);
  a4.sin_family = AF_INET;
  a4.sin_port = htons(port);
  std::memcpy(&a4.sin_addr, ip.data(), 4);
  return adresse;
}

TypeTableauAdressesWinsock ResoudreAdresses(StringView hote, StringView service, int32_t flags, int32_t famille,
                                            int32_t typeSocket, int32_t protocole) {
  TSingletonInitialisationWinsock::Initialiser();
  addrinfo indications{};
  indications.ai_flags = flags;
  indications.ai_family = famille;
  indications.ai_socktype = typeSocket;
  indications.ai_protocol = protocole;
  const std::string hote8 = ToUtf8(hote), service8 = ToUtf8(service);
  addrinfo* resultats = nullptr;
  // An empty host or service is passed as null, which getaddrinfo treats as not given. With no
  // host, the AI_PASSIVE flag selects the wildcard address instead of the loopback one.
  const int erreur = getaddrinfo(hote.empty() ? nullptr : hote8.c_str(), service.empty() ? nullptr : service8.c_str(),
                                 &indications, &resultats);
  if (erreur != 0) {
    const DWORD code = CodeErreurResolution(erreur);
    // The code is left as the last error as well as in the message, for callers that test it by
    // number.
    SetLastError(code);
    throw EExceptionReseau(Format(SEchecResolutionDns, hote, code, TexteErreurWindows(code)));
  }
  TypeTableauAdressesWinsock adresses;
  for (addrinfo* r = resultats; r; r = r->ai_next) {
    TypeAdresseWinsock adresse;
    std::memset(&adresse, 0, sizeof adresse);
    // The copy is bounded by the record's size, and the bytes beyond a shorter address stay 0.
    std::memcpy(&adresse, r->ai_addr, std::min<size_t>(r->ai_addrlen, sizeof adresse));
    adresses.push_back(adresse);
  }
  freeaddrinfo(resultats);
  return adresses;
}

TypeAdresseWinsock PremiereAdresseIpv4(const TypeTableauAdressesWinsock& adresses) {
  if (adresses.empty()) throw EArgumentException(SRangeError);
  for (const auto& a : adresses)
    if (a.ss_family == AF_INET) return a;
  // Without an IPv4 address the first one is returned whatever its family, so a caller must check
  // it before using the IPv4 methods.
  return adresses.front();
}

void LireTaillesBuffersSocket(TSocket socket, int32_t& tailleReception, int32_t& tailleEmission) {
  auto lire = [socket](int option) {
    int valeur = 0;
    socklen_t longueur = sizeof valeur;
    // A size that cannot be read is given as 0, the value that DefinirTaillesBuffersSocket
    // ignores.
    return getsockopt(socket, SOL_SOCKET, option, &valeur, &longueur) == 0 ? valeur : 0;
  };
  tailleReception = lire(SO_RCVBUF);
  tailleEmission = lire(SO_SNDBUF);
}

void DefinirTaillesBuffersSocket(TSocket socket, int32_t tailleReception, int32_t tailleEmission) {
  // A size of 0 or less keeps the system's own, as the zeros set by CreateReflet require. Linux
  // doubles the size it is given, so reading it back may show a larger value.
  if (tailleReception > 0) setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &tailleReception, sizeof tailleReception);
  if (tailleEmission > 0) setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &tailleEmission, sizeof tailleEmission);
}
