/*
 * Compares texts under a locale and a strength, either with an ICU collator kept open by the
 * comparer or with CompareStringExNatif, which answers 1, 2 or 3 in the manner of CompareStringEx.
 * TGestionIcu makes the choice: FChargee, set once in its constructor, decides which comparer
 * ComparateurLocale creates. Both comparers answer -1, 0 or 1, and the ICU one hands some ties to
 * a native one it owns.
 */
#include "application/GestionIcu.h"

#include <unicode/ucol.h>
#include <unicode/uclean.h>

#include <memory>

#include "foundation/ErreursWindows.h"
#include "platform/core/Format.h"

namespace {

// The deleter runs on every way out of a scope, so a collator is closed even when setting its
// strength raises.
struct FermetureCollationneur {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using TCollationneur = std::unique_ptr<UCollator, FermetureCollationneur>;

// The message numbers its arguments: the function, passed second, is printed first, and the code
// after it.
[[noreturn]] void LeverErreurIcu(UErrorCode code, const char16_t* fonction) {
  throw Exception(Format(SErreurComposantIcu, static_cast<int32_t>(code), fonction));
}

// ICU reports failure with a status above 0; warnings are below.
TCollationneur OuvrirCollationneur(uint32_t AForce, StringView ALocale) {
  UErrorCode statut = U_ZERO_ERROR;
  const std::string locale = ToUtf8(ALocale);
  TCollationneur c(ucol_open(locale.empty() ? "" : locale.c_str(), &statut));
  if (statut > U_ZERO_ERROR) LeverErreurIcu(statut, u"ucol_open");
  // Clears any warning left by the opening, so that the next test judges the attribute call alone.
  statut = U_ZERO_ERROR;
  ucol_setAttribute(c.get(), UCOL_STRENGTH, static_cast<UColAttributeValue>(AForce), &statut);
  if (statut > U_ZERO_ERROR) LeverErreurIcu(statut, u"ucol_setAttribute");
  return c;
}

// Takes 64 bits so that callers can subtract two 32-bit lengths without overflow.
int32_t Signe(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

class TComparateurChainesNatif : public TAvecInterfaces<TObjetInterfacable, IComparateurChaines> {
 public:
  // Turns a strength into comparison flags: 0 gives 2 | 1 = 3 (accents and case ignored), 1 gives
  // 1 (case ignored), and any other value gives 0.
  TComparateurChainesNatif(uint32_t AForce, StringView ALocale)
      : TAvecInterfaces(true),
        FLocale(ALocale),
        FOptions(AForce == 0 ? NORM_IGNORENONSPACE | NORM_IGNORECASE : AForce == 1 ? NORM_IGNORECASE : 0) {}
  int32_t Comparer(StringView a, StringView b) override { return CompareStringExNatif(FLocale, FOptions, a, b) - 2; }
  int32_t ComparerTampons(const char16_t* a, int32_t la, const char16_t* b, int32_t lb) override {
    return Comparer(StringView(a, la), StringView(b, lb));
  }

 private:
  String FLocale;
  uint32_t FOptions;
};

class TComparateurChainesIcu : public TAvecInterfaces<TObjetInterfacable, IComparateurChaines> {
 public:
  TComparateurChainesIcu(uint32_t AForce, StringView ALocale)
      : TAvecInterfaces(true), FCollationneur(OuvrirCollationneur(AForce, ALocale)) {
    // At identical strength no native comparer is created, so a tie found by ICU stays a tie
    // whatever the lengths.
    if (AForce != UCOL_IDENTICAL) FComparateurNatif = New<TComparateurChainesNatif>(AForce, ALocale);
  }
  int32_t Comparer(StringView a, StringView b) override {
    return ComparerTampons(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
  }
  int32_t ComparerTampons(const char16_t* a, int32_t la, const char16_t* b, int32_t lb) override {
    // An empty text or a shared start address needs no collation, the lengths decide: 0 against 3
    // gives -1, and two views of the same buffer put the shorter first.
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

// Opens and closes a collator on each call, which costs far more than the kept one of
// TComparateurChainesIcu. Flags 3 give primary strength, 1 secondary and 0 tertiary.
int32_t CompareStringExNatif(StringView ALocale, uint32_t AOptions, StringView a, StringView b) {
  UColAttributeValue force = UCOL_TERTIARY;
  if (AOptions & NORM_IGNORENONSPACE)
    force = UCOL_PRIMARY;
  else if (AOptions & NORM_IGNORECASE)
    force = UCOL_SECONDARY;
  TCollationneur c = OuvrirCollationneur(static_cast<uint32_t>(force), ALocale);
  // Primary strength drops case along with accents; the separate case level brings case back when
  // only accents are to be ignored.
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

// The match is exact, with no fallback to the bare language: 0x1409 raises although 0x0009 is
// listed.
String NomLocaleDepuisLcid(uint32_t ALcid) {
  struct Entree {
    uint32_t Lcid;
    const char16_t* Nom;
  };
  static constexpr Entree kTable[] = {
      {0x007F, u""},      {0x040C, u"fr-FR"}, {0x080C, u"fr-BE"}, {0x0C0C, u"fr-CA"}, {0x100C, u"fr-CH"},
      {0x0409, u"en-US"}, {0x0809, u"en-GB"}, {0x0407, u"de-DE"}, {0x0807, u"de-CH"}, {0x0410, u"it-IT"},
      {0x0C0A, u"es-ES"}, {0x0413, u"nl-NL"}, {0x0813, u"nl-BE"}, {0x0816, u"pt-PT"}, {0x0416, u"pt-BR"},
      {0x0403, u"ca-ES"}, {0x000C, u"fr"},    {0x0009, u"en"},    {0x0007, u"de"},    {0x0010, u"it"},
      {0x000A, u"es"},    {0x0013, u"nl"},    {0x0016, u"pt"},
  };
  for (const Entree& e : kTable)
    if (e.Lcid == ALcid) return e.Nom;
  throw CreerExceptionErreurWindows(u"Erreur interne (%2:s, 0x%0:.8x) : %1:s", ERROR_INVALID_PARAMETER,
                                    u"LCIDToLocaleName");
}

TGestionIcu::TGestionIcu(bool AComparaisonsParIcu) : TAvecInterfaces(true) {
  if (!AComparaisonsParIcu) return;
  UErrorCode statut = U_ZERO_ERROR;
  u_init(&statut);
  if (statut > U_ZERO_ERROR) LeverErreurIcu(statut, u"u_init");
  // Reached only once u_init has succeeded; until then the object would hand out native comparers.
  FChargee = true;
}

// The identifier is resolved first, so an unknown one raises whether or not ICU is in use.
RefPtr<IComparateurChaines> TGestionIcu::ComparateurLcid(uint32_t AForce, uint32_t ALcid) {
  return ComparateurLocale(AForce, NomLocaleDepuisLcid(ALcid));
}

RefPtr<IComparateurChaines> TGestionIcu::ComparateurLocale(uint32_t AForce, StringView ALocale) {
  if (FChargee) return RefPtr<IComparateurChaines>(New<TComparateurChainesIcu>(AForce, ALocale).get());
  return RefPtr<IComparateurChaines>(New<TComparateurChainesNatif>(AForce, ALocale).get());
}
