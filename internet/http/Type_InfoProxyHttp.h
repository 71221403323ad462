// The proxy description of an HTTP session, field for field WinHTTP's proxy
// information: access type, proxy list, bypass list.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/http/WinHttp.h"

struct TypeInfoProxyHttp {
  uint32_t GenreConfig = WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;  // 0 default, 1 none, 3 named, 4 automatic
  String ServeurProxy;
  String PasDeProxyPour;

  // The machine's default configuration; raises EExceptionWinhttp on failure.
  static TypeInfoProxyHttp GetConfigProxyParDefaut();
  // Writes the record as the machine's default configuration.
  void SetConfigProxyParDefaut() const;

  explicit operator WINHTTP_PROXY_INFO() const { return {GenreConfig, ServeurProxy, PasDeProxyPour}; }
  static TypeInfoProxyHttp Depuis(const WINHTTP_PROXY_INFO& AInfo) {
    return {AInfo.dwAccessType, AInfo.lpszProxy, AInfo.lpszProxyBypass};
  }
  // Texts compared exactly.
  friend bool operator==(const TypeInfoProxyHttp&, const TypeInfoProxyHttp&) = default;
};
