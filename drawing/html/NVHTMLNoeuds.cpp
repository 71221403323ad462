/*
 * Grows and edits the node tree of an HTML document, and answers questions on its nodes: colours,
 * texts, rectangles and debugging lines. A child is made by its parent, which must have its
 * FDocument set and be open; the child copies a few values from the parent, takes the defaults and
 * the drawing method of its kind, then passes into the parent's ownership. The document also holds
 * a flat list of raw pointers to such nodes, so adding and clearing have to change the tree and
 * the list together. The input setters raise FContentModified when they really change something.
 */
#include "drawing/html/NVHTMLNoeuds.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLTableManager.h"
#include "platform/forms/graphics/Graphic.h"

using namespace forms;

namespace {

// Walks depth first, so the texts come out in reading order. The text of `noeud` itself is not
// included; a block adds nothing of its own but its descendants are still visited.
void TextesDescendantsHtml(const THtmlContent* noeud, String& texte) {
  for (const auto& enfant : noeud->FChildNodes) {
    if (auto* i = dynamic_cast<const THtmlInLine*>(enfant.get())) texte += i->FClearText;
    TextesDescendantsHtml(enfant.get(), texte);
  }
}

String QuatreValeursHtml(StringView nom, int a, int b, int c, int d) {
  return String(nom) + u"[" + IntToStr(a) + u"," + IntToStr(b) + u"," + IntToStr(c) + u"," + IntToStr(d) + u"]";
}

}  // namespace

bool TestBlockType(const THtmlContent* noeud, TypeHtmlsBlock genres) {
  const THtmlBlock* b = BlocHtml(noeud);
  return b && genres.Contains(b->FBlockType);
}

bool TestInLineType(const THtmlContent* noeud, TypeHtmlsInLine genres) {
  const THtmlInLine* i = EnLigneHtml(noeud);
  return i && genres.Contains(i->FInLineType);
}

// ---------------------------------------------------------------- THtmlContent

THtmlContent::THtmlContent() = default;
THtmlContent::~THtmlContent() = default;

// The values are copied once, at the time of the call: a later change on the parent does not reach
// this node from here. The cached parent block is dropped because it was found through the
// previous ancestors. With a null parent the copied values stay as they were.
void THtmlContent::SetParent(THtmlContent* parent) {
  FParent = parent;
  FParentBlock = nullptr;
  if (parent) {
    FVAlign = parent->FVAlign;
    FHAlign = parent->FHAlign;
    FTextAngle = parent->FTextAngle;
    FURL = parent->FURL;
  }
}

// The nearest block above is searched once and kept until SetParent clears it. When no ancestor is
// a block the answer is FDocument, which is not cached and is null for a node without a document.
THtmlBlock* THtmlContent::ParentBlock() {
  if (FParentBlock) return FParentBlock;
  for (THtmlContent* p = FParent; p; p = p->FParent)
    if (THtmlBlock* b = BlocHtml(p)) return FParentBlock = b;
  return FDocument;
}

// A missing document throws, while a node that is no longer open merely answers false; the two
// Add...Child methods turn that false into an exception of their own.
bool THtmlContent::CanAddChild() {
  if (!FDocument) throw Exception(SAffectationDocumentImpossible);
  return FState == opened;
}

void THtmlContent::AjouterEnfant(std::unique_ptr<THtmlContent> enfant) {
  // The raw pointer has to be taken before the move on the next line, which leaves `enfant` null.
  // The list does not own the node.
  if (FDocument) FDocument->FlatChildNodes.push_back(enfant.get());
  FChildNodes.push_back(std::move(enfant));
}

// Each child is emptied before it is taken out of the flat list, so deeper nodes leave the list
// too. Nothing is deleted until the final clear of its level, when no list entry points to these
// nodes any more. Every removal scans the whole flat list.
void THtmlContent::ClearChildren() {
  for (auto& enfant : FChildNodes) {
    enfant->ClearChildren();
    if (FDocument) {
      auto& plate = FDocument->FlatChildNodes;
      plate.erase(std::remove(plate.begin(), plate.end(), enfant.get()), plate.end());
    }
  }
  FChildNodes.clear();
}

