/*
 * Reads and writes resource bundles, and keeps the table of loaded bundles and the list of the
 * process's modules. A bundle is parsed completely into a TFichierRessources, then stored under a
 * fresh handle through which the lookups find it. The module list starts with the executable, is
 * built on first use, and links each module to the resource module that FindResourceHInstance
 * settles for it. Both tables live in one shared state under one lock, which is released while the
 * module loader runs. The last part serves the command line, the application version and integer
 * parsing.
 */
#include "foundation/translation/ModulesRessources.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/system/EcritureFichierSure.h"
#include "foundation/texts/Flux.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/core/WinError.h"

namespace {

constexpr std::string_view kEntete = "NVRES 1";
constexpr DWORD kErrorBadFormat = 11;  // ERROR_BAD_FORMAT

NV_RESOURCESTRING(SResEnteteAbsente, u"l'en-tête \"NVRES 1\" manque");
NV_RESOURCESTRING(SResLigneInvalide, u"ligne %d incorrecte");
NV_RESOURCESTRING(SResTronque, u"contenu tronqué");
NV_RESOURCESTRING(SResFinAbsente, u"la ligne \"FIN\" manque");

std::string Narrow(StringView s) { return ToUtf8(String(s)); }

[[noreturn]] void Invalide(StringView chemin, const String& raison) {
  throw EFichierRessources(SFichierRessourcesInvalide, String(chemin), raison);
}

// Nineteen digits at most keep the sum below 2^64, so the multiplication cannot wrap before the
// comparison with max. Signs and blanks are refused; valeur may hold a partial result after a
// failure.
bool LireEntier(std::string_view s, uint64_t max, uint64_t& valeur) {
  if (s.empty() || s.size() > 19) return false;
  valeur = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    valeur = valeur * 10 + static_cast<uint64_t>(c - '0');
  }
  return valeur <= max;
}

// Splits at each single blank and keeps empty fields, so "A  B" gives three fields and "FIN "
// gives two; stray blanks thus fail the field counts in Decoder. There is at least one field, even
// for an empty line, which makes c[0] valid there.
std::vector<std::string_view> Champs(std::string_view ligne) {
  std::vector<std::string_view> r;
  size_t p = 0;
  while (p <= ligne.size()) {
    size_t q = ligne.find(' ', p);
    if (q == std::string_view::npos) q = ligne.size();
    r.push_back(ligne.substr(p, q - p));
    p = q + 1;
  }
  return r;
}

bool NomValide(std::string_view s) {
  if (s.empty()) return false;
  // The unsigned type matters: UTF-8 bytes from 0x80 up would compare as negative where char is
  // signed, and accented names would be refused.
  for (unsigned char c : s)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

// ---- Loads and the module list ----

struct Chargement {
  String Chemin;
  std::shared_ptr<const TFichierRessources> Contenu;
};

struct ModuleProcessus {
  HMODULE Instance = 0;
  String NomFichier;
  HMODULE ResInstance = 0;  // 0: not determined yet
};

struct Etat {
  std::recursive_mutex Verrou;
  std::map<HMODULE, Chargement> Chargements;
  // Only ever increases, even when the module list restarts, so a freed handle never comes to name
  // a newer load, and 0 stays free to mean none.
  HMODULE Suivant = 0x10000;
  std::vector<ModuleProcessus> Modules;
  bool Initialise = false;
  String Version;
};

Etat& E() {
  static Etat* e = new Etat;  // lives until the process ends: modules are used by finalisers
  return *e;
}

std::atomic<TChargeurModuleRessources> gChargeur{nullptr};
std::atomic<TFournisseurLigneDeCommande> gFournisseur{nullptr};

// The caller must hold the lock.
HMODULE NouveauHandle(Etat& e, String chemin, std::shared_ptr<const TFichierRessources> contenu) {
  const HMODULE h = e.Suivant++;
  e.Chargements[h] = Chargement{std::move(chemin), std::move(contenu)};
  return h;
}

String CheminExecutableCourant() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? String() : FromUtf8(p.string());
}

// Only swaps the arguments: the stream layer passes the name before the type, the lookup takes the
// type first.
bool ChargeurFlux(uintptr_t module, StringView nom, StringView type, TBytes& contenu) {
  return TrouverRessourceToutesLangues(module, type, nom, contenu);
}

