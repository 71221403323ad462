// Everything the application knows about how it reaches the Internet over
// HTTP: the proxy mode, the system's and the program's own proxies, the
// auto-configuration URL, the known proxies, exceptions, auto-configuration
// URLs and test URLs, the stored proxy credentials, the TLS options. It is the
// content of "ConfigClientsHttp.xcfg" (element "Version1").
//
// - Every effective change increments the revision; copies compare it with
//   the live record's.
// - Lists (but the credentials') are trimmed, without empty items, unique
//   without regard to case, sorted by the user's locale ignoring case.
// - Copies handed out (`Dupliquer`) never carry credentials.
#pragma once

#include <cstdint>
#include <vector>

#include "internet/configuration/Type_PropositionModifConfigClientsHttp.h"
#include "internet/http/ClientHttp.h"
#include "internet/http/Type_InfoProxyHttp.h"
#include "serialisation/documents/DomXml.h"

using TypeTabChaines = std::vector<String>;

// The built-in test URL, on the maker's public web site.
inline constexpr char16_t kUrlTestIntegree[] = u"https://www.norvane.fr/trs.html";

class TypeConfigClientsHttp {
 public:
  int32_t Revision() const { return FRevision; }
  const String& UserAgent() const { return FUserAgent; }
  bool UtiliserVersionsTLSDuSysteme() const { return FUtiliserVersionsTLSDuSysteme; }
  bool SansSupportTls1_3() const { return FSansSupportTls1_3; }
  bool AnciennesVersionsTLS() const { return FAnciennesVersionsTLS; }
  TypeGenreConfigProxyClientsHttp GenreConfigProxy() const { return FGenreConfigProxy; }
  const String& ProxyHttpSysteme() const { return FProxyHttpSysteme; }
  const String& ProxyHttpsSysteme() const { return FProxyHttpsSysteme; }
  const TypeTabChaines& TabExceptionsProxiesSysteme() const { return FTabExceptionsProxiesSysteme; }
  const String& ProxyHttpNorvane() const { return FProxyHttpNorvane; }
  const String& ProxyHttpsNorvane() const { return FProxyHttpsNorvane; }
  const TypeTabChaines& TabExceptionsProxiesNorvane() const { return FTabExceptionsProxiesNorvane; }
  const String& UrlConfigProxies() const { return FUrlConfigProxies; }
  const TypeTabChaines& TabProxiesConnus() const { return FTabProxiesConnus; }
  const TypeTabChaines& TabExceptionsProxiesConnues() const { return FTabExceptionsProxiesConnues; }
  const TypeTabChaines& TabUrlConfigProxiesConnues() const { return FTabUrlConfigProxiesConnues; }
  const TypeTabChaines& TabUrlTest() const { return FTabUrlTest; }

