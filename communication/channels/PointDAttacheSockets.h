// The attachment point of a TCP client: one channel per run, connected with
// an overlapped connection from any local address and port. Its description
// is {"type":"tcp","role":"client","localaddress":...,"remoteaddress":...,
// "handle":"0x..."}, addresses written "a.b.c.d:port" or "[v6]:port".
#pragma once

#include <sys/socket.h>

#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "foundation/objects/ObjetInterfacable.h"

class TPointDAttacheClientSocket : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  explicit TPointDAttacheClientSocket(const sockaddr_storage& AAdresse);

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  DWORD Initialiser(HANDLE) override {
    FCanalOuvert = false;
    return 0;
  }
  DWORD Finaliser() override { return 0; }
  DWORD OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon, HANDLE& ACanal) override;
  bool ValiderOuvertureCanal(HANDLE ACanal, String& ANom) override;
  DWORD FermerCanal(HANDLE ACanal) override;
  bool GetModeMessage() override { return false; }

 private:
  bool FVerrouille = false;
  sockaddr_storage FAdresse;
  sockaddr_storage FAdresseLocale;
  bool FCanalOuvert = false;
};
