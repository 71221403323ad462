// The converters that bring an older base up to date after it is read.
#include <gtest/gtest.h>

#include "database/persistence/ConvertisseursLecture.h"
#include "database/persistence/ExceptionsBase.h"
#include "tests/database/BaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Converter whose outcome is picked by the mode: 1 returns an error result, 2 throws, and other
// values return null, meaning nothing to report.
class TConvertisseurLectureEssai : public TAvecInterfaces<TObjetInterfacable, IConvertisseurPostLecture> {
 public:
  TConvertisseurLectureEssai(std::vector<std::string>* trace, std::string nom, int mode)
      : TAvecInterfaces(true), FTrace(trace), FNom(std::move(nom)), FMode(mode) {}
  RefPtr<IResultat> Executer() override {
    // Recorded before the outcome is chosen, so a converter that throws still leaves its name in
    // the trace.
    FTrace->push_back(FNom);
    if (FMode == 1) return ErreurDeMessage(u"erreur de " + FromUtf8(FNom));
    if (FMode == 2) throw Exception(u"exception de " + FromUtf8(FNom));
    return nullptr;
  }

 private:
  // Borrowed pointer to a vector local to the test; it must still be alive whenever Executer runs.
  std::vector<std::string>* FTrace;
  std::string FNom;
  int FMode;
};

// Records the class it is called for and returns an error every time, so a call shows both in the
// trace and in the result.
class TConvertisseurTableEssai : public TAvecInterfaces<TObjetInterfacable, IConvertisseurPostTable> {
 public:
  explicit TConvertisseurTableEssai(std::vector<std::string>* trace) : TAvecInterfaces(true), FTrace(trace) {}
  RefPtr<IResultat> Executer(TClassXiCS AClasse) override {
    // The class is a pointer to a type_info, dereferenced without a null check.
    FTrace->push_back(ToUtf8(ClassNameOf(*AClasse)));
    return ErreurDeMessage(u"table convertie");
  }

 private:
  std::vector<std::string>* FTrace;
};

}  // namespace

// One pass runs the converters in registration order, and neither a returned error nor an
// exception stops the ones that follow.
TEST(ConvertisseursLecture, LesConvertisseursApresLectureTournentDansLOrdre) {
  std::vector<std::string> trace;
  TDictionnaireConvertisseurs d;
  d.AjouterConvertisseur(u"a", New<TConvertisseurLectureEssai>(&trace, "a", 1)->InterfaceDeBase());
  // Mode 0 makes a replacement visible: if this entry took over the name, "erreur de a" would
  // vanish from the result.
  d.AjouterConvertisseur(u"a", New<TConvertisseurLectureEssai>(&trace, "a-bis", 0)->InterfaceDeBase());
  d.AjouterConvertisseur(u"b", New<TConvertisseurLectureEssai>(&trace, "b", 2)->InterfaceDeBase());
  d.AjouterConvertisseur(u"c", New<TConvertisseurLectureEssai>(&trace, "c", 0)->InterfaceDeBase());
  d.AjouterConvertisseur(u"d", New<TConvertisseurLectureEssai>(&trace, "d", 1)->InterfaceDeBase());
  d.Supprimer(u"c");
  EXPECT_FALSE(d.ContainsKey(u"c"));
  RefPtr<IResultat> r = d.TraiterPostLecture();
  // The first registration of a name stays; a removed one is skipped.
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "d"}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), u"---------------------------------------\r\nCONVERTISSEURS TraiterPostLecture");
  // The title itself spans two lines; index 39 is where its row of dashes ends.
  EXPECT_EQ(r->GetMessage().find(u"\r\n"), 39u);
  // The exception thrown by b is reported like a returned error, between those of a and d, in
  // running order.
  EXPECT_EQ(TexteResultatComplet(r.get(), false, u" | "),
            u"---------------------------------------\r\nCONVERTISSEURS TraiterPostLecture | erreur de a | "
            u"exception de b | erreur de d");
  TDictionnaireConvertisseurs vide;
  // With no converter registered the result is null, not a title without sub-results.
  EXPECT_FALSE(vide.TraiterPostLecture());
}

TEST(ConvertisseursLecture, UnConvertisseurDeTablesTourneApresChacuneDeSesClasses) {
  std::vector<std::string> trace;
  TDictionnaireConvertisseurs d;
  const TClassXiCS classes[] = {&typeid(TTableFichesCS), &typeid(TTableLiensCS)};
  d.AjouterConvertisseurPostTable(u"t", New<TConvertisseurTableEssai>(&trace)->InterfaceDeBase(), classes);
  // This class is not in the list given at registration, so the converter is not run: the trace
  // checked below holds only the two listed classes.
  EXPECT_FALSE(d.TraiterPostTable(&typeid(TTablePointsCS)));
  RefPtr<IResultat> r = d.TraiterPostTable(&typeid(TTableFichesCS));
  // Called for its trace entry only; its error goes into a separate result, which is why r still
  // counts one below.
  d.TraiterPostTable(&typeid(TTableLiensCS));
  EXPECT_EQ(trace, (std::vector<std::string>{"TTableFichesCS", "TTableLiensCS"}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), u"Erreurs");
  EXPECT_EQ(r->NombreResultats(), 1);
  // A post-table converter is not a post-read one.
  EXPECT_FALSE(d.TraiterPostLecture());
}

TEST(ConvertisseursLecture, LesTraducteursDeCardinaux) {
  TDictionnaireConvertisseurs d;
  d.AjouterTranslateurCardinal(u"genres");
  d.AjouterTranslation(u"genres", 4, 40);
  d.AjouterTranslation(u"genres", 5, 50);
  EXPECT_EQ(d.Translater(u"genres", 4), 40u);
  // Zero stands for "no translation": 0 and 6 were not registered and both give 0 without failing.
  EXPECT_EQ(d.Translater(u"genres", 0), 0u);
  EXPECT_EQ(d.Translater(u"genres", 6), 0u);
  // The key alone makes the duplicate: 4 is refused even though 41 differs from the 40 already
  // stored.
  nvtest::AttendreErreur<EListError>([&] { d.AjouterTranslation(u"genres", 4, 41); }, u"Doublons non autorisés");
  // A name that holds another converter: nothing; a name that holds nothing fails.
  std::vector<std::string> trace;
  // The name exists but holds a post-read converter, so adding the pair 1 to 2 is silently dropped
  // and the lookup gives 0.
  d.AjouterConvertisseur(u"autre", New<TConvertisseurLectureEssai>(&trace, "x", 0)->InterfaceDeBase());
  d.AjouterTranslation(u"autre", 1, 2);
  EXPECT_EQ(d.Translater(u"autre", 1), 0u);
  nvtest::AttendreErreur<EListError>([&] { d.Translater(u"inconnu", 1); }, u"Elément non trouvé");
  nvtest::AttendreErreur<EListError>([&] { d.AjouterTranslation(u"inconnu", 1, 2); }, u"Elément non trouvé");
}
