#include "controls/html/I_HTMLDebug.h"

namespace {
RefPtr<IInstanciateurTVDebugger> gInstanciateurTVDebugger;
RefPtr<IInstanciateurMemoDebugger> gInstanciateurMemoDebugger;
}  // namespace

void DefinirInstanciateurTVDebugger(IInstanciateurTVDebugger* AInstanciateur) {
  gInstanciateurTVDebugger = AInstanciateur;
}

IInstanciateurTVDebugger* InstanciateurTVDebugger() { return gInstanciateurTVDebugger.get(); }

void DefinirInstanciateurMemoDebugger(IInstanciateurMemoDebugger* AInstanciateur) {
  gInstanciateurMemoDebugger = AInstanciateur;
}

IInstanciateurMemoDebugger* InstanciateurMemoDebugger() { return gInstanciateurMemoDebugger.get(); }
