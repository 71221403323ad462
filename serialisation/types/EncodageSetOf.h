// The text form of sets of small integers, as option files and option screens
// keep set-valued options: "[1,3..5,200]".
//
// Members go in ascending order, grouped into runs of consecutive values; a
// run of one value is written as that value, a longer one as "first..last";
// runs are separated by "," with no blanks; the empty set is "[]".
//
// Reading accepts blanks around pieces ("[ 1 , 3..5 ]") but not before ".."
// ("[1,3 ..5]"), refuses empty pieces ("[1,,2]") and a piece with more than one
// "..", and reads a reversed run ("[5..3]") as nothing. A value that the set
// cannot hold ("[300]" for a set of bytes) is refused, never stored as another
// member. On a refusal, members read before the bad piece stay in the set.
#pragma once

#include <cstdint>

#include "foundation/containers/GenericsListe.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

// A set of byte values, 32 bytes, bit k of byte k div 8 for value k.
using TypeSetOfByte = TSet<uint8_t, 0, 255>;

class TEncodageSetOf {
 public:
  TEncodageSetOf() = delete;

  // Writes the set's text; always true.
  static bool EncoderSetOfEnCHaine(String& AChaine, const TypeSetOfByte& ASetOf);
  // Reads a set's text into `ASetOf` (cleared first); false on a malformed text.
  static bool DecoderChaineEnSetOf(StringView AChaine, TypeSetOfByte& ASetOf);

  // The set text of the members of AMin..AMax for which `AMembre` answers true.
  template <class Membre>
  static String EncoderEnsemble(int32_t AMin, int32_t AMax, Membre&& AMembre) {
    String texte;
    int32_t debut = 0, longueur = 0;
    for (int32_t v = AMin; v <= AMax; ++v) {
      if (AMembre(v)) {
        if (longueur++ == 0) debut = v;
      } else if (longueur > 0) {
        AjouterRun(texte, debut, longueur);
        longueur = 0;
      }
    }
    if (longueur > 0) AjouterRun(texte, debut, longueur);
    return u"[" + texte + u"]";
  }

  // Reads a set text of values AMin..AMax, calling `AAjouter(v)` for each
  // member in the order read; false at the first bad piece.
  template <class Ajouter>
  static bool DecoderEnsemble(StringView AChaine, int32_t AMin, int32_t AMax, Ajouter&& AAjouter) {
    StringView texte = Rogner(AChaine);
    if (texte.size() < 2 || texte.front() != u'[' || texte.back() != u']') return false;
    TypeListe<String> pieces = DecouperChaine(texte.substr(1, texte.size() - 2), u",");
    for (int32_t i = 0; i < pieces.Count(); ++i) {
      int32_t premier, dernier;
      if (!LirePiece(pieces[i], AMin, AMax, premier, dernier)) return false;
      for (int32_t v = premier; v <= dernier; ++v) AAjouter(v);
    }
    return true;
  }

  // The text trimmed, then cut at the first `ASeparateur` and the rest cut the
  // same way; an empty text gives no piece. A piece before a separator keeps
  // the blanks that preceded the separator.
  static TypeListe<String> DecouperChaine(StringView AChaine, StringView ASeparateur);

 private:
  static void AjouterRun(String& texte, int32_t debut, int32_t longueur);
  // Leading and trailing characters up to the blank removed.
  static StringView Rogner(StringView s);
  // A piece "v" or "a..b" within AMin..AMax; a reversed run gives premier > dernier.
  static bool LirePiece(const String& piece, int32_t AMin, int32_t AMax, int32_t& premier, int32_t& dernier);
};
