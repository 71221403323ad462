// The HTML document: the root block of the tree, and what the node classes
// ask of it (zoom and font ratio, draw options, the canvas, colours, the
// current line, the flat list of nodes, the programme's objects that nodes
// may name). The layout pass lives here: the draw routines of each element
// kind, selecting a node's font, laying children out and checking pages.
#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>

#include "drawing/colours/TypeJeuCouleur.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "foundation/texts/Chaine.h"

NV_RESOURCESTRING(SContenuNul, u"Null content !");
NV_RESOURCESTRING(SNouvellePage, u"new page !");
NV_RESOURCESTRING(SIndexPageIncorrect, u"Index page incorrect !");

NV_ENUM(TypeDrawOption, doCalcSize, doPrintMode, doMultiPages, doForceFontSize, doViewerMode, doCompactMode,
        doDoNotEraseBkg);
using TypeDrawOptions = TSet<TypeDrawOption>;
NV_ENUM(TypeDrawError, deNotFinished);
using TypeDrawErrors = TSet<TypeDrawError>;
NV_RESOURCESTRING(SPagesSansHauteurs,
                  u"Il faut d'abord faire appel à GetPagesHeights avant d'utiliser le mode multi-pages");
NV_RESOURCESTRING(SDepassementImpression, u"Dépassement de taille lors de l'impression !");
NV_ENUM(TypeLineSpacing, lsTiny, lsNormal, lsLarge, lsMemo);

// The deepest nesting the parser builds: a start tag that would open an
// element deeper is dropped (its content goes to the deepest open element),
// so that the tree's recursive walks stay within a bounded stack.
inline constexpr int kProfondeurMaxHtml = 200;

using TOnDecodeClassProc = std::function<void(StringView AClassName, THtmlContent* AHC)>;
class THtmlDocument;
namespace forms {
class TGraphicsLisse;
}
// Called once the rectangle is filled, before anything is painted on it.
using TOnBackgroundReady =
    std::function<void(THtmlDocument* ASender, forms::TCanvas* ACanvas, const forms::TRect& ADrawingRect)>;

class THtmlDocument : public THtmlBlock {
 public:
  using TypeDrawOption = ::TypeDrawOption;
  THtmlDocument();
  ~THtmlDocument() override;

  float ZoomFactor = 1.0f;
  float FCnvsFontRatio = 1.0f;
  // The density its text in points is drawn at on screen (0: the main form's, else the screen's): a
  // viewer gives its own, which may differ from the main form's.
  int PPIEcran = 0;
  TypeDrawOptions FDrawOptions;
  forms::TCanvas* Canvas = nullptr;
  bool VCLEnabled = true;
  forms::TColor OverrideFontColor = 0;
  // The theme's colours (light or dark) instead of the fixed ones, the
  // default. Changing it resets the document, source text included: what was
  // laid out with the former colours is made again by its owner.
  bool CouleursAuto() const { return FCouleursAuto; }
  void SetCouleursAuto(bool AValeur);
  // Printing keeps the fixed colours: the paper is white whatever the theme.
  bool CouleursDuTheme() const { return FCouleursAuto && !FDrawOptions.Contains(doPrintMode); }
  // The colour set offered to the owner (a viewer copies its skin's set here).
  TJeuxCouleurs JeuCouleur;
  std::vector<THtmlContent*> FlatChildNodes;
  TypeUrlType UrlType = utDefault;
  TOnDecodeClassProc OnDecodeClass;
  // The owner paints the background itself: preparing the document unsets
  // its background colour, and each painting pass calls it on the rectangle.
  TOnBackgroundReady OnBackgroundReady;
  // Called once as the document is destroyed: whoever keeps its address (a list painter's
  // cached documents) forgets it.
  std::function<void(THtmlDocument* ASender)> OnDestruction;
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
  // While a screen painting pass runs: the canvas's visible part (its clip).
  // The words more than a line above or below it are placed, not painted (a
  // viewer paints its whole document for the window it shows). Empty: all painted.
  forms::TRect FPartieVisible;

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

