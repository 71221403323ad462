/*
 * Keeps a typed number, hour count or time of day in a text field, with FValue as its number and
 * NaN as no value. Hours and minutes share one double, the minutes as hundredths: 7.30 is half
 * past seven. Typing passes through KeyPress, then Change and Normaliser, which repairs the text,
 * reports errors and stores what it reads, even out of bounds; SetValueInterne applies the bounds,
 * on exit and for values set by code. Ecrire writes text without setting off Normaliser again. The
 * spin edit at the end wraps such a field with two buttons and relays its events.
 */
#include "controls/edits/NVNumericEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "foundation/texts/DateFormat.h"
#include "platform/core/Format.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

namespace {

constexpr double kBorneAbsolue = 999999999.0;
// NaN compares unequal even to itself, so it must be tested with std::isnan before any comparison
// or clamp.
const double kAucuneValeur = std::numeric_limits<double>::quiet_NaN();

char16_t SeparateurDecimalLocal() { return FormatSettings().DecimalSeparator; }
char16_t SeparateurHeureLocal() { return ParametresDate().TimeSeparator; }

double PartieEntiere(double v) { return std::trunc(v); }
double PartieFractionnaire(double v) { return v - std::trunc(v); }

bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t MinusculeAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The number of digits of the integer part of |v|.
int ChiffresPartieEntiere(double v) {
  // The sign and the fraction do not count: -123.45 gives 3, and 0.5 gives 1 for its lone zero.
  const double e = std::fabs(PartieEntiere(v));
  return static_cast<int>(std::to_string(static_cast<long long>(e)).size());
}

String EntierEnTexteNum(double v) {
  const std::string s = std::to_string(static_cast<long long>(PartieEntiere(v)));
  return String(s.begin(), s.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// TNVNumericEdit

TNVNumericEdit::TNVNumericEdit(TComponent* AOwner) : TNVCustomEdit(AOwner) {
  FValue = 0;
  SetInfoPicture(std::make_unique<TBitmap>());
}

TNVNumericEdit::~TNVNumericEdit() = default;

// A custom separator wins over the type's own; 0 means there is none, which callers must test
// before searching the text.
char16_t TNVNumericEdit::Separator() const {
  if (FCustomSeparator) return FCustomSeparator;
  switch (FValueType) {
    case vtFloat: return SeparateurDecimalLocal();
    case vtHours:
    case vtTime: return SeparateurHeureLocal();
    default: return 0;
  }
}

// Accepts more than the separator in use, so that a comma, point or semicolon can be turned into
// it. Letters match in either case: with "h" as separator, "H" counts.
bool TNVNumericEdit::EstSeparateur(char16_t AChar) const {
  const char16_t c = MinusculeAscii(AChar);
  auto egal = [&](char16_t s) { return s != 0 && MinusculeAscii(s) == c; };
  if (egal(u',') || egal(u'.') || egal(u';') || egal(Separator()) || egal(SeparateurDecimalLocal())) return true;
  return (FValueType == vtHours || FValueType == vtTime) && egal(SeparateurHeureLocal());
}

String TNVNumericEdit::MotifVide() const {
  const String sep(1, Separator());
  switch (FValueType) {
    case vtTime: return u"00" + sep + u"00";
    case vtHours: return FShowDigits ? u"0" + sep + u"00" : u"0" + sep + u"0";
    default: return String();
  }
}

bool TNVNumericEdit::LireNombre(StringView ATexte, double& AValeur) const {
  // The separator in use stands for the decimal point; anything else than
  // digits and a leading minus makes the text unreadable.
  std::string ascii;
  bool separateurVu = false;
  const char16_t sep = Separator();
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (EstChiffre(c)) {
      ascii.push_back(static_cast<char>(c));
    } else if (c == u'-' && i == 0) {
      ascii.push_back('-');
    } else if (!separateurVu && ((sep && c == sep) || (!sep && c == SeparateurDecimalLocal()))) {
      // A second separator fails the test above and is refused: "1:30" reads as 1.30, "1:30:00"
      // does not read.
      separateurVu = true;
      ascii.push_back('.');
    } else {
      return false;
    }
  }
  if (ascii.empty() || ascii == "-" || ascii == "." || ascii == "-.") return false;
  char* fin = nullptr;
  const double v = std::strtod(ascii.c_str(), &fin);
  if (fin != ascii.c_str() + ascii.size()) return false;
  AValeur = v;
  return true;
}

String TNVNumericEdit::FormatValue(double AValue) const {
  if (std::isnan(AValue)) return MotifVide();
  if (FValueType == vtInteger) return EntierEnTexteNum(AValue);
  String texte;
  if (FShowDigits || PartieFractionnaire(AValue) != 0) {
    texte = Format(Format(u"%%.%df", {FDecimal}), {AValue});
    const char16_t sep = Separator();
    if (sep)
      for (char16_t& c : texte)
        if (c == SeparateurDecimalLocal()) c = sep;
    // Trailing zeros go only when a separator is present, or 100 would shrink to 1; with two
    // decimals 12.50 becomes 12.5.
    if (!FShowDigits && texte.find(sep ? sep : SeparateurDecimalLocal()) != String::npos) {
      while (!texte.empty() && texte.back() == u'0') texte.pop_back();
      if (!texte.empty() && texte.back() == (sep ? sep : SeparateurDecimalLocal())) texte.pop_back();
    }
  } else {
    texte = EntierEnTexteNum(AValue);
  }
  if (FValueType == vtTime) {
    const int h = static_cast<int>(PartieEntiere(AValue));
    // A stored 8.29 can leave a fraction just under 0.29, which truncation instead of rounding
    // would show as 28 minutes.
    const int m = static_cast<int>(std::lround(PartieFractionnaire(AValue) * 100));
    texte = Format(u"%.2d%s%.2d", {h, String(1, Separator()), m});
  }
  return texte;
}

void TNVNumericEdit::Ecrire(StringView ATexte) {
  // The former state comes back, not plain false, so a nested write leaves the outer one guarded.
  const bool avant = FUpdating;
  FUpdating = true;
  struct Fin {
    bool& f;
    bool v;
    ~Fin() { f = v; }
  } fin{FUpdating, avant};
  SetText(ATexte);
}

// Fits a value to the type and the bounds. With AAfficher true the result is stored and shown;
// with false nothing is kept and the call only reports that the value would have been changed.
void TNVNumericEdit::SetValueInterne(double AValue, bool AAfficher) {
  if (std::isnan(AValue)) {
    FValue = kAucuneValeur;
    Ecrire(MotifVide());
    ShowInfoTip(u"");
    return;
  }
  double v = AValue;
  TInputErrors erreurs;
  if (FValueType == vtHours || FValueType == vtTime) {
    const double puissance = std::pow(10.0, std::min(FDecimal, 2));
    // Minutes stop at 59: with two decimals 7.75 scales to 75, becomes 7.59 and is reported as out
    // of range.
    if (std::lround(PartieFractionnaire(v) * puissance) > 59) {
      v = PartieEntiere(v) + (v < 0 ? -0.59 : 0.59);
      erreurs.Include(ieBadRange);
    }
    // Too many hours lose only their whole part: 25.10 against a maximum of 23.59 becomes 23.10. A
    // maximum of 0 means none.
    if (FMaxValue != 0 && PartieEntiere(v) >= FMaxValue)
      v = PartieEntiere(FMaxValue) + PartieFractionnaire(v);
  } else if (!AvecBornes()) {
    v = std::clamp(v, -kBorneAbsolue, kBorneAbsolue);
  } else {
    // A bound of 0 counts as unset here, so the lower limit of a 0 to 50 range needs the separate
    // test for negatives below.
    if (FMinValue != 0 && v < FMinValue) v = FMinValue;
    if (FMaxValue != 0) {
      if (v < 0 && FMinValue == 0) v = 0;
      if (v > FMaxValue) v = FMaxValue;
    }
  }
  if (AAfficher) {
    FValue = v;
    Ecrire(FormatValue(v));
    if (!erreurs.Empty()) SignalerErreurs(erreurs);
  } else if (v != AValue && (FValueType != vtTime || v > 24)) {
    erreurs.Include(ieBadRange);
    SignalerErreurs(erreurs);
  }
}

double TNVNumericEdit::Value() const {
  if (std::isnan(FValue)) return (FValueType == vtHours || FValueType == vtTime) ? 0 : FMinValue;
  if (!AvecBornes()) return FValue;
  // Typing may leave FValue outside the bounds, so the caller gets the nearest allowed value: with
  // 10 to 50 and 5 typed, 10. The bounds are put in order first because std::clamp requires the
  // low one not to exceed the high one.
  return std::clamp(FValue, std::min(FMinValue, FMaxValue), FMaxValue < FMinValue ? FMinValue : FMaxValue);
}

void TNVNumericEdit::SetValue(double AValue) { SetValueInterne(AValue, true); }

void TNVNumericEdit::SetValueSansEvenement(double AValue) {
  TNotifyEvent evenement = OnChange;
  OnChange = nullptr;
  // The destructor puts the handler back even if SetValue throws. OnInputErrors is not held back
  // and can still fire.
  struct Remise {
    TNVNumericEdit* e;
    TNotifyEvent ev;
    ~Remise() { e->OnChange = ev; }
  } remise{this, evenement};
  SetValue(AValue);
}

int TNVNumericEdit::Hours() const {
  if (FValueType != vtHours && FValueType != vtTime) return 0;
  return static_cast<int>(PartieEntiere(Value()));
}

TNVNumericEdit::TMinute TNVNumericEdit::Minutes() const {
  if (FValueType != vtHours && FValueType != vtTime) return 0;
  return static_cast<int>(std::lround(PartieFractionnaire(Value()) * 100));
}

void TNVNumericEdit::SetHours(int AHours) {
  if (FValueType != vtHours && FValueType != vtTime) return;
  SetValue(AHours + PartieFractionnaire(Value()));
}

void TNVNumericEdit::SetMinutes(TMinute AMinutes) {
  if (FValueType != vtHours && FValueType != vtTime) return;
  FDecimal = 2;
  SetValue(PartieEntiere(Value()) + std::clamp(AMinutes, 0, 59) / 100.0);
}

// Fits the value to changed rules, then works out the digit count, which the automatic width needs
// and so comes last.
void TNVNumericEdit::TroisEtapes() {
  SetValueInterne(std::isnan(FValue) ? kAucuneValeur : FValue, true);
  RecalculerLargeur();
  AppliquerTailleAuto();
}

void TNVNumericEdit::SetValueType(TypeValueType AType) {
  FValueType = AType;
  if (AType == vtFloat) FCustomSeparator = 0;
  if (AType == vtHours || AType == vtTime) {
    FCustomSeparator = SeparateurHeureLocal();
    FShowDigits = true;
    FDecimal = 2;
    // Overwrites the maximum, so an owner's own limit must be set after the type. 0 leaves hours
    // without a maximum.
    FMaxValue = AType == vtTime ? 23.59 : 0;
  }
  TroisEtapes();
}

void TNVNumericEdit::SetDecimal(TypePrecision AValue) {
  FDecimal = std::clamp(AValue, 0, 15);
  TroisEtapes();
}

void TNVNumericEdit::SetMinValue(double AValue) {
  FMinValue = std::max(AValue, -kBorneAbsolue);
  TroisEtapes();
}

void TNVNumericEdit::SetMaxValue(double AValue) {
  FMaxValue = std::min(AValue, kBorneAbsolue);
  TroisEtapes();
}

void TNVNumericEdit::SetShowDigits(bool AValue) {
  if (AValue == FShowDigits) return;
  FShowDigits = AValue;
  Ecrire(FormatValue(FValue));
}

void TNVNumericEdit::SetCustomSeparator(char16_t AChar) {
  // These characters already stand for a separator or a digit in typed text, so the call is
  // ignored and the old separator stays. 0 is accepted and gives the type's own back.
  if (AChar == u',' || AChar == u'.' || AChar == u';' || EstChiffre(AChar) || AChar == SeparateurDecimalLocal()) return;
  FCustomSeparator = AChar;
  Ecrire(FormatValue(FValue));
}

void TNVNumericEdit::RecalculerLargeur() {
  if (!AvecBornes()) {
    FWidthDigits = 9;
    return;
  }
  if (FValueType == vtTime) {
    FWidthDigits = 2;
    return;
  }
  int w = 0;
  // The wider bound decides and a bound of 0 is left out: -5 to 1000 gives 4. A result of 0
  // switches off the width rule in Normaliser.
  if (FMinValue != 0) w = std::max(w, ChiffresPartieEntiere(FMinValue));
  if (FMaxValue != 0) w = std::max(w, ChiffresPartieEntiere(FMaxValue));
  FWidthDigits = w;
}

// The width comes from a sample text, not from the current one: three digits and two decimals
// measure "999,99" where the comma is in use, plus the unit and spaces.
void TNVNumericEdit::AppliquerTailleAuto() {
  if (!FAutosize) return;
  const String neufs(static_cast<size_t>(std::max(FWidthDigits, 0)), u'9');
  const String sep(Separator() ? 1 : 0, Separator());
  String modele;
  switch (FValueType) {
    case vtInteger: modele = neufs; break;
    case vtFloat: modele = neufs + sep + String(static_cast<size_t>(FDecimal), u'9'); break;
    case vtHours: modele = neufs + sep + u"59"; break;
    case vtTime: modele = u"23" + sep + u"59"; break;
  }
  if (modele.empty()) modele = u"999";
  modele = FUnitText.empty() ? Format(u" %s ", {modele}) : Format(u" %s  %s ", {modele, FUnitText});
  const int largeur = TextExtentAtPPI(&Font(), modele, CurrentPPI()).cx + (BorderStyle() == bsSingle ? 4 : 0);
  SetBounds(Left(), Top(), largeur, Height());
}

void TNVNumericEdit::SetAutosize(bool AValue) {
  FAutosize = AValue;
  AppliquerTailleAuto();
}

// The unit is shown as the picture of the inherited info button. An empty unit still installs a
// bitmap, without a size, so the former unit disappears.
void TNVNumericEdit::DessinerUnite() {
  auto image = std::make_unique<TBitmap>();
  if (!FUnitText.empty()) {
    TFont police;
    InitFont(&police, TFontStyles{fsBold, fsItalic}, Font().Size(), CouleurTexteSecondaire());
    // The field's own height, which the density scaled.
    police.SetHeight(Font().Height());
    // The new bitmap has no size yet, so the text is measured on a scratch canvas with the same
    // font.
    TCanvas& mesure = ScreenScratchBitmap().Canvas();
    mesure.Font() = police;
    const TSize taille = mesure.TextExtent(FUnitText);
    image->SetSize(taille.cx, taille.cy);
    TCanvas& c = image->Canvas();
    c.Brush().Color = CouleurFondSaisie(false);
    c.FillRect(TRect{0, 0, taille.cx, taille.cy});
    c.Font() = police;
    c.Brush().Style = bsClear;
    c.TextOut(0, 0, FUnitText);
  }
  SetInfoPicture(std::move(image));
}

void TNVNumericEdit::SetUnitText(StringView AText) {
  FUnitText = String(AText);
  DessinerUnite();
  SetAlignment(taRightJustify);
  AppliquerTailleAuto();
}

void TNVNumericEdit::FontChanged() {
  TNVCustomEdit::FontChanged();
  // The unit follows the field's font (a change of density among others).
  if (!FUnitText.empty()) DessinerUnite();
  RecalculerLargeur();
  AppliquerTailleAuto();
}

void TNVNumericEdit::CreateWnd() {
  TNVCustomEdit::CreateWnd();
  RecalculerLargeur();
  AppliquerTailleAuto();
}

// Builds one line per kind of error, tells OnInputErrors, then shows the tip. An empty set skips
// the event but still passes an empty text to the tip. A range error without bounds adds no line,
// except for a time of day.
void TNVNumericEdit::SignalerErreurs(TInputErrors AErrors) {
  String texte;
  const String sep(Separator() ? 1 : 0, Separator());
  if (AErrors.Contains(ieBadChar)) {
    if (FValueType == vtInteger) {
      texte += LoadResString(NegatifsAutorises() ? SNumSeulsChiffresEtSigne : SNumSeulsChiffres);
    } else {
      String liste = NegatifsAutorises() ? u", ; . -" : u", ; . ";
      if (FValueType == vtHours || FValueType == vtTime) {
        for (char16_t c : {Separator(), SeparateurHeureLocal(), u':'})
          if (c && liste.find(c) == String::npos) liste += String(u" ") + c;
      }
      texte += Format(LoadResString(SNumSeulsCaracteres), {liste});
    }
    texte += u"\r\n";
  }
  if (AErrors.Contains(ieBadRange)) {
    if (FValueType == vtTime) {
      texte += Format(LoadResString(SNumHeureMaximale), {23, sep, 59}) + u"\r\n";
    } else if (AvecBornes()) {
      texte += Format(LoadResString(SNumEntreBornes), {FormatValue(FMinValue), FormatValue(FMaxValue)}) + u"\r\n";
    }
  }
  if (AErrors.Contains(ieDoublePrecision)) {
    texte += (FValueType == vtHours || FValueType == vtTime) ? LoadResString(SNumMinutesLimitees)
                                                            : Format(LoadResString(SNumFractionLimitee), {FDecimal});
    texte += u"\r\n";
  }
  if (!AErrors.Empty() && OnInputErrors) OnInputErrors(this, AErrors, texte);
  ShowInfoTip(texte);
}

// Filters single keys; setting AKey to 0 drops the key. Digits pass untouched, since Normaliser
// judges the whole text once they are in.
void TNVNumericEdit::KeyPress(char16_t& AKey) {
  TNVCustomEdit::KeyPress(AKey);
  const char16_t k = AKey;
  if (k == 0 || EstChiffre(k) || k == VK_ESCAPE || k == VK_RETURN || k == VK_TAB) return;
  // The clipboard's and the selection's control keys stay the edit's: what
  // they bring in goes through the normalisation of the text.
  if (k == 1 || k == 3 || k == 22 || k == 24 || k == 26) return;
  const String t = Text();
  const char16_t sep = Separator();
  const size_t posSep = sep ? t.find(sep) : String::npos;
  const bool avecMoins = t.find(u'-') != String::npos;
  const int caret = SelStart();
  TInputErrors erreurs;
  if (k == 8) {
    String copie = t;
    const size_t i = caret > 0 ? static_cast<size_t>(caret - 1) : 0;
    if (i < copie.size()) copie.erase(i, 1);
    // A separator left last goes with its digit: backspace after "12:5" gives "12". Otherwise
    // Normaliser would see "12:" and add a zero again.
    if (!copie.empty() && EstSeparateur(copie.back())) {
      copie.pop_back();
      // Not Ecrire: Change must run so that the value follows and the owner is told.
      SetText(copie);
      SetSelStart(static_cast<int>(Text().size()));
      AKey = 0;
    }
    return;
  }
  // The minus is a sign switch wherever the caret stands: "5" becomes "-5" and a second press
  // gives "5" again.
  if (k == u'-') {
    AKey = 0;
    if (NegatifsAutorises()) {
      if (!avecMoins) SetText(u"-" + t);
      else if (!t.empty() && t[0] == u'-') SetText(t.substr(1));
      SetSelStart(std::min(caret + 1, static_cast<int>(Text().size())));
    } else {
      erreurs.Include(ieBadRange);
      SignalerErreurs(erreurs);
    }
    return;
  }
  if (EstSeparateur(k)) {
    if (FValueType == vtInteger) {
      erreurs.Include(ieBadChar);
      SignalerErreurs(erreurs);
      AKey = 0;
      return;
    }
    // A second separator is not inserted; the caret jumps past the one there, in "12:30" to just
    // before the 3.
    if (posSep != String::npos) {
      SetSelStart(static_cast<int>(t.rfind(sep)) + 1);
      AKey = 0;
      return;
    }
    // Whatever separator key was pressed, the one in use enters the text: a point becomes a comma
    // where the comma is in use.
    AKey = sep;
    (void)posSep;
    return;
  }
  erreurs.Include(ieBadChar);
  SignalerErreurs(erreurs);
  AKey = 0;
}

void TNVNumericEdit::Change() {
  // For typed text Normaliser calls the inherited Change itself, once text and value are final.
  if (FUpdating) return;
  Normaliser();
}

// Works on a copy of the text and shifts the wanted caret c as characters go; l is the length to
// select afterwards and e gathers the errors. The order counts: characters are filtered before the
// separator is placed, and the width is judged once a single separator is left.
void TNVNumericEdit::Normaliser() {
  String t = Text();
  int c = SelStart();
  int l = 0;
  TInputErrors e;
  const bool heures = FValueType == vtHours || FValueType == vtTime;
  if (t.empty()) {
    // The field stays empty: no value for numbers, 0 for hours and times.
    FValue = heures ? 0 : kAucuneValeur;
    ShowInfoTip(u"");
    TNVCustomEdit::Change();
    return;
  }
  // 2. Leading zeros.
  if (FValueType != vtTime) {
    // "007" becomes "7" with the caret two places back, and zeros alone become one "0". "0,5"
    // loses its zero here and gets it back below, when the separator is found in front.
    size_t n = 0;
    while (n < t.size() && t[n] == u'0') ++n;
    if (n > 0) {
      t.erase(0, n);
      if (t.empty()) {
        t = u"0";
        c = 1;
      } else {
        c = std::max(0, c - static_cast<int>(n));
      }
    }
  }
  // 3. Minus signs out of place.
  for (size_t i = t.size(); i-- > 0;) {
    if (t[i] != u'-') continue;
    // A minus stays only at the front, where negatives are allowed and something follows it.
    // Walking from the end keeps the indexes still to visit valid after an erase.
    if (i != 0 || !NegatifsAutorises() || t.size() == 1) {
      t.erase(i, 1);
      if (static_cast<int>(i) < c) --c;
      e.Include(ieBadRange);
    }
  }
  const int w = FWidthDigits;
  const char16_t sep = Separator();
  if (FValueType == vtInteger) {
    // 4.
    for (size_t i = t.size(); i-- > 0;)
      if (!EstChiffre(t[i]) && t[i] != u'-') {
        t.erase(i, 1);
        if (static_cast<int>(i) < c) --c;
        e.Include(ieBadChar);
      }
    if (w > 0) {
      // The sign does not use up a digit: for a width of 3, "1234" is cut to "123" and "-1234" to
      // "-123".
      const bool signe = !t.empty() && t[0] == u'-';
      const size_t max = static_cast<size_t>(signe ? w + 1 : w);
      if (t.size() > max) {
        t.resize(max);
        e.Include(ieBadRange);
      }
    }
  } else {
    // 5. Characters, then the one separator kept (the last), in use.
    bool dernierVu = false;
    // Seen from the end, the first separator met is the last in the text and wins: "1.234,5"
    // becomes "1234,5" where the comma is in use. Surplus separators go without an error.
    for (size_t i = t.size(); i-- > 0;) {
      const char16_t ch = t[i];
      if (EstChiffre(ch) || ch == u'-') continue;
      if (EstSeparateur(ch) && !dernierVu) {
        dernierVu = true;
        t[i] = sep;
        continue;
      }
      if (!EstSeparateur(ch)) e.Include(ieBadChar);
      t.erase(i, 1);
      if (static_cast<int>(i) < c) --c;
    }
    size_t s = t.find(sep);
    if (s != String::npos) {
      int S = static_cast<int>(s) + 1;  // 1-based
      if (S == 1) {
        t.insert(0, u"0");
        S = 2;
        c = 2;
      }
      // Nothing follows the separator yet: "12," becomes "12,0" with the zero selected, so the
      // next digit replaces it.
      if (S == static_cast<int>(t.size())) {
        t += u"0";
        c = S;
        l = 1;
      }
      const int apres = static_cast<int>(t.size()) - S;
      if (heures && apres >= 2) {
        if (apres > 2) t.resize(static_cast<size_t>(S + 2));
        const String minutes = t.substr(static_cast<size_t>(S), 2);
        // Minutes above 59 are reported but left in the text; on exit 12:75 is brought to 12:59.
        // The digit tests come first because std::stoi throws when it finds no number.
        if (!EstChiffre(minutes[0]) || !EstChiffre(minutes[1]) || std::stoi(std::string(minutes.begin(), minutes.end())) > 59)
          e.Include(ieDoublePrecision);
      } else if (apres > FDecimal) {
        t.resize(static_cast<size_t>(S + FDecimal));
        c = static_cast<int>(t.size());
        e.Include(ieDoublePrecision);
      }
    }
    // 6. The width rule.
    if (w > 0) {
      const bool signe = !t.empty() && t[0] == u'-';
      s = t.find(sep);
      if (s == String::npos) {
        if (signe && static_cast<int>(t.size()) > w + 1) {
          t.resize(static_cast<size_t>(w + 1));
          e.Include(ieBadRange);
        } else if (!signe && static_cast<int>(t.size()) > w) {
          // The digit too many opens the fraction: for a width of 3, "1234" becomes "123,4". Only
          // one digit is carried over; further ones are dropped.
          t = t.substr(0, static_cast<size_t>(w)) + String(1, sep) + t.substr(static_cast<size_t>(w), 1);
          c = static_cast<int>(t.size());
        }
      } else if (signe) {
        if (static_cast<int>(s) > w + 1) {
          t.erase(static_cast<size_t>(w + 1), s - static_cast<size_t>(w + 1));
          c = std::min(c, w + 1);
          e.Include(ieBadRange);
        }
      } else if (static_cast<int>(s) > w) {
        // The caret just past the surplus digit means it was typed there. For a width of 3, a 9
        // typed after "123" in "123,40" gives "1239,40", which becomes "123,90" with the caret
        // after the 9.
        if (c == w + 1) {
          // A digit typed beyond the width flows after the separator.
          const char16_t chiffre = t[static_cast<size_t>(w)];
          t.erase(static_cast<size_t>(w), 1);
          s = t.find(sep);
          if (s + 1 < t.size()) t[s + 1] = chiffre;
          else t += chiffre;
          c = w + 2;
          l = 0;
        } else {
          t.erase(static_cast<size_t>(w), s - static_cast<size_t>(w));
          if (FValueType == vtFloat) {
            e.Include(ieBadRange);
            c = std::min(c, w);
          }
        }
      }
    }
  }
  // 7.
  double v = 0;
  const bool lisible = LireNombre(t, v);
  // Out of bounds is only reported here: with a minimum of 10, a 5 may be the start of 50. DoExit
  // applies the bounds.
  if (!e.Contains(ieBadRange) && AvecBornes() && lisible && (v < FMinValue || v > FMaxValue)) e.Include(ieBadRange);
  // 8.
  SignalerErreurs(e);
  // Stored before the inherited Change, so an OnChange handler reads the new value.
  FValue = lisible ? v : kAucuneValeur;
  // 9.
  if (t != Text()) {
    // Setting the text of a Windows edit sends its caret to the start, so it is placed again,
    // clamped in case the cuts above left c too far.
    Ecrire(t);
    if (HandleAllocated()) {
      SetSelStart(std::clamp(c, 0, static_cast<int>(t.size())));
      SetSelLength(l);
    }
  } else if (l > 0 && HandleAllocated()) {
    SetSelStart(c);
    SetSelLength(l);
  }
  TNVCustomEdit::Change();
}

// The caret picks what is stepped: after the separator one unit of the last decimal times
// FIncrement, otherwise FIncrement. With two decimals and an increment of 1, 12:30 moves by a
// minute or an hour.
double TNVNumericEdit::PasCourant() const {
  const String t = Text();
  const char16_t sep = Separator();
  const size_t s = sep ? t.find(sep) : String::npos;
  if (s != String::npos && SelStart() > static_cast<int>(s)) {
    const double p = std::pow(10.0, -FDecimal);
    const double arrondi = std::round(p * std::pow(10.0, FDecimal)) / std::pow(10.0, FDecimal);
    return arrondi * FIncrement;
  }
  return FIncrement;
}

void TNVNumericEdit::AppliquerCible(double ACible) {
  double cible = ACible;
  if (AvecBornes())
    cible = std::clamp(cible, FMinValue, std::max(FMinValue, FMaxValue));
  else
    cible = std::clamp(cible, -kBorneAbsolue, kBorneAbsolue);
  // Compared with the bounded value, so a step against a limit raises no event. The handlers run
  // before the new value is stored and still read the old one.
  const double courante = Value();
  if (cible > courante && OnValueUp) OnValueUp(this);
  if (cible < courante && OnValueDown) OnValueDown(this);
  // The caret is kept because PasCourant reads it: without this a repeated key would switch from
  // minutes to hours.
  const int caret = SelStart();
  SetValueInterne(cible, true);
  if (HandleAllocated()) SetSelStart(std::min(caret, static_cast<int>(Text().size())));
}

void TNVNumericEdit::Monter(double AD) {
  double v = 0;
  if (!LireNombre(Text(), v)) return;
  double cible = v + AD;
  // A step under 1 that overflows the fraction stops at the next whole number: 7:59 plus one
  // minute is 8:00, and 7:55 plus ten minutes is also 8:00.
  if (AD < 1) {
    const double frac = PartieFractionnaire(Value());
    // Rounded to the hundredth: 0.95 + 0.1 must pass 0.99.
    const double somme = std::round((frac + AD) * 1e6) / 1e6;
    if ((FValueType == vtHours || FValueType == vtTime) && somme > 0.59) cible = PartieEntiere(v) + 1;
    else if (FValueType == vtFloat && somme > 0.99) cible = PartieEntiere(v) + 1;
  }
  AppliquerCible(cible);
}

void TNVNumericEdit::Descendre(double AD) {
  double v = 0;
  if (!LireNombre(Text(), v)) return;
  double cible = v - AD;
  if (FValueType == vtHours || FValueType == vtTime) {
    // Below the hour the subtraction gives hundredths, not minutes: 8.00 less 0.01 is 7.99, which
    // becomes 7.59. Rounding first removes binary noise.
    cible = std::round(cible * 100) / 100;
    if (std::lround(PartieFractionnaire(cible) * 100) > 59) cible = PartieEntiere(cible) + 0.59;
  }
  AppliquerCible(cible);
}

// Leaving the field applies the rules that typing only reported, by reading the text again. An
// emptied hour field holds 0 rather than no value, so its unreadable text is replaced by the
// minimum; an emptied number field stays empty.
void TNVNumericEdit::DoExit() {
  if (std::isnan(FValue)) {
    if (FValueType == vtHours || FValueType == vtTime) SetValueInterne(kAucuneValeur, true);
  } else {
    double v = 0;
    if (LireNombre(Text(), v))
      SetValueInterne(v, true);
    else
      SetValueInterne(FMinValue, true);
  }
  // Comes after the value is set, since a correction there can bring up a tip of its own.
  ShowInfoTip(u"");
  Mecanique().CloseInfoTip();
  TNVCustomEdit::DoExit();
}

void TNVNumericEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN: {
      const uint16_t touche = static_cast<uint16_t>(m.WParam);
      const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
                 alt = GetKeyState(VK_MENU) < 0;
      const bool pasHautBas = touche == VK_PRIOR || touche == VK_NEXT || touche == VK_UP || touche == VK_DOWN;
      if (FSupportUpDownKeys && pasHautBas) {
        TNVCustomEdit::Dispatch(m);  // KeyDown and OnKeyDown
        m.Result = 1;
        // A read-only field still swallows these keys but does not step.
        if (ReadOnly()) return;
        const double d = PasCourant();
        double v = 0;
        if (!LireNombre(Text(), v)) return;
        if (touche == VK_UP) Monter(d);
        else if (touche == VK_DOWN) Descendre(d);
        else if (touche == VK_PRIOR) Monter(10 * d);
        else Descendre(10 * d);
        return;
      }
      if (!ReadOnly() && !shift && (touche == VK_LEFT || touche == VK_RIGHT)) {
        TNVCustomEdit::Dispatch(m);
        if (m.Result != 0) return;
        int caret = SelLength() == 1 ? SelStart() : SelStart() + SelLength();
        if (SelLength() == 1 && touche == VK_RIGHT) caret = SelStart();
        const int longueur = static_cast<int>(Text().size());
        caret = touche == VK_LEFT ? std::max(0, caret - 1) : std::min(longueur, caret + 1);
        SetSelStart(caret);
        // The character after the caret is selected so that the next digit replaces it; at the end
        // of the text there is none.
        if (caret < longueur) SetSelLength(1);
        m.Result = 1;
        return;
      }
      if ((FValueType == vtHours || FValueType == vtTime) && !shift && !ctrl && !alt &&
          (touche == VK_HOME || touche == VK_END)) {
        TNVCustomEdit::Dispatch(m);
        const int longueur = static_cast<int>(Text().size());
        if (longueur > 0) {
          SetSelStart(touche == VK_HOME ? 0 : longueur - 1);
          SetSelLength(1);
        }
        m.Result = 1;
        return;
      }
      break;
    }
    case WM_MOUSEWHEEL: {
      double v = 0;
      if (Enabled() && FSupportUpDownWheel && LireNombre(Text(), v)) {
        for (TWinControl* p = Parent(); p; p = p->Parent())
          if (dynamic_cast<TCustomForm*>(p)) p->Perform(CM_CANCELMODE, 0, 0);
        // The high word is signed: without the cast to int16_t a downward turn would read as a
        // large positive amount. One message makes one step, whatever its amount.
        const int delta = static_cast<int16_t>(static_cast<uint16_t>(m.WParam >> 16));
        const double d = PasCourant();
        if (delta > 0) Monter(d);
        else Descendre(d);
        m.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TNVCustomEdit::Dispatch(m);
}

// ---------------------------------------------------------------------------
// TNVSpinNumericEdit

void TNVSpinNumericEdit::Dispatch(TMessage& m) {
  // The enclosing spin edit hears of these keys before the field handles them; under another
  // parent the cast gives null and nothing is sent.
  if (m.Msg == CN_KEYDOWN && (m.WParam == VK_ESCAPE || m.WParam == VK_RETURN || m.WParam == VK_TAB))
    if (auto* spin = dynamic_cast<TNVSpinEdit*>(Parent())) spin->EditKeyDown(static_cast<uint16_t>(m.WParam));
  TNVNumericEdit::Dispatch(m);
}

// ---------------------------------------------------------------------------
// TNVSpinEdit

TNVSpinEdit::TNVSpinEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  PrepareStyledControlDefaultSize(this, kClientEtBordure);
  FEdit = new TNVSpinNumericEdit(this);
  FEdit->SetParent(this);
  FEdit->SetTabStop(true);
  FEdit->SetTabOrder(0);
  FEdit->OnChange = TNotifyEvent(this, &TNVSpinEdit::RelaisChange);
  FEdit->OnKeyDown = TKeyEvent(this, &TNVSpinEdit::RelaisKeyDown);
  FEdit->OnKeyPress = TKeyPressEvent(this, &TNVSpinEdit::RelaisKeyPress);
  FEdit->OnKeyUp = TKeyEvent(this, &TNVSpinEdit::RelaisKeyUp);
  FEdit->OnEnter = TNotifyEvent(this, &TNVSpinEdit::RelaisEnter);
  FEdit->OnExit = TNotifyEvent(this, &TNVSpinEdit::RelaisExit);
  FEdit->OnValueUp = TNotifyEvent(this, &TNVSpinEdit::RelaisValueUp);
  FEdit->OnValueDown = TNotifyEvent(this, &TNVSpinEdit::RelaisValueDown);
  auto bouton = [this](TypeCodeChar ACode) {
    auto* b = new TFlatHelper(this);
    b->SetParent(this);
    b->SetAutosize(false);
    b->SetArdelFontCode(ACode, static_cast<TColor>(0x1FFFFFFF));
    b->SetArdelFontRatio(rGrand);
    b->SetAutoRepeat(true);
    b->SetTabStop(false);
    return b;
  };
  FUp = bouton(0xF077);
  FDown = bouton(0xF078);
  FUp->OnClick = TNotifyEvent(this, &TNVSpinEdit::ClicBouton);
  // The second press of a quick pair can arrive as a double click; the same handler makes it count
  // as a step.
  FUp->OnDblClick = TNotifyEvent(this, &TNVSpinEdit::ClicBouton);
  FDown->OnClick = TNotifyEvent(this, &TNVSpinEdit::ClicBouton);
  FDown->OnDblClick = TNotifyEvent(this, &TNVSpinEdit::ClicBouton);
  Disposer();
}

// In this relay and those for keys, entry and exit the sender stays the inner field, so a handler
// must not take it for the spin edit.
void TNVSpinEdit::RelaisChange(TObject* ASender) {
  if (OnChange) OnChange(ASender);
}
void TNVSpinEdit::RelaisKeyDown(TObject* ASender, uint16_t& AKey, TShiftState AShift) {
  if (OnEditKeyDown) OnEditKeyDown(ASender, AKey, AShift);
}
void TNVSpinEdit::RelaisKeyPress(TObject* ASender, char16_t& AKey) {
  if (OnEditKeyPress) OnEditKeyPress(ASender, AKey);
}
void TNVSpinEdit::RelaisKeyUp(TObject* ASender, uint16_t& AKey, TShiftState AShift) {
  if (OnEditKeyUp) OnEditKeyUp(ASender, AKey, AShift);
}
void TNVSpinEdit::RelaisEnter(TObject* ASender) {
  if (OnEditEnter) OnEditEnter(ASender);
}
void TNVSpinEdit::RelaisExit(TObject* ASender) {
  if (OnEditExit) OnEditExit(ASender);
}
// Keys and the wheel end up here through AppliquerCible, before the value changes, with the spin
// edit as sender. A click reports from Pas instead, afterwards and with the button as sender.
void TNVSpinEdit::RelaisValueUp(TObject*) {
  if (OnUpButtonClick) OnUpButtonClick(this);
}
void TNVSpinEdit::RelaisValueDown(TObject*) {
  if (OnDownButtonClick) OnDownButtonClick(this);
}

void TNVSpinEdit::ClicBouton(TObject* ASender) { Pas(ASender == FUp, ASender); }

void TNVSpinEdit::EditKeyDown(uint16_t) {}

void TNVSpinEdit::Pas(bool AMonter, TObject* ABouton) {
  // Takes a full increment wherever the caret stands, unlike the keys. The sum may pass a bound;
  // SetValue brings it back.
  const double v = Value() + (AMonter ? FEdit->Increment() : -FEdit->Increment());
  const int caret = FEdit->SelStart();
  // The buttons' own events say "clicked"; the edit's value events stay quiet here.
  TNotifyEvent haut = FEdit->OnValueUp, bas = FEdit->OnValueDown;
  FEdit->OnValueUp = nullptr;
  FEdit->OnValueDown = nullptr;
  FEdit->SetValue(v);
  FEdit->OnValueUp = haut;
  FEdit->OnValueDown = bas;
  if (FEdit->HandleAllocated()) FEdit->SetSelStart(std::min(caret, static_cast<int>(FEdit->Text().size())));
  // The event is raised only when the whole step was taken: at a maximum of 10 with an increment
  // of 1, v is 11, the field stays at 10 and nothing is sent. The tolerance absorbs rounding.
  if (std::fabs(FEdit->Value() - v) < 1e-9) {
    if (AMonter && OnUpButtonClick) OnUpButtonClick(ABouton);
    if (!AMonter && OnDownButtonClick) OnDownButtonClick(ABouton);
  }
}

void TNVSpinEdit::Disposer() {
  // SetBounds calls this too and may run before the constructor has made the children.
  if (!FEdit || !FUp || !FDown) return;
  const int h = Height();
  // At a height of 20 the buttons are 15 wide and 10 high, one above the other, and the field
  // takes the remaining width, never below 0.
  const int b = h * 3 / 4;
  FUp->SetBounds(Width() - b, 0, b, h / 2);
  FDown->SetBounds(Width() - b, h / 2, b, h / 2);
  FEdit->SetBounds(0, 0, std::max(0, Width() - b), FEdit->Height());
}

void TNVSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  (void)AHeight;
  // The requested height is dropped; the density alone decides it.
  TCustomControl::SetBounds(ALeft, ATop, AWidth, HauteurStandardSaisie(CurrentPPI()));
  Disposer();
}

void TNVSpinEdit::CreateWnd() {
  TCustomControl::CreateWnd();
  SetParentFont(false);
  InitBoldFont(&Font(), clWindowText);
  Disposer();
}

void TNVSpinEdit::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomControl::ChangeScale(M, D, AIsDpiChange);
  // Runs the bounds again so that the height and the children follow the new density.
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVSpinEdit::SetEnabled(bool AValue) {
  TCustomControl::SetEnabled(AValue);
  if (FEdit) FEdit->SetEnabled(AValue);
  if (FUp) FUp->SetEnabled(AValue);
  if (FDown) FDown->SetEnabled(AValue);
}

void TNVSpinEdit::Dispatch(TMessage& m) {
  if (m.Msg == WM_SETFOCUS && FEdit && FEdit->CanFocus()) {
    // The control takes the focus only to hand it to its field, once the inherited handling is
    // done.
    TCustomControl::Dispatch(m);
    FEdit->SetFocus();
    return;
  }
  TCustomControl::Dispatch(m);
}

// ---------------------------------------------------------------------------

namespace {
int g_stylesNVNumericEdit = 0;
}

void RecenserStylesNVNumericEdit() {
  // Calls are counted: only the first registers the hook, and the removal that brings the count
  // back to 0 unregisters it.
  if (g_stylesNVNumericEdit++ > 0) return;
  TStyleManager::RegisterStyleHook(ClasseDe<TNVNumericEdit>(), StyleHookClass<TNVEditStyleHook>());
}

void RetirerStylesNVNumericEdit() {
  // The test for 0 comes first, so a removal without a registration leaves the count at 0.
  if (g_stylesNVNumericEdit == 0 || --g_stylesNVNumericEdit > 0) return;
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVNumericEdit>(), StyleHookClass<TNVEditStyleHook>());
}
