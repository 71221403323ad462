/*
 * Turns errno values into Windows error codes, remembers the latest code for each thread, and
 * supplies French text for a code. A failing call leaves its reason in errno;
 * SetLastErrorFromErrno passes it through ErrnoToWinError, stores the result in t_lastError and
 * returns it, and GetLastError reads it back later on the same thread. SysErrorMessage is
 * independent of that state: it looks up whatever code it is given in kMessages. The translation
 * has to happen soon after the failure, because any later library call may overwrite errno.
 */
#include "platform/core/WinError.h"

#include <cerrno>

namespace {
// One copy per thread, starting at 0 (ERROR_SUCCESS), so a failure on one thread is invisible to
// the others and needs no lock. Nothing here clears it on success: the value stays until the next
// SetLastError, so it means something only after a call that has reported failure.
thread_local DWORD t_lastError = 0;

// Pairs a code with its message. The text points at a string literal, which lives as long as the
// program, so an entry owns nothing and the table can be constexpr.
struct Entry {
  DWORD code;
  const char16_t* text;
};

// Holds a message for each DWORD code declared in the header, and so for every result of
// ErrnoToWinError. A code added to the header needs a row here too, or SysErrorMessage answers an
// empty string for it. The lookup takes the first match and does not rely on sorting, so rows may
// go in any order, but a second row for the same code would never be reached.
constexpr Entry kMessages[] = {
    {ERROR_SUCCESS, u"L'opération a réussi."},
    {ERROR_INVALID_FUNCTION, u"Fonction incorrecte."},
    {ERROR_FILE_NOT_FOUND, u"Le fichier spécifié est introuvable."},
    {ERROR_PATH_NOT_FOUND, u"Le chemin d'accès spécifié est introuvable."},
    {ERROR_TOO_MANY_OPEN_FILES, u"Le système ne peut pas ouvrir le fichier."},
    {ERROR_ACCESS_DENIED, u"Accès refusé."},
    {ERROR_INVALID_HANDLE, u"Descripteur non valide."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Espace insuffisant pour traiter cette commande."},
    {ERROR_INVALID_DATA, u"Données non valides."},
    {ERROR_OUTOFMEMORY, u"Espace de stockage insuffisant pour exécuter cette opération."},
    {ERROR_NOT_READY, u"Le périphérique n'est pas prêt."},
    {ERROR_SHARING_VIOLATION, u"Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus."},
    {ERROR_LOCK_VIOLATION, u"Le processus ne peut pas accéder au fichier car un autre processus en a verrouillé une partie."},
    {ERROR_HANDLE_EOF, u"Fin de fichier atteinte."},
    {ERROR_NOT_SUPPORTED, u"Cette demande n'est pas prise en charge."},
    {ERROR_BAD_NETPATH, u"Le chemin réseau n'a pas été trouvé."},
    {ERROR_NETNAME_DELETED, u"Le nom réseau spécifié n'est plus disponible."},
    {ERROR_FILE_EXISTS, u"Le fichier existe."},
    {ERROR_INVALID_PARAMETER, u"Paramètre incorrect."},
    {ERROR_BROKEN_PIPE, u"Le canal de communication a été fermé."},
    {ERROR_DISK_FULL, u"Espace insuffisant sur le disque."},
    {ERROR_SEM_TIMEOUT, u"Le délai de temporisation de sémaphore a expiré."},
    {ERROR_INSUFFICIENT_BUFFER, u"La zone de données passée à un appel système est insuffisante."},
    {ERROR_INVALID_NAME, u"La syntaxe du nom de fichier, de répertoire ou de volume est incorrecte."},
    {ERROR_DIR_NOT_EMPTY, u"Le répertoire n'est pas vide."},
    {ERROR_BAD_PATHNAME, u"Le chemin d'accès spécifié n'est pas valide."},
    {ERROR_ALREADY_EXISTS, u"Impossible de créer un fichier déjà existant."},
    {ERROR_FILENAME_EXCED_RANGE, u"Le nom de fichier ou l'extension est trop long."},
    {ERROR_PIPE_BUSY, u"Toutes les instances des canaux de communication sont occupées."},
    {ERROR_NO_DATA, u"Le canal de communication est sur le point d'être fermé."},
    {ERROR_PIPE_NOT_CONNECTED, u"Il n'y a pas de processus à l'autre extrémité du canal."},
    {ERROR_MORE_DATA, u"Plus de données sont disponibles."},
    {WAIT_TIMEOUT, u"Le délai d'attente a expiré."},
    {ERROR_NO_MORE_ITEMS, u"Il n'y a plus de données."},
    {ERROR_DIRECTORY, u"Nom de répertoire non valide."},
    {ERROR_NOT_OWNER, u"Tentative de libération d'un mutex dont l'appelant n'est pas propriétaire."},
    {ERROR_TOO_MANY_POSTS, u"Trop de publications ont été faites pour un sémaphore."},
    {ERROR_PIPE_CONNECTED, u"Il y a un processus à l'autre extrémité du canal."},
    {ERROR_OPERATION_ABORTED, u"L'opération d'entrée/sortie a été abandonnée en raison de l'arrêt d'un thread ou à la demande d'une application."},
    {ERROR_IO_INCOMPLETE, u"L'événement d'entrée/sortie avec chevauchement n'est pas dans un état signalé."},
    {ERROR_IO_PENDING, u"Opération d'entrée/sortie avec chevauchement en cours d'exécution."},
    {ERROR_NOACCESS, u"L'accès à cet emplacement de la mémoire n'est pas valide."},
    {ERROR_INVALID_FLAGS, u"Indicateurs non valides."},
    {ERROR_INVALID_SERVICE_CONTROL, u"La demande de contrôle n'est pas valide pour ce service."},
    {ERROR_SERVICE_REQUEST_TIMEOUT, u"Le service n'a pas répondu assez vite à la demande de lancement ou de contrôle."},
    {ERROR_SERVICE_ALREADY_RUNNING, u"Une instance du service s'exécute déjà."},
    {ERROR_SERVICE_DISABLED, u"Le service ne peut pas être démarré parce qu'il est désactivé ou qu'aucun périphérique activé ne lui est associé."},
    {ERROR_SERVICE_DOES_NOT_EXIST, u"Le service spécifié n'existe pas en tant que service installé."},
    {ERROR_SERVICE_CANNOT_ACCEPT_CTRL, u"Le service ne peut pas accepter de messages de contrôle pour l'instant."},
    {ERROR_SERVICE_NOT_ACTIVE, u"Le service n'a pas été démarré."},
    {ERROR_SERVICE_SPECIFIC_ERROR, u"Le service a retourné un code d'erreur qui lui est spécifique."},
    {ERROR_PROCESS_ABORTED, u"Le processus s'est arrêté de façon inattendue."},
    {ERROR_SERVICE_MARKED_FOR_DELETE, u"Le service spécifié a été marqué pour suppression."},
    {ERROR_SERVICE_EXISTS, u"Le service spécifié existe déjà."},
    {ERROR_DUPLICATE_SERVICE_NAME, u"Le nom est déjà utilisé comme nom de service ou comme nom d'affichage de service."},
    {ERROR_NO_ASSOCIATION, u"Aucune application n'est associée au fichier spécifié pour cette opération."},
    {ERROR_NOT_FOUND, u"Élément introuvable."},
    {ERROR_CANCELLED, u"L'opération a été annulée par l'utilisateur."},
    {ERROR_CONNECTION_REFUSED, u"L'ordinateur distant a refusé la connexion réseau."},
    {ERROR_CONNECTION_ABORTED, u"La connexion réseau a été abandonnée par le système local."},
    {ERROR_INVALID_WINDOW_HANDLE, u"Handle de fenêtre non valide."},
    {ERROR_TIMEOUT, u"Cette opération a expiré car le délai d'attente a été dépassé."},
    {WSAEINTR, u"Une opération de blocage a été interrompue par un appel à WSACancelBlockingCall."},
    {WSAEBADF, u"Le descripteur de fichier fourni n'est pas valide."},
    {WSAEACCES, u"Une tentative d'accès à un socket de manière interdite par ses autorisations d'accès a été tentée."},
    {WSAEFAULT, u"Le système a détecté une adresse de pointeur non valide en essayant d'utiliser un argument pointeur dans un appel."},
    {WSAEINVAL, u"Un argument non valide a été fourni."},
    {WSAEMFILE, u"Trop de sockets ouverts."},
    {WSAEWOULDBLOCK, u"Une opération non bloquante sur un socket n'a pas pu être achevée immédiatement."},
    {WSAEINPROGRESS, u"Une opération de blocage est en cours d'exécution."},
    {WSAEALREADY, u"Une opération a été tentée sur un socket non bloquant qui avait déjà une opération en cours."},
    {WSAENOTSOCK, u"Une opération a été tentée sur autre chose qu'un socket."},
    {WSAEMSGSIZE, u"Un message envoyé sur un socket datagramme était plus volumineux que la mémoire tampon de message interne."},
    {WSAEAFNOSUPPORT, u"Une adresse incompatible avec le protocole demandé a été utilisée."},
    {WSAEADDRINUSE, u"Une seule utilisation de chaque adresse de socket (protocole/adresse réseau/port) est habituellement autorisée."},
    {WSAEADDRNOTAVAIL, u"L'adresse demandée n'est pas valide dans son contexte."},
    {WSAENETDOWN, u"Une opération de socket a rencontré un réseau inactif."},
    {WSAENETUNREACH, u"Une opération a été tentée sur un réseau impossible à atteindre."},
    {WSAECONNABORTED, u"Une connexion établie a été abandonnée par un logiciel de votre ordinateur hôte."},
    {WSAECONNRESET, u"Une connexion existante a dû être fermée par l'hôte distant."},
    {WSAENOBUFS, u"Une opération sur un socket n'a pas pu être effectuée car le système ne disposait pas de suffisamment d'espace dans la mémoire tampon ou parce que la file d'attente était saturée."},
    {WSAEISCONN, u"Une demande de connexion a été effectuée sur un socket déjà connecté."},
    {WSAENOTCONN, u"Une demande d'envoi ou de réception de données n'a pas été autorisée car le socket n'est pas connecté."},
    {WSAESHUTDOWN, u"Une demande d'envoi ou de réception de données n'a pas été autorisée car le socket avait déjà été éteint."},
    {WSAETIMEDOUT, u"Une tentative de connexion a échoué car le parti connecté n'a pas répondu convenablement au-delà d'une certaine durée ou une connexion établie a échoué car l'hôte de connexion n'a pas répondu."},
    {WSAECONNREFUSED, u"Aucune connexion n'a pu être établie car l'ordinateur cible l'a expressément refusée."},
    {WSAEHOSTUNREACH, u"Une opération a été tentée sur un hôte impossible à atteindre."},
    {WSAHOST_NOT_FOUND, u"Hôte inconnu."},
    {WSATRY_AGAIN, u"Il s'agit en général d'une erreur temporaire qui se produit durant la résolution du nom d'hôte et qui signifie que le serveur local n'a pas reçu de réponse d'un serveur faisant autorité."},
    {WSANO_DATA, u"Le nom demandé est valide, mais aucune donnée du type requise n'a été trouvée."},
};
}  // namespace

// Reading does not reset the value, so repeated calls give the same code until something on this
// thread stores another.
DWORD GetLastError() { return t_lastError; }
// Overwrites unconditionally, even with ERROR_SUCCESS. Code that cleans up after a failure should
// save the code first and put it back if the cleanup may set its own.
void SetLastError(DWORD code) { t_lastError = code; }

// Pure mapping: it touches neither errno nor the stored last error. The flag matters only in the
// cases with a conditional; the others give one code whichever way they are called. EBADF becomes
// 6 for a file and 10009 for a socket, while ENOTSOCK is 10038 in both. Several errno values share
// a result, so the original errno cannot be recovered from the code.
DWORD ErrnoToWinError(int e, bool forSocket) {
  switch (e) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    // The per-process limit (EMFILE) and the system-wide limit (ENFILE) are merged, so callers
    // cannot tell which one was hit.
    case EMFILE: case ENFILE: return forSocket ? WSAEMFILE : ERROR_TOO_MANY_OPEN_FILES;
    // A read-only file system (EROFS) is reported like a permission refusal.
    case EACCES: case EPERM: case EROFS: return forSocket ? WSAEACCES : ERROR_ACCESS_DENIED;
    case EBADF: return forSocket ? WSAEBADF : ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    // ETXTBSY, raised for a program file that is being executed, counts as a file in use, just
    // like EBUSY.
    case EBUSY: case ETXTBSY: return ERROR_SHARING_VIOLATION;
    // Gives 183, not ERROR_FILE_EXISTS (80). Callers that test for an existing file after an errno
    // failure must compare with ERROR_ALREADY_EXISTS.
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return forSocket ? WSAEINVAL : ERROR_INVALID_PARAMETER;
    // Writing when the other end is gone. Sockets get the same code as ECONNRESET, but files and
    // pipes keep the two apart: 232 here, 109 for ECONNRESET.
    case EPIPE: return forSocket ? WSAECONNRESET : ERROR_NO_DATA;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    // Windows also answers access denied when a directory is opened as if it were a file.
    case EISDIR: return ERROR_ACCESS_DENIED;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so this case covers both; a separate
    // label for it would be a duplicate and would not compile.
    case EAGAIN: return forSocket ? WSAEWOULDBLOCK : ERROR_IO_PENDING;
    case EINPROGRESS: return forSocket ? WSAEINPROGRESS : ERROR_IO_PENDING;
    // Errno values such as this one, which belong to sockets, yield a WSA code even when forSocket
    // is false.
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return forSocket ? WSAEMSGSIZE : ERROR_MORE_DATA;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    // Without forSocket, errors of a socket-like channel are told in pipe terms: an address in use
    // becomes 231, a missing peer (ENOTCONN) 233 and a reset connection 109.
    case EADDRINUSE: return forSocket ? WSAEADDRINUSE : ERROR_PIPE_BUSY;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return forSocket ? WSAECONNABORTED : ERROR_CONNECTION_ABORTED;
    case ECONNRESET: return forSocket ? WSAECONNRESET : ERROR_BROKEN_PIPE;
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return forSocket ? WSAENOTCONN : ERROR_PIPE_NOT_CONNECTED;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return forSocket ? WSAETIMEDOUT : ERROR_TIMEOUT;
    case ECONNREFUSED: return forSocket ? WSAECONNREFUSED : ERROR_CONNECTION_REFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    // An interrupted call and a cancelled one (ECANCELED) look the same outside sockets: both give
    // 995. Code that wants to retry after a signal must check errno itself before the translation.
    case EINTR: return forSocket ? WSAEINTR : ERROR_OPERATION_ABORTED;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case EFAULT: return forSocket ? WSAEFAULT : ERROR_NOACCESS;
    case ELOOP: return ERROR_BAD_PATHNAME;
    // A rename or link across file systems shares its code with ENOTSUP, so a caller wanting to
    // fall back to copying cannot single it out by code 50 alone.
    case EXDEV: return ERROR_NOT_SUPPORTED;
    // Any errno without a case, EIO for instance, ends up as 1. The result is never ERROR_SUCCESS
    // for a nonzero errno, so an unknown failure still reads as a failure.
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Call it straight after the failing call. With errno at ENOENT it stores and returns 2, for which
// SysErrorMessage gives "Le fichier spécifié est introuvable." With errno at 0 it stores
// ERROR_SUCCESS, wiping the earlier code.
DWORD SetLastErrorFromErrno(bool forSocket) {
  DWORD code = ErrnoToWinError(errno, forSocket);
  SetLastError(code);
  return code;
}

// Scans the table from the top, which is cheap enough for error reporting with a table this small.
// ERROR_SUCCESS has a text of its own, so a non-empty answer does not mean that something failed.
String SysErrorMessage(DWORD code) {
  for (const Entry& e : kMessages)
    if (e.code == code) return e.text;
  // Callers that show the text to a user should allow for this empty result and fall back on the
  // number.
  return String();
}
