// Security descriptors: an in-memory model read from and written to the
// Windows binary layouts and the SDDL text.
#include "communication/security/PlateformeSecurite.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// ---- Model ----------------------------------------------------------------

using Octets = std::vector<uint8_t>;

// One access rule. Sid holds the binary SID bytes rather than text, so it can be copied unchanged
// into an ACE, and it is turned into text only when a name or a comparison is needed.
struct Ace {
  BYTE Type = 0;
  BYTE Drapeaux = 0;
  DWORD Masque = 0;
  Octets Sid;
};

// A present list with no Aces and Nulle false is an empty list that grants nothing, the opposite
// of a null list. Keep the two states apart in every conversion.
struct Acl {
  bool Presente = false;
  bool Nulle = false;  // present without a list: no access control
  std::vector<Ace> Aces;
};

// Presence is held by the optionals and by Presente. The matching control bits are worked out
// again when the descriptor is written, so they must not be stored in Controle.
struct Descripteur {
  uint16_t Controle = 0;  // flag bits other than presence and layout
  std::optional<Octets> Proprietaire, Groupe;
  Acl Dacl, Sacl;
};

// ---- SIDs -------------------------------------------------------------------

struct Alias {
  const char16_t* Code;
  const char16_t* Sid;
};

// The well-known SIDs of a machine, as SDDL names them.
const Alias kAlias[] = {
    {u"WD", u"S-1-1-0"},       {u"CO", u"S-1-3-0"},       {u"CG", u"S-1-3-1"},       {u"OW", u"S-1-3-4"},
    {u"NU", u"S-1-5-2"},       {u"IU", u"S-1-5-4"},       {u"SU", u"S-1-5-6"},       {u"AN", u"S-1-5-7"},
    {u"ED", u"S-1-5-9"},       {u"PS", u"S-1-5-10"},      {u"AU", u"S-1-5-11"},      {u"RC", u"S-1-5-12"},
    {u"SY", u"S-1-5-18"},      {u"LS", u"S-1-5-19"},      {u"NS", u"S-1-5-20"},      {u"WR", u"S-1-5-33"},
    {u"BA", u"S-1-5-32-544"},  {u"BU", u"S-1-5-32-545"},  {u"BG", u"S-1-5-32-546"},  {u"PU", u"S-1-5-32-547"},
    {u"AO", u"S-1-5-32-548"},  {u"SO", u"S-1-5-32-549"},  {u"PO", u"S-1-5-32-550"},  {u"BO", u"S-1-5-32-551"},
    {u"RE", u"S-1-5-32-552"},  {u"RU", u"S-1-5-32-554"},  {u"RD", u"S-1-5-32-555"},  {u"NO", u"S-1-5-32-556"},
    {u"MU", u"S-1-5-32-558"},  {u"LU", u"S-1-5-32-559"},  {u"IS", u"S-1-5-32-568"},  {u"CY", u"S-1-5-32-569"},
    {u"ER", u"S-1-5-32-573"},  {u"RM", u"S-1-5-32-580"},  {u"AC", u"S-1-15-2-1"},    {u"LW", u"S-1-16-4096"},
    {u"ME", u"S-1-16-8192"},   {u"MP", u"S-1-16-8448"},   {u"HI", u"S-1-16-12288"},  {u"SI", u"S-1-16-16384"},
};

// Aliases that need a domain or the machine's own SID.
const char16_t* const kAliasNonMappes[] = {u"DA", u"DG", u"DU", u"DD", u"DC", u"SA", u"EA", u"PA", u"CA",
                                           u"RS", u"LA", u"LG", u"AP", u"CN", u"KA", u"EK", u"RO", u"HA"};

bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads "S-1-<authority>-<sub>..." at `p`; false with `erreur` set when malformed.
bool LireSidTexte(StringView texte, size_t& p, Octets& sid, DWORD& erreur) {
  // Set up front so that each early return below reports it. It stays set on success too, so
  // callers have to look at the return value and reset the code before their own checks.
  erreur = ERROR_INVALID_SID;
  if (texte.substr(p, 2) != u"S-") return false;
  size_t q = p + 2;
  std::vector<uint64_t> nombres;
  while (true) {
    uint64_t v = 0;
    size_t debut = q;
    if (texte.substr(q, 2) == u"0x" || texte.substr(q, 2) == u"0X") {
      q += 2;
      size_t d = q;
      while (q < texte.size()) {
        char16_t c = texte[q];
        int chiffre = EstChiffre(c) ? c - u'0' : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                               : (c >= u'a' && c <= u'f') ? c - u'a' + 10 : -1;
        if (chiffre < 0) break;
        v = v * 16 + static_cast<uint64_t>(chiffre);
        // The limit is 48 bits, the width of the authority field. Testing after each digit also
        // keeps v far from overflowing 64 bits, however long the number is.
        if (v > 0xFFFFFFFFFFFFull) return false;
        ++q;
      }
      if (q == d) return false;
    } else {
      while (q < texte.size() && EstChiffre(texte[q])) {
        v = v * 10 + static_cast<uint64_t>(texte[q] - u'0');
        if (v > 0xFFFFFFFFFFFFull) return false;
        ++q;
      }
      if (q == debut) return false;
    }
    nombres.push_back(v);
    // The dash is consumed only when a digit follows, which also covers "0x". In "S-1-5-" the
    // reading stops before the last dash and leaves it for the caller to judge.
    if (q < texte.size() && texte[q] == u'-' && q + 1 < texte.size() &&
        (EstChiffre(texte[q + 1]) || texte[q + 1] == u'0')) {
      ++q;
      continue;
    }
    break;
  }
  // revision, authority, then at most 15 sub-authorities of 32 bits
  if (nombres.size() < 2 || nombres[0] != 1 || nombres.size() > 17) return false;
  // For S-1-5-32-544 the numbers are 1, 5, 32, 544, so the count byte is 2 and the bytes are 01
  // 02, 00 00 00 00 00 05, 20 00 00 00, 20 02 00 00. The authority is big-endian, the
  // sub-authorities little-endian.
  sid.assign(8, 0);
  sid[0] = 1;
  sid[1] = static_cast<uint8_t>(nombres.size() - 2);
  for (int i = 0; i < 6; ++i) sid[2 + i] = static_cast<uint8_t>(nombres[1] >> (8 * (5 - i)));
  for (size_t i = 2; i < nombres.size(); ++i) {
    // The digit loop lets 48 bits through for the authority, so the narrower sub-authorities need
    // their own check. At this point sid is already partly filled and must be ignored on failure.
    if (nombres[i] > 0xFFFFFFFFull) return false;
    uint32_t s = static_cast<uint32_t>(nombres[i]);
    for (int k = 0; k < 4; ++k) sid.push_back(static_cast<uint8_t>(s >> (8 * k)));
  }
  // The position moves only on success, so a failed read leaves p where it was.
  p = q;
  return true;
}

