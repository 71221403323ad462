// The stop request heard by the Windows administration's elevated window.
//
// The request is the registered message "<program path>#OIP_ArretDemande"
// broadcast between the processes of one user (communication/channels). The
// elevated copy runs as root, started through pkexec by the user who asked:
// the generic listener would sit among root's listeners, take root's number
// for the message and drop the user's datagrams, so that the user's request
// never arrived. This listener sits among the asking user's listeners (the
// socket handed to that user), takes the number from the user's table, and
// hears a request only from a process of that user, or of its own, in its
// own login session.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

// The session of a process; false when it cannot be read (a process gone).
using TLecteurSessionProcessus = bool (*)(int32_t APid, DWORD& ASession);
bool LireSessionProcessus(int32_t APid, DWORD& ASession);

// The user whose processes may ask the window to stop: under pkexec the user
// who ran it (PKEXEC_UID), else this process's user.
uid_t UtilisateurDemandeurAdminWindows();

// The settings root of that user's processes: this process's own when it is
// that user's or when one was given to it (NORVANE_ROOT); else, as pkexec
// clears the environment, the default one under the user's home folder.
std::filesystem::path RacineReglagesDemandeurAdminWindows(uid_t AUtilisateur);

// The number of a named message in the text of another user's table of
// registered messages (one name a line, numbered from the first one); 0 when
// the name is not there yet (a line not ended is still being written).
uint32_t NumeroDansTableMessagesAdmin(std::string_view AContenu, StringView ANomMessage);

// Whether a sender may stop the window: the asking user or this process's
// user, in the given session.
bool DemandeurArretAdmis(uid_t AUidEmetteur, int32_t APidEmetteur, uid_t AUtilisateur, DWORD ASession,
                         TLecteurSessionProcessus ALecteurSession);

class TEcouteurArretAdminWindows {
 public:
  // Listens in the folder of listeners of `AUtilisateur`, under
  // RacineReglagesDemandeurAdminWindows. Raises EOSError when another user's
  // folder is missing or not theirs, or the socket cannot be made. `ALecteurSession` null: LireSessionProcessus.
  TEcouteurArretAdminWindows(StringView ACheminProgramme, uid_t AUtilisateur, DWORD ASession,
                             TLecteurSessionProcessus ALecteurSession = nullptr);
  ~TEcouteurArretAdminWindows();
  TEcouteurArretAdminWindows(const TEcouteurArretAdminWindows&) = delete;
  TEcouteurArretAdminWindows& operator=(const TEcouteurArretAdminWindows&) = delete;

  // Readable when a datagram waits.
  int Descripteur() const { return FSocket; }
  // The message's number in the user's table; 0 while the user has none.
  uint32_t Message();
  // Reads what waits; true when a stop request came from an admitted sender.
  bool LireArretDemande();
  // Waits at most `ADelaiMs` for an admitted stop request.
  bool AttendreArretDemande(int32_t ADelaiMs);

 private:
  String FNomMessage;
  uid_t FUtilisateur;
  DWORD FSession;
  TLecteurSessionProcessus FLecteurSession;
  uint32_t FMessage = 0;
  int FSocket = -1;
  int FDossier = -1;
  std::string FNom;
};
