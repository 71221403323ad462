// Work kept for the console's first window: run at once outside a wait, kept
// in order within one and run when it ends, each once, a failing work
// leaving the others to run.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "application/services/ApresPremierAffichage.h"

namespace {

TEST(ApresPremierAffichage, LesTravauxAttendentLaFinDeLAttenteDansLOrdre) {
  std::string fait;
  DiffererJusquAuPremierAffichage([&] { fait += "a"; });
  EXPECT_EQ(fait, "a");  // no wait open: at once

  OuvrirAttentePremierAffichage();
  DiffererJusquAuPremierAffichage([&] { fait += "b"; });
  DiffererJusquAuPremierAffichage([] { throw std::runtime_error("écriture refusée"); });
  DiffererJusquAuPremierAffichage([&] { fait += "c"; });
  EXPECT_EQ(fait, "a");
  TerminerAttentePremierAffichage();
  EXPECT_EQ(fait, "abc");

  TerminerAttentePremierAffichage();  // ended already: nothing runs again
  EXPECT_EQ(fait, "abc");
  DiffererJusquAuPremierAffichage([&] { fait += "d"; });
  EXPECT_EQ(fait, "abcd");
}

}  // namespace
