/*
 * Searches, cuts, joins and folds UTF-16 text, working only on its arguments. The extracting
 * functions eat their text from the front, so a caller can repeat them until it is empty. Accent
 * removal and ligature expansion go through PlierChaine, which turns a refused folding into an
 * exception, and NormaliserPourRecherche chains the foldings in a fixed order. The join and the
 * split with an escape character mirror each other as long as separator and escape differ.
 */
#include "foundation/texts/Chaine.h"

#include "foundation/objects/ErreursWindows.h"
#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"

namespace {

// Takes in the control characters U+0000 to U+001F as well as the space; a no-break space (U+00A0)
// is kept.
bool EstBlancAuxBords(char16_t c) { return c <= u' '; }

String SansBlancs(StringView s) {
  size_t debut = 0, fin = s.size();
  while (debut < fin && EstBlancAuxBords(s[debut])) ++debut;
  while (fin > debut && EstBlancAuxBords(s[fin - 1])) --fin;
  return String(s.substr(debut, fin - debut));
}

}  // namespace

int DernierePositionCaractere(char16_t c, StringView texte, int limite) {
  int n = static_cast<int>(texte.size());
  // A limit of 0, below 0 or past the end means the whole text. In "a.b.c" with limit 3, the
  // search for '.' starts on 'b' and answers 2.
  int depart = (limite > 0 && limite < n) ? limite : n;
  for (int i = depart; i >= 1; --i)
    if (texte[i - 1] == c) return i;
  return 0;
}

int DernierePositionChaine(StringView sousChaine, StringView texte, int limite) {
  if (sousChaine.empty()) return 0;
  // The last start that leaves room: 4 for two characters in a text of five. A longer substring
  // gives 0 or less, so the loop does not run.
  int depart = static_cast<int>(texte.size()) - static_cast<int>(sousChaine.size()) + 1;
  if (limite > 0 && limite < depart) depart = limite;
  for (int i = depart; i >= 1; --i)
    if (texte.substr(i - 1, sousChaine.size()) == sousChaine) return i;
  return 0;
}

bool CaractereDansChaine(char16_t c, StringView texte) { return texte.find(c) != StringView::npos; }

void SupprimerCaracteres(String& texte, StringView caracteres) {
  String reste;
  reste.reserve(texte.size());
  for (char16_t c : texte)
    if (caracteres.find(c) == StringView::npos) reste += c;
  texte = std::move(reste);
}

String ExtraireJusquACaractere(String& texte, char16_t c) {
  return ExtraireJusquASeparateur(texte, StringView(&c, 1));
}

String ExtraireJusquASeparateur(String& texte, StringView separateur) {
  // An empty separator counts as absent: find would match it at 0 and consume nothing, and a
  // caller looping until the text is empty would not end.
  size_t p = separateur.empty() ? String::npos : texte.find(separateur);
  String avant;
  if (p == String::npos) {
    avant = std::move(texte);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    texte.clear();
  } else {
    avant = texte.substr(0, p);
    texte.erase(0, p + separateur.size());
  }
  return avant;
}

void AjouterAvecSeparateur(String& texte, StringView ajout, StringView separateur) {
  if (!texte.empty()) texte += separateur;
  texte += ajout;
}

void AjouterLigne(String& texte, StringView ligne) { AjouterAvecSeparateur(texte, ligne, u"\r\n"); }

std::vector<String> DecouperChaine(StringView texte, StringView separateur, int maxParties, bool supprimerBlancs) {
  std::vector<String> parties;
  if (maxParties == 0) return parties;
  size_t debut = 0;
  int reste = maxParties;
  for (;;) {
    size_t p = StringView::npos;
    // `reste` counts the parts still allowed, this one included; at 1 the search stops and the
    // part takes the remainder. "a;b;c" with two parts gives "a" and "b;c". A negative maximum
    // counts down away from 1.
    if (reste != 1 && !separateur.empty() && debut <= texte.size()) p = texte.find(separateur, debut);
    size_t fin = p == StringView::npos ? texte.size() : p;
    StringView partie = debut < fin ? texte.substr(debut, fin - debut) : StringView();
    parties.push_back(supprimerBlancs ? SansBlancs(partie) : String(partie));
    if (p == StringView::npos) break;
    debut = p + separateur.size();
    --reste;
  }
  return parties;
}

