// The header block of an HTTP reply, built line by line as the transfer
// delivers it: a status line opens a new block (an interim reply, a redirect,
// a proxy's reply to a tunnel), a blank line ends it. Header bytes are read
// as Latin-1. Any line is accepted: a malformed one is kept or dropped, never
// trusted for more than its text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

struct TEntetesHttpRecus {
  String Version;
  int Statut = 0;
  String TexteStatut;
  std::vector<std::pair<std::string, std::string>> Entetes;
  bool BlocComplet = false;  // the blank line of a final (not 1xx) block was seen
  // Through a proxy's tunnel, the first 2xx block is the proxy's own.
  bool Tunnel = false;
  bool TunnelEtabli = false;

  // One line, with or without its CR LF; true when it opened a new block.
  bool AjouterLigne(std::string_view ALigne);
  // The status line and the headers, each followed by CR LF, then CR LF.
  String Brut() const;
  // The `AIndex`-th header of that name (case does not count).
  bool Valeur(std::string_view ANom, unsigned AIndex, String& AValeur) const;
  // The schemes a 401 (server) or 407 (proxy) reply offers, as WinHTTP's
  // scheme bits, and the first one; false when there is none.
  bool SchemasAuthentification(DWORD& ASupportes, DWORD& APremier, bool& AProxy) const;
};