  // ---- Drawing primitives (canvas pen and brush), anti-aliased while the
  // pass has its smooth graphics (painting on screen, not printing).
  bool IsDrawing() const { return !FDrawOptions.Contains(doCalcSize); }
  void Line(forms::TPoint a, forms::TPoint b);
  void Rectangle(const forms::TRect& r);
  void RoundRectangle(const forms::TRect& r, int rayon);
  // AAlpha 0: opaque.
  void Ellipse(const forms::TRect& r, uint8_t AAlpha = 0);
  forms::TGraphicsLisse* Graphics() const { return FGraphics.get(); }
  // Input colours, the theme's when colours follow it.
  forms::TColor InputBackColor() const;
  forms::TColor InputTextColor() const;
  forms::TColor ChipsFrameColor() const;
  forms::TColor ChipsBackColor() const;

  // ---- The layout pass
  virtual void SelectContent(THtmlContent* noeud);
  int CurrentLineHeight();
  void ResetLine();
  virtual bool CheckPageBreak(int y, int bas, const forms::TRect& place);
  virtual bool DrawChildren(THtmlContent* noeud, const forms::TRect& rect, forms::TPoint& stylo, int& maxX);
  virtual bool DrawNode(THtmlContent* noeud, const forms::TRect& rect, forms::TPoint& stylo, int& maxX,
                        bool redessiner);
  static void MovePen(forms::TPoint& stylo, int x, int& maxX);

  // ---- Drawing the whole document, its lines and its pages
  // (NVHTMLDocumentMiseEnPage.cpp). Draw lays the tree out in ARect and,
  // unless doCalcSize, paints it; it answers the rectangle used.
  forms::TRect Draw(forms::TCanvas* ACanvas, const forms::TRect& ARect, TypeDrawOptions AOptions,
                    TypeDrawErrors& AErrors);
  // The document's margin inside ARect, in pixels at 96 PPI: kMargeDocNonFixee
  // (the default) gives 3, 0 none; DocMarginPx is the value scaled for the pass.
  static constexpr int kMargeDocNonFixee = -1;
  int DocMargin = kMargeDocNonFixee;
  int DocMarginPx() const;
  // Multi-page mode: the caller supplies the page height used while
  // measuring and the heights of the pages it paints; measuring suggests the cuts.
  int PageSize = 0;
  std::vector<int> PagesHeights;
  int PageIndex = 0;
  std::vector<int> SuggestedCuts() const { return FSuggestedCuts; }
  bool DocumentLoaded = false;
  double LastDrawingTime = 0;  // milliseconds
  TypeLineSpacing FLineSpacing = lsTiny;
  // Metrics of the pass, from the document font.
  int FDefaultCharHeight = 0, FComponentSpace = 0, FInputPadding = 0, FButtonSpace = 0;
  int FMinInputWidth = 0, FMinButtonWidth = 0;
  bool FIgnoreSpace = false, FTextHappened = false;
  // Justification: whether a word is already on the line, and whether the
  // last one ended with a space (the next word then follows a word gap).
  bool FMotSurLigne = false, FEspaceApresMot = false;
  int FTextHeight = 0, FSpaceWidth = 0;
  THtmlBlock* FLastBlock = nullptr;
  // Lists: the depth, the marker room and the numbering of the current list.
  int FLiIndent = 0, FLiLeftSpace = 0, FListCounter = 0;
  THtmlBlock* FCurrentUlOl = nullptr;
  // The markers painted by the last pass, in order (the layout debugger and the tests read them).
  struct TypeMarqueurListe {
    THtmlBlock* Item = nullptr;
    TypeUlAttribute Puce = ulNone;  // ulNone for a numbered item
    String Texte;
    forms::TRect Boite;
  };
  std::vector<TypeMarqueurListe> MarqueursListes;

