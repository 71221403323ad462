/*
 * Converts the proxy mode to and from its text name and makes deep copies of proposed
 * configurations, one at a time or as a whole list. Both conversions rest on one name table,
 * indexed by the enum's numeric value.
 */
#include "internet/configuration/Type_PropositionModifConfigClientsHttp.h"

namespace {
// Same order as the enum, since the value is the index: gcpUrlConfig is 2 and reads the third
// name. A new mode needs its name here and a higher bound of 4 in both functions.
constexpr const char16_t* kNomsGenresConfigProxy[] = {u"gcpConfigSysteme", u"gcpConfigNorvane", u"gcpUrlConfig",
                                                      u"gcpWpad"};
String Copie(const String& s) { return String(s.data(), s.size()); }
}  // namespace

String NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) {
  const auto i = static_cast<size_t>(AGenre);
  // A value outside the enum gives an empty text instead of a read past the table.
  return i < 4 ? String(kNomsGenresConfigProxy[i]) : String();
}

bool GenreConfigProxyDepuisNom(StringView ANom, TypeGenreConfigProxyClientsHttp& AGenre) {
  for (size_t i = 0; i < 4; ++i)
    if (SameText(ANom, kNomsGenresConfigProxy[i])) {
      AGenre = static_cast<TypeGenreConfigProxyClientsHttp>(i);
      return true;
    }
  // AGenre keeps its former value here, so a caller may set a default first.
  return false;
}

TypePropositionModifConfigClientsHttp TypePropositionModifConfigClientsHttp::Dupliquer() const {
  // Copied field by field: a field added to the struct but not here would silently arrive with its
  // default value.
  TypePropositionModifConfigClientsHttp r;
  r.GenreConfigProxy = GenreConfigProxy;
  r.ProxyHttpNorvane = Copie(ProxyHttpNorvane);
  r.ProxyHttpsNorvane = Copie(ProxyHttpsNorvane);
  for (const String& e : TabExceptionsProxiesNorvane) r.TabExceptionsProxiesNorvane.push_back(Copie(e));
  r.UrlConfigProxies = Copie(UrlConfigProxies);
  return r;
}

TypeTabPropositionsModifConfigClientsHttp DupliquerPropositionsModifConfigClientsHttp(
    const TypeTabPropositionsModifConfigClientsHttp& APropositions) {
  TypeTabPropositionsModifConfigClientsHttp r;
  r.reserve(APropositions.size());
  for (const auto& p : APropositions) r.push_back(p.Dupliquer());
  return r;
}
