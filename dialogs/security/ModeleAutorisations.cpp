/*
 * Turns a binary access list into editable entries and back into SDDL text, and account names into
 * SIDs and back. Lire fills the model, Coche computes each tick from the entries, Definir and the
 * account methods edit them, and SddlDacl writes the result. FEntrees keeps the order of the list,
 * while FComptes holds each SID once; the SID text joins the two. Inherited entries are written
 * back but never edited, so what they grant or deny survives every change. Callers address
 * accounts by index, and a removal can shift those indices.
 */
#include "dialogs/security/ModeleAutorisations.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Read both ways: NomCompte looks up Sid to get Nom, and SidDeNomCompte accepts Alias or Nom to
// get Sid.
struct CompteConnu {
  const char16_t* Alias;
  const char16_t* Sid;
  const char16_t* Nom;
};

// The well-known accounts a permissions list names most.
const CompteConnu kComptesConnus[] = {
    {u"WD", u"S-1-1-0", u"Tout le monde"},
    {u"CO", u"S-1-3-0", u"CREATEUR PROPRIETAIRE"},
    {u"AN", u"S-1-5-7", u"ANONYMOUS LOGON"},
    {u"IU", u"S-1-5-4", u"INTERACTIF"},
    {u"NU", u"S-1-5-2", u"RESEAU"},
    {u"AU", u"S-1-5-11", u"Utilisateurs authentifiés"},
    {u"SY", u"S-1-5-18", u"Système"},
    {u"LS", u"S-1-5-19", u"SERVICE LOCAL"},
    {u"NS", u"S-1-5-20", u"SERVICE RÉSEAU"},
    {u"BA", u"S-1-5-32-544", u"Administrateurs"},
    {u"BU", u"S-1-5-32-545", u"Utilisateurs"},
    {u"BG", u"S-1-5-32-546", u"Invités"},
};

struct DrapeauAce {
  uint8_t Bit;
  const char16_t* Code;
};
// Codes are appended in the order of this table: an entry with the object and container
// inheritance bits gives "OICI".
const DrapeauAce kDrapeauxAce[] = {{OBJECT_INHERIT_ACE, u"OI"},   {CONTAINER_INHERIT_ACE, u"CI"},
                                   {NO_PROPAGATE_INHERIT_ACE, u"NP"}, {INHERIT_ONLY_ACE, u"IO"},
                                   {INHERITED_ACE, u"ID"},        {SUCCESSFUL_ACCESS_ACE_FLAG, u"SA"},
                                   {FAILED_ACCESS_ACE_FLAG, u"FA"}};

// Changes a to z only, which is enough for aliases and SID texts; an accented letter stays as it
// is.
String MajusculesCompte(StringView t) {
  String r(t);
  for (char16_t& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return r;
}

// The name compared without case (accents kept: they are part of the name).
bool MemeNomCompte(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - u'a' + u'A');
    if (x != y) return false;
  }
  return true;
}

// The number after `prefixe` in a SID text such as S-1-22-1-1000; false otherwise.
bool NumeroSidApres(StringView sid, StringView prefixe, uint32_t& numero) {
  // The <= also refuses a text that is the bare prefix, with no digit after it.
  if (sid.size() <= prefixe.size() || sid.substr(0, prefixe.size()) != prefixe) return false;
  uint64_t n = 0;
  for (char16_t c : sid.substr(prefixe.size())) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + static_cast<uint64_t>(c - u'0');
    // Tested after each digit, so n is at most 32 bits wide before the next multiplication and
    // cannot overflow its 64 bits.
    if (n > 0xFFFFFFFFu) return false;
  }
  numero = static_cast<uint32_t>(n);
  return true;
}

