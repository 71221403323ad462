// The one normalisation of the texts that secrets and the login challenge
// hash: a login or a password projected for a comparison without case and
// accents becomes, whatever way it was typed, the same text.
//
// The work is the foundation's `NormaliserPourRecherche` (ICU: Turkish dotted
// and dotless i folded when any option is given, accents removed with
// ignore-non-space); with ignore-case the result is then written in upper
// case (invariant simple mapping), the form the peers hash.
#pragma once

#include "foundation/texts/Chaine.h"
#include "platform/core/Strings.h"

// The options of a comparison without case and accents.
inline constexpr TCompareOptions kOptionsSansCasseNiAccents{coIgnoreCase, coIgnoreNonSpace};

String ProjeterTexte(StringView texte, TCompareOptions options);
// With kOptionsSansCasseNiAccents: "Élodie" and "ELODIE" both give "ELODIE".
inline String ProjeterTexteSansCasseNiAccents(StringView texte) {
  return ProjeterTexte(texte, kOptionsSansCasseNiAccents);
}
