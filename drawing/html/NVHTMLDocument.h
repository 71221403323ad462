// The HTML document: the root block of the tree, and what the node classes
// ask of it (zoom and font ratio, draw options, the canvas, colours, the
// current line, the flat list of nodes, the programme's objects that nodes
// may name). The layout pass lives here: the draw routines of each element
// kind, selecting a node's font, laying children out and checking pages.
#pragma once

#include <functional>
#include <map>

#include "drawing/html/NVHTMLNoeuds.h"
#include "foundation/texts/Chaine.h"

NV_RESOURCESTRING(SContenuNul, u"Null content !");
NV_RESOURCESTRING(SNouvellePage, u"new page !");
NV_RESOURCESTRING(SIndexPageIncorrect, u"Index page incorrect !");

NV_ENUM(TypeDrawOption, doCalcSize, doPrintMode, doMultiPages, doForceFontSize, doViewerMode);
using TypeDrawOptions = TSet<TypeDrawOption>;
NV_ENUM(TypeLineSpacing, lsTiny, lsNormal, lsLarge, lsMemo);

// The deepest nesting the parser builds: a start tag that would open an
// element deeper is dropped (its content goes to the deepest open element),
// so that the tree's recursive walks stay within a bounded stack.
inline constexpr int kProfondeurMaxHtml = 200;

using TOnDecodeClassProc = std::function<void(StringView AClassName, THtmlContent* AHC)>;

class THtmlDocument : public THtmlBlock {
 public:
  using TypeDrawOption = ::TypeDrawOption;
  THtmlDocument();
  ~THtmlDocument() override;

  float ZoomFactor = 1.0f;
  float FCnvsFontRatio = 1.0f;
  TypeDrawOptions FDrawOptions;
  forms::TCanvas* Canvas = nullptr;
  bool VCLEnabled = true;
  forms::TColor OverrideFontColor = 0;
  // The theme's colours instead of the fixed ones.
  bool CouleursAuto = false;
  std::vector<THtmlContent*> FlatChildNodes;
  TypeUrlType UrlType = utDefault;
  TOnDecodeClassProc OnDecodeClass;
  int LineSpacingPx = 6;
  int FLineSize = 0;
  int FIncreaseLineInputTop = 0, FIncreaseLineInputBottom = 0;
  forms::TRect FDestRect;
  THtmlInLine* FCurrInline = nullptr;
  THtmlContent* FCurrentContent = nullptr;
  bool FFirstOfTheLine = true;
  int FDefaultFontSize = 8;
  String FDefaultFontName = u"Arial";
  // Set when content went below the room (single page).
  bool FSizeOverflow = false;

  void SetLineSpacing(TypeLineSpacing espacement);

  // ---- The programme's objects that the "tobject" attribute names: an
  // identifier into this table, never an address; an unknown one is ignored.
  void DeclarerObjet(StringView identifiant, TObject* objet);
  TObject* ObjetDeclare(StringView identifiant) const;

  // ---- Colours
  forms::TColor BackgroundColour() const;
  forms::TColor FrameColour() const;
  forms::TColor GreyTextColour() const;
  forms::TColor ThemeColour(forms::TColor couleur) const;
  int BorderCap() const;

  // ---- Drawing primitives (canvas pen and brush)
  bool IsDrawing() const { return !FDrawOptions.Contains(doCalcSize); }
  void Line(forms::TPoint a, forms::TPoint b);
  void Rectangle(const forms::TRect& r);
  void RoundRectangle(const forms::TRect& r, int rayon);

  // ---- The layout pass
  virtual void SelectContent(THtmlContent* noeud);
  int CurrentLineHeight();
  void ResetLine();
  virtual bool CheckPageBreak(int y, int bas, const forms::TRect& place);
  virtual bool DrawChildren(THtmlContent* noeud, const forms::TRect& rect, forms::TPoint& stylo, int& maxX);
  virtual bool DrawNode(THtmlContent* noeud, const forms::TRect& rect, forms::TPoint& stylo, int& maxX,
                        bool redessiner);
  static void MovePen(forms::TPoint& stylo, int x, int& maxX);

  // ---- Draw routines of the element kinds
  virtual bool DrawTextNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  virtual bool DrawBrNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  virtual bool DrawHrNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  virtual bool DrawInputNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                             int& AMaxXPos);
  virtual bool DrawSelectNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                              int& AMaxXPos);
  virtual bool DrawTextAreaNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                                int& AMaxXPos);
  virtual bool DrawImgNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  virtual bool DrawArdelFontNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                                 int& AMaxXPos);
  virtual bool DrawInlineNode(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                              int& AMaxXPos);
  virtual bool DrawBlockNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  virtual bool DrawTableNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  virtual bool DrawHeadingNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                               int& AMaxXPos);
  virtual bool DrawListNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  virtual bool DrawListItemNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                                int& AMaxXPos);
  virtual bool DrawBlockquoteNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                                  int& AMaxXPos);
  virtual bool DrawFieldSetNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                                int& AMaxXPos);
  virtual bool DrawCaptionNode(THtmlBlock* AHB, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                               int& AMaxXPos);

  String TypeToString() override { return u"html"; }

  // ---- Source text and parsing (NVHTMLDocumentAnalyse.cpp)
  const String& HTMLString() const { return FHTMLString; }
  // Resets the document, then keeps the text; the tree is built on demand.
  void SetHTMLString(StringView texte);
  void Reset();
  // Builds the tree from the source text; true when a node was made.
  bool PrepareDocument();
  bool DocumentReady() const { return !FlatChildNodes.empty(); }
  // Adds the nodes of a second text after the present ones.
  bool AppendDocument(StringView html);
  // Outside 0.25..8 ignored; within 0.1 of a whole number, that number.
  void SetZoomFactor(float facteur);
  void SetDefaultFont(StringView nom, int taillePt, forms::TFontStyles styles);
  // Writes the source text (UTF-8), replacing the file whole.
  void SaveToFile(StringView nomFichier) const;
  double PrepareTime = 0;  // seconds taken by the last parse
  bool WordsSelected = false;

  // ---- Hit-testing, search and plain text (NVHTMLDocumentRecherche.cpp),
  // on the rectangles of the last painting pass.
  bool HitTest(int x, int y, THtmlContent*& AHtmlContent);
  bool HitTestBlock(int x, int y, TypeHtmlsBlock genres, THtmlBlock*& AHtmlBlock);
  bool HitTestInline(int x, int y, TypeHtmlsInLine genres, THtmlInLine*& AHtmlInLine);
  void GetContentsAt(forms::TPoint pt, std::vector<THtmlBlock*>& blocs, std::vector<THtmlInLine*>& inlines);
  static THtmlContent* GetAHrefParent(THtmlContent* noeud);
  // Marks every occurrence with a highlight and answers the text nodes made
  // for them (owned by the tree, until the next preparation).
  std::vector<THtmlContent*> SearchWords(const std::vector<String>& mots, TypeSearchSensitives sensibilites);
  static String GetNodeText(THtmlContent* noeud);
  String ToPlainText(StringView separateur);
  // Opens the link of a node (its enclosing link, else its own URL) through
  // the program's one link opener: http, https and mailto only.
  static bool OuvrirLienNoeud(THtmlContent* noeud, String* message = nullptr);

 private:
  String FHTMLString;
  std::map<String, TObject*> objets_;
};
