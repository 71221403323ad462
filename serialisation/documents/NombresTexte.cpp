/*
 * Converts text to integers, floating-point numbers and Booleans, and doubles to text. The integer
 * readers share AnalyserEntier, which yields a sign, a base and an unsigned 64-bit magnitude; each
 * reader then applies the range of its own type. Floats are checked against a grammar here before
 * strtod_l converts them, and the Boolean reader tries that float reading first. The raising forms
 * wrap the Essayer forms and add only the exception.
 */
#include "serialisation/documents/NombresTexte.h"

#include <locale.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {

// The sign, base and magnitude of an integer text; false when it is not one
// or its magnitude does not fit in 64 bits.
bool AnalyserEntier(StringView t, bool& negatif, bool& hexa, uint64_t& magnitude) {
  // The sign comes before the base prefix, so "-$1F" is valid and "$-1F" is not. negatif and hexa
  // are set even when the text is refused, magnitude only on success.
  size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  negatif = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
    negatif = t[i] == u'-';
    ++i;
  }
  hexa = false;
  if (i < t.size() && (t[i] == u'$' || t[i] == u'x' || t[i] == u'X')) {
    hexa = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    hexa = true;
    i += 2;
  }
  if (i == t.size()) return false;
  const uint64_t base = hexa ? 16 : 10;
  uint64_t m = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i];
    uint64_t chiffre;
    if (c >= u'0' && c <= u'9')
      chiffre = c - u'0';
    else if (hexa && c >= u'a' && c <= u'f')
      chiffre = c - u'a' + 10;
    else if (hexa && c >= u'A' && c <= u'F')
      chiffre = c - u'A' + 10;
    else
      return false;
    // Tested before the multiplication, which would wrap silently. After 1844674407370955161 in
    // base 10, the digit 5 gives the 64-bit maximum and passes; for 6 the quotient drops to
    // 1844674407370955160 and the text is refused.
    if (m > (std::numeric_limits<uint64_t>::max() - chiffre) / base) return false;
    m = m * base + chiffre;
  }
  magnitude = m;
  return true;
}

bool EstBlanc(char16_t c) { return c <= u' '; }

// Created on first use and kept, so that "." is the decimal separator whatever locale the process
// has set.
locale_t LocaleC() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

bool EssayerTexteEnInt32(StringView texte, int32_t& valeur) {
  bool negatif, hexa;
  uint64_t m;
  if (!AnalyserEntier(texte, negatif, hexa, m)) return false;
  int64_t v;
  if (hexa) {
    if (m > 0xFFFFFFFFu) return false;
    // The digits are the 32 bits themselves, hence the pass through uint32_t. The sign is applied
    // in unsigned arithmetic: "-$1" gives -1, and "-$80000000" stays -2147483648 without a signed
    // overflow.
    v = static_cast<int32_t>(static_cast<uint32_t>(m));
    if (negatif) v = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
  } else if (negatif) {
    if (m > 2147483648u) return false;
    v = -static_cast<int64_t>(m);
  } else {
    if (m > 2147483647u) return false;
    v = static_cast<int64_t>(m);
  }
  valeur = static_cast<int32_t>(v);
  return true;
}

bool EssayerTexteEnInt64(StringView texte, int64_t& valeur) {
  bool negatif, hexa;
  uint64_t m;
  if (!AnalyserEntier(texte, negatif, hexa, m)) return false;
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (hexa) {
    valeur = static_cast<int64_t>(negatif ? 0 - m : m);
  } else if (negatif) {
    // kMax + 1 is the magnitude of the lowest value; it is negated while unsigned, because an
    // int64_t cannot hold it.
    if (m > kMax + 1) return false;
    valeur = static_cast<int64_t>(0 - m);
  } else {
    if (m > kMax) return false;
    valeur = static_cast<int64_t>(m);
  }
  return true;
}

bool EssayerTexteEnUInt64(StringView texte, uint64_t& valeur) {
  bool negatif, hexa;
  uint64_t m;
  // The sign itself is refused, so "-0" fails too.
  if (!AnalyserEntier(texte, negatif, hexa, m) || negatif) return false;
  valeur = m;
  return true;
}

