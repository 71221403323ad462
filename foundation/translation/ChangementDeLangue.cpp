/*
 * Picks the language resource module and the user's language from a configuration file, the
 * command line and the registry, then updates the module over HTTP and attaches it to the modules
 * of the process. Building TChangementDeLangue makes all the choices; ChargerModuleDeRessources
 * then acts on them through a short-lived TModuleDeRessources, in the order update, version check,
 * load, attach. The single TChangementDeLangue is created on first use and kept until
 * LibererChangementDeLangue. The HTTP client is a separate shared object behind its own mutex, and
 * must be registered before the load for an update to take place.
 */
#include "foundation/translation/ChangementDeLangue.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <openssl/evp.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

#include "foundation/texts/Chaine.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/EcritureFichierSure.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"
#include "platform/system/Registry.h"

namespace {

NV_RESOURCESTRING(SErreurInterneLangue, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(STraceMiseAJour, u"Mise à jour du module de ressources depuis %s");
NV_RESOURCESTRING(STraceEmpreinteRefusee, u"Module téléchargé refusé : son empreinte ne correspond pas à %s");

// ---- The ".lng" configuration: sections in file order ----
struct SectionIni {
  String Nom;
  std::vector<std::pair<String, String>> Valeurs;
  // The first entry with this name wins, whatever its case. A missing key and an empty value both
  // give an empty string, so callers cannot tell them apart.
  String Lire(StringView cle) const {
    for (const auto& [k, v] : Valeurs)
      if (SameText(k, cle)) return v;
    return String();
  }
};

// A file that cannot be opened yields no sections, which the constructor of TChangementDeLangue
// later reports as a missing module.
std::vector<SectionIni> LireIni(StringView chemin) {
  std::vector<SectionIni> r;
  std::ifstream f(CheminNatif(chemin), std::ios::binary);
  std::string brut((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Left in place, the byte order mark would stand before the first "[" and that section would not
  // be recognised.
  if (brut.rfind("\xEF\xBB\xBF", 0) == 0) brut.erase(0, 3);
  const String texte = FromUtf8(brut);
  size_t pos = 0;
  // At pos == size the loop runs once more on an empty line, and fin + 1 then ends it.
  while (pos <= texte.size()) {
    size_t fin = texte.find(u'\n', pos);
    if (fin == String::npos) fin = texte.size();
    const String ligne = Trim(StringView(texte).substr(pos, fin - pos));
    pos = fin + 1;
    if (ligne.empty() || ligne[0] == u';') continue;
    if (ligne.front() == u'[' && ligne.back() == u']') {
      r.push_back({ligne.substr(1, ligne.size() - 2), {}});
    } else if (!r.empty()) {
      // The split is at the first "=", so a value may itself contain that sign.
      const size_t egal = ligne.find(u'=');
      if (egal != String::npos)
        r.back().Valeurs.emplace_back(Trim(StringView(ligne).substr(0, egal)), Trim(StringView(ligne).substr(egal + 1)));
    }
  }
  return r;
}

String DossierDe(StringView fichier) {
  const size_t p = fichier.find_last_of(u"/\\");
  return p == StringView::npos ? String() : String(fichier.substr(0, p + 1));
}

String NomSansDossier(StringView fichier) {
  const size_t p = fichier.find_last_of(u"/\\");
  return String(p == StringView::npos ? fichier : fichier.substr(p + 1));
}

// Only the exact lower-case value "faux" turns the update off; an absent parameter or another
// value leaves it on.
bool MiseAJourDllDesactivee() {
  String v;
  return ValeurParamProgramme(u"MettreAJourDll", v) && v == u"faux";
}

bool LireFichier(StringView chemin, TOctets& o) {
  std::ifstream f(CheminNatif(chemin), std::ios::binary);
  if (!f) return false;
  o.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

std::mutex gVerrouClient;
RefPtr<IClientHttpModulesRessources> gClient;
// The client of the language change under way, not a join.
NV_PAS_UNE_JONCTION(gClient);
std::unique_ptr<TChangementDeLangue> gCourant;

constexpr char kAlphabetBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// ---- TypeUrlModuleRessources ----

TypeUrlModuleRessources TypeUrlModuleRessources::Create(StringView url) {
  TypeUrlModuleRessources r;
  StringView reste = url;
  const size_t schema = reste.find(u"://");
  if (schema != StringView::npos) {
    r.Https = SameText(reste.substr(0, schema), u"https");
    reste = reste.substr(schema + 3);
  }
  r.Port = r.Https ? 443 : 80;
  const size_t barre = reste.find(u'/');
  StringView autorite = reste.substr(0, barre);
  r.Chemin = barre == StringView::npos ? String(u"/") : String(reste.substr(barre));
  // Searching from the right lets the password contain "@", and splitting the credentials at the
  // first ":" below lets it contain ":" as well.
  const size_t arobase = autorite.rfind(u'@');
  if (arobase != StringView::npos) {
    const StringView id = autorite.substr(0, arobase);
    const size_t dp = id.find(u':');
    r.Utilisateur = String(id.substr(0, dp));
    if (dp != StringView::npos) r.MotDePasse = String(id.substr(dp + 1));
    autorite = autorite.substr(arobase + 1);
  }
  const size_t dp = autorite.rfind(u':');
  // A colon that still has "]" after it belongs to a bracketed IPv6 address: "[::1]" has no port,
  // while "[::1]:8080" gives 8080.
  if (dp != StringView::npos && autorite.find(u']', dp) == StringView::npos) {
    r.Port = static_cast<uint16_t>(StrToIntRessources(autorite.substr(dp + 1)));
    autorite = autorite.substr(0, dp);
  }
  r.Serveur = String(autorite);
  return r;
}

String TypeUrlModuleRessources::AuthentificationBasique() const {
  if (Utilisateur.empty()) return String();
  const std::string s = ToUtf8(Utilisateur + u":" + MotDePasse);
  std::string b;
  for (size_t i = 0; i < s.size(); i += 3) {
    // Three bytes form 24 bits, read back as four 6-bit indexes: "u:p" becomes "dTpw". The uint8_t
    // casts matter for UTF-8 bytes from 0x80 up, which would be sign-extended where char is
    // signed. Absent bytes count as zero bits and their characters become "=".
    uint32_t v = uint32_t(uint8_t(s[i])) << 16;
    if (i + 1 < s.size()) v |= uint32_t(uint8_t(s[i + 1])) << 8;
    if (i + 2 < s.size()) v |= uint8_t(s[i + 2]);
    b += kAlphabetBase64[v >> 18 & 63];
    b += kAlphabetBase64[v >> 12 & 63];
    b += i + 1 < s.size() ? kAlphabetBase64[v >> 6 & 63] : '=';
    b += i + 2 < s.size() ? kAlphabetBase64[v & 63] : '=';
  }
  return u"Authorization: Basic " + FromUtf8(b);
}

String TypeUrlModuleRessources::TexteSansIdentifiants() const {
  String r = Https ? u"https://" : u"http://";
  r += Serveur;
  if (Port != (Https ? 443 : 80)) r += u":" + IntToStr(Port);
  return r + Chemin;
}

void DefinirClientHttpModulesRessources(IClientHttpModulesRessources* client) {
  std::lock_guard v(gVerrouClient);
  gClient = client;
}

RefPtr<IClientHttpModulesRessources> ClientHttpModulesRessources() {
  std::lock_guard v(gVerrouClient);
  // The caller receives its own reference, so a request can go on with this client after another
  // one is registered.
  return gClient;
}

String EmpreinteMD5Texte(const TOctets& o) {
  unsigned char empreinte[EVP_MAX_MD_SIZE];
  unsigned int taille = 0;
  EVP_Digest(o.data(), o.size(), empreinte, &taille, EVP_md5(), nullptr);
  String r;
  for (unsigned int k = 0; k < taille; ++k) r += IntToHex(empreinte[k], 2);
  return r;
}

// ---- TModuleDeRessources ----

TModuleDeRessources::TModuleDeRessources(StringView nomFichier, TCibleTraceModule trace)
    : FNomFichier(nomFichier), FTrace(std::move(trace)) {}

TModuleDeRessources::~TModuleDeRessources() {
  // Only a handle still held here is released; one handed over by Handle(true) belongs to its
  // receiver.
  if (FDernierHandle) LibererModule(FDernierHandle);
}

void TModuleDeRessources::Tracer(StringView texte) const {
  if (FTrace) FTrace(texte);
}

// Loads on the first call and keeps the handle for later ones. With proprietaire the field is
// cleared, so ownership passes to the caller and the next call loads again.
HMODULE TModuleDeRessources::Handle(bool proprietaire) {
  if (FDernierHandle == 0) FDernierHandle = ChargerModuleDonnees(FNomFichier);
  const HMODULE h = FDernierHandle;
  if (proprietaire) FDernierHandle = 0;
  return h;
}

void TModuleDeRessources::AttacherATousLesModules() {
  bool premier = true;
  for (HMODULE m : ModulesProcessus()) {
    const HMODULE ancien = ResInstanceEnregistree(m);
    // A module registered as its own resource module must not be released, as that would drop a
    // reference to the module itself.
    if (ancien != 0 && ancien != m) LibererModule(ancien);
    // Each process module gets a handle of its own, because the next attachment releases the
    // handles one by one. The first takes the one already loaded by this object; the others load
    // the file again.
    const HMODULE h = premier ? Handle(true) : ChargerModuleDonnees(FNomFichier);
    premier = false;
    DefinirResInstance(m, h);
  }
}

bool TModuleDeRessources::MettreAJour(StringView cheminMiseAJour) {
  const TypeUrlModuleRessources url = TypeUrlModuleRessources::Create(String(cheminMiseAJour) + NomSansDossier(FNomFichier));
  Tracer(Format(STraceMiseAJour, url.TexteSansIdentifiants()));
  RefPtr<IClientHttpModulesRessources> client = ClientHttpModulesRessources();
  if (!client) return false;
  // Credentials of the URL travel only over HTTPS, never in the clear.
  const String entete = url.Https ? url.AuthentificationBasique() : String();
  // The published digest is fetched in every case: it also checks the download.
  String statut;
  TOctets corps;
  String publiee;
  client->Get(url, kAgentMiseAJourModule, url.Chemin + u".md5", entete, statut, corps);
  if (statut == u"200") {
    publiee = Trim(TEncoding::ANSI()->GetString(corps));
  }
  TOctets local;
  // A local file that is absent or unreadable fails the test and leads to the download. The
  // digests are compared without regard to case, so a published one in lower case matches too.
  if (!publiee.empty() && LireFichier(FNomFichier, local) && SameText(EmpreinteMD5Texte(local), publiee)) return true;

  client->Get(url, kAgentMiseAJourModule, url.Chemin, entete, statut, corps);
  if (statut != u"200") return false;
  if (!publiee.empty() && !SameText(EmpreinteMD5Texte(corps), publiee)) {
    Tracer(Format(STraceEmpreinteRefusee, url.TexteSansIdentifiants() + u".md5"));
    return false;
  }
  // Through the atomic writer: consoles started together may download the
  // same module at once, a killed console leaves the old module whole, and a
  // module this process may not write is refused, not replaced.
  try {
    EcrireFichierAtomique(FNomFichier, corps.data(), corps.size());
  } catch (const EFCreateError& e) {
    // Only a failure to create the file becomes a false result here; other exceptions reach
    // ChargerModuleDeRessources, which goes on with the file present.
    Tracer(e.Message());
    return false;
  }
  return true;
}

// ---- TChangementDeLangue ----

namespace {

// A language number written in the configuration or on the command line: a
// LANGID is 16 bits, and a larger number must not wrap into another language.
LANGID LangueDecimale(StringView texte) {
  const int64_t valeur = StrToIntRessources(texte);
  // For example, 65537 would become language 1 in the cast below.
  if (valeur < 0 || valeur > 0xFFFF) throw EConvertError(SInvalidInteger, String(texte));
  return static_cast<LANGID>(valeur);
}

}  // namespace

TChangementDeLangue::TChangementDeLangue() {
  const String exe = NomFichierModule(ModulePrincipal());
  String nom = NomSansDossier(exe);
  const size_t point = nom.rfind(u'.');
  if (point != String::npos) nom.resize(point);
  // Installed, the configuration and its module are in the program's data
  // folder rather than beside it: the module is named from the file's folder.
  const String configuration = FichierDonneesProgramme(exe, nom + u".lng");
  const String dossierModules = DossierDe(configuration);
  const auto sections = LireIni(configuration);

  // When the update is turned off the path stays empty, and the choice below then accepts only a
  // module that exists on disk.
  if (!MiseAJourDllDesactivee())
    for (const SectionIni& s : sections)
      if (SameText(s.Nom, u"Configuration")) {
        FCheminMiseAJour = s.Lire(u"CheminMiseAJour");
        break;
      }

  const SectionIni* prise = nullptr;
  for (const SectionIni& s : sections) {
    if (s.Nom.rfind(u"Module_", 0) != 0) continue;
    const String fichier = TPath::Make(dossierModules, s.Lire(u"Fichier"), true);
    // The first suitable section in file order wins. With an update path, a module not yet on disk
    // is accepted too, since it may still be downloaded.
    if (TPath::Exists(fichier) || !FCheminMiseAJour.empty()) {
      FNomFichierDll = fichier;
      prise = &s;
      break;
    }
  }
  if (!prise) throw Exception(SModuleRessourceIntrouvable);
  const String langues = prise->Lire(u"Langues");
  const String parDefaut = prise->Lire(u"LangueParDefaut");

  // Zero means that no language was chosen. The command line comes first, then the current user's
  // registry value, then the machine's, both named after the full path of the executable, and last
  // the configuration's default.
  LANGID choisie = 0;
  String locale;
  if (ValeurParamProgramme(u"Locale", locale)) choisie = LangueDecimale(locale);
  else if (LireLocaleRegistre(false, exe, choisie) || LireLocaleRegistre(true, exe, choisie)) {
  } else if (!parDefaut.empty()) choisie = LangueDecimale(parDefaut);
  if (choisie != 0) DefinirLanguesUIPreferees({choisie});

  if (!langues.empty())
    for (const String& item : DecouperAvecEchappement(langues + u",", u',', u'\\'))
      FDefinitionsLangues.push_back(TypeDefinitionLangue::Create(LangueDecimale(item), choisie));
  // This second pass needs the complete list. Each entry also counts itself, so a count of 1 means
  // that no other shares its neutral language and the plain language name is enough; entries that
  // share one get the fuller name, which tells the regions apart.
  for (TypeDefinitionLangue& d : FDefinitionsLangues) {
    int meme = 0;
    for (const TypeDefinitionLangue& a : FDefinitionsLangues) meme += a.IdLangueNeutre == d.IdLangueNeutre;
    d.SeuleLangueDeCetteLangueNeutre = meme == 1;
    d.Description = NomLangue(d.IdLangue, d.SeuleLangueDeCetteLangueNeutre ? nlLangueNative : nlNomAfficheNatif);
  }
}

bool TChangementDeLangue::ChargerModuleDeRessources(TCibleTraceModule trace) {
  TModuleDeRessources module(FNomFichierDll, std::move(trace));
  if (!FCheminMiseAJour.empty()) {
    try {
      module.MettreAJour(FCheminMiseAJour);
    } catch (...) {
      // The update never stops the start: the file already present is used.
    }
  }
  // The version is read after the update so that it describes the file about to be loaded.
  const String v = VersionFichierModule(FNomFichierDll);
  if (!MiseAJourDllDesactivee() && v != u"1.0.0.0" && FCheminMiseAJour.empty() && v != VersionApplication())
    return false;
  // Loading before attaching means that a module that cannot be loaded leaves the existing
  // attachments untouched.
  if (module.Handle(false) == 0) return false;
  module.AttacherATousLesModules();
  return true;
}

TChangementDeLangue& ChangementDeLangueCourant() {
  // If the constructor raises, gCourant stays empty and the next call tries again.
  if (!gCourant) gCourant = std::make_unique<TChangementDeLangue>();
  return *gCourant;
}

bool ChargerModuleDeRessourcesLangue() { return ChangementDeLangueCourant().ChargerModuleDeRessources(); }

// The list is returned by value, so it outlives LibererChangementDeLangue, unlike the reference
// from ChangementDeLangueCourant.
TypeDefinitionsLangues DefinitionsLangues() { return ChangementDeLangueCourant().DefinitionsLangues(); }

void LibererChangementDeLangue() { gCourant.reset(); }

void EcrireLocaleRegistre(bool machine, StringView nomValeur, LANGID langue) {
  HKEY cle = nullptr;
  if (RegCreateKeyEx(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kCleLocalesRegistre, 0, KEY_WRITE, &cle) !=
      ERROR_SUCCESS)
    return;
  // The LANGID is widened because a REG_DWORD holds four bytes, the size LireLocaleRegistre
  // insists on.
  const DWORD v = langue;
  RegSetValueEx(cle, nomValeur, REG_DWORD, &v, sizeof v);
  RegCloseKey(cle);
}

// On failure langue keeps its value, which lets the constructor try the user's key and then the
// machine's with one variable.
bool LireLocaleRegistre(bool machine, StringView nomValeur, LANGID& langue) {
  RegistryValue v;
  if (RegReadValue(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kCleLocalesRegistre, nomValeur, v) != ERROR_SUCCESS ||
      v.Type != REG_DWORD || v.Data.size() != 4)
    return false;
  // The bytes are stored lowest first: 0C 04 gives 0x040C, or 1036. The upper two bytes are
  // ignored.
  langue = static_cast<LANGID>(v.Data[0] | v.Data[1] << 8);
  return true;
}

String NomLangue(LANGID langue, TypeNomLocale genre) {
  String nom;
  if (!NomLocaleDeLangue(langue, nom)) {
    // The error code is set by hand because the exception built next takes its details from the
    // last Windows error.
    SetLastError(ERROR_INVALID_PARAMETER);
    CreerExceptionDerniereErreurWindows(SErreurInterneLangue, u"GetLocaleInfo").Raise();
  }
  const icu::Locale loc(ToUtf8(nom).c_str());
  icu::UnicodeString u;
  // Each name is requested in the locale's own language, so French appears as "français" whatever
  // language the user has.
  if (genre == nlLangueNative) loc.getDisplayLanguage(loc, u);
  else loc.getDisplayName(loc, u);
  String r(reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<size_t>(u.length()));
  // An empty name returns here because the capitalisation below needs a first character.
  if (r.empty()) return r;
  return UpperCaseLocale(StringView(r).substr(0, 1)) + r.substr(1);
}
