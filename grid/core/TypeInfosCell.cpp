/*
 * Builds the objects that describe what a grid cell shows, turns them into text for display,
 * export and statistics, and reads raw text back into a fitting kind of cell. The factories set
 * FDrawCell and the fields that go with that kind, and CalculerTexte later switches on FDrawCell
 * to know which of them to read. ToString keeps one computed text per purpose, so code that
 * changes a cell's content has to call OublierTextes afterwards. CreateFromText goes the other
 * way: it tries strict readers in a fixed order and falls back to a plain text cell.
 */
#include "grid/core/TypeInfosCell.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "drawing/drawncontrols/NVDrawButtons.h"
#include "drawing/drawncontrols/NVDrawZones.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/texts/Chaine.h"
#include "foundation/texts/DateFormat.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"

using forms::TTextAlign;
using forms::TVerticalAlignment;

String NomPoliceCellule(TypeFontName AFont) {
  switch (AFont) {
    case fontSmall:
      return u"Small Fonts";
    case fontChasseFixe:
      return u"Courier New";
    // Values without a case of their own get Arial, so a new TypeFontName needs a case here only
    // if it wants another face.
    default:
      return u"Arial";
  }
}

// ---- TElementInfo

TElementInfo TElementInfo::CreatePng(StringView AResName, StringView AHint, TVerticalAlignment AVAlign) {
  // FKind tells which of the other fields carry meaning. For pkPng, FText holds the resource name,
  // which the statistics text prints, while the CSV text prints FHint.
  TElementInfo e;
  e.FText = String(AResName);
  e.FHint = String(AHint);
  e.FKind = pkPng;
  e.FVAlign = AVAlign;
  return e;
}

TElementInfo TElementInfo::CreateArdelFont(const TypeInfoChar& AInfoChar, TVerticalAlignment AVAlign) {
  TElementInfo e;
  e.FKind = pkArdel;
  e.FInfoChar = AInfoChar;
  e.FVAlign = AVAlign;
  return e;
}

TElementInfo TElementInfo::CreateShapeText(const TShapeInfos& AInfoShape, TVerticalAlignment AVAlign) {
  TElementInfo e;
  e.FKind = pkShapeTxt;
  e.FInfoShape = AInfoShape;
  e.FVAlign = AVAlign;
  return e;
}

TElementInfo TElementInfo::CreateShapeArdelFont(const TShapeInfos& AInfoShape, const TypeInfoChar& AInfoChar) {
  // Carries both a shape and a character, but TexteElementsCellule reads only FInfoChar for
  // pkShapeAF, just as it does for pkArdel.
  TElementInfo e;
  e.FKind = pkShapeAF;
  e.FInfoShape = AInfoShape;
  e.FInfoChar = AInfoChar;
  return e;
}

TElementInfo TElementInfo::CreateDrawControl(TDrawControl* ADrawCtrl, TVerticalAlignment AVAlign) {
  TElementInfo e;
  e.FKind = pkDrawCtrl;
  // Only the pointer is passed on. TexteStatControle uses the control later, so it must still
  // exist when a statistics text is computed.
  e.FDrawCtrl = ADrawCtrl;
  e.FVAlign = AVAlign;
  return e;
}

void TElementInfo::SetInfoChar(const TypeInfoChar& AInfoChar) {
  // For kinds that have no character the call does nothing and gives no sign of it.
  if (FKind == pkArdel || FKind == pkShapeAF) FInfoChar = AInfoChar;
}

// ---- TypeInfosCell: constructors

TypeInfosCell TypeInfosCell::CreateStd(StringView ATexte, TTextAlign ATxtAlign, StringView AHint) {
  TypeInfosCell c;
  c.FDrawCell = dwTexte;
  c.FTexte = String(ATexte);
  c.FTxtHAlign = ATxtAlign;
  c.FHint = String(AHint);
  return c;
}

TypeInfosCell TypeInfosCell::CreateNombre(double AValue, int32_t APrecision) {
  TypeInfosCell c;
  c.FDrawCell = dwNombre;
  c.FValue = AValue;
  c.FPrecision = APrecision;
  c.FTxtHAlign = forms::taRightJustify;
  return c;
}

TypeInfosCell TypeInfosCell::CreateDate(double ADate, TypeDateTimeFormat AFormat) {
  TypeInfosCell c;
  c.FDrawCell = dwDate;
  // Counts days from 30/12/1899, as JoursDeDate does. CalculerTexte gives an empty main text for
  // zero or below.
  c.FValue = ADate;
  c.FDateFormat = AFormat;
  c.FTxtHAlign = forms::taCenter;
  return c;
}

