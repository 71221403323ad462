/*
 * Creates the acting user of an administrative session, then attaches rights objects to that
 * session. The instantiator produces a TQuiAdminServeurUTI, and that class is the mark by which
 * the filler later recognises the sessions it must handle. Some rights are attached to each
 * session filled and decide when asked; others are attached only to a user who qualifies at
 * filling time. The rights objects that need the acting user hold a bare pointer to it, so it must
 * live as long as they are used.
 */
#include "userbase/rights/RemplisseurSessionAdministratifASUTI.h"

#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/DroitGestionSecuriteUTIAdministratifTS.h"
#include "userbase/rights/DroitGestionServeur.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/sessions/DroitAdministrationServeur.h"
#include "userbase/sessions/DroitAdministrationUtilisateurs.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

TInstanciateurQuiAdministratifASUTI::TInstanciateurQuiAdministratifASUTI(RefPtr<IGestionBaseUtilisateurs> AGestionBase)
    : TAvecInterfaces(true), FGestionBase(std::move(AGestionBase)) {}

bool TInstanciateurQuiAdministratifASUTI::Concerne(TypeGenreSession AGenre, const GUID&, IContexteCreationSession*,
                                                   uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) {
  // Both reserved idents are excluded, so an anonymous or absent user never gets an acting user
  // from here.
  return (AGenre == gsClientExecutable || AGenre == gsClientHttp) && AGenreUtilisateur == 0 &&
         AIdentUtilisateur != C_IdentAdminServeurAnonyme && AIdentUtilisateur != C_IdentUtilisateurAucun;
}

TQui* TInstanciateurQuiAdministratifASUTI::CreerQui(TypeGenreSession, const GUID&, IContexteCreationSession*, uint8_t,
                                                    uint32_t AIdentUtilisateur) {
  return NewObject<TQuiAdminServeurUTI>(FGestionBase, AIdentUtilisateur);
}

TRemplisseurSessionAdministratifASUTI::TRemplisseurSessionAdministratifASUTI(
    RefPtr<IGestionBaseUtilisateurs> AGestionBase)
    : TAvecInterfaces(true), FGestionBase(std::move(AGestionBase)) {}

bool TRemplisseurSessionAdministratifASUTI::Concerne(ISessionUtilisateur* ASession) {
  // A plain TQuiUTI is not enough: only the class made by CreerQui, or one derived from it, is
  // accepted.
  return ASession && dynamic_cast<TQuiAdminServeurUTI*>(ASession->GetQui()) != nullptr;
}

TQuiUTI* TRemplisseurSessionAdministratifASUTI::QuiUTI(ISessionUtilisateur* ASession) {
  // A null session follows the same path as a Qui of the wrong class and ends in EInvalidCast.
  auto* qui = dynamic_cast<TQuiUTI*>(ASession ? ASession->GetQui() : nullptr);
  if (!qui) throw EInvalidCast(SIntfCastError);
  return qui;
}

void TRemplisseurSessionAdministratifASUTI::Remplir(ISessionUtilisateur* ASession) {
  TQuiUTI* qui = QuiUTI(ASession);
  // Attached without condition, since this object checks the user again at each question.
  ASession->AjouterExtension(IDroitGestionServeur::IID,
                             New<TDroitGestionServeurAdministratifTS>(FGestionBase, qui)->InterfaceDeBase());
  // This object receives no user to question, so its presence is itself the right and the test has
  // to be made here. The outcome is fixed when the session is filled.
  if (FGestionBase->GetBase() && qui->EstSuperAdministrateur())
    ASession->AjouterExtension(IDroitAdministrationServeur::IID,
                               New<TDroitAdministrationServeurSuperAdministrateur>()->InterfaceDeBase());
  ASession->AjouterExtension(IDroitGestionSecuriteUTI::IID,
                             New<TDroitGestionSecuriteUTIAdministratifTS>(FGestionBase, qui)->InterfaceDeBase());
  // As with the server administration above, the condition is tested once and the object is given
  // no user.
  if (qui->EstAdminBasePotentiel())
    ASession->AjouterExtension(IDroitAdministrationUtilisateurs::IID,
                               New<TDroitAdministrationUtilisateurs>()->InterfaceDeBase());
}
