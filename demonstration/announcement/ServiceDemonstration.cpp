/*
 * Creates, starts and stops the demonstration server's service through the service manager, and
 * lets the server process report its own state back. The two sides meet in the service's status:
 * the caller polls it in AttendreEtat, while the server moves it from start pending to running to
 * stopped through TEtatServiceDemonstration. The service has to be registered before it can be
 * started, and a start succeeds only once the status says running, which the server reports with
 * SignalerEnService. The functions that act on a service return an empty string for success and a
 * message in French otherwise.
 */
#include "demonstration/announcement/ServiceDemonstration.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/Format.h"
#include "platform/core/WinError.h"
#include "platform/system/Processes.h"
#include "platform/system/Ticks.h"

namespace {

// The manager's and the service's handles, closed however the call ends.
struct TPoignees {
  SC_HANDLE Gestionnaire = 0;
  SC_HANDLE Service = 0;
  // A returned message is built before this destructor runs, so closing the handles cannot disturb
  // the error code that Raison reads.
  ~TPoignees() {
    if (Service) CloseServiceHandle(Service);
    if (Gestionnaire) CloseServiceHandle(Gestionnaire);
  }
};

String Raison(StringView AEtape) {
  // Read before any string is built, since that work could change the last error.
  const DWORD code = GetLastError();
  return String(AEtape) + u" : " + SysErrorMessage(code);
}

// Waits until the service's state is `AEtat` (or no longer a pending one).
SERVICE_STATUS_PROCESS AttendreEtat(SC_HANDLE AService, DWORD AEtatAttendu, int64_t ADelaiMs) {
  // The deadline is tested after the query, so a delay of zero or less still reads the state once.
  // With 250 ms the state is read at about 0, 100, 200 and 300 ms: the wait may overrun by one
  // step.
  const uint64_t fin = GetTickCount64() + static_cast<uint64_t>(ADelaiMs > 0 ? ADelaiMs : 0);
  SERVICE_STATUS_PROCESS etat{};
  for (;;) {
    // A failed query counts as state 0, which matches no service state, so the loop tries again
    // until the deadline.
    if (!QueryServiceStatusEx(AService, &etat)) etat = SERVICE_STATUS_PROCESS{};
    if (etat.dwCurrentState == AEtatAttendu || GetTickCount64() >= fin) return etat;
    // Started, then stopped before it ran: its end is the answer.
    if (AEtatAttendu == SERVICE_RUNNING && etat.dwCurrentState == SERVICE_STOPPED) return etat;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

String NomServiceDemonstration(StringView ATube) { return u"NorvaneDemonstration-" + String(ATube); }

String LigneDeCommande(const std::vector<String>& AArguments) {
  String ligne;
  for (const String& argument : AArguments) {
    if (!ligne.empty()) ligne += u' ';
    // Bare when nothing in it needs the quotes.
    const bool nu = !argument.empty() && argument.find_first_of(u" \t\n\r\"") == String::npos;
    ligne += nu ? argument : QuoteCommandLineArgument(argument);
  }
  return ligne;
}

String InscrireServiceDemonstration(StringView ANom, StringView ALibelle, StringView ALigneDeCommande) {
  TPoignees p;
  p.Gestionnaire = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  if (!p.Gestionnaire) return Raison(u"Gestionnaire de services");
  p.Service = OpenService(p.Gestionnaire, ANom, SERVICE_ALL_ACCESS);
  if (p.Service) {
    ServiceConfig config;
    // A configuration that cannot be read is treated like a different command line and goes on to
    // the state check.
    if (QueryServiceConfig(p.Service, &config) && config.binaryPath == ALigneDeCommande) return {};
    SERVICE_STATUS_PROCESS etat{};
    // Running under another command line: it is left as it stands.
    if (!QueryServiceStatusEx(p.Service, &etat) || etat.dwCurrentState != SERVICE_STOPPED) return {};
    if (!DeleteService(p.Service)) return Raison(u"Suppression de l'ancien service");
    // A deleted Win32 service disappears only when its handles are closed, so this one is closed
    // before CreateService reuses the name. Zeroing it keeps TPoignees from closing it twice.
    CloseServiceHandle(p.Service);
    p.Service = 0;
  } else if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) {
    return Raison(u"Ouverture du service");
  }
  p.Service = CreateService(p.Gestionnaire, ANom, ALibelle, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                            ALigneDeCommande, u"", u"", u"", SERVICE_DEMAND_START);
  if (!p.Service) return Raison(u"Création du service");
  ChangeServiceDescription(p.Service, u"Le serveur de démonstration de la console, relancé depuis sa tuile");
  return {};
}

String DemarrerServiceDemonstration(StringView ANom, int64_t ADelaiMs, uint32_t& APid) {
  // Set first, so that every failure below leaves 0.
  APid = 0;
  TPoignees p;
  p.Gestionnaire = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  if (!p.Gestionnaire) return Raison(u"Gestionnaire de services");
  p.Service = OpenService(p.Gestionnaire, ANom, SERVICE_ALL_ACCESS);
  if (!p.Service) return Raison(u"Ouverture du service");
  // A service already running is not a failure: the wait below then returns at once with its
  // process.
  if (!StartService(p.Service) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
    return Raison(u"Démarrage du service");
  const SERVICE_STATUS_PROCESS etat = AttendreEtat(p.Service, SERVICE_RUNNING, ADelaiMs);
  if (etat.dwCurrentState != SERVICE_RUNNING) {
    if (etat.dwCurrentState == SERVICE_STOPPED)
      return Format(u"le serveur s'est arrêté aussitôt (code %d)", {static_cast<int64_t>(etat.dwWin32ExitCode)});
    return u"le serveur n'a pas démarré à temps";
  }
  APid = etat.dwProcessId;
  return {};
}

String ArreterServiceDemonstration(StringView ANom, int64_t ADelaiMs) {
  TPoignees p;
  p.Gestionnaire = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  if (!p.Gestionnaire) return Raison(u"Gestionnaire de services");
  p.Service = OpenService(p.Gestionnaire, ANom, SERVICE_ALL_ACCESS);
  if (!p.Service) return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? String() : Raison(u"Ouverture du service");
  SERVICE_STATUS_PROCESS etat{};
  // A service that is not active passes too; the wait then confirms that it is stopped.
  if (!ControlService(p.Service, SERVICE_CONTROL_STOP, &etat) && GetLastError() != ERROR_SERVICE_NOT_ACTIVE)
    return Raison(u"Arrêt du service");
  etat = AttendreEtat(p.Service, SERVICE_STOPPED, ADelaiMs);
  return etat.dwCurrentState == SERVICE_STOPPED ? String() : String(u"le serveur ne s'est pas arrêté à temps");
}

TEtatServiceDemonstration::TEtatServiceDemonstration() {
  const String nom = CurrentServiceName();
  if (nom.empty()) return;
  FHandle = RegisterServiceStatusHandle(nom);
  if (!FHandle) return;
  // Starting: not counted as running before it listens.
  SERVICE_STATUS_PROCESS etat;
  etat.dwCurrentState = SERVICE_START_PENDING;
  etat.dwWaitHint = 15000;
  SetServiceStatus(FHandle, etat);
}

// Covers an exit without an explicit SignalerArret; after one, FHandle is 0 and nothing is
// reported twice.
TEtatServiceDemonstration::~TEtatServiceDemonstration() {
  if (FHandle) SignalerArret();
}

void TEtatServiceDemonstration::SignalerEnService() {
  if (!FHandle) return;
  SERVICE_STATUS_PROCESS etat;
  etat.dwCurrentState = SERVICE_RUNNING;
  etat.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  SetServiceStatus(FHandle, etat);
}

void TEtatServiceDemonstration::SignalerArret() {
  if (!FHandle) return;
  SERVICE_STATUS_PROCESS etat;
  etat.dwCurrentState = SERVICE_STOPPED;
  SetServiceStatus(FHandle, etat);
  // Closed only after the stopped state is sent through it; the zero then turns later calls into
  // no-ops.
  CloseHandle(FHandle);
  FHandle = 0;
}
