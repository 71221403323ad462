// Feeds arbitrary bytes as the content of "ConfigClientsHttp.xcfg" to the
// reader of the HTTP client configuration, as the owner thread does at start
// and after another process's change. A document that parses never makes the
// reader raise (refused values are reported instead); what it read writes
// back and reads again to the same lists and mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "internet/configuration/Type_ConfigClientsHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDomDocument document;
  try {
    document = TDomDocument::DepuisXml(FromUtf8(std::string(reinterpret_cast<const char*>(data), size)));
  } catch (const Exception&) {
    return 0;  // not XML: the settings file's own reader sets it aside
  }
  if (!document.Racine()) return 0;
  TypeConfigClientsHttp config;
  TypeTabChaines anomalies;
  config.LireXml(document.Racine(), &anomalies);
  for (const String& a : anomalies)
    if (a.empty()) std::abort();
  TDomDocument ecrit = TDomDocument::DepuisXml(u"<ROOT/>");
  config.EcrireXml(ecrit.Racine());
  TypeConfigClientsHttp relu;
  TypeTabChaines anomaliesRelues;
  relu.LireXml(ecrit.Racine(), &anomaliesRelues);
  if (!anomaliesRelues.empty() || relu.TabProxiesConnus() != config.TabProxiesConnus() ||
      relu.TabUrlTest() != config.TabUrlTest() || relu.GenreConfigProxy() != config.GenreConfigProxy() ||
      relu.ProxyHttpNorvane() != config.ProxyHttpNorvane() || relu.UrlConfigProxies() != config.UrlConfigProxies() ||
      relu.GetTabProxiesAvecInfoAuth() != config.GetTabProxiesAvecInfoAuth())
    std::abort();
  return 0;
}
