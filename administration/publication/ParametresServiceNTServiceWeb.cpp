#include "administration/publication/ParametresServiceNTServiceWeb.h"

#include "administration/remote/ParametresServicesNTServeurSecondaire.h"
#include "platform/core/Guid.h"

RefPtr<IParametresServicesNT> ParametresServiceNTServiceWeb(IInformationApplication* AInformationApplication,
                                                            IEcouteurParametresServiceNT* AEcouteur,
                                                            IFournisseurServeursUTI* AFournisseurServeurs,
                                                            StringView AIdentifiantService,
                                                            StringView ACheminExecutable,
                                                            const TypeLoginChiffre& ALogin,
                                                            const TypeMotDePasseChiffre& AMotDePasse, StringView ANom) {
  GUID serveur = GUID_NULL;
  if (!TryStringToGUID(AIdentifiantService, serveur)) serveur = GUID_NULL;
  return RefPtr<IParametresServicesNT>(New<TParametresServicesNTServeurSecondaire>(
      AInformationApplication, AEcouteur, AIdentifiantService, kPrefixeIdentifiantServiceWeb, kPrefixeTitreServiceWeb,
      LoadResString(SDescriptionServiceWindowsServiceWeb), ACheminExecutable,
      std::vector<String>{String(kDependanceServiceWeb)}, ALogin, AMotDePasse, ANom, serveur, AFournisseurServeurs));
}
