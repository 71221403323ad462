/*
 * Finds users by login or by name, reads their fields by number with a neutral answer for an
 * unknown one, and keeps a set of protected users. The base class holds the indexes and
 * references; the derived class adds the protected numbers and the supervisor's number, both
 * cleared on emptying and carried through the snapshots. Protection takes effect through the two
 * authorisation questions, so code that changes or deletes a user has to ask them first.
 */
#include "userbase/tables/TableUTI_Utilisateur.h"

#include "userbase/secrets/ProjectionTextes.h"
#include "userbase/tables/ComparateurLoginIndex.h"

// ---------------------------------------------------------------------------
// TXiUtilisateur_Base

void TXiUtilisateur_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  // Placed ahead of the indexes so that the login comparison is already set when the index on the
  // same field is created.
  AffecterComparateurLogin(*this, u"SecretAuthentification.Login");
  FIndexLogin = CreerIndex(true, {u"SecretAuthentification.Login"});
  FIndexNomPrenom = CreerIndex(true, {u"Nom", u"Prenom"});
  FIndexPays = CreerIndex(false, {u"NumeroPays"});
  FIndexRegion = CreerIndex(false, {u"NumeroRegion"});
  FIndexVille = CreerIndex(false, {u"NumeroVille"});
}

void TXiUtilisateur_Base::DeclarerReferencesTable() {
  // The true lets a user leave a place at 0, unlike the mandatory references that other tables
  // declare with false.
  DeclarerReferences(u"NumeroPays", FPays, true);
  DeclarerReferences(u"NumeroRegion", FRegions, true);
  DeclarerReferences(u"NumeroVille", FVilles, true);
}

uint32_t TXiUtilisateur_Base::ChercherParNomPrenom(const String& ANom, const String& APrenom) {
  TypeUtilisateur cle;
  cle.Nom = ANom;
  cle.Prenom = APrenom;
  return FIndexNomPrenom->Chercher(cle);
}

// The unique index ignores case and accents, so it offers at most one candidate, and a failed
// confirmation ends the search. With "accueil" stored, a strict search for "ACCUEIL" reaches that
// user through the index, then fails the strict comparison and returns 0.
uint32_t TXiUtilisateur_Base::ChercherParLogin(const TypeLoginChiffre& ALogin) {
  TypeUtilisateur cle;
  cle.SecretAuthentification.Login = ALogin;
  TypeUtilisateur trouve;
  const uint32_t numero = FIndexLogin->ChercherEtLire(cle, 0, trouve);
  if (numero == 0) return 0;
  // The index has already compared under this very mode, so a second comparison would add nothing.
  if (ALogin.FModeComparaison == kOptionsSansCasseNiAccents) return numero;
  // Confirmed under the searched login's own mode, whatever the stored one's.
  return TypeLoginChiffre::ComparerPourIndex(trouve.SecretAuthentification.Login, ALogin, ALogin.FModeComparaison) == 0
             ? numero
             : 0;
}

uint32_t TXiUtilisateur_Base::ChercherParLoginTexte(const String& ALogin) {
  return ChercherParLogin(TypeLoginChiffre::Create(ALogin));
}

TypeLoginChiffre TXiUtilisateur_Base::GetLogin(uint32_t ANumero) const {
  const TypeUtilisateur* u;
  return TryGetArticlePtr(ANumero, u) ? u->SecretAuthentification.Login : TypeLoginChiffre::Create(u"");
}

TypeMotDePasseChiffre TXiUtilisateur_Base::GetEmpreinteNumerique(uint32_t ANumero) const {
  const TypeUtilisateur* u;
  return TryGetArticlePtr(ANumero, u) ? u->SecretAuthentification.GetEmpreinteNumerique()
                                      : TypeMotDePasseChiffre::Create(u"");
}

String TXiUtilisateur_Base::GetLibelleUtilisateur(uint32_t ANumero, TypeFormatIdentite AFormat) const {
  const TypeUtilisateur* u;
  if (!TryGetArticlePtr(ANumero, u)) return {};
  // Only the name is tested: a user with a first name but no name is still shown by login.
  if (u->Nom.empty()) return u->SecretAuthentification.Login.GetValeur();
  return ComposerIdentite(u->Nom, {u->Prenom}, u->Prenom, u->Civilite, AFormat);
}

