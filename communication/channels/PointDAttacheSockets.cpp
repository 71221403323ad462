#include "communication/channels/PointDAttacheSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

#include "communication/channels/PointDAttacheTubesNommes.h"
#include "platform/io/Sockets.h"

namespace {

String TexteAdresse(const sockaddr_storage& AAdresse) {
  char tampon[INET6_ADDRSTRLEN] = {};
  if (AAdresse.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(AAdresse);
    ::inet_ntop(AF_INET6, &a.sin6_addr, tampon, sizeof tampon);
    return FromUtf8("[" + std::string(tampon) + "]:" + std::to_string(ntohs(a.sin6_port)));
  }
  const auto& a = reinterpret_cast<const sockaddr_in&>(AAdresse);
  ::inet_ntop(AF_INET, &a.sin_addr, tampon, sizeof tampon);
  return FromUtf8(std::string(tampon) + ":" + std::to_string(ntohs(a.sin_port)));
}

}  // namespace

TPointDAttacheClientSocket::TPointDAttacheClientSocket(const sockaddr_storage& AAdresse)
    : TAvecInterfaces(true), FAdresse(AAdresse) {
  std::memset(&FAdresseLocale, 0, sizeof FAdresseLocale);
  FAdresseLocale.ss_family = FAdresse.ss_family;
}

DWORD TPointDAttacheClientSocket::OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t*,
                                              HANDLE& ACanal) {
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  SOCKET s = CreateStreamSocket(FAdresse.ss_family);
  if (s == INVALID_SOCKET) return WSAGetLastError();
  ACanal = s;
  if (!CreateIoCompletionPort(s, APortTerminaison, 0, 0)) return GetLastError();
  if (!BindSocket(s, reinterpret_cast<const sockaddr*>(&FAdresseLocale), sizeof FAdresseLocale))
    return WSAGetLastError();
  if (ConnectEx(s, reinterpret_cast<const sockaddr*>(&FAdresse), sizeof FAdresse, APtrOverlapped)) return 0;
  return WSAGetLastError();
}

bool TPointDAttacheClientSocket::ValiderOuvertureCanal(HANDLE ACanal, String& ANom) {
  sockaddr_storage locale{}, distante{};
  if (!UpdateConnectContext(ACanal) || !GetSocketLocalAddress(ACanal, &locale) ||
      !GetSocketPeerAddress(ACanal, &distante))
    return false;
  ANom = u"{\"type\":\"tcp\",\"role\":\"client\",\"localaddress\":" + ChaineJson(TexteAdresse(locale)) +
         u",\"remoteaddress\":" + ChaineJson(TexteAdresse(distante)) + u",\"handle\":\"" + TexteHandle(ACanal) +
         u"\"}";
  return true;
}

DWORD TPointDAttacheClientSocket::FermerCanal(HANDLE ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  return closesocket(ACanal) ? 0 : WSAGetLastError();
}
