/*
 * Compares strings through an interceptor shared by the process or, when the slot is empty,
 * through a built-in comparison. Both entry points read the slot under a shared lock and keep it
 * during the interceptor's answer, so an interceptor must not call back into this unit from there.
 * Changing or fetching the slot takes the lock exclusively. The slot owns one reference, taken on
 * installation and released after the lock is given up.
 */
#include "foundation/texts/CompareStringSysteme.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <mutex>
#include <string>
#include <shared_mutex>
#include <utility>

#include "platform/core/WinError.h"
#include "platform/locale/Locale.h"

namespace {

// Readers (the comparisons) share the lock, so that the slot's reference is
// never dropped under a comparison in progress. The interceptor's counts are
// not atomic: the comparisons use the slot's own reference and never count.
std::shared_mutex gVerrouIntercepteur;
IIntercepteurCompareString* gIntercepteur = nullptr;
NV_JONCTION_PROCESSUS(gIntercepteur, gIntercepteur);

// SORT_STRINGSORT is accepted but does not change the built-in comparison.
constexpr uint32_t kOptionsConnues =
    NORM_IGNORECASE | NORM_IGNORENONSPACE | LINGUISTIC_IGNORECASE | LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT;

// A negative length means zero-terminated and is replaced by the measured count of UTF-16 units. A
// null text passes only with length 0, as an empty text; with -1 it is refused.
bool Mesurer(const char16_t* texte, int32_t& longueur) {
  if (texte == nullptr) {
    if (longueur == 0) return true;
    return false;
  }
  if (longueur < 0) longueur = static_cast<int32_t>(std::char_traits<char16_t>::length(texte));
  return true;
}

int32_t SigneDe(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int32_t ComparerSysteme(uint32_t AOptions, const char16_t* a, int32_t la, const char16_t* b, int32_t lb) {
  // Flags are checked before texts, so a call wrong in both reports ERROR_INVALID_FLAGS.
  if (AOptions & ~kOptionsConnues) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (!Mesurer(a, la) || !Mesurer(b, lb)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  StringView ta(a ? a : u"", static_cast<size_t>(la));
  StringView tb(b ? b : u"", static_cast<size_t>(lb));
  const bool sansCasse = (AOptions & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) != 0;
  if (AOptions & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC))
    return SigneDe(CompareStringLocale(RemoveDiacritics(ta), RemoveDiacritics(tb), sansCasse)) + 2;
  // Shifts the sign -1, 0 or 1 to 1, 2 or 3, which leaves 0 free to mean failure.
  return SigneDe(CompareStringLocale(ta, tb, sansCasse)) + 2;
}

}  // namespace

int32_t CompareString(uint32_t ALcid, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                      const char16_t* AChaine2, int32_t ALongueur2) {
  {
    std::shared_lock verrou(gVerrouIntercepteur);
    if (gIntercepteur) return gIntercepteur->CompareString(ALcid, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  }
  return ComparerSysteme(AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

int32_t CompareStringEx(const char16_t* ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                        const char16_t* AChaine2, int32_t ALongueur2) {
  {
    std::shared_lock verrou(gVerrouIntercepteur);
    if (gIntercepteur)
      return gIntercepteur->CompareStringEx(ALocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  }
  return ComparerSysteme(AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

void InstallerIntercepteurCompareString(IIntercepteurCompareString* AIntercepteur) {
  // Counted before the old reference is released, so installing the interceptor already in the
  // slot cannot bring its count to zero in between.
  if (AIntercepteur) AIntercepteur->_AddRef();
  IIntercepteurCompareString* ancien;
  {
    std::unique_lock verrou(gVerrouIntercepteur);
    ancien = std::exchange(gIntercepteur, AIntercepteur);
  }
  // Released outside the lock: its destruction may compare strings.
  if (ancien) ancien->_Release();
}

void DesinstallerIntercepteurCompareString(IIntercepteurCompareString* AIntercepteur) {
  if (!AIntercepteur) return;
  {
    std::unique_lock verrou(gVerrouIntercepteur);
    // Another interceptor holds the slot, so there is no reference to give back here.
    if (gIntercepteur != AIntercepteur) return;
    gIntercepteur = nullptr;
  }
  AIntercepteur->_Release();
}

RefPtr<IIntercepteurCompareString> IntercepteurCompareString() {
  // Exclusive: taking a reference changes the interceptor's (plain) count.
  std::unique_lock verrou(gVerrouIntercepteur);
  return RefPtr<IIntercepteurCompareString>(gIntercepteur);
}
