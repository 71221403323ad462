// What an HTTP-client session tells of itself: the space it works in.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

// Tells which space an HTTP client session works in. The interface has its own GUID, so the object
// can be published as a session extension and found again through ExtensionSession.
struct IInformationsSessionClientHttp : IInterface {
  NV_IID("{20F62CA5-AB8F-4525-90E2-A493BB0C6D5E}", IInterface);
  virtual String GetNomEspace() = 0;
};

// The name is set once, at construction, and each read returns a copy.
class TInformationsSessionClientHttp : public TAvecInterfaces<TObjetInterfacable, IInformationsSessionClientHttp> {
  NV_CLASSE(TInformationsSessionClientHttp, TObjetInterfacable);

 public:
  explicit TInformationsSessionClientHttp(String ANomEspace) : TAvecInterfaces(true), FNomEspace(std::move(ANomEspace)) {}
  String GetNomEspace() override { return FNomEspace; }

 private:
  String FNomEspace;
};
