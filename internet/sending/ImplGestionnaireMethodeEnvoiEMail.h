// The standard sending-method manager: constructors asked in registration
// order, the converter and the protection from their instanciators.
#pragma once

#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "internet/sending/I_GestionnaireMethodeEnvoiEMail.h"

class TGestionnaireMethodeEnvoiEMail : public TAvecInterfaces<TObjetInterfacable, IGestionnaireMethodeEnvoiEMail> {
  NV_CLASSE(TGestionnaireMethodeEnvoiEMail, TObjetInterfacable);

 public:
  // The protection instanciator may be empty: no sending is then protected.
  TGestionnaireMethodeEnvoiEMail(IInstanciateurConvertisseurEMail* AInstanciateurConvertisseur,
                                 IInstanciateurProtectionEnvoi* AInstanciateurProtection);
  ~TGestionnaireMethodeEnvoiEMail() override;

  RefPtr<IMethodeEnvoiEMail> CreerMethodeEnvoi(const TypeParametresSmtp& AParametres) override;
  RefPtr<IConvertisseurEMail> CreerConvertisseur(const TypeParametresSmtp& AParametres) override;
  RefPtr<IProtectionEnvoi> CreerProtectionEnvoi(const TypeParametresSmtp& AParametres) override;
  void AjouterConstructeur(IConstructeurMethodeEnvoiEMail* AConstructeur) override;

 private:
  std::vector<RefPtr<IConstructeurMethodeEnvoiEMail>> FConstructeurs;
  RefPtr<IInstanciateurConvertisseurEMail> FInstanciateurConvertisseur;
  RefPtr<IInstanciateurProtectionEnvoi> FInstanciateurProtection;
};