// Has to run after SetParent and after the kind is set: hiSub and hiSup, for instance, replace the
// vertical alignment just copied from the parent, and hbTh and hbCaption the horizontal one. Kinds
// not named here keep what they have.
void THtmlContent::ApplyKindDefaults(THtmlContent* enfant) {
  if (auto* i = dynamic_cast<THtmlInLine*>(enfant)) {
    switch (i->FInLineType) {
      case hiA:
        if (FDocument) i->FUrlType = FDocument->UrlType;
        break;
      case hiSub: i->FVAlign = vaAlignBottom; break;
      case hiSup: i->FVAlign = vaAlignTop; break;
      case hiStrong:
      case hiB:
        i->FftStyles.Include(fsBold);
        i->FFontWeight = fwBold;
        break;
      case hiEm:
      case hiI:
        i->FftStyles.Include(fsItalic);
        i->FFontStyle = ftsItalic;
        break;
      case hiDfn:
      case hiCite:
      case hiVar:
      case hiAddress:
        i->FftStyles = TFontStyles{fsItalic};
        i->FFontStyle = ftsItalic;
        break;
      case hiDel: i->FftStyles = TFontStyles{fsStrikeOut}; break;
      case hiIns: i->FftStyles = TFontStyles{fsUnderline}; break;
      case hiMark: i->FColors[fcsBkg] = 0x00FFFF; break;
      case hiCode:
      case hiKbd:
      case hiSamp:
      case hiPre: i->FftName = u"Courier New"; break;
      case hiHr: i->FColors[fcsFrame] = cl3DDkShadow; break;
      case hiInput: i->FBorderPixels = {1, 1, 1, 1}; break;
      default: break;
    }
  } else if (auto* b = dynamic_cast<THtmlBlock*>(enfant)) {
    switch (b->FBlockType) {
      case hbTh:
      case hbCaption: b->FHAlign = haCenter; break;
      case hbH1: case hbH2: case hbH3: case hbH4: case hbH5: case hbH6: {
        static const int pas[6] = {8, 6, 4, 2, 1, 0};
        b->FftStyles.Include(fsBold);
        // The index relies on hbH1 to hbH6 being consecutive in the enumeration: hbH3 gives index
        // 2, hence a size step of 4, and hbH6 gives index 5, hence 0.
        b->FDeltaFtSize = pas[b->FBlockType - hbH1];
        break;
      }
      case hbFieldSet:
        b->FBorderStyles = {psSolid, psSolid, psSolid, psSolid};
        b->FBorderPixels = {1, 1, 1, 1};
        b->FBorderColors.fill(CouleurBordure());
        b->FPaddingPixels = MakeBorderPixels(7, 0, 7, 7);
        break;
      default: break;
    }
  }
}

// The order matters: the copied values come first so that the kind's defaults can override them,
// and the kind is set before the two calls that switch on it. The returned pointer is only
// borrowed, since the parent owns the node.
THtmlInLine* THtmlContent::AddInlineChild(TypeHtmlInLine genre) {
  if (!CanAddChild()) throw Exception(SAjoutNoeudInterdit);
  auto n = std::make_unique<THtmlInLine>();
  n->SetParent(this);
  n->FInLineType = genre;
  n->FDocument = FDocument;
  // These kinds are closed from birth, so asking one of them for a child throws. The others stay
  // open until their FState is changed.
  if (TypeHtmlsInLine{hiText, hiBr, hiHr, hiInput, hiImg, hiArdelFont}.Contains(genre)) n->FState = closed;
  ApplyKindDefaults(n.get());
  n->SetDrawFunc();
  THtmlInLine* r = n.get();
  AjouterEnfant(std::move(n));
  return r;
}

// Order of choice: the grey text of a disabled document, the selection colour, the document's
// override, the node's own colour, then the document's. An override of 0 means none, so a colour
// whose value is 0 cannot be imposed that way. Without a document the stored colour is returned as
// it is, possibly clNone.
TColor THtmlContent::ColorFont() {
  if (!FDocument) return FColors[fcsFont];
  if (!FDocument->VCLEnabled) return FDocument->GreyTextColour();
  TColor c;
  if (FSelected) c = CouleurTexteSelection();
  else if (FDocument->OverrideFontColor != 0) c = FDocument->OverrideFontColor;
  else if (FColors[fcsFont] != clNone) c = FColors[fcsFont];
  else c = FDocument->FColors[fcsFont];
  return FDocument->ThemeColour(c);
}

TColor THtmlContent::ColorFrame() {
  if (!FDocument) return FColors[fcsFrame];
  if (!FDocument->VCLEnabled) return FDocument->FrameColour();
  return FDocument->ThemeColour(FSelected ? CouleurTexteSelection() : FColors[fcsFrame]);
}

