// A proposed working HTTP client configuration, handed between threads as
// deep copies.
#pragma once

#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeGenreConfigProxyClientsHttp, gcpConfigSysteme, gcpConfigNorvane, gcpUrlConfig, gcpWpad);

// "gcpConfigSysteme"...; the reading answers false for another text.
String NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre);
bool GenreConfigProxyDepuisNom(StringView ANom, TypeGenreConfigProxyClientsHttp& AGenre);

struct TypePropositionModifConfigClientsHttp {
  TypeGenreConfigProxyClientsHttp GenreConfigProxy = gcpConfigSysteme;
  String ProxyHttpNorvane;
  String ProxyHttpsNorvane;
  std::vector<String> TabExceptionsProxiesNorvane;
  String UrlConfigProxies;
  // Every text a copy of its own.
  TypePropositionModifConfigClientsHttp Dupliquer() const;
};
using TypeTabPropositionsModifConfigClientsHttp = std::vector<TypePropositionModifConfigClientsHttp>;

TypeTabPropositionsModifConfigClientsHttp DupliquerPropositionsModifConfigClientsHttp(
    const TypeTabPropositionsModifConfigClientsHttp& APropositions);
