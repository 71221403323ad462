/*
 * Installs, removes, lists and queries Windows services and changes their state, through handles
 * that live no longer than one call. Reading meets in GetInfosServiceNT, which fills a
 * TypeInfosServiceNT; ListerServicesNorvane calls it for entries that pass its title filters, and
 * the group removal walks the resulting list. States are the system's numbers, with 0 added for a
 * service that cannot be opened or queried, so 0 also serves as the request for removal. Nothing
 * is kept between calls: results go back through return values and output parameters.
 */
#include "application/winservices/ServiceControlManager.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/Attente.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "platform/system/Processes.h"

namespace {

constexpr char16_t kPrefixeTitreNorvane[] = u"Norvane - ";

// A manager or service handle closed at the end of its scope.
class HandleSC {
 public:
  explicit HandleSC(SC_HANDLE h = 0) : FHandle(h) {}
  ~HandleSC() { Fermer(); }
  // A copy would close the same handle a second time, so ownership stays with one object.
  HandleSC(const HandleSC&) = delete;
  HandleSC& operator=(const HandleSC&) = delete;
  SC_HANDLE Get() const { return FHandle; }
  // Zeroing the handle makes a second call harmless, which the destructor relies on after an
  // explicit close.
  void Fermer() {
    if (FHandle) CloseServiceHandle(FHandle);
    FHandle = 0;
  }
  void Reprendre(SC_HANDLE h) {
    Fermer();
    FHandle = h;
  }

 private:
  SC_HANDLE FHandle;
};

// Reads the thread's last error, so it must run straight after the failed call. In a throw it is
// evaluated before the handles in scope are closed, and their closing cannot replace the code.
Exception ErreurSysteme(StringView AAppel) {
  return CreerExceptionErreurWindowsRes(SErreurInterneServices, GetLastError(), AAppel);
}

// A zero delay returns at once. Without an AAttente the calling thread simply sleeps; with one,
// the delay goes through AttendreDelai.
void Patienter(IAttente* AAttente, uint32_t ADelai) {
  if (ADelai == 0) return;
  if (AAttente) {
    AttendreDelai(AAttente, ADelai);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ADelai));
  }
}

// Changes A to Z only, so accented capitals stay as they are. The length does not change either,
// and positions found in the result are valid in the source text.
String MinusculesAscii(StringView s) {
  String r(s);
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return r;
}

// These are the states the wait in ChangerEtatServiceNT keeps polling. State 0 is not among them,
// so a vanished service ends that wait.
bool EstEtatEnAttente(uint32_t AEtat) {
  return AEtat == SERVICE_START_PENDING || AEtat == SERVICE_STOP_PENDING || AEtat == SERVICE_CONTINUE_PENDING ||
         AEtat == SERVICE_PAUSE_PENDING;
}

}  // namespace

// The cases are the system's values from SERVICE_STOPPED (1) to SERVICE_PAUSED (7). State 0, left
// when no status could be read, gives an empty text.
String TypeInfosServiceNT::LibelleEtat() const {
  switch (Etat) {
    case 1: return u"Arrêté";
    case 2: return u"Démarrage en cours";
    case 3: return u"Arrêt en cours";
    case 4: return u"Démarré";
    case 5: return u"Redémarrage en cours";
    case 6: return u"Va être suspendu";
    case 7: return u"Suspendu";
  }
  return String();
}

// Boot (0), system (1) and automatic (2) starts share one label. The default 5 stands for an
// unread configuration and gives an empty text.
String TypeInfosServiceNT::LibelleModeDemarrage() const {
  switch (ModeDemarrage) {
    case 0:
    case 1:
    case 2: return u"Automatique";
    case 3: return u"Manuel";
    case 4: return u"Désactivé";
  }
  return String();
}

