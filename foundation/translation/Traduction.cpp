/*
 * Builds a table of multilingual texts and answers lookups by key or by module and identifier. The
 * constructor settles the language list, reads the texts of each language, then reads the DRC
 * tables, which tie identifiers to keys and supply French texts still undefined. A lookup walks
 * the user's preferred languages and falls back to the default one. A process-wide state creates
 * the dictionary at most once between resets, and while there is none, string loading uses the
 * module's own table. The start-up check chained at the end turns a missing or empty dictionary
 * into an exception.
 */
#include "foundation/translation/Traduction.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <algorithm>
#include <mutex>

#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/texts/EntitesSgml.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/FluxTexte.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"
#include "platform/system/Threads.h"

namespace {

String CleDictionnaire(StringView cle) { return LowerCaseLocale(cle); }

// Every CR, LF or CR LF becomes CR LF.
String FinsDeLigneCrLf(StringView s) {
  String r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' || s[i] == u'\n') {
      // Skips the LF of a CR LF pair so that the pair counts as one line end: "a", CR, LF, LF, "b"
      // gives two CR LF, not three.
      if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      r += u"\r\n";
    } else {
      r += s[i];
    }
  }
  return r;
}

const TEntitesXml& TableXml() {
  // Allocated once and never freed, so it stays usable while other static objects are being
  // destroyed.
  static const TEntitesXml* t = new TEntitesXml;
  return *t;
}

int Hexa(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The text of a string-table line from just after its opening quote; `fin`
// receives the position after the closing quote.
String LireTexteEchappe(StringView s, size_t debut, size_t& fin) {
  String r;
  size_t i = debut;
  while (i < s.size() && s[i] != u'"') {
    // A backslash that ends the input has nothing to escape and is copied as it stands.
    if (s[i] == u'\\' && i + 1 < s.size()) {
      const char16_t c = s[i + 1];
      i += 2;
      if (c == u'r') r += u'\r';
      else if (c == u'n') r += u'\n';
      else if (c == u't') r += u'\t';
      else if (c == u'x' && i + 4 <= s.size() && Hexa(s[i]) >= 0 && Hexa(s[i + 1]) >= 0 && Hexa(s[i + 2]) >= 0 &&
               Hexa(s[i + 3]) >= 0) {
        // Four hexadecimal digits make one UTF-16 unit: \x0041 gives 0x0041, "A". With fewer
        // digits the branch below keeps just the "x"; that branch also turns an escaped quote or
        // backslash into the character itself.
        r += static_cast<char16_t>(Hexa(s[i]) << 12 | Hexa(s[i + 1]) << 8 | Hexa(s[i + 2]) << 4 | Hexa(s[i + 3]));
        i += 4;
      } else r += c;
    } else {
      r += s[i++];
    }
  }
  // When the closing quote is missing, the text runs to the end of the input and `fin` is its
  // size, which remains a valid start for a search.
  fin = i < s.size() ? i + 1 : i;
  return r;
}

// Verrou guards the other fields. Tentee stays true after a success or a failure, until
// Reinitialiser; EnCreation is true only while GetDictionnaire runs the constructor.
struct EtatSingleton {
  std::mutex Verrou;
  RefPtr<IDictionnaireTraductions> Dictionnaire;
  bool EnCreation = false;
  bool Tentee = false;
  String NomFichierDrc;
};

EtatSingleton& Singleton() {
  static EtatSingleton* e = new EtatSingleton;
  return *e;
}

TProcInitialisationApplication gProcInitialisation = nullptr;
TProcInitialisationApplication gProcPrecedente = nullptr;
NV_JONCTION_PROCESSUS(gProcInitialisation, gProcInitialisation);
// The procedure the installed one replaced.
NV_PAS_UNE_JONCTION(gProcPrecedente);

// Runs the replaced procedure first, then forces the creation of the dictionary. GetDictionnaire
// reports a failure only as null, so this is where it becomes an exception.
void ControleDemarrage() {
  if (gProcPrecedente) gProcPrecedente();
  RefPtr<IDictionnaireTraductions> d = TSingletonDictionnaireTraductions::GetDictionnaire();
  if (!d || !d->EstCharge()) throw Exception(SInstallationIncorrecte);
}

}  // namespace

// ---- TChaineMultilingue ----

TChaineMultilingue::TChaineMultilingue(size_t n)
    : FTraductions(n), FDefinies(n, false), FTraductionsInit(n), FPersonnalisees(n, false) {}

