// A URL decomposed into what the HTTP client needs (server, port, HTTPS flag,
// path and query) and rebuilt. A scheme other than "http" and "https" (letters
// followed by ":") is remembered in `Protocole`: the URL is read as an HTTP one
// and given back with its own scheme.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"

struct TypeUrlDecomposee {
  bool Https = false;
  String Protocole;   // "http", "https", another scheme, or empty when the URL had none
  String NomServeur;
  uint16_t PortTcp = 0;  // the scheme's default when the URL gives none
  String Identifiant;
  String MotDePasse;
  String ParamUrl;    // the path
  String ExtraInfo;   // "?query" and "#fragment"

  // Raises EExceptionWinhttp with "WinHttpCrackUrl" when the URL does not decompose.
  static TypeUrlDecomposee Create(StringView AUrlComplete);
  // False when refused; the fields are then unchanged, except `Protocole`.
  bool TrySetUrlComplete(StringView AUrlComplete);
  void SetUrlComplete(StringView AUrlComplete);
  // False and an empty text on failure.
  bool TryGetUrlComplete(String& AUrl) const;
  // Raises EExceptionWinhttp with "WinHttpCreateUrl" on failure.
  String GetUrlComplete() const;
  // "Authorization: Basic " and the Base64 of the ANSI bytes of user, ":" and
  // password; empty without a user.
  String AuthentificationBasique() const;
  // The header only over HTTPS: credentials never travel in the clear.
  String AuthentificationBasiqueSecurisee() const { return Https ? AuthentificationBasique() : String(); }
  // The URL without user and password, for traces and messages.
  String UrlSansIdentifiants() const;
};
