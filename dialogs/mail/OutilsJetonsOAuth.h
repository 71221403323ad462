// What the OAuth dialogs compute without a window: the random values and the
// PKCE challenge in base64url, the control value that the relay gateway
// checks, the QR code of an address, and the masking of secrets in traces.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

namespace forms {
class TBitmap;
}

// Base64url (RFC 4648 section 5) without padding.
String EncoderBase64Url(const uint8_t* AOctets, size_t ANombre);
// ANombre bytes of the system's cryptographic generator, in base64url.
String GenererAleatoireBase64Url(int32_t ANombre);
// The S256 challenge of a PKCE verifier: base64url of the SHA-256 of its UTF-8.
String CalculerDefiPkce(StringView AVerificateur);
// The value the relay gateway recognises the program's requests by: the
// SHA-256 of the UTF-8 of the address, "|", the callback parameter and the
// program's own 20-character text, as 64 upper-case hexadecimal digits.
String CalculerControlePasserelle(StringView AAdresse, StringView AParamCallback);

// The program's built-in OAuth values (the predefined applications'
// identifiers and secret, the gateway's text) can be replaced by text values
// under this key of HKEY_LOCAL_MACHINE, so that a deployment changes them
// without a new program: "IdClientNorvane", "IdClientMinistere",
// "SecretClientMinistere", "TextePasserelle".
inline constexpr const char16_t* kCleRegistreOAuth = u"Software\\Norvane\\OAuth";
// The value set under that key (REG_SZ, not empty), or ADefaut.
String ValeurOAuthReglable(StringView ANom, StringView ADefaut);

// The modules of a QR code, row by row (true: dark), with a quiet zone of
// AMarge modules around; ACote is the side in modules. False when the text
// cannot be encoded (too long); the empty text has its code too.
bool CalculerModulesCodeQR(StringView ATexte, int32_t AMarge, int32_t& ACote, std::vector<bool>& AModules);
// The QR code as a bitmap of one pixel per module, black on white, with a
// quiet zone of 2 modules (an empty address shows the code of the empty
// text); an empty bitmap when the text cannot be encoded.
void DessinerCodeQR(StringView ATexte, forms::TBitmap& ABitmap);

// The text with the values of tokens, codes and secrets replaced by "****":
// JSON members ("access_token": "...") and form or query items (code=...).
String MasquerSecretsTrace(StringView ATexte);
