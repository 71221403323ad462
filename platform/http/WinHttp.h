// Our stand-in for WinHTTP in asynchronous mode: sessions, connections and
// requests driven by status notifications, over libcurl's multi interface.
//
// - One worker thread per process owns every transfer; it calls the status
//   callback of a request for: send complete, write complete, headers
//   available, data available, read complete, request error, handle closing.
//   A callback must not block; it stores what it gets and wakes its waiter.
// - A request is sent (`WinHttpSendRequest`), optionally given more body
//   (`WinHttpWriteData`), then received (`WinHttpReceiveResponse`) and read in
//   turns of `WinHttpQueryDataAvailable` and `WinHttpReadData`, each answered
//   by one notification, until a read of zero bytes. A request may be sent
//   again on the same handle (a proxy that asked for credentials).
// - A proxy's refusal of a tunnel (407 to CONNECT) reads as a 407 response
//   with the proxy's headers, as WinHTTP shows it.
// - TLS peers are verified (chain and host name) unless the security-flags
//   option says otherwise; the trust anchors are the system's and the
//   certificates of the "ROOT" stores under the settings root.
// - Functions answer as WinHTTP does: a null handle or FALSE with the thread's
//   last error set (`GetLastError`), 12xxx codes for HTTP failures.
// - Texts are UTF-16 at this interface; header bytes are read as Latin-1.
//
// The machine's default proxy configuration lives in the registry
// (HKEY_LOCAL_MACHINE\Software\WinHttp) and is read and written whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

using HINTERNET = void*;
using INTERNET_PORT = uint16_t;

// Status callback: handle, its context value, the status code and its information.
using WINHTTP_STATUS_CALLBACK = void (*)(HINTERNET handle, uintptr_t context, DWORD status, void* information,
                                         DWORD informationLength);
inline const WINHTTP_STATUS_CALLBACK WINHTTP_INVALID_STATUS_CALLBACK =
    reinterpret_cast<WINHTTP_STATUS_CALLBACK>(~uintptr_t(0));

// ---- Access types and flags
inline constexpr DWORD WINHTTP_ACCESS_TYPE_DEFAULT_PROXY = 0;
inline constexpr DWORD WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
inline constexpr DWORD WINHTTP_ACCESS_TYPE_NAMED_PROXY = 3;
inline constexpr DWORD WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY = 4;
inline constexpr DWORD WINHTTP_FLAG_ASYNC = 0x10000000;
inline constexpr DWORD WINHTTP_FLAG_SECURE = 0x00800000;
inline constexpr DWORD WINHTTP_FLAG_REFRESH = 0x00000100;

// ---- Status notifications
inline constexpr DWORD WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING = 0x00000800;
inline constexpr DWORD WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE = 0x00020000;
inline constexpr DWORD WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE = 0x00040000;
inline constexpr DWORD WINHTTP_CALLBACK_STATUS_READ_COMPLETE = 0x00080000;
inline constexpr DWORD WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE = 0x00100000;
inline constexpr DWORD WINHTTP_CALLBACK_STATUS_REQUEST_ERROR = 0x00200000;
inline constexpr DWORD WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE = 0x00400000;
inline constexpr DWORD WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS = 0x007E0000;
inline constexpr DWORD WINHTTP_CALLBACK_FLAG_HANDLES = 0x00000C00;

// The information of a request error: the failed step, then the error code.
struct WINHTTP_ASYNC_RESULT {
  uintptr_t dwResult;
  DWORD dwError;
};
inline constexpr uintptr_t API_RECEIVE_RESPONSE = 1;
inline constexpr uintptr_t API_QUERY_DATA_AVAILABLE = 2;
inline constexpr uintptr_t API_READ_DATA = 3;
inline constexpr uintptr_t API_WRITE_DATA = 4;
inline constexpr uintptr_t API_SEND_REQUEST = 5;