// Frees the loads of the listed modules and of their resource modules; other loads made by
// ChargerModuleDonnees stay. The caller must hold the lock.
void Reinitialiser(Etat& e, StringView cheminExecutable) {
  for (const ModuleProcessus& m : e.Modules) {
    // A module may be its own resource module; that load is left to the next line.
    if (m.ResInstance != 0 && m.ResInstance != m.Instance) e.Chargements.erase(m.ResInstance);
    e.Chargements.erase(m.Instance);
  }
  e.Modules.clear();
  String exe(cheminExecutable);
  std::shared_ptr<const TFichierRessources> contenu;
  try {
    contenu = std::make_shared<TFichierRessources>(
        TFichierRessources::Lire(FichierDonneesProgramme(exe, ExtraireNomFichier(exe) + u".nvres")));
  } catch (const Exception&) {
    contenu = std::make_shared<TFichierRessources>();  // an executable without resources
  }
  e.Modules.push_back({NouveauHandle(e, exe, std::move(contenu)), exe, 0});
  e.Initialise = true;
  DefinirChargeurRessources(&ChargeurFlux);
}

// The lock is released on return, so callers take it again before touching the state. The
// reference stays valid because the state is never destroyed.
Etat& Initialise() {
  Etat& e = E();
  std::lock_guard v(e.Verrou);
  if (!e.Initialise) Reinitialiser(e, CheminExecutableCourant());
  return e;
}

// Handle 0 means the executable, the first of the list. The pointer goes into a vector: use it
// only under the lock and before a module is added or the list restarts.
ModuleProcessus* TrouverModule(Etat& e, HMODULE h) {
  if (h == 0 && !e.Modules.empty()) return &e.Modules.front();
  for (ModuleProcessus& m : e.Modules)
    if (m.Instance == h) return &m;
  return nullptr;
}

// Unlike TrouverModule, this also finds bundles that were loaded as data and belong to no module
// in the list. The load owns the returned content.
const TFichierRessources* Contenu(Etat& e, HMODULE h) {
  if (h == 0 && !e.Modules.empty()) h = e.Modules.front().Instance;
  auto it = e.Chargements.find(h);
  return it == e.Chargements.end() ? nullptr : it->second.Contenu.get();
}

}  // namespace

// ---- TFichierRessources ----

TFichierRessources TFichierRessources::Decoder(const TOctets& o, StringView chemin) {
  TFichierRessources r;
  size_t pos = 0;
  int numero = 0;
  // Moves pos past the next line and drops a trailing carriage return. Text without a final
  // newline is not a line, so a closing "FIN" must end with one as well.
  auto ligne = [&](std::string_view& l) {
    const auto* debut = reinterpret_cast<const char*>(o.data());
    size_t fin = pos;
    while (fin < o.size() && o[fin] != '\n') ++fin;
    if (fin >= o.size()) return false;
    l = std::string_view(debut + pos, fin - pos);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    pos = fin + 1;
    ++numero;
    return true;
  };
  std::string_view l;
  if (!ligne(l) || l != kEntete) Invalide(chemin, LoadResString(SResEnteteAbsente));
  for (;;) {
    if (!ligne(l)) Invalide(chemin, LoadResString(SResFinAbsente));
    if (l.empty() || l[0] == '#') continue;
    const auto c = Champs(l);
    // Reading stops here; bytes after this line are ignored.
    if (c[0] == "FIN" && c.size() == 1) break;
    if (c[0] == "VERSION" && c.size() == 2 && NomValide(c[1])) {
      r.Version = FromUtf8(std::string(c[1]));
      continue;
    }
    // "RESSOURCE STRING 12 1036 3" announces text 12 in language 1036 (0x040C) with three bytes of
    // data. The limits keep langue within a LANGID and taille + 1 clear of overflow.
    uint64_t langue = 0, taille = 0;
    if (c[0] != "RESSOURCE" || c.size() != 5 || !NomValide(c[1]) || !NomValide(c[2]) ||
        !LireEntier(c[3], 0xFFFF, langue) || !LireEntier(c[4], 0xFFFFFFFFull, taille))
      Invalide(chemin, Format(SResLigneInvalide, numero));
    // The payload is delimited by its size, so it may contain newlines itself; the newline after
    // it is required and not part of it. pos never exceeds o.size(), so the subtraction cannot
    // wrap.
    if (o.size() - pos < taille + 1 || o[pos + taille] != '\n') Invalide(chemin, LoadResString(SResTronque));
    TypeRessource res;
    res.Type = FromUtf8(std::string(c[1]));
    res.Nom = FromUtf8(std::string(c[2]));
    res.Langue = static_cast<LANGID>(langue);
    res.Donnees.assign(o.begin() + static_cast<std::ptrdiff_t>(pos), o.begin() + static_cast<std::ptrdiff_t>(pos + taille));
    pos += taille + 1;
    // Keeps line numbers in errors true to the file: a payload "a\nb" adds one here and one for
    // its closing newline.
    for (size_t i = 0; i < taille; ++i) numero += res.Donnees[i] == '\n';
    ++numero;
    r.Ressources.push_back(std::move(res));
  }
  return r;
}

