// The functional rights of the business clients in their two forms: the set
// of 256 bits a group stores per kind of business client (32 bytes, number n
// is bit n mod 8 of byte n div 8) and the record of 132 yes-or-no entries
// the user screens show. Entries 122 and 123 have no bit; bits that no entry
// maps are dropped on the way to a record. The default sets and masks depend
// on a group's authorisation.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "userbase/sessions/Droit.h"
#include "userbase/types/Type_GenreAutorisation.h"

struct TypeEnsembleDroitsFonctionnels {
  TypeOctetsEnsembleDroits Octets{};

  // The numbers of the given inclusive runs.
  static TypeEnsembleDroitsFonctionnels DePlages(std::initializer_list<std::pair<uint8_t, uint8_t>> APlages);
  // The first 32 bytes of a stored array (missing bytes are empty).
  static TypeEnsembleDroitsFonctionnels DeOctets(const std::vector<uint8_t>& AOctets);

  bool Contient(uint8_t ANumero) const { return (Octets[ANumero >> 3] >> (ANumero & 7)) & 1; }
  void Inclure(uint8_t ANumero) { Octets[ANumero >> 3] |= static_cast<uint8_t>(1u << (ANumero & 7)); }
  void Exclure(uint8_t ANumero) { Octets[ANumero >> 3] &= static_cast<uint8_t>(~(1u << (ANumero & 7))); }
  int32_t Nombre() const;
  TypeEnsembleDroitsFonctionnels operator*(const TypeEnsembleDroitsFonctionnels& AAutre) const;
  friend bool operator==(const TypeEnsembleDroitsFonctionnels&, const TypeEnsembleDroitsFonctionnels&) = default;
};

inline constexpr int32_t kNombreDroitsFonctionnels = 132;
using TypeDroitsFonctionnels = std::array<bool, kNombreDroitsFonctionnels>;

// The bit of an entry, -1 for the entries without one (122, 123).
int32_t BitDroitFonctionnel(int32_t AEntree);

TypeEnsembleDroitsFonctionnels DroitsFonctionnelsEnEnsemble(const TypeDroitsFonctionnels& ADroits);
TypeDroitsFonctionnels EnsembleEnDroitsFonctionnels(const TypeEnsembleDroitsFonctionnels& AEnsemble);

// GA_Admin: its default; GA_Modif: its default; any other: the restricted default.
TypeEnsembleDroitsFonctionnels DroitsFonctionnelsParDefaut(TypeGenreAutorisation AAutorisation);
// The rights a group of that authorisation may hold: GA_Admin its mask (also
// the supervisor's rights), GA_Modif the default of GA_Admin, any other the
// restricted mask.
TypeEnsembleDroitsFonctionnels MasqueDroitsFonctionnels(TypeGenreAutorisation AAutorisation);
const TypeEnsembleDroitsFonctionnels& DroitsFonctionnelsDefautAdmin();
const TypeEnsembleDroitsFonctionnels& MasqueDroitsFonctionnelsAdmin();
