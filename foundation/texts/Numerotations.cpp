/*
 * Turns integers into list numbers or grouped digits. IntToTypeNumerotation picks the style and
 * hands an unsigned magnitude to the letter or roman helper, with plain digits as the fallback.
 * The two grouping functions share one helper and differ only in the separator.
 */
#include "foundation/texts/Numerotations.h"

#include "platform/core/Format.h"

namespace {

String Grouper(int64_t valeur, char16_t separateur) {
  // The magnitude as unsigned, so that the most negative value has one too.
  uint64_t magnitude = valeur < 0 ? 0 - static_cast<uint64_t>(valeur) : static_cast<uint64_t>(valeur);
  String chiffres = UIntToStr(magnitude);
  String resultat;
  resultat.reserve(chiffres.size() + chiffres.size() / 3 + 1);
  if (valeur < 0) resultat += u'-';
  for (size_t i = 0; i < chiffres.size(); ++i) {
    // Tests the count of digits still to write, so 1234567 gets a separator before the 2 and the
    // 5.
    if (i > 0 && (chiffres.size() - i) % 3 == 0) resultat += separateur;
    resultat += chiffres[i];
  }
  return resultat;
}

String Lettres(uint32_t valeur) {
  String inverse;
  while (valeur > 0) {
    // No letter stands for zero, so one is taken off at each step: 28 gives B, then A, reversed
    // below into AB.
    --valeur;
    inverse += static_cast<char16_t>(u'A' + valeur % 26);
    valeur /= 26;
  }
  return String(inverse.rbegin(), inverse.rend());
}

String Romain(uint32_t valeur) {
  static const struct {
    uint32_t valeur;
    const char16_t* texte;
  } kSymboles[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
                   {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  String resultat;
  // Works only from largest to smallest, with the subtractive pairs in their place: 944 takes CM,
  // XL, then IV.
  for (const auto& s : kSymboles) {
    while (valeur >= s.valeur) {
      resultat += s.texte;
      valeur -= s.valeur;
    }
  }
  return resultat;
}

}  // namespace

String TNumerotation::IntToTypeNumerotation(int32_t AValue, TypeNumerotation AFormat) {
  // Negated as unsigned because the lowest int32_t has no positive counterpart.
  const uint32_t magnitude = AValue < 0 ? 0u - static_cast<uint32_t>(AValue) : static_cast<uint32_t>(AValue);
  switch (AFormat) {
    case nABC:
      return AValue < 0 ? u"-" + Lettres(magnitude) : Lettres(magnitude);
    case NRoman:
      if (AValue == 0) return String();
      if (AValue > 0 && AValue <= 3999) return Romain(magnitude);
      return IntToStr(AValue);
    case n123:
    default:
      return IntToStr(AValue);
  }
}

String EntierAvecEspaces(int64_t AValeur) { return Grouper(AValeur, u' '); }

String EntierAvecSeparateurMilliers(int64_t AValeur) { return Grouper(AValeur, FormatSettings().ThousandSeparator); }