String THtmlContent::Title() const {
  String s = FTitle;
  RemplacerTexteHtml(s, u"&quot;", u"\"");
  RemplacerTexteHtml(s, u"&gt;", u">");
  RemplacerTexteHtml(s, u"&lt;", u"<");
  // The ampersand is decoded last so that nothing is decoded twice: "&amp;lt;" becomes "&lt;" and
  // stays so, where decoding it first would end in "<".
  RemplacerTexteHtml(s, u"&amp;", u"&");
  return s;
}

// FTitle holds the encoded form; code that writes the field directly must encode it too, as Title
// decodes on reading.
void THtmlContent::SetTitle(StringView titre) { FTitle = HtmlEncodeAttr(titre); }

TRect THtmlContent::ZoneRect() const {
  TRect r;
  for (const TRect& x : FRects) r = r.Union(x);
  // The children count only when the node has no rectangle of its own; a node with neither gives
  // the default rectangle.
  if (FRects.empty())
    for (const auto& enfant : FChildNodes) r = r.Union(enfant->ZoneRect());
  return r;
}

// Gives one line per ancestor, root first, indented by three spaces a level. The text ends with a
// new line already indented one level deeper: for a path of two nodes, 0 and 3 spaces before the
// names, then 6 for what the caller appends.
String THtmlContent::GetDepth() {
  std::vector<THtmlContent*> chemin;
  for (THtmlContent* n = this; n; n = n->FParent) chemin.insert(chemin.begin(), n);
  String s;
  for (size_t k = 0; k < chemin.size(); ++k) {
    if (k > 0) s += u"\r\n";
    s += String(3 * k, u' ') + u"<" + chemin[k]->TypeToString() + u">";
  }
  s += u"\r\n" + String(3 * chemin.size(), u' ');
  return s;
}

String THtmlContent::DebugLine(bool arbreParents) {
  String s;
  if (arbreParents) s = GetDepth() + u" ";
  if (!FId.empty()) s += u" ID: " + FId + u" ";
  if (!FFullyVisible) s += u" OVERFLW!";
  if (ClipsOverflow()) s += u" Overflow: hidden";
  return s;
}

String THtmlContent::InfosToString() {
  std::vector<String> items;
  if (!FftName.empty() || FftSize > 0) items.push_back(u"[" + FftName + u" " + IntToStr(FftSize) + u"]");
  if (!FftStyles.Empty()) items.push_back(FontStyleToCss(FftStyles));
  static const char16_t* const noms[3] = {u"Bkg", u"Bordr", u"FtClr"};
  static const TypeFontColorStyle ordre[3] = {fcsBkg, fcsFrame, fcsFont};
  for (int k = 0; k < 3; ++k) {
    const TColor c = FColors[ordre[k]];
    // A colour equal to the document's is left out as it tells nothing about this node; the
    // document itself shows all those it has set.
    if (c != clNone && (!FDocument || FDocument == this || c != FDocument->FColors[ordre[k]]))
      items.push_back(String(noms[k]) + u" " + ColorToHtml(c));
  }
  if (FWidth > 0) items.push_back(u"width:" + IntToStr(FWidth));
  if (FWidthPerCent > 0) items.push_back(u"width:" + IntToStr(FWidthPerCent) + u"%");
  auto cote = [&](StringView nom, const TBorderPixels& p) {
    if (!IsZeroBorder(p)) items.push_back(QuatreValeursHtml(nom, p[bLeft], p[bTop], p[bRight], p[bBottom]));
  };
  auto rect = [&](StringView nom, const TRect& r) {
    if (r.Left || r.Top || r.Right || r.Bottom) items.push_back(QuatreValeursHtml(nom, r.Left, r.Top, r.Right, r.Bottom));
  };
  cote(u"BordPx", FBorderPixels);
  cote(u"MargPx", FMarginPixels);
  cote(u"PaddPx", FPaddingPixels);
  rect(u"Marg%", FMarginPerCent);
  rect(u"Padd%", FPaddingPerCent);
  if (!FRects.empty()) rect(u"DrawRect", FRects[0]);
  if (FHAlign == haRight || FHAlign == haCenter || FHAlign == haJustify)
    items.push_back(u"align: " + String(HAlignmentNames[FHAlign]));
  String s;
  for (size_t k = 0; k < items.size(); ++k) s += (k ? u", " : u"") + items[k];
  return s;
}

// ---------------------------------------------------------------- THtmlInLine

THtmlInLine::THtmlInLine() { FEnLigne = true; }
// Defined here, where the full type of TGraphic is included: the header only declares it, and
// destroying FImage needs the complete class.
THtmlInLine::~THtmlInLine() = default;

