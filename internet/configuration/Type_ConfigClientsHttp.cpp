/*
 * Holds the HTTP client settings and the rules that keep them consistent. FRevision moves when a
 * setter changes something, and the record's owner compares it to detect changes, so a new mutator
 * must move it too. Values put to use as proxies, exceptions or configuration URLs are also
 * entered in the known lists, and removing a known entry clears the Norvane settings that use it.
 * LireXml and EcrireXml are paired on the same element names. The last methods turn the chosen
 * mode into session parameters or into the proxy for one server.
 */
#include "internet/configuration/Type_ConfigClientsHttp.h"

#include "internet/http/Type_ProxiesHttp.h"
#include "platform/locale/Locale.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// Uses the same comparison as the sorted insertions, so texts held equal here also sort together.
bool MemeTexte(StringView a, StringView b) { return CompareStringLocale(a, b, true) == 0; }

bool Contient(const TypeTabChaines& AListe, StringView AItem) {
  for (const String& s : AListe)
    if (MemeTexte(s, AItem)) return true;
  return false;
}

// The proxy for a server from (HTTP proxy, HTTPS proxy, exceptions): empty for
// a direct connection. Exceptions are whole names; "<local>" takes dot-less ones.
String ChoixProxy(StringView ANomServeur, bool AHttps, const String& AProxyHttp, const String& AProxyHttps,
                  const TypeTabChaines& AExceptions) {
  const String& proxy = AHttps ? AProxyHttps : AProxyHttp;
  if (proxy.empty()) return String();
  for (const String& e : AExceptions) {
    if (SameText(e, ANomServeur)) return String();
    // Exact comparison: "<local>" counts only in this spelling, while server names go through
    // SameText. With it, "intranet" is reached directly and "intranet.exemple" through the proxy.
    if (e == u"<local>" && ANomServeur.find(u'.') == StringView::npos) return String();
  }
  return proxy;
}

String Joindre(const TypeTabChaines& AListe) {
  String r;
  for (size_t i = 0; i < AListe.size(); ++i) {
    if (i > 0) r += u";";
    r += AListe[i];
  }
  return r;
}

TypeTabChaines LireTextes(TDomNoeud ANoeud, StringView AXPath) {
  TypeTabChaines r;
  for (const TDomNoeud& n : SelectionnerNoeuds(ANoeud, AXPath)) r.push_back(n.Valeur());
  return r;
}

// Leaves ATexte as it was when the path finds nothing. An element that is present but empty has no
// text node, so it counts as missing too.
bool LireTexte(TDomNoeud ANoeud, StringView AXPath, String& ATexte) {
  const TDomNoeud n = SelectionnerNoeud(ANoeud, AXPath);
  if (!n) return false;
  ATexte = n.Valeur();
  return true;
}

String TexteOuVide(TDomNoeud ANoeud, StringView AXPath) {
  String t;
  LireTexte(ANoeud, AXPath, t);
  return t;
}

void EcrireListe(TDomNoeud AParent, StringView AConteneur, StringView AElement, const TypeTabChaines& AListe) {
  TDomNoeud conteneur = TXMLUtils::AjouterNoeudFils(AParent, AConteneur);
  for (const String& s : AListe) TXMLUtils::AjouterNoeudTexte(conteneur, AElement, s);
}

}  // namespace

// ---------------------------------------------------------------------------
// List rules

bool TypeConfigClientsHttp::AjouterDansListe(TypeTabChaines& AListe, StringView AItem) {
  // Relies on a list already sorted by the same comparison. Blanks go before the duplicate test:
  // adding " b " to a, c gives a, b, c and moves the revision by one; adding "b" again changes
  // nothing and answers false.
  const String item = Trim(AItem);
  if (item.empty() || Contient(AListe, item)) return false;
  auto position = AListe.begin();
  while (position != AListe.end() && CompareStringLocale(*position, item, true) <= 0) ++position;
  AListe.insert(position, item);
  ++FRevision;
  return true;
}

