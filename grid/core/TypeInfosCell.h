// What a cell shows, as its column describes it each time the grid paints,
// measures, copies, searches or counts: the kind of the cell, its text or
// value and how to write it, its alignments, the pictures, glyphs, shapes
// and drawn controls placed in it, its colours and font. The grid stores no
// cell values: it asks the column for this record, and every painter, the
// recording canvas, the type-ahead search and the statistics read it.
//
// Plain value records: copying one copies its texts and arrays. They own no
// objects: the HTML document and the drawn control they point to belong to
// somebody else.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "drawing/painting/NVDrawTypes.h"
#include "foundation/texts/DateFormat.h"
#include "grid/core/TypesListeNorvane.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/graphics/Canvas.h"

class THtmlDocument;
class TDrawControl;

// The kind of a cell.
NV_ENUM(TypeDrawCell, dwDefault, dwTexte, dwNombre, dwDate, dwTime, dwTotal, dwImage, dwShapeTxt, dwArdelFont,
        dwHtml, dwDuree, dwCoche, dwValTexte, dwCustom, dwTel, dwMail, dwLink, dwDrawCtrl);
// Why a cell's text is asked: display (measuring, hints), statistics, type-ahead search, copy and export.
NV_ENUM(TypeInfoCellExport, iceDefault, iceStat, iceParseur, iceCsv);
NV_ENUM(TElementInfoKind, pkEmpty, pkArdel, pkShapeAF, pkShapeTxt, pkPng, pkDrawCtrl);
NV_ENUM(TypeFormatDureeEnChaine, fdcHeuresMinutes, fdcHeuresCentiemes, fdcSequences, fdcPersonnalise);
NV_ENUM(TypeOptionCumul, ocSelectionnable, ocEditable, ocDeployable, ocDraggable);
NV_SET(TypeOptionsCumul, TypeOptionCumul);

// A duration's writer a column may give to its duration cells.
class IOutilDureeCP {
 public:
  virtual ~IOutilDureeCP() = default;
  virtual String DureeEnTexte(double ADuree) = 0;
  virtual String DureeEnTexteFormat(double ADuree, TypeFormatDureeEnChaine AFormat) = 0;
};

// The action of a link cell: the row's article number and the link.
using TLinkProc = std::function<void(uint32_t ANumeroArticle, const String& ALien)>;

// The font name of a cell's FontName.
String NomPoliceCellule(TypeFontName AFont);

// One thing placed in a cell.
struct TElementInfo {
  TypeInfoChar FInfoChar;
  TShapeInfos FInfoShape;
  // The resource name of a picture (pkPng).
  String FText;
  String FHint;
  TElementInfoKind FKind = pkEmpty;
  forms::TVerticalAlignment FVAlign = forms::taVerticalCenter;
  TDrawControl* FDrawCtrl = nullptr;

  static TElementInfo CreatePng(StringView AResName, StringView AHint, forms::TVerticalAlignment AVAlign);
  static TElementInfo CreateArdelFont(const TypeInfoChar& AInfoChar, forms::TVerticalAlignment AVAlign);
  static TElementInfo CreateShapeText(const TShapeInfos& AInfoShape, forms::TVerticalAlignment AVAlign);
  static TElementInfo CreateShapeArdelFont(const TShapeInfos& AInfoShape, const TypeInfoChar& AInfoChar);
  static TElementInfo CreateDrawControl(TDrawControl* ADrawCtrl, forms::TVerticalAlignment AVAlign);
  // Only glyph elements (pkArdel, pkShapeAF) take a glyph.
  void SetInfoChar(const TypeInfoChar& AInfoChar);
};

using TElementInfos = std::vector<TElementInfo>;

class TypeInfosCell {
 public:
  // The colour that leaves the grid's colour.
  static constexpr forms::TColor kCouleurNonDefinie = 0x1FFFFFFF;

