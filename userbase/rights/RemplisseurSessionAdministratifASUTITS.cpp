/*
 * Adds the product's two rights after the inherited ones. The inherited Remplir runs first and
 * raises EInvalidCast for an unsuitable Qui, before anything is attached. Both objects are
 * attached unconditionally and decide when they are asked.
 */
#include "userbase/rights/RemplisseurSessionAdministratifASUTITS.h"

#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/DroitAdministrationMetierAdministratifTS.h"
#include "userbase/rights/DroitHebergement.h"
#include "userbase/rights/QuiUTI.h"

void TRemplisseurSessionAdministratifASUTITS::Remplir(ISessionUtilisateur* ASession) {
  TRemplisseurSessionAdministratifASUTI::Remplir(ASession);
  TQuiUTI* qui = QuiUTI(ASession);
  ASession->AjouterExtension(IDroitsAdministrationMetier::IID,
                             New<TDroitsAdministrationMetierAdministratifTS>(FGestionBase, qui)->InterfaceDeBase());
  ASession->AjouterExtension(IDroitHebergement::IID,
                             New<TDroitHebergementAdministratif>(FGestionBase, qui, 0)->InterfaceDeBase());
}
