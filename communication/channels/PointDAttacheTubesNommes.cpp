/*
 * Opens named pipe channels for the sequencer, on the server or the client side, and builds the
 * JSON descriptions that the TCP points use too. A server creates one pipe instance per
 * OuvrirCanal and waits for its client with an overlapped operation, whereas a client's opening is
 * complete when the call returns. The server's constructor turns SDDL text into the mode and group
 * that each of its instances is created with.
 */
#include "communication/channels/PointDAttacheTubesNommes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/system/DroitsUtilisateurs.h"

String ChaineJson(StringView AValeur) {
  String resultat = u"\"";
  for (char16_t c : AValeur) {
    switch (c) {
      case u'"': resultat += u"\\\""; break;
      case u'\\': resultat += u"\\\\"; break;
      case u'\b': resultat += u"\\b"; break;
      case u'\f': resultat += u"\\f"; break;
      case u'\n': resultat += u"\\n"; break;
      case u'\r': resultat += u"\\r"; break;
      case u'\t': resultat += u"\\t"; break;
      default:
        if (c < 0x20) {
          char tampon[8];
          std::snprintf(tampon, sizeof tampon, "\\u%04x", static_cast<unsigned>(c));
          resultat += FromUtf8(tampon);
        } else {
          resultat += c;
        }
    }
  }
  resultat += u'"';
  return resultat;
}

String TexteHandle(HANDLE AHandle) {
  char tampon[24];
  // 26 gives 0x1A. The longest result, two characters and 16 digits, fits the buffer.
  std::snprintf(tampon, sizeof tampon, "0x%llX", static_cast<unsigned long long>(AHandle));
  return FromUtf8(tampon);
}

namespace {

String DescriptionTube(StringView ARole, StringView ANom, HANDLE ACanal) {
  return u"{\"type\":\"namedpipe\",\"role\":\"" + String(ARole) + u"\",\"name\":" + ChaineJson(ANom) +
         u",\"handle\":\"" + TexteHandle(ACanal) + u"\"}";
}

// The gid named by a POSIX group SID in SDDL text; -1 when none.
int64_t GroupeDansSddl(StringView ASddl) {
  const String motif = u"S-1-22-2-";
  // Only the first group SID of the text counts.
  auto position = ASddl.find(motif);
  if (position == StringView::npos) return -1;
  int64_t gid = 0;
  bool chiffre = false;
  // Stops at the first character that is not a digit: "S-1-22-2-1001)" gives 1001.
  for (size_t i = position + motif.size(); i < ASddl.size() && ASddl[i] >= u'0' && ASddl[i] <= u'9'; ++i) {
    gid = gid * 10 + (ASddl[i] - u'0');
    chiffre = true;
    // Tested after each digit, so gid is stopped just past 32 bits and cannot overflow however
    // long the number is.
    if (gid > 0xFFFFFFFFll) return -1;
  }
  // The flag tells a real gid 0 from a prefix with no digit after it.
  return chiffre ? gid : -1;
}

}  // namespace

String SddlTubesSignalement() {
  // The denial comes first because an access check reads the entries in order. The group entry
  // added below has the form that GroupeDansSddl looks for.
  String sddl = u"D:(D;;GA;;;NU)(A;;GA;;;OW)";
  if (uint32_t groupe = 0; IdGroupeProduit(groupe))
    sddl += u"(A;;GA;;;S-1-22-2-" + FromUtf8(std::to_string(groupe)) + u")";
  return sddl;
}

// ---------------------------------------------------------------------------
// Server

