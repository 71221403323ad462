// The encoding of a header line holding characters outside ASCII into RFC 2047
// encoded words ("Q" encoding, charset "utf-8").
//
// The line's UTF-8 bytes are cut into alternating runs of blanks and of other
// bytes; the pieces holding a byte above 127 are encoded, and a gap of plain
// pieces between two encoded runs is encoded too when the line gets strictly
// shorter that way (one encoded word instead of two). With quotes paired, a
// double quote never stays alone outside an encoded word.
//
// The search over the gaps is exhaustive, remembering the choices already
// weighed, for lines of up to 12 gaps. Past that (long subjects in a language
// with many accents), the choice follows the rule the exhaustive search comes
// to when gaps do not interact: every gap that shortens the line is merged,
// with those that keep its length and come before the last such gap; the
// line is then encoded in linear time instead of a time that would grow with
// the factorial of its gaps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

using TBytes = std::vector<uint8_t>;

struct TypeMorceauEnteteMime {
  TBytes Valeur;
  TBytes ValeurEncodee;
  bool ContientUnCaractereEtendu = false;
  bool ContientUnGuillemet = false;
  bool ContientUneParenthese = false;
  int32_t TailleValeur = 0;
  int32_t TailleValeurEncodee = 0;
};

class TEncodageEnteteMime {
 public:
  TEncodageEnteteMime() = delete;

  // The line unchanged when it is all ASCII; otherwise with encoded words.
  static String EncoderEntete(StringView AEntete, bool AGuillemetsAparies);
};
