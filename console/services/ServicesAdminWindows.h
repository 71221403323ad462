// The product's services as the Windows administration handles them apart
// from its window: the colour of a state, the actions a selection allows, the
// changes of state with the explanation of a failure, and the service action
// of a request. Messages go through the simple-message service.
//
// A paused service is resumed ("continue"), never started: a start would fail
// on it. Deletions count as done only when the services are gone.
#pragma once

#include <cstdint>
#include <vector>

#include "application/winservices/ServiceControlManager.h"
#include "foundation/system/I_Attente.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/ResString.h"

struct ISessionsClientsHttp;
class TComponent;

NV_RESOURCESTRING(SLancerLeService, u"Lancer le service");
NV_RESOURCESTRING(SLancerLesServices, u"Lancer les services");
NV_RESOURCESTRING(SReprendreLeService, u"Reprendre le service");
NV_RESOURCESTRING(SReprendreLesServices, u"Reprendre les services");
NV_RESOURCESTRING(SArreterLeService, u"Arrêter le service");
NV_RESOURCESTRING(SArreterLesServices, u"Arrêter les services");
NV_RESOURCESTRING(SSupprimerLeService, u"Supprimer le service");
NV_RESOURCESTRING(SSupprimerLesServices, u"Supprimer les services");
NV_RESOURCESTRING(SOperationServiceTarde,
                  u"L'opération sur le service %s tarde à être effectuée.\r\nPeut-être s'agit-il d'un message "
                  u"bloquant sur le service dans l'attente d'une réponse ?");
NV_RESOURCESTRING(SServiceEnMiseAJour,
                  u"L'application associée au service %s est en cours de mise à jour.\r\n\r\nVeuillez patienter");
NV_RESOURCESTRING(STropInstancesService,
                  u"Le nombre maximum d'instances de cette application est atteint sur ce poste");
NV_RESOURCESTRING(SDeuxServeursMemeLigne, u"Impossible de lancer 2 serveurs avec la même ligne de commande.");
NV_RESOURCESTRING(SOperationServiceImpossible, u"L'opération sur le service %s n'a pas pu être effectuée !");
NV_RESOURCESTRING(SServiceInstalle, u"Le service Windows %s a bien été installé. Vous pouvez le démarrer.");
NV_RESOURCESTRING(SServiceDesinstalle, u"Le service Windows %s a bien été désinstallé.");
NV_RESOURCESTRING(SRenouvelerOperation, u"Veuillez renouveler l'opération plus tard.");

// Colours in the form library's blue-green-red order.
inline constexpr int32_t kCouleurEtatArrete = 0x0000FF;     // red
inline constexpr int32_t kCouleurEtatDemarre = 0x008000;    // green
inline constexpr int32_t kCouleurEtatEnAttente = 0x0080FF;  // orange
// The colour of a state's text; `ADefaut` (the list's font colour) for others.
int32_t CouleurEtatService(uint32_t AEtat, int32_t ADefaut);

struct TypeActionServices {
  bool Permise = false;
  String Libelle;
};
struct TypeActionsServices {
  TypeActionServices Lancer, Reprendre, Arreter, Supprimer;
};
// What a selection allows: start the stopped ones, resume the paused ones,
// stop the running ones, delete the stopped or paused ones; plural captions
// when more than one service is eligible.
TypeActionsServices ActionsServices(const std::vector<TypeInfosServiceNT>& ASelection);

// Requested states of ChangerEtatServiceAdmin.
inline constexpr uint32_t kEtatServiceSupprime = 0;
inline constexpr uint32_t kEtatServiceArrete = 1;
inline constexpr uint32_t kEtatServiceDemarre = 4;

// Deletes (0), stops (1) or starts (4) a service and waits; on failure shows
// why. A paused service asked to run is resumed.
bool ChangerEtatServiceAdmin(const TypeInfosServiceNT& AService, uint32_t AEtatDemande, IAttente* AAttente);
bool ChangerEtatServiceAdminParIdentifiant(StringView AIdentifiant, uint32_t AEtatDemande, IAttente* AAttente);

// The request's service action; its messages unless silent (the reasons of a
// failed change of state are shown in any case).
bool ExecuterActionServiceAdmin(const TypeParamGestionServiceWindows& AParam, bool AModeSilencieux,
                                bool ASansMessageReussite, IAttente* AAttente);

// A whole request carried out in this process without its window: the HTTP
// server's steps, then, for an administrator, the service action; the first
// message of the HTTP steps is shown at the end. `AEstAdministrateur` is the
// user's membership of the administrators.
void ExecuterRequeteAdminWindowsSansFenetre(const TypeParamConfigAdminWindows& ARequete, bool AEstAdministrateur,
                                            ISessionsClientsHttp* ASessions, IAttente* AAttente);