// Meant for the constant texts of kAlias: the outcome of the parse is not passed on to the caller.
Octets SidDeTexte(StringView texte) {
  Octets sid;
  size_t p = 0;
  DWORD e;
  LireSidTexte(texte, p, sid, e);
  return sid;
}

// Expects a complete binary SID, 8 bytes plus 4 for each sub-authority counted in sid[1]. Both the
// text reader and the binary reader build theirs to that size.
String TexteDeSid(const Octets& sid) {
  uint64_t autorite = 0;
  for (int i = 0; i < 6; ++i) autorite = (autorite << 8) | sid[2 + i];
  String s = u"S-1-";
  // An authority that needs more than 32 bits is written as 12 hexadecimal digits, a form
  // LireSidTexte also accepts. Smaller ones are decimal.
  if (autorite >> 32) s += u"0x" + IntToHex(autorite, 12);
  else s += UIntToStr(autorite);
  for (size_t i = 0; i < sid[1]; ++i) {
    uint32_t v = 0;
    std::memcpy(&v, sid.data() + 8 + 4 * i, 4);
    s += u"-" + UIntToStr(v);
  }
  return s;
}

// A SID as SDDL writes it: alias or "S-1-...". `p` moves past it.
bool LireSid(StringView texte, size_t& p, Octets& sid, DWORD& erreur) {
  // The full form is tested first; no alias is spelled "S-", so the two forms cannot be confused.
  if (texte.substr(p, 2) == u"S-") return LireSidTexte(texte, p, sid, erreur);
  StringView code = texte.substr(p, 2);
  for (const Alias& a : kAlias) {
    if (code == a.Code) {
      sid = SidDeTexte(a.Sid);
      p += 2;
      return true;
    }
  }
  // An unknown code is a syntax error, while a known code that needs a domain or machine SID gets
  // ERROR_NONE_MAPPED, so the caller can tell a typing mistake from an account that cannot be
  // resolved here.
  erreur = ERROR_INVALID_PARAMETER;
  if (code.size() == 2)
    for (const char16_t* c : kAliasNonMappes)
      if (code == c) erreur = ERROR_NONE_MAPPED;
  return false;
}

// Goes through the text form, so a SID given in full comes back as its alias when it has one:
// S-1-5-18 is written as SY.
String SddlDeSid(const Octets& sid) {
  String texte = TexteDeSid(sid);
  for (const Alias& a : kAlias)
    if (texte == a.Sid) return a.Code;
  return texte;
}

// ---- Rights ------------------------------------------------------------------

struct CodeDroit {
  const char16_t* Code;
  DWORD Masque;
};

// Each entry is a single bit, which lets SddlDeDroits peel a mask apart one code at a time. The
// order of the table is the order of the codes in the text.
const CodeDroit kDroitsSimples[] = {
    {u"GA", GENERIC_ALL}, {u"GR", GENERIC_READ}, {u"GW", GENERIC_WRITE}, {u"GX", GENERIC_EXECUTE},
    {u"RC", 0x20000},     {u"SD", 0x10000},      {u"WD", 0x40000},       {u"WO", 0x80000},
    {u"RP", 0x10},        {u"WP", 0x20},         {u"CC", 0x1},           {u"DC", 0x2},
    {u"LC", 0x4},         {u"SW", 0x8},          {u"LO", 0x80},          {u"DT", 0x40},
    {u"CR", 0x100},
};
// These are written only when the whole mask is equal. KR and KX share the value 0x20019 and the
// first match wins, so a mask read from KX is written as KR.
const CodeDroit kDroitsComposes[] = {
    {u"FA", FILE_ALL_ACCESS}, {u"FR", FILE_GENERIC_READ}, {u"FW", FILE_GENERIC_WRITE}, {u"FX", FILE_GENERIC_EXECUTE},
    {u"KA", 0xF003F},         {u"KR", 0x20019},           {u"KW", 0x20006},            {u"KX", 0x20019},
};
const CodeDroit kDroitsEtiquette[] = {{u"NW", 0x1}, {u"NR", 0x2}, {u"NX", 0x4}};

