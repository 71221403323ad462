// Proxy auto-configuration scripts ("PAC"): the script's FindProxyForURL(url,
// host) evaluated in duktape with the standard helper functions
// (isPlainHostName, dnsDomainIs, localHostOrDomainIs, isResolvable, isInNet,
// dnsResolve, myIpAddress, dnsDomainLevels, shExpMatch, weekdayRange,
// dateRange, timeRange).
//
// A script comes from the network: each evaluation runs in a heap of its own,
// bounded in time (the script is stopped past its delay) and in memory; a
// failure of any kind is an answer with a French message, never a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Strings.h"

// The script's answer for the URL ("PROXY a:8080; DIRECT"), or false with the reason.
bool EvaluerScriptPac(std::string_view AScript, std::string_view AUrl, std::string_view AHote, std::string& AResultat,
                      String& AErreur, int64_t ADelaiMs = 5000);

// WinHTTP's proxy list of an answer: the items of "PROXY x", "HTTP x" and
// "HTTPS x" in order, separated by ";", up to the first "DIRECT"; empty when
// the answer starts with "DIRECT" (or names nothing usable). Items with a
// blank, "/", "@" or a control character are dropped: they cannot be a proxy.
String ProxiesDepuisResultatPac(std::string_view AResultat);

// The name resolution of dnsResolve and isResolvable (the first IPv4 address,
// empty when the name does not resolve). The system's resolver by default;
// a fuzz target replaces it so as to stay off the network.
using TResolveurPac = std::function<std::string(const std::string&)>;
void DefinirResolveurPac(TResolveurPac AResolveur);

// The script's bounds.
inline constexpr size_t kTailleMaxScriptPac = 1024 * 1024;
inline constexpr size_t kMemoireMaxScriptPac = 64 * 1024 * 1024;