bool TypeConfigClientsHttp::SupprimerDeListe(TypeTabChaines& AListe, StringView AItem) {
  const String item = Trim(AItem);
  if (item.empty()) return false;
  // Stopping at the first match is enough, since AjouterDansListe lets no duplicate in.
  for (auto it = AListe.begin(); it != AListe.end(); ++it)
    if (MemeTexte(*it, item)) {
      AListe.erase(it);
      ++FRevision;
      return true;
    }
  return false;
}

// Rebuilds the list through AjouterDansListe, which trims, sorts and drops duplicates: assigning
// b, a, b gives a, b. The revision moves even if the result equals the old list, here by 3 (one
// for the clearing, two for the additions). Assigning a list to itself does nothing.
void TypeConfigClientsHttp::AffecterListe(TypeTabChaines& AListe, const TypeTabChaines& AValeur) {
  if (&AListe == &AValeur) return;
  const TypeTabChaines copie = AValeur;  // the argument may alias another of our lists
  AListe.clear();
  ++FRevision;
  for (const String& s : copie) AjouterDansListe(AListe, s);
}

// Compares exactly, after trimming, so a change of letter case alone counts as a change. The
// answer tells the setters below whether to enter the value in a known list.
bool TypeConfigClientsHttp::AffecterTexte(String& AChamp, StringView AValeur) {
  String valeur = Trim(AValeur);
  if (valeur == AChamp) return false;
  AChamp = std::move(valeur);
  ++FRevision;
  return true;
}

// ---------------------------------------------------------------------------
// Setters

void TypeConfigClientsHttp::SetUserAgent(StringView AValeur) { AffecterTexte(FUserAgent, AValeur); }

void TypeConfigClientsHttp::SetUtiliserVersionsTLSDuSysteme(bool AValeur) {
  if (AValeur != FUtiliserVersionsTLSDuSysteme) {
    FUtiliserVersionsTLSDuSysteme = AValeur;
    ++FRevision;
  }
}

void TypeConfigClientsHttp::SetSansSupportTls1_3(bool AValeur) {
  if (AValeur != FSansSupportTls1_3) {
    FSansSupportTls1_3 = AValeur;
    ++FRevision;
  }
}

void TypeConfigClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  if (AValeur != FAnciennesVersionsTLS) {
    FAnciennesVersionsTLS = AValeur;
    ++FRevision;
  }
}

void TypeConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  if (AValeur != FGenreConfigProxy) {
    FGenreConfigProxy = AValeur;
    ++FRevision;
  }
}

// Hands on the trimmed field, not the argument. Clearing the field also answers true, but
// AjouterProxyConnu ignores an empty text. The proxy replaced stays in the known list.
void TypeConfigClientsHttp::SetProxyHttpSysteme(StringView AValeur) {
  if (AffecterTexte(FProxyHttpSysteme, AValeur)) AjouterProxyConnu(FProxyHttpSysteme);
}
void TypeConfigClientsHttp::SetProxyHttpsSysteme(StringView AValeur) {
  if (AffecterTexte(FProxyHttpsSysteme, AValeur)) AjouterProxyConnu(FProxyHttpsSysteme);
}
void TypeConfigClientsHttp::SetProxyHttpNorvane(StringView AValeur) {
  if (AffecterTexte(FProxyHttpNorvane, AValeur)) AjouterProxyConnu(FProxyHttpNorvane);
}
void TypeConfigClientsHttp::SetProxyHttpsNorvane(StringView AValeur) {
  if (AffecterTexte(FProxyHttpsNorvane, AValeur)) AjouterProxyConnu(FProxyHttpsNorvane);
}
void TypeConfigClientsHttp::SetUrlConfigProxies(StringView AValeur) {
  if (AffecterTexte(FUrlConfigProxies, AValeur)) AjouterUrlConfigProxiesConnue(FUrlConfigProxies);
}

