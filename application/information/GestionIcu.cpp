/*
 * Compares texts through ICU, installs that comparison as an interceptor of the platform's
 * CompareString calls, and reads and sets the preferred user-interface languages. With ICU on, the
 * TGestionIcu constructor builds an interceptor holding two sets of comparers, one for the user's
 * locale and one for the invariant locale; an intercepted call picks a set by locale, then a
 * comparer by flags. Language identifiers travel to and from the system as zero-separated
 * hexadecimal entries. Where the process cannot hold its own language list, a global list under a
 * mutex stands in for it.
 */
#include "application/information/GestionIcu.h"

#include <unicode/ucol.h>
#include <unicode/uclean.h>

#include <memory>
#include <mutex>
#include <string>

#include "application/information/LanguesUISysteme.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/core/Format.h"

// Argument 0 is printed as eight hexadecimal digits: error 87 reads 0x00000057.
NV_RESOURCESTRING(SErreurInterneGestionIcu, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");

namespace {

// Owning the collator through this deleter closes it on the error path of OuvrirCollationneur too.
struct FermetureCollationneur {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using TCollationneur = std::unique_ptr<UCollator, FermetureCollationneur>;

[[noreturn]] void LeverErreurIcu(UErrorCode code, const char16_t* fonction) {
  throw Exception(Format(SErreurComposantIcu, static_cast<int32_t>(code), fonction));
}

// ICU reports failure with a status above 0; warnings are below.
TCollationneur OuvrirCollationneur(uint32_t AForce, StringView ALocale) {
  UErrorCode statut = U_ZERO_ERROR;
  const std::string locale = ToUtf8(ALocale);
  TCollationneur c(ucol_open(locale.empty() ? "" : locale.c_str(), &statut));
  if (statut > U_ZERO_ERROR) LeverErreurIcu(statut, u"ucol_open");
  // A warning from the opening must not be carried into the check of the next call.
  statut = U_ZERO_ERROR;
  ucol_setAttribute(c.get(), UCOL_STRENGTH, static_cast<UColAttributeValue>(AForce), &statut);
  if (statut > U_ZERO_ERROR) LeverErreurIcu(statut, u"ucol_setAttribute");
  return c;
}

int32_t Signe(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

class TComparateurChainesNatif : public TAvecInterfaces<TObjetInterfacable, IComparateurChaines> {
 public:
  // Strength 0 becomes flags 3, strength 1 becomes flag 1, and any higher strength becomes 0, a
  // comparison that sees both accents and case.
  TComparateurChainesNatif(uint32_t AForce, StringView ALocale)
      : TAvecInterfaces(true),
        FLocale(ALocale),
        FOptions(AForce == 0 ? NORM_IGNORENONSPACE | NORM_IGNORECASE : AForce == 1 ? NORM_IGNORECASE : 0) {}
  // Shifts 1, 2, 3 to -1, 0, 1, the signed form that ComparerAvecJeu later shifts back by adding
  // 2.
  int32_t Comparer(StringView a, StringView b) override { return CompareStringExNatif(FLocale, FOptions, a, b) - 2; }
  int32_t ComparerTampons(const char16_t* a, int32_t la, const char16_t* b, int32_t lb) override {
    return Comparer(StringView(a, la), StringView(b, lb));
  }

 private:
  String FLocale;
  uint32_t FOptions;
};

// Keeps one collator open for its whole life, so repeated comparisons avoid the cost of opening
// it. The native comparer serves only for ties between texts of different lengths.
class TComparateurChainesIcu : public TAvecInterfaces<TObjetInterfacable, IComparateurChaines> {
 public:
  TComparateurChainesIcu(uint32_t AForce, StringView ALocale)
      : TAvecInterfaces(true), FCollationneur(OuvrirCollationneur(AForce, ALocale)) {
    // Identical strength has no second opinion: canonically equivalent texts of different lengths,
    // such as a composed and a decomposed accented letter, stay equal.
    if (AForce != UCOL_IDENTICAL) FComparateurNatif = New<TComparateurChainesNatif>(AForce, ALocale);
  }
  int32_t Comparer(StringView a, StringView b) override {
    return ComparerTampons(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
  }
  int32_t ComparerTampons(const char16_t* a, int32_t la, const char16_t* b, int32_t lb) override {
    // Settles the trivial cases without ICU: lengths 0 and 4 give -1, and the same address with
    // lengths 5 and 3 gives 1.
    if (la == 0 || lb == 0 || a == b) return Signe(static_cast<int64_t>(la) - lb);
    const int32_t r = ucol_strcoll(FCollationneur.get(), reinterpret_cast<const UChar*>(a), la,
                                   reinterpret_cast<const UChar*>(b), lb);
    if (r != 0) return Signe(r);
    // Equal for ICU but of different lengths (ignorable characters): the
    // platform's comparison decides.
    if (la != lb && FComparateurNatif) return FComparateurNatif->ComparerTampons(a, la, b, lb);
    return 0;
  }

 private:
  TCollationneur FCollationneur;
  RefPtr<IComparateurChaines> FComparateurNatif;
};

}  // namespace

// Calls ICU directly rather than the platform's CompareString, so a native comparer used from
// inside the interceptor does not re-enter it.
int32_t CompareStringExNatif(StringView ALocale, uint32_t AOptions, StringView a, StringView b) {
  UColAttributeValue force = UCOL_TERTIARY;
  if (AOptions & NORM_IGNORENONSPACE)
    force = UCOL_PRIMARY;
  else if (AOptions & NORM_IGNORECASE)
    force = UCOL_SECONDARY;
  TCollationneur c = OuvrirCollationneur(static_cast<uint32_t>(force), ALocale);
  // Ignoring accents alone needs primary strength plus the case level, since primary strength by
  // itself would also ignore case.
  if ((AOptions & NORM_IGNORENONSPACE) && !(AOptions & NORM_IGNORECASE)) {
    UErrorCode statut = U_ZERO_ERROR;
    ucol_setAttribute(c.get(), UCOL_CASE_LEVEL, UCOL_ON, &statut);
  }
  int32_t r = ucol_strcoll(c.get(), reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                           reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
  // Texts the collation finds equal keep a stable order: the shorter first.
  if (r == 0) r = Signe(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
  return Signe(r) + 2;
}

// Raises when the system does not know the identifier; the exception is built right after the
// failure, while the last error still belongs to it.
String NomLocaleDepuisLcid(uint32_t ALcid) {
  String nom;
  if (!LCIDToLocaleName(ALcid, nom)) throw CreerExceptionDerniereErreurWindows(SErreurInterneGestionIcu, u"LCIDToLocaleName");
  return nom;
}

TGestionIcu::TGestionIcu(bool AComparaisonsParIcu) : TAvecInterfaces(true) {
  if (!AComparaisonsParIcu) return;
  UErrorCode statut = U_ZERO_ERROR;
  u_init(&statut);
  if (statut > U_ZERO_ERROR) LeverErreurIcu(statut, u"u_init");
  FChargee = true;
  // FChargee must already be true here: the interceptor's constructor calls back ComparateurLocale
  // on this object to fill its two sets, and would receive native comparers otherwise.
  FIntercepteur = RefPtr<IIntercepteurCompareString>(
      New<TIntercepteurCompareStringIcu>(static_cast<IGestionIcu*>(this), GetUserDefaultLCID()).get());
  InstallerIntercepteurCompareString(FIntercepteur.get());
}

// ICU stays loaded: the platform's locale services share it with the whole
// process, so it is not cleaned up here.
TGestionIcu::~TGestionIcu() {
  // Null when ICU was not asked for. The destructor body runs before the members are released, so
  // the interceptor is withdrawn while it still exists.
  if (FIntercepteur) DesinstallerIntercepteurCompareString(FIntercepteur.get());
}

RefPtr<IComparateurChaines> TGestionIcu::ComparateurLcid(uint32_t AForce, uint32_t ALcid) {
  return ComparateurLocale(AForce, NomLocaleDepuisLcid(ALcid));
}

RefPtr<IComparateurChaines> TGestionIcu::ComparateurLocale(uint32_t AForce, StringView ALocale) {
  if (FChargee) return RefPtr<IComparateurChaines>(New<TComparateurChainesIcu>(AForce, ALocale).get());
  return RefPtr<IComparateurChaines>(New<TComparateurChainesNatif>(AForce, ALocale).get());
}

// --- TJeuComparateursChaines ---

TJeuComparateursChaines::TJeuComparateursChaines(IGestionIcu* AGestionIcu, StringView ALocale)
    : FComparateurPrimaire(AGestionIcu->ComparateurLocale(UCOL_PRIMARY, ALocale)),
      FComparateurSecondaire(AGestionIcu->ComparateurLocale(UCOL_SECONDARY, ALocale)),
      FComparateurIdentique(AGestionIcu->ComparateurLocale(UCOL_IDENTICAL, ALocale)) {}

// Ignoring accents is tested first, so flags 3 give the primary comparer; flag 1 alone gives the
// secondary one and 0 the identical one. Other flags have no influence.
IComparateurChaines* TJeuComparateursChaines::GetComparateur(uint32_t AOptions) const {
  if (AOptions & NORM_IGNORENONSPACE) return FComparateurPrimaire.get();
  if (AOptions & NORM_IGNORECASE) return FComparateurSecondaire.get();
  return FComparateurIdentique.get();
}

// --- TIntercepteurCompareStringIcu ---

namespace {

// Shared core of both intercepted functions. It answers 1, 2 or 3 like the platform, and 0 with
// the last error set when an argument is invalid.
int32_t ComparerAvecJeu(const TJeuComparateursChaines& jeu, uint32_t options, const char16_t* a, int32_t la,
                        const char16_t* b, int32_t lb) {
  // A null text is accepted only with length 0. A negative length must be refused here too,
  // because the next step would read the text to measure it.
  if ((a == nullptr && la != 0) || (b == nullptr && lb != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative length means a zero-terminated text: -1 with "abc" becomes 3.
  if (la < 0) la = static_cast<int32_t>(std::char_traits<char16_t>::length(a));
  if (lb < 0) lb = static_cast<int32_t>(std::char_traits<char16_t>::length(b));
  if (la > 0 && lb > 0 && a != b) return jeu.GetComparateur(options)->ComparerTampons(a, la, b, lb) + 2;
  // Reached when a text is empty or both share an address: lengths 0 and 3 give -1 + 2 = 1, equal
  // lengths give 2.
  return Signe(static_cast<int64_t>(la) - lb) + 2;
}

}  // namespace

TIntercepteurCompareStringIcu::TIntercepteurCompareStringIcu(IGestionIcu* AGestionIcu, uint32_t AIdLocaleUtilisateur)
    : TAvecInterfaces(true),
      FIdLocaleUtilisateur(AIdLocaleUtilisateur),
      FLocaleUtilisateur(NomLocaleDepuisLcid(AIdLocaleUtilisateur)),
      FJeuComparateursUtilisateur(AGestionIcu, FLocaleUtilisateur),
      FJeuComparateursInvariant(AGestionIcu, u"") {}

int32_t TIntercepteurCompareStringIcu::CompareString(uint32_t ALcid, uint32_t AOptions, const char16_t* AChaine1,
                                                     int32_t ALongueur1, const char16_t* AChaine2,
                                                     int32_t ALongueur2) {
  // Any identifier other than the invariant one is compared under the user's locale, so the two
  // sets built at construction are enough.
  const TJeuComparateursChaines& jeu =
      ALcid == LOCALE_INVARIANT ? FJeuComparateursInvariant : FJeuComparateursUtilisateur;
  return ComparerAvecJeu(jeu, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

int32_t TIntercepteurCompareStringIcu::CompareStringEx(const char16_t* ALocale, uint32_t AOptions,
                                                       const char16_t* AChaine1, int32_t ALongueur1,
                                                       const char16_t* AChaine2, int32_t ALongueur2) {
  // The null test comes before the name is read; a null name selects the user's locale.
  const TJeuComparateursChaines& jeu =
      ALocale != nullptr && *ALocale == 0 ? FJeuComparateursInvariant : FJeuComparateursUtilisateur;
  return ComparerAvecJeu(jeu, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

// --- Preferred user-interface languages ---

namespace {

// The forced lists, for hosts where the process cannot hold its own list.
std::mutex gVerrouLanguesForcees;
// Read and replaced only under the mutex above. Each forced language is followed by its primary
// language.
std::vector<uint16_t> gLanguesForcees;

// The low ten bits of an identifier are the language without its region: 0x040C & 0x3FF = 0x000C.
uint16_t LanguePrimaire(uint16_t langue) { return static_cast<uint16_t>(langue & 0x3FF); }

// The system's multi-string for the flags; asked again when the list grew
// between the two calls (another thread changed the process's list).
String LireMultiChaine(DWORD flags) {
  for (;;) {
    ULONG nombre = 0;
    // Starts from 0 on each pass: with a null buffer the first call only reports the size to
    // allocate.
    ULONG taille = 0;
    if (!GetThreadPreferredUILanguages(flags, &nombre, nullptr, &taille))
      throw CreerExceptionDerniereErreurWindows(SErreurInterneGestionIcu, u"GetThreadPreferredUILanguages");
    String tampon(taille, u'\0');
    if (GetThreadPreferredUILanguages(flags, &nombre, tampon.data(), &taille)) {
      // The list may have shrunk between the two calls, so the text is cut to the size the second
      // one reports.
      tampon.resize(taille);
      return tampon;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      throw CreerExceptionDerniereErreurWindows(SErreurInterneGestionIcu, u"GetThreadPreferredUILanguages");
  }
}

// Splits at the zeros and drops empty entries, so the closing zeros add nothing: "040C", zero,
// "000C", zero, zero gives two entries. A last entry without a terminator is kept.
std::vector<String> Entrees(StringView multi) {
  std::vector<String> entrees;
  size_t debut = 0;
  while (debut < multi.size()) {
    size_t fin = multi.find(u'\0', debut);
    if (fin == StringView::npos) fin = multi.size();
    if (fin > debut) entrees.emplace_back(multi.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return entrees;
}

// Accepts only entries of exactly four hexadecimal digits and skips the others without an error.
// "040C" accumulates 0, 4, 64, then 64 * 16 + 12 = 1036; four digits always fit in 16 bits.
std::vector<uint16_t> Identifiants(StringView multi) {
  std::vector<uint16_t> langues;
  for (const String& entree : Entrees(multi)) {
    uint32_t id = 0;
    bool valide = entree.size() == 4;
    for (char16_t c : entree) {
      int v = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
      if (v < 0) valide = false;
      id = id * 16 + static_cast<uint32_t>(v < 0 ? 0 : v);
    }
    if (valide) langues.push_back(static_cast<uint16_t>(id));
  }
  return langues;
}

// Adds the fallback languages to the lists read. GetLanguesUIThread leaves these flags out, so its
// answer holds just the thread's own list.
constexpr DWORD kAvecReplis = MUI_MERGE_SYSTEM_FALLBACK | MUI_MERGE_USER_FALLBACK;

}  // namespace

// Inverse of Identifiants: {0x040C, 0x000C} becomes "040C", zero, "000C", zero, and one more zero
// that ends the list.
String MultiChaineLangues(const std::vector<uint16_t>& ALangues) {
  String multi;
  for (uint16_t l : ALangues) {
    multi += IntToHex(l, 4);
    multi += u'\0';
  }
  multi += u'\0';
  // With no entry there is no entry terminator either, so a second zero is needed to form the
  // double zero that ends a multi-string.
  if (ALangues.empty()) multi += u'\0';
  return multi;
}

std::vector<uint16_t> GetLanguesUIThread() {
  return Identifiants(LireMultiChaine(MUI_LANGUAGE_ID | MUI_THREAD_LANGUAGES));
}

std::vector<uint16_t> GetLanguesUIPreferees(bool ASansPreferencesLinguistiquesProcessus) {
  std::vector<uint16_t> langues = Identifiants(LireMultiChaine(MUI_LANGUAGE_ID | kAvecReplis));
  // Guarantees a non-empty answer: the user's default language, then its primary language.
  if (langues.empty()) {
    const uint16_t defaut = GetUserDefaultUILanguage();
    langues = {defaut, LanguePrimaire(defaut)};
  }
  if (ASansPreferencesLinguistiquesProcessus) {
    // Forced languages go in front so that they win, without removing duplicates: {0x0407, 0x0007}
    // before {0x040C, 0x000C} gives four entries. The lock covers the copy because another thread
    // may replace the list.
    std::lock_guard verrou(gVerrouLanguesForcees);
    langues.insert(langues.begin(), gLanguesForcees.begin(), gLanguesForcees.end());
  }
  return langues;
}

std::vector<String> GetNomsLanguesUIPreferees() {
  return Entrees(LireMultiChaine(MUI_LANGUAGE_NAME | kAvecReplis));
}

// Acts on the calling thread only; a refusal by the system raises.
void SetLanguesUIThread(const std::vector<uint16_t>& ALangues) {
  const String multi = MultiChaineLangues(ALangues);
  ULONG nombre = static_cast<ULONG>(ALangues.size());
  if (!SetThreadPreferredUILanguages(MUI_LANGUAGE_ID, multi.data(), &nombre))
    throw CreerExceptionDerniereErreurWindows(SErreurInterneGestionIcu, u"SetThreadPreferredUILanguages");
}

void SetLanguesUIPreferees(const std::vector<uint16_t>& ALangues) {
  SetLanguesUIPreferees(ALangues, RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus);
}

// Under the restriction the list is kept in the global and applied to the calling thread alone;
// other threads see it through GetLanguesUIPreferees. An empty list clears the forced one.
void SetLanguesUIPreferees(const std::vector<uint16_t>& ALangues, bool ASansPreferencesLinguistiquesProcessus) {
  if (ASansPreferencesLinguistiquesProcessus) {
    std::vector<uint16_t> forcees;
    for (uint16_t l : ALangues) {
      forcees.push_back(l);
      forcees.push_back(LanguePrimaire(l));
    }
    {
      // The new list is built before locking and the lock ends with this block, so it is not held
      // during the system call that follows. If that call raises, the new forced list stays in
      // place.
      std::lock_guard verrou(gVerrouLanguesForcees);
      gLanguesForcees = std::move(forcees);
    }
    SetLanguesUIThread(ALangues);
    return;
  }
  const String multi = MultiChaineLangues(ALangues);
  ULONG nombre = static_cast<ULONG>(ALangues.size());
  if (!SetProcessPreferredUILanguages(MUI_LANGUAGE_ID, multi.data(), &nombre))
    throw CreerExceptionDerniereErreurWindows(SErreurInterneGestionIcu, u"SetProcessPreferredUILanguages");
}

void InstallerLanguesUISysteme() {
  TypeFournisseurLanguesUI f;
  // The restriction is looked up at each call, not captured at installation, so both functions
  // follow its current value.
  f.Lire = [] { return GetLanguesUIPreferees(RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus); };
  f.Definir = [](const std::vector<LANGID>& langues) { SetLanguesUIPreferees(langues); };
  DefinirFournisseurLanguesUI(f);
}
