// The tree of the HTML renderer: THtmlContent (the common base), THtmlInLine
// (inline elements and text runs) and THtmlBlock (block elements, and the
// base of the document, the root). Nodes grow the tree with the default
// style of each element kind, read their attributes and CSS declarations,
// inherit their style from their ancestors once, and answer the document's
// layout pass with their geometry (sizes, margins, paddings, borders, line
// heights) and, for blocks, the alignment of each laid-out line.
#pragma once

#include <memory>
#include <vector>

#include "drawing/html/NVHTMLUtils.h"
#include "drawing/html/NVHTMLVocabulaire.h"
#include "platform/core/ResString.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/loop/Component.h"

namespace forms {
class TGraphic;
}

class THtmlDocument;
class THtmlBlock;
class THtmlInLine;
class TTableManager;

NV_RESOURCESTRING(SAjoutNoeudInterdit, u"Ajout noeud interdit !");
NV_RESOURCESTRING(SAffectationDocumentImpossible, u"Impossible d'affecter un document !");

// The largest side of a picture decoded from a data URI of an "src" attribute.
inline constexpr int kCoteMaxImageHtml = 4096;

// Lengths read from HTML texts are kept within this many pixels (and
// percentages within this number), so that the sums of the layout stay far
// from the integers' limits; line-height factors within the other.
inline constexpr int kLongueurMaxHtml = 1'000'000;
inline constexpr double kFacteurLigneMaxHtml = 1000.0;

using TColorsArray = std::array<forms::TColor, 3>;  // indexed by TypeFontColorStyle

class THtmlContent : public TObject {
 public:
  THtmlContent();
  ~THtmlContent() override;

  // ---- Fields (the document reads and writes them)
  THtmlContent* FParent = nullptr;
  // A THtmlInLine, else a THtmlBlock: the layout asks it of every node and
  // word, where a dynamic_cast cost a tenth of a layout.
  bool FEnLigne = false;
  bool FSelected = false;
  bool FHidden = false;
  int FBorderRadius = 0;
  THtmlBlock* FParentBlock = nullptr;
  bool FOverrideFtSize = false;
  bool FFullyVisible = true;
  bool FAttrDecoded = false;
  THtmlDocument* FDocument = nullptr;
  forms::TRect FDrawBorderRect;
  bool FInternalUse = false;
  String FId, FResourceId, FClass;
  String FOnClick, FOnMouseOver, FOnMouseOut;
  TypeVAlignment FVAlign = vaInherit;
  TypeHAlignment FHAlign = haInherit;
  int FTextAngle = 0;
  forms::TColor FBckUpBrushColor = forms::clNone;
  forms::TPoint FBckUpTopLeftPos;
  forms::TRect FBckUpDrawingRect;
  int FBckUpLineSize = 0;
  int FBckUpIncreaseLineInputTop = 0;
  int FBckUpIncreaseLineInputBottom = 0;
  bool FBckUpFirstOfTheLine = false;
  std::vector<forms::TRect> FCalcRects, FRects;
  std::vector<std::unique_ptr<THtmlContent>> FChildNodes;
  TypeBlockState FState = opened;
  TColorsArray FColors{forms::clNone, forms::clNone, forms::clNone};
  TypeOlAttribute FOlAttribute = Numeric;
  TypeUlAttribute FUlAttribute = ulNone;
  TypeOverflowAttribute FOverflowAttribute = oaInherit;
  TypeTxtOverflowAttr FTxtOverflowAttribute = toaInherit;
  TypeWhiteSpace FWhiteSpace = whsInherit;
  bool FContentModified = false;
  bool FCumulDeltaFtSize = false;
  String FTitle;
  String FURL;
  int FDeltaFtSize = 0;
  String FftName;
  int FftSize = 0;
  TypeParamUnit FFtUnit = puNotDefined;
  forms::TFontStyles FftStyles;
  TypeTextDecorations FTextDeco{tdInherit};
  TypeFontWeight FFontWeight = fwInherit;
  int FBoldValue = 0;
  TypeFontStyle FFontStyle = ftsInherit;
  int FLineHeight = 0, FLineHPerCent = 0;
  double FLineHFactor = 0;
  int FWidth = 0, FHeight = 0;
  int FWidthPerCent = 0, FHeightPerCent = 0;
  THtmlContent* FRelativeHCHeight = nullptr;
  TBorderPixels FMarginPixels{};
  forms::TRect FMarginPerCent;
  TBorderPixels FBorderPixels{};
  TBorderColors FBorderColors{forms::clNone, forms::clNone, forms::clNone, forms::clNone};
  TBorderStyles FBorderStyles{forms::psClear, forms::psClear, forms::psClear, forms::psClear};
  TBorderPixels FPaddingPixels{};
  forms::TRect FPaddingPerCent;
  TypeOnOffNot FShadowText = NotDefined;
  forms::TSize FShadowSize;
  forms::TColor FShadowClr = forms::clBlack;
  bool FPreStyle = false;
  TBorderColors FOutlineColors{forms::clNone, forms::clNone, forms::clNone, forms::clNone};
  TBorderPixels FOutlinePixels{};
  TBorderStyles FOutlineStyles{forms::psClear, forms::psClear, forms::psClear, forms::psClear};
  int64_t FNodeTag = 0;
  TObject* FNodeData = nullptr;
  TObject* FReserved = nullptr;