void TypeConfigClientsHttp::SetTabExceptionsProxiesSysteme(const TypeTabChaines& AValeur) {
  AffecterListe(FTabExceptionsProxiesSysteme, AValeur);
  for (const String& e : FTabExceptionsProxiesSysteme) AjouterExceptionProxiesConnue(e);
}
void TypeConfigClientsHttp::SetTabExceptionsProxiesNorvane(const TypeTabChaines& AValeur) {
  AffecterListe(FTabExceptionsProxiesNorvane, AValeur);
  for (const String& e : FTabExceptionsProxiesNorvane) AjouterExceptionProxiesConnue(e);
}
// Replaces the known list without looking at the proxies in use, which is why LireXml calls it
// before the setters that add to it.
void TypeConfigClientsHttp::SetTabProxiesConnus(const TypeTabChaines& AValeur) {
  AffecterListe(FTabProxiesConnus, AValeur);
}
void TypeConfigClientsHttp::SetTabExceptionsProxiesConnues(const TypeTabChaines& AValeur) {
  AffecterListe(FTabExceptionsProxiesConnues, AValeur);
}
void TypeConfigClientsHttp::SetTabUrlConfigProxiesConnues(const TypeTabChaines& AValeur) {
  AffecterListe(FTabUrlConfigProxiesConnues, AValeur);
}
void TypeConfigClientsHttp::SetTabUrlTest(const TypeTabChaines& AValeur) { AffecterListe(FTabUrlTest, AValeur); }

// ---------------------------------------------------------------------------
// Known lists

bool TypeConfigClientsHttp::AjouterProxyConnu(StringView AProxy) { return AjouterDansListe(FTabProxiesConnus, AProxy); }
bool TypeConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AException) {
  return AjouterDansListe(FTabExceptionsProxiesConnues, AException);
}
bool TypeConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AUrl) {
  return AjouterDansListe(FTabUrlConfigProxiesConnues, AUrl);
}
bool TypeConfigClientsHttp::AjouterUrlTest(StringView AUrl) { return AjouterDansListe(FTabUrlTest, AUrl); }

// Proxies in use by the system configuration are kept: they follow the machine's settings, and
// removing one would leave it in use but unlisted.
bool TypeConfigClientsHttp::ProxyConnuModifiable(StringView AProxy) const {
  return !AProxy.empty() && !MemeTexte(AProxy, FProxyHttpSysteme) && !MemeTexte(AProxy, FProxyHttpsSysteme);
}

// Removes the proxy wherever it is used, or a removed name could remain the active proxy. Each
// place moves the revision separately: a name found in the known list, both Norvane fields and the
// credentials moves it by 4.
void TypeConfigClientsHttp::SupprimerProxyConnu(StringView AProxy) {
  if (!ProxyConnuModifiable(AProxy)) return;
  SupprimerDeListe(FTabProxiesConnus, AProxy);
  for (String* champ : {&FProxyHttpNorvane, &FProxyHttpsNorvane})
    if (!champ->empty() && MemeTexte(*champ, AProxy)) {
      champ->clear();
      ++FRevision;
    }
  SupprimerInfoAuthDeProxy(AProxy);
}

bool TypeConfigClientsHttp::ExceptionProxiesConnueModifiable(StringView AException) const {
  return !Contient(FTabExceptionsProxiesSysteme, AException);
}

// An exception that the machine also sets is left in place; otherwise it leaves the known list and
// the Norvane exceptions together.
void TypeConfigClientsHttp::SupprimerExceptionProxiesConnue(StringView AException) {
  if (!ExceptionProxiesConnueModifiable(AException)) return;
  SupprimerDeListe(FTabExceptionsProxiesConnues, AException);
  SupprimerDeListe(FTabExceptionsProxiesNorvane, AException);
}

