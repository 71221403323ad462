/*
 * Builds the current header block of an HTTP exchange from its lines and answers questions about
 * it. AjouterLigne must get the lines in arrival order, since each status line wipes the block
 * before it; Brut, Valeur and SchemasAuthentification therefore describe the latest block alone.
 * Names and values stay as raw bytes in Entetes and become String when they are read out.
 */
#include "platform/http/EntetesHttp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/http/WinHttp.h"

namespace {

// The size test comes first because std::equal gets no end for b. The casts matter too: tolower is
// undefined for a negative char.
bool EgalSansCasseEntete(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

DWORD SchemaDeNom(std::string_view nom) {
  if (EgalSansCasseEntete(nom, "Basic")) return WINHTTP_AUTH_SCHEME_BASIC;
  if (EgalSansCasseEntete(nom, "NTLM")) return WINHTTP_AUTH_SCHEME_NTLM;
  if (EgalSansCasseEntete(nom, "Passport1.4")) return WINHTTP_AUTH_SCHEME_PASSPORT;
  if (EgalSansCasseEntete(nom, "Digest")) return WINHTTP_AUTH_SCHEME_DIGEST;
  if (EgalSansCasseEntete(nom, "Negotiate")) return WINHTTP_AUTH_SCHEME_NEGOTIATE;
  return 0;
}

}  // namespace

bool TEntetesHttpRecus::AjouterLigne(std::string_view ALigne) {
  while (!ALigne.empty() && (ALigne.back() == '\r' || ALigne.back() == '\n')) ALigne.remove_suffix(1);
  if (ALigne.substr(0, 5) == "HTTP/") {
    // Tunnel and TunnelEtabli are left alone here: they belong to the connection, not to one
    // block.
    Entetes.clear();
    BlocComplet = false;
    // "HTTP/1.1 404 Not Found" gives "HTTP/1.1", 404 and "Not Found". With no space at all, the
    // whole line becomes the version and the status stays 0.
    const size_t espace = ALigne.find(' ');
    Version = FromLatin1(ALigne.substr(0, espace));
    Statut = 0;
    TexteStatut.clear();
    if (espace != std::string_view::npos) {
      const std::string_view reste = ALigne.substr(espace + 1);
      const size_t espace2 = reste.find(' ');
      const std::string_view code = reste.substr(0, espace2);
      // Three digits or nothing: a status line of another shape has no status.
      if (code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        Statut = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
      if (espace2 != std::string_view::npos) TexteStatut = FromLatin1(reste.substr(espace2 + 1));
    }
    return true;
  }
  if (ALigne.empty()) {
    // The proxy's 2xx block sets TunnelEtabli but not BlocComplet, so the block that follows is
    // the one that counts. A refusal such as 407 completes at once; a 1xx block does neither.
    if (Tunnel && !TunnelEtabli && Statut >= 200 && Statut < 300) TunnelEtabli = true;
    else if (Statut >= 200) BlocComplet = true;
    return false;
  }
  const size_t dp = ALigne.find(':');
  if (dp == std::string_view::npos || dp == 0) return false;
  std::string_view valeur = ALigne.substr(dp + 1);
  while (!valeur.empty() && (valeur.front() == ' ' || valeur.front() == '\t')) valeur.remove_prefix(1);
  Entetes.emplace_back(std::string(ALigne.substr(0, dp)), std::string(valeur));
  return false;
}

String TEntetesHttpRecus::Brut() const {
  String texte = Version + u" " + IntToStr(Statut);
  if (!TexteStatut.empty()) texte += u" " + TexteStatut;
  texte += u"\r\n";
  for (const auto& [n, v] : Entetes) texte += FromLatin1(n) + u": " + FromLatin1(v) + u"\r\n";
  return texte + u"\r\n";
}

bool TEntetesHttpRecus::Valeur(std::string_view ANom, unsigned AIndex, String& AValeur) const {
  unsigned vu = 0;
  for (const auto& [n, v] : Entetes)
    if (EgalSansCasseEntete(n, ANom) && vu++ == AIndex) {
      AValeur = FromLatin1(v);
      return true;
    }
  return false;
}

bool TEntetesHttpRecus::SchemasAuthentification(DWORD& ASupportes, DWORD& APremier, bool& AProxy) const {
  AProxy = Statut == 407;
  if (!AProxy && Statut != 401) return false;
  ASupportes = 0;
  APremier = 0;
  for (const auto& [n, v] : Entetes) {
    if (!EgalSansCasseEntete(n, AProxy ? "Proxy-Authenticate" : "WWW-Authenticate")) continue;
    // The scheme is the text before the first space; a bare "NTLM" has none and is taken whole.
    const DWORD s = SchemaDeNom(std::string_view(v).substr(0, v.find(' ')));
    if (s == 0) continue;
    ASupportes |= s;
    if (APremier == 0) APremier = s;
  }
  return ASupportes != 0;
}