// Accepts an empty field as a zero mask, one hexadecimal number, or a run of two-letter codes that
// are combined: "GRGW" gives 0x80000000 | 0x40000000 = 0xC0000000. Hexadecimal and codes cannot be
// mixed in one field.
bool LireDroits(StringView texte, BYTE type, DWORD& masque) {
  masque = 0;
  if (texte.empty()) return true;
  if (texte.substr(0, 2) == u"0x" || texte.substr(0, 2) == u"0X") {
    // At least one digit and at most eight after the prefix, so the value always fits the 32-bit
    // mask.
    if (texte.size() == 2 || texte.size() > 10) return false;
    for (char16_t c : texte.substr(2)) {
      int chiffre = EstChiffre(c) ? c - u'0' : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                             : (c >= u'a' && c <= u'f') ? c - u'a' + 10 : -1;
      if (chiffre < 0) return false;
      masque = masque * 16 + static_cast<DWORD>(chiffre);
    }
    return true;
  }
  if (texte.size() % 2 != 0) return false;
  for (size_t i = 0; i < texte.size(); i += 2) {
    StringView code = texte.substr(i, 2);
    bool trouve = false;
    auto chercher = [&](const auto& table) {
      for (const CodeDroit& d : table)
        if (!trouve && code == d.Code) {
          masque |= d.Masque;
          trouve = true;
        }
    };
    // The label codes are looked up only for mandatory label ACEs, so NW, NR and NX make the field
    // fail in any other type.
    if (type == SYSTEM_MANDATORY_LABEL_ACE_TYPE) chercher(kDroitsEtiquette);
    chercher(kDroitsSimples);
    chercher(kDroitsComposes);
    if (!trouve) return false;
  }
  return true;
}

// Inverse of LireDroits. A zero mask gives an empty field, which reads back as zero.
String SddlDeDroits(DWORD masque, BYTE type) {
  if (type == SYSTEM_MANDATORY_LABEL_ACE_TYPE) {
    String s;
    DWORD reste = masque;
    for (const CodeDroit& d : kDroitsEtiquette)
      if (masque & d.Masque) {
        s += d.Code;
        reste &= ~d.Masque;
      }
    // Label bits are all or nothing: 0x3 becomes "NWNR", but 0x9 leaves 0x8 without a code and
    // falls through to hexadecimal.
    if (reste == 0) return s;
  } else {
    // Whole-mask names come before the split into bits. Otherwise 0x20019 would come out as RC,
    // RP, CC and SW instead of KR, and the file rights would end in hexadecimal because their
    // synchronize bit has no simple code.
    for (const CodeDroit& d : kDroitsComposes)
      if (masque == d.Masque) return d.Code;
    String s;
    DWORD reste = masque;
    for (const CodeDroit& d : kDroitsSimples)
      if (reste & d.Masque) {
        s += d.Code;
        reste &= ~d.Masque;
      }
    if (reste == 0) return s;
  }
  // The full mask is written, not just the remainder, because LireDroits takes a hexadecimal
  // number only as the whole field.
  return u"0x" + LowerCase(IntToHex(masque, 1));
}

struct CodeDrapeau {
  const char16_t* Code;
  BYTE Valeur;
};
// Codes have a meaning only within their field: FA here is the failed-access audit flag, while in
// the rights field it is full file access.
const CodeDrapeau kDrapeaux[] = {{u"OI", OBJECT_INHERIT_ACE}, {u"CI", CONTAINER_INHERIT_ACE},
                                 {u"NP", NO_PROPAGATE_INHERIT_ACE}, {u"IO", INHERIT_ONLY_ACE},
                                 {u"ID", INHERITED_ACE}, {u"SA", SUCCESSFUL_ACCESS_ACE_FLAG},
                                 {u"FA", FAILED_ACCESS_ACE_FLAG}};

// ---- SDDL text to model ----------------------------------------------------------

bool DebutComposant(StringView t, size_t p) {
  // The colon is what separates a component header from a letter inside a value, and checking p +
  // 1 first keeps a lone final letter from reading past the end.
  return p + 1 < t.size() && t[p + 1] == u':' && (t[p] == u'O' || t[p] == u'G' || t[p] == u'D' || t[p] == u'S');
}

// Parses the text between the parentheses: type, flags, rights, two object fields and the SID.
// "A;OICI;FA;;;SY" gives an allow ACE with flags 0x01 | 0x02 = 0x03, mask 0x1F01FF and the SID
// S-1-5-18.
bool LireAce(StringView champ, bool dacl, Ace& ace, DWORD& erreur) {
  erreur = ERROR_INVALID_PARAMETER;
  std::vector<StringView> parties;
  size_t debut = 0;
  // Runs one step past the last character so that the final field, which has no semicolon after
  // it, is pushed as well.
  for (size_t i = 0; i <= champ.size(); ++i)
    if (i == champ.size() || champ[i] == u';') {
      parties.push_back(champ.substr(debut, i - debut));
      debut = i + 1;
    }
  if (parties.size() != 6) return false;
  StringView type = parties[0];
  // Allow and deny belong to a DACL, audit and label to a SACL; a type in the wrong list is
  // refused. The type must be settled before the rights are read, since it selects the code table.
  if (dacl && type == u"A") ace.Type = ACCESS_ALLOWED_ACE_TYPE;
  else if (dacl && type == u"D") ace.Type = ACCESS_DENIED_ACE_TYPE;
  else if (!dacl && type == u"AU") ace.Type = SYSTEM_AUDIT_ACE_TYPE;
  else if (!dacl && type == u"ML") ace.Type = SYSTEM_MANDATORY_LABEL_ACE_TYPE;
  else return false;
  StringView drapeaux = parties[1];
  if (drapeaux.size() % 2 != 0) return false;
  for (size_t i = 0; i < drapeaux.size(); i += 2) {
    bool trouve = false;
    for (const CodeDrapeau& d : kDrapeaux)
      if (drapeaux.substr(i, 2) == d.Code) {
        ace.Drapeaux |= d.Valeur;
        trouve = true;
      }
    if (!trouve) return false;
  }
  if (!LireDroits(parties[2], ace.Type, ace.Masque)) return false;
  // These two fields carry the GUIDs of object ACEs. None of the four supported types has any, so
  // they must be empty.
  if (!parties[3].empty() || !parties[4].empty()) return false;
  size_t p = 0;
  if (!LireSid(parties[5], p, ace.Sid, erreur)) return false;
  // LireSid stops after the first SID it recognises, so trailing text is caught here: "SYX" is an
  // invalid parameter, "S-1-5-18X" an invalid SID.
  if (p != parties[5].size()) {
    erreur = parties[5].substr(0, 2) == u"S-" ? ERROR_INVALID_SID : ERROR_INVALID_PARAMETER;
    return false;
  }
  return true;
}

