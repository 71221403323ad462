// Our stand-in for the configuration part of the operating system's HTTP
// server: URL reservations (a prefix and its SDDL) and certificate bindings
// (by address and port, or by host name and port for SNI), persisted under
// the settings root ("httpconfig").
//
// - Answers are Windows codes: 0, ERROR_ALREADY_EXISTS (183) for a prefix or
//   binding already there, ERROR_FILE_NOT_FOUND (2) for a missing one,
//   ERROR_NO_MORE_ITEMS (259) at the end of a listing, ERROR_ACCESS_DENIED (5)
//   when the caller may not change the store, ERROR_INVALID_PARAMETER (87).
// - Prefixes compare without regard to case, with a final "/" added when
//   missing (as the system stores them).
// - Every change rewrites the store's file atomically under an exclusive lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Guid.h"
#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

inline constexpr DWORD HTTP_INITIALIZE_CONFIG = 0x2;
inline constexpr uint16_t AF_INET_WINDOWS = 2;
inline constexpr uint16_t AF_INET6_WINDOWS = 23;

struct HTTP_SERVICE_CONFIG_URLACL {
  String UrlPrefix;
  String StringSecurityDescriptor;
};

// A binding: the socket address in the Windows layout (family 2 or 23, port
// in network order at offset 2, IPv4 address at 4, IPv6 address at 8), the
// host name for SNI (empty for a binding by address), the certificate.
struct HTTP_SERVICE_CONFIG_SSL {
  std::array<uint8_t, 128> Adresse{};
  String HostName;
  std::array<uint8_t, 20> Hash{};
  DWORD HashLength = 20;
  GUID AppId{};
  String StoreName;
};

// The store's file content: what its reader makes of a text, and the text
// its writer makes. A text that does not read back whole answers
// ERROR_INVALID_DATA and an empty content.
struct TEntreeSsl {
  bool Sni = false;
  HTTP_SERVICE_CONFIG_SSL Liaison;
};
struct TContenuConfigHttp {
  std::vector<HTTP_SERVICE_CONFIG_URLACL> Reservations;
  std::vector<TEntreeSsl> Liaisons;
};
DWORD LireContenuConfigHttp(std::string_view texte, TContenuConfigHttp& contenu);
std::string EcrireContenuConfigHttp(const TContenuConfigHttp& contenu);

// Opens the configuration session: 5 when the store cannot be changed.
DWORD HttpInitialize(DWORD flags);
DWORD HttpTerminate(DWORD flags);

DWORD HttpSetUrlReservation(const HTTP_SERVICE_CONFIG_URLACL& reservation);
DWORD HttpDeleteUrlReservation(const HTTP_SERVICE_CONFIG_URLACL& reservation);
// The reservation of exactly that prefix.
DWORD HttpQueryUrlReservation(StringView prefix, HTTP_SERVICE_CONFIG_URLACL& reservation);
// The reservation of rank `token` (0, 1, ...), 259 past the last.
DWORD HttpEnumUrlReservations(DWORD token, HTTP_SERVICE_CONFIG_URLACL& reservation);

DWORD HttpSetSslBinding(const HTTP_SERVICE_CONFIG_SSL& binding, bool sni);
DWORD HttpDeleteSslBinding(const HTTP_SERVICE_CONFIG_SSL& binding, bool sni);
DWORD HttpEnumSslBindings(bool sni, DWORD token, HTTP_SERVICE_CONFIG_SSL& binding);