// ---- Options
inline constexpr DWORD WINHTTP_OPTION_SECURITY_FLAGS = 31;
inline constexpr DWORD WINHTTP_OPTION_PROXY = 38;              // WINHTTP_PROXY_INFO
inline constexpr DWORD WINHTTP_OPTION_CONTEXT_VALUE = 45;      // uintptr_t
inline constexpr DWORD WINHTTP_OPTION_CLIENT_CERT_CONTEXT = 47;  // WINHTTP_CLIENT_CERT, or none
inline constexpr DWORD WINHTTP_OPTION_DISABLE_FEATURE = 63;    // DWORD
inline constexpr DWORD WINHTTP_OPTION_SECURE_PROTOCOLS = 84;   // DWORD
inline constexpr DWORD WINHTTP_DISABLE_COOKIES = 0x1;
inline constexpr DWORD WINHTTP_DISABLE_REDIRECTS = 0x2;
inline constexpr DWORD WINHTTP_DISABLE_AUTHENTICATION = 0x4;
inline constexpr DWORD WINHTTP_DISABLE_KEEP_ALIVE = 0x8;
inline constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 = 0x80;
inline constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 = 0x200;
inline constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 = 0x800;
inline constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 = 0x2000;
// Security flags: each lifts one check of the server's certificate.
inline constexpr DWORD SECURITY_FLAG_IGNORE_UNKNOWN_CA = 0x100;
inline constexpr DWORD SECURITY_FLAG_IGNORE_CERT_DATE_INVALID = 0x2000;
inline constexpr DWORD SECURITY_FLAG_IGNORE_CERT_CN_INVALID = 0x1000;

// The proxy description of a session or a request (option 38, defaults).
struct WINHTTP_PROXY_INFO {
  DWORD dwAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
  String lpszProxy;        // "host:port" items, "scheme=host:port", separated by ";" or blanks
  String lpszProxyBypass;  // names separated by ";" or blanks, "<local>" for dot-less names
};

// A client certificate (option 47): OpenSSL's X509 and EVP_PKEY, lent for the
// call (the request takes its own references). Option 47 with no buffer sets
// "no certificate".
struct WINHTTP_CLIENT_CERT {
  void* Certificat = nullptr;
  void* CleePrivee = nullptr;
};

// ---- Authentication
inline constexpr DWORD WINHTTP_AUTH_TARGET_SERVER = 0;
inline constexpr DWORD WINHTTP_AUTH_TARGET_PROXY = 1;
inline constexpr DWORD WINHTTP_AUTH_SCHEME_BASIC = 1;
inline constexpr DWORD WINHTTP_AUTH_SCHEME_NTLM = 2;
inline constexpr DWORD WINHTTP_AUTH_SCHEME_PASSPORT = 4;
inline constexpr DWORD WINHTTP_AUTH_SCHEME_DIGEST = 8;
inline constexpr DWORD WINHTTP_AUTH_SCHEME_NEGOTIATE = 16;

// ---- Header query levels
inline constexpr DWORD WINHTTP_QUERY_CONTENT_TYPE = 1;
inline constexpr DWORD WINHTTP_QUERY_CONTENT_LENGTH = 5;
inline constexpr DWORD WINHTTP_QUERY_VERSION = 18;
inline constexpr DWORD WINHTTP_QUERY_STATUS_CODE = 19;
inline constexpr DWORD WINHTTP_QUERY_STATUS_TEXT = 20;
inline constexpr DWORD WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;
inline constexpr DWORD WINHTTP_QUERY_CONTENT_ENCODING = 29;
inline constexpr DWORD WINHTTP_QUERY_LOCATION = 33;
inline constexpr DWORD WINHTTP_QUERY_PROXY_AUTHENTICATE = 41;
inline constexpr DWORD WINHTTP_QUERY_SET_COOKIE = 43;
inline constexpr DWORD WINHTTP_QUERY_CONTENT_RANGE = 53;
inline constexpr DWORD WINHTTP_QUERY_RANGE = 62;
inline constexpr DWORD WINHTTP_QUERY_CUSTOM = 65535;  // the header named by the call