bool TListeServices::Charger(SC_HANDLE AHandleGestionnaire, uint32_t AServiceType) {
  FServices.clear();
  return EnumServicesStatus(AHandleGestionnaire, AServiceType == 0 ? SERVICE_WIN32 | SERVICE_DRIVER : AServiceType,
                            SERVICE_STATE_ALL, &FServices);
}

// The pointer leads into FServices: it is valid only until the next Charger or the end of the list
// object.
const ServiceEnumEntry* TListeServices::GetService(int32_t AIndice) const {
  if (AIndice < 1 || AIndice > NombreServices()) return nullptr;
  return &FServices[static_cast<size_t>(AIndice - 1)];
}

// For the names A and B the result is A, NUL, B, NUL, NUL: five characters. The length must travel
// with the text, since a reader that stops at the first NUL would see only A.
String TexteDependancesServiceNT(const std::vector<String>& ADependances) {
  String texte;
  if (ADependances.empty()) return texte;
  for (const String& d : ADependances) {
    texte += d;
    texte += u'\0';
  }
  texte += u'\0';
  return texte;
}

String ExecutableDuCheminBinaire(StringView ACheminBinaire) {
  if (!ACheminBinaire.empty() && ACheminBinaire[0] == u'"') {
    // In "C:\a.exe" -svc the closing quote is at position 9, so 8 characters are taken from
    // position 1. Without a closing quote the whole rest is taken.
    const size_t fin = ACheminBinaire.find(u'"', 1);
    return String(ACheminBinaire.substr(1, fin == StringView::npos ? StringView::npos : fin - 1));
  }
  const String minuscules = MinusculesAscii(ACheminBinaire);
  // The search runs on the lower-case copy but the cut is made in the original, which keeps its
  // case. For C:\P\a.exe -svc the match is at 6, so the first 10 characters are returned.
  const size_t exe = minuscules.rfind(u".exe");
  if (exe != String::npos) return String(ACheminBinaire.substr(0, exe + 4));
  const std::vector<String> arguments = CommandLineToArgv(ACheminBinaire);
  return arguments.empty() ? String() : arguments[0];
}

// Creates an automatically started service in its own process, then sets its options one by one
// through the handle just obtained. The description and the failure actions do not affect the
// result.
bool TServiceControlManager::InstallerServiceNT(StringView AIdentifiant, StringView ATitre, StringView ADescription,
                                                StringView AExecutable, StringView AParametresLigneDeCommande,
                                                StringView ANomCompte, StringView AMotDePasse,
                                                const std::vector<String>& ADependances, bool AAjouterPrefixeNorvane,
                                                bool ADebutDiffere) {
  // A quote inside the executable's path would end its quoted part early.
  if (AExecutable.find(u'"') != StringView::npos) return false;
  HandleSC gestionnaire(OpenSCManager(SC_MANAGER_ALL_ACCESS));
  if (!gestionnaire.Get()) return false;
  const String dependances = TexteDependancesServiceNT(ADependances);
  // The quotes keep a path with spaces in one piece. The final -svc is the switch by which
  // TSingletonServiceNTNorvane::EstLance recognises a start as a service, so the two must change
  // together.
  const String chemin = u"\"" + String(AExecutable) + u"\" " + String(AParametresLigneDeCommande) + u" -svc";
  const String titre = AAjouterPrefixeNorvane ? String(kPrefixeTitreNorvane) + String(ATitre) : String(ATitre);
  HandleSC service(CreateService(gestionnaire.Get(), AIdentifiant, titre, SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, chemin, dependances, ANomCompte, AMotDePasse,
                                 SERVICE_AUTO_START, SERVICE_ERROR_NORMAL));
  if (!service.Get()) return false;
  bool resultat = true;
  // The service already exists here: false from this step means that the delayed start was not
  // set, not that the creation failed.
  if (ADebutDiffere) resultat = ChangeServiceDelayedAutoStart(service.Get(), true);
  ChangeServiceDescription(service.Get(), ADescription);
  ServiceFailureActions actions;
  // The failure count goes back to zero after 1800 s (30 minutes) without a failure. Until then
  // the restarts come after 60 s, 60 s and 900 s, as the action delays are in milliseconds, and
  // the system repeats the last action for further failures.
  actions.resetPeriodSeconds = 1800;
  actions.actions = {{SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 900000}};
  ChangeServiceFailureActions(service.Get(), actions);
  return resultat;
}

