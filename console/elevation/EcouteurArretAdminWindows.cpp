/*
 * Hears a stop request on a Unix datagram socket placed in the asking user's folder of listeners.
 * The asking user and their settings root are worked out first; the constructor then opens the
 * folder, checks its owner and binds the socket through that open descriptor. LireArretDemande
 * empties the socket and keeps a datagram only if its sender passes DemandeurArretAdmis and its
 * number equals Message(). That number is registered at once for this process's own user, and
 * otherwise looked up in the user's table until found. AttendreArretDemande repeats the reading
 * until a deadline.
 */
#include "console/elevation/EcouteurArretAdminWindows.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "communication/channels/GestionMessagesWindowsInterProcessus.h"
#include "communication/channels/MessagesInterProcessus.h"
#include "dialogs/application/MessagesSessionCourante.h"
#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"
#include "platform/system/SettingsRoot.h"

namespace {

constexpr char kTableMessagesAdmin[] = "messages-enregistres";
// The datagram of a broadcast is this size exactly (communication/channels).
constexpr size_t kTailleMaxDatagrammeAdmin = 64;
// 16384 numbers of names of a few hundred bytes at most.
constexpr size_t kTailleMaxTableAdmin = 16u << 20;

[[noreturn]] void EchecEcouteurAdmin(DWORD ACode) { throw EOSError(SysErrorMessage(ACode), ACode); }

}  // namespace

// ASession is written even on failure, so callers must test the result before using it.
bool LireSessionProcessus(int32_t APid, DWORD& ASession) {
  uint32_t session = 0;
  const bool lue = SessionDuProcessus(APid, session);
  ASession = session;
  return lue;
}

uid_t UtilisateurDemandeurAdminWindows() {
  const uid_t moi = ::geteuid();
  if (moi != 0) return moi;
  // pkexec sets it, from a cleared environment: the user who authenticated.
  const char* texte = std::getenv("PKEXEC_UID");
  if (!texte || !*texte) return moi;
  char* fin = nullptr;
  errno = 0;
  const unsigned long v = std::strtoul(texte, &fin, 10);
  // The whole text must be a number: "1000" is taken, "1000x" is not. 4294967295 is refused
  // because as a uid_t it is -1, which the chown calls read as "leave the owner unchanged".
  if (errno != 0 || *fin != '\0' || v >= 0xFFFFFFFFul) return moi;
  return static_cast<uid_t>(v);
}

std::filesystem::path RacineReglagesDemandeurAdminWindows(uid_t AUtilisateur) {
  const char* racine = std::getenv("NORVANE_ROOT");
  if (AUtilisateur == ::geteuid() || (racine && *racine)) return SettingsRoot();
  passwd entree{};
  passwd* trouve = nullptr;
  // The strings of the entry, the home folder among them, point into this buffer, so it must
  // outlive their use.
  std::string tampon(16384, '\0');
  if (::getpwuid_r(AUtilisateur, &entree, tampon.data(), tampon.size(), &trouve) != 0 || !trouve || !entree.pw_dir ||
      entree.pw_dir[0] != '/')
    return SettingsRoot();
  return std::filesystem::path(entree.pw_dir) / ".local" / "share" / "norvane";
}

// Each ended line uses up a number, even an empty or unrelated one: with "a" and "b" on two ended
// lines, "b" gets kPremierMessageEnregistre + 1. The comparison is exact, so the name must already
// be in the table's lower case.
uint32_t NumeroDansTableMessagesAdmin(std::string_view AContenu, StringView ANomMessage) {
  uint32_t numero = kPremierMessageEnregistre;
  for (size_t debut = 0; debut < AContenu.size() && numero <= kDernierMessageEnregistre; ++numero) {
    const size_t fin = AContenu.find('\n', debut);
    // A line not ended yet is being written.
    if (fin == std::string_view::npos) break;
    if (FromUtf8(AContenu.substr(debut, fin - debut)) == ANomMessage) return numero;
    debut = fin + 1;
  }
  return 0;
}

bool DemandeurArretAdmis(uid_t AUidEmetteur, int32_t APidEmetteur, uid_t AUtilisateur, DWORD ASession,
                         TLecteurSessionProcessus ALecteurSession) {
  // The user is checked before the session is read, and a session that cannot be read refuses the
  // sender.
  if (AUidEmetteur != AUtilisateur && AUidEmetteur != ::geteuid()) return false;
  DWORD session = 0;
  if (!(ALecteurSession ? ALecteurSession : &LireSessionProcessus)(APidEmetteur, session)) return false;
  return session == ASession;
}

