// The Windows-administration request run with the administrators' rights:
// a user who is not an administrator gets a copy of the program started
// through pkexec, the request travelling as its own argument after the
// keyword "CONFIG_ADMIN_WINDOWS" (never through a shell); an administrator,
// or a user who declined the authentication, gets the request carried out in
// this process by the executor the console registers. The elevated copy
// checks the request again before acting (dialogs/application): what it is
// given comes from an unprivileged process.
#pragma once

#include <vector>

#include "foundation/system/I_Attente.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/ResString.h"

class TComponent;
struct IParametresServicesNT;
struct ISessionsClientsHttp;

NV_RESOURCESTRING(SExecutableServiceWindowsNonRenseigne, u"Chemin de l'exécutable du service Windows non renseigné");
NV_RESOURCESTRING(STitreGestionServicesWindows, u"Gestion des services Windows");

inline constexpr char16_t kMotCleConfigAdminWindows[] = u"CONFIG_ADMIN_WINDOWS";

// The program's arguments for the request: the keyword, then the text form
// whole, as one argument.
std::vector<String> ArgumentsAdministrationWindows(const TypeParamConfigAdminWindows& ARequete);

// Carries a request out in this process: shows the administration window
// (or, when the request shows no page, only its actions and their message).
using TExecuteurAdministrationWindows = void (*)(TComponent* AParent, const TypeParamConfigAdminWindows& ARequete,
                                                  ISessionsClientsHttp* ASessions, IAttente* AAttente);
void EnregistrerExecuteurAdministrationWindows(TExecuteurAdministrationWindows AExecuteur);

// Who the current user is, and how a copy with the administrators' rights is
// obtained: the program's identity, "pkexec" and the program's own path unless
// a test says otherwise. An empty `AProgrammeElevation` restores the defaults.
struct TypeElevationAdministrationWindows {
  bool (*EstAdministrateur)() = nullptr;  // none: EstMembreAdministrateurs
  String ProgrammeElevation;              // empty: "pkexec"
  String ProgrammeAElever;                // empty: the running program
};
void DefinirElevationAdministrationWindows(const TypeElevationAdministrationWindows& AElevation);
// Whether the current user is an administrator, as the elevation sees it
// (false when the question fails).
bool UtilisateurAdministrateurWindows();

// Whether this program has an update client (IClientSvcMaj published): the
// launcher tells the elevated copy so in the request.
bool ClientSvcMajDisponible();

// Exactly Shift and Ctrl held, no other modifier nor mouse button: the
// request then shows both pages, whatever it asked.
bool ShiftCtrlSeulsEnfonces();

// Runs a request (see above), `SignalementSvcMiseAJour` set to
// ClientSvcMajDisponible() whatever the caller gave, waiting for the elevated copy through
// `AAttente` when given (the windows stay painted), else blocking. Raises
// nothing of its own.
void LancerAdministrationWindows(TComponent* AParent, const TypeParamConfigAdminWindows& ARequete,
                                 ISessionsClientsHttp* ASessions, IAttente* AAttente = nullptr);

// One action on a product service, as a request without pages.
void ExecuterActionServiceWindows(TypeGenreActionServiceWindows AAction, IParametresServicesNT* AParametres,
                                  StringView ANomApplication, bool AModeSilencieux, bool ASansMessageReussite);
void CreerServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                         bool ASansMessageReussite, bool ADemarrer);
void SupprimerServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                             bool ASansMessageReussite);
void SupprimerServiceWindowsParNom(StringView AIdentifiant, bool AModeSilencieux, bool ASansMessageReussite);
void DemarrerServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                            bool ASansMessageReussite);
void DemarrerServiceWindowsParNom(StringView AIdentifiant, bool AModeSilencieux, bool ASansMessageReussite);
void ArreterServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                           bool ASansMessageReussite);
void ArreterServiceWindowsParNom(StringView AIdentifiant, bool AModeSilencieux, bool ASansMessageReussite);
