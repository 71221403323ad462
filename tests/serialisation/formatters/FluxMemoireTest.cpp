#include <gtest/gtest.h>

#include "foundation/texts/Flux.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(FluxMemoire, WritesGrowTheStreamAndReadsStopAtItsEnd) {
  TFluxMemoire flux;
  flux.WriteBuffer("abcdef", 6);
  EXPECT_EQ(flux.Size(), 6);
  flux.SetPosition(2);
  char lu[8] = {};
  EXPECT_EQ(flux.Read(lu, 8), 4);
  EXPECT_STREQ(lu, "cdef");
  EXPECT_EQ(flux.Read(lu, 1), 0);
  EXPECT_THROW(flux.ReadBuffer(lu, 1), EReadError);

  // Writing past the end fills the gap with zeros.
  flux.Seek(2, soEnd);
  flux.WriteBuffer("z", 1);
  EXPECT_EQ(flux.Octets(), (TBytes{'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 'z'}));
  flux.SetSize(3);
  EXPECT_EQ(flux.Position(), 3);
  EXPECT_EQ(flux.Octets(), (TBytes{'a', 'b', 'c'}));
}

TEST(FluxMemoire, AjusterCapaciteGrowsOnlyMemoryStreams) {
  TFluxMemoire flux;
  AjusterCapacite(flux, 5000);
  EXPECT_GE(flux.Capacite(), 5000);
  EXPECT_EQ(flux.Size(), 0);
  const uint8_t* avant = flux.Memory();
  for (int i = 0; i < 1000; ++i) flux.EcrireDirect(&i, 4);
  EXPECT_EQ(flux.Memory(), avant) << "no reallocation within the capacity";

  TMemoryStream autre;
  AjusterCapacite(autre, 5000);  // nothing to do, nothing raised
  EXPECT_EQ(autre.Size(), 0);
}

TEST(FluxMemoire, DirectReadsAreAllOrNothing) {
  TFluxMemoire flux(TBytes{1, 2, 3});
  uint8_t tampon[4];
  EXPECT_FALSE(flux.LireDirect(tampon, 4));
  EXPECT_EQ(flux.Position(), 0);
  EXPECT_TRUE(flux.LireDirect(tampon, 3));
  EXPECT_EQ(flux.Restant(), 0);
  EXPECT_EQ(flux.EspaceLecture(1), nullptr);
  TFluxMemoire copie;
  copie.CopyFrom(flux, 0);
  EXPECT_EQ(copie.Octets(), (TBytes{1, 2, 3}));
}

}  // namespace
