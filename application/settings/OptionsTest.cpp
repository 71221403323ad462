/*
 * Builds the defaults of the demonstration set and ties each field of a record to a path, a
 * default and a label. The defaults are made once, and the global record starts as a copy of them.
 * BindOptions issues the same bindings for each mode; only the tree's branches depend on it.
 */
#include "application/settings/OptionsTest.h"

namespace {
TypeTestOptionsParametrables CreerDefautsTest() {
  TypeTestOptionsParametrables o;
  o.NotreInt = 3;
  o.MaChaine = u"Yep";
  o.MonEnum = Deux;
  // Weeks 1 to 52 go in; 0 and 53 to 63 fit the set but stay out.
  for (int semaine = 1; semaine <= 52; ++semaine) o.MesSemaines.Include(static_cast<uint8_t>(semaine));
  o.UnCardinal = 1500;
  o.UnInt64 = 99999999999;
  o.UnDouble = 3.141592653589793;
  o.TonSetOfType = {Un, Quatre};
  for (uint8_t membre : {1, 2, 3, 8, 9}) o.TonSetOfNonType.Include(membre);
  o.UneDate = TDateTime(37200);
  return o;
}
}  // namespace

const TypeTestOptionsParametrables& OptionsTestParDefaut() {
  // Built at the first call, so it is ready even for another unit's static initialisation.
  static const TypeTestOptionsParametrables defauts = CreerDefautsTest();
  return defauts;
}

TypeTestOptionsParametrables OptionsTest = OptionsTestParDefaut();

// The record is not owned and must outlive the wrapper.
TOptionsWrapperTest::TOptionsWrapperTest(TypeTestOptionsParametrables* ARecord)
    : FRecord(ARecord ? ARecord : &OptionsTest) {}

void TOptionsWrapperTest::BindOptions(TypeModeLiaison AMode) {
  TypeTestOptionsParametrables& r = *FRecord;
  const TypeTestOptionsParametrables& d = OptionsTestParDefaut();
  Bind(u"NotreBool", &r.NotreBool, &d.NotreBool, u"ce que fait ce booleen", AMode);
  Bind(u"NotreInt", &r.NotreInt, &d.NotreInt, u"une valeur entière", AMode);
  // Branches are added once, before the paths under them.
  if (AMode == mlInitWrapper) AddSubTree(u"MesOptions");
  Bind(u"MesOptions.MaChaine", &r.MaChaine, &d.MaChaine, u"chaine pour test", AMode);
  // The casts below treat the enum as one byte.
  static_assert(sizeof(TypeEnumPourTest) == 1);
  BindEnum(u"MesOptions.MonEnum", reinterpret_cast<uint8_t*>(&r.MonEnum), reinterpret_cast<const uint8_t*>(&d.MonEnum),
           u"enum pour test", TypeInfo<TypeEnumPourTest>(), AMode);
  // 8 is the size in bytes: 64 possible members, one bit each.
  BindSet(u"MesOptions.MesSemaines", r.MesSemaines.Bytes(), d.MesSemaines.Bytes(), 8, u"des semaines", AMode);
  Bind(u"MesOptions.UnCardinal", &r.UnCardinal, &d.UnCardinal, u"un cardinal", AMode);
  Bind(u"MesOptions.UnInt64", &r.UnInt64, &d.UnInt64, u"un Int64", AMode);
  Bind(u"MesOptions.UnDouble", &r.UnDouble, &d.UnDouble, u"un Double", AMode);
  if (AMode == mlInitWrapper) AddSubTree(u"TesOptions");
  BindSet(u"TesOptions.TonSetOfType", r.TonSetOfType.Bytes(), d.TonSetOfType.Bytes(), 1, u"set of typé",
          TypeInfo<TypeSetOfPourTest>(), AMode);
  BindSet(u"TesOptions.TonSetOfNonType", r.TonSetOfNonType.Bytes(), d.TonSetOfNonType.Bytes(), 4, u"set of non typé",
          AMode);
  Bind(u"TesOptions.UneDate", &r.UneDate, &d.UneDate, u"une date", AMode);
}
