#include "dialogs/application/MessagesSessionCourante.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/system/SystemInfo.h"

bool SessionDuProcessus(int32_t AProcessus, uint32_t& ASession) {
  ASession = 0;
  if (AProcessus <= 0) return false;
  const std::string dossier = "/proc/" + std::to_string(AProcessus);
  std::ifstream session(dossier + "/sessionid");
  if (!session) {
    // No audit sessions on this kernel: one shared session, as for this
    // process; but the process itself must still be there.
    std::ifstream etat(dossier + "/stat");
    return static_cast<bool>(etat) && !std::ifstream("/proc/self/sessionid");
  }
  unsigned long long valeur = 0;
  if (!(session >> valeur)) return false;
  // 4294967295: not set, the process runs outside any login (as
  // CurrentSessionId reads it).
  ASession = valeur >= 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(valeur);
  return true;
}

bool LireMessageDeLaSession(TEcouteurMessagesInterProcessus& AEcouteur, TypeMessageInterProcessus& AMessage) {
  DWORD maSession = 0;
  if (CurrentSessionId(maSession) != ERROR_SUCCESS) return false;
  for (;;) {
    // Larger than any of our datagrams: a longer one is seen whole and refused.
    alignas(8) unsigned char octets[128];
    iovec morceau{octets, sizeof octets};
    alignas(cmsghdr) char controle[CMSG_SPACE(sizeof(ucred))];
    msghdr entete{};
    entete.msg_iov = &morceau;
    entete.msg_iovlen = 1;
    entete.msg_control = controle;
    entete.msg_controllen = sizeof controle;
    const ssize_t lus = ::recvmsg(AEcouteur.Descripteur(), &entete, MSG_DONTWAIT | MSG_TRUNC);
    if (lus < 0) return false;
    if (!DeMemeUtilisateur(entete)) continue;  // another user's
    int32_t emetteur = 0;
    for (const cmsghdr* c = CMSG_FIRSTHDR(&entete); c; c = CMSG_NXTHDR(&entete, const_cast<cmsghdr*>(c)))
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len == CMSG_LEN(sizeof(ucred))) {
        ucred identite{};
        std::memcpy(&identite, CMSG_DATA(c), sizeof identite);
        emetteur = identite.pid;
      }
    uint32_t sessionEmetteur = 0;
    // A sender already gone cannot be placed: not heard.
    if (!SessionDuProcessus(emetteur, sessionEmetteur) || sessionEmetteur != maSession) continue;
    if (static_cast<size_t>(lus) > sizeof octets) continue;
    if (!LireDatagramme(octets, static_cast<size_t>(lus), AMessage)) continue;
    // The process the kernel names, whatever the datagram says.
    AMessage.ProcessusEmetteur = emetteur;
    return true;
  }
}