void THtmlInLine::SetDrawFunc() {
  switch (FInLineType) {
    case hiText: FDrawFunc = &THtmlDocument::DrawTextNode; break;
    case hiBr: FDrawFunc = &THtmlDocument::DrawBrNode; break;
    case hiHr: FDrawFunc = &THtmlDocument::DrawHrNode; break;
    case hiInput: FDrawFunc = &THtmlDocument::DrawInputNode; break;
    case hiSelect: FDrawFunc = &THtmlDocument::DrawSelectNode; break;
    case hiTextArea: FDrawFunc = &THtmlDocument::DrawTextAreaNode; break;
    case hiImg: FDrawFunc = &THtmlDocument::DrawImgNode; break;
    case hiArdelFont: FDrawFunc = &THtmlDocument::DrawArdelFontNode; break;
    default: FDrawFunc = &THtmlDocument::DrawInlineNode; break;
  }
}

bool THtmlInLine::CanAddChild() {
  // The base is asked first, even for kinds that always refuse, so that a node without a document
  // throws whatever its kind.
  const bool ouvert = THtmlContent::CanAddChild();
  if (FInLineType == hiText || FInLineType == hiInput) return false;
  return ouvert;
}

// Answers null for a refused kind in a text area instead of throwing, so callers must test the
// result; a closed node still throws in the base method.
THtmlInLine* THtmlInLine::AddInlineChild(TypeHtmlInLine genre) {
  // A text area holds text runs only.
  if (FInLineType == hiTextArea && genre != hiText) return nullptr;
  return THtmlContent::AddInlineChild(genre);
}

bool THtmlInLine::InheritsFontColor() { return FInLineType != hiInput && FInLineType != hiTextArea; }

String THtmlInLine::TypeToString() { return HtmlInLineNames[FInLineType]; }

// FValue keeps the whole text and only the answer is cut: with FMaxLength 3, "abcdef" reads as
// "abc". Zero or less means no limit. The cut text is cached, so code that writes FValue or
// FMaxLength directly must also reset FMaxLValueValide.
String THtmlInLine::Value() {
  if (FMaxLength <= 0) return FValue;
  if (!FMaxLValueValide) {
    FMaxLValue = FValue.substr(0, static_cast<size_t>(FMaxLength));
    FMaxLValueValide = true;
  }
  return FMaxLValue;
}

void THtmlInLine::SetValue(StringView valeur) {
  // The comparison is with the uncut FValue: if that is "abcdef" and the limit 3, setting "abc"
  // counts as a change although Value() answered "abc" already.
  if (FInLineType != hiInput || FValue == valeur) return;
  FValue = String(valeur);
  FMaxLValueValide = false;
  FContentModified = true;
}

// Combines the node's own flag with the state of the whole document. SetDisabled compares and
// changes the own flag only, so enabling a node has no visible effect here while the document is
// disabled.
bool THtmlInLine::Disabled() const { return FDisabled || (FDocument && !FDocument->VCLEnabled); }

void THtmlInLine::SetDisabled(bool v) {
  if (FInLineType != hiInput || FDisabled == v) return;
  FDisabled = v;
  FContentModified = true;
}

void THtmlInLine::SetDown(bool v) {
  if (FInLineType != hiInput || FDown == v) return;
  FDown = v;
  FContentModified = true;
}

// Changes this node alone; other radio buttons are not unchecked here.
void THtmlInLine::SetChecked(bool v) {
  if (FInLineType != hiInput || FChecked == v) return;
  FChecked = v;
  FContentModified = true;
}

String THtmlInLine::ClearText() const {
  switch (FInLineType) {
    case hiSpan: {
      String s;
      TextesDescendantsHtml(this, s);
      return s;
    }
    case hiText:
    case hiSelect:
    case hiOption: return FClearText;
    case hiTextArea: {
      String s = FClearText;
      TextesDescendantsHtml(this, s);
      String r;
      for (char16_t c : s) {
        r += c;
        // Line ends are held as a lone "\r" and widened on reading: "a\rb" gives "a\r\nb".
        if (c == u'\r') r += u'\n';
      }
      return r;
    }
    default: return String();
  }
}

