// Registered window messages and their broadcast between the processes of one
// user, the stand-in for the desktop's registered messages and broadcasts.
//
// - A registered message number is shared by every process that registers the
//   same name (letter case ignored, as the desktop's atom table does); numbers
//   run from 0xC000 to 0xFFFF, in order of first registration. The table is a
//   file guarded by a lock, in a per-user folder under the settings root.
// - Each listener (a top-level window of some process) owns a datagram Unix
//   socket in that folder. A broadcast posts one datagram to every listener of
//   the other processes and never waits: a listener whose queue is full (a
//   hung receiver) misses it, one whose process is gone is swept away.
// - The folder is private to the user (mode 0700), so only the user's own
//   processes can post to its listeners; and a listener takes only the
//   datagrams that its own user sent (the credentials the kernel attaches to
//   each), so that neither another user nor root can post to it.
#pragma once

#include <cstdint>
#include <set>

#include "platform/core/Strings.h"

// Registered message numbers.
inline constexpr uint32_t kPremierMessageEnregistre = 0xC000;
inline constexpr uint32_t kDernierMessageEnregistre = 0xFFFF;

// Broadcast flag: the receiver may bring itself to the foreground.
inline constexpr uint32_t kDiffusionPremierPlanAutorise = 0x1;

// The number of the message registered under `nom`; 0, with the thread's last
// error set, when it cannot be registered (an empty name, a name holding a
// line break or a zero character, a full table, an unreachable folder).
uint32_t EnregistrerMessageNomme(StringView nom);

struct TypeMessageInterProcessus {
  uint32_t Message = 0;
  uint64_t WParam = 0;
  int64_t LParam = 0;
  uint32_t Drapeaux = 0;
  int32_t ProcessusEmetteur = 0;
};

// Posts the message to the listeners of every other process of the user;
// false, with the thread's last error set, when the folder cannot be reached.
bool DiffuserMessageNomme(uint32_t message, uint64_t wParam, int64_t lParam, uint32_t drapeaux);

// One datagram waiting on a listener's socket, with the sender the kernel
// names (never what the datagram says of itself).
struct TDatagrammeIdentifie {
  // The datagram's real length: larger than the buffer when it was cut.
  size_t Longueur = 0;
  // False when the kernel attached no credentials (or cut them).
  bool Identifie = false;
  uint32_t UidEmetteur = 0;
  int32_t PidEmetteur = 0;
};
// False when none waits (the socket is read without blocking).
bool RecevoirDatagrammeIdentifie(int socket, void* octets, size_t taille, TDatagrammeIdentifie& recu);
// The message in a datagram's bytes; false for bytes that are not one of ours.
bool LireDatagramme(const void* octets, size_t taille, TypeMessageInterProcessus& message);

// A listener: what a top-level window receives of the broadcasts.
class TEcouteurMessagesInterProcessus {
 public:
  // Raises EOSError when its socket cannot be created.
  TEcouteurMessagesInterProcessus();
  ~TEcouteurMessagesInterProcessus();
  TEcouteurMessagesInterProcessus(const TEcouteurMessagesInterProcessus&) = delete;
  TEcouteurMessagesInterProcessus& operator=(const TEcouteurMessagesInterProcessus&) = delete;

  // The socket, readable when a message waits (for a main loop's poll).
  int Descripteur() const { return FSocket; }
  // The next waiting message without waiting; false when none.
  bool Lire(TypeMessageInterProcessus& message);
  // The next message, waiting at most `delaiMs` milliseconds (negative: no limit).
  bool Attendre(TypeMessageInterProcessus& message, int32_t delaiMs);

  // The message filter of the user-interface privilege isolation: every
  // process of the user runs at one level here, so nothing is ever filtered
  // out; the messages let through are recorded for those who ask.
  void AutoriserMessage(uint32_t message) { FMessagesAutorises.insert(message); }
  bool MessageAutorise(uint32_t message) const { return FMessagesAutorises.count(message) != 0; }

 private:
  int FSocket = -1;
  int FDossier = -1;
  std::string FNom;
  std::set<uint32_t> FMessagesAutorises;
};
