// The result of testing one URL with an HTTP client configuration.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeEtatTestConfigClientsHttp, etcErreurComm, etcAuthProxyNecessaire, etcErreurServeur, etcSucces);

struct TypeResultatTestConfigClientsHttp {
  String UrlTest;
  TypeEtatTestConfigClientsHttp Etat = etcErreurComm;
  String InfoCompl;
  String Proxy;
  String TracesAutoProxy;
  TypeResultatTestConfigClientsHttp Dupliquer() const { return *this; }
};
using TypeTabResultatsTestsConfigClientsHttp = std::vector<TypeResultatTestConfigClientsHttp>;
using TypeTabStrEtatsTestsConfigClientsHttp = std::array<String, 4>;

TypeTabResultatsTestsConfigClientsHttp DupliquerResultatsTestsConfigClientsHttp(
    const TypeTabResultatsTestsConfigClientsHttp& AResultats);
// "Échec", "Authentification nécessaire", "Avertissement", "Succès".
TypeTabStrEtatsTestsConfigClientsHttp TextesEtatsTestsConfigClientsHttp();
// The first result of that URL (ignoring case); false and an empty result when none.
bool TrouverResultatTestDeUrl(const TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AUrl,
                              TypeResultatTestConfigClientsHttp& AResultat);
// A result could not reach its server, or a proxy asked for authentication.
bool ResultatsAvecEchecCommunication(const TypeTabResultatsTestsConfigClientsHttp& AResultats);
// Answered servers reach HTTP and HTTPS; a scheme not required counts as reached.
bool ResultatsAtteignentHttpEtHttps(const TypeTabResultatsTestsConfigClientsHttp& AResultats, bool AExigerHttp,
                                    bool AExigerHttps);
