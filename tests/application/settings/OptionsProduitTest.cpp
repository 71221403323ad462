#include <gtest/gtest.h>

#include "application/settings/OptionsDebug.h"
#include "application/settings/OptionsLibrairies.h"
#include "application/settings/OptionsProduit.h"
#include "tests/support/TestSupport.h"

// The debug set starts from its debug start values exactly when the library
// option `debug` is already set when the program initialisation runs; its
// defaults stay the first table either way.
TEST(OptionsProduit, LeJeuDeDebugPartDeSesValeursDeDebugQuandDebugEstDejaActif) {
  struct Cas {
    bool debug;
  } cas[] = {{true}, {false}, {true}};
  for (const Cas& c : cas) {
    OptionsLibrairies = OptionsLibrairiesParDefaut();
    OptionsLibrairies.debug = c.debug;
    OptionsDebug.NumeroCoursDansColonne = !c.debug;  // whatever was there before is replaced
    InitialiserOptionsProduit();
    ChargerOptionsDeclarees();  // no file here: nothing overlays the start values

    EXPECT_EQ(OptionsDebug.NumeroCoursDansColonne, c.debug) << c.debug;
    EXPECT_EQ(OptionsDebug.NumeroCoursDansBloc, c.debug) << c.debug;
    EXPECT_EQ(OptionsDebug.DebugAbsencesRetardsDispenses, c.debug) << c.debug;
    // Options without a debug start value keep their default.
    EXPECT_FALSE(OptionsDebug.NumeroCoursDansBlocImpression);
    EXPECT_EQ(OptionsDebug.TimeoutResoluteurIntegre, 180);
    EXPECT_TRUE(OptionsDebug.ActiverImportRNCP);
    EXPECT_FALSE(OptionsDebugParDefaut().NumeroCoursDansColonne);
    // The library set itself restarts from its compiled defaults.
    EXPECT_EQ(OptionsLibrairies.Interlocuteur.DelaiAttenteMax, OptionsLibrairiesParDefaut().Interlocuteur.DelaiAttenteMax);
  }
  OptionsLibrairies = OptionsLibrairiesParDefaut();
  OptionsDebug = OptionsDebugParDefaut();
}
