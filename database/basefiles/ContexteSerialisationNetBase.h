// The serialisation context under which the blocks and commands of a
// persistent base are read and written: a name resolves first to the base's
// block of that name (translated for an older version while a file is read,
// NetBase.h), then to the context's own named objects: "NetBase" (the
// persistent base), "BaseXi" (its in-memory base) and, when given, the
// interface "MemorisationJetonLogin".
#pragma once

#include "serialisation/formatters/ContexteSerialisation.h"

class TNetBase;

class TContexteSerialisationNetBase : public TContexteSerialisation {
  NV_CLASSE(TContexteSerialisationNetBase, TContexteSerialisation);

 public:
  // The base is not held: the base holds its context.
  TContexteSerialisationNetBase(RefPtr<IInterface> AMemorisationJeton, TNetBase* ANetBase);

  bool TryGetObjet(StringView ANom, TObjetInterfacable*& AObjet) override;

  TNetBase* NetBase() const { return FNetBase; }

 private:
  TNetBase* FNetBase;
};