TypeInfosCell TypeInfosCell::CreateTime(double ATime) {
  TypeInfosCell c;
  c.FDrawCell = dwTime;
  // A fraction of a day: six in the morning is 0.25.
  c.FValue = ATime;
  c.FTxtHAlign = forms::taRightJustify;
  return c;
}

TypeInfosCell TypeInfosCell::CreateDuree(double ADuree, IOutilDureeCP* AIOutilDuree) {
  // The duration is in days, so 2h30 is 2/24 + 30/1440, about 0.1042. AIOutilDuree may be null, in
  // which case CalculerTexte falls back to hours and minutes; otherwise it must still be alive
  // when the text is computed.
  TypeInfosCell c;
  c.FDrawCell = dwDuree;
  c.FValue = ADuree;
  c.FIOutilDuree = AIOutilDuree;
  c.FAvecFormatDuree = false;
  c.FTxtHAlign = forms::taRightJustify;
  return c;
}

TypeInfosCell TypeInfosCell::CreateDureeAvecFormat(double ADuree, IOutilDureeCP* AIOutilDuree,
                                                   TypeFormatDureeEnChaine AFormat) {
  TypeInfosCell c = CreateDuree(ADuree, AIOutilDuree);
  c.FFormatDuree = AFormat;
  // CreateDuree cleared this flag; without it CalculerTexte would ignore FFormatDuree. The format
  // also has no effect when there is no AIOutilDuree.
  c.FAvecFormatDuree = true;
  return c;
}

TypeInfosCell TypeInfosCell::CreateImage(StringView ANomRessource, TTextAlign APicHAlign, StringView AHint,
                                         TVerticalAlignment APicVAlign, StringView ATexte, TTextAlign ATxtHAlign) {
  TypeInfosCell c;
  c.FDrawCell = dwImage;
  c.FNomRes = String(ANomRessource);
  c.FSingleElementInfo = TElementInfo::CreatePng(ANomRessource, AHint, APicVAlign);
  c.FSinglePicHAlign = APicHAlign;
  c.FTexte = String(ATexte);
  c.FTxtHAlign = ATxtHAlign;
  c.FVAlign = APicVAlign;
  return c;
}

TypeInfosCell TypeInfosCell::CreateArdelFontInfos(const TypeInfoChar& AInfoChar, TTextAlign APicHAlign,
                                                  TVerticalAlignment APicVAlign, StringView ATexte,
                                                  TTextAlign ATxtHAlign) {
  TypeInfosCell c;
  c.FDrawCell = dwArdelFont;
  c.FSingleElementInfo = TElementInfo::CreateArdelFont(AInfoChar, APicVAlign);
  c.FSinglePicHAlign = APicHAlign;
  c.FTexte = String(ATexte);
  c.FTxtHAlign = ATxtHAlign;
  c.FVAlign = APicVAlign;
  return c;
}

TypeInfosCell TypeInfosCell::CreateShapeText(const TShapeInfos& AInfoShape, TTextAlign APicHAlign,
                                             TVerticalAlignment APicVAlign, StringView ATexte,
                                             TTextAlign ATxtHAlign) {
  TypeInfosCell c;
  c.FDrawCell = dwShapeTxt;
  c.FSingleElementInfo = TElementInfo::CreateShapeText(AInfoShape, APicVAlign);
  c.FSinglePicHAlign = APicHAlign;
  c.FTexte = String(ATexte);
  c.FTxtHAlign = ATxtHAlign;
  return c;
}

TypeInfosCell TypeInfosCell::CreateHtmlStd(StringView AHTML) {
  TypeInfosCell c;
  c.FDrawCell = dwHtml;
  c.FTexte = String(AHTML);
  return c;
}

TypeInfosCell TypeInfosCell::CreateHtmlCache(THtmlDocument* ADoc) {
  TypeInfosCell c;
  c.FDrawCell = dwHtml;
  // ToHint prefers this document to FTexte and asks it for its source on each call, so the
  // document must outlive those calls.
  c.FHtmlDoc = ADoc;
  return c;
}

TypeInfosCell TypeInfosCell::CreateTotal(StringView ATotal, TypeTotalStyle AStyle) {
  TypeInfosCell c;
  c.FDrawCell = dwTotal;
  c.FTexte = String(ATotal);
  c.FTotalStyle = AStyle;
  c.FFontStyle = forms::TFontStyles{forms::fsBold};
  c.FFontColor = kCouleurNonDefinie;
  c.FTxtHAlign = forms::taRightJustify;
  return c;
}