// Called with p just after "D:" or "S:". Reads the list flags, then the ACEs, and leaves p at the
// next component or at the end. Both lists share controle but set different bits in it.
bool LireAcl(StringView t, size_t& p, bool dacl, Acl& acl, uint16_t& controle, DWORD& erreur) {
  erreur = ERROR_INVALID_PARAMETER;
  acl.Presente = true;
  const uint16_t protege = dacl ? SE_DACL_PROTECTED : SE_SACL_PROTECTED;
  const uint16_t requis = dacl ? SE_DACL_AUTO_INHERIT_REQ : SE_SACL_AUTO_INHERIT_REQ;
  const uint16_t herite = dacl ? SE_DACL_AUTO_INHERITED : SE_SACL_AUTO_INHERITED;
  // The loop also stops at a component header, so "D:" followed directly by "S:" yields a present,
  // empty DACL.
  while (p < t.size() && t[p] != u'(' && !DebutComposant(t, p)) {
    if (t.substr(p, 17) == u"NO_ACCESS_CONTROL") {
      acl.Nulle = true;
      p += 17;
    } else if (t.substr(p, 2) == u"AR") {
      controle |= requis;
      p += 2;
    } else if (t.substr(p, 2) == u"AI") {
      controle |= herite;
      p += 2;
    } else if (t[p] == u'P') {
      controle |= protege;
      p += 1;
    } else {
      return false;
    }
  }
  while (p < t.size() && t[p] == u'(') {
    // The first closing parenthesis ends the ACE, as nothing inside one may be nested.
    size_t fin = t.find(u')', p);
    if (fin == StringView::npos) return false;
    Ace ace;
    if (!LireAce(t.substr(p + 1, fin - p - 1), dacl, ace, erreur)) return false;
    acl.Aces.push_back(std::move(ace));
    p = fin + 1;
  }
  // Reading the ACEs may have left another code here, even when they succeeded, so it is put back
  // before the last checks.
  erreur = ERROR_INVALID_PARAMETER;
  // A null list means no access control at all, so it cannot also contain rules.
  if (acl.Nulle && !acl.Aces.empty()) return false;
  return p == t.size() || DebutComposant(t, p);
}

// Components may come in any order and each may be left out. An empty text therefore succeeds and
// gives a descriptor with nothing in it.
bool LireSddl(StringView t, Descripteur& d, DWORD& erreur) {
  size_t p = 0;
  bool vus[4] = {};
  while (p < t.size()) {
    erreur = ERROR_INVALID_PARAMETER;
    if (!DebutComposant(t, p)) return false;
    char16_t genre = t[p];
    int index = genre == u'O' ? 0 : genre == u'G' ? 1 : genre == u'D' ? 2 : 3;
    // A second owner, group or list of the same kind is refused rather than replacing or extending
    // the first.
    if (vus[index]) return false;
    vus[index] = true;
    p += 2;
    if (genre == u'O' || genre == u'G') {
      Octets sid;
      if (!LireSid(t, p, sid, erreur)) return false;
      if (p < t.size() && !DebutComposant(t, p)) {
        erreur = t.substr(p - std::min<size_t>(p, 2), 2).empty() ? ERROR_INVALID_PARAMETER : ERROR_INVALID_SID;
        return false;
      }
      (genre == u'O' ? d.Proprietaire : d.Groupe) = std::move(sid);
    } else if (!LireAcl(t, p, genre == u'D', genre == u'D' ? d.Dacl : d.Sacl, d.Controle, erreur)) {
      return false;
    }
  }
  return true;
}

// ---- Binary layouts --------------------------------------------------------------

size_t TailleSid(const uint8_t* sid) { return 8 + 4 * static_cast<size_t>(sid[1]); }

// Even an empty list takes 8 bytes, so callers can read an empty result as a failure with erreur
// set.
Octets OctetsAcl(const Acl& acl, DWORD& erreur) {
  Octets o(8, 0);
  o[0] = 2;  // ACL_REVISION
  for (const Ace& a : acl.Aces) {
    // An ACE is 8 bytes of header and mask followed by the SID. For SY the SID takes 12 bytes, so
    // the ACE takes 20 and a list holding just that one takes 28.
    uint16_t taille = static_cast<uint16_t>(8 + a.Sid.size());
    o.push_back(a.Type);
    o.push_back(a.Drapeaux);
    o.push_back(static_cast<uint8_t>(taille));
    o.push_back(static_cast<uint8_t>(taille >> 8));
    for (int k = 0; k < 4; ++k) o.push_back(static_cast<uint8_t>(a.Masque >> (8 * k)));
    o.insert(o.end(), a.Sid.begin(), a.Sid.end());
  }
  // The list stores its size in 16 bits. As an ACE takes at least 16 bytes here, this limit also
  // keeps the ACE count within its own 16-bit field.
  if (o.size() > 0xFFFF) {
    erreur = ERROR_INVALID_ACL;
    return {};
  }
  uint16_t taille = static_cast<uint16_t>(o.size()), nombre = static_cast<uint16_t>(acl.Aces.size());
  std::memcpy(o.data() + 2, &taille, 2);
  std::memcpy(o.data() + 4, &nombre, 2);
  return o;
}

