// The discovery treatments of the HTTP client configuration: WPAD detection of
// the auto-configuration URL, auto-proxy resolution of the proxy of one URL,
// and the reading of the browsers' proxy settings. What they find enters the
// known lists of the live configuration.
#pragma once

#include <memory>

#include "internet/treatments/TraitementConfigClientsHttp.h"

struct ITraitementAutoProxy : ITraitementConfigClientsHttp {
  NV_IID("{6531AF96-4641-4B9F-BA30-1C1E578FBC43}", ITraitementConfigClientsHttp);
  virtual String GetUrl() = 0;
  virtual bool GetSucces() = 0;
  // The first proxy found; empty for a direct connection or a failure.
  virtual String GetProxy() = 0;
  virtual String GetTraces() = 0;
};

class TThreadWpad : public TThreadTraitementConfigClientsHttp {
 public:
  TThreadWpad(TThreadConfigClientsHttp* AThreadConfig, uint32_t ACible)
      : TThreadTraitementConfigClientsHttp(AThreadConfig, nullptr), FCible(ACible) {}
  ~TThreadWpad() override { StopAndWait(); }
  const String& Url() const { return FUrl; }

 protected:
  void Execute() override;

 private:
  uint32_t FCible;
  String FUrl;
};

class TTraitementWpad : public TTraitementConfigClientsHttp {
 public:
  // ACible: WINHTTP_AUTO_DETECT_TYPE_DHCP or WINHTTP_AUTO_DETECT_TYPE_DNS_A.
  TTraitementWpad(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig, uint32_t ACible);
  void Traiter(TypeConfigClientsHttp& AConfig) override;

 private:
  std::unique_ptr<TThreadWpad> FThread;
};

class TThreadAutoProxy : public TThreadTraitementConfigClientsHttp {
 public:
  TThreadAutoProxy(TThreadConfigClientsHttp* AThreadConfig, HINTERNET AHandleSession, StringView AUrlConfig,
                   StringView AUrl)
      : TThreadTraitementConfigClientsHttp(AThreadConfig, &PlacesAutoProxy()), FHandleSession(AHandleSession),
        FUrl(AUrl), FUrlConfig(AUrlConfig) {}
  ~TThreadAutoProxy() override { StopAndWait(); }
  bool Succes() const { return FSucces; }
  const String& Proxies() const { return FProxies; }
  const String& Traces() const { return FTraces; }

 protected:
  void Execute() override;

 private:
  void Tracer(StringView ALigne);
  HINTERNET FHandleSession;
  String FUrl, FUrlConfig;
  bool FSucces = false;
  String FProxies, FTraces;
};

class TTraitementAutoProxy : public TTraitementConfigBase<ITraitementAutoProxy> {
 public:
  // An empty AUrlConfig means auto-detection.
  TTraitementAutoProxy(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig, HINTERNET AHandleSession,
                       StringView AUrlConfig, StringView AUrl);
  // The URL composed of the scheme, the server and the port; raises the
  // WinHTTP error of the composition.
  static RefPtr<TTraitementAutoProxy> CreateCompUrl(IReveilThread* AReveilThread,
                                                    TThreadConfigClientsHttp* AThreadConfig, HINTERNET AHandleSession,
                                                    StringView AUrlConfig, StringView ANomServeur, uint16_t APortTcp,
                                                    bool AHttps);
  void Traiter(TypeConfigClientsHttp& AConfig) override;
  String GetUrl() override { return FUrl; }
  bool GetSucces() override { return FSucces; }
  String GetProxy() override { return FProxy; }
  String GetTraces() override { return FTraces; }

 private:
  std::unique_ptr<TThreadAutoProxy> FThread;
  String FUrl;
  bool FSucces = false;
  String FProxy, FTraces;
};

// The current user's settings (the environment's proxy variables on this
// system) and the Firefox profiles' preferences ("prefs.js" under
// "$HOME/.mozilla/firefox/"), in one step.
class TTraitementRechercheParamProxyNavigateurs : public TTraitementConfigClientsHttp {
 public:
  TTraitementRechercheParamProxyNavigateurs() : TTraitementConfigClientsHttp(nullptr) {}
  void Traiter(TypeConfigClientsHttp& AConfig) override;
};

// The proxy preferences of one Firefox "prefs.js" text, scanned forward in
// the order Firefox writes them, added to the configuration's known lists.
// Items with "/" in a server name are refused as the owner thread refuses them.
void LirePrefsFirefox(StringView ATexte, TypeConfigClientsHttp& AConfig);
