// The application's entry to HTTP: `TSessionsClientsHttp` owns (or shares)
// the configuration's owner thread, keeps a copy of the configuration for the
// thread that uses it, builds the user agent, hands out WinHTTP sessions
// opened with the configured proxy and TLS options, answers every request's
// questions about the proxy of a server and the proxy credentials, and
// exposes the whole configuration (reading, editing, testing, searching)
// through `IConfigClientsHttp`.
//
// - An instance and its copy belong to one thread; another thread takes its
//   own with `CreerSessionsClientsHttp` (same owner thread).
// - An edit answers whether the copy changed. One made from an out-of-date
//   copy (another holder changed the configuration since) is not applied
//   over another holder's change to the same setting: the copy is brought up
//   to date instead and the answer is true. When only other settings
//   changed, it is made again from the up-to-date copy.
// - The copy and the sessions are refreshed only between requests (at the
//   start of the first request of a burst), never under a running request.
// - Basic credentials travel in clear: a proxy that auto-configuration (WPAD,
//   PAC) named gets them only when the user allowed it for that proxy
//   (`DemanderAutorisationBasicEnClair`).
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "application/information/I_DossierSpecial.h"
#include "application/information/I_InformationApplication.h"
#include "internet/configuration/ThreadConfigClientsHttp.h"
#include "internet/http/Type_DemandeAuthProxy.h"
#include "internet/http/Type_ResultatTestConfigClientsHttp.h"
#include "foundation/objects/ObjetInterfacable.h"

struct IAttente;

struct IAbonneChangementConfigClientsHttp : IInterface {
  NV_IID("{C740EB52-E3F2-4582-A9ED-19E341617AA7}", IInterface);
  virtual void SurChangementConfig() = 0;
};

struct IConfigClientsHttp : IInterface {
  NV_IID("{7DC48AC8-F37E-4533-8D3D-9B9BC282A250}", IInterface);
  virtual bool GetUtiliserVersionsTLSDuSysteme() = 0;
  virtual bool GetSansSupportTls1_3() = 0;
  virtual bool GetAnciennesVersionsTLS() = 0;
  virtual bool SetAnciennesVersionsTLS(bool AAnciennesVersionsTLS) = 0;
  virtual TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() = 0;
  virtual bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) = 0;
  virtual String GetProxyHttpSysteme() = 0;
  virtual String GetProxyHttpsSysteme() = 0;
  virtual TypeTabChaines GetTabExceptionsProxiesSysteme() = 0;
  virtual String GetProxyHttpNorvane() = 0;
  virtual bool SetProxyHttpNorvane(StringView AProxy) = 0;
  virtual String GetProxyHttpsNorvane() = 0;
  virtual bool SetProxyHttpsNorvane(StringView AProxy) = 0;
  virtual TypeTabChaines GetTabExceptionsProxiesNorvane() = 0;
  virtual bool SetTabExceptionsProxiesNorvane(const TypeTabChaines& ATabExceptions) = 0;
  virtual String GetUrlConfigProxies() = 0;
  virtual bool SetUrlConfigProxies(StringView AUrl) = 0;
  virtual TypeTabChaines GetTabProxiesConnus() = 0;
  virtual TypeTabChaines GetTabExceptionsProxiesConnues() = 0;
  virtual TypeTabChaines GetTabUrlConfigProxiesConnues() = 0;
  virtual TypeTabChaines GetTabUrlTest() = 0;
  virtual bool AjouterProxyConnu(StringView AProxy) = 0;
  virtual bool RenommerProxyConnu(StringView AAvant, StringView AApres) = 0;
  virtual bool ProxyConnuModifiable(StringView AProxy) = 0;
  virtual void SupprimerTabProxiesConnus(const TypeTabChaines& ATabProxies) = 0;
  virtual bool AjouterExceptionProxiesConnue(StringView AException) = 0;
  virtual bool RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres) = 0;
  virtual bool ExceptionProxiesConnueModifiable(StringView AException) = 0;
  virtual void SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& ATabExceptions) = 0;
  virtual bool AjouterUrlConfigProxiesConnue(StringView AUrl) = 0;
  virtual bool RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres) = 0;
  virtual void SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& ATabUrl) = 0;
  virtual bool AjouterUrlTest(StringView AUrl) = 0;
  virtual bool RenommerUrlTest(StringView AAvant, StringView AApres) = 0;
  virtual bool UrlTestModifiable(StringView AUrl) = 0;
  virtual void SupprimerTabUrlTest(const TypeTabChaines& ATabUrl) = 0;
  virtual TypeTabChaines GetTabProxiesAvecInfoAuth() = 0;
  virtual void SupprimerInfoAuthDeProxies(const TypeTabChaines& ATabProxies) = 0;
  virtual bool CopierConfigNorvaneVersConfigSysteme() = 0;
  virtual bool NotifierChangementConfigSystemeWin32() = 0;
  virtual TypeTabResultatsTestsConfigClientsHttp TesterProxy(StringView AProxy, IAttente* AAttente) = 0;
  virtual TypeTabResultatsTestsConfigClientsHttp TesterUrlConfig(StringView AUrl, IAttente* AAttente) = 0;
  virtual TypeTabResultatsTestsConfigClientsHttp TesterConfig(IAttente* AAttente) = 0;
  virtual TypeTabPropositionsModifConfigClientsHttp RechercherAutresConfigs(IAttente* AAttente) = 0;
  virtual bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) = 0;
  virtual void VerifierChangementConfig(bool AVerifierConfigSysteme) = 0;
  virtual bool AjouterAbonne(IAbonneChangementConfigClientsHttp* AAbonne) = 0;
  virtual bool SupprimerAbonne(IAbonneChangementConfigClientsHttp* AAbonne) = 0;
};

