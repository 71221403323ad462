/*
 * Passes small fixed-size messages between one user's processes through files in a per-user
 * folder. Registration gives a name the number of its line in a locked table. Broadcasting scans
 * the folder for listener sockets by file name prefix and sends each selected one the same
 * datagram. A listener binds its socket there, then Lire checks the sender given by the kernel
 * before LireDatagramme checks the content.
 */
#include "communication/channels/MessagesInterProcessus.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/WinError.h"
#include "platform/locale/Locale.h"
#include "platform/system/SettingsRoot.h"

namespace {

constexpr char kFichierTable[] = "messages-enregistres";
constexpr char kPrefixeEcouteur[] = "ecouteur-";
constexpr uint32_t kMarqueDatagramme = 0x4D495057;  // identifies our datagrams

// Sent as raw memory, so sender and receiver must agree on this layout: 4 + 4 + 8 + 8 + 4 + 4 = 32
// bytes, with no padding.
struct TypeDatagramme {
  uint32_t Marque;
  uint32_t Message;
  uint64_t WParam;
  int64_t LParam;
  uint32_t Drapeaux;
  int32_t Processus;
};

// The user's folder, created when missing; empty on failure.
std::filesystem::path DossierUtilisateur() {
  const auto dossier = SettingsRoot() / "messages" / std::to_string(getuid());
  const DWORD erreur = EnsureFolder(dossier);
  if (erreur != ERROR_SUCCESS) {
    SetLastError(erreur);
    return {};
  }
  return dossier;
}

// A socket path through the folder's descriptor, short whatever the folder's
// own path length.
sockaddr_un AdresseDans(int dossier, const std::string& nom, socklen_t& longueur) {
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  // With descriptor 5 this gives "/proc/self/fd/5/ecouteur-1234-1", well within sun_path. The path
  // only resolves while the descriptor stays open in this process.
  const std::string chemin = "/proc/self/fd/" + std::to_string(dossier) + "/" + nom;
  std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
  longueur = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + chemin.size() + 1);
  return adresse;
}

// Shared by the whole process, so that two listeners created in it, even from different threads,
// get different socket names.
std::atomic<uint32_t> gNumeroEcouteur{0};

}  // namespace

