/*
 * Reads and changes URL reservations and certificate bindings through the HTTP Server API, and
 * turns them into text for display. TAdminConfigHttp opens the configuration session in its
 * constructor and closes it in its destructor. Native records found by enumeration are converted
 * by Depuis or DepuisSsl, and bindings then receive their display fields from MajChampsCalcules,
 * on which the port check relies. A security descriptor is rendered entry by entry, from binary
 * SID to account name to French sentence, and one unreadable entry empties the whole description.
 */
#include "internet/httpserver/AdminConfigHttp.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "communication/security/ContexteSecuriteTLS.h"
#include "communication/security/I_DroitsWindows.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "foundation/texts/Hexa.h"
#include "platform/http/HttpServerApi.h"
#include "platform/locale/Locale.h"

namespace {

// The two fields have opposite byte orders: the family is little-endian, so bytes 2, 0 give 2,
// while the port is in network order, so bytes 0x01, 0xBB give 443.
uint16_t FamilleDe(const std::array<uint8_t, 128>& a) { return static_cast<uint16_t>(a[0] | a[1] << 8); }
uint16_t PortDe(const std::array<uint8_t, 128>& a) { return static_cast<uint16_t>(a[2] << 8 | a[3]); }

// Fills both the address and the host name; the SNI flag passed beside the structure tells the
// system call which kind of binding is meant.
HTTP_SERVICE_CONFIG_SSL VersSsl(const TypeLiaisonCertificat& l) {
  HTTP_SERVICE_CONFIG_SSL s;
  s.Adresse = l.MasqueReseau;
  s.HostName = l.Hote;
  std::copy(l.Sha1Certificat.Valeur.begin(), l.Sha1Certificat.Valeur.end(), s.Hash.begin());
  s.HashLength = 20;
  s.AppId = l.AppId;
  s.StoreName = l.NomMagasin;
  return s;
}

TypeLiaisonCertificat DepuisSsl(const HTTP_SERVICE_CONFIG_SSL& s, bool sni) {
  TypeLiaisonCertificat l;
  const uint16_t famille = FamilleDe(s.Adresse);
  if (sni) {
    l.MasqueReseau = s.Adresse;
    l.Hote = s.HostName;
  } else {
    // 16 and 28 are the sizes of the Windows IPv4 and IPv6 socket addresses. Another family copies
    // nothing, which leaves family 0 and makes MajChampsCalcules show an invalid mask.
    const size_t taille = famille == AF_INET_WINDOWS ? 16 : famille == AF_INET6_WINDOWS ? 28 : 0;
    std::copy_n(s.Adresse.begin(), taille, l.MasqueReseau.begin());
  }
  // A hash of another length is not a SHA-1 thumbprint, so the field then keeps its initial value.
  if (s.HashLength == 20) std::copy(s.Hash.begin(), s.Hash.end(), l.Sha1Certificat.Valeur.begin());
  l.AppId = s.AppId;
  l.NomMagasin = s.StoreName;
  return l;
}

int ComparerHote(const String& a, const String& b) {
  // Ranks are 0 for "+", 1 for a named host and 2 for "*", which gives the order "+", "a.example",
  // "*".
  auto rang = [](const String& h) { return h == u"+" ? 0 : h == u"*" ? 2 : 1; };
  const int ra = rang(a), rb = rang(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  // Equal ranks other than 1 mean the same wildcard on both sides, so only named hosts need the
  // locale comparison.
  if (ra != 1) return 0;
  return CompareStringLocale(a, b, false);
}

// ---- Accounts of SIDs, as the local machine names them

struct TSid {
  uint64_t Autorite = 0;
  std::vector<uint32_t> SousAutorites;
  String Texte() const {
    String t = u"S-1-" + UIntToStr(Autorite);
    for (uint32_t s : SousAutorites) t += u"-" + UIntToStr(s);
    return t;
  }
};

// Decodes a binary SID: revision 1, a count n, a six-byte big-endian authority, then n 32-bit
// sub-authorities. It needs 8 + 4n bytes, so S-1-5-32-544, with n = 2, takes 16. The size is
// checked before the sub-authorities are read, and bytes beyond the SID are ignored.
bool LireSid(const uint8_t* p, size_t taille, TSid& sid) {
  if (taille < 8 || p[0] != 1) return false;
  const size_t n = p[1];
  if (taille < 8 + 4 * n) return false;
  sid.Autorite = 0;
  for (int i = 2; i < 8; ++i) sid.Autorite = sid.Autorite << 8 | p[i];
  sid.SousAutorites.clear();
  for (size_t i = 0; i < n; ++i) {
    uint32_t v;
    // Copied rather than read through a pointer, because nothing guarantees the alignment of the
    // source bytes.
    std::memcpy(&v, p + 8 + 4 * i, 4);
    sid.SousAutorites.push_back(v);
  }
  return true;
}

String NomMachine() {
  // The zeroed buffer and the size reduced by one keep a terminating zero even when the name is
  // cut short.
  char nom[256] = {};
  gethostname(nom, sizeof(nom) - 1);
  return UpperCase(FromUtf8(nom));
}

// Tries the fixed table first, then the POSIX user or group database. An account found in neither
// is shown as its SID text, so a deleted user still appears in the description.
String CompteDuSid(const TSid& sid) {
  const String texte = sid.Texte();
  static const struct {
    const char16_t* Sid;
    const char16_t* Compte;
  } connus[] = {{u"S-1-1-0", u"Tout le monde"},
                {u"S-1-5-4", u"AUTORITE NT\\INTERACTIF"},
                {u"S-1-5-11", u"AUTORITE NT\\Utilisateurs authentifiés"},
                {u"S-1-5-18", u"AUTORITE NT\\Système"},
                {u"S-1-5-19", u"AUTORITE NT\\SERVICE LOCAL"},
                {u"S-1-5-20", u"AUTORITE NT\\SERVICE RÉSEAU"},
                {u"S-1-5-32-544", u"BUILTIN\\Administrateurs"},
                {u"S-1-5-32-545", u"BUILTIN\\Utilisateurs"}};
  for (const auto& c : connus)
    if (texte == c.Sid) return c.Compte;
  // POSIX users and groups: S-1-22-1-<uid>, S-1-22-2-<gid>.
  if (sid.Autorite == 22 && sid.SousAutorites.size() == 2) {
    if (sid.SousAutorites[0] == 1)
      if (const passwd* p = getpwuid(sid.SousAutorites[1])) return NomMachine() + u"\\" + FromUtf8(p->pw_name);
    if (sid.SousAutorites[0] == 2)
      if (const group* g = getgrgid(sid.SousAutorites[1])) return NomMachine() + u"\\" + FromUtf8(g->gr_name);
  }
  return texte;
}

bool TexteAce(uint8_t AType, uint32_t AMasque, const String& ACompte, String& ATexte) {
  const bool autorise = AType == ACCESS_ALLOWED_ACE_TYPE;
  if (!autorise && AType != ACCESS_DENIED_ACE_TYPE) return false;
  const ResString* format = nullptr;
  // The mask must equal one generic right exactly. A combination such as GENERIC_READ |
  // GENERIC_EXECUTE reaches the default case and makes the caller give up the description.
  switch (AMasque) {
    case GENERIC_READ: format = autorise ? &SPeutLire : &SNePeutPasLire; break;
    case GENERIC_ALL: format = autorise ? &SPeutEcouterEtDeleguer : &SNePeutNiEcouterNiDeleguer; break;
    case GENERIC_EXECUTE: format = autorise ? &SPeutEcouter : &SNePeutPasEcouter; break;
    case GENERIC_WRITE: format = autorise ? &SPeutDeleguer : &SNePeutPasDeleguer; break;
    default: return false;
  }
  ATexte = Format(*format, ACompte);
  return true;
}

// Describes the access list with one line per entry, in list order. The answer is all or nothing:
// an unknown entry type, mask or malformed SID yields an empty text instead of a partial list that
// could mislead.
String DroitsSansSddl(StringView ASddl) {
  try {
    RefPtr<IDroitsWindows> droits = CreerDroitsWindows(ASddl, false);
    BOOL present = FALSE, parDefaut = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(droits->GetDescripteurSecurite(), &present, &dacl, &parDefaut)) return String();
    if (!present) return LoadResString(SAucunDroit);
    if (!dacl) return LoadResString(SDroitsIllimites);
    const auto* base = reinterpret_cast<const uint8_t*>(dacl);
    // The entries follow the ACL header directly, and each one gives its own length, which moves
    // the position to the next.
    size_t position = sizeof(ACL);
    String texte;
    for (uint16_t i = 0; i < dacl->AceCount; ++i) {
      // Eight bytes cover the type, flags, size and mask, which must lie inside the list before
      // they are read.
      if (position + 8 > dacl->AclSize) return String();
      const uint8_t* ace = base + position;
      const uint16_t taille = static_cast<uint16_t>(ace[2] | ace[3] << 8);
      // The size comes from the data: below 8, the subtraction for the SID would wrap around, and
      // too large a value would read past the list.
      if (taille < 8 || position + taille > dacl->AclSize) return String();
      uint32_t masque;
      std::memcpy(&masque, ace + 4, 4);
      TSid sid;
      // The SID fills the rest of the entry. For S-1-1-0 it takes 12 bytes, so the entry size is
      // 20.
      if (!LireSid(ace + 8, taille - 8u, sid)) return String();
      String ligne;
      if (!TexteAce(ace[0], masque, CompteDuSid(sid), ligne)) return String();
      if (!texte.empty()) texte += u"\r\n";
      texte += ligne;
      position += taille;
    }
    return texte;
  } catch (...) {
    return String();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

TypeReservationUrl TypeReservationUrl::Depuis(StringView APrefixe, StringView ASddl) {
  TypeReservationUrl r{String(APrefixe), String(ASddl), {}};
  // A refused prefix may already have changed Protocole, so the whole decomposition is reset
  // rather than left half filled.
  if (!r.PrefixeUrlDecompose.TrySetUrlComplete(r.PrefixeUrl)) r.PrefixeUrlDecompose = TypeUrlDecomposee();
  return r;
}

// The port goes in bytes 2 and 3, high byte first; an IPv4 address starts at byte 4 and an IPv6
// one at byte 8, after the flow information. Text that is neither leaves family 0, which the
// display code treats as invalid, although the port bytes are set.
std::array<uint8_t, 128> TypeLiaisonCertificat::Adresse(StringView AAdresseIp, uint16_t APort) {
  std::array<uint8_t, 128> a{};
  const std::string texte = ToUtf8(AAdresseIp);
  a[2] = static_cast<uint8_t>(APort >> 8);
  a[3] = static_cast<uint8_t>(APort);
  if (inet_pton(AF_INET, texte.c_str(), &a[4]) == 1) {
    a[0] = AF_INET_WINDOWS;
  } else if (inet_pton(AF_INET6, texte.c_str(), &a[8]) == 1) {
    a[0] = AF_INET6_WINDOWS;
  }
  return a;
}

// Derives the display fields from the binding itself, so it must be called again after the
// address, host, thumbprint or store changes. It also opens the certificate store, which makes it
// more than a formatting step.
void TypeLiaisonCertificat::MajChampsCalcules() {
  const uint16_t famille = FamilleDe(MasqueReseau);
  StrPortTcp = famille == AF_INET_WINDOWS || famille == AF_INET6_WINDOWS ? UIntToStr(PortDe(MasqueReseau)) : String();
  StrHote = Hote;
  if (StrHote.empty()) {
    char texte[INET6_ADDRSTRLEN] = {};
    if (famille == AF_INET_WINDOWS) {
      if (std::all_of(MasqueReseau.begin() + 4, MasqueReseau.begin() + 8, [](uint8_t b) { return b == 0; }))
        StrHote = LoadResString(SHoteParDefautIpV4);
      else if (inet_ntop(AF_INET, &MasqueReseau[4], texte, sizeof(texte)))
        StrHote = LoadResString(SMasqueReseauIpV4) + u" " + FromUtf8(texte);
      else
        StrHote = LoadResString(SMasqueReseauInvalide);
    } else if (famille == AF_INET6_WINDOWS) {
      if (std::all_of(MasqueReseau.begin() + 8, MasqueReseau.begin() + 24, [](uint8_t b) { return b == 0; }))
        StrHote = LoadResString(SHoteParDefautIpV6);
      else if (inet_ntop(AF_INET6, &MasqueReseau[8], texte, sizeof(texte)))
        StrHote = LoadResString(SMasqueReseauIpV6) + u" " + FromUtf8(texte);
      else
        StrHote = LoadResString(SMasqueReseauInvalide);
    } else {
      // No writer knows another family.
      StrHote = LoadResString(SMasqueReseauInvalide);
    }
  }
  RefPtr<ICertificat> certificat = OuvrirCertificatLiaison(*this);
  // When the certificate is not in the store, the text carries its thumbprint in hexadecimal so
  // that the binding can still be identified.
  if (certificat) ObjetCertificat = certificat->GetNomSujet(CERT_SIMPLE_NAME_STR);
  else ObjetCertificat = Format(SCertificatLiaisonIntrouvable, OctetsEnHexa(Sha1Certificat.Valeur.data(), 20));
}

RefPtr<ICertificat> OuvrirCertificatLiaison(const TypeLiaisonCertificat& ALiaison) {
  RefPtr<IMagasinCertificats> magasin =
      OuvrirMagasinCertificats(ALiaison.NomMagasin.empty() ? String(u"MY") : ALiaison.NomMagasin, true);
  return magasin->TrouverParEmpreinte(ALiaison.Sha1Certificat.Valeur.data());
}

// The first field that differs decides. Ports compare as numbers, so 80 comes before 443. Prefixes
// that did not decompose have empty fields: they compare equal to one another and fall after every
// HTTPS prefix.
int TComparateurReservationsUrl::Compare(const TypeReservationUrl& A, const TypeReservationUrl& B) const {
  const TypeUrlDecomposee& a = A.PrefixeUrlDecompose;
  const TypeUrlDecomposee& b = B.PrefixeUrlDecompose;
  if (a.Https != b.Https) return a.Https ? -1 : 1;
  if (int c = ComparerHote(a.NomServeur, b.NomServeur)) return c;
  if (a.PortTcp != b.PortTcp) return a.PortTcp < b.PortTcp ? -1 : 1;
  if (int c = CompareStringLocale(a.ParamUrl, b.ParamUrl, false)) return c;
  return CompareStringLocale(a.ExtraInfo, b.ExtraInfo, false);
}

// ---------------------------------------------------------------------------
// TAdminConfigHttp

TAdminConfigHttp::TAdminConfigHttp() {
  // Sockets need no start here; the installed families are those a socket opens for.
  FWSAStartupOk = true;
  const TypeRestrictionsApiWindows& restrictions = RestrictionsApiWindows();
  FSupporteSni = !restrictions.SansSupportSni;
  for (int famille : {AF_INET, AF_INET6}) {
    // The socket is only a probe: opening one shows that the family is available, and it is closed
    // at once.
    const int s = socket(famille, SOCK_STREAM, 0);
    if (s < 0) continue;
    close(s);
    (famille == AF_INET ? FIpV4Actif : FIpV6Actif) = true;
  }
  // Returning before HttpInitialize leaves FHttpInitializeOk false, so the destructor has nothing
  // to terminate, and the listings return empty.
  if (restrictions.SansSupportHttpApi) {
    FSansSupportHttpApi = true;
    return;
  }
  const DWORD code = HttpInitialize(HTTP_INITIALIZE_CONFIG);
  // Missing rights do not prevent construction; the caller learns of them through AccesRefuse.
  // Other errors raise.
  if (code == ERROR_ACCESS_DENIED) FAccesRefuse = true;
  else if (code != ERROR_SUCCESS) throw Exception(SConnexionConfigHttpEchouee, code, SysErrorMessage(code));
  else FHttpInitializeOk = true;
}

TAdminConfigHttp::~TAdminConfigHttp() noexcept(false) {
  if (FHttpInitializeOk) {
    const DWORD code = HttpTerminate(HTTP_INITIALIZE_CONFIG);
    // Throwing while another exception unwinds the stack would end the program, so the failure is
    // dropped in that case.
    if (code != ERROR_SUCCESS && !std::uncaught_exceptions())
      throw Exception(SDeconnexionConfigHttpEchouee, code, SysErrorMessage(code));
  }
}

// Tries the reservation first and looks for the reason only if it is refused as already existing.
// The lookups serve to choose a more precise message: same prefix taken, or same prefix taken
// under the other scheme.
void TAdminConfigHttp::CreerReservation(const TypeReservationUrl& AReservation) {
  const DWORD code = HttpSetUrlReservation({AReservation.PrefixeUrl, AReservation.Sddl});
  if (code == ERROR_SUCCESS) return;
  if (code == ERROR_ALREADY_EXISTS) {
    String p = AReservation.PrefixeUrl;
    if (p.empty() || p.back() != u'/') p += u'/';
    if (PrefixeUrlDejaReserve(p)) throw Exception(SPrefixeDejaReserve, p);
    for (const auto& [de, vers] : {std::pair<StringView, StringView>{u"http:", u"https:"}, {u"https:", u"http:"}}) {
      String autre = p;
      // The lowercase copy serves only to find the scheme whatever its case; the rest of the
      // prefix keeps its spelling.
      const String bas = LowerCase(p);
      const size_t i = bas.find(de);
      if (i == String::npos) continue;
      autre.replace(i, de.size(), vers);
      if (autre != p && PrefixeUrlDejaReserve(autre)) throw Exception(SPrefixeAutreSchemaReserve, p, autre);
    }
  }
  // Also reached for an existing reservation when neither lookup finds it, so the system's own
  // message is still reported.
  throw Exception(SReservationEchouee, AReservation.PrefixeUrl, code, SysErrorMessage(code));
}

void TAdminConfigHttp::SupprimerReservation(const TypeReservationUrl& AReservation) {
  const DWORD code = HttpDeleteUrlReservation({AReservation.PrefixeUrl, AReservation.Sddl});
  if (code != ERROR_SUCCESS) throw Exception(SSuppressionReservationEchouee, AReservation.PrefixeUrl, code, SysErrorMessage(code));
}

TypeTabReservationsUrl TAdminConfigHttp::ListerReservationsUrl() {
  TypeTabReservationsUrl r;
  if (FSansSupportHttpApi) return r;
  // The token is the index of the entry asked for, counted from 0 until the system reports no more
  // items. Another error raises, and the partial list is lost.
  for (DWORD jeton = 0;; ++jeton) {
    HTTP_SERVICE_CONFIG_URLACL x;
    const DWORD code = HttpEnumUrlReservations(jeton, x);
    if (code == ERROR_NO_MORE_ITEMS) break;
    if (code != ERROR_SUCCESS) throw Exception(SInterrogationConfigHttpEchouee, code, SysErrorMessage(code));
    r.push_back(TypeReservationUrl::Depuis(x.UrlPrefix, x.StringSecurityDescriptor));
  }
  return r;
}

void TAdminConfigHttp::TrierListeReservationsUrl(TypeTabReservationsUrl& AReservations) {
  const TComparateurReservationsUrl comparateur;
  // The sort is not stable: reservations that compare equal, such as prefixes that did not
  // decompose, may come out in either order.
  std::sort(AReservations.begin(), AReservations.end(),
            [&](const TypeReservationUrl& a, const TypeReservationUrl& b) { return comparateur.Compare(a, b) < 0; });
}

// The argument is both key and result: PrefixeUrl is searched, then the whole record is replaced
// by what the system stores. On failure it is left unchanged. Every error code counts as not
// found, so false does not prove that the prefix is free.
bool TAdminConfigHttp::ChercherReservationParPrefixe(TypeReservationUrl& AReservation) {
  if (FSansSupportHttpApi) return false;
  HTTP_SERVICE_CONFIG_URLACL x;
  if (HttpQueryUrlReservation(AReservation.PrefixeUrl, x) != ERROR_SUCCESS) return false;
  AReservation = TypeReservationUrl::Depuis(x.UrlPrefix, x.StringSecurityDescriptor);
  return true;
}

bool TAdminConfigHttp::PrefixeUrlDejaReserve(StringView APrefixe) {
  TypeReservationUrl r;
  r.PrefixeUrl = String(APrefixe);
  return ChercherReservationParPrefixe(r);
}

void TAdminConfigHttp::CreerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison) {
  // A non-empty host selects a binding by SNI, an empty one a binding by address; deletion makes
  // the same choice, so Hote must be unchanged to reach the same entry.
  const DWORD code = HttpSetSslBinding(VersSsl(ALiaison), !ALiaison.Hote.empty());
  // The message names the certificate by ObjetCertificat, which is empty unless it was set or
  // MajChampsCalcules has run.
  if (code != ERROR_SUCCESS)
    throw Exception(SCreationLiaisonEchouee, ALiaison.ObjetCertificat, code, SysErrorMessage(code));
}

void TAdminConfigHttp::SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison) {
  const DWORD code = HttpDeleteSslBinding(VersSsl(ALiaison), !ALiaison.Hote.empty());
  if (code != ERROR_SUCCESS)
    throw Exception(SSuppressionLiaisonEchouee, ALiaison.ObjetCertificat, code, SysErrorMessage(code));
}

TypeTabLiaisonsCertificats TAdminConfigHttp::ListerLiaisonsCertificats() {
  TypeTabLiaisonsCertificats r;
  if (FSansSupportHttpApi) return r;
  // The system lists the two kinds of binding separately, so each pass restarts its token at 0.
  // SNI bindings come first, and are skipped where the system does not support them.
  for (bool sni : {true, false}) {
    if (sni && !FSupporteSni) continue;
    for (DWORD jeton = 0;; ++jeton) {
      HTTP_SERVICE_CONFIG_SSL s;
      const DWORD code = HttpEnumSslBindings(sni, jeton, s);
      if (code == ERROR_NO_MORE_ITEMS) break;
      if (code != ERROR_SUCCESS) throw Exception(SInterrogationConfigHttpEchouee, code, SysErrorMessage(code));
      TypeLiaisonCertificat l = DepuisSsl(s, sni);
      // Done here so that listed bindings are ready for display and
      // VerifierLiaisonsCertificatsAveclePort can compare StrPortTcp.
      l.MajChampsCalcules();
      r.push_back(std::move(l));
    }
  }
  return r;
}

// Checks the certificate of each binding on the port and stops at the first failure. Having no
// binding at all for the port is also an error.
void TAdminConfigHttp::VerifierLiaisonsCertificatsAveclePort(uint16_t APortTcp) {
  bool trouvee = false;
  const String port = UIntToStr(APortTcp);
  for (const TypeLiaisonCertificat& l : ListerLiaisonsCertificats()) {
    // Ports are compared as text; a binding whose address family is unknown has an empty port text
    // and so never matches.
    if (l.StrPortTcp != port) continue;
    trouvee = true;
    try {
      RefPtr<ICertificat> certificat = OuvrirCertificatLiaison(l);
      VerifierCertificatServeurTLS(certificat.get());
    } catch (Exception& e) {
      // The original message is wrapped with the host and port, then the same exception is
      // rethrown, which keeps its type for the caller.
      e.SetMessage(Format(SLiaisonInvalide, l.StrHote, l.StrPortTcp, e.Message()));
      throw;
    }
  }
  if (!trouvee) throw Exception(SAucuneLiaisonPourLePort, static_cast<int32_t>(APortTcp));
}

String TAdminConfigHttp::SddlEnClair(StringView ASddl, bool AInclureSddl) {
  String texte = DroitsSansSddl(ASddl);
  // The SDDL is added even when the description is empty, so unreadable rights can still be
  // inspected in their raw form.
  if (AInclureSddl) texte += u"\r\n\r\n" + Format(SSddlEnClair, ASddl);
  return texte;
}

std::vector<String> TAdminConfigHttp::DroitsEnClair(const TypeTabReservationsUrl& AReservations, bool AInclureSddl) {
  std::vector<String> r;
  // One text per reservation in the same order, empty ones included, so both lists can be read
  // with the same index.
  for (const auto& x : AReservations) r.push_back(SddlEnClair(x.Sddl, AInclureSddl));
  return r;
}
