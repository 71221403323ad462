/*
 * Recognises the anonymous server administrator when a session is created, builds its Qui, then
 * publishes its single right. The two classes meet only through the Qui: the filler accepts a
 * session by the type and ident of the Qui that the instantiator made.
 */
#include "userbase/sessions/RemplisseurSessionAdminServeurAnonyme.h"

#include "communication/interlocutors/I_Interlocuteur.h"
#include "userbase/sessions/DroitAdministrationServeur.h"
#include "userbase/sessions/Qui.h"

bool TInstanciateurQuiAdminServeurAnonyme::Concerne(TypeGenreSession AGenre, const GUID&,
                                                    IContexteCreationSession* AContexte, uint8_t AGenreUtilisateur,
                                                    uint32_t AIdentUtilisateur) {
  if (AGenre != gsClientExecutable && AGenre != gsClientHttp) return false;
  if (AGenreUtilisateur != 0 || AIdentUtilisateur != C_IdentAdminServeurAnonyme) return false;
  // Tested before the call below, since calling an empty std::function throws; without a test the
  // answer is thus a plain refusal.
  if (!FCanalAdministrationLocale || !AContexte) return false;
  RefPtr<IInterlocuteur> interlocuteur = AContexte->GetInterlocuteur();
  return FCanalAdministrationLocale(AGenre, AContexte->GetIdInterlocuteur(), interlocuteur.get());
}

TQui* TInstanciateurQuiAdminServeurAnonyme::CreerQui(TypeGenreSession, const GUID&, IContexteCreationSession*, uint8_t,
                                                     uint32_t AIdentUtilisateur) {
  // Returned as a bare pointer: the session that receives it must free it.
  return NewObject<TQuiAdminServeur>(AIdentUtilisateur);
}

bool TRemplisseurSessionAdminServeurAnonyme::Concerne(ISessionUtilisateur* ASession) {
  auto* qui = dynamic_cast<TQuiAdminServeur*>(ASession ? ASession->GetQui() : nullptr);
  // The type alone is not enough, as a TQuiAdminServeur can be built with another ident.
  return qui && qui->GetIdentUtilisateur() == C_IdentAdminServeurAnonyme;
}

void TRemplisseurSessionAdminServeurAnonyme::Remplir(ISessionUtilisateur* ASession) {
  ASession->AjouterExtension(IDroitAdministrationServeur::IID,
                             New<TDroitAdministrationServeur>(kMasqueDroitsAdminServeurAnonyme)->InterfaceDeBase());
}