struct ISessionsClientsHttp : IConfigClientsHttp {
  NV_IID("{F830481E-3747-4FB2-AA63-615146DAA1E2}", IConfigClientsHttp);
  virtual TSessionClientsHttp* GetSessionClientsHttpSansAnciennesVersionsTLS() = 0;
  virtual TSessionClientsHttp* GetSessionClientsHttpAvecAnciennesVersionsTLS() = 0;
  virtual TSessionClientsHttp* GetSessionClientsHttp() = 0;
  virtual RefPtr<ISessionsClientsHttp> CreerSessionsClientsHttp() = 0;
};

class TSessionsClientsHttp;

// A session whose four questions go to its sessions object.
class TSessionClientsHttpAvecGestionProxy : public TSessionClientsHttp {
 public:
  TSessionClientsHttpAvecGestionProxy(const TypeInfoCreationSessionClientsHttp& AInfoCreation,
                                      TSessionsClientsHttp* ASessions)
      : TSessionClientsHttp(AInfoCreation), FSessions(ASessions) {}
  void DebutRequete() override;
  void FinRequete() override;
  bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps, IReveilThread* AAttente,
                   String& AProxy) override;
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                           TypeInfoAuthHttp& AInfoAuth) override;

 private:
  TSessionsClientsHttp* FSessions;  // not counted: it owns this session
};

// The user agent: "%0:s%1:s/%2:s (%3:s; %4:s; Windows %5:s%6:s; %7:s; %8:s%9:s%10:s)"
// with the product's code, "_" and the kind's code, the version, the
// platform, the country, the system's version, service pack, product type,
// processor architecture, additional information and, with the flag, the
// machine's full host name.
String ConstruireUserAgent(IInformationApplication* AInformationApplication, bool AAvecNomHote);

class TSessionsClientsHttp : public TAvecInterfaces<TObjetInterfacable, ISessionsClientsHttp> {
  NV_CLASSE(TSessionsClientsHttp, TObjetInterfacable);

 public:
  // Creates, starts and owns the owner thread on the common data folder
  // ("Commun"); its start-up failure is raised here.
  TSessionsClientsHttp(IInformationApplication* AInformationApplication, IDossierSpecial* ADossierSpecial,
                       bool AAvecNomHote);
  // The same on a folder and user agent given (the owner thread is still this object's).
  TSessionsClientsHttp(StringView ANomDossierFichierConfig, StringView AUserAgent);
  // On an existing owner thread, not owned.
  static RefPtr<TSessionsClientsHttp> CreateSurThread(std::shared_ptr<TThreadConfigClientsHttp> AThreadConfig);
  ~TSessionsClientsHttp() override;

