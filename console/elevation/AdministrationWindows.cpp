/*
 * Turns a service action or an administration request into one call that either waits for an
 * elevated copy of the program or hands the request to the registered executor in this process.
 * The create, delete, start and stop functions differ in the action they pass to
 * ExecuterActionServiceWindows, which fills a request and gives it to LancerAdministrationWindows.
 * The executor and the elevation settings are process-wide: they are copied under one mutex and
 * used after its release. The executor must be registered before a request ends in this process,
 * since without one nothing is carried out there.
 */
#include "console/elevation/AdministrationWindows.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <filesystem>
#include <mutex>

#include "application/information/InfosVersionExecutable.h"
#include "application/processes/LancementProcessus.h"
#include "application/update/ClientSvcMaj.h"
#include "application/winservices/ImplParametresServiceNT.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"
#include "platform/system/SettingsRoot.h"

namespace {

// Guards both the executor and the elevation settings. Readers copy what they need and release it
// before calling out: the mutex is not recursive, so a callback that registered something while it
// was held would deadlock.
std::mutex gMutexElevationAdmin;
TExecuteurAdministrationWindows gExecuteurAdmin = nullptr;
NV_JONCTION_PROCESSUS(gExecuteurAdmin, gExecuteurAdmin);
TypeElevationAdministrationWindows gElevationAdmin;

// The right Windows key (the form library names only the left one).
constexpr uint16_t kToucheWindowsDroite = 0x5C;

// GetKeyState puts the held state in the high bit (0x8000) and the toggle state in the low one, so
// the mask keeps a latched key from counting as held.
bool ToucheEnfoncee(int AToucheVirtuelle) { return (forms::GetKeyState(AToucheVirtuelle) & 0x8000) != 0; }

// pkexec's answers when the user dismissed or failed the authentication.
constexpr uint32_t kPkexecRefus = 126;
constexpr uint32_t kPkexecNonAutorise = 127;

}  // namespace

std::vector<String> ArgumentsAdministrationWindows(const TypeParamConfigAdminWindows& ARequete) {
  return {kMotCleConfigAdminWindows, static_cast<String>(ARequete)};
}

