// The program's string toolbox: searching and cutting, joining and splitting
// lists with an escape character, folding of accents and ligatures for
// searches. Positions are 1-based (0 means "not found"), as the system counts.
// Everything here is a stateless, re-entrant function on UTF-16 strings.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

NV_RESOURCESTRING(SChaineTronquee, u"Chaîne de caractères tronquée");
NV_RESOURCESTRING(SErreurInternePliage, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");

// Whether a search honours case and diacritics.
enum TypeSearchSensitive : uint8_t { ssCaseSensitive = 0, ssDiacriticsSensitive = 1 };

// A set of TypeSearchSensitive, one byte as the system stores it.
struct TypeSearchSensitives {
  uint8_t Bits = 0;
  constexpr TypeSearchSensitives() = default;
  constexpr TypeSearchSensitives(std::initializer_list<TypeSearchSensitive> membres) {
    for (TypeSearchSensitive m : membres) Bits |= static_cast<uint8_t>(1u << m);
  }
  constexpr bool Contient(TypeSearchSensitive m) const { return (Bits >> m) & 1u; }
  constexpr bool operator==(const TypeSearchSensitives&) const = default;
};

// The class library's string-comparison options, a 16-bit set. Only ignore case
// and ignore non-spacing characters act in this unit.
enum TCompareOption : uint8_t {
  coLingIgnoreCase = 0,
  coLingIgnoreDiacritic = 1,
  coIgnoreCase = 2,       // bit value 4
  coIgnoreKanatype = 3,
  coIgnoreNonSpace = 4,   // bit value 16
  coIgnoreSymbols = 5,
  coIgnoreWidth = 6,
  coLingCasing = 7,
  coDigitsAsNumbers = 8,
  coStringSort = 9,
};

struct TCompareOptions {
  uint16_t Bits = 0;
  constexpr TCompareOptions() = default;
  constexpr TCompareOptions(std::initializer_list<TCompareOption> membres) {
    for (TCompareOption m : membres) Bits |= static_cast<uint16_t>(1u << m);
  }
  constexpr bool Contient(TCompareOption m) const { return (Bits >> m) & 1u; }
  constexpr bool EstVide() const { return Bits == 0; }
  constexpr bool operator==(const TCompareOptions&) const = default;
};

// ---- Search and cutting ------------------------------------------------------------

// Last position of `c` at or before `limite` (the whole text unless 0 < limite < length).
int DernierePositionCaractere(char16_t c, StringView texte, int limite = 0);
// Last position at which `sousChaine` starts, searching down from the last
// possible start, or from `limite` when 0 < limite and it is smaller. An empty
// substring is never found.
int DernierePositionChaine(StringView sousChaine, StringView texte, int limite = 0);
bool CaractereDansChaine(char16_t c, StringView texte);
// Removes from `texte` every occurrence of each character of `caracteres`.
void SupprimerCaracteres(String& texte, StringView caracteres);
// Answers the part before the first `c` and leaves the part after it in
// `texte`; without `c`, answers the whole text and leaves it empty.
String ExtraireJusquACaractere(String& texte, char16_t c);
String ExtraireJusquASeparateur(String& texte, StringView separateur);
// Appends `separateur` when `texte` is not empty, then `ajout` (even empty).
void AjouterAvecSeparateur(String& texte, StringView ajout, StringView separateur);
void AjouterLigne(String& texte, StringView ligne);  // with "\r\n"

// At most `maxParties` parts (negative: no limit, 0: none); the last part runs
// to the end of the text. An empty text gives one empty part, a text ending
// with the separator a last empty part. `supprimerBlancs` trims blanks and
// control characters at both ends of each part. An empty separator never
// matches: the whole text is one part.
std::vector<String> DecouperChaine(StringView texte, StringView separateur, int maxParties = -1,
                                   bool supprimerBlancs = false);

// The longest leading part common to both, taken from `a`.
String PrefixeCommun(StringView a, StringView b, bool sensibleCasse);

// ---- Folding ---------------------------------------------------------------------

// The text mapped by the platform's string folding (MAP_COMPOSITE,
// MAP_PRECOMPOSED, MAP_EXPAND_LIGATURES... of platform/locale/Locale.h). An
// empty text stays empty; a refused folding raises the "FoldString" error.
String PlierChaine(StringView texte, DWORD drapeaux);
// Decomposed, combining diacritics U+0300..U+036F dropped, recomposed:
// "Élève" gives "Eleve"; letters without decomposition stay.
String SupprimerAccents(StringView texte);
String DevelopperLigatures(StringView texte);  // "œuvre" gives "oeuvre"
// Dotless i (U+0131) to "i", capital I with dot (U+0130) to "I"; nothing else.
String ReplierITurc(StringView texte);
// For searches and hashed secrets: Turkish i folded (when options are given
// and `turc`), accents removed (coIgnoreNonSpace), then lower case of the
// invariant locale (coIgnoreCase).
String NormaliserPourRecherche(StringView texte, TCompareOptions options, bool turc);

// ---- Lists with an escape character ------------------------------------------------

// Each item with every `separateur` and `echappement` preceded by
// `echappement`, each item followed by `separateur` (the last one too).
String JoindreAvecEchappement(const std::vector<String>& elements, char16_t separateur, char16_t echappement);
// The reverse; an escape at the end or text after the last separator raise
// "Chaîne de caractères tronquée".
std::vector<String> DecouperAvecEchappement(StringView texte, char16_t separateur, char16_t echappement);
