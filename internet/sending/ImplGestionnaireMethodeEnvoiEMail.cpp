/*
 * Chooses the parts of a sending from the SMTP settings. The sending method comes from a list of
 * registered constructors, the converter and the protection from one instanciator each.
 */
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"

TGestionnaireMethodeEnvoiEMail::TGestionnaireMethodeEnvoiEMail(
    IInstanciateurConvertisseurEMail* AInstanciateurConvertisseur, IInstanciateurProtectionEnvoi* AInstanciateurProtection)
    : TAvecInterfaces(true),
      FInstanciateurConvertisseur(AInstanciateurConvertisseur),
      FInstanciateurProtection(AInstanciateurProtection) {}

// Releases the constructors before the two instanciators, the reverse of what the order of the
// members would give.
TGestionnaireMethodeEnvoiEMail::~TGestionnaireMethodeEnvoiEMail() { FConstructeurs.clear(); }

RefPtr<IMethodeEnvoiEMail> TGestionnaireMethodeEnvoiEMail::CreerMethodeEnvoi(const TypeParametresSmtp& AParametres) {
  // The first applicable constructor decides alone, so a specific one must be registered before a
  // more general one.
  for (const RefPtr<IConstructeurMethodeEnvoiEMail>& constructeur : FConstructeurs)
    if (constructeur->EstApplicable(AParametres)) return constructeur->Construire(AParametres);
  return nullptr;
}

RefPtr<IConvertisseurEMail> TGestionnaireMethodeEnvoiEMail::CreerConvertisseur(const TypeParametresSmtp& AParametres) {
  return FInstanciateurConvertisseur ? FInstanciateurConvertisseur->Instancier(AParametres) : nullptr;
}

RefPtr<IProtectionEnvoi> TGestionnaireMethodeEnvoiEMail::CreerProtectionEnvoi(const TypeParametresSmtp& AParametres) {
  return FInstanciateurProtection ? FInstanciateurProtection->Instancier(AParametres) : nullptr;
}

void TGestionnaireMethodeEnvoiEMail::AjouterConstructeur(IConstructeurMethodeEnvoiEMail* AConstructeur) {
  // An empty constructor is ignored, which lets CreerMethodeEnvoi call each entry without a test.
  if (AConstructeur) FConstructeurs.emplace_back(AConstructeur);
}
