// Attachment points of named pipes: the server side (any number of
// instances, one channel each, one always waiting for the next client) and
// the client side (one channel per run).
//
// Channel descriptions are one-line JSON objects, keys in order:
// {"type":"namedpipe","role":"server"|"client","name":...,"handle":"0x..."},
// the name escaped as JSON requires and the handle in upper-case hexadecimal.
//
// Rights of a server come from SDDL text and become the mode of the pipe's
// socket file; a group SID "S-1-22-2-<gid>" in the text names the file's
// group. Every client is checked against them when it connects.
#pragma once

#include <cstdint>

#include "communication/security/I_DroitsWindows.h"
#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/io/NamedPipes.h"

// The console's signalling pipes (the servers of administered servers).
inline constexpr DWORD ModeOuvertureTubesSignalement =
    FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | PIPE_ACCESS_DUPLEX;
inline constexpr DWORD ModeDonneesTubesSignalement = 0;
inline constexpr DWORD NbInstancesTubesSignalement = PIPE_UNLIMITED_INSTANCES;
inline constexpr DWORD TailleTamponsTubesSignalement = 65536;
inline constexpr DWORD TimeoutTubesSignalement = 50;
// Access asked by the clients.
inline constexpr DWORD AccesClientTubes = 0xC0000000u;

// The rights of the signalling pipes: network logons denied; the user and,
// when the group of the product's server accounts exists ($NORVANE_GROUP,
// "norvane" by default), that group; nobody else.
String SddlTubesSignalement();

// One-line JSON string value (quotes included).
String ChaineJson(StringView AValeur);
// "0x" and the handle in upper-case hexadecimal without leading zeros.
String TexteHandle(HANDLE AHandle);

class TPointDAttacheServeurTubesNommes
    : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  // A non-empty ASddl becomes the rights (raises the rights' message when
  // it does not convert).
  TPointDAttacheServeurTubesNommes(StringView ANom, DWORD AModeOuverture, DWORD AModeDonnees, DWORD ANbInstancesMax,
                                   DWORD ATailleTamponSortie, DWORD ATailleTamponEntree, DWORD ATimeoutParDefaut,
                                   StringView ASddl);

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  DWORD Initialiser(HANDLE) override { return 0; }
  DWORD Finaliser() override { return 0; }
  DWORD OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon, HANDLE& ACanal) override;
  bool ValiderOuvertureCanal(HANDLE ACanal, String& ANom) override;
  DWORD FermerCanal(HANDLE ACanal) override;
  bool GetModeMessage() override { return (FModeDonnees & PIPE_TYPE_MESSAGE) != 0; }

  DWORD ModeOuverture() const { return FModeOuverture; }

 private:
  bool FVerrouille = false;
  String FNom;
  DWORD FModeOuverture;
  DWORD FModeDonnees;
  DWORD FNbInstancesMax;
  DWORD FTailleTamponSortie;
  DWORD FTailleTamponEntree;
  DWORD FTimeoutParDefaut;
  RefPtr<IDroitsWindows> FDroits;
  PipeRights FDroitsSocket;
};

class TPointDAttacheClientTubeNomme : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheClientTubeNomme(StringView ANom, DWORD AAccesDesire, DWORD AMode);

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
  bool GetModeMessage() override { return (FMode & PIPE_READMODE_MESSAGE) != 0; }

 private:
  bool FVerrouille = false;
  String FNom;
  DWORD FAccesDesire;
  DWORD FMode;
  bool FCanalOuvert = false;
};