// The caller must supply memory readable for the whole AclSize, since the declared size is the
// only bound used. On failure acl may already hold the ACEs read so far.
bool LireAclBinaire(const uint8_t* p, Acl& acl) {
  ACL entete;
  // Copied rather than accessed through a cast pointer, because the bytes may not be aligned for
  // the structure.
  std::memcpy(&entete, p, sizeof entete);
  if ((entete.AclRevision != 2 && entete.AclRevision != 4) || entete.AclSize < 8) return false;
  size_t position = 8;
  for (uint16_t i = 0; i < entete.AceCount; ++i) {
    if (position + 8 > entete.AclSize) return false;
    const uint8_t* a = p + position;
    uint16_t taille;
    std::memcpy(&taille, a + 2, 2);
    // The minimum of 16 is the 8-byte ACE head plus the smallest SID, 8 bytes with no
    // sub-authority. It also guarantees that position advances on every round.
    if (taille < 16 || position + taille > entete.AclSize) return false;
    Ace ace;
    ace.Type = a[0];
    ace.Drapeaux = a[1];
    std::memcpy(&ace.Masque, a + 4, 4);
    // Other types may place extra data before the SID, and the model has no room for it, so the
    // whole list is refused instead of losing a rule.
    if (ace.Type != ACCESS_ALLOWED_ACE_TYPE && ace.Type != ACCESS_DENIED_ACE_TYPE && ace.Type != SYSTEM_AUDIT_ACE_TYPE &&
        ace.Type != SYSTEM_MANDATORY_LABEL_ACE_TYPE)
      return false;
    // The SID may be shorter than the space its ACE declares. Any bytes after it are skipped by
    // the advance of taille and are not kept in the model.
    if (a[8] != 1 || 8 + TailleSid(a + 8) > taille) return false;
    ace.Sid.assign(a + 8, a + 8 + TailleSid(a + 8));
    acl.Aces.push_back(std::move(ace));
    position += taille;
  }
  return true;
}

// Reads either layout.
bool LireDescripteur(const void* source, Descripteur& d) {
  if (!source) return false;
  const uint8_t* p = static_cast<const uint8_t*>(source);
  if (p[0] != SECURITY_DESCRIPTOR_REVISION) return false;
  uint16_t controle;
  std::memcpy(&controle, p + 2, 2);
  const uint8_t* parties[4] = {};  // owner, group, sacl, dacl
  // Self-relative descriptors hold four 32-bit offsets from byte 4; absolute ones hold four 8-byte
  // pointers from byte 8. Both use the order of parties, so the rest of the function need not know
  // which layout it came from.
  if (controle & SE_SELF_RELATIVE) {
    for (int i = 0; i < 4; ++i) {
      uint32_t decalage;
      std::memcpy(&decalage, p + 4 + 4 * i, 4);
      if (decalage) {
        // The header takes 20 bytes, so a smaller offset would point back into it. Zero has
        // already been taken to mean that the part is absent.
        if (decalage < 20) return false;
        parties[i] = p + decalage;
      }
    }
  } else {
    for (int i = 0; i < 4; ++i) std::memcpy(&parties[i], p + 8 + 8 * i, sizeof(void*));
  }
  // Layout and presence are dropped because the writer sets them itself. The others, such as the
  // protected, inherited and defaulted bits, pass through unchanged.
  d.Controle = controle & ~(SE_SELF_RELATIVE | SE_DACL_PRESENT | SE_SACL_PRESENT);
  if (parties[0]) {
    if (parties[0][0] != 1) return false;
    d.Proprietaire = Octets(parties[0], parties[0] + TailleSid(parties[0]));
  }
  if (parties[1]) {
    if (parties[1][0] != 1) return false;
    d.Groupe = Octets(parties[1], parties[1] + TailleSid(parties[1]));
  }
  // The presence bit decides, not the pointer: without the bit the list is ignored, and with the
  // bit but no pointer it is a null list.
  if (controle & SE_SACL_PRESENT) {
    d.Sacl.Presente = true;
    d.Sacl.Nulle = !parties[2];
    if (parties[2] && !LireAclBinaire(parties[2], d.Sacl)) return false;
  }
  if (controle & SE_DACL_PRESENT) {
    d.Dacl.Presente = true;
    d.Dacl.Nulle = !parties[3];
    if (parties[3] && !LireAclBinaire(parties[3], d.Dacl)) return false;
  }
  return true;
}

// Lays out the header, then SACL, DACL, owner and group. For "O:SYD:" the empty DACL goes at
// offset 20 and takes 8 bytes, the owner goes at 28 and takes 12, and the total is 40. An empty
// result means a list was too large.
Octets OctetsAutoRelatifs(const Descripteur& d, DWORD& erreur) {
  Octets o(20, 0);
  o[0] = SECURITY_DESCRIPTOR_REVISION;
  uint16_t controle = static_cast<uint16_t>(d.Controle | SE_SELF_RELATIVE);
  // The offset is the size before the part is appended. Every part is a multiple of 4 bytes long,
  // so each one starts on a 4-byte boundary without padding.
  auto placer = [&](int champ, const Octets& contenu) {
    uint32_t decalage = static_cast<uint32_t>(o.size());
    std::memcpy(o.data() + 4 + 4 * champ, &decalage, 4);
    o.insert(o.end(), contenu.begin(), contenu.end());
  };
  if (d.Sacl.Presente) {
    controle |= SE_SACL_PRESENT;
    // A null list is stored as its presence bit with a zero offset, which LireDescripteur turns
    // back into Nulle.
    if (!d.Sacl.Nulle) {
      Octets acl = OctetsAcl(d.Sacl, erreur);
      if (acl.empty()) return {};
      placer(2, acl);
    }
  }
  if (d.Dacl.Presente) {
    controle |= SE_DACL_PRESENT;
    if (!d.Dacl.Nulle) {
      Octets acl = OctetsAcl(d.Dacl, erreur);
      if (acl.empty()) return {};
      placer(3, acl);
    }
  }
  if (d.Proprietaire) placer(0, *d.Proprietaire);
  if (d.Groupe) placer(1, *d.Groupe);
  // Written last, once both presence bits are known.
  std::memcpy(o.data() + 2, &controle, 2);
  return o;
}