TFichierRessources TFichierRessources::Lire(StringView chemin) {
  std::ifstream f(CheminNatif(chemin), std::ios::binary);
  if (!f) throw EFichierRessources(SFichierRessourcesIllisible, String(chemin));
  // Read by blocks, not byte by byte through a stream iterator: the program
  // reads its own file (over 200 KB) at each start.
  TOctets o;
  // The last block is usually short: read then fails, but gcount still tells how many bytes to
  // append. The following read gives zero and ends the loop.
  char bloc[65536];
  while (f.read(bloc, sizeof bloc) || f.gcount() > 0) o.insert(o.end(), bloc, bloc + f.gcount());
  if (f.bad()) throw EFichierRessources(SFichierRessourcesIllisible, String(chemin));
  return Decoder(o, chemin);
}

// Writes what Decoder reads back. Sizes count bytes, not characters, and Type and Nom must be
// non-empty and free of blanks and control characters, as Decoder requires.
TOctets TFichierRessources::Encoder() const {
  std::string s(kEntete);
  s += '\n';
  if (!Version.empty()) s += "VERSION " + ToUtf8(Version) + "\n";
  for (const TypeRessource& r : Ressources) {
    s += "RESSOURCE " + ToUtf8(r.Type) + " " + ToUtf8(r.Nom) + " " + std::to_string(r.Langue) + " " +
         std::to_string(r.Donnees.size()) + "\n";
    s.append(reinterpret_cast<const char*>(r.Donnees.data()), r.Donnees.size());
    s += '\n';
  }
  s += "FIN\n";
  return TOctets(s.begin(), s.end());
}

void TFichierRessources::Ecrire(StringView chemin) const {
  // Encoded completely in memory before the file is touched.
  const TOctets o = Encoder();
  try {
    EcrireFichierAtomique(chemin, o.data(), o.size());
  } catch (const EFCreateError&) {
    // The system's reason (access refused, disk full...) follows our own words.
    throw EFichierRessources(SFichierRessourcesEcriture, String(chemin),
                             SysErrorMessage(GetLastError() ? GetLastError() : ERROR_DISK_FULL));
  }
}

// The language must match exactly: a request for 0x040C does not find a resource stored as 0x000C.
// The pointer is valid until Ressources changes.
const TypeRessource* TFichierRessources::Trouver(StringView type, StringView nom, LANGID langue) const {
  for (const TypeRessource& r : Ressources)
    if (r.Langue == langue && SameText(r.Type, type) && SameText(r.Nom, nom)) return &r;
  return nullptr;
}

const TypeRessource* TFichierRessources::TrouverToutesLangues(StringView type, StringView nom) const {
  for (const TypeRessource& r : Ressources)
    if (SameText(r.Type, type) && SameText(r.Nom, nom)) return &r;
  return nullptr;
}

std::vector<LANGID> TFichierRessources::Langues(StringView type, StringView nom) const {
  std::vector<LANGID> r;
  for (const TypeRessource& res : Ressources)
    if (SameText(res.Type, type) && SameText(res.Nom, nom)) r.push_back(res.Langue);
  return r;
}

// Appends without looking for an existing entry. With the same type, name and language, the
// earlier one keeps being found first.
void TFichierRessources::AjouterTexte(StringView type, StringView nom, LANGID langue, StringView texte) {
  const std::string u = Narrow(texte);
  Ressources.push_back({String(type), String(nom), langue, TOctets(u.begin(), u.end())});
}

// ---- Loads ----