  TThreadConfigClientsHttp* ThreadConfig() const { return FThreadConfig.get(); }
  const std::shared_ptr<TThreadConfigClientsHttp>& ThreadConfigPartage() const { return FThreadConfig; }
  // Queues the browsers' settings and the two WPAD detections (DHCP, then DNS).
  void LancerRecherchesAutomatiques();
  int32_t RequetesEnCours() const { return FRequetesEnCours; }

  // ---- IConfigClientsHttp
  bool GetUtiliserVersionsTLSDuSysteme() override { return FConfig.UtiliserVersionsTLSDuSysteme(); }
  bool GetSansSupportTls1_3() override { return FConfig.SansSupportTls1_3(); }
  bool GetAnciennesVersionsTLS() override { return FConfig.AnciennesVersionsTLS(); }
  bool SetAnciennesVersionsTLS(bool AAnciennesVersionsTLS) override;
  TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() override { return FConfig.GenreConfigProxy(); }
  bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) override;
  String GetProxyHttpSysteme() override { return FConfig.ProxyHttpSysteme(); }
  String GetProxyHttpsSysteme() override { return FConfig.ProxyHttpsSysteme(); }
  TypeTabChaines GetTabExceptionsProxiesSysteme() override { return FConfig.TabExceptionsProxiesSysteme(); }
  String GetProxyHttpNorvane() override { return FConfig.ProxyHttpNorvane(); }
  bool SetProxyHttpNorvane(StringView AProxy) override;
  String GetProxyHttpsNorvane() override { return FConfig.ProxyHttpsNorvane(); }
  bool SetProxyHttpsNorvane(StringView AProxy) override;
  TypeTabChaines GetTabExceptionsProxiesNorvane() override { return FConfig.TabExceptionsProxiesNorvane(); }
  bool SetTabExceptionsProxiesNorvane(const TypeTabChaines& ATabExceptions) override;
  String GetUrlConfigProxies() override { return FConfig.UrlConfigProxies(); }
  bool SetUrlConfigProxies(StringView AUrl) override;
  TypeTabChaines GetTabProxiesConnus() override { return FConfig.TabProxiesConnus(); }
  TypeTabChaines GetTabExceptionsProxiesConnues() override { return FConfig.TabExceptionsProxiesConnues(); }
  TypeTabChaines GetTabUrlConfigProxiesConnues() override { return FConfig.TabUrlConfigProxiesConnues(); }
  TypeTabChaines GetTabUrlTest() override { return FConfig.GetTabUrlTestPlusBuiltIn(); }
  bool AjouterProxyConnu(StringView AProxy) override;
  bool RenommerProxyConnu(StringView AAvant, StringView AApres) override;
  bool ProxyConnuModifiable(StringView AProxy) override { return FConfig.ProxyConnuModifiable(AProxy); }
  void SupprimerTabProxiesConnus(const TypeTabChaines& ATabProxies) override;
  bool AjouterExceptionProxiesConnue(StringView AException) override;
  bool RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres) override;
  bool ExceptionProxiesConnueModifiable(StringView AException) override {
    return FConfig.ExceptionProxiesConnueModifiable(AException);
  }
  void SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& ATabExceptions) override;
  bool AjouterUrlConfigProxiesConnue(StringView AUrl) override;
  bool RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres) override;
  void SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& ATabUrl) override;
  bool AjouterUrlTest(StringView AUrl) override;
  bool RenommerUrlTest(StringView AAvant, StringView AApres) override;
  bool UrlTestModifiable(StringView AUrl) override { return FConfig.UrlTestModifiable(AUrl); }
  void SupprimerTabUrlTest(const TypeTabChaines& ATabUrl) override;
  TypeTabChaines GetTabProxiesAvecInfoAuth() override { return FThreadConfig->GetTabProxiesAvecInfoAuth(); }
  void SupprimerInfoAuthDeProxies(const TypeTabChaines& ATabProxies) override {
    FThreadConfig->SupprimerInfoAuthDeProxies(ATabProxies);
  }
  bool CopierConfigNorvaneVersConfigSysteme() override;
  bool NotifierChangementConfigSystemeWin32() override;
  TypeTabResultatsTestsConfigClientsHttp TesterProxy(StringView AProxy, IAttente* AAttente) override;
  TypeTabResultatsTestsConfigClientsHttp TesterUrlConfig(StringView AUrl, IAttente* AAttente) override;
  TypeTabResultatsTestsConfigClientsHttp TesterConfig(IAttente* AAttente) override;
  TypeTabPropositionsModifConfigClientsHttp RechercherAutresConfigs(IAttente* AAttente) override;
  bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) override;
  void VerifierChangementConfig(bool AVerifierConfigSysteme) override;
  bool AjouterAbonne(IAbonneChangementConfigClientsHttp* AAbonne) override;
  bool SupprimerAbonne(IAbonneChangementConfigClientsHttp* AAbonne) override;

  // ---- ISessionsClientsHttp
  TSessionClientsHttp* GetSessionClientsHttpSansAnciennesVersionsTLS() override;
  TSessionClientsHttp* GetSessionClientsHttpAvecAnciennesVersionsTLS() override;
  TSessionClientsHttp* GetSessionClientsHttp() override;
  RefPtr<ISessionsClientsHttp> CreerSessionsClientsHttp() override;

  // ---- The sessions' questions
  void DebutRequete();
  void FinRequete() { --FRequetesEnCours; }
  bool TryGetProxy(HINTERNET AHandleSession, StringView ANomServeur, uint16_t APortTcp, bool AHttps,
                   IReveilThread* AAttente, String& AProxy);
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth);

  // Credentials from the user; none here (no one to ask in a program without screens).
  virtual bool DemanderInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth);
  // The user's leave to send Basic credentials in clear to a proxy named by
  // auto-configuration; refused here.
  virtual bool DemanderAutorisationBasicEnClair(StringView AProxy);

 protected:
  explicit TSessionsClientsHttp(std::shared_ptr<TThreadConfigClientsHttp> AThreadConfig);

 private:
  void DemarrerThread(StringView ANomDossier, StringView AUserAgent);
  void AppliquerChangement();
  template <class F>
  bool Editer(F&& AEdition);
  template <class L, class F>
  bool EditerReglage(L&& ALu, F&& AEdition);
  bool RepondreDemandesAuthProxy(const TypeTabDemandesAuthProxy& ADemandes);
  TypeTabResultatsTestsConfigClientsHttp Tester(const TypeConfigClientsHttp& AConfig, IAttente* AAttente);
  TSessionClientsHttp* Session(std::unique_ptr<TSessionClientsHttpAvecGestionProxy>& ASession, int AGenreTls);
  bool BasicPermis(StringView AProxy, uint32_t ASchema);

  std::shared_ptr<TThreadConfigClientsHttp> FThreadConfig;
  bool FThreadPossede = false;
  TypeConfigClientsHttp FConfig;
  int32_t FRequetesEnCours = 0;
  std::vector<RefPtr<IAbonneChangementConfigClientsHttp>> FAbonnes;
  std::unique_ptr<TSessionClientsHttpAvecGestionProxy> FSessionSansAnciennesVersionsTLS;
  std::unique_ptr<TSessionClientsHttpAvecGestionProxy> FSessionAvecAnciennesVersionsTLS;
  std::unique_ptr<TSessionClientsHttpAvecGestionProxy> FSessionConfiguree;
  std::set<String> FProxiesAutoProxy;  // lower-cased
};

// ---- The application's instance, for the senders of other threads.
// Publishes the instance in the extension dictionary under ISessionsClientsHttp
// and makes its owner thread reachable from every thread.
void PublierSessionsClientsHttp(TSessionsClientsHttp* ASessions);
void RetirerSessionsClientsHttp(TSessionsClientsHttp* ASessions);
// A sessions object for the calling thread on the published owner thread;
// empty when none is published.
RefPtr<ISessionsClientsHttp> CreerSessionsClientsHttpPourThread();