TPointDAttacheServeurTubesNommes::TPointDAttacheServeurTubesNommes(StringView ANom, DWORD AModeOuverture,
                                                                   DWORD AModeDonnees, DWORD ANbInstancesMax,
                                                                   DWORD ATailleTamponSortie,
                                                                   DWORD ATailleTamponEntree,
                                                                   DWORD ATimeoutParDefaut, StringView ASddl)
    : TAvecInterfaces(true),
      FNom(ANom),
      FModeOuverture(AModeOuverture),
      FModeDonnees(AModeDonnees),
      FNbInstancesMax(ANbInstancesMax),
      FTailleTamponSortie(ATailleTamponSortie),
      FTailleTamponEntree(ATailleTamponEntree),
      FTimeoutParDefaut(ATimeoutParDefaut) {
  // Without text, FDroits stays null and FDroitsSocket keeps its defaults.
  if (ASddl.empty()) return;
  FDroits = CreerDroitsWindows(ASddl, false);
  const int64_t groupe = GroupeDansSddl(ASddl);
  TypeDroitsPosix droits;
  // The mode is worked out for the effective user as owner and for the group named in the text, or
  // else the process's own group.
  if (DroitsPosixDepuisDescripteur(FDroits->GetDescripteurSecurite(), ::geteuid(),
                                   groupe >= 0 ? static_cast<uint32_t>(groupe) : ::getegid(), false, droits) &&
      droits.AvecMode) {
    // Keeps only the read and write bits: 0770 becomes 0660. The group stored is -1 when the text
    // names none.
    FDroitsSocket.mode = droits.Mode & 0666;
    FDroitsSocket.group = groupe;
  }
}

DWORD TPointDAttacheServeurTubesNommes::OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t*,
                                                    HANDLE& ACanal) {
  HANDLE canal = CreateNamedPipe(FNom, FModeOuverture, FModeDonnees, FNbInstancesMax, FTailleTamponSortie,
                                 FTailleTamponEntree, FTimeoutParDefaut, &FDroitsSocket);
  const DWORD erreurCreation = GetLastError();
  // Only the first creation asks to be the first instance.
  FModeOuverture &= ~FILE_FLAG_FIRST_PIPE_INSTANCE;
  // Set before the later steps can fail, so that the caller can close the instance.
  ACanal = canal;
  if (canal == INVALID_HANDLE_VALUE) return erreurCreation;
  if (!CreateIoCompletionPort(canal, APortTerminaison, 0, 0)) return GetLastError();
  if (ConnectNamedPipe(canal, APtrOverlapped)) return 0;
  const DWORD code = GetLastError();
  // A client may connect between the creation of the pipe and ConnectNamedPipe. Windows reports
  // that as an error although the channel is ready, so it becomes 0.
  return code == ERROR_PIPE_CONNECTED ? 0 : code;
}

bool TPointDAttacheServeurTubesNommes::ValiderOuvertureCanal(HANDLE ACanal, String& ANom) {
  ANom = DescriptionTube(u"server", FNom, ACanal);
  return true;
}

DWORD TPointDAttacheServeurTubesNommes::FermerCanal(HANDLE ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  // The handle is closed even when the disconnection fails; the first of the two errors is the one
  // returned.
  const DWORD erreurDeconnexion = DisconnectNamedPipe(ACanal) ? 0 : GetLastError();
  const DWORD erreurFermeture = CloseHandle(ACanal) ? 0 : GetLastError();
  return erreurDeconnexion != 0 ? erreurDeconnexion : erreurFermeture;
}

// ---------------------------------------------------------------------------
// Client

TPointDAttacheClientTubeNomme::TPointDAttacheClientTubeNomme(StringView ANom, DWORD AAccesDesire, DWORD AMode)
    : TAvecInterfaces(true), FNom(ANom), FAccesDesire(AAccesDesire), FMode(AMode) {}

DWORD TPointDAttacheClientTubeNomme::OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED*, uint8_t*, HANDLE& ACanal) {
  // One channel per run: a further call succeeds without touching ACanal, and the sequencer then
  // starts nothing more for it.
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  HANDLE canal = OpenNamedPipe(FNom, FAccesDesire);
  if (canal == INVALID_HANDLE_VALUE) return GetLastError();
  // Assigned only once the pipe is open, so a failed opening leaves the caller's invalid handle
  // and there is nothing to close.
  ACanal = canal;
  if (!CreateIoCompletionPort(canal, APortTerminaison, 0, 0)) return GetLastError();
  if (!SetNamedPipeHandleState(canal, &FMode)) return GetLastError();
  return 0;
}

bool TPointDAttacheClientTubeNomme::ValiderOuvertureCanal(HANDLE ACanal, String& ANom) {
  ANom = DescriptionTube(u"client", FNom, ACanal);
  return true;
}

DWORD TPointDAttacheClientTubeNomme::FermerCanal(HANDLE ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  return CloseHandle(ACanal) ? 0 : GetLastError();
}
