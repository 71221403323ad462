/*
 * Shows the element tree of one viewer's document next to a memo of rectangles, and links both to
 * the viewer. Remplir rebuilds the tree from the document, and its nodes keep plain pointers to
 * the elements, which the handlers cast back; it therefore has to run again once the document's
 * elements are replaced. Selecting a node goes through TVDebugChange, which fills the memo and has
 * MontrerDansViewer scroll and outline. SelectionnerContenu works in the other direction, from an
 * element to its node, with that event unplugged. MarquerDifferences rewrites the marks of the
 * nodes already in the tree, so it needs a filled one.
 */
#include "assistance/developer/HtmlTVDebugger.h"

#include <algorithm>

#include "controls/html/NVHTMLViewer.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/html/NVHTMLUtils.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "controls/richedit/NVHTMLMemoDebug.h"
#include "listparts/tree/NVTreeviewListe.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/RichEdit.h"

using namespace forms;

namespace {

constexpr TypeCodeChar kGlypheMarquer = 0xE92E;
// The font colour of a flagged node.
constexpr TColor kRougeMarque = 0x0000FF;

// Header cells count as cells just as data cells do. An element that is not a block fails the cast
// and gives false.
bool EstCellule(THtmlContent* AContenu) {
  auto* bloc = dynamic_cast<THtmlBlock*>(AContenu);
  return bloc && (bloc->FBlockType == hbTd || bloc->FBlockType == hbTh);
}

String TexteRect(const TRect& r) {
  return Format(u"[%d,%d,%d,%d] %dx%d", r.Left, r.Top, r.Right, r.Bottom, r.Width(), r.Height());
}

}  // namespace

