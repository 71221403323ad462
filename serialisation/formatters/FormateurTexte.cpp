/*
 * Turns typed values into text tokens and back: the scalar operations of the base formatter go
 * through the virtual EcrireJeton and LireJeton, so a derived formatter changes the layout by
 * overriding these and the structure operations. TFormateurTexte writes one indented line per
 * token. TFormateurXml writes elements and text, and reads them back by moving a cursor over a
 * flat list of document nodes. One flag per direction remembers whether the last item was a value,
 * so that writer and reader agree on where a separator stands. Reads must follow the order of the
 * writes, structures included, and XML reading must begin with the stream at position 0. The
 * functions at the end render an object as a string.
 */
#include "serialisation/formatters/FormateurTexte.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/texts/EntitesSgml.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"
#include "foundation/texts/FluxTexte.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"
#include "serialisation/documents/CodageBase64.h"
#include "serialisation/formatters/FormatsSerialisation.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

constexpr int64_t kMsParJour = 86400000;
// An empty XML comment: it splits two neighbouring values into separate text nodes without adding
// any text of its own.
constexpr StringView kSeparateurJetons = u"<!---->";

// Narrows a parsed integer after comparing it at full 64-bit width: 200 read as int8_t raises
// SDebordementEntier instead of wrapping to -56.
template <class T>
T VerifierPlage(int64_t v) {
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) throw EConvertError(SDebordementEntier);
  return static_cast<T>(v);
}

template <class T>
T VerifierPlageNonSigne(uint64_t v) {
  if (v > std::numeric_limits<T>::max()) throw EConvertError(SDebordementEntier);
  return static_cast<T>(v);
}

// ---- ISO 8601

// Days from 1899-12-30 to the given day of the proleptic Gregorian calendar.
int64_t JoursDepuis1899(int64_t annee, int64_t mois, int64_t jour) {
  // January and February count as months 10 and 11 of the previous year, which puts the leap day
  // at the very end of the counted year.
  annee -= mois <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: year -1
  // gives -400 / 400 = -1, not 0.
  const int64_t ere = (annee >= 0 ? annee : annee - 399) / 400;
  const int64_t anneeEre = annee - ere * 400;
  const int64_t jourAnnee = (153 * (mois + (mois > 2 ? -3 : 9)) + 2) / 5 + jour - 1;
  const int64_t jourEre = anneeEre * 365 + anneeEre / 4 - anneeEre / 100 + jourAnnee;
  // An era is 400 years, or 146097 days. For 1899-12-30: era 4, year 299 of the era, day 304 of
  // the year, hence jourEre 109511 and depuis1970 -25569; adding 25569 gives 0, the day zero of
  // TDateTime.
  const int64_t depuis1970 = ere * 146097 + jourEre - 719468;
  return depuis1970 + 25569;
}

// Pads on the left with zeros and never truncates: 7 on two digits gives "07", 123 on two digits
// stays "123".
String Chiffres(int64_t v, int largeur) {
  String s = IntToStr(v);
  if (static_cast<int>(s.size()) < largeur) s.insert(0, static_cast<size_t>(largeur) - s.size(), u'0');
  return s;
}

String DateTimeEnIso8601(TDateTime valeur) {
  SYSTEMTIME champs;
  if (!DecoderDateTime(valeur, champs)) throw ERangeError(SRangeError);
  // The local offset at that date: the same wall-clock time read as UTC,
  // minus the true UTC instant.
  const int64_t decalageMs = DateTimeEnUtcMs(valeur, true) - DateTimeEnUtcMs(valeur, false);
  // Rounds to the nearest minute, symmetrically around zero. At two hours ahead of UTC the
  // difference is 7200000 ms, giving 120 and the suffix "+02:00"; at -12600000 ms it gives -210
  // and "-03:30".
  const int64_t minutes = (decalageMs >= 0 ? decalageMs + 30000 : decalageMs - 30000) / 60000;
  String texte = Chiffres(champs.wYear, 4) + u"-" + Chiffres(champs.wMonth, 2) + u"-" + Chiffres(champs.wDay, 2) +
                 u"T" + Chiffres(champs.wHour, 2) + u":" + Chiffres(champs.wMinute, 2) + u":" +
                 Chiffres(champs.wSecond, 2) + u"." + Chiffres(champs.wMilliseconds, 3);
  if (minutes == 0) return texte + u"Z";
  // The sign is printed separately, so hours and minutes are taken from the absolute value; a
  // negative remainder would put a second minus sign in the minutes.
  const int64_t absolu = minutes < 0 ? -minutes : minutes;
  return texte + (minutes < 0 ? u"-" : u"+") + Chiffres(absolu / 60, 2) + u":" + Chiffres(absolu % 60, 2);
}