// ---- Error codes
inline constexpr DWORD ERROR_WINHTTP_OUT_OF_HANDLES = 12001;
inline constexpr DWORD ERROR_WINHTTP_TIMEOUT = 12002;
inline constexpr DWORD ERROR_WINHTTP_INTERNAL_ERROR = 12004;
inline constexpr DWORD ERROR_WINHTTP_INVALID_URL = 12005;
inline constexpr DWORD ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006;
inline constexpr DWORD ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007;
inline constexpr DWORD ERROR_WINHTTP_INVALID_OPTION = 12009;
inline constexpr DWORD ERROR_WINHTTP_OPERATION_CANCELLED = 12017;
inline constexpr DWORD ERROR_WINHTTP_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr DWORD ERROR_WINHTTP_INCORRECT_HANDLE_STATE = 12019;
inline constexpr DWORD ERROR_WINHTTP_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_WINHTTP_CONNECTION_ERROR = 12030;
inline constexpr DWORD ERROR_WINHTTP_RESEND_REQUEST = 12032;
inline constexpr DWORD ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED = 12044;
inline constexpr DWORD ERROR_WINHTTP_HEADER_NOT_FOUND = 12150;
inline constexpr DWORD ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr DWORD ERROR_WINHTTP_INVALID_HEADER = 12153;
inline constexpr DWORD ERROR_WINHTTP_REDIRECT_FAILED = 12156;
inline constexpr DWORD ERROR_WINHTTP_SECURE_FAILURE = 12175;
inline constexpr DWORD ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT = 12166;
inline constexpr DWORD ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT = 12167;
inline constexpr DWORD ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR = 12178;
inline constexpr DWORD ERROR_WINHTTP_AUTODETECTION_FAILED = 12180;
inline constexpr DWORD SEC_E_BUFFER_TOO_SMALL = 0x80090321u;

// The French text of a WinHTTP code (the stand-in of winhttp.dll's message
// table); empty for a code it does not know.
String WinHttpMessageErreur(DWORD code);

// ---- Handles
HINTERNET WinHttpOpen(StringView agent, DWORD accessType, StringView proxy, StringView bypass, DWORD flags);
HINTERNET WinHttpConnect(HINTERNET session, StringView serverName, INTERNET_PORT port, DWORD reserved);
HINTERNET WinHttpOpenRequest(HINTERNET connection, StringView verb, StringView objectName, StringView version,
                             StringView referrer, const char16_t* const* acceptTypes, DWORD flags);
// A request's handle closes asynchronously: its HANDLE_CLOSING notification is
// the last call of its callback.
bool WinHttpCloseHandle(HINTERNET handle);
WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallback(HINTERNET handle, WINHTTP_STATUS_CALLBACK callback, DWORD flags,
                                                 uintptr_t reserved);
bool WinHttpSetOption(HINTERNET handle, DWORD option, const void* buffer, DWORD length);
bool WinHttpSetTimeouts(HINTERNET handle, int resolve, int connect, int send, int receive);
bool WinHttpSetCredentials(HINTERNET request, DWORD target, DWORD scheme, StringView user, StringView password,
                           void* reserved);

// ---- The exchange
bool WinHttpSendRequest(HINTERNET request, StringView headers, DWORD headersLength, const void* optional,
                        DWORD optionalLength, DWORD totalLength, uintptr_t context);
bool WinHttpWriteData(HINTERNET request, const void* buffer, DWORD length, DWORD* written);
bool WinHttpReceiveResponse(HINTERNET request, void* reserved);
bool WinHttpQueryDataAvailable(HINTERNET request, DWORD* available);
// The bytes land in `buffer` before the READ_COMPLETE notification, whose
// information is that buffer and the count.
bool WinHttpReadData(HINTERNET request, void* buffer, DWORD length, DWORD* read);
// `buffer` of `*length` bytes receives the text (UTF-16, no terminator in the
// count); a small buffer gives ERROR_INSUFFICIENT_BUFFER with the needed byte
// count in `*length`; an absent header ERROR_WINHTTP_HEADER_NOT_FOUND.
bool WinHttpQueryHeaders(HINTERNET request, DWORD infoLevel, StringView name, void* buffer, DWORD* length,
                         DWORD* index);