TEcouteurArretAdminWindows::TEcouteurArretAdminWindows(StringView ACheminProgramme, uid_t AUtilisateur,
                                                       DWORD ASession, TLecteurSessionProcessus ALecteurSession)
    : FNomMessage(LowerCaseInvariant(NomMessageInterProcessus(ACheminProgramme, OIP_ArretDemande))),
      FUtilisateur(AUtilisateur),
      FSession(ASession),
      FLecteurSession(ALecteurSession ? ALecteurSession : &LireSessionProcessus) {
  const bool pourMoi = AUtilisateur == ::geteuid();
  const auto chemin = RacineReglagesDemandeurAdminWindows(AUtilisateur) / "messages" / std::to_string(AUtilisateur);
  // The destructor does not run when the constructor throws, so each failure from here on must
  // close what is already open.
  auto echec = [this](DWORD ACode) {
    if (FSocket >= 0) ::close(FSocket);
    if (FDossier >= 0) ::close(FDossier);
    EchecEcouteurAdmin(ACode);
  };
  // Our own folder is made when missing; another user's must be theirs already.
  if (pourMoi)
    if (const DWORD e = EnsureFolder(chemin)) echec(e);
  // The descriptor pins the folder: the owner check, the bind, the handing over and the removals
  // then act on this same folder even if its path is replaced meanwhile. A link as the last
  // component is refused.
  FDossier = ::open(chemin.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (FDossier < 0) echec(ErrnoToWinError(errno));
  struct stat st {};
  if (::fstat(FDossier, &st) != 0) echec(ErrnoToWinError(errno));
  if (st.st_uid != AUtilisateur) echec(ERROR_ACCESS_DENIED);
  FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (FSocket < 0) echec(ErrnoToWinError(errno));
  // The kernel attaches each sender's credentials.
  const int oui = 1;
  if (::setsockopt(FSocket, SOL_SOCKET, SO_PASSCRED, &oui, sizeof oui) != 0) echec(ErrnoToWinError(errno));
  // A listener's name as the broadcasts look for it.
  FNom = "ecouteur-" + std::to_string(::getpid()) + "-arret-admin";
  ::unlinkat(FDossier, FNom.c_str(), 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  // Going through the descriptor also keeps the address short, as sun_path holds 108 bytes and the
  // real folder path may be longer. Descriptor 7 and process 4321 give
  // "/proc/self/fd/7/ecouteur-4321-arret-admin", 41 bytes.
  const std::string lien = "/proc/self/fd/" + std::to_string(FDossier) + "/" + FNom;
  std::strncpy(adresse.sun_path, lien.c_str(), sizeof adresse.sun_path - 1);
  const auto longueur = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + lien.size() + 1);
  if (::bind(FSocket, reinterpret_cast<const sockaddr*>(&adresse), longueur) != 0) echec(ErrnoToWinError(errno));
  // The asking user must be able to post to it: the socket is handed over
  // (never through a link the user may have put in its place).
  if (!pourMoi && ::fchownat(FDossier, FNom.c_str(), AUtilisateur, static_cast<gid_t>(-1), AT_SYMLINK_NOFOLLOW) != 0) {
    // Saved before the removal, which may change errno.
    const DWORD e = ErrnoToWinError(errno);
    ::unlinkat(FDossier, FNom.c_str(), 0);
    echec(e);
  }
  // For another user the number stays 0 here, since registering would use this process's table,
  // not theirs.
  if (pourMoi) FMessage = EnregistrerMessageNomme(FNomMessage);
}

TEcouteurArretAdminWindows::~TEcouteurArretAdminWindows() {
  ::close(FSocket);
  ::unlinkat(FDossier, FNom.c_str(), 0);
  ::close(FDossier);
}

// Only a non-zero number is kept; while the name is absent, each call reads the table again, so a
// user who registers it later is still heard.
uint32_t TEcouteurArretAdminWindows::Message() {
  if (FMessage != 0) return FMessage;
  // Another user's table is only read: its number is the line's rank.
  // The user writes it: a plain file only (never a pipe that would hold this
  // window), read up to the size a full table can have.
  const int fd = ::openat(FDossier, kTableMessagesAdmin, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  std::string contenu;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char tampon[4096];
    // A read error or the size limit ends the loop like the end of the file. The part already read
    // still gives the right ranks, as they count from the start, and a cut last line is ignored.
    for (ssize_t lus; contenu.size() < kTailleMaxTableAdmin && (lus = ::read(fd, tampon, sizeof tampon)) > 0;)
      contenu.append(tampon, static_cast<size_t>(lus));
  }
  ::close(fd);
  return FMessage = NumeroDansTableMessagesAdmin(contenu, FNomMessage);
}

// Goes on reading after a stop request is found, so that no older datagram stays behind to keep
// the descriptor readable.
bool TEcouteurArretAdminWindows::LireArretDemande() {
  bool arret = false;
  for (;;) {
    unsigned char octets[kTailleMaxDatagrammeAdmin];
    TDatagrammeIdentifie recu;
    if (!RecevoirDatagrammeIdentifie(FSocket, octets, sizeof octets, recu)) return arret;
    if (!recu.Identifie || recu.Longueur > sizeof octets) continue;
    TypeMessageInterProcessus m;
    if (!LireDatagramme(octets, recu.Longueur, m)) continue;
    if (!DemandeurArretAdmis(recu.UidEmetteur, recu.PidEmetteur, FUtilisateur, FSession, FLecteurSession)) continue;
    // Message() is 0 while the name is unregistered, so without the first test a datagram numbered
    // 0 would pass for a stop. It comes after the sender check, so refused senders never cause the
    // table to be read.
    if (m.Message != 0 && m.Message == Message()) arret = true;
  }
}

// A negative delay counts as 0: one reading, no wait. The deadline is fixed at the start, so
// refused datagrams or signals do not extend it: with 500 ms, one arriving after 200 ms leaves a
// wait of about 300.
bool TEcouteurArretAdminWindows::AttendreArretDemande(int32_t ADelaiMs) {
  const auto echeance = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ADelaiMs, 0));
  for (;;) {
    if (LireArretDemande()) return true;
    const auto reste =
        std::chrono::duration_cast<std::chrono::milliseconds>(echeance - std::chrono::steady_clock::now()).count();
    if (reste <= 0) return false;
    pollfd attente{FSocket, POLLIN, 0};
    // The result of the poll is not trusted as an answer: a wake-up, a timeout or a signal leads
    // back to the reading, which alone decides, once more even at the deadline.
    if (::poll(&attente, 1, static_cast<int>(reste)) < 0 && errno != EINTR) return false;
  }
}
