// Random strings drawn from character classes, and the password rules.
//
// `TCustomCodage` is a static utility class. Its random strings are drawn from
// the system's cryptographic random source (they serve as passwords), each
// draw uniform over what remains available.
//
// Generation alphabets leave out the characters that are easy to confuse (i,
// l, o in both cases, 0 and 1); the checking alphabets hold every digit and
// ASCII letter, and any other character ("é" included) counts as special.
// Per-class counts are indexed by class, -1 meaning no limit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "foundation/objects/ObjetInterfacable.h"

NV_ENUM(TypePwdChar, tcNum, tcLet, tcMin, tcMaj, tcSpe);
NV_SET(TypesPwdChar, TypePwdChar);
using TypeOccurencesPwdChar = TEnumArray<TypePwdChar, int32_t>;

// Every class without limit.
TypeOccurencesPwdChar SansLimitePwdChar();

class TCustomCodage : public TClasseNonInstanciable {
 public:
  // Without mandatory classes: `nombre` characters from the concatenated
  // alphabets of the possible classes (a character in two classes is there
  // twice); with `sansRepetition`, each drawn character leaves the alphabet.
  // With mandatory classes: classes are drawn among the mandatory and
  // possible ones, then a character of the class; each mandatory class
  // appears at least once (the last characters go to the classes still
  // missing, in class order); a class leaves the draw when it reaches its
  // maximum or, without repetition, runs out of characters, and generation
  // stops when no mandatory class is left to draw.
  // The maxima apply in both cases; a maximum of 0 keeps the class out of
  // the string (a mandatory class with a maximum of 0 is no longer
  // required). When the alphabet runs out, the string is shorter than asked.
  static String GetRandomString(int32_t nombre, bool sansRepetition, TypesPwdChar possibles,
                                TypesPwdChar obligatoires, const TypeOccurencesPwdChar& occurencesMax);
  static String GetRandomString(int32_t nombre, bool sansRepetition, TypesPwdChar possibles,
                                TypesPwdChar obligatoires);

  // True when no rule failed. Out values: the classes missing (mandatory and
  // absent) or over their limit, too short (below `minimum` characters),
  // repetition (with `sansRepetition`, a character that occurs twice), and a
  // forbidden string (the whole text equals one of them, case ignored with
  // the locale's rules). Limits are checked whether or not a class is mandatory.
  static bool VerifierString(StringView texte, int32_t minimum, bool sansRepetition, TypesPwdChar obligatoires,
                             const std::vector<String>& chainesInterdites, const TypeOccurencesPwdChar& limites,
                             TypesPwdChar& typesManquants, bool& tropCourt, bool& repetitions, bool& chaines);
};
