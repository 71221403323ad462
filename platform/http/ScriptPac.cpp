/*
 * Runs a proxy configuration script in a duktape heap of its own and turns its answer into a proxy
 * list. EvaluerScriptPac creates the heap over a counting allocator, sets the deadline, then has
 * Evaluer install the helpers, run the script and call FindProxyForURL inside a protected call.
 * The answer comes back as text through TEvaluation, and ProxiesDepuisResultatPac parses it as a
 * separate step. Evaluations share two things: the helpers' bytecode, built once, and the
 * resolver, guarded by a mutex.
 */
#include "platform/http/ScriptPac.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "duktape.h"
#include "platform/core/Format.h"
#include "platform/core/ResString.h"

namespace {

// The standard helpers that need no system service, in JavaScript.
constexpr char kAidesPac[] = R"JS(
function dnsDomainIs(host, domain) {
  host = String(host); domain = String(domain);
  return host.length >= domain.length && host.substring(host.length - domain.length) == domain;
}
function dnsDomainLevels(host) { return String(host).split('.').length - 1; }
function isPlainHostName(host) { return String(host).indexOf('.') == -1; }
function localHostOrDomainIs(host, hostdom) {
  host = String(host); hostdom = String(hostdom);
  return host == hostdom || hostdom.lastIndexOf(host + '.', 0) == 0;
}
function isResolvable(host) { return dnsResolve(host) != null; }
function convert_addr(ip) {
  var b = String(ip).split('.');
  return ((b[0] & 0xff) << 24 | (b[1] & 0xff) << 16 | (b[2] & 0xff) << 8 | (b[3] & 0xff)) >>> 0;
}
function isInNet(ip, pattern, mask) {
  ip = String(ip);
  if (!/^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(ip)) { ip = dnsResolve(ip); if (ip == null) return false; }
  var m = convert_addr(mask);
  return ((convert_addr(ip) & m) >>> 0) == ((convert_addr(pattern) & m) >>> 0);
}
function shExpMatch(str, pattern) {
  var re = String(pattern).replace(/[.+^${}()|[\]\\\/]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
  return new RegExp('^' + re + '$').test(String(str));
}
var __nvJours = ['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
var __nvMois = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
function __nvArgs(a) {
  var r = Array.prototype.slice.call(a), gmt = r.length > 0 && r[r.length - 1] == 'GMT';
  if (gmt) r.pop();
  return { v: r, gmt: gmt, d: new Date() };
}
function __nvDans(a, b, x) { return a <= b ? (a <= x && x <= b) : (x >= a || x <= b); }
function weekdayRange() {
  var p = __nvArgs(arguments), j = p.gmt ? p.d.getUTCDay() : p.d.getDay();
  var a = __nvJours.indexOf(String(p.v[0])), b = p.v.length > 1 ? __nvJours.indexOf(String(p.v[1])) : a;
  return a >= 0 && b >= 0 && __nvDans(a, b, j);
}
function timeRange() {
  var p = __nvArgs(arguments), v = p.v, d = p.d;
  var t = (p.gmt ? d.getUTCHours() : d.getHours()) * 3600 + (p.gmt ? d.getUTCMinutes() : d.getMinutes()) * 60 +
          (p.gmt ? d.getUTCSeconds() : d.getSeconds());
  var a, b;
  if (v.length == 1) { a = v[0] * 3600; b = a + 3599; }
  else if (v.length == 2) { a = v[0] * 3600; b = v[1] * 3600 + 3599; }
  else if (v.length == 4) { a = v[0] * 3600 + v[1] * 60; b = v[2] * 3600 + v[3] * 60 + 59; }
  else if (v.length == 6) { a = v[0] * 3600 + v[1] * 60 + +v[2]; b = v[3] * 3600 + v[4] * 60 + +v[5]; }
  else return false;
  return __nvDans(a, b, t);
}
function dateRange() {
  var p = __nvArgs(arguments), v = p.v, d = p.d;
  var courant = { j: p.gmt ? d.getUTCDate() : d.getDate(), m: p.gmt ? d.getUTCMonth() : d.getMonth(),
                  a: p.gmt ? d.getUTCFullYear() : d.getFullYear() };
  function genre(x) {
    if (typeof x == 'string' && __nvMois.indexOf(x) >= 0) return 'm';
    if (typeof x == 'number') return x > 31 ? 'a' : 'j';
    return '';
  }
  function valeur(x) { return typeof x == 'string' ? __nvMois.indexOf(x) : x; }
  function cle(parties, source) {
    var r = 0;
    if ('a' in parties) r += source.a * 10000;
    if ('m' in parties) r += source.m * 100;
    if ('j' in parties) r += source.j;
    return r;
  }
  if (v.length == 0 || v.length > 6) return false;
  var n = v.length == 1 ? 1 : v.length / 2;
  if (v.length > 1 && v.length % 2 != 0) return false;
  var debut = {}, fin = {}, parties = {};
  for (var i = 0; i < n; i++) {
    var g = genre(v[i]);
    if (g == '' || g != genre(v.length == 1 ? v[i] : v[i + n])) return false;
    parties[g] = true;
    debut[g] = valeur(v[i]);
    fin[g] = valeur(v.length == 1 ? v[i] : v[i + n]);
  }
  var a = cle(parties, debut), b = cle(parties, fin), x = cle(parties, courant);
  return 'a' in parties ? (a <= x && x <= b) : __nvDans(a, b, x);
}
)JS";

// Guards gResolveur, and is held just long enough to copy or replace it.
std::mutex gVerrouResolveur;
TResolveurPac gResolveur;

// Asks for IPv4 only, because the script's helpers work on dotted addresses, and keeps the first
// answer. An empty string means failure and reaches the script as null.
std::string ResoudreSysteme(const std::string& ANom) {
  addrinfo indications{};
  indications.ai_family = AF_INET;
  indications.ai_socktype = SOCK_STREAM;
  addrinfo* resultat = nullptr;
  if (getaddrinfo(ANom.c_str(), nullptr, &indications, &resultat) != 0 || !resultat) return std::string();
  char texte[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(resultat->ai_addr)->sin_addr, texte, sizeof(texte));
  freeaddrinfo(resultat);
  return texte;
}

std::string Resoudre(const std::string& ANom) {
  TResolveurPac resolveur;
  {
    std::lock_guard verrou(gVerrouResolveur);
    // The resolver is copied under the lock and called outside it: a slow lookup does not hold up
    // other threads, and a resolver may call DefinirResolveurPac without a deadlock.
    resolveur = gResolveur;
  }
  return resolveur ? resolveur(ANom) : ResoudreSysteme(ANom);
}

// The first IPv4 address of an interface that is up and not the loopback.
std::string AdresseLocale() {
  ifaddrs* liste = nullptr;
  // The answer when the list cannot be read or holds no other IPv4 address.
  std::string r = "127.0.0.1";
  if (getifaddrs(&liste) != 0) return r;
  for (ifaddrs* i = liste; i; i = i->ifa_next) {
    // getifaddrs gives a null address for an interface that has none.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* a = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
    // The address is in network order; once converted, its top byte is the first number, 127 for
    // the whole loopback range.
    if ((ntohl(a->sin_addr.s_addr) >> 24) == 127) continue;
    char texte[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a->sin_addr, texte, sizeof(texte));
    r = texte;
    break;
  }
  freeifaddrs(liste);
  return r;
}

// Coerces any argument to text without throwing. A name over 255 bytes is answered with null and
// no lookup. The returned 1 tells duktape that the value on top of the stack is the result.
duk_ret_t DnsResolve(duk_context* ctx) {
  const std::string nom = duk_safe_to_string(ctx, 0);
  const std::string adresse = nom.size() > 255 ? std::string() : Resoudre(nom);
  if (adresse.empty()) duk_push_null(ctx);
  else duk_push_string(ctx, adresse.c_str());
  return 1;
}

duk_ret_t MyIpAddress(duk_context* ctx) {
  duk_push_string(ctx, AdresseLocale().c_str());
  return 1;
}

// The heap's user data: the deadline first (read by the C time check), then
// the memory count. Every block carries its size in front.
struct TLimitesHeap {
  // In nanoseconds of the monotonic clock; 0 turns the time check off. It must stay the first
  // member, where the C side reads it.
  long long Echeance = 0;
  // The sum of the sizes duktape asked for; the headers in front of the blocks are not counted.
  size_t Utilise = 0;
  // Set when the quota refuses a block and never cleared, so that EvaluerScriptPac can tell the
  // cause after the script has failed.
  bool MemoireEpuisee = false;
};
// Larger than the size it holds, so that the pointer handed out keeps a 16-byte alignment when
// malloc's has it.
constexpr size_t kEnTete = 16;

void* Allouer(void* AUdata, duk_size_t ATaille) {
  auto* l = static_cast<TLimitesHeap*>(AUdata);
  // The size is tested alone first, so that the sum cannot wrap around: both of its terms are then
  // within the limit.
  if (ATaille > kMemoireMaxScriptPac || l->Utilise + ATaille > kMemoireMaxScriptPac) {
    l->MemoireEpuisee = true;
    return nullptr;
  }
  auto* p = static_cast<unsigned char*>(std::malloc(ATaille + kEnTete));
  if (!p) return nullptr;
  std::memcpy(p, &ATaille, sizeof(ATaille));
  l->Utilise += ATaille;
  return p + kEnTete;
}

void Liberer(void* AUdata, void* APtr) {
  if (!APtr) return;
  auto* l = static_cast<TLimitesHeap*>(AUdata);
  // Steps back to the start of the real block, where Allouer or Reallouer wrote the size. That
  // address, not APtr, is the one to free.
  unsigned char* p = static_cast<unsigned char*>(APtr) - kEnTete;
  size_t taille;
  std::memcpy(&taille, p, sizeof(taille));
  l->Utilise -= taille;
  std::free(p);
}

// Follows realloc's contract as duktape expects it: a null pointer allocates, a size of 0 frees
// and answers null.
void* Reallouer(void* AUdata, void* APtr, duk_size_t ATaille) {
  if (!APtr) return Allouer(AUdata, ATaille);
  if (ATaille == 0) {
    Liberer(AUdata, APtr);
    return nullptr;
  }
  auto* l = static_cast<TLimitesHeap*>(AUdata);
  unsigned char* p = static_cast<unsigned char*>(APtr) - kEnTete;
  size_t ancienne;
  std::memcpy(&ancienne, p, sizeof(ancienne));
  // Shrinking is never refused. For growth the old size is taken off first: with 1000 in use,
  // going from 200 to 500 makes 1300, not 1500.
  if (ATaille > ancienne && (ATaille > kMemoireMaxScriptPac || l->Utilise - ancienne + ATaille > kMemoireMaxScriptPac)) {
    l->MemoireEpuisee = true;
    return nullptr;
  }
  auto* n = static_cast<unsigned char*>(std::realloc(p, ATaille + kEnTete));
  // A failed realloc leaves the old block valid, so its header and the count must stay as they
  // are.
  if (!n) return nullptr;
  std::memcpy(n, &ATaille, sizeof(ATaille));
  l->Utilise = l->Utilise - ancienne + ATaille;
  return n + kEnTete;
}

// Failures outside a protected call: none is expected (every call is
// protected); stopping the process is the only safe answer of the engine.
void Fatale(void*, const char*) { std::abort(); }

NV_RESOURCESTRING(SScriptPacTropGrand, u"Le script de configuration automatique du proxy est trop grand.");
NV_RESOURCESTRING(SScriptPacErreur, u"Erreur du script de configuration automatique du proxy : %s");
NV_RESOURCESTRING(SScriptPacSansFonction,
                  u"Le script de configuration automatique du proxy ne définit pas la fonction FindProxyForURL.");
NV_RESOURCESTRING(SScriptPacDelai,
                  u"Le script de configuration automatique du proxy a dépassé le temps qui lui est accordé.");
NV_RESOURCESTRING(SScriptPacMemoire,
                  u"Le script de configuration automatique du proxy a dépassé la mémoire qui lui est accordée.");

// Monotonic, so that a change of the system's date neither shortens nor extends a script's time.
long long Maintenant() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Carries the call's input and output across duk_safe_call, which passes a single pointer. The
// views point into the caller's buffers and hold for the duration of the call.
struct TEvaluation {
  std::string_view Script, Url, Hote;
  std::string Resultat;
  // Tells a script without FindProxyForURL from one that raised a TypeError of its own.
  bool SansFonction = false;
};

// The helpers compiled once for the process, as duktape bytecode: compiling
// them again in every heap took about a third of an evaluation. Only this
// bytecode, made here by the same engine, is ever loaded (never a script's).
// Empty if the compiling failed: each evaluation then compiles the text.
const std::string& BytecodeAidesPac() {
  // Initialised by the first caller while concurrent ones wait. It uses a separate heap with its
  // own limits, so this memory is not charged to the script being evaluated, and its zero deadline
  // means no time check.
  static const std::string bytecode = [] {
    std::string octets;
    TLimitesHeap limites;
    duk_context* ctx = duk_create_heap(Allouer, Reallouer, Liberer, &limites, Fatale);
    if (!ctx) return octets;
    duk_push_string(ctx, "aides");
    // 0 means success and leaves the function on the stack, which the dump replaces with a buffer.
    // That buffer belongs to the heap, hence the copy before the heap is destroyed.
    if (duk_pcompile_string_filename(ctx, 0, kAidesPac) == 0) {
      duk_dump_function(ctx);
      duk_size_t taille = 0;
      const void* donnees = duk_get_buffer_data(ctx, -1, &taille);
      if (donnees) octets.assign(static_cast<const char*>(donnees), taille);
    }
    duk_destroy_heap(ctx);
    return octets;
  }();
  return bytecode;
}

// Runs on the heap's value stack, inside duk_safe_call: any error lands in
// the caller as the error value on top of the stack.
duk_ret_t Evaluer(duk_context* ctx, void* AUdata) {
  auto* e = static_cast<TEvaluation*>(AUdata);
  duk_push_global_object(ctx);
  // Both C functions must exist before any script code runs: the helpers isResolvable and isInNet
  // call dnsResolve. At -2 lies the global object, under the function just pushed.
  duk_push_c_function(ctx, DnsResolve, 1);
  duk_put_prop_string(ctx, -2, "dnsResolve");
  duk_push_c_function(ctx, MyIpAddress, 0);
  duk_put_prop_string(ctx, -2, "myIpAddress");
  duk_pop(ctx);
  if (const std::string& bytecode = BytecodeAidesPac(); !bytecode.empty()) {
    // The bytecode must sit in a buffer of this heap; duk_load_function then replaces that buffer
    // with a callable function.
    void* tampon = duk_push_fixed_buffer(ctx, bytecode.size());
    std::memcpy(tampon, bytecode.data(), bytecode.size());
    duk_load_function(ctx);
  } else {
    duk_push_string(ctx, "aides");
    duk_compile_string_filename(ctx, 0, kAidesPac);
  }
  // Compiling defines nothing yet: this call runs the helper text and puts its functions on the
  // global object. The result is of no use and is popped.
  duk_call(ctx, 0);
  duk_pop(ctx);
  // Comes after the helpers, so a script that defines a function of the same name replaces ours.
  // The length is passed explicitly, so a zero byte does not cut the text.
  duk_push_lstring(ctx, e->Script.data(), e->Script.size());
  duk_push_string(ctx, "pac");
  duk_compile(ctx, 0);
  duk_call(ctx, 0);
  duk_pop(ctx);
  duk_push_global_object(ctx);
  duk_get_prop_string(ctx, -1, "FindProxyForURL");
  if (!duk_is_function(ctx, -1)) {
    e->SansFonction = true;
    // A negative return makes duktape throw, which ends the protected call as a failure; the flag
    // set just before picks the message.
    return DUK_RET_TYPE_ERROR;
  }
  duk_push_lstring(ctx, e->Url.data(), e->Url.size());
  duk_push_lstring(ctx, e->Hote.data(), e->Hote.size());
  duk_call(ctx, 2);
  duk_size_t longueur = 0;
  // The answer need not be a string: null becomes the text "null", which ProxiesDepuisResultatPac
  // skips as an unknown word.
  const char* texte = duk_safe_to_lstring(ctx, -1, &longueur);
  // Copied now, because the text belongs to the heap and goes with it.
  e->Resultat.assign(texte, longueur);
  return 0;
}

bool ItemProxyValide(std::string_view AItem) {
  if (AItem.empty() || AItem.size() > 262) return false;
  for (char c : AItem)
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '@' || c == ';' || c == 0x7F) return false;
  return true;
}

}  // namespace

