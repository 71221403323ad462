// The Windows-service parameters of a web-publication service: a secondary
// server's parameters (ParametresServicesNTServeurSecondaire.h) with the web
// service's identifier prefix, display-name prefix, description and its one
// dependency, the system's HTTP service. The web-service entity builds its
// own through it; the screens of the service installation use them.
#pragma once

#include <vector>

#include "administration/remote/I_FournisseurServeursUTI.h"
#include "application/winservices/ImplParametresServiceNT.h"

inline constexpr const char16_t* kPrefixeIdentifiantServiceWeb = u"SVCWEBTS";
inline constexpr const char16_t* kPrefixeTitreServiceWeb = u"Service Web TS";
NV_RESOURCESTRING(SDescriptionServiceWindowsServiceWeb,
                  u"Service web TESSARO. Gestion de plannings annuels pour l'enseignement supérieur et la formation.");
// The system's HTTP service, which publishes the web service's pages.
inline constexpr const char16_t* kDependanceServiceWeb = u"HTTP";

// `AInformationApplication`: the web service's identity (its version names
// the service); `AEcouteur` and `AFournisseurServeurs` may be none; `ANom`,
// the explicit instance name, may be empty. The service identifier names the
// service on the command line and, when it is a GUID, the secondary server
// looked up in the user base.
RefPtr<IParametresServicesNT> ParametresServiceNTServiceWeb(IInformationApplication* AInformationApplication,
                                                            IEcouteurParametresServiceNT* AEcouteur,
                                                            IFournisseurServeursUTI* AFournisseurServeurs,
                                                            StringView AIdentifiantService,
                                                            StringView ACheminExecutable,
                                                            const TypeLoginChiffre& ALogin,
                                                            const TypeMotDePasseChiffre& AMotDePasse, StringView ANom);
