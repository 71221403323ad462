/*
 * Checks the numeric helpers: checksums, set counting, rounding to 64-bit integers, and points and
 * lines in the plane. Checksums are compared with known values and with a separate bitwise
 * computation defined here. The rounding functions run over one table, so that their differences
 * on the same input show side by side. The geometry tests build lines from points and then solve
 * for one coordinate, including the lines where no single answer exists.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "foundation/texts/Droite2D.h"
#include "foundation/texts/Mathematique.h"
#include "tests/support/TestSupport.h"

namespace {

// Bit-by-bit reflected CRC-32 register, written independently of zlib.
uint32_t RegistreCrc32(const std::vector<uint8_t>& octets, uint32_t registre) {
  for (uint8_t o : octets) {
    registre ^= o;
    // Bits leave from the low end, so the shift goes right and the polynomial is applied only when
    // the bit leaving is 1. No inversion is done at either end: the caller receives the bare
    // register.
    for (int b = 0; b < 8; ++b) registre = (registre & 1) ? (registre >> 1) ^ 0xEDB88320u : registre >> 1;
  }
  return registre;
}

// Gives two bytes per UTF-16 code unit, low byte first. A character outside the basic plane is two
// units and so yields four bytes.
std::vector<uint8_t> Utf16Le(const String& s) {
  std::vector<uint8_t> octets;
  for (char16_t c : s) {
    octets.push_back(static_cast<uint8_t>(c & 0xFF));
    octets.push_back(static_cast<uint8_t>(c >> 8));
  }
  return octets;
}

}  // namespace

TEST(Mathematique, ChecksumsOfKnownTexts) {
  const std::string neuf = "123456789";
  EXPECT_EQ(TMethodesMathematique::Crc16(neuf.data(), 9), 0xBB3D);
  EXPECT_EQ(TMethodesMathematique::Crc16(neuf.data(), 0), 0);
  EXPECT_EQ(TMethodesMathematique::Crc32("abc", 3, 0), 0x352441C2u);
  EXPECT_EQ(TMethodesMathematique::Crc32(neuf.data(), 9, 0), 0xCBF43926u);
  EXPECT_EQ(TMethodesMathematique::Crc32_Old(u"abc"), 0x1C57DB13u);
  EXPECT_EQ(TMethodesMathematique::Crc32_Old(u""), 0u);
}

TEST(Mathematique, Crc32ContinuesFromAPreviousResultAndAcceptsAnyLength) {
  // The data holds a zero byte, which would end a C string, and bytes above 0x7F, which would go
  // wrong if sign-extended.
  const std::vector<uint8_t> octets = {'a', 'b', 'c', 0, 0xFF, 0x80};
  const uint32_t entier = TMethodesMathematique::Crc32(octets, 0);
  const uint32_t debut = TMethodesMathematique::Crc32(octets.data(), 2, 0);
  // Feeding the result for the first two bytes back in as the starting value must equal one pass
  // over all six.
  EXPECT_EQ(TMethodesMathematique::Crc32(octets.data() + 2, 4, debut), entier);
  EXPECT_EQ(TMethodesMathematique::Crc32(octets.data(), 6, 0), entier);
  EXPECT_EQ(TMethodesMathematique::Crc32(octets.data(), 0, 0x1234u), 0x1234u);
  // A length of zero or less reads nothing and returns the starting value.
  EXPECT_EQ(TMethodesMathematique::Crc32(octets.data(), -5, 0x1234u), 0x1234u);
  EXPECT_EQ(TMethodesMathematique::Crc32(std::span<const uint8_t>(), 0), 0u);
}

TEST(Mathematique, OldCrc32IsTheRegisterRunFromZeroWithoutFinalInversion) {
  for (const String& texte : {String(u"abc"), String(u"é€"), String(u"Norvane \U0001F600"), String(1000, u'x')}) {
    EXPECT_EQ(TMethodesMathematique::Crc32_Old(texte), RegistreCrc32(Utf16Le(texte), 0)) << ToUtf8(texte);
  }
  EXPECT_EQ(TMethodesMathematique::Crc32_Old(u"é€"), 0x92ABDD9Fu);
}

TEST(Mathematique, CountsTheMembersOfASet) {
  uint8_t ensemble[32] = {};
  // Member m is bit m % 8 of byte m / 8, so 255 is the top bit of byte 31.
  for (int membre : {0, 7, 255}) ensemble[membre / 8] |= static_cast<uint8_t>(1u << (membre % 8));
  EXPECT_EQ(TMethodesMathematique::CompterElements(ensemble, 32), 3);
  EXPECT_EQ(TMethodesMathematique::CompterElements(ensemble, 1), 2);  // 0 and 7 only
  EXPECT_EQ(TMethodesMathematique::CompterElements(ensemble, 0), 0);
  EXPECT_EQ(TMethodesMathematique::CompterElements(ensemble, -1), 0);
  std::memset(ensemble, 0xFF, sizeof ensemble);
  // All 32 bytes full give 256, a count one too large for a byte.
  EXPECT_EQ(TMethodesMathematique::CompterElements(ensemble, 32), 256);
}

TEST(Mathematique, RoundingInEachMode) {
  struct Cas {
    double valeur;
    TRoundingMode mode;
    // Expected results of ArrondiEntierMode, ArrondiEntierTolerant and ArrondiEntier, in that
    // order.
    int64_t mode_, tolerant, arrondi;
  };
  // ArrondiEntierMode is strict and sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives
  // 4. The other two send halves up, so -2.5 gives -2, and absorb tiny errors: 2.0000000000001
  // rounded up stays 2. They part only in the last row, where ArrondiEntier alone still takes the
  // half up.
  const Cas cas[] = {
      {2.5, rmNearest, 2, 3, 3},
      {-2.5, rmNearest, -2, -2, -2},
      {3.5, rmNearest, 4, 4, 4},
      {2.4999999999995, rmNearest, 2, 3, 3},
      {-0.4, rmNearest, 0, 0, 0},
      {2.0000000000001, rmUp, 3, 2, 2},
      {-2.9999999999999, rmTruncate, -2, -3, -3},
      {2.9999999999999, rmTruncate, 2, 3, 3},
      {0.0, rmTruncate, 0, 0, 0},
      {-2.1, rmDown, -3, -3, -3},
      {1.9999999999999, rmDown, 1, 2, 2},
      {2.1, rmUp, 3, 3, 3},
      {1e15 + 0.5, rmNearest, 1000000000000000, 1000000000000000, 1000000000000001},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.valeur << " mode " << int(c.mode));
    EXPECT_EQ(ArrondiEntierMode(c.valeur, c.mode), c.mode_);
    EXPECT_EQ(ArrondiEntierTolerant(c.valeur, c.mode), c.tolerant);
    EXPECT_EQ(ArrondiEntier(c.valeur, c.mode), c.arrondi);
  }
}

TEST(Mathematique, ValuesWithoutA64BitIntegerRaiseInsteadOfGivingGarbage) {
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e19, 1e19,
                   9223372036854775808.0}) {
    EXPECT_THROW(ArrondiEntier(v), ERangeError) << v;
    EXPECT_THROW(ArrondiEntierMode(v, rmDown), ERangeError) << v;
  }
  // -2^63 is the lowest 64-bit integer and is accepted, while 2^63 above is one past the highest
  // and raises.
  EXPECT_EQ(ArrondiEntierMode(-9223372036854775808.0, rmTruncate), std::numeric_limits<int64_t>::min());
}

TEST(Mathematique, RoundingLeavesTheThreadsRoundingModeAlone) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  ArrondiEntierMode(2.5, rmUp);
  ArrondiEntierMode(2.5, rmDown);
  ArrondiEntierMode(2.5, rmTruncate);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);

  // A thread that chose another mode keeps it, and rounding there is unchanged.
  int modeVu = -1;
  int64_t vu = 0;
  // The floating-point rounding mode belongs to each thread, so FE_UPWARD stays inside this one.
  // Under it, a rounding that followed the current mode would turn 2.5 into 3 instead of 2.
  std::thread autre([&] {
    std::fesetround(FE_UPWARD);
    vu = ArrondiEntierMode(2.5, rmNearest);
    modeVu = std::fegetround();
  });
  // Joining comes before the reads of vu and modeVu, which the thread writes without a lock.
  autre.join();
  EXPECT_EQ(vu, 2);
  EXPECT_EQ(modeVu, FE_UPWARD);
}

TEST(Geometrie, PointsAndVectors) {
  TPoint2D p(3, 4);
  TPoint2D q(p);
  q[0] = 1;
  q.SetCoord(1, 1.5);
  EXPECT_EQ(p.X(), 3);
  EXPECT_EQ(q.Coord(0), 1);
  EXPECT_EQ(q.Y(), 1.5);
  // The difference is a new point owned by the caller: (3, 4) - (1, 1.5) = (2, 2.5).
  std::unique_ptr<TPoint2D> d = p.Moins(q);
  EXPECT_EQ(d->X(), 2);
  EXPECT_EQ(d->Y(), 2.5);
  EXPECT_FALSE(d->EstVecteurNul());
  d->SetNull();
  EXPECT_TRUE(d->EstVecteurNul());
  EXPECT_FALSE(TPoint2D(0, 1e-300).EstVecteurNul());  // no tolerance
  q.Assign(p);
  EXPECT_EQ(q.Y(), 4);
  EXPECT_THROW(p.Coord(2), ERangeError);
  EXPECT_THROW(p[-1], ERangeError);
  EXPECT_THROW(p.SetCoord(5, 0), ERangeError);
}

TEST(Geometrie, LinesSolveForOneCoordinate) {
  // With false the second argument is another point on the line; with true, as below, it is a
  // direction. Both lines are y = x / 2.
  TDroite2D oblique(TPoint2D(0, 0), TPoint2D(2, 1), false);
  double y = 0, x = 0;
  ASSERT_TRUE(oblique.CalcYFromX(3, y));
  EXPECT_DOUBLE_EQ(y, 1.5);
  ASSERT_TRUE(oblique.CalcXFromY(2, x));
  EXPECT_DOUBLE_EQ(x, 4);

  // The same line given by a direction and a point elsewhere on it.
  TDroite2D parVecteur(TPoint2D(4, 2), TPoint2D(2, 1), true);
  ASSERT_TRUE(parVecteur.CalcYFromX(3, y));
  EXPECT_DOUBLE_EQ(y, 1.5);

  TDroite2D verticale;
  verticale.ConstructFrom2Point(TPoint2D(1, 0), TPoint2D(1, 5));
  // Even x = 1 is refused: each y fits there, so there is no single answer.
  EXPECT_FALSE(verticale.CalcYFromX(1, y));
  EXPECT_FALSE(verticale.CalcYFromX(7, y));
  ASSERT_TRUE(verticale.CalcXFromY(3, x));
  EXPECT_DOUBLE_EQ(x, 1);

  TDroite2D horizontale(TPoint2D(0, 2), TPoint2D(5, 2), false);
  EXPECT_FALSE(horizontale.CalcXFromY(2, x));
  ASSERT_TRUE(horizontale.CalcYFromX(-10, y));
  EXPECT_DOUBLE_EQ(y, 2);
}

TEST(Geometrie, DegenerateLinesHaveNoEquation) {
  TDroite2D point(TPoint2D(1, 1), TPoint2D(1, 1), false);
  // The nines show that a failed GetEquationForme still overwrites its outputs, with zeros.
  double a = 9, b = 9, c = 9, r = 0;
  EXPECT_FALSE(point.GetEquationForme(a, b, c));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(point.CalcYFromX(0, r));
  EXPECT_FALSE(point.CalcXFromY(0, r));
  EXPECT_FALSE(TDroite2D().CalcYFromX(0, r));

  // Setters copy what they are given and ignore nothing given.
  TPoint2D direction(1, 1);
  // The null point below is ignored, so the line keeps (1, 1) and, with this direction, becomes y
  // = x.
  point.SetVecteur(&direction);
  point.SetPoint(nullptr);
  EXPECT_EQ(point.Point().X(), 1);
  ASSERT_TRUE(point.GetEquationForme(a, b, c));
  EXPECT_EQ(a * 3 + b * 3 + c, 0);  // (3, 3) lies on y = x
  direction.SetNull();
  EXPECT_EQ(point.Vecteur().X(), 1);  // a copy, not a reference
}
