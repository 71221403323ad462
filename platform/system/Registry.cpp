/*
 * Keeps a registry of keys and typed values for each root in one checksummed text file, shared
 * between threads and processes. The Reg functions turn a handle into a store, a path and rights,
 * check the rights they need, then call the store. Each store operation opens a Session, which
 * takes the store's mutex, then the file lock, then refreshes the in-memory tree if the file has
 * changed; a change is made in the tree and written out whole before the Session ends. The global
 * mutex guards the handle set and the store table, and is released before a store operation
 * starts. A damaged file makes operations fail, so it is not overwritten until it is repaired or
 * set aside.
 */
#include "platform/system/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "platform/core/Format.h"
#include "platform/core/ResString.h"
#include "platform/system/SettingsRoot.h"
#include "platform/system/UniqueFd.h"

namespace {

NV_RESOURCESTRING(SRegistreEndommage,
                  u"Le fichier du registre \"%0:s\" est endommagé (%1:s). Il n'est ni lu ni remplacé : "
                  u"réparez-le, ou mettez-le de côté pour repartir d'un registre vide.");
NV_RESOURCESTRING(SRegistreIllisible, u"Le fichier du registre \"%0:s\" ne peut pas être lu : %1:s");
// The short texts from here on are the details put into the second placeholder of the damage
// message.
NV_RESOURCESTRING(SRegistreFichierVide, u"fichier vide");
NV_RESOURCESTRING(SRegistreEnTete, u"en-tête absent ou inconnu");
NV_RESOURCESTRING(SRegistreTronque, u"fin de fichier absente : le fichier est tronqué");
NV_RESOURCESTRING(SRegistreApresFin, u"données après la fin du fichier");
NV_RESOURCESTRING(SRegistreSomme, u"somme de contrôle incorrecte");
NV_RESOURCESTRING(SRegistreNombre, u"nombre d'entrées incorrect");
// Wraps one of the details below with its line number when the fault lies in a particular entry.
NV_RESOURCESTRING(SRegistreLigne, u"ligne %0:d : %1:s");
NV_RESOURCESTRING(SRegistreLigneMalFormee, u"ligne mal formée");
NV_RESOURCESTRING(SRegistreCleIncorrecte, u"nom de clé incorrect");
NV_RESOURCESTRING(SRegistreCleDouble, u"clé en double");
NV_RESOURCESTRING(SRegistreValeurDouble, u"valeur en double");
NV_RESOURCESTRING(SRegistreValeurSansCle, u"valeur hors d'une clé");
NV_RESOURCESTRING(SRegistreTypeIncorrect, u"type de valeur incorrect");
NV_RESOURCESTRING(SRegistreDonneesIncorrectes, u"données de valeur incorrectes");

// Wordings that RegistryErrorText uses for registry codes instead of the general system message.
NV_RESOURCESTRING(SErreurBadKey, u"Le Registre de configuration contient un nom de clé non valide.");
NV_RESOURCESTRING(SErreurCantOpen, u"Impossible d'ouvrir la clé du Registre de configuration.");
NV_RESOURCESTRING(SErreurCantRead, u"Impossible de lire la clé du Registre de configuration.");
NV_RESOURCESTRING(SErreurCantWrite, u"Impossible d'écrire dans la clé du Registre de configuration.");
NV_RESOURCESTRING(SErreurCorrupt, u"Le Registre est endommagé.");
NV_RESOURCESTRING(SErreurKeyDeleted, u"Opération non autorisée sur une clé du Registre marquée pour suppression.");

// A 16-digit generation and a line feed follow this on the first line. Refresh and Parse both rely
// on that layout.
constexpr std::string_view kMagic = "NORVANE-REGISTRE\t1\t";
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;

// ---- Names: compared without regard to ASCII and Latin-1 case ----

char16_t FoldChar(char16_t c) {
  // Upper and lower case lie 32 apart in both ranges: U+00E9 becomes U+00C9.
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // U+00F7 is the division sign, not a letter, and would become the multiplication sign. U+00FF is
  // left out because its capital lies outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

String Fold(StringView s) {
  String r(s);
  for (auto& c : r) c = FoldChar(c);
  return r;
}

// Gives the same answer as comparing two Fold results, without building the strings.
bool SameName(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

// Splits at backslashes: "A\B" gives A and B, and an empty path gives no parts, which stands for
// the root key. One trailing backslash is accepted, but a leading or doubled one is refused, as is
// a part longer than kMaxKeyName. On failure parts may hold the components read so far.
DWORD SplitPath(StringView path, std::vector<String>& parts) {
  parts.clear();
  if (path.empty()) return ERROR_SUCCESS;
  if (path[0] == u'\\') return ERROR_BAD_PATHNAME;
  size_t start = 0;
  while (start < path.size()) {
    size_t p = path.find(u'\\', start);
    StringView comp = path.substr(start, p == StringView::npos ? StringView::npos : p - start);
    if (comp.empty() || comp.size() > kMaxKeyName) return ERROR_BAD_PATHNAME;
    parts.emplace_back(comp);
    if (p == StringView::npos) break;
    start = p + 1;
  }
  return ERROR_SUCCESS;
}

// ---- The in-memory tree ----

struct Value {
  String name;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

// name keeps the case in which the key was created, while the map key is folded, so lookups ignore
// case. Values stay in the order in which they were added.
struct Key {
  String name;
  std::vector<Value> values;
  std::map<String, std::unique_ptr<Key>> subkeys;  // by folded name: alphabetical enumeration

  Key* Sub(StringView n) {
    auto it = subkeys.find(Fold(n));
    return it == subkeys.end() ? nullptr : it->second.get();
  }
  // The pointer is good only until values is next changed. An empty name is an ordinary name here.
  Value* FindValue(StringView n) {
    for (auto& v : values)
      if (SameName(v.name, n)) return &v;
    return nullptr;
  }
};

// No parts gives the root itself; null means that some component is missing.
Key* Walk(Key& root, const std::vector<String>& parts) {
  Key* k = &root;
  for (const auto& p : parts) {
    k = k->Sub(p);
    if (!k) return nullptr;
  }
  return k;
}

// ---- Checksum of the file's body ----

uint32_t Crc32(std::string_view bytes) {
  // Built once, on first use: entry i is the effect of eight single-bit steps on i, which lets the
  // loop below take a byte at a time.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// ---- Text encoding of names and data ----

const char kHex[] = "0123456789abcdef";

// Control characters, DEL and '%' become %XX so that a line holds one entry and
// tabs separate its fields.
std::string Escape(StringView s) {
  std::string u = ToUtf8(s), out;
  out.reserve(u.size());
  for (unsigned char b : u) {
    // '%' is escaped too, or a name holding "%41" would read back as "A". A tab becomes %09; bytes
    // of multi-byte UTF-8 characters pass unchanged.
    if (b < 0x20 || b == 0x7F || b == '%') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses Escape and takes hex digits of either case. out is written only on success.
bool Unescape(std::string_view s, String& out) {
  std::string u;
  u.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      u += s[i];
      continue;
    }
    // Two characters must follow the '%': "%4" at the end of a field is malformed.
    if (i + 2 >= s.size()) return false;
    int h = HexDigit(s[i + 1]), l = HexDigit(s[i + 2]);
    if (h < 0 || l < 0) return false;
    u += static_cast<char>(h * 16 + l);
    i += 2;
  }
  out = FromUtf8(u);
  return true;
}

// Such text has no valid UTF-8 form and would not come back unchanged, so ValueLine stores it as
// hex bytes instead.
bool HasLoneSurrogate(StringView s) {
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}

// Pairs bytes low byte first; an odd last byte is dropped. 41 00 42 gives "A".
String CharsOf(std::span<const uint8_t> data) {
  String s(data.size() / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return s;
}

// Starts at the last byte, the most significant: 2A 00 00 00 gives 42. The result holds eight
// bytes at most.
uint64_t LittleEndian(std::span<const uint8_t> d) {
  uint64_t v = 0;
  for (size_t i = d.size(); i-- > 0;) v = (v << 8) | d[i];
  return v;
}

// Appends the low bytes of v, lowest first: 0x0102 on two bytes gives 02 01.
void PutLittleEndian(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One value line: "V", name, type, encoding and payload, separated by tabs. The
// encoding keeps the exact bytes: text forms are used only when the bytes are
// exactly what the text form gives back.
std::string ValueLine(const Value& v) {
  std::string line = "V\t" + Escape(v.name) + "\t" + std::to_string(v.type) + "\t";
  const auto& d = v.data;
  if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && d.size() >= 2 && d.size() % 2 == 0) {
    String chars = CharsOf(d);
    // The first null must also be the last character. A missing terminator or a null inside the
    // text would be lost in the text form, so those go to hex.
    if (chars.find(u'\0') == chars.size() - 1 && !HasLoneSurrogate(chars)) {
      chars.pop_back();
      return line + "t\t" + Escape(chars);
    }
  }
  if (v.type == REG_MULTI_SZ && d.size() >= 2 && d.size() % 2 == 0) {
    auto texts = RegistryMultiStringFromData(d);
    // Encoding the strings again and comparing shows whether the list form is lossless; a list
    // without its closing null, for instance, is not.
    bool ok = RegistryMultiStringData(texts) == d;
    for (const auto& t : texts) ok = ok && !t.empty() && !HasLoneSurrogate(t);
    if (ok) {
      // An empty list writes no payload field at all, and DecodeValue accepts that for this
      // encoding.
      line += "m";
      for (const auto& t : texts) line += "\t" + Escape(t);
      return line;
    }
  }
  if (v.type == REG_DWORD && d.size() == 4) return line + "d\t" + std::to_string(LittleEndian(d));
  if (v.type == REG_QWORD && d.size() == 8) return line + "q\t" + std::to_string(LittleEndian(d));
  // The fallback for other types and for data whose size or content does not fit its type. No
  // bytes gives an empty payload.
  line += "x\t";
  for (uint8_t b : d) {
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  return line;
}

// Gives at least one field, even for an empty line, so fields[0] can be read without a check. The
// views point into the caller's text.
void SplitTabs(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  for (;;) {
    size_t p = line.find('\t', start);
    fields.push_back(line.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
}

bool ParseDecimal(std::string_view s, uint64_t max, uint64_t& v) {
  if (s.empty() || s.size() > 20) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so v cannot overflow. With max 4294967295, v = 429496729 accepts a
    // next digit 5 (limit 429496729) and refuses 6 (limit 429496728). max must be at least 9 for
    // the subtraction to hold.
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  return true;
}

// Decodes the payload fields of a value line into its bytes; false when malformed.
bool DecodeValue(std::string_view enc, DWORD type, std::span<const std::string_view> payload, std::vector<uint8_t>& data) {
  data.clear();
  // Takes any number of payload fields, none included. An empty string is refused because in the
  // binary form it would end the list.
  if (enc == "m") {
    std::vector<String> texts;
    for (auto f : payload) {
      String t;
      if (!Unescape(f, t) || t.empty()) return false;
      texts.push_back(std::move(t));
    }
    data = RegistryMultiStringData(texts);
    // The declared type must suit the encoding. The check comes after the bytes are built, so data
    // means nothing when the answer is false.
    return type == REG_MULTI_SZ;
  }
  if (payload.size() != 1) return false;
  std::string_view p = payload[0];
  if (enc == "t") {
    String t;
    if (!Unescape(p, t)) return false;
    data = RegistryStringData(t);
    return type == REG_SZ || type == REG_EXPAND_SZ;
  }
  if (enc == "d" || enc == "q") {
    uint64_t v;
    bool dword = enc == "d";
    if (!ParseDecimal(p, dword ? 0xFFFFFFFFull : ~0ull, v)) return false;
    // "42" as a double word becomes 2A 00 00 00.
    PutLittleEndian(data, v, dword ? 4 : 8);
    return type == (dword ? REG_DWORD : REG_QWORD);
  }
  // Hex goes with any type, as ValueLine falls back to it for data that does not fit.
  if (enc == "x") {
    if (p.size() % 2) return false;
    for (size_t i = 0; i < p.size(); i += 2) {
      int h = HexDigit(p[i]), l = HexDigit(p[i + 1]);
      if (h < 0 || l < 0) return false;
      data.push_back(static_cast<uint8_t>(h * 16 + l));
    }
    return true;
  }
  return false;
}

// Writes a key before its sub-keys, with its full path, so its values follow directly after its
// own line. The root comes first with an empty path. count takes in key and value lines alike, and
// Parse checks the total.
void WriteKey(std::string& out, const Key& k, const String& path, size_t& count) {
  out += "K\t" + Escape(path) + "\n";
  ++count;
  for (const auto& v : k.values) {
    out += ValueLine(v) + "\n";
    ++count;
  }
  for (const auto& [folded, sub] : k.subkeys)
    WriteKey(out, *sub, path.empty() ? sub->name : path + u"\\" + sub->name, count);
}

// A stamp that no other save shares, whatever the process: drawn from the
// kernel at each save (a generator seeded once would repeat itself in forked
// processes, and a stamp seen twice would hide a change).
String NewGeneration() {
  uint64_t v = 0;
  if (getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    static std::atomic<uint64_t> counter{0};
    // Used when the kernel gives no random bytes: the clock is mixed with the pid and a counter,
    // so two saves in one clock tick still differ.
    v = (static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec)) ^
        (static_cast<uint64_t>(getpid()) << 40) ^ (++counter << 20);
  }
  String s;
  // Sixteen digits, highest first and zero-padded, the length that Parse and Refresh expect.
  for (int i = 15; i >= 0; --i) s += static_cast<char16_t>(kHex[(v >> (4 * i)) & 15]);
  return s;
}

// Tells whether a damaged file is still the one already examined. The change time is compared as
// well, so an edit that puts the modification time back is still noticed.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// "a/b" gives "a", "/b" gives "/", and a bare name gives ".".
std::string ParentOf(const std::string& file) {
  size_t p = file.rfind('/');
  return p == std::string::npos ? std::string(".") : p == 0 ? std::string("/") : file.substr(0, p);
}

}  // namespace

// ---- One file ----

struct RegistryStore::Impl {
  // Loaded covers a file that does not exist, taken as an empty registry. Damaged lasts until the
  // file changes or is set aside.
  enum class State { Unloaded, Loaded, Damaged };

  std::string file, lockFile, tmpFile, folder;
  std::mutex mutex;
  // Stays open between operations; only the lock on it is taken and released each time.
  int lockFd = -1;
  pid_t lockPid = 0;
  Key root;
  State state = State::Unloaded;
  String generation;  // of the loaded file; empty when the file was absent
  // What the damaged file looked like when it was examined, so it is not parsed again while
  // unchanged.
  struct stat damagedStat {};
  String problem;

  ~Impl() {
    if (lockFd >= 0) close(lockFd);
  }

  DWORD OpenLockFile(bool exclusive) {
    // A forked child shares its parent's open lock file, and with it the lock
    // itself: it takes a lock file of its own.
    if (lockFd >= 0 && lockPid != getpid()) {
      close(lockFd);
      lockFd = -1;
    }
    if (lockFd >= 0) return ERROR_SUCCESS;
    lockPid = getpid();
    if (exclusive) {
      // Only a writer creates the folder; a read leaves a missing folder missing.
      if (DWORD e = EnsureFolder(folder)) return e;
    }
    lockFd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd >= 0) return ERROR_SUCCESS;
    int err = errno;
    if (exclusive) return ErrnoToWinError(err);
    // A reader of a missing or read-only folder reads without the lock: nobody can
    // be writing where the lock file cannot be created.
    lockFd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return ERROR_SUCCESS;
  }

  // Empties the tree, so nothing half-read can be used or saved, and keeps the message for
  // Problem.
  DWORD Damaged(const struct stat& st, const String& detail) {
    state = State::Damaged;
    damagedStat = st;
    root = Key{};
    generation.clear();
    problem = Format(SRegistreEndommage, FromUtf8(file), detail);
    return ERROR_REGISTRY_CORRUPT;
  }

  DWORD LineDamage(size_t line, const struct stat& st, const ResString& why) {
    return Damaged(st, Format(SRegistreLigne, static_cast<int64_t>(line), LoadResString(why)));
  }

  // Brings the tree up to date with the file; cheap when nobody saved since.
  DWORD Refresh() {
    UniqueFd f(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.get() < 0) {
      if (errno != ENOENT) {
        DWORD e = ErrnoToWinError(errno);
        problem = Format(SRegistreIllisible, FromUtf8(file), RegistryErrorText(e));
        return e;
      }
      // A tree already known to stand for an absent file is kept. After a failed save the state is
      // Unloaded, so the unsaved change is dropped here even when no file exists.
      if (state != State::Loaded || !generation.empty()) {
        root = Key{};
        generation.clear();
      }
      state = State::Loaded;
      problem.clear();
      return ERROR_SUCCESS;
    }
    struct stat st {};
    if (fstat(f.get(), &st) != 0) return ErrnoToWinError(errno);
    // problem still holds the text from the first examination.
    if (state == State::Damaged && SameFile(st, damagedStat)) return ERROR_REGISTRY_CORRUPT;
    // Each save writes a new generation, so reading the first line is enough to know that the tree
    // is current. An empty generation means that the file was absent at the last look, and it must
    // now be loaded.
    if (state == State::Loaded && !generation.empty()) {
      char head[64];
      ssize_t n = pread(f.get(), head, sizeof head, 0);
      std::string_view h(head, n > 0 ? static_cast<size_t>(n) : 0);
      if (h.starts_with(kMagic)) {
        h.remove_prefix(kMagic.size());
        if (h.size() > 16 && h[16] == '\n' && FromUtf8(h.substr(0, 16)) == generation) return ERROR_SUCCESS;
      }
    }
    return Load(f.get(), st);
  }

  // Reads the whole file before any parsing, so a read error leaves the current tree as it was.
  DWORD Load(int fd, const struct stat& st) {
    std::string text;
    char buf[65536];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        DWORD e = ErrnoToWinError(errno);
        problem = Format(SRegistreIllisible, FromUtf8(file), RegistryErrorText(e));
        return e;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    return Parse(text, st);
  }

  // Checks from the outside in: header, closing line, checksum, then the entries. The new tree is
  // built apart and replaces root only once the last check has passed.
  DWORD Parse(std::string_view text, const struct stat& st) {
    if (text.empty()) return Damaged(st, LoadResString(SRegistreFichierVide));
    if (!text.starts_with(kMagic)) return Damaged(st, LoadResString(SRegistreEnTete));
    size_t eol = text.find('\n');
    std::string_view gen = text.substr(kMagic.size(), eol == std::string_view::npos ? eol : eol - kMagic.size());
    if (eol == std::string_view::npos || gen.size() != 16) return Damaged(st, LoadResString(SRegistreEnTete));
    for (char c : gen)
      if (HexDigit(c) < 0) return Damaged(st, LoadResString(SRegistreEnTete));
    // The last line, "FIN\t<entries>\t<crc32>", closes the file: without it the
    // file was cut short.
    if (text.back() != '\n') return Damaged(st, LoadResString(SRegistreTronque));
    // Looks for the line feed before the final one. In a file made of the header alone there is
    // none, npos + 1 gives 0, and the lastStart test below rejects it.
    size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
    std::vector<std::string_view> fields;
    SplitTabs(last, fields);
    if (fields.size() != 3 || fields[0] != "FIN" || lastStart <= eol) {
      // A closing line found elsewhere means that something was added after it; none at all means
      // that the end is lost.
      size_t fin = text.find("\nFIN\t");
      return Damaged(st, LoadResString(fin == std::string_view::npos ? SRegistreTronque : SRegistreApresFin));
    }
    uint64_t expectedCount, expectedCrc;
    // The checksum has exactly eight digits, as Save pads it to that width.
    if (!ParseDecimal(fields[1], ~0ull, expectedCount) || fields[2].size() != 8)
      return Damaged(st, LoadResString(SRegistreTronque));
    expectedCrc = 0;
    for (char c : fields[2]) {
      int d = HexDigit(c);
      if (d < 0) return Damaged(st, LoadResString(SRegistreTronque));
      expectedCrc = expectedCrc * 16 + static_cast<uint64_t>(d);
    }
    // Covers everything before the closing line, header included.
    if (Crc32(text.substr(0, lastStart)) != expectedCrc) return Damaged(st, LoadResString(SRegistreSomme));

    Key parsed;
    Key* current = nullptr;
    // Keys that have had a line of their own. A parent made on the way to "A\B" is not in the set,
    // so a later line for "A" is still accepted, once.
    std::unordered_set<Key*> declared;
    std::vector<String> parts;
    size_t count = 0, lineNo = 1, pos = eol + 1;
    while (pos < lastStart) {
      size_t end = text.find('\n', pos);
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      ++lineNo;
      SplitTabs(line, fields);
      if (fields[0] == "K" && fields.size() == 2) {
        String path;
        // The empty path of the root entry passes and selects parsed itself.
        if (!Unescape(fields[1], path) || SplitPath(path, parts) != ERROR_SUCCESS)
          return LineDamage(lineNo, st, SRegistreCleIncorrecte);
        Key* k = &parsed;
        for (const auto& p : parts) {
          auto& slot = k->subkeys[Fold(p)];
          if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = p;
          }
          k = slot.get();
        }
        if (!declared.insert(k).second) return LineDamage(lineNo, st, SRegistreCleDouble);
        // The value lines that follow belong to this key until the next key line.
        current = k;
      } else if (fields[0] == "V" && fields.size() >= 4) {
        if (!current) return LineDamage(lineNo, st, SRegistreValeurSansCle);
        Value v;
        uint64_t type;
        if (!Unescape(fields[1], v.name) || v.name.size() > kMaxValueName)
          return LineDamage(lineNo, st, SRegistreLigneMalFormee);
        if (!ParseDecimal(fields[2], 0xFFFFFFFFull, type)) return LineDamage(lineNo, st, SRegistreTypeIncorrect);
        v.type = static_cast<DWORD>(type);
        // Fields 0 to 3 are the tag, name, type and encoding; the payload is what remains,
        // possibly nothing.
        if (!DecodeValue(fields[3], v.type, std::span(fields).subspan(4), v.data))
          return LineDamage(lineNo, st, SRegistreDonneesIncorrectes);
        if (current->FindValue(v.name)) return LineDamage(lineNo, st, SRegistreValeurDouble);
        current->values.push_back(std::move(v));
      } else {
        return LineDamage(lineNo, st, SRegistreLigneMalFormee);
      }
      ++count;
    }
    if (count != expectedCount) return Damaged(st, LoadResString(SRegistreNombre));
    root = std::move(parsed);
    generation = FromUtf8(gen);
    state = State::Loaded;
    problem.clear();
    return ERROR_SUCCESS;
  }

  // write may take only part of the data, so the loop goes on with the rest.
  DWORD WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
      ssize_t n = write(fd, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return ErrnoToWinError(errno);
      }
      data.remove_prefix(static_cast<size_t>(n));
    }
    return ERROR_SUCCESS;
  }

  // Temp file, flush, rename, flush the folder: the file is always whole.
  DWORD Save() {
    // A new generation for each save is what lets other processes see that their tree is out of
    // date.
    String gen = NewGeneration();
    std::string text = std::string(kMagic) + ToUtf8(gen) + "\n";
    size_t count = 0;
    WriteKey(text, root, String(), count);
    char fin[64];
    // The checksum must be computed before the closing line is appended, because Parse computes it
    // over the text without that line.
    snprintf(fin, sizeof fin, "FIN\t%zu\t%08x\n", count, Crc32(text));
    text += fin;

    if (DWORD e = EnsureFolder(folder)) return e;
    // Renaming over the file needs only the folder's rights: a file this
    // process may not write is refused, as writing into it would be.
    if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return ErrnoToWinError(errno);
    // The fixed name is enough because one writer at a time holds the exclusive lock. O_TRUNC
    // clears what an interrupted save may have left.
    int fd = open(tmpFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return ErrnoToWinError(errno);
    DWORD e = WriteAll(fd, text);
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (!e && fsync(fd) != 0) e = ErrnoToWinError(errno);
    // Closes even after an error, but keeps the first error as the result.
    if (close(fd) != 0 && !e) e = ErrnoToWinError(errno);
    if (!e && rename(tmpFile.c_str(), file.c_str()) != 0) e = ErrnoToWinError(errno);
    if (e) {
      unlink(tmpFile.c_str());
      return e;
    }
    // The rename itself must reach the disk before the change is reported done.
    UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
    // Set only after success: the next Refresh then recognises this save as its own and does not
    // reload it.
    generation = gen;
    return ERROR_SUCCESS;
  }
};

namespace {

// Holds the store's mutex and the file lock for one operation.
class Session {
 public:
  explicit Session(RegistryStore::Impl& s) : s_(s), lock_(s.mutex) {}
  ~Session() {
    // The destructor body runs before lock_ is released, so the file is unlocked while other
    // threads are still held off.
    if (flocked_) flock(s_.lockFd, LOCK_UN);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Must succeed before the tree is used. On failure the destructor still releases whatever was
  // taken.
  DWORD Open(bool exclusive) {
    if (DWORD e = s_.OpenLockFile(exclusive)) return e;
    // No descriptor means a read where the lock file could not be opened; it goes ahead without
    // the lock.
    if (s_.lockFd >= 0) {
      while (flock(s_.lockFd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno != EINTR) return ErrnoToWinError(errno);
      }
      flocked_ = true;
    }
    return s_.Refresh();
  }

  // Saves a change; a failed save reloads the file at the next operation, so the
  // change is forgotten as it never reached the disk.
  DWORD Commit() {
    DWORD e = s_.Save();
    // Unloaded also switches off the generation shortcut in Refresh, which would otherwise take
    // the altered tree for the saved one.
    if (e) s_.state = RegistryStore::Impl::State::Unloaded;
    return e;
  }

 private:
  RegistryStore::Impl& s_;
  std::unique_lock<std::mutex> lock_;
  bool flocked_ = false;
};

}  // namespace

namespace {
// Runs `fn(session, key)` on the existing key at `path`, with the store locked
// for writing (`exclusive`) or reading and brought up to date first.
template <class F>
DWORD OnKey(RegistryStore::Impl& impl, StringView path, bool exclusive, F&& fn) {
  std::vector<String> parts;
  // A bad path is refused before any lock is taken or the file is read.
  if (DWORD e = SplitPath(path, parts)) return e;
  Session s(impl);
  if (DWORD e = s.Open(exclusive)) return e;
  Key* k = Walk(impl.root, parts);
  // Callers pass the path of a handle that was opened earlier, so a missing key means that it was
  // deleted since.
  if (!k) return ERROR_KEY_DELETED;
  // The key reference is good only during this call, while the session holds the locks.
  return fn(s, *k);
}
}  // namespace

RegistryStore::RegistryStore(std::string file) : impl_(std::make_unique<Impl>()) {
  // The lock and temporary files sit beside the data file. The lock is a file of its own because
  // each save replaces the data file, and a lock on the replaced file would protect nothing.
  impl_->file = std::move(file);
  impl_->lockFile = impl_->file + ".lock";
  impl_->tmpFile = impl_->file + ".tmp";
  impl_->folder = ParentOf(impl_->file);
}

RegistryStore::~RegistryStore() = default;

const std::string& RegistryStore::File() const { return impl_->file; }

// Creates the missing keys along the path and saves once for all of them. An existing key keeps
// the case of its name.
DWORD RegistryStore::CreateKey(StringView path, bool* created) {
  if (created) *created = false;
  std::vector<String> parts;
  if (DWORD e = SplitPath(path, parts)) return e;
  Session s(*impl_);
  if (DWORD e = s.Open(true)) return e;
  Key* k = &impl_->root;
  bool changed = false;
  for (const auto& p : parts) {
    auto& slot = k->subkeys[Fold(p)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = p;
      changed = true;
    }
    k = slot.get();
  }
  // Nothing new, so no save and no new generation for others to reload.
  if (!changed) return ERROR_SUCCESS;
  if (DWORD e = s.Commit()) return e;
  // Reported only once the save has succeeded. A new parent has no children, so any creation on
  // the way means that the last key is new too.
  if (created) *created = true;
  return ERROR_SUCCESS;
}

// Does not use OnKey because a missing key is reported here as not found, not as deleted.
DWORD RegistryStore::KeyExists(StringView path) {
  std::vector<String> parts;
  if (DWORD e = SplitPath(path, parts)) return e;
  Session s(*impl_);
  if (DWORD e = s.Open(false)) return e;
  return Walk(impl_->root, parts) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD RegistryStore::SetValue(StringView path, StringView name, DWORD type, std::span<const uint8_t> data) {
  if (name.size() > kMaxValueName) {
    // The path is checked first, so a bad path is reported ahead of the overlong name.
    std::vector<String> parts;
    if (DWORD e = SplitPath(path, parts)) return e;
    return ERROR_INVALID_PARAMETER;
  }
  return OnKey(*impl_, path, true, [&](Session& s, Key& k) -> DWORD {
    Value* v = k.FindValue(name);
    if (!v) {
      k.values.push_back(Value{String(name), type, {}});
      v = &k.values.back();
    } else if (v->type == type && std::equal(v->data.begin(), v->data.end(), data.begin(), data.end())) {
      return ERROR_SUCCESS;
    }
    // An existing value keeps its place in the order and the case of its name.
    v->type = type;
    v->data.assign(data.begin(), data.end());
    return s.Commit();
  });
}

DWORD RegistryStore::QueryValue(StringView path, StringView name, RegistryValue& value) {
  return OnKey(*impl_, path, false, [&](Session&, Key& k) -> DWORD {
    const Value* v = k.FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    value.Type = v->type;
    value.Data = v->data;
    return ERROR_SUCCESS;
  });
}

DWORD RegistryStore::DeleteValue(StringView path, StringView name) {
  return OnKey(*impl_, path, true, [&](Session& s, Key& k) -> DWORD {
    for (auto it = k.values.begin(); it != k.values.end(); ++it) {
      if (SameName(it->name, name)) {
        k.values.erase(it);
        // Returns at once, as the erase has made the iterator unusable.
        return s.Commit();
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

// Looks up the parent as well, because the key is removed from its parent's map, which destroys
// the whole branch under it.
DWORD RegistryStore::DeleteKey(StringView path, bool recursive) {
  std::vector<String> parts;
  if (DWORD e = SplitPath(path, parts)) return e;
  if (parts.empty()) return ERROR_ACCESS_DENIED;  // the root key stays
  Session s(*impl_);
  if (DWORD e = s.Open(true)) return e;
  String last = parts.back();
  parts.pop_back();
  Key* parent = Walk(impl_->root, parts);
  Key* k = parent ? parent->Sub(last) : nullptr;
  if (!k) return ERROR_FILE_NOT_FOUND;
  // Sub-keys block a plain deletion; values do not.
  if (!recursive && !k->subkeys.empty()) return ERROR_ACCESS_DENIED;
  parent->subkeys.erase(Fold(last));
  return s.Commit();
}

// Removes the content and keeps the key itself, so handles on it still work. A key already empty
// is not saved again.
DWORD RegistryStore::EmptyKey(StringView path) {
  return OnKey(*impl_, path, true, [&](Session& s, Key& k) -> DWORD {
    if (k.subkeys.empty() && k.values.empty()) return ERROR_SUCCESS;
    k.subkeys.clear();
    k.values.clear();
    return s.Commit();
  });
}

// Indexes follow the folded names, so a key added or deleted between two calls shifts the ones
// after it. The name returned has its original case.
DWORD RegistryStore::EnumKey(StringView path, DWORD index, String& name) {
  return OnKey(*impl_, path, false, [&](Session&, Key& k) -> DWORD {
    if (index >= k.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = k.subkeys.begin();
    std::advance(it, index);
    name = it->second->name;
    return ERROR_SUCCESS;
  });
}

// Indexes follow the order in which values were added, and deleting one moves the later ones down.
DWORD RegistryStore::EnumValue(StringView path, DWORD index, String& name, RegistryValue& value) {
  return OnKey(*impl_, path, false, [&](Session&, Key& k) -> DWORD {
    if (index >= k.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k.values[index];
    name = v.name;
    value.Type = v.type;
    value.Data = v.data;
    return ERROR_SUCCESS;
  });
}

DWORD RegistryStore::QueryInfo(StringView path, DWORD* subKeys, DWORD* values) {
  return OnKey(*impl_, path, false, [&](Session&, Key& k) -> DWORD {
    // Either pointer may be null when that count is not wanted.
    if (subKeys) *subKeys = static_cast<DWORD>(k.subkeys.size());
    if (values) *values = static_cast<DWORD>(k.values.size());
    return ERROR_SUCCESS;
  });
}

// Refreshes first, so a file repaired in the meantime gives an empty text.
String RegistryStore::Problem() {
  Session s(*impl_);
  DWORD e = s.Open(false);
  return e ? impl_->problem : String();
}

// Renames a damaged file so that the next operation finds none and starts from an empty registry.
// A sound file is left in place and the call succeeds; other errors are returned as they are.
DWORD RegistryStore::SetAsideDamaged() {
  Session s(*impl_);
  DWORD e = s.Open(true);
  if (e != ERROR_REGISTRY_CORRUPT) return e;
  char stamp[32];
  time_t now = time(nullptr);
  struct tm tmv {};
  localtime_r(&now, &tmv);
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tmv);
  std::string aside = impl_->file + ".endommage-" + stamp;
  // If the name is taken, as after two calls within a second, -2, -3 and so on are tried. The
  // exclusive lock keeps other stores on this file out meanwhile.
  for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n)
    aside = impl_->file + ".endommage-" + stamp + "-" + std::to_string(n);
  if (rename(impl_->file.c_str(), aside.c_str()) != 0) return ErrnoToWinError(errno);
  impl_->state = Impl::State::Unloaded;
  impl_->problem.clear();
  return ERROR_SUCCESS;
}

// ---- The roots and handles ----

namespace {

// What an opened handle points to: the path is kept as text and walked again at each use, so a
// handle holds no pointer into a tree that a refresh may replace.
struct OpenedKey : HKEY__ {
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM access;
};

// Guards the two containers below.
std::mutex g_mutex;
// The handles now open. A handle is looked up here before it is dereferenced, so a closed or
// unknown one gives an error.
std::unordered_set<const HKEY__*> g_handles;
// One store per file, so the whole process shares one tree and one mutex for it.
std::map<std::string, std::shared_ptr<RegistryStore>> g_stores;

const char* RootFileName(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE.nvreg";
  if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER.nvreg";
  return nullptr;
}

// Makes the store on first use; the file itself is not touched until an operation runs. Null for a
// key that is not one of the two roots.
std::shared_ptr<RegistryStore> StoreOfRoot(HKEY root) {
  std::string file = RegistryFile(root);
  if (file.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& slot = g_stores[file];
  if (!slot) slot = std::make_shared<RegistryStore>(file);
  return slot;
}

String Join(StringView base, StringView sub) {
  if (base.empty()) return String(sub);
  if (sub.empty()) return String(base);
  String r(base);
  r += u'\\';
  r += sub;
  return r;
}

// The store, full path and rights of a handle followed by a sub-key.
DWORD Resolve(HKEY key, StringView sub, std::shared_ptr<RegistryStore>& store, String& path, REGSAM& access) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
    store = StoreOfRoot(key);
    path = String(sub);
    access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!key || !g_handles.count(key)) return ERROR_INVALID_HANDLE;
  const auto* h = static_cast<const OpenedKey*>(key);
  store = h->store;
  path = Join(h->path, sub);
  access = h->access;
  return ERROR_SUCCESS;
}

HKEY NewHandle(std::shared_ptr<RegistryStore> store, String path, REGSAM access) {
  // Left in place, it would make Join produce a doubled backslash, which SplitPath refuses.
  if (!path.empty() && path.back() == u'\\') path.pop_back();  // the trailing "\" the caller may give
  auto* h = new OpenedKey{{0}, std::move(store), std::move(path), access};
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handles.insert(h);
  return h;
}

// A null data asks for the size only. A buffer that is too small gets nothing, but *size tells how
// much is needed: 6 bytes into a buffer of 4 sets it to 6 and answers ERROR_MORE_DATA.
DWORD CopyOut(const std::vector<uint8_t>& bytes, void* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  DWORD needed = static_cast<DWORD>(bytes.size());
  if (data) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    // Skipped when empty, as an empty vector's pointer may be null.
    if (needed) std::memcpy(data, bytes.data(), needed);
  }
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

// Closes a temporary handle on each way out; key stays null if the opening failed.
struct KeyCloser {
  HKEY key = nullptr;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

std::string RegistryFile(HKEY root) {
  const char* name = RootFileName(root);
  if (!name) return {};
  return (SettingsAreaFolder(SettingsArea::Registry) / name).string();
}

DWORD RegCreateKeyEx(HKEY key, StringView subKey, DWORD options, REGSAM access, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, subKey, store, path, rights)) return e;
  // The right is needed only when a sub-key is named. The new handle then carries the rights asked
  // for in access, not those of its parent.
  if (!subKey.empty() && !(rights & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  bool created = false;
  if (DWORD e = store->CreateKey(path, &created)) return e;
  // Both outcomes are a success; disposition is how the caller tells them apart.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(std::move(store), std::move(path), access);
  return ERROR_SUCCESS;
}

DWORD RegOpenKeyEx(HKEY key, StringView subKey, DWORD options, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  (void)options;  // only REG_OPTION_OPEN_LINK exists there, and there are no links here
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, subKey, store, path, rights)) return e;
  if (DWORD e = store->KeyExists(path)) return e == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : e;
  *result = NewHandle(std::move(store), std::move(path), access);
  return ERROR_SUCCESS;
}

DWORD RegCloseKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  const OpenedKey* h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Erasing under the lock lets one caller win when two threads close the same handle; the other
    // gets an error and does not delete.
    if (!key || !g_handles.erase(key)) return ERROR_INVALID_HANDLE;
    h = static_cast<const OpenedKey*>(key);
  }
  // Deleted as an OpenedKey, so that its store reference and its path are released.
  delete h;
  return ERROR_SUCCESS;
}

DWORD RegSetValueEx(HKEY key, StringView valueName, DWORD type, const void* data, DWORD size) {
  // A null pointer is accepted with size 0 and stores an empty value.
  if (!data && size) return ERROR_NOACCESS;
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, {}, store, path, rights)) return e;
  if (!(rights & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return store->SetValue(path, valueName, type, std::span(static_cast<const uint8_t*>(data), size));
}

DWORD RegQueryValueEx(HKEY key, StringView valueName, DWORD* type, void* data, DWORD* size) {
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, {}, store, path, rights)) return e;
  if (!(rights & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  RegistryValue v;
  if (DWORD e = store->QueryValue(path, valueName, v)) return e;
  // Set before the copy, so the type is known even when the buffer turns out too small.
  if (type) *type = v.Type;
  return CopyOut(v.Data, data, size);
}

DWORD RegDeleteValue(HKEY key, StringView valueName) {
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, {}, store, path, rights)) return e;
  if (!(rights & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return store->DeleteValue(path, valueName);
}

DWORD RegDeleteKeyValue(HKEY key, StringView subKey, StringView valueName) {
  KeyCloser k;
  if (DWORD e = RegOpenKeyEx(key, subKey, 0, KEY_SET_VALUE, &k.key)) return e;
  return RegDeleteValue(k.key, valueName);
}

DWORD RegDeleteKey(HKEY key, StringView subKey) {
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, subKey, store, path, rights)) return e;
  // Not recursive: a key that has sub-keys is refused.
  return store->DeleteKey(path, false);
}

DWORD RegDeleteTree(HKEY key, StringView subKey) {
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, subKey, store, path, rights)) return e;
  // With no sub-key named, the handle's own key is emptied but kept; a named one goes with
  // everything under it.
  if (subKey.empty()) return store->EmptyKey(path);
  return store->DeleteKey(path, true);
}

DWORD RegEnumKeyEx(HKEY key, DWORD index, String* name) {
  if (!name) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, {}, store, path, rights)) return e;
  if (!(rights & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  // Callers count index up from 0 until ERROR_NO_MORE_ITEMS.
  return store->EnumKey(path, index, *name);
}

DWORD RegEnumValue(HKEY key, DWORD index, String* name, DWORD* type, void* data, DWORD* size) {
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, {}, store, path, rights)) return e;
  if (!(rights & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  String n;
  RegistryValue v;
  if (DWORD e = store->EnumValue(path, index, n, v)) return e;
  // Name and type are given out even if the data does not fit, so the caller can retry the same
  // index with a larger buffer.
  if (name) *name = std::move(n);
  if (type) *type = v.Type;
  return CopyOut(v.Data, data, size);
}

DWORD RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* values) {
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  if (DWORD e = Resolve(key, {}, store, path, rights)) return e;
  if (!(rights & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return store->QueryInfo(path, subKeys, values);
}

// ---- Typed helpers ----

DWORD RegReadValue(HKEY key, StringView subKey, StringView name, RegistryValue& value) {
  KeyCloser k;
  if (DWORD e = RegOpenKeyEx(key, subKey, 0, KEY_READ, &k.key)) return e;
  std::shared_ptr<RegistryStore> store;
  String path;
  REGSAM rights;
  // Resolves the handle it has just opened and asks the store directly, which returns the whole
  // value without a size to negotiate.
  if (DWORD e = Resolve(k.key, {}, store, path, rights)) return e;
  return store->QueryValue(path, name, value);
}

// Creates the key if needed, then sets the value, as two separate saves: if the second fails, a
// key made by the first remains.
DWORD RegWriteValue(HKEY key, StringView subKey, StringView name, const RegistryValue& value) {
  KeyCloser k;
  if (DWORD e = RegCreateKeyEx(key, subKey, 0, KEY_WRITE, &k.key)) return e;
  return RegSetValueEx(k.key, name, value.Type, value.Data.data(), static_cast<DWORD>(value.Data.size()));
}

DWORD RegReadString(HKEY key, StringView subKey, StringView name, String& text) {
  RegistryValue v;
  if (DWORD e = RegReadValue(key, subKey, name, v)) return e;
  // An expandable string is returned as stored, with its variables not replaced.
  if (v.Type != REG_SZ && v.Type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  text = RegistryStringFromData(v.Data);
  return ERROR_SUCCESS;
}

DWORD RegReadDword(HKEY key, StringView subKey, StringView name, DWORD& number) {
  RegistryValue v;
  if (DWORD e = RegReadValue(key, subKey, name, v)) return e;
  // The size is checked as well as the type, because RegSetValueEx stores any number of bytes
  // under any type.
  if (v.Type != REG_DWORD || v.Data.size() != 4) return ERROR_INVALID_DATA;
  number = static_cast<DWORD>(LittleEndian(v.Data));
  return ERROR_SUCCESS;
}

DWORD RegReadQword(HKEY key, StringView subKey, StringView name, uint64_t& number) {
  RegistryValue v;
  if (DWORD e = RegReadValue(key, subKey, name, v)) return e;
  if (v.Type != REG_QWORD || v.Data.size() != 8) return ERROR_INVALID_DATA;
  number = LittleEndian(v.Data);
  return ERROR_SUCCESS;
}

DWORD RegReadMultiString(HKEY key, StringView subKey, StringView name, std::vector<String>& texts) {
  RegistryValue v;
  if (DWORD e = RegReadValue(key, subKey, name, v)) return e;
  if (v.Type != REG_MULTI_SZ) return ERROR_INVALID_DATA;
  texts = RegistryMultiStringFromData(v.Data);
  return ERROR_SUCCESS;
}

DWORD RegReadBinary(HKEY key, StringView subKey, StringView name, std::vector<uint8_t>& bytes) {
  RegistryValue v;
  if (DWORD e = RegReadValue(key, subKey, name, v)) return e;
  if (v.Type != REG_BINARY) return ERROR_INVALID_DATA;
  bytes = std::move(v.Data);
  return ERROR_SUCCESS;
}

DWORD RegWriteString(HKEY key, StringView subKey, StringView name, StringView text, DWORD type) {
  // Other types would label text as something that RegReadString then refuses.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_PARAMETER;
  return RegWriteValue(key, subKey, name, RegistryValue{type, RegistryStringData(text)});
}

DWORD RegWriteDword(HKEY key, StringView subKey, StringView name, DWORD number) {
  RegistryValue v{REG_DWORD, {}};
  PutLittleEndian(v.Data, number, 4);
  return RegWriteValue(key, subKey, name, v);
}

DWORD RegWriteQword(HKEY key, StringView subKey, StringView name, uint64_t number) {
  RegistryValue v{REG_QWORD, {}};
  PutLittleEndian(v.Data, number, 8);
  return RegWriteValue(key, subKey, name, v);
}

DWORD RegWriteMultiString(HKEY key, StringView subKey, StringView name, const std::vector<String>& texts) {
  return RegWriteValue(key, subKey, name, RegistryValue{REG_MULTI_SZ, RegistryMultiStringData(texts)});
}

DWORD RegWriteBinary(HKEY key, StringView subKey, StringView name, std::span<const uint8_t> bytes) {
  return RegWriteValue(key, subKey, name, RegistryValue{REG_BINARY, {bytes.begin(), bytes.end()}});
}

// Two bytes per character, low byte first, then a null: "Hi" gives 48 00 69 00 00 00. ValueLine
// and DecodeValue depend on this exact form.
std::vector<uint8_t> RegistryStringData(StringView text) {
  std::vector<uint8_t> d;
  d.reserve(text.size() * 2 + 2);
  for (char16_t c : text) PutLittleEndian(d, c, 2);
  PutLittleEndian(d, 0, 2);
  return d;
}

// Each string with its null, then one more null: "a" and "b" give 61 00 00 00 62 00 00 00 00 00.
// An empty list is just 00 00. An empty string inside the list would read back as its end.
std::vector<uint8_t> RegistryMultiStringData(const std::vector<String>& texts) {
  std::vector<uint8_t> d;
  for (const auto& t : texts) {
    auto one = RegistryStringData(t);
    d.insert(d.end(), one.begin(), one.end());
  }
  PutLittleEndian(d, 0, 2);
  return d;
}

// Stops at the first null and does without one if it is missing.
String RegistryStringFromData(std::span<const uint8_t> data) {
  String s = CharsOf(data);
  if (size_t z = s.find(u'\0'); z != String::npos) s.resize(z);
  return s;
}

std::vector<String> RegistryMultiStringFromData(std::span<const uint8_t> data) {
  String all = CharsOf(data);
  std::vector<String> texts;
  size_t start = 0;
  while (start < all.size()) {
    size_t z = all.find(u'\0', start);
    if (z == start) break;  // the empty string closes the list
    // A last string without its null is kept up to the end of the data.
    texts.push_back(all.substr(start, z == String::npos ? String::npos : z - start));
    if (z == String::npos) break;
    start = z + 1;
  }
  return texts;
}

String RegistryProblem(HKEY root) {
  auto store = StoreOfRoot(root);
  return store ? store->Problem() : String();
}

// A key other than the two roots has no file of its own and is refused.
DWORD RegistrySetAsideDamaged(HKEY root) {
  auto store = StoreOfRoot(root);
  return store ? store->SetAsideDamaged() : ERROR_INVALID_HANDLE;
}

// Codes without a wording of their own here fall through to the system's message.
String RegistryErrorText(DWORD code) {
  switch (code) {
    case ERROR_BADKEY: return LoadResString(SErreurBadKey);
    case ERROR_CANTOPEN: return LoadResString(SErreurCantOpen);
    case ERROR_CANTREAD: return LoadResString(SErreurCantRead);
    case ERROR_CANTWRITE: return LoadResString(SErreurCantWrite);
    case ERROR_REGISTRY_CORRUPT: return LoadResString(SErreurCorrupt);
    case ERROR_KEY_DELETED: return LoadResString(SErreurKeyDeleted);
    default: return SysErrorMessage(code);
  }
}