  // ---- Virtual operations
  virtual int BorderWidth();
  virtual void SetDrawFunc() = 0;
  virtual forms::TSize CalcSize(const forms::TRect& conteneur, bool remplir);
  virtual forms::TRect ContentRect(const forms::TRect& conteneur, forms::TPoint stylo) = 0;
  virtual int LineHeight(int hauteurTexte, int interligne);
  virtual int PaddingLeft(int base);
  virtual int PaddingRight(int base);
  virtual int PaddingTop();
  virtual int PaddingBottom();
  virtual bool CanAddChild();
  virtual bool HasBorders();
  virtual bool DrawFrame(forms::TPoint& stylo, int& maxX) = 0;
  virtual bool GetBorderRects(std::vector<forms::TRect>& rects) = 0;
  // The value is lower-cased; answers whether the property was handled.
  virtual bool ApplyCssProperty(TypeCssPropriete propriete, StringView valeur);
  virtual void InheritStyles();
  virtual bool InheritsFontColor() = 0;
  // `propriete`: the CSS property name of a "style" declaration (empty otherwise).
  virtual void ApplyAttribute(StringView propriete, TypeHtmlAttribut attribut, StringView valeur);
  virtual String InfosToString();
  virtual THtmlInLine* AddInlineChild(TypeHtmlInLine genre);
  virtual String TypeToString() = 0;
  virtual String DebugLine(bool arbreParents);
  virtual void DrawBorders();

  // ---- Tree
  THtmlContent* Parent() const { return FParent; }
  void SetParent(THtmlContent* parent);
  THtmlDocument* Document() const { return FDocument; }
  THtmlBlock* ParentBlock();
  // Detaches and deletes every child (taking them out of the document's flat list).
  void ClearChildren();

  // ---- Properties
  forms::TColor ColorBack() const { return FColors[fcsBkg]; }
  void SetColorBack(forms::TColor c) { FColors[fcsBkg] = c; }
  forms::TColor ColorFont();
  void SetColorFont(forms::TColor c) { FColors[fcsFont] = c; }
  forms::TColor ColorFrame();
  String Title() const;
  void SetTitle(StringView titre);
  forms::TRect ZoneRect() const;
  bool Updated() const { return FContentModified; }
  const String& URL() const { return FURL; }
  const String& Id() const { return FId; }
  const String& NodeClass() const { return FClass; }
  int TextAngle() const { return FTextAngle; }

  // ---- Scaling and geometry
  int RealSize(int taille) const;
  int RealDPISize(int taille) const;
  int SideSize(int pixels, int pourcent, int base) const;
  int MarginLeft(int base) const;
  int MarginRight(int base) const;
  int MarginTop() const;
  int MarginBottom() const;
  int LostBottom();
  bool ClipsOverflow() const;
  bool IsHAligned() const { return FHAlign == haRight || FHAlign == haCenter || FHAlign == haJustify; }

  // ---- Debugging texts
  String GetDepth();

  // ---- Value readers (lengths through the document's canvas font ratio)
  double RatioPolice() const;
  TypeParamUnit ParseSize(StringView texte, int& pixels, int& pourcent, bool nuEnPixels) const;
  bool ParseBoxSides(StringView texte, TBorderPixels& pixels, forms::TRect& pourcents) const;
  bool ParseBorder(StringView texte, int& largeur, forms::TPenStyle& style, forms::TColor& couleur) const;
  bool ParseBorderAll(StringView texte, TBorderPixels& largeurs, TBorderStyles& styles,
                      TBorderColors& couleurs) const;

 protected:
  void ApplyKindDefaults(THtmlContent* enfant);
  void AjouterEnfant(std::unique_ptr<THtmlContent> enfant);
  void DessinerBorduresRect(const std::vector<forms::TRect>& rects);
};