  // ---- Setters: a change increments the revision.
  void SetUserAgent(StringView AValeur);
  void SetUtiliserVersionsTLSDuSysteme(bool AValeur);
  void SetSansSupportTls1_3(bool AValeur);
  void SetAnciennesVersionsTLS(bool AValeur);
  void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur);
  // The four proxies also land in the known proxies.
  void SetProxyHttpSysteme(StringView AValeur);
  void SetProxyHttpsSysteme(StringView AValeur);
  void SetProxyHttpNorvane(StringView AValeur);
  void SetProxyHttpsNorvane(StringView AValeur);
  void SetUrlConfigProxies(StringView AValeur);
  // The bypass lists also land in the known exceptions.
  void SetTabExceptionsProxiesSysteme(const TypeTabChaines& AValeur);
  void SetTabExceptionsProxiesNorvane(const TypeTabChaines& AValeur);
  void SetTabProxiesConnus(const TypeTabChaines& AValeur);
  void SetTabExceptionsProxiesConnues(const TypeTabChaines& AValeur);
  void SetTabUrlConfigProxiesConnues(const TypeTabChaines& AValeur);
  void SetTabUrlTest(const TypeTabChaines& AValeur);

  // ---- Known lists
  bool AjouterProxyConnu(StringView AProxy);
  bool AjouterExceptionProxiesConnue(StringView AException);
  bool AjouterUrlConfigProxiesConnue(StringView AUrl);
  bool AjouterUrlTest(StringView AUrl);
  bool ProxyConnuModifiable(StringView AProxy) const;
  void SupprimerProxyConnu(StringView AProxy);
  bool ExceptionProxiesConnueModifiable(StringView AException) const;
  void SupprimerExceptionProxiesConnue(StringView AException);
  void SupprimerUrlConfigProxiesConnue(StringView AUrl);
  bool UrlTestModifiable(StringView AUrl) const;
  void SupprimerUrlTest(StringView AUrl);
  TypeTabChaines GetTabUrlTestPlusBuiltIn() const;
  // At its sorted place unless present (ignoring case); not trimmed, no revision.
  static void InsererDansTabExceptions(StringView AException, TypeTabChaines& ATabExceptions);

  // ---- Credentials (only Digest and Basic are offered)
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema, uint32_t& ASchemaRetenu,
                           TypeInfoAuthHttp& AInfoAuth);
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  const TypeTabChaines& GetTabProxiesAvecInfoAuth() const { return FTabProxiesAvecInfoAuth; }
  void SupprimerInfoAuthDeProxy(StringView AProxy);
  // The proxies named by auto-configuration (WPAD, PAC) to which the user
  // allowed Basic credentials over plain HTTP; no other such proxy gets them.
  const TypeTabChaines& TabProxiesBasicEnClairAutorises() const { return FTabProxiesBasicEnClairAutorises; }
  bool AutoriserBasicEnClair(StringView AProxy) { return AjouterDansListe(FTabProxiesBasicEnClairAutorises, AProxy); }
  bool BasicEnClairAutorise(StringView AProxy) const;

  // ---- The record as a whole
  TypeConfigClientsHttp Dupliquer() const;
  // Reads "Version1" under the root; nothing changes without one. A value
  // that does not read (a "Schema" that is not a number, a TLS flag that is
  // not an xsd:boolean) is refused: the field keeps its value (a credential
  // entry is skipped) and the reason lands in AAnomalies when given.
  void LireXml(TDomNoeud ANoeudRacine, TypeTabChaines* AAnomalies = nullptr);
  // Replaces "Version1" under the root.
  void EcrireXml(TDomNoeud ANoeudRacine) const;
  TypeInfoProxyHttp ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenreConfigProxy) const;
  TypeInfoProxyHttp ConstruireInfoProxy() const { return ConstruireInfoProxyDeGenre(FGenreConfigProxy); }
  TypeInfoCreationSessionClientsHttp ConstruireInfoCreation(bool AAnciennesVersionsTLS) const;
  void AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfoProxy);
  void AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition);
  void IncRevision() { ++FRevision; }
  // True: the configuration decides (AProxy, empty for a direct connection).
  // False: resolve by auto-proxy from AUrlAutoProxy (auto-detection when empty).
  bool TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy, String& AUrlAutoProxy) const;
  String GetProxyEffectifConfigSysteme(StringView ANomServeur, bool AHttps) const;

 private:
  bool AjouterDansListe(TypeTabChaines& AListe, StringView AItem);
  bool SupprimerDeListe(TypeTabChaines& AListe, StringView AItem);
  void AffecterListe(TypeTabChaines& AListe, const TypeTabChaines& AValeur);
  bool AffecterTexte(String& AChamp, StringView AValeur);
  int IndexInfoAuth(StringView AProxy) const;

  int32_t FRevision = 0;
  String FUserAgent;
  bool FUtiliserVersionsTLSDuSysteme = false;
  bool FSansSupportTls1_3 = false;
  bool FAnciennesVersionsTLS = false;
  TypeGenreConfigProxyClientsHttp FGenreConfigProxy = gcpConfigSysteme;
  String FProxyHttpSysteme;
  String FProxyHttpsSysteme;
  TypeTabChaines FTabExceptionsProxiesSysteme;
  String FProxyHttpNorvane;
  String FProxyHttpsNorvane;
  TypeTabChaines FTabExceptionsProxiesNorvane;
  String FUrlConfigProxies;
  TypeTabChaines FTabProxiesConnus;
  TypeTabChaines FTabExceptionsProxiesConnues;
  TypeTabChaines FTabUrlConfigProxiesConnues;
  TypeTabChaines FTabUrlTest;
  TypeTabChaines FTabProxiesBasicEnClairAutorises;
  TypeTabChaines FTabProxiesAvecInfoAuth;
  TypeTabInfoAuthHttp FTabInfoAuth;
};

NV_RESOURCESTRING(SValeurRefuseeConfigClientsHttp,
                  u"Fichier \"ConfigClientsHttp.xcfg\" : la valeur \"%0:s\" de \"%1:s\" est refusée (%2:s) ; la valeur par défaut est conservée.");
