// What the annex data of a served call need of the persistent base the call
// concerns: a pending flush noted before the call, a base transaction around
// it (committed or rolled back by the caller), and the flush after it, which
// rolls back what is still open and forces the written commands to disk. A
// persistent base with transactions answers it; the annex data find it on
// the object that the serving side's serialisation context holds under
// "NetBase".
#pragma once

#include "platform/core/Interface.h"

struct ITransactionAppelNetBase : IInterface {
  NV_IID("{A186B7AC-2915-420C-83C5-C08124DC3A5B}", IInterface);
  virtual void Valider() = 0;
  virtual void Annuler() = 0;
};

struct ITransactionsAppelsNetBase : IInterface {
  NV_IID("{FB23D6FA-1207-4337-83F4-7186A1E73B7B}", IInterface);
  // Notes a flush as pending; false when one already was.
  virtual bool DebuterFlush() = 0;
  // A new base transaction, nested in the current one; a simulation's changes
  // are never diffused.
  virtual RefPtr<ITransactionAppelNetBase> DemarrerTransactionAppel(bool ASimulation) = 0;
  // Rolls back the transactions still open, then flushes the file.
  virtual void Flush() = 0;
};