void TypeConfigClientsHttp::SupprimerUrlConfigProxiesConnue(StringView AUrl) {
  SupprimerDeListe(FTabUrlConfigProxiesConnues, AUrl);
  // SupprimerDeListe trims for itself, so this comparison must as well: a URL given with blanks
  // would otherwise leave the list but stay in use.
  if (!FUrlConfigProxies.empty() && MemeTexte(FUrlConfigProxies, Trim(AUrl))) {
    FUrlConfigProxies.clear();
    ++FRevision;
  }
}

bool TypeConfigClientsHttp::UrlTestModifiable(StringView AUrl) const { return Contient(FTabUrlTest, AUrl); }

void TypeConfigClientsHttp::SupprimerUrlTest(StringView AUrl) { SupprimerDeListe(FTabUrlTest, AUrl); }

// The built-in address comes first, outside the sort order. It is joined to a copy, so EcrireXml
// does not save it and SupprimerUrlTest does not find it.
TypeTabChaines TypeConfigClientsHttp::GetTabUrlTestPlusBuiltIn() const {
  TypeTabChaines r{String(kUrlTestIntegree)};
  r.insert(r.end(), FTabUrlTest.begin(), FTabUrlTest.end());
  return r;
}

// Sorted insertion like that of AjouterDansListe, but into a list passed by the caller: the text
// is neither trimmed nor refused when empty, and the revision does not move.
void TypeConfigClientsHttp::InsererDansTabExceptions(StringView AException, TypeTabChaines& ATabExceptions) {
  if (Contient(ATabExceptions, AException)) return;
  auto position = ATabExceptions.begin();
  while (position != ATabExceptions.end() && CompareStringLocale(*position, AException, true) <= 0) ++position;
  ATabExceptions.insert(position, String(AException));
}

// ---------------------------------------------------------------------------
// Credentials

int TypeConfigClientsHttp::IndexInfoAuth(StringView AProxy) const {
  // The index serves both FTabProxiesAvecInfoAuth and FTabInfoAuth, parallel lists that must be
  // inserted into and erased from at the same position.
  for (size_t i = 0; i < FTabProxiesAvecInfoAuth.size(); ++i)
    if (MemeTexte(FTabProxiesAvecInfoAuth[i], AProxy)) return static_cast<int>(i);
  return -1;
}

// AInfoAuth is read as well as written: on entry it holds the credentials the caller tried last,
// and it is replaced only when the answer is true. Calling again with the ones just returned, for
// the same scheme, therefore answers false instead of repeating a failed attempt. ASchemaRetenu is
// set even when the answer is false.
bool TypeConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                                                uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth) {
  auto gere = [](uint32_t s) { return s == WINHTTP_AUTH_SCHEME_DIGEST || s == WINHTTP_AUTH_SCHEME_BASIC; };
  // The first scheme wins if it is Digest or Basic; otherwise Digest is preferred to Basic. With
  // NTLM first, an offer of NTLM and Basic (2 | 1 = 3) gives Basic, and NTLM alone gives 0.
  if (gere(APremierSchema)) ASchemaRetenu = APremierSchema;
  else if (ASchemas & WINHTTP_AUTH_SCHEME_DIGEST) ASchemaRetenu = WINHTTP_AUTH_SCHEME_DIGEST;
  else if (ASchemas & WINHTTP_AUTH_SCHEME_BASIC) ASchemaRetenu = WINHTTP_AUTH_SCHEME_BASIC;
  else ASchemaRetenu = 0;
  const int i = IndexInfoAuth(AProxy);
  if (i < 0) return false;
  // A reference, not a copy: a scheme change below must stay in the stored entry.
  TypeInfoAuthHttp& stockees = FTabInfoAuth[static_cast<size_t>(i)];
  bool reponse;
  if (ASchemaRetenu != 0) {
    if (stockees.Schema == ASchemaRetenu) {
      // The same credentials are never offered twice in a row.
      reponse = !stockees.MemesInfos(AInfoAuth);
    } else {
      // With another scheme this is a first attempt, so the credentials are offered even if the
      // caller has just tried them. The revision moves so that the owner saves the new scheme.
      stockees.Schema = ASchemaRetenu;
      ++FRevision;
      reponse = true;
    }
  } else if (ASchemas == 0) {
    // The proxy's schemes are not known yet: the stored one, if ours.
    reponse = gere(stockees.Schema);
    if (reponse) ASchemaRetenu = stockees.Schema;
  } else {
    // The proxy offers only schemes we cannot speak: credentials go in no
    // other (a stored Basic would go in clear to a proxy that never asked for it).
    reponse = false;
  }
  if (reponse) AInfoAuth = stockees.Dupliquer();
  return reponse;
}

