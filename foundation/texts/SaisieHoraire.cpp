#include "foundation/texts/SaisieHoraire.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Format.h"

namespace {

// The largest number of hours or minutes a text may carry.
constexpr int64_t kNombreMax = 35204649;

bool EstBlancSaisie(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }
bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads the digits at `i`; false when the number passes kNombreMax.
bool LireEntier(StringView texte, size_t& i, int64_t& valeur) {
  valeur = 0;
  for (; i < texte.size() && EstChiffre(texte[i]); ++i) {
    valeur = valeur * 10 + (texte[i] - u'0');
    if (valeur > kNombreMax) return false;
  }
  return true;
}

// The platform's float parsing with the given decimal separator: blanks
// around, digits, an optional fraction and an optional exponent.
bool LireDecimal(StringView texte, char16_t separateur, double& valeur) {
  size_t debut = 0, fin = texte.size();
  while (debut < fin && EstBlancSaisie(texte[debut])) ++debut;
  while (fin > debut && EstBlancSaisie(texte[fin - 1])) --fin;
  std::string ascii;
  bool chiffres = false;
  size_t i = debut;
  if (i < fin && (texte[i] == u'+' || texte[i] == u'-')) ascii += static_cast<char>(texte[i++]);
  for (; i < fin && EstChiffre(texte[i]); ++i, chiffres = true) ascii += static_cast<char>(texte[i]);
  if (i < fin && texte[i] == separateur) {
    ascii += '.';
    for (++i; i < fin && EstChiffre(texte[i]); ++i, chiffres = true) ascii += static_cast<char>(texte[i]);
  }
  if (!chiffres) return false;
  if (i < fin && (texte[i] == u'e' || texte[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < fin && (texte[i] == u'+' || texte[i] == u'-')) ascii += static_cast<char>(texte[i++]);
    if (i == fin || !EstChiffre(texte[i])) return false;
    for (; i < fin && EstChiffre(texte[i]); ++i) ascii += static_cast<char>(texte[i]);
  }
  if (i != fin) return false;
  valeur = std::strtod(ascii.c_str(), nullptr);
  return std::isfinite(valeur);
}

// n < the maximum in whole hours; an unbounded maximum (huge or infinite)
// holds every n, where rounding it to an integer would fail.
bool SousMaximumEnHeures(int64_t n, TypeDuree maximum) {
  const double heures = maximum * 24;
  if (!(std::fabs(heures) < 1e15)) return heures > 0;
  return n < DureeEnUnites(maximum, 24);
}

}  // namespace

TSaisieHoraire::TypeErreurSaisieHoraire TSaisieHoraire::ValiderSaisie(StringView AChaine,
                                                                      TypeOptionsSaisieDuree AOptionSaisieDuree,
                                                                      TypeDuree ADureeMin, TypeDuree ADureeMax,
                                                                      TypeDuree ADureeSequence,
                                                                      TypeDuree& ADureeSaisie) {
  ADureeSaisie = 0;
  const StringView t = AChaine;
  size_t i = 0;
  while (i < t.size() && EstBlancSaisie(t[i])) ++i;
  if (i == t.size()) return esFormatInvalide;

  const char16_t premier = t[i];
  if (premier == u'+' || premier == u'-') {
    ++i;
    while (i < t.size() && EstBlancSaisie(t[i])) ++i;
  } else if (!EstChiffre(premier)) {
    return esFormatInvalide;
  }
  // A sign alone, or followed by something other than a number, is no duration.
  if (i == t.size() || !EstChiffre(t[i])) return esFormatInvalide;

  const size_t debutNombre = i;
  int64_t premierNombre;
  if (!LireEntier(t, i, premierNombre)) return esDureeHorsLimite;

  TypeDuree duree;
  if (AOptionSaisieDuree.Contient(SD_EnSequence) || AOptionSaisieDuree.Contient(SD_EnCentieme)) {
    char16_t separateur = FormatSettings().DecimalSeparator;
    if (i < t.size() && (t[i] == u',' || t[i] == u'.' || t[i] == FormatSettings().DecimalSeparator)) separateur = t[i];
    double nombre;
    if (!LireDecimal(t.substr(debutNombre), separateur, nombre)) return esFormatInvalide;
    duree = AOptionSaisieDuree.Contient(SD_EnCentieme) ? nombre / 24 : nombre * ADureeSequence;
  } else {
    while (i < t.size() && !EstChiffre(t[i])) ++i;
    int64_t heures, minutes;
    if (i == t.size()) {
      // One number: hours when short or below the maximum in whole hours
      // (unless written with a leading 0), else HHMM.
      const bool enHeures = premier != u'0' && (premierNombre < 100 || SousMaximumEnHeures(premierNombre, ADureeMax));
      heures = enHeures ? premierNombre : premierNombre / 100;
      minutes = enHeures ? 0 : premierNombre % 100;
    } else {
      heures = premierNombre;
      if (!LireEntier(t, i, minutes)) return esDureeHorsLimite;
      for (; i < t.size(); ++i) {
        if (EstChiffre(t[i])) return esFormatInvalide;
      }
    }
    if (minutes >= 60) return esFormatInvalide;
    UnitesEnDuree(duree, 1440, static_cast<double>(heures * 60 + minutes));
  }

  if (premier == u'-') duree = -duree;
  ADureeSaisie = duree;
  if (duree >= ADureeMax || duree < ADureeMin) return esDureeHorsLimite;
  return esAucune;
}
