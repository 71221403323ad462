/*
 * Holds the two process-wide factories through which the HTML viewer reaches its debugger and its
 * source memo.
 */
#include "controls/html/I_HTMLDebug.h"

#include "foundation/objects/JonctionsProcessus.h"

namespace {
RefPtr<IInstanciateurTVDebugger> gInstanciateurTVDebugger;
RefPtr<IInstanciateurMemoDebugger> gInstanciateurMemoDebugger;
NV_JONCTION_PROCESSUS(gInstanciateurTVDebugger, gInstanciateurTVDebugger);
NV_JONCTION_PROCESSUS(gInstanciateurMemoDebugger, gInstanciateurMemoDebugger);
}  // namespace

void DefinirInstanciateurTVDebugger(IInstanciateurTVDebugger* AInstanciateur) {
  gInstanciateurTVDebugger = AInstanciateur;
}

// A plain pointer to the factory held above; null until one is set, so callers test it before use.
IInstanciateurTVDebugger* InstanciateurTVDebugger() { return gInstanciateurTVDebugger.get(); }

void DefinirInstanciateurMemoDebugger(IInstanciateurMemoDebugger* AInstanciateur) {
  gInstanciateurMemoDebugger = AInstanciateur;
}

IInstanciateurMemoDebugger* InstanciateurMemoDebugger() { return gInstanciateurMemoDebugger.get(); }
