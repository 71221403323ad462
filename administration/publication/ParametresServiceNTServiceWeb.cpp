/*
 * Turns what the console knows of a web service into the parameters of its Windows service.
 * CreerInstanciateur passes the shared objects to an instantiator, which keeps them and wraps the
 * user-base manager, when there is one, in a provider of servers. Each CreerParametres call then
 * adds one service identifier and goes through ParametresServiceNTServiceWeb, which builds the
 * secondary server's parameters. The provider asks the manager again at each call, so it follows a
 * base loaded later.
 */
#include "administration/publication/ParametresServiceNTServiceWeb.h"

#include "administration/remote/ParametresServicesNTServeurSecondaire.h"
#include "platform/core/Guid.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"

namespace {

// The servers of the base a user-base manager holds now (none before it
// holds one).
class TFournisseurServeursGestionBase : public TAvecInterfaces<TObjetInterfacable, IFournisseurServeursUTI> {
 public:
  explicit TFournisseurServeursGestionBase(RefPtr<IGestionBaseUtilisateurs> AGestion)
      : TAvecInterfaces(true), FGestion(std::move(AGestion)) {}
  // Stricter than the getters: a base that has one table but not the other counts as not loaded
  // here, though the matching getter would still return the table it has.
  bool BaseChargee() override {
    TBaseXiUTI* base = FGestion->GetBase();
    return base && base->ServeursDonnees() && base->ServeursSecondaires();
  }
  TXiServeurDonnees* GetServeursDonnees() override {
    TBaseXiUTI* base = FGestion->GetBase();
    return base ? base->ServeursDonnees() : nullptr;
  }
  TXiServeurSecondaire* GetServeursSecondaires() override {
    TBaseXiUTI* base = FGestion->GetBase();
    return base ? base->ServeursSecondaires() : nullptr;
  }

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestion;
};

}  // namespace

RefPtr<IParametresServicesNT> ParametresServiceNTServiceWeb(IInformationApplication* AInformationApplication,
                                                            IEcouteurParametresServiceNT* AEcouteur,
                                                            IFournisseurServeursUTI* AFournisseurServeurs,
                                                            StringView AIdentifiantService,
                                                            StringView ACheminExecutable,
                                                            const TypeLoginChiffre& ALogin,
                                                            const TypeMotDePasseChiffre& AMotDePasse, StringView ANom) {
  GUID serveur = GUID_NULL;
  // Text that is no GUID is not refused: it still names the service, and the server passed on is
  // GUID_NULL. The reassignment makes that certain whatever the failed parse left in the variable.
  if (!TryStringToGUID(AIdentifiantService, serveur)) serveur = GUID_NULL;
  return RefPtr<IParametresServicesNT>(New<TParametresServicesNTServeurSecondaire>(
      AInformationApplication, AEcouteur, AIdentifiantService, kPrefixeIdentifiantServiceWeb, kPrefixeTitreServiceWeb,
      LoadResString(SDescriptionServiceWindowsServiceWeb), ACheminExecutable,
      std::vector<String>{String(kDependanceServiceWeb)}, ALogin, AMotDePasse, ANom, serveur, AFournisseurServeurs));
}

RefPtr<IInstanciateurParametresServiceNT> TGestionInstanciateurParametresServiceNTServiceWebTS::CreerInstanciateur(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IEcouteurParametresServiceNT> AEcouteur,
    RefPtr<IGestionBaseUtilisateurs> AGestionBase, const String& ACheminExecutable) {
  return RefPtr<IInstanciateurParametresServiceNT>(
      New<TInstanciateurParametresServiceNTServiceWebTSModeLanceur>(
          std::move(AInformationApplication), std::move(AEcouteur), std::move(AGestionBase), ACheminExecutable)
          .get());
}

TInstanciateurParametresServiceNTServiceWebTSModeLanceur::TInstanciateurParametresServiceNTServiceWebTSModeLanceur(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IEcouteurParametresServiceNT> AEcouteur,
    RefPtr<IGestionBaseUtilisateurs> AGestionBase, String ACheminExecutable)
    : TAvecInterfaces(true),
      FInformationApplication(std::move(AInformationApplication)),
      FEcouteur(std::move(AEcouteur)),
      FGestionBase(std::move(AGestionBase)),
      FCheminExecutable(std::move(ACheminExecutable)) {
  // Tests the member, since the parameter has been moved from by now. Without a manager no
  // provider is made, which matters because the provider calls its manager without a null test.
  if (FGestionBase) FFournisseurServeurs = New<TFournisseurServeursGestionBase>(FGestionBase);
}

RefPtr<IParametresServicesNT> TInstanciateurParametresServiceNTServiceWebTSModeLanceur::CreerParametres(
    const String& AIdentifiantService) {
  // Only the identity is required; the listener and the provider may be null and are passed on as
  // they are. Callers must test the result.
  if (!FInformationApplication) return nullptr;
  return ParametresServiceNTServiceWeb(FInformationApplication.get(), FEcouteur.get(), FFournisseurServeurs.get(),
                                       AIdentifiantService, FCheminExecutable, TypeLoginChiffre(),
                                       TypeMotDePasseChiffre(), u"");
}