bool DifferenceAMarquer(THtmlContent* AContenu) {
  const bool cellule = EstCellule(AContenu);
  // The two lists may differ in length, so just the positions present in both are compared. An
  // element with either list empty is not flagged.
  const size_t n = std::min(AContenu->FCalcRects.size(), AContenu->FRects.size());
  for (size_t i = 0; i < n; ++i) {
    const TRect& calc = AContenu->FCalcRects[i];
    const TRect& dessin = AContenu->FRects[i];
    if (calc == dessin) continue;
    const bool memeTaille = calc.Width() == dessin.Width() && calc.Height() == dessin.Height();
    // Take a computed rectangle of 50x20. For a cell, drawing it 10 pixels further right (still
    // 50x20) or as 80x20 passes and the loop goes on to the next pair, while 50x30 returns true.
    // For an element that is not a cell, each of these three returns true.
    if (memeTaille) {
      if (!cellule) return true;
    } else if (!cellule || calc.Height() != dessin.Height()) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------

TNVHtmlDebugger::TNVHtmlDebugger(TComponent* AOwner, TControl* AViewer)
    : TComposantAvecInterfaces(AOwner, 1), FViewer(dynamic_cast<TNVCustomHTMLViewer*>(AViewer)) {
  // The cast in the initialiser list gives null for a control of another type, and for null
  // itself. Throwing here comes before the child controls are created and lets the other methods
  // use FViewer without testing it.
  if (!FViewer) throw EInvalidCast(u"Transtypage de classe incorrect");
  SetCaption(u"HTML debugger");
  SetWidth(520);
  SetHeight(480);
  // The memo and the tree are both created with this form as owner. The memo takes a fixed 120
  // pixels at the bottom and the tree, aligned to the client area, takes what is left.
  FMemo = new TRichEdit(this);
  FMemo->SetParent(this);
  FMemo->SetAlign(alBottom);
  FMemo->SetHeight(120);
  FMemo->SetReadOnly(true);
  FTVDebug = new TNVTreeviewListe(this);
  FTVDebug->SetParent(this);
  FTVDebug->SetAlign(alClient);
  FTVDebug->SetActiverEdition(false);
  FTVDebug->SetActiverDragDrop(false);
  FTVDebug->SetAvecBouton(bRecherche, true);
  FTVDebug->SetAvecBouton(bExport, false);
  FTVDebug->OnNodeChange = TProcNodeEvent(this, &TNVHtmlDebugger::TVDebugChange);
  FTVDebug->OnNodeChecking = TProcAcceptNodeEvent(this, &TNVHtmlDebugger::TVDebugNodeChecking);
  FTVDebug->SetOnNodeAccederHint(TProcNodeStringEvent(this, &TNVHtmlDebugger::TVDebugHint));
  FTVDebug->OnPostResize = TNotifyEvent(this, &TNVHtmlDebugger::TVDebugPostResize);
  TNVSkinListeBoutonImage* bouton = FTVDebug->AjouterBoutonAscenseur(true, 1);
  bouton->SetArdelFontCode(kGlypheMarquer, clNone);
  bouton->OnClick = TNotifyEvent(this, &TNVHtmlDebugger::ClicMarquer);
}

void TNVHtmlDebugger::ClicMarquer(TObject*) { MarquerDifferences(); }

void TNVHtmlDebugger::TVDebugPostResize(TObject*) { FTVDebug->AjusterLargeursColonnes(); }

// Works depth first: an element's node is added before its children, because its number is their
// parent. Adding at the end keeps siblings in document order.
void TNVHtmlDebugger::AjouterEnfants(uint32_t ANoeud, THtmlContent* AContenu) {
  for (const auto& enfant : AContenu->FChildNodes) {
    THtmlContent* e = enfant.get();
    // A frame colour of 0x1FFFFFFF is replaced by white in dark mode and black otherwise, so that
    // the "F" sample gets a border that stands out from the background.
    const TColor cadre = e->ColorFrame() == 0x1FFFFFFF ? (ModeSombreActif() ? clWhite : clBlack) : e->ColorFrame();
    // The sample shows the element's own font, background and frame colours. Without a background
    // colour the style simply omits the property. The debug line is encoded because it can hold
    // characters that the node's HTML would take for markup.
    const String html =
        Format(u"<span style=\"font-weight: bold; color: red; font-family: Courier New;\">%s&nbsp;</span>",
               e->TypeToString()) +
        Format(u"<span style=\"%scolor: %s; border: 1px solid %s;\">&nbsp;F&nbsp;</span> ",
               e->ColorBack() == clNone ? String() : u"background-color: " + ColorToHtml(e->ColorBack()) + u"; ",
               ColorToHtml(e->ColorFont()), ColorToHtml(cadre)) +
        HtmlEncode(e->DebugLine(false));
    const uint32_t noeud = FTVDebug->AjouterNoeudEnDernier(ANoeud, DefaultHtmlTreeNode(html, e));
    AjouterEnfants(noeud, e);
  }
}

void TNVHtmlDebugger::Remplir() {
  FTVDebug->BeginUpdate();
  FTVDebug->Vider();
  THtmlDocument& document = FViewer->Document();
  // The document itself is the root node, under parent 0, with its type name as plain text.
  // AjouterEnfants adds only the children of what it is given, so the root has to be added here.
  const uint32_t racine = FTVDebug->AjouterNoeudEnDernier(0, DefaultTreeNode(document.TypeToString(), &document));
  AjouterEnfants(racine, &document);
  FTVDebug->TableNoeuds()->Actualiser(TTableAffTreeList::kTout);
  if (FTVDebug->NombreNoeuds() > 0) FTVDebug->DeployerNoeud(FTVDebug->PremierNoeud(), false);
  FTVDebug->EndUpdate();
  // Widths are adjusted after EndUpdate, once the nodes are in place.
  FTVDebug->AjusterLargeursColonnes();
}

void TNVHtmlDebugger::SelectionnerContenu(THtmlContent* AContenu) {
  const uint32_t noeud = FTVDebug->NoeudDeData(AContenu);
  // Zero means that no node carries this element; the current selection is then left alone.
  if (!noeud) return;
  // The handler is taken off while the node is selected and put back afterwards. Otherwise
  // TVDebugChange would run and scroll the viewer, although the selection was asked for from
  // outside the tree. The memo is not refreshed on this path either.
  const TProcNodeEvent sauve = FTVDebug->OnNodeChange;
  FTVDebug->OnNodeChange = nullptr;
  FTVDebug->SelectionnerSeul(noeud);
  FTVDebug->MontrerNoeud(noeud);
  FTVDebug->OnNodeChange = sauve;
}

void TNVHtmlDebugger::TVDebugChange(TTableAffTreeList*, uint32_t, const TypeTreeNode& ANode) {
  // Cleared first, so that a node without an element leaves an empty memo rather than the text of
  // the previous one.
  FMemo->SetText(u"");
  auto* contenu = dynamic_cast<THtmlContent*>(ANode.Data);
  if (!contenu) return;
  String texte = contenu->DebugLine(false) + u"\r\n" + contenu->InfosToString();
  // Lists every pair that differs, including the moved or widened cells that DifferenceAMarquer
  // lets pass.
  const size_t n = std::min(contenu->FCalcRects.size(), contenu->FRects.size());
  for (size_t i = 0; i < n; ++i)
    if (contenu->FCalcRects[i] != contenu->FRects[i])
      texte += u"\r\nCalc rect " + TexteRect(contenu->FCalcRects[i]) + u"\r\nDraw rect " + TexteRect(contenu->FRects[i]);
  FMemo->SetText(texte);
  MontrerDansViewer(contenu);
}

void TNVHtmlDebugger::MontrerDansViewer(THtmlContent* AContenu) {
  // Scrolled only when the element's top is out of sight, 20 pixels above it.
  bool aPlacer = false;
  int haut = 0;
  // The first drawn rectangle gives the top. An inline element without one falls back on its zone,
  // and any other element without one is outlined but not scrolled to.
  if (!AContenu->FRects.empty()) {
    aPlacer = true;
    haut = AContenu->FRects.front().Top;
  } else if (dynamic_cast<THtmlInLine*>(AContenu)) {
    aPlacer = true;
    haut = AContenu->ZoneRect().Top;
  }
  if (aPlacer) {
    TControlScrollBar& barre = FViewer->VertScrollBar();
    const int debut = barre.Position();
    // With the bar at 500 and a client height of 300, a top of 600 leaves the view where it is,
    // 400 scrolls to 380 and 900 scrolls to 880.
    if (haut < debut || haut > debut + FViewer->ClientHeight()) barre.SetPosition(haut - 20);
  }
  // The viewer outlines it over the document: red a block, lime an inline.
  FViewer->SetElementDebugger(AContenu);
}

void TNVHtmlDebugger::TVDebugNodeChecking(TTableAffTreeList*, uint32_t, const TypeTreeNode&, bool& AAccept) {
  // Only the flagging ticks nodes.
  AAccept = false;
}

void TNVHtmlDebugger::TVDebugHint(TTableAffTreeList*, uint32_t, const TypeTreeNode& ANode, String& AText) {
  auto* contenu = dynamic_cast<THtmlContent*>(ANode.Data);
  // The title is added after the text already in AText; an element without a title leaves that
  // text unchanged.
  if (contenu && !contenu->Title().empty()) AText += Format(u"<div>Title: %s<div>", contenu->Title());
}

void TNVHtmlDebugger::MarquerDifferences() {
  FTVDebug->BeginUpdate();
  std::vector<uint32_t> marques;
  for (uint32_t n : FTVDebug->GetNumerosNoeuds()) {
    // This is a copy of the node: the changes take effect through ModifierNoeud. The three fields
    // are written for unflagged nodes too, which removes the marks of an earlier run.
    TypeTreeNode noeud = FTVDebug->GetNoeud(n);
    auto* contenu = dynamic_cast<THtmlContent*>(noeud.Data);
    const bool marque = contenu && DifferenceAMarquer(contenu);
    noeud.Checked = marque;
    noeud.CheckType = marque ? ncCheck : ncNone;
    noeud.FontColor = marque ? kRougeMarque : 0;
    FTVDebug->ModifierNoeud(n, noeud);
    if (marque) marques.push_back(n);
  }
  FTVDebug->EndUpdate();
  // Each flagged node in turn, in node order: the last stays selected.
  std::sort(marques.begin(), marques.end());
  for (uint32_t n : marques) {
    FTVDebug->MontrerNoeud(n);
    FTVDebug->SelectionnerSeul(n);
  }
}

// ---------------------------------------------------------------------------

RefPtr<IHtmlTVDebugger> TInstanciateurTVDebugger::Instancier(TControl* AControle) {
  // The main form serves as owner for a viewer that has no parent form. A null AControle also
  // reaches the constructor, which rejects it with the invalid-cast error.
  TComponent* proprietaire = AControle ? static_cast<TComponent*>(GetParentForm(AControle)) : nullptr;
  if (!proprietaire && forms::Application()) proprietaire = forms::Application()->MainForm();
  auto* fiche = new TNVHtmlDebugger(proprietaire, AControle);
  return RefPtr<IHtmlTVDebugger>(static_cast<IHtmlTVDebugger*>(fiche));
}

RefPtr<IHTMLMemoDebug> TInstanciateurMemoDebugger::Instancier(TComponent* AOwner) {
  auto* memo = new TNVHTMLMemoDebug(AOwner);
  return RefPtr<IHTMLMemoDebug>(static_cast<IHTMLMemoDebug*>(memo));
}
