// Proxy lists in WinHTTP's text syntax: "http=p1:8080;https=p2:3128", or
// "p:3128" for every scheme.
#pragma once

#include <vector>

#include "platform/core/Strings.h"

struct TypeProxyHttp {
  String Protocole;  // "http", "https", empty for every scheme
  String Adresse;    // host, or host and port after a colon
  static TypeProxyHttp Create(StringView AProtocole, StringView AAdresse) {
    return {String(AProtocole), String(AAdresse)};
  }
  friend bool operator==(const TypeProxyHttp&, const TypeProxyHttp&) = default;
};
using TypeProxiesHttp = std::vector<TypeProxyHttp>;

// "protocol=address", or the address alone without protocol.
String ProxyHttpVersTexte(const TypeProxyHttp& AProxy);
// Split at the first "=".
TypeProxyHttp ProxyHttpDepuisTexte(StringView ATexte);
// The items joined by ";".
String ProxiesHttpVersTexte(const TypeProxiesHttp& AProxies);
// Tokens separated by runs of blanks and ";"; no empty item.
TypeProxiesHttp ProxiesHttpDepuisTexte(StringView ATexte);
// The address of the first item for that protocol (or for every one); empty when none.
String ProxyHttpPourProtocole(const TypeProxiesHttp& AProxies, StringView AProtocole);
// None, one per scheme, or one for both when the two texts are equal.
TypeProxiesHttp ProxiesHttpDepuisHttpEtHttps(StringView AProxyHttp, StringView AProxyHttps);