// Lets the SDDL parser judge the text by placing it as the account of a one-entry list: S-1-5-18
// becomes "D:(A;;GR;;;S-1-5-18)". The descriptor is freed at once, as only the outcome of the
// parse matters.
bool SidTexteValide(StringView t) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  const String essai = u"D:(A;;GR;;;" + String(t) + u")";
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(essai.c_str(), SDDL_REVISION_1, &sd, nullptr)) return false;
  LocalFree(sd);
  return true;
}

}  // namespace

// Layout: revision, count, six authority bytes with the highest first, then count numbers of 32
// bits. For example 01 02, 00 00 00 00 00 05, 20 00 00 00, 20 02 00 00 gives S-1-5-32-544. An
// empty result means malformed or truncated bytes; extra bytes at the end are ignored.
String TexteSidBinaire(const uint8_t* sid, size_t taille) {
  if (!sid || taille < 8 || sid[0] != 1) return {};
  const size_t nombre = sid[1];
  if (nombre > 15 || taille < 8 + 4 * nombre) return {};
  uint64_t autorite = 0;
  for (int i = 2; i < 8; ++i) autorite = (autorite << 8) | sid[i];
  std::string t = "S-1-" + std::to_string(autorite);
  for (size_t i = 0; i < nombre; ++i) {
    uint32_t sous;
    // Copied rather than read through a pointer, as the bytes may not be aligned for 32-bit
    // access.
    std::memcpy(&sous, sid + 8 + 4 * i, 4);
    t += "-" + std::to_string(sous);
  }
  return FromUtf8(t);
}

// The table comes first, then the system's users (S-1-22-1-uid) and groups (S-1-22-2-gid). A SID
// that nothing resolves is returned as text, so the list still has something to show.
String NomCompte(StringView sid) {
  for (const CompteConnu& c : kComptesConnus)
    if (sid == c.Sid) return c.Nom;
  uint32_t numero = 0;
  if (NumeroSidApres(sid, u"S-1-22-1-", numero)) {
    if (const passwd* p = getpwuid(numero)) return FromUtf8(p->pw_name);
  } else if (NumeroSidApres(sid, u"S-1-22-2-", numero)) {
    if (const group* g = getgrgid(numero)) return FromUtf8(g->gr_name);
  }
  return String(sid);
}

// The order decides between homonyms: known accounts, then SID text, then users, then groups. Thus
// "ba" gives S-1-5-32-544, and a name borne by both a user and a group gives the user. An empty
// result means unknown.
String SidDeNomCompte(StringView nom) {
  String t = Trim(nom);
  if (t.empty()) return {};
  for (const CompteConnu& c : kComptesConnus)
    if (MemeNomCompte(t, c.Nom) || MajusculesCompte(t) == c.Alias) return c.Sid;
  if (t.size() > 4 && MemeNomCompte(t.substr(0, 4), u"S-1-")) {
    String sid = MajusculesCompte(t);
    // Text that starts like a SID but does not parse is refused here and not tried as a user name.
    return SidTexteValide(sid) ? sid : String();
  }
  const std::string utf8 = ToUtf8(t);
  if (const passwd* p = getpwnam(utf8.c_str())) return u"S-1-22-1-" + FromUtf8(std::to_string(p->pw_uid));
  if (const group* g = getgrnam(utf8.c_str())) return u"S-1-22-2-" + FromUtf8(std::to_string(g->gr_gid));
  return {};
}

