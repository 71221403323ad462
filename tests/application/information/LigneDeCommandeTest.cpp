// The command line, execution contexts and the remote-launch facts.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "application/information/ImplContexteExecution.h"
#include "application/information/LancementADistance.h"
#include "application/information/LigneDeCommande.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

void Ligne(std::vector<String> parametres) {
  parametres.insert(parametres.begin(), u"/opt/norvane/console");
  DefinirParametresProcessus(std::move(parametres));
}

// The tests change the process's command line: the tests after them in the
// program find it as it was.
class LigneProcessusRestauree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t i = 0; i < NombreParametresProcessus(); ++i) FAvant.push_back(ParametreProcessus(i));
  }
  void TearDown() override { DefinirParametresProcessus(FAvant); }

 private:
  std::vector<String> FAvant;
};
using LigneDeCommande = LigneProcessusRestauree;
using ContexteExecution = LigneProcessusRestauree;
using LancementADistance = LigneProcessusRestauree;

TEST_F(LigneDeCommande, OnlyParametersBeforeTheSeparatorCount) {
  Ligne({u"a", u"-maj", u"--", u"-traces"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 2);
  EXPECT_TRUE(TLigneDeCommande::ParametrePresent(u"maj"));
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"traces"));
  EXPECT_EQ(TLigneDeCommande::ParamStr(0), u"/opt/norvane/console");
  EXPECT_EQ(TLigneDeCommande::ParamStr(1), u"a");
  EXPECT_EQ(TLigneDeCommande::ParamStr(3), u"");  // "--" is past the counted ones
  EXPECT_EQ(TLigneDeCommande::ParamStr(-1), u"");
  // The raw parameters keep everything.
  EXPECT_EQ(NombreParametresProcessus(), 5);
  EXPECT_EQ(ParametreProcessus(4), u"-traces");
}

TEST_F(LigneDeCommande, SwitchesAreWrittenWithMinusOrSlashAndExactCase) {
  Ligne({u"-maj", u"/traces", u"-Locale", u"--instance", u"-"});
  struct Cas {
    const char16_t* commutateur;
    bool present;
  } cas[] = {
      {u"maj", true},     {u"traces", true},    {u"Locale", true},    {u"Maj", false}, {u"MAJ", false},
      {u"locale", false}, {u"instance", false}, {u"-instance", true}, {u"ma", false},  {u"", true},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TLigneDeCommande::ParametrePresent(c.commutateur), c.present) << ToUtf8(c.commutateur);
  Ligne({u"-Maj"});
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"maj"));
}

TEST_F(LigneDeCommande, ValueIsTheFollowingParameterAsItStands) {
  Ligne({u"-AdresseServeur", u"-PortServeur", u"/PortServeur", u"21201", u"-PortServeur", u"--", u"x"});
  String v = u"avant";
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"AdresseServeur", v));
  EXPECT_EQ(v, u"-PortServeur");  // a value that looks like a switch is still the value
  // The first occurrence wins; here it is the value of AdresseServeur itself.
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"PortServeur", v));
  EXPECT_EQ(v, u"/PortServeur");

  Ligne({u"-Locale", u"fr-FR", u"-PortServeur", u"--", u"21201"});
  v = u"avant";
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"PortServeur", v));
  EXPECT_EQ(v, u"");  // the last counted parameter: an empty value, never the one after "--"

  v = u"inchangé";
  EXPECT_FALSE(TLigneDeCommande::ValeurParam(u"instance", v));
  EXPECT_EQ(v, u"inchangé");
}

TEST_F(LigneDeCommande, LeadingSeparatorHidesEverything) {
  Ligne({u"--", u"-maj", u"-traces"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 0);
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"maj"));
  String v = u"x";
  EXPECT_FALSE(TLigneDeCommande::ValeurParam(u"maj", v));
  EXPECT_EQ(TLigneDeCommande::ParamStr(1), u"");

  // Only the program: nothing counted, and a change of command line is seen.
  Ligne({});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 0);
  Ligne({u"a", u"b"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 2);
}

TEST_F(LigneDeCommande, ArgvIsReadAsUtf8) {
  const char* argv[] = {"/opt/norvane/console", "-instance", "Été", nullptr};
  DefinirParametresProcessus(3, argv);
  String v;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"instance", v));
  EXPECT_EQ(v, u"Été");
  // Malformed UTF-8 is replaced, never a failure.
  const char* mauvais[] = {"prog", "-x", "\xFF\xFE", nullptr};
  DefinirParametresProcessus(3, mauvais);
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"x", v));
  EXPECT_FALSE(v.empty());
}

// ---------------------------------------------------------------------------