// ---- Model to SDDL text --------------------------------------------------------------

String SddlDAcl(const Acl& acl, uint16_t controle, bool dacl) {
  String s;
  // Flags come before the ACEs, in a form LireAcl can read back. The same function serves both
  // lists, with dacl choosing which half of the control bits to look at.
  if (controle & (dacl ? SE_DACL_PROTECTED : SE_SACL_PROTECTED)) s += u"P";
  if (controle & (dacl ? SE_DACL_AUTO_INHERIT_REQ : SE_SACL_AUTO_INHERIT_REQ)) s += u"AR";
  if (controle & (dacl ? SE_DACL_AUTO_INHERITED : SE_SACL_AUTO_INHERITED)) s += u"AI";
  if (acl.Nulle) return s + u"NO_ACCESS_CONTROL";
  for (const Ace& a : acl.Aces) {
    s += u"(";
    // Both readers admit only these four types, so whatever is left at the end is a mandatory
    // label.
    s += a.Type == ACCESS_ALLOWED_ACE_TYPE ? u"A"
         : a.Type == ACCESS_DENIED_ACE_TYPE ? u"D"
         : a.Type == SYSTEM_AUDIT_ACE_TYPE  ? u"AU"
                                            : u"ML";
    s += u";";
    for (const CodeDrapeau& d : kDrapeaux)
      if (a.Drapeaux & d.Valeur) s += d.Code;
    // The two fields left empty between the rights and the SID are the object GUIDs that LireAce
    // requires to be empty.
    s += u";" + SddlDeDroits(a.Masque, a.Type) + u";;;" + SddlDeSid(a.Sid) + u")";
  }
  return s;
}

// ---- POSIX ------------------------------------------------------------------------

enum Classe { cProprietaire = 0, cGroupe = 1, cAutres = 2 };

// Reduces a mask to the read, write and execute bits 4, 2 and 1. Full file access gives 7, and the
// right to append alone is enough for write. Rights such as delete or change owner have no
// counterpart and give 0.
uint32_t BitsPosix(DWORD masque) {
  uint32_t bits = 0;
  if (masque & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) bits |= 4;
  if (masque & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) bits |= 2;
  if (masque & (GENERIC_EXECUTE | GENERIC_ALL | FILE_EXECUTE)) bits |= 1;
  return bits;
}

// The classes a SID stands for on a file of owner `uid` and group `gid`.
unsigned ClassesDeSid(const Octets& sid, uint32_t uid, uint32_t gid) {
  String texte = TexteDeSid(sid);
  const unsigned tous = (1u << cProprietaire) | (1u << cGroupe) | (1u << cAutres);
  // Broad groups count as everybody, so one rule for them reaches the owner, group and other bits
  // together.
  for (const char16_t* s : {u"S-1-1-0", u"S-1-5-11", u"S-1-5-32-545", u"S-1-5-4", u"S-1-5-7"})
    if (texte == s) return tous;
  // Administrators, the system and the owner SIDs all fall on the owner class, as a mode has no
  // separate place for them.
  for (const char16_t* s : {u"S-1-5-32-544", u"S-1-5-18", u"S-1-3-4", u"S-1-3-0"})
    if (texte == s) return 1u << cProprietaire;
  if (texte == u"S-1-3-1") return 1u << cGroupe;
  // S-1-22-1 and S-1-22-2 are the prefixes Samba uses for Unix users and groups. With uid 1000,
  // S-1-22-1-1000 is the owner; another number matches no class.
  if (texte == u"S-1-22-1-" + UIntToStr(uid)) return 1u << cProprietaire;
  if (texte == u"S-1-22-2-" + UIntToStr(gid)) return 1u << cGroupe;
  // A rule for an unrelated SID touches no class and so has no effect on the mode.
  return 0;
}

}  // namespace

HLOCAL LocalAlloc(uint32_t uFlags, size_t uBytes) {
  // malloc may return null for zero bytes; asking for one keeps null as a sign of failure only.
  if (uBytes == 0) uBytes = 1;
  return (uFlags & LMEM_ZEROINIT) ? std::calloc(1, uBytes) : std::malloc(uBytes);
}

