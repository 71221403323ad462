#include "dialogs/application/ApplicationConfigAdminWindows.h"

#include <atomic>
#include <filesystem>

#include "application/information/I_DossierSpecial.h"
#include "application/information/InfosVersionExecutable.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "application/update/ClientSvcMaj.h"
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"
#include "dialogs/application/ValidationRequeteAdminWindows.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "dialogs/updates/ClientsSvcMajGraphiques.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "drawing/skin/ImplGestionSkin.h"
#include "internet/sessions/SourceChangementConfigHttpSvcMaj.h"
#include "platform/loop/Application.h"

namespace {

std::atomic<TAfficheurConfigAdminWindows> gAfficheurConfigAdminWindows{nullptr};

}  // namespace

void EnregistrerAfficheurConfigAdminWindows(TAfficheurConfigAdminWindows AAfficheur) {
  gAfficheurConfigAdminWindows.store(AAfficheur);
}

TAfficheurConfigAdminWindows AfficheurConfigAdminWindows() { return gAfficheurConfigAdminWindows.load(); }

TApplicationConfigAdminWindows::TApplicationConfigAdminWindows(IInformationApplication* AInformationApplication,
                                                               StringView AParamStr)
    : TApplicationNorvaneVcl(AInformationApplication, nullptr), FParamStr(AParamStr) {}

TApplicationConfigAdminWindows::~TApplicationConfigAdminWindows() = default;

void TApplicationConfigAdminWindows::Initialiser() {
  TApplicationNorvaneVcl::Initialiser();
  RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
  RefPtr<IAttente> attente = GetExtension<IAttente>();
  RefPtr<IDossierSpecial> dossiers = GetExtension<IDossierSpecial>();

  // What the window's screens need, as the console has it: its skins, its
  // simple messages, its pictures and its HTTP sessions (which the request's
  // copy of the HTTP settings to the system's works on).
  RefPtr<IGestionSkin> skin(New<TGestionSkin>(nullptr).get());
  AjouterExtension(IGestionSkin::IID, skin.get());
  FGestionSkin = skin;
  FGestionMessagesInstallee = InstallerGestionMessageSimpleSkin();
  RecenserGestionCacheImages();
  FCacheImagesEnregistre = true;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions =
      New<TSessionsClientsHttpAppGraphique>(information.get(), dossiers.get(), false);
  RefPtr<ISessionsClientsHttp> sessionsHttp(static_cast<ISessionsClientsHttp*>(sessions.get()));
  AjouterExtension(ISessionsClientsHttp::IID, sessionsHttp.get());
  FSessions = sessionsHttp;

  if (FParamStr.empty()) {
    FParam = TypeParamConfigAdminWindows();
    FParam.Affichages = {cawServeurHttp, cawServices};
    FParam.Titre = FromUtf8(std::filesystem::path(ToUtf8(NomFichierExecutable())).filename().string());
  } else {
    FParam = TypeParamConfigAdminWindows::Depuis(FParamStr);
  }
  ValiderRequeteAdministrationWindows(FParam);

  // The console that asked has an update client: this copy has one too, on
  // the same update settings (the versioned shared settings file) and with
  // the console's defaults. It is not started: the console's is.
  if (FParam.SignalementSvcMiseAJour) {
    RefPtr<TPersistanceParametresApplicatif> partagee =
        TPersistanceParametresApplicatif::CreateNiveau(dossiers.get(), NDS_AppliVersionnee, u"");
    const TypeParamClientSvcMaj defaut = TypeParamClientSvcMaj::ParDefautConsole();
    RefPtr<TClientBasNiveauSvcMajGraphique> client = New<TClientBasNiveauSvcMajGraphique>(
        information, attente, RefPtr<IPersistanceParametresApplicatifPartages>(partagee.get()),
        RefPtr<ISourceChangementConfigHttpSvcMaj>(New<TSourceChangementConfigHttpSvcMaj>(FSessions).get()), defaut,
        nullptr, false, TypeVersion());
    RefPtr<TClientSvcMajGraphique> graphique =
        New<TClientSvcMajGraphique>(RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(client.get())));
    AjouterExtension(IClientSvcMaj::IID, static_cast<IClientSvcMaj*>(graphique.get()));
    FClientSvcMajEnregistre = true;
  }
}

void TApplicationConfigAdminWindows::AvantBouclePrincipale() {
  TApplicationNorvaneVcl::AvantBouclePrincipale();
  RefPtr<IAttente> attente;
  TryGetExtension(attente);
  const TAfficheurConfigAdminWindows afficheur = gAfficheurConfigAdminWindows.load();
  const bool fenetre = afficheur && afficheur(FParam, FSessions.get(), attente.get());
  // No page: the message of the request was shown by the call; the loop
  // ends at once.
  if (!fenetre)
    if (TApplication* application = Application()) application->Terminate();
}

void TApplicationConfigAdminWindows::Finaliser() {
  // Only what this mode registered, in the reverse order.
  if (FClientSvcMajEnregistre) SupprimerExtension(IClientSvcMaj::IID);
  FClientSvcMajEnregistre = false;
  if (FSessions) SupprimerExtension(ISessionsClientsHttp::IID);
  FSessions = nullptr;
  if (FCacheImagesEnregistre) SupprimerExtension(IGestionCacheImages::IID);
  FCacheImagesEnregistre = false;
  if (FGestionMessagesInstallee) RetirerGestionMessageSimpleSkin();
  FGestionMessagesInstallee = false;
  if (FGestionSkin) SupprimerExtension(IGestionSkin::IID);
  FGestionSkin = nullptr;
  TApplicationNorvaneVcl::Finaliser();
}