class THtmlInLine : public THtmlContent {
 public:
  using TDrawHiNodeFunc = bool (THtmlDocument::*)(THtmlInLine* AHI, const forms::TRect& ARect,
                                                  forms::TPoint& ACurrentPos, int& AMaxXPos);
  THtmlInLine();
  ~THtmlInLine() override;

  String FValue;
  String FMaxLValue;
  bool FMaxLValueValide = false;
  TDrawHiNodeFunc FDrawFunc = nullptr;
  String FClearText;
  std::vector<String> FTextArray;
  // The pieces of the text the layout places (a word with the separators
  // after it, and whether a line end follows) with their widths in the font
  // they were last measured in: a layout at another width cuts and measures
  // nothing again. Kept with the text they were cut from.
  struct TypeMorceauTexte {
    uint32_t Debut = 0, Longueur = 0;
    int Largeur = 0;
    bool Retour = false;
    // A path or an address (a word with a "/"): one piece, broken after
    // its "/" only when it is wider than a line.
    bool Chemin = false;
  };
  struct TypeMorceauxTexte {
    String Texte;
    std::vector<TypeMorceauTexte> Morceaux;
    bool Coupes = false, Mesures = false;
    String Police;
    int Hauteur = 0, Ppi = 0;
    forms::TFontStyles Styles;
    forms::TFontQuality Qualite = forms::fqDefault;
    forms::TFontPitch Chasse = forms::fpDefault;
    forms::TFontCharset Jeu = 0;
  };
  TypeMorceauxTexte FMorceaux;
  TypeHtmlInLine FInLineType = hiSpan;
  TypeInputAttribute FInputAttribute = iaText;
  TypeUrlType FUrlType = utDefault;
  bool FDown = false, FChecked = false, FDisabled = false;
  String FName;
  // The decoded picture of a data URI or a resource (owned), or the
  // placeholder of a metafile picture; FPng is the image cache's (not owned).
  std::unique_ptr<forms::TGraphic> FImage;
  forms::TGraphic* FPng = nullptr;
  bool FImagePlaceholder = false;
  int FInputGraphicWidth = 0;
  int FRows = 0, FCols = 0;
  bool FReadOnly = false;
  int FMaxLength = 1024;
  int FInputSize = 0;
  TypeCodeChar FArdelCode = 0;
  TypeArdelFontSuperposition FArdelSuperPos = fsNone;
  TypeArdelFontColor FArdelSupClr = fcNone;
  String FArdelStateText;
  bool Over = false;

  int BorderWidth() override;
  void SetDrawFunc() override;
  forms::TSize CalcSize(const forms::TRect& conteneur, bool remplir) override;
  forms::TRect ContentRect(const forms::TRect& conteneur, forms::TPoint stylo) override;
  int LineHeight(int hauteurTexte, int interligne) override;
  bool CanAddChild() override;
  bool HasBorders() override;
  bool DrawFrame(forms::TPoint& stylo, int& maxX) override;
  bool GetBorderRects(std::vector<forms::TRect>& rects) override;
  void InheritStyles() override;
  bool InheritsFontColor() override;
  void ApplyAttribute(StringView propriete, TypeHtmlAttribut attribut, StringView valeur) override;
  String InfosToString() override;
  THtmlInLine* AddInlineChild(TypeHtmlInLine genre) override;
  String TypeToString() override;
  String DebugLine(bool arbreParents) override;

  TypeHtmlInLine InLineType() const { return FInLineType; }
  TypeInputAttribute InputType() const { return FInputAttribute; }
  TypeUrlType UrlType() const { return FUrlType; }
  const String& Name() const { return FName; }
  bool IsReadOnly() const { return FReadOnly; }
  int MaxLength() const { return FMaxLength; }
  String Value();
  void SetValue(StringView valeur);
  bool Disabled() const;
  void SetDisabled(bool v);
  bool Down() const { return FDown; }
  void SetDown(bool v);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  String ClearText() const;
  void SetClearText(StringView texte);

 private:
  void ChargerImageSource(StringView valeur);
  void ChargerImageRessource(StringView nom);
};

class THtmlBlock : public THtmlContent {
 public:
  using TDrawHbNodeFunc = bool (THtmlDocument::*)(THtmlBlock* AHB, const forms::TRect& ARect,
                                                  forms::TPoint& ACurrentPos, int& AMaxXPos);
  struct TypeLineInfo {
    int LineOffsetX = 0;
    int WordSpacingX = 0;
    int LineModulo = 0;
    int TmpLineModulo = 0;
    friend bool operator==(const TypeLineInfo&, const TypeLineInfo&) = default;
  };

  THtmlBlock();
  ~THtmlBlock() override;

