/*
 * Runs test requests in worker threads and gathers their results in the owner thread. A worker
 * sends its GET through a session that hands its proxy and credential questions back to the
 * worker, which records the answers in its result. An element treatment copies that result once
 * the worker has ended. The groups above it create the missing treatments, step the unfinished
 * ones and report whether all are done, so their owner calls them again on each pass until they
 * return true.
 */
#include "internet/treatments/TestsConfigClientsHttp.h"

#include "foundation/system/AttenteBloquante.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "platform/core/Format.h"

namespace {

// This comparison decides whether a URL or proxy already has its treatment, and it finds that
// treatment again later, so both uses must ignore case alike.
bool MemeTexteTests(StringView a, StringView b) { return SameText(a, b); }

}  // namespace

// ---------------------------------------------------------------------------
// Element test

void TThreadTestElemConfigClientsHttp::Execute() {
  FResultat.UrlTest = FUrlTest;
  // Set before the request because TryGetInfoAuthProxy may replace it with etcAuthProxyNecessaire
  // while the request runs; the classification below relies on that.
  FResultat.Etat = etcErreurComm;
  try {
    const TypeUrlDecomposee url = TypeUrlDecomposee::Create(FUrlTest);
    RefPtr<IAttente> attente(new TAttenteBloquante);
    // The session gets this worker and calls its TryGetProxy and TryGetInfoAuthProxy. Session,
    // client and request are declared in the order they depend on each other, so they are
    // destroyed in the reverse order.
    TSessionClientsHttpTest session(FConfig.ConstruireInfoCreation(FConfig.AnciennesVersionsTLS()), this);
    TClientHttp client(&session, url.NomServeur, url.PortTcp);
    TRequeteHttp requete(&client, attente.get(), u"GET", url.ParamUrl + url.ExtraInfo, url.Https, false,
                         u"HTTP/1.1");
    requete.Executer({}, u"Accept: text/html\r\nAccept-Language: fr-FR", true, 0, nullptr);
    const String statut = requete.StatutReponse();
    if (statut == u"200") FResultat.Etat = etcSucces;
    else if (FResultat.Etat != etcAuthProxyNecessaire) FResultat.Etat = statut == u"407" ? etcErreurComm : etcErreurServeur;
    FResultat.InfoCompl = Format(SCodeHttpTest, statut, requete.StrStatutReponse());
  } catch (const Exception& e) {
    FResultat.Etat = etcErreurComm;
    FResultat.InfoCompl = e.Message();
  }
}

// The result tells whether auto-configuration supplied a proxy, not whether there is one: when the
// configuration itself settles the question, AProxy is filled and false is returned. Otherwise the
// auto-proxy treatment is run to its end, and an empty proxy also gives false. Either way the
// proxy is recorded in the test result.
bool TThreadTestElemConfigClientsHttp::TryGetProxy(HINTERNET AHandleSession, StringView ANomServeur, uint16_t APortTcp,
                                                   bool AHttps, IReveilThread* AAttente, String& AProxy) {
  String urlAutoProxy;
  bool r;
  if (FConfig.TryGetProxyEffectif(ANomServeur, AHttps, AProxy, urlAutoProxy)) {
    r = false;
  } else {
    RefPtr<IAttente> attente;
    // The caller's wake-up object is used when it can also be waited on; otherwise a blocking wait
    // is created. The same object goes to the treatment and to the wait below, so that the end of
    // the treatment wakes this thread.
    if (!AAttente || !Supports(static_cast<IInterface*>(AAttente), attente)) attente = RefPtr<IAttente>(new TAttenteBloquante);
    RefPtr<TTraitementAutoProxy> traitement = TTraitementAutoProxy::CreateCompUrl(
        attente.get(), FThreadConfig, AHandleSession, urlAutoProxy, ANomServeur, APortTcp, AHttps);
    // Blocks this worker while the owner thread steps the treatment, so it must not be called from
    // the owner thread.
    ExecuterTraitementConfigClientsHttp(FThreadConfig, traitement.get(), attente.get());
    AProxy = traitement->GetProxy();
    FResultat.TracesAutoProxy = traitement->GetTraces();
    // Read by TryGetInfoAuthProxy to decide whether Basic credentials may be given.
    FProxyDeAutoProxy = !AProxy.empty();
    r = !AProxy.empty();
  }
  FResultat.Proxy = AProxy;
  return r;
}