TypeInfosCell TypeInfosCell::CreateValTexte(double AValue, StringView ASuffix, StringView AOrigin,
                                            int32_t APrecision) {
  // Starting from CreateNombre brings in the value, the precision and the right alignment; the
  // kind is changed afterwards. AOrigin goes to FTexte and, when not empty, is used as the main
  // text in place of the formatted value and suffix.
  TypeInfosCell c = CreateNombre(AValue, APrecision);
  c.FDrawCell = dwValTexte;
  c.FSuffix = String(ASuffix);
  c.FTexte = String(AOrigin);
  return c;
}

TypeInfosCell TypeInfosCell::CreateTel(StringView AInd, StringView ATelNum, TypeFormatTel AFormat) {
  TypeInfosCell c;
  c.FDrawCell = dwTel;
  c.FPrefix = String(AInd);
  String numero(ATelNum);
  // A number of at least ten digits is regrouped in pairs: 0102030405 becomes 01 02 03 04 05, and
  // with eleven digits the last one stands alone. A number with fewer digits, or with another
  // character such as a plus, keeps its text and its blanks as given.
  if (AFormat == ft2par2) {
    String chiffres;
    for (char16_t ch : numero)
      if (ch != u' ') chiffres += ch;
    // The length test is the starting value, so one flag covers both conditions and a short number
    // stays false through the loop.
    bool queDesChiffres = chiffres.size() >= 10;
    for (char16_t ch : chiffres) queDesChiffres = queDesChiffres && ch >= u'0' && ch <= u'9';
    if (queDesChiffres) {
      numero.clear();
      for (size_t i = 0; i < chiffres.size(); ++i) {
        if (i > 0 && i % 2 == 0) numero += u' ';
        numero += chiffres[i];
      }
    }
  }
  c.FTexte = numero;
  return c;
}

TypeInfosCell TypeInfosCell::CreateMail(StringView AMail) {
  TypeInfosCell c;
  c.FDrawCell = dwMail;
  c.FTexte = String(AMail);
  return c;
}

TypeInfosCell TypeInfosCell::CreateLink(StringView ALink, TLinkProc ALinkProc) {
  TypeInfosCell c;
  c.FDrawCell = dwLink;
  c.FTexte = String(ALink);
  c.FLinkProc = std::move(ALinkProc);
  return c;
}

TypeInfosCell TypeInfosCell::CreateCoche(TypeCocheSelec ACoche, bool AFille) {
  TypeInfosCell c;
  c.FDrawCell = dwCoche;
  c.FTypeCoche = ACoche;
  c.FCocheFille = AFille;
  return c;
}

TypeInfosCell TypeInfosCell::CreateDrawControl(TDrawControl* ADC, TTextAlign AHAlign, TVerticalAlignment AVAlign) {
  TypeInfosCell c;
  c.FDrawCell = dwDrawCtrl;
  c.FSingleElementInfo = TElementInfo::CreateDrawControl(ADC, AVAlign);
  c.FSinglePicHAlign = AHAlign;
  return c;
}

TypeInfosCell TypeInfosCell::DefaultInfoCell(const forms::TRect& ARect, const forms::TPoint& APos) {
  TypeInfosCell c;
  c.FCellRect = ARect;
  c.FCellPos = APos;
  return c;
}

// ---- Other operations

void TypeInfosCell::DefaultsProps(const forms::TRect& ARect, const forms::TPoint& APos) {
  FCellRect = ARect;
  FCellPos = APos;
}

void TypeInfosCell::AddElementsToCell(const TElementInfos& AElementInfos, TTextAlign AHAlign) {
  // An alignment that is neither left nor right means the centre. New elements go after those
  // already on that side.
  TElementInfos& cible = AHAlign == forms::taLeftJustify    ? FLeftElementInfos
                         : AHAlign == forms::taRightJustify ? FRightElementInfos
                                                            : FCenterElementInfos;
  cible.insert(cible.end(), AElementInfos.begin(), AElementInfos.end());
  // Only a cell with no kind yet becomes dwCustom. Another kind keeps its main text, and
  // CalculerTexte puts the elements around it.
  if (FDrawCell == dwDefault) FDrawCell = dwCustom;
  OublierTextes();
}

void TypeInfosCell::SetFontStyle(forms::TFontStyles AStyle) {
  // These kinds keep the style they have and the call is silently ignored. ConvertToStat writes
  // FFontStyle directly, so its underline still reaches mail and link cells.
  if (FDrawCell == dwTel || FDrawCell == dwMail || FDrawCell == dwLink) return;
  FFontStyle = AStyle;
}

void TypeInfosCell::SetSingleElementInfo(const TElementInfo& AElement) {
  // FDrawCell does not follow the new element, so afterwards the element's FKind may differ from
  // the kind of cell. That is why CalculerTexte checks FKind before it uses a control.
  if (FDrawCell == dwImage || FDrawCell == dwArdelFont || FDrawCell == dwDrawCtrl) {
    FSingleElementInfo = AElement;
    OublierTextes();
  }
}