bool ShiftCtrlSeulsEnfonces() {
  using namespace forms;
  if (!ToucheEnfoncee(VK_SHIFT) || !ToucheEnfoncee(VK_CONTROL)) return false;
  // The Windows key has no side-neutral code as Shift, Ctrl and Alt have, so its two sides are
  // tested apart.
  for (int autre : {VK_MENU, VK_LWIN, kToucheWindowsDroite, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    if (ToucheEnfoncee(autre)) return false;
  return true;
}

// A later registration replaces the earlier one, and null removes it.
void EnregistrerExecuteurAdministrationWindows(TExecuteurAdministrationWindows AExecuteur) {
  std::lock_guard<std::mutex> verrou(gMutexElevationAdmin);
  gExecuteurAdmin = AExecuteur;
}

// The structure is replaced whole, and each field left empty falls back on its own default when a
// request runs: setting only ProgrammeAElever keeps pkexec and the usual membership test.
void DefinirElevationAdministrationWindows(const TypeElevationAdministrationWindows& AElevation) {
  std::lock_guard<std::mutex> verrou(gMutexElevationAdmin);
  gElevationAdmin = AElevation;
}

bool ClientSvcMajDisponible() {
  RefPtr<IClientSvcMaj> client;
  try {
    // Both tests are needed: the lookup must succeed and the reference it filled must not be null.
    return TSingletonDictionnaireExtensions::TryGet(client) && client;
  } catch (const Exception&) {
    // A failed lookup counts as no client, so it does not stop the request being launched.
    return false;
  }
}

bool UtilisateurAdministrateurWindows() {
  bool (*estAdministrateur)() = nullptr;
  {
    std::lock_guard<std::mutex> verrou(gMutexElevationAdmin);
    estAdministrateur = gElevationAdmin.EstAdministrateur;
  }
  try {
    return estAdministrateur ? estAdministrateur() : EstMembreAdministrateurs();
  } catch (const Exception&) {
    return false;
  }
}

void LancerAdministrationWindows(TComponent* AParent, const TypeParamConfigAdminWindows& ARequete,
                                 ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  TypeElevationAdministrationWindows elevation;
  TExecuteurAdministrationWindows executeur;
  {
    std::lock_guard<std::mutex> verrou(gMutexElevationAdmin);
    elevation = gElevationAdmin;
    executeur = gExecuteurAdmin;
  }
  TypeParamConfigAdminWindows requete = ARequete;
  // The elevated copy makes an update client of its own only when this
  // program has one.
  requete.SignalementSvcMiseAJour = ClientSvcMajDisponible();
  // The keys are read at launch, so holding them also opens both pages for a single service
  // action, which otherwise asks for none.
  if (ShiftCtrlSeulsEnfonces()) requete.Affichages = {cawServeurHttp, cawServices};
  bool administrateur = false;
  try {
    // The same test as UtilisateurAdministrateurWindows, made on the copy taken above so that the
    // answer and the program paths come from one set of settings.
    administrateur = elevation.EstAdministrateur ? elevation.EstAdministrateur() : EstMembreAdministrateurs();
  } catch (const Exception&) {
    // An unanswered question leads to the elevation below rather than to assumed rights.
    administrateur = false;
  }
  if (!administrateur) {
    // The request goes as arguments of their own: nothing is split or read by
    // a shell, whatever quotes or blanks its values hold.
    const String programmeElevation = elevation.ProgrammeElevation.empty() ? u"pkexec" : elevation.ProgrammeElevation;
    // pkexec takes its first argument as the command to run, so the program comes before its own
    // arguments: program path, CONFIG_ADMIN_WINDOWS, request text.
    std::vector<String> arguments = {elevation.ProgrammeAElever.empty() ? NomFichierExecutable()
                                                                        : elevation.ProgrammeAElever};
    for (String& a : ArgumentsAdministrationWindows(requete)) arguments.push_back(std::move(a));
    uint32_t code = 0;
    // The exit code counts only when the launch succeeded. Any code but 126 and 127 means the
    // elevated copy dealt with the request, even if it ended with an error such as 1; running it
    // here as well would do it twice. A failed launch, 126 or 127 falls through to the executor.
    if (LancerProcessusArgumentsEtAttendre(programmeElevation, arguments, u"", u"", SW_SHOWNORMAL, false, AParent,
                                           code, AAttente) &&
        code != kPkexecRefus && code != kPkexecNonAutorise)
      return;
  }
  // An administrator, or the elevation refused: the window of this process,
  // where a user without the rights can only look.
  if (executeur) executeur(AParent, requete, ASessions, AAttente);
}

void ExecuterActionServiceWindows(TypeGenreActionServiceWindows AAction, IParametresServicesNT* AParametres,
                                  StringView ANomApplication, bool AModeSilencieux, bool ASansMessageReussite) {
  TypeParamConfigAdminWindows requete;
  requete.Titre = LoadResString(STitreGestionServicesWindows);
  requete.ModeSilencieux = AModeSilencieux;
  requete.SansMessageReussite = ASansMessageReussite;
  TypeParamGestionServiceWindows& s = requete.ServiceWindows;
  s.Action = AAction;
  s.NomApplication = String(ANomApplication);
  // Without parameters the service fields keep their defaults.
  if (AParametres) {
    s.Identifiant = AParametres->GetIdentifiant();
    s.Titre = AParametres->GetTitreService();
    s.Description = AParametres->GetDescription();
    s.Executable = AParametres->GetExecutable();
    s.LigneDeCommande = AParametres->GetParametresLigneDeCommande();
    s.Dependances = AParametres->GetDependances();
  }
  // Only the creations need the executable's path, and null parameters fail here too. The other
  // actions go by the identifier, which is why ParametresParNom can leave the rest empty.
  if (s.Executable.empty() && (AAction == GASW_Creation || AAction == GASW_CreationDemarrage))
    throw Exception(SExecutableServiceWindowsNonRenseigne);
  // No wait object is passed, so the call blocks until an elevated copy ends.
  LancerAdministrationWindows(nullptr, requete, nullptr);
}

namespace {

// Only the identifier is filled, enough for deleting, starting or stopping but refused for a
// creation, as the executable is empty.
RefPtr<IParametresServicesNT> ParametresParNom(StringView AIdentifiant) {
  return New<TParametresServiceNTStd>(nullptr, AIdentifiant, u"", u"", u"", u"", std::vector<String>{},
                                      TypeLoginChiffre{}, TypeMotDePasseChiffre{});
}

}  // namespace

void CreerServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                         bool ASansMessageReussite, bool ADemarrer) {
  ExecuterActionServiceWindows(ADemarrer ? GASW_CreationDemarrage : GASW_Creation, AParametres, ANomApplication,
                               AModeSilencieux, ASansMessageReussite);
}
void SupprimerServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                             bool ASansMessageReussite) {
  ExecuterActionServiceWindows(GASW_Suppression, AParametres, ANomApplication, AModeSilencieux, ASansMessageReussite);
}
void SupprimerServiceWindowsParNom(StringView AIdentifiant, bool AModeSilencieux, bool ASansMessageReussite) {
  // The temporary reference lives until the end of the full expression, so the raw pointer stays
  // valid for the whole call. Keeping only the result of get() in a variable would leave it
  // dangling.
  ExecuterActionServiceWindows(GASW_Suppression, ParametresParNom(AIdentifiant).get(), u"", AModeSilencieux,
                               ASansMessageReussite);
}
void DemarrerServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                            bool ASansMessageReussite) {
  ExecuterActionServiceWindows(GASW_Demarrage, AParametres, ANomApplication, AModeSilencieux, ASansMessageReussite);
}
void DemarrerServiceWindowsParNom(StringView AIdentifiant, bool AModeSilencieux, bool ASansMessageReussite) {
  ExecuterActionServiceWindows(GASW_Demarrage, ParametresParNom(AIdentifiant).get(), u"", AModeSilencieux,
                               ASansMessageReussite);
}
void ArreterServiceWindows(IParametresServicesNT* AParametres, StringView ANomApplication, bool AModeSilencieux,
                           bool ASansMessageReussite) {
  ExecuterActionServiceWindows(GASW_Arret, AParametres, ANomApplication, AModeSilencieux, ASansMessageReussite);
}
void ArreterServiceWindowsParNom(StringView AIdentifiant, bool AModeSilencieux, bool ASansMessageReussite) {
  ExecuterActionServiceWindows(GASW_Arret, ParametresParNom(AIdentifiant).get(), u"", AModeSilencieux,
                               ASansMessageReussite);
}
