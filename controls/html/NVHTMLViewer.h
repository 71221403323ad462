// The HTML viewer: one HTML text of the program's renderer in a scrolling
// window. It lays the document out for its width, sizes itself to the
// content when asked (SetMarges), scrolls vertically, zooms with Ctrl and
// the wheel, and handles what the user does inside the document: text
// selection and copy, links (through the program's link opener only), the
// onclick / onmouseover / onmouseout node events, hit-test events and the
// document's check boxes, toggle switches, radio buttons (grouped by name)
// and buttons.
//
// The document is painted on a windowless zone as high as the document,
// which moves under the viewer when it scrolls. The form library's
// coordinates are not limited to 16 bits: the document is not cut at
// 65,535 pixels, only at the widget size limit of the platform.
#pragma once

#include <memory>
#include <vector>

#include "controls/zones/NVDrawingZone.h"
#include "drawing/colours/TypeJeuCouleur.h"
#include "drawing/html/NVHTMLDocument.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/ScrollingWinControl.h"

struct TDbgCommand;
class TDbgCommandList;

NV_RESOURCESTRING(SCopierSelectionViewer, u"Copier la sélection");

namespace forms {
class TPopupMenu;
class TEdit;
class TListBox;
class TRichEdit;
}  // namespace forms

class TNVCustomHTMLViewer;

NV_ENUM(TypePrepareEdit, peEraseAll, peSelectAll, peSelectEnd);
NV_ENUM(TypeNodeOverEffectItem, noeSelection, noeSelectionSkin, noeCustom, noeEncadre);
using TypeNodeOverEffect = TSet<TypeNodeOverEffectItem>;

using TNVHTMLViewerNotifyEvent = TDelegate<void(TNVCustomHTMLViewer* ASender)>;
using TNVHTMLViewerInlineEvent = TDelegate<void(TNVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline)>;
using TNVHTMLViewerHitTestEvent =
    TDelegate<void(TNVCustomHTMLViewer* ASender, forms::TShiftState AShift, const std::vector<THtmlBlock*>& AHtmlBlocks,
                   const std::vector<THtmlInLine*>& AHtmlInlines)>;
using TNVHTMLViewerNodeMouseOverEvent =
    TDelegate<void(TNVCustomHTMLViewer* ASender, forms::TShiftState AShift, const String& AProcId,
                   THtmlContent* AHtmlContent, TypeNodeOverEffect& ANodeEffect)>;
using TNVHTMLViewerNodeMouseEvent = TDelegate<void(TNVCustomHTMLViewer* ASender, forms::TShiftState AShift,
                                                   const String& AProcId, THtmlContent* AHtmlContent)>;
using TNVHTMLViewerCanCheck =
    TDelegate<void(TNVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline, bool& AAccept, bool AChecked)>;
using TNVHTMLViewerCanEdit =
    TDelegate<void(TNVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline, bool& AAccept, const String& AText)>;
using TNVHTMLViewerPrepareEdit = TDelegate<void(TNVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline,
                                                const String& AText, TypePrepareEdit& APrepareEdit)>;
using TNVHTMLViewerBeforeBrowse = TDelegate<void(TNVCustomHTMLViewer* ASender, THtmlContent* AHC, bool& AExecute)>;
using TNVHTMLViewerOnHint =
    TDelegate<void(TNVCustomHTMLViewer* ASender, const std::vector<THtmlContent*>& AHCs, String& AHint)>;
using TNVHTMLViewerCustomCursor = TDelegate<forms::TCursor(TNVCustomHTMLViewer* ASender, forms::TCursor ANewCursor,
                                                           const std::vector<THtmlBlock*>& AHtmlBlocks,
                                                           const std::vector<THtmlInLine*>& AHtmlInlines)>;

// One selected fragment: its text and its rectangle in the document.
struct TRectTextInfo {
  String FTxtInfo;
  forms::TRect FTxtRect;
  friend bool operator==(const TRectTextInfo&, const TRectTextInfo&) = default;
};
// The selection, in reading order (top, then left).
using TListTxtInfo = std::vector<TRectTextInfo>;
void TrierListTxtInfo(TListTxtInfo& AListe);

