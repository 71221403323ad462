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
    TDatagrammeIdentifie recu;
    if (!RecevoirDatagrammeIdentifie(AEcouteur.Descripteur(), octets, sizeof octets, recu)) return false;
    if (!recu.Identifie || recu.UidEmetteur != ::geteuid()) continue;  // another user's
    const int32_t emetteur = recu.PidEmetteur;
    const size_t lus = recu.Longueur;
    uint32_t sessionEmetteur = 0;
    // A sender already gone cannot be placed: not heard.
    if (!SessionDuProcessus(emetteur, sessionEmetteur) || sessionEmetteur != maSession) continue;
    if (lus > sizeof octets) continue;
    if (!LireDatagramme(octets, lus, AMessage)) continue;
    // The process the kernel names, whatever the datagram says.
    AMessage.ProcessusEmetteur = emetteur;
    return true;
  }
}
