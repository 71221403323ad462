// What the HTML viewer knows of its layout debugger: the debugger's interface
// and the factory the application stores at start-up (the assistance
// library's). The viewer never sees the debugger's class; without a factory
// its "Voir debugger" item does nothing.
#pragma once

#include "platform/core/Interface.h"

class THtmlContent;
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