// The largest height the viewer lays a document out in: the platform's
// widget size limit (16,777,215 pixels); nothing is cut below it, and a
// document cut at it ends with a line that says so.
inline constexpr int kHauteurMaxDocumentViewer = 16777215;
// The line at the end of a document cut at that height.
NV_RESOURCESTRING(SDocumentTronqueViewer, u"Document tronqué : la suite du document ne peut pas être affichée.");

// The windowless zone the document is painted on: painted straight on the
// viewer's surface, clipped to what shows, without a buffer of its size.
class TNVZoneDocumentHtml : public TNVDrawingZone {
  NV_OBJET(TNVZoneDocumentHtml, TNVDrawingZone);

 public:
  explicit TNVZoneDocumentHtml(TComponent* AOwner);
  void Draw() override;
  void Dispatch(forms::TMessage& AMessage) override;
};

class TNVCustomHTMLViewer : public forms::TScrollingWinControl {
  NV_OBJET(TNVCustomHTMLViewer, forms::TScrollingWinControl);

 public:
  explicit TNVCustomHTMLViewer(TComponent* AOwner);
  ~TNVCustomHTMLViewer() override;

  THtmlDocument& Document() { return *FDocument; }
  TNVZoneDocumentHtml* Zone() const { return FZone; }
  bool LaidOut() const { return FLaidOut; }

  // ---- The text
  bool SetHTML(StringView AText);
  bool DocumentChanged();
  bool AppendHTML(StringView AText);
  void Reload();
  // AScrollTo: 0 the top, 1 the bottom, anything else keeps the position.
  virtual void Relayout(int AScrollTo);
  virtual forms::TCanvas& GetDrawCanvas();
  // The rectangle the document needs when laid out for AWidth (less the scroll bar).
  void CalculerTailleDocument(forms::TRect& ARect, int AWidth,
                              const std::function<void(THtmlDocument*)>& ACallback = nullptr);
  // Lay out for AWidth (the viewer takes the width the document needs) and
  // stop at AMaxHeight (with a scroll bar beyond); 0: not used.
  void SetMarges(int AWidth, int AMaxHeight);
  TypeDrawOptions DrawOptions(bool ACalcSize) const;

  // ---- Properties
  bool AutoScrollDocument() const { return FAutoScroll; }
  void SetAutoScrollDocument(bool AValue) { FAutoScroll = AValue; }
  bool RemoveScroll() const { return FRemoveScroll; }
  void SetRemoveScroll(bool AValue) { FRemoveScroll = AValue; }
  bool CompactMode = false;
  bool Editable() const { return FEditable; }
  void SetEditable(bool AValue) {
    EndInlineEdit();
    FEditable = AValue;
  }
  bool SelectText = true;
  forms::TCursor CursorEdit = forms::crHandPoint;
  bool HTMLFontSize = true;
  int ScrollPosition() { return VertScrollBar().Position(); }
  bool VerticalScrollBarShown() { return VertScrollBar().IsScrollBarVisible(); }

  // ---- Selection
  const TListTxtInfo& Selection() const { return FSelection; }
  String GetSelectedText() const;
  void SelectAll();
  void CopySelection();
  // The selection from anchor A to point P (document coordinates), whole fragments.
  TListTxtInfo SelectionRange(forms::TPoint A, forms::TPoint P);

  // The nodes F3 steps through (a search's results, SearchWords of the
  // document), from the first; dropped on every reload.
  void SetFoundNodes(std::vector<THtmlContent*> ANoeuds);
  const std::vector<THtmlContent*>& FoundNodes() const { return FFoundNodes; }
  THtmlContent* HotLink() const { return FHotLink; }
  THtmlInLine* HoverNode() const { return FHoverNode; }
  TypeNodeOverEffect NodeEffects() const { return FNodeEffects; }
  // The skin's colour set: its dark colour paints the noeSelectionSkin effect.
  TJeuxCouleurs JeuCouleurDocument;
  THtmlInLine* PressedInput() const { return FPressedInput; }
  // Writes the editor's text back into the edited node (OnCanEdit deciding) and hides the editor.
  void EndInlineEdit();
  // The editor shown over an input, a select or a text area, or none.
  forms::TWinControl* Editor() const { return FEditor; }
  THtmlInLine* EditedNode() const { return FEditedNode; }