  static TypeInfosCell CreateStd(StringView ATexte, forms::TTextAlign ATxtAlign, StringView AHint);
  static TypeInfosCell CreateNombre(double AValue, int32_t APrecision);
  static TypeInfosCell CreateDate(double ADate, TypeDateTimeFormat AFormat);
  static TypeInfosCell CreateTime(double ATime);
  static TypeInfosCell CreateDuree(double ADuree, IOutilDureeCP* AIOutilDuree);
  static TypeInfosCell CreateDureeAvecFormat(double ADuree, IOutilDureeCP* AIOutilDuree,
                                             TypeFormatDureeEnChaine AFormat);
  static TypeInfosCell CreateImage(StringView ANomRessource, forms::TTextAlign APicHAlign, StringView AHint,
                                   forms::TVerticalAlignment APicVAlign, StringView ATexte,
                                   forms::TTextAlign ATxtHAlign);
  static TypeInfosCell CreateArdelFontInfos(const TypeInfoChar& AInfoChar, forms::TTextAlign APicHAlign,
                                            forms::TVerticalAlignment APicVAlign, StringView ATexte,
                                            forms::TTextAlign ATxtHAlign);
  static TypeInfosCell CreateShapeText(const TShapeInfos& AInfoShape, forms::TTextAlign APicHAlign,
                                       forms::TVerticalAlignment APicVAlign, StringView ATexte,
                                       forms::TTextAlign ATxtHAlign);
  static TypeInfosCell CreateHtmlStd(StringView AHTML);
  static TypeInfosCell CreateHtmlCache(THtmlDocument* ADoc);
  static TypeInfosCell CreateTotal(StringView ATotal, TypeTotalStyle AStyle);
  static TypeInfosCell CreateValTexte(double AValue, StringView ASuffix, StringView AOrigin, int32_t APrecision);
  // ft2par2 writes a number of ten digits or more in pairs ("01 02 03 04 05").
  static TypeInfosCell CreateTel(StringView AInd, StringView ATelNum, TypeFormatTel AFormat);
  static TypeInfosCell CreateMail(StringView AMail);
  static TypeInfosCell CreateLink(StringView ALink, TLinkProc ALinkProc);
  static TypeInfosCell CreateCoche(TypeCocheSelec ACoche, bool AFille);
  static TypeInfosCell CreateDrawControl(TDrawControl* ADC, forms::TTextAlign AHAlign,
                                         forms::TVerticalAlignment AVAlign);
  static TypeInfosCell DefaultInfoCell(const forms::TRect& ARect, const forms::TPoint& APos);
  // A typed cell read back from a text drawn by a column without cell
  // information: a number, a fraction, a date, a time, a value with its unit
  // or a duration "2h30"; otherwise (and for a text not starting with a
  // digit or "-") a text cell. An empty text leaves the record unfilled.
  static TypeInfosCell CreateFromText(StringView ATexte);

  void DefaultsProps(const forms::TRect& ARect, const forms::TPoint& APos);
  // Appends the elements on the side `AHAlign` names; a cell not filled yet
  // becomes a custom cell (it shows its elements only).
  void AddElementsToCell(const TElementInfos& AElementInfos, forms::TTextAlign AHAlign);
  bool Initialized() const { return FDrawCell != dwDefault; }
  // The cell's text for a purpose, computed once per purpose.
  String ToString(TypeInfoCellExport AType) const;
  // The hint text: an HTML cell's source behind the HTML marker; the text of
  // any other cell, escaped behind the marker when it begins with the marker
  // itself (a data text is never taken for markup).
  String ToHint() const;
  void ConvertToStat();
  // The text in lower case without diacritics, for the type-ahead search.
  void ConvertToParseur();
  // Phone, mail and link cells keep their own style.
  void SetFontStyle(forms::TFontStyles AStyle);
  void SetFontColor(forms::TColor AColor) { FFontColor = AColor; }
  // Only picture, glyph and drawn-control cells take a single element.
  void SetSingleElementInfo(const TElementInfo& AElement);

