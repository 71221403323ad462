// The HTML document: the root block of the tree, and what the node classes
// ask of it (zoom and font ratio, draw options, the canvas, colours, the
// current line, the flat list of nodes, the programme's objects that nodes
// may name). The layout pass lives here: the draw routines of each element
// kind, selecting a node's font, laying children out and checking pages.
#pragma once

#include <functional>
#include <map>

#include "drawing/html/NVHTMLNoeuds.h"

NV_RESOURCESTRING(SContenuNul, u"Null content !");
NV_RESOURCESTRING(SNouvellePage, u"new page !");
NV_RESOURCESTRING(SIndexPageIncorrect, u"Index page incorrect !");

NV_ENUM(TypeDrawOption, doCalcSize, doPrintMode, doMultiPages, doForceFontSize, doViewerMode);
using TypeDrawOptions = TSet<TypeDrawOption>;
NV_ENUM(TypeLineSpacing, lsTiny, lsNormal, lsLarge, lsMemo);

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

 private:
  std::map<String, TObject*> objets_;
};