  // ---- Developer menu (the popup menu): outlines of blocks and inlines,
  // the frames of a node's parents, reload and copy; the debugger and the
  // source window need their factories, which this library does not hold.
  forms::TPopupMenu* DeveloperMenu() const { return FMenu; }
  bool ContoursBlocs() const { return FContoursBlocs; }
  bool ContoursInlines() const { return FContoursInlines; }
  THtmlContent* NoeudParents() const { return FNoeudParents; }
  // One command per item of the menu that has an action: executing it clicks the item (the caller frees the list).
  TDbgCommandList* GetCommandesDebug();
  // The layout debugger while it is open (see I_HTMLDebug), else null. The
  // "Voir debugger" item opens it (once the document is loaded, when a
  // factory is stored) and closes it; a new document closes it.
  forms::TCustomForm* FicheDebugger() const;
  void BasculerDebugger();
  // While the debugger is open: the element under the mouse (outlined), and
  // "Navigation automatique", which makes the debugger follow it.
  THtmlContent* ElementSurvoleDebugger() const { return FSurvolDebugger; }
  bool NavigationAutomatique() const;
  // The element the debugger selected, outlined in red (a block) or lime (an
  // inline) over the document; none: nothing outlined.
  void SetElementDebugger(THtmlContent* AElement);
  THtmlContent* ElementDebugger() const { return FElementDebugger; }
  // "Voir le source" (the document's source, applied back with SetHTML) and
  // "Extraire le texte" (the text of the node at APoint, zone coordinates)
  // in the source memo of the memo factory; nothing without one.
  void VoirSource();
  void ExtraireTexte(forms::TPoint APoint);
  // "SaveToFile": the source as "Html <application> - <date>.html" in the temporary folder; answers the file.
  String EnregistrerDansTemporaire();
  TNotifyEvent OnBeforePopup;

  // ---- Events
  TNVHTMLViewerInlineEvent OnButtonClick, OnInlineChanged;
  TNVHTMLViewerCanCheck OnCanCheck;
  TNVHTMLViewerCanEdit OnCanEdit;
  TNVHTMLViewerPrepareEdit OnPrepareEdit;
  TNVHTMLViewerBeforeBrowse OnBeforeBrowse;
  TNotifyEvent OnDocumentLoaded, OnScroll, OnAfterDraw;
  TNVHTMLViewerNotifyEvent OnPostScroll, OnPostZoom;
  TNVHTMLViewerHitTestEvent OnHitTestClick, OnHitTestMove, OnHitTestMouseDown, OnHitTestMouseUp;
  TNVHTMLViewerNodeMouseOverEvent NodeOnMouseOver;
  TNVHTMLViewerNodeMouseEvent NodeOnMouseOut, NodeOnMouseClick;
  TNVHTMLViewerCustomCursor NodeOnCustomCursor;
  TNVHTMLViewerOnHint OnHint;
  TOnDecodeClassProc OnDecodeClass;

  void Dispatch(forms::TMessage& AMessage) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  bool DoMouseWheel(forms::TShiftState AShift, int AWheelDelta, forms::TPoint AMousePos) override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;
  void FontChanged() override;
  void PaintWindow(forms::TCanvas& ACanvas) override;

