// The password screens' context over the console's user base: its policy
// object, the controller's services of the base (its policy service, the
// user service that changes a password), its users table, and the acting
// user and rights of the base's current session. Made over a base access,
// it asks the access for its base at each query: a screen left open while
// the base goes (its server lost) then hears that no base is loaded (or that
// the services are missing) instead of reaching the freed base.
#pragma once

#include <cstdint>

#include "dialogs/passwords/ContexteMotsDePasse.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"

class TBaseXiUTI;

class TContexteMotsDePasseBaseUTI : public TAvecInterfaces<TObjetInterfacable, IContexteMotsDePasseUTI> {
  NV_CLASSE(TContexteMotsDePasseBaseUTI, TObjetInterfacable);

 public:
  // `ANumeroServeurDonnees`: the data server the console works from (0: none).
  explicit TContexteMotsDePasseBaseUTI(TBaseXiUTI* ABase, uint32_t ANumeroServeurDonnees = 0);
  // Over the access's base of the moment (raises when none is loaded now).
  explicit TContexteMotsDePasseBaseUTI(RefPtr<IGestionBaseUtilisateurs> AGestion, uint32_t ANumeroServeurDonnees = 0);

  // The acting user as the console's login knows him, where the base's
  // session has none (0 gives the session's back).
  void SetNumeroActeur(uint32_t ANumero) { FNumeroActeur = ANumero; }

  RefPtr<IParametresSaisieMotsDePasse> ParametresSaisieMotsDePasse() override;
  RefPtr<IServiceParametresSaisieMotsDePasse> ServiceParametresSaisieMotsDePasse() override;
  bool ServicesDistantsPrets() override;
  bool DroitGestionSecurite() override;
  bool ActeurAdminBasePotentiel() override;
  uint32_t NumeroUtilisateurActeur() override;
  bool LireUtilisateur(uint32_t ANumero, String& ANom, String& ALogin, TypeSecretAuthentification& ASecret) override;
  uint32_t NumeroServeurDonneesEnCours() override { return FNumeroServeurDonnees; }
  void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseChiffre& AMotDePasse,
                                      uint32_t ANumeroServeurDonnees) override;
  // Its login peer published, or known to the peer published for its
  // publication; the message otherwise.
  bool VerifierControleurActif() override;

 private:
  // The base worked on; raises when none is loaded.
  TBaseXiUTI* Base();

  RefPtr<IGestionBaseUtilisateurs> FGestion;
  TBaseXiUTI* FBase;
  uint32_t FNumeroServeurDonnees;
  uint32_t FNumeroActeur = 0;
};
