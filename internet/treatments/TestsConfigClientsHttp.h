// Connectivity tests of HTTP client configurations: one GET per test URL
// through a configuration, in a worker thread of its own, classified by the
// answer; the groups that run such tests and auto-proxy resolutions over
// lists of URLs, proxies and auto-configuration URLs; the treatment that tests
// one configuration on every test URL.
//
// A test never asks the user: missing proxy credentials end in
// etcAuthProxyNecessaire with a credential request for the caller. Basic
// credentials are not sent in clear to a proxy that auto-configuration named
// unless the user allowed it for that proxy.
#pragma once

#include <memory>
#include <vector>

#include "internet/http/Type_DemandeAuthProxy.h"
#include "internet/http/Type_ResultatTestConfigClientsHttp.h"
#include "internet/treatments/TraitementsDecouverte.h"

NV_RESOURCESTRING(SCodeHttpTest, u"Code HTTP %0:s (%1:s)");

struct ITraitementTestElemConfigClientsHttp : ITraitementConfigClientsHttp {
  NV_IID("{1458CBCE-F65D-49B6-9606-67FCF6EA3CA2}", ITraitementConfigClientsHttp);
  virtual String GetUrl() = 0;
  virtual TypeResultatTestConfigClientsHttp GetResultat() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

struct ITraitementTestConfigClientsHttp : ITraitementConfigClientsHttp {
  NV_IID("{5A8777BF-6B94-48BE-B57E-3D647C8B4DE6}", ITraitementConfigClientsHttp);
  virtual TypeTabResultatsTestsConfigClientsHttp GetTabResultats() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TThreadTestElemConfigClientsHttp : public TThreadTraitementConfigClientsHttp {
 public:
  TThreadTestElemConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig, const TypeConfigClientsHttp& AConfig,
                                   StringView AUrlTest)
      : TThreadTraitementConfigClientsHttp(AThreadConfig, &PlacesTests()), FConfig(AConfig.Dupliquer()),
        FUrlTest(AUrlTest) {}
  ~TThreadTestElemConfigClientsHttp() override { StopAndWait(); }

  // The test session's questions, asked in this thread.
  bool TryGetProxy(HINTERNET AHandleSession, StringView ANomServeur, uint16_t APortTcp, bool AHttps,
                   IReveilThread* AAttente, String& AProxy);
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth);

  const TypeResultatTestConfigClientsHttp& Resultat() const { return FResultat; }
  const TypeTabDemandesAuthProxy& TabDemandesAuthProxy() const { return FTabDemandesAuthProxy; }

 protected:
  void Execute() override;

 private:
  TypeConfigClientsHttp FConfig;
  String FUrlTest;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
  bool FProxyDeAutoProxy = false;
};

class TSessionClientsHttpTest : public TSessionClientsHttp {
 public:
  TSessionClientsHttpTest(const TypeInfoCreationSessionClientsHttp& AInfoCreation,
                          TThreadTestElemConfigClientsHttp* AThreadTest)
      : TSessionClientsHttp(AInfoCreation), FThreadTest(AThreadTest) {}
  bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps, IReveilThread* AAttente,
                   String& AProxy) override {
    return FThreadTest->TryGetProxy(Handle(), ANomServeur, APortTcp, AHttps, AAttente, AProxy);
  }
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                           TypeInfoAuthHttp& AInfoAuth) override {
    return FThreadTest->TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, AInfoAuth);
  }

 private:
  TThreadTestElemConfigClientsHttp* FThreadTest;
};

class TTraitementTestElemConfigClientsHttp : public TTraitementConfigBase<ITraitementTestElemConfigClientsHttp> {
 public:
  TTraitementTestElemConfigClientsHttp(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                       const TypeConfigClientsHttp& AConfig, StringView AUrlTest);
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  String GetUrl() override { return FUrlTest; }
  TypeResultatTestConfigClientsHttp GetResultat() override { return FResultat.Dupliquer(); }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return DupliquerDemandesAuthProxy(FTabDemandesAuthProxy); }

 private:
  std::unique_ptr<TThreadTestElemConfigClientsHttp> FThread;
  String FUrlTest;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

// ---- Groups, stepped from their owner's Traiter in the owner thread.

