/*
 * Gives the screens two routes to a server's user data: a local base read through the management
 * object, and remote services fetched by GUID from a supplied function. The typed getters at the
 * end turn that GUID lookup into one call per service, so callers neither pass identifiers nor
 * cast.
 */
#include "console/userbase/AccesBaseUtilisateurs.h"

#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"

TAccesBaseUtilisateurs::TAccesBaseUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestion,
                                               TFournisseurService AFournisseur)
    : TAvecInterfaces(true), FGestion(std::move(AGestion)), FFournisseur(std::move(AFournisseur)) {}

TBaseXiUTI* TAccesBaseUtilisateurs::GetBase() {
  // A missing management object and a missing base end in the same exception, so callers can chain
  // on the result without testing it for null.
  TBaseXiUTI* base = FGestion ? FGestion->GetBase() : nullptr;
  if (!base) throw Exception(LoadResString(SBaseUtilisateursAbsente));
  return base;
}

RefPtr<IInterface> TAccesBaseUtilisateurs::GetServiceDistant(const GUID& AGuid) { return FFournisseur(AGuid); }

namespace {
template <class I>
RefPtr<I> ServiceBaseUtilisateurs(IAccesBaseUtilisateurs* AAcces) {
  // The cast is unchecked: it relies on the provider answering I::IID with an I. s keeps its
  // reference until the returned pointer has taken its own.
  RefPtr<IInterface> s = AAcces->GetServiceDistant(I::IID);
  return RefPtr<I>(static_cast<I*>(s.get()));
}
}  // namespace

RefPtr<IServiceFamilleBU> GetServiceFamilleBU(IAccesBaseUtilisateurs* AAcces) {
  return ServiceBaseUtilisateurs<IServiceFamilleBU>(AAcces);
}
RefPtr<IServiceSousFamilleBU> GetServiceSousFamilleBU(IAccesBaseUtilisateurs* AAcces) {
  return ServiceBaseUtilisateurs<IServiceSousFamilleBU>(AAcces);
}
RefPtr<IServiceRelationFamilleBU> GetServiceRelationFamilleBU(IAccesBaseUtilisateurs* AAcces) {
  return ServiceBaseUtilisateurs<IServiceRelationFamilleBU>(AAcces);
}
RefPtr<IServicePaysBU> GetServicePaysBU(IAccesBaseUtilisateurs* AAcces) {
  return ServiceBaseUtilisateurs<IServicePaysBU>(AAcces);
}
RefPtr<IServiceRegionBU> GetServiceRegionBU(IAccesBaseUtilisateurs* AAcces) {
  return ServiceBaseUtilisateurs<IServiceRegionBU>(AAcces);
}
RefPtr<IServiceVilleBU> GetServiceVilleBU(IAccesBaseUtilisateurs* AAcces) {
  return ServiceBaseUtilisateurs<IServiceVilleBU>(AAcces);
}
