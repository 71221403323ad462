// What the user-base screens of the console hold of a managed server: its
// user base as the console keeps a copy of it (read, never written here), and
// the server's remote user-base services, through which every change goes.
#pragma once

#include <functional>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "userbase/services/I_ServiceFamilleBU.h"
#include "userbase/services/I_ServicePaysBU.h"
#include "userbase/services/I_ServiceRegionBU.h"
#include "userbase/services/I_ServiceRelationFamilleBU.h"
#include "userbase/services/I_ServiceSousFamilleBU.h"
#include "userbase/services/I_ServiceVilleBU.h"

class TBaseXiUTI;
struct IGestionBaseUtilisateurs;

NV_RESOURCESTRING(SBaseUtilisateursAbsente, u"La base utilisateurs du serveur n'est pas disponible.");

struct IAccesBaseUtilisateurs : IInterface {
  NV_IID("{5C0E8F54-3B7A-4C61-9E43-2D7A61B0C4F1}", IInterface);
  // The console's copy; raises when the server's base is not loaded.
  virtual TBaseXiUTI* GetBase() = 0;
  // The proxy of a remote service of the server; raises when it does not offer it.
  virtual RefPtr<IInterface> GetServiceDistant(const GUID& AGuid) = 0;
};

class TAccesBaseUtilisateurs : public TAvecInterfaces<TObjetInterfacable, IAccesBaseUtilisateurs> {
  NV_CLASSE(TAccesBaseUtilisateurs, TObjetInterfacable);

 public:
  // Over a managed server, the provider is its entity's GetService (which
  // raises "Service non recensé" for a service it does not offer).
  using TFournisseurService = std::function<RefPtr<IInterface>(const GUID&)>;
  TAccesBaseUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestion, TFournisseurService AFournisseur);

  TBaseXiUTI* GetBase() override;
  RefPtr<IInterface> GetServiceDistant(const GUID& AGuid) override;

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestion;
  TFournisseurService FFournisseur;
};

RefPtr<IServiceFamilleBU> GetServiceFamilleBU(IAccesBaseUtilisateurs* AAcces);
RefPtr<IServiceSousFamilleBU> GetServiceSousFamilleBU(IAccesBaseUtilisateurs* AAcces);
RefPtr<IServiceRelationFamilleBU> GetServiceRelationFamilleBU(IAccesBaseUtilisateurs* AAcces);
RefPtr<IServicePaysBU> GetServicePaysBU(IAccesBaseUtilisateurs* AAcces);
RefPtr<IServiceRegionBU> GetServiceRegionBU(IAccesBaseUtilisateurs* AAcces);
RefPtr<IServiceVilleBU> GetServiceVilleBU(IAccesBaseUtilisateurs* AAcces);