// Reads "YYYY-MM-DD[Thh:mm[:ss[.fff]]][Z|+hh[:mm]|-hh[:mm]]"; a time without
// zone is UTC. Answers the local date-time.
TDateTime Iso8601EnDateTime(StringView texte) {
  // Position shared by the lambdas below: each one advances it past what it accepts, and the text
  // is valid only if it ends exactly at the end.
  size_t i = 0;
  auto refuser = [&]() -> void { throw EConvertError(SDateIso8601Incorrecte, texte); };
  // Reads exactly `chiffres` digits. A missing or foreign character raises through refuser, so no
  // partial number is ever returned.
  auto nombre = [&](int chiffres) {
    int64_t v = 0;
    for (int k = 0; k < chiffres; ++k, ++i) {
      if (i >= texte.size() || texte[i] < u'0' || texte[i] > u'9') refuser();
      v = v * 10 + (texte[i] - u'0');
    }
    return v;
  };
  auto lire = [&](char16_t c) {
    if (i < texte.size() && texte[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  const int64_t annee = nombre(4);
  if (!lire(u'-')) refuser();
  const int64_t mois = nombre(2);
  if (!lire(u'-')) refuser();
  const int64_t jour = nombre(2);
  int64_t heure = 0, minute = 0, seconde = 0;
  double fraction = 0;
  if (lire(u'T') || lire(u' ')) {
    heure = nombre(2);
    if (!lire(u':')) refuser();
    minute = nombre(2);
    if (lire(u':')) {
      seconde = nombre(2);
      if (lire(u'.') || lire(u',')) {
        double poids = 0.1;
        const size_t debut = i;
        // Accepts any number of digits but at least one: ".25" adds 2 * 0.1 and 5 * 0.01.
        while (i < texte.size() && texte[i] >= u'0' && texte[i] <= u'9') {
          fraction += (texte[i++] - u'0') * poids;
          poids /= 10;
        }
        if (i == debut) refuser();
      }
    }
  }
  int64_t decalageMinutes = 0;
  if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-')) {
    const bool negatif = texte[i++] == u'-';
    int64_t h = nombre(2), m = 0;
    // The colon is optional: "-03:30" and "-0330" both give -210 minutes, and "+02" leaves the
    // minutes at 0.
    if (lire(u':'))
      m = nombre(2);
    else if (i < texte.size())
      m = nombre(2);
    if (h > 23 || m > 59) refuser();
    decalageMinutes = (negatif ? -1 : 1) * (h * 60 + m);
  } else {
    // The result is ignored because the Z is optional; anything else left over is refused by the
    // length check that follows.
    lire(u'Z');
  }
  if (i != texte.size()) refuser();
  // February is given 29 days here, and the leap-year test below refuses the 29th in common years.
  // The month is checked before it indexes the table, so that order must stay. Hour 24 is accepted
  // only as 24:00:00 exactly, the midnight that ends the day.
  static constexpr int kJoursMois[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
  if (mois < 1 || mois > 12 || jour < 1 || jour > kJoursMois[mois - 1] || (mois == 2 && jour == 29 && !bissextile) ||
      heure > 24 || minute > 59 || seconde > 59 || (heure == 24 && (minute || seconde || fraction > 0)))
    refuser();

  // Summing in milliseconds lets rounding carry by itself: a fraction of .9996 becomes 1000 ms,
  // which is the next second.
  const int64_t msDansJour =
      ((heure * 60 + minute) * 60 + seconde) * 1000 + static_cast<int64_t>(std::llround(fraction * 1000));
  // The offset is subtracted to reach UTC and may change the day: "2024-01-01T01:00+02:00" gives
  // 3600000 - 7200000 = -3600000 ms, that is 23:00 on 31 December. The UTC value is then converted
  // to local time.
  const double utc = static_cast<double>(JoursDepuis1899(annee, mois, jour)) +
                     static_cast<double>(msDansJour - decalageMinutes * 60000) / static_cast<double>(kMsParJour);
  return UtcMsEnDateTime(DateTimeEnUtcMs(utc, true), false);
}

String EchapperPourXml(StringView texte) {
  // Escaping comes first: the ampersand of the "&#13;" added below would otherwise be escaped in
  // its turn.
  String s = EchapperXml(texte, false);
  // A raw CR would come back as LF from the parser.
  for (size_t p = s.find(u'\r'); p != String::npos; p = s.find(u'\r', p)) s.replace(p, 1, u"&#13;");
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomFormateurTexte

TCustomFormateurTexte::TCustomFormateurTexte(TEncoding* encodage, TStream* flux, bool possedeFlux,
                                             StringView prefixe)
    : TCustomFormateur(encodage, flux, possedeFlux), FPrefixe(prefixe) {}

// The prefix goes out together with the first non-empty token, recognised by the stream still
// being at position 0. An empty token writes nothing, not even the prefix. A short write raises
// SWriteError.
void TCustomFormateurTexte::EcrireJeton(StringView texte) {
  if (texte.empty()) return;
  TStream* flux = GetFlux();
  TBytes octets = flux->Position() == 0 ? GetEncodage()->GetBytes(FPrefixe + String(texte))
                                        : GetEncodage()->GetBytes(texte);
  if (flux->Write(octets.data(), static_cast<int64_t>(octets.size())) != static_cast<int64_t>(octets.size()))
    throw Exception(SWriteError);
}

// The base class parses no tokens and yields an empty text; TFormateurXml overrides this with a
// real reader.
void TCustomFormateurTexte::LireJeton(String& texte) { texte.clear(); }

String TCustomFormateurTexte::LireJetonTexte() {
  String texte;
  LireJeton(texte);
  return texte;
}

void TCustomFormateurTexte::EcrireBoolean(bool valeur) { EcrireJeton(valeur ? u"true" : u"false"); }

// The comparison is exact and case-sensitive: "True" or "1" raises an error.
bool TCustomFormateurTexte::LireBoolean() {
  const String jeton = LireJetonTexte();
  if (jeton == u"true") return true;
  if (jeton == u"false") return false;
  throw EConvertError(SPasUneValeurBooleenne, jeton);
}

// The narrower signed types share the 64-bit path: writing widens without loss, and reading parses
// 64 bits and then checks the range of the target type. The unsigned types below do the same
// through UInt64.
void TCustomFormateurTexte::EcrireShortInt(int8_t valeur) { EcrireInt64(valeur); }
int8_t TCustomFormateurTexte::LireShortInt() { return VerifierPlage<int8_t>(LireInt64()); }
void TCustomFormateurTexte::EcrireSmallInt(int16_t valeur) { EcrireInt64(valeur); }
int16_t TCustomFormateurTexte::LireSmallInt() { return VerifierPlage<int16_t>(LireInt64()); }
void TCustomFormateurTexte::EcrireInteger(int32_t valeur) { EcrireInt64(valeur); }
int32_t TCustomFormateurTexte::LireInteger() { return VerifierPlage<int32_t>(LireInt64()); }
void TCustomFormateurTexte::EcrireInt64(int64_t valeur) { EcrireJeton(IntToStr(valeur)); }
int64_t TCustomFormateurTexte::LireInt64() { return TexteEnInt64(LireJetonTexte()); }

void TCustomFormateurTexte::EcrireByte(uint8_t valeur) { EcrireUInt64(valeur); }
uint8_t TCustomFormateurTexte::LireByte() { return VerifierPlageNonSigne<uint8_t>(LireUInt64()); }
void TCustomFormateurTexte::EcrireWord(uint16_t valeur) { EcrireUInt64(valeur); }
uint16_t TCustomFormateurTexte::LireWord() { return VerifierPlageNonSigne<uint16_t>(LireUInt64()); }
void TCustomFormateurTexte::EcrireCardinal(uint32_t valeur) { EcrireUInt64(valeur); }
uint32_t TCustomFormateurTexte::LireCardinal() { return VerifierPlageNonSigne<uint32_t>(LireUInt64()); }
void TCustomFormateurTexte::EcrireUInt64(uint64_t valeur) { EcrireJeton(UIntToStr(valeur)); }
uint64_t TCustomFormateurTexte::LireUInt64() { return TexteEnUInt64(LireJetonTexte()); }

void TCustomFormateurTexte::EcrireSingle(float valeur) { EcrireDouble(static_cast<double>(valeur)); }
float TCustomFormateurTexte::LireSingle() { return static_cast<float>(LireDouble()); }
void TCustomFormateurTexte::EcrireDouble(double valeur) { EcrireJeton(DoubleEnTexte(valeur)); }
double TCustomFormateurTexte::LireDouble() { return TexteEnDouble(LireJetonTexte()); }

void TCustomFormateurTexte::EcrireDateTime(TDateTime valeur) {
  // Values within 1e-12 day of zero, less than a tenth of a microsecond, are written as "0" rather
  // than as a date in 1899; LireDateTime turns that token back into exactly 0.
  if (std::fabs(valeur.Value) <= 1e-12)
    EcrireJeton(u"0");
  else
    EcrireJeton(DateTimeEnIso8601(valeur));
}

TDateTime TCustomFormateurTexte::LireDateTime() {
  const String jeton = LireJetonTexte();
  if (jeton == u"0") return TDateTime(0);
  return Iso8601EnDateTime(jeton);
}

void TCustomFormateurTexte::EcrireChar(char16_t valeur) { EcrireJeton(StringView(&valeur, 1)); }

// One UTF-16 unit is expected, so an empty token or a surrogate pair is refused.
char16_t TCustomFormateurTexte::LireChar() {
  const String jeton = LireJetonTexte();
  if (jeton.size() != 1) throw EConvertError(SNombreCaracteresInattendu, jeton);
  return jeton[0];
}

void TCustomFormateurTexte::EcrireString(StringView valeur) { EcrireJeton(valeur); }
void TCustomFormateurTexte::LireString(String& valeur) { LireJeton(valeur); }

void TCustomFormateurTexte::EcrireGUID(const GUID& valeur) { EcrireJeton(GUIDToString(valeur)); }
void TCustomFormateurTexte::LireGUID(GUID& valeur) { valeur = StringToGUID(LireJetonTexte()); }

void TCustomFormateurTexte::EcrireBytes(std::span<const uint8_t> valeur) {
  EcrireJeton(EncoderBase64(valeur.data(), valeur.size()));
}

void TCustomFormateurTexte::LireBytes(TBytes& valeur) { valeur = DecoderBase64(LireJetonTexte()); }

void TCustomFormateurTexte::EcrireOctets(const void* tampon, int32_t nombre) {
  if (nombre < 0) throw Exception(SWriteError);
  EcrireJeton(EncoderBase64(static_cast<const uint8_t*>(tampon), static_cast<size_t>(nombre)));
}

// The decoded length must equal `nombre` exactly, and this is checked before the copy so that the
// caller's buffer is neither overrun nor partly filled.
void TCustomFormateurTexte::LireOctets(void* tampon, int32_t nombre) {
  TBytes octets = DecoderBase64(LireJetonTexte());
  if (nombre < 0 || octets.size() != static_cast<size_t>(nombre)) throw Exception(SReadError);
  if (!octets.empty()) std::memcpy(tampon, octets.data(), octets.size());
}

// ---------------------------------------------------------------------------
// TFormateurTexte

TFormateurTexte::TFormateurTexte(TEncoding* encodage, TStream* flux, bool possedeFlux, StringView prefixe,
                                 StringView unite)
    : TCustomFormateurTexte(encodage, flux, possedeFlux, prefixe), FUnite(unite) {}

// Empty text is dropped here, before the indentation and line end are added; the base class's own
// test would no longer see it as empty.
void TFormateurTexte::EcrireJeton(StringView texte) {
  if (texte.empty()) return;
  TCustomFormateurTexte::EcrireJeton(FIndentation + String(texte) + u"\r\n");
}

// The name is written at the current depth and the indentation grows afterwards, so that the
// contents stand one unit deeper than their title.
void TFormateurTexte::EcrireDebutStructure(StringView nom) {
  EcrireJeton(nom);
  FIndentation += FUnite;
}

void TFormateurTexte::EcrireFinStructure() {
  // Removes one unit, stopping at zero if there are more ends than beginnings. No closing line is
  // written; the smaller indentation alone marks the end.
  FIndentation.resize(FIndentation.size() >= FUnite.size() ? FIndentation.size() - FUnite.size() : 0);
}

void TFormateurTexte::LireDebutStructure(StringView) { FIndentation += FUnite; }

void TFormateurTexte::LireFinStructure() {
  FIndentation.resize(FIndentation.size() >= FUnite.size() ? FIndentation.size() - FUnite.size() : 0);
}

// ---------------------------------------------------------------------------
// TFormateurXml

TFormateurXml::TFormateurXml(TStream* flux, bool possedeFlux)
    : TCustomFormateurTexte(TEncoding::UTF8(), flux, possedeFlux,
                            u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {}

// Without the separator, 12 followed by 34 would be read as the single text "1234"; here it
// becomes "12<!---->34". The flag is set even for an empty token, so "a", "" and "b" give two
// separators in a row, from which the reader recovers the empty value in the middle.
void TFormateurXml::EcrireJeton(StringView texte) {
  if (FApresJetonEcrit) TCustomFormateurTexte::EcrireJeton(kSeparateurJetons);
  TCustomFormateurTexte::EcrireJeton(texte);
  FApresJetonEcrit = true;
}

void TFormateurXml::EcrireString(StringView valeur) { EcrireJeton(EchapperPourXml(valeur)); }

void TFormateurXml::EcrireChar(char16_t valeur) { EcrireJeton(EchapperPourXml(StringView(&valeur, 1))); }

void TFormateurXml::EcrireDebutStructure(StringView nom) {
  // Calls the base version directly, since a tag already separates texts and needs no comment
  // before it. The name is written unescaped and must therefore be a valid element name.
  TCustomFormateurTexte::EcrireJeton(u"<" + String(nom) + u">");
  FStructures.emplace_back(nom);
  FApresJetonEcrit = false;
}

void TFormateurXml::EcrireFinStructure() {
  // FStructures supplies the closing name, so beginnings and ends must balance; an end without an
  // open structure raises an error.
  if (FStructures.empty()) throw Exception(SBalisesXmlDiscordantes);
  TCustomFormateurTexte::EcrireJeton(u"</" + FStructures.back() + u">");
  FStructures.pop_back();
  FApresJetonEcrit = false;
}

void TFormateurXml::ChargerSiDebut() {
  // The document is loaded once, by the first read, and only from position 0. After writing to the
  // same stream it must be rewound; otherwise the node list stays empty and LireDebutStructure
  // fails.
  if (FDocument || GetFlux()->Position() != 0) return;
  auto document = std::make_unique<TDomDocument>();
  // Every text the writer wrote is a value, blanks included.
  document->SetPreserverEspaces(true);
  if (!document->ChargerFlux(*GetFlux())) throw Exception(SXmlMalForme);
  // The union comes back in document order, which flattens the tree into the order in which the
  // writer produced elements, texts and separators.
  FNoeuds = document->SelectionnerNoeuds(u"//*|//text()|//comment()");
  FCurseur = 0;
  // Stored last, so a document that failed to load is not taken for a loaded one.
  FDocument = std::move(document);
}

void TFormateurXml::LireJeton(String& texte) {
  ChargerSiDebut();
  texte.clear();
  // Skips the one separator that the writer puts between two values. It is expected only after a
  // value, hence the flag; a comment met in any other place stands for an empty value.
  if (FApresJetonLu && FCurseur < FNoeuds.size() && FNoeuds[FCurseur].Type() == ndCommentaire) ++FCurseur;
  FApresJetonLu = true;
  if (FCurseur < FNoeuds.size()) {
    const TypeNoeudDom type = FNoeuds[FCurseur].Type();
    // The cursor moves only past a text. On an element, a second separator or the end of the list,
    // the token is empty and the node is left for the next read.
    if (type == ndTexte || type == ndCData) texte = FNoeuds[FCurseur++].Valeur();
  }
}

void TFormateurXml::LireDebutStructure(StringView nom) {
  ChargerSiDebut();
  FApresJetonLu = false;
  // The next node must be the element of that name. Values left unread in the preceding structure
  // therefore raise an error here, since nothing skips them.
  if (FCurseur >= FNoeuds.size() || FNoeuds[FCurseur].Type() != ndElement || !FNoeuds[FCurseur].NomEst(nom))
    throw Exception(STypeNoeudInattendu);
  ++FCurseur;
}

// End tags have no node in the list, so the cursor stays put; only the flag is reset, as
// EcrireFinStructure does when writing.
void TFormateurXml::LireFinStructure() { FApresJetonLu = false; }

// The count is compared with the nodes not yet read, and the minimum size is ignored. Capping the
// cursor at the list's size keeps the unsigned subtraction from wrapping round.
void TFormateurXml::VerifierElementsALire(int64_t nombre, int64_t) {
  // Values come from the document's nodes, not from the stream's bytes.
  if (nombre < 0 || static_cast<uint64_t>(nombre) > FNoeuds.size() - std::min(FCurseur, FNoeuds.size()))
    throw Exception(SReadError);
}

// ---------------------------------------------------------------------------
// Dumps

namespace {

// Runs `ecrire` on a formatter over a temporary stream and returns the text. If an Exception is
// raised, its message is returned instead and the partial output is dropped. The stream is
// declared outside the inner block because the formatter uses it without owning it and must be
// destroyed first.
template <class F, class Ecrire>
String Rendre(F creer, Ecrire ecrire) {
  TFluxMemoireTexte flux;
  {
    auto formateur = creer(&flux);
    try {
      ecrire(*formateur);
    } catch (const Exception& e) {
      return e.Message();
    }
  }
  String texte;
  flux.LireContenu(texte, TEncoding::UTF8());
  return texte;
}

// No prefix and two spaces per level; `false` leaves the stream to Rendre.
std::unique_ptr<TFormateurTexte> NouveauTexte(TStream* flux) {
  return std::make_unique<TFormateurTexte>(TEncoding::UTF8(), flux, false, u"", u"  ");
}

std::unique_ptr<TFormateurXml> NouveauXml(TStream* flux) { return std::make_unique<TFormateurXml>(flux, false); }

}  // namespace

// The TFSPourTrace format class chooses what the object writes, here and in the three functions
// below, which differ in the kind of object pointer and the formatter used.
String InterfaceEnTexte(IInterface* AObjet) {
  return Rendre(NouveauTexte, [&](TFormateurTexte& f) { f.EcrireObjetInterface(AObjet, ClasseFormat<TFSPourTrace>()); });
}

String ObjetEnTexte(TObjetInterfacable* AObjet) {
  return Rendre(NouveauTexte, [&](TFormateurTexte& f) { f.EcrireObjet(AObjet, ClasseFormat<TFSPourTrace>()); });
}

String InterfaceEnXml(IInterface* AObjet) {
  return Rendre(NouveauXml, [&](TFormateurXml& f) { f.EcrireObjetInterface(AObjet, ClasseFormat<TFSPourTrace>()); });
}

String ObjetEnXml(TObjetInterfacable* AObjet) {
  return Rendre(NouveauXml, [&](TFormateurXml& f) { f.EcrireObjet(AObjet, ClasseFormat<TFSPourTrace>()); });
}
