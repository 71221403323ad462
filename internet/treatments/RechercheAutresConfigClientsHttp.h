// The search of working HTTP client configurations: every known proxy and
// the direct connection tested against every test URL, every known
// auto-configuration URL and WPAD resolved for every test URL; from the
// resulting matrix, the proposals: keep the system configuration, a pair of
// proxies (with the servers that must go direct), an auto-configuration URL,
// WPAD.
#pragma once

#include "internet/configuration/Type_PropositionModifConfigClientsHttp.h"
#include "internet/treatments/TestsConfigClientsHttp.h"

struct ITraitementRechercheAutresConfigClientsHttp : ITraitementConfigClientsHttp {
  NV_IID("{4CB89181-A2C1-4B2A-A87E-E9E221CEF13F}", ITraitementConfigClientsHttp);
  virtual TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementRechercheAutresConfigClientsHttp
    : public TTraitementConfigBase<ITraitementRechercheAutresConfigClientsHttp> {
 public:
  TTraitementRechercheAutresConfigClientsHttp(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                              HINTERNET AHandleSession, const TypeConfigClientsHttp& AConfigInit)
      : TTraitementConfigBase(AReveilThread), FTraitementsAutoProxy(AThreadConfig, AHandleSession),
        FTraitementsTest(AThreadConfig, AConfigInit) {}
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() override {
    return DupliquerPropositionsModifConfigClientsHttp(FTabPropositions);
  }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override {
    return DupliquerDemandesAuthProxy(FTabDemandesAuthProxy);
  }

 private:
  void ConstruirePropositions(const TypeConfigClientsHttp& AConfig, const TypeTabChaines& U, const TypeTabChaines& T,
                              const TypeTabChaines& P);

  TTraitementsAutoProxyTabUrlConfigClientsHttp FTraitementsAutoProxy;
  TTraitementsTestTabProxiesClientsHttp FTraitementsTest;
  TypeTabPropositionsModifConfigClientsHttp FTabPropositions;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};
