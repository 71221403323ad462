// The process's comparison entry points: the platform's collation without an
// interceptor, the installed interceptor otherwise.
#include "foundation/texts/CompareStringSysteme.h"

#include <gtest/gtest.h>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/WinError.h"
#include "tests/support/TestSupport.h"

namespace {

// Answers "greater" for everything and remembers what it was given.
class TIntercepteurEssai : public TAvecInterfaces<TObjetInterfacable, IIntercepteurCompareString> {
 public:
  TIntercepteurEssai() : TAvecInterfaces(true) {}
  int32_t CompareString(uint32_t ALcid, uint32_t, const char16_t*, int32_t l1, const char16_t*, int32_t) override {
    DernierLcid = ALcid;
    DerniereLongueur = l1;
    return CSTR_GREATER_THAN;
  }
  int32_t CompareStringEx(const char16_t* ALocale, uint32_t, const char16_t*, int32_t, const char16_t*,
                          int32_t) override {
    // Records a null name as a visible marker, so that a test can tell it from an empty name.
    DerniereLocale = ALocale ? ALocale : u"(absente)";
    return CSTR_GREATER_THAN;
  }
  uint32_t DernierLcid = 0;
  int32_t DerniereLongueur = 0;
  String DerniereLocale;
};

}  // namespace

TEST(CompareStringSysteme, SansIntercepteurLaCollationDeLaPlateforme) {
  struct Cas {
    uint32_t options;
    const char16_t* a;
    int32_t la;
    const char16_t* b;
    int32_t lb;
    int32_t attendu;
  };
  // A length of -1 means that the text runs to its terminating null. Ignoring case alone still
  // leaves "e" before "É" because of the accent; it takes the accent flag as well to make them
  // equal. A null text with length 0 counts as empty.
  const Cas cas[] = {
      {0, u"a", -1, u"b", -1, CSTR_LESS_THAN},
      {0, u"e", -1, u"É", -1, CSTR_LESS_THAN},
      {NORM_IGNORECASE, u"e", -1, u"E", -1, CSTR_EQUAL},
      {NORM_IGNORECASE, u"e", -1, u"É", -1, CSTR_LESS_THAN},
      {NORM_IGNORENONSPACE | NORM_IGNORECASE, u"e", -1, u"É", -1, CSTR_EQUAL},
      {LINGUISTIC_IGNOREDIACRITIC | LINGUISTIC_IGNORECASE, u"côte", -1, u"COTE", -1, CSTR_EQUAL},
      {0, u"abc", 2, u"abd", 2, CSTR_EQUAL},  // lengths given: only "ab" compared
      {0, u"", 0, u"a", -1, CSTR_LESS_THAN},
      {0, nullptr, 0, nullptr, 0, CSTR_EQUAL},
  };
  // An interceptor left in place would answer instead of the platform and make the table
  // meaningless, so the test stops here if there is one.
  ASSERT_FALSE(IntercepteurCompareString());
  for (const Cas& c : cas) {
    // The same rows go through both entry points, by locale identifier and by locale name, and
    // must agree.
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, c.options, c.a, c.la, c.b, c.lb), c.attendu) << c.options;
    EXPECT_EQ(CompareStringEx(u"fr-FR", c.options, c.a, c.la, c.b, c.lb), c.attendu) << c.options;
  }
}

TEST(CompareStringSysteme, RefusCommeLeSysteme) {
  // Clears the last error first, so that the code read afterwards can only come from the refused
  // call.
  SetLastError(0);
  // 0 is the failure result; it differs from the three comparison results, so callers must test
  // for it before reading an order.
  EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0x40000000, u"a", -1, u"b", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  SetLastError(0);
  // A null text that claims three characters is refused, whereas null with length 0 passes in the
  // table above.
  EXPECT_EQ(CompareStringEx(nullptr, 0, nullptr, 3, u"b", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CompareStringSysteme, LIntercepteurInstalleRepondASaPlace) {
  auto essai = New<TIntercepteurEssai>();
  InstallerIntercepteurCompareString(essai.get());
  EXPECT_EQ(IntercepteurCompareString().get(), essai.get());
  // The platform would call two identical texts equal, so "greater" proves that the interceptor
  // answered.
  EXPECT_EQ(CompareString(0x040C, 0, u"a", -1, u"a", -1), CSTR_GREATER_THAN);
  EXPECT_EQ(essai->DernierLcid, 0x040Cu);
  EXPECT_EQ(essai->DerniereLongueur, -1);  // given as is: the interceptor measures
  EXPECT_EQ(CompareStringEx(nullptr, 0, u"a", 1, u"a", 1), CSTR_GREATER_THAN);
  EXPECT_EQ(essai->DerniereLocale, u"(absente)");

  // Only the owner's own interceptor is removed.
  auto autre = New<TIntercepteurEssai>();
  // Asking to remove an interceptor that is not the installed one leaves the slot as it was.
  DesinstallerIntercepteurCompareString(autre.get());
  EXPECT_EQ(IntercepteurCompareString().get(), essai.get());
  DesinstallerIntercepteurCompareString(essai.get());
  EXPECT_FALSE(IntercepteurCompareString());
  // With the slot empty, the same call goes back to the platform's collation.
  EXPECT_EQ(CompareString(0x040C, 0, u"a", -1, u"a", -1), CSTR_EQUAL);

  // The slot keeps its interceptor alive after its creator let it go.
  {
    // The local reference ends with this block, so from there on the slot's own reference is what
    // keeps the object alive.
    auto temporaire = New<TIntercepteurEssai>();
    InstallerIntercepteurCompareString(temporaire.get());
  }
  EXPECT_EQ(CompareStringEx(u"", 0, u"a", -1, u"a", -1), CSTR_GREATER_THAN);
  // Installing null empties the slot, which also leaves the platform's collation in force for the
  // tests that follow.
  InstallerIntercepteurCompareString(nullptr);
  EXPECT_EQ(CompareStringEx(u"", 0, u"a", -1, u"a", -1), CSTR_EQUAL);
}
