/*
 * Seeds a serialisation context with the base's named objects, then answers each lookup from the
 * base's blocks first and from those names only when no block matches.
 */
#include "database/basefiles/ContexteSerialisationNetBase.h"

#include "database/basefiles/NetBase.h"
#include "database/persistence/NetDonnee.h"

TContexteSerialisationNetBase::TContexteSerialisationNetBase(RefPtr<IInterface> AMemorisationJeton, TNetBase* ANetBase)
    : TContexteSerialisation(nullptr), FNetBase(ANetBase) {
  if (AMemorisationJeton) SetInterface(u"MemorisationJetonLogin", AMemorisationJeton.get());
  SetObjet(u"NetBase", ANetBase);
  // A null base still registers the name, with a null object.
  SetObjet(u"BaseXi", ANetBase ? ANetBase->GetBaseXi() : nullptr);
}

bool TContexteSerialisationNetBase::TryGetObjet(StringView ANom, TObjetInterfacable*& AObjet) {
  if (FNetBase)
    if (TCustomNetDonnee* donnee = FNetBase->GetNetDonnee(String(ANom))) {
      AObjet = donnee;
      return true;
    }
  return TContexteSerialisation::TryGetObjet(ANom, AObjet);
}