void TypeInfosCell::ConvertToParseur() {
  // FTexte is overwritten and the previous text is not kept, so work on a copy of the cell if it
  // is still needed. Texts stored by ToString were made from the old FTexte and have to be
  // dropped.
  FTexte = SupprimerAccents(LowerCaseLocale(FTexte));
  OublierTextes();
}

void TypeInfosCell::ConvertToStat() {
  // These settings apply to every kind of cell. The switch then adds alignment and colour for some
  // kinds, and the rest keep their own; the value and FTexte are left alone.
  FTotalStyle = tsDarkTotal;
  FVAlign = forms::taVerticalCenter;
  Alterne = false;
  NonEditable = false;
  ColSpan = 0;
  switch (FDrawCell) {
    case dwNombre:
    case dwValTexte:
      FTxtHAlign = forms::taRightJustify;
      FFontColor = forms::clBlack;
      break;
    case dwDate:
    case dwTime:
    case dwDuree:
      FTxtHAlign = forms::taLeftJustify;
      FFontColor = forms::clBlack;
      break;
    case dwMail:
    case dwLink:
      FFontStyle.Include(forms::fsUnderline);
      FTxtHAlign = forms::taLeftJustify;
      FFontColor = 0xD25214;
      break;
    default:
      break;
  }
}

// ---- Texts

namespace {

// The text of the elements of one array for a purpose.
String TexteElementsCellule(const TElementInfos& AElements, TypeInfoCellExport AType) {
  String r;
  for (const TElementInfo& e : AElements) {
    // For a purpose other than iceStat and iceCsv nothing is appended, so elements leave the
    // ordinary text unchanged. Drawn controls add nothing here for either purpose.
    if (AType == iceStat) {
      switch (e.FKind) {
        case pkArdel:
        case pkShapeAF:
          r += u" " + e.FInfoChar.CharsString();
          break;
        case pkShapeTxt:
          r += u" " + e.FInfoShape.FHint;
          break;
        case pkPng:
          r += u" " + e.FText;
          break;
        default:
          break;
      }
    } else if (AType == iceCsv) {
      switch (e.FKind) {
        case pkArdel:
        case pkShapeAF:
          r += u" " + e.FInfoChar.HintCommentaire;
          break;
        case pkShapeTxt:
          // Each part brings its own leading blank and is skipped when empty, so a shape without
          // text leaves no empty brackets. Text A with hint B gives " [A] B".
          if (!e.FInfoShape.FText.empty()) r += u" [" + e.FInfoShape.FText + u"]";
          if (!e.FInfoShape.FHint.empty()) r += u" " + e.FInfoShape.FHint;
          break;
        case pkPng:
          r += e.FHint;
          break;
        default:
          break;
      }
    }
  }
  return r;
}

// The toggle switch's texts are its own; read through its class.
struct AccesTextesInterrupteur : TDrawToggleSwitch {
  // Naming the members through a derived class satisfies the access rules of C++, yet the pointers
  // have the base class as their type. They therefore work on any TDrawToggleSwitch, and no object
  // of this struct is needed.
  static constexpr String TDrawToggleSwitch::* kOff = &AccesTextesInterrupteur::FTextOff;
  static constexpr String TDrawToggleSwitch::* kOn = &AccesTextesInterrupteur::FTextOn;
};

// The statistics text of a drawn control: what it shows as chosen.
String TexteStatControle(TDrawControl* c) {
  // The control's real class is then found by dynamic_cast. A class without a branch gives an
  // empty text, as null does, so a new control needs a branch here to appear in statistics.
  if (!c) return String();
  if (auto* groupe = dynamic_cast<TDrawGroupButtons*>(c)) {
    // Captions of the checked buttons are joined without a separator: A and C checked give [A][C].
    String r;
    for (int i = 0; i < groupe->ButtonCount(); ++i)
      if (groupe->IsChecked(i)) r += Format(u"[%s]", groupe->GetButtonCaption(i));
    return r;
  }
  if (auto* coche = dynamic_cast<TDrawCheckbox*>(c)) return coche->GetChecked() ? u"\u25A0" : u"\u25A1";
  if (auto* radio = dynamic_cast<TDrawRadioButton*>(c)) return radio->GetChecked() ? u"\u25CF" : u"\u25CB";
  if (auto* combo = dynamic_cast<TDrawCombobox*>(c)) return combo->GetItemIndex() >= 0 ? combo->GetText() : String();
  if (auto* inter = dynamic_cast<TDrawToggleSwitch*>(c))
    return inter->GetChecked() ? inter->*AccesTextesInterrupteur::kOn : inter->*AccesTextesInterrupteur::kOff;
  return String();
}

String TexteNombre(double AValue, int32_t APrecision) {
  // The inner call builds the pattern and the outer one applies it: precision 2 first gives %.2f,
  // where the doubled percent sign has become a single one.
  return Format(Format(u"%%.%df", APrecision), AValue);
}

}  // namespace