void THtmlInLine::SetClearText(StringView texte) {
  String s(texte);
  switch (FInLineType) {
    case hiSpan:
      // Only the first direct text child receives the text, unfiltered; later children keep
      // theirs, and a span without such a child is left unchanged.
      for (auto& enfant : FChildNodes)
        if (auto* i = dynamic_cast<THtmlInLine*>(enfant.get()); i && i->FInLineType == hiText) {
          i->FClearText = s;
          break;
        }
      break;
    case hiText:
    case hiSelect:
      RemoveChars(s, u"\t\n\r", false);
      FClearText = s;
      break;
    case hiInput:
      if (FInputAttribute == iaText) {
        RemoveChars(s, u"\t\n\r", true);
        FValue = s;
        // FValue is written without going through SetValue, so the cached cut text has to be
        // dropped here. FContentModified is not raised on this path.
        FMaxLValueValide = false;
      }
      break;
    case hiTextArea:
      // Without a document, adding the text child below would throw.
      if (!FDocument) break;
      ClearChildren();
      // "\r" is not in the set, unlike for the other kinds, because ClearText builds the line ends
      // of a text area from it.
      RemoveChars(s, u"\t\n", true);
      if (!s.empty()) {
        // AddInlineChild throws on a closed node, so the text area is opened just for this call.
        // An empty text leaves it with no child and its state untouched.
        FState = opened;
        AddInlineChild(hiText)->FClearText = s;
        FState = closed;
      }
      break;
    default: break;
  }
}

String THtmlInLine::InfosToString() {
  String s = THtmlContent::InfosToString();
  if (!FName.empty()) s += u", name=" + FName;
  if (!FValue.empty()) s += u", value=" + FValue;
  if (FInLineType == hiInput &&
      (FInputAttribute == iaCheckbox || FInputAttribute == iaRadio || FInputAttribute == iaToggleSwitch))
    s += u", checked=" + IntToStr(FChecked ? 1 : 0) + u", disabled=" + IntToStr(FDisabled ? 1 : 0);
  return s;
}

String THtmlInLine::DebugLine(bool arbreParents) {
  String s = THtmlContent::DebugLine(arbreParents);
  // FURL is copied from the parent by SetParent, so nodes created inside a link can show its
  // address too.
  if (!FURL.empty()) s += u"  => @" + FURL;
  const String texte = ClearText();
  if (!texte.empty()) s += u" " + texte;
  return s;
}

// ---------------------------------------------------------------- THtmlBlock

THtmlBlock::THtmlBlock() = default;
// Defined here because deleting FTM needs the complete TTableManager, which the header only
// declares.
THtmlBlock::~THtmlBlock() = default;

void THtmlBlock::SetDrawFunc() {
  switch (FBlockType) {
    case hbDiv:
    case hbP: FDrawFunc = &THtmlDocument::DrawBlockNode; break;
    case hbTable: FDrawFunc = &THtmlDocument::DrawTableNode; break;
    case hbH1: case hbH2: case hbH3: case hbH4: case hbH5: case hbH6:
      FDrawFunc = &THtmlDocument::DrawHeadingNode;
      break;
    case hbUl:
    case hbOl: FDrawFunc = &THtmlDocument::DrawListNode; break;
    case hbLi: FDrawFunc = &THtmlDocument::DrawListItemNode; break;
    case hbBlockquote: FDrawFunc = &THtmlDocument::DrawBlockquoteNode; break;
    case hbFieldSet: FDrawFunc = &THtmlDocument::DrawFieldSetNode; break;
    case hbCaption: FDrawFunc = &THtmlDocument::DrawCaptionNode; break;
    // Kinds without a drawing method of their own, such as hbTd and hbTh, get null: test FDrawFunc
    // before calling through it.
    default: FDrawFunc = nullptr; break;
  }
}

// Follows the same order of steps as AddInlineChild, but no block kind is closed at birth: the new
// block accepts children until its FState changes.
THtmlBlock* THtmlBlock::AddBlockChild(TypeHtmlBlock genre) {
  if (!CanAddChild()) throw Exception(SAjoutNoeudInterdit);
  auto n = std::make_unique<THtmlBlock>();
  n->SetParent(this);
  n->FBlockType = genre;
  n->FDocument = FDocument;
  ApplyKindDefaults(n.get());
  n->SetDrawFunc();
  THtmlBlock* r = n.get();
  AjouterEnfant(std::move(n));
  return r;
}

String THtmlBlock::TypeToString() { return HtmlBlockNames[FBlockType]; }

String THtmlBlock::DebugLine(bool arbreParents) {
  String s = THtmlContent::DebugLine(arbreParents);
  // FTM can be null, even on a table; the layout is then simply not shown.
  if (FBlockType == hbTable && FTM) {
    switch (FTM->Layout) {
      case TTableManager::tlCollapsed: s += u" Collapsed"; break;
      case TTableManager::tlExpanded: s += u" Expanded"; break;
      case TTableManager::tlFixed: s += u" Fixed"; break;
    }
  }
  return s;
}
