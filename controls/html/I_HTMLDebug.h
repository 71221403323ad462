// What the HTML viewer knows of its layout debugger and of the HTML source
// memo: their interfaces and the factories the application stores at
// start-up (the assistance library's). The viewer never sees their classes;
// without a factory its "Voir debugger", "Voir le source" and "Extraire le
// texte" items do nothing.
#pragma once

#include <functional>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

class THtmlContent;
class TComponent;
namespace forms {
class TControl;
class TCustomForm;
}  // namespace forms

struct IHtmlTVDebugger : IInterface {
  NV_IID("{6BFAF9DA-1192-424D-8B28-1A8D20311E52}", IInterface);
  // Focuses the node of that element without running the node-change step.
  virtual void SelectionnerContenu(THtmlContent* AContenu) = 0;
  // Rebuilds the tree from the viewer's document.
  virtual void Remplir() = 0;
  virtual forms::TCustomForm* GetFiche() = 0;
};

struct IInstanciateurTVDebugger : IInterface {
  NV_IID("{ED2BD2A0-EC5E-4477-9F08-759355C4A3E5}", IInterface);
  // A new debugger of that HTML viewer.
  virtual RefPtr<IHtmlTVDebugger> Instancier(forms::TControl* AControle) = 0;
};

// The factory in use (none until set); any code tests it and does nothing
// without one.
void DefinirInstanciateurTVDebugger(IInstanciateurTVDebugger* AInstanciateur);
IInstanciateurTVDebugger* InstanciateurTVDebugger();

// What the source memo hands back when its text is applied.
using TApplyProc = std::function<void(const String& AText)>;

struct IHTMLMemoDebug : IInterface {
  NV_IID("{9B870640-D837-4F84-99FE-58C6053ABB33}", IInterface);
  // Replaces the word at the caret by a suggestion.
  virtual void InsertSuggestion(StringView AWord) = 0;
  // Shows AText in the source window, modally, placed at ARect (centred on
  // the main form when empty), whose final bounds come back in ARect; its
  // "Apply" button hands the edited text to AApply. True when closed with OK.
  virtual bool ShowSource(StringView AText, forms::TRect& ARect, TApplyProc AApply) = 0;
};

struct IInstanciateurMemoDebugger : IInterface {
  NV_IID("{5924B7BC-FC78-4B02-BFE2-5B5CC76D3977}", IInterface);
  // A new source memo owned by AOwner.
  virtual RefPtr<IHTMLMemoDebug> Instancier(TComponent* AOwner) = 0;
};

void DefinirInstanciateurMemoDebugger(IInstanciateurMemoDebugger* AInstanciateur);
IInstanciateurMemoDebugger* InstanciateurMemoDebugger();