// Starts from an empty model each time, but keeps the rights set by DefinirDroits. erreur is
// written only on failure.
bool TModeleAutorisations::Lire(PSECURITY_DESCRIPTOR descripteur, DWORD& erreur) {
  FEntrees.clear();
  FComptes.clear();
  FModifie = false;
  BOOL presente = FALSE, parDefaut = FALSE;
  PACL acl = nullptr;
  if (!GetSecurityDescriptorDacl(descripteur, &presente, &acl, &parDefaut)) {
    erreur = GetLastError();
    return false;
  }
  DWORD revision = 0;
  GetSecurityDescriptorControl(descripteur, &FControle, &revision);
  FPresente = presente != FALSE;
  FNulle = FPresente && !acl;
  // No list to walk, whether absent or null: the read succeeds with no accounts.
  if (!acl) return true;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(acl);
  const size_t tailleAcl = acl->AclSize;
  size_t position = sizeof(ACL);
  for (uint16_t i = 0; i < acl->AceCount; ++i) {
    uint16_t taille = 0;
    // Each entry has its type at 0, flags at 1, size at 2, mask at 4 and SID from 8. The eight
    // fixed bytes must fit before they are read, and a size below 8 is refused so that the
    // position always advances.
    if (position + 8 > tailleAcl) break;
    std::memcpy(&taille, p + position + 2, 2);
    if (taille < 8 || position + taille > tailleAcl) break;
    TypeEntreeAcces e;
    e.Type = p[position];
    e.Drapeaux = p[position + 1];
    std::memcpy(&e.Masque, p + position + 4, 4);
    e.Sid = TexteSidBinaire(p + position + 8, taille - 8u);
    if (e.Sid.empty()) break;
    FEntrees.push_back(e);
    if (std::find(FComptes.begin(), FComptes.end(), e.Sid) == FComptes.end()) FComptes.push_back(e.Sid);
    position += taille;
  }
  // Every break above ends here with fewer entries than announced. The whole list is dropped,
  // since saving a partial one would lose entries.
  if (FEntrees.size() != acl->AceCount) {
    FEntrees.clear();
    FComptes.clear();
    erreur = ERROR_INVALID_ACL;
    return false;
  }
  return true;
}

bool TModeleAutorisations::AEntreesHeritees() const {
  return std::any_of(FEntrees.begin(), FEntrees.end(),
                     [](const TypeEntreeAcces& e) { return (e.Drapeaux & INHERITED_ACE) != 0; });
}

// A box is ticked when the account's entries together cover every bit of the right: masks 0x1 and
// 0x4 tick a right of 0x5, 0x1 alone does not. Inherit-only entries are left out because they do
// not apply to the object itself.
bool TModeleAutorisations::Coche(size_t compte, size_t droit, uint8_t type) const {
  if (compte >= FComptes.size() || droit >= FDroits.size()) return false;
  const uint32_t masque = FDroits[droit].mask;
  // Without this test a zero mask would count as covered for every account.
  if (masque == 0) return false;
  uint32_t cumul = 0;
  for (const TypeEntreeAcces& e : FEntrees)
    if (e.Sid == FComptes[compte] && e.Type == type && !(e.Drapeaux & INHERIT_ONLY_ACE)) cumul |= e.Masque;
  return (cumul & masque) == masque;
}

void TModeleAutorisations::Definir(size_t compte, size_t droit, uint8_t type, bool valeur) {
  if (compte >= FComptes.size() || droit >= FDroits.size()) return;
  const uint32_t masque = FDroits[droit].mask;
  const String& sid = FComptes[compte];
  if (!valeur) {
    for (TypeEntreeAcces& e : FEntrees)
      if (e.Sid == sid && e.Type == type && !(e.Drapeaux & INHERITED_ACE) && (e.Masque & masque)) {
        // Rights may share bits: clearing 0x1 from 0x7 leaves 0x6, which also unticks a right of
        // 0x7. An entry emptied this way stays in the list until SddlDacl skips it.
        e.Masque &= ~masque;
        FModifie = true;
      }
    return;
  }
  // Nothing to add when the right is already held, even by inheritance; the model is not marked as
  // modified.
  if (Coche(compte, droit, type)) return;
  FModifie = true;
  // Only an entry without flags is widened: one with inheritance flags would pass the new right on
  // to children too.
  for (TypeEntreeAcces& e : FEntrees)
    if (e.Sid == sid && e.Type == type && e.Drapeaux == 0) {
      e.Masque |= masque;
      return;
    }
  TypeEntreeAcces nouvelle;
  nouvelle.Type = type;
  nouvelle.Masque = masque;
  nouvelle.Sid = sid;
  // Explicit deny entries go first, explicit allow entries before the inherited ones.
  auto place = type == ACCESS_DENIED_ACE_TYPE
                   ? std::find_if(FEntrees.begin(), FEntrees.end(),
                                  [](const TypeEntreeAcces& e) {
                                    return e.Type != ACCESS_DENIED_ACE_TYPE || (e.Drapeaux & INHERITED_ACE);
                                  })
                   : std::find_if(FEntrees.begin(), FEntrees.end(),
                                  [](const TypeEntreeAcces& e) { return (e.Drapeaux & INHERITED_ACE) != 0; });
  // With an explicit deny, an explicit allow and an inherited entry in place, a new deny goes to
  // index 1 and a new allow to index 2.
  FEntrees.insert(place, nouvelle);
}

