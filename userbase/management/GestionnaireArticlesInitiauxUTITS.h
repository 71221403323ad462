// The product's initial groups: the administration group with the default
// rights of an administration group, and, when creation is allowed, the
// groups "Modification" and "Consultation" with the defaults of their
// authorisation, each allowed to connect with the first kind of business
// client only.
#pragma once

#include "platform/core/ResString.h"
#include "userbase/base/GestionnaireArticlesInitiauxUTI.h"

NV_RESOURCESTRING(SNomGroupeModification, u"Modification");
NV_RESOURCESTRING(SNomGroupeConsultation, u"Consultation");

class TGestionnaireGroupesUtilisateursInitiauxTS : public TGestionnaireGroupesUtilisateursInitiaux {
  NV_CLASSE(TGestionnaireGroupesUtilisateursInitiauxTS, TGestionnaireGroupesUtilisateursInitiaux);

 public:
  using TGestionnaireGroupesUtilisateursInitiaux::TGestionnaireGroupesUtilisateursInitiaux;

  // The 32 bytes of the default rights of that authorisation for GCM_Ostra, nothing for the other kind.
  static void DroitsGroupeInitial(TypeDroitsGenreClientMetier& ADroits, TypeGenreAutorisation AAutorisation);
  void GetDroitsGroupeAdministration(TypeDroitsGenreClientMetier& ADroits) override;
  void Creer(bool ACreationInterdite) override;
};