// AProxy is stored as given, so LireXml trims it beforehand. The revision moves even when equal
// credentials replace the old ones.
void TypeConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  const int i = IndexInfoAuth(AProxy);
  if (i >= 0) {
    FTabInfoAuth[static_cast<size_t>(i)] = AInfoAuth.Dupliquer();
  } else {
    // One position, found in sort order, serves both insertions; a mismatch would pair the proxies
    // after it with their neighbours' credentials.
    size_t position = 0;
    while (position < FTabProxiesAvecInfoAuth.size() &&
           CompareStringLocale(FTabProxiesAvecInfoAuth[position], AProxy, true) <= 0)
      ++position;
    FTabProxiesAvecInfoAuth.insert(FTabProxiesAvecInfoAuth.begin() + static_cast<std::ptrdiff_t>(position),
                                   String(AProxy));
    FTabInfoAuth.insert(FTabInfoAuth.begin() + static_cast<std::ptrdiff_t>(position), AInfoAuth.Dupliquer());
  }
  ++FRevision;
}

bool TypeConfigClientsHttp::BasicEnClairAutorise(StringView AProxy) const {
  return Contient(FTabProxiesBasicEnClairAutorises, AProxy);
}

void TypeConfigClientsHttp::SupprimerInfoAuthDeProxy(StringView AProxy) {
  const int i = IndexInfoAuth(AProxy);
  // An unknown proxy leaves the revision alone, and the owner thread relies on that to skip the
  // write.
  if (i < 0) return;
  FTabProxiesAvecInfoAuth.erase(FTabProxiesAvecInfoAuth.begin() + i);
  FTabInfoAuth.erase(FTabInfoAuth.begin() + i);
  ++FRevision;
}

// ---------------------------------------------------------------------------
// The record as a whole

TypeConfigClientsHttp TypeConfigClientsHttp::Dupliquer() const {
  TypeConfigClientsHttp r = *this;  // std::u16string copies are already unique
  // Both lists are cleared together to stay parallel. The revision is kept, which is how a copy is
  // later recognised as current. Such a copy is not fit for EcrireXml, which would write an empty
  // credentials section.
  r.FTabProxiesAvecInfoAuth.clear();
  r.FTabInfoAuth.clear();
  return r;
}

