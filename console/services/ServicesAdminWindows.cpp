/*
 * Maps service states to colours and to the actions a selection allows, and carries out changes of
 * state, with a message when one fails. A request runs the HTTP steps first, then passes its
 * service part to ExecuterActionServiceAdmin, which installs, removes, starts or stops; starts and
 * stops go by identifier to ChangerEtatServiceAdmin, where a paused service takes the resume path.
 * State numbers are those of the Windows service manager: 1 stopped, 4 running, 7 paused, and 2,
 * 3, 5 and 6 for the transitions.
 */
#include "console/services/ServicesAdminWindows.h"

#include <chrono>
#include <thread>

#include "application/objects/MessageSimple.h"
#include "console/httpserver/ReservationsAdminWindows.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/system/ServiceManager.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/Attente.h"
#include "platform/system/Ticks.h"

namespace {

// The pending states: 2 start, 3 stop, 5 continue, 6 pause. Outside them the service has settled,
// though not necessarily in the state asked for.
bool EtatServiceEnAttente(uint32_t AEtat) { return AEtat == 2 || AEtat == 3 || AEtat == 5 || AEtat == 6; }

void PatienterServiceAdmin(IAttente* AAttente, uint32_t ADelai) {
  if (AAttente) AttendreDelai(AAttente, ADelai);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ADelai));
}

// Resumes a paused service and waits for it to run (or to stop waiting).
bool ReprendreServiceAdmin(StringView AIdentifiant, IAttente* AAttente, uint32_t& AEtatObtenu) {
  SC_HANDLE gestionnaire = OpenSCManager(SC_MANAGER_ALL_ACCESS);
  if (!gestionnaire) throw CreerExceptionErreurWindowsRes(SErreurInterneServices, GetLastError(), u"OpenSCManager");
  SC_HANDLE service = OpenService(gestionnaire, AIdentifiant, SERVICE_ALL_ACCESS);
  if (!service) {
    // Read before CloseServiceHandle, which may replace the thread's last error.
    const DWORD code = GetLastError();
    CloseServiceHandle(gestionnaire);
    throw CreerExceptionErreurWindowsRes(SErreurInterneServices, code, u"OpenService");
  }
  SERVICE_STATUS_PROCESS statut{};
  // Acceptance only begins the resume; the state reached is polled below.
  const bool accepte = ControlService(service, SERVICE_CONTROL_CONTINUE, &statut);
  const DWORD code = GetLastError();
  if (accepte) {
    // Ten seconds at most in steps of 200 ms, so about 50 queries. The wait comes before the first
    // query because 7 (paused) is not a pending state: read too early, it would end the loop at
    // once.
    const int64_t echeance = static_cast<int64_t>(GetTickCount64()) + 10000;
    do {
      PatienterServiceAdmin(AAttente, 200);
      // A failed query leaves state 0, which is not pending: the loop ends and the caller gets
      // false.
      if (!QueryServiceStatusEx(service, &statut)) statut = SERVICE_STATUS_PROCESS{};
    } while (EtatServiceEnAttente(statut.dwCurrentState) && static_cast<int64_t>(GetTickCount64()) < echeance);
  }
  CloseServiceHandle(service);
  CloseServiceHandle(gestionnaire);
  if (!accepte) throw CreerExceptionErreurWindowsRes(SErreurInterneServices, code, u"ControlService");
  AEtatObtenu = statut.dwCurrentState;
  return AEtatObtenu == 4;
}

// Zero gives the singular too, so an action that is not allowed still has a caption.
String LibelleAction(size_t ANombre, const ResString& ASingulier, const ResString& APluriel) {
  return ANombre > 1 ? LoadResString(APluriel) : LoadResString(ASingulier);
}

}  // namespace

// A starting service (2) already shows as running, while stopping, continuing and pausing ones are
// orange. A paused one shares the colour of a stopped one.
int32_t CouleurEtatService(uint32_t AEtat, int32_t ADefaut) {
  switch (AEtat) {
    case 1:
    case 7: return kCouleurEtatArrete;
    case 2:
    case 4: return kCouleurEtatDemarre;
    case 3:
    case 5:
    case 6: return kCouleurEtatEnAttente;
  }
  return ADefaut;
}

// Services in transition count for no action. With states 1, 1, 7 and 2 selected: start is allowed
// in the plural (2), resume in the singular (1), stop is refused (0) and delete is plural (2 + 1 =
// 3).
TypeActionsServices ActionsServices(const std::vector<TypeInfosServiceNT>& ASelection) {
  size_t arretes = 0, suspendus = 0, demarres = 0;
  for (const TypeInfosServiceNT& s : ASelection) {
    if (s.Etat == 1) ++arretes;
    if (s.Etat == 7) ++suspendus;
    if (s.Etat == 4) ++demarres;
  }
  TypeActionsServices a;
  a.Lancer = {arretes > 0, LibelleAction(arretes, SLancerLeService, SLancerLesServices)};
  a.Reprendre = {suspendus > 0, LibelleAction(suspendus, SReprendreLeService, SReprendreLesServices)};
  a.Arreter = {demarres > 0, LibelleAction(demarres, SArreterLeService, SArreterLesServices)};
  a.Supprimer = {arretes + suspendus > 0,
                 LibelleAction(arretes + suspendus, SSupprimerLeService, SSupprimerLesServices)};
  return a;
}

