// The user groups ("Profils d'utilisation"): an authorisation level, the
// kinds of business client members may connect with, their rights per kind,
// an automatic-disconnection rule, and who created the group.
//
// Names are unique, and so is each predefined origin (1 to 9): at most one
// group per category of the product, while groups made by administrators
// (`OCGU_Utilisateur`) are not indexed by origin. The administration group
// is, with bit 0 of the base's option set, the one designated (and
// protected); without it, the `GA_Admin` group whose name comes first.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"
#include "userbase/types/Type_GenreAutorisation.h"
#include "userbase/types/Type_GenreClientMetier.h"
#include "userbase/types/Type_OrigineCreationGroupeUtilisateur.h"

NV_RESOURCESTRING(SAppelFonctionInterdite, u"Appel de cette fonction interdite dans ce contexte");

// The option of the base's option set that designates an administration group.
inline constexpr uint8_t kOptionGroupeAdministrationDesigne = 0x01;
// Two hours.
inline constexpr uint32_t kDelaiDeconnexionParDefaut = 7200;

struct TypeGroupeUtilisateurs {
  NV_FIELDS(TypeGroupeUtilisateurs,
    (Ident, uint32_t),
    (Nom, String),
    (Autorisations, TypeGenreAutorisation),
    (ConnexionAutorisee, TypeConnexionAutoriseeGenreClientMetier),
    (Droits, TypeDroitsGenreClientMetier),
    (DeconnexionAuto, bool),
    (DelaiDeconnexion, uint32_t),
    (Synchronise, bool),
    (OrigineCreation, TypeOrigineCreationGroupeUtilisateur))
};

class TXiGroupeUtilisateurs_Base : public TXiCSType<TypeGroupeUtilisateurs> {
  NV_CLASSE(TXiGroupeUtilisateurs_Base, TXiCSType<TypeGroupeUtilisateurs>);

 public:
  void ApresConstruction() override;

  // The indexing mode of a group in the index of origins: unique for the
  // predefined origins 1 to 9, not indexed otherwise.
  virtual TypeModeIndexation ModeIndexOrigineCreation(const TypeGroupeUtilisateurs& AGroupe);

  // The group of that name; 0 when none.
  uint32_t ChercherParNom(const String& ANom);
  // The group of that predefined origin; 0 when none, always for `OCGU_Utilisateur`.
  uint32_t ChercherParOrigineCreation(TypeOrigineCreationGroupeUtilisateur AOrigine);
  // The groups of that authorisation, in name order.
  std::vector<uint32_t> ListerGroupesAutorisation(TypeGenreAutorisation AAutorisation);
  // Whether group N has the authorisation `GA_Admin`; EExceptionArticleInexistant
  // when N is not a group.
  bool EstGroupeAdministration(uint32_t ANumero) const;
  // The groups in name order (ranks from 1), as the screens list them.
  TIndex* IndexNom() const { return FIndexNom; }

 protected:
  TIndex* FIndexNom = nullptr;
  TIndex* FIndexAutorisations = nullptr;
  TIndex* FIndexOrigineCreation = nullptr;

 private:
  TypeModeIndexation ModeIndexOrigineCreationContenu(const void* AContenu) {
    return ModeIndexOrigineCreation(*static_cast<const TypeGroupeUtilisateurs*>(AContenu));
  }
};

// What a groups table adds to its transaction snapshots.
class TEtatXiGroupeUtilisateurs : public TEtatXiClientServeur {
 public:
  uint32_t FNumeroGroupeAdministration = 0;
};

class TXiGroupeUtilisateurs : public TXiGroupeUtilisateurs_Base {
  NV_CLASSE(TXiGroupeUtilisateurs, TXiGroupeUtilisateurs_Base);

 public:
  // `AOptions`: the base's option set.
  explicit TXiGroupeUtilisateurs(uint8_t AOptions) : FOptions(AOptions) {}

  // Empty fields, then authorisation `GA_Modif`, no automatic disconnection
  // (delay 7200 seconds once switched on), synchronised, made by an administrator.
  TypeGroupeUtilisateurs ArticleVide() const override;
  bool ModificationAutorisee(uint32_t ANumero) override;
  bool SuppressionAutorisee(uint32_t ANumero) override;
  // Also forgets the designated administration group (protection stays).
  void Vider() override;
  void AffecterEtat(TEtatXi& AEtat) override;

  // The administration group, 0 when none.
  uint32_t GetGroupeAdministration();
  // Designates and protects group N; only with bit 0 of the option set,
  // otherwise raises "Appel de cette fonction interdite dans ce contexte"
  // and changes nothing.
  void DeclarerGroupeAdministration(uint32_t ANumero);
  void Proteger(uint32_t ANumero) { FNumerosProteges.Add(ANumero); }
  const TypeEnsemble<uint32_t>& NumerosProteges() const { return FNumerosProteges; }
  uint8_t Options() const { return FOptions; }

 protected:
  std::unique_ptr<TEtatXi> NouvelEtat() const override { return std::make_unique<TEtatXiGroupeUtilisateurs>(); }
  void SauverEtat(TEtatXi& AEtat) const override;

 private:
  uint8_t FOptions;
  TypeEnsemble<uint32_t> FNumerosProteges;
  uint32_t FNumeroGroupeAdministration = 0;
};