uint32_t EnregistrerMessageNomme(StringView nom) {
  // A line break inside a name would fill two lines of the table and shift the number of every
  // name added later.
  if (nom.empty() || nom.find(u'\n') != StringView::npos || nom.find(u'\0') != StringView::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto dossier = DossierUtilisateur();
  if (dossier.empty()) return 0;
  const int fd = ::open((dossier / kFichierTable).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastErrorFromErrno();
    return 0;
  }
  // Held from the read to the append, so that two processes adding new names cannot both claim the
  // same line.
  flock(fd, LOCK_EX);
  std::string contenu;
  char tampon[4096];
  for (ssize_t lus; (lus = ::read(fd, tampon, sizeof tampon)) > 0;) contenu.append(tampon, static_cast<size_t>(lus));
  const String cle = LowerCaseInvariant(nom);
  // A number is the first one plus the zero-based line index, so the third line is 0xC002.
  // Removing or reordering lines would change numbers already handed out.
  uint32_t numero = kPremierMessageEnregistre;
  size_t debut = 0;
  bool trouve = false;
  while (debut < contenu.size()) {
    size_t fin = contenu.find('\n', debut);
    if (fin == std::string::npos) fin = contenu.size();
    if (FromUtf8(std::string_view(contenu).substr(debut, fin - debut)) == cle) {
      trouve = true;
      break;
    }
    ++numero;
    debut = fin + 1;
  }
  if (!trouve) {
    // The range holds 0x4000 names (16384); the next would be 0x10000 and is refused.
    if (numero > kDernierMessageEnregistre) {
      numero = 0;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      // A torn last line (a writer that died) is ended before ours.
      std::string ligne = (!contenu.empty() && contenu.back() != '\n' ? "\n" : "") + ToUtf8(cle) + "\n";
      // A torn line was counted by the loop above, so once it is ended, numero still matches the
      // position of the new line.
      if (::pwrite(fd, ligne.data(), ligne.size(), static_cast<off_t>(contenu.size())) !=
          static_cast<ssize_t>(ligne.size())) {
        SetLastErrorFromErrno();
        numero = 0;
      }
    }
  }
  ::close(fd);  // releases the lock
  return numero;
}

bool DiffuserMessageNomme(uint32_t message, uint64_t wParam, int64_t lParam, uint32_t drapeaux) {
  const auto chemin = DossierUtilisateur();
  if (chemin.empty()) return false;
  const int dossier = ::open(chemin.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int emetteur = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (dossier < 0 || emetteur < 0) {
    SetLastErrorFromErrno();
    if (dossier >= 0) ::close(dossier);
    if (emetteur >= 0) ::close(emetteur);
    return false;
  }
  const TypeDatagramme datagramme{kMarqueDatagramme, message, wParam, lParam, drapeaux, static_cast<int32_t>(getpid())};
  // The final hyphen matters: without it, process 12 would also skip the listeners of process 123.
  const std::string prefixePropre = std::string(kPrefixeEcouteur) + std::to_string(getpid()) + "-";
  // Names are collected first because the sending loop may delete entries, which should not happen
  // while the folder is being listed.
  std::vector<std::string> noms;
  if (DIR* liste = ::opendir(chemin.c_str())) {
    while (dirent* entree = ::readdir(liste)) {
      const std::string nom = entree->d_name;
      if (nom.rfind(kPrefixeEcouteur, 0) == 0 && nom.rfind(prefixePropre, 0) != 0) noms.push_back(nom);
    }
    ::closedir(liste);
  }
  for (const std::string& nom : noms) {
    socklen_t longueur = 0;
    const sockaddr_un adresse = AdresseDans(dossier, nom, longueur);
    // ECONNREFUSED means that no socket is bound to the file any more. Other errors, such as
    // EAGAIN for a full queue, leave the file in place.
    if (::sendto(emetteur, &datagramme, sizeof datagramme, MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&adresse), longueur) < 0 &&
        errno == ECONNREFUSED)
      ::unlinkat(dossier, nom.c_str(), 0);  // its process is gone
  }
  ::close(emetteur);
  ::close(dossier);
  // True even when no listener was found or a send failed: it does not confirm delivery.
  return true;
}

TEcouteurMessagesInterProcessus::TEcouteurMessagesInterProcessus() {
  const auto chemin = DossierUtilisateur();
  // The destructor does not run when the constructor throws, so the descriptors opened so far are
  // closed here. The error code is computed by the caller, before close can change errno.
  auto echec = [this](DWORD code) {
    if (FSocket >= 0) ::close(FSocket);
    if (FDossier >= 0) ::close(FDossier);
    throw EOSError(SysErrorMessage(code), code);
  };
  if (chemin.empty()) echec(GetLastError());
  FDossier = ::open(chemin.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (FDossier < 0) echec(ErrnoToWinError(errno));
  FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (FSocket < 0) echec(ErrnoToWinError(errno));
  // The kernel attaches each sender's credentials, so that only the user's
  // own processes are heard.
  const int oui = 1;
  if (::setsockopt(FSocket, SOL_SOCKET, SO_PASSCRED, &oui, sizeof oui) != 0) echec(ErrnoToWinError(errno));
  FNom = std::string(kPrefixeEcouteur) + std::to_string(getpid()) + "-" + std::to_string(++gNumeroEcouteur);
  ::unlinkat(FDossier, FNom.c_str(), 0);  // left by a process that had our number
  socklen_t longueur = 0;
  const sockaddr_un adresse = AdresseDans(FDossier, FNom, longueur);
  // Binding creates the socket file that broadcasts look for, so it comes last, once credentials
  // are switched on.
  if (::bind(FSocket, reinterpret_cast<const sockaddr*>(&adresse), longueur) != 0) echec(ErrnoToWinError(errno));
}

TEcouteurMessagesInterProcessus::~TEcouteurMessagesInterProcessus() {
  ::close(FSocket);
  ::unlinkat(FDossier, FNom.c_str(), 0);
  ::close(FDossier);
}

// A dropped datagram does not end the read: the loop goes on to the next, so a valid message
// queued behind it is still returned.
bool TEcouteurMessagesInterProcessus::Lire(TypeMessageInterProcessus& message) {
  for (;;) {
    TypeDatagramme d{};
    TDatagrammeIdentifie recu;
    if (!RecevoirDatagrammeIdentifie(FSocket, &d, sizeof d, recu)) return false;
    if (!recu.Identifie || recu.UidEmetteur != ::geteuid()) continue;  // another user's: dropped
    if (!LireDatagramme(&d, recu.Longueur, message)) continue;          // not ours: dropped
    return true;
  }
}

bool RecevoirDatagrammeIdentifie(int socket, void* octets, size_t taille, TDatagrammeIdentifie& recu) {
  recu = {};
  iovec morceau{octets, taille};
  alignas(cmsghdr) char controle[CMSG_SPACE(sizeof(ucred))];
  msghdr entete{};
  entete.msg_iov = &morceau;
  entete.msg_iovlen = 1;
  entete.msg_control = controle;
  entete.msg_controllen = sizeof controle;
  // MSG_TRUNC: the datagram's real length, so that a longer one is not
  // taken for one of ours cut short.
  const ssize_t lus = ::recvmsg(socket, &entete, MSG_DONTWAIT | MSG_TRUNC);
  if (lus < 0) return false;
  recu.Longueur = static_cast<size_t>(lus);
  // The datagram has been consumed, so it is reported as received, but Identifie stays false and
  // Lire drops it.
  if (entete.msg_flags & MSG_CTRUNC) return true;
  for (const cmsghdr* c = CMSG_FIRSTHDR(&entete); c; c = CMSG_NXTHDR(&entete, const_cast<cmsghdr*>(c)))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len == CMSG_LEN(sizeof(ucred))) {
      ucred identite{};
      // Copied rather than cast, because CMSG_DATA does not promise an address aligned for ucred.
      std::memcpy(&identite, CMSG_DATA(c), sizeof identite);
      recu.Identifie = true;
      recu.UidEmetteur = identite.uid;
      recu.PidEmetteur = identite.pid;
    }
  return true;
}

bool LireDatagramme(const void* octets, size_t taille, TypeMessageInterProcessus& message) {
  TypeDatagramme d{};
  // Needs the real length, not the buffer's: a 40-byte datagram fills the 32-byte buffer but is
  // refused here. On refusal, message is left untouched.
  if (taille != sizeof d) return false;
  std::memcpy(&d, octets, sizeof d);
  if (d.Marque != kMarqueDatagramme) return false;
  message.Message = d.Message;
  message.WParam = d.WParam;
  message.LParam = d.LParam;
  message.Drapeaux = d.Drapeaux;
  // This is the process number the sender wrote in the datagram, not the PidEmetteur supplied by
  // the kernel.
  message.ProcessusEmetteur = d.Processus;
  return true;
}

bool TEcouteurMessagesInterProcessus::Attendre(TypeMessageInterProcessus& message, int32_t delaiMs) {
  if (Lire(message)) return true;
  pollfd attente{FSocket, POLLIN, 0};
  int resultat;
  do resultat = ::poll(&attente, 1, delaiMs < 0 ? -1 : delaiMs);
  while (resultat < 0 && errno == EINTR);
  // poll only tells that something is queued; Lire still decides whether it is an acceptable
  // message.
  return resultat > 0 && Lire(message);
}