// An empty function brings back the system's resolver. Resoudre copies the current one at each
// lookup, so a script already running sees the change at its next dnsResolve.
void DefinirResolveurPac(TResolveurPac AResolveur) {
  std::lock_guard verrou(gVerrouResolveur);
  gResolveur = std::move(AResolveur);
}

// On success AErreur is empty; on failure AResultat is empty and AErreur holds a message ready to
// show.
bool EvaluerScriptPac(std::string_view AScript, std::string_view AUrl, std::string_view AHote, std::string& AResultat,
                      String& AErreur, int64_t ADelaiMs) {
  AResultat.clear();
  AErreur.clear();
  if (AScript.size() > kTailleMaxScriptPac) {
    AErreur = LoadResString(SScriptPacTropGrand);
    return false;
  }
  // Must outlive the heap, whose allocator updates it until the last block is freed.
  TLimitesHeap limites;
  duk_context* ctx = duk_create_heap(Allouer, Reallouer, Liberer, &limites, Fatale);
  if (!ctx) {
    AErreur = LoadResString(SScriptPacMemoire);
    return false;
  }
  // Milliseconds to nanoseconds: 5000 gives 5,000,000,000. Set once the heap exists, so creating
  // it is not counted, while loading the helpers is.
  limites.Echeance = Maintenant() + ADelaiMs * 1000000LL;
  TEvaluation e{AScript, AUrl, AHote, {}};
  // No argument and one result: the stack then holds exactly one value, which is the error when
  // the call failed.
  const duk_int_t rc = duk_safe_call(ctx, Evaluer, &e, 0, 1);
  // Running out of time looks like any other script error, so the clock is what tells. It is read
  // before the message is built. A script that finished late but without an error still succeeds.
  const bool depasse = Maintenant() >= limites.Echeance;
  bool succes = rc == DUK_EXEC_SUCCESS;
  if (!succes) {
    std::string message;
    // A script may throw any value, not just an Error: `throw "x"` has no message property and is
    // converted as it is.
    if (duk_is_error(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "message");
      message = duk_safe_to_string(ctx, -1);
      duk_pop(ctx);
    } else {
      message = duk_safe_to_string(ctx, -1);
    }
    // From the surest cause to the vaguest: the flag is exact, while the clock and the quota are
    // deduced afterwards. The script's own message comes last, cut to 500 bytes.
    if (e.SansFonction) AErreur = LoadResString(SScriptPacSansFonction);
    else if (depasse) AErreur = LoadResString(SScriptPacDelai);
    else if (limites.MemoireEpuisee) AErreur = LoadResString(SScriptPacMemoire);
    else AErreur = Format(SScriptPacErreur, FromUtf8(message.substr(0, 500)));
  } else {
    AResultat = std::move(e.Resultat);
  }
  // No time check while the heap is destroyed.
  limites.Echeance = 0;
  duk_destroy_heap(ctx);
  return succes;
}

