// The layout debugger of the HTML renderer: the element tree of the document
// one HTML viewer shows (type, colours, debug line), and for the selected
// element its computed and drawn rectangles. A tool button flags the elements
// whose drawn rectangles differ from the computed ones: a table cell only
// moved or only widened between layout and drawing is not flagged, one grown
// taller is. The check boxes of the tree are the flags: a click never changes
// them.
#pragma once

#include "controls/forms/NVSkinForm.h"
#include "controls/html/I_HTMLDebug.h"
#include "platform/core/Interface.h"

class THtmlContent;
class TNVCustomHTMLViewer;
class TNVTreeviewListe;
class TTableAffTreeList;
struct TypeTreeNode;
namespace forms {
class TRichEdit;
}

// Whether an element is flagged: at a position where its computed and drawn
// rectangles differ, only the position (same size) flags any element but a
// table cell; a size flags it, except that a table cell is flagged only when
// its height differs.
bool DifferenceAMarquer(THtmlContent* AContenu);

class TNVHtmlDebugger : public TComposantAvecInterfaces<TNVSkinForm, IHtmlTVDebugger> {
  NV_OBJET(TNVHtmlDebugger, TNVSkinForm);

 public:
  // AViewer must be an HTML viewer (anything else: the invalid-cast error).
  TNVHtmlDebugger(forms::TComponent* AOwner, forms::TControl* AViewer);

  // IHtmlTVDebugger
  void SelectionnerContenu(THtmlContent* AContenu) override;
  void Remplir() override;
  forms::TCustomForm* GetFiche() override { return this; }

  // Ticks, in red, the nodes of the elements DifferenceAMarquer flags (the
  // others cleared), then selects each in turn, the last staying selected.
  void MarquerDifferences();

  TNVTreeviewListe* TVDebug() const { return FTVDebug; }
  forms::TRichEdit* Memo() const { return FMemo; }
  TNVCustomHTMLViewer* Viewer() const { return FViewer; }

  // The tree's events.
  void TVDebugChange(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode);
  void TVDebugNodeChecking(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept);
  void TVDebugHint(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, String& AText);

 private:
  void AjouterEnfants(uint32_t ANoeud, THtmlContent* AContenu);
  // Scrolls the viewer to the element when it is out of sight, and has it outlined.
  void MontrerDansViewer(THtmlContent* AContenu);
  void ClicMarquer(TObject* ASender);
  void TVDebugPostResize(TObject* ASender);

  TNVTreeviewListe* FTVDebug = nullptr;
  forms::TRichEdit* FMemo = nullptr;
  TNVCustomHTMLViewer* FViewer = nullptr;
};

// The factory the application stores at start-up: the debugger belongs to the
// viewer's top-most form (the main form when it has none).
class TInstanciateurTVDebugger : public TAvecInterfaces<TObjetInterfacable, IInstanciateurTVDebugger> {
  NV_CLASSE(TInstanciateurTVDebugger, TObjetInterfacable);

 public:
  TInstanciateurTVDebugger() : TAvecInterfaces(true) {}
  RefPtr<IHtmlTVDebugger> Instancier(forms::TControl* AControle) override;
};

// The source memo's factory the application stores at start-up: a new
// TNVHTMLMemoDebug with the given owner.
class TInstanciateurMemoDebugger : public TAvecInterfaces<TObjetInterfacable, IInstanciateurMemoDebugger> {
  NV_CLASSE(TInstanciateurMemoDebugger, TObjetInterfacable);

 public:
  TInstanciateurMemoDebugger() : TAvecInterfaces(true) {}
  RefPtr<IHTMLMemoDebug> Instancier(TComponent* AOwner) override;
};
