/*
 * Writes dates, times and durations as text and reads typed dates back, following one shared set
 * of locale parameters. ParametresDateLocale builds the set from ICU's short date pattern,
 * rewritten by ConvertirMotif, and from the day and month names. ParametresDate creates it on
 * first use and ChargerParametresDate overwrites it without a lock, so reloading must not overlap
 * a use on another thread. Formater expands format strings, while DeterminerFormatsDate and
 * DecoderDateSaisie take only the field order and the separator from the set.
 */
#include "foundation/texts/DateFormat.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "foundation/texts/Times.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"

namespace {

NV_RESOURCESTRING(SDateTimeEnTexteA, u"à");

bool EstLettreAscii(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t MinusculeAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The locale's short date pattern from ICU ("dd/MM/y"), or empty.
String MotifDateCourte(StringView balise) {
  UErrorCode statut = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(ToUtf8(balise), statut);
  // The empty answer makes ConvertirMotif leave the default format and separator in place.
  if (U_FAILURE(statut)) return String();
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  // Only SimpleDateFormat can give its pattern. The cast of a null format is null too, so one test
  // covers both cases.
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return String();
  icu::UnicodeString motif;
  simple->toPattern(motif);
  // The length is passed because ICU's buffer need not be zero-terminated; the copy outlives
  // `motif`.
  return String(reinterpret_cast<const char16_t*>(motif.getBuffer()), static_cast<size_t>(motif.length()));
}

// An ICU date pattern in the class library's terms: years as yyyy, months as
// m..mmmm, days as d or dd, weekdays as ddd or dddd; the first character
// that separates two fields becomes the date separator, written "/".
void ConvertirMotif(StringView motif, TParametresDate& p) {
  // Built apart from `p`, which is written only once the whole pattern has been accepted.
  String format;
  char16_t separateur = 0;
  bool champVu = false;
  for (size_t i = 0; i < motif.size();) {
    const char16_t c = motif[i];
    if (c == u'\'') {  // quoted literal; '' is a quote
      size_t j = i + 1;
      String litteral;
      while (j < motif.size()) {
        if (motif[j] == u'\'') {
          if (j + 1 < motif.size() && motif[j + 1] == u'\'') { litteral += u'\''; j += 2; continue; }
          break;
        }
        litteral += motif[j++];
      }
      // Put in double quotes, which Formater copies literally, so that the letters of a word like
      // "de" are not read as fields.
      if (!litteral.empty()) format += u'"' + litteral + u'"';
      i = j + 1;
      continue;
    }
    if (!EstLettreAscii(c)) {
      // A blank does not qualify: "d. M. yy" gives "d/ m/ yyyy" with '.' as the separator.
      // Punctuation before the first field does not count either.
      if (champVu && separateur == 0 && c != u' ') separateur = c;
      format += (c == separateur) ? u'/' : c;
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < motif.size() && motif[i + n] == c) ++n;
    // Advanced before the switch, because the default case goes straight to the next turn of the
    // loop.
    i += n;
    switch (c) {
      case u'y': case u'Y': case u'u': format += u"yyyy"; break;
      case u'M': case u'L': format += n == 1 ? u"m" : n == 2 ? u"mm" : n == 3 ? u"mmm" : u"mmmm"; break;
      case u'd': format += n == 1 ? u"d" : u"dd"; break;
      case u'E': case u'c': case u'e': format += n <= 3 ? u"ddd" : u"dddd"; break;
      default: continue;  // eras and the like have no counterpart
    }
    champVu = true;
  }
  // Fields that an era or the like left dangling keep their separators: trim
  // blanks only at the ends.
  while (!format.empty() && format.back() == u' ') format.pop_back();
  while (!format.empty() && format.front() == u' ') format.erase(0, 1);
  if (format.find(u'd') == String::npos || format.find(u'm') == String::npos || format.find(u'y') == String::npos) {
    return;  // not a day-month-year pattern: keep the defaults
  }
  p.ShortDateFormat = format;
  // A pattern whose fields are parted by blanks alone falls back to '/'.
  p.DateSeparator = separateur ? separateur : u'/';
}

String Chiffres(uint32_t valeur, size_t largeur) {
  String texte = UIntToStr(valeur);
  // Pads but does not cut: 7 in width 2 gives "07".
  if (texte.size() < largeur) texte.insert(0, largeur - texte.size(), u'0');
  return texte;
}

void Formater(StringView format, const SYSTEMTIME& st, const TParametresDate& p, String& r, int profondeur) {
  // True from an hour field until the next field of another kind. It makes "mm" mean minutes in
  // "hh:mm" but the month in "dd/mm"; separators, literals and unknown characters leave it as it
  // is.
  bool apresHeure = false;
  for (size_t i = 0; i < format.size();) {
    const char16_t c = format[i];
    if (c == u'"' || c == u'\'') {
      size_t fin = format.find(c, i + 1);
      // An unclosed quote takes the rest of the format as literal text.
      if (fin == StringView::npos) fin = format.size();
      r += format.substr(i + 1, fin - i - 1);
      i = fin + 1;
      continue;
    }
    if (c == u'/') { r += p.DateSeparator; ++i; continue; }
    if (c == u':') { r += p.TimeSeparator; ++i; continue; }
    // Case is ignored when a run is counted, so "DD" and "dd" are the same field.
    const char16_t minuscule = MinusculeAscii(c);
    size_t n = 1;
    while (i + n < format.size() && MinusculeAscii(format[i + n]) == minuscule) ++n;
    switch (minuscule) {
      case u'd':
        // Five letters expand the short date format, six or more a fixed long one. Inside such an
        // expansion these runs write nothing, which stops a short date format containing "ddddd"
        // from recursing without end.
        if (n == 1) r += UIntToStr(st.wDay);
        else if (n == 2) r += Chiffres(st.wDay, 2);
        else if (n == 3) r += p.ShortDayNames[st.wDayOfWeek % 7];
        else if (n == 4) r += p.LongDayNames[st.wDayOfWeek % 7];
        else if (profondeur == 0) Formater(n == 5 ? StringView(p.ShortDateFormat) : u"dddd d mmmm yyyy", st, p, r, 1);
        apresHeure = false;
        break;
      case u'm':
        // For the names, (month + 11) % 12 turns 1..12 into the indexes 0..11 and stays within the
        // table for other values.
        if (apresHeure && n <= 2) r += n == 1 ? UIntToStr(st.wMinute) : Chiffres(st.wMinute, 2);
        else if (n == 1) r += UIntToStr(st.wMonth);
        else if (n == 2) r += Chiffres(st.wMonth, 2);
        else if (n == 3) r += p.ShortMonthNames[(st.wMonth + 11) % 12];
        else r += p.LongMonthNames[(st.wMonth + 11) % 12];
        apresHeure = false;
        break;
      case u'y':
        // One or two letters give 24 for 2024, three or more give the four digits.
        r += n <= 2 ? Chiffres(st.wYear % 100, 2) : Chiffres(st.wYear, 4);
        apresHeure = false;
        break;
      case u'h':
        r += n == 1 ? UIntToStr(st.wHour) : Chiffres(st.wHour, 2);
        apresHeure = true;
        break;
      case u'n':
        r += n == 1 ? UIntToStr(st.wMinute) : Chiffres(st.wMinute, 2);
        apresHeure = false;
        break;
      case u's':
        r += n == 1 ? UIntToStr(st.wSecond) : Chiffres(st.wSecond, 2);
        apresHeure = false;
        break;
      case u'z':
        // 7 milliseconds give "7" with one or two letters and "007" from three on.
        r += n < 3 ? UIntToStr(st.wMilliseconds) : Chiffres(st.wMilliseconds, 3);
        apresHeure = false;
        break;
      default:
        r += format.substr(i, n);
        break;
    }
    i += n;
  }
}

// A decimal integer kept in 16 bits; false when the text is not a number.
bool LireNombre16(StringView texte, uint16_t& valeur) {
  // Blanks are skipped in front only; one after the digits makes the text invalid, as does a sign
  // standing alone.
  size_t i = 0;
  while (i < texte.size() && texte[i] == u' ') ++i;
  bool negatif = false;
  if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-')) negatif = texte[i++] == u'-';
  if (i == texte.size()) return false;
  int64_t v = 0;
  for (; i < texte.size(); ++i) {
    if (texte[i] < u'0' || texte[i] > u'9') return false;
    v = v * 10 + (texte[i] - u'0');
    // Checked after each digit, so `v` cannot overflow. 2147483648 itself passes here because it
    // is valid with a minus sign; the positive value is refused below.
    if (v > 2147483648LL) return false;  // beyond a 32-bit integer
  }
  if (negatif) v = -v;
  if (v > INT32_MAX) return false;
  valeur = static_cast<uint16_t>(v);
  return true;
}

uint16_t Borner(uint16_t v, uint16_t min, uint16_t max) { return v < min ? min : v > max ? max : v; }

}  // namespace

TParametresDate ParametresDateLocale() {
  TParametresDate p;
  ConvertirMotif(MotifDateCourte(CurrentLocale()), p);
  for (int jour = 0; jour < 7; ++jour) {
    // Formater indexes these names with wDayOfWeek, where 0 is Sunday, so day 1 of DayName has to
    // be Sunday.
    p.ShortDayNames[jour] = DayName(jour + 1, true);
    p.LongDayNames[jour] = DayName(jour + 1, false);
  }
  for (int mois = 0; mois < 12; ++mois) {
    p.ShortMonthNames[mois] = MonthName(mois + 1, true);
    p.LongMonthNames[mois] = MonthName(mois + 1, false);
  }
  return p;
}

TParametresDate& ParametresDate() {
  static TParametresDate parametres = ParametresDateLocale();
  return parametres;
}

// Assigns into the same object, so references obtained earlier stay valid and see the new values.
void ChargerParametresDate() { ParametresDate() = ParametresDateLocale(); }

String FormaterDateHeure(StringView AFormat, TDateTime ADateTime, const TParametresDate& AParametres) {
  SYSTEMTIME st;
  if (!DecoderDateTime(ADateTime, st)) throw ERangeError(SRangeError);
  String resultat;
  Formater(AFormat, st, AParametres, resultat, 0);
  return resultat;
}

void DeterminerFormatsDate(String& AFormatAffichage, String& AMasqueSaisie, String& AMasqueVide) {
  const TParametresDate& p = ParametresDate();
  const String majuscules = UpperCase(p.ShortDateFormat);
  // Only the first position of each letter matters: "dd/mm/yyyy" gives 0, 3 and 6. An order that
  // is neither year-month-day nor day-month-year is treated as month first.
  const size_t j = majuscules.find(u'D'), m = majuscules.find(u'M'), a = majuscules.find(u'Y');
  const char16_t s = p.DateSeparator;
  if (a < m && m < j) {
    // The display format keeps '/', which Formater replaces later, whereas the masks receive the
    // real separator now: with '-', the empty mask is "0000-00-00".
    AFormatAffichage = u"yyyy/mm/dd";
    AMasqueSaisie = Format(u"!0000\\%s90\\%s90;1;0", s, s);
    AMasqueVide = Format(u"0000%s00%s00", s, s);
  } else {
    AFormatAffichage = (j < m && m < a) ? u"dd/mm/yyyy" : u"mm/dd/yyyy";
    AMasqueSaisie = Format(u"!90\\%s90\\%s0000;1;0", s, s);
    AMasqueVide = Format(u"00%s00%s0000", s, s);
  }
}

bool DecoderDateSaisie(StringView ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour) {
  const TParametresDate& p = ParametresDate();
  StringView parties[3];
  size_t nbParties = 0;
  StringView reste = ATexte;
  // At most two cuts: a third separator stays in the last part, which then is not a number and
  // counts 0.
  while (nbParties < 2) {
    const size_t pos = reste.find(p.DateSeparator);
    if (pos == StringView::npos) break;
    parties[nbParties++] = reste.substr(0, pos);
    reste = reste.substr(pos + 1);
  }
  parties[nbParties++] = reste;

  uint16_t nombres[3] = {0, 0, 0};
  for (size_t i = 0; i < nbParties; ++i) {
    if (!LireNombre16(parties[i], nombres[i])) break;  // this part and the next count 0
  }
  // Only the first field is required; without it the call fails and leaves the outputs untouched.
  if (nombres[0] == 0) return false;

  // The same choice of order as in DeterminerFormatsDate; the two must stay in step, or text typed
  // through the mask would be read with its fields swapped.
  const String minuscules = LowerCase(p.ShortDateFormat);
  const size_t j = minuscules.find(u'd'), m = minuscules.find(u'm'), a = minuscules.find(u'y');
  uint16_t annee, mois, jour;
  if (a < m && m < j) {
    annee = nombres[0], mois = nombres[1], jour = nombres[2];
  } else if (j < m && m < a) {
    jour = nombres[0], mois = nombres[1], annee = nombres[2];
  } else {
    mois = nombres[0], jour = nombres[1], annee = nombres[2];
  }
  // A missing day becomes 1, but a missing month stays 0 so that the caller can tell. With day
  // first, "5" gives day 5, month 0, year 0. The upper bound of 31 does not depend on the month.
  AJour = Borner(jour, 1, 31);
  AMois = mois == 0 ? 0 : Borner(mois, 1, 12);
  AAnnee = annee;
  return true;
}

String DureeEnHeuresMinutes(TDateTime ADuree) {
  // Written as a negation so that NaN, which fails every comparison, is refused as well.
  if (!(std::fabs(ADuree) < kDureeMaximaleJours)) throw ERangeError(SRangeError);
  // Rounding to milliseconds first keeps a floating-point error from losing a minute; remaining
  // seconds are then cut off. Hours run past 24: 1.5 days is 2160 minutes, shown as 36 hours 00.
  const int64_t minutes = static_cast<int64_t>(std::nearbyint(std::fabs(ADuree) * 86400000.0)) / 60000;
  String texte = Format(u"%.2d%s%.2d", minutes / 60, TCustomTime::CarSeparateurHeure(), minutes % 60);
  // Less than a whole minute gets no sign, so minus 30 seconds does not show as a negative zero.
  return ADuree < 0 && minutes > 0 ? u"-" + texte : texte;
}

String HeureEnTexte(TDateTime ADateTime) {
  // A copy, so that the other time separator does not reach the shared parameters.
  TParametresDate p = ParametresDate();
  p.TimeSeparator = TCustomTime::CarSeparateurHeure();
  return FormaterDateHeure(u"hh:nn", ADateTime, p);
}

String DateTimeEnTexte(TDateTime ADateTime, TypeDateTimeFormat AFormat) {
  String format, masque, vide;
  DeterminerFormatsDate(format, masque, vide);
  // The short day name wins when both options are set.
  if (AFormat.Contient(dfPrefixeNomJour)) format.insert(0, u"ddd ");
  else if (AFormat.Contient(dfPrefixeNomJourLong)) format.insert(0, u"dddd ");

  if (AFormat.Contient(dfAnnee2Digits)) {
    const size_t pos = format.find(u"yyyy");
    if (pos != String::npos) format.replace(pos, 4, u"yy");
  } else if (!AFormat.Contient(dfAnnee4Digits)) {
    // Without a year option, the year goes together with its neighbouring separator, five
    // characters in all: "dd/mm/yyyy" becomes "dd/mm" and "yyyy/mm/dd" becomes "mm/dd".
    size_t pos = format.find(u"/yyyy");
    if (pos == String::npos) pos = format.find(u"yyyy/");
    if (pos != String::npos) format.erase(pos, 5);
  }

  String texte = FormaterDateHeure(format, ADateTime, ParametresDate());
  if (AFormat.Contient(dfAvecHeures)) {
    // The time is formatted separately and joined as text, so the word between the two is not
    // parsed as format letters.
    texte = Format(u"%s %s %s", texte, LoadResString(SDateTimeEnTexteA), HeureEnTexte(ADateTime));
  }
  return texte;
}