bool ChangerEtatServiceAdmin(const TypeInfosServiceNT& AService, uint32_t AEtatDemande, IAttente* AAttente) {
  try {
    uint32_t etat = 0;
    int32_t codeSpecifique = 0;
    bool reussi;
    // The state is queried again here, as AService.Etat may have aged since it was read. On the
    // resume path codeSpecifique stays 0, so a failure there gives the "late" or the general text.
    if (AEtatDemande == kEtatServiceDemarre &&
        TServiceControlManager::EtatDuServiceNT(AService.Ident) == SERVICE_PAUSED)
      reussi = ReprendreServiceAdmin(AService.Ident, AAttente, etat);
    else
      reussi = TServiceControlManager::ChangerEtatServiceNT(AService.Ident, AEtatDemande, AAttente, etat,
                                                            codeSpecifique);
    if (reussi) return true;
    String texte;
    // Tested first because a service still in transition has not refused anything yet: a resume
    // still at 5 after its ten seconds is reported as late, not as impossible.
    if (EtatServiceEnAttente(etat)) texte = Format(SOperationServiceTarde, AService.Titre);
    else if (codeSpecifique == 1000) texte = Format(SServiceEnMiseAJour, AService.Titre);
    else if (codeSpecifique == 1001) texte = LoadResString(STropInstancesService);
    else if (codeSpecifique == 1002) texte = LoadResString(SDeuxServeursMemeLigne);
    else texte = Format(SOperationServiceImpossible, AService.Titre);
    AfficherInformation(texte);
    return false;
  } catch (const Exception& e) {
    AfficherInformation(Format(SOperationServiceImpossible, AService.Titre) + u"\r\n" + e.Message());
    return false;
  }
}

// Returns false without a message of its own when the service's information cannot be read.
bool ChangerEtatServiceAdminParIdentifiant(StringView AIdentifiant, uint32_t AEtatDemande, IAttente* AAttente) {
  TypeInfosServiceNT infos;
  if (!TServiceControlManager::GetInfosServiceNT(AIdentifiant, infos)) return false;
  return ChangerEtatServiceAdmin(infos, AEtatDemande, AAttente);
}

// Starting and stopping leave texte empty, so their success is silent whatever
// ASansMessageReussite says.
bool ExecuterActionServiceAdmin(const TypeParamGestionServiceWindows& AParam, bool AModeSilencieux,
                                bool ASansMessageReussite, IAttente* AAttente) {
  bool reussi = false;
  String texte;
  switch (AParam.Action) {
    case GASW_Aucune: return true;
    case GASW_Creation:
    case GASW_CreationDemarrage:
      reussi = TServiceControlManager::InstallerServiceNT(AParam.Identifiant, AParam.Titre, AParam.Description,
                                                          AParam.Executable, AParam.LigneDeCommande, u"", u"",
                                                          AParam.Dependances, true, true);
      // From here reussi tells of the start: when it fails, the result is false although the
      // service stays installed.
      if (reussi && AParam.Action == GASW_CreationDemarrage)
        reussi = ChangerEtatServiceAdminParIdentifiant(AParam.Identifiant, kEtatServiceDemarre, AAttente);
      texte = Format(SServiceInstalle, AParam.NomApplication);
      break;
    case GASW_Suppression:
      reussi = TServiceControlManager::DesinstallerServiceNT(AParam.Identifiant);
      texte = Format(SServiceDesinstalle, AParam.NomApplication);
      break;
    case GASW_SuppressionServicesWindowsNorvane:
      TServiceControlManager::DesinstallerServicesNorvane(AParam.CritereTitre, texte);
      // Done only when none of the services is still there (a running one is
      // only marked, and one may refuse).
      reussi = TServiceControlManager::ListerServicesNorvane(AParam.CritereTitre, u"").empty();
      if (!reussi && !AModeSilencieux && !texte.empty()) AfficherInformation(texte);
      break;
    case GASW_Demarrage:
      reussi = ChangerEtatServiceAdminParIdentifiant(AParam.Identifiant, kEtatServiceDemarre, AAttente);
      break;
    case GASW_Arret:
      reussi = ChangerEtatServiceAdminParIdentifiant(AParam.Identifiant, kEtatServiceArrete, AAttente);
      break;
  }
  if (!AModeSilencieux) {
    if (!reussi) AfficherInformation(LoadResString(SRenouvelerOperation));
    else if (!ASansMessageReussite && !texte.empty()) AfficherInformation(texte);
  }
  return reussi;
}

void ExecuterRequeteAdminWindowsSansFenetre(const TypeParamConfigAdminWindows& ARequete, bool AEstAdministrateur,
                                            ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  TypeMessageAdminWindows message;
  try {
    TAdminConfigHttp admin;
    String selection;
    bool pagesHttp = false;
    message = ExecuterRequeteServeurHttp(admin, ARequete, AEstAdministrateur, ASessions, selection, pagesHttp);
  } catch (const Exception& e) {
    // A failure of the HTTP steps becomes the message and does not prevent the service action
    // below.
    message = {e.Message(), 0};
  }
  // For a user who is not an administrator the service action is skipped without a message.
  if (AEstAdministrateur && ARequete.ServiceWindows.Action != GASW_Aucune)
    ExecuterActionServiceAdmin(ARequete.ServiceWindows, ARequete.ModeSilencieux, ARequete.SansMessageReussite,
                               AAttente);
  if (!message.Vide()) AfficherMessageSimple(true, message.Texte, u"", message.Genre, 0, nullptr, false, true, 0, 0);
}
