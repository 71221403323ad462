// The users of the user base: identity, login and password secret,
// two-factor state, postal address (enciphered lines, a town, a region and a
// country of their tables), contact details and functions.
//
// Two users may not share a login, compared without case and accents, nor a
// name and first name. A user cannot point to a place that does not exist,
// and a place users point to cannot be deleted. Protected users (the
// supervisor) can be neither changed nor deleted through the screens'
// questions; protection lasts until the table is emptied for a reload.
#pragma once

#include <cstdint>

#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "communication/security/Type_TelephoneChiffre.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/secrets/Type_GestionDoubleAuthentification.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_VilleBU.h"
#include "userbase/tables/XiCSType.h"
#include "userbase/types/Type_FonctionUtilisateur.h"
#include "userbase/vocabulary/Type_FormatIdentite.h"

NV_ENUM(TypeCaracteristiqueUtilisateur, CU_ConnexionInterdite);
NV_SET(TypeCaracteristiquesUtilisateur, TypeCaracteristiqueUtilisateur);

struct TypeUtilisateur {
  NV_FIELDS(TypeUtilisateur,
    (Ident, uint32_t),
    (FonctionsUtilisateur, TypeFonctionsUtilisateur),
    (CaracteristiquesUtilisateur, TypeCaracteristiquesUtilisateur),
    (Civilite, String),
    (Nom, String),
    (Prenom, String),
    (SecretAuthentification, TypeSecretAuthentification),
    (GestionDoubleAuthentification, TypeGestionDoubleAuthentification),
    (Adresse1, TypeChaineChiffree),
    (Adresse2, TypeChaineChiffree),
    (Adresse3, TypeChaineChiffree),
    (Adresse4, TypeChaineChiffree),
    (CodePostal, TypeChaineChiffree),
    (NumeroVille, uint32_t),
    (NumeroRegion, uint32_t),
    (NumeroPays, uint32_t),
    (Email, TypeChaineChiffreeSensible),
    (TelephoneFixe, TypeTelephoneChiffre),
    (TelephonePortable, TypeTelephoneChiffre),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime),
    (Synchronise, bool))
};

class TXiUtilisateur_Base : public TXiCSType<TypeUtilisateur> {
  NV_CLASSE(TXiUtilisateur_Base, TXiCSType<TypeUtilisateur>);

 public:
  TXiUtilisateur_Base(TXiPaysBU* APays, TXiRegionBU* ARegions, TXiVilleBU* AVilles)
      : FPays(APays), FRegions(ARegions), FVilles(AVilles) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;

  // The user of that name and first name; 0 when none.
  uint32_t ChercherParNomPrenom(const String& ANom, const String& APrenom);
  // The user whose login matches: found by the index (without case and
  // accents), then, for a login of another comparison mode, confirmed under
  // that mode alone (a strict login finds only a strictly equal one). 0 when none.
  uint32_t ChercherParLogin(const TypeLoginChiffre& ALogin);
  // The same from a clear login (compared without regard to case).
  uint32_t ChercherParLoginTexte(const String& ALogin);

  // For a number that is not a user: the empty login, an empty fingerprint,
  // an empty text, the empty set, false.
  TypeLoginChiffre GetLogin(uint32_t ANumero) const;
  TypeMotDePasseChiffre GetEmpreinteNumerique(uint32_t ANumero) const;
  // The identity in the format; the clear login when the name is empty.
  String GetLibelleUtilisateur(uint32_t ANumero, TypeFormatIdentite AFormat) const;
  // The clear e-mail address (the table's cipher of sensitive data).
  String GetEmail(uint32_t ANumero);
  TypeFonctionsUtilisateur GetFonctions(uint32_t ANumero) const;
  bool EstAdminBasePotentiel(uint32_t ANumero) const;
  bool EstSuperAdministrateur(uint32_t ANumero) const;
  static bool EstSuperAdministrateur(const TypeUtilisateur& AUtilisateur) {
    return AUtilisateur.FonctionsUtilisateur.Contains(FU_SuperAdministrateur);
  }
  static bool EstConnexionInterdite(const TypeUtilisateur& AUtilisateur) {
    return AUtilisateur.CaracteristiquesUtilisateur.Contains(CU_ConnexionInterdite);
  }
  static void SetConnexionInterdite(TypeUtilisateur& AUtilisateur, bool AValeur);
  // The first user in number order holding the function; 0 when none.
  uint32_t PremierUtilisateurAvecFonction(TypeFonctionUtilisateur AFonction) const;

  TXiPaysBU* Pays() const { return FPays; }
  TXiRegionBU* Regions() const { return FRegions; }
  TXiVilleBU* Villes() const { return FVilles; }

 protected:
  TXiPaysBU* FPays;
  TXiRegionBU* FRegions;
  TXiVilleBU* FVilles;
  TIndex* FIndexLogin = nullptr;
  TIndex* FIndexNomPrenom = nullptr;
  TIndex* FIndexPays = nullptr;
  TIndex* FIndexRegion = nullptr;
  TIndex* FIndexVille = nullptr;
};

// What a users table adds to its transaction snapshots.
class TEtatXiUtilisateur : public TEtatXiClientServeur {
 public:
  TypeEnsemble<uint32_t> FNumerosProteges;
  uint32_t FNumeroUtilisateurSPR = 0;
};

class TXiUtilisateur : public TXiUtilisateur_Base {
  NV_CLASSE(TXiUtilisateur, TXiUtilisateur_Base);

 public:
  using TXiUtilisateur_Base::TXiUtilisateur_Base;

  // Empty fields, an initialised secret (empty login and password, initial
  // status, changed now), synchronised, functions {base user, potential
  // base administrator}.
  TypeUtilisateur ArticleVide() const override;
  bool ModificationAutorisee(uint32_t ANumero) override;
  bool SuppressionAutorisee(uint32_t ANumero) override;
  // Also forgets the protected users and the supervisor.
  void Vider() override;
  void AffecterEtat(TEtatXi& AEtat) override;

  void Proteger(uint32_t ANumero) { FNumerosProteges.Add(ANumero); }
  const TypeEnsemble<uint32_t>& NumerosProteges() const { return FNumerosProteges; }
  uint32_t NumeroUtilisateurSPR() const { return FNumeroUtilisateurSPR; }
  void SetNumeroUtilisateurSPR(uint32_t ANumero) { FNumeroUtilisateurSPR = ANumero; }
  // 0 designates no user: it is never the supervisor, even while there is none.
  bool EstUtilisateurSPR(uint32_t ANumero) const { return ANumero != 0 && ANumero == FNumeroUtilisateurSPR; }

 protected:
  std::unique_ptr<TEtatXi> NouvelEtat() const override { return std::make_unique<TEtatXiUtilisateur>(); }
  void SauverEtat(TEtatXi& AEtat) const override;

 private:
  TypeEnsemble<uint32_t> FNumerosProteges;
  uint32_t FNumeroUtilisateurSPR = 0;
};