// True means that the deletion was accepted. The system removes the service only once it is
// stopped and its open handles are closed, so it can still be found for a while.
bool TServiceControlManager::DesinstallerServiceNT(StringView AIdentService) {
  HandleSC gestionnaire(OpenSCManager(SC_MANAGER_ALL_ACCESS));
  if (!gestionnaire.Get()) return false;
  HandleSC service(OpenService(gestionnaire.Get(), AIdentService, SERVICE_ALL_ACCESS));
  return service.Get() && DeleteService(service.Get());
}

// Removes the services one after the other and builds one message line for each. The result of the
// deletion is not used: the line depends on the state read after the pause, where 0 means that the
// service is no longer found.
void TServiceControlManager::DesinstallerServicesNorvane(StringView ACritereTitre, String& AMessage,
                                                         uint32_t ADelaiVerificationMs) {
  AMessage.clear();
  // The list is complete before the first removal, so deleting services does not disturb the walk.
  for (const TypeInfosServiceNT& infos : ListerServicesNorvane(ACritereTitre, u"")) {
    DesinstallerServiceNT(infos.Ident);
    Patienter(nullptr, ADelaiVerificationMs);
    const uint32_t etat = EtatDuServiceNT(infos.Ident);
    if (!AMessage.empty()) AMessage += u"\r\n";
    const ResString* texte = nullptr;
    switch (etat) {
      case 0: texte = &SServiceSupprime; break;
      case 1: texte = &SServiceArrete; break;
      case 2: texte = &SServiceEnDemarrage; break;
      case 3: texte = &SServiceEnArret; break;
      case 4: texte = &SServiceLance; break;
      case 5: texte = &SServiceEnRedemarrage; break;
      case 6: texte = &SServiceVaEtreSuspendu; break;
      case 7: texte = &SServiceSuspendu; break;
    }
    if (texte) AMessage += Format(*texte, infos.Titre);
  }
}

bool TServiceControlManager::GetInfosServiceNT(StringView AIdentifiantServiceNT,
                                               TypeInfosServiceNT& AInfosServiceNT) {
  HandleSC gestionnaire(OpenSCManager(GENERIC_READ_ACCESS));
  if (!gestionnaire.Get()) return false;
  // The other overload takes an open manager, which lets ListerServicesNorvane read many services
  // through a single connection.
  return GetInfosServiceNT(gestionnaire.Get(), AIdentifiantServiceNT, AInfosServiceNT);
}

// Returns true as soon as the service can be opened. Each later query that fails just leaves its
// fields at their defaults, so a caller must not take true as proof that they are all filled.
bool TServiceControlManager::GetInfosServiceNT(SC_HANDLE AGestionnaire, StringView AIdentifiantServiceNT,
                                               TypeInfosServiceNT& AInfosServiceNT) {
  // Clears what the caller's structure held before, so that a failed call leaves no data of
  // another service in it.
  AInfosServiceNT = TypeInfosServiceNT();
  HandleSC service(OpenService(AGestionnaire, AIdentifiantServiceNT, GENERIC_READ_ACCESS));
  if (!service.Get()) return false;
  AInfosServiceNT.Ident = String(AIdentifiantServiceNT);
  AInfosServiceNT.ModeDemarrage = 5;
  ServiceConfig config;
  if (QueryServiceConfig(service.Get(), &config)) {
    AInfosServiceNT.ModeDemarrage = config.startType;
    // Keeps the whole command line, quotes and arguments included; the file filter of
    // ListerServicesNorvane expects this form.
    AInfosServiceNT.Executable = config.binaryPath;
    AInfosServiceNT.Titre = config.displayName;
    const String executable = ExecutableDuCheminBinaire(config.binaryPath);
    std::string natif;
    struct stat st {};
    // The version is read only for a path that can be converted and that stat finds.
    if (!executable.empty() && EssayerCheminNatif(executable, natif) && !natif.empty() &&
        ::stat(natif.c_str(), &st) == 0) {
      try {
        AInfosServiceNT.Version = VersionFichier(executable);
      } catch (const Exception&) {
        AInfosServiceNT.Version = TypeVersion();
      }
    }
  }
  SERVICE_STATUS_PROCESS statut;
  if (QueryServiceStatusEx(service.Get(), &statut)) AInfosServiceNT.Etat = statut.dwCurrentState;
  String description;
  if (QueryServiceDescription(service.Get(), &description)) AInfosServiceNT.Description = description;
  return true;
}