void TypeConfigClientsHttp::LireXml(TDomNoeud ANoeudRacine, TypeTabChaines* AAnomalies) {
  const TDomNoeud v = SelectionnerNoeud(ANoeudRacine, u"Version1");
  // Without this element the record keeps its values and its revision.
  if (!v) return;
  // The known lists are replaced first because the setters further down add the values in use to
  // them; replacing them afterwards would lose those additions.
  SetTabProxiesConnus(LireTextes(v, u"ProxiesConnus/Proxy/text ()"));
  SetTabExceptionsProxiesConnues(LireTextes(v, u"ExceptionsProxiesConnues/Exception/text ()"));
  SetTabUrlConfigProxiesConnues(LireTextes(v, u"UrlConfigProxiesConnues/Url/text ()"));
  String texte;
  auto refuser = [&](StringView AValeur, StringView AChamp, const Exception& AErreur) {
    if (AAnomalies) AAnomalies->push_back(Format(SValeurRefuseeConfigClientsHttp, String(AValeur), String(AChamp), AErreur.Message()));
  };
  // The element holds FAnciennesVersionsTLS under another name, and EcrireXml does the same, so
  // the two must change together. A missing or refused value leaves the present one, whereas a
  // missing proxy field below is cleared.
  if (LireTexte(v, u"UtiliserVersionsTLSDuSysteme/text ()", texte)) {
    try {
      SetAnciennesVersionsTLS(XsdBooleen(texte));
    } catch (const Exception& e) {
      refuser(texte, u"UtiliserVersionsTLSDuSysteme", e);
    }
  }
  TypeGenreConfigProxyClientsHttp genre = gcpConfigSysteme;
  // A name that is none of the four modes reads as the default mode.
  if (LireTexte(v, u"GenreConfigProxy/text ()", texte) && !GenreConfigProxyDepuisNom(texte, genre))
    genre = gcpConfigSysteme;
  SetGenreConfigProxy(genre);
  SetProxyHttpNorvane(TexteOuVide(v, u"ProxyHttpNorvane/text ()"));
  SetProxyHttpsNorvane(TexteOuVide(v, u"ProxyHttpsNorvane/text ()"));
  SetTabExceptionsProxiesNorvane(LireTextes(v, u"ExceptionsProxiesNorvane/Exception/text ()"));
  SetUrlConfigProxies(TexteOuVide(v, u"UrlConfigProxies/text ()"));
  SetTabUrlTest(LireTextes(v, u"UrlTest/Url/text ()"));
  AffecterListe(FTabProxiesBasicEnClairAutorises, LireTextes(v, u"ProxiesBasicEnClairAutorises/Proxy/text ()"));
  // Cleared and refilled, so an entry deleted from the file disappears here too. The increment
  // covers a file without entries, where no SetInfoAuthProxy call follows.
  FTabProxiesAvecInfoAuth.clear();
  FTabInfoAuth.clear();
  ++FRevision;
  for (const TDomNoeud& n : SelectionnerNoeuds(v, u"InfoAuthProxies/InfoAuthProxy")) {
    // An entry without its proxy or one of its three parts is skipped.
    String proxy, schema, identifiant, motDePasse;
    if (!LireTexte(n, u"@Proxy", proxy) || Trim(proxy).empty() || !LireTexte(n, u"Schema/text ()", schema) ||
        !LireTexte(n, u"Identifiant/text ()", identifiant) || !LireTexte(n, u"MotDePasse/text ()", motDePasse))
      continue;
    TypeInfoAuthHttp info;
    // Each part is converted separately so that the report names the faulty one; only this entry
    // is dropped and reading goes on with the next.
    try {
      info.Schema = static_cast<uint32_t>(TexteEnInt32(Trim(schema)));
    } catch (const Exception& e) {
      refuser(schema, u"Schema", e);
      continue;
    }
    try {
      info.Identifiant = TypeLoginChiffre::CreateHexa(identifiant);
    } catch (const Exception& e) {
      refuser(identifiant, u"Identifiant", e);
      continue;
    }
    try {
      info.MotDePasse = TypeMotDePasseChiffre::CreateHexa(motDePasse);
    } catch (const Exception& e) {
      refuser(motDePasse, u"MotDePasse", e);
      continue;
    }
    // Two entries for the same proxy do not give two records: the later one replaces the earlier.
    SetInfoAuthProxy(Trim(proxy), info);
  }
}

