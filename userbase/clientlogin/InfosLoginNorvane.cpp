/*
 * Builds the login information and wires it to the user base it follows. Both constructors end in
 * Suivre, which may create the event manager FSuivi with an instantiator pointing back at this
 * object. CreerAbonne then makes the subscriber for a base, Activer hooks that subscriber to the
 * users table, and a modification comes back through SurNotificationUtilisateurs, which writes to
 * the same object through its interface. That back pointer is plain, so following must end before
 * the object goes.
 */
#include "userbase/clientlogin/InfosLoginNorvane.h"

#include "database/bases/BaseXi.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

TInfosLoginNorvane::TInfosLoginNorvane(String AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
                                       String AIdentifiantBase, const TypeLoginChiffre& ALogin,
                                       const TypeMotDePasseChiffre& AMotDePasse, TypeModeDeLogin AModeLogin,
                                       TypeMethodeDeLogin AMethodeLogin, TypeStatutConnexion AStatutDemande,
                                       TypeDemandeJeton ADemanderJeton, RefPtr<IGestionNetBaseUtilisateurs> AGestion)
    : TAvecInterfaces(true),
      FCommun(New<TInfosLogin>(std::move(AGUIDService), AGenreBaseDemandee, std::move(AIdentifiantBase), AModeLogin,
                               AMethodeLogin, AStatutDemande, ADemanderJeton)),
      FLogin(ALogin),
      FMotDePasse(AMotDePasse),
      FEmpreinteNumerique(TypeMotDePasseChiffre::Create(u"")) {
  // Runs last, in the body, so that the method and the user values are already set when following
  // starts.
  Suivre(AGestion);
}

TInfosLoginNorvane::TInfosLoginNorvane(IInfosLoginNorvane* ASource, RefPtr<IGestionNetBaseUtilisateurs> AGestion)
    : TAvecInterfaces(true),
      FCommun(New<TInfosLogin>(ASource->GetGUIDService(), ASource->GetGenreBaseDemandee(),
                               ASource->GetIdentifiantBase(), ASource->GetModeLogin(), ASource->GetMethodeLogin(),
                               ASource->GetStatutDemande(), ASource->GetDemanderJeton())),
      FLogin(ASource->GetLogin()),
      FMotDePasse(ASource->GetMotDePasse()),
      FEmpreinteNumerique(ASource->GetEmpreinteNumerique()),
      FIndicateur(ASource->GetIndicateur()),
      FGenreUtilisateur(ASource->GetGenreUtilisateur()),
      FIdentUtilisateur(ASource->GetIdentUtilisateur()) {
  // The token is not among the constructor arguments of TInfosLogin, so a copy needs this separate
  // step to keep it.
  FCommun->SetJeton(ASource->GetJeton());
  Suivre(AGestion);
}

// The subscribers keep an uncounted pointer to this object. Dropping FSuivi first ends the
// following while the fields they write still exist.
TInfosLoginNorvane::~TInfosLoginNorvane() { FSuivi.reset(); }

void TInfosLoginNorvane::Suivre(const RefPtr<IGestionNetBaseUtilisateurs>& AGestion) {
  // The method is tested here once: a later SetMethodeLogin neither starts nor stops the
  // following. That is why the notification tests the method again.
  if (!AGestion || GetMethodeLogin() != ML_Standard) return;
  FSuivi = std::make_unique<TGestionEvenementsBaseUtilisateurs>(
      AGestion, New<TInstanciateurAbonneModificationDeLogin>(static_cast<IInfosLoginNorvane*>(this)));
}

void TInfosLoginNorvane::SetEmpreinteNumerique(const TypeMotDePasseChiffre& AValeur) {
  FEmpreinteNumerique = AValeur;
  // An empty typed password beside a fingerprint marks that the fingerprint has taken its place.
  FMotDePasse = TypeMotDePasseChiffre::Create(u"");
}

void TInfosLoginNorvane::AffecterUtilisateur(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) {
  FGenreUtilisateur = AGenreUtilisateur;
  FIdentUtilisateur = AIdentUtilisateur;
}

// ---------------------------------------------------------------------------

TAbonneModificationDeLogin::TAbonneModificationDeLogin(TBaseXi* ABase, TNetBase* ANetBase, IInfosLoginNorvane* AInfos)
    : TCustomAbonneEvenementsBaseUtilisateurs(ABase, ANetBase), FInfos(AInfos) {}

void TAbonneModificationDeLogin::Activer(bool AActif) {
  auto* base = dynamic_cast<TBaseXiUTI*>(Base());
  // A base of another class, or one without a users table, is simply not followed.
  if (!base || !base->Utilisateurs()) return;
  const TypeCallbackNotificationXi rappel(this, &TAbonneModificationDeLogin::SurNotificationUtilisateurs);
  if (AActif)
    base->Publisher()->Abonner(base->Utilisateurs(), rappel);
  else
    base->Publisher()->Desabonner(base->Utilisateurs(), rappel);
}

void TAbonneModificationDeLogin::SurNotificationUtilisateurs(const TypeOperationXi& AOperation) {
  // Creations and deletions are ignored; only the state after a modification carries new
  // credentials.
  if (AOperation.Operation != cNotifApresModification || !FInfos) return;
  auto* base = dynamic_cast<TBaseXiUTI*>(Base());
  if (!base) return;
  for (uint32_t numero : AOperation.Numeros) {
    TypeUtilisateur u;
    // A record that can no longer be read is skipped, and the other numbers of the same operation
    // are still handled.
    if (!base->Utilisateurs()->TryGetArticle(numero, u)) continue;
    // The record number is not the identity: the user is matched by Ident, and only for kind 0.
    // With user 7 logged in, a change to record 3 counts only if that record's Ident is 7.
    if (FInfos->GetGenreUtilisateur() == 0 && FInfos->GetIdentUtilisateur() == u.Ident &&
        FInfos->GetMethodeLogin() == ML_Standard) {
      FInfos->SetLogin(u.SecretAuthentification.Login);
      // Through the field, not the setter: the typed password stays.
      const TypeMotDePasseChiffre motDePasse = FInfos->GetMotDePasse();
      // This setter empties the typed password, so the copy must be taken before it and put back
      // after it.
      FInfos->SetEmpreinteNumerique(u.SecretAuthentification.GetEmpreinteNumerique());
      FInfos->SetMotDePasse(motDePasse);
    }
  }
}

TCustomAbonneEvenementsBaseUtilisateurs* TInstanciateurAbonneModificationDeLogin::CreerAbonne(TBaseXi* ABase,
                                                                                              TNetBase* ANetBase) {
  // The newest follower of the base replaces any other.
  if (ABase->Objet<TAbonneModificationDeLogin>()) ABase->DeEnregistrerObjet<TAbonneModificationDeLogin>(true);
  return NewObject<TAbonneModificationDeLogin>(ABase, ANetBase, FInfos);
}
