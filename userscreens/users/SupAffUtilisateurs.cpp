/*
 * Resets a user's PIN code, either for a user number or for the row ticked in the list. The list's
 * method finds the one row concerned, hands its user number to the free function and refreshes the
 * row on success. The free function checks connection, rights and the user's mode before it asks
 * for a confirmation, and calls the remote service last.
 */
#include "userscreens/users/SupAffUtilisateurs.h"

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "controls/dialogs/NVSecurisationCompte.h"
#include "platform/core/Exception.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"
#include "userbase/sessions/Qui.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/users/Frame_EchangeMessage.h"
#include "userscreens/users/OutilsEditionUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"
#include "selection/list/ListeSelec.h"

bool ReinitialiserCodePINUtilisateur(IGestionBaseUtilisateurs* AGestionBase,
                                     IInformationApplication* AInformationApplication, uint32_t ANumeroUtilisateur) {
  // The connection matters in the client genre alone; elsewhere the check is skipped.
  if (AInformationApplication && AInformationApplication->GetGenreApplication() == GANV_Client &&
      !VerifierControleurConnecte())
    return false;
  TBaseXiUTI* base = AGestionBase ? AGestionBase->GetBase() : nullptr;
  if (!base) return false;
  // Without a session nobody acts: no rights.
  TQui* qui = base->GetSession() ? base->GetQui() : nullptr;
  if (!qui || !qui->EstSuperAdministrateur()) {
    AfficherMessage(LoadResString(SupAffUtilisateurs_RS_SeulSPRPeutReInitialiserCodePIN));
    return false;
  }
  TXiUtilisateur* utilisateurs = base->Utilisateurs();
  if (!utilisateurs || !utilisateurs->Existe(ANumeroUtilisateur)) return false;
  const TypeUtilisateur utilisateur = utilisateurs->GetArticle(ANumeroUtilisateur);
  // The mode is tested before the confirmation, so nobody is asked to confirm a reset that has no
  // PIN code to act on.
  if (utilisateur.GestionDoubleAuthentification.Mode != MGDA_SaisieCodePIN) {
    AfficherMessage(LoadResString(SupAffUtilisateurs_RS_PasDeCodePIN));
    return false;
  }
  bool supprimerAppareils = false;
  // Fills supprimerAppareils with the answer about the devices, which is passed on to the service.
  if (!ConfirmerSuppressionAvecAppareils(LoadResString(SupAffUtilisateurs_RS_ConfirmerNouveauCodePIN),
                                         supprimerAppareils))
    return false;
  // Both the remote call and the display of the code are covered: a failure in either is shown as
  // a message and answers false.
  try {
    RefPtr<IServiceGestionDoubleAuthentification> service = base->GetService<IServiceGestionDoubleAuthentification>();
    String code;
    service->ReInitialiserCodePIN(ANumeroUtilisateur, supprimerAppareils, code);
    typeInfoDestinataireEchange destinataire;
    destinataire.Genre = ED_Utilisateur;
    destinataire.Civilite = utilisateur.Civilite;
    destinataire.Nom = utilisateur.Nom;
    destinataire.Prenom = utilisateur.Prenom;
    // The record holds the mail address and the telephone enciphered, while the message window
    // needs them in clear.
    destinataire.AdresseMail = base->DechiffrerChaineSensible(utilisateur.Email);
    destinataire.AccepteMail = true;
    destinataire.AccepteSMS = true;
    destinataire.Telephone = utilisateur.TelephonePortable.GetNumero(base->GetFournisseurChiffreurs().get());
    TFrameEchangeMessage::AfficherNouveauCodePIN(code, destinataire, RefPtr<IInformationApplication>(AInformationApplication));
    return true;
  } catch (const Exception& e) {
    AfficherMessage(e.Message());
    return false;
  } catch (const std::exception& e) {
    AfficherMessage(FromUtf8(e.what()));
    return false;
  }
}

bool TContenuAffUtilisateur::GenererNouveauPIN(TListeSelec* AListe) {
  if (!AListe) return false;
  // Several ticked rows get a message; no ticked row ends quietly with false.
  const std::vector<int32_t> rangs = AListe->GetLignesCocheesCourantes();
  if (rangs.size() > 1) {
    AfficherMessage(LoadResString(SupAffUtilisateurs_RS_PINMultiSelection));
    return false;
  }
  if (rangs.empty()) return false;
  uint32_t article = 0;
  // At most one rank is left here, so the loop merely takes its article number; it stays 0 when
  // the rank gives none.
  for (uint32_t a : Table()->LignesEnNumeros(rangs)) article = a;
  TypeAffUtilisateur ligne;
  if (!article || !Table()->XiAff()->LireLigne(article, ligne) || ligne.FNiveauAff != NA_Utilisateur ||
      ligne.NumeroUtilisateur == 0)
    return false;
  if (!ReinitialiserCodePINUtilisateur(FGestionBaseUtilisateurs.get(), FInformationApplication.get(),
                                       ligne.NumeroUtilisateur))
    return false;
  // The row is a copy of the base's record, so it has to be read again after the reset.
  edition_utilisateurs::RafraichirLigne(this, article);
  return true;
}