bool EssayerTexteEnDouble(StringView texte, double& valeur) {
  size_t debut = 0, fin = texte.size();
  while (debut < fin && EstBlanc(texte[debut])) ++debut;
  while (fin > debut && EstBlanc(texte[fin - 1])) --fin;
  StringView t = texte.substr(debut, fin - debut);
  if (t.empty()) return false;

  String majuscules = UpperCase(t);
  if (majuscules == u"INF" || majuscules == u"+INF") {
    valeur = std::numeric_limits<double>::infinity();
    return true;
  }
  if (majuscules == u"-INF") {
    valeur = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (majuscules == u"NAN") {
    valeur = std::numeric_limits<double>::quiet_NaN();
    return true;
  }

  // Checked here, so that the C library sees only its own plain grammar.
  std::string ascii;
  size_t i = 0;
  if (t[i] == u'+' || t[i] == u'-') {
    if (t[i] == u'-') ascii += '-';
    ++i;
  }
  // Counts the digits on both sides of the point, so ".5" and "5." read while "." alone does not.
  int chiffres = 0;
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ascii += static_cast<char>(t[i++]), ++chiffres;
  if (i < t.size() && t[i] == u'.') {
    ascii += '.';
    ++i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ascii += static_cast<char>(t[i++]), ++chiffres;
  }
  if (chiffres == 0) return false;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ascii += static_cast<char>(t[i++]);
    int chiffresExposant = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ascii += static_cast<char>(t[i++]), ++chiffresExposant;
    if (chiffresExposant == 0) return false;
  }
  if (i != t.size()) return false;

  // Cleared first, since strtod_l sets errno on a range error but does not reset it on success.
  errno = 0;
  char* finAnalyse = nullptr;
  double v = strtod_l(ascii.c_str(), &finAnalyse, LocaleC());
  // ERANGE also reports results that are too small; those are not infinite and are kept as
  // returned, so "1e-400" reads without failing.
  if (errno == ERANGE && std::isinf(v)) {
    // The largest doubles, written with 15 digits, round just above DBL_MAX:
    // they read back as DBL_MAX rather than fail.
    long double precis = strtold_l(ascii.c_str(), nullptr, LocaleC());
    // The allowance is relative: 1.79769313486232E308 exceeds DBL_MAX by about 2.4e-15 of its
    // value and passes, while 1E309 is refused.
    if (fabsl(precis) > static_cast<long double>(DBL_MAX) * (1.0L + 1e-14L)) return false;
    v = precis < 0 ? -DBL_MAX : DBL_MAX;
  }
  valeur = v;
  return true;
}

bool EssayerTexteEnBooleen(StringView texte, bool& valeur) {
  double nombre;
  if (EssayerTexteEnDouble(texte, nombre)) {
    // NaN differs from 0 and so reads as true.
    valeur = nombre != 0;
    return true;
  }
  if (SameText(texte, u"True")) {
    valeur = true;
    return true;
  }
  if (SameText(texte, u"False")) {
    valeur = false;
    return true;
  }
  return false;
}

// v is returned only after a successful read, here and in the four forms below.
int32_t TexteEnInt32(StringView texte) {
  int32_t v;
  if (!EssayerTexteEnInt32(texte, v)) throw EConvertError(SEntierIncorrect, texte);
  return v;
}

int64_t TexteEnInt64(StringView texte) {
  int64_t v;
  if (!EssayerTexteEnInt64(texte, v)) throw EConvertError(SEntierIncorrect, texte);
  return v;
}

uint64_t TexteEnUInt64(StringView texte) {
  uint64_t v;
  if (!EssayerTexteEnUInt64(texte, v)) throw EConvertError(SEntierIncorrect, texte);
  return v;
}

double TexteEnDouble(StringView texte) {
  double v;
  if (!EssayerTexteEnDouble(texte, v)) throw EConvertError(SFlottantIncorrect, texte);
  return v;
}

bool TexteEnBooleen(StringView texte) {
  bool v;
  if (!EssayerTexteEnBooleen(texte, v)) throw EConvertError(SBooleenIncorrect, texte);
  return v;
}

String DoubleEnTexte(double valeur) {
  // Fifteen digits drop the last bits of some doubles: 0.1 + 0.2 is written "0.3". The invariant
  // settings give the "." that EssayerTexteEnDouble expects.
  return FloatToStrF(valeur, TFloatFormat::ffGeneral, 15, 0, InvariantFormatSettings());
}