TEST_F(ContexteExecution, IdentifierFromArgumentThenSwitchThenDefault) {
  Ligne({u"-Serveur", u"{1C8E9A4E-0000-4000-8000-000000000001}"});
  RefPtr<IContexteExecution> c = CreerContexteExecution(u"Serveur", 2, u"", false, false);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetIdentifiant(), u"{1C8E9A4E-0000-4000-8000-000000000001}");
  EXPECT_EQ(c->GetGenre(), 2);
  EXPECT_EQ(c->GetComplement(), u"");
  c->SetComplement(u"suite");
  EXPECT_EQ(c->GetComplement(), u"suite");

  // An identifier given wins over the switch.
  c = CreerContexteExecution(u"Serveur", 1, u"connu", false, false);
  EXPECT_EQ(c->GetIdentifiant(), u"connu");

  Ligne({u"-Autre"});
  EXPECT_EQ(CreerContexteExecution(u"Serveur", 0, u"", true, false)->GetIdentifiant(), IdentifiantContexteParDefaut());
  EXPECT_FALSE(CreerContexteExecution(u"Serveur", 0, u"", false, true));
  try {
    CreerContexteExecution(u"Serveur", 0, u"", false, false);
    FAIL() << "a context without identifier must be refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"ATTENTION !!! L'application a été lancée sans les paramètres d'éxécution !");
  }
}

TEST_F(ContexteExecution, DefaultIdentifierIsTheDigestOfTheUpperCasedPath) {
  // Expected values: MD5 of the UTF-8 bytes of the upper-cased path, as a GUID in memory order.
  struct Cas {
    const char16_t* chemin;
    const char16_t* identifiant;
  } cas[] = {
      {u"/opt/norvane/console", u"{75F165E1-572E-1CFA-19AC-775D57DAABBE}"},
      {u"/OPT/Norvane/CONSOLE", u"{75F165E1-572E-1CFA-19AC-775D57DAABBE}"},
      {u"/opt/norvane/été/console", u"{FF66A2F6-5086-9120-F49F-2E14116BCC93}"},
      {u"", u"{D98C1DD4-008F-04B2-E980-0998ECF8427E}"},
      // Longer than one 64-byte block of the digest.
      {u"/srv/applications/norvane/administration/service-web/tessaro/2024/bin/win64/console",
       u"{DD79CE9E-2F32-91F0-7C2B-FA7D60BD0EE4}"},
  };
  for (const Cas& c : cas) {
    DefinirParametresProcessus(std::vector<String>{c.chemin});
    EXPECT_EQ(IdentifiantContexteParDefaut(), c.identifiant) << ToUtf8(c.chemin);
  }
}

// ---------------------------------------------------------------------------

TEST_F(LancementADistance, FactsFromTheCommandLine) {
  Ligne({u"-CopieLocale", u"-ExeOriginal", u"\\\\serveur\\partage\\console.exe", u"-Contexte", u"TS", u"un", u"deux"});
  TLancementADistance l;
  EXPECT_TRUE(l.EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(l.ExeOriginalDistant(), u"\\\\serveur\\partage\\console.exe");
  EXPECT_EQ(l.LigneDeCommandeOriginale(), u"\\\\serveur\\partage\\console.exe un deux ");
  // The program's folder here is a local disk.
  EXPECT_FALSE(l.EstLanceSurDisqueDistant());

  Ligne({u"/DebugSimulerDistant"});
  TLancementADistance simule;
  EXPECT_TRUE(simule.EstLanceSurDisqueDistant());
  EXPECT_FALSE(simule.EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(simule.ExeOriginalDistant(), u"");
  EXPECT_EQ(simule.LigneDeCommandeOriginale(), u" /DebugSimulerDistant ");
}

TEST_F(LancementADistance, SwitchesAfterTheSeparatorAreKept) {
  Ligne({u"a", u"-ExeOriginal", u"--", u"-CopieLocale", u"-Contexte", u"c"});
  TLancementADistance l;
  EXPECT_FALSE(l.EstInitialementLanceSurDisqueDistant());
  // The switch before "--" takes no value: the separator and what follows stay.
  EXPECT_EQ(l.LigneDeCommandeOriginale(), u" a -- -CopieLocale -Contexte c ");
}

TEST_F(LancementADistance, SingletonIsCreatedOnceAndFreedByFinalisation) {
  TSingletonLancementADistance::Finaliser();  // made by an earlier test, from another command line
  Ligne({u"-CopieLocale"});
  TLancementADistance* premier = TSingletonLancementADistance::GetLancementADistance();
  EXPECT_EQ(TSingletonLancementADistance::GetLancementADistance(), premier);
  EXPECT_TRUE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  Ligne({});  // computed once: a later change of command line is not seen
  EXPECT_TRUE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_FALSE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

}  // namespace