String TypeInfosCell::ToString(TypeInfoCellExport AType) const {
  // One bit for each purpose in a uint8_t, so there is room for eight values of
  // TypeInfoCellExport, and FToString needs a slot for each.
  const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(AType));
  String& cache = FToString[static_cast<int>(AType)];
  // The bit, not the content, says that a text is ready, so an empty result is remembered too.
  // Fields the text depends on should be set before the first call, since a stored text is
  // returned without looking at them again.
  if (FToStringCalcule & bit) return cache;
  cache = CalculerTexte(AType);
  FToStringCalcule = static_cast<uint8_t>(FToStringCalcule | bit);
  return cache;
}

String TypeInfosCell::CalculerTexte(TypeInfoCellExport AType) const {
  String principal;
  // The custom text replaces only the main part; the texts of the left, centre and right elements
  // are still added around it.
  if (AType == iceCsv && !CustomExportCSV.empty()) {
    principal = CustomExportCSV;
  } else {
    switch (FDrawCell) {
      case dwTexte:
      case dwMail:
      case dwLink:
        principal = FTexte;
        break;
      case dwNombre:
        principal = TexteNombre(FValue, FPrecision);
        break;
      case dwDate:
        if (FValue > 0) principal = DateTimeEnTexte(FValue, FDateFormat);
        break;
      case dwTime:
        principal = HeureEnTexte(FValue);
        break;
      case dwImage:
      case dwShapeTxt:
      case dwArdelFont: {
        const String element = TexteElementsCellule(TElementInfos{FSingleElementInfo}, AType);
        // The element's text follows FTexte when the text is left aligned and precedes it
        // otherwise.
        principal = FTxtHAlign == forms::taLeftJustify ? FTexte + element : element + FTexte;
        break;
      }
      case dwHtml:
        // For the other purposes the main text stays empty, which is why ToHint fetches the HTML
        // source itself and does not go through ToString.
        if (AType == iceCsv) principal = FTexte;
        break;
      case dwDuree:
        if (FIOutilDuree)
          principal = FAvecFormatDuree ? FIOutilDuree->DureeEnTexteFormat(FValue, FFormatDuree)
                                       : FIOutilDuree->DureeEnTexte(FValue);
        else
          principal = DureeEnHeuresMinutes(FValue);
        break;
      case dwCoche:
        if (AType == iceStat) {
          switch (FTypeCoche) {
            case csCocheVerteAvecCadre:
            case csCocheVerteInactiveAvecCadre:
              principal = u"[X]";
              break;
            case csCocheGriseAvecCadre:
            case csCocheGriseInactiveAvecCadre:
              principal = u"[/]";
              break;
            default:
              // A blank, not an empty text, stands for the remaining states. Outside statistics a
              // check box has no main text at all.
              principal = u" ";
              break;
          }
        }
        break;
      case dwValTexte:
        if (!FTexte.empty()) {
          principal = FTexte;
        } else {
          // Without an origin text, the value 12 with precision 0 and the suffix kg gives "12 kg".
          principal = TexteNombre(FValue, FPrecision);
          if (!FSuffix.empty()) principal += u" " + FSuffix;
        }
        break;
      case dwTel:
        principal = Format(u"(%s) %s", FPrefix, FTexte);
        break;
      case dwDrawCtrl:
        if (AType == iceStat && FSingleElementInfo.FKind == pkDrawCtrl)
          principal = TexteStatControle(FSingleElementInfo.FDrawCtrl);
        break;
      default:
        break;
    }
  }
  return TexteElementsCellule(FLeftElementInfos, AType) + principal +
         TexteElementsCellule(FCenterElementInfos, AType) + TexteElementsCellule(FRightElementInfos, AType);
}

String TypeInfosCell::ToHint() const {
  if (FDrawCell == dwHtml) {
    const String source = FHtmlDoc ? FHtmlDoc->HTMLString() : FTexte;
    if (source.empty()) return String();
    return String(kMarqueurHtml) + u"[0]" + source;
  }
  const String texte = ToString(iceDefault);
  // A data text that begins with the marker would be rendered as markup: it is shown as the text it is.
  if (EstTexteHtml(texte)) return String(kMarqueurHtml) + u"[0]" + MultiLineToHtml(texte);
  return texte;
}

// ---- Reading a text back