  TypeDrawCell DrawCell() const { return FDrawCell; }
  THtmlDocument* HtmlDoc() const { return FHtmlDoc; }
  TypeTotalStyle TotalStyle() const { return FTotalStyle; }
  const String& Texte() const { return FTexte; }
  const String& Suffix() const { return FSuffix; }
  const String& Prefix() const { return FPrefix; }
  const String& Hint() const { return FHint; }
  const String& NomRes() const { return FNomRes; }
  double Value() const { return FValue; }
  TypeDateTimeFormat DateFormat() const { return FDateFormat; }
  int32_t Precision() const { return FPrecision; }
  forms::TTextAlign TxtHAlign() const { return FTxtHAlign; }
  forms::TVerticalAlignment VAlign() const { return FVAlign; }
  IOutilDureeCP* IOutilDuree() const { return FIOutilDuree; }
  bool AvecFormatDuree() const { return FAvecFormatDuree; }
  TypeFormatDureeEnChaine FormatDuree() const { return FFormatDuree; }
  const TElementInfos& LeftElementInfos() const { return FLeftElementInfos; }
  const TElementInfos& RightElementInfos() const { return FRightElementInfos; }
  const TElementInfos& CenterElementInfos() const { return FCenterElementInfos; }
  bool CocheFille() const { return FCocheFille; }
  TypeCocheSelec TypeCoche() const { return FTypeCoche; }
  const forms::TRect& CellRect() const { return FCellRect; }
  const forms::TPoint& CellPos() const { return FCellPos; }
  forms::TFontStyles FontStyle() const { return FFontStyle; }
  forms::TColor FontColor() const { return FFontColor; }
  const TLinkProc& LinkProc() const { return FLinkProc; }
  forms::TTextAlign SinglePicHAlign() const { return FSinglePicHAlign; }
  const TElementInfo& SingleElementInfo() const { return FSingleElementInfo; }

  bool Alterne = false;
  bool NonEditable = false;
  TypeFontName FontName = fontDefault;
  int32_t Level = 0;
  int32_t ColSpan = 0;
  String CustomExportCSV;

 private:
  TypeDrawCell FDrawCell = dwDefault;
  THtmlDocument* FHtmlDoc = nullptr;
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  // One cached text per purpose: a display text must not answer an export.
  mutable String FToString[4];
  mutable uint8_t FToStringCalcule = 0;
  String FTexte;
  String FSuffix;
  String FPrefix;
  String FHint;
  String FNomRes;
  double FValue = 0;
  TypeDateTimeFormat FDateFormat;
  int32_t FPrecision = 0;
  forms::TTextAlign FTxtHAlign = forms::taLeftJustify;
  forms::TVerticalAlignment FVAlign = forms::taVerticalCenter;
  IOutilDureeCP* FIOutilDuree = nullptr;
  bool FAvecFormatDuree = false;
  TypeFormatDureeEnChaine FFormatDuree = fdcHeuresMinutes;
  TElementInfos FLeftElementInfos;
  TElementInfos FRightElementInfos;
  TElementInfos FCenterElementInfos;
  bool FCocheFille = false;
  TypeCocheSelec FTypeCoche = csPasDeCoche;
  forms::TRect FCellRect;
  forms::TPoint FCellPos;
  forms::TFontStyles FFontStyle;
  forms::TColor FFontColor = 0;
  TLinkProc FLinkProc;
  forms::TTextAlign FSinglePicHAlign = forms::taLeftJustify;
  TElementInfo FSingleElementInfo;

  String CalculerTexte(TypeInfoCellExport AType) const;
  void OublierTextes() { FToStringCalcule = 0; }
};

// The grouping information of one row.
struct TypeInfoCumul {
  bool FEstDeploye = false;
  int32_t FLevel = 0;
  int32_t FLevelMax = 0;
  TypeCelluleCumul FCelluleCumul = ccNonDefinie;
  String Texte;
  TypeDessinCumul DessinCumul = dcLigne;
  TypeOptionsCumul OptionsCumul;
  int32_t CustomColIndex = 0;
  int32_t CustomIndentNegatif = 0;
  int32_t CustomRepetitionOffset = 0;
  TypeGestionFlecheSansFils GestionFlecheSansFils = gfssInvisible;
  std::vector<TypeBoutonCumul> BoutonsCumul;
  bool AvecCouleurs = false;
  uint32_t NumeroArticle = 0;

  // A row at level 0 of a grouping with levels is taken as level 1 of at least two.
  static TypeInfoCumul CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax,
                                   TypeDessinCumul ADessinCumul);
  static TypeInfoCumul CreateLigneSeule(bool AEstDeploye, TypeDessinCumul ADessinCumul);
  void DeclarerTypeCellule(TypeCelluleCumul ATypeCelluleCumul) { FCelluleCumul = ATypeCelluleCumul; }
  bool EstDeployable() const;
};