// FDefinies separates a text defined as empty from one that was never set; when false is returned,
// `texte` is left untouched.
bool TChaineMultilingue::GetTraductionDeLangue(size_t langue, String& texte) const {
  if (langue >= FDefinies.size() || !FDefinies[langue]) return false;
  texte = FTraductions[langue];
  return true;
}

void TChaineMultilingue::SetTraductionDeLangue(size_t langue, StringView texte) {
  if (langue >= FDefinies.size()) return;
  FTraductions[langue] = String(texte);
  FDefinies[langue] = true;
}

// With a single language, position 0 is read directly and no prefix is added, whatever `prefixe`
// says. Otherwise a key with no text in a preferred language or the default one gives an empty
// text, still prefixed on request.
String TChaineMultilingue::GetTraduction(const std::vector<LANGID>& langues, size_t parDefaut, bool prefixe) const {
  String texte;
  if (langues.size() == 1) {
    GetTraductionDeLangue(0, texte);
    return texte;
  }
  bool trouve = false;
  // The user's order decides, not the dictionary's. With dictionary languages {A, B} and
  // preferences {C, B, A}, C is passed over, B is tried at position 1, and A is tried only if this
  // key has no text in B.
  for (LANGID l : GetLanguesUIPreferees()) {
    auto it = std::find(langues.begin(), langues.end(), l);
    if (it != langues.end() && GetTraductionDeLangue(static_cast<size_t>(it - langues.begin()), texte)) {
      trouve = true;
      break;
    }
  }
  if (!trouve && !GetTraductionDeLangue(parDefaut, texte)) texte.clear();
  return prefixe ? FPrefixe + texte : texte;
}

// Gives the languages in the order GetTraduction tries them, without duplicates. It looks at the
// language list alone, so a given key may still lack a text in one of them.
std::vector<LANGID> TChaineMultilingue::LanguesEvaluees(const std::vector<LANGID>& langues, size_t) {
  if (langues.size() == 1) return langues;
  std::vector<LANGID> r;
  for (LANGID l : GetLanguesUIPreferees())
    if (std::find(langues.begin(), langues.end(), l) != langues.end() && std::find(r.begin(), r.end(), l) == r.end())
      r.push_back(l);
  if (r.empty()) r.push_back(LANGUE_FRANCAIS_NEUTRE);
  return r;
}

// LireDrc relies on this to detect a key defined twice, within one DRC text or across several.
bool TChaineMultilingue::Referencer() {
  if (FDejaReferencee) return false;
  FDejaReferencee = true;
  return true;
}

void TChaineMultilingue::PersonnaliserTraductions(IPersonnalisationTraductions* c, size_t i, LANGID id) {
  if (i >= FDefinies.size() || !FDefinies[i]) return;
  if (FPersonnalisees[i]) {
    // Starts again from the text saved at the first customisation, so changes don't pile up: a
    // customiser that appends "X" to "Client" gives "ClientX" on the second call too, not
    // "ClientXX".
    FTraductions[i] = FTraductionsInit[i];
  } else {
    FTraductionsInit[i] = FTraductions[i];
    FPersonnalisees[i] = true;
  }
  c->Personnaliser(FTraductions[i], id);
}

// ---- TDictionnaireTraductions ----