void TypeConfigClientsHttp::EcrireXml(TDomNoeud ANoeudRacine) const {
  // Rebuilding the element from nothing avoids leftovers from the last write, and the root's other
  // children are not touched. The system proxies in use get no field of their own, since they are
  // read from the machine.
  if (const TDomNoeud ancien = SelectionnerNoeud(ANoeudRacine, u"Version1")) TXMLUtils::SupprimerNoeud(ancien);
  TDomNoeud v = TXMLUtils::AjouterNoeudFils(ANoeudRacine, u"Version1");
  TXMLUtils::AjouterNoeudTexte(v, u"UtiliserVersionsTLSDuSysteme", FAnciennesVersionsTLS ? u"true" : u"false");
  TXMLUtils::AjouterNoeudTexte(v, u"GenreConfigProxy", NomGenreConfigProxy(FGenreConfigProxy));
  TXMLUtils::AjouterNoeudTexte(v, u"ProxyHttpNorvane", FProxyHttpNorvane);
  TXMLUtils::AjouterNoeudTexte(v, u"ProxyHttpsNorvane", FProxyHttpsNorvane);
  EcrireListe(v, u"ExceptionsProxiesNorvane", u"Exception", FTabExceptionsProxiesNorvane);
  TXMLUtils::AjouterNoeudTexte(v, u"UrlConfigProxies", FUrlConfigProxies);
  EcrireListe(v, u"ProxiesConnus", u"Proxy", FTabProxiesConnus);
  EcrireListe(v, u"ExceptionsProxiesConnues", u"Exception", FTabExceptionsProxiesConnues);
  EcrireListe(v, u"UrlConfigProxiesConnues", u"Url", FTabUrlConfigProxiesConnues);
  EcrireListe(v, u"UrlTest", u"Url", FTabUrlTest);
  // Left out when empty; LireTextes then reads the missing element back as an empty list.
  if (!FTabProxiesBasicEnClairAutorises.empty())
    EcrireListe(v, u"ProxiesBasicEnClairAutorises", u"Proxy", FTabProxiesBasicEnClairAutorises);
  TDomNoeud auth = TXMLUtils::AjouterNoeudFils(v, u"InfoAuthProxies");
  for (size_t i = 0; i < FTabProxiesAvecInfoAuth.size(); ++i) {
    TDomNoeud n = TXMLUtils::AjouterNoeudFils(auth, u"InfoAuthProxy");
    TXMLUtils::AffecterAttribut(n, u"Proxy", FTabProxiesAvecInfoAuth[i]);
    TXMLUtils::AjouterNoeudTexte(n, u"Schema", UIntToStr(FTabInfoAuth[i].Schema));
    TXMLUtils::AjouterNoeudTexte(n, u"Identifiant", FTabInfoAuth[i].Identifiant.GetHexa());
    TXMLUtils::AjouterNoeudTexte(n, u"MotDePasse", FTabInfoAuth[i].MotDePasse.GetHexa());
  }
}

// The two automatic modes fill in nothing here; TryGetProxyEffectif reports them as still to be
// resolved. When the proxy list is empty the exceptions are dropped with it. Otherwise they are
// joined with ";", a separator that AffecterInfoProxySysteme splits on.
TypeInfoProxyHttp TypeConfigClientsHttp::ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const {
  String http, https;
  TypeTabChaines exceptions;
  if (AGenre == gcpConfigSysteme) {
    http = FProxyHttpSysteme;
    https = FProxyHttpsSysteme;
    exceptions = FTabExceptionsProxiesSysteme;
  } else if (AGenre == gcpConfigNorvane) {
    http = FProxyHttpNorvane;
    https = FProxyHttpsNorvane;
    exceptions = FTabExceptionsProxiesNorvane;
  }
  const TypeProxiesHttp liste = ProxiesHttpDepuisHttpEtHttps(http, https);
  if (liste.empty()) return {WINHTTP_ACCESS_TYPE_NO_PROXY, String(), String()};
  return {WINHTTP_ACCESS_TYPE_NAMED_PROXY, ProxiesHttpVersTexte(liste), Joindre(exceptions)};
}

TypeInfoCreationSessionClientsHttp TypeConfigClientsHttp::ConstruireInfoCreation(bool AAnciennesVersionsTLS) const {
  TypeInfoCreationSessionClientsHttp r;
  r.UserAgent = FUserAgent;
  r.InfoProxy = ConstruireInfoProxy();
  r.UtiliserVersionsTLSDuSysteme = FUtiliserVersionsTLSDuSysteme;
  r.SansSupportTls1_3 = FSansSupportTls1_3;
  // Taken from the argument, not from FAnciennesVersionsTLS: the caller decides for this session.
  r.AnciennesVersionsTLS = AAnciennesVersionsTLS;
  return r;
}