bool TThreadTestElemConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas,
                                                           uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth) {
  uint32_t schema = 0;
  bool r = FThreadConfig->TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, schema, AInfoAuth);
  // Basic sends the password in clear: not to a proxy named by auto-configuration
  // without the user's leave.
  if (r && schema == WINHTTP_AUTH_SCHEME_BASIC && FProxyDeAutoProxy && !FConfig.BasicEnClairAutorise(AProxy)) {
    // The credentials already filled in are wiped, so the caller cannot use them despite the false
    // result. schema keeps its value, which makes the block below ask for credentials for this
    // proxy.
    AInfoAuth = TypeInfoAuthHttp();
    r = false;
  }
  // A schema still at 0 means that no scheme was settled, so there is nothing to ask for.
  if (!r && schema != 0) {
    FResultat.Etat = etcAuthProxyNecessaire;
    FTabDemandesAuthProxy = {TypeDemandeAuthProxy::Create(AProxy, schema)};
  }
  return r;
}

TTraitementTestElemConfigClientsHttp::TTraitementTestElemConfigClientsHttp(IReveilThread* AReveilThread,
                                                                           TThreadConfigClientsHttp* AThreadConfig,
                                                                           const TypeConfigClientsHttp& AConfig,
                                                                           StringView AUrlTest)
    : TTraitementConfigBase(AReveilThread),
      FThread(std::make_unique<TThreadTestElemConfigClientsHttp>(AThreadConfig, AConfig, AUrlTest)),
      FUrlTest(AUrlTest) {
  // A first attempt only: without a free place the worker stays unstarted, and Traiter tries again
  // at each step.
  FThread->DemarrerSiPlace();
}

void TTraitementTestElemConfigClientsHttp::Traiter(TypeConfigClientsHttp&) {
  // The worker writes its fields without a lock, so they are read only once it has ended. A start
  // refused for lack of a place simply leaves the treatment unfinished until a later pass.
  if (EstAcheve() || !FThread->DemarrerSiPlace() || !FThread->Termine()) return;
  FResultat = FThread->Resultat().Dupliquer();
  FTabDemandesAuthProxy = DupliquerDemandesAuthProxy(FThread->TabDemandesAuthProxy());
  // Last, since other threads may read the copies as soon as EstAcheve is true.
  Achever();
}

// ---------------------------------------------------------------------------
// Groups

bool TTraitementsTestsElemConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp& AConfig,
                                                                  const TypeTabChaines& ATabUrlTest) {
  for (const String& url : ATabUrlTest) {
    bool present = false;
    for (const auto& t : FTraitements)
      if (MemeTexteTests(t->GetUrl(), url)) present = true;
    // The treatment gets no thread to wake: nobody waits for a single test, the group is polled by
    // its owner. It tests the group's own FConfig, not the AConfig passed in.
    if (!present)
      FTraitements.emplace_back(new TTraitementTestElemConfigClientsHttp(nullptr, FThreadConfig, FConfig, url));
  }
  bool fini = true;
  for (const auto& t : FTraitements) {
    if (t->EstAcheve()) continue;
    t->Traiter(AConfig);
    fini = fini && t->EstAcheve();
  }
  return fini;
}

TypeTabResultatsTestsConfigClientsHttp TTraitementsTestsElemConfigClientsHttp::GetTabResultats() const {
  TypeTabResultatsTestsConfigClientsHttp r;
  // One result per treatment created, in order of creation. Treatments are not removed, so a URL
  // that has since left the list still appears.
  for (const auto& t : FTraitements) r.push_back(t->GetResultat());
  return r;
}

TypeTabDemandesAuthProxy TTraitementsTestsElemConfigClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy r;
  for (const auto& t : FTraitements) FusionnerDemandesAuthProxy(r, t->GetTabDemandesAuthProxy());
  return r;
}

TTraitementsTestProxyClientsHttp::TTraitementsTestProxyClientsHttp(TThreadConfigClientsHttp* AThreadConfig,
                                                                   const TypeConfigClientsHttp& AConfigInit,
                                                                   StringView AProxy)
    : TTraitementsTestsElemConfigClientsHttp(AThreadConfig, AConfigInit), FProxy(AProxy) {
  // FConfig is the group's duplicate, so the initial configuration is untouched. It must be set
  // before the first EffectuerTraitements, because each test copies it when created.
  FConfig.SetGenreConfigProxy(gcpConfigNorvane);
  FConfig.SetProxyHttpNorvane(AProxy);
  FConfig.SetProxyHttpsNorvane(AProxy);
}