namespace {

bool EstChiffreTexte(char16_t c) { return c >= u'0' && c <= u'9'; }

bool QueDesChiffres(StringView t) {
  if (t.empty()) return false;
  for (char16_t c : t)
    if (!EstChiffreTexte(c)) return false;
  return true;
}

// A float as the class library reads it with `separateur` as decimal
// separator: blanks around, a sign, digits with one separator, an exponent.
bool LireFlottantCellule(StringView texte, char16_t separateur, double& valeur) {
  size_t debut = 0, fin = texte.size();
  while (debut < fin && texte[debut] == u' ') ++debut;
  while (fin > debut && texte[fin - 1] == u' ') --fin;
  // strtod is given a rebuilt copy with a point as decimal sign: with a comma as separateur, "
  // -1,50 " becomes -1.50. A leading plus is dropped.
  std::string ascii;
  size_t i = debut;
  if (i < fin && (texte[i] == u'+' || texte[i] == u'-')) {
    if (texte[i] == u'-') ascii += '-';
    ++i;
  }
  int chiffres = 0;
  bool separateurVu = false;
  for (; i < fin; ++i) {
    const char16_t c = texte[i];
    if (EstChiffreTexte(c)) {
      ascii += static_cast<char>(c);
      // A second separator ends the digits, and the test of i against fin below then refuses the
      // text, so 1,2,3 is not a number.
      ++chiffres;
    } else if (c == separateur && !separateurVu) {
      separateurVu = true;
      ascii += '.';
    } else {
      break;
    }
  }
  // Digits on one side of the separator are enough, but a lone sign or separator is refused.
  if (chiffres == 0) return false;
  if (i < fin && (texte[i] == u'e' || texte[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < fin && (texte[i] == u'+' || texte[i] == u'-')) ascii += static_cast<char>(texte[i++]);
    int exposant = 0;
    for (; i < fin && EstChiffreTexte(texte[i]); ++i, ++exposant) ascii += static_cast<char>(texte[i]);
    // An e without digits makes the reading fail, which lets CreateFromText go on and take 12e as
    // the value 12 with the suffix e.
    if (exposant == 0) return false;
  }
  if (i != fin) return false;
  char* finLue = nullptr;
  const double v = std::strtod(ascii.c_str(), &finLue);
  // A number too large for a double, such as 1e999, comes back as infinity and is refused. valeur
  // is written only on success.
  if (!finLue || *finLue != '\0' || !std::isfinite(v)) return false;
  valeur = v;
  return true;
}

bool LireEntierCellule(StringView t, int64_t& valeur) {
  // Fifteen digits fit in int64_t without overflow and also convert to double without loss, which
  // the callers rely on when they divide.
  if (!QueDesChiffres(t) || t.size() > 15) return false;
  valeur = 0;
  for (char16_t c : t) valeur = valeur * 10 + (c - u'0');
  return true;
}

// Days since 30/12/1899 of a civil date; false for a date that does not exist.
bool JoursDeDate(int annee, int mois, int jour, double& jours) {
  using namespace std::chrono;
  const year_month_day date{year{annee}, month{static_cast<unsigned>(mois)}, day{static_cast<unsigned>(jour)}};
  // ok() knows month lengths and leap years, so 31/4 is refused, as is 29/2 outside a leap year.
  if (annee < 1 || annee > 9999 || !date.ok()) return false;
  // The first of January 1900 gives 2.
  jours = static_cast<double>((sys_days{date} - sys_days{year{1899} / December / 30}).count());
  return true;
}

// A short date of the locale's order: day, month and an optional year.
bool LireDateCellule(StringView texte, double& valeur) {
  const TParametresDate& p = ParametresDate();
  std::vector<int64_t> nombres;
  size_t debut = 0;
  while (true) {
    size_t fin = texte.find(p.DateSeparator, debut);
    const StringView partie = texte.substr(debut, fin == StringView::npos ? StringView::npos : fin - debut);
    int64_t n = 0;
    // An empty part is refused, so two separators in a row, or one at either end, mean that the
    // text is not a date.
    if (!LireEntierCellule(partie, n)) return false;
    nombres.push_back(n);
    if (fin == StringView::npos) break;
    debut = fin + 1;
  }
  if (nombres.size() < 2 || nombres.size() > 3) return false;
  // The order of d, m and y in the short date format.
  String ordre;
  // Only the first occurrence of each letter counts: yyyy-mm-dd gives ymd, and dd/mm/yyyy gives
  // dmy.
  for (char16_t c : LowerCaseInvariant(p.ShortDateFormat))
    if ((c == u'd' || c == u'm' || c == u'y') && ordre.find(c) == String::npos) ordre += c;
  if (ordre.size() != 3) ordre = u"dmy";
  int64_t jour = 0, mois = 0, annee = -1;
  size_t k = 0;
  for (char16_t c : ordre) {
    // With two numbers the year is passed over and the others keep their order: under mdy, 3 and
    // 15 are the 15th of March.
    if (c == u'y' && nombres.size() == 2) continue;
    if (k >= nombres.size()) break;
    (c == u'd' ? jour : c == u'm' ? mois : annee) = nombres[k++];
  }
  // The starting value -1 marks a year that was not given, and the current UTC year takes its
  // place. It has to differ from 0, because a typed 00 means 2000.
  if (annee < 0) {
    SYSTEMTIME maintenant = MsEnSystemTime(MaintenantUtcMs());
    annee = maintenant.wYear;
  } else if (annee < 100) {
    // Years of one or two digits fall in the 2000s: 24 becomes 2024 and 99 becomes 2099.
    annee += 2000;
  }
  return JoursDeDate(static_cast<int>(annee), static_cast<int>(mois), static_cast<int>(jour), valeur);
}

// A time of day: hours and minutes, optional seconds, with the time separator.
bool LireHeureCellule(StringView texte, double& valeur) {
  const char16_t sep = ParametresDate().TimeSeparator;
  std::vector<int64_t> nombres;
  size_t debut = 0;
  while (true) {
    size_t fin = texte.find(sep, debut);
    int64_t n = 0;
    if (!LireEntierCellule(texte.substr(debut, fin == StringView::npos ? StringView::npos : fin - debut), n))
      return false;
    nombres.push_back(n);
    if (fin == StringView::npos) break;
    debut = fin + 1;
  }
  if (nombres.size() < 2 || nombres.size() > 3) return false;
  const int64_t s = nombres.size() == 3 ? nombres[2] : 0;
  // Only upper bounds are needed, as LireEntierCellule accepts nothing but digits. 24:00 is
  // refused.
  if (nombres[0] > 23 || nombres[1] > 59 || s > 59) return false;
  // Seconds since midnight over the seconds in a day: 14:30 is 52200 / 86400, about 0.604.
  valeur = (static_cast<double>(nombres[0]) * 3600 + static_cast<double>(nombres[1]) * 60 + static_cast<double>(s)) /
           86400.0;
  return true;
}

}  // namespace

TypeInfosCell TypeInfosCell::CreateFromText(StringView ATexte) {
  // The readers below run from the strictest to the loosest, and the first that accepts the text
  // decides the kind of cell. Changing their order changes the result for texts that several of
  // them would accept.
  if (ATexte.empty()) return TypeInfosCell();
  TypeInfosCell c = CreateStd(ATexte, forms::taLeftJustify, u"");
  // A text that starts with anything else, even a blank or a plus, is kept as it is. The code
  // further down relies on the first character being a digit or a minus.
  if (!(EstChiffreTexte(ATexte[0]) || ATexte[0] == u'-')) return c;
  const TFormatSettings& fs = FormatSettings();
  double valeur = 0;

  // A number.
  if (LireFlottantCellule(ATexte, fs.DecimalSeparator, valeur)) {
    int precision = 0;
    // A whole value is shown without decimals, so 12,00 becomes 12. Otherwise the precision is the
    // count of characters after the separator: 12,50 has 5 characters with the separator at index
    // 2, which gives 2. A fractional value written with an exponent alone, such as 5e-1, gets 2.
    if (valeur != std::trunc(valeur)) {
      const size_t sep = ATexte.find(fs.DecimalSeparator);
      precision = sep == StringView::npos ? 2 : static_cast<int>(ATexte.size() - sep - 1);
    }
    return CreateNombre(valeur, precision);
  }

  // A fraction and its rest; a zero denominator keeps the text as it is.
  {
    // i stops at the slash and j after the second run of digits: "3/4 kg" has i 1 and j 3, which
    // gives the value 0.75, the suffix " kg" and the whole text as origin.
    size_t i = 0;
    while (i < ATexte.size() && EstChiffreTexte(ATexte[i])) ++i;
    if (i > 0 && i < ATexte.size() && ATexte[i] == u'/') {
      size_t j = i + 1;
      while (j < ATexte.size() && EstChiffreTexte(ATexte[j])) ++j;
      int64_t numerateur = 0, denominateur = 0;
      // A rest that goes on with the date separator is a date, not a fraction.
      const bool suiteDeDate = j < ATexte.size() && ATexte[j] == ParametresDate().DateSeparator;
      if (j > i + 1 && !suiteDeDate && LireEntierCellule(ATexte.substr(0, i), numerateur) &&
          LireEntierCellule(ATexte.substr(i + 1, j - i - 1), denominateur)) {
        if (denominateur == 0) return c;
        return CreateValTexte(static_cast<double>(numerateur) / static_cast<double>(denominateur), ATexte.substr(j),
                              ATexte, 2);
      }
    }
  }

  // Where the date separator is a slash, 3/4 has already become a fraction, while 3/4/2024 passes
  // through to this point.
  if (LireDateCellule(ATexte, valeur)) return CreateDate(valeur, TypeDateTimeFormat{dfAnnee4Digits});
  if (LireHeureCellule(ATexte, valeur)) return CreateTime(valeur);

  // A value followed by a unit, a duration "2h30", or a number with another decimal separator.
  String t;
  // From here on positions refer to t, which has no thousand separators, while ATexte still
  // supplies the origin text.
  for (char16_t ch : ATexte)
    if (ch != fs.ThousandSeparator) t += ch;
  // Positions from 1: k the first character not a digit after the first, i the second (or the end).
  size_t k = 0, i = 0;
  // The search starts at the second character, since the first may be a minus. In 2h30, k is 2 and
  // i stays 0, then becomes 4, the length of the text.
  for (size_t p = 2; p <= t.size(); ++p) {
    if (EstChiffreTexte(t[p - 1])) continue;
    if (k == 0) {
      k = p;
    } else {
      i = p;
      break;
    }
  }
  if (k == 0) return c;
  if (i == 0) i = t.size();
  const StringView tv(t);
  // The only other character comes last, so it is taken as a one-character unit: 5% gives the
  // value 5 and the suffix %.
  if (k == t.size()) {
    if (LireFlottantCellule(tv.substr(0, k - 1), fs.DecimalSeparator, valeur))
      return CreateValTexte(valeur, tv.substr(k - 1, 1), ATexte, 0);
    return c;
  }
  int64_t heures = 0, minutes = 0;
  // A duration only when its hours can be shown again; more stays a text.
  if (t[k - 1] == u'h' && LireEntierCellule(tv.substr(0, k - 1), heures) &&
      LireEntierCellule(tv.substr(k), minutes) &&
      static_cast<double>(heures) / 24.0 + static_cast<double>(minutes) / 1440.0 < kDureeMaximaleJours) {
    TypeInfosCell d =
        CreateDuree(static_cast<double>(heures) / 24.0 + static_cast<double>(minutes) / 1440.0, nullptr);
    // The digits of the hours and minutes are kept as written, beside the value in days.
    d.FPrefix = String(tv.substr(0, k - 1));
    d.FSuffix = String(tv.substr(k));
    return d;
  }
  // The character at k is tried as decimal separator. If the locale uses a comma and the point
  // does not separate thousands, 12.50 has k 3 and i 5, which gives 12.5 with precision 2.
  if (LireFlottantCellule(tv.substr(0, i), t[k - 1], valeur)) {
    const int precision = static_cast<int>(i - k);
    if (i == t.size()) return CreateNombre(valeur, precision);
    // The character at i was part of what was just read, where a blank counts as trailing: "12.50
    // kg" gives 12.5 with the suffix kg.
    return CreateValTexte(valeur, Trim(String(tv.substr(i))), ATexte, precision);
  }
  return c;
}

// ---- TypeInfoCumul

TypeInfoCumul TypeInfoCumul::CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax,
                                         TypeDessinCumul ADessinCumul) {
  TypeInfoCumul c;
  c.FEstDeploye = AEstDeploye;
  c.FLevel = ALevel;
  c.FLevelMax = ALevelMax;
  // Level 0 is moved to level 1 when there are levels below it, and the maximum is raised to at
  // least 2 so that the row can still be expanded: 0 of 1 becomes 1 of 2. With a maximum of 0 both
  // values stay as given.
  if (ALevel == 0 && ALevelMax > 0) {
    c.FLevel = 1;
    c.FLevelMax = std::max(ALevelMax, 2);
  }
  c.DessinCumul = ADessinCumul;
  c.OptionsCumul = TypeOptionsCumul{ocDeployable};
  c.CustomColIndex = -1;
  c.AvecCouleurs = true;
  return c;
}

TypeInfoCumul TypeInfoCumul::CreateLigneSeule(bool AEstDeploye, TypeDessinCumul ADessinCumul) {
  // Level 1 of 2 is the smallest pair that EstDeployable accepts, so a single line can be expanded
  // unless its drawing is dcTitre.
  return CreateLevel(AEstDeploye, 1, 2, ADessinCumul);
}

bool TypeInfoCumul::EstDeployable() const {
  // The deepest level has nothing below it to open, hence the strict comparison; 2 of 2 is not
  // expandable. FEstDeploye plays no part here.
  return OptionsCumul.Contains(ocDeployable) && DessinCumul != dcTitre && FLevel < FLevelMax;
}