HMODULE ChargerModuleDonnees(StringView chemin) {
  // The file is read and parsed before the lock is taken, so a slow or failing read neither blocks
  // other threads nor leaves a handle behind.
  std::shared_ptr<const TFichierRessources> contenu;
  try {
    if (!TPath::Exists(chemin)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    contenu = std::make_shared<TFichierRessources>(TFichierRessources::Lire(chemin));
  } catch (const Exception&) {
    SetLastError(kErrorBadFormat);
    return 0;
  }
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  return NouveauHandle(e, String(chemin), std::move(contenu));
}

bool LibererModule(HMODULE module) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  // Modules of the process cannot be freed here, nor can 0, which stands for the executable.
  if (TrouverModule(e, module) || e.Chargements.erase(module) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

String NomFichierModule(HMODULE module) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  if (ModuleProcessus* m = TrouverModule(e, module)) return m->NomFichier;
  auto it = e.Chargements.find(module);
  return it == e.Chargements.end() ? String() : it->second.Chemin;
}

// The content is not copied: the pointer serves only until the load is freed or, for a listed
// module, until the list restarts.
bool ContenuModule(HMODULE module, const TFichierRessources*& contenu) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  contenu = Contenu(e, module);
  return contenu != nullptr;
}

String VersionModule(HMODULE module) {
  const TFichierRessources* c = nullptr;
  return ContenuModule(module, c) ? c->Version : String();
}

// The bytes are copied under the lock, so they outlive the load. donnees is left untouched when
// nothing is found.
bool TrouverRessource(HMODULE module, StringView type, StringView nom, LANGID langue, TOctets& donnees) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  const TFichierRessources* c = Contenu(e, module);
  const TypeRessource* r = c ? c->Trouver(type, nom, langue) : nullptr;
  if (r) donnees = r->Donnees;
  return r != nullptr;
}

bool TrouverRessourceToutesLangues(HMODULE module, StringView type, StringView nom, TOctets& donnees) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  const TFichierRessources* c = Contenu(e, module);
  const TypeRessource* r = c ? c->TrouverToutesLangues(type, nom) : nullptr;
  if (r) donnees = r->Donnees;
  return r != nullptr;
}

bool EnumererLanguesRessource(HMODULE module, StringView type, StringView nom, std::vector<LANGID>& langues) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  const TFichierRessources* c = Contenu(e, module);
  if (!c) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A known module without this resource still succeeds, with an empty list.
  langues = c->Langues(type, nom);
  return true;
}

// STRING entries are named by their decimal identifier, so 12 is looked up as "12". An empty text
// looks the same as an absent one.
String ChargerChaineTable(HMODULE module, uint32_t identifiant) {
  TOctets o;
  if (!TrouverRessourceToutesLangues(module, RT_STRING_NOM, IntToStr(identifiant), o)) return String();
  return FromUtf8(std::string(o.begin(), o.end()));
}

String VersionFichierModule(StringView chemin) {
  try {
    return TFichierRessources::Lire(chemin).Version;
  } catch (const Exception&) {
    return String();
  }
}

// ---- The process's modules ----

HMODULE ModulePrincipal() {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  // The list is never empty here, since Initialise puts the executable in it.
  return e.Modules.front().Instance;
}

void InitialiserModulesProcessus(StringView cheminExecutable) {
  // E() rather than Initialise(), which would first load the running executable's bundle only to
  // discard it.
  Etat& e = E();
  std::lock_guard v(e.Verrou);
  Reinitialiser(e, cheminExecutable);
}

HMODULE AjouterModuleProcessus(StringView nomFichier, StringView cheminBundle) {
  std::shared_ptr<const TFichierRessources> contenu;
  try {
    contenu = std::make_shared<TFichierRessources>(TFichierRessources::Lire(cheminBundle));
  } catch (const Exception&) {
    // An unreadable bundle still gives a listed module, only without resources, whereas
    // ChargerModuleDonnees answers 0.
    contenu = std::make_shared<TFichierRessources>();
  }
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  const HMODULE h = NouveauHandle(e, String(nomFichier), std::move(contenu));
  e.Modules.push_back({h, String(nomFichier), 0});
  return h;
}

// Answers a copy, so callers can loop over it while modules are added or their resource modules
// replaced.
std::vector<HMODULE> ModulesProcessus() {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  std::vector<HMODULE> r;
  for (const ModuleProcessus& m : e.Modules) r.push_back(m.Instance);
  return r;
}

// Works in two locked steps around the unlocked loader call. A recorded answer returns at once,
// and an unknown handle comes back unchanged.
HMODULE FindResourceHInstance(HMODULE module) {
  Etat& e = Initialise();
  String nom;
  {
    std::lock_guard v(e.Verrou);
    ModuleProcessus* m = TrouverModule(e, module);
    if (!m) return module;
    if (m->ResInstance != 0) return m->ResInstance;
    nom = m->NomFichier;
  }
  // The loader may attach modules itself (the language change does): called unlocked.
  HMODULE h = 0;
  if (TChargeurModuleRessources c = gChargeur.load()) h = c(nom);
  std::lock_guard v(e.Verrou);
  // Looked up again because the list may have changed while unlocked, which would leave the
  // earlier pointer dangling.
  ModuleProcessus* m = TrouverModule(e, module);
  if (!m) return module;
  // A value recorded meanwhile, by the loader itself or by another thread, wins over h. Recording
  // the module itself when there is no answer avoids asking the loader again.
  if (m->ResInstance == 0) m->ResInstance = h != 0 ? h : m->Instance;
  return m->ResInstance;
}