// Clears or replaces the system fields, but removes nothing from the known lists: a proxy no
// longer in force remains available there.
void TypeConfigClientsHttp::AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfoProxy) {
  if (AInfoProxy.GenreConfig == WINHTTP_ACCESS_TYPE_NO_PROXY) {
    SetProxyHttpSysteme(u"");
    SetProxyHttpsSysteme(u"");
    SetTabExceptionsProxiesSysteme({});
    return;
  }
  const TypeProxiesHttp liste = ProxiesHttpDepuisTexte(AInfoProxy.ServeurProxy);
  // Enters each address of the list, including those for protocols other than the two kept below.
  for (const TypeProxyHttp& p : liste) AjouterProxyConnu(p.Adresse);
  SetProxyHttpSysteme(ProxyHttpPourProtocole(liste, u"http"));
  SetProxyHttpsSysteme(ProxyHttpPourProtocole(liste, u"https"));
  TypeTabChaines exceptions;
  String courant;
  // The added ";" ends the last name like the others. "a; b" becomes "a; b;": a is kept at the
  // first ";", the blank finds courant empty and adds nothing, b is kept at the final ";".
  for (char16_t c : AInfoProxy.PasDeProxyPour + u";") {
    if (c == u';' || c == u' ' || c == u'\t') {
      if (!courant.empty()) exceptions.push_back(courant);
      courant.clear();
    } else {
      courant += c;
    }
  }
  SetTabExceptionsProxiesSysteme(exceptions);
}

// Copies only the values of the proposed mode, so the settings entered for another mode survive
// the switch and are there when it is chosen again.
void TypeConfigClientsHttp::AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition) {
  SetGenreConfigProxy(AProposition.GenreConfigProxy);
  if (AProposition.GenreConfigProxy == gcpConfigNorvane) {
    SetProxyHttpNorvane(AProposition.ProxyHttpNorvane);
    SetProxyHttpsNorvane(AProposition.ProxyHttpsNorvane);
    SetTabExceptionsProxiesNorvane(AProposition.TabExceptionsProxiesNorvane);
  } else if (AProposition.GenreConfigProxy == gcpUrlConfig) {
    SetUrlConfigProxies(AProposition.UrlConfigProxies);
  }
}

// True means the answer is complete: AProxy, empty for a direct connection. False leaves the proxy
// to automatic configuration, by the script at AUrlAutoProxy or, when that is empty, by WPAD
// discovery.
bool TypeConfigClientsHttp::TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy,
                                                String& AUrlAutoProxy) const {
  AProxy.clear();
  AUrlAutoProxy.clear();
  switch (FGenreConfigProxy) {
    case gcpConfigSysteme:
      AProxy = ChoixProxy(ANomServeur, AHttps, FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme);
      return true;
    case gcpConfigNorvane:
      AProxy = ChoixProxy(ANomServeur, AHttps, FProxyHttpNorvane, FProxyHttpsNorvane, FTabExceptionsProxiesNorvane);
      return true;
    case gcpUrlConfig:
      // Without a URL the connection is direct. Answering false with an empty AUrlAutoProxy would
      // look the same as gcpWpad.
      if (FUrlConfigProxies.empty()) return true;
      AUrlAutoProxy = FUrlConfigProxies;
      return false;
    case gcpWpad: return false;
    default: return true;
  }
}

// Ignores FGenreConfigProxy: gives the system configuration's choice whatever the current mode.
String TypeConfigClientsHttp::GetProxyEffectifConfigSysteme(StringView ANomServeur, bool AHttps) const {
  return ChoixProxy(ANomServeur, AHttps, FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme);
}
