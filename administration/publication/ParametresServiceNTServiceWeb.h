// The Windows-service parameters of a web-publication service: a secondary
// server's parameters (ParametresServicesNTServeurSecondaire.h) with the web
// service's identifier prefix, display-name prefix, description and its one
// dependency, the system's HTTP service. The web-service entity builds its
// own through it; the screens of the service installation use them.
//
// The makers: the root entity asks an IGestionInstanciateurParametresServiceNT
// for its IInstanciateurParametresServiceNT once, with what every service of
// the console's web services shares (identity, listener, user base,
// executable); the instantiator then makes one service's parameters from its
// identifier alone, with no account and no explicit name.
#pragma once

#include <vector>

#include "administration/remote/I_FournisseurServeursUTI.h"
#include "application/winservices/ImplParametresServiceNT.h"

struct IGestionBaseUtilisateurs;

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

// Makes the Windows-service parameters of one server from its service
// identifier (a publication's GUID).
struct IInstanciateurParametresServiceNT : IInterface {
  NV_IID("{88961474-19B8-48FF-A63F-71D37163A1ED}", IInterface);
  virtual RefPtr<IParametresServicesNT> CreerParametres(const String& AIdentifiantService) = 0;
};

// Makes the instantiator of a kind of server.
struct IGestionInstanciateurParametresServiceNT : IInterface {
  NV_IID("{05DA7C57-BF5B-4469-A55C-75C03C152F78}", IInterface);
  // `AEcouteur` and `AGestionBase` may be none.
  virtual RefPtr<IInstanciateurParametresServiceNT> CreerInstanciateur(
      RefPtr<IInformationApplication> AInformationApplication, RefPtr<IEcouteurParametresServiceNT> AEcouteur,
      RefPtr<IGestionBaseUtilisateurs> AGestionBase, const String& ACheminExecutable) = 0;
};

// The web service's maker of instantiators.
class TGestionInstanciateurParametresServiceNTServiceWebTS
    : public TAvecInterfaces<TObjetInterfacable, IGestionInstanciateurParametresServiceNT> {
  NV_CLASSE(TGestionInstanciateurParametresServiceNTServiceWebTS, TObjetInterfacable);

 public:
  TGestionInstanciateurParametresServiceNTServiceWebTS() : TAvecInterfaces(true) {}
  RefPtr<IInstanciateurParametresServiceNT> CreerInstanciateur(RefPtr<IInformationApplication> AInformationApplication,
                                                               RefPtr<IEcouteurParametresServiceNT> AEcouteur,
                                                               RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                               const String& ACheminExecutable) override;
};

// A web service's parameters as the console installs the service of a
// publication: ParametresServiceNTServiceWeb with the kept identity,
// listener, user base (whose loaded base gives the published name) and
// executable, the given identifier, an empty login and password and no
// explicit name. Without the application's identity there is nothing to
// name the service after: CreerParametres answers none.
class TInstanciateurParametresServiceNTServiceWebTSModeLanceur
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurParametresServiceNT> {
  NV_CLASSE(TInstanciateurParametresServiceNTServiceWebTSModeLanceur, TObjetInterfacable);

 public:
  TInstanciateurParametresServiceNTServiceWebTSModeLanceur(RefPtr<IInformationApplication> AInformationApplication,
                                                           RefPtr<IEcouteurParametresServiceNT> AEcouteur,
                                                           RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                           String ACheminExecutable);
  RefPtr<IParametresServicesNT> CreerParametres(const String& AIdentifiantService) override;

  const RefPtr<IInformationApplication>& InformationApplication() const { return FInformationApplication; }
  const RefPtr<IGestionBaseUtilisateurs>& GestionBase() const { return FGestionBase; }
  const String& CheminExecutable() const { return FCheminExecutable; }

 private:
  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IEcouteurParametresServiceNT> FEcouteur;
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  RefPtr<IFournisseurServeursUTI> FFournisseurServeurs;
  String FCheminExecutable;
};