HMODULE ResInstanceEnregistree(HMODULE module) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  ModuleProcessus* m = TrouverModule(e, module);
  return m ? m->ResInstance : 0;
}

// Frees nothing: the previous load stays until someone releases it. Setting 0 makes the next
// FindResourceHInstance ask the loader again; an unknown module is ignored.
void DefinirResInstance(HMODULE module, HMODULE ressources) {
  Etat& e = Initialise();
  std::lock_guard v(e.Verrou);
  if (ModuleProcessus* m = TrouverModule(e, module)) m->ResInstance = ressources;
}

// Answers the previous loader. Resource modules already recorded are not looked up again.
TChargeurModuleRessources DefinirChargeurModuleRessources(TChargeurModuleRessources chargeur) {
  return gChargeur.exchange(chargeur);
}

// ---- Program information ----

void DefinirFournisseurLigneDeCommande(TFournisseurLigneDeCommande fournisseur) { gFournisseur.store(fournisseur); }

std::vector<String> LigneDeCommandeProgramme() {
  if (TFournisseurLigneDeCommande f = gFournisseur.load()) return f();
  std::vector<String> r;
  // Linux separates the arguments in this file with NUL bytes, so blanks within an argument
  // survive.
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(f, arg, '\0')) r.push_back(FromUtf8(arg));
  return r;
}

// Case matters and the whole parameter must match: for "lang", "-lang" and "/lang" count, "-LANG"
// and "--lang" do not. The length test comes first, so p[0] is never read from an empty parameter.
bool ParametrePresentProgramme(StringView commutateur) {
  String v;
  const auto l = LigneDeCommandeProgramme();
  for (const String& p : l)
    if (p.size() == commutateur.size() + 1 && (p[0] == u'-' || p[0] == u'/') && StringView(p).substr(1) == commutateur)
      return true;
  return false;
}

bool ValeurParamProgramme(StringView commutateur, String& valeur) {
  const auto l = LigneDeCommandeProgramme();
  for (size_t i = 0; i < l.size(); ++i) {
    const String& p = l[i];
    if (p.size() == commutateur.size() + 1 && (p[0] == u'-' || p[0] == u'/') && StringView(p).substr(1) == commutateur) {
      // The next parameter is taken as it is, even if it looks like a switch: with "-a -b", the
      // value of "a" is "-b". A switch in last place gives true with an empty value.
      valeur = i + 1 < l.size() ? l[i + 1] : String();
      return true;
    }
  }
  return false;
}

// No quotes are added, so a parameter containing blanks cannot be told from several.
String TexteLigneDeCommandeProgramme() {
  String r;
  for (const String& p : LigneDeCommandeProgramme()) {
    if (!r.empty()) r += u' ';
    r += p;
  }
  return r;
}

void DefinirVersionApplication(StringView version) {
  // The version needs only the lock, so E() is enough and no bundle is loaded.
  Etat& e = E();
  std::lock_guard v(e.Verrou);
  e.Version = String(version);
}

String VersionApplication() {
  Etat& e = E();
  std::lock_guard v(e.Verrou);
  return e.Version;
}

int64_t StrToIntRessources(StringView texte) {
  size_t i = 0;
  bool negatif = false;
  if (i < texte.size() && (texte[i] == u'-' || texte[i] == u'+')) negatif = texte[i++] == u'-';
  // Catches an empty text and a lone sign.
  if (i >= texte.size()) throw EConvertError(SInvalidInteger, String(texte));
  int64_t v = 0;
  for (; i < texte.size(); ++i) {
    // The bound is tested before the digit is added: v is at most 922337203685477579 here, so v *
    // 10 + 9 still fits in an int64_t. Blanks are refused like other non-digits.
    if (texte[i] < u'0' || texte[i] > u'9' || v > (INT64_MAX - 9) / 10) throw EConvertError(SInvalidInteger, String(texte));
    v = v * 10 + (texte[i] - u'0');
  }
  return negatif ? -v : v;
}
