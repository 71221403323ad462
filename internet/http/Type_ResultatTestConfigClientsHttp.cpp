/*
 * Holds the display texts of the test states and answers questions about a list of test results:
 * which one belongs to a URL, whether communication failed, and whether the required schemes were
 * reached. The functions keep no state and read the list in order; results are handed out as
 * copies.
 */
#include "internet/http/Type_ResultatTestConfigClientsHttp.h"

#include "platform/core/ResString.h"

NV_RESOURCESTRING(SEtatTestEchec, u"Échec");
NV_RESOURCESTRING(SEtatTestAuthNecessaire, u"Authentification nécessaire");
NV_RESOURCESTRING(SEtatTestAvertissement, u"Avertissement");
NV_RESOURCESTRING(SEtatTestSucces, u"Succès");

TypeTabResultatsTestsConfigClientsHttp DupliquerResultatsTestsConfigClientsHttp(
    const TypeTabResultatsTestsConfigClientsHttp& AResultats) {
  TypeTabResultatsTestsConfigClientsHttp r;
  for (const auto& x : AResultats) r.push_back(x.Dupliquer());
  return r;
}

TypeTabStrEtatsTestsConfigClientsHttp TextesEtatsTestsConfigClientsHttp() {
  // The texts follow the order of the TypeEtatTestConfigClientsHttp enumerators; a new state needs
  // its text at the same rank and a larger array.
  return {LoadResString(SEtatTestEchec), LoadResString(SEtatTestAuthNecessaire), LoadResString(SEtatTestAvertissement),
          LoadResString(SEtatTestSucces)};
}

bool TrouverResultatTestDeUrl(const TypeTabResultatsTestsConfigClientsHttp& AResultats, StringView AUrl,
                              TypeResultatTestConfigClientsHttp& AResultat) {
  for (const auto& x : AResultats)
    if (SameText(x.UrlTest, AUrl)) {
      AResultat = x.Dupliquer();
      return true;
    }
  // The output is reset so that a caller reusing its variable does not keep an earlier result.
  AResultat = TypeResultatTestConfigClientsHttp();
  return false;
}

bool ResultatsAvecEchecCommunication(const TypeTabResultatsTestsConfigClientsHttp& AResultats) {
  for (const auto& x : AResultats)
    if (x.Etat == etcErreurComm || x.Etat == etcAuthProxyNecessaire) return true;
  return false;
}

bool ResultatsAtteignentHttpEtHttps(const TypeTabResultatsTestsConfigClientsHttp& AResultats, bool AExigerHttp,
                                    bool AExigerHttps) {
  // A scheme that is not required starts as reached, so only the required ones depend on the
  // results.
  bool http = !AExigerHttp, https = !AExigerHttps;
  auto commencePar = [](const String& url, StringView prefixe) {
    return url.size() >= prefixe.size() && SameText(StringView(url).substr(0, prefixe.size()), prefixe);
  };
  for (const auto& x : AResultats) {
    // A server error still proves that the server was reached; only communication failures and
    // proxy authentication requests are passed over.
    if (x.Etat != etcErreurServeur && x.Etat != etcSucces) continue;
    if (commencePar(x.UrlTest, u"https://") && !https) https = true;
    else if (commencePar(x.UrlTest, u"http://")) http = true;
  }
  return http && https;
}