String TXiUtilisateur_Base::GetEmail(uint32_t ANumero) {
  const TypeUtilisateur* u;
  return TryGetArticlePtr(ANumero, u) ? DechiffrerChaineSensible(u->Email) : String();
}

TypeFonctionsUtilisateur TXiUtilisateur_Base::GetFonctions(uint32_t ANumero) const {
  const TypeUtilisateur* u;
  return TryGetArticlePtr(ANumero, u) ? u->FonctionsUtilisateur : TypeFonctionsUtilisateur();
}

bool TXiUtilisateur_Base::EstAdminBasePotentiel(uint32_t ANumero) const {
  return GetFonctions(ANumero).Contains(FU_AdminBasePotentiel);
}

bool TXiUtilisateur_Base::EstSuperAdministrateur(uint32_t ANumero) const {
  return GetFonctions(ANumero).Contains(FU_SuperAdministrateur);
}

void TXiUtilisateur_Base::SetConnexionInterdite(TypeUtilisateur& AUtilisateur, bool AValeur) {
  if (AValeur) AUtilisateur.CaracteristiquesUtilisateur.Include(CU_ConnexionInterdite);
  else AUtilisateur.CaracteristiquesUtilisateur.Exclude(CU_ConnexionInterdite);
}

uint32_t TXiUtilisateur_Base::PremierUtilisateurAvecFonction(TypeFonctionUtilisateur AFonction) const {
  // No index covers the functions, so this walks the users one by one until the first match.
  for (uint32_t numero : Numeros())
    if (GetArticle(numero).FonctionsUtilisateur.Contains(AFonction)) return numero;
  return 0;
}

// ---------------------------------------------------------------------------
// TXiUtilisateur

TypeUtilisateur TXiUtilisateur::ArticleVide() const {
  // New users receive both functions below by default; a caller wanting an ordinary user without
  // the potential administrator function has to remove it.
  TypeUtilisateur a = TXiUtilisateur_Base::ArticleVide();
  a.SecretAuthentification.Initialiser();
  a.GestionDoubleAuthentification.Initialiser();
  a.Synchronise = true;
  a.FonctionsUtilisateur = TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdminBasePotentiel};
  return a;
}

bool TXiUtilisateur::ModificationAutorisee(uint32_t ANumero) {
  // A protected number is refused at once, without asking the base class.
  return !FNumerosProteges.Contains(ANumero) && TXiUtilisateur_Base::ModificationAutorisee(ANumero);
}

bool TXiUtilisateur::SuppressionAutorisee(uint32_t ANumero) {
  return !FNumerosProteges.Contains(ANumero) && TXiUtilisateur_Base::SuppressionAutorisee(ANumero);
}

void TXiUtilisateur::Vider() {
  TXiUtilisateur_Base::Vider();
  // Protection is held by number, and after a reload the same number could designate another user,
  // so the set cannot outlive the articles.
  FNumerosProteges = TypeEnsemble<uint32_t>();
  FNumeroUtilisateurSPR = 0;
}

void TXiUtilisateur::SauverEtat(TEtatXi& AEtat) const {
  TXiUtilisateur_Base::SauverEtat(AEtat);
  // NouvelEtat creates the snapshot as a TEtatXiUtilisateur, which this cast and the one in
  // AffecterEtat depend on.
  auto& etat = static_cast<TEtatXiUtilisateur&>(AEtat);
  etat.FNumerosProteges = FNumerosProteges;
  etat.FNumeroUtilisateurSPR = FNumeroUtilisateurSPR;
}

void TXiUtilisateur::AffecterEtat(TEtatXi& AEtat) {
  TXiUtilisateur_Base::AffecterEtat(AEtat);
  const auto& etat = static_cast<const TEtatXiUtilisateur&>(AEtat);
  // Both values are replaced without condition: a user protected after the snapshot was taken is
  // no longer protected once it is put back.
  FNumerosProteges = etat.FNumerosProteges;
  FNumeroUtilisateurSPR = etat.FNumeroUtilisateurSPR;
}