TDictionnaireTraductions::TDictionnaireTraductions(StringView nomFichierDrc)
    : TAvecInterfaces<TObjetInterfacable, IDictionnaireTraductions>(true), FNomFichierDrcACharger(nomFichierDrc) {
  FAjouterPrefixe = TexteLigneDeCommandeProgramme().find(u"-NumerosClesTraduction") != String::npos;
  const HMODULE principal = ModulePrincipal();
  const HMODULE ressources = FindResourceHInstance(principal);
  // The texts must come from a module other than the program itself; finding none, or the program,
  // ends the construction.
  if (ressources == 0 || ressources == principal) throw Exception(SInstallationIncorrecte);
  if (!EnumererLanguesRessource(ressources, RT_RCDATA_NOM, u"CHAINES", FLangues))
    CreerExceptionDerniereErreurWindows(SErreurInterneTraduction, u"EnumResourceLanguages").Raise();
  auto it = std::find(FLangues.begin(), FLangues.end(), LANGUE_FRANCAIS_NEUTRE);
  // French must have a position, since it is the default language. When it is added here, LireDrc
  // can fill it from the string tables.
  if (it == FLangues.end()) {
    FLangues.push_back(LANGUE_FRANCAIS_NEUTRE);
    FLangueDevAjoutee = true;
    // Taken again because push_back may have invalidated the iterator.
    it = FLangues.end() - 1;
  }
  FIndiceLangueParDefaut = static_cast<size_t>(it - FLangues.begin());
  // FLangues must be final by now, as Chaine sizes each entry from it. These texts are also read
  // before the DRC tables, which fill only French texts still undefined.
  for (size_t p = 0; p < FLangues.size(); ++p) LireChaines(ressources, p);

  // The file's identifiers are recorded under the main module. A key found both here and in a
  // module's "DRC" resource raises the duplicate-key error.
  if (!FNomFichierDrcACharger.empty()) {
    TFichierTexte f(FNomFichierDrcACharger, fmOpenRead | fmShareDenyWrite);
    String texte;
    f.LireContenu(texte, TEncoding::ANSI());
    LireDrc(texte, principal);
  }
  for (HMODULE m : ModulesProcessus()) {
    TOctets o;
    if (!TrouverRessourceToutesLangues(m, RT_RCDATA_NOM, u"DRC", o)) continue;
    TFluxMemoireTexte flux(o);
    String texte;
    flux.LireContenu(texte, TEncoding::ANSI());
    LireDrc(texte, m);
  }
}

TDictionnaireTraductions::~TDictionnaireTraductions() = default;

namespace {
// One lock for the counts of every dictionary: a release that frees one
// must not hold a lock that the dictionary owns.
std::mutex& VerrouComptesDictionnaires() {
  static std::mutex verrou;
  return verrou;
}
}  // namespace

int32_t TDictionnaireTraductions::_AddRef() {
  std::lock_guard v(VerrouComptesDictionnaires());
  return TAvecInterfaces::_AddRef();
}

int32_t TDictionnaireTraductions::_Release() {
  std::lock_guard v(VerrouComptesDictionnaires());
  return TAvecInterfaces::_Release();
}

// Finds or creates the entry, so looking up an unknown key adds one without texts. Entries are
// held by pointer and keep their address when the map grows, which the raw pointers in
// FDictParModuleEtIdRessource depend on.
TChaineMultilingue& TDictionnaireTraductions::Chaine(StringView cle) {
  auto& p = FDictParCle[CleDictionnaire(cle)];
  if (!p) p = std::make_unique<TChaineMultilingue>(FLangues.size());
  return *p;
}

void TDictionnaireTraductions::LireChaines(HMODULE ressources, size_t position) {
  TOctets o;
  // A language without this resource simply leaves its texts undefined, and lookups move on to
  // another language.
  if (!TrouverRessource(ressources, RT_RCDATA_NOM, u"CHAINES", FLangues[position], o)) return;
  const String s = FromUtf8(std::string(o.begin(), o.end()));
  const StringView v(s);
  size_t pos = 0;
  for (;;) {
    const size_t cle = v.find(u"cle=\"", pos);
    if (cle == StringView::npos) return;
    // A number belongs to this element only when it comes before its key.
    const size_t numero = v.find(u"numero=\"", pos);
    String prefixe;
    if (numero != StringView::npos && numero < cle) {
      // 8 is the length of `numero="`, as 5 below is that of `cle="`. An element with numero="12"
      // gets the prefix "12 ".
      const size_t d = numero + 8;
      const size_t f = v.find(u'"', d);
      prefixe = String(v.substr(d, (f == StringView::npos ? v.size() : f) - d)) + u" ";
    }
    const size_t debutCle = cle + 5;
    size_t finCle = v.find(u'"', debutCle);
    if (finCle == StringView::npos) finCle = v.size();
    const String nom = DecoderEntites(v.substr(debutCle, finCle - debutCle), TableXml());
    String texte;
    // A slash right after the key's closing quote marks an element without content: its text is
    // defined as empty, and reading resumes after "/>".
    if (finCle + 1 < v.size() && v[finCle + 1] == u'/') {
      pos = finCle + 3;
    } else {
      // Skips the closing quote and the ">" that must follow it directly.
      const size_t debut = std::min(finCle + 2, v.size());
      size_t fin = v.find(u"</chaine>", debut);
      const size_t finTexte = fin == StringView::npos ? v.size() : fin;
      // Line ends are normalised before entities are decoded, so a CR or LF written as an entity
      // is not expanded to CR LF. Trim comes last and also removes decoded blanks at both ends.
      texte = Trim(DecoderEntites(FinsDeLigneCrLf(v.substr(debut, finTexte - debut)), TableXml()));
      pos = fin == StringView::npos ? v.size() : fin + 9;
    }
    TChaineMultilingue& c = Chaine(nom);
    // The prefix belongs to the key, not to one language, so the last language read sets it.
    if (nom.find(u"_RS_SP_") == String::npos) c.FPrefixe = prefixe;
    c.SetTraductionDeLangue(position, texte);
  }
}

