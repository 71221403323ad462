/*
 * Stores user groups, finds them by name, origin or authorisation, and decides which one is the
 * administration group. That group is either designated explicitly or deduced from the
 * authorisation index, depending on an option bit fixed at construction. The designated number
 * lives outside the articles, so Vider, SauverEtat and AffecterEtat handle it themselves after
 * calling the base.
 */
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"

// ---------------------------------------------------------------------------
// TXiGroupeUtilisateurs_Base

void TXiGroupeUtilisateurs_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexNom = CreerIndex(true, {u"Nom"});
  FIndexAutorisations = CreerIndex(false, {u"Autorisations", u"Nom"});
  // The method bound here casts the untyped content and calls the virtual
  // ModeIndexOrigineCreation, so a derived class can change the rule by overriding that one.
  FIndexOrigineCreation = CreerIndexParMethode(
      TProcModeIndex_(this, &TXiGroupeUtilisateurs_Base::ModeIndexOrigineCreationContenu), {u"OrigineCreation"});
}

TypeModeIndexation TXiGroupeUtilisateurs_Base::ModeIndexOrigineCreation(const TypeGroupeUtilisateurs& AGroupe) {
  // A new predefined origin must fall between these two bounds; outside them it would not be
  // indexed, several groups could share it and ChercherParOrigineCreation would not find them.
  return AGroupe.OrigineCreation >= OCGU_Admin && AGroupe.OrigineCreation <= OCGU_Mairie ? modeUnique
                                                                                          : modeNonIndexe;
}

uint32_t TXiGroupeUtilisateurs_Base::ChercherParNom(const String& ANom) {
  TypeGroupeUtilisateurs cle;
  cle.Nom = ANom;
  return FIndexNom->Chercher(cle);
}

uint32_t TXiGroupeUtilisateurs_Base::ChercherParOrigineCreation(TypeOrigineCreationGroupeUtilisateur AOrigine) {
  TypeGroupeUtilisateurs cle;
  cle.OrigineCreation = AOrigine;
  return FIndexOrigineCreation->Chercher(cle);
}

std::vector<uint32_t> TXiGroupeUtilisateurs_Base::ListerGroupesAutorisation(TypeGenreAutorisation AAutorisation) {
  TypeGroupeUtilisateurs cle;
  cle.Autorisations = AAutorisation;
  // The 1 limits the match to the first column, `Autorisations`. `Nom` stays unset in the key and
  // serves only to order the result.
  return FIndexAutorisations->GetNumeros(cle, 1);
}

bool TXiGroupeUtilisateurs_Base::EstGroupeAdministration(uint32_t ANumero) const {
  return GetArticle(ANumero).Autorisations == GA_Admin;
}

// ---------------------------------------------------------------------------
// TXiGroupeUtilisateurs

TypeGroupeUtilisateurs TXiGroupeUtilisateurs::ArticleVide() const {
  TypeGroupeUtilisateurs a = TXiGroupeUtilisateurs_Base::ArticleVide();
  a.Autorisations = GA_Modif;
  a.DeconnexionAuto = false;
  a.DelaiDeconnexion = kDelaiDeconnexionParDefaut;
  a.Synchronise = true;
  a.OrigineCreation = OCGU_Utilisateur;
  return a;
}

bool TXiGroupeUtilisateurs::ModificationAutorisee(uint32_t ANumero) {
  // Protection can only add a refusal: an unprotected group still has to pass the base's own test.
  return !FNumerosProteges.Contains(ANumero) && TXiGroupeUtilisateurs_Base::ModificationAutorisee(ANumero);
}

bool TXiGroupeUtilisateurs::SuppressionAutorisee(uint32_t ANumero) {
  return !FNumerosProteges.Contains(ANumero) && TXiGroupeUtilisateurs_Base::SuppressionAutorisee(ANumero);
}

void TXiGroupeUtilisateurs::Vider() {
  TXiGroupeUtilisateurs_Base::Vider();
  // With the option bit set, GetGroupeAdministration then gives 0 until a group is designated
  // again or a state is restored.
  FNumeroGroupeAdministration = 0;
}

void TXiGroupeUtilisateurs::SauverEtat(TEtatXi& AEtat) const {
  TXiGroupeUtilisateurs_Base::SauverEtat(AEtat);
  // The cast relies on NouvelEtat, which creates this table's own state type.
  static_cast<TEtatXiGroupeUtilisateurs&>(AEtat).FNumeroGroupeAdministration = FNumeroGroupeAdministration;
}

void TXiGroupeUtilisateurs::AffecterEtat(TEtatXi& AEtat) {
  TXiGroupeUtilisateurs_Base::AffecterEtat(AEtat);
  FNumeroGroupeAdministration = static_cast<const TEtatXiGroupeUtilisateurs&>(AEtat).FNumeroGroupeAdministration;
}

uint32_t TXiGroupeUtilisateurs::GetGroupeAdministration() {
  if (FOptions & kOptionGroupeAdministrationDesigne) return FNumeroGroupeAdministration;
  const std::vector<uint32_t> groupes = ListerGroupesAutorisation(GA_Admin);
  // Without designation the answer can change with the data: if "Admins" and "Direction" are both
  // `GA_Admin`, "Admins" is returned until it is renamed past "Direction" or loses that level.
  return groupes.empty() ? 0 : groupes.front();
}

void TXiGroupeUtilisateurs::DeclarerGroupeAdministration(uint32_t ANumero) {
  if (!(FOptions & kOptionGroupeAdministrationDesigne)) throw EInvalidOperation(SAppelFonctionInterdite);
  FNumeroGroupeAdministration = ANumero;
  // Protection accumulates: designating another group later leaves the earlier one protected.
  FNumerosProteges.Add(ANumero);
}
