/*
 * Reads and changes functional rights as arrays of entries, over the base the manager has at the
 * time of each call. Reading a group decodes its stored bytes, intersects them with the mask of
 * its authorisation and converts the result to entries; a user gets the rights of the group
 * assigned on the given data server, the supervisor excepted. Writing takes the opposite
 * conversion and sends the bytes through the service.
 */
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"

#include "platform/core/Exception.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

TGestionDroitsFonctionnelsAdmin::TGestionDroitsFonctionnelsAdmin(RefPtr<IGestionBaseUtilisateurs> AGestionBase)
    : TAvecInterfaces(true), FGestionBase(std::move(AGestionBase)) {}

void TGestionDroitsFonctionnelsAdmin::GetDroitsGroupe(TypeDroitsFonctionnels& ADroits, uint32_t ANumeroGroupe) {
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base || !base->Groupes()) {
    // Without groups nobody is granted anything by default.
    ADroits = {};
    return;
  }
  const TypeGroupeUtilisateurs& groupe = base->Groupes()->GetArticle(ANumeroGroupe);
  const TypeEnsembleDroitsFonctionnels stocke = TypeEnsembleDroitsFonctionnels::DeOctets(groupe.Droits[GCM_Ostra]);
  // A stored bit outside the mask reads as no: bit 100 (entry 4) in a GA_Admin group gives false.
  ADroits = EnsembleEnDroitsFonctionnels(stocke * MasqueDroitsFonctionnels(groupe.Autorisations));
}

bool TGestionDroitsFonctionnelsAdmin::AffecterDroitsGroupe(uint32_t ANumeroGroupe,
                                                           const TypeDroitsFonctionnels& ADroits) {
  // Cleared first, so the return without a base answers false with an empty reason.
  FRaisonDernierEchec.clear();
  try {
    TBaseXiUTI* base = FGestionBase->GetBase();
    if (!base) return false;
    // The set is sent unmasked; the mask is applied when GetDroitsGroupe reads it back.
    ServiceGroupeUtilisateurs(base)->ModifierDroits(ANumeroGroupe, GCM_Ostra,
                                                    EnsembleDroitsEnOctets(DroitsFonctionnelsEnEnsemble(ADroits).Octets));
    return true;
  } catch (const Exception& e) {
    FRaisonDernierEchec = e.Message();
    return false;
  } catch (const std::exception& e) {
    FRaisonDernierEchec = FromUtf8(e.what());
    return false;
  }
}

void TGestionDroitsFonctionnelsAdmin::GetDroitsUtilisateur(TypeDroitsFonctionnels& ADroits,
                                                           uint32_t ANumeroUtilisateur,
                                                           uint32_t ANumeroServeurDonnees) {
  // Cleared first, so a missing base or group leaves no rights rather than the caller's old
  // values.
  ADroits = {};
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base) return;
  if (base->Utilisateurs() && base->Utilisateurs()->EstUtilisateurSPR(ANumeroUtilisateur)) {
    ADroits = EnsembleEnDroitsFonctionnels(MasqueDroitsFonctionnelsAdmin());
    return;
  }
  const uint32_t groupe =
      base->Affectations() ? base->Affectations()->GroupeDeUtilisateur(ANumeroUtilisateur, ANumeroServeurDonnees) : 0;
  // Group 0 means no assignment: looking it up is skipped and the cleared record stands.
  if (groupe != 0) GetDroitsGroupe(ADroits, groupe);
}
