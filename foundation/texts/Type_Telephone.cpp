/*
 * Reduces phone numbers and calling codes to digits, lays them out through edit masks and corrects
 * calling codes that do not suit the number. A mask is first parsed into positions and literals,
 * then walked from its end so that the last digit meets the last position. The correction works on
 * a copy and relies on the setters having left digits only, since it compares prefixes and codes
 * as plain text.
 */
#include "foundation/texts/Type_Telephone.h"

#include <vector>

#include "platform/core/Format.h"

namespace {

// The calling code that a national number's first four digits require.
struct TypeIndicatifPortable {
  const char16_t* Debut;
  const char16_t* Indicatif;
};
constexpr TypeIndicatifPortable kPortablesOutreMer[] = {
    {u"0694", u"594"}, {u"0690", u"590"}, {u"0696", u"596"}, {u"0692", u"262"}, {u"0693", u"262"},
};
// The default codes under which overseas mobile numbers are checked.
constexpr const char16_t* kIndicatifsVerifies[] = {u"33", u"594", u"590", u"596", u"262"};

// One element of a mask: a character position or a literal.
struct ElementMasque {
  bool Position;
  char16_t Litteral;
};

// The elements before the first ";", without the directives.
std::vector<ElementMasque> AnalyserMasque(StringView masque) {
  std::vector<ElementMasque> elements;
  for (size_t i = 0; i < masque.size(); ++i) {
    char16_t c = masque[i];
    if (c == u';') break;
    if (c == u'!' || c == u'>' || c == u'<') continue;
    if (c == u'\\') {
      // The escaped character is a literal even if it is a mask letter; a backslash at the very
      // end adds nothing.
      if (i + 1 < masque.size()) elements.push_back({false, masque[++i]});
      continue;
    }
    bool position = StringView(u"LlAaCc09#").find(c) != StringView::npos;
    elements.push_back({position, c});
  }
  return elements;
}

}  // namespace

String ChiffresSeulement(StringView texte) {
  String r;
  r.reserve(texte.size());
  for (char16_t c : texte)
    if (c >= u'0' && c <= u'9') r.push_back(c);
  return r;
}

String FormaterMasqueDroite(StringView chiffres, StringView masque) {
  std::vector<ElementMasque> elements = AnalyserMasque(masque);
  String r(chiffres);
  // n counts the digits not yet matched to a position. Literals go in at n, behind those digits,
  // so n stays valid after each insertion. With "0612345678" the mask's last two positions find n
  // at 0 and add spaces in front, which NumeroFormate trims.
  size_t n = r.size();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (it->Position) {
      if (n > 0)
        --n;
      else
        r.insert(r.begin(), u' ');
    } else {
      r.insert(r.begin() + static_cast<std::ptrdiff_t>(n), it->Litteral);
    }
  }
  return r;
}

TypeTelephone TypeTelephone::Create(StringView indicatif, StringView numero) {
  TypeTelephone t;
  t.SetIndicatif(indicatif);
  t.SetNumero(numero);
  return t;
}

void TypeTelephone::SetIndicatif(StringView texte) { FIndicatif = ChiffresSeulement(texte); }

void TypeTelephone::SetNumero(StringView texte) {
  String chiffres = ChiffresSeulement(texte);
  // The excess is cut from the front, so a long international prefix goes before the subscriber's
  // own digits.
  if (chiffres.size() > kNombreMaxChiffresTelephone) chiffres.erase(0, chiffres.size() - kNombreMaxChiffresTelephone);
  FNumero = std::move(chiffres);
}

String TypeTelephone::NumeroFormate() const { return Trim(FormaterMasqueDroite(FNumero, kMasqueNumeroTelephone)); }

String TypeTelephone::IndicatifFormate() const {
  return u"(" + FormaterMasqueDroite(FIndicatif, kMasqueIndicatifTelephone) + u")";
}

TypeTelephone CorrigerIndicatif(const TypeTelephone& telephone, StringView indicatifParDefaut, String& message) {
  TypeTelephone r = telephone;
  message.clear();
  const String defaut = ChiffresSeulement(indicatifParDefaut);
  bool verifie = false;
  for (const char16_t* code : kIndicatifsVerifies) verifie = verifie || defaut == code;
  if (verifie && r.GetNumero().size() > 3) {
    // This view points into the number held by r; it stays valid below because SetIndicatif
    // changes only the code.
    StringView debut = StringView(r.GetNumero()).substr(0, 4);
    for (const TypeIndicatifPortable& ligne : kPortablesOutreMer) {
      if (debut != ligne.Debut) continue;
      // A code that already matches leaves the message empty, which callers read as no change.
      if (r.GetIndicatif() != ligne.Indicatif) {
        r.SetIndicatif(ligne.Indicatif);
        message = LoadResString(SIndicatifPortableModifie) + u"\r\n" + LoadResString(SIndicatifPortableIncompatible);
        break;
      }
    }
  }
  // This comes after the overseas check: 0694... with an empty code and the default 33 has already
  // received 594, so the default does not replace it.
  if (!r.GetNumero().empty() && r.GetIndicatif().empty()) {
    r.SetIndicatif(defaut);
    message = LoadResString(SIndicatifTelephoneVide) + u"\r\n" + Format(SIndicatifParDefautUtilise, indicatifParDefaut);
  }
  return r;
}
