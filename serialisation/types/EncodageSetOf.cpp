/*
 * Writes and reads the text of integer sets, with helpers for the two templates in the header that
 * walk the values. Writing tests each value of the range and hands every finished run to
 * `AjouterRun`; reading cuts the text at commas and passes each piece to `LirePiece`, which cuts
 * again at "..". Members travel through callables, so the templates do not depend on how a set is
 * stored.
 */
#include "serialisation/types/EncodageSetOf.h"

namespace {

// A decimal integer with an optional sign and nothing else; false when it
// overflows 32 bits.
bool LireEntier(StringView s, int64_t& valeur) {
  size_t i = 0;
  bool negatif = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negatif = s[i++] == u'-';
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    v = v * 10 + (s[i] - u'0');
    // Checked at each digit, so v cannot overflow however long the text. 2147483648 passes here
    // because its negative is a valid 32-bit value; the final range test refuses it when positive.
    if (v > INT64_C(0x80000000)) return false;
  }
  valeur = negatif ? -v : v;
  return valeur >= INT32_MIN && valeur <= INT32_MAX;
}

}  // namespace

bool TEncodageSetOf::EncoderSetOfEnCHaine(String& AChaine, const TypeSetOfByte& ASetOf) {
  AChaine = EncoderEnsemble(0, 255, [&](int32_t v) { return ASetOf.Contains(static_cast<uint8_t>(v)); });
  return true;
}

bool TEncodageSetOf::DecoderChaineEnSetOf(StringView AChaine, TypeSetOfByte& ASetOf) {
  ASetOf = TypeSetOfByte{};
  return DecoderEnsemble(AChaine, 0, 255, [&](int32_t v) { ASetOf.Include(static_cast<uint8_t>(v)); });
}

TypeListe<String> TEncodageSetOf::DecouperChaine(StringView AChaine, StringView ASeparateur) {
  TypeListe<String> parties;
  StringView reste = Rogner(AChaine);
  while (!reste.empty()) {
    // An empty separator must count as not found: cutting at it would consume nothing and the loop
    // would never end.
    size_t p = ASeparateur.empty() ? StringView::npos : reste.find(ASeparateur);
    if (p == StringView::npos) {
      parties.Append(String(reste));
      break;
    }
    parties.Append(String(reste.substr(0, p)));
    reste = Rogner(reste.substr(p + ASeparateur.size()));
  }
  return parties;
}

void TEncodageSetOf::AjouterRun(String& texte, int32_t debut, int32_t longueur) {
  if (!texte.empty()) texte += u',';
  texte += IntToStr(debut);
  // The last value is included: a start of 3 and a length of 3 give "3..5".
  if (longueur > 1) texte += u".." + IntToStr(debut + longueur - 1);
}

StringView TEncodageSetOf::Rogner(StringView s) {
  size_t debut = 0, fin = s.size();
  while (debut < fin && s[debut] <= u' ') ++debut;
  while (fin > debut && s[fin - 1] <= u' ') --fin;
  return s.substr(debut, fin - debut);
}

bool TEncodageSetOf::LirePiece(const String& piece, int32_t AMin, int32_t AMax, int32_t& premier, int32_t& dernier) {
  // The cut trims the piece first, so the "1 " left by "[1 , 3]" reads as 1, while in "3 ..5" the
  // blank stays inside the first part and `LireEntier` refuses it.
  TypeListe<String> parties = DecouperChaine(piece, u"..");
  int64_t a = 0, b = 0;
  if (parties.Count() == 1) {
    if (!LireEntier(parties[0], a)) return false;
    b = a;
  } else if (parties.Count() == 2) {
    if (!LireEntier(parties[0], a) || !LireEntier(parties[1], b)) return false;
  } else {
    return false;
  }
  // Every bound must be a value the set can hold; a reversed run then names
  // no member.
  if (a < AMin || a > AMax || b < AMin || b > AMax) return false;
  premier = static_cast<int32_t>(a);
  dernier = static_cast<int32_t>(b);
  return true;
}