// The opposite explicit entries are cleared first, so one account does not both allow and deny the
// same right explicitly. Withdrawing a right leaves the opposite side alone.
void TModeleAutorisations::DefinirAutorise(size_t compte, size_t droit, bool valeur) {
  if (valeur) Definir(compte, droit, ACCESS_DENIED_ACE_TYPE, false);
  Definir(compte, droit, ACCESS_ALLOWED_ACE_TYPE, valeur);
}

void TModeleAutorisations::DefinirRefuse(size_t compte, size_t droit, bool valeur) {
  if (valeur) Definir(compte, droit, ACCESS_ALLOWED_ACE_TYPE, false);
  Definir(compte, droit, ACCESS_DENIED_ACE_TYPE, valeur);
}

// A new account has no entry yet, so it adds nothing to the SDDL until Definir gives it a right.
size_t TModeleAutorisations::AjouterCompte(StringView sid) {
  auto i = std::find(FComptes.begin(), FComptes.end(), sid);
  if (i != FComptes.end()) return static_cast<size_t>(i - FComptes.begin());
  FComptes.emplace_back(sid);
  FModifie = true;
  return FComptes.size() - 1;
}

void TModeleAutorisations::SupprimerCompte(size_t compte) {
  if (compte >= FComptes.size()) return;
  const String sid = FComptes[compte];
  const size_t avant = FEntrees.size();
  std::erase_if(FEntrees,
                [&](const TypeEntreeAcces& e) { return e.Sid == sid && !(e.Drapeaux & INHERITED_ACE); });
  const bool resteHeritee =
      std::any_of(FEntrees.begin(), FEntrees.end(), [&](const TypeEntreeAcces& e) { return e.Sid == sid; });
  // An account with inherited entries stays listed, as these still apply to it.
  if (!resteHeritee) FComptes.erase(FComptes.begin() + static_cast<std::ptrdiff_t>(compte));
  FModifie = FModifie || avant != FEntrees.size() || !resteHeritee;
}

// Gives for instance "D:AI(A;OICI;0x00000005;;;S-1-5-18)". The control flags read by Lire are put
// back, and the entries keep their order.
String TModeleAutorisations::SddlDacl() const {
  String t = u"D:";
  if (FControle & SE_DACL_PROTECTED) t += u"P";
  if (FControle & SE_DACL_AUTO_INHERIT_REQ) t += u"AR";
  if (FControle & SE_DACL_AUTO_INHERITED) t += u"AI";
  for (const TypeEntreeAcces& e : FEntrees) {
    if (e.Masque == 0) continue;  // emptied by the editing
    t += e.Type == ACCESS_DENIED_ACE_TYPE ? u"(D;" : u"(A;";
    for (const DrapeauAce& d : kDrapeauxAce)
      if (e.Drapeaux & d.Bit) t += d.Code;
    char hexa[16];
    std::snprintf(hexa, sizeof hexa, "0x%08x", e.Masque);
    t += u";" + FromUtf8(hexa) + u";;;" + e.Sid + u")";
  }
  return t;
}