  void BeginLayout(forms::TPoint& stylo);
  void EraseDocBackground(const forms::TRect& ARect);
  bool CheckOverflow(int haut, int bas, const forms::TRect& place);
  void DoPageBreak(int y);
  bool NewLine(const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  bool EnsureLineStart(const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  bool EndBlockLine(THtmlBlock* bloc, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  static void GrowMaxX(const forms::TRect& exterieur, const forms::TRect& interieur, int x, int& AMaxXPos);
  void GrowLineInput(int haut, int bas);
  void MarkNotFullyVisible(THtmlContent* noeud);
  int FontSizeOf(THtmlContent* noeud);
  bool DrawTextRun(THtmlInLine* AHI, const forms::TRect& ARect, forms::TPoint& ACurrentPos, int& AMaxXPos);
  // A text turned by its angle (degrees, clockwise), placed in one piece.
  bool DrawRotatedText(THtmlInLine* AHI, int angle, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                       int& AMaxXPos);
  // What the words of one text run share, worked out once for the run (a
  // layout places tens of thousands of words).
  struct TypeRunTexte {
    TypeVAlignment Decalage = vaInherit;  // sub and sup
    bool PoliceIcones = false;            // words in the icon font
  };
  // What follows a placed word: the next word, a new line (the line is full),
  // or nothing more on this line (it reached the edge of a line that neither
  // wraps nor shows its overflow).
  enum TypeApresMot { amSuite, amLignePleine, amBordAtteint };
  // largeur: the word's width in the canvas font, measured here when negative.
  bool PlaceWord(THtmlInLine* AHI, StringView mot, int largeur, const TypeRunTexte& run, const forms::TRect& ARect,
                 forms::TPoint& ACurrentPos, int& AMaxXPos, TypeApresMot& apres);

  // ---- After a painting pass (NVHTMLDocumentMiseEnPage.cpp)
  // Paints one node again where the last painting pass put it (hover and
  // pressed states), without laying the document out.
  void ReDrawNode(THtmlContent* AHC);
  // Outlines the rectangles of the last painting pass (the layout debugger).
  void ShowDebugBorders(forms::TCanvas* ACanvas, bool ABlocks, bool AInlines);

  // ---- Boxes of blocks (NVHTMLDessinBlocs.cpp)
  void InitBlockRects(THtmlBlock* bloc, const forms::TRect& ARect, forms::TPoint stylo);
  void FinishBlockRects(THtmlBlock* bloc, const forms::TRect& ARect, const forms::TRect& contenu,
                        forms::TPoint& ACurrentPos, bool deborde);
  bool BeginBackground(THtmlContent* noeud);
  void PaintBackgroundAndChildren(THtmlBlock* bloc, const forms::TRect& contenu, size_t premier);
  bool ParagraphBreak(THtmlBlock* bloc, bool ouverture, const forms::TRect& ARect, forms::TPoint& ACurrentPos,
                      int& AMaxXPos);
  int BulletSize() const;
  String ListMarkerText(const THtmlBlock* liste, int numero) const;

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
  // the program's one link opener: http, https and mailto only. Without
  // `message`, a failure is said through the opener's reporter (a click on
  // a link that opens nothing is never silent).
  static bool OuvrirLienNoeud(THtmlContent* noeud, String* message = nullptr);

 private:
  bool FCouleursAuto = true;
  String FHTMLString;
  std::map<String, TObject*> objets_;
  std::vector<int> FSuggestedCuts;
  int FCurrentCut = 0, FLastPageY = 0, FPageTopsSum = 0;
  bool FPageBreak = false, FPageBreakDone = false;
  TypeDrawOptions FOptionsAvantFond;
  // The pen X where the current line of an aligned block starts once shifted
  // (INT_MIN: not shifted): nothing is on that line yet, as when measuring.
  int FDebutLigneDecalee = INT_MIN;
  // Lays the block out without painting, on copies of the pen, to record its
  // lines: through its draw routine, or for a table cell (laid out by the
  // table manager) through its children in its content rectangle.
  // The smooth graphics of the pass's canvas, made by Draw and ReDrawNode for
  // their painting and released at their end (the canvas is the caller's).
  std::unique_ptr<forms::TGraphicsLisse> FGraphics;
  void CreateDocGraphics();
  void MesurerLignesAlignees(THtmlBlock* bloc, const forms::TRect& ARect, forms::TPoint stylo, int maxX,
                             bool cellule = false);
  void DecalerDebutLigne(forms::TPoint& stylo, int decalage);

 public:
  // Nothing placed yet on the current line: the pen is at the left edge, or
  // where an aligned line starts.
  // Table cells: the last line of an aligned cell recorded once its
  // children are measured; before painting, its recorded lines taken up
  // again when measured at the same content width, else measured again.
  void FinirLignesCellule(THtmlBlock* cellule, const forms::TRect& contenu, forms::TPoint stylo);
  void PreparerLignesCellule(THtmlBlock* cellule, const forms::TRect& contenu, forms::TPoint stylo);
  bool AuDebutDeLigne(forms::TPoint stylo, int gauche) const {
    return stylo.X <= gauche || stylo.X == FDebutLigneDecalee;
  }
};