  TDrawHbNodeFunc FDrawFunc = nullptr;
  TypeHtmlBlock FBlockType = hbDiv;
  int FRowSpan = 0, FColSpan = 0;
  int FCellPadding = 1;
  std::unique_ptr<TTableManager> FTM;
  std::unique_ptr<std::vector<TypeLineInfo>> FLinesInfo;
  int FLinesIndex = 0;
  forms::TRect FBkpLinesRect;
  bool FOffsetNextInline = false;
  int FWordsCount = 0;  // the word gaps of the line being measured
  bool FEndingBlock = false;

  int BorderWidth() override;
  void SetDrawFunc() override;
  forms::TRect ContentRect(const forms::TRect& conteneur, forms::TPoint stylo) override;
  int PaddingLeft(int base) override;
  int PaddingRight(int base) override;
  int PaddingTop() override;
  int PaddingBottom() override;
  bool DrawFrame(forms::TPoint& stylo, int& maxX) override;
  bool GetBorderRects(std::vector<forms::TRect>& rects) override;
  bool ApplyCssProperty(TypeCssPropriete propriete, StringView valeur) override;
  void InheritStyles() override;
  bool InheritsFontColor() override { return true; }
  void ApplyAttribute(StringView propriete, TypeHtmlAttribut attribut, StringView valeur) override;
  String TypeToString() override;
  String DebugLine(bool arbreParents) override;
  void DrawBorders() override;

  THtmlBlock* AddBlockChild(TypeHtmlBlock genre);
  TypeHtmlBlock BlockType() const { return FBlockType; }
  bool EstCellule() const { return FBlockType == hbTd || FBlockType == hbTh; }

  // ---- Line list
  void StartLines();
  void EndLine(THtmlInLine* dernier, const forms::TRect& ligne, forms::TPoint stylo);
  TypeLineInfo NextLine();
  void ResetLineModulos();
  void ClearLines();
};

// Tests whether a node is a block (an inline) of one of the kinds; false for nil.
bool TestBlockType(const THtmlContent* noeud, TypeHtmlsBlock genres);
// The node as an inline or as a block, or null when it is the other kind.
inline THtmlInLine* EnLigneHtml(THtmlContent* n) { return n && n->FEnLigne ? static_cast<THtmlInLine*>(n) : nullptr; }
inline const THtmlInLine* EnLigneHtml(const THtmlContent* n) {
  return n && n->FEnLigne ? static_cast<const THtmlInLine*>(n) : nullptr;
}
inline THtmlBlock* BlocHtml(THtmlContent* n) { return n && !n->FEnLigne ? static_cast<THtmlBlock*>(n) : nullptr; }
inline const THtmlBlock* BlocHtml(const THtmlContent* n) {
  return n && !n->FEnLigne ? static_cast<const THtmlBlock*>(n) : nullptr;
}
bool TestInLineType(const THtmlContent* noeud, TypeHtmlsInLine genres);

// ---- Text cursor primitives of the parser (the text ends with a NUL character)
inline bool AtEnd(const char16_t* p) { return *p == 0; }
inline const char16_t* NextChar(const char16_t* p) { return *p ? p + 1 : p; }
const char16_t* NextCharBounded(const char16_t* p, const char16_t* fin, bool& depasse);
String CopyRange(const char16_t* debut, const char16_t* fin);
// Moves to the next character of `ensemble`, answering the text passed over
// (empty, the cursor on the NUL, when none comes).
String ScanToSet(const char16_t*& p, StringView ensemble);

// The attributes of one start tag, the text after its name from `debut` to
// `fin` (a NUL-terminated text), applied to the node.
void ParseTagAttributes(THtmlContent* noeud, const char16_t* debut, const char16_t* fin);
void ApplyAttributeValue(THtmlContent* noeud, TypeHtmlAttribut attribut, const char16_t*& p, const char16_t* fin);
void ApplyBooleanAttribute(THtmlContent* noeud, TypeHtmlAttribut attribut);

// ---- Number readers of attribute and CSS values
int ParseInt(StringView texte, int base);
int ParseAbsInt(StringView texte);
TypeParamUnit ParseUnit(StringView texte);
double ParseFloat(StringView texte);
bool ParseBorderStyle(StringView motCle, forms::TPenStyle& style);

// ---- Icon-font glyph nodes
// The description of the node's glyph in a state (normal, or disabled or
// down for glyphs drawn on input buttons).
TypeInfoChar ArdelFontInfo(THtmlInLine* noeud, TypeArdelFontState etat);
// The size of the glyph measured in a square of the text height on the document's canvas.
forms::TSize ArdelFontSize(THtmlInLine* noeud, const TypeInfoChar& info, int hauteurTexte);
