/*
 * Parses proxy lists from text, writes them back and looks up the address that serves a protocol.
 * An item with an empty protocol stands for every scheme, and both the writer and the lookup
 * depend on that convention.
 */
#include "internet/http/Type_ProxiesHttp.h"

String ProxyHttpVersTexte(const TypeProxyHttp& AProxy) {
  if (AProxy.Protocole.empty()) return AProxy.Adresse;
  return AProxy.Protocole + u"=" + AProxy.Adresse;
}

TypeProxyHttp ProxyHttpDepuisTexte(StringView ATexte) {
  const size_t egal = ATexte.find(u'=');
  if (egal == StringView::npos) return TypeProxyHttp::Create(StringView(), ATexte);
  return TypeProxyHttp::Create(ATexte.substr(0, egal), ATexte.substr(egal + 1));
}

String ProxiesHttpVersTexte(const TypeProxiesHttp& AProxies) {
  String r;
  for (size_t i = 0; i < AProxies.size(); ++i) {
    if (i > 0) r += u";";
    r += ProxyHttpVersTexte(AProxies[i]);
  }
  return r;
}

TypeProxiesHttp ProxiesHttpDepuisTexte(StringView ATexte) {
  // The added ";" closes the last token, since the loop stores a token only when it meets a
  // separator.
  const String texte = String(ATexte) + u";";
  TypeProxiesHttp r;
  String jeton;
  for (char16_t c : texte) {
    if (c == u' ' || c == u';') {
      if (!jeton.empty()) r.push_back(ProxyHttpDepuisTexte(jeton));
      jeton.clear();
    } else {
      jeton += c;
    }
  }
  return r;
}

String ProxyHttpPourProtocole(const TypeProxiesHttp& AProxies, StringView AProtocole) {
  // List order decides: with "p:3128;http=q:80", a search for "http" returns "p:3128", because the
  // item without protocol comes first.
  for (const TypeProxyHttp& p : AProxies)
    if (p.Protocole.empty() || SameText(p.Protocole, AProtocole)) return p.Adresse;
  return String();
}

TypeProxiesHttp ProxiesHttpDepuisHttpEtHttps(StringView AProxyHttp, StringView AProxyHttps) {
  if (AProxyHttp.empty() && AProxyHttps.empty()) return {};
  if (AProxyHttps.empty()) return {TypeProxyHttp::Create(u"http", AProxyHttp)};
  if (AProxyHttp.empty()) return {TypeProxyHttp::Create(u"https", AProxyHttps)};
  // The merged item has no protocol, so it will also answer for schemes other than these two.
  if (AProxyHttp == AProxyHttps) return {TypeProxyHttp::Create(StringView(), AProxyHttp)};
  return {TypeProxyHttp::Create(u"http", AProxyHttp), TypeProxyHttp::Create(u"https", AProxyHttps)};
}
