// The store: "httpconfig/configuration" under the settings root, one entry a
// line, every text hex-encoded (UTF-8), so that no character of a prefix or a
// descriptor can break the format:
//   U <prefix> <sddl>
//   S <0|1 sni> <128-byte address> <host> <hash> <GUID> <store name>
// A file that does not read back whole answers ERROR_INVALID_DATA and is
// never overwritten.
#include "platform/http/HttpServerApi.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/AtomicFile.h"
#include "platform/system/SettingsRoot.h"
#include "platform/system/UniqueFd.h"

namespace {

using TMagasinHttp = TContenuConfigHttp;

// Two upper-case digits a byte, high half first: 0x3A gives "3A". Empty input gives "-", because
// the reader splits fields on blanks and an empty field would shift the ones after it.
std::string Hexa(const uint8_t* p, size_t n) {
  static const char c[] = "0123456789ABCDEF";
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    r += c[p[i] >> 4];
    r += c[p[i] & 15];
  }
  return r.empty() ? "-" : r;
}
std::string Hexa(const String& s) {
  const std::string u = ToUtf8(s);
  return Hexa(reinterpret_cast<const uint8_t*>(u.data()), u.size());
}

// Reverses Hexa, "-" included. On failure `o` may hold the bytes read so far, so callers must drop
// it.
bool DepuisHexa(const std::string& h, std::vector<uint8_t>& o) {
  o.clear();
  if (h == "-") return true;
  if (h.size() % 2) return false;
  for (size_t i = 0; i < h.size(); i += 2) {
    unsigned v = 0;
    if (std::sscanf(h.c_str() + i, "%2x", &v) != 1) return false;
    o.push_back(static_cast<uint8_t>(v));
  }
  return true;
}
bool TexteDepuisHexa(const std::string& h, String& s) {
  std::vector<uint8_t> o;
  if (!DepuisHexa(h, o)) return false;
  s = FromUtf8(std::string(o.begin(), o.end()));
  return true;
}

std::filesystem::path Fichier() { return EnsureSettingsAreaFolder(SettingsArea::HttpConfiguration) / "configuration"; }

// Appends to `m` as it goes: when a later line is refused, the entries before it are still there,
// and the caller must discard them. Blank lines are skipped; a line of unknown kind refuses the
// whole text.
DWORD LireFlux(std::istream& f, TMagasinHttp& m) {
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    std::string genre;
    l >> genre;
    if (genre == "U") {
      std::string a, b;
      HTTP_SERVICE_CONFIG_URLACL r;
      if (!(l >> a >> b) || !TexteDepuisHexa(a, r.UrlPrefix) || !TexteDepuisHexa(b, r.StringSecurityDescriptor))
        return ERROR_INVALID_DATA;
      m.Reservations.push_back(std::move(r));
    } else if (genre == "S") {
      std::string sni, adresse, hote, hash, guid, magasin;
      if (!(l >> sni >> adresse >> hote >> hash >> guid >> magasin)) return ERROR_INVALID_DATA;
      TEntreeSsl e;
      e.Sni = sni == "1";
      std::vector<uint8_t> o;
      // The exact size keeps the copy within Adresse and leaves no byte of it unset.
      if (!DepuisHexa(adresse, o) || o.size() != 128) return ERROR_INVALID_DATA;
      std::copy(o.begin(), o.end(), e.Liaison.Adresse.begin());
      // A shorter hash is accepted with its own length, and the rest of the array stays zero; a
      // longer one would overrun it.
      if (!DepuisHexa(hash, o) || o.size() > 20) return ERROR_INVALID_DATA;
      std::copy(o.begin(), o.end(), e.Liaison.Hash.begin());
      e.Liaison.HashLength = static_cast<DWORD>(o.size());
      if (!TexteDepuisHexa(hote, e.Liaison.HostName) || !TexteDepuisHexa(magasin, e.Liaison.StoreName) ||
          !TryStringToGUID(FromUtf8(guid), e.Liaison.AppId))
        return ERROR_INVALID_DATA;
      m.Liaisons.push_back(std::move(e));
    } else if (!genre.empty()) {
      return ERROR_INVALID_DATA;
    }
  }
  // Reaching the end also stops getline, so only bad() tells a read error from a normal end.
  return f.bad() ? ERROR_INVALID_DATA : ERROR_SUCCESS;
}

DWORD Charger(TMagasinHttp& m) {
  std::ifstream f(Fichier());
  if (!f) return ERROR_SUCCESS;
  return LireFlux(f, m);
}