String PrefixeCommun(StringView a, StringView b, bool sensibleCasse) {
  String ca = sensibleCasse ? String(a) : LowerCaseInvariant(a);
  String cb = sensibleCasse ? String(b) : LowerCaseInvariant(b);
  size_t n = 0;
  while (n < ca.size() && n < cb.size() && ca[n] == cb[n]) ++n;
  // The length is measured on the folded copies but cut from `a`, which keeps its case: "ABc" and
  // "abD" give "AB".
  return String(a.substr(0, n));
}

String PlierChaine(StringView texte, DWORD drapeaux) {
  // The platform refuses an empty source; an empty text simply has nothing to fold.
  if (texte.empty() && drapeaux != 0) return String();
  String plie;
  if (!FoldString(drapeaux, texte, plie)) throw CreerExceptionDerniereErreurWindows(SErreurInternePliage, u"FoldString");
  return plie;
}

String SupprimerAccents(StringView texte) {
  if (texte.empty()) return String();
  // Splits "é" into "e" and U+0301, so that the loop can drop the mark alone.
  String decompose = PlierChaine(texte, MAP_COMPOSITE);
  String sansMarques;
  sansMarques.reserve(decompose.size());
  for (char16_t c : decompose)
    if (c < 0x0300 || c > 0x036F) sansMarques += c;
  if (sansMarques.empty()) return sansMarques;  // the text held only diacritics
  return PlierChaine(sansMarques, MAP_PRECOMPOSED);
}

String DevelopperLigatures(StringView texte) { return PlierChaine(texte, MAP_EXPAND_LIGATURES); }

String ReplierITurc(StringView texte) {
  String r(texte);
  for (char16_t& c : r) {
    if (c == u'\u0131') c = u'i';
    else if (c == u'\u0130') c = u'I';
  }
  return r;
}

String NormaliserPourRecherche(StringView texte, TCompareOptions options, bool turc) {
  String r(texte);
  // Done before lower-casing, so that U+0130 has become a plain "I" and ends as "i". Without
  // options the text comes back unchanged, even for Turkish.
  if (!options.EstVide() && turc) r = ReplierITurc(r);
  if (options.Contient(coIgnoreNonSpace)) r = SupprimerAccents(r);
  if (options.Contient(coIgnoreCase)) r = LowerCaseInvariant(r);
  return r;
}

String JoindreAvecEchappement(const std::vector<String>& elements, char16_t separateur, char16_t echappement) {
  String r;
  for (const String& e : elements) {
    for (char16_t c : e) {
      // With ';' and '!', the items "a;b" and "c" give "a!;b;c;". An empty item leaves a lone
      // separator, which keeps it distinct from an empty list.
      if (c == separateur || c == echappement) r += echappement;
      r += c;
    }
    r += separateur;
  }
  return r;
}

std::vector<String> DecouperAvecEchappement(StringView texte, char16_t separateur, char16_t echappement) {
  std::vector<String> elements;
  String courant;
  bool enCours = false;  // characters read since the last separator
  for (size_t i = 0; i < texte.size(); ++i) {
    char16_t c = texte[i];
    // Tested before the separator, so an escaped separator is taken as plain text.
    if (c == echappement) {
      if (i + 1 >= texte.size()) throw Exception(SChaineTronquee);
      courant += texte[++i];
      enCours = true;
    } else if (c == separateur) {
      elements.push_back(std::move(courant));
      courant.clear();
      enCours = false;
    } else {
      courant += c;
      enCours = true;
    }
  }
  if (enCours) throw Exception(SChaineTronquee);
  return elements;
}