// Tests the enumerated names first and opens a service only when they match. If the manager cannot
// be opened or read, the list is empty, just as when nothing matches.
std::vector<TypeInfosServiceNT> TServiceControlManager::ListerServicesNorvane(StringView ACritereTitre,
                                                                              StringView AFichierExe) {
  std::vector<TypeInfosServiceNT> liste;
  HandleSC gestionnaire(OpenSCManager(GENERIC_READ_ACCESS));
  if (!gestionnaire.Get()) return liste;
  TListeServices services;
  if (!services.Charger(gestionnaire.Get(), 0)) return liste;
  const String fichierExe = MinusculesAscii(AFichierExe);
  for (int32_t i = 1; i <= services.NombreServices(); ++i) {
    const ServiceEnumEntry* s = services.GetService(i);
    if (!StringView(s->displayName).starts_with(kPrefixeTitreNorvane)) continue;
    // The criterion may occur in the title or in the service name, with case respected. An empty
    // criterion accepts them all.
    if (!ACritereTitre.empty() && s->displayName.find(ACritereTitre) == String::npos &&
        s->name.find(ACritereTitre) == String::npos)
      continue;
    TypeInfosServiceNT infos;
    // A service may disappear or refuse access after the enumeration; it is skipped and the others
    // are still listed.
    if (!GetInfosServiceNT(gestionnaire.Get(), s->name, infos)) continue;
    if (!fichierExe.empty()) {
      // Removes the quotes around the path but keeps the arguments: "C:\N\s.exe" -svc becomes
      // C:\N\s.exe -svc. The filter is compared as a prefix without regard to ASCII case, so
      // c:\n\s.exe matches, and so does the folder c:\n.
      String executable = infos.Executable;
      if (!executable.empty() && executable[0] == u'"') {
        executable.erase(0, 1);
        const size_t fin = executable.find(u'"');
        if (fin != String::npos) executable.erase(fin, 1);
      }
      if (!StringView(MinusculesAscii(executable)).starts_with(fichierExe)) continue;
    }
    // Before the first entry whose title is not smaller.
    const String titre = MinusculesAscii(infos.Titre);
    // Inserting at this place keeps the list sorted at each step. Of two equal titles, the one
    // found later comes first.
    auto position = liste.begin();
    while (position != liste.end() && MinusculesAscii(position->Titre) < titre) ++position;
    liste.insert(position, std::move(infos));
  }
  return liste;
}

// Gives 0 when the manager, the service or its status cannot be reached, so ServiceNTEstInstalle
// also answers false when access is refused.
uint32_t TServiceControlManager::EtatDuServiceNT(StringView AIdentService) {
  HandleSC gestionnaire(OpenSCManager(GENERIC_READ_ACCESS));
  if (!gestionnaire.Get()) return 0;
  HandleSC service(OpenService(gestionnaire.Get(), AIdentService, SERVICE_QUERY_STATUS));
  if (!service.Get()) return 0;
  SERVICE_STATUS_PROCESS statut;
  if (!QueryServiceStatusEx(service.Get(), &statut)) return 0;
  return statut.dwCurrentState;
}