bool TTraitementsTestTabProxiesClientsHttp::EffectuerTraitements(const TypeTabChaines& ATabProxies,
                                                                 const TypeTabChaines& ATabUrlTest,
                                                                 TypeConfigClientsHttp& AConfig) {
  for (const String& proxy : ATabProxies) {
    bool present = false;
    for (const auto& g : FTraitements)
      if (MemeTexteTests(g->Proxy(), proxy)) present = true;
    if (!present) FTraitements.push_back(std::make_unique<TTraitementsTestProxyClientsHttp>(FThreadConfig, FConfigInit, proxy));
  }
  bool fini = true;
  // The call stands before fini: the other way round, the first unfinished group would stop the
  // following ones from being stepped in this pass.
  for (const auto& g : FTraitements) fini = g->EffectuerTraitements(AConfig, ATabUrlTest) && fini;
  return fini;
}

TypeTabResultatsTestsConfigClientsHttp TTraitementsTestTabProxiesClientsHttp::GetTabResultatsDeProxy(
    StringView AProxy) const {
  for (const auto& g : FTraitements)
    if (MemeTexteTests(g->Proxy(), AProxy)) return g->GetTabResultats();
  // A proxy without a group gives no results, which the matrix of the search reads as reaching
  // nothing.
  return {};
}

TypeTabDemandesAuthProxy TTraitementsTestTabProxiesClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy r;
  for (const auto& g : FTraitements) FusionnerDemandesAuthProxy(r, g->GetTabDemandesAuthProxy());
  return r;
}

bool TTraitementsAutoProxyUrlConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp& AConfig,
                                                                     const TypeTabChaines& ATabUrlTest) {
  for (const String& url : ATabUrlTest) {
    bool present = false;
    for (const auto& t : FTraitements)
      if (MemeTexteTests(t->GetUrl(), url)) present = true;
    // One resolution per test URL, since an auto-configuration script may name a different proxy
    // for each.
    if (!present)
      FTraitements.emplace_back(new TTraitementAutoProxy(nullptr, FThreadConfig, FHandleSession, FUrlConfig, url));
  }
  bool fini = true;
  for (const auto& t : FTraitements) {
    if (t->EstAcheve()) continue;
    t->Traiter(AConfig);
    fini = fini && t->EstAcheve();
  }
  return fini;
}

TypeTabChaines TTraitementsAutoProxyUrlConfigClientsHttp::GetProxiesTrouves(const TypeTabChaines& ATabUrlTest) const {
  TypeTabChaines r;
  for (const String& url : ATabUrlTest) {
    TTraitementAutoProxy* trouve = nullptr;
    for (const auto& t : FTraitements)
      if (MemeTexteTests(t->GetUrl(), url)) {
        trouve = t.get();
        break;
      }
    // One gap empties the whole answer, so that entry k always belongs to URL k of the list;
    // callers index it that way.
    if (!trouve || !trouve->EstAcheve() || !trouve->GetSucces()) return {};
    r.push_back(trouve->GetProxy());
  }
  return r;
}

bool TTraitementsAutoProxyTabUrlConfigClientsHttp::EffectuerTraitements(const TypeTabChaines& ATabUrlConfig,
                                                                        const TypeTabChaines& ATabUrlTest,
                                                                        TypeConfigClientsHttp& AConfig) {
  for (const String& urlConfig : ATabUrlConfig) {
    bool present = false;
    for (const auto& g : FTraitements)
      if (MemeTexteTests(g->UrlConfig(), urlConfig)) present = true;
    if (!present)
      FTraitements.push_back(
          std::make_unique<TTraitementsAutoProxyUrlConfigClientsHttp>(FThreadConfig, FHandleSession, urlConfig));
  }
  bool fini = true;
  // Called before fini is tested, so that each group advances on every pass.
  for (const auto& g : FTraitements) fini = g->EffectuerTraitements(AConfig, ATabUrlTest) && fini;
  return fini;
}

TypeTabChaines TTraitementsAutoProxyTabUrlConfigClientsHttp::GetProxiesTrouves(StringView AUrlConfig,
                                                                               const TypeTabChaines& ATabUrlTest) const {
  for (const auto& g : FTraitements)
    if (MemeTexteTests(g->UrlConfig(), AUrlConfig)) return g->GetProxiesTrouves(ATabUrlTest);
  return {};
}

void TTraitementTestConfigClientsHttp::Traiter(TypeConfigClientsHttp& AConfig) {
  if (EstAcheve()) return;
  // AConfig supplies the list of URLs; the configuration under test is the copy held by
  // FTraitements.
  if (!FTraitements.EffectuerTraitements(AConfig, AConfig.GetTabUrlTestPlusBuiltIn())) return;
  FTabResultats = FTraitements.GetTabResultats();
  FTabDemandesAuthProxy = FTraitements.GetTabDemandesAuthProxy();
  Achever();
}
