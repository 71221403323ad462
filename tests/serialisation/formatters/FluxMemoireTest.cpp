/*
 * Checks TFluxMemoire as an ordinary growing stream, as a stream writing into a caller's vector,
 * and through its direct read and write calls. The vector form is tested by running the same
 * operations on an ordinary stream and comparing bytes and positions, so the ordinary stream
 * serves as the reference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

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
  // From position 2 only four of the six bytes remain, so the read is short without failing. The
  // zeros already in lu end the string for the comparison below.
  EXPECT_EQ(flux.Read(lu, 8), 4);
  EXPECT_STREQ(lu, "cdef");
  EXPECT_EQ(flux.Read(lu, 1), 0);
  EXPECT_THROW(flux.ReadBuffer(lu, 1), EReadError);

  // Writing past the end fills the gap with zeros.
  flux.Seek(2, soEnd);
  // The position is 6 + 2 = 8, so 'z' lands at index 8 after two zero bytes and the size becomes
  // 9.
  flux.WriteBuffer("z", 1);
  EXPECT_EQ(flux.Octets(), (TBytes{'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 'z'}));
  flux.SetSize(3);
  // The position was 9 after the write; shrinking to 3 pulls it back to the new end.
  EXPECT_EQ(flux.Position(), 3);
  EXPECT_EQ(flux.Octets(), (TBytes{'a', 'b', 'c'}));
}

// A stream writing into a vector gives the very bytes an ordinary stream
// gives for the same operations, whatever the vector held before (nothing,
// fewer bytes, more: they are written over), and leaves the vector holding
// them, sized to them.
TEST(FluxMemoire, AStreamWritingIntoAVectorLeavesItTheStreamsBytes) {
  struct TCas {
    const char* Nom;
    std::function<void(TFluxMemoire&)> Ecrire;
  };
  const TCas cas[] = {
      {"rien", [](TFluxMemoire&) {}},
      {"quelques octets", [](TFluxMemoire& f) { f.WriteBuffer("abcdef", 6); }},
      {"au-delà de la fin",
       [](TFluxMemoire& f) {
         f.WriteBuffer("ab", 2);
         f.Seek(3, soEnd);
         f.WriteBuffer("z", 1);
       }},
      {"agrandi, écrit, raccourci",
       [](TFluxMemoire& f) {
         f.SetSize(300);
         f.WriteBuffer("q", 1);
         f.SetSize(40);
       }},
      {"par grands morceaux",
       [](TFluxMemoire& f) {
         // Five writes of 5000 bytes make 25000, which outgrows the starting sizes up to 100 but
         // stays below 30000, so one case covers both growing the vector and cutting it down.
         std::string m(5000, 'm');
         for (char c = 'a'; c < 'f'; ++c) {
           m[0] = c;
           f.WriteBuffer(m.data(), static_cast<int64_t>(m.size()));
         }
       }},
      {"vidé puis écrit",
       [](TFluxMemoire& f) {
         f.WriteBuffer("abc", 3);
         f.Clear();
         f.WriteBuffer("de", 2);
       }},
      {"réécrit au début",
       [](TFluxMemoire& f) {
         f.WriteBuffer("abcdef", 6);
         f.SetPosition(1);
         f.WriteBuffer("XY", 2);
       }},
  };
  for (const TCas& c : cas) {
    for (const size_t avant : {size_t{0}, size_t{3}, size_t{100}, size_t{30000}}) {
      SCOPED_TRACE(std::string(c.Nom) + ", " + std::to_string(avant) + " octets avant");
      TFluxMemoire ordinaire;
      c.Ecrire(ordinaire);
      // The 0xEE filler would show up in the comparison if an old byte survived in a gap or past
      // the end.
      TBytes cible(avant, 0xEE);
      {
        TFluxMemoire dans(TFluxMemoire::TDans{}, cible);
        c.Ecrire(dans);
        EXPECT_EQ(dans.Octets(), ordinaire.Octets());
        EXPECT_EQ(dans.Position(), ordinaire.Position());
      }
      // The vector is compared only after the inner block has destroyed the stream.
      EXPECT_EQ(cible, ordinaire.Octets());
    }
  }
}

TEST(FluxMemoire, AjusterCapaciteGrowsOnlyMemoryStreams) {
  TFluxMemoire flux;
  AjusterCapacite(flux, 5000);
  EXPECT_GE(flux.Capacite(), 5000);
  EXPECT_EQ(flux.Size(), 0);
  const uint8_t* avant = flux.Memory();
  // 1000 writes of 4 bytes make 4000, below the 5000 reserved, so the memory must not move.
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
  // A count of 0 copies the whole source from its start, even though flux stands at its end here.
  copie.CopyFrom(flux, 0);
  EXPECT_EQ(copie.Octets(), (TBytes{1, 2, 3}));
}

}  // namespace
