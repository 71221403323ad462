// The settings of the checks run after a base is read, and their reports.
#include <gtest/gtest.h>

#include "database/persistence/OptionsVerification.h"
#include "tests/support/TestSupport.h"

TEST(OptionsVerification, SansRapports) {
  RefPtr<IOptionsVerification> o = CreerOptionsVerification(0x05);
  EXPECT_EQ(o->GetOptions(), 0x05);
  EXPECT_TRUE(o->GetRapports().empty());
  EXPECT_EQ(o->GetRapport(u"Références"), nullptr);
  EXPECT_FALSE(o->GetCorrection());
  o->SetCorrection(true);
  EXPECT_TRUE(o->GetCorrection());
}

TEST(OptionsVerification, AvecRapports) {
  RefPtr<TRapportVerification> a = New<TRapportVerification>(true, u"Références");
  RefPtr<TRapportVerification> b = New<TRapportVerification>(true, u"Idents");
  RefPtr<IOptionsVerification> o = CreerOptionsVerification(0x01, {a, b});
  // The reports bit is set even though the caller did not set it.
  EXPECT_EQ(o->GetOptions(), 0x01 | kOptionVerificationAvecRapports);
  EXPECT_EQ(o->GetRapports().size(), 2u);
  EXPECT_EQ(o->GetRapport(u"Idents"), b.get());
  nvtest::AttendreErreur<EListError>([&] { o->GetRapport(u"Inconnu"); }, u"Elément non trouvé");
  nvtest::AttendreErreur<EListError>([&] { CreerOptionsVerification(0, {b, New<TRapportVerification>(true, u"Idents")}); },
                                     u"Doublons non autorisés");
}