// Two cursors move through the same text: `pos` over the #define lines and `q` over the
// string-table lines. `q` only moves forward, so the texts taken from the table must follow the
// order of their #define lines.
void TDictionnaireTraductions::LireDrc(StringView s, HMODULE module) {
  size_t pos = 0, q = 0;
  for (;;) {
    const size_t def = s.find(u"#define ", pos);
    if (def == StringView::npos) return;
    const size_t debut = def + 8;
    size_t blanc = s.find(u' ', debut);
    if (blanc == StringView::npos) blanc = s.size();
    const String nom(s.substr(debut, blanc - debut));
    // The identifier is a field of five characters after the blank. In "#define K 65000" the blank
    // is at 9, the number is read from 10 to 14, and `pos` becomes 15.
    const uint32_t id = static_cast<uint32_t>(StrToIntRessources(s.substr(std::min(blanc + 1, s.size()), 5)));
    pos = std::min(blanc + 6, s.size());
    TChaineMultilingue& c = Chaine(nom);
    if (!c.Referencer()) throw Exception(SCleTraductionEnDoublon, nom);
    if (!FDictParModuleEtIdRessource.emplace(TypeModuleEtIdRessource::Create(module, id), &c).second)
      throw EListError(SGenericDuplicateItem);
    FIdParModuleEtNom[IntToStr(static_cast<int64_t>(module)) + u":" + CleDictionnaire(nom)] = id;
    String francais;
    // A French text from "CHAINES" takes precedence, even an empty one; the string table is
    // searched only when none is defined.
    if (!c.GetTraductionDeLangue(FIndiceLangueParDefaut, francais)) {
      const String ligne = u"\t" + nom + u",\tL\"";
      const size_t l = s.find(ligne, q);
      if (l != StringView::npos) {
        size_t fin = 0;
        const String texte = LireTexteEchappe(s, l + ligne.size(), fin);
        q = fin;
        c.SetTraductionDeLangue(FIndiceLangueParDefaut, Trim(FinsDeLigneCrLf(texte)));
      }
    }
  }
}

std::vector<LANGID> TDictionnaireTraductions::Langues() {
  std::lock_guard v(FSectionCritique);
  return FLangues;
}

std::vector<LANGID> TDictionnaireTraductions::LanguesEvaluees() {
  std::lock_guard v(FSectionCritique);
  return TChaineMultilingue::LanguesEvaluees(FLangues, FIndiceLangueParDefaut);
}

String TDictionnaireTraductions::Traduire(StringView cle) {
  std::lock_guard v(FSectionCritique);
  // The lock is needed even for a lookup, since Chaine may insert an entry. An unknown key gives
  // an empty text.
  return Chaine(cle).GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}

String TDictionnaireTraductions::TraduireChaineRessource(HMODULE module, uint32_t id) {
  std::lock_guard v(FSectionCritique);
  auto it = FDictParModuleEtIdRessource.find(TypeModuleEtIdRessource::Create(module, id));
  if (it == FDictParModuleEtIdRessource.end()) return String();
  return it->second->GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}

bool TDictionnaireTraductions::IdentifiantDeNom(HMODULE module, StringView nom, uint32_t& id) {
  std::lock_guard v(FSectionCritique);
  auto it = FIdParModuleEtNom.find(IntToStr(static_cast<int64_t>(module)) + u":" + CleDictionnaire(nom));
  if (it == FIdParModuleEtNom.end()) return false;
  id = it->second;
  return true;
}