// Releases the blocks that the two conversion functions hand out. Null is accepted, and the result
// is null in every case.
HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision) {
  if (!pSecurityDescriptor) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dwRevision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  // Zeroed control bits mean the absolute layout with no part present, which is what
  // SetSecurityDescriptorDacl expects. The caller's buffer must hold
  // SECURITY_DESCRIPTOR_MIN_LENGTH bytes.
  std::memset(pSecurityDescriptor, 0, SECURITY_DESCRIPTOR_MIN_LENGTH);
  static_cast<uint8_t*>(pSecurityDescriptor)[0] = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

// Stores only the pointer, so the list must stay alive as long as the descriptor is used. A
// self-relative descriptor is refused because it holds offsets and has no pointer slot.
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent, PACL pDacl,
                               BOOL bDaclDefaulted) {
  uint8_t* p = static_cast<uint8_t*>(pSecurityDescriptor);
  uint16_t controle = 0;
  if (p) std::memcpy(&controle, p + 2, 2);
  if (!p || p[0] != SECURITY_DESCRIPTOR_REVISION || (controle & SE_SELF_RELATIVE)) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  // Both bits are cleared first so that a second call fully replaces what an earlier one set.
  controle &= static_cast<uint16_t>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (bDaclPresent) {
    controle |= SE_DACL_PRESENT;
    if (bDaclDefaulted) controle |= SE_DACL_DEFAULTED;
  } else {
    pDacl = nullptr;
  }
  std::memcpy(p + 2, &controle, 2);
  // Offset 32 is the fourth pointer of the absolute layout, 8 + 8 * 3, where LireDescripteur looks
  // for the DACL.
  std::memcpy(p + 32, &pDacl, sizeof pDacl);
  return TRUE;
}

// The returned list is not a copy: it points into a self-relative descriptor, or to the list an
// absolute one refers to. Present with a null pointer means no access control, which differs from
// not present.
BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL* lpbDaclPresent, PACL* pDacl,
                               BOOL* lpbDaclDefaulted) {
  const uint8_t* p = static_cast<const uint8_t*>(pSecurityDescriptor);
  if (!p || p[0] != SECURITY_DESCRIPTOR_REVISION || !lpbDaclPresent || !pDacl || !lpbDaclDefaulted) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint16_t controle;
  std::memcpy(&controle, p + 2, 2);
  *lpbDaclPresent = (controle & SE_DACL_PRESENT) ? TRUE : FALSE;
  *lpbDaclDefaulted = (controle & SE_DACL_DEFAULTED) ? TRUE : FALSE;
  *pDacl = nullptr;
  if (controle & SE_DACL_PRESENT) {
    if (controle & SE_SELF_RELATIVE) {
      uint32_t decalage;
      // Offset 16 is the fourth 32-bit field, 4 + 4 * 3. Zero leaves the result null.
      std::memcpy(&decalage, p + 16, 4);
      if (decalage) *pDacl = reinterpret_cast<PACL>(const_cast<uint8_t*>(p) + decalage);
    } else {
      std::memcpy(pDacl, p + 32, sizeof(PACL));
    }
  }
  return TRUE;
}

BOOL GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor, uint16_t* pControl, DWORD* lpdwRevision) {
  const uint8_t* p = static_cast<const uint8_t*>(pSecurityDescriptor);
  if (!p || !pControl || !lpdwRevision) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The raw control word is returned, including the layout and presence bits that the model leaves
  // out.
  std::memcpy(pControl, p + 2, 2);
  *lpdwRevision = p[0];
  return TRUE;
}

// Valid means that the whole descriptor can be read into the model, lists and SIDs included. The
// last error is not set on failure.
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  Descripteur d;
  return LireDescripteur(pSecurityDescriptor, d) ? TRUE : FALSE;
}

DWORD GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  Descripteur d;
  if (!LireDescripteur(pSecurityDescriptor, d)) return 0;
  DWORD erreur = 0;
  const uint8_t* p = static_cast<const uint8_t*>(pSecurityDescriptor);
  uint16_t controle;
  std::memcpy(&controle, p + 2, 2);
  // Measures the descriptor as this code would write it, so gaps between parts in the source are
  // not counted.
  if (controle & SE_SELF_RELATIVE) return static_cast<DWORD>(OctetsAutoRelatifs(d, erreur).size());
  // Absolute: the header and the parts it points to.
  DWORD taille = SECURITY_DESCRIPTOR_MIN_LENGTH;
  if (d.Proprietaire) taille += static_cast<DWORD>(d.Proprietaire->size());
  if (d.Groupe) taille += static_cast<DWORD>(d.Groupe->size());
  if (d.Dacl.Presente && !d.Dacl.Nulle) taille += static_cast<DWORD>(OctetsAcl(d.Dacl, erreur).size());
  if (d.Sacl.Presente && !d.Sacl.Nulle) taille += static_cast<DWORD>(OctetsAcl(d.Sacl, erreur).size());
  return taille;
}

// On success the caller owns a self-relative block and releases it with LocalFree. On failure
// after the argument check the output pointer is null.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(const char16_t* StringSecurityDescriptor,
                                                          DWORD StringSDRevision,
                                                          PSECURITY_DESCRIPTOR* SecurityDescriptor,
                                                          uint32_t* SecurityDescriptorSize) {
  if (!StringSecurityDescriptor || !SecurityDescriptor) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *SecurityDescriptor = nullptr;
  if (StringSDRevision != SDDL_REVISION_1) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  Descripteur d;
  DWORD erreur = ERROR_INVALID_PARAMETER;
  if (!LireSddl(StringSecurityDescriptor, d, erreur)) {
    SetLastError(erreur);
    return FALSE;
  }
  Octets octets = OctetsAutoRelatifs(d, erreur);
  // A valid result has at least its 20-byte header, so empty can only mean that a list exceeded
  // its size limit, and erreur says so.
  if (octets.empty()) {
    SetLastError(erreur);
    return FALSE;
  }
  void* memoire = LocalAlloc(LMEM_FIXED, octets.size());
  if (!memoire) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(memoire, octets.data(), octets.size());
  *SecurityDescriptor = memoire;
  if (SecurityDescriptorSize) *SecurityDescriptorSize = static_cast<uint32_t>(octets.size());
  return TRUE;
}

