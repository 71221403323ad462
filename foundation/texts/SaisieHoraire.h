// The check and reading of a typed duration, as the duration entry fields
// accept it: hours and minutes in many shapes ("8", "830", "0830", "8h30",
// "8:30", "8 h 30 mn", "-1h"), or decimal hours ("1,5") or a decimal number
// of sequences. Reports through its result only, never raises.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/texts/Duree.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

enum TypeOptionSaisieDuree : uint8_t {
  SD_EnCentieme = 0,  // the text is decimal hours
  SD_TraitementHeure = 1,
  SD_AutoriserValeurVide = 2,
  SD_AutoriserValeurIndefinie = 3,
  SD_EnSequence = 4,  // the text is a decimal number of sequences
};

// A set of TypeOptionSaisieDuree, one byte as the system stores it.
struct TypeOptionsSaisieDuree {
  uint8_t Bits = 0;
  constexpr TypeOptionsSaisieDuree() = default;
  constexpr TypeOptionsSaisieDuree(std::initializer_list<TypeOptionSaisieDuree> options) {
    for (TypeOptionSaisieDuree o : options) Bits = static_cast<uint8_t>(Bits | (1u << o));
  }
  constexpr bool Contient(TypeOptionSaisieDuree o) const { return (Bits >> o) & 1u; }
  friend constexpr bool operator==(TypeOptionsSaisieDuree, TypeOptionsSaisieDuree) = default;
};

class TSaisieHoraire : public TClasseNonInstanciable {
 public:
  enum TypeErreurSaisieHoraire : uint8_t {
    esAucune = 0,           // the text is valid
    esFormatInvalide = 1,
    esDureeHorsLimite = 2,  // at or above ADureeMax, below ADureeMin, or too large a number
  };

  // ADureeSaisie receives the duration read, also when it is out of range;
  // 0 when the text is not a duration.
  static TypeErreurSaisieHoraire ValiderSaisie(StringView AChaine, TypeOptionsSaisieDuree AOptionSaisieDuree,
                                               TypeDuree ADureeMin, TypeDuree ADureeMax, TypeDuree ADureeSequence,
                                               TypeDuree& ADureeSaisie);
};