// The fields must keep the order in which LireFlux reads them. The hash length is capped at 20,
// the size of the array, whatever HashLength says.
std::string Texte(const TMagasinHttp& m) {
  std::string texte;
  for (const auto& r : m.Reservations) texte += "U " + Hexa(r.UrlPrefix) + " " + Hexa(r.StringSecurityDescriptor) + "\n";
  for (const auto& e : m.Liaisons) {
    const auto& s = e.Liaison;
    texte += std::string("S ") + (e.Sni ? "1 " : "0 ") + Hexa(s.Adresse.data(), s.Adresse.size()) + " " +
             Hexa(s.HostName) + " " + Hexa(s.Hash.data(), std::min<size_t>(s.HashLength, 20)) + " " +
             ToUtf8(GUIDToString(s.AppId)) + " " + Hexa(s.StoreName) + "\n";
  }
  return texte;
}

// Through the atomic writer: a crash leaves the old store or the new one.
DWORD Sauver(const TMagasinHttp& m) {
  // The error comes back as a value, and is put in errno because SetLastErrorFromErrno takes no
  // argument.
  if (const int err = WriteFileAtomically(Fichier().string(), Texte(m), true)) {
    errno = err;
    return SetLastErrorFromErrno();
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD LireContenuConfigHttp(std::string_view texte, TContenuConfigHttp& contenu) {
  contenu = {};
  std::istringstream flux{std::string(texte)};
  const DWORD r = LireFlux(flux, contenu);
  // Drops the entries LireFlux had added before the line it refused.
  if (r != ERROR_SUCCESS) contenu = {};
  return r;
}

std::string EcrireContenuConfigHttp(const TContenuConfigHttp& contenu) { return Texte(contenu); }

namespace {

// Runs `action` on the store under the lock; `modifie` saves it afterwards.
template <class F>
DWORD AvecMagasin(bool modifie, F action) {
  const std::filesystem::path dossier = EnsureSettingsAreaFolder(SettingsArea::HttpConfiguration);
  // The lock is held on a file of its own, so it does not depend on the store existing or being
  // rewritten. O_CLOEXEC matters here: a child process that inherited the descriptor would keep
  // the lock alive.
  UniqueFd verrou(open((dossier / "configuration.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (verrou.get() < 0) return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : SetLastErrorFromErrno();
  // Taken before the load and held until after the save, so two writers cannot both start from the
  // same content and lose one change. Readers share the lock.
  if (flock(verrou.get(), modifie ? LOCK_EX : LOCK_SH) != 0) return SetLastErrorFromErrno();
  TMagasinHttp m;
  DWORD code = Charger(m);
  if (code != ERROR_SUCCESS) return code;
  code = action(m);
  // An action that answers an error, such as ERROR_ALREADY_EXISTS, leaves the file as it was even
  // if it was to be modified.
  if (code == ERROR_SUCCESS && modifie) code = Sauver(m);
  return code;
}

String Normaliser(StringView prefixe) {
  String p(prefixe);
  if (p.empty() || p.back() != u'/') p += u'/';
  return p;
}

// The first four bytes, family and port, must match in both kinds. An SNI binding is then told by
// its host name, and its IP address is not looked at; a binding by address is told by its IP
// address.
bool MemeLiaison(const TEntreeSsl& e, const HTTP_SERVICE_CONFIG_SSL& s, bool sni) {
  if (e.Sni != sni || e.Liaison.Adresse[0] != s.Adresse[0] || e.Liaison.Adresse[1] != s.Adresse[1] ||
      e.Liaison.Adresse[2] != s.Adresse[2] || e.Liaison.Adresse[3] != s.Adresse[3])
    return false;
  if (sni) return SameText(e.Liaison.HostName, s.HostName);
  // The family is stored low byte first: bytes 2, 0 give 2 and bytes 23, 0 give 23. IPv4 then
  // compares bytes 4 to 7, IPv6 bytes 8 to 23.
  const uint16_t famille = static_cast<uint16_t>(s.Adresse[0] | s.Adresse[1] << 8);
  if (famille == AF_INET_WINDOWS) return std::equal(s.Adresse.begin() + 4, s.Adresse.begin() + 8, e.Liaison.Adresse.begin() + 4);
  return std::equal(s.Adresse.begin() + 8, s.Adresse.begin() + 24, e.Liaison.Adresse.begin() + 8);
}

// MemeLiaison takes any family other than IPv4 as IPv6, so a new binding must be one of the two.
bool AdresseValide(const HTTP_SERVICE_CONFIG_SSL& s) {
  const uint16_t famille = static_cast<uint16_t>(s.Adresse[0] | s.Adresse[1] << 8);
  return famille == AF_INET_WINDOWS || famille == AF_INET6_WINDOWS;
}

}  // namespace

// Keeps no session state: it checks the flag and that this process can read, write and enter the
// folder. The other functions open the store by themselves at each call.
DWORD HttpInitialize(DWORD flags) {
  if (!(flags & HTTP_INITIALIZE_CONFIG)) return ERROR_INVALID_PARAMETER;
  const std::filesystem::path dossier = EnsureSettingsAreaFolder(SettingsArea::HttpConfiguration);
  if (access(dossier.c_str(), R_OK | W_OK | X_OK) != 0) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

DWORD HttpTerminate(DWORD flags) { return (flags & HTTP_INITIALIZE_CONFIG) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER; }

DWORD HttpSetUrlReservation(const HTTP_SERVICE_CONFIG_URLACL& r) {
  if (r.UrlPrefix.empty() || r.StringSecurityDescriptor.empty()) return ERROR_INVALID_PARAMETER;
  return AvecMagasin(true, [&](TMagasinHttp& m) {
    const String p = Normaliser(r.UrlPrefix);
    // Stored prefixes are normalised again before comparing, since the file may hold one without
    // its final "/". What is added has the slash and keeps the caller's case.
    for (const auto& x : m.Reservations)
      if (SameText(Normaliser(x.UrlPrefix), p)) return ERROR_ALREADY_EXISTS;
    m.Reservations.push_back({p, r.StringSecurityDescriptor});
    return ERROR_SUCCESS;
  });
}

// The prefix alone selects the entry; the descriptor passed in is not compared.
DWORD HttpDeleteUrlReservation(const HTTP_SERVICE_CONFIG_URLACL& r) {
  return AvecMagasin(true, [&](TMagasinHttp& m) {
    const String p = Normaliser(r.UrlPrefix);
    for (auto it = m.Reservations.begin(); it != m.Reservations.end(); ++it)
      if (SameText(Normaliser(it->UrlPrefix), p)) {
        m.Reservations.erase(it);
        return ERROR_SUCCESS;
      }
    return ERROR_FILE_NOT_FOUND;
  });
}

DWORD HttpQueryUrlReservation(StringView prefix, HTTP_SERVICE_CONFIG_URLACL& r) {
  return AvecMagasin(false, [&](TMagasinHttp& m) {
    const String p = Normaliser(prefix);
    for (const auto& x : m.Reservations)
      if (SameText(Normaliser(x.UrlPrefix), p)) {
        r = x;
        return ERROR_SUCCESS;
      }
    return ERROR_FILE_NOT_FOUND;
  });
}

// The file is read again at each call, so a rank is valid only for the store as it stands. After
// rank 0 is deleted, the old rank 1 becomes rank 0, and a caller deleting while listing must not
// advance its token.
DWORD HttpEnumUrlReservations(DWORD token, HTTP_SERVICE_CONFIG_URLACL& r) {
  return AvecMagasin(false, [&](TMagasinHttp& m) {
    if (token >= m.Reservations.size()) return ERROR_NO_MORE_ITEMS;
    r = m.Reservations[token];
    return ERROR_SUCCESS;
  });
}

DWORD HttpSetSslBinding(const HTTP_SERVICE_CONFIG_SSL& s, bool sni) {
  // Checked before the lock is taken, so a refused binding never touches the store.
  if (!AdresseValide(s) || (sni && s.HostName.empty()) || s.HashLength != 20) return ERROR_INVALID_PARAMETER;
  return AvecMagasin(true, [&](TMagasinHttp& m) {
    for (const auto& e : m.Liaisons)
      if (MemeLiaison(e, s, sni)) return ERROR_ALREADY_EXISTS;
    TEntreeSsl e;
    e.Sni = sni;
    e.Liaison = s;
    // The host name plays no part in matching a binding by address, so it is not kept.
    if (!sni) e.Liaison.HostName.clear();
    m.Liaisons.push_back(std::move(e));
    return ERROR_SUCCESS;
  });
}

// Needs only what MemeLiaison compares: address and port, or port, family and host name for SNI.
// The hash, the GUID and the store name are ignored.
DWORD HttpDeleteSslBinding(const HTTP_SERVICE_CONFIG_SSL& s, bool sni) {
  return AvecMagasin(true, [&](TMagasinHttp& m) {
    for (auto it = m.Liaisons.begin(); it != m.Liaisons.end(); ++it)
      if (MemeLiaison(*it, s, sni)) {
        m.Liaisons.erase(it);
        return ERROR_SUCCESS;
      }
    return ERROR_FILE_NOT_FOUND;
  });
}

DWORD HttpEnumSslBindings(bool sni, DWORD token, HTTP_SERVICE_CONFIG_SSL& s) {
  return AvecMagasin(false, [&](TMagasinHttp& m) {
    DWORD rang = 0;
    for (const auto& e : m.Liaisons)
      if (e.Sni == sni && rang++ == token) {
        s = e.Liaison;
        return ERROR_SUCCESS;
      }
    return ERROR_NO_MORE_ITEMS;
  });
}