BOOL ConvertSecurityDescriptorToStringSecurityDescriptorW(PSECURITY_DESCRIPTOR SecurityDescriptor,
                                                          DWORD RequestedStringSDRevision,
                                                          SECURITY_INFORMATION SecurityInformation,
                                                          char16_t** StringSecurityDescriptor,
                                                          uint32_t* StringSecurityDescriptorLen) {
  if (!StringSecurityDescriptor) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *StringSecurityDescriptor = nullptr;
  if (RequestedStringSDRevision != SDDL_REVISION_1) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  Descripteur d;
  // A null descriptor is refused here too, since LireDescripteur returns false for it.
  if (!LireDescripteur(SecurityDescriptor, d)) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  String texte;
  // A part that is requested but absent is skipped without an error. If nothing matches, the call
  // succeeds with an empty string.
  if ((SecurityInformation & OWNER_SECURITY_INFORMATION) && d.Proprietaire) texte += u"O:" + SddlDeSid(*d.Proprietaire);
  if ((SecurityInformation & GROUP_SECURITY_INFORMATION) && d.Groupe) texte += u"G:" + SddlDeSid(*d.Groupe);
  if ((SecurityInformation & DACL_SECURITY_INFORMATION) && d.Dacl.Presente)
    texte += u"D:" + SddlDAcl(d.Dacl, d.Controle, true);
  if ((SecurityInformation & (SACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION)) && d.Sacl.Presente) {
    // Filtered on a copy, which leaves the model itself as it was read.
    Acl sacl = d.Sacl;
    // Only the label ACEs when only the label is asked; only the audit ones when only the SACL is.
    if (!(SecurityInformation & SACL_SECURITY_INFORMATION) || !(SecurityInformation & LABEL_SECURITY_INFORMATION)) {
      const bool etiquettes = SecurityInformation & LABEL_SECURITY_INFORMATION;
      std::erase_if(sacl.Aces, [&](const Ace& a) { return (a.Type == SYSTEM_MANDATORY_LABEL_ACE_TYPE) != etiquettes; });
    }
    texte += u"S:" + SddlDAcl(sacl, d.Controle, false);
  }
  auto* sortie = static_cast<char16_t*>(LocalAlloc(LMEM_FIXED, (texte.size() + 1) * sizeof(char16_t)));
  if (!sortie) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(sortie, texte.c_str(), (texte.size() + 1) * sizeof(char16_t));
  *StringSecurityDescriptor = sortie;
  // The reported length counts characters and includes the terminating null.
  if (StringSecurityDescriptorLen) *StringSecurityDescriptorLen = static_cast<uint32_t>(texte.size() + 1);
  return TRUE;
}

// Approximates the DACL by a file mode. AvecMode stays false when there is no DACL, which tells
// the caller to leave the mode alone; a present but empty DACL gives mode 0.
bool DroitsPosixDepuisDescripteur(PSECURITY_DESCRIPTOR descripteur, uint32_t uid, uint32_t gid, bool repertoire,
                                  TypeDroitsPosix& droits) {
  Descripteur d;
  droits = {};
  if (!LireDescripteur(descripteur, d)) return false;
  if (!d.Dacl.Presente) return true;
  droits.AvecMode = true;
  if (d.Dacl.Nulle) {
    // A null DACL opens the object to everybody, but execute is added only for directories, where
    // it is needed to enter them.
    droits.Mode = repertoire ? 0777 : 0666;
    return true;
  }
  // For each class, the first ACE that decides a bit wins. With deny GW to WD, allow GA to BA,
  // allow GR to WD, the owner gets 7 without 2 = 5 and the others 4, so 0544. With the BA rule
  // first, the owner keeps 7 and the mode is 0744.
  uint32_t accordes[3] = {}, refuses[3] = {};
  for (const Ace& a : d.Dacl.Aces) {
    // Such an ACE is only there to be passed on to children and does not apply to the object
    // itself.
    if (a.Drapeaux & INHERIT_ONLY_ACE) continue;
    const uint32_t bits = BitsPosix(a.Masque);
    const unsigned classes = ClassesDeSid(a.Sid, uid, gid);
    for (int c = 0; c < 3; ++c) {
      if (!(classes & (1u << c))) continue;
      if (a.Type == ACCESS_ALLOWED_ACE_TYPE) accordes[c] |= bits & ~refuses[c];
      else if (a.Type == ACCESS_DENIED_ACE_TYPE) refuses[c] |= bits & ~accordes[c];
    }
  }
  droits.Mode = (accordes[cProprietaire] << 6) | (accordes[cGroupe] << 3) | accordes[cAutres];
  return true;
}

DWORD AppliquerDescripteurFichier(PSECURITY_DESCRIPTOR descripteur, const char* cheminUtf8) {
  struct stat etat;
  // The owner and group must be known first, because they decide which class a SID falls on. A
  // path that cannot be examined is thus reported before a bad descriptor.
  if (!cheminUtf8 || ::stat(cheminUtf8, &etat) != 0) return ErrnoToWinError(errno);
  TypeDroitsPosix droits;
  if (!DroitsPosixDepuisDescripteur(descripteur, etat.st_uid, etat.st_gid, S_ISDIR(etat.st_mode), droits))
    return ERROR_INVALID_SECURITY_DESCR;
  // Without a DACL there is nothing to apply, which counts as success and leaves the file
  // untouched.
  if (!droits.AvecMode) return ERROR_SUCCESS;
  // The computed mode holds only the nine permission bits, so any set-user-ID, set-group-ID or
  // sticky bit is not carried over.
  if (::chmod(cheminUtf8, static_cast<mode_t>(droits.Mode)) != 0) return ErrnoToWinError(errno);
  return ERROR_SUCCESS;
}
