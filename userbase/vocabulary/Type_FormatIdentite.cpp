/*
 * Composes a person's display text in two steps: ComposerIdentite first works out every part a
 * format may use, then its switch lists the parts of the chosen format in order. JoindreIdentite
 * drops the empty ones, so no format has to test for a missing civility or first name.
 */
#include "userbase/vocabulary/Type_FormatIdentite.h"

#include <initializer_list>

#include "platform/locale/Locale.h"

namespace {

// An empty text gives no lone dot, so the part disappears when joined; "marie" gives "M.".
String InitialeIdentite(StringView texte) {
  if (texte.empty()) return {};
  // The first character, a surrogate pair kept whole.
  const size_t n = (texte.size() > 1 && texte[0] >= 0xD800 && texte[0] <= 0xDBFF) ? 2 : 1;
  return UpperCaseLocale(texte.substr(0, n)) + u".";
}

// The blank is added only between non-empty parts: "", "Durand", "A." gives "Durand A.".
String JoindreIdentite(std::initializer_list<StringView> parties) {
  String texte;
  for (StringView partie : parties) {
    if (partie.empty()) continue;
    if (!texte.empty()) texte += u' ';
    texte += partie;
  }
  // Removes blanks that the parts themselves bring at either end; those inside the text stay.
  return Trim(texte);
}

}  // namespace

String ComposerIdentite(StringView ANom, const std::vector<String>& APrenoms, StringView APrenomUsage,
                        StringView ACivilite, TypeFormatIdentite AFormat) {
  const StringView n = ANom;
  const StringView c = ACivilite;
  // First names are taken by position, empty ones included: with "" and "Anne", p1 is empty and p2
  // is "Anne", while tous is "Anne".
  const StringView p1 = APrenoms.size() > 0 ? StringView(APrenoms[0]) : StringView();
  const StringView p2 = APrenoms.size() > 1 ? StringView(APrenoms[1]) : StringView();
  const StringView p3 = APrenoms.size() > 2 ? StringView(APrenoms[2]) : StringView();
  // Falls back on the first position only, so pu is empty when p1 is, even if a later first name
  // exists.
  const StringView pu = !APrenomUsage.empty() ? APrenomUsage : p1;
  String tous;
  for (const String& prenom : APrenoms)
    if (!prenom.empty()) tous += (tous.empty() ? u"" : u" ") + prenom;
  const String i1 = InitialeIdentite(p1);
  const String iu = InitialeIdentite(pu);
  switch (AFormat) {
    case 0: return JoindreIdentite({n});
    case 1: return JoindreIdentite({c, n});
    case 2: return JoindreIdentite({n, p1});
    case 3: return JoindreIdentite({n, pu});
    case 4: return JoindreIdentite({c, n, p1});
    case 5: return JoindreIdentite({c, n, pu});
    case 6: return JoindreIdentite({n, i1});
    case 7: return JoindreIdentite({n, iu});
    case 8: return JoindreIdentite({c, n, i1});
    case 9: return JoindreIdentite({c, n, iu});
    case 10: return JoindreIdentite({i1});
    case 11: return JoindreIdentite({iu});
    case 12: return JoindreIdentite({i1, n});
    case 13: return JoindreIdentite({iu, n});
    case 14: return JoindreIdentite({c, i1, n});
    case 15: return JoindreIdentite({c, iu, n});
    case 16: return JoindreIdentite({p1, n});
    case 17: return JoindreIdentite({pu, n});
    case 18: return JoindreIdentite({c, p1, n});
    case 19: return JoindreIdentite({c, pu, n});
    case 20: return JoindreIdentite({p1});
    case 21: return JoindreIdentite({p2});
    case 22: return JoindreIdentite({p3});
    case 23: return JoindreIdentite({pu});
    case 24: return JoindreIdentite({tous});
    case 25: return JoindreIdentite({n, tous});
    case 26: return JoindreIdentite({c, n, tous});
    default: return {};
  }
}
