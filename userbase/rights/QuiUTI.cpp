/*
 * Turns the session's ident into a user number, then reads each answer in the tables of the base.
 * Base and GetNumeroUtilisateur fill two caches on demand that the other methods share. The number
 * is set only once a base has been found and both are cleared together, so a non-zero number
 * guarantees that Base() is not null; the methods below rely on this and test the number alone.
 */
#include "userbase/rights/QuiUTI.h"

#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

TQuiUTI::TQuiUTI(RefPtr<IGestionBaseUtilisateurs> AGestionBase, uint32_t AIdentUtilisateur)
    : FGestionBase(std::move(AGestionBase)), FIdentUtilisateur(AIdentUtilisateur) {}

TBaseXiUTI* TQuiUTI::Base() {
  // A null base is not remembered: the manager is asked again at the next call, so a base opened
  // later is picked up.
  if (!FBase && FGestionBase) FBase = FGestionBase->GetBase();
  return FBase;
}

uint32_t TQuiUTI::GetNumeroUtilisateur() {
  // Zero also means "not found yet", so a lookup that yields 0 is repeated at the next question.
  if (FNumeroUtilisateur == 0)
    if (TBaseXiUTI* base = Base(); base && base->Utilisateurs())
      FNumeroUtilisateur = base->Utilisateurs()->NumeroDIdent(FIdentUtilisateur);
  return FNumeroUtilisateur;
}

void TQuiUTI::ViderCaches() {
  TQui::ViderCaches();
  // The number must go with the base it was read from, otherwise the next answers would apply an
  // old number to a new base.
  FBase = nullptr;
  FNumeroUtilisateur = 0;
}

String TQuiUTI::GetLibelle(uint8_t) {
  const uint32_t numero = GetNumeroUtilisateur();
  // The requested format is ignored; the label is read with 5 whatever the caller passes.
  return numero ? Base()->Utilisateurs()->GetLibelleUtilisateur(numero, 5) : String();
}

TypeLoginChiffre TQuiUTI::GetLogin() {
  const uint32_t numero = GetNumeroUtilisateur();
  return numero ? Base()->Utilisateurs()->GetLogin(numero) : TypeLoginChiffre::Create(u"");
}

TypeMotDePasseChiffre TQuiUTI::GetEmpreinteMotDePasse() {
  const uint32_t numero = GetNumeroUtilisateur();
  return numero ? Base()->Utilisateurs()->GetEmpreinteNumerique(numero) : TypeMotDePasseChiffre::Create(u"");
}

String TQuiUTI::GetEmail() {
  const uint32_t numero = GetNumeroUtilisateur();
  return numero ? Base()->Utilisateurs()->GetEmail(numero) : String();
}

bool TQuiUTI::EstSuperAdministrateur() {
  const uint32_t numero = GetNumeroUtilisateur();
  return numero && Base()->Utilisateurs()->EstSuperAdministrateur(numero);
}

bool TQuiUTI::EstAdminBasePotentiel() {
  const uint32_t numero = GetNumeroUtilisateur();
  return numero && Base()->Utilisateurs()->EstAdminBasePotentiel(numero);
}

bool TQuiUTI::EstAdministrateurServeurDonnees(uint32_t ANumeroServeurDonnees) {
  const uint32_t numero = GetNumeroUtilisateur();
  // The assignments table is checked separately because a known user number only proves that the
  // users table was there.
  if (!numero || !Base()->Affectations()) return false;
  return Base()->Affectations()->EstAdministrateurServeur(numero, ANumeroServeurDonnees);
}

String TQuiUTI::GetIdentifiantCas() {
  const uint32_t numero = GetNumeroUtilisateur();
  if (!numero || !Base()->IdSourcesIdentifiants()) return String();
  TXiIdSourceIdentifiant* table = Base()->IdSourcesIdentifiants();
  // An article number of 0 means that the user has no CAS identifier, and no record may then be
  // read.
  const uint32_t article = table->ChercherParUtilisateur(numero, SI_Cas);
  return article ? table->GetArticle(article).Identifiant.GetValeur() : String();
}
