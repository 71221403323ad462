// The composition rules of passwords: the check of a new password against
// the minimum length and the mandatory kinds of character, the minimum
// lengths an administrator may choose, and whether a policy is strong enough
// for the password-rules editor to stop advising a stronger one.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"

NV_RESOURCESTRING(SMDPRefuseParLeServeur,
                  u"Le mot de passe ne respecte pas les règles de saisie des mots de passe de la base.");

// What a password entry asks: the minimum length and the mandatory kinds.
struct TypeParametresSaisieMotsDePasse {
  NV_FIELDS(TypeParametresSaisieMotsDePasse,
    (TailleMin, int32_t),
    (CaracteresObligatoires, TypeOptionsGenerationMotDePasse))
};

class TUtilitaireMotDePasse : public TClasseNonInstanciable {
 public:
  // True when the password follows the rules: long enough, every mandatory
  // kind present (letter, digit, special character, lower and upper case for
  // the mixed case), not equal to a forbidden text (case ignored), and not
  // both `AInterdireMDPIdentique` and `AMotDePasseIdentique`. The out values
  // say which rule failed; `AErrRepetitions` is never set here.
  static bool VerifContrainte(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                              StringView AMotDePasse, const std::vector<String>& AChainesInterdites,
                              bool AInterdireMDPIdentique, bool AMotDePasseIdentique, bool& AErrTypesManquants,
                              bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines);
  // What a server does with a new password it is sent, whatever the console
  // checked before sending it: the same rules, the forbidden texts being the
  // user's name and login (empty ones left out). Raises with
  // `SMDPRefuseParLeServeur` when the password breaks them.
  static void VerifierNouveauMotDePasseServeur(const TypeParametresSaisieMotsDePasse& AParametres,
                                               StringView AMotDePasse, const std::vector<String>& AChainesInterdites);
  // 8, 10, 12, 14, 16, 18, 20.
  static std::vector<int32_t> TaillesPossiblesMinMotDePasse();
};

// At least 10 characters and at least 3 of the five options.
bool EstPolitiqueMotDePasseSuffisante(int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions);
