/*
 * Converts between the record and WinHTTP's own structure, through Depuis when reading the default
 * proxy and the explicit cast when writing it.
 */
#include "internet/http/Type_InfoProxyHttp.h"

#include "internet/http/ExceptionWinhttp.h"

TypeInfoProxyHttp TypeInfoProxyHttp::GetConfigProxyParDefaut() {
  WINHTTP_PROXY_INFO info;
  VerifWinHttpGetDefaultProxyConfiguration(info);
  return Depuis(info);
}

void TypeInfoProxyHttp::SetConfigProxyParDefaut() const {
  VerifWinHttpSetDefaultProxyConfiguration(static_cast<WINHTTP_PROXY_INFO>(*this));
}
