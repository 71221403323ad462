// The attachment points of TCP.
//
// The client: one channel per run, connected with an overlapped connection
// from any local address and port. Its description is {"type":"tcp",
// "role":"client","localaddress":...,"remoteaddress":...,"handle":"0x..."},
// addresses written "a.b.c.d:port" or "[v6]:port".
//
// The server: one listening socket, and one channel per accepted connection,
// one accept always waiting for the next client as a pipe server keeps an
// instance waiting. A peer its policy refuses (by its address) is closed
// before anything is read from it or sent to it. Its description is the
// client's with "role":"server".
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>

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

// Whether a peer, by its address, may use the server (any thread: the
// communication thread asks).
using TypePolitiquePairSocket = std::function<bool(const sockaddr_storage& APair)>;

class TPointDAttacheServeurSocket : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  // `AAdresse`: where to listen (port 0: a free port, chosen by Ecouter).
  // Without policy every peer is served.
  explicit TPointDAttacheServeurSocket(const sockaddr_storage& AAdresse, TypePolitiquePairSocket APolitique = nullptr);
  ~TPointDAttacheServeurSocket() override;

  // Binds and listens now, before a run (Initialiser does it otherwise): 0
  // or the Windows Sockets error (10048 when the port is taken). From then
  // on Port() is the port listened on, kept for the next runs.
  DWORD Ecouter();
  uint16_t Port() const { return FPort; }

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  // Listens if needed and binds the listening socket to the run's port.
  DWORD Initialiser(HANDLE APortTerminaison) override;
  // Stops listening; the next run listens again on the same port.
  DWORD Finaliser() override;
  DWORD OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon, HANDLE& ACanal) override;
  // False (the sequencer closes the channel) for a peer the policy refuses.
  bool ValiderOuvertureCanal(HANDLE ACanal, String& ANom) override;
  DWORD FermerCanal(HANDLE ACanal) override;
  bool GetModeMessage() override { return false; }

 private:
  bool FVerrouille = false;
  sockaddr_storage FAdresse;
  TypePolitiquePairSocket FPolitique;
  HANDLE FEcoute = INVALID_HANDLE_VALUE;  // the listening socket
  HANDLE FPortEcoute = 0;
  uint16_t FPort = 0;
};
