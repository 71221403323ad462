#include "dialogs/application/ApplicationConfigAdminWindows.h"

#include <atomic>
#include <filesystem>

#include "application/information/InfosVersionExecutable.h"
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"
#include "dialogs/application/ValidationRequeteAdminWindows.h"
#include "platform/loop/Application.h"

namespace {

std::atomic<TAfficheurConfigAdminWindows> gAfficheurConfigAdminWindows{nullptr};

}  // namespace

void EnregistrerAfficheurConfigAdminWindows(TAfficheurConfigAdminWindows AAfficheur) {
  gAfficheurConfigAdminWindows.store(AAfficheur);
}

TApplicationConfigAdminWindows::TApplicationConfigAdminWindows(IInformationApplication* AInformationApplication,
                                                               StringView AParamStr)
    : TApplicationNorvaneVcl(AInformationApplication, nullptr), FParamStr(AParamStr) {}

void TApplicationConfigAdminWindows::Initialiser() {
  TApplicationNorvaneVcl::Initialiser();
  FGestionMessagesInstallee = InstallerGestionMessageSimpleSkin();
  if (FParamStr.empty()) {
    FParam = TypeParamConfigAdminWindows();
    FParam.Affichages = {cawServeurHttp, cawServices};
    FParam.Titre = FromUtf8(std::filesystem::path(ToUtf8(NomFichierExecutable())).filename().string());
  } else {
    FParam = TypeParamConfigAdminWindows::Depuis(FParamStr);
  }
  ValiderRequeteAdministrationWindows(FParam);
}

void TApplicationConfigAdminWindows::AvantBouclePrincipale() {
  TApplicationNorvaneVcl::AvantBouclePrincipale();
  RefPtr<IAttente> attente;
  TryGetExtension(attente);
  const TAfficheurConfigAdminWindows afficheur = gAfficheurConfigAdminWindows.load();
  const bool fenetre = afficheur && afficheur(FParam, nullptr, attente.get());
  // No page: the message of the request was shown by the call; the loop
  // ends at once.
  if (!fenetre)
    if (TApplication* application = Application()) application->Terminate();
}

void TApplicationConfigAdminWindows::Finaliser() {
  if (FGestionMessagesInstallee) RetirerGestionMessageSimpleSkin();
  FGestionMessagesInstallee = false;
  TApplicationNorvaneVcl::Finaliser();
}
