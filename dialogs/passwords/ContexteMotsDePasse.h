// What the password screens ask of the user base they work on: its policy
// object and its services, the rights of the acting user, his record, and the
// data server he works from. The users screens give their base's context;
// each query answers for the base and session of the moment.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "userbase/secrets/Type_SecretAuthentification.h"

struct IParametresSaisieMotsDePasse;
struct IServiceParametresSaisieMotsDePasse;

struct IContexteMotsDePasseUTI : IInterface {
  NV_IID("{5C0E7B61-2A94-4F3E-9D18-6B7F0C2A91E4}", IInterface);
  // The base's policy object.
  virtual RefPtr<IParametresSaisieMotsDePasse> ParametresSaisieMotsDePasse() = 0;
  // The base's remote services, nil when its peer offers none.
  virtual RefPtr<IServiceParametresSaisieMotsDePasse> ServiceParametresSaisieMotsDePasse() = 0;
  // Whether the base's peer has its remote services ready.
  virtual bool ServicesDistantsPrets() = 0;
  // The session grants the security-management right with the value true.
  virtual bool DroitGestionSecurite() = 0;
  // The acting user is a user of the base with the function of potential
  // administrator of the base.
  virtual bool ActeurAdminBasePotentiel() = 0;
  // The acting user's number (0: none).
  virtual uint32_t NumeroUtilisateurActeur() = 0;
  // A user's name, clear login and secret; false when the base has no such user.
  virtual bool LireUtilisateur(uint32_t ANumero, String& ANom, String& ALogin,
                               TypeSecretAuthentification& ASecret) = 0;
  // The number of the data server the console works from, 0 when none.
  virtual uint32_t NumeroServeurDonneesEnCours() = 0;
  // The base's user service's change of a user's own password
  // (`IServiceUtilisateur.AffecterMotDePassePersonnalise`); raises when the
  // base offers no such service or the server refuses.
  virtual void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseChiffre& AMotDePasse,
                                              uint32_t ANumeroServeurDonnees) = 0;
  // Whether the controller (the owner of the user base) is active; when it is
  // not, the user is told "Le controleur est désactivé". The screens ask it in
  // a client of the controller only.
  virtual bool VerifierControleurActif() = 0;
};
