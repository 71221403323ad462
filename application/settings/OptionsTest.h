// The demonstration option set that the options editor shows as an example
// ("Test"): bound by hand, not loaded at start-up.
#pragma once

#include <cstdint>

#include "application/settings/OptionsDynamiques.h"

NV_ENUM(TypeEnumPourTest, Un, Deux, Trois, Quatre, Cinq, Six, Sept);
NV_SET(TypeSetOfPourTest, TypeEnumPourTest);

struct TypeTestOptionsParametrables {
  NV_FIELDS(TypeTestOptionsParametrables, (NotreBool, bool), (NotreInt, int32_t), (MaChaine, String),
            (MonEnum, TypeEnumPourTest), (MesSemaines, TSet<uint8_t, 0, 63>), (UnCardinal, uint32_t),
            (UnInt64, int64_t), (UnDouble, double), (TonSetOfType, TypeSetOfPourTest),
            (TonSetOfNonType, TSet<uint8_t, 0, 31>), (UneDate, TDateTime))
};

const TypeTestOptionsParametrables& OptionsTestParDefaut();
extern TypeTestOptionsParametrables OptionsTest;

class TOptionsWrapperTest : public TOptionsWrapper {
 public:
  // Bound to `ARecord` (the global record when null).
  explicit TOptionsWrapperTest(TypeTestOptionsParametrables* ARecord = nullptr);
  void BindOptions(TypeModeLiaison AMode) override;
  String NomClasse() const override { return u"TOptionsWrapperTest"; }

 private:
  TypeTestOptionsParametrables* FRecord;
};
