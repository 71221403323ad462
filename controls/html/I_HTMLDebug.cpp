#include "controls/html/I_HTMLDebug.h"

namespace {
RefPtr<IInstanciateurTVDebugger> gInstanciateurTVDebugger;
}  // namespace

void DefinirInstanciateurTVDebugger(IInstanciateurTVDebugger* AInstanciateur) {
  gInstanciateurTVDebugger = AInstanciateur;
}

IInstanciateurTVDebugger* InstanciateurTVDebugger() { return gInstanciateurTVDebugger.get(); }
