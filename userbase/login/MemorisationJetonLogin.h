// The login token remembered for one managed server, in process memory only:
// set after a successful login, forgotten at logout or when the server is
// locked. The serialisation context of the server's login peer holds it under
// "MemorisationJetonLogin", where the writer of the calls' annex data finds it.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "userbase/types/Types_SessionUtilisateur.h"

inline constexpr StringView kNomContexteMemorisationJetonLogin = u"MemorisationJetonLogin";

struct IMemorisationJetonLogin : IInterface {
  NV_IID("{90280E88-487E-45E4-808F-F1A47D2A5762}", IInterface);
  virtual void Memoriser(const TypeJetonLogin& AJeton) = 0;
  // The remembered token becomes the all-zero GUID.
  virtual void Oublier() = 0;
  virtual TypeJetonLogin GetJeton() = 0;
};

class TMemorisationJetonLogin : public TAvecInterfaces<TObjetInterfacable, IMemorisationJetonLogin> {
  NV_CLASSE(TMemorisationJetonLogin, TObjetInterfacable);

 public:
  TMemorisationJetonLogin() : TAvecInterfaces(true) {}
  void Memoriser(const TypeJetonLogin& AJeton) override { FJeton = AJeton; }
  void Oublier() override { FJeton = TypeJetonLogin{}; }
  TypeJetonLogin GetJeton() override { return FJeton; }

 private:
  TypeJetonLogin FJeton{};
};

// A context without parent holding the token memory under "MemorisationJetonLogin".
class TContexteSerialisationMemorisationJeton : public TContexteSerialisation {
  NV_CLASSE(TContexteSerialisationMemorisationJeton, TContexteSerialisation);

 public:
  explicit TContexteSerialisationMemorisationJeton(const RefPtr<IMemorisationJetonLogin>& AMemorisation)
      : TContexteSerialisation(nullptr) {
    SetInterface(kNomContexteMemorisationJetonLogin, AMemorisation.get());
  }
};
