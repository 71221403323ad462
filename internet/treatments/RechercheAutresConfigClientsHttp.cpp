/*
 * Steps two groups of work on each pass, the auto-proxy resolutions and the proxy tests, and
 * builds the proposals once both are finished. The tests become a matrix of proxies against test
 * URLs, from which the system configuration, the proxy pairs and the auto-configuration entries
 * are judged in turn. The proposals and credential requests are stored before the treatment is
 * marked finished, because its caller may read them from then on.
 */
#include "internet/treatments/RechercheAutresConfigClientsHttp.h"

#include "internet/http/Type_UrlDecomposee.h"

namespace {

// The index in P of a proxy (ignoring case; the empty proxy is the direct entry), or -1.
int IndexProxy(const TypeTabChaines& P, StringView AProxy) {
  for (size_t i = 0; i < P.size(); ++i)
    if (SameText(P[i], AProxy)) return static_cast<int>(i);
  return -1;
}

}  // namespace

void TTraitementRechercheAutresConfigClientsHttp::Traiter(TypeConfigClientsHttp& AConfig) {
  if (EstAcheve()) return;
  TypeTabChaines U = AConfig.TabUrlConfigProxiesConnues();
  U.emplace_back();
  const TypeTabChaines T = AConfig.GetTabUrlTestPlusBuiltIn();
  // Both groups are stepped before either answer is looked at, so resolutions and tests advance
  // side by side.
  const bool autoFini = FTraitementsAutoProxy.EffectuerTraitements(U, T, AConfig);
  // The direct connection must stay at index 0: D reads row 0 of the matrix as the direct result.
  TypeTabChaines P{String()};
  P.insert(P.end(), AConfig.TabProxiesConnus().begin(), AConfig.TabProxiesConnus().end());
  const bool testsFinis = FTraitementsTest.EffectuerTraitements(P, T, AConfig);
  if (!autoFini || !testsFinis) return;
  ConstruirePropositions(AConfig, U, T, P);
  FTabDemandesAuthProxy = FTraitementsTest.GetTabDemandesAuthProxy();
  Achever();
}

void TTraitementRechercheAutresConfigClientsHttp::ConstruirePropositions(const TypeConfigClientsHttp& AConfig,
                                                                         const TypeTabChaines& U,
                                                                         const TypeTabChaines& T,
                                                                         const TypeTabChaines& P) {
  // A test URL that does not decompose is left out of the matrix.
  std::vector<String> urls, noms;
  std::vector<bool> https;
  for (const String& t : T) {
    TypeUrlDecomposee u;
    if (!u.TrySetUrlComplete(t)) continue;
    urls.push_back(t);
    noms.push_back(u.NomServeur);
    https.push_back(u.Https);
  }
  const size_t nt = urls.size();
  // W[p][t]
  std::vector<std::vector<bool>> W(P.size(), std::vector<bool>(nt, false));
  for (size_t p = 0; p < P.size(); ++p) {
    const TypeTabResultatsTestsConfigClientsHttp resultats = FTraitementsTest.GetTabResultatsDeProxy(P[p]);
    for (size_t t = 0; t < nt; ++t) {
      TypeResultatTestConfigClientsHttp r;
      // A cell is true from etcErreurServeur upwards: a server that answers 404 was still reached.
      // A URL without a result counts as not reached.
      W[p][t] = TrouverResultatTestDeUrl(resultats, urls[t], r) && r.Etat >= etcErreurServeur;
    }
  }
  auto D = [&](size_t t) { return W[0][t]; };

  // The system configuration.
  bool S = true;
  for (size_t t = 0; t < nt && S; ++t) {
    const int i = IndexProxy(P, AConfig.GetProxyEffectifConfigSysteme(noms[t], https[t]));
    // A proxy outside P gives -1 and does not rule the system configuration out; only a tested
    // failure does.
    if (i >= 0 && !W[static_cast<size_t>(i)][t]) S = false;
  }
  FTabPropositions.clear();
  if (S) FTabPropositions.push_back(TypePropositionModifConfigClientsHttp{});

  // Suitability of each proxy for a scheme.
  auto convient = [&](size_t p, bool AHttps) {
    // F tells whether some URL of the scheme is out of reach directly. If so, the proxy must reach
    // each such URL, and its other failures are tolerated because they become exceptions. With A
    // reachable directly and B not, a proxy that reaches only B is suitable. If F stays false, one
    // success is enough.
    bool F = false;
    for (size_t t = 0; t < nt; ++t)
      if (https[t] == AHttps && !D(t)) F = true;
    if (F) {
      for (size_t t = 0; t < nt; ++t)
        if (https[t] == AHttps && !D(t) && !W[p][t]) return false;
      return true;
    }
    for (size_t t = 0; t < nt; ++t)
      if (https[t] == AHttps && W[p][t]) return true;
    return false;
  };
  std::vector<bool> pourHttp(P.size()), pourHttps(P.size());
  for (size_t p = 0; p < P.size(); ++p) {
    pourHttp[p] = convient(p, false);
    pourHttps[p] = convient(p, true);
  }
  for (size_t i = 0; i < P.size(); ++i) {
    if (!pourHttp[i]) continue;
    for (size_t j = 0; j < P.size(); ++j) {
      if (!pourHttps[j]) continue;
      // Two different proxies are paired only when neither could serve both schemes. If i suits
      // both, only (i, i) is kept for it; if i suits HTTP alone and j HTTPS alone, (i, j) is kept.
      if (!(j == i || (!pourHttps[i] && !pourHttp[j]))) continue;
      if (S && SameText(P[i], AConfig.ProxyHttpSysteme()) && SameText(P[j], AConfig.ProxyHttpsSysteme())) continue;
      TypePropositionModifConfigClientsHttp proposition;
      proposition.GenreConfigProxy = gcpConfigNorvane;
      proposition.ProxyHttpNorvane = P[i];
      proposition.ProxyHttpsNorvane = P[j];
      // Servers reached directly but not through the proxy chosen for their scheme go to the
      // exceptions. The direct pair (0, 0) never gets one, since both sides read the same row.
      for (size_t t = 0; t < nt; ++t)
        if (D(t) && !(https[t] ? W[j][t] : W[i][t]))
          TypeConfigClientsHttp::InsererDansTabExceptions(noms[t], proposition.TabExceptionsProxiesNorvane);
      FTabPropositions.push_back(std::move(proposition));
    }
  }

  // Auto-configuration URLs, then WPAD (the empty entry).
  for (const String& c : U) {
    const TypeTabChaines R = FTraitementsAutoProxy.GetProxiesTrouves(c, urls);
    // R is either empty or aligned with urls, which makes R[t] below valid.
    if (R.empty() && nt > 0) continue;
    bool marche = true;
    for (size_t t = 0; t < nt && marche; ++t) {
      // An empty answer finds the direct entry. Here, unlike for the system configuration, a proxy
      // that was not tested rejects the entry.
      const int i = IndexProxy(P, Trim(R[t]));
      marche = i >= 0 && W[static_cast<size_t>(i)][t];
    }
    if (!marche) continue;
    TypePropositionModifConfigClientsHttp proposition;
    if (c.empty()) {
      proposition.GenreConfigProxy = gcpWpad;
    } else {
      proposition.GenreConfigProxy = gcpUrlConfig;
      proposition.UrlConfigProxies = c;
    }
    FTabPropositions.push_back(std::move(proposition));
  }
}