class TTraitementsTestsElemConfigClientsHttp {
 public:
  TTraitementsTestsElemConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig, const TypeConfigClientsHttp& AConfig)
      : FThreadConfig(AThreadConfig), FConfig(AConfig.Dupliquer()) {}
  virtual ~TTraitementsTestsElemConfigClientsHttp() = default;
  // Starts a test for each new URL, steps the others; true when all are finished.
  bool EffectuerTraitements(TypeConfigClientsHttp& AConfig, const TypeTabChaines& ATabUrlTest);
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() const;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;

 protected:
  TThreadConfigClientsHttp* FThreadConfig;
  TypeConfigClientsHttp FConfig;
  std::vector<RefPtr<TTraitementTestElemConfigClientsHttp>> FTraitements;
};

// The tests of a configuration that uses one proxy for both schemes (the
// direct connection for an empty proxy).
class TTraitementsTestProxyClientsHttp : public TTraitementsTestsElemConfigClientsHttp {
 public:
  TTraitementsTestProxyClientsHttp(TThreadConfigClientsHttp* AThreadConfig, const TypeConfigClientsHttp& AConfigInit,
                                   StringView AProxy);
  const String& Proxy() const { return FProxy; }

 private:
  String FProxy;
};

class TTraitementsTestTabProxiesClientsHttp {
 public:
  TTraitementsTestTabProxiesClientsHttp(TThreadConfigClientsHttp* AThreadConfig, const TypeConfigClientsHttp& AConfigInit)
      : FThreadConfig(AThreadConfig), FConfigInit(AConfigInit.Dupliquer()) {}
  bool EffectuerTraitements(const TypeTabChaines& ATabProxies, const TypeTabChaines& ATabUrlTest,
                            TypeConfigClientsHttp& AConfig);
  TypeTabResultatsTestsConfigClientsHttp GetTabResultatsDeProxy(StringView AProxy) const;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;

 private:
  TThreadConfigClientsHttp* FThreadConfig;
  TypeConfigClientsHttp FConfigInit;
  std::vector<std::unique_ptr<TTraitementsTestProxyClientsHttp>> FTraitements;
};

class TTraitementsAutoProxyUrlConfigClientsHttp {
 public:
  TTraitementsAutoProxyUrlConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig, HINTERNET AHandleSession,
                                            StringView AUrlConfig)
      : FThreadConfig(AThreadConfig), FHandleSession(AHandleSession), FUrlConfig(AUrlConfig) {}
  bool EffectuerTraitements(TypeConfigClientsHttp& AConfig, const TypeTabChaines& ATabUrlTest);
  // One proxy per URL ("" for direct), or nothing as soon as one URL has no
  // resolution or a failed one.
  TypeTabChaines GetProxiesTrouves(const TypeTabChaines& ATabUrlTest) const;
  const String& UrlConfig() const { return FUrlConfig; }

 private:
  TThreadConfigClientsHttp* FThreadConfig;
  HINTERNET FHandleSession;
  String FUrlConfig;
  std::vector<RefPtr<TTraitementAutoProxy>> FTraitements;
};

class TTraitementsAutoProxyTabUrlConfigClientsHttp {
 public:
  TTraitementsAutoProxyTabUrlConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig, HINTERNET AHandleSession)
      : FThreadConfig(AThreadConfig), FHandleSession(AHandleSession) {}
  bool EffectuerTraitements(const TypeTabChaines& ATabUrlConfig, const TypeTabChaines& ATabUrlTest,
                            TypeConfigClientsHttp& AConfig);
  TypeTabChaines GetProxiesTrouves(StringView AUrlConfig, const TypeTabChaines& ATabUrlTest) const;

 private:
  TThreadConfigClientsHttp* FThreadConfig;
  HINTERNET FHandleSession;
  std::vector<std::unique_ptr<TTraitementsAutoProxyUrlConfigClientsHttp>> FTraitements;
};

// Tests one configuration on every test URL of the live configuration (read
// at each step: a URL added meanwhile gets its test too).
class TTraitementTestConfigClientsHttp : public TTraitementConfigBase<ITraitementTestConfigClientsHttp> {
 public:
  TTraitementTestConfigClientsHttp(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                   const TypeConfigClientsHttp& AConfig)
      : TTraitementConfigBase(AReveilThread), FTraitements(AThreadConfig, AConfig) {}
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() override {
    return DupliquerResultatsTestsConfigClientsHttp(FTabResultats);
  }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override {
    return DupliquerDemandesAuthProxy(FTabDemandesAuthProxy);
  }

 private:
  TTraitementsTestsElemConfigClientsHttp FTraitements;
  TypeTabResultatsTestsConfigClientsHttp FTabResultats;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};
