/*
 * Helpers between the users list's content, its loaded base and its display table. A missing base
 * or session comes back as nil, 0 or false, so a caller tests the answer before going on. A
 * refresh reads the display row, rebuilds it from the base's record and stores it under the same
 * article number.
 */
#include "userscreens/users/OutilsEditionUtilisateurs.h"

#include "application/information/I_InformationApplication.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/sessions/Qui.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

namespace edition_utilisateurs {

TBaseXiUTI* Base(TContenuAffUtilisateur* AContenu) {
  const RefPtr<IGestionBaseUtilisateurs>& gestion = AContenu->GestionBaseUtilisateurs();
  return gestion ? gestion->GetBase() : nullptr;
}

// The session may name a user this base's table does not hold; the lookup turns that case into 0
// as well.
uint32_t NumeroActeur(TBaseXiUTI* ABase) {
  if (!ABase) return 0;
  RefPtr<ISessionUtilisateur> session = ABase->GetSession();
  TQui* qui = session ? session->GetQui() : nullptr;
  if (!qui) return 0;
  const uint32_t numero = qui->GetNumeroUtilisateur();
  TypeUtilisateur u;
  return numero != 0 && ABase->Utilisateurs()->TryGetArticle(numero, u) ? numero : 0;
}

// Another genre, or no application information, answers false without asking for the connection.
bool ControleurInactif(TContenuAffUtilisateur* AContenu) {
  const RefPtr<IInformationApplication>& information = AContenu->InformationApplication();
  return information && information->GetGenreApplication() == GANV_Client && !ControleurConnecte();
}

RefPtr<IServiceUtilisateur> Service(TBaseXiUTI* ABase) { return ServiceUtilisateur(ABase); }

void EcrireLigne(TContenuAffUtilisateur* AContenu, uint32_t ANumero, const TypeAffUtilisateur& ALigne) {
  AContenu->Table()->XiAff()->ModifierLigne(ANumero, ALigne);
}

// ANumero is the display row's number; the user's own number is read from the row. A section row
// is refused, having no user.
bool RafraichirLigne(TContenuAffUtilisateur* AContenu, uint32_t ANumero) {
  TBaseXiUTI* base = Base(AContenu);
  TypeAffUtilisateur ligne;
  if (!base || !AContenu->Table()->XiAff()->LireLigne(ANumero, ligne)) return false;
  if (ligne.FNiveauAff != NA_Utilisateur || !base->Utilisateurs()->ContenuSiExiste(ligne.NumeroUtilisateur))
    return false;
  MAJUtilisateur(ligne, base->Utilisateurs(), base->IdSourcesIdentifiants());
  EcrireLigne(AContenu, ANumero, ligne);
  return true;
}

}  // namespace edition_utilisateurs
