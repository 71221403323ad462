/*
 * Walks the process list, matches image paths by their lower-cased text and closes the matches one
 * at a time, never the calling process.
 */
#include "application/processes/FermetureApplicationsSoeurs.h"

#include "communication/channels/GestionMessagesWindowsInterProcessus.h"
#include "platform/core/WinError.h"
#include "platform/locale/Locale.h"
#include "platform/system/Processes.h"

uint32_t FermerApplicationsSoeurs(StringView AChemin, bool AChercherSeulement, uint32_t ADelaiArretMs) {
  const String cible = LowerCaseLocale(AChemin);
  const DWORD moi = GetCurrentProcessId();
  uint32_t nombre = 0;
  for (DWORD id : EnumProcesses()) {
    if (id == moi) continue;
    const HANDLE processus = OpenProcess(id);
    if (!processus) continue;
    String chemin;
    if (QueryFullProcessImageName(id, chemin) && LowerCaseLocale(chemin) == cible) {
      ++nombre;
      if (!AChercherSeulement) {
        DiffuserMessageInterProcessus(EnregistrerMessageInterProcessus(AChemin, OIP_ArretDemande), false);
        // A failed wait counts like a timeout and ends in termination. The waits are serial: three
        // instances that ignore the request hold the caller about 30 s at 10000 ms each.
        if (WaitForSingleObject(processus, ADelaiArretMs) != WAIT_OBJECT_0) TerminateProcess(processus, ERROR_TIMEOUT);
      }
    }
    CloseHandle(processus);
  }
  return nombre;
}