// Sends the command that leads to the requested state, then polls until the service leaves its
// pending state or stops making progress. Returns whether the requested state was reached;
// AEtatObtenu holds the last state read in either case.
bool TServiceControlManager::ChangerEtatServiceNT(StringView AIdentService, uint32_t AEtatDemande, IAttente* AAttente,
                                                  uint32_t& AEtatObtenu, int32_t& AExitCodeSpecifique) {
  AExitCodeSpecifique = 0;
  HandleSC gestionnaire(OpenSCManager(SC_MANAGER_ALL_ACCESS));
  if (!gestionnaire.Get()) throw ErreurSysteme(u"OpenSCManager");
  HandleSC service(OpenService(gestionnaire.Get(), AIdentService, SERVICE_ALL_ACCESS));
  if (!service.Get()) throw ErreurSysteme(u"OpenService");
  SERVICE_STATUS_PROCESS statut;
  // Opens the service again if its handle was closed, as after a deletion. When that or the query
  // fails, the state becomes 0, which is how a completed removal is recognised.
  auto lireStatut = [&] {
    if (!service.Get()) service.Reprendre(OpenService(gestionnaire.Get(), AIdentService, SERVICE_ALL_ACCESS));
    if (!service.Get() || !QueryServiceStatusEx(service.Get(), &statut)) statut = SERVICE_STATUS_PROCESS{0, 0};
    AEtatObtenu = statut.dwCurrentState;
  };
  lireStatut();
  if (AEtatObtenu == AEtatDemande) return true;
  switch (AEtatDemande) {
    case 0:
      if (!DeleteService(service.Get())) throw ErreurSysteme(u"DeleteService");
      // An open handle would itself keep the deleted service registered, so it is closed before
      // the wait.
      service.Fermer();
      break;
    case SERVICE_STOPPED: {
      SERVICE_STATUS_PROCESS arret;
      if (!ControlService(service.Get(), SERVICE_CONTROL_STOP, &arret)) {
        // A stop refused because the service is already stopping is no failure: the wait below
        // follows the stop in progress.
        const bool dejaEnArret =
            GetLastError() == ERROR_SERVICE_CANNOT_ACCEPT_CTRL && arret.dwCurrentState == SERVICE_STOP_PENDING;
        if (!dejaEnArret) throw ErreurSysteme(u"ControlService");
      }
      break;
    }
    case SERVICE_RUNNING:
      if (!StartService(service.Get())) throw ErreurSysteme(u"StartService");
      break;
    // Other requested states send no command; the call only waits for a pending change to end and
    // compares.
    default: break;
  }
  Patienter(AAttente, 1000);
  lireStatut();
  // The service's own wait hint, read once after the first pause, sets the patience; without a
  // hint it is 10 s.
  const int64_t delai = statut.dwWaitHint == 0 ? 10000 : statut.dwWaitHint;
  int64_t echeance = TickCountMs() + delai;
  uint32_t pointControle = statut.dwCheckPoint;
  while (EstEtatEnAttente(AEtatObtenu)) {
    Patienter(AAttente, 1000);
    lireStatut();
    // A higher check point proves progress and restarts the full delay. With a delay of 10 s and
    // progress seen at 9 s, the deadline moves to 19 s; without progress the loop ends after 10 s.
    if (statut.dwCheckPoint > pointControle) {
      echeance = TickCountMs() + delai;
      pointControle = statut.dwCheckPoint;
    } else if (TickCountMs() > echeance) {
      break;
    }
  }
  const bool resultat = AEtatObtenu == AEtatDemande;
  // Only a failed start fills the specific code. A service that stopped itself through
  // SignalerArretService with RA_TropInstancesLancees gives 1001 here.
  if (AEtatDemande == SERVICE_RUNNING && !resultat)
    AExitCodeSpecifique = static_cast<int32_t>(statut.dwServiceSpecificExitCode);
  return resultat;
}