// The schemes a 401 or 407 reply offers, the first one, and its target.
bool WinHttpQueryAuthSchemes(HINTERNET request, DWORD* supported, DWORD* first, DWORD* target);

// ---- Default proxy configuration of the machine
bool WinHttpGetDefaultProxyConfiguration(WINHTTP_PROXY_INFO* info);
bool WinHttpSetDefaultProxyConfiguration(const WINHTTP_PROXY_INFO* info);

// ---- Proxy auto-configuration (AutoProxy.cpp)
// Detection of the auto-configuration URL: by DNS, the first of "wpad.<d>"
// for the suffixes <d> of the machine's domain that keep two labels, then
// "wpad" (through the resolver's search list), that resolves, as
// "http://<name>/wpad.dat". DHCP (option 252) has no stand-in: asked alone,
// it fails with 12180.
inline constexpr DWORD WINHTTP_AUTO_DETECT_TYPE_DHCP = 0x1;
inline constexpr DWORD WINHTTP_AUTO_DETECT_TYPE_DNS_A = 0x2;
inline constexpr DWORD WINHTTP_AUTOPROXY_AUTO_DETECT = 0x1;
inline constexpr DWORD WINHTTP_AUTOPROXY_CONFIG_URL = 0x2;

struct WINHTTP_AUTOPROXY_OPTIONS {
  DWORD dwFlags = 0;
  DWORD dwAutoDetectFlags = 0;
  String lpszAutoConfigUrl;
  bool fAutoLogonIfChallenged = false;
};

// The current user's browser settings: on this system the environment's
// "http_proxy", "https_proxy" and "no_proxy" (or their upper-case forms) and
// "auto_proxy" for a script's URL. Credentials in a proxy URL are dropped.
struct WINHTTP_CURRENT_USER_IE_PROXY_CONFIG {
  bool fAutoDetect = false;
  String lpszAutoConfigUrl;
  String lpszProxy;        // "http=host:port;https=host:port"
  String lpszProxyBypass;  // items separated by ";"
};

bool WinHttpDetectAutoProxyConfigUrl(DWORD autoDetectFlags, String* url);
// Downloads the script (HTTP or HTTPS, direct, bounded in size and time),
// evaluates it for `url` (ScriptPac.h) and answers WinHTTP's description:
// NAMED_PROXY with the list, or NO_PROXY for "DIRECT". Errors: 12180 (no URL
// detected), 12167 (download), 12166 (script error or bad answer), 12005.
bool WinHttpGetProxyForUrl(HINTERNET session, StringView url, const WINHTTP_AUTOPROXY_OPTIONS* options,
                           WINHTTP_PROXY_INFO* proxyInfo);
bool WinHttpGetIEProxyConfigForCurrentUser(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG* config);

// ---- URLs
inline constexpr int INTERNET_SCHEME_HTTP = 1;
inline constexpr int INTERNET_SCHEME_HTTPS = 2;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

struct URL_COMPONENTS {
  String lpszScheme;
  int nScheme = 0;
  String lpszHostName;
  INTERNET_PORT nPort = 0;
  String lpszUserName;
  String lpszPassword;
  String lpszUrlPath;
  String lpszExtraInfo;  // "?query" and/or "#fragment"
};
// Only "http" and "https" are known schemes (12006 otherwise); a URL without
// host, with a bad port or a control character gives 12005.
bool WinHttpCrackUrl(StringView url, DWORD flags, URL_COMPONENTS* components);
// The default port of the scheme is left out.
bool WinHttpCreateUrl(const URL_COMPONENTS* components, DWORD flags, String* url);

// ---- Fault injection for tests: the next `envois` calls of WinHttpSendRequest
// fail at once with `code`, and the next `asynchrones` sends end with a request
// error of `code` at the send step. Process-wide.
void WinHttpSimulerEchecs(DWORD code, int envois, int asynchrones);