// Keeps the order of the answer and drops the keywords: "PROXY a:80; SOCKS b:1; HTTPS c:443;
// DIRECT; PROXY d:80" gives "a:80;c:443". An empty result means that no usable proxy comes before
// DIRECT or the end.
String ProxiesDepuisResultatPac(std::string_view AResultat) {
  String proxies;
  size_t debut = 0;
  while (debut <= AResultat.size()) {
    size_t fin = AResultat.find(';', debut);
    if (fin == std::string_view::npos) fin = AResultat.size();
    std::string_view item = AResultat.substr(debut, fin - debut);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    const size_t blanc = item.find_first_of(" \t");
    // With no blank in the item, the whole of it is the keyword. Upper-casing makes "proxy a:80"
    // count as well.
    std::string mot(item.substr(0, blanc));
    for (char& c : mot) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string_view argument = blanc == std::string_view::npos ? std::string_view() : item.substr(blanc);
    while (!argument.empty() && (argument.front() == ' ' || argument.front() == '\t')) argument.remove_prefix(1);
    // Entries after DIRECT are dropped.
    if (mot == "DIRECT") break;
    // An unknown keyword or an unfit argument skips this entry alone. "PROXY a b" is refused, as
    // the argument "a b" still holds a blank.
    if ((mot == "PROXY" || mot == "HTTP" || mot == "HTTPS") && ItemProxyValide(argument)) {
      if (!proxies.empty()) proxies += u";";
      proxies += FromUtf8(std::string(argument));
    }
    // Ends the loop at the last item. After a final ";" there is one more, empty item, which adds
    // nothing.
    if (fin == AResultat.size()) break;
    debut = fin + 1;
  }
  return proxies;
}