 private:
  friend class TNVZoneDocumentHtml;
  void DessinerZone(TNVDrawingZone* ASender, forms::TCanvas& ACanvas, TDrawContexts AContexts);
  void DessinerSurcouches(forms::TCanvas& ACanvas);
  void DessinerBandeTronque(forms::TCanvas& ACanvas);
  void ZoneMouseDown(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void ZoneMouseMove(TObject* ASender, forms::TShiftState AShift, int X, int Y);
  void ZoneMouseUp(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void ZoneHint(TObject* ASender, int X, int Y, String& AHint);
  void ChangerCurseur(forms::TCursor ACurseur, forms::TPoint APoint);
  void DemarrerTimer(int AId, unsigned AMs);
  void ArreterTimer(int AId);
  void Timer(int AId);
  void Defiler(int APosition);
  // False when the viewer is too small to zoom (the wheel is not its).
  bool Zoomer(int ADelta);
  void FiltrerNoeudSurvole(THtmlContent* ANoeud, forms::TShiftState AShift);
  void QuitterNoeuds(forms::TShiftState AShift);
  void LacherSurvol();
  void OuvrirEditeur(THtmlInLine* ANoeud);
  void PlacerEditeur(THtmlInLine* ANoeud, forms::TWinControl* AEditeur, int AIndexRect);
  void PreparerTexte(THtmlInLine* ANoeud, const String& ATexte, bool AMemo);
  void EditeurSortie(TObject* ASender);
  void EditeurTouche(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void ListeClic(TObject* ASender);
  void CreerMenu();
  void MenuAvantOuverture(TObject* ASender);
  void MenuContours(TObject* ASender);
  void MenuParents(TObject* ASender);
  void MenuRecharger(TObject* ASender);
  void MenuEnregistrer(TObject* ASender);
  void MenuCopier(TObject* ASender);
  void MenuInactif(TObject* ASender);
  void MenuVoirDebugger(TObject* ASender);
  void MenuVoirSource(TObject* ASender);
  void MenuExtraireTexte(TObject* ASender);
  void MenuNavigation(TObject* ASender);
  void SuivreSourisDebugger(forms::TPoint APoint);
  void DessinerElementDebugger(forms::TCanvas& ACanvas);
  void FermerDebugger();
  void DebuggerFerme(TObject* ASender, forms::TCloseAction& AAction);
  void ExecuterCommandeDebug(const TDbgCommand& ACommande);
  void DessinerContours(forms::TCanvas& ACanvas);
  void EffacerSelection();
  bool DansToleranceClic(forms::TPoint a, forms::TPoint b) const;

  std::unique_ptr<THtmlDocument> FDocument;
  // The debugger's window (owned by the top form); the last bounds of the
  // debugger and source windows, shared by all viewers (a dialog's viewer is
  // a new one at each showing: the windows reopen where they were left).
  TComponentRef<TComponent> FFicheDebugger;
  inline static forms::TRect FBoundsDebugger{};
  THtmlContent* FSurvolDebugger = nullptr;
  THtmlContent* FElementDebugger = nullptr;
  TNVZoneDocumentHtml* FZone = nullptr;
  forms::TBitmap FBuffer;
  bool FLaidOut = false;
  // The last layout stopped at the height limit: the band's height (0 when whole).
  int FBandeTronque = 0;
  int FLayoutWidth = 0, FMaxHeight = 0;
  bool FAutoScroll = true, FRemoveScroll = false, FEditable = true;
  bool FTimers[7] = {};
  // The zoom factor shown over the document until the zoom ends.
  String FTexteZoom;

  forms::TPoint FAnchor{}, FDownPoint{};
  forms::TRect FLastFragment{};
  TListTxtInfo FSelection;
  THtmlContent* FHotLink = nullptr;
  THtmlInLine* FPressedInput = nullptr;
  THtmlInLine* FHoverNode = nullptr;
  forms::TEdit* FEditeurTexte = nullptr;
  forms::TListBox* FEditeurListe = nullptr;
  forms::TRichEdit* FEditeurMemo = nullptr;
  forms::TWinControl* FEditor = nullptr;
  THtmlInLine* FEditedNode = nullptr;
  bool FFinEdition = false;
  std::vector<THtmlContent*> FFoundNodes;
  int FFoundIndex = -1;
  forms::TPopupMenu* FMenu = nullptr;
  bool FContoursBlocs = false, FContoursInlines = false;
  THtmlContent* FNoeudParents = nullptr;
  THtmlContent *FLastNode = nullptr, *FOverNode = nullptr, *FOutNode = nullptr;
  TypeNodeOverEffect FNodeEffects;
};

class TNVHTMLViewer : public TNVCustomHTMLViewer {
  NV_OBJET(TNVHTMLViewer, TNVCustomHTMLViewer);

 public:
  using TNVCustomHTMLViewer::TNVCustomHTMLViewer;
};
