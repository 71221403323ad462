/*
 * Answers the password screens' questions from a user base: its policy object, services, user
 * records and session. Queries that need the base go through Base(), which looks it up anew and
 * raises when there is none, so callers must expect an exception besides a null or false result.
 * The acting user is a number set by the caller or else the session's user.
 */
#include "dialogs/passwords/ContexteMotsDePasseBaseUTI.h"

#include "platform/core/Exception.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"
#include "userbase/rights/DroitGestionSecuriteUTI.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/sessions/Qui.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

NV_RESOURCESTRING(SContexteMDPSansBase, u"Aucune base utilisateurs n'est chargée");

// Keeps a bare pointer without owning the base, which must outlive this object; the other
// constructor asks AGestion for the base each time.
TContexteMotsDePasseBaseUTI::TContexteMotsDePasseBaseUTI(TBaseXiUTI* ABase, uint32_t ANumeroServeurDonnees)
    : TAvecInterfaces(true), FBase(ABase), FNumeroServeurDonnees(ANumeroServeurDonnees) {
  if (!FBase) throw Exception(LoadResString(SContexteMDPSansBase));
}

TContexteMotsDePasseBaseUTI::TContexteMotsDePasseBaseUTI(RefPtr<IGestionBaseUtilisateurs> AGestion,
                                                         uint32_t ANumeroServeurDonnees)
    : TAvecInterfaces(true), FGestion(std::move(AGestion)), FBase(nullptr), FNumeroServeurDonnees(ANumeroServeurDonnees) {
  // The result is dropped: the call only makes construction fail at once when no base is loaded.
  Base();
}

TBaseXiUTI* TContexteMotsDePasseBaseUTI::Base() {
  TBaseXiUTI* base = FGestion ? FGestion->GetBase() : FBase;
  if (!base) throw Exception(LoadResString(SContexteMDPSansBase));
  return base;
}

RefPtr<IParametresSaisieMotsDePasse> TContexteMotsDePasseBaseUTI::ParametresSaisieMotsDePasse() {
  return RefPtr<IParametresSaisieMotsDePasse>(Base()->ParametresSaisieMotsDePasse());
}

RefPtr<IServiceParametresSaisieMotsDePasse> TContexteMotsDePasseBaseUTI::ServiceParametresSaisieMotsDePasse() {
  RefPtr<IInterface> service;
  // A failed lookup and an empty result both become nullptr.
  if (!Base()->TryGetService(IServiceParametresSaisieMotsDePasse::IID, service) || !service) return nullptr;
  return RefPtr<IServiceParametresSaisieMotsDePasse>(static_cast<IServiceParametresSaisieMotsDePasse*>(service.get()));
}

bool TContexteMotsDePasseBaseUTI::VerifierControleurActif() { return VerifierControleurConnecte(); }

bool TContexteMotsDePasseBaseUTI::ServicesDistantsPrets() { return Base()->GetFournisseurServices() != nullptr; }

// Granted only by the rights object the session's fillers published, and
// only to a potential administrator of the base.
bool TContexteMotsDePasseBaseUTI::DroitGestionSecurite() {
  // Stands outside the try: a missing base raises here, while an Exception from the rights object
  // only counts as no right.
  RefPtr<ISessionUtilisateur> session = Base()->GetSession();
  RefPtr<IDroitGestionSecuriteUTI> droit = ExtensionSession<IDroitGestionSecuriteUTI>(session.get());
  try {
    return droit && droit->EstAdminBasePotentiel();
  } catch (const Exception&) {
    return false;
  }
}

bool TContexteMotsDePasseBaseUTI::ActeurAdminBasePotentiel() {
  // Reads the flag in the user's record, not the session's rights, so a number given to
  // SetNumeroActeur counts here but not in DroitGestionSecurite. Number 0 stops before the table
  // is read.
  const uint32_t acteur = NumeroUtilisateurActeur();
  TypeUtilisateur u;
  return acteur != 0 && Base()->Utilisateurs()->TryGetArticle(acteur, u) &&
         u.FonctionsUtilisateur.Contains(FU_AdminBasePotentiel);
}

uint32_t TContexteMotsDePasseBaseUTI::NumeroUtilisateurActeur() {
  // A number that was set wins even when the session has a user: with 7 set and 3 in the session
  // the answer is 7, and after SetNumeroActeur(0) it is 3.
  if (FNumeroActeur != 0) return FNumeroActeur;
  RefPtr<ISessionUtilisateur> session = Base()->GetSession();
  if (!session || !session->GetQui()) return 0;
  return session->GetQui()->GetNumeroUtilisateur();
}

// The outputs are written only on success, so TEcranMotDePasse::DoShow can ignore the result and
// test for an empty login.
bool TContexteMotsDePasseBaseUTI::LireUtilisateur(uint32_t ANumero, String& ANom, String& ALogin,
                                                  TypeSecretAuthentification& ASecret) {
  if (ANumero == 0) return false;
  TypeUtilisateur u;
  if (!Base()->Utilisateurs()->TryGetArticle(ANumero, u)) return false;
  ANom = u.Nom;
  ALogin = u.SecretAuthentification.Login.GetValeur();
  ASecret = u.SecretAuthentification;
  return true;
}

void TContexteMotsDePasseBaseUTI::AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur,
                                                                 const TypeMotDePasseChiffre& AMotDePasse,
                                                                 uint32_t ANumeroServeurDonnees) {
  // Uses the server number passed in, not FNumeroServeurDonnees.
  ServiceUtilisateur(Base())->AffecterMotDePassePersonnalise(ANumeroUtilisateur, AMotDePasse, ANumeroServeurDonnees);
}