// Customises the texts of the exact language, then those of its neutral language, passing `langue`
// both times. An absent language gets the position FLangues.size() and is skipped; `j != i` avoids
// a second pass over the same texts. The customiser runs under the lock during a walk of
// FDictParCle, so it must not look up unknown keys, which would insert into that map.
void TDictionnaireTraductions::PersonnaliserTraductions(IPersonnalisationTraductions* c, LANGID langue) {
  std::lock_guard v(FSectionCritique);
  auto posDe = [&](LANGID l) { return static_cast<size_t>(std::find(FLangues.begin(), FLangues.end(), l) - FLangues.begin()); };
  const size_t i = posDe(langue);
  if (i < FLangues.size())
    for (auto& [cle, ch] : FDictParCle) ch->PersonnaliserTraductions(c, i, langue);
  const size_t j = posDe(LangueNeutre(langue));
  if (j < FLangues.size() && j != i)
    for (auto& [cle, ch] : FDictParCle) ch->PersonnaliserTraductions(c, j, langue);
}

// Texts alone are not enough: at least one identifier must also have been tied to a key by a DRC
// table.
bool TDictionnaireTraductions::EstCharge() { return !FDictParCle.empty() && !FDictParModuleEtIdRessource.empty(); }

// ---- The singleton ----

RefPtr<IDictionnaireTraductions> TSingletonDictionnaireTraductions::GetDictionnaire() {
  EtatSingleton& e = Singleton();
  String nom;
  {
    std::lock_guard v(e.Verrou);
    if (e.Dictionnaire) return e.Dictionnaire;
    if (e.EnCreation || e.Tentee) return nullptr;
    // Tested before Tentee is set, so a request from another thread does not use up the single
    // attempt.
    if (GetCurrentThreadId() != MainThreadID()) return nullptr;
    e.Tentee = true;
    e.EnCreation = true;
    nom = e.NomFichierDrc;
  }
  RefPtr<IDictionnaireTraductions> d;
  // Built without holding Verrou, which is not recursive: a string load during construction may
  // come back to this method, and EnCreation then gives it null instead of a deadlock.
  try {
    DeterminerRestrictionsApiWindows();
    d = RefPtr<IDictionnaireTraductions>(New<TDictionnaireTraductions>(nom).get());
  } catch (...) {
    d = nullptr;
  }
  std::lock_guard v(e.Verrou);
  e.EnCreation = false;
  e.Dictionnaire = d;
  if (d) Recenser<TSingletonDictionnaireTraductions>(cfFinalisationTardive);
  return d;
}

// The name is copied when creation starts, so it must be set before the first GetDictionnaire in
// the main thread.
void TSingletonDictionnaireTraductions::SetNomFichierDrcACharger(StringView nom) {
  std::lock_guard v(Singleton().Verrou);
  Singleton().NomFichierDrc = String(nom);
}

void TSingletonDictionnaireTraductions::Finaliser() {
  // Declared outside the locked block so that the reference is dropped after Verrou is released
  // and after the language change is freed. Tentee stays true, so later requests get null rather
  // than a new dictionary.
  RefPtr<IDictionnaireTraductions> d;
  {
    std::lock_guard v(Singleton().Verrou);
    d = std::move(Singleton().Dictionnaire);
    Singleton().Dictionnaire = nullptr;
  }
  if (d) LibererChangementDeLangue();
}

void TSingletonDictionnaireTraductions::Reinitialiser() {
  // Called before taking Verrou, because Finaliser locks it too. The DRC file name is cleared
  // below and must be set again for the next creation.
  Finaliser();
  std::lock_guard v(Singleton().Verrou);
  Singleton().Tentee = false;
  Singleton().NomFichierDrc.clear();
}

String ChargerChaineModule(HMODULE module, uint32_t id) {
  String s = ChargerChaineTable(module, id);
  if (s.size() > 4095) s.resize(4095);
  return s;
}

String ChargerChaineRessource(HMODULE module, uint32_t id) {
  // Once a dictionary exists its answer is final: a pair it does not know gives an empty text,
  // with no fallback to the module's table.
  if (RefPtr<IDictionnaireTraductions> d = TSingletonDictionnaireTraductions::GetDictionnaire())
    return d->TraduireChaineRessource(module, id);
  return ChargerChaineModule(module, id);
}

TProcInitialisationApplication DefinirProcInitialisationApplication(TProcInitialisationApplication p) {
  return std::exchange(gProcInitialisation, p);
}

void ExecuterProcInitialisationApplication() {
  if (gProcInitialisation) gProcInitialisation();
}

void InstallerControleDemarrageTraduction() {
  // Installing the check over itself would make gProcPrecedente point to ControleDemarrage, which
  // would then call itself without end.
  if (gProcInitialisation == &ControleDemarrage) return;
  gProcPrecedente = DefinirProcInitialisationApplication(&ControleDemarrage);
}
